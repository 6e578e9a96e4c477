/*
 * Splits the graphs of a node set by a node attribute: nodes are grouped by value, and each
 * ordered pair of groups gets a new graph holding the edges from the first group to the second.
 * create builds the partition, collects the matching graph ids and then adds the new graphs to the
 * network. If no node has a value, the network is left unchanged.
 */
#include "kelvra/netops/attribute_edge_partition.h"

#include <map>

namespace velk {
namespace utils {

template <class Net>
const char* const AttributeEdgePartition<Net>::NO_VALUE = "No Value";

// Yields only the first value of a node that has several. On false, value is left untouched.
template <class Net>
bool AttributeEdgePartition<Net>::getAttributeValue(const CNodeSet& nodeset, int node, const std::string& attribute,
                                                    std::string& value) const
{
    CNodeAttributes::const_iterator column;
    if (!nodeset.nodeAttributes.get(attribute, column)) return false;
    // The column has its own node count, so the index is tested against that before hasValue is
    // asked.
    if (node < 0 || node >= column->second.nodeCount || !column->second.hasValue(node)) return false;
    const std::vector<std::string> values = column->second.getValuesAsStrings(node);
    if (values.empty()) return false;
    value = values.front();
    return true;
}

// Numbers the groups in order of first appearance: Red, blue, RED and a missing value give 0, 1,
// 0, 2. Returns false if no node had a value, though the partition is filled even then.
template <class Net>
bool AttributeEdgePartition<Net>::createAttributePartition(const CNodeSet& nodeset, const std::string& attribute,
                                                           kvr::graphalgs::Partition& partition) const
{
    const std::size_t n = nodeset.nodeIds.size();
    partition.groupOf.assign(n, 0);
    std::map<kvr::string_lowercase, int> numbers;  // keys ignoring case
    std::vector<std::string> labels;                // each key as first met
    bool anyValue = false;
    for (std::size_t i = 0; i < n; ++i) {
        std::string key;
        if (getAttributeValue(nodeset, static_cast<int>(i), attribute, key))
            anyValue = true;
        else
            key = NO_VALUE;
        // For a key already present emplace changes nothing and returns the old entry, so the
        // proposed number is used only for a new key. Numbers thus stay equal to positions in
        // labels.
        const auto inserted = numbers.emplace(key, static_cast<int>(labels.size()));
        if (inserted.second) labels.push_back(key);
        partition.groupOf[i] = inserted.first->second;
    }
    partition.createGroups();
    // Group numbers serve as indices into labels, so they are range-checked first.
    for (auto& group : partition.groups)
        if (group.first >= 0 && static_cast<std::size_t>(group.first) < labels.size())
            group.second.label = labels[static_cast<std::size_t>(group.first)];
    return anyValue;
}

template <class Net>
void AttributeEdgePartition<Net>::getSquareGraphs(const Net& network, const kvr::NodeSetID& nodeset,
                                                  std::vector<kvr::GraphID>& out) const
{
    out.clear();
    // The pattern names this node set as both source and target; isA decides which ids match it.
    const kvr::GraphID pattern(nodeset, nodeset, "");
    for (const auto& graph : network.graphs)
        if (graph.id.isA(pattern)) out.push_back(graph.id);
}

// Keeps the input's full size, so node indices mean the same in both graphs. The two must be
// different objects, since out is resized before input is read.
template <class Net>
void AttributeEdgePartition<Net>::copyEdges(const Graph& input, const std::vector<int>& rows,
                                            const std::vector<int>& columns, Graph& out) const
{
    out.resize(input.rows(), input.cols(), 0.0);
    // A flag per column replaces a search in columns for every edge. With rows 0, 1 and column 2,
    // edge 0-2 is copied and 0-1 is not.
    std::vector<char> inColumns(static_cast<std::size_t>(input.cols()), 0);
    for (int c : columns)
        if (c >= 0 && c < input.cols()) inColumns[static_cast<std::size_t>(c)] = 1;
    for (int r : rows) {
        if (r < 0 || r >= input.rows()) continue;
        const auto& row = input.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k)
            if (inColumns[static_cast<std::size_t>(row.index(k))]) out.setEdge(r, row.index(k), row.value(k));
    }
}

template <class Net>
void AttributeEdgePartition<Net>::createEdgePartitionGraphs(Net& network, const kvr::GraphID& graph,
                                                            const std::string& attribute,
                                                            const kvr::graphalgs::Partition& partition)
{
    (void)attribute;
    // An id not in the network adds nothing. The iterator is used again after each addGraph, so
    // network.graphs must keep iterators valid as it grows.
    const auto source = network.getGraph(graph, false);
    if (source == network.graphs.end()) return;
    const std::string base = source->id.toString();
    // Pairs are ordered and include a group with itself, so 3 groups give 9 graphs.
    for (const auto& a : partition.groups) {
        for (const auto& b : partition.groups) {
            const kvr::GraphID id(source->id.type, base + " " + a.second.label + "-" + b.second.label);
            const auto added = network.addGraph(id, source->rows(), source->cols());
            copyEdges(*source, a.second.members, b.second.members, *added);
        }
    }
}

template <class Net>
void AttributeEdgePartition<Net>::create(Net& network, const CNodeSet& nodeset, const std::string& attribute)
{
    kvr::graphalgs::Partition partition;
    if (!createAttributePartition(nodeset, attribute, partition)) return;
    // The ids are gathered before any graph is added, so the loop neither walks a growing
    // container nor splits its own results.
    std::vector<kvr::GraphID> graphs;
    getSquareGraphs(network, nodeset.id, graphs);
    for (const kvr::GraphID& graph : graphs) createEdgePartitionGraphs(network, graph, attribute, partition);
}

template class AttributeEdgePartition<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;

}  // namespace utils
}  // namespace velk
