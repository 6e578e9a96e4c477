/*
 * Unites the graphs of a network that have the same type into one graph per type. Graph ids are
 * first filed by type, then each group is merged and an iterator to its result is recorded in
 * unionGraphs. createUnionGraphs works on what getGraphsByType filed before, whereas compute does
 * the filing itself for a single type.
 */
#include "kelvra/netops/union_graphs.h"

#include <string>

#include "kelvra/kvr_exception.h"

template <class Net>
void CNetworkUnionGraphsT<Net>::getGraphsByType(const Net& network)
{
    graphsByType.clear();
    for (const auto& graph : network.graphs) {
        const bool isUnimodal = graph.unimodal();
        if ((isUnimodal && unimodal) || (!isUnimodal && bimodal)) graphsByType[graph.id.type].push_back(graph.id);
    }
}

template <class Net>
kvr::GraphID CNetworkUnionGraphsT<Net>::computeUnionGraphId(const Net& network, const kvr::GraphType& type) const
{
    const std::string base = type.toString() + " Union";
    kvr::GraphID candidate(type, base);
    if (network.getGraph(candidate, false) == network.graphs.end()) return candidate;
    // If "T Union" and "T Union 1" are taken, the result is "T Union 2". After "T Union 99" the
    // search gives up and throws.
    for (int i = 1; i <= 99; ++i) {
        candidate.id = base + " " + std::to_string(i);
        if (network.getGraph(candidate, false) == network.graphs.end()) return candidate;
    }
    throw kvr_exception("Could not compute a network id for the union network");
}

template <class Net>
void CNetworkUnionGraphsT<Net>::createUnionGraph(const TypeGraphs& typeGraphs, Net& network)
{
    const kvr::GraphType& type = typeGraphs.first;
    const std::vector<kvr::GraphID>& filed = typeGraphs.second;
    const kvr::GraphID id = computeUnionGraphId(network, type);
    if (filed.empty()) return;

    GraphsIterator unionGraph;
    if (filed.size() == 1) {
        // A lone graph serves as its own union: nothing is added, and dropUnitedGraphs does not
        // touch it.
        unionGraph = network.getGraph(filed.front(), true);
    } else {
        unionGraph = network.addGraph(id);
        for (const kvr::GraphID& graphId : filed) {
            const auto graph = network.getGraph(graphId, true);
            kvr::graphalgs::unionGraph(*graph, unionMethod, *unionGraph);
        }
        if (dropUnitedGraphs)
            for (const kvr::GraphID& graphId : filed) {
                // An id that is already gone is skipped, and the union itself is never erased. The
                // iterator unionGraph is used after these erasures and stored for later, so the
                // graphs container must keep other iterators valid when one graph is erased.
                const auto graph = network.getGraph(graphId, false);
                if (graph != network.graphs.end() && graph != unionGraph) network.graphs.erase(graph);
            }
    }
    if (renameToType) unionGraph->id.id = type.toString();
    unionGraphs[type] = unionGraph;
}

template <class Net>
void CNetworkUnionGraphsT<Net>::createUnionGraphs(Net& network)
{
    unionGraphs.clear();
    for (const auto& typeGraphs : graphsByType) createUnionGraph(typeGraphs, network);
}

template <class Net>
void CNetworkUnionGraphsT<Net>::compute(const kvr::GraphType& type, Net& network)
{
    getGraphsByType(network);
    const auto it = graphsByType.find(type);
    if (it == graphsByType.end() || it->second.empty()) return;
    unionGraphs.clear();
    createUnionGraph(*it, network);
}

template <class Net>
bool CNetworkUnionGraphsT<Net>::getUnionGraphsIterator(const kvr::GraphType& type, std::vector<kvr::GraphID>& graphs,
                                                       GraphsIterator& position) const
{
    // graphs is emptied even when the answer is false; position is written only on success.
    graphs.clear();
    const auto it = unionGraphs.find(type);
    if (it == unionGraphs.end()) return false;
    position = it->second;
    const auto filed = graphsByType.find(type);
    if (filed != graphsByType.end()) graphs = filed->second;
    return true;
}

template class CNetworkUnionGraphsT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
