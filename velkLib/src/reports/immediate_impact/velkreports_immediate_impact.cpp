/*
 * Measures how a network's figures change when chosen nodes are removed, nodes are added or links
 * are altered, and how they hold up when random nodes are taken out repeatedly. parseParameters
 * fills the change lists and the replication settings, init uses them to build the impacted
 * network and the replication sums, and appendText prints what init left behind, so the three
 * depend on running in that order. Values are fetched through getMeasure, which answers from a
 * cache and adds two measures over the whole meta-network. The before figures come from the cache
 * passed in, the after figures from the member impactedCache.
 */
#include "velk/reports/immediate_impact/velkreports_immediate_impact.h"

#include <cmath>
#include <iterator>
#include <sstream>

#include <tinyxml.h>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/neighbour_measures.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/sub_network.h"
#include "kelvra/random.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_inputs.h"
#include "velk/reports/framework/report_writers.h"

using velk::utils::OutStream;
using velk::utils::endl;
namespace vii = velk::immediate_impact;

namespace {

// These two ids are matched in both getVelkMeasure, which describes the measure, and getMeasure,
// which computes it. An id handled in only one of them would be either nameless or without a
// value.
const char* const kImpactOverallFragmentation = "overallFragmentation";
const char* const kImpactOverallNodeCount = "overallNodeCount";

// Flattens a measure's inputs into one string so that KeyLess can order measures that share an id.
// Control characters end each item and each list, so a graph name cannot run into a node set name.
// A parameter p with value 1 gives "p=1" plus its end mark, and a meta-matrix input adds a final
// M.
std::string impactInputText(const velk::Measure& measure)
{
    std::ostringstream text;
    for (const kvr::GraphID& graph : measure.input.graphs) text << graph.toStringWithType() << '\x1f';
    text << '\x1e';
    for (const kvr::NodeSetID& nodeset : measure.input.nodesets)
        text << nodeset.type << ':' << nodeset.id << '\x1f';
    text << '\x1e';
    for (const auto& parameter : measure.input.parameters) text << parameter.name << '=' << parameter.value << '\x1f';
    text << (measure.input.metaMatrix ? "M" : "");
    return text.str();
}

// Adds up the sizes of the node sets: sets of 3 and 4 nodes give 7. A network without node sets
// gives 0.
int impactNodeCount(const CReport::Network& network)
{
    int count = 0;
    for (const CNodeSet& nodeset : network.nodeSets) count += static_cast<int>(nodeset.nodeIds.size());
    return count;
}

void impactBoldCell(OutStream& stream, const std::string& text)
{
    // The style object lives until the function returns, so it spans this one write and not the
    // cells that follow.
    velk::reports::Style bold(stream, "font-weight", "bold");
    stream << text;
}

}  // namespace

bool CReportImmediateImpact::KeyLess::operator()(const velk::Measure& a, const velk::Measure& b) const
{
    // Ids decide first, and the input text is built only on a tie. Two measures with the same id
    // but different graphs or parameters therefore count as different, while equal id and equal
    // inputs count as duplicates.
    if (a.id != b.id) return a.id < b.id;
    return impactInputText(a) < impactInputText(b);
}

// impactedCache is given only the measure script here. It has no impacted network to answer from
// until init assigns one, and init does so only when changeAnalysis is set.
CReportImmediateImpact::CReportImmediateImpact(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_), impactedCache(measureScript_)
{
}

CReportImmediateImpact::~CReportImmediateImpact() = default;

// ---------------------------------------------------------------- measures

void CReportImmediateImpact::getNodeLevelMeasures(MeasureVec& measures) const
{
    getMeasureGroup("nodeLevel", measures);
}

void CReportImmediateImpact::getImpactMeasures(MeasureVec& measures) const { getMeasureGroup("impact", measures); }

// Returns the union of the node-level and the impact group. The vector is reused for the second
// call, and because the target is a set it makes no difference whether that call replaces or
// extends the list.
void CReportImmediateImpact::getMeasures(MeasureSet& measures) const
{
    measures.clear();
    MeasureVec list;
    getNodeLevelMeasures(list);
    for (const velk::Measure& measure : list) measures.insert(measure);
    getImpactMeasures(list);
    for (const velk::Measure& measure : list) measures.insert(measure);
}

// The base class is asked first, so a definition it holds under the same id wins over the two
// built here. On an unknown id the result is false and this method's own code leaves the output
// untouched.
bool CReportImmediateImpact::getVelkMeasure(const std::string& id, velk::Measure& measure) const
{
    if (CReportRankedEntity::getVelkMeasure(id, measure)) return true;
    if (id != kImpactOverallFragmentation && id != kImpactOverallNodeCount) return false;
    measure = velk::Measure(id);
    measure.inputType = velk::Measure::overall;
    // The whole meta-network is the input, so no graph or node set is listed. The flag also shows
    // up in impactInputText, where it is part of the measure's order.
    measure.input.metaMatrix = true;
    measure.outputLevel = velk::Measure::OutputLevel();
    measure.outputLevel.graphLevel = true;
    if (id == kImpactOverallFragmentation) {
        measure.firstName = "Overall";
        measure.lastName = "Fragmentation";
        measure.description =
            "The fragmentation of the whole meta-network taken as one network: the share of node pairs that are in "
            "different weak components.";
    } else {
        measure.lastName = "Overall Node Count";
        measure.description = "The number of nodes over all node classes of the meta-network.";
    }
    return true;
}

// Looks up or computes one measure value and hands back its place in the cache. The base class
// goes first; only the two overall ids are worked out here, and other ids it cannot answer return
// false. The before cache, the impacted cache and the replication copies all pass through this
// method, so their values are made in the same way.
bool CReportImmediateImpact::getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position)
{
    if (CReportRankedEntity::getMeasure(cache, key, position)) return true;
    if (key.id != kImpactOverallFragmentation && key.id != kImpactOverallNodeCount) return false;
    std::vector<MeasureKey> keys;
    getMatchingKeys(cache, key, keys);
    // The first matching key, if there is one, is used both for the lookup and for storing. With
    // different keys for the two, the lookup would miss and the value would be computed again on
    // each call.
    const MeasureKey& stored = keys.empty() ? key : keys.front();
    if (cache.get(stored, position)) return true;
    MeasureValue value;
    value.isGraphLevel = true;
    if (key.id == kImpactOverallFragmentation) {
        Network::Graph matrix;
        // The graphs are merged into a single matrix first, since the fragmentation function takes
        // one graph and the measure is about the meta-network as a whole.
        kvr::netalgs::createMetaMatrix(cache.net(), kvr::graphalgs::UNION_SUM, matrix);
        float fragmentation = 0;
        // Leaves before anything is cached, so a failed computation does not put a zero into the
        // cache and the next call tries again.
        if (!kvr::graphmeasures::fragmentation(matrix, fragmentation)) return false;
        value.graphLevel = fragmentation;
    } else {
        value.graphLevel = static_cast<float>(impactNodeCount(cache.net()));
    }
    position = cache.cache(stored, value);
    return true;
}

// Reduces a measure to one number, so that graph-level and node-level measures can share the
// replication table. A graph-level value is taken as it is, a node-level one becomes the mean over
// the nodes. False means that there is no value or that the node list is empty, and result is then
// left alone.
bool CReportImmediateImpact::getRealValuedMeasure(CNetCache& cache, const MeasureKey& key, double& result)
{
    INetCache::StorePosition position;
    if (!getMeasure(cache, key, position)) return false;
    const MeasureValue& value = position->second;
    if (value.hasGraphLevel()) {
        // A scale of 0 means the value is used undivided, which also keeps the division from
        // meeting a zero.
        result = value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel;
        return true;
    }
    if (!value.isNodeLevel || value.nodeLevel.empty()) return false;
    double sum = 0;
    // Each node value is scaled before it is added. Values 2, 4 and 6 with scale 2 add up to 1 + 2
    // + 3 = 6, and divided by 3 nodes the result is 2.
    for (const float v : value.nodeLevel) sum += value.nodeLevelScale != 0 ? v / value.nodeLevelScale : v;
    result = sum / static_cast<double>(value.nodeLevel.size());
    return true;
}

// Fetches the same key from both caches and expresses the difference as percent text. Unlike
// getRealValuedMeasure it does not average node values: a measure without a graph-level value
// returns false. When only the second fetch fails, first has already been written, so callers
// should use the outputs only on true.
bool CReportImmediateImpact::computeImmediateImpact(CNetCache& before, CNetCache& after, const MeasureKey& key,
                                                    double& first, double& second, std::string& change)
{
    const auto scalar = [&](CNetCache& cache, double& out) {
        INetCache::StorePosition position;
        if (!getMeasure(cache, key, position)) return false;
        const MeasureValue& value = position->second;
        if (!value.hasGraphLevel()) return false;
        out = value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel;
        return true;
    };
    if (!scalar(before, first) || !scalar(after, second)) return false;
    change = velk::reports::getPercentChange(first, second, false);
    return true;
}

// Tells whether one of the requested changes can touch this graph. It does so when nodes were
// removed from its source or target class, or when a link creation rule or a manual link change
// names it. With removals from class agent, a graph from agent to task counts as impacted by its
// source.
bool CReportImmediateImpact::isImpactedGraph(const kvr::GraphID& graph)
{
    for (const auto& entry : removedNodes) {
        // A class can be present in the map with no node names under it, and that removes nothing.
        if (entry.second.empty()) continue;
        if (graph.type.source.isA(entry.first) || graph.type.target.isA(entry.first)) return true;
    }
    const auto named = [&](const std::string& identifier) {
        // Rules and link changes hold just a graph id, so the id is wrapped with default source
        // and target types and lowercased before the comparison.
        return graph.isA(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()),
                                      kvr::string_lowercase(identifier)));
    };
    for (const auto& change : addNodesChanges)
        for (const auto& rule : change.edgeCreation)
            if (named(rule.first)) return true;
    for (const auto& change : edgeChanges)
        if (named(change.graphId)) return true;
    return false;
}

// ---------------------------------------------------------------- parameters

void CReportImmediateImpact::parseParameters()
{
    // The base class reads its own parameters first; the two blocks below add those of this
    // report.
    CReportRankedEntity::parseParameters();
    const TiXmlElement* change = getParameter("changeAnalysis", false);
    // The presence of the element alone switches the analysis on, even when it has no children.
    // The flag later steers both init and appendText.
    changeAnalysis = change != nullptr;
    if (change != nullptr) {
        removedNodes.clear();
        addNodesChanges.clear();
        for (const TiXmlElement* node = change->FirstChildElement("removeNode"); node != nullptr;
             node = node->NextSiblingElement("removeNode")) {
            const kvr::netalgs::Ego ego = velk::xml::parseEgo(node);
            // Nodes are grouped by class. Several entries for one class end up in the same set, so
            // a node listed twice is held once.
            removedNodes[ego.nodeset].insert(ego.node);
        }
        for (const TiXmlElement* add = change->FirstChildElement("addNodes"); add != nullptr;
             add = add->NextSiblingElement("addNodes")) {
            vii::AddNodesChange added;
            added.nodesetId = kvr::xml::Attribute(add, "nodesetId", true);
            const int count = kvr::util::toInt(kvr::xml::Attribute(add, "count", true));
            // Read as unsigned a negative count would ask for billions of copies.
            if (count < 0) throw kvr_exception("<addNodes> count must not be negative");
            added.count = static_cast<unsigned>(count);
            for (const TiXmlElement* node = add->FirstChildElement("addNode"); node != nullptr;
                 node = node->NextSiblingElement("addNode"))
                added.nodeIds.insert(kvr::xml::Attribute(node, "nodeId", true));
            for (const TiXmlElement* rule = add->FirstChildElement("edgeCreate"); rule != nullptr;
                 rule = rule->NextSiblingElement("edgeCreate")) {
                vii::CreateEdgeInfo info;
                const std::string graph = kvr::xml::Attribute(rule, "graphId", false);
                info.method = vii::parseEdgeMethod(kvr::xml::Attribute(rule, "method", true));
                info.quantity = kvr::util::toInt(kvr::xml::Attribute(rule, "quantity", true));
                info.isQuantityPercent = kvr::xml::getBinaryAttribute(rule, "isQuantityPercent", false);
                // The degree type is fixed to total degree here and is not read from the XML.
                info.degreeType = kvr::graphmeasures::DEGREE_TOTAL;
                // Rules are held by graph id, so a second rule for the same graph within one
                // addNodes element replaces the first.
                added.edgeCreation[graph] = info;
            }
            // Each element becomes its own entry, in document order, even when two of them name
            // the same node set.
            addNodesChanges.push_back(added);
        }
        for (const TiXmlElement* edge = change->FirstChildElement("changeEdge"); edge != nullptr;
             edge = edge->NextSiblingElement("changeEdge")) {
            edgeChanges.emplace_back(kvr::xml::Attribute(edge, "graphId", false),
                                     kvr::xml::Attribute(edge, "sourceId", false),
                                     kvr::xml::Attribute(edge, "targetId", false),
                                     static_cast<float>(kvr::util::toDouble(kvr::xml::Attribute(edge, "newValue", false))));
        }
        showAllNodesets = change->FirstChildElement("showAllNodesets") != nullptr;
        velk::xml::parseNodesetIds(change->FirstChildElement("nodeset"), pictureNodesets);
        returnImpactNetwork = change->FirstChildElement("returnImpactNetwork") != nullptr;
    }
    const TiXmlElement* replication = getParameter("replicationAnalysis", false);
    replicationAnalysis = replication != nullptr;
    if (replication != nullptr) {
        numberOfReplications = kvr::util::toInt(kvr::xml::Attribute(replication, "numberOfReplications", false));
        for (const TiXmlElement* remove = replication->FirstChildElement("remove"); remove != nullptr;
             remove = remove->NextSiblingElement("remove")) {
            const kvr::NodeSetID id(kvr::NodeSetType(),
                                    kvr::string_lowercase(kvr::xml::Attribute(remove, "nodesetId", false)));
            // Stored under the lowercased id without a class. A repeated id overwrites the count,
            // so for 3 followed by 5 the replications remove 5 nodes.
            replicationRemovals[id] = kvr::util::toInt(kvr::xml::Attribute(remove, "numberOfNodes", false));
        }
    }
}

// ---------------------------------------------------------------- computation

void CReportImmediateImpact::init(CNetCache& cache)
{
    CReportRankedEntity::init(cache);
    // Each network's page shows its own replications.
    replicationStatistics.clear();
    if (changeAnalysis) {
        progress("Creating impacted network...", 25);
        Network impacted;
        // edgeChangeResults is filled by this call and read again by printChangeAnalysis, so the
        // table of link changes depends on this step having run.
        vii::computeImmediateImpactNetwork(cache.net(), removedNodes, addNodesChanges, addNodeResults, edgeChanges,
                                              edgeChangeResults, impacted);
        // The whole cache is replaced along with the network, so measures stored for an earlier
        // impacted network are not mixed with the new one.
        impactedCache = CMutableNetCache(measureScript, impacted);
        if (returnImpactNetwork) addOutputNetwork(impactedCache.net());
    }
    if (replicationAnalysis) computeReplications(cache);
}

// Repeats a random removal n times and gathers each measure's values in replicationStatistics. The
// removals hit a copy, so the input network stays as it was for the original values printed next
// to the averages.
void CReportImmediateImpact::computeReplications(CNetCache& cache)
{
    MeasureSet measures;
    MeasureVec list;
    getNodeLevelMeasures(list);
    for (const velk::Measure& measure : list) measures.insert(measure);
    getImpactMeasures(list);
    for (const velk::Measure& measure : list) measures.insert(measure);
    const int n = numberOfReplications;
    // A count of zero or less leaves the statistics empty, and it has to be caught before the
    // division below.
    if (n <= 0) return;
    // Integer division rounds down, so progress does not pass 100: 8 replications give steps of 12
    // and end at 96.
    const int step = 100 / n;
    for (int i = 1; i <= n; ++i) {
        progress("Creating replications...", i * step);
        // A fresh copy of the input for each round keeps removals from piling up. Its cache is new
        // as well, so measures are computed for the reduced network and not taken from the round
        // before.
        CMutableNetCache copy(measureScript, cache.net());
        Network& network = copy.net();
        for (const auto& entry : replicationRemovals) {
            const auto nodeset = network.getNodeSet(entry.first, false);
            if (nodeset == network.nodeSets.end()) continue;
            const int size = static_cast<int>(nodeset->nodeIds.size());
            // A class with fewer nodes than asked for is left whole, not emptied: asking for 5 out
            // of 4 removes none, while 4 out of 4 removes all of them.
            if (entry.second <= 0 || size < entry.second) continue;
            std::vector<int> removed;
            kvr::util::randomSubsetIndexed(size, entry.second, removed);
            network.removeNodes(nodeset, removed);
        }
        for (const velk::Measure& measure : measures) {
            std::vector<MeasureKey> keys;
            // Keys are matched against the original cache and not the copy. Every round then adds
            // to the same entries, and printReplicationAnalysis can look up the original value
            // under the same key.
            getMatchingKeys(cache, MeasureKey(measure), keys);
            for (const MeasureKey& key : keys) {
                double value = 0;
                // A round in which the measure cannot be computed adds nothing, so it does not
                // pull the average towards zero.
                if (getRealValuedMeasure(copy, key, value)) replicationStatistics[key] += value;
            }
        }
    }
}

// Builds the two networks to draw. The input is cut down to the shown node sets, then to the
// surroundings of the removed nodes, which gives before; the requested changes applied to that
// give after. Without a removed node in the shown sets, before has no nodes to show.
void CReportImmediateImpact::createPictureNetworks(const Network& input, Network& before, Network& after)
{
    Network reduced = input;
    for (auto nodeset = reduced.nodeSets.begin(); nodeset != reduced.nodeSets.end();) {
        bool keep = showAllNodesets;
        for (const kvr::NodeSetID& id : pictureNodesets)
            if (nodeset->id.isA(id)) keep = true;
        // Erasing while iterating: the iterator must continue from what removeNodeSet returns,
        // because the one passed in refers to a node set that is gone.
        nodeset = keep ? std::next(nodeset) : reduced.removeNodeSet(nodeset);
    }
    CEgoNetworkT<Network>::EgoSet egos;
    for (const auto& entry : removedNodes) {
        const auto nodeset = reduced.getNodeSet(entry.first, false);
        // A removed node can belong to a class that was just cut away, or be unknown by name.
        // Either way it gives no centre for the picture.
        if (nodeset == reduced.nodeSets.end()) continue;
        for (const std::string& name : entry.second) {
            const int index = nodeset->nodeIndex(kvr::string_lowercase(name));
            if (index < 0) continue;
            kvr::netalgs::Ego ego(nodeset->id, kvr::string_lowercase(name), pictureRadius);
            ego.index = index;
            egos.insert(ego);
        }
    }
    before = Network();
    if (!egos.empty()) {
        CEgoNetworkT<Network> egonet;
        // Links are followed both along rows and along columns, so neighbours are found whichever
        // way a link points.
        egonet.followRows = true;
        egonet.followColumns = true;
        const measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter filter;
        egonet.compute(reduced, filter, egos, before);
    }
    // Own result containers: the report's keep describing the input network.
    std::vector<vii::AddNodeResult> added;
    vii::EdgeChangeResults changed;
    vii::computeImmediateImpactNetwork(before, removedNodes, addNodesChanges, added, edgeChanges, changed, after);
}

void CReportImmediateImpact::createPictures(CNetCache& cache, OutStream& stream)
{
    // Without a host that draws, the headings would stand over nothing.
    if (!drawsPictures()) return;
    Network before;
    Network after;
    createPictureNetworks(cache.net(), before, after);
    // Checked before the first title is printed, so that a picture without content leaves no
    // heading behind.
    if (before.nodeSets.empty()) return;
    progress("Creating before picture...", 50);
    stream.printTitle(OutStream::Title("Before Changes", 1));
    stream << endl;
    createHtmlPicture(before, "before", stream);
    progress("Creating after picture...", 75);
    stream.printTitle(OutStream::Title("After Changes", 1));
    stream << endl;
    createHtmlPicture(after, "after", stream);
}

// ---------------------------------------------------------------- output

void CReportImmediateImpact::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    if (changeAnalysis) {
        stream.incrementIndent(1);
        printChangeAnalysis(cache, stream);
    }
    if (replicationAnalysis) printReplicationAnalysis(cache, stream);
    // Undoes the indent added above under the same condition. It comes after the replication
    // section, which is therefore indented too when both analyses run.
    if (changeAnalysis) stream.decrementIndent(1);
    appendFooter(stream);
}

// Prints the requested changes first and their effect afterwards: the removed nodes, the added
// nodes with their link rules, the link changes, the pictures and then the two statistics tables.
// A list without entries prints no table.
void CReportImmediateImpact::printChangeAnalysis(CNetCache& cache, OutStream& stream)
{
    velk::reports::paragraph(stream, "What is the impact of the removal of selected key entities from the network?");
    velk::reports::paragraph(
        stream,
        "The selected entities are removed from the network and the effects are measured by comparing the values of "
        "key metrics before and after their removal.  The results are shown graphically in terms of the portion of "
        "the network \"near\" the entities that are removed and statistically based on the entire meta-network.  The "
        "portion of the network that is \"near\" the entities that are removed is defined as all known entities of "
        "the user selected entity classes within a path length of 2 from the target entities.");
    velk::reports::paragraph(stream,
                             "For example, if the entity class agent is selected and the target is a person, then the "
                             "network shown holds every other agent directly connected to the target or to someone "
                             "directly connected to the target.");
    stream << endl;

    if (!removedNodes.empty()) {
        stream.clearColumns();
        velk::reports::paragraph(stream, "The following nodes were removed:");
        stream.columns("20 20");
        stream.printTitle(OutStream::Title("Nodeset", 1));
        stream.printTitle(OutStream::Title("Node", 1));
        stream << endl;
        for (const auto& entry : removedNodes) {
            for (const std::string& name : entry.second) {
                // The name is looked up in the input network, which still holds the removed nodes.
                // The id is lowercased, as it is for the lookup in createPictureNetworks.
                const std::string shown =
                    velk::reports::getNodeName(cache.net(), entry.first, kvr::string_lowercase(name));
                stream << entry.first.toString() << shown;
                stream << endl;
            }
        }
    }

    for (const vii::AddNodesChange& change : addNodesChanges) {
        stream.clearColumns();
        velk::reports::paragraph(stream, "Nodes were added to nodeset: " + change.nodesetId);
        velk::reports::paragraph(stream, std::string("Node IDs") + ": " +
                                             velk::utils::createCommaSeparatedString(change.nodeIds.begin(),
                                                                                     change.nodeIds.end(), 10));
        velk::reports::paragraph(stream, "The following link creation rules were used:");
        stream.columns("30 30 20");
        stream.printTitle(OutStream::Title("Network", 1));
        stream.printTitle(OutStream::Title("Link Creation Method", 1));
        stream.printTitle(OutStream::Title("Link Quantity", 1));
        stream << endl;
        for (const auto& rule : change.edgeCreation) {
            // The quantity carries its unit in the text: 25 is shown as "25%" for a percentage and
            // as "25" for a plain number.
            stream << rule.first << vii::toString(rule.second.method)
                   << (std::to_string(rule.second.quantity) + (rule.second.isQuantityPercent ? "%" : ""));
            stream << endl;
        }
    }

    // The requested changes decide whether the table appears, but its rows come from the results
    // that init received, sorted into added, removed and changed links.
    if (!edgeChanges.empty()) {
        stream.clearColumns();
        velk::reports::paragraph(stream,
                                 "The following manual link modifications were made to the input meta-network:");
        stream.columns("20 20 20 20 20");
        for (const char* title : {"Action", "Network", "Source Node", "Target Node", "New  Value"})
            stream.printTitle(OutStream::Title(title, 1));
        stream << endl;
        const auto rows = [&](const char* action, const std::vector<vii::EdgeChange>& list) {
            for (const vii::EdgeChange& change : list) {
                stream << action << change.graphId << change.sourceId << change.targetId;
                stream.printDecimal(change.newValue);
                stream << endl;
            }
        };
        rows("Added Link", edgeChangeResults.addedEdges);
        rows("Removed Link", edgeChangeResults.removedEdges);
        rows("Changed Value", edgeChangeResults.changedEdges);
    }
    stream.clearColumns();

    if (stream.isHtml()) createPictures(cache, stream);
    progress("Creating isolation statistics...", 90);
    printStatistics(cache, impactedCache, stream);
    printComparisonStatistics(cache, impactedCache, stream);
}

// Prints one row per impact measure and matching key with its before value, after value and
// percent change. Keys come from the before network and are used for both caches, so the two
// numbers in a row belong to the same inputs.
void CReportImmediateImpact::printStatistics(CNetCache& before, CNetCache& after, OutStream& stream)
{
    {
        velk::reports::start_section section("Network Level Measures", stream);
        stream.columns("30 15 15 15");
        for (const char* title : {"", "Before", "After", "Percent Change"})
            stream.printTitle(OutStream::Title(title, 1));
        stream << endl;
        MeasureVec measures;
        getImpactMeasures(measures);
        for (const velk::Measure& measure : measures) {
            std::vector<MeasureKey> keys;
            getMatchingKeys(before, MeasureKey(measure), keys);
            for (const MeasureKey& key : keys) {
                double first = 0;
                double second = 0;
                std::string change;
                // A row needs both values, so a measure that fails on either network is left out
                // entirely.
                if (!computeImmediateImpact(before, after, key, first, second, change)) continue;
                impactBoldCell(stream, measureScript.getMeasureName(key));
                stream.printDecimal(first);
                stream.printDecimal(second);
                stream << change;
                printMeasureInput(key, stream);
                stream << endl;
            }
        }
        stream << endl;
    }
}

// Prints the ranked nodes of each node-level measure for both networks. For square measures only
// keys with at least one impacted graph are shown, while other measures are shown for every key
// that can be computed on both sides.
void CReportImmediateImpact::printComparisonStatistics(CNetCache& before, CNetCache& after, OutStream& stream)
{
    MeasureVec measures;
    getNodeLevelMeasures(measures);
    for (const velk::Measure& measure : measures) {
        std::vector<MeasureKey> keys;
        getMatchingKeys(before, MeasureKey(measure), keys);
        const bool square = measureScript.isSquareMeasure(measure.id);
        stream.clearColumns();
        for (const MeasureKey& key : keys) {
            if (square) {
                bool impacted = false;
                // One impacted graph is enough, so a key over two graphs is printed even if the
                // changes touch only one of them.
                for (const kvr::GraphID& graph : key.input.graphs)
                    if (isImpactedGraph(graph)) impacted = true;
                if (!impacted) continue;
            }
            INetCache::StorePosition first;
            INetCache::StorePosition second;
            if (!getMeasure(before, key, first) || !getMeasure(after, key, second)) continue;
            stream.setIndent(1);
            // Both networks are passed along with the values, because node values are listed by
            // position and removing nodes shifts the positions in the after network.
            printRankedMeasure(measureScript.getMeasureName(measure), getMeasureDescription(key), true, true,
                               before.net(), after.net(), first->second, second->second, key, stream);
        }
        stream << endl;
    }
}

void CReportImmediateImpact::printReplicationAnalysis(CNetCache& cache, OutStream& stream)
{
    velk::reports::start_section section("Replication Analysis", stream);
    velk::reports::paragraph(stream,
                             "The original input meta-network has the specified number of nodes from each class "
                             "removed and the measures recomputed. This is repeated, and the average measure values "
                             "across iterations computed.");
    stream.columns("20 20");
    stream << "Number of replications: " << numberOfReplications;
    stream << endl;
    stream.printTitle(OutStream::Title("Nodeset", 1));
    stream.printTitle(OutStream::Title("Nodes removed", 1));
    stream << endl;
    for (const auto& entry : replicationRemovals) {
        stream << entry.first.toString() << entry.second;
        stream << endl;
    }
    stream << endl;
    stream.columns("30 15 15 15");
    stream << "";
    for (const char* title : {"Original Value", "Avg Replicated Value", "Percent Change"})
        stream.printTitle(OutStream::Title(title, 1));
    stream << endl;
    // Holds an entry only for keys that gave a value in at least one replication, so the table is
    // empty when none did.
    for (const auto& entry : replicationStatistics) {
        const MeasureKey key(entry.first);
        const std::string name = measureScript.getMeasureName(key);
        double original = 0;
        // The original goes through the same reduction as the replicated values, so a node-level
        // measure is compared mean with mean.
        if (getRealValuedMeasure(cache, key, original)) {
            // Divides by the number of values gathered, not by the number of replications: a sum
            // of 12 over 8 values gives 1.5, even if 10 rounds were run.
            const double average = entry.second.count > 0 ? entry.second.sum / entry.second.count : 0.0;
            stream << name;
            stream.printDecimal(original);
            stream.printDecimal(average);
            stream << velk::reports::getPercentChange(original, average, false);
        } else {
            stream << "Could not compute the measure: " + name;
        }
        printMeasureInput(key, stream);
        stream << endl;
    }
}
