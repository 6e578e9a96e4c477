/*
 * Ranks the key nodes of one, two or more networks and prints them as a main page of links to
 * child pages, or exports them as XML or CSV. parseParameters settles which node classes and
 * options apply, and computeMeasures then has each cache compute the measures of those classes.
 * The print entry points wrap their networks in a CacheData view and meet in printAnalysis, where
 * the number of networks in the view decides which tables, attribute pages and trend charts
 * appear. Computing, printing and exporting build their measure lists with the same getters, so a
 * change to a getter reaches all three.
 */
#include "velk/reports/key_entity/velkreports_key_entity.h"

#include <tinyxml.h>

#include <vector>

#include "kelvra/algorithms/network_distance.h"
#include "kelvra/algorithms/rank_node.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/netops/geospatial.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/attributes/attribute_analysis.h"
#include "velk/attributes/attributes.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/beliefs/velkreports_beliefs.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/trend_analysis_charts.h"
#include "velk/reports/framework/unique_file_names.h"

using velk::utils::OutStream;
using velk::utils::endl;
namespace reports = velk::reports;

namespace {

// getMeasureGroup pairs a nodeset type with each of these targets. The type itself is dropped in
// addDefaultBimodalMeasures, so a listed type keeps six targets and is offered 6 x 3 = 18 bimodal
// defaults. A name added here adds three more to each level group.
const char* const kTypes[] = {"agent", "organization", "knowledge", "resource", "task", "event", "location"};

// The comparison is exact, so a type has to be spelled in lower case to match the lists used here,
// unlike in getLevelMeasures, which ignores case.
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
    // Places and events read badly after "Most", so they get a phrase built on the source. Target
    // knowledge gives "Most knowledge (row degree centrality)", while target location gives the
    // capitalized source followed by "at the most location (row degree centrality)".
    const bool placeTarget = isOneOf(t, {"location", "event"});
    const std::string degree = placeTarget ? capS + " at the most " + t + " (row degree centrality)"
                                           : "Most " + t + " (row degree centrality)";
    // Sources that are not actors are described as having exclusive targets; the others get the
    // "Exclusivity" and "Specialization" wording. Both branches return degree, complete
    // exclusivity and exclusivity in that order, which addDefaultBimodalMeasures relies on when it
    // pairs names with measure ids by index.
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
    // Clearing first means a second parse starts afresh and does not add to the classes chosen by
    // an earlier one.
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
    // Naming no analysis means all of them. With only whoAnalysis present the set is {WHO}; with
    // none of the five elements present it holds all five classes.
    if (analyses.empty())
        for (const auto& e : elements) analyses.insert(e.nodeClass);
    // Zero stands for no radius limit, and addKCentralityParameter does nothing for it. The reset
    // keeps a radius from an earlier parse from surviving when the element is absent.
    kCentralityRadius = 0;
    if (const TiXmlElement* k = getParameter("kCentrality", false))
        kCentralityRadius = kvr::util::toInt(kvr::xml::Attribute(k, "radius", false));
    createNetworkPictures = getParameter("createNetworkPictures", false) != nullptr;
}

void CReportKeyEntity::init(CNetCache& cache) { CReport::init(cache); }

// ---------------------------------------------------------------- measure groups

void CReportKeyEntity::getAgentLevelMeasures(MeasureVec& vec) const
{
    // The group name selects the base measures and the node type selects the defaults added to
    // them. The six getters that follow differ in these two arguments alone.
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
    // The qualified call goes straight to the base class, so the performance group is used as the
    // base class returns it, with no unimodal or bimodal defaults.
    CReport::getMeasureGroup("performanceLevel", vec);
}

bool CReportKeyEntity::getMeasureGroup(const std::string& group, kvr::NodeSetType type, MeasureVec& vec) const
{
    // A group that is missing or empty yields no measures at all, because the defaults below are
    // only added to a group that has some of its own. Callers can therefore read an empty vector
    // as "nothing to do for this level".
    if (!CReport::getMeasureGroup(group, vec) || vec.empty()) {
        vec.clear();
        return false;
    }
    addDefaultUnimodalMeasures(type, vec);
    for (const char* target : kTypes) addDefaultBimodalMeasures(type, kvr::NodeSetType(target), vec);
    // This runs last so that it sees the measures of the group as well as the defaults added to
    // it.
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
    // The radius is set before the measures are merged into vec, so the uniqueness check sees them
    // in their final form.
    if (!defaults.empty()) addKCentralityParameter(defaults);
    const kvr::GraphID graph(kvr::GraphType(type, type), kvr::string_lowercase());
    // Each measure is copied because the square graph of this type is inserted into its input. The
    // list in defaults stays as it was read.
    for (velk::Measure measure : defaults) {
        measure.input.graphs.insert(graph);
        vec.addUnique(measure);
    }
}

void CReportKeyEntity::addDefaultBimodalMeasures(kvr::NodeSetType source, kvr::NodeSetType target,
                                                 MeasureVec& vec) const
{
    // A type paired with itself is a square network, which the unimodal defaults already cover.
    if (source == target) return;
    const kvr::GraphID graph(kvr::GraphType(source, target), kvr::string_lowercase());
    const std::vector<std::string> names = bimodalNames(source, target);
    const char* const ids[] = {"rowDegreeCentrality", "rowExclusivityComplete", "rowExclusivity"};
    // The index ties each id to its display name, so ids and the vector returned by bimodalNames
    // must keep the same order and the same length of three.
    for (int i = 0; i < 3; ++i) vec.addUnique(velk::Measure(ids[i], names[i], graph));
}

void CReportKeyEntity::addKCentralityParameter(MeasureVec& vec) const
{
    // A radius of zero or less means the paths are not limited, and the measures stay as they are.
    if (kCentralityRadius <= 0) return;
    for (velk::Measure& measure : vec) {
        // Only measures that the script defines as geodesic take a radius. A measure unknown to
        // the script is left unchanged and is not treated as an error.
        const auto definition = measureScript.measures.find(measure);
        if (definition != measureScript.measures.end() && definition->geodesic)
            measure = velk::setGeodesicRadiusParameter(measure, kCentralityRadius);
    }
}

void CReportKeyEntity::getLevelMeasures(const kvr::NodeSetID& nodeset, MeasureVec& vec) const
{
    // The vector is emptied first, so a nodeset whose type matches no level ends up with no
    // measures and not with those of an earlier call.
    vec.clear();
    using Getter = void (CReportKeyEntity::*)(MeasureVec&) const;
    // This table maps a node type to the getter for its level. A new node type needs a row here,
    // or its nodesets will be given no measures when computing, printing or writing CSV.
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
    for (const auto& level : levels)
        if (kvr::util::equalsNoCase(nodeset.type, level.type)) {
            (this->*level.get)(vec);
            break;
        }
    // The getters describe measures by node type only. This step ties them to the one nodeset
    // asked for, which matters when a network has several nodesets of the same type.
    velk::specifyInputNodeset(nodeset, vec);
}

void CReportKeyEntity::getMeasures(CMeasureMultiSetT<velk::Measure>& set) const
{
    // The set is rebuilt from the script groups alone, without looking at a network, so its
    // measures are not tied to a particular nodeset as those of getLevelMeasures are.
    set.clear();
    using Getter = void (CReportKeyEntity::*)(MeasureVec&) const;
    const Getter getters[] = {&CReportKeyEntity::getAgentLevelMeasures,     &CReportKeyEntity::getOrganizationLevelMeasures,
                              &CReportKeyEntity::getKnowledgeLevelMeasures, &CReportKeyEntity::getResourceLevelMeasures,
                              &CReportKeyEntity::getLocationLevelMeasures,  &CReportKeyEntity::getEventLevelMeasures,
                              &CReportKeyEntity::getPerformanceMeasures};
    for (Getter get : getters) {
        // A fresh vector for each getter keeps one group from seeing what another left behind.
        MeasureVec vec;
        (this->*get)(vec);
        for (const velk::Measure& measure : vec) set.insert(measure);
    }
}

void CReportKeyEntity::computeMeasures(CNetCache& cache)
{
    CMeasureMultiSetT<velk::Measure> measures;
    // Walking the nodesets of this network, and not a fixed list of types, limits the work to
    // measures that have a nodeset to run on.
    for (const CNodeSet& nodeset : cache.net().nodeSets) {
        const int nodeClass = reports::getNodeClass(nodeset.id, false);
        // A negative class means the nodeset belongs to no analysis class. That has to be tested
        // before the cast, since the value is not a valid NodeClass. Classes that were not
        // requested are skipped as well, which saves computing values no page will show.
        if (nodeClass < 0 || analyses.count(static_cast<reports::NodeClass>(nodeClass)) == 0) continue;
        MeasureVec vec;
        getLevelMeasures(nodeset.id, vec);
        for (const velk::Measure& measure : vec) measures.insert(measure);
    }
    // Performance measures are added whatever classes were selected, because printAnalysis prints
    // the performance page in every case.
    MeasureVec performance;
    getPerformanceMeasures(performance);
    for (const velk::Measure& measure : performance) measures.insert(measure);
    // The measures are gathered into one list of keys first, so that a single parallel call can
    // handle them all.
    std::vector<MeasureKey> keys;
    for (const velk::Measure& measure : measures) keys.emplace_back(measure);
    cache.getOrComputeMeasuresInParallel(keys, false, getProgress());
}

// ---------------------------------------------------------------- printed body

void CReportKeyEntity::DefaultContentRenderer::print(const MeasureVec& measures, OutStream& stream)
{
    // Pictures and spider graphs come before the tables on the page and appear only when
    // createNetworkPictures was requested. Both use the renderer's nodeset member, so it must be
    // set before print is called.
    if (report->createNetworkPictures) {
        cacheData->printNetworkPictures(*report, nodeset, stream);
        cacheData->printSpiderGraphs(*report, measures, nodeset, stream);
    }
    // The listener is optional, hence the null test before reporting progress.
    if (report->progressListener != nullptr) report->progressListener->setIndeterminate("Creating measure tables...", true);
    report->printKeyNodes("", measures, cacheData->caches, true, stream);
}

void CReportKeyEntity::printSingleReport(CNetCache& cache, OutStream& stream)
{
    // The view holds the address of the cache and not a copy, so the cache has to outlive the
    // printing.
    CacheData view;
    view.caches.push_back(&cache);
    printAnalysis(view, stream);
}

void CReportKeyEntity::printComparisonReport(CNetCache& first, CNetCache& second, OutStream& stream)
{
    // The means test is computed before printing because printAnalysis adds the means test page
    // whenever the view holds two networks.
    computeMeasureMeansTest(first, second);
    CacheData view;
    view.caches.push_back(&first);
    view.caches.push_back(&second);
    printAnalysis(view, stream);
}

void CReportKeyEntity::printMultiReport(OutStream& stream)
{
    CacheData view;
    // The view points into thirds.periodCaches, so that container must not change while the
    // analysis is being printed. From here on the number of periods decides the layout: one or two
    // periods give the same tables as a single or a comparison report.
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
    // The order of these calls is the order of the entries in the table of contents, since each
    // analysis writes its links to this stream and its content to child pages. A class that was
    // not requested returns without writing anything.
    whoAnalysis(view, stream);
    howAnalysis(view, stream);
    whatAnalysis(view, stream);
    whereAnalysis(view, stream);
    whyAnalysis(view, stream);
    performanceAnalysis(view, stream);
    // Component analysis describes one network, so it is left out as soon as there are two or
    // more.
    if (componentAnalysis && view.caches.size() == 1) {
        reports::child_page page(*this, "Component Analysis", "component-analysis", stream);
        printComponentAnalysis(*view.caches[0], page.getStream());
    }
    if (view.caches.size() == 2) printMeasureMeansTestPage(stream);
    appendFooter(stream);
}

void CReportKeyEntity::whoAnalysis(CacheData& view, OutStream& stream)
{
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
    // This class uses its own renderer, which prints the usual tables and then tries to add a map.
    GeospatialContentRenderer renderer(*this, view);
    printNodeClassAnalysis(reports::WHERE, view, renderer, stream);
}

void CReportKeyEntity::whyAnalysis(CacheData& view, OutStream& stream)
{
    BeliefsContentRenderer renderer(*this, view);
    printNodeClassAnalysis(reports::WHY, view, renderer, stream);
}

void CReportKeyEntity::BeliefsContentRenderer::print(const MeasureVec&, OutStream& stream)
{
    // The ranking measures are ignored here. A beliefs report is built from this report and prints
    // its own content for the same caches, in place of the key node tables.
    CReportBeliefs beliefs(*report);
    beliefs.printReport(cacheData->caches, stream);
}

void CReportKeyEntity::printNodeClassAnalysis(reports::NodeClass nodeClass, CacheData& view,
                                              DefaultContentRenderer& renderer, OutStream& stream)
{
    if (analyses.count(nodeClass) == 0) return;
    const std::string classText = reports::toString(nodeClass);
    // A set is used so that a nodeset found in several networks gets one page and not one for each
    // network.
    std::set<kvr::NodeSetID> ids;
    view.getNodesetIds(nodeClass, ids);
    bool printed = false;
    for (const kvr::NodeSetID& id : ids) {
        // A nodeset is worth a page if at least one network links it to something, so the search
        // stops at the first cache with an incident graph. A nodeset isolated in all of them is
        // skipped.
        bool touched = false;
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
            // The enclosing braces end this page's lifetime before the attribute and trend pages
            // below are created on the same parent stream.
            reports::child_page page(*this, "key-" + cap, stream);
            view.appendTitle(*this, "Key Entities Ranking: " + cap + " - " + classText, page.getStream());
            page.getStream().incrementIndent(1);
            reports::printReferenceToParent(*this, page.getStream());
            // One renderer serves all nodesets of the class, so its nodeset has to be replaced
            // before each print, or the pictures would show the previous one.
            renderer.nodeset = id;
            renderer.print(measures, page.getStream());
            if (nodeClass == reports::WHO || nodeClass == reports::HOW || nodeClass == reports::WHAT)
                printWhenAskedForNone(measures, page.getStream());
            page.printReferenceInParent(section + " Analysis");
        }
        // This test only passes for a view with exactly one network that contains the nodeset,
        // which is why caches[0] can be used below without a further check.
        if (local::canAnalyzeAttributes(*this, view, id)) {
            reports::child_page page(*this, section + " Attribute Analysis", cap + "-attribute-analysis", stream);
            reports::start_page start(section + " Attribute Analysis", page.getStream());
            page.getStream().printParagraph(
                OutStream::Paragraph(80, "These are tables that analyze the distribution of attribute values in the nodeset."));
            printAttributeAnalysis(*view.caches[0], id, measures, page.getStream());
        }
        // A trend needs at least three periods. Single and comparison reports hold one and two
        // caches, so this branch is reached only from printMultiReport, whose view is filled from
        // thirds.periodCaches. That is what guarantees that back() below has an element to return.
        if (createNetworkPictures && view.caches.size() >= 3) {
            reports::child_page page(*this, section + " Trend Analysis", cap + "-trend-analysis", stream);
            reports::start_page start(section + " Trend Analysis", page.getStream());
            page.getStream().printParagraph(OutStream::Paragraph(
                80, "These are line charts of measure values for the nodes that are top ranked in the overall "
                    "(union) meta-network for the given measure. The values are plotted across all time periods."));
            velk::TrendAnalysisCharts charts(*this, measureValues);
            charts.createNodeLevelTrendCharts(thirds.periodCaches.back(), measures, page.getStream());
        }
    }
    // Without this message a requested class with no connected nodesets would leave no trace in
    // the table of contents.
    if (!printed) {
        stream.printParagraph(OutStream::Paragraph(
            80, classText + " Analysis could not be computed because there is insufficient network data."));
        stream << endl;
    }
}

// ---------------------------------------------------------------- performance

void printNodeClassSizesTitle(OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Nodeset Sizes", 1));
    stream << endl;
}

void printPerformanceMeasuresTitle(OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Performance Measures", 1));
    stream << endl;
}

namespace {

// Names the networks a measure was computed on, which tells apart rows that share the same measure
// title.
std::string inputGraphs(const MeasureKey& key)
{
    return velk::utils::createCommaSeparatedString(key.input.graphs.begin(), key.input.graphs.end(), 10);
}

// The graph-level value scaled, else the scaled node values' mean.
bool printScalarValue(const MeasureValue& value, OutStream& stream)
{
    // A graph-level value takes precedence over node values. A scale of zero means the value has
    // no scale and is printed as it is, which also avoids a division by zero. For example, 6 with
    // a scale of 12 prints as 0.5.
    if (value.hasGraphLevel()) {
        stream.printDecimal<float>(value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale
                                                              : value.graphLevel);
        return true;
    }
    if (value.isNodeLevel) {
        double sum = 0;
        // Each value is scaled before it is averaged, so 2 and 4 with a scale of 10 give (0.2 +
        // 0.4) / 2 = 0.3. An empty list prints 0, since there is no count to divide by.
        for (float v : value.nodeLevel) sum += value.nodeLevelScale != 0 ? v / value.nodeLevelScale : v;
        stream.printDecimal<float>(value.nodeLevel.empty() ? 0.0f
                                                           : static_cast<float>(sum / value.nodeLevel.size()));
        return true;
    }
    // A measure with neither kind of value prints nothing, and the caller gets false.
    return false;
}

// Applies the same scaling as printScalarValue but returns the number, for tables that also
// compare or store it. It does not test whether a graph-level value exists.
float scaledGraphLevel(const MeasureValue& value)
{
    return value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel;
}

}  // namespace

void CReportKeyEntity::performanceAnalysis(CacheData& view, OutStream& stream)
{
    reports::child_page page(*this, "performance", stream);
    OutStream& out = page.getStream();
    view.appendTitle(*this, "Performance Indicators", out);
    out.incrementIndent(1);
    reports::printReferenceToParent(*this, out);
    // One network gets a plain list with descriptions, two get a difference column, and any other
    // number gets one column per network.
    if (view.caches.size() == 1)
        printPerformance(*view.caches[0], out);
    else if (view.caches.size() == 2)
        printPerformance(view.caches, *view.caches[0], *view.caches[1], out);
    else
        printPerformance(view.caches, out);
    page.printReferenceInParent("Performance Indicators - measures performance of the organization(s) as a whole");
    // As with the node trends, three or more caches imply a multi-period report, so
    // thirds.periodCaches is not empty when back() is called below.
    if (createNetworkPictures && view.caches.size() >= 3) {
        MeasureVec measures;
        getPerformanceMeasures(measures);
        reports::child_page trends(*this, "Performance Indicator Trends", "network-trend-analysis", stream);
        reports::start_page section("Network Level Trend Analysis", trends.getStream());
        trends.getStream().printParagraph(OutStream::Paragraph(
            80, "These charts show the tweet activity across time periods for measures that produce one scalar "
                "value per period."));
        // Each measure gets a chart of its own, drawn from the values collected over all periods
        // in measureValues.
        for (const velk::Measure& measure : measures) {
            velk::TrendAnalysisCharts charts(*this, measureValues);
            charts.createGraphLevelTrendChart(thirds.periodCaches.back(), getMeasureName(measure), MeasureKey(measure),
                                              trends.getStream());
        }
    }
}

void CReportKeyEntity::printPerformance(CNetCache& cache, OutStream& stream)
{
    printNodeClassSizesTitle(stream);
    stream.incrementIndent(1);
    reports::printEntitySizeTable(cache.net(), stream);
    stream.incrementIndent(-1);
    printPerformanceMeasuresTitle(stream);
    stream.incrementIndent(1);
    // Two columns are enough here: the measure name or its input networks, and the value.
    stream.addColumn(OutStream::Column("", 35));
    stream.addColumn(OutStream::Column("", 15));
    MeasureVec measures;
    getPerformanceMeasures(measures);
    for (const velk::Measure& m : measures)
        printPerformanceMeasure(getMeasureName(m), getMeasureDescription(m), MeasureKey(m), cache, stream);
    stream.incrementIndent(-1);
}

void CReportKeyEntity::printPerformance(NetCachePointerVecT<CNetCache>& caches, CNetCache& first, CNetCache& second,
                                        OutStream& stream)
{
    printNodeClassSizesTitle(stream);
    stream.incrementIndent(1);
    printPerformanceNodeSizes(caches, stream);
    stream.incrementIndent(-1);
    printPerformanceMeasuresTitle(stream);
    stream.incrementIndent(1);
    // The four columns match the four titles below and the cells that printPerformanceMeasure
    // writes for two networks: the inputs, two values and the percent change. All three places
    // have to change together.
    for (int width : {35, 15, 15, 15}) stream.addColumn(OutStream::Column("", width));
    for (const std::string& title : {std::string("Measure"), first.net().id, second.net().id,
                                     std::string("%Difference")})
        stream.printTitle(OutStream::Title(title, 1));
    stream << endl;
    stream.printUnderlines('-');
    MeasureVec measures;
    getPerformanceMeasures(measures);
    for (const velk::Measure& m : measures)
        printPerformanceMeasure(getMeasureName(m), getMeasureDescription(m), MeasureKey(m), caches, stream);
    stream.incrementIndent(-1);
    printPerformanceHammingDistance(caches, stream);
}

void CReportKeyEntity::printPerformance(NetCachePointerVecT<CNetCache>& caches, OutStream& stream)
{
    printNodeClassSizesTitle(stream);
    stream.incrementIndent(1);
    printPerformanceNodeSizes(caches, stream);
    stream.incrementIndent(-1);
    printPerformanceMeasuresTitle(stream);
    stream.incrementIndent(1);
    stream.addColumn(OutStream::Column("", 35));
    // There is one value column per network after the label column. No difference column is
    // needed, because printPerformanceMeasure adds that cell only for exactly two networks.
    for (std::size_t i = 0; i < caches.size(); ++i) stream.addColumn(OutStream::Column("", 15));
    stream.printTitle(OutStream::Title("Measure", 1));
    for (const CNetCache* cache : caches) stream.printTitle(OutStream::Title(cache->net().id, 1));
    stream << endl;
    stream.printUnderlines('-');
    MeasureVec measures;
    getPerformanceMeasures(measures);
    for (const velk::Measure& m : measures)
        printPerformanceMeasure(getMeasureName(m), getMeasureDescription(m), MeasureKey(m), caches, stream);
    stream.incrementIndent(-1);
    // The distances come last and set up their own columns, so the measure table has to be
    // finished by then.
    printPerformanceHammingDistance(caches, stream);
}

void CReportKeyEntity::printPerformanceNodeSizes(const NetCachePointerVecT<CNetCache>& caches, OutStream& stream)
{
    reports::CategoryDataset dataset;
    createNodeSizeDataset(caches, dataset);
    printPerformanceNodeSizes(dataset, stream);
    stream << endl;
}

void CReportKeyEntity::createNodeSizeDataset(const NetCachePointerVecT<CNetCache>& caches,
                                             reports::CategoryDataset& dataset) const
{
    for (const CNetCache* cache : caches) dataset.columnKeys.push_back(cache->net().id);
    // The rows are taken from the first network, so an empty list has to stop here before
    // caches[0] is read.
    if (caches.empty()) return;
    // The first network decides which nodesets get a row, and their order. The other networks only
    // supply values for those rows.
    for (const CNodeSet& nodeset : caches[0]->net().nodeSets) {
        std::vector<float> row;
        for (const CNetCache* cache : caches) {
            const auto& network = cache->net();
            const auto found = network.getNodeSet(nodeset.id, false);
            // A nodeset that this network lacks counts as size 0, which keeps the row as long as
            // the list of column titles.
            if (found == network.nodeSets.end()) {
                row.push_back(0);
                continue;
            }
            CAttributeCollectionT<CAttribute>::const_iterator size;
            // A "size" property overrides the number of listed nodes. A nodeset with 40 node ids
            // and a size of 250 is shown as 250. The text form is preferred, and the numeric form
            // is used only when the text is empty.
            if (found->properties.get(kvr::string_lowercase("size"), size))
                row.push_back(static_cast<float>(kvr::util::toInt(size->data.text.empty()
                                                                      ? std::to_string(static_cast<long long>(size->data.number))
                                                                      : size->data.text)));
            else
                row.push_back(static_cast<float>(found->nodeIds.size()));
        }
        dataset.add(nodeset.id.toString(), row);
    }
}

void CReportKeyEntity::printPerformanceNodeSizes(const reports::CategoryDataset& dataset, OutStream& stream) const
{
    // With no rows or no networks the table is left out altogether, header included.
    if (dataset.values.empty() || dataset.values.front().empty()) return;
    stream.columns("12");
    for (std::size_t i = 0; i < dataset.columnKeys.size(); ++i) stream.addColumn(OutStream::Column("", 12));
    stream.printTitle(OutStream::Title("Nodeset", 1));
    for (const std::string& key : dataset.columnKeys) stream.printTitle(OutStream::Title(key, 1));
    stream << endl;
    stream.printUnderlines('-');
    for (std::size_t r = 0; r < dataset.rowKeys.size(); ++r) {
        stream.print(dataset.rowKeys[r]);
        // The dataset stores floats, but these are counts, so they are printed without decimals.
        for (float v : dataset.values[r]) stream << static_cast<int>(v);
        stream << endl;
    }
    stream << endl;
}

void CReportKeyEntity::printPerformanceMeasure(const std::string& name, const std::string& description,
                                               const MeasureKey& key, CNetCache& cache, OutStream& stream)
{
    std::vector<MeasureKey> keys;
    // One script measure may match several stored results with different inputs. If none match,
    // nothing is printed, not even the title.
    if (!getMatchingKeys(cache, key, keys) || keys.empty()) return;
    const OutStream::Paragraph paragraph(80, description);
    // A single match needs no input label, so its value goes on the same line as the title, with
    // the description below it.
    if (keys.size() == 1) {
        INetCache::StorePosition position;
        if (!getMeasure(cache, keys[0], position)) return;
        stream.printTitle(OutStream::Title(name, 1));
        printScalarValue(position->second, stream);
        stream << endl;
        stream.printParagraph(paragraph);
        stream << endl;
        return;
    }
    bool first = true;
    for (const MeasureKey& k : keys) {
        INetCache::StorePosition position;
        if (!getMeasure(cache, k, position)) continue;
        // The heading is held back until a value has been found, so a measure whose keys all fail
        // to resolve leaves no empty heading. After that, each key adds one row labelled with its
        // input networks.
        if (first) {
            stream.printTitle(OutStream::Title(name, 1));
            stream << endl;
            stream.printParagraph(paragraph);
            stream << endl;
            first = false;
        }
        stream.print(inputGraphs(k));
        printScalarValue(position->second, stream);
        stream << endl;
        stream << endl;
    }
    stream << endl;
}

void CReportKeyEntity::printPerformanceMeasure(const std::string& name, const std::string& description,
                                               const MeasureKey& key, NetCachePointerVecT<CNetCache>& caches,
                                               OutStream& stream)
{
    if (caches.empty()) return;
    std::vector<NetCacheVec::CacheIterator> positions;
    std::vector<MeasureKey> keys;
    // The keys are looked up in the first network only, so an input that occurs just in a later
    // network gets no row.
    if (!getMeasure(caches, key, positions) || !getMatchingKeys(*caches[0], key, keys) || keys.empty()) return;
    stream.printTitle(OutStream::Title(name, 1));
    stream << endl;
    for (const MeasureKey& k : keys) {
        // This call refills positions for the current key. What the check above left in it belongs
        // to the general key and must not be used for the row.
        if (getMeasure(caches, k, positions)) {
            stream.print(inputGraphs(k));
            std::vector<bool> has(caches.size(), false);
            std::vector<float> values(caches.size(), 0.0f);
            for (std::size_t i = 0; i < caches.size(); ++i) {
                // Only graph-level values count here. Unlike the single-network version, a
                // node-level measure is not averaged but shown as a dash. The size test guards
                // against a positions vector shorter than the list of networks.
                const bool found = i < positions.size() && positions[i].found &&
                                   positions[i].position->second.hasGraphLevel();
                if (found) {
                    has[i] = true;
                    values[i] = scaledGraphLevel(positions[i].position->second);
                    stream.printDecimal<float>(values[i]);
                } else {
                    stream.print("-");
                }
            }
            // The percent change needs both values, since a missing one is held as 0 in values and
            // would give a misleading figure. The change runs from the first network to the
            // second. If either is missing the cell is printed empty, so the row still has four
            // cells.
            if (caches.size() == 2) stream.print(has[0] && has[1] ? reports::getPercentChange(values[0], values[1], false) : "");
            stream << endl;
        }
        stream << endl;
    }
    if (!description.empty()) {
        // Plain text indents the description to set it off from the rows. HTML output skips this,
        // and the second test has to mirror the first so that the indent is restored.
        if (!stream.isHtml()) stream.incrementIndent(1);
        stream.printParagraph(OutStream::Paragraph(80, description));
        stream << endl;
        if (!stream.isHtml()) stream.incrementIndent(-1);
    }
}

void CReportKeyEntity::addPerformanceMeasureData(const std::string& name, const MeasureKey& key,
                                                 NetCachePointerVecT<CNetCache>& caches,
                                                 reports::CategoryDataset& dataset)
{
    // The column titles are set by the first call only, so several measures can be added to one
    // dataset. Every call must then pass the same networks in the same order.
    if (dataset.columnKeys.empty())
        for (const CNetCache* cache : caches) dataset.columnKeys.push_back(cache->net().id);
    if (caches.empty()) return;
    std::vector<NetCacheVec::CacheIterator> positions;
    std::vector<MeasureKey> keys;
    if (!getMeasure(caches, key, positions) || !getMatchingKeys(*caches[0], key, keys)) return;
    for (const MeasureKey& k : keys) {
        if (!getMeasure(caches, k, positions)) continue;
        // The row starts out as zeros with one entry per network, so a network without the measure
        // shows 0 and the columns stay aligned.
        std::vector<float> row(caches.size(), 0.0f);
        for (std::size_t i = 0; i < caches.size() && i < positions.size(); ++i)
            if (positions[i].found) row[i] = scaledGraphLevel(positions[i].position->second);
        // The inputs are part of the row name because one measure can yield several rows.
        dataset.add(name + ":" + inputGraphs(k), row);
    }
}

void CReportKeyEntity::printPerformanceHammingDistance(NetCachePointerVecT<CNetCache>& caches, OutStream& stream)
{
    using Algorithm = kvr::netalgs::distance::Algorithm<CReport::Network>;
    const int n = static_cast<int>(caches.size());
    CDenseGraphT<float, float> intersect(n, n), unionTable(n, n);
    // Only pairs with k below j are computed, because the table prints the lower triangle alone.
    // Three networks need the pairs (1,0), (2,0) and (2,1).
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < j; ++k) {
            try {
                kvr::netalgs::distance::Result result;
                Algorithm::compute(kvr::netalgs::distance::HAMMING, caches[j]->net(), caches[k]->net(), result);
                const auto& d = result.overall;
                // Dividing by the scale normalizes the distance, so 30 with a scale of 120 becomes
                // 0.25. Without a positive scale the raw distance is kept.
                unionTable.setEdge(j, k, static_cast<float>(d.unionScale > 0 ? d.unionDistance / d.unionScale
                                                                              : d.unionDistance));
                intersect.setEdge(j, k, static_cast<float>(d.intersectScale > 0
                                                               ? d.intersectDistance / d.intersectScale
                                                               : d.intersectDistance));
            } catch (const std::exception&) {
                // A pair that cannot be compared is marked with -1 in both tables and the loop
                // goes on, so one failure does not cost the whole report its distances.
                unionTable.setEdge(j, k, -1);
                intersect.setEdge(j, k, -1);
            }
        }
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Hamming Distances", 1));
    stream << endl;
    stream.incrementIndent(1);
    // Networks that have not been conformed show both tables. Once they are conformed, only the
    // table for the method used is shown: method 1 keeps the union table and method 2 the
    // intersect table.
    const bool both = !caches.conformed;
    const bool showIntersect = both || caches.conformMethod == 2;
    const bool showUnion = both || caches.conformMethod == 1;
    if (showIntersect) {
        stream.printParagraph(OutStream::Paragraph(
            80, "Intersect Hamming Distance for each pair of networks. Compares only the entities the two networks "
                "have in common. Values are normalized."));
        stream << endl;
        printHammingDistanceTable(caches, intersect, stream);
    }
    if (showUnion) {
        stream.printParagraph(OutStream::Paragraph(
            80, "Union Hamming Distance for each pair of networks. Creates the union of all nodesets, implicitly "
                "adding isolates to the networks.  Values are normalized."));
        stream << endl;
        printHammingDistanceTable(caches, unionTable, stream);
    }
    stream.incrementIndent(-1);
}

void CReportKeyEntity::printHammingDistanceTable(const NetCachePointerVecT<CNetCache>& caches,
                                                 const CDenseGraphT<float, float>& distances, OutStream& stream)
{
    stream.columns("15");
    for (std::size_t i = 0; i < caches.size(); ++i) stream.addColumn(OutStream::Column("", 15));
    stream.printTitle(OutStream::Title("", 1));
    if (!caches.empty()) {
        for (const CNetCache* cache : caches) stream.printTitle(OutStream::Title(cache->net().id, 1));
        stream << endl;
        for (std::size_t j = 0; j < caches.size(); ++j) {
            stream.printTitle(OutStream::Title(caches[j]->net().id, 1));
            // Row j holds j + 1 cells and ends on the diagonal. The diagonal is written as a fixed
            // 0.0, since a network has no distance to itself and those edges are never set.
            // Reading a cell with k above j would likewise find a value that was not computed.
            for (std::size_t k = 0; k <= j; ++k) {
                if (k == j)
                    stream.print("0.0");
                else
                    stream.printDecimal<float>(distances.edges(static_cast<int>(j), static_cast<int>(k)));
            }
            stream << endl;
        }
    } else {
        stream << endl;
    }
    stream << endl;
    stream.clearColumns();
}

// ---------------------------------------------------------------- XML export

void CReportKeyEntity::appendXml(CNetCache& cache)
{
    const Network& network = cache.net();
    xmlWriter.openElement("intelReport");
    xmlWriter.attributeIfValue("id", network.id);
    xmlWriter.attributeIfValue("timePeriod", network.date);
    using Getter = void (CReportKeyEntity::*)(MeasureVec&) const;
    // These rows decide which node types are exported and in which order. Types without a row,
    // such as task and event, do not appear in the XML.
    const struct {
        const char* type;
        Getter get;
    } levels[] = {{"agent", &CReportKeyEntity::getAgentLevelMeasures},
                  {"organization", &CReportKeyEntity::getOrganizationLevelMeasures},
                  {"knowledge", &CReportKeyEntity::getKnowledgeLevelMeasures},
                  {"resource", &CReportKeyEntity::getResourceLevelMeasures},
                  {"location", &CReportKeyEntity::getLocationLevelMeasures}};
    for (const auto& level : levels) {
        MeasureVec measures;
        (this->*level.get)(measures);
        appendXmlMeasures(cache, kvr::NodeSetType(level.type), measures);
    }
    xmlWriter.closeElement();
}

void CReportKeyEntity::appendXmlMeasures(CNetCache& cache, const kvr::NodeSetType& type, const MeasureVec& measures)
{
    // Values are read straight from the store and nothing is computed here, so the measures must
    // already be in the cache when the export starts.
    const MeasureStore& store = cache.getMeasureCache().store;
    for (const CNodeSet& nodeset : cache.net().nodeSets) {
        // Several nodesets can share a type, and each of them gets its own element.
        if (!nodeset.id.isA(type)) continue;
        bool opened = false;
        for (const velk::Measure& measure : measures) {
            const auto entry = store.find(measure.id, measure.input);
            // The end position belongs to the measure id, so the test has to use the id that was
            // searched for.
            if (entry == store.end(measure.id)) continue;
            // A stored result belongs to one nodeset. Without this check, a result for one agent
            // nodeset would also be written under every other agent nodeset.
            if (!kvr::util::equalsNoCase(entry->second.nodeset.toString(), nodeset.id.toString())) continue;
            // The element is opened on the first match, so a nodeset without stored results does
            // not leave an empty element. The flag also tells whether there is anything to close
            // after the loop.
            if (!opened) {
                xmlWriter.openElement("nodeset");
                xmlWriter.attribute("type", nodeset.id.type);
                xmlWriter.attribute("id", nodeset.id.id);
                opened = true;
            }
            appendXmlMeasure(cache, entry, true);
        }
        if (opened) xmlWriter.closeElement();
    }
}

void CReportKeyEntity::appendXmlMeasure(CNetCache& cache, MeasureStore::const_iterator entry, bool descending)
{
    const MeasureKey& key = entry->first;
    const MeasureValue& value = entry->second;
    xmlWriter.openElement("measure");
    xmlWriter.attribute("id", key.id);
    // The input element is left out when the measure does not name any graphs.
    if (!key.input.graphs.empty()) {
        xmlWriter.openElement("input");
        for (const kvr::GraphID& graph : key.input.graphs) {
            xmlWriter.openElement("graph");
            xmlWriter.attribute("sourceType", graph.type.source.type);
            xmlWriter.attribute("source", graph.type.source.id);
            xmlWriter.attribute("targetType", graph.type.target.type);
            xmlWriter.attribute("target", graph.type.target.id);
            xmlWriter.attributeIfValue("id", graph.id);
            xmlWriter.closeElement();
        }
        xmlWriter.closeElement();
    }
    const auto& network = cache.net();
    const auto ns = network.getNodeSet(value.nodeset, false);
    // Node ids are written from this nodeset, so a value whose nodeset is not in the network
    // cannot be exported and raises an exception.
    if (ns == network.nodeSets.end()) throw kvr_exception("Invalid node set type");
    // This is a copy, so scaling it does not alter the value held in the cache. A scale of zero
    // leaves the numbers as they are.
    std::vector<float> values = value.nodeLevel;
    if (value.nodeLevelScale != 0)
        for (float& v : values) v /= value.nodeLevelScale;
    std::vector<int> ranked;
    {
        using namespace kvr::rank_node;
        // The two branches differ only in the comparator. Either way ranked holds positions that
        // index both values and the nodeset's nodeIds, so the two must be in the same order.
        if (descending) {
            using Container = kvr::rank::SortedContainerT<int, NodeIndexComparator<float, std::greater<float> > >;
            ranked = kvr::rank::toVector(index_impl::IndexWrapper<float, Container>(*ns, values, maxRank).container);
        } else {
            using Container = kvr::rank::SortedContainerT<int, NodeIndexComparator<float, std::less<float> > >;
            ranked = kvr::rank::toVector(index_impl::IndexWrapper<float, Container>(*ns, values, maxRank).container);
        }
    }
    // r is the zero-based rank, and groupStart is the position in ranked where the current group
    // of equal values begins.
    std::size_t r = 0;
    std::size_t groupStart = 0;
    for (std::size_t i = 0; i < ranked.size() && r <= values.size(); ++i) {
        // With rankTies at 1 every node gets its own rank; otherwise equal values share one and
        // the next value takes the following number. For 0.9, 0.9 and 0.5 the ranks are 1, 2, 3 in
        // the first case and 1, 1, 2 in the second.
        if (rankTies == 1) {
            if (i > 0) ++r;
        } else if (i > 0 && values[ranked[i]] != values[ranked[groupStart]]) {
            ++r;
            groupStart = i;
        }
        xmlWriter.openElement("node");
        xmlWriter.attribute("rank", std::to_string(r + 1));
        xmlWriter.attribute("id", ns->nodeIds[ranked[i]]);
        xmlWriter.attribute("value", kvr::util::toString(static_cast<double>(values[ranked[i]])));
        xmlWriter.closeElement();
    }
    xmlWriter.closeElement();
}

// ---------------------------------------------------------------- attributes

void CReportKeyEntity::printAttributeAnalysis(CNetCache& cache, const kvr::NodeSetID& nodeset,
                                              const MeasureVec& measures, OutStream& stream)
{
    const CNodeSet& ns = *velk::utils::getNodeset(cache.net(), nodeset, true);
    const velk::AttributeAnalysis analysis(*this);
    std::vector<kvr::string_lowercase> categorical, continuous;
    velk::attributes::getAttributeIds(ns, categorical, continuous);
    // A list of links is only useful with two or more categorical attributes. Each link is "#"
    // plus the attribute, which must match the name of the anchor printed in the loop further
    // down.
    if (categorical.size() >= 2) {
        reports::start_section section("Categorical analyses:", stream);
        for (const kvr::string_lowercase& attribute : categorical) {
            stream.printReference(OutStream::Reference(attribute, "#" + attribute, false));
            stream << endl;
        }
    }
    if (!continuous.empty()) {
        reports::start_section section("Continuous Attribute Analysis", stream);
        analysis.printContinuousStatisticsTable(ns, continuous, stream);
        analysis.printContinuousCorrelationTable(cache, nodeset, measures, continuous, true, stream);
        analysis.printContinuousHistogramTable(ns, continuous, 10, stream);
    }
    velk::AttributeAnalysis::MeasureValues values;
    // The node values do not depend on the attribute, so they are computed once here and reused
    // for each attribute in the loop.
    analysis.computeNodeLevelMeasures(cache, nodeset, measures, values);
    for (const kvr::string_lowercase& attribute : categorical) {
        velk::AttributeAnalysis::GroupMap groups;
        analysis.computeCategoricalAttributeGroups(ns, attribute, groups);
        stream.printAnchor(OutStream::Anchor(attribute));
        stream << endl;
        reports::start_section section("Categorical Attribute Analysis - " + reports::capitalize(attribute), stream);
        const std::size_t g = groups.size();
        // An attribute without groups gets a note instead of an empty table.
        if (g == 0) {
            stream.printParagraph(OutStream::Paragraph(80, "There are no nodes with a value for this attribute."));
        } else if (g <= 500) {
            // Up to 500 groups are tabulated. At 501 the attribute is taken to be continuous after
            // all, and only the message in the last branch is printed.
            analysis.printCategoricalHistogram(ns, groups, stream);
            // The histogram needs only the groups, while the distribution tables also need node
            // values, so they are skipped when no measure supplied any.
            if (!values.empty()) {
                reports::start_section_without_indent tables("Measure Distribution Tables", stream);
                analysis.printMeasureAnalysisDescription(stream);
                stream << endl;
                for (const auto& position : values) {
                    const MeasureValue& value = position->second;
                    // The values are normalized by their own scale first, so the tables show
                    // scaled numbers like the other pages.
                    analysis.printMeasureAnalysis(
                        position->first, kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale),
                        groups, false, stream);
                }
                stream.clearColumns();
            }
        } else {
            stream.printParagraph(OutStream::Paragraph(
                80, "There are " + std::to_string(g) +
                        " distinct values for this attribute, which suggests that this attribute is not categorical "
                        "but continuous."));
        }
    }
}

bool CReportKeyEntity::canCreateGeospatialMap(const Network& network) const
{
    const auto locations = network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType("location")), false);
    // It is not enough for a location nodeset to exist; without coordinates there would be nothing
    // to place on the map.
    return locations != network.nodeSets.end() && kvr::geospatial::hasCoordinate(*locations);
}

void CReportKeyEntity::printGeospatialMap(CacheData& view, OutStream& stream)
{
    // A map is an image on an HTML page and shows one network, so text output and reports on
    // several networks end here without one. This test also has to come before caches[0] is read.
    if (!stream.isHtml() || view.caches.size() != 1) return;
    const Network& network = view.caches[0]->net();
    if (!createNetworkPictures || !canCreateGeospatialMap(network)) return;
    if (progressListener != nullptr) progressListener->setIndeterminate("Creating geospatial maps...", true);
    reports::start_section section("Geospatial Locations", stream);
    reports::GisPictureParameters parameters;
    // The network id comes from the data: it must not lead out of the folder.
    parameters.fileName = uniqueFileName(
        velk::reports::idOwner({"geospatial", network.id}),
        getReport().fileName + "-" + velk::sanitizeFileNamePart(network.id) + "-geospatial-map.png");
    createHtmlGisPicture(network, parameters, stream);
}

void CReportKeyEntity::GeospatialContentRenderer::print(const MeasureVec& measures, OutStream& stream)
{
    // The ranking tables always come first. The map follows only if printGeospatialMap finds that
    // its conditions are met.
    DefaultContentRenderer::print(measures, stream);
    report->printGeospatialMap(*cacheData, stream);
}

void CReportKeyEntity::printSingleReportCsv(CNetCache& cache, const std::string&)
{
    velk::DynamicMeasuresWriterCsv writer(&getStreamManager(), this);
    const velk::AttributeAnalysis analysis(*this);
    const std::string fileName = getReport().fileName;
    // Every nodeset is exported here, whatever analyses were selected, since the set of classes is
    // not consulted.
    for (const CNodeSet& nodeset : cache.net().nodeSets) {
        MeasureVec measures;
        getLevelMeasures(nodeset.id, measures);
        analysis.printAttributeAnalysisCsv(fileName, cache, nodeset.id, measures, writer.keyNames);
    }
    // The measures are written last, after writer.keyNames has been passed to the attribute export
    // of each nodeset.
    writer.write(cache, fileName);
}

namespace local {

bool canAnalyzeAttributes(CReport&, const NetCacheDataT<CNetCache>& data, const kvr::NodeSetID& nodeset)
{
    // The attribute tables describe one network, so views with two or more are turned down. This
    // also makes caches[0] valid below.
    if (data.caches.size() != 1) return false;
    const auto& network = data.caches[0]->net();
    const auto found = network.getNodeSet(nodeset, false);
    if (found == network.nodeSets.end()) return false;
    std::vector<kvr::string_lowercase> categorical, continuous;
    velk::attributes::getAttributeIds(*found, categorical, continuous);
    // Either kind of attribute is enough, because printAttributeAnalysis handles each list
    // separately and copes with one of them being empty.
    return !categorical.empty() || !continuous.empty();
}

}  // namespace local
