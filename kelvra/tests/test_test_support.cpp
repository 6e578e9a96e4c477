// The shared process runner of the tests: a child that dies without a word
// must still leave a reason in the failure message.

#include <gtest/gtest.h>

#include <string>

#include "test_support/process_runner.h"

namespace {

TEST(TestSupport, AChildEndedByASignalIsNamedInItsErrors)
{
    const test_support::ProcessRun run =
        test_support::runProcess("/bin/sh", {"-c", "echo before >&2; kill -KILL $$"}, "/");
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.errors, "before\n[ended by signal 9: Killed]\n");
}

}  // namespace
