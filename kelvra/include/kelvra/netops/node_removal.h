#pragma once
// Removing isolated nodes (no edge) and pendant nodes (exactly one edge)
// from a meta-network, across all graphs or within one graph; and orienting
// bimodal graphs so that, in a given order of node sets, each graph's
// source node set comes before its target node set.
//
// Defined in the library for Net = CNetworkT<CSparseGraphT<float, float,
// SparseMatrixT<float> > > (and G its graph).

#include <map>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/degree.h"

namespace velk {
namespace utils {

using NodesetIndexVectors = std::map<kvr::NodeSetID, std::vector<int>>;

// Removes every node without a stored entry in any graph (a stored diagonal
// entry counts when its graph allows self-loops). A node set whose nodes
// are all isolates is removed with its graphs; one no graph uses stays.
template <class Net>
void removeIsolates(Net& network);

// Removes the nodes computeNodes finds over the whole network.
template <class Net>
void removeNodes(bool isolates, bool pendants, Net& network);
// Removes the nodes computeNodes finds in one graph.
template <class Net>
void removeNodes(const kvr::GraphID& graph, bool isolates, bool pendants, Net& network);
// Removes the listed nodes (ascending, no repeats) of each node set; a node
// set that would lose all its nodes is removed with its graphs; missing
// node sets are skipped.
template <class Net>
void removeNodes(const NodesetIndexVectors& nodes, Net& network);

// The isolates (no neighbour) and/or pendants (one neighbour) over all
// graphs, edge directions ignored and self-loops never counted.
template <class Net>
void computeNodes(const Net& network, bool isolates, bool pendants, NodesetIndexVectors& nodes);
// The same within one graph; throws "Network <id> does not contain the
// graph: <graph>" when it is missing.
template <class Net>
void computeNodes(const Net& network, const kvr::GraphID& graph, bool isolates, bool pendants,
                  NodesetIndexVectors& nodes);
// The positions whose edge count by type (self-loops not counted) is 0
// (isolates) or 1 (pendants), ascending.
template <class G>
void computeNodePositions(const G& graph, const kvr::graphmeasures::EDegreeType& type, bool isolates, bool pendants,
                          std::vector<int>& positions);

// The network's node sets in the order the entries name them (isA); a node
// set matched by several entries appears several times.
template <class Net>
std::vector<kvr::NodeSetID> createNodesetOrder(const std::vector<kvr::NodeSetID>& order, const Net& network);

// a before-or-equal b in the order: by the last entry each matches (none
// matched: after all entries), then by type, then by id (byte-wise, a
// proper prefix first).
class less_equals_precedence {
public:
    explicit less_equals_precedence(const std::vector<kvr::NodeSetID>& order) : order_(order) {}
    bool operator()(const kvr::NodeSetID& a, const kvr::NodeSetID& b) const;

private:
    int position(const kvr::NodeSetID& id) const;
    std::vector<kvr::NodeSetID> order_;
};

// Transposes each listed graph whose source does not precede its target;
// the transposed graph keeps the id and moves to the end of the graph list.
template <class Net>
void createPrecedence(const std::vector<kvr::NodeSetID>& order, const std::vector<kvr::GraphID>& graphs,
                      Net& network);
// The same over all bimodal graphs.
template <class Net>
void createPrecedence(const std::vector<kvr::NodeSetID>& order, Net& network);

}  // namespace utils
}  // namespace velk
