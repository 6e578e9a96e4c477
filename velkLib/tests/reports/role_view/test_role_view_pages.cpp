// The role-view pages: the runs over one and two networks and a series, the
// ego report's pages and sections, the measure lists, the picture requests
// and the ego's panes.

#include <algorithm>
#include <fstream>
#include <sstream>

#include "kelvra/progress.h"
#include "velk/reports/framework/report_factory.h"
#include "role_view_support.h"

using namespace role_view_test;

namespace {

// The tests run the role-view report over small networks and inspect what comes out: the main HTML
// text, the page files written beside it, the recorded picture requests and the progress messages.
// For a run, makeReport turns a script into a report, the network caches are passed to init, and
// one of the three print methods then writes the pages. RvpgReport overrides the picture hooks, so
// file names, sizes and networks can be checked, and maps and node images are never drawn. Other
// tests skip the run and call single sections or measure lists on an ego cache directly.
const kvr::NodeSetID rvpgOrgs = report_test::nodeset("organization", "organization");
const kvr::NodeSetID rvpgLocations = report_test::nodeset("location", "location");
const kvr::NodeSetID rvpgTasks = report_test::nodeset("task", "task");
const kvr::NodeSetID rvpgBeliefs = report_test::nodeset("belief", "belief");
const kvr::NodeSetID rvpgEvents = report_test::nodeset("event", "event");

// Records the progress messages; cancels once the message count reaches
// `cancelAt` (0: never).
class RvpgProgress : public velk::CProgress {
public:
    RvpgProgress() : velk::CProgress(&sink) {}
    // Once the count reaches cancelAt the answer stays true, because messages only grows during a
    // run. With cancelAt 5 the fifth recorded message triggers it.
    bool isCancelled() override { return cancelAt > 0 && static_cast<int>(messages.size()) >= cancelAt; }
    void setIndeterminate(const std::string& message, bool) override { messages.push_back(message); }

    std::ostringstream sink;
    std::vector<std::string> messages;
    int cancelAt = 0;
};

// The report with its runs reachable and its picture requests recorded.
class RvpgReport : public TestRoleView {
public:
    using TestRoleView::TestRoleView;
    using CReportRoleView::printComparisonReport;
    using CReportRoleView::printMultiReport;
    using CReportRoleView::printSingleReport;

    // The request is noted before it goes on to the base class, whose answer is returned
    // unchanged. The network is stored as a copy, so later changes to the report's own object do
    // not alter the record.
    bool createHtmlPicture(const Network& network, const std::string& name, velk::utils::OutStream& stream) override
    {
        pictures.push_back(name);
        pictureNetworks.push_back(network);
        return TestRoleView::createHtmlPicture(network, name, stream);
    }
    // Not passed on to the base class: the network and parameters are copied for the test to
    // inspect, and the report gets false.
    bool createGisPicture(const Network& network, const velk::reports::GisPictureParameters& parameters) override
    {
        maps.emplace_back(network, parameters);
        return false;
    }
    // answerImages decides the result, so a test can choose which answer the report sees without
    // an image being made.
    bool createNodeImage(const velk::reports::NodeImageParameters& parameters) override
    {
        images.push_back(parameters);
        return answerImages;
    }
    bool createHtmlSpiderWebChart(const velk::reports::CategoryDataset& dataset,
                                  const velk::reports::SpiderWebChartParameters& parameters,
                                  velk::utils::OutStream& stream) override
    {
        radars.push_back(parameters.fileName);
        return TestRoleView::createHtmlSpiderWebChart(dataset, parameters, stream);
    }

    std::vector<std::string> pictures;
    std::vector<Network> pictureNetworks;
    std::vector<std::pair<Network, velk::reports::GisPictureParameters> > maps;
    std::vector<velk::reports::NodeImageParameters> images;
    std::vector<std::string> radars;
    bool answerImages = false;
};

bool rvpgHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class RoleViewPages : public RoleViewFixture {
protected:
    // Agents a..d with "friends" and "advice", knowledge, resources,
    // locations, organisations, tasks and beliefs; a knows k1 and k2, is at
    // l1 and l2 and holds no resource; b holds r1, c holds r2.
    Network network(const std::string& id = "net1") const
    {
        Network n = report_test::makeNetwork(id, {{rvAgents, {"a", "b", "c", "d"}},
                                                 {rvKnowledge, {"k1", "k2", "k3"}},
                                                 {rvResources, {"r1", "r2"}},
                                                 {rvpgLocations, {"l1", "l2", "l3"}},
                                                 {rvpgOrgs, {"o1", "o2"}},
                                                 {rvpgTasks, {"t1", "t2"}},
                                                 {rvpgBeliefs, {"x1", "x2"}}});
        // Indices follow the name lists above: these links are a-b, b-c and c-d, each with weight
        // 1.
        rvAddGraph(n, rvAgents, rvAgents, "friends", {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}, true);
        rvAddGraph(n, rvAgents, rvAgents, "advice", {{0, 2, 1}, {3, 1, 2}});
        rvAddGraph(n, rvAgents, rvKnowledge, "ak", {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 2, 1}});
        // a holds nothing here, while b has r1 and c has r2. a's resource page therefore shows the
        // empty case, and b's shows a resource reached through a neighbour.
        rvAddGraph(n, rvAgents, rvResources, "ar", {{1, 0, 1}, {2, 1, 1}});
        rvAddGraph(n, rvAgents, rvpgLocations, "al", {{0, 0, 1}, {0, 1, 1}, {3, 2, 1}});
        rvAddGraph(n, rvpgOrgs, rvpgOrgs, "oo", {{0, 1, 1}}, true);
        rvAddGraph(n, rvpgTasks, rvKnowledge, "tk", {{0, 0, 1}, {1, 2, 1}});
        return n;
    }

    // Returns a report wired to the fixture. Loader, stream manager and progress listener stay
    // owned by the fixture and the report gets raw pointers, so it must not outlive the test, and
    // a second call would free the loader the first report still points to. The networks count
    // goes to the loader; in the runs below it equals the number of networks passed to init.
    std::unique_ptr<RvpgReport> makeReport(const std::string& parameters, int networks = 1)
    {
        parseScript("<report id='roleView' filename='" + out("rv") +
                        "'><formats><format>html</format></formats><parameters>" + parameters +
                        "</parameters></report>",
                    "", "<measures allMeasures='true'/>");
        loader = std::make_unique<report_test::CountingLoader>(catalogue, networks);
        auto report = std::make_unique<RvpgReport>(catalogue, *script);
        report->streamManager = &manager;
        report->scriptLoader = loader.get();
        report->progressListener = &progress;
        report->parseParameters();
        return report;
    }

    // The single-network run into an HTML stream; the report's text.
    std::string single(RvpgReport& report, const Network& net)
    {
        CNetCache cache(catalogue, net);
        report.init(cache);
        std::ostringstream text;
        {
            // The inner block destroys the HTML stream before text is read, so whatever its
            // destructor may still write is part of the result.
            velk::utils::OutHtmlStream stream(text);
            report.printSingleReport(cache, stream);
        }
        return text.str();
    }

    // Page files carry the prefix rv_, so net1-agent-b-radius1 is read from
    // rv_net1-agent-b-radius1.html. Picture names have a hyphen after rv instead.
    std::string page(const std::string& name) const { return report_test::readFile(out("rv_" + name + ".html")); }
    bool pageExists(const std::string& name) const { return std::ifstream(out("rv_" + name + ".html")).good(); }

    RvpgProgress progress;
};

}  // namespace

TEST_F(RoleViewPages, OneEgoWritesItsReportIntoTheStream)
{
    // With one ego listed there is nothing to choose from: its overall report goes straight into
    // the main stream and it gets no page of its own. The analyses per node type still become
    // separate pages.
    auto report = makeReport("<ego nodesetId='agent' id='a' radius='1'/>");
    const std::string main = single(*report, network());
    EXPECT_FALSE(rvpgHas(main, "Click a link to see the analysis for a node:"));
    EXPECT_FALSE(pageExists("net1-agent-a-radius1"));
    // Links in network order.
    const std::size_t agent = main.find("Agent Analysis"), knowledge = main.find("Knowledge Analysis"),
                      resource = main.find("Resource Analysis"), location = main.find("Location Analysis");
    ASSERT_NE(agent, std::string::npos) << main;
    // npos is the largest size_t, so a missing last title would pass the less-than chain and needs
    // this check. A missing middle title fails by itself: without Knowledge Analysis, knowledge <
    // resource is false.
    ASSERT_NE(location, std::string::npos);
    EXPECT_LT(agent, knowledge);
    EXPECT_LT(knowledge, resource);
    EXPECT_LT(resource, location);
    // The network has organizations, but no graph links agents to them, so a gets no analysis for
    // that node set.
    EXPECT_FALSE(rvpgHas(main, "Organization Analysis"));
    for (const char* name : {"net1-unimodal-agent-a-radius1", "net1-agent-a-radius1-knowledge",
                             "net1-agent-a-radius1-resource", "net1-agent-a-radius1-location"}) {
        const std::string text = page(name);
        EXPECT_TRUE(rvpgHas(text, "Return to previous page")) << name;
        EXPECT_TRUE(rvpgHas(text, "Network Position")) << name;
        EXPECT_TRUE(rvpgHas(text, "Coverage Analysis")) << name;
    }
    EXPECT_TRUE(rvpgHas(page("net1-agent-a-radius1-knowledge"), "Knowledge Analysis"));
    EXPECT_TRUE(rvpgHas(page("net1-agent-a-radius1-knowledge"), role_view::getPageDescription(rvKnowledge)));
    EXPECT_TRUE(rvpgHas(page("net1-agent-a-radius1-resource"), "a does not have any Resource to mobilize."));
    // Overall sections in order, mobilisation last.
    std::size_t last = 0;
    for (const char* title : {"Network Position", "Neighbor Size Statistics", "Most Similar Other Node",
                              "Shared Nodes", "Mobilization Potential", "Produced by VELK"}) {
        // Each search starts at the previous hit, so a title that stands only before it is not
        // found. That turns the list into a check of the order.
        const std::size_t at = main.find(title, last);
        ASSERT_NE(at, std::string::npos) << title;
        last = at;
    }
    // Two square graphs: the multiple-networks block.
    EXPECT_TRUE(rvpgHas(main, "Agent Neighbors - there are multiple networks"));
    EXPECT_TRUE(rvpgHas(main, "Other Neighbors"));
    EXPECT_NE(std::find(progress.messages.begin(), progress.messages.end(), "Creating knowledge analysis for a..."),
              progress.messages.end());
    EXPECT_EQ(progress.messages.back(), "Computing overall analysis for a...");
    // The geospatial requests of the location page.
    ASSERT_EQ(report->maps.size(), 2u);
    // The two map requests are alike except for overlappingPolygons and the file name: the first
    // has true and snake in its name, the second has false.
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& p = report->maps[i].second;
        EXPECT_EQ(p.width, 800);
        EXPECT_EQ(p.height, 600);
        EXPECT_EQ(p.centerLatitude, 170000000.0f);
        EXPECT_EQ(p.centerLongitude, 40.0f);
        EXPECT_EQ(p.zoom, 0.0f);
        EXPECT_FALSE(p.showLabels);
        EXPECT_TRUE(p.showLinks);
        EXPECT_EQ(p.overlappingPolygons, i == 0);
        const Network& map = report->maps[i].first;
        ASSERT_EQ(map.nodeSets.size(), 2u);
        // Of the four agents the ego alone remains, whereas all three locations stay, including
        // l3, where a is not.
        EXPECT_EQ(map.nodeSets.front().nodeIds.size(), 1u);
        EXPECT_EQ(map.nodeSets.back().nodeIds.size(), 3u);
        ASSERT_EQ(map.graphs.size(), 1u);
        const Graph& links = map.graphs.front();
        // a is at l1 and l2, which makes two edges, both in row 0. The link from d to l3 must be
        // gone together with d.
        int edges = 0;
        for (int r = 0; r < links.rows(); ++r)
            for (auto it = links.edgesBegin(r), end = links.edgesEnd(r); it != end; ++it) {
                ++edges;
                EXPECT_EQ(r, 0);
                EXPECT_FLOAT_EQ(it.value(), 1.0f);
            }
        EXPECT_EQ(edges, 2);
    }
    EXPECT_EQ(report->maps[0].second.fileName, out("rv") + "-net1-agent-a-radius1-location-snake-geospatial.png");
    EXPECT_EQ(report->maps[1].second.fileName, out("rv") + "-net1-agent-a-radius1-location-geospatial.png");
    EXPECT_NE(std::find(report->radars.begin(), report->radars.end(),
                        out("rv") + "-net1-a-agent-agent-overall-spiderWeb.png"),
              report->radars.end());
}

TEST_F(RoleViewPages, SeveralEgosGetPagesAndAbsentEgosALine)
{
    // zz is not in the network: it gets one line in the main text and does not stop the others.
    // With several egos listed, a and b each get a page of their own, linked from the main text.
    auto report = makeReport("<ego nodesetId='agent' id='a' radius='1'/><ego nodesetId='agent' id='b' radius='1'/>"
                             "<ego nodesetId='agent' id='zz' radius='1'/>");
    const std::string main = single(*report, network());
    EXPECT_TRUE(rvpgHas(main, "Click a link to see the analysis for a node:"));
    EXPECT_TRUE(rvpgHas(main, "The node zz does not exist in the network."));
    EXPECT_TRUE(rvpgHas(main, "Produced by VELK"));
    for (const char* name : {"net1-agent-a-radius1", "net1-agent-b-radius1"}) {
        ASSERT_TRUE(pageExists(name)) << name;
        EXPECT_TRUE(rvpgHas(main, "rv_" + std::string(name) + ".html")) << name;
        EXPECT_TRUE(rvpgHas(page(name), "Mobilization Potential")) << name;
    }
    // b reaches r2 through c: the resource section with its indirect picture.
    const std::string resources = page("net1-agent-b-radius1-resource");
    EXPECT_TRUE(rvpgHas(resources, "Resource that can be mobilized")) << resources;
    EXPECT_TRUE(rvpgHas(resources, "These are resources that b can mobilize."));
    EXPECT_NE(std::find(report->pictures.begin(), report->pictures.end(), "net1-agent-b-radius1-indirect-resource"),
              report->pictures.end());
}

TEST_F(RoleViewPages, CancellationEndsWithoutFooter)
{
    auto report = makeReport("<ego nodesetId='agent' id='a' radius='1'/><ego nodesetId='agent' id='b' radius='1'/>");
    // The limit counts messages, so a progress message added or removed before this point moves
    // the cut. At five, the page of a exists and that of b has not been started. The footer is
    // left out of a cancelled run.
    progress.cancelAt = 5;  // after a's four pages and its overall sections
    const std::string main = single(*report, network());
    EXPECT_TRUE(pageExists("net1-agent-a-radius1"));
    EXPECT_FALSE(pageExists("net1-agent-b-radius1"));
    EXPECT_FALSE(rvpgHas(main, "Produced by VELK"));
}

TEST_F(RoleViewPages, OrganizationEgoHasNoMobilisationAndCaseVariantsAreSkipped)
{
    // o1 has a neighbour through the square graph oo, so the size statistics and the unimodal page
    // are produced. The mobilization section must be left out for this ego.
    auto report = makeReport("<ego nodesetId='organization' id='o1' radius='1'/>");
    Network net = network();
    // A node set equal to the ego's in another letter case is no candidate.
    net.nodeSets.push_back(CNodeSet(report_test::nodeset("Organization2", "organization"), 1));
    const std::string main = single(*report, net);
    EXPECT_TRUE(rvpgHas(main, "Neighbor Size Statistics"));
    EXPECT_FALSE(rvpgHas(main, "Mobilization Potential"));
    EXPECT_TRUE(pageExists("net1-unimodal-organization-o1-radius1"));
}

TEST_F(RoleViewPages, MeasureLists)
{
    auto report = makeReport("");
    const Network net = network();
    struct Case {
        kvr::NodeSetID nodeset;
        std::string node;
        std::size_t overall, unimodal;
    };
    // Each case gives node set, node and the expected lengths of the overall and unimodal lists. A
    // belief ego has no overall measures at all, while agent and organization egos share the same
    // lengths.
    for (const Case& c : {Case{rvAgents, "a", 19, 10}, Case{rvpgTasks, "t1", 5, 6}, Case{rvpgLocations, "l1", 6, 6},
                          Case{rvpgBeliefs, "x1", 0, 2}, Case{rvpgOrgs, "o1", 19, 10}}) {
        auto cache = makeEgoCache(net, rvEgo(c.node, c.nodeset));
        CReportRoleView::EgoMeasures list;
        report->getOverallMeasures(*cache, cache->ego, list);
        EXPECT_EQ(list.size(), c.overall) << c.node;
        EXPECT_EQ(list.kind, "overall");
        if (c.overall == 19) {
            // Entries 4 to 13, ten in all, are exclusivity measures. Their first input graph has
            // an agent source even when the ego is an organization, which is why the check runs
            // for o1 as well as for a.
            for (std::size_t i = 4; i < 14; ++i) {
                EXPECT_EQ(list[i].id.substr(0, 11), "exclusivity") << i;
                EXPECT_EQ(std::string(list[i].input.graphs.begin()->type.source.type), "agent");
            }
        }
        // The same list is passed again. For a it must hold 10 entries afterwards, not 19 + 10 =
        // 29, so the call has to replace the contents and not append to them.
        report->getUnimodalMeasures(*cache, cache->ego, list);
        EXPECT_EQ(list.size(), c.unimodal) << c.node;
        int inverted = 0;
        // Counts the names that contain a bracket: two are expected per list, but one in the
        // belief list, which has just two entries.
        for (const velk::Measure& m : list)
            if (report->getMeasureName(m).find('[') != std::string::npos) ++inverted;
        EXPECT_EQ(inverted, c.unimodal == 2 ? 1 : 2) << c.node;
    }
    auto cache = makeEgoCache(net, rvEgo("a"));
    CReportRoleView::EgoMeasures list;
    // The names at positions 4 and 5 contain the target node set, here knowledge, and the call
    // also records that node set in the list's nodesetId.
    report->getBimodalMeasures(*cache, cache->ego, rvKnowledge, list);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[4].name, "Complementary knowledge (correlation distinctiveness)");
    EXPECT_EQ(list[5].name, "Overlapping knowledge (correlation similarity)");
    EXPECT_EQ(list.kind, "bimodal");
    EXPECT_EQ(std::string(list.nodesetId.id), "knowledge");

    // Without a square graph G_u is the plain square id.
    Network bare = report_test::makeNetwork("bare", {{rvAgents, {"a", "b"}}, {rvKnowledge, {"k"}}});
    rvAddGraph(bare, rvAgents, rvKnowledge, "ak", {{0, 0, 1}, {1, 0, 1}});
    auto bareCache = makeEgoCache(bare, rvEgo("a"));
    report->getOverallMeasures(*bareCache, bareCache->ego, list);
    const kvr::GraphID& gu = *list[0].input.graphs.begin();
    EXPECT_TRUE(gu.id.empty());
    EXPECT_EQ(std::string(gu.type.source.id), "agent");
    EXPECT_EQ(std::string(gu.type.target.id), "agent");
}

TEST_F(RoleViewPages, NetworkPositionTableAndSimilarNodes)
{
    auto report = makeReport("");
    const Network net = network();
    auto cache = makeEgoCache(net, rvEgo("b"));
    CReportRoleView::EgoMeasures list;
    list.push_back(velk::Measure("totalDegreeCentrality", "Degree", kvr::GraphID(rvAgents, rvAgents, "friends")));
    role_view::EgoMeasureValues values;
    // The sections below do not receive values; they are given the caches, so the measures are
    // computed on this cache first.
    ASSERT_TRUE(report->computeEgoMeasures(*cache, cache->ego, list, values));
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    role_view::EgoNetCaches caches(*cache);
    report->networkPositionSection(caches, cache->ego, list, stream);
    report->similarNodeSection(caches, cache->ego, stream);
    const std::string printed = text.str();
    for (const char* title : {"Measure Name", "Measure Input", "Range", "Value", "Mean", "friends"})
        EXPECT_TRUE(rvpgHas(printed, title)) << title;
    // The text table may break or pad the phrase, so blanks and line breaks are dropped before the
    // search: "greater than 1" is looked for as greaterthan1.
    std::string flat;
    for (const char c : printed)
        if (c != '\n' && c != ' ') flat += c;
    EXPECT_TRUE(rvpgHas(flat, "greaterthan1standarddeviation(s)")) << printed;
    // The similar-node scores are numpy's correlations of the ego-by-alter rows.
    const MeasureKey key = role_view::measures::MostSimilarOtherNodeOverall();
    const std::vector<float> stored = rvStored(*cache, key);
    const Graph& rows = cache->egoByAlterGraph;
    std::string matrix = "[";
    for (int i = 0; i < rows.rows(); ++i) {
        // Rows are stored sparse, but a correlation needs the zeros as well, so each row is spread
        // over all columns first.
        std::vector<float> dense(static_cast<std::size_t>(rows.cols()), 0.0f);
        for (auto it = rows.edgesBegin(i), end = rows.edgesEnd(i); it != end; ++it)
            dense[static_cast<std::size_t>(it.alter())] = it.value();
        matrix += "[";
        // Python accepts a trailing comma in a list, so the last value and the last row need no
        // special case.
        for (float v : dense) matrix += std::to_string(v) + ",";
        matrix += "],";
    }
    matrix += "]";
    const int ego = cache->net().getNodeSet(rvAgents, true)->nodeIndex("b");
    // corrcoef gives NaN for a constant row, which nan_to_num turns into 0. The ego's correlation
    // with itself would be 1 but is printed as 0, matching the stored scores.
    const std::vector<double> expected = rvNumbers(test_support::runPython(
        "import numpy as np\nm = np.array(" + matrix + ", dtype=float)\nc = np.nan_to_num(np.corrcoef(m))\n"
        "for i in range(len(m)):\n    print(0.0 if i == " + std::to_string(ego) + " else c[" +
        std::to_string(ego) + "][i])\n"));
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_NEAR(stored[i], expected[i], 1e-4) << i;

    // A pair no network holds.
    std::ostringstream none;
    velk::utils::OutStream noneStream(none);
    report->similarNodeSection(caches, cache->ego, rvpgEvents, noneStream);
    report->sharedNodeSection(caches, cache->ego, rvpgEvents, noneStream);
    EXPECT_NE(none.str().find("No network of type agent x event exists in the meta-network."), std::string::npos);
}

TEST_F(RoleViewPages, ComparisonPagesAndMissingEgos)
{
    auto report = makeReport("<ego nodesetId='agent' id='a' radius='1'/><ego nodesetId='agent' id='d' radius='1'/>",
                             2);
    Network first = network("net1");
    // Events are added to the first network alone, which makes the pair agent x event one-sided.
    // Its page must still be written, with a sentence about the absent network and the link back.
    first.addNodeSet(rvpgEvents, 2);
    rvAddGraph(first, rvAgents, rvpgEvents, "ae", {{0, 0, 1}});
    Network second = network("net2");
    // d is missing in the second network.
    auto agents = second.getNodeSet(rvAgents, true);
    // Index 3 is d in the order a, b, c, d. The node has to go before the caches are built from
    // the networks.
    second.removeNodes(agents, {3});
    CNetCache a(catalogue, first), b(catalogue, second);
    report->init(a);
    report->init(b);
    std::ostringstream text;
    {
        velk::utils::OutHtmlStream stream(text);
        report->printComparisonReport(a, b, stream);
    }
    const std::string main = text.str();
    EXPECT_TRUE(rvpgHas(main, "The node d does not exist in network net2.")) << main;
    ASSERT_TRUE(pageExists("comparison-agent-a-radius1"));
    // The unimodal page carries a network id in its name, while the knowledge and event pages
    // cover both networks and carry none.
    EXPECT_TRUE(pageExists("net1-unimodal-agent-a-radius1"));
    EXPECT_TRUE(pageExists("agent-a-radius1-knowledge"));
    const std::string events = page("agent-a-radius1-event");
    EXPECT_TRUE(rvpgHas(events, "There is no network of the type agent x event.")) << events;
    EXPECT_TRUE(rvpgHas(events, "Return to previous page"));
    const std::string knowledge = page("agent-a-radius1-knowledge");
    EXPECT_TRUE(rvpgHas(knowledge, "Mean Percentage"));
}

TEST_F(RoleViewPages, PicturesAndPanes)
{
    auto report = makeReport("<nodeImageAttribute id='photo'/>");
    // Makes the recorded image request report success, although no file is written; the request's
    // name, size and attribute are checked below.
    report->answerImages = true;
    Network net = network();
    auto agents = net.getNodeSet(rvAgents, true);
    // Attribute values run in agent order, so a alone has any here. They are added before the ego
    // cache is built from net. The motto contains markup characters, which must reach the page
    // escaped, and it is added before age although it has to be printed after it.
    agents->addAttributeVector("Node Type", std::vector<std::string>{"specific", "", "", ""});
    agents->addAttributeVector("motto", std::vector<std::string>{"<b>&x", "", "", ""});
    agents->addAttributeVector("age", std::vector<std::string>{"30", "", "", ""});
    auto cache = makeEgoCache(net, rvEgo("a"));
    std::ostringstream html;
    {
        velk::utils::OutHtmlStream stream(html);
        report->introductionSection(*cache, stream);
    }
    EXPECT_TRUE(rvpgHas(html.str(), "&lt;b&gt;&amp;x")) << html.str();
    EXPECT_FALSE(rvpgHas(html.str(), "<b>&x"));
    EXPECT_TRUE(rvpgHas(html.str(), "Attributes:"));
    // The agent-specific ids first: "Age" before "Motto".
    EXPECT_LT(html.str().find("Age:"), html.str().find("Motto:"));
    ASSERT_EQ(report->images.size(), 1u);
    EXPECT_EQ(report->images[0].fileName, out("rv") + "-agent-a-radius1-node-image.png");
    EXPECT_EQ(report->images[0].width, 300);
    EXPECT_EQ(report->images[0].height, 300);
    EXPECT_EQ(report->images[0].imageAttribute, "photo");

    // A text stream receives the pane as HTML text.
    std::ostringstream text;
    velk::utils::OutStream textStream(text);
    report->createAttributePane(*cache, textStream);
    EXPECT_TRUE(rvpgHas(text.str(), "&lt;b&gt;&amp;x")) << text.str();

    // Pictures: no links to the node set, or the ego's own node set kept whole.
    CReportRoleView::EgoNetworkPicture picture;
    picture.nodesets.insert(rvpgTasks);
    std::ostringstream note;
    velk::utils::OutStream noteStream(note);
    // No graph links agents to tasks, as tk joins tasks to knowledge. The section then writes a
    // note for the reader.
    report->createVisualizationSection(*cache, picture, "", noteStream);
    EXPECT_TRUE(rvpgHas(note.str(), "Note: the node of interest has no links to Task nodes")) << note.str();
    CReportRoleView::EgoNetworkPicture own;
    own.nodesets.insert(rvAgents);
    Network shown;
    report->createPictureNetwork(*cache, own, shown);
    ASSERT_EQ(shown.nodeSets.size(), 1u);
    EXPECT_EQ(shown.nodeSets.front().nodeIds.size(), cache->egoNetwork.getNodeSet(rvAgents, true)->nodeIds.size());
    CReportRoleView::EgoNetworkPicture knowledge;
    knowledge.nodesets.insert(rvKnowledge);
    // shown is passed again and must hold the two node sets of this picture, with nothing left
    // from the last one. With another node set in the picture the agents shrink to the ego alone,
    // unlike the case before.
    report->createPictureNetwork(*cache, knowledge, shown);
    ASSERT_EQ(shown.nodeSets.size(), 2u);
    EXPECT_EQ(shown.getNodeSet(rvAgents, true)->nodeIds.size(), 1u);
}

TEST_F(RoleViewPages, FactoryAndShippedEntry)
{
    // Called for its side effect: it parses a script, which the factory needs below through
    // script. The returned report is destroyed at once.
    makeReport("");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    // The id must match in either letter case, and the report gives its name as roleView both
    // times. The pointer from create is owned by created, which deletes it after each round.
    for (const char* id : {"roleView", "ROLEVIEW"}) {
        std::unique_ptr<CReport> created(factory.create(id));
        ASSERT_NE(created, nullptr) << id;
        EXPECT_NE(dynamic_cast<CReportRoleView*>(created.get()), nullptr) << id;
        EXPECT_EQ(created->getReportName(), "roleView");
    }
    const auto entry = velk_test::shippedCatalogue().getReport("roleView", true);
    EXPECT_EQ(entry->name, "Role View");
    EXPECT_TRUE(entry->isLargeScale);
    EXPECT_FALSE(entry->hasComparisonFormat);
    EXPECT_FALSE(entry->hasMultiFormat);
    EXPECT_TRUE(entry->measures.empty());
}

TEST_F(RoleViewPages, SeriesOverThePeriodCaches)
{
    auto report = makeReport("<ego nodesetId='agent' id='a' radius='1'/><ego nodesetId='agent' id='zz' radius='1'/>",
                             12);
    // Twelve networks recorded; the four period caches are what the pages read.
    for (int i = 1; i <= 12; ++i) {
        CMutableNetCache cache(catalogue, network("p" + std::to_string(i)));
        report->init(cache);
        // p1 to p4 double as the period caches. The text must still speak of 12 time periods, so
        // that number cannot come from the size of periodCaches.
        if (i <= 4) report->thirds.periodCaches.push_back(cache);
    }
    std::ostringstream text;
    {
        velk::utils::OutHtmlStream stream(text);
        report->printMultiReport(stream);
    }
    const std::string main = text.str();
    EXPECT_TRUE(rvpgHas(main, "12 time periods")) << main;
    // An ego that is absent from the series is passed over without a word, whereas the
    // single-network run prints a line for it.
    EXPECT_FALSE(rvpgHas(main, "zz"));
    EXPECT_TRUE(rvpgHas(main, "Produced by VELK"));
    ASSERT_TRUE(pageExists("multi-agent-a-radius1"));
    const std::string unimodal = page("multi-unimodal-agent-a-radius1");
    for (const char* style : {"multi-even", "multi-odd"}) EXPECT_TRUE(rvpgHas(unimodal, style)) << style;
    EXPECT_TRUE(pageExists("agent-a-radius1-knowledge"));
    // The series run requests no radar chart, although the single-network run for the same ego
    // does.
    EXPECT_TRUE(report->radars.empty());
}
