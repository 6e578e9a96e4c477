// The statistical network monitoring report inside the library: the
// standardisation, control line and CUSUM arithmetic (hand-worked, the
// control line against SciPy), and the report over five fixture networks
// with the line charts captured: the Value row against NetworkX (computed at
// test time), "N/A" for a missing graph and an unknown measure, the
// cannot-be-run paragraph, the parameter texts and chart order, long
// network lists in the title, and one report body.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/ranked_entity_support.h"
#include "../framework/report_test_support.h"
#include "test_support/python_runner.h"
#include "velk/reports/statistics/velkreports_statistical_network_monitoring.h"

using namespace report_test;

namespace {

using SnmReport = RecordingLineCharts<CReportStatisticalNetworkMonitoring>;
namespace snm = StatisticalNetworkMonitoring;

// The z-values replace the input in place, so each case starts from a fresh vector. The first
// argument says how many leading entries form the control sample that supplies mean and deviation,
// and every entry is then standardised against it, including those after the sample.
TEST(NetworkMonitoringArithmetic, ZValues)
{
    // The last two values lie outside the control sample and show that they do not influence it:
    // (0.5 - 0.2) / 0.08165 = 3.6742 and (0.9 - 0.2) / 0.08165 = 8.573. A sample deviation,
    // dividing by 2 instead of 3, would give 3 for the fourth entry and fail.
    std::vector<float> z{0.1f, 0.2f, 0.3f, 0.5f, 0.9f};
    snm::computeZValues(3, z);
    // Mean 0.2 and population deviation sqrt(0.02 / 3) = 0.08165 of the first three.
    const std::vector<double> expected{-1.2247, 0, 1.2247, 3.6742, 8.5732};
    for (std::size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(z[i], expected[i], 2e-4) << i;
    // A control count of zero is accepted: with no sample to standardise against, every entry
    // becomes 0 and nothing is thrown.
    std::vector<float> none{0.1f, 0.2f, 0.7f};
    snm::computeZValues(0, none);
    EXPECT_EQ(none, (std::vector<float>{0, 0, 0}));
    // With three values, a count of 3 is refused as well as 4, so at least one network must remain
    // after the control sample. A negative count takes the same error path and gives the same
    // message.
    for (const int k : {-1, 3, 4}) {
        std::vector<float> values{0.1f, 0.2f, 0.7f};
        EXPECT_EQ(caught([&] { snm::computeZValues(k, values); }), "More control networks than total networks.") << k;
    }
}

TEST(NetworkMonitoringArithmetic, ControlLineAndCusum)
{
    // The line is two-sided: a risk of 0.05 leaves 0.025 in each tail, hence the quantile at 1 -
    // 0.05 / 2 = 0.975. repr prints the full double, so no digits are lost on the way back from
    // Python.
    const double ppf = std::stod(test_support::runPython("from scipy import stats\nprint(repr(float(stats.norm.ppf(0.975))))\n"));
    EXPECT_NEAR(snm::getShewhartControlLine(0.05f), ppf, 1e-5);
    EXPECT_NEAR(snm::getShewhartControlLine(0.05f), 1.95996, 1e-5);
    // One risk above the range and one below it, since the two ends could be checked separately.
    for (const float risk : {1.5f, -0.1f})
        EXPECT_EQ(caught([&] { snm::getShewhartControlLine(risk); }),
                  "Could not compute the inverse CDF of the normal distribution: risk is outside of [0,1]");
    // Both vectors start with a 9 that appears in none of the results, which shows that the call
    // discards what its output vectors held. The second call below relies on the same thing when
    // it reuses them.
    std::vector<float> lower{9};
    std::vector<float> upper{9};
    // The arguments after the values are the standardised change and the decision interval; half
    // the change is the slack k. At the third value S+ = 0 + 3 - 0.5 = 2.5 exceeds 2, so the
    // fourth is not accumulated and that series has three entries. The lower series never crosses
    // the interval and keeps all four, so the two lengths can differ.
    snm::computeCusumValues({0, 0, 3, 3}, 1, 2, lower, upper);
    // k = 0.5: S+ = 0, 0, 2.5 (above 2: stops); S- stays 0.
    EXPECT_EQ(upper, (std::vector<float>{0, 0, 2.5f}));
    EXPECT_EQ(lower, (std::vector<float>{0, 0, 0, 0}));
    // With a change of 0 there is no slack, and falling values feed the lower sum: 0 + 1 = 1, then
    // 1 + 3 = 4, which passes 2 and ends that series after two entries. The upper sum is held at 0
    // instead of going negative.
    snm::computeCusumValues({-1, -3, 0}, 0, 2, lower, upper);
    EXPECT_EQ(upper, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(lower, (std::vector<float>{1, 4}));
}

// Seven agents with a seeded random digraph "matrix" (no self-loops); the
// first `cycle` networks also hold the cycle 0 -> 1 -> ... -> 6 -> 0, so they
// are strongly connected.
struct SnmGraph {
    // Source and target positions, 0 to 6, among the seven agents a to g.
    std::vector<std::pair<int, int> > links;
};

// Builds a network with one agent-by-agent graph in which every link has weight 1. Passing another
// graph id yields a network that lacks the graph the report asks for, while its nodes and links
// stay the same.
Network snmNetwork(const std::string& id, const SnmGraph& graph, const std::string& graphId = "matrix")
{
    Network net = ranked_test::network(id, {{"agent", "agent", {"a", "b", "c", "d", "e", "f", "g"}}});
    std::vector<std::tuple<int, int, float> > edges;
    for (const auto& link : graph.links) edges.emplace_back(link.first, link.second, 1.0f);
    ranked_test::addGraph(net, "agent", "agent", graphId, edges);
    // Declares that self-links are not part of the graph. NetworkX divides the link count by n(n -
    // 1), which is 42 for seven agents, and the density comparison needs the same denominator.
    net.getGraph(ranked_test::gid(net, "agent", "agent", graphId), true)->matrixProperties.diagonal = false;
    return net;
}

// One seeded generator runs through all the networks in turn, so a shorter list is a prefix of a
// longer one: the graphs of snmGraphs(3) are the first three of snmGraphs(5). Any change to how
// many draws a network takes alters the networks after it.
std::vector<SnmGraph> snmGraphs(int count)
{
    std::mt19937 generator(31);
    std::vector<SnmGraph> graphs(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        std::bernoulli_distribution link(0.15 + 0.08 * n);
        auto& links = graphs[static_cast<std::size_t>(n)].links;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) {
                // The modulo closes the ring: for i = 6 the next node is 0. A cycle link is added
                // without a draw, because the short-circuit below skips the generator, so
                // reordering that condition would change the random links that follow. Networks
                // from the fifth on have no guaranteed cycle and may not be strongly connected.
                const bool cycle = n < 4 && j == (i + 1) % 7;
                if (i != j && (cycle || link(generator))) links.emplace_back(i, j);
            }
    }
    return graphs;
}

// Every table row of a page: its cells' texts.
std::vector<std::vector<std::string> > snmRows(const std::string& html)
{
    std::vector<std::vector<std::string> > rows;
    // [\s\S] is used because a dot does not match line breaks in this regex grammar and a row may
    // span several lines. The lazy quantifier ends a row at the first closing tag, so this reader
    // suits tables that are not nested.
    const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    const std::regex cell("<t[dh][^>]*>([\\s\\S]*?)</t[dh]>");
    for (std::sregex_iterator it(html.begin(), html.end(), row), end; it != end; ++it) {
        // The cell iterator keeps iterators into the string it searches, so the row's text has to
        // live in a named string until the inner loop ends.
        const std::string inner = (*it)[1];
        std::vector<std::string> cells;
        // The default-constructed end iterator serves both loops. Only the cell's own tag is
        // dropped; markup inside it would stay in the text.
        for (std::sregex_iterator c(inner.begin(), inner.end(), cell); c != end; ++c) cells.push_back((*c)[1]);
        rows.push_back(cells);
    }
    return rows;
}

// Drives a report through its whole life: make() parses a script and wires the report up, run()
// feeds it the networks, and the tests then read the written pages and the charts that the
// recording subclass captured instead of drawing.
class NetworkMonitoringReport : public ReportFixture {
protected:
    // The networks argument is the count given to the loader, separate from the networks appended
    // later, so a test that appends has to pass the same number here.
    std::unique_ptr<SnmReport> make(const std::string& parameters, int networks,
                                    const std::string& formats = "<format>html</format><format>text</format>")
    {
        // Eight decimals are requested because the Value cells are read back as numbers and
        // compared with a relative tolerance of 1e-5; coarser rounding would hide the digits being
        // tested.
        parseScript("<report id='statisticalNetworkMonitoring' filename='" + out("snm") + "'><formats>" + formats +
                    "</formats><decimal precision='8'/><parameters>" + parameters + "</parameters></report>");
        auto report = std::make_unique<SnmReport>(catalogue, *script);
        report->streamManager = &manager;
        // The report receives only a raw pointer, so the fixture owns the loader. Calling make()
        // again destroys the previous loader, which means an earlier report must be finished with
        // by then.
        loader = std::make_unique<CountingLoader>(catalogue, networks);
        report->scriptLoader = loader.get();
        return report;
    }

    // The order of the vector is the time order of the charts. Each cache exists for a single
    // append, so whatever the report needs at close it must have taken by then. Pages are read
    // back only after the streams are cleared at the end.
    void run(CReport& report, const std::vector<Network>& networks)
    {
        report.open();
        for (const Network& network : networks) {
            CNetCache cache(catalogue, network);
            report.append(cache);
        }
        report.close();
        manager.clear();
    }

    std::unique_ptr<CountingLoader> loader;
};

// Density is listed twice and one id is not a measure the report computes. The duplicate
// collapses, while the unknown id stays among the requested measures and gets its own tables and
// charts.
const char* const kSnmMeasures =
    "<measures><measure id='density'/><measure id='closenessCentrality'/><measure id='betweennessCentrality'/>"
    "<measure id='unknownMeasure'/><measure id='density'/></measures>";

TEST_F(NetworkMonitoringReport, ValuesAgainstNetworkXAndTheCharts)
{
    const std::vector<SnmGraph> graphs = snmGraphs(5);
    std::vector<Network> networks;
    // The third network carries the same kind of links under the id "other", so a request for
    // "matrix" finds nothing there.
    for (int n = 0; n < 5; ++n)
        networks.push_back(snmNetwork("n" + std::to_string(n + 1), graphs[static_cast<std::size_t>(n)],
                                      n == 2 ? "other" : "matrix"));
    // The two control counts differ on purpose, 3 against 2, so that the count in use can be told
    // apart afterwards.
    auto report = make(std::string(kSnmMeasures) + "<matrix id='matrix'/>" +
                           "<shewhart riskLevel='0.05' numberOfControlNetworks='3'/>"
                           "<cusum numberOfControlNetworks='2' standardizedChange='1' decisionInterval='1.5'/>",
                       5);
    run(*report, networks);
    // Five entries were listed; the repeated density leaves four.
    EXPECT_EQ(report->getRequestedMeasures().size(), 4u);
    EXPECT_EQ(report->getNumberOfControlNetworks(), 2);  // the CUSUM's count wins

    // NetworkX per network: density, mean unnormalised betweenness, and for
    // strongly connected graphs the mean closeness of the reverse / (n - 1).
    std::ostringstream arguments;
    // Links are written as "a,b;" and each graph ends with "|". The script drops the empty piece
    // after the last bar, so a graph without links would still keep its place in the numbering.
    for (const SnmGraph& graph : graphs) {
        for (const auto& link : graph.links) arguments << link.first << "," << link.second << ";";
        arguments << "|";
    }
    // NetworkX measures closeness over incoming distances, so the graph is reversed to obtain
    // outgoing ones. The value -1 marks a graph that is not strongly connected; none of the three
    // measures can be negative, so it cannot be mistaken for a result.
    const std::string oracle = test_support::runPython(R"PY(
import sys
import networkx as nx
for index, text in enumerate(sys.argv[1].split("|")[:-1]):
    G = nx.DiGraph()
    G.add_nodes_from(range(7))
    for item in filter(None, text.split(";")):
        a, b = map(int, item.split(","))
        G.add_edge(a, b)
    n = G.number_of_nodes()
    between = sum(nx.betweenness_centrality(G, normalized=False).values()) / n
    close = sum(nx.closeness_centrality(G.reverse()).values()) / n / (n - 1) if nx.is_strongly_connected(G) else -1
    print("n%d" % (index + 1), repr(nx.density(G)), repr(between), repr(close))
)PY",
                                                       {arguments.str()});
    const auto expected = test_support::parseKeyedNumbers(oracle);
    ASSERT_EQ(expected.size(), 5u) << oracle;

    const std::string html = readFile(out("snm.html"));
    const auto rows = snmRows(html);
    // Per chart, in order: header, Value, Z-Value, series rows.
    std::vector<std::vector<std::vector<std::string> > > tables;
    // The bound keeps rows[i + 3] valid, since that row is inspected to tell the two kinds of
    // table apart.
    for (std::size_t i = 0; i + 3 < rows.size(); ++i) {
        // A chart's table is recognised by its header row: an empty corner cell followed by five
        // network names, the first being n1.
        if (rows[i].size() != 6 || rows[i][0] != "" || rows[i][1] != "n1") continue;
        // A CUSUM table ends with an Increase and a Decrease row, giving five rows, where a
        // Shewhart table has one series row and four in all.
        const std::size_t length = rows[i + 3].at(0) == "Increase" ? 5 : 4;
        ASSERT_LE(i + length, rows.size());
        tables.emplace_back(rows.begin() + static_cast<long>(i), rows.begin() + static_cast<long>(i + length));
    }
    // Four measures (set order: betweenness, closeness, density, unknown), Shewhart then CUSUM.
    ASSERT_EQ(tables.size(), 8u) << html;
    // Python prints density, betweenness, closeness, while the report goes through its measures in
    // sorted order. There is no entry for the unknown measure, so the loop must leave through its
    // N/A branch before using this array.
    const int column[] = {1, 2, 0};  // oracle column per measure
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const auto& table = tables[t];
        EXPECT_EQ(table[1][0], "Value");
        EXPECT_EQ(table[2][0], "Z-Value");
        EXPECT_EQ(table.size(), t < 4 ? 4u : 5u);
        // The four measures repeat for each chart type, so table 5 is the CUSUM table of measure
        // 1, closeness.
        const int m = static_cast<int>(t % 4);
        for (int n = 0; n < 5; ++n) {
            const std::string& value = table[1][static_cast<std::size_t>(n + 1)];
            const std::string& zValue = table[2][static_cast<std::size_t>(n + 1)];
            if (n == 2 || m == 3) {
                // The third network lacks the graph; the unknown measure is never computed.
                EXPECT_EQ(value, "N/A") << t << " " << n;
                EXPECT_EQ(zValue, "N/A") << t << " " << n;
                continue;
            }
            const double want = expected.at("n" + std::to_string(n + 1)).at(static_cast<std::size_t>(column[m]));
            if (want < 0) continue;  // closeness of a graph that is not strongly connected
            // The absolute part of the tolerance covers values near zero, where the relative part
            // vanishes.
            EXPECT_NEAR(std::stod(value), want, 1e-5 * std::fabs(want) + 1e-8) << t << " n" << n + 1;
        }
    }

    // The charts: Shewhart for the four measures, then CUSUM.
    ASSERT_EQ(report->charts.size(), 8u);
    const std::vector<std::string> ids{"betweennessCentrality", "closenessCentrality", "density", "unknownMeasure"};
    const std::vector<std::string> names{"n1", "n2", "n3", "n4", "n5"};
    // Charts 0 to 3 are Shewhart and 4 to 7 CUSUM, both in the order of ids. Chart 6, for example,
    // is written as "-density-cusum-matrix.png" after the report's file name.
    for (std::size_t c = 0; c < 8; ++c) {
        const auto& chart = report->charts[c];
        const auto& parameters = report->chartParameters[c];
        const std::string& id = ids[c % 4];
        const std::string display = report->getMeasureName(id);
        EXPECT_EQ(chart.first, out("snm") + "-" + id + (c < 4 ? "-shewhart-" : "-cusum-") + "matrix.png");
        EXPECT_EQ(chart.second.columnKeys, names);
        EXPECT_EQ(parameters.width, 800);
        EXPECT_EQ(parameters.height, 500);
        EXPECT_EQ(parameters.xAxisTitle, "network");
        if (c < 4) {
            EXPECT_EQ(parameters.title, "Shewhart X-bar (" + display + ")");
            EXPECT_EQ(chart.second.rowKeys, std::vector<std::string>{display});
            EXPECT_EQ(parameters.yAxisTitle, display);
            // The annotation is the horizontal limit drawn on the chart: the control line computed
            // from the risk here, and the decision interval as given in the script for CUSUM.
            EXPECT_FLOAT_EQ(parameters.annotation, snm::getShewhartControlLine(0.05f));
        } else {
            EXPECT_EQ(parameters.title, "Cumulative Sum (CUSUM) chart (" + display + ")");
            EXPECT_EQ(chart.second.rowKeys, (std::vector<std::string>{"Increase", "Decrease"}));
            EXPECT_EQ(parameters.yAxisTitle, "CUSUM Statistic");
            EXPECT_FLOAT_EQ(parameters.annotation, 1.5f);
        }
        // The unknown measure, computed for no network: its control chart
        // draws no point (its table says N/A); its CUSUM comes from zeros.
        if (c % 4 == 3) {
            // NaN stands for a missing point and 0 for a real one. With all z-values at 0 and a
            // slack of 0.5, both CUSUM sums are held at 0.
            for (const auto& series : chart.second.values)
                for (const float v : series) {
                    if (c < 4)
                        EXPECT_TRUE(std::isnan(v));
                    else
                        EXPECT_EQ(v, 0);
                }
        }
    }
    // The density's z-values standardised over the first two networks (the
    // third, without the graph, enters as 0, and its point is not drawn).
    std::vector<float> density;
    for (int n = 0; n < 5; ++n)
        density.push_back(n == 2 ? 0.0f : static_cast<float>(expected.at("n" + std::to_string(n + 1))[0]));
    // The count is 2 although the Shewhart element asked for 3. The placeholder 0 at the third
    // position lies outside that sample, so it cannot shift the mean or the deviation of the
    // others.
    snm::computeZValues(2, density);
    for (std::size_t n = 0; n < 5; ++n) {
        if (n == 2)
            EXPECT_TRUE(std::isnan(report->charts[2].second.values[0][n]));
        else
            EXPECT_NEAR(report->charts[2].second.values[0][n], density[n], 1e-4) << n;
    }
    // The script beside the page draws each chart.
    EXPECT_TRUE(fs::exists(out("snm-density-shewhart-matrix.js")));
    EXPECT_NE(flatText(html).find("Input network: matrix"), std::string::npos);

    // The unknown measure is named once on each page and in the log, with
    // the measures the report supports.
    const std::string note =
        "This report computes only the measures density, betweennessCentrality and closenessCentrality; the "
        "requested measure unknownMeasure is not among them, so its values are N/A.";
    for (const char* file : {"snm.html", "snm.txt"}) {
        const std::string page = flatText(readFile(out(file)));
        // The second search starts just after the first hit, so a repeated note on the same page
        // would be found.
        const std::size_t at = page.find(note);
        ASSERT_NE(at, std::string::npos) << file << page;
        EXPECT_EQ(page.find(note, at + 1), std::string::npos) << file;
    }
    EXPECT_NE(logText.str().find(note), std::string::npos) << logText.str();
}

// Three control networks out of three leave nothing to monitor. The arithmetic would throw for
// such a count, but the report answers with a paragraph on both pages, closes normally and draws
// no chart.
TEST_F(NetworkMonitoringReport, TooFewNetworksCannotBeRun)
{
    auto report = make("<measures><measure id='density'/></measures><shewhart riskLevel='0.05' "
                       "numberOfControlNetworks='3'/>",
                       3);
    const std::vector<SnmGraph> graphs = snmGraphs(3);
    run(*report, {snmNetwork("n1", graphs[0]), snmNetwork("n2", graphs[1]), snmNetwork("n3", graphs[2])});
    for (const char* file : {"snm.html", "snm.txt"}) {
        const std::string page = flatText(readFile(out(file)));
        EXPECT_NE(page.find("The number of in-control networks is 3, and there are only 3 networks. The report "
                            "cannot be run."),
                  std::string::npos)
            << page;
    }
    EXPECT_TRUE(report->charts.empty());
}

TEST_F(NetworkMonitoringReport, ParameterTextsAndChartOrder)
{
    const std::string shewhartText =
        "This report shows the change over time of potentially normally distributed network-level measures, using "
        "the Shewhart X-bar control chart.";
    const std::string cusumText =
        "This report shows the change over time of potentially normally distributed network-level measures, using "
        "the Cumulative Sum (CUSUM) chart.";
    // One script variant with the texts its pages must and must not contain. The length of the
    // chart list is also the exact number of charts expected.
    struct Case {
        std::string parameters;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        std::vector<std::string> charts;  // title prefixes in order
    };
    const std::string measures = "<measures><measure id='density'/><measure id='betweennessCentrality'/></measures>";
    // The last case gives CUSUM first in the script, yet the Shewhart text and charts come first
    // and the CUSUM description is left out, while the control count is still the CUSUM's 2. The
    // case with neither element still writes its pages but draws nothing.
    const std::vector<Case> cases = {
        {"<shewhart riskLevel='0.05' numberOfControlNetworks='2'/>",
         {shewhartText, "Normal network behavior is standardized over networks 1-2",
          "Upper and lower control limits are set to the false alarm probability of 0.05"},
         {cusumText},
         {"Shewhart X-bar (", "Shewhart X-bar ("}},
        {"<cusum numberOfControlNetworks='1' standardizedChange='0.5' decisionInterval='4'/>",
         {cusumText, "Normal network behavior is standardized over networks 1-1",
          "Standard change for which the report is optimized: 0.5", "Decision interval: 4"},
         {shewhartText},
         {"Cumulative Sum", "Cumulative Sum"}},
        {"", {}, {shewhartText, cusumText, "Normal network behavior"}, {}},
        {"<cusum numberOfControlNetworks='2' standardizedChange='1' decisionInterval='2'/>"
         "<shewhart riskLevel='0.1' numberOfControlNetworks='1'/>",
         {shewhartText, "Normal network behavior is standardized over networks 1-2"},
         {cusumText, "Decision interval"},
         {"Shewhart X-bar (", "Shewhart X-bar (", "Cumulative Sum", "Cumulative Sum"}},
    };
    const std::vector<SnmGraph> graphs = snmGraphs(4);
    for (const Case& c : cases) {
        auto report = make(measures + c.parameters, 4);
        std::vector<Network> networks;
        for (int n = 0; n < 4; ++n) networks.push_back(snmNetwork("n" + std::to_string(n), graphs[static_cast<std::size_t>(n)]));
        run(*report, networks);
        for (const char* file : {"snm.html", "snm.txt"}) {
            const std::string page = flatText(readFile(out(file)));
            for (const std::string& text : c.present) EXPECT_NE(page.find(text), std::string::npos) << text << page;
            for (const std::string& text : c.absent) EXPECT_EQ(page.find(text), std::string::npos) << text;
            EXPECT_NE(page.find("Input data: n0, n1, n2, n3"), std::string::npos);
            // Both measures are supported here, so the note about unsupported ones must not
            // appear.
            EXPECT_EQ(page.find("This report computes only the measures"), std::string::npos);
        }
        // A fatal check, because the loop below indexes the captured charts by the expected count.
        ASSERT_EQ(report->chartParameters.size(), c.charts.size()) << c.parameters;
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        for (std::size_t i = 0; i < c.charts.size(); ++i)
            EXPECT_EQ(report->chartParameters[i].title.rfind(c.charts[i], 0), 0u) << i << c.parameters;
        // Without a matrix the whole meta-network is measured.
        if (!c.charts.empty()) {
            EXPECT_NE(flatText(readFile(out("snm.txt"))).find("Input network: Entire meta-network"), std::string::npos);
            const std::string kind = c.charts[0].rfind("Shewhart", 0) == 0 ? "shewhart" : "cusum";
            // Without a matrix id the name ends in a bare hyphen before the extension. Betweenness
            // comes first although the script lists density first, since the measures are kept
            // sorted.
            EXPECT_EQ(report->charts[0].first, out("snm") + "-betweennessCentrality-" + kind + "-.png");
        }
    }
}

TEST_F(NetworkMonitoringReport, TwelveNetworksAndOneBody)
{
    auto report = make("<measures><measure id='density'/></measures><shewhart riskLevel='0.05' "
                       "numberOfControlNetworks='4'/>",
                       12);
    const std::vector<SnmGraph> graphs = snmGraphs(12);
    std::vector<Network> networks;
    for (int n = 0; n < 12; ++n) networks.push_back(snmNetwork("t" + std::to_string(n), graphs[static_cast<std::size_t>(n)]));
    run(*report, networks);
    const std::string html = readFile(out("snm.html"));
    // Only the first eleven names are written out, t0 to t10, and the total replaces the rest. The
    // shortening concerns the title alone: the chart below still has twelve columns.
    EXPECT_NE(html.find("t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, ...(12 total)"), std::string::npos) << html;
    EXPECT_EQ(html.find("t11,"), std::string::npos);
    // One body: one title block, no key-change paragraph.
    const std::string text = readFile(out("snm.txt"));
    for (const std::string* page : {&html, &text}) {
        const std::size_t first = page->find("Input data: ");
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(page->find("Input data: ", first + 1), std::string::npos) << *page;
        EXPECT_NE(page->find("STATISTICAL NETWORK MONITORING REPORT"), std::string::npos);
        EXPECT_EQ(page->find("These are line charts of measure values"), std::string::npos);
    }
    EXPECT_EQ(report->getNumberOfNetworks(), 12);
    ASSERT_EQ(report->charts.size(), 1u);
    EXPECT_EQ(report->charts[0].second.columnKeys.size(), 12u);
}

TEST_F(NetworkMonitoringReport, Errors)
{
    // These scripts fail while the parameters are read, before any network is seen. The empty
    // <measures/> in the last one is accepted, so the error comes from the missing Shewhart
    // attribute.
    const std::vector<std::pair<std::string, std::string> > atOpen = {
        {"<matrix id='m'/>", "<parameters> has no <measures> child"},
        {"<measures><measure/></measures>", "<measure> has no attribute: id"},
        {"<measures/><shewhart riskLevel='0.05'/>", "<shewhart> has no attribute: numberOfControlNetworks"},
    };
    for (const auto& c : atOpen) {
        auto report = make(c.first, 2);
        EXPECT_EQ(caught([&] { report->open(); }), c.second) << c.first;
        // The next report writes to the same file name, so the streams of the failed one are
        // cleared first.
        manager.clear();
    }
    // These values parse without complaint and fail only when the statistics are computed at
    // close. A count of -1 is not caught by the cannot-be-run paragraph, which handles counts that
    // are too large, and surfaces as the arithmetic's exception.
    const std::vector<std::pair<std::string, std::string> > atClose = {
        {"<shewhart riskLevel='0.05' numberOfControlNetworks='-1'/>", "More control networks than total networks."},
        {"<shewhart riskLevel='1.5' numberOfControlNetworks='1'/>",
         "Could not compute the inverse CDF of the normal distribution: risk is outside of [0,1]"},
    };
    const std::vector<SnmGraph> graphs = snmGraphs(2);
    for (const auto& c : atClose) {
        auto report = make("<measures><measure id='density'/></measures>" + c.first, 2);
        // The steps of run() are written out so that only close() sits inside the check; an
        // exception from opening or appending would fail the test.
        report->open();
        for (int n = 0; n < 2; ++n) {
            CNetCache cache(catalogue, snmNetwork("n" + std::to_string(n), graphs[static_cast<std::size_t>(n)]));
            report->append(cache);
        }
        EXPECT_EQ(caught([&] { report->close(); }), c.second) << c.first;
        manager.clear();
    }
}

}  // namespace
