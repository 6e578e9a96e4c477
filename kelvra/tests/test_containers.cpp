/*
 * Exercises the project's containers and their helpers: maps that number or count keys, a set that
 * remembers insertion order, vectors of raw pointers, and functions for appending, key extraction
 * and multi-key comparison. Each test builds its own containers, so nothing passes between tests
 * and they can run in any order. Failures are compared by exact message through one helper that
 * turns a kvr_exception into text. Output vectors start with stale entries, so a getter that
 * appended instead of replacing would fail.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/containers.h"
#include "kelvra/identifiers.h"

namespace {

// Only kvr_exception is caught; another exception type leaves the helper and fails the test. The
// bracketed text for a normal return cannot be mistaken for a real message in these checks.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "<no exception>";
}

TEST(Containers, IndexMapNumbersKeysInFirstSeenOrder)
{
    kvr::IndexMap<kvr::string_lowercase> map;
    // No valid index is negative, so reading 0 below proves that add wrote its output argument.
    int index = -5;
    EXPECT_TRUE(map.add(kvr::string_lowercase("Task"), index));
    EXPECT_EQ(index, 0);
    const auto agent = map.add(kvr::string_lowercase("Agent"));
    EXPECT_TRUE(agent.second);
    EXPECT_EQ(agent.first->second, 1);
    // Same key ignoring case: the first spelling and its index stay.
    EXPECT_FALSE(map.add(kvr::string_lowercase("agent"), index));
    // The output argument is filled for a duplicate too: it held 0 from "Task" and now holds the
    // index already given to "Agent".
    EXPECT_EQ(index, 1);
    EXPECT_EQ(map.get(kvr::string_lowercase("AGENT")), 1);
    EXPECT_EQ(map.size(), 2u);

    std::vector<std::string> keys{"stale", "entries", "here"};
    map.getKeysInsertionOrder(keys);
    // Sorted order would put "Agent" first, so this tells insertion order from key order.
    EXPECT_EQ(keys, (std::vector<std::string>{"Task", "Agent"}));

    EXPECT_EQ(messageOf([&] { map.get(kvr::string_lowercase("Event")); }), "Map does not contain the value.");
}

TEST(Containers, CountMapCountsAndSums)
{
    const std::vector<int> values{3, 1, 3, 3};
    kvr::CountMap<int> counts;
    // create starts from nothing: if this 8 survived, the next line would count three distinct
    // keys instead of two.
    counts.add(8);
    EXPECT_EQ(counts.create(values.begin(), values.end()), 2);
    // Counts come in key order, not in order of appearance: key 1 was seen once and key 3 three
    // times, which also gives the sum of 4.
    EXPECT_EQ(counts.getValues(), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(counts.sum(), 4);
    // An empty range still discards the earlier counts, so the map ends up empty.
    EXPECT_EQ(counts.create(values.end(), values.end()), 0);
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(counts.sum(), 0);

    const std::vector<float> floats{2.5f, -1.0f, 10.0f, 2.5f};
    kvr::CountMap<float> byValue(floats.begin(), floats.end());
    std::vector<float> keys{99.0f};
    byValue.getKeys(keys);
    EXPECT_EQ(keys, (std::vector<float>{-1.0f, 2.5f, 10.0f}));  // numeric, not textual, order

    kvr::CountMap<kvr::string_lowercase> names;
    names.add(kvr::string_lowercase("Bob"));
    const auto again = names.add(kvr::string_lowercase("BOB"));
    EXPECT_FALSE(again.second);
    // For a repeated key the flag is false, but the returned iterator already shows the raised
    // count.
    EXPECT_EQ(again.first->second, 2u);
    EXPECT_EQ(names.sum(), 2);
}

// A VectorSet holds the same elements twice, in items for order and in set for lookup. Every add,
// erase and clear must change both, or the two views drift apart.
TEST(Containers, VectorSetKeepsInsertionOrder)
{
    kvr::VectorSet<std::string> set;
    EXPECT_TRUE(set.add("b"));
    EXPECT_TRUE(set.add("a"));
    EXPECT_FALSE(set.add("b"));
    EXPECT_EQ(set.items, (std::vector<std::string>{"b", "a"}));
    // Erasing an absent element changes nothing and does not throw.
    set.erase("zz");
    EXPECT_EQ(set.items.size(), 2u);
    set.erase("b");
    EXPECT_EQ(set.items, (std::vector<std::string>{"a"}));
    EXPECT_EQ(set.set, (std::set<std::string>{"a"}));
    set.clear();
    EXPECT_TRUE(set.items.empty());
    EXPECT_TRUE(set.set.empty());
}

TEST(Containers, VectorSetOfGraphIdsMatchesIgnoringCase)
{
    kvr::VectorSet<kvr::GraphID> ids;
    ids.add(kvr::GraphID(kvr::Agent, kvr::Agent, "Friends"));
    ids.add(kvr::GraphID(kvr::Agent, kvr::Task, "Work"));
    ids.add(kvr::GraphID(kvr::Agent, kvr::Knowledge, "FRIENDS"));  // same id ignoring case
    ASSERT_EQ(ids.items.size(), 2u);
    // Neither the spelling nor the types match the stored "Friends", yet it is erased: an id with
    // a name is identified by that name alone, ignoring case.
    ids.erase(kvr::GraphID(kvr::Task, kvr::Task, "friends"));
    ASSERT_EQ(ids.items.size(), 1u);
    EXPECT_EQ(ids.items[0].toString(), "Work");
    EXPECT_EQ(ids.set.size(), 1u);

    // Ids without names are told apart by their types in both views.
    kvr::VectorSet<kvr::GraphID> types;
    types.add(kvr::GraphID(kvr::MMP, ""));
    types.add(kvr::GraphID(kvr::MMPK, ""));
    types.erase(kvr::GraphID(kvr::MMPK, ""));
    // Had the types been ignored for nameless ids, the second add would have been refused and the
    // erase would have left nothing.
    ASSERT_EQ(types.items.size(), 1u);
    EXPECT_EQ(types.items[0].type.target.type, kvr::Agent);
}

TEST(Containers, PointerVecChecksRangeAndNull)
{
    int a = 1, b = 2;
    kvr::PointerVec<int> v;
    v.push_back(&a);
    v.push_back(nullptr);
    v.push_back(&b);
    EXPECT_EQ(v.get(0), 1);
    // get returns a reference to the pointed-to object, so the assignment reaches the local b.
    v.get(2) = 7;
    EXPECT_EQ(b, 7);
    const kvr::PointerVec<int>& cv = v;
    EXPECT_EQ(cv.get(2), 7);

    // With three elements, index 3 is one past the end and passes only when allowEnd is true, as
    // an insertion position would need.
    EXPECT_NO_THROW(v.checkRange(3, true));
    struct Case {
        int index;
        bool allowEnd;
    };
    for (const Case c : {Case{3, false}, Case{-1, true}, Case{-1, false}, Case{4, true}})
        EXPECT_EQ(messageOf([&] { v.checkRange(c.index, c.allowEnd); }),
                  "PointerVec index out of range: " + std::to_string(c.index));
    EXPECT_EQ(messageOf([&] { cv.get(3); }), "PointerVec index out of range: 3");
    // Index 1 is in range, so the null stored there is reported on access; push_back accepted it
    // without complaint.
    EXPECT_EQ(messageOf([&] { v.get(1); }), "Attempt to dereference a null pointer of type PointerVec");
}

TEST(Containers, ConstPointerVecPointsIntoItsVector)
{
    const std::vector<double> data{1.5, 2.5, 3.5};
    kvr::ConstPointerVec<double> v(data);
    ASSERT_EQ(v.size(), 3u);
    // Equal addresses show that the elements are not copied, so data must outlive v.
    EXPECT_EQ(&v.get(1), &data[1]);
    v.remove(0);
    // remove drops the pointer only; the later ones move down, so position 0 now refers to
    // data[1].
    EXPECT_EQ(v.get(0), 2.5);
    EXPECT_EQ(messageOf([&] { v.remove(2); }), "PointerVec index out of range: 2");
    // The refused remove took nothing out.
    EXPECT_EQ(v.size(), 2u);
    v.push_back(nullptr);
    EXPECT_EQ(messageOf([&] { v.get(2); }), "Attempt to dereference a null pointer of type PointerVec");
}

TEST(Containers, EndInsertAndGetKeys)
{
    std::vector<std::vector<float>> rows;
    const auto it = kvr::end_insert(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(it, rows.begin());
    EXPECT_TRUE(it->empty());
    it->push_back(1.0f);
    // This call may reallocate rows and invalidate the iterator from the first one, so that
    // iterator is not used again.
    kvr::end_insert(rows)->push_back(2.0f);
    EXPECT_EQ(rows, (std::vector<std::vector<float>>{{1.0f}, {2.0f}}));

    std::map<kvr::NodeSetID, int> byNodeSet;
    byNodeSet.emplace(kvr::NodeSetID(kvr::Agent, "Zed"), 1);
    byNodeSet.emplace(kvr::NodeSetID(kvr::Task, "alpha"), 2);
    const auto keys = kvr::getKeys(byNodeSet);
    ASSERT_EQ(keys.size(), 2u);
    // Comparing the names byte by byte would put "Zed" first, since capitals sort before small
    // letters.
    EXPECT_EQ(keys.begin()->toString(), "alpha");
}

// Arguments come in left and right pairs, and a later pair counts only when the earlier ones are
// equivalent. Ordered containers rely on such a comparison being false for equal keys.
TEST(Containers, StrictlyWeakLessDecidesPairByPair)
{
    using kvr::strictly_weak_less;
    struct Case {
        std::string a1, a2;
        int b1, b2;
        bool expected;
    };
    const Case cases[] = {
        {"a", "b", 9, 0, true},                                 // first pair decides
        {"b", "a", 0, 9, false},                                // first pair decides the other way
        {"a", "a", 1, 2, true},                                 // equal first pair: the second decides
        {"a", "a", 2, 2, false},                                // all equal: false
        {"ab", "abc", 5, 0, true}, {"\x80", "a", 0, 0, false},  // plain strings compare unsigned bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strictly_weak_less(c.a1, c.a2, c.b1, c.b2), c.expected) << c.a1 << " " << c.a2;
        // Full equality must give false in both directions; otherwise a map or set could not
        // recognise a key it already holds.
        if (c.a1 == c.a2 && c.b1 == c.b2) {
            EXPECT_FALSE(strictly_weak_less(c.a2, c.a1, c.b2, c.b1));
        }
    }

    // Case-insensitive texts are equivalent keys, so the next pair decides.
    EXPECT_TRUE(strictly_weak_less(kvr::string_lowercase("Agent"), kvr::string_lowercase("agent"), 1, 2));
    EXPECT_FALSE(strictly_weak_less(kvr::string_lowercase("Agent"), kvr::string_lowercase("agent"), 2, 2));

    // Sets order lexicographically, a proper prefix first; three pairs.
    const std::set<int> s1{1, 2}, s2{1, 2, 3};
    const std::map<std::string, std::string> m1{{"k", "a"}}, m2{{"k", "b"}};
    // The prefix rule makes s1 less than s2 at once, although both later pairs (5 against 0, "b"
    // against "a") point the other way.
    EXPECT_TRUE(strictly_weak_less(s1, s2, 5, 0, m2, m1));
    // Two equal pairs pass the decision on to the maps, which differ only in the mapped value.
    EXPECT_TRUE(strictly_weak_less(s1, s1, 0, 0, m1, m2));
    EXPECT_FALSE(strictly_weak_less(s1, s1, 0, 0, m2, m1));
    EXPECT_FALSE(strictly_weak_less(s1, s1, 0, 0, m1, m1));
}

}  // namespace
