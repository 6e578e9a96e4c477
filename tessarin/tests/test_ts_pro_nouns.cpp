/*
 * Checks that pronouns are listed from a tab-separated table and then replaced in a text by the
 * person they refer to. A test writes a table to a scratch directory, loads it, puts thesaurus
 * entries on some words of a text and calls Apply, which looks back from a pronoun for an entry of
 * fitting gender and kind. The fixture owns the entries, the engine with its replacement counts,
 * and the log that the tests search. Attribute profiles are registered before anything else.
 * Further tests cover faulty tables and adding languages from several threads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tessarin/ts_exception.h"
#include "tessarin/ts_gender.h"
#include "tessarin/ts_person.h"
#include "tessarin/ts_pro_nouns.h"
#include "tessarin/ts_thesaurus_entry.h"
#include "test_support/process_runner.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_text.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::Occurrences;
using halvorn::test::MessageOf;
using halvorn::test::TestEngine;
using halvorn::test::TestText;
using test_support::ScratchDirectory;

namespace {

// Five pronoun lines and an empty one. The gender column mixes cases on purpose, and "He" repeats
// "he" with other values to show which line is kept.
const char* kPronouns =
    "english\tgender\tperson\nhe\tMale\tthird\nshe\tfemale\tthird\ni\tany\tfirst\nthey\tany\tthird\n"
    "He\tfemale\tfirst\n\n";

// Members are destroyed in reverse order, so the kept entries go first and the scratch directory
// last.
class ProNouns : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterStandardAttributeProfiles(); }
    HV_String Write(const std::string& name, const std::string& text) {
        _dir.write(name, text);
        return HV_String(_dir.file(name));
    }
    // Writes the table as p.tsv and loads it for the given languages. The result is not returned
    // if Load throws, which LoadFailures relies on.
    std::unique_ptr<TS_ProNouns> Loaded(const std::string& text, std::vector<HV_String> languages = {HV_String("english")}) {
        std::unique_ptr<TS_ProNouns> p(new TS_ProNouns(Write("p.tsv", text), false, languages));
        p->Load(false);
        return p;
    }
    // A thesaurus entry for a person, organisation or the like; `gender`
    // empty: no gender attribute; `country` adds another attribute.
    TS_ThesaurusEntryA& Entry(const std::string& concept, const char* ontology, const char* nodeType,
                              const std::string& gender, bool country = false,
                              TS_ThesaurusType type = TS_UNIVERSAL_THESAURUS) {
        // Texts hold plain pointers to entries, so the fixture owns them until the test ends. The
        // vector may grow without moving an entry, because it stores pointers; the case table
        // below depends on this when it collects addresses.
        _kept.emplace_back(new TS_ThesaurusEntryA(TS_ConceptFrom(TS_UString(concept)), TS_ConceptTo(TS_UString(concept)),
                                                  TS_UString(ontology), TS_UString(nodeType), type, false));
        if (!gender.empty()) _kept.back()->AddAttribute(TS_ThesaurusFields::TF_GENDER, TS_UString(gender));
        if (country) _kept.back()->AddAttribute(TS_ThesaurusFields::TF_COUNTRY, TS_UString("us"));
        return *_kept.back();
    }
    ScratchDirectory _dir{"ts_pronouns"};
    LogCapture _log;
    TestEngine _engine;
    std::vector<std::unique_ptr<TS_ThesaurusEntryA>> _kept;
};

TEST_F(ProNouns, HeTakesTheNamedAgentAndIIsOnlyMarked) {
    auto pronouns = Loaded(kPronouns);
    EXPECT_EQ(pronouns->Size(), 4u);  // 'He' of the last line is the listed 'he': the first line wins
    EXPECT_EQ(pronouns->Find(TS_UString("he"))->Gender(), TS_Gender::MALE);
    // Blanks and full stops are entries too: John is 0, Smith 2, arrived 4, the stop 5, He 7 and I
    // 12.
    TestText text("John Smith arrived. He spoke. I agree.");
    // Only the first word carries the person, which is enough for "He" to find it.
    text.entries[0]->UniversalThesaurusReplace(&Entry("john_smith", "agent", "specific", "male"));
    pronouns->Apply(_engine.engine, text.entries);
    const TS_TextEntry& he = *text.entries[7];
    EXPECT_EQ(text.At(7), "john_smith");
    EXPECT_TRUE(he.Element()->HasFlag(TS_Element::PronounFlag));
    EXPECT_TRUE(he.HasFlag(TS_TextEntry::UniversalReplacedFlag));
    // One replacement for two pronouns: "I" is listed as first person, so it gets the flag but no
    // thesaurus entry.
    EXPECT_EQ(_engine.engine.Stats().NUTReplacements, 1u);
    const TS_TextEntry& i = *text.entries[12];
    EXPECT_EQ(text.At(12), "I");
    EXPECT_TRUE(i.Element()->HasFlag(TS_Element::PronounFlag));
    EXPECT_EQ(i.ThesaurusEntry(), nullptr);
    // The time taken varies, so the number of seconds is matched by a pattern.
    EXPECT_TRUE(std::regex_search(_log.Text(), std::regex("Parse pro nouns: [0-9]+ seconds\\n"))) << _log.Text();
}

TEST_F(ProNouns, GenderAndKindOfTheAntecedent) {
    auto pronouns = Loaded(kPronouns);
    struct Case {
        TS_ThesaurusEntryA* earlier;
        TS_ThesaurusEntryA* nearer;
        const char* pronoun;
        const char* expected;  // the concept the pronoun takes, or its own text
    };
    // The nearest fitting entry wins. "he" passes over ann and reaches bob, while "they", listed
    // with any gender, stops at ann. An entry without attributes fits "she", but one that has
    // attributes and no gender among them does not, and neither does the gender "unknown" for
    // "he". Generic entries and organizations are passed over. Where nothing fits, the pronoun
    // keeps its own text.
    const std::vector<Case> cases = {
        {&Entry("bob", "agent", "specific", "male"), &Entry("ann", "agent", "specific", "female"), "he", "bob"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("ann", "agent", "specific", "female"), "they", "ann"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("ann", "agent", "specific", "female"), "she", "ann"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("kim", "agent", "specific", ""), "she", "kim"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("kim", "agent", "specific", "", true), "she", "she"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("kim", "agent", "specific", "", true), "they", "kim"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("kim", "agent", "specific", "unknown"), "he", "bob"},
        {&Entry("bob", "agent", "specific", "male"), &Entry("cop", "agent", "generic", "male"), "he", "bob"},
        {&Entry("ann", "agent", "specific", "female"), &Entry("acme", "organization", "specific", ""), "they", "ann"},
    };
    for (const Case& c : cases) {
        // In "x y he" the words are entries 0, 2 and 4, so the entry on 0 is farther from the
        // pronoun than the one on 2.
        TestText text(std::string("x y ") + c.pronoun);
        text.entries[0]->UniversalThesaurusReplace(c.earlier);
        text.entries[2]->UniversalThesaurusReplace(c.nearer);
        pronouns->Apply(_engine.engine, text.entries);
        EXPECT_EQ(text.At(4), c.expected) << c.pronoun << " after " << static_cast<std::string>(c.nearer->ConceptTo().Text());
    }
    // A domain thesaurus entry replaces as the domain thesaurus does.
    TestText text("x he");
    text.entries[0]->DomainThesaurusReplace(&Entry("dom", "agent", "specific", "male", false, TS_DOMAIN_THESAURUS));
    pronouns->Apply(_engine.engine, text.entries);
    EXPECT_TRUE(text.entries[2]->HasFlag(TS_TextEntry::DomainReplacedFlag));
    // The engine also served the cases above, but those used universal entries, so the domain
    // count is still 1.
    EXPECT_EQ(_engine.engine.Stats().NDTReplacements, 1u);
}

TEST_F(ProNouns, LoadFailures) {
    // The final message is the same for different faults; the log names the value and the line.
    // Lines are counted so that the first one after the header is 1.
    EXPECT_EQ(MessageOf([&] { Loaded("english\tgender\tperson\nhe\tm\tthird\nshe\tfemale\tthird\n"); }),
              "<TESSARIN ERROR>:Errors in ProNouns\n");
    EXPECT_NE(_log.Text().find("[ m ] is not a valid pro noun gender_txt\n"), std::string::npos);
    EXPECT_NE(_log.Text().find("Invalid pro noun entry on line:1\n"), std::string::npos);
    // A missing column is reported in the exception itself, with the file and the column's name.
    const std::string noPerson = MessageOf([&] { Loaded("english\tgender\nhe\tmale\n"); });
    EXPECT_NE(noPerson.find(_dir.file("p.tsv")), std::string::npos);
    EXPECT_NE(noPerson.find("person"), std::string::npos);
    // A language asked for at loading must have a column, or the load fails.
    EXPECT_EQ(MessageOf([&] { Loaded("english\tgender\tperson\nhe\tmale\tthird\n", {HV_String("spanish")}); }),
              "<TESSARIN ERROR>:Errors in ProNouns\n");
    EXPECT_NE(_log.Text().find("spanish has no field in pro noun file:"), std::string::npos);
    // The blank before "male" is part of the value and is not trimmed, hence the gap in the
    // expected message. Case, by contrast, does not matter, as the next check shows for persons.
    EXPECT_EQ(MessageOf([&] { TS_Gender::ToGender(TS_UString(" male")); }),
              "<TESSARIN ERROR>: male is not a valid gender");
    EXPECT_EQ(TS_Person::ToPerson(TS_UString("THIRD")), TS_Person::THIRD);
}

TEST_F(ProNouns, LanguageColumnLastWorksAlike) {
    // Columns are found by their header. With the language last, the line feed follows the word
    // directly and must not become part of it.
    auto pronouns = Loaded("gender\tperson\tenglish\nmale\tthird\the\n");
    EXPECT_NE(pronouns->Find(TS_UString("he")), nullptr);
}

TEST_F(ProNouns, NewLanguagesOnceMissingColumnsLoggedOnce) {
    const char* file = "english\tspanish\tgender\tperson\nhe\tél\tmale\tthird\n";
    auto pronouns = Loaded(file);
    // The table has a Spanish column, but only the languages asked for are listed.
    EXPECT_EQ(pronouns->Find(TS_UString("él")), nullptr);
    std::vector<std::thread> threads;
    // Four threads ask for the same language at once; one load may take place, which the single
    // log message proves.
    for (int t = 0; t < 4; ++t) threads.emplace_back([&] { pronouns->LoadLanguages({TS_Language::TL_SPANISH}); });
    // Joined before the log and the list are read, so no thread is still at work on them.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(Occurrences(_log.Text(), "ProNouns Loading new Language:spanish [89]\n"), 1u);
    EXPECT_NE(pronouns->Find(TS_UString("él")), nullptr);
    // In contrast to a first load, a later request for a language without a column does not throw.
    // It is logged the first time and passed over silently the second.
    pronouns->LoadLanguages({TS_Language::TL_FRENCH});
    pronouns->LoadLanguages({TS_Language::TL_FRENCH});
    EXPECT_EQ(Occurrences(_log.Text(), " has no column for french\n"), 1u);
    // An empty list of languages is an error, not a request with nothing to do.
    EXPECT_EQ(MessageOf([&] { pronouns->LoadLanguages({}); }), "<TESSARIN ERROR>:There no languages to load ");
}

}  // namespace
