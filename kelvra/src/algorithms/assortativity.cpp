/*
 * Computes the Pearson correlation between the total degrees at the two ends of an edge, weighting
 * each visited edge by its value; one pass gathers the sums, and the closed formula turns them
 * into the coefficient.
 */
#include "kelvra/algorithms/assortativity.h"

#include <cmath>
#include <utility>
#include <vector>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphalgs {

template <class G>
double assortativeMixing(const G& graph)
{
    if (graph.rows() != graph.cols()) return 0.0;

    std::vector<double> degrees;
    kvr::graphmeasures::edgeSum(graph, kvr::graphmeasures::DEGREE_TOTAL, degrees);

    visitors::EdgeFilter<G> filter;
    if (graph.unimodal()) filter.diagonal = graph.matrixProperties.diagonal;

    double w = 0, sxy = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
    visitors::edges(std::as_const(graph), filter, [&](int r, const auto& it) {
        const double value = visitors::detail::toDouble(it.value());
        const double x = degrees[static_cast<std::size_t>(r)];
        const double y = degrees[static_cast<std::size_t>(it.alter())];
        w += value;
        sxy += value * x * y;
        sx += value * x;
        sy += value * y;
        sxx += value * x * x;
        syy += value * y * y;
    });
    if (w == 0) return 0.0;
    const double denominator = std::sqrt((sxx - sx * sx / w) * (syy - sy * sy / w));
    // If all end degrees are equal there is no variance: with degree 3 everywhere, sxx = 9w and sx
    // * sx / w = 9w, so the denominator is 0. The negated test also catches the NaN that sqrt
    // gives when rounding makes one variance slightly negative.
    if (!(denominator > 0)) return 0.0;
    return (sxy - sx * sy / w) / denominator;
}

template double assortativeMixing<CSparseGraphT<float, float, SparseMatrixT<float> > >(
    const CSparseGraphT<float, float, SparseMatrixT<float> >&);

}  // namespace graphalgs
}  // namespace kvr
