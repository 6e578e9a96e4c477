/*
 * Follows how the source nodes of a graph (egos) move between its target nodes (states) over a
 * series of networks. Each appended period is copied, cut down to the chosen nodes and laid onto a
 * union network whose node sets grow, so an index means the same node in each period. One analysis
 * compares neighbouring periods and sums ego-by-ego patterns, another counts state transitions per
 * ego. Callers open, append the periods in time order, then close. A separate walker follows the
 * strongest transitions from a starting node, and small helpers subset node sets and measure
 * overlap between graphs.
 */
#include "velk/reports/trails/trail_algorithms.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/sparse_matrix_eigen.h"

namespace velk {
namespace trails {

namespace {

// 0, 1, ..., n - 1.
std::vector<int> trailIdentityList(int n)
{
    // A negative size gives an empty list; cast directly to size_t it would ask for a huge one.
    std::vector<int> list(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) list[static_cast<std::size_t>(i)] = i;
    return list;
}

// The positions recorded for the node set, found by id text when the exact
// key differs.
std::vector<int> trailSubsetIndex(const std::map<kvr::NodeSetID, std::vector<int> >& positions,
                                  const kvr::NodeSetID& id)
{
    const auto found = positions.find(id);
    if (found != positions.end()) return found->second;
    // The scan compares the id text alone and the first match wins. With no match the list is
    // empty.
    for (const auto& entry : positions)
        if (entry.first.id == id.id) return entry.second;
    return {};
}

}  // namespace

// ---------------------------------------------------------------- GraphAlgorithm

template <class Net>
GraphAlgorithm<Net>::GraphAlgorithm()
    : graphId(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase())
{
}

template <class Net>
kvr::GraphID GraphAlgorithm<Net>::getGraphId() const
{
    return graphId;
}

template <class Net>
void GraphAlgorithm<Net>::open()
{
    // The node positions restart with the union network, which conform then rebuilds period by
    // period.
    unionNetwork.clear();
}

// Drops the result that tells whether the period held the graph. OvertimeAdjacentAlgorithm has its
// own version, which needs it.
template <class Net>
void GraphAlgorithm<Net>::append(const Net& network)
{
    appendPeriod(network);
}

// Runs one period: copy the graph, subset its node sets, analyze it in its own indices, conform it
// to the union, then analyze the conformed graph. Returns false when the network has no such
// graph, and the period is then skipped.
template <class Net>
bool GraphAlgorithm<Net>::appendPeriod(const Net& network)
{
    const auto found = network.getGraph(graphId, false);
    if (found == network.graphs.end()) return false;
    // An id without a type takes on the full id of the first graph found, so later periods and the
    // union lookups use the same node sets.
    if (graphId.type.empty()) graphId = found->id;

    // Work goes on in a separate network because subsetNodes below removes nodes, and the caller's
    // network is const.
    Net period;
    const auto copied = period.addGraph(network, found->id);
    if (copied == period.graphs.end()) return false;
    // Held by value, so it does not depend on the iterator while subsetNodes changes the network.
    // The graph itself is looked up again afterwards for the same reason.
    const kvr::GraphID periodGraphId = copied->id;
    const int egos = subsetNodes(period, periodGraphId.type.source, egoNodeIds);
    const int states = subsetNodes(period, periodGraphId.type.target, stateNodeIds);
    const auto graph = period.getGraph(periodGraphId, true);
    // This hook sees the period's own node sets and indices; the one after conform sees union
    // indices.
    analyze(*std::next(period.nodeSets.begin(), egos), *std::next(period.nodeSets.begin(), states), *graph);
    conform(period);
    analyze(conformedGraph);
    return true;
}

// Nothing to finish in the base. LocationAnalysis uses this step to strip the diagonals.
template <class Net>
void GraphAlgorithm<Net>::close()
{
}

template <class Net>
void GraphAlgorithm<Net>::analyze(const CNodeSet&, const CNodeSet&, const Graph&)
{
}

template <class Net>
void GraphAlgorithm<Net>::analyze(const Graph&)
{
}

// Maps the period's graph onto union indices. The union has to be computed first, since it
// supplies both the new sizes and the positions the copy writes to.
template <class Net>
void GraphAlgorithm<Net>::conform(const Net& network)
{
    // appendPeriod adds a single graph to the period network, so the front one is the graph
    // wanted.
    const Graph& graph = network.graphs.front();
    // The union network is passed as input and as output, so it carries the nodes of earlier
    // periods forward.
    unionNetwork.compute(network, graph.id, unionNetwork);
    // Comes before the resizing because OvertimeAdjacentAlgorithm swaps its two graphs here, and
    // both are then grown to the new size.
    conformClearEdges();
    const auto egos = unionNetwork.getNodeSet(graph.id.type.source, true);
    const auto states = unionNetwork.getNodeSet(graph.id.type.target, true);
    conformGraphSizes(static_cast<unsigned>(egos->nodeIds.size()), static_cast<unsigned>(states->nodeIds.size()));
    // The identity lists select all rows and columns of the period, and the subset indices say
    // where they land. With row positions {1, 2}, period row 0 is written to union row 1.
    kvr::graphalgs::copySubgraph(graph, trailIdentityList(graph.rows()), trailIdentityList(graph.cols()),
                                 conformedGraph, getUnionRowSubsetIndex(), getUnionColSubsetIndex());
}

// Adds the graph to the union network on first use, so the call can change the network.
template <class Net>
typename GraphAlgorithm<Net>::Graph& GraphAlgorithm<Net>::getUnionGraph()
{
    auto found = unionNetwork.getGraph(graphId, false);
    if (found == unionNetwork.graphs.end()) found = unionNetwork.addGraph(graphId);
    return *found;
}

template <class Net>
std::vector<int> GraphAlgorithm<Net>::getUnionRowSubsetIndex() const
{
    return trailSubsetIndex(unionNetwork.nodePositions, graphId.type.source);
}

template <class Net>
std::vector<int> GraphAlgorithm<Net>::getUnionColSubsetIndex() const
{
    return trailSubsetIndex(unionNetwork.nodePositions, graphId.type.target);
}

template <class Net>
void GraphAlgorithm<Net>::conformClearEdges()
{
    conformedGraph.clearEdges();
}

// Kept apart from conform so that an analysis with more graphs can grow them in the same step.
template <class Net>
void GraphAlgorithm<Net>::conformGraphSizes(unsigned rows, unsigned cols)
{
    resizeByAppend(conformedGraph, static_cast<int>(rows), static_cast<int>(cols));
}

template <class Net>
void GraphAlgorithm<Net>::resizeByAppend(Graph& graph, int rows, int cols)
{
    // Shrinking either side is refused even if the other grows: 5 x 3 to 4 x 6 throws, while an
    // equal size passes.
    if (rows < graph.rows() || cols < graph.cols()) throw kvr_exception("Invalid resizeByAppend dimensions");
    // Rows first, then columns: each step keeps every stored edge in place.
    graph.resizeAndKeepData(rows, graph.cols());
    graph.resizeAndKeepData(rows, cols);
}

// ---------------------------------------------------------------- OvertimeAdjacentAlgorithm

template <class Net>
void OvertimeAdjacentAlgorithm<Net>::append(const Net& network)
{
    // The pair is analyzed only when the period held the graph, so a comparison can span skipped
    // periods. On the first append of a fresh object the previous graph has no edges, and all the
    // period's edges count as new.
    if (this->appendPeriod(network)) analyze(previousGraph, this->conformedGraph);
}

template <class Net>
void OvertimeAdjacentAlgorithm<Net>::conformClearEdges()
{
    // The latest period becomes the previous one; the swap keeps both
    // stores' capacity instead of copying every row.
    std::swap(previousGraph, this->conformedGraph);
    this->conformedGraph.clearEdges();
}

// Both graphs get the same size because binary_difference refuses graphs of unequal dimensions.
// New rows and columns start without edges.
template <class Net>
void OvertimeAdjacentAlgorithm<Net>::conformGraphSizes(unsigned rows, unsigned cols)
{
    this->resizeByAppend(previousGraph, static_cast<int>(rows), static_cast<int>(cols));
    this->resizeByAppend(this->conformedGraph, static_cast<int>(rows), static_cast<int>(cols));
}

template <class Net>
void OvertimeAdjacentAlgorithm<Net>::analyze(const Graph&, const Graph&)
{
}

// ---------------------------------------------------------------- LocationAnalysis

template <class Net>
kvr::GraphID LocationAnalysis<Net>::getGraphID(const std::string& name) const
{
    // Pattern graphs run from ego to ego, so they share the union's ego node set on both sides.
    const kvr::NodeSetID& ego = this->graphId.type.source;
    return kvr::GraphID(kvr::GraphType(ego, ego), name);
}

// Finds or creates a pattern graph inside the union network, which is why getResultsNetwork can
// return that network as it stands.
template <class Net>
typename LocationAnalysis<Net>::Graph& LocationAnalysis<Net>::getPatternGraph(const std::string& name)
{
    const kvr::GraphID id = getGraphID(name);
    auto found = this->unionNetwork.getGraph(id, false);
    if (found == this->unionNetwork.graphs.end()) found = this->unionNetwork.addGraph(id);
    return *found;
}

template <class Net>
typename LocationAnalysis<Net>::Graph& LocationAnalysis<Net>::getCoEntryGraph()
{
    return getPatternGraph("co-entry");
}

template <class Net>
typename LocationAnalysis<Net>::Graph& LocationAnalysis<Net>::getCoExitGraph()
{
    return getPatternGraph("co-exit");
}

template <class Net>
typename LocationAnalysis<Net>::Graph& LocationAnalysis<Net>::getCoMovementGraph()
{
    return getPatternGraph("co-movement");
}

template <class Net>
typename LocationAnalysis<Net>::Graph& LocationAnalysis<Net>::getCoOccurrenceGraph()
{
    // The spelling has to match the name analyze passes to addProduct; changing one alone would
    // split the results over two graphs.
    return getPatternGraph("co-occurence");
}

template <class Net>
const Net& LocationAnalysis<Net>::getResultsNetwork() const
{
    return this->unionNetwork;
}

// Removes the cells that pair an ego with itself. The getters create missing graphs, so all four
// patterns exist after this call, even those whose flag is off.
template <class Net>
void LocationAnalysis<Net>::close()
{
    kvr::graphalgs::removeDiagonal(getCoOccurrenceGraph());
    kvr::graphalgs::removeDiagonal(getCoMovementGraph());
    kvr::graphalgs::removeDiagonal(getCoEntryGraph());
    kvr::graphalgs::removeDiagonal(getCoExitGraph());
}

// Writes the edges of a that b lacks, with weight 1 whatever the stored weights. A row with
// columns {1, 3, 5} against {3, 4} gives {1, 5}. Unequal dimensions return false and leave out
// untouched.
template <class Net>
bool LocationAnalysis<Net>::binary_difference(const Graph& a, const Graph& b, Graph& out)
{
    if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
    out.resize(a.rows(), a.cols(), 0.0);
    for (int r = 0; r < a.rows(); ++r) {
        // Both rows are sorted by column: one merge walk.
        auto itB = b.edgesBegin(r);
        const auto endB = b.edgesEnd(r);
        for (auto itA = a.edgesBegin(r), endA = a.edgesEnd(r); itA != endA; ++itA) {
            while (itB != endB && itB.alter() < itA.alter()) ++itB;
            if (itB != endB && itB.alter() == itA.alter()) continue;
            // Appending keeps the row sorted, since a's columns are visited in ascending order.
            out.edges.row(r).append(itA.alter(), 1.0f);
        }
    }
    return true;
}

// Adds a times b transposed to the named pattern, so cell (i, j) grows by the products over the
// states that row i of a and row j of b share. If ego 0 entered {2, 4} and ego 1 entered {4}, cell
// (0, 1) gains 1.
template <class Net>
void LocationAnalysis<Net>::addProduct(const Graph& a, const Graph& b, const std::string& name)
{
    sparse_matrix::EigenSparse<float> ea;
    sparse_matrix::EigenSparse<float> eb;
    sparse_matrix::EigenSparse<float> product;
    sparse_matrix::toEigen(a, ea);
    // When both arguments are the same graph it is converted once and used on both sides.
    if (&a != &b) sparse_matrix::toEigen(b, eb);
    // If the multiplication fails, the pattern keeps its earlier sums.
    if (!matrix::eigen_multiply_transpose2(ea, &a != &b ? eb : ea, product)) return;
    Graph counts(static_cast<int>(product.rows()), static_cast<int>(product.cols()));
    sparse_matrix::fromEigen(product, static_cast<SparseMatrixT<float>&>(counts));
    Graph& pattern = getPatternGraph(name);
    // The ego node set may have grown since the pattern graph was made.
    if (pattern.rows() < counts.rows() || pattern.cols() < counts.cols())
        this->resizeByAppend(pattern, std::max(pattern.rows(), counts.rows()), std::max(pattern.cols(), counts.cols()));
    // Summing carries the counts over from one period to the next.
    kvr::graphalgs::unionGraph(counts, kvr::graphalgs::UNION_SUM, pattern);
}

template <class Net>
void LocationAnalysis<Net>::analyze(const Graph& previous, const Graph& current)
{
    Graph entered;
    Graph exited;
    // Edges in the current period but not the previous one are entries; the swapped arguments on
    // the next line give the exits.
    binary_difference(current, previous, entered);
    binary_difference(previous, current, exited);
    if (coEntry) addProduct(entered, entered, "co-entry");
    if (coExit) addProduct(exited, exited, "co-exit");
    // Not symmetric: the row ego entered a state that the column ego left between the same two
    // periods.
    if (coMovement) addProduct(entered, exited, "co-movement");
    // Uses the stored weights of the current graph, unlike the three above, whose inputs hold 1
    // for each edge.
    if (coOccurrence) addProduct(current, current, "co-occurence");
}

// ---------------------------------------------------------------- MarkovAnalysis

template <class Net>
const Net& MarkovAnalysis<Net>::getResultsNetwork() const
{
    // The transitions are kept per ego in transitionGraphs, not as graphs of a network.
    return emptyNetwork;
}

template <class Net>
void MarkovAnalysis<Net>::conformGraphSizes(unsigned rows, unsigned cols)
{
    const int n = static_cast<int>(rows);
    const int m = static_cast<int>(cols);
    this->resizeByAppend(this->conformedGraph, n, m);
    this->resizeByAppend(previousStates, n, m);
    // One state-by-state graph per ego. Egos new to the union get an empty graph, which the loop
    // below grows to m x m.
    transitionGraphs.resize(rows);
    for (Graph& transitions : transitionGraphs) this->resizeByAppend(transitions, m, m);
}

// Counts each pair of a previous and a current state as one transition and returns how many were
// added. Previous {1, 2} and current {3} add 1 to cells (1, 3) and (2, 3) and return 2.
template <class Net>
float MarkovAnalysis<Net>::createTransitionEdges(int row, const Graph& previous, const Graph& current)
{
    if (previous.rows() != current.rows() || previous.cols() != current.cols())
        throw kvr_exception("previous and current graphs must be the same size");
    float added = 0;
    if (previous.edges.row(row).empty()) return added;
    Graph& transitions = transitionGraphs[static_cast<std::size_t>(row)];
    for (auto from = previous.edgesBegin(row), fromEnd = previous.edgesEnd(row); from != fromEnd; ++from) {
        for (auto to = current.edgesBegin(row), toEnd = current.edgesEnd(row); to != toEnd; ++to) {
            // Inserts a zero cell if the pair is new, then adds to it. Edge weights play no part.
            transitions.atWithInsertion(from.alter(), to.alter(), 0.0f) += 1.0f;
            added += 1.0f;
        }
    }
    return added;
}

template <class Net>
void MarkovAnalysis<Net>::analyze(const Graph& conformed)
{
    if (!coTransition) return;
    for (int row = 0; row < conformed.rows(); ++row) {
        // Has to run before the row is cleared below, because it reads the ego's earlier states.
        // An ego at state 2, then absent, then at 5 gets the transition 2 to 5.
        createTransitionEdges(row, previousStates, conformed);
        // An ego absent in this period keeps its last known states, so its
        // next move bridges the gap.
        if (!conformed.edges.row(row).empty()) previousStates.edges.row(row).clear();
    }
    // Rows of egos present in this period were cleared above, so the sum leaves just their new
    // states, while absent egos gain nothing and keep their old ones.
    kvr::graphalgs::unionGraph(conformed, kvr::graphalgs::UNION_SUM, previousStates);
}

// ---------------------------------------------------------------- MostLikelyTrailAlgorithm

template <class G>
bool MostLikelyTrailAlgorithm<G>::compute(const CNodeSet& nodes, const kvr::string_lowercase& startingNodeId,
                                          const G& transitions, TrailResult& result) const
{
    // Old results are cleared first, so an unknown starting node returns false with both lists
    // empty.
    result.trail.clear();
    result.percentages.clear();
    const int start = nodes.nodeIndex(startingNodeId);
    if (start < 0) return false;

    // Walking backward uses the transposed graph, so a row then lists the nodes that lead to the
    // current one.
    G walked;
    if (forward)
        walked = transitions;
    else
        kvr::graphalgs::transpose(transitions, walked);

    // The walk marks nodes by column index, so the flags have to cover the columns as well as the
    // node set.
    const std::size_t size = std::max(nodes.nodeIds.size(), static_cast<std::size_t>(std::max(walked.cols(), 0)));
    std::vector<bool> visited(std::max(size, static_cast<std::size_t>(start) + 1), false);
    visited[static_cast<std::size_t>(start)] = true;
    if (steps == 0) return true;
    // A negative limit compares as a huge unsigned number: no limit.
    const std::size_t limit = static_cast<unsigned>(steps);

    int current = start;
    // A node index beyond the rows has no outgoing transitions, and the trail ends there.
    while (current < walked.rows()) {
        const auto& row = walked.edges.row(current);
        if (row.empty()) break;
        int best = -1;
        float bestValue = 0;
        float sum = 0;
        for (std::size_t k = 0; k < row.size(); ++k) {
            const float value = row.value(k);
            sum += value;
            // The later of equal maxima wins, and a stored zero qualifies.
            if (value >= bestValue) {
                best = row.index(k);
                bestValue = value;
            }
        }
        // No value reached zero or more, so there is no step to take.
        if (best < 0) break;
        result.trail.push_back(best);
        // The share of the row's total: values 1 and 3 give 75 for the step taken. With 2 at index
        // 4 and 2 at index 7, index 7 is taken at 50.
        result.percentages.push_back(bestValue / sum * 100.0f);
        // The revisited node is recorded before the walk stops, so a loop 0, 1, 0 started at 0
        // gives the trail {1, 0}. The start is not listed as a step itself.
        if (visited[static_cast<std::size_t>(best)]) break;
        visited[static_cast<std::size_t>(best)] = true;
        current = best;
        if (result.trail.size() == limit) break;
    }
    return true;
}

// ---------------------------------------------------------------- free functions

template <class Net>
int subsetNodes(Net& network, const kvr::NodeSetID& id, const kvr::UnorderedNodeIdSet& ids)
{
    const auto nodeSet = network.getNodeSet(id, false);
    if (nodeSet == network.nodeSets.end())
        throw kvr_exception("velk::trails::subesetNodes - Nodeset does not exist in the network.");
    // An empty id set means no filter. A filled one keeps the matches in node set order, and ids
    // the node set lacks are ignored.
    if (!ids.empty()) {
        std::vector<int> keep;
        for (std::size_t i = 0; i < nodeSet->nodeIds.size(); ++i)
            if (ids.count(nodeSet->nodeIds[i]) != 0) keep.push_back(static_cast<int>(i));
        network.subsetNodes(nodeSet, keep);
    }
    // Returns a position, so the caller can find the node set again after further changes to the
    // network.
    return static_cast<int>(std::distance(network.nodeSets.begin(), nodeSet));
}

// Sums the smaller value over the columns both rows have. Row A with 2 at column 1 and 5 at column
// 3, against row B with 1 and 7 there, gives 1 + 5 = 6.
template <class G>
unsigned intersectMinimumCount(const G& a, int rowA, const G& b, int rowB)
{
    if (a.cols() != b.cols()) throw kvr_exception("edges_same_alter: input graphs must have the same number of columns.");
    unsigned count = 0;
    auto itB = b.edgesBegin(rowB);
    const auto endB = b.edgesEnd(rowB);
    for (auto itA = a.edgesBegin(rowA), endA = a.edgesEnd(rowA); itA != endA && itB != endB; ++itA) {
        while (itB != endB && itB.alter() < itA.alter()) ++itB;
        if (itB == endB || itB.alter() != itA.alter()) continue;
        // Values are cut to whole numbers before they are compared: 2.9 counts as 2, and 0.5 adds
        // nothing.
        const int valueA = static_cast<int>(itA.value());
        const int valueB = static_cast<int>(itB.value());
        count += static_cast<unsigned>(std::min(valueA, valueB));
    }
    return count;
}

template <class G>
unsigned intersectMinimumCount(const G& a, const G& b)
{
    if (a.rows() != b.rows() || a.cols() != b.cols())
        throw kvr_exception("edges_intersection: graphs must have the same dimensions.");
    unsigned count = 0;
    // Compares row r with row r, so the node order has to agree in both graphs; equal dimensions
    // alone do not ensure that.
    for (int r = 0; r < a.rows(); ++r) count += intersectMinimumCount(a, r, b, r);
    return count;
}

}  // namespace trails
}  // namespace velk

// The template bodies are in this source file, so other sources can link only the instantiations
// listed here. A new network or graph type needs its own lines.
template class velk::trails::GraphAlgorithm<velk::trails::TrailNetwork>;
template class velk::trails::OvertimeAdjacentAlgorithm<velk::trails::TrailNetwork>;
template class velk::trails::LocationAnalysis<velk::trails::TrailNetwork>;
template class velk::trails::MarkovAnalysis<velk::trails::TrailNetwork>;
template class velk::trails::MostLikelyTrailAlgorithm<velk::trails::TrailGraph>;
template int velk::trails::subsetNodes<velk::trails::TrailNetwork>(velk::trails::TrailNetwork&, const kvr::NodeSetID&,
                                                                   const kvr::UnorderedNodeIdSet&);
template unsigned velk::trails::intersectMinimumCount<velk::trails::TrailGraph>(const velk::trails::TrailGraph&, int,
                                                                               const velk::trails::TrailGraph&, int);
template unsigned velk::trails::intersectMinimumCount<velk::trails::TrailGraph>(const velk::trails::TrailGraph&,
                                                                               const velk::trails::TrailGraph&);
