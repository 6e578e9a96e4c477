/*
 * Builds integer index vectors: 0/1 flags, consecutive runs, old-to-new renumberings for inserted
 * or removed elements, lists of matching or remaining indices, and the combinations of several
 * index ranges. The functions hold no shared state and mostly fill a vector passed by the caller.
 * Those taking a position list check the size first and then the list, because their single
 * forward pass relies on ascending, in-range positions. Bad input ends in a kvr_exception.
 */
#include "kelvra/index_maps.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace kvr {
namespace util {

namespace detail {

// Accepts entries from 0 to end - 1 in ascending order; equal neighbours pass, so callers must
// cope with duplicates.
void checkPositions(const std::vector<int>& positions, std::size_t end)
{
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const int entry = positions[i];
        if (i > 0 && entry < positions[i - 1])
            throw kvr_exception("Position vector not sorted in ascending order.");
        if (entry < 0 || static_cast<std::size_t>(entry) >= end)
            throw kvr_exception("Position vector entry out of range: " + std::to_string(entry));
    }
}

void throwPermutationLength()
{
    throw kvr_exception("Permutation vector must have the same length as the data");
}

void throwPermutationEntry(int entry)
{
    throw kvr_exception("Permutation vector entry out of range: " + std::to_string(entry));
}

}  // namespace detail

namespace {

void checkSize(int n)
{
    if (n < 0) throw kvr_exception("Vector size must not be negative: " + std::to_string(n));
}

}  // namespace

// A set iterates in ascending order without repeats, so the result is a valid position list for
// the functions below.
void createIndexVec(const std::set<int>& set, std::vector<int>& out)
{
    out.assign(set.begin(), set.end());
}

void createIndexVec(int n, const std::vector<int>& positions, std::vector<int>& out)
{
    checkSize(n);
    // Checked before out is touched: a rejected list leaves it unchanged, and the flag writes
    // below stay in bounds.
    detail::checkPositions(positions, static_cast<std::size_t>(n));
    out.assign(static_cast<std::size_t>(n), 0);
    for (int p : positions) out[static_cast<std::size_t>(p)] = 1;
}

void createOffsetMap(int count, int offset, std::vector<int>& out)
{
    checkSize(count);
    out.resize(static_cast<std::size_t>(count));
    // Computed in 64 bits so that a large offset cannot overflow silently.
    for (int i = 0; i < count; ++i) {
        const std::int64_t value = static_cast<std::int64_t>(offset) + i;
        // Only the upper bound needs a test, since i is never negative. A throw here leaves out
        // resized and partly filled.
        if (value > INT_MAX) throw kvr_exception("Offset map entry out of range: " + std::to_string(value));
        out[static_cast<std::size_t>(i)] = static_cast<int>(value);
    }
}

std::vector<int> createOffsetMap(int count, int offset)
{
    std::vector<int> out;
    createOffsetMap(count, offset, out);
    return out;
}

void createFixedMap(int n, std::vector<int>& out)
{
    createOffsetMap(n, 0, out);
}

std::vector<int> createFixedMap(int n)
{
    return createOffsetMap(n, 0);
}

// Maps each old index to its place after the insertions. With n = 3 and positions {0, 2, 2} the
// map is {1, 2, 5}.
void createInsertMap(int n, const std::vector<int>& positions, std::vector<int>& map)
{
    checkSize(n);
    // The bound is n + 1 because position n means appending; it moves no old element, so the loop
    // never reaches it.
    detail::checkPositions(positions, static_cast<std::size_t>(n) + 1);
    map.resize(static_cast<std::size_t>(n));
    std::size_t cursor = 0;
    int counter = 0;
    for (int i = 0; i < n; ++i) {
        // Every listed copy of i is one new element in front of old element i.
        while (cursor < positions.size() && positions[cursor] == i) {
            ++counter;
            ++cursor;
        }
        map[static_cast<std::size_t>(i)] = counter++;
    }
}

// Maps each old index to its place after the removal, or to -1 if removed. With n = 5 and
// positions {1, 1, 3} the map is {0, -1, 1, -1, 2}.
void createRemoveMap(int n, const std::vector<int>& positions, std::vector<int>& map)
{
    checkSize(n);
    detail::checkPositions(positions, static_cast<std::size_t>(n));
    map.resize(static_cast<std::size_t>(n));
    std::size_t cursor = 0;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (cursor < positions.size() && positions[cursor] == i) {
            map[static_cast<std::size_t>(i)] = -1;
            while (cursor < positions.size() && positions[cursor] == i) ++cursor;
        } else {
            map[static_cast<std::size_t>(i)] = kept++;
        }
    }
}

// Replaces v by the indices at which it held value: {7, 3, 7} with value 7 becomes {0, 2}. Working
// in place is possible because write never passes j, so no element is overwritten before it is
// read.
void createIndexMap(std::vector<int>& v, int value)
{
    std::size_t write = 0;
    for (std::size_t j = 0; j < v.size(); ++j)
        if (v[j] == value) v[write++] = static_cast<int>(j);
    v.resize(write);
}

void createIndexMapComplement(int n, const std::vector<int>& positions, std::vector<int>& out)
{
    checkSize(n);
    detail::checkPositions(positions, static_cast<std::size_t>(n));
    out.clear();
    // Duplicates can make positions longer than n; without the min the unsigned subtraction would
    // wrap to a huge reservation.
    out.reserve(static_cast<std::size_t>(n) - std::min(positions.size(), static_cast<std::size_t>(n)));
    std::size_t cursor = 0;
    for (int g = 0; g < n; ++g) {
        if (cursor < positions.size() && positions[cursor] == g) {
            while (cursor < positions.size() && positions[cursor] == g) ++cursor;
        } else {
            out.push_back(g);
        }
    }
}

}  // namespace util
}  // namespace kvr

namespace velk {
namespace utils {

// Lists every tuple whose i-th entry runs from 0 to sizes[i] - 1, in lexicographic order. No
// sizes, or a size of 0, give an empty list.
void computeIndexCombinations(const std::vector<int>& sizes, std::vector<std::vector<int>>& out)
{
    out.clear();
    if (sizes.empty()) return;
    const std::size_t k = sizes.size();
    for (int s : sizes)
        if (s < 0) throw kvr_exception("Index combination size must not be negative: " + std::to_string(s));
    for (int s : sizes)
        if (s == 0) return;
    // stride[i] is the product of all later sizes; the last index varies fastest.
    std::vector<std::int64_t> stride(k);
    stride[k - 1] = 1;
    for (std::size_t i = k - 1; i-- > 0;) {
        // Both factors are at most INT_MAX, so the product fits in 64 bits; testing at each step
        // keeps that true for the next one.
        stride[i] = stride[i + 1] * sizes[i + 1];
        if (stride[i] > INT_MAX) throw kvr_exception("Too many index combinations.");
    }
    const std::int64_t total = stride[0] * sizes[0];
    if (total > INT_MAX) throw kvr_exception("Too many index combinations.");
    out.reserve(static_cast<std::size_t>(total));
    for (std::int64_t t = 0; t < total; ++t) {
        std::vector<int> combination(k);
        // Reads t as a mixed-radix number: sizes {2, 3} give strides {3, 1}, so t = 5 yields {1,
        // 2}. Zero sizes have returned earlier, so neither divisor is 0.
        for (std::size_t i = 0; i < k; ++i) combination[i] = static_cast<int>((t / stride[i]) % sizes[i]);
        out.push_back(std::move(combination));
    }
}

}  // namespace utils
}  // namespace velk
