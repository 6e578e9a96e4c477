// Node attribute columns, column sets, data sources and per-node source lists.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kelvra/model/node_columns.h"

namespace {

using Strings = std::vector<std::string>;
using Floats = std::vector<float>;

// Runs `action` and returns the message of the kvr_exception it throws, or
// "no exception".
std::string thrownBy(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "no exception";
}

CNodeAttributeValues column(AttributeType type, bool single, int nodes)
{
    return CNodeAttributeValues(AttributeInfo("x", type, single), nodes);
}

}  // namespace

TEST(CNodeAttributeValues, KindFollowsTheDescriptor)
{
    struct Case {
        AttributeType type;
        bool single;
        CData::Type kind;
        CNodeAttributeValues::Multiplicity multiplicity;
    };
    const Case cases[] = {
        {AttributeType::TEXT, true, CData::STRING, CNodeAttributeValues::SINGLE},
        {AttributeType::CATEGORY_TEXT, false, CData::STRING, CNodeAttributeValues::MULTIPLE},
        {AttributeType::CATEGORY_NUMBER, true, CData::NUMBER, CNodeAttributeValues::SINGLE},
        {AttributeType::NUMBER, false, CData::NUMBER, CNodeAttributeValues::MULTIPLE},
        {AttributeType::DATE, true, CData::STRING, CNodeAttributeValues::SINGLE},
        {AttributeType::URI, true, CData::STRING, CNodeAttributeValues::SINGLE},
        // Untyped values are always kept as lists of texts.
        {AttributeType::UNKNOWN, true, CData::STRING, CNodeAttributeValues::MULTIPLE},
    };
    for (const Case& c : cases) {
        const CNodeAttributeValues values = column(c.type, c.single, 2);
        EXPECT_EQ(c.kind, values.type) << static_cast<int>(c.type);
        EXPECT_EQ(c.multiplicity, values.multiplicity) << static_cast<int>(c.type);
        EXPECT_EQ(2, values.nodeCount);
        const std::size_t used =
            values.numbers.size() + values.texts.size() + values.numberLists.size() + values.textLists.size();
        EXPECT_EQ(2u, used) << "only the storage of the kind is used";
    }
}

TEST(CNodeAttributeValues, MissingEntriesOfEachKind)
{
    struct Case {
        AttributeType type;
        bool single;
        Strings asStrings;  // of a node without value
    };
    const Case cases[] = {
        {AttributeType::NUMBER, true, {}},
        {AttributeType::NUMBER, false, {}},
        {AttributeType::TEXT, true, {""}},  // a single text is always returned
        {AttributeType::TEXT, false, {}},
    };
    for (const Case& c : cases) {
        const CNodeAttributeValues values = column(c.type, c.single, 3);
        for (int node = 0; node < 3; ++node) {
            EXPECT_FALSE(values.hasValue(node));
            CData out(std::string("untouched"));
            EXPECT_FALSE(values.getValue(node, out));
            EXPECT_EQ("untouched", out.text);
            EXPECT_EQ(c.asStrings, values.getValuesAsStrings(node));
            EXPECT_EQ("", values.getValueAsString(node));
        }
    }
    const CNodeAttributeValues numbers = column(AttributeType::NUMBER, true, 3);
    EXPECT_EQ(Floats(3, -999.0f), numbers.getNumberValues());
    EXPECT_TRUE(numbers.getNumberValues(1).empty());
}

TEST(CNodeAttributeValues, SingleNumbersUseMinus999AsMissing)
{
    CNodeAttributeValues values = column(AttributeType::NUMBER, true, 3);
    values.addNumber(0, 2.5f);
    values.addNumber(0, 0.1f);  // replaces
    values.addNumber(1, -999.0f);
    values.addNumber(2, std::nanf(""));
    EXPECT_TRUE(values.hasValue(0));
    EXPECT_FALSE(values.hasValue(1));  // a stored -999 reads back as missing
    EXPECT_TRUE(values.hasValue(2));   // NaN is a value

    float number = 7.0f;
    EXPECT_FALSE(values.getNumberValue(1, number));
    EXPECT_EQ(7.0f, number);
    ASSERT_TRUE(values.getNumberValue(0, number));
    EXPECT_EQ(0.1f, number);
    // Texts of floats have 6 significant digits.
    EXPECT_EQ("0.1", values.getValueAsString(0));
    EXPECT_EQ(Strings{"0.1"}, values.getValuesAsStrings(0));

    CData out;
    ASSERT_TRUE(values.getValue(0, out));
    EXPECT_TRUE(out.isNumber);
    EXPECT_EQ(static_cast<double>(0.1f), out.number);

    values.clearValue(0);
    EXPECT_FALSE(values.hasValue(0));
    EXPECT_EQ(-999.0f, values.getNumberValues()[0]);
}

TEST(CNodeAttributeValues, ListsAppendAndReadTheirFirstValue)
{
    CNodeAttributeValues numbers = column(AttributeType::NUMBER, false, 2);
    numbers.addNumber(0, 3.0f);
    numbers.addValue(0, CData(4));
    EXPECT_EQ((Floats{3.0f, 4.0f}), numbers.getNumberValues(0));
    EXPECT_EQ((Strings{"3", "4"}), numbers.getValuesAsStrings(0));
    CData out;
    ASSERT_TRUE(numbers.getValue(0, out));
    EXPECT_EQ(3.0, out.number);
    EXPECT_EQ("3", out.text);

    CNodeAttributeValues texts = column(AttributeType::UNKNOWN, true, 2);
    texts.addString(1, "a");
    texts.addValue(1, CData(std::string("2b")));
    EXPECT_EQ((Strings{"a", "2b"}), texts.getValuesAsStrings(1));
    std::string text;
    ASSERT_TRUE(texts.getStringValue(1, text));
    EXPECT_EQ("a", text);
    texts.clearValue(1);
    EXPECT_FALSE(texts.hasValue(1));

    CNodeAttributeValues single = column(AttributeType::TEXT, true, 1);
    single.addValue(0, CData(std::string("12abc")));
    ASSERT_TRUE(single.getValue(0, out));
    EXPECT_FALSE(out.isNumber);
    EXPECT_EQ(12.0, out.number);
    EXPECT_EQ("12abc", out.text);
}

TEST(CNodeAttributeValues, KindMismatchesThrowAndChangeNothing)
{
    CNodeAttributeValues numbers = column(AttributeType::NUMBER, true, 2);
    CNodeAttributeValues numberLists = column(AttributeType::NUMBER, false, 2);
    CNodeAttributeValues texts = column(AttributeType::TEXT, true, 2);
    std::string text;
    float number = 0;

    struct Case {
        std::function<void()> action;
        std::string message;
    };
    const Case cases[] = {
        {[&] { numbers.addString(0, "a"); }, "Adding a string value to a number attribute."},
        {[&] { texts.addNumber(0, 1.0f); }, "Adding a float value to a string attribute."},
        {[&] { texts.addValue(0, CData(1)); }, "CData type dos not match the attribute type."},
        {[&] { numbers.addValue(0, CData(std::string("1"))); },
         "CData type dos not match the attribute type."},
        {[&] { texts.getNumberValue(0, number); },
         "Cannot get node attribute values as a number vector since values are strings."},
        {[&] { texts.getNumberValues(0); },
         "Cannot get node attribute values as a number vector since values are strings."},
        {[&] { texts.getNumberValues(); },
         "Cannot get node attribute values as a number vector since values are strings."},
        {[&] { numberLists.getNumberValues(); },
         "Cannot get node attribute values as a number vector since values can be multiple."},
        {[&] { numbers.getStringValue(0, text); },
         "Cannot get node attribute values as a string vector since values are numbers."},
        // The kind is checked before the multiplicity.
        {[&] { numbers.copyValues(0, texts, 0); }, "Cannot copy node attribute values of different types."},
        {[&] { numbers.copyValues(0, numberLists, 0); },
         "Cannot copy node attribute values of different multiplicity."},
    };
    for (const Case& c : cases) EXPECT_EQ(c.message, thrownBy(c.action));

    EXPECT_EQ(Floats(2, -999.0f), numbers.numbers);
    EXPECT_EQ(Strings(2, ""), texts.texts);
}

TEST(CNodeAttributeValues, CopyValuesCopiesTheWholeEntry)
{
    CNodeAttributeValues from = column(AttributeType::TEXT, false, 2);
    from.addString(1, "a");
    from.addString(1, "b");
    CNodeAttributeValues to = column(AttributeType::CATEGORY_TEXT, false, 3);
    to.addString(2, "old");
    to.copyValues(2, from, 1);
    EXPECT_EQ((Strings{"a", "b"}), to.textLists[2]);
    to.copyValues(2, from, 0);  // a missing entry is copied too
    EXPECT_FALSE(to.hasValue(2));
}

TEST(CNodeAttributeValues, NodeEditsKeepEntriesAligned)
{
    // Every kind, with node k holding the value k (or "k").
    std::vector<CNodeAttributeValues> columns;
    for (AttributeType type : {AttributeType::NUMBER, AttributeType::TEXT})
        for (bool single : {true, false}) {
            CNodeAttributeValues values = column(type, single, 4);
            for (int k = 0; k < 4; ++k) {
                if (type == AttributeType::NUMBER)
                    values.addNumber(k, static_cast<float>(k));
                else
                    values.addString(k, std::to_string(k));
            }
            columns.push_back(values);
        }
    for (CNodeAttributeValues& values : columns) {
        values.appendNodes(1);          // 0 1 2 3 _
        values.insertNodes({0, 3});     // _ 0 1 2 _ 3 _
        values.removeNodes({1, 6});     // _ 1 2 _ 3
        values.subsetNodes({1, 2, 4});  // 1 2 3
        EXPECT_EQ(3, values.nodeCount);
        Strings seen;
        for (int node = 0; node < values.nodeCount; ++node) seen.push_back(values.getValueAsString(node));
        EXPECT_EQ((Strings{"1", "2", "3"}), seen);

        values.insertNodes({1});
        EXPECT_FALSE(values.hasValue(1));
        EXPECT_EQ(4, values.nodeCount);
    }
}

TEST(CNodeAttributes, OneColumnPerNameWhateverTheKind)
{
    CNodeAttributes attributes;
    attributes.nodeCount = 2;
    auto text = attributes.getOrCreate(AttributeInfo("Colour", AttributeType::TEXT, true));
    text->second.addString(1, "red");
    // A number descriptor for the same name returns the text column unchanged.
    auto again = attributes.getOrCreate(AttributeInfo("COLOUR", AttributeType::NUMBER, true));
    EXPECT_EQ(text, again);
    EXPECT_EQ(CData::STRING, again->second.type);
    EXPECT_EQ(AttributeType::TEXT, again->first.type);
    EXPECT_EQ("Colour", static_cast<const std::string&>(again->first.name));

    CNodeAttributes::iterator found;
    EXPECT_TRUE(attributes.get("colour", found));
    EXPECT_EQ("red", found->second.getValueAsString(1));

    attributes.getOrCreate(AttributeInfo("age", AttributeType::NUMBER, true));
    attributes.appendNodes(2);
    attributes.removeNodes({0});
    EXPECT_EQ(3, attributes.nodeCount);
    for (const auto& entry : attributes) EXPECT_EQ(3, entry.second.nodeCount);
    EXPECT_EQ("red", attributes.find("colour")->second.getValueAsString(0));

    // A column created later is sized to the current node count.
    EXPECT_EQ(3, attributes.getOrCreate(AttributeInfo("z"))->second.nodeCount);

    EXPECT_TRUE(attributes.remove("COLOUR"));
    EXPECT_FALSE(attributes.remove("colour"));
    EXPECT_EQ(attributes.end(), attributes.find("colour"));
}

TEST(CSources, NamesAreUniqueAndCaseSensitive)
{
    CSources sources;
    int index = -1;
    EXPECT_TRUE(sources.add(CSource("survey"), index));
    EXPECT_EQ(0, index);
    CSource duplicate("survey");
    duplicate.properties.add("year", CData(2020));
    EXPECT_FALSE(sources.add(duplicate, index));
    EXPECT_EQ(0, index);
    EXPECT_TRUE(sources.sources[0].properties.empty());  // the first source is kept
    EXPECT_TRUE(sources.add(CSource("Survey"), index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(2u, sources.sources.size());

    sources.check_valid(0);
    sources.check_valid(1);
    for (int bad : {-1, 2}) EXPECT_EQ("Invalid source index.", thrownBy([&] { sources.check_valid(bad); }));

    sources.clear();
    EXPECT_TRUE(sources.sources.empty());
    EXPECT_TRUE(sources.add(CSource("Survey"), index));
    EXPECT_EQ(0, index);
}

TEST(CNodeSourceIndices, ListsAreAllocatedOnFirstUse)
{
    CNodeSourceIndices sources;
    sources.appendNodes(4);
    for (int node = 0; node < 4; ++node) EXPECT_TRUE(sources.get(node).indices.empty());
    sources.insertNodes({1});
    sources.removeNodes({0});
    EXPECT_FALSE(sources.allocated);
    EXPECT_TRUE(sources.nodeIndices.empty());
    EXPECT_EQ(4, sources.nodeCount);

    sources.addSourceIndex(2, 5);
    sources.addSourceIndex(2, 5);  // duplicates are kept
    EXPECT_TRUE(sources.allocated);
    ASSERT_EQ(4u, sources.nodeIndices.size());
    EXPECT_EQ((std::vector<int>{5, 5}), sources.get(2).indices);
    EXPECT_TRUE(sources.get(3).indices.empty());

    sources.appendNodes(2);
    EXPECT_EQ(6u, sources.nodeIndices.size());
    sources.insertNodes({0});     // _ _ _ 5 _ _ _
    sources.removeNodes({1});     // _ _ 5 _ _ _
    sources.subsetNodes({2, 5});  // 5 _
    EXPECT_EQ(2, sources.nodeCount);
    EXPECT_EQ((std::vector<int>{5, 5}), sources.get(0).indices);
    EXPECT_TRUE(sources.get(1).indices.empty());

    sources.clear();
    EXPECT_EQ(0, sources.nodeCount);
    EXPECT_TRUE(sources.allocated);
    sources.appendNodes(1);
    EXPECT_EQ(1u, sources.nodeIndices.size());
}
