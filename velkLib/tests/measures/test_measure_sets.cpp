#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "velk/measures/measure_sets.h"
#include "xml_test_support.h"

using velk::Measure;

namespace {

kvr::GraphID graph(const std::string& id, const std::string& source = "", const std::string& target = "")
{
    return kvr::GraphID(kvr::NodeSetType(source), kvr::NodeSetType(target), id);
}

// A measure whose display name tags the element, so that tests can tell
// interchangeable elements apart.
Measure tagged(const std::string& id, const Measure::Input& input, const std::string& tag)
{
    Measure m(id, input);
    m.name = tag;
    return m;
}

template <class C>
std::vector<std::string> tags(const C& container, const std::string& id)
{
    std::vector<std::string> out;
    for (auto it = container.begin(id); it != container.end(id); ++it) out.push_back(it->name);
    return out;
}

std::string measureXml(const std::string& id, const std::string& extra = "")
{
    return "<measure id=\"" + id + "\"" + extra +
           "><name><first>" + id + "</first><last/></name><input/><output><graphLevel/></output>"
           "<help><description>d</description></help></measure>";
}

}  // namespace

TEST(MeasureMultiSet, GroupsAreCaseSensitive)
{
    CMeasureMultiSetT<Measure> set;
    set.insert(Measure("Betweenness"));
    set.insert(Measure("betweenness", graph("g")));
    set.insert(Measure("closeness"));
    EXPECT_EQ(std::distance(set.begin("betweenness"), set.end("betweenness")), 1);
    EXPECT_EQ(set.begin("betweenness")->id, "betweenness");
    EXPECT_EQ(set.begin("absent"), set.end("absent"));
}

TEST(MeasureMultiSet, InsertReplacesTheFirstInterchangeableAndMovesToTheEnd)
{
    const Measure::Input typed(graph("", "agent", "agent"));
    const Measure::Input namedA(graph("a", "agent", "agent"));
    const Measure::Input namedB(graph("b", "agent", "agent"));
    const Measure::Input namedC(graph("c", "task", "task"));

    CMeasureMultiSetT<Measure> set;
    set.insert(tagged("m", namedA, "1"));
    set.insert(tagged("m", namedC, "2"));
    set.insert(tagged("m", namedB, "3"));
    EXPECT_EQ(tags(set, "m"), (std::vector<std::string>{"1", "2", "3"}));

    // Re-inserting an interchangeable element moves it to the end of its group.
    auto position = set.insert(tagged("m", namedA, "1b"));
    EXPECT_EQ(position->name, "1b");
    EXPECT_EQ(tags(set, "m"), (std::vector<std::string>{"2", "3", "1b"}));

    // The type pattern is interchangeable with both agent graphs: only the
    // first of them ("3") is removed; "1b" stays before the new element.
    set.insert(tagged("m", typed, "4"));
    EXPECT_EQ(tags(set, "m"), (std::vector<std::string>{"2", "1b", "4"}));

    // insertMeasures applies the same rule: "4" replaces "1b" again.
    CMeasureMultiSetT<Measure> other;
    other.insertMeasures(set);
    EXPECT_EQ(tags(other, "m"), (std::vector<std::string>{"2", "4"}));
}

TEST(MeasureMultiMap, InsertReplacesInPlaceAndFindTakesTheFirstMatch)
{
    const Measure::Input typed(graph("", "agent", "agent"));
    const Measure::Input namedA(graph("a", "agent", "agent"));
    const Measure::Input namedB(graph("b", "agent", "agent"));

    CMeasureMultiMapT<MeasureKey, MeasureValue> cache;
    cache.insert(MeasureKey("density", namedA), MeasureValue(std::vector<float>{}, 0.1f));
    cache.insert(MeasureKey("density", namedB), MeasureValue(std::vector<float>{}, 0.2f));
    cache.insert(MeasureKey("Density", namedA), MeasureValue(std::vector<float>{}, 9.f));

    // Replacement keeps the entry (key and place) and takes the new value.
    auto replaced = cache.insert(MeasureKey("density", Measure::Input(graph("A"))), MeasureValue(std::vector<float>{}, 0.3f));
    EXPECT_EQ(replaced->first.input.graphs.begin()->type.source.type, "agent");  // the old key stayed
    ASSERT_EQ(std::distance(cache.begin("density"), cache.end("density")), 2);
    EXPECT_EQ(cache.begin("density")->second.graphLevel, 0.3f);

    // Both entries match the type pattern: the first in group order wins.
    MeasureValue value;
    EXPECT_TRUE(cache.find("density", typed, value));
    EXPECT_EQ(value.graphLevel, 0.3f);
    EXPECT_TRUE(cache.find("density", namedB, value));
    EXPECT_EQ(value.graphLevel, 0.2f);

    MeasureValue untouched(std::vector<float>{}, 5.f);
    EXPECT_FALSE(cache.find("closeness", typed, untouched));
    EXPECT_EQ(untouched.graphLevel, 5.f);
    EXPECT_EQ(cache.find("closeness", typed), cache.begin("closeness"));
    // The stored input must match the asked one taken as a pattern, not the reverse.
    EXPECT_EQ(cache.find("density", Measure::Input(graph("c"))), cache.end("density"));
}

TEST(MeasureSet, ParseKeepsTheFirstOfAnIdAndAddsAliases)
{
    auto document = velk_test::parseXml("<measures>" + measureXml("a", " aliasId=\"x\"") +
                                        measureXml("a", " aliasId=\"b\"") + measureXml("c", " aliasId=\"a\"") +
                                        measureXml("d", " aliasId=\"\"") + "<other/></measures>");
    CMeasureSetT<Measure> set;
    set.parse(document->RootElement());
    std::vector<std::string> ids;
    for (const auto& m : set) ids.push_back(m.id);
    // The second "a" is dropped but its new alias "b" is not; the alias "a" of
    // "c" and the empty alias of "d" add nothing.
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "d", "x"}));
    auto alias = set.find(Measure("x"));
    ASSERT_NE(alias, set.end());
    EXPECT_EQ(alias->firstName, "a");

    EXPECT_THROW(set.parse(nullptr), kvr_exception);
    auto empty = velk_test::parseXml("<measures><value/></measures>");
    set.parse(empty->RootElement());
    EXPECT_EQ(set.size(), 5u);
}

TEST(MeasureMultiMap, LookupsByNameFollowErasuresCopiesAndPatternEntries)
{
    // Expected entries follow from the matching rule by hand: a named input
    // matches the entries of the same ids (ignoring case) and parameters
    // (byte-wise); an input given by type matches every graph of that type.
    const Measure::Input namedA(graph("a", "agent", "agent"));
    const Measure::Input namedB(graph("b", "task", "task"));
    const Measure::Input eventPattern(graph("", "event", "event"));
    const auto value = [](float v) { return MeasureValue(std::vector<float>{}, v); };
    const auto graphLevel = [](const CMeasureMultiMapT<MeasureKey, MeasureValue>& map, const std::string& id,
                               const Measure::Input& input) {
        const auto it = map.find(id, input);
        return it == map.end(id) ? -1.f : it->second.graphLevel;
    };

    CMeasureMultiMapT<MeasureKey, MeasureValue> store;
    store.insert(MeasureKey("d", namedA), value(1.f));
    store.insert(MeasureKey("d", namedB), value(2.f));
    EXPECT_EQ(graphLevel(store, "d", Measure::Input(graph("B"))), 2.f);  // ids ignore case

    Measure::Input withParameter(graph("a"));
    withParameter.addParameter("x", "1");
    Measure::Input otherCase(graph("a"));
    otherCase.addParameter("X", "1");
    store.insert(MeasureKey("d", withParameter), value(8.f));
    EXPECT_EQ(graphLevel(store, "d", withParameter), 8.f);
    EXPECT_EQ(graphLevel(store, "d", otherCase), -1.f);  // parameters compare byte-wise

    // An erased entry is found no more; added again, it is at the end.
    store.erase(store.find("d", namedA));
    EXPECT_EQ(graphLevel(store, "d", namedA), -1.f);
    store.insert(MeasureKey("d", namedA), value(3.f));
    EXPECT_EQ(std::prev(store.end("d"))->second.graphLevel, 3.f);
    ASSERT_EQ(store.matches("d", Measure::Input(graph("A"))).size(), 1u);
    EXPECT_EQ(store.matches("d", Measure::Input(graph("A"))).front(), std::prev(store.end("d")));

    // A copy finds its own entries.
    CMeasureMultiMapT<MeasureKey, MeasureValue> copy(store);
    copy.insert(MeasureKey("d", namedA), value(4.f));
    EXPECT_EQ(graphLevel(copy, "d", namedA), 4.f);
    EXPECT_EQ(graphLevel(store, "d", namedA), 3.f);

    // A pattern entry in the group takes in a named key of its type: the
    // named key replaces the pattern entry's value instead of being added.
    store.insert(MeasureKey("d", eventPattern), value(6.f));
    const auto size = store.size();
    store.insert(MeasureKey("d", Measure::Input(graph("e", "event", "event"))), value(7.f));
    EXPECT_EQ(store.size(), size);
    EXPECT_EQ(graphLevel(store, "d", eventPattern), 7.f);
    EXPECT_EQ(graphLevel(store, "d", Measure::Input(graph("e"))), -1.f);  // the stored input is the pattern

    store.clear();
    EXPECT_EQ(graphLevel(store, "d", namedB), -1.f);
    store.insert(MeasureKey("d", namedB), value(5.f));
    EXPECT_EQ(graphLevel(store, "d", namedB), 5.f);
}
