#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "encryptor/ts_encryptor.h"
#include "hv_utils/hv_file.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/common/ts_unicode_converter.h"
#include "tessarin/language/ts_document_bound.h"
#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/settings/ts_settings.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "ts_test_charset_texts.h"
#include "ts_test_hex.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::FromHex;
using halvorn::test::ErrorCapture;
using halvorn::test::Hex;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using test_support::ScratchDirectory;

namespace {

std::string Utf8(const TS_UString& text) { return static_cast<std::string>(text); }

TEST(TSUFileLoader, WholeFileDecoding) {
    ScratchDirectory dir("ts_loader");
    const std::string text = "conceptfrom\tconceptto\nd\xC3\xA9j\xC3\xA0 vu\n";
    dir.write("plain.txt", text);
    dir.write("bom.txt", "\xEF\xBB\xBF" + text);
    dir.write("latin1.txt", std::string("caf\xE9!", 5));
    dir.write("zero.txt", std::string("abc\0def", 7));
    dir.write("utf16.txt", std::string("\xFF\xFE" "a\0b\0", 6));

    TS_UString plain, bom;
    TS_UFileLoader::Load(dir.file("plain.txt"), plain, false);
    TS_UFileLoader::Load(dir.file("bom.txt"), bom, false);
    EXPECT_EQ(Utf8(plain), text);
    EXPECT_EQ(plain, bom);

    TS_UString latin;
    TS_UFileLoader::Load(dir.file("latin1.txt"), latin, false);
    EXPECT_EQ(latin, TS_UString("caf\xEF\xBF\xBD!"));  // U+FFFD in place of E9

    {
        LogCapture log;
        TS_UString cut;
        TS_UFileLoader::Load(dir.file("zero.txt"), cut, false);
        EXPECT_EQ(Utf8(cut), "abc");
        EXPECT_NE(log.Text().find(dir.file("zero.txt") + ": a zero byte at offset 3 ends the text"),
                  std::string::npos)
            << log.Text();
    }

    const std::string refused = MessageOf([&] {
        TS_UString t;
        TS_UFileLoader::Load(dir.file("utf16.txt"), t, false);
    });
    EXPECT_NE(refused.find(dir.file("utf16.txt")), std::string::npos) << refused;
    EXPECT_NE(refused.find("UTF-16LE byte-order mark"), std::string::npos) << refused;
}

TEST(TSUFileLoader, EmptyFileLeavesTheTarget) {
    ScratchDirectory dir("ts_loader");
    dir.write("empty.txt", "");
    LogCapture log;
    TS_UString target("kept");
    TS_UFileLoader::Load(dir.file("empty.txt"), target, false);
    EXPECT_EQ(Utf8(target), "kept");
    EXPECT_NE(log.Text().find(dir.file("empty.txt") + " is empty\n"), std::string::npos);
}

// A sparse file of 2^31 bytes costs no disk space and is refused unread.
TEST(TSUFileLoader, FilesBeyondTheConversionLimitAreRefused) {
    ScratchDirectory dir("ts_loader");
    dir.write("huge.txt", "");
    if (::truncate(dir.file("huge.txt").c_str(), static_cast<off_t>(1) << 31) != 0) GTEST_SKIP();
    LogCapture log;
    const std::string msg = MessageOf([&] {
        TS_UString t;
        TS_UFileLoader::Load(dir.file("huge.txt"), t, false);
    });
    EXPECT_NE(msg.find(dir.file("huge.txt") + " is larger than 2147483647 bytes"), std::string::npos) << msg;
}

TEST(TSUFileLoader, MissingFileFailsInTheFileClass) {
    const std::string msg = MessageOf([] {
        TS_UString t;
        TS_UFileLoader::Load(HV_String("/nonexistent/dir/file.txt"), t, false);
    });
    EXPECT_EQ(msg.rfind("Failed to open file /nonexistent/dir/file.txt good=", 0), 0u) << msg;
}

TEST(TSUFileLoader, LineByLine) {
    ScratchDirectory dir("ts_loader");
    const std::string longLine(70000, 'x');
    dir.write("lines.txt", longLine + "\nsecond\r\n\nlast");
    HV_File file(dir.file("lines.txt"), HV_File::HV_READ, true);
    TS_UString line;
    TS_UFileLoader::LoadLine(file, line, 65536);
    EXPECT_EQ(line.length(), 70000);
    TS_UFileLoader::LoadLine(file, line, 65536);
    EXPECT_EQ(Utf8(line), "second\r");  // the carriage return stays
    TS_UFileLoader::LoadLine(file, line, 65536);
    EXPECT_EQ(Utf8(line), "");
    TS_UFileLoader::LoadLine(file, line, 65536);
    EXPECT_EQ(Utf8(line), "last");
    LogCapture log;
    const std::string msg = MessageOf([&] { TS_UFileLoader::LoadLine(file, line, 65536); });
    EXPECT_EQ(msg, "<TESSARIN ERROR>:0 bytes Read. Load Line Failure \n");
    EXPECT_NE(log.Text().find("Failed to read a line from " + dir.file("lines.txt") + "\n"), std::string::npos);
}

TEST(TSUFileLoader, LineBound) {
    ScratchDirectory dir("ts_loader");
    const std::string hundred(100, 'a');
    dir.write("fits.txt", hundred + "\nnext\n");
    dir.write("long.txt", "first\n" + hundred + "b\n");
    dir.write("nolf.txt", hundred + "b");

    HV_File fits(dir.file("fits.txt"), HV_File::HV_READ, true);
    TS_UString line;
    char buffer[8];
    TS_UFileLoader::LoadLine(fits, line, buffer, sizeof buffer, 100);
    EXPECT_EQ(Utf8(line), hundred);
    TS_UFileLoader::LoadLine(fits, line, buffer, sizeof buffer, 100);
    EXPECT_EQ(Utf8(line), "next");
    EXPECT_STREQ(buffer, "next");

    for (const char* name : {"long.txt", "nolf.txt"}) {
        HV_File file(dir.file(name), HV_File::HV_READ, true);
        if (std::string(name) == "long.txt") TS_UFileLoader::LoadLine(file, line, 16, 100);
        bool typed = false;
        std::string msg;
        try {
            TS_UFileLoader::LoadLine(file, line, 16, 100);
        } catch (const TS_LineTooLongException& e) {
            typed = true;
            msg = e.FormattedDescription();
        }
        EXPECT_TRUE(typed) << name;
        EXPECT_NE(msg.find(dir.file(name)), std::string::npos) << msg;
        EXPECT_NE(msg.find("longer than 100 bytes"), std::string::npos) << msg;
        const std::string offset = std::string(name) == "long.txt" ? "offset 6 " : "offset 0 ";
        EXPECT_NE(msg.find(offset), std::string::npos) << msg;
        // Nothing of the long line is delivered afterwards either.
        LogCapture log;
        EXPECT_THROW(TS_UFileLoader::LoadLine(file, line, 16, 100), TS_Exception);
    }
}

// Encrypted fixtures are made at test time with the ts_encrypt tool.
class TSUFileLoaderEncrypted : public ::testing::Test {
protected:
    static constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF";
    static constexpr const char* kIV = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

    void SetUp() override {
        ::setenv("TESSARIN_KEY", kKey, 1);
        ::setenv("TESSARIN_IV", kIV, 1);
        TS_Encryptor::ReadKeySettings();
    }
    void TearDown() override {
        ::unsetenv("TESSARIN_KEY");
        ::unsetenv("TESSARIN_IV");
        TS_Encryptor::ReadKeySettings();
    }
};

TEST_F(TSUFileLoaderEncrypted, RoundTripThroughTheTool) {
    ScratchDirectory dir("ts_loader");
    const std::string text = "conceptfrom\tconceptto\tmetaontology\tnodetype\nNew York\tnew_york\tlocation\tspecific\n"
                             "\xE2\x82\xAC euro sign and more text beyond one block\n";
    dir.write("plain.txt", text);
    const auto run = test_support::runProcess(TS_ENCRYPT_PATH, {"encrypt", "plain.txt", "plain.txt.enc"},
                                              dir.path.string());
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(dir.read("plain.txt.enc").size(), text.size());
    ASSERT_NE(dir.read("plain.txt.enc"), text);

    LogCapture log;
    TS_UString decrypted;
    TS_UFileLoader::Load(dir.file("plain.txt.enc"), decrypted, true);
    EXPECT_EQ(Utf8(decrypted), text);
    EXPECT_EQ(log.Text().find(kKey), std::string::npos);
    EXPECT_EQ(log.Text().find(kIV), std::string::npos);
    EXPECT_NE(log.Text().find("UnEncrypting Unicode file: " + dir.file("plain.txt.enc")), std::string::npos);

    // Not decrypted: the ciphertext decoded as UTF-8, without an error.
    TS_UString raw;
    TS_UFileLoader::Load(dir.file("plain.txt.enc"), raw, false);
    const std::string cipher = dir.read("plain.txt.enc");
    TS_UString decoded;
    TS_UnicodeConverter::ConvertToUnicode(decoded, cipher.data(), static_cast<unsigned>(cipher.size()));
    EXPECT_EQ(raw, decoded);
    EXPECT_NE(Utf8(raw), text);

    // The tool decrypts back to the plain bytes.
    const auto back = test_support::runProcess(TS_ENCRYPT_PATH, {"decrypt", "plain.txt.enc", "back.txt"},
                                               dir.path.string());
    ASSERT_EQ(back.status, 0) << back.errors;
    EXPECT_EQ(dir.read("back.txt"), text);

    // IV characters after the 16th change nothing.
    ::setenv("TESSARIN_IV", (std::string(kIV).substr(0, 16) + "something else").c_str(), 1);
    TS_Encryptor::ReadKeySettings();
    TS_UString again;
    TS_UFileLoader::Load(dir.file("plain.txt.enc"), again, true);
    EXPECT_EQ(Utf8(again), text);
}

TEST_F(TSUFileLoaderEncrypted, MissingSettingNamesFileAndVariable) {
    ScratchDirectory dir("ts_loader");
    dir.write("x.enc", "0123456789");
    for (const char* variable : {"TESSARIN_KEY", "TESSARIN_IV"}) {
        SetUp();
        ::unsetenv(variable);
        TS_Encryptor::ReadKeySettings();
        LogCapture log;
        const std::string msg = MessageOf([&] {
            TS_UString t;
            TS_UFileLoader::Load(dir.file("x.enc"), t, true);
        });
        EXPECT_NE(msg.find(dir.file("x.enc")), std::string::npos) << msg;
        EXPECT_NE(msg.find(std::string("the environment variable ") + variable + " is not set"), std::string::npos)
            << msg;
        EXPECT_NE(msg.find("examples/tessarin/demo-key.env"), std::string::npos) << msg;
    }
    // The tool refuses to run without its settings.
    const auto run = test_support::runProcess(TS_ENCRYPT_PATH, {"encrypt", "x.enc", "y.enc"}, dir.path.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(dir.exists("y.enc"));
}

TEST(TSUnicodeConverter, DetectCharacterSetReportsTheMark) {
    int sig = -1;
    const std::string bom = "\xEF\xBB\xBFhello world";
    EXPECT_EQ(TS_UnicodeConverter::DetectCharacterSet(bom.data(), static_cast<unsigned>(bom.size()), sig), "UTF-8");
    EXPECT_EQ(sig, 3);
    const std::string plain = "hello world";
    TS_UnicodeConverter::DetectCharacterSet(plain.data(), static_cast<unsigned>(plain.size()), sig);
    EXPECT_EQ(sig, 0);
}

// The bad sequences are counted as Python's "replace" decoding counts the
// U+FFFD it puts in their place, and their bytes as its error handler is
// given them; good multi-byte sequences apart.
TEST(TSUnicodeConverter, Utf8TallyCountsAsADecoderReplaces) {
    const struct Case {
        std::string bytes;
        std::uint64_t multibyte;
    } cases[] = {
        {"abc", 0},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", 3},
        {"caf\xE9", 0},
        {"\xE2\x82", 0},
        {"\xE2\x82x\xC3", 0},
        {"\xED\xA0\x80", 0},
        {"\xC0\x80\xC1\xBF", 0},
        {"\xF4\x90\x80\x80\xF5", 0},
        {"\xE0\x9F\x80 \xE0\xA0\x80", 1},
        {"\x80\xBF\xFE\xFF", 0},
    };
    std::string script = "import codecs, sys\nbad = []\n"
                         "codecs.register_error('count', lambda e: (bad.append(e.end - e.start), ('', e.end))[1])\n"
                         "for h in sys.argv[1:]:\n"
                         "    del bad[:]\n"
                         "    bytes.fromhex(h).decode('utf-8', 'count')\n"
                         "    print(len(bad), sum(bad))\n";
    std::vector<std::string> args;
    for (const Case& c : cases) args.push_back(Hex(c.bytes));
    const std::vector<std::string> counts = test_support::outputLines(test_support::runPython(script, args));
    ASSERT_EQ(counts.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TS_Utf8Tally whole;
        whole.Feed(cases[i].bytes.data(), cases[i].bytes.size());
        whole.Finish();
        const std::size_t blank = counts[i].find(' ');
        EXPECT_EQ(whole._invalid, std::stoull(counts[i].substr(0, blank))) << args[i];
        EXPECT_EQ(whole._invalid_bytes, std::stoull(counts[i].substr(blank + 1))) << args[i];
        EXPECT_EQ(whole._multibyte, cases[i].multibyte) << args[i];
        // Fed one byte at a time, the same.
        TS_Utf8Tally pieces;
        for (const char b : cases[i].bytes) pieces.Feed(&b, 1);
        pieces.Finish();
        EXPECT_EQ(pieces._invalid, whole._invalid) << args[i];
        EXPECT_EQ(pieces._invalid_bytes, whole._invalid_bytes) << args[i];
        EXPECT_EQ(pieces._multibyte, whole._multibyte) << args[i];
    }
}

// Lines end at LF, CR LF and a lone CR, as the record readers end them; a
// bad sequence counts on the line where it starts. Worked by hand. The rule
// for damaged UTF-8: good sequences and fewer bad bytes than them, or bad
// bytes on at most 1 % of the lines.
TEST(TSUnicodeConverter, Utf8TallyCountsLinesAndTheRuleForDamagedUtf8) {
    const struct Case {
        std::string bytes;
        std::uint64_t lines, badLines, firstBad;
        bool utf8;
    } cases[] = {
        {"", 1, 0, 0, true},
        {"a\nb\n", 2, 0, 0, true},
        {"a\r\nb\rc", 3, 0, 0, true},
        {"a\n\r\n\xFF\n", 3, 1, 3, false},           // no good sequence
        {"\xE2\x82\nx\xC3\xA9\xC3\xA9\xC3\xA9", 2, 1, 1, true},  // 2 bad bytes, 3 good
        {"\xC3\xA9 \xFF\xFE", 1, 1, 1, false},          // 2 bad bytes, 1 good, every line
        {"\xC3\xA9\n\xFF\xFE\n" + std::string(98, '\n'), 100, 1, 2, true},  // 1 line of 100
        {"\xC3\xA9\n\xFF\xFE\n" + std::string(97, '\n'), 99, 1, 2, false},
    };
    for (const Case& c : cases) {
        TS_Utf8Tally tally;
        tally.Feed(c.bytes.data(), c.bytes.size());
        tally.Finish();
        EXPECT_EQ(tally.Lines(), c.lines) << Hex(c.bytes);
        EXPECT_EQ(tally._bad_lines, c.badLines) << Hex(c.bytes);
        EXPECT_EQ(tally._first_bad_line, c.firstBad) << Hex(c.bytes);
        EXPECT_EQ(tally.IsUtf8(), c.utf8) << Hex(c.bytes);
    }
}

// UTF-16 without a mark by its structure, worked by hand: zero bytes at one
// parity, the line feeds in the low half of their code units, surrogates
// paired. 上 (U+4E0A) puts a line feed byte in the low half of a unit that
// is no line end; the record lines of 8-bit text with stray zero bytes put
// them in either half; one stray zero in 4 KiB is too few.
TEST(TSUnicodeConverter, UnmarkedUtf16ByItsStructure) {
    using namespace std::string_literals;
    const struct Case {
        std::string bytes;
        const char* charset;
    } cases[] = {
        {"h\0a\0r\0b\0o\0r\0 \0d\0o\0c\0k\0\n\0"s, "UTF-16LE"},
        {"\0h\0a\0r\0b\0o\0r\0 \0d\0o\0c\0k\0\n"s, "UTF-16BE"},
        {"\x0A\x4E\x77\x6D\x0A\x4E\x0A\0"s, "UTF-16LE"},
        {"a\0\x01\xD8" "b\0\n\0"s, ""},
        {"a\0\x01\xD8\x02\xDC\n\0"s, "UTF-16LE"},
        {"{\"text\":\"fo\0ur\"}\n{\"te\0xt\":\"five\"}\n"s, ""},
        {std::string(3000, 'a') + '\0' + std::string(1095, 'b'), ""},
        {"plain text without a zero byte\n"s, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TS_UnicodeConverter::UnmarkedWide(c.bytes.data(), c.bytes.size()), c.charset) << Hex(c.bytes);
}

// Terminal escapes and information separators, worked by hand: CSI and OSC
// sequences and ISO 2022 designations and shifts go, the box drawing read
// in DEC special graphics becomes blanks (its capitals, digits and blanks
// stay, as a terminal shows them), a lone escape and U+001C to U+001F become
// a blank, and an escape that starts no whole sequence leaves what follows
// it as text.
TEST(TSUFileLoader, TerminalEscapesAndSeparatorsLeaveTheWords) {
    const struct Case {
        const char* text;
        const char* words;
    } cases[] = {
        {"\x1B[31mharbor\x1B[0m dock", "harbor dock"},
        {"\x1B[1;4mdepot\x1B[m \x1B[?25lcrane\x1B[2 q", "depot crane"},
        {"\x1B]0;a title\x07pier", "pier"},
        {"\x1B]8;;http://example.org/\x1B\\link\x1B]8;;\x1B\\ here", "link here"},
        {"crane\x1Bhook", "crane hook"},
        {"cut \x1B[12", "cut  [12"},
        {"\x1B[31\nred", " [31\nred"},
        {"\x1B]title\nnext", " ]title\nnext"},
        {"\x1B]x\x1B(B", " ]x"},
        {"harbor \x1E dock\x1Cpier\x1D\x1F", "harbor   dock pier  "},
        {"\x1B[1m\x1B[31mharbor\x1B(B\x1B[m crane", "harbor crane"},
        {"\x1B(0lqqqk\x1B(B\n\x1B(0x\x1B(B pier \x1B(0x\x1B(B", "     \n  pier  "},
        {"\x1B(0x 2 DOCK_a\x1B(Bx", "  2 DOCK  x"},
        {"\x1B)0\x0Elqk\x0F crane \x0Emqj\x0Fhook", "    crane    hook"},
        {"\x1B)0crane\x0Fhook\x0E\x1B)Bpier", "cranehookpier"},
        {"\x1B$Bcrane\x1B(", " $Bcrane ("},
        {"\x1B(0lqk", "   "},
        // Intermediate bytes hold a CSV's quote and comma.
        {"pier\x1B( \",0 dock", "pier dock"},
        {"plain text, no escape", "plain text, no escape"},
    };
    for (const Case& c : cases) {
        TS_UString text(c.text);
        TS_UFileLoader::RemoveTerminalEscapes(text);
        EXPECT_EQ(Utf8(text), c.words) << Hex(c.text);
    }
}

// Every charset name that uchardet 0.0.7 gives (the names its library
// holds) is read. Its answers for Unicode and 7-bit text name no charset to
// read a text that is not UTF-8 in. Each other name opens under the name
// UchardetName gives it (ICU's detector's spelling; UHC as ICU's
// windows-949) in ICU or in a TS_CharsetTable: each single-byte one reads
// every byte from 0x20 that Python's codec of that name defines as it does
// (VISCII, which Python has not, as iconv does; a byte the codec leaves
// undefined has no reference), and each multi-byte one reads a text
// Python's codec wrote (Korean with a syllable only UHC has) as Python
// reads it.
TEST(TSUnicodeConverter, EveryCharsetUchardetNamesIsRead) {
    for (const char* none : {"", "ASCII", "UTF-8", "UTF-16", "UTF-32", "x-unknown"})
        EXPECT_EQ(TS_UnicodeConverter::UchardetName(none), "") << none;
    const struct {
        const char* uchardet;
        const char* charset;  // as the text is read and told
        const char* codec;    // Python's; "iconv:" the iconv name; empty: none
    } names[] = {
        {"ISO-8859-1", "ISO-8859-1", "latin_1"},           {"ISO-8859-2", "ISO-8859-2", "iso8859_2"},
        {"ISO-8859-3", "ISO-8859-3", "iso8859_3"},         {"ISO-8859-4", "ISO-8859-4", "iso8859_4"},
        {"ISO-8859-5", "ISO-8859-5", "iso8859_5"},         {"ISO-8859-6", "ISO-8859-6", "iso8859_6"},
        {"ISO-8859-7", "ISO-8859-7", "iso8859_7"},         {"ISO-8859-8", "ISO-8859-8", "iso8859_8"},
        {"ISO-8859-9", "ISO-8859-9", "iso8859_9"},         {"ISO-8859-10", "ISO-8859-10", "iso8859_10"},
        {"ISO-8859-11", "ISO-8859-11", "iso8859_11"},      {"ISO-8859-13", "ISO-8859-13", "iso8859_13"},
        {"ISO-8859-15", "ISO-8859-15", "iso8859_15"},      {"ISO-8859-16", "ISO-8859-16", "iso8859_16"},
        {"WINDOWS-1250", "windows-1250", "cp1250"},        {"WINDOWS-1251", "windows-1251", "cp1251"},
        {"WINDOWS-1252", "windows-1252", "cp1252"},        {"WINDOWS-1253", "windows-1253", "cp1253"},
        {"WINDOWS-1255", "windows-1255", "cp1255"},        {"WINDOWS-1256", "windows-1256", "cp1256"},
        {"WINDOWS-1257", "windows-1257", "cp1257"},        {"WINDOWS-1258", "windows-1258", "cp1258"},
        {"KOI8-R", "KOI8-R", "koi8_r"},                    {"IBM852", "IBM852", "cp852"},
        {"IBM855", "IBM855", "cp855"},                     {"IBM866", "IBM866", "cp866"},
        {"MAC-CENTRALEUROPE", "MAC-CENTRALEUROPE", "mac_latin2"},
        {"MAC-CYRILLIC", "MAC-CYRILLIC", "mac_cyrillic"},  {"TIS-620", "TIS-620", "tis_620"},
        {"VISCII", "VISCII", "iconv:VISCII"},              {"UHC", "windows-949", "cp949"},
        {"EUC-KR", "EUC-KR", "euc_kr"},                    {"EUC-JP", "EUC-JP", "euc_jp"},
        {"SHIFT_JIS", "Shift_JIS", "shift_jis"},           {"BIG5", "Big5", "big5"},
        {"GB18030", "GB18030", "gb18030"},                 {"HZ-GB-2312", "HZ-GB-2312", "hz"},
        {"ISO-2022-JP", "ISO-2022-JP", "iso2022_jp"},      {"ISO-2022-KR", "ISO-2022-KR", "iso2022_kr"},
        {"EUC-TW", "EUC-TW", ""},                          {"ISO-2022-CN", "ISO-2022-CN", ""},
    };
    std::vector<std::string> codecs;
    for (const auto& n : names) codecs.push_back(n.codec);
    // Per codec: the characters of the bytes 0x20 to 0xFF (-1 where it
    // leaves one undefined), or for a multi-byte one its text and bytes.
    const std::vector<std::string> lines = test_support::outputLines(test_support::runPython(R"PY(
import subprocess, sys
ko = ("\ud56d\uad6c\uc758 \ud06c\ub808\uc778\uc740 \ub620 \uc544\uce68 "
      "\uc77c\ucc0d\ubd80\ud130 \uc6c0\uc9c1\uc600\ub2e4.")
texts = {"cp949": ko, "euc_kr": ko.replace("\ub620 ", ""), "euc_jp": "\u6e2f\u306e\u30af\u30ec\u30fc\u30f3",
         "shift_jis": "\u6e2f\u306e\u30af\u30ec\u30fc\u30f3", "big5": "\u6e2f\u53e3\u7684\u8d77\u91cd\u6a5f",
         "gb18030": "\u6e2f\u53e3\u7684\u8d77\u91cd\u673a\u20ac", "hz": "\u6e2f\u53e3\u7684\u8d77\u91cd\u673a",
         "iso2022_jp": "\u6e2f\u306e\u30af\u30ec\u30fc\u30f3", "iso2022_kr": ko.replace("\ub620 ", "")}
def read(codec, b):
    if codec.startswith("iconv:"):
        r = subprocess.run(["iconv", "-f", codec[6:], "-t", "UTF-32BE"], input=bytes([b]), capture_output=True)
        return int.from_bytes(r.stdout, "big") if r.returncode == 0 and len(r.stdout) == 4 else -1
    try:
        return ord(bytes([b]).decode(codec))
    except UnicodeDecodeError:
        return -1
for codec in sys.argv[1:]:
    if not codec:
        print("-")
    elif codec in texts:
        print("text", texts[codec].encode("utf-8").hex(), texts[codec].encode(codec).hex())
    else:
        print("bytes", " ".join(str(read(codec, b)) for b in range(0x20, 0x100)))
)PY",
                                                                                             codecs));
    ASSERT_EQ(lines.size(), std::size(names));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(names[i].uchardet);
        const HV_String charset = TS_UnicodeConverter::UchardetName(names[i].uchardet);
        ASSERT_EQ(charset, names[i].charset);
        std::istringstream fields(lines[i]);
        std::string kind;
        fields >> kind;
        if (kind == "-") {
            // No reference reads these two; ICU opens them.
            TS_UString read;
            EXPECT_NO_THROW(TS_UnicodeConverter::ConvertToUnicode(read, "harbor", 6, "", charset));
            EXPECT_EQ(Utf8(read), "harbor");
        } else if (kind == "text") {
            std::string text, bytes;
            fields >> text >> bytes;
            bytes = FromHex(bytes);
            TS_UString read;
            TS_UnicodeConverter::ConvertToUnicode(read, bytes.data(), static_cast<unsigned>(bytes.size()), "",
                                                  charset);
            EXPECT_EQ(Utf8(read), FromHex(text));
        } else {
            std::string bytes;
            for (int b = 0x20; b < 0x100; ++b) bytes.push_back(static_cast<char>(b));
            TS_UString read;
            TS_UnicodeConverter::ConvertToUnicode(read, bytes.data(), static_cast<unsigned>(bytes.size()), "",
                                                  charset, TS_ZeroByte::kKept);
            ASSERT_EQ(read.length(), 0xE0);
            for (int b = 0x20; b < 0x100; ++b) {
                long expected = 0;
                fields >> expected;
                if (expected >= 0) {
                    EXPECT_EQ(read.charAt(b - 0x20), expected) << std::hex << b;
                }
            }
        }
    }
}

// The letters of one language and the windows charsets of ISO answers,
// worked by hand from ICU's exemplar letters (Albanian and French have ë
// and ç; Lithuanian has ė, Latvian ē, none both) and the charset tables:
// ISO-8859-13's and windows-1257's „ and “ at 0x84 and 0x93 are C1
// controls in the former; 0x81 is undefined in windows-1254; KOI8-R has no
// windows twin.
TEST(TSUnicodeConverter, LettersOfOneLanguageAndWindowsTwins) {
    const struct {
        const char* bytes;
        const char* charset;
        double share;
    } shares[] = {
        {"\xEB\xE7", "ISO-8859-1", 1.0},       // ë ç
        {"\xEB\xE7", "ISO-8859-13", 0.5},      // ė ē
        {"caf\xE9 \xA4", "ISO-8859-1", 0.5},   // é and the symbol ¤
        {"\xA9", "windows-1252", 0.0},         // © alone
        {"\x93\x94", "windows-1252", 1.0},     // quotes: nothing counts
    };
    for (const auto& c : shares)
        EXPECT_DOUBLE_EQ(TS_UnicodeConverter::OneLanguageShare(c.bytes, std::strlen(c.bytes), c.charset), c.share)
            << Hex(c.bytes) << " " << c.charset;
    const struct {
        const char* bytes;
        const char* charset;
        const char* read;
    } twins[] = {
        {"\x84laba\x93", "ISO-8859-13", "windows-1257"}, {"labas", "ISO-8859-13", "ISO-8859-13"},
        {"\x93g\xFCzel\x94", "ISO-8859-9", "windows-1254"}, {"\x81g\xFCzel", "ISO-8859-9", "ISO-8859-9"},
        {"\x85\xA1", "TIS-620", "windows-874"},          {"\x80\xC1", "KOI8-R", "KOI8-R"},
    };
    for (const auto& t : twins)
        EXPECT_EQ(TS_UnicodeConverter::WindowsTwin(t.bytes, std::strlen(t.bytes), t.charset), t.read) << Hex(t.bytes);
}

// Japanese text in Shift_JIS is read as the detector names it; a long
// Latin-1 text gets the detector's own answer; bytes the chosen charset
// leaves undefined (cp437's u-umlaut, 0x81, in windows-1252) make the choice
// a guess.
TEST(TSUnicodeConverter, ChooseCharsetTakesTheDetectorsAnswer) {
    const std::string python = test_support::runPython(
        "text = '\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3067\u3059\u3002\u6771\u4eac\u306f\u5927\u304d\u3044"
        "\u90fd\u5e02\u3067\u3059\u3002' * 20\n"
        "print(text.encode('shift_jis').hex())\n"
        "print(('Die Stra\u00dfe ist sch\u00f6n und die Br\u00fccke \u00fcber den Fluss ist gro\u00df. ' * 20)"
        ".encode('latin-1').hex())\n");
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> samples = {FromHex(lines[0]), FromHex(lines[1])};
    int sig = 0;
    const auto size = [](const std::string& b) { return static_cast<unsigned>(b.size()); };
    EXPECT_EQ(TS_UnicodeConverter::DetectCharacterSet(samples[0].data(), size(samples[0]), sig), "Shift_JIS");
    bool guess = true;
    EXPECT_EQ(TS_UnicodeConverter::ChooseCharset(samples[0].data(), size(samples[0]), guess), "Shift_JIS");
    EXPECT_FALSE(guess);
    EXPECT_EQ(TS_UnicodeConverter::ChooseCharset(samples[1].data(), size(samples[1]), guess), "ISO-8859-1");
    EXPECT_FALSE(guess);
    EXPECT_TRUE(TS_UnicodeConverter::DecodesCleanly("Gr\xFC\xDF", 4, "windows-1252"));
    EXPECT_FALSE(TS_UnicodeConverter::DecodesCleanly("Bahnhofsb\x81" "fett", 14, "windows-1252"));
    EXPECT_FALSE(TS_UnicodeConverter::DecodesCleanly("ach\x8E" "ve", 6, "ISO-8859-1"));  // a C1 control
}

// The words of a text choose its single-byte charset, with the example's
// common-word lists loaded as a run loads them, and the detector's answer
// stands unless another charset is plainly right. All the texts are
// written for these tests, each read as Python's codec for its true charset
// reads it. A Russian text with an English paragraph between its Russian
// ones in KOI8-R, windows-1251 and DOS code page 866, German in Mac Roman
// and in code pages 437 and 850 (which give German the same letters, so the
// tie keeps IBM437), Portuguese in code page 850 (whose ã and õ 437 has not)
// are told as a guess that names ICU's detector's answer (and uchardet's
// where it reads otherwise: windows-1250 for the Mac Roman German), the
// detectors' choice read without the lists reading another text; the
// Russian ones are read so lists or none, uchardet's answer over ICU's
// ISO-8859-1 or windows-1252 (ICU's answers for these texts). Greek in
// ISO-8859-7 and windows-1253, Turkish in windows-1254 and Slovak in
// windows-1250 keep the detector's answer, though KOI8-R reads the Greek
// and Mac Roman the Turkish with more common words (short Russian ones, and
// a Spanish "mí" out of `M’`). Ukrainian in KOI8-U is read as KOI8-U, ICU's
// detector's KOI8-R named, and in windows-1251 as windows-1251. A price
// list in ISO-8859-15 (its euro signs beside numbers), Latin-1 texts with a
// lone ¤ and none of the bytes ISO-8859-15 reads otherwise, or the iconv
// example `abcß€àç`, are read as ISO-8859-15, lists or none; a Latin-1 text
// with ½ and a lone ¤ stays ISO-8859-1. A record file is chosen for in the
// same way.
class CharsetByWords : public ::testing::Test {
protected:
    void SetUp() override {
        LogCapture quiet;
        const std::string list = std::string(TS_LANGUAGE_DATA_DIR) + "/common-words.tsv";
        _words.reset(new TS_LanguageCommonWords(HV_String(list), false));
        _words->Load();
        TS_Settings::_language_common_words = {_words.get()};
    }
    void TearDown() override { TS_Settings::_language_common_words.clear(); }

    struct Read {
        std::string text, errors;
    };
    static Read Load(const std::string& path) {
        LogCapture quiet;
        ErrorCapture told;
        TS_UString text;
        TS_UFileLoader::LoadInput(path, text, false);
        return {Utf8(text), told.Text()};
    }
    // What the file is read as without the lists: the detector's choice.
    Read WithoutLists(const std::string& path) {
        TS_Settings::_language_common_words.clear();
        const Read r = Load(path);
        TS_Settings::_language_common_words = {_words.get()};
        return r;
    }
    // The common words of the file's bytes read in `charset`.
    std::size_t CommonWords(const std::string& path, const char* charset) const {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const TS_LanguageCommonWords* list = _words.get();
        const auto common = [list](const icu::UnicodeString& w) { return list->HoldsWord(w); };
        const unsigned length = static_cast<unsigned>(bytes.size());
        return TS_UnicodeConverter::CommonWordCount(bytes.data(), length, charset, common).common;
    }

    std::unique_ptr<TS_LanguageCommonWords> _words;
};

// Prints, per file it writes, the name, the codec it is written in, the
// codec it is to be read as, and the hex of the text that codec decodes;
// the texts are written here and in kArchiveTexts, none is taken from a page.
const char* const kWordCharsetTexts = R"PY(
import os, sys
ru = ("Программа проверяет пароль пользователя и меняет его, если старый пароль введён верно. "
      "Для этого она дважды спрашивает новый пароль, чтобы не было ошибки при вводе.\n\n"
      "The password is kept as a hash in the shadow file, and only the administrator of the system can "
      "read that file. When a user changes the password, the program checks that the new one is long "
      "enough and that it is not too close to the old one. The administrator may also lock an account, "
      "set the number of days after which a password must be changed, and make a user choose a new "
      "password at the next login. A locked account can be opened again by the administrator alone, "
      "and the program tells the user when the password will expire.\n\n"
      "Если пароль не был изменён вовремя, учётная запись может быть заблокирована. "
      "Тогда нужно обратиться к администратору системы.\n")
de = ("Das Programm \u00e4ndert die Zugriffsrechte f\u00fcr Dateien und Verzeichnisse. F\u00fcr jede Datei "
      "wird gepr\u00fcft, ob der Benutzer sie \u00e4ndern darf; wenn nicht, gibt es eine Fehlermeldung. "
      "Die Rechte k\u00f6nnen f\u00fcr den Eigent\u00fcmer, f\u00fcr die Gruppe und f\u00fcr alle anderen "
      "getrennt gesetzt werden. \u00dcber die Option -R werden auch alle Dateien in den "
      "Unterverzeichnissen ge\u00e4ndert, was man vorher gr\u00fcndlich \u00fcberlegen sollte.\n")
prices = ("Preisliste der B\u00e4ckerei am Markt\n"
          "Kaffee 2,50 \u20ac, Kuchen 3,20 \u20ac, Br\u00f6tchen 0,45 \u20ac das St\u00fcck\n"
          "Fr\u00fchst\u00fcck f\u00fcr zwei Personen: 14,90 \u20ac\n"
          "Liste des prix : caf\u00e9 2,50 \u20ac, g\u00e2teau 3,20 \u20ac, \u20ac12 la bo\u00eete\n"
          "Lieferung \u00fcber 20 \u20ac frei Haus.\n") * 3
sign = ("Das Zeichen \u00a4 steht f\u00fcr eine W\u00e4hrung, die man nicht nennen will. "
        "Es wird heute kaum noch benutzt, obwohl es auf alten Schreibmaschinen zu finden war.\n") * 3
samples = [("ru-koi8.txt", "koi8_r", "koi8_r", ru), ("ru-1251.txt", "cp1251", "cp1251", ru),
           ("ru-866.txt", "cp866", "cp866", ru), ("de-mac.txt", "mac_roman", "mac_roman", de),
           ("de-437.txt", "cp437", "cp437", de), ("de-850.txt", "cp850", "cp850", de),
           ("pt-850.txt", "cp850", "cp850", pt),
           ("el-8859-7.txt", "iso8859_7", "iso8859_7", el), ("el-1253.txt", "cp1253", "cp1253", el_1253),
           ("tr-1254.txt", "cp1254", "cp1254", tr), ("sk-1250.txt", "cp1250", "cp1250", sk),
           ("uk-koi8u.txt", "koi8_u", "koi8_u", uk), ("uk-1251.txt", "cp1251", "cp1251", uk),
           ("prices-15.txt", "iso8859_15", "iso8859_15", prices),
           ("sign-latin1.txt", "latin_1", "iso8859_15", sign),
           ("iconv-15.txt", "iso8859_15", "iso8859_15", iconv_de),
           ("half-latin1.txt", "latin_1", "latin_1", half_sign)]
for name, codec, reading, text in samples:
    data = text.encode(codec)
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(data)
    print(name, data.decode(reading).encode("utf-8").hex())
with open(os.path.join(sys.argv[1], "ru-koi8.csv"), "wb") as f:
    f.write(("id,body\n" + "".join('%d,"%s"\n' % (i, line) for i, line in enumerate(ru.splitlines()) if line))
            .encode("koi8_r"))
)PY";

TEST_F(CharsetByWords, TextsReadInTheCharsetOfTheirWords) {
    ScratchDirectory dir("ts_loader");
    const std::vector<std::string> lines = test_support::outputLines(test_support::runPython(
        std::string(halvorn::test::kArchiveTexts) + kWordCharsetTexts, {dir.path.string()}));
    // How each file is told: the charset the words chose over the
    // detectors'; uchardet's over ICU's, lists or none; the detector's,
    // kept (with a charset whose common words outnumber its own, which the
    // words did not let win); KOI8-U for the detector's KOI8-R; the euro's
    // two lines.
    enum class Told { kWords, kSecond, kKept, kKoi8u, kEuroBeside, kEuroAlone };
    struct Row {
        Told told;
        const char* charset;
        const char* rival;
        // The detectors' answers the line names: ICU's, and uchardet's.
        const char* icu = nullptr;
        const char* second = nullptr;
    };
    const std::map<std::string, Row> rows = {
        {"ru-koi8.txt", {Told::kSecond, "KOI8-R", nullptr, "ISO-8859-1"}},
        {"ru-1251.txt", {Told::kSecond, "windows-1251", nullptr, "ISO-8859-1"}},
        {"ru-866.txt", {Told::kSecond, "IBM866", nullptr, "windows-1252"}},
        {"de-mac.txt", {Told::kWords, "macintosh", nullptr, "windows-1252", "windows-1250"}},
        {"de-437.txt", {Told::kWords, "IBM437", nullptr, "windows-1252"}},
        {"de-850.txt", {Told::kWords, "IBM437", nullptr, "windows-1252"}},
        {"pt-850.txt", {Told::kWords, "IBM850", nullptr, "windows-1252"}},
        {"el-8859-7.txt", {Told::kKept, "ISO-8859-7", "KOI8-R"}},
        {"el-1253.txt", {Told::kKept, "windows-1253", "KOI8-R"}},
        {"tr-1254.txt", {Told::kKept, "windows-1254", "macintosh"}},
        {"sk-1250.txt", {Told::kKept, "windows-1250", nullptr}},
        {"uk-koi8u.txt", {Told::kKoi8u, "KOI8-U", nullptr}},
        {"uk-1251.txt", {Told::kKept, "windows-1251", nullptr}},
        {"prices-15.txt", {Told::kEuroBeside, "ISO-8859-15", nullptr}},
        {"sign-latin1.txt", {Told::kEuroAlone, "ISO-8859-15", nullptr}},
        {"iconv-15.txt", {Told::kEuroAlone, "ISO-8859-15", nullptr}},
        {"half-latin1.txt", {Told::kKept, "ISO-8859-1", nullptr}},
    };
    ASSERT_EQ(lines.size(), rows.size());
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string name, hex;
        fields >> name >> hex;
        SCOPED_TRACE(name);
        const Row& row = rows.at(name);
        const std::string path = dir.file(name);
        const Read before = WithoutLists(path);
        const Read r = Load(path);
        EXPECT_EQ(r.text, FromHex(hex));
        if (name == "de-437.txt") {
            // uchardet's own answer misreads the page that the words read.
            const std::string bytes = dir.read(name);
            const HV_String second = TS_UnicodeConverter::SecondDetector(bytes.data(), bytes.size());
            TS_UString read;
            if (!second.empty())
                TS_UnicodeConverter::ConvertToUnicode(read, bytes.data(), static_cast<unsigned>(bytes.size()), "",
                                                      second);
            EXPECT_NE(Utf8(read), r.text) << second;
        }
        const std::string told = path + " is not UTF-8 text: it is read as ";
        switch (row.told) {
        case Told::kEuroBeside:
            EXPECT_EQ(r.errors,
                      path + ": \xC2\xA4 beside a number is read as \xE2\x82\xAC: the text is read as ISO-8859-15\n");
            EXPECT_EQ(before.errors, r.errors);
            break;
        case Told::kEuroAlone:
            EXPECT_EQ(r.errors, path + ": \xC2\xA4 is read as \xE2\x82\xAC: the text reads the same in "
                                       "ISO-8859-1 but for it, and is read as ISO-8859-15\n");
            EXPECT_EQ(before.errors, r.errors);
            break;
        case Told::kKept:
            EXPECT_EQ(r.errors, told + row.charset + "\n");
            EXPECT_EQ(before.errors, r.errors);
            // The detector's answer is kept where a count of words alone
            // would have taken the rival.
            if (row.rival != nullptr) {
                EXPECT_GT(CommonWords(path, row.rival), CommonWords(path, row.charset));
            }
            break;
        case Told::kKoi8u:
            // ICU's detector has no KOI8-U; it names KOI8-R, lists or none.
            EXPECT_EQ(r.errors, told + "KOI8-U (a guess; ICU's detector gave KOI8-R)\n");
            EXPECT_EQ(before.errors, r.errors);
            break;
        case Told::kSecond:
            EXPECT_EQ(r.errors, told + row.charset + " (a guess; ICU's detector gave " + row.icu + ")\n");
            EXPECT_EQ(before.errors, r.errors);
            break;
        case Told::kWords: {
            // Without the lists the detectors read another charset, and the
            // file does not read as the codec reads it.
            const std::size_t named = before.errors.find_first_of(" \n", told.size());
            const std::string first = before.errors.substr(told.size(), named - told.size());
            ASSERT_EQ(before.errors.compare(0, told.size(), told), 0) << before.errors;
            ASSERT_NE(first, row.charset) << before.errors;
            EXPECT_NE(before.text, r.text);
            const std::string second = row.second != nullptr ? std::string(", uchardet ") + row.second : "";
            EXPECT_EQ(r.errors,
                      told + row.charset + " (a guess; ICU's detector gave " + row.icu + second + ")\n");
            break;
        }
        }
    }
    // A record file: its charset is chosen from its records' words.
    LogCapture quiet;
    ErrorCapture told;
    EXPECT_EQ(TS_UFileLoader::InputCharset(dir.file("ru-koi8.csv")), "KOI8-R");
    EXPECT_NE(told.Text().find(dir.file("ru-koi8.csv") +
                               " is not UTF-8 text: it is read as KOI8-R (a guess; ICU's detector gave "),
              std::string::npos)
        << told.Text();
}

// Harbour news written for these tests in the charsets of archives that
// ICU's detector does not name (Thai in TIS-620 and windows-874, Lithuanian
// and Latvian in windows-1257 with „ and “ and in ISO-8859-13, Vietnamese
// in windows-1258, Romanian in ISO-8859-16, Esperanto in ISO-8859-3,
// Persian in windows-1256) are read as Python's codec of their charset reads
// them, uchardet's answer over ICU's, lists or none, and told as a guess
// that names ICU's (its answers for these texts). Romanian in windows-1250
// with „ ” and ©, whose quotes ISO-8859-16 reads as controls, keeps ICU's
// windows-1250; Hebrew in windows-1255 and ISO-8859-8, on which the two
// detectors agree, is no guess. A feed that declares ISO-8859-16 is read
// in it. With uchardet's answer given: the Lithuanian text's ISO-8859-13
// is read as windows-1257 over its quotes, and named for neither; a Hebrew
// text that uchardet took for Greek (ISO-8859-7, which reads its Hebrew
// letters as Greek ones, all of them letters of Greek, and its quotes as
// controls) stays ICU's windows-1255, the guess naming uchardet's; an
// answer that reads the bytes as controls (ISO-8859-1 for German in code
// page 437) names nothing and changes nothing. Random bytes are refused as
// binary data, whichever charset the words would read them in.
TEST_F(CharsetByWords, TextsInCharsetsIcusDetectorDoesNotName) {
    ScratchDirectory dir("ts_loader");
    const std::string python = test_support::runPython(std::string(halvorn::test::kArchiveTexts) + R"PY(
import os, sys
feed = ('<?xml version="1.0" encoding="ISO-8859-16"?>\n<rss><channel><description>' + ro +
        '</description></channel></rss>\n')
samples = [("th-tis620.txt", "tis_620", th), ("th-874.txt", "cp874", th_874), ("lt-1257.txt", "cp1257", lt),
           ("lv-1257.txt", "cp1257", lv), ("lt-8859-13.txt", "iso8859_13", lt), ("lv-8859-13.txt", "iso8859_13", lv),
           ("vi-1258.txt", "cp1258", windows_1258(vi)), ("ro-8859-16.txt", "iso8859_16", ro),
           ("ro-1250.txt", "cp1250", ro_1250), ("eo-8859-3.txt", "iso8859_3", eo), ("fa-1256.txt", "cp1256", fa),
           ("he-1255.txt", "cp1255", he), ("he-8859-8.txt", "iso8859_8", he_8), ("ro-feed.xml", "iso8859_16", feed)]
for name, codec, text in samples:
    data = text.encode(codec)
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(data)
    print(name, data.decode(codec).encode("utf-8").hex())
de = "Die Kr\u00e4ne im Hafen begannen fr\u00fch, die Schiffe zu entladen, bis zum Bahnhofsb\u00fcfett.\n" * 20
print("de-437", de.encode("cp437").hex())
)PY",
                                                       {dir.path.string()});
    std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 15u) << python;
    const std::string dos = FromHex(lines.back().substr(lines.back().find(' ') + 1));
    lines.pop_back();
    // The line each file is told after its path.
    const std::map<std::string, std::string> told = {
        {"th-tis620.txt", "TIS-620 (a guess; ICU's detector gave GB18030)"},
        {"th-874.txt", "windows-874 (a guess; ICU's detector gave GB18030)"},
        {"lt-1257.txt", "windows-1257 (a guess; ICU's detector gave windows-1252)"},
        {"lv-1257.txt", "windows-1257 (a guess; ICU's detector gave windows-1252)"},
        {"lt-8859-13.txt", "ISO-8859-13 (a guess; ICU's detector gave windows-1252)"},
        {"lv-8859-13.txt", "ISO-8859-13 (a guess; ICU's detector gave ISO-8859-1)"},
        {"vi-1258.txt", "windows-1258 (a guess; ICU's detector gave windows-1252)"},
        {"ro-8859-16.txt", "ISO-8859-16 (a guess; ICU's detector gave ISO-8859-2)"},
        {"ro-1250.txt", "windows-1250"},
        {"eo-8859-3.txt", "ISO-8859-3 (a guess; ICU's detector gave ISO-8859-1)"},
        {"fa-1256.txt", "windows-1256 (a guess; ICU's detector gave ISO-8859-6)"},
        {"he-1255.txt", "windows-1255"},
        {"he-8859-8.txt", "ISO-8859-8-I"},
    };
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string name, hex;
        fields >> name >> hex;
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        const Read r = Load(path);
        EXPECT_EQ(r.text, FromHex(hex));
        if (name == "ro-feed.xml") {
            EXPECT_EQ(r.errors, path + " declares ISO-8859-16: it is read as ISO-8859-16\n");
            continue;
        }
        EXPECT_EQ(r.errors, path + " is not UTF-8 text: it is read as " + told.at(name) + "\n");
        EXPECT_EQ(WithoutLists(path).errors, r.errors);
    }
    // uchardet's answers given.
    const auto choose = [](const std::string& bytes, const char* second) {
        return TS_UnicodeConverter::ChooseCharset(bytes.data(), static_cast<unsigned>(bytes.size()), {}, {},
                                                  HV_String(second));
    };
    const std::string lithuanian = dir.read("lt-1257.txt");
    TS_UnicodeConverter::TS_CharsetChoice c = choose(lithuanian, "ISO-8859-13");
    EXPECT_EQ(c.charset, "windows-1257");
    EXPECT_EQ(c.second, "");
    const std::string hebrew = dir.read("he-1255.txt");
    c = choose(hebrew, "ISO-8859-7");
    EXPECT_EQ(c.charset, "windows-1255");
    EXPECT_TRUE(c.guess);
    EXPECT_EQ(c.icu, "");
    EXPECT_EQ(c.second, "ISO-8859-7");
    for (const char* none : {"", "ISO-8859-1"}) {
        c = choose(dos, none);
        EXPECT_EQ(c.charset, "windows-1252") << none;
        EXPECT_TRUE(c.guess) << none;
        EXPECT_EQ(c.second, "") << none;
    }
    // Random bytes, whose words the lists may read in DOS code page 866
    // (which defines every byte), are binary data still.
    std::string random;
    for (unsigned x = 142; random.size() < 4096;) {
        x = x * 1103515245u + 12345u;
        random.push_back(static_cast<char>(1 + (x >> 16) % 255));
    }
    dir.write("random.txt", random);
    EXPECT_NE(MessageOf([&] { Load(dir.file("random.txt")); }).find("not a text file (binary data)"),
              std::string::npos);
}


// A charset a file declares (an XML declaration's encoding on its first
// line, an HTML <meta> charset in its first KiB) is read in, and told, when
// its bytes read in it: Bulgarian feeds in windows-1251 and ISO-8859-5 (one
// so short that the detector gives no answer), a Turkish page in
// ISO-8859-9. UTF-8 stays UTF-8 whatever it declares, and a
// 7-bit file is told nothing; "ISO-8859-1" over bytes 0x80 to 0x9F is read
// as windows-1252, as browsers read it, untold. A declaration the bytes
// contradict (UTF-8, or UTF-16, over windows-1251 bytes), or one of a
// charset ICU does not know, is told and the charset detected as if none were declared. Each
// text is read as Python's codec for its true charset reads it.
TEST_F(CharsetByWords, ADeclaredCharsetIsReadWhenTheBytesReadInIt) {
    ScratchDirectory dir("ts_loader");
    const std::string python = test_support::runPython(std::string(halvorn::test::kArchiveTexts) + R"PY(
import os, sys
feed = bg_feed.replace("windows-1251", "%s")
page = ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=%s">\n<title>Liman</title>'
        '</head><body><p>' + tr + '</p></body></html>\n')
meta = '<!DOCTYPE html>\n<html><head><meta charset="%s"></head><body>\n%s</body></html>\n'
short = ('<?xml version="1.0" encoding="ISO-8859-5"?>\n<rss version="2.0"><channel>'
         '<title>Новини от пристанището</title><item><title>Пристанището отвори отново</title><link>https://example.org/1</link></item>'
         '</channel></rss>\n')
quotes = "\u201eDer Hafen\u201c \u2013 ein Bericht \u00fcber die Kr\u00e4ne und ihre Arbeit.\n"
samples = [("bg-1251.xml", "cp1251", feed % "windows-1251"),
           ("bg-8859-5.xml", "iso8859_5", feed % "ISO-8859-5"),
           ("bg-short.xml", "iso8859_5", short),
           ("tr-8859-9.html", "iso8859_9", page.replace("\u2018", "'").replace("\u2019", "'") % "iso-8859-9"),
           ("bg-utf8.xml", "utf-8", feed % "windows-1251"),
           ("ascii.html", "ascii", meta % ("koi8-r", "Harbour news.\n")),
           ("de-1252.html", "cp1252", meta % ("ISO-8859-1", quotes)),
           ("bg-says-utf8.xml", "cp1251", feed % "UTF-8"), ("bg-says-utf16.xml", "cp1251", feed % "UTF-16"),
           ("bg-unknown.xml", "cp1251", feed % "x-harbour-7")]
for name, codec, text in samples:
    data = text.encode(codec)
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(data)
    print(name, data.decode(codec).encode("utf-8").hex())
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    // What each file is told; the two declarations that do not hold are
    // followed by the detector's line.
    const std::map<std::string, std::string> told = {
        {"bg-1251.xml", " declares windows-1251: it is read as windows-1251\n"},
        {"bg-8859-5.xml", " declares ISO-8859-5: it is read as ISO-8859-5\n"},
        {"bg-short.xml", " declares ISO-8859-5: it is read as ISO-8859-5\n"},
        {"tr-8859-9.html", " declares iso-8859-9: it is read as ISO-8859-9\n"},
        {"bg-utf8.xml", ""},
        {"ascii.html", ""},
        {"de-1252.html", ""},
        {"bg-says-utf8.xml",
         " declares UTF-8, but its bytes do not read as UTF-8: its charset is detected instead\n"},
        {"bg-says-utf16.xml",
         " declares UTF-16, but its bytes do not read as UTF-16: its charset is detected instead\n"},
        {"bg-unknown.xml",
         " declares x-harbour-7, a charset that cannot be read: its charset is detected instead\n"},
    };
    ASSERT_EQ(lines.size(), told.size()) << python;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string name, hex;
        fields >> name >> hex;
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        const Read r = Load(path);
        EXPECT_EQ(r.text, FromHex(hex));
        const std::string& expected = told.at(name);
        if (name.compare(0, 8, "bg-says-") == 0 || name == "bg-unknown.xml") {
            const Read detected = WithoutLists(path);
            EXPECT_EQ(r.errors, path + expected + path + " is not UTF-8 text: it is read as windows-1251\n");
            EXPECT_EQ(detected.errors, r.errors);
        } else {
            EXPECT_EQ(r.errors, expected.empty() ? "" : path + expected);
        }
    }
    // ICU's detector alone takes the short feed, mostly markup, for none of
    // its answers: the declaration decides (for it; uchardet's answer here
    // is ISO-8859-5).
    std::ifstream in(dir.file("bg-short.xml"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TS_UnicodeConverter::TS_CharsetChoice alone = TS_UnicodeConverter::ChooseCharset(
        bytes.data(), static_cast<unsigned>(bytes.size()), {}, {}, HV_String());
    EXPECT_EQ(alone.charset, "windows-1252");
    EXPECT_TRUE(alone.guess);
}

// The rule by which a candidate replaces the detector's answer, at its
// bounds (worked by hand from kOverrideWords 1, kOverrideShare 0.02 and
// kListlessMargin 8): one common word of 50 or two of 100 do, one of 51,
// two of 101 or none do not, nor as many as the first; against an answer in
// a language without a list 16 of 100 and 8 of 50 do, 15 of 100, 16 of 101,
// 7 of 10 and the Greek text's 21 of 263 under KOI8-R do not; the
// windows-1252 fallback gives way to any candidate with more.
TEST(TSUnicodeConverter, ACandidateReplacesTheDetectorsAnswerOnlyWhenPlainlyRight) {
    using W = TS_UnicodeConverter::TS_WordCount;
    const struct {
        W candidate, first;
        bool fallback, listless, replaces;
    } cases[] = {
        {{2, 100}, {0, 100}, false, false, true},    {{1, 50}, {0, 50}, false, false, true},
        {{1, 51}, {0, 51}, false, false, false},     {{0, 10}, {0, 10}, false, false, false},
        {{2, 101}, {0, 101}, false, false, false},   {{5, 100}, {5, 100}, false, false, false},
        {{8, 50}, {0, 50}, false, true, true},       {{7, 10}, {0, 10}, false, true, false},
        {{6, 100}, {5, 100}, false, false, true},    {{16, 100}, {0, 100}, false, true, true},
        {{15, 100}, {0, 100}, false, true, false},   {{16, 101}, {0, 101}, false, true, false},
        {{21, 263}, {0, 263}, false, true, false},   {{40, 100}, {5, 100}, false, true, false},
        {{41, 100}, {5, 100}, false, true, true},    {{1, 1000}, {0, 1000}, true, false, true},
        {{3, 10}, {3, 10}, true, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TS_UnicodeConverter::Overrides(c.candidate, c.first, c.fallback, c.listless), c.replaces)
            << c.candidate.common << " of " << c.candidate.words << " against " << c.first.common
            << (c.fallback ? " (fallback)" : "") << (c.listless ? " (no list)" : "");
}

// KOI8-U's eight letter bytes count inside a word or as one, never as the
// box drawing KOI8-R reads them as between other box drawing; the euro is
// the only difference when none of the seven other bytes is there.
TEST(TSUnicodeConverter, Koi8uLettersAndTheLoneEuro) {
    const struct {
        const char* bytes;
        bool koi8u;
    } koi[] = {
        {"\xCD\xA6\xD3\xD4\xCB\xD5", true},  // містку
        {"\xD7\xA6\xD4\xC5\xD2 \xA6 \xC4\xCF\xD3\xD7\xA6\xC4", true},  // вітер і досвід
        {"\xA6 \xD7\xC9", true},  // і ви
        {"\xA7\xC8", true},  // їх
        {"(\xA7\xA7)", true},  // (її)
        {"\x80\xA4\xA7\x80", false},  // ─╓╖─
        {"\xA0\xA0\xA4\xA0\xA0", false},  // ══╓══ in KOI8-R
        {"\x80\xB6\x80 \xBD\x81", false},
        {"\xF0\xD2\xC9\xD7\xC5\xD4 \xA3\xCA", false},  // привет ёй: no KOI8-U byte
    };
    for (const auto& k : koi)
        EXPECT_EQ(TS_UnicodeConverter::Koi8uLetters(k.bytes, std::strlen(k.bytes)), k.koi8u) << Hex(k.bytes);
    EXPECT_TRUE(TS_UnicodeConverter::EuroOnlyDifference("abc\xDF\xA4\xE0\xE7", 7));
    EXPECT_FALSE(TS_UnicodeConverter::EuroOnlyDifference("\xBD l, \xA4", 6));
    EXPECT_FALSE(TS_UnicodeConverter::EuroOnlyDifference("caf\xE9 \xB4\xA4", 7));
    EXPECT_FALSE(TS_UnicodeConverter::EuroOnlyDifference("caf\xE9", 4));
}

// The charset fixtures of the input tests (their texts), written as text
// files, read the same with the lists as without: the words override the
// detector for none of them. The Mac Roman French one stays a guess in
// windows-1252: its words that are not ASCII (commencé, à, où, café) are no
// common words of the lists, so they decide nothing.
TEST_F(CharsetByWords, TheInputFixturesKeepTheirCharsets) {
    ScratchDirectory dir("ts_loader");
    const std::string python = test_support::runPython(std::string(halvorn::test::kCharsetTexts) + R"PY(
import os, sys
samples = [("de-latin1", "latin-1", latin_de), ("fr-latin1", "latin-1", latin_fr),
           ("de-1252", "cp1252", latin_de_1252), ("fr-1252", "cp1252", latin_fr_1252)]
samples += [("single-" + codec, codec, (line + "\r\n") * 20 + "\f\tEnde.\n") for codec, line in single_byte.items()]
samples += [(name, codec, "".join(line + "\n" for line in lines)) for name, codec, lines in legacy_samples]
for name, codec, text in samples:
    with open(os.path.join(sys.argv[1], name + ".txt"), "wb") as f:
        f.write(text.encode(codec))
    print(name + ".txt")
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> names = test_support::outputLines(python);
    ASSERT_EQ(names.size(), 27u);
    for (const std::string& name : names) {
        const Read before = WithoutLists(dir.file(name));
        const Read r = Load(dir.file(name));
        EXPECT_EQ(r.errors, before.errors) << name;
        EXPECT_TRUE(r.text == before.text) << name;
    }
}

// A terminal's charset switches are no ISO-2022 text and no words: a
// windows-1252 log of plain lines whose one accented line ends with the
// ESC ( B that `tput sgr0` writes, and colour and line-drawing logs in
// UTF-8 and windows-1252, all written here by hand, read as Python's codec
// reads their bytes with the escapes taken out (the drawing as blanks).
TEST(TSUFileLoader, TerminalCharsetSwitchesInEveryCharset) {
    ScratchDirectory dir("ts_loader");
    std::string head;
    for (int i = 1; i <= 50; ++i) head += "line " + std::to_string(i) + " of the harbour log\n";
    std::string colour;
    for (int i = 0; i < 20; ++i) colour += "\x1B[1m\x1B[31mharbor\x1B(B\x1B[m crane\n";
    std::string colourPlain;
    for (int i = 0; i < 20; ++i) colourPlain += "harbor crane\n";
    // A box of 8 columns around a word, 8 times; drawn, and as blanks.
    const auto boxed = [](const std::string& word) {
        std::string out;
        for (int i = 0; i < 8; ++i)
            out += "\x1B(0lqqqqqqk\x1B(B\n\x1B(0x\x1B(B " + word + " \x1B(0x\x1B(B\n\x1B(0mqqqqqqj\x1B(B\n";
        return out;
    };
    const auto blanked = [](const std::string& word) {
        std::string out;
        for (int i = 0; i < 8; ++i) out += std::string(8, ' ') + "\n  " + word + "  \n" + std::string(8, ' ') + "\n";
        return out;
    };
    const std::string utf8 = "Stra\xC3\x9F" "e", cp1252 = "Stra\xDF" "e";
    const struct Case {
        const char* name;
        std::string bytes, plain;  // the file, and its bytes without the escapes, the drawing blanked
        const char* codec;
    } cases[] = {
        {"sgr0-1252.txt", head + "The caf\xE9 opened \x1B(B\n", head + "The caf\xE9 opened \n", "cp1252"},
        {"colour.txt", colour, colourPlain, "utf-8"},
        {"box-utf8.txt", boxed(utf8), blanked(utf8), "utf-8"},
        {"box-1252.txt", boxed(cp1252), blanked(cp1252), "cp1252"},
    };
    std::vector<std::string> args;
    for (const Case& c : cases) {
        dir.write(c.name, c.bytes);
        args.push_back(std::string(c.codec) + ":" + Hex(c.plain));
    }
    const std::vector<std::string> decoded = test_support::outputLines(test_support::runPython(
        "import sys\nfor a in sys.argv[1:]:\n    codec, h = a.split(':')\n"
        "    print(bytes.fromhex(h).decode(codec).encode('utf-8').hex())\n",
        args));
    ASSERT_EQ(decoded.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        LogCapture quiet;
        ErrorCapture told;
        TS_UString text;
        TS_UFileLoader::LoadInput(dir.file(cases[i].name), text, false);
        EXPECT_EQ(Utf8(text), FromHex(decoded[i]));
        EXPECT_EQ(told.Text().find("ISO-2022"), std::string::npos) << told.Text();
        if (std::string(cases[i].codec) == "utf-8") {
            EXPECT_EQ(told.Text(), "");
        }
    }
}


// A text is read in pieces only as far as its words are wanted: with a bound
// met in the second piece, the first two pieces are read (a character cut
// between them whole, the bytes after their last blank left out) and no
// more; without one the whole file is read. A zero byte ends the reading
// too. The counts are worked by hand: "café " is 6 bytes, so the first piece
// of 65,536 bytes ends 4 bytes into a word, inside its é, after 10,922 whole
// words; the second ends 2 bytes into one.
TEST(TSUFileLoader, TextsAreReadNoFurtherThanTheirWordsAreWanted) {
    ScratchDirectory dir("ts_loader");
    std::string content;
    while (content.size() < 10 * 1024 * 1024) content += "caf\xC3\xA9 ";
    dir.write("long.txt", content);
    dir.write("zero.txt", content.substr(0, 300000) + std::string(1, '\0') + content);
    ASSERT_EQ(TS_UFileLoader::kRecordSampleBytes, 65536u);
    ASSERT_EQ(TS_UFileLoader::kTextPieceBytes, 4194304u);
    LogCapture quiet;
    std::size_t words = 0;
    const auto count = [&](TS_DocumentWordBound& bound) {
        return [&](const TS_UString& piece) {
            const bool more = bound.Add(piece);
            words = bound.Words();
            return more;
        };
    };
    struct Case {
        const char* name;
        std::uint64_t limit;
        std::size_t bytes;  // of the file that are read
    };
    const Case cases[] = {
        {"long.txt", 10922 + 100, 65536 + 4194304 - 2},
        {"long.txt", 10921, 65536 - 4},
        {"long.txt", UINT64_MAX, content.size()},
        {"zero.txt", UINT64_MAX, 300000},
    };
    for (const Case& c : cases) {
        TS_DocumentWordBound bound(c.limit);
        TS_UString text;
        TS_UFileLoader::LoadText(dir.file(c.name), text, count(bound));
        const std::string got = static_cast<std::string>(text);
        EXPECT_EQ(got.size(), c.bytes) << c.name << " " << c.limit;
        EXPECT_TRUE(got == content.substr(0, c.bytes)) << c.name << " " << c.limit;
        EXPECT_EQ(bound.Passed(), c.limit != UINT64_MAX) << c.name << " " << c.limit;
    }
    EXPECT_EQ(words, 50000u);  // the words before the zero byte
}

}  // namespace
