#pragma once
// Elementary single-graph measures: degrees and degree centrality with its
// scale and centralization, edge counts and sums (of the graph, of each
// node, of a sub-graph), the largest possible edge count, density, edge
// value scans, diagonal and binary tests, dyad reciprocity, the row subset
// test and the per-node Gini mean difference.
//
// Terms: n is the row count, m the column count. A graph is unimodal when
// its source and target node sets are the same (IGraph::unimodal). The row
// count of row i is the store's edgeCount(i) and its row sum edgeSum(i)
// (a nonzero diagonal entry left out when self-loops are not allowed). A
// column sum adds each stored entry's value (weighted) or 1 to its column,
// the diagonal only when self-loops are allowed. Graph-level counts and sums
// of an undirected unimodal graph count every edge once (its two stored
// copies halved) and every self-loop once.
//
// All functions are pure; those that can refuse return false with their
// outputs untouched or partly written. Counts of edges and pairs are 64-bit.
//
// The templates are defined in the library and instantiated for the sparse
// float, double, bool and bool-over-float graphs and the dense float,
// double, bool-over-float and unsigned graphs, with float, double, int and
// unsigned result vectors as each function needs (see the library source
// for the exact list).

#include <cstdint>
#include <utility>
#include <vector>

#include "kelvra/model/matrix_properties.h"
#include "kelvra/statistics/descriptive_statistics.h"

namespace kvr {
namespace graphmeasures {

// The direction counted by a degree-based measure. An undirected graph
// always uses DEGREE_UNDIRECTED (the catalogue's "freeman").
enum EDegreeType : int {
    DEGREE_IN = 1,          // column i: the edges that end at i
    DEGREE_COLUMN = 2,      // the same as in
    DEGREE_OUT = 3,         // row i: the edges that start at i
    DEGREE_ROW = 4,         // the same as out
    DEGREE_TOTAL = 5,       // row and column together (unimodal graphs)
    DEGREE_UNDIRECTED = 6,  // row i of an undirected unimodal graph
};

// Whether the type counts the edges that start at a node (out or row).
inline bool isOut(EDegreeType type)
{
    return type == DEGREE_OUT || type == DEGREE_ROW;
}

// The result of an edge-value scan. `max` deliberately starts at the
// smallest positive normal double, not the lowest double: a scan of values
// that are all 0 or negative reports that tiny positive number (the
// eigenvector solvers take its square root).
struct MinMaxValue {
    std::int64_t count = 0;
    double min = 1.7976931348623157e+308;
    double max = 2.2250738585072014e-308;
    bool binary = true;
};

// ---- degrees ---------------------------------------------------------------------------

// One value per node: in/column: the column sums (m values); out/row: the
// row sums (weighted) or row counts (n values); total: row plus column
// total, a self-loop (when allowed) subtracted once, as its value or as 1;
// undirected: the row sums. False for undirected asked of a directed graph,
// or total/undirected asked of a graph that is not unimodal.
template <class G, class T>
bool degree(const G& graph, bool weighted, EDegreeType type, std::vector<T>& out);

// The largest degree a node can have: n - 1 (in, column, undirected),
// m - 1 (out, row) or 2n - 2 (total), plus 1 with self-loops, times the
// largest edge value when weighted and the graph is not binary. False when
// the type does not fit the graph or the graph is too small (n, m >= 2 for
// total and undirected, >= 1 otherwise).
template <class G, class T>
bool degreeCentralityScale(const G& graph, bool weighted, EDegreeType type, T& scale);

// degreeCentralityScale, then degree: raw degrees and their scale.
template <class G, class T>
bool degreeCentrality(const G& graph, bool weighted, EDegreeType type, std::vector<T>& values, T& scale);

// sum = the sum over all values of (largest value - value); false when empty.
template <class T>
bool centralization(const std::vector<T>& values, T& sum);

// The centralization sum divided by the type's denominator: n - 1 (in),
// m - 1 (out), (2n - 3)(n - 1)/(2n - 1) or n - 2 (total, with or without
// self-loops), (n - 1)^2/n or n - 2 (undirected). False for n < 3 or m < 2.
template <class G, class T>
bool degreeCentralization(const G& graph, EDegreeType type, const std::vector<T>& centralities, T& value);

// ---- edge counts -----------------------------------------------------------------------

// The graph's edge count: edges (off-diagonal edges, undirected ones once)
// plus selfLoops (rows with a nonzero stored diagonal entry, counted only
// when self-loops are allowed and the graph is unimodal).
template <class G>
std::int64_t edgeCount(const G& graph, std::int64_t& edges, std::int64_t& selfLoops);

// One count per node: the row counts for an undirected unimodal graph or the
// out/row types; otherwise the column counts, plus the row counts for total
// (a self-loop then counts twice; throws "Vectors have different sizes."
// when n differs from m).
template <class G, class T>
void edgeCount(const G& graph, EDegreeType type, std::vector<T>& out);

// The row counts, n values.
template <class G, class T>
void edgeCount(const G& graph, std::vector<T>& out);

// The stored entries (r, c) with r in `rows` and c in `cols` (both
// ascending), each undirected edge of a block on the diagonal once.
template <class G>
std::int64_t edgeSubgraphCount(const G& graph, const std::vector<int>& rows, const std::vector<int>& cols);

// The number of edges the graph could hold: n^2, n(n-1), n(n+1)/2 or
// n(n-1)/2 for a unimodal graph (directed or not, with or without
// self-loops), n x m otherwise.
template <class G>
double edgeCountMax(const G& graph);

// (maximum, diagonal): rows x columns, and when unimodal less
// diagonal(diagonal - 1)/2 for an undirected graph and less diagonal without
// self-loops. The second member is the diagonal used (0 when not unimodal).
std::pair<double, double> edgeCountMax(bool unimodal, const matrix::Properties& properties, int rows, int columns,
                                       int diagonal);
// The same with diagonal = rows (0 when not unimodal).
std::pair<double, double> edgeCountMax(bool unimodal, const matrix::Properties& properties, int rows, int columns);
// The same over node lists (ascending): |rowList| x |columnList|, the
// diagonal being the number of nodes in both lists.
std::pair<double, double> edgeCountMax(bool unimodal, const matrix::Properties& properties,
                                       const std::vector<int>& rowList, const std::vector<int>& columnList);

// ---- edge sums -------------------------------------------------------------------------

// The graph's total edge weight (or count when not weighted): offDiagonal
// (undirected edges once) plus diagonal (the self-loops' values, or their
// number, when allowed and unimodal).
template <class G>
double edgeSum(const G& graph, bool weighted, double& offDiagonal, double& diagonal);

// The row sums, n values.
template <class G, class T>
void edgeSum(const G& graph, std::vector<T>& out);

// out/row: the row sums; every other type: the weighted column sums.
template <class G, class T>
void edgeSum(const G& graph, EDegreeType type, std::vector<T>& out);

// ---- density ---------------------------------------------------------------------------

// edgeCount / edgeCountMax (0 when the maximum is 0).
template <class G>
double density(const G& graph, double& edges, double& maximum);

// A binary graph: density. Otherwise the weighted edge sum over
// edgeCountMax x the largest edge value (0 when that is 0).
template <class G>
double weightedDensity(const G& graph, double& total, double& maximum);

// ---- edge values -----------------------------------------------------------------------

// Count, extremes and binary flag of the edge values (1/v when invert),
// each undirected edge once, the diagonal only with self-loops. A graph
// without edges gives count 0 and min = max = 1; a binary graph its edge
// count and min = max = 1.
template <class G>
MinMaxValue edgeMinMax(const G& graph, bool invert);

// Running statistics of the edge values, visited as in edgeMinMax.
template <class G>
CRunningStatistics edgeStats(const G& graph);

// True when some row has a nonzero stored diagonal entry (whatever the
// self-loop flag).
template <class G>
bool diagonal(const G& graph);

// The stored diagonal value of each row (0 where none); false for a graph
// that is not unimodal.
template <class G, class T>
bool diagonal(const G& graph, std::vector<T>& out);

// True when every stored entry (the diagonal only with self-loops) is
// exactly 1; an empty graph is binary.
template <class G>
bool binary(const G& graph);

// Per node, Gini's mean difference of its edge values: of its row for the
// out/row types and for undirected graphs, of its column (in-edges, n the
// row count) otherwise. Always true.
template <class G, class T>
bool giniMeansDifference(const G& graph, EDegreeType type, std::vector<T>& out);

// ---- dyads and rows --------------------------------------------------------------------

// Dyad reciprocity of a square graph (false otherwise). Undirected: no
// asymmetric pairs, every edge mutual, ratio 1. Directed: edges = the stored
// off-diagonal entries; a pair is mutual when both directions are stored
// with values closer than the float epsilon; asymmetric = edges - 2 mutual;
// ratio = mutual / (asymmetric + mutual), or 1 without edges.
template <class G, class T>
bool reciprocity(const G& graph, std::int64_t& asymmetric, std::int64_t& mutual, std::int64_t& edges, T& ratio);

// Whether reciprocity gives ratio 1 (a square graph without an asymmetric
// pair): the same test, ending at the first link that has no mutual partner.
template <class G>
bool allDyadsMutual(const G& graph);

// True when every column stored in row1 of graph1 is also stored in row2 of
// graph2 (an empty row is a subset of anything).
template <class G1, class G2>
bool isEdgeSubset(const G1& graph1, int row1, const G2& graph2, int row2);

}  // namespace graphmeasures
}  // namespace kvr
