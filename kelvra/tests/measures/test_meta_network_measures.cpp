// Meta-network level measures: edge count and density over filtered graphs,
// weak components across node sets, node-set compatibility, the signed-graph
// id triple and workplace congruence. Expected values are hand-worked; the
// coordination requirements also against NumPy.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "measure_test_support.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;
namespace nm = kvr::netmeasures;

kvr::NodeSetID ns(const kvr::NodeSetType& type, const char* id)
{
    return kvr::NodeSetID(type, kvr::string_lowercase(id));
}

class RejectAll : public kvr::netalgs::IAcceptGraphFilter {
public:
    bool accept(const IGraph&) const override { return false; }
};

// Agents {0,1,2} with a directed graph 0->1, 1->2 (no self-loops, 6 possible
// edges) and an agent x task graph (3 x 2, 6 possible) with edge (0, 1).
Net smallNetwork()
{
    Net net;
    net.addNodeSet(ns(kvr::Agent, "a"), 3);
    net.addNodeSet(ns(kvr::Task, "t"), 2);
    auto comm = net.addGraph(kvr::GraphID(ns(kvr::Agent, "a"), ns(kvr::Agent, "a"), "comm"));
    comm->matrixProperties.diagonal = false;
    comm->setEdge(0, 1, 1);
    comm->setEdge(1, 2, 1);
    auto work = net.addGraph(kvr::GraphID(ns(kvr::Agent, "a"), ns(kvr::Task, "t"), "work"));
    work->setEdge(0, 1, 1);
    return net;
}

TEST(MetaNetworkMeasures, EdgeCountAndDensityOverAcceptedGraphs)
{
    const Net net = smallNetwork();
    const kvr::netalgs::AcceptAllGraphFilter all;
    EXPECT_EQ(nm::numberOfEdges(net, all), 3);
    EXPECT_DOUBLE_EQ(nm::density(net, all), 3.0 / 12.0);
    EXPECT_EQ(nm::numberOfEdges(net, RejectAll()), 0);
    EXPECT_EQ(nm::density(net, RejectAll()), 0.0);
}

TEST(MetaNetworkMeasures, DensityWithoutPossibleEdgesIsZero)
{
    // One node without self-loops cannot hold an edge.
    Net net;
    net.addNodeSet(ns(kvr::Agent, "a"), 1);
    auto g = net.addGraph(kvr::GraphID(ns(kvr::Agent, "a"), ns(kvr::Agent, "a"), "g"));
    g->matrixProperties.diagonal = false;
    EXPECT_EQ(nm::density(net, kvr::netalgs::AcceptAllGraphFilter()), 0.0);
}

TEST(MetaNetworkMeasures, WeakComponentsAcrossNodeSets)
{
    Net net;
    net.addNodeSet(ns(kvr::Agent, "a"), 3);
    net.addNodeSet(ns(kvr::Task, "t"), 2);
    auto g = net.addGraph(kvr::GraphID(ns(kvr::Agent, "a"), ns(kvr::Task, "t"), "g"));
    g->setEdge(0, 1, 5);
    std::vector<int> component, sizes;
    EXPECT_EQ(nm::weakComponents(net, component, sizes), 4u);
    // Global order: a0 a1 a2 t0 t1; a0 and t1 are joined.
    EXPECT_EQ(component, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(sizes, (std::vector<int>{2, 1, 1, 1}));
}

TEST(MetaNetworkMeasures, CompatibleNodesetRemembersFirstIdPerType)
{
    std::map<kvr::NodeSetType, kvr::NodeSetID> seen;
    struct Case {
        kvr::NodeSetID id;
        bool expected;
    };
    const std::vector<Case> cases = {
        {ns(kvr::Agent, "Staff"), true},   // first agent set recorded
        {ns(kvr::Agent, "sTAFF"), true},   // same id up to case
        {ns(kvr::Agent, "others"), false}, // another agent set
        {ns(kvr::Task, "jobs"), true},     // first task set
        {ns(kvr::Task, "Staff"), false},   // the task type already has "jobs"
    };
    for (const Case& c : cases) EXPECT_EQ(nm::isCompatibleNodeset(seen, c.id), c.expected) << c.id.id;
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.at(kvr::Agent).id, "staff");
}

TEST(MetaNetworkMeasures, SignedGraphIds)
{
    nm::PositiveNegativeGraphIds ids;
    EXPECT_TRUE(ids.empty());
    // Types alone do not make a triple non-empty.
    ids.positive = kvr::GraphID(kvr::Agent, kvr::Agent, "");
    ids.negative = kvr::GraphID(kvr::Agent, kvr::Agent, "");
    EXPECT_TRUE(ids.empty());
    ids.negative.id = "Enemies";

    const nm::PositiveNegativeGraphIds copy = ids;
    EXPECT_FALSE(copy.empty());
    nm::PositiveNegativeGraphIds pattern(kvr::GraphID(kvr::Agent, kvr::Agent, ""),
                                         kvr::GraphID(kvr::Agent, kvr::Agent, "enemies"),
                                         kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), ""));
    EXPECT_TRUE(copy.isA(pattern));
    pattern.negative.id = "friends";
    EXPECT_FALSE(copy.isA(pattern));
}

SF matrix(int rows, int cols, const std::vector<std::vector<float> >& cells)
{
    SF g(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] != 0)
                g.setEdge(r, c, cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    return g;
}

TEST(MetaNetworkMeasures, WorkplaceCongruenceHandWorked)
{
    // B C = [[3, 2], [3, .]] (agent 1 reaches task 0 only), so
    // P = B C B^T = [[5, 2], [3, .]]: agent 1's one task needs agent 0's
    // task 0 and nothing of its own. A shares (0,1) (P 2) and (1,0) (P 3).
    // Counting degrees of P, self-loop included: rows 2, 1; columns 2, 1.
    const SF a = matrix(2, 2, {{0, 1}, {1, 0}});
    const SF b = matrix(2, 2, {{1, 1}, {0, 1}});
    const SF c = matrix(2, 2, {{0, 2}, {3, 0}});
    std::vector<float> count, weight;
    float level = -1;
    ASSERT_TRUE(nm::workplaceCongruence(a, b, c, count, weight, level));
    EXPECT_FLOAT_EQ(count[0], 2.f / 4.f);
    EXPECT_FLOAT_EQ(count[1], 2.f / 2.f);
    EXPECT_FLOAT_EQ(weight[0], (2.f + 3.f) / 4.f);
    EXPECT_FLOAT_EQ(weight[1], (3.f + 2.f) / 2.f);
    EXPECT_FLOAT_EQ(level, 4.f / 6.f);
}

TEST(MetaNetworkMeasures, WorkplaceCongruenceEdgeCases)
{
    const SF a = matrix(2, 2, {{0, 1}, {1, 0}});
    const SF b = matrix(2, 2, {{1, 0}, {0, 1}});
    const SF emptyTasks(2, 2);
    std::vector<float> count{9}, weight{9};
    float level = 9;
    ASSERT_TRUE(nm::workplaceCongruence(a, b, emptyTasks, count, weight, level));
    EXPECT_EQ(count, (std::vector<float>{0, 0}));
    EXPECT_EQ(weight, (std::vector<float>{0, 0}));
    EXPECT_EQ(level, 0.f);

    // Task x task graph of the wrong shape: no product, outputs untouched.
    const SF wrong(3, 3);
    EXPECT_FALSE(nm::workplaceCongruence(a, b, wrong, count, weight, level));
    SF product(1, 1);
    EXPECT_FALSE(nm::local::multiply(b, wrong, product));
    EXPECT_EQ(product.rows(), 1);
}

TEST(MetaNetworkMeasures, WorkplaceCongruenceFourAgentsTwoTasks)
{
    // Worked by hand from the definition. Agents 0 and 1 do task 0 (agent 1
    // with weight 2), agents 2 and 3 task 1; task 0 needs task 1 (1), task 1
    // needs task 0 (3). B C: rows (., 1), (., 2), (3, .), (3, .).
    // P = B C B^T: (0,2) 1, (0,3) 1, (1,2) 2, (1,3) 2, (2,0) 3, (2,1) 6,
    // (3,0) 3, (3,1) 6; every row and every column holds 2 edges, S = 16.
    const SF b = matrix(4, 2, {{1, 0}, {2, 0}, {0, 1}, {0, 1}});
    const SF c = matrix(2, 2, {{0, 1}, {3, 0}});
    SF p;
    ASSERT_TRUE(nm::local::coordinationRequirements(b, c, p));
    const std::vector<std::vector<float> > expected = {{0, 0, 1, 1}, {0, 0, 2, 2}, {3, 6, 0, 0}, {3, 6, 0, 0}};
    ASSERT_EQ(p.rows(), 4);
    ASSERT_EQ(p.cols(), 4);
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(p.getEdgeValue(r, col), expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)])
                << r << "," << col;

    // A: 0->2 (P 1), 2->0 (P 3), 1->3 (P 2) are required; 0->1 is not.
    // Rows: counts 1, 1, 1, 0, sums 1, 2, 3, 0; columns: counts 1, 0, 1, 1,
    // sums 3, 0, 1, 2; each agent's v = 2 + 2.
    const SF a = matrix(4, 4, {{0, 1, 1, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 0, 0}});
    std::vector<float> count, weight;
    float level = -1;
    ASSERT_TRUE(nm::workplaceCongruence(a, b, c, count, weight, level));
    EXPECT_EQ(count, (std::vector<float>{2.f / 4, 1.f / 4, 2.f / 4, 1.f / 4}));
    EXPECT_EQ(weight, (std::vector<float>{4.f / 4, 2.f / 4, 4.f / 4, 2.f / 4}));
    EXPECT_FLOAT_EQ(level, 6.f / 16.f);
}

TEST(MetaNetworkMeasures, WorkplaceCongruenceOwnTasksAndAgentSetSizes)
{
    // One agent doing both tasks 0 -> 1 needs itself: P = B C B^T = [[1, 1],
    // [., .]] for B = [[1, 1], [0, 1]], C = [[0, 1], [0, 0]]. The self-loop
    // counts in the degrees (rows 2, 0; columns 1, 1) though A has none.
    const SF b = matrix(2, 2, {{1, 1}, {0, 1}});
    const SF c = matrix(2, 2, {{0, 1}, {0, 0}});
    const SF a = matrix(2, 2, {{0, 1}, {0, 0}});
    std::vector<float> count{9}, weight{9};
    float level = 9;
    ASSERT_TRUE(nm::workplaceCongruence(a, b, c, count, weight, level));
    EXPECT_EQ(count, (std::vector<float>{1.f / 3, 1.f / 1}));
    EXPECT_FLOAT_EQ(level, 2.f / 4.f);

    // An agent x agent graph over another agent set than B's rows: no value,
    // outputs untouched.
    count = {9};
    level = 9;
    EXPECT_FALSE(nm::workplaceCongruence(matrix(3, 3, {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}}), b, c, count, weight, level));
    EXPECT_EQ(count, (std::vector<float>{9}));
    EXPECT_EQ(level, 9.f);
}

TEST(MetaNetworkMeasures, CoordinationRequirementsMatchNumPy)
{
    // Five agents, three tasks, valued; the reference is NumPy's B @ C @ B.T
    // (positive values, so a stored entry is a non-zero one).
    const std::vector<std::vector<float> > bCells = {{1, 0, 2}, {0, 3, 0}, {1, 1, 0}, {0, 0, 0}, {0, 2, 1}};
    const std::vector<std::vector<float> > cCells = {{0, 2, 0}, {0, 0, 1}, {4, 0, 1}};
    const auto lines = measuretest::runPython(
        "import numpy as np\n"
        "B = np.array([[1,0,2],[0,3,0],[1,1,0],[0,0,0],[0,2,1]], dtype=float)\n"
        "C = np.array([[0,2,0],[0,0,1],[4,0,1]], dtype=float)\n"
        "for row in B @ C @ B.T: print(' '.join(str(float(v)) for v in row))\n");
    SF p;
    ASSERT_TRUE(nm::local::coordinationRequirements(matrix(5, 3, bCells), matrix(3, 3, cCells), p));
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(p.rows(), 5);
    ASSERT_EQ(p.cols(), 5);
    for (int r = 0; r < 5; ++r) {
        const std::vector<double> want = measuretest::numbers(lines[static_cast<std::size_t>(r)]);
        ASSERT_EQ(want.size(), 5u);
        for (int col = 0; col < 5; ++col) {
            EXPECT_FLOAT_EQ(p.getEdgeValue(r, col), static_cast<float>(want[static_cast<std::size_t>(col)]))
                << r << "," << col;
            EXPECT_EQ(p.isEdge(r, col), want[static_cast<std::size_t>(col)] != 0) << r << "," << col;
        }
    }
}

}  // namespace
