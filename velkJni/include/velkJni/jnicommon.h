#pragma once
// The lowest layer of the Java bridge: strings and arrays across the
// boundary, argument checks, pending Java exceptions turned into engine
// exceptions, and scoped local-reference frames. Every function takes the
// JNIEnv of the current native call and keeps nothing between calls.

#include <jni.h>

#include <set>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"

namespace jni {

// Throws kvr_exception "Null <name> Java object passed to function <functionName>"
// (with the shorter forms when either text is empty) for a null object.
void checkNotNull(jobject object, const std::string& name, const std::string& functionName);

// When a Java exception is pending: takes its text (toString), clears it and
// throws kvr_exception "Java exception in <className>.<methodName>: <text>".
// Must follow every JNI call that can raise one, so that the bridge never
// calls on, or returns to Java, with an exception pending.
void throwIfJavaException(JNIEnv* env, const std::string& className, const std::string& methodName);
// Clears a pending exception (if any) and answers its text; "" when none.
std::string takeJavaException(JNIEnv* env);

// Java text (UTF-16) to standard UTF-8; a lone surrogate becomes U+FFFD.
std::string getString(JNIEnv* env, jstring text);
// getString on a local reference the caller has no further use for: the
// reference is deleted whether or not the conversion succeeds.
std::string takeString(JNIEnv* env, jstring text);
// Standard UTF-8 to a new Java string; invalid bytes become U+FFFD.
jstring newJString(JNIEnv* env, const std::string& text);

void getStringArray(JNIEnv* env, jobjectArray array, std::vector<std::string>& out, bool checkNull);
std::vector<std::string> getStringArray(JNIEnv* env, jobjectArray array, bool checkNull);
std::set<std::string> getStringSet(JNIEnv* env, jobjectArray array, bool checkNull);
void getIntArray(JNIEnv* env, jintArray array, std::vector<int>& out, bool checkNull);
void getFloatArray(JNIEnv* env, jfloatArray array, std::vector<float>& out, bool checkNull);
void getBoolArray(JNIEnv* env, jbooleanArray array, std::vector<unsigned char>& out, bool checkNull);

// New primitive arrays filled with one region copy; "Could not create a Java
// array." when the VM cannot make one.
jintArray createIntArray(JNIEnv* env, const std::vector<int>& values);
jfloatArray createFloatArray(JNIEnv* env, const std::vector<float>& values);
jdoubleArray createDoubleArray(JNIEnv* env, const std::vector<double>& values);
jbooleanArray createBooleanArray(JNIEnv* env, const std::vector<unsigned char>& values);

jobjectArray createObjectArray(JNIEnv* env, int length, jclass elementClass, jobject initialElement);
// A String[] and a float[][] built in chunks, each chunk in its own frame.
jobjectArray createStringObjectArray(JNIEnv* env, const std::vector<std::string>& values);
jobjectArray create2DArray(JNIEnv* env, const std::vector<std::vector<float>>& rows);

// Throws "Parameter <name> has value <value> and is less than the lower bound
// <bound>" when value < bound. Defined for int and float; numbers are written
// the same whatever the process locale.
template <class T>
void checkLowerBound(const T& value, const T& bound, const std::string& name);

// A trace hook; does nothing.
inline void debug(const std::string&) {}

// A scoped local-reference frame. A frame whose push fails reports it on
// standard error and counts as popped, so nothing is popped that was never
// pushed.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, int capacity);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

    // Pops the frame once, keeping `result` alive in the enclosing frame;
    // returns the new reference. Once popped, answers `result` unchanged.
    jobject pop(jobject result);

    JNIEnv* env;
    bool popped = false;
};

// Calls f(i) for i = 0 .. count-1, each run of up to chunkSize items inside a
// fresh frame of chunkSize * referencesPerItem references.
template <class F>
void localFrameChunk(JNIEnv* env, int count, int chunkSize, int referencesPerItem, F&& f)
{
    if (chunkSize < 1) chunkSize = 1;
    if (referencesPerItem < 1) referencesPerItem = 1;
    for (int start = 0; start < count; start += chunkSize) {
        const int end = count - start > chunkSize ? start + chunkSize : count;
        LocalFrame frame(env, chunkSize * referencesPerItem);
        for (int i = start; i < end; ++i) f(i);
    }
}

}  // namespace jni
