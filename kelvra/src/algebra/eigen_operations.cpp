/*
 * Wraps Eigen sums, products, row dot products, inverses and linear solves as functions that fill
 * an output argument and return whether they could. Sizes are tested before Eigen is called, and a
 * misfit returns false, while a bad row index throws. The float and double overloads share
 * templates in the unnamed namespace. Results bound for a std::vector are first computed into an
 * Eigen vector and then copied out. On false the output keeps its old content, except in
 * eigen_solve, which stores its solution before testing it.
 */
#include "kelvra/algebra/eigen_operations.h"

#include <cstddef>
#include <string>

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/LU>

#include "kelvra/kvr_exception.h"

namespace matrix {

namespace {

void checkRowIndex(Eigen::Index row, Eigen::Index rows)
{
    if (row < 0 || row >= rows)
        throw kvr_exception("Row index out of range: " + std::to_string(row) + " (rows: " + std::to_string(rows) +
                            ").");
}

// Tests for empty operands alone. The inner dimensions are left to the caller, because which pair
// must agree depends on which factor is transposed.
template <class A, class B>
bool productShapesFit(const A& a, const B& b)
{
    return a.rows() != 0 && a.cols() != 0 && b.cols() != 0;
}

// Wraps the vector's storage without copying, so the map is valid only while `v` lives and is not
// resized.
template <class T>
Eigen::Map<const EigenVector<T>> view(const std::vector<T>& v)
{
    return Eigen::Map<const EigenVector<T>>(v.data(), static_cast<Eigen::Index>(v.size()));
}

template <class T>
bool sparseTimesVector(const EigenSparse<T>& a, const std::vector<T>& x, std::vector<T>& y)
{
    if (a.rows() == 0 || a.cols() == 0 || static_cast<Eigen::Index>(x.size()) != a.cols())
        return false;
    // The product gets its own storage before `y` is written, so `x` and `y` may be the same
    // vector.
    const EigenVector<T> product = a * view(x);
    copyToStd(product, y);
    return true;
}

// Widths are compared before the indices, so rows of different width give false even when an index
// is also out of range.
template <class A, class T>
bool denseRowDot(const A& a, int i, const A& b, int j, T& out)
{
    if (a.cols() != b.cols())
        return false;
    checkRowIndex(i, a.rows());
    checkRowIndex(j, b.rows());
    out = a.row(i).dot(b.row(j));
    return true;
}

template <class T>
bool denseInverse(const EigenDenseInput<T>& a, EigenDense<T>& inverse)
{
    if (a.rows() == 0 || a.rows() != a.cols())
        return false;
    // Full pivoting reveals the rank, which isInvertible needs; the partial pivoting used in
    // eigen_solve cannot tell a singular matrix.
    const Eigen::FullPivLU<EigenDense<T>> lu(a);
    if (!lu.isInvertible())
        return false;
    inverse = lu.inverse();
    return true;
}

}  // namespace

// ---------------------------------------------------------------- sums

bool eigen_add(const EigenSparse<float>& a, EigenSparse<float>& b)
{
    if (a.rows() != b.rows() || a.cols() != b.cols())
        return false;
    b = b + a;
    return true;
}

bool eigen_linearCombination(const EigenSparse<float>& a, float alpha, const EigenSparse<float>& b, float beta,
                             EigenSparse<float>& c)
{
    if (a.rows() != b.rows() || a.cols() != b.cols())
        return false;
    // An entry stored in either operand is stored in the result, even when the terms cancel: 2 * 3
    // + (-1) * 6 leaves an explicit 0.
    c = alpha * a + beta * b;
    return true;
}

// ---------------------------------------------------------------- products

bool eigen_multiply(float alpha, const EigenSparse<float>& a, const EigenSparse<float>& b, EigenSparse<float>& c)
{
    if (!productShapesFit(a, b) || a.cols() != b.rows())
        return false;
    c = (alpha * a) * b;
    return true;
}

bool eigen_multiply(float alpha, const EigenDenseInput<float>& a, const EigenDenseInput<float>& b,
                    EigenDense<float>& c)
{
    if (!productShapesFit(a, b) || a.cols() != b.rows())
        return false;
    c = (alpha * a) * b;
    return true;
}

// The shared dimension is the row count: a 5x2 `a` and a 5x3 `b` give a 2x3 result.
bool eigen_multiply_transpose1(const EigenSparse<float>& a, const EigenSparse<float>& b, EigenSparse<float>& c)
{
    if (!productShapesFit(a, b) || a.rows() != b.rows())
        return false;
    c = a.transpose() * b;
    return true;
}

bool eigen_multiply_transpose1(const EigenDenseInput<float>& a, const EigenDenseInput<float>& b,
                               EigenDense<float>& c)
{
    if (!productShapesFit(a, b) || a.rows() != b.rows())
        return false;
    c = a.transpose() * b;
    return true;
}

// Here the column counts must agree: 2x5 and 3x5 give 2x3. Entry (i, j) is the dot product of row
// i of `a` and row j of `b`.
bool eigen_multiply_transpose2(const EigenSparse<float>& a, const EigenSparse<float>& b, EigenSparse<float>& c)
{
    if (!productShapesFit(a, b) || a.cols() != b.cols())
        return false;
    c = a * b.transpose();
    return true;
}

bool eigen_multiply_transpose2(const EigenDenseInput<float>& a, const EigenDenseInput<float>& b,
                               EigenDense<float>& c)
{
    if (!productShapesFit(a, b) || a.cols() != b.cols())
        return false;
    c = a * b.transpose();
    return true;
}

bool eigen_multiply(const EigenSparse<float>& a, const std::vector<float>& x, std::vector<float>& y)
{
    return sparseTimesVector(a, x, y);
}

bool eigen_multiply(const EigenSparse<double>& a, const std::vector<double>& x, std::vector<double>& y)
{
    return sparseTimesVector(a, x, y);
}

bool eigen_dotProduct(const EigenSparse<float>& a, int i, const EigenSparse<float>& b, int j, float& out)
{
    if (a.cols() != b.cols())
        return false;
    checkRowIndex(i, a.rows());
    checkRowIndex(j, b.rows());
    out = a.row(i).dot(b.row(j));
    return true;
}

bool eigen_dotProduct(const EigenDenseInput<float>& a, int i, const EigenDenseInput<float>& b, int j, float& out)
{
    return denseRowDot(a, i, b, j, out);
}

bool eigen_dotProduct(const EigenDenseInput<double>& a, int i, const EigenDenseInput<double>& b, int j,
                      double& out)
{
    return denseRowDot(a, i, b, j, out);
}

// ---------------------------------------------------------------- dense solvers

bool eigen_inverse(const EigenDenseInput<float>& a, EigenDense<float>& inverse)
{
    return denseInverse(a, inverse);
}

bool eigen_inverse(const EigenDenseInput<double>& a, EigenDense<double>& inverse)
{
    return denseInverse(a, inverse);
}

bool eigen_solve(const EigenDenseInput<double>& a, const std::vector<double>& b, std::vector<double>& x)
{
    if (a.rows() == 0 || a.rows() != a.cols() || static_cast<Eigen::Index>(b.size()) != a.rows())
        return false;
    // A copy rather than a view, so `b` and `x` may be the same vector: the check below still
    // compares with the original right-hand side.
    const EigenVector<double> rhs = view(b);
    const Eigen::PartialPivLU<EigenDense<double>> lu(a);
    const EigenVector<double> solution = lu.solve(rhs);
    copyToStd(solution, x);
    const EigenVector<double> check = a * solution;
    // PartialPivLU reports no singularity, so the answer is judged by multiplying back. The
    // difference may be at most 1e-12 times the smaller of the two norms: for a right-hand side
    // (3, 4), of norm 5, about 5e-12. A NaN in the solution fails the test.
    return check.isApprox(rhs, 1e-12);
}

// ---------------------------------------------------------------- sparse solver

template <class T>
bool solve(const SparseMatrixT<T>& a, const std::vector<T>& b, std::vector<T>& x)
{
    if (a.rows() == 0 || a.rows() != a.cols() || b.size() != static_cast<std::size_t>(a.rows()))
        return false;
    EigenSparse<T> m;
    sparse_matrix::toEigen(a, m);
    Eigen::BiCGSTAB<EigenSparse<T>, Eigen::DiagonalPreconditioner<T>> solver;
    // The bound is on the residual relative to the norm of `b`, about 1.2e-7 for float.
    solver.setTolerance(Eigen::NumTraits<T>::epsilon());
    // The cap grows with the system: 200 unknowns allow 2000 iterations. The cast comes first, so
    // the product is formed in Eigen's index type.
    solver.setMaxIterations(10 * static_cast<Eigen::Index>(a.rows()));
    // The solver refers to `m` instead of copying it, so `m` must stay alive and unchanged until
    // the solve is done.
    solver.compute(m);
    const EigenVector<T> rhs = view(b);
    // Iteration starts from `b` itself, which is already the solution when the matrix is the
    // identity.
    const EigenVector<T> guess = rhs;
    // Storing into a vector runs the iterations. With `auto` the expression would stay unevaluated
    // and info() below would not describe this solve.
    const EigenVector<T> solution = solver.solveWithGuess(rhs, guess);
    if (solver.info() != Eigen::Success)
        return false;
    copyToStd(solution, x);
    return true;
}

// The template body is in this source file, so a further element type needs its own instantiation
// line before other files can link to it.
template bool solve<float>(const SparseMatrixT<float>&, const std::vector<float>&, std::vector<float>&);

// ---------------------------------------------------------------- conversions

template <class T>
void copyToEigen(const std::vector<T>& v, EigenVector<T>& e)
{
    e = view(v);
}

template <class T>
void copyToStd(const EigenVector<T>& e, std::vector<T>& v)
{
    v.assign(e.data(), e.data() + e.size());
}

// Imaginary parts are dropped without a test: 3 - 2i becomes 3. A caller that needs real values
// must check them beforehand.
template <class T>
void copyRealToStd(const EigenVector<std::complex<T>>& e, std::vector<T>& v)
{
    v.resize(static_cast<std::size_t>(e.size()));
    for (Eigen::Index k = 0; k < e.size(); ++k)
        v[static_cast<std::size_t>(k)] = e[k].real();
}

template void copyToEigen<float>(const std::vector<float>&, EigenVector<float>&);
template void copyToEigen<double>(const std::vector<double>&, EigenVector<double>&);
template void copyToStd<float>(const EigenVector<float>&, std::vector<float>&);
template void copyToStd<double>(const EigenVector<double>&, std::vector<double>&);
template void copyRealToStd<double>(const EigenVector<std::complex<double>>&, std::vector<double>&);

}  // namespace matrix
