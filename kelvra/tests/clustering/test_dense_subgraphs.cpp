/*
 * Checks a search for dense groups that ranks node pairs by the cosine of their link rows, joins
 * them in that order into a tree, and cuts from the tree the groups that meet a minimum size and
 * density. Small graphs with hand-worked values cover the options, supplied join lists, refused
 * input and rectangular matrices. Larger random graphs are compared with NumPy and NetworkX, and
 * between one thread and eight. Settings are fields set before compute; joins, tree, groups and
 * densities are read from the same object afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "clustering_test_support.h"
#include "kelvra/clustering/dense_subgraphs.h"
#include "kelvra/model/bimodal_matrix.h"
#include "test_support/python_runner.h"

using namespace kvr::graphclusters::dense_subgraphs;
using clustertest::SF;
using Dense = CClusterDenseSubgraphsT<SF>;
using Pair = kvr::rank_edge::Edge<float>;

namespace {

// The layout for a square graph: one node set of n nodes with a single graph from the set to
// itself. The size must match the matrix passed along with it.
GraphInfo oneSet(unsigned n)
{
    GraphInfo info;
    info.addNodeset(n);
    info.addGraph(0, 0);
    return info;
}

// Sets only the flag on its own copy; the cells are not changed.
SF binary(SF g)
{
    g.matrixProperties.binary = true;
    return g;
}

SF twoDisjointTriangles()
{
    return binary(clustertest::undirected(6, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}}));
}

// Keeps row, column and order but drops the value, so that the sequence can be compared whole and
// the cosines checked apart.
std::vector<std::vector<int> > joinList(const std::vector<Pair>& joins)
{
    std::vector<std::vector<int> > out;
    for (const Pair& p : joins) out.push_back({p.row, p.col});
    return out;
}

std::map<int, std::vector<int> > groupMembers(const Dense& dense)
{
    std::map<int, std::vector<int> > out;
    for (const auto& g : dense.groups) out[g.first] = g.second.members;
    return out;
}

// A random undirected binary graph on n nodes with about n x degree / 2
// links, from a fixed linear congruential sequence.
// With `block` > 1, nodes in one block of that size are linked with
// probability 0.8 on top.
SF randomGraph(int n, double degree, std::uint64_t seed, int block = 1)
{
    SF g(n, n);
    g.matrixProperties.symmetric = true;
    g.matrixProperties.diagonal = false;
    g.matrixProperties.binary = true;
    // Unsigned arithmetic wraps modulo 2^64, and the top 53 bits over 2^53 give a double in [0, 1)
    // without rounding. The graph thus depends on the arguments alone, unlike with a standard
    // distribution, whose output may differ between libraries.
    std::uint64_t state = seed;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    // Each node has n - 1 possible partners, so this probability gives the wanted mean degree: 12
    // / 499 is about 0.024 for 500 nodes. It needs n of at least 2. Pairs within a block use 0.8
    // in place of p.
    const double p = degree / (n - 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            if (next() < (block > 1 && i / block == j / block ? 0.8 : p)) {
                g.setEdge(i, j, 1.f);
                g.setEdge(j, i, 1.f);
            }
    return g;
}

}  // namespace

// Hand-worked: every pair inside a triangle shares one neighbour, cosine
// 1 / (sqrt 2 x sqrt 2) = 0.5; row 2 meets column 1 before column 0.
TEST(DenseSubgraphs, TwoDisjointTriangles)
{
    // The same expectations are checked with one worker and with three, since ties are frequent
    // here: all six cosines are equal.
    for (const unsigned threads : {1u, 3u}) {
        Dense dense;
        dense.tree.threadCount = threads;
        dense.minimumSize = 3;
        dense.minimumDensity = 0.75;
        dense.recordJoins = true;
        dense.createMembership = true;
        dense.createSubgraphs = true;
        const SF g = twoDisjointTriangles();
        ASSERT_TRUE(dense.compute(g, g, oneSet(6)));
        // The third pair of each triangle is still recorded although its nodes are already in one
        // tree by then.
        EXPECT_EQ(joinList(dense.joins),
                  (std::vector<std::vector<int> >{{1, 0}, {2, 1}, {2, 0}, {4, 3}, {5, 4}, {5, 3}}));
        for (const Pair& p : dense.joins) EXPECT_EQ(p.value, 0.5f);
        // Group numbers start at 1 and do not follow the node order: the triangle 3, 4, 5 comes
        // first. Densities and subgraphs use the order of the group numbers, and the partition
        // stores the number for each node. Each triangle has 3 of its 3 pairs linked, density 1.
        EXPECT_EQ(groupMembers(dense), (std::map<int, std::vector<int> >{{1, {3, 4, 5}}, {2, {0, 1, 2}}}));
        EXPECT_EQ(dense.groups.at(1).label, "1");
        EXPECT_EQ(dense.densities, (std::vector<float>{1.f, 1.f}));
        EXPECT_EQ(dense.partition.groupOf, (std::vector<int>{2, 2, 2, 1, 1, 1}));
        EXPECT_EQ(dense.subgraphs,
                  (std::vector<std::vector<std::vector<int> > >{{{3, 4, 5}}, {{0, 1, 2}}}));
    }
    // Groups off: only the densities.
    Dense dense;
    dense.minimumSize = 3;
    dense.createGroups = false;
    const SF g = twoDisjointTriangles();
    ASSERT_TRUE(dense.compute(g, g, oneSet(6)));
    EXPECT_TRUE(dense.groups.empty());
    EXPECT_TRUE(dense.subgraphs.empty());
    EXPECT_TRUE(dense.partition.groupOf.empty());
    EXPECT_EQ(dense.densities.size(), 2u);
}

TEST(DenseSubgraphs, PathOfThreeJoinsItsEnds)
{
    Dense dense;
    dense.minimumSize = 3;
    const SF g = binary(clustertest::undirected(3, {{0, 1}, {1, 2}}));
    ASSERT_TRUE(dense.compute(g, g, oneSet(3)));
    // Nodes 0 and 2 share neighbour 1, with cosine 1 / (1 x 1) = 1, and are joined although no
    // link runs between them. Node 1 shares a neighbour with neither and keeps parent -1. That
    // leaves 3 leaves and one inner node, whose 2 members are below the minimum size of 3.
    ASSERT_EQ(dense.tree.nodes.size(), 4u);
    EXPECT_EQ(dense.tree.nodes[3].left, 2);
    EXPECT_EQ(dense.tree.nodes[3].right, 0);
    EXPECT_EQ(dense.tree.nodes[1].parent, -1);
    EXPECT_TRUE(dense.groups.empty());
    EXPECT_TRUE(dense.densities.empty());
}

TEST(DenseSubgraphs, OnlyJoins)
{
    Dense dense;
    dense.computeOnlyJoins = true;
    dense.minimumSize = 2;
    const SF g = binary(clustertest::twoTriangles());
    ASSERT_TRUE(dense.compute(g, g, oneSet(6)));
    ASSERT_EQ(dense.joins.size(), 7u);  // K = the number of links
    // The list must run from the highest cosine down, because the joins are applied in that order.
    for (std::size_t i = 1; i < dense.joins.size(); ++i) EXPECT_GE(dense.joins[i - 1].value, dense.joins[i].value);
    // Hand-worked: 0 and 1 share neighbour 2, degrees 2 and 2.
    EXPECT_EQ(dense.joins.front().value, 0.5f);
    // Only the six leaves exist: in this mode the pairs are found but not applied to the tree.
    EXPECT_EQ(dense.tree.nodes.size(), 6u);
    EXPECT_TRUE(dense.groups.empty());
}

TEST(DenseSubgraphs, SuppliedJoinListAppliedAsGiven)
{
    Dense dense;
    dense.recordJoins = true;
    // A list that is filled before compute replaces the cosine ranking. It makes 4 = (0, 1), 5 =
    // (2, 3) and 6 = (4, 5), in the order given.
    dense.joins = {Pair(0, 1, 0.f), Pair(2, 3, 0.f), Pair(1, 3, 0.f)};
    // A path 0-1-2-3 would never join 0 with 1 from cosines (no shared neighbour).
    const SF g = binary(clustertest::undirected(4, {{0, 1}, {1, 2}, {2, 3}}));
    dense.minimumSize = 2;
    // All four nodes hold 3 of 6 pairs, density 0.5, so the root fails and the search goes down to
    // its children. Each of those has 1 of 1 pair and is kept.
    dense.minimumDensity = 1;
    ASSERT_TRUE(dense.compute(g, g, oneSet(4)));
    EXPECT_EQ(dense.joins.size(), 3u);
    ASSERT_EQ(dense.tree.nodes.size(), 7u);
    EXPECT_EQ(dense.tree.nodes[4].left, 0);
    EXPECT_EQ(dense.tree.nodes[4].right, 1);
    EXPECT_EQ(dense.tree.nodes[6].left, 4);
    EXPECT_EQ(dense.tree.nodes[6].right, 5);
    EXPECT_EQ(groupMembers(dense), (std::map<int, std::vector<int> >{{1, {0, 1}}, {2, {2, 3}}}));
}

TEST(DenseSubgraphs, SuppliedJoinOutsideTheTreeThrows)
{
    Dense dense;
    // The first pair is valid, the second names node 6 where the leaves end at 5. The tree still
    // has only its 6 leaves afterwards, so the list is checked before any join is made.
    dense.joins = {Pair(0, 1, 0.f), Pair(2, 6, 0.f)};
    const SF g = twoDisjointTriangles();
    EXPECT_EQ(clustertest::message([&] { dense.compute(g, g, oneSet(6)); }),
              "Dense subgraphs: join (2, 6) names a node outside 0 .. 5.");
    EXPECT_EQ(dense.tree.nodes.size(), 6u);
    dense.joins = {Pair(-1, 1, 0.f)};
    // Here it matters only that something is thrown; the text compared is what the helper returns
    // when nothing is.
    EXPECT_NE(clustertest::message([&] { dense.compute(g, g, oneSet(6)); }), "(no exception)");
    EXPECT_EQ(dense.tree.nodes.size(), 6u);
}

TEST(DenseSubgraphs, WeightsCountOnlyWhenAsked)
{
    SF g = clustertest::undirected(3, {{0, 1}, {1, 2}, {0, 2}});
    // Visits both directions of every link, so the matrix stays symmetric with weight 2
    // throughout.
    for (int r = 0; r < 3; ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it) it.value() = 2.f;
    for (const bool weights : {false, true}) {
        Dense dense;
        dense.minimumSize = 3;
        dense.useWeights = weights;
        ASSERT_TRUE(dense.compute(g, g, oneSet(3)));
        // Three links over 3 pairs give 1; with weights the sum is 6 over 3 pairs, so a density
        // may exceed 1.
        EXPECT_EQ(dense.densities, (std::vector<float>{weights ? 2.f : 1.f}));
    }
}

TEST(DenseSubgraphs, RectangularWithEmptyRowsGivesNothing)
{
    SF g(3, 4);
    GraphInfo info;
    info.addNodeset(3);
    info.addNodeset(4);
    info.addGraph(0, 1);
    Dense dense;
    // Even a minimum size of 1 yields no group: without links there are no joins, and the 3 + 4 =
    // 7 leaves stay apart.
    dense.minimumSize = 1;
    ASSERT_TRUE(dense.compute(g, g, info));
    EXPECT_EQ(dense.tree.nodes.size(), 7u);
    EXPECT_TRUE(dense.groups.empty());
    // The two matrices must have the same shape; 3 x 4 with 3 x 3 is refused by the return value,
    // not by an exception.
    EXPECT_FALSE(dense.compute(g, SF(3, 3), info));
}

// Hand-worked: rows 0 and 1 (cosine 1) hold 6 of their 6 cells; the four
// rows together 8 of 12 (0.67) and rows 2, 3 2 of 6.
TEST(DenseSubgraphs, ClusterRowsOfRectangularGraph)
{
    SF g(4, 3);
    g.matrixProperties.binary = true;
    for (const auto& e : std::vector<std::pair<int, int> >{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}})
        g.setEdge(e.first, e.second, 1.f);
    // The pairs 0-1 and 2-3 have cosine 1 and are joined before the mixed pairs at 1 / sqrt 3,
    // about 0.58. The node over all four rows misses the 0.75 limit, so its two halves are tried
    // and only the first passes.
    Dense dense;
    dense.minimumSize = 2;
    dense.minimumDensity = 0.75;
    ASSERT_TRUE(dense.computeClusterRows(g));
    EXPECT_EQ(groupMembers(dense), (std::map<int, std::vector<int> >{{1, {0, 1}}}));
    EXPECT_EQ(dense.densities, (std::vector<float>{1.f}));
}

TEST(DenseSubgraphs, CreateMhatMessages)
{
    const SF square(3, 3);
    SF out;
    EXPECT_EQ(clustertest::message([&] { createMhat(square, out); }), "createMhat: input graph must be bimodal");
    // A layout of 2 + 2 = 4 nodes with a graph across. The form that takes a layout wants a square
    // matrix over all nodes: 4 x 3 fails on its shape and 5 x 5 on the node count. The 4 x 4 case
    // fails only because its layout has a single node set.
    GraphInfo two;
    two.addNodeset(2);
    two.addNodeset(2);
    two.addGraph(0, 1);
    EXPECT_EQ(clustertest::message([&] { createMhat(SF(4, 3), two, out); }),
              "createMhat: input graph must be unimodal");
    EXPECT_EQ(clustertest::message([&] { createMhat(SF(4, 4), oneSet(4), out); }),
              "createMhat: graphInfo is unimodal and this routine does not need to be called.");
    EXPECT_EQ(clustertest::message([&] { createMhat(SF(5, 5), two, out); }),
              "createMhat: Nodeset sizes must equal the number of nodes in the graph.");
}

// Reference: NumPy's row cosines c / (sqrt d_i x sqrt d_j), rounded to
// float32, the K largest; NetworkX densities of the groups.
TEST(DenseSubgraphs, AgainstNumpyAndNetworkx)
{
    const SF g = randomGraph(500, 12, 7);
    std::ostringstream edges;
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it)
            if (it.alter() < r) edges << r << ' ' << it.alter() << '\n';
    const std::string edgeFile = test_support::tempPath(".txt");
    test_support::writeWholeFile(edgeFile, edges.str());
    // Pairs are keyed with the larger index first, as the joins are. Several pairs may tie at the
    // K-th value, and which of them are kept is a matter of choice, so only the pairs strictly
    // above it are printed for comparison as a set.
    const std::string script = R"(
import sys
import numpy as np
n = 500
A = np.zeros((n, n))
E = [tuple(map(int, l.split())) for l in open(sys.argv[1]) if l.strip()]
for i, j in E:
    A[i, j] = A[j, i] = 1
C = A @ A
d = A.sum(axis=1)
vals = {}
for i in range(n):
    for j in range(i):
        if C[i, j] > 0:
            vals[(i, j)] = np.float32(C[i, j] / (np.sqrt(d[i]) * np.sqrt(d[j])))
K = len(E)
top = sorted(vals.values(), reverse=True)[:K]
print('k', K)
print('top', *[repr(float(v)) for v in top])
kth = top[-1]
above = sorted(p for p, v in vals.items() if v > kth)
print('above', *[f'{i},{j}' for i, j in above])
for (i, j), v in vals.items():
    print('p', i, j, repr(float(v)))
)";
    std::istringstream lines(test_support::runPython(script, {edgeFile}));
    std::vector<float> top;
    std::set<std::pair<int, int> > above;
    std::map<std::pair<int, int>, float> cosine;
    std::size_t K = 0;
    // Each line begins with a tag that tells how to read the rest.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::string tag;
        f >> tag;
        if (tag == "k") {
            f >> K;
        } else if (tag == "top") {
            for (double v; f >> v;) top.push_back(static_cast<float>(v));
        } else if (tag == "above") {
            for (std::string p; f >> p;)
                above.insert({std::stoi(p.substr(0, p.find(','))), std::stoi(p.substr(p.find(',') + 1))});
        } else if (tag == "p") {
            int i = 0, j = 0;
            double v = 0;
            f >> i >> j >> v;
            // The printed value is a float32 written exactly as a double, so the cast back loses
            // nothing and the test can ask for equality.
            cosine[{i, j}] = static_cast<float>(v);
        }
    }
    ASSERT_GT(K, 0u);

    Dense only;
    only.computeOnlyJoins = true;
    ASSERT_TRUE(only.compute(g, g, oneSet(500)));
    // Equal lengths are required before the loop indexes both lists together.
    ASSERT_EQ(only.joins.size(), top.size());
    std::set<std::pair<int, int> > engineAbove;
    for (std::size_t i = 0; i < top.size(); ++i) {
        const Pair& p = only.joins[i];
        EXPECT_EQ(p.value, top[i]) << i;
        // Stops here if the engine kept a pair without a common neighbour; at() on the next line
        // would throw for it.
        ASSERT_TRUE(cosine.count({p.row, p.col})) << p.row << ' ' << p.col;
        EXPECT_EQ(p.value, cosine.at({p.row, p.col}));
        // Ties at the last value are left out on this side too, to match the script's set.
        if (p.value > top.back()) engineAbove.insert({p.row, p.col});
    }
    EXPECT_EQ(engineAbove, above);

    Dense dense;
    dense.minimumSize = 3;
    dense.minimumDensity = 0.3;
    ASSERT_TRUE(dense.compute(g, g, oneSet(500)));
    ASSERT_FALSE(dense.groups.empty());
    std::string groupsArg;
    std::set<int> seen;
    // The map runs in the order of the group numbers, which is also the order of the densities, so
    // the n-th value printed by the second script belongs to densities[n].
    for (const auto& entry : dense.groups) {
        EXPECT_GE(entry.second.members.size(), 3u);
        for (const int m : entry.second.members) {
            // The insert fails for a node seen before: groups must not overlap.
            EXPECT_TRUE(seen.insert(m).second) << "node " << m << " in two groups";
            groupsArg += std::to_string(m) + ",";
        }
        groupsArg += ";";
    }
    const std::string check = R"(
import sys
import networkx as nx
G = nx.Graph()
G.add_nodes_from(range(500))
G.add_edges_from(tuple(map(int, l.split())) for l in open(sys.argv[1]) if l.strip())
for g in sys.argv[2].split(';'):
    if g:
        print(repr(nx.density(G.subgraph([int(x) for x in g.split(',') if x]))))
)";
    std::istringstream densities(test_support::runPython(check, {edgeFile, groupsArg}));
    // A failed read means that the script printed fewer densities than there are groups. The
    // reference is rounded to float before the comparison, as the stored densities are floats.
    for (std::size_t i = 0; i < dense.densities.size(); ++i) {
        double expected = 0;
        ASSERT_TRUE(densities >> expected);
        EXPECT_EQ(dense.densities[i], static_cast<float>(expected)) << "group " << i + 1;
        EXPECT_GE(dense.densities[i], 0.3f);
    }
    // The edge file is removed only now because both scripts read it.
    std::remove(edgeFile.c_str());
}

// Many equal cosines: the kept pairs, their order and the groups do not
// depend on the thread count.
TEST(DenseSubgraphs, ThreadCountDoesNotChangeTheResult)
{
    // Blocks of 5 nodes linked with probability 0.8 repeat the same few patterns, which produces
    // many equal cosines. These ties are where a result could depend on how the work was split.
    const SF g = randomGraph(2000, 3, 11, 5);
    std::vector<Dense> runs(2);
    const unsigned threads[] = {1, 8};
    for (std::size_t r = 0; r < 2; ++r) {
        runs[r].tree.threadCount = threads[r];
        runs[r].recordJoins = true;
        runs[r].minimumSize = 2;
        runs[r].minimumDensity = 0.5;
        ASSERT_TRUE(runs[r].compute(g, g, oneSet(2000)));
    }
    ASSERT_EQ(runs[0].joins.size(), runs[1].joins.size());
    // Compared position by position: the same pairs in another order could build another tree.
    for (std::size_t i = 0; i < runs[0].joins.size(); ++i) {
        EXPECT_EQ(runs[0].joins[i].row, runs[1].joins[i].row) << i;
        EXPECT_EQ(runs[0].joins[i].col, runs[1].joins[i].col) << i;
        EXPECT_EQ(runs[0].joins[i].value, runs[1].joins[i].value) << i;
    }
    EXPECT_EQ(groupMembers(runs[0]), groupMembers(runs[1]));
    // Two empty results would also be equal, so at least one group has to exist.
    EXPECT_FALSE(runs[0].groups.empty());
}

// The bimodal-matrix instance over agent x agent and agent x task: every
// group's density is its member edges over the pairs its node sets allow,
// counted directly from the matrix.
TEST(DenseSubgraphs, BimodalMatrixMetaNetwork)
{
    using BF = kvr::BimodalMatrix<SF>;
    BF m;
    m.resize(9, 9);
    m.matrixProperties.symmetric = true;
    m.matrixProperties.binary = true;
    // Agents 0..5 (two cliques {0,1,2}, {3,4,5}), tasks 6..8.
    const std::vector<std::pair<int, int> > links{{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}, {0, 6},
                                                  {1, 6}, {2, 6}, {3, 7}, {4, 7}, {5, 8}, {5, 7}};
    // Both directions are set because the matrix is declared symmetric.
    for (const auto& l : links) {
        m.setEdge(l.first, l.second, 1.f);
        m.setEdge(l.second, l.first, 1.f);
    }
    // Rows 0 to 5 are the agents and 6 to 8 the tasks, 6 + 3 = 9 in all. No graph joins task with
    // task, so such pairs do not count as possible links.
    GraphInfo info;
    info.addNodeset(6);
    info.addNodeset(3);
    info.addGraph(0, 0);
    info.addGraph(0, 1);
    CClusterDenseSubgraphsT<BF> dense;
    dense.minimumSize = 3;
    dense.minimumDensity = 0.5;
    dense.createSubgraphs = true;
    ASSERT_TRUE(dense.compute(m, m, info));
    ASSERT_FALSE(dense.groups.empty());
    // Steps along with the map, since densities are stored by position and groups by number.
    std::size_t index = 0;
    for (const auto& entry : dense.groups) {
        const std::vector<int>& members = entry.second.members;
        std::vector<unsigned> counts{0, 0};
        for (const int v : members) ++counts[v < 6 ? 0 : 1];
        int edges = 0;
        // A link counts when both its ends are members; the list names each link once, so nothing
        // is halved.
        for (const auto& l : links)
            if (std::count(members.begin(), members.end(), l.first) && std::count(members.begin(), members.end(), l.second))
                ++edges;
        // Pairs: C(agents, 2) for agent x agent plus agents x tasks.
        const double pairs = counts[0] * (counts[0] - 1) / 2.0 + counts[0] * counts[1];
        // For example, members 0, 1, 2 and 6 would have 3 + 3 = 6 links over 3 + 3 x 1 = 6 pairs,
        // density 1. In a group without agents the unsigned product is still 0, because the
        // wrapped factor is multiplied by 0.
        EXPECT_FLOAT_EQ(dense.densities[index], static_cast<float>(edges / pairs)) << "group " << entry.first;
        ++index;
    }
}
