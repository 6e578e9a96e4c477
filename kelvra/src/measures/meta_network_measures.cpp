/*
 * Computes measures over a whole network or over several graphs that share node sets: edge totals,
 * density, weak components, and how far agent links match the coordination that task links call
 * for. The network functions loop over the network's graphs; the counting ones take a filter,
 * while the component search joins edges of all graphs in one global node numbering. The
 * congruence measure chains sparse products through Eigen, intersects the result with the agent
 * graph, and turns the tallies into ratios. Functions returning bool answer false on shapes that
 * do not fit.
 */
#include "kelvra/measures/meta_network_measures.h"

#include <utility>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/clustering/disjoint_sets.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix_eigen.h"

namespace kvr {
namespace netmeasures {

bool PositiveNegativeGraphIds::empty() const
{
    return positive.id.empty() && negative.id.empty() && positiveNegative.id.empty();
}

// Holds only if each of the three ids passes against its counterpart; one mismatch is enough to
// fail.
bool PositiveNegativeGraphIds::isA(const PositiveNegativeGraphIds& other) const
{
    return positive.isA(other.positive) && negative.isA(other.negative) &&
           positiveNegative.isA(other.positiveNegative);
}

// The first id met for a type becomes the reference for that type, so one map must be passed
// through a whole run of checks. A later, differing id returns false and does not replace the
// reference.
bool isCompatibleNodeset(std::map<kvr::NodeSetType, kvr::NodeSetID>& seen, const kvr::NodeSetID& id)
{
    const auto found = seen.find(id.type);
    if (found == seen.end()) {
        seen.emplace(id.type, id);
        return true;
    }
    // string_lowercase compares ignoring case.
    return found->second.id == id.id;
}

template <class N>
int numberOfEdges(const N& network, const kvr::netalgs::IAcceptGraphFilter& filter)
{
    // The sum is kept in 64 bits and narrowed only on return, so the total has to fit an int.
    std::int64_t total = 0;
    for (const auto& graph : network.graphs) {
        if (!filter.accept(graph)) continue;
        std::int64_t edges = 0;
        std::int64_t selfLoops = 0;
        total += kvr::graphmeasures::edgeCount(graph, edges, selfLoops);
    }
    return static_cast<int>(total);
}

// Pools the graphs instead of averaging their densities: 2 of 4 possible edges and 1 of 16 give 3
// / 20 = 0.15, not the mean 0.28125. Large graphs therefore weigh more. With no accepted graph or
// no possible edge the result is 0.
template <class N>
double density(const N& network, const kvr::netalgs::IAcceptGraphFilter& filter)
{
    double numerator = 0;
    double denominator = 0;
    for (const auto& graph : network.graphs) {
        if (!filter.accept(graph)) continue;
        std::int64_t edges = 0;
        std::int64_t selfLoops = 0;
        numerator += static_cast<double>(kvr::graphmeasures::edgeCount(graph, edges, selfLoops));
        denominator += kvr::graphmeasures::edgeCountMax(graph);
    }
    return denominator == 0 ? 0.0 : numerator / denominator;
}

// Edge direction is ignored, and a node without edges forms a component of size 1. Numbers follow
// the first appearance in the global order: with 5 nodes and edges 0-3 and 1-4, componentOfNode
// becomes 0, 1, 2, 0, 1 and componentSizes 2, 2, 1.
template <class N, class T>
unsigned weakComponents(const N& network, std::vector<T>& componentOfNode, std::vector<T>& componentSizes)
{
    kvr::netalgs::NodesetPositionMap positions;
    const int total = kvr::netalgs::createNodesetIdPositionMap(network, positions);
    kvr::graphclusters::DisjointSets sets(static_cast<unsigned>(total));

    for (const auto& graph : network.graphs) {
        const auto source = positions.find(graph.id.type.source);
        const auto target = positions.find(graph.id.type.target);
        // A graph over a node set the network does not hold has no place in
        // the global order.
        if (source == positions.end() || target == positions.end()) continue;
        // Offsets turn a graph's local indices into global ones: with the source set at 0 and the
        // target set at 3, an edge from row 1 to column 2 joins nodes 1 and 5.
        const int rowOffset = source->second;
        const int colOffset = target->second;
        kvr::graphalgs::visitors::edges_if_symmetric_one_edge(graph, [&](int row, const auto& it) {
            sets.unionSets(rowOffset + row, colOffset + it.alter());
        });
    }

    componentOfNode.assign(static_cast<std::size_t>(total), T(0));
    componentSizes.clear();
    // Indexed by root, and a root can be any node, hence one slot per node. -1 marks a root that
    // has no number yet.
    std::vector<int> numberOfRoot(static_cast<std::size_t>(total), -1);
    for (int i = 0; i < total; ++i) {
        const int root = sets.find(i);
        int& number = numberOfRoot[static_cast<std::size_t>(root)];
        if (number < 0) {
            number = static_cast<int>(componentSizes.size());
            componentSizes.push_back(T(0));
        }
        componentOfNode[static_cast<std::size_t>(i)] = static_cast<T>(number);
        componentSizes[static_cast<std::size_t>(number)] += T(1);
    }
    return static_cast<unsigned>(componentSizes.size());
}

namespace local {

template <class G>
IntersectionFunctor<G>::IntersectionFunctor(const G& graph) : rows(graph.rows()), cols(graph.cols())
{
}

// Books one common edge twice, under its row and under its column, so a node's outgoing and
// incoming matches can be read separately.
template <class G>
void IntersectionFunctor<G>::add(int row, int col, float value)
{
    rows.count[static_cast<std::size_t>(row)] += 1;
    rows.sum[static_cast<std::size_t>(row)] += value;
    cols.count[static_cast<std::size_t>(col)] += 1;
    cols.sum[static_cast<std::size_t>(col)] += value;
}

namespace {

template <class G>
using EigenOf = matrix::EigenSparse<typename G::EdgeType>;

template <class G>
EigenOf<G> eigenOf(const G& graph)
{
    EigenOf<G> out;
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<typename G::EdgeType>&>(graph), out);
    return out;
}

// Structural product: every column reached by some product term is an
// entry, as the stores keep explicit zeros.
template <class G>
void storeProduct(const EigenOf<G>& left, const EigenOf<G>& right, G& out)
{
    // The named matrix type forces Eigen to evaluate the product here; out is written only once
    // that result is complete.
    EigenOf<G> product = left * right;
    product.makeCompressed();
    sparse_matrix::fromEigen(product, static_cast<SparseMatrixT<typename G::EdgeType>&>(out));
}

}  // namespace

// The right matrix must be square and match the left one's columns, so the result has the left
// one's shape: 3x5 times 5x5 gives 3x5. On false, out is not touched.
template <class G>
bool multiply(const G& left, const G& right, G& out)
{
    if (left.cols() != right.rows() || left.cols() != right.cols()) return false;
    storeProduct(eigenOf(left), eigenOf(right), out);
    return true;
}

// With 3 agents and 5 tasks the shapes run 3x5 times 5x5 times 5x3, giving 3x3. If agent 0 has
// task 2, task 2 points to task 4 and agent 1 has task 4, those three values multiplied add to
// cell (0, 1).
template <class G>
bool coordinationRequirements(const G& agentTask, const G& taskTask, G& out)
{
    G assigned;
    if (!multiply(agentTask, taskTask, assigned)) return false;
    // Agent i must coordinate with agent j when a task of i depends on a task
    // of j: (B C) B^T.
    const EigenOf<G> transposed = eigenOf(agentTask).transpose();
    // Goes to storeProduct directly, because multiply accepts only a square right matrix and the
    // transpose is agents wide, not tasks wide.
    storeProduct(eigenOf(assigned), transposed, out);
    return true;
}

}  // namespace local

// The three outputs are written only after the shape checks pass; on false they keep their old
// contents.
template <class G>
bool workplaceCongruence(const G& agentAgent, const G& agentTask, const G& taskTask, std::vector<float>& countRatio,
                         std::vector<float>& weightRatio, float& graphLevel)
{
    G product;
    if (!local::coordinationRequirements(agentTask, taskTask, product)) return false;
    // The agent x agent graph and the requirements are compared cell by
    // cell: agent sets of different sizes have no common cells.
    if (agentAgent.rows() != product.rows() || agentAgent.cols() != product.cols()) return false;

    // Both tallies are sized from the agent graph, which is enough because the product was just
    // found to have the same shape.
    local::IntersectionFunctor<G> common(agentAgent);
    // The weight added is the requirement's, not the agent link's; the agent graph decides only
    // whether a cell counts as common.
    kvr::graphalgs::visitors::edges_intersection(
        agentAgent, std::as_const(product),
        [&common](int row, const auto&, const auto& itP) { common.add(row, itP.alter(), itP.value()); });

    // Counting degrees of the product; the fresh product allows self-loops.
    std::vector<float> rs;
    std::vector<float> cs;
    matrix::rowsum(static_cast<const SparseMatrixT<float>&>(product), false, rs);
    matrix::colsum(static_cast<const SparseMatrixT<float>&>(product), false, cs);

    const std::size_t n = static_cast<std::size_t>(agentAgent.rows());
    countRatio.assign(n, 0.f);
    weightRatio.assign(n, 0.f);
    for (std::size_t i = 0; i < n; ++i) {
        // An agent's row and column totals are taken together, so both directions share one ratio.
        // With rs 3, cs 1 and common counts 2 and 1, countRatio is 3 / 4 = 0.75. Where v is 0 the
        // ratios keep the 0 assigned above.
        const float v = rs[i] + cs[i];
        if (v > 0) {
            countRatio[i] = static_cast<float>(common.cols.count[i] + common.rows.count[i]) / v;
            weightRatio[i] = (common.rows.sum[i] + common.cols.sum[i]) / v;
        }
    }

    // Rows and columns both enter on each side of the division. Every common edge was booked
    // twice, so 3 common edges give a commonCount of 6, and with s at 8 the level is 0.75.
    float s = 0;
    for (float x : rs) s += x;
    for (float x : cs) s += x;
    std::int64_t commonCount = 0;
    for (int c : common.rows.count) commonCount += c;
    for (int c : common.cols.count) commonCount += c;
    graphLevel = s > 0 ? static_cast<float>(static_cast<double>(commonCount) / s) : 0.f;
    return true;
}

using SparseFloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SparseFloatNetwork = CNetworkT<SparseFloatGraph>;

template int numberOfEdges<SparseFloatNetwork>(const SparseFloatNetwork&, const kvr::netalgs::IAcceptGraphFilter&);
template double density<SparseFloatNetwork>(const SparseFloatNetwork&, const kvr::netalgs::IAcceptGraphFilter&);
template unsigned weakComponents<SparseFloatNetwork, int>(const SparseFloatNetwork&, std::vector<int>&,
                                                          std::vector<int>&);
// Instantiates the whole class, constructor and add included, so code elsewhere can use it for
// this graph type.
template class local::IntersectionFunctor<SparseFloatGraph>;
template bool local::multiply<SparseFloatGraph>(const SparseFloatGraph&, const SparseFloatGraph&,
                                                SparseFloatGraph&);
template bool local::coordinationRequirements<SparseFloatGraph>(const SparseFloatGraph&, const SparseFloatGraph&,
                                                                SparseFloatGraph&);
template bool workplaceCongruence<SparseFloatGraph>(const SparseFloatGraph&, const SparseFloatGraph&,
                                                    const SparseFloatGraph&, std::vector<float>&, std::vector<float>&,
                                                    float&);

}  // namespace netmeasures
}  // namespace kvr
