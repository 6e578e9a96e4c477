// Dynamic-measure values and their CSV and JSON files, over small caches with
// planted measure values; files are read back with Python's csv and json.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../shipped_catalogue.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/streams/stream_manager.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/netcache/net_cache_vec.h"

namespace {

using Network = INetCache::Network;

kvr::NodeSetID agents() { return kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"); }
kvr::GraphID graphId(const std::string& id) { return kvr::GraphID(agents(), agents(), id); }

// The node count doubles as the date: two nodes give "2020-02", three give "2020-03", and the JSON
// test reads these back as periods. Keep to one to nine nodes, since ten would produce "2020-010".
// The graph is square, agent by agent, with both sides sized to the same node set.
Network makeNetwork(const std::string& id, const std::vector<std::string>& nodes, const std::string& graph = "g")
{
    Network network;
    network.id = id;
    network.date = "2020-0" + std::to_string(nodes.size());
    CNodeSet set(agents(), static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) set.setNodeId(static_cast<int>(i), nodes[i]);
    network.addNodeSet(set);
    network.addGraph(graphId(graph), static_cast<int>(nodes.size()), static_cast<int>(nodes.size()));
    return network;
}

// The key takes graph "g" as its only input. A non-empty parameter is stored under the name "p",
// so two keys of the same measure can differ in nothing else; an empty one adds no parameter at
// all.
MeasureKey nodeKey(const std::string& id, const std::string& parameter = "")
{
    MeasureKey key(id, graphId("g"));
    if (!parameter.empty()) key.input.parameters.insert(velk::Measure::Input::Parameter("p", parameter));
    return key;
}

// Values follow the node order of the network they are cached for, not a shared order. A scale of
// 0 means that none was given: the file test expects it to come out as scale 1, with no extra
// unscaled column.
MeasureValue nodeValue(const std::vector<float>& values, float scale = 0)
{
    MeasureValue value(values);
    value.nodeset = agents();
    value.nodeLevelScale = scale;
    return value;
}

// The level flag has to be set by hand here, because a default-constructed value belongs to no
// level and assigning graphLevel is a plain field write.
MeasureValue graphValue(float v, float scale = 0)
{
    MeasureValue value;
    value.graphLevel = v;
    value.graphLevelScale = scale;
    value.isGraphLevel = true;
    return value;
}

// Refuses every key, or accepts every one.
class Filter : public velk::netcache::IAcceptMeasure {
public:
    explicit Filter(bool accept) : accept(accept) {}
    bool acceptMeasure(const MeasureKey&, const velk::Measure::OutputLevel&) const override { return accept; }
    bool accept;
};

// Prints every CSV row as a Python list (trailing empty cells dropped).
std::string readCsv(const std::string& path)
{
    return test_support::runPython(
        "import csv, sys\n"
        "with open(sys.argv[1], newline='') as f:\n"
        "    for row in csv.reader(f):\n"
        "        while row and row[-1] == '': row.pop()\n"
        "        print(row)\n",
        {path});
}

class DynamicMeasuresTest : public ::testing::Test {
protected:
    const CMeasureScript& catalogue = velk_test::shippedCatalogue();
    test_support::ScratchDirectory dir{"velk_dynamic"};
    // The writers receive a pointer to this manager, so it has to outlive their use of it. The
    // tests clear it before they look at the files.
    velk::StreamManager manager;
};

}  // namespace

// Rows are kept in order of first appearance and with the first spelling seen. The second network
// lists B, a, c with 20, 10, 30, so 10 joins the row of "A", 20 the row of "b", and "c" opens a
// third row whose earlier period is filled with -999.
TEST_F(DynamicMeasuresTest, NodesAlignAcrossNetworksByIdIgnoringCase)
{
    NetCacheVec caches(catalogue);
    caches.end_insert(makeNetwork("n1", {"A", "b"}));
    caches.end_insert(makeNetwork("n2", {"B", "a", "c"}));
    caches[0].cache(nodeKey("degree"), nodeValue({1, 2}));
    caches[1].cache(nodeKey("degree"), nodeValue({20, 10, 30}));
    caches[1].cache(nodeKey("onlySecond"), nodeValue({5, 6, 7}));
    // The argument fixes the number of time periods, and each add() uses up one, becoming the next
    // column of every row.
    velk::dynamic::MeasureValues values(2);
    values.add(caches[0]);
    values.add(caches[1]);
    const auto& map = values.nodeMaps.at(agents());
    EXPECT_EQ(map.ids, (std::vector<std::string>{"A", "b", "c"}));
    const auto& degree = values.nodeMeasures.at(velk::dynamic::MeasureKey(nodeKey("degree")));
    using Row = std::vector<float>;
    EXPECT_EQ(degree.rows, (std::vector<Row>{{1, 10}, {2, 20}, {-999, 30}}));
    const auto& second = values.nodeMeasures.at(velk::dynamic::MeasureKey(nodeKey("onlySecond")));
    // A measure that first turns up in the second network still gets a full first column of -999.
    // Its values 5, 6, 7 belong to B, a, c, hence the order 6, 5, 7 in the rows.
    EXPECT_EQ(second.rows, (std::vector<Row>{{-999, 6}, {-999, 5}, {-999, 7}}));
    EXPECT_EQ(values.networkIds, (std::vector<std::string>{"n1", "n2"}));

    // Starting from an empty message makes a missing exception fail the comparison below, without
    // a separate check.
    std::string message;
    try {
        // Network n1 is already held, but adding it again is not merged with its first column: it
        // counts as a third period and exceeds the two reserved.
        values.add(caches[0]);
    } catch (const kvr_exception& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "The netcache cannot be added because the number of time periods has been exceeded.");
}

// Two guards are covered: a vector value that has rows cannot move to another node set, and a node
// measure already stored for agents cannot take values for tasks under the same key.
TEST_F(DynamicMeasuresTest, NodeSetMismatchesAreRefused)
{
    velk::dynamic::VectorMeasureValue value(1);
    value.setNodesetId(agents());
    // The single row is what locks the node set; the first setNodesetId() above ran while the
    // value was still empty.
    value.addRows(1);
    std::string message;
    try {
        value.setNodesetId(kvr::NodeSetID(kvr::NodeSetType("task"), "task"));
    } catch (const kvr_exception& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Cannot change the nodeset when there is already data.");

    Network network = makeNetwork("n", {"a"});
    // The task node set really exists in the network, with one node like the agent set, so the
    // refusal below comes from the clash with the stored measure and not from an unknown node set
    // or a wrong length.
    network.addNodeSet(CNodeSet(kvr::NodeSetID(kvr::NodeSetType("task"), "task"), 1));
    velk::dynamic::MeasureValues values(2);
    // Nodes are registered before the measure is added, because values are placed in rows through
    // the node map.
    values.addNodes(network);
    values.addNodeMeasure(network, nodeKey("m"), nodeValue({1}));
    MeasureValue other = nodeValue({1});
    other.nodeset = kvr::NodeSetID(kvr::NodeSetType("task"), "task");
    // Without this reset the text caught in the first half would still be there if the second call
    // did not throw.
    message.clear();
    try {
        values.addNodeMeasure(network, nodeKey("m"), other);
    } catch (const kvr_exception& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Cannot add the node measure because the nodeset id does not match");
}

// The three keys share the id "m" and differ in their parameter. A key keeps its number when asked
// for again, and a non-empty second argument is appended after it, giving "m-2-net". Counting
// restarts for each measure id, so "other" begins at 1.
TEST_F(DynamicMeasuresTest, KeysOfOneMeasureAreNumberedInTurn)
{
    velk::MeasureKeyNames names;
    const velk::dynamic::MeasureKey first(nodeKey("m", "1")), second(nodeKey("m", "2")), third(nodeKey("m", "3"));
    EXPECT_EQ(names.get(first, ""), "m-1");
    EXPECT_EQ(names.get(second, ""), "m-2");
    EXPECT_EQ(names.get(third, ""), "m-3");
    EXPECT_EQ(names.get(second, "net"), "m-2-net");
    EXPECT_EQ(names.get(velk::dynamic::MeasureKey(nodeKey("other")), ""), "other-1");
}

TEST_F(DynamicMeasuresTest, CsvAndJsonFilesReadBack)
{
    NetCacheVec caches(catalogue);
    caches.end_insert(makeNetwork("n1", {"A", "b,comma"}));
    // The ids differ from those of the first network in case and order, and the comma inside one
    // forces the CSV writer to quote it. Both files must show the spelling of the first network.
    caches.end_insert(makeNetwork("n2", {"B,COMMA", "a", "c"}));
    caches[0].cache(nodeKey("degree"), nodeValue({1, 2}));
    // With scale 10 the CSV holds the quotients 2, 1, 3 for B, a, c and adds an unscaled column;
    // the first network has no scale and gets a single column.
    caches[1].cache(nodeKey("degree"), nodeValue({20, 10, 30}, 10));
    caches[0].cache(MeasureKey("density", graphId("g")), graphValue(4));
    caches[1].cache(MeasureKey("density", graphId("g")), graphValue(6, 2));
    // A key without any graph belongs to the network as a whole and ends up in the meta-network
    // file instead of a per-graph one.
    caches[0].cache(MeasureKey("whole"), graphValue(1.5f));
    // NaN is legal as a value: it reads back as "nan" from the CSV and has to be null in the JSON.
    caches[1].cache(MeasureKey("whole"), graphValue(std::numeric_limits<float>::quiet_NaN()));
    const std::string base = dir.file("report");
    Filter all(true);
    {
        velk::DynamicMeasuresWriterCsv csv(&manager, &all);
        // The writers are handed a path ending in ".html" and replace that ending with their own
        // suffixes, such as "-network-g.csv" or ".json".
        EXPECT_TRUE(csv.write(caches, base + ".html"));
        velk::DynamicMeasuresWriterJson json(&manager, &all);
        EXPECT_TRUE(json.write(caches, base + ".html"));
    }
    manager.clear();

    // The second density is 6 with scale 2, so 3 is written. Whole numbers appear without
    // decimals, whereas 1.5 in the next file has four.
    EXPECT_EQ(readCsv(base + "-network-g.csv"),
              "['Measure-Key', 'n1', 'n2']\n"
              "['density-1', '4', '3']\n");
    EXPECT_EQ(readCsv(base + "-meta-network.csv"),
              "['Measure-Key', 'n1', 'n2']\n"
              "['whole-1', '1.5000', 'nan']\n");
    EXPECT_EQ(readCsv(base + "-nodeset-agent.csv"),
              "['Node-Id', 'Node-Title', 'degree-1-n1', 'degree-1-n2', 'degree-1-n2-unscaled']\n"
              "['A', '', '1', '1', '10']\n"
              "['b,comma', '', '2', '2', '20']\n"
              "['c', '', '-999', '3', '30']\n");
    EXPECT_EQ(readCsv(base + "-measure-keys.csv"),
              "['Measure-Key', 'Measure-Name', 'Input-networks', 'Input-nodesets', 'Input-parameters']\n"
              "['degree-1', 'degree', 'g']\n"
              "['density-1', 'density', 'g']\n"
              "['whole-1', 'whole']\n");

    const std::string json = test_support::runPython(
        "import json, sys\n"
        "d = json.load(open(sys.argv[1]))\n"
        "print([(m['name'], m['period']) for m in d['meta-networks']])\n"
        "print([(n['name'], n['size'], n['nodes']['names']) for n in d['nodesets']])\n"
        "for m in d['measures']:\n"
        "    print(m['name'], m['input']['networks'], m['output']['level'], m['output']['values'])\n",
        {base + ".json"});
    // Unlike the CSV, the JSON keeps raw values beside their scale and leaves the division to the
    // reader. The node missing from the first network is null here, not -999, and node values are
    // already in the merged order A, b, c.
    EXPECT_EQ(json,
              "[('n1', '2020-02'), ('n2', '2020-03')]\n"
              "[('agent', '3', ['A', 'b,comma', 'c'])]\n"
              "whole [] meta-network [{'unscaled': 1.5, 'scale': 1}, {'unscaled': None, 'scale': 1}]\n"
              "density ['g'] network [{'unscaled': 4, 'scale': 1}, {'unscaled': 6, 'scale': 2}]\n"
              "degree ['g'] node [{'unscaled': [1, 2, None], 'scale': 1}, "
              "{'unscaled': [10, 20, 30], 'scale': 10}]\n");
}

// With every key refused, the CSV writer creates no file, not even one with headers, while the
// JSON still describes the network and its node set next to an empty measure list.
TEST_F(DynamicMeasuresTest, ARefusingFilterWritesNoCsvAndEmptyJsonMeasures)
{
    NetCacheVec caches(catalogue);
    caches.end_insert(makeNetwork("n1", {"a"}, "a/b"));
    caches[0].cache(MeasureKey("density", graphId("a/b")), graphValue(4));
    const std::string base = dir.file("report");
    Filter none(false);
    velk::DynamicMeasuresWriterCsv csv(&manager, &none);
    csv.write(caches[0], base + ".html");
    velk::DynamicMeasuresWriterJson json(&manager, &none);
    json.write(caches[0], base + ".html");
    manager.clear();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        files.push_back(entry.path().filename().string());
    // Comparing the whole directory listing also catches a stray CSV under an unexpected name.
    EXPECT_EQ(files, (std::vector<std::string>{"report.json"}));
    EXPECT_EQ(test_support::runPython("import json, sys\nd = json.load(open(sys.argv[1]))\n"
                                      "print(len(d['meta-networks']), len(d['nodesets']), d['measures'])\n",
                                      {base + ".json"}),
              "1 1 []\n");

    // Graph ids become safe file-name parts.
    Filter all(true);
    velk::DynamicMeasuresWriterCsv accepted(&manager, &all);
    accepted.write(caches[0], base + ".html");
    manager.clear();
    // The slash in "a/b" has become an underscore; left as it was, it would make the rest of the
    // name a file inside a subdirectory.
    EXPECT_TRUE(std::filesystem::exists(base + "-network-a_b.csv"));
}
