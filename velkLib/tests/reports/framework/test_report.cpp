// The report base: entries, the life cycle and the dispatch to the per-format
// operations, over a small report that records what it is asked to do.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../shipped_catalogue.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "velk/reports/framework/report.h"

namespace {

namespace fs = std::filesystem;

const CMeasureScript& shippedCatalogue() { return velk_test::shippedCatalogue(); }

// A file that can't be opened reads as an empty string, so a missing report shows up as a failed
// expectation on its content and not as an exception.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records the road it is driven along; writes a marker line per network.
class RecordingReport : public CReport {
public:
    using CReport::CReport;
    using CReport::appendCompare;
    using CReport::close;
    using CReport::appendMulti;
    using CReport::printSingleReport;
    using CReport::printComparisonReport;

    using CReport::chartScriptName;
    using CReport::htmlStream;
    using CReport::progress;

    // The id under which the report is looked up in the catalogue, and in the script too unless
    // setReportId gives another. It also forms the XML root name, testReportReports.
    std::string getReportName() const override { return "testReport"; }

    // One entry per overridden step, in call order. The tests compare the whole vector, so an
    // extra, missing or swapped call fails them.
    std::vector<std::string> calls;

protected:
    // Nothing is computed; only the place of this step in the sequence matters.
    void computeMeasures(CNetCache& cache) override { calls.push_back("compute " + cache.net().id); }
    // This overload ends one network, while the close without arguments ends the whole report.
    // Declaring it here would hide the base's overload, which is why close also appears in a using
    // declaration.
    void close(CNetCache& cache) override { calls.push_back("close " + cache.net().id); }
    void parseParameters() override { calls.push_back("parameters"); }
    // Serves both the text and the HTML output; the stream's isHtml flag is what tells the two
    // apart in the record.
    void appendText(CNetCache& cache, velk::utils::OutStream& stream) override
    {
        calls.push_back(std::string(stream.isHtml() ? "html " : "text ") + cache.net().id);
        stream.printDirect("network " + cache.net().id);
    }
    void appendXml(CNetCache& cache) override
    {
        calls.push_back("xml " + cache.net().id);
        // The element goes inside the root that the base opens, so it must be closed here or the
        // next network would nest in this one.
        xmlWriter.openElement("network");
        xmlWriter.attribute("id", cache.net().id);
        xmlWriter.closeElement();
    }
    // Notes the call, then hands on to the base, whose default falls through to appendMultiText.
    // That is why "compare a b" is followed by "multi 2" in the expected sequences.
    void appendCompareText(NetCacheVec& caches, CNetCache& first, CNetCache& second,
                           velk::utils::OutStream& stream) override
    {
        calls.push_back("compare " + first.net().id + " " + second.net().id);
        CReport::appendCompareText(caches, first, second, stream);
    }
    // The base default calls appendText once per cache, so two caches on a text stream give "multi
    // 2", "text a", "text b".
    void appendMultiText(NetCacheVec& caches, velk::utils::OutStream& stream) override
    {
        calls.push_back("multi " + std::to_string(caches.size()));
        CReport::appendMultiText(caches, stream);
    }
    // Replaces the base output with a fixed word, so a test can count in the file how often the
    // form was printed.
    void printMultiReport(velk::utils::OutStream& stream) override
    {
        calls.push_back(std::string("print ") + (stream.isHtml() ? "html" : "text"));
        stream.printDirect("summary");
    }
};

// Every file stream it makes fails on its first write.
class FailingStreamManager : public velk::StreamManager {
    struct FailingBuffer : std::streambuf {
        // The buffer has no put area, so the first character written already lands here. Returning
        // eof makes the stream set its bad state.
        int overflow(int) override { return traits_type::eof(); }
    };
    struct FailingStream : std::ostream {
        // The ostream base is built before the buffer member exists, so it starts with a null
        // buffer. The rdbuf call then attaches the real one and clears the bad state that the null
        // left behind.
        FailingStream() : std::ostream(nullptr) { rdbuf(&buffer); }
        FailingBuffer buffer;
    };

protected:
    std::ostream* allocateStream(const StreamId&) override { return new FailingStream; }
};

// Gives each test its own directory, catalogue copy, script and stream manager. A test first calls
// setScriptReport, then makeReport, which dereferences the script.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be a writable array, because mkdtemp replaces the X characters in place with the
        // name it picked.
        char pattern[] = "/tmp/velk_report_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Works on a copy, so entries and flags changed by a test don't reach the shared
        // catalogue.
        catalogue = shippedCatalogue();
        CMeasureScript::Report entry;
        entry.id = "testReport";
        entry.name = "Test Report";
        catalogue.reports.push_back(entry);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Relies on the test entry being the last one, as SetUp leaves it.
    CMeasureScript::Report& catalogueEntry() { return catalogue.reports.back(); }

    // Parses one report element (its id and formats given) into the script.
    void setScriptReport(const std::string& id, const std::vector<std::string>& formats,
                         const std::string& extra = "")
    {
        // The strings are pasted in unescaped, so ids, formats and extra must already be valid
        // XML. The filename has no extension: with "text" and "html" the outputs become rep.txt
        // and rep.html.
        std::string xml = "<output><reports><report id='" + id + "' filename='" + (dir / "rep").string() +
                          "'><formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        xml += "</formats>" + extra + "</report></reports></output>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        ASSERT_FALSE(document.Error());
        // Each call destroys the script before it, so the tests build a new report after every
        // call.
        script = std::make_unique<CVelkScript>(log);
        script->parseOutputReports(document.RootElement());
        ASSERT_EQ(script->reportCount(), 1u);
    }

    std::unique_ptr<RecordingReport> makeReport()
    {
        auto report = std::make_unique<RecordingReport>(catalogue, *script);
        // The manager is only lent; it belongs to the fixture and outlives the reports, which are
        // locals of the tests.
        report->streamManager = &manager;
        return report;
    }

    // Network ids run from 'a', so a count of 3 gives a, b and c, and 0 gives an empty vector.
    // Counts above 26 would leave the letters.
    NetCacheVec makeCaches(int count)
    {
        NetCacheVec caches(catalogue);
        for (int i = 0; i < count; ++i) {
            INetCache::Network network;
            network.id = std::string(1, static_cast<char>('a' + i));
            caches.end_insert(network);
        }
        return caches;
    }

    fs::path dir;
    CMeasureScript catalogue;
    // Declared before log, which writes into it, and log before the script built on it, so that
    // destruction in reverse order never leaves a user without its target.
    std::ostringstream logText;
    velk::utils::OutStream log{logText};
    std::unique_ptr<CVelkScript> script;
    velk::StreamManager manager;
};

TEST_F(ReportTest, LargeScaleRoadBindsOutputsAndNamesFilesAfterTheEntry)
{
    // Created under an alias: the script entry is found under the alias, the
    // XML root is named after the report name.
    setScriptReport("tr", {"text", "html", "xml", "csv"}, "<decimal precision='2' format='Scientific'/>");
    auto report = makeReport();
    report->setReportId("tr");
    NetCacheVec caches = makeCaches(2);

    report->open();
    // Opening the report passes the script's decimal settings on to the stream manager.
    EXPECT_EQ(manager.getDecimalPrecision(), 2);
    EXPECT_EQ(manager.getDecimalFormat(), kvr::stream::SCIENTIFIC);
    for (CNetCache& cache : caches) report->append(cache);
    report->close();
    // The streams are cleared before any file is read, so the checks don't depend on text still
    // waiting in a buffer.
    manager.clear();

    // Each network is computed once, written to every format in script order, then closed before
    // the next begins. The csv format leaves no call.
    EXPECT_EQ(report->calls,
              (std::vector<std::string>{"parameters", "compute a", "text a", "html a", "xml a", "close a",
                                        "compute b", "text b", "html b", "xml b", "close b"}));
    EXPECT_EQ(report->getNumberOfNetworks(), 2);

    const std::string text = readFile(dir / "rep.txt");
    EXPECT_NE(text.find("network a"), std::string::npos);
    EXPECT_NE(text.find("network b"), std::string::npos);

    const std::string html = readFile(dir / "rep.html");
    EXPECT_EQ(report->htmlStream.styleSheet, "rep-style-sheet.css");
    EXPECT_NE(html.find("network b"), std::string::npos);
    // The end tag shows that closing the report completed the page, not just the network parts.
    EXPECT_NE(html.find("</html>"), std::string::npos);

    TiXmlDocument xml((dir / "rep.xml").string());
    ASSERT_TRUE(xml.LoadFile());
    ASSERT_NE(xml.RootElement(), nullptr);
    EXPECT_STREQ(xml.RootElement()->Value(), "testReportReports");
    const TiXmlElement* second = xml.RootElement()->FirstChildElement("network")->NextSiblingElement("network");
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->Attribute("id"), "b");

    // csv makes no stream at open time.
    EXPECT_FALSE(fs::exists(dir / "rep.csv"));
}

TEST_F(ReportTest, GenerateChoosesTheFormByCacheCountAndCatalogueFlags)
{
    struct Case {
        int caches;
        bool comparison;
        bool multi;
        // The calls expected after "parameters", which comes first in every round, even with no
        // caches.
        std::vector<std::string> road;
    };
    // One cache takes the single form whatever the flags say. Two take the comparison if the
    // catalogue has it, else the multi form, else one report per network. Three ignore the
    // comparison flag, so without a multi form they are also done one by one.
    const std::vector<Case> cases = {
        {1, true, true, {"compute a", "text a", "close a"}},
        {2, true, true, {"compare a b", "multi 2", "text a", "text b"}},
        {2, false, true, {"multi 2", "text a", "text b"}},
        {2, false, false, {"compute a", "text a", "close a", "compute b", "text b", "close b"}},
        {3, true, true, {"multi 3", "text a", "text b", "text c"}},
        {3, true, false, {"compute a", "text a", "close a", "compute b", "text b", "close b", "compute c",
                          "text c", "close c"}},
        {0, true, true, {}},
    };
    setScriptReport("testReport", {"text"});
    for (const Case& c : cases) {
        catalogueEntry().hasComparisonFormat = c.comparison;
        catalogueEntry().hasMultiFormat = c.multi;
        auto report = makeReport();
        NetCacheVec caches = makeCaches(c.caches);
        report->generate(caches);
        // Every round writes to the same rep.txt, so the streams of one round are dropped before
        // the next opens them.
        manager.clear();
        std::vector<std::string> expected = {"parameters"};
        expected.insert(expected.end(), c.road.begin(), c.road.end());
        EXPECT_EQ(report->calls, expected) << c.caches << " caches, comparison " << c.comparison << ", multi "
                                           << c.multi;
        // The count follows the caches in every form, so a comparison of two still counts 2.
        EXPECT_EQ(report->getNumberOfNetworks(), c.caches);
    }
}

TEST_F(ReportTest, JsonIsSkippedOnEveryRoadAndFormatsWithoutARoadAreRefused)
{
    setScriptReport("testReport", {"json", "text"});
    catalogueEntry().hasComparisonFormat = true;
    catalogueEntry().hasMultiFormat = true;
    auto report = makeReport();
    NetCacheVec caches = makeCaches(2);
    report->open();
    report->append(caches[0]);
    report->appendCompare(caches, caches[0], caches[1]);
    report->appendMulti(caches);
    // No entry mentions json although it stands first in the script. The skip doesn't stop the
    // text format after it, in the single, comparison or multi form.
    EXPECT_EQ(report->calls, (std::vector<std::string>{"parameters", "compute a", "text a", "close a",
                                                       "compare a b", "multi 2", "text a", "text b", "multi 2",
                                                       "text a", "text b"}));

    setScriptReport("testReport", {"dl"});
    auto refused = makeReport();
    // Both forms must refuse the format, and both with the same message, which speaks of a
    // comparison even for the multi form.
    for (int form = 0; form < 2; ++form) {
        try {
            if (form == 0)
                refused->appendCompare(caches, caches[0], caches[1]);
            else
                refused->appendMulti(caches);
            // A non-fatal failure, so the second form is still tried when the first one wrongly
            // accepts the format.
            ADD_FAILURE() << "form " << form << " accepted dl";
        } catch (const kvr_exception& e) {
            EXPECT_STREQ(e.what(), "Cannot generate comparison report: unknown report format");
        }
    }
}

TEST_F(ReportTest, FormatLoopsPrintTheMultiFormIntoEachStream)
{
    setScriptReport("testReport", {"text", "html"});
    auto report = makeReport();
    report->open();
    report->printSingleReport();
    report->printComparisonReport();
    report->close();
    manager.clear();
    // Each of the two print calls goes through the open streams in script order, text before HTML.
    EXPECT_EQ(report->calls, (std::vector<std::string>{"parameters", "print text", "print html", "print text",
                                                       "print html"}));
    for (const char* file : {"rep.txt", "rep.html"}) {
        const std::string content = readFile(dir / file);
        const auto first = content.find("summary");
        // Must be fatal: npos + 1 wraps to 0, so the search for a second match would start from
        // the beginning and mean nothing.
        ASSERT_NE(first, std::string::npos) << file;
        const auto second = content.find("summary", first + 1);
        ASSERT_NE(second, std::string::npos) << file;
        // Two print calls must leave exactly two summaries in each file; a third would mean that
        // one was printed twice into the same stream.
        EXPECT_EQ(content.find("summary", second + 1), std::string::npos) << file;
    }
}

TEST_F(ReportTest, AFailedStreamWriteReachesTheCaller)
{
    setScriptReport("testReport", {"text"});
    // Declared before the report that points to it, so it is destroyed after the report.
    FailingStreamManager failing;
    auto report = makeReport();
    report->streamManager = &failing;
    NetCacheVec caches = makeCaches(1);
    // Stands outside the try block because generating doesn't throw on the broken stream; the
    // failure is raised when the manager is cleared.
    report->generate(caches);
    try {
        failing.clear();
        FAIL() << "the failed write went unnoticed";
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), "Could not write the file: " + (dir / "rep.txt").string());
    }
}

TEST_F(ReportTest, EntriesAndServicesFailWithTheirMessages)
{
    // The only script entry has another id, so the lookup for testReport finds nothing.
    setScriptReport("other", {"text"});
    auto report = makeReport();
    NetCacheVec caches = makeCaches(1);
    try {
        report->generate(caches);
        FAIL() << "opened without a script entry";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "The current report testReport does not have an VelkScript entry associated with it.");
    }

    setScriptReport("testReport", {"text"});
    // Built without makeReport, which would set the stream manager.
    auto unbound = std::make_unique<RecordingReport>(catalogue, *script);
    try {
        unbound->open();
        FAIL() << "opened without a stream manager";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Attempt to dereference a null pointer of type StreamManager");
    }

    // Removes the test entry added in SetUp. The yes-or-no queries then answer false, while asking
    // for the entry itself throws.
    catalogue.reports.pop_back();
    auto uncatalogued = makeReport();
    EXPECT_FALSE(uncatalogued->hasComparisonReport());
    EXPECT_FALSE(uncatalogued->isLargeScale());
    try {
        uncatalogued->getMeasureScriptReport();
        FAIL() << "found a catalogue entry that is not there";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "The current report testReport does not exist within the MeasureScript.");
    }
}

// Keeps what it is told instead of printing it.
class RecordingProgress : public velk::CProgress {
public:
    // The base gets no output target, which is enough because the overridden advance prints
    // nothing.
    RecordingProgress() : velk::CProgress(nullptr) {}
    using velk::CProgress::advance;
    void advance(const std::string& message, int value) override
    {
        heard.push_back(message + " " + std::to_string(value));
    }
    std::vector<std::string> heard;
};

TEST_F(ReportTest, HtmlOutputGetsTheEntryScriptFilesAndProgressReachesTheListener)
{
    // The sources lie in a subdirectory so that the copies expected beside rep.html are different
    // files.
    fs::create_directory(dir / "src");
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the report opens.
    std::ofstream(dir / "src" / "charts.js") << "var charts;";
    std::ofstream(dir / "src" / "ranked.js") << "var ranked;";
    setScriptReport("testReport", {"html"},
                    "<javaScript><charts filename='" + (dir / "src" / "charts.js").string() +
                        "'/><rankedTables filename='" + (dir / "src" / "ranked.js").string() +
                        "'/></javaScript>");
    auto report = makeReport();
    report->open();
    report->close();
    manager.clear();
    EXPECT_EQ(readFile(dir / "charts.js"), "var charts;");
    EXPECT_EQ(readFile(dir / "ranked.js"), "var ranked;");
    // The name keeps the full source path, although the copy lies in the output directory.
    EXPECT_EQ(report->chartScriptName, (dir / "src" / "charts.js").string());

    report->progress("quiet", 1);  // no listener: nothing happens
    RecordingProgress listener;
    report->progressListener = &listener;
    report->progress("step", 7);
    report->progress("part", 1.0, 3.0);
    report->progress("none", 0.0, 0.0);
    // A part and a total become a whole percentage: 1 of 3 is 33.3, cut to 33. A total of 0 gives
    // 0 instead of a division by zero.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"step 7", "part 33", "none 0"}));
}

TEST_F(ReportTest, StreamIdsReplaceUnsafeCharactersInSuffixesOnly)
{
    setScriptReport("testReport", {"text"});
    auto report = makeReport();
    const std::string base = (dir / "rep").string();
    // Each suffix is joined with an underscore, and the space and colon in it become underscores
    // too. The slashes in the base path stay, as only suffixes are changed.
    EXPECT_EQ(report->getStreamId(kvr::HTML, "a b:c").name, base + "_a_b_c.html");
    EXPECT_EQ(report->getStreamId(kvr::CSV, "x", "y?").name, base + "_x_y_.csv");
    // An empty suffix adds no underscore, and JSON adds no extension, so the name is the bare
    // base.
    EXPECT_EQ(report->getStreamId(kvr::JSON, "").name, base);
    EXPECT_EQ(report->getStreamId(kvr::HTML, "").type, kvr::HTML);
}

}  // namespace
