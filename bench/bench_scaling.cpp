// Correspondence analysis of a 2,000 x 1,500 weighted table, 100
// sweeps of scaling on 300 points, and a socio-cultural map sweep of 16
// tasks on a 40 x 30 frequency with one thread and with all processors.
// bench_scaling_numpy.py times NumPy's SVD of the same standardised matrix.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "kelvra/model/sparse_graph.h"
#include "kelvra/random_init.h"
#include "kelvra/scaling/correspondence_analysis.h"
#include "kelvra/scaling/mds_newton_raphson.h"
#include "kelvra/scaling/scm_parallel.h"
#include "pellan_utils/threads.h"

namespace {

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;

// Every cell a weight in [1, 10) from a fixed quadratic hash of its place,
// so that bench_scaling_numpy.py builds the very same table.
SparseFloat hashedTable(int rows, int cols)
{
    SparseFloat g(rows, cols);
    g.id = kvr::GraphID(kvr::NodeSetID(kvr::NodeSetType("agent"), "rows"),
                        kvr::NodeSetID(kvr::NodeSetType("task"), "cols"), "table");
    for (long r = 0; r < rows; ++r)
        for (long c = 0; c < cols; ++c) {
            // No term is negative, so the remainder lies in 0 to 999 and the weight in 1.0 to
            // 9.991. For r = 1, c = 2 the sum is 31 + 68 + 26 + 7 + 6 = 138, giving 2.242. The
            // NumPy script must use the same formula, or the two timings are of different tables.
            const long h = (31 * r * r + 17 * c * c + 13 * r * c + 7 * r + 3 * c) % 1000;
            g.setEdge(static_cast<int>(r), static_cast<int>(c), static_cast<float>(1.0 + h * 0.009));
        }
    return g;
}

void CorrespondenceAnalysis2000x1500(benchmark::State& state)
{
    const SparseFloat table = hashedTable(2000, 1500);
    for (auto _ : state) {
        // A new object per iteration keeps results of an earlier run out of the measurement; the
        // table is built once, outside the timing.
        kvr::correspondence_analysis::Algorithm<SparseFloat> ca;
        ca.compute(table);
        benchmark::DoNotOptimize(ca.rowCoordinates(0, 0));
    }
}
BENCHMARK(CorrespondenceAnalysis2000x1500)->Unit(benchmark::kSecond)->Iterations(1);

void ScalingSweeps300(benchmark::State& state)
{
    // Dissimilarities: distances of random points in the plane.
    const int n = 300;
    std::mt19937 rng(300);
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    std::vector<double> x(n), y(n);
    // The comma operator fixes the order of the two draws, x before y, so the points are the same
    // in every run.
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = coordinate(rng), y[static_cast<std::size_t>(i)] = coordinate(rng);
    SparseFloat d(n, n);
    // Both (i, j) and (j, i) are set, to the same distance, which keeps the matrix symmetric.
    // Diagonal cells are left unset.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j)
                d.setEdge(i, j, static_cast<float>(std::hypot(x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(j)],
                                                              y[static_cast<std::size_t>(i)] - y[static_cast<std::size_t>(j)])));
    MDS_NewtonRaphson<float> solver;
    solver.setDissimilarities(d);
    // Reseeding has to come before the random starting point is drawn, so that each run begins
    // from the same configuration.
    CRandomInit::RandomReseed(300);
    solver.setRandomStartingPoint();
    solver.points = solver.startingPoint;
    // Points are visited in index order, 0 to 299; the order needs one entry per point.
    solver.updateOrder.resize(n);
    for (int i = 0; i < n; ++i) solver.updateOrder[static_cast<std::size_t>(i)] = i;
    for (auto _ : state) {
        // Work on a copy of the starting point, so every iteration times the same 100 sweeps
        // rather than continuing from where the previous one ended.
        MDS_NewtonRaphson<float>::Configuration points = solver.startingPoint;
        for (int sweep = 0; sweep < 100; ++sweep) solver.update(points);
        benchmark::DoNotOptimize(points(0, 0));
    }
}
BENCHMARK(ScalingSweeps300)->Unit(benchmark::kMillisecond);

void MapSweep16Tasks(benchmark::State& state)
{
    const SparseFloat frequency = [] {
        // Counts 0 to 9 at random places.
        SparseFloat g(40, 30);
        g.id = kvr::GraphID(kvr::NodeSetID(kvr::NodeSetType("agent"), "rows"),
                            kvr::NodeSetID(kvr::NodeSetType("task"), "cols"), "frequency");
        std::mt19937 rng(40);
        std::uniform_int_distribution<int> count(0, 9);
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 30; ++c) {
                const int v = count(rng);
                // Zero counts are not stored: about one cell in ten of the 1,200 stays empty.
                if (v != 0) g.setEdge(r, c, static_cast<float>(v));
            }
        return g;
    }();
    kvr::graphalgs::scm_parallel::WorkerInput<SparseFloat> input;
    // Only the address is handed over, so the frequency graph must outlive the input and every
    // sweep built from it.
    input.graph = &frequency;
    input.modelType = kvr::graphalgs::scm::Levine;
    input.dimensions = 2;
    input.parameters.maxIterations = 10;
    // Four powers times four attenuations make the 16 tasks of the name.
    const std::vector<float> powers = {1, 1.5f, 2, 3}, attenuations = {0.5f, 1, 1.5f, 2};
    for (auto _ : state) {
        kvr::graphalgs::scm_parallel::Algorithm<SparseFloat> sweep(input);
        sweep.threadCount = static_cast<int>(state.range(0));
        // Reseeded in each iteration, so the one-thread and the all-processor case start from the
        // same random state and their times can be compared.
        CRandomInit::RandomReseed(16);
        const bool ok = sweep.run(powers, attenuations);
        if (!ok) state.SkipWithError("sweep failed");
    }
    state.counters["threads"] = static_cast<double>(state.range(0));
}
// The processor count is read when the benchmark is registered, before main runs. On a
// single-processor machine both cases use one thread.
BENCHMARK(MapSweep16Tasks)
    ->Arg(1)
    ->Arg(static_cast<int>(pellan_utils::threads::NProcessors()))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
