#pragma once
// Shared pieces of the network-distribution tests: networks of agents with
// named links built in code, and the cells of CSV text a printer wrote.

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../framework/report_test_support.h"

namespace network_distribution_test {

using report_test::Network;

// One graph: its id, source and target node sets, and links by node name.
struct NdtGraph {
    std::string id;
    kvr::NodeSetID source;
    kvr::NodeSetID target;
    std::vector<std::tuple<std::string, std::string, float> > links;
};

inline kvr::NodeSetID ndtAgents() { return report_test::nodeset("agent", "agent"); }

// A network of node sets (id, names) and graphs over them.
inline Network ndtNetwork(const std::string& id,
                          const std::vector<std::pair<kvr::NodeSetID, std::vector<std::string> > >& sets,
                          const std::vector<NdtGraph>& graphs)
{
    Network network = report_test::makeNetwork(id, sets);
    for (const NdtGraph& g : graphs) {
        auto graph = network.addGraph(kvr::GraphID(g.source, g.target, g.id));
        const CNodeSet& rows = *network.getNodeSet(g.source, true);
        const CNodeSet& cols = *network.getNodeSet(g.target, true);
        for (const auto& link : g.links)
            graph->setEdge(rows.nodeIndex(std::get<0>(link)), cols.nodeIndex(std::get<1>(link)), std::get<2>(link));
    }
    return network;
}

// Agents only, with one agent x agent graph "talk".
inline Network ndtAgentNetwork(const std::string& id, const std::vector<std::string>& agents,
                               const std::vector<std::tuple<std::string, std::string, float> >& links)
{
    return ndtNetwork(id, {{ndtAgents(), agents}}, {{"talk", ndtAgents(), ndtAgents(), links}});
}

// The cells of CSV text by row; leading indentation fields and the empty
// field after the last separator dropped.
inline std::vector<std::vector<std::string> > ndtCsvCells(const std::string& text)
{
    std::vector<std::vector<std::string> > rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(','));
        if (line.empty()) continue;
        if (line.back() == ',') line.pop_back();
        std::vector<std::string> cells;
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = line.find(',', from);
            cells.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

// The first row whose first cell is the label (empty when none).
inline std::vector<std::string> ndtRow(const std::vector<std::vector<std::string> >& rows, const std::string& label)
{
    for (const auto& row : rows)
        if (!row.empty() && row[0] == label) return row;
    return {};
}

inline bool ndtContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace network_distribution_test
