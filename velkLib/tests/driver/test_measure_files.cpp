// Measure output files: graph- and node-level tables that grow by one column
// per network (and per run), rows matched by node id ignoring case, and
// files that do not fit left alone. Expected values are worked by hand from
// the stored values below.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver_test_support.h"
#include "kelvra/model/dense_graph.h"
#include "velk/driver/measure_files.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/net_cache.h"
#include "velk/script/velk_script.h"
#include "test_support/file_size_limit.h"
#include "test_support/whole_file.h"

using namespace driver_test;
using velk::driver::createLabel;
using velk::driver::saveMeasures;

namespace {

using Output = CVelkScript::Measure::Output;

Output makeOutput(int level, const std::string& fileName)
{
    Output output;
    output.level = level;
    output.fileName = fileName;
    output.fileType = kvr::CSV;
    return output;
}

CVelkScript::Measure makeMeasure(const std::string& id, const std::vector<Output>& outputs)
{
    CVelkScript::Measure measure;
    measure.id = id;
    measure.outputs = outputs;
    return measure;
}

// A node-level value over the agent node set.
MeasureValue nodeValue(const std::vector<float>& values, float scale = 0)
{
    MeasureValue value(agents());
    value.nodeLevel = values;
    value.nodeLevelScale = scale;
    value.isNodeLevel = true;
    return value;
}

MeasureValue graphValue(float number, float scale)
{
    MeasureValue value;
    value.graphLevel = number;
    value.graphLevelScale = scale;
    value.isGraphLevel = true;
    return value;
}

// The file read back as a table in a fresh dense network: row label ->
// (column label -> value).
using Table = std::map<std::string, std::map<std::string, float> >;

Table readTable(const std::string& file, const kvr::GraphID& id, std::vector<std::string>* columnOrder = nullptr)
{
    CNetworkT<CDenseGraphT<float, float> > network;
    network.textOptions.rowLabels = 1;
    network.textOptions.columnLabels = 1;
    auto graph = network.addGraph(id, file, kvr::CSV);
    EXPECT_NE(graph, network.graphs.end());
    Table table;
    if (graph == network.graphs.end()) return table;
    const auto& rows = network.getNodeSet(graph->id.type.source, true)->nodeIds;
    const auto& cols = network.getNodeSet(graph->id.type.target, true)->nodeIds;
    for (int r = 0; r < graph->rows(); ++r)
        for (int c = 0; c < graph->cols(); ++c) table[rows[r]][cols[c]] = (*graph)(r, c);
    if (columnOrder != nullptr) columnOrder->assign(cols.begin(), cols.end());
    return table;
}

kvr::GraphID graphLevelId()
{
    return kvr::GraphID(kvr::NodeSetID(kvr::NodeSetType("resource")), kvr::NodeSetID(kvr::NodeSetType("agent")),
                        "columns");
}

kvr::GraphID nodeLevelId(const std::string& measureId)
{
    return kvr::GraphID(agents(), kvr::NodeSetID(kvr::NodeSetType("network"), "network"), measureId);
}

std::string readFile(const std::string& file) { return test_support::readWholeFile(file); }

}  // namespace

TEST(MeasureFileLabels, ColumnAndRowLabels)
{
    struct Case {
        std::string id;
        std::string prefix;
        int index;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a", "value", 0, "[a]"},
        {"[already]", "value", 3, "[already]"},
        {"", "value", 2, "value2"},
        {"", "Node", 0, "Node0"},
        {"Alice", "Node", 5, "[Alice]"},
    };
    for (const auto& c : cases) EXPECT_EQ(createLabel(c.id, c.prefix, c.index), c.expected) << c.id;
}

TEST(MeasureFiles, TwoNetworksGrowColumnsAndMatchRowsById)
{
    ScratchDir dir;
    const std::string nodeFile = dir.file("degree_nodes.csv");
    const std::string graphFile = dir.file("degree_graph.csv");
    CVelkScript::Measures measures;
    measures.insert(makeMeasure("degree", {makeOutput(velk::Measure::GRAPH_LEVEL, graphFile),
                                           makeOutput(velk::Measure::NODE_LEVEL, nodeFile)}));

    // The same nodes in another order and letter case, as after a union
    // conform; b's values are ten times a's on the same node.
    CNetCache a(catalogue(), makeNetwork("a", {"x", "y", "z"}));
    CNetCache b(catalogue(), makeNetwork("b", {"Z", "X", "Y"}));
    const MeasureKey key("degree", agentGraph("g"));
    a.cache(key, nodeValue({1, 2, 3}));
    b.cache(key, nodeValue({60, 20, 40}, 2));  // scale 2: 30, 10, 20
    // The graph-level part of the same entries.
    auto positionA = a.getMeasureCache().store.begin("degree");
    positionA->second.graphLevel = 2;
    positionA->second.graphLevelScale = 4;  // written as 0.5
    positionA->second.isGraphLevel = true;
    auto positionB = b.getMeasureCache().store.begin("degree");
    positionB->second.graphLevel = 7;
    positionB->second.graphLevelScale = 0;  // written unscaled
    positionB->second.isGraphLevel = true;

    RecordingOutput out;
    saveMeasures(out, measures, a);
    saveMeasures(out, measures, b);
    EXPECT_TRUE(out.exceptions.empty()) << out.exceptions.front();
    EXPECT_NE(out.logText.str().find("Saving measures for network a"), std::string::npos);
    EXPECT_NE(out.logText.str().find("Saving measures for network b"), std::string::npos);

    std::vector<std::string> columns;
    Table nodes = readTable(nodeFile, nodeLevelId("degree"), &columns);
    EXPECT_EQ(columns, (std::vector<std::string>{"[a]", "[b]"}));
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes["[x]"]["[a]"], 1);
    EXPECT_EQ(nodes["[x]"]["[b]"], 10);
    EXPECT_EQ(nodes["[y]"]["[a]"], 2);
    EXPECT_EQ(nodes["[y]"]["[b]"], 20);
    EXPECT_EQ(nodes["[z]"]["[a]"], 3);
    EXPECT_EQ(nodes["[z]"]["[b]"], 30);

    Table graph = readTable(graphFile, graphLevelId(), &columns);
    EXPECT_EQ(columns, (std::vector<std::string>{"[a]", "[b]"}));
    ASSERT_EQ(graph.size(), 1u);
    EXPECT_EQ(graph.begin()->first, "degree");
    EXPECT_FLOAT_EQ(graph["degree"]["[a]"], 0.5f);
    EXPECT_FLOAT_EQ(graph["degree"]["[b]"], 7.0f);

    // The first run made both files: nothing was appended to an earlier one.
    EXPECT_TRUE(out.console.empty()) << out.console.front();
    EXPECT_EQ(out.written, (std::vector<std::string>{graphFile, nodeFile}));

    // A second run appends its columns to the first run's, says so once per
    // file, and labels them apart: the first free one of [a]2, [a]3, ...
    RecordingOutput second;
    saveMeasures(second, measures, a);
    saveMeasures(second, measures, b);
    EXPECT_EQ(second.console, (std::vector<std::string>{"Appended to the measure file of an earlier run: " + graphFile,
                                                        "Appended to the measure file of an earlier run: " + nodeFile}));
    for (const std::string& file : {nodeFile, graphFile}) {
        const std::string text = readFile(file);
        EXPECT_EQ(text.substr(0, text.find('\n')), ",[a],[b],[a]2,[b]2") << file;
    }
    readTable(nodeFile, nodeLevelId("degree"), &columns);
    EXPECT_EQ(columns, (std::vector<std::string>{"[a]", "[b]", "[a]2", "[b]2"}));
    graph = readTable(graphFile, graphLevelId(), &columns);
    EXPECT_EQ(columns, (std::vector<std::string>{"[a]", "[b]", "[a]2", "[b]2"}));
    EXPECT_FLOAT_EQ(graph["degree"]["[a]2"], 0.5f);
    EXPECT_FLOAT_EQ(graph["degree"]["[b]2"], 7.0f);
    // Files were replaced, never left beside temporaries.
    auto names = dir.entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"degree_graph.csv", "degree_nodes.csv"}));
}

// A label is taken when a column has it in any letter case, as node ids
// compare; the next free name skips the ones taken too.
TEST(MeasureFiles, ANewColumnTakesTheFirstFreeLabel)
{
    struct Case {
        std::string header;    // the earlier file's first line
        std::string expected;  // after network a's column
    };
    const std::vector<Case> cases = {
        {",[b]", ",[b],[a]"},
        {",[A]", ",[A],[a]2"},
        {",[a],[a]2", ",[a],[a]2,[a]3"},
        {",[a],[a]3", ",[a],[a]3,[a]2"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string file = dir.file("density.csv");
        std::string values;
        for (std::size_t i = 1; i < c.header.size(); ++i)
            if (c.header[i] == ',') values += ",1";
        test_support::writeWholeFile(file, c.header + "\ndensity,1" + values + "\n");
        CVelkScript::Measures measures;
        measures.insert(makeMeasure("density", {makeOutput(velk::Measure::GRAPH_LEVEL, file)}));
        CNetCache cache(catalogue(), makeNetwork("a", {"x"}));
        cache.cache(MeasureKey("density", agentGraph("g")), graphValue(0.25f, 0));
        RecordingOutput out;
        saveMeasures(out, measures, cache);
        const std::string text = readFile(file);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.expected) << c.header;
        EXPECT_EQ(out.console, std::vector<std::string>{"Appended to the measure file of an earlier run: " + file});
    }
}

TEST(MeasureFiles, UnnamedNetworkAndNodeGetIndexLabels)
{
    ScratchDir dir;
    const std::string nodeFile = dir.file("n.csv");
    const std::string graphFile = dir.file("g.csv");
    CVelkScript::Measures measures;
    measures.insert(makeMeasure("m", {makeOutput(velk::Measure::GRAPH_LEVEL, graphFile),
                                      makeOutput(velk::Measure::NODE_LEVEL, nodeFile)}));
    CNetCache cache(catalogue(), makeNetwork("", {"p", ""}));
    MeasureValue value = nodeValue({4, 5});
    value.graphLevel = 9;
    value.isGraphLevel = true;
    cache.cache(MeasureKey("m"), value);
    RecordingOutput out;
    saveMeasures(out, measures, cache);
    std::vector<std::string> columns;
    Table nodes = readTable(nodeFile, nodeLevelId("m"), &columns);
    EXPECT_EQ(columns, (std::vector<std::string>{"value0"}));
    EXPECT_EQ(nodes["[p]"]["value0"], 4);
    EXPECT_EQ(nodes["Node1"]["value0"], 5);
    Table graph = readTable(graphFile, graphLevelId(), &columns);
    EXPECT_EQ(graph["m"]["value0"], 9);
}

TEST(MeasureFiles, FileThatDoesNotFitIsNotExtended)
{
    ScratchDir dir;
    const std::string nodeFile = dir.file("n.csv");
    CVelkScript::Measures measures;
    measures.insert(makeMeasure("m", {makeOutput(velk::Measure::NODE_LEVEL, nodeFile)}));
    const MeasureKey key("m");
    CNetCache first(catalogue(), makeNetwork("a", {"x", "y", "z"}));
    first.cache(key, nodeValue({1, 2, 3}));
    CNetCache fewer(catalogue(), makeNetwork("b", {"x", "y"}));
    fewer.cache(key, nodeValue({1, 2}));
    CNetCache otherNodes(catalogue(), makeNetwork("c", {"x", "y", "w"}));
    otherNodes.cache(key, nodeValue({1, 2, 3}));

    RecordingOutput out;
    saveMeasures(out, measures, first);
    const std::string written = readFile(nodeFile);
    saveMeasures(out, measures, fewer);
    saveMeasures(out, measures, otherNodes);
    EXPECT_EQ(readFile(nodeFile), written);
    const std::string refused = "Could not append measure m to file: " + nodeFile;
    EXPECT_EQ(out.console, (std::vector<std::string>{refused, refused}));
    EXPECT_NE(out.logText.str().find(refused), std::string::npos);
    EXPECT_TRUE(out.exceptions.empty());
    // Both refusals are outputs the run did not write: it must end in
    // failure, naming the network and how to make the series fit.
    const auto notWritten = [&](const std::string& network) {
        return "Could not write the measure file: " + nodeFile + " (measure m): the network " + network +
               " does not have the same agent nodes as the networks before it; conform the series with "
               "<conform method=\"union\"/>";
    };
    EXPECT_EQ(out.notWritten, (std::vector<std::string>{notWritten("b"), notWritten("c")}));
}

TEST(MeasureFiles, FurtherKeysOfOneRequestNeverReplaceTheFirstKeysFile)
{
    ScratchDir dir;
    const std::string nodeFile = dir.file("n.csv");
    const std::string graphFile = dir.file("g.csv");
    CVelkScript::Measures measures;
    measures.insert(makeMeasure("m", {makeOutput(velk::Measure::NODE_LEVEL, nodeFile),
                                      makeOutput(velk::Measure::GRAPH_LEVEL, graphFile)}));
    // The request without an input completed to two keys, one per node set.
    const MeasureKey first("m", agents());
    const MeasureKey second("m", kvr::NodeSetID(kvr::NodeSetType("task"), "task"));
    CNetCache cache(catalogue(), makeNetwork("a", {"x", "y", "z"}));
    MeasureValue firstValue = nodeValue({1, 2, 3});
    firstValue.graphLevel = 7;
    firstValue.isGraphLevel = true;
    cache.cache(first, firstValue);
    cache.cache(second, nodeValue({4, 5, 6, 8}));

    RecordingOutput out;
    saveMeasures(out, measures, cache);
    Table nodes = readTable(nodeFile, nodeLevelId("m"));
    EXPECT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes["[x]"]["[a]"], 1);
    EXPECT_EQ(nodes["[z]"]["[a]"], 3);
    EXPECT_EQ(readTable(graphFile, graphLevelId())["m"]["[a]"], 7);
    // The second key has node values only: its node-level file alone is
    // reported, naming the key's input.
    ASSERT_EQ(out.notWritten.size(), 1u);
    EXPECT_EQ(out.notWritten[0].rfind("Could not write the measure file: " + nodeFile + " (measure m on ", 0), 0u)
        << out.notWritten[0];
    EXPECT_NE(out.notWritten[0].find("task"), std::string::npos) << out.notWritten[0];
    EXPECT_TRUE(out.exceptions.empty());
}

TEST(MeasureFiles, GraphLevelKeysOfOneRequestWriteARowEach)
{
    ScratchDir dir;
    const std::string graphFile = dir.file("g.csv");
    CVelkScript::Measures measures;
    measures.insert(makeMeasure("m", {makeOutput(velk::Measure::GRAPH_LEVEL, graphFile)}));
    // The request without an input completed to one key per graph; the
    // second network has a graph the first lacks, and lacks one it had.
    const MeasureKey onA("m", agentGraph("a"));
    const MeasureKey onB("m", agentGraph("b"));
    const MeasureKey onC("m", agentGraph("c"));
    CNetCache first(catalogue(), makeNetwork("n1", {"x"}));
    first.cache(onB, graphValue(2, 0));
    first.cache(onA, graphValue(1, 4));
    CNetCache second(catalogue(), makeNetwork("n2", {"x"}));
    second.cache(onA, graphValue(3, 0));
    second.cache(onC, graphValue(5, 0));

    RecordingOutput out;
    saveMeasures(out, measures, first);
    saveMeasures(out, measures, second);
    EXPECT_TRUE(out.notWritten.empty());
    EXPECT_TRUE(out.exceptions.empty());
    std::vector<std::string> columns;
    Table table = readTable(graphFile, graphLevelId(), &columns);
    EXPECT_EQ(columns, (std::vector<std::string>{"[n1]", "[n2]"}));
    ASSERT_EQ(table.size(), 3u);
    // Scaled as the single row is: 1 / 4.
    EXPECT_EQ(table["m (a)"]["[n1]"], 0.25);
    EXPECT_EQ(table["m (a)"]["[n2]"], 3);
    EXPECT_EQ(table["m (b)"]["[n1]"], 2);
    EXPECT_EQ(table["m (c)"]["[n2]"], 5);
    // In input order whichever key was cached first.
    const std::string text = readFile(graphFile);
    EXPECT_LT(text.find("m (a)"), text.find("m (b)")) << text;
    EXPECT_LT(text.find("m (b)"), text.find("m (c)")) << text;
}

TEST(MeasureFiles, MissingValuesWriteNothingAndFailuresAreReported)
{
    ScratchDir dir;
    CVelkScript::Measures measures;
    // No cached value: passed over silently.
    measures.insert(makeMeasure("absent", {makeOutput(velk::Measure::GRAPH_LEVEL, dir.file("absent.csv"))}));
    // A graph-level output of a value that has none: passed over.
    measures.insert(makeMeasure("nodesOnly", {makeOutput(velk::Measure::GRAPH_LEVEL, dir.file("nodesOnly.csv"))}));
    // A file that cannot be written: reported, and the next measure runs.
    measures.insert(makeMeasure("broken", {makeOutput(velk::Measure::GRAPH_LEVEL, dir.file("no/such/dir.csv"))}));
    measures.insert(makeMeasure("works", {makeOutput(velk::Measure::GRAPH_LEVEL, dir.file("works.csv"))}));
    CNetCache cache(catalogue(), makeNetwork("a", {"x"}));
    cache.cache(MeasureKey("nodesOnly"), nodeValue({1}));
    cache.cache(MeasureKey("broken"), graphValue(1, 0));
    cache.cache(MeasureKey("works"), graphValue(3, 0));

    RecordingOutput out;
    saveMeasures(out, measures, cache);
    ASSERT_EQ(out.exceptions.size(), 1u);
    EXPECT_EQ(out.exceptions[0].rfind("Could not save the measure.", 0), 0u) << out.exceptions[0];
    EXPECT_TRUE(out.console.empty());
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"works.csv"}));
    EXPECT_EQ(out.notWritten, (std::vector<std::string>{"Could not write the measure file: " +
                                                        dir.file("no/such/dir.csv") + " (measure broken)"}));
    EXPECT_EQ(readTable(dir.file("works.csv"), graphLevelId())["works"]["[a]"], 3);
}

TEST(MeasureFiles, DyadLevelFileHoldsTheLastNetworksGraph)
{
    ScratchDir dir;
    const std::string file = dir.file("dyads.csv");
    CVelkScript::Measures measures;
    Output output = makeOutput(velk::Measure::DYAD_LEVEL, file);
    measures.insert(makeMeasure("d", {output}));
    RecordingOutput out;
    for (const float weight : {2.0f, 5.0f}) {
        CNetCache cache(catalogue(), makeNetwork("a", {"x", "y"}));
        MeasureValue::Graph result(agentGraph("d result"), 2, 2);
        result.setEdge(0, 1, weight);
        MeasureValue value(result);
        value.isDyadLevel = true;
        cache.cache(MeasureKey("d"), value);
        saveMeasures(out, measures, cache);
    }
    EXPECT_TRUE(out.exceptions.empty()) << out.exceptions.front();
    Network back;
    back.addGraph(agentGraph("d result"), file, kvr::CSV);
    ASSERT_EQ(back.graphs.size(), 1u);
    const auto& graph = back.graphs.front();
    ASSERT_EQ(graph.rows(), 2);
    EXPECT_FLOAT_EQ(graph.edgeSum(0), 5.0f);
    EXPECT_FLOAT_EQ(graph.edgeSum(1), 0.0f);
}

namespace {

// Three networks, the second with the first's nodes in another order and
// letter case, the third without id; each has a graph- and a node-level
// value of measure "degree".
struct ThreeNetworks {
    ThreeNetworks()
        : a(catalogue(), makeNetwork("a", {"x", "y", "z"})),
          b(catalogue(), makeNetwork("b", {"Z", "X", "Y"})),
          unnamed(catalogue(), makeNetwork("", {"x", "y", "z"}))
    {
        const MeasureKey key("degree", agentGraph("g"));
        const auto withGraphLevel = [](MeasureValue value, float number, float scale) {
            value.graphLevel = number;
            value.graphLevelScale = scale;
            value.isGraphLevel = true;
            return value;
        };
        a.cache(key, withGraphLevel(nodeValue({1, 2, 3}), 2, 4));        // 0.5
        b.cache(key, withGraphLevel(nodeValue({60, 20, 40}, 2), 7, 0));  // Z 30, X 10, Y 20; 7
        unnamed.cache(key, withGraphLevel(nodeValue({4, 5, 6}), 3, 0));
    }
    std::vector<const CNetCache*> all() const { return {&a, &b, &unnamed}; }

    CNetCache a;
    CNetCache b;
    CNetCache unnamed;
};

CVelkScript::Measures degreeMeasures(const std::string& folder, kvr::EFileType type)
{
    Output graphLevel = makeOutput(velk::Measure::GRAPH_LEVEL, folder + "/graph");
    Output nodeLevel = makeOutput(velk::Measure::NODE_LEVEL, folder + "/nodes");
    graphLevel.fileType = nodeLevel.fileType = type;
    CVelkScript::Measures measures;
    measures.insert(makeMeasure("degree", {graphLevel, nodeLevel}));
    return measures;
}

// Every file of a folder, by name.
std::map<std::string, std::string> folderFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename()] = readFile(entry.path().string());
    return files;
}

}  // namespace

// The run's tables give the files that writing and reading back the file for
// every network gives (the one-call form does that), in every file type the
// tables are read back in, and reach the disk only when written.
TEST(MeasureTables, ARunWritesEachTableOnceAsAppendingNetworkByNetworkWould)
{
    ScratchDir dir;
    const ThreeNetworks networks;
    for (const kvr::EFileType type : {kvr::CSV, kvr::DYNETML, kvr::DL}) {
        const std::filesystem::path each = dir.path / ("each" + std::to_string(type));
        const std::filesystem::path once = dir.path / ("once" + std::to_string(type));
        std::filesystem::create_directories(each);
        std::filesystem::create_directories(once);
        RecordingOutput eachOut;
        for (const CNetCache* cache : networks.all()) saveMeasures(eachOut, degreeMeasures(each, type), *cache);

        RecordingOutput onceOut;
        velk::driver::MeasureTables tables;
        for (const CNetCache* cache : networks.all()) {
            saveMeasures(onceOut, degreeMeasures(once, type), *cache, tables);
            EXPECT_TRUE(folderFiles(once).empty()) << type;
        }
        EXPECT_TRUE(tables.writeAll(onceOut)) << type;
        EXPECT_TRUE(tables.empty());
        EXPECT_TRUE(eachOut.exceptions.empty() && onceOut.exceptions.empty()) << type;
        EXPECT_TRUE(onceOut.notWritten.empty() && onceOut.console.empty()) << type;
        EXPECT_EQ(onceOut.written, (std::vector<std::string>{once / "graph", once / "nodes"})) << type;
        EXPECT_EQ(eachOut.written, (std::vector<std::string>{each / "graph", each / "nodes"})) << type;
        const auto expected = folderFiles(each);
        EXPECT_EQ(expected.size(), 2u) << type;
        // A DyNetML table names the file it was read from: its own folder.
        auto files = folderFiles(once);
        for (auto& file : files)
            for (std::size_t at; (at = file.second.find(once.string())) != std::string::npos;)
                file.second.replace(at, once.string().size(), each.string());
        EXPECT_EQ(files, expected) << type;
    }
    // A UCINET table is written under the format's own file names, which
    // reading back for every network never found: each network replaced the
    // file. The run's table holds them all.
    const std::filesystem::path ucinet = dir.path / "ucinet";
    std::filesystem::create_directories(ucinet);
    RecordingOutput ucinetOut;
    velk::driver::MeasureTables tables;
    for (const CNetCache* cache : networks.all())
        saveMeasures(ucinetOut, degreeMeasures(ucinet, kvr::UCINET), *cache, tables);
    EXPECT_TRUE(tables.writeAll(ucinetOut));
    for (const std::string header : {"graph.##h", "nodes.##h"}) {
        const std::string text = readFile((ucinet / header).string());
        for (const std::string label : {"[a]", "[b]", "value2"})
            EXPECT_NE(text.find(label), std::string::npos) << header << " " << label;
    }
    // Worked by hand from the values above: a's graph-level value 2 / 4, the
    // third network labelled by its index; b's rows found by node id.
    EXPECT_EQ(readFile(dir.file("once1/graph")), ",[a],[b],value2\ndegree,0.5,7,3\n");
    EXPECT_EQ(readFile(dir.file("once1/nodes")), ",[a],[b],value2\n[x],1,10,4\n[y],2,20,5\n[z],3,30,6\n");
}

// Outputs of other kinds naming one file (a graph-level table, a node-level
// table of another measure, dyads) find it as the writes before them left it.
TEST(MeasureTables, OutputsOfOtherKindsSharingAFileSeeTheEarlierWrites)
{
    ScratchDir dir;
    ThreeNetworks networks;
    const auto measuresIn = [](const std::string& folder) {
        const std::string shared = folder + "/shared";
        CVelkScript::Measures measures;
        measures.insert(makeMeasure("degree", {makeOutput(velk::Measure::GRAPH_LEVEL, shared)}));
        measures.insert(makeMeasure("other", {makeOutput(velk::Measure::NODE_LEVEL, shared)}));
        return measures;
    };
    for (CNetCache* cache : {&networks.a, &networks.b, &networks.unnamed})
        cache->cache(MeasureKey("other", agentGraph("g")), nodeValue({7, 8, 9}));
    std::filesystem::create_directories(dir.path / "each");
    std::filesystem::create_directories(dir.path / "once");
    RecordingOutput eachOut;
    for (const CNetCache* cache : networks.all()) saveMeasures(eachOut, measuresIn(dir.file("each")), *cache);
    RecordingOutput onceOut;
    velk::driver::MeasureTables tables;
    for (const CNetCache* cache : networks.all())
        saveMeasures(onceOut, measuresIn(dir.file("once")), *cache, tables);
    EXPECT_TRUE(tables.writeAll(onceOut));
    EXPECT_EQ(readFile(dir.file("once/shared")), readFile(dir.file("each/shared")));
    ASSERT_EQ(onceOut.console.size(), eachOut.console.size());
    EXPECT_FALSE(onceOut.console.empty());  // the node-level table did not fit the graph-level file
    for (std::size_t i = 0; i < onceOut.console.size(); ++i)
        EXPECT_EQ(onceOut.console[i].substr(0, 30), eachOut.console[i].substr(0, 30)) << i;
    EXPECT_EQ(onceOut.notWritten.size(), eachOut.notWritten.size());
}

TEST(MeasureTables, ARunExtendsTheFilesOfAnEarlierRun)
{
    ScratchDir dir;
    const ThreeNetworks networks;
    test_support::writeWholeFile(dir.file("graph"), ",[a],old\ndegree,9,8\n");
    test_support::writeWholeFile(dir.file("nodes"), ",[a]\n[z],-3\n[x],-1\n[y],-2\n");
    RecordingOutput out;
    velk::driver::MeasureTables tables;
    saveMeasures(out, degreeMeasures(dir.path.string(), kvr::CSV), networks.a, tables);
    saveMeasures(out, degreeMeasures(dir.path.string(), kvr::CSV), networks.b, tables);
    // Not yet written: the earlier run's files stand as they were.
    EXPECT_EQ(readFile(dir.file("graph")), ",[a],old\ndegree,9,8\n");
    EXPECT_TRUE(tables.writeAll(out));
    EXPECT_TRUE(out.exceptions.empty()) << out.exceptions.front();
    // Columns and rows kept, in the file's row order; a's label repeats.
    EXPECT_EQ(readFile(dir.file("graph")), ",[a],old,[a]2,[b]\ndegree,9,8,0.5,7\n");
    EXPECT_EQ(readFile(dir.file("nodes")), ",[a],[a]2,[b]\n[z],-3,3,30\n[x],-1,1,10\n[y],-2,2,20\n");
    const std::string appended = "Appended to the measure file of an earlier run: ";
    EXPECT_EQ(out.console, (std::vector<std::string>{appended + dir.file("graph"), appended + dir.file("nodes")}));
}

// A table that cannot be written at the end is printed and named once,
// whatever the number of networks in it; the other tables are written.
TEST(MeasureTables, AFinalWriteThatFailsNamesTheFile)
{
    ScratchDir dir;
    const ThreeNetworks networks;
    const std::string missing = dir.file("no/such/folder/graph");
    Output graphLevel = makeOutput(velk::Measure::GRAPH_LEVEL, missing);
    CVelkScript::Measures measures;
    measures.insert(makeMeasure("degree", {graphLevel, makeOutput(velk::Measure::NODE_LEVEL, dir.file("nodes"))}));
    RecordingOutput out;
    velk::driver::MeasureTables tables;
    for (const CNetCache* cache : networks.all()) saveMeasures(out, measures, *cache, tables);
    EXPECT_TRUE(out.exceptions.empty()) << out.exceptions.front();
    EXPECT_FALSE(tables.writeAll(out));
    ASSERT_EQ(out.exceptions.size(), 1u);
    EXPECT_EQ(out.exceptions[0].rfind("Could not save the measure.", 0), 0u) << out.exceptions[0];
    EXPECT_NE(out.exceptions[0].find(missing), std::string::npos) << out.exceptions[0];
    EXPECT_EQ(out.notWritten,
              (std::vector<std::string>{"Could not write the measure file: " + missing + " (measure degree on g)"}));
    EXPECT_EQ(readFile(dir.file("nodes")), ",[a],[b],value2\n[x],1,10,4\n[y],2,20,5\n[z],3,30,6\n");
    EXPECT_TRUE(tables.empty());
}

namespace {

// Holds the exclusive lock on "<file>.lock" as another run would.
class HeldLock {
public:
    explicit HeldLock(const std::string& file)
    {
        fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { ::close(fd); }

private:
    int fd = -1;
};

// Restores the lock wait after a test lowered it.
struct LockWait {
    explicit LockWait(std::chrono::milliseconds wait) { velk::driver::setTableLockWait(wait); }
    ~LockWait() { velk::driver::setTableLockWait(std::chrono::seconds(60)); }
};

}  // namespace

// Two runs that read one table before either wrote it (their tables kept
// side by side here) both keep their columns, whichever writes first; rows
// are matched by label in the other run's file. Values by hand from
// ThreeNetworks: a 0.5 and x 1, y 2, z 3; b 7 and X 10, Y 20, Z 30.
TEST(MeasureTables, TwoRunsOnOneTableKeepBothColumns)
{
    ScratchDir dir;
    const ThreeNetworks networks;
    struct Case {
        const char* name;
        const char* earlierGraph;  // empty: no file before the runs
        const char* earlierNodes;
        bool firstRunWritesFirst;
        const char* graph;
        const char* nodes;
    };
    const Case cases[] = {
        {"new", "", "", true, ",[a],[b]\ndegree,0.5,7\n", ",[a],[b]\n[x],1,10\n[y],2,20\n[z],3,30\n"},
        {"new, other order", "", "", false, ",[b],[a]\ndegree,7,0.5\n",
         ",[b],[a]\n[Z],30,3\n[X],10,1\n[Y],20,2\n"},
        {"earlier", ",[a]\ndegree,9\n", ",[a]\n[y],-2\n[z],-3\n[x],-1\n", true, ",[a],[a]2,[b]\ndegree,9,0.5,7\n",
         ",[a],[a]2,[b]\n[y],-2,2,20\n[z],-3,3,30\n[x],-1,1,10\n"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path folder = dir.path / std::to_string(&c - cases);
        std::filesystem::create_directories(folder);
        if (*c.earlierGraph != '\0') {
            test_support::writeWholeFile((folder / "graph").string(), c.earlierGraph);
            test_support::writeWholeFile((folder / "nodes").string(), c.earlierNodes);
        }
        RecordingOutput firstOut;
        RecordingOutput secondOut;
        velk::driver::MeasureTables first;
        velk::driver::MeasureTables second;
        saveMeasures(firstOut, degreeMeasures(folder.string(), kvr::CSV), networks.a, first);
        saveMeasures(secondOut, degreeMeasures(folder.string(), kvr::CSV), networks.b, second);
        if (c.firstRunWritesFirst) {
            EXPECT_TRUE(first.writeAll(firstOut)) << c.name;
            EXPECT_TRUE(second.writeAll(secondOut)) << c.name;
        } else {
            EXPECT_TRUE(second.writeAll(secondOut)) << c.name;
            EXPECT_TRUE(first.writeAll(firstOut)) << c.name;
        }
        EXPECT_TRUE(firstOut.exceptions.empty() && secondOut.exceptions.empty()) << c.name;
        EXPECT_TRUE(firstOut.notWritten.empty() && secondOut.notWritten.empty()) << c.name;
        EXPECT_EQ(readFile((folder / "graph").string()), c.graph) << c.name;
        EXPECT_EQ(readFile((folder / "nodes").string()), c.nodes) << c.name;
    }
}

// A node-level file another run wrote over other nodes in the meantime is
// not replaced: the run names it and why.
TEST(MeasureTables, AFileAnotherRunGaveOtherNodesIsLeftToIt)
{
    ScratchDir dir;
    const ThreeNetworks networks;
    RecordingOutput out;
    velk::driver::MeasureTables tables;
    saveMeasures(out, degreeMeasures(dir.path.string(), kvr::CSV), networks.a, tables);
    const std::string other = ",[q]\n[p],1\n[x],2\n[y],3\n";
    test_support::writeWholeFile(dir.file("nodes"), other);
    EXPECT_FALSE(tables.writeAll(out));
    EXPECT_EQ(readFile(dir.file("nodes")), other);
    EXPECT_EQ(readFile(dir.file("graph")), ",[a]\ndegree,0.5\n");
    EXPECT_EQ(out.notWritten, (std::vector<std::string>{"Could not write the measure file: " + dir.file("nodes") +
                                                        " (measure degree on g): another run changed its rows to "
                                                        "other nodes than this run's"}));
}

// A lock held past the wait: the run says it waits, gives the table up, and
// the file stays as the other run has it; a table whose lock is free is
// written.
TEST(MeasureTables, ALockHeldPastTheWaitLeavesTheTableUnwritten)
{
    ScratchDir dir;
    const ThreeNetworks networks;
    const LockWait wait(std::chrono::milliseconds(300));
    RecordingOutput out;
    velk::driver::MeasureTables tables;
    saveMeasures(out, degreeMeasures(dir.path.string(), kvr::CSV), networks.a, tables);
    const HeldLock held(dir.file("graph"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(tables.writeAll(out));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    const std::string graph = dir.file("graph");
    EXPECT_EQ(out.console, (std::vector<std::string>{"Another run is writing " + graph + "; waiting for " + graph +
                                                     ".lock (at most 0.3 seconds)"}));
    EXPECT_EQ(out.notWritten, (std::vector<std::string>{"Could not write the measure file: " + graph +
                                                        " (measure degree on g): another run held " + graph +
                                                        ".lock for more than 0.3 seconds"}));
    EXPECT_FALSE(std::filesystem::exists(graph));
    EXPECT_EQ(readFile(dir.file("nodes")), ",[a]\n[x],1\n[y],2\n[z],3\n");
}

// A run that stops early forgets its tables and dyads unwritten: an earlier
// run's files stay, and each is named with the reason.
TEST(MeasureTables, DiscardedTablesLeaveTheFilesAsTheyWere)
{
    ScratchDir dir;
    const ThreeNetworks networks;
    test_support::writeWholeFile(dir.file("graph"), ",[old]\ndegree,9\n");
    CVelkScript::Measures measures = degreeMeasures(dir.path.string(), kvr::CSV);
    measures.insert(makeMeasure("d", {makeOutput(velk::Measure::DYAD_LEVEL, dir.file("dyads"))}));
    CNetCache cache(catalogue(), makeNetwork("a", {"x", "y"}));
    cache.cache(MeasureKey("degree", agentGraph("g")), [] {
        MeasureValue value = nodeValue({1, 2});
        value.graphLevel = 1;
        value.isGraphLevel = true;
        return value;
    }());
    MeasureValue::Graph result(agentGraph("d result"), 2, 2);
    result.setEdge(0, 1, 1.0f);
    MeasureValue dyads(result);
    dyads.isDyadLevel = true;
    cache.cache(MeasureKey("d"), dyads);
    RecordingOutput out;
    velk::driver::MeasureTables tables;
    saveMeasures(out, measures, cache, tables);
    tables.discardAll(out, "the run stopped before the network b");
    EXPECT_TRUE(tables.empty());
    // The earlier file was not appended to, and nothing says it was.
    EXPECT_TRUE(out.console.empty()) << out.console.front();
    EXPECT_EQ(readFile(dir.file("graph")), ",[old]\ndegree,9\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("nodes")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("dyads")));
    const std::string start = "Could not write the measure file: ";
    const std::string reason = ": the run stopped before the network b";
    std::vector<std::string> named = out.notWritten;
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{start + dir.file("dyads") + " (measure d)" + reason,
                                               start + dir.file("graph") + " (measure degree on g)" + reason,
                                               start + dir.file("nodes") + " (measure degree on g)" + reason}));
}

// An earlier run's table that the write cannot extend (a file-size limit
// makes the write fail) is named with the system's reason, and no line says
// it was appended to; the table that fits is written and says so.
TEST(MeasureTables, AnAppendedLineComesWithTheWriteAlone)
{
    ScratchDir dir;
    const ThreeNetworks networks;
    const std::string big = dir.file("graph");
    const std::string small = dir.file("small");
    std::string wide = ",[old]";
    for (int i = 0; i < 60; ++i) wide += ",[c" + std::to_string(i) + "]";
    std::string row = "\ndegree,9";
    for (int i = 0; i < 60; ++i) row += ",1";
    test_support::writeWholeFile(big, wide + row + "\n");
    test_support::writeWholeFile(small, ",[old]\ndegree2,9\n");
    CVelkScript::Measures measures;
    measures.insert(makeMeasure("degree", {makeOutput(velk::Measure::GRAPH_LEVEL, big)}));
    measures.insert(makeMeasure("degree2", {makeOutput(velk::Measure::GRAPH_LEVEL, small)}));
    CNetCache cache(catalogue(), makeNetwork("a", {"x"}));
    cache.cache(MeasureKey("degree", agentGraph("g")), graphValue(0.5f, 0));
    cache.cache(MeasureKey("degree2", agentGraph("g")), graphValue(0.5f, 0));
    RecordingOutput out;
    velk::driver::MeasureTables tables;
    saveMeasures(out, measures, cache, tables);
    EXPECT_TRUE(out.console.empty());
    const std::string before = readFile(big);
    {
        // The wide table is past the limit, the small one within it.
        test_support::FileSizeLimit limit(before.size());
        ASSERT_TRUE(limit.Ok());
        EXPECT_FALSE(tables.writeAll(out));
    }
    EXPECT_EQ(readFile(big), before);
    EXPECT_EQ(readFile(small), ",[old],[a]\ndegree2,9,0.5\n");
    EXPECT_EQ(out.console, std::vector<std::string>{"Appended to the measure file of an earlier run: " + small});
    EXPECT_EQ(out.notWritten, std::vector<std::string>{"Could not write the measure file: " + big +
                                                       " (measure degree on g): File too large"});
    std::vector<std::string> names = dir.entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"graph", "small"}));
}

// A graph-level file labels its rows by measure: an earlier run's file whose
// row is another measure's is not extended and is named; rows of the same
// measure (one key, or a row per input) are extended. Node-level files carry
// no measure id and are not checked.
TEST(MeasureFiles, AGraphLevelFileOfAnotherMeasureIsNotExtended)
{
    struct Case {
        const char* name;
        std::string earlier;
        bool extended;
    };
    const std::vector<Case> cases = {
        {"another measure", ",[n]\ndensity,0.666667\n", false},
        {"another measure after this one's row", ",[n]\ntransitivity (g),0.6\ndensity (g),0.5\n", false},
        {"the same measure", ",[n]\ntransitivity,0.6\n", true},
        {"the same measure in another letter case", ",[n]\nTransitivity,0.6\n", true},
        {"the same measure, a row per input", ",[n]\ntransitivity (g),0.6\ntransitivity (h),0.5\n", true},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string file = dir.file("gl.csv");
        test_support::writeWholeFile(file, c.earlier);
        CVelkScript::Measures measures;
        measures.insert(makeMeasure("transitivity", {makeOutput(velk::Measure::GRAPH_LEVEL, file)}));
        CNetCache cache(catalogue(), makeNetwork("a", {"x"}));
        cache.cache(MeasureKey("transitivity", agentGraph("g")), graphValue(0.25f, 0));
        RecordingOutput out;
        saveMeasures(out, measures, cache);
        EXPECT_TRUE(out.exceptions.empty()) << c.name << ": " << out.exceptions.front();
        if (c.extended) {
            EXPECT_NE(readFile(file), c.earlier) << c.name;
            EXPECT_TRUE(out.notWritten.empty()) << c.name << ": " << out.notWritten.front();
            EXPECT_EQ(out.written, std::vector<std::string>{file}) << c.name;
            continue;
        }
        EXPECT_EQ(readFile(file), c.earlier) << c.name;
        EXPECT_EQ(out.console, std::vector<std::string>{"Could not append measure transitivity to file: " + file})
            << c.name;
        EXPECT_EQ(out.notWritten,
                  std::vector<std::string>{"Could not write the measure file: " + file +
                                           " (measure transitivity on g): the file holds the measure density, which "
                                           "an earlier run wrote there; give each measure its own file"})
            << c.name;
        EXPECT_TRUE(out.written.empty()) << c.name;
    }
}

// Outputs that name one file, as normalised paths, give a line per file;
// outputs with files of their own give none.
TEST(MeasureFiles, OutputsSharingAFileAreNamed)
{
    struct Case {
        const char* name;
        std::vector<CVelkScript::Measure> measures;
        std::vector<std::string> lines;
    };
    const auto graph = [](const std::string& file) { return makeOutput(velk::Measure::GRAPH_LEVEL, file); };
    const auto node = [](const std::string& file) { return makeOutput(velk::Measure::NODE_LEVEL, file); };
    const auto dyad = [](const std::string& file) { return makeOutput(velk::Measure::DYAD_LEVEL, file); };
    const std::string tail = ": give each its own file";
    const std::vector<Case> cases = {
        {"own files", {makeMeasure("density", {graph("d.csv")}), makeMeasure("transitivity", {graph("t.csv")})}, {}},
        {"two measures",
         {makeMeasure("density", {graph("gl.csv")}), makeMeasure("transitivity", {graph("gl.csv")})},
         {"gl.csv is the graph-level file of density and of transitivity" + tail}},
        {"two spellings of one path",
         {makeMeasure("density", {graph("o/gl.csv")}), makeMeasure("transitivity", {graph("./o//gl.csv")})},
         {"o/gl.csv is the graph-level file of density and of transitivity" + tail}},
        {"two levels of one measure",
         {makeMeasure("betweenness", {node("o/b.csv"), graph("o/../o/b.csv")})},
         {"o/b.csv is the node-level file of betweenness and the graph-level file of betweenness" + tail}},
        {"three measures, two files",
         {makeMeasure("a", {graph("x.csv"), node("n.csv")}), makeMeasure("b", {graph("x.csv"), dyad("n.csv")}),
          makeMeasure("c", {graph("x.csv")})},
         {"x.csv is the graph-level file of a, of b and of c" + tail,
          "n.csv is the node-level file of a and the dyad-level file of b" + tail}},
        {"no file named", {makeMeasure("density", {graph("")}), makeMeasure("transitivity", {graph("")})}, {}},
    };
    for (const Case& c : cases) {
        CVelkScript::Measures measures;
        for (const CVelkScript::Measure& measure : c.measures) measures.insert(measure);
        EXPECT_EQ(velk::driver::sharedMeasureFiles(measures), c.lines) << c.name;
    }
}
