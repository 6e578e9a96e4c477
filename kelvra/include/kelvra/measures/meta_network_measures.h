#pragma once
// Measures of a meta-network as a whole rather than of one graph: edge count
// and density over a filtered subset of its graphs, weak components over all
// node sets at once, the node-set compatibility test of measures that read
// several graphs, the graph-id triple naming the inputs of signed measures,
// and the workplace congruence of agents.
//
// density and weakComponents are defined for the sparse float network
// CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >, as is
// numberOfEdges; workplaceCongruence, local::multiply,
// local::coordinationRequirements and local::IntersectionFunctor for its
// graph type.

#include <map>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/netops/meta_network_helpers.h"

namespace kvr {
namespace netmeasures {

// The graphs that name the inputs of a signed measure: the graph of positive
// ties, the graph of negative ties, and one signed graph holding both.
struct PositiveNegativeGraphIds {
    PositiveNegativeGraphIds()
        : positive(kvr::NodeSetType(), kvr::NodeSetType(), kvr::string_lowercase()),
          negative(kvr::NodeSetType(), kvr::NodeSetType(), kvr::string_lowercase()),
          positiveNegative(kvr::NodeSetType(), kvr::NodeSetType(), kvr::string_lowercase())
    {
    }
    PositiveNegativeGraphIds(const kvr::GraphID& positive, const kvr::GraphID& negative,
                             const kvr::GraphID& positiveNegative)
        : positive(positive), negative(negative), positiveNegative(positiveNegative)
    {
    }

    // True when all three id texts are empty (graph types are not looked at).
    bool empty() const;
    // Each id isA the corresponding id of `other`.
    bool isA(const PositiveNegativeGraphIds& other) const;

    kvr::GraphID positive;
    kvr::GraphID negative;
    kvr::GraphID positiveNegative;
};

// Remembers per node-set type the first node-set id seen. A type not yet in
// `seen` is recorded with `id` (true); otherwise true exactly when the
// recorded id text equals that of `id`, ignoring case. A measure reading
// several graphs calls it for each node set involved, so that one node-set
// type never stands for two different node sets.
bool isCompatibleNodeset(std::map<kvr::NodeSetType, kvr::NodeSetID>& seen, const kvr::NodeSetID& id);

// The summed edge counts of the graphs the filter accepts.
template <class N>
int numberOfEdges(const N& network, const kvr::netalgs::IAcceptGraphFilter& filter);

// Summed edge counts over summed possible edge counts of the accepted graphs;
// 0 when nothing is possible.
template <class N>
double density(const N& network, const kvr::netalgs::IAcceptGraphFilter& filter);

// Weak components over all nodes of the meta-network, in global order (node
// sets in network order). Edge values and directions play no part;
// components are numbered by their first node. Returns the number of
// components.
template <class N, class T>
unsigned weakComponents(const N& network, std::vector<T>& componentOfNode, std::vector<T>& componentSizes);

namespace local {

// Per-row and per-column counts and value sums of the edges two graphs share.
template <class G>
class IntersectionFunctor {
public:
    struct Stats {
        explicit Stats(int size) : count(static_cast<std::size_t>(size), 0), sum(static_cast<std::size_t>(size), 0.f) {}
        std::vector<int> count;
        std::vector<float> sum;
    };

    explicit IntersectionFunctor(const G& graph);
    // One common edge (row, col) whose value in the second graph is `value`.
    void add(int row, int col, float value);

    Stats rows;
    Stats cols;
};

// out = left x right (sparse product); false, out untouched, unless the
// columns of left equal both the rows and the columns of right.
template <class G>
bool multiply(const G& left, const G& right, G& out);

// out = agentTask x taskTask x agentTask^T, the agent x agent coordination
// the task dependencies require; false, out untouched, when multiply
// (agentTask, taskTask) is false.
template <class G>
bool coordinationRequirements(const G& agentTask, const G& taskTask, G& out);

}  // namespace local

// Per agent the share of the agent's required coordination edges (agent x
// task times task x task times task x agent, self-loops included) that the
// agent x agent graph also has, by count and by value, and the graph-level
// count share. False, with no output written, when the requirements cannot
// be formed or differ from the agent x agent graph in size (agent sets of
// different sizes).
template <class G>
bool workplaceCongruence(const G& agentAgent, const G& agentTask, const G& taskTask, std::vector<float>& countRatio,
                         std::vector<float>& weightRatio, float& graphLevel);

}  // namespace netmeasures
}  // namespace kvr
