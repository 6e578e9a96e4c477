#pragma once
// Range checks and row helpers shared by the sparse and dense stores.

#include <algorithm>
#include <cstddef>
#include <string>

#include "kelvra/kvr_exception.h"

namespace sparse_matrix {

inline void checkRow(int row, int rows)
{
    if (row < 0 || row >= rows)
        throw kvr_exception("Row index out of range: " + std::to_string(row) + " (rows: " +
                            std::to_string(rows) + ").");
}

inline void checkCol(int col, int cols)
{
    if (col < 0 || col >= cols)
        throw kvr_exception("Column index out of range: " + std::to_string(col) + " (columns: " +
                            std::to_string(cols) + ").");
}

inline void checkSize(int rows, int cols)
{
    if (rows < 0 || cols < 0)
        throw kvr_exception("Negative matrix size: " + std::to_string(rows) + " x " + std::to_string(cols) +
                            ".");
}

// Rows of sorted vectors reserve int((cols - 1) x density) entries each when
// the density is not zero (a NaN counts as not zero and reserves nothing).
template <class Rows>
void reserveRows(Rows& rows, int cols, double density)
{
    if (density == 0.0)
        return;
    const double wanted = static_cast<double>(cols - 1) * density;
    if (!(wanted >= 1.0))
        return;
    // More than a row can hold is never needed.
    const std::size_t n = static_cast<std::size_t>(std::min(wanted, static_cast<double>(cols)));
    for (auto& row : rows)
        row.reserve(n);
}

// Rejects a narrowing of the column count that would leave stored columns
// beyond it in the kept rows.
template <class Rows>
void checkNarrowing(const Rows& rows, int newRows, int newCols, int oldCols)
{
    if (newCols >= oldCols)
        return;
    const std::size_t kept = std::min(rows.size(), static_cast<std::size_t>(newRows));
    for (std::size_t r = 0; r < kept; ++r) {
        const auto& row = rows[r];
        if (!row.empty() && row.elements().back().column >= newCols)
            throw kvr_exception("Cannot narrow the matrix: row " + std::to_string(r) +
                                " holds a column beyond the new column count.");
    }
}

}  // namespace sparse_matrix
