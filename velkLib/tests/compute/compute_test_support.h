#pragma once
// Shared pieces of the measure-computer tests: the shipped catalogue, small
// hand-made networks, and a logger that records what it hears.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "../shipped_catalogue.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/measure_computer.h"

namespace compute_test {

inline const CMeasureScript& catalogue() { return velk_test::shippedCatalogue(); }

inline kvr::NodeSetID nodeset(const std::string& type, const std::string& id)
{
    return kvr::NodeSetID(kvr::NodeSetType(type), id);
}

using Network = INetCache::Network;
using Edge = std::pair<std::pair<int, int>, float>;

inline void addGraph(Network& network, const kvr::NodeSetID& source, const kvr::NodeSetID& target,
                     const std::string& id, const std::vector<Edge>& edges)
{
    const int rows = static_cast<int>(network.getNodeSet(source, true)->nodeIds.size());
    const int cols = static_cast<int>(network.getNodeSet(target, true)->nodeIds.size());
    auto graph = network.addGraph(kvr::GraphID(source, target, id), rows, cols);
    for (const Edge& edge : edges) graph->setEdge(edge.first.first, edge.first.second, edge.second);
}

// Records the notifications; can be told to run out of memory when a
// computation starts.
class RecordingLogger : public IMeasureComputerLogger {
public:
    void computationStarted(const MeasureKey& key) override
    {
        events.push_back("started " + key.id);
        if (throwOutOfMemory) throw std::bad_alloc();
    }
    void computationCompleted(const MeasureKey& key, bool succeeded, const std::string& message, long elapsed) override
    {
        events.push_back("completed " + key.id + (succeeded ? " true" : " false") + " '" + message + "'");
        EXPECT_GE(elapsed, 0);
    }

    std::vector<std::string> events;
    bool throwOutOfMemory = false;
};

}  // namespace compute_test
