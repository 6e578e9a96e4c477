// CONCOR: the two 4-cliques worked through by hand at depths 1 and 2,
// refusals, row-only clustering of a rectangular matrix, progress ends,
// thread-count independence, and the first correlation matrix against
// NumPy cosine similarities at test time.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "clustering_test_support.h"
#include "kelvra/clustering/concor.h"

namespace {

using clustertest::SF;
using Concor = CClusterConcorT<SF>;

struct JoinView {
    int source, target, level;
    bool operator==(const JoinView& o) const
    {
        return source == o.source && target == o.target && level == o.level;
    }
};

std::ostream& operator<<(std::ostream& out, const JoinView& j)
{
    return out << "(" << j.source << ", " << j.target << ", " << j.level << ")";
}

std::vector<JoinView> joins(const Concor& concor)
{
    std::vector<JoinView> out;
    for (const auto& j : concor.hierarchicalClusters.joins) out.push_back({j.source, j.target, j.level});
    return out;
}

SF twoCliques()
{
    std::vector<std::pair<int, int> > links;
    for (int base : {0, 4})
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) links.emplace_back(base + a, base + b);
    return clustertest::undirected(8, links);
}

struct Recorder : Concor::ProgressCallBack {
    std::vector<int> values;
    void operator()(const int& percent) override { values.push_back(percent); }
};

TEST(Concor, TwoCliquesDepthOne)
{
    Concor concor;
    concor.maxDepth = 1;
    ASSERT_TRUE(concor.compute(twoCliques()));
    EXPECT_EQ(concor.hierarchicalClusters.initialPartition.groupOf,
              (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(concor.hierarchicalClusters.finalPartition.groupOf, (std::vector<int>(8, 1)));
    EXPECT_EQ(joins(concor), (std::vector<JoinView>{{0, 4, 1}}));
}

// Within a clique every member is structurally equivalent and the
// correlations stay at -1/3: only the first member is reached.
TEST(Concor, TwoCliquesDepthTwo)
{
    Concor concor;
    Recorder progress;
    concor.progressCallBack = &progress;
    ASSERT_TRUE(concor.compute(twoCliques()));
    EXPECT_EQ(concor.hierarchicalClusters.initialPartition.groupOf,
              (std::vector<int>{1, 2, 2, 2, 3, 4, 4, 4}));
    // Made as (0, 4, 1), (4, 5, 2), (0, 1, 2); reversed and renumbered.
    EXPECT_EQ(joins(concor), (std::vector<JoinView>{{0, 1, 1}, {4, 5, 1}, {0, 4, 2}}));
    ASSERT_GE(progress.values.size(), 2u);
    EXPECT_EQ(progress.values.front(), 0);
    EXPECT_EQ(progress.values.back(), 100);
}

TEST(Concor, Refusals)
{
    Concor concor;
    concor.minGroupSize = 9;
    EXPECT_FALSE(concor.compute(twoCliques()));
    EXPECT_TRUE(concor.hierarchicalClusters.joins.empty());

    Concor rectangular;
    SF r(4, 6);
    EXPECT_FALSE(rectangular.compute(r));

    Concor shapes;
    EXPECT_FALSE(shapes.compute(std::vector<SF>{twoCliques(), SF(7, 7)}));
    EXPECT_FALSE(shapes.compute(std::vector<SF>{}));
}

// Rows 0-2 tie to columns 0-2, rows 3-5 to columns 3-5 of a 6 x 9 matrix:
// with useRows alone the rows split into those two blocks.
TEST(Concor, RowsOfARectangularMatrix)
{
    SF m(6, 9);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c) m.setEdge(r, (r < 3 ? 0 : 3) + c, 1.f);
    m.setEdge(0, 8, 1.f);
    Concor concor;
    concor.useCols = false;
    concor.maxDepth = 1;
    ASSERT_TRUE(concor.compute(m));
    EXPECT_EQ(concor.hierarchicalClusters.initialPartition.groupOf, (std::vector<int>{1, 1, 1, 2, 2, 2}));
}

// A worker thread's cross-product equals the same worker run in the
// calling thread bit for bit (operations 1 and 0), so a correlation, and
// with it a whole run, is the same with one thread or two; a repeated run
// gives the same history.
TEST(Concor, ThreadsGiveIdenticalResults)
{
    std::mt19937 rng(9);
    SF g(40, 40);
    g.matrixProperties.diagonal = false;
    DenseMatrixT<float> in(40, 40);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            if (i != j && rng() % 5 == 0) {
                g.setEdge(i, j, 1.f);
                in(i, j) = static_cast<float>(rng() % 7) - 3.f;
            }
    for (const int operation : {1, 0}) {
        DenseMatrixT<float> threaded, serial;
        Concor::ConcorThread worker(operation, &in, &in, &threaded);
        worker.run();
        worker.join();
        ASSERT_FALSE(worker.isError());
        Concor::ConcorThread(operation, &in, &in, &serial).execute();
        ASSERT_EQ(threaded.rows(), 40);
        ASSERT_EQ(serial.rows(), 40);
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 40; ++j) EXPECT_EQ(threaded(i, j), serial(i, j)) << operation;
    }

    Concor first, second;
    first.maxDepth = second.maxDepth = 3;
    ASSERT_TRUE(first.compute(g));
    ASSERT_TRUE(second.compute(g));
    EXPECT_EQ(first.hierarchicalClusters.initialPartition.groupOf,
              second.hierarchicalClusters.initialPartition.groupOf);
    EXPECT_EQ(joins(first), joins(second));
    EXPECT_GE(first.hierarchicalClusters.joins.size(), 1u);
}

// The first correlation of a random directed 30-node graph equals the
// cosine similarities of the rows of [A - row means, (A - column means)^T].
TEST(Concor, FirstCorrelationAgainstNumPy)
{
    std::mt19937 rng(17);
    const int n = 30;
    DenseMatrixT<float> a(n, n);
    a.matrixProperties.diagonal = true;
    std::ostringstream cells;
    for (int i = 0; i < n; ++i) {
        bool any = false;
        for (int j = 0; j < n; ++j)
            if (i != j && rng() % 4 == 0) {
                a(i, j) = 1;
                any = true;
            }
        if (!any) a(i, (i + 1) % n) = 1;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) cells << a(i, j) << (j + 1 < n ? " " : "\n");
    const std::string script = R"(
import sys
import numpy as np
A = np.loadtxt(sys.stdin)
X = np.hstack([A - A.mean(axis=1, keepdims=True), (A - A.mean(axis=0, keepdims=True)).T])
N = X / np.linalg.norm(X, axis=1, keepdims=True)
C = N @ N.T
for row in C: print('c', *[repr(float(v)) for v in row])
)";
    const std::string path = test_support::tempPath(".txt", "concor");
    test_support::writeWholeFile(path, cells.str());
    const std::string scriptPath = test_support::tempPath(".py", "concor");
    test_support::writeWholeFile(scriptPath, script);
    const test_support::CommandRun run = test_support::runCommand(test_support::pythonCommand(scriptPath) +
                                                                  " < " + test_support::quoted(path));
    std::remove(path.c_str());
    std::remove(scriptPath.c_str());
    ASSERT_EQ(run.status, 0);
    std::vector<std::vector<double> > expected;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::string tag;
        f >> tag;
        expected.emplace_back();
        for (double v; f >> v;) expected.back().push_back(v);
    }
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(n));

    Concor concor;
    DenseMatrixT<float> c;
    concor.correlate(a, c);
    ASSERT_EQ(c.rows(), n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(c(i, j), expected[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], 1e-5)
                << i << "," << j;
}

}  // namespace
