// The mapping driver and the engines' per-text pipeline, run in process:
// engine pool, file map, stand-alone names, run totals, failing hand-overs,
// thesauri on entries without an origin, shared summary tables and the
// corpus totals of the full concept tables.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support/file_size_limit.h"
#include "post_processor/tspp_post_processor.h"
#include "tessarin/run/tessarin.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/language/ts_token_store.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/settings/ts_settings.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_settings.h"

using namespace halvorn;
using test_support::ScratchDirectory;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    if (!line.empty() && line.back() == separator) fields.emplace_back();
    return fields;
}

// Every regular file below `folder`, by its name relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> out;
    if (!fs::exists(folder)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), folder).string());
    return out;
}

struct MapResult {
    TS_Stats stats;
    std::uint32_t files = 0;
    std::uint32_t failed = 0;
    std::size_t engines = 0;
    std::string log;
};

class Mapping : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterStandardAttributeProfiles();
        TS_NetParser::ClearNetworkTypes();
        TS_OutputFileManager::ClearDirs();
        TSPP_Settings::_ts_format_files.clear();
        TS_Settings::_detect_languages = false;
        TS_Settings::_n_threads = 2;
        fs::create_directories(_dir.path / "in");
        fs::create_directories(Out());
        TS_OutputFileManager::_dir = HV_String(Out().string());
    }
    void TearDown() override {
        TS_NetParser::ClearNetworkTypes();
        TS_OutputFileManager::ClearDirs();
        TSPP_Settings::_ts_format_files.clear();
    }

    fs::path Out() const { return _dir.path / "out"; }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = _dir.path / "in" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // A plain text registered as "-if" does: English, named by its file.
    std::string AddText(const std::string& name, const std::string& text) {
        const std::string path = Write(name, text);
        TS_IFProfile profile;
        profile._type = TS_FileType::TEXT;
        TS_InputFileManager::AddFilePath(profile, path, HV_String(), {HV_String("English")});
        return path;
    }
    std::string AddCsv(const std::string& name, const std::string& text, const std::string& origin = "") {
        const std::string path = Write(name, text);
        TS_IFProfile profile;
        profile._type = TS_FileType::CSV;
        profile._field_delimiter = TS_UString(",");
        profile._field_container_char = TS_UString("\"");
        TS_InputFileField body;
        body._name = "body";
        profile.AddTextField(body);
        if (!origin.empty()) {
            TS_InputFileField field;
            field._name = origin;
            profile._origin_ontology = TS_Ontology::EVENT;
            profile.AddOriginField(field);
        }
        TS_InputFileManager::AddFilePath(profile, path, HV_String(), {HV_String("English")});
        return path;
    }

    MapResult Map() {
        MapResult result;
        test::LineLog log;
        {
            Tessarin driver;
            driver.Map();
            result.stats = driver.Stats();
            result.files = driver.NFiles();
            result.failed = driver.NFailedFiles();
            result.engines = driver.Engines().size();
        }
        result.log = log.Text();
        return result;
    }

    // The rows of file_map.csv by input path.
    std::map<std::string, std::vector<std::string>> FileMap() const {
        std::map<std::string, std::vector<std::string>> rows;
        for (const std::string& line : Lines(ReadFile(Out() / "file_map.csv"))) {
            const std::vector<std::string> fields = Split(line, ',');
            if (!fields.empty()) rows[fields[0]] = fields;
        }
        return rows;
    }

    test::SettingsStoreScope _store;
    ScratchDirectory _dir{"ts_mapping"};
};

bool HasLine(const std::string& log, const std::string& line) {
    for (const std::string& each : Lines(log))
        if (each == line) return true;
    return false;
}

// ------------------------------------------------------------- engine pool

TEST_F(Mapping, ThreeFilesOnTwoEnginesAreEachMappedOnce) {
    TS_Settings::_n_threads = 2;
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC);
    const std::vector<std::string> paths = {AddText("a.txt", "Mara met Jonas at the harbour.\n"),
                                            AddText("b.txt", "The valley report was late.\n"),
                                            AddText("c.txt", "Jonas wrote the report.\n")};
    const MapResult run = Map();
    EXPECT_TRUE(HasLine(run.log, "Processing 3 files"));
    EXPECT_TRUE(HasLine(run.log, "Creating 2 Engines"));
    EXPECT_EQ(run.engines, 2u);
    EXPECT_EQ(run.files, 3u);
    EXPECT_EQ(run.failed, 0u);
    for (const std::string& path : paths) EXPECT_EQ(test::Occurrences(run.log, " Priming: " + path + "\n"), 1u);
    EXPECT_NE(run.log.find("Tessarin Complete  "), std::string::npos);
    EXPECT_EQ(run.log.find("Internal error"), std::string::npos);
    const auto rows = FileMap();
    ASSERT_EQ(rows.size(), 3u);
    for (const std::string& path : paths) {
        ASSERT_EQ(rows.count(path), 1u) << path;
        // path, semantic, indexed semantic, meta, (no output), concepts per line
        const std::vector<std::string>& row = rows.at(path);
        ASSERT_EQ(row.size(), 6u);
        EXPECT_TRUE(fs::is_regular_file(row[1])) << row[1];
        EXPECT_EQ(fs::path(row[1]).filename().string(), fs::path(path).filename().string() + ".semantic.xml");
        for (std::size_t i = 2; i < row.size(); ++i) EXPECT_EQ(row[i], "") << i;
    }
}

TEST_F(Mapping, ThreadSettingBelowOneTakesTheProcessorsCappedByTheFiles) {
    const unsigned processors = std::thread::hardware_concurrency();
    for (const std::int32_t setting : {0, -1}) {
        SCOPED_TRACE(setting);
        TS_InputFileManager::_paths.clear();
        TS_Settings::_n_threads = setting;
        AddText("a.txt", "One text.\n");
        AddText("b.txt", "Another text.\n");
        const MapResult run = Map();
        const unsigned expected = processors == 0 ? 1u : std::min(processors, 2u);
        EXPECT_TRUE(HasLine(run.log, std::to_string(processors == 0 ? 1u : processors) + " Processors"));
        EXPECT_TRUE(HasLine(run.log, "Creating " + std::to_string(expected) + " Engines"));
        EXPECT_EQ(run.engines, expected);
        EXPECT_EQ(run.files, 2u);
    }
}

TEST_F(Mapping, NoInputFileCreatesNoEngineAndRunsThePostProcessorAlone) {
    const MapResult run = Map();
    EXPECT_TRUE(HasLine(run.log, "Processing 0 files"));
    EXPECT_TRUE(HasLine(run.log, "Creating 0 Engines"));
    EXPECT_EQ(run.engines, 0u);
    EXPECT_EQ(run.files, 0u);
    EXPECT_EQ(run.log.find("Priming"), std::string::npos);
    // The post-processor's banner and its (empty) corpus sums.
    const std::vector<std::string> lines = Lines(run.log);
    const auto banner = std::find(lines.begin(), lines.end(), " ------------- Running Post Processor -------------- ");
    ASSERT_NE(banner, lines.end());
    ASSERT_NE(banner + 1, lines.end());
    EXPECT_EQ(*(banner + 1), "Generating Corpus Sums");
    ASSERT_NE(banner + 2, lines.end());
    EXPECT_EQ((banner + 2)->rfind("Tessarin Complete  ", 0), 0u);
    EXPECT_EQ(run.stats.NElements, 0u);
}

TEST_F(Mapping, StandAloneWritesNoMapNoSummaryAndRenamesCollidingRoots) {
    TS_Settings::_mode = 1;
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC);
    AddText("one/x.txt", "Mara met Jonas.\n");
    AddText("two/x.txt", "Jonas met Mara.\n");
    AddText("three/x.txt", "Tobias stayed home.\n");
    const MapResult run = Map();
    EXPECT_EQ(run.failed, 0u);
    const std::vector<std::string> files = FilesBelow(Out());
    const std::set<std::string> written(files.begin(), files.end());
    EXPECT_EQ(written,
              (std::set<std::string>{"x.txt.semantic.xml", "x.txt-2.semantic.xml", "x.txt-3.semantic.xml"}));
    EXPECT_FALSE(fs::exists(Out() / "file_map.csv"));
}

TEST_F(Mapping, RunTotalsAddEveryTextOnce) {
    // Tokens, spaces and marks each count, and the reader ends every record
    // with a line end: 5 words + 4 spaces + 1 = 10, and 2 words + 1 space +
    // "." + 1 = 5.
    AddCsv("two.csv", "body\nalpha beta gamma delta epsilon\nalpha beta.\n");
    const MapResult run = Map();
    EXPECT_EQ(run.stats.NElements, 15u);
    EXPECT_EQ(run.files, 1u);
}

// ------------------------------------------------------------- failing hand-overs

TEST_F(Mapping, HandOversThatCannotMakeTheirFolderFailWithoutHanging) {
    // A folder 4,070 bytes long: file_map.csv fits in it, a GUID folder does
    // not (4,070 + 1 + 36 + 1 bytes is past the 4,096-byte path limit).
    std::string path = _dir.path.string();
    ASSERT_LT(path.size(), 3000u);
    while (path.size() < 4070) {
        const std::size_t room = 4070 - path.size() - 1;
        path += "/" + std::string(std::min<std::size_t>(room, 200), 'd');
    }
    ASSERT_EQ(path.size(), 4070u);
    fs::create_directories(path);
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC);
    AddText("a.txt", "One.\n");
    AddText("b.txt", "Two.\n");
    AddText("c.txt", "Three.\n");
    TS_OutputFileManager::_dir = HV_String(path);
    auto done = std::async(std::launch::async, [this] { return Map(); });
    if (done.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        ADD_FAILURE() << "the run hangs";
        std::_Exit(1);
    }
    const MapResult run = done.get();
    // Every input file has its row, without outputs.
    const std::vector<std::string> rows = Lines(ReadFile(path + "/file_map.csv"));
    ASSERT_EQ(rows.size(), 3u);
    for (const std::string& row : rows) EXPECT_EQ(row.substr(row.find(',')), ",,,,,") << row;
    EXPECT_EQ(test::Occurrences(run.log, "Engine Run Exception\n"), 3u);
    EXPECT_EQ(run.failed, 3u);
    EXPECT_EQ(run.files, 3u);
    EXPECT_NE(run.log.find("Tessarin Complete  "), std::string::npos);
}

// ------------------------------------------------------------- pipeline

TEST_F(Mapping, EntriesWithoutAnOriginGetThesaurusReplacements) {
    const std::string thesaurus = Write("universal.tsv",
                                        "conceptFrom\tconceptTo\tmetaOntology\tnodeType\n"
                                        "Mara Delacroix\tmara_delacroix\tagent\tspecific\n"
                                        "harbour\tport\tlocation\tgeneric\n");
    TS_Settings::AddUniversalThesaurus(HV_String(thesaurus), false);
    TS_Settings::LoadUniversalThesaurus();
    TS_NetParser::AddNetworkType(TS_OutputFile::TESSARIN_FORMAT);
    AddCsv("posts.csv", "body\nMara Delacroix reached the harbour.\nThe harbour was quiet.\n");
    const MapResult run = Map();
    EXPECT_EQ(run.failed, 0u);
    // One name and two harbours, in records without an origin field.
    EXPECT_EQ(run.stats.NUTReplacements, 3u);
    const auto tables = FilesBelow(Out());
    std::string full;
    for (const std::string& name : tables)
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".tsf.tsv") == 0) full = ReadFile(Out() / name);
    EXPECT_NE(full.find("mara_delacroix\t"), std::string::npos) << full;
    EXPECT_NE(full.find("port\t"), std::string::npos) << full;
}

TEST_F(Mapping, AnEmptyTextFileMapsWithoutAnError) {
    TS_NetParser::AddNetworkType(TS_OutputFile::SEMANTIC);
    const std::string empty = AddText("empty.txt", "");
    AddText("full.txt", "Mara met Jonas.\n");
    const MapResult run = Map();
    EXPECT_EQ(run.failed, 0u);
    EXPECT_EQ(run.log.find("Internal error"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("<TESSARIN ERROR>"), std::string::npos);
    EXPECT_EQ(FileMap().count(empty), 1u);
}

// A document whose tokens the engine cannot hold fails by name, as an
// allocation failure does, and the run goes on: the documents after it, on
// the same engine, are mapped and written.
TEST_F(Mapping, ADocumentThatRunsOutOfMemoryFailsByNameAndTheOthersAreMapped) {
    TS_Settings::_n_threads = 1;
    TS_NetParser::AddNetworkType(TS_OutputFile::REDUCED_TESSARIN_FORMAT);
    const std::size_t before = TS_TokenStore::_max_entries;
    TS_TokenStore::_max_entries = 40;
    const std::string big = AddText("big.txt", "Mara met Jonas at the harbour and they talked about the crane "
                                               "and the boats until the evening came over the water.\n");
    const std::string small = AddText("small.txt", "Jonas left early.\n");
    test::ErrorCapture told;
    const MapResult run = Map();
    TS_TokenStore::_max_entries = before;
    EXPECT_EQ(run.files, 2u);
    EXPECT_EQ(run.failed, 1u);
    EXPECT_EQ(told.Text(), big + ": the file could not be mapped: the memory ran out\n");
    EXPECT_NE(run.log.find("std::exception caught file:"), std::string::npos);
    const auto rows = FileMap();
    ASSERT_EQ(rows.count(small), 1u);
    const std::vector<std::string> files = FilesBelow(Out());
    EXPECT_NE(std::find_if(files.begin(), files.end(),
                           [](const std::string& f) { return fs::path(f).filename() == "small.txt.rtsf.tsv"; }),
              files.end());
    EXPECT_EQ(std::find_if(files.begin(), files.end(),
                           [](const std::string& f) { return fs::path(f).filename() == "big.txt.rtsf.tsv"; }),
              files.end());
}

TEST_F(Mapping, TextsOfOneCsvShareOneSummaryFileAndOneSetOfTables) {
    TS_NetParser::AddNetworkType(TS_OutputFile::TESSARIN_FORMAT);
    TS_NetParser::AddNetworkType(TS_OutputFile::REDUCED_TESSARIN_FORMAT);
    AddCsv("posts.csv", "body,author\nMara spoke first.,mara\nJonas answered later.,jonas\n", "author");
    const MapResult run = Map();
    EXPECT_EQ(run.failed, 0u);
    const std::vector<std::string> files = FilesBelow(Out());
    std::set<std::string> names;
    std::string summary;
    for (const std::string& file : files) {
        names.insert(fs::path(file).filename().string());
        if (fs::path(file).filename() == "posts.csv.summary.tsv") summary = ReadFile(Out() / file);
    }
    EXPECT_EQ(names, (std::set<std::string>{"file_map.csv", "posts.csv.summary.tsv", "posts.csv.tsf.tsv",
                                            "posts.csv.rtsf.tsv", "posts.csv.indexed_sentiment.tsv"}));
    EXPECT_EQ(files.size(), names.size());
    // Both texts' tables, one after the other.
    const std::size_t mara = summary.find("Mara");
    const std::size_t jonas = summary.find("Jonas");
    ASSERT_NE(mara, std::string::npos);
    ASSERT_NE(jonas, std::string::npos);
    EXPECT_LT(mara, jonas);
}

TEST_F(Mapping, FullTablesOfTwoFilesEndEachConceptRowWithItsCorpusTotal) {
    TS_NetParser::AddNetworkType(TS_OutputFile::TESSARIN_FORMAT);
    const std::string a = AddText("a.txt", "The harbour opened. The harbour closed. A harbour again.\n");
    const std::string b = AddText("b.txt", "Ships left the harbour.\n");
    const MapResult run = Map();
    EXPECT_EQ(run.failed, 0u);
    // The frequency is the 26th field; the corpus total, added last, the 29th.
    std::vector<long> frequencies;
    std::vector<long> totals;
    for (const std::string& file : FilesBelow(Out())) {
        if (file.find(".tsf.tsv") == std::string::npos) continue;
        for (const std::string& line : Lines(ReadFile(Out() / file))) {
            const std::vector<std::string> fields = Split(line, '\t');
            if (fields.empty() || fields[0] != "harbour") continue;
            ASSERT_EQ(fields.size(), 29u) << line;
            frequencies.push_back(std::stol(fields[25]));
            totals.push_back(std::stol(fields[28]));
        }
    }
    ASSERT_EQ(frequencies.size(), 2u);
    EXPECT_EQ(frequencies[0] + frequencies[1], 4);
    EXPECT_EQ(totals, (std::vector<long>{4, 4}));
    // The file map names both inputs; the post-processor got both tables.
    const auto rows = FileMap();
    EXPECT_EQ(rows.count(a), 1u);
    EXPECT_EQ(rows.count(b), 1u);
}

using test_support::FileSizeLimit;

// The file map is a table of the run: written whole under its name or not
// at all. A map that cannot be written (here larger than any file may be,
// while every input's own files fit) is removed, named with the system's
// reason, and fails the run once the post-processor has run.
TEST_F(Mapping, AFileMapThatCannotBeWrittenIsNotLeftHalfWritten) {
    TS_NetParser::AddNetworkType(TS_OutputFile::REDUCED_TESSARIN_FORMAT);
    std::vector<std::string> inputs;
    for (int i = 0; i < 40; ++i)
        inputs.push_back(AddText("a-long-name-for-the-file-map-row-" + std::to_string(i) + ".txt", "x\n"));
    std::string failure;
    std::size_t largestOther = 0;
    {
        FileSizeLimit limit(2048);
        if (!limit.Ok()) GTEST_SKIP() << "cannot limit the file size here";
        try {
            Map();
        } catch (const TS_InputRefusal& e) {
            failure = e.UserLine();
        }
    }
    EXPECT_EQ(failure, Out().string() + "/file_map.csv could not be written (" + std::strerror(EFBIG) +
                           "); the run has no file map");
    for (const std::string& file : FilesBelow(Out())) {
        EXPECT_EQ(file.find("file_map.csv"), std::string::npos) << file;
        largestOther = std::max<std::size_t>(largestOther, fs::file_size(Out() / file));
    }
    // Every input's own tables were written.
    EXPECT_EQ(FilesBelow(Out()).size(), 2 * inputs.size());
    EXPECT_LT(largestOther, 2048u);
}

// A record file whose mapping runs past the delay tells, on the log, how many
// records and bytes of its size it has read: at most once per interval and
// once at its end, unless its last line said the same; a short run tells
// nothing. The clock is the test's own: each reading is half a second after
// the one before (hand-worked: the start reads 0, record k is read at k/2
// seconds, so the 2 s delay is met at record 4 and the 1 s interval at
// every second record after it). A record's bytes are its line's end.
TEST_F(Mapping, ALongRecordFileTellsHowFarItIs) {
    TS_Settings::_n_threads = 1;
    std::string csv = "body\n";
    std::vector<std::size_t> ends;
    for (int i = 0; i < 11; ++i) {
        csv += "record number " + std::to_string(i) + "\n";
        ends.push_back(csv.size());
    }
    struct Restore {
        ~Restore() { TS_Engine::_progress_timing = TS_ProgressTiming(); }
    } restore;
    const std::string size = std::to_string(csv.size());
    struct Case {
        double step;  // seconds between two readings of the clock
        std::vector<int> records;
    };
    // Record 11 is read too soon after record 10's line; the end tells it.
    const Case cases[] = {{0.5, {4, 6, 8, 10, 11}}, {0.0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TS_InputFileManager::_paths.clear();
        const std::string path = AddCsv("posts.csv", csv);
        std::atomic<int> readings{0};
        const double step = c.step;
        TS_Engine::_progress_timing.clock = [&readings, step] { return step * readings++; };
        const MapResult run = Map();
        EXPECT_EQ(run.failed, 0u);
        std::vector<std::string> told;
        for (const std::string& line : Lines(run.log))
            if (line.rfind(path + ": ", 0) == 0 && line.find(" bytes read") != std::string::npos) told.push_back(line);
        std::vector<std::string> expected;
        for (const int records : c.records)
            expected.push_back(path + ": " + std::to_string(records) + " records, " +
                               std::to_string(ends[static_cast<std::size_t>(records) - 1]) + " of " + size +
                               " bytes read");
        EXPECT_EQ(told, expected);
    }
}

}  // namespace
