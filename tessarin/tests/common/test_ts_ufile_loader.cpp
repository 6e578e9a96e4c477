#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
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
// common-word lists loaded as a run loads them: a Russian text with an
// English paragraph between its Russian ones in KOI8-R and windows-1251,
// German in Mac Roman, a price list in ISO-8859-15 (its euro
// signs beside numbers), all written for this test, each read as Python's
// codec for its true charset reads it, and told as a guess that names the
// detector's first where the words overrode it. The detector's first is the
// charset read without the lists. A Latin-1 ¤ that stands beside no number
// stays ISO-8859-1's, and a record file is chosen for in the same way.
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

    std::unique_ptr<TS_LanguageCommonWords> _words;
};

// Prints, per file it writes, the name, the codec and the hex of the text
// the codec decodes; the texts are written here, none is taken from a page.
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
samples = [("ru-koi8.txt", "koi8_r", ru), ("ru-1251.txt", "cp1251", ru), ("de-mac.txt", "mac_roman", de),
           ("prices-15.txt", "iso8859_15", prices),
           ("sign-latin1.txt", "latin_1", sign)]
for name, codec, text in samples:
    data = text.encode(codec)
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(data)
    print(name, codec, data.decode(codec).encode("utf-8").hex())
with open(os.path.join(sys.argv[1], "ru-koi8.csv"), "wb") as f:
    f.write(("id,body\n" + "".join('%d,"%s"\n' % (i, line) for i, line in enumerate(ru.splitlines()) if line))
            .encode("koi8_r"))
)PY";

TEST_F(CharsetByWords, TextsReadInTheCharsetOfTheirWords) {
    ScratchDirectory dir("ts_loader");
    const std::vector<std::string> lines =
        test_support::outputLines(test_support::runPython(kWordCharsetTexts, {dir.path.string()}));
    ASSERT_EQ(lines.size(), 5u);
    const std::map<std::string, std::string> charsets = {
        {"koi8_r", "KOI8-R"}, {"cp1251", "windows-1251"}, {"mac_roman", "macintosh"},
        {"iso8859_15", "ISO-8859-15"}, {"latin_1", "ISO-8859-1"}};
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string name, codec, hex;
        fields >> name >> codec >> hex;
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        const std::string charset = charsets.at(codec);
        const Read before = WithoutLists(path);
        const Read r = Load(path);
        EXPECT_EQ(r.text, FromHex(hex));
        const std::string told = path + " is not UTF-8 text: it is read as ";
        if (codec == "iso8859_15") {
            // The euro decides, lists or none.
            EXPECT_EQ(r.errors,
                      path + ": \xC2\xA4 beside a number is read as \xE2\x82\xAC: the text is read as ISO-8859-15\n");
            EXPECT_EQ(before.errors, r.errors);
            continue;
        }
        if (codec == "latin_1") {
            EXPECT_EQ(r.errors, told + "ISO-8859-1\n");
            EXPECT_EQ(before.errors, r.errors);
            continue;
        }
        // Without the lists the detector reads another charset, and the
        // file does not read as the codec reads it.
        const std::size_t named = before.errors.find_first_of(" \n", told.size());
        const std::string first = before.errors.substr(told.size(), named - told.size());
        ASSERT_EQ(before.errors.compare(0, told.size(), told), 0) << before.errors;
        ASSERT_NE(first, charset) << before.errors;
        EXPECT_NE(before.text, r.text);
        EXPECT_EQ(r.errors, told + charset + " (a guess; the detector's first was " + first + ")\n");
    }
    // A record file: its charset is chosen from its records' words.
    LogCapture quiet;
    ErrorCapture told;
    EXPECT_EQ(TS_UFileLoader::InputCharset(dir.file("ru-koi8.csv")), "KOI8-R");
    EXPECT_NE(told.Text().find(dir.file("ru-koi8.csv") +
                               " is not UTF-8 text: it is read as KOI8-R (a guess; the detector's first was "),
              std::string::npos)
        << told.Text();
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
