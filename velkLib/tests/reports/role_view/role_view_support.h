/*
 * Builds small networks, wraps them in the caches that the role-view code reads, and turns script
 * text into a parsed report. A network starts as node sets, gets its links from rvAddGraph, and
 * then reaches the tested code through a CNetCache or through makeEgoCache. Edges address nodes by
 * position, so both node sets must be in the network before a graph is added. The catalogue,
 * script and stream manager come from the base fixture and are shared by the helpers of one test.
 */
#pragma once
// Shared pieces of the role-view tests: the report with its protected parts
// reachable, a fixture that parses a "roleView" script entry, and small
// networks built edge by edge.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../framework/report_test_support.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/python_runner.h"
#include "velk/reports/role_view/velkreports_role_view.h"

namespace role_view_test {

using report_test::Network;
using Graph = Network::Graph;
using Edges = std::vector<std::tuple<int, int, float> >;

class TestRoleView : public CReportRoleView {
public:
    using CReportRoleView::CReportRoleView;
    using CReportRoleView::init;
    using CReportRoleView::parseParameters;
};

inline const kvr::NodeSetID rvAgents = report_test::nodeset("agent", "agent");
inline const kvr::NodeSetID rvKnowledge = report_test::nodeset("knowledge", "knowledge");
inline const kvr::NodeSetID rvResources = report_test::nodeset("resource", "resource");

// Node ids prefix0 .. prefix<n-1>.
inline std::vector<std::string> rvNames(const std::string& prefix, int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

// Adds a directed graph (undirected when asked: both entries stored).
inline Graph& rvAddGraph(Network& network, const kvr::NodeSetID& source, const kvr::NodeSetID& target,
                         const std::string& id, const Edges& edges, bool undirected = false)
{
    // Rows follow the source set's nodes and columns the target set's, so the edge {2, 3, 1} joins
    // source node 2 to target node 3 with value 1.
    const auto s = network.getNodeSet(source, true);
    const auto t = network.getNodeSet(target, true);
    auto graph = network.addGraph(kvr::GraphID(source, target, id), static_cast<int>(s->nodeIds.size()),
                                  static_cast<int>(t->nodeIds.size()));
    graph->matrixProperties.symmetric = undirected;
    for (const auto& edge : edges) {
        graph->setEdge(std::get<0>(edge), std::get<1>(edge), std::get<2>(edge));
        // The mirrored entry goes into the same source-by-target matrix, so undirected suits a
        // graph of a node set with itself: {0, 2, 1} fills (0, 2) and (2, 0).
        if (undirected) graph->setEdge(std::get<1>(edge), std::get<0>(edge), std::get<2>(edge));
    }
    return *graph;
}

inline kvr::netalgs::Ego rvEgo(const std::string& node, const kvr::NodeSetID& nodeset = rvAgents, int radius = 1)
{
    return kvr::netalgs::Ego(nodeset, node, radius);
}

class RoleViewFixture : public report_test::ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        CMeasureScript::Report entry;
        // Must equal the report id in the script text that makeRoleView parses.
        entry.id = "roleView";
        entry.name = "Role View";
        catalogue.reports.push_back(entry);
    }

    // A report over the parameters (the inside of "parameters"), parsed.
    std::unique_ptr<TestRoleView> makeRoleView(const std::string& parameters, const std::string& measures = "",
                                               int networks = 1)
    {
        parseScript("<report id='roleView' filename='" + out("rv") + "'><formats><format>text</format></formats>"
                        "<parameters>" + parameters + "</parameters></report>",
                    "", measures);
        // The fixture owns the loader because the report gets a bare pointer to it. Another call
        // replaces the loader, so a test should finish with one report before making the next.
        loader = std::make_unique<report_test::CountingLoader>(catalogue, networks);
        auto report = std::make_unique<TestRoleView>(catalogue, *script);
        report->streamManager = &manager;
        report->scriptLoader = loader.get();
        report->parseParameters();
        return report;
    }

    // An initialised ego cache over the network.
    std::unique_ptr<role_view::EgoNetCache> makeEgoCache(const Network& network, const kvr::netalgs::Ego& ego)
    {
        CNetCache cache(catalogue, network);
        auto egoCache = std::make_unique<role_view::EgoNetCache>(ego, cache);
        egoCache->initialize();
        return egoCache;
    }

    std::unique_ptr<report_test::CountingLoader> loader;
};

// The node-level values stored under the key, or an empty vector.
inline std::vector<float> rvStored(const CNetCache& cache, const MeasureKey& key)
{
    const MeasureStore& store = cache.getMeasureCache().store;
    const auto found = store.find(key.id, key.input);
    // A missing key gives an empty vector, not a failure, so a test can check that nothing was
    // stored.
    if (found == store.end(key.id)) return {};
    return found->second.nodeLevel;
}

// Whitespace-separated numbers.
inline std::vector<double> rvNumbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> values;
    // Reading stops at the first token that is not a number: "2 1 x 3" gives two values. Callers
    // should check the size before indexing.
    for (double v; in >> v;) values.push_back(v);
    return values;
}

}  // namespace role_view_test
