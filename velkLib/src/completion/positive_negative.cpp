/*
 * Builds complete keys for measures on signed graphs. The request is read from the key as a triple
 * of graph ids and compared with the triples the caller supplies; each one that fits and has a
 * graph in the network becomes one key. measure_key_completer::getCompletedKeys calls this in
 * place of its generators and passes its matcher through, so both matching policies need an
 * instantiation at the end.
 */
#include "velk/completion/positive_negative.h"

namespace positive_negative {

using measure_key_completer::GetMatching;
using measure_key_completer::GetOrCreateMatchingTranspose;
using measure_key_completer::PositiveNegativeGraphIdsVec;

template <class M>
void getPositiveNegativeInputs(M& matcher, const PositiveNegativeGraphIdsVec& positiveNegativeGraphIds,
                               const MeasureKey& key, std::vector<MeasureKey>& out)
{
    out.clear();
    const kvr::netmeasures::PositiveNegativeGraphIds requested = velk::getPositiveNegativeGraphIds(key);
    std::vector<kvr::GraphID> ids;
    for (const kvr::netmeasures::PositiveNegativeGraphIds& triple : positiveNegativeGraphIds) {
        // Lookups by name never create graphs, so testing the fit first
        // changes nothing but the work done.
        if (!triple.isA(requested)) continue;
        // The new key starts from the measure id alone, so nothing else is copied from the
        // requested key.
        MeasureKey completed(key.id);
        for (const kvr::GraphID* graph : {&triple.positiveNegative, &triple.positive, &triple.negative}) {
            if (graph->id.empty()) continue;
            // A name alone: the graph is found by name, whatever its type.
            const kvr::GraphID pattern(kvr::NodeSetType(), kvr::NodeSetType(), graph->id);
            if (matcher.getMatchingGraphs(pattern, ids) > 0 && !ids.empty())
                completed.input.graphs.insert(ids.front());
        }
        // One graph of the three is enough for a key; a triple with none in the network is
        // dropped.
        if (completed.input.graphs.empty()) continue;
        velk::addPositiveNegativeGraphParameters(triple, completed);
        out.push_back(std::move(completed));
    }
}

template void getPositiveNegativeInputs<GetMatching>(GetMatching&, const PositiveNegativeGraphIdsVec&,
                                                     const MeasureKey&, std::vector<MeasureKey>&);
template void getPositiveNegativeInputs<GetOrCreateMatchingTranspose>(GetOrCreateMatchingTranspose&,
                                                                      const PositiveNegativeGraphIdsVec&,
                                                                      const MeasureKey&,
                                                                      std::vector<MeasureKey>&);

}  // namespace positive_negative
