/*
 * Builds the network analysis report and its k-centrality variant: measure tables, ranked node
 * lists, dyad lists, pictures and trend charts for the graphs chosen in the script. Parameters are
 * parsed first, init() may then replace the chosen graphs, computeMeasures() fills the cache, and
 * the print methods look values up again under the same kind of key. Printing comes in three
 * forms, for one network, for two compared and for several side by side; these walk
 * selectedGraphs, and inside a graph they go from graph-level to node-level tables and on to
 * rankings. The sna helpers turn cached values into table cells and print a filler cell where a
 * network lacks the value, so that columns stay aligned. The k-centrality class reuses the
 * single-network walk and replaces the tables with one column per shortest path radius.
 */
#include "velk/reports/measures/velkreports_network_analysis.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <locale>
#include <map>
#include <sstream>

#include "kelvra/algorithms/breadth_first_search.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/compute/measure_computer_main_nodes.h"
#include "velk/reports/framework/measures_table.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/trend_analysis_charts.h"
#include "velk/script/velk_script.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;
using velk::utils::endl;
namespace reports = velk::reports;

namespace {

const char* const MULTI_CELL_PARAGRAPH = "These measures take as input multiple networks from the meta-network.";

using velk::reports::paragraph;

void title(OutStream& stream, const std::string& text) { stream.printTitle(OutStream::Title(text, 1)); }

// Compares the text forms without regard to case, so "Agent" and "agent" count as one node set.
// The node-level tables use this to decide whether a vector of values belongs under a given node
// set.
bool sameNodeset(const kvr::NodeSetID& a, const kvr::NodeSetID& b)
{
    return kvr::util::equalsNoCase(a.toString(), b.toString());
}


// A script may name a graph by id alone; the network's own id carries the
// node-set types that the square and bimodal tests read.
kvr::GraphID resolved(const CReport::Network& network, const kvr::GraphID& id)
{
    // An id the network doesn't hold comes back unchanged instead of failing, so a returned id is
    // no proof that the graph exists. The print methods therefore look the graph up again before
    // using it.
    const auto graph = network.getGraph(id, false);
    return graph != network.graphs.end() ? graph->id : id;
}

// Same lookup over several networks: the first cache that holds the graph supplies the id, and the
// id as given is returned when none does. A graph missing from the first period can thus still be
// resolved from a later one.
kvr::GraphID resolved(const CReportNetworkAnalysis::CacheView& caches, const kvr::GraphID& id)
{
    for (const CNetCache* cache : caches) {
        const auto graph = cache->net().getGraph(id, false);
        if (graph != cache->net().graphs.end()) return graph->id;
    }
    return id;
}

std::string capitalizedId(const kvr::GraphID& graph) { return reports::capitalize(graph.toString()); }

// Statistics of a value's node values, scaled or raw.
CStatisticsT<float> nodeStatistics(const MeasureValue& value, bool scaled)
{
    // With scaled set, the statistics are taken over the values after division by the node-level
    // scale; otherwise over nodeLevel as stored. With values 2 and 4 and a scale of 4 the maximum
    // is 1 in the scaled form and 4 in the raw form.
    return CStatisticsT<float>(scaled ? sna::scaledNodeValues(value) : value.nodeLevel);
}

// Writes one complete table row. The order min, mean, max, standard deviation has to match the
// column titles that printNodeLevel and printNodeLevelMultiCell print above it.
void printStatistics(const std::string& label, const CStatisticsT<float>& s, OutStream& stream)
{
    stream.print(label);
    stream.printDecimal<double>(s.min);
    stream.printDecimal<double>(s.mean);
    stream.printDecimal<double>(s.max);
    stream.printDecimal<double>(s.stdDev);
    stream << endl;
}

// The radius column title: "Baseline" for 0, else "K = " and the value.
std::string radiusTitle(float k)
{
    // Zero is the marker for no radius limit, matching k_centrality::createKey, which sets no
    // radius parameter for it.
    if (k == 0) return "Baseline";
    std::ostringstream text;
    // A new string stream takes on the global locale, which could write a decimal comma or group
    // digits. The classic locale keeps titles stable: 1.5 gives "K = 1.5" and 1000 gives "K =
    // 1000".
    text.imbue(std::locale::classic());
    text << k;
    return "K = " + text.str();
}

// A part of the report on its own page, linked from the main page as `link`,
// with a way back.
template <class Print>
void printOnChildPage(CReport& report, const std::string& link, const std::string& pageName,
                      const std::string& pageTitle, OutStream& stream, Print print)
{
    // The child page has to exist before the section, since the section writes into the page's
    // stream. Destruction runs in reverse, so the section is closed while that stream is still
    // there. The callback gets the child stream, not the main one, and must write to the one it is
    // handed.
    reports::child_page page(report, link, pageName, stream);
    reports::start_page section(pageTitle, page.getStream());
    reports::printReferenceToParent(report, page.getStream());
    print(page.getStream());
}

// A part of the report: its own page in a tabbed report, else a section of
// the main page.
template <class Print>
void printPart(CReport& report, bool tabbed, const std::string& link, const std::string& pageName,
               const std::string& pageTitle, const std::string& sectionTitle, OutStream& stream, Print print)
{
    // The callbacks passed here capture local variables by reference. That works because print is
    // called before this function returns; it must not be stored for later.
    if (tabbed) {
        printOnChildPage(report, link, pageName, pageTitle, stream, print);
        return;
    }
    {
        // The inner braces end the section before the columns are cleared below, so whatever the
        // section writes on closing still comes before the column reset.
        reports::start_section_without_indent section(sectionTitle, stream);
        print(stream);
    }
    stream.clearColumns();
}

}  // namespace

// ---------------------------------------------------------------- parameters

namespace velk {
namespace reports {
namespace network_analysis {

namespace {
// Returns the one-based place of the text in the word list, ignoring case, or 0 when nothing
// matches. The order of the lists below is therefore part of the contract: the codes are compared
// as plain numbers throughout the report, and inserting a word in the middle would shift those
// after it.
int parseWord(const std::string& text, std::initializer_list<const char*> words)
{
    int value = 1;
    for (const char* word : words) {
        if (kvr::util::equalsNoCase(text, word)) return value;
        ++value;
    }
    return 0;
}
}  // namespace

// Gives 1 for centrality, 2 for graph level, 3 for node level and 4 for dyad level. Unknown or
// empty text gives 0, which hasGraphLevelMeasures() and hasNodeLevelMeasures() both accept as no
// restriction.
int parseMeasureCategory(const std::string& text)
{
    return parseWord(text, {"centrality", "graph_level", "node_level", "dyad_level"});
}

// Gives 1 for single, 2 for multiple and 3 for either. The values 2 and 3 also make the print
// methods add the multi-network part; 0 filters nothing but doesn't add that part.
int parseInputGraphQuantity(const std::string& text)
{
    return parseWord(text, {"single", "multiple", "single_or_multiple"});
}

// Gives 1 for unimodal, 2 for bimodal and 3 for either. Both 0 and 3 let every graph through in
// acceptMeasure(); they differ in the introduction, which has a sentence for 3 and none for 0.
int parseInputGraphType(const std::string& text)
{
    return parseWord(text, {"unimodal", "bimodal", "unimodal_or_bimodal"});
}

// Applies the three script filters to one measure. A measure unknown to the catalogue is refused
// whatever the filters say. Codes 0 and 3 for quantity and type impose no test, so a measure must
// fail a specific filter to be dropped.
bool MeasureParameters::acceptMeasure(const CMeasureScript& catalogue, const MeasureKey& key) const
{
    const auto definition = catalogue.measures.find(velk::Measure(key.id));
    if (definition == catalogue.measures.end()) return false;
    if (category == 1 && !kvr::util::equalsNoCase(definition->lastName, "centrality")) return false;
    std::size_t graphs = key.input.graphs.size();
    // A catalogue definition names no graph for the measures that take the
    // one graph a request binds; counting those as taking none would make
    // "single" drop every per-graph measure.
    if (graphs == 0) {
        // The value 2 stands for "more than one"; the tests below need no exact number. A
        // multi-network measure without named graphs is thus refused under "single" and kept under
        // "multiple", and a square or rectangular one the other way round. A measure of none of
        // these kinds stays at 0 and is refused under both.
        if (catalogue.isMultiCellMeasure(key.id))
            graphs = 2;
        else if (catalogue.isSquareMeasure(key.id) || catalogue.isRectangularMeasure(key.id))
            graphs = 1;
    }
    if (inputGraphQuantity == 1 && graphs != 1) return false;
    if (inputGraphQuantity == 2 && graphs < 2) return false;
    // The type test sees the graphs named in the key and nothing else. A key that names no graph
    // passes here under any type setting, even though the count above may have been raised to 1 or
    // 2.
    for (const kvr::GraphID& graph : key.input.graphs) {
        if (inputGraphType == 1 && !graph.type.isSquare()) return false;
        if (inputGraphType == 2 && graph.type.isSquare()) return false;
    }
    return true;
}

}  // namespace network_analysis
}  // namespace reports
}  // namespace velk

// ---------------------------------------------------------------- sna helpers

namespace sna {

CacheValue::CacheValue(CReport& report_, CNetCache& cache, const MeasureKey& key) : report(&report_)
{
    // The position is meaningful when found is true. Users of this type test isFound() before they
    // read value() or position.
    found = report_.getMeasure(cache, key, position);
}

// Unlike the two print methods below, this reads the value without testing found, so call it for a
// value that was found.
kvr::NodeSetID CacheValue::type() const { return value().nodeset; }

// Prints exactly one cell in either case. The blank cell for a missing value matters in
// side-by-side tables, where skipping it would move the next network's value into this one's
// column.
void CacheValue::printScaledGraphLevel(OutStream& stream) const
{
    if (found && value().hasGraphLevel())
        stream.printDecimal<float>(scaledGraphLevel(value()));
    else
        stream.print("");
}

void CacheValue::printUnscaledGraphLevel(OutStream& stream) const
{
    if (found && value().hasGraphLevel())
        stream.printDecimal<float>(value().graphLevel);
    else
        stream.print("");
}

// Works on a copy, so the cached values stay raw. A scale of 0 means the measure has no scaling,
// and the values then come back unchanged, which also avoids a division by zero. For example,
// values 2 and 4 with scale 4 become 0.5 and 1.
std::vector<float> scaledNodeValues(const MeasureValue& value)
{
    std::vector<float> values = value.nodeLevel;
    if (value.nodeLevelScale != 0)
        for (float& v : values) v /= value.nodeLevelScale;
    return values;
}

// Follows the same rule as the node values: 3 with scale 6 gives 0.5, while 3 with scale 0 stays
// 3.
float scaledGraphLevel(const MeasureValue& value)
{
    return value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel;
}

// Prints three cells, first value, second value and change, whatever is missing. With the first
// value absent the row reads N/A, second, N/A; with the second absent it reads first, N/A, N/A.
// The change needs both values, and the caller ends the line.
template <class T>
void printPercentDifference(bool firstPresent, T first, bool secondPresent, T second, OutStream& stream)
{
    if (firstPresent)
        stream.printDecimal<T>(first);
    else
        stream.print("N/A");
    if (secondPresent) {
        stream.printDecimal<T>(second);
        stream.print(firstPresent ? reports::getPercentChange<T>(first, second, false) : std::string("N/A"));
    } else {
        stream.print("N/A");
        stream.print("N/A");
    }
}

// Counts go through the stream operator and not printDecimal, so that a number of components is
// written as an integer. The handling of missing values has to stay in step with the general
// template above.
template <>
void printPercentDifference<int>(bool firstPresent, int first, bool secondPresent, int second, OutStream& stream)
{
    if (firstPresent)
        stream << first;
    else
        stream.print("N/A");
    if (secondPresent) {
        stream << second;
        stream.print(firstPresent ? reports::getPercentChange<int>(first, second, false) : std::string("N/A"));
    } else {
        stream.print("N/A");
        stream.print("N/A");
    }
}

// The template body lives in this source file, so other source files can link against the versions
// instantiated here and no others. A new value type needs its own line.
template void printPercentDifference<float>(bool, float, bool, float, OutStream&);
template void printPercentDifference<double>(bool, double, bool, double, OutStream&);

// Prints four rows, one per statistic, with both networks and their percent change. A network
// without node-level values gets default-built statistics; those numbers never reach the page,
// because hasA and hasB make its cells N/A.
void printStatsRow(const std::string& label, const CacheValue& a, const CacheValue& b, bool scaled,
                   OutStream& stream)
{
    const bool hasA = a.isFound() && a.value().isNodeLevel;
    const bool hasB = b.isFound() && b.value().isNodeLevel;
    const CStatisticsT<float> sa = hasA ? nodeStatistics(a.value(), scaled) : CStatisticsT<float>();
    const CStatisticsT<float> sb = hasB ? nodeStatistics(b.value(), scaled) : CStatisticsT<float>();
    // Pairing each suffix with a pointer to member lets one loop print the four statistics in a
    // fixed order. The same order and suffixes are used by the overload for several networks, so a
    // change belongs in both.
    const struct {
        const char* suffix;
        double CStatisticsT<float>::*field;
    } rows[] = {{" - Min", &CStatisticsT<float>::min},
                {" - Avg", &CStatisticsT<float>::mean},
                {" - Max", &CStatisticsT<float>::max},
                {" - Std.Dev", &CStatisticsT<float>::stdDev}};
    for (const auto& row : rows) {
        stream.print(label + row.suffix);
        // The dot binds tighter than the pointer-to-member operator, so sa.*row.field reads the
        // member of sa that row.field points to.
        printPercentDifference<double>(hasA, sa.*row.field, hasB, sb.*row.field, stream);
        stream << endl;
    }
}

// The variant for any number of networks. Entry i of the vector belongs to column i, so a network
// without values must still have an entry.
void printStatsRow(const std::string& label, const std::vector<CStatisticsT<float> >& statistics, OutStream& stream)
{
    const struct {
        const char* suffix;
        double CStatisticsT<float>::*field;
    } rows[] = {{" - Min", &CStatisticsT<float>::min},
                {" - Avg", &CStatisticsT<float>::mean},
                {" - Max", &CStatisticsT<float>::max},
                {" - Std.Dev", &CStatisticsT<float>::stdDev}};
    for (const auto& row : rows) {
        stream.print(label + row.suffix);
        for (const CStatisticsT<float>& s : statistics) {
            // Statistics over no values have no minimum or mean to show, so a count of 0 gives a
            // blank cell and the following networks stay in their own columns.
            if (s.count > 0)
                stream.printDecimal<double>(s.*row.field);
            else
                stream.print("");
        }
        stream << endl;
    }
}

// Appends one value per cache, in cache order, and doesn't clear the vector first. Callers pass an
// empty vector and then rely on values[i] belonging to caches[i]. A value may come back not found,
// but it still takes its place.
void computeWeakComponentMembers(CReport& report, NetCachePointerVecT<CNetCache>& caches,
                                 const velk::Measure::Input& input, std::vector<CacheValue>& values)
{
    const MeasureKey key(velk::Measure("weakComponentMembers", input));
    for (CNetCache* cache : caches) values.emplace_back(report, *cache, key);
}

// Treats the raw node values as component labels: nodes with an equal value belong to one
// component, and the component's size is the number of such nodes. A missing value gives the
// default counts, so callers pass isFound() along to tell "no data" from real counts.
ComponentCounts computeComponentCounts(const CacheValue& value)
{
    ComponentCounts counts;
    if (!value.isFound()) return counts;
    kvr::graphalgs::Partition partition;
    partition.set<float>(value.value().nodeLevel);
    partition.createGroups();
    int groups = 0;
    for (const auto& group : partition.groups) {
        ++groups;
        const std::size_t size = group.second.members.size();
        if (size == 1) ++counts.isolates;
        else if (size == 2) ++counts.dyads;
        else if (size == 3) ++counts.triads;
    }
    // Whatever is not of size 1, 2 or 3 is left over as larger. Labels 1, 1, 2, 3, 3, 3, 3 form
    // three groups of sizes 2, 1 and 4, giving one dyad, one isolate, no triad and 3 - 1 - 1 - 0 =
    // 1 larger component.
    counts.larger = groups - counts.isolates - counts.dyads - counts.triads;
    return counts;
}

namespace {
// The position of a label is the index that countAt() takes, and the printing loops run from 0 to
// 3. The labels, the switch and those loop limits have to change together.
const char* const COMPONENT_LABELS[] = {"Components of 1 node (isolates)", "Components of 2 nodes (dyad isolates)",
                                        "Components of 3 nodes (triad isolates)", "Components of 4 or more nodes"};

int countAt(const ComponentCounts& counts, int i)
{
    switch (i) {
    case 0: return counts.isolates;
    case 1: return counts.dyads;
    case 2: return counts.triads;
    default: return counts.larger;
    }
}
}  // namespace

// Prints the component breakdown for two networks, four rows with percent change. The caller must
// already have opened a table with a label column and three value columns.
void printComparisonComponentCounts(CReport& report, CNetCache& first, CNetCache& second,
                                    const velk::Measure::Input& input, OutStream& stream)
{
    NetCachePointerVecT<CNetCache> caches;
    caches.push_back(&first);
    caches.push_back(&second);
    std::vector<CacheValue> values;
    computeWeakComponentMembers(report, caches, input, values);
    // Index 0 is the first network and index 1 the second, because the caches were pushed in that
    // order and each one yields exactly one value.
    const ComponentCounts a = computeComponentCounts(values[0]);
    const ComponentCounts b = computeComponentCounts(values[1]);
    for (int i = 0; i < 4; ++i) {
        stream.print(COMPONENT_LABELS[i]);
        printPercentDifference<int>(values[0].isFound(), countAt(a, i), values[1].isFound(), countAt(b, i), stream);
        stream << endl;
    }
}

// Prints the same four rows for any number of networks, and also serves the single-network table,
// which passes a view holding one cache. The counts are gathered per network first and then turned
// into rows, since a table row runs across the networks.
void printMultiComponentCounts(CReport& report, NetCachePointerVecT<CNetCache>& caches,
                               const velk::Measure::Input& input, OutStream& stream)
{
    std::vector<CacheValue> values;
    computeWeakComponentMembers(report, caches, input, values);
    std::vector<bool> found;
    std::vector<ComponentCounts> counts;
    for (const CacheValue& value : values) {
        found.push_back(value.isFound());
        counts.push_back(computeComponentCounts(value));
    }
    for (int i = 0; i < 4; ++i) {
        std::vector<int> row;
        for (const ComponentCounts& c : counts) row.push_back(countAt(c, i));
        printMultiRow<int>(COMPONENT_LABELS[i], found, row, stream);
    }
}

// Prints one label and then one cell per network, blank where found is false. The numbers stored
// for networks that weren't found are ignored.
template <class T>
void printMultiRow(const std::string& label, const std::vector<bool>& found, const std::vector<T>& values,
                   OutStream& stream)
{
    // Checked before anything is printed, so a mismatch leaves no half-written row behind. Without
    // it, found[i] could be read past its end.
    if (found.size() != values.size()) throw kvr_exception("vectors have different sizes.");
    stream.print(label);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (found[i])
            stream << values[i];
        else
            stream.print("");
    }
    stream << endl;
}

// Instantiated for int, the type of the component counts. Other source files that need another
// type have to add it here, where the template body is.
template void printMultiRow<int>(const std::string&, const std::vector<bool>&, const std::vector<int>&, OutStream&);

}  // namespace sna

// ---------------------------------------------------------------- network analysis: set-up

CReportNetworkAnalysis::CReportNetworkAnalysis(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportUnionByThirds(measureScript_, velkScript_)
{
    computePeriodMeasures = true;
}

CReportNetworkAnalysis::~CReportNetworkAnalysis() = default;

void CReportNetworkAnalysis::parseParameters()
{
    // The base class reads its own parameters first; what follows adds to them. The codes set here
    // are read later by the measure filters, the introduction and the print methods, so parsing
    // has to come before any of those.
    CReportUnionByThirds::parseParameters();
    using namespace velk::reports::network_analysis;
    if (const TiXmlElement* element = getParameter("measureParameters", false)) {
        measureParameters.category = parseMeasureCategory(kvr::xml::Attribute(element, "category", true));
        measureParameters.inputGraphQuantity =
            parseInputGraphQuantity(kvr::xml::Attribute(element, "inputGraphQuantity", true));
        measureParameters.inputGraphType = parseInputGraphType(kvr::xml::Attribute(element, "inputGraphType", true));
    }
    // Without a parameters element nothing below is read.
    if (!hasParameters()) return;
    // For these three switches the presence of the element is what counts; its text and attributes
    // aren't looked at. An element holding "false" would still turn the option on.
    createNetworkPictures = getParameter("createNetworkPictures", false) != nullptr;
    createRankedNodeTables = getParameter("createRankedNodeTables", false) != nullptr;
    createTopNodeTables = getParameter("createTopNodeTables", false) != nullptr;
    // Asked for with true, unlike the optional lookups above, and used at once without a null
    // test: the graph selection depends on this element.
    const TiXmlElement* input = getParameter("input", true);
    metaMatrix = input->FirstChildElement("metaMatrix") != nullptr;
    for (const TiXmlElement* matrix = input->FirstChildElement("matrix"); matrix != nullptr;
         matrix = matrix->NextSiblingElement("matrix"))
        selectedGraphs.insert(velk::xml::parseMatrix(matrix));
}

// With metaMatrix set, the graphs listed in the script give way to the first graph of the network
// in this cache. If that network has no graph, the selection ends up empty and the loops over
// selectedGraphs do nothing. Without metaMatrix the parsed selection stays as it is.
void CReportNetworkAnalysis::init(CNetCache& cache)
{
    CReport::init(cache);
    if (metaMatrix) {
        selectedGraphs.clear();
        if (!cache.net().graphs.empty()) selectedGraphs.insert(cache.net().graphs.front().id);
    }
}

// ---------------------------------------------------------------- measure lists

CReportRankedEntity::MeasureVec CReportNetworkAnalysis::getMeasures() const
{
    MeasureVec out;
    for (const velk::Measure& measure : measureScript.measures) {
        const MeasureKey key(measure);
        if (isScriptMeasure(key) && measureParameters.acceptMeasure(measureScript, key)) out.push_back(measure);
    }
    return out;
}

// Two sources are possible. If the report's entry in the measure script has a group of this name,
// that group is returned as getMeasureGroup() fills it, without going through getMeasures() and
// its filters. Otherwise the filtered list is narrowed by the output level each measure declares.
CReportRankedEntity::MeasureVec CReportNetworkAnalysis::levelMeasures(const char* group, bool graphLevel) const
{
    MeasureVec out;
    const CMeasureScript::Report& entry = getMeasureScriptReport();
    if (entry.getMeasureGroup(group) != entry.groups.end()) {
        getMeasureGroup(group, out);
        return out;
    }
    for (const velk::Measure& measure : getMeasures())
        if (graphLevel ? measure.outputLevel.graphLevel : measure.outputLevel.nodeLevel) out.push_back(measure);
    return out;
}

CReportRankedEntity::MeasureVec CReportNetworkAnalysis::getGraphLevelMeasures() const
{
    return levelMeasures("graphLevel", true);
}

CReportRankedEntity::MeasureVec CReportNetworkAnalysis::getNodeLevelMeasures() const
{
    return levelMeasures("nodeLevel", false);
}

// Returns a fresh list bound to one graph, so that keys made from its measures refer to that
// graph. The version without an argument leaves the measures as the catalogue or group gives them,
// which is what the multi-network tables need.
CReportRankedEntity::MeasureVec CReportNetworkAnalysis::getGraphLevelMeasures(const kvr::GraphID& graph) const
{
    MeasureVec list = getGraphLevelMeasures();
    sna::setInputGraph(graph, list);
    return list;
}

CReportRankedEntity::MeasureVec CReportNetworkAnalysis::getNodeLevelMeasures(const kvr::GraphID& graph) const
{
    MeasureVec list = getNodeLevelMeasures();
    sna::setInputGraph(graph, list);
    return list;
}

CReportRankedEntity::MeasureVec CReportNetworkAnalysis::getTableMeasures() const
{
    MeasureVec out;
    getMeasureGroup("table", out);
    return out;
}

// Starts from the "table" group and drops measures the script doesn't ask for, as well as square
// measures when the graph is bimodal. For an agent x task graph a square measure is left out,
// while for agent x agent it stays.
CReportRankedEntity::MeasureVec CReportNetworkAnalysis::getTopNodeMeasures(const kvr::GraphID& graph)
{
    MeasureVec out;
    for (const velk::Measure& measure : getTableMeasures())
        if (isScriptMeasure(MeasureKey(measure)) &&
            (!measureScript.isSquareMeasure(measure.id) || graph.type.isSquare()))
            out.push_back(measure);
    sna::setInputGraph(graph, out);
    return out;
}

// The measures whose ranked node lists are printed. The k-centrality report has its own version,
// which adds one variant per radius.
CReportRankedEntity::MeasureVec CReportNetworkAnalysis::getKeyNodeMeasures(const kvr::GraphID& graph)
{
    return getNodeLevelMeasures(graph);
}

// Both the category and the list must allow it. Category 0, no restriction, counts as graph level
// here and as node level below, but not as dyad level, so dyads have to be requested by name. The
// list is rebuilt on each call.
bool CReportNetworkAnalysis::hasGraphLevelMeasures() const
{
    const int category = measureParameters.category;
    return (category == 0 || category == 2) && !getGraphLevelMeasures().empty();
}

bool CReportNetworkAnalysis::hasNodeLevelMeasures() const
{
    const int category = measureParameters.category;
    return (category == 0 || category == 1 || category == 3) && !getNodeLevelMeasures().empty();
}

bool CReportNetworkAnalysis::hasDyadLevelMeasures() const { return measureParameters.category == 4; }

// Accepts any graph, square or not. The print loops ask this before they look a graph up; the
// k-centrality report narrows it to square graphs.
bool CReportNetworkAnalysis::isValidGraph(const kvr::GraphID&) const { return true; }

// Decides whether parts go to linked child pages or stay as sections of the main page. One graph
// with two networks stays on the main page; two graphs, or one graph with three networks, give
// child pages. The introduction uses the same test to decide whether to print the heading above
// the links.
bool CReportNetworkAnalysis::isMultiTabbed() const { return selectedGraphs.size() > 1 || getNumberOfNetworks() > 2; }

// Sorts measures by the node set their results describe. A measure's declared definition doesn't
// tell this, so each is fetched from the cache and the stored result is inspected. One request can
// yield several stored results, and a measure may then appear in both lists. Both output lists are
// cleared first.
void CReportNetworkAnalysis::getNodeMeasuresByLevel(CNetCache& cache, const kvr::GraphID& graph,
                                                    const MeasureVec& measures, MeasureVec& sourceLevel,
                                                    MeasureVec& targetLevel)
{
    sourceLevel.clear();
    targetLevel.clear();
    for (const velk::Measure& measure : measures) {
        std::vector<INetCache::StorePosition> positions;
        cache.getOrComputeMeasure(MeasureKey(measure), positions);
        for (const INetCache::StorePosition& position : positions) {
            // Results computed from several graphs belong to the multi-network part, and results
            // without node values can't be ranked, so neither gets into the lists.
            if (position->first.input.graphs.size() != 1 || !position->second.isNodeLevel) continue;
            velk::Measure copy(position->first);
            // The copy is built from the stored key, which carries the actual input graph; the
            // name is taken over from the requested measure so that titles read as the script has
            // them.
            copy.name = measure.name;
            // On a square graph source and target are the same node set, so the first branch takes
            // the match and targetLevel stays empty. That is why callers can print both lists
            // without showing one ranking twice.
            if (sameNodeset(position->second.nodeset, graph.type.source))
                sourceLevel.push_back(copy);
            else if (sameNodeset(position->second.nodeset, graph.type.target))
                targetLevel.push_back(copy);
        }
    }
}

// Collects the multi-network measures that have a vector for the given node set. As above, the
// stored results are inspected because the node set is a property of the result.
void CReportNetworkAnalysis::getNodeLevelMultiCellMeasures(CNetCache& cache, const kvr::NodeSetID& nodeset,
                                                           MeasureVec& out)
{
    out.clear();
    for (const velk::Measure& measure : getNodeLevelMeasures()) {
        if (!measureScript.isMultiCellMeasure(measure.id)) continue;
        std::vector<INetCache::StorePosition> positions;
        cache.getOrComputeMeasure(MeasureKey(measure), positions);
        for (const INetCache::StorePosition& position : positions) {
            if (!position->second.isNodeLevel || !sameNodeset(position->second.nodeset, nodeset)) continue;
            velk::Measure copy(position->first);
            copy.name = measure.name;
            out.push_back(copy);
            // One matching result is enough; stopping here keeps a measure from being listed twice
            // for the same node set.
            break;
        }
    }
}

// ---------------------------------------------------------------- computation

void CReportNetworkAnalysis::computeMeasures(CNetCache& cache)
{
    // The lists overlap, since a table measure is often a node-level measure too, so they are
    // merged in a set before keys are made. Table measures are added whatever the category is,
    // because the top node tables draw on them.
    MeasureSet measures;
    if (hasGraphLevelMeasures())
        for (const velk::Measure& m : getGraphLevelMeasures()) measures.insert(m);
    if (hasNodeLevelMeasures())
        for (const velk::Measure& m : getNodeLevelMeasures()) measures.insert(m);
    for (const velk::Measure& m : getTableMeasures()) measures.insert(m);

    std::vector<MeasureKey> keys;
    for (const velk::Measure& measure : measures) {
        // These measures don't depend on a selected graph, so one key each is enough. Running them
        // through the loop below would bind them to a single graph and repeat them for each
        // selection.
        if (measureScript.isMultiCellMeasure(measure.id) || measureScript.isSingleCellMeasure(measure.id)) {
            keys.emplace_back(measure);
            continue;
        }
        for (const kvr::GraphID& selected : selectedGraphs) {
            const kvr::GraphID graph = resolved(cache.net(), selected);
            // A square measure needs the same node set on both sides and is skipped for bimodal
            // graphs. With agent x agent and agent x task selected, a square measure gives one key
            // and a rectangular one gives two. The parameters are carried over so that variants of
            // one measure keep separate keys.
            if (measureScript.isRectangularMeasure(measure.id) ||
                (measureScript.isSquareMeasure(measure.id) && graph.type.isSquare()))
                keys.emplace_back(velk::Measure(measure.id, graph, measure.input.parameters));
        }
    }
    cache.getOrComputeMeasuresInParallel(keys, true, getProgress());
    // Dyad values bypass the measure cache: they are computed here directly and kept in
    // dyadResults, where printDyadLevel() picks them up.
    if (measureParameters.category == 4) computeDyadLevelMeasures(cache);
}

// Computes shortest path distances between node pairs, the one dyad measure handled here, and only
// if the script asks for "distance". Earlier results are dropped first, so dyadResults describes
// the cache passed last. A graph missing from the network is skipped.
void CReportNetworkAnalysis::computeDyadLevelMeasures(CNetCache& cache)
{
    dyadResults.clear();
    const CVelkScript::Measures& scriptMeasures = velkScript.getScriptMeasures();
    // An empty range between begin and end for this id means the script has no such request. The
    // answer is the same for each graph, so it is found once before the loop.
    const bool hasDistance = scriptMeasures.begin("distance") != scriptMeasures.end("distance");
    for (const kvr::GraphID& id : selectedGraphs) {
        const auto graph = cache.net().getGraph(id, false);
        if (graph == cache.net().graphs.end() || !hasDistance) continue;
        const MeasureKey key(velk::Measure("distance", graph->id));
        const int n = graph->rows();
        // A negative limit lists every pair.
        const long long pairs = static_cast<long long>(n) * n;
        const unsigned int capacity =
            maxRank < 0 ? static_cast<unsigned int>(std::min<long long>(pairs, UINT_MAX)) : static_cast<unsigned int>(maxRank);
        DyadContainer dyads(capacity);
        kvr::graphalgs::BreadthFirstSearchT<Graph> search(*graph, 1e-8);
        const bool undirected = graph->matrixProperties.symmetric;
        bool failed = false;
        for (int i = 0; i < n && !failed; ++i) {
            // One search per source node fills search.distance for the targets, and the next
            // compute() call replaces it, so the distances have to be read inside this iteration.
            if (!search.compute(i)) {
                failed = true;
                break;
            }
            for (int j = 0; j < n; ++j) {
                // Leaves out a node's distance to itself, and on an undirected graph the mirrored
                // half of the pairs. Three nodes give (1,0), (2,0) and (2,1) when undirected, but
                // six pairs when directed. Without this test each undirected pair would take up
                // two places in the ranking.
                if (j == i || (undirected && j > i)) continue;
                const double distance = search.distance[static_cast<std::size_t>(j)];
                // Unreachable pairs have no distance to rank; kept, they would fill the top of the
                // largest-valued list.
                if (distance == kvr::graphalgs::BreadthFirstSearchT<Graph>::infinity) continue;
                dyads.add(i, j, static_cast<float>(distance));
            }
        }
        // Results are stored only after every source node succeeded. A ranking over part of the
        // nodes would look complete on the page, so a failed search leaves the graph without an
        // entry.
        if (!failed) dyadResults.insert(key, dyads);
    }
}

// ---------------------------------------------------------------- descriptions

std::vector<std::string> CReportNetworkAnalysis::getIntroductoryDescription() const
{
    // The general sentence is followed by up to three more, one per filter. A code of 0 falls into
    // the default branch and adds nothing, so an unrestricted report has just the first sentence.
    std::vector<std::string> out{"Calculates a collection of measures using the selected input networks."};
    switch (measureParameters.category) {
    case 1: out.emplace_back("Node-level centrality measures were computed."); break;
    case 2: out.emplace_back("Network-level measures were computed."); break;
    case 3: out.emplace_back("Node-level measures were computed."); break;
    case 4: out.emplace_back("Dyad-level measures were computed."); break;
    default: break;
    }
    switch (measureParameters.inputGraphQuantity) {
    case 1: out.emplace_back("Only measures taking a single input network were computed."); break;
    case 2: out.emplace_back("Only measures taking multiple input networks were computed."); break;
    case 3: out.emplace_back("Measures taking a single input network or multiple networks were computed."); break;
    default: break;
    }
    switch (measureParameters.inputGraphType) {
    case 1: out.emplace_back("Only unimodal networks were used."); break;
    case 2: out.emplace_back("Only bimodal networks were used."); break;
    case 3: out.emplace_back("Unimodal and bimodal networks were used."); break;
    default: break;
    }
    return out;
}

// Printed once at the top of the main page in all three forms. The order matters at the end: the
// heading and the extra indent apply to the links that the graph loops print next.
void CReportNetworkAnalysis::printIntroduction(OutStream& stream)
{
    stream.setIndent(1);
    for (const std::string& text : getIntroductoryDescription()) paragraph(stream, text);
    printUnionByThirdsParameters(stream);
    if (metaMatrix)
        paragraph(stream,
                  "All nodesets have been combined into one nodeset, and all networks have been combined into one "
                  "network. If two networks connect the same nodesets, e.g. two agent x agent, then the link values "
                  "are added together.");
    // The means test applies to exactly two networks. The comparison report runs
    // computeMeasureMeansTest() before it calls this method, so that the page has results to show.
    if (getVelkScriptLoader().getNetworkCount() == 2) printMeasureMeansTestPage(stream);
    // Without child pages there are no links to announce, so neither the heading nor the indent is
    // wanted.
    if (!isMultiTabbed()) return;
    title(stream, "Select a network analysis below:");
    stream << endl;
    stream.incrementIndent(1);
}

std::string CReportNetworkAnalysis::getGraphAnalysisTitle(const kvr::GraphID& graph) const
{
    return "Measure Category Analysis: " + capitalizedId(graph);
}

std::vector<std::string> CReportNetworkAnalysis::getGraphAnalysisDescription(const kvr::GraphID& graph,
                                                                            OutStream& stream) const
{
    std::vector<std::string> out{"This page displays measures for the network " + capitalizedId(graph) + "."};
    // Pictures are drawn for HTML output alone, so the sentence about them is tied to the same two
    // conditions that printGraph() tests.
    if (stream.isHtml() && createNetworkPictures)
        out.emplace_back("Network images have nodes colored by group and sized by betweenness centrality.");
    return out;
}

void CReportNetworkAnalysis::printGraphLevelDescription(const kvr::GraphID& graph, OutStream& stream)
{
    paragraph(stream, "These measures were run on the specified network, and produced a single value categorizing "
                      "the network as a whole.");
    paragraph(stream, "Input network: " + graph.toString());
}

void CReportNetworkAnalysis::printNodeLevelDescription(const kvr::GraphID& graph, const kvr::NodeSetID& nodeset,
                                                       OutStream& stream)
{
    paragraph(stream, "These measures were run on the specified network, and produced a vector of values, one value "
                      "for each " +
                          nodeset.toString() + " node.");
    paragraph(stream, "Input network: " + graph.toString());
}

// ---------------------------------------------------------------- single and comparison

void CReportNetworkAnalysis::printSingleReport(CNetCache& cache, OutStream& stream)
{
    printTitle(stream);
    printIntroduction(stream);
    // The extra 1 keeps progress below 100 until the rest of the report is written, and avoids
    // dividing by zero when nothing is selected. Three graphs give steps of 25, so the loop
    // reports 25, 50 and 75.
    const int step = 100 / (static_cast<int>(selectedGraphs.size()) + 1);
    int percent = 0;
    const bool tabbed = isMultiTabbed();
    const Network& network = cache.net();
    for (const kvr::GraphID& selected : selectedGraphs) {
        const kvr::GraphID id = resolved(network, selected);
        // Cancelling stops the loop over graphs; the code after the loop, including the footer,
        // still runs, so the page is closed in the usual way.
        if (progressListener != nullptr && progressListener->isCancelled()) break;
        percent += step;
        if (!isValidGraph(id)) continue;
        progress("Processing network " + capitalizedId(id) + "...", percent);
        // resolved() hands back the script's id when the network has no such graph, so the lookup
        // is repeated and a missing graph is passed over without output.
        const auto graph = network.getGraph(id, false);
        if (graph == network.graphs.end()) continue;
        // The graph is handed on as an index into the network's graph list, and printGraph() turns
        // it back into a reference. The list must not change in between.
        const int position = static_cast<int>(std::distance(network.graphs.begin(), graph));
        printPart(*this, tabbed, "Analysis of network " + capitalizedId(id),
                  network.id + "-network-analysis-" + id.toString(), getGraphAnalysisTitle(id),
                  getGraphAnalysisTitle(id), stream, [&](OutStream& out) { printGraph(cache, position, out); });
    }
    const int quantity = measureParameters.inputGraphQuantity;
    // The multi-network part appears when the script asks for "multiple" or "single_or_multiple".
    // With no quantity given the code is 0 and the part is left out.
    if (quantity == 2 || quantity == 3) {
        printPart(*this, tabbed, "Multi-network Measures", network.id + "-multi-network-analysis",
                  "Multi-network Measures", "Multi-network measures", stream,
                  [&](OutStream& out) { printMultiCell(cache, out); });
    }
    appendFooter(stream);
}

void CReportNetworkAnalysis::printComparisonReport(CNetCache& first, CNetCache& second, OutStream& stream)
{
    // Runs before the introduction, which prints the means test page when there are two networks.
    computeMeasureMeansTest(first, second);
    printTitle(stream);
    printIntroduction(stream);
    const int step = 100 / (static_cast<int>(selectedGraphs.size()) + 1);
    int percent = 0;
    const bool tabbed = isMultiTabbed();
    for (const kvr::GraphID& selected : selectedGraphs) {
        // The first network settles the graph's full id; that id is then looked up in the second
        // network as well.
        const kvr::GraphID id = resolved(first.net(), selected);
        if (progressListener != nullptr && progressListener->isCancelled()) break;
        percent += step;
        if (!isValidGraph(id)) continue;
        progress("Processing network " + capitalizedId(id) + "...", percent);
        const auto graph = first.net().getGraph(id, false);
        // A comparison needs the graph on both sides, so one that is missing from either network
        // is skipped.
        if (graph == first.net().graphs.end() || second.net().getGraph(id, false) == second.net().graphs.end())
            continue;
        const int position = static_cast<int>(std::distance(first.net().graphs.begin(), graph));
        printPart(*this, tabbed, "Analysis of network " + capitalizedId(id), "network-analysis-" + id.toString(),
                  getGraphAnalysisTitle(id), getGraphAnalysisTitle(id), stream,
                  [&](OutStream& out) { printGraphCompare(first, second, position, out); });
    }
    const int quantity = measureParameters.inputGraphQuantity;
    if (quantity == 2 || quantity == 3) {
        printPart(*this, tabbed, "Multi-network Measures", "multi-network-analysis", "Multi-network Measures",
                  "Multi-network Measures", stream, [&](OutStream& out) { printMultiCellCompare(first, second, out); });
    }
    appendFooter(stream);
}

// Shows the best nodes of several measures next to each other, as against printKeyNodes(), which
// ranks a list of measures. The number of nodes comes from maxRank. Callers leave the table out
// when their measure list is empty.
void CReportNetworkAnalysis::printTopNodeTable(CNetCache& cache, const MeasureVec& measures, OutStream& stream)
{
    reports::start_section section("Key Nodes Table", stream);
    paragraph(stream, "This shows the top scoring nodes side-by-side for selected measures.");
    CMeasuresTableText table(measureScript);
    table.addMeasures(measures);
    table.generateTopNode(cache, maxRank, stream);
}

// Prints one graph of one network in a fixed order: description, picture, graph-level table,
// node-level tables, rankings, top node table, dyads. The ranked and top node tables sit inside
// the node-level test, so a report limited to graph-level measures has neither.
void CReportNetworkAnalysis::printGraph(CNetCache& cache, int position, OutStream& stream)
{
    const Graph& graph = *std::next(cache.net().graphs.begin(), position);
    for (const std::string& text : getGraphAnalysisDescription(graph.id, stream)) paragraph(stream, text);
    if (stream.isHtml() && createNetworkPictures) {
        // A temporary network holding just this graph is drawn, so that the picture shows its
        // links and not those of the other graphs. It keeps the original network's id.
        Network picture;
        picture.id = cache.net().id;
        picture.addGraph(cache.net(), graph.id);
        createHtmlPicture(picture, graph.id.toString(), stream);
    }
    if (hasGraphLevelMeasures()) printGraphLevel(cache, graph, stream);
    if (hasNodeLevelMeasures()) {
        printNodeLevel(cache, graph, graph.id.type.source, stream);
        // A bimodal graph can have values for its row nodes and for its column nodes, so it gets a
        // second table for the target set. For a unimodal graph that would repeat the first one.
        if (!graph.unimodal()) printNodeLevel(cache, graph, graph.id.type.target, stream);
        if (createRankedNodeTables) {
            MeasureVec sourceLevel, targetLevel;
            getNodeMeasuresByLevel(cache, graph.id, getKeyNodeMeasures(graph.id), sourceLevel, targetLevel);
            if (!sourceLevel.empty()) printKeyNodes("", sourceLevel, cache, true, stream);
            if (!targetLevel.empty()) printKeyNodes("", targetLevel, cache, true, stream);
        }
        if (createTopNodeTables) {
            const MeasureVec top = getTopNodeMeasures(graph.id);
            if (!top.empty()) printTopNodeTable(cache, top, stream);
        }
    }
    if (measureParameters.category == 4) printDyadLevel(cache, graph, stream);
}

// The two-network counterpart of printGraph(). The index refers to the first network, and the
// graph's id taken from there addresses the second one too.
void CReportNetworkAnalysis::printGraphCompare(CNetCache& first, CNetCache& second, int position, OutStream& stream)
{
    const Graph& graph = *std::next(first.net().graphs.begin(), position);
    for (const std::string& text : getGraphAnalysisDescription(graph.id, stream)) paragraph(stream, text);
    if (stream.isHtml() && createNetworkPictures) {
        std::vector<Network> pictures;
        for (CNetCache* cache : {&first, &second}) {
            Network picture;
            picture.id = cache->net().id;
            picture.addGraph(cache->net(), graph.id);
            pictures.push_back(std::move(picture));
        }
        stream.clearColumns();
        // Both columns must be defined before the first picture is written, or the pictures
        // wouldn't share one row; hence two loops over the same list. Each column gets a width of
        // 50.
        for (const Network& picture : pictures)
            stream.addColumn(OutStream::Column(picture.id, 50, OutStream::JUSTIFY_CENTER));
        // The network's id is part of the picture name because both pictures show the same graph
        // id and would otherwise share a name.
        for (Network& picture : pictures) createHtmlPicture(picture, picture.id + "-" + graph.id.toString(), stream);
        stream << endl;
        stream.clearColumns();
    }
    if (hasGraphLevelMeasures()) printGraphLevelComparison(first, second, graph, stream);
    if (hasNodeLevelMeasures()) {
        printNodeLevelComparison(first, second, graph, graph.id.type.source, stream);
        if (!graph.unimodal()) printNodeLevelComparison(first, second, graph, graph.id.type.target, stream);
    }
    if (createRankedNodeTables) {
        MeasureVec sourceLevel, targetLevel;
        // The first network alone decides which measures are ranked and on which side; the chosen
        // measures are then printed for both.
        getNodeMeasuresByLevel(first, graph.id, getKeyNodeMeasures(graph.id), sourceLevel, targetLevel);
        if (!sourceLevel.empty()) printKeyNodes("", sourceLevel, first, second, true, stream);
        if (!targetLevel.empty()) printKeyNodes("", targetLevel, first, second, true, stream);
    }
}

// Prints the measures that combine several graphs of one network. They aren't tied to a graph's
// source and target, so the node-level tables are made per node set of the network. The early
// return also leaves out the rankings and the top node table.
void CReportNetworkAnalysis::printMultiCell(CNetCache& cache, OutStream& stream)
{
    paragraph(stream, MULTI_CELL_PARAGRAPH);
    if (hasGraphLevelMeasures()) printGraphLevelMultiCell(cache, stream);
    if (!hasNodeLevelMeasures()) return;
    for (const auto& nodeset : cache.net().nodeSets) {
        printNodeLevelMultiCell(cache, nodeset.id, stream);
        if (createRankedNodeTables) {
            MeasureVec list;
            getNodeLevelMultiCellMeasures(cache, nodeset.id, list);
            if (!list.empty()) printKeyNodes("", list, cache, true, stream);
        }
    }
    if (createTopNodeTables) {
        MeasureVec top;
        // getTopNodeMeasures() would bind the measures to one graph, so the table group is
        // filtered here directly and the measures keep their unbound input.
        for (const velk::Measure& measure : getTableMeasures())
            if (isScriptMeasure(MeasureKey(measure)) && measureScript.isMultiCellMeasure(measure.id))
                top.push_back(measure);
        if (!top.empty()) printTopNodeTable(cache, top, stream);
    }
}

void CReportNetworkAnalysis::printMultiCellCompare(CNetCache& first, CNetCache& second, OutStream& stream)
{
    paragraph(stream, MULTI_CELL_PARAGRAPH);
    if (hasGraphLevelMeasures()) printGraphLevelMultiCellComparison(first, second, stream);
    if (hasNodeLevelMeasures())
        for (const auto& nodeset : first.net().nodeSets) printNodeLevelMultiCellComparison(first, second, nodeset.id, stream);
    if (createRankedNodeTables) {
        for (const auto& nodeset : first.net().nodeSets) {
            MeasureVec list;
            getNodeLevelMultiCellMeasures(first, nodeset.id, list);
            if (list.empty()) continue;
            // Column definitions stay on the stream after a table, so they are reset before each
            // ranking sets up its own.
            stream.clearColumns();
            printKeyNodes("", list, first, second, true, stream);
        }
    }
}

// ---------------------------------------------------------------- graph-level tables

namespace {

// One measure's single-form rows, and whether there were any;
// "isolateCount" and "weakComponentCount" are handled by the caller where
// asked.
bool printGraphLevelRows(CReport& report, CNetCache& cache, const velk::Measure& measure, OutStream& stream)
{
    // A measure with no graph-level value prints nothing and returns false; the caller then keeps
    // it out of the list that the note on inverted variants is built from.
    const sna::CacheValue value(report, cache, MeasureKey(measure));
    if (!value.isFound() || !value.value().hasGraphLevel()) return false;
    const std::string name = report.getMeasureName(measure);
    stream.print(name);
    value.printScaledGraphLevel(stream);
    stream << endl;
    // A scale other than 0 means the row above shows a divided value, so the raw one follows. A
    // value of 3 with scale 6 gives 0.5 and then 3 under the "[Unscaled]" label; with scale 0 the
    // two would be equal and one row is enough.
    if (value.value().graphLevelScale != 0) {
        stream.print(name + " [Unscaled]");
        value.printUnscaledGraphLevel(stream);
        stream << endl;
    }
    return true;
}

bool printGraphLevelComparisonRows(CReport& report, CNetCache& first, CNetCache& second, const velk::Measure& measure,
                                   OutStream& stream)
{
    const MeasureKey key(measure);
    const sna::CacheValue a(report, first, key);
    const sna::CacheValue b(report, second, key);
    // Both networks must have the value, otherwise the row is left out. The node-level comparison
    // is less strict: there one network is enough and the other shows N/A.
    if (!a.isFound() || !b.isFound() || !a.value().hasGraphLevel() || !b.value().hasGraphLevel()) return false;
    const std::string name = report.getMeasureName(measure);
    stream.print(name);
    sna::printPercentDifference<float>(true, sna::scaledGraphLevel(a.value()), true, sna::scaledGraphLevel(b.value()),
                                       stream);
    stream << endl;
    if (a.value().graphLevelScale != 0) {
        stream.print(name);
        sna::printPercentDifference<float>(true, a.value().graphLevel, true, b.value().graphLevel, stream);
        stream << endl;
    }
    return true;
}

// Below a network-level table: the geodesic measures it shows with link
// values as lengths while the script also asks for them inverted, so that a
// reader comparing the page with the measure files knows why they differ.
void printInvertedVariantNote(const CReport& report, const std::vector<velk::Measure>& shown, OutStream& stream)
{
    std::vector<std::string> names;
    for (const velk::Measure& measure : shown) {
        // A measure shown in its inverted form needs no explanation, and the inverted setting
        // means something only for measures built on shortest paths, so both tests skip the rest.
        if (velk::isGeodesicInverted(measure)) continue;
        if (!velk::measure_computer_main::isGeodesicMeasure(MeasureKey(measure))) continue;
        bool inverted = false;
        for (const CVelkScript::Measure& request : report.getVelkScript().getScriptMeasures())
            if (kvr::util::equalsNoCase(request.id, measure.id) && velk::isGeodesicInverted(request)) inverted = true;
        const std::string name = report.getMeasureName(measure);
        // Two shown measures can share a name, so a name already listed isn't added again. The
        // order of the table is kept.
        if (inverted && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    if (names.empty()) return;
    // Measure names hold commas ("Distance, Average"), so the list is
    // separated by semicolons.
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : "; ") + names[i];
    const bool one = names.size() == 1;
    // The table's columns are still set on the stream; cleared first, the sentence runs across the
    // page and not inside the first column.
    stream.clearColumns();
    paragraph(stream, std::string(one ? "This page shows this measure" : "This page shows these measures") +
                          " with link values as lengths; the script also computes " + (one ? "it" : "them") +
                          " with inverted link values: " + list + ".");
}

void startComparisonTable(const std::string& spec, bool firstColumnsStyled, CNetCache& first, CNetCache& second,
                          OutStream& stream)
{
    // Sets up four columns: label, first network, second network, change. The graph-level callers
    // pass "30 15r" with false, where the first network's column is already in the spec. The
    // node-level callers pass "30" with true, and it is added on the next line. Mixing the two up
    // would give three or five columns for four titles.
    reports::Table table(stream, spec, reports::MEASURES_RANKED);
    if (firstColumnsStyled) reports::addColumns(stream, "15", reports::NO_STYLE);
    reports::addColumns(stream, "15", reports::COMPARE_SECOND);
    stream.addColumn(OutStream::Column("", 10, OutStream::JUSTIFY_LEFT));
    table.printTitles({"Measure", first.net().id, second.net().id, "%Difference"});
}

}  // namespace

void CReportNetworkAnalysis::printGraphLevel(CNetCache& cache, const Graph& graph, OutStream& stream)
{
    reports::start_section section("Network-Level Measures", stream);
    printGraphLevelDescription(graph.id, stream);
    reports::Table table(stream, "30 15r", reports::MEASURES_RANKED);
    table.printTitles({"Measure", "Value"});
    std::vector<velk::Measure> shown;
    for (const velk::Measure& measure : getGraphLevelMeasures(graph.id)) {
        // The component breakdown printed for weakComponentCount has a row for components of one
        // node, so a separate isolate row would repeat it.
        if (measure.id == "isolateCount") continue;
        if (measure.id == "weakComponentCount") {
            // A view with a single cache lets the multi-network printer produce the four component
            // rows. The breakdown replaces the plain count, and the measure isn't added to the
            // shown list.
            CacheView one;
            one.push_back(&cache);
            sna::printMultiComponentCounts(*this, one, measure.input, stream);
            continue;
        }
        if (printGraphLevelRows(*this, cache, measure, stream)) shown.push_back(measure);
    }
    printInvertedVariantNote(*this, shown, stream);
}

void CReportNetworkAnalysis::printGraphLevelMultiCell(CNetCache& cache, OutStream& stream)
{
    reports::start_section section("Network-Level Measures", stream);
    paragraph(stream, "These measures were run on more than one network, and produced a single value categorizing "
                      "the meta-network as a whole.");
    reports::Table table(stream, "30 15r", reports::MEASURES_RANKED);
    table.printTitles({"Measure", "Value"});
    // The graph-level list isn't bound to a graph here. Measures that take one graph are filtered
    // out, since they have their place in the per-graph parts.
    for (const velk::Measure& measure : getGraphLevelMeasures())
        if (measureScript.isMultiCellMeasure(measure.id)) printGraphLevelRows(*this, cache, measure, stream);
}

void CReportNetworkAnalysis::printGraphLevelComparison(CNetCache& first, CNetCache& second, const Graph& graph,
                                                       OutStream& stream)
{
    reports::start_section section("Network-Level Measures", stream);
    printGraphLevelDescription(graph.id, stream);
    startComparisonTable("30 15r", false, first, second, stream);
    std::vector<velk::Measure> shown;
    for (const velk::Measure& measure : getGraphLevelMeasures(graph.id)) {
        // The same two special cases as in the single-network table: isolates are covered by the
        // component breakdown, which here compares both networks.
        if (measure.id == "isolateCount") continue;
        if (measure.id == "weakComponentCount") {
            sna::printComparisonComponentCounts(*this, first, second, measure.input, stream);
            continue;
        }
        if (printGraphLevelComparisonRows(*this, first, second, measure, stream)) shown.push_back(measure);
    }
    printInvertedVariantNote(*this, shown, stream);
}

void CReportNetworkAnalysis::printGraphLevelMultiCellComparison(CNetCache& first, CNetCache& second,
                                                                OutStream& stream)
{
    reports::start_section section("Network-Level Measures", stream);
    paragraph(stream, "These measures were run on the multiple networks in the meta-network, and produced a single "
                      "value categorizing the meta-network as a whole.");
    startComparisonTable("30 15r", false, first, second, stream);
    for (const velk::Measure& measure : getGraphLevelMeasures())
        if (measureScript.isMultiCellMeasure(measure.id))
            printGraphLevelComparisonRows(*this, first, second, measure, stream);
}

// ---------------------------------------------------------------- node-level tables

namespace {

std::string nodeLevelTitle(const kvr::NodeSetID& nodeset) { return reports::capitalize(nodeset.toString()) + "-Level Measures"; }

// Prints a measure's statistics if its vector describes the given node set. Measures that don't
// fit are skipped silently, so the caller can run one list through for the source set and again
// for the target set.
void printNodeLevelRows(CReport& report, CNetCache& cache, const velk::Measure& measure, const kvr::NodeSetID& nodeset,
                        bool oneGraph, OutStream& stream)
{
    const sna::CacheValue value(report, cache, MeasureKey(measure));
    if (!value.isFound()) return;
    // Looks at the stored key and not at the request, since that records which graphs were really
    // used. With oneGraph set, results from several graphs are left to the multi-network part.
    if (oneGraph && value.position->first.input.graphs.size() != 1) return;
    if (!value.value().isNodeLevel || !sameNodeset(value.value().nodeset, nodeset)) return;
    const std::string name = report.getMeasureName(measure);
    printStatistics(name, nodeStatistics(value.value(), true), stream);
    if (value.value().nodeLevelScale != 0)
        printStatistics(name + " [Unscaled]", nodeStatistics(value.value(), false), stream);
}

void printNodeLevelComparisonRows(CReport& report, CNetCache& first, CNetCache& second, const velk::Measure& measure,
                                  const kvr::NodeSetID& nodeset, OutStream& stream)
{
    const MeasureKey key(measure);
    sna::CacheValue a(report, first, key);
    sna::CacheValue b(report, second, key);
    // A value for another node set is no use in this table, so found is cleared and the value
    // counts as absent from then on. printStatsRow() tests isFound() again and would otherwise
    // print the wrong node set's numbers; this is why a and b aren't const.
    const auto usable = [&](sna::CacheValue& v) {
        if (v.isFound() && !(v.value().isNodeLevel && sameNodeset(v.value().nodeset, nodeset))) v.found = false;
        return v.isFound();
    };
    const bool hasA = usable(a);
    const bool hasB = usable(b);
    if (!hasA && !hasB) return;
    const std::string name = report.getMeasureName(measure);
    sna::printStatsRow(name, a, b, true, stream);
    // One scaled network is enough for the second set of rows. The other network then shows its
    // raw values too, which may equal its first rows.
    if ((hasA && a.value().nodeLevelScale != 0) || (hasB && b.value().nodeLevelScale != 0))
        sna::printStatsRow(name + " [Unscaled]", a, b, false, stream);
}

}  // namespace

void CReportNetworkAnalysis::printNodeLevel(CNetCache& cache, const Graph& graph, const kvr::NodeSetID& nodeset,
                                            OutStream& stream)
{
    reports::start_section section(nodeLevelTitle(nodeset), stream);
    printNodeLevelDescription(graph.id, nodeset, stream);
    reports::Table table(stream, "30 15r 15r 15r 15r", reports::MEASURES_RANKED);
    table.printTitles({"Measure", "Min", "Mean", "Max", "Std.Dev"});
    // The list is bound to this graph, and the node set test inside the row printer picks the
    // measures for this side of it.
    for (const velk::Measure& measure : getNodeLevelMeasures(graph.id))
        printNodeLevelRows(*this, cache, measure, nodeset, true, stream);
}

void CReportNetworkAnalysis::printNodeLevelMultiCell(CNetCache& cache, const kvr::NodeSetID& nodeset,
                                                     OutStream& stream)
{
    reports::start_section section(nodeLevelTitle(nodeset), stream);
    paragraph(stream, "These measures take as input multiple networks from the meta-network, and produced a vector "
                      "of values, one value for each " +
                          nodeset.toString() + " node.");
    reports::Table table(stream, "30 15r 15r 15r 15r", reports::MEASURES_RANKED);
    table.printTitles({"Measure", "Min", "Mean", "Max", "Std.Dev"});
    for (const velk::Measure& measure : getNodeLevelMeasures())
        if (measureScript.isMultiCellMeasure(measure.id))
            printNodeLevelRows(*this, cache, measure, nodeset, false, stream);
}

void CReportNetworkAnalysis::printNodeLevelComparison(CNetCache& first, CNetCache& second, const Graph& graph,
                                                      const kvr::NodeSetID& nodeset, OutStream& stream)
{
    reports::start_section section(nodeLevelTitle(nodeset), stream);
    printNodeLevelDescription(graph.id, nodeset, stream);
    startComparisonTable("30", true, first, second, stream);
    // A measure found in one network only still gets its rows, with N/A for the other.
    for (const velk::Measure& measure : getNodeLevelMeasures(graph.id))
        printNodeLevelComparisonRows(*this, first, second, measure, nodeset, stream);
}

void CReportNetworkAnalysis::printNodeLevelMultiCellComparison(CNetCache& first, CNetCache& second,
                                                               const kvr::NodeSetID& nodeset, OutStream& stream)
{
    reports::start_section section(nodeLevelTitle(nodeset), stream);
    paragraph(stream, "These measures were run on multiple networks from the meta-network, and produced a vector of "
                      "values, one value for each " +
                          nodeset.toString() + " node.");
    startComparisonTable("30", true, first, second, stream);
    for (const velk::Measure& measure : getNodeLevelMeasures())
        if (measureScript.isMultiCellMeasure(measure.id))
            printNodeLevelComparisonRows(*this, first, second, measure, nodeset, stream);
}

// ---------------------------------------------------------------- dyad level

void CReportNetworkAnalysis::printDyadLevel(CNetCache& cache, const Graph& graph, OutStream& stream)
{
    // Prints two rankings per stored entry for this graph, largest first and then smallest, from
    // the same container. If computeDyadLevelMeasures() stored nothing for the graph, because the
    // script didn't ask for distances or a search failed, a sentence says so.
    bool printed = false;
    const Network& network = cache.net();
    for (const auto& entry : dyadResults) {
        const MeasureKey& key = entry.first;
        if (key.input.graphs.size() != 1) continue;
        const kvr::GraphID& id = *key.input.graphs.begin();
        if (network.getGraph(id, false) == network.graphs.end()) continue;
        // Entries for the other selected graphs sit in the same container, so they are filtered by
        // id, ignoring case.
        if (!kvr::util::equalsNoCase(id.toString(), graph.id.toString())) continue;
        const auto nodeset = network.getNodeSet(graph.id.type.source, false);
        if (nodeset == network.nodeSets.end()) continue;
        const std::string name = getMeasureName(key);
        const std::string description = getMeasureDescription(key);
        // Row and column nodes are both looked up in the source node set, which is passed twice.
        printRankedDyads(name + " (Largest-valued dyads)", description, true, *nodeset, *nodeset, entry.second, stream);
        printRankedDyads(name + " (Smallest-valued dyads)", description, false, *nodeset, *nodeset, entry.second,
                         stream);
        printed = true;
    }
    if (!printed) paragraph(stream, "There were no dyad-level measures computed.");
}

// ---------------------------------------------------------------- multi-network form

CReportNetworkAnalysis::CacheView CReportNetworkAnalysis::periodView()
{
    CacheView view;
    for (CMutableNetCache& period : thirds.periodCaches) view.push_back(&period);
    return view;
}

void CReportNetworkAnalysis::printMultiReport(OutStream& stream)
{
    printTitle(stream);
    printIntroduction(stream);
    CacheView caches = periodView();
    const int step = 100 / (static_cast<int>(selectedGraphs.size()) + 1);
    int percent = 0;
    const bool tabbed = isMultiTabbed();
    for (const kvr::GraphID& selected : selectedGraphs) {
        // A graph may be missing from some periods, so its id is resolved from the first one that
        // has it.
        const kvr::GraphID id = resolved(caches, selected);
        if (progressListener != nullptr && progressListener->isCancelled()) break;
        percent += step;
        if (!isValidGraph(id)) continue;
        progress("Processing network " + capitalizedId(id) + "...", percent);
        if (!caches.hasGraph(id)) continue;
        printPart(*this, tabbed, "Analysis of network " + capitalizedId(id), "network-analysis-" + id.toString(),
                  getGraphAnalysisTitle(id), getGraphAnalysisTitle(id), stream,
                  [&](OutStream& out) { printGraphMulti(caches, id, out); });
        // The trend charts always get a page of their own, so they need the tabbed layout. They
        // hang on the same switch as the network pictures.
        if (tabbed && createNetworkPictures)
            printOnChildPage(*this, "Trend Analysis of network " + capitalizedId(id),
                             "network-trend-analysis-" + id.toString(), getGraphAnalysisTitle(id), stream,
                             [&](OutStream& out) { printTrendAnalysis(id, out); });
    }
    const int quantity = measureParameters.inputGraphQuantity;
    if (quantity == 2 || quantity == 3) {
        printPart(*this, tabbed, "Multi-network Measures", "multi-network-analysis", "Multi-network Measures",
                  "Multi-network Measures", stream, [&](OutStream& out) { printMultiCellMulti(caches, out); });
    }
    appendFooter(stream);
}

// The several-network counterpart of printGraph(). It works from the graph's id and not from a
// reference, because the graph may sit at a different place in each network or be absent.
void CReportNetworkAnalysis::printGraphMulti(CacheView& caches, const kvr::GraphID& graph, OutStream& stream)
{
    std::vector<std::string> texts = getGraphAnalysisDescription(graph, stream);
    for (const std::string& text : texts) paragraph(stream, text);
    if (hasGraphLevelMeasures()) printGraphLevelMulti(caches, graph, stream);
    if (hasNodeLevelMeasures()) {
        printNodeLevelMulti(caches, graph, graph.type.source, stream);
        if (!graph.type.isSquare()) printNodeLevelMulti(caches, graph, graph.type.target, stream);
    }
    // The first network decides how the measures split into source and target. The test for an
    // empty view protects the call to front().
    if (createRankedNodeTables && !caches.empty()) {
        MeasureVec sourceLevel, targetLevel;
        getNodeMeasuresByLevel(*caches.front(), graph, getKeyNodeMeasures(graph), sourceLevel, targetLevel);
        if (!sourceLevel.empty()) printKeyNodes("", sourceLevel, caches, true, stream);
        if (!targetLevel.empty()) printKeyNodes("", targetLevel, caches, true, stream);
    }
}

void CReportNetworkAnalysis::printMultiCellMulti(CacheView& caches, OutStream& stream)
{
    if (caches.empty()) return;
    paragraph(stream, MULTI_CELL_PARAGRAPH);
    if (hasGraphLevelMeasures()) printGraphLevelMultiCellMulti(caches, stream);
    if (!hasNodeLevelMeasures()) return;
    // The networks may have different node sets, so they are collected over all caches first. The
    // statistics tables come first for the whole collection, followed by the rankings in a second
    // loop.
    kvr::VectorSet<kvr::NodeSetID> nodesets;
    caches.getAllNodesets(nodesets);
    for (const kvr::NodeSetID& nodeset : nodesets.items) printNodeLevelMultiCellMulti(caches, nodeset, stream);
    if (!createRankedNodeTables) return;
    for (const kvr::NodeSetID& nodeset : nodesets.items) {
        MeasureVec list;
        getNodeLevelMultiCellMeasures(*caches.front(), nodeset, list);
        if (!list.empty()) printKeyNodes("", list, caches, true, stream);
    }
}

void CReportNetworkAnalysis::startMultiTable(CacheView& caches, OutStream& stream)
{
    reports::Table table(stream, "30", reports::MEASURES_RANKED);
    // One column per network, with alternating styles so that neighbours can be told apart. The
    // title row below has to print one title per column in the same order.
    for (std::size_t j = 0; j < caches.size(); ++j)
        reports::addColumns(stream, "15", j % 2 == 0 ? reports::MULTI_EVEN : reports::MULTI_ODD);
    reports::title_section titles(stream);
    title(stream, "Measure");
    for (CNetCache* cache : caches) title(stream, cache->net().id);
    stream << endl;
}

namespace {

// Prints one measure across all networks. The components flag is true for the tables of a single
// graph, where the isolate and component counts become the breakdown, and false for the
// multi-network table, where they are treated like any other measure.
void printGraphLevelMultiRows(CReport& report, CReportNetworkAnalysis::CacheView& caches, const velk::Measure& measure,
                              bool components, OutStream& stream)
{
    const MeasureKey key(measure);
    if (!caches.hasMeasureCached(key)) return;
    if (components && measure.id == "isolateCount") return;
    if (components && measure.id == "weakComponentCount") {
        sna::printMultiComponentCounts(report, caches, measure.input, stream);
        return;
    }
    std::vector<sna::CacheValue> values;
    bool unscaled = false;
    for (CNetCache* cache : caches) {
        values.emplace_back(report, *cache, key);
        // One network with a scale is enough to ask for the second row, which then shows the raw
        // value of each network that has one.
        if (values.back().isFound() && values.back().value().graphLevelScale != 0) unscaled = true;
    }
    const std::string name = report.getMeasureName(measure);
    stream.print(name);
    for (const sna::CacheValue& value : values) value.printScaledGraphLevel(stream);
    stream << endl;
    if (!unscaled) return;
    stream.print(name);
    for (const sna::CacheValue& value : values) value.printUnscaledGraphLevel(stream);
    stream << endl;
}

void printNodeLevelMultiRows(CReport& report, CReportNetworkAnalysis::CacheView& caches, const velk::Measure& measure,
                             const kvr::NodeSetID& nodeset, OutStream& stream)
{
    const MeasureKey key(measure);
    // Each network's own values, scaled and as computed, as the comparison
    // table takes them.
    std::vector<CStatisticsT<float> > statistics(caches.size());
    // Both vectors are sized up front with default-built entries. Position j belongs to cache j
    // from the start, so a network that is skipped below keeps its place.
    std::vector<CStatisticsT<float> > raw(caches.size());
    bool found = false;
    bool unscaled = false;
    for (std::size_t j = 0; j < caches.size(); ++j) {
        const sna::CacheValue value(report, *caches[j], key);
        // Skipping leaves entry j in its default state, which the row printer turns into a blank
        // cell by way of its count. If no network gets past this test, the measure prints nothing
        // at all.
        if (!value.isFound() || !value.value().isNodeLevel || !sameNodeset(value.value().nodeset, nodeset)) continue;
        statistics[j] = nodeStatistics(value.value(), true);
        raw[j] = nodeStatistics(value.value(), false);
        found = true;
        if (value.value().nodeLevelScale != 0) unscaled = true;
    }
    if (!found) return;
    const std::string name = report.getMeasureName(measure);
    sna::printStatsRow(name, statistics, stream);
    if (!unscaled) return;
    sna::printStatsRow(name + " [Unscaled]", raw, stream);
}

}  // namespace

void CReportNetworkAnalysis::printGraphLevelMulti(CacheView& caches, const kvr::GraphID& graph, OutStream& stream)
{
    reports::start_section section("Network-Level", stream);
    printGraphLevelDescription(graph, stream);
    startMultiTable(caches, stream);
    // The flag is true, so the component breakdown takes the place of the plain component and
    // isolate counts.
    for (const velk::Measure& measure : getGraphLevelMeasures(graph))
        printGraphLevelMultiRows(*this, caches, measure, true, stream);
}

void CReportNetworkAnalysis::printGraphLevelMultiCellMulti(CacheView& caches, OutStream& stream)
{
    reports::start_section section("Network-Level", stream);
    paragraph(stream, MULTI_CELL_PARAGRAPH);
    startMultiTable(caches, stream);
    for (const velk::Measure& measure : getGraphLevelMeasures())
        if (measureScript.isMultiCellMeasure(measure.id)) printGraphLevelMultiRows(*this, caches, measure, false, stream);
}

void CReportNetworkAnalysis::printNodeLevelMulti(CacheView& caches, const kvr::GraphID& graph,
                                                 const kvr::NodeSetID& nodeset, OutStream& stream)
{
    reports::start_section section(nodeLevelTitle(nodeset), stream);
    printNodeLevelDescription(graph, nodeset, stream);
    startMultiTable(caches, stream);
    for (const velk::Measure& measure : getNodeLevelMeasures(graph))
        printNodeLevelMultiRows(*this, caches, measure, nodeset, stream);
}

void CReportNetworkAnalysis::printNodeLevelMultiCellMulti(CacheView& caches, const kvr::NodeSetID& nodeset,
                                                          OutStream& stream)
{
    reports::start_section section(nodeLevelTitle(nodeset), stream);
    paragraph(stream, "These measures were run on multiple networks from the meta-network, and produced a vector of "
                      "values, one value for each " +
                          nodeset.toString() + " node.");
    startMultiTable(caches, stream);
    for (const velk::Measure& measure : getNodeLevelMeasures())
        if (measureScript.isMultiCellMeasure(measure.id)) printNodeLevelMultiRows(*this, caches, measure, nodeset, stream);
}

void CReportNetworkAnalysis::printTrendAnalysis(const kvr::GraphID& graph, OutStream& stream)
{
    // Index 3 is read next and serves as the overall network, so fewer than four caches means
    // there is nothing to chart.
    if (thirds.periodCaches.size() < 4) return;
    CNetCache& overall = thirds.periodCaches[3];
    velk::TrendAnalysisCharts charts(*this, measureValues);
    if (hasGraphLevelMeasures()) {
        reports::start_section section("Network-Level Trend Analysis", stream);
        paragraph(stream, "These are line charts of measure values across time periods. The values are plotted across "
                          "all time periods.");
        paragraph(stream, "Network: " + graph.toString());
        charts.createGraphLevelTrendCharts(overall, getGraphLevelMeasures(graph), stream);
    }
    if (!hasNodeLevelMeasures()) return;
    MeasureVec sourceLevel, targetLevel;
    // The overall network decides which measures belong to which side, and the charts below also
    // take their top ranked nodes from it.
    getNodeMeasuresByLevel(overall, graph, getNodeLevelMeasures(graph), sourceLevel, targetLevel);
    const auto section = [&](const MeasureVec& list, const kvr::NodeSetID& nodeset) {
        // An empty list returns before the section is opened, so no heading appears without
        // charts.
        if (list.empty()) return;
        reports::start_section s(reports::capitalize(nodeset.toString()) + "-Level Trend Analysis", stream);
        paragraph(stream, "These are line charts of measure values for the " + nodeset.toString() +
                              " nodes that are top ranked in the overall (union) meta-network for the given measure. "
                              "The values are plotted across all time periods.");
        paragraph(stream, "Network: " + graph.toString());
        charts.createNodeLevelTrendCharts(overall, list, stream);
    };
    section(sourceLevel, graph.type.source);
    // For a square graph the target set is the source set, already covered by the call above.
    if (!graph.type.isSquare()) section(targetLevel, graph.type.target);
}

// ---------------------------------------------------------------- k-centrality

MeasureKey k_centrality::createKey(const std::string& measureId, const kvr::GraphID& graph, float k)
{
    const velk::Measure measure(measureId, graph);
    if (k == 0) return MeasureKey(measure);
    return MeasureKey(velk::setGeodesicRadiusParameter(measure, k));
}

// Sets the starting values before parsing. With category 0 both the graph-level and the node-level
// tables are allowed.
CReportKCentrality::CReportKCentrality(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportNetworkAnalysis(measureScript_, velkScript_)
{
    createTopNodeTables = false;
    measureParameters.category = 0;
}

CReportKCentrality::~CReportKCentrality() = default;

void CReportKCentrality::parseParameters()
{
    CReportNetworkAnalysis::parseParameters();
    // Set after the base class has parsed, so it overrides whatever the script says. A quantity of
    // 1 limits the list to measures of one graph and also keeps printSingleReport() from adding
    // the multi-network part, which needs 2 or 3.
    measureParameters.inputGraphQuantity = 1;
    const TiXmlElement* radii = getParameter("radiusValues", true);
    for (const TiXmlElement* radius = radii->FirstChildElement("radius"); radius != nullptr;
         radius = radius->NextSiblingElement("radius"))
        radiusValues.insert(static_cast<float>(kvr::util::toDouble(kvr::xml::Attribute(radius, "value", false))));
    // The baseline is added whether or not the script lists it. printNodeLevel() checks the plain
    // measure before it opens a section, and the other columns are read against it. Radii 2 and 3
    // in the script thus give three columns.
    radiusValues.insert(0.0f);
}

// Calls CReport directly and so passes over the closing steps of the classes in between. With the
// empty per-network version below, nothing is written at closing time for this report beyond what
// CReport does; the tables come from appendText().
void CReportKCentrality::close() { CReport::close(); }

void CReportKCentrality::close(CNetCache&) {}

// Each network is reported on its own with the single-network layout; networks aren't compared
// here, radii are.
void CReportKCentrality::appendText(CNetCache& cache, OutStream& stream) { printSingleReport(cache, stream); }

std::vector<std::string> CReportKCentrality::getIntroductoryDescription() const
{
    return {"Compares geodesic centrality measure values for different shortest path radius values (k). The shortest "
            "path computation from each node is truncated to examine only those nodes within k links (i.e. within k "
            "'hops' - link values are not considered in truncating). The tables show how the measure values compare "
            "for different values of k."};
}

std::string CReportKCentrality::getGraphAnalysisTitle(const kvr::GraphID& graph) const
{
    return "K-Centrality Analysis: " + capitalizedId(graph);
}

// Shortest paths from node to node need the same node set on both sides, so bimodal graphs are
// skipped by the print loop.
bool CReportKCentrality::isValidGraph(const kvr::GraphID& graph) const { return graph.type.isSquare(); }

// Lists each measure followed by its variants. Radii 0, 2 and 3 give the plain measure, then k =
// 2, then k = 3, so the rankings for one measure stand together. The test k > 0 keeps the baseline
// from being listed twice.
CReportRankedEntity::MeasureVec CReportKCentrality::getKeyNodeMeasures(const kvr::GraphID& graph)
{
    MeasureVec out;
    for (const velk::Measure& measure : getNodeLevelMeasures(graph)) {
        out.push_back(measure);
        for (float k : radiusValues)
            if (k > 0) out.push_back(velk::setGeodesicRadiusParameter(measure, k));
    }
    return out;
}

void CReportKCentrality::computeMeasures(CNetCache& cache)
{
    if (cache.net().graphs.empty()) return;
    MeasureSet measures;
    for (const velk::Measure& m : getGraphLevelMeasures()) measures.insert(m);
    for (const velk::Measure& m : getNodeLevelMeasures()) measures.insert(m);
    std::vector<MeasureKey> keys;
    // One key per combination of graph, measure and radius: 2 graphs, 5 measures and 3 radii make
    // 30 keys. The id is resolved so that it matches the one printing uses, which comes from the
    // network's own graph.
    for (const kvr::GraphID& selected : selectedGraphs)
        for (const velk::Measure& measure : measures)
            for (float k : radiusValues)
                keys.push_back(k_centrality::createKey(measure.id, resolved(cache.net(), selected), k));
    cache.getOrComputeMeasuresInParallel(keys, true, getProgress());
}

// One row per measure and one column per radius, in place of the base class's value column. The
// number of columns set up here, the titles and the cells all come from radiusValues, so they
// agree.
void CReportKCentrality::printGraphLevel(CNetCache& cache, const Graph& graph, OutStream& stream)
{
    stream.clearColumns();
    stream.columns("35");
    for (std::size_t i = 0; i < radiusValues.size(); ++i)
        stream.addColumn(OutStream::Column("", 12, OutStream::JUSTIFY_RIGHT));
    title(stream, "Network-level Measure");
    for (float k : radiusValues) title(stream, radiusTitle(k));
    stream << endl;
    for (const velk::Measure& measure : getGraphLevelMeasures(graph.id)) {
        stream.print(getMeasureName(measure));
        for (float k : radiusValues) {
            const sna::CacheValue value(*this, cache, k_centrality::createKey(measure.id, graph.id, k));
            // Prints a blank when a radius has no value, so the remaining radii keep their
            // columns.
            value.printScaledGraphLevel(stream);
        }
        stream << endl;
    }
    stream.clearColumns();
}

// Gives each measure its own section with a small table of radii against statistics. Called for
// the source set and, on other graphs than unimodal ones, for the target set as well.
void CReportKCentrality::printNodeLevel(CNetCache& cache, const Graph& graph, const kvr::NodeSetID& nodeset,
                                        OutStream& stream)
{
    stream.clearColumns();
    for (const velk::Measure& measure : getNodeLevelMeasures(graph.id)) {
        // With links of value 1 the inverse is 1 as well, so on a binary graph the inverted
        // variant would repeat the plain one.
        if (graph.matrixProperties.binary && velk::isGeodesicInverted(measure)) continue;
        // On a symmetric graph, measures that the helper marks as duplicates would give the same
        // table a second time.
        if (graph.matrixProperties.symmetric && velk::isSymmetricDuplicateMeasure(measure)) continue;
        const sna::CacheValue value(*this, cache, MeasureKey(measure));
        // The plain measure decides whether there is a section at all, and whether its values
        // belong to this node set. The table for the radii relies on this and doesn't test the
        // node set again.
        if (!value.isFound() || !value.value().isNodeLevel || !sameNodeset(value.value().nodeset, nodeset)) continue;
        reports::start_section section(getMeasureName(measure), stream);
        paragraph(stream, getMeasureDescription(measure));
        stream << endl;
        printNodeLevelMeasure(cache, measure.id, graph.id, stream);
        stream << endl;
    }
    stream.clearColumns();
}

void CReportKCentrality::printNodeLevelMeasure(CNetCache& cache, const std::string& measureId,
                                               const kvr::GraphID& graph, OutStream& stream)
{
    stream.clearColumns();
    stream.columns("10");
    for (std::size_t i = 0; i < radiusValues.size(); ++i)
        stream.addColumn(OutStream::Column("", 12, OutStream::JUSTIFY_RIGHT));
    title(stream, "Statistic");
    for (float k : radiusValues) title(stream, radiusTitle(k));
    stream << endl;
    // Holds an entry only for radii that have node-level values. The lookup by a float key is
    // exact because both loops take k from the same container, with no arithmetic in between.
    std::map<float, CStatisticsT<float> > statistics;
    for (float k : radiusValues) {
        const sna::CacheValue value(*this, cache, k_centrality::createKey(measureId, graph, k));
        // The statistics are over scaled values, and this table has no separate unscaled rows.
        if (value.isFound() && value.value().isNodeLevel) statistics[k] = nodeStatistics(value.value(), true);
    }
    const struct {
        const char* label;
        double CStatisticsT<float>::*field;
    } rows[] = {{"Min", &CStatisticsT<float>::min},
                {"Max", &CStatisticsT<float>::max},
                {"Avg", &CStatisticsT<float>::mean},
                {"Stddev", &CStatisticsT<float>::stdDev}};
    // Rows are statistics and columns are radii, so all statistics must be gathered before the
    // first row can be printed. The order here is min, max, average, deviation, unlike the other
    // node-level tables.
    for (const auto& row : rows) {
        title(stream, row.label);
        for (float k : radiusValues) {
            const auto found = statistics.find(k);
            if (found != statistics.end())
                stream.printDecimal<double>(found->second.*row.field);
            else
                stream.print("");
        }
        stream << endl;
    }
}
