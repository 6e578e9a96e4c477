/*
 * Reports on a citation network: yearly counts, co-authorship and venue networks, publication
 * frequencies and author topics. computeMeasures has to run first, as it adds the derived graphs
 * to the cache, computes the measures and fills the results member with the yearly counts.
 * appendCsv and appendText then write those same results, one as a table and the other as charts
 * with a line of statistics. The remaining sections look up their graph in the cache, count its
 * stored entries for a histogram and rank its nodes by a measure. A graph that cannot be found
 * shortens or drops its section and does not stop the report.
 */
#include "velk/reports/text/velkreports_citation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "kelvra/clustering/group_statistics.h"
#include "kelvra/containers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/string_utils.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/measures/measure.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/histogram_data.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"

using velk::utils::OutStream;
namespace cit = velk::reports::citation;

namespace {

using CitationGraph = velk::derived_data::Graph;

const char* const kCitationNumericValues =
    "Cannot iterative over attribute values as strings since values are numbers.";

// The texts of a text attribute, node by node: every value of a list
// column, the non-empty value of a single one. Throws on a number column.
template <class F>
void citationEachText(const CNodeSet& nodeSet, const kvr::string_lowercase& name, F&& visit)
{
    // A missing column means that nothing is visited; it is not an error, unlike a column of
    // another type.
    const auto column = nodeSet.nodeAttributes.find(name);
    if (column == nodeSet.nodeAttributes.end()) return;
    const CNodeAttributeValues& values = column->second;
    // The type is tested before the first visit, so a caller never gets half of the nodes followed
    // by an exception.
    if (values.type != CData::STRING) throw kvr_exception(kCitationNumericValues);
    const int count = static_cast<int>(nodeSet.nodeIds.size());
    for (int node = 0; node < count; ++node) {
        const std::size_t at = static_cast<std::size_t>(node);
        if (values.multiplicity == CNodeAttributeValues::MULTIPLE) {
            // The value vectors may be shorter than the node list, and nodes beyond their end are
            // skipped. A list is passed on even when it is empty, so a visitor must not assume
            // that there is a first or last element.
            if (at < values.textLists.size()) visit(node, values.textLists[at]);
        } else if (at < values.texts.size() && !values.texts[at].empty()) {
            // A single value is wrapped in a list of one, which lets visitors treat both kinds of
            // column alike.
            visit(node, std::vector<std::string>{values.texts[at]});
        }
    }
}

// The number of stored entries in each row.
std::vector<float> citationRowEntries(const CitationGraph& graph)
{
    // The lower bound of 0 keeps a negative row count from turning into a huge size. Weights play
    // no part in the count: a row with links of weight 5 and 2 gives 2.
    std::vector<float> counts(static_cast<std::size_t>(std::max(graph.rows(), 0)), 0.0f);
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it) counts[static_cast<std::size_t>(r)] += 1;
    return counts;
}

// The number of stored entries in each column.
std::vector<float> citationColumnEntries(const CitationGraph& graph)
{
    std::vector<float> counts(static_cast<std::size_t>(std::max(graph.cols(), 0)), 0.0f);
    // Edges can be reached by row only, so the whole graph is walked and each edge is booked under
    // the column it points to. Columns without an edge keep their 0 and still take part in
    // histograms.
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it)
            counts[static_cast<std::size_t>(it.alter())] += 1;
    return counts;
}

// Returns null when the network has no such graph. The pointer refers into the cache's own
// network, so the caller does not own it and must not use it after that graph is gone.
const CitationGraph* citationFindGraph(const CNetCache& cache, const kvr::GraphID& id)
{
    const auto it = cache.net().getGraph(id, false);
    return it == cache.net().graphs.end() ? nullptr : &*it;
}

// Prints the spread of a yearly series, or a single sentence when there is no spread. The values
// 2, 5, 5 give a table with minimum 2, mean 4 and maximum 5, while 3, 3, 3 gives the sentence, as
// does a series of one year.
template <class T>
void printStatsLine(const std::vector<T>& values, OutStream& stream)
{
    const CStatisticsT<float> statistics(values);
    stream.clearColumns();
    velk::reports::start_indent indent(stream);
    // A minimum or maximum that is not a number goes to the table, so that it is shown instead of
    // being reported as equal values.
    if (statistics.min != statistics.max || std::isnan(statistics.min) || std::isnan(statistics.max)) {
        const kvr::statistics::Quartiles quartiles = kvr::statistics::compute_quartiles(values);
        velk::reports::Table table(stream, "10 10r 10 10r 10 10r", velk::reports::MEASURES_CONTEXT);
        stream << std::string("Min:");
        stream.printDecimal(statistics.min);
        stream << std::string("Mean:");
        stream.printDecimal(statistics.mean);
        stream << std::string("Median:");
        stream.printDecimal(quartiles.median);
        stream.endOfLine();
        stream << std::string("Max:");
        stream.printDecimal(statistics.max);
        stream << std::string("Std.dev:");
        stream.printDecimal(statistics.stdDev);
        // Two blank cells fill the third pair of columns, as this row has one figure fewer than
        // the row above.
        stream << std::string("") << std::string("");
        stream.endOfLine();
        stream.clearColumns();
    } else {
        stream.printParagraph(OutStream::Paragraph(80, "All years have the same value."));
    }
}

}  // namespace

// ---------------------------------------------------------------- set-up

CReportCitation::CReportCitation(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
}

CReportCitation::~CReportCitation() = default;

void CReportCitation::parseParameters() { CReportRankedEntity::parseParameters(); }

void CReportCitation::init(CNetCache& cache) { CReport::init(cache); }

// Works in a fixed order: derived graphs, then measures, then yearly counts. Measures can refer to
// derived graphs, so those must be in the cache before the measures are computed.
void CReportCitation::computeMeasures(CNetCache& cache)
{
    // Citation graphs whose inputs do not fit are told in the run's log.
    cit::DeriveNetCacheData(&getVelkScript().getLog()).createDerivedData(cache);
    MeasureSet measures;
    getMeasures(measures);
    std::vector<MeasureKey> keys;
    // The set is turned into a vector of keys because the cache takes the whole batch in one call
    // and can work on it in parallel.
    for (const velk::Measure& measure : measures) keys.emplace_back(measure);
    cache.getOrComputeMeasuresInParallel(getVelkScript(), keys, false, getProgress());
    // results holds the counts of one network, and each call replaces what was there.
    computeDynamics(cache, results);
}

// Builds the file name for one output of one network. The suffix carries the extension and keeps
// the outputs of the same network apart. For the id "My Net" and the suffix "-dynamic.csv", the
// text handed to the sanitizer is "My_Net-dynamic.csv".
std::string CReportCitation::citationFileName(const std::string& networkId, const std::string& suffix) const
{
    const std::string part = velk::reports::replace(kvr::util::trim(networkId + suffix), " :<>?=/\\#", '_');
    // The owner id uses the unchanged id and suffix, since two ids that differ only in replaced
    // characters, such as "a:b" and "a?b", give the same part.
    return uniqueFileName(velk::reports::idOwner({networkId, suffix}),
                          getReport().fileName + "-" + velk::sanitizeFileNamePart(part));
}

// ---------------------------------------------------------------- per-year counts

void CReportCitation::computeDynamics(CNetCache& cache, DynamicResults& out)
{
    // Starting from an empty result matters for the early return below: without articles there are
    // no years, so no chart is drawn and the CSV file has only its heading.
    out = DynamicResults();
    const Network& network = cache.net();
    const auto articles = network.getNodeSet(cit::NodesetId::ARTICLE, false);
    if (articles == network.nodeSets.end()) return;
    const int articleCount = static_cast<int>(articles->nodeIds.size());

    // One date per article, left empty for an article without one. The separate set collects the
    // texts of all articles, so a year can be listed even if no article is finally counted under
    // it.
    std::vector<std::string> dates(static_cast<std::size_t>(articleCount));
    std::set<std::string> distinct;
    citationEachText(*articles, cit::AttibuteId::ARTICLE_DATE.name,
                     [&](int article, const std::vector<std::string>& texts) {
                         for (const std::string& text : texts) distinct.insert(text);
                         // The last text of a list decides the year of the article. With the dates
                         // "2001" and "2003", both become listed years but the article counts for
                         // 2003 alone.
                         if (!texts.empty()) dates[static_cast<std::size_t>(article)] = texts.back();
                     });

    // One row per date as written: "2001a" and "2001A" are two listed years,
    // so each keeps its own counts.
    std::map<std::string, int> yearIndex;
    // The set is walked in ascending text order, so row numbers rise with the year: "1999" gets
    // row 0 and "2000" row 1. The search for an author's first year further down depends on this
    // order.
    for (const std::string& year : distinct) {
        yearIndex.emplace(year, static_cast<int>(out.years.size()));
        out.years.push_back(year);
    }
    // A year by article matrix with a 1 where the article has that date. Multiplying it with an
    // article by something graph gives year by something, which is how the author and venue counts
    // are made.
    CitationGraph yearArticle(static_cast<int>(out.years.size()), articleCount);
    for (int article = 0; article < articleCount; ++article) {
        const std::string& date = dates[static_cast<std::size_t>(article)];
        // The lookup cannot fail, because any date stored for an article was also put into the set
        // that the index was built from. An article without a date leaves its column empty.
        if (!date.empty()) yearArticle.setEdge(yearIndex.at(date), article, 1.0f);
    }
    out.articleCounts = citationRowEntries(yearArticle);

    // Without this graph both author series stay empty, which printDynamics takes as no chart and
    // printDynamicsCsv as blank cells. That differs from a refused product, which gives zeros.
    if (const CitationGraph* authors = citationFindGraph(cache, cit::GraphId::ARTICLE_AUTHOR)) {
        CitationGraph yearAuthor;
        if (velk::derived_data::multiplyGraphs(yearArticle, *authors, yearAuthor)) {
            // Entries are counted, not summed. An author with two articles in 2001 has one entry
            // of weight 2 in that row and counts once.
            out.authorCounts = citationRowEntries(yearAuthor);
            // Rows are walked in ascending order, so the first row seen for
            // an author is its first year.
            std::vector<int> firstYear(static_cast<std::size_t>(std::max(yearAuthor.cols(), 0)), -1);
            // An author seen in rows 0 and 2 keeps row 0, because only a value still at -1 is
            // overwritten. That author then adds 1 to the new authors of row 0 and nothing to row
            // 2.
            for (int r = 0; r < yearAuthor.rows(); ++r)
                for (auto it = yearAuthor.edgesBegin(r); it != yearAuthor.edgesEnd(r); ++it)
                    if (firstYear[static_cast<std::size_t>(it.alter())] < 0)
                        firstYear[static_cast<std::size_t>(it.alter())] = r;
            // Years without a new author need a 0 of their own, so the vector gets its full length
            // before the counting. Authors still at -1 have no dated article and are left out.
            out.newAuthorCounts.assign(out.years.size(), 0.0f);
            for (int year : firstYear)
                if (year >= 0) out.newAuthorCounts[static_cast<std::size_t>(year)] += 1;
        } else {
            // A refused product (no year, or no author) still gives one
            // entry per year.
            out.authorCounts.assign(out.years.size(), 0.0f);
            out.newAuthorCounts.assign(out.years.size(), 0.0f);
        }
    }
    // Venues are counted like authors, by entries per year row, but without a series for first
    // appearances.
    if (const CitationGraph* venues = citationFindGraph(cache, cit::GraphId::ARTICLE_JOURNAL)) {
        CitationGraph yearVenue;
        if (velk::derived_data::multiplyGraphs(yearArticle, *venues, yearVenue))
            out.journalCounts = citationRowEntries(yearVenue);
        else
            out.journalCounts.assign(out.years.size(), 0.0f);
    }
}

void CReportCitation::appendCsv(CNetCache& cache)
{
    // The general CSV output comes first; the yearly counts go to a file of their own.
    CReport::appendCsv(cache);
    printDynamicsCsv(citationFileName(cache.net().id, "-dynamic.csv"), results);
}

void CReportCitation::printDynamicsCsv(const std::string& fileName, const DynamicResults& dynamics)
{
    velk::reports::auto_csv_stream csv(*this, fileName);
    csv << std::string("Year") << std::string("Article Count") << std::string("Author Count")
        << std::string("New Author Count") << std::string("Journal Count");
    csv.endOfLine();
    // The order here must match the headings above, since nothing but position ties a series to
    // its column.
    const std::vector<float>* series[] = {&dynamics.articleCounts, &dynamics.authorCounts,
                                          &dynamics.newAuthorCounts, &dynamics.journalCounts};
    for (std::size_t i = 0; i < dynamics.years.size(); ++i) {
        csv << dynamics.years[i];
        for (const std::vector<float>* values : series) {
            // A series can be empty when its graph was missing. Blank cells keep the later columns
            // in place, and they also tell "not known" from a counted 0.
            if (i < values->size())
                csv.printDecimal<float>((*values)[i]);
            else
                csv << std::string("");
        }
        csv.endOfLine();
    }
}

// ---------------------------------------------------------------- document

void CReportCitation::appendText(CNetCache& cache, OutStream& stream)
{
    // The yearly counts are not computed here but taken from results, so computeMeasures must
    // already have run for this cache.
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    printBasicStatistics(cache, stream);
    printDynamics(cache, results, stream);
    printCoAuthorshipGraphStats(cache, stream);
    printJournalToJournalGraphStats(cache, stream);
    printJournalPublicationFrequency(cache, stream);
    printAuthorPublicationFrequency(cache, stream);
    printDegreeOfCoAuthorship(cache, stream);
    printAuthorTopicAnalysis(cache, stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportCitation::printBasicStatistics(CNetCache& cache, OutStream& stream)
{
    const Network& network = cache.net();
    velk::reports::start_section_without_indent section("Basic Statistics", stream);
    stream.columns("20 20");
    stream.printTitle(OutStream::Title("Nodeset", 1));
    stream.printTitle(OutStream::Title("Size", 1));
    stream.endOfLine();
    for (const CNodeSet& nodeSet : network.nodeSets) {
        stream << std::string(nodeSet.id.id);
        stream << static_cast<unsigned>(nodeSet.nodeIds.size());
        stream.endOfLine();
    }
    const auto venues = network.getNodeSet(cit::NodesetId::JOURNAL, false);
    if (venues != network.nodeSets.end()) {
        kvr::CountMap<std::string> types;
        // Each text of a list is counted, so a venue with two types appears under both and the
        // counts can add up to more than the number of venues. A number column makes
        // citationEachText throw.
        citationEachText(*venues, cit::AttibuteId::JOURNAL_TYPE.name,
                         [&](int, const std::vector<std::string>& texts) {
                             for (const std::string& text : texts) ++types[text];
                         });
        // This second table goes on in the same two columns, which is why they are cleared only at
        // the end of the method.
        stream.printTitle(OutStream::Title("Publication Venue", 1));
        stream.printTitle(OutStream::Title("Count", 1));
        stream.endOfLine();
        for (const auto& entry : types) {
            stream << entry.first;
            stream << static_cast<unsigned>(entry.second);
            stream.endOfLine();
        }
    }
    stream.clearColumns();
}

void CReportCitation::printDynamics(CNetCache& cache, const DynamicResults& dynamics, OutStream& stream)
{
    // The rows refer to the vectors in dynamics and do not copy them, so they are valid only as
    // long as that object. The suffix must differ from row to row, as it is what separates the
    // chart files.
    const struct {
        const std::vector<float>& values;
        const char* title;
        const char* axis;
        const char* suffix;
    } rows[] = {
        {dynamics.articleCounts, "Number of Articles Per Year", "Number of Articles", "-articles-per-year.png"},
        {dynamics.authorCounts, "Number of Authors Per Year", "Number of Authors", "-authors-per-year.png"},
        {dynamics.newAuthorCounts, "Number of New Authors Per Year", "Number of New Authors",
         "-new-authors-per-year.png"},
        {dynamics.journalCounts, "Number of Journals Per Year", "Number of Journals", "-journals-per-year.png"},
    };
    const std::string& id = cache.net().id;
    for (const auto& row : rows) {
        // An empty series means that its graph was missing, so neither a chart nor statistics are
        // printed for it.
        if (row.values.empty()) continue;
        const velk::reports::CategoryDataset dataset(dynamics.years, row.values);
        velk::reports::BarChartParameters parameters;
        parameters.title = row.title;
        parameters.xAxisTitle = "Year";
        parameters.yAxisTitle = row.axis;
        parameters.width = 800;
        parameters.height = 400;
        parameters.fileName = citationFileName(id, row.suffix);
        createHtmlBarChart(dataset, parameters, stream);
        printStatsLine(row.values, stream);
    }
}

namespace {

// One ranked table of the topic section. The measure name is a starting point that citationDegree
// may swap for another, and the flag asks for link weights to be ignored.
struct CitationKeyTable {
    const char* title;
    const char* description;
    const char* measure;
    bool unweighted;
};

}  // namespace

void CReportCitation::printCoAuthorshipGraphStats(CNetCache& cache, OutStream& stream)
{
    const auto graph = cit::getOrCreateDerivedGraph(cache, cit::DerivedGraphId::CO_AUTHORSHIP);
    // The test comes before the section is opened, so a network without this graph gets no heading
    // at all.
    if (graph == cache.endGraphs()) return;
    // The id is copied, so the calls below depend neither on the iterator nor on the graph it
    // points to.
    const kvr::GraphID id = graph->id;
    velk::reports::start_section section("Co-Authorship Network Summary Statistics", stream);
    stream.printParagraph(OutStream::Paragraph(
        80, "This is a generated network formed by multiplying the transpose of the Article x Author with itself. "
            "The result is an Author x Author network whose link values are the number of articles co-authored by "
            "the link nodes."));
    printNetworkLevelAnalysis(cache, id, stream);
    const std::pair<const char*, const char*> tables[] = {{"Total Degree Centrality", "totalDegreeCentrality"},
                                                          {"Eigenvector Centrality", "eigenvectorCentrality"},
                                                          {"Betweenness Centrality", "betweennessCentrality"}};
    // The tables differ only in title and measure, and they pass an empty description because the
    // paragraph above already explains the network.
    for (const auto& table : tables)
        printKeyNodes(table.first, "", cache, MeasureKey(velk::Measure(table.second, id)), true, stream);
}

void CReportCitation::printJournalToJournalGraphStats(CNetCache& cache, OutStream& stream)
{
    const auto graph = cit::getOrCreateDerivedGraph(cache, cit::DerivedGraphId::JOURNAL_CO_AUTHORSHIP);
    // As with co-authorship, nothing is printed, not even the heading, when the graph cannot be
    // had.
    if (graph == cache.endGraphs()) return;
    const kvr::GraphID id = graph->id;
    velk::reports::start_section section("Publication Venue to Publication Venue Summary Statistics", stream);
    stream.printParagraph(OutStream::Paragraph(
        80, "This is a generated network formed by multiplying the Author x Publication Venue network with its "
            "transpose. The result is a Publication Venue x Publication Venue network whose link values are the "
            "number of authors that publish in both venues."));
    printNetworkLevelAnalysis(cache, id, stream);
    const std::pair<const char*, const char*> tables[] = {{"Total Degree Centrality", "totalDegreeCentrality"},
                                                          {"Eigenvector Centrality", "eigenvectorCentrality"}};
    for (const auto& table : tables)
        printKeyNodes(table.first, "", cache, MeasureKey(velk::Measure(table.second, id)), true, stream);
}

namespace {

// A histogram of `values` with the given titles.
void citationHistogram(CReportCitation& report, const std::vector<float>& values, const char* title,
                       const char* xAxis, const char* yAxis, const std::string& fileName, OutStream& stream)
{
    // Takes one count per node and charts how many nodes share a count. For journals with 1, 1 and
    // 3 articles, two journals belong to the value 1 and one to the value 3.
    velk::reports::CategoryDataset dataset;
    velk::reports::createHistogramDataset(values, dataset);
    velk::reports::BarChartParameters parameters;
    parameters.title = title;
    parameters.xAxisTitle = xAxis;
    parameters.yAxisTitle = yAxis;
    parameters.width = 800;
    parameters.height = 400;
    parameters.fileName = fileName;
    report.createHtmlBarChart(dataset, parameters, stream);
}

// The catalogue's in/out degree are one-class measures; on a graph between
// two node classes the column and row degree give the same values.
velk::Measure citationDegree(const char* measure, const kvr::GraphID& id, bool unweighted)
{
    // On an article by journal graph "inDegreeCentrality" becomes "columnDegreeCentrality", while
    // on an author by author graph it stays as it is. Names other than the two degrees pass
    // through unchanged, so a caller may send any measure through here.
    std::string name = measure;
    if (id.type.source.id != id.type.target.id) {
        if (name == "inDegreeCentrality") name = "columnDegreeCentrality";
        if (name == "outDegreeCentrality") name = "rowDegreeCentrality";
    }
    const velk::Measure made(name, id);
    return unweighted ? velk::setIgnoreEdgeWeightsParameter(made, true) : made;
}

}  // namespace

void CReportCitation::printJournalPublicationFrequency(CNetCache& cache, OutStream& stream)
{
    velk::reports::start_section section("Frequency of Publication in Journals", stream);
    stream.printParagraph(OutStream::Paragraph(
        80, "This section analyzes the Article x Journal network and presents the journals that have the most "
            "publications."));
    const CitationGraph* venues = citationFindGraph(cache, cit::GraphId::ARTICLE_JOURNAL);
    // The heading and paragraph are already out by now, so a missing graph leaves a section with
    // its introduction only.
    if (venues == nullptr) return;
    const kvr::GraphID id = venues->id;
    // Articles are the rows and journals the columns, so the column counts are articles per
    // journal. Journals without an article are included with 0.
    citationHistogram(*this, citationColumnEntries(*venues), "Number of Articles Published in Journals",
                      "Number of Articles", "Number of Journals",
                      citationFileName(cache.net().id, "-articles-published-per-journal.png"), stream);
    printKeyNodes("Most Publications Per Journal", "This shows the journals that have the most publications.", cache,
                  MeasureKey(citationDegree("inDegreeCentrality", id, false)), true, stream);
}

void CReportCitation::printAuthorPublicationFrequency(CNetCache& cache, OutStream& stream)
{
    velk::reports::start_section section("Frequency of Publication by Authors", stream);
    stream.printParagraph(OutStream::Paragraph(
        80, "This section analyzes the Article x Author and Article x Publication Venue networks and presents those "
            "who publish the most articles and those who publish in the most venues."));
    // The two halves of this section are independent: a missing article by author graph skips the
    // first and the second is still tried.
    if (const CitationGraph* authors = citationFindGraph(cache, cit::GraphId::ARTICLE_AUTHOR)) {
        const kvr::GraphID id = authors->id;
        citationHistogram(*this, citationColumnEntries(*authors), "Number of Articles Published by Authors",
                          "Number of Articles", "Number of Authors",
                          citationFileName(cache.net().id, "-articles-published-per-author.png"), stream);
        printKeyNodes("Most Publications Per Author", "This shows the authors that publish the most articles.", cache,
                      MeasureKey(citationDegree("inDegreeCentrality", id, false)), true, stream);
    }
    // This graph is derived, so it is asked for through the function that can create it, and
    // absence shows as the cache's end iterator rather than a null pointer. Authors are its rows,
    // hence the out-degree.
    const auto venues = cit::getOrCreateDerivedGraph(cache, cit::DerivedGraphId::AUTHOR_JOURNAL);
    if (venues != cache.endGraphs()) {
        const kvr::GraphID id = venues->id;
        printKeyNodes("Most Publication Venues Per Author",
                      "This shows the authors that publish in the most publication venues.", cache,
                      MeasureKey(citationDegree("outDegreeCentrality", id, false)), true, stream);
    }
}

void CReportCitation::printDegreeOfCoAuthorship(CNetCache& cache, OutStream& stream)
{
    velk::reports::start_section section("Degree of Co-Authorship", stream);
    stream.printParagraph(OutStream::Paragraph(
        80, "This section analyzes co-authorship of articles. The number of articles with a specified number of "
            "co-authors is first shown as a bar chart."));
    const CitationGraph* authors = citationFindGraph(cache, cit::GraphId::ARTICLE_AUTHOR);
    if (authors == nullptr) return;
    const kvr::GraphID id = authors->id;
    // Here the rows are counted, as the articles are what is being described: an article with
    // three author links is put under 3.
    citationHistogram(*this, citationRowEntries(*authors), "Number of Co-Authors Per Article",
                      "Number of Co-Authors", "Number of Articles",
                      citationFileName(cache.net().id, "-articles-co-authored.png"), stream);
    printKeyNodes("Most Co-Authors Per Article", "This shows the articles with the most co-authors.", cache,
                  MeasureKey(citationDegree("outDegreeCentrality", id, false)), true, stream);
}

void CReportCitation::printAuthorTopicAnalysis(CNetCache& cache, OutStream& stream)
{
    velk::reports::start_section section("Author by Topic Analysis", stream);
    stream.printParagraph(
        OutStream::Paragraph(80, "This section analyzes the Author x Topic network to rank authors and topics."));
    const auto graph = cit::getOrCreateDerivedGraph(cache, cit::DerivedGraphId::AUTHOR_TOPIC);
    if (graph == cache.endGraphs()) return;
    const kvr::GraphID id = graph->id;
    // Authors are the rows and topics the columns, so the first two tables rank rows and the last
    // ranks columns. The two degree tables ignore weights, which makes them count distinct topics
    // and distinct authors instead of repeated use.
    const CitationKeyTable tables[] = {
        {"Authors with High Breadth", "An author ranks high in this measure by using many distinct topics in articles.",
         "outDegreeCentrality", true},
        {"Specialized Authors",
         "An author ranks high in this measure by publishing on topics that few other authors publish on.",
         "rowExclusivity", false},
        {"Topics with Most Opinions", "This ranks topics by the number of distinct authors that publish on the topic.",
         "inDegreeCentrality", true},
    };
    // All three go through citationDegree. It swaps the two degree names when authors and topics
    // are different node classes and leaves "rowExclusivity" as it is.
    for (const CitationKeyTable& table : tables)
        printKeyNodes(table.title, table.description, cache,
                      MeasureKey(citationDegree(table.measure, id, table.unweighted)), true, stream);
}

// Prints a two-column table of figures for the graph as a whole. A graph that is not in the
// network gives no output, not even the headings.
void CReportCitation::printNetworkLevelAnalysis(CNetCache& cache, const kvr::GraphID& graphId, OutStream& stream)
{
    const CitationGraph* graph = citationFindGraph(cache, graphId);
    if (graph == nullptr) return;
    stream.columns("30 10");
    stream.printTitle(OutStream::Title("Network-level Measure", 1));
    stream.printTitle(OutStream::Title("Value", 1));
    stream.endOfLine();
    // The density call needs these two as arguments; nothing below reads them.
    double edges = 0;
    double maximum = 0;
    stream << std::string("Density");
    stream.printDecimal(kvr::graphmeasures::density(*graph, edges, maximum));
    stream.endOfLine();
    // Its rows land in the same two columns, so the layout must stay set until the end of this
    // method.
    velk::reports::printComponents(*this, cache, graphId, stream);
    const std::pair<const char*, const char*> rows[] = {{"clusteringCoefficient", "Clustering Coefficent"},
                                                        {"totalDegreeCentralization", "Total Degree Centralization"},
                                                        {"eigenvectorCentralization", "Eigenvector Centralization"}};
    for (const auto& row : rows) {
        INetCache::StorePosition position;
        // A measure that cannot be obtained loses its row, and the loop goes on with the next one.
        if (!getMeasure(cache, MeasureKey(velk::Measure(row.first, graphId)), position)) continue;
        const MeasureValue& value = position->second;
        stream << std::string(row.second);
        // The stored level is divided by its scale, and a scale of 0 means that the level is
        // printed as it is, which also avoids a division by zero. A level of 6 with scale 12
        // prints 0.5, with scale 0 it prints 6.
        stream.printDecimal(value.graphLevelScale == 0 ? value.graphLevel : value.graphLevel / value.graphLevelScale);
        stream.endOfLine();
    }
    stream.clearColumns();
}

namespace velk {
namespace reports {

// Derives component sizes from a measure that gives each node the number of its component. It sets
// no columns itself and relies on the caller's two-column layout. Without the measure it prints
// nothing.
void printComponents(CReport& report, CNetCache& cache, const kvr::GraphID& graphId, utils::OutStream& stream)
{
    INetCache::StorePosition position;
    if (!report.getMeasure(cache, MeasureKey(velk::Measure("weakComponentMembers", graphId)), position)) return;
    const std::vector<float>& members = position->second.nodeLevel;
    // There cannot be more components than nodes, so one slot per node is enough. The members 0,
    // 0, 1, 2, 2, 2 give the sizes 2, 1, 3, 0, 0, 0.
    std::vector<int> sizes(members.size(), 0);
    for (float member : members) {
        // Written as a negated test so that it also catches a value that is not a number, for
        // which any comparison is false. Converting such a value or a negative one to an index
        // would be undefined.
        if (!(member >= 0)) continue;
        const std::size_t component = static_cast<std::size_t>(member);
        // A component number beyond the last slot is ignored instead of writing past the end of
        // the vector.
        if (component < sizes.size()) ++sizes[component];
    }
    kvr::graphalgs::GroupSizeStatistics statistics;
    statistics.compute(sizes, false);
    const std::pair<const char*, unsigned> rows[] = {
        {"Number of components", static_cast<unsigned>(statistics.count)},
        {"Number of isolates", static_cast<unsigned>(statistics.isolates)},
        {"Number of dyads", static_cast<unsigned>(statistics.dyads)},
        {"Number of triads", static_cast<unsigned>(statistics.triads)},
        {"Size of largest component", statistics.largest}};
    for (const auto& row : rows) {
        stream << std::string(row.first);
        stream << row.second;
        stream.endOfLine();
    }
}

}  // namespace reports
}  // namespace velk
