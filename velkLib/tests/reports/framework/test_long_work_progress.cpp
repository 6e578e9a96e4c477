// The shortest-path passes that reports run themselves (and the social-media
// computer's, under a cache request) tell the report's listener how far they
// are, "<name>: k of n nodes" as status lines, and the critical-sets search
// "<name>: k of n swaps", under the report's timing:
// with no delay and no interval every pass is heard and ends with n of n;
// with the default timing (2 s before the first line) a small run says
// nothing. The pages they write are the same either way.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/data_schema_twitter.h"
#include "kelvra/progress.h"
#include "../../netcache/netcache_test_support.h"
#include "report_test_support.h"
#include "velk/reports/egonet/velkreports_egonet.h"
#include "velk/reports/key_entity/velkreports_key_entity.h"
#include "velk/reports/statistics/velkreports_statistical_network_monitoring.h"
#include "velk/reports/structure/velkreports_critical_sets.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

using namespace report_test;

namespace {

using LwpListener = netcache_test::StatusLines;

// The passes the lines tell of, each as its last line ("<name>: n of n
// <unit>"). Every line must read "<name>: k of n <unit>"; within a pass (one
// name, total and unit) k grows and the pass ends at n of n, so a pass that
// stops short is reported unfinished.
std::vector<std::string> lwpPasses(const std::vector<std::string>& lines)
{
    const std::regex form("(.+): ([0-9]+) of ([0-9]+) ([a-z]+)");
    std::vector<std::string> passes;
    bool open = false;
    std::string name;
    std::string unit;
    long done = 0;
    long total = 0;
    for (const std::string& line : lines) {
        std::smatch parts;
        if (!std::regex_match(line, parts, form)) {
            passes.push_back("not a progress line: " + line);
            continue;
        }
        const long k = std::stol(parts[2]);
        const long n = std::stol(parts[3]);
        if (open && (parts[1] != name || parts[4] != unit || n != total || k <= done)) {
            passes.push_back("unfinished: " + name + " at " + std::to_string(done) + " of " + std::to_string(total));
            open = false;
        }
        name = parts[1];
        unit = parts[4];
        done = k;
        total = n;
        open = k != n;
        if (!open) passes.push_back(line);
    }
    if (open) passes.push_back("unfinished: " + name + " at " + std::to_string(done) + " of " + std::to_string(total));
    return passes;
}

// The page without the line that gives the time of its run.
std::string lwpWithoutClock(const std::string& page)
{
    return std::regex_replace(page, std::regex("Start time: [^\n]*"), "Start time:");
}

// Agents a0..a<n-1> on the ring i -> i+1 with chords i -> i+3, in graph
// "matrix".
Network lwpRing(const std::string& id, int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("a" + std::to_string(i));
    Network network = makeNetwork(id, {{nodeset("agent"), names}});
    auto graph = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "matrix"), n, n);
    graph->matrixProperties.diagonal = false;
    for (int i = 0; i < n; ++i) {
        graph->setEdge(i, (i + 1) % n, 1);
        graph->setEdge(i, (i + 3) % n, 1);
    }
    return network;
}

class LongWorkProgress : public ReportFixture {
protected:
    // Opens the report over the listener and timing, appends one cache per
    // network, closes; answers the main page. `measures` are the script's.
    template <class Report>
    std::string runReport(const std::string& id, const std::string& parameters, const std::vector<Network>& networks,
                          LwpListener& listener, const kvr::ProgressTiming& timing,
                          const std::string& measures = "")
    {
        parseScript("<report id='" + id + "' filename='" + out(id) +
                        "'><formats><format>text</format></formats><parameters>" + parameters +
                        "</parameters></report>",
                    "", measures);
        Report report(catalogue, *script);
        report.setReportId(id);
        report.streamManager = &manager;
        report.progressListener = &listener;
        report.longWorkTiming = timing;
        CountingLoader loader(catalogue, static_cast<int>(networks.size()));
        report.scriptLoader = &loader;
        report.open();
        for (const Network& network : networks) {
            CNetCache cache(catalogue, network);
            cache.longWorkTiming = timing;
            report.append(cache);
        }
        report.close();
        manager.clear();
        return readFile(out(id + ".txt"));
    }
};

TEST_F(LongWorkProgress, PassesTellTheListenerAndSmallRunsSayNothing)
{
    // A path 0 - 1 - 2 of agents in a social-media network: the computer's
    // betweenness pass under a cache request that listens.
    const kvr::NodeSetID people(kvr::NodeSetType("agent"), "people");
    const kvr::GraphID talks(people, people, "talks");
    Network social;
    social.addNodeSet(velk::reports::twitter::NodesetId::AGENT, 1);
    social.addNodeSet(people, 3);
    auto path = social.addGraph(talks);
    path->matrixProperties.symmetric = true;
    for (const auto& [a, b] : {std::pair<int, int>{0, 1}, {1, 2}}) {
        path->setEdge(a, b, 1);
        path->setEdge(b, a, 1);
    }

    struct Case {
        std::string name;
        std::function<std::string(LwpListener&, const kvr::ProgressTiming&)> run;
        // The passes' last lines; the names are the catalogue's display
        // names, the counts the graphs' nodes (by hand). A critical-sets
        // search of 2 of 10 nodes with 2 restarts tries 3 rounds of 2 x 8
        // swaps.
        std::vector<std::string> passes;
        // With one worker, which the ego-network pass has, each source is
        // told: all lines, in order.
        std::vector<std::string> lines;
    };
    const std::string snmMeasures =
        "<measures><measure id='betweennessCentrality'/><measure id='closenessCentrality'/>"
        "<measure id='density'/></measures><matrix id='matrix'/>";
    const std::vector<Case> cases = {
        {"network monitoring, two networks",
         [&](LwpListener& listener, const kvr::ProgressTiming& timing) {
             return runReport<CReportStatisticalNetworkMonitoring>(
                 "statisticalNetworkMonitoring", snmMeasures, {lwpRing("n1", 9), lwpRing("n2", 11)}, listener,
                 timing);
         },
         {"Centrality, Betweenness: 9 of 9 nodes", "Centrality, Closeness: 9 of 9 nodes",
          "Centrality, Betweenness: 11 of 11 nodes", "Centrality, Closeness: 11 of 11 nodes"},
         {}},
        {"critical sets by fragmentation",
         [&](LwpListener& listener, const kvr::ProgressTiming& timing) {
             return runReport<CReportCriticalSets>(
                 "criticalSets",
                 "<graph id='matrix'/><algorithm type='fragmentation' criticalSetSize='2' iterations='2'/>",
                 {lwpRing("n1", 10)}, listener, timing);
         },
         {"Centrality, Betweenness: 10 of 10 nodes", "Critical set, Fragmentation: 48 of 48 swaps"},
         {}},
        {"critical sets by reach",
         [&](LwpListener& listener, const kvr::ProgressTiming& timing) {
             return runReport<CReportCriticalSets>(
                 "criticalSets",
                 "<graph id='matrix'/><algorithm type='diffusion' criticalSetSize='2' iterations='2'/>",
                 {lwpRing("n1", 10)}, listener, timing);
         },
         {"Centrality, Closeness: 10 of 10 nodes", "Critical set, Reach: 48 of 48 swaps"},
         {}},
        {"sub-groups with the betweenness distribution",
         [&](LwpListener& listener, const kvr::ProgressTiming& timing) {
             return runReport<CReportSubGroup>("subGroup",
                                               "<input><matrix id='matrix'/></input><measureValueDistribution/>",
                                               {lwpRing("n1", 8)}, listener, timing,
                                               "<measures><measure id='betweennessCentrality'/></measures>");
         },
         {"Centrality, Betweenness: 8 of 8 nodes"},
         {}},
        {"ego network of the whole network",
         [&](LwpListener& listener, const kvr::ProgressTiming& timing) {
             return runReport<CReportEgoNet>("egonet", "<egoMetaNetwork/>", {lwpRing("n1", 6)}, listener, timing);
         },
         {"Centrality, Betweenness: 6 of 6 nodes"},
         {"Centrality, Betweenness: 1 of 6 nodes", "Centrality, Betweenness: 2 of 6 nodes",
          "Centrality, Betweenness: 3 of 6 nodes", "Centrality, Betweenness: 4 of 6 nodes",
          "Centrality, Betweenness: 5 of 6 nodes", "Centrality, Betweenness: 6 of 6 nodes"}},
        {"key entities, a key the report asks for alone",
         [&](LwpListener& listener, const kvr::ProgressTiming& timing) {
             return runReport<CReportKeyEntity>("keyentity", "", {lwpRing("n1", 7)}, listener, timing,
                                                "<measures><measure id='betweennessCentrality'/></measures>");
         },
         {"Centrality, Betweenness: 7 of 7 nodes"},
         {}},
        {"a key a report asks for alone",
         [&](LwpListener& listener, const kvr::ProgressTiming& timing) {
             parseScript("<report id='keyentity' filename='" + out("keyentity") +
                             "'><formats><format>text</format></formats></report>",
                         "", "<measures><measure id='betweennessCentrality'/></measures>");
             CReportKeyEntity report(catalogue, *script);
             report.progressListener = &listener;
             report.longWorkTiming = timing;
             CNetCache cache(catalogue, lwpRing("n1", 5));
             const MeasureKey key(
                 velk::Measure("betweennessCentrality", kvr::GraphID(nodeset("agent"), nodeset("agent"), "matrix")));
             INetCache::StorePosition position;
             EXPECT_TRUE(report.getMeasure(cache, key, position));
             EXPECT_TRUE(cache.isCachedMeasure(key));
             // The cache's own listener is back as it was.
             EXPECT_EQ(cache.longWorkProgress, nullptr);
             return std::string();
         },
         {"Centrality, Betweenness: 5 of 5 nodes"},
         {}},
        {"social-media connectors under a cache request",
         [&](LwpListener& listener, const kvr::ProgressTiming& timing) {
             CNetCache cache(catalogue, social);
             cache.longWorkTiming = timing;
             const MeasureKey key(velk::Measure("twitter-topicLocalConnectors", talks));
             EXPECT_TRUE(cache.getOrComputeMeasures({key}, false, listener));
             EXPECT_TRUE(cache.isCachedMeasure(key));
             return std::string();
         },
         {"Connectors, Topic Local: 3 of 3 nodes"},
         {}},
    };

    kvr::ProgressTiming atOnce;
    atOnce.delay = 0;
    atOnce.interval = 0;
    for (const Case& c : cases) {
        LwpListener heard;
        const std::string heardPage = c.run(heard, atOnce);
        EXPECT_EQ(lwpPasses(heard.lines), c.passes) << c.name;
        if (!c.lines.empty()) {
            EXPECT_EQ(heard.lines, c.lines) << c.name;
        }

        LwpListener quiet;
        const std::string quietPage = c.run(quiet, kvr::ProgressTiming());
        EXPECT_TRUE(quiet.lines.empty()) << c.name << ": " << (quiet.lines.empty() ? "" : quiet.lines.front());
        EXPECT_EQ(lwpWithoutClock(heardPage), lwpWithoutClock(quietPage)) << c.name;
        // The listener's other lines (steps, counts) are the same too.
        EXPECT_EQ(heard.sink.str(), quiet.sink.str()) << c.name;
    }
}

}  // namespace
