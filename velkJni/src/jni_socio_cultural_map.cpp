// Socio-cultural maps for the Java host: one fit of the "Frequencies" graph of
// a Java meta-matrix per pair of a Minkowski power and an attenuation, on all
// processors, answered as one new Java meta-matrix per fit that made
// progress. The workers only fill engine networks; every Java call happens on
// the calling thread, before the fits start or after they are joined.

#include "velkJni/jni_socio_cultural_map.h"

#include <jni.h>

#include <algorithm>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/random_init.h"
#include "kelvra/string_utils.h"
#include "ulv_brenn_pellan_dll_Algorithms.h"
#include "velk/reports/socio_cultural_maps/velkreports_socio_cultural_maps.h"
#include "velkJni/jni_cache_conversion.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"

namespace jni {
namespace scm {

void Algorithm::process(TaskIterator task, const WorkerOutput& output, AlgorithmOutput& result)
{
    if (output.result.iterations == 0) return;
    const Graph& frequencies = *input->graph;
    result.emplace_back();
    positions.push_back(static_cast<std::size_t>(task - tasks.cbegin()));
    EngineNetwork& network = result.back();
    const auto copy = network.addGraph(frequencies.id, frequencies.rows(), frequencies.cols());
    *copy = frequencies;
    velk::scm::createOutputNetwork(network, output.model.frequency, *output.model.model, output.model.error,
                                   network);
    // The id the socio-cultural map report gives the same fit.
    network.id = "SCM-Output M=" + kvr::util::toString(task->minkowski) +
                 " A=" + kvr::util::toString(task->attenuation);
}

AlgorithmOutput Algorithm::inTaskOrder() const
{
    std::vector<std::size_t> order(result.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return positions[a] < positions[b]; });
    AlgorithmOutput ordered;
    ordered.reserve(order.size());
    for (std::size_t k : order) ordered.push_back(result[k]);
    return ordered;
}

}  // namespace scm
}  // namespace jni

namespace {

kvr::graphalgs::scm::ModelType socioCulturalModelType(const std::string& name)
{
    if (kvr::util::equalStartNoCase(name, "Levine")) return kvr::graphalgs::scm::Levine;
    if (kvr::util::equalStartNoCase(name, "Morgan")) return kvr::graphalgs::scm::Morgan;
    throw kvr_exception("Unrecognized SCM model type " + name);
}

}  // namespace

extern "C" JNIEXPORT jobjectArray JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeSocioCulturalMap(
    JNIEnv* env, jclass, jobject metaMatrix, jfloatArray minkowskiPowerValues, jfloatArray attenuationValues,
    jint dimensions, jstring modelType, jboolean ignoreZeroFrequencies, jboolean invertFrequencies,
    jboolean allowNegativeMultipliers, jlong randomSeed, jint maxIterations)
{
    using Net = jni::EngineNetwork;
    return jni::guardExport(
        env,
        [&]() -> jobjectArray {
            jni::checkNotNull(metaMatrix, "computeSocioCulturalMap has null input meta-network.", "");
            CRandomInit::RandomReseed(static_cast<long>(randomSeed));
            Net network;
            {
                jni::MetaMatrixMarshaller<Net> reader(env);
                reader.applyTreatAs = true;
                reader.marshall(metaMatrix, network);
            }
            const auto frequencies =
                network.getGraph(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), "Frequencies"), false);
            if (frequencies == network.graphs.end()) return nullptr;

            std::vector<float> powers;
            std::vector<float> attenuations;
            jni::getFloatArray(env, minkowskiPowerValues, powers, true);
            jni::getFloatArray(env, attenuationValues, attenuations, true);
            const kvr::graphalgs::scm::ModelType type =
                socioCulturalModelType(jni::getString(env, modelType));
            // Both counts become unsigned in the model: a negative one would
            // ask for billions of dimensions or iterations.
            jni::checkLowerBound<int>(dimensions, 0, "dimensions");
            jni::checkLowerBound<int>(maxIterations, 0, "maxIterations");

            jni::scm::WorkerInput input;
            input.graph = &*frequencies;
            input.modelType = type;
            input.dimensions = dimensions;
            input.ignoreZeroFrequencies = ignoreZeroFrequencies != JNI_FALSE;
            input.invertFrequencies = invertFrequencies != JNI_FALSE;
            input.parameters.allowNegativeMultipliers = allowNegativeMultipliers != JNI_FALSE;
            input.parameters.maxIterations = static_cast<unsigned>(maxIterations);
            input.parameters.verbose = false;

            jni::scm::Algorithm algorithm(input);
            if (!algorithm.run(powers, attenuations)) return nullptr;
            return jni::convertOutputNetworks(env, algorithm.inTaskOrder());
        },
        [](const kvr_exception& failure) -> jobjectArray {
            jni::printFailure(failure);
            std::cout << std::endl;
            return nullptr;
        });
}
