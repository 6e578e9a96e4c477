// binary_multiply_transpose2 (A A-transposed over the stored pattern) on a
// 10^4 x 10^4 matrix with 10^5 entries at random places, into the float
// sparse result and into a bit matrix. bench_algebra_scipy.py times the
// same product with SciPy on the same machine.

#include <benchmark/benchmark.h>

#include <random>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_matrix.h"

namespace {

constexpr int kSize = 10000;
constexpr int kEntries = 100000;

const SparseMatrixT<float>& randomMatrix()
{
    static const SparseMatrixT<float> m = [] {
        SparseMatrixT<float> out;
        out.resize(kSize, kSize, 0);
        std::mt19937 rng(2024);
        std::uniform_int_distribution<int> place(0, kSize - 1);
        std::uniform_real_distribution<float> value(0.1f, 1.0f);
        int stored = 0;
        while (stored < kEntries) {
            const int r = place(rng);
            const int c = place(rng);
            if (out.findIndexOfAlter(r, c) >= 0)
                continue;
            out.setEdge(r, c, value(rng));
            ++stored;
        }
        return out;
    }();
    return m;
}

void BinaryMultiplyTranspose2Sparse(benchmark::State& state)
{
    const SparseMatrixT<float>& a = randomMatrix();
    SparseMatrixT<float> g;
    std::size_t entries = 0;
    for (auto _ : state) {
        matrix::binary_multiply_transpose2(a, a, g);
        entries = g.edges.nonZeros();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["result_entries"] = static_cast<double>(entries);
}
BENCHMARK(BinaryMultiplyTranspose2Sparse)->Unit(benchmark::kMillisecond);

void BinaryMultiplyTranspose2Bits(benchmark::State& state)
{
    const SparseMatrixT<float>& a = randomMatrix();
    DenseMatrixT<bool> g;
    for (auto _ : state) {
        matrix::binary_multiply_transpose2(a, a, g);
        benchmark::DoNotOptimize(g.edges.bytes.data());
    }
}
BENCHMARK(BinaryMultiplyTranspose2Bits)->Unit(benchmark::kMillisecond);

}  // namespace
