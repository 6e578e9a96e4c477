/*
 * Gives one ego its own working copy of a network's measure cache and derives from it the ego
 * network, the ego-by-alter graph, the union of the square graphs over the ego's node set and the
 * shared-node counts. The constructor only copies; initialize() has to run before the derived
 * members can be used, and its steps depend on their order. The free functions do the graph work,
 * and the lookups for the union graph rely on the id that initialize() left behind.
 */
#include "velk/reports/role_view/ego_net_cache.h"

#include <utility>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/node_removal.h"
#include "kelvra/netops/union_graphs.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/netcache/net_cache_vec_impl.h"
#include "velk/reports/framework/report_formatting.h"

namespace role_view {

// The base is built from the measure script alone and the rest arrives through the base
// assignment. The derived members keep their defaults until initialize() runs.
EgoNetCache::EgoNetCache(const kvr::netalgs::Ego& ego_, const CNetCache& cache)
    : CMutableNetCache(cache.getMeasureScript()), ego(ego_)
{
    CNetCache::operator=(cache);
}

EgoNetCache::EgoNetCache(EgoNetCache&& other)
    : CMutableNetCache(other.getMeasureScript()),
      ego(std::move(other.ego)),
      egoNetwork(std::move(other.egoNetwork)),
      egoUnionGraphId(std::move(other.egoUnionGraphId)),
      egoUnionGraphIds(std::move(other.egoUnionGraphIds)),
      egoByAlterGraph(std::move(other.egoByAlterGraph)),
      sharedNodes(std::move(other.sharedNodes))
{
    // The network moves; the rest of the measure cache is copied from a
    // source whose network is already gone, then emptied there.
    Network taken(std::move(other.network));
    // The assignment would overwrite network with the emptied one of the source, so the real
    // network waits in taken and is put back afterwards.
    CNetCache::operator=(other);
    network = std::move(taken);
    other.measureCache.store.clear();
    // With no ids left, getEgoUnionGraph() on the source returns false and does not look up a
    // graph that has moved away.
    other.egoUnionGraphIds.clear();
    other.egoByAlterGraph = Graph();
    other.sharedNodes = velk::SharedNodesT<NET>();
}

EgoNetCache::~EgoNetCache() = default;

// The ego must exist in the network, because the node set found for it is used at once; the report
// code checks this before it builds a cache. Steps 2 to 4 read the network before step 5 adds or
// renames the union graph. Run later, they would meet the summed graph as one more graph and take
// its links in again. Step 6 comes last since it needs both the counts of step 3 and the ids of
// step 5.
void EgoNetCache::initialize()
{
    NET::NodeSetsConstIterator nodeset;
    int index = -1;
    kvr::netalgs::getEgoIndex(network, ego, nodeset, index);
    // Taken as a copy, so the steps below do not depend on the iterator while they rework the
    // network.
    const kvr::NodeSetID egoNodeset = nodeset->id;

    // 1. Every bimodal graph touching the ego's node set gets it as rows.
    velk::utils::createPrecedence(std::vector<kvr::NodeSetID>{egoNodeset}, network);
    // 2.
    CEgoNetworkT<NET>::EgoSet egos;
    egos.insert(ego);
    createEgoNetwork(network, egos, false, egoNetwork);
    // 3. Before the union graph exists, so that it is not counted.
    sharedNodes.compute(network, ego);
    // 4.
    createEgoByAlterGraph(network, ego, egoByAlterGraph);
    // 5.
    createEgoByEgoUnionGraph(ego, network, egoUnionGraphIds, egoUnionGraphId);
    // 6.
    cacheSharedNodeValues();
}

// Returns false without touching position when no square graph was found for the ego; callers may
// read position only after true.
bool EgoNetCache::getEgoUnionGraph(NET::GraphsConstIterator& position) const
{
    if (egoUnionGraphIds.empty()) return false;
    position = net().getGraph(egoUnionGraphId, false);
    return position != net().graphs.end();
}

namespace {

// Wraps one vector as a purely node-level result, so the shared-node counts can be looked up by
// key like other measures. The graph level of -1 is only a filler, as isGraphLevel is false.
void roleViewCacheNodeValues(EgoNetCache& cache, const MeasureKey& key, const kvr::NodeSetID& nodeset,
                             const std::vector<float>& values)
{
    MeasureValue value(nodeset);
    value.nodeLevel = values;
    value.graphLevel = -1;
    value.isNodeLevel = true;
    value.isGraphLevel = false;
    value.isDyadLevel = false;
    cache.cache(key, value);
}

}  // namespace

void EgoNetCache::cacheSharedNodeValues()
{
    NET::NodeSetsConstIterator nodeset;
    int index = -1;
    kvr::netalgs::getEgoIndex(network, ego, nodeset, index);
    const kvr::NodeSetID egoNodeset = nodeset->id;

    roleViewCacheNodeValues(*this, measures::SharedNodesOverall(), egoNodeset, sharedNodes.overall.counts);
    roleViewCacheNodeValues(*this, measures::SharedNodesWeightedOverall(), egoNodeset, sharedNodes.overall.weights);
    for (const auto& entry : sharedNodes.graphResults) {
        roleViewCacheNodeValues(*this, measures::SharedNodes(entry.first), egoNodeset, entry.second.counts);
        roleViewCacheNodeValues(*this, measures::SharedNodesWeighted(entry.first), egoNodeset,
                                entry.second.weights);
    }
    // With two or more square graphs the union is a graph of its own that did not exist during
    // counting. Its values are therefore taken from the result for the ego's own node set and
    // filed under the union id.
    if (egoUnionGraphIds.size() >= 2) {
        for (const auto& entry : sharedNodes.nodesetResults) {
            if (entry.first.id != egoNodeset.id) continue;
            roleViewCacheNodeValues(*this, measures::SharedNodes(egoUnionGraphId), egoNodeset, entry.second.counts);
            roleViewCacheNodeValues(*this, measures::SharedNodesWeighted(egoUnionGraphId), egoNodeset,
                                    entry.second.weights);
            break;
        }
    } else if (egoUnionGraphIds.size() == 1) {
        // The single square graph was renamed into the union graph after the
        // counting: its values are also filed under the id it carries now,
        // where the per-graph tables of the cache's network look them up.
        const auto found = sharedNodes.graphResults.find(egoUnionGraphIds.front());
        if (found != sharedNodes.graphResults.end()) {
            roleViewCacheNodeValues(*this, measures::SharedNodes(egoUnionGraphId), egoNodeset, found->second.counts);
            roleViewCacheNodeValues(*this, measures::SharedNodesWeighted(egoUnionGraphId), egoNodeset,
                                    found->second.weights);
        }
    }
}

void createEgoNetwork(const NET& network, const CEgoNetworkT<NET>::EgoSet& egos, bool filterLateralEdges, NET& out)
{
    out.id = network.id;
    out.fileName = network.fileName;
    out.date = network.date;
    CEgoNetworkT<NET> builder;
    builder.subnetwork.filterEqual = filterLateralEdges;
    const measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter filter;
    builder.compute(network, filter, egos, out);
}

// Sums the graphs that run from the ego's node set to itself and gives the result a readable id.
// When there is no such graph, graphIds and unionGraphId keep what they held, which after
// construction means an empty list.
void createEgoByEgoUnionGraph(const kvr::netalgs::Ego& ego, NET& network, std::vector<kvr::GraphID>& graphIds,
                              kvr::GraphID& unionGraphId)
{
    const kvr::NodeSetID egoNodeset = kvr::netalgs::getEgoNodeset(network, ego)->id;
    const kvr::GraphType square(egoNodeset, egoNodeset);
    CNetworkUnionGraphsT<NET> unions;
    unions.unionMethod = kvr::graphalgs::UNION_SUM;
    unions.renameToType = false;
    // The graphs that went into the sum stay in the network, where the per-graph tables still need
    // them.
    unions.dropUnitedGraphs = false;
    unions.compute(square, network);
    std::vector<kvr::GraphID> grouped;
    NET::GraphsIterator position;
    if (!unions.getUnionGraphsIterator(square, grouped, position)) return;

    const std::string name = velk::reports::capitalize(egoNodeset.id);
    // For a node set whose id capitalizes to "Agent" the name becomes "Agent x Agent Union".
    const kvr::GraphID id(square, name + " x " + name + " Union");
    position->id = id;
    position->matrixProperties.diagonal = false;
    // These ids were collected before the renaming, so a single square graph appears here under
    // its old id; cacheSharedNodeValues() uses that to find its counts.
    graphIds = grouped;
    unionGraphId = id;
}

// Collects the square graphs of all caches and then takes out the union graph of each. A cache
// with just one square graph had it renamed into the union, so that graph drops out as well.
void getEgoByEgoNonUnionGraphIds(const EgoNetCaches& caches, const kvr::netalgs::Ego& ego,
                                 kvr::VectorSet<kvr::GraphID>& out)
{
    out.clear();
    caches.getMatchingGraphs(kvr::GraphID(ego.nodeset, ego.nodeset, ""), out);
    for (std::size_t i = 0; i < caches.size(); ++i) {
        const EgoNetCache& cache = caches.get(static_cast<int>(i));
        NET::GraphsConstIterator position;
        if (cache.getEgoUnionGraph(position)) out.erase(position->id);
    }
}

// Sets the graphs that touch the ego's node set side by side, with that node set as rows. For 5
// agents, a 5 x 3 graph and a 4 x 5 graph give 5 x 7, since the second is turned to 5 x 4 first. A
// square graph matches the first test and is added once, as stored.
void createEgoByAlterGraph(const NET& network, const kvr::netalgs::Ego& ego, Graph& out)
{
    out = Graph();
    for (const Graph& graph : network.graphs) {
        if (graph.id.type.source.id == ego.nodeset.id) {
            kvr::graphalgs::concatHorizontal(graph, out);
        } else if (graph.id.type.target.id == ego.nodeset.id) {
            Graph flipped;
            kvr::graphalgs::transpose(graph, flipped);
            kvr::graphalgs::concatHorizontal(flipped, out);
        }
    }
}

// Builds a network with a single graph, the union of the graphs of this type in either direction.
// If none matches, out stays cleared, so callers have to expect an empty network.
void createGraphNetwork(const NET& network, const kvr::GraphType& type, NET& out)
{
    out.clear();
    const kvr::GraphID pattern(type, "");
    const kvr::GraphID transposed(kvr::GraphType(type.target, type.source), "");
    const Graph* first = nullptr;
    bool firstTransposed = false;
    // The first match in network order supplies the id and the dimensions of the result.
    for (const Graph& graph : network.graphs) {
        if (graph.id.isA(pattern)) {
            first = &graph;
            break;
        }
        if (graph.id.isA(transposed)) {
            first = &graph;
            firstTransposed = true;
            break;
        }
    }
    if (first == nullptr) return;

    const kvr::NodeSetID source = firstTransposed ? first->id.type.target : first->id.type.source;
    const kvr::NodeSetID target = firstTransposed ? first->id.type.source : first->id.type.target;
    // Rows and columns swap for a transposed match: asked for agent x resource with a 4 x 9
    // resource x agent graph, the union is 9 x 4.
    Graph united(firstTransposed ? first->cols() : first->rows(), firstTransposed ? first->rows() : first->cols());
    velk::utils::computeUnionGraph(network, kvr::graphalgs::UNION_MAXIMUM, type, united);

    out.addNodeSet(*network.getNodeSet(source, true));
    // A square type has the same node set on both sides, which must be added only once.
    if (source.id != target.id) out.addNodeSet(*network.getNodeSet(target, true));
    out.addGraph(kvr::GraphID(kvr::GraphType(source, target), first->id.id), united);
}

// A vector of derived pointers does not convert to one of base pointers, hence the copy. The
// pointers are borrowed, so the result is usable only while the caches live.
std::vector<CNetCache*> asNetCachePointerVec(const EgoNetCaches& caches)
{
    std::vector<CNetCache*> out;
    out.reserve(caches.size());
    for (EgoNetCache* cache : caches) out.push_back(cache);
    return out;
}

}  // namespace role_view

template class NetCachePointerVecT<role_view::EgoNetCache>;
