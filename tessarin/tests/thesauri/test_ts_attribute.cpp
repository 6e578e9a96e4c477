/*
 * Checks thesaurus attributes, values tied to a profile that gives the column's name, type and
 * permitted values. Profiles are found through a static registry by field number, so the fixture
 * registers the standard ones before a test runs, and attributes refer to those shared objects
 * instead of copying them. The tests follow an attribute from its written form, column name and
 * value with a tab between, back through Load, and check what remains when loading fails. The last
 * one covers the set that holds a single attribute for a field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tessarin/thesauri/ts_attribute.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/thesauri/ts_thesaurus_attributes.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"

using halvorn::TS_Attribute;
using halvorn::TS_AttributeProfile;
using halvorn::TS_Exception;
using halvorn::TS_ThesaurusAttributes;
using halvorn::TS_ThesaurusFields;
using halvorn::TS_UString;

namespace {

using halvorn::test::LogCapture;

class TSAttribute : public ::testing::Test {
protected:
    void SetUp() override { halvorn::test::RegisterStandardAttributeProfiles(); }

    // Owns the tokens of a line split at tabs.
    struct Tokens {
        explicit Tokens(const TS_UString& line)
        {
            TS_UString::Tokenize(line, list, TS_UString("\t"), {}, true);
        }
        // The tokenizer fills the list with pointers whose strings are the caller's to delete.
        ~Tokens()
        {
            for (TS_UString* t : list) delete t;
        }
        std::vector<TS_UString*> list;
    };
};

}  // namespace

TEST_F(TSAttribute, RegisteredProfiles)
{
    const TS_AttributeProfile* type = TS_AttributeProfile::Profile(TS_ThesaurusFields::TF_NODE_TYPE);
    EXPECT_EQ(type->Name(), TS_UString("type"));
    EXPECT_EQ(type->Type(), TS_AttributeProfile::TEXT);
    // The outer parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(type->ValidValues(), (std::vector<TS_UString>{"generic", "specific"}));
    EXPECT_EQ(TS_AttributeProfile::Profile(TS_ThesaurusFields::TF_POTENCY)->Type(),
              TS_AttributeProfile::NUMERIC);

    // Every attribute column has a profile except "category 1" to "category 3".
    for (unsigned f = 117; f <= 138; ++f) {
        const auto field = static_cast<TS_ThesaurusFields::TS_ThesaurusField>(f);
        if (f >= 119 && f <= 121) {
            try {
                TS_AttributeProfile::Profile(field);
                // Reached only if no exception came; FAIL leaves the whole test, not just this
                // block.
                FAIL() << "profile for " << f;
            } catch (const TS_Exception& e) {
                EXPECT_EQ(
                    std::string(e.FormattedDescription()),
                    "<TESSARIN ERROR>:No attribute profile found for field(" + std::to_string(f) + ")\n");
            }
        } else {
            EXPECT_EQ(TS_AttributeProfile::Profile(field)->Field(), field);
        }
    }
}

TEST_F(TSAttribute, SecondProfileForAFieldIsListedButNotAnswered)
{
    const auto country = TS_ThesaurusFields::TF_COUNTRY;
    const TS_AttributeProfile* first = TS_AttributeProfile::Profile(country);
    // Counted instead of assumed to be 1, because the registry is static and shared by the tests
    // of the program.
    const auto before =
        std::count(TS_AttributeProfile::_fields.begin(), TS_AttributeProfile::_fields.end(), country);
    {
        // Constructing a profile is enough to enter it in the registry. The inner block ends its
        // life before the last check, which shows that the lookup still gives the first profile
        // afterwards.
        TS_AttributeProfile second(TS_AttributeProfile::TEXT, TS_UString("nation"), country, {});
        EXPECT_EQ(TS_AttributeProfile::Profile(country), first);
        EXPECT_EQ(
            std::count(TS_AttributeProfile::_fields.begin(), TS_AttributeProfile::_fields.end(), country),
            before + 1);
    }
    EXPECT_EQ(TS_AttributeProfile::Profile(country)->Name(), TS_UString("country"));
}

TEST_F(TSAttribute, WriteAndLoadAgree)
{
    const TS_AttributeProfile& valence = *TS_AttributeProfile::Profile(TS_ThesaurusFields::TF_VALENCE);
    TS_Attribute written(valence, TS_UString("positive"));
    // Write appends without a separator of its own, so "x" runs straight into "valence".
    TS_UString line("x");
    written.Write(line);
    EXPECT_EQ(line, TS_UString("xvalence\tpositive"));

    TS_UString bare;
    written.Write(bare);
    Tokens tokens(bare);
    // Starts with another profile and another value, so the checks prove that Load replaces both.
    TS_Attribute loaded(*TS_AttributeProfile::Profile(TS_ThesaurusFields::TF_GENDER), TS_UString("m"));
    unsigned index = 0;
    loaded.Load(tokens.list, index);
    // The index has moved past the two tokens read, column name and value, and stands where a next
    // attribute would begin.
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(loaded.Value(), TS_UString("positive"));
    // Addresses are compared: the attribute refers to the registered profile itself.
    EXPECT_EQ(&loaded.AttributeProfile(), &valence);
    EXPECT_EQ(loaded.Description(), TS_UString("valence"));
}

TEST_F(TSAttribute, FailedLoadKeepsTheAttribute)
{
    const TS_AttributeProfile& gender = *TS_AttributeProfile::Profile(TS_ThesaurusFields::TF_GENDER);
    struct Case {
        const char* line;
        unsigned index;
        unsigned indexAfter;
        std::string message;
        std::string log;
    };
    // "category 1" is a known column without a profile, while "colour" is no column at all and is
    // logged as well. In both the name is consumed before the failure, so the index ends at 1.
    // With too few tokens it stays put: at index 1 of 2, "positive" would be a name with no value
    // after it.
    const std::vector<Case> cases = {
        {"category 1\tred", 0, 1, "No attribute profile found for field(119)\n", ""},
        {"colour\tred", 0, 1, "Unknown Thesaurus Field (colour)",
         "<TESSARIN ERROR>: Unknown Thesaurus Field:colour\n"},
        // Too few tokens: nothing is read.
        {"valence", 0, 0, "Attribute needs a column name and a value at token 0 of 1\n", ""},
        {"valence\tpositive", 1, 1, "Attribute needs a column name and a value at token 1 of 2\n", ""},
    };
    for (const Case& c : cases) {
        TS_Attribute attribute(gender, TS_UString("female"));
        Tokens tokens{TS_UString(c.line)};
        unsigned index = c.index;
        LogCapture log;
        try {
            attribute.Load(tokens.list, index);
            FAIL() << c.line;
        } catch (const TS_Exception& e) {
            EXPECT_EQ(std::string(e.FormattedDescription()), "<TESSARIN ERROR>:" + c.message);
        }
        EXPECT_EQ(log.Text(), c.log);
        EXPECT_EQ(index, c.indexAfter) << c.line;
        // Value and profile are untouched after a failure, even in the cases where the index has
        // moved on.
        EXPECT_EQ(attribute.Value(), TS_UString("female"));
        EXPECT_EQ(&attribute.AttributeProfile(), &gender);
    }
}

TEST_F(TSAttribute, AccessorsCopyAndPrinters)
{
    const TS_AttributeProfile& affect = *TS_AttributeProfile::Profile(TS_ThesaurusFields::TF_AFFECT_MEAN);
    TS_Attribute attribute(affect, TS_UString("-0.25"));
    EXPECT_EQ(attribute.Description(), TS_UString("affect mean"));
    EXPECT_EQ(attribute.Field(), TS_ThesaurusFields::TF_AFFECT_MEAN);
    // Pins the number behind the name, which also appears in error messages.
    EXPECT_EQ(static_cast<unsigned>(attribute.Field()), 134u);
    EXPECT_TRUE(attribute.ValidValues().empty());

    TS_Attribute copy(attribute);
    EXPECT_EQ(copy.Value(), TS_UString("-0.25"));
    EXPECT_EQ(&copy.AttributeProfile(), &affect);
    const TS_AttributeProfile& valence = *TS_AttributeProfile::Profile(TS_ThesaurusFields::TF_VALENCE);
    // Changes the profile and leaves the value alone, without checking one against the other:
    // "-0.25" is not among valence's permitted values.
    copy.SetAttributeProfile(valence);
    EXPECT_EQ(copy.Description(), TS_UString("valence"));
    EXPECT_EQ(copy.Value(), TS_UString("-0.25"));

    std::ostringstream out;
    out << TS_Attribute(valence, TS_UString("positive"));
    EXPECT_EQ(out.str(),
              "Attribute:Value=positive Attribute Profile=Field Name :valence Valid Values:"
              "[ positive ][ negative ][ unknown ][ uncertain ][ neutral ]");
    std::ostringstream none;
    none << affect;
    // With no permitted values, the label is printed with nothing after it.
    EXPECT_EQ(none.str(), "Field Name :affect mean Valid Values:");
}

TEST_F(TSAttribute, ThesaurusAttributesKeepOnePerField)
{
    TS_ThesaurusAttributes attributes;
    const auto category = TS_ThesaurusFields::TF_CATEGORY;
    EXPECT_TRUE(attributes.SetAttribute(category, TS_UString("first")).second);
    // The flag is true for a replacement too, so it does not tell whether the field was new; the
    // size does.
    EXPECT_TRUE(attributes.SetAttribute(category, TS_UString("second")).second);
    EXPECT_EQ(attributes.Size(), 1u);
    EXPECT_EQ(attributes.Attribute(category).Value(), TS_UString("second"));
    EXPECT_EQ(attributes.Attribute(category).Description(), TS_UString("category"));

    try {
        attributes.Attribute(TS_ThesaurusFields::TF_COUNTRY);
        FAIL() << "no exception";
    } catch (const TS_Exception& e) {
        // Asking for a field that was not set throws and names it by number, here 122 for the
        // country.
        EXPECT_EQ(std::string(e.FormattedDescription()),
                  "<TESSARIN ERROR>:Attribute 122 doesn't exists for this entry\n");
    }
    // This field has no profile, so setting it throws and must leave no half-made entry behind, as
    // the next two checks confirm.
    EXPECT_THROW(attributes.SetAttribute(TS_ThesaurusFields::TF_CATEGORY2, TS_UString("x")), TS_Exception);
    EXPECT_EQ(attributes.Attributes().count(TS_ThesaurusFields::TF_CATEGORY2), 0u);
    EXPECT_EQ(attributes.Size(), 1u);
}
