// The JSON Lines parsers: key paths, records, arrays, numbers and bad lines.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tessarin/ts_if_profile.h"
#include "tessarin/ts_input_file.h"
#include "tessarin/ts_json_parser.h"
#include "tessarin/ts_origin.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using halvorn::test::Occurrences;
using test_support::ScratchDirectory;

namespace {

// Holds plain copies of a parsed string and of its origin's name, so results stay comparable after
// the parser's own objects have been freed.
struct Record {
    std::string text;
    std::string origin;  // "<none>" without origin
};
bool operator==(const Record& a, const Record& b) { return a.text == b.text && a.origin == b.origin; }
// EXPECT_EQ prints a record through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Record& r) { return out << "{" << r.text << "|" << r.origin << "}"; }

// Without parents the key is looked for at the root of the line's object; with {"user"} the path
// is user, then the key. The cases of NestedOriginAndRootRecords show both.
TS_InputFileField Key(const char* name, std::vector<HV_String> parents = {}) {
    TS_InputFileField f;
    f._name = name;
    f._parents = std::move(parents);
    return f;
}

TS_IFProfile JsonProfile(const std::vector<TS_InputFileField>& text, const std::vector<TS_InputFileField>& origin,
                         TS_FileType::TS_FileType_e type = TS_FileType::JSON) {
    // Captures what is logged while the profile is built, so it stays out of the log a test
    // examines.
    LogCapture quiet;
    TS_IFProfile p;
    p._type = type;
    for (const TS_InputFileField& f : text) p.AddTextField(f);
    for (const TS_InputFileField& f : origin) p.AddOriginField(f);
    return p;
}

// One entry per NextIndex call that answered with a text.
std::vector<std::vector<Record>> Drain(TS_InputFile& file) {
    std::vector<std::vector<Record>> out;
    std::set<TS_Document*> documents;
    // A line without a record still answers with a text, one with no strings, and so adds an empty
    // entry. The loop ends at the first null, which means the end of the file.
    while (TS_InputText* text = file.NextIndex()) {
        out.emplace_back();
        for (TS_InputString* s : text->_strings) {
            out.back().push_back({static_cast<std::string>(*s->_text),
                                  s->_origin != nullptr ? static_cast<std::string>(s->_origin->Name()) : "<none>"});
            // The origin belongs to the caller and is freed as soon as its name is copied; the
            // pointer is cleared so that nothing later follows it.
            delete s->_origin;
            s->_origin = nullptr;
            // The strings of one file share a document, so the set gathers it once and it is
            // deleted once, after the last line.
            documents.insert(s->_document);
        }
    }
    // None when the file gave no record, otherwise one for the whole file.
    EXPECT_LE(documents.size(), 1u);
    for (TS_Document* d : documents) delete d;
    return out;
}

// The strings of every line, flattened.
std::vector<Record> Read(const std::string& content, const TS_IFProfile& profile, std::string* logText = nullptr) {
    // Declared before the input file, so the directory outlives the file that reads from it.
    ScratchDirectory dir("ts_json");
    dir.write("in.json", content);
    LogCapture log;
    TS_InputFile file(profile, dir.file("in.json"), "in.json", {});
    std::vector<Record> flat;
    // Flattening drops the line borders: a line without records leaves no trace here. Tests that
    // count lines call Drain themselves.
    for (const std::vector<Record>& line : Drain(file)) flat.insert(flat.end(), line.begin(), line.end());
    if (logText != nullptr) *logText = log.Text();
    return flat;
}

TEST(TSJSONParser, NestedOriginAndRootRecords) {
    const TS_IFProfile p = JsonProfile({Key("text")}, {Key("screen_name", {"user"})});
    struct Case {
        const char* line;
        std::vector<Record> expected;
    };
    // The key path must match from the root: a "text" inside "replies" is passed over, and the
    // origin is found whether it stands before or after the text. Of two equal keys the first
    // wins, words after the closed object are ignored, a text is cut at an escaped NUL, and an
    // origin without a text makes no record.
    const Case cases[] = {
        {R"({"text":"hello","user":{"screen_name":"amy"}})", {{"hello", "amy"}}},
        {R"({"user":{"screen_name":"amy"},"text":"hi"})", {{"hi", "amy"}}},
        {R"({"text":"hi","replies":[{"x":1}],"user":{"screen_name":"amy"}})", {{"hi", "amy"}}},
        {R"({"replies":[{"text":"x"}],"text":"hi"})", {{"hi", "<none>"}}},
        {R"({"text":"a","text":"b"})", {{"a", "<none>"}}},
        {R"({"text":"whole"} trailing words)", {{"whole", "<none>"}}},
        {R"([1,2,3])", {}},
        {R"({"user":{"screen_name":"amy"}})", {}},
        {R"({"text":"cut\u0000here"})", {{"cut", "<none>"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(std::string(c.line) + "\n", p), c.expected) << c.line;
}

TEST(TSJSONParser, NumbersMatchPrintfG) {
    // Python's %g gives the expected form, so the test compares with a second implementation. The
    // 1 stands for the line holding true, which is read as a number.
    const std::string python = test_support::runPython("print('%g|%g|%g' % (1, 2.5e10, -7))\n");
    const TS_IFProfile p = JsonProfile({Key("v")}, {});
    const std::vector<Record> got = Read("{\"v\":true}\n{\"v\":2.5e10}\n{\"v\":-7}\n", p);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text + "|" + got[1].text + "|" + got[2].text + "\n", python);
    EXPECT_EQ(got[1].text, "2.5e+10");
}

TEST(TSJSONParser, ArrayValuesGatheredUnderTheirKey) {
    const TS_IFProfile p = JsonProfile({Key("tags"), Key("text")}, {});
    // The line feed is a separate literal joined to the raw one, because a raw literal would keep
    // the backslash and the n as two characters.
    const std::vector<Record> got = Read(R"({"tags":["x","y"],"text":"t"})" "\n", p);
    ASSERT_EQ(got.size(), 1u);
    // Each array element is stored after one blank; the set's walk order decides.
    EXPECT_TRUE(got[0].text == " x y t" || got[0].text == "t  x y") << got[0];
}

TEST(TSJSONParser, BadLinesAreLoggedAndTheFileGoesOn) {
    const TS_IFProfile p = JsonProfile({Key("text")}, {});
    std::string log;
    // Arrays nested 100000 deep and never closed: the parser has to report the line as bad and
    // carry on with the next.
    const std::string deep(100000, '[');
    const std::vector<Record> got = Read("bareword\n" + deep + "\n{\"text\":\"after\"}\n", p, &log);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(got, (std::vector<Record>{{"after", "<none>"}}));
    // One message for the bare word and one for the deep nesting; the good third line adds none.
    EXPECT_EQ(Occurrences(log, "JSON_ERROR:"), 2u);
    EXPECT_NE(log.find("JSON_ERROR:Invalid value. 0 input line:1\nObject:bareword\n"), std::string::npos);
}

TEST(TSJSONParser, LinesEmptyLinesLastLineAndEnd) {
    ScratchDirectory dir("ts_json");
    // Four lines: a record, two empty ones, and a record that ends with the file instead of a line
    // feed.
    dir.write("in.json", "{\"text\":\"a\"}\n\n\n{\"text\":\"b\"}");
    LogCapture log;
    TS_InputFile file(JsonProfile({Key("text")}, {}), dir.file("in.json"), "in.json", {});
    const std::vector<std::vector<Record>> lines = Drain(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (std::vector<Record>{{"a", "<none>"}}));
    EXPECT_TRUE(lines[1].empty());
    EXPECT_TRUE(lines[2].empty());
    EXPECT_EQ(lines[3], (std::vector<Record>{{"b", "<none>"}}));
    // Asking again after the end keeps answering null.
    EXPECT_EQ(file.NextIndex(), nullptr);
    // Reading again from the start after a reset.
    file.Parser()->ResetIndexLoader();
    // Drain has deleted the first pass's document, so the second pass must work with a new one.
    EXPECT_EQ(Drain(file).size(), 4u);

    // The whole-file reader skips a last line without a line feed.
    std::vector<TS_InputString*> strings;
    file.Parser()->Load(&file, strings);
    // Only "a" is loaded; "b" has no line feed after it and is reported in the log instead.
    // NextIndex did return that line above.
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_NE(log.Text().find("Didn't find eol in JSON parser:"), std::string::npos);
    // Fetched before the strings are deleted, since it is reached through one of them.
    TS_Document* document = strings[0]->_document;
    for (TS_InputString* s : strings) delete s;
    file.Parser()->ResetIndexLoader();
    delete document;
}

TEST(TSJSONParser, LineBeyondTheBoundFailsTheFile) {
    ScratchDirectory dir("ts_json");
    // 9 characters before the x's, 89 x's and 3 after them make 101, one more than the bound of
    // 100 set below. The trailing blank counts although it lies outside the object.
    const std::string longLine = "{\"text\":\"" + std::string(89, 'x') + "\"} ";
    ASSERT_EQ(longLine.size(), 101u);
    dir.write("in.json", "{\"text\":\"a\"}\n" + longLine + "\n{\"text\":\"c\"}\n");
    LogCapture log;
    TS_InputFile file(JsonProfile({Key("text")}, {}), dir.file("in.json"), "in.json", {});
    // Creates the parser ahead of the first NextIndex, so its bound can be lowered before a line
    // is read.
    file.CreateParser();
    auto* parser = dynamic_cast<TS_JSONParser*>(file.Parser());
    ASSERT_NE(parser, nullptr);
    parser->_line_bound = 100;
    TS_InputText* text = file.NextIndex();
    ASSERT_NE(text, nullptr);
    // Kept from the first line because the next call throws and hands back nothing to reach the
    // document by.
    TS_Document* document = text->_strings.at(0)->_document;
    // Unlike a malformed line, which is logged and skipped, a line over the bound ends the reading
    // with an exception. The good third line is not reached.
    EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos);
    EXPECT_NE(log.Text().find(dir.file("in.json")), std::string::npos);
    delete document;
}

TEST(TSJSONParser, TwitterVariantReadsAlike) {
    const TS_IFProfile p = JsonProfile({Key("text")}, {Key("screen_name", {"user"})}, TS_FileType::JSON_TWITTER);
    LogCapture log;
    std::unique_ptr<TS_InputFileParser> parser(p.GenerateParser());
    EXPECT_NE(dynamic_cast<TS_JSONTwitterParser*>(parser.get()), nullptr);
    // Compared as a whole, so creating this parser may log nothing else.
    EXPECT_EQ(log.Text(), "Creating JSON TWITTER parser\n");
    EXPECT_EQ(Read(R"({"user":{"screen_name":"amy"},"text":"hi"})" "\n", p), (std::vector<Record>{{"hi", "amy"}}));
}

TEST(TSJSONParser, NoRecordsLeavesNothingBehind) {
    // The document no string carried is the parser's to delete (the leak
    // checker of the sanitizer build sees it otherwise).
    EXPECT_TRUE(Read("{\"other\":1}\n[]\n", JsonProfile({Key("text")}, {})).empty());
}

}  // namespace
