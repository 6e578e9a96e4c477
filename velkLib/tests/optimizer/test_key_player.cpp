// Greedy search and key-player sets. The search rules are checked on small
// objectives worked by hand; the reach and fragmentation searches are
// checked against NetworkX run at test time, which recomputes the objective
// of the returned set and finds the exhaustive optimum over all sets of that
// size.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/model/sparse_graph.h"
#include "kelvra/progress.h"
#include "kelvra/random_init.h"
#include "test_support/python_runner.h"
#include "velk/optimizer/key_player.h"

namespace {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using KeyPlayer = CKeyPlayer<Graph>;

int members(const std::vector<int>& set) { return static_cast<int>(std::count(set.begin(), set.end(), 1)); }

// Scores every set alike and records the sizes it is asked about.
class ConstantFunction : public CGreedyCombinatorial::Function {
public:
    double operator()(const std::vector<int>& set) const override
    {
        sizes.insert(members(set));
        return 1.0;
    }
    mutable std::set<int> sizes;
};

// The sum of the members' weights: the best set of k holds the k heaviest.
class WeightFunction : public CGreedyCombinatorial::Function {
public:
    explicit WeightFunction(std::vector<double> weights) : weights(std::move(weights)) {}
    double operator()(const std::vector<int>& set) const override
    {
        double sum = 0;
        for (std::size_t i = 0; i < set.size(); ++i) sum += set[i] * weights[i];
        return sum;
    }
    std::vector<double> weights;
};

class Percentages : public CGreedyCombinatorial::ProgressCallBack {
public:
    void operator()(const int& percent) const override { seen.push_back(percent); }
    mutable std::vector<int> seen;
};

// The sum of the members' weights that counts its calls and moves a clock on
// by `step` seconds a call, so that the search's time follows its work.
class CountingWeights : public CGreedyCombinatorial::Function {
public:
    CountingWeights(std::vector<double> weights, double step) : weights(std::move(weights)), step(step) {}
    double operator()(const std::vector<int>& set) const override
    {
        ++calls;
        now += step;
        double sum = 0;
        for (std::size_t i = 0; i < set.size(); ++i) sum += set[i] * weights[i];
        return sum;
    }
    std::vector<double> weights;
    double step;
    mutable long calls = 0;
    mutable double now = 0;
};

// The lines a listener hears, each with the clock's time when it came, and
// the time the work ended.
class HeardLines : public kvr::ProgressListener {
public:
    explicit HeardLines(const double& clock) : clock(&clock) {}
    bool isCancelled() override { return false; }
    void update(const std::string& message, int) override
    {
        lines.push_back(message);
        times.push_back(*clock);
    }
    const double* clock;
    std::vector<std::string> lines;
    std::vector<double> times;
    double ended = 0;
};

Graph makeGraph(int n, bool undirected)
{
    const kvr::NodeSetID agents(kvr::NodeSetType("agent"), "agent");
    Graph graph(kvr::GraphID(agents, agents, "g"), n, n);
    graph.matrixProperties.symmetric = undirected;
    graph.matrixProperties.diagonal = false;
    graph.matrixProperties.binary = true;
    return graph;
}

TEST(GreedySearch, RefusesSetSizesOutsideTheNodes)
{
    const WeightFunction f({1, 2, 3});
    CGreedyCombinatorial search;
    search.function = &f;
    for (int size : {4, -1}) {
        search.setSize = size;
        std::vector<int> best = {7};
        double score = 5;
        EXPECT_FALSE(search.maximize({0, 0, 0}, best, score));
        EXPECT_EQ(score, 0);
        EXPECT_EQ(best, std::vector<int>{7});
    }
}

TEST(GreedySearch, LocalSearchFindsTheHeaviestSet)
{
    const WeightFunction f({1, 5, 2, 4, 3});
    CGreedyCombinatorial search;
    search.function = &f;
    search.setSize = 2;
    // One pass makes at most one swap: the best single swap from {0, 2}.
    std::vector<int> result;
    double score = 0;
    search.maximizeLocalReplace({1, 0, 1, 0, 0}, result, score);
    EXPECT_EQ(result, (std::vector<int>{0, 1, 1, 0, 0}));
    EXPECT_EQ(score, 7);
    CRandomInit::RandomReseed(8);
    ASSERT_TRUE(search.maximize({1, 0, 1, 0, 0}, result, score));
    EXPECT_EQ(result, (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(score, 9);
}

TEST(GreedySearch, ProgressAndRandomSizes)
{
    const ConstantFunction f;
    const Percentages progress;
    CGreedyCombinatorial search;
    search.function = &f;
    search.progressCallBack = &progress;
    search.setSize = 0;
    CRandomInit::RandomReseed(3);
    std::vector<int> best;
    double score = 0;
    ASSERT_TRUE(search.maximize({1, 1, 1, 1}, best, score));
    std::vector<int> expected;
    for (int p = 0; p <= 100; ++p) expected.push_back(p);
    EXPECT_EQ(progress.seen, expected);
    EXPECT_EQ(f.sizes, (std::set<int>{0, 1, 2, 3, 4}));
    // Equal scores: the smallest set drawn wins.
    EXPECT_EQ(members(best), 0);
    EXPECT_EQ(score, 1);
}

TEST(GreedySearch, TellsSwapsTriedWithoutChangingTheSearch)
{
    struct Case {
        std::string name;
        int setSize;
        int iterations;
        std::vector<int> start;
        // By hand: (1 + iterations) rounds of members x non-members; -1 when
        // the restarts draw their sizes (then swaps = calls - rounds).
        long swaps;
    };
    const std::vector<Case> cases = {
        {"fixed size", 2, 3, {1, 1, 0, 0, 0, 0}, 4 * 2 * 4},
        {"fixed size, start of another size", 2, 2, {1, 0, 0, 0, 0, 0}, 1 * 5 + 2 * 2 * 4},
        {"no restarts", 3, 0, {0, 1, 1, 1, 0, 0}, 3 * 3},
        {"drawn sizes", 0, 9, {1, 0, 0, 0, 0, 0, 0, 0}, -1},
        {"drawn sizes, empty start", 0, 12, {0, 0, 0, 0, 0, 0, 0, 0}, -1},
        {"drawn sizes of two nodes", 0, 40, {1, 0}, -1},
    };
    const std::regex form("Search: ([0-9]+) of ([0-9]+) swaps");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> weights;
        for (std::size_t i = 0; i < c.start.size(); ++i) weights.push_back(static_cast<double>((i * 5) % 7));

        // The search nobody hears, and the draw that follows it.
        CountingWeights silent(weights, 0);
        CGreedyCombinatorial search;
        search.function = &silent;
        search.setSize = c.setSize;
        search.iterations = c.iterations;
        CRandomInit::RandomReseed(11);
        std::vector<int> best;
        double score = 0;
        ASSERT_TRUE(search.maximize(c.start, best, score));
        const int nextDraw = CRandomInit::RandomInt(0, 1 << 30);
        const long swaps = c.swaps >= 0 ? c.swaps : silent.calls - (1 + c.iterations);

        // The search heard under a timing, on a clock the objective moves on
        // `step` seconds a call; it must find the same set with the same
        // draws. Answers the lines and the clock at the end.
        const auto heardRun = [&](double step, double delay, double interval) {
            CountingWeights objective(weights, step);
            HeardLines heard(objective.now);
            search.function = &objective;
            search.swapProgress.listener = &heard;
            search.swapProgress.name = "Search";
            search.swapProgress.timing.clock = [&objective] { return objective.now; };
            search.swapProgress.timing.delay = delay;
            search.swapProgress.timing.interval = interval;
            CRandomInit::RandomReseed(11);
            std::vector<int> heardBest;
            double heardScore = 0;
            EXPECT_TRUE(search.maximize(c.start, heardBest, heardScore));
            EXPECT_EQ(heardBest, best);
            EXPECT_EQ(heardScore, score);
            EXPECT_EQ(CRandomInit::RandomInt(0, 1 << 30), nextDraw);
            EXPECT_EQ(objective.calls, silent.calls);
            search.swapProgress = velk::LongWork();
            search.function = nullptr;
            heard.ended = objective.now;
            return heard;
        };
        const std::string last = "Search: " + std::to_string(swaps) + " of " + std::to_string(swaps) + " swaps";

        // Long searches, with steps whose multiples stay clear of 1 s and
        // 2 s (so rounding cannot decide a line), and one within the delay
        // (1.5 s in all).
        const double quick = 1.5 / static_cast<double>(silent.calls);
        for (const double step : {0.3, 0.7, 0.12, quick}) {
            SCOPED_TRACE(step);
            // With no delay and no interval every swap is told, in turn, with
            // the total known when it was tried.
            const HeardLines every = heardRun(step, 0, 0);
            ASSERT_EQ(static_cast<long>(every.lines.size()), swaps);
            EXPECT_EQ(every.lines.back(), last);
            long lastTotal = 0;
            for (std::size_t i = 0; i < every.lines.size(); ++i) {
                std::smatch parts;
                ASSERT_TRUE(std::regex_match(every.lines[i], parts, form)) << every.lines[i];
                EXPECT_EQ(std::stol(parts[1]), static_cast<long>(i) + 1) << every.lines[i];
                const long total = std::stol(parts[2]);
                EXPECT_GE(total, lastTotal) << every.lines[i];
                if (c.swaps >= 0) {
                    EXPECT_EQ(total, swaps) << every.lines[i];
                }
                lastTotal = total;
            }

            // Under the default timing: the lines of the swaps tried at 2 s
            // or later and a second or more after the line before, then n of n
            // unless that was told already or nothing was and the search was
            // shorter than 2 s.
            const HeardLines timed = heardRun(step, 2, 1);
            std::vector<std::string> expected;
            double told = 0;
            for (std::size_t i = 0; i < every.lines.size(); ++i) {
                const double t = every.times[i];
                if (t < 2 || (!expected.empty() && t - told < 1)) continue;
                expected.push_back(every.lines[i]);
                told = t;
            }
            if (expected.empty() ? timed.ended >= 2 : expected.back() != last) expected.push_back(last);
            EXPECT_EQ(timed.lines, expected);
            if (step == quick) {
                EXPECT_TRUE(timed.lines.empty());
            }
        }
    }
}

TEST(GreedySearch, TieBreakPrefersFewerMembersAndKeepsTheEarlier)
{
    const CGreedyCombinatorial search;
    EXPECT_TRUE(search.isBetter({1, 1, 0}, 1.0, {0, 1, 0}, 1.0));
    EXPECT_FALSE(search.isBetter({0, 1, 0}, 1.0, {1, 1, 0}, 1.0));
    EXPECT_FALSE(search.isBetter({0, 1, 1}, 1.0, {1, 1, 0}, 1.0));
    EXPECT_TRUE(search.isBetter({0, 1, 0}, 1.0, {1, 1, 1}, 1.5));
    std::vector<int> set = {0, 1};
    double score = 0;
    CGreedyCombinatorial sized;
    sized.setSize = 3;
    EXPECT_FALSE(sized.maximizeExhaustive(set, score));
    sized.setSize = 2;
    EXPECT_TRUE(sized.maximizeExhaustive(set, score));
}

TEST(KeyPlayer, SetOfEveryNodeHasReachOne)
{
    Graph graph = makeGraph(4, true);
    for (int i = 0; i < 3; ++i) {
        graph.setEdge(i, i + 1, 1.0f);
        graph.setEdge(i + 1, i, 1.0f);
    }
    KeyPlayer keyPlayer;
    ASSERT_TRUE(keyPlayer.posFunc.geodesics.compute(graph));
    EXPECT_DOUBLE_EQ(keyPlayer.posFunc({1, 1, 1, 1}), 1.0);
    // Hand-worked on the path 0-1-2-3 with member 1: (1 + 1 + 1/2) / 3.
    EXPECT_NEAR(keyPlayer.posFunc({0, 1, 0, 0}), 2.5 / 3.0, 1e-6);

    keyPlayer.search.setSize = 5;
    std::vector<int> set;
    double score = 3;
    EXPECT_FALSE(keyPlayer.computePositive(graph, set, score));
    EXPECT_EQ(score, 0);
    keyPlayer.search.setSize = -1;
    score = 3;
    EXPECT_FALSE(keyPlayer.computeNegative(graph, set, score));
    EXPECT_EQ(score, 0);
}

// ---- against NetworkX --------------------------------------------------------------------

const char* kReference = R"(
import itertools, sys
import networkx as nx

def reach(g, members):
    others = [v for v in g if v not in members]
    if not others:
        return 1.0
    total = 0.0
    for v in others:
        lengths = nx.single_source_shortest_path_length(g, v)
        d = [lengths[m] for m in members if m in lengths]
        if d:
            total += 1.0 / min(d)
    return total / len(others)

def fragmentation(g, members):
    h = g.copy()
    h.remove_nodes_from(members)
    n = h.number_of_nodes()
    if n <= 1:
        return 0.0
    within = sum(len(c) * (len(c) - 1) for c in nx.connected_components(h))
    return 1.0 - within / (n * (n - 1))

for index, case in enumerate(sys.argv[1:]):
    kind, n, size, edges, chosen = case.split("|")
    n, size = int(n), int(size)
    g = nx.Graph()
    g.add_nodes_from(range(n))
    for e in filter(None, edges.split(",")):
        a, b = e.split("-")
        g.add_edge(int(a), int(b))
    f = reach if kind == "reach" else fragmentation
    members = [i for i, x in enumerate(chosen.split(",")) if x == "1"]
    best = max(f(g, list(s)) for s in itertools.combinations(range(n), size))
    print(index, f(g, members), best)
)";

TEST(KeyPlayer, SearchesFindTheOptimumThatNetworkXConfirms)
{
    const int n = 8;
    std::vector<std::string> cases;
    std::vector<double> scores;
    for (bool undirected : {true, false}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            Graph graph = makeGraph(n, undirected);
            std::mt19937 rng(seed);
            std::uniform_real_distribution<double> unit(0, 1);
            std::ostringstream edges;
            for (int r = 0; r < n; ++r) {
                for (int c = undirected ? r + 1 : 0; c < n; ++c) {
                    if (r == c || unit(rng) >= 0.22) continue;
                    graph.setEdge(r, c, 1.0f);
                    if (undirected) graph.setEdge(c, r, 1.0f);
                    edges << r << "-" << c << ",";  // NetworkX symmetrises directed links
                }
            }
            for (int size : {2, 3}) {
                for (bool positive : {true, false}) {
                    CRandomInit::RandomReseed(seed * 10 + static_cast<unsigned>(size));
                    KeyPlayer keyPlayer;
                    keyPlayer.search.setSize = size;
                    std::vector<int> set;
                    double score = -1;
                    const bool found = positive ? keyPlayer.computePositive(graph, set, score)
                                                : keyPlayer.computeNegative(graph, set, score);
                    ASSERT_TRUE(found);
                    ASSERT_EQ(members(set), size);
                    std::ostringstream chosen;
                    for (int i = 0; i < n; ++i) chosen << (i ? "," : "") << set[static_cast<std::size_t>(i)];
                    cases.push_back(std::string(positive ? "reach" : "fragmentation") + "|" + std::to_string(n) + "|" +
                                    std::to_string(size) + "|" + edges.str() + "|" + chosen.str());
                    scores.push_back(score);
                }
            }
        }
    }
    const auto results = test_support::parseKeyedNumbers(test_support::runPython(kReference, cases));
    ASSERT_EQ(results.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i]);
        const auto& values = results.at(std::to_string(i));
        ASSERT_EQ(values.size(), 2u);
        EXPECT_NEAR(scores[i], values[0], 1e-5);
        EXPECT_NEAR(scores[i], values[1], 1e-5);
    }
}

}  // namespace
