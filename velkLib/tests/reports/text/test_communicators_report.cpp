// The communicators report inside the library: its measure lists bound to
// the communication graphs, the per-graph caches without isolates, the
// sections with their progress, the graph ids kept from the first network
// and the paragraphs for missing graphs.

#include <gtest/gtest.h>

#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "velk/reports/text/velkreports_communicators.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

// Keeps every percentage step.
class CommunicatorsProgress : public velk::CProgress {
public:
    CommunicatorsProgress() : velk::CProgress(nullptr) {}
    // Records the step and does not call the base, so nothing has to listen behind it.
    void advance(const std::string& message, int value) override { steps.emplace_back(message, value); }
    std::vector<std::pair<std::string, int> > steps;
};

// Graph ids order but do not compare for equality: equal sets are those
// neither orders before the other.
bool communicatorsSameIds(const std::set<kvr::GraphID>& a, const std::set<kvr::GraphID>& b)
{
    // Sets are compared through the ordering of their elements, so {comm1} and {comm1} give false
    // both ways and count as the same, while {comm1} and {comm2} are ordered one way and do not.
    return !(a < b) && !(b < a);
}

kvr::GraphID communicatorsGraph(const std::string& id) { return kvr::GraphID(nodeset("Agent"), nodeset("Agent"), id); }

// Agents a..f; "comm1" links a-b-c (d, e, f isolated there), "comm2" d-e;
// `ids` picks the graphs.
Network communicatorsNetwork(const std::string& id, const std::vector<std::string>& ids = {"comm1", "comm2"})
{
    // Agents a..f have the indices 0..5 used by the edges below.
    Network network = makeNetwork(id, {{nodeset("Agent"), {"a", "b", "c", "d", "e", "f"}},
                                       {nodeset("Knowledge", "knowledge"), {"k1"}}});
    for (const std::string& graphId : ids) {
        auto graph = network.addGraph(communicatorsGraph(graphId), 6, 6);
        // Any id other than "comm2" gets the chain a-b-c, including the "other" graph of a later
        // test.
        if (graphId == "comm2") {
            graph->setEdge(3, 4, 1);
        } else {
            graph->setEdge(0, 1, 1);
            graph->setEdge(1, 2, 1);
        }
    }
    // This graph joins agents to knowledge, so it must not get a section or a progress step of its
    // own.
    network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Knowledge", "knowledge"), "ak"), 6, 1)->setEdge(0, 0, 1);
    return network;
}

class CommunicatorsReport : public ReportFixture {
protected:
    // The report holds pointers to the fixture's stream manager and progress recorder and is built
    // on its script, so it must not outlive the fixture. Parameters are parsed last, after the id
    // and the listeners are set.
    std::unique_ptr<CReportCommunicators> make(const std::string& parameters = "")
    {
        parseScript("<report id='communicators' filename='" + out("comm") +
                        "'><formats><format>text</format></formats>" + parameters + "</report>",
                    "", "<measures allMeasures='true'/>");
        auto report = std::make_unique<CReportCommunicators>(catalogue, *script);
        report->setReportId("communicators");
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->parseParameters();
        return report;
    }

    // What the driver does first on the small-scale road: the report's
    // measures computed on the input network.
    void computeMeasures(CReportCommunicators& report, CNetCache& cache)
    {
        CReport::MeasureSet measures;
        report.getMeasures(measures);
        std::vector<MeasureKey> keys(measures.begin(), measures.end());
        // The computation reports to a listener of its own, so its steps do not end up in
        // `progress`, whose length a test checks.
        velk::CProgress quiet(nullptr);
        cache.getOrComputeMeasures(keys, false, quiet);
    }

    std::string body(CReportCommunicators& report, CNetCache& cache)
    {
        std::ostringstream buffer;
        OutStream stream(buffer);
        report.appendText(cache, stream);
        return buffer.str();
    }

    CommunicatorsProgress progress;
};

TEST_F(CommunicatorsReport, MeasuresBoundToEachGraph)
{
    auto report = make();
    // The same set is passed to getMeasures twice. The second call has to replace the contents:
    // measures left from the default pattern would make the size 3 * groupSize instead of 2 *
    // groupSize.
    CMeasureMultiSetT<velk::Measure> set;
    report->getMeasures(set);
    const auto entry = catalogue.getReport("communicators", true);
    const std::size_t groupSize =
        entry->getMeasureGroup("nodeLevel")->measures.size() + entry->getMeasureGroup("graphLevel")->measures.size();
    // With empty groups the size comparisons below would hold as 0 == 0.
    ASSERT_GT(groupSize, 0u);
    // No graph known yet: once, over the agent x agent pattern.
    EXPECT_EQ(set.size(), groupSize);
    for (const velk::Measure& measure : set) EXPECT_TRUE(communicatorsSameIds(measure.input.graphs, {defaultGraphId()}));

    report->communicationGraphs = {communicatorsGraph("comm1"), communicatorsGraph("comm2")};
    report->getMeasures(set);
    EXPECT_EQ(set.size(), 2 * groupSize);
    for (const auto& id : report->communicationGraphs) {
        // Together with the total size, finding groupSize measures for each of the two graphs
        // leaves no room for one bound to anything else.
        std::size_t bound = 0;
        for (const velk::Measure& measure : set)
            if (communicatorsSameIds(measure.input.graphs, {id})) ++bound;
        EXPECT_EQ(bound, groupSize) << std::string(id.id);
    }
    CReportRankedEntity::MeasureVec nodeLevel;
    // Asks for the node-level group alone, bound to one graph, and expects it in the catalogue's
    // order.
    report->getNodeLevelMeasures(communicatorsGraph("comm1"), nodeLevel);
    ASSERT_EQ(nodeLevel.size(), entry->getMeasureGroup("nodeLevel")->measures.size());
    EXPECT_EQ(nodeLevel.front().id, entry->getMeasureGroup("nodeLevel")->measures.front().id);
}

TEST_F(CommunicatorsReport, GraphCacheLeavesIsolatesOut)
{
    auto report = make();
    CNetCache cache(catalogue, communicatorsNetwork("net"));
    CMutableNetCache graph(catalogue);
    // The id is given in capitals on purpose: the graph "comm1" has to be found regardless of
    // case.
    report->getGraphNetCache(communicatorsGraph("COMM1"), cache, graph);
    EXPECT_EQ(graph.net().id, "net");
    ASSERT_EQ(graph.net().graphs.size(), 1u);
    // Only the agents remain, cut down to a, b and c. The knowledge node set is dropped because
    // the chosen graph does not use it.
    ASSERT_EQ(graph.net().nodeSets.size(), 1u);
    EXPECT_EQ(graph.net().nodeSets.front().nodeIds.size(), 3u);
    CMutableNetCache missing(catalogue);
    // A graph the network lacks is no error. The result has no node sets but still carries the
    // network's id.
    report->getGraphNetCache(communicatorsGraph("absent"), cache, missing);
    EXPECT_TRUE(missing.net().nodeSets.empty());
    EXPECT_EQ(missing.net().id, "net");
}

TEST_F(CommunicatorsReport, SectionPerGraphWithProgress)
{
    auto report = make();
    CNetCache cache(catalogue, communicatorsNetwork("net"));
    // The measures have to be in the cache before the body is written, since appendText is called
    // here without the driver that would compute them.
    computeMeasures(*report, cache);
    const std::string text = body(*report, cache);
    const std::size_t first = text.find("Network comm1");
    const std::size_t second = text.find("Network comm2");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
    ASSERT_EQ(progress.steps.size(), 2u);
    // Two graphs divide the progress into thirds: 100 / 3 and 200 / 3, rounded down, give 33 and
    // 66. The remaining third is not reported here.
    EXPECT_EQ(progress.steps[0], std::make_pair(std::string("Creating network comm1..."), 33));
    EXPECT_EQ(progress.steps[1], std::make_pair(std::string("Creating network comm2..."), 66));
    EXPECT_NE(text.find("Measures computed on the entire input network."), std::string::npos);
    EXPECT_NE(text.find("Produced by VELK"), std::string::npos);

    // comm1's statistics: three agents and two links once the isolates are
    // gone (density 2 / 6); the top-node table ranks all six agents.
    const std::string section = text.substr(first, second - first);
    EXPECT_NE(section.find("0.3333"), std::string::npos) << section;
    // Reads the table from its "Rank" heading on. A line counts only when it starts with the next
    // expected number, so headings and rules fail to parse and are passed over, and ranks 1 to 6
    // must come in order.
    std::istringstream rows(section.substr(section.find("Rank")));
    int ranks = 0;
    for (std::string row; std::getline(rows, row);) {
        std::istringstream cells(row);
        int rank = 0;
        if (cells >> rank && rank == ranks + 1) ++ranks;
    }
    EXPECT_EQ(ranks, 6) << section;
}

TEST_F(CommunicatorsReport, LaterNetworksUseTheFirstNetworksGraphs)
{
    auto report = make();
    CNetCache first(catalogue, communicatorsNetwork("first", {"comm1"}));
    CNetCache second(catalogue, communicatorsNetwork("second", {"other"}));
    // The text is not needed. This call makes the report pick its graph list from the first
    // network.
    body(*report, first);
    const std::string text = body(*report, second);
    // The second network has no "comm1", yet the section is still written under that name, and its
    // own graph "other" is ignored.
    EXPECT_NE(text.find("Network comm1"), std::string::npos) << text;
    EXPECT_EQ(text.find("Network other"), std::string::npos) << text;
    EXPECT_TRUE(communicatorsSameIds(report->communicationGraphs, {communicatorsGraph("comm1")}));
}

TEST_F(CommunicatorsReport, NoAgentGraphStopsWithoutFooter)
{
    auto report = make();
    Network network = makeNetwork("plain", {{nodeset("Agent"), {"a", "b"}}, {nodeset("Knowledge", "knowledge"), {"k"}}});
    // A graph that starts at the agents but ends at knowledge does not satisfy the requirement.
    network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Knowledge", "knowledge"), "ak"), 2, 1)->setEdge(0, 0, 1);
    CNetCache cache(catalogue, network);
    const std::string text = flatText(body(*report, cache));
    EXPECT_NE(text.find("COMMUNICATORS REPORT"), std::string::npos) << text;
    EXPECT_NE(text.find("The report could not be computed because it requires at least one agent by agent network."),
              std::string::npos);
    EXPECT_EQ(text.find("Produced by VELK"), std::string::npos) << text;
}

TEST_F(CommunicatorsReport, NamedGraphTheNetworkLacks)
{
    auto report = make("<parameters><communicationMatrix id='missing' sourceType='agent' targetType='agent'/>"
                       "</parameters>");
    // The parameters fill the graph list before any network is seen, so the network's own agent
    // graphs are not looked up afterwards.
    EXPECT_EQ(report->communicationGraphs.size(), 1u);
    CNetCache cache(catalogue, communicatorsNetwork("net"));
    const std::string text = body(*report, cache);
    EXPECT_NE(text.find("Network missing"), std::string::npos) << text;
    // The section keeps its heading, but without a graph there are no measures to show and the
    // sentence about them is left out. The footer still follows, unlike the case with no agent
    // graph at all.
    EXPECT_EQ(text.find("Measures computed on the entire input network."), std::string::npos) << text;
    EXPECT_EQ(text.find("Network comm1"), std::string::npos);
    EXPECT_NE(text.find("Produced by VELK"), std::string::npos);
}

}  // namespace
