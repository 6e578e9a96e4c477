// QAP correlation: observed statistics, the trials of identical and constant
// variables and the merging of results. The permutation tests, which run on
// several threads, are in test_qap_permutation_threads.cpp.

#include <gtest/gtest.h>

#include "kelvra/kvr_exception.h"
#include "qap_test_support.h"

using namespace qap_test;
using kvr::graphalgs::qap::BootstrapResult;
using kvr::graphalgs::qap::CorrelationResults;
using kvr::graphalgs::qap::ROW_REPEATED;

TEST(QapCorrelation, IdenticalVariablesAndTheirTrials)
{
    Problem problem;
    buildProblem(allKinds()[0], 3, 0, false, problem);
    // No independents were requested, so the only one is an exact copy of the dependent, and
    // result 0 compares the variable with itself.
    problem.independents.push_back(problem.dependent);
    problem.numberOfPermutations = 40;
    problem.threadCount = 2;
    CorrelationResults results;
    problem.computeCorrelation(results);
    ASSERT_EQ(results.pearson.results.size(), 1u);
    // The correlation passes through divisions and roots and may be off in the last bits. Both
    // distances are sums over differences that are exactly zero, so they are compared exactly.
    EXPECT_DOUBLE_EQ(results.pearson.results[0].observed, 1.0);
    EXPECT_EQ(results.hamming.results[0].observed, 0.0);
    EXPECT_EQ(results.euclidean.results[0].observed, 0.0);
    // No permutation correlates better than the identity, nor comes closer.
    EXPECT_EQ(results.pearson.results[0].greater, 0);
    EXPECT_EQ(results.hamming.results[0].less, 0);
    EXPECT_EQ(results.euclidean.results[0].less, 0);
    // The count covers all 40 permutations although two threads were asked to share them.
    EXPECT_EQ(results.pearson.results[0].statistics.count, 40);
    EXPECT_TRUE(results.pearson.valid);
}

TEST(QapCorrelation, ConstantVariableAndCorrelationMatrix)
{
    Problem problem;
    buildProblem(allKinds()[0], 4, 2, false, problem);
    const CNodeSet set = nodeSet("a", 6);
    problem.independents.emplace_back();
    // A constant vector has zero variance, which would make the correlation 0/0. It becomes the
    // third independent, index 2, and its observed value is expected to be 0 instead of NaN.
    problem.addVariable(set, set, vectorVariable(ROW_REPEATED, std::vector<double>(6, 2.0)),
                        problem.independents.back());
    problem.numberOfPermutations = 0;
    CorrelationResults results;
    problem.computeCorrelation(results);
    EXPECT_EQ(results.pearson.results[2].observed, 0.0);
    // No trials: the statistics stay empty.
    EXPECT_EQ(results.pearson.results[0].statistics.count, 0);
    EXPECT_EQ(results.pearson.results[0].greater + results.pearson.results[0].less, 0);
    // The matrix covers the independents only, not the dependent. Its diagonal holds 0, not the 1
    // of a usual correlation matrix.
    const auto& m = results.correlationMatrix;
    ASSERT_EQ(m.rows(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m(i, i), 0.0);
    EXPECT_EQ(m(1, 0), m(0, 1));
    EXPECT_DOUBLE_EQ(m(1, 0), kvr::graphalgs::qap::pearsonCorrelation(problem.independents[1], problem.independents[0]));
    // Keeps the symmetry check above from passing on a matrix that was never filled.
    EXPECT_NE(m(1, 0), 0.0);
}

TEST(QapCorrelation, MergingComparesObservedValues)
{
    BootstrapResult a;
    a.observed = 0.5;
    a.addBootstrapValue(0.7);
    BootstrapResult b;
    // A difference of 1e-9 in the observed value is accepted when merging and one of 1e-7 is
    // refused, so the tolerance lies between them. The trial 0.7 exceeds 0.5 and the trial 0.1
    // falls below it, which leaves one on each side and two in total.
    b.observed = 0.5 + 1e-9;
    b.addBootstrapValue(0.1);
    a += b;
    EXPECT_EQ(a.greater, 1);
    EXPECT_EQ(a.less, 1);
    EXPECT_EQ(a.statistics.count, 2);
    BootstrapResult c;
    c.observed = 0.5 + 1e-7;
    try {
        a += c;
        FAIL() << "merge should fail";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "BootstrapResult values differ for operator+=");
    }
}
