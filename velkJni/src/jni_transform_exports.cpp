// Exports that change a Java meta-matrix in place through engine
// operations: transform scripts over the whole meta-network or over named
// graphs, and the merge of one node set into another. No Java object is
// touched until the engine work is done; should writing back fail after the
// host's copy was cleared, the unchanged engine copy is written back.

#include <jni.h>

#include <iostream>

#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/transform.h"
#include "kelvra/netops/transform_parameters.h"
#include "ulv_brenn_pellan_dll_Algorithms.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"

namespace local {

using Net = jni::EngineNetwork;
using Graph = Net::Graph;

// Reports a failure as the in-place exports do: the fixed line, then the stack.
inline bool failWith(const char* line, const kvr_exception& failure)
{
    std::cout << line << std::endl;
    jni::printFailure(failure);
    std::cout << std::endl;
    // The result is always false, so the handlers that test it answer JNI_FALSE.
    return false;
}

CTransformParameters readTransform(JNIEnv* env, jstring transform)
{
    return CTransformParameters(jni::getString(env, transform));
}

// Reads the whole meta-matrix, transforms the engine copy and then replaces the host's content
// with it.
template <class N>
void transformMetaMatrix(JNIEnv* env, jobject metaMatrix, jstring transform)
{
    const CTransformParameters parameters = readTransform(env, transform);
    // Without operations there is nothing to change, so the host's data is neither read nor
    // rewritten, and the export reports success.
    if (parameters.operations.empty()) return;
    jni::MetaMatrixMarshaller<N> reader(env);
    reader.applyTreatAs = false;
    N network;
    reader.marshall(metaMatrix, network);
    // This copy must be taken before compute, which changes network in place; it is what the
    // replacement falls back on if writing fails.
    const N original(network);
    CTransformT<typename N::Graph>(parameters).compute(network);
    jni::replaceHostMetaMatrix(env, metaMatrix, network, original);
}

template void transformMetaMatrix<Net>(JNIEnv*, jobject, jstring);

}  // namespace local

extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_Algorithms_transformMetaMatrix(
    JNIEnv* env, jclass, jobject metaMatrix, jstring transformParameters)
{
    return jni::guardExport(
        env,
        [&]() -> jboolean {
            // The null checks come before any conversion; a null argument goes to the failure
            // handler and the answer is JNI_FALSE.
            jni::checkNotNull(metaMatrix, "Meta Matrix", "");
            jni::checkNotNull(transformParameters, "Transform Parameters", "");
            local::transformMetaMatrix<local::Net>(env, metaMatrix, transformParameters);
            return JNI_TRUE;
        },
        [](const kvr_exception& failure) -> jboolean {
            return local::failWith("Could not transform the network.", failure) ? JNI_TRUE : JNI_FALSE;
        });
}

// Transforms the named graphs one at a time, in the order of the ids: each is changed in the
// engine network, removed from the host and written back before the next one starts. All of them
// share one network, so a later transform runs on a network that already holds the earlier
// results.
extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_Algorithms_transformGraphs(
    JNIEnv* env, jclass, jobject metaMatrix, jobjectArray graphIds, jstring transformParameters)
{
    return jni::guardExport(
        env,
        [&]() -> jboolean {
            jni::checkNotNull(metaMatrix, "Meta Matrix", "");
            jni::checkNotNull(graphIds, "Graph Ids", "");
            jni::checkNotNull(transformParameters, "Transform Parameters", "");
            const CTransformParameters parameters = local::readTransform(env, transformParameters);
            if (parameters.operations.empty()) return JNI_TRUE;
            const std::vector<std::string> ids = jni::getStringArray(env, graphIds, true);
            jni::BasicMetaMatrixMarshaller<local::Net> reader(env);
            local::Net network;
            reader.marshall(metaMatrix, network);
            const CTransformT<local::Graph> transform(parameters);
            for (const std::string& id : ids) {
                const kvr::GraphID graphId(kvr::NodeSetType(), kvr::NodeSetType(), id);
                auto graph = network.getGraph(graphId, false);
                // An id that names no graph is skipped without an error, and the call can still
                // answer JNI_TRUE. An id listed twice is handled twice, the second time on the
                // already transformed graph.
                if (graph == network.graphs.end()) continue;
                // One network holding the untouched graph, for a restore.
                local::Net original;
                original.id = network.id;
                original.nodeSets = network.nodeSets;
                // The graph is copied, not referenced, because the transform below works on it in
                // place. The node sets are copied along with it, so the restore has a complete
                // small network to write from.
                original.graphs.push_back(*graph);
                transform.compute(network, *graph);
                jni::NetworkMarshaller<local::Net> writer(env);
                // From here until the new graph is written the host has no such graph. The handler
                // below covers a failing write by putting the old one back.
                writer.removeGraph(metaMatrix, graph->id);
                try {
                    writer.marshallGraph(network, graph->id, metaMatrix);
                } catch (...) {
                    // JNI permits only a few calls while a Java exception is pending, so it has to
                    // be cleared before the restore can work on the host object.
                    if (env->ExceptionCheck()) env->ExceptionClear();
                    // The restore has a guard of its own. If it fails as well, that failure is
                    // printed and does not replace the first one.
                    jni::guardExport(
                        env,
                        [&]() {
                            jni::NetworkMarshaller<local::Net> restorer(env);
                            restorer.marshallGraph(original, original.graphs.front().id, metaMatrix);
                        },
                        [](const kvr_exception& failure) { jni::printFailure(failure); });
                    // Passes the first failure on even when the restore succeeded, so the host
                    // gets JNI_FALSE and the remaining ids are not processed.
                    throw;
                }
            }
            return JNI_TRUE;
        },
        [](const kvr_exception& failure) -> jboolean {
            return local::failWith("Could not transform the graph.", failure) ? JNI_TRUE : JNI_FALSE;
        });
}

// Merges one node set into another inside the engine network and then replaces the host's content
// as a whole.
extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_Algorithms_mergeNodesets(
    JNIEnv* env, jclass, jobject metaMatrix, jstring fromNodesetId, jstring toNodesetId)
{
    return jni::guardExport(
        env,
        [&]() -> jboolean {
            jni::checkNotNull(metaMatrix, "Meta Matrix", "");
            jni::checkNotNull(fromNodesetId, "From Nodeset Id", "");
            jni::checkNotNull(toNodesetId, "To Nodeset Id", "");
            jni::MetaMatrixMarshaller<local::Net> reader(env);
            reader.applyTreatAs = false;
            local::Net network;
            reader.marshall(metaMatrix, network);
            const kvr::NodeSetID from{kvr::NodeSetType(), jni::getString(env, fromNodesetId)};
            const kvr::NodeSetID to{kvr::NodeSetType(), jni::getString(env, toNodesetId)};
            // The host supplies only id text, so from and to carry a default type. The id stored
            // in the network is fetched for the merged node set, and it is copied by value before
            // the merge alters the network it comes from.
            const kvr::NodeSetID merged = velk::utils::getNodeset(network, to, true)->id;
            const local::Net original(network);
            // Here to is passed before from, the reverse of the export's own parameter order.
            velk::utils::mergeNodesets(network, to, from, merged);
            jni::replaceHostMetaMatrix(env, metaMatrix, network, original);
            return JNI_TRUE;
        },
        [](const kvr_exception& failure) -> jboolean {
            return local::failWith("Could not merge the nodesets.", failure) ? JNI_TRUE : JNI_FALSE;
        });
}
