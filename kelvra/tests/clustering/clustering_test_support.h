#pragma once
// Graphs for the clustering tests, and graphs handed over from NetworkX
// reference scripts (Debian's /usr/bin/python3) as text lines.

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/clustering/hierarchical_clusters.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/sparse_graph.h"
#include "test_support/python_runner.h"

namespace clustertest {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

// n nodes, the listed links with weight 1, undirected, no self-loops.
inline SF undirected(int n, const std::vector<std::pair<int, int> >& edges)
{
    SF g(n, n);
    g.matrixProperties.symmetric = true;
    g.matrixProperties.diagonal = false;
    for (const auto& e : edges) {
        g.setEdge(e.first, e.second, 1.f);
        g.setEdge(e.second, e.first, 1.f);
    }
    return g;
}

// The message of the kvr_exception that `run` throws.
inline std::string message(const std::function<void()>& run)
{
    try {
        run();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no exception)";
}

// Two triangles {0, 1, 2} and {3, 4, 5} joined by 2-3, unit weights,
// undirected, no self-loops.
inline SF twoTriangles()
{
    SF g(6, 6);
    g.matrixProperties.symmetric = true;
    g.matrixProperties.diagonal = false;
    for (const auto& e : std::vector<std::pair<int, int> >{{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}, {2, 3}}) {
        g.setEdge(e.first, e.second, 1.0f);
        g.setEdge(e.second, e.first, 1.0f);
    }
    return g;
}

// A reference script's output: "n <nodes>", "e <from> <to> <weight>" (each
// undirected link once), "g <name> <id per node>", "v <name> <value>".
struct Reference {
    SF graph;
    std::map<std::string, std::vector<int> > partitions;
    std::map<std::string, double> values;
    std::map<std::string, std::vector<std::vector<int> > > nodeSets;  // "s <name> <node> ..." lines
};

inline Reference parseReference(const std::string& text)
{
    Reference r;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::string kind;
        f >> kind;
        if (kind == "n") {
            int n = 0;
            f >> n;
            r.graph = SF(n, n);
            r.graph.matrixProperties.symmetric = true;
            r.graph.matrixProperties.diagonal = false;
        } else if (kind == "e") {
            int a = 0, b = 0;
            double w = 0;
            f >> a >> b >> w;
            r.graph.setEdge(a, b, static_cast<float>(w));
            r.graph.setEdge(b, a, static_cast<float>(w));
        } else if (kind == "g") {
            std::string name;
            f >> name;
            std::vector<int>& ids = r.partitions[name];
            for (int id; f >> id;) ids.push_back(id);
        } else if (kind == "v") {
            std::string name;
            double v = 0;
            f >> name >> v;
            r.values[name] = v;
        } else if (kind == "s") {
            std::string name;
            f >> name;
            std::vector<int> set;
            for (int id; f >> id;) set.push_back(id);
            r.nodeSets[name].push_back(set);
        }
    }
    return r;
}

// Python that prints the graph G (nodes 0 .. n - 1) in the format above.
inline std::string printGraphPython()
{
    return "def print_graph(G, weighted):\n"
           "    print('n', G.number_of_nodes())\n"
           "    for a, b, d in G.edges(data=True):\n"
           "        print('e', a, b, repr(float(d.get('weight', 1.0))) if weighted else 1)\n";
}

// The groups of a membership vector as a sorted list of sorted node lists.
inline std::vector<std::vector<int> > asNodeSets(const std::vector<int>& groupOf)
{
    std::map<int, std::vector<int> > byId;
    for (std::size_t i = 0; i < groupOf.size(); ++i) byId[groupOf[i]].push_back(static_cast<int>(i));
    std::vector<std::vector<int> > sets;
    for (auto& entry : byId) sets.push_back(entry.second);
    std::sort(sets.begin(), sets.end());
    return sets;
}

// A join of a merge history as the tests compare it.
struct JoinView {
    int source, target, level;
    std::string label;
    bool operator==(const JoinView& o) const
    {
        return source == o.source && target == o.target && level == o.level && label == o.label;
    }
};

inline std::ostream& operator<<(std::ostream& out, const JoinView& j)
{
    return out << j.source << "->" << j.target << "@" << j.level << " " << j.label;
}

inline std::vector<JoinView> joins(const kvr::graphalgs::HierarchicalClusters& clusters)
{
    std::vector<JoinView> out;
    for (const auto& j : clusters.joins) out.push_back({j.source, j.target, j.level, j.label});
    return out;
}

}  // namespace clustertest
