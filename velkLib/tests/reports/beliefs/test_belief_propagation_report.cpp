// The belief-propagation report inside the library: its parameter errors,
// the automatic choice of belief nodes (scores against NumPy), the output
// networks, the CSV files and the pages of one and of two networks.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/python_runner.h"
#include "velk/reports/beliefs/velkreports_belief_propagation.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

// The same two IDs serve to build the networks and to look up graphs in the output, so both sides
// of a check change together.
const kvr::NodeSetID bprAgents = nodeset("agent");
const kvr::NodeSetID bprBeliefs = nodeset("belief", "belief");

// Agents a..d talking in a line; beliefs peace, war, rain (rain held by nobody).
Network bprNetwork(const std::string& id, bool organizations = false)
{
    Network network = makeNetwork(id, {{bprAgents, {"a", "b", "c", "d"}}, {bprBeliefs, {"peace", "war", "rain"}}});
    auto agents = network.getNodeSet(bprAgents, true);
    // Makes the default title property the current one for this node set. Only node a then gets a
    // title, which lets the CSV test compare a row with a title to a row without one.
    agents->properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                      CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
    agents->setNodeTitle(0, "Alpha");
    if (organizations) {
        // Two organizations beside four agents make six interaction nodes in a run that uses both
        // sets. The history length in the two-network test depends on this sum.
        network.addNodeSet(CNodeSet(nodeset("organization", "organization"), 2));
        auto ao = network.addGraph(kvr::GraphID(bprAgents, nodeset("organization", "organization"), "ao"), 4, 2);
        ao->setEdge(0, 1, 1);
    }
    auto talk = network.addGraph(kvr::GraphID(bprAgents, bprAgents, "talk"), 4, 4);
    talk->setEdge(0, 1, 1);
    talk->setEdge(1, 2, 1);
    talk->setEdge(2, 3, 1);
    // This weaker edge from d back to a closes the line into a ring, so every agent has one
    // outgoing and one incoming link.
    talk->setEdge(3, 0, 0.5f);
    auto holds = network.addGraph(kvr::GraphID(bprAgents, bprBeliefs, "holds"), 4, 3);
    // Column 0 is peace with 0.9 and -0.6, column 1 is war with 0.4 and -0.2, and column 2 stays
    // empty. The NumPy matrix in the automatic choice test repeats these numbers and must be
    // changed together with them.
    holds->setEdge(0, 0, 0.9f);
    holds->setEdge(1, 0, -0.6f);
    holds->setEdge(2, 1, 0.4f);
    holds->setEdge(3, 1, -0.2f);
    return network;
}

const std::string bprInteractions = "<interactions><nodeset type='agent' id='agent'/></interactions>";

std::string bprReport(const std::string& file, const std::string& parameters,
                      const std::string& formats = "<format>html</format><format>csv</format>")
{
    // The parameters are inserted as they are, so callers must pass well-formed XML. The file name
    // has no extension; the tests find the outputs by adding endings such as ".html" or
    // "_friedkin.csv".
    return "<report id='beliefPropagation' filename='" + file + "'><formats>" + formats + "</formats><parameters>" +
           parameters + "</parameters></report>";
}

// Holds what a report needs around it while it runs. The report gets plain pointers to the stream
// manager, the progress listener and the loader, so the fixture has to outlive the use of the
// report.
class BeliefPropagationReport : public ReportFixture {
protected:
    // Call parseScript first, because the report is built from *script. Each call also replaces
    // the loader, to which the previous report still holds a plain pointer, so finish with one
    // report before making the next.
    std::unique_ptr<CReportBeliefPropagation> make(int networks = 1)
    {
        loader = std::make_unique<CountingLoader>(catalogue, networks);
        auto report = std::make_unique<CReportBeliefPropagation>(catalogue, *script);
        report->setReportId("beliefPropagation");
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->scriptLoader = loader.get();
        return report;
    }
    // Declared before progress, whose initializer takes its address. Members are built in this
    // order and destroyed in reverse, so the text buffer exists for as long as the listener does.
    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
    std::unique_ptr<CountingLoader> loader;
};

TEST_F(BeliefPropagationReport, ParameterErrors)
{
    // A valid belief node, put in front of the last two cases so that the fault in the model
    // element is the first one met.
    const std::string belief = "<beliefNodes><belief nodesetId='belief' id='peace'/></beliefNodes>";
    // Each case lacks one required item or has one bad value. Leaving out <parameters> altogether
    // gives the same message as leaving out its <beliefNodes> child.
    const struct {
        std::string xml;
        std::string message;
    } cases[] = {
        {"<report id='beliefPropagation' filename='" + out("x") + "'><formats><format>html</format></formats></report>",
         "<parameters> has no <beliefNodes> child"},
        {bprReport(out("x"), "<friedkin alpha='0.5'>" + bprInteractions + "</friedkin>"),
         "<parameters> has no <beliefNodes> child"},
        {bprReport(out("x"), "<beliefNodes><belief/></beliefNodes>"), "No nodeset or name specified for the ego node"},
        {bprReport(out("x"), "<beliefNodes><automatic><numberOfNodes>2</numberOfNodes></automatic></beliefNodes>"),
         "<automatic> has no <beliefNodeset> child"},
        {bprReport(out("x"), "<beliefNodes><automatic><beliefNodeset type='belief' id='belief'/></automatic></beliefNodes>"),
         "<automatic> has no <numberOfNodes> child"},
        {bprReport(out("x"), "<beliefNodes><automatic><beliefNodeset type='belief' id='belief'/><numberOfNodes>0"
                        "</numberOfNodes></automatic></beliefNodes>"),
         "<numberOfNodes> must be a whole number of at least 1"},
        {bprReport(out("x"), belief + "<friedkin alpha='0.5'/>"), "<friedkin> has no <interactions> child"},
        {bprReport(out("x"), belief + "<friedkinExtended alpha='0.5'><interactions/></friedkinExtended>"),
         "<interactions> has no <nodeset> child"},
    };
    for (const auto& c : cases) {
        parseScript(c.xml);
        auto report = make();
        // The errors come from open(), before any network is appended, so a faulty script stops
        // the report at the start.
        EXPECT_EQ(caught([&] { report->open(); }), c.message) << c.xml;
    }
    // The value is written "Yes" here and "yes" in the page test, so the flag is read without
    // regard to case. useBeliefs is left out and must come back as false.
    parseScript(bprReport(out("x"), belief + "<friedkinExtended alpha='0.5' useKnowledge='Yes'>" + bprInteractions +
                                   "</friedkinExtended>"));
    auto report = make();
    report->open();
    EXPECT_TRUE(report->friedkinExtended.useKnowledge);
    EXPECT_FALSE(report->friedkinExtended.useBeliefs);
}

TEST_F(BeliefPropagationReport, AutomaticChoiceScoresByGiniMeanDifference)
{
    // Five nodes are asked for but two are chosen: the number is an upper limit, not a count that
    // has to be reached.
    parseScript(bprReport(out("auto"), "<beliefNodes><automatic><beliefNodeset type='belief' id='belief'/>"
                                       "<numberOfNodes>5</numberOfNodes></automatic></beliefNodes>"
                                       "<friedkin alpha='0.5'>" + bprInteractions + "</friedkin>"));
    auto report = make();
    report->open();
    CNetCache cache(catalogue, bprNetwork("net"));
    // The belief nodes are chosen while the network is appended, since the scores depend on its
    // holds graph. They are not known after open().
    report->append(cache);
    // rain scores 0 and is never chosen; peace varies more than war.
    ASSERT_EQ(report->beliefNodes.size(), 2u);
    EXPECT_EQ(std::string(report->beliefNodes[0].node), "peace");
    EXPECT_EQ(std::string(report->beliefNodes[1].node), "war");
    // The score is the sum of |xi - xj| over all ordered pairs, divided by n squared. For peace
    // that is 2 * (1.5 + 2 * 0.9 + 2 * 0.6) / 16 = 0.5625, for war 3.6 / 16 = 0.225. The float32
    // matrix rounds the numbers as the float edge weights do.
    const auto expected = test_support::parseKeyedNumbers(test_support::runPython(
        "import numpy as np\n"
        "B=np.array([[0.9,0,0],[-0.6,0,0],[0,0.4,0],[0,-0.2,0]],dtype=np.float32)\n"
        "for c in range(3):\n"
        "    x=B[:,c].astype(np.float64); print('c%d %.9g'%(c, np.abs(x[:,None]-x[None,:]).sum()/len(x)**2))\n"));
    EXPECT_NEAR(report->automaticScores.at(report->beliefNodes[0]), expected.at("c0")[0], 1e-6);
    EXPECT_NEAR(report->automaticScores.at(report->beliefNodes[1]), expected.at("c1")[0], 1e-6);
    EXPECT_TRUE(report->runError.empty());
    // Read before close(), so the main page must already be on disk once append() has returned.
    const std::string main = readFile(out("auto") + ".html");
    EXPECT_NE(main.find("Initial Contention Score"), std::string::npos);
    report->close();
}

TEST_F(BeliefPropagationReport, AutomaticChoiceOrderAndInitialBeliefs)
{
    // peace and war vary equally (the lower index first); knowledge graphs
    // give derived beliefs only when no direct agent x belief graph exists.
    const auto network = [](bool direct) {
        Network n = makeNetwork("net", {{bprAgents, {"a", "b"}},
                                        {bprBeliefs, {"peace", "war"}},
                                        {nodeset("knowledge", "knowledge"), {"k"}}});
        auto talk = n.addGraph(kvr::GraphID(bprAgents, bprAgents, "talk"), 2, 2);
        talk->setEdge(0, 1, 1);
        if (direct) {
            auto holds = n.addGraph(kvr::GraphID(bprAgents, bprBeliefs, "holds"), 2, 2);
            // Agent a holds only peace and b only war, each at 1. Both columns then score 2 * 1 /
            // 4 = 0.5, and the tie is settled by position.
            holds->setEdge(0, 0, 1);
            holds->setEdge(1, 1, 1);
        }
        auto ak = n.addGraph(kvr::GraphID(bprAgents, nodeset("knowledge", "knowledge"), "ak"), 2, 1);
        // Only a has k, and k leads only to war. Beliefs derived along this path leave peace at 0
        // for both agents, so without the direct graph war is the only node that can be chosen.
        ak->setEdge(0, 0, 1);
        auto kb = n.addGraph(kvr::GraphID(nodeset("knowledge", "knowledge"), bprBeliefs, "kb"), 1, 2);
        kb->setEdge(0, 1, 0.5f);
        return n;
    };
    // War is named explicitly and is also open to the automatic choice. It must appear once in the
    // result, and in the first case it comes after peace in spite of being listed by name.
    const std::string automatic = "<beliefNodes><belief nodesetId='belief' id='war'/><automatic>"
                                  "<beliefNodeset type='belief' id='belief'/><numberOfNodes>2</numberOfNodes>"
                                  "</automatic></beliefNodes>";
    // The first case has both kinds of graph, and the direct one wins. The last has no model, so
    // the automatic choice does not run and the named belief is all that remains.
    const struct {
        bool direct;
        std::string models;
        std::vector<std::string> chosen;
        bool derived;
    } cases[] = {
        {true, "<friedkin alpha='0.5'>" + bprInteractions + "</friedkin>", {"peace", "war"}, false},
        {false, "<friedkin alpha='0.5'>" + bprInteractions + "</friedkin>", {"war"}, true},
        {true, "", {"war"}, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        // Every round writes under its own file name, so no output of an earlier case is reused.
        parseScript(bprReport(out("order" + std::to_string(round++)), automatic + c.models, "<format>html</format>"));
        auto report = make();
        report->open();
        CNetCache cache(catalogue, network(c.direct));
        report->append(cache);
        report->close();
        std::vector<std::string> chosen;
        for (const auto& belief : report->beliefNodes) chosen.push_back(belief.node);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(report->friedkin.deriveInitialBeliefs, c.derived);
        EXPECT_TRUE(report->runError.empty()) << report->runError;
        if (c.models.empty()) {
            EXPECT_TRUE(report->outputNetworks.empty());
            EXPECT_TRUE(report->automaticScores.empty());
        }
    }
}

TEST_F(BeliefPropagationReport, PagesCsvAndOutputNetworks)
{
    parseScript(bprReport(out("bp"),
                          "<beliefNodes><belief nodesetId='belief' id='peace'/><belief nodesetId='belief' id='rain'/>"
                          "</beliefNodes><friedkin alpha='0.5'>" + bprInteractions +
                              "</friedkin><friedkinExtended alpha='0.5' useBeliefs='yes'>" + bprInteractions +
                              "</friedkinExtended>"));
    auto report = make();
    report->open();
    CNetCache cache(catalogue, bprNetwork("net"));
    report->append(cache);
    report->close();
    EXPECT_TRUE(report->runError.empty()) << report->runError;
    // Two models give three networks. Each model has an average-influence network for the single
    // interaction node set, and the plain Friedkin model adds its final period.
    ASSERT_EQ(report->outputNetworks.size(), 3u);
    EXPECT_EQ(report->outputNetworks[0].id, "Friedkin Average Influence for Agent");
    EXPECT_EQ(report->outputNetworks[1].id, "net - Friedkin Final Period");
    EXPECT_EQ(report->outputNetworks[2].id, "FriedkinExtended Average Influence for Agent");
    // The final beliefs of peace replace the column of the holds graph; the
    // war column stays.
    const auto holds = report->outputNetworks[1].getGraph(kvr::GraphID(bprAgents, bprBeliefs, "holds"), true);
    // The history keeps one vector per point in time, and the last is the final state. Index 0 is
    // agent a, because agents are the only interaction node set and so start at position 0.
    const auto& history = report->friedkinResults.whoKnowsWhatWhen.history.at(report->beliefNodes[0]);
    EXPECT_FLOAT_EQ((*holds)(0, 0), history.back()[0]);
    // War is not among the belief nodes of this script, so c keeps the 0.4 it had in the input.
    EXPECT_FLOAT_EQ((*holds)(2, 1), 0.4f);
    // No cell below 0.0001 survives in an average-influence graph.
    const auto peace = report->outputNetworks[0].getGraph(kvr::GraphID(bprAgents, bprAgents, "peace"), true);
    // Walks the stored edges only. A cell that was cut is absent from the graph, so the bound
    // applies to what was written and not to the empty cells.
    for (int r = 0; r < peace->rows(); ++r)
        for (auto it = peace->edgesBegin(r), end = peace->edgesEnd(r); it != end; ++it)
            EXPECT_GE(it.value(), 0.0001f);

    const std::string main = readFile(out("bp") + ".html");
    EXPECT_NE(main.find("Friedkin Results"), std::string::npos);
    EXPECT_NE(main.find("Friedkin Extended Results"), std::string::npos);
    const std::string page = readFile(out("bp") + "_friedkin.html");
    EXPECT_NE(page.find("Friedkin Analysis"), std::string::npos);
    EXPECT_NE(page.find("Peace (propagated for Agent)"), std::string::npos);
    // Two belief nodes bring a table of contents with a link for each, even for rain, which has no
    // holders. The ranked table test checks that a single belief gets no such link.
    EXPECT_NE(page.find("href=\"#belief-rain-agent\""), std::string::npos) << page;
    EXPECT_NE(page.find("No nodes hold this belief."), std::string::npos);
    EXPECT_NE(page.find("Who Changed Whose Opinion When"), std::string::npos);
    // rain is held by nobody, so nobody's opinion of it changes.
    EXPECT_NE(page.find("There were no changes across iterations."), std::string::npos);
    EXPECT_NE(page.find("Contention"), std::string::npos);
    const std::string csv = readFile(out("bp") + "_friedkin.csv");
    // rfind with position 0 can match only at the start, so this asks whether the file begins with
    // the text.
    EXPECT_EQ(csv.rfind("Initial Beliefs", 0), 0u) << csv;
    EXPECT_NE(csv.find("Final Beliefs"), std::string::npos);
    EXPECT_NE(csv.find("Iteration 1"), std::string::npos);
    EXPECT_NE(csv.find("Average Belief Value per Iteration"), std::string::npos);
    // Node cells: the identifier, and the title in parentheses when there is one.
    EXPECT_NE(csv.find("\na (Alpha),"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nb,"), std::string::npos) << csv;
}

TEST_F(BeliefPropagationReport, FailedRunAndNoBeliefNode)
{
    // The model has neither an alpha value nor an alpha graph. The script still opens; the missing
    // alpha shows up only when the algorithm runs.
    parseScript(bprReport(out("fail"), "<beliefNodes><belief nodesetId='belief' id='peace'/></beliefNodes>"
                                       "<friedkin>" + bprInteractions + "</friedkin>"));
    auto report = make();
    report->open();
    CNetCache cache(catalogue, bprNetwork("net"));
    report->append(cache);
    report->close();
    // The error is kept in runError and not thrown, so append() and close() finish and the pages
    // can report it.
    EXPECT_EQ(report->runError, "Alpha has not been initialized either by scalar or by a network.");
    ASSERT_EQ(report->getFailures().size(), 1u);
    EXPECT_NE(readFile(out("fail") + ".html").find("There was an error: Alpha has not been initialized"),
              std::string::npos);
    // The whole file is compared: after a failed run the CSV holds this one cell and no partial
    // tables.
    EXPECT_EQ(readFile(out("fail") + "_friedkin.csv"), "The algorithm had an error and was not computed.,\n");

    // An empty <beliefNodes/> is accepted, whereas a missing one is an error in open().
    parseScript(bprReport(out("none"), "<beliefNodes/><friedkin alpha='0.5'>" + bprInteractions + "</friedkin>"));
    auto empty = make();
    empty->open();
    CNetCache second(catalogue, bprNetwork("net"));
    empty->append(second);
    empty->close();
    EXPECT_TRUE(empty->runError.empty());
    // With no belief there is no influence to average, so only the final-period network is
    // produced.
    ASSERT_EQ(empty->outputNetworks.size(), 1u);
    EXPECT_EQ(empty->outputNetworks[0].id, "net - Friedkin Final Period");
    EXPECT_NE(readFile(out("none") + "_friedkin.html").find("No interaction networks (e.g. Agent x Agent"),
              std::string::npos);
}

// Agents a and b hold peace at 0.5 and nobody acts on them, so their final
// beliefs tie; c and d follow them; an alpha graph gives 0.5 to everyone.
Network bprTieNetwork()
{
    Network network = makeNetwork("ties", {{bprAgents, {"a", "b", "c", "d"}},
                                           {bprBeliefs, {"peace"}},
                                           {nodeset("alphas", "alphas"), {"value"}}});
    auto talk = network.addGraph(kvr::GraphID(bprAgents, bprAgents, "talk"), 4, 4);
    // The edges a to c and b to d mirror each other, and so do the starting beliefs. Swapping a
    // with b and c with d leaves the network unchanged, which is why the final beliefs tie in two
    // pairs.
    talk->setEdge(0, 2, 1);
    talk->setEdge(1, 3, 1);
    auto holds = network.addGraph(kvr::GraphID(bprAgents, bprBeliefs, "holds"), 4, 1);
    holds->setEdge(0, 0, 0.5f);
    holds->setEdge(1, 0, 0.5f);
    // The graph has one column, with one alpha per agent. Its name has to match the alphaGraphId
    // attribute in the script of the ranked table test.
    auto alphas = network.addGraph(kvr::GraphID(bprAgents, nodeset("alphas", "alphas"), "alphaValues"), 4, 1);
    for (int r = 0; r < 4; ++r) alphas->setEdge(r, 0, 0.5f);
    return network;
}

// The rows of the ranked "Who Knows What When" table: rank and name.
std::vector<std::string> bprRankRows(const std::string& text)
{
    std::vector<std::string> rows;
    // Matches a row whose first cell is a number and whose second is a single letter from a to d.
    // Rank 1 for a becomes "1a". Nodes with longer names or titles would be passed over.
    const std::regex row("<tr>\\s*<td>(\\d+)</td>\\s*<td>([a-d])</td>");
    for (std::sregex_iterator it(text.begin(), text.end(), row), end; it != end; ++it)
        rows.push_back((*it)[1].str() + (*it)[2].str());
    return rows;
}

TEST_F(BeliefPropagationReport, RankedTableTiesAndAlphaGraph)
{
    // By default tied nodes share a rank and the next rank follows without a gap: 1, 1, 2, 2.
    // Sequential ranking numbers every row. With maxRank='2' only two rows remain, although c and
    // d also have rank 2, so the limit counts rows.
    const struct {
        std::string ranked;
        std::vector<std::string> rows;
    } cases[] = {
        {"", {"1a", "1b", "2c", "2d"}},
        {"<rankedEntities rankTies='sequential' maxRank='100'/>", {"1a", "2b", "3c", "4d"}},
        {"<rankedEntities maxRank='2'/>", {"1a", "1b"}},
    };
    for (const auto& c : cases) {
        parseScript(bprReport(out("ties"), c.ranked + "<beliefNodes><belief nodesetId='belief' id='peace'/>"
                                                      "</beliefNodes><friedkin alphaGraphId='alphaValues'>" +
                                               bprInteractions + "</friedkin>",
                              "<format>html</format>"));
        auto report = make();
        report->open();
        CNetCache cache(catalogue, bprTieNetwork());
        report->append(cache);
        report->close();
        ASSERT_TRUE(report->runError.empty()) << report->runError;
        const std::string page = readFile(out("ties") + "_friedkin.html");
        // The number of rows matters again for the "N/A" check below, which expects the text only
        // when the rows of c and d are listed.
        EXPECT_EQ(bprRankRows(page), c.rows) << c.ranked;
        EXPECT_NE(page.find("Network: alphaValues"), std::string::npos);
        // One belief node: no table of contents.
        EXPECT_EQ(page.find("href=\"#belief-peace-agent\""), std::string::npos);
        // c and d start at 0 and end above it.
        EXPECT_EQ(page.find("N/A") != std::string::npos, c.rows.size() > 2);
        // Each round writes to the same "ties" files, unlike the numbered files of the order test,
        // so the shared manager is cleared before the next report uses those names.
        manager.clear();
    }
}

TEST_F(BeliefPropagationReport, StatisticsTable)
{
    parseScript(bprReport(out("stats"), "<beliefNodes/><friedkin alpha='0.5'>" + bprInteractions + "</friedkin>"));
    auto report = make();
    report->open();
    const CReportBeliefPropagation::BeliefNode belief(bprBeliefs, "peace");
    // In rising order the agents are b, c, d, a. The first final vector adds 0.1 to everyone and
    // keeps that order; the second reverses it completely. Gamma is thus 0 when none of the six
    // pairs changes order and 1 when all of them do.
    const std::vector<float> initial = {0.9f, -0.6f, 0, 0.3f};
    const struct {
        std::vector<float> final;
        std::string gamma;
    } cases[] = {{{1.0f, -0.5f, 0.1f, 0.4f}, "0"}, {{-1.0f, 0.5f, 0.1f, -0.4f}, "1"}};
    for (const auto& c : cases) {
        std::ostringstream text;
        velk::utils::OutStream stream(text);
        // The table is printed directly from the given vectors. No network is appended, so the
        // figures depend on nothing but these numbers.
        report->printBeliefStatisticsTable(belief, initial, c.final, stream);
        std::istringstream lines(text.str());
        std::string line;
        std::map<std::string, std::vector<double> > rows;
        while (std::getline(lines, line)) {
            // The first word of a line becomes the key and the numbers after it the values.
            // Reading stops at the first word that is not a number, so lines of plain text leave
            // no values behind.
            std::istringstream words(line);
            std::string first;
            words >> first;
            double value = 0;
            while (words >> value) rows[first].push_back(value);
        }
        // Looking up a missing key in the map creates an empty vector, so the size is checked
        // before the first element is read.
        ASSERT_GE(rows["Gamma"].size(), 1u) << text.str();
        EXPECT_EQ(rows["Gamma"][0], std::stod(c.gamma)) << text.str();
        // The argument strings repeat the vectors above and must be changed with them. Contention
        // is 9.6 / 16 = 0.6 at the start, the same after the even shift, and 10 / 16 = 0.625 for
        // the reversed vector.
        const auto expected = test_support::parseKeyedNumbers(test_support::runPython(
            "import numpy as np, sys\n"
            "for name, v in (('initial', sys.argv[1]), ('final', sys.argv[2])):\n"
            "    x = np.array([float(t) for t in v.split(',')])\n"
            "    print(name, np.abs(x[:, None] - x[None, :]).sum() / len(x) ** 2, x.mean())\n",
            {"0.9,-0.6,0,0.3", c.gamma == "0" ? "1,-0.5,0.1,0.4" : "-1,0.5,0.1,-0.4"}));
        ASSERT_GE(rows["Contention"].size(), 2u) << text.str();
        EXPECT_NEAR(rows["Contention"][0], expected.at("initial")[0], 1e-4);
        EXPECT_NEAR(rows["Contention"][1], expected.at("final")[0], 1e-4);
        // Dispersion is compared with the second number of each line, the mean: 0.6 / 4 = 0.15 at
        // the start, then 0.25 or -0.2.
        EXPECT_NEAR(rows["Dispersion"][0], expected.at("initial")[1], 1e-4);
        EXPECT_NEAR(rows["Dispersion"][1], expected.at("final")[1], 1e-4);
    }
    report->close();
}

TEST_F(BeliefPropagationReport, NoIterationsAndManyInteractionNodesets)
{
    // With no iteration allowed, the beliefs never move from their starting values. The page says
    // that there were no influences and leaves out both sections that describe change over time.
    parseScript(bprReport(out("zero"), "<beliefNodes><belief nodesetId='belief' id='peace'/></beliefNodes>"
                                       "<friedkin alpha='0.5' maxIterations='0'>" + bprInteractions + "</friedkin>",
                          "<format>html</format>"));
    auto report = make();
    report->open();
    CNetCache cache(catalogue, bprNetwork("net"));
    report->append(cache);
    report->close();
    const std::string page = readFile(out("zero") + "_friedkin.html");
    EXPECT_NE(page.find("There were no influences across iterations."), std::string::npos);
    EXPECT_EQ(page.find("Who Knows What When"), std::string::npos);
    EXPECT_EQ(page.find("Who Changed Whose Opinion When"), std::string::npos);

    std::string twelve = "<interactions>";
    // None of these twelve IDs exists in the network, which has only the set agent. The page still
    // lists the names that the script asked for.
    for (int i = 1; i <= 12; ++i) twelve += "<nodeset type='agent' id='s" + std::to_string(i) + "'/>";
    parseScript(bprReport(out("twelve"), "<beliefNodes/><friedkin alpha='0.5'>" + twelve + "</interactions></friedkin>",
                          "<format>html</format>"));
    auto many = make();
    many->open();
    CNetCache second(catalogue, bprNetwork("net"));
    many->append(second);
    many->close();
    const std::string manyPage = readFile(out("twelve") + "_friedkin.html");
    // Eleven names are printed, and the total in parentheses stands in for the rest, so one set
    // more than the limit is enough to show the cut.
    EXPECT_NE(manyPage.find("s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, ...(12 total)"), std::string::npos)
        << manyPage;
}

TEST_F(BeliefPropagationReport, AverageInfluenceCellsBelowTheCut)
{
    parseScript(bprReport(out("cut"), "<beliefNodes/><friedkin alpha='0.5'>" + bprInteractions + "</friedkin>"));
    auto report = make();
    report->open();
    CNetCache cache(catalogue, makeNetwork("net", {{bprAgents, {"a", "b"}}}));
    // The algorithm and the listener are filled by hand, so the influence values can be placed
    // exactly on both sides of the cut. Offset 0 and total 2 must agree with the 2 x 2 size of W
    // and of the influence graph.
    belief_propagation::algorithms::Friedkin<CReportBeliefPropagation::SparseNet> algorithm;
    algorithm.nodesetPositions.offsets[bprAgents] = 0;
    algorithm.nodesetPositions.total = 2;
    algorithm.W.resize(2, 2, 0);
    algorithm.W.setEdge(0, 1, 0.5f);
    belief_propagation::analysis::AverageInfluence<CReportBeliefPropagation::SparseNet> listener;
    const CReportBeliefPropagation::BeliefNode peace(bprBeliefs, "peace");
    const CReportBeliefPropagation::BeliefNode war(bprBeliefs, "war");
    auto& entry = listener.results[peace];
    // With a count of 1 the average equals the stored value, so the numbers below reach the cut
    // unscaled.
    entry.iterationCount = 1;
    entry.influence.resize(2, 2, 0);
    // This value lies on the cut and is kept; 0.00009 in the other direction lies just below and
    // is dropped.
    entry.influence.setEdge(0, 1, 0.0001f);
    entry.influence.setEdge(1, 0, 0.00009f);
    Network network;
    // War is passed as a belief but has no entry in the listener's results. It gets no graph, yet
    // still appears in the belief node set of the new network.
    report->createAverageInfluenceNetwork(algorithm, listener, cache, bprAgents, {peace, war}, network);
    EXPECT_EQ(network.id, "Friedkin Average Influence for Agent");
    const auto graph = network.getGraph(kvr::GraphID(bprAgents, bprAgents, "peace"), true);
    EXPECT_FLOAT_EQ((*graph)(0, 1), 0.0001f);
    EXPECT_FALSE(graph->isEdge(1, 0));
    // With false as the last argument, a missing graph is reported by the end iterator, so its
    // absence can be tested.
    EXPECT_EQ(network.getGraph(kvr::GraphID(bprAgents, bprAgents, "war"), false), network.graphs.end());
    // The weights of W are written out beside the influence graphs, so the network also shows who
    // acts on whom.
    EXPECT_FLOAT_EQ((*network.getGraph(kvr::GraphID(bprAgents, bprAgents, "Interaction network"), true))(0, 1), 0.5f);
    const auto beliefs = network.getNodeSet(kvr::NodeSetID(kvr::Belief, "belief"), true);
    EXPECT_EQ(beliefs->nodeIds, (std::vector<kvr::string_lowercase>{"peace", "war"}));
    report->close();
}

TEST_F(BeliefPropagationReport, TwoNetworksKeepTheirOwnFiles)
{
    parseScript(bprReport(out("two"), "<beliefNodes><belief nodesetId='belief' id='peace'/></beliefNodes>"
                                      "<friedkin alpha='0.5'><interactions><nodeset type='agent' id='agent'/>"
                                      "<nodeset type='organization' id='organization'/></interactions></friedkin>",
                          "<format>html</format><format>csv</format><format>dynetml</format>"));
    // The wiring of make() is repeated here because the report has a different type, one that
    // records its line charts. The loader is set up for two networks, and the output names then
    // carry the network ID.
    loader = std::make_unique<CountingLoader>(catalogue, 2);
    auto report = std::make_unique<RecordingLineCharts<CReportBeliefPropagation> >(catalogue, *script);
    report->setReportId("beliefPropagation");
    report->streamManager = &manager;
    report->progressListener = &progress;
    report->scriptLoader = loader.get();
    report->open();
    CNetCache first(catalogue, bprNetwork("first"));
    // The blank and the slash in this ID test the file names: in those of the pages, CSV and XML
    // files both become "_", giving "sec_ond_x".
    CNetCache second(catalogue, bprNetwork("sec ond/x", true));
    report->append(first);
    // The first network lacks the organizations: dropped for its run only.
    EXPECT_EQ(report->friedkin.interactionNodesets.size(), 1u);
    // A copy, taken now because the second append replaces the results in the report.
    const auto firstHistory = report->friedkinResults.whoKnowsWhatWhen.history;
    report->append(second);
    report->close();
    // The organization set left out for the first network is back, so dropping it did not alter
    // what the script asked for.
    EXPECT_EQ(report->friedkin.interactionNodesets.size(), 2u);
    // Nothing of the first network's run is kept: one initial vector over
    // the second network's six interaction nodes, then one per iteration.
    const auto& history = report->friedkinResults.whoKnowsWhatWhen.history.at(report->beliefNodes[0]);
    EXPECT_EQ(history.front().size(), 6u);
    EXPECT_EQ(history.size(), report->friedkinResults.whoIsInfluentialInGeneral.influence.at(report->beliefNodes[0]).size() + 1);
    // The first run had only the four agents, which shows that the vector length follows the node
    // sets found in each network.
    EXPECT_EQ(firstHistory.at(report->beliefNodes[0]).front().size(), 4u);
    // Average influence is written once for each interaction node set, so the second network has a
    // file for organizations as well as one for agents.
    EXPECT_TRUE(fs::exists(out("two") + "_sec_ond_x_-_Friedkin_Average_Influence_for_Organization.xml"));
    EXPECT_TRUE(fs::exists(out("two") + "_friedkin_first.html"));
    EXPECT_TRUE(fs::exists(out("two") + "_friedkin_sec_ond_x.html"));
    EXPECT_TRUE(fs::exists(out("two") + "_friedkin_sec_ond_x.csv"));
    EXPECT_TRUE(fs::exists(out("two") + "_sec_ond_x_-_Friedkin_Average_Influence_for_Agent.xml"));
    EXPECT_TRUE(fs::exists(out("two") + "_sec_ond_x_-_Friedkin_Final_Period.xml"));
    // Chart names keep the blank and replace the "/".
    std::vector<std::string> charts;
    // Only the last part of the path is compared, so the result does not depend on the output
    // directory. The list holds one chart per network, in the order in which they were appended.
    for (const auto& chart : report->charts) charts.push_back(fs::path(chart.first).filename().string());
    EXPECT_EQ(charts, (std::vector<std::string>{"two-first-friedkin-belief-peace-agent.png",
                                                "two-sec ond_x-friedkin-belief-peace-agent.png"}));
}

}  // namespace
