// The distance output of the network-distribution report: the distance
// tables of the two-network comparison, the distance matrices of the
// multi-network page and the distance analysis pages.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kelvra/measures/degree.h"
#include "kelvra/string_utils.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/network_distribution/velkreports_network_distribution.h"

namespace {

using NddOutStream = velk::utils::OutStream;
using velk::reports::start_section_or_page;
using velk::reports::start_section_without_indent;

void nddParagraph(NddOutStream& stream, const std::string& text)
{
    stream.printParagraph(NddOutStream::Paragraph(80, text));
}

void nddTitle(NddOutStream& stream, const std::string& text) { stream.printTitle(NddOutStream::Title(text, 1)); }

// A mode other than UNION_MODE gets the intersect sentence, so callers should pass one of the two
// real modes.
std::string nddModeSentence(network_distribution::EMode mode)
{
    return mode == network_distribution::UNION_MODE
               ? "Union Method - isolate nodes are added to each nodeset to make them the same across meta-networks"
               : "Intersect Method - nodes are removed from each nodeset to make them the same across "
                 "meta-networks";
}

const char* const kNddNoDistances = "There are no distances calculated.";

}  // namespace

// Prints one section per method with a table for each mode. The pairwise results are read
// directly, not the distance network, because the raw distance is wanted beside the scaled one.
void CReportNetworkDistribution::printComparisonDistances(const Wrapper& wrapper, OutStream& stream)
{
    start_section_or_page section("Distance Analysis - " + network_distribution::toString(wrapper._method),
                                  velk::reports::SECTION, stream);
    printDistanceDescription(wrapper, stream);
    const std::pair<const Factory*, network_distribution::EMode> modes[] = {
        {&wrapper._unionFactory, network_distribution::UNION_MODE},
        {&wrapper._intersectFactory, network_distribution::INTERSECT_MODE}};
    for (const auto& mode : modes) {
        // The title object lives for one turn of the loop, so its section ends before the next
        // mode begins.
        start_section_without_indent title(network_distribution::toString(mode.second), stream);
        // Two networks of which one is an anchor kept out of the union give
        // no pair to measure.
        if (mode.first->_pairwiseResults.empty())
            nddParagraph(stream, kNddNoDistances);
        else
            printComparisonDistances(mode.first->_pairwiseResults.front(), mode.second, stream);
        stream.clearColumns();
    }
}

// The three column widths belong to the three titles below and to the three values written by
// printComparisonDistanceRow; they have to change together.
void CReportNetworkDistribution::printComparisonDistances(const kvr::netalgs::distance::Result& result,
                                                          network_distribution::EMode mode, OutStream& stream)
{
    stream.columns("30 30 30");
    nddTitle(stream, "Network");
    nddTitle(stream, "Distance");
    nddTitle(stream, "Distance (unscaled)");
    stream.endOfLine();
    printComparisonDistanceRow("Overall meta-network", result.overall, mode, stream);
    for (const auto& graph : result.graphs) printComparisonDistanceRow(graph.first.toString(), graph.second, mode, stream);
}

// Scales on its own, independently of the factory's _normalise flag. Distance 6 with scale 24
// prints 0.25 and 6; when the scale is not positive, both columns show the raw distance.
void CReportNetworkDistribution::printComparisonDistanceRow(const std::string& label,
                                                            const kvr::netalgs::distance::DistanceResult& result,
                                                            network_distribution::EMode mode, OutStream& stream)
{
    const bool unionMode = mode == network_distribution::UNION_MODE;
    const double distance = unionMode ? result.unionDistance : result.intersectDistance;
    const double scale = unionMode ? result.unionScale : result.intersectScale;
    stream << label << (scale > 0 ? distance / scale : distance) << distance << velk::utils::endl;
}

// Describes both modes at once for a section covering a whole wrapper; the overload taking a
// factory describes just the mode of that factory.
void CReportNetworkDistribution::printDistanceDescription(const Wrapper& wrapper, OutStream& stream)
{
    nddParagraph(stream, "The distance values are computed using " + network_distribution::toString(wrapper._method) +
                             " in two different ways:");
    nddParagraph(stream, nddModeSentence(network_distribution::UNION_MODE));
    nddParagraph(stream, nddModeSentence(network_distribution::INTERSECT_MODE));
}

void CReportNetworkDistribution::printDistanceDescription(const Factory& factory, OutStream& stream)
{
    nddParagraph(stream, "The distance values are computed using " + network_distribution::toString(factory._method) +
                             ".");
    nddParagraph(stream, "The meta-networks are transformed before the distance calculation by the " +
                             nddModeSentence(factory._mode) + ".");
}

void CReportNetworkDistribution::printNetworkDistanceMatrix(const WhichGraph&, OutStream& stream)
{
    // The table needs a column for each specialty and input plus one for the row label, so 5
    // inputs already make 11 columns; beyond that it is left out.
    if (inputNetworkCount() > 5) return;
    for (const Wrapper* wrapper : shownWrappers()) printNetworkDistanceMatrix(WhichGraph(), *wrapper, stream);
}

// Prints one table per mode. Each gets its own title and description, and the columns are cleared
// so that the next title does not inherit the table layout.
void CReportNetworkDistribution::printNetworkDistanceMatrix(const WhichGraph& which, const Wrapper& wrapper,
                                                            OutStream& stream)
{
    start_section_or_page section("Network Distance Matrix", velk::reports::SECTION, stream);
    nddParagraph(stream, which._overall ? std::string("This shows the overall distance between each meta-network.")
                                        : "This shows the distance between the " + which._graphId.toString() +
                                              " network of each meta-network.");
    for (const Factory* factory : {&wrapper._unionFactory, &wrapper._intersectFactory}) {
        start_section_without_indent title(network_distribution::toString(factory->_mode), stream);
        printDistanceDescription(*factory, stream);
        printNetworkDistanceMatrix(which, *factory, stream);
        stream.clearColumns();
    }
}

// Rows are the inputs, columns are the specialties followed by the inputs. Nothing is printed when
// the graph is unknown or when there are fewer than two inputs to compare.
void CReportNetworkDistribution::printNetworkDistanceMatrix(const WhichGraph& which, const Factory& factory,
                                                            OutStream& stream)
{
    Net result;
    if (!factory.getResult(which, result) || result.graphs.empty()) return;
    const CNodeSet& nodes = result.nodeSets.front();
    const int c = static_cast<int>(nodes.nodeIds.size());
    if (c - network_distribution::SPECIALTY_COUNT < 2) return;
    const auto& graph = result.graphs.front();
    stream.clearColumns();
    // Runs to c inclusive to leave room for the row label: 3 inputs give c = 8, hence 9 columns
    // and 3 rows.
    for (int i = 0; i <= c; ++i) stream.addColumn(NddOutStream::Column("", 10));
    // The empty title fills the corner above the row labels, so the node names line up with their
    // values.
    nddTitle(stream, "");
    for (int i = 0; i < c; ++i) nddTitle(stream, nodes.nodeIds[static_cast<std::size_t>(i)]);
    stream.endOfLine();
    // Starting at SPECIALTY_COUNT skips the rows of the specialty networks, whose distances to the
    // inputs already appear in the leading columns.
    for (int row = network_distribution::SPECIALTY_COUNT; row < c; ++row) {
        stream << std::string(nodes.nodeIds[static_cast<std::size_t>(row)]);
        for (int column = 0; column < c; ++column) stream << graph.getEdgeValue(row, column);
        stream.endOfLine();
    }
}

// Creates a child page for one method, mode and graph, and links to it from the parent stream.
// When there is nothing to analyse, a sentence goes to the parent instead and no child page is
// opened.
void CReportNetworkDistribution::createDistanceAnalysisPage(const Factory& factory, const WhichGraph& which,
                                                            OutStream& stream)
{
    const std::string factoryName = network_distribution::toString(factory);
    const std::string pageName = factoryName + "-" + which.name() + "-analysis";
    Net result;
    if (!factory.getResult(which, result) || result.graphs.empty()) {
        nddParagraph(stream, factoryName + " distances could not be computed for network " + which._graphId.toString());
        return;
    }
    // A graph can exist without links, because setDistanceResult creates it before deciding
    // whether the distance is worth storing.
    if (result.graphs.front().edges.nonZeros() == 0) {
        nddParagraph(stream, factoryName + " distances are all zero.");
        return;
    }
    velk::reports::child_page page(*this, pageName, stream);
    {
        // This inner block ends the title section of the child before the parent receives its
        // reference, while the page object itself lives on to the end of the method.
        OutStream& child = page.getStream();
        start_section_or_page title(factoryName, velk::reports::PAGE, child);
        velk::reports::printReferenceToParent(*this, child);
        printDistanceAnalysis(factory, which, child);
    }
    page.printReferenceInParent(factoryName);
    stream.endOfLine();
}

// Writes the body of an analysis page: the summary matrix for at most 5 inputs, then the all-pairs
// ranking, then one section per specialty. The later parts decide for themselves whether they have
// something to show.
void CReportNetworkDistribution::printDistanceAnalysis(const Factory& factory, const WhichGraph& which,
                                                       OutStream& stream)
{
    nddParagraph(stream, which._overall
                             ? std::string("This analyzes the pairwise distances of the input meta-networks, and also "
                                           "their distances to each specialty network.")
                             : "This analyzes the pairwise distances of the input network " +
                                   which._graphId.toString() + ", and also their distances each specialty network.");
    if (inputNetworkCount() <= 5) {
        nddTitle(stream, "Distance Summary Table");
        stream.endOfLine();
        printNetworkDistanceMatrix(which, factory, stream);
        // The matrix leaves its columns set, so they are cleared before the sections that follow.
        stream.clearColumns();
    }
    printAllPairsDistanceAnalysis(factory, which, stream);
    for (int s = 0; s < network_distribution::SPECIALTY_COUNT; ++s)
        printSpecialtyDistanceAnalysis(factory, which, static_cast<SpecialtyIndex>(s), stream);
}

// Ranks the inputs by their total degree in the distance graph, so the table shows a figure over
// all partners and not a single distance. Without the all-pairs option the graph holds just the
// links between consecutive inputs, which would make these totals misleading, so the section is
// skipped.
void CReportNetworkDistribution::printAllPairsDistanceAnalysis(const Factory& factory, const WhichGraph& which,
                                                               OutStream& stream)
{
    if (!_computeAllPairsDistances) return;
    start_section_or_page section("All-Pairs Similarity", velk::reports::SECTION, stream);
    nddParagraph(stream, "This shows the input networks that are the most similar and dissimilar to the other input "
                         "networks.");
    Net result;
    if (!factory.getResult(which, result) || result.graphs.empty()) return;
    // The specialty nodes must go before the totals are taken, or distances to them would count as
    // distances to inputs. The work is done on the copy made by getResult, so the factory keeps
    // its full network.
    factory.removeSpecialtyNodes(result);
    auto& graph = result.graphs.front();
    graph.matrixProperties.diagonal = false;
    std::vector<double> totals;
    double scale = 0;
    kvr::graphmeasures::degreeCentrality(graph, true, kvr::graphmeasures::DEGREE_TOTAL, totals, scale);
    network_distribution::MinMaxTails tails;
    // A negative maxRank is raised to 0 first, since converting it to unsigned would turn -1 into
    // a huge limit.
    tails.max_size(static_cast<unsigned>(std::max(0, maxRank)));
    // Taken after the removal, so that index i means the same input in both nodes and totals.
    const CNodeSet& nodes = result.nodeSets.front();
    for (std::size_t i = 0; i < totals.size() && i < nodes.nodeIds.size(); ++i)
        tails.add(network_distribution::MinMaxDistanceEntry(nodes.nodeIds[i], totals[i]));
    printMinMaxTable(tails, factory._method == kvr::netalgs::distance::PEARSON, stream);
}

// Shows how the inputs lie around one specialty network: a chart of the distances, then the
// nearest and farthest inputs. The anchor section appears just when an anchor was named.
void CReportNetworkDistribution::printSpecialtyDistanceAnalysis(const Factory& factory, const WhichGraph& which,
                                                                SpecialtyIndex s, OutStream& stream)
{
    if (s == network_distribution::ANCHOR_SPECIALTY && !isAnchorNetwork()) return;
    const std::string name = network_distribution::getSpecialtyName(s);
    start_section_or_page section(name + (which._overall ? " Specialty Meta-Network" : " Network"),
                                  velk::reports::SECTION, stream);
    network_distribution::MinMaxTails tails;
    tails.max_size(static_cast<unsigned>(std::max(0, maxRank)));
    // Two reads of the same row serve different ends: the tails are cut to maxRank entries and
    // carry names, while values holds every stored distance for the chart.
    factory.getNetworkDistancesToSpecialty(which, s, tails);
    std::vector<float> values;
    factory.getNetworkDistanceToSpecialty(which, s, values);
    // With a rank limit below 1 the tails stay empty while distances exist.
    if (values.empty()) {
        nddParagraph(stream, kNddNoDistances);
        return;
    }
    {
        stream.clearColumns();
        nddParagraph(stream, "This shows the distribution of the distances of the input networks to the " + name +
                                 " specialty network.");
        // The label joins method, specialty and mode, so the charts drawn for one graph do not ask
        // for the same file name.
        printDistribution(which,
                          network_distribution::toString(factory._method) + "-" + name + "-" +
                              network_distribution::toString(factory._mode),
                          values, stream);
        stream.clearColumns();
    }
    stream.clearColumns();
    nddParagraph(stream, "This shows the input networks that are the most similar and the most dissimilar to the " +
                             name + " specialty network.");
    printMinMaxTable(tails, factory._method == kvr::netalgs::distance::PEARSON, stream);
}

void CReportNetworkDistribution::printMinMaxTable(const network_distribution::MinMaxTails& tails, bool similarity,
                                                  OutStream& stream)
{
    // Five widths for five titles; each row below must also write five cells, or the following
    // values would shift.
    stream.columns("4r 25 8r 25 8r");
    for (const char* title : {"Rank", "Most Similar Networks", "Distance", "Most Different Networks", "Distance"})
        nddTitle(stream, title);
    stream.endOfLine();
    stream.printUnderlines('-');
    if (tails.bottom.empty() || tails.top.empty()) return;
    // A correlation is a similarity: its largest values are the most similar.
    std::vector<network_distribution::MinMaxDistanceEntry> similar(tails.bottom.begin(), tails.bottom.end());
    std::vector<network_distribution::MinMaxDistanceEntry> different(tails.top.begin(), tails.top.end());
    if (similarity) std::swap(similar, different);
    // The left list sets the number of rows. When the right one is shorter, two blank cells keep
    // the row complete; entries of a longer right list beyond that length are not shown.
    for (std::size_t rank = 0; rank < similar.size(); ++rank) {
        stream << static_cast<int>(rank + 1) << similar[rank]._name << similar[rank]._distance;
        if (rank < different.size())
            stream << different[rank]._name << different[rank]._distance;
        else
            stream << std::string() << std::string();
        stream.endOfLine();
    }
}

// Counts the distances in 11 bins that are a tenth of the largest value wide, and draws them as a
// bar chart. With a maximum of 20 the width is 2, so 7 falls in bin 3 (7 / 2 = 3.5) and 20 in bin
// 10.
void CReportNetworkDistribution::printDistribution(const WhichGraph& which, const std::string& label,
                                                   const std::vector<float>& values, OutStream& stream)
{
    if (values.empty()) return;
    const float max = *std::max_element(values.begin(), values.end());
    const float width = max / 10.0f;
    std::vector<std::string> labels;
    std::vector<float> counts(11, 0.0f);
    // Labels are the lower bounds of the bins: a maximum of 20 gives 0, 2, 4 and so on up to 20.
    for (int i = 0; i <= 10; ++i) labels.push_back(kvr::util::toString(static_cast<double>(i) * width));
    for (const float value : values) {
        int bin = 0;
        // Without a positive largest value every value lands in bin 0, and
        // so does a value below 0; the largest always lands in bin 10.
        if (width > 0 && value > 0) {
            // The maximum is assigned directly, because max / width may round to just below 10 in
            // floating point and then drop into bin 9.
            bin = value == max ? 10 : static_cast<int>(std::floor(value / width));
            // Keeps the index within the 11 counters whatever the rounding of the division gives.
            bin = std::min(10, std::max(0, bin));
        }
        counts[static_cast<std::size_t>(bin)] += 1;
    }
    // A chart needs an HTML stream; for text output the counts are not printed and just the line
    // end below is written.
    if (stream.isHtml()) {
        velk::reports::CategoryDataset dataset(labels, counts);
        velk::reports::BarChartParameters parameters;
        parameters.xAxisTitle = "Distance";
        parameters.yAxisTitle = "Number of networks";
        parameters.width = 800;
        parameters.height = 400;
        parameters.fileName = chartFileName(which.name() + "-hamming-distance-to-" + label, "-distribution.png");
        createHtmlBarChart(dataset, parameters, stream);
    }
    stream.endOfLine();
}
