// TS_UString: search, substring, tokenizer, lines, case helpers and hashes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_ustring.h"
#include "test_support/python_runner.h"

using namespace halvorn;

namespace {

// Checks a UTF-16 string class against literal results: construction, search within a range,
// tokenizing, line splitting, case helpers, list helpers and hashes. The tests share no data. Two
// of them put a CaptureLog on the stack before the call whose log text they compare, because the
// logger writes through one static stream pointer. Tokenize with true as its last argument hands
// back heap strings, so those tests turn the tokens into UTF-8, compare them and then release them
// with Free. One hash value comes from a Python script instead of a literal. The all-ones value
// here is what Find and FindClosest return for no match.
constexpr unsigned kNone = 0xFFFFFFFFu;

// Sends the logger stream to a string for the life of the object.
class CaptureLog {
public:
    // The body runs after both members are built, so the logger is given the address of a stream
    // that already exists.
    CaptureLog() : _saved(HV_Logger::_stream) { HV_Logger::_stream = &_out; }
    // Runs before _out is destroyed, so the logger is not left pointing at a dead stream, even
    // when an ASSERT or an exception leaves the test early.
    ~CaptureLog() { HV_Logger::_stream = _saved; }
    std::string Text() const { return _out.str(); }

private:
    // Not owned. It is put back and never deleted.
    std::ostream* _saved;
    std::ostringstream _out;
};

// Uses the class's conversion to std::string, which yields UTF-8, so a whole token list compares
// in one EXPECT_EQ. Entries must not be null.
std::vector<std::string> Utf8(const std::vector<TS_UString*>& tokens) {
    std::vector<std::string> out;
    for (const TS_UString* t : tokens) out.push_back(*t);
    return out;
}

// Only for tokens that Tokenize created. The slots in the filling test point at locals and must
// not be passed here. Clearing leaves no dangling pointers in the vector.
void Free(std::vector<TS_UString*>& tokens) {
    for (TS_UString* t : tokens) delete t;
    tokens.clear();
}

// Stdout without trailing newlines, or "" when the script fails.
std::string RunPython(const std::string& code) {
    const test_support::CommandRun run = test_support::runPythonScript(code);
    // An empty result is the only failure signal, so a caller must assert that it is not empty
    // before using it.
    if (!run.started || run.status != 0) return {};
    std::string out = run.output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

TEST(TsUString, ConstructionAndConversion) {
    const TS_UString e(u8"caf\u00e9");
    // Length counts UTF-16 units: 4 here, although the UTF-8 form takes 5 bytes.
    EXPECT_EQ(e.length(), 4);
    EXPECT_EQ(static_cast<std::string>(e), u8"caf\u00e9");

    // The integer constructor takes a code point. 0x1F600 - 0x10000 = 0xF600 splits into D83D and
    // DE00, which char32At joins again.
    const TS_UString emoji(0x1F600);
    EXPECT_EQ(emoji.length(), 2);  // a surrogate pair
    EXPECT_EQ(emoji.char32At(0), 0x1F600);
    const TS_UString lone(0xD800);
    // An unpaired surrogate must stay one unit, neither dropped nor replaced. ASSERT keeps
    // charAt(0) from running on a string of the wrong length.
    ASSERT_EQ(lone.length(), 1);
    EXPECT_EQ(lone.charAt(0), 0xD800);

    std::ostringstream out;
    out << e;
    EXPECT_EQ(out.str(), u8"caf\u00e9");
}

TEST(TsUString, Find) {
    const TS_UString s("abcabc");
    // The arguments are the text sought, the start and a length, so (3, 2) searches units 3 and 4.
    EXPECT_EQ(s.Find("c", 0, 0), 2u);
    EXPECT_EQ(s.Find("c", 3, 0), 5u);           // length 0: to the end
    EXPECT_EQ(s.Find("bc", 3, 2), kNone);       // would cross the end of [3, 5)
    EXPECT_EQ(s.Find("bc", 3, 3), 4u);
    EXPECT_EQ(s.Find("bc", 3, 100), 4u);        // range clipped to the string
    EXPECT_EQ(s.Find("", 0, 0), kNone);
    EXPECT_EQ(s.Find("x", 0, 0), kNone);
    // A start equal to the length is an empty range: no match, and no exception.
    EXPECT_EQ(s.Find("a", 6, 0), kNone);
    TS_UString bogus;
    bogus.setToBogus();
    EXPECT_EQ(s.Find(bogus, 0, 0), kNone);

    const std::vector<TS_UString> candidates = {"c", "b", "zz"};
    // The result is a position in the text, not an index into the candidates. From 0, "b" at 1
    // comes before "c" at 2. From 2, "c" is found at 2 itself although it is candidate 0.
    EXPECT_EQ(TS_UString::FindClosest(s, 0, candidates), 1u);
    EXPECT_EQ(TS_UString::FindClosest(s, 2, candidates), 2u);
    EXPECT_EQ(TS_UString::FindClosest(s, 0, {}), kNone);
    EXPECT_EQ(TS_UString::FindClosest(s, 0, {"q"}), kNone);
}

TEST(TsUString, SubString) {
    const TS_UString s("abc");
    // The end is inclusive, so (2, 2) yields one unit and (0, 2) all three.
    EXPECT_EQ(s.SubString(2, 2), TS_UString("c"));
    EXPECT_EQ(s.SubString(0, 2), TS_UString("abc"));
    struct Case {
        unsigned start, end;
        const char* message;
    };
    // The first row is out of range at both ends but names only the start, so the start is tested
    // first. In the last row both ends are in range and only their order is wrong.
    const Case bad[] = {{3, 3, "<TESSARIN ERROR>:Out of range start=3 length=3\n"},
                        {0, 3, "<TESSARIN ERROR>:Out of range end=3 length=3\n"},
                        {2, 1, "<TESSARIN ERROR>:undoable start=2 end=1\n"}};
    for (const Case& c : bad) {
        try {
            s.SubString(c.start, c.end);
            ADD_FAILURE() << "no exception for " << c.start << "," << c.end;
        } catch (const TS_Exception& e) {
            EXPECT_EQ(e.FormattedDescription(), c.message);
        }
    }
}

TEST(TsUString, TokenizeCreating) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    const std::vector<TS_UString> quote = {"\""};
    // A separator at the front gives an empty first token, while one at the very end gives no
    // extra token: ",a" has two tokens, "a,b," also two. Empty text gives none.
    const Case cases[] = {
        {"x,\"1,2\",y", {"x", "1,2", "y"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {",a", {"", "a"}},
        {"\"z\"", {"z"}},               // quoted last field loses its closing quote
        {"x,\"z\"", {"x", "z"}},
        {"x,\"", {"x", ""}},
        {"\"a,b", {"a,b"}},             // unclosed quote runs to the end
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<TS_UString*> tokens;
        TS_UString::Tokenize(TS_UString(c.text), tokens, TS_UString(","), quote, true);
        EXPECT_EQ(Utf8(tokens), c.expected) << c.text;
        Free(tokens);
    }

    // Several separators: the nearest one ends the token.
    std::vector<TS_UString*> tokens;
    TS_UString::Tokenize("a;b,c", tokens, std::vector<TS_UString>{",", ";"}, {}, true);
    EXPECT_EQ(Utf8(tokens), (std::vector<std::string>{"a", "b", "c"}));
    Free(tokens);
}

TEST(TsUString, TokenizeContainerWithoutSeparatorsThrows) {
    // Must exist before the call, since the log text is written on the way to the exception.
    CaptureLog log;
    std::vector<TS_UString*> tokens;
    try {
        TS_UString::Tokenize("\"a\"", tokens, std::vector<TS_UString>{}, {"\""}, true);
        ADD_FAILURE() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(),
                  "<TESSARIN ERROR>:No closing container sequence found, unable to parse\n");
    }
    EXPECT_EQ(log.Text(), "<TESSARIN ERROR>: **********\n\"a\"\n*********\n");
    // Nothing was created before the throw, so there is nothing to free.
    EXPECT_TRUE(tokens.empty());
}

TEST(TsUString, TokenizeFillingReportsOverflow) {
    TS_UString first("old1"), second("old2");
    // Two caller-owned slots for three fields. With false as the last argument Tokenize overwrites
    // the strings in place. The third field is reported in the log and dropped, without an
    // exception.
    std::vector<TS_UString*> slots = {&first, &second};
    CaptureLog log;
    TS_UString::Tokenize("a,b,c", slots, TS_UString(","), {}, false);
    EXPECT_EQ(first, TS_UString("a"));
    EXPECT_EQ(second, TS_UString("b"));
    EXPECT_EQ(log.Text(),
              "<TESSARIN ERROR>: Failed to parse:a,b,c max tokens set to:2 current field index "
              "exceeds that(3)\n<TESSARIN ERROR>: [ a ][ b ]\n");
}

TEST(TsUString, NextLine) {
    const TS_UString s("ab\r\ncd");
    TS_UString line;
    unsigned index = 0;
    // index receives the position of the line's last unit, line end included. "ab\r\n" occupies 0
    // to 3, so the next line starts at index + 1 = 4.
    s.NextLine(line, 0, index);
    EXPECT_EQ(line, TS_UString("ab\r\n"));
    EXPECT_EQ(index, 3u);
    s.NextLine(line, 4, index);
    EXPECT_EQ(line, TS_UString("cd"));
    EXPECT_EQ(index, 5u);

    unsigned length = 0;
    // Gives where the line end begins and how long it is, here CR at 2 with LF after it.
    s.NextLineIndex(0, index, length);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(length, 2u);

    // The nearest line end wins, whatever kind: a CR, VT, FF or U+2028 before
    // a later LF ends its own line.
    TS_UString mixed("a\rb\vc\fd");
    mixed.append(TS_UString(0x2028)).append(TS_UString("e\r\n\nf"));
    std::vector<std::string> lines;
    unsigned start = 0;
    // The test must come before the call, because NextLine throws when the start equals the
    // length.
    while (start < static_cast<unsigned>(mixed.length())) {
        mixed.NextLine(line, start, index);
        lines.push_back(line);
        start = index + 1;
    }
    const std::vector<std::string> expected = {"a\r", "b\v", "c\f", u8"d\u2028", "e\r\n", "\n", "f"};
    EXPECT_EQ(lines, expected);

    TS_UString empty;
    EXPECT_THROW(empty.NextLine(line, 0, index), TS_Exception);
    EXPECT_THROW(s.NextLine(line, 6, index), TS_Exception);
}

TEST(TsUString, IsWhiteSpace) {
    EXPECT_TRUE(TS_UString(" ").IsWhiteSpace());
    EXPECT_TRUE(TS_UString(0x3000).IsWhiteSpace());
    // The string must be exactly one white space character, so two blanks fail as the empty string
    // does.
    EXPECT_FALSE(TS_UString("  ").IsWhiteSpace());
    EXPECT_FALSE(TS_UString("").IsWhiteSpace());
    EXPECT_FALSE(TS_UString(0x0085).IsWhiteSpace());
    EXPECT_FALSE(TS_UString("a").IsWhiteSpace());
}

TEST(TsUString, MakeConceptToTitleCase) {
    // Letters after a blank or an underscore go to upper case, the others to lower case, and one
    // trailing underscore is dropped: "a__" becomes "A_".
    const std::pair<const char*, const char*> cases[] = {
        {"new_york_city", "New_York_City"}, {"NEW YORK", "New York"}, {"a__b", "A__B"},
        {"_x", "_X"}, {"abc_", "Abc"}, {"", ""}, {"_", ""}, {"a__", "A_"}};
    for (const auto& c : cases) {
        TS_UString s(c.first);
        s.MakeConceptToTitleCase();
        EXPECT_EQ(static_cast<std::string>(s), c.second) << c.first;
    }
}

TEST(TsUString, ToBool) {
    struct Case {
        const char* text;
        bool recognised;
        bool value;
        const char* after;
    };
    // ToBool also lowers the string in place, so "YES" is left as "yes".
    const Case cases[] = {{"YES", true, true, "yes"},   {"False", true, false, "false"},
                          {"true", true, true, "true"}, {"No", true, false, "no"},
                          {"1", false, false, "1"},     {"positive", false, false, "positive"}};
    for (const Case& c : cases) {
        TS_UString s(c.text);
        // Starts as the opposite of the expected value. For unrecognised text it must come back
        // unchanged.
        bool value = !c.value;  // must be overwritten when recognised
        const bool sentinel = value;
        EXPECT_EQ(s.ToBool(value), c.recognised) << c.text;
        EXPECT_EQ(value, c.recognised ? c.value : sentinel) << c.text;
        EXPECT_EQ(static_cast<std::string>(s), c.after);
    }
}

TEST(TsUString, ListHelpers) {
    TS_UString a("a"), b(u8"\u00e9"), a2("a");
    std::vector<TS_UString*> one = {&a, &b};
    std::vector<TS_UString*> two = {&a2, &b};
    std::vector<TS_UString*> shorter = {&a};
    EXPECT_EQ(TS_UString::VecToString(one), u8"[ a ][ \u00e9 ]");
    EXPECT_EQ(TS_UString::VecToString({}), "");
    std::ostringstream out;
    out << one << std::vector<TS_UString>{"x"};
    EXPECT_EQ(out.str(), u8"[ a ][ \u00e9 ][ x ]");

    // Compares the texts, not the pointers: a and a2 are separate objects.
    EXPECT_TRUE(one == two);
    EXPECT_FALSE(one == shorter);
    EXPECT_TRUE((std::vector<TS_UString>{"a", "b"} == std::vector<TS_UString>{"a", "b"}));
    EXPECT_FALSE((std::vector<TS_UString>{"a", "b"} == std::vector<TS_UString>{"a", "c"}));

    // Longer lists sort first. Equal lengths give false both ways, as a strict weak ordering
    // requires.
    EXPECT_TRUE(TS_UStringPtrVecLengthSort(&one, &shorter));
    EXPECT_FALSE(TS_UStringPtrVecLengthSort(&shorter, &one));
    EXPECT_FALSE(TS_UStringPtrVecLengthSort(&one, &two));
    EXPECT_FALSE(TS_UStringPtrVecLengthSort(&two, &one));

    // Only the count and the first token matter.
    TS_UString other("zzz");
    std::vector<TS_UString*> sameFirst = {&a2, &other};
    EXPECT_TRUE(TS_UStringPtrVecSingleCompare()(one, sameFirst));
    EXPECT_FALSE(TS_UStringPtrVecSingleCompare()(one, shorter));
    EXPECT_EQ(TS_UStringPtrVecSingleHash()(one), TS_UStringHash()(a));
    std::vector<TS_UString*> empty;
    // An empty list has no first token, so hashing and comparing throw instead of reading past the
    // end.
    EXPECT_THROW(TS_UStringPtrVecSingleHash()(empty), std::out_of_range);
    EXPECT_THROW(TS_UStringPtrVecSingleCompare()(empty, empty), std::out_of_range);
}

TEST(TsUString, Hashes) {
    // Published FNV-1a 64 value of "abc"; the empty string hashes to the offset basis.
    EXPECT_EQ(TS_UStringHash()(TS_UString("abc")), 0xe71fa2190541574bull);
    EXPECT_EQ(TS_UStringHash()(TS_UString()), 0xcbf29ce484222325ull);

    // A unit above 255 is mixed in whole; reference computed by Python.
    const std::string py = RunPython(
        "import struct\n"
        "h=0xcbf29ce484222325\n"
        "b='a\\u4e2d\\U0001F600'.encode('utf-16-le')\n"
        "for (u,) in struct.iter_unpack('<H', b):\n"
        "    h=((h^u)*0x100000001b3)%(1<<64)\n"
        "print(h)");
    ASSERT_FALSE(py.empty()) << "python3 reference failed";
    TS_UString s("a");
    // Makes four units, 0061, 4E2D, D83D and DE00, so the reference loop runs four rounds.
    s.append(TS_UString(0x4E2D)).append(TS_UString(0x1F600));
    EXPECT_EQ(TS_UStringHash()(s), std::stoull(py));

    // std::hash is the standard hash of the UTF-8 form, short or long.
    std::string longText(300, 'x');
    longText += u8"\u00e9";
    for (const std::string& text : {std::string(u8"caf\u00e9"), longText, std::string()})
        EXPECT_EQ(std::hash<TS_UString>()(TS_UString(text)), std::hash<std::string>()(text));
}
