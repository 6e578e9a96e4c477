#pragma once
// Shared pieces of the sub-group report tests: the report with a record of
// its output attributes and progress, networks built from link lists, the
// report element of a script, and the Python oracles' edge lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/python_runner.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

namespace sgr {

using report_test::Network;

inline const kvr::NodeSetID& sgrAgents()
{
    static const kvr::NodeSetID id = report_test::nodeset("agent");
    return id;
}

struct SgrLink {
    int from;
    int to;
    float value;
};

// Records what the report hands to its hooks and its progress.
class SgrReport : public CReportSubGroup {
public:
    using CReport::htmlStream;
    using CReport::progress;
    using CReport::textStream;
    using CReportSubGroup::CReportSubGroup;

    void createOutputAttribute(const kvr::graphalgs::Partition& partition, const std::string& key) override
    {
        outputAttributes.emplace_back(key, partition);
    }
    using CReportSubGroup::createOutputAttribute;

    std::vector<std::pair<std::string, kvr::graphalgs::Partition> > outputAttributes;
};

class SgrProgress : public velk::CProgress {
public:
    SgrProgress() : velk::CProgress(&sink) {}
    void advance(const std::string& message, int value) override { steps.emplace_back(message, value); }
    void setIndeterminate(const std::string& message, bool) override { texts.push_back(message); }
    std::vector<std::pair<std::string, int> > steps;
    std::vector<std::string> texts;
    std::ostringstream sink;
};

// Gives node i the title, read back as its name.
inline void sgrTitle(CNodeSet& nodes, int i, const std::string& title)
{
    nodes.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                    CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
    nodes.setNodeTitle(i, title);
}

// Node ids "n0", "n1", ...
inline std::vector<std::string> sgrNames(int count, const std::string& prefix = "n")
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

// Adds a graph over the agents; with `undirected` each link is stored both
// ways and the graph is flagged undirected.
inline void sgrAddGraph(Network& network, const std::string& id, const std::vector<SgrLink>& links,
                        bool undirected, bool binary = true, const kvr::NodeSetID& source = sgrAgents(),
                        const kvr::NodeSetID& target = sgrAgents())
{
    const int rows = static_cast<int>(network.getNodeSet(source, true)->nodeIds.size());
    const int cols = static_cast<int>(network.getNodeSet(target, true)->nodeIds.size());
    auto graph = network.addGraph(kvr::GraphID(source, target, id), rows, cols);
    for (const SgrLink& link : links) {
        graph->setEdge(link.from, link.to, link.value);
        if (undirected) graph->setEdge(link.to, link.from, link.value);
    }
    graph->matrixProperties.symmetric = undirected;
    graph->matrixProperties.binary = binary;
}

inline Network sgrNetwork(int count, const std::vector<SgrLink>& links, bool undirected)
{
    Network network = report_test::makeNetwork("net", {{sgrAgents(), sgrNames(count)}});
    sgrAddGraph(network, "g", links, undirected);
    return network;
}

// Two 5-cliques (0-4, 5-9) joined by 4-5, the pendant 10 on 0 and the
// isolates 11 and 12. With `oneWay` the second clique's links and the
// bridge run from the lower to the higher node only.
inline std::vector<SgrLink> sgrCliquesLinks()
{
    std::vector<SgrLink> links;
    for (int base : {0, 5})
        for (int i = base; i < base + 5; ++i)
            for (int j = i + 1; j < base + 5; ++j) links.push_back({i, j, 1});
    links.push_back({4, 5, 1});
    links.push_back({0, 10, 1});
    return links;
}

inline Network sgrCliques(bool oneWay)
{
    Network network = report_test::makeNetwork("net", {{sgrAgents(), sgrNames(13)}});
    std::vector<SgrLink> links = sgrCliquesLinks();
    if (oneWay) {
        std::vector<SgrLink> directed;
        for (const SgrLink& link : links) {
            directed.push_back(link);
            if (link.from < 5 && link.to < 5) directed.push_back({link.to, link.from, link.value});
            if (link.from == 0 && link.to == 10) directed.push_back({10, 0, 1});
        }
        sgrAddGraph(network, "g", directed, false);
    } else {
        sgrAddGraph(network, "g", links, true);
    }
    return network;
}

// "a-b a-b ..." for the Python scripts (undirected view).
inline std::string sgrEdgeText(const std::vector<SgrLink>& links)
{
    std::string text;
    for (const SgrLink& link : links) text += std::to_string(link.from) + "-" + std::to_string(link.to) + " ";
    return text;
}

// Groups of a membership vector as a set of member sets.
inline std::set<std::set<int> > sgrGroups(const std::vector<int>& membership)
{
    std::map<int, std::set<int> > byGroup;
    for (std::size_t node = 0; node < membership.size(); ++node)
        byGroup[membership[node]].insert(static_cast<int>(node));
    std::set<std::set<int> > groups;
    for (const auto& entry : byGroup) groups.insert(entry.second);
    return groups;
}

// Lines "a b c" of node numbers as a set of node sets.
inline std::set<std::set<int> > sgrParseGroups(const std::string& text)
{
    std::set<std::set<int> > groups;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream numbers(line);
        std::set<int> group;
        for (int node; numbers >> node;) group.insert(node);
        if (!group.empty()) groups.insert(group);
    }
    return groups;
}

using SgrPartitionGroups = std::map<int, kvr::graphalgs::Partition::Group>;

// Consecutive members per size, labelled "1", "2", ...
inline SgrPartitionGroups sgrConsecutiveGroups(const std::vector<int>& sizes)
{
    SgrPartitionGroups groups;
    int next = 0;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        kvr::graphalgs::Partition::Group group;
        group.label = std::to_string(g + 1);
        for (int i = 0; i < sizes[g]; ++i) group.members.push_back(next++);
        groups[static_cast<int>(g + 1)] = group;
    }
    return groups;
}

// A partition of `nodes` nodes whose group map is the given groups (nodes in
// no group are in group 0).
inline kvr::graphalgs::Partition sgrPartitionOf(const SgrPartitionGroups& groups, int nodes)
{
    kvr::graphalgs::Partition partition(std::vector<int>(static_cast<std::size_t>(nodes), 0));
    for (const auto& group : groups)
        for (int member : group.second.members) partition.groupOf[static_cast<std::size_t>(member)] = group.first;
    partition.groups = groups;
    return partition;
}

class SubGroupFixture : public report_test::ReportFixture {
protected:
    // A script whose subGroup entry holds the parameters; `measures` goes
    // into the script's measures section.
    void sgrScript(const std::string& parameters, const std::string& measures = "<measures/>",
                   const std::string& format = "text")
    {
        // Each report of a test writes its own files.
        const std::string base = "subgroup" + std::to_string(sgrReports++);
        parseScript("<report id='subGroup' filename='" + out(base) + "'><formats><format>" + format +
                        "</format></formats>" + parameters + "</report>",
                    "", measures);
    }

    std::unique_ptr<SgrReport> sgrReport()
    {
        auto report = std::make_unique<SgrReport>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = &progress;
        return report;
    }

    // Parses the script, opens the report and runs it over the network.
    std::unique_ptr<SgrReport> sgrRun(const std::string& parameters, const Network& network,
                                      const std::string& measures = "<measures/>")
    {
        sgrScript(parameters, measures);
        auto report = sgrReport();
        report->open();
        cache = std::make_unique<CNetCache>(catalogue, network);
        report->init(*cache);
        return report;
    }

    SgrProgress progress;
    std::unique_ptr<CNetCache> cache;
    int sgrReports = 0;
};

// The python3-networkx prelude: the graph G of the given node count and
// edge text ("a-b ...") read from the script's arguments.
inline std::string sgrNetworkxGraph()
{
    return "import sys\nimport networkx as nx\n"
           "G = nx.Graph()\nG.add_nodes_from(range(int(sys.argv[1])))\n"
           "for e in sys.argv[2].split():\n    a, b = e.split('-')\n    G.add_edge(int(a), int(b))\n";
}

}  // namespace sgr
