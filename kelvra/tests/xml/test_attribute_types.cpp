// Attribute type names, combine method names and identity checks.

#include <gtest/gtest.h>

#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/xml/attribute_types.h"

using kvr::xml::EAttributeCombineMethod;

namespace {

// Takes a plain function pointer, so only a function or a lambda without captures can be passed.
// Returns the text of a kvr_exception, or "no exception" when the call comes back normally, so a
// missing throw shows up as a readable mismatch. An exception of another type passes through and
// fails the test.
std::string messageOf(void (*f)(const std::string&), const std::string& arg)
{
    try {
        f(arg);
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "no exception";
}

}  // namespace

TEST(AttributeTypes, ParseNamesIgnoringCase)
{
    // Several words lead to one type: "INT", "CoOrdinate", "double", "float" and "integer" are all
    // NUMBER. Category names are accepted with or without the underscore. A word outside the
    // vocabulary gives UNKNOWN instead of an exception, and blanks are not trimmed, so " text" is
    // UNKNOWN too.
    const struct {
        const char* name;
        AttributeType type;
    } cases[] = {
        {"text", AttributeType::TEXT},
        {"STRING", AttributeType::TEXT},
        {"categorytext", AttributeType::CATEGORY_TEXT},
        {"Category_Text", AttributeType::CATEGORY_TEXT},
        {"CATEGORY_NUMBER", AttributeType::CATEGORY_NUMBER},
        {"categoryNumber", AttributeType::CATEGORY_NUMBER},
        {"INT", AttributeType::NUMBER},
        {"CoOrdinate", AttributeType::NUMBER},
        {"double", AttributeType::NUMBER},
        {"float", AttributeType::NUMBER},
        {"integer", AttributeType::NUMBER},
        {"date", AttributeType::DATE},
        {"URI", AttributeType::URI},
        {"uri", AttributeType::URI},
        {"", AttributeType::UNKNOWN},
        {"boolean", AttributeType::UNKNOWN},
        {"unknown", AttributeType::UNKNOWN},
        {" text", AttributeType::UNKNOWN},
    };
    for (const auto& c : cases) EXPECT_EQ(kvr::xml::parseAttributeType(c.name), c.type) << c.name;
}

TEST(AttributeTypes, PrintedNamesRoundTrip)
{
    // Indexed by the numeric value of AttributeType, so the order here must follow the
    // enumerators. For example, i = 3 prints "number", which must parse back to the enumerator
    // with value 3. Renumbering the enum breaks this test even if the names stay the same.
    const char* printed[] = {"text", "categoryText", "categoryNumber", "number", "date", "URI", "unknown"};
    for (int i = 0; i <= 6; ++i) {
        const auto type = static_cast<AttributeType>(i);
        EXPECT_EQ(kvr::xml::getAttributeTypeString(type), printed[i]);
        EXPECT_EQ(kvr::xml::parseAttributeType(printed[i]), type);
    }
    // A value outside 0 to 6 prints like UNKNOWN and does not throw.
    EXPECT_EQ(kvr::xml::getAttributeTypeString(static_cast<AttributeType>(9)), "unknown");
}

TEST(AttributeTypes, ParseCombineMethods)
{
    // Short and long spellings are equal, as with "Max" and "MAXIMUM". The word for keepAll is
    // "ALL" and the word for keepFirst is "first", which differ from the names that
    // getAttributeCombineString prints.
    const struct {
        const char* name;
        EAttributeCombineMethod method;
    } cases[] = {
        {"MAXIMUM", EAttributeCombineMethod::max}, {"Max", EAttributeCombineMethod::max},
        {"AvG", EAttributeCombineMethod::average}, {"average", EAttributeCombineMethod::average},
        {"ALL", EAttributeCombineMethod::keepAll}, {"first", EAttributeCombineMethod::keepFirst},
        {"sum", EAttributeCombineMethod::sum},     {"Minimum", EAttributeCombineMethod::min},
        {"min", EAttributeCombineMethod::min},     {"replace", EAttributeCombineMethod::replace},
    };
    for (const auto& c : cases) EXPECT_EQ(kvr::xml::parseAttributeCombineMethod(c.name), c.method) << c.name;

    // Drops the parsed result, which gives the lambda the void signature that messageOf expects.
    auto parse = [](const std::string& name) { kvr::xml::parseAttributeCombineMethod(name); };
    // The printed names "keepAll" and "keepFirst" are refused here, so combine methods, unlike
    // attribute types, do not all round-trip. The message repeats the input exactly as given,
    // including its case and its leading blank.
    for (const char* bad : {"keepAll", "KEEPFIRST", "", " sum"})
        EXPECT_EQ(messageOf(parse, bad), std::string("Unrecognized attribute combine method: ") + bad);
}

TEST(AttributeTypes, CombineMethodNames)
{
    const char* printed[] = {"replace", "keepAll", "keepFirst", "sum", "max", "min", "average"};
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(kvr::xml::getAttributeCombineString(static_cast<EAttributeCombineMethod>(i)), printed[i]);
    // 7 is one past the last method and gives an empty string, where the type names fall back to
    // "unknown".
    EXPECT_EQ(kvr::xml::getAttributeCombineString(static_cast<EAttributeCombineMethod>(7)), "");
}

TEST(AttributeTypes, EqualAttributeIdentity)
{
    const AttributeInfo a("a", AttributeType::NUMBER, true);
    // The result is a code: 0 for different names, 1 for the same name with the same flag, and 2
    // for the same name with a different flag. A type difference alone still gives 1.
    EXPECT_EQ(kvr::xml::equalAttributeIdentity(a, AttributeInfo("b", AttributeType::NUMBER, true)), 0);
    EXPECT_EQ(kvr::xml::equalAttributeIdentity(a, AttributeInfo("a", AttributeType::TEXT, true)), 1);
    // The flag is reported before the type.
    EXPECT_EQ(kvr::xml::equalAttributeIdentity(a, AttributeInfo("a", AttributeType::TEXT, false)), 2);
}

TEST(AttributeTypes, IdentityExceptionTexts)
{
    // An empty result means that nothing was thrown, which is how the case with two identical
    // UNKNOWN attributes passes.
    auto check = [](const AttributeInfo& first, const AttributeInfo& then) -> std::string {
        try {
            kvr::xml::equalAttributeIdentityException(first, then);
        } catch (const kvr_exception& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(check(AttributeInfo("a", AttributeType::NUMBER, false), AttributeInfo("b", AttributeType::NUMBER, false)),
              "Attribute identity cannot be compared because the attributes have different IDs.");
    EXPECT_EQ(check(AttributeInfo("age", AttributeType::NUMBER, false), AttributeInfo("AGE", AttributeType::TEXT, false)),
              "Attribute age first has type = number, but then type = text");
    // Flag and type both differ, and only the flag is reported. The name is spelled as in the
    // first attribute.
    EXPECT_EQ(check(AttributeInfo("Age", AttributeType::NUMBER, true), AttributeInfo("age", AttributeType::TEXT, false)),
              "Attribute Age first has singleValued = true, but then singleValued = false");
    EXPECT_EQ(check(AttributeInfo("x", AttributeType::UNKNOWN, false), AttributeInfo("x", AttributeType::UNKNOWN, false)),
              "");
    EXPECT_EQ(check(AttributeInfo("x", AttributeType::TEXT, false), AttributeInfo("x", AttributeType::UNKNOWN, false)),
              "Attribute x first has type = text, but then type = unknown");
}

TEST(AttributeTypes, EqualsOrAddIdentity)
{
    CAttributeCollectionT<CAttribute> identities;
    auto added = kvr::xml::equalsOrAddIdentity(CAttribute("Age", AttributeType::NUMBER, true, CData(3.0)), identities);
    // The cast compares the name as a plain std::string, so the stored letter case counts.
    EXPECT_EQ(static_cast<const std::string&>(added->name), "Age");
    ASSERT_EQ(identities.size(), 1u);

    auto found = kvr::xml::equalsOrAddIdentity(CAttribute("age", AttributeType::NUMBER, true, CData(9.0)), identities);
    EXPECT_EQ(static_cast<const std::string&>(found->name), "Age");
    EXPECT_DOUBLE_EQ(found->data.number, 3.0);  // the entry keeps the value it was added with
    EXPECT_EQ(identities.size(), 1u);

    try {
        // Same name ignoring case, but the flag differs from the stored entry. The call must throw
        // and leave the collection at one entry.
        kvr::xml::equalsOrAddIdentity(CAttribute("age", AttributeType::NUMBER, false, CData(1.0)), identities);
        FAIL() << "expected an exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Attribute Age first has singleValued = true, but then singleValued = false");
    }
    EXPECT_EQ(identities.size(), 1u);

    kvr::xml::equalsOrAddIdentity(CAttribute("b", AttributeType::TEXT, CData(std::string("x"))), identities);
    kvr::xml::equalsOrAddIdentity(CAttribute("A0", AttributeType::TEXT, CData(std::string("y"))), identities);
    ASSERT_EQ(identities.size(), 3u);
    // Kept in name order ignoring case.
    EXPECT_EQ(static_cast<const std::string&>(identities[0].name), "A0");
    EXPECT_EQ(static_cast<const std::string&>(identities[1].name), "Age");
    EXPECT_EQ(static_cast<const std::string&>(identities[2].name), "b");
}
