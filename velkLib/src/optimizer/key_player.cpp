/*
 * Searches for the set of nodes that scores best on a graph measure. The key player code prepares
 * what its objective needs, ranks nodes by a centrality to get a starting set, and hands both to
 * the greedy search. That search tries all swaps of one member for one non-member, applies the
 * best, and repeats this from random sets, keeping the best result. Sets are vectors with one flag
 * per node. The objective's data must be in place before the search starts, since every trial swap
 * reads it.
 */
#include "velk/optimizer/key_player.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/measures/neighbour_measures.h"
#include "kelvra/random.h"
#include "kelvra/random_init.h"
#include "kelvra/ranking.h"
#include "pellan_utils/threads.h"

namespace {

long members(const std::vector<int>& set)
{
    return static_cast<long>(std::count_if(set.begin(), set.end(), [](int x) { return x != 0; }));
}

int processors()
{
    // A reported count of 0 becomes 1, so at least one worker is asked for.
    const unsigned n = pellan_utils::threads::NProcessors();
    return n == 0 ? 1 : static_cast<int>(n);
}

// The swaps one local-replace round tries: each member against each non-member.
std::uint64_t roundSwaps(long k, long n)
{
    // With 3 members among 10 nodes this is 3 x 7 = 21. k must lie between 0 and n, or the
    // unsigned product wraps.
    return static_cast<std::uint64_t>(k) * static_cast<std::uint64_t>(n - k);
}

// Swaps tried of the search's total, told through a TimedProgress. A total
// that grows (a round whose size was drawn) starts a new TimedProgress whose
// delay keeps the search's own: nothing before the delay from the search's
// start, nothing sooner than the interval after the last line, and the last
// line says n of n once any line was told.
class SwapCount {
public:
    SwapCount(const kvr::PassProgress& pass_, std::uint64_t total_) : pass(pass_), total(total_)
    {
        // Without a listener line stays null, and the null checks in the other methods turn the
        // counting into a cheap increment.
        if (pass.listener == nullptr) return;
        begin = now();
        restart();
    }

    void grow(std::uint64_t swaps)
    {
        if (!line || swaps == 0) return;
        total += swaps;
        restart();
    }

    void tried()
    {
        ++done;
        if (!line) return;
        // update decides by itself whether a line is due; comparing the line count before and
        // after shows whether one was told.
        const int before = line->lines();
        line->update(done);
        if (line->lines() != before) {
            spoke = true;
            spokeAt = now();
        }
    }

    void finish()
    {
        if (!line) return;
        if (spoke && line->lines() == 0) {
            // Told before the total last grew: the new total is still owed.
            kvr::ProgressTiming atOnce = pass.timing;
            atOnce.delay = 0;
            kvr::TimedProgress(pass.listener, pass.name, total, "swaps", atOnce).finish();
            return;
        }
        line->finish();
    }

private:
    double now() const
    {
        if (pass.timing.clock) return pass.timing.clock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    void restart()
    {
        kvr::ProgressTiming timing = pass.timing;
        const double t = now();
        // The delay already used up is taken off: with a delay of 5 seconds and 2 gone, 3 remain.
        // If a line was told 1 second ago and the interval is 4, the next line raises it to 3
        // again where less was left.
        timing.delay = std::max(0.0, pass.timing.delay - (t - begin));
        if (spoke) timing.delay = std::max(timing.delay, spokeAt + pass.timing.interval - t);
        line = std::make_unique<kvr::TimedProgress>(pass.listener, pass.name, total, "swaps", timing);
    }

    // Held by reference, so the progress settings must outlive this object.
    const kvr::PassProgress& pass;
    std::uint64_t total;
    std::uint64_t done = 0;
    std::unique_ptr<kvr::TimedProgress> line;
    double begin = 0;
    bool spoke = false;
    double spokeAt = 0;
};

// One local-replace round (see maximizeLocalReplace), each swap counted.
void localReplace(const CGreedyCombinatorial::Function& objective, const std::vector<int>& start,
                  std::vector<int>& result, double& score, SwapCount* count)
{
    // start and result may be the same vector, as in the restarts of maximize, and then no copy is
    // made.
    if (&result != &start) result = start;
    // Any nonzero flag is brought to 1, so the objective sees plain 0 and 1 marks.
    for (int& x : result) x = x != 0 ? 1 : 0;
    score = objective(result);
    const int n = static_cast<int>(result.size());
    int out = -1, in = -1;
    for (int i = 0; i < n; ++i) {
        if (result[static_cast<std::size_t>(i)] == 0) continue;
        result[static_cast<std::size_t>(i)] = 0;
        for (int j = 0; j < n; ++j) {
            if (j == i || result[static_cast<std::size_t>(j)] != 0) continue;
            result[static_cast<std::size_t>(j)] = 1;
            const double s = objective(result);
            if (count != nullptr) count->tried();
            // The first bar is the start set's own score, and an equal score is enough, so among
            // equals the last swap tried wins. If no swap reaches the bar, out stays -1 and the
            // set is kept.
            if (s >= score) {
                score = s;
                out = i;
                in = j;
            }
            result[static_cast<std::size_t>(j)] = 0;
        }
        // Every trial is undone, so all swaps are measured against the same start set; only the
        // best one is applied, after the loops.
        result[static_cast<std::size_t>(i)] = 1;
    }
    if (out >= 0) {
        result[static_cast<std::size_t>(out)] = 0;
        result[static_cast<std::size_t>(in)] = 1;
    }
}

}  // namespace

// ---- greedy search -----------------------------------------------------------------------

bool CGreedyCombinatorial::maximize(const std::vector<int>& start, std::vector<int>& best, double& score) const
{
    const int n = static_cast<int>(start.size());
    if (n < setSize || setSize < 0 || function == nullptr) {
        score = 0;
        return false;
    }
    // With a fixed size every restart's swaps are known now; drawn sizes
    // add theirs as they are drawn.
    std::uint64_t planned = roundSwaps(members(start), n);
    // For 10 nodes, a size of 3, a start set of 3 and 5 iterations this plans 21 + 5 x 21 = 126
    // swaps.
    if (setSize > 0) planned += static_cast<std::uint64_t>(std::max(iterations, 0)) * roundSwaps(setSize, n);
    SwapCount count(swapProgress, planned);
    localReplace(*function, start, best, score, &count);
    std::vector<int> set;
    for (int a = 0; a < iterations; ++a) {
        // Exact: in float, 53 / 100 x 100 truncates to 52.
        if (progressCallBack != nullptr)
            progressUpdate(static_cast<int>(static_cast<long long>(a) * 100 / iterations));
        // A setSize of 0 leaves the size open, and each restart draws its own.
        const int k = setSize == 0 ? CRandomInit::RandomInt(0, n) : setSize;
        if (setSize == 0) count.grow(roundSwaps(k, n));
        kvr::util::randomSubset(n, k, set);
        double setScore = 0;
        localReplace(*function, set, set, setScore, &count);
        if (isBetter(best, score, set, setScore)) {
            best = set;
            score = setScore;
        }
    }
    count.finish();
    if (progressCallBack != nullptr) progressUpdate(100);
    return true;
}

// Runs a single round without progress; function must be set beforehand, because it is used
// without a check.
bool CGreedyCombinatorial::maximizeLocalReplace(const std::vector<int>& start, std::vector<int>& result,
                                                double& score) const
{
    localReplace(*function, start, result, score, nullptr);
    return true;
}

// x is the set held so far and y the challenger. On equal scores the smaller set wins, which
// matters when sizes are drawn; with equal size too, the held set stays.
bool CGreedyCombinatorial::isBetter(const std::vector<int>& x, const double& xScore, const std::vector<int>& y,
                                    const double& yScore) const
{
    if (yScore > xScore) return true;
    return yScore == xScore && members(y) < members(x);
}

void CGreedyCombinatorial::progressUpdate(int percent) const
{
    if (progressCallBack != nullptr) (*progressCallBack)(percent);
}

bool CGreedyCombinatorial::maximizeExhaustive(std::vector<int>& set, double&) const
{
    return static_cast<long>(set.size()) >= static_cast<long>(setSize);
}

// ---- key players -------------------------------------------------------------------------

template <class G>
double CKeyPlayer<G>::NegFunc::operator()(const std::vector<int>& set) const
{
    // Scores a set by how fragmented the graph is without it. The removal writes into a new graph,
    // so each trial begins with the whole one, at the cost of one reduced graph per swap.
    std::vector<int> removed;
    for (std::size_t i = 0; i < set.size(); ++i)
        if (set[i] != 0) removed.push_back(static_cast<int>(i));
    G rest;
    kvr::graphalgs::removeNodes(graph, removed, removed, rest);
    float value = 0;
    kvr::graphmeasures::fragmentation(rest, value);
    return value;
}

// Reads geodesics computed once by computePositive, so a trial only sums up reach and doesn't
// measure paths again.
template <class G>
double CKeyPlayer<G>::PosFunc::operator()(const std::vector<int>& set) const
{
    float value = 0;
    kvr::graphmeasures::distanceWeightedReach(geodesics, set, value);
    return value;
}

// Flags the first setSize nodes of the ranking. If three nodes rank 1, 2, 0 and the size is 2,
// start becomes {0, 1, 1}; with a size of 0 no node is flagged.
template <class G>
void CKeyPlayer<G>::computeStartingPoint(const std::vector<float>& centrality, std::vector<int>& start)
{
    start.assign(centrality.size(), 0);
    const std::vector<int> ranked = kvr::rank::getRankedIndices(centrality, kvr::rank::TOP);
    const std::size_t count = std::min(ranked.size(), static_cast<std::size_t>(std::max(search.setSize, 0)));
    for (std::size_t i = 0; i < count; ++i) start[static_cast<std::size_t>(ranked[i])] = 1;
}

// Paths are measured on an undirected graph, made from a directed one where needed, while
// closeness for the starting set is taken from the graph as given. If either step fails, set and
// score are left untouched.
template <class G>
bool CKeyPlayer<G>::computePositive(const G& graph, std::vector<int>& set, double& score)
{
    bool measured;
    if (graph.matrixProperties.symmetric) {
        measured = posFunc.geodesics.compute(graph);
    } else {
        G symmetric;
        measured = kvr::graphalgs::symmetrize(graph, symmetric, kvr::graphalgs::SYMMETRIZE_MAXIMUM) &&
                   posFunc.geodesics.compute(symmetric);
    }
    std::vector<float> closeness;
    float maximum = 0;
    if (!measured || !kvr::parallel::graphmeasures::closenessCentrality(graph, processors(), closeness, maximum,
                                                                         centralityProgress))
        return false;
    search.function = &posFunc;
    std::vector<int> start;
    computeStartingPoint(closeness, start);
    return search.maximize(start, set, score);
}

template <class G>
bool CKeyPlayer<G>::computeNegative(const G& graph, std::vector<int>& set, double& score)
{
    if (graph.matrixProperties.symmetric) {
        // The objective keeps its own undirected graph, as the search asks for it again with every
        // swap.
        negFunc.graph = graph;
    } else if (!kvr::graphalgs::symmetrize(graph, negFunc.graph, kvr::graphalgs::SYMMETRIZE_MAXIMUM)) {
        return false;
    }
    std::vector<float> betweenness;
    float maximum = 0;
    if (!kvr::parallel::graphmeasures::betweennessCentrality(graph, processors(), betweenness, maximum,
                                                             centralityProgress))
        return false;
    search.function = &negFunc;
    std::vector<int> start;
    computeStartingPoint(betweenness, start);
    return search.maximize(start, set, score);
}

template class CKeyPlayer<CSparseGraphT<float, float, SparseMatrixT<float> > >;
