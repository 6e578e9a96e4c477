#pragma once
// Running a program as a child process in a chosen working directory, with
// its standard output captured and its exit status returned; and a scratch
// directory per test. Shared by the process tests of the programs.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/whole_file.h"

namespace test_support {

struct ProcessRun {
    int status = -1;       // the exit status; -1 when the child did not exit normally
    std::string output;    // everything written to standard output
    std::string errors;    // everything written to standard error, and the signal that ended the child

    // Standard output split into lines (without their line breaks).
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    bool hasLine(const std::string& line) const
    {
        for (const std::string& each : lines())
            if (each == line) return true;
        return false;
    }
};

// A run's status and both streams, for a failed expectation's message.
inline std::string describe(const ProcessRun& run)
{
    return "status " + std::to_string(run.status) + "\n--- stdout\n" + run.output + "--- stderr\n" + run.errors;
}

struct ProcessSpec {
    std::string program;
    std::vector<std::string> arguments;  // after the program path (argv[0])
    std::string workingDirectory;
    // Set in the child before exec: an address-space limit in bytes (0:
    // none), and a pin to the first processor the test may use (a program
    // pinned to one starts no worker threads).
    unsigned long long addressSpaceLimit = 0;
    bool onOneProcessor = false;
    // A file-size limit in bytes (0: none), with SIGXFSZ at its default
    // action in the child whatever this process does with it: the program
    // is tested as a shell's `ulimit -f` would start it.
    unsigned long long fileSizeLimit = 0;
};

namespace process_detail {

// A temp file for one output stream of a child; -1 on failure.
inline int makeCaptureFile(std::string& path)
{
    path = ::testing::TempDir() + "process_capture_XXXXXX";
    return mkstemp(&path[0]);
}

struct Started {
    pid_t pid = -1;
    std::string outputFile;
    std::string errorFile;
};

// Forks and execs one child; its standard input reads from /dev/null and its
// standard output and error go to temp files (no pipe can fill up, and many
// children can run at once).
inline Started start(const ProcessSpec& spec)
{
    Started started;
    const int outputFd = makeCaptureFile(started.outputFile);
    const int captureError = errno;
    const int errorFd = makeCaptureFile(started.errorFile);
    if (outputFd < 0 || errorFd < 0) {
        ADD_FAILURE() << "cannot make a capture file under " << ::testing::TempDir() << ": "
                      << std::strerror(outputFd < 0 ? captureError : errno);
        if (outputFd >= 0) {
            close(outputFd);
            std::remove(started.outputFile.c_str());
        }
        if (errorFd >= 0) {
            close(errorFd);
            std::remove(started.errorFile.c_str());
        }
        return started;
    }
    std::vector<std::string> words;
    words.push_back(spec.program);
    words.insert(words.end(), spec.arguments.begin(), spec.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);

    cpu_set_t oneProcessor;
    CPU_ZERO(&oneProcessor);
    if (spec.onOneProcessor) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &allowed)) {
                    CPU_SET(cpu, &oneProcessor);
                    break;
                }
    }
    const pid_t child = fork();
    const int forkError = errno;
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (spec.onOneProcessor && sched_setaffinity(0, sizeof oneProcessor, &oneProcessor) != 0) _exit(125);
        if (spec.addressSpaceLimit != 0) {
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(spec.addressSpaceLimit);
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
        }
        if (spec.fileSizeLimit != 0) {
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(spec.fileSizeLimit);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
            struct sigaction action;
            std::memset(&action, 0, sizeof action);
            action.sa_handler = SIG_DFL;
            if (sigaction(SIGXFSZ, &action, nullptr) != 0) _exit(125);
        }
        const int input = open("/dev/null", O_RDONLY);
        if (input >= 0) dup2(input, STDIN_FILENO);
        dup2(outputFd, STDOUT_FILENO);
        dup2(errorFd, STDERR_FILENO);
        if (chdir(spec.workingDirectory.c_str()) != 0) _exit(126);
        execv(spec.program.c_str(), argv.data());
        _exit(127);
    }
    close(outputFd);
    close(errorFd);
    if (child < 0) {
        ADD_FAILURE() << "cannot start " << spec.program << ": " << std::strerror(forkError);
        std::remove(started.outputFile.c_str());
        std::remove(started.errorFile.c_str());
    }
    started.pid = child;
    return started;
}

inline ProcessRun collect(const Started& started, int status)
{
    ProcessRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = readWholeFile(started.outputFile);
    run.errors = readWholeFile(started.errorFile);
    // A child killed (out of memory, a crash) says nothing of it itself.
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        run.errors += "[ended by signal " + std::to_string(signal) + ": " + strsignal(signal) + "]\n";
    }
    std::remove(started.outputFile.c_str());
    std::remove(started.errorFile.c_str());
    return run;
}

}  // namespace process_detail

// Runs every spec as a child process, at most `maxConcurrent` at a time,
// and answers their results in spec order.
inline std::vector<ProcessRun> runProcesses(const std::vector<ProcessSpec>& specs, int maxConcurrent)
{
    std::vector<ProcessRun> runs(specs.size());
    std::vector<process_detail::Started> started(specs.size());
    std::size_t next = 0;
    int running = 0;
    const auto waitOne = [&] {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno != EINTR) running = 0;  // no child left to wait for
            return;
        }
        for (std::size_t i = 0; i < started.size(); ++i)
            if (started[i].pid == pid) {
                runs[i] = process_detail::collect(started[i], status);
                --running;
                return;
            }
    };
    while (next < specs.size() || running > 0) {
        if (next < specs.size() && running < std::max(maxConcurrent, 1)) {
            started[next] = process_detail::start(specs[next]);
            if (started[next].pid > 0) ++running;
            ++next;
        } else {
            waitOne();
        }
    }
    return runs;
}

// Runs one program in `workingDirectory` and waits for it.
inline ProcessRun runProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingDirectory)
{
    return runProcesses({ProcessSpec{program, arguments, workingDirectory}}, 1).front();
}

// A fresh empty directory per test, removed afterwards.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& stem = "velk_process")
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = stem + "_" + std::to_string(getpid());
        if (info != nullptr) name += std::string("_") + info->test_suite_name() + "_" + info->name();
        // Several scratch directories of one test must not share a folder.
        name += "_" + std::to_string(counter++);
        for (char& c : name)
            if (c == '/') c = '_';
        path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDirectory()
    {
        std::error_code error;
        if (!kept) std::filesystem::remove_all(path, error);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string file(const std::string& name) const { return (path / name).string(); }
    bool exists(const std::string& name) const { return std::filesystem::exists(path / name); }
    void write(const std::string& name, const std::string& text) const { writeWholeFile(file(name), text); }
    std::string read(const std::string& name) const { return readWholeFile(file(name)); }
    // Copies the files of `directory` (not its subdirectories) here.
    void copyFrom(const std::string& directory) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), path / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
    }

    // Moves this directory to `folder`, emptied first and left in place at
    // the end (for a later step, such as the browser check, to read).
    void keepAt(const std::filesystem::path& folder)
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
        path = folder;
        std::filesystem::remove_all(path, error);
        std::filesystem::create_directories(path);
        kept = true;
    }

    std::filesystem::path path;

private:
    bool kept = false;
    inline static int counter = 0;
};

}  // namespace test_support
