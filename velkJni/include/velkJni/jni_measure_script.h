#pragma once
// The measure catalogue as the bridge loads it on every measure call, from
// the one location the host sets, and measure parameters read from the
// host's alternating name/value String[].

#include <jni.h>

#include <mutex>
#include <string>

#include "velk/measures/measure.h"
#include "velk/measures/measure_script.h"

// Where the measure catalogue lives: the host sets it, every measure call
// reads it. Guarded by VELK_MEASURE_SCRIPT_LOCATION_MUTEX, since the host may
// call from several threads.
extern std::string VELK_MEASURE_SCRIPT_LOCATION;
extern std::mutex VELK_MEASURE_SCRIPT_LOCATION_MUTEX;

namespace jni {

// The location as it stands now (copied under the lock).
std::string getMeasureScriptLocation();
void setMeasureScriptLocation(const std::string& location);

class MeasureScript : public CMeasureScript {
public:
    MeasureScript() = default;
    ~MeasureScript() override = default;

    // Loads and parses every section of the catalogue file at `location`.
    // Throws "Error parsing configuration file: <location>\r\n<reason>" when
    // the file cannot be loaded, and "Could not parse file: <location>" (the
    // parser's message in the context) when it is not a catalogue.
    void initialize(const std::string& location);
};

}  // namespace jni

namespace local {

// Each complete (name, value) pair of the array becomes a parameter of the
// key; a null array adds none, a trailing unpaired item is ignored, and the
// first pair of a repeated name stays.
void addMeasureParameters(JNIEnv* env, jobjectArray parameters, ::MeasureKey& key);

}  // namespace local
