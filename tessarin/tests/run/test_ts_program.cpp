// The tessarin program as a process: help, version, command-line errors, a
// run from options over encrypted default settings, a run from a settings
// file, and a run in which one input file fails. The statuses hold in the
// sanitizer build, whose leak check would change them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "encryptor/ts_encryptor.h"
#include "test_support/pipe_writer.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "test_support/whole_file.h"
#include "ts_test_demo.h"
#include "ts_test_hex.h"
#include "ts_test_log_capture.h"
#include "ts_test_memory_bound.h"

using halvorn::test::Occurrences;
using test_support::ProcessRun;
using test_support::ScratchDirectory;
namespace fs = std::filesystem;

namespace {

const char* const kKey = "00112233445566778899AABBCCDDEEFF";
const char* const kIV = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

// Default settings that only turn language detection off.
const char* const kPlainDefaults =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tessarin><Output/><Settings><LanguageDetection>"
    "<DetectLanguages>false</DetectLanguages></LanguageDetection></Settings></Tessarin>\n";

// The key settings for the child processes, removed afterwards.
class KeyEnvironment {
public:
    KeyEnvironment() {
        ::setenv(halvorn::TS_Encryptor::kKeyVariable, kKey, 1);
        ::setenv(halvorn::TS_Encryptor::kIVVariable, kIV, 1);
    }
    ~KeyEnvironment() {
        ::unsetenv(halvorn::TS_Encryptor::kKeyVariable);
        ::unsetenv(halvorn::TS_Encryptor::kIVVariable);
    }
};

class Program : public ::testing::Test {
protected:
    ProcessRun Run(const std::vector<std::string>& arguments) {
        return test_support::runProcess(TESSARIN_PATH, arguments, _dir.path.string());
    }
    // Encrypts the default settings into ./defaults.stg.enc with the tool.
    void Defaults(const std::string& xml) {
        _dir.write("defaults.xml", xml);
        const ProcessRun run = test_support::runProcess(TS_ENCRYPT_PATH, {"encrypt", "defaults.xml", "defaults.stg.enc"},
                                                        _dir.path.string());
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    // A settings file over `inputs` writing semantic networks into ./out,
    // with `more` settings elements.
    std::string Settings(const std::vector<std::string>& inputs, const std::string& more = "") {
        std::string xml = "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>out</Directory><InputFiles>";
        for (const std::string& input : inputs) xml += "<InputFile>" + input + "</InputFile>";
        xml += "</InputFiles></Output><Settings><GenerateNetworkType>semantic</GenerateNetworkType>" + more +
               "<LanguageDetection><DetectLanguages>false</DetectLanguages></LanguageDetection></Settings>"
               "</Tessarin>\n";
        _dir.write("settings.xml", xml);
        return "settings.xml";
    }
    // The rows of out/file_map.csv: input path, then five output paths.
    std::vector<std::vector<std::string>> FileMap() const {
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(_dir.read("out/file_map.csv"));
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::string field;
            std::istringstream cells(line);
            while (std::getline(cells, field, ',')) fields.push_back(field);
            while (fields.size() < 6) fields.emplace_back();
            rows.push_back(fields);
        }
        return rows;
    }

    KeyEnvironment _keys;
    ScratchDirectory _dir{"ts_program"};
};

// The last two lines of a completed run, and the runtime's form.
void ExpectEnding(const ProcessRun& run, const std::string& verdict) {
    const std::vector<std::string> lines = run.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], verdict);
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("Runtime  [0-9]+ seconds"))) << lines.back();
}

TEST_F(Program, WithoutArgumentsPrintsTheHelp) {
    const ProcessRun run = Run({});
    EXPECT_EQ(run.status, 255);
    ASSERT_FALSE(run.lines().empty());
    EXPECT_EQ(run.lines().front(), "Options");
    EXPECT_TRUE(run.hasLine("----one of the following two options must be present----"));
    EXPECT_EQ(run.errors, "");
}

TEST_F(Program, VersionAloneAndAmongOtherOptions) {
    const ProcessRun version = Run({"-v"});
    EXPECT_EQ(version.status, 1);
    EXPECT_EQ(version.lines(), std::vector<std::string>{"1.0.0.23"});

    const ProcessRun mixed = Run({"-v", "-csv"});
    EXPECT_EQ(mixed.status, 255);
    EXPECT_TRUE(mixed.hasLine("-v : is an unknown option"));
    EXPECT_TRUE(mixed.hasLine("Options"));
    EXPECT_NE(mixed.output.find("Internal error:"), std::string::npos);
    EXPECT_NE(mixed.output.find("Invalid command line option"), std::string::npos);
    EXPECT_FALSE(mixed.hasLine("Exited normally"));
}

TEST_F(Program, AnInputWithoutAnOutputIsRefused) {
    _dir.write("a.txt", "Some text.\n");
    const ProcessRun run = Run({"-if", "a.txt"});
    EXPECT_EQ(run.status, 255);
    EXPECT_TRUE(run.hasLine("has_output=0 has_input=1"));
    EXPECT_NE(run.output.find("Invalid command line options"), std::string::npos);
}

TEST_F(Program, CsvOptionsOverEncryptedDefaultsLogTheirLinesThenRun) {
    Defaults(kPlainDefaults);
    _dir.write("data.csv", "body,author\nMara met Jonas at the harbour.,mara\nJonas left early.,jonas\n");
    const ProcessRun run = Run({"-ift", "csv", "-text_field", "body", "-if", "data.csv", "-csv"});
    ASSERT_EQ(run.status, 1) << run.output;
    const std::vector<std::string> lines = run.lines();
    const std::vector<std::string> head = {"Processing arg1 :",
                                           "-ift",
                                           "Setting input file type:csv",
                                           "Processing arg3 :",
                                           "-text_field",
                                           "Setting input file text field:body",
                                           "Processing arg5 :",
                                           "-if",
                                           "File type:csv Setting to:CSV",
                                           "No delimiter defined. <comma> will be used by default"};
    ASSERT_GT(lines.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
    // Line 11: the text field and the registration lines, then line 12.
    EXPECT_EQ(lines[head.size()].rfind("Adding new text field:body", 0), 0u) << lines[head.size()];
    const auto added = std::find(lines.begin(), lines.end(), "Adding input file:data.csv");
    ASSERT_NE(added, lines.end());
    const std::vector<std::string> tail = {"Processing arg7 :", "-csv", "Setting output CSV:1",
                                           "has_output=1 has_input=1"};
    ASSERT_GT(lines.end() - added, static_cast<long>(tail.size()));
    EXPECT_EQ(std::vector<std::string>(added + 1, added + 1 + tail.size()), tail);
    // Then the run, to its end.
    EXPECT_TRUE(run.hasLine("Processing 1 files"));
    EXPECT_NE(run.output.find("\nNElements               "), std::string::npos);
    ExpectEnding(run, "Exited normally");
    // The reduced table in the file's folder under ./, and the file map.
    bool table = false;
    for (const auto& entry : fs::recursive_directory_iterator(_dir.path))
        table = table || entry.path().filename() == "data.csv.rtsf.tsv";
    EXPECT_TRUE(table);
    EXPECT_TRUE(_dir.exists("file_map.csv"));
}

TEST_F(Program, ACsvAskedForNetworksSaysOnceThatItGivesTheTablesOnly) {
    Defaults("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tessarin><Output/><Settings><LanguageDetection>"
             "<DetectLanguages>false</DetectLanguages></LanguageDetection></Settings></Tessarin>\n");
    _dir.write("data.csv", "body,author\nMara met Jonas at the harbour.,mara\nJonas left early.,jonas\n");
    fs::create_directories(_dir.path / "out");
    const ProcessRun run = Run({"-ift", "csv", "-text_field", "body", "-index_field", "author", "-if", "data.csv",
                                "-semantic", "-dynetml", "-csv", "-od", "out"});
    ASSERT_EQ(run.status, 1) << run.output << run.errors;
    // The index field adds the indexed semantic network to the requests.
    const std::string told = "data.csv: record files (CSV, JSON) give the tables only; not written: semantic network, "
                             "indexed semantic network, meta network";
    const std::vector<std::string> lines = run.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), told), 1) << run.output;
    std::istringstream errors(run.errors);
    std::vector<std::string> errorLines;
    for (std::string line; std::getline(errors, line);) errorLines.push_back(line);
    EXPECT_EQ(std::count(errorLines.begin(), errorLines.end(), "tessarin: " + told), 1) << run.errors;
    EXPECT_FALSE(run.hasLine("No dynetml files specified"));
    ExpectEnding(run, "Exited normally");
    const auto rows = FileMap();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"data.csv", "", "", "", "", ""}));
}

TEST_F(Program, ASettingsFileAsTheOnlyArgument) {
    _dir.write("a.txt", "Mara met Jonas at the harbour. They spoke.\n");
    const ProcessRun run = Run({Settings({"a.txt"})});
    ASSERT_EQ(run.status, 1) << run.output;
    EXPECT_FALSE(run.hasLine("has_output=1 has_input=1"));
    ExpectEnding(run, "Exited normally");
    const auto rows = FileMap();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "a.txt");
    EXPECT_TRUE(fs::is_regular_file(_dir.path / rows[0][1])) << rows[0][1];
}

TEST_F(Program, AnUnreadablePdfFailsTheRunAndTheOtherFilesComplete) {
    _dir.write("a.txt", "Mara met Jonas at the harbour.\n");
    _dir.write("broken.pdf", "%PDF-1.4\nthis is no document at all\n");
    _dir.write("b.txt", "Jonas wrote the valley report.\n");
    const ProcessRun run = Run({Settings({"a.txt", "broken.pdf", "b.txt"})});
    EXPECT_EQ(run.status, 255) << run.output;
    ExpectEnding(run, "Exited with errors in 1 input file(s)");
    EXPECT_FALSE(run.hasLine("Exited normally"));
    // The statistics are printed as usual.
    EXPECT_NE(run.output.find("NElements               "), std::string::npos);
    const auto rows = FileMap();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        if (row[0] == "broken.pdf") {
            EXPECT_EQ(row[1], "");
            continue;
        }
        const fs::path network = _dir.path / row[1];
        ASSERT_TRUE(fs::is_regular_file(network)) << row[0];
        const std::string text = _dir.read(fs::relative(network, _dir.path).string());
        EXPECT_NE(text.find("</DynamicMetaNetwork>"), std::string::npos) << row[0];
    }
}

// The links of a DyNetML file, as "source-target".
std::set<std::string> Links(const std::string& xml) {
    std::set<std::string> links;
    const std::regex link("<link source=\"([^\"]*)\" target=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), link); it != std::sregex_iterator(); ++it)
        links.insert((*it)[1].str() + "-" + (*it)[2].str());
    return links;
}

TEST_F(Program, APlainTextsConceptsAreLinkedByTheirWindowAlone) {
    // Worked by hand. The concepts, in order: Mara met Jonas | Jonas met Lena
    // at the harbour (7 distinct). Word windows of width 2 link each concept
    // to the next two: Mara-met, Mara-Jonas; met-Jonas (twice); Jonas-Jonas,
    // Jonas-met (kept as met-Jonas); Jonas-met, Jonas-Lena; met-Lena, met-at;
    // Lena-at, Lena-the; at-the, at-harbour; the-harbour: 12 links. Sentence
    // windows of width 1 link each concept to the later ones of its
    // sentence: 3 in the first, 15 in the second, met-Jonas in both: 17.
    // Every two concepts of the text would be 21 links and two self-loops.
    // Besides, the placeholder origin and the document link to each concept.
    _dir.write("a.txt", "Mara met Jonas. Jonas met Lena at the harbour.\n");
    const std::vector<std::string> concepts = {"Mara", "met", "Jonas", "Lena", "at", "the", "harbour"};
    struct Case {
        std::string settings;
        std::set<std::string> window;
    };
    const Case cases[] = {
        {"",
         {"Mara-met", "Mara-Jonas", "met-Jonas", "Jonas-Jonas", "Jonas-Lena", "met-Lena", "met-at", "Lena-at",
          "Lena-the", "at-the", "at-harbour", "the-harbour"}},
        {"<SearchType>sentence</SearchType><SearchWidth>1</SearchWidth>",
         {"Mara-met", "Mara-Jonas", "met-Jonas", "Jonas-Lena", "Jonas-at", "Jonas-the", "Jonas-harbour", "met-Lena",
          "met-at", "met-the", "met-harbour", "Lena-at", "Lena-the", "Lena-harbour", "at-the", "at-harbour",
          "the-harbour"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(_dir.path / "out");
        const ProcessRun run = Run({Settings({"a.txt"}, c.settings)});
        ASSERT_EQ(run.status, 1) << run.output;
        const auto rows = FileMap();
        ASSERT_EQ(rows.size(), 1u);
        std::set<std::string> expected = c.window;
        for (const std::string& concept : concepts) {
            expected.insert("Default Text-" + concept);
            expected.insert("a.txt-" + concept);
        }
        EXPECT_EQ(Links(_dir.read(fs::relative(_dir.path / rows[0][1], _dir.path).string())), expected)
            << c.settings;
    }
}

}  // namespace

namespace {

// A run whose files may not grow past a size just below the semantic
// network's (a full disk made by construction: the shell ignores SIGXFSZ, so
// a longer write fails with EFBIG). The C library writes a file out in whole
// buffers while it is written and the rest when it is closed, so only the
// network's last write fails. The run ends with its failure status, and no
// network is left under its final name or as a temporary.
TEST_F(Program, ANetworkWhoseLastWriteFailsFailsTheRun) {
    _dir.write("a.txt", "Mara met Jonas at the harbour.\n");
    const std::string settings = Settings({"a.txt"});
    const ProcessRun whole = Run({settings});
    ASSERT_EQ(whole.status, 1) << whole.output;
    const auto rows = FileMap();
    ASSERT_EQ(rows.size(), 1u);
    const fs::path network = _dir.path / rows[0][1];
    ASSERT_TRUE(fs::is_regular_file(network));
    const std::uintmax_t size = fs::file_size(network);
    const std::uintmax_t blocks = (size - 1) / 512;  // the shell's limit counts 512-byte blocks
    const std::uintmax_t buffer = 4096;
    if (size % buffer <= size - blocks * 512) GTEST_SKIP() << "the network's last write would not pass the limit";
    for (const auto& entry : fs::recursive_directory_iterator(_dir.path))
        if (entry.is_regular_file() && entry.path() != network) {
            ASSERT_LT(entry.file_size(), blocks * 512) << entry.path() << " would fail first";
        }
    fs::remove_all(_dir.path / "out");
    fs::remove(_dir.path / "file_map.csv");

    const ProcessRun limited = test_support::runProcess(
        "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + " && exec \"$0\" \"$@\"",
                    TESSARIN_PATH, settings},
        _dir.path.string());
    EXPECT_EQ(limited.status, 255) << limited.output;
    EXPECT_NE(limited.output.find("Failed to write unicode file"), std::string::npos) << limited.output;
    EXPECT_FALSE(limited.hasLine("Exited normally"));
    EXPECT_FALSE(fs::exists(network)) << "a half-written network under its final name";
    EXPECT_FALSE(fs::exists(network.string() + ".tmp"));
}

// Every file below `folder` by its path relative to it, with its size.
std::map<std::string, std::uintmax_t> Listing(const fs::path& folder) {
    std::map<std::string, std::uintmax_t> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : "")] =
            entry.is_regular_file() ? entry.file_size() : 0;
    return files;
}

std::string Shown(const std::map<std::string, std::uintmax_t>& files) {
    std::string text;
    for (const auto& [name, size] : files) text += name + " " + std::to_string(size) + "\n";
    return text;
}

// The tab-separated fields of each line of `text`.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

// Runs tessarin with `arguments` in the fixture's folder, its outputs going
// to disk/out on a disk too small for them: a 256 KiB tmpfs mounted for the
// run alone (a user and mount namespace of its own), the outputs copied to
// after/ for the test to read. False when no such disk can be mounted here.
bool RunOnSmallDisk(const fs::path& folder, const std::vector<std::string>& arguments, ProcessRun& run) {
    fs::create_directories(folder / "disk");
    std::vector<std::string> command = {
        "--user", "--map-root-user", "--mount", "/bin/sh", "-c",
        "mount -t tmpfs -o size=256k tmpfs disk || exit 97; mkdir disk/out; \"$0\" \"$@\"; status=$?; "
        "cp -a disk/out after; exit $status",
        TESSARIN_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back("-od");
    command.push_back("disk/out");
    run = test_support::runProcess("/usr/bin/unshare", command, folder.string());
    return run.status != 97 && fs::exists(folder / "after");
}

// The same under a limit of 256 KiB on the size of any file the run writes
// (SIGXFSZ ignored, so a write past it fails with EFBIG); the outputs go to
// after/ directly.
ProcessRun RunUnderFileSizeLimit(const fs::path& folder, const std::vector<std::string>& arguments,
                                 const std::string& blocks = "512") {
    fs::create_directories(folder / "after");
    std::vector<std::string> command = {"-c", "trap '' XFSZ; ulimit -f " + blocks + " && exec \"$0\" \"$@\"",
                                        TESSARIN_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back("-od");
    command.push_back("after");
    return test_support::runProcess("/bin/sh", command, folder.string());
}

// A table is whole or absent: an input whose summary table fills the disk
// leaves none of its tables under a final name and no temporary file, says
// so on standard error with the system's reason, and the run goes on with
// the next input, whose tables are written whole (the corpus totals added);
// the run ends with status 255. On a small tmpfs where one can be mounted,
// and under a file-size limit everywhere.
TEST_F(Program, AnInputWhoseTableCannotBeWrittenKeepsNoTable) {
    Defaults("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tessarin><Output/><Settings><NThreads>1</NThreads>"
             "<GenerateNetworkType>tessarin_format</GenerateNetworkType><LanguageDetection>"
             "<DetectLanguages>false</DetectLanguages></LanguageDetection></Settings></Tessarin>\n");
    // About a megabyte of summary rows (one a token), against a disk of 256 KiB.
    std::string big;
    for (int i = 0; i < 5000; ++i) big += "harbor crane depot pier\n";
    _dir.write("big.txt", big);
    _dir.write("small.txt", "Mara met Jonas at the harbour.\n");
    const std::vector<std::string> arguments = {"-if", "big.txt", "-if", "small.txt", "-csv"};
    struct Variant {
        std::string name;
        std::string reason;  // what strerror says of the failed write
        ProcessRun run;
    };
    std::vector<Variant> variants;
    ProcessRun onDisk;
    if (RunOnSmallDisk(_dir.path, arguments, onDisk)) variants.push_back({"tmpfs", std::strerror(ENOSPC), onDisk});
    const fs::path limited = _dir.path / "limited";
    fs::create_directories(limited);
    for (const char* name : {"defaults.stg.enc", "big.txt", "small.txt"})
        fs::copy_file(_dir.path / name, limited / name);
    variants.push_back({"file-size limit", std::strerror(EFBIG), RunUnderFileSizeLimit(limited, arguments)});
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const fs::path after = (v.name == "tmpfs" ? _dir.path : _dir.path / "limited") / "after";
        EXPECT_EQ(v.run.status, 255) << v.run.output;
        const std::map<std::string, std::uintmax_t> files = Listing(after);
        // The output folder as a whole: the file map and one folder an input.
        std::string bigFolder, smallFolder;
        std::set<std::string> names;
        for (const auto& [name, size] : files) {
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << Shown(files);
            if (name.find('/') == name.size() - 1) continue;
            const std::string folder = name.substr(0, name.find('/') + 1);
            const std::string file = name.substr(name.find('/') + 1);
            names.insert(file);
            if (file.rfind("small.txt.", 0) == 0) smallFolder = folder;
        }
        for (const auto& [name, size] : files)
            if (name.size() == 37 && name.back() == '/' && name != smallFolder) bigFolder = name;
        ASSERT_FALSE(bigFolder.empty()) << Shown(files);
        ASSERT_FALSE(smallFolder.empty()) << Shown(files);
        EXPECT_EQ(names, (std::set<std::string>{"file_map.csv", "small.txt.tsf.tsv", "small.txt.rtsf.tsv",
                                                "small.txt.summary.tsv"}))
            << Shown(files);
        EXPECT_EQ(files.size(), 6u) << Shown(files);  // the two folders, the map and the three tables
        EXPECT_TRUE(std::regex_match(
            v.run.errors, std::regex("big\\.txt: (disk/out|after)/" + bigFolder.substr(0, 36) +
                                     "/big\\.txt\\.summary\\.tsv could not be written \\(" + v.reason +
                                     "\\); no table of this input is kept\n")))
            << v.run.errors;
        ExpectEnding(v.run, "Exited with errors in 1 input file(s)");
        // The next input's full table ends each row with the corpus total.
        const std::string full = test_support::readWholeFile((after / smallFolder / "small.txt.tsf.tsv").string());
        const auto rows = Rows(full);
        ASSERT_FALSE(rows.empty());
        for (const auto& row : rows) EXPECT_EQ(row.size(), 29u) << row[0];
        // Both inputs have their rows in the file map, the failed one without outputs.
        const std::string map = test_support::readWholeFile((after / "file_map.csv").string());
        EXPECT_EQ(map, "big.txt,,,,,\nsmall.txt,,,,,\n");
    }
}

// A corpus total that cannot be added (the rewrite of a full table past the
// disk) leaves the table of 28 fields the mapping wrote, says so with the
// system's reason, and fails the run. The tables are wide (a long category
// attribute a concept), the summary small, so that a file-size limit between
// the mapped and the rewritten table's size stops the rewrite alone.
TEST_F(Program, AFullTableThatCannotTakeItsCorpusTotalsKeepsItsFields) {
    std::string words;
    std::string thesaurus = "conceptFrom\tconceptTo\tmetaOntology\tnodeType\tcategory\n";
    for (int i = 0; i < 1000; ++i) {
        const std::string word = "w" + std::to_string(1000 + i);
        words += word + " ";
        thesaurus += word + "\t" + word + "\tknowledge\tgeneric\t" + std::string(200, 'c') + "\n";
    }
    _dir.write("t.txt", words + "\n");
    _dir.write("dt.tsv", thesaurus);
    _dir.write("settings.xml",
               "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>out</Directory><InputFiles><InputFile>t.txt"
               "</InputFile></InputFiles></Output><Settings><NThreads>1</NThreads><GenerateNetworkType>tessarin_format"
               "</GenerateNetworkType><DomainThesauri><DomainThesaurus>dt.tsv</DomainThesaurus></DomainThesauri>"
               "<LanguageDetection><DetectLanguages>false</DetectLanguages></LanguageDetection></Settings>"
               "</Tessarin>\n");
    fs::create_directories(_dir.path / "out");
    const ProcessRun whole = Run({"settings.xml"});
    ASSERT_EQ(whole.status, 1) << whole.errors;
    std::string wholePath;
    std::uintmax_t summary = 0;
    for (const auto& [name, size] : Listing(_dir.path / "out")) {
        if (name.find("t.txt.tsf.tsv") != std::string::npos) wholePath = name;
        if (name.find("t.txt.summary.tsv") != std::string::npos) summary = size;
    }
    ASSERT_FALSE(wholePath.empty());
    const auto totals = Rows(_dir.read("out/" + wholePath));
    // The mapping's table is the rewritten one without its last field.
    std::string mapped;
    for (const auto& row : totals) {
        ASSERT_EQ(row.size(), 29u);
        for (std::size_t f = 0; f < 28; ++f) mapped += row[f] + (f + 1 < 28 ? "\t" : "\n");
    }
    // Half way from the mapped table's size to the rewritten one's, in the
    // shell's blocks of 512 bytes.
    const std::uintmax_t rewritten = fs::file_size(_dir.path / "out" / wholePath);
    const std::uintmax_t limit = (mapped.size() + rewritten) / 2 / 512 * 512;
    ASSERT_GT(limit, mapped.size());
    ASSERT_LT(limit, rewritten);
    ASSERT_LT(summary, limit);
    fs::remove_all(_dir.path / "out");
    fs::create_directories(_dir.path / "out");

    const ProcessRun limited = test_support::runProcess(
        "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(limit / 512) + " && exec \"$0\" \"$@\"",
                    TESSARIN_PATH, "settings.xml"},
        _dir.path.string());
    EXPECT_EQ(limited.status, 255) << limited.output;
    std::string tablePath;
    for (const auto& [name, size] : Listing(_dir.path / "out")) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        if (name.find("t.txt.tsf.tsv") != std::string::npos) tablePath = name;
    }
    ASSERT_FALSE(tablePath.empty());
    EXPECT_EQ(limited.errors, "out/" + tablePath + ": the corpus frequencies could not be added (" +
                                  std::strerror(EFBIG) + "); the table keeps the 28 fields its mapping wrote\n");
    EXPECT_EQ(_dir.read("out/" + tablePath), mapped);
}

// Tokens of symbols only are no concepts, as tokens of punctuation are not
// (which characters are such symbols is checked against Python in the
// tokenizer's tests); words holding a symbol, and emoji and other symbols,
// stay. An emoticon made of such characters still matches its list entry,
// as one of punctuation does: matched and replaced, and no concept either.
TEST_F(Program, SymbolTokensAreNoConceptsAndTheirEmoticonsStillMatch) {
    _dir.write("emoticons.tsv", "conceptFrom\tconceptTo\tmetaOntology\tnodeType\taffect mean\n"
                                "=)\thappy_face\tknowledge\tgeneric\t0.5\n:)\tsmile\tknowledge\tgeneric\t0.5\n");
    _dir.write("t.txt", "Harbor =) crane :) depot ===== pier +++ dock ~~~ ship $ cost -- x *** y ### z 5$ C++ a=b "
                        "\xC2\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end.\n");
    _dir.write("settings.xml",
               "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>out</Directory><InputFiles><InputFile>t.txt"
               "</InputFile></InputFiles></Output><Settings><GenerateNetworkType>tessarin_format</GenerateNetworkType>"
               "<UniversalThesauri><EmoticonThesaurus Encrypted=\"false\">emoticons.tsv</EmoticonThesaurus>"
               "</UniversalThesauri><LanguageDetection><DetectLanguages>false</DetectLanguages></LanguageDetection>"
               "</Settings></Tessarin>\n");
    fs::create_directories(_dir.path / "out");
    const ProcessRun run = Run({"settings.xml"});
    ASSERT_EQ(run.status, 1) << run.errors;
    std::string full, summary;
    for (const auto& [name, size] : Listing(_dir.path / "out")) {
        if (name.find("t.txt.tsf.tsv") != std::string::npos) full = _dir.read("out/" + name);
        if (name.find("t.txt.summary.tsv") != std::string::npos) summary = _dir.read("out/" + name);
    }
    std::vector<std::string> concepts;
    for (const auto& row : Rows(full)) concepts.push_back(row[0]);
    EXPECT_EQ(concepts, (std::vector<std::string>{"Harbor", "crane", "depot", "pier", "dock", "ship", "cost", "x",
                                                  "y", "z", "5$", "C++", "a=b", "\xC2\xA9", "\xF0\x9F\x98\x80", "end",
                                                  "Default Text", "t.txt"}));
    // Each emoticon's first token holds its concept, both marked punctuation.
    EXPECT_NE(summary.find("\n\"happy_face\",\"=\",\"happy_face\",,,,,,,1,,,,,,,\n\")\",\")\",,,1,"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find("\n\"smile\",\":\",\"smile\",,,,,,,1,,,,,,,\n\")\",\")\",,,1,"), std::string::npos)
        << summary;
}

// A text in which detection finds no language is read as English, as one
// read without detection is: the English lists act on it, whether it is
// named with -if or listed in a settings file, a text or a record; a text
// found German is read as German alone. The sentiment is worked by hand:
// "good" has the affect mean 0.6 (the example's universal thesaurus),
// "cargo" none (a domain concept); with the window of 3, cargo (0) takes
// its neighbour's 0.6, then good combines with cargo's 0.6:
// 0.6 + (1 - 0.6) * 0.6 = 0.84. For "bad" (-0.6): cargo -0.6, then
// -0.6 + (1 - 0.6) * -0.6 = -0.84. One occurrence each: uncertainty 0.
TEST(ProgramLanguages, ATextOfNoLanguageFoundIsReadAsEnglish) {
    halvorn::test::DemoKeyEnvironment keys;
    ScratchDirectory work("ts_no_language");
    halvorn::test::PrepareDemoFolder(work.path, 0);
    work.write("good.txt", "Cargo good.\n");
    work.write("bad.txt", "Cargo bad.\n");
    work.write("german.txt", "Die F\xC3\xA4hre und der Hafen sind good und nicht bad.\n");
    work.write("posts.csv", "body\nCargo good.\n");
    // The same texts listed in a settings file with the example's settings.
    std::string settings = test_support::readWholeFile(halvorn::test::ExampleFolder() + "/defaults.stg.xml");
    const std::size_t output = settings.find("<Output/>");
    ASSERT_NE(output, std::string::npos);
    settings.replace(output, 9, "<Output><Directory>listed</Directory><InputFiles><InputFile>good.txt</InputFile>"
                                "<InputFile>bad.txt</InputFile><InputFile>german.txt</InputFile></InputFiles>"
                                "</Output>");
    work.write("settings.xml", settings);
    fs::create_directories(work.path / "out");
    fs::create_directories(work.path / "listed");
    const ProcessRun named = test_support::runProcess(
        TESSARIN_PATH,
        {"-if", "good.txt", "-if", "bad.txt", "-if", "german.txt", "-ift", "csv", "-text_field", "body", "-if",
         "posts.csv", "-csv", "-od", "out"},
        work.path.string());
    ASSERT_EQ(named.status, 1) << named.errors;
    const ProcessRun listed = test_support::runProcess(TESSARIN_PATH, {"settings.xml"}, work.path.string());
    ASSERT_EQ(listed.status, 1) << listed.errors;
    using Table = std::map<std::string, std::string>;  // concept -> "frequency mean-sentiment uncertainty"
    const Table good = {{"cargo", "1 0.6 0"}, {"good", "1 0.84 0"}};
    const Table bad = {{"cargo", "1 -0.6 0"}, {"bad", "1 -0.84 0"}};
    for (const std::string folder : {"out", "listed"}) {
        SCOPED_TRACE(folder);
        std::map<std::string, Table> tables;  // by input file
        for (const auto& [name, size] : Listing(work.path / folder)) {
            // The full table's concept, frequency, mean sentiment and uncertainty.
            const std::size_t at = name.find(".tsf.tsv");
            if (at == std::string::npos) continue;
            const std::string input = name.substr(name.find('/') + 1, at - name.find('/') - 1);
            for (const auto& row : Rows(work.read(folder + "/" + name)))
                if (row.size() >= 28) tables[input][row[0]] = row[25] + " " + row[26] + " " + row[27];
        }
        for (const auto& [concept, values] : good) EXPECT_EQ(tables["good.txt"][concept], values) << concept;
        for (const auto& [concept, values] : bad) EXPECT_EQ(tables["bad.txt"][concept], values) << concept;
        if (folder == "out") {
            for (const auto& [concept, values] : good) EXPECT_EQ(tables["posts.csv"][concept], values) << concept;
        }
        // German alone: the English universal thesaurus gives good and bad no affect.
        EXPECT_EQ(tables["german.txt"]["good"], "1 0 0");
        EXPECT_EQ(tables["german.txt"]["bad"], "1 0 0");
    }
    for (const ProcessRun* run : {&named, &listed}) {
        EXPECT_EQ(Occurrences(run->output, "No language found: the text is read as English\n"), 2u) << run->output;
        EXPECT_EQ(Occurrences(run->output, "Adding Language:german\n"), 1u);
        EXPECT_EQ(Occurrences(run->output, "Adding Language:english\n"), 0u);
    }
}

}  // namespace

namespace {

// Bad input reaches the user: each input that is not what it should be
// gives one line on standard error naming it, among a run that otherwise
// completes; an input that cannot be opened fails the run.
TEST_F(Program, BadInputIsToldOnStandardError) {
    _dir.write("a.txt", "Mara met Jonas at the harbour.\n");
    _dir.write("program.bin", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3E\0", 20) + "code");
    _dir.write("empty.txt", "");
    _dir.write("latin1.txt", "Die Stra\xDF" "e ist sch\xF6n, und die Br\xFC" "cke \xFC" "ber den Fluss ist gro\xDF.\n");
    const ProcessRun run = Run({Settings({"a.txt", "program.bin", "empty.txt", "latin1.txt", "missing.txt"})});
    EXPECT_EQ(run.status, 255) << run.output;
    // The ELF header is binary data (11 of its 24 bytes are zero bytes).
    ExpectEnding(run, "Exited with errors in 2 input file(s)");
    const std::vector<std::string> expected = {
        "program.bin: not a text file (binary data); it is skipped",
        "empty.txt is empty",
        "missing.txt: cannot be opened: No such file or directory",
    };
    for (const std::string& line : expected) {
        EXPECT_NE(run.errors.find(line + "\n"), std::string::npos) << line << "\n" << run.errors;
        EXPECT_TRUE(run.hasLine(line)) << line;  // and in the log
    }
    EXPECT_TRUE(run.hasLine("<TESSARIN ERROR>: missing.txt cannot be opened: No such file or directory"));
    EXPECT_TRUE(run.errors.find("latin1.txt is not UTF-8 text: it is read as ISO-8859-1\n") != std::string::npos ||
                run.errors.find("latin1.txt is not UTF-8 text: it is read as windows-1252\n") != std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("a.txt"), std::string::npos) << run.errors;
}

// A file named as text that holds binary data (64 KiB of random bytes
// without a zero byte, which Python's strict UTF-8 read refuses) is skipped
// by name, and so is a PNG image whatever its share of controls; the run
// goes on; Latin-1 and windows-1252 texts are read and told as before.
TEST_F(Program, BinaryDataNamedAsTextIsSkipped) {
    const std::string python = test_support::runPython(R"PY(
import os, random, sys
pick = random.Random(142)
data = bytes(pick.randrange(1, 256) for _ in range(65536))
with open(os.path.join(sys.argv[1], "random.txt"), "wb") as f:
    f.write(data)
try:
    data.decode("utf-8")
    print("utf-8")
except UnicodeDecodeError:
    print("refused")
de = "\u00dcber die Br\u00fccke gehen wir t\u00e4glich zur Arbeit, die Stra\u00dfe ist sch\u00f6n.\n"
with open(os.path.join(sys.argv[1], "latin1.txt"), "wb") as f:
    f.write(de.encode("latin-1"))
with open(os.path.join(sys.argv[1], "cp1252.txt"), "wb") as f:
    f.write((de + "\u201eDas kostet 5 \u20ac\u201c, sagte er \u2013 und ging.\n").encode("cp1252"))
# A scan whose text chunk holds its caption: few of its first bytes are controls.
import struct, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
caption = b"Harbour cranes at dawn, seen from the pier. " * 40
with open(os.path.join(sys.argv[1], "scan.png"), "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0))
            + chunk(b"tEXt", b"Comment\x00" + caption) + chunk(b"IDAT", zlib.compress(b"\x00\x00"))
            + chunk(b"IEND", b""))
)PY",
                                                       {_dir.path.string()});
    ASSERT_EQ(python, "refused\n");
    const ProcessRun run = Run({Settings({"random.txt", "latin1.txt", "cp1252.txt", "scan.png"})});
    EXPECT_EQ(run.status, 255) << run.output;
    ExpectEnding(run, "Exited with errors in 2 input file(s)");
    for (const char* name : {"random.txt", "scan.png"}) {
        const std::string skipped = std::string(name) + ": not a text file (binary data); it is skipped";
        EXPECT_EQ(Occurrences(run.errors, skipped + "\n"), 1u) << run.errors;
        EXPECT_TRUE(run.hasLine(skipped));
    }
    EXPECT_TRUE(run.hasLine("scan.png begins with the signature of a PNG image"));
    EXPECT_TRUE(run.errors.find("latin1.txt is not UTF-8 text: it is read as ISO-8859-1\n") != std::string::npos ||
                run.errors.find("latin1.txt is not UTF-8 text: it is read as windows-1252\n") != std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("cp1252.txt is not UTF-8 text: it is read as windows-1252\n"), std::string::npos)
        << run.errors;
    EXPECT_EQ(Occurrences(run.errors, "\n"), 4u) << run.errors;
    std::set<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(_dir.path / "out"))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written.count("latin1.txt.semantic.xml"), 1u);
    EXPECT_EQ(written.count("cp1252.txt.semantic.xml"), 1u);
    EXPECT_EQ(written.count("random.txt.semantic.xml"), 0u);
}

// The program as an unprivileged user: root reads whatever the permissions
// say, so as root the run is made as nobody (setpriv), or skipped.
class Unprivileged : public Program {
protected:
    void SetUp() override {
        if (::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "root without setpriv";
        // nobody writes the outputs here.
        fs::permissions(_dir.path, fs::perms::all);
    }
    ProcessRun RunAsUser(const std::vector<std::string>& arguments) {
        if (::geteuid() != 0) return Run(arguments);
        std::vector<std::string> words = {"--reuid", "65534", "--regid", "65534", "--clear-groups", TESSARIN_PATH};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return test_support::runProcess("/usr/bin/setpriv", words, _dir.path.string());
    }
};

TEST_F(Unprivileged, AFolderThatCannotBeReadSaysWhy) {
    fs::create_directories(_dir.path / "locked");
    _dir.write("locked/a.txt", "Mara met Jonas.\n");
    fs::permissions(_dir.path / "locked", fs::perms::none);
    const ProcessRun run = RunAsUser({"-if", "locked", "-csv"});
    fs::permissions(_dir.path / "locked", fs::perms::owner_all);
    EXPECT_EQ(run.status, 255) << run.output;
    const std::string line = "<TESSARIN ERROR>: The input folder locked cannot be read: Permission denied";
    EXPECT_EQ(run.errors, line + "\n");
    EXPECT_TRUE(run.hasLine(line));
    EXPECT_EQ(run.output.find("Input directory was empty"), std::string::npos);
    EXPECT_NE(run.output.find("Input directory cannot be read"), std::string::npos);
}

TEST_F(Unprivileged, AFileThatCannotBeOpenedSaysWhy) {
    _dir.write("a.txt", "Mara met Jonas at the harbour.\n");
    _dir.write("secret.txt", "Jonas wrote the valley report.\n");
    fs::permissions(_dir.path / "secret.txt", fs::perms::none);
    const ProcessRun run = RunAsUser({Settings({"a.txt", "secret.txt"})});
    EXPECT_EQ(run.status, 255) << run.output;
    ExpectEnding(run, "Exited with errors in 1 input file(s)");
    EXPECT_EQ(run.errors, "secret.txt: cannot be opened: Permission denied\n");
}

// JSON Lines keys inside objects are named in an input-profile file, which a
// settings file reaches through its input-file set (docs/tessarin.md's example):
// the origins reach the indexed-sentiment table.
TEST_F(Program, NestedJsonKeysThroughAnInputProfile) {
    _dir.write("settings.xml",
               "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>out</Directory></Output>"
               "<InputFileSettingsPath>files.xml</InputFileSettingsPath><Settings>"
               "<LanguageDetection><DetectLanguages>false</DetectLanguages></LanguageDetection></Settings>"
               "</Tessarin>\n");
    _dir.write("files.xml", "<InputFiles><InputFile><Path>posts.jsonl</Path><ProfilePath>profile.xml</ProfilePath>"
                            "</InputFile></InputFiles>\n");
    _dir.write("profile.xml",
               "<Profile><Format>json</Format>\n"
               "  <TextFields><TextField><TextFieldName>text</TextFieldName>\n"
               "    <TextFieldParents><TextFieldParent>post</TextFieldParent></TextFieldParents></TextField>"
               "</TextFields>\n"
               "  <OriginField><OriginIdentifier>screen_name</OriginIdentifier>\n"
               "    <OriginParents><OriginParent>user</OriginParent></OriginParents></OriginField></Profile>\n");
    _dir.write("posts.jsonl",
               "{\"post\":{\"text\":\"Mara met Jonas at the harbour.\"},\"user\":{\"screen_name\":\"mara\"}}\n"
               "{\"user\":{\"screen_name\":\"jonas\"},\"post\":{\"text\":\"Jonas left the harbour early.\"}}\n");
    const ProcessRun run = Run({"settings.xml"});
    ASSERT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.errors, "");
    std::string table;
    for (const auto& entry : fs::recursive_directory_iterator(_dir.path / "out"))
        if (entry.path().filename() == "posts.jsonl.indexed_sentiment.tsv")
            table = _dir.read(fs::relative(entry.path(), _dir.path).string());
    std::vector<std::string> origins;
    std::istringstream rows(table);
    for (std::string row; std::getline(rows, row);)
        if (!row.empty() && row[0] != '\t') origins.push_back(row.substr(0, row.find('\t')));
    EXPECT_EQ(origins, (std::vector<std::string>{"mara", "jonas"})) << table;
}

// The same JSON Lines of posts read through -index_field and through a
// settings file's input profile that names the same field (its node class
// left unsaid) give the same tables: each record's origin an event, with a
// row of its own in the indexed-sentiment table (amy's two posts, two rows).
TEST_F(Program, AnOriginIsTheSameEventWhicheverWayItsFieldIsNamed) {
    Defaults("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tessarin><Output/><Settings>"
             "<GenerateNetworkType>tessarin_format</GenerateNetworkType><LanguageDetection>"
             "<DetectLanguages>false</DetectLanguages></LanguageDetection></Settings></Tessarin>\n");
    _dir.write("posts.jsonl", "{\"author\":\"amy\",\"text\":\"The harbor crane lifted the boat.\"}\n"
                              "{\"author\":\"bob\",\"text\":\"Rain fell on the harbor.\"}\n"
                              "{\"author\":\"amy\",\"text\":\"The crane stopped at noon.\"}\n");
    _dir.write("settings.xml",
               "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>profiled</Directory></Output>"
               "<InputFileSettingsPath>files.xml</InputFileSettingsPath><Settings>"
               "<GenerateNetworkType>tessarin_format</GenerateNetworkType>"
               "<GenerateNetworkType>reduced_tessarin_format</GenerateNetworkType>"
               "<LanguageDetection><DetectLanguages>false</DetectLanguages></LanguageDetection></Settings>"
               "</Tessarin>\n");
    _dir.write("files.xml", "<InputFiles><InputFile><Path>posts.jsonl</Path><ProfilePath>profile.xml</ProfilePath>"
                            "</InputFile></InputFiles>\n");
    _dir.write("profile.xml", "<Profile><Format>json</Format><TextFields><TextField><TextFieldName>text</TextFieldName>"
                              "</TextField></TextFields><OriginField><OriginIdentifier>author</OriginIdentifier>"
                              "<OriginName>author</OriginName><OriginType>author</OriginType></OriginField>"
                              "</Profile>\n");
    fs::create_directories(_dir.path / "options");
    const ProcessRun options =
        Run({"-ift", "json", "-text_field", "text", "-index_field", "author", "-if", "posts.jsonl", "-csv", "-od",
             "options"});
    ASSERT_EQ(options.status, 1) << options.output;
    fs::create_directories(_dir.path / "profiled");
    const ProcessRun profiled = Run({"settings.xml"});
    ASSERT_EQ(profiled.status, 1) << profiled.output;
    // Each run's tables by name (their folder is named at random).
    const auto tables = [&](const std::string& folder) {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(_dir.path / folder))
            if (entry.is_regular_file() && entry.path().filename() != "file_map.csv")
                found[entry.path().filename().string()] = _dir.read(fs::relative(entry.path(), _dir.path).string());
        return found;
    };
    const auto byOptions = tables("options");
    EXPECT_EQ(byOptions, tables("profiled"));
    ASSERT_EQ(byOptions.count("posts.jsonl.tsf.tsv"), 1u);
    std::size_t events = 0;
    std::istringstream full(byOptions.at("posts.jsonl.tsf.tsv"));
    for (std::string row; std::getline(full, row);)
        if (row.rfind("amy\t\tevent\t", 0) == 0 || row.rfind("bob\t\tevent\t", 0) == 0) ++events;
    EXPECT_EQ(events, 3u) << byOptions.at("posts.jsonl.tsf.tsv");
    ASSERT_EQ(byOptions.count("posts.jsonl.indexed_sentiment.tsv"), 1u);
    std::vector<std::string> origins;
    std::istringstream rows(byOptions.at("posts.jsonl.indexed_sentiment.tsv"));
    std::string header;
    std::getline(rows, header);
    for (std::string row; std::getline(rows, row);)
        if (!row.empty()) origins.push_back(row.substr(0, row.find('\t')));
    EXPECT_EQ(origins, (std::vector<std::string>{"amy", "bob", "amy"}));
}

// A JSON text field that no record holds fails the input file, saying so; an
// index field that matches nothing is warned of and the tables are written.
TEST_F(Program, JsonFieldsThatMatchNothingAreTold) {
    Defaults(kPlainDefaults);
    _dir.write("posts.jsonl", "{\"body\":\"Mara met Jonas.\",\"user\":{\"screen_name\":\"mara\"}}\n");
    const ProcessRun wrong = Run({"-ift", "json", "-text_field", "text", "-if", "posts.jsonl", "-csv"});
    EXPECT_EQ(wrong.status, 255) << wrong.output;
    EXPECT_EQ(wrong.errors, "posts.jsonl: no record holds the text field text, so the file gives no text\n");
    ExpectEnding(wrong, "Exited with errors in 1 input file(s)");

    const ProcessRun nested =
        Run({"-ift", "json", "-text_field", "body", "-index_field", "user.screen_name", "-if", "posts.jsonl", "-csv"});
    EXPECT_EQ(nested.status, 1) << nested.output;
    EXPECT_EQ(nested.errors, "Warning: no record of posts.jsonl holds the index field user.screen_name: its texts "
                             "have no origin\n");
    bool table = false;
    for (const auto& entry : fs::recursive_directory_iterator(_dir.path))
        table = table || entry.path().filename() == "posts.jsonl.indexed_sentiment.tsv";
    EXPECT_TRUE(table);
}

// The lines of a text, sorted.
std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The concepts of every "<name>.rtsf.tsv" table under `folder`, by name,
// without the node of the text's origin.
std::map<std::string, std::set<std::string>> ConceptTables(const fs::path& folder) {
    std::map<std::string, std::set<std::string>> tables;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = ".rtsf.tsv";
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::ifstream in(entry.path());
        std::string row;
        std::getline(in, row);  // the header
        auto& concepts = tables[name.substr(0, name.size() - suffix.size())];
        while (std::getline(in, row))
            if (!row.empty()) concepts.insert(row.substr(0, row.find('\t')));
        concepts.erase("Default Text");
        concepts.erase(name.substr(0, name.size() - suffix.size()));  // a record file's document
    }
    return tables;
}

// Each line of `lines`, "<input> <word as hex> …", names an input whose
// reduced table under `folder` holds those words as its concepts.
void ExpectTheWords(const fs::path& folder, const std::vector<std::string>& lines) {
    const auto tables = ConceptTables(folder);
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(' '));
        std::set<std::string> words;
        std::istringstream hex(line.substr(name.size() + 1));
        for (std::string word; hex >> word;) words.insert(halvorn::test::FromHex(word));
        ASSERT_EQ(tables.count(name), 1u) << name;
        EXPECT_EQ(tables.at(name), words) << name;
    }
}

// Every input file that fails has exactly one line on standard error,
// "<file>: <reason>", in words and without a source path; the run goes on
// with the other files and fails at its end, as before.
TEST_F(Program, EachFailedInputHasOneLineOnStandardError) {
    Defaults(kPlainDefaults);
    _dir.write("a.txt", "Mara met Jonas at the harbour.\n");
    _dir.write("nocol.csv", "id,text\n1,Mara met Jonas.\n");
    _dir.write("notext.jsonl", "{\"text\":\"Mara met Jonas.\"}\n");
    _dir.write("odd.txt", std::string("\xFF\xFE" "a\0b\0c", 7));
    _dir.write("broken.pdf", "%PDF-1.4\nthis is no document at all\n");
    const ProcessRun run = Run({"-ift", "csv", "-text_field", "body", "-if", "nocol.csv", "-ift", "json", "-text_field",
                                "body", "-if", "notext.jsonl", "-if", "odd.txt", "-if", "broken.pdf", "-if", "a.txt",
                                "-csv", "-od", "out"});
    EXPECT_EQ(run.status, 255) << run.output;
    ExpectEnding(run, "Exited with errors in 4 input file(s)");
    const std::vector<std::string> lines = SortedLines(run.errors);
    ASSERT_EQ(lines.size(), 4u) << run.errors;
    EXPECT_EQ(lines[0].rfind("broken.pdf: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "nocol.csv: no column of its header is named body");
    EXPECT_EQ(lines[2], "notext.jsonl: no record holds the text field body, so the file gives no text");
    EXPECT_EQ(lines[3], "odd.txt: it starts with a UTF-16LE byte-order mark but holds an odd number of bytes (7), so "
                        "it cannot be read as UTF-16LE");
    EXPECT_EQ(run.errors.find(".cpp"), std::string::npos) << run.errors;
    // The log keeps what it said.
    EXPECT_NE(run.output.find("There were no text columns found in csv file"), std::string::npos);
    EXPECT_EQ(ConceptTables(_dir.path / "out").count("a.txt"), 1u);
}

// UTF-16 and UTF-32 inputs with their mark give the words of the text that
// Python's codecs decode: Notepad's "Unicode" text with CRLF line ends, a
// UTF-16BE CSV and a UTF-32LE JSON Lines file.
TEST_F(Program, WideInputsGiveTheWordsPythonDecodes) {
    Defaults(kPlainDefaults);
    const std::string python = test_support::runPython(R"PY(
import csv, io, json, os, sys
d = sys.argv[1]
text = "\u00dcber die Br\u00fccke gehen wir\r\n\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u043c\u0438\u0440 na\u00efve\r\n"
files = {"notepad.txt": (b"\xff\xfe", "utf-16-le", text),
         "sheet.csv": (b"\xfe\xff", "utf-16-be", "id,body\n1,\u00e9t\u00e9 chaud\n2,\"Stra\u00dfe, zwei\"\n"),
         "posts.jsonl": (b"\xff\xfe\x00\x00", "utf-32-le",
                         json.dumps({"body": "\u00e9t\u00e9 froid"}, ensure_ascii=False) + "\n")}
for name, (mark, codec, content) in files.items():
    with open(os.path.join(d, name), "wb") as f:
        f.write(mark + content.encode(codec))
    with open(os.path.join(d, name), "rb") as f:
        decoded = f.read()[len(mark):].decode(codec)
    if name.endswith(".csv"):
        decoded = " ".join(row[1] for row in list(csv.reader(io.StringIO(decoded, newline="")))[1:])
    elif name.endswith(".jsonl"):
        decoded = " ".join(json.loads(line)["body"] for line in decoded.splitlines())
    words = decoded.replace(",", " ").split()
    print(name, " ".join(w.encode("utf-8").hex() for w in words))
)PY",
                                                       {_dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 3u) << python;
    const ProcessRun run = Run({"-if", "notepad.txt", "-ift", "csv", "-text_field", "body", "-if", "sheet.csv", "-ift",
                                "json", "-text_field", "body", "-if", "posts.jsonl", "-csv", "-od", "out"});
    ASSERT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.errors, "");
    ExpectTheWords(_dir.path / "out", lines);
}

// A terminal's log in every input type: its charset switches, its box drawn
// in DEC line drawing (ESC ( 0, and SO after ESC ) 0) and its shifts leave
// no concept, in a text file, a CSV field, a JSON string and a message's
// body alike (the message's header gives words of its own).
TEST_F(Program, TerminalEscapesLeaveNoConceptInAnyInput) {
    Defaults(kPlainDefaults);
    const std::string first = "harbor \x1B(0lqqk\x1B(B crane";
    const std::string second = "\x1B)0\x0Exqx\x0F crane";
    _dir.write("log.txt", first + "\n" + second + "\n");
    _dir.write("log.csv", "id,body\n1,\"" + first + "\"\n2,\"" + second + "\"\n");
    _dir.write("log.jsonl", "{\"body\":\"harbor \\u001b(0lqqk\\u001b(B crane\"}\n"
                            "{\"body\":\"\\u001b)0\\u000exqx\\u000f crane\"}\n");
    _dir.write("log.eml", "From: amy@example.com\nSubject: log\n\n" + first + "\n" + second + "\n");
    const ProcessRun run = Run({"-if", "log.txt", "-if", "log.eml", "-ift", "csv", "-text_field", "body", "-if",
                                "log.csv", "-ift", "json", "-text_field", "body", "-if", "log.jsonl", "-csv", "-od",
                                "out"});
    ASSERT_EQ(run.status, 1) << run.output;
    const auto tables = ConceptTables(_dir.path / "out");
    for (const char* name : {"log.txt", "log.csv", "log.jsonl"}) {
        ASSERT_EQ(tables.count(name), 1u) << name;
        EXPECT_EQ(tables.at(name), (std::set<std::string>{"harbor", "crane"})) << name;
    }
    ASSERT_EQ(tables.count("log.eml"), 1u);
    const std::set<std::string>& message = tables.at("log.eml");
    EXPECT_EQ(message.count("harbor"), 1u) << ::testing::PrintToString(message);
    for (const std::string& concept : message) {
        EXPECT_EQ(std::count_if(concept.begin(), concept.end(), [](char c) { return c >= 0 && c < 0x20; }), 0)
            << halvorn::test::Hex(concept);
        for (const char* left : {"lqqk", "xqx", "0", "B", "(B", "(0lqqk"}) EXPECT_NE(concept, left);
    }
}

// Warnings that leave the run complete: a mailbox read as text, zero bytes
// dropped from a CSV and a JSON Lines file (the field keeps its text after
// them), and JSON Lines lines that are no object. One line each, once per
// file.
TEST_F(Program, RecordFaultsAndMailboxesAreToldOnce) {
    Defaults(kPlainDefaults);
    using namespace std::string_literals;
    _dir.write("saved.mbox", "From amy@example.com Mon Jan  1 10:00:00 2024\nFrom: amy@example.com\n\nMara met Jonas.\n\n"
                             "From bob@example.com Tue Jan  2 10:00:00 2024\nSubject: harbour\n\nJonas left.\n");
    _dir.write("zero.csv", "id,body\n1,harb\0our\n2,valley\n3,ri\0ver\n"s);
    _dir.write("zero.jsonl", "{\"body\":\"vall\0ey\"}\n[\"no\"]\n{\"body\":\"harbour\"}\n7\n"s);
    const ProcessRun run = Run({"-if", "saved.mbox", "-ift", "csv", "-text_field", "body", "-if", "zero.csv", "-ift",
                                "json", "-text_field", "body", "-if", "zero.jsonl", "-csv", "-od", "out"});
    ASSERT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(SortedLines(run.errors),
              (std::vector<std::string>{
                  "saved.mbox looks like a mailbox of 2 messages; tessarin reads it as one plain text; save each "
                  "message as a .eml file to read them as e-mail",
                  "zero.csv, line 2: a zero byte was dropped", "zero.jsonl, line 1: a zero byte was dropped",
                  "zero.jsonl, line 2: an array is not a JSON object; such lines are skipped"}))
        << run.errors;
    const auto tables = ConceptTables(_dir.path / "out");
    ASSERT_EQ(tables.count("zero.csv"), 1u);
    EXPECT_EQ(tables.at("zero.csv").count("harbour"), 1u);
    EXPECT_EQ(tables.at("zero.csv").count("river"), 1u);
    ASSERT_EQ(tables.count("zero.jsonl"), 1u);
    EXPECT_EQ(tables.at("zero.jsonl").count("valley"), 1u);
    EXPECT_EQ(tables.at("zero.jsonl").count("no"), 0u);
    ASSERT_EQ(tables.count("saved.mbox"), 1u);
    EXPECT_EQ(tables.at("saved.mbox").count("left"), 1u);  // the second message's body
}

// A record file's texts log their failures and cuts, not the steps of each
// record, unless VerboseLog asks for them; a document logs its steps either
// way, and the tables are the same bytes.
TEST_F(Program, ARecordFileLogsItsStepsOnlyWhenAsked) {
    using namespace std::string_literals;
    _dir.write("posts.csv", "id,body\n1,harbour cranes\n2,ri\0ver barges\n3,valley\n"s);
    _dir.write("note.txt", "Mara met Jonas.\n");
    std::map<std::string, std::string> tables;
    for (const bool verbose : {false, true}) {
        std::string defaults = kPlainDefaults;
        if (verbose) defaults.replace(defaults.find("<Settings>"), 10, "<Settings><VerboseLog>true</VerboseLog>");
        Defaults(defaults);
        fs::remove_all(_dir.path / "out");
        const ProcessRun run = Run({"-if", "note.txt", "-ift", "csv", "-text_field", "body", "-index_field", "id",
                                    "-if", "posts.csv", "-csv", "-od", "out"});
        ASSERT_EQ(run.status, 1) << run.errors;
        const std::vector<std::string> lines = run.lines();
        const auto count = [&](const std::string& ending) {
            return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(),
                                                                    ending) == 0;
            });
        };
        EXPECT_EQ(count(" Mapping: posts.csv"), verbose ? 3 : 0) << run.output;
        EXPECT_EQ(count("Calculating Sentiment Scores --- "), verbose ? 4 : 1) << run.output;
        EXPECT_EQ(count(" Mapping: note.txt"), 1) << run.output;
        // The record's cut is told either way.
        EXPECT_EQ(run.errors, "posts.csv, line 3: a zero byte was dropped\n");
        for (const auto& entry : fs::recursive_directory_iterator(_dir.path / "out")) {
            if (!entry.is_regular_file() || entry.path().filename() == "file_map.csv") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            const std::string name = entry.path().filename().string();
            if (!verbose)
                tables[name] = bytes.str();
            else
                EXPECT_EQ(bytes.str(), tables[name]) << name;
        }
    }
    EXPECT_EQ(tables.count("posts.csv.rtsf.tsv"), 1u);
}

// A document's text ends before the first word past DocumentWordLimit, and
// standard error says so once per document, then how far it was read and
// which setting raises the bound; the words before are mapped. Blanks and
// marks are no words. Each record of a record file has the whole bound: a
// record past it is cut there, every record is read, the first ten cut
// records are named by their lines and the file's end counts them all. A
// record's field of millions of bytes in a column that is neither text nor
// origin is read past, within a memory bound that holding it whole would
// break (in the sanitizer build AddressSanitizer's hard RSS limit). The
// expected words, lines and counts are worked by hand.
TEST_F(Program, ADocumentPastItsWordBoundIsCutThereAndTold) {
    std::string defaults = kPlainDefaults;
    defaults.replace(defaults.find("<Settings>"), 10, "<Settings><DocumentWordLimit>5</DocumentWordLimit>");
    Defaults(defaults);
    const std::string raise = "the setting <DocumentWordLimit> raises the bound (in the settings file, or in the "
                              "default settings that scripts/tessarin-workdir encrypts)";
    const auto cutDocument = [&](const std::string& name, const std::string& line) {
        return std::vector<std::string>{name + ": its text passes 5 words; the rest is not read",
                                        name + ": read up to line " + line + " of its text, its first 5 words; " +
                                            raise};
    };
    struct Case {
        const char* name;
        std::string content;
        std::set<std::string> concepts;
        std::vector<std::string> told;
    };
    const std::set<std::string> five = {"alpha", "bravo", "charlie", "delta", "echo"};
    std::string blob(24 * 1024 * 1024, 'z');
    for (std::size_t i = 0; i < blob.size(); i += 4096) blob[i] = ' ';
    // Twelve records of six words: each cut after its fifth.
    std::string twelve = "id,body\n";
    for (int i = 1; i <= 12; ++i) twelve += std::to_string(i) + ",alpha bravo charlie delta echo foxtrot\n";
    std::vector<std::string> twelveTold;
    for (int line = 2; line <= 11; ++line)
        twelveTold.push_back("twelve.csv, line " + std::to_string(line) +
                             ": the record passes 5 words; its words after them are not read");
    twelveTold.push_back("twelve.csv: 12 records (13 lines) were read; 12 of them passed 5 words and were cut (the "
                         "first 10 named above); " + raise);
    const Case cases[] = {
        {"eight.txt", "alpha bravo charlie delta echo foxtrot golf hotel\n", five, cutDocument("eight.txt", "1")},
        {"five.txt", "alpha bravo charlie delta echo\n", five, {}},
        {"marks.txt", "alpha, bravo... (charlie) delta!! \t echo -- foxtrot\n", five, cutDocument("marks.txt", "1")},
        {"lines.txt", "alpha bravo\ncharlie\n\ndelta echo foxtrot golf\n", five, cutDocument("lines.txt", "4")},
        {"records.csv",
         "id,body\n1,alpha bravo charlie delta echo foxtrot\n2,golf hotel\n3,\"india juliett\nkilo lima mike "
         "november\"\n4,papa\n",
         {"alpha", "bravo", "charlie", "delta", "echo", "golf", "hotel", "india", "juliett", "kilo", "lima", "mike",
          "papa"},
         {"records.csv, line 2: the record passes 5 words; its words after them are not read",
          "records.csv, line 4: the record passes 5 words; its words after them are not read",
          "records.csv: 4 records (6 lines) were read; 2 of them passed 5 words and were cut; " + raise}},
        {"twelve.csv", twelve, five, twelveTold},
        {"blob.csv", "id,blob,body\n1,\"" + blob + "\",alpha bravo\n2," + blob + ",charlie\n",
         {"alpha", "bravo", "charlie"}, {}},
    };
    std::vector<std::string> arguments;
    for (const Case& c : cases) {
        _dir.write(c.name, c.content);
        const std::string name = c.name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0) {
            arguments.insert(arguments.end(), {"-ift", "csv", "-text_field", "body", "-index_field", "id"});
        }
        arguments.insert(arguments.end(), {"-if", c.name});
    }
    arguments.insert(arguments.end(), {"-csv", "-od", "out"});
    // Holding the blob whole takes it several times over, as text and as fields.
    const int bound = 400;
    const test_support::ProcessSpec spec =
        halvorn::test::MemoryBounded(TESSARIN_PATH, arguments, _dir.path.string(), bound, bound + 600);
    const ProcessRun run = test_support::runProcess(spec.program, spec.arguments, spec.workingDirectory);
    ASSERT_EQ(run.status, 1) << run.errors;
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.insert(expected.end(), c.told.begin(), c.told.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedLines(run.errors), expected) << run.errors;
    // A file's lines come in order: the cut records, then their count.
    const std::size_t firstCut = run.errors.find("twelve.csv, line 2:");
    EXPECT_LT(firstCut, run.errors.find("twelve.csv, line 11:"));
    EXPECT_LT(run.errors.find("twelve.csv, line 11:"), run.errors.find("twelve.csv: 12 records"));
    const auto tables = ConceptTables(_dir.path / "out");
    for (const Case& c : cases) {
        ASSERT_EQ(tables.count(c.name), 1u) << c.name;
        std::set<std::string> concepts = tables.at(c.name);
        // The records' origins.
        for (int i = 1; i <= 12; ++i) concepts.erase(std::to_string(i));
        EXPECT_EQ(concepts, c.concepts) << c.name;
    }
}

// The output of Python's json.dumps(records, indent=2), which json.load
// reads whole, maps every record as docs/tessarin.md's options give it, and says
// once that it is read as one document (and where its escaped zero was); the origins are the records'
// authors, in order, as json.load gives them.
TEST_F(Program, AnIndentedJsonArrayMapsEveryRecord) {
    Defaults(kPlainDefaults);
    const std::string authors = test_support::runPython(R"PY(
import json, os, sys
records = [{"id": i, "author": a, "text": t} for i, (a, t) in enumerate(
    [("amy", "Mara met Jonas."), ("bo", "harbor\u0000crane depot"), ("cy", "Jonas left early."), ("dee", "Quay.")])]
with open(os.path.join(sys.argv[1], "posts.json"), "w", encoding="utf-8") as f:
    f.write(json.dumps(records, indent=2))
with open(os.path.join(sys.argv[1], "posts.json"), encoding="utf-8") as f:
    print(" ".join(record["author"] for record in json.load(f)))
)PY",
                                                        {_dir.path.string()});
    const ProcessRun run = Run({"-ift", "json", "-text_field", "text", "-index_field", "author", "-if", "posts.json",
                                "-indexed_sentiment", "-od", "."});
    ASSERT_EQ(run.status, 1) << run.output << run.errors;
    // bo's text holds an escaped zero, on line 10 of the indented array.
    EXPECT_EQ(run.errors, "posts.json is one JSON array over several lines, not a JSON value a line: it is read as "
                          "one document, each object of the array a record\nposts.json, line 10: a zero byte was "
                          "dropped\n");
    std::string table;
    for (const auto& entry : fs::recursive_directory_iterator(_dir.path))
        if (entry.path().filename() == "posts.json.indexed_sentiment.tsv")
            table = _dir.read(fs::relative(entry.path(), _dir.path).string());
    std::string origins;
    std::istringstream rows(table);
    std::string header;
    std::getline(rows, header);  // names the index field
    EXPECT_EQ(header.substr(0, header.find('\t')), "author");
    for (std::string row; std::getline(rows, row);)
        if (!row.empty() && row[0] != '\t') origins += (origins.empty() ? "" : " ") + row.substr(0, row.find('\t'));
    EXPECT_EQ(origins + "\n", authors) << table;
}

// The per-input options given after the last input apply to none: each is
// named, in the order given, on standard error and in the log, and the run
// goes on as before (the JSON Lines file read as one plain text). Options
// that an input follows are taken by it and say nothing.
TEST_F(Program, PerInputOptionsAfterTheLastInputAreNamed) {
    Defaults(kPlainDefaults);
    _dir.write("p.jsonl", "{\"text\":\"Mara met Jonas.\",\"author\":\"mara\"}\n");
    _dir.write("a.csv", "body;author\nJonas left early.;jonas\n");
    const std::string tail = " follows the last input and applies to none; put it before -if";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {{"-if", "p.jsonl", "-ift", "json", "-text_field", "text", "-index_field", "author", "-csv"},
         {"-ift json", "-text_field text", "-index_field author"}},
        {{"-ift", "csv", "-del", ";", "-text_field", "body", "-if", "a.csv", "-if", "p.jsonl", "-del", ";", "-csv"},
         {"-del ;"}},
        {{"-ift", "json", "-text_field", "text", "-index_field", "author", "-if", "p.jsonl", "-csv"}, {}},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& argument : c.arguments) name += " " + argument;
        fs::remove_all(_dir.path / "out");
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"-od", "out"});
        fs::create_directories(_dir.path / "out");
        const ProcessRun run = Run(arguments);
        EXPECT_EQ(run.status, 1) << name << "\n" << run.errors;
        std::string errors;
        for (const std::string& option : c.named) {
            errors += option + tail + "\n";
            EXPECT_TRUE(run.hasLine(option + tail)) << name;
        }
        EXPECT_EQ(run.errors, errors) << name;
        ExpectEnding(run, "Exited normally");
    }
}

// Every fatal error of a run has its one line on standard error, in words
// and without a source path; the status stays -1.
TEST_F(Program, FatalErrorsHaveTheirLineOnStandardError) {
    Defaults(kPlainDefaults);
    _dir.write("a.txt", "Mara met Jonas at the harbour.\n");
    _dir.write("a.csv", "body\nMara met Jonas.\n");
    _dir.write("entities.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE Tessarin [\n<!ENTITY lol \"lol\">\n]>\n"
                               "<Tessarin><Settings><Mode>&lol;</Mode></Settings></Tessarin>\n");
    // A settings file's CSV profile with a delimiter of two bytes (U+3001).
    _dir.write("files.xml", "<InputFiles><InputFile><Path>a.csv</Path><ProfilePath>profile.xml</ProfilePath>"
                            "</InputFile></InputFiles>\n");
    _dir.write("profile.xml", "<Profile><Format>csv</Format><FieldDelimiter>\xE3\x80\x81</FieldDelimiter><TextFields>"
                              "<TextField><TextFieldName>body</TextFieldName></TextField></TextFields></Profile>\n");
    _dir.write("profiled.xml", "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>out</Directory></Output>"
                               "<InputFileSettingsPath>files.xml</InputFileSettingsPath><Settings>"
                               "<GenerateNetworkType>reduced_tessarin_format</GenerateNetworkType></Settings>"
                               "</Tessarin>\n");
    // A domain thesaurus whose first row has no node class.
    _dir.write("dt.tsv", "conceptFrom\tconceptTo\tmetaOntology\tnodeType\ncrane\tlifting_gear\t\t\n"
                         "harbour\tport\tlocation\tgeneric\n");
    const std::string thesaurus =
        Settings({"a.txt"}, "<DomainThesauri><DomainThesaurus>dt.tsv</DomainThesaurus></DomainThesauri>");
    struct Case {
        std::vector<std::string> arguments;
        bool key;       // the key setting is there
        bool defaults;  // the working folder holds the default settings
        std::string told;
    };
    const Case cases[] = {
        {{"-ift", "csv", "-del", "\\t", "-text_field", "body", "-if", "a.csv", "-csv"}, true, true,
         "<TESSARIN ERROR>: -del takes one byte (an ASCII character), not '\\t': pass a tab as a real tab character"},
        // One character, but three bytes.
        {{"-ift", "csv", "-del", "\xE3\x80\x81", "-text_field", "body", "-if", "a.csv", "-csv"}, true, true,
         "<TESSARIN ERROR>: -del takes one byte (an ASCII character), not '\xE3\x80\x81': pass a tab as a real tab "
         "character"},
        // Refused where it is given, whichever input it is for (or none).
        {{"-del", "\xE3\x80\x81", "-if", "a.txt", "-csv"}, true, true,
         "<TESSARIN ERROR>: -del takes one byte (an ASCII character), not '\xE3\x80\x81': pass a tab as a real tab "
         "character"},
        {{"-ift", "json", "-text_field", "body", "-del", "ab", "-if", "a.csv", "-csv"}, true, true,
         "<TESSARIN ERROR>: -del takes one byte (an ASCII character), not 'ab': pass a tab as a real tab character"},
        {{"-if", "a.txt", "-csv", "-del", ";;"}, true, true,
         "<TESSARIN ERROR>: -del takes one byte (an ASCII character), not ';;': pass a tab as a real tab character"},
        {{"profiled.xml"}, true, true,
         "<TESSARIN ERROR>: profile.xml: FieldDelimiter takes one byte (an ASCII character), not '\xE3\x80\x81'"},
        {{thesaurus}, true, true,
         "dt.tsv, line 2: Ontology string is empty and therefore invalid; the row is not loaded\n"
         "<TESSARIN ERROR>: Errors in thesarusu"},
        {{"entities.xml"}, true, true, "entities.xml, line 3: entity declarations are not allowed"},
        {{"-if", "a.txt", "-csv"}, false, true,
         "./defaults.stg.enc is encrypted but the environment variable TESSARIN_KEY is not set (the example's key and "
         "IV are in examples/tessarin/demo-key.env)"},
        {{"-if", "a.txt", "-csv"}, true, false,
         "<TESSARIN ERROR>: ./defaults.stg.enc: the file cannot be opened (No such file or directory); tessarin reads "
         "its default settings from the folder it runs in (scripts/tessarin-workdir prepares one)"},
        {{"-if", "a.txt", "-csv", "-od", "a.txt/out"}, true, true,
         "a.txt/out: the output folder cannot be made: Not a directory"},
        {{"-if", "a.txt", "-bogus"}, true, true, "-bogus : is an unknown option; tessarin -h lists the options"},
    };
    fs::create_directories(_dir.path / "out");
    for (const Case& c : cases) {
        if (!c.key) ::unsetenv(halvorn::TS_Encryptor::kKeyVariable);
        if (!c.defaults) fs::rename(_dir.path / "defaults.stg.enc", _dir.path / "defaults.stg.enc.away");
        const ProcessRun run = Run(c.arguments);
        if (!c.defaults) fs::rename(_dir.path / "defaults.stg.enc.away", _dir.path / "defaults.stg.enc");
        ::setenv(halvorn::TS_Encryptor::kKeyVariable, kKey, 1);
        EXPECT_EQ(run.status, 255) << c.told;
        EXPECT_EQ(run.errors, c.told + "\n");
        EXPECT_NE(run.output.find("Internal error:"), std::string::npos) << c.told;
        EXPECT_EQ(run.output.find("Setting input file delimiter:"), std::string::npos) << c.told;
    }
}

// The command line through main, as a table: status, standard output and
// standard error. Standard error holds the error in words: no source file,
// no unfilled template, no stream bits.
TEST_F(Program, UsageVersionAndCommandLineRefusals) {
    fs::create_directories(_dir.path / "folders" / "one");
    fs::create_directories(_dir.path / "folders" / "two");
    const std::string help = "Options";
    const std::string usageLine = "-h, --help print this text";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> lines;  // standard output holds each, in order
        std::string errors;              // standard error, whole
        bool internalError;              // standard output has the "Internal error:" line
    };
    const std::vector<Case> cases = {
        {{}, 255, {help, usageLine}, "", false},
        {{"-h"}, 1, {help, usageLine}, "", false},
        {{"--help"}, 1, {help, usageLine}, "", false},
        {{"-v"}, 1, {"1.0.0.23"}, "", false},
        {{"--version"}, 1, {"1.0.0.23"}, "", false},
        // A lone word that begins with '-' is an option, known or not.
        {{"-x"}, 255, {"-x : is an unknown option", help}, "-x : is an unknown option; tessarin -h lists the options\n",
         true},
        {{"--verbose"}, 255, {"--verbose : is an unknown option", help},
         "--verbose : is an unknown option; tessarin -h lists the options\n", true},
        {{"-csv"},
         255,
         {"Setting output CSV:1", "has_output=1 has_input=0", help},
         "A run needs an input (-if or -il) and an output (-dynetml, -semantic, -csv, -truth or -indexed_sentiment); "
         "tessarin -h lists the options\n",
         true},
        // Any other lone word is a settings file.
        {{"missing.xml"},
         255,
         {},
         "<TESSARIN ERROR>: missing.xml: the file cannot be opened (No such file or directory)\n",
         true},
        // Subfolders are not entered; the folder's line says what to do.
        {{"-if", "folders", "-csv"},
         255,
         {"<TESSARIN ERROR>: No files found to process in folders",
          "folders holds no files, only folders: name each with -if"},
         "folders holds no files, only folders: name each with -if\n",
         true},
    };
    const std::regex sourcePath("[A-Za-z_/]+\\.(cpp|h)\\b");
    const std::regex unfilled("%[sdu]|good=|bad_bit=|fail_bit=");
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& argument : c.arguments) name += " " + argument;
        const ProcessRun run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << name << "\n" << run.output << run.errors;
        const std::vector<std::string> lines = run.lines();
        auto at = lines.begin();
        for (const std::string& line : c.lines) {
            at = std::find(at, lines.end(), line);
            EXPECT_NE(at, lines.end()) << name << ": " << line << "\n" << run.output;
            if (at == lines.end()) break;
        }
        EXPECT_EQ(run.errors, c.errors) << name;
        EXPECT_FALSE(std::regex_search(run.errors, sourcePath)) << name << ": " << run.errors;
        EXPECT_FALSE(std::regex_search(run.errors, unfilled)) << name << ": " << run.errors;
        EXPECT_EQ(run.output.find("Internal error:") != std::string::npos, c.internalError) << name;
        // Without an error there is no source path on standard output either.
        if (!c.internalError) {
            EXPECT_FALSE(std::regex_search(run.output, sourcePath)) << name << ": " << run.output;
        }
        EXPECT_FALSE(run.hasLine("Exited normally")) << name;
    }
}

// A text of `words` words drawn from 2,000 made-up ones (a fixed sequence),
// long enough that its outputs take a while to write.
std::string LongText(std::size_t words) {
    static const char* const syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo", "ze", "pa"};
    std::string text;
    std::uint32_t state = 20261217u;
    for (std::size_t i = 0; i < words; ++i) {
        state = state * 1664525u + 1013904223u;
        std::uint32_t word = (state >> 8) % 2000u;
        std::string made;
        for (int k = 0; k < 4; ++k, word /= 10) made += syllables[word % 10];
        text += made;
        text += (i % 12 == 11) ? ".\n" : " ";
    }
    return text;
}

// The temporary files under `folder` now (files may come and go meanwhile).
std::vector<fs::path> Temporaries(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->path().extension() == ".tmp") found.push_back(it->path());
    return found;
}

// tessarin running in the background in `folder`, its output thrown away.
class Background {
public:
    Background(const std::vector<std::string>& arguments, const fs::path& folder) {
        std::vector<std::string> words = {TESSARIN_PATH};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(&word[0]);
        argv.push_back(nullptr);
        const std::string where = folder.string();
        _pid = fork();
        if (_pid == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            if (chdir(where.c_str()) != 0) _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Background() {
        if (_pid > 0 && !_ended) {
            kill(_pid, SIGKILL);
            Wait();
        }
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // Stops the run at a moment when it has a temporary file under `folder`
    // and answers that file; empty when the run ended first.
    fs::path StopWhileWriting(const fs::path& folder) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < limit) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _ended = true;
                _status = status;
                return {};
            }
            for (const fs::path& temporary : Temporaries(folder)) {
                kill(_pid, SIGSTOP);
                waitpid(_pid, &status, WUNTRACED);
                if (fs::exists(temporary)) return temporary;
                kill(_pid, SIGCONT);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return {};
    }
    void Signal(int signal) { kill(_pid, signal); }
    // The status waitpid gives at the run's end.
    int Wait() {
        if (!_ended) {
            while (waitpid(_pid, &_status, 0) < 0 && errno == EINTR) {
            }
            _ended = true;
        }
        return _status;
    }

private:
    pid_t _pid = -1;
    bool _ended = false;
    int _status = 0;
};

// Stopped while it writes, sent the signal and let go: the run ends by the
// signal, as a run that does not catch it would, and leaves no temporary file.
TEST_F(Program, ARunEndedBySignalRemovesTheTemporaryFilesItWasWriting) {
    _dir.write("long.txt", LongText(8000));
    const std::string settings = Settings({"long.txt"}, "<GenerateNetworkType>meta</GenerateNetworkType>");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        fs::remove_all(_dir.path / "out");
        fs::create_directories(_dir.path / "out");
        Background run({settings}, _dir.path);
        const fs::path writing = run.StopWhileWriting(_dir.path / "out");
        ASSERT_FALSE(writing.empty()) << "the run ended before it was seen writing a temporary file";
        run.Signal(signal);
        run.Signal(SIGCONT);
        const int status = run.Wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal) << ": status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Temporaries(_dir.path / "out"), std::vector<fs::path>{}) << strsignal(signal);
    }
}

// A run killed outright leaves its temporary file; the next run that writes
// the same output (outputs in the output folder itself) replaces it and
// leaves none.
TEST_F(Program, ATemporaryFileLeftByAKilledRunIsReplacedByTheNextRun) {
    _dir.write("long.txt", LongText(8000));
    const std::string settings = Settings({"long.txt"}, "<Mode>StandAlone</Mode>");
    fs::create_directories(_dir.path / "out");
    {
        Background run({settings}, _dir.path);
        const fs::path writing = run.StopWhileWriting(_dir.path / "out");
        ASSERT_FALSE(writing.empty()) << "the run ended before it was seen writing a temporary file";
        run.Signal(SIGKILL);
        run.Wait();
        ASSERT_EQ(Temporaries(_dir.path / "out"), std::vector<fs::path>{writing});
        // Left as a read-only file: the next run does not need to open it.
        fs::permissions(writing, fs::perms::owner_read);
    }
    const ProcessRun again = Run({settings});
    ASSERT_EQ(again.status, 1) << again.output;
    EXPECT_EQ(Temporaries(_dir.path / "out"), std::vector<fs::path>{});
    EXPECT_NE(_dir.read("out/long.txt.semantic.xml").find("</DynamicMetaNetwork>"), std::string::npos);
}

}  // namespace

namespace {

// Runs tessarin with `arguments` in `folder` under a limit of `bytes` on the
// size of any file it writes, with SIGXFSZ at its default action whatever
// the test's own (env --default-signal), so that the program itself must
// keep the signal from ending it. Its standard output and error go through
// pipes, which the limit does not bound, to the files the test reads.
ProcessRun RunWithDefaultFileSizeSignal(const fs::path& folder, std::uintmax_t bytes,
                                        const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {
        "-c",
        "set -o pipefail; limit=$1; shift; "
        "{ env --default-signal=XFSZ prlimit --fsize=\"$limit\" \"$@\" 2>&1 1>&3 3>&- | cat >&2; } 3>&1 | cat",
        "limited", std::to_string(bytes), TESSARIN_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return test_support::runProcess("/bin/bash", command, folder.string());
}

}  // namespace

// A limit on the size of a file (ulimit -f, as batch systems set it) ends a
// run as a full disk does, never by SIGXFSZ: at each limit from a byte to
// just above the largest table, every file of the output folder is whole
// (as the run without a limit wrote it) or absent, no .tmp file is left, a
// file that could not be written is named with the system's reason, and the
// run ends with status 255; with room for every file, with status 1.
TEST_F(Program, AFileSizeLimitEndsTheRunAsAFullDiskDoes) {
    Defaults("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tessarin><Output/><Settings><NThreads>1</NThreads>"
             "<GenerateNetworkType>tessarin_format</GenerateNetworkType><LanguageDetection>"
             "<DetectLanguages>false</DetectLanguages></LanguageDetection></Settings></Tessarin>\n");
    _dir.write("t.txt", "Mara met Jonas at the harbour. The harbour crane lifted the crates onto the pier.\n");
    const std::vector<std::string> arguments = {"-if", "t.txt", "-csv", "-od", "out"};
    fs::create_directories(_dir.path / "out");
    const ProcessRun whole = Run(arguments);
    ASSERT_EQ(whole.status, 1) << whole.errors;
    // Each file of the whole run by its name (the input's folder is named anew by each run).
    std::map<std::string, std::string> written;
    std::uintmax_t largest = 0;
    for (const auto& [name, size] : Listing(_dir.path / "out")) {
        if (name.back() == '/') continue;
        written[fs::path(name).filename().string()] = _dir.read("out/" + name);
        largest = std::max(largest, size);
    }
    ASSERT_EQ(written.size(), 4u);  // the file map and three tables
    std::set<std::uintmax_t> limits = {1, 182, 300, largest + 1};
    for (const auto& [name, content] : written)
        if (content.size() > 1) limits.insert(content.size() - 1);
    for (const std::uintmax_t limit : limits) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        fs::remove_all(_dir.path / "out");
        fs::create_directories(_dir.path / "out");
        const ProcessRun run = RunWithDefaultFileSizeSignal(_dir.path, limit, arguments);
        const std::map<std::string, std::uintmax_t> files = Listing(_dir.path / "out");
        for (const auto& [name, size] : files) {
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << Shown(files);
            if (name.back() == '/') continue;
            const std::string file = fs::path(name).filename().string();
            ASSERT_EQ(written.count(file), 1u) << Shown(files);
            EXPECT_EQ(_dir.read("out/" + name), written[file]) << name << " is not whole";
        }
        if (limit > largest) {
            EXPECT_EQ(run.status, 1) << run.errors;
            EXPECT_EQ(files.size(), 5u) << Shown(files);  // the input's folder too
            continue;
        }
        EXPECT_EQ(run.status, 255) << run.errors;
        EXPECT_TRUE(std::regex_search(run.errors, std::regex("out/[^ ]* could not be written \\(" +
                                                             std::string(std::strerror(EFBIG)) + "\\)")))
            << run.errors;
    }
}

// Text, CSV and JSON inputs that are named pipes, each written by a writer
// that waits in a blocking open for its reader and then writes once, as a
// program writing into a pipe does: each pipe is read once, whole, and gives
// the words Python's csv and json read in the same bytes (a JSON object over
// several lines too, which its reader reads twice), and standard error says
// nothing but that object's line. A probe that opened a pipe to try it would
// let its writer write into no reader. A PDF in a pipe reads as the file does.
TEST_F(Program, InputsThatAreNamedPipesAreReadOnce) {
    Defaults(kPlainDefaults);
    fs::create_directories(_dir.path / "src");
    const std::string python = test_support::runPython(R"PY(
import csv, io, json, os, sys
d = sys.argv[1]
records = [{"author": "amy", "body": "harbor crane depot"}, {"author": "bo", "body": "forklift quay"}]
files = {"notes.txt": "Mara harbour crane\nlighthouse beacon\n",
         "sheet.csv": "id,body\n1,pier ferry\n2,\"dock, mooring\"\n",
         "posts.jsonl": "".join(json.dumps(r) + "\n" for r in records),
         "export.json": json.dumps({"meta": {"count": 2}, "data": records}, indent=2) + "\n"}
for name, content in files.items():
    with open(os.path.join(d, "src", name), "w", encoding="utf-8", newline="") as f:
        f.write(content)
    if name.endswith(".csv"):
        text = " ".join(row[1] for row in list(csv.reader(io.StringIO(content, newline="")))[1:])
    elif name.endswith(".jsonl"):
        text = " ".join(json.loads(line)["body"] for line in content.splitlines())
    elif name.endswith(".json"):
        text = " ".join(r["body"] for r in json.loads(content)["data"])
    else:
        text = content
    print(name, " ".join(w.encode("utf-8").hex() for w in text.replace(",", " ").split()))
)PY",
                                                       {_dir.path.string()});
    const std::vector<std::string> lines = test_support::outputLines(python);
    ASSERT_EQ(lines.size(), 4u) << python;
    std::vector<std::unique_ptr<test_support::PipeWriter>> writers;
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(' '));
        writers.push_back(std::make_unique<test_support::PipeWriter>(_dir.read("src/" + name), false,
                                                                     (_dir.path / name).string(), true));
    }
    // A bound on the run: a tessarin that waits for a writer fails the case.
    const ProcessRun run = test_support::runProcess(
        "/usr/bin/timeout", {"60", TESSARIN_PATH, "-if", "notes.txt", "-ift", "csv", "-text_field", "body", "-if",
                             "sheet.csv", "-ift", "json", "-text_field", "body", "-if", "posts.jsonl", "-ift", "json",
                             "-text_field", "body", "-if", "export.json", "-csv", "-od", "out"},
        _dir.path.string());
    // Last made, first let go: each restores the SIGPIPE handling it found.
    while (!writers.empty()) writers.pop_back();
    ASSERT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_EQ(run.errors,
              "export.json is one JSON object over several lines: the objects of its array \"data\" are read as "
              "records\n");
    ExpectTheWords(_dir.path / "out", lines);

    // A PDF in a pipe gives the concepts the same bytes give as a file
    // (whose reading the PDF corpus test holds to pdftotext's).
    const std::string pdf =
        test_support::readWholeFile((fs::path(VELK_TESTDATA_DIR) / "tessarin" / "pdf" / "chromium-en.pdf").string());
    fs::create_directories(_dir.path / "file");
    _dir.write("file/doc.pdf", pdf);
    const ProcessRun fromFile = test_support::runProcess(
        "/usr/bin/timeout", {"60", TESSARIN_PATH, "-if", "file/doc.pdf", "-csv", "-od", "pdf-file"}, _dir.path.string());
    ASSERT_EQ(fromFile.status, 1) << fromFile.errors;
    std::unique_ptr<test_support::PipeWriter> writer =
        std::make_unique<test_support::PipeWriter>(pdf, false, (_dir.path / "doc.pdf").string(), true);
    const ProcessRun fromPipe = test_support::runProcess(
        "/usr/bin/timeout", {"60", TESSARIN_PATH, "-if", "doc.pdf", "-csv", "-od", "pdf-pipe"}, _dir.path.string());
    writer.reset();
    ASSERT_EQ(fromPipe.status, 1) << fromPipe.errors;
    EXPECT_EQ(fromPipe.errors, fromFile.errors);
    auto fileTables = ConceptTables(_dir.path / "pdf-file");
    const auto pipeTables = ConceptTables(_dir.path / "pdf-pipe");
    ASSERT_EQ(fileTables.count("doc.pdf"), 1u);
    ASSERT_EQ(pipeTables.count("doc.pdf"), 1u);
    fileTables["doc.pdf"].erase("file/doc.pdf");  // the document, named by the path given
    EXPECT_GT(fileTables.at("doc.pdf").size(), 10u);
    std::vector<std::string> apart;
    std::set_symmetric_difference(pipeTables.at("doc.pdf").begin(), pipeTables.at("doc.pdf").end(),
                                  fileTables.at("doc.pdf").begin(), fileTables.at("doc.pdf").end(),
                                  std::back_inserter(apart));
    EXPECT_TRUE(apart.empty()) << "concepts of one reading only: " << ::testing::PrintToString(apart);
}
