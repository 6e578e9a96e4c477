#pragma once
// Named parameters handed over as one String[] alternating names and values.

#include <jni.h>

#include <map>
#include <string>
#include <vector>

namespace jni {

class ParametersMap {
public:
    // Reads the array with the null check on.
    ParametersMap(JNIEnv* env, jobjectArray items);
    // Pairs (name, value) in order; a later value replaces an earlier one, an
    // odd last item is ignored.
    explicit ParametersMap(const std::vector<std::string>& items);

    // Throws "Could not find parameter: <name>" for a missing name.
    std::string get(const std::string& name) const;
    // True only for "true" or "yes", ignoring ASCII case.
    bool getBool(const std::string& name) const;
    bool getBoolOrFalse(const std::string& name) const;
    int getInt(const std::string& name) const;
    double getReal(const std::string& name) const;

    // Names compare byte for byte.
    std::map<std::string, std::string> parameters;
};

}  // namespace jni
