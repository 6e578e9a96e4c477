#pragma once
// The result of the hierarchical clusterings (Newman, Girvan-Newman, CONCOR,
// Johnson): a starting partition, the ordered history of joins that merge
// its groups, the partition at the other end of the history, and a node
// order in which every group of every step occupies consecutive positions
// (as a dendrogram needs). The history turns into a level-by-node matrix, a
// join graph and a text diagram; CPartitionDiagram draws that diagram with
// node names on a report stream.

#include <iosfwd>
#include <string>
#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/model/attribute_edge.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

class CNodeSet;

namespace velk {
namespace utils {
class OutStream;
}
}  // namespace velk

namespace kvr {
namespace graphalgs {

class HierarchicalClusters {
public:
    class Join {
    public:
        Join() = default;
        // Label: the decimal text of the value.
        Join(int source, int target, int level, int value);
        // Label: toString<double>(value), for example "+0.3571".
        Join(int source, int target, int level, double value);

        // Fixed notation, exactly 4 decimals, explicit sign.
        template <class T>
        static std::string toString(T value);

        // Orders joins by level.
        bool operator<(const Join& other) const { return level < other.level; }

        // The group that holds `source` at the join's step is merged with
        // the group of `target` (node indices).
        int source = 0;
        int target = 0;
        // The step, from 1; several joins may share one.
        int level = 0;
        std::string label;
    };

    using JoinGraph = CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > >;

    // Both membership vectors and the permutation get n entries; existing
    // entries stay, new ones are 0.
    void resize(int n);
    // Empties initialPartition, the permutation and the joins;
    // finalPartition stays.
    void clear();
    // A divisive history becomes agglomerative: the partitions swap, the
    // joins reverse and level l becomes (largest level) - l + 1.
    void reverse();
    // Fills the permutation; with addFinalJoins, joins at one more level
    // merge every group that is left into the one of smallest id.
    void computePermutation(int n, bool addFinalJoins);
    // One row per level (0 .. largest join level), one column per node.
    // Joins naming a node outside 0 .. n - 1 throw a kvr_exception.
    void getPartitionGraph(CDenseGraphT<int, int>& out) const;
    // n x n: edge (source, target) = level with the attribute "label".
    void getJoinGraph(JoinGraph& out) const;

    // The plain-text diagram; nothing without joins.
    void partitionDiagram(std::ostream& out) const;
    void partitionDiagramLabels(std::ostream& out) const;
    void partitionDiagramLine(const Partition& partition, int level, std::ostream& out) const;

    // The largest join level, 0 without joins.
    int maxLevel() const;
    // The text of a diagram line's 6-character field.
    std::string levelLabel(const Partition& partition, int level) const;
    // Applies the joins of `level` to a working copy of the partition.
    void applyJoins(std::vector<int>& groupOf, int level) const;

    Partition initialPartition;
    Partition finalPartition;
    std::vector<int> permutation;
    std::vector<Join> joins;
};

// The partition diagram on a report stream, with node names as labels.
class CPartitionDiagram {
public:
    CPartitionDiagram(const HierarchicalClusters* clusters, int maxNameWidth)
        : clusters(clusters), maxNameWidth(maxNameWidth)
    {
    }

    // Nothing without joins. `nodes` must have one node per permutation
    // entry, else a kvr_exception. The stream's column mode is off while
    // drawing and restored afterwards.
    void draw(velk::utils::OutStream& out, const CNodeSet& nodes) const;
    void partitionDiagramLabels(velk::utils::OutStream& out, const CNodeSet& nodes) const;
    void partitionDiagramLine(const Partition& partition, int level, velk::utils::OutStream& out) const;

    const HierarchicalClusters* clusters;  // not owned
    int maxNameWidth;                      // characters of a name a label keeps
};

}  // namespace graphalgs
}  // namespace kvr
