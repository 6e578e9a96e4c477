// Partitions of a host meta-matrix: CONCOR, k-means, weak components and
// dense sub-graphs, each answered as one group number per node.

#include "ulv_brenn_pellan_dll_Algorithms.h"

#include <iostream>
#include <string>
#include <vector>

#include "kelvra/clustering/concor.h"
#include "kelvra/clustering/dense_subgraphs.h"
#include "kelvra/clustering/kmeans.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/model/bimodal_matrix.h"
#include "kelvra/string_utils.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix.h"
#include "velkJni/jni_result_objects.h"

namespace {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;

// Answer first, then the body; an engine failure lands in the answer.
template <class Body>
jobject partitionExport(JNIEnv* env, Body&& body)
{
    // Declared outside both lambdas because the failure handler needs it too: what initialize has
    // set by then decides how an error is reported.
    jni::MeasureValue result(env);
    return jni::guardExport(
        env,
        [&]() -> jobject {
            result.initialize();
            body(result);
            return result.result;
        },
        [&](const kvr_exception& failure) -> jobject {
            // No answer object exists yet, so there is nothing to carry the message; it is printed
            // and Java receives null.
            if (result.result == nullptr) {
                jni::printFailure(failure);
                std::cout << std::endl;
                return nullptr;
            }
            // From here on a failure comes back as a normal object with the message set and
            // success false. A Java caller therefore has to look at the success flag as well as
            // test for null.
            result.setMessage(failure.what());
            result.measureValueFactory.setSuccess(false);
            return result.result;
        });
}

// Translates the Java name, ignoring case, into the number the clusterer takes, so "RANDOMDATA"
// gives 0. The order of the tests does not follow the numbers. An unknown name throws, and
// partitionExport puts that text into the answer.
int kmeansInitializeType(const std::string& name)
{
    using kvr::util::equalsNoCase;
    if (equalsNoCase(name, "randomCluster")) return 1;
    if (equalsNoCase(name, "randomData")) return 0;
    if (equalsNoCase(name, "determinate")) return 2;
    if (equalsNoCase(name, "plusPlus")) return 3;
    throw kvr_exception("Invalid KMeans initialize type = " + name);
}

// Works like kmeansInitializeType for the distance choice: "Euclidean" gives 0, and an unlisted
// name throws rather than falling back to a default.
int kmeansClusterMethod(const std::string& name)
{
    using kvr::util::equalsNoCase;
    if (equalsNoCase(name, "euclidean")) return 0;
    if (equalsNoCase(name, "KLDivergence")) return 1;
    if (equalsNoCase(name, "angleNorm")) return 2;
    throw kvr_exception("Invalid KMeans cluster method = " + name);
}

// Every id must be there: a null id would otherwise read as "" and name no
// attribute without a word.
void readAttributeIds(JNIEnv* env, jobjectArray array, std::vector<std::string>& out)
{
    const jsize length = env->GetArrayLength(array);
    // Sized before the loop so that each id can be stored at its own index; an empty Java array
    // leaves an empty vector.
    out.assign(static_cast<std::size_t>(length), std::string());
    jni::localFrameChunk(env, length, 100, 1, [&](int i) {
        auto element = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        // A pending Java exception has to be dealt with before further JNI calls such as the
        // string read below.
        jni::throwIfJavaException(env, "java/lang/String[]", "GetObjectArrayElement");
        out[static_cast<std::size_t>(i)] = jni::getString(env, element);
        // Dropped at once so that local references do not pile up within a chunk on long arrays.
        env->DeleteLocalRef(element);
    });
}

}  // namespace

// The caller controls only the split depth, through levels; the iteration limit, convergence
// threshold and smallest group size are fixed below. The answer holds one group number per node.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeConcor(JNIEnv* env, jclass,
                                                                                      jobject metaMatrix, jint levels)
{
    return partitionExport(env, [&](jni::MeasureValue& result) {
        jni::checkNotNull(metaMatrix, "MetaMatrix", "");
        jni::checkLowerBound<int>(levels, 0, "levels");
        jni::MetaMatrix matrix;
        jni::getMetaMatrix(env, metaMatrix, nullptr, matrix);
        CClusterConcorT<Graph> concor;
        concor.maxIterations = 20;
        concor.convergenceThreshold = 0.05f;
        concor.minGroupSize = 3;
        concor.maxDepth = levels;
        concor.useRows = true;
        concor.useCols = true;
        if (!concor.compute(matrix)) throw kvr_exception("Could not compute Concor algorithm.");
        // Copied out of the clusterer, so combineIsolates is handed this copy and not the
        // partition held in the hierarchy.
        kvr::graphalgs::Partition partition = concor.hierarchicalClusters.initialPartition;
        matrix.combineIsolates(partition);
        result.setMetaMatrix(matrix, partition.groupOf);
    });
}

// Clusters nodes by their links and, when attribute ids are given, by those attributes too,
// weighted by attributeWeight. The null checks come first because the array length is read right
// after them.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeKMeans(
    JNIEnv* env, jclass, jobject metaMatrix, jstring initializeType, jstring clusterMethod, jint k,
    jfloat attributeWeight, jobjectArray attributeIds)
{
    return partitionExport(env, [&](jni::MeasureValue& result) {
        jni::checkNotNull(metaMatrix, "MetaMatrix", "");
        jni::checkNotNull(initializeType, "initializeType", "");
        jni::checkNotNull(clusterMethod, "clusterMethod", "");
        jni::checkNotNull(attributeIds, "attributeIds", "");
        // Node attributes are read only when ids are asked for: the reader
        // without properties reads none, and their values would be missing.
        const bool withAttributes = env->GetArrayLength(attributeIds) > 0;
        jni::MetaMatrix matrix;
        if (withAttributes) {
            jni::MetaMatrixMarshaller<jni::EngineNetwork> reader(env);
            reader.readSources = false;
            reader.readProperties = true;
            jni::EngineNetwork network;
            reader.marshall(metaMatrix, network);
            matrix.set(network);
            // Set by hand on this branch, where the matrix is filled straight from a network; the
            // other branch leaves the setup to getMetaMatrix.
            matrix.matrixProperties.diagonal = false;
        } else {
            jni::getMetaMatrix(env, metaMatrix, nullptr, matrix);
        }
        CClusterKMeansT<Graph> kmeans;
        // The names are parsed after the matrix has been read, so an unknown name is reported only
        // once that work is done.
        kmeans.initializeType = kmeansInitializeType(jni::getString(env, initializeType));
        kmeans.clusterMethod = kmeansClusterMethod(jni::getString(env, clusterMethod));
        kmeans.k = k;
        std::vector<std::string> ids;
        readAttributeIds(env, attributeIds, ids);
        kmeans.attributeIds.assign(ids.begin(), ids.end());
        // Widening keeps the float's rounding: 0.1f arrives as about 0.10000000149, not as 0.1.
        kmeans.attributeWeight = static_cast<double>(attributeWeight);
        // Has to come before compute, which is given matrix.nodes.
        matrix.createNodes();
        if (!kmeans.compute(matrix, matrix.nodes)) throw kvr_exception("Could not compute K-Means algorithm.");
        kvr::graphalgs::Partition partition = kmeans.partition;
        partition.renumber(1);
        result.setMetaMatrix(matrix, partition.groupOf);
    });
}

// Numbers the weakly connected components and also reports how many there are. With
// combineIsolates, single-node components share one number: sizes 3, 1, 1 with nodes numbered 0,
// 0, 0, 1, 2 become 0, 0, 0, 1, 1, while the reported count stays 3.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeComponents(
    JNIEnv* env, jclass, jobject metaMatrix, jboolean combineIsolates)
{
    return partitionExport(env, [&](jni::MeasureValue& result) {
        jni::checkNotNull(metaMatrix, "MetaMatrix", "");
        jni::EngineNetwork network;
        jni::BasicMetaMatrixMarshaller<jni::EngineNetwork> reader(env);
        reader.marshall(metaMatrix, network);
        std::vector<int> componentOf;
        std::vector<int> sizes;
        kvr::netmeasures::weakComponents(network, componentOf, sizes);
        const unsigned long count = sizes.size();
        if (combineIsolates != JNI_FALSE) {
            // Sizes are not recounted: the merged isolates' own numbers stay
            // unused, and the count below is the one from before combining.
            int first = -1;
            for (int& component : componentOf) {
                // The component number doubles as the index into sizes; a size of 1 marks an
                // isolate. The first isolate in node order keeps its number and later ones take it
                // over.
                if (sizes[static_cast<std::size_t>(component)] != 1) continue;
                if (first < 0)
                    first = component;
                else
                    component = first;
            }
        }
        result.setMetaMatrix(network, componentOf);
        result.setGraphLevel(count);
    });
}

// Folds the whole network into one square matrix of present or absent links, then looks for groups
// of at least the given size and density. The node sets and graph ids are described separately to
// the algorithm through the generator.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeDenseSubgraphs(
    JNIEnv* env, jclass, jobject metaMatrix, jint minimumSize, jdouble minimumDensity)
{
    return partitionExport(env, [&](jni::MeasureValue& result) {
        jni::checkNotNull(metaMatrix, "MetaMatrix", "");
        jni::EngineNetwork network;
        jni::BasicMetaMatrixMarshaller<jni::EngineNetwork> reader(env);
        reader.marshall(metaMatrix, network);

        kvr::BimodalMatrix<Graph> matrix;
        matrix.setUnimodal(network);
        // Only whether a link is there counts, not its weight.
        kvr::graphalgs::dichotomize(matrix, kvr::graphalgs::NOT_EQUALS, 0.0);
        // Set by hand to agree with the values, which the step above has just reduced to link or
        // no link.
        matrix.matrixProperties.binary = true;

        kvr::graphclusters::dense_subgraphs::GraphInfoGenerator generator;
        // A repeated node-set id is not added again.
        for (const CNodeSet& nodeset : network.nodeSets)
            generator.addNodeset(nodeset.id, static_cast<unsigned>(nodeset.nodeIds.size()));
        for (const auto& graph : network.graphs) generator.addGraph(graph.id);

        CClusterDenseSubgraphsT<kvr::BimodalMatrix<Graph> > dense;
        dense.minimumDensity = minimumDensity;
        dense.minimumSize = minimumSize;
        // The answer needs one group number per node, so membership is requested and the
        // sub-graphs themselves are not.
        dense.createMembership = true;
        dense.createSubgraphs = false;
        if (!dense.compute(matrix, matrix, generator.info))
            throw kvr_exception("Could not compute dense subgraph algorithm.");
        result.setMetaMatrix(matrix, dense.partition.groupOf);
    });
}
