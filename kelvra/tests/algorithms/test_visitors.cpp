// Edge visitors: which entries the filters let through (each undirected
// edge once), the removal rule of mutable walks, the event order of the
// union walk, the two-graph walks, the indexed walks and the distance
// handlers. Expected values are hand-worked from the small graphs.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graph_test_support.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/kvr_exception.h"

using namespace algotest;
namespace vis = kvr::graphalgs::visitors;

namespace {

using Positions = std::vector<std::pair<int, int> >;

template <class G>
Positions visitedOnce(const G& g)
{
    Positions out;
    vis::edges_if_symmetric_one_edge(g, [&](int r, const auto& it) { out.push_back({r, it.alter()}); });
    return out;
}

// Records union events as text, e.g. "A1 B3 AB5".
struct EventLog {
    std::string text;
    template <class It>
    void edgeInOnlyA(int row, const It& it)
    {
        text += "A" + std::to_string(row) + ":" + std::to_string(it.alter()) + " ";
    }
    template <class It>
    void edgeInOnlyB(int row, const It& it)
    {
        text += "B" + std::to_string(row) + ":" + std::to_string(it.alter()) + " ";
    }
    template <class ItA, class ItB>
    void edgeInBoth(int row, const ItA& a, const ItB& b)
    {
        EXPECT_EQ(a.alter(), b.alter());
        text += "AB" + std::to_string(row) + ":" + std::to_string(a.alter()) + " ";
    }
};

}  // namespace

TEST(EdgeVisitors, SymmetricOneEdgeFilterVisitsEachUndirectedEdgeOnce)
{
    // Storage of the undirected edges 0-1 and 1-2 plus a diagonal entry (0,0).
    struct Case {
        const char* name;
        bool undirected;
        bool selfLoops;
        bool bimodal;
        Positions expected;
    };
    const std::vector<Case> cases = {
        {"undirected, no self-loops", true, false, false, {{1, 0}, {2, 1}}},
        {"undirected, self-loops", true, true, false, {{0, 0}, {1, 0}, {2, 1}}},
        {"directed, no self-loops", false, false, false, {{0, 1}, {1, 0}, {1, 2}, {2, 1}}},
        {"directed, self-loops", false, true, false, {{0, 0}, {0, 1}, {1, 0}, {1, 2}, {2, 1}}},
        {"bimodal keeps everything", true, false, true, {{0, 0}, {0, 1}, {1, 0}, {1, 2}, {2, 1}}},
    };
    for (const Case& c : cases) {
        SF g = makeGraph<SF>(3, 3, {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 2, 1}, {2, 1, 1}});
        g.matrixProperties.symmetric = c.undirected;
        g.matrixProperties.diagonal = c.selfLoops;
        if (c.bimodal) g.id = graphId("agent", "task", "g");
        EXPECT_EQ(visitedOnce(g), c.expected) << c.name;
        // The same walk over a dense bit graph and a column-list graph.
        DB d;
        d.setEdges(g);
        d.matrixProperties = g.matrixProperties;
        d.id = g.id;
        EXPECT_EQ(visitedOnce(d), c.expected) << c.name << " (dense)";
        SB b;
        b.setEdges(g);
        b.matrixProperties = g.matrixProperties;
        b.id = g.id;
        EXPECT_EQ(visitedOnce(b), c.expected) << c.name << " (column lists)";
    }
}

TEST(EdgeVisitors, EdgeFilterFromNodeLists)
{
    SF g(4, 4);
    g.matrixProperties.symmetric = true;
    g.matrixProperties.diagonal = false;
    const std::vector<int> a = {0, 1, 2};
    const std::vector<int> b = {0, 2, 1};

    const vis::EdgeFilter<SF> once(g, a, a, false);
    EXPECT_TRUE(once.lower);
    EXPECT_FALSE(once.diagonal);
    EXPECT_FALSE(once.upper);

    const vis::EdgeFilter<SF> both(g, a, a, true);
    EXPECT_TRUE(both.lower);
    EXPECT_FALSE(both.diagonal);
    EXPECT_TRUE(both.upper);

    // Different lists: all true whatever the flags.
    const vis::EdgeFilter<SF> different(g, a, b, false);
    EXPECT_TRUE(different.lower && different.diagonal && different.upper);
}

TEST(EdgeVisitors, MutableWalkRemovesEntriesNearZero)
{
    SF g = makeGraph<SF>(2, 3, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {1, 1, 4}});
    // 1e-8 is below float's epsilon: removed like an exact zero.
    vis::edges(g, vis::EmptyEdgeFilter(), [](int, auto& it) {
        if (it.alter() == 0) it.value() = 0.0f;
        if (it.alter() == 1) it.value() = 1e-8f;
        if (it.alter() == 2) it.value() = 0.5f;
    });
    EXPECT_EQ(cellsOf(g), (Cells{{{0, 2}, 0.5}}));

    // Setting everything to 0 empties every row; the walk still sees each entry once.
    SF h = makeGraph<SF>(2, 2, {{0, 0, 1}, {0, 1, 2}, {1, 0, 3}});
    int calls = 0;
    vis::edges(h, vis::EmptyEdgeFilter(), [&](int, auto& it) {
        ++calls;
        it.value() = 0.0f;
    });
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(cellsOf(h).empty());

    // A read-only walk keeps stored zeros.
    SF z = makeGraph<SF>(1, 2, {{0, 1, 0}});
    int seen = 0;
    vis::edges(std::as_const(z), vis::EmptyEdgeFilter(), [&](int, const auto&) { ++seen; });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(cellsOf(z).size(), 1u);

    // A non-const column-list graph is walked as by the read-only walk.
    SB bits = makeGraph<SB>(1, 2, {{0, 1, 1}});
    int bitCalls = 0;
    vis::edges(bits, vis::EmptyEdgeFilter(), [&](int, const auto& it) { bitCalls += it.value() ? 1 : 0; });
    EXPECT_EQ(bitCalls, 1);
    EXPECT_EQ(cellsOf(bits).size(), 1u);

    // Dense: the cell is cleared.
    DF d = makeGraph<DF>(1, 3, {{0, 0, 1}, {0, 2, 2}});
    vis::edges(d, vis::EmptyEdgeFilter(), [](int, auto& it) { it.value() = it.alter() == 0 ? 1e-9f : 7.0f; });
    EXPECT_EQ(cellsOf(d), (Cells{{{0, 2}, 7.0}}));
}

TEST(EdgeVisitors, UnionWalkEventOrder)
{
    struct Case {
        const char* name;
        SF a;
        SF b;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"rows {1,3} and {3,5}", makeGraph<SF>(1, 6, {{0, 1, 1}, {0, 3, 1}}),
         makeGraph<SF>(1, 6, {{0, 3, 1}, {0, 5, 1}}), "A0:1 AB0:3 B0:5 "},
        {"empty row of A", SF(1, 4), makeGraph<SF>(1, 4, {{0, 0, 1}, {0, 2, 1}}), "B0:0 B0:2 "},
        {"empty row of B", makeGraph<SF>(1, 4, {{0, 1, 1}, {0, 3, 1}}), SF(1, 4), "A0:1 A0:3 "},
        // A stored explicit zero is an edge for the walk.
        {"stored zeros", makeGraph<SF>(1, 2, {{0, 0, 0}}), makeGraph<SF>(1, 2, {{0, 0, 3}}), "AB0:0 "},
    };
    for (const Case& c : cases) {
        EventLog log;
        vis::edges_union(c.a, c.b, vis::EmptyEdgeFilter(), log);
        EXPECT_EQ(log.text, c.expected) << c.name;
    }

    // A zero cell of a dense graph is never visited.
    DF da = makeGraph<DF>(1, 3, {{0, 1, 2}});
    DF db(1, 3);
    db(0, 2) = 0.0f;
    EventLog log;
    vis::edges_union(da, db, vis::EmptyEdgeFilter(), log);
    EXPECT_EQ(log.text, "A0:1 ");
}

TEST(EdgeVisitors, UnionWalkWithUpperOffStopsEachRowAtTheDiagonal)
{
    // Row 1 of A = {0, 1, 2}, row 1 of B = {2, 3}; lower and diagonal only.
    SF a = makeGraph<SF>(2, 4, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}});
    SF b = makeGraph<SF>(2, 4, {{0, 0, 1}, {0, 1, 1}, {1, 2, 1}, {1, 3, 1}});
    EventLog log;
    vis::edges_union(a, 1, b, 1, vis::EdgeFilter<SF>(true, true, false), log);
    EXPECT_EQ(log.text, "A1:0 A1:1 ");

    // Each entry is tested against its own row: (1,0) of A is below the
    // diagonal but (0,0) of B is on it, so the pair is dropped; so is the
    // pair at column 1, on A's diagonal.
    EventLog cross;
    vis::edges_union(a, 1, b, 0, vis::EdgeFilter<SF>(true, false, true), cross);
    EXPECT_EQ(cross.text, "A1:2 ");
}

TEST(EdgeVisitors, DimensionChecksThrowBeforeAnyCallback)
{
    const SF a(3, 4);
    const SF b(3, 5);
    EventLog log;
    int calls = 0;
    struct Case {
        const char* expected;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"edges_union: Graphs must have the same dimensions.",
         [&] { vis::edges_union(a, b, vis::EmptyEdgeFilter(), log); }},
        {"edges_union: Graphs must have the same dimensions.",
         [&] { vis::edges_union_if_symmetric_one_edge(a, b, a.matrixProperties, log); }},
        {"edges_intersection: graphs must have the same dimensions.",
         [&] { vis::edges_intersection(a, b, [&](int, const auto&, const auto&) { ++calls; }); }},
        {"edges_difference: graphs must have the same number of columns.",
         [&] { vis::edges_difference(a, 0, b, 0, [&](const auto&) { ++calls; }); }},
        {"edges_same_alter: input graphs must have the same number of columns.",
         [&] { vis::edges_same_alter(a, 0, b, 0, [&](const auto&, const auto&) { ++calls; }); }},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << "no exception for " << c.expected;
        } catch (const kvr_exception& e) {
            EXPECT_STREQ(e.what(), c.expected);
        }
    }
    EXPECT_EQ(log.text, "");
    EXPECT_EQ(calls, 0);
}

TEST(EdgeVisitors, IntersectionDifferenceAndSameAlter)
{
    const SF a = makeGraph<SF>(3, 5, {{0, 1, 1}, {0, 3, 2}, {0, 4, 3}, {2, 0, 4}});
    const SB b = makeGraph<SB>(3, 5, {{0, 3, 1}, {1, 1, 1}, {2, 0, 1}});

    std::vector<std::pair<int, int> > both;
    vis::edges_intersection(a, b, [&](int r, const auto& itA, const auto& itB) {
        EXPECT_EQ(itA.alter(), itB.alter());
        both.push_back({r, itA.alter()});
    });
    EXPECT_EQ(both, (std::vector<std::pair<int, int> >{{0, 3}, {2, 0}}));

    // Row 0 of A minus row 0 of B, the tail after B's row included.
    std::vector<int> onlyA;
    vis::edges_difference(a, 0, b, 0, [&](const auto& it) { onlyA.push_back(it.alter()); });
    EXPECT_EQ(onlyA, (std::vector<int>{1, 4}));

    // Rows of different numbers: row 0 of A against row 1 of B.
    std::vector<float> values;
    vis::edges_same_alter(a, 0, b, 1, [&](const auto& itA, const auto& itB) {
        EXPECT_TRUE(itB.value());
        values.push_back(itA.value());
    });
    EXPECT_EQ(values, (std::vector<float>{1}));
}

TEST(EdgeVisitors, IndexedWalks)
{
    const SF g = makeGraph<SF>(3, 4, {{0, 0, 1}, {0, 2, 2}, {0, 3, 3}, {2, 1, 4}, {2, 2, 5}});
    const std::vector<int> rows = {2, 0, 2};
    const std::vector<int> cols = {0, 2};

    std::vector<std::string> output;
    vis::edges_output_indexed(g, vis::EmptyEdgeFilter(), rows, cols, [&](int i, int j, float v) {
        output.push_back(std::to_string(i) + "," + std::to_string(j) + "=" +
                         std::to_string(static_cast<int>(v)));
    });
    // Row 2 twice (walked twice), row 0 in between; column 1 and 3 are not listed.
    EXPECT_EQ(output, (std::vector<std::string>{"0,1=5", "1,0=1", "1,1=2", "2,1=5"}));

    std::vector<std::pair<int, int> > input;
    vis::edges_input_indexed(g, vis::EmptyEdgeFilter(), rows, cols, [&](int r, const auto& it) {
        input.push_back({r, it.alter()});
    });
    EXPECT_EQ(input, (std::vector<std::pair<int, int> >{{2, 2}, {0, 0}, {0, 2}, {2, 2}}));

    int calls = 0;
    vis::edges_output_indexed(g, vis::EmptyEdgeFilter(), {}, cols, [&](int, int, float) { ++calls; });
    EXPECT_EQ(calls, 0);

    // With equal lists on an undirected unimodal graph each edge comes once.
    SF u = makeGraph<SF>(3, 3, {{0, 1, 1}, {1, 0, 1}, {1, 2, 1}, {2, 1, 1}});
    u.matrixProperties.symmetric = true;
    u.matrixProperties.diagonal = false;
    const std::vector<int> all = {0, 1, 2};
    std::vector<std::pair<int, int> > once;
    vis::edges_input_indexed(u, vis::EdgeFilter<SF>(u, all, all, false), all, all,
                             [&](int r, const auto& it) {
                                 once.push_back({r, it.alter()});
                             });
    EXPECT_EQ(once, (std::vector<std::pair<int, int> >{{1, 0}, {2, 1}}));
}

TEST(EdgeVisitors, DistanceHandlers)
{
    const SF a = makeGraph<SF>(2, 2, {{0, 0, 1}, {0, 1, 2}});
    const SF b = makeGraph<SF>(2, 2, {{0, 1, 4}, {1, 1, 3}});

    vis::HammingDistanceEvents<SF, SF> hamming;
    vis::edges_union(a, b, vis::EmptyEdgeFilter(), hamming);
    EXPECT_EQ(hamming.differences, 2);
    EXPECT_EQ(hamming.countA, 2);
    EXPECT_EQ(hamming.countB, 2);

    // 1^2 + (2 - 4)^2 + 3^2; 1 + 4; 16 + 9.
    vis::EuclideanDistanceEvents<SF, SF> euclid;
    vis::edges_union(a, b, vis::EmptyEdgeFilter(), euclid);
    EXPECT_DOUBLE_EQ(euclid.sumSquaredDifferences, 14);
    EXPECT_DOUBLE_EQ(euclid.sumSquaresA, 5);
    EXPECT_DOUBLE_EQ(euclid.sumSquaresB, 25);
}

namespace {

// What the indexed walk must deliver, by looking every listed (row, column)
// pair up in the stored cells: hits in row-list order, columns ascending,
// the row left after the first stored entry that ends it.
template <class G, class Filter>
std::vector<std::string> indexedByLookup(const G& g, const Filter& filter, const std::vector<int>& rows,
                                         const std::vector<int>& cols)
{
    namespace vd = kvr::graphalgs::visitors::detail;
    const Cells cells = cellsOf(g);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < cols.size(); ++j) {
            const auto found = cells.find({rows[i], cols[j]});
            if (found == cells.end()) continue;
            if (vd::accepts(filter, rows[i], cols[j]))
                out.push_back(std::to_string(i) + "," + std::to_string(j) + "=" + std::to_string(found->second));
            if (vd::endsRow(filter, rows[i], cols[j])) break;
        }
    return out;
}

template <class G, class Filter>
std::vector<std::string> indexedByWalk(const G& g, const Filter& filter, const std::vector<int>& rows,
                                       const std::vector<int>& cols)
{
    std::vector<std::string> out;
    vis::edges_output_indexed(g, filter, rows, cols, [&](int i, int j, const auto& v) {
        out.push_back(std::to_string(i) + "," + std::to_string(j) + "=" + std::to_string(static_cast<double>(v)));
    });
    return out;
}

template <class G>
void checkIndexedAgainstLookup(unsigned seed)
{
    constexpr int n = 300;
    std::mt19937 rng(seed);
    G g(n, n);
    std::uniform_int_distribution<int> node(0, n - 1);
    for (int k = 0; k < 900; ++k) g.setEdge(node(rng), node(rng), static_cast<float>(1 + k % 7));
    // A few dense rows among the sparse ones.
    for (int c = 0; c < n; c += 2) g.setEdge(7, c, 3.0f);
    for (int c = 1; c < n; c += 3) g.setEdge(250, c, 5.0f);

    // Column lists from every column down to a sparse few, so the walk
    // skips both single columns and long runs of them.
    for (const double share : {1.0, 0.9, 0.5, 0.1, 0.01}) {
        std::vector<int> cols;
        std::bernoulli_distribution keep(share);
        for (int c = 0; c < n; ++c)
            if (keep(rng)) cols.push_back(c);
        std::vector<int> rows;
        for (int k = 0; k < 120; ++k) rows.push_back(node(rng));
        rows.push_back(7);
        rows.push_back(250);
        rows.push_back(7);
        SCOPED_TRACE("share " + std::to_string(share) + ", " + std::to_string(cols.size()) + " columns");
        EXPECT_EQ(indexedByWalk(g, vis::EmptyEdgeFilter(), rows, cols),
                  indexedByLookup(g, vis::EmptyEdgeFilter(), rows, cols));
        const vis::EdgeFilter<G> lowerOnly(true, false, false);
        const std::vector<std::string> lower = indexedByWalk(g, lowerOnly, rows, cols);
        EXPECT_EQ(lower, indexedByLookup(g, lowerOnly, rows, cols));
        const vis::EdgeFilter<G> upperOnly(false, true, true);
        EXPECT_EQ(indexedByWalk(g, upperOnly, rows, cols), indexedByLookup(g, upperOnly, rows, cols));
        if (share > 0.05) {
            EXPECT_FALSE(lower.empty());
        }
    }
}

}  // namespace

TEST(EdgeVisitors, IndexedWalkMatchesLookupOfEveryListedPair)
{
    checkIndexedAgainstLookup<SF>(11);
    checkIndexedAgainstLookup<SF>(12);
    checkIndexedAgainstLookup<DF>(13);
}
