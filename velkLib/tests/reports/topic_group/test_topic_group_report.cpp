// The topic-group report: its parameters, the per-network start with its
// document hooks, and the pages it prints (parameters, topic-group summary,
// agents and concepts in the most topic groups) on a network whose topic
// groups the topic-group engine made. Summary numbers are checked against
// NumPy at test time; the ranked tables against the engine's groups worked
// by hand. The HTML pages are opened in headless Chromium by the CTest pair
// "topic_group_pages" (VELK_TOPIC_GROUP_PAGES_DIR).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/ranked_entity_support.h"
#include "kelvra/netops/topic_group.h"
#include "kelvra/progress.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/html_checker.h"
#include "test_support/python_runner.h"
#include "topic_group_test_support.h"
#include "velk/script/velk_script_loader.h"

using namespace topic_group_test;
using report_test::caught;
using report_test::readFile;

namespace {

// The build supplies this path as a macro, and only the browser page test hands it to a report.
const std::string kTgrAssets = VELK_REPORT_ASSETS_DIR;

// Answers 1 for the network count without any script being loaded, because the page test appends
// exactly one network by hand. The inherited constructors let it be built straight from the
// fixture's catalogue.
class TgrOneNetworkLoader : public CVelkScriptLoader {
public:
    using CVelkScriptLoader::CVelkScriptLoader;
    int getNetworkCount() const override { return 1; }
};

class TopicGroupReportTest : public TopicGroupFixture {};

// Each case leaves out one required piece and supplies what the others need, so a failure can be
// pinned to a single lookup. The messages are compared whole, which makes their wording part of
// what is tested.
TEST_F(TopicGroupReportTest, RequiredParametersFailWithTheLookupsMessage)
{
    struct Case {
        std::string parameters;
        // False only in the case with an empty string. That case still expects the message about a
        // missing topicGroup child, so a report without parameters has to fail the same way as one
        // whose parameters lack that child.
        bool withParameters;
        std::string message;
    };
    const Case cases[] = {
        {"<agentNodeset id='agent' type='agent'/>", true, "<parameters> has no <topicGroup> child"},
        {"<topicGroup nodesetId='topics'/>", true, "<parameters> has no <agentNodeset> child"},
        {"", false, "<parameters> has no <topicGroup> child"},
        {"<topicGroup/><agentNodeset id='agent' type='agent'/>", true, "<topicGroup> has no attribute: nodesetId"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        auto report = makeTopicGroupReport(c.parameters, "text", "tg", c.withParameters);
        EXPECT_EQ(caught([&] { report->parseParameters(); }), c.message);
    }
}

// Several lists are written out of alphabetical order on purpose. Node ids, reference properties
// and concept node sets end up in sorted containers, while graph lists must keep the order in
// which they were written, so the input can tell the two kinds apart.
TEST_F(TopicGroupReportTest, ParametersAreRead)
{
    auto report = makeTopicGroupReport(
        "<topicGroup nodesetId='topics'><node id='2'/><node id='1'/></topicGroup>"
        "<agentNodeset id='agent' type='active'><node id='a1'/></agentNodeset>"
        "<documentNodeset id='document' type='resource'><referenceIndicatorProperty id='retweets'/>"
        "<referenceIndicatorProperty id='mentions count'/></documentNodeset>"
        "<conceptNodesets><nodeset id='knowledge' type='knowledge'/><nodeset id='belief' type='belief'/>"
        "</conceptNodesets>"
        "<authorshipGraph id='written' transpose='true'/>"
        "<documentConceptGraphs><graph id='dk2'/><graph id='dk1' transpose='true'/></documentConceptGraphs>"
        "<documentAgentGraphs><graph id='refs'/></documentAgentGraphs>"
        "<documentDocumentGraphs><graph id='cites'/></documentDocumentGraphs>"
        "<agentConceptGraphs><graph id='uses'/></agentConceptGraphs>"
        "<agentInteractionGraphs><graph id='talk'/><graph id='mail' transpose='true'/></agentInteractionGraphs>");
    report->parseParameters();
    const auto& data = report->dataScript;
    EXPECT_EQ(report->topicGroupNodesetId, "topics");
    EXPECT_EQ(report->topicGroupNodeIds, (std::set<std::string>{"1", "2"}));
    // The type attribute of agentNodeset decides the direction of the analysis: 'active' gives 0
    // here, and 'agent' gives 1 in the second report below.
    EXPECT_EQ(report->actionsDoneToAgents, 0);
    EXPECT_EQ(report->agentOfInterestIds, (std::set<std::string>{"a1"}));
    EXPECT_EQ(data.agentNodeset.id, "agent");
    EXPECT_EQ(data.documentNodeset.id, "document");
    EXPECT_EQ(data.documentNodeset.type, "resource");
    ASSERT_EQ(data.referenceIndicatorProperties.size(), 2u);
    // This property is written second but comes first, since the container sorts by name and
    // "mentions count" sorts before "retweets". The belief node set moves ahead of knowledge in
    // the same way.
    EXPECT_EQ(data.referenceIndicatorProperties.begin()->name, "mentions count");
    ASSERT_EQ(data.conceptNodesets.size(), 2u);
    EXPECT_EQ(data.conceptNodesets.begin()->id, "belief");
    EXPECT_EQ(data.authorshipGraph.graphId.id, "written");
    EXPECT_TRUE(data.authorshipGraph.transpose);
    // Lists keep document order and each entry's transpose flag.
    EXPECT_EQ(velk::topic_group::toGraphIds(data.documentConceptGraphs), (std::vector<std::string>{"dk2", "dk1"}));
    EXPECT_FALSE(data.documentConceptGraphs[0].transpose);
    EXPECT_TRUE(data.documentConceptGraphs[1].transpose);
    EXPECT_EQ(velk::topic_group::toGraphIds(data.documentAgentGraphs), (std::vector<std::string>{"refs"}));
    EXPECT_EQ(velk::topic_group::toGraphIds(data.documentDocumentGraphs), (std::vector<std::string>{"cites"}));
    EXPECT_EQ(velk::topic_group::toGraphIds(data.agentConceptGraphs), (std::vector<std::string>{"uses"}));
    EXPECT_EQ(velk::topic_group::toGraphIds(data.agentInteractionGraphs),
              (std::vector<std::string>{"talk", "mail"}));
    EXPECT_TRUE(data.agentInteractionGraphs[1].transpose);

    // Only the two required elements are given, which shows what the optional ones fall back to:
    // an omitted document node set fails checkValid, and an omitted graph list is empty. Neither
    // makes parsing fail.
    auto agentType = makeTopicGroupReport("<topicGroup nodesetId='topics'/><agentNodeset id='agent' type='agent'/>");
    agentType->parseParameters();
    EXPECT_EQ(agentType->actionsDoneToAgents, 1);
    EXPECT_EQ(agentType->dataScript.agentNodeset.type, "agent");
    EXPECT_FALSE(agentType->dataScript.documentNodeset.checkValid(false));
    EXPECT_TRUE(agentType->dataScript.documentAgentGraphs.empty());
}

TEST_F(TopicGroupReportTest, InitLooksUpNodeSetsAndCallsTheHooks)
{
    {
        // The parameters parse without trouble, because node set names are first compared with a
        // network in init. The network's own id, "hand", appears in the message.
        auto report = makeTopicGroupReport("<topicGroup nodesetId='groups'/><agentNodeset id='agent' type='agent'/>");
        report->parseParameters();
        CNetCache cache(catalogue, handNetwork());
        EXPECT_EQ(caught([&] { report->init(cache); }), "Network hand does not contain the nodeset: groups");
    }
    {
        auto report = makeTopicGroupReport("<topicGroup nodesetId='topics'/><agentNodeset id='people' type='agent'/>");
        report->parseParameters();
        CNetCache cache(catalogue, handNetwork());
        EXPECT_EQ(caught([&] { report->init(cache); }), "Topic group nodeset does not exist in the network.");
    }
    {
        // No document node set: no hook is called.
        auto report = makeTopicGroupReport(
            "<topicGroup nodesetId='topics'/><agentNodeset id='agent' type='agent'><node id='a4'/>"
            "<node id='nobody'/></agentNodeset>");
        report->parseParameters();
        CNetCache cache(catalogue, handNetwork());
        report->init(cache);
        // The mask has one entry for each agent, in node order. The id a4 belongs to the agent at
        // index 4, so only that entry is true, and the id "nobody", which matches no agent, is
        // dropped without an error.
        EXPECT_EQ(report->agentOfInterestMask, (std::vector<bool>{false, false, false, false, true, false}));
        EXPECT_TRUE(report->classified.empty());
        EXPECT_TRUE(report->outputs.empty());
        EXPECT_TRUE(report->categories.abusive.empty());
    }
    auto report = makeTopicGroupReport(handParameters());
    report->parseParameters();
    // Tells the test's classifier hook to give document 2 an abusive value of 5. It has to be set
    // before init, because init is what calls the hook.
    report->abusiveDocuments = {{2, 5.0f}};
    CNetCache cache(catalogue, handNetwork());
    report->init(cache);
    ASSERT_EQ(report->classified.size(), 1u);
    // One recorded call, with eight category vectors of eight document values. Everything is zero
    // even though the abusive value ends up as 5, so the vectors reach the hook already sized and
    // cleared, and the record is taken before the hook fills them in.
    EXPECT_EQ(report->classified[0], std::vector<std::vector<float> >(8, std::vector<float>(8, 0.0f)));
    // The order counts, since outputs are matched by position. Category-Abusive sits at index 1,
    // which is the index the value check further down relies on.
    const std::vector<std::string> names{"Category-Absolutist", "Category-Abusive",   "Category-Exclusive",
                                         "Category-Govt",       "Category-Negation",  "Category-NewsMedia",
                                         "Category-Numbers",    "Category-Pronouns"};
    // Stops the test on a wrong count, because the loop indexes outputs with the length of names.
    ASSERT_EQ(report->outputs.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(report->outputs[i].name, names[i]);
        EXPECT_EQ(report->outputs[i].nodeset, "document");
        EXPECT_EQ(report->outputs[i].values.size(), 8u);
    }
    // The abusive vector carries what the classifier filled.
    EXPECT_EQ(report->outputs[1].values[2], 5.0f);
    // The neighbouring category stays at zero for the same document, so a value that landed in the
    // wrong vector would be noticed.
    EXPECT_EQ(report->outputs[0].values[2], 0.0f);

    // Switched off, no attribute is offered.
    report->outputs.clear();
    report->createOutputAttributes = false;
    report->init(cache);
    EXPECT_TRUE(report->outputs.empty());
    // The classifier runs again on the second init, so createOutputAttributes holds back only the
    // attributes and not the classification.
    EXPECT_EQ(report->classified.size(), 2u);
}

TEST_F(TopicGroupReportTest, ParameterSection)
{
    auto report = makeTopicGroupReport("<topicGroup nodesetId='topics'/><agentNodeset id='agent' type='agent'/>");
    report->parseParameters();
    CNetCache cache(catalogue, handNetwork());
    // On a page (the text form cuts values at the column width).
    const auto printed = [&]() {
        // A new page for each call, so that text from an earlier print cannot satisfy or spoil a
        // later check. The text is unescaped to let the expectations be written as plain
        // characters.
        ranked_test::Html html;
        report->printParameters(cache, html.out);
        return ranked_test::unescape(html.text());
    };
    for (int i = 1; i <= 12; ++i) {
        // The zero padding makes the sorted order of the set equal to the counting order. Without
        // it "c10" would sort before "c2", and the expected list would not match.
        const std::string id = (i < 10 ? "c0" : "c") + std::to_string(i);
        report->dataScript.conceptNodesets.insert(tgsNodeset(id, "knowledge"));
    }
    std::string page = printed();
    // Twelve names are over the limit, so the first eleven are printed, followed by the marker
    // with the full count.
    EXPECT_NE(page.find("c01, c02, c03, c04, c05, c06, c07, c08, c09, c10, c11, ...(12 total)"), std::string::npos)
        << page;
    // No agent of interest was given, so the line about analysed actions is left out altogether.
    EXPECT_EQ(page.find("Analyzing actions"), std::string::npos);

    // Eleven names is the boundary: all of them are printed, and neither the dots nor the total
    // may appear.
    report->dataScript.conceptNodesets.erase(tgsNodeset("c12", "knowledge"));
    report->agentOfInterestIds = {"a1", "a2"};
    page = printed();
    EXPECT_NE(page.find("c01, c02, c03, c04, c05, c06, c07, c08, c09, c10, c11"), std::string::npos) << page;
    EXPECT_EQ(page.find("total)"), std::string::npos);
    EXPECT_NE(page.find("Analyzing actions done to agents:"), std::string::npos) << page;
    EXPECT_NE(page.find("a1, a2"), std::string::npos);
    // The labels are expected even for entries that these parameters never set, such as the
    // document node set and the document graphs.
    for (const char* label : {"Author nodeset", "Document nodeset", "Topic group nodeset", "Topic group nodes",
                              "Document Authorship network:", "Document x Concept Networks:",
                              "Author Interaction Networks:", "Agent x Document Networks:",
                              "Document x Document Networks:"})
        EXPECT_NE(page.find(label), std::string::npos) << label;

    // Changing the flag alone switches the heading from "done to agents" to "of agents", so the
    // wording is chosen at print time and not stored during parsing.
    report->actionsDoneToAgents = 0;
    page = printed();
    EXPECT_NE(page.find("Analyzing actions of agents:"), std::string::npos) << page;
}

// --- Pages on a network the engine made.

const kvr::NodeSetID kTgrAgents = tgsNodeset("agent", "agent");
const kvr::NodeSetID kTgrKnowledge = tgsNodeset("knowledge", "knowledge");
const kvr::NodeSetID kTgrBeliefs = tgsNodeset("belief", "belief");
const kvr::NodeSetID kTgrLocations = tgsNodeset("location", "location");
// The id has to match the nodesetId in kTgrPageParameters. The engine stores its groups under this
// node set, and the report looks them up by that name.
const kvr::NodeSetID kTgrTopics = tgsNodeset("topics", "organization");

// Two groups: a, b, c talk in both directions and share k0 (k1 for a, b);
// d, e and "<b>x</b>" talk in a chain and share k2. "loner" talks to
// nobody and forms no topic group. Saved as DyNetML and read back.
Network tgrEngineNetwork(const std::string& file)
{
    // Graph entries below refer to nodes by their position in these lists, so a is 0 and loner is
    // 6; inserting a name in the middle would shift the links. The agent whose name contains
    // markup is there to test escaping in the pages.
    Network network = report_test::makeNetwork(
        "engine", {{kTgrAgents, {"a", "b", "c", "d", "e", "<b>x</b>", "loner"}},
                   {kTgrKnowledge, {"k0", "k1", "k2", "k3", "k4"}},
                   {kTgrBeliefs, {"b0", "b1"}},
                   {kTgrLocations, {"l0"}}});
    // Index 6 appears in no entry here, which leaves the loner without links. Entries such as {0,
    // 1} and {1, 0} form the two-way ties of the first group, while {3, 4} and {4, 5} form the
    // one-way chain of the second.
    auto talk = tgsGraph(network, kTgrAgents, kTgrAgents, "talk",
                         {{0, 1, 1}, {1, 0, 1}, {0, 2, 1}, {2, 0, 1}, {1, 2, 1}, {2, 1, 1}, {3, 4, 1}, {4, 5, 1}});
    talk->matrixProperties.diagonal = false;
    auto uses = tgsGraph(network, kTgrAgents, kTgrKnowledge, "uses",
                         {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}, {3, 2, 1}, {3, 3, 1}, {4, 2, 1},
                          {5, 2, 1}});
    uses->matrixProperties.binary = true;
    // Three agents hold b0, but the expected count is 2: a is its only holder in the first group
    // and falls below the minimum of two, while d and e hold it together in the second. For b1,
    // both holders b and c are in the first group.
    auto believes = tgsGraph(network, kTgrAgents, kTgrBeliefs, "believes",
                             {{0, 0, 1}, {1, 1, 1}, {2, 1, 1}, {3, 0, 1}, {4, 0, 1}});
    believes->matrixProperties.binary = true;

    kvr::topic_group::DataParams data;
    data.topicGroupNodeset = kTgrTopics;
    data.agentNodeset = kTgrAgents;
    data.interactionGraphs = {kvr::GraphID(kTgrAgents, kTgrAgents, "talk")};
    // Knowledge and belief each get a graph here and location gets none. The summary test depends
    // on that gap to provoke its missing-graph error.
    data.agentConceptGraphs = {kvr::GraphID(kTgrAgents, kTgrKnowledge, "uses"),
                               kvr::GraphID(kTgrAgents, kTgrBeliefs, "believes")};
    kvr::topic_group::CalcParams calc;
    calc.minGroupSize = 2;
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and cannot
    // be used in a function that returns a Network.
    EXPECT_TRUE(kvr::topic_group::run(data, calc, kvr::topic_group::OutputParams(), network));
    // A text attribute on every topic group.
    network.getNodeSet(kTgrTopics, true)->addAttributeVector("Label", std::vector<std::string>{"first", "second"});
    network.save(file, kvr::DYNETML);
    Network loaded;
    loaded.load(file, kvr::DYNETML);
    return loaded;
}

// The 'agent' type matters to the browser test, whose expected texts include the "done to agents"
// heading; that line also needs the listed node a. There is no document node set, so these
// parameters never bring in the classifier hooks.
const char* const kTgrPageParameters =
    "<topicGroup nodesetId='topics'/>"
    "<agentNodeset id='agent' type='agent'><node id='a'/></agentNodeset>"
    "<conceptNodesets><nodeset id='knowledge' type='knowledge'/><nodeset id='belief' type='belief'/>"
    "</conceptNodesets>"
    "<agentInteractionGraphs><graph id='talk'/></agentInteractionGraphs>";

// The value column of a ranked table, by node name.
std::map<std::string, double> tgrRankedValues(const std::vector<std::vector<std::string> >& rows,
                                              const std::vector<std::string>& names)
{
    // Column 1 holds the name and column 2 the value. Rows are matched by name before std::stod
    // runs, because it throws on text such as a column heading. A name that was never printed
    // stays out of the map, so comparing whole maps also catches missing rows.
    std::map<std::string, double> values;
    for (const auto& row : rows)
        if (row.size() >= 3)
            for (const std::string& name : names)
                if (row[1] == name) values[name] = std::stod(row[2]);
    return values;
}

TEST_F(TopicGroupReportTest, SummaryAndNodeSummaryOnAnEngineNetwork)
{
    const Network network = tgrEngineNetwork(out("engine.xml"));
    CNetCache cache(catalogue, network);
    auto report = makeTopicGroupReport(kTgrPageParameters);
    report->parseParameters();
    report->init(cache);

    ranked_test::Html summary;
    report->printTopicGroupSummary(cache, summary.out);
    const auto rows = summary.rows();
    const CNodeSet& topics = *network.getNodeSet(kTgrTopics, true);
    // The value loop below reads nodes 0 and 1 only, so any other number of groups has to stop the
    // test here.
    ASSERT_EQ(topics.nodeIds.size(), 2u);
    // One row for each attribute plus the heading. Rows are then matched by position, so the
    // report must print the attributes in the node set's own order.
    ASSERT_EQ(rows.size(), topics.nodeAttributes.attributes.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Statistic", "Mean", "Min", "Max", "Std.dev"}));
    std::size_t row = 1;
    for (const auto& attribute : topics.nodeAttributes) {
        SCOPED_TRACE(attribute.first.name);
        ASSERT_EQ(rows[row].size(), 5u);
        EXPECT_EQ(rows[row][0], attribute.first.name);
        // Text has no statistics, yet its row is still printed: mean and deviation read 0, while
        // minimum and maximum read N/A.
        if (attribute.second.type != CData::NUMBER) {
            EXPECT_EQ(rows[row], (std::vector<std::string>{attribute.first.name, "0", "N/A", "N/A", "0"}));
            ++row;
            continue;
        }
        std::string list;
        for (int node = 0; node < 2; ++node) {
            float value = 0;
            ASSERT_TRUE(attribute.second.getNumberValue(node, value));
            list += (node ? ", " : "") + std::to_string(value);
        }
        // NumPy's std divides by the number of values and not by one less. For the values 2 and 4
        // it gives 1, where the sample formula would give about 1.41, so the report has to use the
        // population form.
        const std::string numpy = test_support::runPython("import numpy\nv = numpy.array([" + list +
                                                          "])\nprint(v.mean(), v.min(), v.max(), v.std())\n");
        std::istringstream expected(numpy);
        // The Python line prints its four results in the same order as the report's columns, so
        // one read from the stream belongs to each column.
        for (int column = 1; column <= 4; ++column) {
            double want = 0;
            expected >> want;
            // Columns: mean, minimum, maximum, standard deviation.
            EXPECT_NEAR(std::stod(rows[row][static_cast<std::size_t>(column)]), want, 1e-4) << column;
        }
        ++row;
    }
    EXPECT_TRUE(summary.has("Topic Group Summary"));

    ranked_test::Html nodes;
    report->printTopicGroupNodeSummary(cache, nodes.out);
    EXPECT_TRUE(nodes.has("Agents in the most Distinct Topic Groups"));
    EXPECT_TRUE(nodes.has("knowledge in the most Distinct Topic Groups"));
    EXPECT_TRUE(nodes.has("This lists the belief that are in the most distinct topic groups."));
    // Rows from all the ranked tables arrive in one list. The agent and concept names do not
    // overlap, so each call to tgrRankedValues picks out its own entries.
    const auto ranked = nodes.rows();
    // Each clustered agent is in one group; the loner in none.
    const std::map<std::string, double> agents =
        tgrRankedValues(ranked, {"a", "b", "c", "d", "e", "<b>x</b>", "loner"});
    EXPECT_EQ(agents, (std::map<std::string, double>{
                          {"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}, {"<b>x</b>", 1}, {"loner", 0}}));
    // Core members per concept, counted from two: k0 3 (a b c), k1 2 (a b),
    // k2 3 (d e x), k3 (d alone) and k4 none; b0 2 (d e), b1 2 (b c), both
    // shown although equal.
    EXPECT_EQ(tgrRankedValues(ranked, {"k0", "k1", "k2", "k3", "k4", "b0", "b1"}),
              (std::map<std::string, double>{
                  {"k0", 3}, {"k1", 2}, {"k2", 3}, {"k3", 0}, {"k4", 0}, {"b0", 2}, {"b1", 2}}));

    // A listed concept node set without its topic-group graph.
    report->dataScript.conceptNodesets.insert(kTgrLocations);
    ranked_test::Html failing;
    const std::string message = caught([&] { report->printTopicGroupNodeSummary(cache, failing.out); });
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. Of the graph named after it, only the mention of "location" is checked.
    EXPECT_EQ(message.rfind("Network engine does not contain the graph: ", 0), 0u) << message;
    EXPECT_NE(message.find("location"), std::string::npos) << message;
}

class TopicGroupReportPages : public TopicGroupFixture {};

// Runs the report through open, append and close instead of calling single print methods, and
// leaves the pages in a folder for the browser step. The test does not call parseParameters
// itself, so the report has to read its parameters along the way.
TEST_F(TopicGroupReportPages, ForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_TOPIC_GROUP_PAGES_DIR");
    const Network network = tgrEngineNetwork(out("engine.xml"));
    std::ostringstream progressText;
    velk::CProgress progress(&progressText);
    auto report = makeTopicGroupReport(kTgrPageParameters, "text,html", folder + "/tg");
    TgrOneNetworkLoader loader(catalogue);
    // The listener and the loader are passed by address and remain owned by this test. They are
    // set before open, so they are in place for the whole run.
    report->progressListener = &progress;
    report->scriptLoader = &loader;
    report->reportAssetFolder = kTgrAssets;
    report->open();
    CNetCache cache(catalogue, network);
    report->append(cache);
    // The files are read only after the report is closed and the manager cleared, so the checks
    // below look at finished output.
    report->close();
    manager.clear();

    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".html") {
            EXPECT_EQ(test_support::htmlNestingErrors(entry.path().string()), "errors []") << entry.path();
        }
        // If no text file was written, the string stays empty and every search below fails, so a
        // missing file cannot go unnoticed.
        if (entry.path().extension() == ".txt") text = readFile(entry.path().string());
    }
    // Plain text needs no escaping, so the agent name with markup must appear there exactly as it
    // is.
    for (const char* part : {"Parameters", "Topic Group Summary", "Agents in the most Distinct Topic Groups",
                                    "knowledge in the most Distinct Topic Groups", "<b>x</b>"})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    const std::string page = readFile(folder + "/tg.html");
    ASSERT_FALSE(page.empty());
    // The same name must never reach the page as real markup, or the browser would draw a bold x
    // in place of the name. Only the escaped form may be present.
    EXPECT_EQ(page.find("<b>x</b>"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);
    // Lists the texts to be found on the page once a browser shows it. The agent name is written
    // unescaped here, because a browser turns the entities back into characters. The temporary
    // stream closes at the end of the statement, which completes the file.
    std::ofstream(folder + "/browser-folder-expect.json")
        << "{\"tg.html\": {\"texts\": [\"Topic Group Summary\", \"Agents in the most Distinct Topic Groups\", "
           "\"<b>x</b>\", \"Analyzing actions done to agents:\"]}}\n";
}

}  // namespace
