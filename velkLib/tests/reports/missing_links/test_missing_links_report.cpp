// The missing-links report inside the library: its parameter and input
// failures, the predictors against NumPy on random graphs and hand-worked
// thresholds, the predicted-links table and network, the replication
// records and the CSV output (read back with Python's csv).

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/measures/degree.h"
#include "kelvra/random_init.h"
#include "test_support/python_runner.h"
#include "velk/reports/missing_links/velkreports_missing_links.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

using MlrGraph = CReportMissingLinks::Graph;
using MlrCells = std::set<std::pair<int, int> >;

// Agents n0.. with the directed links of "g" (no self-loops allowed); each
// agent i holds the categorical attributes named in attributes[i]; an
// optional bimodal graph "ak" to two knowledge nodes.
Network mlrNetwork(int n, const std::vector<std::pair<int, int> >& links,
                   const std::vector<std::vector<std::string> >& attributes = {}, bool bimodal = false)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("n" + std::to_string(i));
    Network network = makeNetwork("net", {{nodeset("agent"), names}, {nodeset("knowledge", "knowledge"), {"k0", "k1"}}});
    auto g = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"), n, n);
    // With the diagonal off, a graph of n agents has n * (n - 1) possible links, 6 for n = 3;
    // LinkAnalysisCounts sets the same flag on its own graphs.
    g->matrixProperties.diagonal = false;
    for (const auto& link : links) g->setEdge(link.first, link.second, 1);
    CNodeSet& agents = network.nodeSets.front();
    for (std::size_t i = 0; i < attributes.size(); ++i)
        for (const std::string& name : attributes[i])
            agents.addNodeAttribute(static_cast<int>(i),
                                    CAttribute(name, AttributeType::CATEGORY_TEXT, true, CData(std::string("yes"))));
    if (bimodal) {
        // One link, n0 -> k1, in an n x 2 graph: its two sides are different node sets, which is
        // what the unimodal checks in InputFailures reject.
        auto ak = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("knowledge", "knowledge"), "ak"), n, 2);
        ak->setEdge(0, 1, 1);
    }
    return network;
}

// Positions only: the weights are dropped and the set puts the cells in order, so two graphs
// compare equal when the same cells hold an edge.
MlrCells mlrCells(const MlrGraph& graph)
{
    MlrCells cells;
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it) cells.emplace(r, it.alter());
    return cells;
}

MlrCells mlrParseCells(const std::string& text)
{
    MlrCells cells;
    std::istringstream in(text);
    int a = 0, b = 0;
    while (in >> a >> b) cells.emplace(a, b);
    return cells;
}

// Links {0, 1} and {1, 2} become "0,1;1,2;". The Python script splits at the semicolons and
// filters out the empty piece after the last one.
std::string mlrEdges(const std::vector<std::pair<int, int> >& links)
{
    std::ostringstream text;
    for (const auto& link : links) text << link.first << "," << link.second << ";";
    return text.str();
}

// open() parses the script and parameters without touching a network; page() then runs the
// predictors through init() and renders the text. Tests that look at results alone call init()
// themselves.
class MissingLinksReport : public ReportFixture {
protected:
    // withParameters = false leaves the parameters element out altogether, which is a different
    // input from an empty one. parseParameters() runs in here, so its failures come out of open()
    // and not of init().
    std::unique_ptr<CReportMissingLinks> open(const std::string& parameters, bool withParameters = true,
                                              const std::vector<std::string>& formats = {"text"})
    {
        std::string xml = "<report id='missingLinks' filename='" + out("mlr") + "'><formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        xml += "</formats>";
        if (withParameters) xml += "<parameters>" + parameters + "</parameters>";
        parseScript(xml + "</report>", "", "<measures allMeasures='true'/>");
        auto report = std::make_unique<CReportMissingLinks>(catalogue, *script);
        report->setReportId("missingLinks");
        report->streamManager = &manager;
        report->parseParameters();
        return report;
    }
    std::string page(CReportMissingLinks& report, CNetCache& cache)
    {
        // init() must come first: it fills the predicted links that appendText() prints. The text
        // goes to a local buffer, not to a file of the stream manager.
        report.init(cache);
        std::ostringstream buffer;
        OutStream stream(buffer);
        report.appendText(cache, stream);
        return buffer.str();
    }
};

TEST_F(MissingLinksReport, ParameterFailures)
{
    EXPECT_EQ(caught([&] { open("<detectionSection/>"); }), "<parameters> has no <graph> child");
    EXPECT_EQ(caught([&] { open("", false); }), "<parameters> has no <graph> child");
    // 101 is the first whole number past the limit. The graph is given, so the failure caught
    // cannot be the one about a missing graph.
    EXPECT_EQ(caught([&] { open("<graph id='g'/><replicationSection numberOfReplications='2' "
                                "percentOfEdgesToRemove='101'/>"); }),
              "percentOfEdgesToRemove must lie between 0 and 100");
    // An unknown correlation id adds no column.
    auto report = open("<graph id='g'/><detectionSection/><algorithms><correlationAnalysis><measures><foo/>"
                       "<correlationSimilarity/></measures><input><graph id='g'/></input></correlationAnalysis>"
                       "</algorithms>");
    EXPECT_EQ(report->correlationAnalysis.measures, (std::vector<std::string>{"foo", "correlationSimilarity"}));
    CNetCache cache(catalogue, mlrNetwork(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
    const std::string text = flatText(page(*report, cache));
    EXPECT_EQ(report->predictedLinks.correlationAnalysis.count("foo"), 0u);
    // Text cells are cut at the column width of 20.
    EXPECT_NE(text.find("Source node Target node " + report->getMeasureName("correlationSimilarity").substr(0, 15)),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("foo"), std::string::npos) << text;
}

TEST_F(MissingLinksReport, InputFailures)
{
    // The element is left open: each case that uses it adds its own input graphs and the closing
    // tag.
    const std::string correlation = "<correlationAnalysis><measures><correlationSimilarity/></measures>";
    const struct {
        std::string algorithms;
        std::string graph;
        std::string message;
    } cases[] = {
        {"<heidarianBalance/>", "ak", "Heidarian Balance: the input network must be unimodal."},
        {"<popularity/>", "ak", "Popularity: the input network must be unimodal."},
        {"<attributeAnalysis id='a0'/>", "ak", "Attribute Similarity: the input network must be unimodal."},
        {correlation + "<input><graph id='g'/></input></correlationAnalysis>", "ak",
         "Correlation Analysis: the input networks must be the same size."},
        {correlation + "<input><graph id='ak'/><graph id='kk'/></input></correlationAnalysis>", "g",
         "Correlation networks must all have the same source node class as the input network."},
    };
    for (const auto& c : cases) {
        auto report =
            open("<graph id='" + c.graph + "'/><detectionSection/><algorithms>" + c.algorithms + "</algorithms>");
        // Each case gets the same three graphs, g (4 x 4), ak (4 x 2) and kk (2 x 2), and fails
        // through the choice among them. Input ak with correlation graph g sets 4 x 2 against 4 x
        // 4 and gives the size message, while kk has knowledge and not agent as its source and
        // gives the node class message.
        Network network = mlrNetwork(4, {{0, 1}}, {{"a0"}, {"a0"}, {}, {}}, true);
        auto kk = network.addGraph(
            kvr::GraphID(nodeset("knowledge", "knowledge"), nodeset("knowledge", "knowledge"), "kk"), 2, 2);
        kk->setEdge(0, 1, 1);
        CNetCache cache(catalogue, network);
        EXPECT_EQ(caught([&] { report->init(cache); }), c.message) << c.algorithms;
    }
    // An attribute network of another node set than the input graph's.
    MlrGraph input(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"), 2, 2);
    MlrGraph attribute(kvr::GraphID(nodeset("knowledge", "knowledge"), nodeset("x"), "a"), 2, 1);
    attribute.setEdge(0, 0, 1);
    MlrGraph out;
    EXPECT_EQ(caught([&] { CReportMissingLinks::attributePrediction(input, attribute, out); }),
              "Attribute Similarity: the attribute network must have the same source nodeset as the input network.");
}

// Random directed graphs of 20 nodes without self-loops and random binary
// attributes, against NumPy: balance closure, Jaccard-profile correlation
// and shared attribute values, each above the mean plus the population
// standard deviation of the scores at the links.
TEST_F(MissingLinksReport, PredictorsMatchNumPy)
{
    // The seed fixes the numbers of mt19937, but what bernoulli_distribution makes of them is left
    // to the standard library. The graphs repeat from run to run with one library and may differ
    // with another, so the expected cells are computed in the test and not written down.
    std::mt19937 generator(4091);
    std::bernoulli_distribution link(0.15);
    std::bernoulli_distribution holds(0.35);
    for (int round = 0; round < 3; ++round) {
        const int n = 20;
        std::vector<std::pair<int, int> > links;
        for (int i = 0; i < n; ++i) {
            // i != j is tested first, so the diagonal uses up no random number. If no link was
            // drawn for row i, it gets i -> i + 1, wrapping 19 -> 0.
            bool any = false;
            for (int j = 0; j < n; ++j)
                if (i != j && link(generator)) {
                    links.emplace_back(i, j);
                    any = true;
                }
            // Every profile non-empty, so that each Jaccard score is defined.
            if (!any) links.emplace_back(i, (i + 1) % n);
        }
        // attributes feeds the report and held feeds the Python script; both are filled from the
        // same draw, so they must be changed together.
        std::vector<std::vector<std::string> > attributes(static_cast<std::size_t>(n));
        std::ostringstream held;
        for (int i = 0; i < n; ++i)
            for (int a = 0; a < 6; ++a)
                if (holds(generator)) {
                    attributes[static_cast<std::size_t>(i)].push_back("a" + std::to_string(a));
                    held << i << "," << a << ";";
                }
        // The reference for the attribute analysis counts all six attributes, not a0 alone: V @
        // V.T gives, for two agents, the number of attributes both hold.
        auto report = open("<graph id='g'/><detectionSection/><algorithms><heidarianBalance/>"
                           "<attributeAnalysis id='a0'/><correlationAnalysis><measures><correlationSimilarity/>"
                           "</measures><input><graph id='g'/></input></correlationAnalysis></algorithms>");
        CNetCache cache(catalogue, mlrNetwork(n, links, attributes));
        report->init(cache);
        // Each show() prints one line: balance, then the profile correlation, then the shared
        // attributes. rule() takes the mean plus the standard deviation of the scores at the links
        // as tau and keeps unlinked cells with a nonzero score strictly above it; a variance that
        // rounding makes negative counts as 0. Balance masks out the diagonal, but rule() does
        // not: A is 0 there, so (i, i) is expected whenever its own score exceeds tau.
        const std::string reference = test_support::runPython(R"PY(
import sys, numpy as np
n = 20
A = np.zeros((n, n)); V = np.zeros((n, 6))
for pair in filter(None, sys.argv[1].split(";")):
    a, b = pair.split(","); A[int(a), int(b)] = 1
for pair in filter(None, sys.argv[2].split(";")):
    a, b = pair.split(","); V[int(a), int(b)] = 1
def show(mask):
    print(" ".join("%d %d" % (i, j) for i, j in zip(*np.nonzero(mask))))
P = A @ A
show((P > 0) & (A == 0) & ~np.eye(n, dtype=bool))
def rule(S):
    s = S[A != 0]
    mu = s.sum() / len(s); v = (s * s).sum() / len(s) - mu * mu
    tau = mu + (np.sqrt(v) if v > 0 else 0.0)
    show((S != 0) & (A == 0) & (S > tau))
inter = A @ A.T; deg = A.sum(axis=1)
rule(inter / (deg[:, None] + deg[None, :] - inter))
rule(V @ V.T)
)PY",
                                                             {mlrEdges(links), held.str()});
        std::istringstream lines(reference);
        std::string balance, similarity, shared;
        std::getline(lines, balance);
        std::getline(lines, similarity);
        std::getline(lines, shared);
        EXPECT_EQ(mlrCells(report->predictedLinks.heidarianBalance), mlrParseCells(balance)) << round;
        ASSERT_EQ(report->predictedLinks.correlationAnalysis.count("correlationSimilarity"), 1u);
        EXPECT_EQ(mlrCells(report->predictedLinks.correlationAnalysis.at("correlationSimilarity")),
                  mlrParseCells(similarity))
            << round;
        EXPECT_EQ(mlrCells(report->predictedLinks.attributeAnalysis), mlrParseCells(shared)) << round;
        // Two empty sets would compare equal; at least the balance comparison must have had cells
        // to check.
        EXPECT_FALSE(mlrParseCells(balance).empty());
    }
}

// In-degree 4 of 5 (exactly 0.8) attracts nothing; 5 of 5 attracts the
// node's own missing self-link.
TEST_F(MissingLinksReport, PopularityThreshold)
{
    // Node 0 gets links from 1 to 4, and five other nodes could link to it: 4 / 5 = 0.8, which is
    // not above the limit. Node 5 gets one of five, 0.2.
    const std::vector<std::pair<int, int> > four = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 5}};
    MlrGraph out;
    Network network = mlrNetwork(6, four);
    CReportMissingLinks::popularityPrediction(network.graphs.front(), out);
    EXPECT_TRUE(mlrCells(out).empty());
    std::vector<std::pair<int, int> > five = four;
    // Now every other node links to node 0, 5 / 5 = 1, and (0, 0) is the one cell of its column
    // still without a link.
    five.emplace_back(5, 0);
    network = mlrNetwork(6, five);
    CReportMissingLinks::popularityPrediction(network.graphs.front(), out);
    EXPECT_EQ(mlrCells(out), (MlrCells{{0, 0}}));
}

// Scores at the links 0.5 and 0.5: the threshold is 0.5, so 0.5 elsewhere
// predicts nothing and 0.75 predicts; with no link every positive score.
TEST_F(MissingLinksReport, CorrelationRuleThreshold)
{
    const kvr::GraphID id(nodeset("agent"), nodeset("agent"), "g");
    MlrGraph scores(id, 3, 3);
    // The scores are exact in binary floating point, so 0.5 against the threshold 0.5 is a true
    // tie and not a matter of rounding.
    for (const auto& cell : std::vector<std::tuple<int, int, float> >{
             {0, 1, 0.5f}, {1, 0, 0.5f}, {0, 2, 0.5f}, {2, 0, 0.75f}, {1, 2, 0.25f}, {2, 1, 0.0f}})
        scores.setEdge(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell));
    MlrGraph input(id, 3, 3);
    input.setEdge(0, 1, 1);
    input.setEdge(1, 0, 1);
    MlrGraph out;
    CReportMissingLinks::correlationRule(scores, input, out);
    // The scores at the links average 0.5 with variance 0.25 - 0.25 = 0. (0, 2) ties with the
    // threshold and is left out, (1, 2) at 0.25 lies below it, and (2, 0) at 0.75 passes.
    EXPECT_EQ(mlrCells(out), (MlrCells{{2, 0}}));
    MlrGraph none(id, 3, 3);
    CReportMissingLinks::correlationRule(scores, none, out);
    // Without links there are no scores to take a mean of. Five cells are predicted; (2, 1) is
    // not, since its score is 0.
    EXPECT_EQ(mlrCells(out), (MlrCells{{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}}));
}

TEST_F(MissingLinksReport, UniformRandomBaselineKeepsSizeAndLinkCount)
{
    CRandomInit::RandomReseed(7);
    std::vector<std::pair<int, int> > links;
    for (int i = 0; i < 10; ++i) links.emplace_back(i, (i * 3 + 1) % 10);
    // 2 -> 7 comes out of both loops, so the 17 pairs name 16 different links. The count is
    // therefore compared with that of the input graph and not with a number.
    for (int i = 0; i < 7; ++i) links.emplace_back(i, (i + 5) % 10);
    auto report = open("<graph id='g'/><detectionSection/><algorithms><uniformRandomLinks/></algorithms>");
    CNetCache cache(catalogue, mlrNetwork(10, links));
    report->init(cache);
    const MlrGraph& random = report->predictedLinks.uniformRandom;
    EXPECT_EQ(random.rows(), 10);
    EXPECT_EQ(random.cols(), 10);
    std::int64_t edges = 0, loops = 0;
    EXPECT_EQ(kvr::graphmeasures::edgeCount(random, edges, loops),
              kvr::graphmeasures::edgeCount(cache.net().graphs.front(), edges, loops));
    // The baseline is no part of the predicted network.
    EXPECT_EQ(report->predictedLinks.unionLinks.rows(), 0);
}

// Popularity predicts the self-link (0, 0) and balance 1 -> 5 and 2 -> 5:
// the table lists the two, marks the predictor, and the predicted network
// holds all three.
TEST_F(MissingLinksReport, PredictedLinksTableAndNetwork)
{
    auto report = open("<graph id='g'/><detectionSection/><algorithms><heidarianBalance/><popularity/></algorithms>");
    CNetCache cache(catalogue, mlrNetwork(6, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 5}}));
    const std::string text = flatText(page(*report, cache));
    EXPECT_EQ(mlrCells(report->predictedLinks.popularity), (MlrCells{{0, 0}}));
    // i -> 0 -> 5 closes to i -> 5 for i = 1 to 4. 5 -> 0 -> 5 and 0 -> 5 -> 0 lead back to their
    // start and predict nothing.
    const MlrCells expected = {{1, 5}, {2, 5}, {3, 5}, {4, 5}};
    EXPECT_EQ(mlrCells(report->predictedLinks.heidarianBalance), expected);
    EXPECT_NE(text.find("Source node Target node Heidarian Balance Popularity"), std::string::npos) << text;
    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(text.find("n" + std::to_string(i) + " n5 X"), std::string::npos) << text;
    // The self-link is predicted and enters the network below, but the table does not list it.
    EXPECT_EQ(text.find("n0 n0"), std::string::npos) << text;
    const MlrGraph& predicted = report->predictedCache.net().graphs.front();
    EXPECT_TRUE(predicted.isEdge(0, 0));
    for (const auto& cell : expected) EXPECT_TRUE(predicted.isEdge(cell.first, cell.second));
    // Six input links plus four from balance and one from popularity; the predicted cells are not
    // among the input's, so nothing is counted twice.
    EXPECT_EQ(mlrCells(predicted).size(), 6u + 5u);
}

// Reference 0 -> 1 -> 2 -> 0, perturbed without 2 -> 0; predictions
// 0 -> 1 (existent), 2 -> 0 (missing), 0 -> 2 and 1 -> 0 (non-existent);
// 6 possible links, 3 present.
TEST_F(MissingLinksReport, LinkAnalysisCounts)
{
    const kvr::GraphID id(nodeset("agent"), nodeset("agent"), "g");
    MlrGraph reference(id, 3, 3), perturbed(id, 3, 3), prediction(id, 3, 3);
    // Without the diagonal a 3 x 3 graph has 6 cells, which the three classes below share out as 2
    // + 1 + 3.
    for (MlrGraph* g : {&reference, &perturbed, &prediction}) g->matrixProperties.diagonal = false;
    for (const auto& cell : std::vector<std::pair<int, int> >{{0, 1}, {1, 2}, {2, 0}}) reference.setEdge(cell.first, cell.second, 1);
    perturbed.setEdge(0, 1, 1);
    perturbed.setEdge(1, 2, 1);
    for (const auto& cell : std::vector<std::pair<int, int> >{{0, 1}, {2, 0}, {0, 2}, {1, 0}})
        prediction.setEdge(cell.first, cell.second, 1);
    CReportMissingLinks::PredictedLinksAnalysis analysis;
    analysis.compute(reference, perturbed, prediction);
    // Index 0 counts existent links, 1 missing and 2 non-existent. Of the present links 0 -> 1 is
    // predicted and 1 -> 2 is not; the removed 2 -> 0 is predicted; of the three absent ones 0 ->
    // 2 and 1 -> 0 are predicted and 2 -> 1 is not.
    EXPECT_EQ(std::vector<int>(analysis.predicted, analysis.predicted + 3), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(std::vector<int>(analysis.notPredicted, analysis.notPredicted + 3), (std::vector<int>{1, 0, 1}));

    CReportMissingLinks::PredictedLinksAnalysisOverall overall;
    overall.add(analysis);
    overall.normalize();
    // Each class is a percentage of its own size and not of all six cells: 1 of 2 existent
    // predicted, 0 of 1 missing left unpredicted, 2 of 3 non-existent predicted.
    EXPECT_FLOAT_EQ(overall.predicted[0], 50.0f);
    EXPECT_FLOAT_EQ(overall.notPredicted[1], 0.0f);
    EXPECT_FLOAT_EQ(overall.predicted[2], 200.0f / 3.0f);
}

TEST_F(MissingLinksReport, Replications)
{
    CRandomInit::RandomReseed(12);
    // A ring of five plus 0 -> 2 makes six links, so that 50 % below removes three.
    const std::vector<std::pair<int, int> > links = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 2}};
    CNetCache cache(catalogue, mlrNetwork(5, links));
    // Nothing removed: every link existent, the missing columns 0 %.
    auto report = open("<graph id='g'/><algorithms><heidarianBalance/></algorithms>"
                       "<replicationSection numberOfReplications='3' percentOfEdgesToRemove='0'/>");
    std::string text = flatText(page(*report, cache));
    // This refers into the report object, which the next assignment to report destroys; it must
    // not be read past that point.
    const auto& balance = report->replicationResults.heidarianBalance;
    EXPECT_EQ(balance.count, 3);
    EXPECT_FLOAT_EQ(balance.predicted[0] + balance.notPredicted[0], 100.0f);
    EXPECT_FLOAT_EQ(balance.predicted[0], 0.0f);  // the closure never predicts a present link
    // No link was removed, so the missing class is empty and its share comes out as 0 rather than
    // as 0 / 0.
    EXPECT_FLOAT_EQ(balance.predicted[1], 0.0f);
    EXPECT_FLOAT_EQ(balance.notPredicted[1], 0.0f);
    EXPECT_NE(text.find("Number of replications: 3"), std::string::npos) << text;
    EXPECT_NE(text.find("Percent of links removed: 0"), std::string::npos) << text;
    EXPECT_NE(text.find("Heidarian Balance +0% +100% +0% +0%"), std::string::npos) << text;

    // No replication: "N/A" in the six cells.
    report = open("<graph id='g'/><algorithms><popularity/></algorithms>"
                  "<replicationSection numberOfReplications='0' percentOfEdgesToRemove='20'/>");
    text = flatText(page(*report, cache));
    EXPECT_NE(text.find("Popularity N/A N/A N/A N/A N/A N/A"), std::string::npos) << text;

    // The averages carry their sign.
    CReportMissingLinks::PredictedLinksAnalysis half;
    // One existent link predicted and one not: 1 / 2 each way, printed as +50% twice. The other
    // two classes are empty and print +0%.
    half.predicted[0] = 1;
    half.notPredicted[0] = 1;
    report->replicationResults.popularity = CReportMissingLinks::PredictedLinksAnalysisOverall();
    report->replicationResults.popularity.add(half);
    std::ostringstream buffer;
    OutStream stream(buffer);
    report->printReplicationResults(stream);
    EXPECT_NE(flatText(buffer.str()).find("Popularity +50% +50% +0% +0% +0% +0%"), std::string::npos)
        << buffer.str();

    // Half the links removed: each replication leaves three links.
    report = open("<graph id='g'/><algorithms><heidarianBalance/></algorithms>"
                  "<replicationSection numberOfReplications='4' percentOfEdgesToRemove='50'/>");
    page(*report, cache);
    const auto& removed = report->replicationResults.heidarianBalance;
    EXPECT_EQ(removed.count, 4);
    // Three links are missing in every replication, so the class is never empty and its two shares
    // add up to 100 each time and on average. The tolerance covers the rounding of the float
    // averages.
    EXPECT_NEAR(removed.predicted[1] + removed.notPredicted[1], 100.0f, 1e-3);
}

// Detection without predictors: the predicted network is the input and
// every change is a zero percentage or "N/A".
TEST_F(MissingLinksReport, DetectionWithoutPredictors)
{
    auto report = open("<graph id='g'/><detectionSection/>");
    CNetCache cache(catalogue, mlrNetwork(4, {{0, 1}, {1, 2}, {2, 3}}));
    const std::string text = page(*report, cache);
    EXPECT_EQ(mlrCells(report->predictedCache.net().graphs.front()), mlrCells(cache.net().graphs.front()));
    CReportRankedEntity::MeasureVec measures;
    report->getImpactMeasures(measures);
    // rows counts the comparisons that took place. Without the lower bound after the loops, a run
    // in which every key was skipped would pass with nothing checked.
    int rows = 0;
    for (const velk::Measure& measure : measures) {
        std::vector<MeasureKey> keys;
        report->getMatchingKeys(cache, MeasureKey(measure), keys);
        for (const MeasureKey& key : keys) {
            double before = 0, after = 0;
            std::string change;
            if (!report->computeImmediateImpact(cache, report->predictedCache, key, before, after, change)) continue;
            ++rows;
            EXPECT_TRUE(change == "+0%" || change == "N/A") << key.id << " " << change;
        }
    }
    EXPECT_GE(rows, 2);
    EXPECT_NE(text.find("Comparison Statistics"), std::string::npos);
    EXPECT_NE(text.find("Network Level Measures"), std::string::npos);
}

TEST_F(MissingLinksReport, CsvHoldsLinksAndReplications)
{
    auto report = open("<graph id='g'/><detectionSection/><algorithms><heidarianBalance/></algorithms>"
                       "<replicationSection numberOfReplications='2' percentOfEdgesToRemove='0'/>",
                       true, {"csv"});
    CNetCache cache(catalogue, mlrNetwork(4, {{0, 1}, {1, 2}, {2, 3}}));
    report->init(cache);
    report->appendCsv(cache);
    manager.clear();
    const std::string file = out("mlr") + ".csv";
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::string rows = test_support::runPython(R"PY(
import sys, csv
for row in csv.reader(open(sys.argv[1], newline="")):
    cells = [c.strip() for c in row if c.strip()]
    if cells: print("|".join(cells))
)PY",
                                                    {file});
    EXPECT_NE(rows.find("Source node|Target node|Heidarian Balance"), std::string::npos) << rows;
    // On the path 0 -> 1 -> 2 -> 3 two steps join n0 to n2 and n1 to n3.
    EXPECT_NE(rows.find("n0|n2|X"), std::string::npos) << rows;
    EXPECT_NE(rows.find("n1|n3|X"), std::string::npos) << rows;
    EXPECT_NE(rows.find("Existent|Missing|Non-Existent"), std::string::npos) << rows;
    EXPECT_NE(rows.find("Heidarian Balance|+0%|+100%"), std::string::npos) << rows;
}

}  // namespace
