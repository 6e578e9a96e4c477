#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hv_utils/hv_logger.h"

// Printing the saved lists while other threads log and save: under
// ThreadSanitizer an unlocked walk of a list another thread appends to is a
// reported race; here every printed list must also be whole.
TEST(HVLoggerThreads, PrintsSavedListsWhileThreadsLog) {
    HV_Logger::_saved_warnings.clear();
    HV_Logger::_saved_errors.clear();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;

    testing::internal::CaptureStdout();
    std::vector<std::thread> loggers;
    for (int t = 0; t < kThreads; ++t) {
        loggers.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) {
                HV_Logger::LogWarning(true, "w %d %d\n", t, i);
                HV_Logger::LogError("e %d %d\n", t, i);
            }
        });
    }
    for (int round = 0; round < 50; ++round) HV_Logger::PrintAll();
    for (std::thread& th : loggers) th.join();
    HV_Logger::PrintAll();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(HV_Logger::_saved_warnings.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(HV_Logger::_saved_errors.size(), static_cast<std::size_t>(kThreads * kPerThread));
    // The last print, after every thread ended, lists all of them.
    const std::string last = "  < Warnings(" + std::to_string(kThreads * kPerThread) + "):\n";
    EXPECT_NE(out.rfind(last), std::string::npos);
    // Each printed list has as many entries as its heading says.
    std::istringstream lines(out);
    std::string line;
    long expected = -1, seen = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("  < Warnings(", 0) == 0 || line.rfind("  < Errors(", 0) == 0) {
            expected = std::stol(line.substr(line.find('(') + 1));
            seen = 0;
        } else if (line.rfind("    < ", 0) == 0 && expected >= 0) {
            ++seen;
        } else if (line == "  < Done" && expected >= 0) {
            EXPECT_EQ(seen, expected);
            expected = -1;
        }
    }
    HV_Logger::_saved_warnings.clear();
    HV_Logger::_saved_errors.clear();
}
