// Completion of measure requests into the concrete keys of one network.
// Expected keys are worked out by hand from each small network below.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "completion_test_support.h"
#include "kelvra/containers.h"
#include "velk/completion/measure_key_completer.h"

using namespace completion_test;
namespace mkc = measure_key_completer;
using Strings = std::vector<std::string>;

namespace {

// Agents A (3), tasks T (2); graphs aa (A x A), at (A x T), tt (T x T).
Network agentTaskNetwork()
{
    return makeNetwork({{"agent", "A", 3}, {"task", "T", 2}},
                       {{"A", "A", "aa"}, {"A", "T", "at"}, {"T", "T", "tt"}});
}

CMeasureSetT<velk::Measure> catalogue(const std::vector<velk::Measure>& measures)
{
    CMeasureSetT<velk::Measure> set;
    for (const auto& measure : measures) set.insert(measure);
    return set;
}

}  // namespace

TEST(MeasureKeyCompleter, EmptyRequestCompletesOverTheCataloguesInputType)
{
    struct Case {
        velk::Measure::EInputType type;
        Strings expected;
    };
    // Square takes the unimodal graphs only; rectangle every graph; both in
    // network order.
    const Case cases[] = {{velk::Measure::square, {"aa", "tt"}},
                          {velk::Measure::rectangle, {"aa", "at", "tt"}}};
    for (const Case& c : cases) {
        NetworkOnlyCache cache(agentTaskNetwork());
        const MeasureKeyCompleter completer(catalogue({catalogueMeasure("m", c.type)}));
        MeasureKey request("m");
        request.input.addParameter("radius", "2");
        std::vector<MeasureKey> keys;
        EXPECT_EQ(completer.getCompletedKeys(cache, {}, request, keys), !c.expected.empty());
        EXPECT_EQ(graphNames(keys), c.expected) << "input type " << c.type;
        for (const MeasureKey& key : keys) {
            EXPECT_EQ(key.id, "m");
            ASSERT_EQ(key.input.parameters.size(), 1u);
            EXPECT_EQ(key.input.parameters.begin()->value, "2");
        }
    }
}

TEST(MeasureKeyCompleter, SquareRequestNamingNodesetsOrSeveralGraphs)
{
    NetworkOnlyCache cache(makeNetwork({{"agent", "A", 2}, {"agent", "B", 2}, {"task", "T", 2}},
                                       {{"A", "A", "aa"}, {"B", "B", "bb"}, {"A", "T", "at"}}));
    const MeasureKeyCompleter completer(catalogue({catalogueMeasure("m", velk::Measure::square)}));
    std::vector<MeasureKey> keys;

    // A node-set pattern gives one key per matching node set, nothing else.
    MeasureKey byNodeset("m", kvr::NodeSetID(kvr::Agent));
    ASSERT_TRUE(completer.getCompletedKeys(cache, {}, byNodeset, keys));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].input.nodesets.begin()->id, "A");
    EXPECT_EQ(keys[1].input.nodesets.begin()->id, "B");
    EXPECT_TRUE(keys[0].input.graphs.empty());

    // Two graph patterns: one key holding the first match of each.
    MeasureKey twoGraphs("m");
    twoGraphs.input.graphs = {typePattern("agent", "task"),
                              graph(nodeset("agent", "B"), nodeset("agent", "B"), "")};
    twoGraphs.input.addParameter("radius", "2");
    ASSERT_TRUE(completer.getCompletedKeys(cache, {}, twoGraphs, keys));
    EXPECT_EQ(graphNames(keys), Strings({"at+bb"}));
    EXPECT_TRUE(keys[0].input.parameters.empty());
}

TEST(MeasureKeyCompleter, SingleCellCreatesTheMissingTransposeOnce)
{
    // Only a task x agent graph "g"; the request wants agent x task.
    Network network = makeNetwork({{"agent", "A", 3}, {"task", "T", 2}}, {{"T", "A", "g"}});
    network.graphs.front().setEdge(1, 2, 5.0f);  // task 1 -> agent 2
    NetworkOnlyCache cache(std::move(network));
    const MeasureKeyCompleter completer(catalogue({catalogueMeasure("sc", velk::Measure::singleCell)}));
    const MeasureKey request("sc", typePattern("agent", "task"));
    std::vector<MeasureKey> keys;

    EXPECT_FALSE(completer.getCompletedKeys(cache, {}, request, keys));
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(cache.network.graphs.size(), 1u);

    ASSERT_TRUE(completer.getCompletedKeysUsingGraphTranspose(cache, {}, request, keys));
    EXPECT_EQ(graphNames(keys), Strings({"g (transposed)"}));
    ASSERT_EQ(cache.network.graphs.size(), 2u);
    const auto& created = cache.network.graphs.back();
    EXPECT_EQ(created.id.id, "g (transposed)");
    EXPECT_EQ(created.id.type.source.id, "A");
    EXPECT_EQ(created.id.type.target.id, "T");
    EXPECT_EQ(created.rows(), 3);
    EXPECT_EQ(created.cols(), 2);
    EXPECT_EQ(created.getEdgeValue(2, 1), 5.0f);
    EXPECT_TRUE(mkc::isAutoCreatedTransposeGraph(created));
    const auto mark = created.properties.begin(kvr::string_lowercase("auto-create-transpose"));
    ASSERT_NE(mark, created.properties.end(kvr::string_lowercase("auto-create-transpose")));
    EXPECT_EQ(mark->data.number, 1.0);

    // The transpose now matches the pattern directly: same key, no new graph.
    ASSERT_TRUE(completer.getCompletedKeysUsingGraphTranspose(cache, {}, request, keys));
    EXPECT_EQ(graphNames(keys), Strings({"g (transposed)"}));
    EXPECT_EQ(cache.network.graphs.size(), 2u);

    // Counting filters leave the created transpose out.
    const mkc::AcceptNoAutoCreatedTransposeGraphFilter filter;
    EXPECT_TRUE(filter.accept(cache.network.graphs.front()));
    EXPECT_FALSE(filter.accept(static_cast<const IGraph&>(created)));
}

TEST(MeasureKeyCompleter, MultiCellNeedsEveryCataloguePatternUnlessOneOrMore)
{
    // Two agent node sets; agent x knowledge exists, agent x task does not.
    NetworkOnlyCache cache(makeNetwork({{"agent", "A", 2}, {"agent", "B", 2}, {"knowledge", "K", 2}},
                                       {{"A", "A", "aa"}, {"B", "B", "bb"}, {"A", "K", "ak"}}));
    struct Case {
        const char* name;
        std::vector<kvr::GraphID> catalogueGraphs;
        int matrixRequirements;
        Strings expected;
    };
    const Case cases[] = {
        {"one pattern missing", {typePattern("agent", "knowledge"), typePattern("agent", "task")}, 0, {}},
        {"one pattern missing, oneOrMore",
         {typePattern("agent", "knowledge"), typePattern("agent", "task")},
         1,
         {"ak"}},
        // aa or bb with ak: the bb combination mixes two agent node sets.
        {"mixed agent node sets rejected",
         {typePattern("agent", "agent"), typePattern("agent", "knowledge")},
         0,
         {"aa+ak"}},
    };
    for (const Case& c : cases) {
        velk::Measure measure = catalogueMeasure("mc", velk::Measure::multiCell);
        measure.input.graphs.insert(c.catalogueGraphs.begin(), c.catalogueGraphs.end());
        measure.input.matrixRequirements = c.matrixRequirements;
        const MeasureKeyCompleter completer(catalogue({measure}));
        std::vector<MeasureKey> keys;
        EXPECT_EQ(completer.getCompletedKeys(cache, {}, MeasureKey("mc"), keys), !c.expected.empty())
            << c.name;
        EXPECT_EQ(graphNames(keys), c.expected) << c.name;
    }
}

TEST(MeasureKeyCompleter, ValidGraphInputUsesOneNodesetPerType)
{
    velk::Measure::Input input;
    EXPECT_TRUE(mkc::isValidGraphInput(input));
    input.graphs = {graph(nodeset("agent", "A"), nodeset("task", "T"), "at"),
                    graph(nodeset("agent", "a"), nodeset("agent", "A"), "aa")};
    EXPECT_TRUE(mkc::isValidGraphInput(input));  // node-set ids ignore case
    input.graphs.insert(graph(nodeset("agent", "B"), nodeset("task", "T"), "bt"));
    EXPECT_FALSE(mkc::isValidGraphInput(input));
}

TEST(MeasureKeyCompleter, NodesetAndOverallInputs)
{
    NetworkOnlyCache cache(agentTaskNetwork());
    velk::Measure oneNodeset = catalogueMeasure("ns", velk::Measure::nodeset);
    oneNodeset.input.nodesets.insert(kvr::NodeSetID(kvr::Task));
    velk::Measure twoNodesets = catalogueMeasure("ns2", velk::Measure::nodeset);
    twoNodesets.input.nodesets = {nodeset("agent", "A"), nodeset("task", "T")};
    velk::Measure overall = catalogueMeasure("all", velk::Measure::overall);
    const MeasureKeyCompleter completer(catalogue({oneNodeset, twoNodesets, overall}));
    std::vector<MeasureKey> keys;

    // The catalogue's node set when the request names none.
    ASSERT_TRUE(completer.getCompletedKeys(cache, {}, MeasureKey("ns"), keys));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].input.nodesets.begin()->id, "T");
    // The request's node sets replace it.
    ASSERT_TRUE(completer.getCompletedKeys(cache, {}, MeasureKey("ns", kvr::NodeSetID(kvr::Agent)), keys));
    EXPECT_EQ(keys[0].input.nodesets.begin()->id, "A");
    // A catalogue input naming two node sets is not a node-set measure.
    EXPECT_FALSE(completer.getCompletedKeys(cache, {}, MeasureKey("ns2"), keys));

    // "overall" keeps the request's input as it is, except empty parameters.
    MeasureKey request("all", typePattern("agent", "task"));
    request.input.addParameter("empty", "");
    request.input.addParameter("radius", "3");
    ASSERT_TRUE(completer.getCompletedKeys(cache, {}, request, keys));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(graphNames(keys), Strings({""}));  // the nameless pattern itself
    EXPECT_EQ(keys[0].input.graphs.begin()->type.target.type, "task");
    ASSERT_EQ(keys[0].input.parameters.size(), 1u);
    EXPECT_EQ(keys[0].input.parameters.begin()->name, "radius");
}

TEST(MeasureKeyCompleter, DispatchByIdAndUnknownIds)
{
    // Every id below is a rectangle measure in the catalogue; only the plain
    // path would give one key per graph (3 here).
    NetworkOnlyCache cache(agentTaskNetwork());
    const char* ids[] = {"cognitiveDemand", "politicalIndependenceIndex", "xpnCentralityY", "PnCentrality"};
    std::vector<velk::Measure> measures;
    for (const char* id : ids) measures.push_back(catalogueMeasure(id, velk::Measure::rectangle));
    const MeasureKeyCompleter completer(catalogue(measures));
    std::vector<MeasureKey> keys;

    // cognitiveDemand: aa with at (the only agent choice) -> one key.
    ASSERT_TRUE(completer.getCompletedKeys(cache, {}, MeasureKey("cognitiveDemand"), keys));
    EXPECT_EQ(graphNames(keys), Strings({"aa+at"}));
    // The signed-graph path finds no triple.
    EXPECT_FALSE(completer.getCompletedKeys(cache, {}, MeasureKey("politicalIndependenceIndex"), keys));
    EXPECT_FALSE(completer.getCompletedKeys(cache, {}, MeasureKey("xpnCentralityY"), keys));
    // Capital P is not the signed-graph family.
    ASSERT_TRUE(completer.getCompletedKeys(cache, {}, MeasureKey("PnCentrality"), keys));
    EXPECT_EQ(keys.size(), 3u);
    // Not in the catalogue (ids compare case-sensitively).
    EXPECT_FALSE(completer.getCompletedKeys(cache, {}, MeasureKey("pncentrality"), keys));
    EXPECT_TRUE(keys.empty());
}

TEST(MeasureKeyCompleter, MatchingGraphIdContainers)
{
    const Network network = makeNetwork({{"agent", "A", 2}, {"task", "T", 2}},
                                        {{"A", "T", "z"}, {"A", "A", "b"}, {"A", "T", "c"}});
    const kvr::GraphID pattern = typePattern("agent", "task");
    std::vector<kvr::GraphID> list{typePattern("x", "y")};
    EXPECT_EQ(mkc::getMatchingGraphIds(network, pattern, list), 2);
    EXPECT_EQ(std::string(list[0].id) + std::string(list[1].id), "zc");
    std::set<kvr::GraphID> sorted;
    EXPECT_EQ(mkc::getMatchingGraphIds(network, pattern, sorted), 2);
    EXPECT_EQ(sorted.begin()->id, "c");
    kvr::VectorSet<kvr::GraphID> unique;
    EXPECT_EQ(mkc::getMatchingGraphIds(network, typePattern("agent", ""), unique), 3);
    EXPECT_EQ(unique.items.back().id, "c");
    EXPECT_EQ(mkc::createTransposeGraphId(list[0]).id, "z (transposed)");
}
