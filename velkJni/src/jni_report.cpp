/*
 * Gives a report the Java meta-matrix its script loader currently holds, or null, and writes
 * single graphs of a C++ network into such a meta-matrix.
 */
#include "velkJni/jni_report.h"

#include "kelvra/kvr_exception.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_script_run.h"
#include "velkJni/jnicommon.h"

namespace jni {

jobject currentMetaMatrix(const CReport& report)
{
    // A null loader and a loader of another type both give null from the cast, so both cases
    // answer null.
    const auto* loader = dynamic_cast<const VelkScriptLoader*>(report.scriptLoader);
    return loader != nullptr ? loader->getCurrentMetaMatrix() : nullptr;
}

bool addOutputGraph(JNIEnv* env, jobject metaMatrix, const DrawingNetwork& network, const kvr::GraphID& graph)
{
    // A graph written into a meta-network nobody returns would be lost.
    if (metaMatrix == nullptr) return false;
    try {
        LocalFrame frame(env, 16);
        NetworkMarshaller<DrawingNetwork> writer(env);
        writer.marshallGraph(network, graph, metaMatrix);
        return true;
    } catch (const kvr_exception&) {
        return false;
    }
}

}  // namespace jni
