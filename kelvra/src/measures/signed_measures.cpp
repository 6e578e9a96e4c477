/*
 * Computes two node indices for networks with positive and negative ties, along with helpers that
 * split a signed graph and add an identity matrix. borgattiPNCentrality turns the ties into a
 * sparse linear system and solves it, while politicalIndependenceIndex counts ties by distance
 * from each node and sums decayed differences. Both take either one signed graph or a positive and
 * a negative one. The first splits a signed graph in two, the second merges two graphs into a
 * signed one, and in each case the other overload then does the work.
 */
#include "kelvra/measures/signed_measures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix_eigen.h"

namespace kvr {
namespace graphmeasures {
namespace negative {

// Negative values lose their sign, so a row {2: 3, 5: -1.5} becomes {2: 3} and {5: 1.5}. A stored
// 0 goes to the negative side. Columns are appended in the order of the source row, so the two new
// rows keep that order.
template <class G>
void splitIntoPositiveNegative(const G& graph, G& positive, G& negative)
{
    const int rows = graph.rows();
    const int cols = graph.cols();
    positive.resize(rows, cols, 0.0);
    negative.resize(rows, cols, 0.0);
    for (int r = 0; r < rows; ++r) {
        const auto& row = graph.edges.row(r);
        auto& pos = positive.edges.row(r);
        auto& neg = negative.edges.row(r);
        for (std::size_t i = 0; i < row.size(); ++i) {
            const auto v = row.value(i);
            if (v > 0)
                pos.append(row.index(i), v);
            else
                neg.append(row.index(i), -v);
        }
    }
}

template <class G>
bool addIdentity(G& graph)
{
    if (graph.rows() != graph.cols()) return false;
    using E = std::decay_t<decltype(graph.getEdgeValue(0, 0))>;
    // A missing diagonal entry is inserted as 0 first, so an existing one is raised by 1 rather
    // than replaced.
    for (int r = 0; r < graph.rows(); ++r) graph.atWithInsertion(r, r, E(0)) += E(1);
    return true;
}

}  // namespace negative

namespace {

using EigenSparseF = matrix::EigenSparse<float>;
using kvr::graphalgs::undirectedView;

template <class G>
void toEigenGraph(const G& graph, EigenSparseF& out)
{
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(graph), out);
}

// The counts of one breadth-first search of the political independence
// index, kept between sources to avoid reallocating.
struct LevelCounts {
    // Distances stay below n, so n + 1 level slots are enough. A distance of -1 marks a node not
    // reached yet.
    explicit LevelCounts(int n)
        : distance(static_cast<std::size_t>(n), -1),
          positive(static_cast<std::size_t>(n) + 1, 0),
          negative(static_cast<std::size_t>(n) + 1, 0)
    {
        queue.reserve(static_cast<std::size_t>(n));
    }
    std::vector<int> distance;
    std::vector<std::int64_t> positive;
    std::vector<std::int64_t> negative;
    std::vector<int> queue;
};

// Files each tie under the smaller distance of its two ends. In an undirected graph a tie is met
// from both ends, so the tallies are twice the number of ties and the caller halves them.
template <class G>
void countLevels(const G& s, int source, double maxDistance, LevelCounts& counts)
{
    std::fill(counts.distance.begin(), counts.distance.end(), -1);
    std::fill(counts.positive.begin(), counts.positive.end(), 0);
    std::fill(counts.negative.begin(), counts.negative.end(), 0);
    counts.queue.clear();
    counts.distance[static_cast<std::size_t>(source)] = 0;
    counts.queue.push_back(source);
    for (std::size_t head = 0; head < counts.queue.size(); ++head) {
        const int h = counts.queue[head];
        const int dh = counts.distance[static_cast<std::size_t>(h)];
        // Nodes at exactly maxDistance are still expanded, because they give the second sighting
        // of the ties at level maxDistance - 1. The queue is in distance order, so the first node
        // beyond the limit ends the search. A limit of 0 means none.
        if (maxDistance != 0 && dh > maxDistance) break;
        const auto& row = s.edges.row(h);
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int k = row.index(i);
            int& dk = counts.distance[static_cast<std::size_t>(k)];
            if (dk < 0) {
                dk = dh + 1;
                counts.queue.push_back(k);
            }
            // dk has been set by now, so the level is not negative. A tie between distances 1 and
            // 2 lands on level 1 from either end.
            const std::size_t level = static_cast<std::size_t>(std::min(dh, dk));
            if (row.value(i) > 0)
                counts.positive[level] += 1;
            else
                counts.negative[level] += 1;
        }
    }
}

}  // namespace

template <class G, class T>
bool borgattiPNCentrality(const G& graph, EDegreeType type, std::vector<T>& values)
{
    G positive;
    G negative;
    negative::splitIntoPositiveNegative(graph, positive, negative);
    // The split fills in entries only, so the flags are carried over here for the overload that
    // follows.
    positive.matrixProperties = graph.matrixProperties;
    negative.matrixProperties = graph.matrixProperties;
    return borgattiPNCentrality(positive, negative, type, values);
}

// With A = P - 2N and c = 1 / (2n - 2), solves (I - cA) x = 1 for undirected ties and (I - c^2 A
// A^T) x = (I + cA) 1 for directed ones. For 3 nodes c is 1/4; a single undirected negative tie of
// weight 1 gives its ends x = 1 - x/2, so 2/3, and the third node 1. One of the graphs may have 0
// rows and then counts as having no ties.
template <class G, class T>
bool borgattiPNCentrality(const G& positive, const G& negative, EDegreeType type, std::vector<T>& values)
{
    if (type != DEGREE_IN && type != DEGREE_OUT && type != DEGREE_UNDIRECTED) return false;
    if (positive.rows() != positive.cols() || negative.rows() != negative.cols()) return false;
    const int np = positive.rows();
    const int nn = negative.rows();
    if (np > 0 && nn > 0 && np != nn) return false;
    const int n = std::max(np, nn);
    // A single node would make the divisor 2n - 2 zero.
    if (n < 2) return false;

    G scratchP;
    G scratchN;
    const G& p = type == DEGREE_UNDIRECTED ? undirectedView(positive, scratchP) : positive;
    const G& q = type == DEGREE_UNDIRECTED ? undirectedView(negative, scratchN) : negative;

    // A = P - 2N.
    EigenSparseF a;
    {
        EigenSparseF ep;
        EigenSparseF en;
        if (np > 0) toEigenGraph(p, ep);
        if (nn > 0) toEigenGraph(q, en);
        if (np == 0)
            a = -2.0f * en;
        else if (nn == 0)
            a = ep;
        else if (!matrix::eigen_linearCombination(ep, 1.0f, en, -2.0f, a))
            return false;
    }
    // Transposing once lets incoming ties go through the same formulas as outgoing ones.
    if (type == DEGREE_IN) a = EigenSparseF(a.transpose());

    const float c = 1.0f / static_cast<float>(2 * n - 2);
    EigenSparseF m;
    std::vector<float> b(static_cast<std::size_t>(n), 1.0f);
    if (type == DEGREE_UNDIRECTED) {
        m = -c * a;
    } else {
        const EigenSparseF aat = a * EigenSparseF(a.transpose());
        m = -(c * c) * aat;
        const std::vector<float> ones(static_cast<std::size_t>(n), 1.0f);
        std::vector<float> rowSums;
        if (!matrix::eigen_multiply(a, ones, rowSums)) return false;
        // The row sums are A times a vector of ones, so the right-hand side needs no I + cA
        // matrix.
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = 1.0f + c * rowSums[i];
    }
    m.makeCompressed();
    SparseMatrixT<float> system;
    sparse_matrix::fromEigen(m, system);
    // m holds just the negated term; adding the identity completes the system matrix.
    negative::addIdentity(system);

    std::vector<float> x;
    if (!matrix::solve(system, b, x)) return false;
    values.assign(x.begin(), x.end());
    return true;
}

// Sums over the levels l decay^l times the positive tie count to the power e minus the negative
// one to the power e. With decay 0.5 and largest degree 4, e is ln 4 / ln 4 = 1. The centre of a
// star with 3 positive and 1 negative tie then gets 3 - 1 = 2, and a leaf on a positive tie gets 1
// + 0.5 * (2 - 1) = 1.5.
template <class G, class T>
bool politicalIndependenceIndex(const G& graph, double decay, double maxDistance, std::vector<T>& values)
{
    if (graph.rows() != graph.cols()) return false;
    const int n = graph.rows();
    G scratch;
    const G& s = undirectedView(graph, scratch);
    values.assign(static_cast<std::size_t>(n), T(0));
    // Without nodes, max_element below would return the end iterator, which must not be
    // dereferenced.
    if (n == 0) return true;

    std::vector<unsigned int> degrees;
    edgeCount(s, DEGREE_UNDIRECTED, degrees);
    const unsigned int largestDegree = *std::max_element(degrees.begin(), degrees.end());
    // The exponent uses the magnitude of decay, so a negative decay is possible and makes the sign
    // alternate by level. A largest degree of 1 makes the divisor 0 and the exponent infinite or
    // NaN.
    const double e = (std::log(2.0) - std::log(std::fabs(decay))) / std::log(static_cast<double>(largestDegree));
    const double levels = maxDistance != 0 ? maxDistance : static_cast<double>(n);

    LevelCounts counts(n);
    for (int source = 0; source < n; ++source) {
        countLevels(s, source, maxDistance, counts);
        double sum = 0;
        for (std::size_t l = 0; l < counts.positive.size() && static_cast<double>(l) < levels; ++l) {
            // A level without ties means that nothing lies further out, so the remaining levels
            // are skipped.
            if (counts.positive[l] == 0 && counts.negative[l] == 0) break;
            const double term =
                std::pow(decay, static_cast<int>(l)) *
                (std::pow(static_cast<double>(counts.positive[l] / 2), e) -
                 std::pow(static_cast<double>(counts.negative[l] / 2), e));
            // A level that gives no finite term (0 to a negative power, or a
            // degenerate exponent) contributes nothing.
            if (std::isfinite(term)) sum += term;
        }
        values[static_cast<std::size_t>(source)] = static_cast<T>(sum);
    }
    return true;
}

// Merges the two graphs into P - N and passes that on. A graph with 0 rows counts as absent, and
// if both are absent the result is false.
template <class G, class T>
bool politicalIndependenceIndex(const G& positive, const G& negative, double decay, double maxDistance,
                                std::vector<T>& values)
{
    const int np = positive.rows();
    const int nn = negative.rows();
    if (np == 0 && nn == 0) return false;
    EigenSparseF ep;
    EigenSparseF en;
    if (np > 0) toEigenGraph(positive, ep);
    if (nn > 0) toEigenGraph(negative, en);
    EigenSparseF combined;
    if (nn == 0)
        combined = ep;
    else if (np == 0)
        combined = -en;
    else if (!matrix::eigen_linearCombination(ep, 1.0f, en, -1.0f, combined))
        return false;
    combined.makeCompressed();

    const int n = std::max(np, nn);
    G signedGraph(n, n);
    sparse_matrix::fromEigen(combined, static_cast<SparseMatrixT<float>&>(signedGraph));
    return politicalIndependenceIndex(signedGraph, decay, maxDistance, values);
}

using SparseFloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

template void negative::splitIntoPositiveNegative<SparseFloatGraph>(const SparseFloatGraph&, SparseFloatGraph&,
                                                                     SparseFloatGraph&);
template bool negative::addIdentity<SparseFloatGraph>(SparseFloatGraph&);
// Callers in other sources can use this graph type with float values; another combination needs
// its own instantiation here.
template bool borgattiPNCentrality<SparseFloatGraph, float>(const SparseFloatGraph&, EDegreeType,
                                                            std::vector<float>&);
template bool borgattiPNCentrality<SparseFloatGraph, float>(const SparseFloatGraph&, const SparseFloatGraph&,
                                                            EDegreeType, std::vector<float>&);
template bool politicalIndependenceIndex<SparseFloatGraph, float>(const SparseFloatGraph&, double, double,
                                                                  std::vector<float>&);
template bool politicalIndependenceIndex<SparseFloatGraph, float>(const SparseFloatGraph&, const SparseFloatGraph&,
                                                                  double, double, std::vector<float>&);

}  // namespace graphmeasures
}  // namespace kvr
