/*
 * Groups the rows of a matrix around k centres by repeated assignment and averaging. The compute
 * overloads put the matrix into data, prepareData sizes the centre tables and lists a dense
 * store's non-zero cells row by row, and run loads the attributes, seeds the centres and starts
 * the passes. In a pass, runPasses refreshes the cached centre norms or entropies, writes each
 * row's nearest centre into partition, and lets computeMaxChange turn that partition into new
 * centres. The steps pass results to each other through members such as centers, partition,
 * clusterSize and farthestRow, so they depend on being called in this order.
 */
#pragma once
// Member definitions of CClusterKMeansT, included only by the source files
// that instantiate it (the graph library for the sparse float and dense
// double instances, the analysis library for the coordinate matrix).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "kelvra/clustering/kmeans.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/model/node_set.h"
#include "kelvra/random.h"
#include "kelvra/random_init.h"

namespace kvr {
namespace graphalgs {
namespace kmeans_detail {

// Turns an int into a vector index. A negative value would wrap to a huge index, so callers have
// to rule it out first, as checkCenterCount does for k and initDeterminateClusters does for row
// numbers.
inline std::size_t at(int i)
{
    return static_cast<std::size_t>(i);
}

// Dense stores are read cell by cell in place: walking their edges with the
// row iterator costs a zero test and a call per cell. A loop that visits the
// same non-zero cells in the same order gives the same sums bit for bit.
template <class S>
struct IsDenseStore : std::false_type {};
// Tested on M::Store, the matrix part of M, not on M itself. The dense branches sit under if
// constexpr because they read store.edges as one contiguous array of cells, which they must not be
// compiled to do for another kind of store.
template <class T>
struct IsDenseStore<DenseMatrixT<T> > : std::true_type {};

// The edge test of the dense store: a NaN is an edge, a zero of either sign
// is not.
template <class E>
bool isEdgeValue(const E& v)
{
    return !(v == E(0));
}

// Squared Euclidean norm of row r of a dense matrix, in E.
template <class E>
E rowNormSquared(const DenseMatrixT<E>& m, int r)
{
    E sum = 0;
    for (int c = 0; c < m.cols(); ++c) sum += m(r, c) * m(r, c);
    return sum;
}

// Squared Euclidean distance of row a of x and row b of y (same width), in E.
template <class E>
E rowDistanceSquared(const DenseMatrixT<E>& x, int a, const DenseMatrixT<E>& y, int b)
{
    // With zero columns the sum stays 0, which is how the attribute part drops out of a distance
    // when no attributes are selected.
    E sum = 0;
    for (int c = 0; c < x.cols(); ++c) {
        const E d = x(a, c) - y(b, c);
        sum += d * d;
    }
    return sum;
}

}  // namespace kmeans_detail
}  // namespace graphalgs
}  // namespace kvr

template <class M>
CClusterKMeansT<M>::CClusterKMeansT() = default;

template <class M>
bool CClusterKMeansT<M>::compute(const M& matrix)
{
    const CNodeSet nodes(matrix.id.type.source, matrix.rows());
    return compute(matrix, nodes);
}

// The order matters: k is checked before the move, so a refused k leaves the caller's matrix
// intact, and the node set is built before the move because it reads the matrix's type and row
// count.
template <class M>
bool CClusterKMeansT<M>::compute(M&& matrix)
{
    checkCenterCount();
    const CNodeSet nodes(matrix.id.type.source, matrix.rows());
    data = std::move(matrix);
    prepareData();
    return run(nodes);
}

template <class M>
void CClusterKMeansT<M>::checkCenterCount() const
{
    // A k of 0 would index outside the per-centre vectors.
    if (k < 1) throw kvr_exception("K-Means clustering error: # of centers must be at least 1.");
}

template <class M>
bool CClusterKMeansT<M>::compute(const M& matrix, const CNodeSet& nodes)
{
    checkCenterCount();
    initializeGraph(matrix);
    return run(nodes);
}

// Expects data to be prepared already. Attributes come before seeding because the seeding methods
// copy attribute rows into the attribute centres along with the data rows.
template <class M>
bool CClusterKMeansT<M>::run(const CNodeSet& nodes)
{
    initializeAttributes(nodes);
    // A k equal to the row count is refused as well: 5 rows allow at most 4 centres. By this point
    // data and the centre tables already belong to the new matrix, so a refusal here does not
    // bring back an earlier result.
    if (k >= data.rows())
        throw kvr_exception("K-Means clustering error: # of centers greater than available nodes.");

    switch (initializeType) {
        case 0:
            initRandomData();
            break;
        case 1:
            initRandomClusters();
            break;
        case 2:
            initDeterminateClusters(initialNodes);
            break;
        case 3:
            initPlusPlusClusters();
            break;
        default:
            break;
    }
    // A value outside 0 to 2 runs no pass: the centres stay as seeded and the result is still
    // true.
    switch (clusterMethod) {
        case 0:
            clusterEuclidean();
            break;
        case 1:
            clusterKLDivergence();
            break;
        case 2:
            clusterAngleNorm();
            break;
        default:
            break;
    }
    return true;
}

template <class M>
void CClusterKMeansT<M>::initializeGraph(const M& matrix)
{
    data = matrix;
    prepareData();
}

// Sizes the centre tables from the current k and the matrix, so a change of k needs a new
// preparation. Seeding adds rows into centers and counts into clusterSize instead of assigning
// them, and therefore relies on both starting at zero. An empty initialNodes is filled by a random
// draw whatever the seeding type, which advances the shared random sequence; the drawn list then
// stays in place for later runs.
template <class M>
void CClusterKMeansT<M>::prepareData()
{
    using kvr::graphalgs::kmeans_detail::at;
    const int n = data.rows();
    const int m = data.cols();
    partition.groupOf.resize(at(n), 0);
    centers.resize(k, m);
    newCenters.resize(k, m);
    centerNormSquared.assign(at(k), E(0));
    attributeCenterNormSquared.assign(at(k), E(0));
    clusterSize.assign(at(k), E(0));
    // With more centres than rows the run is refused right after this step;
    // drawing would fail first with a less telling message.
    if (initialNodes.empty() && k <= n) kvr::util::randomSubsetIndexed(n, k, initialNodes);
    if (normalize) kvr::graphmeasures::utils::oneNormalizeByRow(static_cast<typename M::Store&>(data));
    // Has to follow the normalization, since the view holds copies of the cell values and would
    // otherwise keep the unscaled ones.
    buildRowView();
}

// Clearing viewStart_ first and filling it last makes its emptiness a reliable sign that there is
// no view, also after the early return. viewRows_ is set in either case, so ensureRowView does not
// sweep a too full matrix again on each call.
template <class M>
void CClusterKMeansT<M>::buildRowView()
{
    using kvr::graphalgs::kmeans_detail::at;
    viewStart_.clear();
    viewColumns_.clear();
    viewValues_.clear();
    viewRows_ = data.rows();
    if constexpr (kvr::graphalgs::kmeans_detail::IsDenseStore<typename M::Store>::value) {
        // A sweep down the columns counts each row's cells; when they fill
        // at most half the matrix (the view then takes no more room than
        // the matrix), a second sweep places them, each row's in ascending
        // column order. Fuller matrices are read in place.
        const typename M::Store& store = data;
        const std::size_t n = at(store.rows());
        const std::size_t m = at(store.cols());
        const auto* cells = store.edges.data();
        // Counts go in one place to the right, so that the running sum turns them into start
        // offsets. For 3 rows with 2, 0 and 1 non-zero cells, {0, 2, 0, 1} becomes {0, 2, 2, 3}:
        // row 1 is empty because its start equals the next one, and the last entry is the total.
        std::vector<std::size_t> start(n + 1, 0);
        for (std::size_t c = 0; c < m; ++c)
            for (std::size_t r = 0; r < n; ++r)
                if (kvr::graphalgs::kmeans_detail::isEdgeValue(cells[c * n + r])) ++start[r + 1];
        for (std::size_t r = 0; r < n; ++r) start[r + 1] += start[r];
        // The limit is rounded down: a 3 x 3 matrix has 9 / 2 = 4, so 4 non-zero cells get a view
        // and 5 do not. A matrix of zeros still gets one, with every row empty.
        if (start[n] > n * m / 2) return;
        viewColumns_.resize(start[n]);
        viewValues_.resize(start[n]);
        // One write position per row. Because the sweep goes through the columns in ascending
        // order, appending at these positions leaves each row sorted by column, which the merge in
        // plusPlusDistances relies on.
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t c = 0; c < m; ++c)
            for (std::size_t r = 0; r < n; ++r) {
                const auto v = cells[c * n + r];
                if (!kvr::graphalgs::kmeans_detail::isEdgeValue(v)) continue;
                viewColumns_[next[r]] = static_cast<int>(c);
                viewValues_[next[r]] = static_cast<E>(v);
                ++next[r];
            }
        viewStart_ = std::move(start);
    }
}

template <class M>
void CClusterKMeansT<M>::ensureRowView()
{
    if constexpr (kvr::graphalgs::kmeans_detail::IsDenseStore<typename M::Store>::value)
        if (viewRows_ != data.rows()) buildRowView();
}

// Adds to the target row instead of replacing it, so a caller that wants a plain copy must start
// from a zero row. For a dense store the result is the same with or without the view; only the way
// the cells are read differs.
template <class M>
void CClusterKMeansT<M>::addDataRow(int row, DenseMatrixT<E>& target, int targetRow) const
{
    using kvr::graphalgs::kmeans_detail::at;
    if constexpr (kvr::graphalgs::kmeans_detail::IsDenseStore<typename M::Store>::value) {
        // addRow's checks and cells, read through the row view.
        const typename M::Store& store = data;
        if (store.cols() != target.cols())
            throw kvr_exception("Cannot copy rows of matrices that have a different number of columns.");
        if (viewStart_.empty()) {
            addRow(store, row, target, targetRow);
            return;
        }
        (void)store.edgesEnd(row);  // the row walk's range check and message
        for (std::size_t j = viewStart_[at(row)]; j < viewStart_[at(row) + 1]; ++j)
            target(targetRow, viewColumns_[j]) += viewValues_[j];
    } else {
        addRow(static_cast<const typename M::Store&>(data), row, target, targetRow);
    }
}

// Fills one column of attributeData per selected attribute, then scales the rows under the same
// normalize flag as the data. With no attributes the tables have zero columns; a non-zero
// attributeWeight then only scales the data part by 1 - w, equally for each centre.
template <class M>
void CClusterKMeansT<M>::initializeAttributes(const CNodeSet& nodes)
{
    using kvr::graphalgs::kmeans_detail::at;
    const int n = data.rows();
    if (static_cast<int>(nodes.nodeIds.size()) != n)
        throw kvr_exception("The number of nodes must be equal to the number of rows in the network.");
    const int a = static_cast<int>(attributeIds.size());
    attributeCenters.resize(k, a);
    newAttributeCenters.resize(k, a);
    attributeData.resize(n, a);
    for (int j = 0; j < a; ++j) {
        const auto column = nodes.nodeAttributes.find(attributeIds[at(j)]);
        // An unknown or non-numeric attribute is passed over without an error. Its column is still
        // there but is not written, and the same goes for the cell of a node without a value.
        if (column == nodes.nodeAttributes.end() || column->second.type != CData::NUMBER) continue;
        for (int r = 0; r < n; ++r) {
            float value = 0;
            if (column->second.hasValue(r) && column->second.getNumberValue(r, value))
                attributeData(r, j) = static_cast<E>(value);
        }
    }
    if (normalize) kvr::graphmeasures::utils::oneNormalizeByRow(attributeData);
}

// Uses the first k entries and ignores the rest. All k are checked before a centre is touched, so
// a bad list leaves the centres unchanged. Repeated rows are accepted: they give equal centres,
// ties go to the lower index, and the later one is left without rows in the first pass, where
// computeMaxChange refills it.
template <class M>
void CClusterKMeansT<M>::initDeterminateClusters(const std::vector<int>& rows)
{
    using kvr::graphalgs::kmeans_detail::at;
    if (static_cast<int>(rows.size()) < k)
        throw kvr_exception(
            "KMeans Clustering Error: # of provided initialization nodes less than available centers.");
    // A list left from a run on a larger matrix must not index outside this one.
    for (int i = 0; i < k; ++i)
        if (rows[at(i)] < 0 || rows[at(i)] >= data.rows())
            throw kvr_exception("KMeans Clustering Error: initialization node out of range.");
    ensureRowView();
    for (int i = 0; i < k; ++i) {
        addDataRow(rows[at(i)], centers, i);
        addRow(attributeData, rows[at(i)], attributeCenters, i);
    }
}

// Draws its own rows and leaves initialNodes unread, so a list supplied there has an effect only
// with the determinate seeding.
template <class M>
void CClusterKMeansT<M>::initRandomData()
{
    std::vector<int> rows;
    kvr::util::randomSubsetIndexed(data.rows(), k, rows);
    initDeterminateClusters(rows);
}

// Gives each row a random group and uses the group averages as the first centres. The loop
// collects sums and counts, and the two normalize calls then scale the sums by the counts. It
// needs clusterSize and both centre tables at zero on entry, so calling it twice without preparing
// again would mix the two draws.
template <class M>
void CClusterKMeansT<M>::initRandomClusters()
{
    using kvr::graphalgs::kmeans_detail::at;
    const int n = data.rows();
    ensureRowView();
    for (int r = 0; r < n; ++r) {
        const int c = CRandomInit::RandomInt(0, k - 1);
        partition.groupOf[at(r)] = c;
        clusterSize[at(c)] += 1;
        addDataRow(r, centers, c);
        addRow(attributeData, r, attributeCenters, c);
    }
    kvr::graphmeasures::utils::normalize(clusterSize, centers);
    kvr::graphmeasures::utils::normalize(clusterSize, attributeCenters);
}

// Works for either kind of store by spreading the rows over one full-width vector. Row a with 3 in
// column 0 and 1 in column 2, against row b with 1 in column 2 and 2 in column 3, leaves 3, 0, 0,
// -2 and returns 13.
template <class M>
double CClusterKMeansT<M>::squaredRowDistance(int a, int b) const
{
    using kvr::graphalgs::kmeans_detail::at;
    std::vector<double> difference(at(data.cols()), 0.0);
    for (auto it = data.edgesBegin(a), end = data.edgesEnd(a); it != end; ++it)
        difference[at(it.alter())] += static_cast<double>(it.value());
    for (auto it = data.edgesBegin(b), end = data.edgesEnd(b); it != end; ++it)
        difference[at(it.alter())] -= static_cast<double>(it.value());
    double sum = 0;
    for (double d : difference) sum += d * d;
    return sum;
}

// Needs a view that exists: with viewStart_ empty the first lookup would run outside it, so the
// caller tests for that. The result at position p belongs to the element now at position p of the
// sample space, and is valid only until the space is reordered.
template <class M>
template <class Space>
void CClusterKMeansT<M>::plusPlusDistances(int row, const Space& space, std::vector<double>& distances) const
{
    using kvr::graphalgs::kmeans_detail::at;
    // Through the row view: each sum runs over the columns where either row
    // has a cell, in column order, as squaredRowDistance does over all; a
    // column where both are zero adds +0, which leaves a sum of squares
    // unchanged, and a zero cell beside a value gives the same difference
    // as a zero read in place.
    const std::size_t count = space.elements.size();
    distances.assign(count, 0.0);
    const std::size_t chosenBegin = viewStart_[at(row)];
    const std::size_t chosenEnd = viewStart_[at(row) + 1];
    for (std::size_t p = 0; p < count; ++p) {
        const int other = space.elements[p].element;
        std::size_t i = viewStart_[at(other)];
        const std::size_t iEnd = viewStart_[at(other) + 1];
        std::size_t j = chosenBegin;
        double sum = 0;
        while (i < iEnd || j < chosenEnd) {
            // A row that has run out reports the largest int as its column, so the other row's
            // cells count as smaller and are consumed alone. Both cannot have run out here,
            // because the loop condition would have ended the merge.
            const int ci = i < iEnd ? viewColumns_[i] : std::numeric_limits<int>::max();
            const int cj = j < chosenEnd ? viewColumns_[j] : std::numeric_limits<int>::max();
            double d = 0;
            if (ci == cj) {
                d = static_cast<double>(viewValues_[i++]) - static_cast<double>(viewValues_[j++]);
            } else if (ci < cj) {
                d = static_cast<double>(viewValues_[i++]);
            } else {
                d = 0.0 - static_cast<double>(viewValues_[j++]);
            }
            sum += d * d;
        }
        distances[p] = sum;
    }
}

// Picks rows one after another, weighting the remaining ones by squared distance to the rows
// already picked. The weights use the data cells only: neither the attributes nor clusterMethod
// influence them. Should the space run empty before k rows are chosen, initDeterminateClusters
// throws because of the short list.
template <class M>
void CClusterKMeansT<M>::initPlusPlusClusters()
{
    using kvr::graphalgs::kmeans_detail::at;
    ensureRowView();
    CSampleSpace<int, double> space;
    space.populateAsZeroBasedIndices(data.rows());
    std::vector<int> chosen;
    std::vector<double> distances;
    CRandomInit::Lock lock;  // one uninterrupted sequence of draws
    while (static_cast<int>(chosen.size()) < k && !space.elements.empty()) {
        const int position = space.randomSample();
        const int row = space.elements[at(position)].element;
        chosen.push_back(row);
        // The weight is taken off the total before the last element overwrites the chosen one;
        // afterwards it would be lost. Filling the gap from the back changes the order of the
        // elements, so the distances below are computed after the removal and indexed by the new
        // positions.
        space.totalWeight -= space.elements[at(position)].weight;
        space.elements[at(position)] = space.elements.back();
        space.elements.pop_back();
        if constexpr (kvr::graphalgs::kmeans_detail::IsDenseStore<typename M::Store>::value) {
            if (viewStart_.empty()) {
                // Column by column over the contiguous columns; each row's
                // sum still runs over its cells in column order, as in
                // squaredRowDistance.
                const typename M::Store& store = data;
                const std::size_t n = at(store.rows());
                const std::size_t count = space.elements.size();
                distances.assign(count, 0.0);
                for (int c = 0; c < store.cols(); ++c) {
                    const auto* column = store.edges.data() + at(c) * n;
                    const double chosenValue = static_cast<double>(column[at(row)]);
                    for (std::size_t p = 0; p < count; ++p) {
                        const double d =
                            static_cast<double>(column[at(space.elements[p].element)]) - chosenValue;
                        distances[p] += d * d;
                    }
                }
            } else {
                plusPlusDistances(row, space, distances);
            }
            // A non-zero weight can only fall: 9 becomes 4 when the new row is at squared distance
            // 4, and stays 9 when it is at 12. A weight of 0 takes the new distance as it is.
            for (std::size_t p = 0; p < space.elements.size(); ++p) {
                const double before = space.elements[p].weight;
                const double d = distances[p];
                space.setWeight(static_cast<int>(p), before == 0 ? d : std::min(d, before));
            }
        } else {
            for (std::size_t p = 0; p < space.elements.size(); ++p) {
                const double before = space.elements[p].weight;
                const double d = squaredRowDistance(space.elements[p].element, row);
                space.setWeight(static_cast<int>(p), before == 0 ? d : std::min(d, before));
            }
        }
    }
    initDeterminateClusters(chosen);
}

// The nearest-centre methods read these cached norms instead of summing a centre's cells for each
// row, so they must be recomputed whenever the centres change; runPasses does this at the start of
// a pass.
template <class M>
void CClusterKMeansT<M>::computeCentroidEuclideanNormSquared()
{
    using kvr::graphalgs::kmeans_detail::at;
    for (int i = 0; i < k; ++i) {
        centerNormSquared[at(i)] = kvr::graphalgs::kmeans_detail::rowNormSquared(centers, i);
        attributeCenterNormSquared[at(i)] =
            kvr::graphalgs::kmeans_detail::rowNormSquared(attributeCenters, i);
    }
}

// Rescales the centres in place and stores for each the weighted sum of c log c, the part of the
// divergence that does not depend on the row. centerEntropy must already have k entries, which
// clusterKLDivergence sees to.
template <class M>
void CClusterKMeansT<M>::normalizeCenters()
{
    using kvr::graphalgs::kmeans_detail::at;
    computeCentroidEuclideanNormSquared();
    const double w = attributeWeight;
    for (int i = 0; i < k; ++i) {
        E sd = 0;
        for (int j = 0; j < centers.cols(); ++j) {
            E& c = centers(i, j);
            // Zero cells are skipped because 0 times log 0 evaluates to NaN, which would spoil the
            // whole sum. The skip also keeps a centre of zeros from being divided by its norm of
            // 0.
            if (c == 0) continue;
            c /= centerNormSquared[at(i)];
            sd += c * std::log(c);
        }
        E sa = 0;
        for (int j = 0; j < attributeCenters.cols(); ++j) {
            E& c = attributeCenters(i, j);
            if (c == 0) continue;
            c /= attributeCenterNormSquared[at(i)];
            sa += c * std::log(c);
        }
        centerEntropy[at(i)] =
            static_cast<E>((1 - w) * static_cast<double>(sd) + w * static_cast<double>(sa));
    }
}

// Returns the centre with the smallest mixed squared distance. The comparison is strict, so ties
// go to the lower index, and a row whose distances are all NaN stays with centre 0. The centre
// norms must be up to date.
template <class M>
int CClusterKMeansT<M>::getNearestCentroidEuclidean(int row)
{
    using kvr::graphalgs::kmeans_detail::at;
    const double w = attributeWeight;
    double best = static_cast<double>(std::numeric_limits<E>::max());
    int chosen = 0;
    // The row's edges, gathered once for all centres (a dense store's from
    // its row view).
    const int* columns = nullptr;
    const E* values = nullptr;
    std::size_t edgeCount = 0;
    rowColumns_.clear();
    rowValues_.clear();
    bool viewed = false;
    if constexpr (kvr::graphalgs::kmeans_detail::IsDenseStore<typename M::Store>::value) {
        ensureRowView();
        const typename M::Store& store = data;
        (void)store.edgesEnd(row);  // the row walk's range check and message
        if (!viewStart_.empty()) {
            columns = viewColumns_.data() + viewStart_[at(row)];
            values = viewValues_.data() + viewStart_[at(row)];
            edgeCount = viewStart_[at(row) + 1] - viewStart_[at(row)];
            viewed = true;
        } else {
            for (int c = 0; c < store.cols(); ++c) {
                const E x = store(row, c);
                if (!kvr::graphalgs::kmeans_detail::isEdgeValue(x)) continue;
                rowColumns_.push_back(c);
                rowValues_.push_back(x);
            }
        }
    } else {
        for (auto it = data.edgesBegin(row), end = data.edgesEnd(row); it != end; ++it) {
            rowColumns_.push_back(it.alter());
            rowValues_.push_back(static_cast<E>(it.value()));
        }
    }
    if (!viewed) {
        columns = rowColumns_.data();
        values = rowValues_.data();
        edgeCount = rowColumns_.size();
    }
    for (int i = 0; i < k; ++i) {
        // Starts from the distance to an all-zero row and corrects only the columns where the row
        // has a cell, so the cost follows the number of cells, not the width. For centre (1, 2, 0)
        // and row (0, 2, 0): 5 + (0 - 4) = 1, the same as the full sum. Without the - c * c those
        // columns would be counted twice.
        E dataPart = centerNormSquared[at(i)];
        for (std::size_t j = 0; j < edgeCount; ++j) {
            const E c = centers(i, columns[j]);
            const E x = values[j];
            dataPart += (c - x) * (c - x) - c * c;
        }
        const E attributePart =
            kvr::graphalgs::kmeans_detail::rowDistanceSquared(attributeData, row, attributeCenters, i);
        const double d = w * static_cast<double>(attributePart) + (1 - w) * static_cast<double>(dataPart);
        if (d < best) {
            best = d;
            chosen = i;
        }
        // Checked for each centre tried, not just the nearest, so farthestRow belongs to the
        // largest row-to-centre distance met so far in the pass. computeMaxChange uses that row to
        // refill an empty group.
        if (d > farthestDistance) {
            farthestDistance = d;
            farthestRow = row;
        }
    }
    return chosen;
}

// Computes the centre's entropy term minus the sum of c log x, which equals the sum of c log(c /
// x) where the row has cells. With centre cells 0.5 and 0.5, row 0.25 and 0.75 and w = 0, this is
// -0.693 + 0.837 = 0.144. Needs the centres and centerEntropy as normalizeCenters leaves them.
template <class M>
int CClusterKMeansT<M>::getNearestCentroidKLDivergence(int row)
{
    using kvr::graphalgs::kmeans_detail::at;
    const double w = attributeWeight;
    E best = std::numeric_limits<E>::max();
    int chosen = 0;
    for (int i = 0; i < k; ++i) {
        double attributeTerm = 0;
        for (int j = 0; j < attributeData.cols(); ++j) {
            const E x = attributeData(row, j);
            // The logarithm of 0 is minus infinity, so a zero attribute is left out of the sum, as
            // a zero data cell is below.
            if (x == 0) continue;
            attributeTerm +=
                w * static_cast<double>(attributeCenters(i, j)) * static_cast<double>(std::log(x));
        }
        double dataTerm = 0;
        for (auto it = data.edgesBegin(row), end = data.edgesEnd(row); it != end; ++it) {
            const E x = static_cast<E>(it.value());
            if (x == 0) continue;  // a stored zero is no entry
            dataTerm +=
                (1 - w) * static_cast<double>(centers(i, it.alter())) * static_cast<double>(std::log(x));
        }
        const E d = static_cast<E>(static_cast<double>(centerEntropy[at(i)]) - attributeTerm - dataTerm);
        if (d < best) {
            best = d;
            chosen = i;
        }
        if (d > farthestDistance) {
            farthestDistance = d;
            farthestRow = row;
        }
    }
    return chosen;
}

template <class M>
int CClusterKMeansT<M>::getNearestCentroidAngleNorm(int row)
{
    using kvr::graphalgs::kmeans_detail::at;
    const double w = attributeWeight;
    double best = static_cast<double>(std::numeric_limits<E>::max());
    int chosen = 0;
    for (int i = 0; i < k; ++i) {
        E dot = 0;
        for (auto it = data.edgesBegin(row), end = data.edgesEnd(row); it != end; ++it)
            dot += static_cast<E>(it.value()) * centers(i, it.alter());
        double s = static_cast<double>(dot);
        // A centre of zeros has a dot product of 0 with finite rows; dividing that by its norm of
        // 0 would give NaN, and the centre could then never be compared.
        if (centerNormSquared[at(i)] != 0) s /= static_cast<double>(centerNormSquared[at(i)]);
        E t = 0;
        for (int j = 0; j < attributeData.cols(); ++j) t += attributeCenters(i, j) * attributeData(row, j);
        // A similarity: negated, so that the most similar centre is the nearest.
        const double d = static_cast<double>(static_cast<E>(-(w * static_cast<double>(t) + (1 - w) * s)));
        if (d < best) {
            best = d;
            chosen = i;
        }
        if (d > farthestDistance) {
            farthestDistance = d;
            farthestRow = row;
        }
    }
    return chosen;
}

// Runs until the centres settle or maxIterations is reached. With a maxIterations of 0 no pass
// takes place and the seeded centres remain. On return the centres have been rebuilt from the
// final partition, but the rows have not been assigned again to those last centres.
template <class M>
void CClusterKMeansT<M>::runPasses(int kind)
{
    using kvr::graphalgs::kmeans_detail::at;
    const int n = data.rows();
    for (int pass = 0; pass < maxIterations; ++pass) {
        if (kind == 1)
            normalizeCenters();
        else
            computeCentroidEuclideanNormSquared();
        // Reset per pass, so that a refill in computeMaxChange uses a row measured against the
        // current centres and not one from an earlier pass.
        farthestDistance = 0;
        farthestRow = 0;
        for (int r = 0; r < n; ++r) {
            int c = 0;
            if (kind == 0)
                c = getNearestCentroidEuclidean(r);
            else if (kind == 1)
                c = getNearestCentroidKLDivergence(r);
            else
                c = getNearestCentroidAngleNorm(r);
            partition.groupOf[at(r)] = c;
        }
        // The change is measured while centers still holds the old positions, so the copies must
        // come after it. It is a squared distance: the limit of 0.001 corresponds to a centre
        // moving by about 0.032.
        const double change = computeMaxChange();
        centers = newCenters;
        attributeCenters = newAttributeCenters;
        if (!(change > 0.001)) break;
    }
}

template <class M>
void CClusterKMeansT<M>::clusterEuclidean()
{
    runPasses(0);
}

template <class M>
void CClusterKMeansT<M>::clusterKLDivergence()
{
    using kvr::graphalgs::kmeans_detail::at;
    // Logarithms of negative values are undefined: refuse before any pass.
    for (int r = 0; r < data.rows(); ++r)
        for (auto it = data.edgesBegin(r), end = data.edgesEnd(r); it != end; ++it)
            if (it.value() < 0)
                throw kvr_exception("KMeans Clustering Error: KL divergence needs non-negative values.");
    for (int c = 0; c < attributeData.cols(); ++c)
        for (int r = 0; r < attributeData.rows(); ++r)
            if (attributeData(r, c) < 0)
                throw kvr_exception("KMeans Clustering Error: KL divergence needs non-negative values.");
    // Only this method sizes centerEntropy, so it has to come before the passes that write and
    // read it.
    centerEntropy.assign(at(k), E(0));
    runPasses(1);
}

template <class M>
void CClusterKMeansT<M>::clusterAngleNorm()
{
    runPasses(2);
}

// Averages the rows of each group into newCenters and returns the largest weighted squared move of
// a single centre, not the sum over centres. Each entry of partition.groupOf must lie in 0 to k -
// 1, since it indexes the counts and target rows directly. The old centres are only read here.
template <class M>
double CClusterKMeansT<M>::computeMaxChange()
{
    using kvr::graphalgs::kmeans_detail::at;
    const int n = data.rows();
    ensureRowView();
    clusterSize.assign(at(k), E(0));
    newCenters.resize(k, data.cols());
    newAttributeCenters.resize(k, attributeData.cols());
    for (int r = 0; r < n; ++r) {
        const int g = partition.groupOf[at(r)];
        clusterSize[at(g)] += 1;
        addDataRow(r, newCenters, g);
        addRow(attributeData, r, newAttributeCenters, g);
    }
    // Only the first empty group takes over the farthest row; giving it to several would make
    // their centres identical. With k = 4 and rows in groups 0, 0, 2, 2, group 1 gets that row and
    // group 3 the constant fill. The row also stays in the average of its own group, and the
    // refilled group's size remains 0.
    bool emptyMet = false;
    for (int i = 0; i < k; ++i) {
        const E size = clusterSize[at(i)];
        if (size != 0) {
            kvr::graphmeasures::utils::normalize(size, i, newCenters);
            kvr::graphmeasures::utils::normalize(size, i, newAttributeCenters);
        } else if (!emptyMet) {
            emptyMet = true;
            addDataRow(farthestRow, newCenters, i);
            addRow(attributeData, farthestRow, newAttributeCenters, i);
        } else {
            for (int j = 0; j < newCenters.cols(); ++j) newCenters(i, j) = 2;
            // One draw per attribute column for each further empty group, so the number of empty
            // groups affects how far the shared random sequence advances.
            for (int j = 0; j < newAttributeCenters.cols(); ++j)
                newAttributeCenters(i, j) = static_cast<E>(CRandomInit::Rand());
        }
    }
    const double w = attributeWeight;
    double largest = 0;
    for (int i = 0; i < k; ++i) {
        const double change = (1 - w) * static_cast<double>(kvr::graphalgs::kmeans_detail::rowDistanceSquared(
                                            newCenters, i, centers, i)) +
                              w * static_cast<double>(kvr::graphalgs::kmeans_detail::rowDistanceSquared(
                                      newAttributeCenters, i, attributeCenters, i));
        if (change > largest) largest = change;
    }
    return largest;
}

// Uses the partition and centres left by the last run and adds one sample per row.
template <class M>
CRunningStatistics CClusterKMeansT<M>::errorStats() const
{
    using kvr::graphalgs::kmeans_detail::at;
    CRunningStatistics stats;
    const int n = data.rows();
    std::vector<double> difference;
    for (int r = 0; r < n; ++r) {
        const int g = partition.groupOf[at(r)];
        // Starting from the negated centre makes columns without a cell in the row contribute the
        // centre's own value, so the sum covers the full width although only the row's cells are
        // walked.
        difference.assign(at(centers.cols()), 0.0);
        for (int j = 0; j < centers.cols(); ++j) difference[at(j)] = -static_cast<double>(centers(g, j));
        for (auto it = data.edgesBegin(r), end = data.edgesEnd(r); it != end; ++it)
            difference[at(it.alter())] += static_cast<double>(it.value());
        double sum = 0;
        for (double d : difference) sum += d * d;
        stats += std::sqrt(sum);
    }
    return stats;
}

// Cells are added, not assigned, which lets the same method copy a row into a zero row and sum up
// a group. A NaN counts as a cell and so carries over into the target.
template <class M>
void CClusterKMeansT<M>::addRow(const DenseMatrixT<E>& source, int sourceRow, DenseMatrixT<E>& target,
                                int targetRow) const
{
    if (source.cols() != target.cols())
        throw kvr_exception("Cannot copy rows of matrices that have a different number of columns.");
    (void)source.edgesEnd(sourceRow);  // the row walk's range check and message
    for (int c = 0; c < source.cols(); ++c) {
        const E v = source(sourceRow, c);
        if (kvr::graphalgs::kmeans_detail::isEdgeValue(v)) target(targetRow, c) += v;
    }
}

template <class M>
void CClusterKMeansT<M>::addRow(const SparseMatrixT<float>& source, int sourceRow, DenseMatrixT<E>& target,
                                int targetRow) const
{
    if (source.cols() != target.cols())
        throw kvr_exception("Cannot copy rows of matrices that have a different number of columns.");
    for (auto it = source.edgesBegin(sourceRow), end = source.edgesEnd(sourceRow); it != end; ++it)
        target(targetRow, it.alter()) += static_cast<E>(it.value());
}
