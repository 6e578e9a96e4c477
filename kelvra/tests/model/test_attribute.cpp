// Attribute values, descriptors and sorted attribute collections.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "kelvra/model/attribute.h"
#include "kelvra/model/data_schema_twitter_derived.h"

namespace {

// Plain text, so that comparisons count letter case.
std::string str(const std::string& text)
{
    return text;
}

// Works for an attribute, a measure and a whole collection alike, since each has dump(stream). The
// tests compare this text to check names, values and order at once.
template <class T>
std::string dumped(const T& value)
{
    std::ostringstream out;
    value.dump(out);
    return out.str();
}

}  // namespace

TEST(CData, TextValuesCarryTheirNumber)
{
    // The number is taken from the front of the text: "-2.5e1x" reads the exponent and stops at
    // "x", giving -25. The value stays a text even when a number is found, as isNumber shows.
    struct Case {
        std::string text;
        double number;
    };
    // Expected numbers: the leading decimal number, with "" -> 0 and "true" -> 1.
    const Case cases[] = {{"12abc", 12.0}, {"", 0.0},          {"true", 1.0},
                          {"false", 0.0},  {"-2.5e1x", -25.0}, {"abc", 0.0}};
    for (const Case& c : cases) {
        const CData value(c.text);
        EXPECT_FALSE(value.isNumber) << c.text;
        EXPECT_EQ(c.text, value.text);
        EXPECT_DOUBLE_EQ(c.number, value.number) << c.text;
    }
}

TEST(CData, NumberValuesCarryTheirText)
{
    const CData empty;
    EXPECT_TRUE(empty.isNumber);
    EXPECT_EQ(0.0, empty.number);
    EXPECT_EQ("", empty.text);  // not "0"

    const CData half(3.5);
    EXPECT_TRUE(half.isNumber);
    EXPECT_EQ("3.5", half.text);

    const CData seven(7);
    EXPECT_TRUE(seven.isNumber);
    EXPECT_EQ(7.0, seven.number);
    EXPECT_EQ("7", seven.text);

    // set() turns a text value into a number and rewrites the text with it. The text is rounded,
    // so reading it back doesn't restore 1/3 exactly; the number field is the precise side.
    CData third("x");
    third.set(1.0 / 3.0);  // 12 significant digits
    EXPECT_TRUE(third.isNumber);
    EXPECT_EQ("0.333333333333", third.text);
}

TEST(CData, EqualityDependsOnTheLeftOperand)
{
    struct Case {
        CData left;
        CData right;
        bool equal;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The left side decides: a number compares numbers, a text compares texts. So == isn't
    // symmetric, and swapping the operands can change the result. CData(2) equals "2 apples",
    // whose leading number is 2, while "2.50" on the left differs from 2.5, whose text is "2.5".
    // NaN doesn't equal even another NaN.
    const Case cases[] = {
        {CData(2.5), CData(std::string("2.50")), true},   // numbers compared
        {CData(std::string("2.50")), CData(2.5), false},  // texts "2.50" and "2.5"
        {CData(std::string("Red")), CData(std::string("red")), false},
        {CData(std::string("red")), CData(std::string("red")), true},
        {CData(2), CData(std::string("2 apples")), true},
        {CData(nan), CData(nan), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, c.left == c.right) << c.left.text << " == " << c.right.text;
}

TEST(CData, StreamOutputWritesTheValue)
{
    std::ostringstream out;
    // A text value is written as given, so "2.50" keeps its last zero.
    out << CData(1.5) << "|" << CData(std::string("2.50"));
    EXPECT_EQ("1.5|2.50", out.str());
}

TEST(CAttribute, SetDataFollowsTheKind)
{
    // For a number kind the string is parsed and the text rebuilt from the number, so "4.50" ends
    // as "4.5". A text kind keeps the string as given and only derives the number.
    CAttribute number("size", AttributeType::NUMBER, CData());
    number.setData("4.50");
    EXPECT_TRUE(number.data.isNumber);
    EXPECT_EQ(4.5, number.data.number);
    EXPECT_EQ("4.5", number.data.text);

    CAttribute text("size", AttributeType::TEXT, CData());
    text.setData("4.50");
    EXPECT_FALSE(text.data.isNumber);
    EXPECT_EQ(4.5, text.data.number);
    EXPECT_EQ("4.50", text.data.text);

    // The cast gives a kind that is treated as neither number nor text. setData then changes
    // nothing, so the 1 from the constructor stays.
    CAttribute odd("size", static_cast<AttributeType>(9), CData(1));
    odd.setData("4.50");
    EXPECT_TRUE(odd.data.isNumber);
    EXPECT_EQ("1", odd.data.text);
}

TEST(CAttribute, ConstructorsAndDump)
{
    // Without a kind the attribute is UNKNOWN and not single-valued, so code that needs a single
    // value has to use the longer constructor.
    const CAttribute plain("size", CData(2));
    EXPECT_EQ(AttributeType::UNKNOWN, plain.type);
    EXPECT_FALSE(plain.singleValued);
    EXPECT_EQ("size=2", dumped(plain));

    const CAttribute full("colour", AttributeType::CATEGORY_TEXT, true, CData(std::string("red")));
    EXPECT_TRUE(full.singleValued);
    EXPECT_EQ("colour=red", dumped(full));

    const CAttribute empty;
    EXPECT_EQ("", str(empty.name));
    EXPECT_EQ(AttributeType::UNKNOWN, empty.type);
}

TEST(CAttributeMeasure, DumpListsTheInputGraphs)
{
    CMeasureInput input;
    input.graphs.insert(kvr::GraphID(kvr::Agent, kvr::Agent, "friends"));
    EXPECT_EQ("degree[friends]=1.5", dumped(CAttributeMeasure(CMeasureIdentity("degree", input), 1.5)));
    input.graphs.insert(kvr::GraphID(kvr::Agent, kvr::Agent, "advice"));
    EXPECT_EQ("degree[advice,friends]=1.5",
              dumped(CAttributeMeasure(CMeasureIdentity("degree", input), 1.5)));

    EXPECT_EQ("degree=1.5", dumped(CAttributeMeasure(CMeasureIdentity("degree"), 1.5)));

    CMeasureInput nodesOnly;
    nodesOnly.nodesets.insert(kvr::NodeSetID(kvr::Agent, "people"));
    // Brackets appear as soon as the input holds anything, here a node set, but only graphs are
    // named inside them, hence "[]". Without an input, as in the case above, there are none.
    EXPECT_EQ("degree[]=1.5", dumped(CAttributeMeasure(CMeasureIdentity("degree", nodesOnly), 1.5)));
}

TEST(CAttributeCollection, LookupIgnoresCase)
{
    CAttributeCollectionT<CAttribute> properties;
    properties.add("Weight", CData(3));
    properties.add("colour", CData(std::string("red")));

    CAttributeCollectionT<CAttribute>::iterator found;
    ASSERT_TRUE(properties.get("WEIGHT", found));
    EXPECT_EQ("Weight", str(found->name));
    EXPECT_NE(properties.find("weight"), properties.end("weight"));

    // "zzz" sorts after every stored name.
    EXPECT_EQ(properties.end(), properties.find("zzz"));
    EXPECT_FALSE(properties.get("zzz", found));
    EXPECT_FALSE(properties.get("b", found));  // between the two names
}

TEST(CAttributeCollection, AddKeepsDistinctValuesInOrder)
{
    CAttributeCollectionT<CAttribute> properties;
    properties.add("colour", CData(std::string("red")));
    properties.add("size", CData(2));
    properties.add("Colour", CData(std::string("blue")));
    ASSERT_EQ(3u, properties.size());

    // An equal value returns the earlier element and adds nothing.
    auto again = properties.add("COLOUR", CData(std::string("red")));
    EXPECT_EQ(3u, properties.size());
    EXPECT_EQ(properties.begin("colour"), again);
    // A stored number matches a text with an equal leading number.
    properties.add("size", CData(std::string("2.0")));
    EXPECT_EQ(3u, properties.size());
    // A stored text matches only an identical text.
    properties.add("colour", CData(std::string("RED")));
    EXPECT_EQ(4u, properties.size());

    // Elements are grouped by name ignoring case and keep the order of adding within a group; each
    // keeps its own spelling.
    EXPECT_EQ("colour=red, Colour=blue, colour=RED, size=2", dumped(properties));
    EXPECT_EQ(3, properties.end("colour") - properties.begin("colour"));

    CAttributeCollectionT<CAttribute> copy(properties);
    properties.clear();
    EXPECT_EQ("", dumped(properties));
    // The copy owns its elements, so clearing the source leaves it whole.
    EXPECT_EQ(4u, copy.size());
}

// Appended in bulk and put in order once, a collection is what adding the
// same elements one by one gives (hand-worked: names ignoring case, equal
// names in the order added, the elements before the bulk first).
TEST(CAttributeCollection, AppendThenRestoreOrderIsAddingOneByOne)
{
    CAttributeCollectionT<CAttribute> bulk, oneByOne;
    for (auto* list : {&bulk, &oneByOne}) {
        list->add("m", CData(1));
        list->add("B", CData(std::string("b1")));
    }
    // The values under any one name differ, so add() drops nothing and both lists end with nine
    // elements. The mixed letter case tests that equal names keep their order.
    const CAttribute later[] = {CAttribute("c", CData(2)), CAttribute("b", CData(std::string("b2"))),
                                CAttribute("A", CData(3)), CAttribute("M", CData(4)),
                                CAttribute("a", CData(5)), CAttribute("z", CData(6)), CAttribute("B", CData(7))};
    for (const CAttribute& a : later) {
        bulk.append(a);
        oneByOne.add(a);
    }
    // The argument is the number of elements that were in order before the bulk, here "B" and "m".
    // Until this call the appended elements need not be in name order, so look names up only after
    // it.
    bulk.restoreOrder(2);
    EXPECT_EQ("A=3, a=5, B=b1, b=b2, B=7, c=2, m=1, M=4, z=6", dumped(bulk));
    EXPECT_EQ(dumped(oneByOne), dumped(bulk));
    bulk.restoreOrder(bulk.size());  // nothing appended since
    EXPECT_EQ(dumped(oneByOne), dumped(bulk));

    CAttributeCollectionT<CAttributeMeasure> measures;
    measures.append(CAttributeMeasure(CMeasureIdentity("b"), 1.0));
    measures.append(CAttributeMeasure(CMeasureIdentity("A"), 2.0));
    measures.append(CAttributeMeasure(CMeasureIdentity("a"), 3.0));
    // With 0 no leading part is taken as sorted and the whole list is put in order. "A" stays
    // ahead of "a" because it was appended first.
    measures.restoreOrder(0);
    EXPECT_EQ("A=2, a=3, b=1", dumped(measures));
}

TEST(CAttributeCollection, MeasuresAreKeyedByIdentity)
{
    CMeasureInput input;
    input.graphs.insert(kvr::GraphID(kvr::Agent, kvr::Agent, "g"));
    CAttributeCollectionT<CAttributeMeasure> measures;
    // Name and input together form the key. "Degree" and "DEGREE" with the same input are one key,
    // "degree" without an input is another. All three stay because their values differ.
    measures.add(CAttributeMeasure(CMeasureIdentity("Degree", input), 1.0));
    measures.add(CAttributeMeasure(CMeasureIdentity("degree"), 2.0));
    measures.add(CAttributeMeasure(CMeasureIdentity("DEGREE", input), 3.0));
    ASSERT_EQ(3u, measures.size());

    CAttributeCollectionT<CAttributeMeasure>::const_iterator found;
    ASSERT_TRUE(static_cast<const CAttributeCollectionT<CAttributeMeasure>&>(measures).get(
        CMeasureIdentity("degree", input), found));
    EXPECT_EQ(1.0, found->data.number);
    EXPECT_EQ(2, measures.end(CMeasureIdentity("degree", input)) - found);
    // The empty input orders first.
    EXPECT_EQ("degree=2, Degree[g]=1, DEGREE[g]=3", dumped(measures));
}

TEST(DerivedAttributeInfo, EqualityComparesNodeSetIdAndName)
{
    // a and b differ in node kind, value type and the single-valued flag yet count as equal; only
    // the node set's id and the attribute name matter, both ignoring case. c has another id.
    const velk::DerivedAttributeInfo a(kvr::NodeSetID(kvr::Agent, "Agent"), "count", AttributeType::NUMBER,
                                       true);
    const velk::DerivedAttributeInfo b(kvr::NodeSetID(kvr::Knowledge, "AGENT"), "COUNT", AttributeType::TEXT,
                                       false);
    const velk::DerivedAttributeInfo c(kvr::NodeSetID(kvr::Agent, "Other"), "count", AttributeType::NUMBER,
                                       true);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);

    using namespace velk::reports::twitter;
    EXPECT_TRUE(DerivedAttributeId::SENDER_TWEET_COUNT ==
                velk::DerivedAttributeInfo(NodesetId::AGENT, "TWEET_COUNT", AttributeType::NUMBER, true));
    // toString() gives the id of the node set, while its kind is read from the type field.
    EXPECT_EQ("Hashtag", DerivedAttributeId::HASHTAG_USAGE_COUNT.nodeSetId.toString());
    EXPECT_EQ("knowledge", str(DerivedAttributeId::HASHTAG_USAGE_COUNT.nodeSetId.type));
    EXPECT_EQ("USAGE_COUNT", str(DerivedAttributeId::URL_USAGE_COUNT.name));
    EXPECT_EQ("resource", str(DerivedAttributeId::URL_USAGE_COUNT.nodeSetId.type));
    EXPECT_EQ(AttributeType::NUMBER, DerivedAttributeId::URL_USAGE_COUNT.type);
    EXPECT_TRUE(DerivedAttributeId::URL_USAGE_COUNT.singleValued);
}
