// Random boolean graphs of six topologies, randomised copies of Java
// meta-matrices and sparsification of one Java graph in place.

#include <jni.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/sparsify.h"
#include "kelvra/algorithms/sparsify_truss.h"
#include "kelvra/kvr_exception.h"
#include "ulv_brenn_pellan_dll_GraphGeneration.h"
#include "velkJni/jni_clustering.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_graph_generators.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_parameters_map.h"
#include "velkJni/jni_randomize_network.h"

namespace jni {

// The loop runs over the graphs of the randomiser's own network, the one that is written out
// later, and registers a generator by graph id for each of them.
CRandomizeNetwork::CRandomizeNetwork(const EngineNetwork& network_) : CRandomizeNetworkT<EngineNetwork>(network_)
{
    for (const Graph& graph : network.graphs) addRandomGenerator(graph.id);
}

// The caller takes ownership of the plain pointer. The unique_ptr holds the generator only while
// its fields are set, so a throwing assignment would not leak it.
CRandomizeNetwork::Generator* CRandomizeNetwork::allocateRandomGenerator(const Graph& graph) const
{
    auto generator = std::make_unique<CUniformGraphT<Graph> >();
    // Size and density start at zero and are not taken from the graph here; only its two node sets
    // are copied further down.
    generator->rows = 0;
    generator->columns = 0;
    generator->density = 0.0;
    generator->diagonal = false;
    generator->symmetric = false;
    generator->oneEdgePerRow = false;
    generator->randomDensity = false;
    generator->sourceNodeSet = graph.id.type.source;
    generator->targetNodeSet = graph.id.type.target;
    return generator.release();
}

}  // namespace jni

namespace {

using Net = jni::EngineNetwork;
using Graph = Net::Graph;

// Changes the letters A to Z only, by adding 32, so 'T' (84) becomes 't' (116) whatever the locale
// is. Other bytes pass through as they are, and the unsigned parameter keeps bytes above 127 from
// turning negative.
std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// Fills `output` (the engine copy of the host's graph) from the symmetrised
// graph by the named method.
void sparsify(const std::string& method, const jni::ParametersMap& parameters, Graph& symmetrised, Graph& output)
{
    // The lowered name serves the comparisons only: 'Truss' and 'TRUSS' both match, while the
    // error for an unknown method quotes the host's own spelling.
    const std::string name = lowercase(method);
    if (name == "backbone") {
        const bool keepConnected = parameters.getBool("isMaintainConnectedness");
        const double fraction = parameters.getReal("sparsification");
        kvr::graphalgs::sparsify::Backbone<Graph> backbone;
        // The two methods take the fraction in opposite directions: 0.3 goes to the hairball
        // backbone as it is, but reaches the Jaccard backbone as 0.7.
        if (keepConnected)
            backbone.computeHairballBackbone(symmetrised, fraction, output);
        else
            backbone.computeOptimalJaccardBackbone(symmetrised, 1 - fraction, output);
    } else if (name == "truss") {
        // The host may send a negative k. It is raised to 0 before the cast to unsigned, because
        // -1 would otherwise turn into the largest unsigned value.
        const int k = parameters.getInt("k");
        kvr::graphalgs::sparsify::TrussDecomposition truss;
        // The decomposition has to run first: createTrussGraph takes no input graph and works from
        // what this call left in the object.
        truss.run(symmetrised);
        // Every truss number is at least 0: a k below it keeps every edge.
        truss.createTrussGraph(static_cast<unsigned>(std::max(k, 0)), output);
    } else {
        // In sparsifyGraph this is thrown before the host's graph is removed, so an unknown method
        // leaves the meta-matrix as it was.
        throw kvr_exception("Uncrecognized sparsify method: " + method);
    }
}

// Answers a host BoolGraph filled by `generate`; a failure goes into its
// message with success false, and "success" is left alone otherwise.
template <class Generate>
jobject generatedGraph(JNIEnv* env, Generate generate)
{
    // The factory lives outside both lambdas because the failure handler needs the same answer
    // object that the work created.
    jni::BoolGraphFactory factory(env);
    return jni::guardExport(
        env,
        [&]() -> jobject {
            factory.initialize();
            // Attaching before anything is generated decides how a later failure is reported: from
            // here on it can travel to the host inside the object.
            factory.attach(factory.createObject());
            // The graph is completed on the engine side before set copies it over, so a generator
            // that throws never gets as far as writing graph data to the host object.
            jni::generation::GeneratedGraph graph;
            generate(graph);
            factory.set(graph);
            return factory.object;
        },
        [&](const kvr_exception& failure) -> jobject {
            // No object means that the failure came while the answer itself was being set up, so
            // there is nowhere to put a message and null is answered.
            if (factory.object == nullptr) {
                jni::printFailure(failure);
                std::cout << std::endl;
                return nullptr;
            }
            factory.setMessage(failure.what());
            factory.setSuccess(false);
            return factory.object;
        });
}

}  // namespace

// Flags arrive as jboolean, a whole byte, so they are compared with JNI_FALSE and any nonzero
// value counts as true.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createErdosGraph(
    JNIEnv* env, jclass, jint rows, jint columns, jboolean diagonal, jboolean symmetric, jdouble density)
{
    return generatedGraph(env, [&](jni::generation::GeneratedGraph& graph) {
        jni::generation::erdos(rows, columns, diagonal != JNI_FALSE, symmetric != JNI_FALSE, density, graph);
    });
}

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createCorePeripheryGraph(
    JNIEnv* env, jclass, jint nodes, jdouble proportionCoreNodes, jdouble densityCoreNodes)
{
    return generatedGraph(env, [&](jni::generation::GeneratedGraph& graph) {
        jni::generation::corePeriphery(nodes, proportionCoreNodes, densityCoreNodes, graph);
    });
}

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createScaleFreeGraph(
    JNIEnv* env, jclass, jint nodes, jint initialNodes, jdouble density, jdouble initialDensity)
{
    return generatedGraph(env, [&](jni::generation::GeneratedGraph& graph) {
        // The call passes two ints and then two doubles of like type, so exchanging the members of
        // either pair would still compile; the order must follow the generator's declaration.
        jni::generation::scaleFree(nodes, initialNodes, density, initialDensity, graph);
    });
}

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createCellularGraph(
    JNIEnv* env, jclass, jint nodes, jint cells, jdouble innerDensity, jdouble outerDensity)
{
    return generatedGraph(env, [&](jni::generation::GeneratedGraph& graph) {
        jni::generation::cellular(nodes, cells, innerDensity, outerDensity, graph);
    });
}

extern "C" JNIEXPORT jobject JNICALL
Java_ulv_brenn_pellan_dll_GraphGeneration_createLatticeGraph(JNIEnv* env, jclass, jint nodes, jint neighbors)
{
    return generatedGraph(env, [&](jni::generation::GeneratedGraph& graph) {
        jni::generation::lattice(nodes, neighbors, graph);
    });
}

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createSmallWorldGraph(
    JNIEnv* env, jclass, jint nodes, jint neighbors, jdouble probRemoveCloseNeighbor,
    jdouble probAddFarNeighbor, jdouble powerLawExponent)
{
    return generatedGraph(env, [&](jni::generation::GeneratedGraph& graph) {
        jni::generation::smallWorld(nodes, neighbors, probRemoveCloseNeighbor, probAddFarNeighbor,
                                    powerLawExponent, graph);
    });
}

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_createRandomizedNetwork(
    JNIEnv* env, jclass, jobject metaMatrix)
{
    return jni::guardExport(
        env,
        [&]() -> jobject {
            jni::checkNotNull(metaMatrix, "", "");
            Net network;
            {
                // The inner scope ends the reader's life as soon as the network is filled, before
                // randomising and writing begin.
                jni::MetaMatrixMarshaller<Net> reader(env);
                reader.marshall(metaMatrix, network);
            }
            jni::CRandomizeNetwork randomizer(network);
            // This step has to come before the write, since the answer is built from the
            // randomiser's network and not from the local one that was read.
            randomizer.next();
            jni::NetworkMarshaller<Net> writer(env);
            // The host's metaMatrix is not handed to the writer; the randomised network is
            // answered as an object of its own.
            return writer.marshall(randomizer.network, std::string());
        },
        [](const kvr_exception& failure) -> jobject {
            jni::printFailure(failure);
            std::cout << std::endl;
            return nullptr;
        });
}

// Reads one host graph, sparsifies the engine copy and puts the result back under the same id. Up
// to the removal the work is done on engine copies; an engine failure is printed and answered as
// false.
extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_sparsifyGraph(
    JNIEnv* env, jclass, jobject metaMatrix, jobject graph, jstring method, jobjectArray parameters)
{
    return jni::guardExport(
        env,
        [&]() -> jboolean {
            jni::checkNotNull(metaMatrix, "MetaMatrix", "");
            jni::checkNotNull(graph, "Graph", "");
            jni::checkNotNull(method, "method", "");
            const std::string methodName = jni::getString(env, method);
            const jni::ParametersMap parameterMap(env, parameters);

            Net network;
            {
                jni::MetaMatrixMarshaller<Net> reader(env);
                // The flag steers how the graph is read, so it has to be set before marshallGraph.
                reader.applyTreatAs = true;
                reader.marshallGraph(graph, network);
            }
            // front() on an empty list is undefined, so an empty read has to stop here.
            if (network.graphs.empty()) throw kvr_exception("Could not marshall input graph: no graph was read");
            // A reference, not a copy: what sparsify writes into output lands in network, which is
            // what the writer sends back.
            Graph& output = network.graphs.front();
            // Taken before sparsify overwrites output. This full copy is the only record of the
            // graph as it was read, and the restore below depends on it.
            const Net original(network);
            // Starts without rows or columns and is filled by symmetrize. A refusal throws while
            // the host's graph is still in place.
            Graph symmetrised(output.id, 0, 0);
            if (!kvr::graphalgs::symmetrize(output, symmetrised, kvr::graphalgs::SYMMETRIZE_MAXIMUM))
                throw kvr_exception("Could not symmetrize the graph " + output.id.toString() +
                                    ": it is not square");
            sparsify(methodName, parameterMap, symmetrised, output);

            const kvr::GraphID id = output.id;
            jni::NetworkMarshaller<Net> writer(env);
            // From here until the write succeeds the meta-matrix lacks this graph, which is why
            // the write sits in a try block of its own.
            writer.removeGraph(metaMatrix, id);
            try {
                writer.marshallGraph(network, id, metaMatrix);
            } catch (...) {
                // Put the host's graph back as it was read; a failing restore
                // is only printed.
                if (env->ExceptionCheck()) env->ExceptionClear();
                // Any pending Java exception has been cleared by now, because most JNI calls may
                // not be made while one is pending. The nested guard keeps a failing restore from
                // replacing the failure being handled.
                jni::guardExport(
                    env,
                    [&]() {
                        jni::NetworkMarshaller<Net> restorer(env);
                        restorer.marshallGraph(original, id, metaMatrix);
                    },
                    [](const kvr_exception& failure) { jni::printFailure(failure); });
                // Passes the write's own failure on, so the host is told false even when the
                // restore succeeded.
                throw;
            }
            return JNI_TRUE;
        },
        [](const kvr_exception& failure) -> jboolean {
            jni::printFailure(failure);
            std::cout << std::endl;
            return JNI_FALSE;
        });
}
