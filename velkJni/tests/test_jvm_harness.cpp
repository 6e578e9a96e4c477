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
