/*
 * Computes per-node scores from the stored edges of a sparse matrix, with rows or columns as the
 * scored nodes according to the degree type. The exclusivity and tf-idf scores share one shape: a
 * first pass gathers totals for the opposite side, and a second pass turns them into sums for the
 * scored side. The capability score instead bends normalized edge counts through a fixed curve.
 * Results go into vectors owned by the caller, and a false return leaves those untouched.
 */
#include "kelvra/measures/exclusivity.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphmeasures {

namespace {

bool isRowType(EDegreeType type)
{
    return type == DEGREE_OUT || type == DEGREE_ROW;
}

bool isColumnType(EDegreeType type)
{
    return type == DEGREE_IN || type == DEGREE_COLUMN;
}

}  // namespace

// A square matrix is read as one node set, where a node is its own possible partner only if the
// diagonal is in use: 5 x 5 gives 4, or 5 with the diagonal. A 5 x 8 matrix gives 8 by row and 5
// by column. A type that is neither row nor column is handled as column.
template <class G>
int edgeCountMax(const G& graph, EDegreeType type)
{
    const bool square = graph.rows() == graph.cols();
    const int selfLoop = graph.matrixProperties.diagonal ? 1 : 0;
    const int count = isRowType(type) ? graph.cols() : graph.rows();
    return square ? count - 1 + selfLoop : count;
}

template <class G, class W, class T>
bool exclusivityIndex(const G& graph, EDegreeType type, std::vector<T>& values, T& scale)
{
    if (graph.rows() == 0 || graph.cols() == 0) return false;
    const bool byRow = isRowType(type);
    if (!byRow && !isColumnType(type)) return false;

    std::vector<int> rowCounts;
    std::vector<int> columnCounts;
    matrix::rowcolsum(graph, false, rowCounts, columnCounts);

    // The weight of each alter, from the number of nodes tied to it.
    const W weight;
    // A scored row meets its alters as columns, so the alter's count is a column count, and the
    // other way round for scored columns.
    const std::vector<int>& alterCounts = byRow ? columnCounts : rowCounts;
    std::vector<T> alterWeights(alterCounts.size());
    // W runs once per alter here, which leaves the edge pass below with a lookup and an addition.
    for (std::size_t k = 0; k < alterCounts.size(); ++k) alterWeights[k] = weight(alterCounts[k]);

    values.assign(static_cast<std::size_t>(byRow ? graph.rows() : graph.cols()), T(0));
    kvr::graphalgs::visitors::edges(std::as_const(graph), kvr::graphalgs::visitors::EmptyEdgeFilter(),
                                    [&](int r, const auto& it) {
                                        const int c = it.alter();
                                        if (byRow)
                                            values[static_cast<std::size_t>(r)] += alterWeights[static_cast<std::size_t>(c)];
                                        else
                                            values[static_cast<std::size_t>(c)] += alterWeights[static_cast<std::size_t>(r)];
                                    });
    // The sums are handed back undivided; scale is the largest tie count a node can have, for a
    // caller that wants to normalize.
    scale = static_cast<T>(edgeCountMax(graph, type));
    return true;
}

template <class G, class T>
bool capability(const G& graph, EDegreeType type, std::vector<T>& values)
{
    edgeCount(graph, type, values);
    utils::supNormalize(values);
    // A logistic curve with its midpoint at 0.5: 0 becomes about 0.0067, 0.5 stays 0.5 and 1
    // becomes about 0.9933.
    for (T& v : values) v = static_cast<T>(1.0 / (1.0 + std::exp(-10.0 * (static_cast<double>(v) - 0.5))));
    return true;
}

template <class G, class T>
bool tfidf(const G& graph, EDegreeType type, std::vector<T>& values)
{
    if (type != DEGREE_ROW && type != DEGREE_COLUMN) return false;
    const bool rowsAreDocuments = type == DEGREE_ROW;
    const std::size_t documents = static_cast<std::size_t>(rowsAreDocuments ? graph.rows() : graph.cols());
    const std::size_t terms = static_cast<std::size_t>(rowsAreDocuments ? graph.cols() : graph.rows());

    // Entries per document and value total per term.
    std::vector<double> entries(documents, 0.0);
    std::vector<double> termTotals(terms, 0.0);
    const auto& g = std::as_const(graph);
    auto forEachEntry = [&](auto&& f) {
        kvr::graphalgs::visitors::edges(g, kvr::graphalgs::visitors::EmptyEdgeFilter(), [&](int r, const auto& it) {
            const std::size_t row = static_cast<std::size_t>(r);
            const std::size_t col = static_cast<std::size_t>(it.alter());
            const double v = kvr::graphalgs::visitors::detail::toDouble(it.value());
            if (rowsAreDocuments)
                f(row, col, v);
            else
                f(col, row, v);
        });
    };
    forEachEntry([&](std::size_t d, std::size_t t, double v) {
        entries[d] += 1;
        termTotals[t] += v;
    });

    std::vector<double> sums(documents, 0.0);
    std::vector<double> counted(documents, 0.0);
    forEachEntry([&](std::size_t d, std::size_t t, double v) {
        // A term whose total is zero or negative has no usable share; it is left out of the sum
        // and of the divisor, though its entry still counts in entries.
        if (!(termTotals[t] > 0)) return;
        sums[d] += v / termTotals[t];
        counted[d] += 1;
    });

    values.assign(documents, T(0));
    for (std::size_t d = 0; d < documents; ++d) {
        // A document with 2 of 8 terms has the factor ln(8 / 2) = 1.386. With shares 0.25 and 0.75
        // the sum is 1, and the mean over 2 counted entries gives 0.693. A document holding all
        // the terms scores 0, because ln 1 = 0.
        const double idf = entries[d] != 0 ? std::log(static_cast<double>(terms) / entries[d]) : 0.0;
        double value = sums[d] * idf;
        if (counted[d] != 0) value /= counted[d];
        values[d] = static_cast<T>(value);
    }
    return true;
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

// The templates are defined in a source file, so other units can link only to the combinations
// instantiated here.
template int edgeCountMax<SF>(const SF&, EDegreeType);
template bool exclusivityIndex<SF, ExclusivityWeightFunction<float>, float>(const SF&, EDegreeType,
                                                                            std::vector<float>&, float&);
template bool exclusivityIndex<SF, ExclusivityWeightFunctionComplete<float>, float>(const SF&, EDegreeType,
                                                                                    std::vector<float>&, float&);
template bool capability<SF, float>(const SF&, EDegreeType, std::vector<float>&);
template bool tfidf<SF, float>(const SF&, EDegreeType, std::vector<float>&);

}  // namespace graphmeasures
}  // namespace kvr
