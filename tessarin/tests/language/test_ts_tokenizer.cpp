/*
 * Checks how TS_TextParser cuts a text into TS_Element tokens and which flags it puts on them. In
 * the whole-text tests SymbolSeparator appends elements to a list, ElementList copies them into
 * plain text-and-flags pairs, and those are compared with tables written by hand, with verdicts
 * from Python's unicodedata, or with a slow reference marking kept here. The later tests build a
 * TS_TextParserState by hand, call single helpers on it and read its fields back. Two tests need a
 * Python run, and two swap the shared HV_Logger::_stream for a local buffer and must put it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <unordered_set>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/common/ts_unicode_constants.h"
#include "test_support/python_runner.h"

using halvorn::TS_Element;
using halvorn::TS_Exception;
using halvorn::TS_TextParser;
using halvorn::TS_UString;

namespace {

using Token = std::pair<std::string, std::uint32_t>;  // text (UTF-8), flags word

// Owns the elements of one list.
struct ElementList {
    std::vector<TS_Element*> elements;
    // Runs on every way out of a test, including the early return of a failed ASSERT, so elements
    // the parser appended are released there too. Elements a test pushes by hand are released the
    // same way.
    ~ElementList() { TS_Element::FreePtrVec(elements); }

    // Copies each element from index `from` on into a pair, so the result outlives the elements
    // and gtest can compare and print it. A `from` at or past the end gives an empty vector; after
    // two calls on one list, `from` = 10 picks out what the second call added.
    std::vector<Token> Tokens(std::size_t from = 0) const {
        std::vector<Token> out;
        for (std::size_t i = from; i < elements.size(); ++i) {
            std::string text;
            elements[i]->Text().toUTF8String(text);
            out.emplace_back(text, elements[i]->Flags());
        }
        return out;
    }
};

// Splits into a list that dies on return; only the copied pairs leave. The detection arguments are
// switched together by `detect`, while the third boolean stays false in either case.
std::vector<Token> Tokenize(const std::string& text, bool detect) {
    ElementList list;
    TS_TextParser::SymbolSeparator(TS_UString(text), list.elements, detect, detect, false, detect);
    return list.Tokens();
}

// Flag words spelled out by name, as the expected tables below use them.
constexpr std::uint32_t kWS = TS_Element::WhiteSpaceFlag;
constexpr std::uint32_t kPunct = TS_Element::PunctuationFlag;
constexpr std::uint32_t kLower = TS_Element::OwnsLowerFlag;
// A mark that really closes a sentence also closes a clause, so both flags come together. A period
// that closes nothing carries kPunct alone.
constexpr std::uint32_t kSentenceEnd =
    TS_Element::PunctuationFlag | TS_Element::EndOfSentenceFlag | TS_Element::ClauseEndFlag;
// The first element of the scan, when it is the sentence's first word, gets no ClauseStartFlag,
// because no boundary stands before it. A first word found behind a boundary gets kStart, with
// both flags.
constexpr std::uint32_t kFirstWord = TS_Element::StartOfSentenceFlag;
constexpr std::uint32_t kStart = TS_Element::StartOfSentenceFlag | TS_Element::ClauseStartFlag;
constexpr std::uint32_t kBracket = TS_Element::PunctuationFlag | TS_Element::OptionalSymbolFlag;

struct GoldenCase {
    const char* name;
    std::string text;
    bool detect;
    std::vector<Token> expected;
};

}  // namespace

// Expected flags worked by hand from the splitting and marking rules.
TEST(TSTokenizer, GoldenFlagTables) {
    // The marking is driven by the closing mark: a '.', '!' or '?' counts only when white space
    // follows it, and then looks back for its sentence's first word. So in "Hi there. You are."
    // the last period stays kPunct and "You" gets no start flag, while a final line feed gives
    // both. In "\"Stop.\" Go.\n" the first period is followed by a quote and marks nothing; the
    // second walks back over "Go", one space and the quote to "Stop", which therefore is the
    // start, and "Go" is not.
    const std::vector<GoldenCase> cases = {
        {"two sentences with final line feed", "Hi there. You are.\n", true,
         {{"Hi", kFirstWord | kLower}, {" ", kWS}, {"there", 0}, {".", kSentenceEnd}, {" ", kWS},
          {"You", kStart | kLower}, {" ", kWS}, {"are", 0}, {".", kSentenceEnd}, {"\n", kWS}}},
        {"nothing after the last period", "Hi there. You are.", true,
         {{"Hi", kFirstWord | kLower}, {" ", kWS}, {"there", 0}, {".", kSentenceEnd}, {" ", kWS},
          {"You", kLower}, {" ", kWS}, {"are", 0}, {".", kPunct}}},
        {"detection off", "Hi there. You are.\n", false,
         {{"Hi", kLower}, {" ", kWS}, {"there", 0}, {".", kPunct}, {" ", kWS}, {"You", kLower},
          {" ", kWS}, {"are", 0}, {".", kPunct}, {"\n", kWS}}},
        {"semicolon ends a clause", "I came; I left.\n", true,
         {{"I", kFirstWord | kLower}, {" ", kWS}, {"came", 0},
          {";", kPunct | TS_Element::ClauseEndFlag}, {" ", kWS},
          {"I", TS_Element::ClauseStartFlag | kLower}, {" ", kWS}, {"left", 0},
          {".", kSentenceEnd}, {"\n", kWS}}},
        {"brackets", "(see)", true, {{"(", kBracket}, {"see", 0}, {")", kBracket}}},
        {"ellipsis", "Wait... no.", true,
         {{"Wait", kFirstWord | kLower}, {".", kPunct}, {".", kPunct}, {".", kSentenceEnd},
          {" ", kWS}, {"no", 0}, {".", kPunct}}},
        {"honorific period still ends a sentence", "Mr. Smith left.\n", true,
         {{"Mr", kFirstWord | kLower}, {".", kSentenceEnd}, {" ", kWS}, {"Smith", kStart | kLower},
          {" ", kWS}, {"left", 0}, {".", kSentenceEnd}, {"\n", kWS}}},
        // The quote at the start of the text bounds the first sentence.
        {"period before a closing quote ends nothing", "\"Stop.\" Go.\n", true,
         {{"\"", kPunct}, {"Stop", kStart | kLower}, {".", kPunct}, {"\"", kPunct}, {" ", kWS},
          {"Go", kLower}, {".", kSentenceEnd}, {"\n", kWS}}},
        {"single space after an unmarked period starts nothing", "Hi (end.) next one.\n", true,
         {{"Hi", kFirstWord | kLower}, {" ", kWS}, {"(", kBracket | TS_Element::ClauseEndFlag},
          {"end", TS_Element::ClauseStartFlag}, {".", kPunct},
          {")", kBracket | TS_Element::ClauseEndFlag}, {" ", kWS},
          {"next", TS_Element::ClauseStartFlag}, {" ", kWS}, {"one", 0}, {".", kSentenceEnd},
          {"\n", kWS}}},
        {"periods inside words stay there", "a.b. c. d.\n", true,
         {{"a.b", kFirstWord}, {".", kSentenceEnd}, {" ", kWS}, {"c", kStart}, {".", kSentenceEnd},
          {" ", kWS}, {"d", kStart}, {".", kSentenceEnd}, {"\n", kWS}}},
        {"two spaces start a sentence", "x y  z!\n", true,
         {{"x", 0}, {" ", kWS}, {"y", 0}, {" ", kWS}, {" ", kWS}, {"z", kStart},
          {"!", kSentenceEnd}, {"\n", kWS}}},
        {"line feed starts a sentence", "x\nz?\t", true,
         {{"x", 0}, {"\n", kWS}, {"z", kStart}, {"?", kSentenceEnd}, {"\t", kWS}}},
        // A text that opens with one space still has its first sentence.
        {"leading single space", " Hi there.\n", true,
         {{" ", kWS}, {"Hi", kStart | kLower}, {" ", kWS}, {"there", 0}, {".", kSentenceEnd},
          {"\n", kWS}}},
        // Brackets and a free-standing hyphen end clauses; the hyphen, a
        // token of punctuation only, is punctuation (never a concept) but
        // stays a word for the sentence scan.
        {"bracket and hyphen clause ends", "a (b) c - d e.\n", true,
         {{"a", kFirstWord}, {" ", kWS}, {"(", kBracket | TS_Element::ClauseEndFlag},
          {"b", TS_Element::ClauseStartFlag}, {")", kBracket | TS_Element::ClauseEndFlag},
          {" ", kWS}, {"c", TS_Element::ClauseStartFlag}, {" ", kWS},
          {"-", kPunct | TS_Element::ClauseEndFlag}, {" ", kWS},
          {"d", TS_Element::ClauseStartFlag}, {" ", kWS}, {"e", 0}, {".", kSentenceEnd},
          {"\n", kWS}}},
        // Tokens of punctuation only, dashes and modifier symbols included.
        {"punctuation-only tokens", "x -- y \xCB\x9C _ ...\n", false,
         {{"x", 0}, {" ", kWS}, {"--", kPunct}, {" ", kWS}, {"y", 0}, {" ", kWS}, {"\xCB\x9C", kPunct},
          {" ", kWS}, {"_", kPunct}, {" ", kWS}, {".", kPunct}, {".", kPunct}, {".", kPunct}, {"\n", kWS}}},
        {"empty text", "", true, {}},
    };
    // The whole vector is compared at once, so a missing, extra or wrongly split token fails as
    // surely as a wrong flag. The empty text must give no elements at all.
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tokenize(c.text, c.detect), c.expected);
    }
}

// Only the texts matter here, so detection is off and the flags are dropped. A period inside or
// before a word stays with it ("3.14", ".com") but splits off at the end ("end" and "."). '#'
// becomes its own token, whereas '@', '$' and '_' stay in the word.
TEST(TSTokenizer, WordsKeepPeriodsApostrophesAndSymbols) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"3.14 e.g U.S", {"3.14", " ", "e.g", " ", "U.S"}},
        {".com is", {".com", " ", "is"}},
        {"well-known don't", {"well-known", " ", "don't"}},
        {"#tag @name $5 a_b", {"#", "tag", " ", "@name", " ", "$5", " ", "a_b"}},
        {"'quoted' x, y", {"'quoted'", " ", "x", ",", " ", "y"}},
        {"end.", {"end", "."}},
        // The inverted marks split from the word they open, as '?' and '!' from the word they close.
        {"\xC2\xBFQu\xC3\xA9? \xC2\xA1La", {"\xC2\xBF", "Qu\xC3\xA9", "?", " ", "\xC2\xA1", "La"}},
        // Words longer than a string's inline buffer, and outside ASCII.
        {"\xC3\x84rger abcdefghijklmnopqrstuvwxyz0123456789.",
         {"\xC3\x84rger", " ", "abcdefghijklmnopqrstuvwxyz0123456789", "."}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        std::vector<std::string> texts;
        for (const Token& t : Tokenize(text, false)) texts.push_back(t.first);
        EXPECT_EQ(texts, expected);
    }
}

// Tokens of punctuation and of modifier, math or currency symbols only are
// punctuation, never concepts; a token holding anything else (a letter, a
// digit, an emoji or another symbol) is a word. The table's tokens are
// told apart by Python's unicodedata at test time, each character by its
// general category (P*, Sk, Sm, Sc against the rest).
TEST(TSTokenizer, SymbolOnlyTokensArePunctuation) {
    const std::vector<std::string> tokens = {
        "=====", "+++", "~~~", "$", "--", "***", "\xE2\x82\xAC", "\xC2\xB1", "|", "^^", "\xC2\xA3\xC2\xA5",
        "\xE2\x88\x92", "=", "5$", "C++", "a=b", "\xC2\xA9", "\xC2\xB0", "\xF0\x9F\x98\x80", "x\xE2\x82\xAC",
        "\xE2\x98\x83"};
    // Python classifies each whole token, not its characters one by one: "5$" holds a digit and is
    // a "word", "$" alone is a "mark". The tokens travel as arguments, and one line comes back for
    // each, in the same order.
    const std::vector<std::string> verdicts = test_support::outputLines(test_support::runPython(
        "import sys, unicodedata\n"
        "for t in sys.argv[1:]:\n"
        "    kinds = [unicodedata.category(c) for c in t]\n"
        "    print('mark' if all(k[0] == 'P' or k in ('Sk', 'Sm', 'Sc') for k in kinds) else 'word')\n",
        tokens));
    // The loop below indexes verdicts by token, so a short or failed Python run has to stop the
    // test here.
    ASSERT_EQ(verdicts.size(), tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE(tokens[i]);
        // Among blanks, so no neighbour joins it; '*' splits off one by one.
        const std::vector<Token> found = Tokenize("x " + tokens[i] + " y", false);
        ASSERT_GE(found.size(), 5u);
        // The first two elements are "x" and a blank, the last two a blank and "y"; whatever lies
        // between came from the token. For "***" that is indices 2 to 4 of 7, and each piece must
        // match the verdict of the whole.
        for (std::size_t k = 2; k + 2 < found.size(); ++k) {
            const bool mark = (found[k].second & kPunct) != 0;
            EXPECT_EQ(mark ? "mark" : "word", verdicts[i]) << found[k].first;
        }
    }
}

// Every character of the basic plane that Python's unicodedata files under
// the math and currency symbols (Sm, Sc) is punctuation as a token of its own.
TEST(TSTokenizer, EveryMathAndCurrencySymbolIsPunctuationAlone) {
    const std::vector<std::string> symbols = test_support::outputLines(test_support::runPython(
        "import unicodedata\n"
        "for c in range(0x21, 0x10000):\n"
        "    if 0xD800 <= c < 0xE000: continue\n"
        "    if unicodedata.category(chr(c)) in ('Sm', 'Sc'): print(chr(c))\n"));
    // Guards against a vacuous pass: with no output from Python the loop would check nothing and
    // succeed.
    ASSERT_GT(symbols.size(), 900u);  // Unicode 14 has 936 Sm and 57 Sc in this plane
    std::size_t words = 0;
    for (const std::string& symbol : symbols) {
        const std::vector<Token> found = Tokenize(symbol, false);
        // A symbol that splits into several elements, or yields none, is counted and reported like
        // one that lacks the punctuation flag. The failure does not stop the loop, so one run
        // lists all offenders.
        if (found.size() != 1 || (found[0].second & kPunct) == 0) {
            ++words;
            ADD_FAILURE() << "a word: " << symbol;
        }
    }
    EXPECT_EQ(words, 0u);
}

// One doubled letter is not enough for the flag: "soo" and "book" hold a single pair of equal
// neighbours and stay unflagged. The flagged words hold two or more, whether overlapping as in
// "sooo" (o-o twice), separate as in "aabb", or three in a row as in "bookkeeper".
TEST(TSTokenizer, RepeatedCharacters) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"sooo", true}, {"aabb", true}, {"bookkeeper", true}, {"soo", false},
        {"book", false}, {"so", false},   {"abc", false},
    };
    for (const auto& [word, repeated] : cases) {
        SCOPED_TRACE(word);
        // The word both alone and after other text: the count starts afresh.
        for (const std::string& text : {word, "x " + word + " y"}) {
            ElementList list;
            TS_TextParser::SymbolSeparator(TS_UString(text), list.elements, false, false, false,
                                           false);
            bool found = false;
            for (TS_Element* e : list.elements) {
                // In the longer text the neighbours "x", "y" and the blanks are passed over.
                // `found` then makes sure that the word came out as one token, since otherwise no
                // flag would have been checked.
                if (e->Text() != TS_UString(word)) continue;
                found = true;
                EXPECT_EQ(e->HasFlag(TS_Element::RepeatedCharactersFlag), repeated) << text;
            }
            EXPECT_TRUE(found);
        }
    }
}

// U+3000 goes in but Text() gives back a plain U+0020, so code that compares with " " sees it as
// an ordinary space. The flags must be exactly the white space flag, although detection is on.
TEST(TSTokenizer, IdeographicSpaceIsOneSpaceElement) {
    ElementList list;
    TS_TextParser::SymbolSeparator(TS_UString(0x3000), list.elements, true, true, false, true);
    ASSERT_EQ(list.elements.size(), 1u);
    EXPECT_TRUE(list.elements[0]->Space());
    EXPECT_EQ(list.elements[0]->Text(), TS_UString(" "));
    EXPECT_EQ(list.elements[0]->Flags(), kWS);
}

// SymbolSeparator appends and never clears the list, so a second call has to leave the earlier
// elements and their flags alone. The first text gives 10 elements and the second 6, hence 16.
TEST(TSTokenizer, AppendingScansFromTheCallsFirstElement) {
    ElementList list;
    TS_TextParser::SymbolSeparator(TS_UString("Hi there. You are.\n"), list.elements, true, true,
                                   false, true);
    ASSERT_EQ(list.elements.size(), 10u);
    const std::vector<Token> before = list.Tokens();
    TS_TextParser::SymbolSeparator(TS_UString("Go; now.\n"), list.elements, true, true, false,
                                   true);
    const std::vector<Token> all = list.Tokens();
    ASSERT_EQ(all.size(), 16u);
    // The first text is untouched; 'Go' is the first word of the new call
    // (the line feed before it lies outside the scan, so it gets no clause start).
    EXPECT_EQ(std::vector<Token>(all.begin(), all.begin() + 10), before);
    const std::vector<Token> expected = {
        {"Go", kFirstWord | kLower}, {";", kPunct | TS_Element::ClauseEndFlag}, {" ", kWS},
        {"now", TS_Element::ClauseStartFlag}, {".", kSentenceEnd}, {"\n", kWS}};
    EXPECT_EQ(list.Tokens(10), expected);

    const TS_UString more("x");
    // A new state takes the list's size at construction as its first index, which is what keeps
    // the scans of a later call out of earlier elements.
    TS_TextParser::TS_TextParserState state(more, list.elements, true, true, false, true);
    EXPECT_EQ(state._first_index, 16u);
}

// The plain marking rules, run over the elements of a detection-off split:
// every sentence-start walk goes back from scratch and every clause scan
// covers all earlier elements. The tokenizer must mark exactly the same.
namespace {

// Anything longer than one code unit counts as a word, even "--", and a lone '-' does too because
// IsPunctuation rejects it. This is a different question from whether the element carries
// PunctuationFlag.
bool RefIsWord(const TS_UString& t) {
    return t.length() > 1 || (t.length() == 1 && !TS_TextParser::IsWhiteSpace(t.charAt(0)) &&
                              !TS_TextParser::IsPunctuation(t.charAt(0)));
}

bool RefSingle(const TS_UString& t, const std::unordered_set<int>& set) {
    return t.length() == 1 && set.count(t.charAt(0)) != 0;
}

// Walks back from the mark at n, moving the candidate to each earlier word until a boundary stops
// it: a line end, a second space, or a mark already flagged as a sentence end. For "x y  z!" the
// candidate is "z" and the second space before it ends the walk, so "z" gets both start flags and
// "x" none. Reaching element 0 also ends the walk; a word there gets StartOfSentenceFlag only.
// Once a word is found the walk must succeed, so false means that no word stands before n.
bool RefStart(std::vector<TS_Element*>& el, int n) {
    int cand = -1;
    int spaces = 0;
    for (int j = n - 1; j >= 0; --j) {
        const TS_UString& t = el[j]->Text();
        if (RefIsWord(t)) {
            // A word breaks the count, so two single spaces around a word are no double space.
            // Other marks do not reset it.
            spaces = 0;
            cand = j;
            if (j == 0) {
                el[j]->SetFlag(TS_Element::StartOfSentenceFlag);
                return true;
            }
            continue;
        }
        const bool space = RefSingle(t, halvorn::g_uchar_space_set);
        if (space) ++spaces;
        // Before any word is found there is nothing to start, so boundaries next to the mark
        // itself are passed over.
        if (cand < 0) continue;
        // A space is judged by the count alone; other elements by the flag, which is present only
        // if the marks before n were handled first.
        const bool boundary = RefSingle(t, halvorn::g_uchar_line_end_set) ||
                              (space ? spaces >= 2 : el[j]->HasFlag(TS_Element::EndOfSentenceFlag));
        if (boundary || j == 0) {
            el[cand]->SetFlag(TS_Element::StartOfSentenceFlag | TS_Element::ClauseStartFlag);
            return true;
        }
    }
    return false;
}

void RefClauses(std::vector<TS_Element*>& el, int n) {
    const int size = n + 1;  // the list as it stood when n was added
    // Neither element 0 nor element n - 1 is examined, so a symbol that opens the text or stands
    // right before the closing mark gets no clause flag from here.
    for (int i = n - 2; i >= 1; --i) {
        if (!RefSingle(el[i]->Text(), halvorn::g_uchar_clause_ends)) continue;
        int k = i + 1;
        while (k < size - 1 && RefSingle(el[k]->Text(), halvorn::g_uchar_whitespace_set)) ++k;
        // If only white space lies between the symbol and n, no clause begins there and neither of
        // the two flags is set. The closing mark at n is never made a clause start.
        if (k < size - 1) {
            el[i]->SetFlag(TS_Element::ClauseEndFlag);
            el[k]->SetFlag(TS_Element::ClauseStartFlag);
        }
    }
}

}  // namespace

// Compares the tokenizer with the rules above on 400 random texts of 1 to 80 pieces. Single spaces
// are listed three times and a double one once, so that runs of spaces, on which sentence starts
// depend, come up often.
TEST(TSTokenizer, MarksMatchThePlainRulesOnRandomTexts) {
    const std::vector<std::string> pieces = {"ab", "I",  "x",  " ", " ",  " ", "\n", ".",
                                             "!",  ";",  "(",  ")", "-",  ",", "\t", "?",
                                             "cd", "ef", "\r", ":", "  ", "zz"};
    // The fixed seed gives the same texts on every run, so a failure can be repeated. Taking
    // remainders of the raw mt19937 output keeps them equal across standard libraries too, which
    // the library's distributions do not promise.
    std::mt19937 rng(20);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(rng() % 80);
        for (int i = 0; i < count; ++i) text += pieces[rng() % pieces.size()];
        SCOPED_TRACE(text);

        ElementList actual;
        TS_TextParser::SymbolSeparator(TS_UString(text), actual.elements, true, true, false, true);

        ElementList ref;
        const TS_UString utext(text);
        // Detection is off, so this split supplies the tokens and their basic flags, and the loop
        // below adds every sentence and clause mark itself.
        TS_TextParser::SymbolSeparator(utext, ref.elements, false, false, false, false);
        ASSERT_EQ(ref.elements.size(), actual.elements.size());
        // With pieces of one code unit per character, element texts map back
        // to text positions: the character after an element is at the
        // running position.
        unsigned pos = 0;
        // Must go forward through the list, because RefStart stops at the EndOfSentenceFlag that
        // earlier rounds have set.
        for (int n = 0; n < static_cast<int>(ref.elements.size()); ++n) {
            TS_Element* e = ref.elements[n];
            // Uses the original text, whose length is what the element took up in the input;
            // Text() may have been replaced, as happens for U+3000. In "ab.\n" the position is 3
            // after the period, so `next` is the line feed.
            pos += static_cast<unsigned>(e->OriginalText().length());
            if (!e->HasFlag(TS_Element::PunctuationFlag)) continue;
            // Zero stands for the end of the text. A mark there is skipped, just as the last
            // period of "Hi there. You are." is.
            const int next = pos < static_cast<unsigned>(utext.length()) ? utext.charAt(pos) : 0;
            if (next == 0 || !TS_TextParser::IsWhiteSpace(next)) continue;
            if (!RefSingle(e->Text(), halvorn::g_uchar_end_sentence_punc_set)) continue;
            // RefStart does the marking of the first word as well as the test. When it finds no
            // word, the mark closes no sentence and gets no flags.
            if (n <= 0 || !RefStart(ref.elements, n)) continue;
            e->SetFlag(TS_Element::EndOfSentenceFlag | TS_Element::ClauseEndFlag);
            RefClauses(ref.elements, n);
        }
        EXPECT_EQ(actual.Tokens(), ref.Tokens());
    }
}

// White space here is wider than Unicode's own property: U+200B, the zero width space, counts.
TEST(TSTokenizer, CharacterTests) {
    EXPECT_TRUE(TS_TextParser::IsWhiteSpace(0x200B));
    EXPECT_FALSE(TS_TextParser::IsWhiteSpace('a'));
    EXPECT_TRUE(TS_TextParser::IsPunctuation(0x3001));
    // As a character the hyphen is not punctuation, which lets it join words such as "well-known".
    // An element made of nothing but hyphens still gets PunctuationFlag.
    EXPECT_FALSE(TS_TextParser::IsPunctuation('-'));
    EXPECT_FALSE(TS_TextParser::IsPunctuation(0x10100));  // above U+FFFF: never a code unit
    EXPECT_TRUE(TS_TextParser::IsEndOfLine(0x2029));
    EXPECT_FALSE(TS_TextParser::IsEndOfLine(' '));

    // The count begins after the given index, not at it, and stops at the first other character or
    // at the end of the text. From index 0 of "a \t\nb" it is 3; from the last index it is 0.
    EXPECT_EQ(TS_TextParser::WhiteSpaceCount(TS_UString("a \t\nb"), 0), 3u);
    EXPECT_EQ(TS_TextParser::WhiteSpaceCount(TS_UString("a  "), 0), 2u);
    EXPECT_EQ(TS_TextParser::WhiteSpaceCount(TS_UString("ab"), 1), 0u);

    std::vector<TS_Element*> none;
    const TS_UString text("Mr. x \n y");
    TS_TextParser::TS_TextParserState state(text, none, false, false, false, false);
    state.SetCurChar(0);
    // The test sets the token itself, since nothing has been scanned: the honorific check needs
    // the word collected so far together with the period at the current position. Case matters, so
    // "mr" does not pass.
    state._token = TS_UString("Mr");
    state.SetCurChar(2);
    EXPECT_TRUE(TS_TextParser::PeriodEndingHonorific(state));
    state._token = TS_UString("mr");
    EXPECT_FALSE(TS_TextParser::PeriodEndingHonorific(state));
    EXPECT_FALSE(TS_TextParser::EndOfLineNext(state));
    // Looks at what follows the current character. After index 4 come a blank and the line feed,
    // so the answer is true; after index 3 comes 'x', and the line feed beyond it no longer
    // counts.
    state.SetCurChar(4);  // 'x', then " \n "
    EXPECT_TRUE(TS_TextParser::EndOfLineNext(state));
    state.SetCurChar(3);
    EXPECT_FALSE(TS_TextParser::EndOfLineNext(state));  // the 'x' stops the white space
    EXPECT_FALSE(TS_TextParser::IsClauseEnd(state));
    EXPECT_EQ(state._clause_end_result, 0);
}

TEST(TSTokenizer, SetCurCharOutOfBoundsLogsAndThrows) {
    std::ostringstream log;
    std::ostream* saved = HV_Logger::_stream;
    HV_Logger::_stream = &log;
    std::vector<TS_Element*> none;
    const TS_UString text("ab");
    TS_TextParser::TS_TextParserState state(text, none, true, true, false, true);
    try {
        // The length itself is already out of bounds: "ab" allows only 0 and 1. The log line
        // carries the value and the length, while the exception holds a fixed text.
        state.SetCurChar(2);
        ADD_FAILURE() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(),
                  "<TESSARIN ERROR>:Text Parser Set Current Char out of bounds");
    }
    // `log` is a local, so the shared stream must stop pointing at it before the test ends.
    HV_Logger::_stream = saved;
    EXPECT_EQ(log.str(),
              "<TESSARIN ERROR>: Text Parser set current character out of bound with value of:2 "
              "and max length of:2\n");
}

// The list ends in a line feed, and the check has to look behind it to the '.'. Appending "c" then
// makes the last element an ordinary word and the answer false. The state was built before that
// push, so it must read the caller's list and not a snapshot, and must overwrite its stored result
// of 1 with 0.
TEST(TSTokenizer, IsClauseStartLooksPastWhiteSpace) {
    ElementList list;
    TS_TextParser::SymbolSeparator(TS_UString("a; b.\n"), list.elements, true, true, false, true);
    const TS_UString empty;
    TS_TextParser::TS_TextParserState state(empty, list.elements, true, true, false, true);
    EXPECT_TRUE(TS_TextParser::IsClauseStart(state));  // '.' ends a clause, then the line feed
    EXPECT_EQ(state._clause_start_result, 1);
    list.elements.push_back(halvorn::TS_ElementFactory::CreateElement(TS_UString("c")));
    EXPECT_FALSE(TS_TextParser::IsClauseStart(state));
    EXPECT_EQ(state._clause_start_result, 0);
}

TEST(TSTokenizer, SeparatorRunTests) {
    std::vector<TS_Element*> none;
    const TS_UString empty;
    TS_TextParser::TS_TextParserState on(empty, none, true, true, false, true);
    TS_TextParser::TS_TextParserState off(empty, none, false, false, false, false);
    const int LF = '\n', CR = '\r', TAB = '\t', SP = ' ';
    // Runs given nearest first: {a, b, c} reads c, b, a in the text.
    const std::vector<std::pair<std::vector<int>, bool>> paragraph = {
        {{LF, LF}, true},       {{TAB, CR}, true},        {{SP, LF}, false},
        {{TAB, SP, SP}, true},  {{CR, LF, CR}, true},     {{SP, SP, LF}, true},
        {{TAB, SP, CR}, true},  {{SP, SP, 'x'}, false},   {{LF}, false},
    };
    // Order within a run matters: {SP, SP, LF} starts a paragraph but {SP, LF} does not, and
    // neither does one line feed alone. With detection off no run in the table does.
    for (const auto& [codes, expected] : paragraph) {
        EXPECT_EQ(TS_TextParser::ParagraphStart(on, codes, 5), expected);
        EXPECT_FALSE(TS_TextParser::ParagraphStart(off, codes, 5));
    }
    // Set by hand so that the element at 5 has earlier ones behind it and the run alone decides.
    // Index 0, or a last index of -1, makes a sentence start even with an empty run.
    on._last_element_index = 3;
    const std::vector<std::pair<std::vector<int>, bool>> start = {
        {{SP, '.'}, true}, {{LF, '!'}, true}, {{SP, SP, '?'}, true},
        {{SP, ','}, false}, {{SP}, false},
    };
    for (const auto& [codes, expected] : start)
        EXPECT_EQ(TS_TextParser::StartOfSentence(on, codes, 5), expected);
    EXPECT_TRUE(TS_TextParser::StartOfSentence(on, {}, 0));
    on._last_element_index = -1;
    EXPECT_TRUE(TS_TextParser::StartOfSentence(on, {}, 5));
}

TEST(TSTokenizer, PrecedingRunAndEndOfSentence) {
    ElementList list;
    TS_TextParser::SymbolSeparator(TS_UString("word one. \n x"), list.elements, false, false,
                                   false, false);
    // word ' ' one '.' ' ' '\n' ' ' x : the run before 'x' (index 7), nearest first.
    ASSERT_EQ(list.elements.size(), 8u);
    const TS_UString empty;
    TS_TextParser::TS_TextParserState state(empty, list.elements, true, true, false, true);
    // The state was built over a filled list and would begin its scan at index 8, past everything.
    // Moving the first index back to 0 lets the helpers see these elements.
    state._first_index = 0;
    state._last_element_index = 2;
    std::vector<int> codes;
    // Collects elements 6, 5, 4 and 3 and stops before "one" at 2, the last element index set
    // above.
    TS_TextParser::ValidPrecedingClauseElements(state, codes, 7);
    EXPECT_EQ(codes, (std::vector<int>{' ', '\n', ' ', '.'}));

    std::ostringstream log;
    std::ostream* saved = HV_Logger::_stream;
    HV_Logger::_stream = &log;
    // The position in the run gives the element: the '.' is entry 3, so 7 - 1 - 3 = 3. That
    // element is flagged and its index remembered as the last sentence end.
    EXPECT_TRUE(TS_TextParser::FindEndOfSentence(state, codes, 7));
    EXPECT_TRUE(list.elements[3]->HasFlag(TS_Element::EndOfSentenceFlag));
    EXPECT_EQ(state._last_sentence_end, 3);
    const std::vector<int> noMark = {' ', ' '};
    // No mark in the run: the element before it, n - 1 - run length.
    EXPECT_TRUE(TS_TextParser::FindEndOfSentence(state, noMark, 7));
    EXPECT_TRUE(list.elements[4]->HasFlag(TS_Element::EndOfSentenceFlag));
    // The same run before index 2 would point to 2 - 1 - 3 = -2, ahead of the list; the call
    // reports a first sentence and returns false.
    EXPECT_FALSE(TS_TextParser::FindEndOfSentence(state, codes, 2));
    HV_Logger::_stream = saved;
    EXPECT_EQ(log.str(),
              "Found end of sentence at:3\nFound end of sentence at:4\n"
              "No end of sentence because first sentence\n");
}

// The nearest match wins, not the first candidate listed: in "xxabcd" "ab" lies at 2, while "cd"
// and "c" lie at 4. In "xxcd" both "cd" and "c" match at 2, and the list order decides.
TEST(TSTokenizer, FindClosestReportsTheCandidate) {
    const std::vector<TS_UString> candidates = {"cd", "c", "ab"};
    TS_UString found;
    EXPECT_EQ(TS_TextParser::FindClosest(TS_UString("xxabcd"), 0, found, candidates), 2u);
    EXPECT_EQ(found, TS_UString("ab"));
    // A tie goes to the earlier candidate in the list.
    EXPECT_EQ(TS_TextParser::FindClosest(TS_UString("xxcd"), 0, found, candidates), 2u);
    EXPECT_EQ(found, TS_UString("cd"));
    EXPECT_EQ(TS_TextParser::FindClosest(TS_UString("xyz"), 0, found, candidates),
              TS_UString::kNotFound);
    // `found` still held "cd" from the call before, so a miss must actively reset it to a bogus
    // string and not leave the old match behind.
    EXPECT_TRUE(found.isBogus());
}
