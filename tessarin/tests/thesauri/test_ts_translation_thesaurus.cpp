/*
 * Tests how tab-separated thesaurus files become entries, by writing small tables to a scratch
 * file, loading them and reading back entries, log text and error messages. English phrases are
 * looked up in the shared universal thesaurus, while the other languages are looked up in the
 * thesaurus under test. Further tests cover mismatched column lists, missing columns, languages
 * added after the first load, and entries marked for deletion. The fixture captures the log from
 * before each test body, so expectations can count exact log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/thesauri/ts_translation_delete_list.h"
#include "tessarin/thesauri/ts_translation_thesaurus.h"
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

std::string S(const TS_UString& t) { return static_cast<std::string>(t); }

// The entries of `thesaurus` whose phrase is `phrase`.
std::vector<const TS_ThesaurusEntry*> With(const TS_Thesaurus& thesaurus, const std::string& phrase) {
    // The result holds the thesaurus's own entry pointers, not copies, so it is only good while
    // those entries live. A phrase found twice gives two elements, which is why callers check the
    // size before they index.
    std::vector<const TS_ThesaurusEntry*> found;
    for (const TS_ThesaurusEntry* e : thesaurus.Entries())
        if (S(e->ConceptFrom().ConceptString()) == phrase) found.push_back(e);
    return found;
}

std::vector<HV_String> Names(std::initializer_list<const char*> names) {
    std::vector<HV_String> out;
    for (const char* n : names) out.emplace_back(n);
    return out;
}

// Rows written under this header need their cells in the same order. A leading tab leaves the
// english cell empty, as in the gato row, where spanish becomes the first filled language.
const char* kHeader = "english\tspanish\tfrench\tconceptto\tmetaontology\tnodetype\n";

// The members are built before SetUp runs and destroyed in reverse order, so the log stream is put
// back before the scratch directory and the universal scope go.
class TranslationThesaurus : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterStandardAttributeProfiles(); }
    // Each call replaces the same t.tsv and returns the same path. A thesaurus that reads its file
    // again after a second call would see the new text.
    HV_String Write(const std::string& text) {
        _dir.write("t.tsv", text);
        return HV_String(_dir.file("t.tsv"));
    }
    test::UniversalThesaurusScope _universal;
    ScratchDirectory _dir{"ts_translation"};
    LogCapture _log;
};

TEST_F(TranslationThesaurus, EnglishGoesUniversalOthersStayTagged) {
    // The two name lists pair up by position, so conceptto is repeated once for each of the three
    // language columns. "English" is spelled with a capital here while the header has it in lower
    // case, and the column must still be found.
    TS_TranslationThesaurus t(TS_TRANSLATION_THESAURUS,
                              Write(std::string(kHeader) + "hound\tperro\tchien\tdog\tknowledge\tgeneric\n"
                                                           "\tgato\tchat\tcat\tknowledge\tgeneric\n"
                                                           "\t \t\tnone\tknowledge\tgeneric\n"),
                              false, Names({"conceptto", "conceptto", "conceptto"}),
                              Names({"English", "spanish", "french"}), false);
    t.Load(true);
    const auto english = With(*TS_Settings::UniversalThesaurus(), "hound");
    ASSERT_EQ(english.size(), 1u);
    EXPECT_EQ(S(english[0]->ConceptTo().Text()), "dog");
    EXPECT_EQ(english[0]->Language(), TS_Language::TL_ENGLISH);
    ASSERT_EQ(With(t, "perro").size(), 1u);
    ASSERT_EQ(With(t, "chien").size(), 1u);
    EXPECT_TRUE(With(t, "perro")[0]->Derived());
    EXPECT_EQ(With(t, "perro")[0]->Language(), TS_Language::TL_SPANISH);
    EXPECT_EQ(With(t, "chien")[0]->Language(), TS_Language::TL_FRENCH);
    EXPECT_EQ(S(With(t, "chien")[0]->ConceptTo().Text()), "dog");
    // Without an English cell Spanish is the primary entry.
    ASSERT_EQ(With(t, "gato").size(), 1u);
    EXPECT_FALSE(With(t, "gato")[0]->Derived());
    EXPECT_EQ(With(t, "gato")[0]->Language(), TS_Language::TL_SPANISH);
    EXPECT_TRUE(With(t, "chat")[0]->Derived());
    // The four are perro, chien, gato and chat; hound is not counted because it went to the
    // universal thesaurus.
    EXPECT_EQ(t.Entries().size(), 4u);  // a row of blank cells makes none
    EXPECT_TRUE(t.IsLanguageLoaded(TS_Language::TL_FRENCH));

    TestEngine spanish({TS_Language::TL_SPANISH});
    TestText text("perro y chien");
    t.Apply(spanish.engine, text.entries);
    EXPECT_EQ(text.Current(), "dog y chien");  // a French word in a Spanish text is no candidate
}

TEST_F(TranslationThesaurus, ConstructionAndPossessives) {
    // One concept-to name against two concept-from names must fail in the constructor itself,
    // since Load is never called. The log must also carry both counts, 1 and 2.
    EXPECT_EQ(MessageOf([] {
                  TS_TranslationThesaurus(TS_TRANSLATION_THESAURUS, HV_String("p"), false, Names({"conceptto"}),
                                          Names({"english", "spanish"}), false);
              }),
              "<TESSARIN ERROR>:# concept to columns != # concept from columns in translation thesauir");
    EXPECT_NE(_log.Text().find("Translation thesauri:p doesn't have the same number of concept to columns(1) as it "
                               "does concept from columns(2)"),
              std::string::npos);
    TS_TranslationThesaurus t(TS_TRANSLATION_THESAURUS, HV_String("p"), false, Names({"conceptto"}),
                              Names({"english"}), false);
    // The name is compared with its case: the capitalised form is accepted and the lower-case one
    // refused.
    EXPECT_TRUE(t.RemovePossessives(TS_UString("English")));
    EXPECT_FALSE(t.RemovePossessives(TS_UString("english")));
    // One language with an empty list of concept-to columns is 1 against 0, so the call must
    // throw.
    EXPECT_EQ(MessageOf([&] { t.LoadLanguages({TS_Language::TL_FRENCH}, {}); }),
              "<TESSARIN ERROR>:There are not an equal number of concept from columns for each concept to columns ");
}

// A header without a required column: every row is skipped with its two log
// lines, the file loads empty and the load goes on, in the translation loader
// as in the universal one; standard error names the file and the column.
TEST_F(TranslationThesaurus, ColumnMissingSkipsEveryRowAndLoadsEmpty) {
    struct Case {
        bool translation;  // an absolutist thesaurus of a german column, else a universal one
        const char* header;
        // Holds the word "column" or "columns" too, because the message changes with the number of
        // missing names.
        const char* missing;  // as the message says it
        const char* logged;
    };
    const Case cases[] = {
        {true, "english\tconceptto\tmetaontology\tnodetype", "column 'german'", "No ConceptFrom column'german' not found"},
        {true, "german\tmetaontology\tnodetype", "column 'conceptto'", "No ConceptTo column'conceptto' not found"},
        {true, "german\tconceptto\tnodetype", "column 'metaontology'", "No MetaOntology found in thesarus"},
        {true, "german\tconceptto\tmetaontology", "column 'nodetype'", "No NodeType found in thesarus"},
        {true, "english\tconceptto", "columns 'german', 'metaontology', 'nodetype'", "No ConceptFrom column'german' not found"},
        {false, "conceptto\tmetaontology\tnodetype", "column 'conceptfrom'", "No ConceptFrom column'conceptfrom' not found"},
        {false, "conceptfrom\tmetaontology\tnodetype", "column 'conceptto'", "No ConceptTo column'conceptto' not found"},
        {false, "conceptfrom\tconceptto\tnodetype", "column 'metaontology'", "No MetaOntology found in thesarus"},
        {false, "conceptfrom\tconceptto\tmetaontology", "column 'nodetype'", "No NodeType found in thesarus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // A capture per case starts the counts at zero. It nests in the fixture's capture and
        // hands the stream back to it at the end of the pass.
        LogCapture log;
        test::ErrorCapture told;
        // Two data rows follow the header, hence the expected count of 2 for each log line below.
        const HV_String path = Write(std::string(c.header) + "\nwall\tknowledge\tgeneric\nroof\tknowledge\tgeneric\n");
        std::size_t entries = 0;
        if (c.translation) {
            TS_TranslationThesaurus t(TS_ABSOLUTIST_THESAURUS, path, false, Names({"conceptto"}), Names({"german"}),
                                      false);
            // An empty message means that nothing was thrown.
            EXPECT_EQ(MessageOf([&] { t.Load(true); }), "");
            entries = t.Entries().size();
        } else {
            TS_Thesaurus t(TS_UNIVERSAL_THESAURUS);
            EXPECT_EQ(MessageOf([&] { t.Load(path, false, true); }), "");
            entries = t.Entries().size();
        }
        EXPECT_EQ(entries, 0u);
        EXPECT_EQ(Occurrences(log.Text(), "<TESSARIN ERROR>: Token validation failed: "), 2u);
        // With several columns missing, only the line for the first is checked: german,
        // metaontology and nodetype are absent in one case, and the german line must appear twice.
        EXPECT_EQ(Occurrences(log.Text(), c.logged), 2u);
        // Comparing the whole text proves the notice is written once per load, not once per row,
        // and names all missing columns together.
        EXPECT_EQ(told.Text(), std::string(path) + ": the thesaurus has no " + c.missing +
                                   "; its rows are skipped and it loads empty\n");
    }
}

TEST_F(TranslationThesaurus, NewLanguagesLoadOnceAndMissingColumnsAreLoggedOnce) {
    const HV_String path = Write(std::string("english\tspanish\tconceptto\tmetaontology\tnodetype\n") +
                                 "kitten\tgatito\tkitten\tknowledge\tgeneric\n");
    TS_TranslationThesaurus t(TS_TRANSLATION_THESAURUS, path, false, Names({"conceptto"}), Names({"english"}), false);
    t.Load(true);
    // Only english was named at construction, so the spanish column is left unread until
    // LoadLanguages asks for it.
    EXPECT_TRUE(With(t, "gatito").empty());
    const std::vector<TS_ThesaurusFields::TS_ThesaurusField> to = {TS_ThesaurusFields::TF_CONCEPT_TO};
    std::vector<std::thread> threads;
    // Four threads ask for the same language at once, and a single "Loading new Language" line
    // shows that one of them did the load. They hold `to` by reference, so it must outlive the
    // joins.
    for (int k = 0; k < 4; ++k) threads.emplace_back([&] { t.LoadLanguages({TS_Language::TL_SPANISH}, to); });
    // All threads must end before the log and the entries are read, as the captured string stream
    // has no locking of its own.
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(Occurrences(_log.Text(), "Loading new Language:spanish [89]\n"), 1u);
    // A single new language adds its own entries.
    ASSERT_EQ(With(t, "gatito").size(), 1u);
    EXPECT_EQ(With(t, "gatito")[0]->Language(), TS_Language::TL_SPANISH);
    t.LoadLanguages({TS_Language::TL_FRENCH}, to);
    t.LoadLanguages({TS_Language::TL_FRENCH}, to);
    EXPECT_EQ(Occurrences(_log.Text(), std::string(path.c_str()) + " has no column for french\n"), 1u);
    // A language without a column is not reported as loaded, yet the second request for it adds no
    // further log line.
    EXPECT_FALSE(t.IsLanguageLoaded(TS_Language::TL_FRENCH));
    // Just gatito: kitten is English, and the failed french requests added nothing.
    EXPECT_EQ(t.Entries().size(), 1u);
}

TEST_F(TranslationThesaurus, DeleteHolderMarksItsEntriesReplaceDelete) {
    // The english cell is empty, so the one row yields its entry from the spanish word unos, and
    // that entry stays in the holder's own thesaurus.
    TS_TranslationDeleteThesaurus holder(TS_STOP_WORDS_THESAURUS,
                                         Write(std::string(kHeader) + "\tunos\t\tsome\tknowledge\tgeneric\n"), false,
                                         Names({"conceptto", "conceptto"}), Names({"english", "spanish"}));
    holder.Load(true);
    ASSERT_EQ(holder.Thesaurus().Entries().size(), 1u);
    EXPECT_TRUE((*holder.Thesaurus().Entries().begin())->ReplaceDelete());
    EXPECT_EQ((*holder.Thesaurus().Entries().begin())->Type(), TS_STOP_WORDS_THESAURUS);
}

}  // namespace
