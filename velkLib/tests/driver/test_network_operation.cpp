// Output meta-networks: plain saves, union, intersection and difference,
// saved as DyNetML and loaded back. Networks (agent x agent graph "g"):
//   a: nodes x, y      edge x->y 1
//   b: nodes y, z      edge y->z 2, plus a transpose made by key completion
//   c: nodes x, y, z   no edges
// Expected node sets follow from the definitions: union {x, y, z}, a and b
// intersected {y}, a minus b {x}.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "driver_test_support.h"
#include "kelvra/kvr_exception.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/driver/network_operation.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/net_cache.h"

using namespace driver_test;

namespace {

Network withEdge(const std::string& id, const std::vector<std::string>& nodes, int row, int col, float weight,
                 bool transpose)
{
    Network network = makeNetwork(id, nodes);
    auto graph = network.addGraph(agentGraph("g"));
    if (weight != 0) graph->setEdge(row, col, weight);
    if (transpose) {
        auto created = network.addGraph(agentGraph("g (transposed)"));
        created->setEdge(col, row, weight);
        measure_key_completer::setAsAutoCreatedTransposeGraph(*created);
    }
    return network;
}

Network networkA() { return withEdge("a", {"x", "y"}, 0, 1, 1, false); }
Network networkB() { return withEdge("b", {"y", "z"}, 0, 1, 2, true); }
Network networkC() { return withEdge("c", {"x", "y", "z"}, 0, 0, 0, false); }

CVelkScript::OutputMetaMatrix makeOutput(const std::string& id, int operation, const std::string& file,
                                         const std::vector<std::string>& inputIds)
{
    CVelkScript::OutputMetaMatrix output;
    output.netScript.id = id;
    output.netScript.hasMetaSource = true;
    output.netScript.metaSource.fileName = file;
    output.netScript.metaSource.fileType = kvr::DYNETML;
    output.operation = operation;
    output.inputIds = inputIds;
    return output;
}

std::set<std::string> nodeIds(const Network& network)
{
    std::set<std::string> ids;
    for (const auto& id : network.getNodeSet(agents(), true)->nodeIds) ids.insert(id);
    return ids;
}

std::vector<std::string> graphIds(const Network& network)
{
    std::vector<std::string> ids;
    for (const auto& graph : network.graphs) ids.push_back(graph.id.id);
    return ids;
}

// The weight of the edge between two nodes named by id.
float weight(const Network& network, const std::string& from, const std::string& to)
{
    const auto& nodes = network.getNodeSet(agents(), true)->nodeIds;
    const auto row = std::find(nodes.begin(), nodes.end(), kvr::string_lowercase(from)) - nodes.begin();
    const auto col = std::find(nodes.begin(), nodes.end(), kvr::string_lowercase(to)) - nodes.begin();
    const auto graph = network.getGraph(agentGraph("g"), true);
    float value = 0;
    for (auto it = graph->edgesBegin(static_cast<int>(row)); it != graph->edgesEnd(static_cast<int>(row)); ++it)
        if (it.alter() == static_cast<int>(col)) value = it.value();
    return value;
}

Network load(const std::string& file)
{
    Network network;
    network.load(file, kvr::DYNETML);
    return network;
}

// Runs the operation over the networks in order, as a large-scale run does.
void run(CNetworkOperation& operation, const std::vector<Network>& networks)
{
    operation.open();
    for (const auto& network : networks) operation.append(CNetCache(catalogue(), network));
    operation.close();
}

}  // namespace

TEST(NetworkOperation, UnionIsSavedOnceWithoutCompletionTransposes)
{
    ScratchDir dir;
    RecordingOutput out;
    const auto output = makeOutput("u", CVelkScript::OutputMetaMatrix::UNION, dir.file("u.xml"), {});
    CNetworkOperation operation(out, output);
    run(operation, {networkA(), networkB(), networkC()});

    const Network saved = load(dir.file("u.xml"));
    EXPECT_EQ(saved.id, "u");
    EXPECT_EQ(nodeIds(saved), (std::set<std::string>{"x", "y", "z"}));
    EXPECT_EQ(graphIds(saved), (std::vector<std::string>{"g"}));
    EXPECT_EQ(weight(saved, "x", "y"), 1);
    EXPECT_EQ(weight(saved, "y", "z"), 2);
    EXPECT_EQ(weight(saved, "z", "y"), 0);
    const std::string log = out.logText.str();
    EXPECT_NE(log.find("Saved the union network: u"), std::string::npos);
    EXPECT_EQ(log.find("Saved the union network:"), log.rfind("Saved the union network:"));
}

TEST(NetworkOperation, IntersectCopiesTheFirstNetworkThenNarrows)
{
    ScratchDir dir;
    RecordingOutput out;
    const auto output = makeOutput("i", CVelkScript::OutputMetaMatrix::INTERSECT, dir.file("i.xml"), {"a", "b"});
    CNetworkOperation operation(out, output);
    // Only a: the result is a itself (not an intersection with nothing).
    run(operation, {networkA()});
    EXPECT_EQ(nodeIds(load(dir.file("i.xml"))), (std::set<std::string>{"x", "y"}));
    // a and b (c is not an input).
    run(operation, {networkA(), networkB(), networkC()});
    const Network saved = load(dir.file("i.xml"));
    EXPECT_EQ(saved.id, "i");
    EXPECT_EQ(nodeIds(saved), (std::set<std::string>{"y"}));
    EXPECT_EQ(graphIds(saved), (std::vector<std::string>{"g"}));
    EXPECT_NE(out.logText.str().find("Saved the intersect network: i"), std::string::npos);
}

TEST(NetworkOperation, DifferenceIsFirstMinusSecondWhateverTheOrder)
{
    ScratchDir dir;
    RecordingOutput out;
    const auto output =
        makeOutput("d", CVelkScript::OutputMetaMatrix::DIFFERENCE, dir.file("d.xml"), {"a", "b"});
    CNetworkOperation operation(out, output);
    run(operation, {networkB(), networkC(), networkA()});
    const Network saved = load(dir.file("d.xml"));
    EXPECT_EQ(saved.id, "d");
    EXPECT_EQ(nodeIds(saved), (std::set<std::string>{"x"}));
    EXPECT_NE(out.logText.str().find("Saved the difference network: d"), std::string::npos);
}

TEST(NetworkOperation, DifferenceWithoutInputIdsIsAnError)
{
    RecordingOutput out;
    const auto output = makeOutput("d", CVelkScript::OutputMetaMatrix::DIFFERENCE, "unused.xml", {});
    try {
        CNetworkOperation operation(out, output);
        FAIL() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), "The difference meta-network names no input meta-network: d");
    }
}

TEST(NetworkOperation, PlainSaveWritesOnlyItsOwnNetwork)
{
    ScratchDir dir;
    RecordingOutput out;
    const auto output = makeOutput("b", CVelkScript::OutputMetaMatrix::NONE, dir.file("b.xml"), {"b"});
    CNetworkOperation operation(out, output);
    run(operation, {networkA()});
    EXPECT_TRUE(dir.entries().empty());
    EXPECT_TRUE(out.logText.str().empty());
    run(operation, {networkA(), networkB()});
    const Network saved = load(dir.file("b.xml"));
    EXPECT_EQ(saved.id, "b");
    EXPECT_EQ(nodeIds(saved), (std::set<std::string>{"y", "z"}));
    EXPECT_EQ(graphIds(saved), (std::vector<std::string>{"g"}));
    EXPECT_EQ(weight(saved, "y", "z"), 2);
    EXPECT_NE(out.logText.str().find("Saved network: b"), std::string::npos);
}

// A graph entry that the save writes nothing for is recorded as not
// written, naming the output, the file, its format and why; the whole
// meta-network is still written. Each case: the entry's graph id, format
// and file, and the reason its line gives.
TEST(NetworkOperation, GraphEntriesThatWriteNothingAreRecorded)
{
    struct Case {
        kvr::GraphID id;
        kvr::EFileType type;
        std::string file;
        std::string reason;
    };
    const kvr::NodeSetID orgs(kvr::NodeSetType("organization"), "organization");
    const std::vector<Case> cases = {
        {kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), "g"), kvr::UCINET, "untyped.##h",
         "its <matrix> g names no sourceType and targetType, by which a ucinet file chooses its graphs"},
        {kvr::GraphID(agents(), orgs, "g"), kvr::UCINET, "other-sets.##h",
         "the network u has no graph g from agent to organization"},
        {agentGraph("nosuch"), kvr::CSV, "nosuch.csv", "the network u has no graph nosuch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchDir dir;
        RecordingOutput out;
        CVelkScript::OutputMetaMatrix output;
        output.netScript.id = "u";
        output.netScript.hasMetaSource = true;
        output.netScript.metaSource.fileName = dir.file("u.xml");
        output.netScript.metaSource.fileType = kvr::DYNETML;
        NetScript::Source entry;
        entry.fileName = dir.file(c.file);
        entry.fileType = c.type;
        output.netScript.graphSources.emplace(c.id, entry);
        output.operation = CVelkScript::OutputMetaMatrix::UNION;
        CNetworkOperation operation(out, output);
        run(operation, {networkA()});
        EXPECT_EQ(
            out.notWritten,
            (std::vector<std::string>{"Could not write the output meta-network: u to " + dir.file(c.file) +
                                      " (" + velk::driver::formatWord(c.type) + "): " + c.reason}));
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"u.xml"}));
    }
}

// A save that writes no file (a DL or UCINET network without graphs, an
// entry whose graph is missing) is recorded as not written, and the log
// says "Saved ..." only for a save that wrote a file.
TEST(NetworkOperation, SavesThatWriteNoFileAreRecordedAndNotLogged)
{
    struct Case {
        const char* name;
        int operation;
        kvr::EFileType type;
        std::vector<std::string> inputIds;
        std::vector<Network> networks;
        std::string graphEntry;               // a graph id for a DL entry; empty for none
        std::vector<std::string> notWritten;  // the reasons, after "... to <file> (<format>): "
        std::vector<std::string> files;
        std::string logged;                   // empty: no "Saved" line
    };
    const Network nodesOnly = makeNetwork("n", {"x", "y"});
    const std::vector<Case> cases = {
        {"dl network without graphs", CVelkScript::OutputMetaMatrix::NONE, kvr::DL, {"n"}, {nodesOnly}, "",
         {"the network n has no graph"}, {}, ""},
        {"ucinet union without graphs", CVelkScript::OutputMetaMatrix::UNION, kvr::UCINET, {}, {nodesOnly}, "",
         {"the network o has no graph"}, {}, ""},
        {"dl network with a graph", CVelkScript::OutputMetaMatrix::NONE, kvr::DL, {"a"}, {networkA()}, "",
         {}, {"o-agent-agent.dl"}, "Saved network: a"},
        {"dynetml network without graphs", CVelkScript::OutputMetaMatrix::NONE, kvr::DYNETML, {"n"}, {nodesOnly}, "",
         {}, {"o"}, "Saved network: n"},
        {"a graph entry alone, its graph missing", CVelkScript::OutputMetaMatrix::NONE, kvr::DYNETML, {"a"},
         {networkA()}, "nosuch", {"the network a has no graph nosuch"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        RecordingOutput out;
        auto output = makeOutput("o", c.operation, dir.file("o"), c.inputIds);
        output.netScript.metaSource.fileType = c.type;
        std::string file = dir.file("o");
        if (!c.graphEntry.empty()) {
            output.netScript.hasMetaSource = false;
            file = dir.file("entry.dl");
            output.netScript.graphSources.emplace(agentGraph(c.graphEntry),
                                                  NetScript::Source{file, kvr::DL, {false, true, false, true}, {}});
        }
        CNetworkOperation operation(out, output);
        run(operation, c.networks);
        std::vector<std::string> expected;
        const std::string format = c.graphEntry.empty() ? velk::driver::formatWord(c.type) : "dl";
        for (const std::string& reason : c.notWritten)
            expected.push_back("Could not write the output meta-network: o to " + file + " (" + format + "): " + reason);
        EXPECT_EQ(out.notWritten, expected);
        EXPECT_EQ(dir.entries(), c.files);
        const std::string log = out.logText.str();
        if (c.logged.empty()) {
            EXPECT_EQ(log.find("Saved"), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
}
