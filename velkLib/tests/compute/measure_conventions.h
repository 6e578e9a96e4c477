#pragma once
// The cases of docs/measures.md: measure_conventions.json holds small graphs
// and, per case, a measure id with either a NetworkX expression turned into
// velk's number by the page's convention or a hand-worked value;
// measure_conventions.py evaluates them with /usr/bin/python3 at test time
// and prints graphs and expected values, which these helpers compute through
// a measure cache and compare as velk's measure files write them (the stored
// value divided by its scale).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "compute_test_support.h"
#include "kelvra/netops/treat_as.h"
#include "test_support/python_runner.h"
#include "test_support/whole_file.h"
#include "velk/netcache/net_cache.h"

namespace measure_conventions {

struct GraphSpec {
    int rows = 0;
    int columns = 0;  // 0: one-mode
    bool directed = false;
    bool selfLoops = false;
    std::vector<compute_test::Edge> edges;
    std::vector<std::pair<std::string, std::string>> properties;
};

struct Case {
    int index = 0;
    std::string measure;
    std::string graph;
    double tolerance = 1e-5;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::vector<double> expected;
};

struct Reference {
    std::map<std::string, GraphSpec> graphs;
    std::vector<Case> cases;
};

inline std::string sourcePath(const std::string& name)
{
    return std::string(VELK_SOURCE_DIR) + "/velkLib/tests/compute/" + name;
}

inline std::vector<std::string> tabFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

// Runs the script for one level ("node", "graph" or "dyad").
inline Reference loadReference(const std::string& level)
{
    const std::string script = test_support::readWholeFile(sourcePath("measure_conventions.py"));
    const std::string output = test_support::runPython(script, {sourcePath("measure_conventions.json"), level});
    Reference reference;
    for (const std::string& line : test_support::outputLines(output)) {
        const std::vector<std::string> f = tabFields(line);
        if (f.empty()) continue;
        if (f[0] == "graph" && f.size() == 6) {
            GraphSpec& g = reference.graphs[f[1]];
            g.rows = std::stoi(f[2]);
            g.columns = std::stoi(f[3]);
            g.directed = f[4] == "1";
            g.selfLoops = f[5] == "1";
        } else if (f[0] == "property" && f.size() == 4) {
            reference.graphs[f[1]].properties.emplace_back(f[2], f[3]);
        } else if (f[0] == "edge" && f.size() == 5) {
            reference.graphs[f[1]].edges.push_back({{std::stoi(f[2]), std::stoi(f[3])}, std::stof(f[4])});
        } else if (f[0] == "case" && f.size() >= 6) {
            Case c;
            c.index = std::stoi(f[1]);
            c.measure = f[2];
            c.graph = f[3];
            c.tolerance = std::stod(f[4]);
            if (f[5] != "-") {
                std::istringstream pairs(f[5]);
                for (std::string pair; std::getline(pairs, pair, ';');) {
                    const auto eq = pair.find('=');
                    c.parameters.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
                }
            }
            for (std::size_t i = 6; i < f.size(); ++i) c.expected.push_back(std::stod(f[i]));
            reference.cases.push_back(c);
        } else {
            ADD_FAILURE() << "unexpected line from measure_conventions.py: " << line;
        }
    }
    return reference;
}

const kvr::NodeSetID AGENTS(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID KNOWLEDGE(kvr::NodeSetType("knowledge"), "knowledge");

inline kvr::GraphID graphId(const std::string& name, const GraphSpec& spec)
{
    return kvr::GraphID(AGENTS, spec.columns > 0 ? KNOWLEDGE : AGENTS, name);
}

// A network holding the one graph: agents x agents, or agents x knowledge
// for a two-mode graph; an undirected graph stores each link both ways. Its
// flags are then settled as a run settles a loaded graph's: undirected when
// every link has an equal reverse, binary when every value is 1, self-loops
// allowed when it has one, unless its treatAs properties say otherwise.
inline INetCache::Network network(const std::string& name, const GraphSpec& spec)
{
    INetCache::Network net;
    net.addNodeSet(AGENTS, spec.rows);
    if (spec.columns > 0) net.addNodeSet(KNOWLEDGE, spec.columns);
    std::vector<compute_test::Edge> edges = spec.edges;
    if (!spec.directed && spec.columns == 0)
        for (const compute_test::Edge& e : spec.edges)
            if (e.first.first != e.first.second) edges.push_back({{e.first.second, e.first.first}, e.second});
    compute_test::addGraph(net, AGENTS, spec.columns > 0 ? KNOWLEDGE : AGENTS, name, edges);
    auto graph = net.getGraph(graphId(name, spec), true);
    graph->matrixProperties.symmetric = !spec.directed && spec.columns == 0;
    graph->matrixProperties.diagonal = spec.selfLoops || spec.columns > 0;
    for (const auto& [name, value] : spec.properties)
        graph->properties.add(kvr::string_lowercase(name), CData(value));
    kvr::transform::TreatAs<INetCache::Network::Graph>::compute(*graph);
    return net;
}

// velk's values for the case as its measure files write them: node values
// (or the graph-level value, or the n x n dyad graph row by row) divided by
// their scale where the scale is not 0.
inline std::vector<double> velkValues(const Reference& reference, const Case& c, const std::string& level)
{
    const auto found = reference.graphs.find(c.graph);
    if (found == reference.graphs.end()) {
        ADD_FAILURE() << "no graph " << c.graph;
        return {};
    }
    const INetCache::Network net = network(c.graph, found->second);
    CNetCache cache(compute_test::catalogue(), net);
    velk::Measure::Input input(graphId(c.graph, found->second));
    for (const auto& [name, value] : c.parameters) input.addParameter(name, value);
    INetCache::StorePosition position;
    if (!cache.set(MeasureKey(c.measure, input), position)) {
        ADD_FAILURE() << "velk computed no " << c.measure << " on " << c.graph;
        return {};
    }
    const MeasureValue& value = position->second;
    auto scaled = [](double v, double scale) { return scale == 0 ? v : v / scale; };
    std::vector<double> values;
    if (level == "node") {
        for (float v : value.nodeLevel) values.push_back(scaled(v, value.nodeLevelScale));
    } else if (level == "graph") {
        values.push_back(scaled(value.graphLevel, value.graphLevelScale));
    } else {
        const int n = value.dyadLevel.rows();
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < value.dyadLevel.cols(); ++j) values.push_back(value.dyadLevel(i, j));
    }
    return values;
}

// Every case of the level: velk's values against the reference's.
inline void checkLevel(const std::string& level)
{
    const Reference reference = loadReference(level);
    ASSERT_FALSE(reference.cases.empty()) << "no " << level << "-level case";
    for (const Case& c : reference.cases) {
        SCOPED_TRACE("case " + std::to_string(c.index) + ": " + c.measure + " on " + c.graph);
        const std::vector<double> actual = velkValues(reference, c, level);
        if (actual.size() != c.expected.size()) {
            ADD_FAILURE() << actual.size() << " values, " << c.expected.size() << " expected";
            continue;
        }
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], c.expected[i], c.tolerance) << "value " << i;
    }
}

}  // namespace measure_conventions
