// Test-only natives that misuse JNI on purpose: the harness must fail the Java
// test that calls them, because -Xcheck:jni reports the misuse.

#include "velkjni_tests_HarnessNatives.h"

extern "C" JNIEXPORT jint JNICALL Java_velkjni_tests_HarnessNatives_overfillLocalFrame(JNIEnv* env, jclass)
{
    if (env->PushLocalFrame(16) != 0) return -1;
    int created = 0;
    for (int i = 0; i < 200; ++i) {
        if (env->NewStringUTF("x") != nullptr) ++created;
    }
    env->PopLocalFrame(nullptr);
    return created;
}

extern "C" JNIEXPORT jboolean JNICALL Java_velkjni_tests_HarnessNatives_callWithExceptionPending(JNIEnv* env,
                                                                                               jclass type)
{
    jmethodID answer = env->GetStaticMethodID(type, "answer", "()I");
    if (answer == nullptr) return JNI_FALSE;
    jclass failure = env->FindClass("java/lang/IllegalStateException");
    if (failure == nullptr) return JNI_FALSE;
    env->ThrowNew(failure, "pending on purpose");
    // The misuse: a call into Java while the exception is pending.
    env->CallStaticIntMethod(type, answer);
    env->ExceptionClear();
    return JNI_TRUE;
}
