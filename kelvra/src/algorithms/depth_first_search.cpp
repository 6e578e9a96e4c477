/*
 * Instantiates the depth-first search for float graphs with the DFSEvents handler.
 */
#include "depth_first_search_impl.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphalgs {

template class DepthFirstSearchT<CSparseGraphT<float, float, SparseMatrixT<float> >, DFSEvents>;

}  // namespace graphalgs
}  // namespace kvr
