/*
 * Turns a network of agents, organizations and tasks into an influence network whose nodes are
 * events leading to a single decision. The actors are first narrowed to the top-ranked ones; their
 * task links then become leaf and active nodes, and their links to each other become support and
 * take-action nodes. Active and take-action nodes are finally linked to the decision. The steps
 * share the output network, where node sets are found again by name, and the member activeRows,
 * which the task step must set before the actor step reads it.
 */
#include "velk/reports/influence/create_influence_network.h"

#include <set>

#include "kelvra/index_maps.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/network.h"
#include "kelvra/ranking.h"
#include "kelvra/string_utils.h"
#include "velk/netcache/net_cache.h"

namespace {

const char* const kInfluenceEventClass = "event";

// The class name in front keeps the sets of agents and organizations apart, since getNodeset
// compares names only. For class agent and suffix " leaf nodes" the name is "agent leaf nodes".
std::string influenceSetName(const kvr::NodeSetType& nodeClass, const char* suffix)
{
    return std::string(nodeClass) + suffix;
}

// Titles are written to the "Node Label" column; the node set must name it
// as its title column or the titles never read back.
void influenceTitlesReadBack(CNodeSet& nodes)
{
    nodes.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                    CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
}

// Counts the links that the create methods will turn into nodes, because the node set is sized
// before it is filled. The self-link rule must match the filling loop. A row 2 with links to 2, 3
// and 5 counts 3 with self links and 2 without.
template <class G>
int influenceLinksInRows(const G& graph, const std::vector<int>& rows, bool withSelfLinks)
{
    int count = 0;
    for (const int row : rows)
        for (auto it = graph.edgesBegin(row); it != graph.edgesEnd(row); ++it)
            if (withSelfLinks || it.alter() != row) ++count;
    return count;
}

}  // namespace

template <class Net>
CreateInfluenceNetworkT<Net>::CreateInfluenceNetworkT(const CMeasureScript& measureScript_,
                                                      const MeasureVec& agentMeasures_,
                                                      const MeasureVec& organizationMeasures_)
    : measureScript(measureScript_), agentMeasures(agentMeasures_), organizationMeasures(organizationMeasures_)
{
}

template <class Net>
void CreateInfluenceNetworkT<Net>::operator()(const Net& input, Net& output)
{
    // The narrowing below removes nodes, so it works on a copy and the caller's network stays
    // whole.
    Net working = input;
    subsetByKeyMeasures(kvr::NodeSetType("agent"), agentMeasures, working);
    subsetByKeyMeasures(kvr::NodeSetType("organization"), organizationMeasures, working);
    // Node sets left from an earlier run would be found by name and reused at their old size, so
    // the output starts empty.
    output.clear();
    output.id = "Influence Network";
    create(working, kvr::NodeSetType("agent"), output);
    create(working, kvr::NodeSetType("organization"), output);
    // Must come before the decision links. These ask for the decision set with size 0, and if it
    // did not exist yet, they would create it empty and link nothing to it.
    createDecisionNodes(output);
    createDecisionLinks(output, kvr::NodeSetType("agent"));
    createDecisionLinks(output, kvr::NodeSetType("organization"));
}

// Keeps the union of the top nodes over all the measures. With a count of 3 and rankings that
// start 4, 1, 7 and 1, 9, 2, the kept nodes are 1, 2, 4, 7 and 9. The subset is taken after the
// last ranking, because the indexes refer to the network as it was when the cache was made.
template <class Net>
void CreateInfluenceNetworkT<Net>::subsetByKeyMeasures(const kvr::NodeSetType& nodeClass, const MeasureVec& measures,
                                                       Net& network)
{
    CNetCache cache(measureScript, network);
    std::set<int> keep;
    for (const velk::Measure& measure : measures) {
        const MeasureKey key(measure);
        INetCache::StorePosition position;
        bool computed = false;
        try {
            computed = cache.set(key, position);
        } catch (const kvr_exception&) {
            // A measure that cannot be computed on this network is treated like one without a
            // result: it is skipped and the others still count.
            computed = false;
        }
        if (!computed) continue;
        const std::vector<float>& values = position->second.nodeLevel;
        const std::vector<int> ranked = kvr::rank::getRankedIndices(values, kvr::rank::TOP);
        // The setting is tested for zero and below before the cast, since a negative number cast
        // to an unsigned type would become huge and let every node through.
        const std::size_t count =
            rankedEntityCount <= 0 ? 0 : std::min(ranked.size(), static_cast<std::size_t>(rankedEntityCount));
        for (std::size_t i = 0; i < count; ++i) keep.insert(ranked[i]);
    }
    std::vector<int> kept;
    kvr::util::createIndexVec(keep, kept);
    const auto nodeSet = network.getNodeSet(kvr::NodeSetID(nodeClass), false);
    // A network without this class has nothing to narrow and is left as it is.
    if (nodeSet == network.nodeSets.end()) return;
    network.subsetNodes(nodeSet, kept);
}

template <class Net>
void CreateInfluenceNetworkT<Net>::create(const Net& working, const kvr::NodeSetType& nodeClass, Net& output)
{
    // The order matters: this call sets activeRows and the active node set, and the next one links
    // from them.
    createAgentTaskBased(working, nodeClass, output);
    createAgentAgentBased(working, nodeClass, output);
    createAttribute(*getLeafNodeset(output, nodeClass, 0), "node type", "leaf");
}

// Makes one active node for each actor with a task link, and one leaf for each of those links,
// pointing at the actor's active node. If actor 1 has tasks 0 and 2 and actor 3 has task 2, the
// active nodes are 0 and 1, and leaves 0 and 1 lead to active node 0 and leaf 2 to active node 1.
template <class Net>
void CreateInfluenceNetworkT<Net>::createAgentTaskBased(const Net& working, const kvr::NodeSetType& nodeClass,
                                                        Net& output)
{
    const auto taskGraph =
        working.getGraph(kvr::GraphID(nodeClass, kvr::NodeSetType("task"), kvr::string_lowercase()), false);
    if (taskGraph == working.graphs.end()) {
        // The member still holds the rows of the class handled before. Left in place, they would
        // make actors of this class look active.
        activeRows.clear();
        return;
    }
    // Source and target are different classes here, so an equal row and column index is an
    // ordinary link and must be counted.
    activeRows = computeRowDegreeNodes(*taskGraph, true);
    auto active = getActiveNodeset(output, nodeClass, static_cast<int>(activeRows.size()));
    auto leaves = getLeafNodeset(output, nodeClass, influenceLinksInRows(*taskGraph, activeRows, true));
    auto links = output.addGraph(kvr::GraphID(leaves->id, active->id, influenceSetName(nodeClass, " leaf -> active")),
                                 static_cast<int>(leaves->nodeIds.size()), static_cast<int>(active->nodeIds.size()));
    const auto actors = working.getNodeSet(taskGraph->id.type.source, true);
    const auto tasks = working.getNodeSet(taskGraph->id.type.target, true);
    int leaf = 0;
    for (std::size_t p = 0; p < activeRows.size(); ++p) {
        const int actor = activeRows[p];
        const std::string actorTitle = actors->getNodeTitle(actor);
        active->setNodeTitle(static_cast<int>(p), "IS ACTIVE: " + actorTitle);
        for (auto it = taskGraph->edgesBegin(actor); it != taskGraph->edgesEnd(actor); ++it) {
            leaves->setNodeTitle(leaf, "LEAF: " + actorTitle + " -> " + tasks->getNodeTitle(it.alter()));
            links->setEdge(leaf, static_cast<int>(p), 1);
            // Runs on across all actors, so it ends at the size computed for the leaf set above.
            ++leaf;
        }
    }
}

// Makes one take-action node for each actor linked to another actor, and one support node for each
// such link. If the actor is also active, its active node is linked to its take-action node.
template <class Net>
void CreateInfluenceNetworkT<Net>::createAgentAgentBased(const Net& working, const kvr::NodeSetType& nodeClass,
                                                         Net& output)
{
    const auto actorGraph = working.getGraph(kvr::GraphID(nodeClass, nodeClass, kvr::string_lowercase()), false);
    if (actorGraph == working.graphs.end()) return;
    // Self links are ruled out here, in the support count and in the loop below. All three must
    // agree, or the support set would not fit the nodes written to it.
    takeActionRows = computeRowDegreeNodes(*actorGraph, false);
    auto takeAction = getTakeActionNodeset(output, nodeClass, static_cast<int>(takeActionRows.size()));
    auto supports = getSupportNodeset(output, nodeClass, influenceLinksInRows(*actorGraph, takeActionRows, false));
    auto supportLinks =
        output.addGraph(kvr::GraphID(supports->id, takeAction->id, influenceSetName(nodeClass, " supports -> take action")),
                        static_cast<int>(supports->nodeIds.size()), static_cast<int>(takeAction->nodeIds.size()));
    // Size 0 serves as a plain lookup, since the task step has normally made the set. Without a
    // task graph an empty set is created, and activeRows is empty then too, so no link is written
    // from it.
    auto active = getActiveNodeset(output, nodeClass, 0);
    auto activeLinks =
        output.addGraph(kvr::GraphID(active->id, takeAction->id, influenceSetName(nodeClass, " active -> take action")),
                        static_cast<int>(active->nodeIds.size()), static_cast<int>(takeAction->nodeIds.size()));
    const auto actors = working.getNodeSet(actorGraph->id.type.source, true);
    int support = 0;
    for (std::size_t k = 0; k < takeActionRows.size(); ++k) {
        const int actor = takeActionRows[k];
        const std::string actorTitle = actors->getNodeTitle(actor);
        takeAction->setNodeTitle(static_cast<int>(k), "TAKE ACTION: " + actorTitle);
        // Binary search works because computeRowDegreeNodes lists the rows in ascending order. The
        // position found is also the index of the active node: with activeRows 1 and 3, actor 3 is
        // found at position 1.
        const auto activePosition = std::lower_bound(activeRows.begin(), activeRows.end(), actor);
        const bool isActive = activePosition != activeRows.end() && *activePosition == actor;
        for (auto it = actorGraph->edgesBegin(actor); it != actorGraph->edgesEnd(actor); ++it) {
            if (it.alter() == actor) continue;
            supports->setNodeTitle(support, "SUPPORT: " + actorTitle + " -> " + actors->getNodeTitle(it.alter()));
            supportLinks->setEdge(support, static_cast<int>(k), 1);
            // Repeated for each support of the same actor, but it writes the same cell with the
            // same value.
            if (isActive)
                activeLinks->setEdge(static_cast<int>(activePosition - activeRows.begin()), static_cast<int>(k), 1);
            ++support;
        }
    }
}

template <class Net>
void CreateInfluenceNetworkT<Net>::createDecisionNodes(Net& output)
{
    auto decision = getDecisionNodeset(output, 1);
    decision->setNodeTitle(0, "Likelihood of hostility");
    createAttribute(*decision, "node type", "decision");
}

// Links each active and each take-action node of the class to every decision node. With 2 active
// nodes and 1 decision node that makes 2 links; an empty set makes a graph without links.
template <class Net>
void CreateInfluenceNetworkT<Net>::createDecisionLinks(Net& output, const kvr::NodeSetType& nodeClass)
{
    auto decision = getDecisionNodeset(output, 0);
    auto active = getActiveNodeset(output, nodeClass, 0);
    const int decisions = static_cast<int>(decision->nodeIds.size());
    const int actives = static_cast<int>(active->nodeIds.size());
    auto fromActive = output.addGraph(
        kvr::GraphID(active->id, decision->id, influenceSetName(nodeClass, " active -> decision")), actives, decisions);
    for (int i = 0; i < actives; ++i)
        for (int j = 0; j < decisions; ++j) fromActive->setEdge(i, j, 1);
    auto takeAction = getTakeActionNodeset(output, nodeClass, 0);
    const int takers = static_cast<int>(takeAction->nodeIds.size());
    auto fromTakeAction = output.addGraph(
        kvr::GraphID(takeAction->id, decision->id, influenceSetName(nodeClass, " take action -> decision")), takers,
        decisions);
    for (int i = 0; i < takers; ++i)
        for (int j = 0; j < decisions; ++j) fromTakeAction->setEdge(i, j, 1);
}

template <class Net>
void CreateInfluenceNetworkT<Net>::createAttribute(CNodeSet& nodeSet, const std::string& name,
                                                   const std::string& value)
{
    const kvr::string_lowercase key(name);
    // An attribute of the same name is dropped first, so that the values written below start from
    // a new column.
    nodeSet.nodeAttributes.remove(key);
    CNodeAttributeValues& values =
        nodeSet.nodeAttributes.getOrCreate(AttributeInfo(key, AttributeType::CATEGORY_TEXT, true))->second;
    const int n = static_cast<int>(nodeSet.nodeIds.size());
    for (int i = 0; i < n; ++i) values.addString(i, value);
}

// Finds a node set by name, ignoring case and class, or adds it with n nodes. For an existing set
// n has no effect, so the first caller must pass the real size, and later callers can pass 0.
template <class Net>
typename CreateInfluenceNetworkT<Net>::NodeSetsIterator CreateInfluenceNetworkT<Net>::getNodeset(
    const kvr::NodeSetID& id, Net& network, int n)
{
    for (auto it = network.nodeSets.begin(); it != network.nodeSets.end(); ++it)
        if (kvr::util::equalsNoCase(it->id.id, id.id)) return it;
    auto added = network.addNodeSet(id, n);
    influenceTitlesReadBack(*added);
    return added;
}

template <class Net>
typename CreateInfluenceNetworkT<Net>::NodeSetsIterator CreateInfluenceNetworkT<Net>::getActiveNodeset(
    Net& network, const kvr::NodeSetType& nodeClass, int n)
{
    return getNodeset(kvr::NodeSetID(kvr::NodeSetType(kInfluenceEventClass), influenceSetName(nodeClass, " active nodes")),
                      network, n);
}

template <class Net>
typename CreateInfluenceNetworkT<Net>::NodeSetsIterator CreateInfluenceNetworkT<Net>::getLeafNodeset(
    Net& network, const kvr::NodeSetType& nodeClass, int n)
{
    return getNodeset(kvr::NodeSetID(kvr::NodeSetType(kInfluenceEventClass), influenceSetName(nodeClass, " leaf nodes")),
                      network, n);
}

template <class Net>
typename CreateInfluenceNetworkT<Net>::NodeSetsIterator CreateInfluenceNetworkT<Net>::getTakeActionNodeset(
    Net& network, const kvr::NodeSetType& nodeClass, int n)
{
    return getNodeset(
        kvr::NodeSetID(kvr::NodeSetType(kInfluenceEventClass), influenceSetName(nodeClass, " take-action nodes")),
        network, n);
}

template <class Net>
typename CreateInfluenceNetworkT<Net>::NodeSetsIterator CreateInfluenceNetworkT<Net>::getSupportNodeset(
    Net& network, const kvr::NodeSetType& nodeClass, int n)
{
    return getNodeset(
        kvr::NodeSetID(kvr::NodeSetType(kInfluenceEventClass), influenceSetName(nodeClass, " support nodes")), network,
        n);
}

// The name has no class in front, so agents and organizations lead to the same decision set.
template <class Net>
typename CreateInfluenceNetworkT<Net>::NodeSetsIterator CreateInfluenceNetworkT<Net>::getDecisionNodeset(
    Net& network, int n)
{
    return getNodeset(kvr::NodeSetID(kvr::NodeSetType(kInfluenceEventClass), "decision nodes"), network, n);
}

template <class Net>
std::vector<int> CreateInfluenceNetworkT<Net>::computeRowDegreeNodes(const Graph& graph, bool selfLoops)
{
    // The diagonal setting is changed on a copy, because the caller goes on reading links from its
    // own graph. Rows are gathered from low to high, which the binary search in
    // createAgentAgentBased depends on.
    Graph copy = graph;
    copy.matrixProperties.diagonal = selfLoops;
    std::vector<int> rows;
    for (int row = 0; row < copy.rows(); ++row)
        if (copy.edgeCount(row) > 0) rows.push_back(row);
    return rows;
}

// The template bodies are in this source file, so other sources can link only against the network
// type instantiated here. Another type needs its own line.
template class CreateInfluenceNetworkT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
