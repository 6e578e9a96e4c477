// Input files and lists, input profiles and the registry of requested outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/email/ts_email_parser.h"
#include "tessarin/inputs/ts_input_file_parser.h"
#include "tessarin/inputs/ts_json_parser.h"
#include "tessarin/inputs/pdf/ts_pdf_parser.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/common/ts_charset_table.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "test_support/whole_file.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "ts_test_charset_texts.h"
#include "ts_test_hex.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::ErrorCapture;
using halvorn::test::FromHex;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using halvorn::test::Occurrences;
using test_support::ScratchDirectory;

namespace {

TS_InputFileField Field(const char* name, std::vector<HV_String> parents = {}, int index = -1) {
    TS_InputFileField f;
    f._name = name;
    f._parents = std::move(parents);
    f._index = index;
    return f;
}

std::size_t CountType(TS_OutputFile::TS_OutputType_e type) {
    const std::vector<TS_OutputNetwork> all = TS_NetParser::OutputNetworks();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const TS_OutputNetwork& n) { return n._type == type; }));
}

std::vector<TS_Language::TS_Language_e> Sorted(const TS_InputFile& file) {
    std::vector<TS_Language::TS_Language_e> out;
    file.AllLanguages(out);
    std::sort(out.begin(), out.end());
    return out;
}

// Deletes the documents and origins the engine would take over.
void ReleaseText(TS_InputText* text) {
    for (TS_InputString* s : text->_strings) {
        delete s->_origin;
        s->_origin = nullptr;
    }
}

// The output registry and the input list are process-wide: a test that
// needs them empty empties them, and puts back what it found when it ends,
// so that the tests pass in any order and all in one process.
class EmptyRegistries {
public:
    EmptyRegistries() : _networks(TS_NetParser::OutputNetworks()), _paths(std::move(TS_InputFileManager::_paths)) {
        TS_NetParser::ClearNetworkTypes();
        TS_InputFileManager::_paths.clear();
    }
    ~EmptyRegistries() {
        LogCapture quiet;  // registering logs each request
        TS_NetParser::ClearNetworkTypes();
        for (const TS_OutputNetwork& n : _networks) TS_NetParser::AddNetworkType(n._type, n._concept_type);
        TS_InputFileManager::_paths = std::move(_paths);
    }

private:
    std::vector<TS_OutputNetwork> _networks;
    std::vector<TS_InputFile> _paths;
};

// ------------------------------------------------------------- registry

TEST(TSNetParser, ConceptTypesAreKeptApartAndDuplicatesLoggedOnce) {
    EmptyRegistries registries;
    LogCapture log;
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC, TS_OutputConceptTypes::UT);
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC, TS_OutputConceptTypes::DT);
    EXPECT_EQ(CountType(TS_OutputFile::SEMANTIC), 2u);
    EXPECT_EQ(Occurrences(log.Text(), "%%% Output Type already existed! %%%"), 0u);
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC, TS_OutputConceptTypes::DT);
    EXPECT_EQ(CountType(TS_OutputFile::SEMANTIC), 2u);
    EXPECT_EQ(Occurrences(log.Text(), "%%% Output Type already existed! %%%"), 1u);
    EXPECT_EQ(Occurrences(log.Text(), "***Adding new Network Type with concept type:1\n"), 2u);

    EXPECT_FALSE(TS_NetParser::HasNetworkType(TS_OutputFile::META));
    TS_NetParser::AddNetworkType(TS_OutputFile::META, TS_OutputConceptTypes::DT);
    EXPECT_TRUE(TS_NetParser::HasNetworkType(TS_OutputFile::META));
    // The one-argument form registers All, silently.
    TS_NetParser::AddNetworkType(TS_OutputFile::TRUTH_FORMAT);
    TS_NetParser::AddNetworkType(TS_OutputFile::TRUTH_FORMAT);
    EXPECT_EQ(CountType(TS_OutputFile::TRUTH_FORMAT), 1u);
    EXPECT_EQ(TS_NetParser::OutputNetworks().size(), 4u);
}

TEST(TSNetParser, CsvFileInTheListRegistersIndexedSentimentBeforeAnyParser) {
    EmptyRegistries registries;
    LogCapture log;
    EXPECT_FALSE(TS_NetParser::HasNetworkType(TS_OutputFile::INDEXED_SENTIMENT));
    TS_IFProfile text;
    TS_InputFileManager::AddFilePath(text, "a.txt", "", {"english"});
    EXPECT_FALSE(TS_NetParser::HasNetworkType(TS_OutputFile::INDEXED_SENTIMENT));
    TS_IFProfile csv;
    csv._type = TS_FileType::CSV;
    TS_InputFileManager::AddFilePath(csv, "b.csv", "", {"english"});
    EXPECT_TRUE(TS_NetParser::HasNetworkType(TS_OutputFile::INDEXED_SENTIMENT));
    EXPECT_EQ(TS_InputFileManager::_paths.back().Parser(), nullptr);
}

TEST(TSConcurrency, OutputRegistryWhileOthersIterate) {
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> seen{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&] {
            while (!stop) {
                for (const TS_OutputNetwork& n : TS_NetParser::OutputNetworks()) seen += n._type == 7 ? 1 : 0;
                TS_NetParser::HasNetworkType(TS_OutputFile::INDEXED_SENTIMENT);
            }
        });
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([] {
            for (int i = 0; i < 200; ++i) TS_NetParser::AddNetworkType(TS_OutputFile::INDEXED_SENTIMENT);
        });
    for (std::thread& t : writers) t.join();
    stop = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(CountType(TS_OutputFile::INDEXED_SENTIMENT), 1u);
}

// ------------------------------------------------------------- profiles

TEST(TSIFProfile, DefaultsAndReset) {
    TS_IFProfile p;
    EXPECT_EQ(p._type, TS_FileType::DEFAULT);
    EXPECT_TRUE(p._text_fields.empty());
    EXPECT_TRUE(p._origin_fields.empty());
    EXPECT_EQ(static_cast<std::string>(p._origin_name), "default");
    EXPECT_EQ(static_cast<std::string>(p._origin_type), "document index");
    EXPECT_EQ(p._origin_ontology, TS_Ontology::UNKNOWN);
    EXPECT_TRUE(p._field_delimiter.isEmpty());
    EXPECT_TRUE(p._field_container_char.isEmpty());

    LogCapture log;
    p.AddTextField(Field("body"));
    p.AddOriginField(Field("author"));
    p._field_delimiter = TS_UString(",");
    p._field_container_char = TS_UString("\"");
    p._origin_ontology = TS_Ontology::AGENT;
    p.Reset();
    EXPECT_EQ(p._type, TS_FileType::TEXT);
    EXPECT_TRUE(p._origin_name.isEmpty());
    EXPECT_TRUE(p._origin_type.isEmpty());
    EXPECT_EQ(p._origin_ontology, TS_Ontology::UNKNOWN);
    EXPECT_TRUE(p._text_fields.empty());
    EXPECT_TRUE(p._origin_fields.empty());
    EXPECT_TRUE(p._field_delimiter.isEmpty());
    EXPECT_TRUE(p._field_container_char.isEmpty());
}

TEST(TSIFProfile, DuplicateFieldKeepsTheFirst) {
    LogCapture log;
    TS_IFProfile p;
    p.AddTextField(Field("text", {}, 3));
    p.AddTextField(Field("text", {}, 5));
    ASSERT_EQ(p._text_fields.size(), 1u);
    EXPECT_EQ(p._text_fields.begin()->_index, 3);
    EXPECT_NE(log.Text().find("Adding new text field:text [ ]\n"), std::string::npos);
    EXPECT_NE(log.Text().find("text [ ] is has already been identified as a text field\n"), std::string::npos);
    // The two sets are independent.
    p.AddOriginField(Field("text"));
    EXPECT_EQ(p._origin_fields.size(), 1u);
    p.AddOriginField(Field("text", {}, 1));
    EXPECT_NE(log.Text().find(" is has already been identified as a origin field"), std::string::npos);
}

TEST(TSIFProfile, FieldEqualityAndPrinting) {
    EXPECT_FALSE(Field("n", {"p"}) == Field("n"));
    EXPECT_FALSE(Field("c", {"a", "b"}) == Field("c", {"b", "a"}));
    EXPECT_TRUE(Field("c", {"a", "b"}, 1) == Field("c", {"a", "b"}, 2));
    EXPECT_EQ(TS_InputFileFieldHash()(Field("c", {"a", "b"}, 1)), TS_InputFileFieldHash()(Field("c", {"a", "b"})));
    std::ostringstream out;
    out << Field("c", {"a", "b"}) << "|" << Field("c");
    EXPECT_EQ(out.str(), "c [a.b ]|c [ ]");
    TS_IFProfile p;
    LogCapture log;
    p.AddTextField(Field("n", {"p"}));
    p.AddTextField(Field("n"));
    EXPECT_EQ(p._text_fields.size(), 2u);
}

TEST(TSIFProfile, ParserChoice) {
    struct Case {
        std::uint32_t type;
        const char* log;
        const char* kind;
    };
    const Case cases[] = {
        {0, "Creating TXT parser\n", "txt"},          {3, "Creating Default TXT parser\n", "txt"},
        {4, "Creating Default TXT parser\n", "txt"},  {9, "Creating Default TXT parser\n", "txt"},
        {10, "Creating Default TXT parser\n", "txt"}, {42, "Creating Default TXT parser\n", "txt"},
        {1, "Creating PDF parser\n", "pdf"},          {2, "Creating EMAIL parser\n", "email"},
        {5, "Creating CSV parser\n", "csv"},          {6, "Creating CSV Twitter parser\n", "csv"},
        {7, "Creating JSON parser\n", "json"},        {8, "Creating JSON TWITTER parser\n", "twitter"}};
    for (const Case& c : cases) {
        LogCapture log;
        TS_IFProfile p;
        p._type = static_cast<TS_FileType::TS_FileType_e>(c.type);
        std::unique_ptr<TS_InputFileParser> parser(p.GenerateParser());
        TS_InputFileParser* raw = parser.get();
        EXPECT_EQ(log.Text(), c.log) << c.type;
        std::string kind = dynamic_cast<TS_TXTParser*>(raw) != nullptr        ? "txt"
                           : dynamic_cast<TS_PDFParser*>(raw) != nullptr       ? "pdf"
                           : dynamic_cast<TS_EmailParser*>(raw) != nullptr     ? "email"
                           : dynamic_cast<TS_CSVParser*>(raw) != nullptr       ? "csv"
                           : dynamic_cast<TS_JSONTwitterParser*>(raw) != nullptr ? "twitter"
                           : dynamic_cast<TS_JSONParser*>(raw) != nullptr      ? "json"
                                                                               : "?";
        EXPECT_EQ(kind, c.kind) << c.type;
        EXPECT_EQ(raw->_profile, &p);
    }
}

TEST(TSIFProfile, TwentyCsvProfilesRegisterIndexedSentimentOnce) {
    EmptyRegistries registries;
    LogCapture log;
    EXPECT_FALSE(TS_NetParser::HasNetworkType(TS_OutputFile::INDEXED_SENTIMENT));
    for (int i = 0; i < 20; ++i) {
        TS_IFProfile p;
        p._type = TS_FileType::CSV;
        delete p.GenerateParser();
    }
    EXPECT_EQ(CountType(TS_OutputFile::INDEXED_SENTIMENT), 1u);
}

TEST(TSIFProfile, FileTypeNames) {
    EXPECT_EQ(TS_FileType::Type("csv"), TS_FileType::CSV);
    EXPECT_EQ(TS_FileType::Type("json_twitter"), TS_FileType::JSON_TWITTER);
    EXPECT_EQ(TS_FileType::_string_to_format.size(), 11u);
    for (const char* bad : {"CSV", " csv"}) {
        LogCapture log;
        EXPECT_NE(MessageOf([&] { TS_FileType::Type(bad); }).find("File type unknown"), std::string::npos);
        EXPECT_NE(log.Text().find(std::string(bad) + " is not a known file type\n"), std::string::npos);
    }
}

// ------------------------------------------------------------- input files and lists

TEST(TSInputFileManager, ListLinesLanguagesBlankLinesAndLastLine) {
    ScratchDirectory dir("ts_list");
    dir.write("list.txt", "a.txt|English|arabic\n\n   \nb.txt\nc.txt");
    for (bool detect : {true, false}) {
        LogCapture log;
        TS_Settings::_detect_languages = detect;
        TS_InputFileManager::_paths.clear();
        TS_InputFileManager::AddFileList(dir.file("list.txt"));
        ASSERT_EQ(TS_InputFileManager::_paths.size(), 3u);
        EXPECT_EQ(TS_InputFileManager::_paths[0].Path(), "a.txt");
        EXPECT_EQ(Sorted(TS_InputFileManager::_paths[0]),
                  (std::vector<TS_Language::TS_Language_e>{TS_Language::TL_ARABIC, TS_Language::TL_ENGLISH}));
        EXPECT_EQ(TS_InputFileManager::_paths[1].Path(), "b.txt");
        EXPECT_EQ(TS_InputFileManager::_paths[2].Path(), "c.txt");
        const std::vector<TS_Language::TS_Language_e> expected =
            detect ? std::vector<TS_Language::TS_Language_e>{} : std::vector<TS_Language::TS_Language_e>{TS_Language::TL_ENGLISH};
        EXPECT_EQ(Sorted(TS_InputFileManager::_paths[1]), expected);
        EXPECT_EQ(TS_InputFileManager::_paths[1]._profile._type, TS_FileType::DEFAULT);
        EXPECT_EQ(TS_InputFileManager::_paths[1].OutputName(), "b.txt");
        EXPECT_NE(log.Text().find("Adding file from list: b.txt\n"), std::string::npos);
        EXPECT_NE(log.Text().find("adding file pathb.txt\n"), std::string::npos);
        std::ostringstream printed;
        TS_InputFileManager::PrintInputFilePaths(printed);
        EXPECT_EQ(printed.str(), "a.txt\nb.txt\nc.txt\n");
    }
    TS_Settings::_detect_languages = true;
    TS_InputFileManager::_paths.clear();
}

TEST(TSInputFileManager, UnknownLanguageStopsTheListKeepingEarlierEntries) {
    ScratchDirectory dir("ts_list");
    dir.write("list.txt", "a.txt\nb.txt|klingonese\nc.txt\n");
    LogCapture log;
    TS_InputFileManager::_paths.clear();
    EXPECT_NE(MessageOf([&] { TS_InputFileManager::AddFileList(dir.file("list.txt")); }), "");
    ASSERT_EQ(TS_InputFileManager::_paths.size(), 1u);
    EXPECT_EQ(TS_InputFileManager::_paths[0].Path(), "a.txt");
    // The same path twice is listed twice.
    TS_InputFileManager::AddFilePath(TS_IFProfile(), "a.txt", "", {});
    EXPECT_EQ(TS_InputFileManager::_paths.size(), 2u);
    // An empty path has no file name to name the outputs.
    EXPECT_NE(MessageOf([&] { TS_InputFileManager::AddFilePath(TS_IFProfile(), "", "", {}); }), "");
    TS_InputFileManager::_paths.clear();
}

TEST(TSInputFile, TypeDetection) {
    struct Case {
        const char* path;
        std::uint32_t start;
        std::uint32_t type;
        const char* log;  // "" for none
    };
    const Case cases[] = {
        {"in/a.PDF", 10, TS_FileType::PDF, "Setting type to PDF\n"},
        {"in/a.pDf", 9, TS_FileType::PDF, "Setting type to PDF\n"},
        {"in/a.EmL", 10, TS_FileType::EMAIL, "Setting type to Email\n"},
        {"in/a.csv", 10, TS_FileType::TEXT, "Setting type to TEXT\n"},
        {"in/a.json", 10, TS_FileType::TEXT, ""},
        {"in/a.text", 9, TS_FileType::TEXT, ""},
        {"in/noext", 10, TS_FileType::DEFAULT, ""},
        {"in/noext", 9, TS_FileType::AUTO, ""},
        {"in.d/file", 10, TS_FileType::TEXT, ""},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TS_IFProfile p;
        p._type = static_cast<TS_FileType::TS_FileType_e>(c.start);
        TS_InputFile file(p, c.path, "out", {});
        MessageOf([&] { file.DetermineType(); });
        EXPECT_EQ(file._profile._type, c.type) << c.path;
        const std::string text = log.Text();
        if (*c.log != 0)
            EXPECT_EQ(text.substr(0, std::string(c.log).size()), c.log) << c.path;
        else
            EXPECT_EQ(text.find("Setting type"), std::string::npos) << c.path;
    }
}

TEST(TSInputFile, NoDotGetsTheDefaultTextParserOnce) {
    ScratchDirectory dir("ts_input");
    dir.write("plain", "hello world");
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("plain"), "plain", {});
    file.CreateParser();
    file.CreateParser();
    EXPECT_NE(dynamic_cast<TS_TXTParser*>(file.Parser()), nullptr);
    EXPECT_EQ(Occurrences(log.Text(), "Creating Default TXT parser\n"), 1u);
}

// Soft hyphens (U+00AD) between two characters of a word are dropped from
// every text; one at a word's edge stays.
TEST(TSInputText, SoftHyphensInsideWordsAreDropped) {
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"co\u00ADop\u00AD\u00ADer\u00ADate", "cooperate"},
        {"1\u00AD000", "1000"},
        {"e\u0301\u00ADtude", "e\u0301tude"},                // after a combining mark
        {"\U0001D400\u00AD\U0001D401", "\U0001D400\U0001D401"},  // letters beyond U+FFFF
        {"\u00ADedge\u00AD end\u00AD", "\u00ADedge\u00AD end\u00AD"},
        {"line\u00AD\nnext", "line\u00AD\nnext"},
        {"a\u00AD-b", "a\u00AD-b"},
        {"\u00AD", "\u00AD"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        std::vector<TS_InputString*> strings = {new TS_InputString(new TS_UString(c.text), nullptr, nullptr),
                                                new TS_InputString(nullptr, nullptr, nullptr)};
        const TS_InputText text(strings, 0, nullptr);
        EXPECT_EQ(static_cast<std::string>(*text._strings[0]->_text), c.kept) << c.text;
    }
}

// ... whatever parser read the text.
TEST(TSInputText, SoftHyphensAreDroppedInEveryInputKind) {
    TS_InputFileField text;
    text._name = "text";
    LogCapture quiet;
    TS_IFProfile csv;
    csv._type = TS_FileType::CSV;
    csv._field_delimiter = TS_UString(",");
    csv._field_container_char = TS_UString("\"");
    csv.AddTextField(text);
    TS_IFProfile json;
    json._type = TS_FileType::JSON;
    json.AddTextField(text);
    const struct {
        const char* name;
        TS_IFProfile profile;
        std::string content;
        const char* word;
    } cases[] = {
        {"a.txt", TS_IFProfile(), "Com\u00ADmit\u00ADtee\n", "Committee"},
        {"a.csv", csv, "text\n\"Com\u00ADmit\u00ADtee\"\n", "Committee"},
        {"a.json", json, "{\"text\":\"mem\\u00adber\"}\n", "member"},
        {"a.eml", TS_IFProfile(), "Subject: Sum\u00ADmer\n\nWin\u00ADter\n", "Winter"},
    };
    for (const auto& c : cases) {
        ScratchDirectory dir("ts_input");
        dir.write(c.name, c.content);
        TS_InputFile file(c.profile, dir.file(c.name), c.name, {});
        TS_InputText* read = file.NextIndex();
        ASSERT_NE(read, nullptr) << c.name;
        ASSERT_FALSE(read->_strings.empty()) << c.name;
        const std::string got = static_cast<std::string>(*read->_strings[0]->_text);
        EXPECT_NE(got.find(c.word), std::string::npos) << c.name << ": " << got;
        EXPECT_EQ(got.find("\u00AD"), std::string::npos) << c.name << ": " << got;
        TS_Document* document = read->_strings[0]->_document;
        ReleaseText(read);
        while (file.NextIndex() != nullptr) {
        }
        delete document;
    }
}

TEST(TSInputFile, TextFileGivesOneTextThenNull) {
    ScratchDirectory dir("ts_input");
    dir.write("a.txt", "Hello there.\n");
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("a.txt"), "a.txt", {TS_Language::TL_FRENCH});
    TS_InputText* text = file.NextIndex();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->_strings.size(), 1u);
    const TS_InputString* s = text->_strings[0];
    EXPECT_EQ(static_cast<std::string>(*s->_text), "Hello there.\n");
    ASSERT_NE(s->_origin, nullptr);
    EXPECT_EQ(static_cast<std::string>(s->_origin->Name()), "Default Text");
    EXPECT_TRUE(s->_origin->_placeholder);
    EXPECT_EQ(s->_origin->_ontology.Type(), TS_Ontology::UNKNOWN);
    EXPECT_EQ(text->_index, 0u);
    EXPECT_TRUE(text->HasLanguage(TS_Language::TL_FRENCH));
    EXPECT_TRUE(text->SupportsNetworkGeneration());
    EXPECT_EQ(text->Root(), "a.txt");
    EXPECT_EQ(file.OutputPath(TS_OutputFile::SEMANTIC), "");
    TS_Document* document = s->_document;
    ReleaseText(text);
    EXPECT_EQ(file.NextIndex(), nullptr);
    EXPECT_EQ(file.NextIndex(), nullptr);
    delete document;
}

TEST(TSInputFile, MissingTextFileFailsNamingIt) {
    ScratchDirectory dir("ts_input");
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("gone.txt"), "gone.txt", {});
    EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos);
    EXPECT_NE(log.Text().find("gone.txt"), std::string::npos);
}

// The texts of every unit of the file, one after the other, with what the
// user was told on standard error and what failed ("" for nothing).
struct Reading {
    std::string text;
    std::string errors;
    std::string failure;
};

Reading ReadAll(const TS_IFProfile& profile, const std::string& path) {
    Reading r;
    LogCapture log;
    ErrorCapture told;
    TS_InputFile file(profile, path, "in", {});
    std::set<TS_Document*> documents;
    r.failure = MessageOf([&] {
        while (TS_InputText* text = file.NextIndex()) {
            for (TS_InputString* s : text->_strings) {
                r.text += static_cast<std::string>(*s->_text);
                documents.insert(s->_document);
            }
            ReleaseText(text);
        }
    });
    for (TS_Document* d : documents) delete d;
    r.errors = told.Text();
    return r;
}

TS_IFProfile RecordProfile(TS_FileType::TS_FileType_e type) {
    LogCapture quiet;
    TS_IFProfile p;
    p._type = type;
    p.AddTextField(Field(type == TS_FileType::CSV ? "body" : "text"));
    if (type == TS_FileType::CSV) {
        p._field_delimiter = TS_UString(",");
        p._field_container_char = TS_UString("\"");
    }
    return p;
}

// The text Python's csv and json modules give of a decoded file: the
// second column of each CSV record, the "text" of each JSON line, a text
// file whole. Prepended to the reference scripts that need it.
const char* const kRecordText = R"PY(
import csv, io, json
def record_text(ext, decoded):
    if ext == "csv":
        return "".join(row[1] + "\n" for row in list(csv.reader(io.StringIO(decoded, newline="")))[1:])
    if ext == "json":
        return "".join(json.loads(line)["text"] for line in decoded.splitlines())
    return decoded
)PY";

// The profile of a test file by its extension: txt, csv or json.
TS_IFProfile ProfileFor(const std::string& ext) {
    TS_IFProfile profile = ext == "csv"    ? RecordProfile(TS_FileType::CSV)
                           : ext == "json" ? RecordProfile(TS_FileType::JSON)
                                           : TS_IFProfile();
    if (ext == "txt") profile._type = TS_FileType::TEXT;
    return profile;
}

// Latin-1 and Windows-1252 texts in German and French, as text, CSV and JSON
// inputs, give the text Python's codecs decode (no U+FFFD), and the user is
// told which charset each was read in.
TEST(TSInputCharset, LatinAndWindowsTextsReadAsPythonDecodesThem) {
    ScratchDirectory dir("ts_charset");
    // Python writes each sample in its charset and prints, as hex, what each
    // text of the file decodes to: the whole file, or each record's text.
    const std::string python = test_support::runPython(std::string(halvorn::test::kCharsetTexts) + R"PY(
import csv, io, json, os, sys
de, fr, de1252, fr1252 = latin_de, latin_fr, latin_de_1252, latin_fr_1252
samples = [("de-latin1.txt", "latin-1", de), ("fr-latin1.txt", "latin-1", fr),
           ("de-1252.txt", "cp1252", de1252), ("fr-1252.txt", "cp1252", fr1252),
           ("fr-1252.csv", "cp1252", "body\n\"" + fr1252.replace("\n", " ") + "\"\n"),
           ("de-latin1.json", "latin-1", json.dumps({"text": de.strip()}, ensure_ascii=False) + "\n")]
for name, codec, text in samples:
    path = os.path.join(sys.argv[1], name)
    with open(path, "wb") as f:
        f.write(text.encode(codec))
    with open(path, "rb") as f:
        decoded = f.read().decode(codec)
    if name.endswith(".csv"):
        decoded = "".join(row[0] + "\n" for row in list(csv.reader(io.StringIO(decoded, newline="")))[1:])
    elif name.endswith(".json"):
        decoded = "".join(json.loads(line)["text"] for line in decoded.splitlines())
    print(name, codec, decoded.encode("utf-8").hex())
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 6u) << python;
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(' '));
        const std::string codec = line.substr(name.size() + 1, line.find(' ', name.size() + 1) - name.size() - 1);
        const std::string expected = FromHex(line.substr(name.size() + codec.size() + 2));
        const std::string path = dir.file(name);
        const TS_FileType::TS_FileType_e type = name.find(".csv") != std::string::npos    ? TS_FileType::CSV
                                                : name.find(".json") != std::string::npos ? TS_FileType::JSON
                                                                                          : TS_FileType::TEXT;
        TS_IFProfile profile = type == TS_FileType::TEXT ? TS_IFProfile() : RecordProfile(type);
        if (type == TS_FileType::TEXT) profile._type = TS_FileType::TEXT;
        const Reading r = ReadAll(profile, path);
        EXPECT_EQ(r.failure, "") << name;
        EXPECT_EQ(r.text, expected) << name;
        EXPECT_EQ(r.text.find("\xEF\xBF\xBD"), std::string::npos) << name;
        // Windows-1252 bytes (the quotes, dashes, euro) allow no other charset.
        const std::string told = path + " is not UTF-8 text: it is read as ";
        if (codec == "cp1252") {
            EXPECT_EQ(r.errors, told + "windows-1252\n") << name;
        } else {
            EXPECT_TRUE(r.errors == told + "ISO-8859-1\n" || r.errors == told + "windows-1252\n") << name << r.errors;
        }
    }
}

// Texts in the single-byte charsets (Latin-1, windows-1250 to 1258, KOI8-R)
// are text: few of their first bytes are control characters or bytes their
// charset leaves undefined, in the charset each is read in, so none is
// refused as binary data and each reads whole. Random bytes are binary in
// those charsets that leave bytes from 0x80 undefined or read them as
// controls, and are refused when read.
TEST(TSInputCharset, SingleByteTextsAreNotBinary) {
    ScratchDirectory dir("ts_charset");
    const std::string python = test_support::runPython(std::string(halvorn::test::kCharsetTexts) + R"PY(
import os, random, sys
for codec, line in single_byte.items():
    with open(os.path.join(sys.argv[1], codec + ".txt"), "wb") as f:
        f.write(((line + "\r\n") * 20 + "\f\tEnde.\n").encode(codec))
    print(codec)
with open(os.path.join(sys.argv[1], "random.bin"), "wb") as f:
    pick = random.Random(142)
    f.write(bytes(pick.randrange(1, 256) for _ in range(4096)))
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> codecs = test_support::outputLines(python);
    ASSERT_EQ(codecs.size(), 11u) << python;
    const std::string random = test_support::readWholeFile(dir.file("random.bin"));
    TS_IFProfile text;
    text._type = TS_FileType::TEXT;
    for (const std::string& codec : codecs) {
        const std::string path = dir.file(codec + ".txt");
        const Reading r = ReadAll(text, path);
        EXPECT_EQ(r.failure, "") << codec;
        EXPECT_NE(r.text.find("Ende."), std::string::npos) << codec;
        const std::string told = path + " is not UTF-8 text: it is read as ";
        ASSERT_EQ(r.errors.compare(0, told.size(), told), 0) << codec << ": " << r.errors;
        std::string name = r.errors.substr(told.size(), r.errors.size() - told.size() - 1);
        // The charset's name ends before " (a guess)" or " (a guess; ...)".
        name.resize(std::min(name.size(), name.find(" (a guess")));
        const HV_String charset(name);
        const std::string bytes = test_support::readWholeFile(path);
        EXPECT_LE(TS_UFileLoader::BinaryShare(bytes.data(), bytes.size(), charset), TS_UFileLoader::kBinaryShare)
            << codec << " read as " << charset;
        // Random bytes are binary in the charset, but for one that defines
        // all but one byte from 0x80 (KOI8-R; windows-1251 all but 0x98):
        // there their control characters alone, 25 of the 255 byte values,
        // stay under the bound.
        char16_t readings[256];
        ASSERT_TRUE(TS_UnicodeConverter::ReadBytes(charset, readings)) << charset;
        const auto undefined = std::count_if(readings + 0x80, readings + 0x100, [](char16_t c) {
            return c == TS_CharsetTable::kUndefined || TS_UnicodeConverter::ControlCharacter(c);
        });
        if (undefined > 1) {
            EXPECT_GT(TS_UFileLoader::BinaryShare(random.data(), random.size(), charset), TS_UFileLoader::kBinaryShare)
                << charset;
        }
    }
    // Read as a text, the random bytes are refused.
    const Reading binary = ReadAll(text, dir.file("random.bin"));
    EXPECT_EQ(binary.errors, dir.file("random.bin") + ": not a text file (binary data); it is skipped\n");
    // Counted by hand: in windows-1252, of "a\x01\x81\t\n\r\f\x7F" the
    // control characters 0x01 and 0x7F and the undefined 0x81 count.
    EXPECT_DOUBLE_EQ(TS_UFileLoader::BinaryShare("a\x01\x81\t\n\r\f\x7F", 8, "windows-1252"), 3.0 / 8.0);
}

// UTF-8 is read exactly as before: valid, with its mark, or with one stray
// byte among good multi-byte sequences (one U+FFFD, as Python's "replace"
// decoding gives); only the stray byte is told, by file and line.
TEST(TSInputCharset, Utf8StaysUtf8) {
    ScratchDirectory dir("ts_charset");
    const std::string utf8 = "d\xC3\xA9j\xC3\xA0 vu, gr\xC3\xBC\xC3\x9F""e aus M\xC3\xBCnchen\n";
    const std::string stray = "d\xC3\xA9j\xC3\xA0 vu, gr\xC3\xBC\xC3\x9F""e \xFF aus M\xC3\xBCnchen\n";
    dir.write("plain.txt", utf8);
    dir.write("bom.txt", "\xEF\xBB\xBF" + utf8);
    dir.write("stray.txt", stray);
    const std::string python = test_support::runPython(
        "import sys\nprint(open(sys.argv[1], 'rb').read().decode('utf-8', 'replace').encode().hex())\n",
        {dir.file("stray.txt")});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 1u);
    TS_IFProfile text;
    text._type = TS_FileType::TEXT;
    for (const char* name : {"plain.txt", "bom.txt"}) {
        const Reading clean = ReadAll(text, dir.file(name));
        EXPECT_EQ(clean.text, utf8) << name;
        EXPECT_EQ(clean.errors, "") << name;
    }
    const Reading r = ReadAll(text, dir.file("stray.txt"));
    EXPECT_EQ(r.text, FromHex(lines[0]));
    EXPECT_EQ(Occurrences(r.text, "\xEF\xBF\xBD"), 1u);
    EXPECT_EQ(r.errors, dir.file("stray.txt") + ", line 1: a byte that is not UTF-8 is read as U+FFFD\n");
    dir.write("stray.csv", "body\n\"" + stray.substr(0, stray.size() - 1) + "\"\n");
    const Reading csv = ReadAll(RecordProfile(TS_FileType::CSV), dir.file("stray.csv"));
    EXPECT_EQ(csv.text, r.text);
    EXPECT_EQ(csv.errors, dir.file("stray.csv") + ", line 2: a byte that is not UTF-8 is read as U+FFFD\n");
}

// A record file is checked whole, though the detector sees only its first
// 64 KiB: a Latin-1 byte far down a long CSV still makes it Latin-1 text.
TEST(TSInputCharset, RecordFilesAreCheckedWhole) {
    ScratchDirectory dir("ts_charset");
    std::string content = "body\n";
    for (int i = 0; i < 2000; ++i) content += "plain ascii row number " + std::to_string(i) + " of the file\n";
    ASSERT_GT(content.size(), TS_UFileLoader::kRecordSampleBytes);
    dir.write("long.csv", content + "caf\xE9 cr\xE8me\n");
    const Reading r = ReadAll(RecordProfile(TS_FileType::CSV), dir.file("long.csv"));
    EXPECT_EQ(r.text.substr(r.text.size() - 13), "caf\xC3\xA9 cr\xC3\xA8me\n");
    EXPECT_NE(r.errors.find(dir.file("long.csv") + " is not UTF-8 text: it is read as "), std::string::npos)
        << r.errors;
}

// Text, CSV and JSON Lines files in UTF-16 and UTF-32 with their byte-order
// mark (as Notepad's "Unicode", Excel's "Unicode Text" and PowerShell write
// them) give the text Python's codecs decode, and nothing is told.
TEST(TSInputCharset, WideTextsReadAsPythonDecodesThem) {
    ScratchDirectory dir("ts_charset");
    const std::string python = test_support::runPython(std::string(kRecordText) + R"PY(
import csv, io, json, os, sys
text = ("\u00dcber die Br\u00fccke, \u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u4e16\u754c "
        "\U0001F600 na\u00efve\r\nsecond line\r\n")
records = "id,body\n1,\"Stra\u00dfe, \u4e16\u754c\nzwei\"\n2,\U0001F600 caf\u00e9\n"
lines = json.dumps({"text": "\u00e9t\u00e9 \U0001F600"}, ensure_ascii=False) + "\n" + \
        json.dumps({"text": "\u4e16\u754c"}) + "\n"
marks = {"utf-16-le": b"\xff\xfe", "utf-16-be": b"\xfe\xff", "utf-32-le": b"\xff\xfe\x00\x00",
         "utf-32-be": b"\x00\x00\xfe\xff"}
for codec, mark in marks.items():
    for ext, content in (("txt", text), ("csv", records), ("json", lines)):
        path = os.path.join(sys.argv[1], codec + "." + ext)
        with open(path, "wb") as f:
            f.write(mark + content.encode(codec))
        with open(path, "rb") as f:
            decoded = f.read()[len(mark):].decode(codec)
        decoded = record_text(ext, decoded)
        print(codec + "." + ext, decoded.encode("utf-8").hex())
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 12u) << python;
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(' '));
        const std::string expected = FromHex(line.substr(name.size() + 1));
        const std::string path = dir.file(name);
        const Reading r = ReadAll(ProfileFor(name.substr(name.rfind('.') + 1)), path);
        EXPECT_EQ(r.failure, "") << name;
        EXPECT_EQ(r.text, expected) << name;
        EXPECT_EQ(r.errors, "") << name;
    }
}

// Texts without a mark in the East Asian charsets, in ISO-2022 (7-bit, so
// valid UTF-8 but for its escapes), in UTF-16 without a mark and in
// windows-1250 of short lines, as text, CSV and JSON inputs, give the text
// Python's codecs decode, and the user is told which charset each was read
// in; Mac Roman and cp437, which ICU's detector does not know, are read as a
// guess and said to be one.
TEST(TSInputCharset, EastAsianAndUnmarkedTextsReadAsPythonDecodesThem) {
    ScratchDirectory dir("ts_charset");
    const std::string python = test_support::runPython(std::string(kRecordText) + halvorn::test::kCharsetTexts + R"PY(
import csv, io, json, os, sys
for name, codec, lines in legacy_samples:
    kinds = [("txt", "".join(line + "\n" for line in lines)),
             ("csv", "id,body\n" + "".join('%d,"%s"\n' % (i, line) for i, line in enumerate(lines))),
             ("json", "".join(json.dumps({"text": line}, ensure_ascii=False) + "\n" for line in lines))]
    for ext, content in kinds:
        path = os.path.join(sys.argv[1], name + "." + ext)
        with open(path, "wb") as f:
            f.write(content.encode(codec))
        with open(path, "rb") as f:
            decoded = f.read().decode(codec)
        decoded = record_text(ext, decoded)
        print(name + "." + ext, decoded.encode("utf-8").hex())
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 36u) << python;
    const std::map<std::string, std::string> told = {
        {"sjis", " is not UTF-8 text: it is read as Shift_JIS\n"},
        {"eucjp", " is not UTF-8 text: it is read as EUC-JP\n"},
        {"gb", " is not UTF-8 text: it is read as GB18030\n"},
        {"big5", " is not UTF-8 text: it is read as Big5\n"},
        {"euckr", " is not UTF-8 text: it is read as EUC-KR\n"},
        {"jis", " is not UTF-8 text: it is read as ISO-2022-JP\n"},
        {"kr2022", " is not UTF-8 text: it is read as ISO-2022-KR\n"},
        {"le", " is UTF-16LE text without a byte-order mark: it is read as UTF-16LE\n"},
        {"be", " is UTF-16BE text without a byte-order mark: it is read as UTF-16BE\n"},
        {"cz", " is not UTF-8 text: it is read as windows-1250\n"},
        {"mac", " (a guess)\n"},
        {"dos", " (a guess)\n"},
    };
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(' '));
        const std::string stem = name.substr(0, name.find('.'));
        const std::string ext = name.substr(name.find('.') + 1);
        const std::string path = dir.file(name);
        const Reading r = ReadAll(ProfileFor(ext), path);
        EXPECT_EQ(r.failure, "") << name;
        const std::string& expected = told.at(stem);
        if (stem == "mac" || stem == "dos") {
            EXPECT_EQ(r.errors.compare(0, path.size() + 34, path + " is not UTF-8 text: it is read as "), 0) << r.errors;
            EXPECT_EQ(r.errors.substr(r.errors.size() - std::min(r.errors.size(), expected.size())), expected) << name;
            continue;
        }
        EXPECT_EQ(r.text, FromHex(line.substr(name.size() + 1))) << name;
        EXPECT_EQ(r.errors, path + expected) << name;
    }
}

// Romanian in ISO-8859-16 and Thai in TIS-620, charsets read from a table
// of their characters (ICU has no ISO-8859-16, and reads TIS-620 as
// windows-874), as text, CSV and JSON inputs (harbour news written for the
// charset tests), give the text Python's codecs decode, told once a file.
TEST(TSInputCharset, TableCharsetsReadInEveryReader) {
    ScratchDirectory dir("ts_charset");
    const std::string python = test_support::runPython(std::string(kRecordText) + halvorn::test::kArchiveTexts + R"PY(
import json, os, sys
for name, codec, text in (("ro", "iso8859_16", ro), ("th", "tis_620", th)):
    lines = [line for line in text.replace(". ", ".\n").replace(" \u0e41", "\n\u0e41").splitlines() if line]
    kinds = [("txt", text),
             ("csv", "id,body\n" + "".join('%d,"%s"\n' % (i, line) for i, line in enumerate(lines))),
             ("json", "".join(json.dumps({"text": line}, ensure_ascii=False) + "\n" for line in lines))]
    for ext, content in kinds:
        data = content.encode(codec)
        with open(os.path.join(sys.argv[1], name + "." + ext), "wb") as f:
            f.write(data)
        print(name + "." + ext, codec, record_text(ext, data.decode(codec)).encode("utf-8").hex())
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 6u) << python;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string name, codec, hex;
        fields >> name >> codec >> hex;
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        const Reading r = ReadAll(ProfileFor(name.substr(name.find('.') + 1)), path);
        EXPECT_EQ(r.failure, "");
        EXPECT_EQ(r.text, FromHex(hex));
        const std::string charset = codec == "tis_620" ? "TIS-620" : "ISO-8859-16";
        EXPECT_EQ(r.errors.compare(0, path.size() + 34 + charset.size(),
                                   path + " is not UTF-8 text: it is read as " + charset),
                  0)
            << r.errors;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    }
}

// UTF-16 without a mark in Russian and Japanese, whose letters hold no zero
// byte (only their blanks, line ends and digits do), as text, CSV and JSON
// inputs, gives the text Python's codecs decode and is told. An odd last
// byte is dropped and told. Code units that are mostly controls, marked or
// not, are binary data, as the same bytes in an 8-bit file would be.
TEST(TSInputCharset, UnmarkedUtf16IsReadByItsStructure) {
    ScratchDirectory dir("ts_charset");
    const std::string python = test_support::runPython(std::string(kRecordText) + R"PY(
import os, sys
d = sys.argv[1]
ru = ("\u041f\u043e\u0440\u0442\u043e\u0432\u044b\u0435 \u043a\u0440\u0430\u043d\u044b \u043d\u0430\u0447\u0430\u043b\u0438 "
      "\u0440\u0430\u0431\u043e\u0442\u0430\u0442\u044c \u0440\u0430\u043d\u043e \u0443\u0442\u0440\u043e\u043c, "
      "\u0440\u0430\u0437\u0433\u0440\u0443\u0436\u0430\u044f \u0441\u0443\u0434\u0430")
ja = ("\u6e2f\u306e\u30af\u30ec\u30fc\u30f3\u306f\u671d\u65e9\u304f\u304b\u3089\u52d5\u304d\u59cb\u3081\u3001"
      "\u8239\u304b\u3089\u8377\u7269\u3092\u4e0b\u308d\u3057\u3066\u3044\u305f\u3002")
def write(name, data):
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)
for lang, sentence in (("ru", ru), ("ja", ja)):
    lines = ["%s %d" % (sentence, i) for i in range(12)]
    kinds = [("txt", "".join(line + "\n" for line in lines)),
             ("csv", "id,body\n" + "".join('%d,"%s"\n' % (i, line) for i, line in enumerate(lines))),
             ("json", "".join(json.dumps({"text": line}, ensure_ascii=False) + "\n" for line in lines))]
    for codec, tag in (("utf-16-le", "le"), ("utf-16-be", "be")):
        for ext, content in kinds:
            name = "%s-%s.%s" % (lang, tag, ext)
            data = content.encode(codec)
            write(name, data)
            print(name, "text", record_text(ext, data.decode(codec)).encode("utf-8").hex())
            if lang == "ru" and ext != "json":
                odd = "odd-%s.%s" % (tag, ext)
                write(odd, data + b"!")
                print(odd, "odd", record_text(ext, data.decode(codec)).encode("utf-8").hex())
controls = "\x01\x02\x03\x04\x05\x06\x07\x0e\x0f\x10" * 40 + " harbor dock\n"
write("ctl-le.txt", controls.encode("utf-16-le"))
write("ctl-bom.txt", b"\xff\xfe" + controls.encode("utf-16-le"))
write("ctl-32.txt", b"\x00\x00\xfe\xff" + controls.encode("utf-32-be"))
for name in ("ctl-le.txt", "ctl-bom.txt", "ctl-32.txt"):
    print(name, "binary", "-")
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 19u) << python;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string name, kind, hex;
        fields >> name >> kind >> hex;
        const std::string path = dir.file(name);
        const Reading r = ReadAll(ProfileFor(name.substr(name.rfind('.') + 1)), path);
        const std::string charset = name.find("-be.") != std::string::npos ? "UTF-16BE" : "UTF-16LE";
        const std::string unmarked =
            path + " is " + charset + " text without a byte-order mark: it is read as " + charset + "\n";
        if (kind == "binary") {
            EXPECT_NE(r.failure, "") << name;
            EXPECT_EQ(r.text, "") << name;
            EXPECT_EQ(r.errors, (name == "ctl-le.txt" ? unmarked : "") + path +
                                    ": not a text file (binary data); it is skipped\n")
                << name;
            continue;
        }
        EXPECT_EQ(r.failure, "") << name;
        EXPECT_EQ(r.text, FromHex(hex)) << name;
        std::string told = unmarked;
        if (kind == "odd")
            told += path + " holds an odd number of bytes (" +
                    std::to_string(std::filesystem::file_size(path)) + "): its last byte, half a " + charset +
                    " code unit, is dropped\n";
        EXPECT_EQ(r.errors, told) << name;
    }
}

// A long ASCII head does not choose the charset: 64 KiB of English lines
// (or records) before Russian in KOI8-R, Japanese in Shift_JIS or
// ISO-2022-JP, or Korean in ISO-2022-KR (whose designation Python writes
// before its first Korean letter, so after the head) give the text Python's
// codecs decode, and the user hears the charset.
TEST(TSInputCharset, ALongAsciiHeadDoesNotChooseTheCharset) {
    ScratchDirectory dir("ts_charset");
    const std::string python = test_support::runPython(std::string(kRecordText) + R"PY(
import os, sys
ru = ("\u041f\u043e\u0440\u0442\u043e\u0432\u044b\u0435 \u043a\u0440\u0430\u043d\u044b \u043d\u0430\u0447\u0430\u043b\u0438 "
      "\u0440\u0430\u0431\u043e\u0442\u0430\u0442\u044c \u0440\u0430\u043d\u043e \u0443\u0442\u0440\u043e\u043c, "
      "\u0440\u0430\u0437\u0433\u0440\u0443\u0436\u0430\u044f \u0441\u0443\u0434\u0430 \u0443 "
      "\u0441\u043a\u043b\u0430\u0434\u043e\u0432 \u0432 \u0445\u043e\u043b\u043e\u0434\u043d\u043e\u043c "
      "\u0432\u0435\u0442\u0440\u0435.")
ja = ("\u6e2f\u306e\u30af\u30ec\u30fc\u30f3\u306f\u671d\u65e9\u304f\u304b\u3089\u52d5\u304d\u59cb\u3081\u3001"
      "\u8239\u304b\u3089\u8377\u7269\u3092\u4e0b\u308d\u3057\u3066\u3044\u305f\u3002")
ko = ("\ud56d\uad6c\uc758 \ud06c\ub808\uc778\uc740 \uc544\uce68 \uc77c\ucc0d\ubd80\ud130 "
      "\uc6c0\uc9c1\uc774\uae30 \uc2dc\uc791\ud588\ub2e4.")
head = ["line %d of a plain ASCII head that says nothing of the charset" % i for i in range(1100)]
for stem, codec, sentence in (("koi8", "koi8_r", ru), ("sjis", "shift_jis", ja), ("jis", "iso2022_jp", ja),
                              ("kr", "iso2022_kr", ko)):
    lines = head + [sentence] * 40
    kinds = [("txt", "".join(line + "\n" for line in lines)),
             ("csv", "id,body\n" + "".join('%d,"%s"\n' % (i, line) for i, line in enumerate(lines))),
             ("json", "".join(json.dumps({"text": line}, ensure_ascii=False) + "\n" for line in lines))]
    for ext, content in kinds:
        name = stem + "." + ext
        data = content.encode(codec)
        assert next(i for i, b in enumerate(data) if b >= 0x80 or b == 0x1b) > 65536
        with open(os.path.join(sys.argv[1], name), "wb") as f:
            f.write(data)
        print(name, record_text(ext, data.decode(codec)).encode("utf-8").hex())
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 12u) << python;
    const std::map<std::string, std::string> charsets = {
        {"koi8", "KOI8-R"}, {"sjis", "Shift_JIS"}, {"jis", "ISO-2022-JP"}, {"kr", "ISO-2022-KR"}};
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(' '));
        const std::string path = dir.file(name);
        const Reading r = ReadAll(ProfileFor(name.substr(name.find('.') + 1)), path);
        EXPECT_EQ(r.failure, "") << name;
        EXPECT_TRUE(r.text == FromHex(line.substr(name.size() + 1))) << name;
        EXPECT_EQ(r.errors, path + " is not UTF-8 text: it is read as " + charsets.at(name.substr(0, name.find('.'))) +
                                "\n")
            << name;
    }
}

// Bytes that are not UTF-8 in a text read as UTF-8 stay U+FFFD, as Python's
// "replace" decoding gives them, and are told: the file, the line of the
// first and their count (Python's error handler counts them). A UTF-8 mark
// before windows-1252 French; one windows-1252 record among UTF-8 records of
// a CSV and a JSON Lines file; a file whose one UTF-8 sequence is outnumbered
// by the bad bytes of its one windows-1252 line among 150 (at most 1 % of
// its lines). A windows-1252 file with bad bytes on most lines and one pair
// that happens to be UTF-8 is no UTF-8: the detector's charset is told, and
// nothing is replaced.
TEST(TSInputCharset, EveryByteThatIsNotUtf8IsTold) {
    ScratchDirectory dir("ts_charset");
    const std::string python = test_support::runPython(std::string(kRecordText) + R"PY(
import codecs, os, sys
bad = []
def count(error):
    bad.append((error.start, error.end))
    return ("\ufffd", error.end)
codecs.register_error("count", count)
fr = "Un caf\u00e9 cr\u00e8me \u00e0 Orl\u00e9ans,\nla f\u00eate du r\u00f4le.\n"
de = ["Die Stra\u00dfe nach M\u00fcnchen ist sch\u00f6n, Nummer %d" % i for i in range(80)]
mixed_csv = ("id,body\n" + "".join('%d,"%s"\n' % (i, t) for i, t in enumerate(de[:40]))).encode("utf-8") + \
    '40,"r\u00f4le f\u00eate"\n'.encode("cp1252") + \
    "".join('%d,"%s"\n' % (i + 41, t) for i, t in enumerate(de[40:])).encode("utf-8")
mixed_json = "".join(json.dumps({"text": t}, ensure_ascii=False) + "\n" for t in de[:40]).encode("utf-8") + \
    '{"text": "r\u00f4le f\u00eate"}\n'.encode("cp1252") + \
    "".join(json.dumps({"text": t}, ensure_ascii=False) + "\n" for t in de[40:]).encode("utf-8")
plain = ["plain line %d" % i for i in range(150)]
single = ("\n".join(plain[:70]) + "\nun caf\u00e9\n").encode("utf-8") + "cr\u00e8me br\u00fbl\u00e9e \u00e0 Orl\u00e9ans\n".encode("cp1252") + \
    ("\n".join(plain[70:]) + "\n").encode("ascii")
latin = "".join("Le gar\u00e7on a mang\u00e9 une cr\u00e8me br\u00fbl\u00e9e pr\u00e8s de la fen\u00eatre, "
                "d\u00e9j\u00e0 c\u00e9l\u00e8bre \u00e0 No\u00ebl (%d).\n" % i for i in range(10)).encode("cp1252") + b"\xc3\xa9\n"
files = {"mark.txt": b"\xef\xbb\xbf" + fr.encode("cp1252"), "mixed.csv": mixed_csv, "mixed.json": mixed_json,
         "single.txt": single, "latin.txt": latin}
for name, data in files.items():
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(data)
    ext = name[name.index(".") + 1:]
    if name == "latin.txt":
        print(name, data.decode("cp1252").encode("utf-8").hex(), 0, 0)
        continue
    del bad[:]
    body = data[3:] if data.startswith(b"\xef\xbb\xbf") else data
    text = record_text(ext, body.decode("utf-8", "count"))
    first = data.count(b"\n", 0, bad[0][0] + (len(data) - len(body))) + 1
    print(name, text.encode("utf-8").hex(), sum(e - s for s, e in bad), first)
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 5u) << python;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string name, hex;
        std::uint64_t bytes = 0, first = 0;
        fields >> name >> hex >> bytes >> first;
        const std::string path = dir.file(name);
        const Reading r = ReadAll(ProfileFor(name.substr(name.find('.') + 1)), path);
        EXPECT_EQ(r.failure, "") << name;
        EXPECT_EQ(r.text, FromHex(hex)) << name;
        if (bytes == 0) {
            EXPECT_EQ(r.errors.rfind(path + " is not UTF-8 text: it is read as ", 0), 0u) << r.errors;
            EXPECT_EQ(r.text.find("\xEF\xBF\xBD"), std::string::npos) << name;
            continue;
        }
        ASSERT_GT(bytes, 1u) << name;
        EXPECT_EQ(r.errors, path + ", line " + std::to_string(first) + ": " + std::to_string(bytes) +
                                " bytes that are not UTF-8 are read as U+FFFD, the first of them on this line\n")
            << name;
    }
}

// Colours, titles and links of a terminal log are removed in every charset,
// a lone escape and the information separators U+001C to U+001F end a word,
// and none of them makes the text binary. The words are worked by hand.
TEST(TSInputCharset, TerminalEscapesAndSeparatorsEndNoWordInAnyCharset) {
    ScratchDirectory dir("ts_charset");
    const std::string python = test_support::runPython(R"PY(
import os, sys
line = "\x1b[31mharbor\x1b[0m %s \x1b]0;log\x07depot \x1e dock\x1fpier crane\x1bhook\n"
for name, codec, mark, word in (("utf8", "utf-8", b"", "Stra\u00dfe"), ("cp1252", "cp1252", b"", "Stra\u00dfe"),
                                ("utf16le", "utf-16-le", b"\xff\xfe", "Stra\u00dfe"),
                                ("utf16be", "utf-16-be", b"", "Stra\u00dfe"),
                                ("sjis", "shift_jis", b"", "\u6e2f\u306e\u30af\u30ec\u30fc\u30f3")):
    with open(os.path.join(sys.argv[1], name + ".txt"), "wb") as f:
        f.write(mark + ((line % word) * 8).encode(codec))
    print(name, word.encode("utf-8").hex())
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 5u) << python;
    TS_IFProfile text;
    text._type = TS_FileType::TEXT;
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(' '));
        const std::string word = FromHex(line.substr(name.size() + 1));
        std::string expected;
        for (int i = 0; i < 8; ++i) expected += "harbor " + word + " depot   dock pier crane hook\n";
        const Reading r = ReadAll(text, dir.file(name + ".txt"));
        EXPECT_EQ(r.failure, "") << name;
        EXPECT_EQ(r.text, expected) << name;
        EXPECT_EQ(r.errors.find("not a text file"), std::string::npos) << r.errors;
    }
}

// A wide file that cannot be read fails, naming the file and the reason on
// standard error; a few stray surrogates read as U+FFFD, as Python's
// "replace" decoding gives them; a U+0000 ends a text file as a zero byte
// ends a UTF-8 one, at the offset of its UTF-8 text.
TEST(TSInputCharset, WideFilesThatCannotBeReadSayWhy) {
    ScratchDirectory dir("ts_charset");
    const std::string python = test_support::runPython(R"PY(
import os, struct, sys
d = sys.argv[1]
def write(name, data):
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)
write("odd.txt", b"\xff\xfe" + "odd".encode("utf-16-le") + b"x")
write("odd.csv", b"\xff\xfe" + "body\nodd\n".encode("utf-16-le") + b"x")
write("short32.txt", b"\x00\x00\xfe\xff" + "ab".encode("utf-32-be") + b"\x00\x00")
# One lone high surrogate among 200 units is damage; 2 among 10 is not text.
few = "a" * 99 + "\ud800" + "b" * 100
write("few.txt", b"\xff\xfe" + few.encode("utf-16-le", "surrogatepass"))
write("many.txt", b"\xff\xfe" + ("ab\udc00cd\udc00efgh").encode("utf-16-le", "surrogatepass"))
write("beyond.txt", b"\x00\x00\xfe\xff" + struct.pack(">4I", 0x61, 0x110000, 0x62, 0x63))
# Long enough that its one U+0000 is no binary share of its code units.
write("zero.txt", b"\xfe\xff" + "\u00e9t\u00e9\x00rest of the text".encode("utf-16-be"))
with open(os.path.join(d, "few.txt"), "rb") as f:
    print(f.read()[2:].decode("utf-16-le", "replace").encode("utf-8").hex())
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 1u) << python;
    TS_IFProfile text;
    text._type = TS_FileType::TEXT;
    struct Case {
        const char* name;
        const char* told;  // after the path
    };
    const Case refused[] = {
        {"odd.txt", ": it starts with a UTF-16LE byte-order mark but holds an odd number of bytes (9), so it cannot "
                    "be read as UTF-16LE\n"},
        {"odd.csv", ": it starts with a UTF-16LE byte-order mark but holds an odd number of bytes (21), so it cannot "
                    "be read as UTF-16LE\n"},
        {"short32.txt", ": it starts with a UTF-32BE byte-order mark but its 14 bytes are not a whole number of "
                        "4-byte code units, so it cannot be read as UTF-32BE\n"},
        {"many.txt", ": it starts with a UTF-16LE byte-order mark but 2 of its 10 code units are unpaired "
                     "surrogates, so it cannot be read as UTF-16LE\n"},
        {"beyond.txt", ": it starts with a UTF-32BE byte-order mark but 1 of its 4 code units are no Unicode "
                       "character, so it cannot be read as UTF-32BE\n"},
    };
    for (const Case& c : refused) {
        const std::string name = c.name;
        const Reading r =
            ReadAll(name.substr(name.size() - 3) == "csv" ? RecordProfile(TS_FileType::CSV) : text, dir.file(name));
        EXPECT_NE(r.failure, "") << name;
        EXPECT_EQ(r.text, "") << name;
        EXPECT_EQ(r.errors, dir.file(name) + c.told) << name;
    }
    const Reading few = ReadAll(text, dir.file("few.txt"));
    EXPECT_EQ(few.text, FromHex(lines[0]));
    EXPECT_EQ(Occurrences(few.text, "\xEF\xBF\xBD"), 1u);
    EXPECT_EQ(few.errors, "");
    const Reading zero = ReadAll(text, dir.file("zero.txt"));
    EXPECT_EQ(zero.text, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(zero.errors,
              dir.file("zero.txt") + " holds a zero byte at offset 5, so it may not be text: its text ends there\n");
}

// A formatted man page (bold and underline by overstrike, as `man -P cat`
// keeps them for a pager) is text and reads as `col -bx` prints it, in
// UTF-8 and in Latin-1; where man is missing a hand-written page stands in.
// A SQLite database and an ELF program (this test itself) named as texts are
// refused by name before their first zero byte could cut them. A UTF-8 text
// cut inside a character, with form feeds and colour escapes, stays text:
// its colours are removed, and its cut character is told.
TEST(TSInputFile, PagesAreTextAndBinariesAreRefused) {
    ScratchDirectory dir("ts_binary");
    const std::string python = test_support::runPython(R"PY(
import os, sqlite3, subprocess, sys
d = sys.argv[1]
env = dict(os.environ, MAN_KEEP_FORMATTING="1", MANWIDTH="80", LC_ALL="C.UTF-8")
page = b""
if os.path.exists("/usr/bin/man") and os.path.exists("/usr/bin/col"):
    page = subprocess.run(["man", "-P", "cat", "man"], env=env, capture_output=True).stdout
if b"\b" in page:
    plain = subprocess.run(["col", "-bx"], input=page, env=env, capture_output=True, check=True).stdout
    page, plain = page.decode("utf-8"), plain.decode("utf-8")
else:  # worked by hand: bold doubles a letter, underline puts _ first
    page = "N\bNA\bAM\bME\bE\n  _\bt_\ba_\br \u2013 an archiver, N\bN\u00e9\b\u00e9e\be\n"
    plain = "NAME\n  tar \u2013 an archiver, N\u00e9e\n"
head, head_plain = "B\bBr\br\u00fc\b\u00fcc\bck\bke\be\n", "Br\u00fccke\n"
with open(os.path.join(d, "page-utf8.txt"), "wb") as f:
    f.write((head + page).encode("utf-8"))
with open(os.path.join(d, "page-latin1.txt"), "wb") as f:
    f.write((head + page).encode("latin-1", "replace"))
print((head_plain + plain).encode("utf-8").hex())
print((head_plain + plain).encode("latin-1", "replace").decode("latin-1").encode("utf-8").hex())
db = sqlite3.connect(os.path.join(d, "posts.txt"))
db.execute("create table posts (author text, body text)")
db.executemany("insert into posts values (?, ?)", [("amy", "cranes in the harbour"), ("bob", "ships at dawn")])
db.commit()
db.close()
other = "Rot: \x1b[31mHafen\x1b[0m und Kr\u00e4ne\f\nBr\u00fccke am Stra\u00dfenrand, caf\u00e9".encode("utf-8") + b"\xc3"
with open(os.path.join(d, "colours.txt"), "wb") as f:
    f.write(other)
# Its two colour sequences, removed by hand.
print(other.decode("utf-8", "replace").replace("\x1b[31m", "").replace("\x1b[0m", "").encode("utf-8").hex())
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 3u) << python;
    TS_IFProfile text;
    text._type = TS_FileType::TEXT;
    const Reading utf8 = ReadAll(text, dir.file("page-utf8.txt"));
    EXPECT_EQ(utf8.failure, "");
    EXPECT_EQ(utf8.text, FromHex(lines[0]));
    EXPECT_EQ(utf8.errors, "");
    const Reading latin1 = ReadAll(text, dir.file("page-latin1.txt"));
    EXPECT_EQ(latin1.failure, "");
    EXPECT_EQ(latin1.text, FromHex(lines[1]));
    const std::string told = dir.file("page-latin1.txt") + " is not UTF-8 text: it is read as ";
    EXPECT_EQ(latin1.errors.compare(0, told.size(), told), 0) << latin1.errors;
    const Reading colours = ReadAll(text, dir.file("colours.txt"));
    EXPECT_EQ(colours.text, FromHex(lines[2]));
    EXPECT_EQ(colours.errors, dir.file("colours.txt") + ", line 2: a byte that is not UTF-8 is read as U+FFFD\n");
    const std::string program = std::filesystem::canonical("/proc/self/exe").string();
    for (const std::string& path : {dir.file("posts.txt"), program}) {
        const Reading r = ReadAll(text, path);
        EXPECT_NE(r.failure, "") << path;
        EXPECT_EQ(r.text, "") << path;
        EXPECT_EQ(r.errors, path + ": not a text file (binary data); it is skipped\n") << path;
    }
}

// A file that begins with the signature of an image or an archive is binary
// data however few of its first bytes are controls: a PNG scan whose text
// chunk holds its caption, a ZIP of stored text and an office document (a
// stored ZIP), gzip of stored blocks, a JPEG and a GIF with a comment, a
// TIFF whose XMP packet is UTF-16 text (which would be read as UTF-16
// without a mark), and bzip2, xz and 7z archives, as text, CSV and JSON
// inputs alike; each is told as binary files are. Python's zipfile, gzip,
// bz2 and lzma write and read back the archives; the images are written by
// hand from their formats' headers. Texts that begin like a signature but
// are none are read as text.
TEST(TSInputFile, ImagesAndArchivesAreBinaryWhateverTheirShare) {
    ScratchDirectory dir("ts_signatures");
    const std::string python = test_support::runPython(R"PY(
import bz2, gzip, io, lzma, os, struct, sys, zipfile, zlib
d = sys.argv[1]
prose = ("The harbour cranes lifted the containers from the ship while the gulls circled over the pier. " * 60)
data = prose.encode("ascii")
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
files = {}
files["scan.png"] = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0))
                     + chunk(b"tEXt", b"Comment\x00" + data) + chunk(b"IDAT", zlib.compress(b"\x00\x00"))
                     + chunk(b"IEND", b""))
for name, members in (("notes.zip", {"notes.txt": data}),
                      ("report.docx", {"[Content_Types].xml": b"<?xml version=\"1.0\"?><Types/>",
                                       "word/document.xml": b"<w:document><w:t>" + data + b"</w:t></w:document>"})):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as z:
        for member, content in members.items():
            z.writestr(member, content)
    files[name] = buffer.getvalue()
    assert zipfile.ZipFile(io.BytesIO(files[name])).testzip() is None
files["notes.txt.gz"] = gzip.compress(data, compresslevel=0)
assert gzip.decompress(files["notes.txt.gz"]) == data
files["notes.txt.bz2"] = bz2.compress(data)
assert bz2.decompress(files["notes.txt.bz2"]) == data
files["notes.txt.xz"] = lzma.compress(data, format=lzma.FORMAT_XZ)
assert lzma.decompress(files["notes.txt.xz"]) == data
comment = data[:60000]
files["photo.jpg"] = b"\xff\xd8" + b"\xff\xfe" + struct.pack(">H", len(comment) + 2) + comment + b"\xff\xd9"
gif = b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0, 0, 0) + b"\x21\xfe"
for i in range(0, len(data), 255):
    block = data[i:i + 255]
    gif += bytes([len(block)]) + block
files["frame.gif"] = gif + b"\x00\x3b"
# An XMP packet in UTF-16 before the directory, which stands at 65538: the
# header's offset is no zero byte at an even place.
xmp = ("<x:xmpmeta><dc:description>" + prose + "</dc:description></x:xmpmeta>").encode("utf-16-le")
tiff = b"II*\x00" + struct.pack("<I", 65538) + xmp
tiff += b" \x00" * ((65538 - len(tiff)) // 2)
files["page.tif"] = tiff + struct.pack("<H", 1) + struct.pack("<HHII", 700, 1, len(xmp), 8) + struct.pack("<I", 0)
files["notes.7z"] = b"7z\xbc\xaf\x27\x1c\x00\x04" + data
for name, content in files.items():
    for ext in ("txt", "csv", "json"):
        with open(os.path.join(d, "%s.%s" % (name, ext)), "wb") as f:
            f.write(content)
    print(name, "compressed" if name[-3:] in ("bz2", ".xz") else "wide" if name.endswith(".tif") else "stored")
near = {"gif88.txt": "GIF88a is no GIF version. " * 20, "bzh.txt": "BZh9 is how bzip2 begins. " * 20,
        "pkzip.txt": "PKZIP made the format. " * 20, "7zip.txt": "7zip reads it. " * 20,
        "tiff.txt": "II* stands before the numbers. " * 20}
for name, content in near.items():
    with open(os.path.join(d, name), "w") as f:
        f.write(content)
    print(name, "text")
)PY",
                                                       {dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 15u) << python;
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(' '));
        const std::string kind = line.substr(name.size() + 1);
        if (kind == "text") {
            const Reading r = ReadAll(ProfileFor("txt"), dir.file(name));
            EXPECT_EQ(r.failure, "") << name;
            EXPECT_NE(r.text, "") << name;
            EXPECT_EQ(r.errors, "") << name;
            continue;
        }
        const std::string bytes = test_support::readWholeFile(dir.file(name + ".txt"));
        EXPECT_NE(TS_UFileLoader::BinarySignature(bytes.data(), bytes.size()), nullptr) << name;
        // The stored formats would pass the control share, and the TIFF
        // would be read as UTF-16.
        if (kind == "stored") {
            EXPECT_LE(TS_UFileLoader::BinaryShare(bytes.data(), bytes.size(), HV_String()), TS_UFileLoader::kBinaryShare)
                << name;
        } else if (kind == "wide") {
            EXPECT_EQ(TS_UnicodeConverter::UnmarkedWide(bytes.data(), TS_UFileLoader::kZeroByteWindow), "UTF-16LE");
        }
        for (const char* ext : {"txt", "csv", "json"}) {
            const std::string path = dir.file(name + "." + ext);
            const Reading r = ReadAll(ProfileFor(ext), path);
            EXPECT_NE(r.failure, "") << name << " " << ext;
            EXPECT_EQ(r.text, "") << name << " " << ext;
            EXPECT_EQ(r.errors, path + ": not a text file (binary data); it is skipped\n") << name << " " << ext;
        }
    }
}

// A text whose first line starts with "From " and whose next line is a
// header field is a saved mailbox: the user hears how many messages it holds
// (a "From " line after an empty line, followed by a header field), and the
// text is read whole all the same. Other texts that start with "From " are
// not.
TEST(TSInputFile, AMailboxAsTextIsTold) {
    ScratchDirectory dir("ts_input");
    const std::string mbox =
        "From amy@example.com Mon Jan  1 10:00:00 2024\nFrom: amy@example.com\nSubject: one\n\nFirst body.\n"
        "From here on the body goes on.\n\n"
        "From bob@example.com Tue Jan  2 10:00:00 2024\r\nTo: amy@example.com\r\n\r\nSecond body.\r\n\r\n"
        "From the desk of nobody\nthis line is no header field\n";
    struct Case {
        const char* name;
        std::string content;
        const char* told;
    };
    const Case cases[] = {
        {"box.txt", mbox, " looks like a mailbox of 2 messages; tessarin reads it as one plain text; save each message "
                          "as a .eml file to read them as e-mail\n"},
        {"prose.txt", "From here we go.\nIt was a long day: the end.\n", ""},
        {"late.txt", "Notes\n\nFrom amy@example.com Mon Jan  1\nFrom: amy@example.com\n", ""},
    };
    TS_IFProfile text;
    text._type = TS_FileType::TEXT;
    for (const Case& c : cases) {
        dir.write(c.name, c.content);
        const Reading r = ReadAll(text, dir.file(c.name));
        EXPECT_EQ(r.text, c.content) << c.name;
        EXPECT_EQ(r.errors, std::string(c.told).empty() ? "" : dir.file(c.name) + c.told) << c.name;
    }
}

// Bad input reaches the user: one line on standard error naming the file.
TEST(TSInputFile, BadInputIsToldOnStandardError) {
    ScratchDirectory dir("ts_input");
    std::string elf("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3E\0", 20);
    elf += std::string(200, 'x');
    dir.write("program.txt", elf);
    dir.write("late.txt", std::string(5000, 'a') + std::string(1, '\0') + "b");
    dir.write("empty.txt", "");
    std::filesystem::create_directories(dir.path / "folder.txt");
    TS_IFProfile text;
    text._type = TS_FileType::TEXT;
    struct Case {
        const char* name;
        const char* text;
        const char* told;  // after the path; "" for nothing
        bool fails;
    };
    const Case cases[] = {
        {"program.txt", "\x7F" "ELF\x02\x01\x01",
         " holds a zero byte at offset 7, so it may not be text: its text ends there\n", false},
        {"late.txt", nullptr, "", false},
        {"empty.txt", "", " is empty\n", false},
        {"folder.txt", "", ": cannot be opened: Is a directory\n", true},
        {"missing.txt", "", ": cannot be opened: No such file or directory\n", true},
    };
    for (const Case& c : cases) {
        const Reading r = ReadAll(text, dir.file(c.name));
        if (c.text != nullptr) {
            EXPECT_EQ(r.text, c.text) << c.name;
        }
        EXPECT_EQ(r.failure.empty(), !c.fails) << c.name << r.failure;
        EXPECT_EQ(r.errors, std::string(c.told).empty() ? "" : dir.file(c.name) + c.told) << c.name;
    }
    EXPECT_EQ(ReadAll(text, dir.file("late.txt")).text, std::string(5000, 'a'));
}

TEST(TSInputText, RootWithSeveralGroups) {
    TS_InputFileManager::_paths.clear();
    LogCapture log;
    TS_InputFileManager::AddFilePath(TS_IFProfile(), "in/a.txt", "", {});
    TS_InputFile& file = TS_InputFileManager::_paths.back();
    EXPECT_EQ(file.OutputName(), "a.txt");
    file.AddInputText({});
    EXPECT_EQ(file._text_groups[0]->front()->Root(), "a.txt");
    file.AddInputText({});
    EXPECT_EQ(file._text_groups[1]->front()->Root(), "a.txt-1");
    EXPECT_EQ(file._text_groups[0]->front()->Root(), "a.txt-0");
    TS_IFProfile json;
    json._type = TS_FileType::JSON;
    TS_InputFile records(json, "r.json", "r", {});
    records.AddInputText({});
    EXPECT_FALSE(records._text_groups[0]->front()->SupportsNetworkGeneration());
    TS_InputFileManager::_paths.clear();
}

}  // namespace
