// The ranked-entity base's options, table of contents, descriptions and node
// names, its measure lists, the measure inputs of a request, the many-cache
// measure access, the network-cache view, pictures with statistics, the
// Hamming distance table and the picture colouring by Louvain groups.
// Expected values are hand-worked from the small fixtures.

#include <gtest/gtest.h>

#include <fstream>

#include "kelvra/progress.h"
#include "ranked_entity_support.h"
#include "test_support/html_checker.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/graph_statistics.h"
#include "velk/reports/framework/net_cache_data.h"
#include "velk/reports/framework/report_inputs.h"
#include "velk/reports/semantic_network/network_hamming_distance.h"

using namespace ranked_test;
using report_test::ReportFixture;
using Rows = std::vector<std::vector<std::string> >;
namespace fs = std::filesystem;

namespace {

// Shared ground for the tests below. A test parses a small script and gets a probe report from
// make(), then calls the report's methods directly against hand-built networks and caches, reading
// the written HTML back through an Html helper. Catalogue entries that a test adds go into the
// same catalogue that make() hands to the report.
class RankedBase : public ReportFixture {
protected:
    void SetUp() override { ReportFixture::SetUp(); }
    // The first argument is the inside of the parameters element and the second the script's
    // measures element. Both default to empty, so a plain make() gives a report with neither.
    std::unique_ptr<RankedProbe> make(const std::string& parameters = "", const std::string& measures = "")
    {
        // The parameters element is written only when there is something to put in it. An empty
        // string therefore tests a script with no such element, which is a different case from an
        // empty element.
        parseScript(probeXml({"html"}, parameters.empty() ? "" : "<parameters>" + parameters + "</parameters>"), "",
                    measures);
        auto report = std::make_unique<RankedProbe>(catalogue, *script);
        report->streamManager = &manager;
        // This id becomes the prefix of the chart files, which is why later tests look for names
        // such as probe-g-spiderWeb.js.
        report->setReportId("probe");
        return report;
    }
};

// A cache whose computations fail.
class ThrowingCache : public CNetCache {
public:
    using CNetCache::CNetCache;
    // Only the overload that works out a value by key is replaced. Overriding it hides the other
    // overloads of the same name in the base class, so the using line after it brings them back
    // into view.
    bool set(const MeasureKey&, StorePosition&) override { throw kvr_exception("computer broke"); }
    using CNetCache::set;
};

}  // namespace

// ---------------------------------------------------------------- parameters

TEST_F(RankedBase, ParametersSetTheOptions)
{
    {
        // 'Sequential' with a capital still gives rankTies 1, so the word is matched without
        // regard to case.
        auto report = make("<rankedEntities stddevMultiple='2.5' rankTies='Sequential'/>");
        // Parsing must reset this flag when the script does not name it. It starts as true here
        // and has to come out false, so a value set before parseParameters() does not survive for
        // this option.
        report->componentAnalysis = true;  // as a derived constructor might
        report->parseParameters();
        EXPECT_EQ(report->maxRank, 100);  // no maxRank: the default
        EXPECT_DOUBLE_EQ(report->stddevMultiple, 2.5);
        EXPECT_EQ(report->rankTies, 1);
        EXPECT_TRUE(report->printUnscaledValues);
        EXPECT_FALSE(report->componentAnalysis);
        EXPECT_FALSE(report->collateKeys);
        EXPECT_FALSE(report->measureMeansTestEnabled);
    }
    {
        // Two elements give a limit here: maxRank says 7 and numberOfRankedEntities says 12, and
        // 12 wins. The flags take yes, no and true as words, and 'YES' shows that capitals do not
        // matter. The missing stddevMultiple falls back to 1.0.
        auto report = make("<rankedEntities maxRank='7' rankTies='dense' printUnscaledValues='no' "
                           "componentAnalysis='YES' collateKeys='true'/>"
                           "<numberOfRankedEntities>12</numberOfRankedEntities>"
                           "<criticalAttribute id='role' value='leader'/>"
                           "<measureMeansTest iterations='25' method='BOOTSTRAP'/>");
        // Set beforehand so that the check after parsing means something: 'dense' is not a word
        // that changes rankTies, so the earlier 1 must still be there. Unlike componentAnalysis,
        // this option keeps what it had.
        report->rankTies = 1;
        report->parseParameters();
        EXPECT_EQ(report->maxRank, 12);
        EXPECT_DOUBLE_EQ(report->stddevMultiple, 1.0);
        EXPECT_EQ(report->rankTies, 1);
        EXPECT_FALSE(report->printUnscaledValues);
        EXPECT_TRUE(report->componentAnalysis);
        EXPECT_TRUE(report->collateKeys);
        EXPECT_EQ(report->criticalAttributeId, "role");
        EXPECT_EQ(report->criticalAttributeValue, "leader");
        EXPECT_TRUE(report->hasCriticalAttribute());
        EXPECT_TRUE(report->measureMeansTestEnabled);
        EXPECT_EQ(report->measureMeansTest.iterations, 25);
        EXPECT_TRUE(report->measureMeansTest.bootstrap);
    }
    {
        // 'MINIMUM' is recognised and turns the preset 1 into 0. An empty measureMeansTest element
        // is enough to switch the test on, with 0 iterations and no bootstrap, whereas leaving the
        // element out keeps it off.
        auto report = make("<rankedEntities rankTies='MINIMUM'/><measureMeansTest/>");
        report->rankTies = 1;
        report->parseParameters();
        EXPECT_EQ(report->rankTies, 0);
        EXPECT_TRUE(report->measureMeansTestEnabled);
        EXPECT_EQ(report->measureMeansTest.iterations, 0);
        EXPECT_FALSE(report->measureMeansTest.bootstrap);
    }
    {
        // With no parameters element parsing still succeeds and the defaults hold.
        auto report = make();
        report->parseParameters();
        EXPECT_EQ(report->maxRank, 100);
        EXPECT_FALSE(report->hasCriticalAttribute());
        EXPECT_EQ(report->getReportName(), "rankedEntity");
    }
    // A critical attribute is a pair of id and value. Giving the id alone is an error that names
    // the missing attribute, not a silent fallback to no critical attribute.
    auto report = make("<criticalAttribute id='role'/>");
    EXPECT_EQ(caught([&] { report->parseParameters(); }), "<criticalAttribute> has no attribute: value");
}

// ---------------------------------------------------------------- table of contents

TEST_F(RankedBase, TableOfContents)
{
    // Every measure is requested, so a measure missing from the list below is missing because its
    // value cannot be had, not because the script left it out.
    auto report = make("", "<measures allMeasures='true'/>");
    Network net = network("n", {{"agent", "agent", {"a", "b"}}});
    addGraph(net, "agent", "agent", "g", {{0, 1, 1}});
    CNetCache cache(catalogue, net);
    CReportRankedEntity::MeasureVec measures;
    measures.push_back(velk::Measure("outDegreeCentrality", gid(net, "agent", "agent", "g")));
    // This names a graph that the network does not have. It stands for the measure whose value
    // cannot be had, both in the mixed list and in the list that has nothing else.
    measures.push_back(velk::Measure("inDegreeCentrality", kvr::GraphID(kvr::Agent, kvr::Agent, "noSuchGraph")));

    // Off: nothing, true, and the back-reference goes to the top.
    Html off;
    // With the table switched off the result is still true, so false is kept for the case where a
    // table was wanted and no measure was available.
    EXPECT_TRUE(report->printTableOfContents(cache, measures, off.out));
    report->printTableOfContentsAnchor(measures[0], off.out);
    EXPECT_EQ(off.text(), "");
    report->printTableOfContentsReference(off.out);
    EXPECT_TRUE(off.has("<a href=\"#top\">Back to top</a>"));

    // On: one reference per measure whose value can be had.
    report->tableOfContents = true;
    Html on;
    EXPECT_TRUE(report->printTableOfContents(cache, measures, on.out));
    // The list's link and the anchor at the measure's own section must be built from the same
    // identifier string, or the links in the page lead nowhere. Both are compared with this one
    // value below.
    const std::string anchor = velk::createMeasureIdentifierString(measures[0], false);
    EXPECT_TRUE(on.has("<a name=\"tableOfContents\">"));
    EXPECT_TRUE(on.has("Measure List"));
    EXPECT_TRUE(on.has("<a href=\"#" + anchor + "\">" + report->getTableOfContentsMeasureName(measures[0]) + "</a>"));
    EXPECT_EQ(on.text().find(velk::createMeasureIdentifierString(measures[1], false)), std::string::npos);
    // The list adds the graph id in brackets, since the same measure can appear once for each of
    // several graphs and the plain name would not tell the entries apart.
    EXPECT_EQ(report->getTableOfContentsMeasureName(measures[0]), report->getMeasureName(measures[0]) + " [g]");
    Html reference;
    report->printTableOfContentsReference(reference.out);
    EXPECT_TRUE(reference.has("<a href=\"#tableOfContents\">Back to measure list</a>"));
    Html anchored;
    report->printTableOfContentsAnchor(measures[0], anchored.out);
    EXPECT_TRUE(anchored.has("<a name=\"" + anchor + "\">"));

    // Nothing available: the three forms' texts and false.
    CReportRankedEntity::MeasureVec none(measures[1]);
    // Despite the variable's name the list is not empty: it holds the single measure on the
    // missing graph. The failure texts are thus reached by finding no value, not by having nothing
    // to look for.
    CNetCache second(catalogue, net);
    NetCachePointerVecT<CNetCache> series(cache, second);
    Html one, two, many;
    EXPECT_FALSE(report->printTableOfContents(cache, none, one.out));
    EXPECT_FALSE(report->printTableOfContents(cache, second, none, two.out));
    EXPECT_FALSE(report->printTableOfContents(cache, series, none, many.out));
    EXPECT_TRUE(one.has("No measure could be computed for the time period."));
    EXPECT_TRUE(two.has("No measures could be computed for both time periods."));
    EXPECT_TRUE(many.has("No measures could be computed for the time periods."));
    // An empty series counts as nothing to do: the result is true and no text is written, even
    // though the table is on and the measure could not be had from the main cache either.
    NetCachePointerVecT<CNetCache> empty;
    Html nothing;
    EXPECT_TRUE(report->printTableOfContents(cache, empty, none, nothing.out));
    EXPECT_EQ(nothing.text(), "");
}

// ---------------------------------------------------------------- descriptions and names

TEST_F(RankedBase, MeasureDescriptions)
{
    auto report = make();
    const auto graph = [](const std::string& source, const std::string& target) {
        return kvr::GraphID(kvr::NodeSetType(source), kvr::NodeSetType(target), "");
    };
    // The calls below show where a text comes from. A description carried by the measure itself
    // goes before the catalogue's, a built-in text may depend on the node types and parameters of
    // the input, the catalogue's text serves where there is no built-in one, and an unknown
    // measure gives an empty string.
    const auto describe = [&](velk::Measure measure) { return report->getMeasureDescription(measure); };
    velk::Measure betweenness("betweennessCentrality", graph("agent", "agent"));
    // Inverted, a link's length is 1/value: a heavier link is a stronger one; otherwise the value is the
    // length, and a heavier link is a weaker one.
    EXPECT_NE(describe(velk::setGeodesicInvertedParameter(betweenness, true))
                  .find("the higher the weight the more value the link has."),
              std::string::npos);
    EXPECT_NE(describe(velk::setGeodesicInvertedParameter(betweenness, false))
                  .find("the higher the weight the less value the link has."),
              std::string::npos);
    // The sentence about individuals and organizations is added for agent x knowledge. The same
    // measure on task x knowledge, two lines on, stops after the general first sentence.
    EXPECT_EQ(describe(velk::Measure("exclusivity", graph("agent", "knowledge"))),
              "Detects entities that have ties that comparatively few other entities have. Individuals or "
              "organizations that are high in exclusivity for knowledge are those that have expertise or are "
              "connected to types of knowledge that few others have.");
    EXPECT_EQ(describe(velk::Measure("exclusivity", graph("task", "knowledge"))),
              "Detects entities that have ties that comparatively few other entities have.");
    // A node set in the input, beside the graph, selects the wording about all networks of that
    // node class. The organization case below has a graph alone and gets a different text, which
    // must start at position 0.
    velk::Measure total("totalDegreeCentrality", graph("agent", "agent"));
    total.input.nodesets.insert(kvr::NodeSetID(kvr::Agent, "agent"));
    EXPECT_EQ(describe(total),
              "This sums the total number of connections that each agent node has in all networks. All unimodal "
              "(such as agent x agent) and bimodal (such as agent by knowledge) networks that include agent nodes "
              "are used.");
    EXPECT_EQ(describe(velk::Measure("totalDegreeCentrality", graph("organization", "organization"))).find(
                  "Individuals or organizations who are 'in the know'"),
              0u);
    // Knowledge x knowledge has no built-in text: the catalogue's.
    velk::Measure definition;
    ASSERT_TRUE(report->getVelkMeasure("eigenvectorCentrality", definition));
    EXPECT_EQ(describe(velk::Measure("eigenvectorCentrality", graph("knowledge", "knowledge"))),
              definition.description);
    // The same measure and graph as just above, where the catalogue's text was used. Setting a
    // description is the only difference, and it is returned unchanged.
    velk::Measure own("eigenvectorCentrality", graph("knowledge", "knowledge"));
    own.description = "mine";
    EXPECT_EQ(describe(own), "mine");
    EXPECT_EQ(describe(velk::Measure("noSuchMeasure")), "");
}

TEST_F(RankedBase, NodeNamesAndCriticalNodes)
{
    auto report = make();
    CNodeSet nodes(kvr::NodeSetID(kvr::Agent, "agent"), 4);
    for (int i = 0; i < 4; ++i) nodes.setNodeId(i, "n" + std::to_string(i));
    // Only the text "1" sets a mark: [+] comes from this attribute and [*] from the next. Node 0
    // has "1" and "1" and gets both, node 1 has "true" and "1" and gets only [*], node 2 has "0"
    // and "true" and gets none, and node 3 has "1" and an empty text and gets only [+].
    nodes.addAttributeVector("IS_VERIFIED", std::vector<std::string>{"1", "true", "0", "1"});
    nodes.addAttributeVector("IS_NEWS_AGENCY", std::vector<std::string>{"1", "1", "true", ""});
    nodes.addAttributeVector("role", std::vector<std::string>{"leader", "x", "leader", ""});
    EXPECT_EQ(report->getNodeName(nodes, 0), "n0[+][*]");
    EXPECT_EQ(report->getNodeName(nodes, 1), "n1[*]");
    EXPECT_EQ(report->getNodeName(nodes, 2), "n2");
    EXPECT_EQ(report->getNodeName(nodes, 3), "n3[+]");
    // Node 0 already has the role "leader", but no critical attribute is set on the report yet, so
    // no match is made.
    EXPECT_FALSE(report->isCriticalNode(nodes, 0));

    report->criticalAttributeId = "role";
    report->criticalAttributeValue = "leader";
    EXPECT_TRUE(report->isCriticalNode(nodes, 0));
    EXPECT_FALSE(report->isCriticalNode(nodes, 1));
    Html h;
    // Two columns for two names, so both cells land in one row. Node 2 is a leader and must be
    // italic and bold; node 1 is not, and its cell must carry no font style at all.
    h.out.columns("10 10");
    report->printNodeName(nodes, 2, h.out);
    report->printNodeName(nodes, 1, h.out);
    h.out.endOfLine();
    const auto cells = h.rowCells();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0][0].text, "n2");
    EXPECT_NE(cells[0][0].attributes.find("font-style:italic"), std::string::npos);
    EXPECT_NE(cells[0][0].attributes.find("font-weight:bold"), std::string::npos);
    EXPECT_EQ(cells[0][1].attributes.find("font"), std::string::npos);
}

// ---------------------------------------------------------------- measure lists

TEST_F(RankedBase, MeasureListsAndGroups)
{
    using MeasureVec = CReportRankedEntity::MeasureVec;
    const kvr::GraphID g(kvr::Agent, kvr::Agent, "g");
    const kvr::GraphID h(kvr::Agent, kvr::Agent, "h");
    // Building the list from one measure gives a list of one. Measures count as the same when both
    // id and input graph agree, and the id is compared with case: the second betweenness on g is
    // refused, while the one on h and the capitalised one on g are added, which makes 3.
    MeasureVec list(velk::Measure("betweenness", g));
    EXPECT_TRUE(list.contains(velk::Measure("betweenness", g)));
    EXPECT_FALSE(list.contains(velk::Measure("Betweenness", g)));
    EXPECT_FALSE(list.addUnique(velk::Measure("betweenness", g)));
    EXPECT_TRUE(list.addUnique(velk::Measure("betweenness", h)));
    EXPECT_TRUE(list.addUnique(velk::Measure("Betweenness", g)));
    EXPECT_EQ(list.size(), 3u);

    CMeasureScript::Report entry;
    // The entry's id has to equal the name that getReportName() returns, because that is how the
    // report finds its own measure groups in the catalogue.
    entry.id = "rankedEntity";
    CMeasureScript::Report::MeasureGroup group;
    group.id = "nodeLevel";
    group.measures.resize(2);
    group.measures[0].id = "outDegreeCentrality";
    group.measures[1].id = "inDegreeCentrality";
    entry.groups.push_back(group);
    catalogue.reports.push_back(entry);
    auto report = make();
    // The list starts with an unrelated measure to show that a lookup replaces the contents
    // instead of adding to them. A group that does not exist also empties the list, so old
    // measures cannot be mistaken for a result after a false return.
    MeasureVec measures(velk::Measure("x"));
    EXPECT_TRUE(report->getMeasureGroup("nodeLevel", measures));
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_EQ(measures[0].id, "outDegreeCentrality");
    EXPECT_EQ(measures[1].id, "inDegreeCentrality");
    EXPECT_FALSE(report->getMeasureGroup("noSuchGroup", measures));
    EXPECT_TRUE(measures.empty());

    // Binding generic measures to one node set, and to one graph.
    MeasureVec generic(velk::Measure("m", kvr::GraphID(kvr::Agent, kvr::Knowledge, "")));
    generic.front().input.nodesets.insert(kvr::NodeSetID(kvr::Agent));
    velk::specifyInputNodeset(kvr::NodeSetID(kvr::Agent, "people"), generic);
    EXPECT_EQ(generic.front().input.nodesets.begin()->id, "people");
    EXPECT_EQ(generic.front().input.graphs.begin()->type.source.id, "people");
    EXPECT_EQ(generic.front().input.graphs.begin()->type.target.id, "");
    // Setting an input graph replaces the graphs already there: the count stays 1 and the agent x
    // knowledge graph is gone.
    sna::setInputGraph(h, generic);
    ASSERT_EQ(generic.front().input.graphs.size(), 1u);
    EXPECT_EQ(generic.front().input.graphs.begin()->id, "h");
}

// ---------------------------------------------------------------- node classes, names and inputs

TEST_F(RankedBase, NodeClassesAndNames)
{
    using namespace velk::reports;
    struct Case {
        std::string type;
        int expected;
    };
    // Types are matched without regard to case, as "Organization" shows. A type outside the known
    // classes, such as "role", gives -1 when the last argument is false and throws when it is
    // true.
    for (const Case& c : {Case{"agent", WHO}, Case{"Organization", WHO}, Case{"task", WHAT}, Case{"event", WHAT},
                          Case{"belief", WHY}, Case{"location", WHERE}, Case{"knowledge", HOW},
                          Case{"resource", HOW}, Case{"role", -1}})
        EXPECT_EQ(getNodeClass(kvr::NodeSetID(kvr::NodeSetType(c.type), "x"), false), c.expected) << c.type;
    EXPECT_EQ(caught([] { getNodeClass(kvr::NodeSetID(kvr::NodeSetType("role"), "roles"), true); }),
              "Could not classify the nodeset: roles");
    EXPECT_EQ(toString(WHERE), "Where");
    // A value outside the enumeration can be made by a cast, and it gives an empty string instead
    // of an error.
    EXPECT_EQ(toString(static_cast<NodeClass>(7)), "");

    Network net = network("n", {{"agent", "agent", {"Alice", "bob", "carol"}}});
    // Bob is the one node given a title, and he is shown by it. Alice is found through the
    // lower-case form of her id and still shown as it was written.
    net.nodeSets.front().setNodeTitle(1, "Bob B.");
    net.nodeSets.front().properties.add(
        CAttribute("Node Title Property", AttributeType::CATEGORY_TEXT, true, CData(std::string("Node Label"))));
    EXPECT_EQ(getNodeName(net, ns(net, "agent"), kvr::string_lowercase("ALICE")), "Alice");
    EXPECT_EQ(getNodeName(net, ns(net, "agent"), 1), "Bob B.");
    EXPECT_EQ(caught([&] { getNodeName(net, ns(net, "agent"), kvr::string_lowercase("dave")); }),
              "Nodeclass agent does not contain node with id = dave");
    EXPECT_EQ(caught([&] { getNodeName(net, kvr::NodeSetID(kvr::Agent, "other"), 0); }),
              "Meta-network does not contain the nodeset other");
    // The names follow the order of the given positions, not the order in the node set: 2 and 0
    // give carol before Alice. No positions give an empty string.
    EXPECT_EQ(getNodeNames({2, 0}, net.nodeSets.front()), "carol, Alice");
    EXPECT_EQ(getNodeNames({}, net.nodeSets.front()), "");

    std::ostringstream text;
    velk::utils::OutStream plain(text);
    // A network without node sets still prints the header and the rule of dashes, then an empty
    // line. There are no size rows in between, hence three lines.
    printEntitySizeTable(network("empty", {}), plain);
    std::istringstream lines(text.str());
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_EQ(all.size(), 3u) << text.str();
    EXPECT_EQ(all[0].substr(0, 7), "Nodeset");
    EXPECT_NE(all[0].find("Size"), std::string::npos);
    EXPECT_EQ(all[1].substr(0, 7), "-------");
    EXPECT_EQ(all[1].find_first_not_of("- "), std::string::npos);
    EXPECT_EQ(all[2], "");
}

TEST_F(RankedBase, MeasureInputsOfARequest)
{
    using velk::Measure;
    // Agents a (3 nodes) and b (3), knowledge k (2): two a x a graphs, a x k,
    // b x k, and three k x k graphs.
    Network net = network("n", {{"a", "agent", {"1", "2", "3"}}, {"b", "agent", {"1", "2", "3"}},
                                {"k", "knowledge", {"1", "2"}}});
    // The graph counts drive the expected numbers below. Agent x agent matches 2 graphs, agent x
    // knowledge matches 3 (two from a and one from b), and knowledge x knowledge matches 3. Node
    // set b has no graph to itself, which matters for the multi-cell case.
    addGraph(net, "a", "a", "aa1", {});
    addGraph(net, "a", "a", "aa2", {});
    addGraph(net, "a", "k", "ak1", {});
    addGraph(net, "a", "k", "ak2", {});
    addGraph(net, "b", "k", "bk", {});
    for (const char* id : {"kk1", "kk2", "kk3"}) addGraph(net, "k", "k", id, {});
    CNetCache cache(catalogue, net);
    // One graph of each kind: g1 and g3 are square and g2 is not, so a request without input gives
    // 2 for a square measure and 3 for a rectangle one.
    Network small = network("s", {{"a", "agent", {"1"}}, {"k", "knowledge", {"1"}}});
    addGraph(small, "a", "a", "g1", {});
    addGraph(small, "a", "k", "g2", {});
    addGraph(small, "k", "k", "g3", {});
    CNetCache smallCache(catalogue, small);

    // The graphs given here play the part of the catalogue's own input. They come into use when
    // the request names none.
    const auto catalogueMeasure = [](Measure::EInputType type, std::vector<kvr::GraphID> graphs = {}) {
        Measure m("m");
        m.inputType = type;
        for (const auto& g : graphs) m.input.graphs.insert(g);
        return m;
    };
    const auto request = [](std::vector<kvr::GraphID> graphs) {
        Measure m("m");
        for (const auto& g : graphs) m.input.graphs.insert(g);
        return m;
    };
    const kvr::GraphID agentAgent(kvr::Agent, kvr::Agent, "");
    const kvr::GraphID agentKnowledge(kvr::Agent, kvr::Knowledge, "");
    const kvr::GraphID knowledgeKnowledge(kvr::Knowledge, kvr::Knowledge, "");
    struct Case {
        std::string name;
        Measure catalogueMeasure;
        Measure request;
        const CNetCache* cache;
        // Zero also stands for failure: the call must then return false, and true for any other
        // number.
        std::size_t inputs;
        std::string log;
    };
    // Multi-cell inputs are combinations, one graph for each cell. Two agent x agent graphs and
    // three knowledge x knowledge graphs give 2 x 3 = 6. When agent occurs in both cells it must
    // be the same node set: a gives 2 x 2 = 4, and b gives none because it has no graph to itself,
    // so the total is 4 and not 2 x 3 = 6.
    const std::vector<Case> cases = {
        {"square without input", catalogueMeasure(Measure::square), request({}), &smallCache, 2,
         "No input network specified: computing it on all square networks."},
        {"rectangle without input", catalogueMeasure(Measure::rectangle), request({}), &smallCache, 3,
         "No input network specified: computing it on all networks."},
        {"one graph matching two", catalogueMeasure(Measure::square), request({agentAgent}), &cache, 2,
         "Multiple networks match the specified input: computing it on all matching networks."},
        {"missing graph", catalogueMeasure(Measure::square),
         request({kvr::GraphID(kvr::Agent, kvr::Agent, "zz")}), &cache, 0, "Could not find the input network: zz"},
        {"multi-cell 2 x 3", catalogueMeasure(Measure::multiCell), request({agentAgent, knowledgeKnowledge}), &cache,
         6, ""},
        {"multi-cell binding agent twice", catalogueMeasure(Measure::multiCell), request({agentAgent, agentKnowledge}),
         &cache, 4, ""},
        {"multi-cell from the catalogue", catalogueMeasure(Measure::multiCell, {agentAgent, knowledgeKnowledge}),
         request({}), &cache, 6, ""},
        {"single cell naming two", catalogueMeasure(Measure::singleCell),
         request({kvr::GraphID(kvr::Agent, kvr::Agent, "aa1"), kvr::GraphID(kvr::Agent, kvr::Agent, "aa2")}), &cache,
         0, "Incorrect number of networks specified in the input section."},
        {"single cell from the catalogue", catalogueMeasure(Measure::singleCell, {agentKnowledge}), request({}),
         &cache, 3, "Multiple networks match the specified input: computing it on all matching networks."},
        {"single cell without any graph", catalogueMeasure(Measure::singleCell), request({}), &cache, 0,
         "Incorrect number of networks specified in the input section."},
        {"overall", catalogueMeasure(Measure::overall), request({agentAgent}), &cache, 1, ""},
    };
    for (const Case& c : cases) {
        // A new log for each case, since the text is compared whole. An empty expected text means
        // that the inputs were found without any remark.
        std::ostringstream log;
        std::vector<Measure::Input> inputs;
        EXPECT_EQ(velk::reports::getMeasureInputs(c.catalogueMeasure, c.request, *c.cache, log, inputs),
                  c.inputs > 0)
            << c.name;
        EXPECT_EQ(inputs.size(), c.inputs) << c.name;
        EXPECT_EQ(log.str(), c.log) << c.name;
        for (const auto& input : inputs) EXPECT_TRUE(velk::reports::isValidGraphInput(input)) << c.name;
    }
    // The square form by node set: every matching node set, no parameters.
    Measure byNodeset("m");
    // The node set has a type but no id, so it matches both agent node sets, and each becomes an
    // input of its own, in the order of the network.
    byNodeset.input.nodesets.insert(kvr::NodeSetID(kvr::Agent));
    std::ostringstream log;
    std::vector<Measure::Input> inputs;
    velk::reports::getSquareMeasureInputs(catalogueMeasure(Measure::square), byNodeset, cache, log, inputs);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].nodesets.begin()->id, "a");
    EXPECT_EQ(inputs[1].nodesets.begin()->id, "b");

    // The type without ids matches ak1, ak2 and bk, across both agent node sets.
    EXPECT_EQ(velk::reports::numberOfGraphs(net, agentKnowledge.type), 3);
    EXPECT_EQ(caught([&] {
                  velk::reports::addMeasure(catalogue.measures, MeasureKey("noSuch"), MeasureValue(), net);
              }),
              "Invalid measure id = noSuch");
}

// ---------------------------------------------------------------- many-cache measure access

TEST_F(RankedBase, ManyCacheMeasureAccess)
{
    auto report = make("", "<measures allMeasures='true'/>");
    Network withGraph = network("one", {{"agent", "agent", {"a", "b", "c"}}});
    addGraph(withGraph, "agent", "agent", "g", {{0, 1, 1}, {0, 2, 1}, {1, 2, 1}});
    // This network has no agent x agent graph, only agent x knowledge. The measure can therefore
    // be had from the first cache and not from the second.
    Network without = network("two", {{"agent", "agent", {"a"}}, {"k", "knowledge", {"x"}}});
    addGraph(without, "agent", "k", "ak", {{0, 0, 1}});
    CNetCache first(catalogue, withGraph);
    CNetCache second(catalogue, without);
    NetCachePointerVecT<CNetCache> caches(first, second);
    // Deliberately the wrong size: the call must fit the vector to the number of caches, from 5 to
    // 2, so that position i belongs to cache i.
    std::vector<NetCacheVec::CacheIterator> positions(5);
    // One cache with a value is enough for true. The caller has to look at the found flag before
    // using a position, as the second one has no value behind it.
    ASSERT_TRUE(report->getMeasure(caches, MeasureKey("outDegreeCentrality"), positions));
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_TRUE(positions[0].found);
    EXPECT_FALSE(positions[1].found);
    // Out-degrees 2, 1, 0.
    EXPECT_EQ(positions[0].position->second.nodeLevel, (std::vector<float>{2, 1, 0}));

    // Unknown or unrequested measures leave the positions alone.
    EXPECT_FALSE(report->getMeasure(caches, MeasureKey("noSuchMeasure"), positions));
    EXPECT_EQ(positions.size(), 2u);

    // A failing computation reaches the caller.
    ThrowingCache failing(catalogue, withGraph);
    // The exception must pass through the report's access unchanged and not be turned into a plain
    // "not found".
    NetCachePointerVecT<CNetCache> broken(failing);
    EXPECT_EQ(caught([&] { report->getMeasure(broken, MeasureKey("outDegreeCentrality"), positions); }),
              "computer broke");
}

// ---------------------------------------------------------------- network-cache view

namespace {

// Plants a node-level value under the key that the many-cache access looks up.
void plant(CNetCache& cache, const velk::Measure& measure, const std::vector<float>& values, float scale = 0)
{
    // The key is made from the whole measure, with its input and parameters, so the value is found
    // only by a request for an equal measure. A scale of 0 means that the values are used as they
    // are.
    cache.cache(MeasureKey(measure), nodeValue(ns(cache.net(), "agent"), values, scale));
}

}  // namespace

// The values are planted instead of computed, so each mean on the chart can be checked by hand.
// The same three caches then serve for the charts, the pictures, the node set search and the check
// whether anything can be computed.
TEST_F(RankedBase, SpiderDatasetsAndNetworkPictures)
{
    auto report = make("", "<measures allMeasures='true'/>");
    velk::CProgress progress;
    report->progressListener = &progress;
    // The views hold pointers to the caches. Owning each cache through its own pointer keeps its
    // address fixed while this vector grows.
    std::vector<std::unique_ptr<CNetCache> > owned;
    for (const char* id : {"net1", "net2", "net3"}) {
        Network net = network(id, {{"agent", "agent", {"a", "b"}}, {"k", "knowledge", {"x"}}});
        addGraph(net, "agent", "agent", "g", {{0, 1, 1}});
        addGraph(net, "agent", "k", "ak", {{0, 0, 1}});
        owned.push_back(std::make_unique<CNetCache>(catalogue, net));
    }
    // The id is taken from net1 but used for all three networks, which works because they are
    // built with the same node sets and graph ids.
    const kvr::GraphID g = gid(owned[0]->net(), "agent", "agent", "g");
    velk::Measure in("inDegreeCentrality", g);
    velk::Measure outDegree("outDegreeCentrality", g);
    velk::Measure betweenness = velk::setGeodesicInvertedParameter(velk::Measure("betweennessCentrality", g), true);
    // The bracketed part of this name is dropped for the axis. With the flag true the axis reads
    // "Betweenness(inverted links)", taken from the parameter, and with false just "Betweenness".
    betweenness.name = "Betweenness(weighted)";
    plant(*owned[0], in, {4, 2});  // largest 4: divided by 4, mean 0.75
    // The largest value, 0.4, is not above 1, so nothing is divided and the mean stays (0.2 + 0.4)
    // / 2 = 0.3.
    plant(*owned[0], outDegree, {0.2f, 0.4f});
    plant(*owned[0], betweenness, {1, 0});
    plant(*owned[1], in, {1, 0});
    plant(*owned[1], outDegree, {3, 1}, 2);  // scaled 1.5, 0.5: divided by 1.5, mean 2/3
    // With all values 0 the mean is 0, and no division by the largest value takes place.
    plant(*owned[1], betweenness, {0, 0});

    NetCacheDataT<CNetCache> two{NetCachePointerVecT<CNetCache>(*owned[0], *owned[1])};
    CReportRankedEntity::MeasureVec spider;
    spider.push_back(in);
    spider.push_back(outDegree);
    spider.push_back(betweenness);
    velk::reports::CategoryDataset dataset;
    ASSERT_TRUE(two.createSpiderDataset(*report, spider, true, dataset));
    EXPECT_EQ(dataset.rowKeys, (std::vector<std::string>{"net1", "net2"}));
    EXPECT_EQ(dataset.columnKeys,
              (std::vector<std::string>{"inDegreeCentrality", "outDegreeCentrality", "Betweenness(inverted links)"}));
    ASSERT_EQ(dataset.values.size(), 2u);
    // One row for each network and one column for each measure, in the order of the list. In the
    // second row, 1 and 0 give 0.5, and 3 and 1 become 1.5 and 0.5 by the scale, then 1 and 1/3 by
    // the largest, which gives 2/3.
    const std::vector<std::vector<float> > expected{{0.75f, 0.3f, 0.5f}, {0.5f, 2.0f / 3.0f, 0.0f}};
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(dataset.values[r][c], expected[r][c], 1e-6) << r << c;
    // The dataset from the first call is passed in again. Its keys are replaced and not added to,
    // otherwise the third key would still be the old one.
    ASSERT_TRUE(two.createSpiderDataset(*report, spider, false, dataset));
    EXPECT_EQ(dataset.columnKeys[2], "Betweenness");

    // A measure and its copy limited to a path radius are two axes, named apart.
    const velk::Measure plain("betweennessCentrality", g);
    const velk::Measure radius = velk::setGeodesicRadiusParameter(plain, 2);
    for (const auto& cache : {owned[0].get(), owned[1].get()}) {
        plant(*cache, plain, {1, 0});
        plant(*cache, radius, {0, 1});
    }
    CReportRankedEntity::MeasureVec copies(in);
    copies.push_back(plain);
    copies.push_back(radius);
    ASSERT_TRUE(two.createSpiderDataset(*report, copies, true, dataset));
    EXPECT_EQ(dataset.columnKeys, (std::vector<std::string>{"inDegreeCentrality", "betweennessCentrality",
                                                            "betweennessCentrality(k-radius 2)"}));

    // Two spider measures: no chart; three: one chart section.
    CReportRankedEntity::MeasureVec pair(in);
    pair.push_back(outDegree);
    // The list now has three measures, but density does not count towards a chart, so there are
    // two axes and nothing is drawn.
    pair.push_back(velk::Measure("density", g));  // not a spider measure
    Html few;
    two.printSpiderGraphs(*report, pair, ns(owned[0]->net(), "agent"), few.out);
    EXPECT_FALSE(few.has("Average Measure Values"));
    Html chart;
    two.printSpiderGraphs(*report, spider, ns(owned[0]->net(), "agent"), chart.out);
    EXPECT_TRUE(chart.has("Average Measure Values - Network G"));
    EXPECT_TRUE(fs::exists(out("probe-g-spiderWeb.js"))) << chart.text();

    // Pictures: one network by graph, two by network and graph, three none.
    NetCacheDataT<CNetCache> one{NetCachePointerVecT<CNetCache>(*owned[0])};
    Html pictures;
    // Both calls write to the same page and add to the same report, so the picture names pile up:
    // one from the single network, then two from the pair.
    one.printNetworkPictures(*report, ns(owned[0]->net(), "agent"), pictures.out);
    two.printNetworkPictures(*report, ns(owned[0]->net(), "agent"), pictures.out);
    EXPECT_EQ(report->pictures, (std::vector<std::string>{"g-picture", "net1-g", "net2-g"}));
    EXPECT_TRUE(pictures.has("Picture - Network G"));
    ASSERT_EQ(report->pictureNetworks.size(), 3u);
    // Each network has two graphs, g and ak, but the one kept for the picture is cut down to the
    // graph it shows.
    EXPECT_EQ(report->pictureNetworks[0].graphs.size(), 1u);
    EXPECT_EQ(report->pictureNetworks[2].id, "net2");
    NetCacheDataT<CNetCache> three{NetCachePointerVecT<CNetCache>(*owned[0], *owned[1])};
    // The third cache is added to the view's own list after it was made. From here on the view
    // covers three networks, for which no pictures are made, though the spider dataset still gets
    // its three rows.
    three.caches.push_back(owned[2].get());
    three.printNetworkPictures(*report, ns(owned[0]->net(), "agent"), pictures.out);
    EXPECT_EQ(report->pictures.size(), 3u);
    ASSERT_TRUE(three.createSpiderDataset(*report, spider, true, dataset));
    EXPECT_EQ(dataset.rowKeys, (std::vector<std::string>{"net1", "net2", "net3"}));

    // Node sets by class, and whether anything can be had.
    std::set<kvr::NodeSetID> ids;
    // The result and the set count different things. Node set k is found once in each of three
    // networks, which gives 3, while the set holds equal ids once and ends up with 1.
    EXPECT_EQ(three.getNodesetIds(velk::reports::HOW, ids), 3);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids.begin()->id, "k");
    EXPECT_TRUE(two.canCompute(*report, spider));
    // An empty list of measures means nothing can be computed, even though the caches hold values.
    EXPECT_FALSE(two.canCompute(*report, CReportRankedEntity::MeasureVec()));
}

TEST_F(RankedBase, ViewTitlesAndSafeChartNames)
{
    CMeasureScript::Report entry;
    entry.id = "rankedEntity";
    // The catalogue name is what the heading falls back on when no title is given: "Ranked"
    // becomes "RANKED REPORT".
    entry.name = "Ranked";
    catalogue.reports.push_back(entry);
    auto report = make("", "<measures allMeasures='true'/>");
    NetCacheVec caches(catalogue);
    for (const char* id : {"alpha", "beta"}) {
        Network net = network(id, {{"agent", "agent", {"a", "b"}}});
        // The graph id holds slashes and two dots on purpose, because it later becomes part of a
        // file name.
        addGraph(net, "agent", "agent", "x/../y", {{0, 1, 1}});
        caches.end_insert(net);
    }
    report->init(caches);
    NetCacheDataT<CNetCache> one{NetCachePointerVecT<CNetCache>(caches[0])};
    // Built from the whole series, this view lists both network ids in the title, joined by a
    // comma, where the view of one cache lists just its own.
    NetCacheDataT<CNetCache> both{NetCachePointerVecT<CNetCache>(caches)};
    Html titled, untitled, series;
    one.appendTitle(*report, "My Title", titled.out);
    EXPECT_TRUE(titled.has("My Title"));
    EXPECT_TRUE(titled.has("Input data: alpha"));
    one.appendTitle(*report, "", untitled.out);
    EXPECT_TRUE(untitled.has("RANKED REPORT"));
    both.appendTitle(*report, "T", series.out);
    EXPECT_TRUE(series.has("Input data: alpha, beta"));

    // The spider chart's file name takes the graph id made safe.
    velk::reports::CategoryDataset dataset;
    dataset.columnKeys = {"m1", "m2", "m3"};
    dataset.add("alpha", {0.1f, 0.2f, 0.3f});
    Html chart;
    both.printSpiderGraph(*report, caches[0].net().graphs.front().id, dataset, chart.out);
    // The slashes turn into underscores, so x/../y becomes x_.._y and the file stays in the output
    // directory under the report's prefix. Used as it stands, the id would step up one level in
    // the path and end at y-spiderWeb.js, the file that must not exist.
    EXPECT_TRUE(fs::exists(out("probe-x_.._y-spiderWeb.js"))) << chart.text();
    EXPECT_FALSE(fs::exists(dir.path / "y-spiderWeb.js"));
}

// Both networks' pictures and statistics side by side.
TEST_F(RankedBase, ComparisonPictures)
{
    auto report = make();
    std::vector<std::unique_ptr<CNetCache> > caches;
    for (const char* id : {"left", "right"}) {
        Network net = network(id, {{"agent", "agent", {"a", "b"}}});
        addGraph(net, "agent", "agent", "g", {{0, 1, 1}});
        caches.push_back(std::make_unique<CNetCache>(catalogue, net));
        MeasureValue density;
        // Different values for the two networks, so that the position of each number in the page
        // tells whose statistics come first.
        density.graphLevel = id[0] == 'l' ? 0.25f : 0.75f;
        density.isGraphLevel = true;
        caches.back()->cache(MeasureKey("density"), density);
    }
    velk::reports::MeasureList graphLevel;
    graphLevel.insert(velk::Measure("density"));
    Html h;
    velk::reports::printComparisonPictureHtml("pic", *report, *caches[0], *caches[1], graphLevel,
                                              velk::reports::MeasureList(), h.out);
    // Each picture's name is the network's id followed by the given name, which keeps the two
    // apart although both were asked for as "pic".
    EXPECT_EQ(report->pictures, (std::vector<std::string>{"left-pic", "right-pic"}));
    const std::string page = h.text();
    EXPECT_NE(page.find("<th style='text-align:center'>left</th>"), std::string::npos) << page;
    const std::size_t first = page.find(">0.25<");
    const std::size_t second = page.find(">0.75<");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    // The left network's value has to come before the right one's, matching the order of the
    // caches in the call.
    EXPECT_LT(first, second);
    const std::string path = out("comparison.html");
    // The report writes a fragment, so it is wrapped into a whole page before the nesting check.
    // The temporary stream closes its file at the end of this statement, and the check that
    // follows can read all of it.
    std::ofstream(path) << "<html><body>" << page << "</body></html>";
    EXPECT_EQ(test_support::htmlNestingErrors(path), "errors []");
}

// ---------------------------------------------------------------- pictures with statistics

TEST_F(RankedBase, PicturesWithGraphStatistics)
{
    auto report = make();
    Network net = network("n", {{"agent", "agent", {"a", "b"}}});
    addGraph(net, "agent", "agent", "g", {{0, 1, 1}});
    CNetCache cache(catalogue, net);
    MeasureValue density(std::vector<float>{}, 0.5f);
    density.isGraphLevel = true;
    density.graphLevelScale = 0;
    cache.cache(MeasureKey("density"), density);
    // With scale 2 the values 2 and 4 are shown twice. Scaled they are 1 and 2, with mean 1.5 and
    // deviation 0.5; unscaled they are 2 and 4, with mean 3 and deviation 1. The deviation divides
    // by the number of nodes, not by one less.
    cache.cache(MeasureKey("scaled"), nodeValue(ns(net, "agent"), {2, 4}, 2));
    velk::reports::MeasureList graphLevel;
    graphLevel.insert(velk::Measure("density"));
    // No value is cached for this measure. It must be left out of the table without making the
    // whole picture fail.
    graphLevel.insert(velk::Measure("noSuchMeasure"));
    velk::reports::MeasureList nodeLevel;
    nodeLevel.insert(velk::Measure("scaled"));

    Html h;
    EXPECT_TRUE(velk::reports::printPicture("pic", *report, cache, graphLevel, nodeLevel, h.out));
    EXPECT_EQ(report->pictures, (std::vector<std::string>{"n-pic"}));
    const std::string page = h.text();
    // Repeats the row's markup exactly, line breaks included, so that a match proves the cells
    // stand next to each other in this order and in one row.
    const auto row = [](std::vector<std::string> cells) {
        std::string text = "<tr style='border:0px'>\n";
        for (const auto& cell : cells) text += "<td style='border:0px'>" + cell + "</td>\n";
        return text + "</tr>";
    };
    EXPECT_NE(page.find(row({"density", "0.5"})), std::string::npos) << page;
    EXPECT_NE(page.find(row({"scaled", "1", "2", "1.5", "0.5"})), std::string::npos);
    EXPECT_NE(page.find(row({"scaled (unscaled)", "2", "4", "3", "1"})), std::string::npos);
    EXPECT_EQ(page.find("noSuchMeasure"), std::string::npos);
    const std::string path = out("statistics.html");
    std::ofstream("" + path) << "<html><body>" << page << "</body></html>";
    EXPECT_EQ(test_support::htmlNestingErrors(path), "errors []");
    // The first and the last table tag are at different places, so there are at least two.
    EXPECT_NE(page.find("<table"), page.rfind("<table"));  // a table inside the page's table

    // Without graphs: no picture.
    CNetCache bare(catalogue, network("bare", {{"agent", "agent", {"a"}}}));
    Html none;
    // A network without graphs gives false and registers no picture: the count stays at the 1 from
    // before.
    EXPECT_FALSE(velk::reports::printPicture("pic", *report, bare, none.out));
    EXPECT_EQ(report->pictures.size(), 1u);

    // Comparison rows.
    Html stats;
    // Twelve columns are four groups of three: the first network's figure, the second's, and the
    // change in percent.
    stats.out.columns("10 10 10 10 10 10 10 10 10 10 10 10");
    // Equal inputs, so the change at the end of each group is +0%.
    commonMeasures::printStatsRow<float>({1, 2, 3}, {1, 2, 3}, stats.out);
    // The smallest value goes from 0 to 1. A change in percent from 0 has no value, so the cell
    // says N/A.
    commonMeasures::printStatsRow<float>({0, 2}, {1, 2}, stats.out);
    const auto cells = stats.rowCells();
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_EQ(cells[0].size(), 12u);
    for (int group = 0; group < 4; ++group) EXPECT_EQ(cells[0][group * 3 + 2].text, "+0%") << group;
    EXPECT_EQ(cells[1][2].text, "N/A");
    // The first group's cells are shaded and the second group's are not, which keeps neighbouring
    // groups apart for the reader.
    EXPECT_NE(cells[0][0].attributes.find("background-color:#F0FFFF"), std::string::npos);
    EXPECT_EQ(cells[0][3].attributes.find("background-color"), std::string::npos);
}

// ---------------------------------------------------------------- Hamming distance table

TEST_F(RankedBase, HammingDistanceTable)
{
    velk::reports::NetworkHammingDistance table;
    // Makes one node for each network and a 3 x 3 graph with no links, so a pair that was never
    // set reads as distance 0.
    table.resize(3);
    ASSERT_EQ(table.nodeSets.size(), 1u);
    EXPECT_EQ(table.nodeSets.front().id.id, "map");
    EXPECT_EQ(table.nodeSets.front().nodeIds.size(), 3u);
    ASSERT_EQ(table.graphs.size(), 1u);
    EXPECT_EQ(table.graphs.front().id.id, "Hamming Distance");
    EXPECT_EQ(table.graphs.front().rows(), 3);
    EXPECT_EQ(table.graphs.front().cols(), 3);
    EXPECT_EQ(table.graphs.front().edgeCount(0) + table.graphs.front().edgeCount(1) +
                  table.graphs.front().edgeCount(2),
              0);

    // Node sets {a, b, c} and {b, c, d}: b->c in both, a->b only in the
    // first; no self-loops: 1 differing pair of the 4 x 3 possible.
    Network first = network("first", {{"agent", "agent", {"a", "b", "c"}}});
    addGraph(first, "agent", "agent", "g", {{1, 2, 1}, {0, 1, 1}});
    // Without the diagonal a node is not paired with itself. The four nodes of both networks
    // together then give 4 x 3 = 12 pairs instead of 16.
    first.graphs.front().matrixProperties.diagonal = false;
    Network second = network("second", {{"agent", "agent", {"b", "c", "d"}}});
    // Positions 0 and 1 are b and c here, but 1 and 2 in the first network. The link counts as
    // common because nodes are matched by id and not by position.
    addGraph(second, "agent", "agent", "g", {{0, 1, 1}});
    second.graphs.front().matrixProperties.diagonal = false;
    table.setDistance(0, 1, first, second);
    // A network compared with itself has distance 0.
    table.setDistance(1, 0, first, first);
    // A table of size 3 has positions 0 to 2. This call and the two after it go outside that range
    // in the row, in the column and below zero, and each must be ignored without touching the
    // table.
    table.setDistance(3, 0, first, second);
    table.setDistance(0, 3, first, second);
    table.setDistance(-1, 0, first, second);
    const auto& graph = table.graphs.front();
    EXPECT_NEAR(graph.getEdgeValue(0, 1), 1.0f / 12.0f, 1e-6);
    EXPECT_EQ(graph.getEdgeValue(1, 0), 0.0f);
    EXPECT_EQ(graph.edgeCount(2), 0);

    table.setNetworkId(1, "second");
    // Naming follows the same rule as the distances: positions 3 and -1 are outside the table and
    // change nothing.
    table.setNetworkId(3, "ignored");
    table.setNetworkId(-1, "ignored");
    EXPECT_EQ(std::string(table.nodeSets.front().nodeIds[1]), "second");
}

// ---------------------------------------------------------------- picture colouring

TEST_F(RankedBase, PicturesColourNodesByLouvainGroups)
{
    auto report = make();
    // Grouping has to work for both kinds of graph, and the expected groups are the same either
    // way.
    for (bool undirected : {true, false}) {
        Network net = network("n", {{"agent", "agent", {"a", "b", "c", "d", "e", "f"}}});
        // Two separate triangles, 0-1-2 and 3-4-5, with no link between them, so the split into
        // two groups is beyond doubt.
        std::vector<std::tuple<int, int, float> > edges{{0, 1, 1}, {1, 2, 1}, {2, 0, 1},
                                                        {3, 4, 1}, {4, 5, 1}, {5, 3, 1}};
        if (undirected) {
            // The loop adds to edges while it reads, and growing a vector can make its iterators
            // invalid, so it runs over a copy. The 6 links become 12, one in each direction.
            const auto copy = edges;
            for (const auto& e : copy) edges.emplace_back(std::get<1>(e), std::get<0>(e), 1.0f);
        }
        addGraph(net, "agent", "agent", "g", edges, undirected);
        velk::reports::ImageBuilderParameters parameters;
        // The call also changes the network it is given: it adds the group of each node as an
        // attribute, and the parameters name that attribute as the one to colour by. The column
        // must therefore be looked up after this call.
        ASSERT_TRUE(report->createHtmlPictureParameters(net, "x", parameters));
        EXPECT_EQ(parameters.attributeToColorBy, "louvain-component");
        const auto column = net.nodeSets.front().nodeAttributes.find("louvain-component");
        ASSERT_NE(column, net.nodeSets.front().nodeAttributes.end());
        const std::vector<float> groups = column->second.getNumberValues();
        ASSERT_EQ(groups.size(), 6u);
        EXPECT_EQ(groups[0], groups[1]);
        EXPECT_EQ(groups[0], groups[2]);
        EXPECT_EQ(groups[3], groups[4]);
        EXPECT_EQ(groups[3], groups[5]);
        // Groups are numbered from 1, and there are exactly two. Which triangle gets which number
        // is left open, so the checks above compare nodes within a triangle and not with a fixed
        // number.
        EXPECT_EQ(std::set<float>(groups.begin(), groups.end()), (std::set<float>{1, 2}));
    }
}
