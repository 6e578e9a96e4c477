#pragma once
// Helpers of the report-stream tests: a scratch directory, whole-file reads
// and running a Python script at test time.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "test_support/python_runner.h"

namespace stream_test {

// A fresh directory under /tmp, removed with its files at the end of the test.
class ScratchDir {
public:
    ScratchDir()
    {
        // Never a shared folder: tests running at once would use each
        // other's files.
        char pattern[] = "/tmp/velk_streams_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) throw std::runtime_error("cannot make a scratch folder under /tmp");
        path_ = made;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string readFile(const std::string& name) { return test_support::readWholeFile(name); }

inline void writeFile(const std::string& name, const std::string& text) { test_support::writeWholeFile(name, text); }

// Runs /usr/bin/python3 on the script with the arguments; gives its standard
// output and exit status.
inline std::string runPython(const std::string& script, const std::string& arguments, int& status)
{
    const test_support::CommandRun run =
        test_support::runCommand(test_support::pythonCommand(script) + " " + arguments + " 2>&1");
    status = run.started ? run.status : -1;
    return run.output;
}

}  // namespace stream_test
