// Completion of the cognitive-demand measure and of the signed-graph
// measures. Expected keys are worked out by hand from each network.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "completion_test_support.h"
#include "velk/completion/cognitive_demand.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/completion/positive_negative.h"

using namespace completion_test;
using Strings = std::vector<std::string>;

namespace {

// The catalogue holds just this one measure, so the id in the request must be the id given here.
MeasureKeyCompleter completerFor(const char* id)
{
    CMeasureSetT<velk::Measure> measures;
    measures.insert(catalogueMeasure(id, velk::Measure::rectangle));
    return MeasureKeyCompleter(measures);
}

// Joins the pairs in the order in which the key holds them, for example
// "negative=neg,positive=pos"; no parameters give an empty text.
std::string parametersText(const MeasureKey& key)
{
    std::string text;
    for (const auto& parameter : key.input.parameters)
        text += (text.empty() ? "" : ",") + parameter.name + "=" + parameter.value;
    return text;
}

// Only the name is set and both end types stay empty, so the graph has to be found by name. An
// empty name marks an unused place in a triple.
kvr::GraphID named(const char* name)
{
    return kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), kvr::string_lowercase(name));
}

}  // namespace

// Each row states a network, the graphs in the request and the keys that must come out, in order.
// An empty expected list also means that the completer must return false.
TEST(CognitiveDemandCompletion, KeysPerNodesetChoiceAndGraphCombination)
{
    struct Case {
        const char* name;
        std::vector<NodesetRow> nodesets;
        std::vector<GraphRow> graphs;
        std::vector<kvr::GraphID> requestGraphs;
        Strings expected;  // graph names per key (names sorted within a key)
    };
    // This graph has no name and only its ends matter: it narrows the choice to agent set B, and
    // the key then holds the network's own graph "bb".
    const kvr::GraphID secondAgents = graph(nodeset("agent", "B"), nodeset("agent", "B"), "");
    // The number of keys is the product of the non-empty lists: two agent-agent graphs times two
    // agent-task graphs give four. An empty agent-task list is left out, so "aa" alone is a key,
    // but an empty agent-agent list gives no key at all. In the knowledge row "kt" is dropped
    // because no graph links A to K.
    const Case cases[] = {
        // Combinations follow the network order of the agent-to-task graphs.
        {"one agent, one task set",
         {{"agent", "A", 2}, {"task", "T", 2}},
         {{"A", "A", "aa"}, {"A", "T", "t2"}, {"A", "T", "t1"}},
         {},
         {"aa+t2", "aa+t1"}},
        // The last list varies fastest.
        {"two lists of two",
         {{"agent", "A", 2}, {"task", "T", 2}},
         {{"A", "A", "a1"}, {"A", "A", "a2"}, {"A", "T", "t1"}, {"A", "T", "t2"}},
         {},
         {"a1+t1", "a1+t2", "a2+t1", "a2+t2"}},
        {"every agent set",
         {{"agent", "A", 2}, {"agent", "B", 2}, {"task", "T", 2}},
         {{"A", "A", "aa"}, {"B", "B", "bb"}},
         {},
         {"aa", "bb"}},
        {"agent set of the request's first graph",
         {{"agent", "A", 2}, {"agent", "B", 2}, {"task", "T", 2}},
         {{"A", "A", "aa"}, {"B", "B", "bb"}},
         {secondAgents},
         {"bb"}},
        {"knowledge-task needs agent-knowledge",
         {{"agent", "A", 2}, {"knowledge", "K", 2}, {"task", "T", 2}},
         {{"A", "A", "aa"}, {"A", "T", "at"}, {"K", "T", "kt"}},
         {},
         {"aa+at"}},
        {"all six lists",
         {{"agent", "A", 2}, {"knowledge", "K", 2}, {"resource", "R", 2}, {"task", "T", 2}},
         {{"A", "A", "aa"},
          {"A", "T", "at"},
          {"A", "R", "ar"},
          {"A", "K", "ak"},
          {"K", "T", "kt"},
          {"R", "T", "rt"}},
         {},
         {"aa+ak+ar+at+kt+rt"}},
        {"no agent-agent graph", {{"agent", "A", 2}, {"task", "T", 2}}, {{"A", "T", "at"}}, {}, {}},
    };
    const MeasureKeyCompleter completer = completerFor("cognitiveDemand");
    for (const Case& c : cases) {
        // A new cache for each row keeps graphs added during one completion out of the next.
        NetworkOnlyCache cache(makeNetwork(c.nodesets, c.graphs));
        MeasureKey request("cognitiveDemand");
        request.input.graphs.insert(c.requestGraphs.begin(), c.requestGraphs.end());
        // Has no part in choosing graphs; it is there to show that a request's parameter is
        // carried into every completed key.
        request.input.addParameter("binarize", "true");
        std::vector<MeasureKey> keys;
        EXPECT_EQ(completer.getCompletedKeys(cache, {}, request, keys), !c.expected.empty()) << c.name;
        EXPECT_EQ(graphNames(keys), c.expected) << c.name;
        for (const MeasureKey& key : keys) EXPECT_EQ(parametersText(key), "binarize=true") << c.name;
    }
}

TEST(CognitiveDemandCompletion, TransposeFillsTheAgentTaskList)
{
    // The only graph between the two sets runs from task to agent. The sizes differ, 2 and 3, so
    // that the row count can tell a transposed graph from its source.
    NetworkOnlyCache cache(
        makeNetwork({{"agent", "A", 2}, {"task", "T", 3}}, {{"A", "A", "aa"}, {"T", "A", "ta"}}));
    const MeasureKeyCompleter completer = completerFor("cognitiveDemand");
    std::vector<MeasureKey> keys;

    // Without transposing, "ta" does not fit the agent-task list, yet completion still succeeds
    // with the agent-agent graph alone.
    ASSERT_TRUE(completer.getCompletedKeys(cache, {}, MeasureKey("cognitiveDemand"), keys));
    EXPECT_EQ(graphNames(keys), Strings({"aa"}));

    // The vector still holds the key from the first call; expecting exactly one key shows that the
    // call replaces old contents instead of appending.
    ASSERT_TRUE(
        completer.getCompletedKeysUsingGraphTranspose(cache, {}, MeasureKey("cognitiveDemand"), keys));
    EXPECT_EQ(graphNames(keys), Strings({"aa+ta (transposed)"}));
    // Two graphs came from the rows and the transpose is the third. It is added at the end, which
    // is why back() is examined below.
    ASSERT_EQ(cache.network.graphs.size(), 3u);
    EXPECT_TRUE(measure_key_completer::isAutoCreatedTransposeGraph(cache.network.graphs.back()));
    // Transposing the 3 by 2 task-agent graph puts the two agents in the rows.
    EXPECT_EQ(cache.network.graphs.back().rows(), 2);
}

// The pattern keeps one node set per type. get fails while that type is unset, and getGraphType
// fails until both ends are set, so the agent-task type becomes available only once the task set
// is stored.
TEST(CognitiveDemandCompletion, NodesetPattern)
{
    cognitive_demand::NodesetPattern<measure_key_completer::GetMatching> pattern;
    kvr::GraphType type{kvr::NodeSetType(), kvr::NodeSetType()};
    kvr::NodeSetID id(kvr::Agent);
    EXPECT_FALSE(pattern.get(kvr::Agent, id));
    pattern.set(kvr::Agent, nodeset("agent", "A"));
    pattern.set(kvr::Agent, nodeset("agent", "B"));  // replaces
    ASSERT_TRUE(pattern.get(kvr::Agent, id));
    EXPECT_EQ(id.id, "B");
    EXPECT_FALSE(pattern.getGraphType(kvr::Agent, kvr::Task, type));
    pattern.set(kvr::Task, nodeset("task", "T"));
    ASSERT_TRUE(pattern.getGraphType(kvr::Agent, kvr::Task, type));
    EXPECT_EQ(type.source.id, "B");
    EXPECT_EQ(type.target.id, "T");
}

TEST(SignedGraphCompletion, OneKeyPerFittingTriple)
{
    // One cache serves both measures and all cases; this works because these completions add no
    // graphs, as the count after the loops confirms.
    NetworkOnlyCache cache(makeNetwork(
        {{"agent", "A", 3}},
        {{"A", "A", "pos"}, {"A", "A", "neg"}, {"A", "A", "pn"}, {"A", "A", "pos2"}, {"A", "A", "neg2"}}));
    // The places are positive, negative and combined. The third triple must yield no key in any
    // case, so at most two keys are expected.
    const std::vector<kvr::netmeasures::PositiveNegativeGraphIds> triples = {
        {named("pos"), named("neg"), named("")},
        {named("pos2"), named("neg2"), named("pn")},
        {named("missing"), named("absent"), named("")},  // names no graph of the network
    };
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> parameters;
        Strings graphs;
        Strings parameterTexts;
    };
    // A parameter naming a graph selects the triples that hold it in that role; with none, both
    // resolvable triples are used. The key's parameters name the triple, by the combined graph
    // alone if there is one: the second triple gives "positiveNegative=pn" although its key holds
    // three graphs. The request's radius does not appear in the expected texts.
    const Case cases[] = {
        {"no triple named: every triple",
         {{"radius", "2"}},
         {"neg+pos", "neg2+pn+pos2"},
         {"negative=neg,positive=pos", "positiveNegative=pn"}},
        {"positive named, any case", {{"positive", "POS"}}, {"neg+pos"}, {"negative=neg,positive=pos"}},
        {"combined named", {{"positiveNegative", "pn"}}, {"neg2+pn+pos2"}, {"positiveNegative=pn"}},
        {"unknown name", {{"negative", "other"}}, {}, {}},
    };
    // Both measures must give identical graphs and parameters, so the same table is run for each
    // and only the key's id differs.
    for (const char* id : {"pnCentralityIn", "politicalIndependenceIndex"}) {
        const MeasureKeyCompleter completer = completerFor(id);
        for (const Case& c : cases) {
            MeasureKey request(id);
            for (const auto& parameter : c.parameters)
                request.input.addParameter(parameter.first, parameter.second);
            std::vector<MeasureKey> keys;
            EXPECT_EQ(completer.getCompletedKeysUsingGraphTranspose(cache, triples, request, keys),
                      !c.graphs.empty())
                << c.name;
            EXPECT_EQ(graphNames(keys), c.graphs) << c.name;
            Strings texts;
            for (const MeasureKey& key : keys) {
                texts.push_back(parametersText(key));
                EXPECT_EQ(key.id, id);
            }
            EXPECT_EQ(texts, c.parameterTexts) << c.name;
        }
    }
    EXPECT_EQ(cache.network.graphs.size(), 5u);  // lookups by name create nothing

    std::vector<MeasureKey> keys;
    // With an empty list of triples there is nothing to build a key from, even though the network
    // holds suitable graphs.
    EXPECT_FALSE(
        completerFor("pnCentralityIn").getCompletedKeys(cache, {}, MeasureKey("pnCentralityIn"), keys));
}
