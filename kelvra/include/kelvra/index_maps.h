#pragma once
// Position vectors and index maps: the tools that keep every per-node array of
// a node set (ids, attribute columns, measure columns, source lists) and the
// rows and columns of its graphs in step when nodes are removed, inserted or
// cut down to a subset.
//
// A position vector lists indices of an array in ascending order. An index map
// gives each old index its new one, or -1 for a removed element. Position
// vectors that are out of order, or that name indices outside the array, are
// rejected with a kvr_exception before anything is changed.

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"

namespace kvr {
namespace util {

// The members of `set` in ascending order.
void createIndexVec(const std::set<int>& set, std::vector<int>& out);

// The membership vector of length n: 1 at each listed position, 0 elsewhere.
void createIndexVec(int n, const std::vector<int>& positions, std::vector<int>& out);

// Entry i is offset + i, for i in 0 .. count - 1.
void createOffsetMap(int count, int offset, std::vector<int>& out);
std::vector<int> createOffsetMap(int count, int offset);

// The identity map of length n.
void createFixedMap(int n, std::vector<int>& out);
std::vector<int> createFixedMap(int n);

// The index map for inserting one new element before each listed old index
// (a position equal to n appends): map[i] = i + number of positions <= i.
void createInsertMap(int n, const std::vector<int>& positions, std::vector<int>& map);

// The index map for removing the listed indices: removed entries are -1, the
// others are numbered in order.
void createRemoveMap(int n, const std::vector<int>& positions, std::vector<int>& map);

// `v` becomes the ascending list of the indices at which it held `value`.
void createIndexMap(std::vector<int>& v, int value);

// The ascending list of the indices 0 .. n - 1 that are not listed.
void createIndexMapComplement(int n, const std::vector<int>& positions, std::vector<int>& out);

namespace detail {
// Throws unless `positions` is ascending and every entry lies in 0 .. end - 1.
void checkPositions(const std::vector<int>& positions, std::size_t end);
[[noreturn]] void throwPermutationLength();
[[noreturn]] void throwPermutationEntry(int entry);
}  // namespace detail

// Inserts one copy of `value` before each listed old index; a position equal
// to the old length appends. Into an empty array, as many copies as there are
// positions, whatever their values.
template <class T>
void insertPositions(const std::vector<int>& positions, T value, std::vector<T>& v)
{
    if (positions.empty()) return;
    if (v.empty()) {
        v.assign(positions.size(), value);
        return;
    }
    const std::size_t oldSize = v.size();
    detail::checkPositions(positions, oldSize + 1);
    // Grow once, then fill from the back so every element moves at most once.
    v.resize(oldSize + positions.size());
    std::size_t write = v.size();
    std::size_t cursor = positions.size();
    for (std::size_t o = oldSize + 1; o-- > 0;) {
        while (cursor > 0 && static_cast<std::size_t>(positions[cursor - 1]) == o) {
            v[--write] = value;
            --cursor;
        }
        if (o == 0 || write == o) break;  // everything in front is already in place
        --write;
        v[write] = std::move(v[o - 1]);
    }
}

// Removes the listed elements; the others keep their order.
template <class T>
void removePositions(const std::vector<int>& positions, std::vector<T>& v)
{
    if (positions.empty()) return;
    detail::checkPositions(positions, v.size());
    std::size_t cursor = 0;
    std::size_t write = 0;
    for (std::size_t j = 0; j < v.size(); ++j) {
        if (cursor < positions.size() && static_cast<std::size_t>(positions[cursor]) == j) {
            // A position listed twice removes its element once.
            while (cursor < positions.size() && static_cast<std::size_t>(positions[cursor]) == j) ++cursor;
            continue;
        }
        if (write != j) v[write] = std::move(v[j]);
        ++write;
    }
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(write), v.end());
}

// Keeps only the listed elements, in their order.
template <class T>
void subsetPositions(const std::vector<int>& positions, std::vector<T>& v)
{
    std::vector<int> complement;
    createIndexMapComplement(static_cast<int>(v.size()), positions, complement);
    removePositions(complement, v);
}

// Element i becomes the old element at perm[i].
template <class T>
void applyPermutation(const std::vector<int>& perm, std::vector<T>& v)
{
    if (perm.size() != v.size()) detail::throwPermutationLength();
    for (int entry : perm)
        if (entry < 0 || static_cast<std::size_t>(entry) >= v.size()) detail::throwPermutationEntry(entry);
    const std::vector<T> copy(v);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = copy[static_cast<std::size_t>(perm[i])];
}

}  // namespace util
}  // namespace kvr

namespace velk {
namespace utils {

// Every combination of one index per size, the last index varying fastest.
void computeIndexCombinations(const std::vector<int>& sizes, std::vector<std::vector<int>>& out);

}  // namespace utils
}  // namespace velk
