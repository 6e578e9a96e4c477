/*
 * Runs a script for the Java host and packs the outcome into a Java result object.
 * ExecuteVelkScript owns the progress monitor, stream manager and report factory and lends them to
 * a driver made for each run, which reads its data from a host series or, without one, through the
 * file loader. Failures of the run and cancellation end up in the success flag and the log;
 * reports are handed over after a successful run.
 */
#include "velkJni/jni_execute_script.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "kelvra/io/output_file.h"
#include "kelvra/kvr_exception.h"
#include "velkJni/jni_cache_conversion.h"
#include "velkJni/jnicommon.h"

namespace jni {

namespace {

const char* const kResultTextArray = "[Ljava/lang/String;";

// The scripts and style sheets every HTML report folder receives, installed
// beside this library as velk has them beside its program.
std::string bridgeReportAssetFolder()
{
    // Asks the dynamic linker which file holds this very function, which gives the library's own
    // path wherever the host loaded it from. An empty string is returned if a step fails or the
    // folder does not exist.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&bridgeReportAssetFolder), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    // Resolves symbolic links, so the folder is sought beside the real library and not beside a
    // link to it. The error_code overloads report failure without throwing.
    std::error_code error;
    const std::filesystem::path library = std::filesystem::canonical(info.dli_fname, error);
    if (error) return std::string();
    const std::filesystem::path folder = library.parent_path() / "report-assets";
    return std::filesystem::is_directory(folder, error) ? folder.string() : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------
// Result object

void ReportResultsFactory::initializeFields()
{
    // Names and JNI type signatures must match the Java class exactly: Z is a boolean, and a
    // leading bracket marks an array. The setters below look the fields up by these names.
    createField("isSuccess", "Z");
    createField("txtResults", kResultTextArray);
    createField("htmlResults", kResultTextArray);
    createField("metaMatrices", "[Lulv/brenn/pellan/metamatrix/MetaMatrix;");
    createField("log", "Ljava/lang/String;");
}

void ReportResultsFactory::setSuccess(bool success)
{
    env->SetBooleanField(object, getField("isSuccess"), success ? JNI_TRUE : JNI_FALSE);
}

void ReportResultsFactory::setTextResults(const std::vector<std::string>& texts)
{
    checkNotNull(object, "ReportResultsFactory", "setTextResults");
    // The frame releases the local references made here on return; the array itself lives on
    // because the result object's field refers to it.
    LocalFrame frame(env, 16);
    env->SetObjectField(object, getField("txtResults"), createStringObjectArray(env, texts));
}

void ReportResultsFactory::setHtmlResults(const std::vector<std::string>& names)
{
    checkNotNull(object, "ReportResultsFactory", "setHtmlResults");
    LocalFrame frame(env, 16);
    env->SetObjectField(object, getField("htmlResults"), createStringObjectArray(env, names));
}

void ReportResultsFactory::setMetaMatrices(jobjectArray metaMatrices)
{
    checkNotNull(object, "ReportResultsFactory", "setMetaMatrices");
    env->SetObjectField(object, getField("metaMatrices"), metaMatrices);
}

void ReportResultsFactory::setLog(const std::string& log)
{
    checkNotNull(object, "ReportResultsFactory", "setLog");
    LocalFrame frame(env, 16);
    env->SetObjectField(object, getField("log"), newJString(env, log));
}

// ---------------------------------------------------------------------------
// Text result files

void writeTextResultFile(const std::string& name, const std::string& text)
{
    // Written by length, so a zero byte inside the text does not cut it short.
    kvr::io::writeWholeFile(
        name, [&](std::ostream& out) { out.write(text.data(), static_cast<std::streamsize>(text.size())); });
}

// ---------------------------------------------------------------------------
// The call's worker

ExecuteVelkScript::ExecuteVelkScript(JNIEnv* environment, jobject workQueue)
    : env(environment), queue(workQueue), progress(environment, workQueue), reportFactory(environment),
      streamManager(4), location(getMeasureScriptLocation())
{
    measureScript.initialize(location);
    reportFactory.reportAssetFolder = bridgeReportAssetFolder();
}

// The driver gets plain pointers to members of this object and to loaders on this stack, so it
// must not outlive the call. Parsing happens outside the try block of runDriver: an exception
// thrown there leaves run without a result object.
jobject ExecuteVelkScript::run(const std::string& script, jobject series)
{
    VelkDriver driver(measureScript);
    driver.progressMonitor = &progress;
    driver.streamManager = &streamManager;
    driver.reportFactory = &reportFactory;
    driver.parseVelkScript(script);

    // Both loaders are built, but the driver is given one; a null series selects the file loader.
    CVelkScriptLoader fileLoader(driver.getMeasureScript(), driver.getVelkScript());
    VelkScriptLoader seriesLoader(driver.getMeasureScript(), driver.getVelkScript(), env);
    if (series != nullptr) {
        seriesLoader.series.attach(series);
        driver.scriptLoader = &seriesLoader;
    } else {
        driver.scriptLoader = &fileLoader;
    }
    return runDriver(driver);
}

jobject ExecuteVelkScript::runDriver(VelkDriver& driver)
{
    std::stringstream errors;
    bool success = false;
    // A kvr_exception becomes an unsuccessful result whose stack goes both to the console and into
    // the log; other exception types pass through to the caller.
    try {
        success = driver.run(env);
    } catch (const kvr_exception& failure) {
        failure.dumpStack(std::cout);
        std::cout << std::endl;
        failure.dumpStack(errors);
        errors << std::endl;
        success = false;
    }
    // A run the host stopped did not do what the script asked.
    if (progress.wasCancelled()) {
        success = false;
        errors << "cancelled" << std::endl;
    }
    return getReportResults(driver, success, errors);
}

jobject ExecuteVelkScript::getReportResults(VelkDriver& driver, bool success, const std::stringstream& errors)
{
    ReportResultsFactory results(env);
    jobject result = results.createObject();
    // The setters write through the attached object, so this must come before them.
    results.attach(result);
    results.setSuccess(success);
    // After a failed or cancelled run the report fields stay as createObject left them, and just
    // the flag and the log tell the host what happened.
    if (success) {
        std::vector<std::string> names;
        std::vector<std::string> contents;
        if (driver.getReportResults(kvr::TEXT, names, contents)) {
            results.setTextResults(contents);
            // The texts go to the host and also to files under their report names; the double
            // bound keeps the loop within the shorter list.
            for (std::size_t i = 0; i < names.size() && i < contents.size(); ++i)
                writeTextResultFile(names[i], contents[i]);
        }
        // For HTML the host receives the report names, not the contents.
        if (driver.getReportResults(kvr::HTML, names, contents)) results.setHtmlResults(names);
        if (!driver.reportNetworks.empty()) {
            LocalFrame frame(env, 16);
            results.setMetaMatrices(convertOutputNetworks(env, driver.reportNetworks));
        }
    }
    std::string log;
    driver.getLogfile(log);
    // The driver's log comes first and the collected errors follow, so a cancelled run ends with
    // the line "cancelled".
    results.setLog(log + errors.str());
    return result;
}

}  // namespace jni
