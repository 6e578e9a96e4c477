#pragma once
// Shared pieces of the measure-cache tests: the shipped catalogue, a small
// network, and a cache whose dispatcher is a deterministic test computer
// that counts its computations and can be told to fail.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../shipped_catalogue.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/net_cache.h"

namespace netcache_test {

inline const CMeasureScript& catalogue() { return velk_test::shippedCatalogue(); }

inline kvr::NodeSetID agents() { return kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"); }

inline kvr::GraphID agentGraph(const std::string& id) { return kvr::GraphID(agents(), agents(), id); }

// An agent node set of 4 nodes and agent x agent graphs "g0" .. "g<n-1>".
inline INetCache::Network makeNetwork(const std::string& networkId, int graphs)
{
    INetCache::Network network;
    network.id = networkId;
    network.addNodeSet(agents(), 4);
    for (int i = 0; i < graphs; ++i) network.addGraph(agentGraph("g" + std::to_string(i)), 4, 4);
    return network;
}

// A value that depends on the key alone, so that any schedule gives it.
inline float valueOf(const MeasureKey& key)
{
    std::string text = key.id;
    for (const auto& graph : key.input.graphs) text += "|" + graph.id;
    return static_cast<float>(std::hash<std::string>()(text) % 100000);
}

enum class Failure { none, engine, standard };

// A cache whose three computers are replaced by one test computer:
// every key is computed (value valueOf(key)); "betweennessCentrality" also
// delivers its companion "betweennessCentralization"; the key id `failId`
// throws.
class TestNetCache : public CNetCache {
public:
    TestNetCache(const INetCache::Network& network) : CNetCache(catalogue(), network) {}

    int createDerivedData(INetCache&, const MeasureKey&) override { return Computed; }

    int computeMeasure(const INetCache&, const MeasureKey& key, Result& result) const override
    {
        result.clear();
        if (key.id == failId) {
            if (failure == Failure::engine) throw kvr_exception("engine failure in " + key.id);
            if (failure == Failure::standard) throw std::runtime_error("standard failure in " + key.id);
        }
        {
            std::lock_guard<std::mutex> guard(mutex);
            ++computations[key.id + "|" + (key.input.graphs.empty() ? "" : key.input.graphs.begin()->id)];
        }
        MeasureValue& value = result.end_insert(key).value;
        value.graphLevel = valueOf(key);
        value.nodeLevel = {1, 2, 3, value.graphLevel};
        if (key.id == "betweennessCentrality") {
            MeasureKey companion(key);
            companion.id = "betweennessCentralization";
            result.end_insert(companion, MeasureValue(std::vector<float>(), valueOf(companion)));
        }
        return Computed;
    }

    int computationCount() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        int total = 0;
        for (const auto& entry : computations) total += entry.second;
        return total;
    }

    std::string failId;
    Failure failure = Failure::none;
    mutable std::mutex mutex;
    mutable std::map<std::string, int> computations;
};

// The store as comparable text: id, graphs and graph-level value per entry.
inline std::map<std::string, float> contents(const CNetCache& cache)
{
    std::map<std::string, float> out;
    for (const auto& entry : cache.getMeasureCache().store) {
        std::string text = entry.first.id;
        for (const auto& graph : entry.first.input.graphs) text += "|" + graph.id;
        out[text] = entry.second.graphLevel;
    }
    return out;
}

// Records the status lines a request's listener is told (a long pass's
// progress); its other lines go to the sink.
class StatusLines : public velk::CProgress {
public:
    StatusLines() : velk::CProgress(&sink) {}
    void status(const std::string& message) override { lines.push_back(message); }
    std::ostringstream sink;
    std::vector<std::string> lines;
};

}  // namespace netcache_test
