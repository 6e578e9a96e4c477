// The sub-group report's motif search: the run on the meta-matrix through
// the local-pattern adapter (graph preparation, parameters in, patterns
// out, progress and charts through the owner), the groups each motif kind
// yields, and the "motifs" entry of the report's run.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "subgroup_test_support.h"

using namespace sgr;
using namespace velk::reports::subgroup;
using kvr::graphalgs::Partition;
namespace lp = velk::reports::local_patterns;

namespace {

using SgmGroups = std::map<int, Partition::Group>;

// Two 4-cliques sharing 0, 1, 2 (0-4), a 5-cycle (5-9), a 6-cycle (10-15),
// a triangle (16-18), a star of centre 19 with leaves 20-23, a chain
// 27-28-29-30 between the 4-cliques 24-27 and 30-33, and the isolates 34
// and 35.
constexpr int kSgmNodes = 36;

// Each link is listed once, in one direction. The blocks share no nodes except where the links
// below overlap on purpose, so the patterns expected by the tests can be read off block by block.
std::vector<SgrLink> sgmFixtureLinks()
{
    std::vector<SgrLink> links;
    // Links each pair once, earlier node first: four nodes give 6 links, three give 3.
    auto clique = [&links](const std::vector<int>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            for (std::size_t j = i + 1; j < nodes.size(); ++j) links.push_back({nodes[i], nodes[j], 1});
    };
    // The modulo closes the ring: for nodes 5 to 9 the last step takes i = 4 and links 9 back to
    // 5.
    auto ring = [&links](const std::vector<int>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i) links.push_back({nodes[i], nodes[(i + 1) % nodes.size()], 1});
    };
    clique({0, 1, 2, 3});
    // Node 4 is linked to 0, 1 and 2 but not to 3. The missing link 3-4 keeps 0-4 from being a
    // 5-clique, which gives two overlapping 4-cliques and the one hidden clique the tests expect.
    for (int node : {0, 1, 2}) links.push_back({node, 4, 1});
    ring({5, 6, 7, 8, 9});
    ring({10, 11, 12, 13, 14, 15});
    clique({16, 17, 18});
    for (int leaf = 20; leaf <= 23; ++leaf) links.push_back({19, leaf, 1});
    clique({24, 25, 26, 27});
    // Adds 27-28, 28-29 and 29-30. The end nodes 27 and 30 belong to the two cliques, so only 28
    // and 29 are interior to the chain.
    for (int node = 27; node < 30; ++node) links.push_back({node, node + 1, 1});
    clique({30, 31, 32, 33});
    return links;
}

// Goes inside "parameters" beside the "motifs" element, not within it: "motifs" asks for the
// search, and these elements enable the kinds it looks for.
const char* const kSgmAllPatterns =
    "<patterns><clique/><hiddenClique/><cycle/><checkerboard/><star/><ballAndChain/><minimumSpanningTree/>"
    "</patterns>";

// Records the graph the search is given.
class SgmRecordingSearch : public LocalPatternsReport {
public:
    using LocalPatternsReport::LocalPatternsReport;
    void findPatterns(const SF& graph) override
    {
        // The copy is taken before the call is forwarded, so a test can inspect the prepared graph
        // while the base class still fills the patterns as usual.
        searched = graph;
        LocalPatternsReport::findPatterns(graph);
    }
    SF searched;
};

// Answers bar charts itself and records them.
class SgmOwner : public SgrReport {
public:
    using SgrReport::SgrReport;
    bool createHtmlBarChart(const velk::reports::CategoryDataset&, const velk::reports::BarChartParameters& parameters,
                            velk::utils::OutStream&) override
    {
        // The file name is recorded before the answer is given, so a refused chart is recorded
        // too.
        charts.push_back(parameters.fileName);
        return answer;
    }
    std::vector<std::string> charts;
    // Returned by each chart call. A test flips it to show that the adapter relays the owner's
    // answer and not a fixed value.
    bool answer = true;
};

// Group members as sets, for comparisons that ignore the order among
// groups of equal size.
std::multiset<std::vector<int> > sgmMembers(const SgmGroups& groups)
{
    // A multiset keeps duplicates, so a group delivered twice does not compare equal to one
    // delivered once.
    std::multiset<std::vector<int> > members;
    for (const auto& group : groups) members.insert(group.second.members);
    return members;
}

// Keys 0 .. k-1, labels "1" .. "k", sizes not increasing.
void sgmExpectNumberedBySize(const SgmGroups& groups)
{
    // Converting -1 to an unsigned type gives its largest value, so the first group passes the
    // size comparison whatever its size.
    std::size_t previous = static_cast<std::size_t>(-1);
    // The map is walked in ascending key order, so a plain counter can be compared in step: three
    // groups must have keys 0, 1, 2 and labels "1", "2", "3".
    int key = 0;
    for (const auto& group : groups) {
        EXPECT_EQ(group.first, key);
        EXPECT_EQ(group.second.label, std::to_string(key + 1));
        EXPECT_LE(group.second.members.size(), previous);
        previous = group.second.members.size();
        ++key;
    }
}

class SubGroupMotifs : public SubGroupFixture {
protected:
    static Network sgmFixture() { return sgrNetwork(kSgmNodes, sgmFixtureLinks(), true); }
    // Agents form the rows and knowledge nodes the columns, giving a 4 x 3 input whose two links
    // run between different node sets.
    static Network sgmBimodal()
    {
        const kvr::NodeSetID knowledge = report_test::nodeset("knowledge", "knowledge");
        Network network =
            report_test::makeNetwork("net", {{sgrAgents(), sgrNames(4, "a")}, {knowledge, sgrNames(3, "k")}});
        sgrAddGraph(network, "ak", {{0, 1, 1}, {1, 2, 1}}, false, true, sgrAgents(), knowledge);
        return network;
    }
};

TEST_F(SubGroupMotifs, TheSearchSeesASymmetricBinaryGraphWithSelfLinks)
{
    // Only the script is prepared; no report is run. The adapter is built directly on an owner, so
    // its own handling of the graph can be tested apart from the report.
    sgrScript("<parameters><input><matrix id='g'/></input></parameters>");
    SgmOwner owner(catalogue, *script);
    // The listener is set before the adapter is built, and the adapter must then show the same
    // pointer.
    owner.progressListener = &progress;
    SgmRecordingSearch search(owner);
    EXPECT_EQ(search.getReportName(), "subGroup");
    EXPECT_EQ(search.progressListener, &progress);

    // Weighted and directed: 0->1 2.5, 1->0 0.5, 1->2 3, 3->2 0.25.
    CReportSubGroup::SF input(4, 4);
    input.setEdge(0, 1, 2.5f);
    input.setEdge(1, 0, 0.5f);
    input.setEdge(1, 2, 3.0f);
    // Neither 1->2 nor 3->2 has a reverse link, so a symmetric result must add 2->1 and 2->3
    // itself.
    input.setEdge(3, 2, 0.25f);
    input.matrixProperties.diagonal = false;
    // One enabled kind gives the search a result that can be checked by hand further down.
    search.patternParameters.minimumSpanningTree.enabled = true;
    search.compute(input);

    const CReportSubGroup::SF& graph = search.searched;
    EXPECT_TRUE(graph.matrixProperties.symmetric);
    EXPECT_TRUE(graph.matrixProperties.binary);
    EXPECT_TRUE(graph.matrixProperties.diagonal);
    // Three linked pairs stored in both directions make 6 cells, and the four self links bring the
    // total to 10.
    const std::set<std::pair<int, int> > expected = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 1}, {1, 0},
                                                     {1, 2}, {2, 1}, {2, 3}, {3, 2}};
    std::set<std::pair<int, int> > stored;
    for (int r = 0; r < graph.rows(); ++r)
        for (int c = 0; c < graph.cols(); ++c)
            if (graph.isEdge(r, c)) {
                stored.insert({r, c});
                EXPECT_FLOAT_EQ(graph.getEdgeValue(r, c), 1.0f) << r << "," << c;
            }
    // Comparing whole sets catches surplus links as well as missing ones.
    EXPECT_EQ(stored, expected);
    // The input is left as it was; the path of four nodes has three tree
    // links.
    EXPECT_FLOAT_EQ(input.getEdgeValue(0, 1), 2.5f);
    // The prepared graph holds 2->1, the input must not: the links were added to a copy.
    EXPECT_FALSE(input.isEdge(2, 1));
    // Each link of the searched graph has value 1, so a tree of three links sums to 3. With the
    // input's weights the sum would differ.
    float keys = 0;
    for (float key : search.patterns.spanningForest.keys) keys += key;
    EXPECT_FLOAT_EQ(keys, 3.0f);

    // Charts go to the owner, with its answer.
    velk::reports::BarChartParameters chart;
    chart.fileName = "x-star-size-distribution-bar-chart.png";
    EXPECT_TRUE(search.createHtmlBarChart(velk::reports::CategoryDataset(), chart, owner.textStream));
    owner.answer = false;
    EXPECT_FALSE(search.createHtmlBarChart(velk::reports::CategoryDataset(), chart, owner.textStream));
    // Two entries are expected because the refused call reached the owner as well.
    EXPECT_EQ(owner.charts, (std::vector<std::string>(2, chart.fileName)));
}

TEST_F(SubGroupMotifs, ParametersGoInAndPatternsComeBack)
{
    // The script has no "motifs" element, so nothing is recorded as a success until computeMotifs
    // is called by hand.
    const auto report = sgrRun("<parameters><input><matrix id='g'/></input></parameters>", sgmFixture());
    EXPECT_FALSE(report->isSuccess(MOTIFS));

    // Nothing enabled: the search runs and finds nothing.
    EXPECT_TRUE(report->computeMotifs());
    EXPECT_TRUE(report->patterns.stars.empty());
    EXPECT_TRUE(report->patterns.cliques.empty());

    // The parameters are changed on the report, not on an adapter, so a further computeMotifs call
    // must read them afresh.
    report->patternParameters.star.enabled = true;
    // Dropping the steps of the earlier runs makes the count below belong to this search alone.
    progress.steps.clear();
    EXPECT_TRUE(report->computeMotifs());
    ASSERT_EQ(report->patterns.stars.size(), 1u);
    // The centre comes first, then its leaves.
    EXPECT_EQ(report->patterns.stars[0].nodes, (std::vector<int>{19, 20, 21, 22, 23}));
    EXPECT_TRUE(report->patterns.cliques.empty());
    // The owner's listener hears the search: one step per row.
    EXPECT_EQ(progress.steps.size(), static_cast<std::size_t>(kSgmNodes));
    EXPECT_EQ(progress.steps.front(), (std::pair<std::string, int>("Finding star patterns...", 0)));

    report->patternParameters.star.enabled = false;
    report->patternParameters.clique.enabled = true;
    EXPECT_TRUE(report->computeMotifs());
    EXPECT_TRUE(report->patterns.stars.empty());  // the report takes the adapter's record whole
    // Four 4-cliques, two of them sharing 0, 1 and 2, and the triangle.
    EXPECT_EQ(report->patterns.cliques.size(), 5u);
}

TEST_F(SubGroupMotifs, BimodalInputHasNoMotifs)
{
    const auto bimodal = sgrRun(std::string("<parameters><input bimodal='true'><nodesetsToGroup><nodeset id='agent'/>"
                                            "</nodesetsToGroup><matrix id='ak'/></input><motifs/>") +
                                    kSgmAllPatterns + "</parameters>",
                                sgmBimodal());
    ASSERT_FALSE(bimodal->metaMatrix.unimodal());
    EXPECT_FALSE(bimodal->isSuccess(MOTIFS));
    // isSuccess is false both for a failed run and for one that never took place. The entry in the
    // map shows that the motifs were attempted and failed.
    EXPECT_EQ(bimodal->successes.count(MOTIFS), 1u);
    EXPECT_FALSE(bimodal->computeMotifs());
    EXPECT_EQ(bimodal->getSuccessCount(), 0);
}

TEST_F(SubGroupMotifs, MotifGroupsOfTheFixture)
{
    const auto report = sgrRun(std::string("<parameters><input><matrix id='g'/></input><motifs/>") +
                                   kSgmAllPatterns + "</parameters>",
                               sgmFixture());
    ASSERT_TRUE(report->isSuccess(MOTIFS));
    EXPECT_EQ(report->getSuccessCount(), 2);
    // Motif groups may overlap: nodes 0, 1 and 2 lie in two cliques. One group number per node
    // cannot express that, so the partition stays empty and the groups are fetched by kind below.
    EXPECT_TRUE(report->getOutputPartition(MOTIFS).groupOf.empty());
    const CReportLocalPatterns::Patterns& found = report->patterns;
    ASSERT_EQ(found.cliques.size(), 5u);

    // The same map serves each call below, so each call must replace what the previous one left.
    SgmGroups groups;
    // Cliques, hidden cliques and cycles: one group per pattern, members in
    // the pattern's order.
    ASSERT_TRUE(report->getOutputGroups(MOTIF_CLIQUE, groups));
    sgmExpectNumberedBySize(groups);
    // The four 4-cliques tie in size, so the comparison does not rely on their order.
    EXPECT_EQ(sgmMembers(groups), std::multiset<std::vector<int> >(found.cliques.begin(), found.cliques.end()));
    EXPECT_EQ(groups.at(0).members.size(), 4u);
    // The triangle is the smallest of the five cliques and therefore takes the last key, 4.
    EXPECT_EQ(groups.at(4).members, (std::vector<int>{16, 17, 18}));
    ASSERT_TRUE(report->getOutputGroups(MOTIF_HIDDEN_CLIQUE, groups));
    EXPECT_EQ(sgmMembers(groups), (std::multiset<std::vector<int> >{std::vector<int>{0, 1, 2, 3, 4}}));
    ASSERT_TRUE(report->getOutputGroups(MOTIF_CYCLE, groups));
    sgmExpectNumberedBySize(groups);
    // The expected cycles are the search's own records, so this checks how patterns become groups,
    // not which cycles are found.
    EXPECT_EQ(sgmMembers(groups), std::multiset<std::vector<int> >(found.cycles.begin(), found.cycles.end()));

    // Stars (sized egos), and the barbell (all its nodes).
    ASSERT_TRUE(report->getOutputGroups(MOTIF_STAR, groups));
    EXPECT_EQ(sgmMembers(groups), (std::multiset<std::vector<int> >{std::vector<int>{19, 20, 21, 22, 23}}));
    EXPECT_EQ(groups.at(0).label, "1");
    ASSERT_TRUE(report->getOutputGroups(MOTIF_BARBELL, groups));
    EXPECT_EQ(sgmMembers(groups),
              (std::multiset<std::vector<int> >{std::vector<int>{24, 25, 26, 27, 28, 29, 30, 31, 32, 33}}));

    // No checkerboard, club or pure chain here; the spanning tree has no
    // groups though it was computed.
    for (const AlgorithmInfo& info : {MOTIF_CHECKBERBOARD, MOTIF_CLUB, MOTIF_CHAIN, MOTIF_MST, LOUVAIN}) {
        // A leftover entry is planted before each call, so a call that returns false without
        // clearing the map is noticed.
        groups[7] = Partition::Group("x", {1});
        EXPECT_FALSE(report->getOutputGroups(info, groups)) << info.key;
        EXPECT_TRUE(groups.empty()) << info.key;
    }
    EXPECT_FALSE(found.spanningForest.keys.empty());
}

TEST_F(SubGroupMotifs, GroupsFromPatternRecords)
{
    SgmGroups groups;
    // Sizes 2, 3 and 1 are reordered to 3, 2, 1. Within a group the order is kept: {5, 1} is not
    // sorted.
    local::getGroupsFromPatterns({{5, 1}, {2, 3, 4}, {7}}, groups);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups.at(0).members, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(groups.at(1).members, (std::vector<int>{5, 1}));
    EXPECT_EQ(groups.at(2).members, (std::vector<int>{7}));
    sgmExpectNumberedBySize(groups);

    const kvr::netalgs::Ego ego(kvr::NodeSetID(kvr::NodeSetType(), ""), 4, 1);
    // Here the members do come back sorted, {4, 8, 1} as {1, 4, 8}, and the larger ego moves ahead
    // of the one listed first.
    local::getSizedEgosGroups({CReportLocalPatterns::SizedEgo(ego, 2, {9, 4}),
                               CReportLocalPatterns::SizedEgo(ego, 3, {4, 8, 1})},
                              groups);
    EXPECT_EQ(groups.at(0).members, (std::vector<int>{1, 4, 8}));
    EXPECT_EQ(groups.at(1).members, (std::vector<int>{4, 9}));
    sgmExpectNumberedBySize(groups);

    CReportLocalPatterns::BallAndChain club(std::vector<int>{6, 5});
    // Node 6 is in both the chain {6, 5} and the ball, but may appear only once in the group. The
    // union has four nodes, so the club overtakes the three-node chain listed before it.
    club.ball1 = {6, 7, 8};
    local::getBallAndChainGroups({CReportLocalPatterns::BallAndChain(std::vector<int>{3, 2, 1}), club}, groups);
    EXPECT_EQ(groups.at(0).members, (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(groups.at(1).members, (std::vector<int>{1, 2, 3}));

    // An empty list must also empty the map, which still holds the two groups of the previous
    // call.
    local::getGroupsFromPatterns({}, groups);
    EXPECT_TRUE(groups.empty());
}

TEST_F(SubGroupMotifs, PatternKindsOfTheMotifs)
{
    // The numbers pin the order of the enumeration. Value 8 is shared by the entries that have no
    // groups of their own kind: the spanning tree, the motif search as a whole and an algorithm
    // that is no motif.
    const std::vector<std::pair<AlgorithmInfo, int> > kinds = {
        {MOTIF_CLIQUE, 0}, {MOTIF_HIDDEN_CLIQUE, 1}, {MOTIF_CYCLE, 2},         {MOTIF_STAR, 3},
        {MOTIF_BARBELL, 4}, {MOTIF_CHAIN, 5},        {MOTIF_CLUB, 6},          {MOTIF_CHECKBERBOARD, 7},
        {MOTIF_MST, 8},     {LOUVAIN, 8},            {MOTIFS, 8}};
    for (const auto& kind : kinds)
        EXPECT_EQ(static_cast<int>(local::toLocalPatternEnum(kind.first)), kind.second) << kind.first.key;
    EXPECT_EQ(lp::getPatternStringId(local::toLocalPatternEnum(MOTIF_STAR)), "patternStar");

    // The "patterns" element is read into the report's parameters.
    const auto report = sgrRun(std::string("<parameters><input><matrix id='g'/></input>") +
                                   "<patterns><star minSize='4'/><minimumSpanningTree/></patterns></parameters>",
                               sgmFixture());
    EXPECT_TRUE(report->patternParameters.star.enabled);
    EXPECT_EQ(report->patternParameters.star.minSize, 4);
    EXPECT_TRUE(report->patternParameters.minimumSpanningTree.enabled);
    // A kind with no element in the script stays disabled.
    EXPECT_FALSE(report->patternParameters.clique.enabled);
}

}  // namespace
