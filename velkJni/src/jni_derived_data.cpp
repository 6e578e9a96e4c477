/*
 * Adds derived graphs and, on request, derived node attributes to the meta-matrices of a Java
 * series. A kind name selects one of three derivers; run then copies one meta-matrix at a time
 * into an engine network, lets the deriver extend that copy and writes the new pieces back into
 * the same Java object. Cancelling is honoured between meta-matrices, so those already handled
 * keep their additions.
 */
#include "velkJni/jni_derived_data.h"

#include <string>
#include <vector>

#include "kelvra/string_utils.h"
#include "velk/attributes/attributes.h"
#include "velk/derived/data_schema_citation.h"
#include "velk/derived/data_schema_twitter.h"
#include "velk/derived/data_schema_youtube.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jnicommon.h"

namespace jni {

Worker::Worker(JNIEnv* environment, jobject workQueue) : env(environment), progress(environment, workQueue) {}

::IDeriveNetData* Worker::createDeriveData(const std::string& kind)
{
    // The kind is matched without regard to case. The caller owns the returned object; null means
    // an unknown kind, which run turns into false before it touches the series.
    if (kvr::util::equalsNoCase(kind, std::string("twitter"))) return new velk::reports::twitter::DeriveNetData();
    if (kvr::util::equalsNoCase(kind, std::string("citation"))) return new velk::reports::citation::DeriveNetData();
    if (kvr::util::equalsNoCase(kind, std::string("youtube"))) return new velk::reports::youtube::DeriveNetData();
    return nullptr;
}

void Worker::fireProgress(const std::string& message, int done, int total)
{
    // With no item or a single one a percentage would say nothing, and a total of 0 would also
    // divide by zero below.
    if (total == 0 || total == 1) {
        progress.setIndeterminate(message, true);
        return;
    }
    // The factor 100.0 makes the division floating point; the cast then cuts the fraction, so 1 of
    // 3 shows 33.
    progress.advance(message, static_cast<int>(done * 100.0 / total));
}

bool Worker::run(jobject series, jstring kind, jobjectArray graphIds, jboolean withAttributes)
{
    const std::string kindText = getString(env, kind);
    const std::vector<std::string> requested = getStringArray(env, graphIds, true);
    deriveData.reset(createDeriveData(kindText));
    if (!deriveData) return false;

    MetaMatrixSeriesWrapper seriesWrapper(env);
    seriesWrapper.attach(series);
    const std::vector<kvr::GraphID> derivedGraphs = deriveData->getDerivedGraphIds();
    const std::vector<velk::DerivedAttributeInfo> derivedAttributes = deriveData->getDerivedAttributeInfo();

    const int total = seriesWrapper.size();
    IteratorWrapper iterator = seriesWrapper.iterator();
    int done = 0;
    while (iterator.hasNext() && !progress.isCancelled()) {
        fireProgress("Creating derived data...", done, total);
        // Everything of one meta-network, its own reference included, is
        // released before the next: a long series stays within bounds.
        LocalFrame frame(env, 64);
        jobject metaMatrix = iterator.next();
        EngineNetwork network;
        MetaMatrixMarshaller<EngineNetwork> reader(env);
        reader.marshall(metaMatrix, network);
        NetworkMarshaller<EngineNetwork> writer(env);
        for (const std::string& id : requested) {
            const kvr::GraphID* match = nullptr;
            for (const kvr::GraphID& derived : derivedGraphs)
                if (kvr::util::equalsNoCase(std::string(derived.id), id)) {
                    // The first derived graph whose id matches wins. A requested id that the
                    // deriver does not offer is skipped without an error.
                    match = &derived;
                    break;
                }
            if (match == nullptr) continue;
            const auto graph = deriveData->createOrReplaceDerivedGraph(network, *match);
            if (graph == network.graphs.end()) continue;
            writer.marshallGraph(network, graph->id, metaMatrix);
        }
        if (withAttributes) {
            for (const velk::DerivedAttributeInfo& info : derivedAttributes) {
                if (!deriveData->createOrReplaceDerivedAttribute(network, info)) continue;
                // Values travel to the host as floats, so an attribute of another type stays in
                // the engine copy and goes away with it.
                if (info.type != AttributeType::CATEGORY_NUMBER && info.type != AttributeType::NUMBER) continue;
                std::vector<float> values;
                if (!velk::attributes::getNodeValues(network, info.nodeSetId, info.name, values)) continue;
                writer.createNodeAttribute(metaMatrix, info.nodeSetId, info, values);
            }
        }
        ++done;
    }
    // True also after a cancelled run: it says that the kind was known, not that the whole series
    // was handled.
    return true;
}

}  // namespace jni
