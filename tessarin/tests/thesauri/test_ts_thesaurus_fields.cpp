/*
 * Checks the table that ties thesaurus column names to field numbers, the header and row functions
 * built on it, and the node type texts. The functions are called directly, so headers and rows are
 * built by hand and no thesaurus file is read. Failures are checked by the exception's formatted
 * text and often also by the log, whose wording differs from the exception's. A LogCapture must
 * therefore exist before the failing call, and the FAIL() after the call catches the case where
 * nothing is thrown.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tessarin/common/ts_exception.h"
#include "tessarin/network/ts_node_type.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"
#include "ts_test_log_capture.h"

using halvorn::TS_Exception;
using halvorn::TS_NodeType;
using halvorn::TS_ThesaurusFields;
using halvorn::TS_UString;
using Field = TS_ThesaurusFields::TS_ThesaurusField;

namespace {

using halvorn::test::LogCapture;

std::string Formatted(const TS_Exception& e)
{
    return e.FormattedDescription();
}

}  // namespace

// Numbers counted by hand in the published column list (languages in file
// order, english last, then the structural and attribute columns).
TEST(TSThesaurusFields, ColumnNamesAndNumbers)
{
    // The numbers follow the list and not the alphabet: kurdish (55) comes before konkani (56),
    // maithili (61) before magahi (62), and english (113) after zulu (112). Sorting the table
    // would shift these numbers and fail here.
    const std::vector<std::pair<const char*, unsigned>> cases = {
        {"akan", 0},
        {"chinese - mandarin", 18},
        {"farsi", 27},
        {"gan (chinese)", 31},
        {"kurdish", 55},
        {"konkani", 56},
        {"maithili", 61},
        {"magahi", 62},
        {"odia (oriya)", 71},
        {"portuguese", 76},
        {"tagalog (filipino)", 94},
        {"ukrainian", 101},
        {"urdu", 102},
        {"xiang (huananese)", 107},
        {"xhosa", 108},
        {"zulu", 112},
        {"english", 113},
        {"conceptfrom", 114},
        {"conceptto", 115},
        {"metaontology", 116},
        {"nodetype", 117},
        {"category 1", 119},
        {"category 3", 121},
        {"first name", 123},
        {"affect mean", 134},
        {"religious role", 138},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<unsigned>(TS_ThesaurusFields::ConvertToThesaurusField(TS_UString(c.first))),
                  c.second)
            << c.first;
        EXPECT_EQ(TS_ThesaurusFields::ConvertFieldToString(static_cast<Field>(c.second)),
                  TS_UString(c.first));
    }
    // The pairs above use literals, so these two lines check that the shared constants hold the
    // same texts as the table.
    EXPECT_EQ(halvorn::tfc_portugese, TS_UString("portuguese"));
    EXPECT_EQ(halvorn::tfc_category1, TS_UString("category 1"));
}

TEST(TSThesaurusFields, EveryFieldRoundTripsAndNamesAreDistinctLowerCase)
{
    std::set<std::string> names;
    // Casting the index to a field relies on the numbers running from 0 without a gap. A field
    // with no name would make ConvertFieldToString throw and end the test.
    for (unsigned i = 0; i < TS_ThesaurusFields::kFieldCount; ++i) {
        const Field field = static_cast<Field>(i);
        const TS_UString name = TS_ThesaurusFields::ConvertFieldToString(field);
        // Lowered on a copy, because toLower() changes the string in place and the original is
        // needed for the comparison.
        TS_UString lower(name);
        lower.toLower();
        EXPECT_EQ(name, lower) << i;
        EXPECT_EQ(TS_ThesaurusFields::ConvertToThesaurusField(name), field);
        // at() throws on a missing index, so a hole in this table ends the test instead of being
        // read as a field.
        EXPECT_EQ(TS_ThesaurusFields::_i_2_f.at(i), field);
        names.insert(std::string(name));
    }
    // The set drops repeats, so 139 names for the numbers 0 to 138 means that no two fields share
    // one. The sizes of the two maps then rule out extra entries, such as a second name for the
    // same field.
    EXPECT_EQ(names.size(), 139u);
    EXPECT_EQ(TS_ThesaurusFields::_s_2_f.size(), 139u);
    EXPECT_EQ(TS_ThesaurusFields::_f_2_s.size(), 139u);
}

TEST(TSThesaurusFields, UnknownNameIsLoggedAndThrows)
{
    LogCapture log;
    try {
        // The lookup is case-sensitive: "conceptfrom" is field 114, but "ConceptFrom" is unknown.
        // A mixed-case header has to be lowered before its names get here.
        TS_ThesaurusFields::ConvertToThesaurusField(TS_UString("ConceptFrom"));
        FAIL() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(Formatted(e), "<TESSARIN ERROR>:Unknown Thesaurus Field (ConceptFrom)");
    }
    EXPECT_EQ(log.Text(), "<TESSARIN ERROR>: Unknown Thesaurus Field:ConceptFrom\n");
    // No trimming either.
    EXPECT_THROW(TS_ThesaurusFields::ConvertToThesaurusField(TS_UString(" conceptfrom")), TS_Exception);
}

TEST(TSThesaurusFields, FieldOutsideTableIsLoggedAndThrows)
{
    LogCapture log;
    try {
        // 139 is the first number past the last field, 138. The number appears in the log line but
        // not in the exception.
        TS_ThesaurusFields::ConvertFieldToString(static_cast<Field>(139));
        FAIL() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(Formatted(e), "<TESSARIN ERROR>:Field doesn't exist by given field value");
    }
    EXPECT_EQ(log.Text(), "Unable to find thesaurus field:139\n");
}

TEST(TSThesaurusFields, MapFieldsTrimsAndKeepsFirstOfRepeatedColumn)
{
    // `header` holds bare pointers, so `owned` keeps the strings alive while MapFields reads and
    // changes them.
    std::vector<std::unique_ptr<TS_UString>> owned;
    std::vector<TS_UString*> header;
    // Once trimmed, the last cell repeats the first. The first position wins, so conceptfrom stays
    // at column 0 and does not move to 5.
    for (const char* name :
         {"conceptfrom ", " conceptto", "metaontology", "nodetype", "category 1", "conceptfrom"}) {
        owned.push_back(std::make_unique<TS_UString>(name));
        header.push_back(owned.back().get());
    }
    std::map<Field, unsigned> columns;
    TS_ThesaurusFields::MapFields(header, columns);
    const std::map<Field, unsigned> expected = {{TS_ThesaurusFields::TF_CONCEPT_FROM, 0},
                                                {TS_ThesaurusFields::TF_CONCEPT_TO, 1},
                                                {TS_ThesaurusFields::TF_META_ONTOLOGY, 2},
                                                {TS_ThesaurusFields::TF_NODE_TYPE, 3},
                                                {TS_ThesaurusFields::TF_CATEGORY1, 4}};
    EXPECT_EQ(columns, expected);
    // Trimming is done in the caller's own strings: the header cell "conceptfrom " has lost its
    // blank after the call.
    EXPECT_EQ(*header[0], TS_UString("conceptfrom"));
    EXPECT_EQ(*header[1], TS_UString("conceptto"));

    // One unknown name is enough to make the whole mapping throw.
    TS_UString bad("nosuchcolumn");
    std::vector<TS_UString*> badHeader = {&bad};
    LogCapture log;
    EXPECT_THROW(TS_ThesaurusFields::MapFields(badHeader, columns), TS_Exception);
}

TEST(TSThesaurusFields, CountFieldsCountsTabs)
{
    // The count is the number of tabs plus one: two tabs give 3, and "a\t" gives 2 because the
    // empty cell after the tab counts.
    EXPECT_EQ(TS_ThesaurusFields::CountFields(TS_UString("conceptfrom\tconceptto\tmetaontology")), 3u);
    EXPECT_EQ(TS_ThesaurusFields::CountFields(TS_UString("a\t")), 2u);
    // Without a tab there are no fields, even if the text holds column names, so a header of a
    // single column is refused too.
    for (const char* header : {"", "conceptfrom,conceptto"}) {
        LogCapture log;
        try {
            TS_ThesaurusFields::CountFields(TS_UString(header));
            FAIL() << "no exception for '" << header << "'";
        } catch (const TS_Exception& e) {
            EXPECT_EQ(Formatted(e), "<TESSARIN ERROR>:NO FIELDS FOUND IN THESAURUS");
        }
        // The message lists four required columns, but this function does not look for them: "a\t"
        // above passes with none of them.
        EXPECT_EQ(log.Text(),
                  "<TESSARIN ERROR>: Failed to find fields in header be sure it is tab separated "
                  "and contains 'conceptFrom','conceptTo','metaOntology' and 'nodeType'\n");
    }
}

TEST(TSThesaurusFields, FieldValueReturnsTheRowToken)
{
    TS_UString a("war"), b("conflict"), c("knowledge");
    std::vector<TS_UString*> row = {&a, &b, &c};
    std::map<Field, unsigned> columns = {{TS_ThesaurusFields::TF_CONCEPT_FROM, 0},
                                         {TS_ThesaurusFields::TF_META_ONTOLOGY, 2}};
    TS_ThesaurusFields fields;
    // Compared by address: META_ONTOLOGY maps to column 2, and the result is the row's own
    // pointer, not a copy of "knowledge".
    EXPECT_EQ(fields.FieldValue(columns, TS_ThesaurusFields::TF_META_ONTOLOGY, row), &c);
    try {
        // Valence, field 130, has no entry in `columns`, and the message gives that number instead
        // of a column name.
        fields.FieldValue(columns, TS_ThesaurusFields::TF_VALENCE, row);
        FAIL() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(Formatted(e), "<TESSARIN ERROR>:Unable to find a field with TF value of 130");
    }
    // A row shorter than the header is refused, not read past its end.
    std::vector<TS_UString*> shortRow = {&a};
    EXPECT_THROW(fields.FieldValue(columns, TS_ThesaurusFields::TF_META_ONTOLOGY, shortRow), TS_Exception);
}

TEST(TSNodeType, TextsAndValues)
{
    // Blanks around the word and its case do not matter.
    EXPECT_EQ(TS_NodeType::NodeType(TS_UString("  SpEcIfIc ")), TS_NodeType::SPECIFIC);
    EXPECT_EQ(TS_NodeType::NodeType(TS_UString("generic")), TS_NodeType::GENERIC);
    // A default node type is generic. The value 1 is specific, and 2 below is the first value
    // without a text.
    EXPECT_EQ(TS_NodeType::ToString(TS_NodeType()), TS_UString("generic"));
    EXPECT_EQ(TS_NodeType::ToString(TS_NodeType(1)), TS_UString("specific"));
    try {
        TS_NodeType::ToString(TS_NodeType(2));
        FAIL() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(Formatted(e), "<TESSARIN ERROR>:Invalid node type enum!!!\n");
    }
}

TEST(TSNodeType, InvalidTexts)
{
    {
        LogCapture log;
        try {
            TS_NodeType::NodeType(TS_UString(""));
            FAIL() << "no exception";
        } catch (const TS_Exception& e) {
            EXPECT_EQ(Formatted(e), "<TESSARIN ERROR>:NodeType string is empty and therefore invalid\n");
        }
        // Empty text is refused without a log line, unlike the unknown words below.
        EXPECT_EQ(log.Text(), "");
    }
    // Blanks only are trimmed to nothing and reported as an unknown word.
    const std::vector<std::pair<const char*, std::string>> cases = {{" Maybe ", "maybe"}, {"   ", ""}};
    // Both messages quote the word after trimming and lowering, so " Maybe " is reported as
    // "maybe". The log is compared as a whole, which is why each case opens its own capture.
    for (const auto& c : cases) {
        LogCapture log;
        try {
            TS_NodeType::NodeType(TS_UString(c.first));
            FAIL() << "no exception";
        } catch (const TS_Exception& e) {
            EXPECT_EQ(Formatted(e), "<TESSARIN ERROR>:" + c.second + " is not a valid node type\n");
        }
        EXPECT_EQ(log.Text(), c.second + " is not a valid nodetype\n");
    }
}
