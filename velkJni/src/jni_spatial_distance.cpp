// Measures.gearyMoranAnalysis and Measures.computeGraphDistance: single
// numbers over host networks.

#include "ulv_brenn_pellan_dll_Measures.h"

#include <string>
#include <vector>

#include "kelvra/algorithms/network_distance.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/statistics/spatial_autocorrelation.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_result_objects.h"
#include "velkJni/jnicommon.h"

namespace {

using Network = jni::EngineNetwork;

kvr::GraphID graphIdOf(const std::string& id) { return kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), id); }

// The values to test come from the first source that is not null: the attribute, then the graphs,
// then the file. Later ones are ignored without notice, and with none given the call throws.
void computeGearyMoran(JNIEnv* env, jobject metaMatrix, jstring weightGraphId, jstring attributeName,
                       jobjectArray graphIds, jstring fileName, velk::utils::GearyMoran<Network>& statistics)
{
    jni::checkNotNull(metaMatrix, "MetaMatrix", "");
    jni::checkNotNull(weightGraphId, "in_WgraphId", "");
    Network network;
    jni::MetaMatrixMarshaller<Network> reader(env);
    reader.marshall(metaMatrix, network);
    // The lookup uses an id with default node set types. The id of the graph it finds is kept
    // instead, and all three variants below receive that one.
    const kvr::GraphID w = velk::utils::getGraph(network, graphIdOf(jni::getString(env, weightGraphId)), true)->id;
    if (attributeName != nullptr) {
        // The name is lowered before the lookup, so "Age" and "age" ask for the same attribute.
        statistics.compute(network, w, kvr::string_lowercase(jni::getString(env, attributeName)));
    } else if (graphIds != nullptr) {
        std::vector<kvr::GraphID> graphs;
        for (const std::string& id : jni::getStringArray(env, graphIds, true)) graphs.push_back(graphIdOf(id));
        statistics.compute(network, w, graphs);
    } else if (fileName != nullptr) {
        statistics.computeFilename(network, w, jni::getString(env, fileName));
    } else {
        throw kvr_exception("Could not define X.");
    }
}

}  // namespace

extern "C" JNIEXPORT jobjectArray JNICALL Java_ulv_brenn_pellan_dll_Measures_gearyMoranAnalysis(
    JNIEnv* env, jclass, jobject metaMatrix, jstring weightGraphId, jstring attributeName, jobjectArray graphIds,
    jstring fileName)
{
    // The factory and the array are declared outside the guard because both lambdas use them: the
    // handler marks the failure on the objects the body created. initialize() is left to the body,
    // so that a failure there is handled too.
    jni::AlgorithmsResultFactory factory(env);
    jobjectArray results = nullptr;
    const auto attach = [&](int index) {
        jobject element = env->GetObjectArrayElement(results, index);
        jni::throwIfJavaException(env, "Algorithms$Result[]", "GetObjectArrayElement");
        // The factory holds this reference: two at most per call.
        factory.attach(element);
    };
    return static_cast<jobjectArray>(jni::guardExport(
        env,
        [&]() -> jobject {
            factory.initialize();
            results = factory.createObjectArray(2, nullptr);
            // Both objects exist before the analysis starts, so a failure in it finds somewhere to
            // put its message.
            for (int i = 0; i < 2; ++i) {
                jobject element = factory.createObject();
                env->SetObjectArrayElement(results, i, element);
                jni::throwIfJavaException(env, "Algorithms$Result[]", "SetObjectArrayElement");
                // The array keeps the object alive, so the local reference can go; attach fetches
                // a new one when the element is filled.
                env->DeleteLocalRef(element);
            }
            velk::utils::GearyMoran<Network> statistics;
            computeGearyMoran(env, metaMatrix, weightGraphId, attributeName, graphIds, fileName, statistics);
            // The setters write to whichever element was attached last, so each attach must come
            // directly before its own values.
            attach(0);
            factory.setSuccess(true);
            factory.setReturnValue(statistics.moranI);
            attach(1);
            factory.setSuccess(true);
            factory.setReturnValue(statistics.gearyC);
            return results;
        },
        [&](const kvr_exception& failure) -> jobject {
            jni::printFailure(failure);
            // A failure before the array exists has no object to carry a message, so the host gets
            // null and the text is only printed.
            if (results == nullptr) return nullptr;
            // Both elements fail: a constructed element would read as a
            // successful value of 0.
            for (int i = 0; i < 2; ++i) {
                attach(i);
                factory.setSuccess(false);
                factory.setMessage(failure.what());
            }
            return results;
        }));
}

// Reads each graph into a network of its own and compares the two by the named method. Failures
// are printed and answered as -1.
extern "C" JNIEXPORT jfloat JNICALL Java_ulv_brenn_pellan_dll_Measures_computeGraphDistance(JNIEnv* env, jclass,
                                                                                          jobject first,
                                                                                          jobject second,
                                                                                          jstring method)
{
    return jni::guardExport(
        env,
        [&]() -> jfloat {
            jni::checkNotNull(first, "Graph1", "");
            jni::checkNotNull(second, "Graph2", "");
            Network firstNetwork;
            Network secondNetwork;
            jni::BasicMetaMatrixMarshaller<Network> reader(env);
            reader.marshallGraph(first, firstNetwork);
            reader.marshallGraph(second, secondNetwork);
            const std::string name = jni::getString(env, method);
            kvr::netalgs::distance::EMethod chosen;
            // The comparison is exact, so "Hamming" is refused. Each branch sets chosen or throws,
            // so it is never read unset.
            if (name == "hamming")
                chosen = kvr::netalgs::distance::HAMMING;
            else if (name == "euclidean")
                chosen = kvr::netalgs::distance::EUCLIDEAN;
            else if (name == "pearson")
                chosen = kvr::netalgs::distance::PEARSON;
            else
                throw kvr_exception("computeGraphDistance: unrecognized distance method " + name);
            kvr::netalgs::distance::Result result;
            kvr::netalgs::distance::Algorithm<Network>::compute(chosen, firstNetwork, secondNetwork, result);
            // The next line dereferences begin(), which is not allowed on an empty container.
            if (result.graphs.empty()) throw kvr_exception("computeGraphDistance: the graphs have nothing to compare.");
            const auto& distance = result.graphs.begin()->second;
            // The distance is divided by its scale when there is one: 12 with scale 4 gives 3.
            // With a scale of 0 the plain distance is answered, which avoids dividing by zero.
            return static_cast<jfloat>(distance.unionScale > 0 ? distance.unionDistance / distance.unionScale
                                                               : distance.unionDistance);
        },
        [](const kvr_exception& failure) -> jfloat {
            jni::printFailure(failure);
            return -1.0f;
        });
}
