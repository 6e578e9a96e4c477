/*
 * Holds one network with the measure values computed for it, and answers requests from the store
 * where it can. A requested key first gets its derived data, is then completed into concrete keys,
 * and those not yet stored go to the main, twitter and public health computers in turn until one
 * gives an answer other than NotMine. Computed values enter the store along with any companions,
 * and reasons for refusals are kept by key. The overloads that take an analysis script filter the
 * requested keys and then follow the same paths.
 */
#include "velk/netcache/net_cache.h"

#include <algorithm>
#include <exception>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/net_script.h"
#include "kelvra/string_utils.h"
#include "velk/compute/measure_computer_main.h"
#include "velk/compute/measure_computer_public_health.h"
#include "velk/compute/measure_computer_twitter.h"
#include "velk/netcache/compute_measures.h"
#include "velk/netcache/long_work.h"
#include "velk/netcache/accept_velk_script_keys.h"
#include "velk/netcache/measure_scheduler.h"
#include "velk/script/velk_script.h"
#include "velk/completion/measure_key_completer.h"

// ---------------------------------------------------------------------------
// Construction

CNetCache::CNetCache(const CMeasureScript& measureScript_) : measureScript(&measureScript_) { createComputers(); }

CNetCache::CNetCache(const CMeasureScript& measureScript_, const Network& network_)
    : network(network_), measureScript(&measureScript_)
{
    createComputers();
}

CNetCache::CNetCache(const CMeasureScript& measureScript_, const NetScript& netScript)
    : network(netScript), measureScript(&measureScript_)
{
    createComputers();
}

CNetCache::CNetCache(const CNetCache& other)
    : INetCache(other), network(other.net()), measureScript(other.measureScript)
{
    createComputers();
}

CNetCache& CNetCache::operator=(const CNetCache& other)
{
    if (this == &other) return *this;
    // Copies first, so a failure leaves this cache as it was.
    auto completer = std::make_unique<MeasureKeyCompleter>(*other.keyCompleter);
    auto main = std::make_unique<MeasureComputerMain>(*other.computerMain);
    auto twitter = std::make_unique<MeasureComputerTwitter>(*other.computerTwitter);
    auto publicHealth = std::make_unique<MeasureComputerPublicHealth>(*other.computerPublicHealth);
    Network networkCopy(other.network);
    MeasureCache storeCopy(other.measureCache);
    PositiveNegativeGraphIdsVec triples(other.positiveNegativeGraphIds);

    network = std::move(networkCopy);
    positiveNegativeGraphIds = std::move(triples);
    measureScript = other.measureScript;
    measureCache = std::move(storeCopy);
    keyCompleter = std::move(completer);
    computerMain = std::move(main);
    computerTwitter = std::move(twitter);
    computerPublicHealth = std::move(publicHealth);
    useGraphTranspose = other.useGraphTranspose;
    // The index was built over the graphs just replaced, so it counts as unbuilt until
    // refreshGraphIndex runs at the next key completion.
    graphIndexBuilt = false;
    return *this;
}

CNetCache::~CNetCache() = default;

// Each constructor calls this once measureScript is set, because all four helpers are built from
// it. The cache keeps only a pointer to the script, which therefore has to outlive it.
void CNetCache::createComputers()
{
    keyCompleter = std::make_unique<MeasureKeyCompleter>(measureScript->measures);
    computerMain = std::make_unique<MeasureComputerMain>(measureScript->measures);
    computerTwitter = std::make_unique<MeasureComputerTwitter>(*measureScript);
    computerPublicHealth = std::make_unique<MeasureComputerPublicHealth>(*measureScript);
}

// ---------------------------------------------------------------------------
// The computers

void CNetCache::addLogger(IMeasureComputerLogger* logger)
{
    computerMain->addLogger(logger);
    computerTwitter->addLogger(logger);
    computerPublicHealth->addLogger(logger);
}

// Mirrors addLogger: the logger has to leave each of the three computers it was added to.
void CNetCache::removeLogger(IMeasureComputerLogger* logger)
{
    computerMain->removeLogger(logger);
    computerTwitter->removeLogger(logger);
    computerPublicHealth->removeLogger(logger);
}

// The cache argument is ignored in favour of this object. Only NotMine hands the key to the next
// computer; any other code, Failed included, ends the chain.
int CNetCache::createDerivedData(INetCache&, const MeasureKey& key)
{
    int code = computerMain->createDerivedData(*this, key);
    if (code == NotMine) code = computerTwitter->createDerivedData(*this, key);
    if (code == NotMine) code = computerPublicHealth->createDerivedData(*this, key);
    // A key that no computer claims needs no derived data, so completeKey may go on with it.
    return code == NotMine ? Computed : code;
}

// Here NotMine from all three computers is returned unchanged, unlike in createDerivedData, so
// callers that compare with Computed treat an unclaimed key as not computed.
int CNetCache::computeMeasure(const INetCache&, const MeasureKey& key, Result& result) const
{
    // Keeps a refusal from an earlier use of result out of this answer. The entries are not
    // cleared here; set and compute pass a new Result each time.
    result.refusal.clear();
    int code = computerMain->computeMeasure(*this, key, result);
    if (code == NotMine) code = computerTwitter->computeMeasure(*this, key, result);
    if (code == NotMine) code = computerPublicHealth->computeMeasure(*this, key, result);
    return code;
}

void CNetCache::setCacheDyadLevelOutput(bool flag)
{
    measureCache.cacheDyadLevelOutput = flag;
    computerMain->setCacheDyadLevelOutput(flag);
}

// ---------------------------------------------------------------------------
// Network access

const INetCache::Network& CNetCache::net() const { return network; }

INetCache::NodeSetsIterator CNetCache::addNodeSet(const kvr::NodeSetID& id) { return network.addNodeSet(id, 0); }

INetCache::GraphsIterator CNetCache::addGraph(const kvr::GraphID& id)
{
    // Asked before the insertion, since afterwards the network has one graph more than the index
    // and the answer would be no. An index that did not hold is left for refreshGraphIndex to
    // rebuild.
    const bool held = graphIndexHolds();
    const GraphsIterator added = network.addGraph(id);
    // A new graph comes last, so it is the last of its id's graphs.
    if (held) graphsById.followAppended(added);
    return added;
}

bool CNetCache::addNodeAttribute(const kvr::NodeSetID& nodeset, const AttributeInfo& info,
                                 const std::vector<float>& values)
{
    return addNodesetAttribute<float>(nodeset, info.name, values);
}

template <class T>
bool CNetCache::addNodesetAttribute(const kvr::NodeSetID& nodeset, const kvr::string_lowercase& name,
                                    const std::vector<T>& values)
{
    auto found = network.getNodeSet(nodeset, false);
    if (found == network.nodeSets.end()) return false;
    // An existing column is never overwritten: a taken name gives false, as an unknown node set
    // does.
    if (found->nodeAttributes.find(name) != found->nodeAttributes.end()) return false;
    return found->addAttributeVector(name, values);
}

// The template body lives in this source file, so each value type that callers elsewhere need has
// to be instantiated here.
template bool CNetCache::addNodesetAttribute<float>(const kvr::NodeSetID&, const kvr::string_lowercase&,
                                                    const std::vector<float>&);
template bool CNetCache::addNodesetAttribute<std::string>(const kvr::NodeSetID&, const kvr::string_lowercase&,
                                                          const std::vector<std::string>&);

bool CNetCache::removeNodesetAttribute(const kvr::NodeSetID& nodeset, const kvr::string_lowercase& name)
{
    auto found = network.getNodeSet(nodeset, false);
    if (found == network.nodeSets.end()) return false;
    return found->nodeAttributes.remove(name);
}

// Pairs nodes[i] with texts[i] and ignores the surplus of the longer list. False means that the
// node set or the column does not exist; a node index out of range is merely skipped. In a set of
// 3 nodes, nodes {0, 5} with two texts touch node 0 only, and the result is still true.
bool CNetCache::setNodesetAttributeTexts(const kvr::NodeSetID& nodeset, const kvr::string_lowercase& name,
                                         const std::vector<int>& nodes, const std::vector<std::string>& texts)
{
    auto found = network.getNodeSet(nodeset, false);
    if (found == network.nodeSets.end()) return false;
    auto column = found->nodeAttributes.find(name);
    if (column == found->nodeAttributes.end()) return false;
    const int n = static_cast<int>(found->nodeIds.size());
    for (std::size_t i = 0; i < nodes.size() && i < texts.size(); ++i) {
        if (nodes[i] < 0 || nodes[i] >= n) continue;
        // A list of texts would append: the node's value is replaced instead.
        // A number column is left as it is for addString to refuse.
        CNodeAttributeValues& values = column->second;
        if (values.type == CData::STRING && values.multiplicity == CNodeAttributeValues::MULTIPLE)
            values.clearValue(nodes[i]);
        values.addString(nodes[i], texts[i]);
    }
    return true;
}

INetCache::NodeSetsConstIterator CNetCache::getNodeSet(const kvr::NodeSetID& id) const
{
    return network.getNodeSet(id, false);
}

INetCache::NodeSetsConstIterator CNetCache::beginNodeSets() const { return network.nodeSets.cbegin(); }

INetCache::NodeSetsConstIterator CNetCache::endNodeSets() const { return network.nodeSets.cend(); }

INetCache::GraphsConstIterator CNetCache::getGraph(const kvr::GraphID& id) const { return network.getGraph(id, false); }

// Null before the first build and whenever the graph count has moved away from the index, so the
// caller has to check the pointer.
const kvr::GraphIdIndex<INetCache::Network::Graph>* CNetCache::getGraphIndex() const
{
    return graphIndexHolds() ? &graphsById : nullptr;
}

bool CNetCache::graphIndexHolds() const
{
    // The count also catches graphs added or removed past this cache.
    return graphIndexBuilt && graphsById.size() == network.graphs.size();
}

void CNetCache::refreshGraphIndex()
{
    // Rebuilding walks the whole network, so an index that still holds is kept; addGraph keeps it
    // current for single additions.
    if (graphIndexHolds()) return;
    graphsById.build(network.graphs);
    graphIndexBuilt = true;
}

INetCache::GraphsConstIterator CNetCache::beginGraphs() const { return network.graphs.cbegin(); }

INetCache::GraphsConstIterator CNetCache::endGraphs() const { return network.graphs.cend(); }

// ---------------------------------------------------------------------------
// The store

bool CNetCache::isCachedMeasure(const MeasureKey& key) const
{
    StorePosition position;
    return get(key, position);
}

bool CNetCache::get(const MeasureKey& key, StorePosition& position) const
{
    return measureCache.isCachedMeasure(key, position);
}

// Computes without looking in the store first, so a cached value would be overwritten; callers
// that want to reuse one try get before this. On any code but Computed nothing is stored except
// the reason, if there is one.
bool CNetCache::set(const MeasureKey& key, StorePosition& position)
{
    Result result;
    if (computeMeasure(*this, key, result) != Computed) {
        noteRefusal(key, result.refusal);
        return false;
    }
    // A computation may deliver companion values besides the key's.
    for (const KeyValue& entry : result) measureCache.cacheMeasure(entry.key, entry.value);
    // Looked up and not assumed: if the delivered entries lack this very key and it was not stored
    // before, the result is false.
    return get(key, position);
}

bool CNetCache::set(const std::string& id, const velk::Measure::Input& input, StorePosition& position)
{
    return set(MeasureKey(id, input), position);
}

void CNetCache::noteRefusal(const MeasureKey& key, const std::string& reason)
{
    // A failure without a reason leaves no entry.
    if (!reason.empty()) refusals.insert(key, reason);
}

std::string CNetCache::refusalOf(const MeasureKey& key) const
{
    std::string reason;
    refusals.find(key.id, key.input, reason);
    return reason;
}

MeasureStore::iterator CNetCache::cache(const MeasureKey& key, const MeasureValue& value)
{
    return measureCache.cacheMeasure(key, value);
}

// Leaves the store alone: the value goes to the caller and companion values are dropped, which
// lets the method be const. The output is written only on success.
bool CNetCache::compute(const MeasureKey& key, MeasureValue& value) const
{
    Result result;
    if (computeMeasure(*this, key, result) != Computed) return false;
    const auto found = result.get(key);
    // A computer may report Computed and yet deliver no entry for this key.
    if (found == result.end()) return false;
    value = found->value;
    return true;
}

// ---------------------------------------------------------------------------
// Requests

int CNetCache::completeKey(const MeasureKey& key, bool useTranspose, std::vector<MeasureKey>& out)
{
    // Any code but Computed goes back before the completer runs, so out is then left as the caller
    // passed it.
    const int code = createDerivedData(*this, key);
    if (code != Computed) return code;
    // Comes after createDerivedData, whose computers receive this cache as mutable and may add
    // graphs, and before the completer, which reads this cache.
    refreshGraphIndex();
    if (useTranspose)
        keyCompleter->getCompletedKeysUsingGraphTranspose(*this, positiveNegativeGraphIds, key, out);
    else
        keyCompleter->getCompletedKeys(*this, positiveNegativeGraphIds, key, out);
    return Computed;
}

// Keys whose derived data cannot be made are left out without an error, so out may lack any trace
// of them. It is cleared before the input is read and must not be the same vector.
void CNetCache::completeKeys(const std::vector<MeasureKey>& in, std::vector<MeasureKey>& out)
{
    out.clear();
    std::vector<MeasureKey> completed;
    for (const MeasureKey& key : in) {
        // The buffer is reused, so it has to be emptied or the completions of the previous key
        // could be inserted again.
        completed.clear();
        if (completeKey(key, useGraphTranspose, completed) == Computed)
            out.insert(out.end(), completed.begin(), completed.end());
    }
}

// Stops at the first concrete key that can be neither found nor computed. If the second of three
// fails, the result is Failed, out holds one position, and the first value stays in the store. A
// key completed into nothing gives Computed with out empty.
int CNetCache::getOrComputeMeasure(const MeasureKey& key, std::vector<StorePosition>& out)
{
    out.clear();
    std::vector<MeasureKey> completed;
    const int code = completeKey(key, useGraphTranspose, completed);
    if (code != Computed) return code;
    for (const MeasureKey& concrete : completed) {
        StorePosition position;
        // The order matters: set runs only when get finds nothing, so stored values are not
        // computed again.
        if (get(concrete, position) || set(concrete, position))
            out.push_back(position);
        else
            return Failed;
    }
    return Computed;
}

// Computes the keys one after another and stores each value at once. True means that the run was
// not cancelled, not that every key has a value: a key that fails is passed over, and its reason
// can be read through refusalOf.
bool CNetCache::getOrComputeMeasures(const std::vector<MeasureKey>& keys, bool showProgress,
                                     velk::CProgress& progress)
{
    std::vector<MeasureKey> completed;
    completeKeys(keys, completed);
    std::vector<MeasureKey> scheduled;
    MeasureScheduler(*measureScript).scheduleMeasures(completed, scheduled);
    // Done before the total is set, so progress counts only the work left: 10 scheduled keys with
    // 4 cached give a total of 6.
    velk::netcache::removeCachedMeasures(*this, scheduled);
    progress.total(static_cast<int>(scheduled.size()));
    // The keys are computed here, on the listener's thread: a long one may
    // tell how far it is, in status lines, which leave the listener's own
    // count of keys as it is.
    class LongWork : public velk::LongWorkLines {
    public:
        LongWork(INetCache& cache_, velk::CProgress& progress_) : velk::LongWorkLines(&progress_), cache(cache_) {}
        // Runs on every way out of the method, a cancel or an exception included; without it the
        // cache would keep a pointer to a destroyed local object.
        ~LongWork() override
        {
            cache.longWorkProgress = nullptr;
            cache.longWorkName.clear();
        }

    private:
        INetCache& cache;
    } longWork(*this, progress);
    for (const MeasureKey& key : scheduled) {
        // Asked between keys, so values stored before a cancel remain available.
        if (progress.isCancelled()) return false;
        const std::string name = measureScript->getMeasureName(key);
        if (showProgress) progress.advance(name + "...");
        // Tested again although the list was filtered, because an earlier key of this loop may
        // have delivered this one as a companion.
        if (!isCachedMeasure(key)) {
            // Pointer and name are set only for a key that is really computed, and stay until the
            // next such key or the destructor of longWork.
            longWorkProgress = &longWork;
            longWorkName = name;
            StorePosition position;
            set(key, position);
        }
    }
    return true;
}

bool CNetCache::getOrComputeMeasuresInParallel(const std::vector<MeasureKey>& keys, bool showProgress,
                                               velk::CProgress& progress)
{
    std::vector<MeasureKey> completed;
    completeKeys(keys, completed);
    std::vector<MeasureKey> concurrent;
    std::vector<MeasureKey> oneAtATime;
    MeasureScheduler(*measureScript).scheduleMeasures(completed, concurrent, oneAtATime);

    // False means cancelled, so no worker is started.
    if (!getOrComputeMeasures(oneAtATime, showProgress, progress)) return false;
    // The loop above asks before each key, so a cancel during its last key shows only here.
    if (progress.isCancelled()) return false;

    // Filtered only now, since the pass above may have stored companion values for these keys too.
    // The thread limit below then counts just the keys that are left.
    velk::netcache::removeCachedMeasures(*this, concurrent);
    parallel::compute_measures::Algorithm algorithm(*this);
    algorithm.progressMonitor = showProgress ? &progress : nullptr;
    algorithm.pollInterval = showProgress ? 500 : 0;
    // No more threads than tasks: a network of one measure (one of many in a
    // large-scale run) would pay for starting a thread per processor.
    algorithm.threadCount =
        static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(algorithm.threadCount), concurrent.size()));
    const bool succeeded = algorithm.run(concurrent);

    // The store stays unchanged while the workers run; the values of every
    // task that completed are stored now, in task order (not the order the
    // tasks ended in), also when another task failed (the failed keys stay
    // uncached for a later request).
    for (const KeyValue& entry : algorithm.result) measureCache.cacheMeasure(entry.key, entry.value);
    // The first member is the task's position in algorithm.keys, the copy that run made, so each
    // reason is filed under the key that was refused.
    for (const auto& refused : algorithm.refusals) noteRefusal(algorithm.keys[refused.first], refused.second);
    // Comes after the storing, so finished values survive the throw. A recorded exception is
    // rethrown with its own type; the message alone serves when none was recorded.
    if (!succeeded) {
        if (std::exception_ptr error = algorithm.firstError()) std::rethrow_exception(error);
        throw kvr_exception(algorithm.errorMessage());
    }
    return true;
}

// ---------------------------------------------------------------------------
// Requests under an analysis script

namespace {

// The keys the filter accepts, in their order.
std::vector<MeasureKey> retainAcceptedKeys(const velk::netcache::IAcceptMeasure& filter,
                                           const std::vector<MeasureKey>& keys)
{
    // The filter's signature asks for a level, which AcceptVelkScriptKeys ignores, so a default
    // one will do.
    const velk::Measure::OutputLevel anyLevel;
    std::vector<MeasureKey> accepted;
    for (const MeasureKey& key : keys)
        if (filter.acceptMeasure(key, anyLevel)) accepted.push_back(key);
    return accepted;
}

}  // namespace

// A key outside the script gives NotMine with out empty, which the caller can tell from Failed.
// The test is on the key as requested, before completion.
int CNetCache::getOrComputeMeasure(const CVelkScript& script, const MeasureKey& key,
                                   std::vector<StorePosition>& out)
{
    out.clear();
    if (!velk::script::isScriptMeasure(script, key)) return NotMine;
    return getOrComputeMeasure(key, out);
}

// Keys the script does not have drop out silently and do not affect the result. The keys completed
// from the accepted ones are not filtered again.
bool CNetCache::getOrComputeMeasures(const CVelkScript& script, const std::vector<MeasureKey>& keys,
                                     bool showProgress, velk::CProgress& progress)
{
    return getOrComputeMeasures(retainAcceptedKeys(velk::netcache::AcceptVelkScriptKeys(script), keys),
                                showProgress, progress);
}

bool CNetCache::getOrComputeMeasuresInParallel(const CVelkScript& script, const std::vector<MeasureKey>& keys,
                                               bool showProgress, velk::CProgress& progress)
{
    return getOrComputeMeasuresInParallel(retainAcceptedKeys(velk::netcache::AcceptVelkScriptKeys(script), keys),
                                          showProgress, progress);
}

// ---------------------------------------------------------------------------
// Helpers

namespace velk {
namespace netcache {

namespace {

// Holds only for an input of exactly one graph; the size test also guards the read of begin(). Ids
// are compared without regard to case.
bool namesGraph(Entry entry, const kvr::GraphID& graph)
{
    const auto& graphs = entry->first.input.graphs;
    return graphs.size() == 1 && kvr::util::compareNoCase(graphs.begin()->id, graph.id) == 0;
}

}  // namespace

// A graph-level value whose input has no graph, or two and more; with exactly one graph,
// isGraphLevel is the test that applies.
bool isMetaMatrixLevel(Entry entry)
{
    return entry->second.hasGraphLevel() && entry->first.input.graphs.size() != 1;
}

bool isGraphLevel(Entry entry, const kvr::GraphID& graph)
{
    return entry->second.hasGraphLevel() && namesGraph(entry, graph);
}

bool isNodeLevel(Entry entry, const kvr::GraphID& graph) { return entry->second.isNodeLevel && namesGraph(entry, graph); }

bool LessByName(Entry a, Entry b) { return velk::Measure::LessByName(a->first, b->first); }

// Either end is enough: a graph counts if its source or its target type passes isA for the node
// set.
bool hasIncidentGraph(const CNetCache& cache, const kvr::NodeSetID& nodeset)
{
    for (auto graph = cache.beginGraphs(); graph != cache.endGraphs(); ++graph)
        if (graph->id.type.source.isA(nodeset) || graph->id.type.target.isA(nodeset)) return true;
    return false;
}

// The keys that remain keep their order, so a schedule with betweenness first is still in force
// afterwards.
void removeCachedMeasures(const INetCache& cache, std::vector<MeasureKey>& keys)
{
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [&cache](const MeasureKey& key) { return cache.isCachedMeasure(key); }),
               keys.end());
}

}  // namespace netcache
}  // namespace velk
