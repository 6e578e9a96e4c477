/*
 * Converts strings and arrays between Java and C++ and turns Java failures into kvr_exception.
 * Strings pass between Java's UTF-16 and standard UTF-8. Arrays of primitives are copied in one
 * call, while arrays of objects are handled in chunks, each inside a LocalFrame, so that long ones
 * do not exhaust the local references. Throughout, a pending Java exception is cleared before the
 * C++ one is thrown, so the caller can go on using JNI.
 */
#include "velkJni/jnicommon.h"

#include <utf8.h>

#include <iostream>
#include <iterator>

#include "kelvra/string_utils.h"

namespace jni {

namespace {

// Elements handled per local frame, and so roughly the number of element references alive at one
// time.
constexpr int kChunk = 100;

// Describes a throwable without leaving anything pending: toString() when it
// answers, otherwise the class-less fallback.
std::string describeThrowable(JNIEnv* env, jthrowable throwable)
{
    // Releases the class and string references on every return path. The caller must have cleared
    // the pending exception already, since the calls below are not allowed with one.
    LocalFrame frame(env, 8);
    jclass type = env->GetObjectClass(throwable);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    if (toString == nullptr) {
        env->ExceptionClear();
        return "(no description)";
    }
    auto text = static_cast<jstring>(env->CallObjectMethod(throwable, toString));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "(no description)";
    }
    if (text == nullptr) return "null";
    return getString(env, text);
}

void appendCodePoint(std::string& out, std::uint32_t codePoint)
{
    utf8::append(static_cast<utf8::uint32_t>(codePoint), std::back_inserter(out));
}

}  // namespace

// Builds the message from whichever names are given: "jstring" and "getString" give "Null jstring
// Java object passed to function getString", while two empty names give "Null Java object passed
// to function".
void checkNotNull(jobject object, const std::string& name, const std::string& functionName)
{
    if (object != nullptr) return;
    std::string message = "Null ";
    if (!name.empty()) message += name + " ";
    message += "Java object passed to function";
    if (!functionName.empty())
        message += " " + functionName;
    else if (!name.empty())
        message += ".";
    throw kvr_exception(message);
}

std::string takeJavaException(JNIEnv* env)
{
    if (!env->ExceptionCheck()) return std::string();
    // The throwable has to be fetched before the clear, which forgets it, and described only after
    // the clear, since describing it calls Java.
    jthrowable throwable = env->ExceptionOccurred();
    env->ExceptionClear();
    if (throwable == nullptr) return "(no description)";
    std::string text;
    try {
        // Reading the description can itself fail. A fixed text then stands in, so the original
        // failure is still reported.
        text = describeThrowable(env, throwable);
    } catch (const kvr_exception&) {
        text = "(no description)";
    }
    env->DeleteLocalRef(throwable);
    return text;
}

void throwIfJavaException(JNIEnv* env, const std::string& className, const std::string& methodName)
{
    if (!env->ExceptionCheck()) return;
    const std::string text = takeJavaException(env);
    throw kvr_exception("Java exception in " + className + "." + methodName + ": " + text);
}

// Like getString(), but it also uses up the local reference, whether the conversion succeeds or
// throws. The caller must not use the string afterwards.
std::string takeString(JNIEnv* env, jstring text)
{
    if (text == nullptr) return getString(env, nullptr);
    std::string result;
    try {
        result = getString(env, text);
    } catch (...) {
        env->DeleteLocalRef(text);
        throw;
    }
    env->DeleteLocalRef(text);
    return result;
}

// Decodes the UTF-16 units itself because JNI's own UTF functions give modified UTF-8, which
// writes characters beyond U+FFFF as two separate surrogates.
std::string getString(JNIEnv* env, jstring text)
{
    checkNotNull(text, "jstring", "getString");
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (chars == nullptr) {
        env->ExceptionClear();
        throw kvr_exception("Could not getString from VM.");
    }
    std::string result;
    result.reserve(static_cast<std::size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        const std::uint32_t unit = chars[i];
        // A high surrogate counts only when a low one follows; the bound on i + 1 is tested before
        // that unit is read.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            const std::uint32_t low = chars[++i];
            // For the units D83D DE00 the high part gives 3D << 10 = F400 and the low part 200, so
            // 10000 + F400 + 200 = 1F600, all in hexadecimal.
            appendCodePoint(result, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so the replacement character
            // takes its place and the rest of the text survives.
            appendCodePoint(result, 0xFFFD);
        } else {
            appendCodePoint(result, unit);
        }
    }
    env->ReleaseStringChars(text, chars);
    return result;
}

jstring newJString(JNIEnv* env, const std::string& text)
{
    std::string valid;
    // Invalid bytes become the replacement character first, because utf8to16 throws on malformed
    // input.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::u16string units;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));
    // The length is passed explicitly, so a zero character inside the text does not cut it short.
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (result == nullptr) {
        env->ExceptionClear();
        throw kvr_exception("Could not create a jstring from the string: " + text);
    }
    return result;
}

void getStringArray(JNIEnv* env, jobjectArray array, std::vector<std::string>& out, bool checkNull)
{
    if (checkNull) checkNotNull(array, "jobjectArray", "getStringArray");
    // With checkNull false a null array is accepted and out stays as it was.
    if (array == nullptr) return;
    const jsize length = env->GetArrayLength(array);
    out.resize(static_cast<std::size_t>(length));
    for (jsize start = 0; start < length; start += kChunk) {
        // An array of 250 is read as 0 to 99, 100 to 199 and 200 to 249, with the element
        // references freed after each part.
        const jsize end = length - start > kChunk ? start + kChunk : length;
        LocalFrame frame(env, kChunk);
        for (jsize i = start; i < end; ++i) {
            auto element = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            throwIfJavaException(env, "java/lang/String[]", "GetObjectArrayElement");
            // A null element is skipped, which in a fresh vector leaves an empty string at its
            // index, so positions still match the Java array.
            if (element != nullptr) out[static_cast<std::size_t>(i)] = getString(env, element);
        }
    }
}

std::vector<std::string> getStringArray(JNIEnv* env, jobjectArray array, bool checkNull)
{
    std::vector<std::string> result;
    getStringArray(env, array, result, checkNull);
    return result;
}

std::set<std::string> getStringSet(JNIEnv* env, jobjectArray array, bool checkNull)
{
    const std::vector<std::string> values = getStringArray(env, array, checkNull);
    // Duplicates collapse and the array's order is lost.
    return std::set<std::string>(values.begin(), values.end());
}

namespace {

template <class Value, class JArray, class Getter>
void readPrimitiveArray(JNIEnv* env, JArray array, std::vector<Value>& out, bool checkNull, const char* function,
                        Getter getter)
{
    if (checkNull) checkNotNull(array, "objArray", function);
    if (array == nullptr) return;
    const jsize length = env->GetArrayLength(array);
    out.resize(static_cast<std::size_t>(length));
    // An empty array skips the copy, since data() of an empty vector may be null. The getter is a
    // member function pointer, which lets one body serve int, float and boolean arrays.
    if (length > 0) (env->*getter)(array, 0, length, out.data());
}

// JArray cannot be deduced from the arguments, so callers name it; the maker and setter have to
// belong to that same array type.
template <class JArray, class Value, class Maker, class Setter>
JArray makePrimitiveArray(JNIEnv* env, const std::vector<Value>& values, Maker maker, Setter setter)
{
    const auto length = static_cast<jsize>(values.size());
    JArray array = (env->*maker)(length);
    if (array == nullptr) {
        env->ExceptionClear();
        throw kvr_exception("Could not create a Java array.");
    }
    if (length > 0) (env->*setter)(array, 0, length, values.data());
    return array;
}

}  // namespace

void getIntArray(JNIEnv* env, jintArray array, std::vector<int>& out, bool checkNull)
{
    // The vector's memory is handed to JNI directly, so both types must have the same size.
    static_assert(sizeof(jint) == sizeof(int), "jint is int");
    readPrimitiveArray(env, array, out, checkNull, "getIntArray", &JNIEnv::GetIntArrayRegion);
}

void getFloatArray(JNIEnv* env, jfloatArray array, std::vector<float>& out, bool checkNull)
{
    readPrimitiveArray(env, array, out, checkNull, "getFloatArray", &JNIEnv::GetFloatArrayRegion);
}

// Uses unsigned char because vector<bool> packs its values and offers no plain memory to copy
// into.
void getBoolArray(JNIEnv* env, jbooleanArray array, std::vector<unsigned char>& out, bool checkNull)
{
    readPrimitiveArray(env, array, out, checkNull, "getBoolArray", &JNIEnv::GetBooleanArrayRegion);
}

jintArray createIntArray(JNIEnv* env, const std::vector<int>& values)
{
    return makePrimitiveArray<jintArray>(env, values, &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion);
}

jfloatArray createFloatArray(JNIEnv* env, const std::vector<float>& values)
{
    return makePrimitiveArray<jfloatArray>(env, values, &JNIEnv::NewFloatArray, &JNIEnv::SetFloatArrayRegion);
}

jdoubleArray createDoubleArray(JNIEnv* env, const std::vector<double>& values)
{
    return makePrimitiveArray<jdoubleArray>(env, values, &JNIEnv::NewDoubleArray, &JNIEnv::SetDoubleArrayRegion);
}

jbooleanArray createBooleanArray(JNIEnv* env, const std::vector<unsigned char>& values)
{
    return makePrimitiveArray<jbooleanArray>(env, values, &JNIEnv::NewBooleanArray, &JNIEnv::SetBooleanArrayRegion);
}

jobjectArray createObjectArray(JNIEnv* env, int length, jclass elementClass, jobject initialElement)
{
    checkNotNull(elementClass, "classID", "");
    // A negative length takes the same error path as a failed allocation, without asking Java.
    jobjectArray array = length < 0 ? nullptr : env->NewObjectArray(length, elementClass, initialElement);
    if (array == nullptr) {
        env->ExceptionClear();
        throw kvr_exception("Could not create object array.");
    }
    return array;
}

namespace {

// The outer frame holds the class and the array; each chunk of elements gets
// a frame of its own.
template <class Item, class MakeElement>
jobjectArray createChunkedArray(JNIEnv* env, const char* className, const std::vector<Item>& items,
                                MakeElement makeElement)
{
    // Frees the class reference, and the array reference too if an element fails on the way.
    LocalFrame outer(env, 16);
    jclass elementClass = env->FindClass(className);
    if (elementClass == nullptr) {
        env->ExceptionClear();
        throw kvr_exception(std::string("Could not find the class: ") + className);
    }
    jobjectArray array = createObjectArray(env, static_cast<int>(items.size()), elementClass, nullptr);
    localFrameChunk(env, static_cast<int>(items.size()), kChunk, 1, [&](int i) {
        jobject element = makeElement(items[static_cast<std::size_t>(i)]);
        // The array keeps the element alive from here on, so its local reference may go with the
        // chunk's frame.
        env->SetObjectArrayElement(array, i, element);
        throwIfJavaException(env, className, "SetObjectArrayElement");
    });
    // Popping with the array gives a new reference that is valid in the caller's frame; the old
    // one ends with this frame.
    return static_cast<jobjectArray>(outer.pop(array));
}

}  // namespace

jobjectArray createStringObjectArray(JNIEnv* env, const std::vector<std::string>& values)
{
    return createChunkedArray(env, "java/lang/String", values,
                              [env](const std::string& value) -> jobject { return newJString(env, value); });
}

jobjectArray create2DArray(JNIEnv* env, const std::vector<std::vector<float>>& rows)
{
    // "[F" is JNI's name for float[], so each row is an array of its own and rows may differ in
    // length.
    return createChunkedArray(env, "[F", rows,
                              [env](const std::vector<float>& row) -> jobject { return createFloatArray(env, row); });
}

// Throws only for a value below the bound; one equal to it passes.
template <class T>
void checkLowerBound(const T& value, const T& bound, const std::string& name)
{
    if (!(value < bound)) return;
    // toString writes through the classic locale, so a decimal comma of the
    // process locale never reaches the message.
    throw kvr_exception("Parameter " + name + " has value " + kvr::util::toString(value) +
                        " and is less than the lower bound " + kvr::util::toString(bound));
}

// The body is in this source file, so only int and float can be used from others.
template void checkLowerBound<int>(const int&, const int&, const std::string&);
template void checkLowerBound<float>(const float&, const float&, const std::string&);

LocalFrame::LocalFrame(JNIEnv* environment, int capacity) : env(environment)
{
    if (env->PushLocalFrame(capacity) != 0) {
        std::cerr << "LocalFrame: could not allocate capacity requested" << std::endl;
        env->ExceptionClear();
        // No frame was pushed, so it is marked as popped already. Otherwise the destructor would
        // pop a frame that belongs to the caller.
        popped = true;
    }
}

LocalFrame::~LocalFrame()
{
    // Runs when the scope ends without pop(), also through an exception, and frees every local
    // reference made in the frame.
    if (!popped) env->PopLocalFrame(nullptr);
}

jobject LocalFrame::pop(jobject result)
{
    // Without a frame of its own the reference is still good as it is, so it is returned
    // unchanged.
    if (popped) return result;
    popped = true;
    return env->PopLocalFrame(result);
}

}  // namespace jni
