// Bounded rankings, full rankings, ranked walks and the edge and node
// rankings of graphs. Expected values are worked by hand from the ranking
// rules (earlier item wins ties, zero cells never ranked).

#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/algorithms/rank_edge.h"
#include "kelvra/algorithms/rank_node.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/ranking.h"

namespace {

using kvr::rank_edge::Edge;
using FloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using TopEdges = kvr::rank::SortedContainerT<Edge<float>, std::greater<Edge<float> > >;

// Flattens the container in its own iteration order, best item first, so a single comparison
// checks order, contents and size together. The column is dropped, because the tests using this
// helper identify an edge by its row.
std::vector<std::pair<int, float> > rowsAndValues(const TopEdges& container)
{
    std::vector<std::pair<int, float> > out;
    for (const Edge<float>& e : container) out.emplace_back(e.row, e.value);
    return out;
}

TEST(SortedContainer, BoundedTopKKeepsTheEarlierOfEqualItems)
{
    // The row records the order of arrival.
    TopEdges top(2);
    const std::vector<float> values = {3, 5, 5, 4};
    // With room for two, 3 and the first 5 are taken, the second 5 pushes out the 3, and 4 is
    // refused because both kept values are larger.
    const std::vector<bool> taken = {true, true, true, false};
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(top.add(Edge<float>(static_cast<int>(i), 0, values[i])), taken[i]) << i;
    EXPECT_EQ(rowsAndValues(top), (std::vector<std::pair<int, float> >{{1, 5.f}, {2, 5.f}}));
    // Equal to the worst kept item: refused.
    EXPECT_FALSE(top.add(Edge<float>(9, 0, 5)));
    EXPECT_EQ(rowsAndValues(top), (std::vector<std::pair<int, float> >{{1, 5.f}, {2, 5.f}}));

    // Ascending order keeps the smallest, earlier first among equals.
    kvr::rank::SortedContainerT<Edge<float>, std::less<Edge<float> > > bottom(2);
    // The values arrive as 2, 1, 1, 1. Row 2 evicts the 2 of row 0, and row 3 only equals the
    // worst kept value, so it is refused and rows 1 and 2 remain.
    for (int i = 0; i < 4; ++i) bottom.add(Edge<float>(i, 0, i == 0 ? 2.f : 1.f));
    std::vector<int> rows;
    for (const auto& e : bottom) rows.push_back(e.row);
    EXPECT_EQ(rows, (std::vector<int>{1, 2}));
}

TEST(SortedContainer, MergeStopsAtTheFirstRefusedItem)
{
    TopEdges a(3);
    for (float v : {9.f, 2.f}) a.add(Edge<float>(0, 0, v));
    TopEdges b(3);
    for (float v : {7.f, 1.f, 0.5f}) b.add(Edge<float>(1, 0, v));
    // The 7 fills the last free place of a, and the 1 is then refused since 2 is the worst kept
    // value. As b is ordered best first, nothing after a refused item can be better, so 0.5 need
    // not be offered.
    a.merge(b);
    std::vector<float> values;
    for (const auto& e : a) values.push_back(e.value);
    EXPECT_EQ(values, (std::vector<float>{9, 7, 2}));
}

TEST(TailsContainer, KeepsBothEndsAndResizes)
{
    kvr::rank::TailsContainer<Edge<float> > tails(3);
    // Resizing applies to both ends at once, so of the three values only the smallest and the
    // largest survive, and 4 ends up in neither tail.
    tails.max_size(1);
    for (float v : {4.f, 1.f, 7.f}) tails.add(Edge<float>(0, 0, v));
    ASSERT_EQ(tails.bottom.size(), 1u);
    ASSERT_EQ(tails.top.size(), 1u);
    EXPECT_EQ(tails.bottom.begin()->value, 1.f);
    EXPECT_EQ(tails.top.begin()->value, 7.f);
    tails.clear();
    EXPECT_TRUE(tails.top.empty());
    // Clearing removes the items but keeps the bound set by max_size, so the container can be
    // filled again without being resized.
    EXPECT_EQ(tails.top.maxSize, 1u);

    // The graph form adds the running statistics of every value.
    kvr::rank_edge::TailsContainer<FloatGraph> edges(1);
    for (float v : {4.f, 1.f, 7.f}) edges.add(0, 1, v);
    EXPECT_EQ(edges.bottom.begin()->value, 1.f);
    EXPECT_EQ(edges.top.begin()->value, 7.f);
    // The 4 is in neither tail but still counts: 4 + 1 + 7 = 12 over three values. The statistics
    // describe everything added, not just what was kept.
    EXPECT_EQ(edges.statistics.count, 3);
    EXPECT_EQ(edges.statistics.sum, 12);
    EXPECT_EQ(edges.statistics.min, 1);
    EXPECT_EQ(edges.statistics.max, 7);
}

TEST(TailsContainer, ComputeWalksEachUndirectedEdgeOnce)
{
    FloatGraph g(3, 3);
    g.matrixProperties.symmetric = true;
    g.matrixProperties.diagonal = false;
    // A symmetric graph stores each link in both cells, so both copies are set here. The walk has
    // to visit one of them only.
    for (auto [r, c, v] : std::vector<std::tuple<int, int, float> >{{0, 1, 2}, {1, 2, 6}, {0, 2, 4}}) {
        g.setEdge(r, c, v);
        g.setEdge(c, r, v);
    }
    g.setEdge(1, 1, 100);  // ignored: self-loops not allowed
    kvr::rank_edge::TailsContainer<FloatGraph> tails(2);
    tails.add(0, 0, 50);  // dropped by compute
    tails.compute(g);
    // The links give 2 + 6 + 4 = 12. Visiting both copies would give a count of 6 and a sum of 24,
    // and the self-loop or the edge added before compute would show up as an extra 100 or 50.
    EXPECT_EQ(tails.statistics.count, 3);
    EXPECT_EQ(tails.statistics.sum, 12);
    std::vector<std::pair<int, int> > top;
    for (const auto& e : tails.top) top.emplace_back(e.row, e.col);
    // The links of weight 6 and 4 are reported from their cell below the diagonal, so the higher
    // node is the row: 1-2 appears as (2, 1).
    EXPECT_EQ(top, (std::vector<std::pair<int, int> >{{2, 1}, {2, 0}}));
}

TEST(TailsContainer, NonFiniteValuesAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Edges of a directed graph 0 -> 1, 2, 3, 4 with the values below; the
    // finite ones are 3, 1 and 5 (sum 9), hand-worked.
    FloatGraph g(5, 5);
    const std::vector<std::pair<int, float> > edges{{1, 3.f}, {2, nan}, {3, 1.f}, {4, inf}};
    for (auto [c, v] : edges) g.setEdge(0, c, v);
    g.setEdge(1, 4, -inf);
    g.setEdge(2, 3, 5.f);
    // The bound of 10 exceeds the number of finite edges, so both tails hold all three values, in
    // opposite orders. A non-finite value that slipped through would be visible in either.
    kvr::rank_edge::TailsContainer<FloatGraph> tails(10);
    tails.compute(g);
    // Values added directly go through the same check as those found by compute, so this NaN
    // changes neither the count nor the sum.
    tails.add(3, 4, nan);
    EXPECT_EQ(tails.statistics.count, 3);
    EXPECT_EQ(tails.statistics.sum, 9);
    std::vector<float> top, bottom;
    for (const auto& e : tails.top) top.push_back(e.value);
    for (const auto& e : tails.bottom) bottom.push_back(e.value);
    EXPECT_EQ(top, (std::vector<float>{5, 3, 1}));
    EXPECT_EQ(bottom, (std::vector<float>{1, 3, 5}));

    // Row and column rankings leave them out too, in float and in double
    // (a double too large for a float is an infinity in a float ranking).
    TopEdges row(10);
    kvr::rank_edge::populateSortedContainerRow(g, 0, row);
    EXPECT_EQ(rowsAndValues(row), (std::vector<std::pair<int, float> >{{0, 3.f}, {0, 1.f}}));
    TopEdges column(10);
    // Column 4 holds only the infinity from row 0 and the negative infinity from row 1, so nothing
    // is left to rank.
    kvr::rank_edge::populateSortedContainerColumn(g, 4, column);
    EXPECT_TRUE(column.empty());
    DenseMatrixT<double> m(3, 3);
    m(0, 0) = std::numeric_limits<double>::quiet_NaN();
    m(0, 1) = 2;
    m(0, 2) = std::numeric_limits<double>::infinity();
    m(1, 0) = 4;
    m(2, 0) = -std::numeric_limits<double>::infinity();
    // Row 0 is NaN, 2, infinity and column 0 is NaN, 4, negative infinity. Each has one finite
    // entry, at index 1.
    EXPECT_EQ(kvr::rank_edge::getTopRankedAlters(m, 0, 5), (std::vector<int>{1}));
    EXPECT_EQ(kvr::rank_edge::getTopRankedEgos(m, 0, 5), (std::vector<int>{1}));
}

TEST(RankedIndices, FullAndBoundedRankings)
{
    const std::vector<float> values = {1, 3, 3, 2};
    EXPECT_EQ(kvr::rank::getRankedIndices(values, kvr::rank::TOP), (std::vector<int>{1, 2, 3, 0}));
    // Ties go to the lower index in both directions, so BOTTOM is not TOP reversed: index 1 comes
    // before index 2 in each.
    EXPECT_EQ(kvr::rank::getRankedIndices(values, kvr::rank::BOTTOM), (std::vector<int>{0, 3, 1, 2}));
    // A tail that is neither TOP nor BOTTOM yields an empty ranking, not an exception.
    EXPECT_TRUE(kvr::rank::getRankedIndices(values, static_cast<kvr::rank::Tail>(2)).empty());
    EXPECT_EQ(kvr::rank::getRankedIndices(std::vector<int>{5, -1, 7}, kvr::rank::TOP), (std::vector<int>{2, 0, 1}));

    using Top = kvr::rank::SortedContainerT<int, kvr::rank::IndexComparator<float, std::greater<float> > >;
    struct Case {
        unsigned k;
        std::vector<int> expected;
    };
    // A bound above the number of values returns the full ranking, and a bound of 0 returns
    // nothing.
    for (const Case& c : std::vector<Case>{{2, {1, 2}}, {9, {1, 2, 3, 0}}, {0, {}}})
        EXPECT_EQ((kvr::rank::index_impl::getRankedIndices<float, Top>(values, c.k)), c.expected) << c.k;

    // The result is indexed by node and holds ranks, the inverse of getRankedIndices. Node 1 has
    // the largest value and gets rank 0, node 2 gets 1 and node 0 gets 2.
    EXPECT_EQ(kvr::rank::createNodeToRank({0.5f, 2.f, 1.f}, kvr::rank::SEQUENTIAL), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(kvr::rank::createNodeToRank({1.f, 1.f}, kvr::rank::MINIMUM), (std::vector<int>{0, 1}));
}

TEST(RankedIndices, RankedWalkNumbersTies)
{
    const std::vector<float> values = {5, 3, 5, 1};
    struct Case {
        kvr::rank::Ties ties;
        int k;
        std::vector<std::pair<int, int> > expected;  // (index, rank)
    };
    // Under MINIMUM tied values share a rank and the next value takes the following number, so 3
    // gets rank 1 after two items of rank 0. The limit k counts visited indices, not ranks: with k
    // = 2 both fives use it up and index 1 is not reached.
    const std::vector<Case> cases = {
        {kvr::rank::SEQUENTIAL, 4, {{0, 0}, {2, 1}, {1, 2}, {3, 3}}},
        {kvr::rank::MINIMUM, 4, {{0, 0}, {2, 0}, {1, 1}, {3, 2}}},
        {kvr::rank::MINIMUM, 2, {{0, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int> > seen;
        kvr::rank::index_impl::foreachRankedIndex(values, c.ties, c.k, [&seen](int index, int r) {
            seen.emplace_back(index, r);
            return true;
        });
        EXPECT_EQ(seen, c.expected) << c.ties << " " << c.k;
    }
    // The callback stops the walk.
    int calls = 0;
    kvr::rank::index_impl::foreachRankedIndex(values, kvr::rank::SEQUENTIAL, 4, [&calls](int, int) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
}

TEST(RankEdge, TopRankedEdgeAndRowColumnRankings)
{
    FloatGraph g(3, 3);
    g.matrixProperties.symmetric = true;
    for (auto [r, c] : std::vector<std::pair<int, int> >{{0, 1}, {1, 2}}) {
        g.setEdge(r, c, 2);
        g.setEdge(c, r, 2);
    }
    Edge<float> best(-1, -1, 0);
    // All links weigh 2, so the result shows the order of the walk: the first cell below the
    // diagonal, (1, 0), wins over (2, 1).
    ASSERT_TRUE(kvr::rank_edge::getTopRankedEdge(g, best));
    EXPECT_EQ(best.row, 1);
    EXPECT_EQ(best.col, 0);
    // A graph without edges returns false and leaves the output as it was, which is why best.row
    // is still 1 afterwards.
    EXPECT_FALSE(kvr::rank_edge::getTopRankedEdge(FloatGraph(2, 2), best));
    EXPECT_EQ(best.row, 1);

    TopEdges column(5);
    kvr::rank_edge::populateSortedContainerColumn(g, 1, column);
    std::vector<int> rows;
    for (const auto& e : column) rows.push_back(e.row);
    EXPECT_EQ(rows, (std::vector<int>{0, 2}));

    DenseMatrixT<double> m(2, 4);
    const std::vector<double> row0 = {0, 0.3, 0, 0.9};
    for (int c = 0; c < 4; ++c) m(0, c) = row0[static_cast<std::size_t>(c)];
    m(1, 1) = 0.5;
    // The two zero cells of row 0 are not ranked, so asking for five alters gives only two, with
    // 0.9 at column 3 ahead of 0.3 at column 1.
    EXPECT_EQ(kvr::rank_edge::getTopRankedAlters(m, 0, 5), (std::vector<int>{3, 1}));
    EXPECT_EQ(kvr::rank_edge::getTopRankedAlters(m, 0, 1), (std::vector<int>{3}));
    EXPECT_TRUE(kvr::rank_edge::getTopRankedAlters(m, 0, 0).empty());
    EXPECT_EQ(kvr::rank_edge::getTopRankedEgos(m, 1, 5), (std::vector<int>{1, 0}));
}

TEST(RankNode, EqualValuesRankByNodeName)
{
    CNodeSet nodes(kvr::NodeSetID(kvr::Agent), 0);
    // The names are appended out of alphabetical order, so a tie broken by index would give a
    // different result from one broken by name.
    for (const char* id : {"b", "a", "c", "ab"}) nodes.append(kvr::string_lowercase(id));
    const std::vector<float> values = {2, 2, 1, 1};
    using Greater = kvr::rank::SortedContainerT<int, kvr::rank_node::NodeIndexComparator<float, std::greater<float> > >;
    using Less = kvr::rank::SortedContainerT<int, kvr::rank_node::NodeIndexComparator<float, std::less<float> > >;
    // Nodes 0 ("b") and 1 ("a") share the value 2, and "a" comes first although it was appended
    // later.
    EXPECT_EQ((kvr::rank_node::index_impl::getRankedIndices<float, Greater>(nodes, values, 2)), (std::vector<int>{1, 0}));
    // "ab" before "c"; a proper prefix first among the larger values too.
    EXPECT_EQ((kvr::rank_node::index_impl::getRankedIndices<float, Less>(nodes, values, 10)),
              (std::vector<int>{3, 2, 1, 0}));
    EXPECT_TRUE((kvr::rank_node::index_impl::getRankedIndices<float, Greater>(nodes, values, 0)).empty());
}

}  // namespace
