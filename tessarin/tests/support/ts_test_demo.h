// The bundled example corpus run as the demo runs it: a working folder made
// by scripts/tessarin-workdir (the same files the demo uses), the example's
// key in the environment, and the demo's options.
#ifndef TESSARIN_TESTS_TS_TEST_DEMO_H
#define TESSARIN_TESTS_TS_TEST_DEMO_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/process_runner.h"

namespace halvorn {
namespace test {

inline std::string ExampleFolder() { return std::string(VELK_SOURCE_DIR) + "/examples/tessarin"; }

// The KEY=VALUE lines of the example's key file.
inline std::map<std::string, std::string> DemoKey() {
    std::map<std::string, std::string> values;
    std::ifstream in(ExampleFolder() + "/demo-key.env");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// The example's key and IV in this process's environment (the child
// processes inherit them) for the life of the object.
class DemoKeyEnvironment {
public:
    DemoKeyEnvironment() {
        for (const auto& [name, value] : DemoKey()) {
            ::setenv(name.c_str(), value.c_str(), 1);
            _names.push_back(name);
        }
    }
    ~DemoKeyEnvironment() {
        for (const std::string& name : _names) ::unsetenv(name.c_str());
    }
    DemoKeyEnvironment(const DemoKeyEnvironment&) = delete;
    DemoKeyEnvironment& operator=(const DemoKeyEnvironment&) = delete;

private:
    std::vector<std::string> _names;
};

// Makes `folder` the demo's working folder; a positive `threads` adds an
// NThreads setting to the encrypted defaults. Needs the key environment.
inline void PrepareDemoFolder(const std::filesystem::path& folder, int threads) {
    std::filesystem::create_directories(folder);
    const test_support::ProcessRun prepared = test_support::runProcess(
        "/bin/bash",
        {std::string(VELK_SOURCE_DIR) + "/scripts/tessarin-workdir", folder.string(), TS_LANGUAGE_DATA_DIR,
         TS_ENCRYPT_PATH},
        folder.string());
    ASSERT_EQ(prepared.status, 0) << prepared.output << prepared.errors;
    if (threads <= 0) return;
    std::ifstream in(ExampleFolder() + "/defaults.stg.xml");
    std::ostringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    const std::size_t settings = xml.find("<Settings>");
    ASSERT_NE(settings, std::string::npos);
    xml.insert(settings + 10, "\n    <NThreads>" + std::to_string(threads) + "</NThreads>");
    std::ofstream(folder / "defaults-threads.xml") << xml;
    const test_support::ProcessRun encrypted = test_support::runProcess(
        TS_ENCRYPT_PATH, {"encrypt", "defaults-threads.xml", "defaults.stg.enc"}, folder.string());
    ASSERT_EQ(encrypted.status, 0) << encrypted.errors;
}

inline std::vector<std::string> DemoArguments() {
    return {"-if",          "corpus/texts", "-ift",      "csv",    "-text_field", "body",
            "-index_field", "author",       "-if",       "corpus/posts.csv",      "-ift", "json",
            "-text_field",  "text",         "-index_field", "author", "-if",       "corpus/posts.jsonl",
            "-dynetml",     "-semantic",    "-csv",      "-truth", "-od",         "out"};
}

// Runs tessarin in the prepared folder, writing into its out/ folder.
inline test_support::ProcessRun RunDemo(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "out");
    return test_support::runProcess(TESSARIN_PATH, DemoArguments(), folder.string());
}

}  // namespace test
}  // namespace halvorn

#endif  // TESSARIN_TESTS_TS_TEST_DEMO_H
