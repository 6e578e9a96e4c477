// The documents of the semantic-network comparison report: the single and
// the comparison form, the multi-network form with its child pages, and the
// tables the CSV files share with the pages.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algorithms/network_distance.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "kelvra/string_utils.h"
#include "velk/reports/framework/network_distribution_statistics.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/semantic_network/velkreports_semantic_network.h"

using velk::utils::OutStream;

namespace {

// Shared by the opening paragraphs of the single, comparison and multi-network forms. The last two
// put their own sentence, ending in a space, in front of it, so this text has to start as a
// complete sentence.
const std::string kSnOverallDescription =
    "All nodes in the meta-network are combined into a single nodeset called Concepts, and all links "
    "combined "
    "into a single Concept x Concept network called the Semantic Network. Each link value is interpreted as "
    "the "
    "number of times the link occured in the underlying input text.";

// Passes the same 80 with every paragraph, so a change here reaches the running text of all three
// forms and their child pages.
void snParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

// The span counts the table columns a heading covers. In a row of headings the spans have to add
// up to the number of columns set on the stream, or the cells that follow no longer stand under
// their titles.
void snTitle(OutStream& stream, const std::string& text, int span = 1)
{
    stream.printTitle(OutStream::Title(text, span));
}

// Mean and population standard deviation of running statistics, the count
// taken as a whole number (both 0 without values).
double snMean(const CRunningStatistics& s)
{
    const int n = static_cast<int>(s.count);
    return n == 0 ? 0.0 : s.sum / n;
}

// Uses the mean of the squares minus the square of the mean. For the values 2 and 4 the sum is 6
// and the sum of squares 20, so the mean is 3 and the result sqrt(20 / 2 - 9) = 1. A single value
// gives 0, since the divisor is n and not n - 1.
double snStdDev(const CRunningStatistics& s)
{
    const int n = static_cast<int>(s.count);
    if (n == 0) return 0.0;
    const double mean = s.sum / n;
    // For values that are nearly equal, rounding can push the difference slightly below zero. The
    // lower bound of 0 keeps the square root from returning NaN, which would then be printed in
    // the table.
    return std::sqrt(std::max(0.0, s.sumOfSquares / n - mean * mean));
}

std::string snPercent(int percent)
{
    return std::to_string(percent) + "%";
}

// Reports the return value of edgeCount as an int. The counts passed in by variable are there only
// because the call takes them, and they are dropped afterwards.
int snEdgeCount(const CReport::Network::Graph& graph)
{
    std::int64_t edges = 0;
    std::int64_t selfLoops = 0;
    return static_cast<int>(kvr::graphmeasures::edgeCount(graph, edges, selfLoops));
}

}  // namespace

// ---------------------------------------------------------------- single form

void CReportSemanticNetwork::printReport(OutStream& stream)
{
    const std::vector<std::string>& ids = unionNetwork.networkIds;
    appendTitle(velk::utils::createCommaSeparatedString(ids.cbegin(), ids.cend(), 10), stream);
    stream.setIndent(1);
    snParagraph(stream, kSnOverallDescription);
    stream.endOfLine();
    printSemanticInputParameters(stream);
    printTextProcessingSettings(stream);
    printSummaryStatistics(unionSummary, stream);
    printConceptAnalysis("Communicative Power Analysis", stream);
    appendFooter(stream);
}

// Each row streams a label and a value to match the two columns set below. The caller passes the
// record in, so the method itself does not depend on which network the figures describe.
void CReportSemanticNetwork::printSummaryStatistics(const SummaryMeasures& record, OutStream& stream)
{
    velk::reports::start_section section("Statistics", stream);
    snParagraph(stream, "These are summary statistics for the input text.");
    snParagraph(stream, "The measure Diameter uses link direction but ignores link values.");
    stream.columns("30 10");
    stream << "Number of concepts" << record.numberOfConcepts << velk::utils::endl;
    stream << "Number of isolated concepts" << record.numberOfIsolates << velk::utils::endl;
    stream << "Number of links" << record.numberOfLinks << velk::utils::endl;
    stream << "Density" << record.density << velk::utils::endl;
    stream << "Diameter" << record.diameter << velk::utils::endl;
    stream << "Clustering coefficient" << record.clusteringCoefficient << velk::utils::endl;
}

// ---------------------------------------------------------------- comparison form

void CReportSemanticNetwork::printComparisonReport(OutStream& stream)
{
    const std::vector<std::string>& ids = unionNetwork.networkIds;
    appendTitle(velk::utils::createCommaSeparatedString(ids.cbegin(), ids.cend(), 10), stream);
    stream.setIndent(1);
    snParagraph(stream, "This is a comparison of two semantic networks. " + kSnOverallDescription);
    stream.endOfLine();
    printSemanticInputParameters(stream);
    printTextProcessingSettings(stream);
    printComparisonAnalysis(stream);
    printComparisonTests(stream);
    printSymmetricDifferenceStats(firstNetwork, currentNetwork, stream);
    printComparisonConceptAnalysis("Communicative Power Analysis", stream);
    // The sections above leave their own column layout on the stream. It is dropped here so that
    // the closing title and the lines about saved files are not set into the cells of the last
    // table.
    stream.clearColumns();
    stream.setIndent(1);
    stream.endOfLine();
    snTitle(stream, "Saved output networks");
    stream.endOfLine();
    saveSummaryStatistics(networkSummaries, "summary_statistics", stream);
    saveCentralNetworks(stream);
    appendFooter(stream);
}

// Prints two tables in one section: the measures of each network followed by those of the union
// and the intersection, and then three figures that describe the pair as a whole.
void CReportSemanticNetwork::printComparisonAnalysis(OutStream& stream)
{
    velk::reports::start_section section("Statistics", stream);
    snParagraph(stream, "These are summary statistics that compare the two input texts.");
    snParagraph(
        stream,
        "The measures Diameter and Betweenness Centrality use link direction but ignore link values.");
    // Ten columns: the name and nine measures. The upper heading row covers them with spans of 6,
    // 2 and 2, the second row has ten titles, and printComparisonAnalysisLine streams ten values.
    // A new measure has to be added in all of these places.
    stream.columns("20 10 10 10 10 10 10 10 10 10");
    snTitle(stream, "", 6);
    snTitle(stream, "Betweenness Centrality", 2);
    snTitle(stream, "Degree Centrality", 2);
    stream.endOfLine();
    for (const char* title : {"Network", "Concepts", "Links", "Density", "Diameter", "Clustering Coefficient",
                              "Mean", "Stddev", "Mean", "Stddev"})
        snTitle(stream, title);
    stream.endOfLine();
    stream.printUnderlines('-');
    for (const SummaryMeasures& record : networkSummaries)
        printComparisonAnalysisLine(record.name, record, stream);
    printComparisonAnalysisLine("Union network", unionSummary, stream);
    printComparisonAnalysisLine("Intersection network", intersectionSummary, stream);
    snParagraph(stream, "");
    stream.endOfLine();

    stream.columns("30 50 10");
    for (const char* title : {"Statistic", "Description", "Value"}) snTitle(stream, title);
    stream.endOfLine();
    stream.printUnderlines('-');
    // Computes the Hamming distance directly from the two networks, not from the summary records.
    // The one result holds both pairs of figures used below, one scaled over the union and one
    // over the intersection.
    kvr::netalgs::distance::Result result;
    kvr::netalgs::distance::Algorithm<Network>::compute(kvr::netalgs::distance::HAMMING,
                                                        static_cast<const Network&>(firstNetwork),
                                                        static_cast<const Network&>(currentNetwork), result);
    const kvr::netalgs::distance::DistanceResult& d = result.overall;
    // Turns the distance into a share of its scale, and falls back to the bare distance when the
    // scale is not positive, which avoids a division by zero. A distance of 30 on a scale of 120
    // gives 0.25, and the row below passes it on as 25. Larger values mean that the networks
    // differ more.
    const double content = d.unionScale > 0 ? d.unionDistance / d.unionScale : d.unionDistance;
    const double structural =
        d.intersectScale > 0 ? d.intersectDistance / d.intersectScale : d.intersectDistance;
    stream << "Content Consensus"
           << "percent of links that differ" << velk::reports::getPercent(100.0 * content, false, 2)
           << velk::utils::endl;
    stream << "Structural Consensus"
           << "percent of links that differ in the intersection"
           << velk::reports::getPercent(100.0 * structural, false, 2) << velk::utils::endl;
    // A concept of the intersection network counts here only if it has a link there, so the
    // isolates are taken off. With 40 concepts of which 12 are isolated, the row shows 28.
    stream << "Shared concepts given shared links"
           << "number of concepts in the set of shared links"
           << intersectionSummary.numberOfConcepts - intersectionSummary.numberOfIsolates
           << velk::utils::endl;
}

// Streams one row of the comparison table in the order of its headings: name, five network
// measures, then mean and standard deviation of betweenness and of degree centrality. The name is
// a separate argument because the union and intersection rows use fixed labels instead of the name
// in the record.
void CReportSemanticNetwork::printComparisonAnalysisLine(const std::string& name,
                                                         const SummaryMeasures& record, OutStream& stream)
{
    stream << name << record.numberOfConcepts << record.numberOfLinks << record.density << record.diameter
           << record.clusteringCoefficient << record.betweennessStats.mean << record.betweennessStats.stdDev
           << record.degreeStats.mean << record.degreeStats.stdDev << velk::utils::endl;
}

// Compares the first two summary records in four tests. The two counts are tested as proportions
// of a common total, the two centralities through their stored means and deviations. With fewer
// than two records the section still shows its text and headings, but no rows.
void CReportSemanticNetwork::printComparisonTests(OutStream& stream)
{
    velk::reports::start_section section("T-test analysis", stream);
    snParagraph(
        stream,
        "This section tests whether the two semantic networks are statistically different using four "
        "different T-tests, based on the number of nodes, the number of links, betweenness centrality, "
        "and degree centrality.");
    snParagraph(
        stream,
        "The measures Diameter and Betweenness Centrality use link direction but ignore link values.");
    stream.endOfLine();
    stream.columns("20 20 20 20");
    for (const char* title :
         {"Input values", "Statistically different?", "T-test value", "Degrees of freedom"})
        snTitle(stream, title);
    stream.endOfLine();
    stream.printUnderlines('-');
    // With source analysis two sources can come from one input network:
    // then there is no second record to test against.
    if (networkSummaries.size() < 2) return;
    const SummaryMeasures& a = networkSummaries[0];
    const SummaryMeasures& b = networkSummaries[1];
    // Widened to long long before the multiplication below, since the product of two ints could
    // overflow before it is capped.
    const long long concepts = unionSummary.numberOfConcepts;
    // Ordered pairs of distinct concepts; held within the count's range.
    const int pairs = static_cast<int>(
        std::min<long long>(concepts * std::max(0LL, concepts - 1), std::numeric_limits<int>::max()));
    // Both networks are measured against the concept count of the union, so their proportions
    // share one base. With 200 concepts in the union, networks of 150 and 120 concepts enter the
    // test as 150 of 200 and 120 of 200.
    printTtest("Number of concepts",
               createBinomialMeansTestData(unionSummary.numberOfConcepts, a.numberOfConcepts),
               createBinomialMeansTestData(unionSummary.numberOfConcepts, b.numberOfConcepts), stream);
    printTtest("Number of links", createBinomialMeansTestData(pairs, a.numberOfLinks),
               createBinomialMeansTestData(pairs, b.numberOfLinks), stream);
    printTtest("Betweenness centrality", createMeansTestData(a.betweennessStats),
               createMeansTestData(b.betweennessStats), stream);
    printTtest("Degree centrality", createMeansTestData(a.degreeStats), createMeansTestData(b.degreeStats),
               stream);
}

// The intersection comes from the member intersectNetwork and is not derived from the arguments.
// The two views passed in therefore have to be the pair that intersection belongs to.
void CReportSemanticNetwork::printSymmetricDifferenceStats(const View& a, const View& b, OutStream& stream)
{
    network_distribution::printNetworkComparisonStatistics("", a, b, intersectNetwork, stream);
}

// ---------------------------------------------------------------- multi-network form

void CReportSemanticNetwork::printMultiReport(OutStream& stream)
{
    const std::vector<std::string>& ids = unionNetwork.networkIds;
    appendTitle(velk::utils::createCommaSeparatedString(ids.cbegin(), ids.cend(), 10), stream);
    stream.setIndent(1);
    snParagraph(stream, "This is an analysis of multiple semantic networks. " + kSnOverallDescription);
    stream.endOfLine();
    printSemanticInputParameters(stream);
    printTextProcessingDefinitions(stream);
    printTextProcessingSettings(stream);
    printAcrossMapAnalysis(stream);
    snTitle(stream, "Select an analysis below:");
    stream.endOfLine();

    using velk::reports::child_page;
    // This page is the only optional one: without central network summaries it is not created at
    // all. The block, like the braces around the pages below, ends the child_page object before
    // the next one is constructed, so no two child pages are open at once.
    if (!centralNetworkSummaries.empty()) {
        child_page page(*this, "Central Network Statistics", "-central-network-stats", stream);
        printCentralNetStats(page.getStream());
    }
    {
        child_page page(*this, "Communicative Power Analysis", "-communicative-power-analysis", stream);
        printMultiConceptAnalysis("Communicative Power Analysis", page.getStream());
    }
    {
        child_page page(*this, "Unique Difference Nodes (Node-Level)", "-unique-difference-nodes-nodeLevel",
                        stream);
        printUniqueDifferenceNodeLevel(page.getStream());
    }
    {
        child_page page(*this, "Symmetric Difference Nodes (Node-Level)",
                        "-symmetric-difference-nodes-nodeLevel", stream);
        printSymmetricDifferenceNodes(NODE_LEVEL, page.getStream());
    }
    {
        child_page page(*this, "Shared Nodes (Node-Level)", "-shared-nodes-nodeLevel", stream);
        printSharedNodes(NODE_LEVEL, page.getStream());
    }
    {
        child_page page(*this, "Symmetric Difference Nodes (Link-Level)",
                        "-symmetric-difference-nodes-linkLevel", stream);
        printSymmetricDifferenceNodes(LINK_LEVEL, page.getStream());
    }
    {
        child_page page(*this, "Shared Nodes (Link-Level)", "-shared-nodes-linkLevel", stream);
        printSharedNodes(LINK_LEVEL, page.getStream());
    }
    {
        child_page page(*this, "Symmetric Difference Links", "-symmetric-difference-links", stream);
        printSymmetricDifferenceTablesForLinks(page.getStream());
    }
    {
        child_page page(*this, "Shared Links", "-shared-links", stream);
        printSharedLinksStats(page.getStream());
    }

    // Back on the main stream after the last child page. Columns and indent are set again so that
    // the closing part does not depend on what the earlier sections left behind.
    stream.clearColumns();
    stream.setIndent(1);
    snTitle(stream, "Saving output networks");
    stream.endOfLine();
    saveSummaryStatistics(networkSummaries, "summary_statistics", stream);
    saveSummaryStatistics(centralNetworkSummaries, "central_network_summary_statistics", stream);
    saveCentralNetworks(stream);
    saveHammingDistances(stream);
    appendFooter(stream);
}

// Prints a fixed glossary as a table of two columns, the term as a title and its definition as a
// cell. A further term only needs another pair in the array, as the loop runs over all of them.
void CReportSemanticNetwork::printTextProcessingDefinitions(OutStream& stream)
{
    velk::reports::start_section section("Text Processing Definitions", stream);
    snParagraph(stream, "The following definitions are used in the report:");
    stream.columns("18 70");
    const std::pair<const char*, const char*> entries[] = {
        {"Lossy Intersection",
         "An intersection of N items such that the elements being reported only need to occur in X% of the N "
         "items. For example, the lossy intersection of three networks at 66% means that a node or link "
         "needs to "
         "appear in only 2 of the 3 networks to be included in the lossy intersection network."},
        {"Node Level",
         "The semantic network is treated just as a set of nodes. All linkages are ignored. At this level, "
         "when "
         "two networks are intersected, a node is in the intersection if it occurs in both networks, whether "
         "or "
         "not it was connected to the same other nodes. At this level, when three or more networks are "
         "intersected we use a lossy intersection."},
        {"Link Level",
         "The semantic network is treated as a network, or equivalently, as a set of links (two nodes and "
         "the "
         "link between them). All linkages are paid attention to. At this level, when two networks are "
         "intersected, a node is in the intersection when it occurs in the network formed of all links that "
         "appeared in both networks or it appeared as an isolate in both networks."},
    };
    for (const auto& entry : entries) {
        snTitle(stream, entry.first);
        stream << entry.second << velk::utils::endl;
    }
}

// Collects six measures over all summary records first and prints one row for each afterwards. The
// total in the first line is taken from getNumberOfNetworks and not from the number of records
// that went into the statistics.
void CReportSemanticNetwork::printAcrossMapAnalysis(OutStream& stream)
{
    CRunningStatistics concepts;
    CRunningStatistics links;
    CRunningStatistics isolates;
    CRunningStatistics density;
    CRunningStatistics diameter;
    CRunningStatistics clustering;
    for (const SummaryMeasures& record : networkSummaries) {
        concepts += record.numberOfConcepts;
        links += record.numberOfLinks;
        isolates += record.numberOfIsolates;
        density += record.density;
        diameter += record.diameter;
        clustering += record.clusteringCoefficient;
    }
    velk::reports::start_section section("Statistics Across all Semantic Networks", stream);
    stream.printLine("Total number of semantic networks: " + std::to_string(getNumberOfNetworks()));
    stream.columns("30 10 10 10 10");
    for (const char* title : {"", "Min", "Mean", "Max", "Std.dev"}) snTitle(stream, title);
    stream.endOfLine();
    stream.printUnderlines('-');
    // Without values the extremes print as 0.
    const auto row = [&stream](const char* label, const CRunningStatistics& s, bool whole) {
        const bool empty = s.count == 0;
        const double minimum = empty ? 0.0 : s.min;
        const double maximum = empty ? 0.0 : s.max;
        snTitle(stream, label);
        if (whole)
            stream << static_cast<int>(minimum);
        else
            stream << minimum;
        stream << snMean(s);
        if (whole)
            stream << static_cast<int>(maximum);
        else
            stream << maximum;
        stream << snStdDev(s) << velk::utils::endl;
    };
    row("Number of concepts", concepts, true);
    row("Number of isolated concepts", isolates, true);
    row("Number of links", links, true);
    row("Density", density, false);
    row("Diameter", diameter, true);
    row("Clustering Coefficient", clustering, false);
    // The distance row appears only if distances were asked for, a graph exists and that graph has
    // at least one link value. It describes the links of the first graph in hammingDistances, so
    // unlike the rows above its values belong to pairs of networks and not to single ones.
    if (computeHammingDistances && !hammingDistances.graphs.empty()) {
        const CRunningStatistics distances = kvr::graphmeasures::edgeStats(hammingDistances.graphs.front());
        if (distances.count != 0) row("Hamming distances", distances, false);
    }
}

// Prints two tables that run in different directions: the first has one column for each central
// network, the second one row for each. The check at the top repeats the one in printMultiReport,
// so a direct call without summaries prints nothing.
void CReportSemanticNetwork::printCentralNetStats(OutStream& stream)
{
    if (centralNetworkSummaries.empty()) return;
    velk::reports::start_page page("Central Network Statistics", stream);
    snParagraph(
        stream,
        "These are statistics for the central networks. A central network of level X contains the nodes "
        "and links that appear in at least X% of the semantic networks.");
    stream.endOfLine();
    velk::reports::printReferenceToParent(*this, stream);
    {
        velk::reports::start_section_without_indent section("General Statistics", stream);
        stream.clearColumns();
        stream.columns("30");
        for (std::size_t i = 0; i < centralNetworkSummaries.size(); ++i) stream.addColumns("10");
        snTitle(stream, "");
        // The headings come from centralGraphs while the cells below come from
        // centralNetworkSummaries. Both have to hold the same levels in the same order, otherwise
        // figures appear under the wrong percentage.
        for (const int percent : centralGraphs) snTitle(stream, snPercent(percent));
        stream.endOfLine();
        // Prints one measure across all central networks. The measure is passed as a function and
        // the parameter is generic, so counts and fractional values each reach the stream in their
        // own type.
        const auto row = [&](const char* label, const auto& value) {
            snTitle(stream, label);
            for (const SummaryMeasures& record : centralNetworkSummaries) stream << value(record);
            stream.endOfLine();
        };
        row("Number of concepts", [](const SummaryMeasures& r) { return r.numberOfConcepts; });
        row("Number of isolated concepts", [](const SummaryMeasures& r) { return r.numberOfIsolates; });
        row("Number of links", [](const SummaryMeasures& r) { return r.numberOfLinks; });
        row("Density", [](const SummaryMeasures& r) { return r.density; });
        row("Diameter", [](const SummaryMeasures& r) { return r.diameter; });
        row("Clustering coefficient", [](const SummaryMeasures& r) { return r.clusteringCoefficient; });
    }
    velk::reports::start_section_without_indent section("Hamming distance to the semantic networks", stream);
    snParagraph(stream,
                "This shows the distribution of hamming distances from a central network to the semantic "
                "networks.");
    stream.endOfLine();
    stream.columns("5 10 10 10 10");
    for (const char* title : {"", "Min", "Mean", "Max", "Std.dev"}) snTitle(stream, title);
    stream.endOfLine();
    stream.printUnderlines('-');
    // Gathers, for one central network, its distance to each input network, looked up in the
    // records by percentage. Distances of 4, 6 and 8 give 4, 6, 8 and a deviation of about 1.63.
    // Without records there are no extremes to read, so the row is filled with zeros.
    for (const auto& entry : centralNetworks) {
        snTitle(stream, snPercent(entry.first));
        if (networkSummaries.empty()) {
            stream << 0 << 0 << 0 << 0 << velk::utils::endl;
            continue;
        }
        CRunningStatistics s;
        for (SummaryMeasures& record : networkSummaries) s += record.hammingToCentral[entry.first];
        stream << s.min << snMean(s) << s.max << snStdDev(s) << velk::utils::endl;
    }
    stream.clearColumns();
}

// ---------------------------------------------------------------- concept tables

bool CReportSemanticNetwork::printDifferenceTable(const std::vector<ConceptIterator>& begins,
                                                  const std::vector<ConceptIterator>& ends, OutStream& stream)
{
    if (begins.size() != ends.size())
        throw kvr_exception("Begin and end iterator vectors have different sizes.");
    if (begins.empty()) return false;
    std::size_t longest = 0;
    for (std::size_t k = 0; k < begins.size(); ++k) {
        // Columns are added to the layout already on the stream, and this happens before it is
        // known whether there is a row to print. A result of false can therefore leave columns
        // behind, and callers that print several tables have to clear them in between.
        stream.addColumns("20");
        longest = std::max(longest, static_cast<std::size_t>(std::distance(begins[k], ends[k])));
    }
    if (longest == 0) return false;
    for (const SummaryMeasures& record : networkSummaries) snTitle(stream, record.name);
    stream.endOfLine();
    stream.printUnderlines('-');
    std::vector<ConceptIterator> next = begins;
    for (std::size_t row = 0; row < longest; ++row) {
        for (std::size_t k = 0; k < next.size(); ++k) {
            if (next[k] == ends[k]) {
                // A list that has run out still has to send an empty cell. Without it the concepts
                // of the lists further right would move one column to the left.
                stream << std::string();
            } else {
                stream << *next[k];
                ++next[k];
            }
        }
        stream.endOfLine();
    }
    return true;
}

// Pairs each record with its own set of unique concepts and leaves the layout to
// printDifferenceTable. The result is false when no network has a concept of its own, so the
// caller can print a sentence instead.
bool CReportSemanticNetwork::printUniqueDifferenceNodeLevelTable(OutStream& stream)
{
    std::vector<ConceptIterator> begins;
    std::vector<ConceptIterator> ends;
    for (const SummaryMeasures& record : networkSummaries) {
        begins.push_back(record.uniqueNodes.cbegin());
        ends.push_back(record.uniqueNodes.cend());
    }
    return printDifferenceTable(begins, ends, stream);
}

// Same scheme as the table of unique concepts, but with the set each record keeps for the given
// central network at node level. The percentage has to be one for which the differences were
// computed.
bool CReportSemanticNetwork::printSymmetricDifferenceNodeLevelTable(int percent, OutStream& stream)
{
    std::vector<ConceptIterator> begins;
    std::vector<ConceptIterator> ends;
    for (SummaryMeasures& record : networkSummaries) {
        // Bound by reference on purpose: the iterators stored below are used after this loop has
        // ended and must point into the set held by the record. A local copy would be destroyed at
        // the end of each pass and leave them dangling.
        const std::set<std::string>& concepts = record.differenceNodesNodeLevel[percent];
        begins.push_back(concepts.cbegin());
        ends.push_back(concepts.cend());
    }
    return printDifferenceTable(begins, ends, stream);
}

// The link-level counterpart of the method above, reading differenceNodesLinkLevel. A concept can
// occur in both central networks' node sets and still be listed here, because at this level
// membership depends on shared links and shared isolates.
bool CReportSemanticNetwork::printSymmetricDifferenceLinkLevelTable(int percent, OutStream& stream)
{
    std::vector<ConceptIterator> begins;
    std::vector<ConceptIterator> ends;
    for (SummaryMeasures& record : networkSummaries) {
        const std::set<std::string>& concepts = record.differenceNodesLinkLevel[percent];
        begins.push_back(concepts.cbegin());
        ends.push_back(concepts.cend());
    }
    return printDifferenceTable(begins, ends, stream);
}

void CReportSemanticNetwork::printUniqueDifferenceNodeLevel(OutStream& stream)
{
    velk::reports::start_page page("Unique-Difference Node-Level", stream);
    snParagraph(stream, "These are the concepts unique to each semantic network.");
    velk::reports::printReferenceToParent(*this, stream);
    stream.endOfLine();
    if (!printUniqueDifferenceNodeLevelTable(stream))
        snParagraph(stream, "No semantic network contains a unique node.");
}

// Prints the page for one level, with one section for each central network in the order of the
// container. The overload below does the work for a single percentage and clears the columns after
// itself, which lets the sections follow one another.
void CReportSemanticNetwork::printSymmetricDifferenceNodes(AnalysisLevel level, OutStream& stream)
{
    velk::reports::start_page page("Symmetric-Difference " + getAnalysisLevelName(level), stream);
    velk::reports::printReferenceToParent(*this, stream);
    for (const auto& entry : centralNetworks) {
        printSymmetricDifferenceNodes(level, entry.first, stream);
        stream.endOfLine();
    }
}

void CReportSemanticNetwork::printSymmetricDifferenceNodes(AnalysisLevel level, int percent,
                                                           OutStream& stream)
{
    {
        velk::reports::start_section_without_indent section("Symmetric-Difference " +
                                                                getAnalysisLevelName(level) +
                                                                " - Central Network " + snPercent(percent),
                                                            stream);
        snParagraph(stream,
                    std::string(level == NODE_LEVEL
                                    ? "This lists the concepts in each semantic network that are not in the "
                                      "node-level intersection network formed at "
                                    : "This lists the concepts in each semantic network that are not in the "
                                      "link-level intersection network formed at ") +
                        snPercent(percent));
        stream.endOfLine();
        // The level decides which stored differences are read. Both table methods return false if
        // no network has a concept to list, and the text below then takes the place of the table.
        const bool listed = level == NODE_LEVEL ? printSymmetricDifferenceNodeLevelTable(percent, stream)
                                                : printSymmetricDifferenceLinkLevelTable(percent, stream);
        if (!listed) {
            // The failed table may already have added its columns. They are removed first so that
            // the sentence is printed as plain text and not inside a narrow cell.
            stream.clearColumns();
            snParagraph(stream, "There are no concepts in the difference.");
        }
    }
    // Runs after the section object has gone out of scope. The next percentage adds its columns to
    // the current layout, so leftovers from this table would widen that one.
    stream.clearColumns();
}

// Only the explanations depend on the level here, since the same words mean different networks at
// node and at link level. The level is passed on so that printSharedNodesTable builds the lists
// that match the text.
void CReportSemanticNetwork::printSharedNodes(AnalysisLevel level, OutStream& stream)
{
    velk::reports::start_page page("Shared Nodes " + getAnalysisLevelName(level), stream);
    if (level == NODE_LEVEL) {
        snParagraph(stream, "Union: lists the concepts from the union of all semantic networks");
        snParagraph(
            stream,
            "Lossy Intersection X%: lists the concepts common to at least X% of the semantic networks");
        snParagraph(stream, "True Intersection: lists the concepts common to all semantic networks");
        stream.endOfLine();
    } else {
        snParagraph(
            stream,
            "Union: list of concepts in the network formed through the union of all of the other networks. "
            "In this case, the links in the union are those that appear in any of the networks, and all "
            "nodes, that even after the union, are still isolated.");
        snParagraph(
            stream,
            "Lossy Intersection X%: lists the concepts common to at least X% of the semantic networks");
        snParagraph(
            stream,
            "True Intersection: list of concepts used in the network such that only links in it are those "
            "that appear in all the networks and isolated nodes only occur if they are isolated in all of "
            "the networks.  Note the true intersection is the same as a lossy intersection at 100%.");
    }
    velk::reports::printReferenceToParent(*this, stream);
    printSharedNodesTable(level, stream);
}

// Builds a frequency list for each network first, then prints the lists side by side in groups of
// concept, count and percentage. At link level the central networks and the true intersection are
// converted before they are counted, while the union is used as it is.
void CReportSemanticNetwork::printSharedNodesTable(AnalysisLevel level, OutStream& stream)
{
    using velk::reports::MULTI_EVEN;
    using velk::reports::MULTI_ODD;
    stream.clearColumns();
    // One group for the union, one for each central network and one for the true intersection. Two
    // central networks thus give 4 groups and 12 columns, whose styles alternate from group to
    // group.
    const std::size_t groups = centralNetworks.size() + 2;
    for (std::size_t g = 0; g < groups; ++g)
        velk::reports::addColumns(stream, "20 6 7", g % 2 == 0 ? MULTI_EVEN : MULTI_ODD);

    const int records = static_cast<int>(networkSummaries.size());
    // Created at full size: index 0 is the union, 1 to groups - 2 are the central networks and
    // groups - 1 is the true intersection. The vector does not grow afterwards, so the reference
    // taken to its last element stays valid.
    std::vector<ConceptFrequencies> lists(groups);
    unionNetwork.getConceptFrequencies(lists[0]);
    std::size_t g = 1;
    for (const auto& entry : centralNetworks) {
        if (level == NODE_LEVEL) {
            entry.second.getConceptFrequencies(lists[g]);
        } else {
            // Working space for getLinkLevelNetwork. The returned network may refer to it, so its
            // concepts are read in the same statement, while scratch still exists.
            View scratch;
            getLinkLevelNetwork(entry.first, entry.second, scratch).getConceptFrequencies(lists[g]);
        }
        ++g;
    }
    ConceptFrequencies& last = lists[groups - 1];
    if (level == NODE_LEVEL) {
        intersectNetwork.getConceptFrequencies(last);
    } else {
        View linkLevel;
        createLinkLevelCentralNetworkFromNodeLevel(intersectNetwork, 100, linkLevel);
        linkLevel.getConceptFrequencies(last);
    }
    // Every concept of the true intersection occurs in every input.
    for (velk::semantic::ConceptFrequency& row : last.frequencies) row.count = row.sum = records;

    snTitle(stream, "Union", 3);
    // Walks centralNetworks in the same order as the loop that filled the lists, which is what
    // keeps each heading above its own group.
    for (const auto& entry : centralNetworks)
        snTitle(stream, "Lossy Intersection " + snPercent(entry.first), 3);
    snTitle(stream, "True Intersection", 3);
    stream.endOfLine();
    for (std::size_t k = 0; k < groups; ++k)
        for (const char* title : {"Concept", "Count", "Percent"}) snTitle(stream, title);
    stream.endOfLine();

    std::size_t longest = 0;
    for (const ConceptFrequencies& list : lists) longest = std::max(longest, list.frequencies.size());
    for (std::size_t row = 0; row < longest; ++row) {
        for (const ConceptFrequencies& list : lists) {
            if (row >= list.frequencies.size()) {
                // Fills all three cells of a group whose list is already finished, so the groups
                // to its right keep their place.
                stream.printSpan(3, "", OutStream::JUSTIFY_LEFT);
                continue;
            }
            const velk::semantic::ConceptFrequency& frequency = list.frequencies[row];
            // The percentage is taken over the number of summary records, not over the length of
            // the list. A concept found in 2 of 3 networks passes 2 and 3 to getRatio.
            stream << frequency.concept << frequency.count
                   << velk::reports::getRatio(frequency.count, records);
        }
        stream.endOfLine();
    }
}

// ---------------------------------------------------------------- links

void CReportSemanticNetwork::printSymmetricDifferenceTablesForLinks(OutStream& stream)
{
    velk::reports::start_page page("Symmetric-Difference Links - Central Networks", stream);
    snParagraph(
        stream,
        "This lists the number and percentage of links that are in each semantic network, but not in the "
        "link level intersection networks.");
    velk::reports::printReferenceToParent(*this, stream);
    for (const auto& entry : centralNetworks) {
        {
            velk::reports::start_section_without_indent section(
                "Symmetric-Difference Links - Central Network " + snPercent(entry.first), stream);
            snParagraph(
                stream,
                "This lists the number and percentage of links that are in each semantic network, but not "
                "in the link level intersection network formed at " +
                    std::to_string(entry.first));
            stream.endOfLine();
            printSymmetricDifferenceLinkStats(entry.first, stream);
        }
        stream.clearColumns();
    }
}

// Prints a table of two rows with a column for each input network. The percentage is relative to
// the links of that same network: 25 links missing from the central network out of 200 are passed
// on as 25 and 200. Networks of different size can thus be compared in the second row, but not in
// the first.
void CReportSemanticNetwork::printSymmetricDifferenceLinkStats(int percent, OutStream& stream)
{
    stream.columns("30");
    for (std::size_t i = 0; i < networkSummaries.size(); ++i) stream.addColumns("10");
    snTitle(stream, "");
    for (const SummaryMeasures& record : networkSummaries) snTitle(stream, record.name);
    stream.endOfLine();
    snTitle(stream, "Number of links");
    for (SummaryMeasures& record : networkSummaries)
        stream << static_cast<int>(record.differenceLinks[percent].links.size());
    stream.endOfLine();
    snTitle(stream, "Percent of links");
    for (SummaryMeasures& record : networkSummaries)
        stream << velk::reports::getRatio(static_cast<int>(record.differenceLinks[percent].links.size()),
                                          record.numberOfLinks);
    stream.endOfLine();
}

// Lists the differing links themselves, one column for each network, as the two concept names
// joined by a comma. Shorter lists are padded with empty cells, as in printDifferenceTable.
void CReportSemanticNetwork::printSymmetricDifferenceForLinks(int percent, OutStream& stream)
{
    stream.clearColumns();
    std::vector<const LinkData*> lists;
    std::size_t longest = 0;
    for (SummaryMeasures& record : networkSummaries) {
        stream.addColumns("30");
        // Keeps a pointer to the data inside the record instead of copying the link list. The
        // records must not be changed until the table is finished.
        lists.push_back(&record.differenceLinks[percent]);
        longest = std::max(longest, lists.back()->links.size());
    }
    for (const SummaryMeasures& record : networkSummaries) snTitle(stream, record.name);
    stream.endOfLine();
    stream.printUnderlines('-');
    for (std::size_t row = 0; row < longest; ++row) {
        for (const LinkData* data : lists) {
            if (row >= data->links.size()) {
                stream << std::string();
                continue;
            }
            // A link holds two positions in the concept list of its own LinkData. With the
            // concepts a, b and c, the link (0, 2) prints as "a, c". The positions are not
            // checked, so both have to be valid for that list and cannot be used with the list of
            // another network.
            const std::pair<int, int>& link = data->links[row];
            stream << data->concepts[static_cast<std::size_t>(link.first)] + ", " +
                          data->concepts[static_cast<std::size_t>(link.second)];
        }
        stream.endOfLine();
    }
}

// Prints two rows, nodes and links, over the union, each central network and the true
// intersection. Three columns are added to the number of central networks: the label, the union
// and the true intersection.
void CReportSemanticNetwork::printSharedLinksStats(OutStream& stream)
{
    velk::reports::start_page page("Shared Links at Link-Level", stream);
    snParagraph(
        stream,
        "Union: list of links in the network formed through the union of all of the other networks. In "
        "this case, the links in the union are those that appear in any of the networks, and all nodes, "
        "that even after the union, are still isolated.");
    snParagraph(stream, "Lossy Intersection: list of links used in network formed using lossy intersection.");
    snParagraph(
        stream,
        "True Intersection: list of links used in the network such that the only links in it are those "
        "that appear in all the networks and isolated nodes only occur if they are isolated in all of the "
        "networks. Note the true intersection is the same as a lossy intersection at 100%.");
    stream.endOfLine();
    velk::reports::printReferenceToParent(*this, stream);
    stream.clearColumns();
    for (std::size_t c = 0; c < centralNetworks.size() + 3; ++c) stream.addColumns("20");
    snTitle(stream, "");
    snTitle(stream, "Union");
    for (const auto& entry : centralNetworks) snTitle(stream, "Lossy Intersection " + snPercent(entry.first));
    snTitle(stream, "True Intersection");
    stream.endOfLine();
    stream.printUnderlines('-');

    // A view may have no semantic network, in which case the search returns the end of its graphs.
    // That case counts as 0, here and in the function below, because the end iterator must not be
    // dereferenced.
    const auto rows = [](const View& view) {
        const auto graph = view.getSemanticNetwork();
        return graph == view.graphs.end() ? 0 : graph->rows();
    };
    const auto links = [](const View& view) {
        const auto graph = view.getSemanticNetwork();
        return graph == view.graphs.end() ? 0 : snEdgeCount(*graph);
    };
    snTitle(stream, "Number of nodes");
    stream << rows(unionNetwork);
    for (const auto& entry : centralNetworks) {
        // A fresh view for each central network, so nothing carries over from one percentage to
        // the next. The node count needs the link-level form, because the set of concepts differs
        // between the two levels.
        View scratch;
        stream << rows(getLinkLevelNetwork(entry.first, entry.second, scratch));
    }
    {
        View linkLevel;
        createLinkLevelCentralNetworkFromNodeLevel(intersectNetwork, 100, linkLevel);
        stream << rows(linkLevel);
    }
    stream.endOfLine();
    snTitle(stream, "Number of links");
    stream << links(unionNetwork);
    // The link row reads the stored networks directly, without the link-level conversion used for
    // the node row. Both rows still go through union, central networks and true intersection in
    // the same order, as the headings require.
    for (const auto& entry : centralNetworks) stream << links(entry.second);
    stream << links(intersectNetwork);
    stream.endOfLine();
}
