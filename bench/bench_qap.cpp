// QAP permutation tests on a 500-node problem with three independents:
// correlation significance and regression with Y-permutation, 1,000
// permutations each, on one thread and on every processor (argument 0).

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "velk/qap/qap.h"

namespace {

using G = kvr::graphalgs::qap::SparseDoubleGraph;
using V = kvr::graphalgs::qap::Variable<G>;

// Builds the set by appending to an empty one, with ids n0 to n499 for n = 500. Position i
// therefore always carries the same id, and one such set can serve as rows and columns of every
// variable.
CNodeSet agents(int n)
{
    CNodeSet set(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"), 0);
    for (int i = 0; i < n; ++i) set.append(kvr::string_lowercase("n" + std::to_string(i)));
    return set;
}

// A directed graph with about `density` of its off-diagonal cells set to 1 .. 5.
V randomGraph(int n, double density, std::mt19937& rng)
{
    V v;
    v.graph.resize(n, n, 0);
    std::uniform_real_distribution<double> coin(0, 1);
    // The diagonal test comes first, so a self-link cell takes no draw from the generator. Columns
    // are visited in ascending order, so each row receives its entries already sorted. rng() % 5
    // gives 0 to 4, hence the stored values 1 to 5.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && coin(rng) < density) v.graph.edges.row(i).append(j, 1.0 + static_cast<double>(rng() % 5));
    v.graph.matrixProperties = matrix::Properties(false, false, false, false);
    return v;
}

// One generator feeds all four graphs in turn: they differ from each other but are identical in
// every run. Reordering the calls changes the data.
void buildProblem(QAP<G>& problem, int n)
{
    std::mt19937 rng(2024);
    const CNodeSet set = agents(n);
    problem.addVariable(set, set, randomGraph(n, 0.05, rng), problem.dependent);
    for (int k = 0; k < 3; ++k) {
        // The slot must exist before addVariable, which is handed a reference to it.
        problem.independents.emplace_back();
        problem.addVariable(set, set, randomGraph(n, 0.05, rng), problem.independents.back());
    }
    problem.numberOfPermutations = 1000;
    problem.seed = 1;
}

void BM_QapCorrelationSignificance(benchmark::State& state)
{
    QAP<G> problem;
    buildProblem(problem, 500);
    // The argument is 1 or 0. Since 0 only asks for every processor, the counter below reports the
    // count the problem actually settled on.
    problem.threadCount = static_cast<unsigned>(state.range(0));
    problem.doCorrelationMatrix = false;
    for (auto _ : state) {
        kvr::graphalgs::qap::CorrelationResults results;
        problem.computeCorrelation(results);
        benchmark::DoNotOptimize(results.pearson.results.data());
    }
    state.counters["threads"] = problem.effectiveThreadCount();
}
// Wall-clock time is needed to compare thread counts, because the default CPU time covers the main
// thread and misses the work of others.
BENCHMARK(BM_QapCorrelationSignificance)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QapRegressionYPermutation(benchmark::State& state)
{
    QAP<G> problem;
    buildProblem(problem, 500);
    problem.threadCount = static_cast<unsigned>(state.range(0));
    problem.doYPermutation = true;
    for (auto _ : state) {
        kvr::graphalgs::qap::RegressionResults results;
        problem.computeRegression(results);
        benchmark::DoNotOptimize(results.coefficients.data());
    }
    state.counters["threads"] = problem.effectiveThreadCount();
}
BENCHMARK(BM_QapRegressionYPermutation)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
