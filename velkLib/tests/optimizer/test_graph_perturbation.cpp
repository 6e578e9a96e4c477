// Graph perturbation. Expected counts are worked by hand from the
// definitions (truncation of E x percent / 100, ceiling for the toggle);
// the randomised cases check invariants that hold for every draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/generators/random_graph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/random.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/random_init.h"
#include "velk/optimizer/graph_perturbation.h"

namespace {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Perturbation = CGraphPerturbationT<Graph>;
using Cells = std::set<std::pair<int, int> >;

kvr::NodeSetID nodeSet(const std::string& id) { return kvr::NodeSetID(kvr::NodeSetType("agent"), id); }

// Equal rows and cols put one node set on both ends; differing sizes need a second set for the
// columns. The flags only declare the graph's shape and set no cells, so a caller that wants a
// symmetric pattern has to write both directions, as link() does.
Graph makeGraph(int rows, int cols, bool undirected, bool selfLoops)
{
    const kvr::NodeSetID source = nodeSet("agent");
    const kvr::NodeSetID target = rows == cols ? source : nodeSet("other");
    Graph graph(kvr::GraphID(source, target, "g"), rows, cols);
    graph.matrixProperties.symmetric = undirected;
    graph.matrixProperties.diagonal = selfLoops;
    return graph;
}

// The mirrored write follows the graph's own symmetric flag, so test bodies can name an undirected
// tie once. For r == c the second write just repeats the first.
void link(Graph& graph, int r, int c)
{
    graph.setEdge(r, c, 1.0f);
    if (graph.matrixProperties.symmetric) graph.setEdge(c, r, 1.0f);
}

// The pattern is read through isEdge cell by cell over the full rows x cols range, so comparing
// two results compares which cells are linked and not their weights. An undirected tie off the
// diagonal appears as two cells.
Cells cells(const Graph& graph)
{
    Cells out;
    for (int r = 0; r < graph.rows(); ++r)
        for (int c = 0; c < graph.cols(); ++c)
            if (graph.isEdge(r, c)) out.insert({r, c});
    return out;
}

// A missing property comes back as a marker text, so a comparison with the expected list fails
// with a readable message instead of dereferencing the end iterator.
std::string property(const Graph& graph, const std::string& name)
{
    auto it = graph.properties.find(name);
    return it == graph.properties.end(name) ? std::string("<none>") : it->data.text;
}

// A random graph with about the given share of cells linked.
Graph randomGraph(int n, bool undirected, bool selfLoops, double share, unsigned seed)
{
    Graph graph = makeGraph(n, n, undirected, selfLoops);
    // The local generator keeps building the input separate from the CRandomInit state that the
    // tests reseed for the perturbation itself.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    // An undirected graph draws each pair once, from the diagonal rightwards, and link() mirrors
    // it. Starting at 0 would give each pair two chances and raise the share. As draws lie in [0,
    // 1), a share above 1 links each permitted cell.
    for (int r = 0; r < n; ++r)
        for (int c = undirected ? r : 0; c < n; ++c)
            if ((r != c || selfLoops) && unit(rng) < share) link(graph, r, c);
    return graph;
}

// The percentage is stored unchecked, which lets the tests build objects with values such as 101
// or NaN and watch the later call refuse them.
Perturbation perturbation(int type, double percent)
{
    Perturbation p;
    p.type = type;
    p.percentError = percent;
    return p;
}

// Directed and loop-free on 5 nodes: 5 x 4 = 20 usable positions, of which 7 are linked and 13
// free. The counts expected in the tests below rest on these numbers.
Graph sevenLinks()
{
    Graph graph = makeGraph(5, 5, false, false);
    const int links[7][2] = {{0, 1}, {0, 2}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {4, 1}};
    for (const auto& l : links) link(graph, l[0], l[1]);
    return graph;
}

TEST(GraphPerturbation, ZeroPercentChangesNothing)
{
    const Graph in = sevenLinks();
    for (int type = 0; type <= 5; ++type) {
        SCOPED_TRACE(type);
        CRandomInit::RandomReseed(3);
        // The output starts as a default graph, so the 5 x 5 size checked below has to come from
        // the call, even when nothing is perturbed.
        Graph out;
        ASSERT_TRUE(perturbation(type, 0).getPerturbation(in, out));
        EXPECT_EQ(cells(out), cells(in));
        EXPECT_EQ(out.rows(), 5);
        EXPECT_EQ(out.cols(), 5);
        // Removing no nodes still records the kept positions, here the complete list.
        if (type == Perturbation::NODE_REMOVAL) {
            EXPECT_EQ(property(out, "originalRows"), "0,1,2,3,4");
            EXPECT_EQ(property(out, "originalCols"), "0,1,2,3,4");
        }
    }
}

TEST(GraphPerturbation, LinkCountsFollowThePercentage)
{
    struct Case {
        int type;
        double percent;
        // Not read for TOGGLE, whose result depends on whether the drawn position held a link.
        std::size_t linksAfter;
    };
    // 7 links; 20 positions without self-loops.
    const Case cases[] = {
        {Perturbation::ZERO, 50, 4},     // truncate(3.5) = 3 removed
        {Perturbation::ZERO, 100, 0},    // every link
        {Perturbation::ONES, 50, 13},    // truncate(13 x 0.5) = 6 added
        {Perturbation::ONES, 100, 20},   // complete
        {Perturbation::TOGGLE, 0.1, 0},  // ceiling(0.02) = 1 position: 6 or 8 links
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        for (unsigned seed = 1; seed <= 5; ++seed) {
            CRandomInit::RandomReseed(seed);
            // The one-argument form changes its graph in place, so each seed needs a fresh one.
            Graph graph = sevenLinks();
            ASSERT_TRUE(perturbation(c.type, c.percent).getPerturbation(graph));
            if (c.type == Perturbation::TOGGLE) {
                const std::size_t n = cells(graph).size();
                // One flipped position either removes a link (7 - 1 = 6) or adds one (7 + 1 = 8).
                EXPECT_TRUE(n == 6 || n == 8) << n;
            } else {
                EXPECT_EQ(cells(graph).size(), c.linksAfter);
            }
        }
    }
}

TEST(GraphPerturbation, ToggleOfTenPercentChangesTwoCells)
{
    // A loop-free directed 4 x 4 graph has 12 positions: ceiling(1.2) = 2.
    for (unsigned seed = 1; seed <= 10; ++seed) {
        CRandomInit::RandomReseed(seed);
        Graph graph = makeGraph(4, 4, false, false);
        link(graph, 0, 1);
        link(graph, 2, 3);
        const Cells before = cells(graph);
        ASSERT_TRUE(perturbation(Perturbation::TOGGLE, 10).getPerturbation(graph));
        const Cells after = cells(graph);
        int changed = 0;
        // Cells are compared one by one because the link total can hide a change: flipping one
        // link and one free cell leaves 2 links, yet 2 cells differ.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) changed += before.count({r, c}) != after.count({r, c});
        EXPECT_EQ(changed, 2);
        EXPECT_FALSE(graph.isEdge(0, 0) || graph.isEdge(1, 1) || graph.isEdge(2, 2) || graph.isEdge(3, 3));
    }
}

TEST(GraphPerturbation, InvalidPercentAnswersFalseAndChangesNothing)
{
    // NaN needs its own case since it compares false with both bounds, so a test for "below 0 or
    // above 100" alone would let it through.
    for (double percent : {100.5, -1.0, std::nan("")}) {
        for (int type = 0; type <= 5; ++type) {
            SCOPED_TRACE(type);
            Graph graph = sevenLinks();
            // The 2 x 2 size differs from the 5 x 5 input, so a refused call that still wrote its
            // output would show in the row count.
            Graph out = makeGraph(2, 2, false, false);
            EXPECT_FALSE(perturbation(type, percent).getPerturbation(graph));
            EXPECT_EQ(cells(graph), cells(sevenLinks()));
            EXPECT_FALSE(perturbation(type, percent).getPerturbation(sevenLinks(), out));
            EXPECT_EQ(out.rows(), 2);
        }
    }
    for (double percent : {100.5, -1.0}) {
        Graph graph = sevenLinks();
        // The three methods are called directly here, bypassing getPerturbation, so each has to
        // refuse the percentage itself. The ZERO type plays no part in choosing the method.
        const Perturbation p = perturbation(Perturbation::ZERO, percent);
        EXPECT_FALSE(p.getZeroPerturbation(graph));
        EXPECT_FALSE(p.getOnesPerturbation(graph));
        EXPECT_FALSE(p.getTogglePerturbation(graph));
        EXPECT_EQ(cells(graph), cells(sevenLinks()));
    }
    try {
        perturbation(0, 101).checkParameters();
        // Reached only if checkParameters() does not throw; FAIL() then records the failure and
        // leaves the test.
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "percent error must be in the range [0,100]");
    }
}

// Type 9 lies outside the kinds 0 to 5 and is not treated as an error. In the two-graph form the
// output is not even filled with a copy of the input: it keeps its 2 rows, unlike a known kind at
// zero percent.
TEST(GraphPerturbation, UnknownTypeAnswersTrueAndChangesNothing)
{
    Graph graph = sevenLinks();
    Graph out = makeGraph(2, 2, false, false);
    EXPECT_TRUE(perturbation(9, 50).getPerturbation(graph));
    EXPECT_TRUE(perturbation(9, 50).getPerturbation(sevenLinks(), out));
    EXPECT_EQ(cells(graph), cells(sevenLinks()));
    EXPECT_EQ(out.rows(), 2);
}

TEST(GraphPerturbation, OnesOnACompleteGraphAddsNothing)
{
    // A share of 2.0 exceeds any draw, so all 5 x 4 = 20 positions off the diagonal are linked. No
    // free position is left, and 100 percent of none is none.
    Graph graph = randomGraph(5, false, false, 2.0, 1);
    ASSERT_EQ(cells(graph).size(), 20u);
    EXPECT_TRUE(perturbation(Perturbation::ONES, 100).getPerturbation(graph));
    EXPECT_EQ(cells(graph).size(), 20u);
}

TEST(GraphPerturbation, NodeRemovalListsTheKeptPositions)
{
    const Graph in = sevenLinks();
    Graph out;
    // Rows and columns to drop are given explicitly, so this part does not depend on a draw. Five
    // of the seven links touch node 1 or 3 and disappear with them.
    ASSERT_TRUE(perturbation(Perturbation::NODE_REMOVAL, 40).removeNodes(in, {1, 3}, {1, 3}, out));
    EXPECT_EQ(out.rows(), 3);
    EXPECT_EQ(out.cols(), 3);
    EXPECT_EQ(property(out, "originalRows"), "0,2,4");
    EXPECT_EQ(property(out, "originalCols"), "0,2,4");
    // Kept links among 0, 2, 4: 0->2 and 4->0, renumbered 0->1 and 2->0.
    EXPECT_EQ(cells(out), (Cells{{0, 1}, {2, 0}}));

    // The drawn form removes truncate(40 % of 5) = 2 nodes.
    CRandomInit::RandomReseed(5);
    Graph drawn;
    ASSERT_TRUE(perturbation(Perturbation::NODE_REMOVAL, 40).getPerturbation(in, drawn));
    EXPECT_EQ(drawn.rows(), 3);
    const std::string kept = property(drawn, "originalRows");
    // Three kept positions are joined by two commas; which nodes they are depends on the draw.
    EXPECT_EQ(std::count(kept.begin(), kept.end(), ','), 2);
}

TEST(GraphPerturbation, NodeKindsRefuseNonSquareGraphs)
{
    Graph in = makeGraph(3, 4, false, true);
    link(in, 0, 3);
    for (int type : {Perturbation::NODE_REMOVAL, Perturbation::NODE_ALIAS, Perturbation::NODE_ADD}) {
        SCOPED_TRACE(type);
        Graph out = makeGraph(2, 2, false, false);
        // The link gives the output recognisable content, so the check after the refusal covers
        // its cells as well as its size.
        link(out, 0, 1);
        EXPECT_FALSE(perturbation(type, 50).getPerturbation(in, out));
        EXPECT_EQ(out.rows(), 2);
        EXPECT_EQ(cells(out), (Cells{{0, 1}}));
    }
}

TEST(GraphPerturbation, AliasOfANodeWithOneTieTakesThatTie)
{
    Graph in = makeGraph(3, 3, false, false);
    link(in, 0, 1);
    link(in, 2, 1);
    const Perturbation p = perturbation(Perturbation::NODE_ALIAS, 0);
    std::vector<int> rowDegrees, colDegrees;
    // All weights are 1, so the sums are tie counts: out-degrees 1, 0, 1 and in-degrees 0, 2, 0.
    matrix::rowcolsum(in, false, rowDegrees, colDegrees);
    for (unsigned seed = 1; seed <= 10; ++seed) {
        CRandomInit::RandomReseed(seed);
        Graph out;
        // aliasNodes has to run first, as it produces the graph that rowAliasEdges then edits.
        // With 3 original nodes, the alias of node 0 gets index 3.
        p.aliasNodes(in, {0}, {0}, out);
        p.rowAliasEdges(in, {0}, rowDegrees, out);
        EXPECT_TRUE(out.isEdge(3, 1));
        // With a single outgoing tie there is nothing to share: the alias takes it and node 0
        // loses it, whatever the seed. Node 2 has no alias and keeps its tie.
        EXPECT_FALSE(out.isEdge(0, 1));
        EXPECT_TRUE(out.isEdge(2, 1));
    }
}

struct Shape {
    bool undirected;
    bool selfLoops;
};
// The four combinations of the two flags, used by the tests that must hold for each kind of graph.
const Shape kShapes[] = {{false, false}, {false, true}, {true, false}, {true, true}};

TEST(GraphPerturbation, NewNodesCopyTheDegreesOfTheirTemplates)
{
    for (const Shape& shape : kShapes) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::to_string(shape.undirected) + std::to_string(shape.selfLoops) + std::to_string(seed));
            const int n = 12;
            const Graph in = randomGraph(n, shape.undirected, shape.selfLoops, 0.3, seed);
            std::vector<int> dOut, dIn;
            matrix::rowcolsum(in, false, dOut, dIn);
            CRandomInit::RandomReseed(seed);
            std::vector<int> nodes;
            // The test predicts the templates by making the same draw itself: 50 percent of 12 is
            // 6 nodes. Reseeding with the same seed before the call makes the perturbation repeat
            // it. This works only while choosing the subset is the first thing the perturbation
            // draws.
            kvr::util::randomSubsetIndexed(n, 6, nodes);
            CRandomInit::RandomReseed(seed);
            Graph out;
            ASSERT_TRUE(perturbation(Perturbation::NODE_ADD, 50).getPerturbation(in, out));
            ASSERT_EQ(out.rows(), n + 6);
            for (int p = 0; p < 6; ++p) {
                int toOld = 0, fromOld = 0;
                // New node p sits at index n + p and copies nodes[p], so the order of the drawn
                // list matters. Only ties to the n old nodes are counted, leaving out those among
                // new nodes.
                for (int c = 0; c < n; ++c) toOld += out.isEdge(n + p, c);
                for (int r = 0; r < n; ++r) fromOld += out.isEdge(r, n + p);
                EXPECT_EQ(toOld, dOut[static_cast<std::size_t>(nodes[static_cast<std::size_t>(p)])]);
                // An undirected graph is checked by its row count alone; a directed one must match
                // the in-degree as well.
                if (!shape.undirected) {
                    EXPECT_EQ(fromOld, dIn[static_cast<std::size_t>(nodes[static_cast<std::size_t>(p)])]);
                }
                if (!shape.selfLoops) {
                    EXPECT_FALSE(out.isEdge(n + p, n + p));
                }
            }
            // The old part is untouched.
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) EXPECT_EQ(out.isEdge(r, c), in.isEdge(r, c));
        }
    }
}

TEST(GraphPerturbation, AliasesShareOrTakeOverTheirNodesTies)
{
    for (const Shape& shape : kShapes) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::to_string(shape.undirected) + std::to_string(shape.selfLoops) + std::to_string(seed));
            const int n = 12;
            Graph in = randomGraph(n, shape.undirected, shape.selfLoops, 0.25, seed);
            // One isolated node, so that some drawn node may have no ties.
            for (int c = 0; c < n; ++c) {
                // Row 5 and column 5 are both cleared, so node 5 has neither outgoing nor incoming
                // ties.
                robust::setEdge(in, 5, c, false);
                robust::setEdge(in, c, 5, false);
            }
            CRandomInit::RandomReseed(seed);
            std::vector<int> nodes;
            kvr::util::randomSubsetIndexed(n, 6, nodes);
            // Maps a node to the index of its alias, or -1 if it was not drawn. As above, the
            // equal seeds make these the nodes the perturbation picks.
            std::vector<int> aliasOf(n, -1);
            for (int p = 0; p < 6; ++p) aliasOf[static_cast<std::size_t>(nodes[static_cast<std::size_t>(p)])] = n + p;
            CRandomInit::RandomReseed(seed);
            Graph out;
            ASSERT_TRUE(perturbation(Perturbation::NODE_ALIAS, 50).getPerturbation(in, out));
            ASSERT_EQ(out.rows(), n + 6);
            for (int v : nodes) {
                const int a = aliasOf[static_cast<std::size_t>(v)];
                bool hasTie = false;
                for (int x = 0; x < n; ++x) {
                    // Recorded before the skip below, so ties to nodes that have an alias
                    // themselves count too. For those the exact end cannot be predicted, since the
                    // tie may have moved at either end.
                    if (in.isEdge(v, x) || in.isEdge(x, v)) hasTie = true;
                    // Ties to nodes without an alias stay with the node or its alias.
                    if (aliasOf[static_cast<std::size_t>(x)] >= 0) continue;
                    if (in.isEdge(v, x)) {
                        // Either end may hold the tie, or both, because an alias can share it or
                        // take it over; what must not happen is that it vanishes.
                        EXPECT_TRUE(out.isEdge(v, x) || out.isEdge(a, x)) << v << "->" << x;
                    }
                    if (in.isEdge(x, v)) {
                        EXPECT_TRUE(out.isEdge(x, v) || out.isEdge(x, a)) << x << "->" << v;
                    }
                }
                int aliasTies = 0;
                // Both directions over old and new nodes are added, so a tie may count twice. That
                // is harmless, as the sum is only compared with zero.
                for (int x = 0; x < n + 6; ++x) aliasTies += out.isEdge(a, x) + out.isEdge(x, a);
                if (hasTie) {
                    EXPECT_GT(aliasTies, 0) << v;
                } else {
                    EXPECT_EQ(aliasTies, 0) << v;
                }
            }
        }
    }
}

TEST(GraphPerturbation, StoredDiagonalOfALoopFreeGraphIsNeverATie)
{
    for (bool undirected : {false, true}) {
        for (int type = 0; type <= 5; ++type) {
            SCOPED_TRACE(std::to_string(undirected) + " " + std::to_string(type));
            Graph in = randomGraph(8, undirected, false, 0.4, 11);
            // These two diagonal cells contradict the graph's own no-self-loops flag on purpose;
            // the perturbation must neither remove them nor count them as ties.
            in.setEdge(0, 0, 1.0f);
            in.setEdge(3, 3, 1.0f);
            CRandomInit::RandomReseed(2);
            Graph out;
            ASSERT_TRUE(perturbation(type, 100).getPerturbation(in, out));
            if (type == Perturbation::NODE_REMOVAL) {
                EXPECT_EQ(out.rows(), 0);
                // All 8 nodes are gone, so the cell checks below would read outside the graph.
                continue;
            }
            EXPECT_TRUE(out.isEdge(0, 0));
            EXPECT_TRUE(out.isEdge(3, 3));
            if (type == Perturbation::ZERO) {
                // All real links are removed and just the two stored diagonal cells survive.
                EXPECT_EQ(cells(out).size(), 2u);
            }
            if (type == Perturbation::ONES) {
                // 8 x 7 = 56 positions off the diagonal are filled, plus the 2 stored cells,
                // giving 58.
                EXPECT_EQ(cells(out).size(), 8u * 7u + 2u);
            }
        }
    }
}

TEST(GraphPerturbation, LoopFreeGraphOverTwoNodeSetsStillEnds)
{
    // Square but not unimodal: its edge-count maximum (n x m) counts the
    // diagonal positions, which cannot be drawn.
    Graph graph = makeGraph(4, 4, false, false);
    // makeGraph gives a square graph the same node set at both ends, so the id is replaced to get
    // two different sets with equal sizes.
    graph.id = kvr::GraphID(nodeSet("a"), nodeSet("b"), "g");
    // Taken before the first call fills the graph, so that the toggle also starts from no links.
    Graph copy = graph;
    EXPECT_TRUE(perturbation(Perturbation::ONES, 100).getPerturbation(graph));
    // The maximum is 4 x 4 = 16, but only 12 cells lie off the diagonal. Waiting for 16 would not
    // end.
    EXPECT_EQ(cells(graph).size(), 12u);
    EXPECT_TRUE(perturbation(Perturbation::TOGGLE, 100).getPerturbation(copy));
    // Starting empty, 12 links mean that each usable position was flipped exactly once; a second
    // flip would have cleared it again.
    EXPECT_EQ(cells(copy).size(), 12u);
}

TEST(GraphPerturbation, StoredZerosCountButAreNoLinksToRemove)
{
    // The edge count includes stored zeros (7), but only 5 links can be
    // found and removed; the removal still ends.
    Graph graph = sevenLinks();
    // Overwrites existing links with weight zero: the entries stay stored, but isEdge no longer
    // reports them.
    graph.setEdge(0, 1, 0.0f);
    graph.setEdge(4, 1, 0.0f);
    EXPECT_TRUE(perturbation(Perturbation::ZERO, 100).getPerturbation(graph));
    EXPECT_TRUE(cells(graph).empty());
}

TEST(GraphPerturbation, ReseedingRepeatsEveryKind)
{
    for (const Shape& shape : kShapes) {
        const Graph in = randomGraph(10, shape.undirected, shape.selfLoops, 0.3, 21);
        for (int type = 0; type <= 5; ++type) {
            SCOPED_TRACE(type);
            Graph first, second;
            CRandomInit::RandomReseed(99);
            ASSERT_TRUE(perturbation(type, 30).getPerturbation(in, first));
            // The first call has advanced the shared random state, so the second repeats it only
            // after this reseed.
            CRandomInit::RandomReseed(99);
            ASSERT_TRUE(perturbation(type, 30).getPerturbation(in, second));
            EXPECT_EQ(cells(first), cells(second));
            EXPECT_EQ(first.rows(), second.rows());
        }
    }
}

}  // namespace
