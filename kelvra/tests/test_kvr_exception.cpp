/*
 * Checks the exception that carries a stack of context messages, the helpers that raise it, and
 * the handler that ends the process when memory runs out. Context is added while the exception
 * travels up, and dumpStack prints it newest first. The handler ends the process, so it runs in
 * death-test children, and what it wrote is read from standard error and from files.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/out_of_memory.h"
#include "test_support/whole_file.h"

namespace {

std::string dump(const kvr_exception& e)
{
    std::ostringstream out;
    e.dumpStack(out);
    return out.str();
}

// Each += puts a message on top, and what() returns the newest. Every older message is indented
// two more spaces, so with three contexts M0 is printed after six. An empty context still takes
// its own line.
TEST(KvrException, DumpStackIndentsEachOlderMessage)
{
    struct Case {
        std::vector<std::string> contexts;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "M0\n"},
        {{"X"}, "X\n  M0\n"},
        {{"C1", "C2", "C3"}, "C3\n  C2\n    C1\n      M0\n"},
        {{""}, "\n  M0\n"},
    };
    for (const Case& c : cases) {
        kvr_exception e("M0");
        for (const auto& ctx : c.contexts) e += ctx;
        EXPECT_EQ(dump(e), c.expected);
        EXPECT_STREQ(e.what(), c.contexts.empty() ? "M0" : c.contexts.back().c_str());
    }
}

TEST(KvrException, ContextSurvivesRethrowAsCopy)
{
    try {
        try {
            throw kvr_exception("inner");
        } catch (kvr_exception& e) {
            // The message is added through a reference, and the bare throw passes on that same
            // object. Catching by value would change a copy and lose the context.
            e += "outer";
            throw;
        }
    } catch (const std::exception& e) {  // a standard handler catches it too
        const auto* k = dynamic_cast<const kvr_exception*>(&e);
        // Fatal on purpose, because the pointer is dereferenced next.
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(dump(*k), "outer\n  inner\n");
    }
}

// A failed check passes its message through unchanged, even an empty one, and the null check
// builds its text from the type name the caller gives.
TEST(KvrException, ChecksRaiseIt)
{
    EXPECT_NO_THROW(kvr_assert(true, "m"));
    try {
        kvr_assert(false, "");
        FAIL() << "kvr_assert(false) returned";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "");
    }
    int* null = nullptr;
    try {
        kvr::dereference<int>("PointerVec", null);
        FAIL() << "dereference of null returned";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Attempt to dereference a null pointer of type PointerVec");
    }
    const int value = 7;
    // The result refers to the original object, not to a copy, so the addresses are equal.
    EXPECT_EQ(&kvr::dereference("x", &value), &value);
}

TEST(KvrException, SmallUtilities)
{
    EXPECT_TRUE(kvr::epsilonEquals(true, true));
    EXPECT_TRUE(kvr::epsilonEquals(false, false));
    EXPECT_FALSE(kvr::epsilonEquals(true, false));
    // The expected answer is 0, so callers cannot take this value as a real amount of free memory.
    EXPECT_EQ(kvr::availableSystemMemory(), 0u);
}

TEST(KvrExceptionDeathTest, OutOfMemoryHandlerPrintsAndExitsOne)
{
    // In this style the child starts the test program afresh instead of continuing from a bare
    // fork. Constructing the handler object installs it as the new-handler, so the child can fetch
    // and call it without exhausting memory.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler writes to standard output (and standard error); the child
    // sends standard output to standard error, where the death test reads it.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            kvr::OutOfMemoryHandler handler;
            std::get_new_handler()();
        },
        ::testing::ExitedWithCode(1), "Out of Memory Error\\. Terminating\\.");
}

// The line names where the run was, after the report when one is being made,
// the step's dots cut; it goes to standard output, standard error and the
// log descriptor, after what the log held. The child writes standard output
// and the log to files the test reads after it ended.
TEST(KvrExceptionDeathTest, OutOfMemoryLineNamesTheReportAndTheStep)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The line is the exact text expected in the files, while the pattern is a regular expression
    // matched against standard error, hence the escaped dots and brackets.
    struct Case {
        const char* report;
        const char* step;
        const char* line;
        const char* pattern;
    };
    // The three rows cover a report with a step, a step alone and neither; in the last the
    // brackets disappear entirely.
    const Case cases[] = {
        {"twitter", "Creating Super Friends analysis...",
         "Out of Memory Error. Terminating. (report twitter: Creating Super Friends analysis)\n",
         "Out of Memory Error\\. Terminating\\. \\(report twitter: Creating Super Friends analysis\\)"},
        {"", "Loading the network: b", "Out of Memory Error. Terminating. (Loading the network: b)\n",
         "Out of Memory Error\\. Terminating\\. \\(Loading the network: b\\)"},
        {"", "", "Out of Memory Error. Terminating.\n", "Out of Memory Error\\. Terminating\\.\n"},
    };
    const std::string output = ::testing::TempDir() + "kelvra_out_of_memory_stdout.txt";
    const std::string log = ::testing::TempDir() + "kelvra_out_of_memory_log.txt";
    for (const Case& c : cases) {
        // The log is opened for appending, so a leftover from the previous row or an earlier run
        // would spoil the exact comparison.
        std::remove(output.c_str());
        std::remove(log.c_str());
        // The log first receives a line of 37 bytes, to show that the handler adds to it. If that
        // write falls short, the child exits with 3, which cannot be confused with the handler's
        // 1.
        EXPECT_EXIT(
            {
                // What gtest printed before goes where it was going.
                std::fflush(stdout);
                const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(out, 1);
                const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
                if (::write(logFd, "   Computing measures for network: b\n", 37) != 37) std::_Exit(3);
                kvr::setOutOfMemoryReport(c.report);
                kvr::setOutOfMemoryStep(c.step);
                kvr::setOutOfMemoryLog(logFd);
                kvr::OutOfMemoryHandler handler;
                std::get_new_handler()();
            },
            ::testing::ExitedWithCode(1), c.pattern);
        // Comparing the whole file also proves that the line is written once and that nothing else
        // reaches standard output.
        EXPECT_EQ(test_support::readWholeFile(output), c.line) << c.step;
        EXPECT_EQ(test_support::readWholeFile(log), std::string("   Computing measures for network: b\n") + c.line);
    }
    std::remove(output.c_str());
    std::remove(log.c_str());
}

}  // namespace
