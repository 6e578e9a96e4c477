/*
 * Keeps one heap-allocated random generator per graph id and uses it to redraw that graph. Adding
 * a generator measures the graph once for size, density, diagonal and symmetry; next() does not
 * measure again, so repeated draws keep the properties found at registration. The raw pointers in
 * the map belong to this class, and the destructor frees them.
 */
#include "velk/statistics/randomize_network.h"

#include <cstdint>
#include <memory>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/network.h"

namespace {

std::string missingGraph(const kvr::GraphID& id)
{
    return "Network does not contain the graph " + id.toString();
}

}  // namespace

template <class NET>
CRandomizeNetworkT<NET>::CRandomizeNetworkT(const NET& network_) : network(network_)
{
}

template <class NET>
CRandomizeNetworkT<NET>::~CRandomizeNetworkT()
{
    deleteRandomGenerators();
}

template <class NET>
void CRandomizeNetworkT<NET>::addRandomGenerator(const kvr::GraphID& id)
{
    auto graph = network.getGraph(id, false);
    if (graph == network.graphs.end()) throw kvr_exception(missingGraph(id));

    // Adding an id twice measures the graph afresh. The old entry goes before the allocation, so a
    // throw there leaves no dangling pointer in the map.
    auto existing = randomGenerators.find(id);
    if (existing != randomGenerators.end()) {
        delete existing->second;
        randomGenerators.erase(existing);
    }
    {
        // Carries just the id; the 0 x 0 size is replaced from the real graph below.
        const Graph standBy(id, 0, 0);
        std::unique_ptr<Generator> generator(allocateRandomGenerator(standBy));
        randomGenerators[id] = generator.release();
    }
    try {
        setRandomGeneratorProperties(*graph);
    } catch (...) {
        // A generator left with its defaults would wipe the graph on next().
        auto added = randomGenerators.find(id);
        if (added != randomGenerators.end()) {
            delete added->second;
            randomGenerators.erase(added);
        }
        throw;
    }
}

template <class NET>
void CRandomizeNetworkT<NET>::setRandomGeneratorProperties(const Graph& graph)
{
    auto entry = randomGenerators.find(graph.id);
    if (entry == randomGenerators.end() || entry->second == nullptr)
        throw kvr_exception("No random generator is registered for the graph " + graph.id.toString());
    Generator& generator = *entry->second;
    generator.rows = graph.rows();
    generator.columns = graph.cols();
    generator.diagonal = !graph.unimodal();
    double edges = 0, maximum = 0;
    generator.density = kvr::graphmeasures::density(graph, edges, maximum);
    std::int64_t asymmetric = 0, mutual = 0, stored = 0;
    double ratio = 0;
    // Needs a ratio of exactly 1.0; anything lower gives an asymmetric generator.
    generator.symmetric = kvr::graphmeasures::reciprocity(graph, asymmetric, mutual, stored, ratio) && ratio == 1.0;
}

template <class NET>
void CRandomizeNetworkT<NET>::next()
{
    // A graph that has left the network stops the loop here, after the graphs before it in map
    // order were already redrawn.
    for (auto& entry : randomGenerators) {
        auto graph = network.getGraph(entry.first, false);
        if (graph == network.graphs.end()) throw kvr_exception(missingGraph(entry.first));
        entry.second->generate(*graph);
    }
}

template <class NET>
void CRandomizeNetworkT<NET>::deleteRandomGenerators()
{
    for (auto& entry : randomGenerators) delete entry.second;
    randomGenerators.clear();
}

template class CRandomizeNetworkT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
