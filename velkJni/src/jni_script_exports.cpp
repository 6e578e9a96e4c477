// The exports that run whole analysis scripts: reports and scripts of the
// host's Reports class, and the measure sets of its Measures class.

#include <iostream>
#include <string>

#include "ulv_brenn_pellan_dll_Measures.h"
#include "ulv_brenn_pellan_dll_Reports.h"
#include "velkJni/jni_compute_measures.h"
#include "velkJni/jni_execute_script.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jnicommon.h"

namespace {

// Room for the call's own references (the worker's classes, the series
// walk, the result); everything deeper runs in frames of its own.
constexpr int kScriptCallFrame = 64;

// Shared by computeReport and computeScript; the latter passes a null series. Failures are not
// caught here but travel to the guard of the calling export, which decides what the host gets.
jobject runReportScript(JNIEnv* env, jobject series, jstring script, jobject queue)
{
    // Declared before the worker so that it is destroyed after it, also when an exception unwinds
    // the function.
    jni::LocalFrame frame(env, kScriptCallFrame);
    jobject result = nullptr;
    {
        // The worker lives in a block of its own because it has to be gone before the frame is
        // popped: references it still holds belong to that frame and are dead afterwards.
        jni::ExecuteVelkScript worker(env, queue);
        const std::string text = jni::getString(env, script);
        result = worker.run(text, series);
    }
    // Popping ends every local reference of the frame and hands back a new one to the result,
    // valid in the caller's frame. The old value of result must not be used after this.
    return frame.pop(result);
}

// The failure's stack and a line end on standard output.
void printScriptFailure(const kvr_exception& failure)
{
    failure.dumpStack(std::cout);
    std::cout << std::endl;
}

}  // namespace

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Reports_computeReport(JNIEnv* env, jclass,
                                                                                    jobject series, jstring script,
                                                                                    jobject queue)
{
    return jni::guardExport(
        env, [&]() -> jobject { return runReportScript(env, series, script, queue); },
        [&](const kvr_exception& failure) -> jobject {
            // The worker has been destroyed by the time the handler runs, so a fresh factory
            // builds the answer. The host receives a result object with the failure text as its
            // log instead of null. attach has to precede the setters, which write to the attached
            // object.
            jni::ReportResultsFactory results(env);
            jobject result = results.createObject();
            results.attach(result);
            results.setSuccess(false);
            results.setLog(failure.what());
            return result;
        });
}

// Unlike computeReport, a failure answers null here, and its text goes to standard output only.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Reports_computeScript(JNIEnv* env, jclass,
                                                                                    jstring script, jobject queue)
{
    return jni::guardExport(
        env, [&]() -> jobject { return runReportScript(env, nullptr, script, queue); },
        [](const kvr_exception& failure) -> jobject {
            printScriptFailure(failure);
            return nullptr;
        });
}

extern "C" JNIEXPORT jobjectArray JNICALL Java_ulv_brenn_pellan_dll_Reports_getCreatableReportIds(JNIEnv* env,
                                                                                                 jclass)
{
    // The ids come from a static function, so neither a script nor a factory object is needed.
    return jni::guardExport(
        env, [&]() { return jni::createStringObjectArray(env, jni::ReportFactoryJni::creatableReportIds()); },
        [](const kvr_exception& failure) -> jobjectArray {
            jni::printFailure(failure);
            return nullptr;
        });
}

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Measures_computeMeasures(JNIEnv* env, jclass,
                                                                                       jobject series, jstring script,
                                                                                       jobject queue)
{
    return jni::guardExport(
        env,
        [&]() -> jobject {
            jni::LocalFrame frame(env, kScriptCallFrame);
            jobject result = nullptr;
            {
                // These locals are destroyed in reverse order. The driver is declared last because
                // it is given the catalogue and pointers to the three helpers, which must outlive
                // it.
                jni::MeasureScript catalogue;
                catalogue.initialize(jni::getMeasureScriptLocation());
                jni::ProgressMonitor progress(env, queue);
                jni::StreamManagerJni streams(4);
                jni::ReportFactoryJni factory(env);
                jni::ComputeMeasuresVelkDriver driver(catalogue, env);
                driver.progressMonitor = &progress;
                driver.streamManager = &streams;
                driver.reportFactory = &factory;
                driver.parseVelkScript(jni::getString(env, script));
                if (!driver.run(series)) {
                    // The result has no failure field: a partial one would
                    // read as complete.
                    std::string log;
                    driver.getLogfile(log);
                    std::cout << log << std::endl;
                    // This return skips the pop, so the frame's destructor ends the references
                    // made so far.
                    return nullptr;
                }
                // Fetched while the driver still exists; the reference itself belongs to the outer
                // frame and survives the end of this block.
                result = driver.getResult();
            }
            return frame.pop(result);
        },
        [](const kvr_exception& failure) -> jobject {
            printScriptFailure(failure);
            return nullptr;
        });
}
