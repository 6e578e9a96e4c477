// The sub-group report's files and output network: the per-partition CSV
// files, the coordinate-matrix dumps and input-data sections, the dense
// sub-graph files, and the "<id> Groups" network with its group node sets,
// membership, co-membership and block-model graphs, motif groups and
// minimum spanning forest.

#include <gtest/gtest.h>

#include <filesystem>

#include "../framework/ranked_entity_support.h"
#include "velk/attributes/attributes.h"
#include "../framework/ranked_probe_support.h"
#include "subgroup_test_support.h"

using namespace sgr;
using namespace velk::reports::subgroup;
using kvr::graphalgs::Partition;

namespace {

namespace fs = std::filesystem;

// Records the graphs offered to the input network; refuses after `accept`.
class SgoReport : public SgrReport {
public:
    using SgrReport::SgrReport;
    bool addOutputGraph(const Network&, const kvr::GraphID& graph) const override
    {
        // Recorded before the answer is worked out, so a refused graph is in the list too. With
        // accept = 0 the first offer makes the size 1 and is refused.
        offered.push_back(graph);
        return static_cast<int>(offered.size()) <= accept;
    }
    // Mutable because the overridden method is const and still has to record.
    mutable std::vector<kvr::GraphID> offered;
    int accept = 1000;
};

Partition sgoPartition(const std::vector<int>& groupOf, const std::string& name)
{
    // Only group numbers per row are given, so the group records are built from them before use.
    // The name matters as well: it becomes part of the file names and the heading of the group
    // column.
    Partition partition(groupOf);
    partition.createGroups();
    partition.name = name;
    return partition;
}

// Rows of a CSV file as Python's csv module reads them, one "|"-joined line each.
std::vector<std::string> sgoPythonRows(const std::string& path)
{
    // An independent reader checks the quoting: a cell such as "a,1" must come back whole. One
    // empty cell at the end of a row, as a closing separator leaves, is dropped, so "x,y," reads
    // as x|y.
    const std::string text = test_support::runPython(
        "import csv, sys\nwith open(sys.argv[1], newline='') as f:\n"
        "    for row in csv.reader(f):\n"
        "        if row and row[-1] == '': row = row[:-1]\n"
        "        print('|'.join(row))\n",
        {path});
    std::vector<std::string> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
}

// The files of the folder whose names hold `part`.
std::vector<std::string> sgoFiles(const std::string& folder, const std::string& part)
{
    std::vector<std::string> names;
    // The search goes into sub-folders too, so a file written one level too deep is still found.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(part) != std::string::npos) names.push_back(name);
    }
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

class SubGroupOutputFiles : public SubGroupFixture {
protected:
    // Runs a report through init but leaves it open. A test that reads files must call close()
    // first, after any further printing it wants in them.
    std::unique_ptr<SgoReport> sgoRun(const std::string& parameters, const Network& network,
                                      const std::string& measures = "<measures/>", int accept = 1000)
    {
        sgrScript(parameters, measures);
        auto report = std::make_unique<SgoReport>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = &progress;
        // Set before init, because init may already offer graphs to the input network.
        report->accept = accept;
        report->open();
        // The cache belongs to the fixture and so outlives this function. A second run in the same
        // test replaces it and destroys the earlier one, so finish the work that needs the first
        // report's cache before calling this again.
        cache = std::make_unique<CNetCache>(catalogue, network);
        report->init(*cache);
        return report;
    }

    // Three agents in a path and two linked knowledge nodes. Taken together the rows are numbered
    // 0-2 for the agents and 3-4 for the knowledge nodes. One agent id holds a comma to exercise
    // the CSV quoting.
    static Network sgoTwoNodesets()
    {
        const kvr::NodeSetID knowledge = report_test::nodeset("knowledge", "knowledge");
        Network network = report_test::makeNetwork(
            "net", {{sgrAgents(), {"a0", "a,1", "a2"}}, {knowledge, sgrNames(2, "k")}});
        sgrAddGraph(network, "aa", {{0, 1, 1}, {1, 2, 1}}, true);
        sgrAddGraph(network, "kk", {{0, 1, 1}}, true, true, knowledge, knowledge);
        return network;
    }
};

TEST_F(SubGroupOutputFiles, MembershipFileOfTwoNodesets)
{
    const auto report =
        sgoRun("<parameters><input><matrix id='aa'/><matrix id='kk'/></input></parameters>", sgoTwoNodesets());
    // Both node sets are stacked into one square matrix: 3 + 2 rows.
    ASSERT_EQ(report->metaMatrix.rows(), 5);
    // Rows: a0 a,1 a2 k0 k1.
    const Partition partition = sgoPartition({1, 1, 2, 2, 3}, "louvain");
    report->printGroupMembershipCsv(partition);
    // Closing comes before reading, so that the content has reached the file.
    report->close();
    const std::string path = report->getPartitionFileBase(partition) + "-group-membership.csv";
    ASSERT_TRUE(fs::exists(path)) << path;
    const std::vector<std::string> rows = sgoPythonRows(path);
    // One heading row and one row per node.
    ASSERT_EQ(rows.size(), 6u);
    // Both graphs are undirected: one external degree per node.
    const bool symmetric = report->metaMatrix.matrixProperties.symmetric;
    // The heading checked next holds only for a symmetric matrix, so the test stops here if that
    // does not hold.
    ASSERT_TRUE(symmetric);
    EXPECT_EQ(rows[0], "Nodeset ID|Node ID|Node Label|louvain|Internal degree|External degree");
    // The node id holding a comma stays one cell.
    EXPECT_EQ(rows[2].substr(0, rows[2].find("|1|")), "agent|a,1|");
    // The fourth row is input row 3 (the first knowledge node), in group 2.
    EXPECT_EQ(rows[4].substr(0, rows[4].find('|', rows[4].find("k0") + 3)), "knowledge|k0|");
    // Internal degree: links to the node's own group; external degree: its
    // links to other groups, whichever end a link is stored from.
    const std::string degrees = test_support::runPython(
        "group = [1, 1, 2, 2, 3]\nedges = [(0, 1), (1, 2), (3, 4)]\n"
        "inner = [0] * 5\nouter = [0] * 5\n"
        "for a, b in edges:\n"
        "    side = inner if group[a] == group[b] else outer\n"
        "    side[a] += 1\n    side[b] += 1\n"
        "for v in range(5):\n    print('%d|%d' % (inner[v], outer[v]))\n");
    // By hand: a0 has 1|0, "a,1" has 1|1 as its link to a2 crosses groups, and a2, k0 and k1 have
    // 0|1 each.
    std::istringstream expected(degrees);
    for (std::size_t row = 1; row <= 5; ++row) {
        std::string tail;
        std::getline(expected, tail);
        const std::string& line = rows[row];
        std::size_t cut = line.size();
        // Steps back over two bars from the end of the line, which leaves the last two cells after
        // the cut. Searching from cut - 1 skips the bar just found.
        for (int bars = 0; bars < 2; ++bars) cut = line.rfind('|', cut - 1);
        EXPECT_EQ(line.substr(cut + 1), tail) << line;
        // Row 0 of the file is the heading, so file row 1 belongs to node 0 of the partition.
        const std::string group = std::to_string(partition.groupOf[row - 1]);
        // The bars on both sides make the number match a whole cell and not a digit inside an id.
        EXPECT_NE(line.find("|" + group + "|"), std::string::npos) << line;
    }
}

TEST_F(SubGroupOutputFiles, BimodalPartitionFiles)
{
    const kvr::NodeSetID knowledge = report_test::nodeset("knowledge", "knowledge");
    Network bimodal =
        report_test::makeNetwork("net", {{sgrAgents(), sgrNames(4, "a")}, {knowledge, sgrNames(3, "k")}});
    sgrAddGraph(bimodal, "ak", {{0, 1, 1}, {1, 2, 1}}, false, true, sgrAgents(), knowledge);
    // The script asks for a block model and quality metrics on purpose: the checks below show that
    // neither file is written for a bimodal input.
    const auto report = sgoRun(
        "<parameters><input bimodal='true'><nodesetsToGroup><nodeset id='agent'/></nodesetsToGroup>"
        "<matrix id='ak'/></input><blockModel/><groupQualityMetrics newmanModularity='true'/></parameters>",
        bimodal);
    // Four entries for the four agents; the knowledge nodes are columns and are not grouped here.
    const Partition partition = sgoPartition({1, 1, 2, 2}, "louvain");
    report->printPartitionOutputCsv(partition);
    report->close();
    const std::string base = report->getPartitionFileBase(partition);
    EXPECT_FALSE(fs::exists(base + "-group-quality-metrics.csv"));
    ASSERT_TRUE(fs::exists(base + "-group-measures.csv"));
    // The measures file is created even so, but with no content.
    EXPECT_EQ(report_test::readFile(base + "-group-measures.csv"), "");
    // The two degree columns of the square case are absent.
    EXPECT_EQ(sgoPythonRows(base + "-group-membership.csv").at(0), "Nodeset ID|Node ID|Node Label|louvain");
    EXPECT_FALSE(fs::exists(base + "-block-model-densities.csv"));
}

TEST_F(SubGroupOutputFiles, SquarePartitionFilesAndSafeNames)
{
    // A ring of four nodes and a path of four, with no link between them, so the two groups used
    // below match the two separate parts.
    Network network = sgrNetwork(8, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {0, 3, 1}, {4, 5, 1}, {5, 6, 1}, {6, 7, 1}},
                                 true);
    // A slash in the id would act as a folder separator if it reached the file name unchanged.
    network.id = "a/b";
    const auto report = sgoRun(
        "<parameters><input><matrix id='g'/></input><blockModel/><groupQualityMetrics newmanModularity='true'/>"
        "<measureValueDistribution/></parameters>",
        network, "<measures><measure id='totalDegreeCentrality'/></measures>");
    const Partition partition = sgoPartition({1, 1, 1, 1, 2, 2, 2, 2}, "louvain");
    report->printPartitionOutputCsv(partition);
    report->close();
    const std::string base = report->getPartitionFileBase(partition);
    EXPECT_NE(base.find("-a_b-louvain"), std::string::npos) << base;
    // The same parent folder as a plain output file shows that the id did not open a sub-folder.
    EXPECT_EQ(fs::path(base).parent_path(), fs::path(out("x")).parent_path());
    // One suffix for each kind of file a square input yields under this script. The block model
    // yields two, the densities and their binarized form.
    for (const char* suffix : {"-group-membership.csv", "-group-quality-metrics.csv", "-group-measures.csv",
                               "-measure-value-distribution.csv", "-block-model-densities.csv",
                               "-block-model-binarized-density.csv"}) {
        SCOPED_TRACE(suffix);
        // A missing file ends the test here, before the reader is pointed at a path that does not
        // exist.
        ASSERT_TRUE(fs::exists(base + suffix));
        EXPECT_FALSE(sgoPythonRows(base + suffix).empty());
    }
    EXPECT_NE(report_test::readFile(base + "-group-quality-metrics.csv").find("Newman Modularity"),
              std::string::npos);
    EXPECT_NE(report_test::readFile(base + "-group-measures.csv").find("Group Sub-Network Measures"),
              std::string::npos);
    // The measure distribution: tables only, no chart.
    const std::string distribution = report_test::readFile(base + "-measure-value-distribution.csv");
    // The chart's title must be absent while the file itself has content.
    EXPECT_EQ(distribution.find("Mean Measure Values"), std::string::npos);
    EXPECT_FALSE(distribution.empty());
}

TEST_F(SubGroupOutputFiles, CoordinateMatrixDump)
{
    KMeansCoordinateMatrix matrix;
    // Two opposite columns show the scaling by column: in the first row age 1 is the minimum and
    // reads 0, height 3 is the maximum and reads 1.
    matrix.appendAttributeColumn("age", {1, 2, 3});
    matrix.appendAttributeColumn("height", {3, 2, 1});
    CReportSubGroup::MetaMatrix network;
    // The row count equals the length of the attribute columns, and each of the two network
    // columns becomes a column of the matrix.
    network.resize(3, 2);
    network.setEdge(0, 1, 1);
    matrix.appendNetworkColumns(network);
    // An empty node set leaves the network columns without node names, so their headings are
    // numbered from 1.
    matrix.columnNodes = CNodeSet(kvr::NodeSetID(kvr::NodeSetType()), 0);
    ASSERT_EQ(matrix.cols(), 4);
    std::ostringstream target;
    {
        // The inner scope ends the CSV stream before the text is read from the target.
        velk::utils::OutCsvStream csv(target);
        matrix.print(csv);
    }
    const auto rows = ranked_probe::csvRows(target.str());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Attribute::age", "Attribute::height", "Network-Column::1",
                                                 "Network-Column::2"}));
    // Scaled age and height, then the first row of the network, whose only link is 0-1.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "1", "0", "1"}));

    KMeansCoordinateMatrix measures;
    // A matrix with a single kind of column: its heading carries the measure's own prefix and id.
    measures.appendMeasureColumn(MeasureKey("totalDegreeCentrality"), {1, 2});
    std::ostringstream measureTarget;
    {
        velk::utils::OutCsvStream csv(measureTarget);
        measures.print(csv);
    }
    EXPECT_EQ(ranked_probe::csvRows(measureTarget.str()).at(0),
              (std::vector<std::string>{"Measure::totalDegreeCentrality"}));
}

TEST_F(SubGroupOutputFiles, InputDataSentences)
{
    const auto report = sgoRun("<parameters><input><matrix id='g'/></input></parameters>", sgrNetwork(4, {}, true));
    // The columns are filled by hand, as the script asks for no clustering. The k-means matrix
    // gets a measure and an attribute, the spectral one a measure only, and the attribute heading
    // checked below depends on that difference.
    report->kmeansMatrix.appendMeasureColumn(MeasureKey("totalDegreeCentrality"), {1, 2, 3, 4});
    report->kmeansMatrix.appendAttributeColumn("age", {1, 2, 3, 4});
    report->spectralMatrix.appendMeasureColumn(MeasureKey("totalDegreeCentrality"), {1, 2, 3, 4});
    const std::string combined =
        "Measures were computed on the single network created by combining all nodesets and networks.";
    const std::string individual =
        "Measures were computed on the individual networks of the meta-network (i.e. the normal way)";
    struct Case {
        const char* name;
        bool kmeans;
        bool onMetaMatrix;
        // A reference, so the two sentences must be declared before the table and live as long as
        // it does.
        const std::string& sentence;
    };
    // Only one of the four combinations names the individual networks: spectral without the flag.
    // For k-means the flag makes no difference to the sentence.
    const Case cases[] = {{"k-means on the meta-matrix", true, true, combined},
                          {"k-means without the flag", true, false, combined},
                          {"spectral on the meta-matrix", false, true, combined},
                          {"spectral without the flag", false, false, individual}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KMeansParameters parameters;
        parameters.computeOnMetaMatrix = c.onMetaMatrix;
        ranked_test::Html html;
        // The matrix decides which sections are printed, the parameters only the wording about the
        // networks.
        report->printKMeansAttributeMeasureParameters(parameters, c.kmeans ? report->kmeansMatrix : report->spectralMatrix,
                                                      html.out);
        const std::string text = html.text();
        EXPECT_NE(text.find(c.sentence), std::string::npos);
        EXPECT_NE(text.find("Measures input data:"), std::string::npos);
        // Compares two truth values: the attribute heading must be there for k-means and must be
        // missing for spectral.
        EXPECT_EQ(text.find("Attribute input data:") != std::string::npos, c.kmeans);
        EXPECT_NE(text.find("Measure values are normalized into [0,1] before running the analysis."),
                  std::string::npos);
    }
}

TEST_F(SubGroupOutputFiles, AppendCsvWritesSuccessfulPartitionsOnly)
{
    const auto report = sgoRun(
        "<parameters><input><matrix id='g'/></input><louvain/><components/>"
        "<denseSubgraphs computeOnlyJoins='true' minimumSize='3' minimumDensity='0.5'/></parameters>",
        sgrCliques(false));
    ASSERT_TRUE(report->isSuccess(LOUVAIN));
    ASSERT_TRUE(report->isSuccess(COMPONENT));
    ASSERT_TRUE(report->isSuccess(DENSE_SUBGRAPH));
    // The components did succeed. Clearing the flag afterwards shows that the writer goes by the
    // flag and not by the partition still held.
    report->successes[COMPONENT] = false;
    report->successes[LSA] = true;  // an empty output partition
    report->appendCsv(*cache);
    report->close();
    const std::string folder = fs::path(out("x")).parent_path().string();
    // The prefix joins the report's file name and the network id, so files of other reports in the
    // folder are not matched.
    const std::string prefix = fs::path(report->getReport().fileName).filename().string() + "-net-";
    EXPECT_FALSE(sgoFiles(folder, prefix + "louvain-group-membership.csv").empty());
    EXPECT_TRUE(sgoFiles(folder, prefix + "components").empty());
    // A success flag alone is not enough: a partition with no content writes no file.
    EXPECT_TRUE(sgoFiles(folder, prefix + "lsa").empty());
    const std::string dense = fs::path(report->getReport().fileName).string() + "-net-dense-subgraph";
    ASSERT_TRUE(fs::exists(dense + "-group-membership.csv"));
    // With only the joins computed there are no groups, so the membership file consists of its
    // heading.
    EXPECT_EQ(sgoPythonRows(dense + "-group-membership.csv"),
              (std::vector<std::string>{"Nodeset ID|Node ID|Node Label|Group"}));
    ASSERT_TRUE(fs::exists(dense + "-joins.csv"));
    const std::vector<std::string> joins = sgoPythonRows(dense + "-joins.csv");
    EXPECT_EQ(joins.at(0), "Source Index|Target Index|Cosine Value");
    // One row per join plus the heading.
    EXPECT_EQ(joins.size(), report->denseSubgraphs.joins.size() + 1);
}

TEST_F(SubGroupOutputFiles, OutputNetwork)
{
    Network network = sgrCliques(false);
    // An attribute on the input network, to be found again on the output network below.
    network.properties.add(CAttribute("owner", CData(std::string("lab"))));
    const auto report = sgoRun(
        "<parameters><input><matrix id='g'/></input><louvain/><denseSubgraphs minimumSize='4' minimumDensity='0.75'/>"
        "<nearestNeighbor><similarityGraph id='g'/></nearestNeighbor><groupMembership/><returnSubgroupNetwork/>"
        "</parameters>",
        network);
    ASSERT_TRUE(report->isSuccess(LOUVAIN));
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    const Network& groups = report->outputNetworks.front();
    EXPECT_EQ(groups.id, "net Groups");
    EXPECT_NE(groups.getNodeSet(sgrAgents(), false), groups.nodeSets.end());
    std::string owner;
    EXPECT_TRUE(velk::attributes::getValue(groups.properties, "owner", owner));
    EXPECT_EQ(owner, "lab");
    // The node set's type and id are the same text, built from the algorithm's name.
    const std::string louvain = LOUVAIN.name + " groups";
    const auto louvainNodes = groups.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(louvain), louvain), false);
    ASSERT_NE(louvainNodes, groups.nodeSets.end());
    // Each group of the partition becomes one node of this set.
    EXPECT_EQ(static_cast<int>(louvainNodes->nodeIds.size()),
              static_cast<int>(report->getOutputPartition(LOUVAIN).groups.size()));
    const auto agents = groups.getNodeSet(sgrAgents(), true);
    // Membership is also written as an attribute on the agents, besides the graph looked for next.
    EXPECT_TRUE(velk::attributes::hasAtLeastOneNode(*agents, LOUVAIN.name + " group"));
    bool membership = false;
    // The graph is found by its two ends, so the test does not depend on its id.
    for (const auto& graph : groups.graphs)
        if (graph.id.type.source.toString() == sgrAgents().toString() &&
            graph.id.type.target.toString() == louvainNodes->id.toString())
            membership = true;
    EXPECT_TRUE(membership);
    // Whether this input has dense sub-graphs is not asserted, so the node set is required only
    // when groups were found.
    if (report->isSuccess(DENSE_SUBGRAPH) && !report->denseSubgraphs.groups.empty()) {
        EXPECT_NE(groups.getNodeSet(kvr::NodeSetID(kvr::NodeSetType("Dense Subgraph"), "Dense Subgraph"), false),
                  groups.nodeSets.end());
    }

    ASSERT_TRUE(report->isSuccess(NEAREST_NEIGHBOR));
    // The graph's id contains the k that the run settled on, so it has to be put together from the
    // result.
    const kvr::GraphID neighbors(
        sgrAgents(), sgrAgents(),
        "k-Nearest Neighbor (k = " + std::to_string(report->nearestNeighbor.bestK) + ")");
    EXPECT_NE(groups.getGraph(neighbors, false), groups.graphs.end());

    // appendDynetml builds the network only when init did not.
    const std::size_t nodesets = report->outputNetwork.nodeSets.size();
    // init has already built the network for this script, so the call must leave it unchanged.
    report->appendDynetml(*cache);
    EXPECT_EQ(report->outputNetwork.nodeSets.size(), nodesets);
    // This script asks for no output network, so init must leave it empty. From here on the
    // fixture's cache is the one of this run.
    const auto plain = sgoRun("<parameters><input><matrix id='g'/></input><louvain/></parameters>", network);
    EXPECT_TRUE(plain->outputNetwork.nodeSets.empty());
    plain->appendDynetml(*cache);
    const std::size_t built = plain->outputNetwork.nodeSets.size();
    // More than the agents alone: at least one group node set has been added.
    EXPECT_GT(built, 1u);
    const std::size_t graphs = plain->outputNetwork.graphs.size();
    // Repeating the call must not append the same node sets and graphs again.
    plain->appendDynetml(*cache);
    EXPECT_EQ(plain->outputNetwork.nodeSets.size(), built);
    EXPECT_EQ(plain->outputNetwork.graphs.size(), graphs);
}

TEST_F(SubGroupOutputFiles, CoMembership)
{
    // Overlapping groups: nodes 0 and 1 are together in both, nodes 2 and 4 are each with them
    // once but never with each other.
    std::map<int, Partition::Group> groups;
    groups[1] = Partition::Group("1", {0, 1, 2});
    groups[2] = Partition::Group("2", {0, 1, 4});
    CReportSubGroup::SF graph;
    local::createCoOccurrenceMatrix(groups, 5, graph);
    EXPECT_FLOAT_EQ(graph.getEdgeValue(0, 1), 2);
    EXPECT_FLOAT_EQ(graph.getEdgeValue(1, 0), 2);
    EXPECT_FLOAT_EQ(graph.getEdgeValue(2, 0), 1);
    EXPECT_FLOAT_EQ(graph.getEdgeValue(4, 1), 1);
    // A node is not counted as being together with itself, so the diagonal stays empty.
    EXPECT_FALSE(graph.isEdge(0, 0));
    EXPECT_FALSE(graph.isEdge(2, 4));

    std::map<int, Partition::Group> triad;
    triad[1] = Partition::Group("1", {0, 1, 2});
    CReportSubGroup::SF one;
    // Four nodes but only three in the group, so the row and column of node 3 must stay empty.
    local::createCoOccurrenceMatrix(triad, 4, one);
    int cells = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (one.isEdge(r, c)) {
                ++cells;
                EXPECT_FLOAT_EQ(one.getEdgeValue(r, c), 1);
            }
    // Three pairs, each stored in both directions.
    EXPECT_EQ(cells, 6);

    // In the output network: only over a single row node set.
    const auto single = sgoRun(
        "<parameters><input><matrix id='g'/></input><groupCoMembership/></parameters>", sgrNetwork(5, {}, true));
    Network out;
    // The network must hold the agents beforehand, since the co-membership graph runs between
    // them.
    out.addNodeSet(CNodeSet(sgrAgents(), 5));
    // The name passed here shows up in the group node set, in the graph id
    // "co-motif-clique-membership" and, with a capital, in the node names.
    single->createOutputNetwork(groups, "motif-clique", false, out);
    const auto coGraph = out.getGraph(kvr::GraphID(sgrAgents(), sgrAgents(), "co-motif-clique-membership"), false);
    ASSERT_NE(coGraph, out.graphs.end());
    EXPECT_FLOAT_EQ(coGraph->getEdgeValue(0, 1), 2);
    const auto names = out.getNodeSet(kvr::NodeSetID(kvr::NodeSetType("motif-clique"), "motif-clique"), true);
    // The node's name joins the capitalised name and the group's label: label "1" gives
    // "Motif-clique-1".
    EXPECT_EQ(names->getNodeName(0), "Motif-clique-1");

    const auto twoSets = sgoRun(
        "<parameters><input><matrix id='aa'/><matrix id='kk'/></input><groupCoMembership/></parameters>",
        sgoTwoNodesets());
    // Three agents and two knowledge nodes match rows 0-4 of the groups. As the rows come from two
    // node sets, no co-membership graph may be added, although the script asks for it.
    Network none;
    none.addNodeSet(CNodeSet(sgrAgents(), 3));
    none.addNodeSet(CNodeSet(report_test::nodeset("knowledge", "knowledge"), 2));
    twoSets->createOutputNetwork(groups, "motif-clique", false, none);
    for (const auto& g : none.graphs) EXPECT_EQ(std::string(g.id.id).find("co-"), std::string::npos);
}

TEST_F(SubGroupOutputFiles, GraphsAddedToTheInputNetwork)
{
    Network network = sgrCliques(false);
    // The input already has a graph of the id the meta-matrix writes back.
    const auto all = sgoRun(
        "<parameters><input><matrix id='g'/></input><louvain/><blockModel method='density'/>"
        "<addSubgroupsToInputNetwork/></parameters>",
        network);
    ASSERT_FALSE(all->outputNetwork.graphs.empty());
    std::set<std::string> offered;
    for (const kvr::GraphID& id : all->offered) {
        // insert reports false for an id seen before, so this fails when a graph is offered twice.
        EXPECT_TRUE(offered.insert(id.toString()).second) << id.toString();
        EXPECT_EQ(network.getGraph(id, false), network.graphs.end()) << id.toString();
    }
    // Counts the output graphs the input lacks. Exactly these must have been offered, which also
    // shows that the ones already present were passed over.
    std::size_t fresh = 0;
    for (const auto& graph : all->outputNetwork.graphs)
        if (network.getGraph(graph.id, false) == network.graphs.end()) ++fresh;
    EXPECT_EQ(all->offered.size(), fresh);
    // Guards against the comparison above holding merely because both counts are zero.
    EXPECT_GE(fresh, 1u);
    // Adding to the input network does not by itself return a separate network.
    EXPECT_TRUE(all->outputNetworks.empty());

    const auto refused = sgoRun(
        "<parameters><input><matrix id='g'/></input><louvain/><blockModel method='density'/><groupMembership/>"
        "<addSubgroupsToInputNetwork/></parameters>",
        network, "<measures/>", 0);
    // The limit of 0 refuses the first graph, and no other is offered after that refusal.
    EXPECT_EQ(refused->offered.size(), 1u);
}

TEST_F(SubGroupOutputFiles, MotifGroupsAndSpanningForest)
{
    // Two 5-cliques 0-4 and 5-9 joined by 4-5, the pendant 10 on 0, the
    // isolates 11 and 12.
    const Network network = sgrCliques(false);
    const auto report = sgoRun(
        "<parameters><input><matrix id='g'/></input><louvain/><motifs/>"
        "<patterns><clique/><star/><minimumSpanningTree/></patterns><returnSubgroupNetwork/></parameters>",
        network);
    ASSERT_TRUE(report->isSuccess(MOTIFS));
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    const Network& groups = report->outputNetworks.front();

    // The motif kinds with groups, under their keys: the two 5-cliques (no
    // star has more than three nodes).
    const auto cliques =
        groups.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(MOTIF_CLIQUE.key), MOTIF_CLIQUE.key), false);
    ASSERT_NE(cliques, groups.nodeSets.end());
    // One node per clique group.
    EXPECT_EQ(cliques->nodeIds.size(), 2u);
    EXPECT_EQ(groups.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(MOTIF_STAR.key), MOTIF_STAR.key), false),
              groups.nodeSets.end());
    EXPECT_NE(groups.getNodeSet(kvr::NodeSetID(kvr::NodeSetType("Louvain groups"), "Louvain groups"), false),
              groups.nodeSets.end());

    // The forest, named after the first graph (the meta-matrix's, whose
    // empty id reads as its type), over the agents although the network
    // holds group node sets too.
    ASSERT_GT(groups.nodeSets.size(), 1u);
    // The name is taken from the network itself instead of being spelled out, so the check follows
    // whichever graph stands first.
    const std::string first = groups.graphs.front().id.toString();
    const auto forest = groups.getGraph(kvr::GraphID(sgrAgents(), sgrAgents(), first + " - MST"), false);
    ASSERT_NE(forest, groups.graphs.end());
    EXPECT_TRUE(forest->matrixProperties.symmetric);
    // Thirteen rows are the agents alone; the group nodes in the same network add none.
    ASSERT_EQ(forest->rows(), 13);
    // Worked by hand: a spanning tree of the 11 linked nodes (10 links, each
    // of the input, each of value 1 as the search's graph is binary), the
    // isolates alone.
    const std::vector<SgrLink> links = sgrCliquesLinks();
    // Compares both directions, since a link is listed in one direction while the forest stores it
    // in both.
    auto isInputLink = [&links](int a, int b) {
        for (const SgrLink& link : links)
            if ((link.from == a && link.to == b) || (link.from == b && link.to == a)) return true;
        return false;
    };
    int stored = 0;
    // Neighbour lists gathered during the checks, used below to walk the forest.
    std::vector<std::vector<int> > adjacent(13);
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 13; ++c)
            if (forest->isEdge(r, c)) {
                ++stored;
                EXPECT_TRUE(isInputLink(r, c)) << r << "-" << c;
                EXPECT_FLOAT_EQ(forest->getEdgeValue(r, c), 1.0f);
                EXPECT_TRUE(forest->isEdge(c, r));
                adjacent[static_cast<std::size_t>(r)].push_back(c);
            }
    // Ten links, each stored from both ends.
    EXPECT_EQ(stored, 2 * 10);
    // A walk from node 0 that should reach the 11 linked nodes. Together with the count of 10
    // links this proves a tree: a connected graph with one link fewer than nodes has no cycle.
    std::vector<bool> reached(13, false);
    std::vector<int> queue{0};
    reached[0] = true;
    // The queue grows inside the loop. An index stays valid when push_back moves the storage,
    // where an iterator would not.
    for (std::size_t q = 0; q < queue.size(); ++q)
        for (int next : adjacent[static_cast<std::size_t>(queue[q])])
            if (!reached[static_cast<std::size_t>(next)]) {
                reached[static_cast<std::size_t>(next)] = true;
                queue.push_back(next);
            }
    EXPECT_EQ(queue.size(), 11u);
    // The isolates have no links in the forest, yet they keep their rows.
    EXPECT_TRUE(adjacent[11].empty() && adjacent[12].empty());

    // No spanning tree asked for: no forest graph.
    const auto without = sgoRun(
        "<parameters><input><matrix id='g'/></input><motifs/><patterns><clique/></patterns>"
        "<returnSubgroupNetwork/></parameters>",
        network);
    for (const auto& graph : without->outputNetworks.front().graphs)
        EXPECT_EQ(graph.id.toString().find(" - MST"), std::string::npos) << graph.id.toString();
    // The clique groups are there, so the missing forest is not the result of an empty network.
    EXPECT_NE(without->outputNetworks.front().getNodeSet(
                  kvr::NodeSetID(kvr::NodeSetType(MOTIF_CLIQUE.key), MOTIF_CLIQUE.key), false),
              without->outputNetworks.front().nodeSets.end());

    // Rows from two node sets: the forest's rows belong to no one node set.
    const auto twoSets = sgoRun(
        "<parameters><input><matrix id='aa'/><matrix id='kk'/></input><motifs/>"
        "<patterns><minimumSpanningTree/></patterns><returnSubgroupNetwork/></parameters>",
        sgoTwoNodesets());
    // The search itself succeeded, so the missing graph is due to the mixed rows and not to a
    // failed search.
    ASSERT_TRUE(twoSets->isSuccess(MOTIFS));
    for (const auto& graph : twoSets->outputNetworks.front().graphs)
        EXPECT_EQ(graph.id.toString().find(" - MST"), std::string::npos) << graph.id.toString();
}

}  // namespace
