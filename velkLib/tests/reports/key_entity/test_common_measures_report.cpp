// The common-measures report: the merged meta-network graph, the measures it
// computes (only on the merged cache), its CSV and text outputs, and its
// parameter errors. The merged graph is worked by hand from the links.

#include <gtest/gtest.h>

#include "../framework/report_test_support.h"
#include "kelvra/kvr_exception.h"
#include "velk/reports/key_entity/velkreports_common_measures.h"

using namespace report_test;

namespace {

// Runs the common-measures report on one small two-graph network and checks where its measures end
// up. The first test calls the static merge directly; the others parse a report script, build the
// report through the fixture and drive it with open, append and close, or with generate for
// several networks. Results are read from the measure stores of the caches and from the files the
// report leaves under the base name "common". With metaMatrix as input the measures land in the
// report's own merged cache; with a matrix input they land in the cache passed to append.
const kvr::NodeSetID kAgents = nodeset("agent");
const kvr::NodeSetID kKnowledge = nodeset("knowledge", "knowledge");

// Agents a, b, c; knowledge k; a->b 0.5, b->c 2; a->k 1, c->k 0.4.
Network metaNetwork(const std::string& id)
{
    Network network = makeNetwork(id, {{kAgents, {"a", "b", "c"}}, {kKnowledge, {"k"}}});
    // Edges are set by position: 0, 1, 2 stand for a, b, c, and column 0 of the second graph is k.
    // Each graph holds one weight below 1 and one of at least 1, so the merge has something to
    // drop and something to keep in both.
    auto aa = network.addGraph(kvr::GraphID(kAgents, kAgents, "agent x agent"), 3, 3);
    aa->setEdge(0, 1, 0.5f);
    aa->setEdge(1, 2, 2.0f);
    auto ak = network.addGraph(kvr::GraphID(kAgents, kKnowledge, "agent x knowledge"), 3, 1);
    ak->setEdge(0, 0, 1.0f);
    ak->setEdge(2, 0, 0.4f);
    return network;
}

class CommonMeasures : public ReportFixture {
protected:
    // The parameters string goes in as raw XML, so a test can leave the element out altogether.
    // The filename is only a base: the outputs add to it, as in common.txt, common.html and
    // common-measure-keys.csv.
    std::string reportXml(const std::string& parameters, const std::string& formats = "<format>text</format>")
    {
        return "<report id='commonMeasures' filename='" + out("common") + "'><formats>" + formats + "</formats>" +
               parameters + "</report>";
    }
    // Dereferences script, so the tests that use it call parseScript first. A new report is made
    // for each script that is parsed.
    std::unique_ptr<CReportCommonMeasures> makeCommon()
    {
        auto report = std::make_unique<CReportCommonMeasures>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = &progress;
        return report;
    }
    // Declared before progress, which keeps a pointer to it: members are built in order and
    // destroyed in reverse, so the stream outlives its user.
    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
};

TEST_F(CommonMeasures, MergedGraphHoldsTheLinksOfAtLeastOne)
{
    CMutableNetCache merged(catalogue);
    CReportCommonMeasures::createMetaMatrix(metaNetwork("net"), merged);
    const Network& network = merged.net();
    EXPECT_EQ(network.id, "net");
    // Must stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(network.nodeSets.size(), 1u);
    // One node per node of the source network; each keeps its name as title.
    const CNodeSet& nodes = network.nodeSets.front();
    EXPECT_EQ(nodes.id.id, "nodes");
    EXPECT_EQ(nodes.id.type, kvr::Agent);
    ASSERT_EQ(network.graphs.size(), 1u);
    const auto& graph = network.graphs.front();
    EXPECT_EQ(graph.id.id, "meta-network");
    // Finds a node by bare name or by the ending "::" plus name, and gives -1 if there is none.
    // The length test keeps the subtraction from wrapping below zero. For "agent::a" and "a" the
    // comparison starts at 8 - 1 - 2 = 5, where "::a" begins.
    const auto index = [&](const std::string& id) {
        for (int i = 0; i < static_cast<int>(nodes.nodeIds.size()); ++i)
        {
            // Merged node ids carry their node set as a prefix ("agent::a").
            const std::string name = nodes.getNodeName(i);
            if (name == id || (name.size() > id.size() + 2 && name.compare(name.size() - id.size() - 2, std::string::npos,
                                                                           "::" + id) == 0))
                return i;
        }
        return -1;
    };
    std::vector<std::pair<std::string, std::string> > links;
    for (int r = 0; r < graph.rows(); ++r)
        for (int c = 0; c < graph.cols(); ++c)
            if (graph.isEdge(r, c)) links.emplace_back(nodes.getNodeName(r), nodes.getNodeName(c));
    // b->c (2) and a->k (1) stay; a->b (0.5) and c->k (0.4) are below 1 and go.
    EXPECT_EQ(links.size(), 2u);
    // Three agents and one knowledge node; losing links does not remove a node.
    EXPECT_EQ(nodes.nodeIds.size(), 4u);
    // An ASSERT, so that a -1 from index never reaches isEdge as a row or column.
    for (const char* name : {"a", "b", "c", "k"}) ASSERT_GE(index(name), 0) << name;
    // Together with the count of two, these two checks fix the whole link set, direction included.
    EXPECT_TRUE(graph.isEdge(index("b"), index("c")));
    EXPECT_TRUE(graph.isEdge(index("a"), index("k")));
}

TEST_F(CommonMeasures, MeasuresGoOnlyToTheMergedCacheAndItsCsv)
{
    parseScript(reportXml("<parameters><input><metaMatrix/></input></parameters>",
                          "<format>text</format><format>csv</format>"),
                "", "<measures allMeasures='true'/>");
    // open, append and close run in this order, then manager.clear(); the output files are read
    // only after that.
    auto report = makeCommon();
    CNetCache cache(catalogue, metaNetwork("net"));
    report->open();
    report->append(cache);
    report->close();
    manager.clear();

    // The cache handed to append stays empty, since the measures belong to the merged graph and
    // not to the source graphs.
    EXPECT_TRUE(cache.getMeasureCache().store.empty());
    const MeasureStore& merged = report->metaMatrixCache1.getMeasureCache().store;
    // The loop below would pass without checking anything on an empty store.
    ASSERT_FALSE(merged.empty());
    for (const auto& entry : merged) {
        ASSERT_EQ(entry.first.input.graphs.size(), 1u) << entry.first.id;
        EXPECT_EQ(entry.first.input.graphs.begin()->id, "meta-network") << entry.first.id;
    }
    // The lookup passes a default Input although each stored key holds one graph, so the measure
    // is found without naming the graph. The end to compare with is the one for the same measure
    // id.
    EXPECT_NE(merged.find("density", velk::Measure::Input()), merged.end("density"));
    EXPECT_NE(merged.find("totalDegreeCentrality", velk::Measure::Input()), merged.end("totalDegreeCentrality"));

    const std::string keys = readFile(out("common-measure-keys.csv"));
    EXPECT_NE(keys.find("meta-network"), std::string::npos) << keys;
    EXPECT_NE(keys.find("totalDegreeCentrality"), std::string::npos) << keys;
    EXPECT_FALSE(readFile(out("common-nodeset-nodes.csv")).empty());

    const std::string text = readFile(out("common.txt"));
    EXPECT_NE(text.find("COMMON MEASURES REPORT"), std::string::npos) << text;
    EXPECT_NE(text.find("Calculates common social network measures on each selected input network."),
              std::string::npos);
    // The text file carries the title, description and footer, but this notice in place of values.
    EXPECT_NE(text.find("Text output is not available for this report."), std::string::npos);
    EXPECT_NE(text.find("Produced by VELK"), std::string::npos);
}

TEST_F(CommonMeasures, ComparisonCsvWritesTheMergedCaches)
{
    // Reached only under a catalogue entry that allows the comparison form.
    for (CMeasureScript::Report& entry : catalogue.reports)
        if (entry.id == "commonMeasures") entry.hasComparisonFormat = true;
    parseScript(reportXml("<parameters><input><metaMatrix/></input></parameters>",
                          "<format>csv</format><format>html</format>"),
                "", "<measures allMeasures='true'/>");
    auto report = makeCommon();
    NetCacheVec caches(catalogue);
    caches.end_insert(metaNetwork("first"));
    caches.end_insert(metaNetwork("second"));
    // generate takes all the networks in one call, in place of the open, append and close sequence
    // used for single networks.
    report->generate(caches);
    manager.clear();
    EXPECT_TRUE(caches[0].getMeasureCache().store.empty());
    EXPECT_TRUE(caches[1].getMeasureCache().store.empty());
    const std::string keys = readFile(out("common-measure-keys.csv"));
    EXPECT_NE(keys.find("meta-network"), std::string::npos) << keys;
    const std::string nodes = readFile(out("common-nodeset-nodes.csv"));
    // Both network ids have to appear in the same node file, so the second network must not
    // overwrite the first.
    EXPECT_NE(nodes.find("first"), std::string::npos) << nodes;
    EXPECT_NE(nodes.find("second"), std::string::npos) << nodes;
    const std::string html = readFile(out("common.html"));
    EXPECT_NE(html.find("HTML output is not available for this report."), std::string::npos) << html;
}

TEST_F(CommonMeasures, SelectedGraphsAndParameterErrors)
{
    // Two "matrix" children naming one graph compute each measure once.
    parseScript(reportXml("<parameters><input><matrix id='agent x agent'/><matrix id='agent x agent'/></input>"
                          "</parameters>"),
                "", "<measures allMeasures='true'/>");
    auto report = makeCommon();
    CNetCache cache(catalogue, metaNetwork("net"));
    report->open();
    report->append(cache);
    report->close();
    manager.clear();
    const MeasureStore& store = cache.getMeasureCache().store;
    // begin and end with a measure id bound the entries of that measure; a distance of 1 shows
    // that the repeated matrix added no second entry.
    EXPECT_EQ(std::distance(store.begin("density"), store.end("density")), 1);
    // A selected matrix is measured in the network's own cache, and "agent x knowledge", which was
    // not named, must not appear there.
    for (const auto& entry : store) EXPECT_EQ(entry.first.input.graphs.begin()->id, "agent x agent");

    parseScript(reportXml("<parameters><other/></parameters>"), "", "<measures allMeasures='true'/>");
    auto failing = makeCommon();
    // Written as try and catch because the exact message is compared, not just the exception type.
    // FAIL covers the case where open returns normally.
    try {
        failing->open();
        FAIL() << "no exception";
    } catch (const kvr_exception& error) {
        EXPECT_EQ(std::string(error.what()), "<parameters> has no <input> child");
    }
    manager.clear();

    // Without parameters nothing is analysed.
    parseScript(reportXml(""), "", "<measures allMeasures='true'/>");
    auto idle = makeCommon();
    CNetCache untouched(catalogue, metaNetwork("net"));
    // Leaving out the parameters element is accepted, unlike one that lacks an input child, which
    // makes open throw.
    idle->open();
    idle->append(untouched);
    idle->close();
    manager.clear();
    EXPECT_TRUE(untouched.getMeasureCache().store.empty());
}

}  // namespace
