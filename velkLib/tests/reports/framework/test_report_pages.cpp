// The pages an HTML report writes and the files beside them: the asset tree
// the report folder receives, its style sheets, the head's addresses, and
// the probe report that the headless-browser check opens (the CTest test
// "report_pages_browser" runs this file's ProbeReportForTheBrowser with
// VELK_BROWSER_PAGES_DIR set and then opens the pages in Chromium).

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "kelvra/kvr_exception.h"
#include "report_test_support.h"
#include "test_support/html_checker.h"
#include "velk/reports/framework/net_cache_data.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/framework/report_writers.h"

using namespace report_test;

namespace {

// The directory comes from a macro that must be defined when this is compiled. The tests use it
// both as the source the reports copy from and as the reference the copies are compared with.
const std::string kAssets = VELK_REPORT_ASSETS_DIR;
// Text that must reach the reader as written and never run as markup.
const std::string kHostile = "</script><b>'\"\\";

// The content of every kind of page piece the report base writes.
class PageProbe : public ProbeReport {
public:
    using ProbeReport::ProbeReport;
    using CReport::appendDataDescription;
    using CReport::appendFooter;
    using CReport::appendTitle;

    // Charts of every kind, drawn into `stream`, their scripts in `folder`.
    void writeCharts(const std::string& folder, velk::utils::OutStream& stream)
    {
        // The section object lives until the end of the method, so all four charts are drawn
        // inside it.
        velk::reports::start_section section("Charts", stream);
        velk::reports::BarChartParameters bar;
        bar.title = "Bar " + kHostile;
        bar.xAxisTitle = "Nodes";
        bar.yAxisTitle = "Value";
        bar.fileName = folder + "/bar-plain.png";
        // This dataset has labels and values but no series name. The browser expectations
        // therefore list its one dataset as null and want no legend.
        createHtmlBarChart(velk::reports::CategoryDataset({"a", kHostile, "c"}, {1, 2, 3}), bar, stream);
        velk::reports::CategoryDataset keyed;
        // For the bar chart the row keys become the axis labels and the column keys the datasets:
        // labels x and y, datasets s1 and the hostile text. The line and radar charts below read a
        // dataset the other way, with the columns as labels and each added row as a dataset.
        keyed.rowKeys = {"x", "y"};
        keyed.columnKeys = {"s1", kHostile};
        keyed.values = {{1, 2}, {3, 4}};
        // Only the file name changes, so the second bar chart keeps the title and axis titles of
        // the first. A distinct name is needed because the chart's script is named after it.
        bar.fileName = folder + "/bar-keyed.png";
        createHtmlBarChart(keyed, bar, stream);
        velk::reports::CategoryDataset series;
        series.columnKeys = {"m1", "m2", kHostile};
        series.add("net1", {0.1f, 0.4f, 0.2f});
        series.add(kHostile, {0.3f, 0.2f, 0.9f});
        velk::reports::LineChartParameters line;
        line.title = "Line";
        line.fileName = folder + "/line.png";
        createHtmlLineChart(series, line, stream);
        velk::reports::SpiderWebChartParameters radar;
        // The values in the series reach 0.9, so a maximum of 1 holds every point.
        radar.maxValue = 1;
        radar.fileName = folder + "/radar.png";
        createHtmlSpiderWebChart(series, radar, stream);
    }

    void writeBody(velk::utils::OutStream& stream)
    {
        {
            velk::reports::start_section section("Ranked " + kHostile, stream);
            // Declared after the section, the table is destroyed before it when the block ends, so
            // the two are closed in the reverse of the order they were opened.
            velk::reports::Table table(stream, "6 20 10r", velk::reports::MEASURES_RANKED);
            table.printTitles({"Rank", "Node", "Value"});
            const std::vector<std::pair<std::string, std::string> > rows{
                {"b", "0.5"}, {kHostile, "0.9"}, {"a", "0.1"}};
            // The rank simply counts the rows in the order given: the first row gets 1 with 0.5,
            // although the second holds 0.9.
            int rank = 1;
            for (const auto& row : rows) {
                // Three prints fill the three columns declared above, and endOfLine finishes the
                // row. The number of prints has to follow the column layout.
                stream.print(std::to_string(rank++));
                stream.print(row.first);
                stream.print(row.second);
                stream.endOfLine();
            }
        }
        {
            // A spanning row: a plain table, as DataTables cannot sort it.
            velk::reports::start_section section("Spanning", stream);
            velk::reports::Table table(stream, "10 10 10", velk::reports::NO_STYLE);
            table.printTitles({"Group", "Node", "Value"});
            stream.printLine("A row spanning every column");
            stream.print("x");
            stream.print("y");
            stream.print("1");
            stream.endOfLine();
        }
    }
};

// One body per network in one page, each with its title and a chart.
class BodiesProbe : public ProbeReport {
public:
    using ProbeReport::ProbeReport;
    // Must be set before the report writes a body, since appendHtml builds the chart's file name
    // from it.
    std::string folder;

protected:
    // Runs once for each network, all into the same page. The network's id is part of the chart's
    // file name, which keeps the second body from reusing the first one's chart: alpha gives
    // bar-alpha and beta gives bar-beta.
    void appendHtml(CNetCache& cache, velk::utils::OutHtmlStream& stream) override
    {
        appendTitle(cache.net().id, stream);
        velk::reports::BarChartParameters bar;
        bar.fileName = folder + "/bar-" + cache.net().id + ".png";
        createHtmlBarChart(velk::reports::CategoryDataset({"x", cache.net().id}, {1, 2}), bar, stream);
        appendFooter(stream);
    }
};

// The ranked-entity base's page pieces.
class RankedPageProbe : public CReportRankedEntity {
public:
    using CReportRankedEntity::CReportRankedEntity;
    using CReportRankedEntity::htmlStream;
};

// Writes the two probe reports the browser test opens. Each helper parses its own script, builds a
// report on it, drives the report by hand from open to close and then clears the shared stream
// manager, so both can be called in turn on one folder.
class ReportPages : public ReportFixture {
protected:
    // A ranked node table whose rows are red (hub), green (mid*) and blue
    // (low), with a critical node and a hostile critical value, a dyad
    // table and a spider chart over two networks.
    void writeRankedProbe(const std::string& folder)
    {
        const std::string xml = "<report id='ranked' filename='" + folder + "/ranked'><formats><format>html</format>"
                                "</formats></report>";
        // The report below is constructed on the parsed script, so the parsing has to come first.
        parseScript(xml, "", "<measures allMeasures='true'/>");
        auto report = std::make_unique<RankedPageProbe>(catalogue, *script);
        report->setReportId("ranked");
        report->streamManager = &manager;
        report->reportAssetFolder = kAssets;
        report->criticalAttributeId = "role";
        // The critical value is compared with the "role" attribute of the nodes. Only mid1 carries
        // it, so mid1 is the node that the browser check expects in bold italics.
        report->criticalAttributeValue = kHostile;
        const auto network = [&](const std::string& id) {
            // The order of node sets and graphs matters: the code below takes the front node set
            // and front graph for the agents and the back graph for the teams.
            Network n = makeNetwork(id, {{nodeset("agent"), {"hub", "mid1", "mid2", "mid3", "low"}},
                                         {nodeset("team"), {"p", "q", "r"}}});
            // One value per node, in node order, so the second entry belongs to mid1.
            n.nodeSets.front().addAttributeVector("role", std::vector<std::string>{"", kHostile, "", "", ""});
            n.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"), 5, 5);
            auto t = n.addGraph(kvr::GraphID(nodeset("team"), nodeset("team"), "t"), 3, 3);
            // Three different weights give the dyads a definite ranking: p to q with 3, p to r
            // with 2, q to r with 1.
            t->setEdge(0, 1, 3.0f);
            t->setEdge(1, 2, 1.0f);
            t->setEdge(0, 2, 2.0f);
            return n;
        };
        NetCacheVec caches(catalogue);
        caches.end_insert(network("alpha"));
        caches.end_insert(network("beta"));
        report->open();
        velk::utils::OutStream& page = report->htmlStream;
        page.printDocumentTitle(velk::utils::OutStream::DocumentTitle("Ranked probe"));
        CNetCache& first = caches[0];
        const kvr::GraphID g = first.net().graphs.front().id;
        MeasureValue value(first.net().nodeSets.front().id);
        // The values have a mean of 25 / 5 = 5 and a standard deviation of a little over 3. The
        // hub at 10 is more than one deviation above and turns red, the mid nodes sit on the mean
        // and turn green, and low at 0 is more than one below and turns blue.
        value.nodeLevel = {10, 5, 5, 5, 0};
        value.isNodeLevel = true;
        report->printRankedMeasure("Ranked nodes", "Hub first.", true, true, first, value,
                                   MeasureKey("someMeasure", g), page);
        page.decrementIndent(1);
        // Built from the team graph itself, not from a node set id as above, because the rows to
        // rank are its links.
        MeasureValue dyads(first.net().graphs.back());
        dyads.isDyadLevel = true;
        report->printRankedDyadicMeasure("Ranked dyads", "Strongest links.", true, true, first, dyads,
                                         MeasureKey("someDyads", g), page);
        CReportRankedEntity::MeasureVec spider;
        for (const char* id : {"inDegreeCentrality", "outDegreeCentrality", "totalDegreeCentrality"}) {
            spider.push_back(velk::Measure(id, g));
            // The values are planted in both caches under the key of the measure, ready for the
            // spider chart to read. For mid1 they differ between the networks, 0.25 * 1 = 0.25 in
            // alpha and 0.25 * 2 = 0.5 in beta, so the two outlines are not the same.
            for (std::size_t i = 0; i < caches.size(); ++i) {
                MeasureValue planted(first.net().nodeSets.front().id);
                planted.nodeLevel = {0.5f, 0.25f * static_cast<float>(i + 1), 0, 0, 0.1f};
                planted.isNodeLevel = true;
                caches[i].cache(MeasureKey(spider.back()), planted);
            }
        }
        // The view joins both networks, which is why the chart is expected to have the datasets
        // alpha and beta. The caches are declared earlier and so outlive it.
        NetCacheDataT<CNetCache> view(NetCachePointerVecT<CNetCache>(caches[0], caches[1]));
        view.printSpiderGraphs(*report, spider, first.net().nodeSets.front().id, page);
        // Closing comes before the manager is cleared, because it is the close that puts the chart
        // scripts and assets in the folder.
        report->close();
        manager.clear();
    }

    // The probe report over two networks, one with a hostile identifier,
    // with the title block, the description child page, tables and footer.
    void writeProbe(const std::string& folder)
    {
        // The header is escaped for XML, so after parsing the report holds a real tag in its
        // header text and has to escape it again for the page.
        const std::string xml = "<report id='probe' filename='" + folder + "/probe'><formats><format>html</format>"
                                "</formats><header>" + std::string("Header &lt;b&gt;") + "</header></report>";
        parseScript(xml);
        auto report = std::make_unique<PageProbe>(catalogue, *script);
        report->streamManager = &manager;
        report->reportAssetFolder = kAssets;
        const auto network = [](const std::string& id) {
            Network n = makeNetwork(id, {{nodeset("agent"), {"x", "y"}}});
            n.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"), 2, 2);
            return n;
        };
        NetCacheVec caches(catalogue);
        caches.end_insert(network("alpha"));
        // The hostile text serves as a network id here, so it also reaches the title block and the
        // description page, both of which print ids.
        caches.end_insert(network(kHostile));
        report->open();
        report->init(caches);
        report->appendTitle(caches, report->htmlStream);
        report->appendDataDescription(report->htmlStream);
        report->writeBody(report->htmlStream);
        report->writeCharts(folder, report->htmlStream);
        {
            // The inner block bounds the child page. The start_page object is declared last and so
            // is destroyed first, ending the document before child_page lets go of its stream. The
            // word "charts" becomes the suffix of the file name, giving probe_charts.html.
            velk::reports::child_page page(*report, "Chart page", "charts", report->htmlStream);
            velk::reports::start_page start("Chart page", page.getStream());
            velk::reports::BarChartParameters bar;
            bar.fileName = folder + "/child-bar.png";
            // The chart must be drawn into the child's stream, not the report's own, or it would
            // land on the main page.
            report->createHtmlBarChart(velk::reports::CategoryDataset({"p", "q"}, {5, 6}), bar, page.getStream());
        }
        // Written after the block has ended, so the footer closes the main page with the child
        // page already complete.
        report->appendFooter(report->htmlStream);
        report->close();
        manager.clear();
    }
};

// Quotes a text as a JSON string for the expectation files. A quote or backslash gets a backslash
// in front, and an opening angle bracket becomes the escape u003c, so the hostile text never
// stands in the file as a literal closing script tag. A JSON parser reads the original text back.
std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (c == '<') {
            quoted += "\\u003c";
            // Skips the append below, since the escape already stands for the character.
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Every file below `root`, relative to it.
std::set<std::string> filesBelow(const fs::path& root)
{
    std::set<std::string> files;
    // Directories are passed over and only regular files kept. Paths relative to the root let the
    // asset folder and a report folder be compared name by name.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(root).string());
    return files;
}

}  // namespace

TEST_F(ReportPages, ProbeReportForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_BROWSER_PAGES_DIR");
    // Both reports go into one folder, so the checks below see the pages, scripts and sheets of
    // the two together.
    writeProbe(folder);
    writeRankedProbe(folder);
    // What the browser check expects of each page.
    const std::string h = jsonString(kHostile);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // anything else runs. Each page lists texts to find, one ranked flag per table and its charts
    // by file name. A null dataset stands for a series without a name, and the "computed" entries
    // name a text and the style the browser must give it.
    std::ofstream(folder + "/browser-expect.json")
        << "{\"probe.html\": {\"texts\": [" << jsonString("Ranked " + kHostile) << ", " << h
        << ", " << jsonString("Bar " + kHostile) << ", \"alpha\"], \"ranked\": [true], \"charts\": {\n"
        << "  \"bar-plain\": {\"labels\": [\"a\", " << h << ", \"c\"], \"datasets\": [null], \"legend\": false},\n"
        << "  \"bar-keyed\": {\"labels\": [\"x\", \"y\"], \"datasets\": [\"s1\", " << h << "], \"legend\": true},\n"
        << "  \"line\": {\"labels\": [\"m1\", \"m2\", " << h << "], \"datasets\": [\"net1\", " << h
        << "], \"legend\": true},\n"
        << "  \"radar\": {\"labels\": [\"m1\", \"m2\", " << h << "], \"datasets\": [\"net1\", " << h
        << "], \"legend\": true}}},\n"
        << " \"probe_charts.html\": {\"texts\": [\"Chart page\"], \"ranked\": [], \"charts\": {\n"
        << "  \"child-bar\": {\"labels\": [\"p\", \"q\"], \"datasets\": [null], \"legend\": false}}},\n"
        << " \"probe_network-data-description.html\": {\"texts\": [\"Network Properties\", " << h
        << "], \"ranked\": []},\n"
        << " \"ranked.html\": {\"texts\": [\"Ranked nodes\", \"hub\", \"low\", " << h
        << ", \"are displayed in bold italics in the tables.\"], \"ranked\": [true, true], \"charts\": {\n"
        << "  \"ranked-g-spiderWeb\": {\"labels\": [\"inDegreeCentrality\", \"outDegreeCentrality\", "
        << "\"totalDegreeCentrality\"], \"datasets\": [\"alpha\", \"beta\"]}},\n"
        << "  \"computed\": [{\"text\": \"hub\", \"property\": \"color\", \"value\": \"rgb(255, 0, 0)\"},\n"
        << "   {\"text\": \"mid2\", \"property\": \"color\", \"value\": \"rgb(0, 128, 0)\"},\n"
        << "   {\"text\": \"low\", \"property\": \"color\", \"value\": \"rgb(0, 0, 255)\"},\n"
        << "   {\"text\": \"red\", \"property\": \"color\", \"value\": \"rgb(255, 0, 0)\"},\n"
        << "   {\"text\": \"green\", \"property\": \"color\", \"value\": \"rgb(0, 128, 0)\"},\n"
        << "   {\"text\": \"blue\", \"property\": \"color\", \"value\": \"rgb(0, 0, 255)\"},\n"
        << "   {\"text\": \"mid1\", \"property\": \"font-weight\", \"value\": \"700\"},\n"
        << "   {\"text\": \"mid1\", \"property\": \"font-style\", \"value\": \"italic\"},\n"
        << "   {\"text\": \"bold italics\", \"property\": \"font-weight\", \"value\": \"700\"},\n"
        << "   {\"text\": \"bold italics\", \"property\": \"font-style\", \"value\": \"italic\"}]}}\n";

    // The folder received the whole tree, the report's sheet and the default one.
    const std::set<std::string> assets = filesBelow(kAssets);
    // Guards the loop below, which would pass without checking anything if the asset folder were
    // empty.
    ASSERT_TRUE(assets.count("Chart.js") && assets.count("RankedTables.js") && assets.count("lib/THIRD-PARTY.txt"));
    const std::set<std::string> written = filesBelow(folder);
    for (const std::string& file : assets) {
        EXPECT_TRUE(written.count(file)) << file;
        EXPECT_EQ(readFile(folder + "/" + file), readFile(kAssets + "/" + file)) << file;
    }
    EXPECT_EQ(readFile(folder + "/velk_report_styles.css"), readFile(folder + "/probe-style-sheet.css"));
    // The comparison above would also hold for two empty sheets, so one of them is checked for
    // content.
    EXPECT_FALSE(readFile(folder + "/probe-style-sheet.css").empty());

    for (const std::string page :
         {"probe.html", "probe_charts.html", "probe_network-data-description.html", "ranked.html"}) {
        const std::string path = folder + "/" + page;
        ASSERT_TRUE(fs::exists(path)) << page;
        const std::string html = readFile(path);
        // "errors []" is the checker's answer when it finds no nesting error.
        EXPECT_EQ(test_support::htmlNestingErrors(path), "errors []") << page;
        // These characters are the middle of the hostile text in raw form. They can appear in a
        // page only where the text was written without escaping.
        EXPECT_EQ(html.find("<b>'"), std::string::npos) << page;
        // Every address of the page names a file beside it; none leaves the machine.
        const std::regex address("(?:href|src)\\s*=\\s*['\"]([^'\"]*)['\"]");
        int addresses = 0;
        // The iterator refers to both the page text and the regex, so they have to be named
        // variables that outlive the loop.
        for (std::sregex_iterator it(html.begin(), html.end(), address), end; it != end; ++it) {
            const std::string value = (*it)[1];
            ++addresses;
            EXPECT_EQ(value.find("http:"), std::string::npos) << value;
            EXPECT_EQ(value.find("https:"), std::string::npos) << value;
            // Two slashes also catch an address that leaves out the scheme and would still lead to
            // another host.
            EXPECT_EQ(value.find("//"), std::string::npos) << value;
            // An empty value or a fragment within the page names no file, so the existence check
            // is skipped. It has been counted by then.
            if (value.empty() || value[0] == '#') continue;
            EXPECT_TRUE(fs::exists(folder + "/" + value)) << page << " names " << value;
        }
        // The lower bound keeps the loop from passing when the regex matches nothing.
        EXPECT_GE(addresses, 6) << page;
    }
    // Nor does a chart script name an outside address.
    for (const std::string script : {"bar-plain.js", "bar-keyed.js", "line.js", "radar.js", "child-bar.js"}) {
        const std::string js = readFile(folder + "/" + script);
        ASSERT_FALSE(js.empty()) << script;
        // Searching for two slashes is stricter than looking for addresses: a line comment in a
        // chart script would fail here too.
        for (const char* outside : {"http:", "https:", "//"}) EXPECT_EQ(js.find(outside), std::string::npos) << script;
    }
}

TEST_F(ReportPages, TwoNetworkBodiesForTheBrowser)
{
    // The CTest test "two_bodies_pages_browser" opens the page: both charts
    // must be registered, which a second head (loading Chart.js again) undoes.
    const std::string folder = pagesFolder("VELK_TWO_BODIES_PAGES_DIR");
    parseScript("<report id='probe' filename='" + folder +
                "/bodies'><formats><format>html</format></formats>"
                "</report>");
    BodiesProbe report(catalogue, *script);
    report.streamManager = &manager;
    report.reportAssetFolder = kAssets;
    // The folder has to be set before generate, which calls appendHtml for both networks.
    report.folder = folder;
    NetCacheVec caches(catalogue);
    caches.end_insert(makeNetwork("alpha", {{nodeset("agent"), {"x", "y"}}}));
    caches.end_insert(makeNetwork("beta", {{nodeset("agent"), {"x", "y"}}}));
    report.generate(caches);
    manager.clear();

    const std::string html = readFile(folder + "/bodies.html");
    const auto count = [&](const std::string& part) {
        int n = 0;
        // Moves on by one character after each match, so overlapping occurrences would count as
        // well.
        for (std::size_t at = html.find(part); at != std::string::npos; at = html.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<head>"), 1);
    // The closing quote is part of the search, so the match is the end of a quoted attribute value
    // and not a mention of the name elsewhere.
    EXPECT_EQ(count("Chart.js'"), 1);
    // The title belongs to the body, so it appears twice while the head appears once.
    EXPECT_EQ(count("<h1>PROBE REPORT</h1>"), 2);
    EXPECT_EQ(test_support::htmlNestingErrors(folder + "/bodies.html"), "errors []");
    // The second label of each chart is the network's own id, which lets the browser check tell
    // the two charts apart.
    std::ofstream(folder + "/browser-expect.json")
        << "{\"bodies.html\": {\"texts\": [\"alpha\", \"beta\"], \"ranked\": [], \"charts\": {\n"
        << "  \"bar-alpha\": {\"labels\": [\"x\", \"alpha\"], \"datasets\": [null], \"legend\": false},\n"
        << "  \"bar-beta\": {\"labels\": [\"x\", \"beta\"], \"datasets\": [null], \"legend\": false}}},\n"
        << " \"bodies_network-data-description.html\": {\"texts\": [\"Network Properties\"], \"ranked\": "
           "[]}}\n";
}

// The chart scripts drawn on the pages and the files copied beside them
// wait for the close: a report let go after its first network (as a run
// lets go of one that fails at its second) leaves its folder as it was, and
// a closed one writes them all.
TEST_F(ReportPages, ChartScriptsAndAssetsWaitForTheClose)
{
    const std::set<std::string> beside = {"bar-alpha.js", "bar-beta.js", "Chart.js", "RankedTables.js",
                                          "bodies-style-sheet.css", "velk_report_styles.css"};
    for (const bool closes : {false, true}) {
        SCOPED_TRACE(closes ? "closed" : "let go");
        // Each pass has a folder of its own, so files left by one can't affect what the other
        // finds.
        const std::string folder = out(closes ? "closed" : "let-go");
        fs::create_directories(folder);
        parseScript("<report id='probe' filename='" + folder +
                    "/bodies'><formats><format>html</format></formats></report>");
        // As velk's: the pages are put in place once complete.
        manager.setWriteThroughTemporaryFiles(true);
        BodiesProbe report(catalogue, *script);
        report.streamManager = &manager;
        report.reportAssetFolder = kAssets;
        report.folder = folder;
        NetCacheVec caches(catalogue);
        caches.end_insert(makeNetwork("alpha", {{nodeset("agent"), {"x", "y"}}}));
        caches.end_insert(makeNetwork("beta", {{nodeset("agent"), {"x", "y"}}}));
        report.open();
        report.append(caches[0]);
        // By now the body of alpha and its chart are drawn, yet neither its script nor an asset
        // may be in the folder. Both passes check this, before they part ways.
        for (const std::string& file : beside) EXPECT_FALSE(fs::exists(folder + "/" + file)) << file;
        if (!closes) {
            // Abandons what the report created instead of closing it. The isStream test skips ids
            // the manager no longer holds.
            for (const auto& id : report.getCreatedStreams())
                if (manager.isStream(id)) manager.abandonStream(id);
            // Nothing at all may remain, which covers temporary files as well as finished pages.
            EXPECT_EQ(filesBelow(folder), std::set<std::string>{});
            continue;
        }
        report.append(caches[1]);
        report.close();
        manager.clear();
        const std::set<std::string> written = filesBelow(folder);
        for (const std::string& file : beside) EXPECT_EQ(written.count(file), 1u) << file;
        EXPECT_EQ(written.count("bodies.html"), 1u);
        // Finding the network's id in the script shows that the chart of the second body was
        // written with its own data.
        EXPECT_NE(readFile(folder + "/bar-beta.js").find("beta"), std::string::npos);
    }
}

TEST_F(ReportPages, TextOnlyReportCopiesNothing)
{
    parseScript(probeXml({"text"}));
    auto report = makeReport();
    // The asset folder is set on purpose: without an HTML format it must have no effect, and the
    // text file stays the only output.
    report->reportAssetFolder = kAssets;
    report->open();
    report->close();
    manager.clear();
    EXPECT_EQ(filesBelow(dir.path), (std::set<std::string>{"probe.txt"}));
}

TEST_F(ReportPages, MissingAssetFolderFailsTheReport)
{
    parseScript(probeXml({"html"}));
    auto report = makeReport();
    report->reportAssetFolder = dir.file("no-such-assets");
    // The assets are copied at the close, once the pages are complete:
    // opening touches no file.
    report->open();
    try {
        report->close();
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        // The message names the asset folder itself, so the failure is reported before any single
        // file in it is tried.
        EXPECT_EQ(std::string(e.what()), "Could not open the file: " + dir.file("no-such-assets"));
    }
}

TEST_F(ReportPages, EntryScriptsReplaceTheShippedOnes)
{
    dir.write("Chart.js", "var mine = 1;\n");
    // The report goes into a subfolder, so the entry's Chart.js and the copy made from it have
    // different paths.
    fs::create_directories(dir.path / "out");
    parseScript(probeXml({"html"}, "<javaScript><charts filename='" + out("Chart.js") + "'/></javaScript>",
                         "out/probe"));
    auto report = makeReport();
    report->reportAssetFolder = kAssets;
    report->open();
    report->close();
    manager.clear();
    // The entry's file takes the place of the shipped one with the same name, and the next check
    // shows that the other script still comes from the assets.
    EXPECT_EQ(readFile(out("out/Chart.js")), "var mine = 1;\n");
    EXPECT_EQ(readFile(out("out/RankedTables.js")), readFile(kAssets + "/RankedTables.js"));
}
