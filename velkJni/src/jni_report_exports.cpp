// The report exports of the host's Reports class.

#include "ulv_brenn_pellan_dll_Reports.h"

#include <string>

#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jnicommon.h"

extern "C" JNIEXPORT void JNICALL Java_ulv_brenn_pellan_dll_Reports_setMeasureScriptLocation(JNIEnv* env, jclass,
                                                                                           jstring location)
{
    jni::guardExport(
        env, [&]() { jni::setMeasureScriptLocation(jni::getString(env, location)); },
        [](const kvr_exception& failure) { jni::printFailure(failure); });
}

