// The key-change report and the trend-chart builder it draws with: the
// datasets handed to the chart operation over a series of networks, series
// preparation, chart file names, the title's network list and the series
// limit. Expected top nodes are worked by hand from the union's degrees.

#include <gtest/gtest.h>

#include <algorithm>

#include "../framework/report_test_support.h"
#include "kelvra/kvr_exception.h"
#include "test_support/html_checker.h"
#include "velk/reports/framework/trend_analysis_charts.h"
#include "velk/reports/key_entity/velkreports_key_change.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

// Both ends of kGraph use this id, so the graph is square and a node's row and column numbers
// agree.
const kvr::NodeSetID kAgents = nodeset("agent");
// Must stay below kAgents: constants at namespace scope in one file are initialised in the order
// they are written.
const kvr::GraphID kGraph(kAgents, kAgents, "g");

// Keeps what the report hands to its line-chart operation.
class ChartCapture : public CReportKeyChange {
public:
    using CReportKeyChange::CReportKeyChange;
    // Holds its own copies, so a test can inspect the charts after the report's call has returned.
    struct Chart {
        velk::reports::CategoryDataset dataset;
        velk::reports::LineChartParameters parameters;
    };
    // Records first, then passes the call on to the real report, so the chart files are still
    // written and the tests can look for them on disk.
    bool createHtmlLineChart(const velk::reports::CategoryDataset& dataset,
                             const velk::reports::LineChartParameters& parameters,
                             velk::utils::OutStream& stream) override
    {
        // The script asks for both HTML and text. Counting only calls made with an HTML stream
        // keeps a call for the text page from adding a second entry for the same chart.
        if (stream.isHtml()) charts.push_back({dataset, parameters});
        return CReportKeyChange::createHtmlLineChart(dataset, parameters, stream);
    }
    // In call order. The tests look charts up by file name and don't rely on that order.
    std::vector<Chart> charts;
};

// A network over the named agents with the listed links.
Network series(const std::string& id, const std::vector<std::string>& nodes,
               const std::vector<std::pair<std::string, std::string> >& links)
{
    Network network = makeNetwork(id, {{kAgents, nodes}});
    auto graph = network.addGraph(kGraph, static_cast<int>(nodes.size()), static_cast<int>(nodes.size()));
    // The position in nodes is the row and column number. A name that is not listed gives
    // nodes.size(), one past the last row, so links may only use listed names.
    const auto index = [&](const std::string& node) {
        return static_cast<int>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin());
    };
    // Links are directed, row to column, with weight 1: {"a", "c"} in the first network of the
    // top-node test sets row 0, column 2.
    for (const auto& link : links) graph->setEdge(index(link.first), index(link.second), 1);
    return network;
}

class KeyChange : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // The file name has no extension. Each format adds its own, giving keychange.html and
        // keychange.txt, and chart names start from the same stem.
        parseScript("<report id='keyChange' filename='" + out("keychange") +
                        "'><formats><format>html</format><format>text</format></formats></report>",
                    "", "<measures allMeasures='true'/>");
    }

    // Runs the report over the networks as the large-scale driver does.
    std::unique_ptr<ChartCapture> run(const std::vector<Network>& networks, int announced)
    {
        // The report keeps a raw pointer to the loader and is returned to the caller, so the
        // loader lives in the fixture. A second run() in one test destroys the loader that an
        // earlier report points to. The announced count must cover all networks, because an append
        // beyond it throws.
        loader = std::make_unique<CountingLoader>(catalogue, announced);
        auto report = std::make_unique<ChartCapture>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = &progress;
        // Has to be set before open(), which throws when there is no loader.
        report->scriptLoader = loader.get();
        report->open();
        for (const Network& network : networks) {
            // Each cache lives for one turn of the loop, so the report must have taken what it
            // needs from it when append returns.
            CNetCache cache(catalogue, network);
            report->append(cache);
        }
        // The tests read the output files once run() has returned, so closing the report and
        // clearing the manager both belong here, in this order.
        report->close();
        manager.clear();
        return report;
    }

    // Declared before progress, which takes its address: members are built in order of declaration
    // and destroyed in reverse.
    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
    std::unique_ptr<CountingLoader> loader;
};

// The eight links are all different, so the union's degrees add up to 16. Node a is on a-b, a-c,
// a-d, a-e and h-a, which makes 5; b is on a-b, b-c and b-d, which makes 3.
TEST_F(KeyChange, ChartsOfTheUnionsTopNodesAcrossTheSeries)
{
    // Union degrees (in + out): a 5, b 3, c 2, d 2, e f g h 1 each; e comes
    // first of the ties in the union's node order and is absent from the
    // first and the third network.
    const std::vector<Network> networks = {
        series("n1", {"a", "b", "c", "d"}, {{"a", "b"}, {"a", "c"}, {"a", "d"}}),
        series("n2", {"a", "b", "c", "e", "f", "g"}, {{"a", "e"}, {"b", "c"}, {"f", "g"}}),
        series("n3", {"a", "b", "d", "h"}, {{"b", "d"}, {"h", "a"}}),
    };
    auto report = run(networks, 3);
    // One chart per node-level result of the three measures.
    ASSERT_EQ(report->charts.size(), 3u);
    const auto degreeChart = std::find_if(report->charts.begin(), report->charts.end(), [](const auto& chart) {
        return chart.parameters.fileName.find("-totalDegreeCentrality-graph-g-overtime.png") != std::string::npos;
    });
    // Stops the test here, since the next line dereferences the iterator.
    ASSERT_NE(degreeChart, report->charts.end());
    const auto& degree = *degreeChart;
    EXPECT_EQ(degree.dataset.columnKeys, (std::vector<std::string>{"n1", "n2", "n3"}));
    // Rows run by falling degree, and ties keep node order: c before d at 2, then e ahead of f, g
    // and h at 1. The chart stops after five rows, so those last three are left out.
    EXPECT_EQ(degree.dataset.rowKeys, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    ASSERT_EQ(degree.dataset.values.size(), 5u);
    const std::vector<float>& e = degree.dataset.values[4];
    ASSERT_EQ(e.size(), 3u);
    // A node missing from a network is plotted as exactly zero, not left out, so every row has one
    // value per network.
    EXPECT_EQ(e[0], 0.0f);
    // Only the second network has the link a to e, which gives e a value above zero there.
    EXPECT_GT(e[1], 0.0f);
    EXPECT_EQ(e[2], 0.0f);
    EXPECT_EQ(degree.parameters.xAxisTitle, "Period");
    EXPECT_EQ(degree.parameters.yAxisTitle, "Value");
    EXPECT_EQ(degree.parameters.width, 800);
    EXPECT_EQ(degree.parameters.height, 500);

    const std::string html = readFile(out("keychange.html"));
    const std::string text = readFile(out("keychange.txt"));
    for (const std::string* page : {&html, &text}) {
        EXPECT_NE(page->find(report->getMeasureName(std::string("totalDegreeCentrality"))), std::string::npos);
        EXPECT_NE(page->find("KEY CHANGE REPORT"), std::string::npos);
        // Ids are joined in the order they were appended. Three is under the title's limit, so no
        // total follows.
        EXPECT_NE(page->find("n1, n2, n3"), std::string::npos);
        EXPECT_NE(page->find("These are line charts of measure values"), std::string::npos);
    }
    // Each chart's script sits beside the page; the page is complete.
    for (const auto& chart : report->charts) {
        // Drops the four characters of ".png", so "x-overtime.png" becomes "x-overtime.js".
        const std::string script = chart.parameters.fileName.substr(0, chart.parameters.fileName.size() - 4) + ".js";
        EXPECT_TRUE(std::filesystem::exists(script)) << script;
    }
    const std::size_t end = html.find_last_not_of(" \r\n");
    // A blank or empty page gives npos, which must not reach the arithmetic below.
    ASSERT_NE(end, std::string::npos);
    // end is the index of the last visible character. The closing tag has seven characters, so it
    // starts six before that.
    EXPECT_EQ(html.substr(end - 6, 7), "</html>");
    EXPECT_EQ(test_support::htmlNestingErrors(out("keychange.html")), "errors []");
}

// Twelve is one more than the limit, the smallest series that is cut short: eleven ids are listed,
// and the total still counts all twelve.
TEST_F(KeyChange, TitleListsAtMostElevenNetworks)
{
    std::vector<Network> networks;
    for (int i = 1; i <= 12; ++i) networks.push_back(series("t" + std::to_string(i), {"a", "b"}, {{"a", "b"}}));
    run(networks, 12);
    const std::string text = readFile(out("keychange.txt"));
    EXPECT_NE(text.find("t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, ...(12 total)"), std::string::npos) << text;
}

TEST_F(KeyChange, AFourthNetworkExceedsTheAnnouncedThree)
{
    loader = std::make_unique<CountingLoader>(catalogue, 3);
    // Built by hand instead of through run(), because the exception has to be caught at one
    // particular append.
    ChartCapture report(catalogue, *script);
    report.streamManager = &manager;
    report.progressListener = &progress;
    report.scriptLoader = loader.get();
    report.open();
    for (int i = 0; i < 3; ++i) {
        CNetCache cache(catalogue, series("s" + std::to_string(i), {"a", "b"}, {{"a", "b"}}));
        report.append(cache);
    }
    CNetCache fourth(catalogue, series("s3", {"a", "b"}, {{"a", "b"}}));
    try {
        report.append(fourth);
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below cannot swallow it.
        FAIL() << "no exception";
    } catch (const kvr_exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The netcache cannot be added because the number of time periods has been exceeded.");
    }
    // Gets neither a loader nor a progress listener; the message shows that open() stops at the
    // loader.
    ChartCapture unloaded(catalogue, *script);
    unloaded.streamManager = &manager;
    try {
        unloaded.open();
        FAIL() << "no exception";
    } catch (const kvr_exception& error) {
        EXPECT_EQ(std::string(error.what()), "Attempt to dereference a null pointer of type VelkScriptLoader");
    }
    manager.clear();
}

TEST(TrendAnalysisCharts, SeriesPreparation)
{
    struct Case {
        std::vector<float> scales;
        std::vector<float> values;
        std::vector<float> expected;
    };
    // In the first row 6 / 3 = 2 and 1.5 / 3 = 0.5, while the value that was not computed becomes
    // 0. In the second, scales of 0 and -1 are not applied, so 6 and 4 stay as they are, and only
    // 4 / 2 = 2 is scaled. Empty input stays empty.
    const Case cases[] = {
        {{3, 3, 3}, {6, velk::dynamic::NOT_COMPUTED, 1.5f}, {2, 0, 0.5f}},
        {{0, -1, 2}, {6, 4, 4}, {6, 4, 2}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        // The function changes its second argument in place, so it works on a copy of the table's
        // row.
        std::vector<float> values = c.values;
        velk::TrendAnalysisCharts::replaceMissingValuesAndScale(c.scales, values);
        // Exact comparison of floats works because these quotients have exact binary forms.
        EXPECT_EQ(values, c.expected);
    }
    // Two values against one scale: unequal lengths throw instead of being cut to the shorter one.
    std::vector<float> row{1, 2};
    try {
        velk::TrendAnalysisCharts::replaceMissingValuesAndScale({1}, row);
        FAIL() << "no exception";
    } catch (const kvr_exception& error) {
        EXPECT_EQ(std::string(error.what()), "Vectors do not have equal length.");
    }
}

// Slash, backslash and colon in the chart's name each become an underscore, while dots stay:
// "../x\y:z" turns into ".._x_y_z". The folder part from the script keeps its separators. The
// report is never opened, so the name depends only on the script and the argument.
TEST_F(KeyChange, ChartFileNamesKeepDataInsideTheFolder)
{
    ChartCapture report(catalogue, *script);
    velk::dynamic::MeasureValues values(1);
    velk::TrendAnalysisCharts charts(report, values);
    EXPECT_EQ(charts.chartFileName("density-graph-g1"), out("keychange") + "-density-graph-g1-overtime.png");
    EXPECT_EQ(charts.chartFileName("density-graph-../x\\y:z"), out("keychange") + "-density-graph-.._x_y_z-overtime.png");
}

}  // namespace
