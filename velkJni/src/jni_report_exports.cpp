// The report exports of the host's Reports class.

#include "ulv_brenn_pellan_dll_Reports.h"

#include <string>

#include "velkJni/jni_derived_data.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jnicommon.h"

extern "C" JNIEXPORT void JNICALL Java_ulv_brenn_pellan_dll_Reports_setMeasureScriptLocation(JNIEnv* env, jclass,
                                                                                           jstring location)
{
    // Reading the Java string happens inside the guarded lambda, so a kvr_exception raised there
    // is printed like one from storing the location.
    jni::guardExport(
        env, [&]() { jni::setMeasureScriptLocation(jni::getString(env, location)); },
        [](const kvr_exception& failure) { jni::printFailure(failure); });
}

extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_Reports_computeReportDerivedData(
    JNIEnv* env, jclass, jobject series, jstring kind, jobjectArray graphIds, jboolean withAttributes, jobject workQueue)
{
    // Failure and an ordinary negative run both reach Java as JNI_FALSE. Only the printed failure
    // tells them apart.
    return jni::guardExport(
        env,
        [&]() -> jboolean {
            // The worker lives for this one call, so nothing it holds carries over to the next
            // report.
            jni::Worker worker(env, workQueue);
            return worker.run(series, kind, graphIds, withAttributes) ? JNI_TRUE : JNI_FALSE;
        },
        [](const kvr_exception& failure) -> jboolean {
            jni::printFailure(failure);
            return JNI_FALSE;
        });
}
