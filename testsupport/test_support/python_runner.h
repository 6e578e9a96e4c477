#pragma once
// Running Python reference scripts at test time with Debian's
// /usr/bin/python3, shared by the tests that compare against it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/whole_file.h"

namespace test_support {

// A fresh file name under the test temp folder ending in `suffix`; the file
// exists (empty) so parallel test processes never pick the same name.
inline std::string tempPath(const std::string& suffix, const std::string& stem = "velk_test")
{
    std::string path = ::testing::TempDir() + stem + "_XXXXXX" + suffix;
    const int fd = mkstemps(&path[0], static_cast<int>(suffix.size()));
    EXPECT_GE(fd, 0) << path;
    if (fd >= 0) close(fd);
    return path;
}

inline std::string quoted(const std::string& arg)
{
    return "'" + arg + "'";
}

inline std::string pythonCommand(const std::string& scriptPath, const std::vector<std::string>& args = {})
{
    std::string command = "/usr/bin/python3 " + quoted(scriptPath);
    for (const std::string& arg : args) command += " " + quoted(arg);
    return command;
}

struct CommandRun {
    bool started = false;  // popen succeeded
    int startError = 0;    // errno when popen failed
    int status = -1;       // pclose() status, -1 when not started
    std::string output;    // everything the command wrote to stdout
};

// Runs a shell command and reads all of its standard output; records no
// failure so callers keep their own (possibly fatal) checks.
inline CommandRun runCommand(const std::string& command)
{
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        run.startError = errno;
        return run;
    }
    run.started = true;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

// Writes `script` to a temp file, runs it with the arguments and removes it.
inline CommandRun runPythonScript(const std::string& script, const std::vector<std::string>& args = {})
{
    const std::string path = tempPath(".py", "velk_py");
    try {
        writeWholeFile(path, script);
    } catch (...) {
        std::remove(path.c_str());
        throw;
    }
    CommandRun run = runCommand(pythonCommand(path, args));
    std::remove(path.c_str());
    return run;
}

// As runPythonScript, giving stdout; the test fails when the script fails.
inline std::string runPython(const std::string& script, const std::vector<std::string>& args = {})
{
    CommandRun run = runPythonScript(script, args);
    EXPECT_TRUE(run.started) << "cannot run /usr/bin/python3: " << std::strerror(run.startError);
    EXPECT_EQ(run.status, 0) << "the Python script failed:\n" << script;
    return run.output;
}

// The complete lines of a script's output; a trailing piece without a
// newline (a script cut off mid-line) is dropped.
inline std::vector<std::string> outputLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    return lines;
}

// Lines "<key> <v1> <v2> ..." as a map from key to values.
inline std::map<std::string, std::vector<double>> parseKeyedNumbers(const std::string& text)
{
    std::map<std::string, std::vector<double>> results;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        std::vector<double>& values = results[key];
        for (double v; fields >> v;) values.push_back(v);
    }
    return results;
}

}  // namespace test_support
