// The spatial patterns report inside the library: its parameters, the
// statistics of a seeded network of agents at located places against a
// NumPy computation from the definitions (great-circle distances, average
// agent distances, inverse-distance weights, Moran's I, Geary's C, local
// values and a 10-bin covariance variogram), the graph given either way
// round, and attributes that get no results.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/model/attribute.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "test_support/python_runner.h"
#include "velk/reports/geography/velkreports_spatial_patterns.h"

using namespace report_test;

namespace {

using SptReport = RecordingLineCharts<CReportSpatialPatterns>;

// Records each step as "message value", so that a test can compare the whole sequence in order.
// The override doesn't call the base version, and the using-declaration keeps the base's other
// advance overloads visible, which the override would otherwise hide.
class SptProgress : public velk::CProgress {
public:
    SptProgress() : velk::CProgress(&sink) {}
    using velk::CProgress::advance;
    void advance(const std::string& message, int value) override
    {
        events.push_back(message + " " + std::to_string(value));
    }
    std::ostringstream sink;
    std::vector<std::string> events;
};

CAttribute sptText(const std::string& name, const std::string& value)
{
    return CAttribute(name, AttributeType::TEXT, true, CData(value));
}

// The seeded fixture: 6 places (the last without coordinates), 12 agents
// at one to three places each, "income" a number per agent.
struct SptFixture {
    // latitude and longitude are indexed by place, placesOf and income by agent. placesOf holds
    // place indexes, so its entries must stay below the number of places.
    std::vector<double> latitude, longitude;  // NaN: no coordinate
    std::vector<std::vector<int> > placesOf;
    std::vector<double> income;
};

SptFixture sptFixture()
{
    // The standard fixes the numbers of mt19937 but not those of the distributions, so another
    // standard library may give other places and incomes. The tests hold either way, since the
    // reference is computed from this same fixture at test time.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> lat(30.0, 60.0), lon(-20.0, 40.0), money(10.0, 100.0);
    SptFixture f;
    for (int l = 0; l < 6; ++l) {
        const bool located = l != 5;
        // Rounding happens here, before the network and the reference each take the coordinate, so
        // both start from the same number. For the last place neither distribution is called, so
        // it uses up no random numbers.
        f.latitude.push_back(located ? std::round(lat(random) * 1e4) / 1e4 : NAN);
        f.longitude.push_back(located ? std::round(lon(random) * 1e4) / 1e4 : NAN);
    }
    std::uniform_int_distribution<int> count(1, 3), place(0, 5);
    for (int a = 0; a < 12; ++a) {
        std::vector<int> at;
        const int n = count(random);
        // Repeats the draw until n different places are found. This ends because n is at most 3
        // and there are 6 places to choose from.
        while (static_cast<int>(at.size()) < n) {
            const int p = place(random);
            if (std::find(at.begin(), at.end(), p) == at.end()) at.push_back(p);
        }
        // An agent only at the unlocated place has no distance to anyone.
        std::sort(at.begin(), at.end());
        f.placesOf.push_back(at);
        f.income.push_back(std::round(money(random) * 100) / 100);
    }
    return f;
}

// Two digits keep a name from being part of another: without the zero, a text search for "ag1"
// would also stop at "ag10". They also make name order equal to index order for the 12 agents.
std::string sptAgent(int a) { return "ag" + std::string(a < 10 ? "0" : "") + std::to_string(a); }

// Network "net": location and agent node sets, the graph "at" agent x
// location (or location x agent), the agents' "income" and "label" (text).
Network sptNetwork(const SptFixture& f, bool transposed = false, const std::string& markupAgent = "")
{
    std::vector<std::string> places, agents;
    for (std::size_t l = 0; l < f.latitude.size(); ++l) places.push_back("pl" + std::to_string(l));
    for (std::size_t a = 0; a < f.income.size(); ++a)
        agents.push_back(a == 0 && !markupAgent.empty() ? markupAgent : sptAgent(static_cast<int>(a)));
    Network network = makeNetwork("net", {{nodeset("location", "location"), places}, {nodeset("agent"), agents}});
    // front() and back() rely on the order given to makeNetwork above: locations first, agents
    // second.
    CNodeSet& locations = network.nodeSets.front();
    for (std::size_t l = 0; l < places.size(); ++l) {
        // A place without coordinates gets neither attribute, instead of a text form of NaN.
        if (std::isnan(f.latitude[l])) continue;
        locations.addNodeAttribute(static_cast<int>(l), sptText("latitude", kvr::util::toString(f.latitude[l])));
        locations.addNodeAttribute(static_cast<int>(l), sptText("longitude", kvr::util::toString(f.longitude[l])));
    }
    CNodeSet& people = network.nodeSets.back();
    // The network holds income as float while the reference keeps the double, which is one reason
    // why results are compared with a relative tolerance and not exactly.
    std::vector<float> income(f.income.begin(), f.income.end());
    people.addAttributeVector<float>("income", income);
    // A text column that is no number, for the case of an attribute that exists but can't be
    // computed on.
    std::vector<std::string> labels(agents.size(), "x");
    people.addAttributeVector("label", labels);
    const kvr::NodeSetID agentId = nodeset("agent"), placeId = nodeset("location", "location");
    // The node set named first in the GraphID gives the rows, so the sizes and the arguments of
    // setEdge below have to swap together: 6 x 12 with (place, agent) when transposed, 12 x 6 with
    // (agent, place) otherwise.
    auto graph = transposed ? network.addGraph(kvr::GraphID(placeId, agentId, "at"), 6, 12)
                            : network.addGraph(kvr::GraphID(agentId, placeId, "at"), 12, 6);
    for (std::size_t a = 0; a < f.placesOf.size(); ++a)
        for (const int l : f.placesOf[a]) {
            if (transposed)
                graph->setEdge(l, static_cast<int>(a), 1);
            else
                graph->setEdge(static_cast<int>(a), l, 1);
        }
    return network;
}

// The reference: everything from the definitions in NumPy.
std::map<std::string, std::vector<double> > sptReference(const SptFixture& f)
{
    std::ostringstream json;
    // 17 significant digits are enough for a double to come back unchanged, so Python works on
    // exactly the fixture's numbers.
    json.precision(17);
    const auto list = [&](const std::vector<double>& v) {
        json << "[";
        // JSON has no NaN, so a missing coordinate is sent as -1000, which the script's test "lat
        // > -999" turns back into "not located". Real latitudes here lie between 30 and 60 and
        // can't be mistaken for it.
        for (std::size_t i = 0; i < v.size(); ++i) json << (i ? "," : "") << (std::isnan(v[i]) ? -1000.0 : v[i]);
        json << "]";
    };
    json << "{\"lat\": ";
    list(f.latitude);
    json << ", \"lon\": ";
    list(f.longitude);
    json << ", \"x\": ";
    list(f.income);
    json << ", \"at\": [";
    for (std::size_t a = 0; a < f.placesOf.size(); ++a) {
        json << (a ? "," : "") << "[";
        for (std::size_t k = 0; k < f.placesOf[a].size(); ++k) json << (k ? "," : "") << f.placesOf[a][k];
        json << "]";
    }
    json << "]}";
    // D is the mean over all pairs of located places of two agents, NaN if there is none. Agents
    // at distance 0 get weight 0 but still count in the variogram's first bin. Bins are a tenth of
    // the largest distance plus 1: with a largest distance of 1999 the width is 200, so a distance
    // of 450 falls in bin 2, whose upper bound is 600. Each pair is counted in both directions,
    // which leaves the bin means unchanged, and an empty bin gives 0.
    const std::string script = R"PY(
import json, sys
import numpy as np
d = json.loads(sys.argv[1])
lat = np.array(d['lat']); lon = np.array(d['lon']); x = np.array(d['x'], dtype=float); at = d['at']
ok = lat > -999
la = np.radians(lat); lo = np.radians(lon)
dlat = np.sin((la[:, None] - la[None, :]) / 2); dlon = np.sin((lo[:, None] - lo[None, :]) / 2)
h = np.minimum(1.0, dlat ** 2 + np.cos(la)[:, None] * np.cos(la)[None, :] * dlon ** 2)
L = np.degrees(2 * np.arcsin(np.sqrt(h))) * 60 * 1.150779448
n = len(x)
D = np.full((n, n), np.nan)
for i in range(n):
    for j in range(n):
        v = [L[p, q] for p in at[i] for q in at[j] if ok[p] and ok[q]]
        if v: D[i, j] = np.mean(v)
off = ~np.eye(n, dtype=bool)
W = np.where(off & ~np.isnan(D) & (np.nan_to_num(D) > 0), 1.0 / np.where(np.nan_to_num(D) > 0, np.nan_to_num(D), 1), 0.0)
m = x.mean(); var = x.var(); z = x - m
S = W.sum(); G = (W * (x[:, None] - x[None, :]) ** 2).sum(); M = (W * np.outer(z, z)).sum()
print('moran', M / (S * var)); print('geary', (n - 1) * G / (2 * n * S * var))
print('local', ' '.join(repr(v) for v in (W * np.outer(z, z)).sum(axis=1) / var))
has = off & ~np.isnan(D)
width = (np.max(D[has]) + 1) / 10
sums = np.zeros(10); counts = np.zeros(10)
for i in range(n):
    for j in range(n):
        if not has[i, j]: continue
        b = min(int(D[i, j] / width), 9)
        sums[b] += z[i] * z[j]; counts[b] += 1
print('variogram', ' '.join(repr(v) for v in np.where(counts > 0, sums / np.maximum(counts, 1) / var, 0)))
print('bins', ' '.join(repr(width * (k + 1)) for k in range(10)))
)PY";
    // The first word of each printed line becomes the key, so the names printed by the script must
    // match those the tests look up.
    return test_support::parseKeyedNumbers(test_support::runPython(script, {json.str()}));
}

void sptExpectRelative(double got, double want, const std::string& what)
{
    // The tolerance scales with the expected value: 2000 allows a difference of 0.02. The floor of
    // 1e-12 only matters near zero, where it leaves 1e-17, so an empty bin expected as 0 must
    // practically be 0.
    EXPECT_NEAR(got, want, 1e-5 * std::max(1e-12, std::fabs(want))) << what;
}

class SpatialPatternsReport : public ReportFixture {
protected:
    // attributes is a list separated by blanks, each name giving one targetAttribute element;
    // repeats are passed on as they are. A different graph element can be given to point the
    // report at another network.
    static std::string params(const std::string& attributes, const std::string& graph = "<agentLocationGraph id='at'/>")
    {
        std::string xml = "<locationNodeset id='location' type='location'/><targetNodeset id='agent' type='agent'/>" + graph;
        std::istringstream names(attributes);
        for (std::string name; names >> name;) xml += "<targetAttribute id='" + name + "'/>";
        return xml;
    }
    std::unique_ptr<SptReport> open(const std::string& parameters, const std::string& formats = "<format>text</format>",
                                    const std::string& base = "")
    {
        // run() reads back spt.txt whatever base was given here, so a test that passes its own
        // base has to read its page itself.
        const std::string file = base.empty() ? out("spt") : base;
        // The script has to be parsed before the report is built from *script, and the report's id
        // set before its parameters are read.
        parseScript("<report id='spatialPatterns' filename='" + file + "'><formats>" + formats +
                    "</formats><parameters>" + parameters + "</parameters></report>");
        auto report = std::make_unique<SptReport>(catalogue, *script);
        report->setReportId("spatialPatterns");
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->parseParameters();
        return report;
    }
    // The life cycle on one network; the text page as one line.
    std::string run(SptReport& report, CNetCache& cache)
    {
        // Sends std::cout to the fixture's console for the length of the run. The destructor puts
        // the old buffer back even when append throws, as in the test with the wrong graph;
        // otherwise std::cout would be left pointing at a buffer that dies with the fixture.
        struct Restore {
            std::streambuf* old;
            ~Restore() { std::cout.rdbuf(old); }
        } restore{std::cout.rdbuf(console.rdbuf())};
        report.open();
        report.append(cache);
        report.close();
        manager.clear();
        return flatText(readFile(out("spt.txt")));
    }
    // Shared by the reports opened in one test, so events pile up from run to run; check them
    // before running a second report.
    SptProgress progress;
};

TEST_F(SpatialPatternsReport, Parameters)
{
    // Each of these three calls leaves out exactly one required element, so the message must name
    // that one.
    EXPECT_EQ(caught([&] { open("<targetNodeset type='agent'/><agentLocationGraph id='at'/>"); }),
              "<parameters> has no <locationNodeset> child");
    EXPECT_EQ(caught([&] { open("<locationNodeset type='location'/><agentLocationGraph id='at'/>"); }),
              "<parameters> has no <targetNodeset> child");
    EXPECT_EQ(caught([&] { open("<locationNodeset type='location'/><targetNodeset type='agent'/>"); }),
              "<parameters> has no <agentLocationGraph> child");
    // Names that differ only in case count as one and the first spelling is kept, so four names
    // leave "Income" and "label".
    auto report = open(params("Income income INCOME label"));
    EXPECT_EQ(report->targetAttributes.size(), 2u);
    EXPECT_EQ(std::string(*report->targetAttributes.begin()), "Income");

    // Two attributes: 33 and 66 when computing and again when printing.
    const SptFixture f = sptFixture();
    // The fixture spells the attribute "income" while the parameter says "Income". The steps are
    // the whole parts of 100/3 and 200/3, and the text attribute "label" takes its step like the
    // other.
    CNetCache cache(catalogue, sptNetwork(f));
    run(*report, cache);
    EXPECT_EQ(progress.events, (std::vector<std::string>{"Computing... 33", "Computing... 66", "Printing... 33",
                                                         "Printing... 66"}));

    // A graph whose columns are not the location node set.
    auto wrong = open(params("income", "<agentLocationGraph id='ties'/>"));
    // The parameters alone are accepted, since no network is known when they are parsed; the
    // mismatch only shows once the report runs on this one. "ties" is agent x agent, so neither
    // side is the location node set.
    Network network = sptNetwork(f);
    network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "ties"), 12, 12);
    CNetCache wrongCache(catalogue, network);
    EXPECT_EQ(caught([&] { run(*wrong, wrongCache); }),
              "calculateSpatialWeight: distance calculator is not for the given network.");
}

TEST_F(SpatialPatternsReport, StatisticsAgainstNumPy)
{
    const SptFixture f = sptFixture();
    auto reference = sptReference(f);
    // operator[] gives an empty vector for a key that the script didn't print, so these size
    // checks stop the test before any element is read.
    ASSERT_EQ(reference["local"].size(), 12u);
    ASSERT_EQ(reference["variogram"].size(), 10u);
    std::vector<float> firstLocal;
    for (const bool transposed : {false, true}) {
        auto report = open(params("income"), "<format>text</format><format>html</format>");
        CNetCache cache(catalogue, sptNetwork(f, transposed));
        const std::string text = run(*report, cache);
        const std::string where = transposed ? "location x agent" : "agent x location";
        // The page's global values.
        for (const auto& value : {std::make_pair(std::string("Moran's I: "), reference["moran"].at(0)),
                                  std::make_pair(std::string("Geary's C: "), reference["geary"].at(0))}) {
            const std::size_t at = text.find(value.first);
            ASSERT_NE(at, std::string::npos) << text;
            // Extraction stops at the first character that can't belong to the number, so whatever
            // follows it on the flattened page does no harm.
            std::istringstream number(text.substr(at + value.first.size()));
            double got = 0;
            number >> got;
            sptExpectRelative(got, value.second, value.first + where);
        }
        // The output network's local values.
        ASSERT_EQ(report->outputNetworks.size(), 1u);
        const Network& geo = report->outputNetworks[0];
        EXPECT_EQ(geo.id, "net Geospatial");
        const CNodeSet& agents = *geo.getNodeSet(nodeset("agent"), true);
        const auto column = agents.nodeAttributes.find("localMoranI-income");
        ASSERT_NE(column, agents.nodeAttributes.end());
        std::vector<float> local;
        for (int a = 0; a < 12; ++a) {
            // at(0) throws if an agent has no value, so the column must be filled for all 12
            // agents.
            local.push_back(column->second.getNumberValues(a).at(0));
            sptExpectRelative(local.back(), reference["local"][static_cast<std::size_t>(a)],
                              "local " + std::to_string(a) + " " + where);
        }
        if (transposed) {
            // Exact equality, without a tolerance: turning the graph round must not change even
            // the last bit of a local value.
            EXPECT_EQ(local, firstLocal);
        }
        firstLocal = local;
        // The variogram chart: the upper bin bounds and the "Variance" series.
        ASSERT_EQ(report->charts.size(), 1u);
        EXPECT_EQ(report->charts[0].first, out("spt") + "-variogram-income-variogram.png");
        const velk::reports::CategoryDataset& chart = report->charts[0].second;
        EXPECT_EQ(chart.rowKeys, std::vector<std::string>{"Variance"});
        ASSERT_EQ(chart.columnKeys.size(), 10u);
        ASSERT_EQ(chart.values.size(), 1u);
        for (std::size_t b = 0; b < 10; ++b) {
            // The column keys are texts holding upper bounds, so bin 0 is one width and bin 9 is
            // ten widths, the largest distance plus 1.
            sptExpectRelative(std::stod(chart.columnKeys[b]), reference["bins"][b], "bin " + std::to_string(b));
            sptExpectRelative(chart.values[0][b], reference["variogram"][b], "variogram " + std::to_string(b));
        }
        EXPECT_EQ(report->chartParameters[0].title, "Spatial Variogram");
        EXPECT_EQ(report->chartParameters[0].xAxisTitle, "Spatial Distance");
        EXPECT_EQ(report->chartParameters[0].yAxisTitle, "Covariance");
        // The ranked table, highest local value first.
        const std::size_t table = text.find("Local Spatial Clustering");
        ASSERT_NE(table, std::string::npos) << text;
        EXPECT_NE(text.find("Ranks non-location nodes by the local clustering near them of an attribute of interest."),
                  std::string::npos);
        // Agent indexes sorted by the reference's local values, highest first; the stable sort
        // leaves equal values in agent order.
        std::vector<int> order(12);
        for (int a = 0; a < 12; ++a) order[static_cast<std::size_t>(a)] = a;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return reference["local"][static_cast<std::size_t>(a)] > reference["local"][static_cast<std::size_t>(b)]; });
        std::size_t last = table;
        for (int k = 0; k < 5; ++k) {
            // The search starts at the table's heading, so names earlier on the page don't count.
            // Each of the five top agents must stand after the one before: if agent 7 ranks first
            // and agent 2 second, "ag07" has to come before "ag02".
            const std::size_t at = text.find(sptAgent(order[static_cast<std::size_t>(k)]), table);
            ASSERT_NE(at, std::string::npos) << k << text;
            EXPECT_GT(at, last) << k;
            last = at;
        }
    }
}

TEST_F(SpatialPatternsReport, AttributesWithoutResults)
{
    const SptFixture f = sptFixture();
    Network network = sptNetwork(f);
    CNodeSet& agents = *network.getNodeSet(nodeset("agent"), true);
    // "partial": one agent without a value.
    std::vector<float> partial(12, 5.0f);
    // One differing value keeps the column from being constant, so the value cleared below is what
    // leaves "partial" without results.
    partial[3] = 7;
    agents.addAttributeVector<float>("partial", partial);
    agents.nodeAttributes.find("partial")->second.clearValue(4);
    // One attribute that isn't on the nodes, one of text, one with a gap, and "income" as the
    // control that must still be computed beside them.
    auto report = open(params("missing label partial income"), "<format>text</format><format>html</format>");
    CNetCache cache(catalogue, network);
    const std::string text = run(*report, cache);
    // Three sections with -1 and no ranked table, one with results.
    std::size_t count = 0;
    // Resuming one character after each hit counts every occurrence. Both labels fit in one search
    // string because the page was flattened to one line.
    for (std::size_t at = text.find("Moran's I: -1 Geary's C: -1"); at != std::string::npos;
         at = text.find("Moran's I: -1 Geary's C: -1", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << text;
    std::size_t tables = 0;
    for (std::size_t at = text.find("Local Spatial Clustering"); at != std::string::npos;
         at = text.find("Local Spatial Clustering", at + 1))
        ++tables;
    EXPECT_EQ(tables, 1u) << text;
    // Charts: the three without results have no bins, income has ten.
    std::vector<std::size_t> bins;
    for (const auto& chart : report->charts) bins.push_back(chart.second.columnKeys.size());
    // Sorted so that the check doesn't depend on the order in which the charts were drawn.
    std::sort(bins.begin(), bins.end());
    EXPECT_EQ(bins, (std::vector<std::size_t>{0, 0, 0, 10}));
    const CNodeSet& geo = *report->outputNetworks.at(0).getNodeSet(nodeset("agent"), true);
    EXPECT_NE(geo.nodeAttributes.find("localMoranI-income"), geo.nodeAttributes.end());
    for (const char* none : {"localMoranI-missing", "localMoranI-label", "localMoranI-partial"})
        EXPECT_EQ(geo.nodeAttributes.find(none), geo.nodeAttributes.end()) << none;
    INetCache::StorePosition position;
    velk::Measure::Input input;
    input.nodesets.insert(nodeset("agent"));
    // The incomplete attribute must leave no result in the measure cache either: looking up its
    // name with the agent node set as input has to give the end position for that name.
    EXPECT_FALSE(cache.getMeasureCache().store.find("moranI-partial", input) !=
                 cache.getMeasureCache().store.end("moranI-partial"));
}

}  // namespace
