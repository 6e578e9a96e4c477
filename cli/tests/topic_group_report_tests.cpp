// Whole-process runs of the topic-group report through velk, over a
// network whose topic groups the topic-group engine made: agents (one named
// "<b>x</b>"), documents, knowledge and beliefs, authorship, document x
// knowledge, document x agent and two interaction graphs, saved as DyNetML
// into the run's folder. A script selecting both topic groups with two
// agents of interest writes the main page, one page per group and its four
// manoeuvre pages, in HTML and text; "TOPICGROUP" is served too. With
// VELK_TOPIC_GROUP_RUN_PAGES_DIR set (the CTest step
// topic_group_run_pages_write) the HTML run is kept for the headless-Chromium
// step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/dynetml/dynetml_writer.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/netops/topic_group.h"
#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;
using TgrNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using TgrCell = std::tuple<int, int, float>;

const char* const kTgrPagesVariable = "VELK_TOPIC_GROUP_RUN_PAGES_DIR";
const std::string kTgrMarkupAgent = "<b>x</b>";

const kvr::NodeSetID kTgrAgents(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID kTgrDocuments(kvr::NodeSetType("resource"), "document");
const kvr::NodeSetID kTgrKnowledge(kvr::NodeSetType("knowledge"), "knowledge");
const kvr::NodeSetID kTgrBeliefs(kvr::NodeSetType("belief"), "belief");
const kvr::NodeSetID kTgrTopics(kvr::NodeSetType("organization"), "topics");

void tgrNodes(TgrNet& network, const kvr::NodeSetID& id, const std::vector<std::string>& names)
{
    CNodeSet nodes(id, static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) nodes.setNodeId(static_cast<int>(i), names[i]);
    network.addNodeSet(nodes);
}

void tgrGraph(TgrNet& network, const kvr::NodeSetID& source, const kvr::NodeSetID& target,
              const std::string& id, const std::vector<TgrCell>& cells)
{
    auto graph = network.addGraph(kvr::GraphID(source, target, id));
    for (const TgrCell& cell : cells) graph->setEdge(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell));
    graph->matrixProperties.diagonal = false;
}

// a, b, c talk and reply to each other and share k0 (k1 for a and b);
// d, e and "<b>x</b>" talk in a chain and share k2; "loner" shares nothing.
// Each agent but the loner wrote one document; d0 and d3 mention agents of
// both groups, d3 is a reply.
void tgrWriteNetwork(const std::string& file)
{
    TgrNet network;
    network.id = "groups";
    tgrNodes(network, kTgrAgents, {"a", "b", "c", "d", "e", kTgrMarkupAgent, "loner"});
    tgrNodes(network, kTgrDocuments, {"d0", "d1", "d2", "d3", "d4", "d5"});
    tgrNodes(network, kTgrKnowledge, {"k0", "k1", "k2", "k3", "k4"});
    tgrNodes(network, kTgrBeliefs, {"b0", "b1"});
    tgrGraph(network, kTgrAgents, kTgrAgents, "talk",
             {{0, 1, 1}, {1, 0, 1}, {0, 2, 1}, {2, 0, 1}, {1, 2, 1}, {2, 1, 1}, {3, 4, 1}, {4, 5, 1}});
    tgrGraph(network, kTgrAgents, kTgrAgents, "replies",
             {{1, 0, 2}, {2, 1, 1}, {5, 3, 1}, {4, 3, 1}, {6, 0, 1}});
    tgrGraph(
        network, kTgrAgents, kTgrKnowledge, "uses",
        {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}, {3, 2, 1}, {3, 3, 1}, {4, 2, 1}, {5, 2, 1}});
    tgrGraph(network, kTgrAgents, kTgrBeliefs, "believes",
             {{0, 0, 1}, {1, 1, 1}, {2, 1, 1}, {3, 0, 1}, {4, 0, 1}});
    tgrGraph(network, kTgrAgents, kTgrDocuments, "authorship",
             {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}, {5, 5, 1}});
    tgrGraph(network, kTgrDocuments, kTgrKnowledge, "doc knowledge",
             {{0, 0, 1}, {0, 4, 1}, {1, 1, 1}, {2, 0, 1}, {3, 2, 1}, {4, 3, 1}, {5, 2, 1}});
    tgrGraph(network, kTgrDocuments, kTgrAgents, "mentions",
             {{0, 1, 1}, {0, 3, 1}, {1, 2, 1}, {3, 4, 1}, {3, 0, 1}});
    network.getNodeSet(kTgrDocuments, true)
        ->addAttributeVector("isReply", std::vector<float>{0, 0, 0, 1, 0, 0});

    kvr::topic_group::DataParams data;
    data.topicGroupNodeset = kTgrTopics;
    data.agentNodeset = kTgrAgents;
    data.interactionGraphs = {kvr::GraphID(kTgrAgents, kTgrAgents, "talk"),
                              kvr::GraphID(kTgrAgents, kTgrAgents, "replies")};
    data.agentConceptGraphs = {kvr::GraphID(kTgrAgents, kTgrKnowledge, "uses"),
                               kvr::GraphID(kTgrAgents, kTgrBeliefs, "believes")};
    kvr::topic_group::CalcParams calc;
    calc.minGroupSize = 2;
    ASSERT_TRUE(kvr::topic_group::run(data, calc, kvr::topic_group::OutputParams(), network));
    ASSERT_EQ(network.getNodeSet(kTgrTopics, true)->nodeIds.size(), 2u);
    CDynetmlWriterT<TgrNet>().write(network, file);
}

std::string tgrReportXml(const std::string& id, const std::string& formats)
{
    return "<report id=\"" + id + "\" filename=\"tg\"><formats>" + formats +
           "</formats><parameters>"
           "<topicGroup nodesetId=\"topics\"><node id=\"1\"/><node id=\"2\"/></topicGroup>"
           "<agentNodeset id=\"agent\" type=\"agent\"><node id=\"a\"/><node id=\"" +
           xmlAttribute(kTgrMarkupAgent) +
           "\"/></agentNodeset>"
           "<documentNodeset id=\"document\" type=\"resource\"><referenceIndicatorProperty id=\"isReply\"/>"
           "</documentNodeset>"
           "<conceptNodesets><nodeset id=\"knowledge\" type=\"knowledge\"/><nodeset id=\"belief\" "
           "type=\"belief\"/>"
           "</conceptNodesets>"
           "<authorshipGraph id=\"authorship\"/>"
           "<documentConceptGraphs><graph id=\"doc knowledge\"/></documentConceptGraphs>"
           "<documentAgentGraphs><graph id=\"mentions\"/></documentAgentGraphs>"
           "<agentInteractionGraphs><graph id=\"talk\"/><graph id=\"replies\"/></agentInteractionGraphs>"
           "<agentConceptGraphs><graph id=\"uses\"/><graph id=\"believes\"/></agentConceptGraphs>"
           "</parameters></report>";
}

const char* const kTgrManoeuvres[][2] = {{"community-positive", "Community / Positive Analyses"},
                                         {"community-negative", "Community / Negative Analyses"},
                                         {"narrative-positive", "Narrative / Positive Analyses"},
                                         {"narrative-negative", "Narrative / Negative Analyses"}};

}  // namespace

TEST(TopicGroupReport, HtmlAndTextThroughVelk)
{
    ReportRun run("velk_topic_group");
    run.keepInFolderOf(kTgrPagesVariable);
    tgrWriteNetwork((run.path / "groups.xml").string());
    ASSERT_EQ(run.velk({"groups"}, "<measures allMeasures=\"true\"/>",
                       tgrReportXml("topicGroup", "<format>html</format><format>text</format>")),
              0)
        << run.console;

    // page name -> texts the browser must show on it
    std::vector<std::pair<std::string, std::vector<std::string> > > pages = {
        {"tg.html", {"Topic Group Summary", "Selected Topic Groups", kTgrMarkupAgent}}};
    bool markupInGroupPages = false;
    for (const char* group : {"1", "2"}) {
        const std::string stem = std::string("tg_groups-topic-group-") + group;
        for (const char* extension : {".html", ".txt"})
            EXPECT_TRUE(run.exists(stem + extension)) << stem << extension;
        const std::string page = run.read(stem + ".html");
        for (const char* part : {"Statistic", "High Interacting Agents (total degree centrality)",
                                 "Agents connected to the most distinct knowledge (out-degree centrality)",
                                 "belief connected to the most distinct Agents (in-degree centrality)"})
            EXPECT_TRUE(contains(page, part)) << stem << ": " << part;
        pages.push_back({stem + ".html", {std::string("Topic Group - ") + group + " Analysis"}});
        for (const auto& manoeuvre : kTgrManoeuvres) {
            const std::string name = std::string("tg_groups-") + group + "-" + manoeuvre[0] + "-analyses";
            for (const char* extension : {".html", ".txt"})
                EXPECT_TRUE(run.exists(name + extension)) << name << extension;
            const std::string html = run.read(name + ".html");
            EXPECT_TRUE(contains(html, "Return to previous page")) << name;
            EXPECT_FALSE(contains(html, kTgrMarkupAgent)) << name;
            std::vector<std::string> texts{manoeuvre[1]};
            if (contains(html, "&lt;b&gt;x&lt;/b&gt;")) {
                texts.push_back(kTgrMarkupAgent);
                markupInGroupPages = true;
            }
            pages.push_back({name + ".html", texts});
        }
    }
    // "<b>x</b>" is an agent of interest of its group: its actor rows show it.
    EXPECT_TRUE(markupInGroupPages);
    const std::string main = run.read("tg.html");
    EXPECT_FALSE(contains(main, kTgrMarkupAgent));
    EXPECT_TRUE(contains(main, "&lt;b&gt;x&lt;/b&gt;"));
    const std::string text = run.read("tg.txt");
    for (const char* part : {"Parameters", "Topic Group Summary", "Selected Topic Groups", "Topic Group 1"})
        EXPECT_TRUE(contains(text, part)) << part;
    run.checkPages();

    const char* folder = std::getenv(kTgrPagesVariable);
    if (folder == nullptr || *folder == '\0') return;
    const std::regex canvas("<canvas class='chart-canvas' id='([^']+)'");
    std::string expect = "{";
    for (const auto& [page, texts] : pages) {
        const std::string content = run.read(page);
        std::string charts;
        for (std::sregex_iterator c(content.begin(), content.end(), canvas), end; c != end; ++c)
            charts += (charts.empty() ? "" : ", ") + test_support::json((*c)[1]) + ": null";
        expect += (expect.size() > 1 ? ", " : "") + test_support::json(page) +
                  ": {\"texts\": " + test_support::jsonList(texts) +
                  ", \"ranked\": " + test_support::rankedTables(content) + ", \"charts\": {" + charts + "}}";
    }
    std::ofstream(fs::path(folder) / "browser-expect.json") << expect << "}\n";
}

TEST(TopicGroupReport, ServedInAnyLetterCase)
{
    ReportRun run("velk_topic_group_upper");
    tgrWriteNetwork((run.path / "groups.xml").string());
    ASSERT_EQ(run.velk({"groups"}, "<measures allMeasures=\"true\"/>",
                       tgrReportXml("TOPICGROUP", "<format>text</format>")),
              0)
        << run.console;
    EXPECT_TRUE(contains(run.read("tg.txt"), "Selected Topic Groups"));
    EXPECT_TRUE(run.exists("tg_groups-topic-group-2.txt"));
    EXPECT_TRUE(run.exists("tg_groups-2-narrative-negative-analyses.txt"));
}
