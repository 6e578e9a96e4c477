// Row dot products of the reachability graph: rows are plain lists of node
// indices, so every shared reached node counts 1. With the reverse
// reachability as the second operand, the dot product of rows i and v is the
// number of nodes both reach. Checked on a hand-worked graph and against
// NumPy (0/1 reachability matrix R, R @ R.T) on a random digraph.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/measures/reachability.h"
#include "kelvra/measures/similarity.h"
#include "measure_test_support.h"
#include "test_support/python_runner.h"

namespace {

using measuretest::makeGraph;
using measuretest::SF;
using kvr::graphmeasures::dyadic::DefaultTransform;
using kvr::graphmeasures::dyadic::DotProductCalculator;
using Calculator = DotProductCalculator<CReachabilityGraph, DefaultTransform>;
using Pair = std::pair<int, int>;

// (row, column) -> value for every pair the calculator hands out, row by row.
std::map<Pair, double> allRows(Calculator& calculator, int n)
{
    std::map<Pair, double> out;
    for (int i = 0; i < n; ++i)
        calculator.compute(i, [&](int row, int column, double value) {
            EXPECT_TRUE(out.emplace(Pair(row, column), value).second) << row << " " << column;
        });
    return out;
}

}  // namespace

TEST(ReachabilityDotProducts, HandWorkedGraph)
{
    // 0 -> 1 -> 2 and 3 -> 2. Reachability rows: {1, 2}, {2}, {}, {2};
    // reverse rows: {}, {0}, {0, 1, 3}, {}.
    const SF g = makeGraph(4, {{0, 1}, {1, 2}, {3, 2}}, false);
    CReachabilityGraph r;
    ASSERT_TRUE(r.compute(g));
    CReachabilityGraph reverse;
    matrix::transpose(r, reverse);

    const DefaultTransform transform;
    Calculator calculator(r, reverse, transform);
    EXPECT_FALSE(calculator.weighted);  // no values: every term counts 1
    EXPECT_TRUE(calculator.includeDiagonal);

    // Row 3 touches 0, 1 and itself, in that order (the order of the
    // reverse row of node 2); node 2 reaches nothing and yields no pair.
    EXPECT_EQ(calculator.compute(3), 3u);
    EXPECT_EQ(calculator.touched, (std::vector<int>{0, 1, 3}));
    calculator.clear();
    EXPECT_EQ(calculator.compute(2), 0u);

    // |R_i & R_v| for v <= i, by hand: (0,0) = |{1,2}| = 2; (1,0) = |{2}| = 1;
    // (1,1) = 1; (3,0) = (3,1) = (3,3) = 1.
    const std::map<Pair, double> expected{{{0, 0}, 2}, {{1, 0}, 1}, {{1, 1}, 1},
                                          {{3, 0}, 1}, {{3, 1}, 1}, {{3, 3}, 1}};
    EXPECT_EQ(allRows(calculator, 4), expected);

    // Without the diagonal the pairs (i, i) are left out.
    calculator.includeDiagonal = false;
    const std::map<Pair, double> offDiagonal{{{1, 0}, 1}, {{3, 0}, 1}, {{3, 1}, 1}};
    EXPECT_EQ(allRows(calculator, 4), offDiagonal);

    // binarize_dot_product over the reachability graph: common reached nodes.
    std::map<Pair, double> binary;
    kvr::graphmeasures::dyadic::binarize_dot_product(r, reverse, 3, [&](int row, int column, double value) {
        binary[Pair(row, column)] = value;
    });
    EXPECT_EQ(binary, (std::map<Pair, double>{{{3, 0}, 1}, {{3, 1}, 1}}));
}

TEST(ReachabilityDotProducts, EqualNumPyOnARandomDigraph)
{
    // A sparse random digraph with cycles (so that paths back to a node
    // occur and must not put it in its own row) and some unreached nodes.
    const int n = 40;
    std::mt19937 random(66);
    std::uniform_int_distribution<int> node(0, n - 1);
    std::set<Pair> edges;
    while (edges.size() < 55) {
        const int a = node(random);
        const int b = node(random);
        if (a != b) edges.emplace(a, b);
    }
    const SF g = makeGraph(n, measuretest::Edges(edges.begin(), edges.end()), false);
    CReachabilityGraph r;
    ASSERT_TRUE(r.compute(g));
    CReachabilityGraph reverse;
    matrix::transpose(r, reverse);
    const DefaultTransform transform;
    Calculator calculator(r, reverse, transform);
    const std::map<Pair, double> ours = allRows(calculator, n);

    // NumPy builds the reachability itself (closure of the adjacency matrix,
    // the diagonal cleared) and prints every nonzero (i, v), v <= i, of R @ R.T.
    std::ostringstream script;
    script << "import numpy as np\n"
              "n = "
           << n << "\nA = np.zeros((n, n), dtype=np.int64)\n";
    for (const auto& [a, b] : edges) script << "A[" << a << ", " << b << "] = 1\n";
    script << "R = A.copy()\n"
              "while True:\n"
              "    S = ((R + R @ A) > 0).astype(np.int64)\n"
              "    if (S == R).all():\n"
              "        break\n"
              "    R = S\n"
              "np.fill_diagonal(R, 0)\n"
              "D = R @ R.T\n"
              "for i in range(n):\n"
              "    for v in range(i + 1):\n"
              "        if D[i, v] != 0:\n"
              "            print(i, v, D[i, v])\n";
    std::istringstream lines(test_support::runPython(script.str()));
    std::map<Pair, double> numpy;
    for (int i, v; lines >> i >> v;) {
        double value = 0;
        lines >> value;
        numpy[Pair(i, v)] = value;
    }
    ASSERT_FALSE(numpy.empty());
    ASSERT_GT(numpy.size(), static_cast<std::size_t>(n));  // more than the diagonal: the test bites
    EXPECT_EQ(ours, numpy);
}
