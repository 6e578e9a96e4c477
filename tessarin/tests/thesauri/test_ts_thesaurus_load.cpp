/*
 * Loads small tab-separated files through TS_Thesaurus::Load and checks what they leave behind:
 * entries, derived aliases, log lines and messages on standard error. LoadText writes a file and
 * returns the failure text, so an empty result means that the load succeeded. The tests then look
 * entries up by phrase, and Row passes over the derived ones. A capture has to be open before the
 * load whose output it checks. The switches and the name thesaurus in TS_Settings are static, so
 * they are shared beyond a single thesaurus.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "hv_utils/hv_file.h"
#include "tessarin/thesauri/ts_agent_generalization_thesaurus.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "test_support/process_runner.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_text.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using test_support::ScratchDirectory;

namespace {

std::string S(const TS_UString& t) { return static_cast<std::string>(t); }

// The entries whose phrase (tokens joined) is `phrase`.
std::vector<TS_ThesaurusEntry*> WithPhrase(const TS_Thesaurus& thesaurus, const std::string& phrase) {
    // The match is exact and case-sensitive, so "Red Cross" does not find "RED CROSS". Several
    // entries may share a phrase, hence a list in the order of Entries().
    std::vector<TS_ThesaurusEntry*> found;
    for (TS_ThesaurusEntry* e : thesaurus.Entries())
        if (S(e->ConceptFrom().ConceptString()) == phrase) found.push_back(e);
    return found;
}

// The first entry with this phrase that is not derived. It throws if there is none, so a missing
// row fails the test with its phrase in the message and no null pointer is followed.
TS_ThesaurusEntry& Row(const TS_Thesaurus& thesaurus, const std::string& phrase) {
    for (TS_ThesaurusEntry* e : WithPhrase(thesaurus, phrase))
        if (!e->Derived()) return *e;
    throw std::runtime_error("no row " + phrase);
}

// Counts the derived entries alone, so a test can check aliases apart from the rows: three rows
// with four aliases give 4.
std::size_t Derived(const TS_Thesaurus& thesaurus) {
    std::size_t n = 0;
    for (const TS_ThesaurusEntry* e : thesaurus.Entries()) n += e->Derived() ? 1 : 0;
    return n;
}

// The test framework builds a new fixture for each test, so the directory and the settings guard
// are not shared between tests. The thesaurus is made in the test itself, which lets one test load
// several files into it or use several of them.
class ThesaurusLoad : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterStandardAttributeProfiles(); }

    // Loads `text` (written to a file) into `thesaurus`; returns the failure text, or "".
    std::string LoadText(TS_Thesaurus& thesaurus, const std::string& text, const std::string& name = "t.tsv") {
        _dir.write(name, text);
        // The exception ends inside MessageOf, and the thesaurus belongs to the caller, so entries
        // added before a failure can still be checked.
        return MessageOf([&] { thesaurus.Load(HV_String(_dir.file(name)), false, true); });
    }

    ScratchDirectory _dir{"ts_thesaurus"};
    test::SettingsGuard _settings;
};

TEST_F(ThesaurusLoad, MixedCaseHeaderWithBlanks) {
    TS_Thesaurus t(TS_DOMAIN_THESAURUS);
    LogCapture log;
    // Header cells are trimmed and lowered before they are matched, and the columns may come in
    // any order. Here the phrase is in the second cell and the concept in the last.
    EXPECT_EQ(LoadText(t, " NodeType \tConceptFrom\t metaOntology\tCONCEPTTO \nspecific\tParis\tlocation\tparis_fr\n"
                          "generic\tcity\tlocation\tcity\n"),
              "");
    ASSERT_EQ(t.Entries().size(), 2u);
    const TS_ThesaurusEntry& paris = Row(t, "Paris");
    EXPECT_EQ(S(paris.ConceptTo().Text()), "paris_fr");  // no attribute: no title casing
    EXPECT_EQ(paris.Ontology().Type(), TS_Ontology::LOCATION);
    EXPECT_EQ(paris.NodeType().Value(), TS_NodeType::SPECIFIC);
    // The node type picks the class of the entry: a specific row becomes a proper name entry, a
    // generic one does not.
    EXPECT_NE(dynamic_cast<const TS_ProperNameThesaurusEntry*>(&paris), nullptr);
    EXPECT_EQ(dynamic_cast<const TS_ProperNameThesaurusEntry*>(&Row(t, "city")), nullptr);
    EXPECT_EQ(paris.Type(), TS_DOMAIN_THESAURUS);
    // FileName() is the bare name, while Paths() below holds the full path followed by a newline.
    EXPECT_EQ(paris.FileName(), "t.tsv");
    EXPECT_NE(log.Text().find("Loading thesaurus: " + _dir.file("t.tsv") + " cf_columns:1\n"), std::string::npos);
    EXPECT_NE(log.Text().find("Adding thesaurus file " + _dir.file("t.tsv") + "\n"), std::string::npos);
    // The parse time is whole seconds of wall time: 0 alone, more on a loaded machine.
    EXPECT_TRUE(std::regex_search(log.Text(), std::regex("Parse thesaurus: [0-9]+ seconds\n"))) << log.Text();
    EXPECT_EQ(t.Paths(), _dir.file("t.tsv") + "\n");
}

TEST_F(ThesaurusLoad, HeaderFailures) {
    TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
    LogCapture log;
    // An unknown column stops the load before any row is added, even though the row has valid
    // values in the four known columns.
    EXPECT_EQ(LoadText(t, "conceptfrom\tconceptto\tmetaontology\tnodetype\tcolour\nred\tred\tbelief\tgeneric\tx\n"),
              "<TESSARIN ERROR>:Unknown Thesaurus Field (colour)");
    EXPECT_TRUE(t.Entries().empty());
    // Blanks do not separate columns, so this header counts as having no fields.
    EXPECT_EQ(LoadText(t, "conceptfrom conceptto\nred\n", "notabs.tsv"), "<TESSARIN ERROR>:NO FIELDS FOUND IN THESAURUS");
    // A missing file fails in the file class.
    EXPECT_EQ(MessageOf([&] { t.Load(HV_String(_dir.file("missing.tsv")), false, true); })
                  .rfind("Failed to open file " + _dir.file("missing.tsv") + " good=", 0),
              0u);
}

TEST_F(ThesaurusLoad, NoMetaOntologySkipsEveryRow) {
    TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
    LogCapture log;
    // A missing metaontology column is not an error: the load succeeds and skips the rows. An
    // unknown value in such a column does fail the load, as the next test shows.
    EXPECT_EQ(LoadText(t, "conceptfrom\tconceptto\tnodetype\nred\tred\tgeneric\nblue\tblue\tgeneric\n"), "");
    EXPECT_TRUE(t.Entries().empty());
    std::size_t lines = 0;
    // The search restarts one character past the last match. Without ++at it would find the same
    // line forever.
    for (std::size_t at = 0; (at = log.Text().find("No MetaOntology found in thesarus\n", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 2u);
}

TEST_F(ThesaurusLoad, BadRowFailsAfterTheGoodRowsWereAdded) {
    TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
    LogCapture log;
    // Rows 2 and 4 are bad, one for its ontology and one for its empty phrase. Reading goes on to
    // the end, and the exception comes after that, so the row for green is still added.
    EXPECT_EQ(LoadText(t, "conceptfrom\tconceptto\tmetaontology\tnodetype\nred\tred\tbelief\tgeneric\n"
                          "blue\tblue\tcolour\tgeneric\n\"\"\tnothing\tbelief\tgeneric\n\tempty\tbelief\tgeneric\n"
                          "green\tgreen\tbelief\tgeneric\n"),
              "<TESSARIN ERROR>:Errors in thesarusu\n");
    // The three are red, green and the row whose phrase is two double quotes.
    EXPECT_EQ(t.Entries().size(), 3u);
    EXPECT_NE(log.Text().find("colour is not a valid ontology"), std::string::npos);
    EXPECT_NE(log.Text().find("Invalid thesaurus entry on line:2 "), std::string::npos);
    // An empty phrase fails its row (a cell of two quotes is not empty).
    EXPECT_NE(log.Text().find("Invalid thesaurus entry on line:4 "), std::string::npos);
    EXPECT_NE(log.Text().find("Concept From is Empty!"), std::string::npos);
    // The entries refer to a file object the thesaurus keeps.
    ASSERT_EQ(t.Files().size(), 1u);
    EXPECT_EQ(Row(t, "red").FileName(), "t.tsv");
    EXPECT_EQ(dynamic_cast<const TS_ThesaurusEntryA&>(Row(t, "green")).File(), t.Files().front());
}

// A row that cannot be loaded is named on standard error by its file, its
// line in the file (the header is line 1) and the reason; ten rows at most,
// then their count. The load still fails after the good rows.
TEST_F(ThesaurusLoad, RowsThatFailAreToldByFileLineAndReason) {
    TS_Thesaurus t(TS_DOMAIN_THESAURUS);
    LogCapture log;
    test::ErrorCapture told;
    const std::string path = _dir.file("t.tsv");
    EXPECT_EQ(LoadText(t, "conceptFrom\tconceptTo\tmetaOntology\tnodeType\n"
                          "crane\tlifting_gear\t\t\n"
                          "harbor\tport\tlocation\tgeneric\n"
                          "\n"
                          "pier\tpier\twizard\tgeneric\n"
                          "\tempty\tbelief\tgeneric\n"),
              "<TESSARIN ERROR>:Errors in thesarusu\n");
    EXPECT_EQ(told.Text(), path + ", line 2: Ontology string is empty and therefore invalid; the row is not loaded\n" +
                               path + ", line 5: wizard is not a valid ontology; the row is not loaded\n" + path +
                               ", line 6: Concept From is Empty!; the row is not loaded\n");
    EXPECT_EQ(WithPhrase(t, "harbor").size(), 1u);

    // Twelve bad rows: the first ten by line, then one count.
    TS_Thesaurus many(TS_DOMAIN_THESAURUS);
    std::string text = "conceptFrom\tconceptTo\tmetaOntology\tnodeType\n";
    for (int i = 0; i < 12; ++i) text += "w" + std::to_string(i) + "\tw\tnone\tgeneric\n";
    // A capture of its own, so the text holds the lines of this load alone: ten rows and one count
    // make 11.
    test::ErrorCapture second;
    EXPECT_EQ(LoadText(many, text, "many.tsv"), "<TESSARIN ERROR>:Errors in thesarusu\n");
    std::vector<std::string> lines;
    std::istringstream in(second.Text());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // This must stop the test on a wrong count, because the lines below index up to lines[10].
    ASSERT_EQ(lines.size(), 11u) << second.Text();
    EXPECT_EQ(lines[0], _dir.file("many.tsv") + ", line 2: none is not a valid ontology; the row is not loaded");
    EXPECT_EQ(lines[9], _dir.file("many.tsv") + ", line 11: none is not a valid ontology; the row is not loaded");
    EXPECT_EQ(lines[10], _dir.file("many.tsv") + ": 2 more rows could not be loaded; the log names them");
}

TEST_F(ThesaurusLoad, RemoveQuotes) {
    // A pair of double quotes is removed first, then a pair of single quotes inside it, so
    // "'word'" in double quotes becomes word. Single quotes without double ones around them stay,
    // as does a quote without its partner. Two double quotes with nothing between them are kept,
    // which is why such a cell does not count as an empty phrase.
    struct Case {
        std::string in, out;
    } cases[] = {{"\"'word'\"", "word"}, {"\"\"", "\"\""},  {"\"a\"", "a"},     {"\"'a'\"", "a"},
                 {"'word'", "'word'"},   {"\"word", "\"word"}, {"\"'w'", "\"'w'"}, {"", ""}};
    for (const Case& c : cases) {
        // RemoveQuotes changes its argument in place, so each case needs a string of its own.
        TS_UString text(c.in);
        TS_Thesaurus::RemoveQuotes(text);
        EXPECT_EQ(S(text), c.out) << c.in;
    }
}

TEST_F(ThesaurusLoad, CellRules) {
    TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
    LogCapture log;
    // All four rows load. An odd acronym, affect mean or valence is tolerated, whereas a bad
    // ontology fails its row.
    EXPECT_EQ(LoadText(t, "conceptfrom\tmetaontology\tnodetype\tacronym\taffect mean\tvalence\tconceptto\n"
                          "\"'quoted'\"\tbelief\tgeneric\t\t\t\t\n"
                          "calm\tbelief\tgeneric\t\t1.5\tPOSITIVE\tcalm_state\n"
                          "glad\tbelief\tgeneric\tmaybe\t-0.25\tjolly\tglad\n"
                          "WHO\torganization\tgeneric\tYes\t\t\twho\n"),
              "");
    // An empty conceptto cell gives the raw conceptfrom cell, quotes included.
    EXPECT_EQ(S(Row(t, "quoted").ConceptTo().Text()), "\"'quoted'\"");
    // Affect mean above 1: kept as attribute text, mean 0.
    const TS_ThesaurusEntry& calm = Row(t, "calm");
    EXPECT_EQ(S(calm.Attributes().Attribute(TS_ThesaurusFields::TF_AFFECT_MEAN).Value()), "1.5");
    EXPECT_EQ(calm.AffectMean(), 0.0);
    // A value within range is taken as a number, sign included, and marked as set.
    EXPECT_DOUBLE_EQ(Row(t, "glad").AffectMean(), -0.25);
    EXPECT_TRUE(Row(t, "glad").AffectMeanSet());
    EXPECT_NE(log.Text().find("maybe is not a valid acronym field value\n"), std::string::npos);
    // An unknown acronym text is logged and counts as no, while "Yes" is accepted despite its
    // capital.
    EXPECT_FALSE(Row(t, "glad").Acronym());
    EXPECT_TRUE(Row(t, "WHO").Acronym());
    // A valence that differs only in case passes; another text warns and is stored.
    EXPECT_EQ(log.Text().find("Token (130) = POSITIVE"), std::string::npos);
    // 130 is the field number of valence.
    EXPECT_NE(log.Text().find("Token (130) = jolly --  valid values for "), std::string::npos);
    EXPECT_EQ(S(Row(t, "glad").Attributes().Attribute(TS_ThesaurusFields::TF_VALENCE).Value()), "jolly");
}

TEST_F(ThesaurusLoad, SamePathTwiceAddsEntriesTwiceAndKeepsOneFile) {
    TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
    LogCapture log;
    const std::string text = "conceptfrom\tconceptto\tmetaontology\tnodetype\nred\tred\tbelief\tgeneric\n";
    EXPECT_EQ(LoadText(t, text), "");
    EXPECT_EQ(LoadText(t, text), "");
    // A second load of the same path neither replaces nor skips the earlier rows: one row loaded
    // twice makes two entries.
    EXPECT_EQ(t.Entries().size(), 2u);
    // Stops the test if the list is empty, since front() below needs an element.
    ASSERT_EQ(t.Files().size(), 1u);
    EXPECT_NE(log.Text().find(_dir.file("t.tsv") + " already in list " + _dir.file("t.tsv")), std::string::npos);
    // Both entries have to point at the one file object in the list, so the second load must use
    // the object kept from the first.
    for (TS_ThesaurusEntry* e : t.Entries())
        EXPECT_EQ(dynamic_cast<TS_ThesaurusEntryA&>(*e).File(), t.Files().front());
    EXPECT_EQ(t.LastFileLoaded(), _dir.file("t.tsv"));
}

TEST_F(ThesaurusLoad, ColumnOrdersPerFileShortRowsBlankRowsAndCrLf) {
    TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
    LogCapture log;
    // The concept is the last column, so a carriage return left on the line would show up in
    // "Lyon_City". The empty line and the line of blanks are skipped, and the dog row has three of
    // the five cells.
    EXPECT_EQ(LoadText(t, "conceptfrom\tmetaontology\tnodetype\tcountry\tconceptto\r\n"
                          "Lyon\tlocation\tspecific\tfrance\tlyon_city\r\n"
                          "\r\n"
                          "   \r\n"
                          "dog\tresource\tgeneric\r\n",
                       "a.tsv"),
              "");
    // The columns are mapped anew for each file. With the order of a.tsv, "generic" would be read
    // as the phrase.
    EXPECT_EQ(LoadText(t, "nodetype\tconceptto\tconceptfrom\tmetaontology\ngeneric\tcat\tkitty\tresource\n", "b.tsv"), "");
    EXPECT_EQ(t.Entries().size(), 3u);
    // CR LF: no carriage return in the last cell.
    EXPECT_EQ(S(Row(t, "Lyon").ConceptTo().Text()), "Lyon_City");
    // A short row does not keep the earlier row's cells.
    const TS_ThesaurusEntry& dog = Row(t, "dog");
    // With no cell for the concept, the phrase is used. A cell left over from the row above would
    // give lyon_city here and a country below.
    EXPECT_EQ(S(dog.ConceptTo().Text()), "dog");
    EXPECT_FALSE(dog.HasValidAttributes());
    EXPECT_EQ(S(Row(t, "kitty").ConceptTo().Text()), "cat");
    EXPECT_EQ(log.Text().find("Invalid thesaurus entry"), std::string::npos);
}

TEST_F(ThesaurusLoad, FirstAndLastNamesFeedTheAgentGeneralizationThesaurus) {
    TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
    LogCapture log;
    // The names go to the static TS_Settings::_agthes and not just to `t`. They need to be names
    // no other test loads, or an entry added earlier could satisfy the checks without this load.
    EXPECT_EQ(LoadText(t, "conceptfrom\tconceptto\tmetaontology\tnodetype\tfirst name\tlast name\n"
                          "Zebulon Quartermaine\tzebulon_quartermaine\tagent\tspecific\tZebulon\tQuartermaine\n"),
              "");
    TS_UString first("zebulon"), last("quartermaine");
    // The probes are there to be compared: AlreadyContains returns the entry it holds that
    // matches. They are lower case while the file has capitals, so case does not affect the match.
    TS_AgentGeneralizationThesaurusEntry probeFirst{TS_ConceptFrom{first}, TS_ConceptTo{first}, TS_UString("agent"), TS_UString("specific"),
                                                    TS_AGENT_GENERALIZATION_THESAURUS, false,
                                                    TS_AgentGeneralizationThesaurusEntry::FIRST_NAME};
    TS_AgentGeneralizationThesaurusEntry probeLast{TS_ConceptFrom{last}, TS_ConceptTo{last}, TS_UString("agent"), TS_UString("specific"),
                                                   TS_AGENT_GENERALIZATION_THESAURUS, false,
                                                   TS_AgentGeneralizationThesaurusEntry::LAST_NAME};
    // dynamic_cast passes a null pointer through, so the assertion below covers both a name that
    // was not found and an entry of another class.
    auto* held = dynamic_cast<TS_AgentGeneralizationThesaurusEntry*>(TS_Settings::_agthes.AlreadyContains(probeFirst));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(S(held->ConceptTo().Text()), "Zebulon");
    EXPECT_EQ(held->GeneralizedAgentType(), TS_AgentGeneralizationThesaurusEntry::FIRST_NAME);
    // Such an entry carries this fixed text as its file name, not t.tsv.
    EXPECT_EQ(held->FileName(), "Auto Generated From First and Last Names");
    EXPECT_NE(TS_Settings::_agthes.AlreadyContains(probeLast), nullptr);
}

// ------------------------------------------------------------- derived entries

TEST_F(ThesaurusLoad, NameOrderAliasesOfASpecificAgent) {
    // One agent that qualifies and two that do not: Bo Kim is generic, and Cy Orr has an empty
    // last name cell.
    const std::string text = "conceptfrom\tconceptto\tmetaontology\tnodetype\tfirst name\tlast name\n"
                             "Ann Lee\tann_lee\tagent\tspecific\tAnn\tLee\n"
                             "Bo Kim\tbo_kim\tagent\tgeneric\tBo\tKim\n"
                             "Cy Orr\tcy_orr\tagent\tspecific\tCy\t\n";
    {
        TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
        LogCapture log;
        EXPECT_EQ(LoadText(t, text), "");
        // Only the specific agent with both names gets the four aliases.
        EXPECT_EQ(Derived(t), 4u);
        // The aliases are built from the two name cells: last first, last,first with and without a
        // blank, and last first last. They all lead to the row's concept, ann_lee.
        for (const char* alias : {"Lee Ann", "Lee,Ann", "Lee, Ann", "Lee Ann Lee"}) {
            const auto found = WithPhrase(t, alias);
            ASSERT_EQ(found.size(), 1u) << alias;
            EXPECT_TRUE(found[0]->Derived());
            EXPECT_EQ(S(found[0]->ConceptTo().Text()), "ann_lee");
            EXPECT_EQ(found[0]->Language(), TS_Language::TL_ENGLISH);
        }
    }
    {
        // Set before the load, because the aliases are made while the rows are read.
        TS_Settings::_enable_case_sensitive_thesaurus = true;
        TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
        LogCapture log;
        EXPECT_EQ(LoadText(t, text, "cs.tsv"), "");
        // Phrases 1, 2 and 4 also upper, lower and title cased: 3 * 4 + 1.
        EXPECT_EQ(Derived(t), 13u);
        // The form with a comma and a blank is the one phrase without case variants, the + 1 in
        // the sum above.
        EXPECT_EQ(WithPhrase(t, "LEE, ANN").size(), 0u);
        EXPECT_EQ(WithPhrase(t, "LEE ANN LEE").size(), 1u);
        EXPECT_EQ(WithPhrase(t, "lee,ann").size(), 1u);
        // Equal spellings are not merged, so both count towards the 13.
        EXPECT_EQ(WithPhrase(t, "Lee Ann").size(), 2u);  // as written and title-cased
    }
    {
        // The switch is static and keeps its value after the block above, so it is turned off by
        // hand. This leaves the permutation switch as the one under test.
        TS_Settings::_enable_case_sensitive_thesaurus = false;
        TS_Settings::_enable_proper_name_permutations = false;
        TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
        LogCapture log;
        EXPECT_EQ(LoadText(t, text, "off.tsv"), "");
        EXPECT_EQ(Derived(t), 0u);
    }
}

TEST_F(ThesaurusLoad, ProperNameConceptToTitleCaseAndCaseAliases) {
    TS_Settings::_enable_case_sensitive_thesaurus = true;
    TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
    LogCapture log;
    EXPECT_EQ(LoadText(t, "conceptfrom\tconceptto\tmetaontology\tnodetype\tcountry\n"
                          "united states\tunited_states\tlocation\tspecific\tusa\n"
                          "new york\tnew york_city\tlocation\tspecific\t\n"
                          "Red Cross\tred cross\torganization\tspecific\tch\n"),
              "");
    // Title casing applies to each part between underscores.
    EXPECT_EQ(S(Row(t, "united states").ConceptTo().Text()), "United_States");
    // Without any attribute the concept stays as written.
    EXPECT_EQ(S(Row(t, "new york").ConceptTo().Text()), "new york_city");
    // Two capitalised words: lower- and upper-case aliases, no title-case one.
    EXPECT_EQ(WithPhrase(t, "red cross").size(), 1u);
    EXPECT_EQ(WithPhrase(t, "RED CROSS").size(), 1u);
    // The one match is the row itself. A title-case alias would be spelled the same and make it
    // two, as with "Lee Ann" in the test before.
    EXPECT_EQ(WithPhrase(t, "Red Cross").size(), 1u);
    // Title casing also works on parts divided by a blank.
    EXPECT_EQ(S(Row(t, "Red Cross").ConceptTo().Text()), "Red Cross");
}

TEST_F(ThesaurusLoad, HandleAlias) {
    TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
    LogCapture log;
    // A phrase that starts with '@' gets a second entry without the sign, leading to the same
    // concept. The row is generic, so this does not depend on a specific node type.
    EXPECT_EQ(LoadText(t, "conceptfrom\tconceptto\tmetaontology\tnodetype\n@amy\tamy_jones\tagent\tgeneric\n"
                          "@\tat_sign\tresource\tgeneric\n"),
              "");
    const auto alias = WithPhrase(t, "amy");
    ASSERT_EQ(alias.size(), 1u);
    EXPECT_TRUE(alias[0]->Derived());
    EXPECT_EQ(S(alias[0]->ConceptTo().Text()), "amy_jones");
    // Two rows and one alias make three.
    EXPECT_EQ(t.Entries().size(), 3u);  // '@' alone gets no alias
}

}  // namespace
