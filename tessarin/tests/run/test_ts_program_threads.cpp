// The bundled corpus mapped by one engine and by four gives the same files
// per input file, matched through file_map.csv: which engine maps a file,
// and in which order the files end, changes nothing. Under ThreadSanitizer
// (the slow concurrency lane) the four-engine run must also report no race.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/process_runner.h"
#include "ts_test_demo.h"

using test_support::ProcessRun;
using test_support::ScratchDirectory;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Per input file (the first field of its file-map row): the folder its
// outputs went to, found from the row's network paths or, for files without
// networks, from the one folder holding files of its name.
struct Outputs {
    std::map<std::string, std::map<std::string, std::string>> files;  // input -> file name -> content
    std::map<std::string, std::vector<std::string>> rows;             // input -> output file names of its row
};

Outputs Collect(const fs::path& folder) {
    Outputs out;
    const fs::path results = folder / "out";
    std::istringstream map(ReadFile(results / "file_map.csv"));
    std::map<std::string, fs::path> folders;
    for (std::string line; std::getline(map, line);) {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream cells(line);
        while (std::getline(cells, field, ',')) fields.push_back(field);
        if (fields.empty()) continue;
        const std::string input = fields[0];
        std::vector<std::string> names;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            names.push_back(fields[i].empty() ? "" : fs::path(fields[i]).filename().string());
            if (!fields[i].empty()) folders[input] = (folder / fields[i]).parent_path();
        }
        out.rows[input] = names;
        if (folders.count(input) == 0) {
            const std::string root = fs::path(input).filename().string();
            for (const auto& entry : fs::directory_iterator(results))
                if (entry.is_directory() && fs::exists(entry.path() / (root + ".summary.tsv")))
                    folders[input] = entry.path();
        }
    }
    for (const auto& [input, where] : folders)
        for (const auto& entry : fs::directory_iterator(where))
            out.files[input][entry.path().filename().string()] = ReadFile(entry.path());
    return out;
}

TEST(TSProgramThreads, OneAndFourEnginesWriteTheSameOutputsPerInputFile) {
    halvorn::test::DemoKeyEnvironment keys;
    ScratchDirectory one("ts_threads_one");
    ScratchDirectory four("ts_threads_four");
    halvorn::test::PrepareDemoFolder(one.path, 1);
    halvorn::test::PrepareDemoFolder(four.path, 4);
    const ProcessRun single = halvorn::test::RunDemo(one.path);
    const ProcessRun pool = halvorn::test::RunDemo(four.path);
    ASSERT_EQ(single.status, 1) << single.output.substr(single.output.size() > 4000 ? single.output.size() - 4000 : 0)
                                << single.errors;
    ASSERT_EQ(pool.status, 1) << pool.errors;
    // A ThreadSanitizer build reports races on standard error.
    EXPECT_EQ(pool.errors.find("ThreadSanitizer"), std::string::npos) << pool.errors;
    EXPECT_TRUE(single.hasLine("Creating 1 Engines"));
    EXPECT_TRUE(pool.hasLine("Creating 4 Engines"));

    const Outputs a = Collect(one.path);
    const Outputs b = Collect(four.path);
    // Eight texts, the CSV and the JSON Lines file.
    ASSERT_EQ(a.rows.size(), 10u);
    EXPECT_EQ(a.rows, b.rows);
    ASSERT_EQ(a.files.size(), 10u);
    ASSERT_EQ(b.files.size(), 10u);
    for (const auto& [input, files] : a.files) {
        SCOPED_TRACE(input);
        ASSERT_EQ(b.files.count(input), 1u);
        const auto& other = b.files.at(input);
        std::set<std::string> names, otherNames;
        for (const auto& file : files) names.insert(file.first);
        for (const auto& file : other) otherNames.insert(file.first);
        ASSERT_EQ(names, otherNames);
        // Every file the input writes: summary, tables, indexed sentiment, networks.
        EXPECT_GE(names.size(), 5u);
        for (const auto& [name, content] : files) EXPECT_EQ(content, other.at(name)) << name;
    }
}

}  // namespace
