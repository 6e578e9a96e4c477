#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessarin/common/ts_exception.h"
#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/settings/ts_support_lines.h"
#include "tessarin/thesauri/ts_text_search.h"
#include "test_support/process_runner.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"
#include "ts_test_text.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using halvorn::test::TestText;
using test_support::ScratchDirectory;

namespace {

using Lang = TS_Language::TS_Language_e;

// Loads a common-word file and makes it the one list of the settings while
// the fixture lives.
class LanguageDetection : public ::testing::Test {
protected:
    TS_LanguageCommonWords& Use(const std::string& text) {
        _dir.write("cw.tsv", text);
        _words.reset(new TS_LanguageCommonWords(HV_String(_dir.file("cw.tsv")), false));
        _words->Load();
        TS_Settings::_language_common_words = {_words.get()};
        return *_words;
    }
    std::vector<Lang> Detect(const std::string& text) {
        TestText t(text);
        std::vector<Lang> languages;
        TS_LanguageDetector::DetectLanguages(t.entries, languages);
        return languages;
    }
    void TearDown() override { TS_Settings::_language_common_words.clear(); }
    // Texts and the languages each is found in.
    struct Case {
        const char* text;
        std::vector<Lang> expected;
    };
    void ExpectFound(const std::vector<Case>& cases) {
        for (const Case& c : cases) EXPECT_EQ(Detect(c.text), c.expected) << c.text;
    }

    ScratchDirectory _dir{"ts_language"};
    LogCapture _log;
    std::unique_ptr<TS_LanguageCommonWords> _words;
};

std::size_t WordsOf(const TS_LanguageCommonWords& words, const std::string& text, Lang language) {
    std::size_t n = 0;
    for (const TS_LanguageCommonWord* w : words.Words())
        n += static_cast<std::string>(w->Concept().ConceptString()) == text && w->Language() == language ? 1 : 0;
    return n;
}

TEST_F(LanguageDetection, HeaderMapsLanguageColumnsOnly) {
    TS_LanguageCommonWords& words = Use("conceptfrom\tfrench\tnocolumn\tspanish\nx\t De \tx\tde\n\t\t\t\n");
    EXPECT_EQ(words.ColumnMap(), (std::map<unsigned, Lang>{{1, TS_Language::TL_FRENCH}, {3, TS_Language::TL_SPANISH}}));
    EXPECT_NE(_log.Text().find("Unknown Thesaurus Field:nocolumn"), std::string::npos);
    EXPECT_EQ(_log.Text().find("Unknown Thesaurus Field:conceptfrom"), std::string::npos);
    EXPECT_EQ(WordsOf(words, "de", TS_Language::TL_FRENCH), 1u);
    EXPECT_EQ(WordsOf(words, "de", TS_Language::TL_SPANISH), 1u);
    EXPECT_EQ(words.Words().size(), 2u);
    EXPECT_NE(_log.Text().find("Total Common Words:2\n"), std::string::npos);
}

TEST_F(LanguageDetection, EmptyFileFails) {
    _dir.write("e.tsv", "");
    TS_LanguageCommonWords words(HV_String(_dir.file("e.tsv")), false);
    EXPECT_EQ(MessageOf([&] { words.Load(); }), "<TESSARIN ERROR>:Failed to find enline\n");
}

TEST_F(LanguageDetection, Scores) {
    Use("french\tenglish\nle\tthe\net\ta\na\t\nde\t\nde la\t\n");
    ExpectFound({
        // Three matching positions, all French: score 1.0.
        {"le chat et le chien", {TS_Language::TL_FRENCH}},
        // 'a' is English and French: English only votes there.
        {"a the", {TS_Language::TL_ENGLISH}},
        // A token is compared lower-cased: a sentence's first word and a
        // word in capitals count.
        {"Le chat et", {TS_Language::TL_FRENCH}},
        {"LE CHAT ET", {TS_Language::TL_FRENCH}},
        {"chat chien", {}},
        // 'de la' and 'de' both count at each first position.
        {"de la de la", {TS_Language::TL_FRENCH}},
    });
    EXPECT_NE(_log.Text().find("Language: french score: 1\n"), std::string::npos);
    EXPECT_NE(_log.Text().find("Language: french score: 2\n"), std::string::npos);
    EXPECT_NE(_log.Text().find("No words matched common words found in any supported language\n"), std::string::npos);
    EXPECT_NE(_log.Text().find("Adding Language:french\n"), std::string::npos);
}

// Besides its share of the matched positions, a language needs two matched
// positions that are a tenth of the text's words (neither blanks nor
// punctuation) at least: a stray match in a text of other words adds none,
// a four-word post with two common words keeps its language. Counted by
// hand.
TEST_F(LanguageDetection, ALanguageNeedsEvidence) {
    Use("french\tgerman\tenglish\nle\tder\tthe\nl\tbin\tis\nest\tist\tof\n");
    ExpectFound({
        // One match, German's whole share of the matched positions.
        {"Das Programm bin heute gross.", {}},
        // The bin of a path among Chinese (the option -l is one token, no
        // French l): one match of 5 words again.
        {"\u8fdb\u7a0b\u53d1\u9001\u4fe1\u53f7 /bin/kill -l \u5217\u51fa", {}},
        {"Der Hafen ist offen", {TS_Language::TL_GERMAN}},
        {"The harbor is open", {TS_Language::TL_ENGLISH}},
        {"Le port est ouvert.", {TS_Language::TL_FRENCH}},
        // 2 matches of 20 words: a tenth.
        {"le est a b c d e f g h i j k m n o p q r s", {TS_Language::TL_FRENCH}},
        // 2 of 21 words: less.
        {"le est a b c d e f g h i j k m n o p q r s u", {}},
    });
    EXPECT_NE(_log.Text().find("Language: german score: 1\n"), std::string::npos) << _log.Text();
    EXPECT_NE(_log.Text().find("Language: german is not added: it matched 1 of the text's 5 words\n"),
              std::string::npos)
        << _log.Text();
    EXPECT_NE(_log.Text().find("Language: french is not added: it matched 2 of the text's 21 words\n"),
              std::string::npos)
        << _log.Text();
    // The list alone, without the evidence, as the threshold has it.
    std::vector<double> scores(TS_Language::kLanguageCount, 0.0);
    scores[TS_Language::TL_GERMAN] = 1.0;
    TS_LanguageEvidence evidence;
    evidence.matches.assign(TS_Language::kLanguageCount, 0);
    evidence.matches[TS_Language::TL_GERMAN] = 1;
    evidence.words = 5;
    std::vector<Lang> languages;
    TS_LanguageDetector::BuildLanguageList(scores, evidence, languages);
    EXPECT_TRUE(languages.empty());
    TS_LanguageDetector::BuildLanguageList(scores, languages);
    EXPECT_EQ(languages, std::vector<Lang>{TS_Language::TL_GERMAN});
}

// Distinct words are evidence, one word repeated is one piece of it; a
// language that holds a text's matches on three words of two letters or
// more, no other language near it, is added however few of the text's
// words those are. The list holds the words the general common-word file
// gives these languages; the texts are written for this test and counted
// by hand (words are the tokens that are neither blanks nor punctuation).
TEST_F(LanguageDetection, ALanguageOnItsWords) {
    Use("italian\tindonesian\tspanish\tdutch\tportuguese\tromanian\tfrench\tgerman\tenglish\n"
        "di\tdi\tdel\tvan\to\to\td\tder\tthe\n"
        "tra\t\t\t\t\t\tm\tist\t\n"
        "gli\t\t\t\t\t\tn\t\t\n"
        "\t\t\t\t\t\tt\t\t\n");
    // A list of names, 36 words: 5 matched positions, di (Italian and
    // Indonesian), tra, gli, del (Spanish) and van (Dutch): Italian 3/5 =
    // 0.6 of them on 3 words of 3/36 of the text, each rival 1/5 = 0.2.
    const std::string names =
        "Invitati: Marco Rossi di Torino, Anna Bianchi, Luca Ferrari, Sara Conti, Paolo Greco, "
        "Elena Bruno, Davide Gallo tra gli ospiti, Chiara Costa, Pietro del Monte, Giorgio Fontana, "
        "Marta Rinaldi, Franco Caruso, Laura Moretti, Jan van Dijk.";
    // The same with a second del: Spanish 2/6 = 0.33 is a rival above 0.2
    // (and its two matches are one word); Italian 3/6 = 0.5, 3 of 39 words.
    const std::string rival = names + " Rosa del Mar.";
    // tra for gli: Italian 0.6 of the matches again, on two words only.
    std::string twoWords = names;
    twoWords.replace(twoWords.find("gli"), 3, "tra");
    // A signature's stick figures: their heads, o six times (Portuguese and
    // Romanian), and the (English) make 7 matched positions, 6/7 = 0.857
    // for both, on one word.
    const std::string figures = " o    o    o    o    o    o\n/|\\  /|\\  /|\\  /|\\  /|\\  /|\\\n"
                                "/ \\  / \\  / \\  / \\  / \\  / \\\n-- the harbor crew\n";
    // ls's option letters in a Chinese text: French d, m, n, t (elided
    // articles and pronouns) are 4 distinct words of one letter, 4 of the
    // text's 46 words (ls, a run of Chinese before the colon, 4 runs
    // between the enumeration commas ten times, the 4 letters), French's
    // whole score.
    std::string letters = "ls \u5217\u51fa\u76ee\u5f55\u5185\u5bb9\uff1a";
    for (int i = 0; i < 10; ++i) letters += "\u9009\u9879\u3001\u8bf4\u660e\u3001\u53c2\u6570\u3001\u503c\u3002";
    letters += " m t d n \u3002";
    ExpectFound({
        {names.c_str(), {TS_Language::TL_ITALIAN}},
        {rival.c_str(), {}},
        {twoWords.c_str(), {}},
        {figures.c_str(), {}},
        {letters.c_str(), {}},
        // Four words of a post, two distinct common words: German; one of them twice: none.
        {"Der Hafen ist offen", {TS_Language::TL_GERMAN}},
        {"Der Hafen der Stadt", {}},
    });
    for (const char* line : {"Language: italian score: 0.6\n", "Language: spanish score: 0.2\n",
                             "Language: italian is not added: it matched 3 of the text's 39 words\n",
                             "Language: spanish is not added: its 2 matches are all the word del\n",
                             "Language: italian is not added: it matched 3 of the text's 36 words\n",
                             "Language: portuguese score: 0.857143\n",
                             "Language: portuguese is not added: its 6 matches are all the word o\n",
                             "Language: romanian is not added: its 6 matches are all the word o\n",
                             "Language: french is not added: it matched 4 of the text's 46 words\n",
                             "Language: german is not added: its 2 matches are all the word der\n"})
        EXPECT_NE(_log.Text().find(line), std::string::npos) << line << _log.Text();
}

TEST_F(LanguageDetection, ThresholdAndListAppends) {
    std::vector<double> scores(TS_Language::kLanguageCount, 0.0);
    scores[TS_Language::TL_FRENCH] = 0.33;
    scores[TS_Language::TL_SPANISH] = 0.3299;
    scores[TS_Language::TL_ENGLISH] = 0.5;
    std::vector<Lang> languages = {TS_Language::TL_GERMAN};
    TS_LanguageDetector::BuildLanguageList(scores, languages);
    EXPECT_EQ(languages, (std::vector<Lang>{TS_Language::TL_GERMAN, TS_Language::TL_FRENCH, TS_Language::TL_ENGLISH}));
}

TEST_F(LanguageDetection, NeedsExactlyOneList) {
    TestText t("le");
    std::vector<Lang> languages;
    EXPECT_EQ(MessageOf([&] { TS_LanguageDetector::DetectLanguages(t.entries, languages); }),
              "<TESSARIN ERROR>:There are no common words loaded to detect language");
    TS_LanguageCommonWords a(HV_String("a"), false), b(HV_String("b"), false);
    TS_Settings::_language_common_words = {&a, &b};
    EXPECT_EQ(MessageOf([&] { TS_LanguageDetector::DetectLanguages(t.entries, languages); }),
              "<TESSARIN ERROR>:There is more than one common words file loaded!");
}

// A word's lookup is remembered between texts: another list, even one made
// where the last one was, and a word added to the list are seen at once.
TEST_F(LanguageDetection, EveryListAndWordAddedIsAskedAfresh) {
    Use("french\nle\nun\n");
    EXPECT_EQ(Detect("le chat un"), (std::vector<Lang>{TS_Language::TL_FRENCH}));
    _words.reset();
    Use("spanish\nle\nun\n");
    EXPECT_EQ(Detect("le chat un"), (std::vector<Lang>{TS_Language::TL_SPANISH}));
    EXPECT_EQ(Detect("le chat"), (std::vector<Lang>{}));
    std::vector<TS_UString*> cells = {new TS_UString()};  // the line's one cell, as a parse reuses them
    _words->ParseLine(TS_UString("chat"), cells, {});
    TS_SupportLines::DeleteCells(cells);
    ASSERT_EQ(WordsOf(*_words, "chat", TS_Language::TL_SPANISH), 1u);
    EXPECT_EQ(Detect("le chat"), (std::vector<Lang>{TS_Language::TL_SPANISH}));
}

TEST_F(LanguageDetection, SearchFindsWordsOfEveryLanguageByFirstToken) {
    TS_LanguageCommonWords& words = Use("french\tspanish\ndé\tde\nde la\tla\n");
    std::vector<TS_LanguageCommonWord*> candidates;
    TS_TextSearch::BuildMatchList(candidates, TS_UString("De"), words.Words(), false);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0]->Concept().Elements().size(), 3u);  // 'de la' first
    TestText text("de la");
    TS_LanguageCommonWordLangSet found;
    TS_TextSearch::FindMatches(text.entries, 0, candidates, found);
    EXPECT_EQ(found.size(), 2u);
}

}  // namespace
