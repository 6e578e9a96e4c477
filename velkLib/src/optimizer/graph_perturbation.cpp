/*
 * Disturbs a graph at random by a given percentage, either in its links (remove, add, toggle) or
 * in its nodes (remove, split into aliases, add). Link changes work in place: a target count is
 * derived from the percentage, capped by what can be drawn, and positions are drawn until it is
 * met. Node changes pick a node list and read an untouched input while they write the result; the
 * matrix is enlarged first, and then separate passes fill the new rows, the new columns and the
 * corner where they meet.
 */
#include "velk/optimizer/graph_perturbation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/generators/random_graph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/random.h"
#include "kelvra/string_utils.h"

namespace {

// Whether a stored (row, col) is a tie the perturbation may count or walk.
template <class G>
bool admissible(const G& graph, int row, int col)
{
    // With the diagonal switched off, a stored self-loop is left out of counts, although it is
    // still in the matrix.
    return graph.matrixProperties.diagonal || row != col;
}

// The columns of the row's counted ties, ascending.
template <class G>
void countedColumns(const G& graph, int row, std::vector<int>& out)
{
    out.clear();
    const auto& stored = graph.edges.row(row);
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (admissible(graph, row, stored.index(i))) out.push_back(stored.index(i));
}

// Asks whether an entry is stored, not what it holds, so a stored zero counts as a tie here while
// drawable passes over it.
bool storedAt(const CSparseGraphT<float, float, SparseMatrixT<float> >& graph, int row, int col)
{
    return graph.findIndexOfAlter(row, col) >= 0;
}

// What robust::randomEdge can reach: the positions it draws, the draws that
// find a link (a link of an undirected graph once) and the draws that find
// none. The link loops are bounded by these, so they always end, also on
// graphs whose edge-count maximum exceeds what can be drawn.
struct DrawableCounts {
    std::int64_t cells = 0;
    std::int64_t links = 0;
    std::int64_t free = 0;
};

// Walks the stored entries once and sorts them by whether the mirrored entry exists too. For an
// undirected 4 x 4 graph without diagonal and with two links stored both ways, cells is 16 - 4 =
// 12, links is 2 and free is (16 - 4) / 2 - 2 = 4.
template <class G>
DrawableCounts drawable(const G& graph)
{
    const std::int64_t n = graph.rows(), m = graph.cols();
    const std::int64_t diagonal = std::min(n, m);
    const bool selfLoops = graph.matrixProperties.diagonal;
    DrawableCounts counts;
    counts.cells = n * m - (selfLoops ? 0 : diagonal);
    std::int64_t mutual = 0, oneWay = 0, loops = 0, cellsWithLink = 0;
    for (int r = 0; r < n; ++r) {
        const auto& stored = graph.edges.row(r);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const int c = stored.index(i);
            if (!admissible(graph, r, c) || stored.value(i) == 0) continue;
            ++cellsWithLink;
            if (r == c) {
                // A self-loop is its own mirror, so it is kept apart from the pairs; otherwise the
                // mirror test would find it and the r < c test would then drop it.
                ++loops;
            } else if (c < n && r < m && graph.isEdge(c, r)) {
                // Both halves of a mutual pair pass here, and counting only the upper one makes it
                // a single link.
                if (r < c) ++mutual;
            } else {
                ++oneWay;
            }
        }
    }
    if (graph.matrixProperties.symmetric) {
        counts.links = mutual + oneWay + loops;
        // A pair stored in one direction only is part of links and yet not taken off free, because
        // drawing it one way round finds a link and the other way round finds none.
        counts.free = (n * m - diagonal) / 2 - mutual + (selfLoops ? diagonal - loops : 0);
    } else {
        counts.links = cellsWithLink;
        counts.free = counts.cells - cellsWithLink;
    }
    return counts;
}

// Cuts the fraction off, 2.9 becoming 2. The negated test sends NaN to 0 together with zero and
// negative values, and the upper limit keeps the cast within the 64-bit range, where it would
// otherwise be undefined.
template <class T>
std::int64_t truncated(T value)
{
    if (!(value > 0)) return 0;
    if (value >= 9.0e18) return INT64_C(9000000000000000000);
    return static_cast<std::int64_t>(value);
}

// Lists the indexes below n that are not in removed, moving through both in step. That needs
// removed in ascending order; repeated entries do no harm. For n = 5 and removed {1, 3} the text
// is "0,2,4".
std::string joinKept(int n, const std::vector<int>& removed)
{
    std::string text;
    std::size_t next = 0;
    for (int i = 0; i < n; ++i) {
        while (next < removed.size() && removed[next] < i) ++next;
        if (next < removed.size() && removed[next] == i) continue;
        if (!text.empty()) text += ",";
        text += std::to_string(i);
    }
    return text;
}

// Sets a text property, replacing any earlier value of that name.
void setTextProperty(IGraph& graph, const std::string& name, const std::string& value)
{
    CAttributeCollectionT<CAttribute> kept;
    for (const CAttribute& property : graph.properties)
        if (property.name != name) kept.insert(property);
    kept.add(CAttribute(name, AttributeType::TEXT, CData(value)));
    graph.properties = std::move(kept);
}

// Two markings S and M of f items, each with rdunif(1, f) marks, S first.
void drawMasks(int f, std::vector<int>& shared, std::vector<int>& moved)
{
    // f must be at least 1, or the range 1 to f is empty. Both sizes are at least 1, so some item
    // is marked in each, and the same item may be marked in both. Swapping the two draws would
    // change the outcome for a given random sequence.
    kvr::util::randomSubset(f, static_cast<int>(kvr::util::rdunif(1, f)), shared);
    kvr::util::randomSubset(f, static_cast<int>(kvr::util::rdunif(1, f)), moved);
}

}  // namespace

namespace robust {

// Counts, for the listed rows and columns, the ties that lie where they cross. Each row is a merge
// of two ascending lists, so cols must be sorted like the stored indexes; an unsorted list would
// lose matches. A row storing 1, 4 and 7 against cols {4, 5, 7} adds 2 to its row count and 1 each
// to the counts of columns 4 and 7.
template <class G>
void degrees(const G& graph, const std::vector<int>& rows, const std::vector<int>& cols, std::vector<int>& rowCounts,
             std::vector<int>& colCounts)
{
    rowCounts.assign(rows.size(), 0);
    colCounts.assign(cols.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        const auto& stored = graph.edges.row(r);
        // j only moves forward within a row, which is what keeps the merge to a single walk of
        // cols; it starts over for the next row.
        std::size_t j = 0;
        for (std::size_t e = 0; e < stored.size() && j < cols.size(); ++e) {
            const int c = stored.index(e);
            while (j < cols.size() && cols[j] < c) ++j;
            if (j == cols.size()) break;
            if (cols[j] == c && admissible(graph, r, c)) {
                ++rowCounts[i];
                ++colCounts[j];
            }
        }
    }
}

}  // namespace robust

template <class G>
void CGraphPerturbationT<G>::checkParameters() const
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(percentError >= 0.0 && percentError <= 100.0))
        throw kvr_exception("percent error must be in the range [0,100]");
}

template <class G>
int CGraphPerturbationT<G>::nodeCount(int n) const
{
    // Rounds down, so 25 percent of 10 nodes is 2, and a small percentage of a small graph can
    // select no node at all.
    return static_cast<int>(truncated(percentError / 100.0 * n));
}

// In-place form. Bad parameters are reported as false before the graph is touched, and a type
// outside the list leaves the graph as it is and returns true.
template <class G>
bool CGraphPerturbationT<G>::getPerturbation(G& graph) const
{
    try {
        checkParameters();
    } catch (const kvr_exception&) {
        return false;
    }
    switch (type) {
    case ZERO:
        return getZeroPerturbation(graph);
    case ONES:
        return getOnesPerturbation(graph);
    case TOGGLE:
        return getTogglePerturbation(graph);
    case NODE_REMOVAL:
    case NODE_ALIAS:
    case NODE_ADD: {
        // The node passes take degrees and ties from the input while they write the output, so the
        // input has to be a separate copy.
        const G in(graph);
        return getPerturbation(in, graph);
    }
    default:
        return true;
    }
}

template <class G>
bool CGraphPerturbationT<G>::getPerturbation(const G& in, G& out) const
{
    // With one object as both arguments the in-place form takes over, which makes the copy that
    // the node types need.
    if (&in == &out) return getPerturbation(out);
    try {
        checkParameters();
    } catch (const kvr_exception&) {
        return false;
    }
    switch (type) {
    case ZERO:
        // The link types change a graph in place, so the input is copied first and only the copy
        // is disturbed.
        out = in;
        return getZeroPerturbation(out);
    case ONES:
        out = in;
        return getOnesPerturbation(out);
    case TOGGLE:
        out = in;
        return getTogglePerturbation(out);
    case NODE_REMOVAL:
        return getNodeRemovalPerturbation(in, out);
    case NODE_ALIAS:
        return getNodeAliasPerturbation(in, out);
    case NODE_ADD:
        return getNodeAddPerturbation(in, out);
    default:
        return true;
    }
}

template <class G>
bool CGraphPerturbationT<G>::getZeroPerturbation(G& graph) const
{
    try {
        checkParameters();
    } catch (const kvr_exception&) {
        return false;
    }
    std::int64_t edges = 0, selfLoops = 0;
    const double count = static_cast<double>(kvr::graphmeasures::edgeCount(graph, edges, selfLoops));
    // The share is taken of the links present and rounded down: 7 links at 50 percent give 3. The
    // cap on the next line keeps the target within the links a draw can hit.
    std::int64_t k = truncated(count * percentError / 100.0);
    k = std::min(k, drawable(graph).links);
    for (std::int64_t removed = 0; removed < k;) {
        int row = 0, col = 0;
        robust::randomEdge(graph, row, col);
        // A draw that misses is repeated without being counted, so removed goes up only when a
        // link was really there.
        if (!graph.isEdge(row, col)) continue;
        robust::setEdge(graph, row, col, false);
        ++removed;
    }
    return true;
}

template <class G>
bool CGraphPerturbationT<G>::getOnesPerturbation(G& graph) const
{
    try {
        checkParameters();
    } catch (const kvr_exception&) {
        return false;
    }
    std::int64_t edges = 0, selfLoops = 0;
    const double count = static_cast<double>(kvr::graphmeasures::edgeCount(graph, edges, selfLoops));
    // A count above the maximum gives a negative difference, which truncated turns into 0, so
    // nothing is added then.
    const double missing = static_cast<double>(truncated(kvr::graphmeasures::edgeCountMax(graph) - count));
    // The share is taken of the missing links, not of the present ones: with a maximum of 90 and
    // 30 links present, 10 percent adds 6.
    std::int64_t k = truncated(missing * percentError / 100.0);
    k = std::min(k, drawable(graph).free);
    for (std::int64_t added = 0; added < k;) {
        int row = 0, col = 0;
        robust::randomEdge(graph, row, col);
        if (graph.isEdge(row, col)) continue;
        robust::setEdge(graph, row, col, true);
        ++added;
    }
    return true;
}

// Flips the state of k distinct positions, so links are both added and removed. The base is the
// maximum link count, whatever the graph holds.
template <class G>
bool CGraphPerturbationT<G>::getTogglePerturbation(G& graph) const
{
    try {
        checkParameters();
    } catch (const kvr_exception&) {
        return false;
    }
    // Rounded up, unlike the other types: 1 percent of 90 possible links is 0.9 and still toggles
    // one.
    const double wanted = std::ceil(kvr::graphmeasures::edgeCountMax(graph) * percentError / 100.0);
    std::int64_t k = truncated(wanted);
    if (k <= 0) return true;
    // Each position is accepted once, so a target above the number of drawable positions could not
    // be reached and the loop would not end.
    k = std::min(k, drawable(graph).cells);

    // Directed: only the drawn position is marked, so the mirror of a
    // toggled undirected link may be drawn and toggled again.
    CSparseGraphT<bool, float, SparseMatrixT<float> > marker(graph.rows(), graph.cols());
    marker.matrixProperties.symmetric = false;
    for (std::int64_t toggled = 0; toggled < k;) {
        int row = 0, col = 0;
        robust::randomEdge(graph, row, col);
        // Without this test a position drawn twice would be flipped back and still count as two
        // toggles.
        if (marker.isEdge(row, col)) continue;
        robust::setEdge(marker, row, col, true);
        robust::setEdge(graph, row, col, !graph.isEdge(row, col));
        ++toggled;
    }
    return true;
}

template <class G>
bool CGraphPerturbationT<G>::getNodeRemovalPerturbation(const G& in, G& out) const
{
    // One node list serves as rows and as columns here, which only fits a square matrix; the same
    // holds for the alias and add types.
    if (in.rows() != in.cols()) return false;
    std::vector<int> nodes;
    kvr::util::randomSubsetIndexed(in.rows(), nodeCount(in.rows()), nodes);
    return removeNodes(in, nodes, nodes, out);
}

template <class G>
bool CGraphPerturbationT<G>::getNodeAliasPerturbation(const G& in, G& out) const
{
    if (in.rows() != in.cols()) return false;
    std::vector<int> nodes;
    kvr::util::randomSubsetIndexed(in.rows(), nodeCount(in.rows()), nodes);
    // The enlarging has to come first, since aliasEdges writes to rows and columns that exist only
    // afterwards.
    aliasNodes(in, nodes, nodes, out);
    return aliasEdges(in, nodes, nodes, out);
}

template <class G>
bool CGraphPerturbationT<G>::getNodeAddPerturbation(const G& in, G& out) const
{
    if (in.rows() != in.cols()) return false;
    std::vector<int> nodes;
    kvr::util::randomSubsetIndexed(in.rows(), nodeCount(in.rows()), nodes);
    // The picked nodes serve as models: the new ones get as many ties as these have, but at random
    // places.
    addNodes(in, nodes, nodes, out);
    return degreeEdges(in, nodes, nodes, out);
}

// Takes the listed rows and columns out and records which input indexes are left, since positions
// in the result close up. in and out must be different objects here, because the sizes of in are
// read again after out is written. An exception from the removal is returned as false, before any
// property is set.
template <class G>
bool CGraphPerturbationT<G>::removeNodes(const G& in, const std::vector<int>& rows, const std::vector<int>& cols,
                                         G& out) const
{
    try {
        if (!kvr::graphalgs::removeNodes(in, rows, cols, out)) return false;
    } catch (const kvr_exception&) {
        return false;
    }
    setTextProperty(out, "originalRows", joinKept(in.rows(), rows));
    setTextProperty(out, "originalCols", joinKept(in.cols(), cols));
    return true;
}

// Enlarges the matrix by one row per entry of rows and one column per entry of cols, without
// giving them ties yet.
template <class G>
bool CGraphPerturbationT<G>::aliasNodes(const G& in, const std::vector<int>& rows, const std::vector<int>& cols,
                                        G& out) const
{
    if (&in != &out) out = in;
    // This fixes the layout the edge passes rely on: rows[p] is paired with new row n + p, and
    // cols[q] with new column m + q. With 10 rows and rows {2, 7}, node 7 is paired with row 11.
    out.resizeAndKeepData(in.rows() + static_cast<int>(rows.size()), in.cols() + static_cast<int>(cols.size()));
    return true;
}

template <class G>
bool CGraphPerturbationT<G>::addNodes(const G& in, const std::vector<int>& rows, const std::vector<int>& cols,
                                      G& out) const
{
    return aliasNodes(in, rows, cols, out);
}

// Splits ties between each picked node and its alias in up to three areas: new rows against old
// columns, new rows against new columns, and old rows against new columns. A symmetric graph
// leaves the last one out.
template <class G>
bool CGraphPerturbationT<G>::aliasEdges(const G& in, const std::vector<int>& rows, const std::vector<int>& cols,
                                        G& out) const
{
    std::vector<int> rowDegrees, colDegrees;
    // Measured on the input, so ties written by one pass do not alter the counts that the next
    // pass draws from.
    matrix::rowcolsum(in, false, rowDegrees, colDegrees);
    rowAliasEdges(in, rows, rowDegrees, out);
    if (in.matrixProperties.symmetric) {
        rowcolAliasEdgesSym(in, rows, out);
    } else {
        rowcolAliasEdgesAsym(in, rows, cols, out);
        colAliasEdges(in, cols, colDegrees, out);
    }
    return true;
}

// Covers the same areas as aliasEdges, but only adds ties: the picked nodes supply the counts and
// keep all they have.
template <class G>
bool CGraphPerturbationT<G>::degreeEdges(const G& in, const std::vector<int>& rows, const std::vector<int>& cols,
                                         G& out) const
{
    std::vector<int> rowDegrees, colDegrees;
    matrix::rowcolsum(in, false, rowDegrees, colDegrees);
    rowDegreeEdges(in, rows, rowDegrees, out);
    if (in.matrixProperties.symmetric) {
        rowcolDegreeEdgesSym(in, rows, out);
    } else {
        rowcolDegreeEdgesAsym(in, rows, cols, out);
        colDegreeEdges(in, cols, colDegrees, out);
    }
    return true;
}

// Decides for each tie of a picked row who ends up with it. Marked as moved, it goes to the alias
// and leaves the node; marked as shared only, both have it; unmarked, it stays with the node
// alone. With three ties, shared {1,0,0} and moved {0,1,0}, the first is held by both, the second
// by the alias and the third by the node.
template <class G>
void CGraphPerturbationT<G>::rowAliasEdges(const G& in, const std::vector<int>& rows,
                                           const std::vector<int>& rowDegrees, G& out) const
{
    const int n = in.rows();
    std::vector<int> ties, shared, moved;
    for (std::size_t p = 0; p < rows.size(); ++p) {
        const int v = rows[p];
        const int f = rowDegrees[static_cast<std::size_t>(v)];
        // A row without ties has nothing to divide, and drawMasks needs at least one item.
        if (f <= 0) continue;
        drawMasks(f, shared, moved);
        countedColumns(in, v, ties);
        const int alias = n + static_cast<int>(p);
        // f and ties come from two separate counts, so the loop ends at the shorter one and the
        // masks are not read past their f marks.
        for (std::size_t i = 0; i < ties.size() && i < static_cast<std::size_t>(f); ++i) {
            if (shared[i] || moved[i]) robust::setEdge(out, alias, ties[i], true);
            if (moved[i]) robust::setEdge(out, v, ties[i], false);
        }
    }
}

// The column counterpart of rowAliasEdges, with the same rule for shared and moved ties.
template <class G>
void CGraphPerturbationT<G>::colAliasEdges(const G& in, const std::vector<int>& cols,
                                           const std::vector<int>& colDegrees, G& out) const
{
    const int m = in.cols();
    std::vector<int> ties, shared, moved;
    for (std::size_t p = 0; p < cols.size(); ++p) {
        const int v = cols[p];
        const int f = colDegrees[static_cast<std::size_t>(v)];
        if (f <= 0) continue;
        drawMasks(f, shared, moved);
        ties.clear();
        // Entries are stored by row, so the ties of a column are found by asking every row for it;
        // this costs one lookup per row for each picked column.
        for (int r = 0; r < in.rows(); ++r)
            if (admissible(in, r, v) && storedAt(in, r, v)) ties.push_back(r);
        const int alias = m + static_cast<int>(p);
        for (std::size_t i = 0; i < ties.size() && i < static_cast<std::size_t>(f); ++i) {
            if (shared[i] || moved[i]) robust::setEdge(out, ties[i], alias, true);
            if (moved[i]) robust::setEdge(out, ties[i], v, false);
        }
    }
}

// Handles ties among the picked nodes themselves, which reappear as ties between their aliases.
template <class G>
void CGraphPerturbationT<G>::rowcolAliasEdgesSym(const G& in, const std::vector<int>& rows, G& out) const
{
    const int n = in.rows();
    std::vector<int> earlier, shared, moved;
    for (std::size_t p = 0; p < rows.size(); ++p) {
        earlier.clear();
        // Looking back only at earlier picks meets each undirected pair once. For rows {2, 5, 8},
        // node 8 checks 2 and 5, node 5 checks 2, and node 2 has none to check.
        for (std::size_t q = 0; q < p; ++q)
            if (storedAt(in, rows[p], rows[q])) earlier.push_back(static_cast<int>(q));
        const int c = static_cast<int>(earlier.size());
        if (c == 0) continue;
        drawMasks(c, shared, moved);
        for (int i = 0; i < c; ++i) {
            const int q = earlier[static_cast<std::size_t>(i)];
            if (shared[i] || moved[i]) robust::setEdge(out, n + static_cast<int>(p), n + q, true);
            if (moved[i]) robust::setEdge(out, rows[p], rows[static_cast<std::size_t>(q)], false);
        }
    }
}

// Directed form of the corner pass: each picked row is tested against all picked columns, since a
// tie from a to b says nothing about one from b to a. The count comes from robust::degrees, so
// cols must be ascending.
template <class G>
void CGraphPerturbationT<G>::rowcolAliasEdgesAsym(const G& in, const std::vector<int>& rows,
                                                  const std::vector<int>& cols, G& out) const
{
    const int n = in.rows(), m = in.cols();
    std::vector<int> rowCounts, colCounts;
    robust::degrees(in, rows, cols, rowCounts, colCounts);
    std::vector<int> linked, shared, moved;
    for (std::size_t p = 0; p < rows.size(); ++p) {
        const int c = rowCounts[p];
        if (c <= 0) continue;
        drawMasks(c, shared, moved);
        linked.clear();
        for (std::size_t q = 0; q < cols.size(); ++q)
            if (admissible(in, rows[p], cols[q]) && storedAt(in, rows[p], cols[q]))
                linked.push_back(static_cast<int>(q));
        // linked holds positions in cols, not node numbers: m + q is the new column, while cols[q]
        // is the old one that loses a moved tie.
        for (std::size_t i = 0; i < linked.size() && i < static_cast<std::size_t>(c); ++i) {
            const int q = linked[i];
            if (shared[i] || moved[i]) robust::setEdge(out, n + static_cast<int>(p), m + q, true);
            if (moved[i]) robust::setEdge(out, rows[p], cols[static_cast<std::size_t>(q)], false);
        }
    }
}

// Gives new row n + p as many ties as rows[p] has, on columns drawn afresh from all m old ones. A
// picked row with 3 ties thus leads to 3 random marks, with no regard to whom that row was tied
// to.
template <class G>
void CGraphPerturbationT<G>::rowDegreeEdges(const G& in, const std::vector<int>& rows,
                                            const std::vector<int>& rowDegrees, G& out) const
{
    const int n = in.rows(), m = in.cols();
    std::vector<int> marks;
    for (std::size_t p = 0; p < rows.size(); ++p) {
        kvr::util::randomSubset(m, rowDegrees[static_cast<std::size_t>(rows[p])], marks);
        for (int c = 0; c < m; ++c)
            if (marks[static_cast<std::size_t>(c)]) robust::setEdge(out, n + static_cast<int>(p), c, true);
    }
}

// The same draw for new columns, over the n old rows; degreeEdges calls it for directed graphs
// only.
template <class G>
void CGraphPerturbationT<G>::colDegreeEdges(const G& in, const std::vector<int>& cols,
                                            const std::vector<int>& colDegrees, G& out) const
{
    const int n = in.rows(), m = in.cols();
    std::vector<int> marks;
    for (std::size_t p = 0; p < cols.size(); ++p) {
        kvr::util::randomSubset(n, colDegrees[static_cast<std::size_t>(cols[p])], marks);
        for (int r = 0; r < n; ++r)
            if (marks[static_cast<std::size_t>(r)]) robust::setEdge(out, r, m + static_cast<int>(p), true);
    }
}

// Fills the corner between new nodes for an undirected graph, each drawing only from the new nodes
// before it so that no pair is drawn twice.
template <class G>
void CGraphPerturbationT<G>::rowcolDegreeEdgesSym(const G& in, const std::vector<int>& rows, G& out) const
{
    const int n = in.rows(), m = in.cols();
    const int s = in.matrixProperties.diagonal ? 1 : 0;
    std::vector<int> marks;
    for (std::size_t p = 0; p < rows.size(); ++p) {
        // With the diagonal in use a node may also draw itself: for p = 2 the candidates are 0, 1
        // and 2, and without the diagonal just 0 and 1.
        const int items = static_cast<int>(p) + s;
        int c = 0;
        for (int q = 0; q < items; ++q)
            if (storedAt(in, rows[p], rows[static_cast<std::size_t>(q)])) ++c;
        // c was counted over the same candidates, so it can't exceed items.
        kvr::util::randomSubset(items, c, marks);
        for (int q = 0; q < items; ++q)
            if (marks[static_cast<std::size_t>(q)]) robust::setEdge(out, n + static_cast<int>(p), m + q, true);
    }
}

// Fills the corner for a directed graph by drawing for each new row among the new columns, leaving
// out the row's own position when the diagonal is off.
template <class G>
void CGraphPerturbationT<G>::rowcolDegreeEdgesAsym(const G& in, const std::vector<int>& rows,
                                                   const std::vector<int>& cols, G& out) const
{
    if (rows.empty() || cols.empty()) return;
    const int n = in.rows(), m = in.cols();
    const int o = in.matrixProperties.diagonal ? 0 : 1;
    const int items = static_cast<int>(cols.size()) - o;
    std::vector<int> rowCounts, colCounts, marks;
    robust::degrees(in, rows, cols, rowCounts, colCounts);
    for (std::size_t p = 0; p < rows.size(); ++p) {
        // A picked row may be tied to every listed column, one more than there are candidates once
        // its own position is left out, hence the cap.
        kvr::util::randomSubset(items, std::min(rowCounts[p], std::max(items, 0)), marks);
        for (int j = 0; j < items; ++j) {
            if (!marks[static_cast<std::size_t>(j)]) continue;
            // Closes the gap at the row's own position. With 4 new columns, no diagonal and p = 1,
            // the candidates 0, 1, 2 stand for columns 0, 2, 3; with the diagonal in use o is 0
            // and nothing shifts.
            const int node = j < static_cast<int>(p) ? j : j + o;
            robust::setEdge(out, n + static_cast<int>(p), m + node, true);
        }
    }
}

using PerturbedGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

// The template bodies are in this source file, so a graph type used elsewhere has to be
// instantiated here or it will not link.
template class CGraphPerturbationT<PerturbedGraph>;
template void robust::degrees(const PerturbedGraph&, const std::vector<int>&, const std::vector<int>&,
                              std::vector<int>&, std::vector<int>&);
