// The delimited-file parser: records, columns, quoting, line ends and bounds.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_file_parser.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/inputs/ts_origin.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "ts_test_hex.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::ErrorCapture;
using halvorn::test::Hex;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using test_support::ScratchDirectory;

namespace {

struct Record {
    std::string text;
    std::string origin;  // "<none>" when the string has no origin
};

TS_InputFileField Column(const char* name, int index = -1) {
    TS_InputFileField f;
    f._name = name;
    f._index = index;
    return f;
}

TS_IFProfile CsvProfile(const std::vector<TS_InputFileField>& text, const std::vector<TS_InputFileField>& origin) {
    TS_IFProfile p;
    p._type = TS_FileType::CSV;
    p._field_delimiter = TS_UString(",");
    p._field_container_char = TS_UString("\"");
    for (const TS_InputFileField& f : text) p.AddTextField(f);
    for (const TS_InputFileField& f : origin) p.AddOriginField(f);
    return p;
}

// Every record of the file; the documents and origins the engine would take
// over are deleted here.
std::vector<Record> Drain(TS_InputFile& file) {
    std::vector<Record> out;
    std::set<TS_Document*> documents;
    while (TS_InputText* text = file.NextIndex()) {
        EXPECT_FALSE(text->SupportsNetworkGeneration());
        for (TS_InputString* s : text->_strings) {
            out.push_back({static_cast<std::string>(*s->_text),
                           s->_origin != nullptr ? static_cast<std::string>(s->_origin->Name()) : "<none>"});
            delete s->_origin;
            s->_origin = nullptr;
            documents.insert(s->_document);
        }
    }
    EXPECT_LE(documents.size(), 1u);
    for (TS_Document* d : documents) delete d;
    return out;
}

std::vector<Record> Read(const std::string& content, const TS_IFProfile& profile, std::string* logText = nullptr) {
    ScratchDirectory dir("ts_csv");
    dir.write("in.csv", content);
    LogCapture log;
    TS_InputFile file(profile, dir.file("in.csv"), "in.csv", {});
    std::vector<Record> records = Drain(file);
    if (logText != nullptr) *logText = log.Text();
    return records;
}

bool operator==(const Record& a, const Record& b) { return a.text == b.text && a.origin == b.origin; }
std::ostream& operator<<(std::ostream& out, const Record& r) { return out << "{" << r.text << "|" << r.origin << "}"; }

TEST(TSCSVParser, TextAndOriginByHeaderName) {
    const TS_IFProfile p = CsvProfile({Column("body")}, {Column("author")});
    const std::vector<Record> records = Read("id,author,body\n1,amy,hello\n2,bob,\"hi, you\"\n", p);
    EXPECT_EQ(records, (std::vector<Record>{{"hello\n", "amy"}, {"hi, you\n", "bob"}}));
    // CR LF line ends give the same values.
    EXPECT_EQ(Read("id,author,body\r\n1,amy,hello\r\n2,bob,\"hi, you\"\r\n", p), records);
    // The last record needs no line feed.
    EXPECT_EQ(Read("id,author,body\n1,amy,hello\n2,bob,\"hi, you\"", p), records);
}

TEST(TSCSVParser, OriginCarriesTheProfileClass) {
    ScratchDirectory dir("ts_csv");
    dir.write("in.csv", "author,body\namy,hello\n");
    TS_IFProfile p = CsvProfile({Column("body")}, {Column("author")});
    p._origin_ontology = TS_Ontology::AGENT;
    p._origin_name = TS_UString("writer");
    p._origin_type = TS_UString("author column");
    LogCapture log;
    TS_InputFile file(p, dir.file("in.csv"), "in.csv", {});
    TS_InputText* text = file.NextIndex();
    ASSERT_NE(text, nullptr);
    TS_InputString* s = text->_strings.at(0);
    ASSERT_NE(s->_origin, nullptr);
    EXPECT_EQ(s->_origin->_ontology.Type(), TS_Ontology::AGENT);
    EXPECT_EQ(static_cast<std::string>(s->_origin->_ontology.ID()), "writer");
    EXPECT_EQ(static_cast<std::string>(s->_origin->_type), "author column");
    TS_Document* document = s->_document;
    delete s->_origin;
    s->_origin = nullptr;
    EXPECT_EQ(file.NextIndex(), nullptr);
    delete document;
}

TEST(TSCSVParser, TwoTextColumnsJoinedByOneBlank) {
    TS_IFProfile p = CsvProfile({Column("a"), Column("b")}, {});
    const std::vector<Record> records = Read("a,b\nx,y\n,y\nx,\n", p);
    ASSERT_EQ(records.size(), 3u);
    // The set's order decides which column comes first; an empty first value
    // adds no blank, an empty second one still follows a blank.
    const bool aFirst = records[0].text == "x y\n";
    EXPECT_TRUE(aFirst || records[0].text == "y x\n") << records[0];
    EXPECT_EQ(records[1].text, aFirst ? "y\n" : "y \n");
    EXPECT_EQ(records[2].text, aFirst ? "x \n" : "x\n");
    EXPECT_EQ(records[1].origin, "<none>");
}

TEST(TSCSVParser, Splitting) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"a,\"z\"", {"a", "z"}},
        {"\"he said \"\"hi\"\"\",x", {"he said \"hi\"", "x"}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"open,never closed", {"open,never closed"}},
        {"a,,b,", {"a", "", "b", ""}},
        {"x\"y,z", {"x\"y", "z"}},
        {"\"quoted\"tail,z", {"quotedtail", "z"}},
        {"\"two\nlines\",z", {"two\nlines", "z"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        std::vector<TS_UString> fields;
        TS_CSVParser::SplitRecord(TS_UString(c.line), TS_UString(","), TS_UString("\""), fields);
        std::vector<std::string> got;
        for (const TS_UString& f : fields) got.push_back(static_cast<std::string>(f));
        EXPECT_EQ(got, c.fields) << c.line;
    }
}

// Records as Python's csv module reads them (the file opened with
// newline=""): quoted fields holding line feeds and CR LF pairs, doubled
// quotes, text after a closing quote, and CR LF record ends.
TEST(TSCSVParser, RecordsAsPythonsCsvModuleReadsThem) {
    ScratchDirectory dir("ts_csv");
    const std::string content =
        "id,body,note\r\n"
        "1,\"first line\nsecond line\",a\r\n"
        "2,\"crlf\r\ninside, with \"\"quotes\"\"\",b\r\n"
        "3,plain,c\r\n"
        "4,\"quoted\"tail,d\r\n"
        "5,\"\",e\r\n"
        "6,\"ends with a line feed\n\",f\r\n"
        "7,x\"y,g\r\n"
        "8,\"three\n\nlines, \"\"\"\"\",h\n"
        "9,\"no end";
    dir.write("in.csv", content);
    const std::string python = test_support::runPython(
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    for row in list(csv.reader(f))[1:]:\n"
        "        print(row[0].encode().hex(), row[1].encode().hex())\n",
        {dir.file("in.csv")});
    std::vector<std::string> expected = test_support::outputLines(python);
    ASSERT_EQ(expected.size(), 9u) << python;
    std::vector<std::string> got;
    for (const Record& r : Read(content, CsvProfile({Column("body")}, {Column("id")}))) {
        ASSERT_EQ(r.text.back(), '\n');
        got.push_back(Hex(r.origin) + " " + Hex(r.text.substr(0, r.text.size() - 1)));
    }
    EXPECT_EQ(got, expected);
}

// A quoted field still open after the bound ends its record at that point,
// naming the file and the lines; reading goes on at the next physical line,
// so one stray quote cannot take the rest of the file.
TEST(TSCSVParser, AStrayQuoteEndsItsRecordAtTheBound) {
    struct Case {
        std::uint64_t bound;
        std::string content;
        std::vector<Record> expected;
        std::string logged;
    };
    // Lines of 26, 10 and 12 bytes after the header: a bound of 39 bytes
    // falls after the first byte of the third.
    const std::string stray = "body,id\n\"stray quote starts here,1\nline two,2\nline three,3\nafter,5\n";
    // At the real bound of 1 MiB: 20,000 lines of 79 bytes after the quote.
    std::string big = "body,id\n\"open,1\n";
    for (int i = 0; i < 20000; ++i) big += std::string(78, 'w') + "\n";
    big += "after,5\n";
    const Case cases[] = {
        {39, stray, {{"stray quote starts here,1\nline two,2\nl\n", ""}, {"after\n", "5"}},
         ": the quoted field that opens on line 2 is still open after 39 bytes; its record ends on line 4 and "
         "reading goes on at line 5\n"},
        {1000, stray, {{"stray quote starts here,1\nline two,2\nline three,3\nafter,5\n", ""}}, ""},
        {TS_CSVParser::kQuotedFieldBytes, big, {}, ": the quoted field that opens on line 2 is still open after "
         "1048576 bytes; its record ends on line 13276 and reading goes on at line 13277\n"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir("ts_csv");
        dir.write("in.csv", c.content);
        LogCapture log;
        TS_InputFile file(CsvProfile({Column("body")}, {Column("id")}), dir.file("in.csv"), "in.csv", {});
        file.CreateParser();
        auto* parser = dynamic_cast<TS_CSVParser*>(file.Parser());
        ASSERT_NE(parser, nullptr);
        parser->_quoted_bound = c.bound;
        const std::vector<Record> got = Drain(file);
        if (c.expected.empty()) {
            // The record's first MiB, less its opening quote, and the line
            // feed every record ends with; each line after the cut is a
            // record of its own, as the physical lines they are.
            ASSERT_EQ(got.size(), 2u + (20000u - 13274u));
            EXPECT_EQ(got[0].text.size(), TS_CSVParser::kQuotedFieldBytes);
            EXPECT_EQ(got[0].text.substr(0, 8), "open,1\nw");
            EXPECT_EQ(got[1], (Record{std::string(78, 'w') + "\n", ""}));
            EXPECT_EQ(got.back(), (Record{"after\n", "5"}));
        } else {
            EXPECT_EQ(got, c.expected);
        }
        if (c.logged.empty())
            EXPECT_EQ(log.Text().find("is still open after"), std::string::npos);
        else
            EXPECT_NE(log.Text().find("<TESSARIN ERROR>: " + dir.file("in.csv") + c.logged), std::string::npos)
                << log.Text().substr(0, 2000);
    }
}

// A header without records gives no text, and standard error names the file.
TEST(TSCSVParser, HeaderWithoutRecordsGivesNoText) {
    ScratchDirectory dir("ts_csv");
    dir.write("in.csv", "id,author,body\r\n");
    ErrorCapture told;
    LogCapture log;
    TS_InputFile file(CsvProfile({Column("body")}, {}), dir.file("in.csv"), "in.csv", {});
    EXPECT_TRUE(Drain(file).empty());
    EXPECT_EQ(told.Text(), dir.file("in.csv") + " holds no record after its header line\n");
}

TEST(TSCSVParser, LongRecordIsWholeAndTheNextFollows) {
    const std::string body(70000, 'w');
    const std::vector<Record> records = Read("body\n" + body + "\nnext\n", CsvProfile({Column("body")}, {}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, body + "\n");
    EXPECT_EQ(records[1].text, "next\n");
}

TEST(TSCSVParser, LineBeyondTheBoundFailsTheFile) {
    ScratchDirectory dir("ts_csv");
    dir.write("in.csv", "body\nshort\n" + std::string(101, 'x') + "\nlast\n");
    LogCapture log;
    TS_InputFile file(CsvProfile({Column("body")}, {}), dir.file("in.csv"), "in.csv", {});
    file.CreateParser();
    auto* parser = dynamic_cast<TS_CSVParser*>(file.Parser());
    ASSERT_NE(parser, nullptr);
    parser->_line_bound = 100;
    TS_InputText* text = file.NextIndex();
    ASSERT_NE(text, nullptr);
    TS_Document* document = text->_strings.at(0)->_document;
    EXPECT_EQ(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex") != std::string::npos, true);
    EXPECT_NE(log.Text().find(dir.file("in.csv")), std::string::npos);
    // The long line starts after "body\n" and "short\n": 5 and 6 bytes.
    EXPECT_NE(log.Text().find(dir.file("in.csv") + ": the line at byte offset 11 is longer than 100 bytes"),
              std::string::npos)
        << log.Text();
    delete document;
}

TEST(TSCSVParser, HeaderCellsTrimmedCaseMatters) {
    std::string log;
    const std::vector<Record> records =
        Read(" id , Body ,  author \n1,x,amy\n", CsvProfile({Column("Body")}, {Column("Author")}), &log);
    EXPECT_EQ(records, (std::vector<Record>{{"x\n", "<none>"}}));
    EXPECT_NE(log.find("Found CSV Column Body at index1\n"), std::string::npos);
    EXPECT_NE(log.find("There was no field named:Author in csv header:[ id ][ Body ][ author ]\n"), std::string::npos);
    EXPECT_NE(log.find("There was no index for origin column:Author\n"), std::string::npos);
}

TEST(TSCSVParser, ProfileErrors) {
    struct Case {
        std::vector<TS_InputFileField> text;
        std::vector<TS_InputFileField> origin;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {{Column("a", 0)}, {Column("b")}, "a,b\n1,2\n", "Cannot parse on both indexs and names, must be one or the other"},
        {{}, {}, "a\n1\n", "There are note text columns defined in the profile"},
        {{Column("", -1)}, {}, "a\n1\n", "Text field has neither and index or a name"},
        {{Column("", 2)}, {}, "a,b\n1,2\n", "Column index 2 is beyond the 2 columns of the file's first line"},
        {{Column("", 0)}, {Column("", 5)}, "a,b\n1,2\n", "Column index 5 is beyond the 2 columns of the file's first line"},
        {{Column("missing")}, {}, "a,b\n1,2\n", "There were no text columns found in csv file"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir("ts_csv");
        dir.write("in.csv", c.content);
        LogCapture log;
        TS_InputFile file(CsvProfile(c.text, c.origin), dir.file("in.csv"), "in.csv", {});
        EXPECT_NE(MessageOf([&] { file.NextIndex(); }), "") << c.message;
        EXPECT_NE(log.Text().find(c.message), std::string::npos) << c.message;
    }
}

TEST(TSCSVParser, ByIndexDeliversTheFirstLineAndShortRecordsAreEmpty) {
    const TS_IFProfile p = CsvProfile({Column("", 2)}, {Column("", 0)});
    const std::vector<Record> records = Read("amy,1,first\nbob,2,second\ncid\n", p);
    EXPECT_EQ(records, (std::vector<Record>{{"first\n", "amy"}, {"second\n", "bob"}, {"\n", "cid"}}));
}

TEST(TSCSVParser, ResetStartsAgain) {
    ScratchDirectory dir("ts_csv");
    dir.write("in.csv", "body\none\n");
    LogCapture log;
    TS_InputFile file(CsvProfile({Column("body")}, {}), dir.file("in.csv"), "in.csv", {});
    EXPECT_EQ(Drain(file).size(), 1u);
    file.Parser()->ResetIndexLoader();
    EXPECT_EQ(Drain(file).size(), 1u);
}

TEST(TSCSVParser, WholeFileLoad) {
    ScratchDirectory dir("ts_csv");
    dir.write("in.csv", "author,body\namy,hello\nbob,there\n");
    LogCapture log;
    TS_InputFile file(CsvProfile({Column("body")}, {Column("author")}), dir.file("in.csv"), "in.csv", {});
    file.CreateParser();
    std::vector<TS_InputString*> strings;
    file.Parser()->Load(&file, strings);
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(static_cast<std::string>(*strings[1]->_text), "there\n");
    EXPECT_EQ(static_cast<std::string>(strings[1]->_origin->Name()), "bob");
    EXPECT_FALSE(strings[1]->_origin->_placeholder);  // named by the record
    EXPECT_EQ(strings[0]->_document, strings[1]->_document);
    TS_Document* document = strings[0]->_document;
    for (TS_InputString* s : strings) {
        delete s->_origin;
        delete s;
    }
    delete document;
}

// A UTF-16 or UTF-32 record file is split into lines, and bounded, by its
// decoded text as UTF-8 holds it: Python's codecs write the same records in
// each encoding, and each reads as the UTF-8 file does. A zero byte is
// dropped, the field keeps the text after it, and the file's first such line
// is told once.
TEST(TSCSVParser, WideRecordsReadAsTheirUtf8Text) {
    ScratchDirectory dir("ts_csv");
    // After the header, lines of 27, 12 ("l\u00efne two,2") and 13 bytes in
    // UTF-8, line feeds included: a bound of 40 cuts the third after "l".
    const std::string python = test_support::runPython(R"PY(
import os, sys
text = "body,id\n\"stray quote starts here,1\nl\u00efne two,2\nline three,3\nafter,5\nze\x00ro,6\nag\x00ain,7\n"
for name, codec, mark in [("utf8", "utf-8", b""), ("utf16le", "utf-16-le", b"\xff\xfe"),
                          ("utf16be", "utf-16-be", b"\xfe\xff"), ("utf32le", "utf-32-le", b"\xff\xfe\x00\x00"),
                          ("utf32be", "utf-32-be", b"\x00\x00\xfe\xff")]:
    with open(os.path.join(sys.argv[1], name + ".csv"), "wb") as f:
        f.write(mark + text.encode(codec))
    print(name)
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> names = test_support::outputLines(python);
    ASSERT_EQ(names.size(), 5u) << python;
    const std::vector<Record> expected = {
        {"stray quote starts here,1\nl\xC3\xAFne two,2\nl\n", ""}, {"after\n", "5"}, {"zero\n", "6"}, {"again\n", "7"}};
    for (const std::string& name : names) {
        const std::string path = dir.file(name + ".csv");
        LogCapture log;
        ErrorCapture told;
        TS_InputFile file(CsvProfile({Column("body")}, {Column("id")}), path, "in.csv", {});
        file.CreateParser();
        auto* parser = dynamic_cast<TS_CSVParser*>(file.Parser());
        ASSERT_NE(parser, nullptr);
        parser->_quoted_bound = 40;
        EXPECT_EQ(Drain(file), expected) << name;
        EXPECT_NE(log.Text().find(path + ": the quoted field that opens on line 2 is still open after 40 bytes; its "
                                         "record ends on line 4"),
                  std::string::npos)
            << name;
        EXPECT_EQ(told.Text(), path + ", line 6: a zero byte was dropped\n") << name;
    }
}

// A field is read as a text file is once it is split and unquoted: its
// terminal escapes go, the box drawing read in DEC line drawing (after ESC
// ( 0, or SO after ESC ) 0) becomes blanks, an escape cut short by its
// field's end is a blank, overstrikes are resolved; the quote and the comma
// after an escape at a field's end stay the CSV's own. Read whole and as a
// stream; expected values worked by hand.
TEST(TSCSVParser, TerminalEscapesInAFieldAreNoWords) {
    const std::string content =
        "id,body,who\n"
        "1,\"harbor \x1B(0lqqk\x1B(B crane\",amy\n"
        "2,\"\x1B)0\x0Exqx\x0F pier\",b\x1B[1mob\x1B[m\n"
        "3,\"crane \x1B(\",amy\n"
        "4,h\bharbor dock,amy\n";
    const std::vector<Record> expected = {
        {"harbor      crane\n", "amy"}, {"    pier\n", "bob"}, {"crane  (\n", "amy"}, {"harbor dock\n", "amy"}};
    for (const bool streamed : {false, true}) {
        ScratchDirectory dir("ts_csv");
        dir.write("in.csv", content);
        LogCapture log;
        TS_InputFile file(CsvProfile({Column("body")}, {Column("who")}), dir.file("in.csv"), "in.csv", {});
        file.CreateParser();
        auto* parser = dynamic_cast<TS_CSVParser*>(file.Parser());
        ASSERT_NE(parser, nullptr);
        parser->_stream_records = streamed;
        EXPECT_EQ(Drain(file), expected) << streamed;
    }
}

// Records read as a stream, the columns that are neither text nor origin
// read past, are the records read whole: random files of quoted and
// unquoted fields, doubled and stray quotes, CR LF, bare CR and LF line
// ends, zero bytes, byte-order marks at line starts, accented, cut and
// invalid UTF-8 bytes, and fields that run over lines and past the quoted
// bound; by header name and by column number; in UTF-8 and in a single-byte
// charset. The log's lines and standard error agree too, but for a record
// with more fields than the header, which the stream names by its line.
TEST(TSCSVParser, RecordsReadAsAStreamAreTheRecordsReadWhole) {
    const std::vector<std::string> pieces = {
        "a", "bb", "c d", ",", ",", "\"", "\"\"", "\n", "\n", "\r\n", "\r", std::string(1, '\0'), "\xEF\xBB\xBF",
        "\xC3\xA9", "\xC3", "\xFF", " ", "\xE2\x82\xAC", "\xFF\xFE"};
    std::mt19937 random(143);
    struct Read {
        std::vector<Record> records;
        std::string log, told, message;
    };
    for (int round = 0; round < 300; ++round) {
        const bool byIndex = round % 4 == 3;
        const bool latin = round % 5 == 4;
        std::string content = byIndex ? "" : "id,body,skip,who\n";
        const int length = 20 + static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i) {
            const std::string& piece = pieces[random() % pieces.size()];
            // A Latin-1 file: bytes outside ASCII that are no UTF-8.
            content += latin && static_cast<unsigned char>(piece[0]) >= 0x80 ? std::string("\xE9") : piece;
        }
        const TS_IFProfile profile = byIndex ? CsvProfile({Column("", 1)}, {Column("", 3)})
                                             : CsvProfile({Column("body")}, {Column("who")});
        const std::uint64_t quoted = round % 3 == 0 ? 25 : TS_CSVParser::kQuotedFieldBytes;
        Read reads[2];
        for (int streamed = 0; streamed < 2; ++streamed) {
            ScratchDirectory dir("ts_csv");
            dir.write("in.csv", (byIndex ? "x,y,z,w\n" : "") + content);
            LogCapture log;
            ErrorCapture told;
            TS_InputFile file(profile, dir.file("in.csv"), "in.csv", {});
            file.CreateParser();
            auto* parser = dynamic_cast<TS_CSVParser*>(file.Parser());
            ASSERT_NE(parser, nullptr);
            parser->_stream_records = streamed == 1;
            parser->_quoted_bound = quoted;
            // Some files have a line past a lowered bound, which fails them.
            if (round % 7 == 6) parser->_line_bound = 40;
            // Drain's loop, which keeps what it read when the file fails.
            std::string message;
            std::set<TS_Document*> documents;
            try {
                while (TS_InputText* text = file.NextIndex()) {
                    for (TS_InputString* s : text->_strings) {
                        reads[streamed].records.push_back(
                            {static_cast<std::string>(*s->_text),
                             s->_origin != nullptr ? static_cast<std::string>(s->_origin->Name()) : "<none>"});
                        delete s->_origin;
                        s->_origin = nullptr;
                        documents.insert(s->_document);
                    }
                }
            } catch (const HV_Exception& e) {
                message = e.Description();
            }
            for (TS_Document* d : documents) delete d;
            // The line that names a record of too many fields says it
            // differently; each read has a folder of its own.
            const std::string path = dir.file("in.csv");
            const auto named = [&](std::string text) {
                for (std::size_t at; (at = text.find(path)) != std::string::npos;) text.replace(at, path.size(), "F");
                return text;
            };
            std::string kept = log.Text();
            for (std::size_t at; (at = kept.find("<TESSARIN ERROR>: Failed to parse:")) != std::string::npos;) {
                const std::size_t end = kept.find('\n', kept.find("current field index exceeds that(", at));
                kept.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
            }
            // A logged exception names the source line that threw it.
            reads[streamed].log = std::regex_replace(named(kept), std::regex("File=[^ ]* Line=[0-9]*"), "");
            reads[streamed].told = named(told.Text());
            reads[streamed].message = named(message);
        }
        ASSERT_EQ(reads[1].records, reads[0].records) << round << ": " << Hex(content);
        EXPECT_EQ(reads[1].told, reads[0].told) << round;
        EXPECT_EQ(reads[1].log, reads[0].log) << round;
        EXPECT_EQ(reads[1].message, reads[0].message) << round;
    }
}

// A field of millions of bytes in a column that is neither text nor origin
// leaves the records after it as they are.
TEST(TSCSVParser, AHugeFieldOfAnotherColumnIsReadPast) {
    std::string blob(3 * 1024 * 1024, 'z');
    for (std::size_t i = 0; i < blob.size(); i += 1000) blob[i] = ',';
    const std::string content =
        "id,blob,body\n1,\"" + blob + "\",first text\n2," + blob + ",second\n3,\"a\"\"b\",third\n";
    const std::vector<Record> records = Read(content, CsvProfile({Column("body")}, {Column("id")}));
    // Unquoted, the blob's commas end its fields: the third is its first 999 letters.
    EXPECT_EQ(records, (std::vector<Record>{
                           {"first text\n", "1"}, {std::string(999, 'z') + "\n", "2"}, {"third\n", "3"}}));
}

}  // namespace

// A record ends at a line feed, a carriage return and line feed, or a
// carriage return alone (Excel's "CSV (Macintosh)"), with semicolons, commas
// or tabs between cells and a UTF-8 mark in front; a quoted cell keeps the
// line ends it holds. Read as a stream and whole, each file gives the
// records Python's csv module reads.
TEST(TSCSVParser, EveryLineEndEndsARecordAsPythonsCsvReadsIt) {
    const std::string python = R"PY(
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    rows = list(csv.reader(f, delimiter=sys.argv[2]))
column = rows[0].index("text")
for row in rows[1:]:
    print(row[column].encode().hex(), row[1 - column].encode().hex())
)PY";
    for (const char delimiter : {';', ',', '\t'}) {
        for (const std::string end : {"\n", "\r\n", "\r"}) {
            for (const bool textFirst : {true, false}) {
                const std::string d(1, delimiter);
                const auto row = [&](const std::string& id, const std::string& text) {
                    return (textFirst ? text + d + id : id + d + text) + end;
                };
                const std::string content = "\xEF\xBB\xBF" + row("id", "text") + row("1", "Kraniche im Hafen") +
                                            row("2", "\"zwei" + d + " Zeilen" + end + "und \"\"mehr\"\"\"") +
                                            row("3", "") + row("4", "letzte 1,5 Meter");
                ScratchDirectory dir("ts_csv");
                dir.write("in.csv", content);
                const std::vector<std::string> expected =
                    test_support::outputLines(test_support::runPython(python, {dir.file("in.csv"), d}));
                ASSERT_EQ(expected.size(), 4u);
                for (const bool streamed : {true, false}) {
                    TS_IFProfile profile = CsvProfile({Column("text")}, {Column("id")});
                    profile._field_delimiter = TS_UString(d.c_str());
                    LogCapture log;
                    ErrorCapture told;
                    TS_InputFile file(profile, dir.file("in.csv"), "in.csv", {});
                    file.CreateParser();
                    dynamic_cast<TS_CSVParser*>(file.Parser())->_stream_records = streamed;
                    std::vector<std::string> got;
                    for (const Record& r : Drain(file)) {
                        ASSERT_EQ(r.text.back(), '\n');
                        got.push_back(Hex(r.text.substr(0, r.text.size() - 1)) + " " + Hex(r.origin));
                    }
                    EXPECT_EQ(got, expected) << Hex(d) << " " << Hex(end) << textFirst << streamed;
                    EXPECT_EQ(told.Text(), "");
                }
            }
        }
    }
}

