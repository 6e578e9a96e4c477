/*
 * Tests, measure by measure, whether two networks differ, by turning each network into a sample of
 * values. Every iteration perturbs the network, either by randomizing its links or by drawing
 * nodes from a copy, and recomputes the chosen measures on the outcome. The values accumulate per
 * measure key, and the two accumulations for a key then go to the t test. The keys must be
 * collected before the networks are processed, because they decide what is computed.
 */
#include "velk/statistics/measure_means_test.h"

#include "kelvra/index_maps.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/model/network.h"
#include "kelvra/random.h"
#include "kelvra/string_utils.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace statistics {

using SparseFloatNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// ---- randomizer and subset step ---------------------------------------------------------

template <class N>
RandomizeNetwork<N>::RandomizeNetwork(const N& network) : CRandomizeNetworkT<N>(network)
{
    for (const Graph& graph : this->network.graphs) this->addRandomGenerator(graph.id);
}

template <class N>
typename RandomizeNetwork<N>::Generator* RandomizeNetwork<N>::allocateRandomGenerator(const Graph& graph) const
{
    // Nothing here keeps the pointer, so the receiver has to take ownership. The node sets come
    // from the graph's id, so the generated links join the same sets as the original ones.
    auto* generator = new CUniformGraphT<Graph>();
    generator->sourceNodeSet = graph.id.type.source;
    generator->targetNodeSet = graph.id.type.target;
    return generator;
}

template <class N>
void SubsetNetwork<N>::run(N& network) const
{
    // The iterator is handed to removeNodes and then advanced, so the loop relies on that call
    // leaving it valid.
    for (auto nodeSet = network.nodeSets.begin(); nodeSet != network.nodeSets.end(); ++nodeSet) {
        const int n = static_cast<int>(nodeSet->nodeIds.size());
        if (n == 0) continue;  // nothing to draw from
        // A tenth of the set is drawn, rounded down but at least one node: 57 nodes give 5, and 7
        // nodes give 1.
        int k = n / 10;
        if (k == 0) k = 1;
        std::vector<int> chosen;
        kvr::util::randomSubset(n, k, chosen);
        kvr::util::createIndexMap(chosen, 1);
        network.removeNodes(nodeSet, chosen);
    }
}

bool MeasureKeyInputLess::operator()(const MeasureKey& a, const MeasureKey& b) const
{
    // Orders by id first, then by each input part in turn. Testing both directions before moving
    // on keeps this a strict weak ordering, which ordered containers require; keys are equivalent
    // only if all these parts are.
    if (a.id != b.id) return a.id < b.id;
    const velk::Measure::Input& x = a.input;
    const velk::Measure::Input& y = b.input;
    if (x.graphs < y.graphs) return true;
    if (y.graphs < x.graphs) return false;
    if (x.nodesets < y.nodesets) return true;
    if (y.nodesets < x.nodesets) return false;
    if (x.parameters < y.parameters) return true;
    if (y.parameters < x.parameters) return false;
    return x.metaMatrix < y.metaMatrix;
}

// ---- the algorithm ----------------------------------------------------------------------

template <class N>
void MeasureMeansTestAlgorithm<N>::MeasureValue::add(const std::vector<float>& values)
{
    // Reduces a whole node vector to one observation, so 0.2, 0.4 and 0.6 add the single value
    // 0.4. An empty vector adds 0 instead of dividing by zero.
    float sum = 0;
    for (float v : values) sum += v;
    const double mean = values.empty() ? 0.0 : static_cast<double>(sum) / static_cast<double>(values.size());
    *this += mean;
}

template <class N>
MeasureMeansTestAlgorithm<N>::Perturber::Perturber(const N& network, int mode)
    : randomizer_(network), network_(network), mode_(mode)
{
}

template <class N>
void MeasureMeansTestAlgorithm<N>::Perturber::next(N& out)
{
    if (mode_ == 0) {
        randomizer_.next();
        out = randomizer_.network;
    } else {
        // Starting again from the unperturbed network keeps node draws from piling up over the
        // iterations.
        out = network_;
        subset_.run(out);
    }
}

template <class N>
MeasureMeansTestAlgorithm<N>::MeasureMeansTestAlgorithm(const CMeasureScript& measureScript_)
    : measureScript(measureScript_)
{
}

template <class N>
void MeasureMeansTestAlgorithm<N>::setMethod(const std::string& method)
{
    // Any other text, whatever it says, selects randomization.
    bootstrap = kvr::util::equalsNoCase(method, "bootstrap");
}

template <class N>
void MeasureMeansTestAlgorithm<N>::run(const CNetCache& first, const CNetCache& second)
{
    // Keys from an earlier run would otherwise stay in the list, as addMeasures only appends.
    measureKeys.clear();
    addMeasures(first, second);
    run(first.net(), second.net());
}

template <class N>
void MeasureMeansTestAlgorithm<N>::run(const N& first, const N& second)
{
    // This overload uses whatever keys are already present; with none, the results come out empty.
    results.clear();
    Samples firstSamples, secondSamples;
    computeMeasureValues(first, firstSamples);
    computeMeasureValues(second, secondSamples);
    testMeasureValues(firstSamples, secondSamples, results);
}

template <class N>
void MeasureMeansTestAlgorithm<N>::addMeasures(const CNetCache& first, const CNetCache& second)
{
    const MeasureStore& other = second.getMeasureCache().store;
    // Only measures found in both caches are kept, since a comparison needs a value from each
    // side.
    for (const auto& entry : first.getMeasureCache().store)
        if (other.find(entry.first.id, entry.first.input) != other.end(entry.first.id))
            measureKeys.push_back(entry.first);
}

template <class N>
void MeasureMeansTestAlgorithm<N>::computeMeasureValues(const N& network, Samples& samples)
{
    Perturber perturber(network, bootstrap ? 1 : 0);
    N working;
    for (int i = 0; i < iterations; ++i) {
        perturber.next(working);
        // A new cache per iteration ensures that no value computed for the previous perturbed
        // network is reused.
        CNetCache cache(measureScript, working);
        computeMeasures(cache, samples);
    }
}

template <class N>
void MeasureMeansTestAlgorithm<N>::computeMeasures(CNetCache& cache, Samples& samples)
{
    for (const MeasureKey& key : measureKeys) {
        auto entry = samples.find(key);
        // The entry is created before the computation, so a measure that never succeeds still has
        // a sample, and the test returns early on its low count.
        if (entry == samples.end()) entry = samples.emplace(key, MeasureValue()).first;
        computeMeasure(cache, key, entry->second);
    }
}

template <class N>
void MeasureMeansTestAlgorithm<N>::computeMeasure(CNetCache& cache, const MeasureKey& key, MeasureValue& value)
{
    INetCache::StorePosition position;
    // A failed computation adds nothing for this iteration, so the two networks can end up with
    // different counts for a key.
    if (!cache.set(key, position)) return;
    // The leading :: is needed because the nested MeasureValue hides the global type here.
    const ::MeasureValue& computed = position->second;
    if (computed.isNodeLevel) {
        value.add(kvr::graphmeasures::utils::normalize(computed.nodeLevel, computed.nodeLevelScale));
    } else if (computed.hasGraphLevel()) {
        const float scale = computed.graphLevelScale;
        // A scale of 0 means unscaled: a level of 6 adds 2 with scale 3, but 6 with scale 0.
        value += scale == 0 ? computed.graphLevel : computed.graphLevel / scale;
    }
}

template <class N>
void MeasureMeansTestAlgorithm<N>::testMeasureValues(const Samples& first, const Samples& second,
                                                     Results& out) const
{
    const CMeansTest test;
    auto toData = [](const MeasureValue& sample) {
        CMeansTest::Data data;
        data.count = static_cast<int>(sample.count);
        data.mean = static_cast<float>(sample.mean());
        data.variance = static_cast<float>(sample.variance());
        return data;
    };
    for (const auto& entry : first) {
        auto match = second.find(entry.first);
        if (match == second.end()) continue;
        // The first network is passed first, so a positive t value means its mean is the larger
        // one.
        out[entry.first] = test.test(toData(entry.second), toData(match->second));
    }
}

// The template bodies live in this source file, so a further network type needs its own
// instantiations here to link.
template class RandomizeNetwork<SparseFloatNetwork>;
template class SubsetNetwork<SparseFloatNetwork>;
template class MeasureMeansTestAlgorithm<SparseFloatNetwork>;

}  // namespace statistics
}  // namespace velk
