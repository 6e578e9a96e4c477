/*
 * Exercises the accessors that read children, text, attributes, yes/no words and numbers from
 * TinyXML elements. The fixture parses one shared document anew for each test, and the tests query
 * it through the root element. Where an accessor takes a final flag for required content, both
 * settings are tried: a missing item is either an error or an empty result, while a null element
 * is an error even with the flag off. Error cases go through a helper that turns the exception
 * into its text, so the exact wording is part of what is tested.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <functional>

#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/xml/element_accessors.h"

namespace {

using namespace kvr::xml;

// Each element and attribute serves a particular edge case, so edits here can shift several tests.
// "empty" exists both as an empty attribute and as a child with text, and the ids differ in case
// to show exact matching.
const char* const kDocument = R"XML(<?xml version="1.0"?>
<root a="Mixed" empty="" yes="YES" other="maybe" n1="2.5" n2="1e3" n3="3abc" n4="abc" n5="true" n6="True">
  <child id="x">first</child>
  <child id="y"/>
  <child id="Z">third<inner/></child>
  <lead><first/>text</lead>
  <blank></blank>
  <empty>from child</empty>
  <comment><!--note--></comment>
</root>)XML";

class ElementAccessors : public testing::Test {
protected:
    void SetUp() override
    {
        document.Parse(kDocument);
        // A fatal failure here leaves SetUp before root is assigned, and GoogleTest then skips the
        // test body, so no test runs with a null root.
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        root = document.RootElement();
    }

    // Returns "no error" rather than an empty string, so a call that wrongly succeeds is easy to
    // recognise in the failure output.
    static std::string errorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const kvr_exception& e) {
            return e.what();
        }
        return "no error";
    }

    TiXmlDocument document;
    // Points into document, which owns the tree, so it is valid only as long as document keeps
    // that tree.
    const TiXmlElement* root = nullptr;
};

TEST_F(ElementAccessors, ChildrenAndTexts)
{
    const TiXmlElement* child = FirstChildElement(root, "child", true);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Attribute(child, "id", true), "x");
    EXPECT_EQ(FirstChildElement(root, "none", false), nullptr);
    EXPECT_EQ(errorOf([&] { FirstChildElement(root, "none", true); }), "<root> has no <none> child");
    EXPECT_EQ(errorOf([&] { FirstChildElement(nullptr, "child", false); }), "NULL parent input param");
    EXPECT_EQ(errorOf([&] { FirstChildValue(nullptr, "child", false); }), "NULL parent input param");
    EXPECT_EQ(errorOf([&] { FirstChildByAttribute(nullptr, "c", "i", "v", false); }), "NULL parent input param");

    EXPECT_EQ(FirstChildValue(root, "child", true), "first");
    EXPECT_EQ(FirstChildValue(root, "blank", true), "");  // exists, no content: no error
    EXPECT_EQ(FirstChildValue(root, "none", false), "");
    EXPECT_EQ(errorOf([&] { FirstChildValue(root, "none", true); }), "<root> has no <none> child");

    EXPECT_EQ(Text(FirstChildElement(root, "blank", true)), "");
    // Text returns the value of the first child node, whatever its kind. In TinyXML that value is
    // the characters of a text node, the tag name of an element and the content of a comment,
    // hence "third", "first" and "note" below.
    EXPECT_EQ(Text(FirstChildByAttribute(root, "child", "id", "Z", true)), "third");  // text, then element
    EXPECT_EQ(Text(FirstChildElement(root, "lead", true)), "first");                // first child's name
    EXPECT_EQ(Text(FirstChildElement(root, "comment", true)), "note");
    EXPECT_EQ(errorOf([&] { Text(nullptr); }), "NULL elem input param");
}

TEST_F(ElementAccessors, ChildByAttribute)
{
    const TiXmlElement* y = FirstChildByAttribute(root, "child", "id", "y", true);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->NoChildren(), true);
    EXPECT_EQ(FirstChildByAttribute(root, "child", "id", "z", false), nullptr);  // case differs
    EXPECT_EQ(errorOf([&] { FirstChildByAttribute(root, "child", "id", "z", true); }),
              "<root> has no <child> child with attribute 'id'=z");
    EXPECT_EQ(errorOf([&] { FirstChildByAttribute(root, "none", "id", "z", true); }), "<root> has no <none> child");
    EXPECT_EQ(FirstChildByAttribute(root, "none", "id", "z", false), nullptr);
}

TEST_F(ElementAccessors, Attributes)
{
    EXPECT_EQ(Attribute(root, "a", true), "Mixed");
    EXPECT_EQ(AttributeLC(root, "a", true), "mixed");
    EXPECT_EQ(Attribute(root, "empty", true), "");  // present and empty: no error
    EXPECT_EQ(Attribute(root, "none", false), "");
    EXPECT_EQ(errorOf([&] { Attribute(root, "none", true); }), "<root> has no attribute: none");
    EXPECT_EQ(errorOf([&] { AttributeLC(root, "none", true); }), "<root> has no attribute: none");
    EXPECT_EQ(errorOf([&] { Attribute(nullptr, "a", false); }), "NULL elem input param");

    // The empty attribute falls back to the child of the same name.
    EXPECT_EQ(AttributeOrChildValue(root, "empty", true), "from child");
    EXPECT_EQ(AttributeOrChildValue(root, "a", true), "Mixed");
    // The child <blank> exists but has no content, and here that counts as missing: an empty
    // result when optional, an error when required. FirstChildValue accepts the same element
    // without an error.
    EXPECT_EQ(AttributeOrChildValue(root, "blank", false), "");
    EXPECT_EQ(errorOf([&] { AttributeOrChildValue(root, "blank", true); }), "<root> has no attribute or child: blank");
    EXPECT_EQ(errorOf([&] { AttributeOrChildValue(root, "none", true); }), "<root> has no attribute or child: none");
    EXPECT_EQ(errorOf([&] { AttributeOrChildValue(nullptr, "a", true); }), "NULL elem input param");
}

TEST_F(ElementAccessors, YesNoAndNumbers)
{
    bool out = false;
    BinaryAttribute(root, "yes", out);
    EXPECT_TRUE(out);
    BinaryAttribute(root, "none", out);  // absent: false, whatever was there
    EXPECT_FALSE(out);
    // Set to true first, so that a write to false before the exception would be noticed.
    out = true;
    EXPECT_THROW(BinaryAttribute(nullptr, "yes", out), kvr_exception);
    EXPECT_TRUE(out);  // untouched by the failure

    // The last argument is a default for an absent or empty attribute only. "maybe" is present but
    // is no yes-word, so it gives false even though the default is true.
    EXPECT_TRUE(getBinaryAttribute(root, "none", true));
    EXPECT_TRUE(getBinaryAttribute(root, "empty", true));
    EXPECT_FALSE(getBinaryAttribute(root, "other", true));
    EXPECT_TRUE(getBinaryAttribute(root, "yes", false));

    TiXmlDocument doc;
    doc.Parse("<e f=\"FALSE\"/>");
    EXPECT_FALSE(getBinaryAttribute(doc.RootElement(), "f", true));

    // Reading stops at the first character that is not part of a number, so "3abc" gives 3 and
    // "abc" gives 0. The word "true" counts as 1 only in lower case, so "True" gives 0. An empty
    // attribute is 0, while an absent one throws.
    const struct {
        const char* name;
        double value;
    } numbers[] = {{"n1", 2.5}, {"n2", 1000}, {"n3", 3}, {"n4", 0}, {"n5", 1}, {"n6", 0}, {"empty", 0}};
    for (const auto& n : numbers) EXPECT_DOUBLE_EQ(NumberAttribute(root, n.name), n.value) << n.name;
    EXPECT_EQ(errorOf([&] { NumberAttribute(root, "none"); }), "<root> has no attribute: none");
}

}  // namespace
