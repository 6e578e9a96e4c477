#pragma once
// k-core decomposition: the core number of every node is the largest k such
// that the node lies in a sub-graph where every node has at least k links of
// the chosen degree type. Nodes are peeled off level by level; a removal
// cascades within its level. Self-loops never count.
//
// Instantiated for CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/measures/degree.h"

template <class G>
class CClusterKCoresT {
public:
    using EDegreeType = kvr::graphmeasures::EDegreeType;

    // False, with nothing changed, unless both graphs are square and the
    // graph has at least 2 nodes. `second` is the transpose of `graph` for
    // the out and total types on a directed graph; pass the graph itself
    // otherwise. A graph flagged undirected counts each link once for both
    // ends whatever the type; other types than in, out, total and undirected
    // count nothing (every core 0).
    bool compute(EDegreeType type, const G& graph, const G& second);

    // Zeros, then one visit of the links adding 1 per counted end.
    void computeDegrees(EDegreeType type, const G& graph, std::vector<float>& degrees);
    // Every active node with degree >= k gets core k; those with degree == k
    // form the shell. Returns the number of nodes with degree >= k.
    int updateCores(int k, const std::vector<float>& degrees, kvr::graphalgs::Partition& cores,
                    std::vector<int>& shell);
    // Removes the shell at level k, cascading to every node whose degree
    // falls to k or below.
    void removeNodes(EDegreeType type, const G& graph, const G& second, const std::vector<int>& shell, int k,
                     std::vector<float>& degrees);
    // Lowers the degree of every active neighbour in row `node` of g and
    // pushes those that fall to k or below.
    void updateAlterDegrees(const G& g, int k, int node, std::vector<int>& stack, std::vector<float>& degrees);

    // True while the node has not been removed.
    std::vector<bool> activeNodes;
    // groupOf = core number of each node; the group map is not built.
    kvr::graphalgs::Partition cores;
    // Entry k = number of nodes whose core number is at least k, for k up to
    // the largest core number; the remaining entries are 0 (n entries).
    std::vector<unsigned> coreSizes;
};
