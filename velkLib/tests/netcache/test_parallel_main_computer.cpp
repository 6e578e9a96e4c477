// The concurrent computation with the real computers: keys of the main
// computer's own stages (multi-level and correlation) give the same store on
// one worker thread and on many.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "netcache_test_support.h"
#include "velk/netcache/compute_measures.h"

using netcache_test::agentGraph;
using netcache_test::agents;
using netcache_test::catalogue;
using netcache_test::StatusLines;

namespace {

// Six nodes, graphs g0..g5 with different edge patterns (fixed pseudo-random).
INetCache::Network weightedNetwork()
{
    INetCache::Network network;
    network.id = "w";
    network.addNodeSet(agents(), 6);
    unsigned state = 7;
    for (int g = 0; g < 6; ++g) {
        auto graph = network.addGraph(agentGraph("g" + std::to_string(g)), 6, 6);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) {
                state = state * 1103515245u + 12345u;
                if (r != c && (state >> 16) % 3 == 0) graph->setEdge(r, c, static_cast<float>(1 + (state >> 20) % 4));
            }
    }
    return network;
}

// Every stored value as text (NaN included), by key.
std::map<std::string, std::string> fullContents(const CNetCache& cache)
{
    std::map<std::string, std::string> out;
    for (const auto& entry : cache.getMeasureCache().store) {
        std::ostringstream key, value;
        key << entry.first.id;
        for (const auto& graph : entry.first.input.graphs) key << "|" << graph.id;
        for (const auto& parameter : entry.first.input.parameters) key << "|" << parameter.name << "=" << parameter.value;
        value << entry.second.graphLevel << ":";
        for (float x : entry.second.nodeLevel) value << " " << x;
        value << " rows=" << entry.second.dyadLevel.rows();
        out[key.str()] = value.str();
    }
    return out;
}

std::map<std::string, std::string> computeWith(int threads, const std::vector<MeasureKey>& keys)
{
    CNetCache cache(catalogue(), weightedNetwork());
    parallel::compute_measures::Algorithm algorithm(cache);
    algorithm.threadCount = threads;
    EXPECT_TRUE(algorithm.run(keys)) << algorithm.errorMessage();
    for (const auto& entry : algorithm.result) cache.cache(entry.key, entry.value);
    return fullContents(cache);
}

}  // namespace

TEST(ParallelMainComputer, OneThreadAndManyThreadsGiveTheSameStore)
{
    std::vector<MeasureKey> keys;
    for (int g = 0; g < 6; ++g)
        for (const char* id : {"weakComponentCount", "weakComponentMembers", "correlationSimilarity",
                               "correlationDistinctiveness"})
            keys.emplace_back(id, agentGraph("g" + std::to_string(g)));
    const auto single = computeWith(1, keys);
    EXPECT_GE(single.size(), keys.size());  // companions may come along
    EXPECT_EQ(computeWith(8, keys), single);
}

TEST(ParallelMainComputer, LongShortestPathPassTellsTheRequestsListener)
{
    // The cache's clock moves `step` seconds a reading: 3 s makes the pass
    // outlast the 2 s delay, 0 keeps it short. How many lines come before
    // the last depends on the thread count (one worker counts each source);
    // the last tells the total. The name is the catalogue's display name of
    // the key being computed (last part first). The lines are status lines:
    // the listener's count of keys is not touched.
    for (const double step : {3.0, 0.0}) {
        CNetCache cache(catalogue(), weightedNetwork());
        double now = 0;
        cache.longWorkTiming.clock = [&now, step] { return now += step; };
        StatusLines listener;
        ASSERT_TRUE(cache.getOrComputeMeasuresInParallel({MeasureKey("betweennessCentrality", agentGraph("g0"))},
                                                         false, listener));
        EXPECT_EQ(cache.longWorkProgress, nullptr);
        // One key was scheduled and none advanced: counts 0 of 1, as before.
        listener.advance("after");
        EXPECT_EQ(listener.sink.str(), "0,0,0,1,,after\n") << step;
        if (step == 0) {
            EXPECT_TRUE(listener.lines.empty());
            continue;
        }
        ASSERT_FALSE(listener.lines.empty());
        EXPECT_EQ(listener.lines.back(), "Centrality, Betweenness: 6 of 6 nodes");
        for (const std::string& line : listener.lines)
            EXPECT_EQ(line.rfind("Centrality, Betweenness: ", 0), 0u) << line;
    }
}
