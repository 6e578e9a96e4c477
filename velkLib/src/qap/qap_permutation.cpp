/*
 * Supplies the random relabellings for the permutation tests, applies them to graphs and vectors,
 * tallies the outcomes and runs the trials in worker threads. ThreadSafePermuter owns the random
 * engine behind a mutex, and the foreach functions draw from it, fill a reused working copy and
 * hand that to a callback until the count is reached or the callback returns false. ThreadGroup
 * splits the trials among workers and waits for them; the tallies can then be added up with the +=
 * operators.
 */
#include "velk/qap/qap_permutation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <utility>

#include "kelvra/kvr_exception.h"

namespace kvr {
namespace graphalgs {
namespace qap {

// Ties are counted only on exact equality. With 0.4 observed, trials of 0.5, 0.4 and 0.1 add one
// each to greater, equal and less. A NaN falls into none of the three counters but still enters
// the statistics.
void BootstrapResult::addBootstrapValue(double x)
{
    statistics += x;
    if (x > observed)
        ++greater;
    else if (x < observed)
        ++less;
    else if (x == observed)
        ++equal;
}

BootstrapResult& BootstrapResult::operator+=(const BootstrapResult& other)
{
    // Tallies can only be added when they were counted against the same observed value. The
    // negated test also refuses NaN, because a comparison with NaN is false.
    if (!(std::fabs(observed - other.observed) < 1e-8))
        throw kvr_exception("BootstrapResult values differ for operator+=");
    statistics += other.statistics;
    greater += other.greater;
    less += other.less;
    equal += other.equal;
    return *this;
}

void BootstrapResults::initialize(const std::vector<double>& observed)
{
    results.assign(observed.size(), BootstrapResult());
    for (std::size_t i = 0; i < observed.size(); ++i) results[i].observed = observed[i];
}

BootstrapResults& BootstrapResults::operator+=(const BootstrapResults& other)
{
    // Checked before the loop so that a shorter operand is not read past its end.
    if (results.size() != other.results.size()) throw kvr_exception("Cannot add BootstrapResults of different sizes.");
    for (std::size_t i = 0; i < results.size(); ++i) results[i] += other.results[i];
    return *this;
}

BootstrapResults& BootstrapResults::operator+=(const std::vector<double>& values)
{
    if (results.size() != values.size()) throw kvr_exception("Wrong size coefficient vector.");
    for (std::size_t i = 0; i < values.size(); ++i) results[i].addBootstrapValue(values[i]);
    return *this;
}

// ---------------------------------------------------------------- permuter

template <class T>
void ThreadSafePermuter::shuffle(std::vector<T>& v)
{
    if (v.size() < 2) return;
    for (std::size_t p = 0; p + 1 < v.size(); ++p) {
        const std::size_t r = v.size() - p;
        // Picks from position p to the end, the element itself included, which a Fisher-Yates
        // shuffle needs to reach all orders. For 5 elements and p = 1, r is 4 and q lies in 1 to
        // 4.
        const std::size_t q = p + static_cast<std::size_t>(engine() % r);
        std::swap(v[p], v[q]);
    }
}

void ThreadSafePermuter::reseed(unsigned int seed)
{
    std::lock_guard<std::mutex> guard(mutex);
    engine.seed(seed);
    // Each draw shuffles the previous arrangement further, so the engine's seed alone does not fix
    // the sequence. Emptying both vectors makes the next draw start from the identity again.
    runRows_.clear();
    runCols_.clear();
}

void ThreadSafePermuter::next(std::vector<int>& v)
{
    // The lock protects the shared engine. The vector belongs to the caller and must not be used
    // by another thread meanwhile.
    std::lock_guard<std::mutex> guard(mutex);
    shuffle(v);
}

void ThreadSafePermuter::next(std::vector<double>& v)
{
    std::lock_guard<std::mutex> guard(mutex);
    shuffle(v);
}

namespace {
void resetIdentity(std::vector<int>& p, int n)
{
    // A vector of the right size keeps its present order, so successive shuffles build on each
    // other. It is rebuilt as 0, 1, 2 and so on only when the size changes.
    if (static_cast<int>(p.size()) == n) return;
    p.resize(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(p.begin(), p.end(), 0);
}
}  // namespace

void ThreadSafePermuter::nextPermutation(int rows, int cols, bool bimodal, std::vector<int>& rowOut,
                                         std::vector<int>& colOut)
{
    // Rows and columns are drawn and copied out under one lock, so two workers cannot get halves
    // of the same draw.
    std::lock_guard<std::mutex> guard(mutex);
    resetIdentity(runRows_, rows);
    shuffle(runRows_);
    rowOut = runRows_;
    if (bimodal) {
        resetIdentity(runCols_, cols);
        shuffle(runCols_);
        colOut = runCols_;
    } else {
        // In a one-mode problem rows and columns are the same nodes, so both must be relabelled
        // alike; separate orders would tear the network apart.
        colOut = runRows_;
    }
    // Called with the lock held, so the observer sees the draws one at a time and in order. An
    // observer that called back into this permuter would deadlock.
    if (observer) observer(rowOut, colOut);
}

// ---------------------------------------------------------------- graphs

namespace {
void checkPermutationSizes(const std::vector<int>& rows, const std::vector<int>& cols, int rowCount, int colCount)
{
    if (static_cast<int>(rows.size()) != rowCount)
        throw kvr_exception("Row permutation size does not equal graph rows.");
    if (static_cast<int>(cols.size()) != colCount)
        throw kvr_exception("Column permutation size does not equal graph columns.");
}
}  // namespace

// Moves cell (i, j) to (rowPermutation[i], colPermutation[j]). With the permutation 1, 2, 0 for
// both, links from row 0 to columns 1 and 2 become links from row 1 to columns 2 and 0.
void permuteGraph(const SparseDoubleGraph& graph, const std::vector<int>& rowPermutation,
                  const std::vector<int>& colPermutation, SparseDoubleGraph& out)
{
    checkPermutationSizes(rowPermutation, colPermutation, graph.rows(), graph.cols());
    out.resize(graph.rows(), graph.cols(), 0);
    // A square graph flagged as having no diagonal may still store self-loops, and these are not
    // carried over. A two-mode graph with equally many rows and columns keeps its (i, i) cells
    // because conformVariables sets its diagonal flag.
    const bool dropDiagonal = graph.rows() == graph.cols() && !graph.matrixProperties.diagonal;
    std::vector<std::pair<int, double> > entries;
    for (int i = 0; i < graph.rows(); ++i) {
        const auto& row = graph.edges.row(i);
        entries.clear();
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (dropDiagonal && row.index(k) == i) continue;
            entries.emplace_back(colPermutation[static_cast<std::size_t>(row.index(k))], row.value(k));
        }
        // Relabelling breaks the column order within the row, and append adds at the end, so the
        // entries are sorted first.
        std::sort(entries.begin(), entries.end(),
                  [](const std::pair<int, double>& a, const std::pair<int, double>& b) { return a.first < b.first; });
        auto& target = out.edges.row(rowPermutation[static_cast<std::size_t>(i)]);
        target.reserve(entries.size());
        for (const auto& e : entries) target.append(e.first, e.second);
    }
    // Keeping the symmetric flag is right only when rows and columns share one permutation, so a
    // graph permuted with two different ones must not carry it.
    out.matrixProperties.symmetric = graph.matrixProperties.symmetric;
    out.matrixProperties.diagonal = graph.matrixProperties.diagonal;
    out.matrixProperties.binary = graph.matrixProperties.binary;
}

void permuteGraph(const DenseDoubleGraph& graph, const std::vector<int>& rowPermutation,
                  const std::vector<int>& colPermutation, DenseDoubleGraph& out)
{
    checkPermutationSizes(rowPermutation, colPermutation, graph.rows(), graph.cols());
    out.resize(graph.rows(), graph.cols());
    for (int j = 0; j < graph.cols(); ++j) {
        const int pj = colPermutation[static_cast<std::size_t>(j)];
        // Copies the diagonal too. Under one shared permutation (i, i) goes to (p[i], p[i]), so
        // diagonal cells stay on the diagonal.
        for (int i = 0; i < graph.rows(); ++i) out(rowPermutation[static_cast<std::size_t>(i)], pj) = graph(i, j);
    }
    out.matrixProperties.symmetric = graph.matrixProperties.symmetric;
    out.matrixProperties.diagonal = graph.matrixProperties.diagonal;
    out.matrixProperties.binary = graph.matrixProperties.binary;
}

template <class GG>
void GraphPermuter<GG>::permute(const GG& source, GG& out)
{
    resetIdentity(rowPermutation, source.rows());
    if (bimodal) resetIdentity(colPermutation, source.cols());
    // Rows and columns are drawn in two separately locked calls, unlike nextPermutation, so other
    // threads sharing the permuter could draw in between.
    permuter.next(rowPermutation);
    if (bimodal) permuter.next(colPermutation);
    const std::vector<int>& cols = bimodal ? colPermutation : rowPermutation;
    if (permuter.observer) permuter.observer(rowPermutation, cols);
    permuteGraph(source, rowPermutation, cols, out);
}

// Writes only the graph or the values of out. Its type, size and traits must already match the
// variable, which workingCopy takes care of.
template <class G>
void applyPermutation(const Variable<G>& variable, const std::vector<int>& rowPermutation,
                      const std::vector<int>& colPermutation, Variable<G>& out)
{
    if (variable.type == GRAPH) {
        permuteGraph(variable.graph, rowPermutation, colPermutation, out.graph);
        return;
    }
    const std::vector<int>& p = variable.type == ROW_REPEATED ? colPermutation : rowPermutation;
    if (p.size() != variable.values.size())
        throw kvr_exception("Permutation size does not equal the number of values.");
    out.values.resize(variable.values.size());
    for (std::size_t k = 0; k < p.size(); ++k) out.values[k] = variable.values[static_cast<std::size_t>(p[k])];
}

namespace {
template <class G>
Variable<G> workingCopy(const Variable<G>& variable)
{
    // The graph is left empty on purpose: permuteGraph rebuilds it in each trial, so copying it
    // would be wasted work.
    Variable<G> work;
    work.type = variable.type;
    work.rows = variable.rows;
    work.cols = variable.cols;
    work.traits = variable.traits;
    work.values = variable.values;
    return work;
}
}  // namespace

template <class G>
void foreachPermutedVariable(ThreadSafePermuter& permuter, int count, const Variable<G>& variable,
                             const std::function<bool(const Variable<G>&)>& f)
{
    Variable<G> work = workingCopy(variable);
    GraphPermuter<G> graphs(permuter, variable.traits.bimodal);
    for (int trial = 0; trial < count; ++trial) {
        if (variable.type == GRAPH)
            graphs.permute(variable.graph, work.graph);
        else
            permuter.next(work.values);
        // The callback gets a reference to a work object that the next trial overwrites, so it
        // must copy whatever it wants to keep.
        if (!f(work)) return;
    }
}

template <class G>
void foreachSharedPermutation(ThreadSafePermuter& permuter, int count, const Variable<G>& variable,
                              const std::function<bool(const Variable<G>&)>& f)
{
    Variable<G> work = workingCopy(variable);
    std::vector<int> rows;
    std::vector<int> cols;
    for (int trial = 0; trial < count; ++trial) {
        // Only the draw takes the lock. The costly relabelling works on this thread's own copy and
        // starts from the original variable, so workers can do it side by side.
        permuter.nextPermutation(variable.rows, variable.cols, variable.traits.bimodal, rows, cols);
        applyPermutation(variable, rows, cols, work);
        if (!f(work)) return;
    }
}

void foreachPermutedGraph(ThreadSafePermuter& permuter, int count, const DenseDoubleGraph& graph, bool bimodal,
                          const std::function<bool(const DenseDoubleGraph&)>& f)
{
    GraphPermuter<DenseDoubleGraph> permute(permuter, bimodal);
    DenseDoubleGraph work;
    for (int trial = 0; trial < count; ++trial) {
        permute.permute(graph, work);
        if (!f(work)) return;
    }
}

// ---------------------------------------------------------------- threads

template <class T>
void ThreadGroup<T>::createThreads(int trials, const std::function<T*()>& make)
{
    if (threadCount == 0) return;
    const int count = static_cast<int>(threadCount);
    // The first worker takes the remainder, so no trial is lost: 1000 trials on 3 workers become
    // 334, 333 and 333. A count of 0 or less gives each worker none.
    const int per = trials > 0 ? trials / count : 0;
    const int rest = trials > 0 ? trials % count : 0;
    for (int i = 0; i < count; ++i) {
        T* thread = make();
        thread->permutations = i == 0 ? per + rest : per;
        group.add(thread);
    }
}

template <class T>
void ThreadGroup<T>::run(const std::string& message, int trials, const std::function<T*()>& make)
{
    createThreads(trials, make);
    // Adds up the workers' counters for the listener and passes a cancel on to all of them.
    // Workers are only asked to stop here; the waiting loop still runs until they report done.
    const auto poll = [&]() {
        if (listener == nullptr) return;
        unsigned long progress = 0;
        for (T* thread : group) progress += thread->getProgress();
        const int percent = trials > 0 ? static_cast<int>(static_cast<double>(progress) / trials * 100) : 100;
        listener->update(message, percent);
        if (listener->isCancelled())
            for (T* thread : group) thread->cancel();
    };
    if (group.size() == 1) {
        // One worker runs in the calling thread, so a single processor starts
        // no thread; the listener hears of it once, when it is done.
        group.threads.front()->runInCallingThread();
        poll();
        if (listener != nullptr) listener->done();
        return;
    }
    for (T* thread : group) {
        try {
            thread->run();
        } catch (const std::exception& e) {
            // A worker the system could not start fails the test instead of
            // being waited for forever.
            thread->setError(e.what());
            thread->setDone();
        }
    }
    // True for an empty group as well, so a run without workers goes straight to the end. A worker
    // that could not be started was marked done above and does not block it.
    auto allDone = [this]() {
        for (T* thread : group)
            if (!thread->isDone()) return false;
        return true;
    };
    while (!allDone()) {
        // Wait up to one poll interval, but no longer than the workers need.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(pollInterval);
        while (!allDone() && std::chrono::steady_clock::now() < until) pellan_utils::threads::Sleep(5);
        poll();
    }
    // The workers have reported done by now, so joining is short; it makes sure their threads have
    // ended before the caller reads their results.
    for (T* thread : group) thread->join();
    if (listener != nullptr) listener->done();
}

// An empty string means that no worker failed, so a failed worker without a message gets a general
// text instead of passing for a success.
template <class T>
std::string ThreadGroup<T>::firstError() const
{
    for (const T* thread : group)
        if (thread->isError()) {
            const std::string message = thread->getErrorMessage();
            return message.empty() ? std::string("A worker thread failed.") : message;
        }
    return std::string();
}

using V = Variable<SparseDoubleGraph>;
// The templates above are defined in this source file, so the forms used elsewhere are
// instantiated here. The dense permuter serves the Dekker residuals, the sparse one the networks
// themselves.
template class GraphPermuter<SparseDoubleGraph>;
template class GraphPermuter<DenseDoubleGraph>;
template void applyPermutation(const V&, const std::vector<int>&, const std::vector<int>&, V&);
template void foreachPermutedVariable(ThreadSafePermuter&, int, const V&, const std::function<bool(const V&)>&);
template void foreachSharedPermutation(ThreadSafePermuter&, int, const V&, const std::function<bool(const V&)>&);
template class ThreadGroup<BaseThread>;

}  // namespace qap
}  // namespace graphalgs
}  // namespace kvr
