/*
 * Provides the arithmetic for network variables that are either a stored graph or a single vector
 * repeated over all rows or all columns. Sums, squares and dot products are first taken over whole
 * matrices and then cut down to the cells that count as observations, so a repeated vector never
 * has to be expanded for them. The traits decide which cells count, and set_traits copies that
 * decision into a graph's own flags, which the graph versions read. Interaction terms are built as
 * cellwise products and appended after the plain regressors of a model.
 */
#include "velk/qap/qap_variable.h"

#include <algorithm>
#include <cmath>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"

namespace kvr {
namespace graphalgs {
namespace qap {

namespace {

// A total over every cell (`all`, of which `diagonal` on the diagonal) cut
// down to the cells a graph with these flags counts: an undirected graph
// stores both triangles, and the diagonal counts only with self loops.
double flaggedTotal(double all, double diagonal, const matrix::Properties& p)
{
    // Take an undirected graph with edges of 2 and 3 and one loop of 5: all = 2 * (2 + 3) + 5 = 15
    // and diagonal = 5, giving (15 - 5) / 2 = 5 without self loops and 10 with them.
    double result = p.symmetric ? (all - diagonal) / 2 : all - diagonal;
    if (p.diagonal) result += diagonal;
    return result;
}

// Sum over the stored entries of f(value) for the cells a graph with these
// flags counts: off-diagonal entries (halved when undirected, since both
// triangles are stored), plus the diagonal when self loops are allowed.
template <class F>
double flaggedSum(const SparseDoubleGraph& g, F f)
{
    // Cells that are not stored are never visited, so f must map 0 to 0 for this to equal the sum
    // over all counted cells.
    double all = 0;
    double diagonal = 0;
    for (int i = 0; i < g.rows(); ++i) {
        const auto& row = g.edges.row(i);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const double x = f(row.value(k));
            all += x;
            if (row.index(k) == i) diagonal += x;
        }
    }
    return flaggedTotal(all, diagonal, g.matrixProperties);
}

template <class F>
double flaggedSum(const DenseDoubleGraph& g, F f)
{
    double all = 0;
    double diagonal = 0;
    for (int j = 0; j < g.cols(); ++j)
        for (int i = 0; i < g.rows(); ++i) {
            const double x = f(g(i, j));
            all += x;
            if (i == j) diagonal += x;
        }
    return flaggedTotal(all, diagonal, g.matrixProperties);
}

// Divides by n, not n - 1. For the values 1 and 3, n = 2, s = 4 and q = 10, so the variance is (20
// - 16) / 4 = 1. Rounding can push the variance of a constant just below zero; that case, like
// NaN, fails the test and yields 0.
double populationStddev(double n, double s, double q)
{
    if (n <= 0) return 0;
    const double variance = (q * n - s * s) / (n * n);
    return variance > 0 ? std::sqrt(variance) : 0;
}

bool diagonalExcluded(const Traits& t) { return !diagonalIsObservation(t); }

// A ROW_REPEATED vector is one row, indexed by column, so each value occurs once per row; for the
// other vector type it occurs once per column.
int repeatCount(const Variable<SparseDoubleGraph>& v) { return v.type == ROW_REPEATED ? v.rows : v.cols; }

// Sum of f over the vector values, spread over the observation cells.
template <class F>
double vectorSum(const Variable<SparseDoubleGraph>& v, F f)
{
    double s = 0;
    for (double x : v.values) s += f(x);
    const double m = repeatCount(v);
    if (v.traits.bimodal) return m * s;
    // In a one-mode square matrix each value meets the diagonal exactly once. With values 1, 2, 3
    // the sum is 6, so the total is 2 * 6 = 12 without the diagonal and 18 with it.
    return (m - 1) * s + (v.traits.diagonal ? s : 0);
}

}  // namespace

template <class G>
double Variable<G>::operator()(int row, int col) const
{
    // Tested before the type, so a diagonal value stored in a graph is hidden too when the
    // diagonal holds no observations.
    if (row == col && diagonalExcluded(traits)) return 0;
    switch (type) {
    case GRAPH: return static_cast<double>(graph.getEdgeValue(row, col));
    case ROW_REPEATED: return values[static_cast<std::size_t>(col)];
    case COLUMN_REPEATED: return values[static_cast<std::size_t>(row)];
    }
    return 0;
}

// Works on a copy, leaving this variable untouched. A graph variable is returned as it is, with
// its binary trait unchanged; only vector values are mapped to 0 and 1.
template <class G>
Variable<G> Variable<G>::asBinary() const
{
    Variable<G> copy(*this);
    if (traits.binary || type == GRAPH) return copy;
    for (double& x : copy.values) x = x != 0 ? 1.0 : 0.0;  // NaN != 0
    copy.traits.binary = true;
    return copy;
}

namespace {
void writeCell(SparseFloatGraph& out, int i, int j, double x) { out.setEdge(i, j, static_cast<float>(x)); }
void writeCell(DenseDoubleGraph& out, int i, int j, double x) { out(i, j) = x; }

// Every cell of a vector variable, zeros included, except a diagonal that
// holds no observations; a graph variable's stored entries.
template <class G, class GOut>
void writeVariable(const Variable<G>& v, GOut& out)
{
    // Has to come first, because it resizes the target as well as setting its flags.
    set_traits(v.traits, v.rows, v.cols, out);
    if (v.type == GRAPH) {
        copyGraph(v.graph, 0, 0, out);
        return;
    }
    const bool skipDiagonal = diagonalExcluded(v.traits);
    for (int i = 0; i < v.rows; ++i)
        for (int j = 0; j < v.cols; ++j)
            if (!(i == j && skipDiagonal)) writeCell(out, i, j, v(i, j));
}
}  // namespace

template <class G>
void Variable<G>::toGraph(SparseFloatGraph& out) const
{
    writeVariable(*this, out);
}

template <class G>
void Variable<G>::toGraph(DenseDoubleGraph& out) const
{
    writeVariable(*this, out);
}

namespace {
void resizeCleared(SparseFloatGraph& g, int rows, int cols) { g.resize(rows, cols, 0); }
void resizeCleared(SparseDoubleGraph& g, int rows, int cols) { g.resize(rows, cols, 0); }
void resizeCleared(DenseDoubleGraph& g, int rows, int cols) { g.resize(rows, cols); }
}  // namespace

// Symmetry and diagonal go through the same two helpers that observations uses, so totals cut down
// by a graph's flags agree with the observation count taken from the traits.
template <class GOut>
void set_traits(const Traits& traits, int rows, int cols, GOut& out)
{
    resizeCleared(out, rows, cols);
    out.matrixProperties.binary = traits.binary;
    out.matrixProperties.symmetric = isSymmetricProblem(traits);
    out.matrixProperties.diagonal = diagonalIsObservation(traits);
}

// Counts possible cells from the shape and traits, not stored edges, so cells with value 0 are
// observations too.
template <class G>
long observations(const Variable<G>& v)
{
    const matrix::Properties flags(isSymmetricProblem(v.traits), diagonalIsObservation(v.traits), false, false);
    return static_cast<long>(kvr::graphmeasures::edgeCountMax(!v.traits.bimodal, flags, v.rows, v.cols).first);
}

template <class G>
double sum(const Variable<G>& v)
{
    if (v.type == GRAPH) return flaggedSum(v.graph, [](double x) { return x; });
    return vectorSum(v, [](double x) { return x; });
}

template <class G>
double sumOfSquares(const Variable<G>& v)
{
    if (v.type == GRAPH) return sumOfSquares(v.graph);
    return vectorSum(v, [](double x) { return x * x; });
}

double sumOfSquares(const SparseDoubleGraph& g)
{
    return flaggedSum(g, [](double x) { return x * x; });
}

// Walks both rows in step and multiplies only where the column indexes meet, as an entry missing
// on one side contributes 0. This needs ascending column indexes within each row. The flags of a
// alone decide which cells count, so b should share them.
double dotProduct(const SparseDoubleGraph& a, const SparseDoubleGraph& b)
{
    double all = 0;
    double diagonal = 0;
    const int rows = std::min(a.rows(), b.rows());
    for (int i = 0; i < rows; ++i) {
        const auto& ra = a.edges.row(i);
        const auto& rb = b.edges.row(i);
        std::size_t ka = 0;
        std::size_t kb = 0;
        while (ka < ra.size() && kb < rb.size()) {
            const int ca = ra.index(ka);
            const int cb = rb.index(kb);
            if (ca < cb) {
                ++ka;
            } else if (cb < ca) {
                ++kb;
            } else {
                const double x = ra.value(ka) * rb.value(kb);
                all += x;
                if (ca == i) diagonal += x;
                ++ka;
                ++kb;
            }
        }
    }
    return flaggedTotal(all, diagonal, a.matrixProperties);
}

void checkSameObservations(const SparseDoubleGraph& a, const SparseDoubleGraph& b)
{
    if (a.rows() != b.rows()) throw kvr_exception("Networks have a different number of rows.");
    if (a.cols() != b.cols()) throw kvr_exception("Networks have a different number of columns.");
    if (a.matrixProperties.symmetric != b.matrixProperties.symmetric)
        throw kvr_exception("Networks need to have the same symmetry.");
}

double observations(const DenseDoubleGraph& g) { return kvr::graphmeasures::edgeCountMax(g); }

double sum(const DenseDoubleGraph& g)
{
    return flaggedSum(g, [](double x) { return x; });
}

double sumOfSquares(const DenseDoubleGraph& g)
{
    return flaggedSum(g, [](double x) { return x * x; });
}

double dotProduct(const DenseDoubleGraph& a, const DenseDoubleGraph& b)
{
    if (a.rows() != b.rows()) throw kvr_exception("dotProduct variables have different number of rows.");
    if (a.cols() != b.cols()) throw kvr_exception("dotProduct variables have different number of columns.");
    double all = 0;
    double diagonal = 0;
    for (int j = 0; j < a.cols(); ++j)
        for (int i = 0; i < a.rows(); ++i) {
            const double x = a(i, j) * b(i, j);
            all += x;
            if (i == j) diagonal += x;
        }
    return flaggedTotal(all, diagonal, a.matrixProperties);
}

double stddev(const DenseDoubleGraph& g)
{
    return populationStddev(observations(g), sum(g), sumOfSquares(g));
}

namespace impl {

// All cells in a column of a ROW_REPEATED variable share one value, so the product collapses to
// column sums times values; otherwise row sums are used. For the cells 1, 2 / 3, 4 and row values
// 10, 1 the column sums are 4 and 6, giving 46. The diagonal part is 10 + 4 = 14, so 32 remains
// for a directed graph without self loops.
template <class G>
double dotProduct(const G& graph, const Variable<G>& x)
{
    std::vector<double> rowSums;
    std::vector<double> colSums;
    matrix::rowcolsum(graph, true, rowSums, colSums);
    const std::vector<double>& sums = x.type == ROW_REPEATED ? colSums : rowSums;
    double p = 0;
    for (std::size_t k = 0; k < sums.size() && k < x.values.size(); ++k) p += sums[k] * x.values[k];
    double d = 0;
    // In bimodal data row i and column i are different nodes, so d stays 0 and flaggedTotal has no
    // diagonal part to remove.
    if (!x.traits.bimodal) {
        const int n = std::min(graph.rows(), graph.cols());
        for (int i = 0; i < n && static_cast<std::size_t>(i) < x.values.size(); ++i)
            d += static_cast<double>(graph.getEdgeValue(i, i)) * x.values[static_cast<std::size_t>(i)];
    }
    return flaggedTotal(p, d, graph.matrixProperties);
}

// Reads the diagonals whatever the graphs' flags say, up to the smallest of the four dimensions.
template <class G>
double dotProductDiagonal(const G& a, const G& b)
{
    double d = 0;
    const int n = std::min(std::min(a.rows(), a.cols()), std::min(b.rows(), b.cols()));
    for (int i = 0; i < n; ++i) d += static_cast<double>(a.getEdgeValue(i, i)) * b.getEdgeValue(i, i);
    return d;
}

}  // namespace impl

// Picks the cheapest form for each pair of types. Swapping the arguments for a graph in b is
// harmless because the product is commutative; the graph's flags then choose the cells.
template <class G>
double dotProduct(const Variable<G>& a, const Variable<G>& b)
{
    if (a.rows != b.rows) throw kvr_exception("dotProduct variables have different number of rows.");
    if (a.cols != b.cols) throw kvr_exception("dotProduct variables have different number of columns.");
    if (a.type == GRAPH && b.type == GRAPH) return dotProduct(a.graph, b.graph);
    if (a.type == GRAPH) return impl::dotProduct(a.graph, b);
    if (b.type == GRAPH) return impl::dotProduct(b.graph, a);
    const bool excluded = diagonalExcluded(a.traits);
    if (a.type == b.type) {
        double p = 0;
        for (std::size_t k = 0; k < a.values.size() && k < b.values.size(); ++k) p += a.values[k] * b.values[k];
        const double m = repeatCount(a);
        return excluded ? (m - 1) * p : m * p;
    }
    // A row vector against a column vector sums a[j] * b[i] over all cells, which factors into the
    // product of the two sums. With 1, 2, 3 and 4, 5, 6 that is 6 * 15 = 90, less the diagonal 4 +
    // 10 + 18 = 32 when excluded, leaving 58.
    double sa = 0;
    double sb = 0;
    for (double x : a.values) sa += x;
    for (double x : b.values) sb += x;
    double result = sa * sb;
    if (excluded)
        for (std::size_t k = 0; k < a.values.size() && k < b.values.size(); ++k) result -= a.values[k] * b.values[k];
    return result;
}

template <class G>
double stddev(const Variable<G>& v)
{
    return populationStddev(static_cast<double>(observations(v)), sum(v), sumOfSquares(v));
}

// Compares the effective symmetry and diagonal rules rather than the raw traits, since those rules
// determine which cells are counted.
template <class G>
void checkSameObservations(const Variable<G>& a, const Variable<G>& b)
{
    if (a.rows != b.rows) throw kvr_exception("Networks have a different number of rows.");
    if (a.cols != b.cols) throw kvr_exception("Networks have a different number of columns.");
    if (isSymmetricProblem(a.traits) != isSymmetricProblem(b.traits))
        throw kvr_exception("Networks need to have the same symmetry.");
    if (diagonalIsObservation(a.traits) != diagonalIsObservation(b.traits))
        throw kvr_exception("Networks need to have the same diagonal validity.");
}

template <class G>
void validate(const std::vector<Variable<G> >& all, const IndependentIndexPair& pair)
{
    if (pair.first >= all.size()) throw kvr_exception("IndependentIndexPair.first is out of range.");
    if (pair.second >= all.size()) throw kvr_exception("IndependentIndexPair.second is out of range.");
}

// Builds the interaction of two variables as their cellwise product. Shape and traits are taken
// from a, so b is expected to describe the same observations. The result stays a vector when both
// inputs repeat in the same direction and becomes a graph otherwise.
template <class G>
Variable<G> createVariablePair(const std::vector<Variable<G> >& all, const IndependentIndexPair& pair)
{
    validate(all, pair);
    const Variable<G>& a = all[pair.first];
    const Variable<G>& b = all[pair.second];
    Variable<G> product;
    product.rows = a.rows;
    product.cols = a.cols;
    product.traits = a.traits;
    // The product counts its cells as the problem does, so its sums agree
    // with those of the other variables.
    set_traits(a.traits, a.rows, a.cols, product.graph);
    if (a.type == GRAPH && b.type == GRAPH) {
        if (a.graph.rows() != b.graph.rows() || a.graph.cols() != b.graph.cols())
            throw kvr_exception("edges_intersection: graphs must have the same dimensions.");
        product.type = GRAPH;
        for (int i = 0; i < a.graph.rows(); ++i) {
            const auto& ra = a.graph.edges.row(i);
            const auto& rb = b.graph.edges.row(i);
            std::size_t ka = 0;
            std::size_t kb = 0;
            // Entries present in only one graph would multiply to 0, so they are skipped; like
            // dotProduct, this relies on ascending column indexes.
            while (ka < ra.size() && kb < rb.size()) {
                if (ra.index(ka) < rb.index(kb)) {
                    ++ka;
                } else if (rb.index(kb) < ra.index(ka)) {
                    ++kb;
                } else {
                    product.graph.setEdge(i, ra.index(ka), ra.value(ka) * rb.value(kb));
                    ++ka;
                    ++kb;
                }
            }
        }
    } else if (a.type != GRAPH && a.type == b.type) {
        product.type = a.type;
        product.values.resize(a.values.size());
        for (std::size_t k = 0; k < a.values.size(); ++k)
            product.values[k] = a.values[k] * (k < b.values.size() ? b.values[k] : 0.0);
    } else if (a.type != GRAPH && b.type != GRAPH) {
        product.type = GRAPH;
        const bool skipDiagonal = diagonalExcluded(a.traits);
        for (int i = 0; i < a.rows; ++i)
            for (int j = 0; j < a.cols; ++j) {
                if (i == j && skipDiagonal) continue;
                const double x = a(i, j) * b(i, j);
                if (x != 0) product.graph.setEdge(i, j, x);
            }
    } else {
        // Only the graph's stored entries can give a nonzero product, so the vector is looked up
        // just there. The lookup returns 0 on an excluded diagonal, which drops those entries.
        const Variable<G>& g = a.type == GRAPH ? a : b;
        const Variable<G>& v = a.type == GRAPH ? b : a;
        product.type = GRAPH;
        for (int i = 0; i < g.graph.rows(); ++i) {
            const auto& row = g.graph.edges.row(i);
            for (std::size_t k = 0; k < row.size(); ++k) {
                const double x = v(i, row.index(k));
                if (x != 0) product.graph.setEdge(i, row.index(k), x * row.value(k));
            }
        }
    }
    return product;
}

// The order of out fixes the meaning of the coefficients: out[c] belongs to coefficient c + 1.
// Independents 2 and 0 plus one pair give variable 2, variable 0, then the product at coefficient
// 3. Because out is cleared first, it must not be the same vector as all. A bad independent index
// throws from at(), a bad pair index from validate, and either leaves out partly filled.
template <class G>
void createVariables(const std::vector<Variable<G> >& all, const RegressionModel& model,
                     std::vector<Variable<G> >& out)
{
    out.clear();
    for (unsigned int a : model.independents) out.push_back(all.at(a));
    for (const IndependentIndexPair& pair : model.pairs) out.push_back(createVariablePair(all, pair));
}

using V = Variable<SparseDoubleGraph>;
// The template bodies live in this source file, so other files can link only against the
// instantiations listed here. Using another graph type elsewhere needs a matching line.
template class Variable<SparseDoubleGraph>;
template void set_traits(const Traits&, int, int, SparseFloatGraph&);
template void set_traits(const Traits&, int, int, SparseDoubleGraph&);
template void set_traits(const Traits&, int, int, DenseDoubleGraph&);
template long observations(const V&);
template double sum(const V&);
template double sumOfSquares(const V&);
template double dotProduct(const V&, const V&);
template double stddev(const V&);
template void checkSameObservations(const V&, const V&);
template double impl::dotProduct(const SparseDoubleGraph&, const V&);
template double impl::dotProductDiagonal(const SparseDoubleGraph&, const SparseDoubleGraph&);
template void createVariables(const std::vector<V>&, const RegressionModel&, std::vector<V>&);
template V createVariablePair(const std::vector<V>&, const IndependentIndexPair&);
template void validate(const std::vector<V>&, const IndependentIndexPair&);

}  // namespace qap
}  // namespace graphalgs

// An explicit instantiation with an unqualified name must stand in the template's own namespace,
// so it follows the close of the inner ones.
template class ConstPointerVec<graphalgs::qap::Variable<graphalgs::qap::SparseDoubleGraph> >;

}  // namespace kvr
