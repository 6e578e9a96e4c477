/*
 * Turns short tables of rows into small networks and offers them to a key completer through the
 * cache interface. makeNetwork builds the Network, NetworkOnlyCache takes it over and passes
 * lookups, iteration and insertions on to it, and graphNames flattens the completed keys into text
 * that a test can compare. Graphs that a completer adds through the cache land in the same Network
 * that the test can inspect afterwards.
 */
#pragma once
// A bare measure cache for completion tests: the network and nothing else
// (no computers, an empty store), so that completion is tested on its own.

#include <string>
#include <vector>

#include "velk/completion/measure_key_completer.h"

namespace completion_test {

using Network = INetCache::Network;

class NetworkOnlyCache : public INetCache {
public:
    // Taken by value and moved in: a temporary from makeNetwork is handed over, while a named
    // network is copied, so later additions do not reach the caller's object.
    explicit NetworkOnlyCache(Network network_) : network(std::move(network_)) {}

    void addLogger(IMeasureComputerLogger*) override {}
    void removeLogger(IMeasureComputerLogger*) override {}
    int createDerivedData(INetCache&, const MeasureKey&) override { return Computed; }
    int computeMeasure(const INetCache&, const MeasureKey&, Result&) const override { return NotMine; }

    const Network& net() const override { return network; }
    // The interface carries no size, so a node set added here gets 0, unlike those that
    // makeNetwork adds with the row's size.
    NodeSetsIterator addNodeSet(const kvr::NodeSetID& id) override { return network.addNodeSet(id, 0); }
    GraphsIterator addGraph(const kvr::GraphID& id) override { return network.addGraph(id); }
    bool addNodeAttribute(const kvr::NodeSetID&, const AttributeInfo&, const std::vector<float>&) override
    {
        return false;
    }
    NodeSetsConstIterator getNodeSet(const kvr::NodeSetID& id) const override
    {
        return network.getNodeSet(id, false);
    }
    NodeSetsConstIterator beginNodeSets() const override { return network.nodeSets.cbegin(); }
    NodeSetsConstIterator endNodeSets() const override { return network.nodeSets.cend(); }
    GraphsConstIterator getGraph(const kvr::GraphID& id) const override
    {
        return network.getGraph(id, false);
    }
    GraphsConstIterator beginGraphs() const override { return network.graphs.cbegin(); }
    GraphsConstIterator endGraphs() const override { return network.graphs.cend(); }
    bool isCachedMeasure(const MeasureKey&) const override { return false; }
    bool get(const MeasureKey&, StorePosition&) const override { return false; }
    bool set(const MeasureKey&, StorePosition&) override { return false; }

    // Public so that a test can check which graphs a completion has added.
    Network network;
};

inline kvr::NodeSetID nodeset(const char* type, const char* id)
{
    return kvr::NodeSetID(kvr::NodeSetType(type), kvr::string_lowercase(id));
}

inline kvr::GraphID graph(const kvr::NodeSetID& source, const kvr::NodeSetID& target, const char* id)
{
    return kvr::GraphID(source, target, kvr::string_lowercase(id));
}

// A nameless pattern over node-set types.
inline kvr::GraphID typePattern(const char* sourceType, const char* targetType)
{
    return kvr::GraphID(kvr::NodeSetType(sourceType), kvr::NodeSetType(targetType), kvr::string_lowercase());
}

// Node sets (type, id, size) and graphs (source, target, id) in that order.
struct NodesetRow {
    const char* type;
    const char* id;
    int size;
};
struct GraphRow {
    const char* source;  // node-set ids
    const char* target;
    const char* id;
};

inline Network makeNetwork(const std::vector<NodesetRow>& nodesets, const std::vector<GraphRow>& graphs)
{
    Network network;
    for (const NodesetRow& row : nodesets) network.addNodeSet(nodeset(row.type, row.id), row.size);
    for (const GraphRow& row : graphs) {
        // Rows name their ends by id alone, hence the empty type. The found node set supplies the
        // full id for the graph. Both ends must appear in nodesets, as the results are
        // dereferenced at once; that is also why node sets are added first.
        const auto source = network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), row.source), true);
        const auto target = network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), row.target), true);
        network.addGraph(kvr::GraphID(source->id, target->id, row.id));
    }
    return network;
}

// The graph names of each key, joined by "+", one text per key.
inline std::vector<std::string> graphNames(const std::vector<MeasureKey>& keys)
{
    std::vector<std::string> out;
    for (const MeasureKey& key : keys) {
        std::string text;
        // Names follow the key's own graph order: aa and t1 give "aa+t1". A key without graphs
        // still yields one empty text, so the result has as many entries as keys.
        for (const kvr::GraphID& id : key.input.graphs)
            text += (text.empty() ? "" : "+") + std::string(id.id);
        out.push_back(text);
    }
    return out;
}

inline velk::Measure catalogueMeasure(const std::string& id, velk::Measure::EInputType type)
{
    velk::Measure measure(id);
    measure.inputType = type;
    return measure;
}

}  // namespace completion_test
