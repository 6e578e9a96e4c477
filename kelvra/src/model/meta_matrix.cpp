#include "kelvra/model/meta_matrix.h"

namespace velk {
namespace utils {

template <class G>
MetaMatrixT<G>::MetaMatrixT() : nodes(kvr::NodeSetID(kvr::NodeSetType()), 0)
{
}

template <class G>
MetaMatrixT<G>::~MetaMatrixT() = default;

template <class G>
bool MetaMatrixT<G>::unimodal() const
{
    return true;
}

template class MetaMatrixT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace utils
}  // namespace velk
