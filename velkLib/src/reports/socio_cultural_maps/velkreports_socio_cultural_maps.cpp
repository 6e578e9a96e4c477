// The socio-cultural maps report: parameters, the grid of fits over the
// Minkowski powers and attenuations, and the pages.

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/random_init.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/streams/markup_text.h"
#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/socio_cultural_maps/velkreports_socio_cultural_maps.h"
#include "velkreports_socio_cultural_maps_support.h"

using velk::utils::OutStream;

namespace kscm = kvr::graphalgs::scm;

namespace {

// The summary figures of a set of values: population standard deviation
// from the running sums, 0 without values.
double scmRunningStddev(const CRunningStatistics& statistics)
{
    // Variance is the mean of the squares minus the square of the mean. For the values 1 and 3,
    // sum is 4 and sumOfSquares is 10, so 10/2 - 2*2 = 1 and the deviation is 1.
    const long long n = static_cast<long long>(statistics.count);
    if (n <= 0) return 0;
    const double mean = statistics.sum / static_cast<double>(n);
    // Rounding can leave the difference slightly below zero when the values are almost equal.
    // Without the clamp to 0, sqrt would then return NaN.
    return std::sqrt(std::max(statistics.sumOfSquares / static_cast<double>(n) - mean * mean, 0.0));
}

// Mean from the running sum. An empty set gives 0 rather than a division by zero, in step with
// scmRunningStddev.
double scmRunningMean(const CRunningStatistics& statistics)
{
    return statistics.count != 0 ? statistics.sum / statistics.count : 0.0;
}

// Starting point for a search for the lowest chi-square. The largest double stands for "nothing
// found yet", so a smaller error replaces it at the first comparison, while two fresh records
// compared with each other replace nothing.
kscm::FitStatistics scmFreshStatistics()
{
    kscm::FitStatistics statistics;
    statistics.chiSquare = std::numeric_limits<double>::max();
    return statistics;
}

// Both names compared over the shorter length, ignoring case.
bool scmModelNameMatches(const std::string& text, const std::string& name)
{
    // Cutting both to the shorter length accepts abbreviations and longer spellings: "lev" and
    // "Levine model" both match "Levine". An empty text has length 0 and matches any name, so the
    // name that the caller tests first wins.
    const std::size_t length = std::min(text.size(), name.size());
    return kvr::util::equalsNoCase(text.substr(0, length), name.substr(0, length));
}

// One node per value, named by the value's text.
void createValuesNodeset(scm::Network& network, const kvr::NodeSetID& id, const std::vector<double>& values)
{
    // The node set may already exist, so it is emptied before filling. Nodes are appended in the
    // order of the values, which lets optimizeDimension address the node of values[k] by the index
    // k.
    auto nodes = velk::utils::getOrCreateNodeset(id, network);
    nodes->clear();
    for (const double value : values) nodes->append(kvr::string_lowercase(kvr::util::toString(value)));
}

void scmLabelRow(OutStream& stream, const std::string& label, const std::string& value)
{
    stream << label << value;
    stream.endOfLine();
}

void scmDecimalRow(OutStream& stream, const std::string& label, double value)
{
    stream << label;
    stream.printDecimal(value);
    stream.endOfLine();
}

void scmParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

}  // namespace

// The overall best also starts at the largest chi-square, so the first grid cell with a usable run
// takes it over.
scm::Result::Result() : bestStatistics(scmFreshStatistics()) {}

CReportSocioCulturalMaps::CReportSocioCulturalMaps(const CMeasureScript& measureScript_,
                                                   const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
}

CReportSocioCulturalMaps::~CReportSocioCulturalMaps() = default;

void CReportSocioCulturalMaps::parseParameters()
{
    CReportRankedEntity::parseParameters();
    const TiXmlElement* input = getParameter("input", true);

    parameters.modelTypeText = kvr::xml::Attribute(input, "modelType", false);
    // The order of these tests matters for an empty text, which matches here and selects Levine.
    // The text is kept as typed, because printParameters shows it instead of the enum value.
    if (scmModelNameMatches(parameters.modelTypeText, "Levine"))
        parameters.modelType = kscm::Levine;
    else if (scmModelNameMatches(parameters.modelTypeText, "Morgan"))
        parameters.modelType = kscm::Morgan;
    else
        throw kvr_exception("Unrecognized SCM model type " + parameters.modelTypeText);

    parameters.frequencyNetwork = kvr::xml::Attribute(input, "frequencyGraphId", false);
    // Fractions are dropped before the check, so 2.9 counts as 2 and 0.5 becomes 0 and is refused.
    // The condition is written as a negated range so that NaN is refused too: its comparisons are
    // false, and the negation turns that into a throw.
    const double dimensions = std::trunc(kvr::xml::NumberAttribute(input, "dimensions"));
    // Coordinates are named and printed for three axes only.
    if (!(dimensions >= 1 && dimensions <= 3))
        throw kvr_exception("The socio-cultural map dimensions must be 1, 2 or 3: " +
                            kvr::xml::Attribute(input, "dimensions", true));
    parameters.dimensions = static_cast<std::uint32_t>(dimensions);
    // Both lists are kept twice: the text for the parameter page and the parsed numbers for the
    // grid. The order of the numbers fixes the rows (powers) and columns (attenuations) of the
    // summary network.
    parameters.minkowskiPowerText = kvr::xml::Attribute(input, "minkowskiPowerValues", true);
    parameters.minkowskiPowers = velk::utils::makeVec<double>(parameters.minkowskiPowerText);
    parameters.attenuationText = kvr::xml::Attribute(input, "attenuationValues", true);
    parameters.attenuations = velk::utils::makeVec<double>(parameters.attenuationText);
    // A count outside the 32-bit range would wrap to another one (a
    // negative count to a near-endless run): refused. A text that is no
    // number stays 0 runs.
    const double repetitions = std::trunc(kvr::xml::NumberAttribute(input, "cellRepetitions"));
    if (repetitions < 0 || repetitions > static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        throw kvr_exception("The socio-cultural map cell repetitions must be a count from 0 to 4294967295: " +
                            kvr::xml::Attribute(input, "cellRepetitions", true));
    // Infinities have already failed the range test above, so the value that can still be
    // non-finite here is NaN, for which both comparisons were false. It becomes 0 runs, since
    // casting NaN to an integer is undefined.
    parameters.cellRepetitions = std::isfinite(repetitions) ? static_cast<std::uint32_t>(repetitions) : 0u;
    kvr::xml::BinaryAttribute(input, "allowNegativeMultipliers", parameters.allowNegativeMultipliers);
    const double seed = kvr::xml::NumberAttribute(input, "randomSeed");
    // Casting a double outside the 64-bit range is undefined, so the seed is first limited to
    // 9.2e18 either way, just inside the limit of about 9.22e18. A fraction is cut off by the
    // cast, and NaN or infinity gives seed 0.
    parameters.randomSeed = std::isfinite(seed) ? static_cast<std::int64_t>(std::max(std::min(seed, 9.2e18), -9.2e18))
                                                : 0;
    kvr::xml::BinaryAttribute(input, "invertFrequencies", parameters.invertFrequencies);
    kvr::xml::BinaryAttribute(input, "ignoreZeroFrequencies", parameters.ignoreZeroFrequencies);
    kvr::xml::BinaryAttribute(input, "publishSummaryNetwork", publishSummaryNetwork);
    kvr::xml::BinaryAttribute(input, "publishBestNetwork", publishBestNetwork);
}

// Does the whole computation, so that the append methods just print. The fits must be finished
// before the networks are handed over as output, because optimizeDimension fills them.
void CReportSocioCulturalMaps::init(CNetCache& cache)
{
    CReportRankedEntity::init(cache);
    // Every network starts a fresh entry: its pages name its own nodes.
    results.clear();
    const auto graph = velk::utils::getGraph(cache.net(), kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), parameters.frequencyNetwork),
                                             true);
    // The lookup uses the name with default node set types. The id of the graph found is stored
    // because optimizeDimension and the dyad tables need its real source and target types.
    parameters.frequencyGraphId = graph->id;
    optimizeDimension(cache, parameters.dimensions);
    // One dimension is optimized per call and the map was cleared above, so there is a single
    // entry here, the same one that appendText prints through results.begin().
    for (const auto& entry : results) {
        if (publishSummaryNetwork) addOutputNetwork(entry.second.summaryNetwork);
        if (publishBestNetwork) addOutputNetwork(entry.second.bestNetwork);
    }
}

// Fits the model for each pair of Minkowski power and attenuation, cellRepetitions times per pair,
// and keeps the run with the lowest chi-square. The coordinates and distances are then derived
// from that best run, so the steps after the grid loop depend on its outcome.
bool CReportSocioCulturalMaps::optimizeDimension(CNetCache& cache, Dimension dimension)
{
    kscm::OptimizationModel optimization(parameters.modelType);
    const auto graph = velk::utils::getGraph(cache.net(), parameters.frequencyGraphId, true);
    // The generator is seeded once, ahead of the whole grid. Seeding inside the loops would
    // restart the same random sequence for each repetition. As a consequence, changing the value
    // lists or the repetitions can also change the figures of later cells.
    CRandomInit::RandomReseed(static_cast<long>(parameters.randomSeed));
    // The same ignoreZeroFrequencies flag goes to the frequencies, to the error and later to
    // computeStatistics. They have to agree, or the error being minimized and the statistics
    // reported would be taken over different sets of entries.
    optimization.frequency.set(*graph, parameters.ignoreZeroFrequencies, parameters.invertFrequencies);
    optimization.error.ignoreZeroFrequencies = parameters.ignoreZeroFrequencies;
    optimization.parameters.allowNegativeMultipliers = parameters.allowNegativeMultipliers;

    scm::Result& result = results[dimension];
    result.dimension = static_cast<std::int32_t>(dimension);
    result.summaryNetwork.clear();
    // Node i of the Minkowski set and node j of the attenuation set stand for the i-th power and
    // the j-th attenuation. The edge values stored after each cell use these indices as row and
    // column.
    createValuesNodeset(result.summaryNetwork, scm::nodeset::Minkowski, parameters.minkowskiPowers);
    createValuesNodeset(result.summaryNetwork, scm::nodeset::Attenuation, parameters.attenuations);

    // The product is taken in double because three large counts could overflow an integer. It is 0
    // when a list is empty or there are no repetitions, but then the loop body that divides by it
    // is not reached.
    const double total = static_cast<double>(parameters.minkowskiPowers.size()) *
                         static_cast<double>(parameters.attenuations.size()) *
                         static_cast<double>(parameters.cellRepetitions);
    // Counts runs as they begin, not as they end. With 2 powers, 3 attenuations and 10 repetitions
    // the total is 60, so the 15th run reports 25 percent and the last one reports 100 before it
    // has been computed.
    double started = 0;
    for (std::size_t i = 0; i < parameters.minkowskiPowers.size(); ++i) {
        const double power = parameters.minkowskiPowers[i];
        for (std::size_t j = 0; j < parameters.attenuations.size(); ++j) {
            const double attenuation = parameters.attenuations[j];
            optimization.model->minkowskiPower = power;
            optimization.model->attenuation = attenuation;
            optimization.model->resize(dimension);

            // A cell without a best run shows zeros, not another cell's figures.
            Network cellNetwork;
            CRunningStatistics cellRuns;
            kscm::FitStatistics cellBest = scmFreshStatistics();
            for (std::uint32_t run = 0; run < parameters.cellRepetitions; ++run) {
                // Cancelling leaves the repetition loop alone. The outer loops continue, and while
                // the listener stays cancelled the remaining cells pass through with no runs and
                // store their empty figures.
                if (progressListener != nullptr && progressListener->isCancelled()) break;
                started += 1;
                if (progressListener != nullptr)
                    progressListener->update("Minkowski power " + kvr::util::toString(power) + ", attenuation " +
                                                 kvr::util::toString(attenuation),
                                             static_cast<int>(started / total * 100));
                const double error = optimization.run().finalError;
                // Each run is counted here, whether or not it improves on the best, so the minimum
                // and the deviation of the cell cover all the repetitions made.
                cellRuns += error;
                // The comparison is strict, so of two equal runs the earlier one stays, and a NaN
                // error is never taken. Statistics and network have to be captured at this point,
                // because the next repetition works on the same model object.
                if (cellBest.chiSquare > error) {
                    cellBest = kscm::computeStatistics(optimization.frequency, *optimization.model,
                                                       parameters.ignoreZeroFrequencies);
                    // An earlier run of this cell may already have filled the network, so it is
                    // emptied before the better run is written.
                    cellNetwork.clear();
                    velk::scm::createOutputNetwork(cache.net(), optimization.frequency, *optimization.model,
                                                   optimization.error, cellNetwork);
                    velk::scm::createInputParametersNodeset(parameters, cellNetwork);
                    cellNetwork.id = "SCM-Output M=" + kvr::util::toString(power) +
                                     " A=" + kvr::util::toString(attenuation);
                }
            }

            const int row = static_cast<int>(i);
            const int column = static_cast<int>(j);
            // Without runs there is no minimum to report, so the largest double is stored in its
            // place. A 0 would read as a perfect fit.
            scm::safeSetEdgeValue(result.summaryNetwork, scm::network::ChiSquareMin, row, column,
                                  cellRuns.count > 0 ? cellRuns.min : std::numeric_limits<double>::max());
            // The deviation describes the spread over the repetitions of the cell, whereas the
            // degrees of freedom, dispersion and Z-score stored next belong to its single best
            // run.
            scm::safeSetEdgeValue(result.summaryNetwork, scm::network::ChiSquareStddev, row, column,
                                  scmRunningStddev(cellRuns));
            scm::safeSetEdgeValue(result.summaryNetwork, scm::network::DegreesOfFreedom, row, column,
                                  cellBest.degreesOfFreedom);
            scm::safeSetEdgeValue(result.summaryNetwork, scm::network::Dispersion, row, column, cellBest.dispersion);
            scm::safeSetEdgeValue(result.summaryNetwork, scm::network::ZScore, row, column, cellBest.zScore);

            // The three fields change together so that the statistics, the network and the run
            // figures describe the same cell. A tie keeps the earlier cell, in order of power and
            // then attenuation. A cell without a best run still has the largest double and cannot
            // win, since the comparison is strict.
            if (result.bestStatistics.chiSquare > cellBest.chiSquare) {
                result.bestStatistics = cellBest;
                result.bestNetwork = cellNetwork;
                result.bestRunStatistics = cellRuns;
            }
        }
    }

    // Gathers the nodes that carry coordinates into one node set of the summary network. The
    // coordinates below and the axis tables later read from it, so its order decides which value
    // belongs to which node.
    auto scmNodes = velk::utils::getOrCreateNodeset(scm::SCM_NODESET_ID, result.summaryNetwork);
    scmNodes->clear();
    const kvr::GraphType& type = parameters.frequencyGraphId.type;
    const auto rows = velk::utils::getNodeset(result.bestNetwork, type.source, true);
    // In a square graph the source and target are the same nodes, so they are copied once, through
    // the position list 0 to n-1, along with their attributes. Otherwise the source nodes are
    // appended first and the target nodes after them.
    if (type.isSquare()) {
        std::vector<int> all(rows->nodeIds.size());
        for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<int>(k);
        scmNodes->copyAppend(*rows, all);
        for (const CAttribute& property : rows->properties) scmNodes->properties.add(property);
    } else {
        scm::appendScmNodeset(*scmNodes, *rows);
        scm::appendScmNodeset(*scmNodes, *velk::utils::getNodeset(result.bestNetwork, type.target, true));
    }

    // Has to follow the filling of scmNodes, whose nodes supply the coordinates.
    result.coordinates.append(*scmNodes);
    // A negative maxRank is raised to 0 first, because the cast to unsigned would turn -1 into
    // 4294967295 pairs. Distances are measured with the Minkowski power of the best fit, which is
    // known only after the grid loop.
    result.coordinateStats.compute(result.coordinates, static_cast<std::uint32_t>(std::max(maxRank, 0)),
                                   result.bestStatistics.minkowskiPower);

    result.summaryNetwork.id = "SCM-Output Summary";
    velk::scm::createInputParametersNodeset(parameters, result.summaryNetwork);
    return true;
}

// ---------------------------------------------------------------- pages

void CReportSocioCulturalMaps::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.setIndent(1);
    printParameters(stream);
    // The CSV output is an empty file (appendCsv), which a reader who asked
    // for it could take for a failed run.
    const std::vector<kvr::EFileType>& formats = getReport().formats;
    if (std::find(formats.begin(), formats.end(), kvr::CSV) != formats.end())
        scmParagraph(stream, "The CSV output is empty; the tables are on this page.");
    // Nothing but the title, parameters and footer appears when there is no result entry.
    if (!results.empty()) printResults(results.begin()->second, stream);
    appendFooter(stream);
}

void CReportSocioCulturalMaps::appendCsv(CNetCache&)
{
    // The report has no table of its own: the file exists and stays empty.
    // A stream that cannot be created fails the run.
    const velk::IStreamManager::StreamId id = getStreamId(kvr::CSV, std::string(), std::string());
    velk::IStreamManager& manager = getStreamManager();
    // A stream already open under this id is reused; otherwise one is created.
    std::ostream* out = manager.isStream(id) ? manager.getStream(id) : manager.createStream(id);
    {
        // The inner block ends the CSV wrapper before removeStream is called, since the wrapper
        // holds a reference to the stream being removed.
        velk::utils::OutCsvStream csv(*out);
    }
    manager.removeStream(id);
}

void CReportSocioCulturalMaps::printParameters(OutStream& stream)
{
    velk::reports::start_section section("Parameters", stream);
    scmParagraph(stream, "The following parameters were used to generate the report:");
    stream.columns("50 50");
    const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    scmLabelRow(stream, "Frequency network", parameters.frequencyGraphId.toString());
    scmLabelRow(stream, "Model", parameters.modelTypeText);
    scmLabelRow(stream, "Ignore zero frequencies?", flag(parameters.ignoreZeroFrequencies));
    scmLabelRow(stream, "Invert frequencies?", flag(parameters.invertFrequencies));
    // The flag is passed to the optimizer for either model, but it is listed for Levine alone.
    if (parameters.modelType == kscm::Levine)
        scmLabelRow(stream, "Allow negative multipliers?", flag(parameters.allowNegativeMultipliers));
    scmLabelRow(stream, "Minkowski power values", parameters.minkowskiPowerText);
    scmLabelRow(stream, "Attenuation values", parameters.attenuationText);
    scmLabelRow(stream, "Dimensions", std::to_string(parameters.dimensions));
    scmLabelRow(stream, "Repetitions", std::to_string(parameters.cellRepetitions));
    scmLabelRow(stream, "Random seed", std::to_string(parameters.randomSeed));
}

void CReportSocioCulturalMaps::printResults(const scm::Result& result, OutStream& stream)
{
    // parseParameters admits 1 to 3, so the default branch merely leaves out the introduction.
    switch (result.dimension) {
    case 1:
        scmParagraph(stream, "These are results for the SCM model using one coordinate dimension: x. The coordinate "
                             "for each node is stored as an attribute.");
        break;
    case 2:
        scmParagraph(stream, "These are results for the SCM model using two coordinate dimensions: x and y. The "
                             "coordinates for each node are stored as attributes.");
        break;
    case 3:
        scmParagraph(stream, "These are results for the SCM model using three coordinate dimensions: x, y, z. The "
                             "coordinates for each node are stored as attributes.");
        break;
    default:
        break;
    }
    printResultsOverview(result, stream);
    printResultsAxes(result, stream);
    printResultsDyads(result, stream);
}

// Prints the grid as optimizeDimension stored it in the summary network, then the figures of the
// one best run. The inner block closes the first section before the second one opens.
void CReportSocioCulturalMaps::printResultsOverview(const scm::Result& result, OutStream& stream)
{
    {
        velk::reports::start_section section("Results Summary", stream);
        scmParagraph(stream, "This table summarizes the optimization results for each Minkowski Power/Attenuation "
                             "pair from " +
                                 std::to_string(parameters.cellRepetitions) + " repetitions.");
        velk::reports::Table table(stream, "20 20 20 20 20 20", velk::reports::MEASURES_RANKED);
        table.printTitles(
            {"Minkowski", "Attenuation", "Min Chi-Square", "Stddev Chi-Square", "Dispersion", "Z-Score"});
        const scm::Network& summary = result.summaryNetwork;
        // Walks the grid in the order in which it was computed, with the attenuation changing
        // fastest. Two powers and three attenuations give six rows, and row and column must be the
        // same indices that were used for storing.
        for (std::size_t i = 0; i < parameters.minkowskiPowers.size(); ++i)
            for (std::size_t j = 0; j < parameters.attenuations.size(); ++j) {
                const int row = static_cast<int>(i);
                const int column = static_cast<int>(j);
                stream.printDecimal(parameters.minkowskiPowers[i]);
                stream.printDecimal(parameters.attenuations[j]);
                // The order of these ids has to match the last four column titles. Degrees of
                // freedom are stored per cell too but are shown just for the best model below.
                for (const kvr::GraphID* id : {&scm::network::ChiSquareMin, &scm::network::ChiSquareStddev,
                                               &scm::network::Dispersion, &scm::network::ZScore})
                    stream.printDecimal(scm::safeGetEdgeValue(summary, *id, row, column));
                stream.endOfLine();
            }
        stream.clearColumns();
    }
    velk::reports::start_section section("Best Model Overview", stream);
    scmParagraph(stream, "This shows statistics for the best model across all Minkowski Power/Attenuation pairs and "
                         "repetitions. The best model minimized the Chi-Square statistic between the estimated and "
                         "actual frequency values. All results below will pertain to this best model.");
    stream.columns("20 10");
    // If no run was taken as best, the chi-square printed here is still the largest double.
    const kscm::FitStatistics& best = result.bestStatistics;
    scmDecimalRow(stream, "Best Minkowski power value", best.minkowskiPower);
    scmDecimalRow(stream, "Best attenuation value", best.attenuation);
    scmDecimalRow(stream, "Chi-Square", best.chiSquare);
    scmDecimalRow(stream, "Degrees of freedom", best.degreesOfFreedom);
    scmDecimalRow(stream, "Dispersion", best.dispersion);
    scmDecimalRow(stream, "Z-Score", best.zScore);
}

void CReportSocioCulturalMaps::printResultsAxes(const scm::Result& result, OutStream& stream)
{
    // The axis tables carry no value summary; the switch is restored even
    // when a table fails.
    struct SummarySwitch {
        explicit SummarySwitch(bool& value_) : value(value_), saved(value_) { value = false; }
        ~SummarySwitch() { value = saved; }
        // A reference, so the switch acts on the report's own printValueSummaries, which
        // printRankedMeasure runs under until this object goes out of scope.
        bool& value;
        bool saved;
    } summarySwitch(printValueSummaries);

    // This is the node set the coordinates were appended from, so position k in x, y or z belongs
    // to node k of it.
    const auto nodes = velk::utils::getNodeset(result.summaryNetwork, scm::SCM_NODESET_ID, true);
    printAxis(result, *nodes, result.coordinates.x, "X-Axis", stream);
    if (result.dimension >= 2) printAxis(result, *nodes, result.coordinates.y, "Y-Axis", stream);
    if (result.dimension >= 3) printAxis(result, *nodes, result.coordinates.z, "Z-Axis", stream);
}

void CReportSocioCulturalMaps::printAxis(const scm::Result& result, const CNodeSet& nodes,
                                         const std::vector<float>& values, const std::string& axis,
                                         OutStream& stream)
{
    // An axis without values gets no section at all, which also keeps the statistics below from
    // being built over an empty list.
    if (values.empty()) return;
    {
        velk::reports::start_section section(axis + " Summary", stream);
        scmParagraph(stream, "This analyzes the node values along the " + axis);
        const CStatisticsT<float> statistics(values);
        // Several nodes can share the extreme value; the first of them is named. Without a
        // position the name stays empty instead of reading the front of an empty list.
        const auto nodeName = [&](const std::vector<int>& positions) {
            return positions.empty() ? std::string() : nodes.getNodeName(positions.front());
        };
        stream.columns("20 10 20");
        stream << std::string("Maximum value");
        stream.printDecimal(statistics.max);
        stream << nodeName(statistics.maxIndices);
        stream.endOfLine();
        stream << std::string("Minimum value");
        stream.printDecimal(statistics.min);
        stream << nodeName(statistics.minIndices);
        stream.endOfLine();
        stream << std::string("Average value");
        stream.printDecimal(statistics.mean);
        stream.endOfLine();
        stream << std::string("Std.dev");
        stream.printDecimal(statistics.stdDev);
        stream.endOfLine();
        stream.clearColumns();
    }

    // Wraps the axis values as a node-level measure, for example "attribute-X-Axis", so that the
    // ranking code for ordinary measures can print them.
    const MeasureKey key(velk::Measure("attribute-" + axis, nodes.id));
    MeasureValue value(nodes.id);
    value.isNodeLevel = true;
    value.nodeLevel = values;
    // The cache is built on the summary network because the node set named in the key lives there,
    // not in the network the report was run on.
    CNetCache cache(getMeasureScript(), result.summaryNetwork);

    stream.printTitle(OutStream::Title(axis + " Highest Values", 1));
    stream.endOfLine();
    // This call and the one for the lowest values share the same cache, value and key. They differ
    // in the caption and in the second flag, which is true for the highest and false for the
    // lowest.
    printRankedMeasure("", "Nodes with the highest computed " + axis, true, true, cache, value, key, stream);
    stream.decrementIndent(1);
    stream.printTitle(OutStream::Title(axis + " Lowest Values", 1));
    stream.endOfLine();
    printRankedMeasure("", "Nodes with the lowest computed " + axis, true, false, cache, value, key, stream);
    stream.decrementIndent(1);
}

void CReportSocioCulturalMaps::printResultsDyads(const scm::Result& result, OutStream& stream)
{
    const CRunningStatistics& distances = result.coordinateStats.statistics;
    // Without at least one pair there is no minimum, maximum or mean to show, so the summary is
    // left out. The two ranked tables below are still printed, with their titles but possibly no
    // rows.
    if (distances.count >= 1) {
        velk::reports::start_section section("Inter-Node Distance Summary (Minkowski distance)", stream);
        scmParagraph(stream, "The SCM outputs a coordinate for each node. The Minkowski distance of two nodes "
                             "measures the similarity of the nodes. The distance has been computed for each node "
                             "pair and the results given below.");
        stream.columns("50 10");
        scmDecimalRow(stream, "Minimum distance", distances.min);
        scmDecimalRow(stream, "Maximum distance", distances.max);
        scmDecimalRow(stream, "Average distance", scmRunningMean(distances));
        scmDecimalRow(stream, "Std.dev distance", scmRunningStddev(distances));
    }
    printResultsDyads(result, "Highest Inter-Node Distance",
                      "This shows nodes that are farthest apart based on Minkowski distance.",
                      result.coordinateStats.pairs.top, stream);
    printResultsDyads(result, "Lowest Inter-Node Distance",
                      "This shows nodes that are closest together based on Minkowski distance.",
                      result.coordinateStats.pairs.bottom, stream);
}

// Prints one ranked list of node pairs. It is a template because the highest and lowest pairs are
// held in containers of different types, while the table is the same for both.
template <class Container>
void CReportSocioCulturalMaps::printResultsDyads(const scm::Result& result, const std::string& title,
                                                 const std::string& text, const Container& pairs, OutStream& stream)
{
    velk::reports::start_section section(title, stream);
    scmParagraph(stream, text);
    // The legend is printed just when values are coloured. The style object lives to the end of
    // this block, so it applies to the legend and not to the table after it.
    if (colorValues) {
        velk::reports::StyleClass style(stream, velk::reports::MEASURES_VALUE_CLASSIFICATION);
        const std::string legend = velk::reports::getClassifiedMeasureString(stddevMultiple);
        // The legend's coloured spans are markup on a page.
        if (stream.isHtml())
            stream.printMarkup(legend);
        else
            scmParagraph(stream, velk::utils::markupText(legend));
    }
    velk::reports::Table table(stream, "8 20 20 20 20 10", velk::reports::MEASURES_RANKED);
    table.printTitles({"Rank", "Source Nodeset", "Source Node", "Target Nodeset", "Target Node", "Value"});

    // Mean and deviation come from the statistics over all distances, not from the pairs listed,
    // so a colour tells how unusual a distance is in the whole map. Just the value field changes
    // from row to row.
    ranked_entity::MeasureValueStats stats;
    stats.mean = scmRunningMean(result.coordinateStats.statistics);
    stats.stddev = scmRunningStddev(result.coordinateStats.statistics);
    stats.multiple = stddevMultiple;
    // Turns the row and column positions of a pair back into node set and node names, using the
    // network of the best run.
    const scm::CoordinateNodeset nodes(result.bestNetwork, parameters.frequencyGraphId);
    int rank = 0;
    for (const auto& pair : pairs) {
        // The rank is simply the position in the list, so pairs with equal distances still get
        // different numbers. It is written before the colour object exists and therefore stays
        // uncoloured, while the names and the value after it fall within that object's lifetime.
        stream << ++rank;
        stats.value = pair.value;
        velk::reports::color_text_by_value<ranked_entity::MeasureValueStats> color(stats, stream, colorValues);
        stream << nodes.nodeset(pair.row).id.toString() << nodes.name(pair.row);
        stream << nodes.nodeset(pair.col).id.toString() << nodes.name(pair.col);
        stream.printDecimal(pair.value);
        stream.endOfLine();
    }
    stream.clearColumns();
}

// The template body is in this source file, so the two container types are instantiated here
// explicitly. Another type of pair list needs its own line if it is to be used from a different
// source file.
template void CReportSocioCulturalMaps::printResultsDyads<CReportSocioCulturalMaps::HighestPairs>(
    const scm::Result&, const std::string&, const std::string&, const HighestPairs&, OutStream&);
template void CReportSocioCulturalMaps::printResultsDyads<CReportSocioCulturalMaps::LowestPairs>(
    const scm::Result&, const std::string&, const std::string&, const LowestPairs&, OutStream&);
