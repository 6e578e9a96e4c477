// The key-entity report inside the library: parameters, the measure lists
// of each node type (catalogue group, unimodal and bimodal defaults, the
// geodesic radius), what is declared and computed, the node-class pages on
// a hand-built network, and the attribute precondition.

#include <gtest/gtest.h>

#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/key_entity/velkreports_key_entity.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;
using velk::utils::OutStream;
namespace reports = velk::reports;

namespace {

// A small entry that the tests can reason about: the agent group holds a
// default (betweenness on agent x agent) and a bimodal default with its own
// alias (row degree on agent x knowledge).
const char* const kEntry =
    "<report id='keyEntity' name='Key Entity'><description>Test entry.</description>"
    "<properties isLargeScale='true' hasComparisonFormat='false' hasMultiFormat='false'/><measures>"
    "<group id='agentLevel'>"
    "<measure id='closenessCentrality'><input><matrix sourceType='agent' targetType='agent'/></input></measure>"
    "<measure id='betweennessCentrality'><input><matrix sourceType='agent' targetType='agent'/></input></measure>"
    "<measure id='rowDegreeCentrality' alias='Knowledge holders'><input><matrix sourceType='agent' "
    "targetType='knowledge'/></input></measure></group>"
    "<group id='eventLevel'><measure id='totalDegreeCentrality'><input><matrix sourceType='event' "
    "targetType='event'/></input></measure></group>"
    "<group id='taskLevel'><measure id='cognitiveDemand'><input><matrix sourceType='task' targetType='task'/>"
    "</input></measure></group>"
    "<group id='defaultUnimodal'><measure id='totalDegreeCentrality'/><measure id='betweennessCentrality'/></group>"
    "<group id='performanceLevel'><measure id='density'/><measure id='averageDistance'/></group>"
    "</measures></report>";

// Fixture for the key-entity tests. SetUp puts the small entry kEntry in place of the catalogue's
// own one, so the expected lists below can be worked out by hand, and make() builds a report on
// it. The script, loader and progress listener that the report points to live in the fixture, so
// they outlast a report held by a test body.
class KeyEntity : public ReportFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the loop below edits the fixture's catalogue
        // in place.
        ReportFixture::SetUp();
        TiXmlDocument document;
        document.Parse(kEntry);
        CMeasureScript::Report entry;
        entry.parse(document.RootElement());
        // The id is compared with exact case. A catalogue without a "keyEntity" entry would be
        // left as it is, and the tests would then run without kEntry.
        for (auto& report : catalogue.reports)
            if (report.id == "keyEntity") report = entry;
    }

    // Writes a script around `parameters`, wires up the report and stops after init(), so a test
    // can call single steps without opening an output file. `parameters` is spliced in as raw XML
    // and must be empty or a complete parameters element. A second call replaces the loader that
    // the earlier report still points to, so loops keep the report local to one round.
    std::unique_ptr<CReportKeyEntity> make(const std::string& parameters, const std::string& id = "keyentity",
                                           const std::string& formats = "<format>text</format>")
    {
        parseScript("<report id='" + id + "' filename='" + out("ke") + "'><formats>" + formats + "</formats>" +
                        parameters + "</report>",
                    "", "<measures allMeasures='true'/>");
        loader = std::make_unique<CountingLoader>(catalogue, 1);
        auto report = std::make_unique<CReportKeyEntity>(catalogue, *script);
        report->setReportId(id);
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->scriptLoader = loader.get();
        // The listeners, loader and report id are set before init(), so they are in place for
        // whatever it reads or reports.
        report->init();
        return report;
    }

    std::ostringstream progressText;
    // Takes the address of progressText, which must therefore stay declared before it: members are
    // built in declaration order and destroyed in reverse.
    velk::CProgress progress{&progressText};
    // Owned here while the report holds a plain pointer to it.
    std::unique_ptr<CountingLoader> loader;
};

// Display names in list order, so one comparison covers the order, the aliases and the duplicates
// of a measure list.
std::vector<std::string> names(const CMeasureScript& catalogue, const CReportRankedEntity::MeasureVec& vec)
{
    std::vector<std::string> out;
    for (const auto& m : vec) out.push_back(catalogue.getMeasureName(m));
    return out;
}

// Source and target type of the first input graph, such as "agentxknowledge", or an empty string
// for a measure without input graphs. It gives types and not ids, so two agent node sets look the
// same here.
std::string inputOf(const velk::Measure& m)
{
    return m.input.graphs.empty() ? "" : m.input.graphs.begin()->type.source.type + "x" +
                                             m.input.graphs.begin()->type.target.type;
}

// "intelligence" is a second id for the same report: the object made for it still calls itself
// "keyEntity".
TEST_F(KeyEntity, FactoryCreatesTheReportForBothIdsInAnyCase)
{
    parseScript("<report id='keyentity' filename='" + out("ke") + "'><formats><format>text</format></formats></report>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    for (const char* id : {"keyentity", "KeyEntity", "intelligence", "INTELLIGENCE"}) {
        std::unique_ptr<CReport> report(factory.create(id));
        // The cast also yields null when create() returns null, so this one check covers both an
        // unknown id and a wrong report type, and guards the call below.
        ASSERT_NE(dynamic_cast<CReportKeyEntity*>(report.get()), nullptr) << id;
        EXPECT_EQ(report->getReportName(), "keyEntity") << id;
    }
}

// Naming no class selects all five, while naming some selects just those. The presence of the
// element decides and not its text, so "no" inside whoAnalysis still selects WHO. A radius that is
// missing or not a number reads as 0.
TEST_F(KeyEntity, Parameters)
{
    const std::set<reports::NodeClass> all{reports::WHO, reports::WHAT, reports::WHY, reports::WHERE, reports::HOW};
    const struct {
        const char* parameters;
        std::set<reports::NodeClass> analyses;
        int radius;
        bool pictures;
    } cases[] = {
        {"", all, 0, false},
        {"<parameters><whyAnalysis/></parameters>", {reports::WHY}, 0, false},
        {"<parameters><whoAnalysis>no</whoAnalysis><whereAnalysis/><kCentrality radius='2'/><createNetworkPictures/>"
         "</parameters>",
         {reports::WHO, reports::WHERE},
         2,
         true},
        {"<parameters><kCentrality/></parameters>", all, 0, false},
        {"<parameters><kCentrality radius='x'/></parameters>", all, 0, false},
    };
    for (const auto& c : cases) {
        auto report = make(c.parameters);
        EXPECT_EQ(report->analyses, c.analyses) << c.parameters;
        EXPECT_EQ(report->kCentralityRadius, c.radius) << c.parameters;
        EXPECT_EQ(report->createNetworkPictures, c.pictures) << c.parameters;
    }
    // The constructor's default is replaced by the parameter reading.
    parseScript("<report id='keyentity' filename='" + out("ke") + "'/>");
    // Built directly, without make() and its init(), the report still has the constructor's value
    // true. The first case above, also without parameters, ends with false.
    EXPECT_TRUE(CReportKeyEntity(catalogue, *script).createNetworkPictures);
}

// The three group measures come first. Of the two unimodal defaults, total degree is added and
// betweenness is dropped, because the group already has it on agent x agent. Then come up to three
// bimodal defaults for each other node type. Knowledge gets two, since the group already holds its
// row degree. That makes 3 + 1 + 5 x 3 + 2 = 21 names.
TEST_F(KeyEntity, AgentListIsGroupThenUnimodalThenBimodalDefaults)
{
    auto report = make("");
    CReportRankedEntity::MeasureVec vec;
    report->getAgentLevelMeasures(vec);
    const std::vector<std::string> expected = {
        "Centrality, Closeness", "Centrality, Betweenness", "Knowledge holders", "Centrality, Total Degree",
        "Most organization (row degree centrality)", "Complete Exclusivity - organization (complete exclusivity)",
        "Specialization - organization (exclusivity)",
        // knowledge: the group's own row degree keeps its alias and place
        "Complete Exclusivity - knowledge (complete exclusivity)", "Specialization - knowledge (exclusivity)",
        "Most resource (row degree centrality)", "Complete Exclusivity - resource (complete exclusivity)",
        "Specialization - resource (exclusivity)", "Most task (row degree centrality)",
        "Complete Exclusivity - task (complete exclusivity)", "Specialization - task (exclusivity)",
        "Agent at the most event (row degree centrality)", "Complete Exclusivity - event (complete exclusivity)",
        "Specialization - event (exclusivity)", "Agent at the most location (row degree centrality)",
        "Complete Exclusivity - location (complete exclusivity)", "Specialization - location (exclusivity)"};
    EXPECT_EQ(names(catalogue, vec), expected);
    // EXPECT_EQ above lets the test run on after a mismatch, so this assertion protects the
    // indexed reads that follow.
    ASSERT_EQ(vec.size(), expected.size());
    EXPECT_EQ(inputOf(vec[1]), "agentxagent");
    EXPECT_EQ(inputOf(vec[2]), "agentxknowledge");
    // The entry gives this unimodal default no input, so agent x agent shows that it was bound to
    // the level's own node type.
    EXPECT_EQ(inputOf(vec[3]), "agentxagent");
    EXPECT_EQ(inputOf(vec.back()), "agentxlocation");
}

// The event level uses its own wording for some bimodal defaults. The vector is reused from call
// to call on purpose: it still holds the event measures when the organization level is asked for,
// so finding it empty shows that old content is removed even when there is nothing to add.
TEST_F(KeyEntity, EventLevelNamesAndMissingGroups)
{
    auto report = make("");
    CReportRankedEntity::MeasureVec vec;
    report->getEventLevelMeasures(vec);
    std::vector<std::string> got = names(catalogue, vec);
    const std::vector<std::string> knowledge = {"Most knowledge (row degree centrality)",
                                                "Event with exclusive knowledge (complete exclusivity)",
                                                "Event with nearly exclusive knowledge (exclusivity)"};
    // Looks for the three names as one unbroken run, so their order and adjacency are checked
    // without fixing the rest of the list.
    const auto at = std::search(got.begin(), got.end(), knowledge.begin(), knowledge.end());
    EXPECT_NE(at, got.end());
    // Exactly one match, so a default that was added twice would fail here.
    EXPECT_EQ(std::count(got.begin(), got.end(), "Event at the most location (row degree centrality)"), 1);
    // No organization group in the entry: no measures, not even defaults.
    report->getOrganizationLevelMeasures(vec);
    EXPECT_TRUE(vec.empty());
    // A belief node set gets nothing; an agent node set gets the list bound
    // to itself.
    report->getLevelMeasures(nodeset("beliefs", "belief"), vec);
    EXPECT_TRUE(vec.empty());
    report->getLevelMeasures(nodeset("Staff", "AGENT"), vec);
    ASSERT_FALSE(vec.empty());
    // The measures are bound to the node set that was passed in and not to a general agent set.
    // Its id reads back in lower case, and the type matches although it was given as "AGENT".
    EXPECT_EQ(vec[0].input.graphs.begin()->type.source.id, "staff");
}

// The radius goes into the geodesic measures of the node levels, while the performance measures
// stay without it even when they are geodesic.
TEST_F(KeyEntity, RadiusReachesGeodesicMeasuresOfTheLevelsOnly)
{
    auto report = make("<parameters><kCentrality radius='2'/></parameters>");
    CReportRankedEntity::MeasureVec vec;
    report->getAgentLevelMeasures(vec);
    int geodesic = 0;
    for (const auto& m : vec) {
        const bool isGeodesic = catalogue.measures.find(m)->geodesic;
        geodesic += isGeodesic;
        // Setting radius 2 again changes nothing on a measure that already carries it, so the two
        // are equal. On a measure that never got the radius it adds a parameter, and they differ.
        // Equality must therefore agree with the geodesic flag in both directions.
        EXPECT_EQ(velk::Measure::Equals(m, velk::setGeodesicRadiusParameter(m, 2)), isGeodesic) << m.id;
        if (isGeodesic) {
            EXPECT_EQ(velk::getGeodesicRadius(m), 2) << m.id;
        }
    }
    EXPECT_GE(geodesic, 2);  // closeness and betweenness at least
    CReportRankedEntity::MeasureVec performance;
    report->getPerformanceMeasures(performance);
    ASSERT_EQ(performance.size(), 2u);
    EXPECT_TRUE(catalogue.measures.find(performance[1])->geodesic);
    // The second performance measure is averageDistance. It is geodesic, so the empty parameter
    // list shows that the radius was held back and not merely inapplicable.
    EXPECT_TRUE(performance[1].input.parameters.empty());
}

// The entry does have a taskLevel group with cognitiveDemand, so its absence from the declared set
// comes from the report and not from the test data.
TEST_F(KeyEntity, DeclaredMeasuresLackTheTaskLevel)
{
    auto report = make("");
    CMeasureMultiSetT<velk::Measure> set;
    report->getMeasures(set);
    EXPECT_EQ(set.count(velk::Measure("cognitiveDemand")), 0u);
    // Checks the source type alone. Task may still be a target, as in the agent level's agent x
    // task defaults.
    for (const auto& m : set)
        for (const auto& g : m.input.graphs) EXPECT_NE(g.type.source.type, "task") << m.id;
    EXPECT_EQ(set.count(velk::Measure("density")), 1u);
    EXPECT_EQ(set.count(velk::Measure("closenessCentrality")), 1u);
}

// Compares the id and ignores the input, so a measure counts as computed if it was stored for any
// graph.
bool computed(const CNetCache& cache, const std::string& id)
{
    for (const auto& entry : cache.getMeasureCache().store)
        if (entry.first.id == id) return true;
    return false;
}

// Three node sets for the page tests: "Staff" with links a to b to c, "Boards" with a graph but no
// links, and "Places" in no graph at all.
Network twoClasses()
{
    Network network = makeNetwork("n1", {{nodeset("Staff"), {"a", "b", "c"}},
                                         {nodeset("Boards", "organization"), {"o1"}},
                                         {nodeset("Places", "location"), {"l1"}}});
    auto g = network.addGraph(kvr::GraphID(nodeset("Staff"), nodeset("Staff"), "g"), 3, 3);
    g->setEdge(0, 1, 1);
    g->setEdge(1, 2, 1);
    // Left without edges: the graph is there so that "Boards" is touched by one, which sets it
    // apart from "Places".
    auto o = network.addGraph(kvr::GraphID(nodeset("Boards", "organization"), nodeset("Boards", "organization"), "o"),
                              1, 1);
    (void)o;
    return network;
}

// Total degree stands for the agent measures, which must be missing when just the why analysis is
// chosen. Density is a performance measure and is computed whatever classes are selected.
TEST_F(KeyEntity, ComputeOnlyTheSelectedClasses)
{
    const struct {
        const char* parameters;
        bool agentMeasures;
    } cases[] = {{"<parameters><whyAnalysis/></parameters>", false}, {"", true}};
    for (const auto& c : cases) {
        auto report = make(c.parameters);
        // A new cache for each case, so that results stored by one case cannot satisfy the check
        // of the next.
        CNetCache cache(catalogue, twoClasses());
        report->computeMeasures(cache);
        EXPECT_EQ(computed(cache, "totalDegreeCentrality"), c.agentMeasures) << c.parameters;
        EXPECT_TRUE(computed(cache, "density")) << c.parameters;
    }
}

TEST_F(KeyEntity, NodeClassPagesOfOneNetwork)
{
    auto report = make("<parameters><whoAnalysis/><whereAnalysis/></parameters>");
    CNetCache cache(catalogue, twoClasses());
    // Fills the cache that printSingleReport reads from below.
    report->computeMeasures(cache);
    std::ostringstream text;
    OutStream stream(text);
    report->printSingleReport(cache, stream);
    const std::string page = text.str();
    // Node sets in id order: "boards" before "staff"; the location set is
    // touched by no graph.
    const auto boards = page.find("Key Boards - Who Analysis");
    const auto staff = page.find("Key Staff - Who Analysis");
    // Both positions are asserted before they are compared. npos is the largest size_t value, so a
    // missing "Staff" entry would otherwise pass the order check.
    ASSERT_NE(boards, std::string::npos) << page;
    ASSERT_NE(staff, std::string::npos) << page;
    EXPECT_LT(boards, staff);
    EXPECT_NE(page.find("Where Analysis could not be computed because there is insufficient network data."),
              std::string::npos)
        << page;
    // A class that was not selected is left out entirely, unlike the selected where class, which
    // gets a message when it has no data.
    EXPECT_EQ(page.find("How Analysis"), std::string::npos);
    EXPECT_NE(page.find("Table of Contents"), std::string::npos);
}

// The attribute page needs exactly one network and a known node set that has an attribute. One
// attribute on one of the three nodes is enough. The same cache listed twice counts as two
// networks and is refused, although both entries have the attribute.
TEST_F(KeyEntity, AttributesArePrerequisiteOfTheAttributePage)
{
    auto report = make("");
    Network network = twoClasses();
    // Must stay ahead of addNodeAttribute, since this cache stands for the network without
    // attributes.
    CNetCache plain(catalogue, network);
    network.getNodeSet(nodeset("Staff"), true)->addNodeAttribute(0, CAttribute("gender", AttributeType::CATEGORY_TEXT, true, CData(std::string("female"))));
    CNetCache withAttribute(catalogue, network);
    NetCacheDataT<CNetCache> one, two;
    one.caches.push_back(&withAttribute);
    two.caches.push_back(&withAttribute);
    two.caches.push_back(&withAttribute);
    NetCacheDataT<CNetCache> none;
    none.caches.push_back(&plain);
    EXPECT_TRUE(local::canAnalyzeAttributes(*report, one, nodeset("Staff")));
    EXPECT_FALSE(local::canAnalyzeAttributes(*report, one, nodeset("Other")));
    EXPECT_FALSE(local::canAnalyzeAttributes(*report, two, nodeset("Staff")));
    EXPECT_FALSE(local::canAnalyzeAttributes(*report, none, nodeset("Staff")));
}

}  // namespace

namespace {

// Node sets {a,b,c} and {b,c,d}: b->c in both, a->b in the first only; the
// first network also has a graph "h" that the second lacks.
std::pair<Network, Network> hammingPair()
{
    const kvr::NodeSetID agents = nodeset("agent");
    const kvr::GraphID g(agents, agents, "g");
    Network first = makeNetwork("first", {{agents, {"a", "b", "c"}}});
    auto g1 = first.addGraph(g, 3, 3);
    g1->setEdge(1, 2, 1);
    g1->setEdge(0, 1, 1);
    auto h = first.addGraph(kvr::GraphID(agents, agents, "h"), 3, 3);
    h->setEdge(2, 0, 1);
    Network second = makeNetwork("second", {{agents, {"b", "c", "d"}}});
    auto g2 = second.addGraph(g, 3, 3);
    // Edges use positions within each network's own node list, so b to c is (1, 2) in the first
    // network and (0, 1) here.
    g2->setEdge(0, 1, 1);
    // No self-loops: 3 x 2 possible links per graph.
    for (Network* network : {&first, &second})
        for (auto& graph : network->graphs) graph.matrixProperties.diagonal = false;
    // Returned by value, so a test may change its pair, as the Hamming test does when it removes
    // "h".
    return {first, second};
}

std::vector<std::string> lines(const std::string& text)
{
    // getline drops the line ends and still yields a last line that has none. Empty text gives an
    // empty list.
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The words of a line, split at blanks.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The line that starts with `first` as its first word, after `from`.
std::vector<std::string> row(const std::string& text, const std::string& first, std::size_t from = 0)
{
    // Cutting at `from` may start in the middle of a line, and that remainder is then tested as a
    // line of its own. `from` must not be npos, for which substr throws, so callers assert their
    // find() results first.
    const std::vector<std::string> all = lines(text.substr(from));
    for (const std::string& line : all) {
        const auto w = words(line);
        // The whole first word must match and the first hit wins. When nothing matches, the empty
        // result makes the caller's comparison fail and print the text.
        if (!w.empty() && w[0] == first) return w;
    }
    return {};
}

TEST_F(KeyEntity, PerformanceOfTwoNetworks)
{
    auto report = make("");
    auto pair = hammingPair();
    CNetCache first(catalogue, pair.first), second(catalogue, pair.second);
    NetCachePointerVecT<CNetCache> caches(first, second);
    std::ostringstream text;
    OutStream stream(text);
    // Prints into `text`, which is read back below. The rows are compared word by word, so column
    // widths do not matter.
    report->printPerformance(caches, first, second, stream);
    const std::string out = text.str();
    EXPECT_EQ(row(out, "Measure"), (std::vector<std::string>{"Measure", "first", "second", "%Difference"})) << out;
    EXPECT_EQ(row(out, "agent"), (std::vector<std::string>{"agent", "3", "3"})) << out;
    // Density of g: 2/6 against 1/6 (no self-loops); h only in the first.
    const std::size_t density = out.find("Density");
    ASSERT_NE(density, std::string::npos) << out;
    // The change is relative to the first network: (1/6 - 2/6) / (2/6) = -50%. The search starts
    // at the "Density" title so that rows of earlier tables are passed over.
    EXPECT_EQ(row(out, "g", density), (std::vector<std::string>{"g", "0.333333", "0.166667", "-50%"})) << out;
    // A graph missing from the second network shows "-" there, and the row has no difference cell.
    EXPECT_EQ(row(out, "h", density), (std::vector<std::string>{"h", "0.166667", "-"})) << out;
    EXPECT_NE(out.find("Hamming Distances"), std::string::npos);
}

// Networks that are not conformed get both tables. Among conformed ones, method 1 leaves out the
// intersect table, method 2 the union table and method 3 both.
TEST_F(KeyEntity, HammingTablesFollowTheConformMethod)
{
    auto report = make("");
    auto pair = hammingPair();
    // Leaves "g" as the sole graph of both networks, which the hand-worked distances depend on.
    pair.first.removeGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "h"));
    CNetCache first(catalogue, pair.first), second(catalogue, pair.second);
    const std::string intersectText = "Intersect Hamming Distance";
    const std::string unionText = "Union Hamming Distance";
    const struct {
        bool conformed;
        int method;
        bool intersect;
        bool unionTable;
    } cases[] = {{false, 0, true, true}, {true, 1, false, true}, {true, 2, true, false}, {true, 3, false, false}};
    for (const auto& c : cases) {
        // Built anew for each case, because the conform flags below are set on this object.
        NetCachePointerVecT<CNetCache> caches(first, second);
        caches.conformed = c.conformed;
        caches.conformMethod = c.method;
        std::ostringstream text;
        OutStream stream(text);
        report->printPerformanceHammingDistance(caches, stream);
        const std::string out = text.str();
        const std::size_t i = out.find(intersectText), u = out.find(unionText);
        EXPECT_EQ(i != std::string::npos, c.intersect) << out;
        EXPECT_EQ(u != std::string::npos, c.unionTable) << out;
        if (!c.conformed) {
            // Hand-worked: the shared nodes b, c agree (0); over the union
            // {a,b,c,d} one link of 4 x 3 possible differs (1/12).
            ASSERT_LT(i, u);
            // The first row after the header row of network ids.
            const std::size_t rows = out.find("second", i + intersectText.size());
            // `rows` points at "second" within the header row, so the cut text starts with that
            // word and the header cannot be taken for the row "first". The table is a lower
            // triangle: this row holds just its diagonal cell.
            EXPECT_EQ(row(out, "first", rows), (std::vector<std::string>{"first", "0.0"})) << out;
            // The first cell is the distance to "first" and prints as "0", while the diagonal
            // prints as "0.0".
            EXPECT_EQ(row(out, "second", i), (std::vector<std::string>{"second", "0", "0.0"})) << out;
            const auto unionRow = row(out, "second", u);
            ASSERT_EQ(unionRow.size(), 3u) << out;
            // a to b is the one differing link, 1/12 = 0.0833. The tolerance allows for the
            // rounding of the printed text.
            EXPECT_NEAR(std::stod(unionRow[1]), 1.0 / 12, 1e-4);
            EXPECT_EQ(unionRow[2], "0.0");
        }
    }
}

// A size property wins over the node count: agent in "a" has two nodes but reads 7, given as text.
// Without the property the nodes are counted, so knowledge is 1 in "a", and 0 in "b", which lacks
// it. The set "other", found in "b" alone, gets no row.
TEST_F(KeyEntity, NodeSizesReadTheSizeProperty)
{
    auto report = make("");
    Network a = makeNetwork("a", {{nodeset("agent"), {"x", "y"}}, {nodeset("knowledge", "knowledge"), {"k"}}});
    a.getNodeSet(nodeset("agent"), true)->properties.insert(CAttribute("size", CData(std::string("7"))));
    Network b = makeNetwork("b", {{nodeset("agent"), {"x"}}, {nodeset("other", "resource"), {"r"}}});
    CNetCache first(catalogue, a), second(catalogue, b);
    NetCachePointerVecT<CNetCache> caches(first, second);
    velk::reports::CategoryDataset dataset;
    report->createNodeSizeDataset(caches, dataset);
    EXPECT_EQ(dataset.columnKeys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dataset.rowKeys, (std::vector<std::string>{"agent", "knowledge"}));
    // One inner list per row key, with one value per network in column order.
    EXPECT_EQ(dataset.values, (std::vector<std::vector<float> >{{7, 1}, {1, 0}}));
}

// With one network the density row holds a single value: one link out of 3 x 2 possible, 1/6.
// There is nothing to compare with, so no Hamming table appears.
TEST_F(KeyEntity, PerformanceOfOneNetwork)
{
    auto report = make("");
    auto pair = hammingPair();
    CNetCache cache(catalogue, pair.second);
    std::ostringstream text;
    OutStream stream(text);
    report->printPerformance(cache, stream);
    const std::string out = text.str();
    EXPECT_NE(out.find("Nodeset Sizes"), std::string::npos) << out;
    EXPECT_EQ(row(out, "Density"), (std::vector<std::string>{"Density", "0.166667"})) << out;
    EXPECT_EQ(out.find("Hamming"), std::string::npos) << out;
}

// Reads the export with Python's XML parser: per "intelReport" its
// attributes, per node set its id, per measure its id, its graph attributes
// and its nodes as rank:id.
std::string readExport(const std::string& file)
{
    // Attributes are sorted, so their order in the file does not matter. Nodes are printed in file
    // order, because the order of the ranking is part of what is tested.
    return test_support::runPython(
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "print(root.tag)\n"
        "for r in root.findall('intelReport'):\n"
        "    print('report', sorted(r.attrib.items()))\n"
        "    for n in r.findall('nodeset'):\n"
        "        for m in n.findall('measure'):\n"
        "            graphs = [sorted(g.attrib.keys()) for g in m.findall('input/graph')]\n"
        "            nodes = ' '.join(x.get('rank') + ':' + x.get('id') for x in m.findall('node'))\n"
        "            print(n.get('type'), n.get('id'), m.get('id'), graphs, '[' + nodes + ']')\n",
        {file});
}

// Degrees are b 2, a 1 and c 1. By default the tied nodes get separate ranks 2 and 3, while
// "minimum" gives both rank 2. A maxRank of 2 then cuts off c, and 0 leaves the measure in the
// file with no nodes.
TEST_F(KeyEntity, XmlExportRanksTheNodes)
{
    // Total degree over a -> b -> c: b first, a and c tie.
    const struct {
        const char* parameters;
        const char* nodes;
    } cases[] = {
        {"", "[1:b 2:a 3:c]"},
        {"<parameters><rankedEntities maxRank='100' rankTies='minimum'/></parameters>", "[1:b 2:a 2:c]"},
        {"<parameters><rankedEntities maxRank='2'/></parameters>", "[1:b 2:a]"},
        {"<parameters><rankedEntities maxRank='0'/></parameters>", "[]"},
        // No maxRank: the default limit, not 0.
        {"<parameters><rankedEntities rankTies='minimum'/></parameters>", "[1:b 2:a 2:c]"},
    };
    for (const auto& c : cases) {
        auto report = make(c.parameters, "keyentity", "<format>xml</format>");
        // The network has an empty name, which is why the export is expected to show a report
        // without attributes.
        Network network = makeNetwork("", {{nodeset("agent"), {"a", "b", "c"}}});
        auto g = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"), 3, 3);
        g->setEdge(0, 1, 1);
        g->setEdge(1, 2, 1);
        CNetCache cache(catalogue, network);
        report->open();
        report->append(cache);
        report->close();
        // The export is read back after close() and this call, when the report is done with its
        // output.
        manager.clear();
        const std::string parsed = readExport(out("ke.xml"));
        EXPECT_EQ(parsed.substr(0, parsed.find('\n')), "keyEntityReports") << parsed;
        EXPECT_NE(parsed.find("report []\n"), std::string::npos) << parsed;
        const std::string line = std::string("agent agent totalDegreeCentrality [['id', 'source', 'sourceType', 'target', "
                                             "'targetType']] ") + c.nodes;
        // The expected text includes the closing bracket, so a longer node list does not match:
        // "[1:b 2:a]" is not found within "[1:b 2:a 3:c]".
        EXPECT_NE(parsed.find(line), std::string::npos) << c.parameters << "\n" << parsed;
    }
}

}  // namespace
