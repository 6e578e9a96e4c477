#pragma once
// Builders for the parallel-measure tests and a runner for the NetworkX
// reference scripts (Debian's /usr/bin/python3 with python3-networkx).

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/model/sparse_graph.h"
#include "test_support/python_runner.h"

namespace measuretest {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Edges = std::vector<std::pair<int, int> >;

// An n x n binary graph without self-loops; undirected graphs store both
// copies of each edge.
inline SF makeGraph(int n, const Edges& edges, bool undirected)
{
    SF g(n, n);
    g.matrixProperties.symmetric = undirected;
    g.matrixProperties.diagonal = false;
    g.matrixProperties.binary = true;
    for (const auto& [a, b] : edges) {
        g.setEdge(a, b, 1.0f);
        if (undirected) g.setEdge(b, a, 1.0f);
    }
    return g;
}

// One edge of a valued graph.
struct WeightedEdge {
    int from;
    int to;
    float value;
};

// An n x n valued graph without self-loops; undirected graphs store both
// copies of each edge.
inline SF makeWeightedGraph(int n, const std::vector<WeightedEdge>& edges, bool undirected)
{
    SF g(n, n);
    g.matrixProperties.symmetric = undirected;
    g.matrixProperties.diagonal = false;
    for (const WeightedEdge& e : edges) {
        g.setEdge(e.from, e.to, e.value);
        if (undirected) g.setEdge(e.to, e.from, e.value);
    }
    return g;
}

// Runs the Python script and returns its standard output split into lines.
inline std::vector<std::string> runPython(const std::string& script)
{
    return test_support::outputLines(test_support::runPython(script));
}

inline std::vector<double> numbers(const std::string& line)
{
    std::istringstream in(line);
    std::vector<double> out;
    for (double v; in >> v;) out.push_back(v);
    return out;
}

// Zachary's karate club from NetworkX, edge weights dropped: the script
// prints the node count and the edge list, then runs `extra` (Python code
// using the unweighted graph G) and returns the lines that prints.
inline std::vector<std::string> karateClub(int& n, Edges& edges, const std::string& extra)
{
    const std::string script =
        "import networkx as nx\n"
        "G = nx.Graph()\n"
        "G.add_edges_from(nx.karate_club_graph().edges())\n"
        "print(G.number_of_nodes())\n"
        "print(' '.join('%d %d' % e for e in G.edges()))\n" +
        extra;
    std::vector<std::string> lines = runPython(script);
    n = 0;
    edges.clear();
    if (lines.size() < 2) {
        ADD_FAILURE() << "no karate club from NetworkX";
        return {};
    }
    n = std::atoi(lines[0].c_str());
    const std::vector<double> ends = numbers(lines[1]);
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        edges.emplace_back(static_cast<int>(ends[i]), static_cast<int>(ends[i + 1]));
    return std::vector<std::string>(lines.begin() + 2, lines.end());
}

}  // namespace measuretest
