/*
 * Wraps static Java factory calls, prepared answers and field reads, so that a test can hand Java
 * objects to the bridge and inspect what comes back. Lookups and calls go through jvm_test's
 * helpers, whose check turns a pending Java exception into a std::runtime_error naming the step.
 * Objects returned to the caller are local references, which in a JvmTest last until TearDown pops
 * the frame. The parsed measure catalogue is the one piece of state kept between calls.
 */
#pragma once
// Helpers of the reader, writer and result-object tests: stand-in fixtures
// built by velkjni.tests.Fixtures, instructions to the stand-ins, and reads of
// Java fields.

#include <jni.h>
#include <tinyxml.h>

#include <stdexcept>

#include <string>
#include <vector>

#include "jvm_support.h"
#include "velk/measures/measure_script.h"

namespace marshal_test {

// The shipped measure catalogue, read once: measure caches need it.
inline const CMeasureScript& catalogue()
{
    // The lambda runs on the first call and the result is shared by reference afterwards. If it
    // throws, the static stays uninitialised and the next call tries again.
    static const CMeasureScript script = [] {
        CMeasureScript s;
        TiXmlDocument document(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!document.LoadFile()) throw std::runtime_error("cannot read the shipped catalogue");
        s.parse(document, CMeasureScript::ParseMask());
        return s;
    }();
    return script;
}

constexpr const char* FIXTURES = "velkjni/tests/Fixtures";
constexpr const char* META_SIG = "Lulv/brenn/pellan/metamatrix/MetaMatrix;";

template <class... Args>
jobject callStatic(JNIEnv* env, const char* path, const char* name, const char* signature, Args... arguments)
{
    // When a check below throws, this reference isn't deleted here and stays until the enclosing
    // local frame is popped.
    jclass type = jvm_test::findClass(env, path);
    jmethodID method = env->GetStaticMethodID(type, name, signature);
    jvm_test::check(env, std::string("static method ") + name);
    jobject result = env->CallStaticObjectMethod(type, method, arguments...);
    jvm_test::check(env, std::string("call ") + name);
    env->DeleteLocalRef(type);
    return result;
}

template <class... Args>
jobject fixture(JNIEnv* env, const char* name, const char* arguments, Args... values)
{
    // `arguments` holds just the parameter part of the signature: "I" becomes "(I)" followed by
    // META_SIG. The string is a named local so that c_str() stays valid during the call.
    const std::string signature = std::string("(") + arguments + ")" + META_SIG;
    return callStatic(env, FIXTURES, name, signature.c_str(), values...);
}

inline std::string describe(JNIEnv* env, jobject metaMatrix)
{
    auto text = static_cast<jstring>(jvm_test::callObject(env, metaMatrix, "describe", "()Ljava/lang/String;"));
    return jni::getString(env, text);
}

// The value is handed over as a plain Object, so one helper serves arrays, strings and other
// references; a primitive code goes through answerCode.
inline void answerWith(JNIEnv* env, const std::string& method, jobject value)
{
    jstring name = jvm_test::javaString(env, method.c_str());
    jvm_test::callStaticVoid(env, jvm_test::CALLS, "answerWith", "(Ljava/lang/String;Ljava/lang/Object;)V", name,
                             value);
    env->DeleteLocalRef(name);
}

inline void answerCode(JNIEnv* env, const std::string& method, int code)
{
    jstring name = jvm_test::javaString(env, method.c_str());
    // The argument travels through C variadic parameters, where nothing converts it to the "I" of
    // the signature, so it's made a jint here.
    jvm_test::callStaticVoid(env, jvm_test::CALLS, "answerCode", "(Ljava/lang/String;I)V", name,
                             static_cast<jint>(code));
    env->DeleteLocalRef(name);
}

// These builders return jobject, not the exact array type, so that their results can go straight
// to answerWith.
inline jobject floats(JNIEnv* env, const std::vector<float>& values) { return jni::createFloatArray(env, values); }
inline jobject ints(JNIEnv* env, const std::vector<int>& values) { return jni::createIntArray(env, values); }
inline jobject strings(JNIEnv* env, const std::vector<std::string>& values)
{
    return jni::createStringObjectArray(env, values);
}
// Takes unsigned char because std::vector<bool> packs its bits and has no plain array of elements.
inline jobject booleans(JNIEnv* env, const std::vector<unsigned char>& values)
{
    return jni::createBooleanArray(env, values);
}

// Looks the field up in the object's runtime class, inherited fields included. A wrong name or
// signature leaves a Java exception pending, which check turns into a C++ one before the null id
// can be used.
inline jfieldID field(JNIEnv* env, jobject object, const char* name, const char* signature)
{
    jclass type = env->GetObjectClass(object);
    jfieldID id = env->GetFieldID(type, name, signature);
    jvm_test::check(env, std::string("field ") + name);
    env->DeleteLocalRef(type);
    return id;
}

inline bool boolField(JNIEnv* env, jobject object, const char* name)
{
    return env->GetBooleanField(object, field(env, object, name, "Z")) != JNI_FALSE;
}

inline float floatField(JNIEnv* env, jobject object, const char* name)
{
    return env->GetFloatField(object, field(env, object, name, "F"));
}

inline jobject objectField(JNIEnv* env, jobject object, const char* name, const char* signature)
{
    return env->GetObjectField(object, field(env, object, name, signature));
}

// A String field; "(null)" for null.
inline std::string stringField(JNIEnv* env, jobject object, const char* name)
{
    jobject text = objectField(env, object, name, "Ljava/lang/String;");
    return text == nullptr ? "(null)" : jni::getString(env, static_cast<jstring>(text));
}

// The success flag of a computeReport result, with its log ("" for none).
inline bool reportRunSucceeded(JNIEnv* env, jobject result, std::string& log)
{
    // The log is filled in whether or not the run succeeded, so a test can show it when the flag
    // is false.
    jobject text = objectField(env, result, "log", "Ljava/lang/String;");
    log = text != nullptr ? jni::getString(env, static_cast<jstring>(text)) : std::string();
    return boolField(env, result, "isSuccess");
}

// The recorded calls whose text starts with `prefix`.
inline std::vector<std::string> callsStartingWith(JNIEnv* env, const std::string& prefix)
{
    std::vector<std::string> result;
    // A call shorter than the prefix compares unequal and is skipped; an empty prefix matches
    // every call.
    for (const std::string& call : jvm_test::recordedCalls(env))
        if (call.compare(0, prefix.size(), prefix) == 0) result.push_back(call);
    return result;
}

}  // namespace marshal_test
