#pragma once
// Reference values from NetworkX, computed at test time with Debian's
// /usr/bin/python3 and python3-networkx.
//
// runNetworkX writes graph files (first line "n directed", then one
// "u v weight" line per edge) and runs a script whose preamble offers
// read_graph(i) (the i-th graph given, a networkx Graph or DiGraph on nodes
// 0 .. n - 1 with edge attribute "weight"), karate() (Zachary's karate club
// from nx.karate_club_graph() with its weights dropped), emit(key, values),
// which prints one line "<key> <v1> <v2> ...", and emit_edges(key, G). The
// lines come back as a map from key to values. One script per test keeps
// the interpreter start-ups few.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/python_runner.h"
#include "kelvra/model/sparse_graph.h"

namespace nxtest {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

struct Edge {
    int u;
    int v;
    double weight;
};

using Results = std::map<std::string, std::vector<double> >;

inline std::string tempFile(const char* suffix)
{
    return test_support::tempPath(suffix, "kelvra_nx");
}

inline const char* preamble()
{
    return R"PY(
import sys
import networkx as nx

def read_graph(i=0):
    with open(sys.argv[1 + i]) as f:
        n, directed = map(int, f.readline().split())
        G = nx.DiGraph() if directed else nx.Graph()
        G.add_nodes_from(range(n))
        for line in f:
            p = line.split()
            if p:
                G.add_edge(int(p[0]), int(p[1]), weight=float(p[2]))
    return G

def emit(key, values):
    print(key, " ".join(repr(float(v)) for v in values))

def emit_edges(key, G):
    emit(key, [x for e in G.edges() for x in e])

def karate():
    K = nx.Graph()
    K.add_nodes_from(nx.karate_club_graph())
    K.add_edges_from(nx.karate_club_graph().edges())
    return K
)PY";
}

struct Graph {
    int n;
    bool directed;
    std::vector<Edge> edges;
};

inline Results runNetworkX(const std::string& script, const std::vector<Graph>& graphs)
{
    std::vector<std::string> graphPaths;
    for (const Graph& g : graphs) {
        graphPaths.push_back(tempFile(".txt"));
        std::ostringstream out;
        out << g.n << ' ' << (g.directed ? 1 : 0) << '\n';
        out.precision(9);
        for (const Edge& e : g.edges) out << e.u << ' ' << e.v << ' ' << e.weight << '\n';
        test_support::writeWholeFile(graphPaths.back(), out.str());
    }
    const Results results = test_support::parseKeyedNumbers(test_support::runPython(preamble() + script, graphPaths));
    for (const std::string& path : graphPaths) std::remove(path.c_str());
    return results;
}

// The edges printed by emit_edges under `key`, each with weight 1.
inline std::vector<Edge> edgesOf(const Results& results, const std::string& key)
{
    std::vector<Edge> edges;
    const auto it = results.find(key);
    if (it == results.end()) return edges;
    for (std::size_t i = 0; i + 1 < it->second.size(); i += 2)
        edges.push_back(Edge{static_cast<int>(it->second[i]), static_cast<int>(it->second[i + 1]), 1.0});
    return edges;
}

// The working graph on n nodes: undirected graphs store each edge both ways.
// Self-loops are not allowed.
inline SF makeGraph(int n, bool directed, const std::vector<Edge>& edges)
{
    SF g(n, n);
    g.matrixProperties.symmetric = !directed;
    g.matrixProperties.diagonal = false;
    for (const Edge& e : edges) {
        g.setEdge(e.u, e.v, static_cast<float>(e.weight));
        if (!directed) g.setEdge(e.v, e.u, static_cast<float>(e.weight));
    }
    return g;
}

// About `count` distinct random edges without self-loops (each unordered
// pair once when undirected), weights drawn from `weights` (1 when empty).
inline std::vector<Edge> randomEdges(int n, int count, bool directed, unsigned seed,
                                     const std::vector<double>& weights = {})
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> node(0, n - 1);
    std::uniform_int_distribution<std::size_t> pick(0, weights.empty() ? 0 : weights.size() - 1);
    std::map<std::pair<int, int>, bool> seen;
    std::vector<Edge> edges;
    for (int tries = 0; static_cast<int>(edges.size()) < count && tries < 50 * count; ++tries) {
        int u = node(rng);
        int v = node(rng);
        if (u == v) continue;
        if (!directed && u > v) std::swap(u, v);
        if (!seen.emplace(std::make_pair(u, v), true).second) continue;
        edges.push_back(Edge{u, v, weights.empty() ? 1.0 : weights[pick(rng)]});
    }
    return edges;
}

}  // namespace nxtest
