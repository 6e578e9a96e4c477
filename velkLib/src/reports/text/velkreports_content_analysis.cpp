/*
 * Ranks the concepts of one or more texts by frequency and writes the result as text, HTML, CSV or
 * a network. Everything is produced in close(), once the base class has finished its own closing
 * work; fewer than two networks give a plain report, more give pages per text, cumulative and
 * distinct. The printConceptFrequencies overloads lead from page to list to table. They share
 * ConceptFrequencies objects that are switched between SUM (occurrences) and COUNT (distinct
 * texts) and re-sorted in place, so a list must have its mode set and be sorted before its rows
 * are read.
 */
#include "velk/reports/text/velkreports_content_analysis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/value_statistics.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/string_utils.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"

using velk::semantic::ConceptFrequency;
using velk::utils::OutStream;

namespace {

void contentParagraph(OutStream& stream, const std::string& text)
{
    stream.printParagraph(OutStream::Paragraph(80, text));
}

}  // namespace

CReportContentAnalysis::CReportContentAnalysis(const CMeasureScript& measureScript_,
                                               const CVelkScript& velkScript_)
    : CReportLorvane(measureScript_, velkScript_)
{
}

CReportContentAnalysis::~CReportContentAnalysis() = default;

// ---------------------------------------------------------------- close

void CReportContentAnalysis::close()
{
    // These three calls come before the format loop because the pages read the members they work
    // on, such as the union network and the frequency lists. CReport::close() comes last, after
    // all formats are written.
    CReportLorvane::close();
    processSourceAttributes();
    returnSemanticNetwork();
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
            case kvr::TEXT:
                // A count of 0 also takes the single-network path, where an empty list ends in a
                // message instead of tables.
                if (getNumberOfNetworks() < 2)
                    printReport(textStream);
                else
                    printMultiReport(textStream);
                break;
            case kvr::HTML:
                if (getNumberOfNetworks() < 2)
                    printReport(htmlStream);
                else
                    printMultiReport(htmlStream);
                break;
            case kvr::CSV:
                printReportCsv();
                break;
            case kvr::DYNETML:
                // This format gets the union network itself as output, not a printed report.
                addOutputNetwork(static_cast<const Network&>(unionNetwork));
                break;
            default:
                break;
        }
    }
    CReport::close();
}

// ---------------------------------------------------------------- main pages

void CReportContentAnalysis::printReport(OutStream& stream)
{
    const std::vector<std::string>& ids = unionNetwork.networkIds;
    appendTitle(velk::utils::createCommaSeparatedString(ids.cbegin(), ids.cend(), 10), stream);
    stream.incrementIndent(1);
    contentParagraph(stream, "Frequency attribute: " + frequencyAttributeId);
    stream.endOfLine();
    contentParagraph(
        stream,
        "This report analyzes the frequency of nodes based on meta-networks from a text processing toolkit.");
    stream.endOfLine();
    if (unionNetwork.sources.sources.size() == 1)
        contentParagraph(stream, "The text analyzed is: " + unionNetwork.sources.sources.front().name);
    printSemanticInputParameters(stream);
    printTextProcessingSettings(stream);
    printTextStatistics(stream);

    // With one nodeset or none, the combined list goes straight onto this page. From two nodesets
    // on, each gets a child page, followed by one for all nodes together.
    if (totalFrequenciesMap.frequencies.size() < 2) {
        printConceptFrequencies(ConceptFrequencies::SUM, totalFrequencies, stream);
    } else {
        velk::reports::start_section section("Select a nodeset to analyze:", stream);
        // The entries are not const because printing a list sets its mode and sorts it in place.
        for (auto& entry : totalFrequenciesMap.frequencies) {
            const std::string id = entry.first.id;
            const std::string name = velk::reports::capitalize(id);
            velk::reports::child_page page(*this, name + " analysis", "-analysis-nodeset-" + id, stream);
            OutStream& child = page.getStream();
            // Declared after page, so it is destroyed first, while the child stream it was given
            // still belongs to a live page. Keep this order of declaration.
            velk::reports::start_page start("Analysis for " + name + " nodes", child);
            velk::reports::printReferenceToParent(*this, child);
            printConceptFrequencies(ConceptFrequencies::SUM, entry.second, child);
        }
        velk::reports::child_page page(*this, "Concept analysis (all nodes)", "-analysis-nodeset-concepts",
                                       stream);
        OutStream& child = page.getStream();
        velk::reports::start_page start("Analysis for Concepts", child);
        velk::reports::printReferenceToParent(*this, child);
        printConceptFrequencies(ConceptFrequencies::SUM, totalFrequencies, child);
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportContentAnalysis::printMultiReport(OutStream& stream)
{
    const std::vector<std::string>& ids = unionNetwork.networkIds;
    // Ten networks are still listed by name; eleven give the title "11 networks".
    const std::string title = ids.size() < 11
                                  ? velk::utils::createCommaSeparatedString(ids.cbegin(), ids.cend(), 10)
                                  : std::to_string(ids.size()) + " networks";
    appendTitle(title, stream);
    stream.incrementIndent(1);
    contentParagraph(stream, "Frequency attribute: " + frequencyAttributeId);
    stream.endOfLine();
    contentParagraph(stream,
                     "This report analyzes the frequency of the concepts in the text analysis network.");
    stream.endOfLine();
    printSemanticInputParameters(stream);
    printTextProcessingSettings(stream);
    printTextStatistics(stream);
    {
        // The enclosing block ends the section before the indent is reduced and the footer is
        // written.
        velk::reports::start_section section("Select an analysis:", stream);
        for (auto& entry : totalFrequenciesMap.frequencies) {
            // Holds copies, so sorting them leaves networkFrequenciesMaps as it was. The totals in
            // entry.second are passed by reference and do get re-sorted.
            std::vector<ConceptFrequencies> lists;
            getConceptFrequencies(networkFrequenciesMaps, entry.first, lists);
            printConceptFrequencies(entry.first, lists, entry.second, stream);
        }
        // The last entry covers all concepts together. sourceAnalysis decides whether its per-text
        // columns stand for sources or for networks.
        printConceptFrequencies(unionNetwork.conceptNodesetId,
                                sourceAnalysis ? sourceFrequencies : networkFrequencies, totalFrequencies,
                                stream);
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

// Gives exactly one list per map, in the order of the maps, so position k refers to the same
// network for every nodeset.
void CReportContentAnalysis::getConceptFrequencies(const std::vector<ConceptFrequenciesMap>& maps,
                                                   const kvr::NodeSetID& id,
                                                   std::vector<ConceptFrequencies>& out)
{
    out.clear();
    for (const ConceptFrequenciesMap& map : maps) {
        const auto found = map.frequencies.find(id);
        if (found != map.frequencies.end()) {
            out.push_back(found->second);
        } else {
            // A network without this nodeset still gets a list, empty but named. With three
            // networks of which two have the nodeset, the table keeps three column groups, one of
            // them blank under its heading.
            ConceptFrequencies empty;
            empty.networkId = map.networkId;
            out.push_back(empty);
        }
    }
}

// ---------------------------------------------------------------- analyses

void CReportContentAnalysis::printConceptFrequencies(const kvr::NodeSetID& id,
                                                     std::vector<ConceptFrequencies>& lists,
                                                     ConceptFrequencies& total, OutStream& stream)
{
    const std::string nodeset = id.id;
    const std::string name = velk::reports::capitalize(nodeset);
    // Side by side, each list takes 30 + 9 + 9 = 48 columns besides the 4 for the rank, so five
    // lists already need 244. From six lists on this page is left out.
    if (lists.size() < 6) {
        velk::reports::child_page page(*this, name + " nodes per text", "-analysis-per-text-" + nodeset,
                                       stream);
        OutStream& child = page.getStream();
        velk::reports::start_page start(name + " Nodes per Text", child);
        contentParagraph(
            child, "This treats the input texts individually and shows the node frequencies from each text.");
        velk::reports::printReferenceToParent(*this, child);
        printConceptFrequencies(ConceptFrequencies::SUM, lists, child);
    }
    {
        // Each page lives in its own block, so it is finished before the next one is opened on the
        // parent stream.
        velk::reports::child_page page(*this, name + " cumulative text analysis",
                                       "-cumulative-analysis-" + nodeset, stream);
        OutStream& child = page.getStream();
        velk::reports::start_page start(name + " Cumulative Text Analysis", child);
        contentParagraph(
            child,
            "This treats the input texts as if they were first all concatenated into a single text and "
            "then analyzed. Thus, the frequency of a concept is the number of times it appears in this "
            "concatenated text.");
        child.endOfLine();
        velk::reports::printReferenceToParent(*this, child);
        printConceptFrequencies(ConceptFrequencies::SUM, total, child);
    }
    {
        velk::reports::child_page page(*this, name + " distinct text analysis",
                                       "-distinct-analysis-" + nodeset, stream);
        OutStream& child = page.getStream();
        velk::reports::start_page start(name + " Distinct Text Analysis", child);
        contentParagraph(
            child,
            "This treats the input texts individually in that each concept is counted at most once per "
            "text. Thus, the frequencies are the number of distinct texts in which a concept appears.");
        child.endOfLine();
        velk::reports::printReferenceToParent(*this, child);
        // Prints the same total object as the cumulative page, now ranked by number of texts. It
        // stays in COUNT mode afterwards, so later users must set the mode they need.
        printConceptFrequencies(ConceptFrequencies::COUNT, total, child);
    }
}

void CReportContentAnalysis::printConceptFrequencies(const ConceptFrequencies::Mode& mode,
                                                     ConceptFrequencies& list, OutStream& stream)
{
    // The mode has to be set before sorting, since it selects which of the two counts the list is
    // ordered and read by.
    list.mode = mode;
    list.sort();
    // Returning here keeps the statistics from being asked for the minimum, maximum and mean of no
    // values.
    if (list.frequencies.empty()) {
        contentParagraph(stream,
                         "The input networks do not contain any node frequency information, and therefore "
                         "nothing can be computed for the report.");
        return;
    }
    contentParagraph(stream, "There are a total of " + std::to_string(list.frequencies.size()) +
                                 " nodes in this nodeset.");
    printConceptFrequencyStatistics(list, stream);
    printConceptFrequencies(list, stream);
    printConceptFrequencyDistribution(list, stream);
}

void CReportContentAnalysis::printConceptFrequencies(const ConceptFrequencies::Mode& mode,
                                                     std::vector<ConceptFrequencies>& lists,
                                                     OutStream& stream)
{
    // Points into lists, which must not grow or shrink while the tables are printed. pointers and
    // totals run in parallel: entry k of both describes the same text.
    std::vector<const ConceptFrequencies*> pointers;
    std::vector<int> totals;
    for (ConceptFrequencies& list : lists) {
        list.mode = mode;
        list.sort();
        pointers.push_back(&list);
        totals.push_back(static_cast<int>(list.getFrequencyStats().sum));
    }
    printConceptFrequencies(pointers, totals, "Most Frequent Concepts", false, stream);
    printConceptFrequencies(pointers, totals, "Least Frequent Concepts", true, stream);
}

// Wraps one list as a table with a single column group, so both cases share the same layout code.
// The list is const here, so the caller must have set its mode and sorted it.
void CReportContentAnalysis::printConceptFrequencies(const ConceptFrequencies& list, OutStream& stream)
{
    const std::vector<const ConceptFrequencies*> lists{&list};
    const std::vector<int> totals{static_cast<int>(list.getFrequencyStats().sum)};
    printConceptFrequencies(lists, totals, "Most Frequent Concepts", false, stream);
    printConceptFrequencies(lists, totals, "Least Frequent Concepts", true, stream);
}

// Prints one ranked table with a column group per list. Each list must already be sorted in
// ascending order, and totals[k] must be the sum for lists[k], as it is the base of the Total
// column.
void CReportContentAnalysis::printConceptFrequencies(const std::vector<const ConceptFrequencies*>& lists,
                                                     const std::vector<int>& totals, const std::string& title,
                                                     bool leastFirst, OutStream& stream)
{
    velk::reports::start_section section(title, stream);
    stream.columns("4");
    for (std::size_t k = 0; k < lists.size(); ++k)
        velk::reports::addColumns(stream, "30 9 9",
                                  k % 2 == 0 ? velk::reports::MULTI_EVEN : velk::reports::MULTI_ODD);
    // With several lists an extra row names the network above each group of three columns; the
    // empty title fills the place above Rank. A single list needs no such row.
    if (lists.size() >= 2) {
        stream.printTitle(OutStream::Title("", 1));
        for (const ConceptFrequencies* list : lists) stream.printTitle(OutStream::Title(list->networkId, 3));
        stream.endOfLine();
    }
    stream.printTitle(OutStream::Title("Rank", 1));
    for (std::size_t k = 0; k < lists.size(); ++k)
        for (const char* column : {"Concept", "Frequency", "Total"})
            stream.printTitle(OutStream::Title(column, 1));
    stream.endOfLine();
    stream.printUnderlines('-');

    std::size_t longest = 0;
    for (const ConceptFrequencies* list : lists) longest = std::max(longest, list->frequencies.size());
    // The longest list sets the number of rows, up to maxRank: lengths 4 and 7 with a maxRank of 5
    // give 5 rows. A negative maxRank is raised to 0 first, because converting it to size_t would
    // give a huge limit.
    const std::size_t rows = std::min(longest, static_cast<std::size_t>(std::max(0, maxRank)));
    for (std::size_t r = 1; r <= rows; ++r) {
        stream << static_cast<int>(r);
        for (std::size_t k = 0; k < lists.size(); ++k) {
            const ConceptFrequencies& list = *lists[k];
            const std::size_t size = list.frequencies.size();
            if (r > size) {
                // A list that has run out fills its three cells with one blank span, so the lists
                // to its right stay under their own headings.
                stream.printSpan(3, "", OutStream::JUSTIFY_LEFT);
                continue;
            }
            // Ascending order puts the least frequent concept at index 0. For 5 concepts, rank 1
            // reads index 4 in the most frequent table and index 0 in the least frequent one. The
            // check above ensures r <= size, so the subtraction cannot wrap around.
            const std::size_t index = leastFirst ? r - 1 : size - r;
            const ConceptFrequency& row = list.frequencies[index];
            const int number = list.getFrequency(static_cast<int>(index));
            stream << row.concept << number
                   << velk::reports::getRatio(static_cast<unsigned int>(std::max(0, number)),
                                              static_cast<unsigned int>(std::max(0, totals[k])));
        }
        stream.endOfLine();
    }
    stream.endOfLine();
}

void CReportContentAnalysis::printConceptFrequencyStatistics(const ConceptFrequencies& list,
                                                             OutStream& stream)
{
    std::vector<double> values;
    list.getFrequencies(values);
    // Built before the values are turned into probabilities further down, so the rows below
    // describe the raw frequencies.
    const CStatisticsT<double> statistics(values);
    velk::reports::start_section section("Concept Frequency Statistics", stream);
    contentParagraph(
        stream,
        "This section reports statistics on the frequency of occurrence of concepts across all texts.");
    stream.endOfLine();
    stream.columns("20 10");
    stream.printUnderlines('-');
    // Minimum and maximum are shown as whole numbers, while mean and deviation keep their
    // fractions.
    stream << "Minimum frequency" << static_cast<int>(statistics.min) << velk::utils::endl;
    stream << "Maximum frequency" << static_cast<int>(statistics.max) << velk::utils::endl;
    stream << "Average frequency" << statistics.mean << velk::utils::endl;
    stream << "Std.Dev frequency" << statistics.stdDev << velk::utils::endl;
    double magnitude = 0;
    // Absolute values are added so that opposite signs cannot cancel out: 3 and -3 give 6, not 0.
    for (const double v : values) magnitude += std::fabs(v);
    try {
        // Frequencies that are all 0 form no distribution; the entropy
        // check refuses them whatever the normalisation makes of them.
        if (!(magnitude > 0)) throw kvr_exception("Input is not a valid probability distribution");
        kvr::measures::utils::createProbabilityDistribution(values);
        // Entropy and index are both computed before either row is written, so an exception from
        // one of them cannot leave the table with half of the pair.
        const double entropy = kvr::measures::shannonEntropy(values.begin(), values.end());
        const double index = kvr::measures::herfindahlHirshmanIndex(values.begin(), values.end());
        stream << "Entropy" << static_cast<float>(entropy) << velk::utils::endl;
        stream << "Herfindahl-Hirschman Index" << static_cast<float>(index) << velk::utils::endl;
    } catch (const kvr_exception&) {
        // Frequencies that are all 0 form no distribution: both rows are left out.
    }
    stream.endOfLine();
}

// Returns a chart name not yet used by this report and remembers it, so charts on different pages
// do not overwrite each other. For base "r" and suffix "-x.png", successive calls give "r-x.png",
// "r-2-x.png" and "r-3-x.png".
std::string CReportContentAnalysis::uniqueChartFileName(const std::string& suffix)
{
    const std::string base = getReport().fileName;
    std::string name = base + suffix;
    for (int n = 2; chartFileNames.count(name) != 0; ++n) name = base + "-" + std::to_string(n) + suffix;
    chartFileNames.insert(name);
    return name;
}

void CReportContentAnalysis::printConceptFrequencyDistribution(const ConceptFrequencies& list,
                                                               OutStream& stream)
{
    // Maps each frequency value to the number of concepts that have it: frequencies 1, 1 and 3
    // give 1 -> 2 and 3 -> 1. The map is ordered, so the bars run from low to high frequency.
    std::map<int, int> counts;
    for (std::size_t i = 0; i < list.frequencies.size(); ++i)
        ++counts[list.getFrequency(static_cast<int>(i))];
    // One percent of the number of concepts. For 200 concepts this is 2, so a value shared by 50
    // of them becomes 50 / 2 = 25 percent. An empty list gives 0, but then counts is empty too and
    // nothing is divided.
    const double hundredth = static_cast<double>(list.frequencies.size()) / 100.0;
    stream.clearColumns();
    // Charts go to HTML output only, and only if at least two different frequency values exist; a
    // single bar is not drawn.
    if (stream.isHtml() && counts.size() >= 2) {
        std::vector<std::string> labels;
        std::vector<float> numbers;
        std::vector<float> percents;
        for (const auto& entry : counts) {
            labels.push_back(std::to_string(entry.first));
            numbers.push_back(static_cast<float>(entry.second));
            percents.push_back(static_cast<float>(entry.second / hundredth));
        }
        // The mode left by the caller picks the axis title and the file prefix, which keeps the
        // charts of the cumulative and distinct pages apart.
        const bool distinct = list.mode == ConceptFrequencies::COUNT;
        const std::string category = distinct ? "Number of distinct texts" : "Number of occurrences";
        const std::string prefix = distinct ? "-count-frequency-" : "-sum-frequency-";

        velk::reports::BarChartParameters parameters;
        parameters.width = 800;
        parameters.height = 400;
        parameters.xAxisTitle = category;

        stream.printTitle(OutStream::Title("Distribution of frequency values (count)", 1));
        stream.endOfLine();
        parameters.yAxisTitle = "Number of concepts";
        parameters.fileName = uniqueChartFileName(prefix + "distribution-bar-chart.png");
        createHtmlBarChart(velk::reports::CategoryDataset(labels, numbers), parameters, stream);

        stream.printTitle(OutStream::Title("Distribution of frequency values (percent)", 1));
        stream.endOfLine();
        parameters.yAxisTitle = "Percent of concepts";
        parameters.fileName = uniqueChartFileName(prefix + "percent-bar-chart.png");
        createHtmlBarChart(velk::reports::CategoryDataset(labels, percents), parameters, stream);
    }
    stream.endOfLine();
}

// ---------------------------------------------------------------- CSV

void CReportContentAnalysis::printReportCsv()
{
    // Separate tables per nodeset are written only if there are several. The combined table is
    // written in every case.
    if (totalFrequenciesMap.frequencies.size() > 1)
        for (auto& entry : totalFrequenciesMap.frequencies) printCSV(entry.first, entry.second);
    printCSV(velk::semantic::CONCEPT_NODESET_ID, totalFrequencies);
}

void CReportContentAnalysis::printCSV(const kvr::NodeSetID& id, ConceptFrequencies& list)
{
    velk::reports::auto_csv_stream csv(*this, getStreamId(kvr::CSV, std::string(id.id)).name);
    float accumulated = 0;
    // Adds up occurrences through row.sum directly, so the total does not depend on the mode the
    // list was left in by an earlier page.
    for (const ConceptFrequency& row : list.frequencies) accumulated += static_cast<float>(row.sum);
    const int total = static_cast<int>(accumulated);
    const int unionCount = unionNetwork.getNumberOfNetworks();
    // With one text the number of texts says nothing, so only occurrences and their share are
    // written, in the order of SUM.
    if (unionCount == 1) {
        list.mode = ConceptFrequencies::SUM;
        list.sort();
        csv << "Concept"
            << "Number of occurrences in this text"
            << "Occurrences as a percent of total concepts" << velk::utils::endl;
        for (const ConceptFrequency& row : list.frequencies)
        csv << row.concept << row.sum << velk::reports::getRatio(row.sum, total) << velk::utils::endl;
    } else {
        list.mode = ConceptFrequencies::COUNT;
        list.sort();
        csv << "Concept"
            << "Number of texts occurred in"
            << "Percentage of texts occurred in"
            << "Number of times occurred"
            << "Percentage of concepts this concept accounts for" << velk::utils::endl;
        // The two percentages have different bases. A concept found in 3 of 4 texts, with 10 of
        // 200 occurrences, gets the ratio of 3 to 4 and then that of 10 to 200.
        for (const ConceptFrequency& row : list.frequencies)
        csv << row.concept << row.count << velk::reports::getRatio(row.count, unionCount) << row.sum
            << velk::reports::getRatio(row.sum, total) << velk::utils::endl;
    }
}
