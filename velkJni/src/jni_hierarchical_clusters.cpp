// Merge histories for the host: Newman, Girvan-Newman, CONCOR and Johnson,
// each answered as an Algorithms$HierarchicalClusters.

#include "ulv_brenn_pellan_dll_Algorithms.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

#include "kelvra/clustering/concor.h"
#include "kelvra/clustering/girvan_newman.h"
#include "kelvra/clustering/johnson.h"
#include "kelvra/clustering/newman.h"
#include "velkJni/jni_clustering.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix.h"

namespace jni {

namespace {

const char* const ORG_NODE = "ulv/brenn/pellan/metamatrix/OrgNode";
// Field signatures need the array form with its leading bracket and closing semicolon, whereas
// FindClass takes the plain class name above.
const char* const ORG_NODE_ARRAY = "[Lulv/brenn/pellan/metamatrix/OrgNode;";
constexpr int kJoinChunk = 100;

}  // namespace

void HierarchicalClustersFactory::initializeFields()
{
    createField("success", "Z");
    createField("errorMessage", "Ljava/lang/String;");
    createField("initialGroupMembership", "[I");
    createField("sourceJoinNodes", ORG_NODE_ARRAY);
    createField("targetJoinNodes", ORG_NODE_ARRAY);
    createField("joinTime", "[I");
}

void HierarchicalClustersFactory::setInitialMembershipVector(const std::vector<int>& groups)
{
    // The frame releases the local reference to the new array on return; the array itself lives on
    // through the object's field.
    LocalFrame frame(env, 16);
    checkNotNull(object, "HierarchicalClustersFactory", "setInitialMembershipVector");
    env->SetObjectField(object, getField("initialGroupMembership"), createIntArray(env, groups));
}

// Builds the table that turns an engine node index into a node set and a position in it. Sets of 3
// and 2 nodes give (0,0), (0,1), (0,2), (1,0), (1,1), so index 3 is the first node of the second
// set. The order must agree with the numbering used by the joins, or they would name the wrong
// nodes.
void HierarchicalClustersFactory::createNodePositions(jobject metaMatrix)
{
    // Positions only: one Java reference per node would outgrow any frame on
    // a large meta-matrix.
    nodePositions.clear();
    LocalFrame frame(env, 16);
    MetaMatrixWrapper matrix(env);
    matrix.initialize();
    matrix.attach(metaMatrix);
    const int nodesets = matrix.callInt("getNodesetCount");
    // One wrapper is initialised before the loop and only attached anew for each node set.
    NodesetWrapper nodeset(env);
    nodeset.initialize();
    for (int i = 0; i < nodesets; ++i) {
        // Each pass has a frame of its own, so the reference to one node set is gone before the
        // next is fetched and their number does not grow with the meta-matrix.
        LocalFrame inner(env, 16);
        nodeset.attach(matrix.getNodeset(i));
        const int size = nodeset.getSize();
        for (int j = 0; j < size; ++j) nodePositions.emplace_back(i, j);
    }
}

// Needs the table from createNodePositions; while that is empty, every index is refused. The
// answer is a local reference that belongs to the caller.
jobject HierarchicalClustersFactory::getNode(jobject metaMatrix, int index)
{
    // Valid indices run from 0 to the node count less one: with 5 nodes, 4 is accepted and 5
    // throws.
    if (index < 0 || static_cast<std::size_t>(index) >= nodePositions.size())
        throw kvr_exception("The join names node " + std::to_string(index) + " but the meta-matrix has " +
                            std::to_string(nodePositions.size()) + " nodes.");
    const auto position = nodePositions[static_cast<std::size_t>(index)];
    LocalFrame frame(env, 16);
    MetaMatrixWrapper matrix(env);
    matrix.initialize();
    matrix.attach(metaMatrix);
    NodesetWrapper nodeset(env);
    nodeset.initialize();
    nodeset.attach(matrix.getNodeset(position.first));
    // pop closes the frame and carries this one reference out of it. Returned without it, the
    // reference would die with the frame.
    return frame.pop(nodeset.getNode(position.second));
}

// Creates three arrays of n slots, keeps them in members for setJoins and stores them in the
// answer object straight away. Elements set later are seen through the object, because its fields
// refer to the same arrays. The object has to be attached by then.
void HierarchicalClustersFactory::createArrays(int n)
{
    jclass nodeClass = env->FindClass(ORG_NODE);
    // A failed FindClass leaves a Java exception pending. It is cleared so that the check on the
    // next line reports the failure instead.
    if (nodeClass == nullptr) env->ExceptionClear();
    checkNotNull(nodeClass, "OrgNodeClassId", "");
    // This is the next slot to write, so it goes back to 0 together with the new arrays.
    joinCount = 0;
    sourceNodes = jni::createObjectArray(env, n, nodeClass, nullptr);
    targetNodes = jni::createObjectArray(env, n, nodeClass, nullptr);
    joinTimes = env->NewIntArray(n);
    throwIfJavaException(env, "int[]", "NewIntArray");
    if (joinTimes == nullptr) throw kvr_exception("Could not create a Java array.");
    env->DeleteLocalRef(nodeClass);
    env->SetObjectField(object, getField("sourceJoinNodes"), sourceNodes);
    env->SetObjectField(object, getField("targetJoinNodes"), targetNodes);
    env->SetObjectField(object, getField("joinTime"), joinTimes);
}

// Slot i of the three arrays describes one join: the two nodes merged and the level at which it
// happened. The slots follow the order of the vector, so any sorting has to be done before this
// call.
void HierarchicalClustersFactory::setJoins(jobject metaMatrix,
                                           const std::vector<kvr::graphalgs::HierarchicalClusters::Join>& joins)
{
    checkNotNull(object, "HierarchicalClustersFactory", "setJoinGraph");
    // The table has to be ready before the loop, since getNode resolves both ends of every join
    // through it.
    createNodePositions(metaMatrix);
    // The three arrays live in the caller's frame until the last join is in.
    createArrays(static_cast<int>(joins.size()));
    // Each pass holds two local references, source and target, which is the 2 given here; a body
    // that keeps more needs a larger number.
    localFrameChunk(env, static_cast<int>(joins.size()), kJoinChunk, 2, [&](int i) {
        const auto& join = joins[static_cast<std::size_t>(i)];
        jobject source = getNode(metaMatrix, join.source);
        jobject target = getNode(metaMatrix, join.target);
        env->SetObjectArrayElement(sourceNodes, joinCount, source);
        throwIfJavaException(env, ORG_NODE_ARRAY, "SetObjectArrayElement");
        env->SetObjectArrayElement(targetNodes, joinCount, target);
        throwIfJavaException(env, ORG_NODE_ARRAY, "SetObjectArrayElement");
        // SetIntArrayRegion copies from memory, so the level goes through a jint whose address can
        // be passed.
        const jint level = join.level;
        env->SetIntArrayRegion(joinTimes, joinCount, 1, &level);
        throwIfJavaException(env, "int[]", "SetIntArrayRegion");
        env->DeleteLocalRef(source);
        env->DeleteLocalRef(target);
        // Advances only after all three arrays have been written, which keeps their slots aligned.
        ++joinCount;
    });
}

// The text also goes to standard output, so a failure shows there even if the host never reads the
// field.
void HierarchicalClustersFactory::setMessage(const std::string& text)
{
    checkNotNull(object, "", "");
    std::cout << text << std::endl;
    LocalFrame frame(env, 16);
    env->SetObjectField(object, getField("errorMessage"), newJString(env, text));
}

void HierarchicalClustersFactory::setSuccess(bool value)
{
    checkNotNull(object, "", "");
    env->SetBooleanField(object, getField("success"), value ? JNI_TRUE : JNI_FALSE);
}

namespace {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Joins = std::vector<kvr::graphalgs::HierarchicalClusters::Join>;

// The common course: answer object, meta-matrix read, the algorithm's
// history written; `run` clusters the matrix and answers its history.
template <class Run>
jobject hierarchicalExport(JNIEnv* env, jobject metaMatrix, bool symmetrize, Run&& run)
{
    // Declared outside the lambdas, so the failure handler can fill in the same object the work
    // began with.
    HierarchicalClustersFactory factory(env);
    return guardExport(
        env,
        [&]() -> jobject {
            factory.initialize();
            // The answer object is made before the meta-matrix is read, so that failures in
            // reading or clustering can be reported inside it rather than as a null answer.
            factory.attach(factory.createObject());
            checkNotNull(metaMatrix, "MetaMatrix", "");
            MetaMatrix matrix;
            getMetaMatrix(env, metaMatrix, nullptr, matrix);
            // Has to happen before run, which sees the matrix only in its final form.
            if (symmetrize) matrix.symmetrize("union");
            // The history is borrowed from the algorithm object. The exports declare that object
            // outside this call, so it is still alive while the joins are written.
            const kvr::graphalgs::HierarchicalClusters& history = run(matrix);
            factory.setInitialMembershipVector(history.initialPartition.groupOf);
            factory.setJoins(metaMatrix, history.joins);
            return factory.object;
        },
        [&](const kvr_exception& failure) -> jobject {
            if (factory.object == nullptr) {
                printFailure(failure);
                std::cout << std::endl;
                return nullptr;
            }
            factory.setMessage(failure.what());
            factory.setSuccess(false);
            return factory.object;
        });
}

// The unsigned char parameter matters: std::tolower is undefined for negative values other than
// EOF, which a plain char above 127 may yield.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

}  // namespace jni

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeNewmanClusters(JNIEnv* env, jclass,
                                                                                              jobject metaMatrix)
{
    CClusterNewmanT<jni::Graph> newman;
    // The explicit reference return type keeps the lambda from answering a copy of the whole
    // history.
    return jni::hierarchicalExport(env, metaMatrix, true, [&](const jni::MetaMatrix& matrix) -> const auto& {
        if (!newman.compute(matrix)) throw kvr_exception("Could not compute Newman algorithm.");
        return newman.hierarchicalClusters;
    });
}

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeGirvanNewmanClusters(
    JNIEnv* env, jclass, jobject metaMatrix)
{
    CClusterGirvanNewmanT<jni::Graph> girvanNewman;
    return jni::hierarchicalExport(env, metaMatrix, true, [&](const jni::MetaMatrix& matrix) -> const auto& {
        girvanNewman.compute(matrix);
        return girvanNewman.hierarchicalClusters;
    });
}

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeConcorClusters(
    JNIEnv* env, jclass, jobject metaMatrix, jboolean useRows, jboolean useColumns)
{
    CClusterConcorT<jni::Graph> concor;
    // The matrix is not symmetrised here, so rows and columns can differ and the two flags choose
    // between different data. In a symmetric matrix they would be the same.
    return jni::hierarchicalExport(env, metaMatrix, false, [&](const jni::MetaMatrix& matrix) -> const auto& {
        concor.maxIterations = 20;
        concor.convergenceThreshold = 0.05f;
        concor.minGroupSize = 2;
        // The depth limit follows the size of the matrix: 40 rows give a limit of 40.
        concor.maxDepth = matrix.rows();
        concor.useRows = useRows != JNI_FALSE;
        concor.useCols = useColumns != JNI_FALSE;
        // The joins are put in order only after a successful run and before the history is handed
        // on, because setJoins writes them as they stand.
        if (!concor.compute(matrix)) throw kvr_exception("Could not compute Concor algorithm.");
        // Stable: joins of one level keep the algorithm's order.
        std::stable_sort(concor.hierarchicalClusters.joins.begin(), concor.hierarchicalClusters.joins.end());
        return concor.hierarchicalClusters;
    });
}

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeJohnsonClusters(
    JNIEnv* env, jclass, jobject metaMatrix, jstring type, jstring mode)
{
    CClusterJohnsonT<jni::Graph> johnson;
    // Type and mode are read inside this lambda, so an invalid one is reported through the answer
    // object, though only after the meta-matrix has been read.
    return jni::hierarchicalExport(env, metaMatrix, true, [&](const jni::MetaMatrix& matrix) -> const auto& {
        johnson.numberOfGroups = 1;
        johnson.verbose = false;
        const std::string typeText = jni::getString(env, type);
        const std::string typeName = jni::lowered(typeText);
        // Letter case does not matter: 'Similarity' selects 0 and 'DISSIMILARITY' selects 1. Any
        // other text throws and is quoted as it was sent.
        if (typeName == "similarity")
            johnson.relationshipType = 0;
        else if (typeName == "dissimilarity")
            johnson.relationshipType = 1;
        else
            throw kvr_exception("Invalid Johnson type = " + typeText);
        const std::string modeText = jni::getString(env, mode);
        const std::string modeName = jni::lowered(modeText);
        // The names are matched as single words, so 'CompleteLink' selects 1 but 'complete link'
        // with a space is refused.
        if (modeName == "singlelink")
            johnson.linkMethod = 0;
        else if (modeName == "completelink")
            johnson.linkMethod = 1;
        else if (modeName == "averagelink")
            johnson.linkMethod = 2;
        else
            throw kvr_exception("Invalid Johnson mode = " + modeText);
        if (!johnson.compute(matrix)) throw kvr_exception("Could not compute Johnson's algorithm.");
        return johnson.hierarchicalClusters;
    });
}
