#pragma once
// One JVM per test process, started through the Invocation API with
// -Xcheck:jni the first time a test needs it (listing the tests starts none).
// Everything the VM prints is captured, so a test can fail on any line
// -Xcheck:jni reports. Helpers build and inspect stand-in objects.

#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "test_support/process_runner.h"
#include "velkJni/jnicommon.h"

namespace jvm_test {

// The message of the kvr_exception `body` throws; "(no exception)" when none.
template <class F>
std::string failureOf(F&& body)
{
    try {
        body();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no exception)";
}

inline std::mutex& outputMutex()
{
    static std::mutex mutex;
    return mutex;
}

inline std::string& capturedOutput()
{
    static std::string text;
    return text;
}

// Everything the VM printed since the last call.
inline std::string takeVmOutput()
{
    std::lock_guard<std::mutex> lock(outputMutex());
    std::string text;
    text.swap(capturedOutput());
    return text;
}

extern "C" inline jint JNICALL captureVmOutput(FILE* stream, const char* format, va_list arguments)
{
    char buffer[4096];
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    if (length > 0) {
        std::lock_guard<std::mutex> lock(outputMutex());
        capturedOutput().append(buffer, static_cast<std::size_t>(std::min<int>(length, sizeof(buffer) - 1)));
    }
    return std::vfprintf(stream, format, arguments);
}

inline std::string defaultClassPath()
{
    return std::string(VELK_JNI_HOST_CLASSES) + ":" + VELK_JNI_TEST_CLASSES;
}

// The variant's classes come first, so they replace the stand-in's.
inline std::string variantClassPath(const std::string& variant)
{
    return std::string(VELK_JNI_VARIANTS_DIR) + "/" + variant + ":" + defaultClassPath();
}

inline JavaVM*& theVm()
{
    static JavaVM* vm = nullptr;
    return vm;
}

// The calling thread's environment; starts the VM with `classPath` and the
// `-D` options in `properties` when there is none yet (later ones are ignored).
inline JNIEnv* startJvm(const std::string& classPath, const std::vector<std::string>& properties = {})
{
    JNIEnv* env = nullptr;
    if (theVm() != nullptr) {
        if (theVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK)
            throw std::runtime_error("The test JVM is not attached to this thread.");
        return env;
    }
    std::string classPathOption = "-Djava.class.path=" + classPath;
    std::vector<JavaVMOption> options(3);
    options[0].optionString = &classPathOption[0];
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&captureVmOutput);
    for (const std::string& property : properties) {
        options.emplace_back();
        options.back().optionString = const_cast<char*>(property.c_str());
    }
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.nOptions = static_cast<jint>(options.size());
    arguments.options = options.data();
    arguments.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&theVm(), reinterpret_cast<void**>(&env), &arguments) != JNI_OK) {
        theVm() = nullptr;
        throw std::runtime_error("Could not start the test JVM.");
    }
    return env;
}

inline void check(JNIEnv* env, const std::string& what)
{
    if (env->ExceptionCheck()) throw std::runtime_error(what + ": " + jni::takeJavaException(env));
}

inline jclass findClass(JNIEnv* env, const char* path)
{
    jclass type = env->FindClass(path);
    check(env, std::string("FindClass ") + path);
    return type;
}

template <class... Args>
jobject newObject(JNIEnv* env, const char* path, const char* signature, Args... arguments)
{
    jclass type = findClass(env, path);
    jmethodID constructor = env->GetMethodID(type, "<init>", signature);
    check(env, std::string("constructor of ") + path);
    jobject created = env->NewObject(type, constructor, arguments...);
    check(env, std::string("new ") + path);
    env->DeleteLocalRef(type);
    return created;
}

template <class... Args>
jobject callObject(JNIEnv* env, jobject target, const char* name, const char* signature, Args... arguments)
{
    jclass type = env->GetObjectClass(target);
    jmethodID method = env->GetMethodID(type, name, signature);
    check(env, std::string("method ") + name);
    jobject result = env->CallObjectMethod(target, method, arguments...);
    check(env, std::string("call ") + name);
    env->DeleteLocalRef(type);
    return result;
}

template <class... Args>
void callStaticVoid(JNIEnv* env, const char* path, const char* name, const char* signature, Args... arguments)
{
    jclass type = findClass(env, path);
    jmethodID method = env->GetStaticMethodID(type, name, signature);
    check(env, std::string("static method ") + name);
    env->CallStaticVoidMethod(type, method, arguments...);
    check(env, std::string("call ") + name);
    env->DeleteLocalRef(type);
}

inline jstring javaString(JNIEnv* env, const char* text)
{
    jstring result = env->NewStringUTF(text);
    check(env, "NewStringUTF");
    return result;
}

inline std::string plainString(JNIEnv* env, jstring text)
{
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string result = chars;
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

// The stand-ins' record of calls and instructions.
constexpr const char* CALLS = "velkjni/standin/Calls";

inline void resetCalls(JNIEnv* env)
{
    callStaticVoid(env, CALLS, "reset", "()V");
}

inline void throwOn(JNIEnv* env, const char* method, const char* message)
{
    jstring javaMethod = javaString(env, method);
    jstring javaMessage = javaString(env, message);
    callStaticVoid(env, CALLS, "throwOn", "(Ljava/lang/String;Ljava/lang/String;)V", javaMethod, javaMessage);
    env->DeleteLocalRef(javaMethod);
    env->DeleteLocalRef(javaMessage);
}

inline void answerNull(JNIEnv* env, const char* method)
{
    jstring javaMethod = javaString(env, method);
    callStaticVoid(env, CALLS, "answerNull", "(Ljava/lang/String;)V", javaMethod);
    env->DeleteLocalRef(javaMethod);
}

// Every recorded call as "method(arguments)".
inline std::vector<std::string> recordedCalls(JNIEnv* env)
{
    jclass type = findClass(env, CALLS);
    jmethodID method = env->GetStaticMethodID(type, "describeAll", "()[Ljava/lang/String;");
    check(env, "describeAll");
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(type, method));
    check(env, "describeAll call");
    std::vector<std::string> result;
    for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
        auto item = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        result.push_back(plainString(env, item));
        env->DeleteLocalRef(item);
    }
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(type);
    return result;
}

// The recorded calls of the host's drawing classes, constructors and the
// picture files the stand-ins wrote left out.
inline std::vector<std::string> drawingCalls(JNIEnv* env)
{
    static const char* const classes[] = {
        "ChartBuilder.", "XYLineChartGenerator.", "OverTimeBuilder.",  "TimeTrackerDiscrete.",
        "MapBuilder.",   "ReportsUtilities.",     "ImageBuilderMain.", "DendrogramFrame."};
    std::vector<std::string> result;
    for (const std::string& call : recordedCalls(env)) {
        if (call.find(".<init>") != std::string::npos) continue;
        for (const char* prefix : classes)
            if (call.rfind(prefix, 0) == 0) result.push_back(call);
    }
    return result;
}

// The calling thread of every recorded call.
inline std::vector<long> recordedThreads(JNIEnv* env)
{
    jclass type = findClass(env, CALLS);
    jmethodID method = env->GetStaticMethodID(type, "threads", "()[J");
    check(env, "threads");
    auto array = static_cast<jlongArray>(env->CallStaticObjectMethod(type, method));
    check(env, "threads call");
    std::vector<long> result(static_cast<std::size_t>(env->GetArrayLength(array)));
    if (!result.empty()) env->GetLongArrayRegion(array, 0, static_cast<jsize>(result.size()), result.data());
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(type);
    return result;
}

// Any line the JVM prints as a warning or an error: -Xcheck:jni's "WARNING" and
// "FATAL ERROR", its signal checks' "Warning: SIGSEGV handler modified!", and
// "... VM warning: ...".
inline bool isVmWarning(const std::string& output)
{
    for (const char* mark : {"WARNING", "Warning", "VM warning", "FATAL ERROR"})
        if (output.find(mark) != std::string::npos) return true;
    return false;
}

// A test with the JVM: each runs inside a local frame of its own, starts with
// a fresh call record, and fails on a pending exception or any line
// -Xcheck:jni printed.
class JvmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = startJvm(classPath(), properties());
        takeVmOutput();
        ASSERT_EQ(env->PushLocalFrame(64), 0);
        resetCalls(env);
    }

    void TearDown() override
    {
        if (env == nullptr) return;
        EXPECT_FALSE(env->ExceptionCheck()) << "exception pending: " << jni::takeJavaException(env);
        env->PopLocalFrame(nullptr);
        const std::string output = takeVmOutput();
        EXPECT_FALSE(isVmWarning(output)) << output;
    }

    virtual std::string classPath() const { return defaultClassPath(); }
    virtual std::vector<std::string> properties() const { return {}; }

    JNIEnv* env = nullptr;
};

// A JVM test whose class path puts a variant of stand-in classes first. Such a
// test is DISABLED_ and runs only in a child process of its own (one JVM per
// process), through expectDisabledTestPassesInChild.
template <const char* Variant>
class VariantJvmTest : public JvmTest {
protected:
    std::string classPath() const override { return variantClassPath(Variant); }
};

// A JVM test whose host builder fails as `Fault` chooses (-Dhost.fault, see
// MetaMatrixBuilder). Like a variant test, it is DISABLED_ and runs only in a
// child process of its own.
template <const char* Fault>
class HostFaultJvmTest : public JvmTest {
protected:
    std::vector<std::string> properties() const override { return {std::string("-Dhost.fault=") + Fault}; }
};

inline void expectDisabledTestPassesInChild(const std::string& fullName)
{
    test_support::ScratchDirectory scratch("velk_jni_variant");
    const test_support::ProcessRun run = test_support::runProcess(
        "/proc/self/exe", {"--gtest_filter=" + fullName, "--gtest_also_run_disabled_tests"}, scratch.path.string());
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << run.output;
}

}  // namespace jvm_test
