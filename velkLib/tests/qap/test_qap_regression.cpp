// QAP regression: least squares, standard errors and the permutation tests,
// against NumPy least squares over the observation cells and hand-worked
// cases.

#include <gtest/gtest.h>

#include <mutex>

#include "kelvra/kvr_exception.h"
#include "qap_test_support.h"

using namespace qap_test;
using kvr::graphalgs::qap::BootstrapResults;
using kvr::graphalgs::qap::DenseDoubleGraph;
using kvr::graphalgs::qap::RegressionModel;
using kvr::graphalgs::qap::RegressionResults;
using kvr::graphalgs::qap::Residuals;

namespace {

// All single independents and, when asked, the product of the first two.
RegressionModel fullModel(const Problem& problem, bool pair)
{
    // The entries are positions in problem.independents, not copies of the variables. With pair
    // set, the product needs positions 0 and 1, so the problem must hold at least two
    // independents.
    RegressionModel model;
    for (unsigned i = 0; i < problem.independents.size(); ++i) model.independents.push_back(i);
    if (pair) model.pairs.push_back({0, 1});
    return model;
}

std::vector<DenseDoubleGraph> denseOf(const std::vector<V>& variables)
{
    // Sized up front so that each graph is filled in place and keeps the position of its variable.
    // The residual refit below relies on that order: graph i belongs to coefficient i + 1.
    std::vector<DenseDoubleGraph> out(variables.size());
    for (std::size_t i = 0; i < variables.size(); ++i) variables[i].toGraph(out[i]);
    return out;
}

}  // namespace

TEST(QapRegression, PerfectFitOnACopyOfTheDependent)
{
    Problem problem;
    buildProblem(allKinds()[0], 21, 0, false, problem);
    // buildProblem was asked for no independents, so this copy becomes the only one, and the fit
    // has an intercept and one slope: y = 0 + 1 * y.
    problem.independents.push_back(problem.dependent);
    problem.numberOfPermutations = 5;
    RegressionResults results;
    problem.computeRegression(results);
    ASSERT_EQ(results.coefficients.size(), 2u);
    EXPECT_NEAR(results.coefficients[0], 0, 1e-10);
    EXPECT_NEAR(results.coefficients[1], 1, 1e-10);
    EXPECT_NEAR(results.residuals.residualSumOfSquares, 0, 1e-9);
    // A constant dependent would also leave no residual. A positive total sum of squares shows
    // that there was variation to explain.
    EXPECT_GT(results.residuals.totalSumOfSquares, 0);
    EXPECT_TRUE(results.standardErrorsError.empty());
}

// Failures surface in three ways: a singular main fit throws, a singular auxiliary fit is noted in
// the Dekker results, and too few observations leave the coefficients usable but put a message in
// place of the standard errors.
TEST(QapRegression, SingularAndUnderdeterminedFits)
{
    {
        // Two identical (integer-valued) independents.
        Problem problem;
        buildProblem(allKinds()[0], 22, 1, false, problem);
        // Two equal columns give the matrix X'X two equal rows, so it has no inverse and no unique
        // coefficients exist.
        problem.independents.push_back(problem.independents[0]);
        RegressionResults results;
        EXPECT_EQ(errorOf([&] { problem.computeRegression(results); }), "Could not invert Gramian matrix");
    }
    {
        // One independent: Dekker's auxiliary regression has no predictor.
        Problem problem;
        buildProblem(allKinds()[0], 23, 1, false, problem);
        problem.doDekker = true;
        problem.numberOfPermutations = 3;
        RegressionResults results;
        // This call must return normally. The main fit with one slope is sound, and only the
        // Dekker part reports the failure, through its valid flag and error text.
        problem.computeRegression(results);
        EXPECT_FALSE(results.dekker.valid);
        EXPECT_EQ(results.dekker.error, "Could not invert Gramian matrix");
        // Slot 0 belongs to the intercept, so slot 1 is the single independent. A count of 0 means
        // that no permutation was tallied for it.
        EXPECT_EQ(results.dekker.results[1].statistics.count, 0);
    }
    {
        // 1 x 2 two-mode problem: 2 observations for an intercept and one slope.
        Problem problem;
        const CNodeSet rows = nodeSet("a", 1);
        const CNodeSet cols = nodeSet("b", 2);
        problem.setGraphType(kvr::GraphType(rows.id, cols.id));
        // The points (x, y) are (1, 3) and (2, 5), which the line y = 1 + 2x meets exactly. The
        // slope is therefore 2, but 2 - 1 - 1 = 0 degrees of freedom remain for the error
        // variance.
        problem.addVariable(rows, cols, graphVariable(1, 2, {{0, 0, 3}, {0, 1, 5}}), problem.dependent);
        // The empty variable has to exist first, because addVariable fills it through the
        // reference that back() returns.
        problem.independents.emplace_back();
        problem.addVariable(rows, cols, graphVariable(1, 2, {{0, 0, 1}, {0, 1, 2}}), problem.independents.back());
        problem.numberOfPermutations = 2;
        RegressionResults results;
        problem.computeRegression(results);
        EXPECT_NEAR(results.coefficients[1], 2, 1e-12);
        EXPECT_EQ(results.standardErrorsError, "Too few observations to compute standard errors.");
        EXPECT_EQ(results.robustStandardErrorsError, "Too few observations to compute standard errors.");
    }
}

TEST(QapRegression, NearZeroInverseDiagonalGivesZeroStandardError)
{
    // No fit is run here. The results are filled by hand, so the expected errors can be worked out
    // from the diagonal of X'X and the residual figures alone.
    Problem problem;
    RegressionResults results;
    results.XtX.resize(2, 2);
    results.XtX(0, 0) = 1e12;  // inverse entry 1e-12
    results.XtX(1, 1) = 4;     // inverse entry 0.25
    results.residuals.observationCount = 10;
    results.residuals.independentCount = 1;
    results.residuals.residualSumOfSquares = 32;  // sigma^2 = 32 / 8 = 4
    // Without a cut for tiny values the first error would be sqrt(1e-12 * 4) = 2e-6. The exact
    // comparison with 0.0 below tells the two apart.
    const std::vector<double> se = problem.computeStandardErrors(results);
    ASSERT_EQ(se.size(), 2u);
    EXPECT_EQ(se[0], 0.0);
    EXPECT_DOUBLE_EQ(se[1], 1.0);  // sqrt(0.25 * 4)
}

TEST(QapRegression, ModelListSkipsAFailingModel)
{
    Problem problem;
    buildProblem(allKinds()[0], 24, 2, true, problem);
    RegressionModel bad;
    bad.independents = {0};
    // Independent 0 is valid on its own, so the product with position 9 is what makes this model
    // fail.
    bad.pairs.push_back({0, 9});
    const std::vector<RegressionModel> models{fullModel(problem, false), bad, fullModel(problem, true)};
    std::vector<std::pair<RegressionModel, Residuals> > out;
    // A failing model leaves no gap in the output, so positions shift: out[1] holds models[2].
    // Each entry carries its model along with the residuals, which is how a caller can tell which
    // fit it belongs to.
    problem.computeRegressionModels(models, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].first.pairs.size(), 1u);
    EXPECT_EQ(out[1].second.independentCount, 5);
    // A product term cannot fit worse than the model without it.
    EXPECT_LE(out[1].second.residualSumOfSquares, out[0].second.residualSumOfSquares + 1e-9);
}

TEST(QapRegression, DekkerAndBootstrapRepeatUnderAFixedSeed)
{
    Problem problem;
    buildProblem(allKinds()[0], 26, 2, true, problem);
    problem.doDekker = true;
    problem.numberOfPermutations = 25;
    RegressionResults first;
    // Drawing permutations moves the generator on. Both runs are therefore reseeded just before
    // they start; without the second reseed the later run would continue from where the first one
    // stopped.
    problem.permuter.reseed(17);
    problem.computeRegression(first);
    RegressionResults second;
    problem.permuter.reseed(17);
    problem.computeRegression(second);
    EXPECT_TRUE(first.dekker.valid) << first.dekker.error;
    EXPECT_EQ(first.bootstrappedStandardErrors, second.bootstrappedStandardErrors);
    // The loop starts at 1 because the intercept in slot 0 is not tested by permutation; its count
    // is checked to be 0 after the loop.
    for (std::size_t r = 1; r < first.dekker.results.size(); ++r) {
        EXPECT_EQ(first.dekker.results[r].statistics.count, 25);
        // The sums are compared exactly. Floating-point addition depends on order, so the draws
        // must be the same and must also be added up in a repeatable order.
        EXPECT_EQ(first.dekker.results[r].statistics.sum, second.dekker.results[r].statistics.sum);
        EXPECT_EQ(first.dekker.results[r].greater, second.dekker.results[r].greater);
    }
    EXPECT_EQ(first.dekker.results[0].statistics.count, 0);
    EXPECT_GT(first.bootstrappedStandardErrors[1], 0);
}

TEST(QapRegression, SquareTwoModeSingleThreadedTestsPermuteRowsAndColumnsApart)
{
    Problem problem;
    buildProblem(allKinds()[4], 27, 2, false, problem);
    problem.doDekker = true;
    problem.numberOfPermutations = 20;
    int seen = 0;
    int differing = 0;
    // The counters are plain ints changed without a lock, so this observer depends on its calls
    // not overlapping.
    problem.permutationObserver = [&](const std::vector<int>& rows, const std::vector<int>& cols) {
        ++seen;
        if (rows != cols) ++differing;
    };
    RegressionResults results;
    problem.computeRegression(results);
    // Dekker: 20 per independent; bootstrap: 20.
    EXPECT_EQ(seen, 60);
    // Two separate shuffles can agree by chance, so the test asks for more than half of the 60
    // draws to differ. One permutation shared by rows and columns would give 0.
    EXPECT_GT(differing, 30);
}

TEST(QapRegression, FitsMatchNumpyOnEveryKind)
{
    for (const Kind& kind : allKinds()) {
        for (bool pair : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (pair ? " with pair" : ""));
            Problem problem;
            buildProblem(kind, 31, 2, true, problem);
            // The QAP is built from the problem and the chosen model. Its own dependent and
            // independents are read again further down, so that the refit works on the same
            // regressors as the fit.
            QAP<G> model(problem, fullModel(problem, pair));
            // The permutation tests are not looked at here, so a few rounds are enough and keep
            // the loop over the kinds short.
            model.numberOfPermutations = 3;
            RegressionResults results;
            model.computeRegression(results);
            std::vector<std::pair<int, int> > pairs;
            if (pair) pairs.push_back({0, 1});
            auto ref = numpyReference(problem, pairs);
            const std::size_t k = results.coefficients.size();
            // An assertion rather than an expectation, because the loop below indexes both vectors
            // up to k.
            ASSERT_EQ(ref["coef"].size(), k);
            for (std::size_t j = 0; j < k; ++j) {
                const std::string at = std::to_string(j);
                expectRelative(results.coefficients[j], ref["coef"][j], 1e-8, "coef " + at);
                expectRelative(results.standardizedCoefficients[j], ref["stdcoef"][j], 1e-8, "std coef " + at);
                expectRelative(results.standardErrors[j], ref["se"][j], 1e-8, "se " + at);
                // HC1 is the heteroscedasticity-consistent sandwich estimate scaled by n / (n -
                // p), where p counts the intercept as well.
                expectRelative(results.robustStandardErrors[j], ref["hc1"][j], 1e-8, "hc1 " + at);
            }
            expectRelative(results.residuals.residualSumOfSquares, ref["rss"][0], 1e-8, "rss");
            expectRelative(results.residuals.totalSumOfSquares, ref["tss"][0], 1e-8, "tss");
            EXPECT_EQ(results.residuals.observationCount, static_cast<int>(ref["obs"][0]));

            // A regressor replaced by its residual on the other regressors
            // keeps its least-squares coefficient.
            DenseDoubleGraph y;
            model.dependent.toGraph(y);
            const std::vector<DenseDoubleGraph> X = denseOf(model.independents);
            for (std::size_t i = 0; i < X.size(); ++i) {
                std::vector<DenseDoubleGraph> others;
                for (std::size_t j = 0; j < X.size(); ++j)
                    if (j != i) others.push_back(X[j]);
                RegressionResults auxiliary;
                kvr::graphalgs::qap::computeRegressionCoefficient(X[i], others, auxiliary);
                DenseDoubleGraph residual;
                kvr::graphalgs::qap::calculateResiduals(X[i], others, auxiliary.coefficients, model.traits, residual);
                // The residual goes back into place i, so the column order is unchanged. With
                // three regressors and i = 1, the list {X0, X2} becomes {X0, residual, X2}, and
                // coefficient 2 still belongs to the replaced one. The other coefficients may
                // change and are not compared.
                others.insert(others.begin() + static_cast<std::ptrdiff_t>(i), residual);
                RegressionResults refit;
                kvr::graphalgs::qap::computeRegressionCoefficient(y, others, refit);
                expectRelative(refit.coefficients[i + 1], results.coefficients[i + 1], 1e-8,
                               "residual refit " + std::to_string(i));
            }
        }
    }
}

TEST(QapRegression, DesignMatrixChecks)
{
    Problem problem;
    buildProblem(allKinds()[0], 28, 1, false, problem);
    // Column 1 is a valid index in two columns, so the short row count is the only thing wrong.
    DenseDoubleGraph x(29, 2);  // 30 observations expected
    EXPECT_EQ(errorOf([&] { kvr::graphalgs::qap::copy_edges_to_column(problem.independents[0], x, 1); }),
              "X has an incorrect number of rows");
    // Now the rows are right, and column 2 is one past the last valid index, 1.
    DenseDoubleGraph y(30, 2);
    EXPECT_EQ(errorOf([&] { kvr::graphalgs::qap::copy_edges_to_column(problem.independents[0], y, 2); }),
              "X does not have enough columns.");
}

TEST(QapRegression, PermutersOfOneSeedShuffleAlike)
{
    kvr::graphalgs::qap::ThreadSafePermuter a(99);
    kvr::graphalgs::qap::ThreadSafePermuter b(99);
    std::vector<int> u{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> v = u;
    // Each round shuffles the order left by the previous one, so the two generators must stay in
    // step over several calls and not just on the first.
    for (int t = 0; t < 5; ++t) {
        a.next(u);
        b.next(v);
        EXPECT_EQ(u, v);
    }
    // A single element has only one order, so the shuffle must return it unchanged. It also uses
    // the permuter on doubles instead of ints.
    std::vector<double> one{3.5};
    a.next(one);
    EXPECT_EQ(one, std::vector<double>{3.5});
}
