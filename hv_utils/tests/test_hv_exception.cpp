/*
 * Checks the text an exception carries, the switchable mutex, and what the logger prints and
 * saves. The exception tests compare the raw format with the formatted text, including the length
 * limit. The logger test captures standard output around groups of calls and compares it byte for
 * byte; its later steps build on the lists filled by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_logger.h"

using halvorn::HV_Exception;

TEST(HVException, FormatsArgumentsAndKeepsFormat) {
    HV_Exception e(42, "src/x.cpp", "value %d of %s", 7, "seven");
    EXPECT_EQ(e.LineNumber(), 42u);
    EXPECT_EQ(e.File(), "src/x.cpp");
    EXPECT_EQ(e.Description(), "value %d of %s");
    EXPECT_EQ(e.FormattedDescription(), "value 7 of seven");

    // With no conversions in the format, the raw and the formatted text must be the same.
    HV_Exception plain(1, "f", "no conversions");
    EXPECT_EQ(plain.FormattedDescription(), plain.Description());
}

TEST(HVException, CopyReportsSameValues) {
    HV_Exception e(9, "a.cpp", "x=%u", 5u);
    HV_Exception copy(e);
    EXPECT_EQ(copy.LineNumber(), 9u);
    EXPECT_EQ(copy.File(), "a.cpp");
    EXPECT_EQ(copy.Description(), "x=%u");
    EXPECT_EQ(copy.FormattedDescription(), "x=5");
}

TEST(HVException, LongArgumentIsBounded) {
    std::string big(5000, 'q');
    // The argument is longer than the whole buffer, so the text is cut inside it and the final "!"
    // is lost.
    HV_Exception e(1, "f", "%s!", big.c_str());
    // Buffer is the format's length plus 2048: at most 3 + 2047 characters.
    EXPECT_EQ(e.FormattedDescription().std::string::size(), 3u + 2047u);
    EXPECT_EQ(e.FormattedDescription().substr(0, 3), "qqq");
}

TEST(HVException, PrintsOneLine) {
    HV_Exception e(17, "dir/file.cpp", "bad %s", "thing");
    std::ostringstream out;
    out << e;
    EXPECT_EQ(out.str(), "HV_Exception: File=dir/file.cpp Line=17 Description=bad thing\n");
}

TEST(HVMutex, DisabledByDefault) {
    HV_Mutex off;
    EXPECT_FALSE(off.Enabled());
    off.lock();
    off.lock();  // disabled: locking twice must not block
    off.unlock();
    HV_Mutex on(true);
    EXPECT_TRUE(on.Enabled());
    on.lock();
    on.unlock();
}

// The saved lists are process-wide and the logger never empties them, so a
// single test starts from empty lists and checks them in order.
TEST(HVLogger, WarningsErrorsAndFatal) {
    // The captures below see standard output only; with another stream the comparisons would say
    // nothing about the logger, so the test stops here.
    ASSERT_EQ(HV_Logger::_stream, &std::cout);
    HV_Logger::_saved_warnings.clear();
    HV_Logger::_saved_errors.clear();

    testing::internal::CaptureStdout();
    HV_Logger::PrintWarnings();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  < Warnings(0):\n  < Done\n");

    testing::internal::CaptureStdout();
    HV_Logger::Log("n=%d\n", 3);
    // The leading flag decides about saving: both warnings are printed, but the list holds just
    // the second afterwards.
    HV_Logger::LogWarning(false, "unsaved %s\n", "w");
    HV_Logger::LogWarning(true, "saved %s", "w2");
    // A percent sign in an argument is never used as a format again.
    HV_Logger::LogError("err %s", "100%s");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "n=3\nunsaved w\nsaved w2err 100%s");
    ASSERT_EQ(HV_Logger::_saved_warnings.size(), 1u);
    EXPECT_EQ(HV_Logger::_saved_warnings[0]._text, "saved w2");
    ASSERT_EQ(HV_Logger::_saved_errors.size(), 1u);

    testing::internal::CaptureStdout();
    // With both flags false the error is printed but neither saved nor thrown, so the list still
    // has one entry.
    HV_Logger::LogError(false, false, "transient\n");
    EXPECT_EQ(HV_Logger::_saved_errors.size(), 1u);
    bool fatal = false;
    try {
        // A fatal error prints its message and both saved lists, and throws HV_FatalError, which
        // carries the exit status.
        HV_Logger::LogError(true, true, "fatal %d\n", 2);
    } catch (const halvorn::HV_FatalError& f) {
        fatal = true;
        EXPECT_EQ(f.ExitStatus(), -1);
    }
    EXPECT_TRUE(fatal);
    // The saved "fatal 2" keeps its own line break, hence the empty line before the last Done.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "transient\nfatal 2\n"
              "  < Warnings(1):\n    < saved w2\n  < Done\n"
              "  < Errors(2):\n    < err 100%s\n    < fatal 2\n\n  < Done\n");

    // 3000 characters exceed the logger's limit; the printed and the saved text are both cut to
    // 2047.
    std::string big(3000, 'z');
    testing::internal::CaptureStdout();
    HV_Logger::LogWarning(true, "%s", big.c_str());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.size(), 2047u);
    EXPECT_EQ(HV_Logger::_saved_warnings.back()._text.std::string::size(), 2047u);
}
