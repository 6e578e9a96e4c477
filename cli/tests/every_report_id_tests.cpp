// The "every report id" check: each identifier the report factory can
// create a report for runs through velk with allMeasures over the
// organisation example (both snapshots, conformed by union) and ends with
// status 0. With VELK_EVERY_REPORT_PAGES_DIR set (the CTest step
// every_report_id_pages_write) each run works in a subfolder of that folder
// named after the identifier, which the browser step then opens.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "velk/reports/framework/report_factory.h"

namespace {

using namespace report_run;

// The identifiers whose row of the factory table makes a report.
std::vector<std::string> creatableIds()
{
    std::vector<std::string> ids;
    for (const auto* entry = velk::ReportFactory::entriesBegin(); entry != velk::ReportFactory::entriesEnd(); ++entry)
        if (entry->make != nullptr) ids.push_back(entry->id);
    return ids;
}

// What a report needs besides its formats: k-centrality takes its input
// graph and radii, the critical sets their graph and objective, the core
// network its graphs, the influence network is built from the agents, the
// ego networks are cut around one agent, the local patterns are searched
// around one agent and over its graph, the shortest path takes its two end
// nodes, the triad census its graph, the sub-group report its input graph
// and algorithms, the trails report its trail over the agents' graph.
std::string parameters(const std::string& id)
{
    if (id == "criticalSets")
        return "<parameters><graph id=\"communication\"/><algorithm type=\"fragmentation\" criticalSetSize=\"2\" "
               "iterations=\"5\"/></parameters>";
    if (id == "coreNetwork") return "<parameters><matrix id=\"communication\"/></parameters>";
    // The shortest path runs between two agents of both snapshots.
    if (id == "shortestPath")
        return "<parameters><source nodesetId=\"agent\" id=\"alice\"/><target nodesetId=\"agent\" id=\"priya\"/>"
               "<nodeset type=\"agent\"/></parameters>";
    if (id == "trails")
        return "<parameters><egos id=\"agent\"/><states id=\"agent\"/><trail id=\"walk\" stateGraphId=\"communication\" "
               "dimension=\"1\" restartInterval=\"0\"/></parameters>";
    if (id == "triadCensus") return "<parameters><matrix id=\"communication\"/></parameters>";
    if (id == "influenceNetwork") return "<parameters><createInfluenceNetwork/></parameters>";
    // The ego network of one agent in both snapshots.
    if (id == "egonet") return "<parameters><ego nodesetId=\"agent\" id=\"alice\"/></parameters>";
    // The local patterns around one agent and over the communication graph.
    if (id == "localPatterns")
        return "<parameters><graph id=\"communication\"/><patterns><clique/><hiddenClique/><cluster/><cycle/>"
               "<checkerboard/><star/><ballAndChain/><minimumSpanningTree/></patterns><findPatternsForEgos>"
               "<ego id=\"alice\"/></findPatternsForEgos><findEgosWithPattern/><returnPatternNetworks/></parameters>";
    if (id == "k-centrality")
        return "<parameters><input><matrix id=\"communication\"/></input><radiusValues><radius value=\"1\"/>"
               "<radius value=\"2\"/></radiusValues></parameters>";
    // Belief propagation names its belief nodes and interaction node sets;
    // the example holds no beliefs, so nothing is propagated.
    if (id == "beliefPropagation")
        return "<parameters><beliefNodes/><friedkin alpha=\"0.5\"><interactions><nodeset type=\"agent\" "
               "id=\"agent\"/></interactions></friedkin></parameters>";
    // The sub-group report groups the agents of one graph.
    if (id == "subGroup")
        return "<parameters><input><matrix id=\"communication\"/></input><louvain/><components/>"
               "<groupMembership/></parameters>";
    // The impact report removes one agent of both snapshots; the
    // missing-links report predicts links of the communication graph.
    if (id == "immediateImpact")
        return "<parameters><changeAnalysis><removeNode nodesetId=\"agent\" id=\"alice\"/></changeAnalysis>"
               "</parameters>";
    // The topic-group report reads the topic groups that the topic-group
    // engine writes into a network: a topic-group node set with its topic
    // group x agent graph. The example has none (its organizations are
    // linked the other way, agent x organization).
    if (id == "topicGroup")
        return "<parameters><topicGroup nodesetId=\"organization\"/><agentNodeset id=\"agent\" type=\"agent\"/>"
               "</parameters>";
    if (id == "missingLinks")
        return "<parameters><graph id=\"communication\"/><detectionSection/><algorithms><heidarianBalance/>"
               "<popularity/></algorithms></parameters>";
    // The distribution fit takes one node-level measure on one graph; the
    // monitoring report follows the density over the two snapshots with the
    // first as the in-control network.
    if (id == "statisticalDistribution")
        return "<parameters><measure id=\"totalDegreeCentrality\"/><graph id=\"communication\"/><distributions>"
               "<normal/><gamma/></distributions></parameters>";
    if (id == "statisticalNetworkMonitoring")
        return "<parameters><measures><measure id=\"density\"/></measures><matrix id=\"communication\"/>"
               "<shewhart riskLevel=\"0.05\" numberOfControlNetworks=\"1\"/></parameters>";
    // The geospatial assessment places the agents by the example's location
    // graph; its locations have no coordinates, so no distances are known.
    if (id == "geospatialAssessment")
        return "<parameters><locationNodeset type=\"location\" id=\"location\"/><graphs><graph id=\"basedAt\"/>"
               "</graphs></parameters>";
    // The spatial patterns of the agents placed by the example's location
    // graph: no coordinates and no "income", so no statistics. The tactical
    // insight report needs no parameters (with two snapshots it prints that
    // it needs three).
    if (id == "spatialPatterns")
        return "<parameters><locationNodeset type=\"location\" id=\"location\"/><targetNodeset type=\"agent\" "
               "id=\"agent\"/><agentLocationGraph id=\"basedAt\"/><targetAttribute id=\"income\"/></parameters>";
    // QAP: the communication of the first snapshot against that of every
    // other one; the optimizer searches communication graphs of the same
    // density.
    if (id == "qap")
        return "<parameters><graphType rowNodesetId=\"agent\" colNodesetId=\"agent\"/><dependent><extractFrom>"
               "<metaMatrix id=\"harbor_2025\"/></extractFrom><extract><matrix id=\"communication\" "
               "transform=\"NONE\"/></extract></dependent><independent><extractFrom><eachMetaMatrix/></extractFrom>"
               "<extract><matrix id=\"communication\" transform=\"NONE\"/></extract></independent><doCorrelation/>"
               "<doYPermutationRegression/><numberOfPermutations>20</numberOfPermutations></parameters>";
    // The socio-cultural map fits the communication graph once per grid cell.
    if (id == "socioCulturalMaps")
        return "<parameters><input modelType=\"Levine\" frequencyGraphId=\"communication\" dimensions=\"2\" "
               "minkowskiPowerValues=\"2\" attenuationValues=\"1\" cellRepetitions=\"1\" randomSeed=\"1\"/>"
               "</parameters>";
    if (id == "optimizer")
        return "<parameters><method type=\"monteCarlo\"><numExperiments>5</numExperiments></method><variables>"
               "<matrix id=\"communication\"/></variables><objective><measures><measure id=\"density\"><input>"
               "<matrix id=\"communication\"/></input><value>max</value></measure></measures></objective>"
               "</parameters>";
    // The public-health report splits the agents by an attribute the
    // example does not hold, so it prints the department alone.
    if (id == "publicHealth") return "<parameters><partitionAttribute id=\"division\"/></parameters>";
    return "";
}

class EveryReportId : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryReportId, RunsOverTheOrganisationExample)
{
    const std::string id = GetParam();
    // Reports that cannot run on the example by design end with status 8
    // and are left out of the browser step.
    const bool runs = id != "topicGroup";
    // The public-health contents link to the survey tables and the silo
    // analysis also where the network has neither (the example has no survey
    // graphs and no partition attribute), so its page is opened by its own
    // run's browser step (public_health_run_pages) instead.
    const bool linksComplete = id != "publicHealth";
    ReportRun run("velk_every_report");
    if (runs && linksComplete) run.keepInFolderOf("VELK_EVERY_REPORT_PAGES_DIR", id);
    for (const char* snapshot : {"harbor_2025", "harbor_2026"})
        run.write(std::string(snapshot) + ".xml",
                  readFile(fs::path(VELK_SOURCE_DIR) / "examples/organisation" / (std::string(snapshot) + ".xml")));
    const std::string report = "<report id=\"" + xmlAttribute(id) +
                               "\" filename=\"report\"><formats><format>html</format></formats>" +
                               parameters(id) + "</report>";
    const int status = run.velk({"harbor_2025", "harbor_2026"}, "<measures allMeasures=\"true\"/>", report, "union");
    // Nothing in velk supplies the trail meta-network that "trails" reads at
    // its close (only the Java host's subclass builds one), so its run ends
    // with the documented failure.
    if (id == "trails") {
        EXPECT_EQ(status, 8) << run.console;
        EXPECT_NE(run.console.find("The trails report needs a trail network from a Java host; velk cannot build one."),
                  std::string::npos)
            << run.console;
        run.checkPages();
        return;
    }
    // The example has no topic groups, so "topicGroup" ends with status 8.
    if (!runs) {
        EXPECT_EQ(status, 8) << run.console;
        EXPECT_TRUE(contains(run.console, "does not contain the graph")) << run.console;
        return;
    }
    ASSERT_EQ(status, 0) << run.console;
    EXPECT_TRUE(run.exists("report.html")) << run.console;
    if (linksComplete)
        run.checkPages();
    else
        run.checkPages({"#"});
}

INSTANTIATE_TEST_SUITE_P(Creatable, EveryReportId, ::testing::ValuesIn(creatableIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (const char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
