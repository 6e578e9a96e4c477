/*
 * Copies matrices to and from Eigen's sparse format, replacing what the output held. toEigen fills
 * Eigen's three arrays directly, while fromEigen inserts entry by entry through the rows' set.
 * Explicit zeros are carried over like other entries.
 */
#include "kelvra/model/sparse_matrix_eigen.h"

#include <climits>
#include <cstddef>

#include "kelvra/kvr_exception.h"

namespace sparse_matrix {

template <class E>
void toEigen(const SparseMatrixT<E>& in, EigenSparse<E>& out)
{
    const std::size_t nnz = in.edges.nonZeros();
    // Positions are counted in int below, so the total must fit before anything is written.
    if (nnz > static_cast<std::size_t>(INT_MAX))
        throw kvr_exception("Too many entries for an Eigen sparse matrix.");
    const int rows = in.rows();
    out.resize(rows, in.cols());  // compressed, every outer index 0
    out.resizeNonZeros(static_cast<Eigen::Index>(nnz));
    int* outer = out.outerIndexPtr();
    int* inner = out.innerIndexPtr();
    E* values = out.valuePtr();
    int pos = 0;
    for (int r = 0; r < rows; ++r) {
        // Row r occupies outer[r] up to outer[r + 1]; row sizes 2, 0, 3 give 0, 2, 2, 5, the last
        // being the closing total.
        outer[r] = pos;
        const auto& row = in.edges.row(r);
        const std::size_t n = row.size();
        std::copy_n(row.indexPtr(), n, inner + pos);
        std::copy_n(row.valuePtr(), n, values + pos);
        pos += static_cast<int>(n);
    }
    outer[rows] = pos;
}

template <class E>
void fromEigen(const EigenSparse<E>& in, SparseMatrixT<E>& out)
{
    const int rows = static_cast<int>(in.rows());
    out.edges.resize(rows, static_cast<int>(in.cols()));
    for (int r = 0; r < rows; ++r) {
        auto& row = out.edges.row(r);
        std::size_t n = 0;
        // Counting first lets the row reserve once, so set does not reallocate while filling it.
        for (typename EigenSparse<E>::InnerIterator it(in, r); it; ++it)
            ++n;
        row.reserve(n);
        for (typename EigenSparse<E>::InnerIterator it(in, r); it; ++it)
            row.set(static_cast<int>(it.index()), it.value());  // appends when ascending
    }
}

template void toEigen<float>(const SparseMatrixT<float>&, EigenSparse<float>&);
template void toEigen<double>(const SparseMatrixT<double>&, EigenSparse<double>&);
template void fromEigen<float>(const EigenSparse<float>&, SparseMatrixT<float>&);
template void fromEigen<double>(const EigenSparse<double>&, SparseMatrixT<double>&);

}  // namespace sparse_matrix
