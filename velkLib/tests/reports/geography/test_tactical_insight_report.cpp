// The tactical insight report inside the library: its checks of the series,
// the top agents of a seeded series against NetworkX (betweenness and
// degree positions computed at test time), the location tables, the
// measure charts aligned by agent and network, and the map's network.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "../framework/report_test_support.h"
#include "test_support/python_runner.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/geography/velkreports_tactical_insight.h"

using namespace report_test;

namespace {

template <class Report>
class TinRecordingMaps : public Report {
public:
    using Report::Report;
    bool createHtmlGisPicture(const Network& network, const velk::reports::GisPictureParameters& parameters,
                              velk::utils::OutStream& stream) override
    {
        maps.emplace_back(parameters.fileName, network);
        return Report::createHtmlGisPicture(network, parameters, stream);
    }
    std::vector<std::pair<std::string, Network> > maps;
};

using TinReport = TinRecordingMaps<RecordingLineCharts<CReportTacticalInsight> >;

struct TinLink {
    int row;
    int col;
};

// A network with agents, locations (with coordinates when given), the
// agent x location graph "at" and, unless `ties` is empty and `withTies`
// false, the directed agent x agent graph "ties".
Network tinNetwork(const std::string& id, const std::vector<std::string>& agents,
                   const std::vector<std::string>& places, const std::vector<TinLink>& at,
                   const std::vector<TinLink>& ties, bool withTies = true, bool withAt = true)
{
    Network network = makeNetwork(id, {{nodeset("agent"), agents}, {nodeset("location", "location"), places}});
    CNodeSet& locations = network.nodeSets.back();
    for (std::size_t l = 0; l < places.size(); ++l) {
        locations.addNodeAttribute(static_cast<int>(l), CAttribute("latitude", AttributeType::TEXT, true,
                                                                   CData(std::to_string(40 + static_cast<int>(l)))));
        locations.addNodeAttribute(static_cast<int>(l), CAttribute("longitude", AttributeType::TEXT, true,
                                                                   CData(std::to_string(-70 - static_cast<int>(l)))));
    }
    const int n = static_cast<int>(agents.size());
    if (withAt) {
        auto g = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("location", "location"), "at"), n,
                                  static_cast<int>(places.size()));
        for (const TinLink& link : at) g->setEdge(link.row, link.col, 1);
    }
    if (withTies) {
        auto g = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "ties"), n, n);
        g->matrixProperties.diagonal = false;
        g->matrixProperties.symmetric = false;
        for (const TinLink& link : ties) g->setEdge(link.row, link.col, 1);
    }
    return network;
}

class TacticalInsightReport : public ReportFixture {
protected:
    std::unique_ptr<TinReport> make(const std::string& measures, const std::string& formats = "<format>text</format>")
    {
        parseScript("<report id='tacticalInsight' filename='" + out("tin") + "'><formats>" + formats +
                        "</formats></report>",
                    "", measures);
        auto report = std::make_unique<TinReport>(catalogue, *script);
        report->setReportId("tacticalInsight");
        report->streamManager = &manager;
        return report;
    }
    // Runs the report over the networks as the batch driver does; the
    // caches stay for the tests to read.
    std::string generate(TinReport& report, const std::vector<Network>& networks, bool conformed = true)
    {
        caches = std::make_unique<NetCacheVec>(catalogue);
        for (const Network& network : networks) caches->end_insert(network);
        caches->conformed = conformed;
        caches->conformMethod = 1;
        struct Restore {
            std::streambuf* old;
            ~Restore() { std::cout.rdbuf(old); }
        } restore{std::cout.rdbuf(console.rdbuf())};
        report.generate(*caches);
        manager.clear();
        return flatText(readFile(out("tin.txt")));
    }
    static const std::string kBoth;
    std::unique_ptr<NetCacheVec> caches;
};

const std::string TacticalInsightReport::kBoth =
    "<measures><measure id='betweennessCentrality'/><measure id='totalDegreeCentrality'/></measures>";

// The agents listed under "Computed Top Agents".
std::vector<std::string> tinTopAgents(const std::string& text)
{
    // The ranked agents' paragraph, or the one that says they are not ranked.
    std::string marker = "used in the remainder of the report analyses. Agent ";
    std::size_t start = text.find(marker);
    if (start == std::string::npos) {
        marker = "to rank them. Agent ";
        start = text.find(marker);
    }
    const std::size_t end = text.find("Most Common Locations");
    std::vector<std::string> names;
    if (start == std::string::npos || end == std::string::npos || end < start + marker.size()) return names;
    std::istringstream words(text.substr(start + marker.size(), end - start - marker.size()));
    for (std::string word; words >> word;) names.push_back(word);
    return names;
}

TEST_F(TacticalInsightReport, ChecksOfTheSeries)
{
    const std::vector<std::string> agents{"a0", "a1"}, places{"l0"};
    auto two = make(kBoth);
    const std::string twoText = generate(*two, {tinNetwork("n1", agents, places, {{0, 0}}, {{0, 1}}),
                                                tinNetwork("n2", agents, places, {{0, 0}}, {{0, 1}})});
    EXPECT_NE(twoText.find("The report requires at least three (3) input networks. Produced by VELK"),
              std::string::npos)
        << twoText;
    EXPECT_EQ(twoText.find("Computed Top Agents"), std::string::npos);

    auto none = make(kBoth);
    std::vector<Network> withoutAt;
    for (const char* id : {"n1", "n2", "n3"}) withoutAt.push_back(tinNetwork(id, agents, places, {}, {{0, 1}}, true, false));
    const std::string noneText = generate(*none, withoutAt);
    EXPECT_NE(noneText.find("The report requires that the networks have an Agent x Location network. Produced by"),
              std::string::npos)
        << noneText;

    // The first network without the graph while a later one has it.
    auto first = make(kBoth);
    std::vector<Network> later = withoutAt;
    later[2] = tinNetwork("n3", agents, places, {{0, 0}}, {{0, 1}});
    EXPECT_EQ(caught([&] { generate(*first, later); }).rfind("Network n1 does not contain the graph: [agent x location]", 0), 0u);
}

TEST_F(TacticalInsightReport, TopAgentsAgainstNetworkX)
{
    // NetworkX picks the first seed whose four directed graphs have non-zero
    // betweenness values that differ pairwise by more than 1e-3 relative
    // (so that float rounding cannot reorder them), and ranks the agents:
    // per network the position (0 highest, ties in node order) of the
    // betweenness plus that of the total degree, summed over the networks;
    // equal sums in node order.
    const std::string reference = test_support::runPython(R"PY(
import networkx as nx
import numpy as np
for seed in range(1, 500):
    rng = np.random.default_rng(seed)
    graphs = []
    good = True
    for k in range(4):
        g = nx.DiGraph(); g.add_nodes_from(range(30))
        for i in range(30):
            for j in range(30):
                if i != j and rng.random() < 0.08: g.add_edge(i, j)
        b = nx.betweenness_centrality(g, normalized=False)
        v = sorted(x for x in b.values() if x > 0)
        if any((v[i + 1] - v[i]) <= 1e-3 * v[i + 1] for i in range(len(v) - 1)):
            good = False; break
        graphs.append(g)
    if good: break
def positions(values):
    order = sorted(range(30), key=lambda i: (-values[i], i))
    pos = [0] * 30
    for p, i in enumerate(order): pos[i] = p
    return pos
total = [0] * 30
for k, g in enumerate(graphs):
    b = nx.betweenness_centrality(g); d = dict(g.degree())
    pb = positions([b[i] for i in range(30)]); pd = positions([d[i] for i in range(30)])
    for i in range(30): total[i] += pb[i] + pd[i]
    print('e%d' % k, ' '.join('%d %d' % e for e in g.edges()))
    print('l%d' % k, ' '.join(str(int(x)) for x in rng.integers(0, 6, 30)))
print('top', ' '.join(str(i) for i in sorted(range(30), key=lambda i: (total[i], i))[:10]))
)PY");
    auto numbers = test_support::parseKeyedNumbers(reference);
    ASSERT_EQ(numbers["top"].size(), 10u) << reference;
    std::vector<std::string> agents, places;
    for (int i = 0; i < 30; ++i) agents.push_back("a" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    for (int l = 0; l < 6; ++l) places.push_back("l" + std::to_string(l));
    std::vector<Network> networks;
    for (int k = 0; k < 4; ++k) {
        const std::vector<double>& e = numbers["e" + std::to_string(k)];
        const std::vector<double>& l = numbers["l" + std::to_string(k)];
        std::vector<TinLink> ties, at;
        for (std::size_t i = 0; i + 1 < e.size(); i += 2) ties.push_back({static_cast<int>(e[i]), static_cast<int>(e[i + 1])});
        for (std::size_t i = 0; i < l.size(); ++i) at.push_back({static_cast<int>(i), static_cast<int>(l[i])});
        networks.push_back(tinNetwork("n" + std::to_string(k + 1), agents, places, at, ties));
    }
    std::vector<std::string> expected;
    for (const double i : numbers["top"]) expected.push_back(agents[static_cast<std::size_t>(i)]);

    auto report = make(kBoth, "<format>text</format><format>html</format>");
    const std::string text = generate(*report, networks);
    EXPECT_EQ(tinTopAgents(text), expected) << text;
    // The map of the HTML page: the last network with the top agents only.
    ASSERT_EQ(report->maps.size(), 1u);
    EXPECT_EQ(report->maps[0].first, out("tin") + "-geospatial-map.png");
    const CNodeSet& mapped = *report->maps[0].second.getNodeSet(nodeset("agent"), true);
    std::vector<std::string> mappedIds(mapped.nodeIds.begin(), mapped.nodeIds.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(mappedIds, sorted);
    EXPECT_EQ(report->charts.size(), 2u);

    // Without the measures every score is 0: the first ten agents.
    auto plain = make("<measures><measure id='density'/></measures>");
    EXPECT_EQ(tinTopAgents(generate(*plain, networks)),
              std::vector<std::string>(agents.begin(), agents.begin() + 10));
}

TEST_F(TacticalInsightReport, LocationsAndCharts)
{
    // ann and bob share the title "Same"; dan is missing from n4; n3 has no
    // ties, so no measure there.
    const std::vector<std::string> four{"ann", "bob", "cat", "dan"}, three{"ann", "bob", "cat"};
    const std::vector<std::string> places{"home", "work", "park"};
    const std::vector<TinLink> ties{{0, 1}, {1, 2}, {2, 0}, {0, 2}, {3, 0}};
    std::vector<Network> networks{tinNetwork("n1", four, places, {{0, 0}, {2, 2}, {3, 1}}, ties),
                                  tinNetwork("n2", four, places, {{0, 0}, {2, 2}}, ties),
                                  tinNetwork("n3", four, places, {{0, 1}, {2, 2}, {3, 0}}, {}, false),
                                  tinNetwork("n4", three, places, {{0, 1}, {2, 0}}, {{0, 1}, {1, 2}, {2, 0}})};
    CNodeSet& first = *networks[0].getNodeSet(nodeset("agent"), true);
    first.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                    CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
    first.setNodeTitle(0, "Same");
    first.setNodeTitle(1, "Same");

    auto text = make(kBoth);
    const std::string page = generate(*text, networks, false);
    // Fewer than ten agents: all four, dan (ranked in two networks) last.
    const std::vector<std::string> top = tinTopAgents(page);
    ASSERT_EQ(top.size(), 4u) << page;
    EXPECT_EQ(top.back(), "dan");
    EXPECT_NE(page.find("Location(s) ---"), std::string::npos) << page;
    for (const char* row : {"Same home, work", "cat park", "dan home, work"})
        EXPECT_NE(page.find(row), std::string::npos) << row << "\n" << page;
    // bob (no entries) has an empty cell: his row runs into the next one.
    EXPECT_TRUE(std::regex_search(page, std::regex("Same (cat|dan) "))) << page;
    const std::size_t final = page.find("Final Time Period Locations");
    ASSERT_NE(final, std::string::npos);
    const std::string finalPart = page.substr(final);
    EXPECT_NE(finalPart.find("ann work"), std::string::npos) << finalPart;
    EXPECT_NE(finalPart.find("cat home"), std::string::npos) << finalPart;
    EXPECT_EQ(finalPart.find("dan"), std::string::npos) << finalPart;
    // bob has no entry there: his cell is empty.
    EXPECT_TRUE(std::regex_search(finalPart, std::regex("bob (ann|cat|The report)"))) << finalPart;
    // A text stream: no chart, no map; the trail needs conformed networks.
    EXPECT_TRUE(text->charts.empty());
    EXPECT_TRUE(text->maps.empty());
    EXPECT_NE(page.find("The report requires that the networks first be conformed"), std::string::npos);

    auto html = make(kBoth, "<format>html</format>");
    generate(*html, networks, false);
    ASSERT_EQ(html->charts.size(), 2u);
    ASSERT_EQ(html->maps.size(), 1u);
    const std::vector<std::string> ids{"betweennessCentrality", "totalDegreeCentrality"};
    const std::vector<std::string> names = html->getTopNodeNames(*caches);
    std::vector<kvr::string_lowercase> topIds;
    html->getTopNodeIds(topIds);
    for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(html->charts[c].first, out("tin") + "-" + ids[c] + "-plot.png");
        EXPECT_EQ(html->chartParameters[c].xAxisTitle, "network");
        EXPECT_EQ(std::make_pair(html->chartParameters[c].width, html->chartParameters[c].height),
                  std::make_pair(800, 500));
        const velk::reports::CategoryDataset& chart = html->charts[c].second;
        EXPECT_EQ(chart.columnKeys, (std::vector<std::string>{"n1", "n2", "n3", "n4"}));
        EXPECT_EQ(chart.rowKeys, names);
        ASSERT_EQ(chart.values.size(), 4u);
        for (std::size_t s = 0; s < 4; ++s) {
            ASSERT_EQ(chart.values[s].size(), 4u);
            for (std::size_t k = 0; k < 4; ++k) {
                const CNetCache& cache = (*caches)[k];
                const CNodeSet& agents = *cache.net().getNodeSet(nodeset("agent"), true);
                const int node = agents.nodeIndex(topIds[s]);
                const auto stored = cache.getMeasureCache().store.begin(ids[c]);
                const bool has = stored != cache.getMeasureCache().store.end(ids[c]) && node >= 0;
                if (!has) {
                    EXPECT_TRUE(std::isnan(chart.values[s][k])) << c << " " << s << " " << k;
                    continue;
                }
                const MeasureValue& value = stored->second;
                const float scale = value.nodeLevelScale != 0 ? value.nodeLevelScale : 1.0f;
                EXPECT_FLOAT_EQ(chart.values[s][k], value.nodeLevel[static_cast<std::size_t>(node)] / scale)
                    << c << " " << s << " " << k;
            }
        }
        // n3 lacks the measure, n4 lacks dan.
        EXPECT_TRUE(std::isnan(chart.values[0][2]));
        EXPECT_TRUE(std::isnan(chart.values[3][3]));
        EXPECT_FALSE(std::isnan(chart.values[0][3]));
    }
    std::vector<std::string> sortedNames = names;
    std::sort(sortedNames.begin(), sortedNames.end());
    EXPECT_EQ(sortedNames, (std::vector<std::string>{"Same", "Same-1", "cat", "dan"}));
    EXPECT_EQ(html->maps[0].first, out("tin") + "-geospatial-map.png");
    EXPECT_EQ(html->maps[0].second.getNodeSet(nodeset("agent"), true)->nodeIds.size(), 3u);
}

}  // namespace
