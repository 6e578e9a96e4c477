// The ego-network report inside the library: its parameters and their
// messages, the choice of egos, which page closing writes for how many ego
// networks, the contents of the single, comparison and multi-network pages,
// and the six CSV files read back with Python's csv module.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "../framework/report_test_support.h"
#include "kelvra/string_utils.h"
#include "test_support/python_runner.h"
#include "velk/reports/egonet/velkreports_egonet.h"

using namespace report_test;

namespace {

const kvr::NodeSetID kEgrAgents(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID kEgrKnow(kvr::NodeSetType("knowledge"), "know");

void egrAttribute(Network& network, const kvr::NodeSetID& set, const std::string& name, AttributeType type,
                  const std::vector<std::string>& values)
{
    auto nodeset = network.getNodeSet(set, true);
    auto column = nodeset->nodeAttributes.getOrCreate(AttributeInfo(kvr::string_lowercase(name), type, true));
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].empty()) continue;
        if (type == AttributeType::NUMBER)
            column->second.addValue(static_cast<int>(i), CData(kvr::util::toDouble(values[i])));
        else
            column->second.addValue(static_cast<int>(i), CData(values[i]));
    }
}

// Agents alice, bob, carol, dave, erin with friendships (undirected) and
// what they know; `extra` adds friendships by index.
Network egrNetwork(const std::string& id, const std::vector<std::pair<int, int> >& extra = {},
                   bool withKnowledge = true)
{
    std::vector<std::pair<kvr::NodeSetID, std::vector<std::string> > > sets = {
        {kEgrAgents, {"alice", "bob", "carol", "dave", "erin"}}};
    if (withKnowledge) sets.push_back({kEgrKnow, {"k1", "k2", "k3"}});
    Network network = makeNetwork(id, sets);
    auto friends = network.addGraph(kvr::GraphID(kEgrAgents, kEgrAgents, "friends"), 5, 5);
    friends->matrixProperties.symmetric = true;
    friends->matrixProperties.diagonal = false;
    std::vector<std::pair<int, int> > links = {{0, 1}, {0, 2}, {1, 2}, {3, 4}};
    links.insert(links.end(), extra.begin(), extra.end());
    for (const auto& link : links) {
        friends->setEdge(link.first, link.second, 1);
        friends->setEdge(link.second, link.first, 1);
    }
    if (withKnowledge) {
        auto knows = network.addGraph(kvr::GraphID(kEgrAgents, kEgrKnow, "knows"), 5, 3);
        for (const auto& link : std::vector<std::pair<int, int> >{{0, 0}, {0, 1}, {1, 0}, {2, 1}, {2, 2}, {3, 2}})
            knows->setEdge(link.first, link.second, 1);
    }
    egrAttribute(network, kEgrAgents, "team", AttributeType::CATEGORY_TEXT, {"red", "red", "blue", "", "blue"});
    egrAttribute(network, kEgrAgents, "level", AttributeType::NUMBER, {"5", "3", "3", "1", "0"});
    return network;
}

// Markup removed (each tag a blank), the five entities read back, blanks
// run together.
std::string egrPlain(const std::string& html)
{
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&#x27;", "'"}, {"&amp;", "&"}};
    for (const auto& e : entities) text = std::regex_replace(text, std::regex(e.first), e.second);
    return flatText(text);
}

bool egrHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Records the pictures the report asks for instead of drawing them.
class EgrPictureReport : public CReportEgoNet {
public:
    using CReportEgoNet::CReportEgoNet;
    using CReportEgoNet::createHtmlPicture;
    bool createHtmlPicture(const Network& network, const std::string& name, velk::utils::OutStream&) override
    {
        pictures.push_back(name + ":" + network.id);
        return false;
    }
    std::vector<std::string> pictures;
};

class EgonetReport : public ReportFixture {
protected:
    template <class Report = CReportEgoNet>
    std::unique_ptr<Report> make(const std::string& parameters, const std::vector<std::string>& formats = {"html"})
    {
        std::string xml = "<report id='egonet' filename='" + out("ego") + "'><formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        parseScript(xml + "</formats><parameters>" + parameters + "</parameters></report>");
        auto report = std::make_unique<Report>(catalogue, *script);
        report->setReportId("egonet");
        report->streamManager = &manager;
        return report;
    }

    // Through open, append and close; the main page is read back as text.
    template <class Report = CReportEgoNet>
    std::unique_ptr<Report> run(const std::string& parameters, const std::vector<Network>& networks,
                                const std::vector<std::string>& formats = {"html"})
    {
        auto report = make<Report>(parameters, formats);
        report->open();
        for (const Network& network : networks) {
            CNetCache cache(catalogue, network);
            report->append(cache);
        }
        report->close();
        manager.clear();
        page = egrPlain(readFile(out("ego.html")));
        return report;
    }

    std::string page;
};

TEST_F(EgonetReport, ParameterMessages)
{
    const struct {
        const char* parameters;
        const char* message;
    } cases[] = {
        {"<lossy/>", "<lossy> has no attribute: count"},
        {"<egoAttribute id='team' value='red'/>", "<egoAttribute> has no attribute: nodesetId"},
        {"<egoAttribute nodesetId='agent' value='red'/>", "<egoAttribute> has no attribute: id"},
        {"<egoAttribute nodesetId='agent' id='team'/>", "<egoAttribute> has no attribute: value"},
        {"<analysisAttribute nodesetId='agent' type='text'/>", "<analysisAttribute> has no attribute: id"},
        {"<analysisAttribute nodesetId='agent' id='team'/>", "<analysisAttribute> has no attribute: type"},
    };
    for (const auto& c : cases) {
        auto report = make<>(c.parameters);
        EXPECT_EQ(caught([&] { report->parseParameters(); }), c.message) << c.parameters;
    }
}

TEST_F(EgonetReport, ParametersAreRead)
{
    auto report = make(
        "<nodesetsComparable/><returnEgonets/><lossy count='3'/>"
        "<analysisAttribute nodesetId='agent' id='team' type='categoryText'/>"
        "<analysisAttribute nodesetId='agent' id='grade' type='categoryNumber'/>"
        "<analysisAttribute nodesetId='agent' id='level' type='number'/>"
        "<analysisAttribute nodesetId='agent' id='odd' type='nonsense'/>"
        "<analysisAttribute nodesetId='agent' id='TEAM' type='categoryText'/>"
        "<analysisAttribute id='loose' type='text'/>"
        "<analysisGraph id='knows'/><options/>");
    report->parseParameters();
    EXPECT_TRUE(report->nodesetsComparable);
    EXPECT_TRUE(report->returnEgonets);
    EXPECT_FALSE(report->separateAnalysisPerEgo);
    EXPECT_EQ(report->lossyCount, 3);
    // An "options" element without attributes: radius 0, no links followed.
    EXPECT_EQ(report->radius, 0);
    EXPECT_FALSE(report->useInEdges);
    EXPECT_FALSE(report->useOutEdges);
    const auto names = [](const CAttributeCollectionT<CAttribute>& collection) {
        std::vector<std::string> out;
        for (const CAttribute& attribute : collection) out.push_back(attribute.name);
        return out;
    };
    const auto& parameters = report->analysisParameters;
    const kvr::NodeSetID agent(kvr::NodeSetType(""), "agent");
    ASSERT_EQ(parameters.categoricalAttributes.count(agent), 1u);
    EXPECT_EQ(names(parameters.categoricalAttributes.at(agent)), (std::vector<std::string>{"grade", "team"}));
    EXPECT_EQ(names(parameters.continuousAttributes.at(agent)), (std::vector<std::string>{"level", "odd"}));
    EXPECT_EQ(parameters.continuousAttributes.count(kvr::NodeSetID(kvr::NodeSetType(""), "")), 1u);
    ASSERT_EQ(parameters.graphs.size(), 1u);
    EXPECT_EQ(parameters.graphs.begin()->id, "knows");

    auto defaults = make("");
    defaults->parseParameters();
    EXPECT_EQ(defaults->radius, 1);
    EXPECT_TRUE(defaults->useInEdges);
    EXPECT_TRUE(defaults->useOutEdges);
    EXPECT_EQ(defaults->lossyCount, 0);
}

TEST_F(EgonetReport, ChoosingEgos)
{
    // One node named twice with other radii: one ego network of the radius
    // of "options" (1 without it): alice, bob, carol and k1, k2 but not k3.
    auto twice = run("<ego nodesetId='agent' id='alice' radius='2'/><ego nodesetId='agent' id='ALICE' radius='3'/>",
                     {egrNetwork("n1")});
    EXPECT_EQ(twice->egos.size(), 1u);
    ASSERT_EQ(twice->identities.size(), 1u);
    ASSERT_EQ(twice->egonets.size(), 1u);
    const Network& egonet = twice->egonets[0].network;
    EXPECT_EQ(egonet.getNodeSet(kEgrAgents, true)->nodeIds.size(), 3u);
    EXPECT_EQ(egonet.getNodeSet(kEgrKnow, true)->nodeIds.size(), 2u);
    EXPECT_EQ(egonet.id, "alice");

    // Only an index: no node identifier, so nothing is found.
    auto byIndex = run("<ego nodesetId='agent' index='0'/>", {egrNetwork("n1")});
    EXPECT_TRUE(byIndex->identities.empty());

    // A numeric attribute compares as a number.
    auto byValue = run("<egoAttribute nodesetId='agent' id='level' value='5.0'/>", {egrNetwork("n1")});
    ASSERT_EQ(byValue->identities.size(), 1u);
    EXPECT_EQ(byValue->identities[0].ego.node, "alice");
    EXPECT_TRUE(egrHas(page, "Attribute value 5.0")) << page;

    // Each network its own ego network, named "<node set>::<node>".
    auto whole = run("<egoMetaNetwork/><ego nodesetId='agent' id='bob'/>",
                     {egrNetwork("agent::alice"), egrNetwork("agent:Bob"), egrNetwork("::x")});
    ASSERT_EQ(whole->identities.size(), 3u);
    EXPECT_EQ(whole->identities[0].ego.node, "alice");
    EXPECT_EQ(whole->identities[0].ego.nodeset.id, "agent");
    EXPECT_EQ(whole->egonets[0].network.id, "agent::alice");
    EXPECT_TRUE(whole->identities[1].ego.node.empty());
    EXPECT_TRUE(whole->identities[2].ego.node.empty());
    EXPECT_TRUE(whole->egonets[1].wholeNetwork);
    EXPECT_FALSE(whole->egoFound);
    EXPECT_TRUE(whole->egos.empty()) << "ego elements are ignored with egoMetaNetwork";
}

TEST_F(EgonetReport, WhichPageClosingWrites)
{
    const std::string single = "This report analyzes a single ego network.";
    const std::string comparison = "This report compares two ego networks.";
    const std::string multi = "This report analyzes a collection of ego networks.";
    const std::string index = "This report analyzes a collection of egos independently";
    const struct {
        std::string parameters;
        std::vector<Network> networks;
        std::string expected;  // empty: no page
    } cases[] = {
        {"", {egrNetwork("n1")}, ""},
        {"<ego nodesetId='agent' id='alice'/>", {egrNetwork("n1")}, single},
        {"<ego nodesetId='agent' id='alice'/><ego nodesetId='agent' id='bob'/>", {egrNetwork("n1")}, comparison},
        {"<ego nodesetId='agent' id='alice'/>", {egrNetwork("n1"), egrNetwork("n2"), egrNetwork("n3")}, multi},
        {"<separateAnalysisPerEgo/>", {egrNetwork("n1")}, index},
        {"<separateAnalysisPerEgo/><ego nodesetId='agent' id='alice'/>", {egrNetwork("n1"), egrNetwork("n2")},
         index},
    };
    for (const auto& c : cases) {
        run(c.parameters, c.networks);
        for (const std::string* text : {&single, &comparison, &multi, &index})
            EXPECT_EQ(egrHas(page, *text), *text == c.expected) << c.parameters << " / " << *text << "\n" << page;
    }

    // The mean ego network's minimum count without "lossy": half the ego
    // networks, rounded up.
    for (const int n : {3, 4}) {
        std::vector<Network> networks;
        for (int i = 0; i < n; ++i) networks.push_back(egrNetwork("m" + std::to_string(i)));
        auto report = run("<nodesetsComparable/><ego nodesetId='agent' id='alice'/>", networks, {"html", "text"});
        EXPECT_EQ(report->lossyCount, 2) << n;
        EXPECT_EQ(report->meanEgonet.id, "Mean Ego Network");
        // Once for both formats.
        ASSERT_EQ(report->outputNetworks.size(), 1u) << n;
        EXPECT_EQ(report->outputNetworks[0].id, "Mean Ego Network");
        EXPECT_TRUE(egrHas(page, "Nodes and links are in the mean network if they were in at least 2 ego networks."))
            << page;
        EXPECT_TRUE(egrHas(page, "There were a total of " + std::to_string(n) + " ego networks.")) << page;
    }

    // The mean ego network is pictured only when it has a link; alone
    // (radius 0) the egos leave it a single node.
    const std::vector<Network> three = {egrNetwork("m0"), egrNetwork("m1"), egrNetwork("m2")};
    auto pictured = run<EgrPictureReport>("<nodesetsComparable/><ego nodesetId='agent' id='alice'/>", three);
    EXPECT_EQ(pictured->pictures, (std::vector<std::string>{"lossy:Mean Ego Network"}));
    auto alone = run<EgrPictureReport>(
        "<nodesetsComparable/><ego nodesetId='agent' id='alice'/><options radius='0'/>", three);
    EXPECT_TRUE(alone->pictures.empty());
    ASSERT_EQ(alone->outputNetworks.size(), 1u);
    EXPECT_EQ(alone->outputNetworks[0].nodeSets.size(), 1u);
    EXPECT_TRUE(egrHas(page, "Number of nodes 1 Number of links 0")) << page;

    // The second of two ego networks comes from the third network: the
    // comparison page is complete.
    Network without = egrNetwork("n2");
    without.getNodeSet(kEgrAgents, true)->setNodeId(0, "zoe");
    auto late = run("<ego nodesetId='agent' id='alice'/>", {egrNetwork("n1"), without, egrNetwork("n3", {{0, 3}})});
    ASSERT_EQ(late->identities.size(), 2u);
    EXPECT_EQ(late->identities[1].networkId, "n3");
    EXPECT_TRUE(egrHas(page, comparison));
    EXPECT_TRUE(egrHas(page, "Alter Network Statistics")) << page;
    EXPECT_TRUE(egrHas(page, "alice (n1)")) << page;
    EXPECT_TRUE(egrHas(page, "alice (n3)")) << page;
    EXPECT_TRUE(egrHas(page, "Hamming distance of the alternets: ")) << page;
}

TEST_F(EgonetReport, SinglePage)
{
    // A whole network: the notice and the ego-network statistics only.
    run("<egoMetaNetwork/>", {egrNetwork("whole")});
    EXPECT_TRUE(egrHas(page, "The entire meta-network is being treated as an ego network")) << page;
    EXPECT_TRUE(egrHas(page, "Each meta-network was considered a complete ego network.")) << page;
    EXPECT_TRUE(egrHas(page, "Ego Network Statistics"));
    EXPECT_TRUE(egrHas(page, "Betweenness Centralization"));
    for (const char* absent : {"Structural Holes measures", "Alter Network Statistics", "Attribute Diversity"})
        EXPECT_FALSE(egrHas(page, absent)) << absent;

    // alice's alters bob (red) and carol (blue); nobody has "mood"; there are
    // no locations. alice knows k1 and k2; bob k1 and carol k2 and k3.
    run("<ego nodesetId='agent' id='alice'/>"
        "<analysisAttribute nodesetId='agent' id='team' type='categoryText'/>"
        "<analysisAttribute nodesetId='agent' id='mood' type='categoryText'/>"
        "<analysisAttribute nodesetId='location' id='team' type='categoryText'/>"
        "<analysisAttribute nodesetId='agent' id='level' type='number'/>"
        "<analysisGraph id='knows'/>",
        {egrNetwork("n1")});
    const struct {
        const char* text;
    } present[] = {
        {"Ego Network Statistics"},
        {"Number of nodes 5"},  // alice, bob, carol, k1, k2
        {"Structural Holes measures for the ego node"},
        // The combined graph ties alice to bob, carol, k1 and k2.
        {"Actual size 4"},
        {"Alter Network Statistics"},
        {"Component count 1"},  // k1 - bob - carol - k2
        {"team (agent) Ego value(s) red Alter values blue red 1 1 50% 50% Alter Diversity 1"},
        {"mood (agent) Ego value(s) Ego does not have a value for the attribute. Alter values [Blank] 2 100%"},
        {"team (location) Ego value(s) red Alter values No alters have a value for the attribute."},
        {"level (agent) Ego value 5 Alter values Min Mean Max Stddev 3 3 3 0"},
        {"Network Analysis: knows"},
        {"Number of alters in the ego nodeset: 2"},
        {"Number of target nodes: 2"},
        // Neither bob (1 link) nor carol (1 link in the ego network) links as
        // often as alice (2).
        {"Number of alters connected to all know 0 0%"},
        {"Pearson Correlation"},
    };
    for (const auto& p : present) EXPECT_TRUE(egrHas(page, p.text)) << p.text << "\n" << page;
    EXPECT_LT(page.find("Alter-to-Alter Analysis"), page.find("Pearson Correlation"));
}

TEST_F(EgonetReport, SinglePageLinkAnalysisEdges)
{
    // erin's only friend is dave; erin knows nothing and dave k3 (two steps
    // from erin).
    run("<ego nodesetId='agent' id='erin'/><analysisGraph id='knows'/><analysisGraph id='friends'/>"
        "<options radius='2' useInEdges='true' useOutEdges='true'/>",
        {egrNetwork("n1")});
    // One alter: the alter-to-alter rows have no values.
    EXPECT_TRUE(egrHas(page, "Pearson Correlation N/A N/A N/A N/A")) << page;
    EXPECT_TRUE(egrHas(page, "Number of target nodes: 1")) << page;

    // An agent without agent alters: only the four rows.
    Network lone = egrNetwork("n1");
    lone.getGraph(kvr::GraphID(kEgrAgents, kEgrAgents, "friends"), true)->clearEdges();
    run("<ego nodesetId='agent' id='alice'/><analysisGraph id='knows'/>", {lone});
    EXPECT_TRUE(egrHas(page, "Number of alters in the ego nodeset: 0")) << page;
    EXPECT_FALSE(egrHas(page, "Ego-to-Alter Analysis")) << page;

    // Alters but no target node (extraction never keeps an empty node set,
    // so the analysis is made by hand): the second all-connected row has no
    // share.
    auto report = make("");
    velk::egonet::EgonetLinkAnalysis analysis;
    analysis.graphId = kvr::GraphID(kEgrAgents, kEgrKnow, "knows");
    analysis.alterCount = 2;
    std::ostringstream buffer;
    velk::utils::OutHtmlStream stream(buffer);
    report->printSingleReportGraphAnalysis(velk::egonet::EgonetMeasure(), analysis, stream);
    const std::string text = egrPlain(buffer.str());
    EXPECT_TRUE(egrHas(text, "Number of alters connected to all know 0 0%")) << text;
    EXPECT_TRUE(egrHas(text, "Number of know connected to all alters 0 N/A")) << text;

    // The alter comparison of three rows (ego and two alters) and no target
    // column: alters compared, but no Pearson correlation, so N/A (not 1).
    velk::egonet::Graph noTargets(3, 0);
    velk::egonet::computeEgoAlterGraphAnalysis(noTargets, 0, analysis);
    velk::egonet::computeAlterAlterGraphAnalysis(noTargets, 0, analysis);
    ASSERT_EQ(analysis.alterCosineSimilarity.count, 1);
    std::ostringstream empty;
    velk::utils::OutHtmlStream emptyStream(empty);
    report->printSingleReportGraphAnalysis(velk::egonet::EgonetMeasure(), analysis, emptyStream);
    const std::string noPearson = egrPlain(empty.str());
    EXPECT_TRUE(egrHas(noPearson, "Pearson Correlation N/A N/A N/A N/A")) << noPearson;
    EXPECT_FALSE(egrHas(noPearson, "Cosine Similarity N/A")) << noPearson;
}

TEST_F(EgonetReport, PerEgoPages)
{
    run("<separateAnalysisPerEgo/><ego nodesetId='agent' id='alice'/><ego nodesetId='agent' id='bob'/>",
        {egrNetwork("N")});
    EXPECT_TRUE(egrHas(page, "Choose one of the analyses below:"));
    const std::string raw = readFile(out("ego.html"));
    for (const char* ego : {"alice", "bob"}) {
        EXPECT_TRUE(egrHas(page, std::string("Analysis of Ego ") + ego + " (N)")) << page;
        const std::string child = out("ego") + "_N-" + ego + "-network-analysis.html";
        EXPECT_TRUE(egrHas(raw, "ego_N-" + std::string(ego) + "-network-analysis.html")) << raw;
        const std::string text = egrPlain(readFile(child));
        EXPECT_TRUE(egrHas(text, std::string("Analysis of Ego ") + ego + " (N)")) << child;
        EXPECT_TRUE(egrHas(text, "Alter Network Statistics")) << text;
    }
    run("<separateAnalysisPerEgo/><ego nodesetId='agent' id='nobody'/>", {egrNetwork("N")});
    EXPECT_TRUE(egrHas(page, "Choose one of the analyses below:"));
    EXPECT_FALSE(egrHas(page, "Analysis of Ego")) << page;
}

TEST_F(EgonetReport, ComparisonPage)
{
    // One ego in two networks: titles carry the network; n2 adds alice - dave
    // and drops the knowledge, so only the second side has a "know" node set.
    run("<ego nodesetId='agent' id='alice'/><nodesetsComparable/>"
        "<analysisAttribute nodesetId='agent' id='team' type='categoryText'/>",
        {egrNetwork("n2", {{0, 3}}, false), egrNetwork("n1")});
    EXPECT_TRUE(egrHas(page, "Measure alice (n2) alice (n1) %Difference")) << page;
    // alice, bob, carol, dave against alice, bob, carol, k1, k2.
    EXPECT_TRUE(egrHas(page, "Number of nodes 4 5 +25%")) << page;
    EXPECT_TRUE(egrHas(page, "know N/A 2 N/A")) << page;
    EXPECT_TRUE(egrHas(page, "Categorical Attribute Diversity")) << page;
    EXPECT_FALSE(egrHas(page, "Continuous Attribute Diversity")) << page;
    EXPECT_TRUE(egrHas(page, "Hamming distance of the alternets: ")) << page;
    // The alter networks share bob and carol with their link.
    EXPECT_TRUE(egrHas(page, "Number of alters in common 2")) << page;
    EXPECT_TRUE(egrHas(page, "Number of links in common 1")) << page;
    for (const char* table : {"Intersection/Union Analysis", "Symmetric difference", "Measures of Association"})
        EXPECT_TRUE(egrHas(page, table)) << table;

    // Two egos of one network: bare titles; dave's ego network (dave, erin,
    // k3) against erin's (erin, dave): structural holes of a single tie.
    run("<ego nodesetId='agent' id='dave'/><ego nodesetId='agent' id='erin'/>", {egrNetwork("n1")});
    EXPECT_TRUE(egrHas(page, "Measure dave erin %Difference")) << page;
    EXPECT_FALSE(egrHas(page, "Intersection/Union Analysis"));
    // dave's alters are erin and k3 (unlinked), erin's alter is dave.
    EXPECT_TRUE(egrHas(page, "Component count 2 1 -50%")) << page;
    // Neither alter network has a link: no change against a first value 0.
    EXPECT_TRUE(egrHas(page, "Number of links 0 0 N/A")) << page;

    // Alter networks without common nodes.
    Network other = egrNetwork("n2");
    for (int i = 0; i < 5; ++i) other.getNodeSet(kEgrAgents, true)->setNodeId(i, i == 0 ? "alice" : "x" + std::to_string(i));
    run("<ego nodesetId='agent' id='alice'/><nodesetsComparable/>", {egrNetwork("n1", {}, false), other});
    EXPECT_TRUE(egrHas(page, "Number of alters in common 0")) << page;
    EXPECT_TRUE(egrHas(page, "Fraction of alters in common to all alters 0 ")) << page;

    // Whole networks: the ego-network statistics only.
    run("<egoMetaNetwork/>", {egrNetwork("w1"), egrNetwork("w2", {{0, 3}})});
    EXPECT_TRUE(egrHas(page, "Each meta-network is being treated as an ego network")) << page;
    EXPECT_TRUE(egrHas(page, "Betweenness Centralization"));
    EXPECT_FALSE(egrHas(page, "Actual size"));
    EXPECT_FALSE(egrHas(page, "Alter Network Statistics"));
}

TEST_F(EgonetReport, MultiNetworkPage)
{
    // Whole networks of densities 0.5, 0 and 0.2 (directed links among
    // agents only).
    const auto densityNetwork = [](const std::string& id, int agents, int links) {
        std::vector<std::string> names;
        for (int i = 0; i < agents; ++i) names.push_back("a" + std::to_string(i));
        Network network = makeNetwork(id, {{kEgrAgents, names}});
        auto graph = network.addGraph(kvr::GraphID(kEgrAgents, kEgrAgents, "g"), agents, agents);
        graph->matrixProperties.diagonal = false;
        for (int i = 0; i < links; ++i) graph->setEdge(i, (i + 1) % agents, 1);
        return network;
    };
    run("<egoMetaNetwork/>", {densityNetwork("dhalf", 2, 1), densityNetwork("dzero", 2, 0),
                              densityNetwork("dfifth", 5, 4)});
    const std::size_t table = page.find("Ego networks ranked by overall ego net density.");
    ASSERT_NE(table, std::string::npos) << page;
    const std::string ranked = page.substr(table, page.find("Mean Ego Network") - table);
    EXPECT_TRUE(egrHas(ranked, "dhalf")) << ranked;
    EXPECT_TRUE(egrHas(ranked, "dfifth")) << ranked;
    EXPECT_FALSE(egrHas(ranked, "dzero")) << ranked;
    EXPECT_LT(ranked.find("dhalf"), ranked.find("dfifth"));
    EXPECT_TRUE(egrHas(page, "Number of ego networks computed: 3"));
    EXPECT_TRUE(egrHas(page, "The ego nodesets are not comparable")) << page;

    run("<egoMetaNetwork/>", {densityNetwork("z1", 2, 0), densityNetwork("z2", 3, 0), densityNetwork("z3", 2, 0)});
    EXPECT_TRUE(egrHas(page, "Ego Net Density Ego networks ranked by overall ego net density. All ego networks have a "
                             "value of zero."))
        << page;

    // The "knows" analyses: two of five ego networks know anything.
    std::vector<Network> networks;
    for (int i = 0; i < 5; ++i) networks.push_back(egrNetwork("k" + std::to_string(i), {}, i < 2));
    auto report = run("<ego nodesetId='agent' id='alice'/><analysisGraph id='knows'/>", networks);
    const std::size_t absolute = page.find("Ego to Alter - Absolute Sharing (knows)");
    ASSERT_NE(absolute, std::string::npos) << page;
    const std::string tableText = page.substr(absolute, page.find("Ego to Alter - Average Sharing") - absolute);
    EXPECT_TRUE(egrHas(tableText, "k0 agent alice"));
    EXPECT_TRUE(egrHas(tableText, "k1 agent alice"));
    EXPECT_FALSE(egrHas(tableText, "k2 agent alice")) << tableText;
    for (const char* kind : {"Complete Sharing", "Absolute Sharing", "Average Sharing", "Cosine Similarity",
                             "Euclidean Distance"})
        EXPECT_TRUE(egrHas(page, std::string("Ego to Alter - ") + kind + " (knows)")) << kind;
    for (const char* kind : {"Cosine Similarity", "Pearson Correlation", "Euclidean Distance", "Hamming Distance"})
        EXPECT_TRUE(egrHas(page, std::string("Alter to Alter - ") + kind + " (knows)")) << kind;

    // Ranking: a mean of 0 first in an ascending table, a network without
    // values ranked with 0 and shown as "N/A"; equal values keep extraction
    // order.
    CRunningStatistics zero, high, none;
    zero += 0;
    high += 4;
    high += 6;
    std::ostringstream buffer;
    velk::utils::OutStream stream(buffer);
    report->printMultiReportRankedDistributionTable("t", "", {high, zero, none}, {0, 1, 2}, false, stream);
    const std::string text = flatText(buffer.str());
    EXPECT_LT(text.find("k1"), text.find("k2")) << text;
    EXPECT_LT(text.find("k2"), text.find("k0")) << text;
    EXPECT_TRUE(egrHas(text, "k2 agent alice N/A N/A N/A N/A")) << text;
    EXPECT_EQ(createSortedIndices({1, 3, 1, 3}, {0, 1, 2, 3}, true), (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(caught([] { createSortedIndices({1}, {}, true); }),
              "createSortedIndices() : values and indices are of different length");
}

// The six files, parsed by Python's csv module: one line per row, cells
// joined by "|", the empty field the stream ends each row with dropped.
std::string egrReadCsv(const std::string& path)
{
    return test_support::runPython(R"PY(
import csv, sys
with open(sys.argv[1], newline="") as f:
    for row in csv.reader(f):
        if row and row[-1] == "": row = row[:-1]
        print("|".join(row))
)PY",
                                   {path});
}

std::vector<std::string> egrLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(EgonetReport, CsvFiles)
{
    const std::vector<std::string> suffixes = {
        "-egonet-stats.csv", "-attribute-analysis-categorical.csv", "-attribute-analysis-continuous.csv",
        "-link-analysis-ego-alter.csv", "-link-analysis-alter-alter.csv", "-alternet-stats.csv"};
    // Nothing extracted: the header rows alone.
    run("", {egrNetwork("n1")}, {"csv"});
    for (const std::string& suffix : suffixes) {
        const auto lines = egrLines(egrReadCsv(out("ego") + suffix));
        EXPECT_EQ(lines.size(), 1u) << suffix;
    }
    EXPECT_EQ(egrReadCsv(out("ego-egonet-stats.csv")),
              "Meta-Network|Ego Nodeset ID|Ego Node ID|Node count|Density|Link count|betweennessCentralization|"
              "StructuralHoles.EgoEffectiveSize|StructuralHoles.EgoRedundancy|StructuralHoles.EgoEfficiency|"
              "StructuralHoles.EgoConstraint\n");

    // alice and erin in a network with knowledge and in one without (named
    // with a comma); within two steps erin reaches dave (her one alter) and
    // what he knows.
    run("<ego nodesetId='agent' id='alice'/><ego nodesetId='agent' id='erin'/><analysisGraph id='knows'/>"
        "<options radius='2' useInEdges='yes' useOutEdges='yes'/>"
        "<analysisAttribute nodesetId='agent' id='team' type='categoryText'/>"
        "<analysisAttribute nodesetId='agent' id='level' type='number'/>",
        {egrNetwork("n1"), egrNetwork("net,2", {}, false)}, {"csv"});
    const auto stats = egrLines(egrReadCsv(out("ego-egonet-stats.csv")));
    ASSERT_EQ(stats.size(), 5u);  // alice and erin of n1 and of "net,2"
    EXPECT_EQ(stats[0],
              "Meta-Network|Ego Nodeset ID|Ego Node ID|Node count|Density|Link count|Nodeset agent size|"
              "Nodeset know size|Network friends link count|Network friends density|Network knows link count|"
              "Network knows density|betweennessCentralization|StructuralHoles.EgoEffectiveSize|"
              "StructuralHoles.EgoRedundancy|StructuralHoles.EgoEfficiency|StructuralHoles.EgoConstraint");
    EXPECT_EQ(stats[3].rfind("net,2|agent|alice|3|", 0), 0u) << stats[3];
    const auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::string cell;
        std::istringstream in(line);
        while (std::getline(in, cell, '|')) out.push_back(cell);
        return out;
    };
    const auto third = cells(stats[3]);
    ASSERT_EQ(third.size(), 17u) << stats[3];
    EXPECT_EQ(third[7], "0") << "no knowledge node set";
    EXPECT_EQ(third[10], "0") << "no knows graph";
    EXPECT_EQ(third[11], "0");
    const auto egoAlter = egrLines(egrReadCsv(out("ego-link-analysis-ego-alter.csv")));
    const auto alterAlter = egrLines(egrReadCsv(out("ego-link-analysis-alter-alter.csv")));
    EXPECT_EQ(egoAlter.size(), 3u);  // header, alice and erin of n1
    EXPECT_EQ(alterAlter.size(), egoAlter.size());
    EXPECT_EQ(cells(egoAlter[0]).size(), 30u);
    // erin has one alter: no alter pair, so every group is four "0".
    ASSERT_EQ(alterAlter.size(), 3u);
    std::string zeros = "n1|agent|erin|knows";
    for (int i = 0; i < 20; ++i) zeros += "|0";
    EXPECT_EQ(alterAlter[2], zeros);
    EXPECT_EQ(egrLines(egrReadCsv(out("ego-attribute-analysis-categorical.csv"))).size(), 5u);
    EXPECT_EQ(egrLines(egrReadCsv(out("ego-alternet-stats.csv"))).size(), 5u);

    // A whole network: one row in the two statistics files, none elsewhere.
    run("<egoMetaNetwork/><analysisGraph id='knows'/>"
        "<analysisAttribute nodesetId='agent' id='team' type='categoryText'/>",
        {egrNetwork("w")}, {"csv"});
    for (const std::string& suffix : suffixes) {
        const std::size_t expected = suffix == "-egonet-stats.csv" || suffix == "-alternet-stats.csv" ? 2u : 1u;
        EXPECT_EQ(egrLines(egrReadCsv(out("ego") + suffix)).size(), expected) << suffix;
    }
}

}  // namespace
