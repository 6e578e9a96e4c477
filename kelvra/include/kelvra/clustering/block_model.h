#pragma once
// Block models: a graph condensed under a grouping of its rows and one of
// its columns. Each pair (row group, column group) is a block with its link
// count, its density (links over the links it could hold) and whether that
// density is above the whole graph's. CBlockModel also prints the adjacency
// matrix reordered by groups as a text diagram.
//
// Block graph indices are the positions of the groups in ascending id order;
// every computed block has an explicit entry in all three graphs, 0 included.

#include <map>
#include <string>
#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/model/sparse_graph.h"

class CNodeSet;

namespace velk {
namespace utils {
class OutStream;
}

namespace block_model {

// Link count and density of the block rows x columns (both ascending). On
// a one-mode graph with rows == columns the diagonal counts only with
// self-loops allowed and an undirected link counts once.
template <class G>
void computeBlockDensity(const G& graph, const std::vector<int>& rows, const std::vector<int>& columns, int& count,
                         double& density);

// The block model of a one-mode graph with the same groups on both sides;
// an undirected graph fills the lower triangle and mirrors it.
template <class G, class B>
void computeBlockModel(const G& graph, const std::map<int, kvr::graphalgs::Partition::Group>& groups, B& densities,
                       B& binarized, B& counts);

}  // namespace block_model
}  // namespace velk

class CBlockModel {
public:
    using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;

    // The block model under rowPartition and columnPartition (an empty one
    // puts every node alone). Partitions of the wrong length throw a
    // kvr_exception before any block graph changes.
    void compute(const Graph& graph);
    // The same groups on both sides of a one-mode graph; the partitions and
    // density stay. Any other graph throws a kvr_exception.
    void compute(const Graph& graph, const std::map<int, kvr::graphalgs::Partition::Group>& groups);
    // Empty partitions become every node alone; lengths are checked; groups
    // are built where the map is empty.
    void createPartitionGroups(const Graph& graph);

    // The adjacency matrix reordered by groups, on a column stream whose
    // columns it sets (and leaves set). `nodes` names the graph's rows.
    void diagram(const Graph& graph, const CNodeSet& nodes, velk::utils::OutStream& out);
    void diagramLabels(const CNodeSet& nodes, velk::utils::OutStream& out) const;

    std::string name;
    kvr::graphalgs::Partition rowPartition;
    kvr::graphalgs::Partition columnPartition;
    float density = 0;
    Graph blockDensities;
    Graph binarizedDensities;
    Graph edgeCounts;

private:
    void separator(velk::utils::OutStream& out) const;
};
