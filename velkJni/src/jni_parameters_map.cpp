/*
 * Turns a flat Java string array of alternating names and values into a map and answers lookups on
 * it. Values stay text until a typed getter converts them, so get is the base of the strict
 * getters and throws when a name is absent.
 */
#include "velkJni/jni_parameters_map.h"

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/yes_no_words.h"
#include "velkJni/jnicommon.h"

namespace jni {

ParametersMap::ParametersMap(JNIEnv* env, jobjectArray items) : ParametersMap(getStringArray(env, items, true)) {}

ParametersMap::ParametersMap(const std::vector<std::string>& items)
{
    // Stopping at i + 1 drops a trailing name without a value: five items give two pairs. A
    // repeated name keeps its last value.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) parameters[items[i]] = items[i + 1];
}

std::string ParametersMap::get(const std::string& name) const
{
    const auto found = parameters.find(name);
    if (found == parameters.end()) throw kvr_exception("Could not find parameter: " + name);
    return found->second;
}

bool ParametersMap::getBool(const std::string& name) const
{
    return kvr::xml::getBinaryValue(get(name));
}

// An absent name answers false here instead of throwing; a present one is converted as in getBool.
bool ParametersMap::getBoolOrFalse(const std::string& name) const
{
    const auto found = parameters.find(name);
    return found != parameters.end() && kvr::xml::getBinaryValue(found->second);
}

int ParametersMap::getInt(const std::string& name) const
{
    return kvr::util::toInt(get(name));
}

double ParametersMap::getReal(const std::string& name) const
{
    return kvr::util::toDouble(get(name));
}

}  // namespace jni
