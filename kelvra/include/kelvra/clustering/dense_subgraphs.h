#pragma once
// Dense sub-graph clustering: rows are joined most-similar pair first (row
// cosine similarity, only as many pairs as the input has edges) into a
// single-linkage join tree; every edge of a second graph is charged to the
// tree node where its ends first meet; the tree is then cut from the top
// wherever a sub-tree is large and dense enough, each such sub-tree being
// one group.
//
// Defined in the library for the sparse float graph and its bimodal matrix
// (which has no computeClusterRows).

#include <map>
#include <vector>

#include "kelvra/algorithms/rank_edge.h"
#include "kelvra/clustering/dense_subgraph_tree.h"
#include "kelvra/clustering/partition.h"

namespace kvr {
namespace graphclusters {
namespace dense_subgraphs {

// Per row: the square root of its summed squared values (weighted) or of
// its entry count.
template <class G>
void computeRowNorms(const G& A, bool weighted, std::vector<double>& norms);

// target(offset + i, offset + j) and target(offset + j, offset + i) = value
// for every pair.
template <class G>
void copyCosines(const std::vector<kvr::rank_edge::Edge<float> >& pairs, unsigned offset, G& target);

// The similarity graph of a rectangular graph B (r x c) over its rows and
// columns together: row cosines, column cosines, and 1 for every entry of B
// between them. Throws "createMhat: input graph must be bimodal" for a
// square B.
template <class G>
void createMhat(const G& B, G& Mhat);

// The similarity graph of a square meta-matrix M laid out as `info`
// describes: row cosines inside every node set that shares a graph with
// another, and 1 for every other entry of M.
template <class G>
void createMhat(const G& M, const GraphInfo& info, G& Mhat);

}  // namespace dense_subgraphs
}  // namespace graphclusters
}  // namespace kvr

template <class G>
class CClusterDenseSubgraphsT {
public:
    CClusterDenseSubgraphsT();

    // The whole method over a network of the node sets and graphs `info`
    // describes (leaves: its node sets end to end). g1 supplies the rows to
    // compare, g2 the edges to count (pass one graph twice when there is
    // one). False, with nothing changed, when the two differ in size (or a
    // graph that has to be symmetrised is not square).
    bool compute(const G& g1, const G& g2, const kvr::graphclusters::dense_subgraphs::GraphInfo& info);
    // Joins from A's rows, then charges M's edges and sums up the tree.
    bool compute(const G& A, const G& M);
    // Builds the tree from the caller's join list in `joins` when it holds
    // pairs (checked first: a leaf outside the tree throws a kvr_exception
    // naming the pair, tree untouched), else from the most similar row
    // pairs of A (B: column access to A).
    bool computeJoins(const G& A, const G& B);
    // Groups of the rows of a rectangular graph, density being the rows'
    // summed values over (largest value x rows x columns).
    bool computeClusterRows(const G& graph);
    // The accepted sub-trees, root by root, into the outputs.
    void extractGroups();

    double minimumDensity = 0.75;
    int minimumSize = 4;
    bool useWeights = false;
    bool createGroups = true;
    bool createSubgraphs = false;
    bool createMembership = false;
    bool recordJoins = false;
    bool computeOnlyJoins = false;
    kvr::graphclusters::dense_subgraphs::Tree tree;
    std::map<int, kvr::graphalgs::Partition::Group> groups;
    std::vector<float> densities;
    std::vector<std::vector<std::vector<int> > > subgraphs;
    kvr::graphalgs::Partition partition;
    std::vector<kvr::rank_edge::Edge<float> > joins;

private:
    // Extraction with a density rule giving (accepted, density).
    template <class Density>
    void extract(Density&& density);
};
