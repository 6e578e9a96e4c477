// Role-view titles, texts and size rows, and the ego's measure values: rank,
// scale, spider-web data, colouring and exclusivity measures (checked by
// hand and against NetworkX).

#include <random>

#include "kelvra/streams/out_csv_stream.h"
#include "role_view_support.h"
#include "velk/reports/framework/report_formatting.h"

using namespace role_view_test;

namespace {

class RoleViewTitles : public RoleViewFixture {};

// Counts matches that may overlap, as the search goes on one character after the last hit: "aa"
// occurs twice in "aaa".
std::size_t rvtCount(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Prints the titles for one fixed column and one column that is repeated for each network, and
// returns the HTML. The number of networks is what selects the layout, so the tests vary nothing
// else.
std::string rvtHtmlTitles(int networks)
{
    std::vector<std::string> names;
    for (int i = 0; i < networks; ++i) names.push_back("net" + std::to_string(i));
    std::vector<velk::utils::OutStream::Column> fixed{velk::utils::OutStream::Column("Type", 15)};
    std::vector<velk::utils::OutStream::Column> repeated{velk::utils::OutStream::Column("Count", 10)};
    std::ostringstream html;
    velk::utils::OutHtmlStream stream(html);
    role_view::printTitles(fixed, repeated, names, stream);
    stream.clearColumns();
    return html.str();
}

}  // namespace

TEST_F(RoleViewTitles, TitleRowsAndStyleClasses)
{
    // With one network there is nothing to tell apart: a single title row, two columns (one fixed
    // and one repeated) and no style class.
    const std::string one = rvtHtmlTitles(1);
    EXPECT_EQ(rvtCount(one, "<tr"), 1u) << one;
    EXPECT_EQ(rvtCount(one, "<col"), 2u);
    EXPECT_EQ(rvtCount(one, "class="), 0u) << one;
    EXPECT_NE(one.find("Count"), std::string::npos);

    const std::string three = rvtHtmlTitles(3);
    // Several networks need a second title row, which holds the network names above the repeated
    // columns.
    EXPECT_EQ(rvtCount(three, "<tr"), 2u) << three;
    const std::size_t even1 = three.find("multi-even");
    const std::size_t odd = three.find("multi-odd");
    // If the first match is missing, npos + 1 wraps to 0, the second search fails as well and the
    // assertion below stops the test.
    const std::size_t even2 = three.find("multi-even", even1 + 1);
    ASSERT_NE(even2, std::string::npos) << three;
    // The classes alternate by network: even for the first, odd for the second, even again for the
    // third.
    EXPECT_LT(even1, odd);
    EXPECT_LT(odd, even2);
    EXPECT_EQ(rvtCount(three, "multi-"), 3u);
    EXPECT_NE(three.find("net2"), std::string::npos);

    // Two networks are a case of their own, with a pair of comparison classes in place of even and
    // odd.
    const std::string two = rvtHtmlTitles(2);
    EXPECT_LT(two.find("compare-first"), two.find("compare-second"));
    // Without networks no column is written at all, not even the fixed one.
    EXPECT_TRUE(rvtHtmlTitles(0).find("<col") == std::string::npos);
}

TEST_F(RoleViewTitles, Texts)
{
    // The title depends on both node sets and their order: agent to knowledge names only the
    // knowledge, knowledge to agent names both, and agent to agent is the social network.
    struct {
        kvr::NodeSetID ego;
        kvr::NodeSetID alter;
        const char* title;
    } cases[] = {{rvAgents, rvKnowledge, "Knowledge Network"},
                 {rvKnowledge, rvAgents, "Knowledge x Agent"},
                 {rvAgents, rvAgents, "Social Network"}};
    for (const auto& c : cases) EXPECT_EQ(role_view::getVisualizationTitle(c.ego, c.alter).first, c.title);
    EXPECT_EQ(role_view::getVisualizationTitle(rvAgents, rvKnowledge).second,
              "These are knowledge nodes that the node of interest is connected to and the connections among these "
              "knowledge nodes.");
    EXPECT_EQ(role_view::getNodesetString({rvAgents, rvKnowledge}), "Agent, Knowledge");
    // A type without a text of its own gives an empty string, not an error.
    EXPECT_EQ(role_view::getPageDescription(report_test::nodeset("roles", "role")), "");

    // The texts are compared character by character, so the double spaces inside some of them
    // matter too.
    const std::pair<const char*, const char*> descriptions[] = {
        {"agent",
         "This page describes the characteristics of the node of interest relative to other agent nodes. Agent nodes "
         "can be generic or specific. Generic agents are sometimes thought of as roles. Agents have the ability to "
         "take action, i.e. engage in tasks, and can have beliefs (attitudes or sentiments). Agents need not be "
         "human, e.g., they could be robots or decision making units."},
        {"knowledge",
         "This page describes the characteristics of the node of interest relative to other knowledge nodes "
         "(sometimes thought of as expertise nodes or topic nodes). Knowledge nodes are sometimes used to represent "
         "expertise such as chemistry, sources of information such as news articles, or topics. Headers and "
         "hashtags from social media are often also treated as knowledge."},
        {"resource",
         "This page describes the characteristics of the node of interest relative to other resource nodes (these "
         "are usually physical or physiological objects). Resource nodes are sometimes used to represent equipment, "
         "diseases, or natural or man-made resources."},
        {"organization",
         "This page describes the characteristics of the node of interest relative to other organization nodes "
         "(these are classified as being generic or specific and are include all things that have multiple members "
         "such as groups, companies, or industries and agencies). Organization nodes are sometimes used to refer to "
         "groups (either those predefined by the user or discovered using a grouping algorithm, companies, agencies, "
         "families, or industries. They are characterized by having members."},
        {"task",
         "This page describes the characteristics of the node of interest relative to other task nodes (sometimes "
         "thought of as activity nodes). Task nodes are sometimes used to represent actions, specific work "
         "assignments, tasks or activities."},
        {"belief",
         "This page describes the characteristics of the node of interest relative to other belief nodes. Belief "
         "nodes are sometimes used to refer to religion, beliefs, sentiments or attitudes.  They can be as general "
         "as 'good' or as detailed as 'Catholicism.'"},
        {"event",
         "This page describes the characteristics of the node of interest relative to other event nodes (these are "
         "classified as being generic or specific). Specific events are a one-time occurrence such as World War I "
         "with a specific date, whereas generic events can occur multiple times such as Easter or conference."},
        {"location",
         "This page describes the characteristics of the node of interest relative to other location nodes (these "
         "are classified into specific locations and generic places). Location nodes represent places where agents "
         "or resources might be.  Location nodes are often used for specific places with precise addresses, "
         "latitudes or longitudes, or shape on a map, or generic places where agents or resources might be found."}};
    // The node set id is always "x" here, which shows that the type alone selects the text.
    for (const auto& d : descriptions)
        EXPECT_EQ(role_view::getPageDescription(report_test::nodeset("x", d.first)), d.second) << d.first;

    CNodeSet people(rvAgents, 2);
    people.setNodeId(0, "a0");
    people.setNodeId(1, "a1");
    // The attribute vector holds one entry for each node, in node order: a0 is specific, a1
    // generic.
    people.addAttributeVector("Node Type", std::vector<std::string>{"specific", "generic"});
    EXPECT_TRUE(role_view::isAgentSpecific(rvEgo("a0"), people, 0));
    EXPECT_FALSE(role_view::isAgentSpecific(rvEgo("a1"), people, 1));
    // Node and index are the same as in the first check, but the ego belongs to a knowledge set.
    // Only agents can be specific, whatever the attribute says.
    EXPECT_FALSE(role_view::isAgentSpecific(rvEgo("a0", rvKnowledge), people, 0));
    EXPECT_TRUE(role_view::hasAttribute(people, 0));
    kvr::VectorSet<kvr::string_lowercase> ids;
    role_view::addAttributeIds(people, 1, ids);
    ASSERT_EQ(ids.items.size(), 1u);
    // The set compares ids without regard to case, yet it keeps the spelling for display.
    EXPECT_EQ(std::string(ids.items[0]), "Node Type");
    EXPECT_EQ(role_view::getAgentSpecificAttributeIds().size(), 7u);
}

TEST_F(RoleViewTitles, ReportHeader)
{
    // Few networks are listed by name, while for many only their number is given. The test fixes
    // both ends, 2 and 8, but not the number at which the form changes.
    for (int networks : {2, 8}) {
        auto report = makeRoleView("", "", networks);
        Network network = report_test::makeNetwork("first", {{rvAgents, {"ann", "bob"}}});
        rvAddGraph(network, rvAgents, rvAgents, "aa", {{0, 1, 1}});
        // The caches stay alive until the header has been printed. Through the pointers their
        // addresses also hold when the vector grows.
        std::vector<std::unique_ptr<CNetCache> > plain;
        for (int i = 0; i < networks; ++i) {
            network.id = "n" + std::to_string(i);
            plain.push_back(std::make_unique<CNetCache>(catalogue, network));
            // The report gets the networks one at a time, each right after its id was set. The
            // header later lists these ids in the same order.
            report->init(*plain.back());
        }
        auto cache = makeEgoCache(network, rvEgo("bob"));
        role_view::EgoNetCaches caches(*cache);
        std::ostringstream text;
        velk::utils::OutStream stream(text);
        role_view::printEgoReportHeader(*report, caches, rvEgo("bob"), stream);
        const std::string printed = text.str();
        EXPECT_NE(printed.find("Node of Interest Characterization Report"), std::string::npos);
        EXPECT_NE(printed.find("bob"), std::string::npos);
        EXPECT_NE(printed.find(networks == 8 ? "Input data: 8 meta-networks" : "Input data: n0, n1"),
                  std::string::npos)
            << printed;
        EXPECT_NE(printed.find("Start time: "), std::string::npos);
        // Each style that the header opens must be closed again, or it would carry over to
        // whatever is printed next.
        EXPECT_TRUE(stream.styles.empty());
    }
}

// Neighbour counts against NetworkX: degrees of an undirected bimodal graph
// and out- plus in-degrees of a directed square one.
TEST_F(RoleViewTitles, SizeRowsAgainstNetworkx)
{
    std::mt19937 random(515);
    std::bernoulli_distribution present(0.3);
    Network network = report_test::makeNetwork("n", {{rvAgents, rvNames("a", 8)}, {rvKnowledge, rvNames("k", 5)}});
    Edges ak;
    Edges aa;
    std::string akList;
    std::string aaList;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 5; ++j)
            if (present(random)) {
                ak.emplace_back(i, j, 1);
                akList += "(" + std::to_string(i) + "," + std::to_string(j) + "),";
            }
        // A separate draw decides each direction, so a pair of agents can be linked both ways.
        // Links from an agent to itself are left out.
        for (int j = 0; j < 8; ++j)
            if (i != j && present(random)) {
                aa.emplace_back(i, j, 1);
                aaList += "(" + std::to_string(i) + "," + std::to_string(j) + "),";
            }
    }
    const Graph& bimodal = rvAddGraph(network, rvAgents, rvKnowledge, "ak", ak);
    const Graph& square = rvAddGraph(network, rvAgents, rvAgents, "aa", aa);
    // All nodes are added before the links, because an agent without links must give degree 0 and
    // not a failed lookup. The output is one line of 16 numbers: eight degrees of the bimodal
    // graph, then eight sums of out- and in-degree.
    const std::string out = test_support::runPython(
        "import networkx as nx\n"
        "b = nx.Graph(); b.add_nodes_from([('a', i) for i in range(8)])\n"
        "b.add_edges_from((('a', i), ('k', j)) for i, j in [" + akList + "])\n"
        "d = nx.DiGraph(); d.add_nodes_from(range(8)); d.add_edges_from([" + aaList + "])\n"
        "print(' '.join(str(b.degree(('a', i))) for i in range(8)), ' '.join(str(d.out_degree(i) + d.in_degree(i))"
        " for i in range(8)))\n");
    const std::vector<double> expected = rvNumbers(out);
    // The loop reads up to index 15, so a short output has to stop the test here.
    ASSERT_EQ(expected.size(), 16u);
    for (int ego = 0; ego < 8; ++ego) {
        const auto b = role_view::size_section::compute(bimodal, ego);
        const auto s = role_view::size_section::compute(square, ego);
        EXPECT_EQ(b.value.value, expected[ego]) << ego;
        // In the square graph links are counted in both directions, so a mutual pair counts twice:
        // with 0 to 1 and 1 to 0, node 0 has size 2.
        EXPECT_EQ(s.value.value, expected[8 + ego]) << ego;
        // The alter count is the size of the knowledge set, however many of these nodes the ego is
        // linked to.
        EXPECT_EQ(b.alterCount, 5);
    }
    // The mean in the row covers all eight agents, including the ego.
    double sum = 0;
    for (int i = 0; i < 8; ++i) sum += expected[i];
    auto cache = makeEgoCache(network, rvEgo("a2"));
    // The second network has the ego but no graph "ak", so its part of the row must stay empty
    // while the row keeps its width.
    Network empty = report_test::makeNetwork("m", {{rvAgents, rvNames("a", 8)}});
    auto other = makeEgoCache(empty, rvEgo("a2"));
    role_view::EgoNetCaches caches(*cache, *other);
    std::ostringstream text;
    velk::utils::OutCsvStream csv(text);
    role_view::size_section::printline(kvr::GraphID(rvAgents, rvKnowledge, "ak"), caches, csv);
    // Each cell ends with a comma. After the count, the ego's share and the mean share, both out
    // of five knowledge nodes, come three empty cells for the second network: one comma closes the
    // last value and three stand for the empty cells.
    const std::string expectedRow = "ak,knowledge," + std::to_string(static_cast<int>(expected[2])) + "," +
                                    velk::reports::getRatio<float>(static_cast<float>(expected[2]), 5.0f) + "," +
                                    velk::reports::getRatio<float>(static_cast<float>(sum / 8), 5.0f) + ",,,,\n";
    EXPECT_EQ(text.str(), expectedRow);
}

TEST_F(RoleViewTitles, EgoMeasureValues)
{
    // The rank is one more than the number of larger values. Both nines are larger than 5, so the
    // tie counts twice and the rank is 3, not 2. The mean is 24 / 4 = 6.
    const role_view::EgoMeasureValue plain(0, std::vector<float>{5, 9, 9, 1});
    EXPECT_EQ(plain.value, 5.0f);
    EXPECT_EQ(plain.rank, 3);
    EXPECT_DOUBLE_EQ(plain.statistics.mean, 6.0);

    MeasureValue scaled(rvAgents);
    scaled.nodeLevel = {8, 2, 4};
    // Values are divided by the scale before anything else is derived: {8, 2, 4} becomes {4, 1,
    // 2}. The maximum is therefore 4 and not 8.
    scaled.nodeLevelScale = 2;
    scaled.isNodeLevel = true;
    const role_view::EgoMeasureValue half(0, MeasureKey("m"), scaled);
    EXPECT_EQ(half.value, 4.0f);
    EXPECT_EQ(half.statistics.max, 4.0);
    EXPECT_EQ(half.id, "m");
    // A scale of 0 means that no scaling takes place. Dividing by it would give no usable value.
    scaled.nodeLevelScale = 0;
    EXPECT_EQ(role_view::EgoMeasureValue(0, MeasureKey("m"), scaled).value, 8.0f);

    // Keys by id, then input; inputs differing only in case are the same.
    const role_view::EgoMeasureKeyLess less;
    const MeasureKey g1("m", kvr::GraphID(rvAgents, rvAgents, "G1"));
    const MeasureKey g1Lower("m", kvr::GraphID(rvAgents, rvAgents, "g1"));
    const MeasureKey g2("m", kvr::GraphID(rvAgents, rvAgents, "g2"));
    EXPECT_TRUE(less(MeasureKey("a"), MeasureKey("m")));
    EXPECT_TRUE(less(g1, g2));
    EXPECT_FALSE(less(g2, g1));
    // Neither key is less than the other, so a sorted search treats them as the same key. This has
    // to agree with Equals below, or the two ways of finding a measure would give different
    // answers.
    EXPECT_FALSE(less(g1, g1Lower) || less(g1Lower, g1));
    EXPECT_TRUE(velk::Measure::Equals(g1, g1Lower));

    // The colour: mean 2, population sd 1 for the values 1 and 3.
    struct {
        // The node of interest is the first value. 3 lies exactly on mean plus deviation and stays
        // green. 3.01 has mean 2.002 and deviation 0.64, so it is above 2.64 and red. 0.5 has mean
        // 2 and deviation 1.14, so it is below 0.86 and blue.
        std::vector<float> values;
        const char* colour;
    } colours[] = {{{3, 1}, "green"}, {{3.01f, 1, 2, 2, 2}, "red"}, {{0.5f, 1, 3, 2, 3.5f}, "blue"}};
    for (const auto& c : colours) {
        const role_view::EgoMeasureValue value(0, c.values);
        velk::reports::ColorBounds bounds = colorBounds(value);
        EXPECT_EQ(velk::reports::getValueColor(bounds.value, bounds.centre, bounds.spread), c.colour)
            << c.values[0] << " " << value.statistics.mean << " " << value.statistics.stdDev;
    }
    const role_view::EgoMeasureValue exact(0, std::vector<float>{3, 1});
    // The squared distances 1 and 1 are divided by the number of values, 2, which gives exactly 1.
    // Dividing by 2 - 1 would give 1.41 and move the colour limits.
    EXPECT_DOUBLE_EQ(exact.statistics.stdDev, 1.0);

    // Missing key: three empty cells; found: rank, value, mean.
    const role_view::EgoMeasureValues values{half};
    std::ostringstream text;
    velk::utils::OutCsvStream csv(text);
    role_view::printNetworkPositionRankValueMean(MeasureKey("other"), values, csv);
    role_view::printNetworkPositionRankValueMean(MeasureKey("m"), values, csv);
    // A missing measure still fills its three cells, so the columns after it stay aligned. The
    // found one has rank 1, value 4 and mean 7 / 3, printed with six digits.
    EXPECT_EQ(text.str(), ",,,1,4,2.33333,");
}

TEST_F(RoleViewTitles, SpiderWebDatasetAndExclusivity)
{
    auto report = makeRoleView("");
    Network network = report_test::makeNetwork("n", {{rvAgents, rvNames("a", 3)}});
    auto cache = makeEgoCache(network, rvEgo("a0"));
    MeasureValue positive(rvAgents);
    // Both series are divided by the largest value, 4. The ego has 2 / 4 = 0.5, and the mean of 2,
    // 4 and 0 is 2, so the average is 0.5 too.
    positive.nodeLevel = {2, 4, 0};
    MeasureValue zero(rvAgents);
    // The largest value here is 0, which cannot serve as a divisor, so the measure gets no column
    // in the chart.
    zero.nodeLevel = {0, -1, 0};
    role_view::EgoMeasureValues values{role_view::EgoMeasureValue(0, MeasureKey("totalDegreeCentrality"), positive),
                                       role_view::EgoMeasureValue(0, MeasureKey("betweennessCentrality"), zero)};
    velk::reports::CategoryDataset dataset;
    // The call returns false and still fills the dataset, as the checks below show. The result
    // must not be read as "nothing was written".
    EXPECT_FALSE(report->createEgoMeasureValueSpiderWebDataset(*cache, rvEgo("a0"), values, true, dataset));
    ASSERT_EQ(dataset.columnKeys.size(), 1u);
    EXPECT_EQ(dataset.rowKeys, (std::vector<std::string>{"Ego", "Average"}));
    // The values are stored by row first: row 0 is the ego, row 1 the average, and the second
    // index is the measure.
    ASSERT_EQ(dataset.values.size(), 2u);
    EXPECT_FLOAT_EQ(dataset.values[0][0], 0.5f);
    EXPECT_FLOAT_EQ(dataset.values[1][0], 0.5f);
    EXPECT_EQ(dataset.columnKeys[0].find('('), std::string::npos);

    CReportRoleView::EgoMeasures measures;
    // Each kind of target node adds two measures, the plain one followed by the complete one. Ten
    // entries are five kinds, from knowledge at the front to location at the end.
    velk::reports::addExclusivityMeasures(measures, kvr::Agent);
    ASSERT_EQ(measures.size(), 10u);
    EXPECT_EQ(measures[0].id, "exclusivity");
    EXPECT_EQ(measures[0].name, "Specialization - knowledge (relatively unique)");
    EXPECT_EQ(measures[1].id, "exclusivityComplete");
    EXPECT_EQ(measures[1].name, "Complete Exclusivity - knowledge (complete exclusivity)");
    EXPECT_EQ(std::string(measures[9].input.graphs.begin()->type.target.type), "location");
    // The step of two walks over the pairs, so an even index is the plain measure and the next odd
    // one its complete form. The source stays the agent in each pair.
    for (std::size_t i = 0; i < measures.size(); i += 2) {
        EXPECT_EQ(measures[i].id, "exclusivity");
        EXPECT_EQ(measures[i + 1].id, "exclusivityComplete");
        EXPECT_EQ(std::string(measures[i].input.graphs.begin()->type.source.type), "agent");
    }
}

// Ranks and value / mean of betweenness against networkx.betweenness_centrality.
TEST_F(RoleViewTitles, BetweennessPositionAgainstNetworkx)
{
    std::mt19937 random(9);
    std::bernoulli_distribution present(0.25);
    const int n = 10;
    Edges edges;
    std::string list;
    // Each pair is drawn once, with i < j, because the reference graph is undirected.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (present(random)) {
                edges.emplace_back(i, j, 1);
                list += "(" + std::to_string(i) + "," + std::to_string(j) + "),";
            }
    Network network = report_test::makeNetwork("n", {{rvAgents, rvNames("a", n)}});
    rvAddGraph(network, rvAgents, rvAgents, "aa", edges, true);
    auto report = makeRoleView("", "<measures><measure id='betweennessCentrality'/></measures>");
    // Three numbers are printed for each node: whether its value is unique, its rank, and its
    // value divided by the mean. The quotient is compared because a constant factor, such as a
    // different normalisation, cancels out in it. Nodes are added explicitly, so one without links
    // gets the value 0.
    const std::string out = test_support::runPython(
        "import networkx as nx\n"
        "g = nx.Graph(); g.add_nodes_from(range(" + std::to_string(n) + ")); g.add_edges_from([" + list + "])\n"
        "b = nx.betweenness_centrality(g)\n"
        "v = [b[i] for i in range(" + std::to_string(n) + ")]\n"
        "mean = sum(v) / len(v)\n"
        "for i in range(len(v)):\n"
        "    rank = 1 + sum(1 for x in v if x > v[i])\n"
        "    unique = sum(1 for x in v if abs(x - v[i]) < 1e-9) == 1\n"
        "    print(int(unique), rank, v[i] / mean if mean > 0 else 0)\n");
    const std::vector<double> expected = rvNumbers(out);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(3 * n));
    int checked = 0;
    for (int ego = 0; ego < n; ++ego) {
        // The name "a" plus the number ties the ego to the node with the same number in the Python
        // output. Each ego needs a cache of its own.
        auto cache = makeEgoCache(network, rvEgo("a" + std::to_string(ego)));
        role_view::EgoMeasureValues values;
        ASSERT_TRUE(report->computeEgoMeasures(*cache, cache->ego, {velk::Measure("betweennessCentrality")}, values));
        ASSERT_EQ(values.size(), 1u);
        // Nodes with tied values are skipped. Values equal in theory can differ in their last
        // digits, and such a difference would change the rank by whole places.
        if (expected[3 * ego] == 0) continue;
        ++checked;
        EXPECT_EQ(values[0].rank, expected[3 * ego + 1]) << ego;
        // The guard against a mean of 0 mirrors the one in the Python code, so both sides give 0
        // for a graph without any betweenness.
        const double ratio = values[0].statistics.mean > 0 ? values[0].value / values[0].statistics.mean : 0;
        EXPECT_NEAR(ratio, expected[3 * ego + 2], 1e-4) << ego;
    }
    // If every node were tied, the loop would compare nothing and still pass. This makes sure that
    // at least one node was checked.
    EXPECT_GT(checked, 0);
}
