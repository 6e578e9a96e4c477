/*
 * Ranks agents, organizations and tasks by capability or requirement indices and tabulates
 * congruence measures, working on an oriented copy of each network instead of the network handed
 * in. The init without arguments empties the list of copies, and init(cache) appends one, turns
 * its graphs, drops outdated values and stores the averages per organization. Single output takes
 * the last copy, so it has to follow the init(cache) of its network, while multi-network output
 * takes all copies. Both wrap their copies in a CacheData and run the same printReport, with
 * pageSuffix keeping the names of child pages apart.
 */
#include "velk/reports/key_entity/velkreports_capabilities.h"

#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/netops/node_removal.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/string_utils.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;
using velk::utils::endl;
namespace reports = velk::reports;

namespace {

// Values are stored under this id in init(cache) and requested under it when the tables are
// printed, so both sides have to use the same constant.
const char* const kImplicitCapability = "implicitCapability";
const char* const kCapability = "capability";

using velk::reports::paragraph;

// Fills in the two types and leaves the name default-constructed, so the result describes a kind
// of graph rather than a particular one. getGraphIds replaces such requests with the identifiers
// of graphs found in the network.
kvr::GraphID graphOf(const kvr::NodeSetType& source, const kvr::NodeSetType& target)
{
    return kvr::GraphID(kvr::GraphType(source, target), kvr::string_lowercase());
}

kvr::GraphID graphOf(const kvr::NodeSetID& source, const kvr::NodeSetType& target)
{
    return kvr::GraphID(kvr::GraphType(source, kvr::NodeSetID(target)), kvr::string_lowercase());
}

// All these requests share one measure id and differ in their input graphs and display name. The
// overall index for agents, for example, carries three inputs: agent by knowledge, agent by
// resource and agent by task.
velk::Measure capabilityRequest(const std::string& alias, const kvr::NodeSetID& rows,
                                std::initializer_list<kvr::NodeSetType> columns)
{
    velk::Measure measure(kCapability);
    measure.name = alias;
    for (const kvr::NodeSetType& column : columns) measure.input.graphs.insert(graphOf(rows, column));
    return measure;
}

// A value of 3 with scale 4 becomes 0.75. A scale of 0 returns the value unchanged instead of
// dividing by zero.
float scaled(float value, float scale) { return scale != 0 ? value / scale : value; }

// Each row's type as "source x target" by graph identifier, to tell which
// graphs the orientation turned round.
std::map<std::string, std::pair<std::string, std::string> > graphTypes(const CReport::Network& network)
{
    std::map<std::string, std::pair<std::string, std::string> > types;
    for (const auto& graph : network.graphs)
        types[kvr::util::toLower(graph.id.id)] = {kvr::util::toLower(graph.id.type.source.id),
                                                   kvr::util::toLower(graph.id.type.target.id)};
    return types;
}

}  // namespace

// ---------------------------------------------------------------- construction

CReportCapabilities::CReportCapabilities(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_), transformedCaches(measureScript_)
{
}

CReportCapabilities::~CReportCapabilities() = default;

// ---------------------------------------------------------------- measure lists

void CReportCapabilities::getCapabilityMeasures(const kvr::NodeSetID& nodeset, MeasureVec& measures) const
{
    // The list is replaced, not extended, which lets callers such as getMeasures pass the same
    // vector again and again. The getters below keep to this as well.
    measures.clear();
    measures.push_back(capabilityRequest("Overall Capability Index", nodeset,
                                         {kvr::Knowledge, kvr::Resource, kvr::Task}));
    measures.push_back(capabilityRequest("Capability index in Expertise", nodeset, {kvr::Knowledge}));
    measures.push_back(capabilityRequest("Capability index in Resources", nodeset, {kvr::Resource}));
    measures.push_back(capabilityRequest("Capability index in Tasks", nodeset, {kvr::Task}));
}

// Uses the capability measure with tasks as rows, so a requirement is a task's links to knowledge
// and resources. Networks that store those graphs with tasks as columns get the needed direction
// from transform.
void CReportCapabilities::getTaskRequirementMeasures(const kvr::NodeSetID& nodeset, MeasureVec& measures) const
{
    measures.clear();
    measures.push_back(capabilityRequest("Overall Requirement Index", nodeset, {kvr::Knowledge, kvr::Resource}));
    measures.push_back(capabilityRequest("General requirement index in Expertise", nodeset, {kvr::Knowledge}));
    measures.push_back(capabilityRequest("General requirement index in Resources", nodeset, {kvr::Resource}));
}

void CReportCapabilities::getGraphLevelMeasures(MeasureVec& measures) const
{
    measures.clear();
    for (const char* id : {"communicationCongruence", "resourceCongruence", "knowledgeCongruence",
                           "socialTechnicalCongruence", "congruenceOrgAgentKnowledgeNeeds",
                           "congruenceOrgAgentKnowledgeWaste", "congruenceOrgAgentResourceNeeds",
                           "congruenceOrgAgentResourceWaste", "congruenceOrgTaskKnowledgeNeeds",
                           "congruenceOrgTaskResourceNeeds", "congruenceOrgTaskKnowledgeWaste",
                           "congruenceOrgTaskResourceWaste"})
        measures.push_back(velk::Measure(id));
}

// The nodeset argument is ignored; the rows are organizations whatever the caller passes.
void CReportCapabilities::getExplicitOrganizationCapabilityMeasures(const kvr::NodeSetID&,
                                                                    MeasureVec& measures) const
{
    getCapabilityMeasures(kvr::NodeSetID(kvr::Organization), measures);
}

// Requests keep the agents' graphs as inputs although the values belong to organizations, because
// they are averages of agent values. Changing the id is what separates them from the agents' own
// requests, and computeImplicitOrganizationMeasures stores the results under these keys.
void CReportCapabilities::getImplicitOrganizationCapabilityMeasures(const kvr::NodeSetID&,
                                                                    MeasureVec& measures) const
{
    getCapabilityMeasures(kvr::NodeSetID(kvr::Agent), measures);
    for (velk::Measure& measure : measures) measure.id = kImplicitCapability;
}

// The implicit organization measures are not in this set; their values are put into the cache by
// init(cache).
void CReportCapabilities::getMeasures(CMeasureMultiSetT<velk::Measure>& set) const
{
    set.clear();
    MeasureVec list;
    getCapabilityMeasures(kvr::NodeSetID(kvr::Agent), list);
    for (const velk::Measure& m : list) set.insert(m);
    getCapabilityMeasures(kvr::NodeSetID(kvr::Organization), list);
    for (const velk::Measure& m : list) set.insert(m);
    getTaskRequirementMeasures(kvr::NodeSetID(kvr::Task), list);
    for (const velk::Measure& m : list) set.insert(m);
    getGraphLevelMeasures(list);
    for (const velk::Measure& m : list) set.insert(m);
}

// The base class is asked first, so its definition of an id wins. The id is then cleared because
// it serves as the sign of success: an id left over from the caller or the failed lookup would
// make an unknown measure look found.
bool CReportCapabilities::getVelkMeasure(const std::string& id, velk::Measure& measure) const
{
    if (CReportRankedEntity::getVelkMeasure(id, measure)) return true;
    measure.id.clear();
    if (id == kImplicitCapability) {
        measure = velk::Measure(id);
        measure.firstName = "Implicit";
        measure.lastName = "Capability";
        measure.description =
            "Computes the capability of each organization as the average value of the agents in the organization.";
        measure.inputType = velk::Measure::rectangle;
        measure.outputNodeset = kvr::NodeSetID(kvr::NodeSetType(), "row");
        measure.outputLevel = velk::Measure::OutputLevel();
        measure.outputLevel.nodeLevel = true;
    }
    return !measure.id.empty();
}

// ---------------------------------------------------------------- oriented copies

void CReportCapabilities::init()
{
    // Copies of an earlier run are erased from the back until none is left. A copy that stayed
    // would appear again in multi-network output, which prints the whole list.
    CReport::init();
    while (!transformedCaches.empty()) transformedCaches.erase(transformedCaches.end() - 1);
}

// The order of the steps matters. Automatic transposes go first, so that they are neither oriented
// nor compared; the graph types are recorded before and after the orientation; outdated values are
// removed; and the implicit measures come last, because they read capability values that have to
// match the turned graphs.
void CReportCapabilities::init(CNetCache& cache)
{
    CReport::init(cache);
    CMutableNetCache& copy = *transformedCaches.end_insert();
    // The whole cache: network and the values already computed on it.
    static_cast<CNetCache&>(copy) = cache;
    // Transposes that key completion made on the network handed in would,
    // once the copy is oriented, repeat graphs it already has: every ranked
    // table would come twice.
    std::set<std::string> turned;
    auto& graphs = copy.net().graphs;
    for (auto it = graphs.begin(); it != graphs.end();) {
        if (measure_key_completer::isAutoCreatedTransposeGraph(*it)) {
            // The identifier has to be read before the erase destroys the graph.
            turned.insert(kvr::util::toLower(it->id.id));
            it = graphs.erase(it);
        } else {
            ++it;
        }
    }
    const auto before = graphTypes(copy.net());
    transform(copy);
    // A graph turned round keeps its identifier, so values computed on it
    // before would answer for the turned graph; they are dropped with those
    // of the removed transposes.
    const auto after = graphTypes(copy.net());
    // A graph "k" recorded as knowledge by agent before and agent by knowledge after is listed as
    // turned. A graph that transform added under a new identifier has no earlier entry and is not
    // listed, since nothing was computed on it yet.
    for (const auto& entry : after) {
        const auto old = before.find(entry.first);
        if (old != before.end() && old->second != entry.second) turned.insert(entry.first);
    }
    if (!turned.empty()) {
        MeasureStore& store = copy.getMeasureCache().store;
        // One turned or removed input graph is enough to drop a value, even if its other inputs
        // are unchanged. The names are compared in lower case, as they were entered in the set.
        for (auto it = store.begin(); it != store.end();) {
            bool stale = false;
            for (const kvr::GraphID& graph : it->first.input.graphs)
                if (turned.count(kvr::util::toLower(graph.id)) != 0) stale = true;
            // erase returns the next element, so the loop goes on from there without touching the
            // erased one.
            it = stale ? store.erase(it) : std::next(it);
        }
    }
    computeImplicitOrganizationMeasures(copy);
}

// Gives the graphs the rows that the requests expect. The precedence of agents and organizations
// is applied first, so the transposes start from the oriented graphs. Task by knowledge and task
// by resource then serve the requirement indices, and organization by agent is the membership
// graph that computeImplicitOrganizationMeasures looks for.
void CReportCapabilities::transform(CMutableNetCache& cache)
{
    velk::utils::createPrecedence({kvr::NodeSetID(kvr::Agent), kvr::NodeSetID(kvr::Organization)}, cache.net());
    createTranspose(graphOf(kvr::Knowledge, kvr::Task), cache);
    createTranspose(graphOf(kvr::Resource, kvr::Task), cache);
    createTranspose(graphOf(kvr::Agent, kvr::Organization), cache);
}

// Adds the reversed graph beside the original, which stays in place. A network without such a
// graph is left as it is.
void CReportCapabilities::createTranspose(const kvr::GraphID& id, CMutableNetCache& cache) const
{
    Network& network = cache.net();
    const auto found = network.getGraph(id, false);
    if (found == network.graphs.end()) return;
    Graph transposed;
    kvr::graphalgs::transpose(*found, transposed);
    const kvr::GraphType type(found->id.type.target, found->id.type.source);
    const std::string text = kvr::GraphID(type, kvr::string_lowercase()).toString();
    // The graph turned round by the orientation keeps its identifier, which
    // is often this very text ("task x knowledge"); a second graph of that
    // identifier would be refused, so the transpose takes a free one.
    std::string name = text;
    // The first pass tries the plain text. If "task x knowledge" is taken, the next candidate is
    // "task x knowledge (transposed)", then "task x knowledge (transposed 2)", until one is free.
    for (int n = 1; network.getGraph(kvr::GraphID(type, name), false) != network.graphs.end(); ++n)
        name = text + (n == 1 ? std::string(" (transposed)") : " (transposed " + std::to_string(n) + ")");
    network.addGraph(kvr::GraphID(type, name), transposed);
}

// Needs the organization by agent graph, which transform creates from agent by organization;
// without it nothing is stored. Each request is first tied to the graphs present in this network,
// so the stored key names real graphs instead of bare types.
void CReportCapabilities::computeImplicitOrganizationMeasures(CNetCache& cache)
{
    const Network& network = cache.net();
    const auto membership = network.getGraph(graphOf(kvr::Organization, kvr::Agent), false);
    if (membership == network.graphs.end()) return;
    MeasureVec measures;
    getImplicitOrganizationCapabilityMeasures(kvr::NodeSetID(kvr::Agent), measures);
    for (const velk::Measure& request : measures) {
        MeasureKey key(request);
        getGraphIds(network, request, key);
        MeasureValue value;
        value.graphLevel = MeasureValue::noGraphLevel();
        computeImplicitCapability(cache, *membership, key, value);
        cache.cache(key, value);
    }
}

// Graphs the network lacks are left out silently. For the overall index in a network without agent
// by resource, the key holds the knowledge and task graphs alone. The inputs are cleared first
// because the key was built from the request and still holds its general identifiers.
void CReportCapabilities::getGraphIds(const Network& network, const velk::Measure& request, MeasureKey& key)
{
    key.input.clear();
    for (const kvr::GraphID& id : request.input.graphs) {
        const auto found = network.getGraph(id, false);
        if (found != network.graphs.end()) key.input.graphs.insert(found->id);
    }
}

// Takes the agents' capability for the same input graphs and averages it per organization. The
// result has one value per row of the membership graph and none for the whole graph or for pairs.
// It returns false, with the value not filled in, when the agents' capability is not available.
bool CReportCapabilities::computeImplicitCapability(CNetCache& cache, const Graph& membership, MeasureKey& key,
                                                    MeasureValue& value)
{
    MeasureKey capability(kCapability, key.input);
    INetCache::StorePosition position;
    if (!getMeasure(cache, capability, position)) return false;
    // The key takes over the inputs under which the agents' value is stored, so both entries name
    // the same graphs.
    key.inputType = position->first.inputType;
    key.input = position->first.input;
    value.isNodeLevel = true;
    value.isGraphLevel = false;
    value.isDyadLevel = false;
    const auto organizations = cache.net().getNodeSet(membership.id.type.source, false);
    value.nodeset = organizations != cache.net().nodeSets.end() ? organizations->id : membership.id.type.source;
    const MeasureValue& agents = position->second;
    // The agents' values are normalized by their scale before they are averaged, so the
    // organization values need no scale of their own from here.
    computeGroupMeasureValues(membership, kvr::graphmeasures::utils::normalize(agents.nodeLevel, agents.nodeLevelScale),
                              value.nodeLevel);
    return true;
}

// Plain average over the linked members; the weight of a link plays no part. With agent values
// 0.2, 0.9 and 0.6 and an organization linked to agents 0 and 2, the result is (0.2 + 0.6) / 2 =
// 0.4. An organization without members keeps 0, which also avoids a division by zero.
void CReportCapabilities::computeGroupMeasureValues(const Graph& membership, const std::vector<float>& values,
                                                    std::vector<float>& result) const
{
    // The loop below indexes the values by membership column without a check, so there has to be
    // one value per agent column.
    if (values.size() != static_cast<std::size_t>(membership.cols()))
        throw kvr_exception("Measure values and the group membership network have incompatible sizes.");
    result.assign(static_cast<std::size_t>(membership.rows()), 0.0f);
    for (int row = 0; row < membership.rows(); ++row) {
        double sum = 0;
        int count = 0;
        for (auto it = membership.edgesBegin(row); it != membership.edgesEnd(row); ++it) {
            sum += values[static_cast<std::size_t>(it.alter())];
            ++count;
        }
        if (count > 0) result[static_cast<std::size_t>(row)] = static_cast<float>(sum / count);
    }
}

// ---------------------------------------------------------------- availability and descriptions

bool CReportCapabilities::canCompute(CacheData& data, const MeasureVec& measures)
{
    return data.canCompute(*this, measures);
}

// Tests the requests for the Agent nodeset, whatever nodeset the page is later printed for;
// printReport passes Agent there, so the two agree.
bool CReportCapabilities::canComputeAgents(CacheData& data)
{
    MeasureVec measures;
    getCapabilityMeasures(kvr::NodeSetID(kvr::Agent), measures);
    return canCompute(data, measures);
}

bool CReportCapabilities::canComputeTasks(CacheData& data)
{
    MeasureVec measures;
    getTaskRequirementMeasures(kvr::NodeSetID(kvr::Task), measures);
    return canCompute(data, measures);
}

bool CReportCapabilities::canComputeCongruence(CacheData& data)
{
    MeasureVec measures;
    getGraphLevelMeasures(measures);
    return canCompute(data, measures);
}

// The text depends on the number of input graphs. With one, the target type is named: types
// reading "agent" and "knowledge" give "Finds agent with a high number of links to knowledge
// nodes." With several, the target becomes "other nodes". An empty type leaves the text empty, and
// the base class then supplies the description.
std::string CReportCapabilities::getMeasureDescription(const velk::Measure& measure) const
{
    std::string text;
    if (measure.id == kCapability && !measure.input.graphs.empty()) {
        const kvr::GraphID& graph = *measure.input.graphs.begin();
        const std::string rows = graph.type.source.type;
        const std::string tail =
            " nodes. The formula discounts for the fact that most agents have some links and assumes that there is "
            "a general discount to having large numbers of links.";
        if (!rows.empty()) {
            if (measure.input.graphs.size() == 1) {
                if (!std::string(graph.type.target.type).empty())
                    text = "Finds " + rows + " with a high number of links to " +
                           std::string(graph.type.target.type) + tail;
            } else {
                text = "Finds " + rows + " with a high number of links to other" + tail;
            }
        }
    }
    return text.empty() ? CReportRankedEntity::getMeasureDescription(measure) : text;
}

// ---------------------------------------------------------------- output

void CReportCapabilities::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    // init(cache) has just made this network's copy.
    // The extra parentheses keep this a variable: without them clang reads a
    // function declaration.
    CacheData data((NetCachePointerVecT<CNetCache>(transformedCaches[transformedCaches.size() - 1])));
    // One body per network of a longer series: each network's child pages
    // need names of their own.
    const bool several = (scriptLoader != nullptr && getVelkScriptLoader().getNetworkCount() > 1) ||
                         networkData.size() > 1;
    // For a network called "A" in a series, the task page is named "highest requirement task A".
    // The suffix is cleared after printing so that it does not reach a later report body.
    pageSuffix = several ? " " + cache.net().id : std::string();
    printReport(data, stream);
    pageSuffix.clear();
}

// A comparison prints like any list of networks; the percentage column comes from
// printOverallCapabilitiesAndNeeds, which adds it when there are two.
void CReportCapabilities::appendCompareText(NetCacheVec& caches, CNetCache&, CNetCache&, OutStream& stream)
{
    appendMultiText(caches, stream);
}

// The caches handed in serve the title alone. The tables come from the oriented copies, one for
// each init(cache) since the list was last emptied. One body covers all networks, so the page
// names need no suffix.
void CReportCapabilities::appendMultiText(NetCacheVec& caches, OutStream& stream)
{
    appendTitle(caches, stream);
    CacheData data{NetCachePointerVecT<CNetCache>(transformedCaches)};
    pageSuffix.clear();
    printReport(data, stream);
}

// The three entity pages check for themselves whether their measures can be computed and add
// nothing otherwise, while the congruence section is checked here. The braces limit the life of
// the section objects, so the first one ends before the next begins.
void CReportCapabilities::printReport(CacheData& data, OutStream& stream)
{
    stream.incrementIndent(1);
    paragraph(stream,
              "The purpose of this report is to assess the capability of individuals and organizations to perform "
              "tasks.");
    {
        reports::start_section section("Detailed entity analysis links:", stream);
        printMostCapableAgents(data, "Most Capable Agents", kvr::NodeSetID(kvr::Agent), stream);
        printMostCapableOrganizations(data, "Most Capable Organizations", kvr::NodeSetID(kvr::Organization), stream);
        printHighestRequirementTasks(data, "Highest Task Requirements", kvr::NodeSetID(kvr::Task), stream);
        MeasureVec linked;
        MeasureVec part;
        getCapabilityMeasures(kvr::NodeSetID(kvr::Agent), part);
        linked.insert(linked.end(), part.begin(), part.end());
        // This getter replaces the content of part, so the agent requests had to be appended to
        // linked before.
        getTaskRequirementMeasures(kvr::NodeSetID(kvr::Task), part);
        linked.insert(linked.end(), part.begin(), part.end());
        printWhenAskedForNone(linked, stream);
    }
    if (canComputeCongruence(data)) {
        reports::start_section section("Congruence", stream);
        paragraph(stream,
                  "In general agents with more capabilities when assigned to tasks with more requirements will better "
                  "meet those needs. In general, agents with more capabilities will be able to perform more tasks.  "
                  "In general, tasks with higher requirements need either more agents or agents with more "
                  "capabilities.");
        paragraph(stream,
                  "When the exact requirements are done it is possible to do a match function.  Here the idea is that "
                  "the task is done best when the there is congruence between what resources/knowledge are needed for "
                  "a task and what resources/knowledge those agents assigned to the task have. Several of the "
                  "congruence measures in VELK apply here. For these formulas and references see the on-line VELK "
                  "help.");
        printOverallCapabilitiesAndNeeds(data, stream);
    }
    printCapabilitiesTables(data, stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

// The check comes before the child page is created, so a network without agent capabilities gets
// no empty page. Everything after it goes to the page's own stream, which may be used just as long
// as the page object lives.
void CReportCapabilities::printMostCapableAgents(CacheData& data, const std::string& title,
                                                 const kvr::NodeSetID& nodeset, OutStream& stream)
{
    if (!canComputeAgents(data)) return;
    reports::child_page page(*this, "Agent capability analysis",
                             "capabilities " + std::string(nodeset.type) + pageSuffix, stream);
    OutStream& out = page.getStream();
    data.appendTitle(*this, title, out);
    out.incrementIndent(1);
    reports::printReferenceToParent(*this, out);
    MeasureVec measures;
    getCapabilityMeasures(nodeset, measures);
    printKeyNodes("", measures, data.caches, true, out);
}

// One page serves both kinds of capability and is created if either can be computed; each section
// is then printed on its own condition. The nodeset argument has no effect on the requests,
// because both getters ignore it.
void CReportCapabilities::printMostCapableOrganizations(CacheData& data, const std::string& title,
                                                        const kvr::NodeSetID& nodeset, OutStream& stream)
{
    MeasureVec explicitMeasures;
    MeasureVec implicitMeasures;
    getExplicitOrganizationCapabilityMeasures(nodeset, explicitMeasures);
    getImplicitOrganizationCapabilityMeasures(nodeset, implicitMeasures);
    const bool hasExplicit = canCompute(data, explicitMeasures);
    const bool hasImplicit = canCompute(data, implicitMeasures);
    if (!hasExplicit && !hasImplicit) return;
    reports::child_page page(*this, "Organization capability analysis",
                             "capabilities " + std::string(kvr::Organization) + pageSuffix, stream);
    OutStream& out = page.getStream();
    data.appendTitle(*this, title, out);
    out.incrementIndent(1);
    reports::printReferenceToParent(*this, out);
    if (hasExplicit) {
        reports::start_section section("Explicit Capability", out);
        printKeyNodes("", explicitMeasures, data.caches, true, out);
    }
    if (hasImplicit) {
        reports::start_section section("Implicit Capability", out);
        paragraph(out,
                  "An organization's implicit capability considers the expertise and resources of the agent's "
                  "associated with the organization.");
        printKeyNodes("", implicitMeasures, data.caches, true, out);
    }
}

// The requirement requests have tasks as rows, so this ranking lists the tasks with the highest
// index, following the same steps as the agents' page.
void CReportCapabilities::printHighestRequirementTasks(CacheData& data, const std::string& title,
                                                       const kvr::NodeSetID& nodeset, OutStream& stream)
{
    if (!canComputeTasks(data)) return;
    reports::child_page page(*this, "Task requirements analysis", "highest requirement task" + pageSuffix, stream);
    OutStream& out = page.getStream();
    data.appendTitle(*this, title, out);
    out.incrementIndent(1);
    reports::printReferenceToParent(*this, out);
    paragraph(out, "Each task has requirements in terms of the knowledge and resources needed for that task.");
    paragraph(out,
              "Note, in practice it may not be possible to measure the requirements for all tasks, particularly for "
              "covert operations, prior to the task being done.  So, a subject matter expert's view of the "
              "complexity of the task might be substituted. Such complexity would play the same role, and have the "
              "same properties as the requirements index defined here.");
    MeasureVec measures;
    getTaskRequirementMeasures(nodeset, measures);
    printKeyNodes("", measures, data.caches, true, out);
}

// A network without the value still gets an empty cell, which keeps the values after it in their
// own columns.
void printCacheIteratorValue(NetCacheVec::CacheIterator& position, OutStream& stream)
{
    if (position.found)
        stream.printDecimal(scaled(position.position->second.graphLevel, position.position->second.graphLevelScale));
    else
        stream.print("");
}

// The layout follows the number of networks: one gives a single value, two give both values and
// their relative change, and more give one value each. The titles and the cells of the rows are
// chosen by the same number, so a change to one has to be made in the other.
void CReportCapabilities::printOverallCapabilitiesAndNeeds(CacheData& data, OutStream& stream)
{
    const std::size_t n = data.caches.size();
    stream.columns("30 70");
    for (std::size_t i = 0; i < n; ++i) stream.addColumn(OutStream::Column("", 5));
    stream.printTitle(OutStream::Title("Measure", 1));
    stream.printTitle(OutStream::Title("Description", 1));
    if (n == 1) {
        stream.printTitle(OutStream::Title("Value", 1));
    } else if (n == 2) {
        stream.printTitle(OutStream::Title(data.caches.get(0).net().id, 1));
        stream.printTitle(OutStream::Title(data.caches.get(1).net().id, 1));
        stream.printTitle(OutStream::Title("%Difference", 1));
    } else {
        for (const CNetCache* cache : data.caches) stream.printTitle(OutStream::Title(cache->net().id, 1));
    }
    stream << endl;
    stream.printUnderlines('-');

    MeasureVec measures;
    getGraphLevelMeasures(measures);
    for (const velk::Measure& measure : measures) {
        stream << getMeasureName(measure.id) << getMeasureDescription(measure);
        const MeasureKey key(measure);
        if (n == 1) {
            INetCache::StorePosition position;
            if (getMeasure(data.caches.get(0), key, position))
                stream.printDecimal(scaled(position->second.graphLevel, position->second.graphLevelScale));
            else
                stream.print("");
        } else if (n >= 2) {
            std::vector<NetCacheVec::CacheIterator> positions;
            if (getMeasure(data.caches, key, positions)) {
                for (NetCacheVec::CacheIterator& position : positions) printCacheIteratorValue(position, stream);
                if (n == 2) {
                    // The change is computed from the scaled values, because the two networks may
                    // have different scales, and just when both networks have the measure.
                    if (positions[0].found && positions[1].found) {
                        const auto& a = positions[0].position->second;
                        const auto& b = positions[1].position->second;
                        stream.print(reports::getPercentChange<float>(scaled(a.graphLevel, a.graphLevelScale),
                                                                      scaled(b.graphLevel, b.graphLevelScale), false));
                    } else {
                        stream.print("");
                    }
                }
            }
        }
        stream << endl;
    }
    stream.clearColumns();
}

void CReportCapabilities::printCapabilitiesTables(CacheData& data, OutStream& stream)
{
    MeasureVec measures;
    getCapabilityMeasures(kvr::NodeSetID(kvr::Agent), measures);
    printStatsTable("Agent capability summary", data, measures, stream);
    getExplicitOrganizationCapabilityMeasures(kvr::NodeSetID(kvr::Organization), measures);
    printStatsTable("Organization explicit capability summary", data, measures, stream);
    getImplicitOrganizationCapabilityMeasures(kvr::NodeSetID(kvr::Organization), measures);
    printStatsTable("Organization implicit capability summary", data, measures, stream);
    getTaskRequirementMeasures(kvr::NodeSetID(kvr::Task), measures);
    printStatsTable("Task requirements summary", data, measures, stream);
}

// Prints for a single network and returns at once for several. The heading is written when the
// first measure with a value turns up, so a list without any values leaves no empty table behind.
// Measures that cannot be found are skipped without a row.
void CReportCapabilities::printStatsTable(const std::string& title, CacheData& data, const MeasureVec& measures,
                                          OutStream& stream)
{
    if (data.caches.size() != 1 || measures.empty()) return;
    CNetCache& cache = data.caches.get(0);
    bool started = false;
    for (const velk::Measure& measure : measures) {
        INetCache::StorePosition position;
        if (!getMeasure(cache, MeasureKey(measure), position)) continue;
        if (!started) {
            started = true;
            stream.clearColumns();
            stream.printTitle(OutStream::Title(title, 1));
            stream << endl;
            stream.incrementIndent(1);
            stream.columns("30 10 10 10 10");
            for (const char* header : {"Measure", "Min", "Max", "Average", "Std.dev"})
                stream.printTitle(OutStream::Title(header, 1));
            stream << endl;
            stream.printUnderlines('-');
        }
        const MeasureValue& value = position->second;
        // The statistics run over the normalized values of all nodes, so the four numbers are on
        // the same scale as the ranked tables built from them.
        const CStatisticsT<float> statistics(kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale));
        stream << getMeasureName(measure);
        stream.printDecimal(statistics.min);
        stream.printDecimal(statistics.max);
        stream.printDecimal(statistics.mean);
        stream.printDecimal(statistics.stdDev);
        stream << endl;
    }
    // The indent was increased together with the heading, so it is taken back just in that case.
    if (started) {
        stream.clearColumns();
        stream.decrementIndent(1);
    }
}

// ---------------------------------------------------------------- the "Capability" column

bool CReportCapabilities::getCustomTableInfo(CNetCache& cache, const MeasureKey& key, const MeasureValue& value,
                                             CustomTableInfo& info)
{
    // A table defined by the base class takes precedence. The extra column is offered for requests
    // with one input graph, since it lists the nodes linked through that graph; the overall index
    // with its three inputs has no single list to show.
    if (CReportRankedEntity::getCustomTableInfo(cache, key, value, info)) return true;
    // Only the measure of that very id: the implicit tables rank
    // organizations, whose rows the agent input graph does not have.
    if (!kvr::util::equalsNoCase(key.id, kCapability) || key.input.graphs.size() != 1) return false;
    info.name = kCapability;
    info.addColumn(kCapability, "Capability", 80);
    info.emptyText = "No nodes have capabilities.";
    return true;
}

// Lists the names of the nodes that the row's node is linked to, in the order of the stored links.
// The cell stays empty when the graph is missing or the row lies outside it, and a missing target
// nodeset yields column numbers in place of names.
std::string CReportCapabilities::getCustomColumnValue(CNetCache& cache, const MeasureKey& key, const MeasureValue&,
                                                      const CustomColumn&, int row) const
{
    if (key.input.graphs.size() != 1) return "";
    const Network& network = cache.net();
    const auto graph = network.getGraph(*key.input.graphs.begin(), false);
    if (graph == network.graphs.end() || row < 0 || row >= graph->rows()) return "";
    const auto columns = network.getNodeSet(graph->id.type.target, false);
    std::string text;
    int count = 0;
    for (auto it = graph->edgesBegin(row); it != graph->edgesEnd(row); ++it) {
        ++count;
        // The loop goes on counting after the twentieth name, because the total is needed below. A
        // node with 23 links shows 20 names followed by ", ...(23 total)", while one with exactly
        // 20 shows them all without a total.
        if (count > 20) continue;
        if (count > 1) text += ", ";
        text += columns != network.nodeSets.end() ? columns->getNodeName(it.alter()) : std::to_string(it.alter());
    }
    if (count > 20) {
        std::ostringstream total;
        total << static_cast<double>(count);
        text += ", ...(" + total.str() + " total)";
    }
    return text;
}
