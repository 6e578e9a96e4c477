// The support-file readers whose files have a column per language, over one
// small table whose columns end at different lines: every entry of every
// column acts (is deleted, replaced, detected or read as a pronoun) in its
// own language. The
// entries expected are the table as Python's csv module reads it with the
// tab delimiter, not as the program reads it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/language/ts_pro_nouns.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/thesauri/ts_text_search.h"
#include "tessarin/thesauri/ts_translation_delete_list.h"
#include "tessarin/thesauri/ts_translation_thesaurus.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_text.h"

using namespace halvorn;
using test_support::ScratchDirectory;

namespace {

// Five language columns: the first ends at line 1, the next at line 2, and
// so on, so that the later lines start with empty cells; the last lines are
// short (fewer cells than the header). The Spanish column reads a phrase.
const char* const kLanguages = "danish\tenglish\tfrench\tgerman\tspanish";
const char* const kRows[] = {
    "og\tthe\tle\tder\tel",
    "\tto\tpas\tdie\tlos",
    "\t\tavec\tund\ttodo el mundo",
    "\t\t\tdas",
    "\t\t\t\tpara",
};

// Each column's entries (cells trimmed, empty ones left out) as Python's csv
// reads the file, by column name.
std::map<std::string, std::vector<std::string>> ColumnsByPython(const std::string& path, unsigned columns) {
    const std::string output = test_support::runPython(
        "import csv, sys\n"
        "n = int(sys.argv[2])\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    rows = list(csv.reader(f, delimiter='\\t', quoting=csv.QUOTE_NONE))\n"
        "for row in rows[1:]:\n"
        "    for i, cell in enumerate(row[:n]):\n"
        "        if cell.strip():\n"
        "            print(rows[0][i].strip().lower() + '\\t' + cell.strip())\n",
        {path, std::to_string(columns)});
    std::map<std::string, std::vector<std::string>> out;
    for (const std::string& line : test_support::outputLines(output)) {
        const std::size_t tab = line.find('\t');
        out[line.substr(0, tab)].push_back(line.substr(tab + 1));
    }
    return out;
}

const std::map<std::string, TS_Language::TS_Language_e> kLanguageOf = {
    {"danish", TS_Language::TL_DANISH},   {"english", TS_Language::TL_ENGLISH}, {"french", TS_Language::TL_FRENCH},
    {"german", TS_Language::TL_GERMAN},   {"spanish", TS_Language::TL_SPANISH}};

std::vector<HV_String> Languages() {
    std::vector<HV_String> names;
    for (const auto& [name, language] : kLanguageOf) names.emplace_back(name);
    return names;
}

class SupportColumns : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterStandardAttributeProfiles(); }
    // The table, each row followed by `more` cells after the language cells
    // (padded to the header), or as short as it is when `more` is empty.
    HV_String Write(const std::string& name, const std::string& extraHeader, const std::string& more) {
        std::string text = std::string(kLanguages) + extraHeader + "\n";
        for (const char* row : kRows) {
            std::string line = row;
            if (!more.empty()) {
                const std::size_t tabs = std::count(line.begin(), line.end(), '\t');
                line += std::string(5 - tabs, '\t') + more;
            }
            text += line + "\n";
        }
        _dir.write(name, text);
        return HV_String(_dir.file(name));
    }
    test::UniversalThesaurusScope _universal;
    ScratchDirectory _dir{"ts_support_columns"};
    test::LogCapture _log;
};

TEST_F(SupportColumns, EveryEntryOfEveryColumnActsInItsLanguage) {
    enum Reader { kDeleteList, kTranslationThesaurus, kCommonWords, kPronouns };
    for (const Reader reader : {kDeleteList, kTranslationThesaurus, kCommonWords, kPronouns}) {
        SCOPED_TRACE(reader);
        const HV_String path = reader == kTranslationThesaurus
                                   ? Write("t.tsv", "\tconceptto\tmetaontology\tnodetype", "concept\tknowledge\tgeneric")
                               : reader == kPronouns ? Write("t.tsv", "\tgender\tperson", "male\tthird")
                                                     : Write("t.tsv", "", "");
        const auto columns = ColumnsByPython(path, 5);
        ASSERT_EQ(columns.size(), 5u);  // the reference ran and every column has entries
        TS_TranslationThesaurus thesaurus(TS_TRANSLATION_THESAURUS, path, false,
                                          std::vector<HV_String>(5, HV_String("conceptto")), Languages(), false);
        auto* words = new TS_LanguageCommonWords(path, false);
        struct CommonWordsScope {
            ~CommonWordsScope() {
                for (TS_LanguageCommonWords* w : TS_Settings::_language_common_words) delete w;
                TS_Settings::_language_common_words.clear();
            }
        } scope;
        TS_Settings::_language_common_words.push_back(words);
        if (reader == kTranslationThesaurus) {
            ASSERT_EQ(test::MessageOf([&] { thesaurus.Load(true); }), "") << _log.Text();
        }
        if (reader == kCommonWords) words->Load();
        std::size_t checked = 0;
        for (const auto& [column, entries] : columns) {
            const TS_Language::TS_Language_e language = kLanguageOf.at(column);
            for (const std::string& entry : entries) {
                SCOPED_TRACE(column + ": " + entry);
                ++checked;
                test::TestEngine engine({language});
                test::TestText text("zq " + entry + " zq");
                if (reader == kDeleteList) {
                    // A list of this column alone: a word read into another
                    // column is not deleted.
                    TS_TranslationDeleteList own(path, TS_DeleteList::UNIVERSAL, false, {HV_String(column)});
                    own.Load(true);
                    own.Apply(engine.engine, text.entries);
                    // Every entry of the phrase is deleted, the words around it not.
                    for (std::size_t i = 0; i < text.entries.size(); ++i) {
                        const bool inside = i >= 2 && i + 2 < text.entries.size();
                        EXPECT_EQ(text.entries[i]->HasFlag(TS_TextEntry::UniversalDeletedFlag), inside) << i;
                    }
                } else if (reader == kTranslationThesaurus) {
                    // English rows go to the universal thesaurus, the others stay here.
                    TS_Thesaurus& applied = language == TS_Language::TL_ENGLISH ? *TS_Settings::UniversalThesaurus()
                                                                                : static_cast<TS_Thesaurus&>(thesaurus);
                    applied.Apply(engine.engine, text.entries);
                    EXPECT_EQ(text.Current(), "zq concept zq");
                } else if (reader == kPronouns) {
                    // A list of this language alone, as for the delete list.
                    TS_ProNouns own(path, false, {HV_String(column)});
                    own.Load(false);
                    EXPECT_NE(own.Find(TS_UString(entry)), nullptr);
                    // Nor is it read into a column that does not list it.
                    for (const auto& [other, its] : columns) {
                        if (std::find(its.begin(), its.end(), entry) != its.end()) continue;
                        TS_ProNouns elsewhere(path, false, {HV_String(other)});
                        elsewhere.Load(false);
                        EXPECT_EQ(elsewhere.Find(TS_UString(entry)), nullptr) << other;
                    }
                } else {
                    // The entry scores for its language and no other (one
                    // word, even repeated, adds no language: the detector
                    // asks for two distinct ones).
                    const std::size_t from = _log.Text().size();
                    std::vector<TS_Language::TS_Language_e> found;
                    TS_LanguageDetector::DetectLanguages(text.entries, found);
                    const std::string detected = _log.Text().substr(from);
                    EXPECT_NE(detected.find("Language: " + column + " score: 1\n"), std::string::npos) << detected;
                    std::size_t scored = 0;
                    for (std::size_t at = detected.find(" score: "); at != std::string::npos;
                         at = detected.find(" score: ", at + 1))
                        ++scored;
                    EXPECT_EQ(scored, 1u) << detected;
                }
            }
        }
        EXPECT_EQ(checked, 14u);
    }
}

}  // namespace
