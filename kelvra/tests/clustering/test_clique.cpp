// Maximal clique enumeration: report order on hand-worked graphs, tallies,
// limits, the co-clique callback, refusals, and the set of maximal cliques
// against NetworkX's find_cliques on the karate club at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kelvra/clustering/clique.h"
#include "kelvra/kvr_exception.h"
#include "../measures/measure_test_support.h"

namespace {

using measuretest::makeGraph;
using measuretest::SF;
using Clique = CClusterCliqueT<SF>;
using Cliques = std::vector<std::vector<int> >;

// Without storeCliques only tallies would be available. The defaults of 0 set neither a lower size
// nor an upper number, so all maximal cliques come back, in the order found. EXPECT is used
// because ASSERT can't be used in a function that returns a value.
Cliques enumerate(const SF& g, int minSize = 0, int maxCliques = 0)
{
    Clique c;
    c.storeCliques = true;
    c.minCliqueSize = minSize;
    c.maxCliques = maxCliques;
    EXPECT_TRUE(c.compute(g));
    return c.storedCliques;
}

TEST(Clique, RefusesDirectedOrTinyGraphs)
{
    Clique c;
    c.storeCliques = true;
    // A directed graph and a graph of one node are both refused by returning false, not by an
    // exception, and leave lists and tallies empty.
    EXPECT_FALSE(c.compute(makeGraph(3, {{0, 1}}, false)));
    EXPECT_FALSE(c.compute(makeGraph(1, {}, true)));
    EXPECT_TRUE(c.storedCliques.empty());
    EXPECT_EQ(c.cliqueSizeStatistics.count, 0);
}

TEST(Clique, ReportOrder)
{
    // The lists are compared unsorted. Nodes 1 and 2 are linked to all others and are picked
    // first; 0 and 3 are not linked to each other, so each closes a triangle of its own.
    EXPECT_EQ(enumerate(makeGraph(4, {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}}, true)),
              (Cliques{{1, 2, 0}, {1, 2, 3}}));
    // The search branches on node 1, which gives its two links, and then on node 3, the only node
    // not linked to 1, which gives the last one.
    EXPECT_EQ(enumerate(makeGraph(4, {{0, 1}, {1, 2}, {2, 3}}, true)), (Cliques{{1, 0}, {1, 2}, {3, 2}}));
    // Isolated nodes are maximal cliques of one node.
    const Cliques singles = enumerate(makeGraph(3, {{0, 1}}, true));
    EXPECT_EQ(singles.size(), 2u);
    EXPECT_NE(std::find(singles.begin(), singles.end(), std::vector<int>{2}), singles.end());
}

TEST(Clique, ANegativeMinimumAdmitsNoClique)
{
    const SF triangle = makeGraph(3, {{0, 1}, {1, 2}, {0, 2}}, true);
    // A minimum below zero admits nothing, whereas 0 and 1 both let the triangle through.
    EXPECT_TRUE(enumerate(triangle, -1).empty());
    EXPECT_EQ(enumerate(triangle, 0).size(), 1u);
    EXPECT_EQ(enumerate(triangle, 1).size(), 1u);
}

TEST(Clique, MinimumSizeAndTallies)
{
    Clique c;
    c.storeCliques = true;
    c.minCliqueSize = 3;
    // The link 3-4 is a maximal clique too, but with two nodes it stays under the minimum of 3. It
    // must be missing from the tallies as well, so nodes 3 and 4 show 0.
    ASSERT_TRUE(c.compute(makeGraph(5, {{0, 1}, {1, 2}, {0, 2}, {3, 4}}, true)));
    ASSERT_EQ(c.storedCliques.size(), 1u);
    std::vector<int> members = c.storedCliques[0];
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(c.cliquesPerNode, (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_EQ(c.largestCliqueSize, (std::vector<int>{3, 3, 3, 0, 0}));
    EXPECT_EQ(c.cliqueSizeStatistics.count, 1);
    EXPECT_EQ(c.cliqueSizeStatistics.max, 3);
}

TEST(Clique, LimitStopsTheSearch)
{
    // The path has three maximal cliques; the limit of 1 ends the search after the first.
    EXPECT_EQ(enumerate(makeGraph(4, {{0, 1}, {1, 2}, {2, 3}}, true), 0, 1).size(), 1u);
}

TEST(Clique, CoCliqueCallBack)
{
    const SF g = makeGraph(4, {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}}, true);
    // The callback writes into this graph through a pointer, so it must have a row and column per
    // node before the search starts and must outlive it.
    CSparseGraphT<bool, float, SparseMatrixT<bool> > members(4, 4);
    Clique::CallBack callBack(&members);
    Clique c;
    c.callBack = &callBack;
    c.minCliqueSize = 3;
    ASSERT_TRUE(c.compute(g));
    // 1-2 lies in both triangles yet is marked once; 0 and 3 share none.
    EXPECT_EQ(members.edgeCount(1), 3);
    EXPECT_TRUE(members.isEdge(1, 2));
    // Pairs are marked in both directions, whichever way round the search met the two nodes.
    EXPECT_TRUE(members.isEdge(3, 1));
    EXPECT_FALSE(members.isEdge(0, 3));
    EXPECT_FALSE(members.isEdge(0, 0));

    CSparseGraphT<bool, float, SparseMatrixT<bool> > empty;
    Clique::CallBack unsized(&empty);
    // The search settings stay as they were; only the target graph now has no size. That is
    // reported by an exception out of compute and not by a false return.
    c.callBack = &unsized;
    try {
        c.compute(g);
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "CoCliqueMembers element is not initialized.");
    }
}

TEST(Clique, MatchesNetworkXOnKarate)
{
    int n = 0;
    measuretest::Edges edges;
    const std::vector<std::string> lines = measuretest::karateClub(
        n, edges, "for c in nx.find_cliques(G): print(' '.join(str(v) for v in sorted(c)))\n");
    // Stops when no graph came back from the script, as two empty sets would otherwise compare
    // equal.
    ASSERT_GT(n, 0);
    // NetworkX lists cliques in an order of its own, so both sides are reduced to sets of sorted
    // node lists.
    std::set<std::vector<int> > expected;
    for (const std::string& line : lines) {
        std::vector<int> clique;
        for (const double v : measuretest::numbers(line)) clique.push_back(static_cast<int>(v));
        expected.insert(clique);
    }
    Cliques found = enumerate(makeGraph(n, edges, true));
    std::set<std::vector<int> > actual;
    for (std::vector<int>& c : found) {
        std::sort(c.begin(), c.end());
        actual.insert(c);
    }
    // The set drops duplicates silently; comparing sizes is what shows a clique that was reported
    // twice.
    EXPECT_EQ(found.size(), actual.size()) << "a clique was reported twice";
    EXPECT_EQ(actual, expected);
}

// The search as its definition states it, testing every pair of a level:
// the order the engine reports must be this one, whatever shortcuts it takes.
struct PairwiseSearch {
    // Held by reference, so the matrix must outlive the search; it has to be symmetric.
    const std::vector<std::vector<bool> >& adj;
    std::vector<int> current;
    Cliques out;

    // A node counts as linked to itself, so it is never taken for one of its own non-neighbours.
    bool linked(int a, int b) const { return a == b || adj[a][b]; }
    // Bron-Kerbosch search with a pivot. Positions 0 to ne - 1 of old hold nodes already tried at
    // this level, ne to ce - 1 the candidates still open, and all of them are linked to every node
    // in current. The array is reordered in place.
    void extend(std::vector<int>& old, int ne, int ce)
    {
        // Looks for the pivot fixp, the node with the fewest candidates not linked to it. Counting
        // stops once it reaches the best so far, so on a tie the earlier node stays, which the
        // report order depends on.
        int minnod = ce, nod = 0, fixp = -1, s = 0;
        for (int i = 0; i < ce && minnod != 0; ++i) {
            int count = 0, pos = -1;
            for (int j = ne; j < ce && count < minnod; ++j)
                if (!linked(old[i], old[j])) {
                    ++count;
                    pos = j;
                }
            if (count < minnod) {
                fixp = old[i];
                minnod = count;
                // A pivot that was already tried can't be picked again, so the search starts with
                // one of its non-neighbours. A pivot that is a candidate is itself picked first
                // and adds one round.
                if (i < ne) {
                    s = pos;
                } else {
                    s = i;
                    nod = 1;
                }
            }
        }
        // Only the pivot and its non-neighbours need a branch. On the path 0-1-2-3 the pivot 1 has
        // one non-neighbour, node 3, which makes two rounds.
        for (nod += minnod; nod >= 1; --nod) {
            // Moves the picked node to the border, so that raising ne after the branch puts it
            // among the tried ones.
            std::swap(old[s], old[ne]);
            const int sel = old[ne];
            // Tried nodes are copied before candidates to keep the same layout one level down,
            // with newne as the border.
            std::vector<int> next;
            for (int i = 0; i < ne; ++i)
                if (linked(sel, old[i])) next.push_back(old[i]);
            const int newne = static_cast<int>(next.size());
            for (int i = ne + 1; i < ce; ++i)
                if (linked(sel, old[i])) next.push_back(old[i]);
            const int newce = static_cast<int>(next.size());
            current.push_back(sel);
            // Nothing left means no node can extend the clique, so it is maximal. If only tried
            // nodes are left, a larger clique holds this one and was covered earlier, so nothing
            // is reported.
            if (newce == 0)
                out.push_back(current);
            else if (newne < newce)
                extend(next, newne, newce);
            current.pop_back();
            ++ne;
            if (nod > 1) {
                // The next branch needs a candidate that is not linked to the pivot; linked ones
                // are reached through the other branches.
                for (s = ne; s < ce && linked(fixp, old[s]); ++s) {
                }
                if (s == ce) return;
            }
        }
    }
};

TEST(Clique, ReportOrderOfThePairwiseSearchOnRandomGraphs)
{
    std::mt19937 engine(11);
    for (const double density : {0.05, 0.2, 0.5, 0.8}) {
        for (int round = 0; round < 5; ++round) {
            // The rounds use 12, 18, 24, 30 and 36 nodes.
            const int n = 12 + 6 * round;
            std::vector<std::vector<bool> > adj(n, std::vector<bool>(n, false));
            measuretest::Edges edges;
            std::bernoulli_distribution link(density);
            for (int a = 0; a < n; ++a)
                for (int b = a + 1; b < n; ++b)
                    if (link(engine)) {
                        adj[a][b] = adj[b][a] = true;
                        edges.push_back({a, b});
                    }
            PairwiseSearch reference{adj, {}, {}};
            std::vector<int> all(n);
            for (int i = 0; i < n; ++i) all[i] = i;
            reference.extend(all, 0, n);
            // The comparison covers the order of the cliques and of the nodes within each.
            EXPECT_EQ(enumerate(makeGraph(n, edges, true)), reference.out) << density << " " << n;
        }
    }
}

// A long path: each link is a maximal clique of its own. The search used to
// test every pair of the top level, a quadratic cost that never ended here.
TEST(Clique, LongPathGivesEachLink)
{
    const int n = 50000;
    measuretest::Edges edges;
    for (int i = 0; i + 1 < n; ++i) edges.push_back({i, i + 1});
    // Cliques are not stored here; the tallies are enough for 49999 links.
    Clique c;
    c.minCliqueSize = 2;
    ASSERT_TRUE(c.compute(makeGraph(n, edges, true)));
    EXPECT_EQ(c.cliqueSizeStatistics.count, n - 1);
    EXPECT_EQ(c.cliqueSizeStatistics.max, 2);
    // An end node lies in one link, a node in the middle in two.
    EXPECT_EQ(c.cliquesPerNode[0], 1);
    EXPECT_EQ(c.cliquesPerNode[n / 2], 2);
}

}  // namespace
