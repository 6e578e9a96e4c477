// Node measures and attributes over the sub-group report's groups, the
// "Mean Measure Values" radar chart, and one page of every HTML piece of
// the group output ("subgroup_group_pages_browser" opens it in Chromium).

#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>

#include "../framework/ranked_entity_support.h"
#include "subgroup_test_support.h"

using namespace sgr;
using kvr::graphalgs::Partition;

namespace {

// Keeps the radar charts instead of drawing them.
class SgaReport : public SgrReport {
public:
    using SgrReport::SgrReport;
    bool createHtmlSpiderWebChart(const velk::reports::CategoryDataset& dataset,
                                  const velk::reports::SpiderWebChartParameters& parameters,
                                  velk::utils::OutStream&) override
    {
        // Dataset and parameters are copied, because both arrive by reference and are examined
        // only after the report has finished printing.
        charts.emplace_back(dataset, parameters);
        return true;
    }
    std::vector<std::pair<velk::reports::CategoryDataset, velk::reports::SpiderWebChartParameters> > charts;
};

// Makes a node-level measure with one value per node. The scale is what the report divides by to
// normalise: 7 with a scale of 10 counts as 0.7, while a scale of 0 leaves the values as they are.
MeasureValue sgaNodeValue(const std::vector<float>& values, float scale)
{
    MeasureValue value(values);
    value.nodeLevelScale = scale;
    value.isNodeLevel = true;
    return value;
}

// 15 groups of 4 over 60 nodes, labelled "1" .. "15".
std::map<int, Partition::Group> sgaGroups()
{
    std::map<int, Partition::Group> groups;
    for (int g = 0; g < 15; ++g) {
        Partition::Group group;
        group.label = std::to_string(g + 1);
        // Group g + 1 holds nodes 4g to 4g + 3, so group 1 has nodes 0 to 3 and group 15 has nodes
        // 56 to 59. Map key and label are the same number.
        for (int i = 0; i < 4; ++i) group.members.push_back(4 * g + i);
        groups[g + 1] = group;
    }
    return groups;
}

class SubGroupAnalysis : public SubGroupFixture {
protected:
    // The network has a single link, since these tests place their measure values straight into
    // the report's cache instead of deriving them from the links. The node count has to cover the
    // groups used, 60 for the 15 groups of 4.
    std::unique_ptr<SgaReport> sgaRun(int nodes)
    {
        sgrScript("<parameters><input><matrix id='g'/></input></parameters>");
        auto report = std::make_unique<SgaReport>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->open();
        // Kept in the fixture so that it lives on after this method, for as long as the test uses
        // the report.
        cache = std::make_unique<CNetCache>(catalogue, sgrNetwork(nodes, {{0, 1, 1}}, true));
        report->init(*cache);
        return report;
    }
};

TEST_F(SubGroupAnalysis, RadarChartOfTheFirstTenGroups)
{
    const auto report = sgaRun(60);
    std::vector<float> degree(60);
    std::vector<float> raw(60);
    for (int i = 0; i < 60; ++i) {
        // The values run through 0 to 10 in steps of 7, so neighbouring groups get different
        // means. Group 1 has 0, 7, 3 and 10, with mean 5, or 0.5 after dividing by 10.
        degree[static_cast<std::size_t>(i)] = static_cast<float>((i * 7) % 11);
        raw[static_cast<std::size_t>(i)] = static_cast<float>(i % 5) + 0.5f;
    }
    report->graphMeasureCache.cacheMeasure(local::TotalDegreeKey, sgaNodeValue(degree, 10));
    // A normalising value of 0: the raw values.
    report->graphMeasureCache.cacheMeasure(local::ClosenessKey, sgaNodeValue(raw, 0));
    ranked_test::Html html;
    html.target << std::setprecision(10);
    report->printMeasureAnalysis("louvain", sgaGroups(), html.out);
    // Both measures share one chart, so exactly one is recorded, and the reads of charts[0] depend
    // on it.
    ASSERT_EQ(report->charts.size(), 1u);
    const auto& dataset = report->charts[0].first;
    const auto& parameters = report->charts[0].second;
    // Named by the network ("net") too, so that networks keep their own charts.
    EXPECT_EQ(parameters.fileName, report->getReport().fileName + "-net-louvain-group-measures-spider-plot.png");
    EXPECT_EQ(parameters.width, 600);
    EXPECT_EQ(parameters.height, 600);
    // Each measure is divided by its own largest mean, so 1 is the highest value a chart can hold.
    EXPECT_FLOAT_EQ(parameters.maxValue, 1);
    EXPECT_EQ(parameters.title, "");
    // Transposed: groups are the rows, measures the columns.
    std::vector<std::string> rows;
    // All 15 groups have the same size, so "largest" decides nothing here and the first ten are
    // taken in order. The mean over all 60 nodes follows as an eleventh row.
    for (int g = 1; g <= 10; ++g) rows.push_back(std::to_string(g));
    rows.emplace_back("All nodes");
    EXPECT_EQ(dataset.rowKeys, rows);
    ASSERT_EQ(dataset.values.size(), 11u);

    std::string degreeText;
    std::string rawText;
    for (int i = 0; i < 60; ++i) {
        // std::to_string writes six decimals, which is exact for these whole and half values, so
        // the script works on the same numbers as the report.
        degreeText += std::to_string(degree[static_cast<std::size_t>(i)]) + " ";
        rawText += std::to_string(raw[static_cast<std::size_t>(i)]) + " ";
    }
    // Group means of the normalised values, each measure then divided by its largest mean.
    const std::string oracle = test_support::runPython(
        "import sys\nimport numpy as np\n"
        "for text, scale in ((sys.argv[1], 10.0), (sys.argv[2], 0.0)):\n"
        "    v = np.array([float(x) for x in text.split()])\n"
        "    if scale != 0: v = v / scale\n"
        "    means = [v[4 * g:4 * g + 4].mean() for g in range(10)] + [v.mean()]\n"
        "    top = max(means)\n"
        "    print(' '.join(repr(m / top) for m in means))\n",
        {degreeText, rawText});
    // The script prints one line per measure, degree first, each with ten group means and then the
    // overall mean. For degree the largest is group 10, with values 10, 6, 2, 9 and mean 6.75, so
    // it becomes 1 and group 1 becomes 5 / 6.75, about 0.741.
    std::istringstream lines(oracle);
    std::vector<std::vector<double> > expected;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream numbers(line);
        expected.emplace_back();
        // Reading stops when no further number can be taken from the line.
        for (double x; numbers >> x;) expected.back().push_back(x);
    }
    ASSERT_EQ(expected.size(), 2u);
    // Measures in the cache's key order.
    ASSERT_EQ(dataset.columnKeys.size(), 2u);
    // The column order comes from the cache, so the degree column is found by name. With exactly
    // two columns the other is 1 - degreeColumn, and the next line confirms that it is closeness.
    const std::size_t degreeColumn = dataset.columnKeys[0] == local::TotalDegreeKey.name ? 0 : 1;
    EXPECT_EQ(dataset.columnKeys[1 - degreeColumn], local::ClosenessKey.name);
    for (std::size_t row = 0; row < 11; ++row) {
        // Chart rows and script output run in the same order, so one index serves both.
        EXPECT_NEAR(dataset.values[row][degreeColumn], expected[0][row], 1e-5) << row;
        EXPECT_NEAR(dataset.values[row][1 - degreeColumn], expected[1][row], 1e-5) << row;
    }
    const std::string text = html.text();
    EXPECT_NE(text.find("Mean Measure Values"), std::string::npos);
    EXPECT_NE(text.find("This plots the mean measure value for the largest 10 groups and also for the network as a "
                        "whole (all nodes)."),
              std::string::npos);
    // The per-measure tables list all 15 groups of 4.
    int lastGroupRows = 0;
    // Group 15 is outside the ten charted groups, so its rows can come only from the tables: one
    // for each of the two measures. Empty rows are skipped before the first cell is read.
    for (const auto& row : html.rows())
        if (!row.empty() && row[0] == "15") ++lastGroupRows;
    EXPECT_EQ(lastGroupRows, 2);
}

TEST_F(SubGroupAnalysis, CsvGetsTablesOnly)
{
    const auto report = sgaRun(60);
    std::vector<float> degree(60, 1.0f);
    report->graphMeasureCache.cacheMeasure(local::TotalDegreeKey, sgaNodeValue(degree, 2));
    std::ostringstream target;
    {
        // The inner scope ends the CSV stream before the target is read.
        velk::utils::OutCsvStream csv(target);
        report->printMeasureAnalysis("louvain", sgaGroups(), csv);
    }
    // Neither a chart nor its heading may appear in CSV, while the label of group 15 shows that
    // the tables were still written.
    EXPECT_TRUE(report->charts.empty());
    EXPECT_EQ(target.str().find("Mean Measure Values"), std::string::npos);
    EXPECT_NE(target.str().find("15"), std::string::npos);
}

TEST_F(SubGroupAnalysis, AttributeAnalysisByGroup)
{
    const auto report = sgaRun(60);
    // Set directly, because the script of this fixture names no attribute for the distribution.
    report->distributionAttributeIds = {"team"};
    CNodeSet nodes = report->metaMatrix.rowNodes;
    // Nodes 0 to 29 are red and the rest blue. Groups 1 to 7 are therefore all red, group 8 with
    // nodes 28 to 31 is split evenly, and groups 9 to 15 are all blue.
    for (int i = 0; i < 60; ++i)
        nodes.addNodeAttribute(i, CAttribute("team", AttributeType::CATEGORY_TEXT, true,
                                             CData(std::string(i < 30 ? "red" : "blue"))));
    ranked_test::Html html;
    report->printAttributeAnalysis(nodes, sgaGroups(), html.out);
    const std::string text = html.text();
    // The attribute id is "team", but the page shows it with a capital.
    EXPECT_NE(text.find("Team"), std::string::npos) << text;
    int lastGroupRows = 0;
    for (const auto& row : html.rows())
        if (!row.empty() && row[0] == "15") ++lastGroupRows;
    EXPECT_GE(lastGroupRows, 1);
}

// An own fixture class gives the page test its own suite name, by which a test filter can select
// it.
class SubGroupGroupPages : public SubGroupFixture {};

// Every HTML piece of the group output on one page of the real report, with
// names that hold markup.
TEST_F(SubGroupGroupPages, ForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_SUBGROUP_GROUP_PAGES_DIR");
    // The folder and "/subgroup" make up the report's file name, and the html format adds the
    // extension; the page is read back from that path at the end. The blockModel element is needed
    // for createBlockModel below to succeed.
    parseScript("<report id='subGroup' filename='" + folder +
                    "/subgroup'><formats><format>html</format></formats>"
                    "<parameters><input><matrix id='g'/></input><blockModel method='density'/>"
                    "<attributeValueDistribution><attribute id='team'/></attributeValueDistribution>"
                    "</parameters></report>",
                "", "<measures/>");
    auto report = sgrReport();
    report->reportAssetFolder = VELK_REPORT_ASSETS_DIR;
    report->open();
    // Nodes 0 to 3, 4 to 7 and 8 to 11 form the three groups. Only the link 3-4 runs between
    // groups, so the third has no outside link at all.
    Network network = sgrNetwork(12, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}, {2, 3, 1}, {4, 5, 1}, {5, 6, 1},
                                      {6, 7, 1}, {3, 4, 1}, {8, 9, 1}, {9, 10, 1}, {10, 11, 1}},
                                 true);
    auto nodes = network.getNodeSet(sgrAgents(), true);
    // Markup goes into both a node id and an attribute value. It is set before the cache is built
    // and init runs, so every piece printed below works with these names.
    nodes->setNodeId(0, "<script>alert(1)</script>");
    std::vector<std::string> teams(12, "<b>red</b>");
    nodes->addAttributeVector("team", teams);
    cache = std::make_unique<CNetCache>(catalogue, network);
    report->init(*cache);
    Partition partition(std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3});
    partition.createGroups();
    partition.name = "louvain";
    // Every node has the same value, so all group means equal the overall mean and the chart shows
    // 1 throughout.
    report->graphMeasureCache.cacheMeasure(local::TotalDegreeKey,
                                           sgaNodeValue(std::vector<float>(12, 1.0f), 2.0f));
    // The pieces are written to the report's own HTML stream, not to a string, so that they end up
    // together in one real file.
    velk::utils::OutStream& page = report->htmlStream;
    // The page head loads the table and chart scripts, as the report's body does.
    page.printDocumentTitle(velk::utils::OutStream::DocumentTitle("Sub-Group Report"));
    report->printGroupMembership(report->metaMatrix.rowNodes, partition.groups, page);
    report->printGroupExternalInternalAnalysis(report->metaMatrix.rowNodes, partition, page);
    report->newmanModularity = true;
    report->printClusterAnalysisMetrics(partition, page);
    report->printGroupMeasures(partition, page);
    CBlockModel model;
    ASSERT_TRUE(report->createBlockModel(report->metaMatrix, partition, model));
    report->printBlockModelDiagram(model, report->metaMatrix, partition, page);
    report->printMeasureAnalysis("louvain", partition.groups, page);
    // Takes the node set from the cached network, where the "team" values were put above.
    report->printAttributeAnalysis(*cache->net().getNodeSet(sgrAgents(), true), partition.groups, page);
    report->printInterstitialNodesSection(*cache->net().getNodeSet(sgrAgents(), true),
                                          std::vector<float>(12, 2.0f), 1.0f, page);
    // This overload takes a matrix instead of groups, with 2 rows for groups and 12 columns for
    // nodes. The one cell set belongs to node 0, so the id with markup passes through this table
    // as well.
    CDenseGraphT<float, float> membership(2, 12);
    membership.setEdge(0, 0, 0.5f);
    report->printGroupMembership(membership, page);
    // Closing comes before the file is read below, since output still held by the stream would be
    // absent from it.
    report->close();
    manager.clear();

    const std::string content = report_test::readFile(folder + "/subgroup.html");
    EXPECT_NE(content.find("Group Sub-Network Measures"), std::string::npos);
    EXPECT_NE(content.find("Block Model - Densities"), std::string::npos);
    EXPECT_NE(content.find("Mean Measure Values"), std::string::npos);
    EXPECT_NE(content.find("Interstitial Nodes"), std::string::npos);
    // The search includes "alert" because the page rightly has script elements of its own. Only
    // the node id and the attribute value must not appear as live markup.
    EXPECT_EQ(content.find("<script>alert"), std::string::npos);
    EXPECT_EQ(content.find("<b>red"), std::string::npos);
}

}  // namespace
