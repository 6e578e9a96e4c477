/*
 * Computes spatial autocorrelation and variogram statistics for chosen node attributes, then
 * writes them as report text, a ranking and a line chart. init derives one distance function
 * between target nodes from the locations they are linked to and runs compute for each attribute,
 * which puts its results in the measure cache. Later appendText runs print for each attribute,
 * which looks the results up under the same ids and the same measureInput, so parseParameters and
 * init have to run first. The statistics fields are working space overwritten for every attribute;
 * results of earlier attributes survive in the cache, not in the fields.
 */
#include "velk/reports/geography/velkreports_spatial_patterns.h"

#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/spatial.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/statistics/spatial_autocorrelation.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;

namespace {

using SpatialPatternsGraph = CReportSpatialPatterns::Graph;
using SpatialPatternsByAverage =
    kvr::netmeasures::SpatialDistanceCalculator<SpatialPatternsGraph, kvr::geospatial::DistanceCalculator>;

// The distances of every target pair computed once per network and read by
// every attribute's statistics (the same values the distance function
// gives), row by row. Larger node sets ask the function each time, to bound
// memory.
class SpatialPatternsDistanceTable : public kvr::DyadFunction {
public:
    // At this limit the table holds 4096 * 4096 = 16,777,216 doubles, or 128 MiB, plus 16 MiB of
    // flags.
    static constexpr int kLargestTabled = 4096;

    // Asks the function for every ordered pair, the diagonal included, so it relies on neither
    // symmetry nor a zero distance from a node to itself. Above the limit it returns with tabled
    // still false, and get then forwards each request.
    SpatialPatternsDistanceTable(const kvr::DyadFunction& function, int count) : function(function), count(count)
    {
        if (count > kLargestTabled) return;
        const std::size_t n = static_cast<std::size_t>(count);
        // Pairs without a distance stay NaN, which is what a reader of tableRow meets, while get
        // reports them through the known flags.
        distances.assign(n * n, std::numeric_limits<double>::quiet_NaN());
        known.assign(n * n, 0);
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j) {
                double d = 0;
                if (!function.get(i, j, d)) continue;
                const std::size_t at = static_cast<std::size_t>(i) * n + static_cast<std::size_t>(j);
                distances[at] = d;
                known[at] = 1;
            }
        // Set only once both arrays are filled, since get and tableRow index them on the strength
        // of this flag alone.
        tabled = true;
    }

    bool get(int i, int j, double& d) const override
    {
        // Indices outside the table go to the function as well, so its own answer for them is
        // kept.
        if (!tabled || i < 0 || j < 0 || i >= count || j >= count) return function.get(i, j, d);
        // Row-major position: with count 5, pair (2, 3) is at 2 * 5 + 3 = 13.
        const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(count) + static_cast<std::size_t>(j);
        // The caller's d is left untouched when the pair has no distance.
        if (known[at] == 0) return false;
        d = distances[at];
        return true;
    }

    // Gives direct access to a whole row, or nullptr when there is no table or the row cannot
    // supply that many columns; callers then have to use get. The pointer is valid only as long as
    // this object lives.
    const double* tableRow(int i, int columns) const override
    {
        if (!tabled || i < 0 || i >= count || columns > count) return nullptr;
        return distances.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(count);
    }

private:
    // Held by reference and still used after construction whenever get forwards, so the function
    // must outlive the table.
    const kvr::DyadFunction& function;
    int count;
    bool tabled = false;
    std::vector<double> distances;
    std::vector<unsigned char> known;
};

// Progress steps of 100 / (attributes + 1), kept as integers.
int spatialPatternsNextPercent(int percent, std::size_t attributes)
{
    // The extra 1 in the divisor keeps the last attribute below 100: three attributes give 25, 50
    // and 75. The fraction is dropped at each step, so six attributes give 14, 28, 42, 56, 70 and
    // 84.
    const float step = 100.0f / static_cast<float>(attributes + 1);
    return static_cast<int>(static_cast<float>(percent) + step);
}

}  // namespace

const std::string CReportSpatialPatterns::MORAN_KEY = "moranI";
const std::string CReportSpatialPatterns::GEARY_KEY = "gearyC";
const std::string CReportSpatialPatterns::LOCAL_MORAN_KEY = "localMoranI";
const std::string CReportSpatialPatterns::VARIOGRAM_KEY = "variogram";
const std::string CReportSpatialPatterns::VARIOGRAM_BIN_KEY = "variogramBin";

CReportSpatialPatterns::CReportSpatialPatterns(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
}

CReportSpatialPatterns::~CReportSpatialPatterns() = default;

// Joins key and attribute with a dash, so "moranI" and "age" give "moranI-age". compute and print
// both build their ids here; a change to the format therefore reaches storing and lookup together.
std::string CReportSpatialPatterns::resultId(const std::string& key, const kvr::string_lowercase& attribute)
{
    return key + "-" + std::string(attribute);
}

void CReportSpatialPatterns::parseParameters()
{
    locationNodeSetId = velk::xml::parseNodeSet(getParameter("locationNodeset", true));
    targetNodeSetId = velk::xml::parseNodeSet(getParameter("targetNodeset", true));
    agentLocationGraphId = velk::xml::parseMatrix(getParameter("agentLocationGraph", true));
    // Cleared so that parsing again replaces the earlier attributes instead of adding to them.
    targetAttributes.clear();
    for (const TiXmlElement* attribute = getParameter("targetAttribute", false); attribute != nullptr;
         attribute = attribute->NextSiblingElement("targetAttribute"))
        targetAttributes.insert(kvr::string_lowercase(kvr::xml::Attribute(attribute, "id", true)));
}

void CReportSpatialPatterns::init(CNetCache& cache)
{
    CReportRankedEntity::init(cache);
    geospatialNetwork = cache.net();
    geospatialNetwork.id += " Geospatial";
    // measureInput is part of every cache key that compute writes and print reads, so it has to be
    // settled before the loop below and stay unchanged until printing is done.
    measureInput.clear();
    measureInput.nodesets.insert(targetNodeSetId);

    const Network& network = cache.net();
    const auto graph = velk::utils::getGraph(network, agentLocationGraphId, true);
    const auto locations = velk::utils::getNodeset(network, locationNodeSetId, true);
    const auto targets = velk::utils::getNodeset(network, targetNodeSetId, true);
    kvr::geospatial::DistanceCalculator calculator(*locations);
    // Rows are target nodes, columns locations.
    Graph located;
    // The link matrix may be given in either direction. If its source is the target node set it
    // already has targets as rows; otherwise it is transposed.
    if (kvr::util::equalsNoCase(graph->id.type.source.id, targets->id.id)) {
        located = *graph;
    } else {
        kvr::graphalgs::transpose(*graph, located);
    }
    // Every pair of targets asks for every pair of their locations: with no
    // more locations than targets each location pair is computed once (a
    // table of at most 32 MB).
    constexpr int kLargestTabledLocations = 2048;
    const int locationCount = static_cast<int>(locations->nodeIds.size());
    // With 2000 targets and 500 locations the table is built; with 500 targets and 2000 locations
    // it is not, as many of its entries might never be asked for.
    if (locationCount <= located.rows() && locationCount <= kLargestTabledLocations) calculator.tabulate();
    const SpatialPatternsByAverage distances(located, calculator, kvr::netmeasures::Average);
    const SpatialPatternsDistanceTable table(distances, located.rows());
    // Points at a local object, so the pointer must be reset on every way out of init, which is
    // why the loop sits in a try block that clears it and rethrows.
    spatialWeights = &table;
    try {
        int percent = 0;
        for (const kvr::string_lowercase& attribute : targetAttributes) {
            percent = spatialPatternsNextPercent(percent, targetAttributes.size());
            progress("Computing...", percent);
            compute(cache, attribute);
        }
    } catch (...) {
        spatialWeights = nullptr;
        throw;
    }
    spatialWeights = nullptr;
    // Comes after the loop because compute adds the local results to this network's target nodes.
    addOutputNetwork(geospatialNetwork);
}

// Works out all statistics of one attribute and caches them. The early returns come before the
// first cache write, so an attribute has either all of its results or none from this call.
void CReportSpatialPatterns::compute(CNetCache& cache, const kvr::string_lowercase& attribute)
{
    auto targets = velk::utils::getNodeset(geospatialNetwork, targetNodeSetId, true);
    velk::utils::getNodeset(geospatialNetwork, locationNodeSetId, true);
    velk::utils::getGraph(geospatialNetwork, agentLocationGraphId, true);
    // The distances exist only while the loop in init is running.
    if (spatialWeights == nullptr) return;

    // One number per target node, in node order: a node without a value or
    // with several (a list) would shift every later value onto the wrong
    // node, so such an attribute gets no results.
    std::vector<double> values;
    const auto column = targets->nodeAttributes.find(attribute);
    const int count = static_cast<int>(targets->nodeIds.size());
    if (column == targets->nodeAttributes.end() || count == 0) return;
    const AttributeType type = column->first.type;
    // Both the declared type of the attribute and the stored type of its column must be numeric
    // before getNumberValues is used.
    if ((type != AttributeType::NUMBER && type != AttributeType::CATEGORY_NUMBER) ||
        column->second.type != CData::NUMBER)
        return;
    for (int node = 0; node < count; ++node) {
        const std::vector<float> numbers = column->second.getNumberValues(node);
        // With values 4, none, 7 the method ends at the second node; skipping it would have put 7
        // in that node's place.
        if (numbers.size() != 1) return;
        values.push_back(static_cast<double>(numbers.front()));
    }

    velk::utils::computeMoranGeary(*spatialWeights, values, moranI, gearyC);
    MeasureValue scalar;
    scalar.isGraphLevel = true;
    scalar.graphLevel = moranI;
    cache.cache(MeasureKey(velk::Measure(resultId(MORAN_KEY, attribute), measureInput)), scalar);
    scalar.graphLevel = gearyC;
    cache.cache(MeasureKey(velk::Measure(resultId(GEARY_KEY, attribute), measureInput)), scalar);

    velk::utils::localMoranI(*spatialWeights, values, localMoran);
    MeasureValue local(targets->id);
    local.nodeLevel = localMoran;
    cache.cache(MeasureKey(velk::Measure(resultId(LOCAL_MORAN_KEY, attribute), measureInput)), local);
    // Also stored as a node attribute, so the values leave with the output network and not just
    // through the cache.
    targets->addAttributeVector(kvr::string_lowercase(resultId(LOCAL_MORAN_KEY, attribute)), localMoran);

    float binWidth = 0;
    velk::utils::binnedNodeVariogram(*spatialWeights, values, VARIOGRAM_BINS, true, variogram, binWidth);
    variogramBins.clear();
    // Multiples of the bin width starting at one width, not at zero: a width of 2.5 gives 2.5, 5,
    // 7.5 and so on, one for each bin.
    for (int k = 0; k < VARIOGRAM_BINS; ++k) variogramBins.push_back(static_cast<float>(k + 1) * binWidth);
    // Lists of bins, not node values: no level flag, so that nothing takes
    // them for values of some node set.
    MeasureValue bins;
    bins.nodeLevel = variogram;
    cache.cache(MeasureKey(velk::Measure(resultId(VARIOGRAM_KEY, attribute), measureInput)), bins);
    bins.nodeLevel = variogramBins;
    cache.cache(MeasureKey(velk::Measure(resultId(VARIOGRAM_BIN_KEY, attribute), measureInput)), bins);
}

void CReportSpatialPatterns::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    velk::reports::paragraph(stream,
                             "The latitude and longitude of the Location nodes was used to compute distances between "
                             "them.");
    int percent = 0;
    for (const kvr::string_lowercase& attribute : targetAttributes) {
        percent = spatialPatternsNextPercent(percent, targetAttributes.size());
        progress("Printing...", percent);
        print(cache, attribute, stream);
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

// Reloads the fields from the cache, because after init they hold whatever the last computed
// attribute left there.
void CReportSpatialPatterns::print(CNetCache& cache, const kvr::string_lowercase& attribute, OutStream& stream)
{
    velk::utils::getNodeset(geospatialNetwork, targetNodeSetId, true);
    velk::utils::getNodeset(geospatialNetwork, locationNodeSetId, true);
    const MeasureStore& store = cache.getMeasureCache().store;
    MeasureValue value;
    value.graphLevel = -1;
    store.find(resultId(MORAN_KEY, attribute), measureInput, value);
    moranI = value.graphLevel;
    store.find(resultId(GEARY_KEY, attribute), measureInput, value);
    gearyC = value.graphLevel;
    store.find(resultId(VARIOGRAM_KEY, attribute), measureInput, value);
    variogram = value.nodeLevel;
    store.find(resultId(VARIOGRAM_BIN_KEY, attribute), measureInput, value);
    variogramBins = value.nodeLevel;

    // A named object, so it lives until the method returns and spans everything printed below.
    velk::reports::start_section section(std::string(attribute), stream);
    velk::reports::printMoranAndGeary(stream, moranI, gearyC);
    velk::reports::paragraph(stream, "Spatial Variogram ");
    // Takes the chart data from variogram and variogramBins, which must already be loaded for this
    // attribute; the id passed in serves only to name the file.
    printSpatialVariogram(cache, resultId(VARIOGRAM_KEY, attribute), stream);

    const std::string localId = resultId(LOCAL_MORAN_KEY, attribute);
    const auto local = store.find(localId, measureInput);
    // Without a cached local result, as after an early return in compute, the ranking is left out.
    if (local != store.end(localId)) {
        localMoran = local->second.nodeLevel;
        printRankedMeasure("Local Spatial Clustering",
                           "Ranks non-location nodes by the local clustering near them of an attribute of interest.",
                           true, true, cache, local->second, local->first, stream);
        stream.decrementIndent(1);
    }
}

// The null test has to come first, as it guards the call on the loader.
bool CReportSpatialPatterns::severalNetworks() const
{
    return scriptLoader != nullptr && getVelkScriptLoader().getNetworkCount() > 1;
}

void CReportSpatialPatterns::printSpatialVariogram(CNetCache& cache, const std::string& name, OutStream& stream)
{
    std::string fileName = getReport().fileName;
    // The network id joins the name only when several networks are reported, to keep their charts
    // apart.
    if (severalNetworks()) fileName += "-" + velk::sanitizeFileNamePart(cache.net().id);
    fileName =
        uniqueFileName(velk::reports::idOwner({"variogram", severalNetworks() ? cache.net().id : "", name}),
                       fileName + "-" + velk::sanitizeFileNamePart(name) + "-variogram.png");
    createHtmlLineChart(velk::reports::variogramDataset(variogramBins, variogram),
                        velk::reports::variogramChartParameters(fileName), stream);
}
