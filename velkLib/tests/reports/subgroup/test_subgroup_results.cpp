// What the sub-group report's computing half hands on: the output partition
// of each algorithm, the output-attribute hook, the success record, the
// small naming and grouping functions, and the diagram wrapper that puts
// text diagrams into HTML pages ("subgroup_pages_browser" opens the page of
// DiagramForTheBrowser in Chromium).

#include <gtest/gtest.h>

#include <fstream>

#include "kelvra/streams/out_html_stream.h"
#include "subgroup_test_support.h"
#include "test_support/html_checker.h"

using namespace sgr;
using namespace velk::reports::subgroup;
using kvr::graphalgs::Partition;
using report_test::caught;

namespace {

// Runs sub-group reports on small networks and checks what they hand on, then tries the naming,
// grouping and diagram helpers directly. The fixture tests pass a whole script and a network to
// sgrRun and compare getOutputPartition with the result each algorithm keeps for itself. The
// helper tests use hand-made nodesets and groups. The diagram tests draw the same two lines to a
// text and to an HTML target, with the plain text as the reference for both, and the last one
// leaves a page on disk for a browser.
class SubGroupResults : public SubGroupFixture {
protected:
    // The cliques with a team attribute and a copy of the graph ("h").
    static Network sgrTeams()
    {
        Network network = sgrCliques(false);
        // The 13 nodes split into 5 red, 4 blue and 4 green ones. Red is the clear largest, while
        // blue and green tie for second place.
        std::vector<std::string> teams(13, "green");
        for (int i = 0; i < 5; ++i) teams[static_cast<std::size_t>(i)] = "red";
        for (int i = 5; i < 9; ++i) teams[static_cast<std::size_t>(i)] = "blue";
        network.getNodeSet(sgrAgents(), true)->addAttributeVector("team", teams);
        sgrAddGraph(network, "h", sgrCliquesLinks(), true);
        return network;
    }
};

// Group 1 is the largest, ids run 1 .. k, the grouping is the source's.
void sgrExpectBySize(const Partition& output, const Partition& source, const std::string& key)
{
    // The helper is called for many algorithms, and the trace says which one a failure belongs to.
    SCOPED_TRACE(key);
    EXPECT_EQ(output.name, key);
    // The ids may differ after renumbering, so the groupings are compared and not the raw ids.
    EXPECT_EQ(sgrGroups(output.groupOf), sgrGroups(source.groupOf));
    ASSERT_FALSE(output.groups.empty());
    EXPECT_EQ(output.groups.begin()->first, 1);
    // Map keys are distinct and sorted. If the first is 1 and the last equals the number of
    // groups, they run without a gap.
    EXPECT_EQ(output.groups.rbegin()->first, static_cast<int>(output.groups.size()));
    // No group can hold more members than there are nodes, so the first comparison has a bound
    // that holds for a group of any size.
    std::size_t previous = output.groupOf.size();
    for (const auto& group : output.groups) {
        // Equal sizes are allowed, since ties occur, for example between the blue and green teams.
        EXPECT_LE(group.second.members.size(), previous);
        previous = group.second.members.size();
    }
}

TEST_F(SubGroupResults, OutputPartitionsAreNumberedBySize)
{
    // One script runs twelve algorithms on the same input, so the success count at the end also
    // covers them running side by side.
    const auto report = sgrRun(
        "<parameters><input><matrix id='g'/><matrix id='h'/></input><newman/><girvanNewman/><louvain/>"
        "<concor useRows='yes' useCols='yes'/><johnson numberOfGroups='3'/>"
        "<kmeans numberOfGroups='2'><network usage='directFeatureSet' fullyDense='yes'/></kmeans>"
        "<spectralAnalysis numberOfGroups='2' numberOfEigenvectors='2'><network usage='none' "
        "fullyDense='yes'/>"
        "</spectralAnalysis><attribute id='team'/><components/><kcores/><coCluster/>"
        "<nearestNeighbor><similarityGraph id='g'/></nearestNeighbor></parameters>",
        sgrTeams());
    const CReportSubGroup& r = *report;
    for (const AlgorithmInfo& info : {NEWMAN, GIRVAN_NEWMAN, LOUVAIN, CONCOR, JOHNSON, K_MEANS, SPECTRAL,
                                      ATTRIBUTE, COMPONENT, K_CORE, CO_CLUSTER, NEAREST_NEIGHBOR})
        EXPECT_TRUE(r.isSuccess(info)) << info.key;

    // Each algorithm keeps its chosen grouping in a different place: Newman works it out on
    // request, Louvain has it as the last level, CONCOR uses the initial partition and Johnson the
    // final one. Picking the wrong source for an algorithm would show up here.
    sgrExpectBySize(r.getOutputPartition(NEWMAN), r.newman.optimalClusters(), "newman");
    sgrExpectBySize(r.getOutputPartition(GIRVAN_NEWMAN), r.girvanNewman.optimalPartition, "girvanNewman");
    sgrExpectBySize(r.getOutputPartition(LOUVAIN), r.louvain.levels.back(), "louvain");
    sgrExpectBySize(r.getOutputPartition(CONCOR), r.concor.hierarchicalClusters.initialPartition, "concor");
    sgrExpectBySize(r.getOutputPartition(JOHNSON), r.johnson.hierarchicalClusters.finalPartition, "johnson");
    sgrExpectBySize(r.getOutputPartition(K_MEANS), r.kmeansPartition, "kmeans");
    sgrExpectBySize(r.getOutputPartition(SPECTRAL), r.spectralResult.partition, "spectralAnalysis");
    sgrExpectBySize(r.getOutputPartition(COMPONENT), r.componentsAlg.partition, "components");
    // The co-cluster result holds only a membership list, so a partition is built from it for the
    // comparison.
    sgrExpectBySize(r.getOutputPartition(CO_CLUSTER), Partition(r.coCluster.membership), "coCluster");
    sgrExpectBySize(r.getOutputPartition(NEAREST_NEIGHBOR), r.nearestNeighbor.partition, "nearestNeighbor");

    // Johnson's second partition has the three groups asked for; CONCOR's
    // first is its finest.
    EXPECT_EQ(sgrGroups(r.getOutputPartition(JOHNSON).groupOf).size(), 3u);
    // Equality is allowed, because the finest and the last partition may have the same number of
    // groups.
    EXPECT_GE(sgrGroups(r.getOutputPartition(CONCOR).groupOf).size(),
              sgrGroups(r.concor.hierarchicalClusters.finalPartition.groupOf).size());

    // Only the attribute partition keeps its labels.
    const Partition attribute = r.getOutputPartition(ATTRIBUTE);
    sgrExpectBySize(attribute, r.attributePartition, "attribute");
    EXPECT_EQ(attribute.groups.at(1).label, "red");
    EXPECT_EQ(attribute.groups.at(2).label, "blue");
    // Blue and green both have 4 members, and blue takes the lower id. It comes first both by node
    // order and by name.
    EXPECT_EQ(attribute.groups.at(3).label, "green");
    // In a partition that does not keep its labels, the label is the group number as text.
    EXPECT_EQ(r.getOutputPartition(COMPONENT).groups.at(1).label, "1");

    // K-cores: the core numbers themselves.
    const Partition cores = r.getOutputPartition(K_CORE);
    // Renumbering by size would destroy the meaning of these ids, so they must match exactly and
    // sgrExpectBySize is not used.
    EXPECT_EQ(cores.groupOf, r.kcoresAlg.partition.groupOf);
    EXPECT_EQ(cores.name, "K-Cores");

    // Asking for an algorithm that has no partition here gives an empty one and no error.
    EXPECT_TRUE(r.getOutputPartition(LSA).groupOf.empty());
    EXPECT_TRUE(r.getOutputPartition(MOTIF_STAR).groupOf.empty());
    // This equals the length of the list checked above, so the two empty requests did not add a
    // success.
    EXPECT_EQ(r.getSuccessCount(), 12);
}

TEST_F(SubGroupResults, OutputAttributesFollowTheKeyOrder)
{
    const auto report = sgrRun(
        "<parameters><input><matrix id='g'/><matrix id='h'/></input><louvain/><kcores/>"
        "<kFog/><components/><coCluster/><addSubgroupAttributeToInputNetwork/>"
        "</parameters>",
        sgrTeams());
    std::vector<std::string> keys;
    for (const auto& entry : report->outputAttributes) {
        keys.push_back(entry.first);
        EXPECT_EQ(entry.second.groupOf.size(), 13u) << entry.first;
    }
    // The keys come out in alphabetical order although louvain is written first in the script. The
    // kFog element adds no entry, so five algorithm elements give four attributes.
    EXPECT_EQ(keys, (std::vector<std::string>{"coCluster", "components", "kcores", "louvain"}));
    // Position 2 is kcores in that order, and its values are the core numbers without renumbering.
    EXPECT_EQ(report->outputAttributes[2].second.groupOf, report->kcoresAlg.partition.groupOf);
    EXPECT_EQ(report->getSuccessCount(), 4);
    EXPECT_FALSE(report->isSuccess(K_FOG));
    EXPECT_FALSE(report->isSuccess(NEWMAN));

    const auto without =
        sgrRun("<parameters><input><matrix id='g'/></input><louvain/></parameters>", sgrTeams());
    // Louvain is requested, but without the addSubgroupAttributeToInputNetwork element no
    // attributes are collected.
    EXPECT_TRUE(without->outputAttributes.empty());
}

TEST_F(SubGroupResults, TheCacheIsThereOnlyAfterInit)
{
    sgrScript("<parameters><input><matrix id='g'/></input></parameters>");
    auto report = sgrReport();
    // Before init there is no cache to refer to, and asking for it throws instead of returning a
    // bad reference.
    EXPECT_EQ(caught([&] { report->netCache(); }), "Attempt to dereference a null pointer of type CNetCache");
    report->open();
    CNetCache netCache(catalogue, sgrCliques(false));
    report->init(netCache);
    // The addresses are compared because the report refers to the caller's cache and makes no
    // copy. The cache must therefore stay alive for as long as the report uses it.
    EXPECT_EQ(&report->netCache(), &netCache);
    EXPECT_EQ(report->getReportName(), "subGroup");
    const std::set<kvr::NodeSetID> grouped = report->getNodesetsGrouped();
    ASSERT_EQ(grouped.size(), 1u);
    EXPECT_EQ(grouped.begin()->toString(), "agent");
}

// ---- Local functions -----------------------------------------------------------------------

TEST(SubGroupLocal, NodeIdListsStopAfterTwentyFive)
{
    CNodeSet nodes(sgrAgents(), 0);
    for (const std::string& name : sgrNames(30)) nodes.append(kvr::string_lowercase(name));
    // Only node 0 gets a title, so the expected text shows that a title is preferred and that the
    // id is used otherwise.
    sgrTitle(nodes, 0, "First");
    std::vector<int> all(30);
    for (int i = 0; i < 30; ++i) all[static_cast<std::size_t>(i)] = i;
    std::string expected = "First";
    for (int i = 1; i < 25; ++i) expected += ", n" + std::to_string(i);
    // Of 30 nodes 25 are listed, and the remaining 5 are given as a count.
    EXPECT_EQ(local::getNodeIds(nodes, all), expected + "... (5 more)");
    // Exactly 25 nodes is the limit case, where no count is added.
    EXPECT_EQ(local::getNodeIds(nodes, std::vector<int>(all.begin(), all.begin() + 25)), expected);
    EXPECT_EQ(local::getNodeIds(nodes, {}), "");
}

TEST(SubGroupLocal, GroupsSortedBySizeKeepTiesInOrder)
{
    std::vector<Partition::Group> groups = {{"a", {1, 2}}, {"b", {3, 4, 5, 6, 7}}, {"c", {8, 9, 10}}};
    // The old entry under key 9 must be gone afterwards, which shows that the output map is
    // cleared first.
    std::map<int, Partition::Group> out = {{9, {"old", {0}}}};
    local::createGroupsSortedBySize(groups, out);
    ASSERT_EQ(out.size(), 3u);
    // Keys start at 0 here, unlike in the output partitions, but labels start at 1. The sizes 2, 5
    // and 3 come out as 5, 3 and 2, and the labels a, b and c are replaced.
    EXPECT_EQ(out.at(0).members, (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(out.at(1).members, (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(out.at(2).members, (std::vector<int>{1, 2}));
    EXPECT_EQ(out.at(0).label, "1");
    EXPECT_EQ(out.at(2).label, "3");

    std::vector<Partition::Group> ties = {{"", {4, 5}}, {"", {1}}, {"", {2, 3}}};
    local::createGroupsSortedBySize(ties, out);
    // The first and third groups both have two members and stay in their given order, so the sort
    // must be stable.
    EXPECT_EQ(out.at(0).members, (std::vector<int>{4, 5}));
    EXPECT_EQ(out.at(1).members, (std::vector<int>{2, 3}));
    EXPECT_EQ(out.at(2).members, (std::vector<int>{1}));
}

TEST(SubGroupLocal, NodesetsAndNames)
{
    CNodeSet nodes(sgrAgents(), 2);
    local::createNodeset({"a", "b", "c"}, nodes);
    EXPECT_EQ(nodes.nodeIds, (std::vector<kvr::string_lowercase>{"a", "b", "c"}));
    // A repeated name is refused, and the message names the duplicate.
    EXPECT_EQ(caught([&] {
                  local::createNodeset({"a", "b", "a"}, nodes);
              }),
              "Duplicate node name found when creating a nodeset: a");

    // The call replaces the earlier contents, so two nodes remain and not five.
    local::createNodeset({"x", "y"}, nodes);
    sgrTitle(nodes, 1, "Why");
    std::vector<std::string> names = {"stale"};
    // The return value is the number of names. The stale entry is dropped, and the title Why is
    // taken over the id y.
    EXPECT_EQ(local::createNames(nodes, names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "Why"}));

    kvr::graphalgs::HierarchicalClusters clusters;
    local::setPartitionLabels("Newman", clusters);
    EXPECT_EQ(clusters.initialPartition.name, "Newman");
    EXPECT_EQ(clusters.finalPartition.name, "Newman");
}

TEST(SubGroupLocal, RowNodesWalkTheRowNodesets)
{
    CReportSubGroup::MetaMatrix matrix;
    CNodeSet first(sgrAgents(), 0);
    local::createNodeset({"a0", "a1"}, first);
    CNodeSet second(report_test::nodeset("org", "organization"), 0);
    local::createNodeset({"o0", "o1", "o2"}, second);
    sgrTitle(second, 2, "Org Two");
    matrix.rowNodesets = {first, second};
    // The ids of all row nodesets are joined in order, and the title of the last node plays no
    // part in this list.
    EXPECT_EQ(local::getRowNodeIds(matrix), (std::vector<std::string>{"a0", "a1", "o0", "o1", "o2"}));
    EXPECT_EQ(local::getRowNodeName(matrix, 1), "a1");
    // Row indices run on across the nodesets: after the 2 nodes of the first, index 4 is node 4 -
    // 2 = 2 of the second. Names use the title where there is one.
    EXPECT_EQ(local::getRowNodeName(matrix, 4), "Org Two");
    // An index just past the 5 rows gives an empty name, not an error.
    EXPECT_EQ(local::getRowNodeName(matrix, 5), "");
}

// ---- The diagram wrapper -------------------------------------------------------------------

const std::string kSgrLabel = "<b>&x";

void sgrDrawLines(velk::utils::OutStream& stream)
{
    // The label contains characters that HTML treats as markup, so a missing escape would change
    // the page.
    stream.printLine("+-- " + kSgrLabel);
    stream.printLine("|   n1");
}

void sgrDrawDiagram(velk::utils::OutStream& target)
{
    // The wrapper is destroyed when this function returns, so callers can read the finished output
    // straight afterwards.
    local::HtmlToTextStream diagram(target);
    sgrDrawLines(diagram.stream());
}

// The diagram as a plain text stream writes it.
std::string sgrDiagramText()
{
    // This reference text does not pass through the wrapper, so it can be used to judge what the
    // wrapper writes.
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    sgrDrawLines(stream);
    return text.str();
}

TEST(SubGroupDiagram, TextTargetsReceiveTheLinesDirectly)
{
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    sgrDrawDiagram(stream);
    EXPECT_EQ(text.str(), sgrDiagramText());
    EXPECT_EQ(text.str().find("+-- " + kSgrLabel), 0u);
}

TEST(SubGroupDiagram, HtmlTargetsReceiveOneEscapedPreformattedParagraph)
{
    std::ostringstream html;
    velk::utils::OutHtmlStream stream(html);
    sgrDrawDiagram(stream);
    // The whole diagram is escaped and sits in one block. Its line breaks stay inside the pre
    // element, which keeps the drawing aligned.
    EXPECT_EQ(html.str(), "<p><pre>" + velk::utils::OutHtmlStream::escape(sgrDiagramText()) + "</pre></p>\n");
    // The check above calls the same escape function for its expected text, so this one spells the
    // escaped label out.
    EXPECT_NE(html.str().find("&lt;b&gt;&amp;x"), std::string::npos);
}

class SubGroupPages : public SubGroupFixture {};

TEST_F(SubGroupPages, DiagramForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_SUBGROUP_PAGES_DIR");
    parseScript("<report id='subGroup' filename='" + folder +
                    "/subgroup'><formats><format>html</format></formats>"
                    "<parameters><input><matrix id='g'/></input></parameters></report>",
                "", "<measures/>");
    auto report = sgrReport();
    report->reportAssetFolder = VELK_REPORT_ASSETS_DIR;
    report->open();
    report->htmlStream.printLine("Diagram");
    sgrDrawDiagram(report->htmlStream);
    // The page is read back from disk below, so the report has to be closed first for the file to
    // be complete.
    report->close();
    manager.clear();

    const std::string page = folder + "/subgroup.html";
    const std::string content = report_test::readFile(page);
    EXPECT_NE(content.find("<pre>" + velk::utils::OutHtmlStream::escape(sgrDiagramText()) + "</pre>"),
              std::string::npos)
        << content;
    EXPECT_EQ(test_support::htmlNestingErrors(page), "errors []");
    EXPECT_NE(test_support::checkHtmlPage(page, sgrDiagramText()).find("hostile texts 1"), std::string::npos);
    // The label is written unescaped here because these are the texts as a browser displays them.
    // The stream is a temporary, so the file is closed at the end of the statement.
    std::ofstream(folder + "/browser-expect.json")
        << "{\"subgroup.html\": {\"texts\": [\"Diagram\", \"+-- <b>&x\"], \"ranked\": [], \"charts\": {}}}\n";
}

}  // namespace
