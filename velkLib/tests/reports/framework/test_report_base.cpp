// The report base over a probe report and the real stream manager writing
// into a scratch folder: roads, entries and stream names, the style sheet and
// script copies, measure access and the standard sections. Expected texts are
// hand-worked from the report definitions; pages pass the element-nesting
// check and XML output parses with Python's ElementTree.

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "kelvra/streams/out_csv_stream.h"
#include "report_test_support.h"
#include "test_support/html_checker.h"
#include "test_support/python_runner.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

// A loader that only answers its network count.
// Tells the three printing roads apart.
class RoadProbe : public ProbeReport {
public:
    using ProbeReport::ProbeReport;

protected:
    // Each override records its road by name instead of printing. Declaring these hides the base
    // class's other overloads of the same names, so the using declarations below bring them back
    // into view for callers of this class.
    void printSingleReport(velk::utils::OutStream&) override { calls.push_back("single"); }
    void printComparisonReport(velk::utils::OutStream&) override { calls.push_back("comparison"); }
    void printMultiReport(velk::utils::OutStream&) override { calls.push_back("multi"); }
    using ProbeReport::printComparisonReport;
    using ProbeReport::printMultiReport;
    using ProbeReport::printSingleReport;
};

// Inserts at the end, so caches[i] belongs to networks[i]; the tests that index the result or
// expect names in order rely on that. An empty list gives an empty vector.
NetCacheVec cachesOf(const CMeasureScript& catalogue, const std::vector<Network>& networks)
{
    NetCacheVec caches(catalogue);
    for (const Network& network : networks) caches.end_insert(network);
    return caches;
}

// Compared byte for byte with the written file, so the tab after "padding: 3px;", the missing
// semicolon in the th rule and the final newline all count. A change to the written style sheet
// needs the same change here.
const char* const kStyleSheet =
    "img { width:100%; }\n"
    "table { width:100%; border: 1px solid darkgrey; padding: 3px;\tborder-collapse: collapse; }\n"
    "td { border: 1px solid darkgrey; padding: 5px; text-align:left; }\n"
    "th { border: 1px solid darkgrey; padding: 5px; text-align:left; background-color:lightgrey }\n"
    "table.measures-ranked { border:0; }\n"
    "table.measures-context { width:auto; border:0; }\n"
    ".measures-context td { border:0; }\n"
    ".measures-context td:nth-child(odd) { font-weight:bold; }\n"
    "table.striped-double tr:nth-child(4n-3) { background: #EEECE1; }\n"
    "table.striped-double tr:nth-child(4n-4) { background: #EEECE1; }\n"
    "col.compare-first { background-color:#DCE6F1; }\n"
    "col.compare-second { background-color:#F2DCDB; }\n"
    "col.multi-odd { }\n"
    "col.multi-even { background-color:#EEECE1; }\n"
    ".chart { width:auto; height:auto; }\n"
    ".chart td{ border:none; }\n"
    ".chart table{ border:none; }\n"
    ".chart-title{ font-size:16pt; text-align:center; }\n"
    ".chart-x-axis-title { text-align:center; color:gray; }\n"
    ".chart-y-axis-title { writing-mode:sideways-lr; color:grey; }\n"
    ".chart-canvas { }\n"
    ".chart-legend { text-align:center; }\n"
    ".chart-legend li span { display:inline-block; width: 12px; height: 12px; margin-right:5px; }\n"
    ".chart-legend li { display: inline; padding: 10px; }\n";

class ReportBaseTest : public ReportFixture {};

}  // namespace

// ---------------------------------------------------------------- roads

TEST_F(ReportBaseTest, WithoutFormatsOnlyTheNetworkStepsRun)
{
    // An unrecognised format is ignored: the entry lists none.
    parseScript(probeXml({"noSuchFormat"}));
    // Guards the premise of the test: if the unknown format had been kept, the empty call lists
    // below would prove nothing.
    ASSERT_TRUE(script->getReports().begin()->formats.empty());
    // Both forms are switched on in the catalogue entry, so silence for two or three networks
    // comes from the missing formats and not from a form being disabled.
    probeEntry().hasComparisonFormat = true;
    probeEntry().hasMultiFormat = true;
    for (int count : {1, 2, 3}) {
        auto report = makeReport();
        std::vector<Network> networks;
        // One-letter ids counted up from 'a': three networks are named a, b and c.
        for (int i = 0; i < count; ++i) networks.push_back(makeNetwork(std::string(1, 'a' + i), {}));
        NetCacheVec caches = cachesOf(catalogue, networks);
        report->generate(caches);
        report->printSingleReport();
        report->printMultiReport();
        // The list is checked after generate and both direct print calls, so for one network those
        // print calls must have added nothing to the compute and close steps.
        if (count == 1) EXPECT_EQ(report->calls, (std::vector<std::string>{"compute a", "close a"}));
        else EXPECT_TRUE(report->calls.empty()) << count;  // comparison and multi forms print per format only
    }
    // Without a format no round may leave a file behind, not even an empty one.
    EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST_F(ReportBaseTest, TheMultiStreamFormIsPrintedOnceIntoEachFile)
{
    // Two formats make the single report print into two streams, which the probe records as one
    // "multi" call per format, in the order text, html. The word refers to the form of the print
    // method here, as no networks are involved.
    parseScript(probeXml({"text", "html"}));
    auto report = makeReport();
    report->open();
    report->printSingleReport();
    report->close();
    manager.clear();
    EXPECT_EQ(report->calls, (std::vector<std::string>{"multi text", "multi html"}));
    for (const char* file : {"probe.txt", "probe.html"}) {
        const std::string content = readFile(out(file));
        // Finds the first occurrence, then searches again from one character further on; a hit
        // there would mean the content was printed twice.
        const auto first = content.find("multi content");
        // Must stop the loop body on failure: npos + 1 wraps to 0, so the second search would run
        // from the start, find nothing again and pass.
        ASSERT_NE(first, std::string::npos) << file;
        EXPECT_EQ(content.find("multi content", first + 1), std::string::npos) << file;
    }
    EXPECT_EQ(test_support::htmlNestingErrors(out("probe.html")), "errors []");
}

TEST_F(ReportBaseTest, LargeScalePrintingFollowsTheLoaderCount)
{
    parseScript(probeXml({"text"}));
    struct Case {
        int networks;
        bool largeScale;
        std::vector<std::string> calls;
    };
    // With the entry marked large-scale, the loader's count picks the road: 0 prints nothing, 1
    // single, 2 comparison, 3 multi. The last case has one network but an unmarked entry, and
    // prints nothing.
    const Case cases[] = {
        {0, true, {}}, {1, true, {"single"}}, {2, true, {"comparison"}}, {3, true, {"multi"}}, {1, false, {}},
    };
    for (const Case& c : cases) {
        probeEntry().isLargeScale = c.largeScale;
        // Declared before the report, which keeps a raw pointer to it, so the loader is destroyed
        // after the report.
        CountingLoader loader(catalogue, c.networks);
        RoadProbe report(catalogue, *script);
        // RoadProbe is built directly and not through makeReport, so the stream manager and the
        // loader have to be set by hand before the report is opened.
        report.streamManager = &manager;
        report.scriptLoader = &loader;
        report.open();
        report.printLargeScale();
        report.close();
        manager.clear();
        EXPECT_EQ(report.calls, c.calls) << c.networks << " networks, large-scale " << c.largeScale;
    }
    // The last case left the flag false. It is set again so that the call below is made for a
    // large-scale entry, where the loader is needed.
    probeEntry().isLargeScale = true;
    // No loader is set on this report; the null pointer must surface as an exception naming the
    // type, not as a crash.
    RoadProbe unloaded(catalogue, *script);
    EXPECT_EQ(caught([&] { unloaded.printLargeScale(); }),
              "Attempt to dereference a null pointer of type VelkScriptLoader");
}

// ---------------------------------------------------------------- entries and streams

TEST_F(ReportBaseTest, StreamNamesReplaceUnsafeCharactersOfTheSuffixesOnly)
{
    // The last argument is the report identifier, which becomes the stem of each output file name,
    // here keyChange.
    parseScript(probeXml({"text"}, "", "keyChange"));
    auto report = makeReport();
    const std::string base = out("keyChange");
    struct Case {
        kvr::EFileType type;
        std::string suffix;
        std::string name;
    };
    // Blank, colon, newline, slash and tab each turn into one underscore, while a hyphen stays: "a
    // b:c" gives "_a_b_c". An empty suffix adds no underscore, and JSON names get no extension.
    // The base holds the folder path, whose separators must survive.
    const Case cases[] = {
        {kvr::HTML, "network-data-description", base + "_network-data-description.html"},
        {kvr::HTML, "", base + ".html"},
        {kvr::HTML, "a b:c", base + "_a_b_c.html"},
        {kvr::JSON, "x", base + "_x"},
        {kvr::CSV, "line\nbreak/slash", base + "_line_break_slash.csv"},
        {kvr::TEXT, "tab\there", base + "_tab_here.txt"},
    };
    for (const Case& c : cases) {
        const auto id = report->getStreamId(c.type, c.suffix);
        EXPECT_EQ(id.name, c.name);
        EXPECT_EQ(id.type, c.type);
    }
}

// Three scripts are parsed in turn: one without parameters, one with them, and one whose entry
// differs from the report's identifier only in case. A new report is made after each parse.
TEST_F(ReportBaseTest, EntriesParametersAndServicesAnswerAsDefined)
{
    parseScript(probeXml({"text"}));
    auto report = makeReport();
    // The second argument says whether the element is required: false answers null when it is
    // missing, true throws.
    EXPECT_EQ(report->getParameter("rankedEntities", false), nullptr);
    // No "parameters" element at all: a required one is missing all the same.
    EXPECT_EQ(caught([&] { report->getParameter("rankedEntities", true); }),
              "<parameters> has no <rankedEntities> child");
    EXPECT_FALSE(report->hasParameters());
    EXPECT_EQ(report->getParametersElement(false), nullptr);
    EXPECT_EQ(caught([&] { report->getParametersElement(true); }), "<report> has no <parameters> child");
    // DL is a valid file type without a stream of its own, so allocation throws instead of
    // returning null.
    EXPECT_EQ(caught([&] { report->allocateStream(velk::IStreamManager::StreamId(kvr::DL, out("x.dl"))); }),
              "CReport::allocateStream() : unrecognized stream format");
    EXPECT_EQ(caught([&] { report->getVelkScriptLoader(); }),
              "Attempt to dereference a null pointer of type VelkScriptLoader");

    parseScript(probeXml({"text"}, "<parameters><unionByThirds markerMethod='date'/></parameters>"));
    auto withParameters = makeReport();
    const TiXmlElement* found = withParameters->getParameter("unionByThirds", true);
    EXPECT_TRUE(withParameters->hasParameters());
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->Attribute("markerMethod"), "date");
    EXPECT_EQ(withParameters->getParameter("other", false), nullptr);
    // Only the fact that something is thrown is checked here; the helper returns "(no exception)"
    // when the call comes back normally.
    EXPECT_NE(caught([&] { withParameters->getParameter("other", true); }), "(no exception)");

    // Only an exact identifier finds the entries.
    parseScript(probeXml({"text"}, "", "probe", "Probe"));
    auto other = makeReport();
    EXPECT_EQ(caught([&] { other->getReport(); }),
              "The current report probe does not have an VelkScript entry associated with it.");
    // Now the catalogue entry differs in case too. The three yes/no questions that follow answer
    // false for a missing entry, while getMeasureScriptReport and getMeasures throw, each with its
    // own text.
    catalogue.reports.back().id = "PROBE";
    EXPECT_FALSE(other->hasComparisonReport());
    EXPECT_FALSE(other->hasMultiReport());
    EXPECT_FALSE(other->isLargeScale());
    EXPECT_EQ(caught([&] { other->getMeasureScriptReport(); }),
              "The current report probe does not exist within the MeasureScript.");
    CReport::MeasureSet measures;
    EXPECT_EQ(caught([&] { other->getMeasures(measures); }), "Unrecognized report id = probe");
}

TEST_F(ReportBaseTest, AllocatedStreamsAreOpenAndOwnedByTheCaller)
{
    parseScript(probeXml({"text"}));
    auto report = makeReport();
    const auto id = report->getStreamId(kvr::HTML, "page");
    // The returned raw pointer belongs to the caller, hence the unique_ptr; the stream is ready
    // for writing without a separate open.
    std::unique_ptr<velk::utils::OutStream> page(report->allocateStream(id));
    EXPECT_TRUE(page->isHtml());
    page->printLine("hello");
    page->close();
    // Destroying the stream must not make the manager forget it: isStream still answers true for
    // the id afterwards.
    page.reset();
    EXPECT_TRUE(manager.isStream(id));
    manager.clear();
    // Only "hello" was printed by hand, so the page's surrounding elements must have been opened
    // and closed by the stream itself.
    EXPECT_EQ(test_support::htmlNestingErrors(id.name), "errors []");
}

// ---------------------------------------------------------------- init, XML, close

TEST_F(ReportBaseTest, HtmlOutputGetsTheStyleSheetAndTheScriptCopies)
{
    // The chart script lies in a subfolder, so its copy in the output folder is a different file
    // from its source.
    fs::create_directories(dir.path / "src");
    // The explicit length of 17 is 15 visible characters plus the zero byte and the \x01 byte.
    // Without it the string would end at the zero, and the test could not show that the copy keeps
    // all bytes.
    dir.write("src/charts.js", std::string("var charts = 1;\0\x01", 17));
    dir.write("ranked.js", "var ranked = 2;\n");
    // The ranked-tables file already lies in the output folder.
    parseScript(probeXml({"html", "xml"},
                         "<javaScript><charts filename='" + out("src/charts.js") + "'/><rankedTables filename='" +
                             out("ranked.js") + "'/></javaScript>",
                         "keyChange"));
    auto report = makeReport();
    report->open();
    report->close();
    // Read between the two closes and compared further down with the final content, so anything a
    // second close appended would show up.
    const std::string afterFirst = readFile(out("keyChange.xml")) + readFile(out("keyChange.html"));
    report->close();  // a second close adds nothing
    manager.clear();

    EXPECT_EQ(readFile(out("keyChange-style-sheet.css")), kStyleSheet);
    EXPECT_EQ(readFile(out("charts.js")), std::string("var charts = 1;\0\x01", 17));
    // Source and target are the same path here; a copy that first emptied its target would destroy
    // the script.
    EXPECT_EQ(readFile(out("ranked.js")), "var ranked = 2;\n");
    // The name kept in the report is the source path from the script, not the path of the copy.
    EXPECT_EQ(report->chartScriptName, out("src/charts.js"));
    const std::string html = readFile(out("keyChange.html"));
    EXPECT_EQ(afterFirst, readFile(out("keyChange.xml")) + html);
    // A bare file name, so the page finds its style sheet in its own folder wherever the output is
    // moved.
    EXPECT_EQ(report->htmlStream.styleSheet, "keyChange-style-sheet.css");
    EXPECT_EQ(test_support::htmlNestingErrors(out("keyChange.html")), "errors []");

    // ElementTree raises an error on XML that is not well formed, so nothing would be printed; the
    // newline in the expected text comes from print.
    const std::string parsed = test_support::runPython(
        "import sys, xml.etree.ElementTree as ET\nprint(ET.parse(sys.argv[1]).getroot().tag)\n",
        {out("keyChange.xml")});
    EXPECT_EQ(parsed, "probeReports\n");
}

TEST_F(ReportBaseTest, TextOutputWritesNoStyleSheet)
{
    parseScript(probeXml({"text"}, "", "keyChange"));
    auto report = makeReport();
    report->open();
    report->close();
    manager.clear();
    EXPECT_FALSE(dir.exists("keyChange-style-sheet.css"));
    // The text file shows that the report did open its output, so the missing style sheet is due
    // to the format.
    EXPECT_TRUE(dir.exists("keyChange.txt"));
}

// ---------------------------------------------------------------- measure access

namespace {

// Every computation fails.
class FailingCache : public CNetCache {
public:
    using CNetCache::CNetCache;
    int computeMeasure(const INetCache&, const MeasureKey&, Result&) const override
    {
        // Counted before the throw, so a failed computation is still seen as an attempt.
        ++attempts;
        throw std::runtime_error("computer broke");
    }
    // Mutable because computeMeasure is const in the interface it overrides.
    mutable int attempts = 0;
};

// Three nodes joined by two edges of weight 1, a to b and b to c; small enough that no degree can
// reach the planted values used below.
Network degreeNetwork()
{
    Network network = makeNetwork("n", {{nodeset("agent"), {"a", "b", "c"}}});
    auto graph = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"), 3, 3);
    graph->setEdge(0, 1, 1.0f);
    graph->setEdge(1, 2, 1.0f);
    return network;
}

}  // namespace

TEST_F(ReportBaseTest, MeasureNamesCarryTheirNonEmptyParameters)
{
    // The names live in the catalogue; the requests below carry only the identifier and their
    // parameters, so the printed name has to be looked up.
    velk::Measure foo("fooMeasure");
    foo.firstName = "Foo";
    foo.lastName = "Bar";
    catalogue.measures.insert(foo);
    parseScript(probeXml({"text"}));
    auto report = makeReport();
    velk::Measure request("fooMeasure");
    request.input.parameters.insert(velk::Measure::Input::Parameter("x", "1"));
    request.input.parameters.insert(velk::Measure::Input::Parameter("y", "2"));
    EXPECT_EQ(report->getMeasureName(request), "Bar, Foo [x=1, y=2]");
    velk::Measure empty("fooMeasure");
    // A parameter with an empty value is left out, and with none remaining the square brackets go
    // as well.
    empty.input.parameters.insert(velk::Measure::Input::Parameter("x", ""));
    EXPECT_EQ(report->getMeasureName(empty), "Bar, Foo");
    EXPECT_EQ(report->getMeasureName("fooMeasure"), "Bar, Foo");
}

TEST_F(ReportBaseTest, MeasureAccessFollowsTheScriptAndTheCache)
{
    {
        // Added to the catalogue's entry for the report, which getMeasures reads; the script's own
        // measures element is a separate matter and governs acceptMeasure.
        CMeasureScript::Report::Measure m;
        m.id = "outDegreeCentrality";
        probeEntry().measures.insert(m);
    }
    parseScript(probeXml({"text"}), "", "<measures allMeasures='true'/>");
    auto report = makeReport();
    CReport::MeasureSet measures;
    report->getMeasures(measures);
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_EQ(measures.begin()->id, "outDegreeCentrality");
    for (const velk::Measure& measure : catalogue.measures)
        EXPECT_TRUE(report->acceptMeasure(MeasureKey(measure), velk::Measure::OutputLevel())) << measure.id;

    // A value cached beforehand under the completed key is the answer.
    CNetCache cache(catalogue, degreeNetwork());
    const MeasureKey request("outDegreeCentrality");
    std::vector<MeasureKey> keys;
    // The request names only the measure. The report expands it into the full keys that fit this
    // network, and the value has to be cached under such a key to be found.
    ASSERT_TRUE(report->getMatchingKeys(cache, request, keys));
    // The graph has just two edges of weight 1, so a computed degree could not be 7, 8 or 9;
    // getting these numbers back proves that the cached value was used.
    MeasureValue planted(std::vector<float>{7, 8, 9});
    planted.nodeset = nodeset("agent");
    cache.cache(keys.front(), planted);
    INetCache::StorePosition position;
    ASSERT_TRUE(report->getMeasure(cache, request, position));
    EXPECT_EQ(position->second.nodeLevel, (std::vector<float>{7, 8, 9}));

    // An unknown measure answers false and is not counted as a failure, so the failure list stays
    // empty.
    EXPECT_FALSE(report->getMeasure(cache, MeasureKey("noSuchMeasure"), position));
    EXPECT_TRUE(report->getMeasureFailures().empty());

    // A failing computation answers false and leaves one record.
    FailingCache failing(catalogue, degreeNetwork());
    EXPECT_FALSE(report->getMeasure(failing, request, position));
    // The exception is swallowed by getMeasure, and the computation is not tried again.
    EXPECT_EQ(failing.attempts, 1);
    ASSERT_EQ(report->getMeasureFailures().size(), 1u);
    EXPECT_EQ(report->getMeasureFailures()[0].measureId, "outDegreeCentrality");
    EXPECT_NE(report->getMeasureFailures()[0].message.find("computer broke"), std::string::npos);
}

TEST_F(ReportBaseTest, MeasuresTheScriptDoesNotRequestAreNotComputed)
{
    parseScript(probeXml({"text"}), "", "<measures><measure id='inDegreeCentrality'/></measures>");
    auto report = makeReport();
    // Used as a counter here: had the report tried to compute the measure, attempts would be 1 and
    // a failure recorded.
    FailingCache cache(catalogue, degreeNetwork());
    INetCache::StorePosition position;
    EXPECT_FALSE(report->getMeasure(cache, MeasureKey("outDegreeCentrality"), position));
    EXPECT_EQ(cache.attempts, 0);
    EXPECT_FALSE(report->acceptMeasure(MeasureKey("outDegreeCentrality"), velk::Measure::OutputLevel()));
    EXPECT_TRUE(report->acceptMeasure(MeasureKey("inDegreeCentrality"), velk::Measure::OutputLevel()));
}

// ---------------------------------------------------------------- standard sections

namespace {

using Graph = Network::Graph;

// Splits at newlines and drops them. Blank lines are kept as empty strings, but a newline at the
// very end adds no extra entry.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

}  // namespace

TEST_F(ReportBaseTest, NetworkPropertiesRowsFollowTheGraphs)
{
    parseScript(probeXml({"text"}));
    auto report = makeReport();
    Network network = makeNetwork("net", {{nodeset("agent"), {"a", "b"}}, {nodeset("task", "task"), {"t"}}});
    const kvr::NodeSetID agent = nodeset("agent");
    auto directed = network.addGraph(kvr::GraphID(agent, agent, "directed"), 2, 2);
    directed->setEdge(0, 1, 1.0f);
    directed->matrixProperties.binary = true;
    directed->matrixProperties.diagonal = true;
    // Rows are agents and columns are tasks, so symmetry and self-loops have no meaning and print
    // as n/a. The edge weight of 2 makes it non-binary.
    network.addGraph(kvr::GraphID(agent, nodeset("task", "task"), "bimodal"), 2, 1)->setEdge(0, 0, 2.0f);
    network.addGraph(kvr::GraphID(agent, agent, "empty"), 2, 2);
    auto negative = network.addGraph(kvr::GraphID(agent, agent, "negative"), 2, 2);
    // A single weight below zero is enough to turn the Negative Values column to True.
    negative->setEdge(1, 0, -1.0f);
    auto wished = network.addGraph(kvr::GraphID(agent, agent, "wished"), 2, 2);
    // An explicit wish replaces detection: yes prints True and no prints False, both without the
    // "(auto-detect)" mark. The columns without a wish keep it.
    wished->properties.insert(CAttribute("treatAsSymmetric", CData(std::string("yes"))));
    wished->properties.insert(CAttribute("treatAsBinary", CData(std::string("no"))));
    NetCacheVec caches = cachesOf(catalogue, {network});
    // reportGraphData receives only a stream, so the networks it lists are those handed over
    // through init beforehand.
    report->init(caches[0]);

    std::ostringstream text;
    velk::utils::OutCsvStream csv(text);
    report->reportGraphData(csv);
    const std::string a = "False (auto-detect)";
    const std::string t = "True (auto-detect)";
    const std::vector<std::string> expected = {
        "Network Properties,",
        "Meta-network,Network,Negative Values,Symmetric,Binary,Ignore Self-loops,",
        "net,directed," + a + "," + a + "," + t + "," + a + ",",
        "net,bimodal," + a + ",n/a," + a + ",n/a,",
        "net,empty," + a + "," + a + "," + a + "," + a + ",",
        "net,negative," + t + "," + a + "," + a + "," + a + ",",
        "net,wished," + a + ",True,False," + a + ",",
    };
    // Rows without their indent cells; blank lines dropped.
    std::vector<std::string> rows;
    for (std::string line : lines(text.str())) {
        // Strips the leading commas of the indent. For a line of commas only, the search gives
        // npos, the whole line is erased, and the next check drops it.
        line.erase(0, line.find_first_not_of(','));
        if (!line.empty()) rows.push_back(line);
    }
    EXPECT_EQ(rows, expected) << text.str();
}

TEST_F(ReportBaseTest, ConformAndTransformationParagraphs)
{
    parseScript(probeXml({"text"}));
    auto report = makeReport();
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    // The first argument is the conform method, 1 for union and 2 for intersect; the second is the
    // number of networks named in the text.
    report->reportConform(1, 3, stream);
    report->reportConform(2, 2, stream);
    const std::string conform = text.str();
    EXPECT_NE(conform.find("Networks (3 in total) were conformed using the union method."), std::string::npos);
    EXPECT_NE(conform.find("This means that a list of all nodes is created by forming the union"), std::string::npos);
    EXPECT_NE(conform.find("Networks (2 in total) were conformed using the intersect method."), std::string::npos);
    EXPECT_NE(conform.find("to remove all nodes not found in the"), std::string::npos);

    const auto transformed = [](const std::string& id, const std::string& step) {
        Network network = makeNetwork(id, {});
        network.properties.insert(CAttribute("transform", CData(step)));
        return network;
    };
    NetCacheVec caches = cachesOf(catalogue, {transformed("one", "step of one"), transformed("two", "step of two"),
                                              transformed("three", "step of three")});
    struct Case {
        int networks;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // One or two networks each get a heading with their id. From the three-network case on, a
    // single general heading is used, and only the first network's steps are printed beneath it.
    const Case cases[] = {
        {1, {"Transformations applied to network one:", "step of one"}, {"step of two", "network two"}},
        {2, {"Transformations applied to network one:", "Transformations applied to network two:", "step of two"}, {}},
        {3, {"Transformations:", "step of one"}, {"network one", "step of two", "step of three"}},
    };
    for (const Case& c : cases) {
        // A new report for each case, because init adds a network with each call and earlier cases
        // would otherwise be counted in.
        auto probe = makeReport();
        for (int i = 0; i < c.networks; ++i) probe->init(caches[static_cast<std::size_t>(i)]);
        std::ostringstream written;
        velk::utils::OutStream out(written);
        probe->reportTransformations(out);
        for (const std::string& part : c.present)
            EXPECT_NE(written.str().find(part), std::string::npos) << c.networks << ": " << part;
        for (const std::string& part : c.absent)
            EXPECT_EQ(written.str().find(part), std::string::npos) << c.networks << ": " << part;
    }
}

TEST_F(ReportBaseTest, MeasureInputLines)
{
    velk::Measure overall("wholeNetworkMeasure");
    // For a measure on the whole meta-network the input line names no graph, even though the key
    // below lists g1.
    overall.inputType = velk::Measure::overall;
    catalogue.measures.insert(overall);
    parseScript(probeXml({"text"}));
    auto report = makeReport();
    MeasureKey graphs("outDegreeCentrality");
    // Inserted as g2 before g1, yet printed as "g1, g2": the key's graphs are an ordered set, so
    // insertion order does not matter.
    graphs.input.graphs.insert(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g2"));
    graphs.input.graphs.insert(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g1"));
    MeasureKey nodesets("outDegreeCentrality");
    nodesets.input.nodesets.insert(nodeset("agent"));
    nodesets.input.parameters.insert(velk::Measure::Input::Parameter("radius", "2"));
    MeasureKey whole("wholeNetworkMeasure");
    whole.input.graphs.insert(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g1"));
    struct Case {
        MeasureKey key;
        std::string expected;
    };
    const Case cases[] = {
        // A text stream ends each paragraph line with a blank; an empty
        // paragraph prints nothing there.
        {whole, "Input: entire meta-network considered as a single network \n\n"},
        {graphs, "Input network(s): g1, g2 \n\n"},
        {nodesets, "Input: all networks based on the nodeset(s) agent \nParameter(s): radius = 2 \n\n"},
        {MeasureKey("outDegreeCentrality"), "\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream text;
        velk::utils::OutStream stream(text);
        report->printMeasureInput(c.key, stream);
        // Exact comparison, so trailing blanks and the closing empty line are part of the expected
        // layout.
        EXPECT_EQ(text.str(), c.expected);
    }
}

TEST_F(ReportBaseTest, TitleBlockDescriptionPageAndFooter)
{
    // Markup, both kinds of quote and an ampersand in a network id: the text output must show it
    // unchanged, the pages must escape it.
    const std::string hostile = "<script>alert('x')</script> & \"q\"";
    parseScript(probeXml({"html", "text"}, "<header>Header line</header><footer>Footer line</footer>"),
                "<transform><conform method='union'/></transform>");
    auto report = makeReport();
    const auto withGraph = [](const std::string& id) {
        Network network = makeNetwork(id, {{nodeset("agent"), {"x"}}});
        network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"), 1, 1);
        return network;
    };
    NetCacheVec caches = cachesOf(catalogue, {withGraph("a"), withGraph(hostile)});
    // The conform state is set by hand, since no conforming is run here; method 1 is what makes
    // the report speak of the union method.
    caches.conformed = true;
    caches.conformMethod = 1;
    // Streams have to be open before the title is appended, and init must have supplied the
    // networks that the data description lists.
    report->open();
    report->init(caches);
    report->appendTitle(caches, report->textStream);
    report->appendTitle(caches, report->htmlStream);
    report->appendDataDescription(report->htmlStream);  // written once per format
    report->appendFooter(report->htmlStream);
    report->close();
    manager.clear();

    const std::string text = readFile(out("probe.txt"));
    EXPECT_NE(text.find("PROBE REPORT"), std::string::npos);
    EXPECT_NE(text.find("Header line"), std::string::npos);
    EXPECT_NE(text.find("Input data: a, " + hostile), std::string::npos);
    // The day may be padded with a blank when it has one digit, which the [ 0-9] allows for.
    EXPECT_TRUE(std::regex_search(text, std::regex("Start time: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n")))
        << text;
    EXPECT_NE(text.find("Networks (2 in total) were conformed using the union method."), std::string::npos);
    EXPECT_NE(text.find("Data Description"), std::string::npos);

    const std::string page = out("probe_network-data-description.html");
    const std::string description = readFile(page);
    const auto first = description.find("Network Properties");
    ASSERT_NE(first, std::string::npos);
    // The title has already written the description page for HTML, so the direct call above must
    // not repeat it; a second heading would reveal that.
    EXPECT_EQ(description.find("Network Properties", first + 1), std::string::npos);
    EXPECT_NE(description.find("Return to previous page"), std::string::npos);
    EXPECT_NE(description.find("Networks (2 in total) were conformed using the union method."), std::string::npos);
    EXPECT_NE(description.find("Footer line"), std::string::npos);
    EXPECT_NE(description.find("Produced by VELK " + velk::version), std::string::npos);
    EXPECT_TRUE(fs::exists(out("probe_network-data-description.txt")));

    const std::string main = readFile(out("probe.html"));
    // The link holds the file name without a folder, so the pages stay connected when they are
    // moved together.
    EXPECT_NE(main.find("href=\"probe_network-data-description.html\">Data Description</a>"), std::string::npos);
    EXPECT_NE(main.find("Produced by VELK"), std::string::npos);
    EXPECT_NE(main.find("href='probe-style-sheet.css'"), std::string::npos);
    EXPECT_NE(description.find("href='probe-style-sheet.css'"), std::string::npos);
    // Data text never becomes markup.
    for (const std::string& file : {out("probe.html"), page}) {
        EXPECT_EQ(test_support::htmlNestingErrors(file), "errors []") << file;
        const std::string content = readFile(file);
        // Searched for separately because the id's script element is properly closed: left
        // unescaped, it would still pass the nesting check.
        EXPECT_EQ(content.find("<script>alert"), std::string::npos) << file;
        EXPECT_NE(content.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;"), std::string::npos)
            << file;
    }
}

TEST_F(ReportBaseTest, PictureParametersFollowTheNodeCount)
{
    parseScript(probeXml({"html"}, "", "kc"));
    auto report = makeReport();
    // Builds a chain of n nodes with n - 1 edges, plus one unconnected node in a nodeset of its
    // own.
    const auto path = [](const std::string& id, int n) {
        std::vector<std::string> nodes;
        for (int i = 0; i < n; ++i) nodes.push_back("n" + std::to_string(i));
        Network network = makeNetwork(id, {{nodeset("agent"), nodes}, {nodeset("lonely"), {"isolate"}}});
        auto graph = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"), n, n);
        for (int i = 0; i + 1 < n; ++i) graph->setEdge(i, i + 1, 1.0f);
        return network;
    };
    struct Case {
        int nodes;
        bool made;
        bool labels;
    };
    // A chain of 201 nodes is refused, 120 gives a picture without labels and 30 one with labels.
    // The cases lie apart, so the exact limits are not pinned down here.
    for (const Case& c : {Case{201, false, false}, Case{120, true, false}, Case{30, true, true}}) {
        Network network = path("net1", c.nodes);
        velk::reports::ImageBuilderParameters parameters;
        EXPECT_EQ(report->createHtmlPictureParameters(network, "my pic", parameters), c.made) << c.nodes;
        // After a refusal the parameters are not examined; only the answer false counts.
        if (!c.made) continue;
        EXPECT_EQ(parameters.showLabels, c.labels) << c.nodes;
        EXPECT_EQ(parameters.width, 700);
        EXPECT_EQ(parameters.height, 700);
        // Built from report id, network id and picture name, with the blank in "my pic" replaced
        // by an underscore. The picture's input and output differ only in their extension.
        EXPECT_EQ(parameters.inputFilename, out("kc_net1_my_pic.xml"));
        EXPECT_EQ(parameters.outputFilename, out("kc_net1_my_pic.png"));
        EXPECT_EQ(parameters.attributeToSizeBy, "betweenness-centrality");
    }

    // Betweenness on the path a-b-c: only b lies between others.
    Network abc = makeNetwork("p", {{nodeset("agent"), {"a", "b", "c"}}});
    auto graph = abc.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"), 3, 3);
    graph->setEdge(0, 1, 1.0f);
    graph->setEdge(1, 2, 1.0f);
    velk::reports::ImageBuilderParameters parameters;
    ASSERT_TRUE(report->createHtmlPictureParameters(abc, "x", parameters));
    // The call writes the betweenness values into the network passed to it, as a node attribute,
    // so the caller's network is changed.
    const auto column = abc.nodeSets.front().nodeAttributes.find("betweenness-centrality");
    ASSERT_NE(column, abc.nodeSets.front().nodeAttributes.end());
    const std::vector<float> values = column->second.getNumberValues();
    // The only shortest path with a node in between is a-b-c, which gives b the value 1; the two
    // ends lie between nothing and get 0.
    EXPECT_EQ(values, (std::vector<float>{0, 1, 0}));

    // The picture itself: the base chart factory draws nothing.
    EXPECT_FALSE(report->createHtmlPicture(abc, "x", report->htmlStream));
}
