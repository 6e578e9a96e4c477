// UnionAlgorithms.computeUnionDirectory and computeUnion, and
// Algorithms.computeUnionSpeed: unions of many meta-networks for the host.

#include "ulv_brenn_pellan_dll_Algorithms.h"
#include "ulv_brenn_pellan_dll_UnionAlgorithms.h"

#include <iostream>

#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_union.h"
#include "velkJni/jni_wrappers.h"

namespace {

// The context stack and a newline on standard output; the answer is null.
jobject printUnionFailure(const kvr_exception& failure)
{
    jni::printFailure(failure);
    std::cout << std::endl;
    return nullptr;
}

// Reads every meta-matrix of the series and, when asked, merges it into a
// union that is then thrown away: the host times the conversion this way.
void unionSpeed(JNIEnv* env, jobject series, bool computeUnion)
{
    using Network = jni::EngineNetwork;
    jni::MetaMatrixSeriesWrapper seriesWrapper(env);
    seriesWrapper.attach(series);
    // The union operator and the accumulated network live outside the loop, so each turn merges
    // into the result of the turns before it.
    CUnionNetworkT<Network> unionAlgorithm;
    Network accumulated;
    jni::BasicMetaMatrixMarshaller<Network> reader(env);
    jni::IteratorWrapper iterator = seriesWrapper.iterator();
    while (iterator.hasNext()) {
        jobject element = iterator.next();
        try {
            // Each network is destroyed at the end of its turn, so memory holds one input at a
            // time besides the union.
            Network network;
            reader.marshall(element, network);
            if (computeUnion) unionAlgorithm.compute(network, accumulated);
        } catch (...) {
            // The element's reference is released on the failure path too. Local references
            // otherwise stay until the native call returns, and a long series would collect one
            // per element.
            if (element != nullptr) env->DeleteLocalRef(element);
            throw;
        }
        if (element != nullptr) env->DeleteLocalRef(element);
    }
}

}  // namespace

// Attaches the host's parameters first, since the union reads its settings through the wrapper. A
// failure at either step is printed and answered with null.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_UnionAlgorithms_computeUnionDirectory(
    JNIEnv* env, jclass, jstring directory, jobject parameters, jobject workQueue)
{
    return jni::guardExport(
        env,
        [&]() -> jobject {
            jni::UnionParametersWrapper wrapper(env);
            wrapper.attach(parameters);
            return jni::computeUnionDirectory<jni::EngineNetwork>(env, wrapper, directory, workQueue);
        },
        printUnionFailure);
}

// Works like the directory variant, but takes its inputs from a series object that the host
// already holds.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_UnionAlgorithms_computeUnion(JNIEnv* env, jclass,
                                                                                           jobject series,
                                                                                           jobject parameters,
                                                                                           jobject workQueue)
{
    return jni::guardExport(
        env,
        [&]() -> jobject {
            jni::UnionParametersWrapper wrapper(env);
            wrapper.attach(parameters);
            return jni::computeUnion<jni::EngineNetwork>(env, wrapper, series, workQueue);
        },
        printUnionFailure);
}

extern "C" JNIEXPORT void JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeUnionSpeed(JNIEnv* env, jclass,
                                                                                        jobject series,
                                                                                        jboolean computeUnion)
{
    // This export returns nothing, so the handler is wrapped in a lambda that discards the null
    // from printUnionFailure; the work and the handler then both return void.
    jni::guardExport(
        env, [&]() { unionSpeed(env, series, computeUnion != JNI_FALSE); },
        [](const kvr_exception& failure) { printUnionFailure(failure); });
}
