/*
 * Reports on staff interactions in hospital units, with a page layout that depends on how many
 * networks were read. For each input network, init sums graphs of the same type, gives the staff
 * node set and interaction graph fixed names, collects measures under the unit's name and merges
 * the result into combinedNetwork. close then runs once the networks are in: it finishes the
 * statistics and prints a single-unit, comparison or multi-unit page to the text and HTML streams.
 * The measures on those pages are looked up through the fixed graph name, so the renaming in init
 * must come first.
 */
#include "velk/reports/health/velkreports_medical_health.h"

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/netops/union_graphs.h"
#include "kelvra/string_utils.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;

const OutStream::Paragraph CReportMedicalHealth::PictureParagraph(
    80,
    "This figure shows the patient communication transactions (links) among your unit nursing staff. A link "
    "is "
    "created between staff member A and staff member B when A gives feedback to B, or when A gets advice "
    "from B. "
    "The interaction link has a numerical weight that indicates the frequency of interactions. The link "
    "color is "
    "coded by frequency: red = constantly, yellow = often, green = sometimes, and blue = rarely. The node "
    "size is "
    "based on the number of interactions - the larger the node, the more interactions.");

namespace {

// createUnionNetCache writes these two names into every network it prepares, and
// getInteractsGraphId looks the graph up by the second. Input networks may use other names.
const char* const kMedicalStaffNodeSet = "Staff Member";
const char* const kMedicalInteractions = "Interactions";

// The page head sets the precision of the stream the OutStream writes to,
// which the OutStream keeps to itself.
struct MedicalHealthStreamAccess : OutStream {
    static std::ostream* underlying(OutStream& stream)
    {
        // Naming the member through the derived struct satisfies the access check for a protected
        // member, while the pointer still has the type of an OutStream member. It can therefore be
        // applied to any OutStream, and no object of this struct is needed.
        std::ostream* OutStream::*member = &MedicalHealthStreamAccess::outStream;
        return stream.*member;
    }
};

// Returns the text of the first property with this name. A network without it gives an empty text
// instead of an error, so callers cannot tell a missing property from an empty one.
std::string medicalHealthProperty(const CReport::Network& network, const std::string& name)
{
    for (const auto& attribute : network.properties)
        if (attribute.name == kvr::string_lowercase(name)) return attribute.data.text;
    return "";
}

// A statistic with no entries gives 0 instead of a division by zero, so a unit for which a measure
// could not be computed shows up as 0.
double medicalHealthMean(const CRunningStatistics& statistics)
{
    return statistics.count != 0 ? statistics.sum / statistics.count : 0.0;
}

}  // namespace

CReportMedicalHealth::CReportMedicalHealth(const CMeasureScript& measureScript_,
                                           const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
    useMeasureContext = false;
    printOverallChart = false;
    printUnscaledValues = false;
    combinedNetwork.id = "Combined Network";
    // Set before the first merge in init, so that a link found in several networks gets the sum of
    // their weights in the combined network.
    combinedNetwork.unionMethod = kvr::graphalgs::UNION_SUM;
}

CReportMedicalHealth::~CReportMedicalHealth() = default;

void CReportMedicalHealth::parseParameters()
{
    CReportRankedEntity::parseParameters();
}

// Reads the three properties that tell where and when a network was recorded. Networks that lack
// the unit property end up with the same unit name and are counted as one unit.
CReportMedicalHealth::UnitKey CReportMedicalHealth::parseUnitKey(const CNetCache& cache) const
{
    UnitKey key;
    key.unit = medicalHealthProperty(cache.net(), "unit");
    key.shift = medicalHealthProperty(cache.net(), "shift");
    key.date = medicalHealthProperty(cache.net(), "date");
    return key;
}

// Identifies the graph by its name and leaves both node set types at their defaults. It finds the
// graph after createUnionNetCache has renamed it.
kvr::GraphID CReportMedicalHealth::getInteractsGraphId() const
{
    return kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), kMedicalInteractions);
}

// Takes the measures of the "interaction" group and ties each to the interaction graph. The
// network-level tables, the per-unit statistics and the correlations all use this list.
void CReportMedicalHealth::getInteractionMeasures(CReportRankedEntity::MeasureVec& measures) const
{
    getMeasureGroup("interaction", measures);
    for (velk::Measure& measure : measures) measure.input.graphs.insert(getInteractsGraphId());
}

// Does the same for the "nodeLevel" group, which feeds the tables of individual staff members.
void CReportMedicalHealth::getRankedTableMeasures(CReportRankedEntity::MeasureVec& measures) const
{
    getMeasureGroup("nodeLevel", measures);
    for (velk::Measure& measure : measures) measure.input.graphs.insert(getInteractsGraphId());
}

CReport::Network::GraphsConstIterator CReportMedicalHealth::getInteractsGraph(CNetCache& cache) const
{
    return cache.net().getGraph(getInteractsGraphId(), false);
}

// Reshapes the network in target in place; cache is read just for the unit key. Afterwards the
// network has a staff node set and an interaction graph under the fixed names, with a colour and a
// size for each member, even if the input had neither staff nor interactions.
void CReportMedicalHealth::createUnionNetCache(const CNetCache& cache, CMutableNetCache& target) const
{
    Network& network = target.net();

    // One union graph per type of two or more graphs; the summed graphs go,
    // a type's single graph stays as it is.
    CNetworkUnionGraphsT<Network> unionGraphs;
    // Parallel graphs are added link by link: weights 1, 2 and 2 for the same pair become one link
    // of weight 5.
    unionGraphs.unionMethod = kvr::graphalgs::UNION_SUM;
    unionGraphs.getGraphsByType(network);
    unionGraphs.createUnionGraphs(network);
    for (const auto& typeGraphs : unionGraphs.graphsByType) {
        if (typeGraphs.second.size() < 2) continue;
        // A new union graph on one node set allows self-loops only when one
        // of the graphs it sums does (a unit's member linked to itself).
        const auto united = unionGraphs.unionGraphs.find(typeGraphs.first);
        if (united != unionGraphs.unionGraphs.end() && united->second->unimodal()) {
            bool loops = false;
            for (const kvr::GraphID& id : typeGraphs.second) {
                const auto graph = network.getGraph(id, false);
                if (graph != network.graphs.end() && graph->unimodal() && graph->matrixProperties.diagonal)
                    loops = true;
            }
            united->second->matrixProperties.diagonal = loops;
        }
        // The parts are removed once they are contained in the union graph; otherwise the search
        // below could settle on one part instead of the sum.
        for (const kvr::GraphID& id : typeGraphs.second) network.removeGraph(id);
    }

    // The first graph with agents at both ends becomes the interaction graph. A graph whose end
    // node sets cannot be found is passed over.
    Network::GraphsIterator interactions = network.graphs.end();
    for (auto graph = network.graphs.begin(); graph != network.graphs.end(); ++graph) {
        const auto source = network.getNodeSet(graph->id.type.source, false);
        const auto target_ = network.getNodeSet(graph->id.type.target, false);
        if (source == network.nodeSets.end() || target_ == network.nodeSets.end()) continue;
        if (source->id.type == kvr::NodeSetType("agent") && target_->id.type == kvr::NodeSetType("agent")) {
            interactions = graph;
            break;
        }
    }
    Network::NodeSetsIterator staff = network.nodeSets.end();
    for (auto nodeset = network.nodeSets.begin(); nodeset != network.nodeSets.end(); ++nodeset)
        if (nodeset->id.type == kvr::NodeSetType("agent")) {
            staff = nodeset;
            break;
        }
    // A network without agents gets an empty staff node set, so the steps below always have one to
    // rename and to attach attributes to.
    if (staff == network.nodeSets.end())
        staff = network.addNodeSet(kvr::NodeSetID(kvr::NodeSetType("agent"), kMedicalStaffNodeSet), 0);
    // With no interactions in the input, an empty graph is added, so later lookups by name find a
    // graph with no links.
    if (interactions == network.graphs.end()) {
        interactions = network.addGraph(kvr::GraphID(staff->id, staff->id, kMedicalInteractions));
        // No data, so no member linked to itself.
        interactions->matrixProperties.diagonal = false;
    } else {
        // When a graph was found, its source node set replaces the first agent node set picked
        // above, as a network can have several of them and the graph must match the one that is
        // renamed.
        staff = network.getNodeSet(interactions->id.type.source, true);
    }

    // The node set gets its new name before the graph's type is rebuilt from it. In the reverse
    // order the graph would still refer to the old name.
    staff->id.id = kMedicalStaffNodeSet;
    interactions->id.id = kMedicalInteractions;
    interactions->id.type = kvr::GraphType(staff->id, staff->id);

    const UnitKey key = parseUnitKey(cache);
    // Removes a colour attribute from the input first, so that the shift is the one value left.
    // All members of a network get the same text, which tells shifts apart in the pictures.
    staff->nodeAttributes.remove("color");
    staff->addAttributeVector("color", std::vector<std::string>(staff->nodeIds.size(), key.shift));

    // In- plus out-strength; an undirected graph gives its row sums.
    std::vector<float> sizes;
    float scale = 0;
    const kvr::graphmeasures::EDegreeType direction = interactions->matrixProperties.symmetric
                                                          ? kvr::graphmeasures::DEGREE_UNDIRECTED
                                                          : kvr::graphmeasures::DEGREE_TOTAL;
    // If the centrality cannot be computed, the plain degree fills sizes instead, so the attribute
    // is written in both cases. The scale returned by the first call is not applied.
    if (!kvr::graphmeasures::degreeCentrality(*interactions, true, direction, sizes, scale))
        kvr::graphmeasures::degree(*interactions, true, direction, sizes);
    // createHtmlPictureParameters refers to this attribute by the name "size"; the two must stay
    // the same.
    staff->addAttributeMeasureVector(CMeasureIdentity("size"), sizes);

    // The store came along when the cache was copied and describes the network before its graphs
    // were summed and renamed. Emptying it makes the measures get computed on the new graphs.
    target.getMeasureCache().store.clear();
}

// Prepares one input network and adds it to the running results. The work is done on a copy of the
// cache, so the graphs of the input stay as they were read.
void CReportMedicalHealth::init(CNetCache& cache)
{
    CReportRankedEntity::init(cache);
    // unitKey and unitNetwork are replaced on each call, so after the last one they describe the
    // network read last, which is the one the multi-unit page draws.
    unitKey = parseUnitKey(cache);
    CMutableNetCache target(measureScript);
    static_cast<CNetCache&>(target) = cache;
    createUnionNetCache(cache, target);
    if (parseUnitKey(cache) == unitKey) unitNetwork = target.net();
    // The first two prepared networks are kept whole, because the single-unit and comparison pages
    // measure and draw them after all input has been read.
    if (getNumberOfNetworks() == 1) firstUnitNetwork = target.net();
    if (getNumberOfNetworks() == 2) secondUnitNetwork = target.net();
    computeUnitMetrics(target);
    // Graphs that still name the staff node set by its old identifier have
    // no node set of that name; neither the merge nor a host or file writer
    // can place their nodes, so the network handed back goes without them.
    Network mergeable = target.net();
    // erase already returns the next graph, so the iterator is advanced only when nothing was
    // removed.
    for (auto graph = mergeable.graphs.begin(); graph != mergeable.graphs.end();) {
        if (mergeable.getNodeSet(graph->id.type.source, false) == mergeable.nodeSets.end() ||
            mergeable.getNodeSet(graph->id.type.target, false) == mergeable.nodeSets.end())
            graph = mergeable.graphs.erase(graph);
        else
            ++graph;
    }
    // The combined network is its own target, so it grows by one network per call.
    combinedNetwork.compute(mergeable, combinedNetwork);
    addOutputNetwork(mergeable);
}

// Adds one network to the entry of its unit, which is created on first use. Shifts and dates are
// sets: a day and a night network of the same date raise the network count by 2 and the shifts to
// 2, but the time periods just to 1.
void CReportMedicalHealth::computeUnitMetrics(CNetCache& cache)
{
    const UnitKey key = parseUnitKey(cache);
    UnitMetrics& metrics = unitMetrics[key.unit];
    metrics.networkCount += 1;
    metrics.shifts.insert(key.shift);
    metrics.timePeriods.insert(key.date);
    MeasureVec measures;
    getInteractionMeasures(measures);
    for (const velk::Measure& measure : measures) {
        // The key is made from the measure's identifier and the interaction graph. The page
        // methods build it the same way, so the statistics and the tables refer to the same
        // measure.
        const MeasureKey measureKey(velk::Measure(measure.id, getInteractsGraphId()));
        INetCache::StorePosition position;
        // A measure that cannot be computed adds nothing, so the unit's mean covers just the
        // networks where it succeeded.
        if (!cache.set(measureKey, position)) continue;
        metrics.measureStatistics[measure.id] += unitMeasureValue(position->second);
    }
}

// Reduces a measure to one number per network. A graph-level value is used if present, divided by
// its scale unless that is 0: 6 with scale 12 gives 0.5. Otherwise it is the mean of the
// normalized node values, so 0.2 and 0.6 give 0.4, and no nodes give 0.
double CReportMedicalHealth::unitMeasureValue(const MeasureValue& value)
{
    if (value.hasGraphLevel())
        return value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel;
    const std::vector<float> scaled =
        kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale);
    if (scaled.empty()) return 0;
    double sum = 0;
    for (float v : scaled) sum += v;
    return sum / static_cast<double>(scaled.size());
}

// Each unit adds one entry per statistic, so the averages are taken over units and not over
// networks. Units with 4 and 2 networks give an average of 3 networks per unit.
void CReportMedicalHealth::UnitStatistics::add(const UnitMetrics& metrics)
{
    unitCount += 1;
    networksPerUnit += metrics.networkCount;
    timePeriodsPerUnit += static_cast<double>(metrics.timePeriods.size());
    shiftsPerUnit += static_cast<double>(metrics.shifts.size());
    for (const auto& outcome : metrics.outcomeValues) outcomeStatistics[outcome.first] += outcome.second;
}

// Adds to whatever statistics already holds and does not reset it, so a second call on the same
// object would count each unit twice. close calls it once.
void CReportMedicalHealth::computeUnitStatistics(UnitStatistics& statistics)
{
    for (const auto& entry : unitMetrics) statistics.add(entry.second);
}

// Finishes the results and prints the pages. The number of networks, not the number of units,
// selects both the final processing and the layout: several networks of a single unit still give
// the multi-unit page.
void CReportMedicalHealth::close()
{
    const int count = getVelkScriptLoader().getNetworkCount();
    if (count == 2) {
        CNetCache combined(measureScript, combinedNetwork);
        computeUnitMetrics(combined);
    } else if (count > 2) {
        const auto interactions = combinedNetwork.getGraph(getInteractsGraphId(), false);
        if (interactions != combinedNetwork.graphs.end()) {
            // The mean weight of the combined links is the cutoff handed to filterEdges. Links of
            // weight 1, 2 and 6 give 9 / 3 = 3.
            double sum = 0;
            double links = 0;
            // A symmetric graph stores a link in both directions; this visitor passes over it
            // once, so sum and links count each link a single time.
            kvr::graphalgs::visitors::edges_if_symmetric_one_edge(std::as_const(*interactions),
                                                                  [&](int, auto it) {
                                                                      sum += it.value();
                                                                      links += 1;
                                                                  });
            // A graph without links gives a cutoff of 0 and avoids a division by zero.
            const double average = links != 0 ? sum / links : 0.0;
            kvr::graphalgs::filterEdges(*interactions, kvr::graphalgs::LESS_THAN,
                                        static_cast<float>(average));
        }
    }
    // Must come after the last computeUnitMetrics call and before the pages, since
    // printMultiReport reads the averages from unitStatistics.
    computeUnitStatistics(unitStatistics);
    for (kvr::EFileType format : getReport().formats) {
        OutStream* stream = nullptr;
        if (format == kvr::HTML)
            stream = &htmlStream;
        else if (format == kvr::TEXT)
            stream = &textStream;
        // Other output formats have no page of their own here and are skipped.
        if (stream == nullptr) continue;
        if (count == 1)
            printReport(*stream);
        else if (count == 2)
            printComparisonReport(*stream);
        else
            printMultiReport(*stream);
    }
    CReportRankedEntity::close();
}

// ---------------------------------------------------------------- pages

void CReportMedicalHealth::printPageHead(OutStream& stream)
{
    const std::vector<std::string> ids = getNetworkIds();
    appendTitle(velk::utils::createCommaSeparatedString(ids.begin(), ids.end(), 10), stream);
    // The precision stays in force on the underlying stream after this call, so it also affects
    // what is printed later. A stream with nothing beneath it is left alone.
    if (std::ostream* out = MedicalHealthStreamAccess::underlying(stream)) out->precision(2);
    stream.clearColumns();
}

void CReportMedicalHealth::printUnitPicture(const Network& network, const std::string& name,
                                            OutStream& stream)
{
    // Only a host draws the picture: without one its title would stand alone.
    if (!drawsPictures()) return;
    stream.printTitle(OutStream::Title(network.id, 1));
    stream << velk::utils::endl;
    stream.printParagraph(PictureParagraph);
    const bool drawn = createHtmlPicture(network, name, stream);
    stream << (drawn ? 1 : 0);
    stream << velk::utils::endl;
}

// Prints one value in the form that suits it. Density is a percentage with the fraction cut off,
// so 0.456 prints as 45%; a whole number such as 3.0 prints as 3; the rest is printed as a
// decimal.
void CReportMedicalHealth::printMeasureValue(const MeasureKey& key, const MeasureValue& value,
                                             OutStream& stream)
{
    double v = 0;
    // Node values are normalized and averaged into one figure, so that a node-level measure fits
    // in the same table cell as a graph-level one.
    if (value.isNodeLevel) {
        const std::vector<float> scaled =
            kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale);
        double sum = 0;
        for (float x : scaled) sum += x;
        v = scaled.empty() ? 0.0 : sum / static_cast<double>(scaled.size());
    } else {
        v = value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel;
    }
    // The range test comes before the conversion because turning a NaN, an infinity or a value too
    // large for int into an int is undefined. Such values go to printDecimal instead.
    if (key.id == "density" && std::isfinite(v) && std::fabs(v * 100) < 2147483647.0) {
        stream << (kvr::util::toString(static_cast<int>(v * 100)) + "%");
    } else if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 2147483647.0) {
        stream << static_cast<int>(v);
    } else {
        stream.printDecimal(static_cast<float>(v));
    }
}

void CReportMedicalHealth::printReport(OutStream& stream)
{
    printPageHead(stream);
    if (stream.isHtml()) printUnitPicture(firstUnitNetwork, "unit", stream);
    printMeasures(stream);
}

// Prints a table for the network as a whole and then tables for its members. The cache is built on
// the prepared network, the one that has the interaction graph under its fixed name.
void CReportMedicalHealth::printMeasures(OutStream& stream)
{
    CNetCache cache(measureScript, firstUnitNetwork);
    MeasureVec measures;
    getInteractionMeasures(measures);
    {
        // The section ends when this object is destroyed at the closing brace. The block therefore
        // keeps the second section from starting inside the first.
        velk::reports::start_section_or_page section("Quantitative Analysis", velk::reports::SECTION, stream);
        stream.printParagraph(
            OutStream::Paragraph(80, "This analyzes the network as a whole using different metrics."));
        stream.columns("30 20 40");
        stream.printTitle(OutStream::Title("Measure"));
        stream.printTitle(OutStream::Title(cache.net().id));
        stream.printTitle(OutStream::Title("Description"));
        stream << velk::utils::endl;
        stream.printUnderlines('-');
        for (const velk::Measure& measure : measures) {
            const MeasureKey key(velk::Measure(measure.id, getInteractsGraphId()));
            INetCache::StorePosition position;
            // A measure that cannot be computed gets no row at all. The comparison table differs,
            // since there one network may have the value while another lacks it.
            if (!cache.set(key, position)) continue;
            stream.printTitle(OutStream::Title(getMeasureName(measure)));
            printMeasureValue(key, position->second, stream);
            stream << getMeasureDescription(measure);
            stream << velk::utils::endl;
        }
        stream << velk::utils::endl;
    }
    {
        velk::reports::start_section_or_page section("Quantitative Analysis - Individual Level",
                                                     velk::reports::SECTION, stream);
        stream.printParagraph(
            OutStream::Paragraph(80, "This analyzes each individual's interactions within the network."));
        MeasureVec ranked;
        getRankedTableMeasures(ranked);
        printKeyNodes("", ranked, cache, true, stream);
    }
}

void CReportMedicalHealth::printComparisonReport(OutStream& stream)
{
    printPageHead(stream);
    if (stream.isHtml()) {
        printUnitPicture(firstUnitNetwork, "first-unit", stream);
        printUnitPicture(secondUnitNetwork, "second-unit", stream);
        printUnitPicture(combinedNetwork, "combined-unit", stream);
    }
    printComparisonMeasures(stream);
}

// Puts both units and their combination side by side, measured afresh on the networks saved by
// init.
void CReportMedicalHealth::printComparisonMeasures(OutStream& stream)
{
    MutableNetCacheVec caches(measureScript);
    // The order of insertion is the order of the columns: first unit, second unit, combined. The
    // column layout below has room for the measure name and exactly these three.
    caches.end_insert(firstUnitNetwork);
    caches.end_insert(secondUnitNetwork);
    caches.end_insert(combinedNetwork);
    MeasureVec measures;
    getInteractionMeasures(measures);
    {
        velk::reports::start_section_or_page section("Quantitative Analysis", velk::reports::SECTION, stream);
        stream.columns("30 20 20 20");
        stream.printTitle(OutStream::Title("Measure"));
        for (CMutableNetCache& cache : caches) stream.printTitle(OutStream::Title(cache.net().id));
        stream << velk::utils::endl;
        stream.printUnderlines('-');
        for (const velk::Measure& measure : measures) {
            const MeasureKey key(velk::Measure(measure.id, getInteractsGraphId()));
            stream.printTitle(OutStream::Title(getMeasureName(measure)));
            for (CMutableNetCache& cache : caches) {
                INetCache::StorePosition position;
                // Without a value an empty cell is printed, so the values of the networks after it
                // stay under their own headings.
                if (cache.set(key, position))
                    printMeasureValue(key, position->second, stream);
                else
                    stream << std::string();
            }
            stream << velk::utils::endl;
        }
        stream << velk::utils::endl;
    }
    MeasureVec ranked;
    getRankedTableMeasures(ranked);
    printKeyNodes("Quantitative Analysis - Individual Level", ranked, caches, true, stream);
}

// Prints averages over the units, then the pictures if a host draws them, and last the tables by
// unit and by outcome. close must have filled unitStatistics before this runs.
void CReportMedicalHealth::printMultiReport(OutStream& stream)
{
    printPageHead(stream);
    stream.printTitle(OutStream::Title("General Statistics"));
    stream << velk::utils::endl;
    {
        velk::reports::start_section section(stream);
        stream.columns("35 8r");
        // Counts distinct unit names, so five networks from two units print as 2.
        stream << "Number of units" << static_cast<int>(unitMetrics.size()) << velk::utils::endl;
        stream << "Average number of networks per unit";
        stream.printDecimal(medicalHealthMean(unitStatistics.networksPerUnit));
        stream << velk::utils::endl;
        stream << "Average number of time periods per unit";
        stream.printDecimal(medicalHealthMean(unitStatistics.timePeriodsPerUnit));
        stream << velk::utils::endl;
        stream << "Average number of shifts per unit";
        stream.printDecimal(medicalHealthMean(unitStatistics.shiftsPerUnit));
        stream << velk::utils::endl;
        stream << velk::utils::endl;
    }
    stream.printTitle(OutStream::Title("Performance Outcomes (average across units)"));
    stream << velk::utils::endl;
    {
        velk::reports::start_section section(stream);
        stream.columns("35 8r");
        for (const auto& outcome : unitStatistics.outcomeStatistics) {
            // Outcomes that were recorded but are not among the report's performanceOutcomes are
            // left out.
            if (performanceOutcomes.count(outcome.first) == 0) continue;
            stream << outcome.first.label;
            stream.printDecimal(medicalHealthMean(outcome.second));
            stream << velk::utils::endl;
        }
        stream << velk::utils::endl;
    }
    // The two titles head pictures that only a host draws.
    if (stream.isHtml() && drawsPictures()) {
        stream.clearColumns();
        stream.printTitle(
            OutStream::Title("Unit " + unitKey.unit + ", shift " + unitKey.shift + ", date " + unitKey.date));
        stream << velk::utils::endl;
        stream << (createHtmlPicture(unitNetwork, "unit", stream) ? 1 : 0);
        stream << velk::utils::endl;
        stream.printTitle(
            OutStream::Title("Central Graph for shift " + unitKey.shift + ", date " + unitKey.date));
        stream << velk::utils::endl;
        stream << (createHtmlPicture(combinedNetwork, "central-network", stream) ? 1 : 0);
        stream << velk::utils::endl;
    }
    printMeasuresByUnit(stream);
    printMeasuresByPerformanceOutcomesCorrelation(stream);
    appendFooter(stream);
}

// Returns the unit means of one measure in the order in which unitMetrics is walked. The column
// headings and the outcome values follow the same order, so entries can be matched by position. A
// unit without the measure gets an empty statistic from the lookup and counts as 0.
std::vector<float> CReportMedicalHealth::unitValues(const velk::Measure& measure)
{
    std::vector<float> values;
    for (auto& entry : unitMetrics)
        values.push_back(static_cast<float>(medicalHealthMean(entry.second.measureStatistics[measure.id])));
    return values;
}

// One row per measure and one column per unit, with each cell coloured by its distance from the
// mean over the units.
void CReportMedicalHealth::printMeasuresByUnit(OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Measures per unit"));
    stream << velk::utils::endl;
    velk::reports::start_section section(stream);
    stream.clearColumns();
    stream.addColumn(OutStream::Column("", 30));
    // One column per unit follows the column of measure names, so the table widens with the number
    // of units.
    for (std::size_t i = 0; i < unitMetrics.size(); ++i) stream.addColumn(OutStream::Column("", 20));
    stream << std::string();
    for (const auto& entry : unitMetrics) stream << entry.first;
    stream << velk::utils::endl;
    MeasureVec measures;
    getInteractionMeasures(measures);
    for (const velk::Measure& measure : measures) {
        stream.printTitle(OutStream::Title(getMeasureName(measure)));
        const std::vector<float> values = unitValues(measure);
        double centre = 0;
        for (float v : values) centre += v;
        if (!values.empty()) centre /= static_cast<double>(values.size());
        for (float v : values) {
            // Within 0.01 of the mean is yellow, below it blue, above it red. For 0.2, 0.5 and 0.8
            // the mean is 0.5, and the cells become blue, yellow and red.
            const char* colour = std::fabs(v - centre) < 0.01 ? "yellow" : (centre > v ? "blue" : "red");
            stream.setAttribute("background-color", std::string(colour));
            stream.printDecimal(v);
            // Cleared after each cell, so the colour does not spread to the next measure name.
            stream.clearAttribute("background-color");
        }
        stream << velk::utils::endl;
    }
}

void CReportMedicalHealth::printMeasuresByPerformanceOutcomesCorrelation(OutStream& stream)
{
    // Two points always lie on a line, so their correlation is 1, -1 or undefined and says
    // nothing. At least three units are needed for the table.
    if (unitMetrics.size() <= 2) return;
    stream.clearColumns();
    velk::reports::start_section_or_page section(
        "Pearson Correlations between measures and patient outcomes (n = " +
            kvr::util::toString(static_cast<int>(unitMetrics.size())) + ")",
        velk::reports::SECTION, stream);
    stream.clearColumns();
    stream.addColumn(OutStream::Column("", 30));
    for (std::size_t i = 0; i < performanceOutcomes.size(); ++i) stream.addColumn(OutStream::Column("", 20));
    stream << std::string();
    for (const PerformanceOutcome& outcome : performanceOutcomes) stream << outcome.label;
    stream << velk::utils::endl;
    MeasureVec measures;
    getInteractionMeasures(measures);
    for (const velk::Measure& measure : measures) {
        stream.printTitle(OutStream::Title(getMeasureName(measure)));
        const std::vector<float> x = unitValues(measure);
        for (const PerformanceOutcome& outcome : performanceOutcomes) {
            std::vector<float> y;
            // Walks the units in the same order as unitValues, so x[i] and y[i] belong to the same
            // unit. The lookup adds a default entry for a unit without this outcome, which keeps
            // both lists the same length.
            for (auto& entry : unitMetrics) y.push_back(entry.second.outcomeValues[outcome]);
            stream.printDecimal(kvr::measures::pearsonCorrelation(x, y));
        }
        stream << velk::utils::endl;
    }
}

bool CReportMedicalHealth::createHtmlPictureParameters(Network& network, const std::string& name,
                                                       velk::reports::ImageBuilderParameters& parameters)
{
    // The base sizes a one-mode first graph by betweenness; the unit
    // pictures size by interactions instead, so they are set afterwards.
    if (!CReportRankedEntity::createHtmlPictureParameters(network, name, parameters)) return false;
    parameters.entitySize = "medium";
    // Refers to the node attribute that createUnionNetCache stores from the strength of each
    // member's interactions.
    parameters.attributeToSizeBy = "size";
    return true;
}
