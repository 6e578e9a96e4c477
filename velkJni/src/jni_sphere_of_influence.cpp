/*
 * Extracts ego networks, meaning the surroundings of chosen nodes within a radius, from a host
 * meta-matrix and hands them back to Java. Both exports copy the host's flags into a
 * SphereOfInfluence and call one of its compute overloads: one merges all egos into a single
 * network, the other builds one network per ego. Either overload first runs start, which reads the
 * host data and resolves the ego nodes, and then configures an engine builder through setUp. The
 * flags must therefore be set before compute is called. Failures end in the export guards, which
 * print them and answer null.
 */
#include "velkJni/jni_sphere_of_influence.h"

#include <memory>

#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/union_network.h"
#include "ulv_brenn_pellan_dll_Algorithms.h"
#include "velk/reports/framework/report_formatting.h"
#include "velkJni/jni_cache_conversion.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_sub_meta_matrix.h"

namespace jni {

SphereOfInfluence::SphereOfInfluence(JNIEnv* env_) : env(env_) {}

// Translates the sphere's flags into builder settings. The intersection flag is inverted, because
// the builder asks whether to unite: intersection true gives useUnion false. Of the three
// subnetwork filters only filterEqual follows a flag; the other two are switched off explicitly.
void SphereOfInfluence::setUp(CEgoNetworkT<EngineNetwork>& builder) const
{
    builder.useUnion = !intersection;
    builder.followRows = outgoing;
    builder.followColumns = incoming;
    builder.subnetwork.filterEqual = filterLateralEdges;
    builder.subnetwork.filterLess = false;
    builder.subnetwork.filterGreater = false;
}

// Reads the host network and resolves the requested egos against it. Afterwards egos has one slot
// per element of egoNodes, in the same order, and a slot is null where the node was not found in
// the network. Callers have to test each slot before using it.
void SphereOfInfluence::start(jobject metaMatrix, jobjectArray graphs, jobjectArray egoNodes,
                              EngineNetwork& network, std::vector<std::unique_ptr<Ego> >& egos)
{
    checkNotNull(metaMatrix, "MetaMatrix", "");
    checkNotNull(egoNodes, "egoNodesArray", "");
    checkLowerBound(radius, 0, "radius");
    MetaMatrixMarshaller<EngineNetwork> reader(env);
    // A null graphs array is allowed and selects the plain read of the meta-matrix; otherwise the
    // array is passed along to the read.
    if (graphs != nullptr)
        reader.marshallGraphs(metaMatrix, graphs, network);
    else
        reader.marshall(metaMatrix, network);

    egos.clear();
    const jsize count = env->GetArrayLength(egoNodes);
    OrgNodeWrapper nodeWrapper(env);
    NodesetWrapper nodesetWrapper(env);
    // Looked up before the per-ego frames, so the class references outlive them.
    nodeWrapper.initialize();
    nodesetWrapper.initialize();
    for (jsize i = 0; i < count; ++i) {
        // Each turn gets its own frame, so the references to the node and its node set are
        // released before the next turn and do not pile up with the length of the array.
        LocalFrame frame(env, 16);
        jobject node = env->GetObjectArrayElement(egoNodes, i);
        throwIfJavaException(env, "OrgNode[]", "GetObjectArrayElement");
        nodeWrapper.attach(node);
        nodesetWrapper.attach(nodeWrapper.getNodeset());
        auto ego = std::make_unique<Ego>(nodesetWrapper.getId(), nodeWrapper.stringMethod("getId"), radius);
        EngineNetwork::NodeSetsConstIterator nodeset;
        // The lookup needs these two outputs, but only its yes or no answer matters here.
        int index = -1;
        if (kvr::netalgs::getEgoNode(static_cast<const EngineNetwork&>(network), *ego, nodeset, index))
            egos.push_back(std::move(ego));
        else
            egos.push_back(nullptr);
    }
}

// Builds one network from all egos together. The id that out had on entry survives; its other
// content is replaced.
void SphereOfInfluence::compute(jobject metaMatrix, jobjectArray graphs, jobjectArray egoNodes, EngineNetwork& out)
{
    LocalFrame frame(env, 16);
    EngineNetwork network;
    std::vector<std::unique_ptr<Ego> > found;
    start(metaMatrix, graphs, egoNodes, network, found);
    EgoSet egos;
    // Unresolved egos are dropped here, and the set keeps equal egos once, so egos.size() below
    // counts distinct egos that were found.
    for (const auto& ego : found)
        if (ego) egos.insert(*ego);

    const std::string id = out.id;
    out.clear();
    out.id = id;
    const kvr::netalgs::AcceptAllGraphFilter all;
    CEgoNetworkT<EngineNetwork> builder;
    setUp(builder);
    // One builder pass is enough when no lateral edges are filtered or at most one ego is left.
    // With the filter on, two distinct egos go on to the per-ego loop, while the same ego given
    // twice still takes this short way.
    if (!filterLateralEdges || egos.size() <= 1) {
        builder.compute(network, all, egos, out);
        return;
    }
    // The builder filters lateral edges of one ego at a time: unite the
    // per-ego networks. They copy their values from the same network, so
    // the maximum keeps an item's value where plain sums would double it.
    CUnionNetworkT<EngineNetwork> unite;
    unite.unionMethod = kvr::graphalgs::UNION_MAXIMUM;
    unite.validator.numberCombineMethod = kvr::xml::EAttributeCombineMethod::max;
    for (const Ego& ego : egos) {
        EngineNetwork single;
        builder.compute(network, all, ego, single);
        unite.compute(single, out);
    }
    if (intersection) {
        // The second pass reads the united network while it writes out, so it needs a copy. It
        // still has useUnion false from setUp and so narrows the union to the intersection.
        // Lateral edges were already filtered per ego, hence filterEqual goes off first.
        const EngineNetwork united(out);
        builder.subnetwork.filterEqual = false;
        builder.compute(united, all, egos, out);
    }
}

// Builds one network per resolved ego. Egos that were not found are skipped, so out can be shorter
// than egoNodes and positions need not match: for nodes a, x, b with x unknown, out[1] belongs to
// b. An ego listed twice gets two networks.
void SphereOfInfluence::compute(jobject metaMatrix, jobjectArray graphs, jobjectArray egoNodes,
                                std::vector<EngineNetwork>& out)
{
    LocalFrame frame(env, 16);
    out.clear();
    EngineNetwork network;
    std::vector<std::unique_ptr<Ego> > found;
    start(metaMatrix, graphs, egoNodes, network, found);
    const kvr::netalgs::AcceptAllGraphFilter all;
    CEgoNetworkT<EngineNetwork> builder;
    setUp(builder);
    for (const auto& ego : found) {
        if (!ego) continue;
        out.emplace_back();
        // For node set Agent, node a1 and node name Ann the id becomes "Agent-a1 (Ann)".
        out.back().id = velk::reports::capitalize(ego->nodeset.id) + "-" + ego->node + " (" +
                        kvr::netalgs::getEgoNodeName(network, *ego) + ")";
        builder.compute(network, all, *ego, out.back());
    }
}

namespace {

void setUp(SphereOfInfluence& sphere, jint radius, jboolean filterLateralEdges, jboolean intersection,
           jboolean outgoing, jboolean incoming)
{
    sphere.radius = radius;
    sphere.filterLateralEdges = filterLateralEdges != JNI_FALSE;
    sphere.intersection = intersection != JNI_FALSE;
    sphere.outgoing = outgoing != JNI_FALSE;
    sphere.incoming = incoming != JNI_FALSE;
}

}  // namespace

}  // namespace jni

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeEgoSubNetworks(
    JNIEnv* env, jclass, jobject metaMatrix, jobjectArray graphs, jobjectArray egoNodesArray, jint radius,
    jboolean filterLateralEdges, jboolean intersection, jboolean outgoing, jboolean incoming)
{
    return jni::guardExport(
        env,
        [&]() -> jobject {
            jni::LocalFrame frame(env, 16);
            jni::SphereOfInfluence sphere(env);
            jni::setUp(sphere, radius, filterLateralEdges, intersection, outgoing, incoming);
            jni::EngineNetwork network;
            sphere.compute(metaMatrix, graphs, egoNodesArray, network);
            jni::SubMetaMatrixFactory factory(env);
            factory.initialize();
            jobject result = factory.createObject();
            factory.attach(result);
            factory.setNetwork(metaMatrix, network);
            // The pop carries the result out of the local frame; every other reference made inside
            // it is released, and a plain return would hand Java a dead reference.
            return frame.pop(result);
        },
        [](const kvr_exception& failure) -> jobject {
            jni::printFailure(failure);
            return nullptr;
        });
}

extern "C" JNIEXPORT jobjectArray JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeEgoNetworks(
    JNIEnv* env, jclass, jobject metaMatrix, jobjectArray graphs, jobjectArray egoNodesArray, jboolean combine,
    jint radius, jboolean filterLateralEdges, jboolean intersection, jboolean outgoing, jboolean incoming)
{
    return jni::guardExport(
        env,
        [&]() -> jobjectArray {
            jni::SphereOfInfluence sphere(env);
            jni::setUp(sphere, radius, filterLateralEdges, intersection, outgoing, incoming);
            std::vector<jni::EngineNetwork> networks;
            // With combine set the array holds exactly one network, even if no ego was found.
            // Otherwise it holds one per resolved ego and may be empty.
            if (combine != JNI_FALSE) {
                networks.emplace_back();
                sphere.compute(metaMatrix, graphs, egoNodesArray, networks.back());
            } else {
                sphere.compute(metaMatrix, graphs, egoNodesArray, networks);
            }
            return jni::convertOutputNetworks(env, networks);
        },
        [](const kvr_exception& failure) -> jobjectArray {
            jni::printFailure(failure);
            return nullptr;
        });
}
