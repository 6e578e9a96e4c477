// Johnson hierarchical clustering: the path worked by hand, trivial sizes,
// group-count stops, the symmetry refusal, and the joins of all three link
// rules against scipy.cluster.hierarchy.linkage at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "clustering_test_support.h"
#include "kelvra/clustering/johnson.h"

namespace {

using clustertest::SF;
using Johnson = CClusterJohnsonT<SF>;

// Holds the parts of a join that the tests check, so that whole lists can be compared in one
// EXPECT_EQ.
struct JoinView {
    int source, target;
    std::string label;
    int level;
    bool operator==(const JoinView& o) const
    {
        return source == o.source && target == o.target && label == o.label && level == o.level;
    }
};

// GoogleTest uses this operator to print a failed comparison; it finds it because it is in the
// same namespace as JoinView.
std::ostream& operator<<(std::ostream& out, const JoinView& j)
{
    return out << "(" << j.source << ", " << j.target << ", " << j.label << ", " << j.level << ")";
}

std::vector<JoinView> joins(const Johnson& johnson)
{
    std::vector<JoinView> out;
    for (const auto& j : johnson.hierarchicalClusters.joins)
        out.push_back({j.source, j.target, j.label, j.level});
    return out;
}

// Three nodes in a row: 0 and 1 share 0.9, 1 and 2 share 0.4, and the absent link between 0 and 2
// counts as 0.
SF path()
{
    SF g(3, 3);
    g.matrixProperties.symmetric = true;
    g.matrixProperties.diagonal = false;
    g.setEdge(0, 1, 0.9f);
    g.setEdge(1, 0, 0.9f);
    g.setEdge(1, 2, 0.4f);
    g.setEdge(2, 1, 0.4f);
    return g;
}

TEST(Johnson, PathSingleAndCompleteLink)
{
    Johnson single;
    ASSERT_TRUE(single.compute(path()));
    // By default values are similarities, so the largest, 0.9, joins first. The source, 1, then
    // stands for the merged group, and its value to node 2 is the larger of 0.4 and 0.
    EXPECT_EQ(joins(single), (std::vector<JoinView>{{1, 0, "0.9", 1}, {2, 1, "0.4", 2}}));

    Johnson complete;
    // Complete link keeps the weakest value between two groups, here the 0 of the absent link
    // between 0 and 2, so the second label changes while the order of joins does not.
    complete.linkMethod = 1;
    ASSERT_TRUE(complete.compute(path()));
    EXPECT_EQ(joins(complete), (std::vector<JoinView>{{1, 0, "0.9", 1}, {2, 1, "0", 2}}));
}

TEST(Johnson, SizesAndGroupCounts)
{
    // With no node or one node there is nothing to join; compute still succeeds, and both
    // partitions are the identity.
    for (int n : {0, 1}) {
        Johnson johnson;
        ASSERT_TRUE(johnson.compute(clustertest::undirected(n, {})));
        EXPECT_TRUE(johnson.hierarchicalClusters.joins.empty()) << n;
        std::vector<int> identity(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) identity[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(johnson.hierarchicalClusters.initialPartition.groupOf, identity);
        EXPECT_EQ(johnson.hierarchicalClusters.finalPartition.groupOf, identity);
    }

    // Default: n - 1 joins, also over absent links; the last node survives.
    Johnson all;
    ASSERT_TRUE(all.compute(clustertest::undirected(5, {{0, 1}, {3, 4}})));
    EXPECT_EQ(all.hierarchicalClusters.joins.size(), 4u);
    // The group number is that of the surviving node, 4, for all five nodes.
    EXPECT_EQ(all.hierarchicalClusters.finalPartition.groupOf, (std::vector<int>(5, 4)));
    EXPECT_EQ(all.hierarchicalClusters.initialPartition.groupOf, (std::vector<int>{0, 1, 2, 3, 4}));

    // Dissimilarity: absent links are distance 0 and join first.
    Johnson distances;
    distances.relationshipType = 1;
    // Stopping at two groups of three nodes allows exactly one join.
    distances.numberOfGroups = 2;
    ASSERT_TRUE(distances.compute(path()));
    EXPECT_EQ(joins(distances), (std::vector<JoinView>{{2, 0, "0", 1}}));

    Johnson none;
    // Three groups are there from the start, so the target is met before the first join.
    none.numberOfGroups = 3;
    ASSERT_TRUE(none.compute(path()));
    EXPECT_TRUE(none.hierarchicalClusters.joins.empty());
}

// The trace: one line per join, then the active groups' values with three
// decimals.
TEST(Johnson, VerboseTrace)
{
    Johnson johnson;
    johnson.verbose = true;
    // One join is enough for the trace, and it lets the last check below require that no second
    // "Merging" line follows.
    johnson.numberOfGroups = 2;
    // The capture has to begin before compute runs, as the trace goes to standard output.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(johnson.compute(path()));
    const std::string out = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // output begins.
    EXPECT_EQ(out.rfind("Merging 1 and 0 with minValue = 0.9\n", 0), 0u) << out;
    // The merge line ends in "0.9", so "0.900" can come only from the values printed after it.
    EXPECT_NE(out.find("0.900"), std::string::npos) << out;
    EXPECT_NE(out.find("0.400"), std::string::npos) << out;
    EXPECT_EQ(out.find("Merging", 1), std::string::npos) << out;

    Johnson::Dense dense;
    dense.setEdges(static_cast<const SparseMatrixT<float>&>(path()));
    // With node 0 not in the active list, its 0.9 to node 1 must not be printed, while the 0.4
    // between 1 and 2 must.
    std::vector<int> active{1, 2};
    std::ostringstream printed;
    johnson.printGraph(dense, active, printed);
    EXPECT_NE(printed.str().find("0.400"), std::string::npos) << printed.str();
    EXPECT_EQ(printed.str().find("0.900"), std::string::npos) << printed.str();
}

TEST(Johnson, RefusesAsymmetricInput)
{
    SF g = path();
    g.matrixProperties.symmetric = false;
    // The link from 2 to 1 is now 0.5 against 0.4 the other way, so the values really differ by
    // direction. The second call below is refused with the same text because its graph is not
    // square.
    g.setEdge(2, 1, 0.5f);
    Johnson johnson;
    EXPECT_EQ(clustertest::message([&] { johnson.compute(g); }), "Input graph must be symmetric.");
    EXPECT_EQ(clustertest::message([&] { johnson.compute(SF(2, 3)); }), "Input graph must be symmetric.");
}

// A random complete graph of 12 nodes with distinct values in (0, 1): each
// join merges the same two clusters as scipy's linkage, and the labels agree
// with its heights (dissimilarity) or with 1 - the heights of linkage of
// 1 - value (similarity).
TEST(Johnson, AgainstScipyLinkage)
{
    // The values are drawn without repeats. Equal values would allow more than one valid first
    // merge, and the two sides could choose differently. The two "s" lines of a step share one
    // key, so each key ends up with both merged clusters.
    const std::string script = clustertest::printGraphPython() + R"(
import random
import networkx as nx
import numpy as np
from scipy.cluster.hierarchy import linkage
rng = random.Random(4)
n = 12
G = nx.complete_graph(n)
values = rng.sample(range(1, 1000), G.number_of_edges())
for (a, b), v in zip(G.edges(), values): G[a][b]['weight'] = v / 1000
print_graph(G, True)
D = np.zeros((n, n))
for a, b, d in G.edges(data=True): D[a, b] = D[b, a] = d['weight']
iu = np.triu_indices(n, 1)
for mode, condensed in (('dis', D[iu]), ('sim', 1 - D[iu])):
    for method in ('single', 'complete', 'average'):
        Z = linkage(condensed, method)
        members = {i: [i] for i in range(n)}
        for k, (a, b, h, c) in enumerate(Z):
            a, b = int(a), int(b)
            print('s %s_%s_%d' % (mode, method, k), *sorted(members[a]))
            print('s %s_%s_%d' % (mode, method, k), *sorted(members[b]))
            print('v %s_%s_%d' % (mode, method, k), repr(float(h)))
            members[n + k] = members[a] + members[b]
)";
    const clustertest::Reference ref = clustertest::parseReference(test_support::runPython(script));
    const int n = 12;
    ASSERT_EQ(ref.graph.rows(), n);
    const std::vector<std::string> methods{"single", "complete", "average"};
    // Type 0 compares distances and type 1 similarities, so relationshipType takes the opposite
    // number. The position in methods is also the value of linkMethod.
    for (int type = 0; type < 2; ++type)
        for (int method = 0; method < 3; ++method) {
            Johnson johnson;
            johnson.relationshipType = type == 0 ? 1 : 0;
            johnson.linkMethod = method;
            ASSERT_TRUE(johnson.compute(ref.graph));
            const auto& js = johnson.hierarchicalClusters.joins;
            ASSERT_EQ(js.size(), static_cast<std::size_t>(n - 1));
            // The joins name one node per cluster, so the members are rebuilt here by replaying
            // them in order, starting from single nodes.
            std::map<int, std::vector<int> > groups;  // representative -> members
            for (int i = 0; i < n; ++i) groups[i] = {i};
            for (std::size_t k = 0; k < js.size(); ++k) {
                const std::string key = (type == 0 ? "dis_" : "sim_") +
                                        methods[static_cast<std::size_t>(method)] + "_" + std::to_string(k);
                // These are copies, sorted for the comparison; the outer set then makes it
                // irrelevant which of the two clusters is named first.
                std::vector<int> a = groups[js[k].source], b = groups[js[k].target];
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                EXPECT_EQ(
                    std::set<std::vector<int> >({a, b}),
                    std::set<std::vector<int> >(ref.nodeSets.at(key).begin(), ref.nodeSets.at(key).end()))
                    << key;
                const double label = std::stod(js[k].label);
                const double height = ref.values.at(key);
                // On 1 - value the smallest distance is the largest similarity, and a mean turns
                // into 1 minus the mean, so a height of 0.1 belongs to the label 0.9. The
                // tolerance leaves room for digits lost in the label's text.
                EXPECT_NEAR(label, type == 0 ? height : 1 - height, 1e-5) << key;
                groups[js[k].source].insert(groups[js[k].source].end(), b.begin(), b.end());
                // The target is gone after its join. If a later join named it again, the lookup
                // would give an empty list and the comparison would fail.
                groups.erase(js[k].target);
            }
        }
}

}  // namespace
