// The facade's structural position measures (boundary spanners, cliques,
// span of control, redundancy, edge analysis, skip and lateral edges,
// diffusion) and the signed measures over a positive/negative graph triple.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>

#include "kelvra/algorithms/breadth_first_search.h"
#include "kelvra/algorithms/components.h"
#include "kelvra/algorithms/depth_first_search.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/clustering/clique.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/exclusivity.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/measures/refusal_reasons.h"
#include "kelvra/measures/signed_measures.h"

namespace gm = kvr::graphmeasures;
namespace ga = kvr::graphalgs;

namespace {

// edgeCount also fills two separate counts through its reference parameters. They are needed for
// the call but dropped here, and only the returned number is used.
template <class G>
std::int64_t graphEdgeCount(const G& graph)
{
    std::int64_t edges = 0;
    std::int64_t selfLoops = 0;
    return gm::edgeCount(graph, edges, selfLoops);
}

// `count` per edge of the graph; the count itself when the graph has no edges.
template <class G>
float perEdge(std::int64_t count, const G& graph)
{
    // The zero test keeps an edgeless graph from dividing by 0. With 2 counted edges out of 8 the
    // result is 0.25.
    const std::int64_t edges = graphEdgeCount(graph);
    float value = static_cast<float>(count);
    if (edges != 0) value /= static_cast<float>(edges);
    return value;
}

}  // namespace

// Marks with 1 the nodes that are articulation points of the undirected graph and leaves the rest
// at 0. A first search splits the graph into trees, and a second search inside each tree finds its
// points.
template <class N>
bool CNetMeasuresT<N>::weakBoundarySpanner(const kvr::GraphID& id, std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    values.assign(static_cast<std::size_t>(it->rows()), 0.f);
    Graph undirected;
    // Direction is dropped before the search: with the maximum rule a link stored in one direction
    // is enough to join two nodes.
    if (!ga::symmetrize(*it, undirected, ga::SYMMETRIZE_MAXIMUM)) return refusedGraph(*it);

    ga::DepthFirstSearchT<Graph> search(undirected);
    // The search refuses a graph without nodes and a negative link value.
    if (!search.compute()) return refusedGraph(*it);
    // Articulation points are found per search tree, each on its own
    // sub-graph.
    for (int root : search.roots) {
        // The sub-graph is picked by the tree root recorded in search.treeRoot and has its own
        // numbering. nodes maps back: if nodes is {4, 7, 9} and the second search reports point 1,
        // the entry set is values[7].
        Graph tree;
        std::vector<int> nodes;
        if (!ga::subgraph(undirected, search.treeRoot, root, tree, nodes)) return false;
        ga::DepthFirstSearchT<Graph> treeSearch(tree);
        if (!treeSearch.compute()) return false;
        std::set<int> points;
        if (!treeSearch.articulationPoints(points)) return false;
        for (int p : points) values[static_cast<std::size_t>(nodes[static_cast<std::size_t>(p)])] = 1.f;
    }
    return true;
}

// Splits the nodes by their triad values: one standard deviation or more above the mean marks an
// interlocker, one or more below marks a radial node. A node gets at most one of the two marks,
// and both vectors hold 0 for the nodes in between.
template <class N>
bool CNetMeasuresT<N>::interlockerAndRadial(const kvr::GraphID& id, std::vector<float>& interlocker,
                                            std::vector<float>& radial) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    if (!it->unimodal()) return false;
    const std::size_t n = static_cast<std::size_t>(it->rows());
    // An empty graph is refused here because the mean and the deviation below divide by n.
    if (n == 0) return false;
    interlocker.assign(n, 0.f);
    radial.assign(n, 0.f);
    std::vector<float> t;
    if (!triads(id, t)) return false;
    if (t.size() != n) return false;

    // This is the population deviation, divided by n and not by n - 1. For the values {0, 2, 2, 4}
    // the mean is 2, the squares add up to 8 and sd is about 1.41, so the last node (4 >= 3.41) is
    // an interlocker and the first (0 <= 0.59) is radial.
    float sum = 0;
    for (float v : t) sum += v;
    const float mean = sum / static_cast<float>(n);
    float squares = 0;
    for (float v : t) squares += (v - mean) * (v - mean);
    const float sd = std::sqrt(squares / static_cast<float>(n));
    for (std::size_t i = 0; i < n; ++i) {
        // Both limits are inclusive and the upper one is tested first, so when sd is 0 a node
        // exactly at the mean counts as an interlocker, not as radial.
        if (t[i] >= mean + sd)
            interlocker[i] = 1.f;
        else if (t[i] <= mean - sd)
            radial[i] = 1.f;
    }
    return true;
}

// Divides a by b node by node and normalizes the result. Both inputs must have the same length.
// out is overwritten before they are read, so it must not be the same vector as a or b.
template <class N>
bool CNetMeasuresT<N>::potentialBoundarySpanner(const std::vector<float>& a, const std::vector<float>& b,
                                                std::vector<float>& out) const
{
    if (a.size() != b.size()) return false;
    out.assign(a.size(), 0.f);
    // A zero divisor leaves the entry at 0, so no infinity reaches the normalization.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (b[i] != 0) out[i] = a[i] / b[i];
    gm::utils::oneNormalize(out);
    return true;
}

template <class N>
bool CNetMeasuresT<N>::cliqueCount(const kvr::GraphID& id, std::vector<float>& values, float& count) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    Graph scratch;
    // A symmetric graph is used in place, and only another one is converted into scratch. scratch
    // is declared outside the branch because undirected may point at it until the search has
    // finished.
    const Graph* undirected = &*it;
    if (!it->matrixProperties.symmetric) {
        if (!ga::symmetrize(*it, scratch, ga::SYMMETRIZE_MAXIMUM)) return false;
        undirected = &scratch;
    }
    CClusterCliqueT<Graph> finder;
    // Cliques start at three nodes, so a plain linked pair is not counted.
    finder.minCliqueSize = 3;
    if (!finder.compute(*undirected)) return false;
    // The per-node counts are converted to float, then the vector is brought to one entry per row,
    // with 0 for nodes the finder gave no count.
    values.assign(finder.cliquesPerNode.begin(), finder.cliquesPerNode.end());
    values.resize(static_cast<std::size_t>(it->rows()), 0.f);
    count = static_cast<float>(finder.cliqueSizeStatistics.count);
    return true;
}

// The mean out-degree of the nodes that have any outgoing degree. Nodes with 0 stay out of the
// divisor: degrees {3, 2, 0} give 5 / 2 = 2.5, not 5 / 3.
template <class N>
bool CNetMeasuresT<N>::spanOfControl(const kvr::GraphID& id, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    if (!it->unimodal()) return false;
    std::vector<float> d;
    if (!degree(id, gm::DEGREE_OUT, d)) return false;
    double sum = 0;
    std::size_t nodes = 0;
    for (float v : d) {
        if (v > 0) {
            // Fractions are cut off before summing, but the node still counts: a degree of 0.5
            // adds 0 to the sum and 1 to the divisor.
            sum += std::trunc(static_cast<double>(v));
            ++nodes;
        }
    }
    // Without a node of positive degree the result is 0 and the call still succeeds.
    value = nodes == 0 ? 0.f : static_cast<float>(sum / static_cast<double>(nodes));
    return true;
}

// The first link of a node is free; each further one counts as redundant, as a share of the m - 1
// further links it could have. The result is the mean over all counted nodes, including those with
// no redundant link.
template <class N>
bool CNetMeasuresT<N>::redundancy(const kvr::GraphID& id, EDegreeType type, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    std::vector<float> c;
    gm::edgeCount(*it, type, c);
    // A node's redundant links are measured against the links a node of its
    // side could have (the other side's size), not against the whole graph's.
    const double m = gm::edgeCountMax(*it, type);
    // m - 1 is the divisor below, so at most one possible link leaves nothing to measure and the
    // call is refused.
    if (m <= 1) return false;
    // With m = 5 and counts {3, 1, 0, 5} the sum is 2/4 + 4/4 = 1.5, and over four nodes the value
    // is 0.375.
    double sum = 0;
    for (float v : c)
        if (v > 1) sum += (static_cast<double>(v) - 1) / (m - 1);
    value = c.empty() ? 0.f : static_cast<float>(sum / static_cast<double>(c.size()));
    return true;
}

// The share of nodes whose degree reaches the threshold, with the threshold itself included:
// degrees {0, 2, 3, 1} and threshold 2 give 2 / 4 = 0.5. A graph that yields no degrees gives 0.
template <class N>
bool CNetMeasuresT<N>::breadth(const kvr::GraphID& id, EDegreeType type, int threshold, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    std::vector<float> d;
    if (!gm::degree(*it, true, type, d)) return false;
    std::size_t reaching = 0;
    for (float v : d)
        if (v >= static_cast<float>(threshold)) ++reaching;
    value = d.empty() ? 0.f : static_cast<float>(reaching) / static_cast<float>(d.size());
    return true;
}

template <class N>
bool CNetMeasuresT<N>::edgeAnalysis(const kvr::GraphID& id, float& a, float& b, float& c, float& total) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    if (!it->unimodal()) return false;
    std::vector<float> d;
    if (!degree(id, gm::DEGREE_IN, d)) return false;
    a = b = c = total = 0;
    const Graph& graph = *it;
    // Self-loops are left out of every counter here. An edge into a node whose in-degree is above
    // 1 adds to a, whether mutual or not; c takes the edges that are neither mutual nor lead to
    // such a node.
    ga::visitors::edges(graph, ga::visitors::EmptyEdgeFilter(), [&](int i, const auto& e) {
        const int j = e.alter();
        if (i == j) return;
        total += 1;
        const bool reciprocated = graph.findIndexOfAlter(j, i) >= 0;
        if (reciprocated) b += 1;
        if (d[static_cast<std::size_t>(j)] > 1)
            a += 1;
        else if (!reciprocated)
            c += 1;
    });
    // Each mutual pair was met from both ends.
    b *= 0.5f;
    // After the halving, total - b is the number of distinct linked pairs. For 0->1, 1->0 and 0->2
    // total is 3 and b is 1, so b becomes 1 / 2, while c, which counted only 0->2, becomes 1 / 3.
    // total itself stays a plain count.
    if (total != 0) {
        a /= total;
        b /= total - b;
        c /= total;
    }
    return true;
}

template <class N>
bool CNetMeasuresT<N>::interdependence(const kvr::GraphID& id, float& value) const
{
    float a = 0, b = 0, c = 0, total = 0;
    if (!edgeAnalysis(id, a, b, c, total)) return false;
    if (total != 0) value = (a + b) / total;
    return true;
}

template <class N>
bool CNetMeasuresT<N>::skipEdgeCount(const kvr::GraphID& id, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    if (!it->unimodal()) return false;
    const Graph& graph = *it;
    const bool undirected = graph.matrixProperties.symmetric;
    std::int64_t skips = 0;
    ga::visitors::edges(graph, ga::visitors::EmptyEdgeFilter(), [&](int i, const auto& e) {
        const int j = e.alter();
        // A symmetric graph stores a link from both ends, so only the end with the larger row
        // index is tested. This also drops self-loops, since j equals i there.
        if (undirected && j >= i) return;
        if (ga::isReachable(graph, i, j, true)) ++skips;
    });
    value = perEdge(skips, graph);
    return true;
}

// Counts the links that join two nodes at the same distance from root, per edge of the graph. With
// distances {0, 1, 1} and the edges 0->1, 0->2 and 1->2 only the last is lateral, which gives 1 /
// 3.
template <class N>
bool CNetMeasuresT<N>::lateralEdgeCount(const kvr::GraphID& id, int root, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    const Graph& graph = *it;
    ga::BreadthFirstSearchT<Graph> search(graph, 1e-8);
    if (!search.compute(root)) return false;
    const std::vector<double>& distance = search.distance;
    std::int64_t lateral = 0;
    ga::visitors::edges_if_symmetric_one_edge(graph, [&](int i, const auto& e) {
        const int j = e.alter();
        // Two unreached nodes both carry the infinite distance.
        if (i != j && distance[static_cast<std::size_t>(i)] == distance[static_cast<std::size_t>(j)]) ++lateral;
    });
    value = perEdge(lateral, graph);
    return true;
}

// One minus the mean distance over n, rescaled by n / (n - 1) so that distance 1 between all pairs
// gives 1. Each refusal leaves its reason in lastError.
template <class N>
bool CNetMeasuresT<N>::diffusion(const kvr::GraphID& id, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    if (!it->unimodal()) {
        lastError = kvr::refusals::notSquare(it->id.type);
        return false;
    }
    // The rescaling divides by n - 1, so a single node is refused as well as none.
    if (it->rows() < 2) {
        lastError = it->rows() == 0 ? kvr::refusals::NO_NODES : "diffusion needs at least two nodes";
        return false;
    }
    CGeodesicsT<Graph> geodesics;
    if (!geodesics.compute(*it)) {
        lastError = geodesics.refusal;
        return false;
    }
    // The geodesics object is itself the graph of distances through its base class. The cast
    // selects that base for the two counting calls, so c is the number of stored distances.
    const auto& distances = static_cast<const CSparseGraphT<float, float, SparseMatrixT<float> >&>(geodesics);
    const double m = gm::edgeCountMax(distances);
    const double c = static_cast<double>(graphEdgeCount(distances));
    const double n = it->rows();
    // Example with n = 3 and m = 6: with all six distances equal to 1, c and s are 6 and closeness
    // is 1 - 6/6/3 = 2/3, which scales to 1. With no path at all c and s are 0, closeness is 1 -
    // 18/6/3 = 0 and the value is 0.
    const double s = geodesics.totalDistance;
    // Unreachable pairs count as distance n.
    const float closeness = static_cast<float>(1 - ((m - c) * n + s) / m / n);
    value = static_cast<float>(static_cast<double>(closeness) * n / (n - 1));
    return true;
}

// A combined signed graph takes precedence, and the separate positive and negative graphs are
// looked up only when there is none. One of the two is enough.
template <class N>
bool CNetMeasuresT<N>::pnCentrality(const kvr::netmeasures::PositiveNegativeGraphIds& ids, EDegreeType type,
                                    std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (getOptionalGraph(network, ids.positiveNegative, it))
        return gm::borgattiPNCentrality(*it, type, values);
    GraphsConstIterator pos;
    GraphsConstIterator neg;
    const bool hasPositive = getGraph(network, ids.positive, pos);
    const bool hasNegative = getGraph(network, ids.negative, neg);
    if (!hasPositive && !hasNegative) return false;
    // A missing side counts as a graph without nodes.
    const Graph empty;
    // The flags decide which operand is evaluated, so the iterator of a missing graph is not
    // dereferenced. Both operands are const Graph lvalues, so the choice binds a reference and
    // copies nothing.
    return gm::borgattiPNCentrality(hasPositive ? *pos : empty, hasNegative ? *neg : empty, type, values);
}

// Picks its input by the same rule as pnCentrality, combined graph first and then either of the
// pair, and passes decay and maxDistance through unchanged. The two methods should keep the same
// order of choice.
template <class N>
bool CNetMeasuresT<N>::politicalIndependenceIndex(const kvr::netmeasures::PositiveNegativeGraphIds& ids,
                                                  double decay, double maxDistance,
                                                  std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (getOptionalGraph(network, ids.positiveNegative, it))
        return gm::politicalIndependenceIndex(*it, decay, maxDistance, values);
    GraphsConstIterator pos;
    GraphsConstIterator neg;
    const bool hasPositive = getGraph(network, ids.positive, pos);
    const bool hasNegative = getGraph(network, ids.negative, neg);
    if (!hasPositive && !hasNegative) return false;
    const Graph empty;
    return gm::politicalIndependenceIndex(hasPositive ? *pos : empty, hasNegative ? *neg : empty, decay,
                                          maxDistance, values);
}

// ---- instances -------------------------------------------------------------------------

using NetMeasures = CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
using Id = kvr::GraphID;
using Floats = std::vector<float>;
using DegreeType = kvr::graphmeasures::EDegreeType;
using SignedIds = kvr::netmeasures::PositiveNegativeGraphIds;

// These lines create the code that other translation units link against. The helpers in the
// unnamed namespace need none, because they are instantiated by their use above.
template bool NetMeasures::weakBoundarySpanner(const Id&, Floats&) const;
template bool NetMeasures::interlockerAndRadial(const Id&, Floats&, Floats&) const;
template bool NetMeasures::potentialBoundarySpanner(const Floats&, const Floats&, Floats&) const;
template bool NetMeasures::cliqueCount(const Id&, Floats&, float&) const;
template bool NetMeasures::spanOfControl(const Id&, float&) const;
template bool NetMeasures::redundancy(const Id&, DegreeType, float&) const;
template bool NetMeasures::breadth(const Id&, DegreeType, int, float&) const;
template bool NetMeasures::edgeAnalysis(const Id&, float&, float&, float&, float&) const;
template bool NetMeasures::interdependence(const Id&, float&) const;
template bool NetMeasures::skipEdgeCount(const Id&, float&) const;
template bool NetMeasures::lateralEdgeCount(const Id&, int, float&) const;
template bool NetMeasures::diffusion(const Id&, float&) const;
template bool NetMeasures::pnCentrality(const SignedIds&, DegreeType, Floats&) const;
template bool NetMeasures::politicalIndependenceIndex(const SignedIds&, double, double, Floats&) const;
