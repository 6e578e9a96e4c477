// The network-analysis and k-centrality reports inside the library:
// parameters and measure selection, the computed keys, the ranked
// shortest-path dyads (checked against NetworkX), the texts, the multi-form
// tables on hand-filled caches and the k-centrality columns and statistics
// (checked against NumPy).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/measures/velkreports_network_analysis.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

const kvr::NodeSetID kAgents = nodeset("agent");
const kvr::NodeSetID kKnowledge = nodeset("knowledge", "knowledge");
const kvr::GraphID kG(kAgents, kAgents, "g");
// Agents by knowledge makes this the bimodal graph; kG has agents on both sides and is the square
// one. Tests of graph type depend on that difference.
const kvr::GraphID kAK(kAgents, kKnowledge, "ak");

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Returns the message of a kvr_exception, or an empty text when nothing is thrown, so comparing
// with an expected message also fails if the call succeeds. Other exception types are not caught
// and fail the test by themselves.
std::string errorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const kvr_exception& error) {
        return error.what();
    }
    return "";
}

// Agents a..n; "g" undirected when asked.
Network agents(const std::string& id, int n, const std::vector<std::pair<int, int> >& links, bool undirected)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("a" + std::to_string(i));
    Network network = makeNetwork(id, {{kAgents, names}, {kKnowledge, {"k0", "k1"}}});
    auto graph = network.addGraph(kG, n, n);
    // The symmetric flag and the edges have to agree, so an undirected link is written in both
    // directions. The pair {0, 1} sets both 0>1 and 1>0.
    graph->matrixProperties.symmetric = undirected;
    for (const auto& link : links) {
        graph->setEdge(link.first, link.second, 1);
        if (undirected) graph->setEdge(link.second, link.first, 1);
    }
    // Every network built here also has the agent-by-knowledge graph with its one link, even when
    // links is empty. n must therefore be at least 1.
    auto ak = network.addGraph(kAK, n, 2);
    ak->setEdge(0, 0, 1);
    return network;
}

class NetworkAnalysis : public ReportFixture {
protected:
    // The order matters: the script is parsed first because the report is built from *script, and
    // init() comes last because it reads the parameters and throws on bad ones. A new call frees
    // the loader of an earlier report, so use one report at a time.
    template <class R = CReportNetworkAnalysis>
    std::unique_ptr<R> make(const std::string& parameters, const std::string& measures, int networks = 1,
                            const std::string& id = "networkAnalysis")
    {
        parseScript("<report id='" + id + "' filename='" + out("na") + "'><formats><format>text</format></formats>" +
                        parameters + "</report>",
                    "", measures);
        loader = std::make_unique<CountingLoader>(catalogue, networks);
        auto report = std::make_unique<R>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->scriptLoader = loader.get();
        report->init();
        return report;
    }

    // Members are constructed in the order they are declared, and progress and stream each refer
    // to the string stream above them. Keep each string stream ahead of its user. The text buffer
    // gathers all printing of a test, so tests that print repeatedly empty it in between.
    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
    std::unique_ptr<CountingLoader> loader;
    std::ostringstream text;
    OutStream stream{text};
};

// An empty graph name asks for a key without any graph. Otherwise the key must have exactly one
// graph and its name must match, so a key over two graphs does not count even if one of them is
// the graph asked for.
bool holds(const CNetCache& cache, const std::string& id, const std::string& graph)
{
    for (const auto& entry : cache.getMeasureCache().store)
        if (entry.first.id == id && (graph.empty() ? entry.first.input.graphs.empty()
                                                   : (entry.first.input.graphs.size() == 1 &&
                                                      entry.first.input.graphs.begin()->toString() == graph)))
            return true;
    return false;
}

TEST(NetworkAnalysisWords, ParametersIgnoreCase)
{
    using namespace velk::reports::network_analysis;
    // Parsing returns a small number, and a text it does not know gives 0 instead of an error.
    // "Graph_Level" gives 2, but "graph-level" with a hyphen gives 0, which the acceptance cases
    // below use as no restriction.
    const struct {
        int (*parse)(const std::string&);
        const char* text;
        int value;
    } cases[] = {{parseMeasureCategory, "CENTRALITY", 1},      {parseMeasureCategory, "graph-level", 0},
                 {parseMeasureCategory, "Graph_Level", 2},     {parseMeasureCategory, "node_level", 3},
                 {parseMeasureCategory, "dyad_level", 4},      {parseMeasureCategory, "", 0},
                 {parseInputGraphQuantity, "single", 1},       {parseInputGraphQuantity, "MULTIPLE", 2},
                 {parseInputGraphQuantity, "single_or_multiple", 3}, {parseInputGraphQuantity, "many", 0},
                 {parseInputGraphType, "unimodal", 1},         {parseInputGraphType, "Bimodal", 2},
                 {parseInputGraphType, "unimodal_or_bimodal", 3}, {parseInputGraphType, "square", 0}};
    for (const auto& c : cases) EXPECT_EQ(c.parse(c.text), c.value) << c.text;
}

TEST_F(NetworkAnalysis, ParameterErrorsAndSelection)
{
    // The unknown category 'x' raises no error of its own; the missing attribute is what gets
    // reported. The exact text is compared, so rewording a message needs a change here.
    EXPECT_EQ(errorOf([&] {
                  make("<parameters><measureParameters category='x' inputGraphQuantity='single'/><input/>"
                       "</parameters>",
                       "");
              }),
              "<measureParameters> has no attribute: inputGraphType");
    EXPECT_EQ(errorOf([&] { make("<parameters><createRankedNodeTables/></parameters>", ""); }),
              "<parameters> has no <input> child");
    EXPECT_EQ(errorOf([&] { make<CReportKCentrality>("", "", 1, "k-centrality"); }),
              "<parameters> has no <radiusValues> child");

    // Without parameters the defaults stay; with them the flags follow the
    // elements present.
    auto plain = make("", "");
    EXPECT_TRUE(plain->createRankedNodeTables);
    EXPECT_TRUE(plain->createTopNodeTables);
    EXPECT_TRUE(plain->selectedGraphs.empty());
    auto report = make("<parameters><measureParameters category='dyad_level' inputGraphQuantity='multiple' "
                       "inputGraphType='bimodal'/><createNetworkPictures/><input><matrix id='g'/><matrix id='g'/>"
                       "</input></parameters>",
                       "");
    // The matrix g is listed twice but selected once, because the selection is a set.
    EXPECT_EQ(report->selectedGraphs.size(), 1u);
    EXPECT_FALSE(report->createRankedNodeTables);
    EXPECT_FALSE(report->createTopNodeTables);
    EXPECT_TRUE(report->createNetworkPictures);
    // The numbers are the ones the parse functions return: dyad_level is 4, multiple is 2 and
    // bimodal is 2.
    EXPECT_EQ(report->measureParameters.category, 4);
    EXPECT_EQ(report->measureParameters.inputGraphQuantity, 2);
    EXPECT_EQ(report->measureParameters.inputGraphType, 2);
    EXPECT_TRUE(report->hasDyadLevelMeasures());
}

TEST_F(NetworkAnalysis, FactoryAndShippedEntries)
{
    parseScript("<report id='networkLevel' filename='" + out("na") + "'><formats><format>text</format></formats>"
                "</report>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    // The requested id is matched without regard to case, and the report answers with
    // networkAnalysis, not with the id it was asked for.
    for (const char* id : {"networkLevel", "NETWORKLEVEL", "networklevel"}) {
        std::unique_ptr<CReport> report(factory.create(id));
        ASSERT_NE(dynamic_cast<CReportNetworkAnalysis*>(report.get()), nullptr) << id;
        EXPECT_EQ(dynamic_cast<CReportKCentrality*>(report.get()), nullptr) << id;
        EXPECT_EQ(report->getReportName(), "networkAnalysis");
    }
    std::unique_ptr<CReport> k(factory.create("k-centrality"));
    ASSERT_NE(dynamic_cast<CReportKCentrality*>(k.get()), nullptr);
    EXPECT_EQ(k->getReportName(), "k-centrality");

    for (const char* name : {"networkAnalysis", "k-centrality"}) {
        const auto entry = catalogue.getReport(name, true);
        EXPECT_TRUE(entry->isLargeScale) << name;
        EXPECT_FALSE(entry->hasComparisonFormat) << name;
        EXPECT_FALSE(entry->hasMultiFormat) << name;
        // getMeasureGroup returns groups.end() for a group that is absent. The shipped
        // k-centrality entry has no nodeLevel group, which is why the inverted-weights test below
        // has to add one.
        EXPECT_EQ(entry->getMeasureGroup("graphLevel"), entry->groups.end()) << name;
        EXPECT_EQ(entry->getMeasureGroup("nodeLevel"), entry->groups.end()) << name;
    }
    const auto table = catalogue.getReport("networkAnalysis", true)->getMeasureGroup("table");
    ASSERT_NE(table, catalogue.getReport("networkAnalysis", true)->groups.end());
    std::vector<std::string> ids;
    for (const auto& m : table->measures) ids.push_back(m.id);
    // Comparing vectors fixes the order of the table's measures as well as their set.
    EXPECT_EQ(ids, (std::vector<std::string>{"totalDegreeCentrality", "betweennessCentrality", "eigenvectorCentrality"}));
    EXPECT_EQ(table->title, "Key Nodes Table");
}

TEST_F(NetworkAnalysis, MetaMatrixSelectsEachNetworksFirstGraph)
{
    // The metaMatrix element takes precedence over the listed matrix x, which does not show up in
    // any selection below.
    auto report = make("<parameters><input><metaMatrix/><matrix id='x'/></input></parameters>", "", 3);
    EXPECT_TRUE(report->metaMatrix);
    for (const std::string first : {"first1", "first2", "first3"}) {
        Network network = makeNetwork("n", {{kAgents, {"a", "b"}}});
        network.addGraph(kvr::GraphID(kAgents, kAgents, first), 2, 2);
        network.addGraph(kG, 2, 2);
        CNetCache cache(catalogue, network);
        // Each init(cache) has to replace the previous selection. If it added to it, the second
        // pass would find two graphs, first1 and first2, instead of one. The graph added first
        // wins over g, which is added after it.
        report->init(cache);
        ASSERT_EQ(report->selectedGraphs.size(), 1u);
        EXPECT_EQ(report->selectedGraphs.begin()->toString(), first);
    }
}

TEST_F(NetworkAnalysis, MeasureAcceptance)
{
    using velk::reports::network_analysis::MeasureParameters;
    const kvr::GraphID other(kAgents, kAgents, "h");
    MeasureKey oneSquare(velk::Measure("totalDegreeCentrality", kG));
    MeasureKey oneBimodal(velk::Measure("density", kAK));
    // The number of input graphs is read from the key itself: adding h to a density key on g turns
    // it into one over two networks.
    MeasureKey two(velk::Measure("density", kG));
    two.input.graphs.insert(other);
    MeasureKey none(velk::Measure("complexity"));
    // The three numbers are category, input graph quantity and input graph type, and 0 leaves that
    // test out. For example {0, 2, 0} wants several graphs, so it refuses the key on g alone and
    // accepts the one on g and h, while quantity 3 takes one or several. A key with no graph
    // passes either type filter, since it has no graph that could conflict.
    const struct {
        MeasureParameters parameters;
        const MeasureKey* key;
        bool accepted;
    } cases[] = {
        {{1, 0, 0}, &oneSquare, true},  // "Centrality" as the last name part
        {{1, 0, 0}, &two, false},       // density
        {{0, 1, 0}, &oneSquare, true},  {{0, 1, 0}, &two, false},      {{0, 2, 0}, &oneSquare, false},
        {{0, 2, 0}, &two, true},        {{0, 3, 0}, &oneSquare, true}, {{0, 0, 1}, &oneBimodal, false},
        {{0, 0, 2}, &oneBimodal, true}, {{0, 0, 2}, &oneSquare, false}, {{0, 0, 1}, &none, true},
        {{0, 0, 2}, &none, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.parameters.acceptMeasure(catalogue, *c.key), c.accepted)
            << c.key->id << " " << c.parameters.category << c.parameters.inputGraphQuantity
            << c.parameters.inputGraphType;
    // Definitions as the catalogue holds them (no graph named): per-graph
    // measures take one graph, multi-cell ones several.
    const MeasureKey perGraph(velk::Measure("totalDegreeCentrality"));
    const MeasureKey multiCell(velk::Measure("pnCentrality"));
    EXPECT_TRUE(MeasureParameters({0, 1, 0}).acceptMeasure(catalogue, perGraph));
    EXPECT_FALSE(MeasureParameters({0, 2, 0}).acceptMeasure(catalogue, perGraph));
    EXPECT_FALSE(MeasureParameters({0, 1, 0}).acceptMeasure(catalogue, multiCell));
    EXPECT_TRUE(MeasureParameters({0, 2, 0}).acceptMeasure(catalogue, multiCell));
    // An id that is not in the catalogue is refused even by default parameters, which filter
    // nothing else out.
    MeasureKey unknown(velk::Measure("noSuchMeasure", kG));
    EXPECT_FALSE(MeasureParameters().acceptMeasure(catalogue, unknown));

    // Category "centrality" over the script's measures.
    auto report = make("<parameters><measureParameters category='centrality' inputGraphQuantity='' "
                       "inputGraphType=''/><input/></parameters>",
                       "<measures><measure id='density'/><measure id='betweennessCentrality'/>"
                       "<measure id='totalDegreeCentrality'/></measures>");
    std::vector<std::string> ids;
    // The centrality category drops density and keeps the other two. As both of those are
    // node-level measures, the report then has node-level but no graph-level measures to show.
    for (const velk::Measure& m : report->getMeasures()) ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"betweennessCentrality", "totalDegreeCentrality"}));
    EXPECT_FALSE(report->hasGraphLevelMeasures());
    EXPECT_TRUE(report->hasNodeLevelMeasures());
}

TEST_F(NetworkAnalysis, ComputedKeysFollowTheGraphTypes)
{
    // The three measures differ in the graphs they can take. Row degree and density work on the
    // rectangular graph ak, whereas total degree adds a node's row and column and so needs a
    // square one.
    const std::string measures =
        "<measures><measure id='totalDegreeCentrality'/><measure id='rowDegreeCentrality'/>"
        "<measure id='density'/></measures>";
    {
        auto report = make("<parameters><input><matrix id='ak'/></input></parameters>", measures);
        CNetCache cache(catalogue, agents("n", 3, {{0, 1}}, false));
        report->computeMeasures(cache);
        EXPECT_TRUE(holds(cache, "rowDegreeCentrality", "ak"));
        EXPECT_TRUE(holds(cache, "density", "ak"));
        EXPECT_FALSE(holds(cache, "totalDegreeCentrality", "ak"));
    }
    {
        // No matrix is selected here, so no key may come from a measure that runs on one graph at
        // a time. Whatever the cache holds must be a multi-cell or single-cell measure.
        auto report = make("<parameters><input/></parameters>", measures);
        CNetCache cache(catalogue, agents("n", 3, {{0, 1}}, false));
        report->computeMeasures(cache);
        for (const auto& entry : cache.getMeasureCache().store)
            EXPECT_TRUE(catalogue.isMultiCellMeasure(entry.first.id) || catalogue.isSingleCellMeasure(entry.first.id))
                << entry.first.id;
    }
}

TEST_F(NetworkAnalysis, IntroductionSentences)
{
    auto report = make("", "");
    EXPECT_EQ(report->getIntroductoryDescription(),
              (std::vector<std::string>{"Calculates a collection of measures using the selected input networks."}));
    // The numbers are again category, quantity and type: 2 is graph level, 3 is single or multiple
    // and 1 is unimodal. Each nonzero number adds one sentence after the general one, so the
    // defaults above give a single sentence and this gives four.
    report->measureParameters = {2, 3, 1};
    EXPECT_EQ(report->getIntroductoryDescription(),
              (std::vector<std::string>{"Calculates a collection of measures using the selected input networks.",
                                        "Network-level measures were computed.",
                                        "Measures taking a single input network or multiple networks were computed.",
                                        "Only unimodal networks were used."}));
    report->measureParameters = {4, 2, 2};
    const auto texts = report->getIntroductoryDescription();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], "Dyad-level measures were computed.");
    EXPECT_EQ(texts[2], "Only measures taking multiple input networks were computed.");
    EXPECT_EQ(texts[3], "Only bimodal networks were used.");
}

// ---------------------------------------------------------------- dyads

const char* const kDyadParameters =
    "<parameters><measureParameters category='dyad_level' inputGraphQuantity='' inputGraphType=''/>"
    "<rankedEntities maxRank='%'/><input><matrix id='g'/></input></parameters>";

std::string dyadParameters(int maxRank)
{
    // The one percent sign in the template marks the place of the rank limit, so 10 gives
    // maxRank='10'. Another percent sign placed earlier in the template would be replaced instead.
    std::string text = kDyadParameters;
    text.replace(text.find('%'), 1, std::to_string(maxRank));
    return text;
}

// Flattens the ranked edges to (row, column, value) and sorts them by row, then column. That makes
// a comparison independent of the order in which the container keeps its edges.
std::vector<std::tuple<int, int, float> > containerPairs(const CReportRankedEntity::DyadContainer& dyads)
{
    std::vector<std::tuple<int, int, float> > pairs;
    for (const auto& edge : dyads.top) pairs.emplace_back(edge.row, edge.col, edge.value);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

TEST_F(NetworkAnalysis, DyadsOfAnUndirectedPath)
{
    auto report = make(dyadParameters(10), "<measures><measure id='distance'/></measures>");
    CNetCache cache(catalogue, agents("n", 3, {{0, 1}, {1, 2}}, true));
    report->computeDyadLevelMeasures(cache);
    // There is one result for the single measure and graph. The path 0-1-2 has six ordered pairs,
    // but in an undirected graph each pair is listed once, with the larger index as row: 1 and 0
    // at distance 1, 2 and 0 at 2, 2 and 1 at 1.
    ASSERT_EQ(report->dyadResults.size(), 1u);
    EXPECT_EQ(containerPairs(report->dyadResults.begin()->second),
              (std::vector<std::tuple<int, int, float> >{{1, 0, 1.f}, {2, 0, 2.f}, {2, 1, 1.f}}));

    const auto graph = cache.net().getGraph(kG, true);
    // Printing works from dyadResults, so computeDyadLevelMeasures must have run before it. The
    // same pairs are shown twice, ranked from the largest and from the smallest value.
    report->printDyadLevel(cache, *graph, stream);
    const std::string name = report->getMeasureName(std::string("distance"));
    EXPECT_TRUE(contains(text.str(), name + " (Largest-valued dyads)")) << text.str();
    EXPECT_TRUE(contains(text.str(), name + " (Smallest-valued dyads)"));
    EXPECT_FALSE(contains(text.str(), "There were no dyad-level measures computed."));
}

TEST_F(NetworkAnalysis, DyadsMatchNetworkXOnARandomDirectedGraph)
{
    // The seed is fixed, but the standard leaves the algorithm of uniform_real_distribution open,
    // so another standard library may draw another graph. The test still holds, because NetworkX
    // gets the very edges that were drawn. About 52 links are expected: 870 ordered pairs times
    // 0.06.
    std::mt19937 random(36);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<std::pair<int, int> > links;
    std::ostringstream edges;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j)
            if (i != j && uniform(random) < 0.06) {
                links.emplace_back(i, j);
                edges << i << " " << j << "\n";
            }
    // Thirty agents have at most 30 * 29 = 870 ordered pairs, so a limit of 1000 cuts nothing off
    // and the full distance list can be compared.
    auto report = make(dyadParameters(1000), "<measures><measure id='distance'/></measures>");
    CNetCache cache(catalogue, agents("n", 30, links, false));
    report->computeDyadLevelMeasures(cache);
    ASSERT_EQ(report->dyadResults.size(), 1u);
    const auto pairs = containerPairs(report->dyadResults.begin()->second);

    // NetworkX's hop distances of every reachable ordered pair.
    const std::string edgeFile = test_support::tempPath(".txt");
    test_support::writeWholeFile(edgeFile, edges.str());
    // Unreachable targets are missing from NetworkX's result, and the distance of a node to itself
    // is left out here, so what remains is the set of pairs the report should list. The output is
    // sorted by source and target, the same order containerPairs produces.
    const std::string reference = test_support::runPython(
        "import sys, networkx as nx\n"
        "g = nx.DiGraph(); g.add_nodes_from(range(30))\n"
        "for line in open(sys.argv[1]):\n"
        "    a, b = line.split(); g.add_edge(int(a), int(b))\n"
        "out = []\n"
        "for s, d in nx.all_pairs_shortest_path_length(g):\n"
        "    for t, v in d.items():\n"
        "        if s != t: out.append((s, t, v))\n"
        "for s, t, v in sorted(out): print(s, t, v)\n",
        {edgeFile});
    std::remove(edgeFile.c_str());
    std::vector<std::tuple<int, int, float> > expected;
    std::istringstream lines(reference);
    int s, t;
    float v;
    while (lines >> s >> t >> v) expected.emplace_back(s, t, v);
    // If the script printed nothing, an empty reference could match an empty result; asking for
    // more than 30 pairs rules that out.
    ASSERT_GT(expected.size(), 30u);
    EXPECT_EQ(pairs, expected);
}

TEST_F(NetworkAnalysis, DyadsWithoutTheScriptMeasureOrWithRankZero)
{
    {
        // Dyads are computed only when the script lists the distance measure. With density alone
        // the results stay empty, and printing says so instead of showing an empty table.
        auto report = make(dyadParameters(10), "<measures><measure id='density'/></measures>");
        CNetCache cache(catalogue, agents("n", 3, {{0, 1}, {1, 2}}, true));
        report->computeDyadLevelMeasures(cache);
        EXPECT_TRUE(report->dyadResults.empty());
        report->printDyadLevel(cache, *cache.net().getGraph(kG, true), stream);
        EXPECT_TRUE(contains(text.str(), "There were no dyad-level measures computed.")) << text.str();
    }
    {
        // The text of the block before is still in the shared buffer and would take part in the
        // searches below, so it is emptied first.
        text.str("");
        auto report = make(dyadParameters(0), "<measures><measure id='distance'/></measures>");
        CNetCache cache(catalogue, agents("n", 3, {{0, 1}, {1, 2}}, true));
        report->computeDyadLevelMeasures(cache);
        ASSERT_EQ(report->dyadResults.size(), 1u);
        // A rank limit of 0 empties only the ranked list. The statistics do not depend on the
        // limit, which is why the mean is still (1 + 2 + 1) / 3.
        const auto& dyads = report->dyadResults.begin()->second;
        EXPECT_TRUE(dyads.top.empty());
        // The statistics count every pair: 1, 2, 1.
        EXPECT_EQ(dyads.statistics.count, 3);
        EXPECT_DOUBLE_EQ(dyads.statistics.min, 1);
        EXPECT_DOUBLE_EQ(dyads.statistics.max, 2);
        EXPECT_NEAR(dyads.statistics.mean(), 4.0 / 3.0, 1e-12);
        report->printDyadLevel(cache, *cache.net().getGraph(kG, true), stream);
        // An empty ranked list must not be taken for a network without links. The table is still
        // printed, with its Rank and Agent headings but no pairs.
        EXPECT_FALSE(contains(text.str(), "The network has no links.")) << text.str();
        EXPECT_TRUE(contains(text.str(), "Rank")) << text.str();
        EXPECT_TRUE(contains(text.str(), "Agent")) << text.str();
    }
    {
        text.str("");
        auto report = make(dyadParameters(10), "<measures><measure id='distance'/></measures>");
        // Graph g has no links here, though ak still has its one; the sentence about missing links
        // is therefore decided by the printed graph and not by the whole network.
        CNetCache cache(catalogue, agents("n", 3, {}, true));
        report->computeDyadLevelMeasures(cache);
        report->printDyadLevel(cache, *cache.net().getGraph(kG, true), stream);
        EXPECT_TRUE(contains(text.str(), "The network has no links.")) << text.str();
        EXPECT_TRUE(contains(text.str(), "All dyads have the same value.")) << text.str();
    }
}

// ---------------------------------------------------------------- multi tables on hand-filled caches

TEST_F(NetworkAnalysis, MultiTablesLeaveGapsForMissingValues)
{
    auto report = make("<parameters><input><matrix id='g'/></input></parameters>",
                       "<measures><measure id='totalDegreeCentrality'/><measure id='density'/></measures>", 3);
    // The view holds plain pointers, and the caches are owned through unique_ptr. Growing the
    // vector moves the owners but not the caches, so the pointers already in the view stay valid.
    // The caches must outlive the printing.
    std::vector<std::unique_ptr<CNetCache> > caches;
    CReportNetworkAnalysis::CacheView view;
    for (int j = 0; j < 3; ++j) {
        Network network = agents("net" + std::to_string(j), 3, {}, false);
        // The middle network lacks the graph, so nothing can be computed there.
        if (j == 1) network.removeGraph(kG);
        caches.push_back(std::make_unique<CNetCache>(catalogue, network));
        view.push_back(caches.back().get());
    }
    // Node values in the first and third caches only; density in none.
    for (int j : {0, 2}) {
        // The first network gets the values 1, 2, 6 and the third 3, 2, 6, so the maximum is 6 in
        // both. The values go straight into the store, and nothing is computed before printing.
        MeasureValue value(kAgents);
        value.nodeLevel = {1.f + j, 2.f, 6.f};
        value.isNodeLevel = true;
        caches[j]->getMeasureCache().store.insert(MeasureKey(velk::Measure("totalDegreeCentrality", kG)), value);
    }
    report->printNodeLevelMulti(view, kG, kAgents, stream);
    report->printGraphLevelMulti(view, kG, stream);
    const std::string out = text.str();
    const std::string name = report->getMeasureName(std::string("totalDegreeCentrality"));
    const std::string density = report->getMeasureName(std::string("density"));
    // Text rows: label, then one cell per network; the middle one empty.
    std::istringstream lines(out);
    std::string line;
    bool seen = false;
    while (std::getline(lines, line)) {
        if (line.find(name + " - Max") == std::string::npos) continue;
        seen = true;
        // Reading by whitespace skips an empty cell, so a row over three networks with a gap in
        // the middle yields two values. A 0 printed in place of the gap would make it three.
        std::istringstream cells(line.substr(line.find("Max") + 3));
        std::vector<std::string> values{std::istream_iterator<std::string>(cells), {}};
        EXPECT_EQ(values.size(), 2u) << line;  // the empty middle cell prints nothing
    }
    EXPECT_TRUE(seen) << out;
    // A measure found in no cache gets no row at all, unlike one missing from a single network,
    // which keeps its row with a gap. The two searches cover the name at the end of a line and the
    // name followed by a blank.
    EXPECT_FALSE(contains(out, density + "\n")) << out;
    EXPECT_FALSE(contains(out, density + " ")) << out;
    EXPECT_TRUE(contains(out, "net0")) << out;
}

// Each network's "[Unscaled]" rows come from its own values. Directed, four
// agents, total degree (in + out) worked by hand: n1 0>1 1>2 gives 1 2 1 0,
// n2 the ring 0>1>2>3>0 gives 2 2 2 2, n3 0>1 0>2 0>3 gives 3 1 1 1; the
// scaled rows are these over the measure's scale.
TEST_F(NetworkAnalysis, MultiTableUnscaledRowsAreEachNetworksDegrees)
{
    auto report = make("<parameters><input><matrix id='g'/></input></parameters>",
                       "<measures><measure id='totalDegreeCentrality'/></measures>", 3);
    const std::vector<std::vector<std::pair<int, int> > > links = {
        {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {{0, 1}, {0, 2}, {0, 3}}};
    std::vector<std::unique_ptr<CNetCache> > caches;
    CReportNetworkAnalysis::CacheView view;
    for (std::size_t j = 0; j < links.size(); ++j) {
        caches.push_back(std::make_unique<CNetCache>(catalogue, agents("n" + std::to_string(j + 1), 4, links[j], false)));
        // The measures must be in the cache before it is printed. Each network is computed in its
        // own cache, so the view below has three independent sets of values.
        report->computeMeasures(*caches.back());
        view.push_back(caches.back().get());
    }
    report->printNodeLevelMulti(view, kG, kAgents, stream);
    const std::string name = report->getMeasureName(std::string("totalDegreeCentrality"));
    // Min, Avg, Max, population Std.Dev per network.
    const std::vector<std::vector<double> > degrees = {
        {0, 1, 2, std::sqrt(0.5)}, {2, 2, 2, 0}, {1, 1.5, 3, std::sqrt(0.75)}};
    // The suffixes stand in the order of the four numbers per network above. For n1 the degrees 1,
    // 2, 1, 0 have mean 1 and squared deviations 0, 1, 0, 1, so the deviation is sqrt(2 / 4). For
    // n3 the degrees 3, 1, 1, 1 have mean 1.5 and give sqrt(3 / 4).
    const char* const suffixes[] = {" - Min", " - Avg", " - Max", " - Std.Dev"};
    std::map<std::string, std::vector<double> > rows;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        // Strips the indentation so that labels can be compared at position 0. On a line of blanks
        // find_first_not_of returns npos, and erase then empties the line.
        line.erase(0, line.find_first_not_of(' '));
        // Each line is tried against the scaled and the unscaled label of every statistic.
        // rfind(label, 0) tests for a prefix, and the character after it must be a blank or the
        // line's end, so a longer label cannot pass for a shorter one. The rest of the line is
        // read as one number per network.
        for (const char* suffix : suffixes)
            for (const std::string& label : {name + suffix, name + " [Unscaled]" + suffix})
                if (line.rfind(label, 0) == 0 && (line.size() == label.size() || line[label.size()] == ' ')) {
                    std::istringstream cells(line.substr(label.size()));
                    rows[label] = std::vector<double>{std::istream_iterator<double>(cells), {}};
                }
    }
    std::vector<double> scales;
    // The divisor is taken from each cache, not assumed. It has to exceed 1, otherwise the scaled
    // and unscaled rows would hold equal numbers and could not be told apart.
    for (const auto& cache : caches) {
        INetCache::StorePosition position;
        ASSERT_TRUE(report->getMeasure(*cache, MeasureKey(velk::Measure("totalDegreeCentrality", kG)), position));
        scales.push_back(position->second.nodeLevelScale);
        ASSERT_GT(scales.back(), 1);
    }
    for (std::size_t s = 0; s < 4; ++s) {
        // operator[] creates an empty vector for a row that was not found, so a missing row shows
        // up in the size checks below, before any element is read.
        const std::vector<double>& raw = rows[name + " [Unscaled]" + suffixes[s]];
        const std::vector<double>& scaled = rows[name + suffixes[s]];
        ASSERT_EQ(raw.size(), 3u) << suffixes[s] << "\n" << text.str();
        ASSERT_EQ(scaled.size(), 3u) << suffixes[s] << "\n" << text.str();
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(raw[j], degrees[j][s], 1e-3) << suffixes[s] << " n" << j + 1;
            EXPECT_NEAR(scaled[j], degrees[j][s] / scales[j], 1e-3) << suffixes[s] << " n" << j + 1;
        }
    }
}

// ---------------------------------------------------------------- single and comparison tables

MeasureValue graphValue(float value, float scale)
{
    // A scale of 0 means the value has no divisor. Such a value is printed once, without an
    // [Unscaled] row next to it.
    MeasureValue v;
    v.graphLevel = value;
    v.graphLevelScale = scale;
    v.isGraphLevel = true;
    return v;
}

TEST_F(NetworkAnalysis, GraphLevelRowsScaledAndUnscaled)
{
    auto report = make("<parameters><input><matrix id='g'/></input></parameters>",
                       "<measures><measure id='density'/><measure id='edgeCount'/></measures>");
    CNetCache first(catalogue, agents("net1", 3, {}, false));
    CNetCache second(catalogue, agents("net2", 3, {{0, 1}}, false));
    // Hand-filled: density 0 then 0.5 (no divisor); edge count 4 / 2 then 6 / 2.
    first.getMeasureCache().store.insert(MeasureKey(velk::Measure("density", kG)), graphValue(0, 0));
    second.getMeasureCache().store.insert(MeasureKey(velk::Measure("density", kG)), graphValue(0.5f, 0));
    first.getMeasureCache().store.insert(MeasureKey(velk::Measure("edgeCount", kG)), graphValue(4, 2));
    second.getMeasureCache().store.insert(MeasureKey(velk::Measure("edgeCount", kG)), graphValue(6, 2));
    const auto graph = first.net().getGraph(kG, true);
    const std::string density = report->getMeasureName(std::string("density"));
    const std::string edges = report->getMeasureName(std::string("edgeCount"));

    // The edge count of 4 over 2 has a scaled value of 2 and a raw value of 4, so it gets an extra
    // [Unscaled] row. Density has no divisor and gets none.
    report->printGraphLevel(first, *graph, stream);
    std::string out = text.str();
    EXPECT_TRUE(contains(out, edges + " [Unscaled]")) << out;
    EXPECT_FALSE(contains(out, density + " [Unscaled]")) << out;

    text.str("");
    // The comparison repeats the measure's name for the raw row instead of marking it as unscaled:
    // 2 against 3 in one row, 4 against 6 in the other. Density rises from 0 to 0.5, and a
    // percentage of 0 is undefined, so its row shows N/A.
    report->printGraphLevelComparison(first, second, *graph, stream);
    out = text.str();
    EXPECT_FALSE(contains(out, "[Unscaled]")) << out;
    // The edge count's name opens two rows: scaled values and raw values.
    std::istringstream lines(out);
    std::string line;
    int edgeRows = 0;
    bool densityNA = false;
    while (std::getline(lines, line)) {
        line.erase(0, line.find_first_not_of(' '));
        if (line.rfind(edges, 0) == 0) ++edgeRows;
        if (line.rfind(density, 0) == 0) densityNA = contains(line, "N/A");
    }
    EXPECT_EQ(edgeRows, 2) << out;
    EXPECT_TRUE(densityNA) << out;
    EXPECT_TRUE(contains(out, "%Differenc"));  // the column is 10 characters wide
}

TEST_F(NetworkAnalysis, NodeLevelRowsMatchNumPy)
{
    auto report = make("<parameters><input><matrix id='g'/></input></parameters>",
                       "<measures><measure id='totalDegreeCentrality'/></measures>");
    CNetCache cache(catalogue, agents("n", 6, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {0, 5}}, false));
    report->computeMeasures(cache);
    report->printNodeLevel(cache, *cache.net().getGraph(kG, true), kAgents, stream);
    const std::string out = text.str();
    INetCache::StorePosition position;
    ASSERT_TRUE(report->getMeasure(cache, MeasureKey(velk::Measure("totalDegreeCentrality", kG)), position));
    std::ostringstream values;
    // The file starts with the divisor, followed by the stored node values. A divisor of 0 means
    // unscaled, so 1 is written in its place to keep the script from dividing by zero.
    values << (position->second.nodeLevelScale != 0 ? position->second.nodeLevelScale : 1.0f);
    for (float v : position->second.nodeLevel) values << " " << v;
    const std::string file = test_support::tempPath(".txt");
    test_support::writeWholeFile(file, values.str() + "\n");
    // The division is done in single precision and the statistics in double. NumPy's std() divides
    // by the number of values, giving the population deviation. The output order is minimum, mean,
    // maximum, deviation, the same as the cells of the printed row.
    const std::string reference = test_support::runPython(
        "import sys, numpy as np\n"
        "v = [float(x) for x in open(sys.argv[1]).read().split()]\n"
        "a = (np.array(v[1:], dtype=np.float32) / np.float32(v[0])).astype(np.float64)\n"
        "print('%.8f %.8f %.8f %.8f' % (a.min(), a.mean(), a.max(), a.std()))\n",
        {file});
    std::remove(file.c_str());
    std::istringstream expectedText(reference);
    std::vector<double> expected{std::istream_iterator<double>(expectedText), {}};
    // Four numbers must have come back from the script before expected is indexed in the loop
    // below.
    ASSERT_EQ(expected.size(), 4u);
    const std::string name = report->getMeasureName(std::string("totalDegreeCentrality"));
    std::istringstream lines(out);
    std::string line;
    bool seen = false;
    while (std::getline(lines, line)) {
        line.erase(0, line.find_first_not_of(' '));
        // The scaled and unscaled rows start with the same measure name, so the unscaled one has
        // to be skipped. Searching for the shortened "[Unsc" also finds a label that is cut off
        // after those letters.
        if (line.rfind(name, 0) != 0 || contains(line, "[Unsc")) continue;
        seen = true;
        std::istringstream cells(line.substr(name.size()));
        std::vector<double> got{std::istream_iterator<double>(cells), {}};
        ASSERT_EQ(got.size(), 4u) << line;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 1e-3) << i << " " << line;
    }
    EXPECT_TRUE(seen) << out;
}

// ---------------------------------------------------------------- k-centrality

class KCentrality : public NetworkAnalysis {
protected:
    // Uses the base fixture's make() with the k-centrality id and always selects g. The radii are
    // passed as ready XML elements; an empty text still leaves a radiusValues element in place,
    // which init() requires.
    std::unique_ptr<CReportKCentrality> makeK(const std::string& radii, const std::string& measures)
    {
        return make<CReportKCentrality>("<parameters><input><matrix id='g'/></input><radiusValues>" + radii +
                                            "</radiusValues></parameters>",
                                        measures, 1, "k-centrality");
    }
};

TEST_F(KCentrality, RadiusColumnsAndKeys)
{
    const std::string measures = "<measures><measure id='closenessCentrality'/></measures>";
    auto report = makeK("<radius value='2'/><radius value='1'/><radius value='2'/>", measures);
    // The radii form an ordered set: the repeated 2 is kept once, 1 comes before 2 whatever their
    // order in the script, and 0 is added for the baseline without being listed.
    EXPECT_EQ(report->radiusValues, (std::set<float>{0.f, 1.f, 2.f}));
    // These settings hold although the script has no measureParameters element: the report
    // confines itself to measures on a single graph and makes no top-node tables.
    EXPECT_EQ(report->measureParameters.inputGraphQuantity, 1);
    EXPECT_FALSE(report->createTopNodeTables);

    // Keys: the baseline carries no radius, the others differ by radius.
    const MeasureKey base = k_centrality::createKey("closenessCentrality", kG, 0);
    const MeasureKey one = k_centrality::createKey("closenessCentrality", kG, 1);
    const MeasureKey two = k_centrality::createKey("closenessCentrality", kG, 2);
    // getParameter returns parameters.end() for a parameter that is absent. Radius 0 therefore
    // gives a key without the parameter, that is, the ordinary measure without a limit.
    EXPECT_EQ(base.input.getParameter("radius"), base.input.parameters.end());
    EXPECT_NE(one.input.getParameter("radius"), one.input.parameters.end());
    // The radius has to take part in key equality. If it did not, the values for radius 1 and
    // radius 2 would share one place in the cache and both columns would show the same numbers.
    EXPECT_FALSE(velk::Measure::Equals(one, two));
    EXPECT_FALSE(velk::Measure::Equals(base, one));

    // One measure with three radii gives three entries, and the one for the baseline comes first.
    const auto keyNodes = report->getKeyNodeMeasures(kG);
    ASSERT_EQ(keyNodes.size(), 3u);
    for (const auto& m : keyNodes) EXPECT_EQ(m.id, "closenessCentrality");
    EXPECT_EQ(keyNodes[0].input.getParameter("radius"), keyNodes[0].input.parameters.end());

    // Graph-level header.
    CNetCache cache(catalogue, agents("n", 4, {{0, 1}, {1, 2}, {2, 3}}, false));
    report->printGraphLevel(cache, *cache.net().getGraph(kG, true), stream);
    const std::string out = text.str();
    // Comparing positions in the text checks the order of the columns: the baseline, then the
    // radii in ascending order.
    const auto baseline = out.find("Baseline");
    const auto k1 = out.find("K = 1");
    const auto k2 = out.find("K = 2");
    ASSERT_NE(baseline, std::string::npos) << out;
    EXPECT_LT(baseline, k1);
    EXPECT_LT(k1, k2);

    // No radius: the baseline alone.
    EXPECT_EQ(makeK("", measures)->radiusValues, (std::set<float>{0.f}));
}

TEST_F(KCentrality, SkipsBimodalAndDuplicateSections)
{
    // The graph below is symmetric, so in-degree ranks the agents exactly as total degree does.
    // Only the section for total degree may be printed.
    auto report = makeK("<radius value='1'/>",
                        "<measures><measure id='inDegreeCentrality'/><measure id='totalDegreeCentrality'/>"
                        "</measures>");
    // A graph between agents and knowledge is refused, since this report works on square graphs.
    EXPECT_FALSE(report->isValidGraph(kAK));
    EXPECT_TRUE(report->isValidGraph(kG));
    CNetCache cache(catalogue, agents("n", 4, {{0, 1}, {1, 2}, {2, 3}}, true));
    report->computeMeasures(cache);
    report->printNodeLevel(cache, *cache.net().getGraph(kG, true), kAgents, stream);
    const std::string out = text.str();
    EXPECT_FALSE(contains(out, report->getMeasureName(std::string("inDegreeCentrality")))) << out;
    EXPECT_TRUE(contains(out, report->getMeasureName(std::string("totalDegreeCentrality")))) << out;
}

TEST_F(KCentrality, InvertedWeightsGetNoSectionOnABinaryGraph)
{
    // The report entry's node-level group: closeness on inverted link
    // weights and total degree.
    CMeasureScript::Report::MeasureGroup group;
    group.id = "nodeLevel";
    CMeasureScript::Report::Measure closeness;
    // The result of setGeodesicInvertedParameter is a plain Measure, so it is assigned to the base
    // part only. The members that Report::Measure adds keep their initial values.
    static_cast<velk::Measure&>(closeness) = velk::setGeodesicInvertedParameter(velk::Measure("closenessCentrality"), true);
    CMeasureScript::Report::Measure degree;
    degree.id = "totalDegreeCentrality";
    group.measures = {closeness, degree};
    // The group is added to the catalogue before makeK constructs a report from it. It stays there
    // for both passes of the loop below.
    for (auto& entry : catalogue.reports)
        if (entry.id == "k-centrality") entry.groups.push_back(group);
    for (const bool binary : {true, false}) {
        // Sections are counted over the whole buffer, so the first pass's output would otherwise
        // be counted again in the second.
        text.str("");
        auto report = makeK("<radius value='1'/>",
                            "<measures><measure id='closenessCentrality'/><measure id='totalDegreeCentrality'/>"
                            "</measures>");
        Network network = agents("n", 4, {{0, 1}, {1, 2}, {2, 3}}, false);
        // All links have weight 1 in both passes, so only this flag decides the outcome. On a
        // binary graph inverting a weight changes nothing, as 1 / 1 = 1, and closeness on inverted
        // weights gets no section, which leaves total degree alone.
        network.getGraph(kG, true)->matrixProperties.binary = binary;
        CNetCache cache(catalogue, network);
        report->computeMeasures(cache);
        report->printNodeLevel(cache, *cache.net().getGraph(kG, true), kAgents, stream);
        std::string out = text.str();
        int sections = 0;
        // Each section has one "Statistic" heading, so counting the word counts the sections. The
        // search goes on one character after the last hit, which keeps the loop moving forward.
        for (std::size_t at = out.find("Statistic"); at != std::string::npos; at = out.find("Statistic", at + 1))
            ++sections;
        EXPECT_EQ(sections, binary ? 1 : 2) << out;
    }
}

TEST_F(KCentrality, StatisticsRowsMatchNumPy)
{
    auto report = makeK("<radius value='1'/><radius value='2'/>",
                        "<measures><measure id='closenessCentrality'/></measures>");
    // A directed path with a branch: truncating the searches changes values.
    CNetCache cache(catalogue, agents("n", 6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {1, 5}, {5, 0}}, false));
    // The measure is computed for the baseline and for radii 1 and 2, each under its own key. Both
    // the printing below and the reference file read these cached values.
    report->computeMeasures(cache);
    report->printNodeLevelMeasure(cache, "closenessCentrality", kG, stream);
    const std::string out = text.str();

    std::ostringstream rows;
    // The set is walked in ascending order, so the lines of the file are the baseline, radius 1
    // and radius 2, the same order as the table's columns. Each line starts with that radius's own
    // divisor, with 1 in place of 0.
    for (float k : report->radiusValues) {
        INetCache::StorePosition position;
        ASSERT_TRUE(report->getMeasure(cache, k_centrality::createKey("closenessCentrality", kG, k), position)) << k;
        const MeasureValue& value = position->second;
        rows << (value.nodeLevelScale != 0 ? value.nodeLevelScale : 1.0f);
        for (float v : value.nodeLevel) rows << " " << v;
        rows << "\n";
    }
    const std::string file = test_support::tempPath(".txt");
    test_support::writeWholeFile(file, rows.str());
    // The output order is minimum, maximum, mean, deviation, as in labels below; this differs from
    // the node-level test above, where the mean comes second.
    const std::string reference = test_support::runPython(
        "import sys, numpy as np\n"
        "for line in open(sys.argv[1]):\n"
        "    v = [float(x) for x in line.split()]\n"
        "    a = np.array(v[1:], dtype=np.float32) / np.float32(v[0])\n"
        "    a = a.astype(np.float64)\n"
        "    print('%.8f %.8f %.8f %.8f' % (a.min(), a.max(), a.mean(), a.std()))\n",
        {file});
    std::remove(file.c_str());
    std::vector<std::vector<double> > expected;  // per radius: min max avg std
    std::istringstream lines(reference);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        expected.emplace_back(std::istream_iterator<double>(cells), std::istream_iterator<double>());
    }
    // One line per radius is needed before expected is indexed by radius below.
    ASSERT_EQ(expected.size(), 3u);
    const char* labels[] = {"Min", "Max", "Avg", "Stddev"};
    for (int r = 0; r < 4; ++r) {
        // The table has statistics as rows and radii as columns, while expected has one line per
        // radius, hence expected[k][r]. The blank after the label keeps a longer word that starts
        // with the same letters from matching.
        const auto at = out.find(std::string(labels[r]) + " ");
        ASSERT_NE(at, std::string::npos) << out;
        const auto end = out.find('\n', at);
        // Cuts out the text between the label and the end of its line, so the numbers read belong
        // to this row only. There must be three of them, one for each radius.
        std::istringstream cells(out.substr(at + std::string(labels[r]).size(), end - at - std::string(labels[r]).size()));
        std::vector<double> got{std::istream_iterator<double>(cells), {}};
        ASSERT_EQ(got.size(), 3u) << out;
        // The stream rounds to its decimal places.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[k][r], 1e-3) << labels[r] << " radius column " << k;
    }
}

}  // namespace
