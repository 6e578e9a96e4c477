// The topic-analysis report driven as velk's large-scale road does (open,
// one append per network, close): its parameters, the node-set and graph
// corpora, the printed sections and ranked tables, and the topic networks it
// returns. Expected members of each topic's top list are recomputed here
// from the report's own weight matrices by plain sorting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/text_analysis/text_analysis.h"
#include "test_support/html_checker.h"
#include "velk/measures/measure.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/topic_analysis/velkreports_topic_analysis.h"
#include "velk/reports/topic_analysis/velkreports_topic_analysis_report.h"

using namespace report_test;

namespace {

namespace tarta = kvr::text_analysis;
using TarData = CReportTopicAnalysis::Data;

// These two ids serve both the builders and the expectations, so a set is looked up under the id
// it was stored with. The graph tests rely on their names too: the report prints "words are
// concepts." or "texts are concepts." depending on which set supplies the rows.
const kvr::NodeSetID kTarWords = nodeset("words", "knowledge");
const kvr::NodeSetID kTarTexts = nodeset("texts", "resource");

// A text network: node set "words" with a numeric "frequency" per node.
Network tarText(const std::string& id, const std::vector<std::pair<std::string, float> >& words)
{
    // Names and frequencies are filled in step, so value i of the attribute belongs to node i.
    // Adding to one without the other would shift every later frequency onto the wrong word.
    std::vector<std::string> names;
    std::vector<float> frequencies;
    for (const auto& word : words) {
        names.push_back(word.first);
        frequencies.push_back(word.second);
    }
    Network network = makeNetwork(id, {{kTarWords, names}});
    network.getNodeSet(kTarWords, true)->addAttributeVector<float>("frequency", frequencies);
    return network;
}

// Three documents over fifteen concepts (22 entries) with varied
// frequencies; two topics of five members each cannot cover them all.
std::vector<Network> tarCorpus()
{
    // Seven concepts (ship, rope, crane, dock, storm, wave, mast) occur in two documents each, so
    // the 7 + 7 + 8 = 22 entries make 22 - 7 = 15 distinct concepts. The tests below hold the
    // numbers 22, 15 and 3, so a change here must be carried through to them.
    return {tarText("alpha", {{"ship", 3}, {"harbor", 2}, {"crane", 1}, {"dock", 4}, {"rope", 1}, {"anchor", 2}, {"pier", 1}}),
            tarText("beta", {{"ship", 1}, {"storm", 5}, {"wave", 2}, {"rope", 2}, {"mast", 1}, {"sail", 3}, {"wind", 2}}),
            tarText("gamma", {{"crane", 2}, {"wave", 1}, {"mast", 3}, {"dock", 1}, {"storm", 1}, {"cargo", 4}, {"hull", 2},
                              {"keel", 1}})};
}

// A network whose words x texts graph is a concept-by-document matrix (rows
// words) and, transposed, texts x words.
Network tarGraphNetwork(const std::string& id)
{
    Network network = makeNetwork(id, {{kTarWords, {"w1", "w2", "w3", "w4"}}, {kTarTexts, {"t1", "t2", "t3"}}});
    const kvr::GraphID wordsTexts(kTarWords, kTarTexts, "words x texts");
    auto graph = network.addGraph(wordsTexts);
    graph->setEdge(0, 0, 2);
    graph->setEdge(1, 0, 1);
    graph->setEdge(1, 1, 3);
    graph->setEdge(2, 2, 1);
    graph->setEdge(3, 1, 2);
    graph->setEdge(3, 2, 4);
    // The second graph gets its own id, so a script can pick either orientation from the same
    // network and `transpose` can be tried on both.
    const kvr::GraphID textsWords(kTarTexts, kTarWords, "texts x words");
    auto transposed = network.addGraph(textsWords);
    // Only stored edges are visited; `it.alter()` is the column of the edge, which becomes the row
    // of the copy. Edge (3, 2) = 4, that is w4 in t3, turns into (2, 3) = 4.
    for (int r = 0; r < graph->rows(); ++r)
        for (auto it = graph->edgesBegin(r); it != graph->edgesEnd(r); ++it) transposed->setEdge(it.alter(), r, it.value());
    return network;
}

std::vector<std::string> tarNames(const Network& network, const kvr::NodeSetID& id)
{
    // The names come back in node-set order, which lets callers check order as well as content and
    // use a name's position as its row number in the graphs.
    const auto set = network.getNodeSet(id, true);
    return std::vector<std::string>(set->nodeIds.begin(), set->nodeIds.end());
}

int tarRowEdges(const Network::Graph& graph, int row)
{
    // Edges are counted by walking them, so the result is the number of stored entries in the row
    // and not its width.
    int count = 0;
    for (auto it = graph.edgesBegin(row); it != graph.edgesEnd(row); ++it) ++count;
    return count;
}

int tarEdgeCount(const Network::Graph& graph)
{
    int count = 0;
    for (int r = 0; r < graph.rows(); ++r) count += tarRowEdges(graph, r);
    return count;
}

// The match is exact and case-sensitive. On the HTML page a phrase is found only if no tag splits
// it, which is why some tests search for a whole cell such as ">Alpha<".
bool tarContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int tarCount(const std::string& text, const std::string& part)
{
    // The search resumes one character after each hit, so overlapping hits count: "aa" occurs
    // twice in "aaa".
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The text with every run of white space as one space: paragraphs wrap.
std::string tarFlat(const std::string& text)
{
    // A space is only remembered when white space is met and written before the next visible
    // character. Leading and trailing runs therefore vanish: " a\n  b " becomes "a b".
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// The text without its start-time line (the only part that changes
// between two runs).
std::string tarWithoutStartTime(const std::string& text)
{
    // Every kept line is written back with a line feed, even a last line that had none. Two texts
    // are comparable only if both went through this function.
    std::istringstream in(text);
    std::string line;
    std::string out;
    while (std::getline(in, line))
        if (line.find("Start time:") == std::string::npos) out += line + "\n";
    return out;
}

// Each call of `run` replaces the page texts and the loader, so a test with several runs sees only
// the latest pages. Values needed from an earlier run must be copied first.
class TopicAnalysis : public ReportFixture {
protected:
    // The report with the parameters, over the networks, through open,
    // append and close.
    std::unique_ptr<CReportTopicAnalysis> run(const std::string& parameters, const std::vector<Network>& networks)
    {
        // The parameters are pasted in as raw XML and must be well formed. The file name has no
        // extension; the two formats give topics.html and topics.txt, which are read back below.
        parseScript("<report id='topicAnalysis' filename='" + out("topics") +
                    "'><formats><format>html</format><format>text</format></formats><parameters>" + parameters +
                    "</parameters></report>");
        // The loader is told how many networks will come, so the count must agree with the number
        // of appends in the loop.
        loader = std::make_unique<CountingLoader>(catalogue, static_cast<int>(networks.size()));
        auto report = std::make_unique<CReportTopicAnalysis>(catalogue, *script);
        report->streamManager = &manager;
        report->scriptLoader = loader.get();
        report->open();
        // Every network has a cache of its own that ends with its turn of the loop. Whatever the
        // report needs at `close` has to be kept by the report itself.
        for (const Network& network : networks) {
            CNetCache cache(catalogue, network);
            report->append(cache);
        }
        report->close();
        // The files are read only after the manager is cleared, since output still waiting in an
        // open stream would be missing from them.
        manager.clear();
        html = tarFlat(readFile(out("topics.html")));
        rawText = readFile(out("topics.txt"));
        text = tarFlat(rawText);
        return report;
    }

    // What open and the appends throw, before anything is printed.
    std::string failure(const std::string& parameters, const std::vector<Network>& networks)
    {
        // An exception leaves `run` before its own `manager.clear()`, hence the second one here.
        // The page texts then still hold the previous run's content. When nothing is thrown, the
        // result is "(no exception)".
        const std::string message = caught([&] { run(parameters, networks); });
        manager.clear();
        return message;
    }

    // The fixture owns the loader because the report is handed only a raw pointer. The next `run`
    // destroys it, so a report kept from an earlier run must not be driven further.
    std::unique_ptr<CountingLoader> loader;
    std::string html;  // both with white space runs as one space
    std::string text;
    // Keeps the line breaks, for checks that work line by line or look at what follows a given
    // place.
    std::string rawText;
};

TEST_F(TopicAnalysis, NoAlgorithmPrintsOnlyTheNotice)
{
    // With neither <lsa> nor <lda> there is no result to turn into a network, so even 'allMembers'
    // must return none.
    auto report = run("<output returnMetaNetwork='allMembers'/>", tarCorpus());
    for (const std::string* page : {&text, &html}) {
        EXPECT_TRUE(tarContains(*page, "TOPIC ANALYSIS REPORT")) << *page;
        EXPECT_EQ(tarCount(*page, "No algorithm was selected to compute; there is no output to report."), 1);
        EXPECT_FALSE(tarContains(*page, "Concept x Document Frequency Data"));
        EXPECT_FALSE(tarContains(*page, "Topic Membership Reporting"));
        EXPECT_FALSE(tarContains(*page, "Topic 1"));
    }
    // Nothing but the document's end follows the notice in the text.
    const std::string notice = "there is no output to report.";
    // The search runs on the unflattened text, so these last words of the notice must stand on one
    // line there.
    const std::string rest = rawText.substr(rawText.find(notice) + notice.size());
    EXPECT_EQ(rest.find_first_not_of(" \r\n"), std::string::npos) << rest;
    EXPECT_TRUE(report->outputNetworks.empty());
    EXPECT_EQ(test_support::htmlNestingErrors(out("topics.html")), "errors []");
}

TEST_F(TopicAnalysis, NoNetworkUnlessOneIsAskedFor)
{
    // Three ways of not asking for a network: no <output> at all, an <output> without the
    // attribute, and a value that is not recognised. All leave the setting at 0, while the topic
    // tables are still printed.
    for (const std::string& output : {std::string(""), std::string("<output topicMemberCount='2'/>"),
                                      std::string("<output returnMetaNetwork='other'/>")}) {
        auto report = run("<lsa numberOfTopics='2'/>" + output, tarCorpus());
        EXPECT_TRUE(report->outputNetworks.empty()) << output;
        EXPECT_EQ(report->returnMetaNetwork, 0) << output;
        EXPECT_TRUE(tarContains(text, "Topic 1 - Most Strongly Associated Concepts")) << output;
    }
}

TEST_F(TopicAnalysis, TopMembersKeepEachTopicsStrongestFive)
{
    // Both spellings must give the same setting, as the value is read without regard to case.
    for (const std::string value : {"topMembers", "TOPMEMBERS"}) {
        auto report = run("<lsa numberOfTopics='2'/><output topicMemberCount='5' returnMetaNetwork='" + value + "'/>",
                          tarCorpus());
        EXPECT_EQ(report->returnMetaNetwork, 1) << value;
        EXPECT_EQ(report->maxRank, 5);
        ASSERT_EQ(report->outputNetworks.size(), 1u) << value;
        const Network& result = report->outputNetworks[0];
        EXPECT_EQ(result.id, "LSA Result");

        // The concepts among some topic's five largest non-zero weights.
        std::vector<std::string> concepts;
        // Insertion order matches the column order of the weight matrix, so column c belongs to
        // `concepts[c]`.
        report->data.concepts.getKeysInsertionOrder(concepts);
        const DenseMatrixT<double>& weights = report->lsa.topicByConcept;
        std::set<std::string> kept;
        for (int t = 0; t < weights.rows(); ++t) {
            std::vector<std::pair<double, int> > cells;
            // Weights are negated so that an ascending sort puts the largest first. The sign
            // counts: 0.4, -0.9 and 0.1 are ranked 0.4, 0.1, -0.9. Equal weights fall back on the
            // lower column, the second half of the pair. Zeros are left out, so a topic may offer
            // fewer than five.
            for (int c = 0; c < weights.cols(); ++c)
                if (weights(t, c) != 0) cells.emplace_back(-weights(t, c), c);
            std::stable_sort(cells.begin(), cells.end());
            for (std::size_t i = 0; i < cells.size() && i < 5; ++i) kept.insert(concepts[static_cast<std::size_t>(cells[i].second)]);
        }
        // Two topics of five give ten concepts at most, and fewer when a concept is strong in
        // both.
        ASSERT_LE(kept.size(), 10u);
        const std::vector<std::string> names = tarNames(result, tarta::ConceptNodesetId);
        // Compared as sets, because only the choice of concepts is in question here and not their
        // order.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), kept);

        const auto topicConcept = result.getGraph(tarta::TopicConceptGraphId, true);
        // A concept kept for the sake of one topic must not bring an extra edge to the other. If
        // all kept concepts were linked to both topics, a row could reach ten edges.
        for (int t = 0; t < topicConcept->rows(); ++t)
            EXPECT_LE(tarRowEdges(*topicConcept, t), 5);
        const auto frequencies = result.getGraph(tarta::ConceptDocumentGraphId, true);
        EXPECT_EQ(frequencies->rows(), static_cast<int>(kept.size()));
        // Each kept concept keeps its frequencies in the three documents.
        const std::vector<std::string> documents = tarNames(result, tarta::DocumentNodesetId);
        EXPECT_EQ(documents, (std::vector<std::string>{"alpha", "beta", "gamma"}));
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Dropped concepts shift the rows, so row i of the result is generally another row in
            // the full matrix and has to be found by name. The document columns stay the same, as
            // all three documents are kept.
            const int row = report->data.concepts.get(names[i]);
            for (int d = 0; d < 3; ++d)
                EXPECT_EQ(frequencies->getEdgeValue(static_cast<int>(i), d), report->data.matrix.getEdgeValue(row, d))
                    << names[i];
        }
        // Ranked tables of at most five rows: no rank 6 in any table.
        EXPECT_TRUE(tarContains(text, "Only the top 5 ranked document and topic members of each topic are reported."));
        // This looks for any cell holding just 6, not only a rank. The corpus must therefore have
        // no frequency of 6; its largest is 5.
        EXPECT_FALSE(tarContains(html, ">6<")) << value;
    }
}

TEST_F(TopicAnalysis, AllMembersKeepEveryNonZeroWeight)
{
    auto report = run("<lsa numberOfTopics='2'/><output returnMetaNetwork='allMembers'/>", tarCorpus());
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    const Network& result = report->outputNetworks[0];
    EXPECT_EQ(tarNames(result, tarta::ConceptNodesetId).size(), report->data.concepts.size());
    EXPECT_EQ(tarNames(result, tarta::DocumentNodesetId).size(), 3u);
    // The comparison adds 1 for each weight other than zero, negative ones included, so the graph
    // must have an edge for those as well.
    int nonZero = 0;
    for (int t = 0; t < report->lsa.topicByConcept.rows(); ++t)
        for (int c = 0; c < report->lsa.topicByConcept.cols(); ++c) nonZero += report->lsa.topicByConcept(t, c) != 0;
    EXPECT_EQ(tarEdgeCount(*result.getGraph(tarta::TopicConceptGraphId, true)), nonZero);
    // One edge for each corpus entry, 7 + 7 + 8; a concept found in two documents has two.
    EXPECT_EQ(tarEdgeCount(*result.getGraph(tarta::ConceptDocumentGraphId, true)), 22);
    EXPECT_TRUE(tarContains(text, "All concept and document members of each topic are reported."));
}

TEST_F(TopicAnalysis, NodeSetModeMakesOneDocumentPerNetwork)
{
    // "ship" is in both networks; its frequencies count in both documents.
    auto report = run("<lsa numberOfTopics='1'/>", {tarText("first", {{"ship", 2}, {"sea", 1}}),
                                                    tarText("second", {{"ship", 3}, {"port", 1}})});
    std::vector<std::string> documents;
    report->data.documents.getKeysInsertionOrder(documents);
    EXPECT_EQ(documents, (std::vector<std::string>{"first", "second"}));
    // The concept's row is looked up by name, while the columns follow the order of the appends: 0
    // is "first", 1 is "second".
    const int ship = report->data.concepts.get("ship");
    EXPECT_EQ(report->data.matrix.getEdgeValue(ship, 0), 2.0f);
    EXPECT_EQ(report->data.matrix.getEdgeValue(ship, 1), 3.0f);
    // The second network's "ship" reuses the existing row, so only "port" is added after "sea".
    EXPECT_EQ(tarNames(report->outputNetwork, velk::semantic::CONCEPT_NODESET_ID),
              (std::vector<std::string>{"ship", "sea", "port"}));
    EXPECT_EQ(tarNames(report->outputNetwork, velk::semantic::TEXT_NODESET_ID),
              (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(tarContains(text, "one document per meta-network"));
    EXPECT_TRUE(tarContains(text, "first, second"));
}

TEST_F(TopicAnalysis, GraphModeReadsTheNamedGraph)
{
    // This graph has the texts as rows, so it must be transposed for the words to become concepts.
    auto report = run("<conceptTextGraph id='texts x words' transpose='true'/><lsa numberOfTopics='2'/>"
                      "<output returnMetaNetwork='allMembers'/>",
                      {tarGraphNetwork("corpus")});
    // The paragraph keeps the quotes around the graph id.
    EXPECT_TRUE(tarContains(text, "The data from the network 'texts x words' will be used to provide concepts, "
                                  "documents, and frequencies."))
        << text;
    EXPECT_TRUE(tarContains(text, "words are concepts.")) << text;
    EXPECT_TRUE(tarContains(text, "texts are documents.")) << text;
    EXPECT_EQ(tarNames(report->outputNetwork, velk::semantic::CONCEPT_NODESET_ID),
              (std::vector<std::string>{"w1", "w2", "w3", "w4"}));
    EXPECT_EQ(tarNames(report->outputNetwork, velk::semantic::TEXT_NODESET_ID),
              (std::vector<std::string>{"t1", "t2", "t3"}));
    // w4 in t3 is stored as (2, 3) in the graph that was read; finding it at (3, 2) shows that the
    // values were turned along with the names.
    EXPECT_EQ(report->data.matrix.getEdgeValue(3, 2), 4.0f);
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    const Network& result = report->outputNetworks[0];
    // Passing false makes a missing graph come back as the end iterator, which is the expected
    // outcome here. In node-set mode the same output setting does return this graph, so the two
    // modes differ in what they return.
    EXPECT_EQ(result.getGraph(tarta::ConceptDocumentGraphId, false), result.graphs.end());
    EXPECT_EQ(result.graphs.size(), 2u);
    EXPECT_EQ(tarNames(result, tarta::ConceptNodesetId), (std::vector<std::string>{"w1", "w2", "w3", "w4"}));

    // Without transpose the rows are the concepts.
    run("<conceptTextGraph id='words x texts'/><lsa numberOfTopics='1'/>", {tarGraphNetwork("corpus")});
    EXPECT_TRUE(tarContains(text, "words are concepts.")) << text;
    // Transposing the graph that already has words as rows makes the texts the concepts: the flag
    // swaps the roles whatever the sets are called.
    run("<conceptTextGraph id='words x texts' transpose='true'/><lsa numberOfTopics='1'/>",
        {tarGraphNetwork("corpus")});
    EXPECT_TRUE(tarContains(text, "texts are concepts.")) << text;
}

TEST_F(TopicAnalysis, InputErrors)
{
    EXPECT_EQ(failure("<conceptTextGraph id='missing graph'/><lsa numberOfTopics='1'/>", {tarGraphNetwork("corpus")}),
              "Meta-network does not have the Concept x Document network: missing graph");
    Network labelled = makeNetwork("labelled", {{kTarWords, {"a", "b"}}});
    // The attribute has the expected name but holds strings, so the failure comes from its type
    // and not from its absence.
    labelled.getNodeSet(kTarWords, true)->addAttributeVector("frequency", std::vector<std::string>{"x", "y"});
    EXPECT_EQ(failure("<lsa numberOfTopics='1'/>", {labelled}),
              "Cannot get node attribute values as a number vector since values are strings.");
}

TEST_F(TopicAnalysis, NegativeParametersAreRefused)
{
    // Each case has one negative value and is otherwise valid, so the message can only be about
    // that attribute. The <output> case needs its <lsa> for the same reason.
    const std::vector<std::pair<std::string, std::string> > cases = {
        {"<lsa numberOfTopics='-1'/>", "The attribute numberOfTopics of <lsa> must not be negative: -1"},
        {"<lsa numberOfTopics='2' iterations='-3'/>", "The attribute iterations of <lsa> must not be negative: -3"},
        {"<lda numberOfTopics='-2' iterations='5'/>", "The attribute numberOfTopics of <lda> must not be negative: -2"},
        {"<lda numberOfTopics='2' iterations='-5'/>", "The attribute iterations of <lda> must not be negative: -5"},
        {"<lsa numberOfTopics='2'/><output topicMemberCount='-4'/>",
         "The attribute topicMemberCount of <output> must not be negative: -4"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(c.first, tarCorpus()), c.second) << c.first;
    // 0 stays allowed.
    EXPECT_EQ(failure("<lsa numberOfTopics='0'/><output topicMemberCount='0'/>", tarCorpus()), "(no exception)");
}

TEST_F(TopicAnalysis, MoreTopicsThanDocuments)
{
    // A matrix of 15 concepts by 3 documents has at most min(15, 3) = 3 singular values, so only
    // three topics can be found. The parameter section still shows the 5 that were asked for.
    auto report = run("<lsa numberOfTopics='5'/>", tarCorpus());
    for (const std::string* page : {&text, &html}) {
        EXPECT_TRUE(tarContains(*page, "Number of topics to find: 5"));
        EXPECT_TRUE(tarContains(*page, "Topic 3 - Most Strongly Associated Concepts"));
        EXPECT_TRUE(tarContains(*page, "Topic 3 - Most Strongly Associated Documents"));
        EXPECT_FALSE(tarContains(*page, "Topic 4 -"));
    }
    EXPECT_EQ(report->lsa.documentByTopic.cols(), 3);
    EXPECT_EQ(report->data.concepts.size(), 15u);
    // No topicMemberCount is given, so the limit equals the concept count, the longest list a
    // topic can have here.
    EXPECT_EQ(report->maxRank, 15);
}

TEST_F(TopicAnalysis, LdaSection)
{
    // Step-size is optional: its row appears only when the script sets it, and both forms must
    // print it or leave it out alike.
    for (const bool step : {false, true}) {
        const std::string stepSize = step ? " stepSize='7'" : "";
        auto report = run("<lda numberOfTopics='2' iterations='4' alpha='0.5' beta='0.25'" + stepSize + "/>",
                          tarCorpus());
        EXPECT_TRUE(tarContains(text, "Latent Dirichlet Allocation")) << text;
        EXPECT_FALSE(tarContains(text, "Latent Semantic Analysis"));
        // The table's cells, whole on the page.
        for (const char* row : {">Number of topics to find<", ">Iterations<", ">Alpha<", ">Beta<"})
            EXPECT_TRUE(tarContains(html, row)) << row << html;
        EXPECT_EQ(tarContains(html, ">Step-size<"), step);
        EXPECT_EQ(tarContains(text, "Step-size"), step);
        // 0.5 and 0.25 have exact binary forms, so plain equality holds after parsing.
        EXPECT_EQ(report->ldaParameters.alpha, 0.5f);
        EXPECT_EQ(report->ldaParameters.beta, 0.25f);
        // The expected number goes through the library's own formatting, so rounding in the
        // printed text cannot cause a mismatch.
        EXPECT_TRUE(tarContains(text, "The computed likelihood is: " + kvr::util::toString(report->lda.likelihood)));
        // A likelihood left at 0 would still agree with the printed one, so this is checked apart.
        EXPECT_NE(report->lda.likelihood, 0.0);
        EXPECT_TRUE(tarContains(text, "Topic 2 - Most Strongly Associated Documents"));
        EXPECT_TRUE(report->outputNetworks.empty());
    }
}

TEST_F(TopicAnalysis, BothAlgorithmsShowLsaAndReturnBothNetworks)
{
    // The topic counts differ on purpose: 2 or 3 tells which algorithm a table or network came
    // from.
    auto report = run("<lsa numberOfTopics='2'/><lda numberOfTopics='3' iterations='3' alpha='0.5' beta='0.1'/>"
                      "<output returnMetaNetwork='allMembers'/>",
                      tarCorpus());
    EXPECT_TRUE(tarContains(text, "Latent Semantic Analysis"));
    EXPECT_FALSE(tarContains(text, "Latent Dirichlet Allocation"));
    EXPECT_TRUE(tarContains(text, "Topic 2 - Most Strongly Associated Concepts"));
    // A third topic could only come from the LDA result, so its absence shows that the tables are
    // from LSA alone, though both networks are returned.
    EXPECT_FALSE(tarContains(text, "Topic 3 -"));
    ASSERT_EQ(report->outputNetworks.size(), 2u);
    EXPECT_EQ(report->outputNetworks[0].id, "LSA Result");
    EXPECT_EQ(report->outputNetworks[1].id, "LDA Result");
    // Topic nodes are named by number, counting from 1 as in the printed headings.
    EXPECT_EQ(tarNames(report->outputNetworks[1], tarta::TopicNodesetId), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(TopicAnalysis, SeededRunsRepeat)
{
    // The generator behind `rand` is shared by the whole process, so it is reset before each run.
    // Without the second reset, that run would carry on from where the first one stopped.
    srand(7);
    run("<lsa numberOfTopics='2'/>", tarCorpus());
    // Copied now because the next run overwrites `rawText`.
    const std::string first = tarWithoutStartTime(rawText);
    srand(7);
    run("<lsa numberOfTopics='2'/>", tarCorpus());
    EXPECT_EQ(tarWithoutStartTime(rawText), first);
    // Guards against two empty or topic-free texts passing as equal.
    EXPECT_TRUE(tarContains(first, "Topic 1 - Most Strongly Associated Concepts"));
}

TEST_F(TopicAnalysis, FactoryMakesTheReport)
{
    parseScript("<report id='topicAnalysis' filename='" + out("topics") + "'><formats><format>text</format></formats></report>");
    velk::ReportFactory factory;
    // Both scripts are set before `create`, as the report is built from the catalogue and the
    // parsed script. The id is matched without regard to case, and the caller owns the report that
    // comes back.
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    std::unique_ptr<CReport> report(factory.create("TOPICANALYSIS"));
    EXPECT_EQ(report->getReportName(), "topicAnalysis");
    // Being large-scale goes with being fed one network at a time, as `run` does.
    EXPECT_TRUE(report->isLargeScale());
    EXPECT_FALSE(report->hasComparisonReport());
    EXPECT_FALSE(report->hasMultiReport());
}

// The shared helpers: node sets into networks, matrix rows and columns into
// measure values.
TEST(TopicAnalysisHelpers, NodesetsAndValues)
{
    namespace tah = velk::reports::topic_analysis;
    Network network = makeNetwork("n", {{kTarWords, {"old1", "old2", "old3"}}});
    // Adding under an id already in use must replace the set: two names remain instead of five,
    // and the network holds one set with that id, not two.
    tah::addNodeset(network, kTarWords, {"x", "y"});
    int matches = 0;
    for (const CNodeSet& set : network.nodeSets) matches += set.id.id == kTarWords.id;
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(tarNames(network, kTarWords), (std::vector<std::string>{"x", "y"}));

    CNodeSet source(kTarTexts, 2);
    source.setNodeId(0, "p");
    source.setNodeId(1, "q");
    source.addAttributeVector<float>("frequency", {1.0f, 2.0f});
    const kvr::NodeSetID copyId = nodeset("copy", "knowledge");
    EXPECT_EQ(tah::copyNodeset(network, copyId, source), 2);
    EXPECT_EQ(tarNames(network, copyId), (std::vector<std::string>{"p", "q"}));
    // Only the node names are copied; the source's "frequency" stays behind.
    EXPECT_EQ(network.getNodeSet(copyId, true)->nodeAttributes.begin(), network.getNodeSet(copyId, true)->nodeAttributes.end());
    // The type follows the new id, "knowledge", and not the source, whose type is "resource".
    EXPECT_EQ(std::string(network.getNodeSet(copyId, true)->id.type), "knowledge");

    DenseMatrixT<double> matrix(2, 3);
    matrix(0, 0) = 0.1;
    matrix(0, 2) = 1.0 / 3.0;
    matrix(1, 1) = -2.5;
    MeasureValue row(kTarWords);
    // Five stale values stand in the target, more than the matrix has columns. The call must
    // shrink the vector to 3 and overwrite it, not append to it or fill just the front.
    row.nodeLevel = {9, 9, 9, 9, 9};
    tah::getRowValues(matrix, 0, row);
    // Cells never set read as 0, and each double is narrowed to float, so the expected third has
    // to be cast in the same way to be equal.
    EXPECT_EQ(row.nodeLevel, (std::vector<float>{0.1f, 0.0f, static_cast<float>(1.0 / 3.0)}));
    MeasureValue column(kTarWords);
    // Here the target starts empty and must grow to the number of rows: column 1 holds 0 and -2.5.
    tah::getColumnValues(matrix, 1, column);
    EXPECT_EQ(column.nodeLevel, (std::vector<float>{0.0f, -2.5f}));
}

}  // namespace
