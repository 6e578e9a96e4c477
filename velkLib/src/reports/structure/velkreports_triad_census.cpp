/*
 * Counts, for each selected square graph, how the groups of three nodes fall into the triad types,
 * and prints the counts with percentages. init adds one map of censuses per network, and the print
 * methods read these maps when the run closes. Position in censuses stands for the network and has
 * to match the order of getNetworkIds, which supplies the titles. Page tables for one or several
 * networks share printTriadTable, while the CSV puts all graphs and networks into a single table.
 */
#include "velk/reports/structure/velkreports_triad_census.h"

#include <sstream>

#include "kelvra/streams/out_html_stream.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;

const std::string CReportTriadCensus::TriadReference =
    "This report shows a triad census with the triads labeled using the convention from the paper \"Local "
    "Structure in Social Networks\", Holland and Leinhardt, Sociological Methodology, vol 7 (1976).";

namespace {

const char* const kTriadSymmetricNote =
    "The input data is symmetric and so only the triad types with symmetric links are listed.";

// The count of one type as a percentage of the census total; "N/A" for a
// census without triads (fewer than three nodes).
std::string triadCensusPercent(std::uint64_t count, std::uint64_t total)
{
    return velk::reports::getRatio<double>(static_cast<double>(count), static_cast<double>(total));
}

}  // namespace

CReportTriadCensus::CReportTriadCensus(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReport(measureScript_, velkScript_)
{
}

CReportTriadCensus::~CReportTriadCensus() = default;

// Adds up all the type counts to give the base for the percentages. The 64-bit sum is needed
// early: n nodes form n(n-1)(n-2)/6 triads, which for 3000 nodes is 4,495,501,000 and already
// beyond 32 bits.
std::uint64_t CReportTriadCensus::total(const Census& census)
{
    std::uint64_t sum = 0;
    for (const std::uint64_t count : census.counts) sum += count;
    return sum;
}

void CReportTriadCensus::parseParameters()
{
    velk::xml::parseGraphIds(getParameter("matrix", false), requestedGraphs);
    // Graphs that are not square are dropped here, so later code, including the test for a single
    // requested graph, sees usable ids alone. erase returns the next position, which is why the
    // iterator advances only in the other branch.
    for (auto it = requestedGraphs.begin(); it != requestedGraphs.end();) {
        if (it->type.isSquare())
            ++it;
        else
            it = requestedGraphs.erase(it);
    }
}

void CReportTriadCensus::init(CNetCache& cache)
{
    CReport::init(cache);
    // A map is added even if no census succeeds for this network. Skipping it would shift later
    // networks to a lower position and put the wrong id above their columns.
    censuses.emplace_back();
    CensusMap& map = censuses.back();
    for (const kvr::GraphID& graph : requestedGraphs) {
        Census census;
        // A graph that is absent or cannot be counted gets no entry, and the tables then leave out
        // its column instead of showing zeros.
        if (computeTriads(cache, graph, census)) map[graph] = census;
    }
}

// False covers both a graph missing from this network and a computation that reports failure; the
// census should not be used in either case.
bool CReportTriadCensus::computeTriads(CNetCache& cache, const kvr::GraphID& graph, Census& census)
{
    const auto found = cache.getGraph(graph);
    if (found == cache.endGraphs()) return false;
    return kvr::graphalgs::TriadCensus<Graph>().compute(*found, census);
}

void CReportTriadCensus::close()
{
    // Printing waits for the end of the run because a table can set several networks side by side.
    // Both ways out of this block call CReport::close once.
    try {
        printLargeScale();
    } catch (...) {
        // The streams are finished with what was written; the failure still
        // reaches the caller, so the run does not end in success.
        CReport::close();
        throw;
    }
    CReport::close();
}

void CReportTriadCensus::printSingleReport(OutStream& stream)
{
    const std::vector<std::string> ids = getNetworkIds();
    appendTitle(ids.empty() ? std::string() : ids.front(), stream);
    stream.setIndent(1);
    stream.printParagraph(OutStream::Paragraph(80, TriadReference));
    // A lone graph is named in a section heading, because printTriadTable prints no column titles
    // for a single column. With several graphs, the column titles name them and the heading is
    // left out.
    if (requestedGraphs.size() == 1) {
        {
            velk::reports::start_section_without_indent section(
                "Network " + velk::reports::capitalize(requestedGraphs.begin()->toString()), stream);
            printSingleNetworkTriadTable(stream);
        }
        stream.clearColumns();
    } else {
        printSingleNetworkTriadTable(stream);
    }
    appendFooter(stream);
}

void CReportTriadCensus::printSingleNetworkTriadTable(OutStream& stream)
{
    // This table compares the graphs of one network, so it prints nothing unless exactly one
    // network was loaded and exactly one was processed.
    if (getVelkScriptLoader().getNetworkCount() != 1 || censuses.size() != 1) return;
    std::vector<std::string> titles;
    std::vector<Census> columns;
    for (const auto& entry : censuses.front()) {
        titles.push_back(velk::reports::capitalize(entry.first.toString()));
        columns.push_back(entry.second);
    }
    printTriadTable(titles, columns, stream);
}

// One section per graph, with the networks as columns, whereas the single report has the graphs as
// columns. The inner block ends the section before the columns are cleared.
void CReportTriadCensus::printMultiReport(OutStream& stream)
{
    const std::vector<std::string> ids = getNetworkIds();
    appendTitle(ids.empty() ? std::string() : ids.front(), stream);
    stream.setIndent(1);
    stream.printParagraph(OutStream::Paragraph(80, TriadReference));
    for (const kvr::GraphID& graph : requestedGraphs) {
        {
            velk::reports::start_section_without_indent section(
                "Network " + velk::reports::capitalize(graph.toString()), stream);
            printTriadTable(graph, stream);
        }
        stream.clearColumns();
    }
    appendFooter(stream);
}

// Gathers the censuses of one graph across the networks. If the second of three networks lacks the
// graph, two columns remain, titled with the first and third network ids.
void CReportTriadCensus::printTriadTable(const kvr::GraphID& graph, OutStream& stream)
{
    const std::vector<std::string> ids = getNetworkIds();
    std::vector<std::string> titles;
    std::vector<Census> columns;
    for (std::size_t i = 0; i < censuses.size(); ++i) {
        const auto found = censuses[i].find(graph);
        if (found == censuses[i].end()) continue;
        // Falls back to an empty title if there are fewer ids than censuses, which keeps titles
        // and columns equally long.
        titles.push_back(i < ids.size() ? ids[i] : std::string());
        columns.push_back(found->second);
    }
    printTriadTable(titles, columns, stream);
}

// Shared table printer; titles and columns are parallel, and totals holds the sum for the column
// at the same position.
void CReportTriadCensus::printTriadTable(const std::vector<std::string>& titles, const std::vector<Census>& columns,
                                         OutStream& stream)
{
    std::vector<std::uint64_t> totals;
    bool symmetric = true;
    for (const Census& census : columns) {
        totals.push_back(total(census));
        // One directed census is enough to switch the whole table to the full list of types, since
        // all columns share the same rows.
        if (!census.undirected) symmetric = false;
    }
    if (symmetric) stream.printParagraph(OutStream::Paragraph(80, kTriadSymmetricNote));
    const std::vector<int>& rows =
        symmetric ? kvr::graphalgs::SymmetricTriadCensusIndices : kvr::graphalgs::TriadCensusIndices;

    stream.columns("5");
    // Each census takes two columns, count and percentage, after the narrow type column. Banding
    // alternates by census, not by single column: j = 0 is odd, j = 1 even.
    for (std::size_t j = 0; j < columns.size(); ++j)
        velk::reports::addColumns(stream, "10 15", (j + 1) % 2 == 1 ? velk::reports::MULTI_ODD
                                                                     : velk::reports::MULTI_EVEN);
    if (titles.size() > 1) {
        stream << std::string();
        // A title spans both columns of its census, and the empty cell before it covers the type
        // column.
        for (const std::string& title : titles) stream.printTitle(OutStream::Title(title, 2));
        stream.endOfLine();
    }
    stream.printTitle(OutStream::Title("Triad", 1));
    for (std::size_t j = 0; j < columns.size(); ++j) {
        stream.printTitle(OutStream::Title("Count", 1));
        stream.printTitle(OutStream::Title("Percent of Triads", 1));
    }
    stream.endOfLine();
    for (const int type : rows) {
        printTriadImage(type, stream);
        for (std::size_t j = 0; j < columns.size(); ++j) {
            // The type number doubles as the index into counts; at() throws if a listed type has
            // no slot there.
            const std::uint64_t count = columns[j].counts.at(static_cast<std::size_t>(type));
            stream << std::to_string(count);
            stream << triadCensusPercent(count, totals[j]);
        }
        stream.endOfLine();
    }
}

// Fills the first cell of a row with a picture of the type, or with its number if the stream is
// not HTML or no picture could be made.
void CReportTriadCensus::printTriadImage(int type, OutStream& stream)
{
    const std::string name = "triad" + std::to_string(type);
    velk::reports::ReportImageParameters parameters;
    parameters.imageId = name;
    parameters.width = 300;
    parameters.height = 300;
    // For type 3 and a report file named "census", this gives "census-triad3-image.png".
    parameters.fileName = getReport().fileName + "-" + name + "-image.png";
    // A picture element belongs only in a page; a text table names the type.
    if (stream.isHtml()) {
        // The markup is collected in a buffer first, so a picture that fails leaves nothing in the
        // table and the number can be printed in its place.
        std::ostringstream buffer;
        bool made = false;
        {
            // The block ends the style objects and the HTML stream before the buffer is read, so
            // whatever they write on ending is included.
            velk::utils::OutHtmlStream picture(buffer);
            velk::reports::Style width(picture, "width", "50");
            velk::reports::Style height(picture, "height", "50");
            made = createHtmlReportImage(parameters, picture);
        }
        if (made) {
            stream.printMarkup(buffer.str());
            return;
        }
    }
    stream << std::to_string(type);
}

// Writes one table with a column pair for every census of every network. Names join network id and
// graph id, because the same graph can occur in several networks.
void CReportTriadCensus::printMultiReportCsv(const std::string& fileName)
{
    // An exception while gathering or writing ends the CSV stream with what
    // was written (the stream's end) and passes on to the caller.
    velk::reports::auto_csv_stream csv(*this, fileName + ".csv");
    const std::vector<std::string> ids = getNetworkIds();
    std::vector<std::string> names;
    std::vector<Census> columns;
    std::vector<std::uint64_t> totals;
    for (int k = 0; k < getNumberOfNetworks(); ++k) {
        const std::size_t index = static_cast<std::size_t>(k);
        // Both at() calls throw if the number of networks exceeds the stored censuses or ids, so a
        // column is not written under a wrong name.
        for (const auto& entry : censuses.at(index)) {
            names.push_back(ids.at(index) + "-" + entry.first.toString());
            columns.push_back(entry.second);
            totals.push_back(total(entry.second));
        }
    }
    csv.columns("5");
    // Two networks with two graphs each give four names and thus nine columns: the type and four
    // pairs.
    for (std::size_t j = 0; j < names.size(); ++j) csv.addColumns("10 15");
    csv.printTitle(OutStream::Title("Triad", 1));
    for (const std::string& name : names) {
        csv.printTitle(OutStream::Title(name + "-Count", 1));
        csv.printTitle(OutStream::Title(name + "-Percent-of-Triads", 1));
    }
    csv.endOfLine();
    // The CSV lists the full set of types even for symmetric data, where the printed table uses
    // the shorter list.
    for (const int type : kvr::graphalgs::TriadCensusIndices) {
        csv << std::to_string(type);
        for (std::size_t j = 0; j < columns.size(); ++j) {
            const std::uint64_t count = columns[j].counts.at(static_cast<std::size_t>(type));
            csv << std::to_string(count);
            csv << triadCensusPercent(count, totals[j]);
        }
        csv.endOfLine();
    }
}
