#pragma once
// Cutting, copying and pasting graph blocks: the sub-graph of chosen rows
// and columns, the copy of those entries to chosen positions of another
// graph, the sub-graph of one labelled group, the copy of a whole graph at an
// offset, horizontal and vertical concatenation, and removal of rows and
// columns. None of them changes its source.
//
// Index lists are checked on entry and rejected with a kvr_exception naming
// the function and the index: every index must lie within its graph; column
// lists of subgraph / copySubgraph and both lists of removeNodes must be
// ascending without repeats (row lists may be in any order).
//
// Instances (defined in the library), with SF/SD the sparse float/double
// graphs, SB the sparse graph over column lists
// (CSparseGraphT<bool, float, SparseMatrixT<bool> >), DF/DD the dense float
// and double graphs:
//   subgraph (lists), copySubgraph   SF to SF, SF to DF, DF to DF, DF to SF, SD to SD
//   subgraph (label)                 SF
//   copyGraph                        SF to SF, SF to SB, SD to SF, SD to DD, SB to SB, DF to DF
//   concatHorizontal, concatVertical SF into SB (both forms); concatHorizontal also SF into SF
//   removeNodes                      SF

#include <iosfwd>
#include <vector>

namespace kvr {
namespace graphalgs {

class Partition;

// Copies the entries of source rows `rows` and columns `cols`: the entry at
// (rows[i], cols[j]) is stored at (targetRows[i], targetCols[j]), overwriting
// or inserting; the target is neither resized nor emptied. The target takes
// the source's binary flag, and its undirected and self-loop flags too when
// `rows` equals `cols`. A boolean target keeps the nonzero values. `rows`
// and `targetRows`, `cols` and `targetCols` must have equal lengths, and the
// target positions must lie within the target. Returns true.
template <class G1, class G2>
bool copySubgraph(const G1& source, const std::vector<int>& rows, const std::vector<int>& cols, G2& target,
                  const std::vector<int>& targetRows, const std::vector<int>& targetCols);

// The target becomes |rows| x |cols| (emptied) with row i = source row
// rows[i] and column j = source column cols[j]; flags as copySubgraph.
// Returns true.
template <class G1, class G2>
bool subgraph(const G1& source, const std::vector<int>& rows, const std::vector<int>& cols, G2& target);

// The group of nodes whose label is `label`, from a square graph: `nodes`
// receives their indices ascending, the target (taking the source's flags)
// the entries among them renumbered 0, 1, ..., and the property "root" with
// the label. `labels` needs an entry for every node. Returns true.
template <class G>
bool subgraph(const G& source, const std::vector<int>& labels, int label, G& target, std::vector<int>& nodes);

// Stores every source entry (r, c) at (r + rowOffset, c + colOffset) of the
// target, overwriting or inserting; other entries and the flags stay. False,
// with the target untouched, when the target is too small (or an offset is
// negative).
template <class G1, class G2>
bool copyGraph(const G1& source, int rowOffset, int colOffset, G2& target);

// out = [left | right]. When one side has no rows, out is a copy of the
// other. Both with rows and different row counts: kvr_exception "Graphs have
// different number of rows." with out untouched. out's flags, id and
// properties stay.
template <class G1, class G2>
void concatHorizontal(const G1& left, const G1& right, G2& out);
// inout = [inout | right]; an inout without rows or columns becomes a copy
// of right.
template <class G1, class G2>
void concatHorizontal(const G1& right, G2& inout);

// out = [top ; bottom], the same with columns ("Graphs have different number
// of cols.").
template <class G1, class G2>
void concatVertical(const G1& top, const G1& bottom, G2& out);
template <class G1, class G2>
void concatVertical(const G1& bottom, G2& inout);

// The target (emptied) holds the source without the listed rows and
// columns, the rest renumbered in order. Flags stay. Returns true.
template <class G>
bool removeNodes(const G& source, const std::vector<int>& rowsToRemove, const std::vector<int>& colsToRemove,
                 G& target);

// Each node's group number followed by one space, in node order; no line end.
std::ostream& operator<<(std::ostream& out, const Partition& partition);

}  // namespace graphalgs
}  // namespace kvr
