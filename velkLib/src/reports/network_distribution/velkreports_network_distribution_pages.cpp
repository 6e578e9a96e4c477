// The pages of the network-distribution report: the comparison of two
// networks and the multi-network page with its analysis pages.

#include <cmath>
#include <string>
#include <vector>

#include "kelvra/measures/degree.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/union_network.h"
#include "kelvra/string_utils.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/network_distribution/velkreports_network_distribution.h"

namespace {

using NdpOutStream = velk::utils::OutStream;
using NdpNet = CReportNetworkDistribution::Net;
using velk::reports::start_section_or_page;
using velk::reports::start_section_without_indent;

// Gives the paragraphs of both pages the same Paragraph setting of 80, so a change of layout is
// made here and not at the call sites.
void ndpParagraph(NdpOutStream& stream, const std::string& text)
{
    stream.printParagraph(NdpOutStream::Paragraph(80, text));
}

// Writes one title cell into the current table row. The span lets a heading cover several columns:
// the density summary passes 3 to put a network id above its Rows, Columns and Density. The spans
// of a row plus its plain cells should add up to the columns declared before it.
void ndpTitle(NdpOutStream& stream, const std::string& text, int span = 1)
{
    stream.printTitle(NdpOutStream::Title(text, span));
}

int ndpNodeCount(const NdpNet& network)
{
    // The sum runs in 64 bits and is narrowed to int once, on return, so the total must still fit
    // an int. A network without nodesets gives 0.
    long long total = 0;
    for (const CNodeSet& nodeSet : network.nodeSets) total += static_cast<long long>(nodeSet.nodeIds.size());
    return static_cast<int>(total);
}

// Element `position` of a series, or "N/A" past its end.
template <class T>
void ndpSeriesCell(const std::vector<T>& series, std::size_t position, NdpOutStream& stream)
{
    // Exactly one cell is written in both branches, which keeps the following cells of the row
    // under their headings. With a series of one value, position 0 prints that value and position
    // 1 prints N/A.
    if (position < series.size())
        stream << series[position];
    else
        stream << std::string("N/A");
}

// Turns named series into a chart dataset and hands it to the report's HTML chart writer. The
// categories label the x axis and the position in a series selects the category, so a series has
// to be in the same order as the categories. Lengths are not compared here, and a series may
// arrive empty. Callers test stream.isHtml() first.
void ndpLineChart(CReportNetworkDistribution& report, const std::vector<std::string>& categories,
                  const std::vector<std::pair<std::string, std::vector<float> > >& series, const std::string& xAxis,
                  const std::string& yAxis, const std::string& fileName, NdpOutStream& stream)
{
    velk::reports::CategoryDataset dataset;
    dataset.columnKeys = categories;
    for (const auto& one : series) dataset.add(one.first, one.second);
    velk::reports::LineChartParameters parameters;
    parameters.xAxisTitle = xAxis;
    parameters.yAxisTitle = yAxis;
    parameters.width = 800;
    parameters.height = 400;
    parameters.fileName = fileName;
    report.createHtmlLineChart(dataset, parameters, stream);
}

// The chart dataset takes float vectors, so counts are converted element by element, keeping their
// order. A float holds whole numbers exactly up to 16777216; larger counts are rounded, which
// affects the plotted values but not the tables, since these print from the original vectors.
template <class T>
std::vector<float> ndpFloats(const std::vector<T>& values)
{
    return std::vector<float>(values.begin(), values.end());
}

const char* const kNdpSymmetricDistanceText =
    "The symmetric distance of meta-network A to meta-network B is the number of nodes and links in A that are "
    "not in B. In set theoretic terms, this is the set difference (A - B). The percentages are computed as 100 * "
    "|A-B|/|A|, which reports the percentage of nodes in the difference network that are in the first (A) "
    "network.";

}  // namespace

namespace network_distribution {

// Declares one left-justified label column and four right-justified value columns, then prints the
// headings. The order Minimum, Maximum, Average, Std.dev has to agree with the order in which the
// CStatisticsT output operators write their cells. The columns stay set afterwards for the
// caller's rows, and the caller clears them when its table is done.
void printStatisticsTableHeaderRow(velk::utils::OutStream& stream)
{
    stream.clearColumns();
    stream.addColumn(NdpOutStream::Column("", 25, NdpOutStream::JUSTIFY_LEFT));
    for (int i = 0; i < 4; ++i) stream.addColumn(NdpOutStream::Column("", 12, NdpOutStream::JUSTIFY_RIGHT));
    // The empty cell occupies the label column; without it the four headings would start one
    // column too far left.
    stream << std::string();
    for (const char* title : {"Minimum", "Maximum", "Average", "Std.dev"}) ndpTitle(stream, title);
    stream.endOfLine();
}

// Prints the size of one nodeset in one network. A nodeset that the network lacks prints N/A,
// while one that exists but has no nodes prints 0, so the two cases stay distinguishable in the
// tables.
void printNodesetSize(const CReport::Network& network, const kvr::NodeSetID& id, velk::utils::OutStream& stream)
{
    const auto nodeSet = network.getNodeSet(id, false);
    if (nodeSet == network.nodeSets.end())
        stream << std::string("N/A");
    else
        stream << static_cast<int>(nodeSet->nodeIds.size());
}

void printEdgeCount(const CReport::Network& network, const kvr::GraphID& id, velk::utils::OutStream& stream)
{
    // The lookup yields an iterator, and the end of graphs means that the network has no such
    // graph. It must be tested before the dereference below.
    const auto graph = network.getGraph(id, false);
    if (graph == network.graphs.end()) {
        stream << std::string("N/A");
        return;
    }
    // These two variables exist because edgeCount takes them as arguments. The printed cell is its
    // return value, narrowed to int, and neither variable is read afterwards.
    std::int64_t edges = 0;
    std::int64_t selfLoops = 0;
    stream << static_cast<int>(kvr::graphmeasures::edgeCount(*graph, edges, selfLoops));
}

// Computes the density directly from the graph, unlike the comparison page, which reads stored
// densities from _basicStats. That makes it usable for the specialty networks too. As with the
// link count, a missing graph prints N/A and the two extra arguments are not read again.
void printGraphDensity(const CReport::Network& network, const kvr::GraphID& id, velk::utils::OutStream& stream)
{
    const auto graph = network.getGraph(id, false);
    if (graph == network.graphs.end()) {
        stream << std::string("N/A");
        return;
    }
    double edges = 0;
    double maximum = 0;
    stream << kvr::graphmeasures::density(*graph, edges, maximum);
}

}  // namespace network_distribution

// Writes four cells without ending the line, so callers print a label before it and the line end
// after it. The cell order must follow printStatisticsTableHeaderRow. This overload serves the
// node and link count tables.
velk::utils::OutStream& operator<<(velk::utils::OutStream& stream, const CStatisticsT<unsigned int>& statistics)
{
    return stream << statistics.min << statistics.max << statistics.mean << statistics.stdDev;
}

// The counterpart for densities, which are fractional and so are summarized from double series. It
// keeps the same cell order, as both kinds of table share one header function.
velk::utils::OutStream& operator<<(velk::utils::OutStream& stream, const CStatisticsT<double>& statistics)
{
    return stream << statistics.min << statistics.max << statistics.mean << statistics.stdDev;
}

// ---------------------------------------------------------------- comparison page

void CReportNetworkDistribution::printComparisonReport(OutStream& stream)
{
    // The ids of the compared networks, joined with commas, become the page title.
    const std::vector<std::string> ids = getNetworkIds();
    appendTitle(velk::utils::createCommaSeparatedString(ids.begin(), ids.end(), 10), stream);
    stream.setIndent(1);
    ndpParagraph(stream, "This is a comparison of the two meta-networks: (A) " + _firstNetwork.id + " and (B) " +
                             _secondNetwork.id +
                             ". The purpose of this report is to show what has changed, in terms of nodes and "
                             "links, when going from A to B. The three cases are summarized in this table:");
    {
        // The braces end the section object's lifetime before the statistics below are printed, so
        // the table of the three cases does not enclose the rest of the page.
        velk::reports::start_section section(stream);
        stream.endOfLine();
        stream.columns("25 40 15");
        stream << std::string("Uninvolved/Unattended") << std::string("nodes and links in A that are not in B")
               << std::string("A - B") << velk::utils::endl;
        stream << std::string("Common") << std::string("nodes and links in A and also in B")
               << std::string("A intersect B") << velk::utils::endl;
        stream << std::string("New") << std::string("nodes and links not in A and in B") << std::string("B - A")
               << velk::utils::endl;
        stream.endOfLine();
    }
    // From here on the page goes from totals to details. The steps read members such as
    // _intersectionNetwork, _firstMinusSecond and _basicStats, which nothing on this page fills,
    // so they have to be computed before this function is called.
    printComparisonStatistics(_firstNetwork, _secondNetwork, stream);
    printComparisonNodesetSummary(stream);
    printComparisonNetworkSummary(stream);
    for (const Wrapper* wrapper : shownWrappers()) printComparisonDistances(*wrapper, stream);
    printNodesetSpiderChart(_intersectionNetwork, stream);
    printComparisonNodesetAnalysis(stream);
    // The direction matters: A minus B feeds the titles about what was given up, and B minus A
    // feeds the titles about what is new. Swapping the two arguments would still compile and would
    // print the rankings under the wrong headings.
    printDiscardedSymmetricDifference(_firstMinusSecond, stream);
    printNewSymmetricDifference(_secondMinusFirst, stream);
}

void CReportNetworkDistribution::printComparisonStatistics(const Net& first, const Net& second, OutStream& stream)
{
    // The intersection starts as a copy of the first network, and compute then works on that copy
    // with the second one. The copy is needed because the unchanged first network is passed on
    // next to the intersection in the call below.
    Net intersection = first;
    CIntersectNetworkT<Net> intersect;
    intersect.compute(second, intersection);
    network_distribution::printNetworkComparisonStatistics(std::string(), first, second, intersection, stream);
}

void CReportNetworkDistribution::printComparisonNodesetSummary(OutStream& stream)
{
    // The section is a named local so that it lives until the end of the function and encloses the
    // table. An unnamed temporary would be destroyed at the end of this statement.
    start_section_or_page section("Nodeset Size Summary", velk::reports::SECTION, stream);
    ndpParagraph(stream, "This section shows the nodesets sizes of the meta-networks.");
    stream.columns("30 30 30");
    ndpTitle(stream, "Nodeset ID");
    ndpTitle(stream, _firstNetwork.id);
    ndpTitle(stream, _secondNetwork.id);
    stream.endOfLine();
    stream << std::string("Overall meta-network");
    // Positions in the _basicStats series follow the order of the input networks: 0 is read as A
    // and 1 as B. The same convention holds for the density summary, so the statistics must be
    // gathered in that order.
    ndpSeriesCell(_basicStats._nodeTotals, 0, stream);
    ndpSeriesCell(_basicStats._nodeTotals, 1, stream);
    stream.endOfLine();
    // The map supplies the row keys only; the sizes are taken from the two networks themselves. A
    // nodeset found in just one of them therefore still gets a row, with N/A on the other side.
    for (const auto& entry : _basicStats._nodeCountMap.vectors) {
        stream << entry.first.toString();
        network_distribution::printNodesetSize(_firstNetwork, entry.first, stream);
        network_distribution::printNodesetSize(_secondNetwork, entry.first, stream);
        stream.endOfLine();
    }
}

void CReportNetworkDistribution::printComparisonNetworkSummary(OutStream& stream)
{
    start_section_or_page section("Network Density Summary", velk::reports::SECTION, stream);
    ndpParagraph(stream, "This section shows the network densities of the meta-networks.");
    // Seven columns: one for the name and three for each of the two networks. The first heading
    // row fills them as 1 + 3 + 3 by means of spans, the second with seven single titles.
    stream.columns("30 10 10 10 10 10 10");
    stream << std::string();
    ndpTitle(stream, _firstNetwork.id, 3);
    ndpTitle(stream, _secondNetwork.id, 3);
    stream.endOfLine();
    for (const char* title : {"Network Name", "Rows", "Columns", "Density", "Rows", "Columns", "Density"})
        ndpTitle(stream, title);
    stream.endOfLine();
    stream << std::string("Overall meta-network");
    for (std::size_t position = 0; position < 2; ++position) {
        // The node total is printed twice on purpose. The meta-network as a whole is treated as
        // one square matrix over its nodes, so 120 nodes show as 120 rows and 120 columns.
        ndpSeriesCell(_basicStats._nodeTotals, position, stream);
        ndpSeriesCell(_basicStats._nodeTotals, position, stream);
        ndpSeriesCell(_basicStats._networkDensities, position, stream);
    }
    stream.endOfLine();
    for (const auto& entry : _basicStats._edgeCountMap.vectors) {
        stream << entry.first.toString();
        // Pointers avoid copying the networks and let the loop index select both the network and
        // its position in the stored density series. The order here must therefore stay A, then B.
        const Net* networks[] = {&_firstNetwork, &_secondNetwork};
        for (std::size_t position = 0; position < 2; ++position) {
            const Net& network = *networks[position];
            const auto graph = network.getGraph(entry.first, false);
            if (graph == network.graphs.end()) {
                // A single N/A spans the three cells of this network, so that the values of the
                // second network stay under their own headings when the first one lacks the graph.
                stream.printSpan(3, "N/A", NdpOutStream::JUSTIFY_CENTER);
                continue;
            }
            stream << graph->rows() << graph->cols();
            // Rows and columns come from the graph, but the density comes from the stored series.
            // The key is looked up with find because iterating over _edgeCountMap does not prove
            // that _densityMap has the same key; if it is missing, only the density cell becomes
            // N/A.
            const auto densities = _basicStats._densityMap.vectors.find(entry.first);
            if (densities != _basicStats._densityMap.vectors.end())
                ndpSeriesCell(densities->second, position, stream);
            else
                stream << std::string("N/A");
        }
        stream.endOfLine();
    }
}

// Prints the common node counts as a table and, for four or more nodesets, also as a spider chart.
// The vectors ids and sizes are parallel: index i is the same nodeset in both, and both outputs
// use the same values.
void CReportNetworkDistribution::printNodesetSpiderChart(const Net& intersection, OutStream& stream)
{
    std::vector<std::string> ids;
    std::vector<float> sizes;
    for (const CNodeSet& nodeSet : intersection.nodeSets) {
        ids.push_back(nodeSet.id.toString());
        sizes.push_back(static_cast<float>(nodeSet.nodeIds.size()));
    }
    start_section_or_page section("Nodeset Intersection Analysis", velk::reports::SECTION, stream);
    ndpParagraph(stream, "This section analyzes the nodes in the intersection of the two networks.");
    stream.endOfLine();
    // Tests for the absence of nodesets, not of nodes. An intersection whose nodesets are present
    // but empty continues to the table and shows zeros there.
    if (ids.empty()) {
        ndpParagraph(stream, "There are no nodes in the intersection.");
        return;
    }
    stream.columns("30 25r");
    ndpTitle(stream, "Nodeset");
    ndpTitle(stream, "Number of common nodes");
    stream.endOfLine();
    stream.printUnderlines('-');
    for (std::size_t i = 0; i < ids.size(); ++i) stream << ids[i] << sizes[i] << velk::utils::endl;
    stream.endOfLine();
    // A spider chart has one axis per nodeset, and with three or fewer the page stops at the
    // table. Three nodesets give three table rows and no chart; a fourth adds the chart.
    if (ids.size() < 4) return;
    stream.clearColumns();
    velk::reports::CategoryDataset dataset;
    dataset.columnKeys = ids;
    dataset.add("Size", sizes);
    velk::reports::SpiderWebChartParameters parameters;
    parameters.title = "Intersection Nodeset Sizes";
    parameters.width = 600;
    parameters.height = 600;
    parameters.fileName = getReport().fileName + "_intersection_nodeset_sizes_spider_plot.png";
    createHtmlSpiderWebChart(dataset, parameters, stream);
}

// Walks the nodesets of B and prints a section for those which A has too and whose type is listed
// in kTitles. A nodeset that exists on one side only, or has an unlisted type, is left out without
// a message.
void CReportNetworkDistribution::printComparisonNodesetAnalysis(OutStream& stream)
{
    struct Titles {
        const char* type;
        const char* firstOnly;
        const char* common;
        const char* secondOnly;
    };
    // The type column is the lookup key and the other three are headings. To cover another nodeset
    // type, add a row here; the loop below needs no change. The table is static, so it is set up
    // once and shared by the calls.
    static const Titles kTitles[] = {
        {"agent", "Uninvolved Actors", "Common Actors", "New Actors"},
        {"organization", "Uninvolved Actors", "Common Actors", "New Actors"},
        {"knowledge", "Unattended to Focus", "Common Focus", "New Focus"},
        {"task", "Unattended to Activities", "Common Activities", "New Activities"},
        {"location", "Uninvolved Locations", "Common Locations", "New Locations"},
    };
    for (const CNodeSet& second : _secondNetwork.nodeSets) {
        const auto first = _firstNetwork.getNodeSet(second.id, false);
        if (first == _firstNetwork.nodeSets.end()) continue;
        for (const Titles& titles : kTitles) {
            // The match is on the type of the nodeset, ignoring case, and not on its name. Several
            // nodesets of type agent would each get their own section under the same three
            // headings.
            if (!velk::isEqualNoCase(second.id.type, titles.type)) continue;
            printComparisonNodeset(titles.firstOnly, titles.common, titles.secondOnly, *first, second, stream);
            // Stops at the first matching row, so a nodeset is printed once even if the table were
            // to list a type twice.
            break;
        }
    }
}

void CReportNetworkDistribution::printComparisonNodeset(const std::string& firstTitle, const std::string& commonTitle,
                                                        const std::string& secondTitle, const CNodeSet& first,
                                                        const CNodeSet& second, OutStream& stream)
{
    // compute splits the names of the two nodesets into the three sets printed below. The argument
    // order decides which side counts as first, so A's nodeset must come before B's.
    network_distribution::SetMetrics metrics;
    metrics.compute(first, second);
    start_section_or_page section("Comparison of nodeset " + velk::reports::capitalize(first.id.toString()),
                                  velk::reports::SECTION, stream);
    network_distribution::AlphabeticHistogram histogram;
    // Pairs each heading with its name set by address, which avoids copying the sets. The pointers
    // stay valid because the titles and metrics outlive the loop. The order of the pairs is the
    // order on the page: given up, common, new.
    const std::pair<const std::string*, const network_distribution::SetMetrics::NameSet*> lists[] = {
        {&firstTitle, &metrics._firstOnly}, {&commonTitle, &metrics._common}, {&secondTitle, &metrics._secondOnly}};
    for (const auto& list : lists) {
        // One histogram object serves the three lists, so it must be printed before the next pass
        // reuses it.
        network_distribution::SetMetrics::createAlphabeticHistogram(*list.second, histogram);
        network_distribution::printAlphabeticHistogram(*list.first, histogram, stream);
    }
}

// Expects the difference A minus B. The four graph types have Agent as source, so the row degree
// computed later ranks actors, and the target type says what they are no longer linked to.
void CReportNetworkDistribution::printDiscardedSymmetricDifference(
    const network_distribution::Difference<Net>& difference, OutStream& stream)
{
    using kvr::GraphType;
    printSymmetricDifference("Actors with the most uninvolved actors", difference, GraphType(kvr::Agent, kvr::Agent),
                             stream);
    printSymmetricDifference("Actors with the most unattended to tasks", difference, GraphType(kvr::Agent, kvr::Task),
                             stream);
    printSymmetricDifference("Actors with the most uninvolved locations", difference,
                             GraphType(kvr::Agent, kvr::Location), stream);
    printSymmetricDifference("Actors with the most uninvolved organizations", difference,
                             GraphType(kvr::Agent, kvr::Organization), stream);
}

// The mirror of printDiscardedSymmetricDifference for B minus A, with the same four graph types in
// the same order. A type added to one of the two usually belongs in the other, or the page shows
// only one direction of change.
void CReportNetworkDistribution::printNewSymmetricDifference(const network_distribution::Difference<Net>& difference,
                                                             OutStream& stream)
{
    using kvr::GraphType;
    printSymmetricDifference("Actors with the most new actors", difference, GraphType(kvr::Agent, kvr::Agent), stream);
    printSymmetricDifference("Actors with the most new tasks", difference, GraphType(kvr::Agent, kvr::Task), stream);
    printSymmetricDifference("Actors with the most new locations", difference, GraphType(kvr::Agent, kvr::Location),
                             stream);
    printSymmetricDifference("Actors with the most new organizations", difference,
                             GraphType(kvr::Agent, kvr::Organization), stream);
}

// Ranks the rows of the graphs of one type by row degree centrality, measured inside the
// difference network. Since that network stands for what one side has and the other lacks, a high
// rank means many changed links and not many links in total.
void CReportNetworkDistribution::printSymmetricDifference(const std::string& title,
                                                          const network_distribution::Difference<Net>& difference,
                                                          const kvr::GraphType& type, OutStream& stream)
{
    const Net& network = difference;
    // The cache is bound to the difference network, and the keys below are evaluated through it. A
    // cache for either input network would rank by all links there and hide the change.
    CNetCache cache(measureScript, network);
    stream.clearColumns();
    std::vector<kvr::GraphID> graphIds;
    // More than one graph can match a type, so the result is a list. Each match gets its own
    // ranking, while the title is printed once for the group.
    measure_key_completer::getMatchingGraphIds(network, kvr::GraphID(type, ""), graphIds);
    bool printed = false;
    for (const kvr::GraphID& graphId : graphIds) {
        const MeasureKey key(velk::Measure("rowDegreeCentrality", graphId));
        INetCache::StorePosition position;
        // If the measure cannot be set for this graph, the graph is skipped. The position is used
        // further down only after set has succeeded.
        if (!cache.set(key, position)) continue;
        // The title and the extra indent wait for the first graph that yields a measure, so a type
        // without results leaves no bare heading behind. The flag also tells the end of the
        // function whether there is an indent to undo.
        if (!printed) {
            ndpTitle(stream, title);
            stream.endOfLine();
            stream.incrementIndent(1);
            printed = true;
        }
        printRankedMeasure(title, "", false, true, cache, position->second, key, stream);
    }
    // Balances the single increment made above. Without the test, a type with no rankings would
    // pull later output one level too far left.
    if (printed) stream.decrementIndent(1);
}

// ---------------------------------------------------------------- multi-network page

void CReportNetworkDistribution::printMultiReport(OutStream& stream)
{
    const std::vector<std::string> ids = getNetworkIds();
    appendTitle(velk::utils::createCommaSeparatedString(ids.begin(), ids.end(), 10), stream);
    stream.setIndent(1);
    ndpParagraph(stream, "This report takes as input a set of meta-networks and provides information on their "
                         "distribution. If multiple networks in a meta-network are selected, then each will be "
                         "evaluated separately as well as the meta-network as a whole.");
    stream.endOfLine();
    // The settings come first because later parts depend on them: the anchor adds a column and a
    // section, and the dynamic analysis switch decides whether the time charts appear.
    printParameters(stream);
    {
        start_section_or_page section("Table of contents", velk::reports::SECTION, stream);
        // The contents list is built by creating the analysis pages themselves, as
        // createAnalysisTab writes a child page and leaves its reference here. The whole
        // meta-network comes first, followed by one page for each graph in _edgeCountMap.
        createAnalysisTab(WhichGraph(), stream);
        for (const auto& entry : _basicStats._edgeCountMap.vectors) createAnalysisTab(WhichGraph(entry.first), stream);
    }
    {
        start_section_or_page section("Input Meta-Network Statistics", velk::reports::SECTION, stream);
        ndpParagraph(stream, "These are statistics on the sequence of input meta-networks.");
        printNodeCountTable(stream);
        printEdgeCountTable(stream);
        printGraphDensityTable(stream);
    }
    {
        start_section_or_page section("Calculated Specialty Meta-Networks", velk::reports::SECTION, stream);
        ndpParagraph(stream, "These tables contain overview information of the calculated specialty meta-networks. "
                             "These are derived from the input meta-networks.");
        printSpecialtyNodeCountTable(stream);
        printSpecialtyEdgeCountTable(stream);
        printSpecialtyGraphDensityTable(stream);
    }
    printNetworkDistanceMatrix(WhichGraph(), stream);
    // Without an anchor network there is nothing to measure the inputs against, so the section is
    // omitted entirely instead of printing an empty table.
    if (isAnchorNetwork()) printAnchorSymmetricDifference(stream);
    appendFooter(stream);
}

void CReportNetworkDistribution::printParameters(OutStream& stream)
{
    start_section_or_page section("Report Parameters", velk::reports::SECTION, stream);
    // Two columns per row: the name of the setting as a title cell and its value as text. The
    // number of networks is turned into a string first, so it is laid out like the other values.
    stream.columns("30 50");
    ndpTitle(stream, "Number of networks");
    stream << std::to_string(getNumberOfNetworks()) << velk::utils::endl;
    ndpTitle(stream, "Lossy percentage");
    stream << getLossyPercentageString() + " (" + std::to_string(_lossyCount) + " networks)" << velk::utils::endl;
    ndpTitle(stream, "Anchor network");
    // The outer parentheses are required. The operator << binds tighter than ?:, so without them
    // the stream would receive the result of empty() and the conditional would apply to the
    // stream.
    stream << (_anchorNetworkId.empty()
                   ? std::string("No anchor network was specified.")
                   : _anchorNetworkId + (_includeInUnion ? " - included in union" : " - excluded from union"))
           << velk::utils::endl;
    ndpTitle(stream, "Dynamic analysis");
    stream << std::string(_dynamicAnalysis
                              ? "Enabled - the input networks will be analyzed over-time (dynamically)."
                              : "Disabled - the input networks are not over-time.")
           << velk::utils::endl;
}

// Summarizes node counts across the input networks, with one row for the totals and one per
// nodeset. A statistics object is built on the spot from the stored series: totals of 10, 20 and
// 30 give a minimum of 10, a maximum of 30 and an average of 20.
void CReportNetworkDistribution::printNodeCountTable(OutStream& stream)
{
    start_section_without_indent section("Nodeset Sizes", stream);
    network_distribution::printStatisticsTableHeaderRow(stream);
    ndpTitle(stream, "Overall meta-network");
    stream << CStatisticsT<unsigned int>(_basicStats._nodeTotals) << velk::utils::endl;
    for (const auto& entry : _basicStats._nodeCountMap.vectors) {
        ndpTitle(stream, entry.first.toString());
        stream << CStatisticsT<unsigned int>(entry.second) << velk::utils::endl;
    }
    // Removes the five statistics columns, so that text or a table printed next does not inherit
    // this layout.
    stream.clearColumns();
}

void CReportNetworkDistribution::printEdgeCountTable(OutStream& stream)
{
    start_section_without_indent section("Link Counts", stream);
    network_distribution::printStatisticsTableHeaderRow(stream);
    ndpTitle(stream, "Overall meta-network");
    stream << CStatisticsT<unsigned int>(_basicStats._edgeTotals) << velk::utils::endl;
    for (const auto& entry : _basicStats._edgeCountMap.vectors) {
        ndpTitle(stream, entry.first.toString());
        stream << CStatisticsT<unsigned int>(entry.second) << velk::utils::endl;
    }
    stream.clearColumns();
}

// Same layout as the two count tables, but the statistics are of type double. Using the unsigned
// version here would involve whole-number minimums and maximums, which are useless for fractions
// between 0 and 1.
void CReportNetworkDistribution::printGraphDensityTable(OutStream& stream)
{
    start_section_without_indent section("Network Density", stream);
    network_distribution::printStatisticsTableHeaderRow(stream);
    ndpTitle(stream, "Overall meta-network");
    stream << CStatisticsT<double>(_basicStats._networkDensities) << velk::utils::endl;
    for (const auto& entry : _basicStats._densityMap.vectors) {
        ndpTitle(stream, entry.first.toString());
        stream << CStatisticsT<double>(entry.second) << velk::utils::endl;
    }
    stream.clearColumns();
}

namespace {

// The specialty networks in column order: union, lossy, intersection, mean
// and, with an anchor, the anchor.
std::vector<const NdpNet*> ndpSpecialtyColumns(const CReportNetworkDistribution& report)
{
    using namespace network_distribution;
    // The columns are pointers into the report's own networks: nothing is copied or owned here,
    // and the vector must not outlive the report.
    const SpecialtyNetworks<NdpNet>& specialty = report._specialtyNetworks;
    std::vector<const NdpNet*> columns = {&specialty[UNION_SPECIALTY], &specialty[LOSSY_SPECIALTY],
                                          &specialty[INTERSECTION_SPECIALTY], &specialty[MEAN_SPECIALTY]};
    // The anchor goes last, under the same condition that printSpecialtyTableHeaderRow uses for
    // its heading. If the order or the condition changes in one place, it must change in the
    // other, or values appear under the wrong network.
    if (report.isAnchorNetwork()) columns.push_back(&specialty[ANCHOR_SPECIALTY]);
    return columns;
}

}  // namespace

void CReportNetworkDistribution::printSpecialtyTableHeaderRow(OutStream& stream)
{
    stream.clearColumns();
    stream.addColumn(NdpOutStream::Column("", 25));
    // The number of value columns, next to the label column: four without an anchor and five with
    // one. It has to equal the size of the vector from ndpSpecialtyColumns, since the rows write
    // one cell per entry.
    const int columns = isAnchorNetwork() ? 5 : 4;
    for (int i = 0; i < columns; ++i) stream.addColumn(NdpOutStream::Column("", 12));
    stream << std::string();
    for (const char* title : {"Union Meta-Network", "Lossy Meta-Network", "Intersect Meta-Network", "Mean Meta-Network"})
        ndpTitle(stream, title);
    if (isAnchorNetwork()) ndpTitle(stream, "Anchor - " + _anchorNetworkId);
    stream.endOfLine();
}

void CReportNetworkDistribution::printSpecialtyNodeCountTable(OutStream& stream)
{
    start_section_without_indent section("Nodeset Sizes", stream);
    printSpecialtyTableHeaderRow(stream);
    const auto columns = ndpSpecialtyColumns(*this);
    ndpTitle(stream, "Overall meta-network");
    // The totals are counted from the specialty networks directly, because _basicStats describes
    // the input networks and has no entry for the derived ones.
    for (const Net* network : columns) stream << ndpNodeCount(*network);
    stream.endOfLine();
    // The rows follow the nodesets of the input networks. A derived network that has lost one of
    // them shows N/A in its cell, and the row still keeps its full number of cells.
    for (const auto& entry : _basicStats._nodeCountMap.vectors) {
        ndpTitle(stream, entry.first.toString());
        for (const Net* network : columns) network_distribution::printNodesetSize(*network, entry.first, stream);
        stream.endOfLine();
    }
    stream.clearColumns();
}

void CReportNetworkDistribution::printSpecialtyEdgeCountTable(OutStream& stream)
{
    start_section_without_indent section("Link Counts", stream);
    printSpecialtyTableHeaderRow(stream);
    const auto columns = ndpSpecialtyColumns(*this);
    ndpTitle(stream, "Overall meta-network");
    // This overall count accepts all graphs, whereas the overall density further down uses a
    // different filter. The two rows need not cover the same set of graphs, so one cannot be
    // derived from the other.
    for (const Net* network : columns)
        stream << kvr::netmeasures::numberOfEdges(*network, kvr::netalgs::AcceptAllGraphFilter());
    stream.endOfLine();
    for (const auto& entry : _basicStats._edgeCountMap.vectors) {
        ndpTitle(stream, entry.first.toString());
        for (const Net* network : columns) network_distribution::printEdgeCount(*network, entry.first, stream);
        stream.endOfLine();
    }
    stream.clearColumns();
}

void CReportNetworkDistribution::printSpecialtyGraphDensityTable(OutStream& stream)
{
    start_section_without_indent section("Network Density", stream);
    printSpecialtyTableHeaderRow(stream);
    const auto columns = ndpSpecialtyColumns(*this);
    ndpTitle(stream, "Overall meta-network");
    for (const Net* network : columns)
        stream << kvr::netmeasures::density(*network, measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter());
    stream.endOfLine();
    // The row keys come from _densityMap here, while the link table uses _edgeCountMap. The values
    // are computed afresh for the specialty networks by printGraphDensity.
    for (const auto& entry : _basicStats._densityMap.vectors) {
        ndpTitle(stream, entry.first.toString());
        for (const Net* network : columns) network_distribution::printGraphDensity(*network, entry.first, stream);
        stream.endOfLine();
    }
    stream.clearColumns();
}

void CReportNetworkDistribution::printAnchorSymmetricDifference(OutStream& stream)
{
    using velk::reports::getRatio;
    start_section_or_page section("Symmetric Difference - Anchor", velk::reports::SECTION, stream);
    ndpParagraph(stream, "This shows the symmetric difference of each network with the anchor network.");
    ndpParagraph(stream, kNdpSymmetricDistanceText);
    stream.endOfLine();
    // Two id columns are followed by two groups of two, one group for nodes and one for links,
    // which gives the six columns that the titles below fill.
    stream.columns("20 20");
    velk::reports::addColumns(stream, "10 10", velk::reports::MULTI_EVEN);
    velk::reports::addColumns(stream, "10 10", velk::reports::MULTI_ODD);
    for (const char* title : {"Network A", "Network B", "Nodes", "Percent", "Links", "Percent"}) ndpTitle(stream, title);
    stream.endOfLine();
    // Each comparison produces two rows because the difference depends on its direction. If the
    // first network has 50 nodes, 5 of them absent from the second, and the second has 80 nodes,
    // 35 of them absent from the first, the rows relate 5 to 50 and 35 to 80.
    for (const auto& stats : _anchorStats) {
        stream << stats._firstId << stats._secondId << stats._firstOnlyNodes
               << getRatio(stats._firstOnlyNodes, stats._firstNodes) << stats._firstOnlyLinks
               << getRatio(stats._firstOnlyLinks, stats._firstLinks) << velk::utils::endl;
        // For the reverse direction the ids, the counts and the denominators are all exchanged
        // together. Each ratio must use the size of the network named first in its own row.
        stream << stats._secondId << stats._firstId << stats._secondOnlyNodes
               << getRatio(stats._secondOnlyNodes, stats._secondNodes) << stats._secondOnlyLinks
               << getRatio(stats._secondOnlyLinks, stats._secondLinks) << velk::utils::endl;
    }
}

// ---------------------------------------------------------------- analysis pages

void CReportNetworkDistribution::createAnalysisTab(const WhichGraph& which, OutStream& stream)
{
    // The same title heads the child page and labels its reference in the parent, so it is built
    // once.
    const std::string title = which._overall ? std::string("Overall Meta-Network Analysis")
                                             : velk::reports::capitalize(which._graphId.toString()) +
                                                   " Network Analysis";
    // The page name is derived from the graph, which keeps the pages of different graphs apart.
    // From here the function has two targets: the analysis goes to child, while stream receives
    // nothing but the reference and a line end.
    velk::reports::child_page page(*this, which.name() + "-analysis", stream);
    OutStream& child = page.getStream();
    {
        start_section_or_page start(title, velk::reports::PAGE, child);
        velk::reports::printReferenceToParent(*this, child);
        {
            start_section_or_page section("Distance Analyses", velk::reports::SECTION, child);
            // Every shown wrapper contributes two distance pages, one from its union factory and
            // one from its intersection factory. They are created from the child stream, so they
            // hang below this analysis page and not below the main one.
            for (const Wrapper* wrapper : shownWrappers()) {
                createDistanceAnalysisPage(wrapper->_unionFactory, which, child);
                createDistanceAnalysisPage(wrapper->_intersectFactory, which, child);
            }
        }
        printDynamicAnalysis(which, child);
        printLossyIntersectionStatistics(which, child);
    }
    // Runs after the inner block, when the title section of the child has ended. The footer then
    // goes to child, outside that section but while the page object is still alive.
    page.printReferenceInParent(title);
    stream.endOfLine();
    appendFooter(child);
}

void CReportNetworkDistribution::printDynamicAnalysis(const WhichGraph& which, OutStream& stream)
{
    // Charts over time make sense only if the inputs are ordered periods, so nothing is printed
    // when the dynamic analysis is off.
    if (!_dynamicAnalysis) return;
    if (which._overall) {
        printPairwiseIntersectionSizes(stream);
        printCumulativeNodesChart(WhichNodeset(), stream);
    } else {
        const kvr::GraphType& type = which._graphId.type;
        printCumulativeNodesChart(WhichNodeset(type.source), stream);
        // A square graph has the same nodeset type on both sides and gets one node chart. Agent by
        // Agent prints one, Agent by Task prints two.
        if (!type.isSquare()) printCumulativeNodesChart(WhichNodeset(type.target), stream);
    }
    printCumulativeEdgesChart(which, stream);
    const std::string prefix = which._overall ? std::string("Comparison of meta-network")
                                              : "Comparison of network " +
                                                    velk::reports::capitalize(which._graphId.toString());
    // One chart per baseline, with the specialty name appended to the shared prefix, so the
    // headings on a page can be told apart.
    for (const auto& baseline : _baselines)
        printBaselineStatisticsChart(which, prefix + " to " + network_distribution::getSpecialtyName(baseline.first),
                                     baseline, stream);
}

void CReportNetworkDistribution::printPairwiseIntersectionSizes(OutStream& stream)
{
    start_section_without_indent section("Intersection Analysis", stream);
    ndpParagraph(stream,
                 "This analyzes nodesets in adjacent time periods: for example, nodesets from periods 1 and 2 are "
                 "compared, then periods 2 and 3, and then periods 3 and 4, etc. The number of nodes that the "
                 "adjacent periods have in common is reported. The value at time t below is the intersection "
                 "between networks t and t+1.");
    const std::vector<std::string> ids = getNetworkIds();
    std::vector<std::string> categories;
    // Labels one entry per neighbouring pair: four networks give the three pairs 1|2, 2|3 and 3|4.
    // The test is written as j + 1 < ids.size() because ids.size() - 1 would wrap around to a huge
    // unsigned value for an empty list. One network or none gives no categories.
    for (std::size_t j = 0; j < _nodesetIntersections.size() && j + 1 < ids.size(); ++j)
        categories.push_back(ids[j] + "|" + ids[j + 1]);
    std::vector<std::pair<std::string, std::vector<float> > > series;
    // The nodesets are taken from the union network and not from one period, so a nodeset that is
    // missing in some periods can still get its line.
    for (const CNodeSet& nodeSet : _specialtyNetworks[network_distribution::UNION_SPECIALTY].nodeSets) {
        std::vector<float> values;
        // Bounded by the categories, whose number cannot exceed that of _nodesetIntersections. The
        // index below is therefore valid, and each series has one value per label.
        for (std::size_t j = 0; j < categories.size(); ++j)
            values.push_back(static_cast<float>(_nodesetIntersections[j].getIntersectionSize(nodeSet.id)));
        series.emplace_back(nodeSet.id.toString(), values);
    }
    // The section and its explanation are printed for other formats too; the chart is limited to
    // HTML streams.
    if (stream.isHtml())
        ndpLineChart(*this, categories, series, "Period", "Size",
                     getReport().fileName + "-pairwise-intersection-nodeset-sizes.png", stream);
}

void CReportNetworkDistribution::printCumulativeNodesChart(const WhichNodeset& which, OutStream& stream)
{
    start_section_without_indent section("Cumulative Node Counts", stream);
    ndpParagraph(stream, "This shows the number of nodes in each time period, and the number of distinct nodes "
                         "accumulated by the time period (i.e. the number of nodes in the union network up to this "
                         "period). The number of cumulative distinct nodes is non-decreasing.");
    // The cumulative counts are recomputed from _unionAlgorithm on each call and kept locally. If
    // period 1 has nodes a and b and period 2 has b and c, the plain counts are 2 and 2, while the
    // distinct counts are 2 and 3, because b is counted once.
    kvr::union_network::statistics::Cumulative<UnionAlgorithm> cumulative;
    cumulative.computeCumulativeNewNodeCount(_unionAlgorithm);
    std::vector<float> counts;
    std::vector<float> distinct;
    if (which._overall) {
        counts = ndpFloats(_basicStats._nodeTotals);
        distinct = ndpFloats(cumulative.nodes.sum);
    } else {
        // The two maps are searched separately, since a nodeset may be missing from one of them.
        // In that case its series stays empty and is passed to the chart like that.
        const auto series = _basicStats._nodeCountMap.vectors.find(which._nodesetId);
        if (series != _basicStats._nodeCountMap.vectors.end()) counts = ndpFloats(series->second);
        const auto found = cumulative.nodes.vectors.find(which._nodesetId);
        if (found != cumulative.nodes.vectors.end()) distinct = ndpFloats(found->second);
    }
    // The file name depends on the nodeset and not on the graph page. Pages that share a nodeset,
    // such as Agent by Agent and Agent by Task, ask for the same agent chart with the same data.
    if (stream.isHtml())
        ndpLineChart(*this, getNetworkIds(), {{"Node Count", counts}, {"Cumulative Distinct Node Count", distinct}},
                     "Period", "Count", chartFileName(which.name(), "-cumulative-node-counts.png"), stream);
}

// Follows the same scheme as the node chart, but is keyed by graph, so a graph page has a single
// link chart, whether the graph is square or not.
void CReportNetworkDistribution::printCumulativeEdgesChart(const WhichGraph& which, OutStream& stream)
{
    start_section_without_indent section("Cumulative Link Counts", stream);
    ndpParagraph(stream, "This shows the number of links in each time period, and the number of distinct links "
                         "accumulated by the time period (i.e. the number of links in the union network up to this "
                         "period). The number of cumulative distinct links is non-decreasing.");
    kvr::union_network::statistics::Cumulative<UnionAlgorithm> cumulative;
    cumulative.computeCumulativeNewEdgeCount(_unionAlgorithm);
    std::vector<float> counts;
    std::vector<float> distinct;
    // The overall page uses the ready-made totals over all graphs; a graph page picks the series
    // of its own graph from the maps.
    if (which._overall) {
        counts = ndpFloats(_basicStats._edgeTotals);
        distinct = ndpFloats(cumulative.edges.sum);
    } else {
        const auto series = _basicStats._edgeCountMap.vectors.find(which._graphId);
        if (series != _basicStats._edgeCountMap.vectors.end()) counts = ndpFloats(series->second);
        const auto found = cumulative.edges.vectors.find(which._graphId);
        if (found != cumulative.edges.vectors.end()) distinct = ndpFloats(found->second);
    }
    if (stream.isHtml())
        ndpLineChart(*this, getNetworkIds(), {{"Link Count", counts}, {"Cumulative Distinct Link Count", distinct}},
                     "Period", "Count", chartFileName(which.name(), "-cumulative-link-counts.png"), stream);
}

// The const key matches the element type of a std::map. Without the const, a map element would
// first be converted, and the reference would bind to a temporary copy of the whole baseline.
void CReportNetworkDistribution::printBaselineStatisticsChart(const WhichGraph& which, const std::string& title,
                                                              const std::pair<const SpecialtyIndex, Baseline>& baseline,
                                                              OutStream& stream)
{
    const std::string name = network_distribution::getSpecialtyName(baseline.first);
    start_section_without_indent section(title, stream);
    ndpParagraph(stream, "This shows the fraction of nodes and links of the " + name +
                             " specialty network that each input network contains.");
    // The baseline name is part of the file name as well as of the series names, so several
    // baselines on the same page do not ask for the same chart file.
    if (stream.isHtml())
        ndpLineChart(*this, getNetworkIds(),
                     {{"Fraction of " + name + " Nodes", baseline.second.nodeFraction},
                      {"Fraction of " + name + " Links", baseline.second.edgeFraction},
                      {"Cumulative Fraction of " + name + " Nodes", baseline.second.cumulativeNodeFraction}},
                     "Period", "Value", chartFileName(which.name(), "-anchored-stats-" + name + ".png"), stream);
}

void CReportNetworkDistribution::printLossyIntersectionStatistics(const WhichGraph& which, OutStream& stream)
{
    using Slice = kvr::lossy_network::Statistics<UnionAlgorithm>::ResultSlice;
    // The steps are finer at the low end. These values become the x axis, and the three series
    // below must receive one value for each of them.
    const std::vector<int> percentages = velk::utils::makeVec<int>("1,2,3,4,5,10,20,30,40,50,60,70,80,90,100");
    std::vector<Slice> slices;
    // The overall result is used as it comes, whereas the lookup for a single graph can fail. In
    // that case the function returns before printing, and the page has no lossy charts.
    if (which._overall)
        _lossyStatistics.getResult(slices);
    else if (!_lossyStatistics.getResult(which._graphId, slices))
        return;
    const int n = _unionAlgorithm.networkCount;
    // A graph's slices count source and target nodes; a bipartite graph
    // shows both sides.
    const bool square = which._overall || which._graphId.type.isSquare();
    std::vector<std::string> labels;
    std::vector<float> nodes;
    std::vector<float> links;
    std::vector<float> densities;
    for (const int p : percentages) {
        // Converts a percentage into the smallest whole number of networks that reaches it, and
        // uses that number as the index into slices. With 10 networks, 1 and 5 percent both give
        // 1, and 20 percent gives 2; with 7 networks, 50 percent is 3.5 and becomes 4. At 100
        // percent the index equals the number of networks, so slices needs one entry more than
        // there are networks to cover it.
        const int k = static_cast<int>(std::ceil(p / 100.0 * n));
        labels.push_back(velk::reports::getPercent<int>(p, false, 2));
        // An index beyond the results is plotted as zero in all three series. Skipping the
        // percentage instead would leave the series shorter than the labels and shift the later
        // points.
        if (k < 0 || k >= static_cast<int>(slices.size())) {
            nodes.push_back(0);
            links.push_back(0);
            densities.push_back(0);
            continue;
        }
        const Slice& slice = slices[static_cast<std::size_t>(k)];
        // On a bipartite graph with 12 source and 30 target nodes this gives 42. On a square graph
        // with 12 nodes both sides are the same nodes, so the source count of 12 is used alone,
        // not 24.
        const unsigned nodeValue =
            which._overall ? slice.nodeCount : slice.sourceNodeCount + (square ? 0u : slice.targetNodeCount);
        nodes.push_back(static_cast<float>(nodeValue));
        links.push_back(static_cast<float>(slice.edgeCount));
        densities.push_back(static_cast<float>(slice.density));
    }
    stream.clearColumns();
    // Describes one chart with its text. The values member points to one of the local vectors
    // above, which is fine because the blocks are used up before the function returns.
    struct Block {
        const char* title;
        const char* paragraph;
        const char* series;
        const std::vector<float>* values;
        const char* yAxis;
        const char* suffix;
    };
    const Block blocks[] = {
        {"Lossy Node Counts",
         "This chart shows the change in the number of nodes across lossy networks, specifically, as the lossy "
         "network percentage increases. The lossy network of percentage P has only those nodes that appeared in at "
         "least P percent of the networks. This chart is always decreasing.",
         "Nodes", &nodes, "Node Count", "-lossy-node-counts.png"},
        {"Lossy Link Counts",
         "This chart shows the change in the number of links across lossy networks, specifically, as the lossy "
         "network percentage increases. The lossy network of percentage P has only those nodes that appeared in at "
         "least P percent of the networks. This chart is always decreasing.",
         "Links", &links, "Link Count", "-lossy-link-counts.png"},
        {"Lossy Density",
         "This chart shows the change in density as the percentage of networks needed when doing a lossy "
         "intersection increases.",
         "Density", &densities, "Density", "-lossy-density.png"},
    };
    // Title and explanation are printed for every format, and the chart follows for HTML. The
    // suffixes differ, so the three charts of a page have separate file names.
    for (const Block& block : blocks) {
        ndpTitle(stream, block.title);
        stream.endOfLine();
        ndpParagraph(stream, block.paragraph);
        if (stream.isHtml())
            ndpLineChart(*this, labels, {{block.series, *block.values}}, "Lossy Percentage", block.yAxis,
                         chartFileName(which.name(), block.suffix), stream);
    }
}
