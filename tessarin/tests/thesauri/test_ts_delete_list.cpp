/*
 * Runs delete lists from file to flags: each test writes a list file, loads it, applies it to
 * tokenized text and compares the flags left on the entries. Plain phrase lists come first, then
 * the phrase hash and candidate search they rest on, the number remover, and lists with one column
 * per language. A list is loaded before it is applied, and the translation lists can take in
 * further languages after that. Failures are checked by the text of the exception, repeated work
 * by counting log lines.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tessarin/thesauri/ts_delete_list.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/thesauri/ts_text_search.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/thesauri/ts_translation_delete_list.h"
#include "test_support/process_runner.h"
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

constexpr std::uint32_t UD = TS_TextEntry::UniversalDeletedFlag;
constexpr std::uint32_t DD = TS_TextEntry::DomainDeletedFlag;
constexpr std::uint32_t ND = TS_TextEntry::NumberDeletedFlag;

// The flags of every entry, in order.
std::vector<std::uint32_t> Flags(const TestText& text) {
    // Whole flag words are collected, so a comparison also fails when an entry carries a flag that
    // the test did not expect.
    std::vector<std::uint32_t> flags;
    for (const TS_TextEntry* e : text.entries) flags.push_back(e->Flags());
    return flags;
}

// GoogleTest builds a new fixture for each test, so the log counts below see one test's lines
// only. The list constructors take a path, which is why Write puts the text on disk and hands back
// the file's path rather than its contents.
class DeleteLists : public ::testing::Test {
protected:
    HV_String Write(const std::string& name, const std::string& text) {
        _dir.write(name, text);
        return HV_String(_dir.file(name));
    }
    ScratchDirectory _dir{"ts_delete"};
    LogCapture _log;
    TestEngine _engine;
};

TEST_F(DeleteLists, LongestPhraseWinsAndKindChoosesTheFlag) {
    struct Case {
        TS_DeleteList::TS_DeleteListType type;
        std::uint32_t flag;
    };
    for (const Case& c : {Case{TS_DeleteList::UNIVERSAL, UD}, Case{TS_DeleteList::DOMAIN, DD}}) {
        // Three of the five lines name phrases. Case is ignored when they are compared, so 'new
        // york' and 'NEW YORK' are one phrase and the size is 2.
        TS_DeleteList list(Write("d.txt", "New\n\n   \nnew york\nNEW YORK\n"), c.type, false);
        list.Load(true);
        EXPECT_EQ(list.Size(), 2u);  // blank lines add nothing, the repeat is listed once
        TestText text("New York is big");
        list.Apply(_engine.engine, text.entries);
        // The text has seven tokens, since blanks count: New, blank, York, blank, is, blank, big.
        // At token 0 both 'new' and 'new york' fit; the longer one wins and flags the blank inside
        // it too.
        EXPECT_EQ(Flags(text), (std::vector<std::uint32_t>{c.flag, c.flag, c.flag, 0, 0, 0, 0}));
    }
    EXPECT_TRUE(std::regex_search(_log.Text(), std::regex("Parse DeleteList: [0-9]+ seconds\\n"))) << _log.Text();
}

TEST_F(DeleteLists, CapitalsBeyondAsciiMeetTheirLowerCaseLine) {
    // Lower-case forms by hand: "ÉTÉ" is "été", "STRAßE" is "straße".
    TS_DeleteList list(Write("d.txt", "été\nstraße\n"), TS_DeleteList::UNIVERSAL, false);
    list.Load(true);
    TestText text("ÉTÉ and STRAßE");
    list.Apply(_engine.engine, text.entries);
    // Five tokens, with 'and' in the middle. The sharp s is a lower-case letter already, so only
    // the letters around it have to be folded.
    EXPECT_EQ(Flags(text), (std::vector<std::uint32_t>{UD, 0, 0, 0, UD}));
}

TEST_F(DeleteLists, TwoBlanksAreNotOneAndPhrasesNeedRoom) {
    TS_DeleteList list(Write("d.txt", "new\nnew york\nis big today\n"), TS_DeleteList::UNIVERSAL, false);
    list.Load(true);
    // Each blank is a token of its own, which gives eight entries. 'new york' needs York at index
    // 2 but finds the second blank there, so the search falls back to the shorter 'new'.
    TestText text("New  York is big");
    list.Apply(_engine.engine, text.entries);
    // 'New', two blanks, 'York': only 'New' is deleted; 'is big' ends the text
    // before 'today' could follow.
    EXPECT_EQ(Flags(text), (std::vector<std::uint32_t>{UD, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DeleteLists, TimeListMarksUniversalAndDeletedEntriesAreSkipped) {
    TS_DeleteList time(Write("t.txt", "monday\n"), TS_DeleteList::UNIVERSAL, false);
    TS_DeleteList domain(Write("d.txt", "monday\n"), TS_DeleteList::DOMAIN, false);
    time.Load(true);
    domain.Load(true);
    TestText text("Monday");
    time.Apply(_engine.engine, text.entries);
    domain.Apply(_engine.engine, text.entries);
    // Equality matters here: had the domain list also marked the entry, the flags would be UD and
    // DD together, and a HasFlag check would still pass.
    EXPECT_EQ(text.entries[0]->Flags(), UD);
}

TEST_F(DeleteLists, ReplacedEntriesAreLookedUpWithTheirCase) {
    TS_DeleteList list(Write("d.txt", "united_states\n"), TS_DeleteList::UNIVERSAL, false);
    list.Load(true);
    TS_ThesaurusEntryA lower(TS_UNIVERSAL_THESAURUS, false), upper(TS_UNIVERSAL_THESAURUS, false);
    lower.ConceptTo().Text() = TS_UString("united_states");
    upper.ConceptTo().Text() = TS_UString("United_States");
    TestText a("USA"), b("USA");
    // The written text stays USA, which the list lacks; the lookup uses the concept text of the
    // replacement. That text is compared with its case, unlike written text, so 'united_states' is
    // found and 'United_States' is not.
    a.entries[0]->UniversalThesaurusReplace(&lower);
    b.entries[0]->UniversalThesaurusReplace(&upper);
    list.Apply(_engine.engine, a.entries);
    list.Apply(_engine.engine, b.entries);
    EXPECT_TRUE(a.entries[0]->HasFlag(UD));
    EXPECT_FALSE(b.entries[0]->HasFlag(UD));
}

TEST_F(DeleteLists, EmptyFileEmptyListAndMissingFileFails) {
    TS_DeleteList empty(Write("e.txt", ""), TS_DeleteList::UNIVERSAL, false);
    empty.Load(true);
    EXPECT_EQ(empty.Size(), 0u);
    TS_DeleteList missing(HV_String(_dir.file("none.txt")), TS_DeleteList::UNIVERSAL, false);
    // The constructor ran outside MessageOf, so a missing file is reported by Load and not when
    // the list is made.
    EXPECT_NE(MessageOf([&] { missing.Load(true); }).find("Failed to open file " + _dir.file("none.txt")),
              std::string::npos);
    std::vector<TS_TextEntry*> none;
    // An empty match is an error of its own, raised even though there is no text to delete from.
    EXPECT_EQ(MessageOf([&] { empty.DeleteText(none, 0, {}); }), "<TESSARIN ERROR>:Delete List Match is empty\n");
}

TEST_F(DeleteLists, PhraseHashIsFnv1aOfTheFirstWord) {
    // 64-bit FNV-1a of "ab" by hand: basis, xor 'a', times prime, xor 'b', times prime.
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The unsigned product wraps modulo 2 to the 64th, as FNV-1a requires. Only 'ab' goes in: the
    // hash of 'ab cd' stops after its first word, so phrases that share a first word share a hash
    // and can be found from that one word.
    for (char16_t c : {u'a', u'b'}) h = (h ^ c) * 0x100000001b3ull;
    std::vector<TS_Element*> phrase;
    TS_TextParser::SymbolSeparator(TS_UString("ab cd"), phrase, false, false, true, false);
    EXPECT_EQ(TS_ElementPtrVecSingleHash()(&phrase), h);
    std::vector<TS_Element*> blanks;
    TS_TextParser::SymbolSeparator(TS_UString("  "), blanks, false, false, true, false);
    // The test stops here if the separator yields no elements, because the error checked next is
    // about a vector that holds only blanks, not about an empty one.
    ASSERT_FALSE(blanks.empty());
    EXPECT_EQ(MessageOf([&] { TS_ElementPtrVecSingleHash()(&blanks); }),
              "<TESSARIN ERROR>:Element vector was all white space!");
    // The separator fills the vectors with allocated elements, and the caller has to release them.
    TS_Element::FreePtrVec(phrase);
    TS_Element::FreePtrVec(blanks);
}

TEST_F(DeleteLists, SearchCandidatesLongestFirstAndCaseRule) {
    TS_DeleteList list(Write("d.txt", "new\nnew york city\nnew york\n"), TS_DeleteList::UNIVERSAL, false);
    list.Load(true);
    std::vector<const std::vector<TS_Element*>*> candidates;
    TS_TextSearch::BuildMatchList(candidates, TS_UString("New"), list.Phrases(), false);
    ASSERT_EQ(candidates.size(), 3u);
    // Sizes count the blanks: 'new york city' is 5 elements, 'new york' 3 and 'new' 1. The file
    // lists them in another order, so longest first is the work of the search; Apply needs it to
    // prefer the longest phrase.
    EXPECT_EQ(candidates[0]->size(), 5u);
    EXPECT_EQ(candidates[1]->size(), 3u);
    EXPECT_EQ(candidates[2]->size(), 1u);
    candidates.clear();
    // With the last argument true, case counts: 'New' differs from the listed 'new', and no
    // candidate is left.
    TS_TextSearch::BuildMatchList(candidates, TS_UString("New"), list.Phrases(), true);
    EXPECT_TRUE(candidates.empty());
    TestText text("New");
    // An empty match has no element that could differ, so DoMatch accepts it, whereas DeleteText
    // rejects one with an error.
    EXPECT_TRUE(TS_TextSearch::DoMatch(text.entries, 0, {}, false, false));
}

TEST_F(DeleteLists, NumberRemover) {
    TestText text("2019 007 2019a 3.5 \u0661\u0662 \uFF11\uFF12 42");
    TS_ThesaurusEntryA entry(TS_UNIVERSAL_THESAURUS, false);
    entry.ConceptTo().Text() = TS_UString("42");
    // The last 42 is turned into a replaced entry whose concept text is again all digits.
    text.entries.back()->UniversalThesaurusReplace(&entry);
    TS_NumberRemover::Apply(_engine.engine, text.entries);
    std::vector<std::string> marked;
    for (const TS_TextEntry* e : text.entries)
        if (e->HasFlag(ND)) marked.push_back(static_cast<std::string>(e->Element()->Text()));
    // Only unreplaced tokens made wholly of ASCII digits are marked; leading zeros do no harm. A
    // letter, a decimal point, Arabic-Indic or full-width digits and a replacement each keep an
    // entry out.
    EXPECT_EQ(marked, (std::vector<std::string>{"2019", "007"}));
    EXPECT_TRUE(std::regex_search(_log.Text(), std::regex("Delete Numbers: [0-9]+ seconds\\n"))) << _log.Text();
}

// ---------------------------------------------------------------- translation delete lists

TEST_F(DeleteLists, TranslationColumnLoadsOnlyWhenTheLanguageAppears) {
    const HV_String path = Write("t.tsv", "english\tspanish\nthe\tel\nthe\n");
    // The language is given as 'English' and the column is headed 'english', so the column is
    // found without regard to case.
    TS_TranslationDeleteList list(path, TS_DeleteList::UNIVERSAL, false, {HV_String("English")});
    list.Load(true);
    // The file is parsed once a run: a language met later is read from what
    // that parse kept, so the file is not needed again.
    std::remove(path.c_str());
    TestText before("el the english spanish");
    list.Apply(_engine.engine, before.entries);
    // The header's words are never phrases.
    EXPECT_EQ(Flags(before), (std::vector<std::uint32_t>{0, 0, UD, 0, 0, 0, 0}));

    list.LoadLanguages({TS_Language::TL_SPANISH});
    list.LoadLanguages({TS_Language::TL_SPANISH, TS_Language::TL_ENGLISH});  // nothing new: not read again
    TestText after("el the spanish");
    list.Apply(_engine.engine, after.entries);
    EXPECT_EQ(Flags(after), (std::vector<std::uint32_t>{UD, 0, UD, 0, 0}));
    // The short row 'the' lists nothing for Spanish (no carry-over of 'el' or the header).
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_EQ(Occurrences(_log.Text(), "Loading new delete column:spanish\n"), 1u);
    EXPECT_EQ(Occurrences(_log.Text(), "Parse TranslationDeleteList: "), 1u);
}

TEST_F(DeleteLists, TranslationLanguageWithoutColumnIsLoggedOnce) {
    const HV_String path = Write("t.tsv", "english\tspanish\nthe\tel\n");
    TS_TranslationDeleteList list(path, TS_DeleteList::UNIVERSAL, false, {HV_String("english")});
    list.Load(true);
    list.LoadLanguages({TS_Language::TL_FRENCH});
    list.LoadLanguages({TS_Language::TL_FRENCH});
    // Two requests for French give one line, so a language without a column must be remembered as
    // asked for. The load goes on without an exception.
    EXPECT_EQ(Occurrences(_log.Text(), std::string(path.c_str()) + " has no column for french\n"), 1u);
    EXPECT_EQ(Occurrences(_log.Text(), "Loading new delete column:"), 0u);
    EXPECT_EQ(list.Size(), 1u);
}

TEST_F(DeleteLists, TranslationHeaderFailures) {
    TS_TranslationDeleteList noTab(Write("a.tsv", "english\nthe\n"), TS_DeleteList::UNIVERSAL, false,
                                   {HV_String("english")});
    // The header has no tab, hence no fields to tell apart, and loading fails before the row below
    // it matters.
    EXPECT_EQ(MessageOf([&] { noTab.Load(true); }), "<TESSARIN ERROR>:NO FIELDS FOUND IN THESAURUS");
    TS_TranslationDeleteList lacking(Write("b.tsv", "english\tspanish\nthe\tel\n"), TS_DeleteList::UNIVERSAL, false,
                                     {HV_String("french")});
    // A language named in the constructor must have a column, or Load throws; one that is asked
    // for later through LoadLanguages is only logged.
    EXPECT_EQ(MessageOf([&] { lacking.Load(true); }), "<TESSARIN ERROR>:Unable to find a field with TF value of 29");
    TS_TranslationDeleteList headerOnly(Write("c.tsv", "english\tspanish\n"), TS_DeleteList::UNIVERSAL, false,
                                        {HV_String("english")});
    headerOnly.Load(true);
    EXPECT_EQ(headerOnly.Size(), 0u);
    // No Load is called here: an unknown language name is rejected by the constructor itself.
    EXPECT_NE(MessageOf([] { TS_TranslationDeleteList(HV_String("x"), TS_DeleteList::UNIVERSAL, false,
                                                      {HV_String("klingon")}); }),
              "");
}

TEST_F(DeleteLists, FourThreadsLoadOneNewColumnOnce) {
    TS_TranslationDeleteList list(Write("t.tsv", "english\tspanish\nthe\tel\n"), TS_DeleteList::UNIVERSAL, false,
                                  {HV_String("english")});
    list.Load(true);
    std::vector<std::thread> threads;
    // The threads share the list by reference and race for the same column. They are joined before
    // the log and the size are read, so both show the final state.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] { list.LoadLanguages({TS_Language::TL_SPANISH}); });
    for (std::thread& t : threads) t.join();
    // One thread reads the column and the other three find it loaded. The size is then 2, 'the'
    // and 'el'.
    EXPECT_EQ(Occurrences(_log.Text(), "Loading new delete column:"), 1u);
    EXPECT_EQ(list.Size(), 2u);
}

}  // namespace
