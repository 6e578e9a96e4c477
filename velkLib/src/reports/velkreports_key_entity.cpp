/*
 * Ranks the nodes of the chosen node sets by lists of measures and prints a page per node set,
 * linked from a table of contents. parseParameters settles the classes of node sets to cover and
 * the radius for geodesic measures, so it must run before measures are gathered or printed.
 * getLevelMeasures makes the list for one node set; computeMeasures uses it to compute the values
 * and printNodeClassAnalysis to print them, which keeps the two in step. Single, comparison and
 * multi-period reports differ in the caches they put into the view, and printAnalysis goes by
 * their number.
 */
#include "velk/reports/velkreports_key_entity.h"

#include <tinyxml.h>

#include <vector>

#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/attributes/attributes.h"
#include "velk/reports/report_formatting.h"
#include "velk/reports/report_writers.h"
#include "velk/reports/trend_analysis_charts.h"

using velk::utils::OutStream;
using velk::utils::endl;
namespace reports = velk::reports;

namespace {

// The targets tried against each source type for the default two-type measures. The source itself
// is in the list too and is dropped by addDefaultBimodalMeasures, which leaves six.
const char* const kTypes[] = {"agent", "organization", "knowledge", "resource", "task", "event", "location"};

bool isOneOf(const std::string& type, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (type == name) return true;
    return false;
}

// The display names of the three bimodal defaults of source x target.
std::vector<std::string> bimodalNames(const std::string& s, const std::string& t)
{
    const std::string capS = reports::capitalize(s);
    // The three names come back in the order degree, complete exclusivity, exclusivity, and
    // addDefaultBimodalMeasures pairs them by index with its measure ids. For a source agent, the
    // target location gives a degree name ending in "at the most location (row degree
    // centrality)", while the target task gives "Most task (row degree centrality)".
    const bool placeTarget = isOneOf(t, {"location", "event"});
    const std::string degree = placeTarget ? capS + " at the most " + t + " (row degree centrality)"
                                           : "Most " + t + " (row degree centrality)";
    if (isOneOf(s, {"location", "event", "task"}))
        return {degree, capS + " with exclusive " + t + " (complete exclusivity)",
                capS + " with nearly exclusive " + t + " (exclusivity)"};
    return {degree, "Complete Exclusivity - " + t + " (complete exclusivity)",
            "Specialization - " + t + " (exclusivity)"};
}

}  // namespace

// ---------------------------------------------------------------- construction and parameters

CReportKeyEntity::CReportKeyEntity(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportUnionByThirds(measureScript_, velkScript_)
{
    computePeriodMeasures = true;
}

CReportKeyEntity::~CReportKeyEntity() { analyses.clear(); }

void CReportKeyEntity::parseParameters()
{
    CReportUnionByThirds::parseParameters();
    analyses.clear();
    const struct {
        const char* element;
        reports::NodeClass nodeClass;
    } elements[] = {{"whoAnalysis", reports::WHO},
                    {"howAnalysis", reports::HOW},
                    {"whatAnalysis", reports::WHAT},
                    {"whereAnalysis", reports::WHERE},
                    {"whyAnalysis", reports::WHY}};
    for (const auto& e : elements)
        if (getParameter(e.element, false) != nullptr) analyses.insert(e.nodeClass);
    // Naming no analysis selects all five, so leaving the elements out does not give an empty
    // report; naming a single one turns the other four off.
    if (analyses.empty())
        for (const auto& e : elements) analyses.insert(e.nodeClass);
    // Set back to zero first, so a second parse without kCentrality does not keep an old radius.
    // addKCentralityParameter takes zero or less as no radius.
    kCentralityRadius = 0;
    if (const TiXmlElement* k = getParameter("kCentrality", false))
        kCentralityRadius = kvr::util::toInt(kvr::xml::Attribute(k, "radius", false));
    createNetworkPictures = getParameter("createNetworkPictures", false) != nullptr;
}

void CReportKeyEntity::init(CNetCache& cache) { CReport::init(cache); }

// ---------------------------------------------------------------- measure groups

void CReportKeyEntity::getAgentLevelMeasures(MeasureVec& vec) const
{
    // The seven level getters differ only in group name and node type. The type decides which
    // default measures are added, so the two must be kept matched.
    getMeasureGroup("agentLevel", kvr::NodeSetType("agent"), vec);
}

void CReportKeyEntity::getOrganizationLevelMeasures(MeasureVec& vec) const
{
    getMeasureGroup("organizationLevel", kvr::NodeSetType("organization"), vec);
}

void CReportKeyEntity::getKnowledgeLevelMeasures(MeasureVec& vec) const
{
    getMeasureGroup("knowledgeLevel", kvr::NodeSetType("knowledge"), vec);
}

void CReportKeyEntity::getResourceLevelMeasures(MeasureVec& vec) const
{
    getMeasureGroup("resourceLevel", kvr::NodeSetType("resource"), vec);
}

void CReportKeyEntity::getLocationLevelMeasures(MeasureVec& vec) const
{
    getMeasureGroup("locationLevel", kvr::NodeSetType("location"), vec);
}

void CReportKeyEntity::getTaskLevelMeasures(MeasureVec& vec) const
{
    getMeasureGroup("taskLevel", kvr::NodeSetType("task"), vec);
}

void CReportKeyEntity::getEventLevelMeasures(MeasureVec& vec) const
{
    getMeasureGroup("eventLevel", kvr::NodeSetType("event"), vec);
}

void CReportKeyEntity::getPerformanceMeasures(MeasureVec& vec) const
{
    // The base class method is named outright, so the group arrives as it stands there, without
    // defaults for a node type.
    CReport::getMeasureGroup("performanceLevel", vec);
}

bool CReportKeyEntity::getMeasureGroup(const std::string& group, kvr::NodeSetType type, MeasureVec& vec) const
{
    // A missing or empty group switches the level off altogether: the defaults are not added
    // either, and the caller is left with an empty list.
    if (!CReport::getMeasureGroup(group, vec) || vec.empty()) {
        vec.clear();
        return false;
    }
    addDefaultUnimodalMeasures(type, vec);
    for (const char* target : kTypes) addDefaultBimodalMeasures(type, kvr::NodeSetType(target), vec);
    // Comes last so that the radius also reaches the defaults added above.
    addKCentralityParameter(vec);
    return true;
}

bool CReportKeyEntity::getMeasureGroup(const std::string& group, MeasureVec& vec) const
{
    if (!CReport::getMeasureGroup(group, vec)) return false;
    addKCentralityParameter(vec);
    return true;
}

void CReportKeyEntity::addDefaultUnimodalMeasures(kvr::NodeSetType type, MeasureVec& vec) const
{
    MeasureVec defaults;
    CReport::getMeasureGroup("defaultUnimodal", defaults);
    if (!defaults.empty()) addKCentralityParameter(defaults);
    const kvr::GraphID graph(kvr::GraphType(type, type), kvr::string_lowercase());
    for (velk::Measure measure : defaults) {
        measure.input.graphs.insert(graph);
        vec.addUnique(measure);
    }
}

void CReportKeyEntity::addDefaultBimodalMeasures(kvr::NodeSetType source, kvr::NodeSetType target,
                                                 MeasureVec& vec) const
{
    // A type paired with itself is left to the unimodal defaults.
    if (source == target) return;
    const kvr::GraphID graph(kvr::GraphType(source, target), kvr::string_lowercase());
    const std::vector<std::string> names = bimodalNames(source, target);
    const char* const ids[] = {"rowDegreeCentrality", "rowExclusivityComplete", "rowExclusivity"};
    for (int i = 0; i < 3; ++i) vec.addUnique(velk::Measure(ids[i], names[i], graph));
}

void CReportKeyEntity::addKCentralityParameter(MeasureVec& vec) const
{
    if (kCentralityRadius <= 0) return;
    for (velk::Measure& measure : vec) {
        // Only measures that the script defines as geodesic take the radius; others, and those the
        // script does not know, stay unchanged. The assignment replaces the entry in place, so the
        // length and order of the list hold.
        const auto definition = measureScript.measures.find(measure);
        if (definition != measureScript.measures.end() && definition->geodesic)
            measure = velk::setGeodesicRadiusParameter(measure, kCentralityRadius);
    }
}

void CReportKeyEntity::getLevelMeasures(const kvr::NodeSetID& nodeset, MeasureVec& vec) const
{
    vec.clear();
    using Getter = void (CReportKeyEntity::*)(MeasureVec&) const;
    const struct {
        const char* type;
        Getter get;
    } levels[] = {{"agent", &CReportKeyEntity::getAgentLevelMeasures},
                  {"organization", &CReportKeyEntity::getOrganizationLevelMeasures},
                  {"knowledge", &CReportKeyEntity::getKnowledgeLevelMeasures},
                  {"resource", &CReportKeyEntity::getResourceLevelMeasures},
                  {"location", &CReportKeyEntity::getLocationLevelMeasures},
                  {"task", &CReportKeyEntity::getTaskLevelMeasures},
                  {"event", &CReportKeyEntity::getEventLevelMeasures}};
    // The type is compared without regard to case and at most one level fits, so the loop stops
    // there. A type outside the seven leaves vec empty.
    for (const auto& level : levels)
        if (kvr::util::equalsNoCase(nodeset.type, level.type)) {
            (this->*level.get)(vec);
            break;
        }
    // The getters work from the type alone; this step ties their measures to the node set at hand,
    // which matters when a network has two sets of one type.
    velk::specifyInputNodeset(nodeset, vec);
}

void CReportKeyEntity::getMeasures(CMeasureMultiSetT<velk::Measure>& set) const
{
    set.clear();
    using Getter = void (CReportKeyEntity::*)(MeasureVec&) const;
    const Getter getters[] = {&CReportKeyEntity::getAgentLevelMeasures,     &CReportKeyEntity::getOrganizationLevelMeasures,
                              &CReportKeyEntity::getKnowledgeLevelMeasures, &CReportKeyEntity::getResourceLevelMeasures,
                              &CReportKeyEntity::getLocationLevelMeasures,  &CReportKeyEntity::getEventLevelMeasures,
                              &CReportKeyEntity::getPerformanceMeasures};
    for (Getter get : getters) {
        MeasureVec vec;
        (this->*get)(vec);
        for (const velk::Measure& measure : vec) set.insert(measure);
    }
}

void CReportKeyEntity::computeMeasures(CNetCache& cache)
{
    CMeasureMultiSetT<velk::Measure> measures;
    for (const CNodeSet& nodeset : cache.net().nodeSets) {
        const int nodeClass = reports::getNodeClass(nodeset.id, false);
        // A negative class means the node set belongs to none of them, and it is ruled out before
        // the cast. Sets of a class that was not chosen are skipped as well, so their level
        // measures are not added.
        if (nodeClass < 0 || analyses.count(static_cast<reports::NodeClass>(nodeClass)) == 0) continue;
        MeasureVec vec;
        getLevelMeasures(nodeset.id, vec);
        for (const velk::Measure& measure : vec) measures.insert(measure);
    }
    MeasureVec performance;
    getPerformanceMeasures(performance);
    for (const velk::Measure& measure : performance) measures.insert(measure);
    // The measures of all node sets are collected first, so that one parallel call can compute
    // them together.
    std::vector<MeasureKey> keys;
    for (const velk::Measure& measure : measures) keys.emplace_back(measure);
    cache.getOrComputeMeasuresInParallel(keys, false, getProgress());
}

// ---------------------------------------------------------------- printed body

void CReportKeyEntity::DefaultContentRenderer::print(const MeasureVec& measures, OutStream& stream)
{
    if (report->createNetworkPictures) {
        cacheData->printNetworkPictures(*report, nodeset, stream);
        cacheData->printSpiderGraphs(*report, measures, nodeset, stream);
    }
    if (report->progressListener != nullptr) report->progressListener->setIndeterminate("Creating measure tables...", true);
    report->printKeyNodes("", measures, cacheData->caches, true, stream);
}

void CReportKeyEntity::printSingleReport(CNetCache& cache, OutStream& stream)
{
    // The view holds pointers, so the caches must live until printing is done. Their number
    // decides what can be added: one allows the component page, two bring the means test page, and
    // three or more allow trend charts.
    CacheData view;
    view.caches.push_back(&cache);
    printAnalysis(view, stream);
}

void CReportKeyEntity::printComparisonReport(CNetCache& first, CNetCache& second, OutStream& stream)
{
    // Has to come before printAnalysis, which prints the means test page when the view has two
    // caches.
    computeMeasureMeansTest(first, second);
    CacheData view;
    view.caches.push_back(&first);
    view.caches.push_back(&second);
    printAnalysis(view, stream);
}

void CReportKeyEntity::printMultiReport(OutStream& stream)
{
    CacheData view;
    for (CMutableNetCache& period : thirds.periodCaches) view.caches.push_back(&period);
    printAnalysis(view, stream);
}

void CReportKeyEntity::printAnalysis(CacheData& view, OutStream& stream)
{
    view.appendTitle(*this, "", stream);
    stream.clearColumns();
    stream.incrementIndent(1);
    printUnionByThirdsParameters(stream);
    stream.printTitle(OutStream::Title("Table of Contents", 1));
    stream << endl;
    stream.incrementIndent(1);
    whoAnalysis(view, stream);
    howAnalysis(view, stream);
    whatAnalysis(view, stream);
    whereAnalysis(view, stream);
    if (componentAnalysis && view.caches.size() == 1) {
        reports::child_page page(*this, "Component Analysis", "component-analysis", stream);
        printComponentAnalysis(*view.caches[0], page.getStream());
    }
    if (view.caches.size() == 2) printMeasureMeansTestPage(stream);
    appendFooter(stream);
}

void CReportKeyEntity::whoAnalysis(CacheData& view, OutStream& stream)
{
    // The renderer is tied to the report and the view here, and printNodeClassAnalysis gives it a
    // node set before each print. The how, what and where methods work the same way with their own
    // class.
    DefaultContentRenderer renderer(*this, view);
    printNodeClassAnalysis(reports::WHO, view, renderer, stream);
}

void CReportKeyEntity::howAnalysis(CacheData& view, OutStream& stream)
{
    DefaultContentRenderer renderer(*this, view);
    printNodeClassAnalysis(reports::HOW, view, renderer, stream);
}

void CReportKeyEntity::whatAnalysis(CacheData& view, OutStream& stream)
{
    DefaultContentRenderer renderer(*this, view);
    printNodeClassAnalysis(reports::WHAT, view, renderer, stream);
}

void CReportKeyEntity::whereAnalysis(CacheData& view, OutStream& stream)
{
    DefaultContentRenderer renderer(*this, view);
    printNodeClassAnalysis(reports::WHERE, view, renderer, stream);
}

void CReportKeyEntity::printNodeClassAnalysis(reports::NodeClass nodeClass, CacheData& view,
                                              DefaultContentRenderer& renderer, OutStream& stream)
{
    if (analyses.count(nodeClass) == 0) return;
    const std::string classText = reports::toString(nodeClass);
    std::set<kvr::NodeSetID> ids;
    view.getNodesetIds(nodeClass, ids);
    bool printed = false;
    for (const kvr::NodeSetID& id : ids) {
        bool touched = false;
        // One cache in which the node set has a graph is enough. A set linked only in the second
        // of three periods still gets its page, while a set without links in any cache is passed
        // over.
        for (const CNetCache* cache : view.caches)
            if (velk::netcache::hasIncidentGraph(*cache, id)) {
                touched = true;
                break;
            }
        if (!touched) continue;
        printed = true;
        const std::string cap = reports::capitalize(id.toString());
        const std::string section = "Key " + cap + " - " + classText;
        MeasureVec measures;
        getLevelMeasures(id, measures);
        {
            reports::child_page page(*this, "key-" + cap, stream);
            view.appendTitle(*this, "Key Entities Ranking: " + cap + " - " + classText, page.getStream());
            page.getStream().incrementIndent(1);
            reports::printReferenceToParent(*this, page.getStream());
            // The renderer serves all pages of the class and reads the node set from this field,
            // so it must be changed before print.
            renderer.nodeset = id;
            renderer.print(measures, page.getStream());
            page.printReferenceInParent(section + " Analysis");
        }
        if (createNetworkPictures && view.caches.size() >= 3) {
            reports::child_page page(*this, section + " Trend Analysis", cap + "-trend-analysis", stream);
            reports::start_page start(section + " Trend Analysis", page.getStream());
            page.getStream().printParagraph(OutStream::Paragraph(
                80, "These are line charts of measure values for the nodes that are top ranked in the overall "
                    "(union) meta-network for the given measure. The values are plotted across all time periods."));
            velk::TrendAnalysisCharts charts(*this, measureValues);
            // The last period cache is passed as the one to take the top nodes from, in line with
            // the text above, which ranks by the overall (union) meta-network.
            charts.createNodeLevelTrendCharts(thirds.periodCaches.back(), measures, page.getStream());
        }
    }
    // Said once for the whole class, and only if no node set had a graph in any cache, which
    // includes the case of no node sets at all.
    if (!printed) {
        stream.printParagraph(OutStream::Paragraph(
            80, classText + " Analysis could not be computed because there is insufficient network data."));
        stream << endl;
    }
}

// ---------------------------------------------------------------- attributes

namespace local {

bool canAnalyzeAttributes(CReport&, const NetCacheDataT<CNetCache>& data, const kvr::NodeSetID& nodeset)
{
    // Attributes are considered for one cache only, so comparisons and series answer no.
    if (data.caches.size() != 1) return false;
    const auto& network = data.caches[0]->net();
    const auto found = network.getNodeSet(nodeset, false);
    // A set that is not in the network gives the end iterator, which must be caught before the
    // dereference below.
    if (found == network.nodeSets.end()) return false;
    std::vector<kvr::string_lowercase> categorical, continuous;
    velk::attributes::getAttributeIds(*found, categorical, continuous);
    // One attribute of either kind is enough.
    return !categorical.empty() || !continuous.empty();
}

}  // namespace local
