// The statistical distribution report inside the library: its parameters and
// their errors, the page's tables (input description, statistic table,
// estimates) and the fitted-CDF charts a recording subclass captures, node
// values scaled by their node-level scale, a measure the script does not
// request, a second network with a negative value, and the "graph"
// parameter choosing the measure's input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/ranked_entity_support.h"
#include "../framework/report_test_support.h"
#include "kelvra/random_init.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/statistics/velkreports_statistical_distribution.h"

using namespace report_test;

namespace {

using SdrReport = CReportStatisticalDistribution;

// Keeps the parameters and data of every XY chart asked for on a page.
class SdrRecording : public SdrReport {
public:
    using SdrReport::SdrReport;
    // The member order matters: createHtmlXYLineChart fills this by position as {parameters,
    // dataset}. Both are held by value, so a test can read them after the report has finished the
    // page.
    struct Chart {
        velk::reports::LineChartParameters parameters;
        velk::reports::XYDataset dataset;
    };
    // Records the request and then hands it to the base class, whose result is returned unchanged,
    // so recording does not alter what the report does. Requests on streams that are not HTML add
    // no entry, which keeps the text format from adding to the count when a report writes both
    // formats.
    bool createHtmlXYLineChart(const velk::reports::XYDataset& dataset,
                               const velk::reports::LineChartParameters& parameters,
                               velk::utils::OutStream& stream) override
    {
        if (stream.isHtml()) charts.push_back({parameters, dataset});
        return SdrReport::createHtmlXYLineChart(dataset, parameters, stream);
    }
    // In the order of the requests, and not emptied between networks. With one network appended,
    // entry m belongs to fitting method m, which the tests use as an index.
    std::vector<Chart> charts;
};

// The id and the agent-to-agent types have to agree with the graph that cache() adds, because the
// stored measure value is keyed by that graph.
const char* const kSdrGraph = "<graph id='g' sourceType='agent' source='agent' targetType='agent' target='agent'/>";
// The default request in make(). A test that wants the measure left out passes its own measures
// element instead.
const char* const kSdrMeasures = "<measures><measure id='totalDegreeCentrality'/></measures>";

// The text lines that start with the label, each split into its words.
std::vector<std::vector<std::string> > sdrRows(const std::string& text, const std::string& label)
{
    std::vector<std::vector<std::string> > rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Extraction skips whitespace, so indentation and column padding do not matter: "  Normal
        // 0.5  0.2" becomes {"Normal", "0.5", "0.2"}. A label of two words takes two cells, which
        // shifts the numbers of that row by one.
        std::istringstream words(line);
        std::vector<std::string> row{std::istream_iterator<std::string>(words), {}};
        // A blank line gives an empty row, and front() on it would be undefined, so emptiness is
        // tested first. The match is on the whole first word and is case sensitive.
        if (!row.empty() && row.front() == label) rows.push_back(row);
    }
    return rows;
}

// A test calls make() for the report, cache() for the input networks, and run() to write the
// pages, and only then reads the files or the report's getters.
class StatisticalDistributionReport : public ReportFixture {
protected:
    // The script is parsed before the report is built, since the constructor is given *script.
    // Output goes to the base name out("sd"), so the tests read sd.txt and sd.html. Use one report
    // at a time: a further call replaces loader, and the earlier report would be left with a
    // pointer to a destroyed object.
    std::unique_ptr<SdrRecording> make(const std::string& parameters, const std::string& measures = kSdrMeasures,
                                       const std::string& formats = "<format>text</format><format>html</format>")
    {
        parseScript("<report id='statisticalDistribution' filename='" + out("sd") + "'><formats>" + formats +
                        "</formats><parameters>" + parameters + "</parameters></report>",
                    "", measures);
        auto report = std::make_unique<SdrRecording>(catalogue, *script);
        report->streamManager = &manager;
        loader = std::make_unique<CountingLoader>(catalogue, 1);
        report->scriptLoader = loader.get();
        return report;
    }

    // Agents a..d with the graph "g"; the cache holds the given node values
    // of total degree centrality on g with the scale.
    std::unique_ptr<CNetCache> cache(const std::string& id, const std::vector<float>& values, float scale)
    {
        Network net = ranked_test::network(id, {{"agent", "agent", {"a", "b", "c", "d"}}});
        ranked_test::addGraph(net, "agent", "agent", "g", {{0, 1, 1}, {1, 2, 1}});
        auto result = std::make_unique<CNetCache>(catalogue, net);
        // The value is put straight into the store under the measure and graph key, so a test
        // decides exactly which numbers the report sees. The number of values is not tied to the
        // four agents: the tests pass from two to five.
        result->getMeasureCache().store.insert(
            MeasureKey(velk::Measure("totalDegreeCentrality", ranked_test::gid(net, "agent", "agent", "g"))),
            ranked_test::nodeValue(ranked_test::ns(net, "agent"), values, scale));
        return result;
    }

    // Appends the caches in the given order within one open and close, so two networks end up one
    // after the other in the same file. The caches stay owned by the caller and must live until
    // this returns.
    void run(CReport& report, const std::vector<CNetCache*>& caches)
    {
        report.open();
        for (CNetCache* c : caches) report.append(*c);
        report.close();
        manager.clear();
    }

    // Owned here because the report gets only a raw pointer. A report local to a test body is
    // destroyed before the fixture's members, so the pointer stays valid for the report's life.
    std::unique_ptr<CountingLoader> loader;
};

// The script declares just one of the two ids; the factory is expected to create either from the
// id alone. It returns a raw pointer that the test takes ownership of, and the ASSERT stops before
// a null one is dereferenced.
TEST_F(StatisticalDistributionReport, FactoryCreatesBothReports)
{
    parseScript("<report id='statisticalDistribution' filename='" + out("sd") + "'/>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    for (const char* id : {"statisticalDistribution", "statisticalNetworkMonitoring"}) {
        std::unique_ptr<CReport> report(factory.create(id));
        ASSERT_NE(report, nullptr) << id;
        EXPECT_EQ(report->getReportName(), id);
        EXPECT_TRUE(report->isLargeScale());
        EXPECT_FALSE(report->hasMultiReport());
    }
}

// These errors are raised by open(), before a network is appended. In the first case "normal" is
// accepted and "Normal" is not, so distribution names are case sensitive, and the message quotes
// the name as written.
TEST_F(StatisticalDistributionReport, ParameterErrors)
{
    const std::vector<std::pair<std::string, std::string> > cases = {
        {std::string(kSdrGraph) + "<measure id='m'/><distributions><normal/><Normal/></distributions>",
         "Unrecognized or empty distribution: Normal"},
        {kSdrGraph, "<parameters> has no <measure> child"},
        {"<measure id='m'/>", "<parameters> has no <graph> child"},
        {std::string(kSdrGraph) + "<measure/>", "<measure> has no attribute: id"},
    };
    for (const auto& c : cases) {
        auto report = make(c.first);
        EXPECT_EQ(caught([&] { report->open(); }), c.second) << c.first;
        // run() is not used here, so its final clearing of the stream manager is done by hand
        // before the next case makes a report with the same file name.
        manager.clear();
    }
}

TEST_F(StatisticalDistributionReport, WithoutDistributionsOnlyTheData)
{
    auto report = make(std::string(kSdrGraph) + "<measure id='totalDegreeCentrality'/>");
    auto c = cache("n1", {0.6f, 0.2f, 1.6f, 0.4f}, 2);
    run(*report, {c.get()});
    const std::string text = readFile(out("sd.txt"));
    // The statistic table: its header, then its underline, then the next section.
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    std::size_t header = 0;
    // The estimates tables also have a header starting with "Distribution"; the LKS column singles
    // out the statistic table. Index 0 doubles as "not found", which the assertion below relies
    // on.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (sdrRows(all[i], "Distribution").size() == 1 && all[i].find("LKS") != std::string::npos) header = i;
    ASSERT_GT(header, 0u) << text;
    EXPECT_NE(all.at(header + 1).find("-----"), std::string::npos);
    // No rows: the next lines name the first estimates table's method, whose
    // plot is not drawn, and give its header.
    EXPECT_NE(all.at(header + 2).find("Estimates by Method of Moments:"), std::string::npos) << text;
    EXPECT_EQ(sdrRows(all.at(header + 3), "Distribution").size(), 1u) << text;
    // Four estimates tables with their headers only.
    EXPECT_EQ(sdrRows(text, "Distribution").size(), 5u) << text;
    for (const char* name : {"Uniform", "Normal", "Exponential", "Gamma", "Chi", "Beta"})
        EXPECT_TRUE(sdrRows(text, name).empty()) << name;
    // Four charts with the data series alone: sorted values (scaled by 1/2)
    // against (i + 1)/n.
    ASSERT_EQ(report->charts.size(), 4u);
    // Listed in method order, the same order as the recorded charts. The spelling must equal the
    // report's own, as it is compared both in the title and inside the file name.
    const char* methods[] = {"Method of Moments", "Maximum Likelihood Estimation", "Least Squared Error",
                             "Least Kolmogrov-Smirnov Test"};
    for (std::size_t m = 0; m < 4; ++m) {
        const auto& chart = report->charts[m];
        EXPECT_EQ(chart.parameters.fileName, out("sd") + "-totalDegreeCentrality-" + methods[m] + "-plot.png");
        EXPECT_EQ(chart.parameters.title, methods[m]);
        EXPECT_EQ(chart.parameters.xAxisTitle, "X-Values");
        EXPECT_EQ(chart.parameters.yAxisTitle, "Cumulative Distribution Values");
        EXPECT_EQ(chart.parameters.width, 800);
        EXPECT_EQ(chart.parameters.height, 500);
        ASSERT_EQ(chart.dataset.seriesNames.size(), 1u);
        EXPECT_EQ(chart.dataset.seriesNames[0], report->getMeasureName(std::string("totalDegreeCentrality")));
        // The input 0.6, 0.2, 1.6, 0.4 is halved to 0.3, 0.1, 0.8, 0.2 and then sorted. Exact
        // comparison works because halving a float changes only its exponent, so 0.6f / 2 is
        // exactly 0.3f.
        EXPECT_EQ(chart.dataset.domains[0], (std::vector<float>{0.1f, 0.2f, 0.3f, 0.8f}));
        EXPECT_EQ(chart.dataset.ranges[0], (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    }
    // In velk the XY charts are not drawn: nothing stands where a plot would.
    EXPECT_EQ(readFile(out("sd.html")).find("<img"), std::string::npos);
}

// The fit keeps its parameters by method and distribution kind, so a distribution named twice
// reads the same slot twice. Both mentions must therefore print and plot the same, without being
// merged into one.
TEST_F(StatisticalDistributionReport, RepeatedDistributionsGiveIdenticalRowsAndSeries)
{
    // Fixes the seed before the report runs, so that random numbers drawn from this generator are
    // the same from run to run.
    CRandomInit::RandomReseed(8);
    auto report = make(std::string(kSdrGraph) +
                       "<measure id='totalDegreeCentrality'/><distributions><normal/><gamma/><normal/></distributions>");
    // A scale of 0 leaves the values as they are, so the largest stays 1.6, the number the x
    // positions below are worked out from.
    auto c = cache("n1", {0.6f, 0.2f, 1.6f, 0.4f, 0.9f}, 0);
    run(*report, {c.get()});
    const std::string text = readFile(out("sd.txt"));
    const auto normal = sdrRows(text, "Normal");
    // One statistic row and four estimates rows, each twice.
    ASSERT_EQ(normal.size(), 10u) << text;
    // Gamma rows lie between the two Normal rows of a table, but sdrRows drops them, so the pair
    // from one table is adjacent: 0 and 1 from the statistic table, 2 and 3 from the first
    // estimates table, and so on.
    for (std::size_t i = 0; i < normal.size(); i += 2) EXPECT_EQ(normal[i], normal[i + 1]);
    // The label and one statistic for each of the four methods.
    EXPECT_EQ(normal[0].size(), 5u);
    EXPECT_EQ(sdrRows(text, "Gamma").size(), 5u);
    ASSERT_EQ(report->charts.size(), 4u);
    const SdrReport::DistFitRet& fit = report->getFit();
    for (int m = 0; m < 4; ++m) {
        const auto& set = report->charts[static_cast<std::size_t>(m)].dataset;
        // Series 0 is the data and its name is taken from the set itself; what is checked is that
        // the distributions follow in the order of the script, repeats included.
        ASSERT_EQ(set.seriesNames, (std::vector<std::string>{set.seriesNames[0], "Normal", "Gamma", "Normal"}));
        EXPECT_EQ(set.domains[1], set.domains[3]);
        EXPECT_EQ(set.ranges[1], set.ranges[3]);
        ASSERT_EQ(set.domains[1].size(), 1000u);
        // The j-th point at x = largest value * j / 1000 with the method's CDF.
        for (const int j : {1, 250, 1000}) {
            // The points start at j = 1, so x = 0 is not among them and point j sits at index j -
            // 1. For j = 250, x is 1.6 * 250 / 1000 = 0.4 at index 249; for j = 1000 it is the
            // largest value itself.
            const double x = 1.6 * j / 1000;
            EXPECT_FLOAT_EQ(set.domains[1][static_cast<std::size_t>(j - 1)], static_cast<float>(x));
            EXPECT_FLOAT_EQ(set.ranges[2][static_cast<std::size_t>(j - 1)],
                            static_cast<float>(SdrReport::GammaCDF(x, fit.parameters[m][SdrReport::GAMMA][0],
                                                                   fit.parameters[m][SdrReport::GAMMA][1])));
        }
    }
}

// Covers both ends of the unit interval: 0 and 1 count as within [0,1], and a zero does not stop
// the page from calling the values positive.
TEST_F(StatisticalDistributionReport, ValuesZeroAndOneAfterScaling)
{
    auto report = make(std::string(kSdrGraph) + "<measure id='totalDegreeCentrality'/><distributions><beta/>"
                                                "</distributions>");
    // A node-level scale of 2 halves the values: 0 and 2 become 0 and 1.
    auto c = cache("n1", {2, 0}, 2);
    run(*report, {c.get()});
    // The input was given as 2, 0, so this shows the sorting as well as the scaling.
    EXPECT_EQ(report->getValues(), (std::vector<float>{0, 1}));
    EXPECT_DOUBLE_EQ(report->getFit().mean, 0.5);
    const std::string text = readFile(out("sd.txt"));
    EXPECT_NE(text.find("All values are positive."), std::string::npos) << text;
    EXPECT_NE(text.find("All values are within [0,1]"), std::string::npos) << text;
    ASSERT_EQ(sdrRows(text, "Count").size(), 1u);
    EXPECT_EQ(sdrRows(text, "Count")[0].back(), "2");
    const std::string html = readFile(out("sd.html"));
    EXPECT_NE(html.find("All values are within [0,1]"), std::string::npos);
    EXPECT_NE(flatText(html).find("This report shows the distribution of measure values for the measure " +
                                  report->getMeasureName(std::string("totalDegreeCentrality")) + "."),
              std::string::npos)
        << html;
}

// The cache does hold a value for the measure on this graph, yet the report must not find it: what
// the script requests decides, not what the store happens to contain.
TEST_F(StatisticalDistributionReport, AMeasureTheScriptDoesNotRequest)
{
    auto report = make(std::string(kSdrGraph) + "<measure id='totalDegreeCentrality'/>", "<measures/>");
    auto c = cache("n1", {1, 2, 3}, 0);
    run(*report, {c.get()});
    EXPECT_FALSE(report->isMeasureFound());
    const std::string text = flatText(readFile(out("sd.txt")));
    EXPECT_NE(text.find("The measure could not be computed on the given meta-network, or the measure is "
                        "scalar-valued rather than vector-valued."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Input data description"), std::string::npos);
    EXPECT_TRUE(report->charts.empty());
}

// Both networks go through one report object, so this also shows that estimates from the first
// page do not linger on the second when a distribution no longer applies.
TEST_F(StatisticalDistributionReport, ASecondNetworkWithANegativeValue)
{
    auto report = make(std::string(kSdrGraph) + "<measure id='totalDegreeCentrality'/><distributions><exponential/>"
                                                "<gamma/><chiSquare/><normal/></distributions>");
    auto first = cache("n1", {0.6f, 0.2f, 1.6f, 0.4f}, 0);
    auto second = cache("n2", {0.6f, -0.5f, 1.6f, 0.4f}, 0);
    run(*report, {first.get(), second.get()});
    const std::string text = readFile(out("sd.txt"));
    // Everything before this position belongs to the first network's page, everything from it on
    // to the second's.
    const std::size_t split = text.find("Input data: n2");
    ASSERT_NE(split, std::string::npos) << text;
    EXPECT_NE(text.find("Contains negative values.", split), std::string::npos);
    // The first occurrence in the whole text is the one found after the split, which proves that
    // the first page does not carry the message.
    EXPECT_EQ(text.find("Contains negative values."), text.find("Contains negative values.", split));
    // Returns the two parameters of each estimates row, in method order. It needs a label of one
    // word, because a second word would make the row four cells long and the filter would drop it.
    const auto estimates = [](const std::string& page, const std::string& label) {
        std::vector<std::vector<double> > rows;
        for (const auto& row : sdrRows(page, label)) {
            if (row.size() != 3) continue;  // the statistic table's row has five cells
            rows.push_back({std::stod(row[1]), std::stod(row[2])});
        }
        return rows;
    };
    for (const char* label : {"Exponential", "Gamma"}) {
        const auto firstPage = estimates(text.substr(0, split), label);
        const auto secondPage = estimates(text.substr(split), label);
        ASSERT_EQ(firstPage.size(), 4u) << label;
        ASSERT_EQ(secondPage.size(), 4u) << label;
        // A positive estimate on the first page shows that the zeros expected on the second come
        // from its negative value and are not what the table prints for any input.
        EXPECT_GT(firstPage[0][0], 0) << label;
        for (int method = 0; method < 3; ++method) {
            EXPECT_EQ(secondPage[method][0], 0) << label << method;
            EXPECT_EQ(secondPage[method][1], 0) << label << method;
        }
    }
    // "Chi" "Squared": the label's first word.
    const auto chi = sdrRows(text.substr(split), "Chi");
    // Row 0 is from the statistic table and rows 1 to 4 are from the estimates tables. "Squared"
    // takes cell 1, so cell 2 is the first number: the first parameter in rows 1 to 3 below, and
    // method 0's statistic in row 0.
    ASSERT_EQ(chi.size(), 5u);
    for (int method = 1; method < 4; ++method) EXPECT_EQ(std::stod(chi[method][2]), 0) << method;
    // Statistic 1 for methods 0 to 2 of the kinds that do not apply.
    EXPECT_EQ(std::stod(chi[0][2]), 1);
}

// The same network and measure are reported twice with only the graph id changed, so a difference
// in the mean can come only from the chosen graph.
TEST_F(StatisticalDistributionReport, TheGraphChoosesTheInput)
{
    Network net = ranked_test::network("two", {{"agent", "agent", {"a", "b", "c", "d", "e"}}});
    ranked_test::addGraph(net, "agent", "agent", "sparse", {{0, 1, 1}});
    ranked_test::addGraph(net, "agent", "agent", "dense",
                          {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 0, 1}, {0, 2, 1}, {1, 3, 1}, {2, 4, 1}});
    // The oracle: the measure on each graph through a measure cache.
    const auto mean = [&](const std::string& graph) {
        // A cache of its own, so the expected values are computed apart from the cache handed to
        // the report later.
        CNetCache reference(catalogue, net);
        std::vector<INetCache::StorePosition> positions;
        reference.getOrComputeMeasure(
            MeasureKey(velk::Measure("totalDegreeCentrality", ranked_test::gid(net, "agent", "agent", graph))),
            positions);
        EXPECT_EQ(positions.size(), 1u);
        // Refers to an entry in the store of the local cache, so it is used only inside this
        // lambda; what leaves is a plain double.
        const MeasureValue& value = positions.front()->second;
        double sum = 0;
        // A scale of 0 means unscaled and is replaced by 1, which also avoids dividing by zero.
        for (const float v : value.nodeLevel) sum += v / (value.nodeLevelScale == 0 ? 1 : value.nodeLevelScale);
        return sum / value.nodeLevel.size();
    };
    const double sparse = mean("sparse");
    const double dense = mean("dense");
    // With equal means the checks below would pass whichever graph the report had read.
    ASSERT_NE(sparse, dense);
    for (const auto& graph : {std::make_pair("dense", dense), std::make_pair("sparse", sparse)}) {
        auto report = make("<graph id='" + std::string(graph.first) +
                           "' sourceType='agent' source='agent' targetType='agent' target='agent'/>"
                           "<measure id='totalDegreeCentrality'/>");
        // Unlike the caches from cache(), this one starts without a stored value, so the measure
        // has to be computed from the graph during the run.
        CNetCache c(catalogue, net);
        run(*report, {&c});
        ASSERT_TRUE(report->isMeasureFound());
        EXPECT_NEAR(report->getFit().mean, graph.second, 1e-6) << graph.first;
        const auto row = sdrRows(readFile(out("sd.txt")), "Mean");
        ASSERT_EQ(row.size(), 1u);
        // The looser tolerance is for the number as printed on the page; the fit's own mean is
        // held to 1e-6 above.
        EXPECT_NEAR(std::stod(row[0][1]), graph.second, 1e-2) << graph.first;
    }
}

}  // namespace
