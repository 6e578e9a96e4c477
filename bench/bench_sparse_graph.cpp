// Sparse edge store: filling 10^6 edges in row order and out of order, and
// looking every edge up. Two shapes with the same edge count: many short
// rows (100000 rows of 10 edges) and few long rows (1000 rows of 1000
// edges), where an out-of-order insert moves the entries behind it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "kelvra/model/sparse_matrix.h"

namespace {

// Builds one edge list per shape, cached for the whole process, and times a sparse matrix against
// it. The fill cases build a new matrix in each iteration, so its allocation and destruction are
// timed along with the inserts. The lookup cases fill one matrix before timing starts and then
// only read it. Every case reports kEdges items per iteration, which makes the item rates of the
// two shapes directly comparable.
constexpr int kEdges = 1000000;

struct EdgeList {
    int rows = 0;
    int cols = 0;
    std::vector<std::pair<int, int>> rowOrder;  // row-major, ascending columns
    std::vector<std::pair<int, int>> shuffled;  // the same edges, random order
};

// `perRow` distinct random columns in every row, kEdges in all.
const EdgeList& edgeList(int perRow)
{
    // Slot 0 belongs to perRow 10 and slot 1 to any other value, and a filled slot is returned as
    // it is. Besides 10, only one further row length can therefore be used per process.
    static EdgeList lists[2];
    EdgeList& list = lists[perRow == 10 ? 0 : 1];
    if (!list.rowOrder.empty())
        return list;
    // perRow has to divide kEdges, or the list comes out shorter than the kEdges items reported:
    // 1000000 / 10 gives 100000 rows, 1000000 / 1000 gives 1000.
    list.rows = kEdges / perRow;
    list.cols = 100000;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> column(0, list.cols - 1);
    list.rowOrder.reserve(kEdges);
    std::vector<int> cols;
    for (int r = 0; r < list.rows; ++r) {
        cols.clear();
        while (static_cast<int>(cols.size()) < perRow) {
            cols.push_back(column(rng));
            // Duplicates are dropped only once perRow columns are drawn. If 10 draws hold one
            // repeat, 9 columns survive, the loop draws one more and checks again, so the row ends
            // sorted and distinct.
            if (static_cast<int>(cols.size()) == perRow) {
                std::sort(cols.begin(), cols.end());
                cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
            }
        }
        for (int c : cols)
            list.rowOrder.emplace_back(r, c);
    }
    list.shuffled = list.rowOrder;
    std::shuffle(list.shuffled.begin(), list.shuffled.end(), rng);
    return list;
}

void fill(SparseMatrixT<float>& m, const EdgeList& list, const std::vector<std::pair<int, int>>& order)
{
    m.resize(list.rows, list.cols, 0);
    for (const auto& e : order)
        m.setEdge(e.first, e.second, 1.0f);
}

void BM_FillRowOrder(benchmark::State& state)
{
    const EdgeList& list = edgeList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SparseMatrixT<float> m;
        fill(m, list, list.rowOrder);
        // Handing the edge count to the benchmark library keeps the compiler from discarding the
        // fill as unused work.
        benchmark::DoNotOptimize(m.edges.nonZeros());
    }
    state.SetItemsProcessed(state.iterations() * kEdges);
}

// The loader path: each row reserved once with its entry count.
void BM_FillRowOrderReserved(benchmark::State& state)
{
    const int perRow = static_cast<int>(state.range(0));
    const EdgeList& list = edgeList(perRow);
    for (auto _ : state) {
        SparseMatrixT<float> m;
        m.resize(list.rows, list.cols, 0);
        // No row has index -1, so the first edge already triggers a reservation. One reservation
        // per row relies on rowOrder keeping the edges of a row together.
        int lastRow = -1;
        for (const auto& e : list.rowOrder) {
            if (e.first != lastRow) {
                m.reserveEdges(e.first, static_cast<std::uint64_t>(perRow));
                lastRow = e.first;
            }
            m.setEdge(e.first, e.second, 1.0f);
        }
        benchmark::DoNotOptimize(m.edges.nonZeros());
    }
    state.SetItemsProcessed(state.iterations() * kEdges);
}

void BM_FillShuffled(benchmark::State& state)
{
    const EdgeList& list = edgeList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SparseMatrixT<float> m;
        fill(m, list, list.shuffled);
        benchmark::DoNotOptimize(m.edges.nonZeros());
    }
    state.SetItemsProcessed(state.iterations() * kEdges);
}

void lookupAll(benchmark::State& state, bool shuffled)
{
    const EdgeList& list = edgeList(static_cast<int>(state.range(0)));
    SparseMatrixT<float> m;
    // Filled in row order for both lookup cases, so they differ only in the order of the reads.
    fill(m, list, list.rowOrder);
    const auto& order = shuffled ? list.shuffled : list.rowOrder;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& e : order)
            sum += m.getEdgeValue(e.first, e.second);
        // The exact comparison is valid because every edge weighs 1 and a float holds all whole
        // numbers up to 16,777,216, well above kEdges. A lookup that returns 0 leaves the sum
        // short.
        if (sum != static_cast<float>(kEdges))
            state.SkipWithError("an edge was not found");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEdges);
}

void BM_LookupRowOrder(benchmark::State& state) { lookupAll(state, false); }
void BM_LookupShuffled(benchmark::State& state) { lookupAll(state, true); }

}  // namespace

BENCHMARK(BM_FillRowOrder)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRowOrderReserved)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillShuffled)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupRowOrder)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupShuffled)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
