#pragma once
// The single-linkage join tree of the dense sub-graph method: the node-set
// layout of its input (GraphInfo), the tree of joins over the leaves (the
// nodes of all node sets laid end to end, node set 0 first), the
// least-common-ancestor walk that charges every edge of a graph to the tree
// node where its end points first meet, and the readers of a sub-tree's
// leaves.
//
// Every traversal is iterative (explicit stack, one visited bit per tree
// node) so that chains of millions of joins are walked without recursion.
//
// The edge-charging functions are defined in the library for the sparse
// float graph and its bimodal matrix.

#include <cstdint>
#include <functional>
#include <vector>

#include "kelvra/clustering/disjoint_sets.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/containers.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/dense_graph.h"

namespace kvr {
namespace graphclusters {
namespace dense_subgraphs {

// How many node sets, their sizes, and how many graphs lie between (or
// inside) each pair of them.
class GraphInfo {
public:
    GraphInfo();

    // Appends a node set of `size` nodes.
    void addNodeset(unsigned size);
    // Counts one graph between node sets i and j (inside i when i == j).
    void addGraph(unsigned i, unsigned j);

    // Node set k shares a graph with another node set.
    bool hasBimodal(unsigned k) const;
    // Graphs only inside node sets.
    bool isUnimodal() const;
    // No graph inside any node set.
    bool isBimodal() const;

    // The node pairs a group with `counts` leaves per node set could
    // connect, a pair of node sets counted once per graph between them.
    // Throws when `counts` has not one entry per node set.
    std::int64_t maximumEdges(const std::vector<unsigned>& counts) const;

    // The leaf index of node set k's first node.
    unsigned offset(unsigned k) const;

    std::vector<unsigned> sizes;
    unsigned total = 0;
    CDenseGraphT<unsigned int, unsigned int> graphCounts;
};

// Builds a GraphInfo from node-set ids and graph ids.
class GraphInfoGenerator {
public:
    // A repeated id is ignored (its first size stays).
    void addNodeset(const kvr::NodeSetID& id, unsigned size);
    // Throws "Map does not contain the value." for an unregistered node set.
    void addGraph(const kvr::GraphID& id);

    kvr::IndexMap<kvr::NodeSetID> nodesets;
    GraphInfo info;
};

class TreeNode {
public:
    // Pushes right then left (when present), so the left child pops first;
    // returns how many were pushed.
    unsigned pushChildren(std::vector<int>& stack) const;
    bool isLeaf() const { return left == -1; }

    int parent = -1;
    int left = -1;
    int right = -1;
    std::vector<unsigned> counts;  // leaves of each node set in the sub-tree
    double edgeTotal = 0;          // edges charged here (whole sub-tree after populateCounts)
};

class Tree {
public:
    Tree();

    // Fresh leaves for every node of `info`, each its own set.
    void initialize(const GraphInfo& info);
    // Joins the sets of leaves a and b under a new node (nothing when they
    // already share a set).
    void join(int a, int b);
    // The parentless internal nodes, newest first.
    void populateRoots();
    // Charges every edge of M below the roots (only edges between node sets
    // when the layout is bimodal); the charge is the value with useWeights,
    // else 1.
    template <class G>
    void populateCrossEdgeCounts(const G& M, bool useWeights);
    // Sums counts and edge totals up every root's sub-tree.
    void populateCounts();
    // Pre-order from every root, left first: an accepted node goes to
    // `action` and its sub-tree is skipped.
    void visitNodes(const std::function<bool(const TreeNode&)>& accept,
                    const std::function<void(int, const TreeNode&)>& action) const;

    int leafCount() const { return static_cast<int>(info.total); }

    GraphInfo info;
    unsigned threadCount;
    std::vector<TreeNode> nodes;
    std::vector<int> roots;
    DisjointSets sets;
    std::vector<int> setNode;
};

// Tarjan's offline least common ancestors over one tree.
class LeastCommonAncestorData {
public:
    explicit LeastCommonAncestorData(Tree& tree_) : tree(tree_) {}

    // -1 when u is not visited yet, else the current ancestor of its set.
    int getLcaIndex(int u) { return visited[static_cast<std::size_t>(u)] ? ancestor[static_cast<std::size_t>(sets.find(u))] : -1; }

    Tree& tree;
    DisjointSets sets;
    std::vector<int> ancestor;
    std::vector<bool> visited;
};

// The walk from `root`: `leafDone(v)` for each leaf v (below M's row count)
// once its sub-tree is finished. Throws "lcaBimodal: M must be symmetric"
// when M is not flagged undirected.
template <class G>
void lcaRun(LeastCommonAncestorData& data, const G& M, int root, const std::function<void(int)>& leafDone);
// Charges every edge of M under `root` where its ends first meet.
template <class G>
void lcaAllEdges(LeastCommonAncestorData& data, const G& M, int root, bool useWeights);
// The same, skipping edges inside one node set.
template <class G>
void lcaBimodalEdges(LeastCommonAncestorData& data, const G& M, int root, bool useWeights);

// The iterative depth-first walk: `visit(node, finished)` is called with
// finished false on entering a node and true when its sub-tree is done.
void dfs(const Tree& tree, int start, const std::function<void(int, bool)>& visit);

// The leaves under `node`, ascending.
void getSubgraphUnimodal(const Tree& tree, int node, kvr::graphalgs::Partition::Group& group);
// The leaves under `node`, one ascending list per node set, as indices
// inside their node set.
void getSubgraph(const Tree& tree, int node, std::vector<std::vector<int> >& out);
// assign(leaf) for every leaf under `node`.
void getSubgraphUnimodalMembers(const Tree& tree, int node, const std::function<void(int)>& assign);

}  // namespace dense_subgraphs
}  // namespace graphclusters
}  // namespace kvr
