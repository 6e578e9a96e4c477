/*
 * Splits the nodes of a graph top-down by correlating their profiles again and again until the
 * coefficients approach 1 or -1. A work stack holds the groups still to be examined; each one is
 * cut out as a submatrix, iterated, and divided in two by following strong positive correlations.
 * A successful split records a join, gives the second half a new group id in the running final
 * partition, and pushes both halves one level deeper. When the stack is empty, the joins are
 * reversed and the partitions renumbered. Progress is estimated from the depth of the group on top
 * of the stack.
 */
#include "kelvra/clustering/concor.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <iostream>
#include <string>

#include "kelvra/algorithms/subgraph.h"
#include "kelvra/clustering/group_statistics.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/dense_matrix_eigen.h"
#include "kelvra/model/sparse_graph.h"

template <class G>
void CClusterConcorT<G>::ConcorThread::execute()
{
    // Operation 1 multiplies rows with rows and operation 0 columns with columns, so the first
    // gives a rows by rows result and the second a cols by cols one.
    if (operation == 1) {
        dense_matrix::fromEigen(dense_matrix::asEigen(*left) * dense_matrix::asEigen(*right).transpose(),
                                *out);
    } else if (operation == 0) {
        dense_matrix::fromEigen(dense_matrix::asEigen(*left).transpose() * dense_matrix::asEigen(*right),
                                *out);
    } else {
        std::cout << "Invalid concor thread operation" << std::endl;
    }
}

template <class G>
int CClusterConcorT<G>::nodeCount(int rows, int cols) const
{
    // A matrix that is not square needs one of the two flags to say which side is clustered; with
    // neither, the count is 0.
    if (rows == cols || useRows) return rows;
    if (useCols) return cols;
    return 0;
}

template <class G>
bool CClusterConcorT<G>::compute(const G& graph)
{
    return compute(std::vector<G>{graph});
}

template <class G>
bool CClusterConcorT<G>::checkParameters(const std::vector<G>& graphs)
{
    if (graphs.empty()) return false;
    const G& first = graphs.front();
    for (const G& g : graphs)
        if (g.rows() != first.rows() || g.cols() != first.cols()) return false;
    if (useRows && useCols && first.rows() != first.cols()) return false;
    const int n = nodeCount(first.rows(), first.cols());
    if (n < minGroupSize) return false;
    const std::uint64_t available = kvr::availableSystemMemory();
    const std::uint64_t size = static_cast<std::uint64_t>(n);
    // A correlation matrix takes 4 bytes per float, so 50,000 nodes need more than 10,000,000,000
    // bytes available. The product is formed in 64 bits because 50,000 squared already exceeds a
    // 32-bit int. A reported 0 skips the test.
    if (available != 0 && available <= 4 * size * size) return false;
    return true;
}

template <class G>
bool CClusterConcorT<G>::compute(const std::vector<G>& graphs)
{
    if (!checkParameters(graphs)) return false;
    const G& graph = graphs.front();
    const int n = nodeCount(graph.rows(), graph.cols());

    hierarchicalClusters.clear();
    hierarchicalClusters.resize(n);
    progressDone = 0;
    if (progressCallBack != nullptr) (*progressCallBack)(0);

    // This is a reference, so the ids that updateStack writes into finalPartition show up here
    // without copying back.
    kvr::graphalgs::Partition& running = hierarchicalClusters.finalPartition;
    hierarchicalClusters.initialPartition.setComplete(n);
    hierarchicalClusters.initialPartition.value =
        kvr::graphalgs::newmanModularity(graph, hierarchicalClusters.initialPartition);
    running = hierarchicalClusters.initialPartition;

    workStack.clear();
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) all[static_cast<std::size_t>(i)] = i;
    workStack.emplace_back(all, 1);

    while (!workStack.empty()) {
        // The group is copied because its stack entry is popped, and new ones are pushed, while
        // its depth is still in use.
        const Group group = workStack.back();
        const int d = group.depth;
        // Groups below minGroupSize are not split further, but a split may itself produce such
        // small groups.
        if (d > maxDepth || static_cast<int>(group.groupOf.size()) < minGroupSize) {
            workStack.pop_back();
            // The group ends here, so the cost estimated for all levels below it is credited at
            // once.
            progressDone += subtreeTime(d);
        } else {
            std::vector<int> first, second;
            iterate(graph, group.groupOf, first, second);
            // The pop waits until iterate has returned, because reportProgress reads the current
            // depth from the top of the stack.
            workStack.pop_back();
            updateStack(workStack, graph, first, second, d);
            progressDone += std::pow(0.5f, 3.0f * static_cast<float>(d));
        }
    }

    running.value = kvr::graphalgs::newmanModularity(graph, running);
    hierarchicalClusters.reverse();
    hierarchicalClusters.computePermutation(n, false);
    hierarchicalClusters.initialPartition.renumber(1);
    hierarchicalClusters.finalPartition.renumber(1);
    if (progressCallBack != nullptr) (*progressCallBack)(100);
    return true;
}

template <class G>
bool CClusterConcorT<G>::iterate(const G& graph, const std::vector<int>& members, std::vector<int>& first,
                                 std::vector<int>& second)
{
    std::vector<int> allRows(static_cast<std::size_t>(graph.rows())),
        allCols(static_cast<std::size_t>(graph.cols()));
    for (int i = 0; i < graph.rows(); ++i) allRows[static_cast<std::size_t>(i)] = i;
    for (int i = 0; i < graph.cols(); ++i) allCols[static_cast<std::size_t>(i)] = i;

    CDenseGraphT<float, float> sub;
    if (useRows && useCols)
        kvr::graphalgs::subgraph(graph, members, members, sub);
    else if (useRows)
        kvr::graphalgs::subgraph(graph, members, allCols, sub);
    else if (useCols)
        kvr::graphalgs::subgraph(graph, allRows, members, sub);
    else
        kvr::graphalgs::subgraph(graph, members, members, sub);
    // With this flag set, correlate includes the diagonal entries in the row and column means.
    sub.matrixProperties.diagonal = true;

    DenseMatrixT<float> working;
    reportProgress(1);
    correlate(sub, working);
    for (int i = 2;; ++i) {
        // One correlation has been done before the loop, so i - 1 is the number completed. With
        // maxIterations at 3 the matrix is correlated at most three times, and at least once
        // whatever the limit.
        if (converged(working) || i - 1 >= maxIterations) break;
        reportProgress(i);
        DenseMatrixT<float> next;
        correlate(working, next);
        working = std::move(next);
    }
    partition(working, members, first, second);
    return true;
}

template <class G>
void CClusterConcorT<G>::correlate(const DenseMatrixT<float>& in, DenseMatrixT<float>& out)
{
    const int rows = in.rows();
    const int cols = in.cols();
    const int k = nodeCount(rows, cols);

    std::vector<float> rowMean(static_cast<std::size_t>(rows), 0.f),
        colMean(static_cast<std::size_t>(cols), 0.f);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const float v = in(r, c);
            if (v == 0) continue;
            if (r == c && !in.matrixProperties.diagonal) continue;
            rowMean[static_cast<std::size_t>(r)] += v;
            colMean[static_cast<std::size_t>(c)] += v;
        }
    // Zero entries were skipped in the sums but still count in the divisor, so a row 0, 0, 6 has
    // mean 2.
    for (float& v : rowMean) v = cols > 0 ? v / static_cast<float>(cols) : 0.f;
    for (float& v : colMean) v = rows > 0 ? v / static_cast<float>(rows) : 0.f;

    out.resize(k, k);
    std::vector<float> norm(static_cast<std::size_t>(k), 0.f);

    DenseMatrixT<float> rowCentred, colCentred, rowProducts, colProducts;
    if (useRows) {
        rowCentred = in;
        for (int r = 0; r < rows && r < k; ++r)
            for (int c = 0; c < cols; ++c) rowCentred(r, c) -= rowMean[static_cast<std::size_t>(r)];
    }
    if (useCols) {
        colCentred = in;
        for (int c = 0; c < cols && c < k; ++c)
            for (int r = 0; r < rows; ++r) colCentred(r, c) -= colMean[static_cast<std::size_t>(c)];
    }

    // The two products write to separate matrices and share no output, so they can run side by
    // side. Both joins must finish before either product is read below.
    if (useRows && useCols && pellan_utils::threads::NProcessors() >= 2) {
        PUThreadGroup<ConcorThread> group;
        group.add(new ConcorThread(1, &rowCentred, &rowCentred, &rowProducts));
        group.add(new ConcorThread(0, &colCentred, &colCentred, &colProducts));
        for (ConcorThread* t : group) t->run();
        for (ConcorThread* t : group) t->join();
        // A failed worker leaves its product half-computed: never combine it.
        for (ConcorThread* t : group)
            if (t->isError()) throw kvr_exception(t->getErrorMessage());
    } else {
        if (useRows) ConcorThread(1, &rowCentred, &rowCentred, &rowProducts).execute();
        if (useCols) ConcorThread(0, &colCentred, &colCentred, &colProducts).execute();
    }

    for (int i = 0; i < k; ++i) {
        float& ni = norm[static_cast<std::size_t>(i)];
        // The diagonal of a product is the squared length of a centred profile. With both flags
        // set, a node's row and column parts are added, as if they were one long profile with each
        // part centred on its own mean.
        if (useRows) ni += rowProducts(i, i);
        if (useCols) ni += colProducts(i, i);
        for (int j = 0; j < k; ++j) {
            float v = 0;
            if (useRows) v += rowProducts(i, j);
            if (useCols) v += colProducts(i, j);
            out(i, j) = v;
        }
    }
    for (int j = 0; j < k; ++j)
        for (int l = 0; l <= j; ++l) {
            // Products become correlations here: squared lengths 4 and 9 with a product of 3 give
            // 3 / 6 = 0.5. Only l <= j is visited, so each pair is divided once and then mirrored,
            // which keeps the matrix exactly symmetric.
            const float h = std::sqrt(norm[static_cast<std::size_t>(j)] * norm[static_cast<std::size_t>(l)]);
            if (h != 0) {
                out(j, l) = out(j, l) / h;
                out(l, j) = out(j, l);
            } else {
                // A zero h means that at least one of the two profiles is constant and has no
                // defined correlation. Equal means count as full agreement; otherwise the entry
                // keeps its product with a zero profile, which is 0. Using rows alone, constant
                // rows of 2 and 2 get 1, and rows of 2 and 3 get 0.
                const bool rowsEqual =
                    !useRows || rowMean[static_cast<std::size_t>(j)] == rowMean[static_cast<std::size_t>(l)];
                const bool colsEqual =
                    !useCols || colMean[static_cast<std::size_t>(j)] == colMean[static_cast<std::size_t>(l)];
                if (rowsEqual && colsEqual) {
                    out(j, l) = 1;
                    out(l, j) = 1;
                }
            }
        }
}

template <class G>
bool CClusterConcorT<G>::converged(const DenseMatrixT<float>& correlations)
{
    float f = 0;
    for (int c = 0; c < correlations.cols(); ++c)
        for (int r = 0; r < correlations.rows(); ++r) {
            const float gap = 1 - std::fabs(correlations(r, c));
            // Entries of exactly 0 have a gap of 1 and are ignored, since otherwise they would
            // hold up convergence. Entries 1, -0.98 and 0.9 leave a largest gap of about 0.1,
            // which passes a threshold of 0.2 but not one of 0.05.
            if (gap < 1 && gap > f) f = gap;
        }
    return convergenceThreshold > f;
}

template <class G>
bool CClusterConcorT<G>::partition(const DenseMatrixT<float>& correlations, const std::vector<int>& members,
                                   std::vector<int>& first, std::vector<int>& second)
{
    first.clear();
    second.clear();
    const int k = static_cast<int>(members.size());
    if (k == 0) return true;
    const int size = std::min(k, std::min(correlations.rows(), correlations.cols()));
    std::vector<bool> reached(static_cast<std::size_t>(k), false);
    std::deque<int> queue;
    // The search starts at position 0, so the first half contains members[0] and only the second
    // half can come out empty for a non-empty group.
    reached[0] = true;
    queue.push_back(0);
    while (!queue.empty()) {
        const int r = queue.front();
        queue.pop_front();
        if (r >= size) continue;
        for (int c = 0; c < size; ++c)
            if (!reached[static_cast<std::size_t>(c)] && correlations(r, c) > 0.5f) {
                reached[static_cast<std::size_t>(c)] = true;
                queue.push_back(c);
            }
    }
    for (int i = 0; i < k; ++i)
        (reached[static_cast<std::size_t>(i)] ? first : second)
            .push_back(members[static_cast<std::size_t>(i)]);
    return true;
}

template <class G>
void CClusterConcorT<G>::updateStack(std::vector<Group>& stack, const G& graph, const std::vector<int>& first,
                                     const std::vector<int>& second, int depth)
{
    // An empty half means the group did not divide, so it keeps its id and is not pushed again.
    if (first.empty() || second.empty()) return;
    kvr::graphalgs::Partition& running = hierarchicalClusters.finalPartition;
    // The modularity is taken before the ids change, so it belongs to the partition in which both
    // halves are still one group.
    const double q = kvr::graphalgs::newmanModularity(graph, running);
    hierarchicalClusters.joins.emplace_back(first.front(), second.front(), depth, q);
    // The join was just appended, so the first split hands out id 2, the next one 3, and so on.
    // The first half keeps the id it had.
    const int id = static_cast<int>(hierarchicalClusters.joins.size()) + 1;
    for (int member : second) running.groupOf[static_cast<std::size_t>(member)] = id;
    stack.emplace_back(first, depth + 1);
    stack.emplace_back(second, depth + 1);
}

template <class G>
float CClusterConcorT<G>::subtreeTime(int depth)
{
    if (depth > maxDepth) return 0;
    float total = 0;
    for (int k = 0; k <= maxDepth - depth; ++k) {
        const float cost = std::pow(0.5f, static_cast<float>(depth + k));
        // Level k below this one holds up to 2^k groups, each assumed half the size of its parent
        // and cubic in cost. With maxDepth 2, depth 1 gives 1/8 + 2/64 = 0.15625.
        total += std::pow(2.0f, static_cast<float>(k)) * cost * cost * cost;
    }
    return total;
}

template <class G>
void CClusterConcorT<G>::reportProgress(int iteration)
{
    if (progressCallBack == nullptr) return;
    const int d = workStack.empty() ? 1 : workStack.back().depth;
    // The running group adds the share of its own cost that matches the iterations done so far.
    const float value = progressDone + std::pow(0.5f, 3.0f * static_cast<float>(d)) *
                                           static_cast<float>(iteration) / static_cast<float>(maxIterations);
    const int percent = static_cast<int>(value / subtreeTime(0) * 100.0f);
    (*progressCallBack)(percent);
}

template class CClusterConcorT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
