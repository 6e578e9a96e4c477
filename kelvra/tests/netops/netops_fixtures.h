#pragma once
// Small meta-networks built by hand for the network-operation tests.

#include <string>
#include <utility>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"

namespace netops_test {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<Graph>;

inline kvr::NodeSetID nodeset(const kvr::NodeSetType& type, const std::string& id)
{
    return kvr::NodeSetID(type, kvr::string_lowercase(id));
}

// Appends a node set with the given node ids.
inline Net::NodeSetsIterator addNodes(Net& net, const kvr::NodeSetID& id, const std::vector<std::string>& nodes)
{
    auto set = net.addNodeSet(id, static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) set->setNodeId(static_cast<int>(i), nodes[i]);
    return set;
}

// A graph between two existing node sets with (row, column, value) edges.
inline Net::GraphsIterator addEdges(Net& net, const kvr::NodeSetID& source, const kvr::NodeSetID& target,
                                    const std::string& id, const std::vector<std::pair<int, int> >& edges,
                                    float value = 1.0f)
{
    auto graph = net.addGraph(kvr::GraphID(source, target, kvr::string_lowercase(id)));
    for (const auto& e : edges) graph->setEdge(e.first, e.second, value);
    return graph;
}

inline std::vector<std::string> ids(const CNodeSet& set)
{
    return std::vector<std::string>(set.nodeIds.begin(), set.nodeIds.end());
}

}  // namespace netops_test
