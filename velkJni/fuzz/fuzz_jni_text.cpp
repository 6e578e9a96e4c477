// libFuzzer target: the bridge's text conversions and the engine readers it
// hands host texts to, driven without a JVM. A stand-in JNIEnv answers the
// few string and array calls the conversions make from plain C++ objects.
//  - The input's bytes as UTF-16 units (a Java String of any units, lone
//    surrogates included) to UTF-8 and back: the UTF-8 is valid and the
//    round trip gives the units with each lone surrogate as U+FFFD.
//  - The input as UTF-8 bytes (any bytes) to a Java String and back: the
//    result is valid UTF-8, equal to the input where the input was valid.
//  - The input's lines as a host String[] of parameter names and values,
//    read as yes/no words, numbers, attribute types and combine methods.
// A failed check traps; a reader may throw kvr_exception, nothing else.
#include <jni.h>
#include <utf8.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/xml/attribute_types.h"
#include "velkJni/jni_parameters_map.h"
#include "velkJni/jnicommon.h"

namespace {

// What a jstring or jobjectArray of the stand-in points at.
struct FakeObject {
    virtual ~FakeObject() = default;
};
struct FakeString : FakeObject {
    std::u16string units;
};
struct FakeArray : FakeObject {
    std::vector<FakeString*> elements;  // null for a null element
};

// Every object made during one input, freed after it.
std::vector<std::unique_ptr<FakeObject>>& Made() {
    static std::vector<std::unique_ptr<FakeObject>> made;
    return made;
}

FakeString* NewFakeString(const std::u16string& units) {
    auto* s = new FakeString;
    s->units = units;
    Made().emplace_back(s);
    return s;
}

jsize JNICALL GetStringLength(JNIEnv*, jstring s) {
    return static_cast<jsize>(reinterpret_cast<FakeString*>(s)->units.size());
}
const jchar* JNICALL GetStringChars(JNIEnv*, jstring s, jboolean* isCopy) {
    if (isCopy != nullptr) *isCopy = JNI_FALSE;
    // A buffer of exactly the string's length, so ASan sees a read past it.
    const std::u16string& units = reinterpret_cast<FakeString*>(s)->units;
    auto* copy = new jchar[units.size()];
    std::memcpy(copy, units.data(), units.size() * sizeof(jchar));
    return copy;
}
void JNICALL ReleaseStringChars(JNIEnv*, jstring, const jchar* chars) { delete[] chars; }
jstring JNICALL NewString(JNIEnv*, const jchar* units, jsize length) {
    if (length < 0) __builtin_trap();
    return reinterpret_cast<jstring>(NewFakeString(std::u16string(reinterpret_cast<const char16_t*>(units),
                                                                  static_cast<std::size_t>(length))));
}
jboolean JNICALL ExceptionCheck(JNIEnv*) { return JNI_FALSE; }
jthrowable JNICALL ExceptionOccurred(JNIEnv*) { return nullptr; }
void JNICALL ExceptionClear(JNIEnv*) {}
jsize JNICALL GetArrayLength(JNIEnv*, jarray a) {
    return static_cast<jsize>(reinterpret_cast<FakeArray*>(a)->elements.size());
}
jobject JNICALL GetObjectArrayElement(JNIEnv*, jobjectArray a, jsize i) {
    const auto& elements = reinterpret_cast<FakeArray*>(a)->elements;
    if (i < 0 || static_cast<std::size_t>(i) >= elements.size()) __builtin_trap();
    return reinterpret_cast<jobject>(elements[static_cast<std::size_t>(i)]);
}
jint JNICALL PushLocalFrame(JNIEnv*, jint capacity) { return capacity < 0 ? -1 : 0; }
jobject JNICALL PopLocalFrame(JNIEnv*, jobject result) { return result; }
void JNICALL DeleteLocalRef(JNIEnv*, jobject) {}

JNIEnv* StandInEnv() {
    static JNINativeInterface_ functions = [] {
        JNINativeInterface_ f;
        std::memset(&f, 0, sizeof f);
        f.GetStringLength = GetStringLength;
        f.GetStringChars = GetStringChars;
        f.ReleaseStringChars = ReleaseStringChars;
        f.NewString = NewString;
        f.ExceptionCheck = ExceptionCheck;
        f.ExceptionOccurred = ExceptionOccurred;
        f.ExceptionClear = ExceptionClear;
        f.GetArrayLength = GetArrayLength;
        f.GetObjectArrayElement = GetObjectArrayElement;
        f.PushLocalFrame = PushLocalFrame;
        f.PopLocalFrame = PopLocalFrame;
        f.DeleteLocalRef = DeleteLocalRef;
        return f;
    }();
    static JNIEnv env;
    env.functions = &functions;
    return &env;
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The units with every surrogate that is not part of a pair as U+FFFD.
std::u16string WithoutLoneSurrogates(const std::u16string& units) {
    std::u16string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            out += u;
            out += units[++i];
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += char16_t(0xFFFD);
        } else {
            out += u;
        }
    }
    return out;
}

template <typename Read>
void Try(Read read) {
    try {
        read();
    } catch (const kvr_exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    JNIEnv* env = StandInEnv();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Host units to UTF-8 and back.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const std::string utf8 = jni::getString(env, reinterpret_cast<jstring>(NewFakeString(units)));
    Check(utf8::is_valid(utf8.begin(), utf8.end()));
    const jstring back = jni::newJString(env, utf8);
    Check(reinterpret_cast<FakeString*>(back)->units == WithoutLoneSurrogates(units));

    // Engine bytes to a host string and back.
    const jstring host = jni::newJString(env, bytes);
    const std::string again = jni::getString(env, host);
    Check(utf8::is_valid(again.begin(), again.end()));
    if (utf8::is_valid(bytes.begin(), bytes.end())) Check(again == bytes);

    // The lines as a String[] of names and values ("\x01" a null element).
    auto* array = new FakeArray;
    Made().emplace_back(array);
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        if (line == "\x01") {
            array->elements.push_back(nullptr);
        } else {
            std::u16string lineUnits;
            const std::string valid = jni::getString(env, jni::newJString(env, line));
            utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(lineUnits));
            array->elements.push_back(NewFakeString(lineUnits));
        }
        start = end + 1;
    }
    Try([&] {
        const jni::ParametersMap parameters(env, reinterpret_cast<jobjectArray>(array));
        for (const auto& parameter : parameters.parameters) {
            const std::string& name = parameter.first;
            const std::string& value = parameter.second;
            Check(parameters.get(name) == value);
            Check(parameters.getBool(name) == parameters.getBoolOrFalse(name));
            (void)parameters.getInt(name);
            (void)parameters.getReal(name);
            const AttributeType type = kvr::xml::parseAttributeType(value);
            if (type != AttributeType::UNKNOWN)
                Check(kvr::xml::parseAttributeType(kvr::xml::getAttributeTypeString(type)) == type);
            Try([&] { (void)kvr::xml::parseAttributeCombineMethod(value); });
        }
    });
    Made().clear();
    return 0;
}
