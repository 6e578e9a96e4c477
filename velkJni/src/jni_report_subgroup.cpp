/*
 * Runs the subgroup report's fog grouping and dendrogram drawing in the Java host, and writes the
 * resulting groups back to the host's meta-network as node attributes. Engine networks are
 * marshalled to Java objects first, then passed to wrapper objects that make the host calls. Local
 * frames bound the life of the Java references made on the way.
 */
#include <iostream>

#include "kelvra/kvr_exception.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_report_drawing.h"
#include "velkJni/jni_report_subclasses.h"
#include "velkJni/jnicommon.h"

namespace jni {

void FogParametersFactory::initializeFields()
{
    createField("clusterSourceNodes", "Z");
    createField("treesPerNode", "I");
    createField("treeSize", "I");
    createField("iterations", "I");
    createField("groupCount", "I");
    createField("alpha", "F");
}

void FogParametersFactory::set(const CReportSubGroup::FogParameters& parameters)
{
    // An object has to be attached first, as computeFog does right after initialize.
    checkNotNull(object, "FogParametersFactory", "set");
    env->SetBooleanField(object, getField("clusterSourceNodes"),
                         parameters.clusterSourceNodes ? JNI_TRUE : JNI_FALSE);
    env->SetIntField(object, getField("treesPerNode"), static_cast<jint>(parameters.treesPerNode));
    env->SetIntField(object, getField("treeSize"), static_cast<jint>(parameters.treeSize));
    env->SetIntField(object, getField("iterations"), static_cast<jint>(parameters.iterations));
    env->SetIntField(object, getField("groupCount"), static_cast<jint>(parameters.numberOfGroups));
    env->SetFloatField(object, getField("alpha"), static_cast<jfloat>(parameters.alpha));
}

// The k and alpha variants share computeFog and differ in three things: the parameters, the flag
// that picks the host call, and the membership matrix that receives the answer.
bool ReportSubgroupJni::computeKFog()
{
    return computeFog(kFogParameters, false, kFogMembership);
}

bool ReportSubgroupJni::computeAlphaFog()
{
    return computeFog(alphaFogParameters, true, alphaFogMembership);
}

bool ReportSubgroupJni::computeFog(const FogParameters& parameters, bool alpha,
                                   CDenseGraphT<float, float>& membership)
{
    // The host's graph takes the default ids; the report's matrix keeps the
    // network's id, which names the pages that follow.
    const kvr::GraphID pagesId = metaMatrix.id;
    metaMatrix.setDefaultNodesetIds();
    const kvr::GraphID hostId = metaMatrix.id;
    metaMatrix.id = pagesId;
    Network network;
    // The graph is stored under the same id that marshallGraph is given below, so both lines must
    // use hostId and not the restored metaMatrix.id.
    network.addGraph(hostId, static_cast<const SF&>(metaMatrix));

    LocalFrame frame(env, 16);
    NetworkMarshaller<EngineNetwork> writer(env);
    jobject graph = writer.marshallGraph(network, hostId, nullptr);
    // Without a Java graph there is nothing to compute, so the host's utilities are not called.
    if (graph == nullptr) return false;

    FogParametersFactory factory(env);
    factory.initialize();
    factory.attach(factory.createObject());
    factory.set(parameters);

    ReportsUtilitiesWrapper utilities(env);
    utilities.initialize();
    // The flag chooses the algorithm; the number of the same name travels inside the parameters
    // object.
    return alpha ? utilities.computeAlphaFog(graph, factory.object, membership)
                 : utilities.computeKFog(graph, factory.object, membership);
}

// A kvr_exception from marshalling or drawing is printed and becomes false, so a failed picture
// does not end the report through that exception.
bool ReportSubgroupJni::createDendrogramPicture(const Network& network, const std::string&,
                                                const std::string& pictureFile)
{
    try {
        LocalFrame frame(env, 16);
        NetworkMarshaller<EngineNetwork> writer(env);
        jobject dendrogram = writer.marshall(network, "Dendrogram");
        DendrogramWrapper wrapper(env);
        wrapper.initialize();
        wrapper.createImage(dendrogram, pictureFile);
        return true;
    } catch (const kvr_exception& failure) {
        failure.dumpStack(std::cout);
        std::cout << std::endl << std::flush;
        return false;
    }
}

// Splits one partition over the row nodesets. The group numbers run through the nodesets in order:
// with nodesets of 3 and 2 nodes, entries 0 to 2 go to the first and 3 to 4 to the second.
void ReportSubgroupJni::createOutputAttribute(const kvr::graphalgs::Partition& partition,
                                              const std::string& key)
{
    const std::string name = key + " group";
    const kvr::graphalgs::Partition ordered = kvr::graphalgs::createGroupsOrderedBySize(partition);

    LocalFrame frame(env, 16);
    MetaMatrixWrapper metaNetwork(env);
    metaNetwork.attach(currentMetaMatrix(*this));
    NetworkMarshaller<EngineNetwork> writer(env);
    writer.ensureBuilder();
    const AttributeInfo info(name, AttributeType::CATEGORY_NUMBER, true);

    std::size_t offset = 0;
    for (const CNodeSet& nodes : metaMatrix.rowNodesets) {
        LocalFrame nodesetFrame(env, 16);
        const std::size_t count = nodes.nodeIds.size();
        NodesetWrapper javaNodes(env);
        javaNodes.attach(metaNetwork.getNodeset(nodes.id.id, true));
        // The host holds other nodes under that id: the groups would land on
        // the wrong nodes.
        if (static_cast<std::size_t>(javaNodes.getSize()) != count) return;
        // Keeps the copy below inside groupOf. Attributes written for earlier nodesets stay in
        // place when this returns.
        if (offset + count > ordered.groupOf.size()) return;
        std::vector<float> values(count);
        for (std::size_t k = 0; k < count; ++k) values[k] = static_cast<float>(ordered.groupOf[offset + k]);
        writer.createNodeAttribute(metaNetwork.object, nodes.id, info, values);
        offset += count;
    }
}

}  // namespace jni
