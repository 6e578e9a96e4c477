/*
 * Builds a multi-section report on the agents, knowledge, resources and tasks of one or more
 * networks. Three entry points, for a single network, a pair or the stored period caches, each
 * fill a CacheData with plain pointers and hand it to printAnalysis, which writes the title and
 * contents and then runs the sections in a fixed order. The core competency and potential problem
 * sections write to child pages of their own, taking their measures from the list getters near the
 * top. The isolate and coverage tables belong to the potential problem page, so they appear only
 * when exactly one network is reported.
 */
#include "velk/reports/key_entity/velkreports_management.h"

#include <set>
#include <vector>

#include "kelvra/algorithms/ego.h"
#include "kelvra/measures/degree.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/ranking.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"

using velk::utils::OutStream;
using velk::utils::endl;
namespace reports = velk::reports;

namespace {

const kvr::NodeSetType kAgent("agent");

using velk::reports::paragraph;

}  // namespace

CReportManagement::CReportManagement(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportKeyEntity(measureScript_, velkScript_)
{
}

CReportManagement::~CReportManagement() = default;

void CReportManagement::parseParameters() { CReportKeyEntity::parseParameters(); }

// ---------------------------------------------------------------- measure lists

void CReportManagement::getAgentLevelMeasures(MeasureVec& vec) const
{
    getMeasureGroup("agentLevel", kAgent, vec);
    addAgentRoleAvailabilityMeasures(vec);
}

// Appends to whatever vec already holds, so getAgentLevelMeasures can run it after loading its
// measure group. Each pair in the table supplies the two arguments of one velk::Measure, the
// identifier first and the readable title second.
void CReportManagement::addAgentRoleAvailabilityMeasures(MeasureVec& vec) const
{
    const char* const measures[][2] = {{"knowledgeBasedRoleAvailability", "Knowledge Based Role Availability"},
                                       {"resourceBasedRoleAvailability", "Resource Based Role Availability"},
                                       {"overallRoleAvailability", "Overall Role Availability"},
                                       {"roleKnowledgeAvailability", "Role Knowledge Availability"},
                                       {"roleResourceAvailability", "Role Resource Availability"}};
    for (const auto& m : measures) vec.push_back(velk::Measure(m[0], m[1]));
}

// The organization, location and event lists are emptied on purpose: a caller that passes in a
// filled vector gets it back with no entries, unlike the role availability getter, which adds to
// it.
void CReportManagement::getOrganizationLevelMeasures(MeasureVec& vec) const { vec.clear(); }
void CReportManagement::getLocationLevelMeasures(MeasureVec& vec) const { vec.clear(); }
void CReportManagement::getEventLevelMeasures(MeasureVec& vec) const { vec.clear(); }

void CReportManagement::getPotentialProblemsMeasures(MeasureVec& vec) const
{
    CReportKeyEntity::getMeasureGroup("potentialProblems", vec);
}

// Puts the potential problem measures into the set after the base class has added its own. The
// list comes from the same getter that potentialProblemAnalysis prints from, so a change there
// reaches both places.
void CReportManagement::getMeasures(CMeasureMultiSetT<velk::Measure>& set) const
{
    CReportKeyEntity::getMeasures(set);
    MeasureVec problems;
    getPotentialProblemsMeasures(problems);
    for (const velk::Measure& measure : problems) set.insert(measure);
}

// ---------------------------------------------------------------- printed forms

void CReportManagement::printSingleReport(CNetCache& cache, OutStream& stream)
{
    CacheData view;
    view.caches.push_back(&cache);
    printAnalysis(view, stream);
}

void CReportManagement::printComparisonReport(CNetCache& first, CNetCache& second, OutStream& stream)
{
    CacheData view;
    view.caches.push_back(&first);
    view.caches.push_back(&second);
    printAnalysis(view, stream);
}

void CReportManagement::printMultiReport(OutStream& stream)
{
    CacheData view;
    // The loop variable has to be a reference, because its address is kept: a copy would leave the
    // view with dangling pointers. The period caches must also stay in place until printAnalysis
    // returns.
    for (CMutableNetCache& period : thirds.periodCaches) view.caches.push_back(&period);
    printAnalysis(view, stream);
}

// Sections print in the order of the calls, and the footer goes last on the main stream. The two
// indent steps taken here are not undone in this method, so the sections are written at the deeper
// level.
void CReportManagement::printAnalysis(CacheData& view, OutStream& stream)
{
    view.appendTitle(*this, "", stream);
    stream.clearColumns();
    stream.incrementIndent(1);
    paragraph(stream, measureScript.getReport(getReportName(), true)->description);
    stream << endl;
    stream.printTitle(OutStream::Title("Table of Contents", 1));
    stream << endl;
    stream.incrementIndent(1);
    whoAnalysis(view, stream);
    coreCompetencyAnalysis(view, stream);
    potentialProblemAnalysis(view, stream);
    performanceAnalysis(view, stream);
    appendFooter(stream);
}

void CReportManagement::coreCompetencyAnalysis(CacheData& view, OutStream& stream)
{
    reports::child_page page(*this, "Core Competency", "core-competency", stream);
    OutStream& out = page.getStream();
    view.appendTitle(*this, "Core Competency", out);
    out.incrementIndent(1);
    reports::printReferenceToParent(*this, out);
    paragraph(out, "This section identifies the knowledge, resources, and tasks to which individuals are most connected.");
    // Both flags are members of the report, not arguments, and are switched off around the
    // printKeyNodes calls below. They are set to true at the end rather than restored to earlier
    // values, so a return added in between would leave them off for later sections.
    printOverallChart = false;
    tableOfContents = false;
    using Getter = void (CReportManagement::*)(MeasureVec&) const;
    const Getter lists[] = {&CReportManagement::getKnowledgeLevelMeasures, &CReportManagement::getResourceLevelMeasures,
                            &CReportManagement::getTaskLevelMeasures};
    MeasureVec all;
    // Each getter gets a fresh vector, which keeps the knowledge, resource and task lists apart
    // when printed. The combined list is needed only for the printWhenAskedForNone call after the
    // loop.
    for (Getter get : lists) {
        MeasureVec measures;
        (this->*get)(measures);
        printKeyNodes("", measures, view.caches, true, out);
        all.insert(all.end(), measures.begin(), measures.end());
    }
    printWhenAskedForNone(all, out);
    printOverallChart = true;
    tableOfContents = true;
}

void CReportManagement::potentialProblemAnalysis(CacheData& view, OutStream& stream)
{
    // Anything but a single network produces no output here, not even a message. The check also
    // guarantees that caches[0] exists further down.
    if (view.caches.size() != 1) return;
    const kvr::NodeSetID agents(kAgent);
    bool touched = false;
    for (const CNetCache* cache : view.caches)
        if (velk::netcache::hasIncidentGraph(*cache, agents)) touched = true;
    if (!touched) {
        // This goes to the main stream because the child page has not been created yet; returning
        // here means no page is made for the section.
        paragraph(stream, "Potential Problem Analysis could not be computed because there is insufficient Agent "
                          "information.");
        stream << endl;
        return;
    }
    reports::child_page page(*this, "potential-problems", stream);
    OutStream& out = page.getStream();
    view.appendTitle(*this, "Potential Problems", out);
    out.incrementIndent(1);
    reports::printReferenceToParent(*this, out);
    paragraph(out, "This section identifies individuals that potentially are under-performing or unconnected from "
                   "the organization.");
    MeasureVec problems;
    getPotentialProblemsMeasures(problems);
    printKeyNodes("", problems, view.caches, false, out);
    CNetCache& cache = *view.caches[0];
    printIsolateAnalysis(cache, kvr::GraphID(kAgent, kAgent, kvr::string_lowercase()), out);
    printCoverageAnalysis(cache, out);
    page.printReferenceInParent(
        "Potential Problems - identifies individuals that might be having difficulty in the organization.");
}

// For every graph that matches the given GraphID, finds the source nodes whose total degree is
// zero and prints their number, share and names. Graphs whose source node set is absent are passed
// over.
void CReportManagement::printIsolateAnalysis(CNetCache& cache, const kvr::GraphID& graphs, OutStream& stream)
{
    reports::start_section section("Isolate Analysis", stream);
    paragraph(stream, "Isolate are nodes without links. This section prints the isolates of the agent x agent networks.");
    stream.clearColumns();
    const Network& network = cache.net();
    for (const Network::Graph& graph : network.graphs) {
        if (!graph.id.isA(graphs)) continue;
        const auto nodes = network.getNodeSet(graph.id.type.source, false);
        if (nodes == network.nodeSets.end()) continue;
        std::vector<float> degrees;
        if (!kvr::graphmeasures::degree(graph, false, kvr::graphmeasures::DEGREE_TOTAL, degrees)) degrees.clear();
        std::set<std::string> isolates;
        // Position i in degrees belongs to position i in the node set, and the double bound keeps
        // both lookups in range if the lengths differ. Being a std::set, isolates also yields the
        // names in sorted order.
        for (std::size_t i = 0; i < degrees.size() && i < nodes->nodeIds.size(); ++i)
            if (degrees[i] == 0) isolates.insert(nodes->getNodeName(static_cast<int>(i)));
        std::string line = "Network: " + graph.id.toString() + " - ";
        // One cell wide enough for the whole line.
        stream.columns("80");
        if (isolates.empty()) {
            stream.print(line + "No isolates");
            stream << endl;
            continue;
        }
        const std::size_t n = nodes->nodeIds.size();
        // The node count cannot be zero here, since at least one isolate was found among the
        // nodes. The cast drops the fraction: 3 isolates among 40 nodes is 7.5 and prints as 7%.
        const int percent = static_cast<int>(static_cast<double>(isolates.size()) / static_cast<double>(n) * 100.0);
        stream.print(line + std::to_string(isolates.size()) + " isolates (" + std::to_string(percent) + "%)");
        stream << endl;
        stream.incrementIndent(1);
        stream.columns("30");
        for (const std::string& name : isolates) {
            stream.print(name);
            stream << endl;
        }
        stream.incrementIndent(-1);
        stream.clearColumns();
    }
}

// Ranks agents by total degree centrality, then measures how much of the network the ego networks
// of the top k agents cover together, with k growing in steps of five percent. If the measure
// yields no usable result, the section ends after its description.
void CReportManagement::printCoverageAnalysis(CNetCache& cache, OutStream& stream)
{
    reports::start_section section("Coverage Analysis", stream);
    paragraph(stream,
              "Reports the percentage of the network that is covered by the combined ego network of the top actors. "
              "The first column is the percentage of top ranked actors in the ego network. The second and third "
              "columns list the percent of the original network's nodes and links in the combined ego network.");
    stream << endl;
    const Network& network = cache.net();
    const auto agents = network.getNodeSet(kvr::NodeSetID(kAgent), false);
    if (agents == network.nodeSets.end()) {
        paragraph(stream, "The network does not contain any agents.");
        return;
    }
    std::vector<INetCache::StorePosition> values;
    if (cache.getOrComputeMeasure(MeasureKey("totalDegreeCentrality", agents->id), values) != 1 || values.empty())
        return;
    const std::vector<int> order = kvr::rank::getRankedIndices(values.front()->second.nodeLevel, kvr::rank::TOP);
    const std::size_t n = order.size();
    stream.clearColumns();
    for (int i = 0; i < 3; ++i) stream.addColumn(OutStream::Column("", 15, OutStream::JUSTIFY_CENTER));
    for (const char* title : {"% Top Nodes", "% Nodes Covered", "% Links Covered"})
        stream.printTitle(OutStream::Title(title, 1));
    stream << endl;
    stream.printUnderlines('-');
    // An empty ranking has no agent to start from: the header stands alone.
    if (n == 0) return;
    const measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter filter;
    std::size_t previous = 0;
    for (int p = 0; p <= 100; p += 5) {
        // Turns the percentage into a number of agents, rounding down but using at least one. The
        // pass with p at 0 stands for one percent and is labelled 1. With 10 agents, p = 0 gives k
        // = 1, 5 to 15 also give 1 and are skipped, and 20 gives the next row with k = 2.
        std::size_t k = static_cast<std::size_t>(p == 0 ? 0.01 * static_cast<double>(n)
                                                        : static_cast<double>(p) / 100.0 * static_cast<double>(n));
        if (k < 1) k = 1;
        // Rows with an unchanged k would repeat the same figures. Since previous starts at 0 and k
        // is at least 1, the first row is always printed.
        if (k == previous) continue;
        std::set<kvr::netalgs::Ego> egos;
        for (std::size_t i = 0; i < k && i < n; ++i) egos.insert(kvr::netalgs::Ego(agents->id, order[i], 1));
        float nodeRatio = 0;
        float edgeRatio = 0;
        velk::utils::egoNetworkRatio(network, filter, egos, nodeRatio, edgeRatio);
        stream << (p == 0 ? 1 : p);
        // Ratios are cut to whole percents, so 0.666 is passed on as 66.
        stream.print(reports::getPercent(static_cast<int>(nodeRatio * 100), false, 0));
        stream.print(reports::getPercent(static_cast<int>(edgeRatio * 100), false, 0));
        stream << endl;
        // Stops once either the nodes or the links are fully covered, so the table can end well
        // before the 100 percent row.
        if (nodeRatio == 1 || edgeRatio == 1) break;
        previous = k;
    }
}
