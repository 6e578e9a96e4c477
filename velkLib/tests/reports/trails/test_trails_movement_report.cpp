// The movement analysis over hand-made series of agent x location networks,
// and the trails movement report in-process on both of its paths (a test
// catalogue entry for "trailsMovement", whose factory row makes nothing, and
// a subclass whose time-tracker picture answers as the test sets it).

#include <gtest/gtest.h>

#include <sstream>

#include "../framework/report_test_support.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/trails/velkreports_trails_movement.h"

using namespace report_test;
using velk::trails::MovementAnalysis;

namespace {

// Positions are indices into the lists given to tmvNetwork, row for the agent and col for the
// place, not node names.
struct TmvLink {
    int row;
    int col;
    float value;
};

// Agents and locations (node sets "agent" and "location" unless named),
// with an agent x location graph "at" holding the links (none: no graph).
Network tmvNetwork(const std::string& id, const std::vector<std::string>& agents,
                   const std::vector<std::string>& places, const std::vector<TmvLink>& links, bool graph = true,
                   const std::string& agentSet = "agent", const std::string& placeSet = "location")
{
    // The set names can vary but the types stay "agent" and "location", so a test can rename the
    // sets and still find them by type.
    std::vector<std::pair<kvr::NodeSetID, std::vector<std::string> > > sets = {{nodeset(agentSet, "agent"), agents}};
    if (!places.empty()) sets.push_back({nodeset(placeSet, "location"), places});
    Network network = makeNetwork(id, sets);
    // The graph depends on the flag and on there being places; with an empty link list it is still
    // added, without cells. Without places neither the location set nor the graph exists.
    if (graph && !places.empty()) {
        auto g = network.addGraph(kvr::GraphID(nodeset(agentSet, "agent"), nodeset(placeSet, "location"), "at"),
                                  static_cast<int>(agents.size()), static_cast<int>(places.size()));
        for (const TmvLink& link : links) g->setEdge(link.row, link.col, link.value);
    }
    return network;
}

// Names the types of both ends but no node set ids. The analysis fills the ids in from the series,
// as the test with "people" and "places" shows.
const kvr::GraphID kTmvByType(kvr::GraphType(kvr::Agent, kvr::Location), kvr::string_lowercase());

class MovementAnalysisTest : public ReportFixture {
protected:
    // open, append every network, (close).
    void run(MovementAnalysis& analysis, const std::vector<Network>& networks, bool finish = true)
    {
        // Set again on every run, before open, because the analysis replaces the tracked id with
        // the one it resolves.
        analysis.trackedGraphId = kTmvByType;
        analysis.open();
        for (const Network& network : networks) {
            // The cache lives for one iteration, so whatever the tests read afterwards has to come
            // from what append stored in the analysis.
            CNetCache cache(catalogue, network);
            analysis.append(cache);
        }
        // Skipping close leaves the movement network as the appends built it, before stationary
        // nodes are taken out.
        if (finish) analysis.close();
    }
    static std::string stationary(const MovementAnalysis& analysis)
    {
        // One "node@position " per entry, in list order and with a trailing blank, which the
        // expected strings therefore carry too.
        std::string text;
        for (const auto& node : analysis.stationaryNodes) text += node.nodeId + "@" + node.positionId + " ";
        return text;
    }
};

// A node is stationary if it was seen exactly once in the whole series. a0 stays at l0 but is seen
// there twice, so it does not qualify; close moves only a1 to the list and drops it from the
// movement network.
TEST_F(MovementAnalysisTest, StationaryNodes)
{
    const std::vector<std::string> agents{"a0", "a1", "a2"}, places{"l0", "l1"};
    // a0 at l0 twice (summed 2), a1 once in the series, a2 at two places.
    MovementAnalysis analysis;
    run(analysis, {tmvNetwork("p1", agents, places, {{0, 0, 1}, {1, 1, 1}, {2, 0, 1}}),
                   tmvNetwork("p2", agents, places, {{0, 0, 1}, {2, 1, 1}})});
    EXPECT_EQ(stationary(analysis), "a1@l1 ");
    const auto tracking = analysis.movementNetwork.getNodeSet(nodeset("agent"), false);
    // With false as second argument a missing node set comes back as the end iterator, so this
    // check must pass before the iterator is used.
    ASSERT_NE(tracking, analysis.movementNetwork.nodeSets.end());
    EXPECT_EQ(tracking->nodeIds, (std::vector<kvr::string_lowercase>{"a0", "a2"}));
    // One movement graph for each period; removing a1 shrinks the node set but drops no period.
    EXPECT_EQ(analysis.movementNetwork.graphs.size(), 2u);

    // Every tracked node seen once: the agents and their graphs go.
    MovementAnalysis all;
    run(all, {tmvNetwork("p1", agents, places, {{0, 0, 1}}), tmvNetwork("p2", agents, places, {{1, 1, 1}})});
    EXPECT_EQ(stationary(all), "a0@l0 a1@l1 ");
    EXPECT_EQ(all.movementNetwork.getNodeSet(nodeset("agent"), false), all.movementNetwork.nodeSets.end());
    EXPECT_TRUE(all.movementNetwork.graphs.empty());
}

TEST_F(MovementAnalysisTest, ModesAndEdges)
{
    // The starting mode is chosen so that a change shows: "MULTI" must turn 0 into 1 and "Single"
    // 1 into 0, whatever their case. "both" and the empty text match neither word and leave the
    // mode as it was.
    const struct {
        std::string text;
        unsigned int before;
        unsigned int after;
    } modes[] = {{"MULTI", 0, 1}, {"Single", 1, 0}, {"both", 1, 1}, {"multi", 0, 1}, {"", 0, 0}};
    for (const auto& c : modes) {
        MovementAnalysis analysis;
        analysis.mode = c.before;
        analysis.setMode(c.text);
        EXPECT_EQ(analysis.mode, c.after) << c.text;
    }

    // Row a0 holds l0 = 2, l1 = 2, l2 = 1; row a1 l2 = 3. Single mode keeps
    // the first of the largest (l0), multi mode every entry.
    const Network period = tmvNetwork("p1", {"a0", "a1", "a2"}, {"l0", "l1", "l2"},
                                      {{0, 0, 2}, {0, 1, 2}, {0, 2, 1}, {1, 2, 3}});
    // In single mode a0 ties between l0 and l1 at 2 and keeps l0, the first. a2 has no link and
    // gets no edge in either mode, though it keeps its row.
    const struct {
        unsigned int mode;
        std::vector<std::pair<int, int> > edges;
    } cases[] = {{0, {{0, 0}, {1, 2}}}, {1, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}}};
    for (const auto& c : cases) {
        MovementAnalysis analysis;
        analysis.mode = c.mode;
        // Left open because close would take out nodes seen once, and in a series of one period a1
        // is seen only once.
        run(analysis, {period}, false);
        ASSERT_EQ(analysis.movementNetwork.graphs.size(), 1u);
        const auto& graph = analysis.movementNetwork.graphs.front();
        // The movement graph takes the id of its network, not the id "at" of the graph it was made
        // from.
        EXPECT_EQ(graph.id.id, "p1");
        EXPECT_EQ(graph.id.type.source.id, "agent");
        EXPECT_EQ(graph.id.type.target.id, "location");
        EXPECT_EQ(std::make_pair(graph.rows(), graph.cols()), std::make_pair(3, 3));
        std::vector<std::pair<int, int> > edges;
        // Reads the stored entries of each row. Every one is 1 although the links hold 1, 2 and 3:
        // the graph says where a node was, not how strongly.
        for (int r = 0; r < graph.rows(); ++r)
            for (std::size_t i = 0; i < graph.edges.row(r).size(); ++i) {
                edges.emplace_back(r, graph.edges.row(r).index(i));
                EXPECT_EQ(graph.edges.row(r).value(i), 1.0f);
            }
        EXPECT_EQ(edges, c.edges) << c.mode;
    }
}

TEST_F(MovementAnalysisTest, TrackedNodesAndNodeSetResolution)
{
    const std::vector<std::string> agents{"a0", "a1", "a2"}, places{"l0", "l1"};
    // Each agent changes place between the two periods, so none is stationary and the nodes kept
    // depend on the tracked list alone.
    const std::vector<Network> series{tmvNetwork("p1", agents, places, {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}}),
                                      tmvNetwork("p2", agents, places, {{0, 1, 1}, {1, 1, 1}, {2, 0, 1}})};
    // An empty list tracks every agent. Index 7 lies outside the three agents and is ignored, so
    // {0, 2, 7} keeps a0 and a2.
    const struct {
        std::vector<int> tracked;
        std::vector<kvr::string_lowercase> kept;
    } cases[] = {{{}, {"a0", "a1", "a2"}}, {{1}, {"a1"}}, {{0, 2, 7}, {"a0", "a2"}}};
    for (const auto& c : cases) {
        MovementAnalysis analysis;
        analysis.trackedSourceNodes = c.tracked;
        run(analysis, series);
        EXPECT_EQ(analysis.movementNetwork.getNodeSet(nodeset("agent"), true)->nodeIds, c.kept);
    }

    // The first network lacks the locations: skipped, and the ids come from
    // the second, whose node sets are "people" and "places".
    MovementAnalysis resolved;
    run(resolved, {tmvNetwork("p0", agents, {}, {}), tmvNetwork("p1", agents, places, {{0, 0, 1}}, true, "people", "places"),
                   tmvNetwork("p2", agents, places, {{0, 0, 1}}, true, "people", "places")},
        false);
    // The skipped network is not counted: three are appended, two are used, and each of those
    // gives one graph.
    EXPECT_EQ(resolved.networkCount, 2);
    EXPECT_EQ(resolved.trackedGraphId.type.source.id, "people");
    EXPECT_EQ(resolved.trackedGraphId.type.target.id, "places");
    EXPECT_EQ(resolved.movementNetwork.graphs.size(), 2u);

    // A node the first counted network lacks ends the run.
    MovementAnalysis unknown;
    // The first counted network fixes the known nodes. a0 in the second is among them and x is
    // not, so append throws and the error leaves run before close is reached.
    EXPECT_EQ(caught([&] {
                  run(unknown, {tmvNetwork("p1", agents, places, {{0, 0, 1}}),
                                tmvNetwork("p2", {"a0", "x"}, places, {{0, 0, 1}})});
              }),
              "New node was not found in the original: x");
}

// compute does the whole series in one call but goes by the conformed flag, not by comparing the
// node sets: the two networks already have the same nodes and are still turned down until the flag
// is set.
TEST_F(MovementAnalysisTest, ComputeNeedsConformedCaches)
{
    NetCacheVec caches(catalogue);
    caches.end_insert(tmvNetwork("p1", {"a0", "a1"}, {"l0"}, {{0, 0, 1}}));
    caches.end_insert(tmvNetwork("p2", {"a0", "a1"}, {"l0"}, {{0, 0, 1}, {1, 0, 1}}));
    MovementAnalysis analysis;
    // Marker values in the analysis and in the output show that a refused call changes nothing.
    // The accepted call then starts over: the count becomes 2, not 9.
    analysis.networkCount = 7;
    analysis.movementNetwork.id = "before";
    Network out;
    out.id = "untouched";
    EXPECT_FALSE(analysis.compute(caches, kTmvByType, out));
    EXPECT_EQ(analysis.networkCount, 7);
    EXPECT_EQ(analysis.movementNetwork.id, "before");
    EXPECT_EQ(out.id, "untouched");
    caches.conformed = true;
    ASSERT_TRUE(analysis.compute(caches, kTmvByType, out));
    EXPECT_EQ(analysis.networkCount, 2);
    // a1 is seen in the second period only, so it is stationary, and the output network keeps a0
    // alone.
    EXPECT_EQ(stationary(analysis), "a1@l0 ");
    EXPECT_EQ(out.getNodeSet(nodeset("agent"), true)->nodeIds, std::vector<kvr::string_lowercase>{"a0"});
}

// ---------------------------------------------------------------- the report

class TmvRecordingReport : public CReportTrailsMovement {
public:
    using CReportTrailsMovement::CReportTrailsMovement;
    // Stands in for the drawing: notes the file name and the number of graphs it was given and
    // returns the answer set by the test. That answer decides whether the page shows the picture
    // or the "no movement" text.
    bool createTimeTrackerPicture(const Network& network, const std::string& fileName) override
    {
        pictures.push_back(fileName);
        pictureGraphs.push_back(network.graphs.size());
        return makePicture;
    }
    bool makePicture = false;
    std::vector<std::string> pictures;
    std::vector<std::size_t> pictureGraphs;
};

class TrailsMovementReport : public ReportFixture {
protected:
    // The catalogue entry has to exist before a test parses a script that names this report id.
    void SetUp() override
    {
        ReportFixture::SetUp();
        CMeasureScript::Report entry;
        entry.id = "trailsMovement";
        entry.name = "Trails Movement";
        entry.hasMultiFormat = true;
        catalogue.reports.push_back(entry);
    }
    std::unique_ptr<TmvRecordingReport> report(const std::string& parameters, bool picture = false)
    {
        // The script is parsed first because the report is constructed from it. The file name has
        // no extension here; the page is read back as "trm.txt".
        parseScript("<report id='trailsMovement' filename='" + out("trm") +
                    "'><formats><format>text</format></formats><parameters>" + parameters + "</parameters></report>");
        auto made = std::make_unique<TmvRecordingReport>(catalogue, *script);
        made->streamManager = &manager;
        made->makePicture = picture;
        return made;
    }
    // The per-network path; the text page as one line.
    std::string perNetwork(TmvRecordingReport& made, const std::vector<Network>& networks)
    {
        made.open();
        // The caches are held until after close, so the report may refer back to them. Each sits
        // behind its own pointer and keeps its address as the vector grows.
        std::vector<std::unique_ptr<CNetCache> > caches;
        for (const Network& network : networks) {
            caches.push_back(std::make_unique<CNetCache>(catalogue, network));
            made.append(*caches.back());
        }
        made.close();
        // The manager holds the report's streams, so it is cleared before the page is read back.
        manager.clear();
        return flatText(readFile(out("trm.txt")));
    }
    std::string multi(TmvRecordingReport& made, const std::vector<Network>& networks, bool conformed)
    {
        NetCacheVec caches(catalogue);
        for (const Network& network : networks) caches.end_insert(network);
        // No conforming is run here, the flag is just set. A caller passing true must supply
        // networks that already have the same nodes.
        caches.conformed = conformed;
        caches.conformMethod = 1;
        made.generate(caches);
        manager.clear();
        return flatText(readFile(out("trm.txt")));
    }
    static std::string tracking(const std::string& nodes)
    {
        // The nodes are separated by blanks: "a0 a1" gives two node elements. An empty text gives
        // a tracking set without nodes, the case for the "No agent nodes were selected" message.
        std::string xml = "<trackingNodeset id='agent' type='agent'>";
        std::istringstream ids(nodes);
        for (std::string id; ids >> id;) xml += "<node id='" + id + "'/>";
        return xml + "</trackingNodeset><trackThroughNodeset id='location' type='location'/>";
    }
    const std::vector<std::string> agents{"a0", "a1", "a2"};
    const std::vector<std::string> places{"l0", "l1"};
    std::vector<Network> series() const
    {
        // a0 moves from l0 to l1, a1 is seen once at l1, and a2 is at l0 both times. One series
        // thus holds a mover, a stationary node and one that stays put without being stationary.
        return {tmvNetwork("n1", agents, places, {{0, 0, 1}, {1, 1, 1}, {2, 0, 1}}),
                tmvNetwork("n2", agents, places, {{0, 1, 1}, {2, 0, 1}})};
    }
};

TEST_F(TrailsMovementReport, PerNetworkPath)
{
    // One network: no page.
    auto one = report(tracking("a0 a1"));
    // Movement needs two periods to compare, so a single network leaves the page empty.
    EXPECT_EQ(perNetwork(*one, {series()[0]}), "");

    // Two networks, no picture made: title with both ids, the stationary
    // table (a1 once at l1) after "no movement".
    auto two = report(tracking("A0 a1"));
    // a0 does move here, but the picture call returned false, and the page goes by that answer.
    // The stationary table is printed all the same.
    const std::string text = perNetwork(*two, series());
    EXPECT_NE(text.find("Input data: n1, n2"), std::string::npos) << text;
    EXPECT_NE(text.find("There was no movement of the selected nodes. The following nodes appeared exactly once, "
                        "and therefore were stationary. Stationary node Unique position ----"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("- a1 l1"), std::string::npos) << text;
    // The name is put together from the report's file name and the ids of the tracked and the
    // track-through node sets.
    ASSERT_EQ(two->pictures, std::vector<std::string>{out("trm") + "-agent-location-tracking-picture.png"});
    // The names in the script become node indices, and "A0" still finds a0 at index 0.
    EXPECT_EQ(two->movementAnalysis.trackedSourceNodes, (std::vector<int>{0, 1}));

    // A picture made: the caption and the picture.
    auto drawn = report(tracking("a0 a1 a2"), true);
    const std::string drawnText = perNetwork(*drawn, series());
    EXPECT_NE(drawnText.find("This picture shows the movement of agent as they move through location."),
              std::string::npos)
        << drawnText;
    EXPECT_EQ(drawnText.find("There was no movement of the selected nodes."), std::string::npos);

    // No tracked node, and a series without the graph.
    auto none = report(tracking(""));
    // With nothing to track the page says so, even though the series itself contains movement.
    EXPECT_NE(perNetwork(*none, series()).find("No agent nodes were selected to be tracked."), std::string::npos);
    auto empty = report(tracking("a0"));
    const std::string emptyText =
        perNetwork(*empty, {tmvNetwork("n1", agents, places, {}, false), tmvNetwork("n2", agents, places, {}, false)});
    EXPECT_NE(emptyText.find("There was no movement of the selected nodes across time periods."), std::string::npos)
        << emptyText;
}

TEST_F(TrailsMovementReport, MultiNetworkPath)
{
    auto unconformed = report(tracking("a0"));
    // The networks have the same nodes here too; the refusal comes from the flag alone.
    EXPECT_NE(multi(*unconformed, series(), false)
                  .find("The report requires that the networks first be conformed so that all networks have "
                        "identical nodesets."),
              std::string::npos);

    auto nograph = report(tracking("a0"));
    const std::string missing =
        multi(*nograph, {tmvNetwork("n1", agents, places, {}, false), tmvNetwork("n2", agents, places, {}, false)}, true);
    // The graph check comes after the conform check, so the flag has to be true to reach this
    // message.
    EXPECT_NE(missing.find("The input networks do not contain a graph of type agent x location"), std::string::npos)
        << missing;
    // The conform report with the node counts.
    EXPECT_NE(missing.find("The resulting number of nodes after the conform."), std::string::npos) << missing;
    EXPECT_NE(missing.find("agent 3"), std::string::npos) << missing;

    // Node sets named by type only: empty identifier parts in the picture
    // name, the types in the caption.
    auto byType = report("<trackingNodeset type='agent'><node id='a0'/><node id='a2'/></trackingNodeset>"
                         "<trackThroughNodeset type='location'/>",
                         true);
    const std::string text = multi(*byType, series(), true);
    ASSERT_EQ(byType->pictures, std::vector<std::string>{out("trm") + "---tracking-picture.png"});
    EXPECT_NE(text.find("This picture shows the movement of agent as they move through location."), std::string::npos)
        << text;
    // a2 at l0 twice keeps moving; a0 moved; nothing stationary.
    EXPECT_EQ(text.find("Stationary node"), std::string::npos) << text;
    // One picture was asked for, and its network holds one graph for each of the two periods.
    EXPECT_EQ(byType->pictureGraphs, std::vector<std::size_t>{2});
}

}  // namespace
