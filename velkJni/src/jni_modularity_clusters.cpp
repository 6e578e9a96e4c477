// Louvain and Newman modularity groups of a host meta-matrix.

#include "ulv_brenn_pellan_dll_Algorithms.h"

#include <iostream>
#include <memory>
#include <string>

#include "kelvra/clustering/louvain.h"
#include "kelvra/clustering/newman.h"
#include "velkJni/jni_clustering.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix.h"
#include "velkJni/jni_result_objects.h"

namespace jni {

namespace {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;

// Answers a failure in one of two ways. If the result object was never created there is nothing to
// carry the message, so it is printed and the host gets null. Otherwise the host gets the object
// with the message set and success turned off.
jobject failInMeasureValue(MeasureValue& result, const kvr_exception& failure)
{
    if (result.result == nullptr) {
        printFailure(failure);
        std::cout << std::endl;
        return nullptr;
    }
    result.setMessage(failure.what());
    result.measureValueFactory.setSuccess(false);
    return result.result;
}

}  // namespace

jobject computeModularityClusters(JNIEnv* env, jclass, jobject metaMatrix, jobjectArray graphs,
                                  EModularityAlgorithm algorithm, jstring symmetrizeMethod,
                                  unsigned char combineIsolates)
{
    // Lives outside the guarded body because the failure handler needs it too, to see how far the
    // body got.
    MeasureValue result(env);
    return guardExport(
        env,
        [&]() -> jobject {
            // Comes first, so that failures in the null checks below can already be reported
            // through the result object.
            result.initialize();
            checkNotNull(metaMatrix, "MetaMatrix", "");
            checkNotNull(symmetrizeMethod, "symmetrizeMethod", "");

            MetaMatrix matrix;
            getMetaMatrix(env, metaMatrix, graphs, matrix);
            // Has to precede compute, which works on the matrix as it stands at that moment.
            matrix.symmetrize(getString(env, symmetrizeMethod));

            std::unique_ptr<kvr::graphalgs::IClusteringAlgorithm<Graph> > clustering;
            // Any value other than MODULARITY_LOUVAIN selects Newman.
            if (algorithm == MODULARITY_LOUVAIN)
                clustering = std::make_unique<CClusterLouvainT<Graph> >();
            else
                clustering = std::make_unique<CClusterNewmanT<Graph> >();
            // One text for both algorithms: host code matches it.
            if (!clustering->compute(matrix)) throw kvr_exception("Could not compute Newman's clustering algorithm.");

            kvr::graphalgs::Partition partition = clustering->optimalClusters();
            // Taken from the clustering object, so merging isolates in the partition afterwards
            // does not change the reported figure.
            const double modularity = clustering->optimalModularity();
            // Must run before groupOf is handed to the result, or the host would see the isolates
            // uncombined.
            if (combineIsolates != 0) matrix.combineIsolates(partition);

            result.setMetaMatrix(matrix, partition.groupOf);
            result.setGraphLevel(modularity);
            return result.result;
        },
        [&](const kvr_exception& failure) { return failInMeasureValue(result, failure); });
}

}  // namespace jni

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeLouvain(
    JNIEnv* env, jclass javaClass, jobject metaMatrix, jobjectArray graphs, jstring symmetrizeMethod,
    jboolean combineIsolates)
{
    return jni::computeModularityClusters(env, javaClass, metaMatrix, graphs, jni::MODULARITY_LOUVAIN,
                                          symmetrizeMethod, combineIsolates);
}

// The Java signature has no graph array, so nullptr goes to getMetaMatrix in its place.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeNewman(
    JNIEnv* env, jclass javaClass, jobject metaMatrix, jstring symmetrizeMethod, jboolean combineIsolates)
{
    return jni::computeModularityClusters(env, javaClass, metaMatrix, nullptr, jni::MODULARITY_NEWMAN,
                                          symmetrizeMethod, combineIsolates);
}
