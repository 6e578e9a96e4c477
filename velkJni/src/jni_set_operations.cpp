// Algorithms.computeIntersect, computeSymmetricDifference and
// conformMatrices: the engine's set operations over host meta-matrices,
// answered as new host meta-matrices. The host's own meta-matrices are only
// read.

#include "ulv_brenn_pellan_dll_Algorithms.h"

#include <string>
#include <vector>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/netops/network_conform.h"
#include "kelvra/netops/union_network.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/netcache/net_cache_vec.h"
#include "velkJni/jni_cache_conversion.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_wrappers.h"
#include "velkJni/jnicommon.h"

namespace {

using Network = jni::EngineNetwork;

// The whole element (properties, sources, node sets, graphs, treat-as
// applied), read inside a frame of its own.
void readElement(JNIEnv* env, jobject element, Network& network)
{
    jni::LocalFrame frame(env, 16);
    jni::MetaMatrixMarshaller<Network> reader(env);
    reader.marshall(element, network);
}

// Folds the series from left to right: the first element is read straight into result, and each
// later one is intersected with what is there, so A, B, C gives (A with B) with C. A series of one
// is answered as a copy of its element, an empty series as an empty network.
jobject computeIntersect(JNIEnv* env, jobject series, jstring method)
{
    const kvr::graphalgs::EUnion edgeMethod = kvr::graphalgs::parseUnionMethod(jni::getString(env, method));
    jni::MetaMatrixSeriesWrapper seriesWrapper(env);
    seriesWrapper.initialize();
    seriesWrapper.attach(series);

    CIntersectNetworkT<Network> intersect;
    intersect.unionMethod = edgeMethod;
    Network result;
    jni::IteratorWrapper iterator = seriesWrapper.iterator();
    bool first = true;
    while (iterator.hasNext()) {
        // One frame per round drops the element's reference at the end of the round, so a long
        // series does not pile up local references.
        jni::LocalFrame frame(env, 16);
        jobject element = iterator.next();
        if (first) {
            readElement(env, element, result);
            first = false;
            continue;
        }
        Network network;
        readElement(env, element, network);
        // result is both operand and target here, which is why the first element must not take
        // this path: it would be intersected with an empty network.
        intersect.compute(network, result);
    }
    jni::NetworkMarshaller<Network> writer(env);
    return writer.marshall(result, std::string());
}

// Answers one network per ordered pair, not one for the whole series: A, B, C yields A - B, A - C,
// B - A, B - C, C - A, C - B in that order. Fewer than two elements yield no networks.
jobjectArray computeSymmetricDifference(JNIEnv* env, jobject series, bool onlyEdges)
{
    jni::MetaMatrixSeriesWrapper seriesWrapper(env);
    seriesWrapper.initialize();
    seriesWrapper.attach(series);
    const int expected = seriesWrapper.size();

    // Every element's reference is held for the whole call: the frame has
    // room for all of them and grows should the iterator yield more.
    jni::LocalFrame frame(env, (expected > 0 ? expected : 0) + 16);
    std::vector<jobject> elements;
    jni::IteratorWrapper iterator = seriesWrapper.iterator();
    while (iterator.hasNext()) {
        // Only elements beyond the announced size get here. With 3 announced the frame has room
        // for 19, and the fourth element asks for 3 + 16 more before it is fetched.
        if (static_cast<int>(elements.size()) >= expected &&
            env->EnsureLocalCapacity(static_cast<jint>(elements.size()) + 16) != 0) {
            // A failed capacity request leaves a Java exception pending. It is cleared because the
            // failure goes on as a kvr_exception, whose handler may make JNI calls that are not
            // allowed with one pending.
            env->ExceptionClear();
            throw kvr_exception("Could not hold the meta-matrices of the series.");
        }
        elements.push_back(iterator.next());
    }

    CDifferenceNetworkT<Network> difference;
    difference.onlyEdges = onlyEdges;
    std::vector<Network> results;
    const std::size_t n = elements.size();
    // n elements give n * (n - 1) results, 6 for 3, so with this reserve emplace_back does not
    // have to move finished networks.
    if (n > 1) results.reserve(n * (n - 1));
    for (std::size_t a = 0; a < n; ++a) {
        // The minuend is read once per outer round and each subtrahend anew, so only two source
        // networks are in memory at a time. The price is n * n reads, 9 for 3 elements.
        Network minuend;
        readElement(env, elements[a], minuend);
        for (std::size_t b = 0; b < n; ++b) {
            if (b == a) continue;
            Network subtrahend;
            readElement(env, elements[b], subtrahend);
            results.emplace_back();
            difference.compute(minuend, subtrahend, results.back());
            // Set after compute, so this text stands whatever compute left in the id.
            results.back().id = minuend.id + " - " + subtrahend.id;
        }
    }
    // The array is built inside the frame; pop carries it out and drops the references to all
    // elements.
    return static_cast<jobjectArray>(frame.pop(jni::convertOutputNetworks(env, results)));
}

jobjectArray conformMatrices(JNIEnv* env, jobjectArray metaMatrices, jstring method)
{
    jni::MeasureScript catalogue;
    catalogue.initialize(jni::getMeasureScriptLocation());
    jni::checkNotNull(metaMatrices, "MetaMatrix[]", "");
    MutableNetCacheVec list(catalogue);
    jni::convertInputNetworks(env, metaMatrices, list);

    CNetworkConformT<Network> conform;
    const kvr::graphalgs::ESymmetrize parsed = velk::xml::parseSymmetrizeMethod(jni::getString(env, method));
    // The symmetrize names serve as the vocabulary here: maximum selects the union of the nodes,
    // and every other parsed method selects the intersection.
    conform.unionMode = parsed == kvr::graphalgs::SYMMETRIZE_MAXIMUM;
    conform.setDefaultNodeSets();
    conform.clearConformNodes();
    if (list.size() > 0) {
        // The first network seeds the node set in both modes, since intersecting with an empty set
        // would stay empty. The loop visits it again, which changes nothing. Nodes {a, b} and {b,
        // c} end as {a, b, c} or {b}.
        conform.computeConformUnionNodes(list[0].net());
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (conform.unionMode)
                conform.computeConformUnionNodes(list[i].net());
            else
                conform.computeConformIntersectNodes(list[i].net());
        }
    }
    // A second pass is needed because the common node set is final only once every network has
    // been seen. It changes the engine networks in list.
    for (std::size_t i = 0; i < list.size(); ++i) conform.compute(list[i].net());
    return jni::convertOutputNetworks(env, list);
}

// Typed jobject so that all three exports can share it. The two that answer arrays let their
// lambda return jobject as well and cast the outcome.
jobject printAndAnswerNull(const kvr_exception& failure)
{
    jni::printFailure(failure);
    return nullptr;
}

}  // namespace

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeIntersect(JNIEnv* env, jclass,
                                                                                         jobject series,
                                                                                         jstring method)
{
    return jni::guardExport(
        env, [&]() -> jobject { return computeIntersect(env, series, method); }, printAndAnswerNull);
}

extern "C" JNIEXPORT jobjectArray JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeSymmetricDifference(
    JNIEnv* env, jclass, jobject series, jboolean onlyEdges)
{
    return static_cast<jobjectArray>(jni::guardExport(
        env, [&]() -> jobject { return computeSymmetricDifference(env, series, onlyEdges != JNI_FALSE); },
        printAndAnswerNull));
}

extern "C" JNIEXPORT jobjectArray JNICALL Java_ulv_brenn_pellan_dll_Algorithms_conformMatrices(
    JNIEnv* env, jclass, jobjectArray metaMatrices, jstring method)
{
    return static_cast<jobjectArray>(jni::guardExport(
        env, [&]() -> jobject { return conformMatrices(env, metaMatrices, method); }, printAndAnswerNull));
}
