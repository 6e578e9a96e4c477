// DataImport and DataExport: network files read into host meta-matrices and
// host meta-matrices and graphs written in the engine's formats, through
// the engine's own readers and writers. File names are the host's and are
// used as given; only the extension rules below touch them.

#include "ulv_brenn_pellan_dll_DataExport.h"
#include "ulv_brenn_pellan_dll_DataImport.h"

#include <iterator>
#include <sstream>
#include <string>

#include "kelvra/file_types.h"
#include "kelvra/netops/network_utils.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_wrappers.h"
#include "velkJni/jnicommon.h"

namespace local {

// Reads the file into an engine network and builds a new host meta-matrix from it. The network is
// a local, needed only until marshalling ends.
template <class NET>
jobject loadDynetml(JNIEnv* env, const std::string& filename)
{
    NET network;
    network.load(filename, kvr::DYNETML);
    jni::NetworkMarshaller<NET> writer(env);
    return writer.marshall(network, std::string());
}

// The reverse of loadDynetml. The marshaller type is a parameter, but the network it fills is the
// engine's.
template <class Marshaller>
void saveAsDynetml(JNIEnv* env, jobject metaMatrix, const std::string& filename)
{
    jni::EngineNetwork network;
    Marshaller reader(env);
    reader.marshall(metaMatrix, network);
    network.save(filename, kvr::DYNETML);
}

}  // namespace local

namespace {

using Network = jni::EngineNetwork;

// The host's name with the format's default extension when it has none.
std::string withDefaultExtension(const std::string& filename, kvr::EFileType type)
{
    std::string directory;
    std::string base;
    std::string extension;
    kvr::filename::getFilenameParts(filename, directory, base, extension);
    // Any extension the host gave is kept, even one that differs from the format: "net.csv" stays
    // as it is, while "net" gets the format's default.
    if (!extension.empty()) return filename;
    return filename + kvr::filename::getDefaultExtension(type);
}

// Asks the Java nodeset for its id; the wrapper must be initialized and attached before a method
// is called through it.
std::string nodesetId(JNIEnv* env, jobject nodeset)
{
    jni::NodesetWrapper wrapper(env);
    wrapper.initialize();
    wrapper.attach(nodeset);
    return wrapper.stringMethod("getId");
}

// Reads a graph file into a scratch network, then writes each graph it yields into the caller's
// meta-matrix. Failures leave as exceptions. Since writing goes graph by graph, a failure partway
// can leave earlier graphs already in the meta-matrix.
void addGraphFromFile(JNIEnv* env, jstring filename, jstring format, bool forceRowLabels, bool forceColumnLabels,
                      jobject metaMatrix, jobject source, jobject target, jstring graphId)
{
    jni::checkNotNull(filename, "filename", "");
    jni::checkNotNull(format, "format", "");
    jni::checkNotNull(metaMatrix, "MetaMatrix", "");
    jni::checkNotNull(source, "source NodeSet", "");
    jni::checkNotNull(target, "target NodeSet", "");
    jni::checkNotNull(graphId, "graph ID", "");
    const std::string file = jni::getString(env, filename);
    const kvr::EFileType type = kvr::filename::parseFormat(jni::getString(env, format));

    // The key carries lowercased source and target ids, with the nodeset types and the graph name
    // left empty.
    const kvr::GraphID requested(kvr::NodeSetID(kvr::NodeSetType(), kvr::string_lowercase(nodesetId(env, source))),
                                 kvr::NodeSetID(kvr::NodeSetType(), kvr::string_lowercase(nodesetId(env, target))),
                                 kvr::string_lowercase());
    const std::string javaGraphId = jni::getString(env, graphId);

    Network network;
    // Set only when forced; otherwise the option keeps its default. This has to happen before
    // addGraph, which does the reading.
    if (forceRowLabels) network.textOptions.rowLabels = 1;
    if (forceColumnLabels) network.textOptions.columnLabels = 1;
    // Every graph the file adds is written back, not only the one the
    // reader answers: a DyNetML file may hold several matching graphs.
    const std::size_t before = network.graphs.size();
    if (network.addGraph(requested, file, type) == network.graphs.end())
        throw kvr_exception("Could not parse the graph from the file: " + file);
    // Located by position rather than by the iterator addGraph answers, since that one need not be
    // the first graph added.
    auto first = std::next(network.graphs.begin(), static_cast<std::ptrdiff_t>(before));
    // The host's id is used only when the file gave a single graph. With two or more, one id could
    // not tell them apart, so they keep the ids they were read with.
    if (std::distance(first, network.graphs.end()) == 1) first->id.id = kvr::string_lowercase(javaGraphId);
    // The reader names the file on the graph it answers and those after it;
    // every graph the file added carries it.
    const kvr::string_lowercase fileKey("file");
    for (auto graph = first; graph != network.graphs.end(); ++graph) {
        auto property = graph->properties.end();
        // An existing "file" property is left alone, so no graph carries it twice.
        if (!graph->properties.get(fileKey, property)) graph->properties.add(fileKey, CData(file));
    }

    jni::NetworkMarshaller<Network> writer(env);
    // Made before the per-graph frames, so it outlives them.
    writer.ensureBuilder();
    for (auto graph = first; graph != network.graphs.end(); ++graph) {
        jni::LocalFrame frame(env, 16);
        // The graph is passed by id, so the renaming above has to be finished by now.
        writer.marshallGraph(network, graph->id, metaMatrix);
    }
}

// Shared failure handler of the three save exports: the details go to the console and the host
// sees only false.
bool printAndAnswerFalse(const kvr_exception& failure)
{
    jni::printFailure(failure);
    return false;
}

}  // namespace

// The answer is inverted compared with the save exports: null means success, and a string holds
// the error text.
extern "C" JNIEXPORT jstring JNICALL Java_ulv_brenn_pellan_dll_DataImport_addGraphFromFileToMetaMatrix(
    JNIEnv* env, jclass, jstring filename, jstring format, jboolean forceRowLabels, jboolean forceColumnLabels,
    jobject metaMatrix, jobject source, jobject target, jstring graphId)
{
    // Both lambdas return jobject so that guardExport sees one type. The cast is sound because the
    // only non-null value is the string made in the handler.
    return static_cast<jstring>(jni::guardExport(
        env,
        [&]() -> jobject {
            addGraphFromFile(env, filename, format, forceRowLabels != JNI_FALSE, forceColumnLabels != JNI_FALSE,
                             metaMatrix, source, target, graphId);
            return nullptr;
        },
        [&](const kvr_exception& failure) -> jobject {
            std::ostringstream text;
            text << "Could not parse the graph.\n";
            // The whole failure stack goes into the returned text, so the host can show it instead
            // of relying on console output.
            failure.dumpStack(text);
            text << "\n";
            return jni::newJString(env, text.str());
        }));
}

// Answers a new meta-matrix, or null after printing the failure.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_DataImport_loadDynetml(JNIEnv* env, jclass,
                                                                                    jstring filename)
{
    return jni::guardExport(
        env, [&]() -> jobject { return local::loadDynetml<Network>(env, jni::getString(env, filename)); },
        [](const kvr_exception& failure) -> jobject {
            jni::printFailure(failure);
            return nullptr;
        });
}

// Writes one host graph to a file. The graph is read into an otherwise empty network, because the
// engine's writer works on a network and a graph id.
extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_DataExport_saveGraph(JNIEnv* env, jclass,
                                                                                   jobject graph, jstring filename,
                                                                                   jstring format)
{
    return jni::guardExport(
        env,
        [&]() -> bool {
            jni::checkNotNull(graph, "Graph", "");
            const std::string name = jni::getString(env, filename);
            const kvr::EFileType type = kvr::filename::parseFormat(jni::getString(env, format));
            // The format has to be parsed first, as it decides which extension a bare name
            // receives.
            const std::string file = withDefaultExtension(name, type);
            Network network;
            jni::MetaMatrixMarshaller<Network> reader(env);
            const auto read = reader.marshallGraph(graph, network);
            // The id comes from the graph as it was read, so the writer looks up exactly the one
            // just added.
            network.save(read->id, file, type);
            return true;
        },
        printAndAnswerFalse) ? JNI_TRUE : JNI_FALSE;
}

// Follows the same steps as saveGraph but marshalls the complete meta-matrix.
extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_DataExport_saveMetaMatrix(JNIEnv* env, jclass,
                                                                                        jobject metaMatrix,
                                                                                        jstring filename,
                                                                                        jstring format)
{
    return jni::guardExport(
        env,
        [&]() -> bool {
            jni::checkNotNull(metaMatrix, "MetaMatrix", "");
            const std::string name = jni::getString(env, filename);
            const kvr::EFileType type = kvr::filename::parseFormat(jni::getString(env, format));
            const std::string file = withDefaultExtension(name, type);
            Network network;
            jni::MetaMatrixMarshaller<Network> reader(env);
            reader.marshall(metaMatrix, network);
            // Without a graph id, this overload takes the network as a whole.
            network.save(file, type);
            return true;
        },
        printAndAnswerFalse) ? JNI_TRUE : JNI_FALSE;
}

// The format is fixed here and the name is used exactly as given: unlike the other two save
// exports, no default extension is added, so "net" is written as "net".
extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_DataExport_saveAsDynetml(JNIEnv* env, jclass,
                                                                                       jobject metaMatrix,
                                                                                       jstring filename)
{
    return jni::guardExport(
        env,
        [&]() -> bool {
            jni::checkNotNull(metaMatrix, "MetaMatrix", "");
            local::saveAsDynetml<jni::MetaMatrixMarshaller<Network> >(env, metaMatrix, jni::getString(env, filename));
            return true;
        },
        printAndAnswerFalse) ? JNI_TRUE : JNI_FALSE;
}
