// Fuzzy overlapping groups of one host graph, written back into the host's
// meta-matrix as a node set of groups, their tree and their membership.

#include "ulv_brenn_pellan_dll_Algorithms.h"

#include <iostream>
#include <string>

#include "kelvra/netops/partition_membership.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"

extern "C" JNIEXPORT void JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeFogGroups(JNIEnv* env, jclass,
                                                                                      jobject metaMatrix,
                                                                                      jobject graph,
                                                                                      jint treesPerNode,
                                                                                      jint treeSize)
{
    // Reading, grouping and writing all run inside the guard, so an engine exception from any of
    // them ends in the handler below.
    jni::guardExport(
        env,
        [&]() {
            jni::EngineNetwork network;
            jni::MetaMatrixMarshaller<jni::EngineNetwork> reader(env);
            // The id is copied out of the graph just read, so it stays usable however the network
            // stores its graphs once the two result graphs join them.
            const kvr::GraphID input = reader.marshallGraph(graph, network)->id;

            const kvr::NodeSetID groups(kvr::NodeSetType("FOG Groups"), kvr::string_lowercase("FOG Groups"));
            // Both ends are the groups node set, so this graph links groups to groups, while the
            // membership graph links groups to the input's source nodes.
            const kvr::GraphID tree(groups, groups, kvr::string_lowercase("FOG Groups x FOG Groups"));
            // Named by the source node set's type, as host code expects.
            const kvr::GraphID membership(
                groups, input.type.source,
                kvr::string_lowercase("FOG Groups x " + static_cast<const std::string&>(input.type.source.type)));
            // The results land in the same network under the ids built above, which is how the
            // writer finds them afterwards.
            kvr::netalgs::createFuzzyGroups(network, input, groups, tree, membership, treesPerNode, treeSize);

            jni::NetworkMarshaller<jni::EngineNetwork> writer(env);
            // The host finds the graphs in metaMatrix, so the references answered by the writer
            // are dropped at once and the frame releases what else was made meanwhile.
            jni::LocalFrame frame(env, 16);
            env->DeleteLocalRef(writer.marshallGraph(network, tree, metaMatrix));
            env->DeleteLocalRef(writer.marshallGraph(network, membership, metaMatrix));
        },
        [&](const kvr_exception& failure) {
            jni::printFailure(failure);
            std::cout << std::endl;
        });
}
