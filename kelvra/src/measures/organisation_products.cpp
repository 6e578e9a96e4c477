/*
 * Turns the model's graph matrices into Eigen sparse matrices, multiplies them and writes the
 * results back as boolean graphs. A caller converts its operands with toSparse, transposes them
 * where needed, combines them with product, then reads the result through rowSum or isEdge, or
 * stores it with toDenseBool or toSparseBool. The functions share no state, and a stored zero
 * counts as no edge when a result is read back.
 */
#include "organisation_products.h"

#include <vector>

namespace kvr {
namespace netmeasures {
namespace organisation {

Sparse toSparse(const SparseMatrixT<float>& m, Cells cells)
{
    std::vector<Eigen::Triplet<float, int> > entries;
    entries.reserve(m.edges.nonZeros());
    for (int r = 0; r < m.rows(); ++r) {
        const auto& row = m.edges.row(r);
        for (std::size_t i = 0; i < row.size(); ++i) {
            const float v = row.value(i);
            // For two stored cells holding 2 and 0, Values keeps 2 and 0, Stored gives 1 and 1,
            // and NonZero gives a single 1.
            switch (cells) {
            case Cells::Values:
                entries.emplace_back(r, row.index(i), v);
                break;
            case Cells::Stored:
                entries.emplace_back(r, row.index(i), 1.0f);
                break;
            case Cells::NonZero:
                if (v != 0.0f) entries.emplace_back(r, row.index(i), 1.0f);
                break;
            }
        }
    }
    Sparse out(m.rows(), m.cols());
    // The triplets need no particular order; setFromTriplets sums those that name the same cell.
    out.setFromTriplets(entries.begin(), entries.end());
    return out;
}

Sparse toSparse(const DenseMatrixT<bool>& m)
{
    std::vector<Eigen::Triplet<float, int> > entries;
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c)
            if (m(r, c)) entries.emplace_back(r, c, 1.0f);
    Sparse out(m.rows(), m.cols());
    out.setFromTriplets(entries.begin(), entries.end());
    return out;
}

Sparse transposed(const Sparse& m)
{
    return Sparse(m.transpose());
}

bool product(const Sparse& a, const Sparse& b, Sparse& c)
{
    if (a.cols() != b.rows()) return false;
    // Eigen's sparse product misbehaves on empty operands; their product
    // has no entries anyway.
    if (a.rows() == 0 || a.cols() == 0 || b.cols() == 0 || a.nonZeros() == 0 || b.nonZeros() == 0) {
        c = Sparse(a.rows(), b.cols());
        return true;
    }
    // Terms can cancel, as in 1 * 1 + 1 * -1 = 0, which leaves a stored zero; pruning removes such
    // cells from the result.
    c = (a * b).pruned();
    return true;
}

void toDenseBool(const Sparse& m, DenseMatrixT<bool>& out)
{
    out.zeros(static_cast<int>(m.rows()), static_cast<int>(m.cols()));
    for (int r = 0; r < m.outerSize(); ++r)
        for (Sparse::InnerIterator it(m, r); it; ++it)
            if (it.value() != 0.0f) out.setEdge(r, static_cast<int>(it.col()), true);
}

void toSparseBool(const Sparse& m, SparseMatrixT<bool>& out)
{
    out.resize(static_cast<int>(m.rows()), static_cast<int>(m.cols()), 0);
    for (int r = 0; r < m.outerSize(); ++r)
        for (Sparse::InnerIterator it(m, r); it; ++it)
            if (it.value() != 0.0f) out.setEdge(r, static_cast<int>(it.col()), true);
}

double rowSum(const Sparse& m, int r)
{
    double sum = 0;
    for (Sparse::InnerIterator it(m, r); it; ++it) sum += static_cast<double>(it.value());
    return sum;
}

bool isEdge(const Sparse& m, int r, int c)
{
    // coeff gives 0 for a cell that is not stored, so absent cells and stored zeros both answer
    // false.
    return m.coeff(r, c) != 0.0f;
}

int rowBits(const DenseMatrixT<bool>& m, int r)
{
    int count = 0;
    for (int c = 0; c < m.cols(); ++c)
        if (m(r, c)) ++count;
    return count;
}

}  // namespace organisation
}  // namespace netmeasures
}  // namespace kvr
