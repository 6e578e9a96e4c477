/*
 * Checks what the shared measure-computer base does around a computation: judging a request's
 * input, naming the output node set, settling result levels, notifying loggers and preferring
 * cached values. The computer under test is a stub with a fixed answer, so what the tests see
 * comes from the base. The fixture holds a hand-made measure set whose ids name the case they
 * stand for, plus a small network reached through a facade. Each test builds its own computer over
 * that set. Return codes are compared as plain integers, and their meaning depends on the method
 * called.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute_test_support.h"
#include "kelvra/kvr_exception.h"
#include "velk/compute/computer_net_measures.h"
#include "velk/compute/measure_computer_base.h"
#include "velk/netcache/net_cache.h"

using compute_test::addGraph;
using compute_test::nodeset;
using velk::Measure;

namespace {

// The base is abstract; this computer computes nothing itself.
class PlainComputer : public MeasureComputer {
public:
    using MeasureComputer::MeasureComputer;
    int createDerivedData(INetCache&, const MeasureKey&) override { return NotMine; }
    int computeMeasure(const INetCache&, const MeasureKey& key, Result& result) const override
    {
        // Insertion adds at the end, so a result reused by the caller would otherwise keep its
        // earlier entries.
        result.clear();
        ++computations;
        result.end_insert(key, MeasureValue(std::vector<float>(), 7.f));
        return Computed;
    }
    // Mutable because computeMeasure is const; the count tells a computed answer from a cached
    // one.
    mutable int computations = 0;
};

Measure entry(const std::string& id, Measure::EInputType type)
{
    Measure measure(id);
    measure.inputType = type;
    return measure;
}

// The output type is either the pattern "row", resolved against the input graph, or a node class
// such as "knowledge". The node set gets no id here; finding it is the job of the code under test.
Measure nodeLevelEntry(const std::string& id, Measure::EInputType type, const std::string& outputType)
{
    Measure measure = entry(id, type);
    measure.outputLevel.nodeLevel = true;
    measure.outputNodeset = kvr::NodeSetID(kvr::NodeSetType(outputType));
    return measure;
}

// Both ends are "row", so an input graph with 3 rows calls for a 3 x 3 output, whatever its column
// count.
Measure dyadLevelEntry(const std::string& id)
{
    Measure measure = entry(id, Measure::square);
    measure.outputLevel.dyadLevel = true;
    measure.outputGraph = kvr::GraphID(kvr::NodeSetType("row"), kvr::NodeSetType("row"), "");
    return measure;
}

const kvr::NodeSetID AGENT = nodeset("agent", "agent");
// Same class as AGENT but another id and size, which makes a graph between them square by type
// while its matrix is 3 x 2.
const kvr::NodeSetID STAFF = nodeset("agent", "staff");
const kvr::NodeSetID KNOWLEDGE = nodeset("knowledge", "knowledge");
// Keep the graph ids below the node sets: objects at namespace scope in one source file are
// initialised in order of definition. Their names must also match the graphs added in network().
const kvr::GraphID AGENT_BY_KNOWLEDGE(AGENT, KNOWLEDGE, "skills");
const kvr::GraphID AGENT_BY_STAFF(AGENT, STAFF, "reports");

// The sizes 3, 2 and 4 all differ, so swapped rows and columns would show up. Node sets go in
// first because addGraph reads its dimensions from them.
INetCache::Network network()
{
    INetCache::Network net;
    net.addNodeSet(AGENT, 3);
    net.addNodeSet(STAFF, 2);
    net.addNodeSet(KNOWLEDGE, 4);
    addGraph(net, AGENT, KNOWLEDGE, "skills", {{{0, 1}, 1.f}});
    addGraph(net, AGENT, STAFF, "reports", {{{0, 1}, 1.f}});
    return net;
}

class MeasureComputerBaseTest : public ::testing::Test {
protected:
    MeasureComputerBaseTest() : net(network()), facade(net)
    {
        measures.insert(entry("sq", Measure::square));
        measures.insert(entry("rect", Measure::rectangle));
        measures.insert(entry("ns", Measure::nodeset));
        measures.insert(nodeLevelEntry("rowOut", Measure::rectangle, "row"));
        measures.insert(nodeLevelEntry("knowledgeOut", Measure::rectangle, "knowledge"));
        measures.insert(nodeLevelEntry("overallOut", Measure::overall, "knowledge"));
        measures.insert(nodeLevelEntry("missingOut", Measure::overall, "resource"));
        measures.insert(entry("graphOnly", Measure::square));
        measures.insert(dyadLevelEntry("dyad"));
    }

    MeasureComputer::MeasureSet measures;
    // Must stay declared before the facade, which is constructed from it; members are initialised
    // in declaration order, not in the order of the initialiser list.
    INetCache::Network net;
    ComputerNetMeasures facade;
};

}  // namespace

TEST_F(MeasureComputerBaseTest, CheckMeasureInputFollowsTheEntrysInputType)
{
    PlainComputer computer(measures);
    struct Case {
        const char* id;
        Measure::Input input;
        // 2 for an id not in the measure set, 0 for an input that does not suit the entry, 1 for
        // one that does.
        int expected;
    };
    Measure::Input withNodeset;
    withNodeset.nodesets.insert(AGENT);
    const Case cases[] = {
        {"unknown", Measure::Input(AGENT_BY_KNOWLEDGE), 2},
        {"sq", Measure::Input(AGENT_BY_KNOWLEDGE), 0},  // agent x knowledge is not square
        {"sq", Measure::Input(AGENT_BY_STAFF), 1},      // two node sets of one class are
        {"sq", Measure::Input(), 0},                    // no graph: the rectangle rule
        {"sq", withNodeset, 1},
        {"rect", Measure::Input(), 0},
        {"rect", withNodeset, 1},
        {"ns", Measure::Input(), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(computer.checkMeasureInput(MeasureKey(c.id, c.input)), c.expected) << c.id;
}

TEST_F(MeasureComputerBaseTest, OutputNodesetFollowsThePattern)
{
    PlainComputer computer(measures);
    struct Case {
        const char* id;
        int expected;
        std::string nodeset;
    };
    const Case cases[] = {
        {"rowOut", 1, "agent"},          // rows of the input graph
        {"knowledgeOut", 1, "knowledge"},  // its columns
        {"overallOut", 1, "knowledge"},  // a node class, looked up in the network
        {"missingOut", 0, ""},           // no resource node set
        {"sq", 2, ""},                   // not node-level
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a lookup that finds nothing cannot pass on the name found by
        // the previous case.
        kvr::NodeSetID id{kvr::NodeSetType()};
        EXPECT_EQ(computer.getOutputNodesetId(facade, MeasureKey(c.id, AGENT_BY_KNOWLEDGE), id), c.expected) << c.id;
        EXPECT_EQ(id.id, kvr::string_lowercase(c.nodeset)) << c.id;
    }
    kvr::NodeSetID id{kvr::NodeSetType()};
    // Caught by hand because the message is checked as well as the type. Here an unknown id
    // throws, whereas checkMeasureInput answers 2 for it.
    try {
        computer.getOutputNodesetId(facade, MeasureKey("unknown", AGENT_BY_KNOWLEDGE), id);
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Could not find the velk measure: unknown");
    }
}

TEST_F(MeasureComputerBaseTest, SetOutputTypeAndLevelMarksKeepsAndDrops)
{
    PlainComputer computer(measures);
    IMeasureComputer::Result empty;
    EXPECT_EQ(computer.setOutputTypeAndLevel(facade, MeasureKey("rowOut", AGENT_BY_KNOWLEDGE), empty), 2);

    const MeasureKey nodeKey("rowOut", AGENT_BY_KNOWLEDGE);
    const MeasureKey graphKey("graphOnly", AGENT_BY_STAFF);
    const MeasureKey dyadKey("dyad", AGENT_BY_STAFF);
    // Five entries go in and three come out in their original order. graphKey and dyadKey each
    // appear twice, once to be dropped and once to be kept, which shows that entries are judged
    // one by one and not by key.
    IMeasureComputer::Result result;
    result.end_insert(graphKey, MeasureValue());                              // no level at all: dropped
    result.end_insert(nodeKey, MeasureValue());                               // node-level by the catalogue alone
    result.end_insert(graphKey, MeasureValue(std::vector<float>(), -1.f));    // -1 is a value
    result.end_insert(dyadKey).value.dyadLevel.resize(2, 2, 0);  // sizes do not match 3 x 3
    result.end_insert(dyadKey).value.dyadLevel.resize(3, 3, 0);

    EXPECT_EQ(computer.setOutputTypeAndLevel(facade, nodeKey, result), 1);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0].key.id, "rowOut");
    EXPECT_TRUE(result[0].value.isNodeLevel);
    EXPECT_FALSE(result[0].value.isGraphLevel);
    EXPECT_FALSE(result[0].value.isDyadLevel);
    EXPECT_EQ(result[0].value.nodeset.id, kvr::string_lowercase("agent"));
    EXPECT_EQ(result[1].key.id, "graphOnly");
    // The catalogue entry sets no output level, so this mark comes from the stored value alone.
    EXPECT_TRUE(result[1].value.isGraphLevel);
    EXPECT_FALSE(result[1].value.isNodeLevel);
    EXPECT_EQ(result[2].key.id, "dyad");
    EXPECT_TRUE(result[2].value.isDyadLevel);
    EXPECT_EQ(result[2].value.dyadLevel.id.type.source.id, kvr::string_lowercase("agent"));
    // The target is agent although the input's columns are staff, because the entry's output
    // pattern is row by row.
    EXPECT_EQ(result[2].value.dyadLevel.id.type.target.id, kvr::string_lowercase("agent"));

    // A key the result does not hold: 2; an id outside the catalogue set: 0.
    EXPECT_EQ(computer.setOutputTypeAndLevel(facade, MeasureKey("rowOut", AGENT_BY_STAFF), result), 2);
    result.end_insert(MeasureKey("unknown", AGENT_BY_STAFF), MeasureValue());
    // nodeKey is itself present and valid; the unknown entry elsewhere in the result is enough to
    // turn the answer from 1 to 0.
    EXPECT_EQ(computer.setOutputTypeAndLevel(facade, nodeKey, result), 0);
}

TEST_F(MeasureComputerBaseTest, LoggersRegisterOnceAndHearInOrder)
{
    PlainComputer computer(measures);
    compute_test::RecordingLogger first;
    compute_test::RecordingLogger second;
    computer.addLogger(&first);
    computer.addLogger(&second);
    // A repeated registration neither adds a second entry nor moves the first, so the single
    // removal further down silences this logger completely.
    computer.addLogger(&first);
    compute_test::RecordingLogger never;
    computer.removeLogger(&never);
    ASSERT_EQ(computer.getLoggers().size(), 2u);
    EXPECT_EQ(computer.getLoggers()[0], &first);

    const MeasureKey key("sq", AGENT_BY_STAFF);
    computer.logComputationStarted(key);
    computer.logComputationCompleted(key, false, "why", 3);
    const std::vector<std::string> expected = {"started sq", "completed sq false 'why'"};
    EXPECT_EQ(first.events, expected);
    EXPECT_EQ(second.events, expected);

    computer.removeLogger(&first);
    computer.logComputationStarted(key);
    EXPECT_EQ(first.events.size(), 2u);
    EXPECT_EQ(second.events.size(), 3u);
}

TEST_F(MeasureComputerBaseTest, GetOrComputeMeasureTakesTheCachedValueFirst)
{
    PlainComputer computer(measures);
    CNetCache cache(compute_test::catalogue(), net);
    const MeasureKey key("sq", AGENT_BY_STAFF);
    IMeasureComputer::Result result;
    // Nothing is stored under the key yet, so the stub runs and its 7 comes back.
    EXPECT_TRUE(computer.getOrComputeMeasure(cache, key, result));
    EXPECT_EQ(computer.computations, 1);
    EXPECT_EQ(result.at(0).value.graphLevel, 7.f);

    // A value other than the stub's 7 shows which source answered: 3 with the count still at 1
    // means the cache did.
    cache.cache(key, MeasureValue(std::vector<float>(), 3.f));
    EXPECT_TRUE(computer.getOrComputeMeasure(cache, key, result));
    EXPECT_EQ(computer.computations, 1);
    // The result is replaced, not extended: the 7 from the first call is gone.
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].value.graphLevel, 3.f);
}
