// The component-test harness itself: what -Xcheck:jni prints is captured, so
// the check every JVM test makes at its end can fail.

#include <gtest/gtest.h>

#include "jvm_support.h"

TEST(JvmHarness, CapturesTheWarningsOfXcheckJni)
{
    JNIEnv* env = jvm_test::startJvm(jvm_test::defaultClassPath());
    jvm_test::takeVmOutput();

    ASSERT_EQ(env->PushLocalFrame(16), 0);
    for (int i = 0; i < 200; ++i) env->NewStringUTF("x");
    env->PopLocalFrame(nullptr);
    const std::string overfilled = jvm_test::takeVmOutput();
    EXPECT_NE(overfilled.find("WARNING"), std::string::npos) << overfilled;

    jclass failure = env->FindClass("java/lang/IllegalStateException");
    env->ThrowNew(failure, "pending on purpose");
    jclass other = env->FindClass("java/lang/String");  // a call with the exception pending
    env->ExceptionClear();
    env->DeleteLocalRef(other);
    env->DeleteLocalRef(failure);
    const std::string pending = jvm_test::takeVmOutput();
    EXPECT_NE(pending.find("WARNING"), std::string::npos) << pending;
}

// The JVM warns in several forms; the signal checks of -Xcheck:jni print the
// one that names a replaced handler.
TEST(JvmHarness, EveryFormOfVmWarningFailsATest)
{
    for (const char* line : {"WARNING in native method: JNI call made with exception pending\n",
                             "Warning: SIGSEGV handler modified!\n",
                             "OpenJDK 64-Bit Server VM warning: Sharing is only supported for boot loader classes\n",
                             "FATAL ERROR in native method: Bad global or local ref passed to JNI\n"})
        EXPECT_TRUE(jvm_test::isVmWarning(line)) << line;
    EXPECT_FALSE(jvm_test::isVmWarning(""));
    EXPECT_FALSE(jvm_test::isVmWarning("[0.01s] loaded class java.lang.Object\n"));
}
