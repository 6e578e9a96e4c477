// The guard around every native method: each kind of failure reaches the
// export's failure channel with its text, and nothing escapes.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "velkJni/jni_export_guard.h"

// Runs small bodies under jni::guardExport and checks what its failure handler receives. Whatever
// type is thrown, the handler gets a kvr_exception, and the value it returns becomes the result of
// the call. Two tests need no JVM and pass a null env; the last uses a real one to leave a Java
// exception pending.
TEST(JniExportGuard, EveryFailureReachesTheFailureChannel)
{
    struct Case {
        std::function<int()> body;
        std::string expected;
    };
    // bad_alloc is a standard exception too, yet it has a fixed text in place of its what(). The
    // thrown int carries no text, so it gets a general one.
    const std::vector<Case> cases = {
        {[]() -> int { throw kvr_exception("engine failure"); }, "engine failure"},
        {[]() -> int { throw std::bad_alloc(); }, "There is not enough memory to finish the operation."},
        {[]() -> int { throw std::runtime_error("standard failure"); }, "standard failure"},
        {[]() -> int { throw 7; }, "Unknown error in the native library."},
    };
    for (const Case& c : cases) {
        std::string message;
        const int result = jni::guardExport(nullptr, c.body, [&](const kvr_exception& failure) {
            message = failure.what();
            return -1;
        });
        EXPECT_EQ(result, -1) << c.expected;
        EXPECT_EQ(message, c.expected);
    }
    int calls = 0;
    // A body that succeeds keeps its own result; had the handler run, the answer would be 1 and
    // not 5.
    EXPECT_EQ(jni::guardExport(nullptr, [] { return 5; }, [&](const kvr_exception&) { return ++calls; }), 5);
    EXPECT_EQ(calls, 0);
}

TEST(JniExportGuard, TheContextStackIsPrintedAndAFailingChannelIsContained)
{
    testing::internal::CaptureStdout();
    kvr_exception nested("inner");
    // Adds a context level: the printed text must hold outer, and inner with two spaces before it.
    nested += "outer";
    jobject answer = jni::guardExport(
        nullptr, [&]() -> jobject { throw nested; },
        [](const kvr_exception& failure) -> jobject {
            jni::printFailure(failure);
            return nullptr;
        });
    EXPECT_EQ(answer, nullptr);
    // Here the handler throws as well. The guard then returns false and prints the second text.
    const bool fallback = jni::guardExport(
        nullptr, []() -> bool { throw std::runtime_error("first"); },
        [](const kvr_exception&) -> bool { throw std::runtime_error("second"); });
    EXPECT_FALSE(fallback);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("outer"), std::string::npos) << printed;
    EXPECT_NE(printed.find("  inner"), std::string::npos) << printed;
    EXPECT_NE(printed.find("second"), std::string::npos) << printed;
}

class JniExportGuardInJvm : public jvm_test::JvmTest {};

TEST_F(JniExportGuardInJvm, AJavaExceptionLeftPendingIsClearedAndReported)
{
    std::string message;
    const int result = jni::guardExport(
        env,
        [&]() -> int {
            // ThrowNew only marks the exception as pending, so the body goes on and returns 1. The
            // guard has to discard that value and answer with the handler's 0.
            env->ThrowNew(env->FindClass("java/lang/IllegalArgumentException"), "left behind");
            return 1;
        },
        [&](const kvr_exception& failure) {
            message = failure.what();
            return 0;
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(message, "Java exception left pending: java.lang.IllegalArgumentException: left behind");
    // The exception now lives on only in the message; the JVM has none pending.
    EXPECT_FALSE(env->ExceptionCheck());
}
