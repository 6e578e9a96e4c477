/*
 * Records which tables, summaries and input lines a ranked-entity report asks for, as strings in
 * call order, so tests can check the report's flow without parsing its pages. Switches on the
 * probe send some calls to the real base methods instead, whose text output can then be split into
 * rows. The network and cache helpers build their ids through the same function, so a value stored
 * for a graph is keyed like the graph in the network. The fixture parses a script before it builds
 * a probe on it.
 */
#pragma once
// A ranked-entity report for the key-node, comparison and section tests: it
// logs the single tables, summaries and measure-input lines it is asked for,
// and networks and cached values are built by a few helpers.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "report_test_support.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/ranked_entity.h"

namespace ranked_probe {

using namespace report_test;
using OutStream = velk::utils::OutStream;

inline kvr::GraphID graphId(const std::string& id, const std::string& nodeSet = "agent")
{
    // Source and target are the same set, which makes the graph square. Only the set's id varies:
    // nodeset() falls back to type "agent", so "task" gives a set with id "task" and type "agent".
    return kvr::GraphID(kvr::GraphType(nodeset(nodeSet), nodeset(nodeSet)), id);
}

// n nodes "<prefix>0" .. in node set `nodeSet`, and the listed square graphs on it.
inline Network network(const std::string& id, int n, const std::vector<std::string>& graphs,
                       const std::string& nodeSet = "agent", const std::string& prefix = "n")
{
    std::vector<std::string> nodes;
    for (int i = 0; i < n; ++i) nodes.push_back(prefix + std::to_string(i));
    Network net = makeNetwork(id, {{nodeset(nodeSet), nodes}});
    // Graphs are added with their size but no edges. For example, n = 3 and graph "g" give nodes
    // n0, n1, n2 and a 3 by 3 graph; tests set the edges they need.
    for (const std::string& graph : graphs) net.addGraph(graphId(graph, nodeSet), n, n);
    return net;
}

inline void addSquare(Network& net, const std::string& nodeSet, int n, const std::vector<std::string>& graphs)
{
    // Extends an existing network in place. Node names start with the set's id, so set "task" with
    // n = 2 holds task0 and task1, with no separate prefix as in network().
    CNodeSet nodes(nodeset(nodeSet), n);
    for (int i = 0; i < n; ++i) nodes.setNodeId(i, nodeSet + std::to_string(i));
    net.addNodeSet(nodes);
    for (const std::string& graph : graphs) net.addGraph(graphId(graph, nodeSet), n, n);
}

// Stores node values of `id` on `graph` (its node set is the graph's).
inline void cacheNodes(CNetCache& cache, const std::string& id, const std::string& graph,
                       const std::vector<float>& values, float scale = 0, const std::string& nodeSet = "agent")
{
    MeasureValue value(nodeset(nodeSet));
    value.isNodeLevel = true;
    value.nodeLevel = values;
    value.nodeLevelScale = scale;
    // Nothing is computed: the values are filed under the measure id plus the graph. The nodeSet
    // argument must be the one the graph was built with, or the key names a different graph.
    cache.cache(MeasureKey(id, graphId(graph, nodeSet)), value);
}

// The using lines make base methods callable from tests and keep the base overloads visible next
// to the overrides, which would otherwise hide them by name.
class RankedProbe : public CReportRankedEntity {
public:
    using CReportRankedEntity::CReportRankedEntity;
    using CReportRankedEntity::htmlStream;
    using CReportRankedEntity::printTableOfContents;
    using CReportRankedEntity::printKeyNodes;
    using CReportRankedEntity::printMeasureValueSummary;
    using CReportRankedEntity::printRankedMeasure;
    using CReportRankedEntity::printRankedMeasureCollated;
    using CReportRankedEntity::textStream;

    std::string getReportName() const override { return "probe"; }

    // Logged instead of printed.
    bool logTables = true;
    // Works like logTables, but for collated pairs alone, so a test can print one kind for real
    // and log the other.
    bool logCollatedPairs = true;
    // All logging overrides share this list, so the order between tables, summaries and inputs can
    // be checked too. Calls passed on to the base add no entry of their own here.
    std::vector<std::string> calls;

    void printRankedMeasure(const std::string& title, const std::string& description, bool first, bool descending,
                            CNetCache& cache, const MeasureValue& value, const MeasureKey& key,
                            OutStream& stream) override
    {
        if (!logTables) {
            CReportRankedEntity::printRankedMeasure(title, description, first, descending, cache, value, key, stream);
            return;
        }
        std::string graphs;
        for (const auto& graph : key.input.graphs) graphs += " " + std::string(graph.id);
        // Title "Degree" on graph "g" as a first table gives "table Degree g first"; with several
        // input graphs, each id follows in input order.
        calls.push_back("table " + title + graphs + (first ? " first" : ""));
        // The opening of a first table raises the indent, as the real one does.
        if (first) stream.incrementIndent(1);
    }
    void printRankedDyadicMeasure(const std::string& title, const std::string&, bool first, bool, CNetCache&,
                                  const MeasureValue&, const MeasureKey&, OutStream& stream) override
    {
        // Logged whatever logTables says, and without graph ids.
        calls.push_back("dyads " + title + (first ? " first" : ""));
        if (first) stream.incrementIndent(1);
    }
    void printRankedMeasureCollated(const std::string& title, const std::string& description, bool descending,
                                    const Network& net, velk::netcache::Entry first, velk::netcache::Entry second,
                                    OutStream& stream) override
    {
        if (!logCollatedPairs) {
            CReportRankedEntity::printRankedMeasureCollated(title, description, descending, net, first, second,
                                                            stream);
            return;
        }
        // Only the inputs of the two cache entries are logged, taken from their keys; the title
        // and the values are left out.
        calls.push_back("collated pair " + velk::getMeasureInputs(first->first) + " | " +
                        velk::getMeasureInputs(second->first));
    }
    void printNodeName(const CNodeSet& nodes, int index, OutStream& stream) override
    {
        // Writes the bare name, so cells can be compared with the node names given to the network.
        stream.print(nodes.getNodeName(index));
    }
    void printMeasureValueSummary(const std::vector<CollateEntry>& entries, bool scaled, OutStream&) override
    {
        // The count is the number of collated entries: two scaled ones give "summary collated 2
        // scaled".
        calls.push_back("summary collated " + std::to_string(entries.size()) + (scaled ? " scaled" : " unscaled"));
    }
    void printMeasureValueSummary(const Network&, const MeasureValue&, const Network&, const MeasureValue&,
                                  bool scaled, OutStream&) override
    {
        calls.push_back(std::string("summary pair") + (scaled ? " scaled" : " unscaled"));
    }
    void printMeasureInput(const MeasureKey&, OutStream&) override { calls.push_back("input"); }
    // Without a table of contents unless asked for the real one.
    bool realContents = false;
    bool printTableOfContents(CNetCache& cache, const MeasureVec& measures, OutStream& stream) override
    {
        return realContents ? CReportRankedEntity::printTableOfContents(cache, measures, stream) : true;
    }
    bool printTableOfContents(CNetCache& first, CNetCache& second, const MeasureVec& measures,
                              OutStream& stream) override
    {
        return realContents ? CReportRankedEntity::printTableOfContents(first, second, measures, stream) : true;
    }
    // Gives predictable text that depends on the measure id alone.
    std::string getMeasureDescription(const velk::Measure& measure) const override { return "about " + measure.id; }
};

// Indent level of a stream, which streams keep to themselves.
class LevelStream : public velk::utils::OutStream {
public:
    using velk::utils::OutStream::OutStream;
    int level() const { return indentLevel; }
};

// Splits at each comma with no notion of quotes, so it suits only output whose cells hold no
// commas. The line ",a,b," gives an empty cell, "a" and "b", with no extra cell after the last
// comma; a blank line gives a row with no cells.
inline std::vector<std::vector<std::string> > csvRows(const std::string& text)
{
    std::vector<std::vector<std::string> > rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream row(line);
        // Every cell ends with the separator.
        while (std::getline(row, cell, ',')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The rows from the one whose first non-empty cell is `first` on, each
// without the empty cells that the indent put before that column.
inline std::vector<std::vector<std::string> > rowsFrom(const std::vector<std::vector<std::string> >& rows,
                                                       const std::string& first)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::size_t k = 0;
        while (k < rows[i].size() && rows[i][k].empty()) ++k;
        // The size test comes first because a blank row has no cell k to read.
        if (k == rows[i].size() || rows[i][k] != first) continue;
        std::vector<std::vector<std::string> > out;
        // Takes all rows to the end of the text, not just one table. With k = 1, the row {"", "1",
        // "n0"} becomes {"1", "n0"}; the min keeps a row shorter than k from being cut past its
        // end and leaves it empty.
        for (std::size_t j = i; j < rows.size(); ++j)
            out.emplace_back(rows[j].begin() + static_cast<long>(std::min(k, rows[j].size())), rows[j].end());
        return out;
    }
    // No match gives an empty result instead of a failure, so tests should check the size before
    // indexing.
    return {};
}

class RankedFixture : public ReportFixture {
protected:
    std::unique_ptr<RankedProbe> makeProbe(const std::vector<std::string>& formats = {"text"},
                                           const std::string& measures = "<measures allMeasures='true'/>",
                                           const std::string& extra = "")
    {
        // Must run before the probe is built, since it creates the script dereferenced below. Each
        // call replaces that script and destroys the previous one, so finish with one probe before
        // making the next.
        parseScript(probeXml(formats, extra), "", measures);
        auto report = std::make_unique<RankedProbe>(catalogue, *script);
        // Points at the fixture's own manager, so the probe must not outlive the test.
        report->streamManager = &manager;
        return report;
    }
};

}  // namespace ranked_probe
