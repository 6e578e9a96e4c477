#pragma once
// The single-graph operations that change a graph's orientation or values:
// transposition, symmetrisation, dichotomisation, value filters, the binary
// view, the weight test and removal of the diagonal; and their enumerations:
// how an edge value is compared with a cutoff (dichotomising, value filters)
// and how the two directions of a node pair are combined (symmetrising).
//
// Instances (defined in the library), with SF/SD the sparse float/double
// graphs, SB the sparse graph over column lists
// (CSparseGraphT<bool, float, SparseMatrixT<bool> >), DF/DD/DB the dense
// float, double and bit graphs:
//   transpose       SF to SF, SF to SD, DB to DB, DF to DF
//   symmetrize      SF to SF, SF to SB, SF to SD, DB to DB
//   dichotomize     SF with double and float thresholds, SD with double
//   filterEdges     SF with float, double and int thresholds
//   getBinary, isWeighted   SF
//   removeDiagonal  SF, SD, SB, DD

namespace kvr {
namespace graphalgs {

// The edge value is the left operand.
enum EOperator : int {
    LESS_THAN = 1,
    LESS_THAN_EQUALS = 2,
    EQUALS = 3,
    NOT_EQUALS = 4,
    GREATER_THAN_EQUALS = 5,
    GREATER_THAN = 6,
};

// Script words: "union"/"maximum", "intersect"/"minimum", "average", "sum".
enum ESymmetrize : int {
    SYMMETRIZE_MAXIMUM = 1,
    SYMMETRIZE_MINIMUM = 2,
    SYMMETRIZE_AVERAGE = 3,
    SYMMETRIZE_SUM = 4,
};

// The target takes the source's flags and (when it is another object) its
// properties; its graph type is the source's with source and target node
// sets exchanged, its own identifier stays; the matrix becomes the
// transposed matrix. Always true.
template <class G1, class G2>
bool transpose(const G1& source, G2& target);

// The target becomes the undirected n x n graph combining (i, j) and (j, i)
// of the source by `method` (see ESymmetrize); its self-loop flag follows
// the source, its binary flag stays. An undirected source is copied as it
// is. False, with the target untouched, for a source that is not square;
// false, with the target emptied and flagged undirected, for an unknown
// method on a directed source.
template <class G1, class G2>
bool symmetrize(const G1& source, G2& target, ESymmetrize method);

// The graph itself when undirected; otherwise its symmetrisation by maximum,
// written into `scratch` (which takes the graph's identifier) and returned.
template <class G>
const G& undirectedView(const G& graph, G& scratch)
{
    if (graph.matrixProperties.symmetric) return graph;
    symmetrize(graph, scratch, SYMMETRIZE_MAXIMUM);
    scratch.id = graph.id;
    return scratch;
}

// Every entry becomes 1 when `value op threshold` holds (compared in the
// threshold's type) and is removed otherwise; an op outside 1..6 empties the
// graph. The binary flag is not changed.
template <class G, class T>
void dichotomize(G& graph, EOperator op, T threshold);

// Removes every entry for which `value op threshold` holds, and every entry
// whose magnitude is below the value type's epsilon. With an int threshold
// the value is first truncated to int (values outside the int range, and
// NaN, become the smallest int). An op outside 1..6 only prunes near-zero
// entries.
template <class G, class T>
void filterEdges(G& graph, EOperator op, T threshold);

// The graph itself when its binary flag is set; otherwise `scratch`, given
// the graph's id, flags (binary set) and size, with 1 at every stored
// position of the graph (stored zeros included). Properties are not copied.
template <class G>
const G& getBinary(const G& graph, G& scratch);

// True when some stored value is not exactly 1 (NaN included).
template <class G>
bool isWeighted(const G& graph);

// For a square graph: removes every diagonal entry (dense: sets the cell to
// 0) and clears the self-loop flag. Other graphs are left unchanged.
template <class G>
void removeDiagonal(G& graph);

}  // namespace graphalgs
}  // namespace kvr
