#pragma once
// Permutation machinery of the QAP tests: the shared shuffling source, graph
// permuters, the trial loops, the records that summarise trial values, and
// the worker-thread group that spreads the trials of one test over the
// processors.
//
// Reproducibility: a significance run shares one ThreadSafePermuter among
// its workers, and every trial asks it for the run's next permutation
// (nextPermutation): the kept permutation is reshuffled under the mutex, so
// trial j reshuffles trial j - 1's permutation starting from the identity.
// The set of permutations a run tries therefore depends only on the seed,
// not on the number of threads or on their scheduling. Two-mode problems
// permute rows and columns independently, also when they are equally many.

#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "kelvra/progress.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "pellan_utils/threads.h"
#include "velk/qap/qap_variable.h"

namespace kvr {
namespace graphalgs {
namespace qap {

struct BootstrapResult {
    // Adds a trial value and counts it above, below or equal to `observed`
    // (a NaN counts in none of them).
    void addBootstrapValue(double x);
    // Merges another worker's trials; the observed values must agree within
    // 1e-8 ("BootstrapResult values differ for operator+=").
    BootstrapResult& operator+=(const BootstrapResult& other);

    double observed = 0;
    CRunningStatistics statistics;
    int greater = 0;
    int less = 0;
    int equal = 0;
};

struct BootstrapResults {
    BootstrapResults() = default;
    explicit BootstrapResults(const std::vector<double>& observed) { initialize(observed); }

    // One result per value, observed set, statistics and counts empty.
    void initialize(const std::vector<double>& observed);
    // Element-wise merge ("Cannot add BootstrapResults of different sizes.").
    BootstrapResults& operator+=(const BootstrapResults& other);
    // One trial value per result ("Wrong size coefficient vector.").
    BootstrapResults& operator+=(const std::vector<double>& values);

    std::vector<BootstrapResult> results;
    std::string error;
    bool valid = true;
};

using PermutationObserver = std::function<void(const std::vector<int>& rows, const std::vector<int>& cols)>;

class ThreadSafePermuter {
public:
    explicit ThreadSafePermuter(unsigned int seed = 0) : engine(seed) {}
    ThreadSafePermuter(const ThreadSafePermuter&) = delete;
    ThreadSafePermuter& operator=(const ThreadSafePermuter&) = delete;

    // Restarts the engine from `seed` and the run's permutations from the identity.
    void reseed(unsigned int seed);

    // Shuffles the whole vector under the mutex: position p is swapped with
    // p + (engine output mod r), r the positions from p to the end.
    void next(std::vector<int>& v);
    void next(std::vector<double>& v);

    // The run's next permutation: reshuffles the kept row permutation (and,
    // when bimodal, the kept column permutation) and copies it out; a
    // one-mode problem gets the row permutation for its columns too.
    void nextPermutation(int rows, int cols, bool bimodal, std::vector<int>& rowOut, std::vector<int>& colOut);

    // Test seam: sees every permutation handed out or applied.
    PermutationObserver observer;

    std::mt19937 engine;
    std::mutex mutex;

private:
    template <class T>
    void shuffle(std::vector<T>& v);

    std::vector<int> runRows_;
    std::vector<int> runCols_;
};

// Keeps its permutations from trial to trial and reshuffles them for every
// permute. GG: the sparse double graph or the dense double graph.
template <class GG>
class GraphPermuter {
public:
    GraphPermuter(ThreadSafePermuter& permuter, bool bimodal) : permuter(permuter), bimodal(bimodal) {}
    void permute(const GG& source, GG& out);

    ThreadSafePermuter& permuter;
    bool bimodal;
    std::vector<int> rowPermutation;
    std::vector<int> colPermutation;
};

// out(rowPermutation[i], colPermutation[j]) = graph(i, j); out takes the
// graph's flags. A square graph without self loops leaves its diagonal out.
void permuteGraph(const SparseDoubleGraph& graph, const std::vector<int>& rowPermutation,
                  const std::vector<int>& colPermutation, SparseDoubleGraph& out);
void permuteGraph(const DenseDoubleGraph& graph, const std::vector<int>& rowPermutation,
                  const std::vector<int>& colPermutation, DenseDoubleGraph& out);

// A variable with rows and columns permuted: a graph through permuteGraph, a
// vector taking its values in the permuted order (out[k] = values[p[k]]).
template <class G>
void applyPermutation(const Variable<G>& variable, const std::vector<int>& rowPermutation,
                      const std::vector<int>& colPermutation, Variable<G>& out);

// The single-threaded trial loop on a permuter's own sequence: vectors are
// reshuffled in place, graphs permuted through a GraphPermuter. f gets the
// permuted copy and answers whether to go on.
template <class G>
void foreachPermutedVariable(ThreadSafePermuter& permuter, int count, const Variable<G>& variable,
                             const std::function<bool(const Variable<G>&)>& f);

// The trial loop of a shared run: each trial takes the run's next
// permutation (ThreadSafePermuter::nextPermutation).
template <class G>
void foreachSharedPermutation(ThreadSafePermuter& permuter, int count, const Variable<G>& variable,
                              const std::function<bool(const Variable<G>&)>& f);

// The dense trial loop of the Dekker test.
void foreachPermutedGraph(ThreadSafePermuter& permuter, int count, const DenseDoubleGraph& graph, bool bimodal,
                          const std::function<bool(const DenseDoubleGraph&)>& f);

// A worker of a significance run.
class BaseThread : public PUThread {
public:
    BaseThread(ThreadSafePermuter& permuter, const Variable<SparseDoubleGraph>* dependent)
        : permuter(permuter), dependent(dependent)
    {
    }

    ThreadSafePermuter& permuter;
    int permutations = 0;
    const Variable<SparseDoubleGraph>* dependent;
    // Test seam: called before every trial with the thread's number.
    std::function<void(unsigned long)> beforeTrial;
};

// The workers of one test, polled from the caller's thread, which alone
// reports progress and relays cancellation.
template <class T>
class ThreadGroup {
public:
    ThreadGroup(ProgressListener* listener, unsigned threadCount, unsigned pollInterval = 1000)
        : listener(listener), threadCount(threadCount), pollInterval(pollInterval)
    {
    }

    // threadCount workers made by `make`; thread 0 runs trials / threadCount
    // plus the whole remainder, the others trials / threadCount each.
    void createThreads(int trials, const std::function<T*()>& make);
    // Creates, starts and polls the workers until all are done; a single
    // worker runs in the calling thread instead, told to the listener once
    // it is done.
    void run(const std::string& message, int trials, const std::function<T*()>& make);
    // The first failed worker's message, or empty.
    std::string firstError() const;

    PUThreadGroup<T> group;
    ProgressListener* listener;
    unsigned threadCount;
    unsigned pollInterval;
};

// Fails the results with the first failed worker's message (the trials of
// every worker are merged all the same).
template <class T>
void markFailure(const ThreadGroup<T>& group, BootstrapResults& results)
{
    const std::string error = group.firstError();
    if (!error.empty() && results.valid) {
        results.valid = false;
        results.error = error;
    }
}

}  // namespace qap
}  // namespace graphalgs
}  // namespace kvr
