#include "velkJni/jni_measure_script.h"

#include <tinyxml.h>

#include <vector>

#include "kelvra/xml/nesting_depth.h"
#include "velkJni/jnicommon.h"

// Set when the library is loaded: a host whose working directory holds the
// shipped catalogue works without setting anything.
std::string VELK_MEASURE_SCRIPT_LOCATION = "./include/VelkFiles/xml/velk_xml_measures.xml";
std::mutex VELK_MEASURE_SCRIPT_LOCATION_MUTEX;

namespace jni {

std::string getMeasureScriptLocation()
{
    std::lock_guard<std::mutex> lock(VELK_MEASURE_SCRIPT_LOCATION_MUTEX);
    return VELK_MEASURE_SCRIPT_LOCATION;
}

void setMeasureScriptLocation(const std::string& location)
{
    std::lock_guard<std::mutex> lock(VELK_MEASURE_SCRIPT_LOCATION_MUTEX);
    VELK_MEASURE_SCRIPT_LOCATION = location;
}

void MeasureScript::initialize(const std::string& location)
{
    TiXmlDocument document(location);
    // The nesting bound and the padded read, as for every other document; a
    // catalogue nested too deep fails with the bound's own message.
    if (!kvr::xml::loadDocument(document, location))
        throw kvr_exception("Error parsing configuration file: " + location + "\r\n" + document.ErrorDesc());
    try {
        parse(document, CMeasureScript::ParseMask());
    } catch (kvr_exception& failure) {
        failure += "Could not parse file: " + location;
        throw;
    } catch (const std::exception& error) {
        // A malformed number or the like: still a file that is no catalogue.
        kvr_exception failure(error.what());
        failure += "Could not parse file: " + location;
        throw failure;
    }
}

}  // namespace jni

namespace local {

void addMeasureParameters(JNIEnv* env, jobjectArray parameters, ::MeasureKey& key)
{
    const std::vector<std::string> items = jni::getStringArray(env, parameters, false);
    auto& set = key.input.parameters;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        // The set orders by name and value; the first value of a name stays.
        if (key.input.getParameter(items[i]) != set.end()) continue;
        velk::Measure::Input::Parameter parameter;
        parameter.name = items[i];
        parameter.setValue(items[i + 1]);
        set.insert(parameter);
    }
}

}  // namespace local
