#pragma once
// Prim's minimum spanning forest of a symmetric graph, by edge value or by
// hop count, given as a graph or as a list of trees with their costs.
//
// Instantiated for CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <vector>

namespace kvr {
namespace graphalgs {

template <class G>
class MinimumSpanningTreePrim {
public:
    // One tree of the forest: its nodes ascending, the sum of its edge values.
    struct TreeResult {
        std::vector<int> nodes;
        float cost = 0;
    };

    // One tree per node not yet in a tree, in node order. False when the
    // graph is not square, not symmetric (every edge reciprocated with an
    // equal value, or flagged undirected), or holds a negative edge value.
    bool compute(const G& graph);

    // The forest as an undirected n x n graph (previous entries dropped):
    // each tree edge stored both ways with its value (1 by hop count).
    void getForest(G& out) const;
    // One entry per tree, in ascending order of the tree's root; an isolated
    // node is a tree of one node and cost 0.
    void getForestResult(std::vector<TreeResult>& out) const;

    static constexpr float infinity = 3.4028234663852886e+38f;
    static constexpr int noParent = -1;
    bool graphWeighted = false;  // some stored value differs from 1
    bool useWeights = true;      // false: grow breadth-first trees, every edge 1
    std::vector<float> keys;     // value of the edge to the parent; 0 at a root
    std::vector<int> parents;    // a root is its own parent
    std::vector<bool> inTree;

private:
    bool initialize(const G& graph);
    // Weighted growth when useWeights and graphWeighted, else hop-count growth.
    void computeInternal(const G& graph, int root);
    void growWeighted(const G& graph, int root);
    void growByHops(const G& graph, int root);

    std::vector<int> heap_;  // weighted growth: the queue, ordered by (key, node)
    std::vector<int> heapPosition_;
};

}  // namespace graphalgs
}  // namespace kvr
