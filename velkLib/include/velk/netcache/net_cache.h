#pragma once
// CNetCache: one meta-network (the cache's own copy), the values computed for
// it, and the three measure computers that make new ones. Requests are
// completed into concrete keys for the network, answered from the store
// where possible, and the rest computed (one after another, or on worker
// threads) and stored.
//
// Also the small helpers of velk::netcache over store entries and caches.

#include <memory>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/progress.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/measure_cache.h"
#include "velk/netcache/measure_computer.h"

class NetScript;
class CVelkScript;
class MeasureKeyCompleter;
class MeasureComputerMain;
class MeasureComputerTwitter;
class MeasureComputerPublicHealth;

class CNetCache : public INetCache {
public:
    using PositiveNegativeGraphIdsVec = std::vector<kvr::netmeasures::PositiveNegativeGraphIds>;

    // Empty network.
    explicit CNetCache(const CMeasureScript& measureScript);
    // A copy of the network.
    CNetCache(const CMeasureScript& measureScript, const Network& network);
    // The network the script describes.
    CNetCache(const CMeasureScript& measureScript, const NetScript& netScript);
    // Copies the network (through the source's net()) and the catalogue
    // only: empty store, no signed-graph triples, fresh completer and
    // computers.
    CNetCache(const CNetCache& other);
    // Copies everything: network, triples, catalogue, store with its flags,
    // completer, computers.
    CNetCache& operator=(const CNetCache& other);
    ~CNetCache() override;

    // --- IMeasureComputer: forwarded to the main, the social-media and the
    // public-health computer, in that order.
    void addLogger(IMeasureComputerLogger* logger) override;
    void removeLogger(IMeasureComputerLogger* logger) override;
    // The first answer other than 2; 1 when all three answer 2. Always
    // passes this cache.
    int createDerivedData(INetCache& cache, const MeasureKey& key) override;
    // The first answer other than 2; 2 when no computer knows the key.
    // Always passes this cache.
    int computeMeasure(const INetCache& cache, const MeasureKey& key, Result& result) const override;

    // --- INetCache: network access forwards to the network.
    const Network& net() const override;
    NodeSetsIterator addNodeSet(const kvr::NodeSetID& id) override;
    GraphsIterator addGraph(const kvr::GraphID& id) override;
    bool addNodeAttribute(const kvr::NodeSetID& nodeset, const AttributeInfo& info,
                          const std::vector<float>& values) override;
    NodeSetsConstIterator getNodeSet(const kvr::NodeSetID& id) const override;
    NodeSetsConstIterator beginNodeSets() const override;
    NodeSetsConstIterator endNodeSets() const override;
    GraphsConstIterator getGraph(const kvr::GraphID& id) const override;
    const kvr::GraphIdIndex<Network::Graph>* getGraphIndex() const override;
    GraphsConstIterator beginGraphs() const override;
    GraphsConstIterator endGraphs() const override;
    bool isCachedMeasure(const MeasureKey& key) const override;
    bool get(const MeasureKey& key, StorePosition& position) const override;
    bool set(const MeasureKey& key, StorePosition& position) override;

    // False when the node set is missing or already has an attribute of
    // that name; else what the node set's addAttributeVector answers.
    // T: float, std::string.
    template <class T>
    bool addNodesetAttribute(const kvr::NodeSetID& nodeset, const kvr::string_lowercase& name,
                             const std::vector<T>& values);

    // Removes the node set's attribute of that name; false when the node set
    // or the attribute is missing.
    bool removeNodesetAttribute(const kvr::NodeSetID& nodeset, const kvr::string_lowercase& name);

    // Sets the listed nodes' values (i-th node, i-th text) in the existing
    // text attribute `name`; other nodes keep theirs. False when the node
    // set or the attribute is missing; nodes outside the node set are
    // passed over. Throws as the column does when it holds numbers.
    bool setNodesetAttributeTexts(const kvr::NodeSetID& nodeset, const kvr::string_lowercase& name,
                                  const std::vector<int>& nodes, const std::vector<std::string>& texts);

    // Stores the value under the key (replacing an interchangeable entry).
    MeasureStore::iterator cache(const MeasureKey& key, const MeasureValue& value);
    bool set(const std::string& id, const velk::Measure::Input& input, StorePosition& position);
    // Computes without storing; true when the computation delivered the key.
    bool compute(const MeasureKey& key, MeasureValue& value) const;
    // Whether dyad-level results are made and kept (the store's and the
    // main computer's flag).
    void setCacheDyadLevelOutput(bool flag);

    // --- Requests.
    // Derived data first (any answer but 1 is returned at once), then the
    // completion (with transposes when useTranspose); 1 otherwise, even when
    // nothing was completed.
    int completeKey(const MeasureKey& key, bool useTranspose, std::vector<MeasureKey>& out);
    // The completed keys of every request, in request order.
    void completeKeys(const std::vector<MeasureKey>& in, std::vector<MeasureKey>& out);
    // The store positions of every completed key, computing what is missing;
    // 0 when a key cannot be computed (positions found so far stay).
    int getOrComputeMeasure(const MeasureKey& key, std::vector<StorePosition>& out);
    // Completes, orders (betweenness first), and computes one key at a time
    // what is not cached. Answers false when the monitor asked to cancel
    // (values stored so far stay). Exceptions of computers pass through.
    bool getOrComputeMeasures(const std::vector<MeasureKey>& keys, bool showProgress, velk::CProgress& progress);
    // Keys whose catalogue entry is `parallel` are computed first, one at a
    // time; the others run concurrently, one key per worker thread. Answers
    // false when the monitor asked to cancel before the concurrent stage.
    // A failed worker (any exception) makes this throw that exception after
    // the values of the tasks that completed have been stored.
    // Both store the values of one measure id in the order key completion
    // gave their keys (companion values after their task's key), whatever
    // the thread count and the order the computations end in, so that a
    // lookup taking the first match answers the same key every run.
    bool getOrComputeMeasuresInParallel(const std::vector<MeasureKey>& keys, bool showProgress,
                                        velk::CProgress& progress);

    // The script forms: a measure the analysis script does not request is
    // never computed. The single form empties `out` and answers 2 when the
    // script does not request the key, else runs the plain form. The batch
    // forms run the plain form on the keys the script requests (velk::
    // netcache::AcceptVelkScriptKeys), in their order.
    int getOrComputeMeasure(const CVelkScript& script, const MeasureKey& key, std::vector<StorePosition>& out);
    bool getOrComputeMeasures(const CVelkScript& script, const std::vector<MeasureKey>& keys, bool showProgress,
                              velk::CProgress& progress);
    bool getOrComputeMeasuresInParallel(const CVelkScript& script, const std::vector<MeasureKey>& keys,
                                        bool showProgress, velk::CProgress& progress);

    // Why the key has no value, as its computation said when it refused
    // (IMeasureComputer::Result::refusal); empty when it did not say, or was
    // never refused.
    std::string refusalOf(const MeasureKey& key) const;

    const CMeasureScript& getMeasureScript() const { return *measureScript; }
    const MeasureCache& getMeasureCache() const { return measureCache; }
    MeasureCache& getMeasureCache() { return measureCache; }

    // Named signed-graph triples read by key completion; owners assign it.
    PositiveNegativeGraphIdsVec positiveNegativeGraphIds;

protected:
    void createComputers();

    Network network;
    const CMeasureScript* measureScript;
    MeasureCache measureCache;
    // The reasons of the refused keys (refusalOf); a key refused twice keeps
    // the last one.
    CMeasureMultiMapT<MeasureKey, std::string> refusals;
    void noteRefusal(const MeasureKey& key, const std::string& reason);
    std::unique_ptr<MeasureKeyCompleter> keyCompleter;
    std::unique_ptr<MeasureComputerMain> computerMain;
    std::unique_ptr<MeasureComputerTwitter> computerTwitter;
    std::unique_ptr<MeasureComputerPublicHealth> computerPublicHealth;
    bool useGraphTranspose = true;

    // The graphs by id for key completion and the computers, which look up
    // every requested graph. It is rebuilt before a completion when the
    // graphs changed and read only by const lookups, so that worker threads
    // may share it. Graphs this cache adds are appended to it; a network
    // handed out for editing (CMutableNetCache) drops it.
    void refreshGraphIndex();
    bool graphIndexHolds() const;
    kvr::GraphIdIndex<Network::Graph> graphsById;
    bool graphIndexBuilt = false;
};

extern template bool CNetCache::addNodesetAttribute<float>(const kvr::NodeSetID&, const kvr::string_lowercase&,
                                                           const std::vector<float>&);
extern template bool CNetCache::addNodesetAttribute<std::string>(const kvr::NodeSetID&,
                                                                 const kvr::string_lowercase&,
                                                                 const std::vector<std::string>&);

namespace velk {
namespace netcache {

using Entry = MeasureStore::const_iterator;

// A measure filter; reports implement it.
class IAcceptMeasure {
public:
    virtual ~IAcceptMeasure() = default;
    virtual bool acceptMeasure(const MeasureKey& key, const velk::Measure::OutputLevel& level) const = 0;
};

// A graph-level value whose key names no graph or more than one.
bool isMetaMatrixLevel(Entry entry);
// A graph-level value whose key names exactly the one graph `graph`
// (ignoring ASCII case).
bool isGraphLevel(Entry entry, const kvr::GraphID& graph);
// As isGraphLevel, for the node-level part.
bool isNodeLevel(Entry entry, const kvr::GraphID& graph);
// Display-name order of the two keys.
bool LessByName(Entry a, Entry b);
// Some graph of the cache has a source or target node set that isA `nodeset`.
bool hasIncidentGraph(const CNetCache& cache, const kvr::NodeSetID& nodeset);
// Removes every key the cache holds; the others keep their order.
void removeCachedMeasures(const INetCache& cache, std::vector<MeasureKey>& keys);

}  // namespace netcache
}  // namespace velk
