// Topic groups of a host meta-matrix: the agents that both interact and talk
// about the same concepts, written back as a node set of groups with its
// graphs, into the host's meta-matrix or into a new one.

#include "ulv_brenn_pellan_dll_Algorithms.h"

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/subsets.h"
#include "kelvra/netops/topic_group.h"
#include "kelvra/string_utils.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_result_objects.h"
#include "velkJni/jnicommon.h"

namespace jni {
namespace {

// Graph ids that carry only their id text, as the engine looks graphs up by it.
std::set<kvr::GraphID> topicGroupGraphIds(JNIEnv* env, jobjectArray ids)
{
    std::set<kvr::GraphID> out;
    for (const std::string& id : getStringArray(env, ids, true))
        out.insert(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), kvr::string_lowercase(id)));
    return out;
}

jobject runTopicGroupExport(JNIEnv* env, jobject metaMatrix, jstring agentNodesetId, jobjectArray nodesetIds,
                            jobjectArray interactionGraphIds, jobjectArray conceptGraphIds,
                            jstring topicGroupNodesetId, jint minimumGroupSize, jboolean createNewMetaMatrix,
                            jboolean addSimilarityGraph)
{
    checkNotNull(metaMatrix, "MetaMatrix", "");
    checkNotNull(interactionGraphIds, "Agent Interaction Graphs", "");
    checkNotNull(conceptGraphIds, "Agent Concept Graphs", "");

    const std::string agents = getString(env, agentNodesetId);
    CSubsetNodes nodes;
    nodes.nodeSets.insert(kvr::NodeSetID(kvr::NodeSetType(), kvr::string_lowercase(agents)));
    for (const std::string& id : getStringArray(env, nodesetIds, true))
        nodes.nodeSets.insert(kvr::NodeSetID(kvr::NodeSetType(), kvr::string_lowercase(id)));

    kvr::topic_group::DataParams data;
    data.interactionGraphs = topicGroupGraphIds(env, interactionGraphIds);
    data.agentConceptGraphs = topicGroupGraphIds(env, conceptGraphIds);
    data.topicGroupNodeset = kvr::NodeSetID(kvr::Unknown, kvr::string_lowercase(getString(env, topicGroupNodesetId)));
    data.agentNodeset = kvr::NodeSetID(kvr::Unknown, kvr::string_lowercase(agents));
    CSubsetGraphs graphs;
    graphs.addGraphs(data.interactionGraphs);
    graphs.addGraphs(data.agentConceptGraphs);

    kvr::topic_group::CalcParams calc;
    // A negative size from the host asks for no minimum.
    calc.minGroupSize = minimumGroupSize > 0 ? static_cast<std::uint32_t>(minimumGroupSize) : 0u;
    calc.maxGroups = 100;
    kvr::topic_group::OutputParams output;
    output.addLouvainGraph = addSimilarityGraph != JNI_FALSE;

    EngineNetwork network;
    BasicMetaMatrixMarshaller<EngineNetwork> reader(env);
    reader.setMetaMatrixElement(metaMatrix);
    reader.marshall(nodes, graphs, network);
    std::set<std::string> read;
    for (const auto& graph : network.graphs) read.insert(kvr::util::toLower(std::string(graph.id.id)));

    // The concepts an agent is linked to count, not how strongly.
    for (const kvr::GraphID& id : data.agentConceptGraphs) {
        const auto graph = velk::utils::getGraph(network, id, true);
        kvr::graphalgs::dichotomize(*graph, kvr::graphalgs::NOT_EQUALS, 0.0f);
        graph->matrixProperties.binary = true;
    }

    if (!kvr::topic_group::run(data, calc, output, network)) return nullptr;

    NetworkMarshaller<EngineNetwork> writer(env);
    if (createNewMetaMatrix != JNI_FALSE) {
        MetaMatrixFactory factory(env);
        factory.initialize();
        jobject created = factory.createObject(newJString(env, std::string(network.id) + " Topic Groups"));
        writer.marshall(network, created);
        return created;
    }
    const std::string topics = kvr::util::toLower(std::string(data.topicGroupNodeset.id));
    for (const auto& graph : network.graphs) {
        const bool fromTopics = kvr::util::toLower(std::string(graph.id.type.source.id)) == topics;
        const bool created = read.count(kvr::util::toLower(std::string(graph.id.id))) == 0;
        if (!fromTopics && !(output.addLouvainGraph && created)) continue;
        env->DeleteLocalRef(writer.marshallGraph(network, graph.id, metaMatrix));
    }
    return metaMatrix;
}

}  // namespace
}  // namespace jni

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_createTopicGroups(
    JNIEnv* env, jclass, jobject metaMatrix, jstring agentNodesetId, jobjectArray nodesetIds,
    jobjectArray agentInteractionGraphIds, jobjectArray agentConceptGraphIds, jstring topicGroupNodesetId,
    jint minimumGroupSize, jboolean createNewMetaMatrix, jboolean addSimilarityGraph)
{
    // Any failure answers null, also one while the results are written back:
    // a partly written meta-matrix would read as a success.
    return jni::guardExport(
        env,
        [&]() -> jobject {
            return jni::runTopicGroupExport(env, metaMatrix, agentNodesetId, nodesetIds, agentInteractionGraphIds,
                                          agentConceptGraphIds, topicGroupNodesetId, minimumGroupSize,
                                          createNewMetaMatrix, addSimilarityGraph);
        },
        [&](const kvr_exception& failure) -> jobject {
            jni::printFailure(failure);
            std::cout << std::endl;
            return nullptr;
        });
}
