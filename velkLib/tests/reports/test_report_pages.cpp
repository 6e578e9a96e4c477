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
#include "velk/reports/report_writers.h"

using namespace report_test;

namespace {

// Serves both as the source the reports copy from and as the reference the copies are compared
// with.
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

    // Each block destroys its table and then its section before the next section begins, because
    // locals are destroyed in reverse order of declaration. Moving them into one shared scope
    // would nest the second section in the first.
    void writeBody(velk::utils::OutStream& stream)
    {
        {
            velk::reports::start_section section("Ranked " + kHostile, stream);
            velk::reports::Table table(stream, "6 20 10r", velk::reports::MEASURES_RANKED);
            table.printTitles({"Rank", "Node", "Value"});
            // The values run 0.5, 0.9, 0.1, so the rows are sorted in neither direction, and the
            // hostile text sits in a table cell as well as in the section title.
            const std::vector<std::pair<std::string, std::string> > rows{
                {"b", "0.5"}, {kHostile, "0.9"}, {"a", "0.1"}};
            int rank = 1;
            for (const auto& row : rows) {
                // Ranks follow the order of writing, not the values: the row with 0.9 gets rank 2.
                // Three prints fill the three titled columns before the line ends.
                stream.print(std::to_string(rank++));
                stream.print(row.first);
                stream.print(row.second);
                stream.endOfLine();
            }
        }
        {
            velk::reports::start_section section("Spanning", stream);
            velk::reports::Table table(stream, "10 10 10", velk::reports::MEASURES_RANKED);
            table.printTitles({"Group", "Node", "Value"});
            // One cell stands where three columns are titled. Both tables have the same style, but
            // the browser expectations list the first as ranked and this one as not.
            stream.printLine("A row spanning every column");
            stream.print("x");
            stream.print("y");
            stream.print("1");
            stream.endOfLine();
        }
    }
};

class ReportPages : public ReportFixture {
protected:
    // The probe report over two networks, one with a hostile identifier,
    // with the title block, the description child page, tables and footer.
    void writeProbe(const std::string& folder)
    {
        // The header is escaped for the XML, so the report receives it with real angle brackets
        // and must escape them again for the page.
        const std::string xml = "<report id='probe' filename='" + folder + "/probe'><formats><format>html</format>"
                                "</formats><header>" + std::string("Header &lt;b&gt;") + "</header></report>";
        parseScript(xml);
        auto report = std::make_unique<PageProbe>(catalogue, *script);
        report->streamManager = &manager;
        // Set before open(), which is the call that fails when the asset folder does not exist.
        report->reportAssetFolder = kAssets;
        const auto network = [](const std::string& id) {
            Network n = makeNetwork(id, {{nodeset("agent"), {"x", "y"}}});
            n.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"), 2, 2);
            return n;
        };
        NetCacheVec caches(catalogue);
        caches.end_insert(network("alpha"));
        // The hostile text is also a network identifier here, which carries it into the data
        // description child page.
        caches.end_insert(network(kHostile));
        report->open();
        report->init(caches);
        report->appendTitle(caches, report->htmlStream);
        report->appendDataDescription(report->htmlStream);
        report->writeBody(report->htmlStream);
        report->appendFooter(report->htmlStream);
        // Closing the report and clearing the manager come last, because the callers read the
        // files back as soon as this returns.
        report->close();
        manager.clear();
    }
};

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (c == '<') {
            quoted += "\\u003c";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Every file below `root`, relative to it.
std::set<std::string> filesBelow(const fs::path& root)
{
    // Directories are left out, and a nested file keeps its subfolder, as in
    // "lib/THIRD-PARTY.txt". A root that does not exist makes the iterator throw.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(root).string());
    return files;
}

}  // namespace

TEST_F(ReportPages, ProbeReportForTheBrowser)
{
    const char* target = std::getenv("VELK_BROWSER_PAGES_DIR");
    // An unset or empty variable selects the fixture's own folder, so the test also runs without
    // the browser check.
    const std::string folder = target != nullptr && *target != '\0' ? std::string(target) : dir.path.string();
    std::error_code error;
    // Empties the folder so that pages of an earlier run cannot satisfy the checks. Everything in
    // the directory the variable names is deleted. The error code overload keeps a failed removal
    // from throwing.
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    writeProbe(folder);
    // What the browser check expects of each page.
    std::ofstream(folder + "/browser-expect.json")
        << "{\"probe.html\": {\"texts\": [" << jsonString("Ranked " + kHostile) << ", " << jsonString(kHostile)
        << ", \"alpha\"], \"ranked\": [true, false]},\n"
        << " \"probe_network-data-description.html\": {\"texts\": [\"Network Properties\", "
        << jsonString(kHostile) << "], \"ranked\": []}}\n";

    // The folder received the whole tree, the report's sheet and the default one.
    const std::set<std::string> assets = filesBelow(kAssets);
    // Three known files must be present, otherwise an empty asset folder would let the comparison
    // loop below pass without checking anything.
    ASSERT_TRUE(assets.count("Chart.js") && assets.count("RankedTables.js") && assets.count("lib/THIRD-PARTY.txt"));
    // Also holds the pages, the style sheets and the expectation file, so the loop asks only that
    // each asset is among them.
    const std::set<std::string> written = filesBelow(folder);
    for (const std::string& file : assets) {
        EXPECT_TRUE(written.count(file)) << file;
        EXPECT_EQ(readFile(folder + "/" + file), readFile(kAssets + "/" + file)) << file;
    }
    EXPECT_EQ(readFile(folder + "/velk_report_styles.css"), readFile(folder + "/probe-style-sheet.css"));
    // Needed beside the comparison above, because two empty sheets would be equal too.
    EXPECT_FALSE(readFile(folder + "/probe-style-sheet.css").empty());

    for (const std::string page : {"probe.html", "probe_network-data-description.html"}) {
        const std::string path = folder + "/" + page;
        ASSERT_TRUE(fs::exists(path)) << page;
        const std::string html = readFile(path);
        EXPECT_EQ(test_support::htmlNestingErrors(path), "errors []") << page;
        // This piece of the hostile text can occur only if its less-than sign was written raw;
        // escaped text does not match.
        EXPECT_EQ(html.find("<b>'"), std::string::npos) << page;
        // Every address of the page names a file beside it; none leaves the machine.
        const std::regex address("(?:href|src)\\s*=\\s*['\"]([^'\"]*)['\"]");
        int addresses = 0;
        for (std::sregex_iterator it(html.begin(), html.end(), address), end; it != end; ++it) {
            const std::string value = (*it)[1];
            ++addresses;
            EXPECT_EQ(value.find("http:"), std::string::npos) << value;
            EXPECT_EQ(value.find("https:"), std::string::npos) << value;
            // Two slashes at the start of an address name another host under the page's own
            // scheme, which the two checks above would not notice.
            EXPECT_EQ(value.find("//"), std::string::npos) << value;
            // Empty addresses and those that point within the page name no file, but they still
            // count towards the total.
            if (value.empty() || value[0] == '#') continue;
            EXPECT_TRUE(fs::exists(folder + "/" + value)) << page << " names " << value;
        }
        // A minimum count keeps the loop from passing on a page where the pattern matched little
        // or nothing.
        EXPECT_GE(addresses, 6) << page;
    }
}

// The asset folder is set here as well, so the format alone decides that nothing is copied.
// Comparing the whole set makes any additional file a failure.
TEST_F(ReportPages, TextOnlyReportCopiesNothing)
{
    parseScript(probeXml({"text"}));
    auto report = makeReport();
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
    try {
        // The exception has to come from open() itself, and its message must carry the full path
        // of the folder.
        report->open();
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), "Could not open the file: " + dir.file("no-such-assets"));
    }
}

TEST_F(ReportPages, EntryScriptsReplaceTheShippedOnes)
{
    // The replacement lies one level above the report's folder "out", so finding its text in
    // out/Chart.js proves that it was copied there.
    dir.write("Chart.js", "var mine = 1;\n");
    fs::create_directories(dir.path / "out");
    parseScript(probeXml({"html"}, "<javaScript><charts filename='" + out("Chart.js") + "'/></javaScript>",
                         "out/probe"));
    auto report = makeReport();
    report->reportAssetFolder = kAssets;
    report->open();
    report->close();
    manager.clear();
    EXPECT_EQ(readFile(out("out/Chart.js")), "var mine = 1;\n");
    // Replacement works file by file: a script the entry does not name still comes from the asset
    // folder.
    EXPECT_EQ(readFile(out("out/RankedTables.js")), readFile(kAssets + "/RankedTables.js"));
}
