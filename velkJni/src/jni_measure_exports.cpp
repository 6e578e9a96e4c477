// The single-measure exports of the host's Measures class.

#include "ulv_brenn_pellan_dll_Measures.h"

#include <string>

#include "velk/measures/measure.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/net_cache.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jni_result_objects.h"
#include "velkJni/jnicommon.h"

namespace {

// Failures end in the result: its message is set and success is false.
jobject failInResult(jni::MeasureValue& result, const kvr_exception& failure)
{
    // Without a host result object there is nothing to carry the message, which happens when
    // initialize itself failed. The failure is then printed and the host gets null.
    if (result.result == nullptr) {
        jni::printFailure(failure);
        return nullptr;
    }
    result.setMessage(failure.what());
    result.measureValueFactory.setSuccess(false);
    return result.result;
}

// Turns the cache's false answer into an exception, so that a failed computation reaches the host
// by the same path as bad input.
void computeInto(const CNetCache& cache, const MeasureKey& key, ::MeasureValue& value)
{
    if (!cache.compute(key, value)) throw kvr_exception("Could not compute the measure.");
}

}  // namespace

// Computes one measure on one host graph: the catalogue is parsed, the graph is read into a
// network of its own, and the value goes into a host result object. Failures come back in that
// same object, so the host has to test its success flag.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Measures_computeGraphMeasure(
    JNIEnv* env, jclass, jobject graph, jstring measureName, jobjectArray parameters)
{
    const std::string location = jni::getMeasureScriptLocation();
    // Declared outside the guarded body because the failure handler writes into the same object.
    jni::MeasureValue result(env);
    return jni::guardExport(
        env,
        [&]() -> jobject {
            // Comes first, so that the failures after it, null arguments included, find an object
            // to report in.
            result.initialize();
            jni::checkNotNull(graph, "Graph", "");
            jni::checkNotNull(measureName, "measureName", "");
            const std::string id = jni::getString(env, measureName);

            jni::MeasureScript catalogue;
            catalogue.initialize(location);
            // Tested before the graph is read, so an unsuitable measure costs no transfer of
            // edges.
            if (!catalogue.isSquareMeasure(id) && !catalogue.isRectangularMeasure(id))
                throw kvr_exception("computeMeasure(Graph): measure must take as input a single graph");

            jni::EngineNetwork network;
            jni::BasicMetaMatrixMarshaller<jni::EngineNetwork> reader(env);
            // This reader starts with properties off; they are read only when the catalogue says
            // the measure needs them.
            reader.readProperties = velk::measure_script::requiresNodesetProperties(catalogue, id);
            reader.marshallGraph(graph, network);
            // Guards the front() call below, which is undefined on an empty container.
            if (network.graphs.empty()) throw kvr_exception("Could not compute the measure.");
            const CNetCache cache(catalogue, network);

            MeasureKey key(velk::Measure(id, cache.net().graphs.front().id));
            // Parameters come as a flat list of names and values. The list a, 1, a, 2, b sets a to
            // 1: the second a is ignored, and so is the last name without a value.
            local::addMeasureParameters(env, parameters, key);
            ::MeasureValue value;
            computeInto(cache, key, value);
            result.set(false, cache, jni::EngineNetwork(), value);
            return result.result;
        },
        [&](const kvr_exception& failure) { return failInResult(result, failure); });
}

// The meta-matrix counterpart of computeGraphMeasure. The measure gets all graphs of the network
// as input instead of a single one, and any kind of measure is accepted.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Measures_computeMeasure(
    JNIEnv* env, jclass, jobject metaMatrix, jstring measureName, jobjectArray parameters)
{
    const std::string location = jni::getMeasureScriptLocation();
    jni::MeasureValue result(env);
    return jni::guardExport(
        env,
        [&]() -> jobject {
            result.initialize();
            jni::checkNotNull(metaMatrix, "MetaMatrix", "");
            jni::checkNotNull(measureName, "measureName", "");
            const std::string id = jni::getString(env, measureName);

            jni::MeasureScript catalogue;
            catalogue.initialize(location);

            jni::EngineNetwork network;
            jni::EngineNetwork nodesets;
            // Square and rectangle measures run on one square graph over all
            // nodes; their values are split over the node sets afterwards.
            const bool allNodesets = catalogue.isSquareMeasure(id) || catalogue.isRectangularMeasure(id);
            if (allNodesets) {
                // Here network receives one flattened graph, while nodesets keeps the original
                // node sets without graphs, which is what the split of the values needs.
                jni::getMetaMatrix(env, metaMatrix, network, nodesets);
            } else {
                jni::BasicMetaMatrixMarshaller<jni::EngineNetwork> reader(env);
                reader.readProperties = false;
                reader.marshall(metaMatrix, network);
            }
            const CNetCache cache(catalogue, network);

            MeasureKey key{velk::Measure(id)};
            // For a square or rectangular measure this loop adds one id, that of the flattened
            // graph.
            for (const auto& graph : cache.net().graphs) key.input.graphs.insert(graph.id);
            local::addMeasureParameters(env, parameters, key);
            ::MeasureValue value;
            computeInto(cache, key, value);
            // In the other case nodesets is still empty, and the false flag goes with it.
            result.set(allNodesets, cache, nodesets, value);
            return result.result;
        },
        [&](const kvr_exception& failure) { return failInResult(result, failure); });
}
