// The JSON Lines parsers: key paths, records, arrays, numbers and bad lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_json_parser.h"
#include "tessarin/inputs/ts_origin.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::ErrorCapture;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using halvorn::test::Occurrences;
using test_support::ScratchDirectory;

namespace {

struct Record {
    std::string text;
    std::string origin;  // "<none>" without origin
};
bool operator==(const Record& a, const Record& b) { return a.text == b.text && a.origin == b.origin; }
std::ostream& operator<<(std::ostream& out, const Record& r) { return out << "{" << r.text << "|" << r.origin << "}"; }

TS_InputFileField Key(const char* name, std::vector<HV_String> parents = {}) {
    TS_InputFileField f;
    f._name = name;
    f._parents = std::move(parents);
    return f;
}

TS_IFProfile JsonProfile(const std::vector<TS_InputFileField>& text, const std::vector<TS_InputFileField>& origin,
                         TS_FileType::TS_FileType_e type = TS_FileType::JSON) {
    LogCapture quiet;
    TS_IFProfile p;
    p._type = type;
    for (const TS_InputFileField& f : text) p.AddTextField(f);
    for (const TS_InputFileField& f : origin) p.AddOriginField(f);
    return p;
}

// One entry per NextIndex call that answered with a text. A failure is
// passed on once the documents the strings carried are deleted.
std::vector<std::vector<Record>> Drain(TS_InputFile& file) {
    std::vector<std::vector<Record>> out;
    std::set<TS_Document*> documents;
    const auto release = [&] {
        EXPECT_LE(documents.size(), 1u);
        for (TS_Document* d : documents) delete d;
    };
    try {
        while (TS_InputText* text = file.NextIndex()) {
            out.emplace_back();
            for (TS_InputString* s : text->_strings) {
                out.back().push_back({static_cast<std::string>(*s->_text),
                                      s->_origin != nullptr ? static_cast<std::string>(s->_origin->Name())
                                                            : "<none>"});
                delete s->_origin;
                s->_origin = nullptr;
                documents.insert(s->_document);
            }
        }
    } catch (...) {
        release();
        throw;
    }
    release();
    return out;
}

// The strings of every line, flattened. A file that fails gives none, and
// the failure's text when the caller asks for it (an unexpected one fails
// the test); `errors` gets what standard error was told.
std::vector<Record> Read(const std::string& content, const TS_IFProfile& profile, std::string* logText = nullptr,
                         std::string* failure = nullptr, std::string* errors = nullptr,
                         std::string* path = nullptr) {
    ScratchDirectory dir("ts_json");
    dir.write("in.json", content);
    if (path != nullptr) *path = dir.file("in.json");
    LogCapture log;
    ErrorCapture told;
    TS_InputFile file(profile, dir.file("in.json"), "in.json", {});
    std::vector<Record> flat;
    const std::string message = MessageOf([&] {
        for (const std::vector<Record>& line : Drain(file)) flat.insert(flat.end(), line.begin(), line.end());
    });
    if (failure != nullptr)
        *failure = message;
    else
        EXPECT_EQ(message, "") << content;
    if (logText != nullptr) *logText = log.Text();
    if (errors != nullptr) *errors = told.Text();
    return flat;
}

TEST(TSJSONParser, NestedOriginAndRootRecords) {
    const TS_IFProfile p = JsonProfile({Key("text")}, {Key("screen_name", {"user"})});
    struct Case {
        const char* line;
        std::vector<Record> expected;
    };
    // A file whose one record holds no text field fails (NoTextFieldFailsTheFile);
    // the cases that give no string hold the key with an empty value after it.
    const Case cases[] = {
        {R"({"text":"hello","user":{"screen_name":"amy"}})", {{"hello", "amy"}}},
        {R"({"user":{"screen_name":"amy"},"text":"hi"})", {{"hi", "amy"}}},
        {R"({"text":"hi","replies":[{"x":1}],"user":{"screen_name":"amy"}})", {{"hi", "amy"}}},
        {R"({"replies":[{"text":"x"}],"text":"hi"})", {{"hi", "<none>"}}},
        {R"({"text":"a","text":"b"})", {{"a", "<none>"}}},
        {R"({"text":"whole"} trailing words)", {{"whole", "<none>"}}},
        {"[1,2,3]\n{\"text\":\"\"}", {}},
        {"{\"user\":{\"screen_name\":\"amy\"}}\n{\"text\":\"\"}", {}},
        // An escaped zero is dropped, as a zero byte is, and the text after it kept.
        {R"({"text":"cut\u0000here"})", {{"cuthere", "<none>"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(std::string(c.line) + "\n", p), c.expected) << c.line;
}

TEST(TSJSONParser, NumbersMatchPrintfG) {
    const std::string python = test_support::runPython("print('%g|%g|%g' % (1, 2.5e10, -7))\n");
    const TS_IFProfile p = JsonProfile({Key("v")}, {});
    const std::vector<Record> got = Read("{\"v\":true}\n{\"v\":2.5e10}\n{\"v\":-7}\n", p);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text + "|" + got[1].text + "|" + got[2].text + "\n", python);
    EXPECT_EQ(got[1].text, "2.5e+10");
}

TEST(TSJSONParser, ArrayValuesGatheredUnderTheirKey) {
    const TS_IFProfile p = JsonProfile({Key("tags"), Key("text")}, {});
    const std::vector<Record> got = Read(R"({"tags":["x","y"],"text":"t"})" "\n", p);
    ASSERT_EQ(got.size(), 1u);
    // Each array element is stored after one blank; the set's walk order decides.
    EXPECT_TRUE(got[0].text == " x y t" || got[0].text == "t  x y") << got[0];
}

TEST(TSJSONParser, BadLinesAreLoggedAndTheFileGoesOn) {
    const TS_IFProfile p = JsonProfile({Key("text")}, {});
    std::string log;
    const std::string deep(100000, '[');
    const std::vector<Record> got = Read("bareword\n" + deep + "\n{\"text\":\"after\"}\n", p, &log);
    EXPECT_EQ(got, (std::vector<Record>{{"after", "<none>"}}));
    EXPECT_EQ(Occurrences(log, "JSON_ERROR:"), 2u);
    EXPECT_NE(log.find("JSON_ERROR:Invalid value. 0 input line:1\nObject:bareword\n"), std::string::npos);
}

TEST(TSJSONParser, LinesEmptyLinesLastLineAndEnd) {
    ScratchDirectory dir("ts_json");
    dir.write("in.json", "{\"text\":\"a\"}\n\n\n{\"text\":\"b\"}");
    LogCapture log;
    TS_InputFile file(JsonProfile({Key("text")}, {}), dir.file("in.json"), "in.json", {});
    const std::vector<std::vector<Record>> lines = Drain(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (std::vector<Record>{{"a", "<none>"}}));
    EXPECT_TRUE(lines[1].empty());
    EXPECT_TRUE(lines[2].empty());
    EXPECT_EQ(lines[3], (std::vector<Record>{{"b", "<none>"}}));
    EXPECT_EQ(file.NextIndex(), nullptr);
    // Reading again from the start after a reset.
    file.Parser()->ResetIndexLoader();
    EXPECT_EQ(Drain(file).size(), 4u);

    // The whole-file reader skips a last line without a line feed.
    std::vector<TS_InputString*> strings;
    file.Parser()->Load(&file, strings);
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_NE(log.Text().find("Didn't find eol in JSON parser:"), std::string::npos);
    TS_Document* document = strings[0]->_document;
    for (TS_InputString* s : strings) delete s;
    file.Parser()->ResetIndexLoader();
    delete document;
}

TEST(TSJSONParser, LineBeyondTheBoundFailsTheFile) {
    ScratchDirectory dir("ts_json");
    const std::string longLine = "{\"text\":\"" + std::string(89, 'x') + "\"} ";
    ASSERT_EQ(longLine.size(), 101u);
    dir.write("in.json", "{\"text\":\"a\"}\n" + longLine + "\n{\"text\":\"c\"}\n");
    LogCapture log;
    TS_InputFile file(JsonProfile({Key("text")}, {}), dir.file("in.json"), "in.json", {});
    file.CreateParser();
    auto* parser = dynamic_cast<TS_JSONParser*>(file.Parser());
    ASSERT_NE(parser, nullptr);
    parser->_line_bound = 100;
    TS_InputText* text = file.NextIndex();
    ASSERT_NE(text, nullptr);
    TS_Document* document = text->_strings.at(0)->_document;
    EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos);
    EXPECT_NE(log.Text().find(dir.file("in.json")), std::string::npos);
    delete document;
}

TEST(TSJSONParser, TwitterVariantReadsAlike) {
    const TS_IFProfile p = JsonProfile({Key("text")}, {Key("screen_name", {"user"})}, TS_FileType::JSON_TWITTER);
    LogCapture log;
    std::unique_ptr<TS_InputFileParser> parser(p.GenerateParser());
    EXPECT_NE(dynamic_cast<TS_JSONTwitterParser*>(parser.get()), nullptr);
    EXPECT_EQ(log.Text(), "Creating JSON TWITTER parser\n");
    EXPECT_EQ(Read(R"({"user":{"screen_name":"amy"},"text":"hi"})" "\n", p), (std::vector<Record>{{"hi", "amy"}}));
}

TEST(TSJSONParser, NoRecordsLeavesNothingBehind) {
    // The document no string carried is the parser's to delete (the leak
    // checker of the sanitizer build sees it otherwise), whether the file
    // fails for want of its text field or only holds it empty.
    std::string log, failure;
    EXPECT_TRUE(Read("{\"other\":1}\n[]\n", JsonProfile({Key("text")}, {}), &log, &failure).empty());
    EXPECT_NE(failure.find("TS_InputFile::NextIndex"), std::string::npos) << failure;
    EXPECT_NE(log.find("holds the text field text"), std::string::npos) << log;
    EXPECT_TRUE(Read("{\"other\":1}\n{\"text\":\"\"}\n", JsonProfile({Key("text")}, {})).empty());
}

// The file fails only when not one record holds the key of a text field; a
// key with an empty (or null) value, an empty file and a file of blank lines
// do not fail. An origin field no record holds is warned of.
TEST(TSJSONParser, NoTextFieldFailsTheFile) {
    struct Case {
        std::string content;
        std::vector<TS_InputFileField> text;
        std::vector<TS_InputFileField> origin;
        std::vector<Record> expected;
        std::string failure;  // "" when the file reads
        std::string told;     // a line standard error gets, "" for none
    };
    const Case cases[] = {
        {"{\"body\":\"hi\"}\n{\"body\":\"yo\"}\n", {Key("text")}, {}, {}, "holds the text field text",
         "@: no record holds the text field text, so the file gives no text\n"},
        {"{\"user\":{\"text\":\"hi\"}}\n", {Key("text"), Key("body")}, {}, {}, "holds the text field body, text",
         "@: no record holds the text field body, text"},
        // No record was read: the file fails, but not for its fields.
        {"bareword\n", {Key("text")}, {}, {}, "@: no JSON object was read, so the file gives no text",
         "@: no JSON object was read, so the file gives no text\n"},
        {"42\n\"text\"\n", {Key("text")}, {}, {}, "@: no JSON object was read, so the file gives no text",
         "@: no JSON object was read, so the file gives no text\n"},
        {"{\"text\":\"\"}\n{\"text\":null}\n", {Key("text")}, {}, {}, "", ""},
        {"", {Key("text")}, {}, {}, "", "@ is empty\n"},
        {"\n  \n", {Key("text")}, {}, {}, "", ""},
        {"{\"text\":\"hi\",\"user\":{\"name\":\"amy\"}}\n", {Key("text")}, {Key("user.screen_name")},
         {{"hi", "<none>"}}, "",
         "Warning: no record of @ holds the index field user.screen_name: its texts have no origin\n"},
        // An empty origin value gives no origin, but the key is there.
        {"{\"text\":\"hi\",\"user\":{\"screen_name\":\"\"}}\n", {Key("text")}, {Key("screen_name", {"user"})},
         {{"hi", "<none>"}}, "", ""},
    };
    for (const Case& c : cases) {
        std::string log, failure, errors, path;
        const std::vector<Record> got = Read(c.content, JsonProfile(c.text, c.origin), &log, &failure, &errors, &path);
        EXPECT_EQ(got, c.expected) << c.content;
        if (c.failure.empty()) {
            EXPECT_EQ(failure, "") << c.content;
        } else if (c.failure[0] == '@') {
            EXPECT_NE(failure.find("TS_InputFile::NextIndex"), std::string::npos) << c.content << "\n" << failure;
            EXPECT_NE(log.find(path + c.failure.substr(1)), std::string::npos) << c.content << "\n" << log;
        } else {
            EXPECT_NE(failure.find("TS_InputFile::NextIndex"), std::string::npos) << c.content << "\n" << failure;
            EXPECT_NE(log.find(c.failure + ": the file gives no text"), std::string::npos) << c.content << "\n" << log;
        }
        std::string told = c.told;
        if (told.find('@') != std::string::npos) told.replace(told.find('@'), 1, path);
        if (told.empty())
            EXPECT_EQ(errors, "") << c.content;
        else
            EXPECT_NE(errors.find(told), std::string::npos) << c.content << "\n" << errors;
    }
}

// A line that is valid JSON but no object (an array, a number, a string,
// null, true) is skipped; standard error hears of the first, with its line
// number, and the log of each. Zero bytes are dropped from a line, once told,
// and the value keeps the text after them.
TEST(TSJSONParser, NonObjectLinesAndZeroBytes) {
    using namespace std::string_literals;
    const std::string content = "{\"text\":\"one\"}\n\n[\"two\"]\n42\n\"three\"\nnull\ntrue\n"
                                "{\"text\":\"fo\0ur\"}\n{\"te\0xt\":\"five\"}\n"s;
    std::string log, errors, path;
    const std::vector<Record> got = Read(content, JsonProfile({Key("text")}, {}), &log, nullptr, &errors, &path);
    EXPECT_EQ(got, (std::vector<Record>{{"one", "<none>"}, {"four", "<none>"}, {"five", "<none>"}}));
    EXPECT_EQ(errors, path + ", line 3: an array is not a JSON object; such lines are skipped\n" + path +
                          ", line 8: a zero byte was dropped\n");
    const char* const logged[] = {", line 3: an array", ", line 4: a number, true, false or null",
                                  ", line 5: a string", ", line 6: a number, true, false or null",
                                  ", line 7: a number, true, false or null"};
    for (const char* line : logged)
        EXPECT_NE(log.find(path + line + " is not a JSON object; the line is skipped\n"), std::string::npos) << line;
}


// A string is read as a text file is once it is decoded: its terminal
// escapes go, the box drawing read in DEC line drawing (after ESC ( 0, or SO
// after ESC ) 0) becomes blanks, an overstrike is resolved, in its text and
// its origin alike; an escaped zero (\u0000) is dropped and told as a zero
// byte of the line is. The same records on JSON Lines and in an array over
// several lines; expected values worked by hand.
TEST(TSJSONParser, EscapesInAStringAreNoWords) {
    const std::string records[] = {
        R"({"text":"harbor \u001b(0lqqk\u001b(B crane","author":"amy"})",
        R"({"text":"\u001b)0\u000exqx\u000f pier","author":"b\u001b[1mob\u001b[m"})",
        R"({"text":"h\bharbor d\u0000ock","author":"amy"})"};
    const std::vector<Record> expected = {{"harbor      crane", "amy"}, {"    pier", "bob"}, {"harbor dock", "amy"}};
    const TS_IFProfile profile = JsonProfile({Key("text")}, {Key("author")});
    const std::string lines = records[0] + "\n" + records[1] + "\n" + records[2] + "\n";
    const std::string array = "[\n" + records[0] + ",\n" + records[1] + ",\n" + records[2] + "\n]\n";
    for (const auto& [content, line] : {std::make_pair(lines, 3), std::make_pair(array, 4)}) {
        std::string errors, path;
        EXPECT_EQ(Read(content, profile, nullptr, nullptr, &errors, &path), expected) << content;
        EXPECT_NE(errors.find(path + ", line " + std::to_string(line) + ": a zero byte was dropped\n"),
                  std::string::npos)
            << errors;
    }
}

}  // namespace

namespace {

// Python's json reading the good pieces of a file line by line: a line that
// json.loads takes (a trailing comma cut, a lone bracket of an array written
// one object a line left out) gives its object, or each object of its
// array; a line it refuses gives nothing. Each record's "text" and "author"
// are printed as hex, and the count of refused lines last.
const char* const kGoodPieces = R"PY(
import json, sys
refused = 0
for line in open(sys.argv[1], encoding="utf-8", newline=""):
    piece = line.strip()
    if piece.endswith(","):
        piece = piece[:-1].rstrip()
    if piece in ("", "[", "]"):
        continue
    try:
        value = json.loads(piece)
    except ValueError:
        refused += 1
        continue
    for record in (value if isinstance(value, list) else [value]):
        if isinstance(record, dict) and record.get("text"):
            print(record["text"].encode().hex(), record.get("author", "").encode().hex())
print(refused)
)PY";

std::string Unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

}  // namespace

// A bad piece loses only itself: the good lines around a malformed object or
// an unclosed array are read, and so are the objects of an array, on one line
// or one a line. Standard error names the first lost piece of a file with its
// line, and their count when there were more. An array whose bracket stands
// alone on the first line is read as one document, and says so; a record
// without the text field is counted.
TEST(TSJSONParser, ABadPieceLosesOnlyItself) {
    struct Case {
        const char* content;
        std::size_t lost;  // pieces standard error tells of, checked against Python's refusals
        unsigned firstLine;
        bool document = false;
        const char* missing = "";  // the count of records without the text field, after the path
    };
    const Case cases[] = {
        {"{\"text\":\"alpha\",\"author\":\"a\"\n{\"text\":\"beta\",\"author\":\"b\"}\n{\"text\":\"gamma\",\"author\":\"c\"}\n",
         1, 1},
        {"[{\"text\":\"alpha\",\"author\":\"a\"}\n{\"text\":\"beta\",\"author\":\"b\"}\n", 1, 1},
        {"{\"text\":\"one\",\"author\":\"a\"}\n{\"text\":\"two\"\n{\"text\":\"three\"}\n{bad}\n{\"text\":\"four\"}\n",
         2, 2},
        {"[{\"text\":\"alpha\",\"author\":\"a\"},{\"text\":\"beta\",\"author\":\"b\"},{\"author\":\"c\"}]\n", 0, 0, false,
         ": 1 of 3 records has no field text; it gives no text (line 1)\n"},
        {"[\n{\"text\":\"alpha\",\"author\":\"a\"},\n{\"text\":\"beta\",\"author\":\"b\"}\n]\n", 0, 0, true},
        {"[\r\n  {\"text\":\"alpha\",\"author\":\"a\"},\r\n  {\"text\":\"beta\"}\r\n]\r\n", 0, 0, true},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir("ts_json");
        dir.write("ref.json", c.content);
        const std::vector<std::string> lines =
            test_support::outputLines(test_support::runPython(kGoodPieces, {dir.file("ref.json")}));
        ASSERT_FALSE(lines.empty()) << c.content;
        std::vector<Record> expected;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::size_t blank = lines[i].find(' ');
            const std::string author = Unhex(lines[i].substr(blank + 1));
            expected.push_back({Unhex(lines[i].substr(0, blank)), author.empty() ? "<none>" : author});
        }
        ASSERT_EQ(std::stoul(lines.back()), c.lost) << c.content;
        std::string errors, path;
        const std::vector<Record> got = Read(c.content, JsonProfile({Key("text")}, {Key("author")}), nullptr,
                                             nullptr, &errors, &path);
        EXPECT_EQ(got, expected) << c.content;
        if (c.lost == 0) {
            EXPECT_EQ(errors, (c.document ? path + " is one JSON array over several lines, not a JSON value a line: it "
                                                   "is read as one document, each object of the array a record\n"
                                          : "") +
                                  (*c.missing != '\0' ? path + c.missing : ""))
                << c.content;
            continue;
        }
        const std::string first = path + ", line " + std::to_string(c.firstLine) + ": not valid JSON (";
        EXPECT_EQ(errors.compare(0, first.size(), first), 0) << errors;
        EXPECT_EQ(Occurrences(errors, "); the line is skipped\n"), 1u) << errors;
        const std::string count = path + ": " + std::to_string(c.lost) + " lines were not valid JSON and were skipped\n";
        EXPECT_EQ(Occurrences(errors, count), c.lost > 1 ? 1u : 0u) << errors;
    }
}

// A \u escape of a low surrogate with no high one before it stands for no
// character: the text holds U+FFFD in its place, in every build. Expected
// code units come from Python's json, whose lone surrogates are then decoded
// as UTF-16 with replacement. A high surrogate with no low one after it (a
// pair written low first among them) makes the line invalid, as it always
// has; Python's json takes those lines, so that outcome is hand-worked.
TEST(TSJSONParser, LoneSurrogateEscapes) {
    struct Case {
        const char* line;
        bool refused;
    };
    const Case cases[] = {
        {R"({"text":"a\udc00b"})", false},
        {R"({"text":"\ud83d\ude00"})", false},  // U+1F600, a pair kept as it is
        {R"({"text":"\uDFFF\ud83d\ude00\udc00"})", false},
        {R"({"text":"\ud83dx"})", true},
        {R"({"text":"\ude00\ud83d"})", true},
    };
    std::vector<std::string> accepted;
    for (const Case& c : cases)
        if (!c.refused) accepted.push_back(c.line);
    const std::vector<std::string> python = test_support::outputLines(test_support::runPython(R"PY(
import json, sys
for line in sys.argv[1:]:
    text = json.loads(line)["text"]
    text = text.encode("utf-16-be", "surrogatepass").decode("utf-16-be", "replace")
    print(text.encode("utf-16-be").hex())
)PY", accepted));
    ASSERT_EQ(python.size(), accepted.size());

    const TS_IFProfile profile = JsonProfile({Key("text")}, {});
    std::size_t next = 0;
    for (const Case& c : cases) {
        LogCapture log;
        ErrorCapture told;
        TS_JSONParser parser(&profile);
        std::vector<TS_InputString*> strings;
        parser.ParseObjects(TS_UString(std::string(c.line) + "\n"), strings);
        std::string units;
        for (TS_InputString* s : strings) {
            for (int32_t i = 0; i < s->_text->length(); ++i) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(s->_text->charAt(i)));
                units += hex;
            }
            delete s->_origin;
            delete s;
        }
        if (c.refused) {
            EXPECT_EQ(units, "") << c.line;
            EXPECT_NE(told.Text().find("not valid JSON (The surrogate pair in string is invalid.)"),
                      std::string::npos)
                << c.line << "\n" << told.Text();
        } else {
            EXPECT_EQ(units, python[next++]) << c.line;
            EXPECT_EQ(told.Text(), "") << c.line;
        }
    }
}

namespace {

// Python's json reading a file that holds one JSON array the way a reader
// that streams it element by element does (json.load would keep nothing of
// a file with an error): raw_decode takes one element at a time after the
// opening bracket. Each record (an object element, or an object of an
// element that is an array) prints its text without zero characters, its
// author and the line its object opens on (0 inside an array element), as
// hex; the last line is the line of the first error, 0 for none.
// The file's text without its mark, and the steps over its blanks and to
// the line of a place, for both of the streaming readers below.
const char* const kStreamedText = R"PY(
import json, sys
text = open(sys.argv[1], encoding="utf-8", newline="").read()
if text.startswith("\ufeff"):
    text = text[1:]
blank = " \t\r\n"
def skip(i):
    while i < len(text) and text[i] in blank:
        i += 1
    return i
def line(i):
    return text.count("\n", 0, i) + 1
last_line = text.count("\n") + (0 if text.endswith("\n") else 1)
)PY";

const std::string kArrayReference = std::string(kStreamedText) + R"PY(
def show(record, at):
    if isinstance(record, dict) and isinstance(record.get("text"), str) and record["text"].replace("\0", ""):
        author = record.get("author", "")
        print(record["text"].replace("\0", "").encode().hex(), author.encode().hex() or "-", at)
decoder = json.JSONDecoder()
error = 0
i = skip(0) + 1
first = True
while True:
    i = skip(i)
    if i < len(text) and text[i] == "]":
        rest = skip(i + 1)
        if rest < len(text):
            error = line(rest)
        break
    if not first:
        if i >= len(text) or text[i] != ",":
            error = line(i) if i < len(text) else last_line
            break
        i = skip(i + 1)
    first = False
    start = i
    try:
        value, i = decoder.raw_decode(text, start)
    except json.JSONDecodeError as e:
        error = e.lineno if e.pos < len(text) else last_line
        break
    if isinstance(value, list):
        for record in value:
            show(record, 0)
    else:
        show(value, line(start))
print(error)
)PY";

// The files of the table, written by Python's json.
const char* const kArrayFiles = R"PY(
import json, os, sys
records = [
    {"id": 1, "author": "amy", "text": "harbor crane depot"},
    {"id": 2, "author": "bo", "text": "forklift at the quay", "tags": ["x", "y"]},
    {"id": 3, "author": "amy", "text": "harbor\u0000crane depot"},
    {"id": 4, "text": "Stra\u00dfe caf\u00e9 \u2615 \U0001F600", "user": {"author": "inner"}},
]
files = {
    "indent2": json.dumps(records, indent=2),
    "indent4-crlf": json.dumps(records, indent=4).replace("\n", "\r\n") + "\r\n",
    "attached": "[" + ",\n".join(json.dumps(r) for r in records) + "]\n",
    "tab-ascii": json.dumps(records, indent="\t", ensure_ascii=True) + "\n",
    "mixed": json.dumps([records[0], "a string", 7, [records[1], records[2]], None, records[3]], indent=2),
    "truncated": json.dumps(records, indent=2)[:json.dumps(records, indent=2).index("harbor\\u0000")],
    "trailing": json.dumps(records[:2], indent=2) + "\n{\"text\": \"extra\"}\n",
    "missing-comma": '[\n  {\n    "text": "a"\n  }\n  {\n    "text": "b"\n  }\n]\n',
    "scalar-first": json.dumps([1, {"author": "a", "text": "harbor alpha"}, {"author": "b", "text": "crane beta"}],
                               indent=2),
    "nested-first": json.dumps([[1, 2], "s", records[0], None, records[1]], indent=2) + "\n",
}
for name, content in files.items():
    with open(os.path.join(sys.argv[1], name + ".json"), "w", encoding="utf-8", newline="") as f:
        f.write(content)
)PY";

struct LinedRecord {
    std::string text;
    std::string origin;
    std::uint64_t line;
};
bool operator==(const LinedRecord& a, const LinedRecord& b) {
    return a.text == b.text && a.origin == b.origin && a.line == b.line;
}
std::ostream& operator<<(std::ostream& out, const LinedRecord& r) {
    return out << "{" << r.text << "|" << r.origin << "|" << r.line << "}";
}

// Every string of `file`, with the line its record starts on; the failure's
// text, "" for none.
std::string ReadLined(TS_InputFile& file, std::vector<LinedRecord>& got) {
    std::set<TS_Document*> documents;
    const std::string failure = MessageOf([&] {
        while (TS_InputText* text = file.NextIndex())
            for (TS_InputString* s : text->_strings) {
                got.push_back({static_cast<std::string>(*s->_text),
                               s->_origin != nullptr ? static_cast<std::string>(s->_origin->Name()) : "<none>",
                               s->_line});
                delete s->_origin;
                s->_origin = nullptr;
                documents.insert(s->_document);
            }
    });
    for (TS_Document* d : documents) delete d;
    return failure;
}

}  // namespace

// A file that is one JSON array over several lines (json.dumps with an
// indent, or its elements one a line with the brackets on theirs) is read
// as one document, element by element, and says so once: every object is a
// record, named by the line it opens on, as Python's json reads it. An
// escaped zero is dropped. An error ends the reading there: the records
// before it are kept, and standard error names its line.
TEST(TSJSONParser, AnArraySpreadOverItsLinesIsReadAsOneDocument) {
    ScratchDirectory dir("ts_json_array");
    ASSERT_EQ(test_support::runPython(kArrayFiles, {dir.path.string()}), "");
    const char* const names[] = {"indent2",   "indent4-crlf",  "attached",     "tab-ascii",    "mixed",
                                 "truncated", "trailing",      "missing-comma", "scalar-first", "nested-first"};
    const TS_IFProfile profile = JsonProfile({Key("text")}, {Key("author")});
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(std::string(name) + ".json");
        const std::vector<std::string> lines = test_support::outputLines(test_support::runPython(kArrayReference, {path}));
        ASSERT_FALSE(lines.empty());
        std::vector<LinedRecord> expected;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            std::istringstream fields(lines[i]);
            std::string text, author;
            std::uint64_t line = 0;
            fields >> text >> author >> line;
            expected.push_back({Unhex(text), author == "-" ? "<none>" : Unhex(author), line});
        }
        const std::uint64_t error = std::stoull(lines.back());

        LogCapture log;
        ErrorCapture told;
        TS_InputFile file(profile, path, "in.json", {});
        std::vector<LinedRecord> got;
        EXPECT_EQ(ReadLined(file, got), "");
        // The lines of an element that is an array are not looked at.
        for (std::size_t i = 0; i < got.size() && i < expected.size(); ++i)
            if (expected[i].line == 0) got[i].line = 0;
        EXPECT_EQ(got, expected);
        const std::string errors = told.Text();
        EXPECT_EQ(Occurrences(errors, path + " is one JSON array over several lines, not a JSON value a line: it is "
                                             "read as one document, each object of the array a record\n"),
                  1u)
            << errors;
        if (error == 0) {
            EXPECT_EQ(Occurrences(errors, "not valid JSON"), 0u) << errors;
        } else {
            const std::string at = path + ", line " + std::to_string(error) + ": not valid JSON (";
            EXPECT_EQ(Occurrences(errors, at), 1u) << errors;
            EXPECT_EQ(Occurrences(errors, "); the rest of the file is not read\n"), 1u) << errors;
        }
        if (std::string(name) == "mixed") {
            EXPECT_NE(errors.find(path + ", line 7: a string is not a JSON object; such values of the array are "
                                         "skipped\n"),
                      std::string::npos)
                << errors;
        }
        // Whatever the first values, the array is one document; its first
        // value that is no object is told (hand-worked: json.dumps puts the
        // first value on line 2).
        if (std::string(name) == "scalar-first") {
            EXPECT_NE(errors.find(path + ", line 2: a number, true, false or null is not a JSON object; such values "
                                         "of the array are skipped\n"),
                      std::string::npos)
                << errors;
        }
        if (std::string(name) == "nested-first") {
            EXPECT_NE(errors.find(path + ", line 2: an array is not a JSON object; such values of the array are "
                                         "skipped\n"),
                      std::string::npos)
                << errors;
        }
        if (std::string(name) == "indent2") {
            EXPECT_EQ(file.Parser()->RecordsRead(), 4u);
            EXPECT_EQ(file.Parser()->LinesRead(), static_cast<std::uint64_t>(Occurrences(test_support::readWholeFile(path), "\n") + 1));
        }
    }
}

// A record of an array read as one document may not pass the line bound,
// however many lines it spans: the file fails, naming the line the record
// opens on (hand-worked: the second record opens on line 5).
TEST(TSJSONParser, ARecordOfADocumentPastTheLineBoundFailsTheFile) {
    ScratchDirectory dir("ts_json_array");
    dir.write("in.json", "[\n  {\n    \"text\": \"short\"\n  },\n  {\n    \"text\": \"" + std::string(60, 'x') +
                             "\",\n    \"more\": \"" + std::string(60, 'y') + "\"\n  }\n]\n");
    LogCapture log;
    ErrorCapture told;
    TS_InputFile file(JsonProfile({Key("text")}, {}), dir.file("in.json"), "in.json", {});
    file.CreateParser();
    auto* parser = dynamic_cast<TS_JSONParser*>(file.Parser());
    ASSERT_NE(parser, nullptr);
    parser->_line_bound = 100;
    TS_InputText* text = file.NextIndex();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->_strings.size(), 1u);
    TS_Document* document = text->_strings[0]->_document;
    EXPECT_NE(MessageOf([&] {
                  while (file.NextIndex() != nullptr) {
                  }
              }).find("TS_InputFile::NextIndex"),
              std::string::npos);
    EXPECT_NE(told.Text().find(dir.file("in.json") + ", line 5: the record is longer than 100 characters\n"),
              std::string::npos)
        << told.Text();
    delete document;
}

namespace {

// Python's json reading a file that holds one object over several lines as
// a reader that streams it does (json.load keeps nothing of a file with an
// error): a first pass walks the root object's members with raw_decode, an
// array member element by element, and counts the members that are arrays
// holding an object; when exactly one is, a second pass prints each object
// of that array that has a "text" (its text without zero characters, its
// author, the line its object opens on, as hex). Then the records without
// a "text" key (their count, the count of records and their first ten
// lines), and the line of the first error, 0 for none.
const std::string kObjectReference = std::string(kStreamedText) + R"PY(
decoder = json.JSONDecoder()
class Stop(Exception):
    def __init__(self, line):
        self.line = line
def fail(i):
    raise Stop(line(i) if i < len(text) else last_line)
def value(i):
    try:
        return decoder.raw_decode(text, i)
    except json.JSONDecodeError as e:
        raise Stop(e.lineno if e.pos < len(text) else last_line)
def elements(i, each):
    i = skip(i + 1)
    first = True
    while True:
        i = skip(i)
        if i < len(text) and text[i] == "]":
            return i + 1
        if not first:
            if i >= len(text) or text[i] != ",":
                fail(i)
            i = skip(i + 1)
        first = False
        start = i
        v, i = value(start)
        each(v, line(start))
def walk(on_array):
    i = skip(0)
    if i >= len(text) or text[i] != "{":
        fail(i)
    i = skip(i + 1)
    if i < len(text) and text[i] == "}":
        i = skip(i + 1)
        if i < len(text):
            fail(i)
        return
    index = 0
    while True:
        if i >= len(text) or text[i] != '"':
            fail(i)
        name, i = value(i)
        i = skip(i)
        if i >= len(text) or text[i] != ":":
            fail(i)
        i = skip(i + 1)
        if i < len(text) and text[i] == "[":
            i = on_array(index, name, i)
        else:
            _, i = value(i)
        index += 1
        i = skip(i)
        if i < len(text) and text[i] == "}":
            i = skip(i + 1)
            if i < len(text):
                fail(i)
            return
        if i >= len(text) or text[i] != ",":
            fail(i)
        i = skip(i + 1)
arrays = []
error = 0
def find(index, name, i):
    seen = []
    try:
        return elements(i, lambda v, l: seen.append(isinstance(v, dict)))
    finally:
        if any(seen):
            arrays.append((index, name))
try:
    walk(find)
except Stop as s:
    error = s.line
print("arrays", len(arrays))
for index, name in arrays[:10]:
    print("name", json.dumps(name, ensure_ascii=False).encode().hex())
records = 0
missing = []
if len(arrays) == 1:
    target = arrays[0][0]
    def show(v, at):
        global records
        if not isinstance(v, dict):
            return
        records += 1
        if "text" not in v:
            missing.append(at)
        if isinstance(v.get("text"), str) and v["text"].replace("\0", ""):
            author = v.get("author", "")
            print("record", v["text"].replace("\0", "").encode().hex(), author.encode().hex() or "-", at)
    def read(index, name, i):
        if index == target:
            return elements(i, show)
        return value(i)[1]
    # The first pass met the error there is, in the array or after it.
    try:
        walk(read)
    except Stop:
        pass
print("missing", len(missing), records, " ".join(str(l) for l in missing[:10]) or "-")
print("error", error)
)PY";

// The files of the table, written by Python's json.
const char* const kObjectFiles = R"PY(
import json, os, sys
records = [
    {"alpha_3": "aar", "author": "amy", "text": "harbor crane depot"},
    {"alpha_3": "abk", "author": "bo", "text": "forklift at the quay", "tags": ["x", "y"]},
    {"alpha_3": "ace", "name": "no text here"},
    {"alpha_3": "ach", "text": "Stra\u00dfe caf\u00e9 \u2615 \U0001F600", "user": {"author": "inner"}},
    {"alpha_3": "ada", "author": "amy", "text": "harbor\u0000crane"},
]
whole = json.dumps({"639-2": records}, indent=2)
files = {
    "one-array": json.dumps({"info": {"version": "4.18", "list": [1, 2]}, "639-2": records, "count": 5},
                            indent=2) + "\n",
    "crlf-name": json.dumps({"donn\u00e9es": records}, indent=4).replace("\n", "\r\n") + "\r\n",
    "head-on-first-line": '{"data": [\n' + ",\n".join(json.dumps(r) for r in records) + "\n]}\n",
    "scalars-beside": json.dumps({"ids": [1, 2, 3], "names": ["a"], "items": records}, indent=2),
    "truncated": whole[:whole.index("forklift")],
    "error-after": whole[:-2] + ',\n  "x": tru\n}\n',
    "two-arrays": json.dumps({"a": records[:2], "b": records[2:]}, indent=2) + "\n",
    "no-array": json.dumps({"text": "hello", "tags": ["x", "y"], "user": {"author": "amy"}}, indent=2) + "\n",
    "error-before": '{\n  "meta": {"a": 1,,},\n  "data": ' + json.dumps(records) + "\n}\n",
}
for name, content in files.items():
    with open(os.path.join(sys.argv[1], name + ".json"), "w", encoding="utf-8", newline="") as f:
        f.write(content)
)PY";

}  // namespace

// A file that is one JSON object over several lines (its first line a lone
// brace, or one that does not close) is read by its one member that is an
// array of objects, as Python's json reads it: each object a record, named by
// the line it opens on, the error that ends the reading told, and the
// records without the text field counted. An object with no such member, or
// with several, fails with one line that says what it holds and how to give
// the records. The social-media reader reads alike.
TEST(TSJSONParser, AnObjectOverSeveralLinesIsReadByItsArrayOfObjects) {
    ScratchDirectory dir("ts_json_object");
    ASSERT_EQ(test_support::runPython(kObjectFiles, {dir.path.string()}), "");
    const char* const names[] = {"one-array", "crlf-name",  "head-on-first-line", "scalars-beside", "truncated",
                                 "error-after", "two-arrays", "no-array",           "error-before"};
    const std::string give = "give its records as JSON Lines, one object a line, or as one JSON array of objects\n";
    for (const TS_FileType::TS_FileType_e type : {TS_FileType::JSON, TS_FileType::JSON_TWITTER})
        for (const char* name : names) {
            SCOPED_TRACE(std::string(name) + (type == TS_FileType::JSON ? "" : " (social media)"));
            const std::string path = dir.file(std::string(name) + ".json");
            std::uint64_t arrays = 0, error = 0;
            std::vector<std::string> arrayNames;
            std::vector<LinedRecord> expected;
            std::string missing;
            for (const std::string& line :
                 test_support::outputLines(test_support::runPython(kObjectReference, {path}))) {
                std::istringstream fields(line);
                std::string what;
                fields >> what;
                if (what == "arrays") fields >> arrays;
                if (what == "error") fields >> error;
                if (what == "name") {
                    std::string hex;
                    fields >> hex;
                    arrayNames.push_back(Unhex(hex));
                }
                if (what == "record") {
                    std::string text, author;
                    std::uint64_t at = 0;
                    fields >> text >> author >> at;
                    expected.push_back({Unhex(text), author == "-" ? "<none>" : Unhex(author), at});
                }
                if (what == "missing") {
                    std::uint64_t count = 0, records = 0;
                    std::string lines, more;
                    fields >> count >> records;
                    for (std::string l; fields >> l;) lines += (lines.empty() ? "" : ", ") + l;
                    if (count > 0)
                        missing = path + ": " + std::to_string(count) + " of " + std::to_string(records) +
                                  (count == 1 ? " records has no field text; it gives no text (line "
                                              : " records have no field text; they give no text (lines ") +
                                  lines + ")\n";
                }
            }

            LogCapture log;
            ErrorCapture told;
            TS_InputFile file(JsonProfile({Key("text")}, {Key("author")}, type), path, "in.json", {});
            std::vector<LinedRecord> got;
            const std::string failure = ReadLined(file, got);
            const std::string errors = told.Text();
            if (arrays == 1) {
                EXPECT_EQ(failure, "");
                EXPECT_EQ(got, expected);
                EXPECT_EQ(Occurrences(errors, path + " is one JSON object over several lines: the objects of its "
                                                     "array " + arrayNames[0] + " are read as records\n"),
                          1u)
                    << errors;
                if (!missing.empty()) {
                    EXPECT_EQ(Occurrences(errors, missing), 1u) << errors;
                }
                if (error == 0) {
                    EXPECT_EQ(Occurrences(errors, "not valid JSON"), 0u) << errors;
                } else {
                    EXPECT_EQ(Occurrences(errors, path + ", line " + std::to_string(error) +
                                                      ": not valid JSON ("),
                              1u)
                        << errors;
                    EXPECT_EQ(Occurrences(errors, "); the rest of the file is not read\n"), 1u) << errors;
                }
                continue;
            }
            // No record, and one line: what the object holds, and how to give
            // its records.
            EXPECT_NE(failure.find("TS_InputFile::NextIndex"), std::string::npos) << failure;
            EXPECT_TRUE(got.empty());
            std::string holds;
            if (arrays == 0 && error != 0) {
                holds = path + ", line " + std::to_string(error) + ": not valid JSON (";
                EXPECT_EQ(errors.compare(0, holds.size(), holds), 0) << errors;
                holds = "); read as one JSON object over several lines, the file holds no array of objects before "
                        "it: " + give;
                ASSERT_GE(errors.size(), holds.size());
                EXPECT_EQ(errors.substr(errors.size() - holds.size()), holds) << errors;
                EXPECT_EQ(Occurrences(errors, "\n"), 1u) << errors;
                continue;
            }
            std::string list;
            for (const std::string& n : arrayNames) list += (list.empty() ? "" : ", ") + n;
            holds = arrays == 0 ? "no member of it is an array of objects"
                                : std::to_string(arrays) + " of its members are arrays of objects (" + list + ")";
            EXPECT_EQ(errors, path + " is one JSON object over several lines, and " + holds + ": " + give);
        }
}

// A JSON Lines file of one object whose only record lacks the text field and
// holds arrays of objects says so, and how to give the records, rather than
// that no record holds the field (the member names as Python's json.dumps
// writes them). Records without the text field are counted on one line with
// the first ten of their lines, only when some record has it.
TEST(TSJSONParser, RecordsWithoutTheTextFieldAreCounted) {
    ScratchDirectory dir("ts_json_missing");
    // 30 records (lines 1 to 30), those of lines 3, 4, 8, 9, … without official_name;
    // the count, the lines and the one-line objects come from Python's json.
    const std::vector<std::string> reference = test_support::outputLines(test_support::runPython(R"PY(
import json, os, sys
folder = sys.argv[1]
lines = []
for n in range(1, 31):
    record = {"alpha_2": "C%d" % n, "name": "Country %d" % n}
    if n % 5 not in (3, 4):
        record["official_name"] = "Republic of %d" % n
    lines.append(json.dumps(record))
with open(os.path.join(folder, "codes.jsonl"), "w", encoding="utf-8") as f:
    f.write("\n".join(lines) + "\n")
lacking = [n for n, line in enumerate(lines, 1) if "official_name" not in json.loads(line)]
print(len(lacking), len(lines), ", ".join(str(n) for n in lacking[:10]))
one = {"3166-1": [json.loads(l) for l in lines[:3]], "version": 1}
with open(os.path.join(folder, "one.jsonl"), "w", encoding="utf-8") as f:
    f.write(json.dumps(one) + "\n")
two = {"a": [{"x": 1}], "b": [1, {"y": 2}], "c": ["s"]}
with open(os.path.join(folder, "two.jsonl"), "w", encoding="utf-8") as f:
    f.write(json.dumps(two) + "\n")
print(json.dumps("3166-1"), json.dumps("a"), json.dumps("b"))
)PY",
                                                                                                  {dir.path.string()}));
    ASSERT_EQ(reference.size(), 2u);
    std::istringstream counts(reference[0]);
    std::uint64_t lacking = 0, records = 0;
    counts >> lacking >> records;
    const std::string lines = reference[0].substr(reference[0].find(' ', reference[0].find(' ') + 1) + 1);
    std::istringstream quoted(reference[1]);
    std::string iso, a, b;
    quoted >> iso >> a >> b;

    const auto run = [&](const std::string& name, std::string& errors) {
        LogCapture log;
        ErrorCapture told;
        TS_InputFile file(JsonProfile({Key("official_name")}, {}), dir.file(name), name, {});
        std::size_t strings = 0;
        std::set<TS_Document*> documents;
        const std::string failure = MessageOf([&] {
            while (TS_InputText* text = file.NextIndex())
                for (TS_InputString* s : text->_strings) {
                    ++strings;
                    documents.insert(s->_document);
                }
        });
        for (TS_Document* d : documents) delete d;
        errors = told.Text();
        return std::make_pair(strings, failure);
    };
    std::string errors;
    const auto codes = run("codes.jsonl", errors);
    EXPECT_EQ(codes.second, "");
    EXPECT_EQ(codes.first, records - lacking);
    EXPECT_EQ(lacking, 12u);
    EXPECT_EQ(errors, dir.file("codes.jsonl") + ": " + std::to_string(lacking) + " of " + std::to_string(records) +
                          " records have no field official_name; they give no text (lines " + lines + ", \u2026)\n");

    const std::string give = "give its records as JSON Lines, one object a line, or as one JSON array of objects\n";
    const auto one = run("one.jsonl", errors);
    EXPECT_NE(one.second.find("TS_InputFile::NextIndex"), std::string::npos);
    EXPECT_EQ(errors, dir.file("one.jsonl") + " is one JSON object on one line, without the text field "
                                              "official_name, and its member " + iso + " is an array of objects: " +
                          give);
    const auto two = run("two.jsonl", errors);
    EXPECT_NE(two.second.find("TS_InputFile::NextIndex"), std::string::npos);
    EXPECT_EQ(errors, dir.file("two.jsonl") + " is one JSON object on one line, without the text field "
                                              "official_name, and 2 of its members are arrays of objects (" +
                          a + ", " + b + "): " + give);

    // One record of three without the field: its line alone (hand-worked).
    std::string told, path;
    const std::vector<Record> got =
        Read("{\"t\":\"a\"}\n{\"u\":\"b\"}\n{\"t\":\"c\"}\n", JsonProfile({Key("t")}, {}), nullptr, nullptr, &told, &path);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(told, path + ": 1 of 3 records has no field t; it gives no text (line 2)\n");
}
