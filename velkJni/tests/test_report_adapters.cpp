// Reports run from the Java host: the bridge factory's adapters, their HTML
// charts, output graphs written into the analysed meta-network, and whole
// report runs whose pictures the stand-in host draws. The run over the
// adapters' pages is opened in the browser (CTest "jni_adapter_pages").

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "jvm_support.h"
#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/streams/out_html_stream.h"
#include "marshal_support.h"
#include "test_support/process_runner.h"
#include "velk/reports/key_entity/velkreports_capabilities.h"
#include "velk/reports/key_entity/velkreports_key_change.h"
#include "velk/reports/key_entity/velkreports_key_entity.h"
#include "velk/reports/key_entity/velkreports_management.h"
#include "velk/reports/measures/velkreports_all_measures.h"
#include "velk/reports/measures/velkreports_network_analysis.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jni_report.h"
#include "velkJni/jni_script_run.h"

// The exported function is declared here so that the tests can call it directly, as Java would.
// The C linkage, name and parameters must match its definition, or the test does not link or
// passes the wrong arguments.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Reports_computeReport(JNIEnv* env, jclass,
                                                                                     jobject series,
                                                                                     jstring script,
                                                                                     jobject queue);

using jvm_test::JvmTest;

namespace {

namespace fs = std::filesystem;
using velk::reports::CategoryDataset;

// Shared by the network builder and the tests, because a graph names its source and target node
// sets by this id.
const kvr::NodeSetID kRaPeople(kvr::NodeSetType("agent"), "people");

std::string raReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes as written, and a file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool raContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Standard output captured for a scope.
class RaConsole {
public:
    // The exchange hands std::cout this object's buffer and keeps the former one for the
    // destructor.
    RaConsole() : old(std::cout.rdbuf(text.rdbuf())) {}
    ~RaConsole() { std::cout.rdbuf(old); }
    // A copy would put the former buffer back a second time, at the end of its own life.
    RaConsole(const RaConsole&) = delete;
    RaConsole& operator=(const RaConsole&) = delete;
    std::string str() const { return text.str(); }

private:
    // Members are initialised in the order of declaration, so text must stand before old: its
    // buffer has to exist when the constructor hands it to std::cout.
    std::ostringstream text;
    std::streambuf* old;
};

// The bare names of the files the stand-in host drew.
std::set<std::string> raDrawnFiles(JNIEnv* env)
{
    std::set<std::string> names;
    // A record has the form "Drawings.wrote(/p/bar.png)". Dropping the 15 characters of the prefix
    // and the closing bracket from its 26 leaves the 10 of "/p/bar.png", of which the file name is
    // kept. A file drawn twice appears once in the set.
    const std::string prefix = "Drawings.wrote(";
    for (const std::string& call : jvm_test::recordedCalls(env))
        if (call.rfind(prefix, 0) == 0)
            names.insert(
                fs::path(call.substr(prefix.size(), call.size() - prefix.size() - 1)).filename().string());
    return names;
}

// "people" (x, y) with the graph "result" x -> y.
CReport::Network raOutputNetwork()
{
    // Nodes are numbered from 0 within their set, so the edge from 0 to 1 is x -> y. The node set
    // is added before the graph that refers to it by id.
    CReport::Network network;
    network.id = "output";
    auto people = network.addNodeSet(kRaPeople, 2);
    people->setNodeId(0, "x");
    people->setNodeId(1, "y");
    network.addGraph(kvr::GraphID(kRaPeople, kRaPeople, "result"))->setEdge(0, 1, 1.0f);
    return network;
}

// Each test first calls parse to make the script, then builds adapters or loaders from it. The log
// writes into logText and the script gets the log, so the members are declared in that order and
// destroyed in reverse.
class ReportAdapters : public JvmTest {
protected:
    // A script whose output section holds `reports`.
    void parse(const std::string& reports)
    {
        const std::string xml =
            "<velkScript><input/><output><reports>" + reports + "</reports></output></velkScript>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        // A failed ASSERT leaves only parse, not the test that called it, and works only in a
        // function returning void, which is why parse returns nothing.
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        // This destroys the script of an earlier parse, so a reference taken from *script does not
        // outlive the next call. The tests that parse more than once make a new report after each
        // parse.
        script = std::make_unique<CVelkScript>(log);
        script->setMeasures(marshal_test::catalogue().measures);
        // Declared before the parsing so that anything printed by it stays out of the test output.
        RaConsole quiet;
        script->parse(document);
    }
    jobject series(const char* name, int count)
    {
        // The signature is fixed, so name must be a static Java method taking one int and
        // returning a ListSeries.
        return marshal_test::callStatic(env, "velkjni/tests/ScriptFixtures", name,
                                        "(I)Lvelkjni/standin/ListSeries;", static_cast<jint>(count));
    }
    std::string file(const std::string& name) const { return dir.file(name); }

    test_support::ScratchDirectory dir{"velk_jni_adapters"};
    std::ostringstream logText;
    velk::utils::OutStream log{logText};
    std::unique_ptr<CVelkScript> script;
};

TEST_F(ReportAdapters, FactoryWrapsTheSevenReportsAndLeavesOtherIdsToTheEngine)
{
    parse("");
    // The measures and the script are handed over before the first create, since the factory
    // builds its reports from them.
    jni::ReportFactoryJni factory(env);
    factory.setMeasureScript(marshal_test::catalogue());
    factory.setVelkScript(*script);
    struct Case {
        const char* id;
        std::type_index type;
    };
    // Seven ids give the bridge's adapter, and the two respelled ones show that case does not
    // matter. The last three ids give the engine's own class without an adapter: networkLevel is a
    // plain CReportNetworkAnalysis, while networkAnalysis is the same report wrapped.
    const Case cases[] = {
        {"allMeasures", typeid(jni::JniReport<CReportAllMeasures>)},
        {"networkAnalysis", typeid(jni::JniReport<CReportNetworkAnalysis>)},
        {"capabilities", typeid(jni::JniReport<CReportCapabilities>)},
        {"keyChange", typeid(jni::JniReport<CReportKeyChange>)},
        {"keyEntity", typeid(jni::JniReport<CReportKeyEntity>)},
        {"KEYENTITY", typeid(jni::JniReport<CReportKeyEntity>)},
        {"management", typeid(jni::JniReport<CReportManagement>)},
        {"k-centrality", typeid(jni::JniReport<CReportKCentrality>)},
        {"K-Centrality", typeid(jni::JniReport<CReportKCentrality>)},
        {"networkLevel", typeid(CReportNetworkAnalysis)},
        {"intelligence", typeid(CReportKeyEntity)},
        {"riskCategories", typeid(CReportAllMeasures)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<CReport> report(factory.create(c.id));
        ASSERT_NE(report, nullptr);
        // typeid on the dereferenced pointer gives the exact dynamic class. A dynamic_cast to
        // CReportKeyEntity would not do if the adapter derives from it, as it would accept the
        // wrapped report too.
        EXPECT_EQ(std::type_index(typeid(*report)), c.type);
    }

    // The engine's reports draw their charts with Chart.js and never call Java.
    for (const char* id : {"networkLevel", "intelligence", "riskCategories"}) {
        SCOPED_TRACE(id);
        std::unique_ptr<CReport> report(factory.create(id));
        std::ostringstream page;
        velk::utils::OutHtmlStream html(page);
        // The name asks for a .png, but the chart is written as a script with the same stem, so
        // "networkLevel-bar.png" leads to the "networkLevel-bar.js" looked for below.
        velk::reports::BarChartParameters bar{"T", "X", "Y", 40, 30, file(std::string(id) + "-bar.png")};
        EXPECT_TRUE(report->createHtmlBarChart(CategoryDataset({"a", "b"}, {1.0f, 2.0f}), bar, html));
        velk::reports::LineChartParameters line{
            "T", "X", "Y", 0.0f, 40, 30, file(std::string(id) + "-line.png")};
        // A line chart needs one value in the row for each column key: here p1 is 1 and p2 is 2.
        CategoryDataset series;
        series.columnKeys = {"p1", "p2"};
        series.add("s", {1.0f, 2.0f});
        EXPECT_TRUE(report->createHtmlLineChart(series, line, html));
        EXPECT_TRUE(raContains(page.str(), "<canvas")) << page.str();
        EXPECT_FALSE(raContains(page.str(), "<img")) << page.str();
        EXPECT_TRUE(fs::exists(file(std::string(id) + "-bar.js")));
    }
    // Nothing was reset since the start of the test, so this covers creating all the reports,
    // adapters included, as well as drawing the charts.
    EXPECT_TRUE(jvm_test::recordedCalls(env).empty());
}

// The three HTML chart operations over every kind of stream and entry.
TEST_F(ReportAdapters, HtmlChartsGoToJavaUnlessTheEntryAsksForChartScripts)
{
    enum class Kind { Line, Bar, SpiderWeb };
    enum class Stream { Text, Csv, Html };
    struct Case {
        Stream stream;
        bool chartScripts;
        bool javaFails;
        bool answer;
        const char* shows;  // on the page; "" for nothing
    };
    // Only an HTML stream can give true. With chart scripts the page gets a canvas, without them
    // an image from Java, and a Java failure gives false. Text and CSV streams are refused whether
    // or not scripts are asked for.
    const Case cases[] = {
        {Stream::Text, false, false, false, ""},    {Stream::Csv, false, false, false, ""},
        {Stream::Text, true, false, false, ""},     {Stream::Html, true, false, true, "<canvas"},
        {Stream::Html, false, false, true, "<img"}, {Stream::Html, false, true, false, ""},
    };
    // The charts entry in the scripts below names this file, so it is written before the first of
    // them is parsed.
    std::ofstream(file("charts.js")) << "// chart scripts\n";
    for (const Kind kind : {Kind::Line, Kind::Bar, Kind::SpiderWeb}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " stream " +
                         std::to_string(static_cast<int>(c.stream)) + (c.chartScripts ? " scripts" : "") +
                         (c.javaFails ? " failing" : ""));
            parse("<report id='allMeasures' filename='" + file("all") +
                  "'><formats><format>html</format></formats>" +
                  (c.chartScripts ? "<javaScript><charts filename='" + file("charts.js") + "'/></javaScript>"
                                  : "") +
                  "</report>");
            jni::JniReport<CReportAllMeasures> report(marshal_test::catalogue(), *script, env);
            // Cleared for each case, so the count at the end of the loop body belongs to this
            // chart alone.
            jvm_test::resetCalls(env);
            // Each kind of chart is drawn by a different Java method, so the failure has to be set
            // on the one that this kind calls.
            const char* failing = kind == Kind::Line  ? "OverTimeBuilder.createOverTimeFile"
                                  : kind == Kind::Bar ? "ChartBuilder.createBarChartImageFile"
                                                      : "ChartBuilder.createSpiderWebFile";
            if (c.javaFails) jvm_test::throwOn(env, failing, "no picture");
            std::ostringstream page;
            std::unique_ptr<velk::utils::OutStream> stream;
            // The report receives each stream as a plain OutStream reference, so what it may write
            // depends on the object's actual class.
            if (c.stream == Stream::Html)
                stream = std::make_unique<velk::utils::OutHtmlStream>(page);
            else if (c.stream == Stream::Csv)
                stream = std::make_unique<velk::utils::OutCsvStream>(page);
            else
                stream = std::make_unique<velk::utils::OutStream>(page);
            CategoryDataset dataset;
            dataset.columnKeys = {"c1", "c2"};
            dataset.add("s", {1.0f, 2.0f});
            bool answer = false;
            // Keeps whatever the chart call prints, for instance about the failing picture, out of
            // the test output.
            RaConsole console;
            if (kind == Kind::Line) {
                velk::reports::LineChartParameters parameters{"T", "X", "Y", 0.0f, 80, 40, file("line.png")};
                answer = report.createHtmlLineChart(dataset, parameters, *stream);
            } else if (kind == Kind::Bar) {
                velk::reports::BarChartParameters parameters{"T", "X", "Y", 80, 40, file("bar.png")};
                answer = report.createHtmlBarChart(dataset, parameters, *stream);
            } else {
                velk::reports::SpiderWebChartParameters parameters{"T", 80, 40, 10.0f, "", file("web.png")};
                answer = report.createHtmlSpiderWebChart(dataset, parameters, *stream);
            }
            EXPECT_EQ(answer, c.answer);
            // An empty expectation means that nothing at all was written: after a Java failure the
            // page must not hold an image tag for a picture that was never drawn.
            if (*c.shows == '\0')
                EXPECT_EQ(page.str(), "");
            else
                EXPECT_TRUE(raContains(page.str(), c.shows)) << page.str();
            // The failing case counts as one call too, because the record holds the attempt and
            // not its success.
            const bool javaCalled = c.stream == Stream::Html && !c.chartScripts;
            EXPECT_EQ(jvm_test::drawingCalls(env).size(), javaCalled ? 1u : 0u);
        }
    }

    // With chart scripts asked for, pictures and histograms still go to Java.
    parse("<report id='allMeasures' filename='" + file("all") + "'><formats><format>html</format></formats>" +
          "<javaScript><charts filename='" + file("charts.js") + "'/></javaScript></report>");
    jni::JniReport<CReportAllMeasures> report(marshal_test::catalogue(), *script, env);
    jvm_test::resetCalls(env);
    std::ostringstream page;
    velk::utils::OutHtmlStream html(page);
    // Everything but the file name keeps its default. The name is a full path, while the page
    // refers to the bare "histogram.png", so page and picture have to lie in the same folder.
    velk::reports::HistogramParameters histogram;
    histogram.fileName = file("histogram.png");
    EXPECT_TRUE(report.createHtmlHistogram({1.0f, 2.0f}, histogram, html));
    velk::reports::ImageBuilderParameters picture;
    picture.outputFilename = file("picture.png");
    EXPECT_TRUE(report.createHtmlPicture(raOutputNetwork(), picture, html));
    EXPECT_TRUE(raContains(page.str(), "<img src='histogram.png'")) << page.str();
    EXPECT_TRUE(raContains(page.str(), "<img src='picture.png'")) << page.str();
    EXPECT_EQ(raDrawnFiles(env), (std::set<std::string>{"histogram.png", "picture.png"}));
}

TEST_F(ReportAdapters, OutputGraphsGoIntoTheCurrentMetaNetworkOnly)
{
    parse("");
    const CReport::Network output = raOutputNetwork();
    // Taken from the network itself, so it is the id of its only graph, "result" from people to
    // people.
    const kvr::GraphID graph = output.graphs.front().id;

    // With a single network in the series, load leaves that network as the current meta-matrix,
    // the one that output graphs are written into. The series must be attached before load.
    jni::VelkScriptLoader one(marshal_test::catalogue(), *script, env);
    one.series.attach(series("chainSeries", 1));
    one.load();
    ASSERT_NE(one.getCurrentMetaMatrix(), nullptr);
    jni::JniReport<CReportManagement> report(marshal_test::catalogue(), *script, env);
    report.scriptLoader = &one;
    EXPECT_TRUE(report.addOutputGraph(output, graph));
    const std::string written = marshal_test::describe(env, one.getCurrentMetaMatrix());
    // The description still starts with n1, the name from the series: the graph was added to the
    // loaded network, and the id "output" of the source network did not replace it.
    EXPECT_EQ(written.rfind("metamatrix n1 ", 0), 0u) << written;
    EXPECT_TRUE(raContains(written, "people")) << written;
    EXPECT_TRUE(raContains(written, "result")) << written;

    // A builder error answers false and prints nothing.
    marshal_test::answerCode(env, "MetaMatrixBuilder.createEdges", 1);
    {
        RaConsole console;
        EXPECT_FALSE(report.addOutputGraph(output, kvr::GraphID(kRaPeople, kRaPeople, "result")));
        EXPECT_EQ(console.str(), "");
    }
    // The script's log has stayed empty as well, so the false answer is the only sign of the
    // builder error.
    EXPECT_EQ(logText.str(), "");

    // Three networks loaded at once: no current meta-network, nothing written.
    jni::VelkScriptLoader three(marshal_test::catalogue(), *script, env);
    // Only the number of networks differs from the first loader, so the refusals below come from
    // the lack of a current meta-network.
    three.series.attach(series("chainSeries", 3));
    three.load();
    report.scriptLoader = &three;
    jvm_test::resetCalls(env);
    // The same network and graph were accepted with the first loader. The record shows that the
    // refusal comes before any builder is called.
    EXPECT_FALSE(report.addOutputGraph(output, graph));
    EXPECT_TRUE(marshal_test::callsStartingWith(env, "MetaMatrixBuilder.").empty());
    // Nor is a node image drawn without one, or without the bridge's loader.
    velk::reports::NodeImageParameters node;
    node.nodeset = kRaPeople;
    node.nodeId = "x";
    node.fileName = file("node.png");
    EXPECT_FALSE(report.createNodeImage(node));
    // A report without a loader has to answer false instead of following the null pointer.
    report.scriptLoader = nullptr;
    EXPECT_FALSE(report.createNodeImage(node));
    EXPECT_FALSE(report.addOutputGraph(output, graph));
    // Covers the five calls since the last reset: none of these refusals reached Java in any way.
    EXPECT_TRUE(jvm_test::recordedCalls(env).empty());

    // With the one-network loader the node image is drawn from its meta-network.
    report.scriptLoader = &one;
    // The same parameters that were refused twice now succeed, so only the loader decided. The
    // empty field after x in the record belongs to a parameter left at its default.
    EXPECT_TRUE(report.createNodeImage(node));
    EXPECT_EQ(jvm_test::drawingCalls(env),
              std::vector<std::string>{"ReportsUtilities.createNodeImageFile(MetaMatrix n1 "
                                       "nodesets=3 graphs=3 sources=0 properties=0, people, x, , " +
                                       file("node.png") + ")"});
}

// -Xcheck:jni (the fixture fails on any line it prints) with the builders'
// references all released inside the test's frame of 64.
TEST_F(ReportAdapters, TwoHundredPicturesInOneCallPileUpNoReferences)
{
    parse("<report id='allMeasures' filename='" + file("all") +
          "'><formats><format>html</format></formats></report>");
    jni::JniReport<CReportAllMeasures> report(marshal_test::catalogue(), *script, env);
    const CReport::Network network = raOutputNetwork();
    velk::reports::ImageBuilderParameters picture;
    velk::reports::HistogramParameters histogram;
    CategoryDataset dataset({"a", "b"}, {1.0f, 2.0f});
    velk::reports::BarChartParameters bar;
    // Seventy rounds of three pictures make 210 calls. One local reference left behind by each
    // would pass the frame's 64 in the 22nd round.
    for (int i = 0; i < 70; ++i) {
        ASSERT_TRUE(report.createPicture(network, picture));
        ASSERT_TRUE(report.createHistogram({1.0f}, histogram));
        ASSERT_TRUE(report.createBarChart(dataset, bar));
    }
    EXPECT_EQ(jvm_test::drawingCalls(env).size(), 210u);
}

// Two report runs through computeReport: every picture a page refers to was
// drawn by the host, and every drawing is referred to. The folder then goes
// to the browser check (VELK_JNI_ADAPTER_PAGES_DIR).
TEST_F(ReportAdapters, ReportRunsShowThePicturesTheHostDrew)
{
    const char* target = std::getenv("VELK_JNI_ADAPTER_PAGES_DIR");
    // An unset and an empty variable are treated alike: the pages then go into the test's scratch
    // directory.
    const std::string folder = target != nullptr && *target != '\0' ? std::string(target) : file("pages");
    std::error_code error;
    // Pages left by an earlier run would be scanned below and add pictures that this run never
    // drew. The error code keeps a failed removal from throwing, whereas create_directories does
    // throw.
    fs::remove_all(folder, error);
    fs::create_directories(folder);

    // Set before the run, because the script in the text below names its measures by id only.
    jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
    // a -> b, b -> the node with markup, a -> it: the nodes rank differently.
    jobject only = marshal_test::callStatic(
        env, "velkjni/tests/ScriptFixtures", "network",
        "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;[I)Lulv/brenn/pellan/metamatrix/MetaMatrix;",
        jvm_test::javaString(env, "only"), jvm_test::javaString(env, "2021-01-01"),
        marshal_test::strings(env, {"a", "b", "<b>x</b>"}), marshal_test::ints(env, {0, 1, 1, 2, 0, 2}));
    // The report function takes a series, so the single network is put into a list of one.
    jobject onePeriod = jvm_test::newObject(env, "velkjni/standin/ListSeries", "()V");
    jvm_test::callObject(env, onePeriod, "add",
                         "(Lulv/brenn/pellan/metamatrix/MetaMatrix;)Lvelkjni/standin/ListSeries;", only);
    // The measures give the reports something to rank, and the key entity report is also asked for
    // network pictures. Both file names lie in the folder that is scanned afterwards.
    const std::string text =
        "<velkScript><input/><output><measures><measure id=\"totalDegreeCentrality\"/><measure "
        "id=\"betweennessCentrality\"/><measure id=\"closenessCentrality\"/><measure "
        "id=\"inDegreeCentrality\"/>"
        "<measure id=\"outDegreeCentrality\"/></measures><reports><report id=\"allMeasures\" filename=\"" +
        folder +
        "/all\"><formats><format>html</format></formats></report><report id=\"keyEntity\" filename=\"" +
        folder +
        "/key\"><formats><format>html</format></formats><parameters><createNetworkPictures/></parameters></"
        "report>"
        "</reports></output></velkScript>";
    // The null queue runs the reports without progress or cancellation.
    jobject result = Java_ulv_brenn_pellan_dll_Reports_computeReport(
        env, nullptr, onePeriod, jvm_test::javaString(env, text.c_str()), nullptr);
    ASSERT_NE(result, nullptr);
    std::string runLog;
    // Without a successful run there are no pages to compare, so the test stops here and shows the
    // run's log.
    ASSERT_TRUE(marshal_test::reportRunSucceeded(env, result, runLog)) << runLog;

    // Collects the bare file names of the images on every page, in the same form as raDrawnFiles
    // gives them, so that the two sets can be compared directly.
    std::set<std::string> shown;
    std::string expect = "{";
    int showing = 0;
    // Matches only a tag whose first attribute is src in single quotes, the form in which the
    // reports write their images.
    const std::regex image("<img src='([^']*)'");
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".html") continue;
        const std::string page = raReadFile(entry.path());
        for (std::sregex_iterator it(page.begin(), page.end(), image), end; it != end; ++it)
            shown.insert(fs::path((*it)[1].str()).filename().string());
        // The node's name must not reach a page as live markup, and this holds for all pages,
        // including those that do not show the node.
        EXPECT_FALSE(raContains(page, "<b>x</b>")) << entry.path();
        // Only pages that show the escaped name are listed for the browser, which should display
        // it as the text <b>x</b>.
        if (!raContains(page, "&lt;b&gt;x&lt;/b&gt;")) continue;
        // The comma is left out before the first entry only. Pages p.html and q.html give
        // {"p.html": {"texts": ["<b>x</b>"]}, "q.html": {"texts": ["<b>x</b>"]}}. generic_string
        // writes forward slashes on every platform, so the keys need no escaping for JSON.
        expect += std::string(showing++ ? ", " : "") + "\"" +
                  fs::relative(entry.path(), folder).generic_string() + "\": {\"texts\": [\"<b>x</b>\"]}";
    }
    expect += "}\n";
    const std::set<std::string> drawn = raDrawnFiles(env);
    // Two empty sets would be equal, so the comparison proves something only if pictures were
    // drawn.
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(shown, drawn);
    EXPECT_GT(showing, 0);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the test ends.
    std::ofstream(folder + "/browser-folder-expect.json") << expect;
    // Copied after the scan, so pages among the assets could not add pictures to the comparison.
    fs::copy(VELK_REPORT_ASSETS_DIR, folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// A small-scale report over two networks loaded at once.
TEST_F(ReportAdapters, CapabilitiesRunsOverTwoNetworks)
{
    jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
    // The two networks come as one series and are loaded together, so the run has no single
    // current meta-network.
    jobject twoPeriods = marshal_test::callStatic(env, "velkjni/tests/ScriptFixtures", "twoPeriods",
                                                  "(Ljava/lang/String;)Lvelkjni/standin/ListSeries;",
                                                  jvm_test::javaString(env, "n"));
    const std::string text = "<velkScript><input/><output><reports><report id=\"capabilities\" filename=\"" +
                             file("capabilities") +
                             "\"><formats><format>text</format><format>html</format>"
                             "</formats></report></reports></output></velkScript>";
    jobject result = Java_ulv_brenn_pellan_dll_Reports_computeReport(
        env, nullptr, twoPeriods, jvm_test::javaString(env, text.c_str()), nullptr);
    ASSERT_NE(result, nullptr);
    std::string runLog;
    EXPECT_TRUE(marshal_test::reportRunSucceeded(env, result, runLog)) << runLog;
    // A node image needs a current meta-network, so none may be requested from Java in this run,
    // which must succeed all the same.
    EXPECT_TRUE(marshal_test::callsStartingWith(env, "ReportsUtilities.createNodeImageFile").empty());
}

}  // namespace
