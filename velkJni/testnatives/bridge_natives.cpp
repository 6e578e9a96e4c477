// Test-only natives over the bridge's support functions, called by the Java tests.

#include "velkjni_tests_BridgeNatives.h"

#include <string>
#include <vector>

#include "velkJni/jni_export_guard.h"
#include "velkJni/jnicommon.h"

namespace {
// Handler that each native below gives to guardExport: the failure's text goes to printFailure and
// the Java caller receives null as its result.
jobject failWithNull(const kvr_exception& failure)
{
    jni::printFailure(failure);
    return nullptr;
}
}  // namespace

extern "C" JNIEXPORT jstring JNICALL Java_velkjni_tests_BridgeNatives_roundTrip(JNIEnv* env, jclass, jstring text)
{
    // The lambda and failWithNull both return jobject, so the result is cast back to jstring here;
    // a null stays null through the cast.
    return static_cast<jstring>(jni::guardExport(
        env, [&]() -> jobject { return jni::newJString(env, jni::getString(env, text)); }, failWithNull));
}

extern "C" JNIEXPORT jbyteArray JNICALL Java_velkjni_tests_BridgeNatives_engineBytes(JNIEnv* env, jclass,
                                                                                     jstring text)
{
    return static_cast<jbyteArray>(jni::guardExport(
        env,
        [&]() -> jobject {
            const std::string bytes = jni::getString(env, text);
            // The array length is the byte count of the std::string, which can exceed the number
            // of Java characters when one character takes several bytes.
            jbyteArray result = env->NewByteArray(static_cast<jsize>(bytes.size()));
            // NewByteArray answers null when the VM is out of memory; throwing here keeps that
            // null from reaching SetByteArrayRegion.
            if (result == nullptr) throw kvr_exception("Could not create a Java array.");
            env->SetByteArrayRegion(result, 0, static_cast<jsize>(bytes.size()),
                                    reinterpret_cast<const jbyte*>(bytes.data()));
            return result;
        },
        failWithNull));
}

extern "C" JNIEXPORT jstring JNICALL Java_velkjni_tests_BridgeNatives_fromEngineBytes(JNIEnv* env, jclass,
                                                                                      jbyteArray bytes)
{
    return static_cast<jstring>(jni::guardExport(
        env,
        [&]() -> jobject {
            // This has to come first, because GetArrayLength must not be given a null array.
            jni::checkNotNull(bytes, "bytes", "fromEngineBytes");
            // The length comes from the array and not from a terminator, so zero bytes inside the
            // data survive. An empty array copies nothing, and &text[0] is still valid then.
            std::string text(static_cast<std::size_t>(env->GetArrayLength(bytes)), '\0');
            env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte*>(&text[0]));
            return jni::newJString(env, text);
        },
        failWithNull));
}

extern "C" JNIEXPORT jobjectArray JNICALL Java_velkjni_tests_BridgeNatives_copyStringArray(JNIEnv* env, jclass,
                                                                                          jobjectArray items)
{
    return static_cast<jobjectArray>(jni::guardExport(
        env,
        [&]() -> jobject {
            const std::vector<std::string> values = jni::getStringArray(env, items, true);
            return jni::createStringObjectArray(env, values);
        },
        failWithNull));
}
