/*
 * Checks the index maps used when rows or elements are removed, inserted or selected by position,
 * and the array edits that do the same work on the data itself. Positions must be ascending and
 * within range, and refer to the array before the edit. The builders are compared with hand-worked
 * tables, then the edits are checked against the maps, so the two cannot drift apart unnoticed.
 * Rejected input is recognised by its exact message, and arrays must survive it unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kelvra/index_maps.h"

namespace {

using kvr::util::createFixedMap;
using kvr::util::createIndexMapComplement;
using kvr::util::createIndexVec;
using kvr::util::createInsertMap;
using kvr::util::createOffsetMap;
using kvr::util::createRemoveMap;
using IntVec = std::vector<int>;
using StrVec = std::vector<std::string>;

// The fallback text differs from each message the tests expect, so a call that fails to throw
// shows up as an ordinary mismatch.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "<no exception>";
}

// Expected maps are worked by hand from the definitions: remove numbers the
// kept elements in order, insert gives map[i] = i + (positions <= i).
TEST(IndexMaps, BuildersFromPositionVectors)
{
    // n is the size before the edit. In remove, -1 marks an element that is gone; in membership, 1
    // marks a listed index.
    struct Case {
        const char* what;
        int n;
        IntVec positions;
        IntVec remove, insert, complement, membership;
    };
    // In "two inner", old element 2 has one removed position before it and moves to 1, while on
    // insertion old element 3 has positions 1 and 3 at or before it and moves to 3 + 2 = 5. In
    // "repeated", position 1 counts twice for insertion, so old element 1 moves to 3, but once for
    // removal.
    const Case cases[] = {
        {"two inner", 5, {1, 3}, {0, -1, 1, -1, 2}, {0, 2, 3, 5, 6}, {0, 2, 4}, {0, 1, 0, 1, 0}},
        {"none", 3, {}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 0, 0}},
        {"all", 3, {0, 1, 2}, {-1, -1, -1}, {1, 3, 5}, {}, {1, 1, 1}},
        {"empty", 0, {}, {}, {}, {}, {}},
        {"repeated", 4, {1, 1}, {0, -1, 1, 2}, {0, 3, 4, 5}, {0, 2, 3}, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The output starts with unrelated values and is reused by each builder, so one that
        // appended or kept old entries would fail.
        IntVec out{9, 9};
        createRemoveMap(c.n, c.positions, out);
        EXPECT_EQ(out, c.remove);
        createInsertMap(c.n, c.positions, out);
        EXPECT_EQ(out, c.insert);
        createIndexMapComplement(c.n, c.positions, out);
        EXPECT_EQ(out, c.complement);
        createIndexVec(c.n, c.positions, out);
        EXPECT_EQ(out, c.membership);
    }

    IntVec map;
    createInsertMap(3, {1, 2}, map);  // a, b, c -> a, new, b, new, c
    EXPECT_EQ(map, (IntVec{0, 2, 4}));
    // Insertion accepts a position equal to n, which stands for the end; no old index reaches 3,
    // so the map is the identity.
    createInsertMap(3, {3}, map);  // appending moves nothing
    EXPECT_EQ(map, (IntVec{0, 1, 2}));
}

// The upper limit depends on the operation: for n = 5, removal refuses 5, while insertion allows
// it and refuses 6.
TEST(IndexMaps, BadPositionVectorsAreRejected)
{
    const std::string unsorted = "Position vector not sorted in ascending order.";
    IntVec out;
    EXPECT_EQ(messageOf([&] { createIndexVec(5, {3, 1}, out); }), unsorted);
    EXPECT_EQ(messageOf([&] { createRemoveMap(5, {3, 1}, out); }), unsorted);
    EXPECT_EQ(messageOf([&] { createInsertMap(5, {3, 1}, out); }), unsorted);
    EXPECT_EQ(messageOf([&] { createIndexMapComplement(5, {3, 1}, out); }), unsorted);

    const std::string outOfRange = "Position vector entry out of range: ";
    EXPECT_EQ(messageOf([&] { createRemoveMap(5, {1, 5}, out); }), outOfRange + "5");
    EXPECT_EQ(messageOf([&] { createInsertMap(5, {6}, out); }), outOfRange + "6");
    EXPECT_EQ(messageOf([&] { createIndexVec(5, {-1}, out); }), outOfRange + "-1");
    EXPECT_EQ(messageOf([&] { createIndexMapComplement(2, {0, 2}, out); }), outOfRange + "2");
    EXPECT_EQ(messageOf([&] { createFixedMap(-1, out); }), "Vector size must not be negative: -1");
    // A negative size is refused even though there are no positions to check.
    EXPECT_EQ(messageOf([&] { createRemoveMap(-2, {}, out); }), "Vector size must not be negative: -2");
}

TEST(IndexMaps, SmallBuilders)
{
    IntVec out{7};
    // The set overload lists the members in ascending order, which is the order the position-based
    // functions require.
    createIndexVec(std::set<int>{4, 1, 3}, out);
    EXPECT_EQ(out, (IntVec{1, 3, 4}));
    // Three entries counting up from 10; the fixed map is the same run starting at 0.
    EXPECT_EQ(createOffsetMap(3, 10), (IntVec{10, 11, 12}));
    EXPECT_EQ(createFixedMap(4), (IntVec{0, 1, 2, 3}));
    EXPECT_TRUE(createOffsetMap(0, 5).empty());
    createFixedMap(0, out);
    EXPECT_TRUE(out.empty());

    IntVec v{1, 0, 1, 1};
    // Works in place: the vector of values is replaced by the indexes at which the given value
    // occurs. That is why v is refilled before the next call.
    kvr::util::createIndexMap(v, 1);
    EXPECT_EQ(v, (IntVec{0, 2, 3}));
    v = {1, 0, 1, 1};
    kvr::util::createIndexMap(v, 5);
    EXPECT_TRUE(v.empty());
}

// Removal and subsetting split the data between them, and insertion puts the new value before the
// element that held the position. With {0, 2} on a, b, c, the second V lands before c, since the
// first insertion does not shift the meaning of 2.
TEST(IndexMaps, EditArraysByPosition)
{
    struct Case {
        const char* what;
        StrVec data;
        IntVec positions;
        StrVec removed, subset, inserted;
    };
    const Case cases[] = {
        {"two inner",
         {"a", "b", "c", "d", "e"},
         {1, 3},
         {"a", "c", "e"},
         {"b", "d"},
         {"a", "V", "b", "c", "V", "d", "e"}},
        {"ends", {"a", "b", "c"}, {0, 2}, {"b"}, {"a", "c"}, {"V", "a", "b", "V", "c"}},
        {"none", {"a", "b"}, {}, {"a", "b"}, {}, {"a", "b"}},
        {"every", {"a", "b"}, {0, 1}, {}, {"a", "b"}, {"V", "a", "V", "b"}},
        {"empty", {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The edits change their argument, so each starts from a new copy.
        StrVec v = c.data;
        kvr::util::removePositions(c.positions, v);
        EXPECT_EQ(v, c.removed);
        v = c.data;
        kvr::util::subsetPositions(c.positions, v);
        EXPECT_EQ(v, c.subset);
        v = c.data;
        kvr::util::insertPositions(c.positions, std::string("V"), v);
        EXPECT_EQ(v, c.inserted);
    }

    // Appending, and inserting twice before one element.
    StrVec v{"a", "b", "c"};
    // Position 3 equals the length, so the value is appended.
    kvr::util::insertPositions({0, 3}, std::string("V"), v);
    EXPECT_EQ(v, (StrVec{"V", "a", "b", "c", "V"}));
    v = {"a", "b", "c"};
    kvr::util::insertPositions({1, 1}, std::string("V"), v);
    EXPECT_EQ(v, (StrVec{"a", "V", "V", "b", "c"}));
    // Into an empty array the positions only count.
    std::vector<float> f;
    // Positions 5 and 7 would be out of range for data with elements, but here each simply
    // contributes one value.
    kvr::util::insertPositions({5, 7}, 2.5f, f);
    EXPECT_EQ(f, (std::vector<float>{2.5f, 2.5f}));
    // A position listed twice removes its element once.
    v = {"a", "b", "c"};
    kvr::util::removePositions({1, 1}, v);
    EXPECT_EQ(v, (StrVec{"a", "c"}));
}

// The maps and the array edits must agree: every kept old element lands at
// the new index its map gives.
TEST(IndexMaps, ArrayEditsFollowTheirMaps)
{
    const IntVec data{10, 11, 12, 13, 14, 15};
    const int n = static_cast<int>(data.size());
    // No set repeats a position, because the size checks below count each position once; a
    // repeated one would remove a single element. Nor does 6 appear, which insertion would accept
    // but removal refuses.
    const std::vector<IntVec> positionSets{{}, {0}, {5}, {0, 5}, {1, 2, 3}, {0, 1, 2, 3, 4, 5}, {2, 4}};
    for (const IntVec& positions : positionSets) {
        IntVec map;
        IntVec removed = data;
        kvr::util::removePositions(positions, removed);
        createRemoveMap(n, positions, map);
        for (int i = 0; i < n; ++i) {
            // Removed elements map to -1 and have no new place to check.
            if (map[i] >= 0) {
                EXPECT_EQ(removed.at(map[i]), data[i]);
            }
        }
        EXPECT_EQ(removed.size(), data.size() - positions.size());

        IntVec inserted = data;
        // The filler -1 does not occur in the data, so a map entry pointing at an inserted slot
        // cannot pass by accident.
        kvr::util::insertPositions(positions, -1, inserted);
        createInsertMap(n, positions, map);
        for (int i = 0; i < n; ++i) EXPECT_EQ(inserted.at(map[i]), data[i]);
        EXPECT_EQ(inserted.size(), data.size() + positions.size());
    }
}

// One vector goes through all the failing calls and is compared at the end, so the positions have
// to be checked before anything is moved.
TEST(IndexMaps, BadPositionsLeaveArraysUnchanged)
{
    const StrVec data{"a", "b", "c"};
    StrVec v = data;
    EXPECT_EQ(messageOf([&] {
                  kvr::util::subsetPositions({2, 0}, v);
              }),
              "Position vector not sorted in ascending order.");
    EXPECT_EQ(messageOf([&] {
                  kvr::util::removePositions({2, 0}, v);
              }),
              "Position vector not sorted in ascending order.");
    EXPECT_EQ(messageOf([&] { kvr::util::removePositions({3}, v); }),
              "Position vector entry out of range: 3");
    EXPECT_EQ(messageOf([&] { kvr::util::insertPositions({4}, std::string("V"), v); }),
              "Position vector entry out of range: 4");
    EXPECT_EQ(v, data);
}

// Entry i names the old index that moves to place i: {2, 0, 1} takes 30, then 10, then 20. Reading
// it as the destination of element i would give 20, 30, 10.
TEST(IndexMaps, ApplyPermutation)
{
    std::vector<double> d{10, 20, 30};
    kvr::util::applyPermutation({2, 0, 1}, d);
    EXPECT_EQ(d, (std::vector<double>{30, 10, 20}));
    IntVec i{4, 5, 6};
    kvr::util::applyPermutation({0, 1, 2}, i);
    EXPECT_EQ(i, (IntVec{4, 5, 6}));
    IntVec empty;
    kvr::util::applyPermutation({}, empty);
    EXPECT_TRUE(empty.empty());

    EXPECT_EQ(messageOf([&] {
                  kvr::util::applyPermutation({0, 1}, i);
              }),
              "Permutation vector must have the same length as the data");
    EXPECT_EQ(messageOf([&] {
                  // Three elements allow entries 0 to 2, so 3 is the first refused value.
                  kvr::util::applyPermutation({0, 3, 1}, i);
              }),
              "Permutation vector entry out of range: 3");
    EXPECT_EQ(i, (IntVec{4, 5, 6}));
}

// The last index runs fastest, and the number of rows is the product of the sizes. A zero size
// leaves no rows, and an empty list of sizes also gives none rather than one empty row.
TEST(IndexMaps, IndexCombinations)
{
    struct Case {
        IntVec sizes;
        std::vector<IntVec> expected;
    };
    const Case cases[] = {
        {{2, 3}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}}, {{1}, {{0}}}, {{2, 0}, {}}, {{}, {}},
        {{2, 1, 2}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}},
    };
    for (const Case& c : cases) {
        // Holds a leftover row so that the function has to clear its output, including for the
        // cases that produce nothing.
        std::vector<IntVec> out{{9}};
        velk::utils::computeIndexCombinations(c.sizes, out);
        EXPECT_EQ(out, c.expected);
    }
    std::vector<IntVec> out;
    EXPECT_EQ(messageOf([&] {
                  velk::utils::computeIndexCombinations({2, -1}, out);
              }),
              "Index combination size must not be negative: -1");
    // The product is 4294967296, which would wrap to 0 in 32-bit arithmetic, so the excess has to
    // be detected and not taken for an empty result.
    EXPECT_EQ(messageOf([&] {
                  velk::utils::computeIndexCombinations({65536, 65536}, out);
              }),
              "Too many index combinations.");
}

}  // namespace
