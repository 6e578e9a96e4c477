// Whole-process runs of the topic-analysis report through velk: node-set
// mode over three text networks with latent semantic analysis, and graph
// mode over one concept-by-text graph with LDA. Every HTML page written is
// checked for element nesting and links, and opened in headless Chromium:
// with VELK_TOPIC_ANALYSIS_RUN_PAGES_DIR set (the CTest step
// topic_analysis_run_pages_write) the runs work in subfolders of that folder
// and keep them for the browser step that follows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kTopicPagesVariable = "VELK_TOPIC_ANALYSIS_RUN_PAGES_DIR";
// A concept that would be markup if it reached a page unescaped.
const std::string kTopicMarkupConcept = "<b>x</b>";

// Expectations for the browser step, per page relative to the kept folder.
void topicExpect(const std::string& page, const std::string& entry)
{
    // Kept between calls because each call rewrites the whole file. The tests have to run in one
    // process for the file to hold both their pages; a new process starts with an empty map and
    // replaces what was there.
    static std::map<std::string, std::string> entries;
    const char* folder = std::getenv(kTopicPagesVariable);
    if (folder == nullptr || *folder == '\0') return;
    // A second call for the same page replaces its entry.
    entries[page] = entry;
    std::ofstream out(fs::path(folder) / "browser-folder-expect.json");
    out << "{";
    bool first = true;
    // The map is sorted by page, so graph/topics.html comes before nodeset/topics.html whichever
    // test ran first. The separator goes before every entry but the first, which avoids a trailing
    // comma.
    for (const auto& [name, value] : entries) {
        out << (first ? "" : ",\n") << test_support::json(name) << ": " << value;
        first = false;
    }
    out << "}\n";
}

// A text network: its concepts with their "frequency" and a semantic
// network between the first two.
std::string topicTextNetwork(const std::string& id, const std::vector<std::pair<std::string, std::string> >& concepts)
{
    // The graph below refers to this class by its third value, "Concept", and not by "knowledge".
    NodeClass nodes{"knowledge", {}, "Concept"};
    NodeAttribute frequency{"frequency", "number"};
    for (const auto& concept : concepts) {
        nodes.ids.push_back(concept.first);
        frequency.values.push_back({concept.first, {concept.second}});
    }
    nodes.attributes = {frequency};
    // Links the first two concepts by index, so callers must pass at least two.
    return dynetmlXml(id, {nodes},
                      {{"Semantic Network", "Concept", "Concept", {{concepts[0].first, concepts[1].first}}}});
}

std::string topicReport(const std::string& parameters)
{
    // The parameters are inserted as they are and must already be well-formed XML. The file name
    // fixes the outputs as topics.html and topics.txt for both tests.
    return "<report id=\"topicAnalysis\" filename=\"topics\"><formats><format>html</format><format>text</format>"
           "</formats><parameters>" +
           parameters + "</parameters></report>";
}

TEST(TopicAnalysisRun, NodeSetModeWithLsa)
{
    ReportRun run("velk_topic_analysis");
    // Both tests write a topics.html, so each keeps its pages in a subfolder of its own; with a
    // shared one the later run would overwrite the earlier.
    run.keepInFolderOf(kTopicPagesVariable, "nodeset");
    // Each pair of texts shares exactly one concept: ship in text1 and text2, storm in text2 and
    // text3, harbor in text1 and text3. The markup concept, wave and crane occur in one text each.
    run.network("text1.xml", topicTextNetwork("text1", {{"ship", "3"}, {"harbor", "2"}, {kTopicMarkupConcept, "2"}}));
    run.network("text2.xml", topicTextNetwork("text2", {{"ship", "1"}, {"storm", "4"}, {"wave", "2"}}));
    run.network("text3.xml", topicTextNetwork("text3", {{"storm", "1"}, {"harbor", "3"}, {"crane", "2"}}));
    // The empty string stands where other runs pass their measures: this report is run without
    // any.
    ASSERT_EQ(run.velk({"text1", "text2", "text3"}, "", topicReport("<lsa numberOfTopics=\"2\"/>")), 0) << run.console;
    const std::string html = run.read("topics.html");
    const std::string text = run.read("topics.txt");
    for (const std::string* page : {&html, &text}) {
        EXPECT_TRUE(contains(*page, "Latent Semantic Analysis")) << *page;
        EXPECT_TRUE(contains(*page, "Number of topics to find: 2"));
        EXPECT_TRUE(contains(*page, "Topic 1 - Most Strongly Associated Concepts"));
        EXPECT_TRUE(contains(*page, "Topic 1 - Most Strongly Associated Documents"));
        EXPECT_TRUE(contains(*page, "Topic 2 - Most Strongly Associated Documents"));
        EXPECT_TRUE(contains(*page, "text1, text2, text3"));
    }
    // The plain text page shows the concept as it is, while the HTML page may hold it only in
    // escaped form.
    EXPECT_TRUE(contains(text, kTopicMarkupConcept));
    EXPECT_FALSE(contains(html, kTopicMarkupConcept));
    EXPECT_TRUE(contains(html, "&lt;b&gt;x&lt;/b&gt;"));
    run.checkPages();
    // The key repeats the subfolder given to keepInFolderOf above and must change with it. The
    // markup concept is listed unescaped, as the browser should display it.
    topicExpect("nodeset/topics.html", "{\"texts\": " +
                                           test_support::jsonList({kTopicMarkupConcept,
                                                                   "Topic 1 - Most Strongly Associated Concepts",
                                                                   "Topic 1 - Most Strongly Associated Documents"}) +
                                           "}");
}

TEST(TopicAnalysisRun, GraphModeWithLda)
{
    ReportRun run("velk_topic_analysis");
    run.keepInFolderOf(kTopicPagesVariable, "graph");
    NodeClass concepts{"knowledge", {"ship", "harbor", "storm", "wave"}, "Concept"};
    NodeClass texts{"resource", {"t1", "t2", "t3"}, "Text"};
    // Links and weights are parallel lists, matched by position: ship occurs 3 times in t1 and
    // once in t3, storm 4 times in t2. A link added to one list needs its weight at the same place
    // in the other.
    GraphSpec frequencies{"Concept x Text", "Concept", "Text",
                          {{"ship", "t1"}, {"harbor", "t1"}, {"storm", "t2"}, {"wave", "t2"}, {"ship", "t3"}, {"wave", "t3"}},
                          {3, 2, 4, 1, 1, 2}};
    run.network("corpus.xml", dynetmlXml("corpus", {concepts, texts}, {frequencies}));
    // The graph is chosen by its id, spaces included, so the id here must equal the one in the
    // GraphSpec. A member count of 3 is below the four concepts but equal to the number of texts,
    // so only the concept lists can be cut short.
    ASSERT_EQ(run.velk({"corpus"}, "",
                       topicReport("<conceptTextGraph id=\"Concept x Text\"/><lda numberOfTopics=\"2\" "
                                   "iterations=\"20\" alpha=\"0.5\" beta=\"0.1\"/>"
                                   "<output returnMetaNetwork=\"topMembers\" topicMemberCount=\"3\"/>")),
              0)
        << run.console;
    const std::string html = run.read("topics.html");
    const std::string text = run.read("topics.txt");
    for (const std::string* page : {&html, &text}) {
        EXPECT_TRUE(contains(*page, "Latent Dirichlet Allocation")) << *page;
        // Only the label is checked, not the number after it, so the test doesn't depend on the
        // value the sampling arrives at.
        EXPECT_TRUE(contains(*page, "The computed likelihood is: "));
        EXPECT_TRUE(contains(*page, "Concept x Text"));
        // These sentences carry the classes' ids, "Concept" and "Text", and not their types
        // "knowledge" and "resource".
        EXPECT_TRUE(contains(*page, "Concept are concepts."));
        EXPECT_TRUE(contains(*page, "Text are documents."));
        EXPECT_TRUE(contains(*page, "Topic 1 - Most Strongly Associated Concepts"));
        EXPECT_TRUE(contains(*page, "Topic 1 - Most Strongly Associated Documents"));
        EXPECT_TRUE(contains(*page, "Only the top 3 ranked document and topic members of each topic are reported."));
    }
    run.checkPages();
    // No concept here contains markup, so the expected texts are just the two headings of the
    // first topic.
    topicExpect("graph/topics.html", "{\"texts\": " +
                                         test_support::jsonList({"Topic 1 - Most Strongly Associated Concepts",
                                                                 "Topic 1 - Most Strongly Associated Documents"}) +
                                         "}");
}

}  // namespace
