#pragma once
// The four flags every sparse and dense matrix (and so every graph) carries.
// They describe how the stored entries are to be read; they never change
// what is stored.

namespace matrix {

struct Properties {
    // Undirected: (i, j) and (j, i) are both stored, with equal values.
    bool symmetric = false;
    // Self-loops (entries (r, r)) count in edge counts and sums.
    bool diagonal = true;
    // Values read as 0/1: a row sum is the row's edge count; DL output
    // writes node lists.
    bool binary = false;
    // Carried and copied only.
    bool sparse = false;

    Properties() = default;
    Properties(bool symmetric_, bool diagonal_, bool binary_, bool sparse_)
        : symmetric(symmetric_), diagonal(diagonal_), binary(binary_), sparse(sparse_) {}

    bool operator==(const Properties& other) const
    {
        return symmetric == other.symmetric && diagonal == other.diagonal &&
               binary == other.binary && sparse == other.sparse;
    }
    bool operator!=(const Properties& other) const { return !(*this == other); }
};

}  // namespace matrix
