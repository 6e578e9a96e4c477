#pragma once
// A square table of Hamming distances between networks, kept as a
// meta-network (node set "map", graph "Hamming Distance") so that it can be
// saved, printed or measured like any other network.

#include <string>

#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"

namespace velk {
namespace reports {

class NetworkHammingDistance : public CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > {
public:
    using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

    // Empties the table and makes `count` x `count` with no values.
    void resize(int count);
    // Names compared network `index`; nothing for an index outside the table.
    void setNetworkId(int index, const std::string& name);
    // The scaled union Hamming distance of the two networks at (row, column);
    // nothing for a cell outside the table.
    void setDistance(int row, int column, const Network& first, const Network& second);
};

}  // namespace reports
}  // namespace velk
