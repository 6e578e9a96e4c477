// The builders that hand report pictures and charts to the host's drawing
// classes, checked against the stand-ins' record of each Java call.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "marshal_support.h"
#include "test_support/process_runner.h"
#include "velkJni/jni_report_drawing.h"

using jvm_test::JvmTest;

namespace {

namespace fs = std::filesystem;
using velk::reports::CategoryDataset;

// Node set shared by the tests: rdNetwork() uses it for its nodes and for both ends of its graph,
// and the node image test passes it on as the node set to draw.
const kvr::NodeSetID kRdAgent(kvr::NodeSetType("agent"), "agent");

// Standard output captured for a scope.
class RdConsole {
public:
    // The argument is evaluated first, so text must already be built when its buffer is handed to
    // std::cout; that holds because text is declared above old. rdbuf() returns the buffer it
    // replaces, which old keeps for the destructor.
    RdConsole() : old(std::cout.rdbuf(text.rdbuf())) {}
    // Runs before text is destroyed, so std::cout is never left pointing at a dead buffer.
    // Captures that overlap must end in reverse order, which block scope gives.
    ~RdConsole() { std::cout.rdbuf(old); }
    // A copy would put the same saved buffer back a second time, at a moment of its own.
    RdConsole(const RdConsole&) = delete;
    RdConsole& operator=(const RdConsole&) = delete;
    std::string str() const { return text.str(); }

private:
    std::ostringstream text;
    // Not owned: the buffer std::cout had before, kept only to be put back.
    std::streambuf* old;
};

// "net" with a property, a source, agent (a, b) and the graph a -> b.
jni::DrawingNetwork rdNetwork()
{
    jni::DrawingNetwork network;
    network.id = "net";
    network.properties.add(CAttribute("title", AttributeType::TEXT, true, CData(std::string("a title"))));
    CSource source("src");
    int index = 0;
    network.sources.add(source, index);
    // The 2 is the size of the set; positions 0 and 1 are named below, and the graph's edge refers
    // to the nodes by these positions, not by their names.
    auto agent = network.addNodeSet(kRdAgent, 2);
    agent->setNodeId(0, "a");
    agent->setNodeId(1, "b");
    // Row 0, column 1 with weight 1: the single edge, both ends in the same node set.
    network.addGraph(kvr::GraphID(kRdAgent, kRdAgent, "g"))->setEdge(0, 1, 1.0f);
    return network;
}

// Compares only the eight signature bytes, so a true answer says nothing of the picture's content.
// A missing, empty or shorter file gives a shorter head, which compares unequal and answers false.
bool rdIsPng(const std::string& path)
{
    // Binary mode matters where text mode translates line ends, since the signature itself holds
    // \r\n and \n.
    std::ifstream in(path, std::ios::binary);
    const std::string head(std::istreambuf_iterator<char>(in), {});
    return head.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// Works on the env inherited from JvmTest. Paths come from file(), so a test can hand a name to a
// builder and then rebuild the same string for the expected call.
class ReportDrawing : public JvmTest {
protected:
    // The recorded calls of the drawing classes, constructors left out.
    std::vector<std::string> drawn() { return jvm_test::drawingCalls(env); }
    std::string file(const std::string& name) const { return dir.file(name); }

    // gtest builds a new fixture object for each test, so this member is made anew each time.
    test_support::ScratchDirectory dir{"velk_jni_drawing"};
};

TEST_F(ReportDrawing, HistogramIsAlways300By300)
{
    velk::reports::HistogramParameters parameters;
    // The name has no place in the Java call: the expected text below starts with the data and the
    // title.
    parameters.name = "unsent";
    parameters.title = "T";
    parameters.xAxisTitle = "X";
    parameters.yAxisTitle = "Y";
    parameters.bins = 7;
    // The size asked for, 10 by 20, differs from the 300 by 300 expected below; that shows the
    // size in the parameters is not what reaches Java.
    parameters.width = 10;
    parameters.height = 20;
    parameters.fileName = file("h.png");
    EXPECT_TRUE(jni::reports::createHistogram(env, {1.0f, 2.5f}, parameters));
    EXPECT_EQ(drawn(),
              std::vector<std::string>{"ChartBuilder.createHistogramImageFile([1.0, 2.5], T, X, Y, 7, " +
                                       file("h.png") + ", 300, 300)"});
    EXPECT_TRUE(rdIsPng(file("h.png")));
}

// A void Java method says nothing of its success: still true, but a missing
// file is named on the console. The stand-ins cannot write into a missing folder.
TEST_F(ReportDrawing, AVoidDrawingThatWroteNoFileIsNamed)
{
    const std::string missing = file("absent/p.png");
    velk::reports::HistogramParameters histogram;
    histogram.fileName = missing;
    velk::reports::BarChartParameters bar{"T", "X", "Y", 40, 30, missing};
    velk::reports::LineChartParameters line;
    line.fileName = missing;
    velk::reports::SpiderWebChartParameters spider;
    spider.fileName = missing;
    velk::reports::XYDataset xy;
    xy.addSeries("s", {1.0f, 2.0f}, {3.0f, 4.0f});
    velk::reports::ImageBuilderParameters picture;
    picture.outputFilename = missing;
    const CategoryDataset dataset({"a", "b"}, {1.0f, 2.0f});
    // The lambdas hold references to the locals above, so those must outlive the loop. The line
    // and xy entries share one parameter object. The text beside each lambda only labels a
    // failure.
    const std::vector<std::pair<const char*, std::function<bool()> > > builders = {
        {"histogram", [&] { return jni::reports::createHistogram(env, {1.0f}, histogram); }},
        {"bar", [&] { return jni::reports::createBarChart(env, dataset, bar); }},
        {"line", [&] { return jni::reports::createLineChart(env, dataset, line); }},
        {"xy", [&] { return jni::reports::createXYLineChart(env, xy, line); }},
        {"spider", [&] { return jni::reports::createSpiderWebChart(env, dataset, spider); }},
        {"picture", [&] { return jni::reports::createNetworkPicture(env, rdNetwork(), "net", picture); }},
    };
    for (const auto& builder : builders) {
        std::string printed;
        bool answer = false;
        {
            // The capture lives just for this inner block: the text is copied out before the
            // closing brace, and the expectations run with the real std::cout back in place.
            RdConsole console;
            answer = builder.second();
            printed = console.str();
        }
        EXPECT_TRUE(answer) << builder.first;
        // The newline in the searched text pins the path to the end of its line. A search is used
        // instead of equality, so other console output does not fail the test.
        EXPECT_NE(printed.find("The host drew no picture: no file at: " + missing + "\n"), std::string::npos)
            << builder.first << ": " << printed;
    }
    // A file that was written brings no such line.
    histogram.fileName = file("h.png");
    // A fresh capture, so the messages collected in the loop cannot be found here. It stays in
    // force until the test ends.
    RdConsole console;
    EXPECT_TRUE(jni::reports::createHistogram(env, {1.0f}, histogram));
    EXPECT_EQ(console.str().find("no file at"), std::string::npos) << console.str();
    EXPECT_TRUE(rdIsPng(file("h.png")));
}

TEST_F(ReportDrawing, BarChartDrawsTheFirstRowWithTheRowKeys)
{
    // This constructor gives the row keys a and b but a single row of values, 1 and 2. The row of
    // nines pushed next becomes values[1] and must not show up in the call.
    CategoryDataset dataset({"a", "b"}, {1.0f, 2.0f});
    dataset.values.push_back({9.0f, 9.0f});
    velk::reports::BarChartParameters parameters{"T", "X", "Y", 40, 30, file("b.png")};
    EXPECT_TRUE(jni::reports::createBarChart(env, dataset, parameters));
    EXPECT_EQ(drawn(),
              std::vector<std::string>{"ChartBuilder.createBarChartImageFile([1.0, 2.0], [a, b], T, X, Y, " +
                                       file("b.png") + ", 40, 30)"});
}

// Crosses labels or none with the annotations 0, 2.5 and NaN. Column keys add the [c1, c2]
// argument; an annotation of 0 means none and selects createOverTimeFile, while anything unequal
// to 0 selects the annotated method. NaN is unequal to 0, so it counts as an annotation and is
// passed through as NaN.
TEST_F(ReportDrawing, LineChartMethodFollowsLabelsAndAnnotation)
{
    struct Case {
        bool labels;
        float annotation;
        std::string expected;  // after the method name's opening parenthesis and "T, X, Y, "
    };
    // Row keys, then the rows themselves. The pieces join in a fixed order: labels if present,
    // rows, annotation if present, then file, width and height.
    const std::string rows = "[s1, s2], [[1.0, 2.0], [3.0, 4.0]], ";
    const std::string tail = file("F") + ", 80, 40)";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {false, 0.0f, "createOverTimeFile(T, X, Y, " + rows + tail},
        {true, 0.0f, "createOverTimeFile(T, X, Y, [c1, c2], " + rows + tail},
        {false, 2.5f, "createOverTimeAnnotatedFile(T, X, Y, " + rows + "2.5, " + tail},
        {true, 2.5f, "createOverTimeAnnotatedFile(T, X, Y, [c1, c2], " + rows + "2.5, " + tail},
        {false, nan, "createOverTimeAnnotatedFile(T, X, Y, " + rows + "NaN, " + tail},
        {true, nan, "createOverTimeAnnotatedFile(T, X, Y, [c1, c2], " + rows + "NaN, " + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // All six cases run in one test body against one record; without the reset, drawn() would
        // also return the calls of earlier cases.
        jvm_test::resetCalls(env);
        CategoryDataset dataset;
        // Without labels the column keys stay empty, and that alone tells the builder to leave the
        // argument out.
        if (c.labels) dataset.columnKeys = {"c1", "c2"};
        dataset.add("s1", {1.0f, 2.0f});
        dataset.add("s2", {3.0f, 4.0f});
        velk::reports::LineChartParameters parameters{"T", "X", "Y", c.annotation, 80, 40, file("F")};
        EXPECT_TRUE(jni::reports::createLineChart(env, dataset, parameters));
        // The class name is put in front here, so expected runs from the method name to the
        // closing parenthesis.
        EXPECT_EQ(drawn(), std::vector<std::string>{"OverTimeBuilder." + c.expected});
    }
}

TEST_F(ReportDrawing, XYChartAddsEachSeriesThenDraws)
{
    velk::reports::XYDataset dataset;
    dataset.addSeries("s1", {1.0f, 2.0f}, {3.0f, 4.0f});
    dataset.addSeries("s2", {5.0f}, {6.0f});
    // The annotation of 7.5 appears in none of the expected calls: the XY chart takes the same
    // parameter type as the line chart but does not send this value.
    velk::reports::LineChartParameters parameters{"T", "X", "Y", 7.5f, 80, 40, file("F")};
    EXPECT_TRUE(jni::reports::createXYLineChart(env, dataset, parameters));
    EXPECT_EQ(drawn(), (std::vector<std::string>{
                           "XYLineChartGenerator.addSeries(s1, [1.0, 2.0], [3.0, 4.0])",
                           "XYLineChartGenerator.addSeries(s2, [5.0], [6.0])",
                           "XYLineChartGenerator.createImageFile(T, X, Y, " + file("F") + ", 80, 40)"}));

    // Rows of unequal length (the dataset filled member by member).
    jvm_test::resetCalls(env);
    // Writes the member directly: s2 now has two X values, 5 and 6, against its one Y value, 6.
    dataset.domains[1] = {5.0f, 6.0f};
    RdConsole console;
    EXPECT_FALSE(jni::reports::createXYLineChart(env, dataset, parameters));
    EXPECT_NE(console.str().find("X and Y must be the same length."), std::string::npos);
    // Lengths are checked series by series as they are sent, not up front. The valid s1 has
    // therefore already reached Java when s2 is refused, and the image call never follows.
    EXPECT_EQ(drawn(),
              std::vector<std::string>{"XYLineChartGenerator.addSeries(s1, [1.0, 2.0], [3.0, 4.0])"});
}

TEST_F(ReportDrawing, SpiderWebChartArguments)
{
    CategoryDataset dataset;
    dataset.columnKeys = {"c1", "c2"};
    dataset.add("s1", {1.0f, 2.0f});
    // Members are title, width, height, largest value, a further text and the file. The Java call
    // takes them in another order: the size goes last and the file before the 9.5.
    velk::reports::SpiderWebChartParameters parameters{"T", 50, 60, 9.5f, "extra", file("F")};
    EXPECT_TRUE(jni::reports::createSpiderWebChart(env, dataset, parameters));
    EXPECT_EQ(drawn(),
              std::vector<std::string>{"ChartBuilder.createSpiderWebFile(T, [s1], [[1.0, 2.0]], [c1, c2], " +
                                       file("F") + ", 9.5, extra, 50, 60)"});
}

TEST_F(ReportDrawing, NetworkPicturesAndBooleanAnswers)
{
    const jni::DrawingNetwork network = rdNetwork();
    // The time tracker's copy carries no sources and no properties.
    EXPECT_TRUE(jni::reports::createTimeTrackerPicture(env, network, file("t.png")));
    velk::reports::GisPictureParameters map;
    // Width and height differ on purpose: the map calls expected below read 20, 10, so height is
    // sent before width.
    map.width = 10;
    map.height = 20;
    map.centerLatitude = 1.5f;
    map.centerLongitude = 2.5f;
    map.zoom = 3.5f;
    map.showLabels = true;
    map.showLinks = false;
    map.fileName = file("G");
    EXPECT_TRUE(jni::reports::createGisPicture(env, network, map));
    // Selects the other Java method, which gets only the network, the size and the file; centre,
    // zoom and both flags are absent from its expected call.
    map.overlappingPolygons = true;
    EXPECT_TRUE(jni::reports::createGisPicture(env, network, map));
    velk::reports::ReportImageParameters image{"logo", 11, 12, file("R")};
    EXPECT_TRUE(jni::reports::createReportImage(env, image));
    // The node image is drawn from an existing Java MetaMatrix, not from a DrawingNetwork. The
    // expected call shows this object under its own id, "only", whereas the pictures above show a
    // copy under a new title.
    jobject metaMatrix = marshal_test::callStatic(
        env, "velkjni/tests/ScriptFixtures", "network",
        "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;[I)Lulv/brenn/pellan/metamatrix/MetaMatrix;",
        jvm_test::javaString(env, "only"), jvm_test::javaString(env, "2021-01-01"),
        marshal_test::strings(env, {"a"}), marshal_test::ints(env, {}));
    velk::reports::NodeImageParameters node;
    node.nodeset = kRdAgent;
    node.nodeId = "a";
    node.imageAttribute = "img";
    // The 5 and 6 set here do not appear in the expected node image call, which ends with the
    // image attribute and the file.
    node.width = 5;
    node.height = 6;
    node.fileName = file("N");
    EXPECT_TRUE(jni::reports::createNodeImage(env, metaMatrix, node));
    // Start of the summary shared by the copies built from rdNetwork(). The source is dropped for
    // both kinds of picture; the property is kept for the map and dropped for the time tracker.
    const std::string copy = "nodesets=1 graphs=1 sources=";
    // Checked before the answers are changed, since the later calls would be added to the same
    // record.
    EXPECT_EQ(drawn(),
              (std::vector<std::string>{
                  "TimeTrackerDiscrete.createTimeImage(MetaMatrix Time Tracker " + copy + "0 properties=0, " +
                      file("t.png") + ")",
                  "MapBuilder.createGeoSpatialMap(MetaMatrix GIS Picture " + copy +
                      "0 properties=1, 20, 10, 1.5, 2.5, 3.5, true, false, " + file("G") + ")",
                  "MapBuilder.createGeoSpatialOverlappingPolyMap(MetaMatrix GIS Picture " + copy +
                      "0 properties=1, 20, 10, " + file("G") + ")",
                  "ReportsUtilities.createReportImageFile(logo, 11, 12, " + file("R") + ")",
                  "ReportsUtilities.createNodeImageFile(MetaMatrix only nodesets=2 graphs=2 sources=0 "
                  "properties=0, agent, a, img, " +
                      file("N") + ")"}));

    // Each boolean method's own answer comes back.
    for (const char* method :
         {"TimeTrackerDiscrete.createTimeImage", "MapBuilder.createGeoSpatialOverlappingPolyMap",
          "ReportsUtilities.createReportImageFile", "ReportsUtilities.createNodeImageFile"})
        marshal_test::answerCode(env, method, 0);
    // The arguments are those that answered true above, so only the changed answer of the Java
    // method can turn the result to false.
    EXPECT_FALSE(jni::reports::createTimeTrackerPicture(env, network, file("t.png")));
    EXPECT_FALSE(jni::reports::createGisPicture(env, network, map));
    EXPECT_FALSE(jni::reports::createReportImage(env, image));
    EXPECT_FALSE(jni::reports::createNodeImage(env, metaMatrix, node));
    // Goes back to createGeoSpatialMap, which is not among the four names given the answer 0. It
    // still yields true, so the answer depends on the method called and not on the class.
    map.overlappingPolygons = false;
    EXPECT_TRUE(jni::reports::createGisPicture(env, network, map));
}

TEST_F(ReportDrawing, NetworkPictureFillsTheParameterObject)
{
    // Both lists hold the same 18 names. This one matches the order in which the recorded call
    // prints the fields, as the expected texts at the end of the test show.
    EXPECT_EQ(jni::ImageBuilderParametersFactory::fieldOrder(),
              (std::vector<std::string>{"inputFilename", "outputFilename", "width", "height", "showArrows",
                                        "hideIsolates", "hidePendants", "hideRecursive", "showSelfLoops",
                                        "showLabels", "imageAttribute", "showEdgeWeights", "entitySize",
                                        "backgroundColor", "timeDelay", "attributeToColorBy",
                                        "attributeToSizeBy", "scaleLinkColorToWeight"}));
    // Differs from the field order after showSelfLoops. The three attribute names come last here;
    // they are the ones left unwritten when empty.
    EXPECT_EQ(jni::ImageBuilderParametersFactory::writeOrder(),
              (std::vector<std::string>{"inputFilename", "outputFilename", "width", "height", "showArrows",
                                        "hideIsolates", "hidePendants", "hideRecursive", "showSelfLoops",
                                        "showEdgeWeights", "showLabels", "scaleLinkColorToWeight",
                                        "entitySize", "backgroundColor", "timeDelay", "imageAttribute",
                                        "attributeToColorBy", "attributeToSizeBy"}));

    // Every value differs from the stand-in constructor's; then the three
    // attribute names empty keep the constructor's.
    velk::reports::ImageBuilderParameters p;
    p.inputFilename = "in.xml";
    p.outputFilename = file("p.png");
    p.width = 11;
    p.height = 12;
    p.showArrows = false;
    p.hideIsolates = false;
    p.hidePendants = false;
    p.hideRecursive = false;
    p.showSelfLoops = false;
    p.showLabels = true;
    p.imageAttribute = "img";
    p.showEdgeWeights = false;
    p.entitySize = "small";
    p.backgroundColor = "white";
    p.timeDelay = 13;
    p.attributeToColorBy = "col";
    p.attributeToSizeBy = "size";
    p.scaleLinkColorToWeight = false;
    // An empty name keeps the network's own id, so the call shows "net"; the second call passes
    // "named", which replaces it.
    EXPECT_TRUE(jni::reports::createNetworkPicture(env, rdNetwork(), "", p));
    // With the names cleared, the values already in the Java object survive and print as
    // host-image, host-color and host-size-by. All other fields repeat the first call.
    p.imageAttribute.clear();
    p.attributeToColorBy.clear();
    p.attributeToSizeBy.clear();
    EXPECT_TRUE(jni::reports::createNetworkPicture(env, rdNetwork(), "named", p));
    const std::string common = "inputFilename=in.xml outputFilename=" + file("p.png") +
                               " width=11 height=12 showArrows=false hideIsolates=false hidePendants=false "
                               "hideRecursive=false showSelfLoops=false showLabels=true imageAttribute=";
    const std::string middle =
        " showEdgeWeights=false entitySize=small backgroundColor=white timeDelay=13 "
        "attributeToColorBy=";
    // A summary with sources=0 and properties=1 shows that this copy, too, leaves out the source
    // of rdNetwork() but keeps its property.
    EXPECT_EQ(drawn(),
              (std::vector<std::string>{
                  "ImageBuilderMain.create(MetaMatrix net nodesets=1 graphs=1 sources=0 properties=1, " +
                      common + "img" + middle + "col attributeToSizeBy=size scaleLinkColorToWeight=false)",
                  "ImageBuilderMain.create(MetaMatrix named nodesets=1 graphs=1 sources=0 properties=1, " +
                      common + "host-image" + middle +
                      "host-color attributeToSizeBy=host-size-by scaleLinkColorToWeight=false)"}));
    // Both calls wrote to this one path, so the check cannot tell which of them made the file.
    EXPECT_TRUE(rdIsPng(file("p.png")));
}

TEST_F(ReportDrawing, EmptyDataMakesNoJavaCall)
{
    CategoryDataset noRows;
    CategoryDataset emptyFirstRow;
    // The second row does hold a value, so a false answer here must come from looking at the first
    // row alone.
    emptyFirstRow.add("s", {});
    emptyFirstRow.add("t", {1.0f});
    const velk::reports::XYDataset noSeries;
    const std::vector<std::function<bool()>> calls = {
        [&] { return jni::reports::createHistogram(env, {}, {}); },
        [&] { return jni::reports::createBarChart(env, noRows, {}); },
        [&] { return jni::reports::createBarChart(env, emptyFirstRow, {}); },
        [&] { return jni::reports::createLineChart(env, noRows, {}); },
        [&] { return jni::reports::createLineChart(env, emptyFirstRow, {}); },
        [&] { return jni::reports::createSpiderWebChart(env, noRows, {}); },
        [&] { return jni::reports::createSpiderWebChart(env, emptyFirstRow, {}); },
        [&] { return jni::reports::createXYLineChart(env, noSeries, {}); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // Adds the index to a failure message, as the lambdas carry no names: 0 is the histogram,
        // 7 the XY chart.
        SCOPED_TRACE(i);
        EXPECT_FALSE(calls[i]());
    }
    // Reads the full record instead of drawn(), which leaves constructors out; so not even a Java
    // object of a recorded class may have been created.
    EXPECT_TRUE(jvm_test::recordedCalls(env).empty());
}

TEST_F(ReportDrawing, AJavaMethodThatThrowsAnswersFalseWithNothingPending)
{
    jvm_test::throwOn(env, "ChartBuilder.createBarChartImageFile", "the host could not draw");
    RdConsole console;
    // The dataset must not be empty: an empty one also answers false, but before any Java call,
    // and the exception would never be thrown.
    EXPECT_FALSE(jni::reports::createBarChart(env, CategoryDataset({"a"}, {1.0f}), {}));
    // Most JNI functions must not be called while an exception is pending, so the builder has to
    // clear it before it returns.
    EXPECT_FALSE(env->ExceptionCheck());
    // The exception's message and, below, the name of the method that threw must both reach the
    // console, because the bare false says neither.
    EXPECT_NE(console.str().find("the host could not draw"), std::string::npos) << console.str();
    EXPECT_NE(console.str().find("createBarChartImageFile"), std::string::npos) << console.str();
}

TEST_F(ReportDrawing, PieChartBindsAndPassesItsArgumentsInOrder)
{
    // Uses the wrapper directly, where the other drawings go through a function of jni::reports.
    // The test itself never calls initialize().
    jni::PieChartWrapper pie(env);
    pie.createImage({1.0f, 3.0f}, {"x", "y"}, "T", file("F"), 5, 6, true);
    EXPECT_EQ(drawn(),
              std::vector<std::string>{"ChartBuilder.createPieChartImageFile([1.0, 3.0], [x, y], T, " +
                                       file("F") + ", 5, 6, true)"});
}

// Each wrapper finds its class and every member it registers.
TEST_F(ReportDrawing, EveryWrapperBindsAgainstTheHost)
{
    using Keys = std::vector<std::string>;
    // std::map iterates in sorted key order, so the expected lists below must be written
    // alphabetically or the comparison fails.
    const auto keysOf = [](const std::map<std::string, jmethodID>& ids) {
        Keys keys;
        for (const auto& entry : ids) keys.push_back(entry.first);
        return keys;
    };
    // Takes the base class, so one lambda serves every wrapper; statics and methods are the keys
    // expected in its two maps of method ids.
    const auto check = [&](jni::ClassFactory& wrapper, const Keys& statics, const Keys& methods) {
        SCOPED_TRACE(wrapper.getClassName());
        // Local references made while binding are released when the lambda returns, so they do not
        // pile up over the many wrappers bound in this one test.
        jni::LocalFrame frame(env, 16);
        wrapper.initialize();
        EXPECT_EQ(keysOf(wrapper.staticMethodIds), statics);
        Keys withConstructor = methods;
        // Every wrapper is expected to register a constructor, even one with static methods only.
        // It goes in front because '<' sorts before letters.
        withConstructor.insert(withConstructor.begin(), "<init>");
        EXPECT_EQ(keysOf(wrapper.methodIds), withConstructor);
        // The wrapper outlives the frame, and a local reference made inside the frame is invalid
        // once it is popped, so the wrapper must not keep one.
        wrapper.javaClass = nullptr;
    };
    jni::ImageBuilderWrapper image(env);
    check(image, {"create", "createWithParams"}, {});
    jni::ImageBuilderParametersFactory parameters(env);
    check(parameters, {}, {});
    // One field id for each of the 18 names in fieldOrder(). The ids can still be counted after
    // the check, which resets only the class reference.
    EXPECT_EQ(parameters.fieldIds.size(), 18u);
    jni::HistogramWrapper histogram(env);
    check(histogram, {"createHistogramImageFile"}, {});
    jni::PieChartWrapper pie(env);
    check(pie, {"createPieChartImageFile"}, {});
    jni::BarChartWrapper bar(env);
    check(bar, {"createBarChartImageFile"}, {});
    jni::LineChartWrapper line(env);
    // The keys are the wrapper's own names, not always the Java ones: the two ending in
    // WithCategoryLabels stand for overloads, which the line chart test sees recorded as plain
    // createOverTimeFile and createOverTimeAnnotatedFile.
    check(line,
          {"createOverTimeAnnotatedFile", "createOverTimeAnnotatedFileWithCategoryLabels",
           "createOverTimeFile", "createOverTimeFileWithCategoryLabels"},
          {});
    jni::XYLineChartFactory xy(env);
    // The one wrapper here with instance methods: series are added to a Java object, which then
    // draws them, so the object has to live across the calls.
    check(xy, {}, {"addSeries", "createImageFile"});
    jni::SpiderWebChartWrapper spider(env);
    check(spider, {"createSpiderWebFile"}, {});
    jni::TimeTrackerWrapper tracker(env);
    check(tracker, {"createTimeImage"}, {});
    jni::GisWrapper gis(env);
    check(gis, {"createGeoSpatialMap", "createGeoSpatialOverlappingPolyMap"}, {});
    jni::DendrogramWrapper dendrogram(env);
    check(dendrogram, {"createDendrogramImage"}, {});
    jni::ReportsUtilitiesWrapper utilities(env);
    check(utilities,
          {"computeAlphaFog", "computeKFog", "createNodeImageFile", "createReportImageFile",
           "getShapefileAttributes"},
          {});
    // The wrappers' own starting values.
    EXPECT_EQ(gis.parameters.width, 800);
    EXPECT_EQ(gis.parameters.height, 600);
    EXPECT_FLOAT_EQ(gis.parameters.centerLatitude, 170000000.0f);
    EXPECT_TRUE(gis.parameters.showLinks);
    EXPECT_EQ(histogram.bins, 5);
    EXPECT_EQ(line.width, 800);
    EXPECT_EQ(spider.maxValue, 100.0f);
}

// A host without the drawing classes: its own JVM, in a child process.
TEST(ReportDrawingWithoutHost, DISABLED_MissingClassAnswersFalse)
{
    JNIEnv* env = jvm_test::startJvm(VELK_JNI_TEST_CLASSES);
    RdConsole console;
    velk::reports::HistogramParameters parameters;
    // One value is enough to get past the empty-data check and reach the class lookup, which is
    // what has to fail.
    EXPECT_FALSE(jni::reports::createHistogram(env, {1.0f}, parameters));
    // A failed class lookup leaves a Java exception pending; the builder must have cleared it.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_NE(console.str().find(
                  "Could not find the class: ulv/brenn/pellan/velk/gui/charts/controller/ChartBuilder"),
              std::string::npos)
        << console.str();
}

TEST(ReportDrawingWithoutHost, MissingClassAnswersFalse)
{
    // The string must match the suite and test name above exactly, prefix included; rename both
    // together. The expectations run in the child, and this test passes only if the child's does.
    jvm_test::expectDisabledTestPassesInChild("ReportDrawingWithoutHost.DISABLED_MissingClassAnswersFalse");
}

}  // namespace
