// Token streams, the string splitters, byte-order marks and the field table.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "format_test_support.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/io/text_encoding.h"
#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/attribute.h"
#include "kelvra/notices.h"
#include "kelvra/xml/nesting_depth.h"
#include "test_support/pipe_writer.h"
#include "test_support/python_runner.h"

using kvr::graphparse::Fields;
using kvr::graphparse::TokenFileStream;
using kvr::graphparse::TokenStream;
using test_support::PipeWriter;
using Strings = std::vector<std::string>;

namespace {

// Every token of the input with the delimiters skipped before it.
std::vector<std::pair<std::string, int>> allTokens(TokenStream& tokens)
{
    std::vector<std::pair<std::string, int>> out;
    for (const char* token = tokens.next(); token != nullptr; token = tokens.next())
        out.emplace_back(token, tokens.skippedDelimiters);
    return out;
}

Strings fieldsOf(const std::string& line, const std::string& delimiters = ", \t\n\r")
{
    std::istringstream in(line);
    TokenStream tokens(in);
    tokens.delimiters = delimiters;
    Strings fields;
    kvr::graphparse::parseLine(tokens, fields);
    return fields;
}

class TempFile {
public:
    explicit TempFile(const std::string& bytes)
    {
        char pattern[] = "/tmp/velk_tokens_XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd >= 0) ::close(fd);
        path = pattern;
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

using format_tests::messageOf;

// The read allocation limit for one test.
class LoweredReadLimit {
public:
    explicit LoweredReadLimit(std::uint64_t bytes) { kvr::graphparse::setReadAllocationLimit(bytes); }
    ~LoweredReadLimit() { kvr::graphparse::setReadAllocationLimit(0); }
};

// The settings of the CSV readers: RFC 4180 cells, lines ended as
// spreadsheets end them.
void readAsRfc4180(TokenStream& tokens)
{
    tokens.delimiters = ",";
    tokens.quotes = "\"";
    tokens.quotedFieldsOwnTheirDelimiter = true;
    tokens.quotedLineBreaks = true;
    tokens.carriageReturnsEndLines = true;
}

std::string wholeText(std::istream& in)
{
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(TokenStreamTest, DelimitersAndSkippedCounts)
{
    std::istringstream in("a,,b\n\n , \n,a, b\n");
    TokenStream tokens(in);
    EXPECT_EQ(allTokens(tokens),
              (std::vector<std::pair<std::string, int>>{{"a", 0}, {"b", 1}, {"a", 1}, {"b", 1}}));
    EXPECT_EQ(tokens.next(), nullptr);

    EXPECT_EQ(fieldsOf("a,,b"), (Strings{"a", "", "b"}));
    EXPECT_EQ(fieldsOf(",a, b"), (Strings{"", "a", "", "b"}));
    EXPECT_EQ(fieldsOf("a,b,"), (Strings{"a", "b"}));
    // A carriage return is a default delimiter but an ordinary character
    // when the set is a comma alone.
    EXPECT_EQ(fieldsOf("a,b\r"), (Strings{"a", "b"}));
    EXPECT_EQ(fieldsOf("a,b\r", ","), (Strings{"a", "b\r"}));
    EXPECT_EQ(fieldsOf(""), Strings{});
}

TEST(TokenStreamTest, Quotes)
{
    std::istringstream in("\"a b\",c\n'',x\nabc\"d e\n'q'z,y\n");
    TokenStream tokens(in);
    EXPECT_EQ(allTokens(tokens),
              (std::vector<std::pair<std::string, int>>{
                  {"a b", 0}, {"c", 0}, {"", 0}, {"x", 1}, {"abc\"d", 0}, {"e", 0}, {"q", 0}, {"y", 1}}));

    // Inside double quotes a doubled quote is one quote (RFC 4180).
    const struct {
        const char* line;
        Strings fields;
    } doubled[] = {
        {"\"a,\"\"b\"\"\",c", {"a,\"b\"", "c"}},
        {"\"\"\"\",x", {"\"", "x"}},
        {"\"\"\"b,c\"", {"\"b,c"}},
        {"\"x\"\"\"\"y\",z", {"x\"\"y", "z"}},
    };
    for (const auto& c : doubled) EXPECT_EQ(fieldsOf(c.line, ","), c.fields) << c.line;
}

// The quote settings the readers choose: RFC 4180 files quote with the
// double quote alone, and an empty quoted field owns the delimiter after it;
// a quote that may stand unclosed is a character of its token then.
TEST(TokenStreamTest, QuoteSettings)
{
    struct Token {
        std::string text;
        int skipped;
        bool quoted;
        bool delimited;
    };
    const auto scan = [](const std::string& line, const std::function<void(TokenStream&)>& set) {
        std::istringstream in(line);
        TokenStream tokens(in);
        tokens.delimiters = ",";
        set(tokens);
        std::vector<Token> out;
        for (const char* token = tokens.next(); token != nullptr; token = tokens.next())
            out.push_back({token, tokens.skippedDelimiters, tokens.lastTokenQuoted(),
                           tokens.lastTokenEndedByDelimiter()});
        return out;
    };
    const auto text = [](const std::vector<Token>& tokens) {
        std::string out;
        for (const Token& t : tokens)
            out += "[" + t.text + " " + std::to_string(t.skipped) + (t.quoted ? " q" : "") +
                   (t.delimited ? " d" : "") + "]";
        return out;
    };
    const auto csv = [](TokenStream& t) {
        t.quotes = "\"";
        t.quotedFieldsOwnTheirDelimiter = true;
    };
    const auto pajek = [](TokenStream& t) { t.closedQuotesOnly = "'"; };
    const auto plain = [](TokenStream&) {};
    // Hand-worked token by token.
    EXPECT_EQ(text(scan("\"\",a,'b,\"c\"", csv)), "[ 0 q d][a 0 d]['b 0 d][c 0 q]");
    EXPECT_EQ(text(scan("\"\",a", plain)), "[ 0 q][a 1]");
    EXPECT_EQ(text(scan("'s-Hertogenbosch,y", pajek)), "['s-Hertogenbosch 0 d][y 0]");
    EXPECT_EQ(text(scan("'x y',z", pajek)), "[x y 0 q d][z 0]");
    EXPECT_EQ(text(scan("a,,", plain)), "[a 0 d]");
    EXPECT_EQ(messageOf([&] { scan("\"open,x", pajek); }), "No closing quotation mark in the line: \"open,x");

    // R's write.table quoting: a backslash before a quote is the quote, unless
    // that quote ends the cell (a cell ending in a backslash), and doubled
    // quotes keep their reading; off, the same lines read as RFC 4180 cells.
    const auto escaped = [&](TokenStream& t) {
        csv(t);
        t.backslashEscapesQuote = true;
    };
    EXPECT_EQ(text(scan("\"Z\\\"q\",1", escaped)), "[Z\"q 0 q d][1 0]");
    EXPECT_EQ(text(scan("\"a\\\",\"b\\\"", escaped)), "[a\\ 0 q d][b\\ 0 q]");
    EXPECT_EQ(text(scan("\"\\\"x\\\"\",\"a\\\\\"b\",\"c\"\"d\"", escaped)), "[\"x\" 0 q d][a\\\"b 0 q d][c\"d 0 q]");
    EXPECT_EQ(text(scan("\"a\\\",\"b\\\"", csv)), "[a\\ 0 q d][b\\ 0 q]");
    EXPECT_EQ(messageOf([&] { scan("\"Z\\\"q\",1", csv); }), "No closing quotation mark in the line: \"Z\\\"q\",1");

    // The current line as it was read, whatever the scan wrote into it.
    std::istringstream in("a,\"b\"\"c\",d\n");
    TokenStream tokens(in);
    tokens.delimiters = ",";
    tokens.next();
    tokens.next();
    EXPECT_EQ(tokens.currentLine(), "a,\"b\"\"c\",d");
}

TEST(TokenStreamTest, UnclosedQuoteNamesTheLineAsRead)
{
    std::istringstream in("a b\nx,\"open\n");
    TokenStream tokens(in);
    EXPECT_STREQ(tokens.next(), "a");
    EXPECT_STREQ(tokens.next(), "b");
    EXPECT_STREQ(tokens.next(), "x");
    EXPECT_EQ(messageOf([&] { tokens.next(); }), "No closing quotation mark in the line: x,\"open");

    // The line as read, also after a doubled quote was undone in place.
    std::istringstream again("\"a\"\"b\"\"c\",\"open\n");
    TokenStream more(again);
    more.delimiters = ",";
    EXPECT_STREQ(more.next(), "a\"b\"c");
    EXPECT_EQ(messageOf([&] { more.next(); }), "No closing quotation mark in the line: \"a\"\"b\"\"c\",\"open");
}

TEST(TokenStreamTest, FirstNextAndParseNextToken)
{
    std::istringstream in("a b c\n\nd e\n");
    TokenStream tokens(in);
    EXPECT_STREQ(tokens.first(), "a");
    EXPECT_STREQ(tokens.parseNextToken(), "b");
    EXPECT_STREQ(tokens.first(), "d");
    EXPECT_STREQ(tokens.parseNextToken(), "e");
    EXPECT_EQ(tokens.parseNextToken(), nullptr);
    EXPECT_EQ(tokens.parseNextToken(), nullptr);
    EXPECT_EQ(tokens.next(), nullptr);
    EXPECT_EQ(tokens.first(), nullptr);

    // Restarting the buffer after one token sees only that token.
    std::istringstream again("p q\n");
    TokenStream restart(again);
    EXPECT_STREQ(restart.first(), "p");
    EXPECT_STREQ(restart.parseFirstToken(), "p");
    EXPECT_EQ(restart.parseNextToken(), nullptr);
}

TEST(TokenStreamTest, TextMode)
{
    TokenStream tokens;
    tokens.initialize("x y");
    EXPECT_STREQ(tokens.next(), "x");
    EXPECT_STREQ(tokens.next(), "y");
    EXPECT_EQ(tokens.next(), nullptr);

    tokens.initialize("   ");
    EXPECT_EQ(tokens.first(), nullptr);
    EXPECT_EQ(tokens.next(), nullptr);

    tokens.initialize(static_cast<const char*>(nullptr));
    EXPECT_EQ(tokens.next(), nullptr);

    tokens.delimiters = "= /";
    tokens.initialize("name='a b' c");
    EXPECT_EQ(allTokens(tokens),
              (std::vector<std::pair<std::string, int>>{{"name", 0}, {"a b", 0}, {"c", 0}}));
}

TEST(TokenStreamTest, LinesOfAnyLength)
{
    // 250,000 characters in one line: read whole, with the line after it.
    const std::string longWord(250000, 'w');
    std::istringstream in(longWord + " end\nlast");
    TokenStream tokens(in);
    const char* first = tokens.next();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first), longWord);
    EXPECT_STREQ(tokens.next(), "end");
    EXPECT_STREQ(tokens.next(), "last");  // no final newline
    EXPECT_EQ(tokens.next(), nullptr);
}

TEST(TokenStreamTest, FailedInputIsRefused)
{
    std::istringstream in("x");
    in.setstate(std::ios_base::failbit);
    EXPECT_EQ(messageOf([&] { TokenStream tokens(in); }), "Could not open the file: ");
}

TEST(TokenizeTest, Cases)
{
    struct Case {
        const char* text;
        const char* delimiters;
        Strings parts;
    };
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {",", ",", {""}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"a b", "", {"a b"}},
        {"30 10r 15c", " ", {"30", "10r", "15c"}},
    };
    for (const Case& c : cases) {
        Strings parts{"stale"};
        EXPECT_EQ(kvr::graphparse::tokenize(c.text, c.delimiters, parts), !c.parts.empty()) << c.text;
        EXPECT_EQ(parts, c.parts) << c.text;
    }
}

TEST(Utf8InputTest, ByteOrderMarks)
{
    std::string encoding = "unset";
    int length = -1;
    EXPECT_FALSE(kvr::graphparse::isBOM("ab", 2, encoding, length));
    EXPECT_EQ(encoding, "unset");
    EXPECT_TRUE(kvr::graphparse::isBOM("\xFF\xFE\x00\x00", 4, encoding, length));
    EXPECT_EQ(encoding, "UTF-32LE");
    EXPECT_EQ(length, 4);
    EXPECT_TRUE(kvr::graphparse::isBOM("\xFF\xFE\x00\x00", 3, encoding, length));
    EXPECT_EQ(encoding, "UTF-16LE");
    EXPECT_TRUE(kvr::graphparse::isBOM("\xEF\xBB\xBFx"));
    EXPECT_FALSE(kvr::graphparse::isBOM("\xEF\xBB"));

    TempFile utf8(
        "\xEF\xBB\xBF"
        "a,b\n");
    TokenFileStream withMark(utf8.path);
    EXPECT_STREQ(withMark.next(), "a");
    EXPECT_STREQ(withMark.next(), "b");

    TempFile plain("\nz\n");
    TokenFileStream emptyFirstLine(plain.path);
    EXPECT_STREQ(emptyFirstLine.next(), "z");

    TempFile empty("");
    TokenFileStream nothing(empty.path);
    EXPECT_EQ(nothing.next(), nullptr);

    const std::pair<std::string, const char*> refused[] = {
        {std::string("\xFF\xFE"
                     "a\0",
                     4),
         "UTF-16LE"},
        {std::string("\xFE\xFF\0a", 4), "UTF-16BE"},
        {std::string("\xFF\xFE\0\0", 4), "UTF-32LE"},
    };
    for (const auto& c : refused) {
        TempFile file(c.first);
        EXPECT_EQ(messageOf([&] { TokenFileStream tokens(file.path); }),
                  "File " + file.path + ", is not encoded in UTF-8, but in " + c.second + ".");
    }
    EXPECT_EQ(messageOf([] { TokenFileStream tokens("/nonexistent-velk/none.csv"); }),
              "Could not open the file: /nonexistent-velk/none.csv");
}

// The readers of network text files (opened with the windows-1252 choice)
// read a file that is not UTF-8 as windows-1252, telling so once; Python's
// cp1252 codec gives the same characters for the assigned bytes, and the
// five unassigned ones stand for the code points of their value.
TEST(Utf8InputTest, TextThatIsNotUtf8IsReadAsWindows1252)
{
    struct Case {
        std::string bytes;
        std::string read;  // the first line, in UTF-8
        bool told;
        std::string c1;  // the C1 control line after the reading's, if any
    };
    const std::string c1 = ", line 1: the byte 0x81 is the control character U+0081 in windows-1252, a sign that the "
                           "file is in another charset; iconv converts it to UTF-8 (iconv -f <charset> -t UTF-8)";
    const Case cases[] = {
        {",Zo\xEB,bob\n", ",Zo\xC3\xAB,bob", true, ""},
        {"\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF\n",
         "\xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC5\xB8\xC2\xA0\xC3\xBF", true, c1},
        // Valid UTF-8 anywhere but in the last bytes: the whole file decides.
        {"caf\xC3\xA9\n" + std::string(70000, 'x') + "\n\xE9\n", "caf\xC3\x83\xC2\xA9", true, ""},
        {"caf\xC3\xA9\n\xF0\x9F\x98\x80\n", "caf\xC3\xA9", false, ""},
        {"", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        TempFile file(c.bytes);
        std::vector<std::string> notices;
        const kvr::NoticeRoute route([&](const std::string& line) { notices.push_back(line); });
        TokenFileStream tokens(file.path, true);
        tokens.delimiters = "\n";
        const char* first = tokens.first();
        EXPECT_EQ(first != nullptr ? std::string(first) : std::string(), c.read);
        Strings expected;
        if (c.told) expected.push_back(file.path + " is not UTF-8 text: it is read as windows-1252");
        if (!c.c1.empty()) expected.push_back(file.path + c.c1);
        EXPECT_EQ(notices, expected);
    }
    // Without the choice the bytes pass as they are.
    TempFile plain(",Zo\xEB\n");
    TokenFileStream bytes(plain.path);
    bytes.delimiters = "\n";
    EXPECT_STREQ(bytes.first(), ",Zo\xEB");

    // A UTF-8 mark with bytes that are not UTF-8 is refused by its line;
    // the other marks keep their refusal by name.
    TempFile marked("\xEF\xBB\xBF" "a\nb\r\nc\xE9\n");
    EXPECT_EQ(messageOf([&] { TokenFileStream tokens(marked.path, true); }),
              marked.path + ", line 3: bytes that are not UTF-8 after a UTF-8 byte-order mark");
    TempFile utf16(std::string("\xFF\xFE" "a\0\xE9\0", 6));
    EXPECT_EQ(messageOf([&] { TokenFileStream tokens(utf16.path, true); }),
              "File " + utf16.path + ", is not encoded in UTF-8, but in UTF-16LE.");
}

TEST(Utf8InputTest, Utf8Check)
{
    // Hand-worked from the UTF-8 definition: shortest forms only, no
    // surrogates, nothing beyond U+10FFFF.
    const std::pair<std::string, bool> cases[] = {
        {"plain", true}, {"\xC3\xA9", true}, {"\xEF\xBF\xBF", true}, {"\xF4\x8F\xBF\xBF", true},
        {"\xC0\xAF", false}, {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
        {"\xF5\x80\x80\x80", false}, {"\xC3", false}, {"\x80", false}, {"\xE9t\xE9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(kvr::text::isUtf8(c.first), c.second) << c.first;
    // Lines for messages: LF, CR LF, LF CR and a lone CR each end one.
    kvr::text::Utf8Check check;
    EXPECT_TRUE(check.feed("a\nb\r\nc\n\rd\re\n\n", 14));
    EXPECT_FALSE(check.feed("\xFF", 1));
    EXPECT_EQ(check.badLine(), 7);
}

// The charset a text file is read in, decided by its bytes: hand-worked
// from the rule (valid multi-byte UTF-8, and fewer bytes that are not UTF-8
// than valid multi-byte sequences or such bytes on at most 1 % of the
// lines: UTF-8 with U+FFFD; otherwise, and without a valid multi-byte
// sequence: windows-1252), the same whatever pieces the bytes arrive in;
// the text read is what Python's codecs decode (bytes.decode("utf-8",
// "replace")).
TEST(Utf8InputTest, CharsetSurvey)
{
    using Reading = kvr::text::CharsetSurvey::Reading;
    std::string utf8Lines;
    for (int i = 0; i < 199; ++i) utf8Lines += "Zo\xC3\xAB" + std::to_string(i) + ",1\n";
    struct Case {
        std::string name;
        std::string bytes;
        Reading reading;
        long long lines, badLines, firstBad, noncharacterLine, c1Line;
    };
    const Case cases[] = {
        {"ascii", "a,b\r\nc\n", Reading::UTF8, 2, 0, 0, 0, 0},
        {"valid UTF-8", "caf\xC3\xA9\n\xF0\x9F\x98\x80", Reading::UTF8, 2, 0, 0, 0, 0},
        {"one stray byte in 200 lines", utf8Lines + "Zo\xEB\n", Reading::UTF8_REPLACING, 200, 1, 200, 0, 0},
        {"two stray lines in 200", "\xE9\n" + utf8Lines.substr(8) + "\xE9\n", Reading::UTF8_REPLACING, 200, 2, 1, 0,
         0},
        // Two stray bytes, 197 valid sequences: more than 1 % of the lines,
        // fewer than the sequences.
        {"two stray lines in 199", "\xE9\n" + utf8Lines.substr(16) + "\xE9\n", Reading::UTF8_REPLACING, 199, 2, 1,
         0, 0},
        // A small UTF-8 file with one windows-1252 letter: five valid
        // sequences, one stray byte, on one line of four.
        {"the four-line CSV", ",Zo\xC3\xAB,J\xC3\xBCrgen,Ren\xC3\xA9" "e\nZo\xC3\xAB,0,1,0\nJ\xC3\xBCrgen,0,0,1\nRen\xE9" "e,1,0,0\n",
         Reading::UTF8_REPLACING, 4, 1, 4, 0, 0},
        {"one stray byte, two sequences", "Zo\xC3\xAB J\xC3\xBC\n\xE9\n", Reading::UTF8_REPLACING, 2, 1, 2, 0, 0},
        // As many stray bytes as sequences, on half the lines.
        {"two stray bytes, two sequences", "Zo\xC3\xAB J\xC3\xBC\n\xE9\xE9\n", Reading::WINDOWS_1252, 2, 1, 2, 0, 0},
        // windows-1252 text in which one pair of letters happens to be valid
        // UTF-8 ("\xC3\xA9", Ã©): three stray bytes against one sequence.
        {"windows-1252 with one valid pair", "\xC3\xA9t\xE9\nna\xEFve\ncaf\xE9\n", Reading::WINDOWS_1252, 3, 3, 1, 0,
         0},
        {"no multi-byte sequence", "Zo\xEB\n\x8A" "a\x9D" "a\n", Reading::WINDOWS_1252, 2, 2, 1, 0, 2},
        {"cut sequences at the end", utf8Lines + "\xE2\x82", Reading::UTF8_REPLACING, 200, 1, 200, 0, 0},
        {"U+FFFE and U+FFFF", "a\n\xEF\xBF\xBE\n\xEF\xBF\xBF\n", Reading::UTF8, 3, 0, 0, 2, 0},
        {"stray bytes of the standard's example", utf8Lines + "a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d\n",
         Reading::UTF8_REPLACING, 200, 1, 200, 0, 0},
    };
    std::vector<std::string> files;
    std::vector<std::string> told;
    std::vector<std::unique_ptr<TempFile>> temps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t piece : {c.bytes.size() + 1, std::size_t(1), std::size_t(2), std::size_t(3),
                                  std::size_t(7)}) {
            kvr::text::CharsetSurvey survey;
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                survey.feed(c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
            survey.finish();
            EXPECT_EQ(survey.reading(), c.reading) << piece;
            EXPECT_EQ(survey.lines(), c.lines) << piece;
            EXPECT_EQ(survey.badLines(), c.badLines) << piece;
            EXPECT_EQ(survey.firstBadLine(), c.firstBad) << piece;
            EXPECT_EQ(survey.noncharacterLine(), c.noncharacterLine) << piece;
            EXPECT_EQ(survey.c1Line(), c.c1Line) << piece;
        }
        if (c.reading != Reading::UTF8_REPLACING) continue;
        temps.push_back(std::make_unique<TempFile>(c.bytes));
        files.push_back(temps.back()->path);
        told.push_back(files.back() + ", line " + std::to_string(c.firstBad) +
                       ": bytes that are not UTF-8 are read as U+FFFD (" + std::to_string(c.badLines) + " of " +
                       std::to_string(c.lines) + " lines hold such bytes); the rest of the file is read as UTF-8");
    }
    // What the file stream reads, as hex, against Python's decoder.
    const std::string decoded = test_support::runPython(
        "import sys\n"
        "for name in sys.argv[1:]:\n"
        "    print(open(name, 'rb').read().decode('utf-8', 'replace').encode('utf-8').hex())\n",
        files);
    std::string read;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        std::vector<std::string> notices;
        const kvr::NoticeRoute route([&](const std::string& line) { notices.push_back(line); });
        kvr::graphparse::utf8ifstream_pointer in(file, true, true);
        const std::string text((std::istreambuf_iterator<char>(*in.get())), std::istreambuf_iterator<char>());
        static const char* const hex = "0123456789abcdef";
        for (const char ch : text) {
            read += hex[static_cast<unsigned char>(ch) >> 4];
            read += hex[static_cast<unsigned char>(ch) & 0x0F];
        }
        read += '\n';
        EXPECT_EQ(notices, Strings{told[i]});
    }
    EXPECT_EQ(read, decoded);
    // U+FFFE read as UTF-8 is refused by file and line.
    TempFile noncharacter(",a,b\na\xEF\xBF\xBE,0,1\n");
    EXPECT_EQ(messageOf([&] { TokenFileStream tokens(noncharacter.path, true); }),
              noncharacter.path + ", line 2: the character U+FFFE is not allowed in XML, in which velk saves networks");
}

// Lines as spreadsheets and igraph end them (with carriage returns at line
// ends), and RFC 4180 cells that run over line ends.
TEST(TokenStreamTest, LineEndsAndQuotedLineBreaks)
{
    struct Case {
        const char* input;
        bool carriageReturns;
        bool quotedBreaks;
        Strings lines;  // each line's tokens joined by "|", with its number
    };
    const Case cases[] = {
        {"a,b\rc\r\nd\n\re\n\nf", true, false, {"1:a|b", "2:c", "3:d", "4:e", "6:f"}},
        {"a,b\rc\r\nd", false, false, {"1:a|b\rc\r", "2:d"}},
        {"\"x\ny\",z\nw", false, true, {"1-2:x\ny|z", "3:w"}},
        {"\"x\r\ny\",\"p\rq\"\rw", true, true, {"1-3:x\r\ny|p\rq", "4:w"}},
        {"\"a\"\"\n\"\"b\",c", true, true, {"1-2:a\"\n\"b|c"}},
        {"'x\ny',z", true, true, {"1:'x", "2:y'|z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        TokenStream tokens(in);
        tokens.delimiters = ",";
        tokens.quotes = "\"";
        tokens.carriageReturnsEndLines = c.carriageReturns;
        tokens.quotedLineBreaks = c.quotedBreaks;
        Strings lines;
        for (const char* token = tokens.first(); token != nullptr; token = tokens.first()) {
            std::string line = token;
            for (const char* more = tokens.parseNextToken(); more != nullptr; more = tokens.parseNextToken())
                line += std::string("|") + more;
            const std::string number = tokens.firstLineNumber() == tokens.lineNumber()
                                           ? std::to_string(tokens.lineNumber())
                                           : std::to_string(tokens.firstLineNumber()) + "-" +
                                                 std::to_string(tokens.lineNumber());
            lines.push_back(number + ":" + line);
        }
        EXPECT_EQ(lines, c.lines);
    }
    // A quote the input never closes names the line it opens on.
    std::istringstream open("a\nb,\"c\nd\n");
    TokenStream tokens(open);
    tokens.delimiters = ",";
    tokens.quotedLineBreaks = true;
    tokens.name = "f.csv";
    EXPECT_STREQ(tokens.first(), "a");
    EXPECT_STREQ(tokens.first(), "b");
    EXPECT_EQ(messageOf([&] { tokens.parseNextToken(); }), "f.csv, line 2: a quoted cell opened here is never closed");
}

TEST(Utf8InputTest, IsAscii)
{
    EXPECT_TRUE(kvr::graphparse::isAscii("plain"));
    EXPECT_TRUE(kvr::graphparse::isAscii("caf\xC3\xA9"));        // U+00E9
    EXPECT_TRUE(kvr::graphparse::isAscii("\xC4\x80"));           // U+0100
    EXPECT_FALSE(kvr::graphparse::isAscii("\xC4\x81"));          // U+0101
    EXPECT_FALSE(kvr::graphparse::isAscii("\xF0\x9F\x98\x80"));  // beyond the BMP
    EXPECT_ANY_THROW(kvr::graphparse::isAscii("\xC3"));
}

TEST(FieldsTest, NamesAndAttributes)
{
    Fields fields;
    fields.delimiters = ",";
    fields.init(" Name , Colour,,size ");
    EXPECT_EQ(fields.names, (Strings{"Name", "Colour", "", "size"}));
    EXPECT_EQ(fields.isAttribute, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(fields.getFieldIndex("Colour", true), 1);
    EXPECT_EQ(fields.getFieldIndex("colour", false), -1);
    EXPECT_EQ(messageOf([&] { fields.getFieldIndex("colour", true); }), "No such field exists: colour");

    fields.setIsAttribute(0, false);
    EXPECT_FALSE(fields.getIsAttribute(0));
    EXPECT_EQ(messageOf([&] { fields.getIsAttribute(4); }), "Index is out of range.");
    EXPECT_EQ(messageOf([&] { fields.setIsAttribute(-1, true); }), "Index is out of range.");

    CAttributeCollectionT<CAttribute> attributes;
    // Field 0 is no attribute, field 2 has no name, field 3 has no value.
    EXPECT_EQ(fields.addAttributes({"n1", "red", "x"}, attributes), 4);
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes.begin()->name, "colour");
    EXPECT_EQ(attributes.begin()->data.text, "red");
    EXPECT_FALSE(attributes.begin()->data.isNumber);

    // Re-initialising keeps the flags of existing positions.
    fields.init("a,b,c,d,e");
    EXPECT_EQ(fields.isAttribute, (std::vector<bool>{false, true, true, true, true}));

    const std::string longName(5000, 'n');
    TempFile header(longName + ",b\nrow\n");
    Fields loaded;
    loaded.load(header.path);
    EXPECT_EQ(loaded.names, (Strings{longName, "b"}));
}

// A file that is no regular file is read once, into memory, and served as a
// regular file is: converted from windows-1252 as the same bytes in a file
// are ("a\xE9" is "aé", hand-worked). One that never ends is refused once
// it passes the bound (here lowered to 1 MiB), by name; a first block of
// zero bytes (a device, or a file of zeros) is no text and is refused at
// once, also when shorter than a block.
TEST(Utf8InputTest, FilesThatAreNoRegularFilesAreReadWithinTheBound)
{
    {
        PipeWriter pipe(",a\xE9,b\r\na\xE9,0,1\r\nb,1,0\r\n", false);
        std::vector<std::string> notices;
        const kvr::NoticeRoute route([&](const std::string& line) { notices.push_back(line); });
        kvr::graphparse::utf8ifstream_pointer in(pipe.path, true, true);
        EXPECT_EQ(wholeText(*in.get()), ",a\xC3\xA9,b\r\na\xC3\xA9,0,1\r\nb,1,0\r\n");
        EXPECT_EQ(notices, Strings{pipe.path + " is not UTF-8 text: it is read as windows-1252"});
    }
    {
        const LoweredReadLimit limit(1u << 20);
        EXPECT_EQ(kvr::graphparse::wholeReadBound(), 1u << 20);
        PipeWriter pipe("0,1,0\n", true);
        EXPECT_EQ(messageOf([&] { TokenFileStream tokens(pipe.path, true); }),
                  pipe.path + " is not a regular file and passes 1048576 bytes: velk reads networks from files");
    }
    EXPECT_EQ(kvr::graphparse::wholeReadBound(),
              std::min(kvr::graphparse::MAX_WHOLE_READ, kvr::graphparse::readAllocationLimit()));
    EXPECT_EQ(messageOf([&] { TokenFileStream tokens("/dev/zero", true); }),
              "/dev/zero is not text: its first 4096 bytes are zero bytes");
    EXPECT_EQ(messageOf([&] { kvr::graphparse::utf8ifstream_pointer in("/dev/zero", true); }),
              "/dev/zero is not text: its first 4096 bytes are zero bytes");
    const struct {
        std::string bytes;
        std::string message;
    } files[] = {
        {std::string(10, '\0'), " is not text: its first 10 bytes are zero bytes"},
        {std::string(4096, '\0') + "a,b\n", " is not text: its first 4096 bytes are zero bytes"},
        {std::string(4095, '\0') + "a", ""},
        {"", ""},
    };
    for (const auto& f : files) {
        TempFile file(f.bytes);
        EXPECT_EQ(messageOf([&] { TokenFileStream tokens(file.path, true); }),
                  f.message.empty() ? std::string("(no exception)") : file.path + f.message)
            << f.bytes.size();
    }
}

// A converted stream seeks back to any place it has handed out, and to the
// start: the text read again is the text read before. The decoded text is
// hand-worked ("caf\xE9 " in windows-1252 is "café ", six bytes of UTF-8;
// a stray "\xE9" among valid UTF-8 is U+FFFD).
TEST(Utf8InputTest, ConvertedTextSeeksAsAFileDoes)
{
    std::string cp1252;
    std::string fromCp1252;
    for (int i = 0; i < 20000; ++i) {
        cp1252 += "caf\xE9 ";
        fromCp1252 += "caf\xC3\xA9 ";
    }
    std::string stray;
    std::string fromStray;
    for (int i = 0; i < 20000; ++i) {
        stray += i == 777 ? "Zo\xE9\n" : "Zo\xC3\xAB\n";
        fromStray += i == 777 ? "Zo\xEF\xBF\xBD\n" : "Zo\xC3\xAB\n";
    }
    for (const auto& c : {std::make_pair(cp1252, fromCp1252), std::make_pair(stray, fromStray)}) {
        for (const bool piped : {false, true}) {
            SCOPED_TRACE(piped ? "pipe" : "file");
            const kvr::NoticeRoute route([](const std::string&) {});
            std::unique_ptr<TempFile> file;
            std::unique_ptr<PipeWriter> pipe;
            std::string path;
            if (piped) {
                pipe = std::make_unique<PipeWriter>(c.first, false);
                path = pipe->path;
            } else {
                file = std::make_unique<TempFile>(c.first);
                path = file->path;
            }
            kvr::graphparse::utf8ifstream_pointer in(path, true, true);
            std::istream& text = *in.get();
            std::string part(50000, '\0');
            text.read(&part[0], 50000);
            EXPECT_EQ(part, c.second.substr(0, 50000));
            const std::streampos at = text.tellg();
            EXPECT_EQ(static_cast<long long>(at), 50000);
            text.read(&part[0], 30000);
            const std::string ahead = part.substr(0, 30000);
            EXPECT_EQ(ahead, c.second.substr(50000, 30000));
            text.seekg(at);
            text.read(&part[0], 30000);
            EXPECT_EQ(part.substr(0, 30000), ahead);
            text.seekg(7);
            text.read(&part[0], 5);
            EXPECT_EQ(part.substr(0, 5), c.second.substr(7, 5));
            text.seekg(0);
            EXPECT_EQ(wholeText(text), c.second);
        }
    }
}

// A quoted cell that grows past the look-ahead size is read on only once
// the rest of the input is known to close it: a closed one reads whole, as
// a short one does, from a string, a file, a file read as windows-1252 and
// a pipe; one never closed is refused by the line it opens on, also behind
// a zero byte, which ends what the search sees.
TEST(TokenStreamTest, LongQuotedCellsAreLookedAheadFor)
{
    const std::size_t lines = TokenStream::QUOTED_LOOKAHEAD / 2 + 1000;
    std::string label;
    for (std::size_t i = 0; i < lines; ++i) label += "x\n";
    const std::string closed = ",\"" + label + "\"\"y\",b\r\n1,0,1\n";
    const std::string cell = label + "\"y";
    const std::string open = ",\"" + label + "0,1\n";
    for (const std::string how : {"string", "file", "windows-1252 file", "pipe"}) {
        SCOPED_TRACE(how);
        for (const bool closes : {true, false}) {
            const std::string text = (closes ? closed : open) + (how == "windows-1252 file" ? "\xE9\n" : "");
            const kvr::NoticeRoute route([](const std::string&) {});
            std::unique_ptr<TempFile> file;
            std::unique_ptr<PipeWriter> pipe;
            std::unique_ptr<std::istringstream> string;
            std::unique_ptr<kvr::graphparse::utf8ifstream_pointer> input;
            std::string name = "the input";
            if (how == "string") {
                string = std::make_unique<std::istringstream>(text);
            } else if (how == "pipe") {
                pipe = std::make_unique<PipeWriter>(text, false);
                name = pipe->path;
            } else {
                file = std::make_unique<TempFile>(text);
                name = file->path;
            }
            if (how != "string") input = std::make_unique<kvr::graphparse::utf8ifstream_pointer>(name, true, true);
            TokenStream tokens(string ? static_cast<std::istream&>(*string) : *input->get());
            tokens.name = name;
            readAsRfc4180(tokens);
            if (!closes) {
                EXPECT_EQ(messageOf([&] { allTokens(tokens); }),
                          name + ", line 1: a quoted cell opened here is never closed");
                continue;
            }
            std::vector<std::string> read;
            std::vector<std::string> places;
            for (const char* token = tokens.next(); token != nullptr; token = tokens.next()) {
                read.emplace_back(token);
                places.push_back(std::to_string(tokens.firstLineNumber()) + "-" + std::to_string(tokens.lineNumber()));
            }
            // The empty corner is a skipped delimiter, no token.
            ASSERT_EQ(read.size(), how == "windows-1252 file" ? 6u : 5u) << ::testing::PrintToString(places);
            EXPECT_TRUE(read[0] == cell) << read[0].size() << " bytes rather than " << cell.size();
            EXPECT_EQ(read[1], "b");
            EXPECT_EQ(read[2], "1");
            if (how == "windows-1252 file") {
                EXPECT_EQ(read[5], "\xC3\xA9");
            }
            EXPECT_EQ(places[0], "1-" + std::to_string(lines + 1));
            EXPECT_EQ(places[1], "1-" + std::to_string(lines + 1));
            EXPECT_EQ(places[2], std::to_string(lines + 2) + "-" + std::to_string(lines + 2));
        }
    }
    std::istringstream zero(std::string(",\"a\0\"b\"\n", 8) + label + "\"\n");
    TokenStream tokens(zero);
    tokens.delimiters = ",";
    tokens.quotes = "\"";
    tokens.quotedLineBreaks = true;
    EXPECT_EQ(messageOf([&] { allTokens(tokens); }), "the input, line 1: a quoted cell opened here is never closed");
}

namespace {

// A string's bytes that tell where the reader stood when it first asked
// for its place: a look ahead starts so.
class PlaceAskingBuffer : public std::stringbuf {
public:
    explicit PlaceAskingBuffer(const std::string& text) : std::stringbuf(text, std::ios::in) {}
    std::streamoff firstAsked = -1;

protected:
    pos_type seekoff(off_type offset, std::ios::seekdir way, std::ios::openmode which) override
    {
        const pos_type at = std::stringbuf::seekoff(offset, way, which);
        if (offset == 0 && way == std::ios::cur && firstAsked < 0) firstAsked = std::streamoff(at);
        return at;
    }
};

}  // namespace

// A line that does not end while a quoted cell in it grows past the
// look-ahead size is not held further until the rest of the input is known
// to close the cell: one never closed is refused by the line it opens on
// (after lone carriage returns, or on an earlier line) with the look ahead
// begun within a piece of the size, one closed reads whole, and cells the
// token stream does not take as quoted (a quote inside a plain cell, after
// an empty quoted cell) are not looked ahead for. Hand-worked from the
// token rules.
TEST(TokenStreamTest, AQuoteNeverClosedOnALongLineIsRefusedAtTheLookAheadSize)
{
    const std::size_t size = TokenStream::QUOTED_LOOKAHEAD;
    const std::string x(3 * size, 'x');
    std::string plainQuotes;
    while (plainQuotes.size() < 3 * size) plainQuotes += "a\"b,";
    std::string doubled;
    while (doubled.size() < 3 * size) doubled += "ab\"\"";
    struct Case {
        const char* name;
        std::string text;
        std::size_t opens;  // where the cell that is looked ahead for opens
        std::string error;
        Strings tokens;  // the tokens' first 8 bytes and sizes, when read
    };
    const Case cases[] = {
        {"on a later line", ",a,b\na,0,1\n\"b,1,0" + x, 11, "the input, line 3: a quoted cell opened here is never closed",
         {}},
        {"after lone carriage returns", "a,0\rb,0\r1,\"" + x + "\n", 10,
         "the input, line 3: a quoted cell opened here is never closed", {}},
        {"from an earlier line", ",\"a\n" + x, 1, "the input, line 1: a quoted cell opened here is never closed", {}},
        {"after a closed cell and the byte passed over", "\"a\"x\"" + x + "\n", 4,
         "the input, line 1: a quoted cell opened here is never closed", {}},
        {"closed on its line", "\"" + x + "\",b\n1", std::string::npos, "", {"xxxxxxxx 3145728", "b 1", "1 1"}},
        {"doubled quotes", "\"" + doubled + "\",e\n", std::string::npos, "",
         {"ab\"ab\"ab 2359296", "e 1"}},
        {"quotes inside plain cells", plainQuotes + "\"q\"\n", std::string::npos, "",
         {"a\"b 3", "q 1"}},
        {"after an empty quoted cell", "\"\"x\"" + x + "\n", std::string::npos, "",
         {" 0", "x\"xxxxxx 3145730"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceAskingBuffer buffer(c.text);
        std::istream in(&buffer);
        TokenStream tokens(in);
        readAsRfc4180(tokens);
        Strings read;
        const std::string error = messageOf([&] {
            for (const char* token = tokens.next(); token != nullptr; token = tokens.next()) {
                const std::string text(token);
                // One summary per distinct token in a row of equal ones.
                const std::string shown = text.substr(0, 8) + " " + std::to_string(text.size());
                if (read.empty() || read.back() != shown) read.push_back(shown);
            }
        });
        if (c.error.empty()) {
            EXPECT_EQ(error, "(no exception)");
            EXPECT_EQ(read, c.tokens);
            continue;
        }
        EXPECT_EQ(error, c.error);
        EXPECT_GE(buffer.firstAsked, static_cast<std::streamoff>(c.opens + size));
        EXPECT_LT(buffer.firstAsked, static_cast<std::streamoff>(c.opens + size + (std::size_t(1) << 17)));
    }
}

namespace {

// The same bytes from a buffer that cannot seek: nothing is looked ahead.
class UnseekableBuffer : public std::stringbuf {
public:
    explicit UnseekableBuffer(const std::string& text) : std::stringbuf(text, std::ios::in) {}

protected:
    pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(off_type(-1)); }
    pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(off_type(-1)); }
};

// Every token and line number of an RFC 4180 read, or its error.
Strings rfc4180Reading(std::streambuf& buffer)
{
    std::istream in(&buffer);
    TokenStream tokens(in);
    readAsRfc4180(tokens);
    Strings read;
    try {
        for (const char* token = tokens.next(); token != nullptr; token = tokens.next())
            read.push_back(std::to_string(tokens.firstLineNumber()) + ":" + token);
    } catch (const kvr_exception& error) {
        read.push_back(error.what());
    }
    return read;
}

}  // namespace

// Random cells, quotes, commas, line ends and zero bytes around runs longer
// than the look-ahead size read as they read where nothing can be looked
// ahead: the reader's following of a line takes a quoted cell where the
// token stream takes one, and refuses only what it refuses, by the same
// line. A fixed seed, so that a failure repeats.
TEST(TokenStreamTest, LongLinesReadAsWithoutALookAhead)
{
    std::mt19937 random(167);
    const char bytes[] = {'a', '"', ',', '\r', '\n', '"', ',', 'a', '"', ',', '\0'};
    const auto piece = [&] {
        std::string text;
        const std::size_t length = random() % 12;
        for (std::size_t i = 0; i < length; ++i) text += bytes[random() % sizeof bytes];
        return text;
    };
    const std::string run(TokenStream::QUOTED_LOOKAHEAD + 70000, 'x');
    for (int k = 0; k < 40; ++k) {
        const std::string text = piece() + run + piece() + (random() % 2 ? run : std::string()) + piece();
        SCOPED_TRACE(::testing::PrintToString(text.substr(0, 12)) + " ... " +
                     ::testing::PrintToString(text.substr(text.size() - 12)));
        PlaceAskingBuffer seeking(text);
        UnseekableBuffer unseekable(text);
        const Strings watched = rfc4180Reading(seeking);
        const Strings held = rfc4180Reading(unseekable);
        // The same end, a refusal or the last token; a refusal may come
        // before the tokens of its line that precede the cell.
        if (held.empty() || watched.empty()) {
            EXPECT_EQ(watched.size(), held.size());
            continue;
        }
        EXPECT_TRUE(watched.back() == held.back()) << watched.back().substr(0, 60) << " / " << held.back().substr(0, 60);
        EXPECT_LE(watched.size(), held.size());
        EXPECT_TRUE(std::equal(watched.begin(), watched.end() - 1, held.begin()));
        if (watched.size() < held.size()) {
            EXPECT_EQ(watched.back().find("a quoted cell opened here is never closed"), watched.back().size() - 41);
        }
    }
}

namespace {

std::atomic<int> handlerCalls{0};

void countingHandler()
{
    ++handlerCalls;
    throw std::bad_alloc();
}

}  // namespace

// While a read runs, an allocation that fails on its thread throws, so that
// the read names its file; elsewhere, and on other threads meanwhile, the
// handler installed before is called as it was (velk's ends the process).
TEST(ReadLimits, FailedAllocationsThrowWhileAFileIsRead)
{
    const std::new_handler before = std::set_new_handler(&countingHandler);
    handlerCalls = 0;
    const auto callHandler = [] {
        try {
            std::get_new_handler()();
        } catch (const std::bad_alloc&) {
            return true;
        }
        return false;
    };
    {
        const kvr::graphparse::FailedAllocationsThrow reading;
        EXPECT_TRUE(callHandler());
        EXPECT_EQ(handlerCalls.load(), 0);
        std::thread other([&] { EXPECT_TRUE(callHandler()); });
        other.join();
        EXPECT_EQ(handlerCalls.load(), 1);
    }
    EXPECT_TRUE(callHandler());
    EXPECT_EQ(handlerCalls.load(), 2);
    std::string refusal;
    try {
        kvr::graphparse::readingFile("g.csv", []() -> int { throw std::bad_alloc(); });
    } catch (const kvr::graphparse::UnreadableFile& e) {
        refusal = e.what();
    }
    EXPECT_EQ(refusal, "Out of memory while reading g.csv");
    EXPECT_EQ(kvr::graphparse::readingFile("g.csv", [] { return 7; }), 7);
    std::set_new_handler(before);
}

// A script or catalogue is held whole for its tree, within the whole-read
// bound: a file that can be sized and is larger is refused before it is
// read, a pipe that passes the bound as it passes it, both as files that
// could not be read; a device of zero bytes is refused at once for its
// U+0000, as XML's characters are; a small document from a pipe loads.
TEST(ReadLimits, ScriptsAndCataloguesAreReadWithinTheBound)
{
    const auto load = [](const std::string& name) {
        TiXmlDocument document;
        try {
            return std::string(kvr::xml::loadDocument(document, name) ? "loaded " + std::string(document.RootElement()->Value())
                                                                       : "not loaded");
        } catch (const kvr::graphparse::UnreadableFile& e) {
            return "unreadable: " + std::string(e.what());
        } catch (const kvr_exception& e) {
            return "refused: " + std::string(e.what());
        }
    };
    const std::string document = "<script><a x=\"1\"/>" + std::string(5000, ' ') + "</script>\n";
    TempFile script(document);
    PipeWriter small(document, false);
    EXPECT_EQ(load(small.path), "loaded script");
    const LoweredReadLimit limit(4096);
    EXPECT_EQ(load(script.path),
              "unreadable: " + script.path + " holds 5028 bytes, more than the 4096 bytes velk reads of a script or "
                                             "catalogue");
    PipeWriter endless("<a>", true);
    EXPECT_EQ(load(endless.path),
              "unreadable: " + endless.path + " is not a regular file and passes 4096 bytes: velk reads networks from files");
    EXPECT_EQ(load("/dev/zero"), "refused: /dev/zero, line 1: the character U+0000 is not allowed in XML");
}
