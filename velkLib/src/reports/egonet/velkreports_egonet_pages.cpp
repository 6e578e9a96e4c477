// The ego-network report's pages: one ego network's analysis (or the index
// of per-ego pages), the comparison of two ego networks, and the collection
// of more with its rankings and mean ego network.

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algorithms/network_distance.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/union_network.h"
#include "kelvra/string_utils.h"
#include "velk/reports/egonet/velkreports_egonet.h"
#include "velk/reports/framework/network_distribution_statistics.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"

using velk::utils::OutStream;
namespace egonet_pages = velk::egonet;

namespace {

// The shared route for prose on these pages, so that running text is wrapped the same way
// everywhere. It writes a paragraph rather than a table cell, which is why callers that have a
// column layout active usually call clearColumns first.
void egpParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

// Writes one heading cell and does not end the row. Callers print a run of titles and then send
// endl themselves, or follow a title with its value on the same row.
void egpTitle(OutStream& stream, const std::string& text) { stream.printTitle(OutStream::Title(text, 1)); }

// c / t as a percentage with two decimals; "N/A" without a total.
std::string egpAsPercent(double count, double total)
{
    // Guards the division below. With a total, 3 of 8 gives 3 / 8 * 100 = 37.5 for formatting; a
    // count of zero with a nonzero total is still a real 0 percent, not N/A.
    if (total == 0) return "N/A";
    return velk::reports::getPercent<double>(count / total * 100.0, false, 2);
}

std::string egpJoined(const std::vector<std::string>& values)
{
    return velk::utils::createCommaSeparatedString(values.begin(), values.end(), 10);
}

// Adds up the node ids of all node sets, so an id that occurs in two node sets counts twice. The
// comparison page also uses it on the union network as the denominator for the common alters.
int egpNodeCount(const CReport::Network& network)
{
    // The sum runs in 64 bits because sizes are added across node sets; it is narrowed to int only
    // on return, so the result must fit in an int.
    long long total = 0;
    for (const CNodeSet& nodeset : network.nodeSets) total += static_cast<long long>(nodeset.nodeIds.size());
    return static_cast<int>(total);
}

// Four statistics cells (minimum, mean, maximum, standard deviation); "N/A"
// four times for statistics without values.
void egpStatisticsCells(OutStream& stream, const CRunningStatistics& statistics)
{
    // The N/A branch still writes four cells, so the row keeps its full width under the headings
    // of egpStatisticsHeader.
    if (statistics.count == 0) {
        stream << "N/A" << "N/A" << "N/A" << "N/A";
        return;
    }
    // The cell order here is min, mean, max, deviation, as in egpStatisticsHeader. egpSummaryCells
    // uses min, max, mean, deviation for the tables with an Avg heading, so the two helpers cannot
    // be swapped.
    stream << statistics.min << egonet_pages::statisticsMean(statistics) << statistics.max << egonet_pages::statisticsStdDev(statistics);
}

// Writes a whole row: the name, the four statistics cells and the row end. It relies on the
// five-column layout that egpStatisticsHeader set up before it.
void egpStatisticsRow(OutStream& stream, const std::string& name, const CRunningStatistics& statistics)
{
    stream << name;
    egpStatisticsCells(stream, statistics);
    stream << velk::utils::endl;
}

// Starts a new five-column table, so it must run before the first egpStatisticsRow of each table.
// Its title order has to stay in step with egpStatisticsCells.
void egpStatisticsHeader(OutStream& stream)
{
    stream.columns("30 10 10 10 10");
    for (const char* title : {"Measure", "Min", "Mean", "Max", "Stddev"}) egpTitle(stream, title);
    stream << velk::utils::endl;
}

// Two values side by side with the percent change from the first.
template <class T>
struct PercentChange {
    // The baseline of the percent change; swapping the two members would reverse the direction of
    // the reported change.
    T first;
    T second;
};

// Writes three cells (first, second, change) and leaves the row open, so the caller writes the row
// label before the call and endl after it.
void egpWriteChange(OutStream& stream, const PercentChange<double>& change)
{
    double percent = 0;
    std::string text;
    // The change comes back through the last two arguments, and the formatted text is what goes
    // into the cell. No zero test is made here, so a baseline of zero is left to getPercentChange
    // to word.
    velk::reports::getPercentChange<double>(change.first, change.second, false, percent, text);
    stream << change.first << change.second << text;
}

// The cells of one keyed comparison row, then its end.
void printAnalysisValueComparison(const egonet_pages::EgonetMeasure::AnalysisValue& a,
                                  const egonet_pages::EgonetMeasure::AnalysisValue& b, OutStream& stream)
{
    // Either side may lack a value. With 4 and 5 the cells are 4, 5 and the change; with 5 only on
    // the second side they are N/A, 5, N/A, because a change needs both values.
    if (a.present && b.present) {
        egpWriteChange(stream, {a.value, b.value});
    } else if (a.present) {
        stream << a.value << "N/A" << "N/A";
    } else if (b.present) {
        stream << "N/A" << b.value << "N/A";
    } else {
        // Returns without ending the row. A caller that has already written key cells would leave
        // them dangling, so callers test for this case before they print the key.
        return;
    }
    stream << velk::utils::endl;
}

// Inserting the keys of both maps into one set gives their union, sorted and without duplicates,
// which lets a comparison list keys that only one network has.
template <class K, class V, class S>
void addKeys(const std::map<K, V>& map, S& keys)
{
    for (const auto& entry : map) keys.insert(entry.first);
}

// Writes the four headings and ends the row. The caller sets the four-column layout first and
// passes the titles in the same order in which it later passes the values.
void egpComparisonTitles(OutStream& stream, const std::string& first, const std::string& title1,
                         const std::string& title2)
{
    egpTitle(stream, first);
    egpTitle(stream, title1);
    egpTitle(stream, title2);
    egpTitle(stream, "%Difference");
    stream << velk::utils::endl;
}

// Accepts the basic measures of either an ego network or an alter network. It leaves its
// four-column layout active on return, and the comparison page relies on that to append the
// component count as one more row of the same table.
void printBasicStatsComparison(const std::string& title1, const egonet_pages::BasicMeasures& first,
                               const std::string& title2, const egonet_pages::BasicMeasures& second, OutStream& stream)
{
    stream.columns("30 10 10 10");
    egpComparisonTitles(stream, "Measure", title1, title2);
    stream << "Number of nodes";
    // Counts are converted to double because the change helper works on doubles; whole counts stay
    // exact in that type.
    egpWriteChange(stream, {double(first.nodeCount), double(second.nodeCount)});
    stream << velk::utils::endl;
    stream << "Number of links";
    egpWriteChange(stream, {double(first.linkCount), double(second.linkCount)});
    stream << velk::utils::endl;
    stream << "Density";
    egpWriteChange(stream, {first.density, second.density});
    stream << velk::utils::endl;
}

// Compares two maps key by key over the union of their keys, in key order. The key type therefore
// needs an ordering and a toString. The column layout is cleared at the start, so the heading is
// not placed in the previous table's columns, and at the end, so later output is not placed in
// this one's.
template <class K, class V>
void egpKeyedComparison(const std::string& heading, const std::string& keyTitle, const std::string& title1,
                        const std::map<K, V>& first, const std::string& title2, const std::map<K, V>& second,
                        OutStream& stream)
{
    stream.clearColumns();
    stream << heading << velk::utils::endl;
    stream.columns("30 10 10 10");
    egpComparisonTitles(stream, keyTitle, title1, title2);
    std::set<K> keys;
    addKeys(first, keys);
    addKeys(second, keys);
    for (const K& key : keys) {
        // A side that has no entry for the key keeps its default value, which is relied on to mean
        // not present. That differs from a present zero: a node set of size 0 prints 0 and a
        // missing one prints N/A.
        egonet_pages::EgonetMeasure::AnalysisValue a;
        egonet_pages::EgonetMeasure::AnalysisValue b;
        const auto inFirst = first.find(key);
        const auto inSecond = second.find(key);
        // The cast lets the same code serve integer sizes, link counts and fractional densities.
        if (inFirst != first.end()) a = {true, static_cast<double>(inFirst->second)};
        if (inSecond != second.end()) b = {true, static_cast<double>(inSecond->second)};
        if (!a.present && !b.present) continue;
        stream << key.toString();
        printAnalysisValueComparison(a, b, stream);
    }
    stream.clearColumns();
}

// The three wrappers from here on differ only in heading, key title and the map they pick, so a
// change to the table layout belongs in egpKeyedComparison.
void printBasicNodesetSizeComparison(const std::string& title1, const egonet_pages::BasicMeasures& first,
                                     const std::string& title2, const egonet_pages::BasicMeasures& second, OutStream& stream)
{
    egpKeyedComparison("Nodeset Sizes", "Nodeset", title1, first.nodesetSizes, title2, second.nodesetSizes, stream);
}

void printBasicGraphDensityComparison(const std::string& title1, const egonet_pages::BasicMeasures& first,
                                      const std::string& title2, const egonet_pages::BasicMeasures& second, OutStream& stream)
{
    egpKeyedComparison("Network Densities", "Network", title1, first.graphDensities, title2, second.graphDensities,
                       stream);
}

void printBasicGraphLinkCountComparison(const std::string& title1, const egonet_pages::BasicMeasures& first,
                                        const std::string& title2, const egonet_pages::BasicMeasures& second,
                                        OutStream& stream)
{
    egpKeyedComparison("Network Link Count", "Network", title1, first.graphLinkCounts, title2, second.graphLinkCounts,
                       stream);
}

// Minimum, maximum, mean and standard deviation.
void egpSummaryCells(OutStream& stream, const CRunningStatistics& statistics)
{
    // Without values the stored minimum and maximum are not used and zeros are shown, whereas
    // egpStatisticsCells shows N/A. Mean and deviation are requested even then, so those two
    // functions have to accept empty statistics.
    const double minimum = statistics.count != 0 ? statistics.min : 0.0;
    const double maximum = statistics.count != 0 ? statistics.max : 0.0;
    stream << minimum << maximum << egonet_pages::statisticsMean(statistics) << egonet_pages::statisticsStdDev(statistics);
}

// One section of a statistics row per node set or graph of the summary.
template <class Rows>
void egpDistributionSection(OutStream& stream, const char* title, const char* description, const char* keyTitle,
                            const Rows& rows)
{
    // A named local, so its lifetime covers the rest of the function and the whole table is
    // written before it is destroyed. An unnamed temporary would be destroyed at the end of this
    // statement, before any content.
    velk::reports::start_section_or_page section(title, velk::reports::SECTION, stream);
    egpParagraph(stream, description);
    stream.columns("30 10 10 10 10");
    // Maximum comes before average here because egpSummaryCells fills the cells in that order.
    for (const char* column : {keyTitle, "Min", "Max", "Avg", "Stddev"}) egpTitle(stream, column);
    stream << velk::utils::endl;
    for (const auto& entry : rows) {
        stream << entry.first.toString();
        egpSummaryCells(stream, entry.second);
        stream << velk::utils::endl;
    }
}

// The header row of an attribute table comparing two networks.
void egpAttributeComparisonHeader(OutStream& stream, const std::string& title1, const std::string& title2)
{
    stream.columns("30 30 10 10 10");
    // The literals are wrapped in std::string because a braced list in a range-based for needs one
    // element type, and the two network titles are strings already.
    for (const std::string& title : {std::string("Nodeset"), std::string("Attribute"), title1, title2,
                                     std::string("%Difference")})
        egpTitle(stream, title);
    stream << velk::utils::endl;
}

// Writes the three leading cells of a ranked row: meta-network, nodeset and ego. The ranked tables
// reserve their first three columns for them and add their own value cells and the row end
// afterwards.
void egpIdentityCells(OutStream& stream, const egonet_pages::ExtractedEgonetIdentity& identity)
{
    // The cast makes the stream treat the node as plain text, whatever type the identity stores it
    // in.
    stream << identity.networkId << identity.ego.nodeset.toString() << static_cast<const std::string&>(identity.ego.node);
}

// Shared by both branches of the single page, for one network and for many. The comparison page
// has its own wording because it speaks of two meta-networks.
const char* const kEgpNoEgoNotice =
    "The entire meta-network is being treated as an ego network, and in this case no ego node is specified. This "
    "limits the analyses performed.";

}  // namespace

// ---------------------------------------------------------------- single page

void CReportEgoNet::printSingleReport(OutStream& stream)
{
    // True when whole meta-networks are analysed as ego networks and no ego was found in them. If
    // the meta-network option is off, an ego is taken to exist.
    const bool noEgo = egoMetaNetwork && !egoFound;
    // The number of requested identities picks the page form, not the number of extracted
    // networks. One identity without an extracted network therefore still yields a page with title
    // and parameters but no analysis.
    if (identities.size() == 1) {
        // The frame object lives until the return, so parameters, notice and analysis are all
        // written between its construction and its destruction.
        egonet_pages::PrintTitleAndFooter frame(*this, "This report analyzes a single ego network.", stream);
        printParameters(stream);
        if (noEgo) egpParagraph(stream, kEgpNoEgoNotice);
        if (!egonets.empty()) printSingleReport(0, stream);
        return;
    }
    egonet_pages::PrintTitleAndFooter frame(*this,
                                   "This report analyzes a collection of egos independently of each other as if the "
                                   "report had been run multiple times with a single ego.",
                                   stream);
    printParameters(stream);
    if (noEgo) egpParagraph(stream, kEgpNoEgoNotice);
    stream.clearColumns();
    egpTitle(stream, "Choose one of the analyses below:");
    // The index j ties an extracted network to its measures: the overload called below uses the
    // same position in egonets, egonetMeasures and alternetMeasures, so these lists must keep the
    // same order.
    for (std::size_t j = 0; j < egonets.size(); ++j) {
        const std::string network = egonets[j].identity.networkId;
        const std::string ego = egonets[j].identity.ego.node;
        const std::string text = "Analysis of Ego " + ego + " (" + network + ")";
        // The page name joins network and ego, so network n1 with ego e7 gives
        // n1-e7-network-analysis. Both parts are needed because the same ego can be analysed in
        // several networks, and one network can hold several egos.
        velk::reports::child_page page(*this, text, network + "-" + ego + "-network-analysis", stream);
        OutStream& child = page.getStream();
        // From here on output goes to the child's own stream, and the index page keeps its stream.
        // The section is declared after the page, so it is destroyed first, while the child stream
        // still exists.
        velk::reports::start_section_or_page section(text, velk::reports::PAGE, child);
        velk::reports::printReferenceToParent(*this, child);
        printSingleReport(static_cast<int>(j), child);
    }
}

// Prints the analysis of one ego network into whichever stream it is given, which is the main page
// for a single identity or a child page for several. Title, parameters and the no-ego notice are
// the caller's job.
void CReportEgoNet::printSingleReport(int index, OutStream& stream)
{
    const auto j = static_cast<std::size_t>(index);
    // An index outside any of the three parallel lists prints nothing. A negative index is covered
    // too, since the cast to size_t turns it into a very large value that fails the first test.
    if (j >= egonets.size() || j >= measures.egonetMeasures.size() || j >= measures.alternetMeasures.size()) return;
    const egonet_pages::ExtractedEgonet& egonet = egonets[j];
    const egonet_pages::EgonetMeasure& measure = measures.egonetMeasures[j];
    const egonet_pages::AlternetMeasure& alters = measures.alternetMeasures[j];
    // The exact negation of noEgo in the calling overload. It decides below whether the structural
    // holes and everything about alters can be shown.
    const bool egoExists = !egoMetaNetwork || egoFound;
    {
        // The enclosing braces end this section's lifetime before the alter section starts, so the
        // two become siblings and not nested.
        velk::reports::start_section_or_page section("Ego Network Statistics", velk::reports::SECTION, stream);
        egpParagraph(stream, "Basic information on the ego network. This network includes the ego and all of its links.");
        // The totals are worked out from the network itself, while the two tables that follow read
        // sizes, link counts and densities already stored in the measures.
        printBasicStats(egonet.network, stream);
        printBasicNodesetStats(measure, stream);
        printBasicGraphStats(measure, stream);
        stream.clearColumns();
        egpParagraph(stream,
                     "The following measures are computed on the ego meta-network considered as a single network. The "
                     "union of all networks of the same type (e.g. Agent x Agent friendship, Agent x Agent colleague) "
                     "have been added together.");
        stream.columns("30 10");
        stream << "Betweenness Centralization" << measure.betweennessCentralization << velk::utils::endl;
        stream.clearColumns();
        // Structural holes describe the position of one particular node, so without an ego there
        // is nothing to report them for. The betweenness centralization above belongs to the whole
        // network and is printed either way.
        if (egoExists) {
            egpParagraph(stream, "Structural Holes measures for the ego node");
            stream.columns("30 10");
            const auto& holes = measure.structuralHoles;
            stream << "Actual size" << holes.degree << velk::utils::endl;
            stream << "Redundancy" << holes.redundancy << velk::utils::endl;
            stream << "Effective size" << holes.effectiveSize << velk::utils::endl;
            stream << "Efficiency" << holes.efficiency << velk::utils::endl;
            stream << "Constraint" << holes.constraint << velk::utils::endl;
        }
    }
    // Everything below rests on removing the ego or on comparing it with its alters, so a network
    // without an ego ends here.
    if (!egoExists) return;
    {
        velk::reports::start_section_or_page section("Alter Network Statistics", velk::reports::SECTION, stream);
        egpParagraph(stream,
                     "Basic information on the alter network. This network is the ego network with the ego node and "
                     "its links removed.");
        // The alter network is built just for this call and is gone afterwards; the rows that
        // follow take their numbers from the stored alter measures.
        printBasicStats(egonet.createAlterNet(), stream);
        // This row continues the table that printBasicStats left open in its two-column layout. It
        // has to stay ahead of printBasicNodesetStats, which clears the columns.
        stream << "Component count" << static_cast<int>(alters.componentCount) << velk::utils::endl;
        printBasicNodesetStats(alters, stream);
        printBasicGraphStats(alters, stream);
    }
    printSingleReportCategoricalAttributeAnalyses(measure, stream);
    printSingleReportContinuousAttributeAnalyses(measure, stream);
    printSingleReportGraphAnalyses(measure, stream);
}

// Used for ego, alter and mean networks alike. It does not clear its two-column layout at the end,
// so a caller can add rows, as is done with the component count, or must clear the columns itself.
void CReportEgoNet::printBasicStats(const Network& network, OutStream& stream)
{
    // The filter lets every graph of the meta-network through, so link number and density are
    // totals over all its graphs and not figures for one of them.
    const kvr::netalgs::AcceptAllGraphFilter all;
    stream.columns("30 10");
    egpTitle(stream, "Measure");
    egpTitle(stream, "Value");
    stream << velk::utils::endl;
    stream << "Number of nodes" << egpNodeCount(network) << velk::utils::endl;
    stream << "Number of links" << kvr::netmeasures::numberOfEdges(network, all) << velk::utils::endl;
    stream << "Density" << kvr::netmeasures::density(network, all) << velk::utils::endl;
}

// Takes the common base measures, so one function serves both ego and alter networks. The columns
// are cleared before the heading, because the preceding table may have left its layout active.
void CReportEgoNet::printBasicNodesetStats(const egonet_pages::BasicMeasures& basic, OutStream& stream)
{
    stream.clearColumns();
    stream << "Nodesets" << velk::utils::endl;
    stream.columns("30 10");
    egpTitle(stream, "Nodeset");
    egpTitle(stream, "Size");
    stream << velk::utils::endl;
    for (const auto& entry : basic.nodesetSizes)
        stream << entry.first.toString() << static_cast<int>(entry.second) << velk::utils::endl;
    stream.clearColumns();
}

// The link counts decide which networks are listed and in what order. A network that has a density
// but no link count does not appear.
void CReportEgoNet::printBasicGraphStats(const egonet_pages::BasicMeasures& basic, OutStream& stream)
{
    stream.clearColumns();
    stream << "Networks" << velk::utils::endl;
    stream.columns("30 10 10");
    egpTitle(stream, "Network");
    egpTitle(stream, "Link count");
    egpTitle(stream, "Density");
    stream << velk::utils::endl;
    for (const auto& entry : basic.graphLinkCounts) {
        stream << entry.first.toString() << static_cast<int>(entry.second);
        // Looked up with find because the density map may lack the graph. The row then still gets
        // a third cell, so it stays aligned with the headings.
        const auto density = basic.graphDensities.find(entry.first);
        if (density != basic.graphDensities.end())
            stream << density->second;
        else
            stream << std::string();
        stream << velk::utils::endl;
    }
    stream.clearColumns();
}

void CReportEgoNet::printSingleReportCategoricalAttributeAnalyses(const egonet_pages::EgonetMeasure& measure,
                                                                  OutStream& stream)
{
    // Returning before the section object is created avoids an empty section with a heading and no
    // content.
    if (measure.categoricalAnalyses.empty()) return;
    velk::reports::start_section_or_page section("Categorical Attribute Diversity", velk::reports::SECTION, stream);
    egpParagraph(stream,
                 "This shows for each categorical attribute the ego's value, and the distribution of alter values. The "
                 "diversity of the alters values is calculated using the Herfindahl-Hirschman Index.");
    for (const auto& entry : measure.categoricalAnalyses) {
        for (const egonet_pages::EgonetCategoricalAnalysis& analysis : entry.second) {
            // Each attribute gets a table of its own with its own number of columns, so the layout
            // of the previous one is dropped first. This also cleans up after the continue below,
            // which leaves the loop body with columns still set.
            stream.clearColumns();
            egpTitle(stream, analysis.attributeId + " (" + entry.first.toString() + ")");
            stream << velk::utils::endl;
            const std::size_t k = analysis.alterValueCounts.size();
            // One column for the row label plus one for each distinct alter value, so three values
            // give four columns. Without values two columns remain, for the label and the message.
            const std::size_t columns = k > 0 ? k + 1 : 2;
            for (std::size_t c = 0; c < columns; ++c) stream.addColumns("10");
            egpTitle(stream, "Ego value(s)");
            // No endl follows, so printLine is relied on to finish the row. An ego may have
            // several values for one attribute, and these are joined into one text.
            stream.printLine(analysis.egoValues.empty() ? std::string("Ego does not have a value for the attribute.")
                                                        : egpJoined(analysis.egoValues));
            // The label covers three rows: the values, their counts and their percentages. The
            // attribute is cleared right after this one title, as otherwise the value headings
            // that follow would span rows too.
            stream.setAttribute("rowspan", std::string("3"));
            egpTitle(stream, "Alter values");
            stream.clearAttribute("rowspan");
            if (k == 0) {
                stream.printLine("No alters have a value for the attribute.");
                continue;
            }
            // Summed as double so that the shares below are not cut by integer division. Counts of
            // 3 and 1 give a total of 4 and shares of 75 and 25 percent.
            double total = 0;
            for (const auto& count : analysis.alterValueCounts) total += count.second;
            // The order is worked out once and reused for headings, counts and percentages, which
            // keeps each column about the same value. The result holds iterators into
            // alterValueCounts, so that container must not be changed while they are in use.
            const auto order = egonet_pages::getSortedHistogramIters(analysis.alterValueCounts);
            for (const auto& it : order) egpTitle(stream, it->first);
            stream << velk::utils::endl;
            for (const auto& it : order) stream << static_cast<int>(it->second);
            stream << velk::utils::endl;
            for (const auto& it : order)
                stream << velk::reports::getPercent<double>(it->second * 100.0 / total, false, 2);
            stream << velk::utils::endl;
            egpTitle(stream, "Alter Diversity");
            // The index was calculated with the measures and is only converted to text here; it is
            // not derived again from the percentages shown above.
            stream.printLine(kvr::util::toString(analysis.diversity));
        }
    }
}

// The counterpart of the categorical section for numeric attributes: the alters' values are
// summarised as statistics instead of being listed value by value.
void CReportEgoNet::printSingleReportContinuousAttributeAnalyses(const egonet_pages::EgonetMeasure& measure,
                                                                 OutStream& stream)
{
    if (measure.continuousAnalyses.empty()) return;
    velk::reports::start_section_or_page section("Continuous Attribute Diversity", velk::reports::SECTION, stream);
    egpParagraph(stream,
                 "This shows for each continuous attribute the ego value and the distribution of values for the alters.");
    for (const auto& entry : measure.continuousAnalyses) {
        for (const egonet_pages::EgonetContinuousAnalysis& analysis : entry.second) {
            stream.clearColumns();
            egpTitle(stream, analysis.attributeId + " (" + entry.first.toString() + ")");
            stream << velk::utils::endl;
            // One column for the label and four for the statistics. These are added to a cleared
            // layout, since clearColumns ran at the top of the loop.
            stream.addColumns("10 10 10 10 10");
            egpTitle(stream, "Ego value");
            stream.printLine(analysis.egoValues.empty() ? std::string("Ego does not have a value for the attribute.")
                                                        : egpJoined(analysis.egoValues));
            // Here the label covers two rows, the statistic headings and their values. As in the
            // categorical table, the span is cleared again before the next title.
            stream.setAttribute("rowspan", std::string("2"));
            egpTitle(stream, "Alter values");
            stream.clearAttribute("rowspan");
            const CRunningStatistics& statistics = analysis.alterValueStatistics;
            if (statistics.nonZeroCount == 0) {
                stream.printLine("No alter has a value for the attribute.");
                continue;
            }
            for (const char* title : {"Min", "Mean", "Max", "Stddev"}) egpTitle(stream, title);
            stream << velk::utils::endl;
            // The values follow the heading order min, mean, max, deviation, written in one go
            // together with the row end.
            stream << statistics.min << egonet_pages::statisticsMean(statistics) << statistics.max
                   << egonet_pages::statisticsStdDev(statistics) << velk::utils::endl;
        }
    }
}

// One section for each analysed graph, in the order of the linkAnalyses map. A network without
// link analyses adds nothing to the page.
void CReportEgoNet::printSingleReportGraphAnalyses(const egonet_pages::EgonetMeasure& measure, OutStream& stream)
{
    for (const auto& entry : measure.linkAnalyses) printSingleReportGraphAnalysis(measure, entry.second, stream);
}

// Describes how the links of ego and alters to the target nodes of one graph compare. First come
// the sizes, then ego against alters, then alters among themselves; the comparisons were
// calculated earlier and are only laid out here.
void CReportEgoNet::printSingleReportGraphAnalysis(const egonet_pages::EgonetMeasure&, const egonet_pages::EgonetLinkAnalysis& analysis,
                                                   OutStream& stream)
{
    const std::string egoSide = analysis.getEgoNodesetId().toString();
    const std::string targets = analysis.getTargetNodesetId().toString();
    velk::reports::start_section_or_page section("Network Analysis: " + analysis.graphId.toString(),
                                                 velk::reports::SECTION, stream);
    egpParagraph(stream, "This section analyzes the connections of the ego nodes and alter nodes with the target " +
                             targets +
                             " nodes. Alter nodes are those nodes from the same nodeset as the ego. The analysis is "
                             "for links from ego and alter nodes to target nodes. The links of the ego in this network "
                             "is compared to those of each alter. And also the link structure of each alter is "
                             "compared with that of every other alter.");
    stream.clearColumns();
    stream.columns("30 10");
    stream << "Ego node is from nodeset:" << egoSide << velk::utils::endl;
    stream << "Number of alters in the ego nodeset:" << static_cast<int>(analysis.alterCount) << velk::utils::endl;
    stream << "Target nodeset:" << targets << velk::utils::endl;
    stream << "Number of target nodes:" << static_cast<int>(analysis.targetCount) << velk::utils::endl;
    stream.clearColumns();
    // Without alters there is nobody to compare, so the section ends after the size table, which
    // still tells the reader that the number of alters is 0.
    if (analysis.alterCount == 0) return;

    const egonet_pages::EgoAlterLinkAnalysis& egoAlter = analysis.egoAlter;
    { velk::reports::start_section_or_page title("Ego-to-Alter Analysis", velk::reports::SECTION, stream); }
    // The heading object above lives in its own braces and is destroyed before this paragraph, so
    // this text and the tables after it are written while only the enclosing network section is
    // open.
    egpParagraph(stream, "This compares the ego node with each alter node with respect to their links in the network.");
    stream.columns("30 10 10");
    // The two rows have different bases. Alters connected to all targets are a share of the
    // alters, so 2 of 5 gives 40 percent; targets connected to all alters are a share of the
    // targets, so 3 of 12 gives 25 percent. With no target nodes the second share is N/A.
    stream << ("Number of alters connected to all " + targets) << static_cast<int>(egoAlter.altersConnectedToAllNodes)
           << egpAsPercent(egoAlter.altersConnectedToAllNodes, analysis.alterCount) << velk::utils::endl;
    stream << ("Number of " + targets + " connected to all alters")
           << static_cast<int>(egoAlter.nodesConnectedToAllAlters)
           << egpAsPercent(egoAlter.nodesConnectedToAllAlters, analysis.targetCount) << velk::utils::endl;
    stream.clearColumns();
    egpParagraph(stream, "");
    // The rows above used three columns, and this call switches to the five that the statistics
    // rows need.
    egpStatisticsHeader(stream);
    egpStatisticsRow(stream, "Number of nodes in common with ego", egoAlter.commonNodes);
    egpStatisticsRow(stream, "Number of nodes in common with ego (percent)", egoAlter.commonNodesPercent);
    egpStatisticsRow(stream, "Cosine Similarity", egoAlter.cosineSimilarity);
    egpStatisticsRow(stream, "Euclidean Distance", egoAlter.euclideanDistance);
    egpStatisticsRow(stream, "Hamming Distance", egoAlter.hammingDistance);
    egpStatisticsRow(stream, "Hamming Distance Normalized", egoAlter.hammingDistanceNormalized);

    { velk::reports::start_section_or_page title("Alter-to-Alter Analysis", velk::reports::SECTION, stream); }
    egpParagraph(stream,
                 "This compares alter nodes with other alter nodes with respect to their links in the network.");
    // The header is printed again because this is a separate table. It has a Pearson correlation
    // row, which the ego-to-alter table lacks, and no rows on nodes in common.
    egpStatisticsHeader(stream);
    egpStatisticsRow(stream, "Pearson Correlation", analysis.alterPearsonCorrelation);
    egpStatisticsRow(stream, "Cosine Similarity", analysis.alterCosineSimilarity);
    egpStatisticsRow(stream, "Euclidean Distance", analysis.alterEuclideanDistance);
    egpStatisticsRow(stream, "Hamming Distance", analysis.alterHammingDistance);
    egpStatisticsRow(stream, "Hamming Distance Normalized", analysis.alterHammingDistanceNormalized);
}

// ---------------------------------------------------------------- comparison page

void CReportEgoNet::printComparisonReport(OutStream& stream)
{
    egonet_pages::PrintTitleAndFooter frame(*this, "This report compares two ego networks.", stream);
    printParameters(stream);
    // The same condition as on the single page. It hides the structural holes below and ends the
    // page after the first section.
    const bool noEgo = egoMetaNetwork && !egoFound;
    if (noEgo)
        egpParagraph(stream,
                     "Each meta-network is being treated as an ego network, and in this case the ego nodes are not "
                     "specified. This limits the analyses performed.");
    // Positions 0 and 1 of all three lists are read below. If either side is missing, the page
    // keeps its title and parameters and ends here.
    if (egonets.size() < 2 || measures.egonetMeasures.size() < 2 || measures.alternetMeasures.size() < 2) return;
    // With a single ego both sides may carry the same network id, so the meta-network is added to
    // tell the columns apart: an id E taken from n1 and n2 gives E (n1) and E (n2). With several
    // egos the id alone is used.
    const auto sideTitle = [&](const egonet_pages::ExtractedEgonet& side) {
        std::string title = side.network.id;
        if (egos.size() == 1) title += " (" + side.identity.networkId + ")";
        return title;
    };
    const std::string title1 = sideTitle(egonets[0]);
    const std::string title2 = sideTitle(egonets[1]);
    const egonet_pages::EgonetMeasure& ego1 = measures.egonetMeasures[0];
    const egonet_pages::EgonetMeasure& ego2 = measures.egonetMeasures[1];
    {
        velk::reports::start_section_or_page section("Ego Network Statistics", velk::reports::SECTION, stream);
        egpParagraph(stream, "Basic information on the ego network. This network includes the ego and all of its links.");
        stream.columns("30 10");
        // The first network is the baseline of each change on this page, so titles and measures
        // must be passed in the same order throughout.
        printBasicStatsComparison(title1, ego1, title2, ego2, stream);
        printBasicNodesetSizeComparison(title1, ego1, title2, ego2, stream);
        printBasicGraphDensityComparison(title1, ego1, title2, ego2, stream);
        printBasicGraphLinkCountComparison(title1, ego1, title2, ego2, stream);
        stream.clearColumns();
        egpParagraph(stream,
                     "The following measures are computed on the ego meta-network considered as a single network. The "
                     "union of all networks of the same type (e.g. Agent x Agent friendship, Agent x Agent colleague) "
                     "have been added together.");
        stream.columns("30 10 10 10");
        egpComparisonTitles(stream, "Measure", title1, title2);
        // The measures arrive as float and are widened to double, the type in which the change is
        // calculated. The lambda writes a complete row, so it needs the four-column layout set
        // just above.
        const auto row = [&](const char* name, float a, float b) {
            stream << name;
            egpWriteChange(stream, {double(a), double(b)});
            stream << velk::utils::endl;
        };
        row("Betweenness Centralization", ego1.betweennessCentralization, ego2.betweennessCentralization);
        if (!noEgo) {
            const auto& h1 = ego1.structuralHoles;
            const auto& h2 = ego2.structuralHoles;
            row("Actual size", h1.degree, h2.degree);
            row("Redundancy", h1.redundancy, h2.redundancy);
            row("Effective size", h1.effectiveSize, h2.effectiveSize);
            row("Efficiency", h1.efficiency, h2.efficiency);
            row("Constraint", h1.constraint, h2.constraint);
        }
        stream.clearColumns();
    }
    // Alter networks come from taking the ego out. Without an ego there are none to compare, so
    // the distance, the attribute tables and the intersection analysis are left out too.
    if (noEgo) return;

    // Both alter networks are built once and kept, since the distance, the intersection, the union
    // and the final statistics all read them.
    const Network alters1 = egonets[0].createAlterNet();
    const Network alters2 = egonets[1].createAlterNet();
    const egonet_pages::AlternetMeasure& alter1 = measures.alternetMeasures[0];
    const egonet_pages::AlternetMeasure& alter2 = measures.alternetMeasures[1];
    {
        velk::reports::start_section_or_page section("Alter Network Statistics", velk::reports::SECTION, stream);
        egpParagraph(stream,
                     "Basic information on the alter network. This network is the ego network with the ego node and "
                     "its links removed.");
        printBasicStatsComparison(title1, alter1, title2, alter2, stream);
        // Continues the table that printBasicStatsComparison left open, so it has to come before
        // the nodeset comparison, which clears the columns.
        stream << "Component count";
        egpWriteChange(stream, {double(alter1.componentCount), double(alter2.componentCount)});
        stream << velk::utils::endl;
        printBasicNodesetSizeComparison(title1, alter1, title2, alter2, stream);
        printBasicGraphDensityComparison(title1, alter1, title2, alter2, stream);
        printBasicGraphLinkCountComparison(title1, alter1, title2, alter2, stream);
    }
    stream.clearColumns();
    {
        // The braces limit the indentation to the distance line; the attribute tables after the
        // block are printed without it.
        velk::reports::start_indent indent(stream);
        kvr::netalgs::distance::Result distance;
        kvr::netalgs::distance::Algorithm<Network>::compute(kvr::netalgs::distance::HAMMING, alters1, alters2,
                                                            distance);
        const double scale = distance.overall.unionScale;
        // The distance is divided by its scale, so a distance of 6 on a scale of 24 prints 0.25.
        // When the scale is not positive the raw distance is shown, which avoids dividing by zero.
        const double value = scale > 0 ? distance.overall.unionDistance / scale : distance.overall.unionDistance;
        stream.printLine("Hamming distance of the alternets: " + kvr::util::toString(value));
    }
    printComparisonReportCategoricalAttributeAnalyses(title1, ego1, title2, ego2, stream);
    printComparisonReportContinuousAttributeAnalyses(title1, ego1, title2, ego2, stream);
    // Intersection and union are worked out only when the node sets are marked as comparable. The
    // distance and attribute tables above do not depend on that flag.
    if (!nodesetsComparable) return;

    // Starts as a copy of the first alter network because the intersection is written into its
    // second argument. Working on alters1 directly would spoil it for the union and the statistics
    // below.
    Network intersection(alters1);
    CIntersectNetworkT<Network> intersect;
    intersect.unionMethod = kvr::graphalgs::UNION_SUM;
    intersect.compute(alters2, intersection);
    CUnionNetworkT<Network> united;
    // The union object is both the tool and the network that collects the result. It starts empty,
    // takes in the first alter network and then the second, so it must be passed as the target in
    // both calls.
    united.compute(alters1, united);
    united.compute(alters2, united);
    network_distribution::SymmetricDifferenceNetworkStats stats;
    stats.compute(alters1, alters2, intersection);
    const kvr::netalgs::AcceptAllGraphFilter all;
    // Held as double so that the fraction below is not an integer division: 4 common nodes among
    // 10 in the union give 0.4. The count itself is cast back to int for printing.
    const double commonNodes = stats._commonNodes;
    const double unionNodes = egpNodeCount(united);
    const double commonLinks = kvr::netmeasures::numberOfEdges(intersection, all);
    // The cast presents the union object as a plain Network, so the measure is called with the
    // same type as for the intersection above.
    const double unionLinks = kvr::netmeasures::numberOfEdges(static_cast<const Network&>(united), all);
    const std::string text = "The following calculations are computed on the ego nets with their ego nodes removed.";
    {
        velk::reports::start_section_or_page section("Intersection/Union Analysis", velk::reports::SECTION, stream);
        egpParagraph(stream, text);
        stream.columns("30 10");
        egpTitle(stream, "Number of alters in common");
        stream << static_cast<int>(commonNodes) << velk::utils::endl;
        egpTitle(stream, "Fraction of alters in common to all alters");
        // Two empty alter networks have an empty union, and N/A is shown instead of dividing by
        // zero. The link fraction below needs the same test on its own, since a network can have
        // nodes but no links.
        if (unionNodes > 0)
            stream << commonNodes / unionNodes;
        else
            stream << "N/A";
        stream << velk::utils::endl;
        egpTitle(stream, "Number of links in common");
        stream << static_cast<int>(commonLinks) << velk::utils::endl;
        egpTitle(stream, "Fraction of links in common to all links");
        if (unionLinks > 0)
            stream << commonLinks / unionLinks;
        else
            stream << "N/A";
        stream << velk::utils::endl;
    }
    // Called after the section's block has closed, so these statistics are not nested inside the
    // intersection section.
    network_distribution::printNetworkComparisonStatistics(text, alters1, alters2, intersection, stream);
}

void CReportEgoNet::printComparisonReportCategoricalAttributeAnalyses(const std::string& title1,
                                                                      const egonet_pages::EgonetMeasure& first,
                                                                      const std::string& title2,
                                                                      const egonet_pages::EgonetMeasure& second,
                                                                      OutStream& stream)
{
    // The requested attributes decide whether the section appears, not the results. If neither
    // network has a value for any of them, the section shows its header row alone.
    if (analysisParameters.categoricalAttributes.empty()) return;
    velk::reports::start_section_or_page section("Categorical Attribute Diversity", velk::reports::SECTION, stream);
    egpParagraph(stream,
                 "This computes for each categorical attribute the diversity of the distribution of values for the "
                 "alters. The diversity is calculated using the Herfindahl - Hirshman Index.");
    egpAttributeComparisonHeader(stream, title1, title2);
    // Walks the requested attributes and asks both networks for the same nodeset and name, so the
    // two values of a row belong together even when one network has no analysis for that
    // attribute.
    for (const auto& entry : analysisParameters.categoricalAttributes)
        for (const CAttribute& attribute : entry.second)
            printComparisonReportAnalysisValue(entry.first, attribute.name,
                                               first.getCategoricalAnalysisDiversity(entry.first, attribute.name),
                                               second.getCategoricalAnalysisDiversity(entry.first, attribute.name),
                                               stream);
}

// Works like the categorical version, but the compared figure is the standard deviation of the
// alter values, as the section title says.
void CReportEgoNet::printComparisonReportContinuousAttributeAnalyses(const std::string& title1,
                                                                     const egonet_pages::EgonetMeasure& first,
                                                                     const std::string& title2,
                                                                     const egonet_pages::EgonetMeasure& second,
                                                                     OutStream& stream)
{
    if (analysisParameters.continuousAttributes.empty()) return;
    velk::reports::start_section_or_page section("Continuous Attribute Diversity (Standard Deviation)",
                                                 velk::reports::SECTION, stream);
    egpParagraph(stream, "This computes for each continuous attribute the standard deviation of the alter values.");
    egpAttributeComparisonHeader(stream, title1, title2);
    for (const auto& entry : analysisParameters.continuousAttributes)
        for (const CAttribute& attribute : entry.second)
            printComparisonReportAnalysisValue(entry.first, attribute.name,
                                               first.getContinuousAnalysisDiversity(entry.first, attribute.name),
                                               second.getContinuousAnalysisDiversity(entry.first, attribute.name),
                                               stream);
}

void CReportEgoNet::printComparisonReportAnalysisValue(const kvr::NodeSetID& nodeset, const std::string& attribute,
                                                       const egonet_pages::EgonetMeasure::AnalysisValue& first,
                                                       const egonet_pages::EgonetMeasure::AnalysisValue& second,
                                                       OutStream& stream)
{
    // This test must come before the key cells are written. printAnalysisValueComparison returns
    // without ending the row when both values are missing, and the nodeset and attribute cells
    // would then run into the next row.
    if (!first.present && !second.present) return;
    stream << nodeset.toString() << attribute;
    printAnalysisValueComparison(first, second, stream);
}

// ---------------------------------------------------------------- multi-network page

void CReportEgoNet::printMultiReport(OutStream& stream)
{
    egonet_pages::PrintTitleAndFooter frame(*this, "This report analyzes a collection of ego networks.", stream);
    printParameters(stream);
    const egonet_pages::BasicMeasuresSummary& summary = measures.egonetSummary;
    {
        velk::reports::start_section_or_page section("Ego Network Statistics", velk::reports::SECTION, stream);
        // Counts the identities, which is also the total named in the mean network section below,
        // so both places give the same number.
        egpParagraph(stream, "Number of ego networks computed: " + std::to_string(identities.size()));
        stream.columns("30 10 10 10 10");
        // The order min, max, average, deviation is the one egpSummaryCells writes, which differs
        // from the statistics tables on the single page.
        for (const char* title : {"Statistic", "Min", "Max", "Avg", "Stddev"}) egpTitle(stream, title);
        stream << velk::utils::endl;
        stream << "Number of nodes";
        egpSummaryCells(stream, summary.nodeCount);
        stream << velk::utils::endl;
        stream << "Number of links";
        egpSummaryCells(stream, summary.linkCount);
        stream << velk::utils::endl;
        stream << "Density";
        egpSummaryCells(stream, summary.density);
        stream << velk::utils::endl;
    }
    egpDistributionSection(stream, "Nodeset Size Statistics", "This shows the size distribution for each nodeset.",
                           "Nodeset", summary.nodesetSizes);
    egpDistributionSection(stream, "Network Link Count Statistics",
                           "This shows the link count distribution for each network.", "Network",
                           summary.graphLinkCounts);
    // The density ranking has a function of its own because it adds link and node counts to each
    // row; the link-based rankings after it share the two general table functions.
    printMultiReportRankedEgonetDensityTable("Ego Net Density", "Ego networks ranked by overall ego net density.",
                                             stream);
    printMultiReportEgoToAlterTables(stream);
    printMultiReportAlterToAlterTables(stream);

    // Stays open until the method returns, including the early return for an empty mean network,
    // so it must remain the last section of the page.
    velk::reports::start_section_or_page section("Mean Ego Network", velk::reports::SECTION, stream);
    const std::string first =
        "The mean ego network contains the nodes and links that occur in at least half of the ego networks. The link "
        "weights are the number of ego networks in which the link occured.";
    // A mean network without node sets is taken as a sign that it could not be built. The
    // explanation is printed and the method returns before any statistics, picture or output of
    // the network.
    if (meanEgonet.nodeSets.empty()) {
        egpParagraph(stream, first);
        egpParagraph(stream,
                     "The ego nodesets are not comparable and therefore the intersection and union of networks could "
                     "not be computed. If the nodesets are indeed comparable, then run the report again with this "
                     "option selected.");
        return;
    }
    egpParagraph(stream, first);
    egpParagraph(stream, "There were a total of " + std::to_string(identities.size()) + " ego networks.");
    // Prints the threshold that was applied as a number, so the reader need not work out what half
    // of the total came to.
    egpParagraph(stream, "Nodes and links are in the mean network if they were in at least " +
                             std::to_string(lossyCount) + " ego networks.");
    egpParagraph(stream, returnedNetworkSentence("The mean ego network has been added to the main interface.",
                                                 "The mean ego network is"));
    printBasicStats(meanEgonet, stream);
    stream.clearColumns();
    // A mean network can have nodes that are common enough but no link that is. In that case the
    // picture is left out, while the statistics above are still shown.
    if (kvr::netmeasures::numberOfEdges(meanEgonet, kvr::netalgs::AcceptAllGraphFilter()) > 0)
        createHtmlPicture(meanEgonet, "lossy", stream);
    // The flag belongs to the report object, so printing the page again does not add the same
    // network to the output a second time.
    if (!meanEgonetReturned) {
        addOutputNetwork(meanEgonet);
        meanEgonetReturned = true;
    }
}

// Ranks all ego networks by density, highest first, and leaves out those with a density of zero.
// For 0.2, 0 and 0.5 it lists the third network, then the first, and stops.
void CReportEgoNet::printMultiReportRankedEgonetDensityTable(const std::string& title, const std::string& description,
                                                             OutStream& stream)
{
    velk::reports::start_section_or_page section(title, velk::reports::SECTION, stream);
    if (!description.empty()) egpParagraph(stream, description);
    std::vector<float> values;
    std::vector<int> positions;
    for (std::size_t i = 0; i < measures.egonetMeasures.size(); ++i) {
        // The float copy is used for sorting and for the zero tests; the table prints the density
        // from the measure itself.
        values.push_back(static_cast<float>(measures.egonetMeasures[i].density));
        positions.push_back(static_cast<int>(i));
    }
    // The result holds indices into values, not network numbers. They are turned into network
    // numbers through positions further down.
    const std::vector<int> order = createSortedIndices(values, positions, true);
    if (order.empty()) {
        egpParagraph(stream, "None of the ego networks has a value.");
        return;
    }
    // The order is descending, so a highest density of zero means that all of them are zero, and a
    // sentence replaces the table.
    if (values[static_cast<std::size_t>(order.front())] == 0) {
        egpParagraph(stream, "All ego networks have a value of zero.");
        return;
    }
    velk::reports::Table table(stream, "30 30 30 10 10 10", velk::reports::MEASURES_RANKED);
    table.printTitles({"Meta-Network", "Nodeset", "Ego", "Density", "Links", "Nodes"});
    for (int p : order) {
        const auto at = static_cast<std::size_t>(p);
        // In descending order everything after the first zero is zero as well, so the loop can end
        // instead of skipping.
        if (values[at] == 0) break;
        const auto position = static_cast<std::size_t>(positions[at]);
        const egonet_pages::EgonetMeasure& measure = measures.egonetMeasures[position];
        // Identities and measures are read with the same position, so the two lists must stay in
        // the same order.
        egpIdentityCells(stream, identities[position]);
        stream << measure.density << static_cast<int>(measure.linkCount) << static_cast<int>(measure.nodeCount)
               << velk::utils::endl;
    }
}

// Ranks one number per ego network. The lists values and positions run in parallel: entry k of
// values belongs to the network numbered positions[k], because networks without a value are absent
// from both.
void CReportEgoNet::printMultiReportRankedEgonetTable(const std::string& title, const std::string& description,
                                                      const std::vector<float>& values,
                                                      const std::vector<int>& positions, bool descending,
                                                      OutStream& stream)
{
    // With no entries not even the heading is printed. The later test on order covers another
    // case, where entries exist but none could be ranked.
    if (values.empty()) return;
    velk::reports::start_section_or_page section(title, velk::reports::SECTION, stream);
    if (!description.empty()) egpParagraph(stream, description);
    const std::vector<int> order = createSortedIndices(values, positions, descending);
    if (order.empty()) {
        egpParagraph(stream, "None of the ego networks has a value.");
        return;
    }
    // Zero counts as nothing to show only when high values rank first. In an ascending ranking
    // zero is the best result, so neither this test nor the one in the loop applies.
    if (descending && values[static_cast<std::size_t>(order.front())] == 0) {
        egpParagraph(stream, "All ego networks have a value of zero.");
        return;
    }
    velk::reports::Table table(stream, "30 30 30 10", velk::reports::MEASURES_RANKED);
    table.printTitles({"Meta-Network", "Nodeset", "Ego", "Value"});
    for (int p : order) {
        const auto at = static_cast<std::size_t>(p);
        if (descending && values[at] == 0) break;
        // Goes from rank to entry to network. With values 7 and 3 at positions 0 and 2, the second
        // row has index 1 and prints the identity of network 2, not 1.
        egpIdentityCells(stream, identities[static_cast<std::size_t>(positions[at])]);
        stream << values[at] << velk::utils::endl;
    }
}

// Ranks ego networks by the mean of a distribution and shows its spread alongside. As in the
// single-value table, statistics and positions run in parallel and positions leads to the
// identity.
void CReportEgoNet::printMultiReportRankedDistributionTable(const std::string& title, const std::string& description,
                                                            const std::vector<CRunningStatistics>& statistics,
                                                            const std::vector<int>& positions, bool descending,
                                                            OutStream& stream)
{
    if (statistics.empty()) return;
    velk::reports::start_section_or_page section(title, velk::reports::SECTION, stream);
    if (!description.empty()) egpParagraph(stream, description);
    std::vector<float> means;
    // One mean is stored per entry, even for statistics without values, so that indices into means
    // are also valid for statistics and positions.
    for (const CRunningStatistics& entry : statistics) means.push_back(static_cast<float>(egonet_pages::statisticsMean(entry)));
    const std::vector<int> order = createSortedIndices(means, positions, descending);
    if (order.empty()) {
        egpParagraph(stream, "None of the ego networks has a value.");
        return;
    }
    if (descending && means[static_cast<std::size_t>(order.front())] == 0) {
        egpParagraph(stream, "All ego networks have a value of zero.");
        return;
    }
    velk::reports::Table table(stream, "30 30 30 10 10 10 10", velk::reports::MEASURES_RANKED);
    table.printTitles({"Meta-Network", "Nodeset", "Ego", "Mean", "Min", "Max", "Stddev"});
    // Unlike the other two rankings, this loop does not stop at zero. Networks with a mean of zero
    // keep their row, and those without values show N/A in all four cells.
    for (int p : order) {
        const auto at = static_cast<std::size_t>(p);
        const CRunningStatistics& entry = statistics[at];
        egpIdentityCells(stream, identities[static_cast<std::size_t>(positions[at])]);
        if (entry.count != 0)
            stream << egonet_pages::statisticsMean(entry) << entry.min << entry.max << egonet_pages::statisticsStdDev(entry);
        else
            stream << "N/A" << "N/A" << "N/A" << "N/A";
        stream << velk::utils::endl;
    }
}

namespace {

// For every analysis graph (ascending), the ego networks that analysed it,
// in extraction order, with the value the pick takes from each.
template <class Pick, class Print>
void egpPerGraph(const std::set<kvr::GraphID>& graphs, const std::vector<egonet_pages::EgonetMeasure>& measures, Pick pick,
                 Print print)
{
    for (const kvr::GraphID& graph : graphs) {
        // The element type follows from what pick returns: float for the sharing count,
        // CRunningStatistics for the distributions. The lambdas return by value, so the vector
        // holds copies and not references.
        std::vector<decltype(pick(std::declval<const egonet_pages::EgonetLinkAnalysis&>()))> values;
        std::vector<int> positions;
        for (std::size_t i = 0; i < measures.size(); ++i) {
            const auto found = measures[i].linkAnalyses.find(graph);
            // A network that has no analysis of this graph is skipped, which is why positions is
            // recorded: after a gap, the index in values no longer equals the network number.
            if (found == measures[i].linkAnalyses.end()) continue;
            values.push_back(pick(found->second));
            positions.push_back(static_cast<int>(i));
        }
        // Called even when no network analysed the graph. The two table functions return at once
        // for empty lists, so such a graph leaves no heading behind.
        print(graph, values, positions);
    }
}

}  // namespace

// Prints the complete sharing ranking for all graphs first, then one ranking per measure for all
// graphs. The tables are therefore grouped by measure and not by graph.
void CReportEgoNet::printMultiReportEgoToAlterTables(OutStream& stream)
{
    const std::set<kvr::GraphID>& graphs = analysisParameters.graphs;
    egpPerGraph(
        graphs, measures.egonetMeasures,
        [](const egonet_pages::EgonetLinkAnalysis& a) { return static_cast<float>(a.egoAlter.altersConnectedToAllNodes); },
        [&](const kvr::GraphID& graph, const std::vector<float>& values, const std::vector<int>& positions) {
            printMultiReportRankedEgonetTable(
                "Ego to Alter - Complete Sharing (" + graph.toString() + ")",
                "Ego networks ranked by the number of alters that are linked to all of the nodes as the ego.", values,
                positions, true, stream);
        });
    // Describes one ranking as data, so a further measure needs just one more entry in the array
    // below and no new code.
    struct Kind {
        const char* prefix;
        // A pointer to the member to rank by. It is applied to the analysis of each network in
        // turn, and the const in its type gives read access only.
        const CRunningStatistics egonet_pages::EgoAlterLinkAnalysis::*statistics;
        // Similarity and sharing rank from high to low, distance from low to high, so the ego
        // networks whose ego is most like its alters come first either way.
        bool descending;
        const char* description;
    };
    // Each prefix ends with an open parenthesis that is closed after the graph name is added: for
    // a graph G the title reads Ego to Alter - Cosine Similarity (G).
    const Kind kinds[] = {
        {"Ego to Alter - Absolute Sharing (", &egonet_pages::EgoAlterLinkAnalysis::commonNodes, true,
         "Ego networks ranked by the number of nodes that the ego has in common with its alters."},
        {"Ego to Alter - Average Sharing (", &egonet_pages::EgoAlterLinkAnalysis::commonNodesPercent, true,
         "Ego networks ranked by the number of nodes that the ego has in common with its alters expressed as a "
         "percentage of total possible nodes."},
        {"Ego to Alter - Cosine Similarity (", &egonet_pages::EgoAlterLinkAnalysis::cosineSimilarity, true,
         "Ego networks ranked by the mean cosine similarity of the ego to alter links."},
        {"Ego to Alter - Euclidean Distance (", &egonet_pages::EgoAlterLinkAnalysis::euclideanDistance, false,
         "Ego networks ranked by the mean Euclidean distance of the ego to alter links."},
    };
    for (const Kind& kind : kinds) {
        // The lambdas hold the current kind by reference. That works because egpPerGraph calls
        // them before it returns and does not keep them.
        egpPerGraph(
            graphs, measures.egonetMeasures,
            [&](const egonet_pages::EgonetLinkAnalysis& a) { return a.egoAlter.*(kind.statistics); },
            [&](const kvr::GraphID& graph, const std::vector<CRunningStatistics>& values,
                const std::vector<int>& positions) {
                printMultiReportRankedDistributionTable(kind.prefix + graph.toString() + ")", kind.description, values,
                                                        positions, kind.descending, stream);
            });
    }
}

// Follows the same scheme as the ego-to-alter tables, but has no single-value ranking, so all of
// its tables come from the array.
void CReportEgoNet::printMultiReportAlterToAlterTables(OutStream& stream)
{
    struct Kind {
        const char* prefix;
        // Points into EgonetLinkAnalysis itself and not into its egoAlter part. The type differs
        // from the pointer in the ego-to-alter method, so each method has its own Kind.
        const CRunningStatistics egonet_pages::EgonetLinkAnalysis::*statistics;
        bool descending;
        const char* description;
    };
    // The array order is the order of the tables on the page. Correlation ranks high values first
    // like the cosine similarity, while the two distances rank low values first.
    const Kind kinds[] = {
        {"Alter to Alter - Cosine Similarity (", &egonet_pages::EgonetLinkAnalysis::alterCosineSimilarity, true,
         "Ego networks ranked by the mean cosine similarity of the alter to alter links."},
        {"Alter to Alter - Pearson Correlation (", &egonet_pages::EgonetLinkAnalysis::alterPearsonCorrelation, true,
         "Ego networks ranked by the mean Pearson correlation of the alter to alter links."},
        {"Alter to Alter - Euclidean Distance (", &egonet_pages::EgonetLinkAnalysis::alterEuclideanDistance, false,
         "Ego networks ranked by the mean Euclidean distance of the alter to alter links."},
        {"Alter to Alter - Hamming Distance (", &egonet_pages::EgonetLinkAnalysis::alterHammingDistance, false,
         "Ego networks ranked by the mean Hamming distance of the alter to alter links."},
    };
    for (const Kind& kind : kinds) {
        // The graphs come from the analysis parameters, so both groups of tables cover the same
        // graphs in the same order.
        egpPerGraph(
            analysisParameters.graphs, measures.egonetMeasures,
            [&](const egonet_pages::EgonetLinkAnalysis& a) { return a.*(kind.statistics); },
            [&](const kvr::GraphID& graph, const std::vector<CRunningStatistics>& values,
                const std::vector<int>& positions) {
                printMultiReportRankedDistributionTable(kind.prefix + graph.toString() + ")", kind.description, values,
                                                        positions, kind.descending, stream);
            });
    }
}
