#pragma once
// Shared helpers of the file-format tests: a scratch folder removed after
// the test, whole-file reads and writes, and Python run at test time for
// reference values.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support/python_runner.h"
#include "kelvra/kvr_exception.h"

namespace format_tests {

class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = testing::TempDir() + "kelvra_formats_XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern + "/";
    }
    ~ScratchDir()
    {
        nftw(
            path_.c_str(),
            [](const char* name, const struct stat*, int, struct FTW*) { return ::remove(name); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return path_ + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline void writeFile(const std::string& name, const std::string& bytes) { test_support::writeWholeFile(name, bytes); }

inline std::string readFile(const std::string& name) { return test_support::readWholeFile(name); }

inline bool exists(const std::string& name)
{
    struct stat info;
    return ::stat(name.c_str(), &info) == 0;
}

// The names in a folder, sorted.
inline std::vector<std::string> listFolder(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs a Python script with Debian's interpreter and returns its standard
// output; the test fails when the script fails.
inline std::string python(const ScratchDir& dir, const std::string& script)
{
    const std::string path = dir.file("reference.py");
    writeFile(path, script);
    const test_support::CommandRun run = test_support::runCommand(test_support::pythonCommand(path) + " 2>&1");
    if (!run.started) throw std::runtime_error("popen failed");
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

// The message of the kvr_exception that `f` throws, or "" when none.
template <class F>
std::string errorOf(F&& f)
{
    try {
        f();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "";
}

// Every line of the kvr_exception that `f` throws, outermost first (the
// context lines readers add, such as "<file>, line <l>", then the fault),
// joined by line feeds; "" when none.
template <class F>
std::string errorLinesOf(F&& f)
{
    try {
        f();
    } catch (const kvr_exception& e) {
        std::string text = e.what();
        for (const std::string& line : e.context()) text += "\n" + line;
        return text;
    }
    return "";
}

// The message of the engine exception the action throws, or "(no
// exception)".
inline std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& error) {
        return error.what();
    }
    return "(no exception)";
}

}  // namespace format_tests
