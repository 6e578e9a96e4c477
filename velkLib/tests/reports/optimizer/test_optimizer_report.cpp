// The optimizer report inside the library: the settings each page shows by
// method, the progress table (golden rows of a hand-made record), the
// output networks and pages of two networks, the progress it passes on
// (against the optimizer's own events on the same seed), an optimizer
// failure, and its pages in the browser.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "kelvra/random_init.h"
#include "test_support/html_checker.h"
#include "velk/reports/optimizer/velkreports_optimizer.h"

using namespace report_test;

namespace {

// The objective argument is pasted in as the first child of the objective element, ahead of the
// measures, so "<product/>" turns the same script into a product objective and an empty string
// leaves the element with its measures alone. The single term is the density of matrix "g", the
// graph that ortNetwork adds.
std::string ortParameters(const std::string& method, const std::string& objective = "")
{
    return "<parameters>" + method +
           "<variables><matrix id='g'/></variables><objective>" + objective +
           "<measures><measure id='density'><input><matrix id='g'/></input><value>max</value></measure>"
           "</measures></objective></parameters>";
}

// The coefficient 0.5 lies inside the open range 0 to 1 that the optimizer accepts. The type
// starts with a capital S here and a small one in the failure test, and both select annealing.
const std::string kOrtAnnealing =
    "<method type='SimulatedAnnealing'><initialTemperature>1</initialTemperature>"
    "<temperatureCoefficient>0.5</temperatureCoefficient></method>";
const std::string kOrtMonteCarlo = "<method type='monteCarlo'><numExperiments>20</numExperiments></method>";

// Six agents with a loop-free graph "g" of a few links.
Network ortNetwork(const std::string& id)
{
    // The links are a to b, b to c and d to e, which leaves f without any. The id matters to the
    // tests: it shows up on the page after "Input data: " and in the id of the output network.
    Network network = makeNetwork(id, {{nodeset("agent"), {"a", "b", "c", "d", "e", "f"}}});
    auto graph = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"));
    graph->setEdge(0, 1, 1.0f);
    graph->setEdge(1, 2, 1.0f);
    graph->setEdge(3, 4, 1.0f);
    graph->matrixProperties.diagonal = false;
    return network;
}

std::size_t ortCount(const std::string& text, const std::string& part)
{
    // The search resumes one character after the last hit, so overlapping hits count too: "aa"
    // occurs twice in "aaa".
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::vector<std::string> ortLines(const std::string& text)
{
    // Blank lines are kept as empty strings, but a final line break adds no extra entry:
    // "a\n\nb\n" gives three lines. The table test relies on this for its fixed line positions.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> ortWords(const std::string& line)
{
    // Splitting at white space makes the comparisons independent of column widths. Empty cells
    // leave no trace in the result, so a test that cares about them has to look at the raw line.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

class OrtRecordingProgress : public velk::CProgress {
public:
    OrtRecordingProgress() : velk::CProgress(&sink) {}
    using velk::CProgress::advance;
    void advance(const std::string& message, int value) override
    {
        // Reports may announce other steps through the same listener. The exact match on the
        // message keeps those out, so that the list can be compared one to one with the
        // optimizer's own events.
        if (message == "Optimizing...") percentages.push_back(value);
    }
    std::ostringstream sink;
    std::vector<int> percentages;
};

// Collects the percentages straight from an optimizer that runs without a report, in order and
// with repeats, as the reference for OrtRecordingProgress.
class OrtEvents : public COptimizer::EventHandler {
public:
    void progressChange(int percent) override { percentages.push_back(percent); }
    std::vector<int> percentages;
};

class OptimizerReport : public ReportFixture {
protected:
    // The stem carries no extension: a page for stem "opt" is read back as "opt.txt" or
    // "opt.html", depending on the format. The stream manager stays with the fixture, and the
    // report only gets its address.
    std::unique_ptr<CReportOptimizer> make(const std::string& parameters, const std::string& formats,
                                           const std::string& stem)
    {
        parseScript("<report id='optimizer' filename='" + stem + "'><formats>" + formats + "</formats>" + parameters +
                    "</report>");
        auto report = std::make_unique<CReportOptimizer>(catalogue, *script);
        report->streamManager = &manager;
        report->reportAssetFolder = VELK_REPORT_ASSETS_DIR;
        return report;
    }

    // Takes the report through its whole life: open once, append once per network, close. The
    // manager is cleared at the end, and the tests read the written files only after that.
    void run(CReportOptimizer& report, const std::vector<Network>& networks)
    {
        // A fixed seed makes the random search repeatable. PassesTheOptimizersProgressOn reseeds
        // its separate optimizer with the same 11, so the two numbers must change together.
        CRandomInit::RandomReseed(11);
        report.open();
        for (const Network& network : networks) {
            CNetCache cache(catalogue, network);
            report.append(cache);
        }
        report.close();
        manager.clear();
    }
};

TEST_F(OptimizerReport, SettingsByMethod)
{
    const struct {
        std::string parameters;
        std::vector<std::string> lines;
    } cases[] = {
        {ortParameters(kOrtAnnealing),
         {"Simulated Annealing Method", "Initial temperature is 1", "Temperature coefficient is 0.5",
          "Objective function is a summation of terms."}},
        {ortParameters(kOrtMonteCarlo, "<product/>"),
         {"Monte Carlo Method", "Number of experiments is 20", "Objective function is a product of terms."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        // Both cases write to the same file. The counts of 2 below therefore also require that the
        // second report replaces the first one's page rather than adding to it.
        auto report = make(c.parameters, "<format>text</format>", out("opt"));
        run(*report, {ortNetwork("first"), ortNetwork("second")});
        const std::string page = readFile(out("opt.txt"));
        // The settings are repeated on the page of each network, hence two hits for two networks.
        // The first case names no way of combining terms and is expected to read as a summation.
        for (const std::string& line : c.lines) EXPECT_EQ(ortCount(page, line), 2u) << line << "\n" << page;
        // One page per network, in input order, and one optimised network each.
        EXPECT_EQ(ortCount(page, "Produced by VELK"), 2u);
        EXPECT_LT(page.find("Input data: first"), page.find("Input data: second"));
        // An assertion that stops the test, because the next lines index both entries.
        ASSERT_EQ(report->outputNetworks.size(), 2u);
        EXPECT_EQ(report->outputNetworks[0].id, "first optimized");
        EXPECT_EQ(report->outputNetworks[1].id, "second optimized");
        EXPECT_NE(page.find("Optimization progress:"), std::string::npos);
    }
}

// Writes the optimizer's record by hand instead of running it, so that each cell of the table is
// known in advance. The record maps an iteration to its total and its terms.
TEST_F(OptimizerReport, ProgressTable)
{
    auto report = make(ortParameters(kOrtMonteCarlo), "<format>text</format>", out("opt"));
    report->open();
    using Value = COptimizer::ObjectiveFunctionValue;
    Value three;
    three.total = 1.5f;
    three.add("density", COptimizerScript::Measure::VALUE, COptimizerScript::Measure::MAXIMIZE, 0.25f);
    three.add("density", COptimizerScript::Measure::AVG, COptimizerScript::Measure::MINIMIZE, 2.0f);
    three.add("density", COptimizerScript::Measure::STDDEV, COptimizerScript::Measure::MINIMIZE, 0.5f);
    Value one;
    one.total = 2.0f;
    one.add("density", static_cast<COptimizerScript::Measure::EStatistic>(7), COptimizerScript::Measure::MAXIMIZE,
            3.0f);
    // The entries go in as 4, 0, 9 while the table is expected to list 0, 4, 9, so the rows follow
    // the iteration number and not the order of insertion.
    report->getOptimizer().optimalValues[4] = one;
    report->getOptimizer().optimalValues[0] = three;
    report->getOptimizer().optimalValues[9] = Value();

    std::ostringstream text;
    velk::utils::OutStream stream(text);
    report->printOptimizationProgress(stream);
    // The display name is asked of the report rather than written out here. It may consist of
    // several words, which is why the row helper splits it.
    const std::string name = report->getMeasureName("density");
    const std::vector<std::string> lines = ortLines(text.str());
    // Ten lines: title, header, underline, three rows for iteration 0, a blank, one row for
    // iteration 4, a blank, and one row for iteration 9. The fixed indices below depend on this
    // count.
    ASSERT_EQ(lines.size(), 10u) << text.str();
    EXPECT_EQ(ortWords(lines[0]), (std::vector<std::string>{"Optimization", "progress:"}));
    EXPECT_EQ(ortWords(lines[1]),
              (std::vector<std::string>{"Iteration", "Objective", "Objective", "Term", "Measure", "Statistic",
                                        "Operation", "Value"}));
    const std::vector<std::string> underline = ortWords(lines[2]);
    // The header has eight words but only six columns, since a heading can span several words. A
    // full row has the same six cells: iteration, total, measure, statistic, operation and value.
    ASSERT_EQ(underline.size(), 6u) << lines[2];
    for (const std::string& dashes : underline) EXPECT_EQ(dashes.find_first_not_of('-'), std::string::npos);
    // Iteration 0: three terms, the further two under two empty cells.
    const auto row = [&](std::vector<std::string> words, const std::string& statistic, const std::string& operation,
                         const std::string& value) {
        // The leading cells arrive by value, so the helper can extend its own copy. Given "0" and
        // "1.5" it yields those two, the words of the measure name, then statistic, operation and
        // value.
        for (const std::string& w : ortWords(name)) words.push_back(w);
        words.insert(words.end(), {statistic, operation, value});
        return words;
    };
    EXPECT_EQ(ortWords(lines[3]), row({"0", "1.5"}, "value", "maximize", "0.25"));
    // Checked on the raw line because ortWords would not notice whether the two leading cells are
    // blank or missing altogether.
    EXPECT_EQ(lines[4].substr(0, 20), std::string(20, ' ')) << lines[4];
    EXPECT_EQ(ortWords(lines[4]), row({}, "avg", "minimize", "2"));
    EXPECT_EQ(ortWords(lines[5]), row({}, "stddev", "minimize", "0.5"));
    EXPECT_TRUE(ortWords(lines[6]).empty());
    // An unknown statistic reads "value"; an entry without terms is one line.
    EXPECT_EQ(ortWords(lines[7]), row({"4", "2"}, "value", "maximize", "3"));
    EXPECT_TRUE(ortWords(lines[8]).empty());
    EXPECT_EQ(ortWords(lines[9]), (std::vector<std::string>{"9", "0"}));

    report->getOptimizer().optimalValues.clear();
    std::ostringstream empty;
    velk::utils::OutStream emptyStream(empty);
    report->printOptimizationProgress(emptyStream);
    EXPECT_EQ(ortWords(empty.str()), ortWords("The optimization algorithm did not create any output to report."));
}

TEST_F(OptimizerReport, PassesTheOptimizersProgressOn)
{
    auto report = make(ortParameters(kOrtMonteCarlo), "<format>text</format>", out("opt"));
    OrtRecordingProgress progress;
    report->progressListener = &progress;
    run(*report, {ortNetwork("first")});

    // The optimizer alone on the same seed and script.
    COptimizer optimizer(catalogue);
    OrtEvents events;
    optimizer.eventHandler = &events;
    optimizer.script = report->getScript();
    CRandomInit::RandomReseed(11);
    optimizer.run(ortNetwork("first"));
    // Without this check, two empty lists would compare equal and the test would pass with no
    // progress reported at all.
    ASSERT_FALSE(events.percentages.empty());
    EXPECT_EQ(progress.percentages, events.percentages);
}

TEST_F(OptimizerReport, AnOptimizerFailureHandsNothingOver)
{
    // The coefficient 1 is the excluded upper bound, the smallest value that is too large.
    auto report = make(ortParameters("<method type='simulatedAnnealing'><temperatureCoefficient>1"
                                     "</temperatureCoefficient></method>"),
                       "<format>text</format>", out("opt"));
    report->open();
    CNetCache cache(catalogue, ortNetwork("first"));
    // The bad coefficient surfaces while a network is being appended, not at open, which has
    // already succeeded here.
    EXPECT_EQ(caught([&] { report->append(cache); }), "temperatureCoefficient must be greater than 0 and less than 1");
    EXPECT_TRUE(report->outputNetworks.empty());
    manager.clear();
    // Without "variables" the script reader refuses.
    auto incomplete = make("<parameters><objective/></parameters>", "<format>text</format>", out("opt"));
    // Building the report does not raise the error; it comes from open, so the call under test is
    // open alone.
    EXPECT_EQ(caught([&] { incomplete->open(); }), "<parameters> has no <variables> child");
}

// Kept (with the folder variable set, by the CTest step
// optimizer_pages_write) for the headless-Chromium check.
TEST_F(OptimizerReport, PagesForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_OPTIMIZER_PAGES_DIR");
    auto report = make(ortParameters(kOrtAnnealing), "<format>html</format>", folder + "/opt");
    // This serves as a network id and so travels into the page as data. The string must be absent
    // from the HTML source, yet it is listed among the texts the browser should show, which both
    // hold only if its angle brackets are escaped.
    const std::string markup = "b<i>x</i>";
    run(*report, {ortNetwork("first"), ortNetwork(markup)});
    const std::string html = readFile(folder + "/opt.html");
    EXPECT_EQ(test_support::htmlNestingErrors(folder + "/opt.html"), "errors []");
    EXPECT_EQ(ortCount(html, "Produced by VELK"), 2u);
    EXPECT_EQ(html.find(markup), std::string::npos) << "data text written as markup";
    // Every page written is opened: the report and its data description.
    std::string expect = "{" + json("opt.html") + ": {\"texts\": " +
                         jsonList({"Simulated Annealing Method", "Optimization progress:", markup}) +
                         ", \"ranked\": " + rankedTables(html) + ", \"charts\": {}}";
    // The order of directory entries is unspecified, which does no harm because each becomes a
    // separate key of one JSON object. The main page is skipped as it already has its own, fuller
    // entry.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".html" || name == "opt.html") continue;
        expect += ", " + json(name) + ": {\"texts\": [], \"ranked\": " + rankedTables(readFile(entry.path().string())) +
                  ", \"charts\": {}}";
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the test returns.
    std::ofstream(folder + "/browser-expect.json") << expect << "}\n";
}

}  // namespace
