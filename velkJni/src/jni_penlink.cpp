// DataImport.penLinkImportPostProcess: three call networks derived from
// imported call records (who called whom, calls between cities and between
// states), computed in an engine copy and written back only when all three
// succeeded.

#include "ulv_brenn_pellan_dll_DataImport.h"

#include <string>

#include "kelvra/netops/network_utils.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jnicommon.h"

namespace {

using Network = jni::EngineNetwork;

// Builds a key from the id alone, in lowercase, with both node-set types left at their default.
kvr::GraphID byId(const std::string& id)
{
    return kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), kvr::string_lowercase(id));
}

// Reads the Java data into an engine copy, derives three networks there and then writes those
// back. Each derivation uses the same calls network and differs in what the phone numbers are
// mapped to: agents, cities or states.
void postProcess(JNIEnv* env, jobject metaMatrix)
{
    jni::checkNotNull(metaMatrix, "metaMatrix", "");
    Network network;
    jni::MetaMatrixMarshaller<Network> reader(env);
    reader.marshall(metaMatrix, network);

    // The id is copied rather than keeping the graph pointer, because the derivations below add
    // graphs to network.
    const kvr::GraphID attribution =
        velk::utils::getGraph(network, kvr::GraphID(kvr::NodeSetType("resource"), kvr::NodeSetType("agent"),
                                                    kvr::string_lowercase()),
                              true)
            ->id;
    const kvr::GraphID calls =
        velk::utils::getGraph(network, kvr::GraphID(kvr::NodeSetType("resource"), kvr::NodeSetType("resource"),
                                                    kvr::string_lowercase()),
                              true)
            ->id;

    if (!velk::utils::createTripleProduct(network, attribution, calls, true, "who to whom"))
        throw kvr_exception("Could not create who-to-whom network.");
    // Nothing has been written to Java at this point, so an exception here or in the steps below
    // leaves the host meta-matrix as it was.
    const kvr::GraphID city = velk::utils::getGraph(network, byId("phone number x dialed city"), true)->id;
    if (!velk::utils::createTripleProduct(network, city, calls, true, "city to city calls"))
        throw kvr_exception("Could not create Calls-between-cities network.");
    const kvr::GraphID state = velk::utils::getGraph(network, byId("phone number x dialed state"), true)->id;
    if (!velk::utils::createTripleProduct(network, state, calls, true, "state to state calls"))
        throw kvr_exception("Could not create Calls-between-states network.");

    jni::NetworkMarshaller<Network> writer(env);
    // Made before the per-graph frames, so it outlives them.
    writer.ensureBuilder();
    // These ids must match the names given to createTripleProduct above, as the graphs are looked
    // up again by them.
    for (const char* id : {"who to whom", "city to city calls", "state to state calls"}) {
        // Releases the local references of each graph before the next one is written.
        jni::LocalFrame frame(env, 16);
        // Only the derived graph is written; the networks read from Java are not sent back.
        writer.marshallGraph(network, network.getGraph(byId(id), true)->id, metaMatrix);
    }
}

}  // namespace

// Java learns of a failure only as false; the reason goes to the print-out.
extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_DataImport_penLinkImportPostProcess(JNIEnv* env,
                                                                                                  jclass,
                                                                                                  jobject metaMatrix)
{
    return jni::guardExport(
        env,
        [&]() -> bool {
            postProcess(env, metaMatrix);
            return true;
        },
        [](const kvr_exception& failure) -> bool {
            jni::printFailure(failure);
            return false;
        }) ? JNI_TRUE : JNI_FALSE;
}
