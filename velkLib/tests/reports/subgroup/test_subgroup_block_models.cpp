// Block models of the sub-group report: building, tables, diagram and
// picture, files and graphs.

#include <gtest/gtest.h>

#include <filesystem>

#include "../framework/ranked_entity_support.h"
#include "subgroup_test_support.h"

using namespace sgr;
using kvr::graphalgs::Partition;

namespace {

// Records the pictures the report asks for.
class SgbReport : public SgrReport {
public:
    using SgrReport::SgrReport;
    // Stands in for drawing: nothing is written to the stream, and true reports the picture as
    // made. Tests then look at what was asked for.
    bool createHtmlPicture(const Network& network, const std::string& name, velk::utils::OutStream&) override
    {
        // The pair holds its own copy of the network, so the record stays readable after the
        // report has dropped the one it passed in.
        pictures.emplace_back(name, network);
        return true;
    }
    using SgrReport::createHtmlPicture;
    std::vector<std::pair<std::string, Network> > pictures;
};

// Two triangles 0-1-2 and 3-4-5 joined by 2-3, without self-loops.
Network sgbTriangles()
{
    Network network = sgrNetwork(6, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}, {3, 4, 1}, {4, 5, 1}, {3, 5, 1}, {2, 3, 1}},
                                 true);
    // With the diagonal off, a node's own cell is no possible link. That leaves 6 * 5 / 2 = 15
    // pairs, the divisor of the input density in the tests below.
    network.graphs.front().matrixProperties.diagonal = false;
    return network;
}

// groupOf holds one group number per node. createGroups fills the groups member, which some tests
// pass on its own to the second createBlockModel overload. The name reappears as the model's name
// and at the start of the graph titles.
Partition sgbPartition(const std::vector<int>& groupOf, const std::string& name = "newman")
{
    Partition partition(groupOf);
    partition.createGroups();
    partition.name = name;
    return partition;
}

class SubGroupBlockModels : public SubGroupFixture {
protected:
    // Builds a report ready for use. The script comes first because the report is constructed from
    // it, and the stream manager and listener are set before open(). Passing an empty blockModel
    // leaves that element out of the parameters.
    std::unique_ptr<SgbReport> sgbRun(const Network& network, const std::string& blockModel = "<blockModel/>",
                                      const std::string& input = "<input><matrix id='g'/></input>")
    {
        sgrScript("<parameters>" + input + blockModel + "</parameters>");
        auto report = std::make_unique<SgbReport>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->open();
        // The cache belongs to the fixture, so it outlives this method and stays valid for the
        // returned report. Another run destroys the former cache, so a test should let its earlier
        // report go out of scope before calling again.
        cache = std::make_unique<CNetCache>(catalogue, network);
        report->init(*cache);
        return report;
    }
};

TEST_F(SubGroupBlockModels, TwoTrianglesTablesAndText)
{
    const auto report = sgbRun(sgbTriangles());
    CBlockModel model;
    // Group numbers 1 and 2 become blocks 0 and 1 of the model.
    ASSERT_TRUE(report->createBlockModel(report->metaMatrix, sgbPartition({1, 1, 1, 2, 2, 2}), model));
    EXPECT_EQ(model.name, "newman");
    // Each triangle has 3 links inside its block. The single link 2-3 joins the blocks and is
    // counted once in each of the two off-diagonal cells.
    EXPECT_FLOAT_EQ(model.edgeCounts.getEdgeValue(0, 0), 3);
    EXPECT_FLOAT_EQ(model.edgeCounts.getEdgeValue(0, 1), 1);
    EXPECT_FLOAT_EQ(model.edgeCounts.getEdgeValue(1, 0), 1);
    EXPECT_FLOAT_EQ(model.edgeCounts.getEdgeValue(1, 1), 3);
    // One link out of 3 x 3 possible pairs between the blocks gives 1/9. The density of the whole
    // input is 7 links over 15 pairs.
    EXPECT_NEAR(model.blockDensities.getEdgeValue(0, 1), 1.0 / 9, 1e-6);
    EXPECT_NEAR(model.density, 7.0 / 15, 1e-6);

    std::ostringstream target;
    velk::utils::OutStream text(target);
    report->printBlockModelDiagram(model, report->metaMatrix, Partition(), text);
    const std::string out = target.str();
    // This finds the first "Block Model", which is also the start of the two table headings.
    // Without a diagram it would equal the position of the densities heading, so the strict
    // comparison below is what proves that the diagram is there and comes first.
    const std::size_t diagram = out.find("Block Model");
    const std::size_t densities = out.find("Block Model - Densities");
    const std::size_t binarized = out.find("Block Model - Binarized Density");
    ASSERT_NE(diagram, std::string::npos);
    ASSERT_NE(densities, std::string::npos);
    ASSERT_NE(binarized, std::string::npos);
    EXPECT_LT(diagram, densities);
    EXPECT_LT(densities, binarized);
    // The text is compared with its exact spacing. Cells show 1/9 with six digits, whereas the
    // density 7/15 is printed with twelve.
    EXPECT_EQ(out.substr(densities, binarized - densities), "Block Model - Densities \n\n               1      2 \n        1      1 0.111111 \n        2 0.111111      1 \n\n"
              "   Input network density: 0.466666666667 \n\n");
    // The block graph links 2 of its 2 x 2 cells (each block to itself; a
    // block's own cell is a possible link): density 2 / 4.
    EXPECT_EQ(out.substr(binarized), "Block Model - Binarized Density \n\n     1 2 \n   1 1 0 \n   2 0 1 \n\n   Network density: 0.5 \n\n");
    EXPECT_NE(out.find("Input network density: 0.466666666667"), std::string::npos);
    // The default column stays 1 wide.
    EXPECT_EQ(text.defaultColumn.width, 1);
    // A plain text stream must not lead to any request for a picture.
    EXPECT_TRUE(report->pictures.empty());
}

TEST_F(SubGroupBlockModels, NoModelWithoutParameterOrForBimodalInput)
{
    {
        // Without a blockModel element both overloads refuse, the one taking the partition and the
        // one taking only its groups. The inner scope ends this report before the second run
        // replaces the cache.
        const auto report = sgbRun(sgbTriangles(), "");
        CBlockModel model;
        EXPECT_FALSE(report->createBlockModel(report->metaMatrix, sgbPartition({1, 1, 1, 2, 2, 2}), model));
        EXPECT_FALSE(report->createBlockModel(report->metaMatrix, sgbPartition({1, 1, 1, 2, 2, 2}).groups, model));
    }
    const kvr::NodeSetID knowledge = report_test::nodeset("knowledge", "knowledge");
    Network bimodal =
        report_test::makeNetwork("net", {{sgrAgents(), sgrNames(4, "a")}, {knowledge, sgrNames(3, "k")}});
    // Links run from 4 agents to 3 knowledge nodes, so rows and columns are different node sets.
    // The blockModel element is present this time, so only the bimodal input can be the reason for
    // refusing.
    sgrAddGraph(bimodal, "ak", {{0, 1, 1}, {1, 2, 1}}, false, true, sgrAgents(), knowledge);
    const auto report = sgbRun(bimodal, "<blockModel/>",
                               "<input bimodal='true'><nodesetsToGroup><nodeset id='agent'/></nodesetsToGroup>"
                               "<matrix id='ak'/></input>");
    CBlockModel model;
    // A name set beforehand shows whether a refused call writes to the model; it must still be
    // there after both calls.
    model.name = "untouched";
    EXPECT_FALSE(report->createBlockModel(report->metaMatrix, sgbPartition({1, 1, 2, 2}), model));
    EXPECT_FALSE(report->createBlockModel(report->metaMatrix, sgbPartition({1, 1, 2, 2}).groups, model));
    EXPECT_EQ(model.name, "untouched");
}

TEST_F(SubGroupBlockModels, LargeModelsSkipTheDiagram)
{
    // 101 groups over 101 nodes; and 501 rows in two groups.
    for (int nodes : {101, 501}) {
        SCOPED_TRACE(nodes);
        const auto report = sgbRun(sgrNetwork(nodes, {{0, 1, 1}}, true));
        std::vector<int> groupOf(static_cast<std::size_t>(nodes));
        // With 101 nodes each one is its own group, which gives 101 blocks. With 501 nodes i % 2
        // gives just two blocks, so there the number of rows alone has to suppress the diagram.
        for (int i = 0; i < nodes; ++i) groupOf[static_cast<std::size_t>(i)] = nodes == 101 ? i : i % 2;
        CBlockModel model;
        ASSERT_TRUE(report->createBlockModel(report->metaMatrix, sgbPartition(groupOf), model));
        std::ostringstream target;
        velk::utils::OutStream text(target);
        report->printBlockModelDiagram(model, report->metaMatrix, Partition(), text);
        const std::string out = target.str();
        // Only the diagram is dropped for size; both tables are still printed.
        EXPECT_NE(out.find("Block Model - Densities"), std::string::npos);
        EXPECT_NE(out.find("Block Model - Binarized Density"), std::string::npos);
        EXPECT_EQ(out.find("Block Model\n"), std::string::npos);
        EXPECT_EQ(out.find("Block Model\r"), std::string::npos);
    }
}

TEST_F(SubGroupBlockModels, PictureOnlyForSeveralGroupsInHtml)
{
    const auto report = sgbRun(sgbTriangles(), "<blockModel method='Density'/>");
    // All six nodes in one group give a single block, for which no picture is requested even in
    // HTML.
    CBlockModel one;
    ASSERT_TRUE(report->createBlockModel(report->metaMatrix, sgbPartition({1, 1, 1, 1, 1, 1}), one));
    ranked_test::Html oneHtml;
    report->printBlockModelDiagram(one, report->metaMatrix, Partition(), oneHtml.out);
    EXPECT_TRUE(report->pictures.empty());

    CBlockModel two;
    ASSERT_TRUE(report->createBlockModel(report->metaMatrix, sgbPartition({1, 1, 1, 2, 2, 2}), two));
    ranked_test::Html html;
    report->printBlockModelDiagram(two, report->metaMatrix, Partition(), html.out);
    // Asserted because the recorded picture is read by index next.
    ASSERT_EQ(report->pictures.size(), 1u);
    EXPECT_EQ(report->pictures[0].first, "block-model");
    const Network& picture = report->pictures[0].second;
    const auto block = picture.getNodeSet(kvr::NodeSetID(kvr::NodeSetType("block"), "block"), true);
    // Blocks are numbered from 1 in the names, though their node indices start at 0.
    EXPECT_EQ(block->getNodeName(0), "Block-1");
    EXPECT_EQ(block->getNodeName(1), "Block-2");
    ASSERT_EQ(picture.graphs.size(), 1u);
    EXPECT_EQ(std::string(picture.graphs.front().id.id), "newman density block model");
    // The diagram and tables are preformatted text in the page.
    EXPECT_NE(html.text().find("<pre>"), std::string::npos);
    EXPECT_NE(html.text().find("Input network density: 0.466666666667"), std::string::npos);
}

TEST_F(SubGroupBlockModels, SavedFiles)
{
    const auto report = sgbRun(sgbTriangles());
    CBlockModel model;
    ASSERT_TRUE(report->createBlockModel(report->metaMatrix, sgbPartition({1, 1, 1, 2, 2, 2}), model));
    const std::string base = out("blocks");
    report->saveBlockModel(model, base, kvr::CSV);
    EXPECT_TRUE(std::filesystem::exists(base + "-block-model-densities.csv"));
    EXPECT_TRUE(std::filesystem::exists(base + "-block-model-binarized-density.csv"));
    // Has to be checked before the DYNETML save below, which creates exactly this file from the
    // same base name.
    EXPECT_FALSE(std::filesystem::exists(base + "-block-model.xml"));
    report->saveBlockModel(model, base, kvr::DYNETML);
    ASSERT_TRUE(std::filesystem::exists(base + "-block-model.xml"));
    Network back;
    back.load(base + "-block-model.xml", kvr::DYNETML);
    // The lookup is made with an empty type and the id "block". The graph ids below are then built
    // from the id of the node set it returns, with blocks as both rows and columns.
    const auto block = back.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), "block"), true);
    EXPECT_EQ(block->nodeIds.size(), 2u);
    const kvr::GraphID densities(block->id, block->id, "Block Densities");
    const kvr::GraphID graph(block->id, block->id, "Block Graph");
    const auto readDensities = back.getGraph(densities, true);
    // The value has been through the XML file, hence the wider tolerance than for the model in
    // memory.
    EXPECT_NEAR(readDensities->getEdgeValue(0, 1), 1.0 / 9, 1e-5);
    EXPECT_FLOAT_EQ(readDensities->getEdgeValue(0, 0), 1);
    EXPECT_FLOAT_EQ(back.getGraph(graph, true)->getEdgeValue(1, 1), 1);

    const std::string htmlBase = out("blocks-html");
    // Saving as HTML must write no file. The base name differs from "blocks" so that the files
    // saved above do not match when the folder is searched for it.
    report->saveBlockModel(model, htmlBase, kvr::HTML);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(htmlBase).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find("blocks-html"), std::string::npos) << entry.path();
}

TEST_F(SubGroupBlockModels, AddGraphNeedsTheNodeset)
{
    const auto report = sgbRun(sgbTriangles());
    CBlockModel model;
    ASSERT_TRUE(report->createBlockModel(report->metaMatrix, sgbPartition({1, 1, 1, 2, 2, 2}), model));
    Network network;
    const kvr::NodeSetID groups(kvr::NodeSetType("newman groups"), "newman groups");
    // The node set has to be in the network before a block model graph can be added. Otherwise the
    // call throws with the id in its message, and the network is left without a graph.
    EXPECT_EQ(report_test::caught([&] {
                  report->addBlockModelGraph(model, velk::block_model::DENSITY, groups, network);
              }),
              "Could not add the block model; nodeset does not exist in the meta-network: " + groups.toString());
    EXPECT_TRUE(network.graphs.empty());
    // Two nodes, one for each block of the model.
    network.addNodeSet(groups, 2);
    for (const auto& type : {std::make_pair(velk::block_model::LINK_COUNT, " link count block model"),
                             std::make_pair(velk::block_model::DENSITY, " density block model"),
                             std::make_pair(velk::block_model::BINARIZED_DENSITY, " binarized density block model")})
        report->addBlockModelGraph(model, type.first, groups, network);
    // Graphs stand in the order in which they were added, which the iterator steps below rely on.
    ASSERT_EQ(network.graphs.size(), 3u);
    auto graph = network.graphs.begin();
    EXPECT_EQ(std::string(graph->id.id), "newman link count block model");
    EXPECT_FLOAT_EQ(graph->getEdgeValue(0, 0), 3);
    ++graph;
    EXPECT_EQ(std::string(graph->id.id), "newman density block model");
    // Read from the cell opposite to the one checked elsewhere: the density between two blocks is
    // stored in both directions.
    EXPECT_NEAR(graph->getEdgeValue(1, 0), 1.0 / 9, 1e-6);
    ++graph;
    EXPECT_EQ(std::string(graph->id.id), "newman binarized density block model");
}

}  // namespace
