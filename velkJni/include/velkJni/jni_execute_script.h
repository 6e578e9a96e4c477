#pragma once
// A whole analysis script run inside one native call of the host's Reports
// class, on the host's series or on the files the script names, answered
// with one Reports$Results object.

#include <jni.h>

#include <sstream>
#include <string>
#include <vector>

#include "velkJni/jni_measure_script.h"
#include "velkJni/jni_progress_monitor.h"
#include "velkJni/jni_script_run.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

// The host's Reports$Results, written field by field on the attached object.
class ReportResultsFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/dll/Reports$Results"; }
    void initializeFields() override;

    void setSuccess(bool success);
    void setTextResults(const std::vector<std::string>& texts);
    void setHtmlResults(const std::vector<std::string>& names);
    // A MetaMatrix[] already built.
    void setMetaMatrices(jobjectArray metaMatrices);
    void setLog(const std::string& log);
};

// The engine objects of one call.
class ExecuteVelkScript {
public:
    // Loads the catalogue from the location set now; throws when it cannot.
    ExecuteVelkScript(JNIEnv* env, jobject queue);
    ExecuteVelkScript(const ExecuteVelkScript&) = delete;
    ExecuteVelkScript& operator=(const ExecuteVelkScript&) = delete;

    // Runs the script text on the series, or on the script's files when the
    // series is null; answers the result object.
    jobject run(const std::string& script, jobject series);
    // Runs a driver whose script is parsed and whose services are installed;
    // a failure that escapes it goes into the log of the result.
    jobject runDriver(VelkDriver& driver);
    jobject getReportResults(VelkDriver& driver, bool success, const std::stringstream& errors);

    JNIEnv* env;
    jobject queue;
    ProgressMonitor progress;
    MeasureScript measureScript;
    ReportFactoryJni reportFactory;
    StreamManagerJni streamManager;
    std::string location;
};

// Each text as a file of its name (relative to the working directory),
// replacing an earlier one through a temporary file beside it and a rename
// (kvr::io::writeWholeFile). Throws "Could not open the file: <name>" or
// "Could not write the file: <name> (<reason>)".
void writeTextResultFile(const std::string& name, const std::string& text);

}  // namespace jni
