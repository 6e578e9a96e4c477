#pragma once
// The interfaces between measure caches and measure computers:
//  - IMeasureComputer: computes one completed measure key on a cache's
//    network, or says the key is not its business;
//  - IMeasureComputer::Result: every value one computation produced (the
//    requested key and its companions), which the cache stores whole;
//  - IMeasureComputerLogger: told when a computation starts and ends;
//  - INetCache: what a computer sees of a measure cache (the network, the
//    node sets and graphs, the store of computed values).
// Computers include this header only; the cache itself is net_cache.h.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/graph_id_index.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/progress.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_sets.h"

class INetCache;

// The computed values of one measure cache, grouped by measure id and told
// apart by input within an id.
using MeasureStore = CMeasureMultiMapT<MeasureKey, MeasureValue>;

class IMeasureComputerLogger {
public:
    virtual ~IMeasureComputerLogger() = default;
    virtual void computationStarted(const MeasureKey& key) = 0;
    // elapsed: milliseconds.
    virtual void computationCompleted(const MeasureKey& key, bool succeeded, const std::string& message,
                                      long elapsed) = 0;
};

class IMeasureComputer {
public:
    // Result codes of createDerivedData and computeMeasure.
    static constexpr int Failed = 0;    // the key is this computer's, no value could be made
    static constexpr int Computed = 1;  // a value for the key is in the result
    static constexpr int NotMine = 2;   // another computer may serve the key

    // One computed value: the requested key or a companion of it.
    class KeyValue {
    public:
        KeyValue() = default;
        explicit KeyValue(const MeasureKey& key_) : key(key_) {}
        KeyValue(const MeasureKey& key_, const MeasureValue& value_) : key(key_), value(value_) {}

        MeasureKey key;
        MeasureValue value;
    };

    // The values of one computation in the order they were appended, and
    // why it made none when the computation knows (computeMeasure answering
    // Failed): a sentence naming the cause, such as "the graph has no nodes".
    class Result : public std::vector<KeyValue> {
    public:
        std::string refusal;

        // Appends (key, empty value) and hands the new pair back for filling in.
        KeyValue& end_insert(const MeasureKey& key)
        {
            emplace_back(key);
            return back();
        }
        // Appends copies of both; answers the new pair's position.
        iterator end_insert(const MeasureKey& key, const MeasureValue& value)
        {
            emplace_back(key, value);
            return end() - 1;
        }

        // The first pair with the same id (byte-wise) and an equal input;
        // end() when none.
        const_iterator get(const MeasureKey& key) const;
        iterator get(const MeasureKey& key);
    };

    virtual ~IMeasureComputer() = default;

    // Registers a logger once; loggers are not owned.
    virtual void addLogger(IMeasureComputerLogger* logger) = 0;
    // Removes every registration of the logger; an unknown one is ignored.
    virtual void removeLogger(IMeasureComputerLogger* logger) = 0;
    // Creates the derived graphs or attributes the key needs in `cache`.
    virtual int createDerivedData(INetCache& cache, const MeasureKey& key) = 0;
    // Empties `result` and fills it with every value the computation made.
    virtual int computeMeasure(const INetCache& cache, const MeasureKey& key, Result& result) const = 0;
};

class INetCache : public IMeasureComputer {
public:
    using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
    using NodeSetsIterator = Network::NodeSetsIterator;
    using NodeSetsConstIterator = Network::NodeSetsConstIterator;
    using GraphsIterator = Network::GraphsIterator;
    using GraphsConstIterator = Network::GraphsConstIterator;
    // A read-only position in the store.
    using StorePosition = MeasureStore::const_iterator;

    virtual const Network& net() const = 0;
    // An empty node set (0 nodes).
    virtual NodeSetsIterator addNodeSet(const kvr::NodeSetID& id) = 0;
    // An empty graph over existing node sets, sized by them.
    virtual GraphsIterator addGraph(const kvr::GraphID& id) = 0;
    virtual bool addNodeAttribute(const kvr::NodeSetID& nodeset, const AttributeInfo& info,
                                  const std::vector<float>& values) = 0;
    // Lookups that do not throw: the end position when missing.
    virtual NodeSetsConstIterator getNodeSet(const kvr::NodeSetID& id) const = 0;
    virtual NodeSetsConstIterator beginNodeSets() const = 0;
    virtual NodeSetsConstIterator endNodeSets() const = 0;
    virtual GraphsConstIterator getGraph(const kvr::GraphID& id) const = 0;
    // The graphs of net() by id when the cache keeps an index of them that
    // holds, else null (the caller walks the graphs).
    virtual const kvr::GraphIdIndex<Network::Graph>* getGraphIndex() const { return nullptr; }
    virtual GraphsConstIterator beginGraphs() const = 0;
    virtual GraphsConstIterator endGraphs() const = 0;
    // Store access: a value is found by measure id and input.
    virtual bool isCachedMeasure(const MeasureKey& key) const = 0;
    virtual bool get(const MeasureKey& key, StorePosition& position) const = 0;
    // Computes and stores the key; true when its value is stored afterwards.
    virtual bool set(const MeasureKey& key, StorePosition& position) = 0;

    // While a key is computed on the calling thread of a request that has a
    // listener: the listener (not owned) and the key's measure name, under
    // which a long computation tells how far it is, under longWorkTiming.
    // Null otherwise, and always while workers compute keys concurrently.
    kvr::ProgressListener* longWorkProgress = nullptr;
    std::string longWorkName;
    kvr::ProgressTiming longWorkTiming;
};
