// Whole-process runs of the QAP and optimizer reports through velk: both
// reports in one script end in success with every page and the CSV file;
// a QAP problem without independents, a dependent graph a network lacks and
// an optimizer setting out of range end with status 8 and say what failed.
// With the folder variable set (the CTest step qap_optimizer_run_pages_write)
// each run works in a subfolder that the headless-Chromium check then opens:
// no console error, no request leaving the machine, the QAP models table a
// DataTable, the trial titles read as their characters and a network id
// holding markup shown as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"
#include "test_support/process_runner.h"

namespace {

using namespace report_run;

// The tests that write HTML pass this name to keepInFolderOf with a subfolder of their own. The
// first test also reads the variable itself, to decide whether to write the browser expectations.
const char* const kQorPagesVariable = "VELK_QAP_OPTIMIZER_RUN_PAGES_DIR";
// Serves as a network id in the data, in the script and as expected text. It must be escaped
// wherever it goes into XML or HTML, while the browser should show exactly these characters.
const std::string kQorMarkupNetwork = "b<i>x</i>";

// Gives p0 to p9 in a fixed order. Each network in this file uses this one node set, so their
// graphs have the same rows and columns.
std::vector<std::string> qorAgents()
{
    std::vector<std::string> agents;
    for (int i = 0; i < 10; ++i) agents.push_back("p" + std::to_string(i));
    return agents;
}

// A seeded random loop-free graph over the agents, valued 1 .. 3.
GraphSpec qorGraph(const std::string& id, unsigned seed)
{
    const std::vector<std::string> agents = qorAgents();
    // The standard fixes the output sequence of mt19937, and the code takes plain remainders
    // instead of a library distribution, so a seed gives the same graph on every platform.
    std::mt19937 generator(seed);
    GraphSpec spec{id, "agent", "agent", {}};
    // The order of draws is part of the result. A diagonal pair draws nothing, any other pair
    // draws once, and a pair that becomes a link draws again for its value. One draw more or less
    // changes every later link of that seed.
    for (std::size_t i = 0; i < agents.size(); ++i)
        for (std::size_t j = 0; j < agents.size(); ++j)
            if (i != j && generator() % 3 == 0) {
                spec.links.emplace_back(agents[i], agents[j]);
                // The remainder 0, 1 or 2 becomes the value 1, 2 or 3, so no link has the value
                // zero. Values run parallel to the links: one is pushed for each link.
                spec.values.push_back(1.0f + static_cast<float>(generator() % 3));
            }
    return spec;
}

// An empty network name asks for the graph from each network of the run, otherwise from the named
// one alone. The strings go into the XML unescaped, so callers must pass plain ids.
std::string qorVariable(const std::string& tag, const std::string& network, const std::string& graph)
{
    const std::string from = network.empty() ? "<eachMetaMatrix/>" : "<metaMatrix id=\"" + network + "\"/>";
    return "<" + tag + "><extractFrom>" + from + "</extractFrom><extract><matrix id=\"" + graph +
           "\" transform=\"NONE\"/></extract></" + tag + ">";
}

// Both arguments are pasted in as finished XML elements, so the caller is responsible for their
// form.
std::string qorQap(const std::string& formats, const std::string& parameters)
{
    return "<report id=\"qap\" filename=\"qap\"><formats>" + formats +
           "</formats><parameters><graphType rowNodesetId=\"agent\" colNodesetId=\"agent\"/>" + parameters +
           "</parameters></report>";
}

// Only the method element varies between callers. The objective is fixed: maximise the density of
// x1, so the network must hold a graph with that id.
std::string qorOptimizer(const std::string& method)
{
    return "<report id=\"optimizer\" filename=\"opt\"><formats><format>html</format><format>text</format>"
           "</formats><parameters>" +
           method +
           "<variables><matrix id=\"x1\"/></variables><objective><measures><measure id=\"density\"><input>"
           "<matrix id=\"x1\"/></input><value>max</value></measure></measures></objective></parameters></report>";
}

// For text of whitespace only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
// is empty. For "ab\n" the last kept position is 1 and two characters remain.
std::string qorTrimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(" \n\r\t") + 1); }

TEST(QapOptimizerRun, BothReportsThroughVelk)
{
    ReportRun run("velk_qap_optimizer");
    run.keepInFolderOf(kQorPagesVariable, "both");
    run.network("n1.xml", dynetmlXml("n1", {{"agent", qorAgents()}},
                                      {qorGraph("y", 1), qorGraph("x1", 2), qorGraph("x2", 3)}));
    // This network has x1 but no x2, so the two independent variables below do not find the same
    // number of graphs.
    run.network("bx.xml", dynetmlXml(kQorMarkupNetwork, {{"agent", qorAgents()}}, {qorGraph("x1", 4)}));
    const std::string qap = qorQap(
        "<format>html</format><format>text</format><format>csv</format>",
        qorVariable("dependent", "n1", "y") + qorVariable("independent", "", "x1") +
            qorVariable("independent", "", "x2") +
            "<doCorrelation/><doYPermutationRegression/><doDekkerRegression/><numberOfPermutations>40"
            "</numberOfPermutations><regressionModels><model linearVars=\"X1,X2\" quadraticVars=\"\"/>"
            "<model linearVars=\"X1,X3\" quadraticVars=\"X1xX3\"/></regressionModels>");
    const std::string optimizer =
        qorOptimizer("<method type=\"monteCarlo\"><numExperiments>20</numExperiments></method>");
    // The run names its networks by the script's ids: the second one's holds
    // markup (its file keeps a plain name).
    std::string script = ReportRun::script({"n1", "bx"}, "", qap + optimizer);
    const std::string plain = "<metaMatrix id=\"bx\"";
    // Only the first match is replaced. If the script no longer holds this exact text, find gives
    // npos and replace throws out_of_range, so the test cannot go on with the plain id.
    script.replace(script.find(plain), plain.size(), "<metaMatrix id=\"" + xmlAttribute(kQorMarkupNetwork) + "\"");
    run.write("script.xml", script);
    // The script was altered after it was built, so the program is started directly here and not
    // through run.velk. The relative file names resolve because the run's folder is the working
    // directory.
    const test_support::ProcessRun velk = test_support::runProcess(
        VELK_EXECUTABLE, {"-m", catalogue(), "-s", "script.xml", "-l", "velk_log.txt"}, run.path.string());
    // Set by hand because run.velk was not used; the failure message below prints it.
    run.console = velk.output + velk.errors;
    ASSERT_EQ(velk.status, 0) << run.console;
    for (const char* name : {"qap.html", "qap.txt", "qap.csv", "opt.html", "opt.txt"})
        EXPECT_TRUE(run.exists(name)) << name;
    const std::string html = run.read("qap.html");
    for (const char* part : {"Correlation Matrix", "Regression Models", "Regression Results", "Sig.Y-Perm",
                             "Sig.Dekker", "Proportion &ge; Observed"})
        EXPECT_TRUE(contains(html, part)) << part;
    EXPECT_TRUE(contains(html, "b&lt;i&gt;x&lt;/i&gt;")) << html;
    // Together with the check above, this proves that the id is present and escaped at every
    // place, not just at one.
    EXPECT_FALSE(contains(html, kQorMarkupNetwork)) << "data text written as markup";
    EXPECT_TRUE(contains(run.read("qap.csv"), "Correlation Matrix"));
    const std::string text = run.read("opt.txt");
    EXPECT_TRUE(contains(text, "Number of experiments is 20")) << text;
    EXPECT_TRUE(contains(run.read("opt.html"), "Optimization progress:"));
    run.checkPages();

    const std::string ranked = test_support::rankedTables(html);
    EXPECT_EQ(ranked, "[true]");
    const char* folder = std::getenv(kQorPagesVariable);
    // Without the variable the test ends here, with all its own checks done. What follows only
    // prepares the later browser step.
    if (folder == nullptr || *folder == '\0') return;
    std::ofstream(fs::path(folder) / "browser-folder-expect.json")
        << "{" << test_support::json("both/qap.html") << ": {\"texts\": "
        << test_support::jsonList({"Proportion \u2265 Observed", "Proportion \u2264 Observed", "Regression Models",
                                   kQorMarkupNetwork})
        << ", \"ranked\": " << ranked << "}, " << test_support::json("both/opt.html") << ": {\"texts\": "
        << test_support::jsonList({"Monte Carlo Method", "Optimization progress:", kQorMarkupNetwork}) << "}}\n";
}

TEST(QapOptimizerRun, NoIndependentFailsTheRun)
{
    ReportRun run("velk_qap_no_independent");
    run.keepInFolderOf(kQorPagesVariable, "no-independent");
    run.network("n1.xml", dynetmlXml("n1", {{"agent", qorAgents()}}, {qorGraph("y", 1)}));
    // The independent variable asks each network for y, but n1 is the only network and also the
    // dependent one, so no independent variable is left.
    const std::string qap = qorQap("<format>html</format><format>csv</format>",
                                   qorVariable("dependent", "n1", "y") + qorVariable("independent", "", "y") +
                                       "<doCorrelation/><doYPermutationRegression/>");
    EXPECT_EQ(run.velk({"n1"}, "", qap), 8) << run.console;
    const std::string message =
        "No independent variable has been added. This can occur if there is only one meta-network, since the "
        "dependent network is never added as an independent network.";
    EXPECT_TRUE(contains(run.console, "Report qap failed: " + message)) << run.console;
    const std::string html = run.read("qap.html");
    // Correlation and regression were both requested, and each must show its own error on the
    // page.
    EXPECT_TRUE(contains(html, "Correlation Error"));
    EXPECT_TRUE(contains(html, "Regression Error"));
    // "</html>" has 7 characters, so this compares the end of the page and shows that it was
    // closed despite the failure. On a page shorter than that the subtraction wraps and substr
    // throws, which also fails the test.
    EXPECT_EQ(qorTrimmed(html).substr(qorTrimmed(html).size() - 7), "</html>");
    run.checkPages();
}

TEST(QapOptimizerRun, MissingDependentGraphFailsTheRun)
{
    ReportRun run("velk_qap_extraction");
    run.keepInFolderOf(kQorPagesVariable, "extraction");
    // The network holds x1 only, so the dependent graph y cannot be found although the independent
    // one exists.
    run.network("n1.xml", dynetmlXml("n1", {{"agent", qorAgents()}}, {qorGraph("x1", 1)}));
    const std::string qap = qorQap("<format>html</format><format>csv</format>",
                                   qorVariable("dependent", "n1", "y") + qorVariable("independent", "", "x1") +
                                       "<doCorrelation/>");
    EXPECT_EQ(run.velk({"n1"}, "", qap), 8) << run.console;
    EXPECT_TRUE(contains(run.console,
                         "Report qap failed: There was a problem extracting the input data from the meta-networks."))
        << run.console;
    const std::string html = run.read("qap.html");
    EXPECT_TRUE(contains(html, "Extraction Error"));
    // The failed page lacks this line but, as the next check shows, still ends as complete HTML.
    EXPECT_FALSE(contains(html, "Produced by VELK"));
    EXPECT_EQ(qorTrimmed(html).substr(qorTrimmed(html).size() - 7), "</html>");
    // Existence is checked separately from content: the CSV file must be there and hold nothing.
    EXPECT_TRUE(run.exists("qap.csv"));
    EXPECT_EQ(run.read("qap.csv"), "");
    run.checkPages();
}

TEST(QapOptimizerRun, TemperatureCoefficientOneFailsTheRun)
{
    ReportRun run("velk_optimizer_coefficient");
    run.network("n1.xml", dynetmlXml("n1", {{"agent", qorAgents()}}, {qorGraph("x1", 1)}));
    // The value 1 is the excluded upper limit of the allowed range, so it tests the boundary
    // itself.
    const std::string optimizer = qorOptimizer(
        "<method type=\"simulatedAnnealing\"><temperatureCoefficient>1</temperatureCoefficient></method>");
    // Only the text page: the run stops inside the report.
    std::string textOnly = optimizer;
    // Removes the HTML format element and leaves the text one. With no HTML page requested, this
    // test neither keeps a folder nor calls checkPages.
    textOnly.replace(textOnly.find("<format>html</format>"), std::string("<format>html</format>").size(), "");
    EXPECT_EQ(run.velk({"n1"}, "", textOnly), 8) << run.console;
    EXPECT_TRUE(contains(run.console, "temperatureCoefficient must be greater than 0 and less than 1")) << run.console;
}

}  // namespace
