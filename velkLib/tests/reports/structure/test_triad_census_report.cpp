// The triad census report inside the library: its tables for one and several
// networks (hand-worked censuses of small graphs), the symmetric note, the
// percentages with a zero total, the CSV file, the triad pictures of a
// subclass whose report images succeed, and a CSV write that fails.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <streambuf>

#include "../framework/ranked_entity_support.h"
#include "../framework/report_test_support.h"
#include "test_support/text_rows.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/structure/velkreports_triad_census.h"

using namespace report_test;

namespace {

using velk::utils::OutStream;
using Census = CReportTriadCensus::Census;

// Keeps the file name of every report image and lets it succeed.
class TcImageReport : public CReportTriadCensus {
public:
    using CReportTriadCensus::CReportTriadCensus;
    bool createReportImage(const velk::reports::ReportImageParameters& parameters) override
    {
        images.push_back(parameters.fileName);
        // Success makes the report put an img cell where the type number would otherwise label the
        // row, although no picture file is ever produced.
        return true;
    }
    std::vector<std::string> images;
};

// A stream buffer that takes `room` characters and then fails every write.
class TcFailingBuffer : public std::streambuf {
public:
    // No put area is set up, so each character written reaches overflow and the limit is exact to
    // the character.
    explicit TcFailingBuffer(std::size_t room_) : room(room_) {}
    std::string written;

protected:
    int overflow(int c) override
    {
        // An eof argument carries no character to store; any value other than eof reports success,
        // so 0 is returned.
        if (c == traits_type::eof()) return 0;
        // The test comes before the append: with a room of 12 the twelfth character is still
        // stored and the thirteenth is refused. Returning eof is what makes the stream set its
        // badbit.
        if (written.size() >= room) return traits_type::eof();
        written += static_cast<char>(c);
        return c;
    }

private:
    std::size_t room;
};

// A manager whose CSV streams fail after a few characters (and throw then).
class TcFailingCsvManager : public velk::StreamManager {
public:
    // One buffer serves every CSV stream of this manager and outlives a throwing close, so a test
    // can still read what got through.
    TcFailingBuffer buffer{12};

protected:
    std::ostream* allocateStream(const StreamId& id) override
    {
        if (id.type != kvr::CSV) return velk::StreamManager::allocateStream(id);
        auto* stream = new std::ostream(&buffer);
        // Without this mask a refused write would only set a bit on the stream; with it the write
        // throws, which is the failure the close has to pass on.
        stream->exceptions(std::ios::badbit);
        return stream;
    }
};

// Every table row of a page: its cells' texts (markup kept).
std::vector<std::vector<std::string> > tcRows(const std::string& html)
{
    std::vector<std::vector<std::string> > rows;
    // The class [\s\S] also matches line breaks, which a plain dot does not, and the lazy *? stops
    // at the first closing tag, so neighbouring rows are not merged into one match.
    const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    // This pattern would match a thead tag as well, so it is applied only to the text inside a
    // single row.
    const std::regex cell("<t[dh][^>]*>([\\s\\S]*?)</t[dh]>");
    for (std::sregex_iterator it(html.begin(), html.end(), row), end; it != end; ++it) {
        // The inner iterator refers to this string while it runs, so the match has to be copied
        // into a named local first.
        const std::string inner = (*it)[1];
        std::vector<std::string> cells;
        for (std::sregex_iterator c(inner.begin(), inner.end(), cell); c != end; ++c) cells.push_back((*c)[1]);
        // A row without cells is kept as an empty vector, so callers must check for that before
        // they look at the first cell.
        rows.push_back(cells);
    }
    return rows;
}

// The rows of the table whose first data row follows the heading "Triad".
std::vector<std::vector<std::string> > tcTable(const std::vector<std::vector<std::string> >& rows)
{
    std::vector<std::vector<std::string> > table;
    bool inside = false;
    for (const auto& row : rows) {
        if (!row.empty() && row.front() == "Triad") {
            inside = true;
            continue;
        }
        // Nothing ends the collection: every later row of the page is taken, and a second "Triad"
        // heading would only be skipped. The size checks of the tests therefore also show that no
        // further rows follow the table.
        if (inside) table.push_back(row);
    }
    return table;
}

// Agents a..d with a directed graph g1 (a->b, b->c) and an undirected
// triangle g2 on a, b, c. Hand-worked censuses over the four triples:
// g1: {a,b,c} 021C (6), {a,b,d} and {b,c,d} 012 (2), {a,c,d} 003 (1);
// g2: {a,b,c} 300 (16), the three triples with d 102 (3).
Network tcNetwork(const std::string& id, bool withG1 = true, bool withG2 = true)
{
    Network net = ranked_test::network(id, {{"agent", "agent", {"a", "b", "c", "d"}}});
    // Leaving out a graph gives a network that lacks a requested one, for the tests of missing
    // columns and empty censuses.
    if (withG1) ranked_test::addGraph(net, "agent", "agent", "g1", {{0, 1, 1}, {1, 2, 1}});
    // Each link of the triangle is given in both directions, so {a,b,c} has three mutual pairs
    // (type 16), and a triple such as {a,b,d} has one mutual pair and two unlinked ones (type 3).
    if (withG2)
        ranked_test::addGraph(net, "agent", "agent", "g2", {{0, 1, 1}, {1, 0, 1}, {1, 2, 1}, {2, 1, 1}, {0, 2, 1}, {2, 0, 1}},
                              true);
    return net;
}

// The tests look for this sentence as one piece, so it has to agree with the report's wording to
// the letter.
const char* const kTcNote = "The input data is symmetric and so only the triad types with symmetric links are listed.";

// Source and target are both agent, so the graph is square; a test that needs another shape has to
// write out its own element.
std::string tcMatrix(const std::string& id)
{
    return "<matrix id='" + id + "' sourceType='agent' source='agent' targetType='agent' target='agent'/>";
}

// Tests build a report with make and drive it with run. The report keeps plain pointers to the
// fixture's manager and loader, so it must not be used after the fixture is gone.
class TriadCensusReport : public ReportFixture {
protected:
    // R may be any subclass that takes the catalogue and the script in its constructor. The
    // networks argument should equal the number of networks later appended, since one network and
    // several lead to different table layouts.
    template <class R = CReportTriadCensus>
    std::unique_ptr<R> make(const std::string& parameters, int networks,
                            const std::vector<std::string>& formats = {"text", "html", "csv"},
                            const std::string& base = "tc")
    {
        std::string xml = "<report id='triadCensus' filename='" + out(base) + "'><formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        xml += "</formats><parameters>" + parameters + "</parameters></report>";
        parseScript(xml);
        // This destroys the loader of an earlier make, to which that report still points; a test
        // that calls make twice lets its first report go beforehand.
        loader = std::make_unique<CountingLoader>(catalogue, networks);
        auto report = std::make_unique<R>(catalogue, *script);
        report->streamManager = &manager;
        report->scriptLoader = loader.get();
        return report;
    }

    void run(CReport& report, const std::vector<Network>& networks)
    {
        report.open();
        for (const Network& network : networks) {
            // The cache lasts for one pass of the loop, so whatever the report needs at the close
            // it has to take during append.
            CNetCache cache(catalogue, network);
            report.append(cache);
        }
        // The close still writes, the CSV included, so the manager may be cleared only afterwards.
        report.close();
        manager.clear();
    }

    std::unique_ptr<CountingLoader> loader;
};

TEST_F(TriadCensusReport, FactoryCreatesTheReport)
{
    parseScript("<report id='triadCensus' filename='" + out("tc") + "'/>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    // Both spellings must lead to the same report: the lookup ignores case, while the report's own
    // name keeps one fixed spelling.
    for (const char* id : {"triadCensus", "TRIADCENSUS"}) {
        std::unique_ptr<CReport> report(factory.create(id));
        // The cast of a null pointer is null too, so this also catches a factory that creates
        // nothing.
        ASSERT_NE(dynamic_cast<CReportTriadCensus*>(report.get()), nullptr) << id;
        EXPECT_EQ(report->getReportName(), "triadCensus");
        EXPECT_TRUE(report->isLargeScale());
    }
}

TEST_F(TriadCensusReport, OneNetworkTwoGraphsShareOneTable)
{
    auto report = make(tcMatrix("g1") + tcMatrix("g2"), 1);
    run(*report, {tcNetwork("n1")});
    const std::string html = readFile(out("tc.html"));
    // With one network and several graphs, the graphs become columns of a shared table, so there
    // is no section heading per graph.
    EXPECT_EQ(html.find("Network G1"), std::string::npos) << html;
    EXPECT_EQ(html.find(kTcNote), std::string::npos);
    EXPECT_NE(flatText(html).find("This report shows a triad census with the triads labeled using the convention"),
              std::string::npos);
    const auto rows = tcRows(html);
    // The title row: an empty cell, then each capitalised graph id over two columns.
    bool titled = false;
    for (const auto& row : rows)
        if (row == std::vector<std::string>{"", "G1", "G2"}) titled = true;
    EXPECT_TRUE(titled) << html;
    // Each graph title spans its two columns, the count and the percentage.
    EXPECT_NE(html.find("colspan='2'"), std::string::npos);
    const auto table = tcTable(rows);
    ASSERT_EQ(table.size(), 16u) << html;
    // Without pictures the type number labels the row.
    const std::map<int, std::vector<std::string> > expected = {
        {1, {"1", "1", "25%", "0", "0%"}},   {2, {"2", "2", "50%", "0", "0%"}},
        {3, {"3", "0", "0%", "3", "75%"}},   {6, {"6", "1", "25%", "0", "0%"}},
        {16, {"16", "0", "0%", "1", "25%"}}, {11, {"11", "0", "0%", "0", "0%"}}};
    // Table rows count from zero and types from one, so type 6 is table[5]. With four triples in
    // all, its count of 1 gives 25%.
    for (const auto& entry : expected) EXPECT_EQ(table[entry.first - 1], entry.second) << entry.first;

    const auto csv = test_support::plainCsvRows(readFile(out("tc.csv")));
    // The header plus sixteen types; because of the header, csv[6] is type 6, unlike in the page's
    // table.
    ASSERT_EQ(csv.size(), 17u);
    // The CSV joins network id, graph id and measure into one heading and keeps the ids as they
    // are, not capitalised.
    EXPECT_EQ(csv[0], (std::vector<std::string>{"Triad", "n1-g1-Count", "n1-g1-Percent-of-Triads", "n1-g2-Count",
                                                "n1-g2-Percent-of-Triads"}));
    EXPECT_EQ(csv[6], (std::vector<std::string>{"6", "1", "25%", "0", "0%"}));
    EXPECT_EQ(csv[3], (std::vector<std::string>{"3", "0", "0%", "3", "75%"}));
    // The text page holds the same counts.
    const std::string text = readFile(out("tc.txt"));
    EXPECT_NE(text.find("Triad"), std::string::npos) << text;
    EXPECT_NE(text.find("75%"), std::string::npos) << text;
}

TEST_F(TriadCensusReport, OneUndirectedGraphGetsItsSectionAndTheSymmetricRows)
{
    auto report = make(tcMatrix("g2"), 1);
    run(*report, {tcNetwork("n1")});
    const std::string html = readFile(out("tc.html"));
    EXPECT_NE(html.find("Network G2"), std::string::npos) << html;
    EXPECT_NE(flatText(html).find(kTcNote), std::string::npos) << html;
    const auto table = tcTable(tcRows(html));
    // Only types 1, 3, 11 and 16 consist purely of mutual and unlinked pairs, with zero, one, two
    // and three mutual pairs. The row index therefore no longer follows from the type number.
    ASSERT_EQ(table.size(), 4u) << html;
    EXPECT_EQ(table[0], (std::vector<std::string>{"1", "0", "0%"}));
    EXPECT_EQ(table[1], (std::vector<std::string>{"3", "3", "75%"}));
    EXPECT_EQ(table[2], (std::vector<std::string>{"11", "0", "0%"}));
    EXPECT_EQ(table[3], (std::vector<std::string>{"16", "1", "25%"}));
    EXPECT_NE(flatText(readFile(out("tc.txt"))).find(kTcNote), std::string::npos);
    // The CSV lists every type.
    EXPECT_EQ(test_support::plainCsvRows(readFile(out("tc.csv"))).size(), 17u);
}

TEST_F(TriadCensusReport, ThreeNetworksWithTheGraphInTwo)
{
    auto report = make(tcMatrix("g1"), 3);
    // The middle network has only g2, so it must drop out of the table for g1 without leaving a
    // gap.
    run(*report, {tcNetwork("n1"), tcNetwork("n2", false, true), tcNetwork("n3")});
    const std::string html = readFile(out("tc.html"));
    EXPECT_NE(html.find("Network G1"), std::string::npos) << html;
    const auto rows = tcRows(html);
    bool titled = false;
    // With several networks the columns stand for networks, titled with their plain ids, and each
    // graph has its own section.
    for (const auto& row : rows)
        if (row == std::vector<std::string>{"", "n1", "n3"}) titled = true;
    EXPECT_TRUE(titled) << html;
    const std::size_t odd = html.find("class='multi-odd'");
    const std::size_t even = html.find("class='multi-even'");
    ASSERT_NE(odd, std::string::npos) << html;
    ASSERT_NE(even, std::string::npos) << html;
    EXPECT_LT(odd, even);
    const auto table = tcTable(rows);
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[5], (std::vector<std::string>{"6", "1", "25%", "1", "25%"}));
    const auto csv = test_support::plainCsvRows(readFile(out("tc.csv")));
    ASSERT_EQ(csv.size(), 17u);
    // One label column plus two columns for each of the two networks that have the graph.
    EXPECT_EQ(csv[0].size(), 5u);
    EXPECT_EQ(csv[0][1], "n1-g1-Count");
    // The third network follows the first directly, at index 3, which shows that n2 leaves no
    // blank columns.
    EXPECT_EQ(csv[0][3], "n3-g1-Count");
}

TEST_F(TriadCensusReport, NoRequestedGraph)
{
    {
        auto report = make("", 1);
        run(*report, {tcNetwork("n1")});
        const std::string html = readFile(out("tc.html"));
        EXPECT_NE(flatText(html).find(kTcNote), std::string::npos) << html;
        const auto table = tcTable(tcRows(html));
        // With no graph there are no count columns, only labels. No directed graph is present
        // either, so the note and the short symmetric list still appear.
        EXPECT_EQ(table, (std::vector<std::vector<std::string> >{{"1"}, {"3"}, {"11"}, {"16"}})) << html;
        const auto csv = test_support::plainCsvRows(readFile(out("tc.csv")));
        ASSERT_EQ(csv.size(), 17u);
        for (std::size_t i = 0; i < csv.size(); ++i)
            EXPECT_EQ(csv[i], (std::vector<std::string>{i == 0 ? "Triad" : std::to_string(i)})) << i;
    }
    {
        // With several networks the tables are made per graph, so without a graph the page has no
        // section and no table, yet it is still finished with its footer.
        auto report = make("", 3, {"html"}, "tc3");
        run(*report, {tcNetwork("n1"), tcNetwork("n2"), tcNetwork("n3")});
        const std::string html = readFile(out("tc3.html"));
        EXPECT_EQ(html.find("Network "), std::string::npos) << html;
        EXPECT_EQ(html.find("Triad</th>"), std::string::npos) << html;
        EXPECT_NE(html.find("Produced by VELK"), std::string::npos);
    }
}

TEST_F(TriadCensusReport, PercentagesAndAZeroTotal)
{
    auto report = make("", 1, {"text"});
    Census eighths;
    // The index is the type number. Both filled censuses add up to 8 triads, so the expected
    // shares are easy to work out by hand.
    eighths.counts[1] = 7;
    eighths.counts[2] = 1;
    Census quarters;
    quarters.counts[1] = 6;
    quarters.counts[3] = 2;
    Census empty;
    std::ostringstream buffer;
    {
        OutStream stream(buffer);
        // The table is printed directly, without opening the report; labels and censuses belong
        // together by position.
        report->printTriadTable({"a", "b", "c"}, {eighths, quarters, empty}, stream);
        stream.clearColumns();
    }
    const std::string text = buffer.str();
    // Type 2 has 1 of 8 triads in the first census, 12.50%, and 0 of 8 in the second, 0%. The
    // third has a total of zero, so no share exists and N/A stands there.
    const std::regex two("^\\s*2\\s+1\\s+12\\.50%\\s+0\\s+0%\\s+0\\s+N/A\\s*$");
    const std::regex three("^\\s*3\\s+0\\s+0%\\s+2\\s+25%\\s+0\\s+N/A\\s*$");
    std::istringstream lines(text);
    int matched = 0;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, two) || std::regex_match(line, three)) ++matched;
    EXPECT_EQ(matched, 2) << text;

    // A graph of two nodes has no triads: "N/A" in the CSV too.
    report.reset();
    auto small = make(tcMatrix("g"), 1, {"csv"}, "small");
    // Three nodes are needed for a triad, so this pair gives a total of zero even though it has a
    // link.
    Network pair = ranked_test::network("p", {{"agent", "agent", {"a", "b"}}});
    ranked_test::addGraph(pair, "agent", "agent", "g", {{0, 1, 1}});
    run(*small, {pair});
    const auto csv = test_support::plainCsvRows(readFile(out("small.csv")));
    ASSERT_EQ(csv.size(), 17u);
    EXPECT_EQ(csv[1], (std::vector<std::string>{"1", "0", "N/A"}));
}

TEST_F(TriadCensusReport, NonSquareGraphsAreDropped)
{
    // The second matrix runs from agent to knowledge; a triad census needs the same nodes on both
    // sides, so the report has to discard it while opening.
    auto report = make(tcMatrix("g1") +
                           "<matrix id='ak' sourceType='agent' source='agent' targetType='knowledge' target='knowledge'/>",
                       1, {"text"});
    report->open();
    ASSERT_EQ(report->getRequestedGraphs().size(), 1u);
    EXPECT_EQ(report->getRequestedGraphs().begin()->id, "g1");
    // A requested graph the network lacks gets no census.
    CNetCache cache(catalogue, tcNetwork("n1", false, true));
    report->append(cache);
    // The network still gets its entry, only with nothing in it.
    ASSERT_EQ(report->getCensuses().size(), 1u);
    EXPECT_TRUE(report->getCensuses().front().empty());
    report->close();
}

TEST_F(TriadCensusReport, TriadPicturesAreCellsOfMarkup)
{
    auto report = make<TcImageReport>(tcMatrix("g1"), 1, {"html", "text"}, "out");
    run(*report, {tcNetwork("n1")});
    // One picture per listed row; the text table asks for none.
    ASSERT_EQ(report->images.size(), 16u);
    // Pictures are requested in row order, so index 3 belongs to type 4. The name is built from
    // the report's full output path.
    EXPECT_EQ(report->images[3], out("out") + "-triad4-image.png");
    const std::string html = readFile(out("out.html"));
    const auto table = tcTable(tcRows(html));
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[3].size(), 3u);
    // The page refers to the picture by bare file name, without the folder that the request above
    // carries.
    EXPECT_NE(table[3][0].find("<img src='out-triad4-image.png'"), std::string::npos) << table[3][0];
    // An escaped tag would show up as text in the page, so the label cell must be written as
    // markup.
    EXPECT_EQ(html.find("&lt;img"), std::string::npos);
    EXPECT_EQ(readFile(out("out.txt")).find("<img"), std::string::npos);
}

TEST_F(TriadCensusReport, AFailedCsvWriteFailsTheClose)
{
    auto report = make(tcMatrix("g1"), 1, {"csv"});
    TcFailingCsvManager failing;
    // This replaces the manager set by make, and has to happen before the report opens and starts
    // using it.
    report->streamManager = &failing;
    report->open();
    CNetCache cache(catalogue, tcNetwork("n1"));
    report->append(cache);
    // The first heading cells, "Triad" and "n1-g1-Count", already exceed the 12 characters of
    // room, so the failure comes within the header row. The steps are written out here instead of
    // using run so that only the close is expected to throw.
    EXPECT_ANY_THROW(report->close());
    // What was written before the failure stays.
    EXPECT_EQ(failing.buffer.written.rfind("Triad", 0), 0u) << failing.buffer.written;
}

}  // namespace
