// Algorithms.matrixAlgebra: a left-to-right chain of sums, differences or
// products of host graphs, written back as one new graph.

#include "velkJni/jni_matrix_algebra.h"

#include "ulv_brenn_pellan_dll_Algorithms.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/string_utils.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_wrappers.h"
#include "velkJni/jnicommon.h"

namespace jni {

namespace {

// The product or combination of Eigen goes into c's store at its own shape.
void storeResult(const matrix::EigenSparse<float>& result, AlgebraGraph& c)
{
    // The target takes the shape of the Eigen result before it is filled. For a product that is
    // the rows of the left operand by the columns of the right one, so 3 x 4 times 4 x 2 needs a 3
    // x 2 store.
    c.resize(static_cast<int>(result.rows()), static_cast<int>(result.cols()), 0.0);
    sparse_matrix::fromEigen(result, static_cast<SparseMatrixT<float>&>(c));
}

}  // namespace

// Computes alpha * a combined with beta * b into c by way of Eigen copies, so a and b stay
// unchanged. An unknown operation throws before c is touched. When Eigen's wrapper reports failure
// the answer is false, and c then has its new id but not the result's cells, so a caller must not
// use it.
bool matrixOperation(const std::string& operation, const float& alpha, const AlgebraGraph& a, const float& beta,
                     const AlgebraGraph& b, const std::string& id, AlgebraGraph& c)
{
    // The names match in any letter case, so "Add" and "ADD" select the same branch. At most one
    // of the three flags can be true.
    const bool add = kvr::util::equalsNoCase(operation, std::string("add"));
    const bool subtract = !add && kvr::util::equalsNoCase(operation, std::string("subtract"));
    const bool multiply = !add && !subtract && kvr::util::equalsNoCase(operation, std::string("multiply"));
    if (!add && !subtract && !multiply) throw kvr_exception("Unknown matrix algebra operation: " + operation);

    matrix::EigenSparse<float> left;
    matrix::EigenSparse<float> right;
    matrix::EigenSparse<float> result;
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(a), left);
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(b), right);
    if (multiply) {
        // A product runs from the source of a to the target of b, since the inner node set is
        // summed away. A sum or difference keeps the type of a.
        c.id = kvr::GraphID(kvr::GraphType(a.id.type.source, b.id.type.target), kvr::string_lowercase(id));
        // Scalars can be pulled out of a product, so both weights travel as one factor: alpha 1
        // and beta 0.5 scale the product by 0.5.
        if (!matrix::eigen_multiply(alpha * beta, left, right, result)) return false;
    } else {
        c.id = kvr::GraphID(a.id.type, kvr::string_lowercase(id));
        // A difference is the same linear combination with beta negated: alpha 1 and beta 2 give a
        // - 2b.
        if (!matrix::eigen_linearCombination(left, alpha, right, subtract ? -beta : beta, result)) return false;
    }
    storeResult(result, c);
    return true;
}

// Scales the stored values in place and removes those whose size falls below the float epsilon,
// about 1.19e-7, so that the store keeps no near-zero entries. A factor of 0 therefore empties a
// graph of finite values. NaN fails the comparison and stays.
void scalarMultiply(const float& s, AlgebraGraph& graph)
{
    const float epsilon = std::numeric_limits<float>::epsilon();
    for (int r = 0; r < graph.rows(); ++r) {
        auto& row = graph.edges.row(r);
        std::size_t i = 0;
        while (i < row.size()) {
            row.value(i) *= s;
            // The index moves on only when nothing was removed. After a removal another entry
            // takes slot i, and stepping on would skip it.
            if (std::fabs(row.value(i)) < epsilon)
                row.removeAt(i);
            else
                ++i;
        }
    }
}

}  // namespace jni

namespace {

using Network = jni::EngineNetwork;
using G = jni::AlgebraGraph;

// Every stored value that is not 0 becomes 1, zeros are dropped, and the
// graph reads as binary.
void binarize(G& graph)
{
    kvr::graphalgs::dichotomize(graph, kvr::graphalgs::NOT_EQUALS, 0.0f);
    graph.matrixProperties.binary = true;
}

// Folds the graphs from left to right: the first one times its weight starts the result, and each
// later one joins with its own weight. Subtracting three graphs with weights 1, 2 and 3 gives G0 -
// 2*G1 - 3*G2. The answer is the new host graph, or null when a step reports failure; bad input
// throws.
jobject matrixAlgebra(JNIEnv* env, jobject metaMatrix, jobjectArray graphs, jbooleanArray transposeFlags,
                      jbooleanArray binarizeFlags, jfloatArray weightArray, jstring operationName,
                      jstring newGraphId)
{
    // The null tests come before the first JNI call on these arguments, because functions such as
    // GetArrayLength must not be handed null.
    jni::checkNotNull(metaMatrix, "Input MetaMatrix", "");
    jni::checkNotNull(graphs, "Input graphs", "");
    jni::checkNotNull(transposeFlags, "Input transpose", "");
    jni::checkNotNull(binarizeFlags, "Input binarize", "");
    jni::checkNotNull(weightArray, "Input weights", "");
    jni::checkNotNull(operationName, "Input operation", "");
    jni::checkNotNull(newGraphId, "Input newGraphId", "");

    const std::string newId = jni::getString(env, newGraphId);
    const std::string operation = jni::getString(env, operationName);
    std::vector<float> weights;
    jni::getFloatArray(env, weightArray, weights, true);
    std::vector<unsigned char> transpose;
    std::vector<unsigned char> binary;
    jni::getBoolArray(env, transposeFlags, transpose, true);
    jni::getBoolArray(env, binarizeFlags, binary, true);

    const std::size_t n = static_cast<std::size_t>(env->GetArrayLength(graphs));
    // With two or more graphs the loop below runs matrixOperation at least once, and that call is
    // what gives the result its new id.
    if (n < 2) throw kvr_exception("Too few input graphs for matrix algebra.");
    // Longer arrays are accepted and their surplus entries ignored; shorter ones would be read
    // past their end in the loop.
    if (transpose.size() < n || binary.size() < n || weights.size() < n)
        throw kvr_exception("The transpose, binarize and weight arrays need one entry per graph.");

    // A result under an id the host already holds would be a second graph
    // of that id: refused as the engine refuses it, before anything is read.
    jni::MetaMatrixWrapper host(env);
    host.initialize();
    host.attach(metaMatrix);
    {
        jni::LocalFrame frame(env, 16);
        jstring idText = jni::newJString(env, newId);
        if (host.callObject("getGraphById", idText) != nullptr)
            throw kvr_exception("Could not add the graph because a graph with the same id exists: " + newId);
    }

    Network network;
    jni::MetaMatrixMarshaller<Network> reader(env);
    // The operands enter the algebra with the values the host stores; its treat-as settings are
    // not applied to them.
    reader.applyTreatAs = false;
    reader.marshallGraphs(metaMatrix, graphs, network);

    jni::GraphWrapper wrapper(env);
    wrapper.initialize();
    G result;
    bool ok = true;
    // The loop follows the host's array and looks each graph up by id, because the network holds
    // the graphs in the order the meta-matrix lists them. This keeps weights[j], transpose[j] and
    // binary[j] with the right graph.
    for (std::size_t j = 0; j < n && ok; ++j) {
        std::string id;
        {
            jni::LocalFrame frame(env, 16);
            jobject element = env->GetObjectArrayElement(graphs, static_cast<jsize>(j));
            jni::throwIfJavaException(env, "ulv/brenn/pellan/metamatrix/Graph[]", "GetObjectArrayElement");
            jni::checkNotNull(element, "Graph", "");
            wrapper.attach(element);
            id = wrapper.stringMethod("getId");
        }
        const auto graph =
            network.getGraph(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), kvr::string_lowercase(id)), false);
        if (graph == network.graphs.end()) throw kvr_exception("Could not find the graph in the network: " + id);
        // A symmetric graph is its own transpose and a binary one is already 0 or 1, so these
        // flags are dropped to spare a copy.
        const bool doTranspose = transpose[j] != 0 && !graph->matrixProperties.symmetric;
        const bool doBinarize = binary[j] != 0 && !graph->matrixProperties.binary;
        if (j == 0) {
            // The start value is a copy, not the network's graph itself: it is scaled in place
            // below, and the same graph may come again later in the array.
            if (doTranspose)
                kvr::graphalgs::transpose(*graph, result);
            else
                result = *graph;
            if (doBinarize) binarize(result);
            jni::scalarMultiply(weights[0], result);
            continue;
        }
        // The copy is filled only when the operand has to change; otherwise the pointer leads
        // straight to the network's graph. It is declared in the loop body so that it outlives the
        // matrixOperation call that reads it.
        G copy;
        const G* operand = &*graph;
        if (doTranspose || doBinarize) {
            if (doTranspose)
                kvr::graphalgs::transpose(*graph, copy);
            else
                copy = *graph;
            if (doBinarize) binarize(copy);
            operand = &copy;
        }
        // The running result is an input of this call, so the output needs a graph of its own. It
        // replaces the result only after success.
        G step;
        ok = jni::matrixOperation(operation, 1.0f, result, weights[j], *operand, newId, step);
        if (ok) result = std::move(step);
    }
    if (!ok) return nullptr;

    const auto added = network.addGraph(result.id, result);
    jni::NetworkMarshaller<Network> writer(env);
    return writer.marshallGraph(network, added->id, metaMatrix);
}

}  // namespace

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_matrixAlgebra(
    JNIEnv* env, jclass, jobject metaMatrix, jobjectArray graphs, jbooleanArray transposeFlags,
    jbooleanArray binarizeFlags, jfloatArray weights, jstring operation, jstring newGraphId)
{
    return jni::guardExport(
        env,
        [&]() -> jobject {
            return matrixAlgebra(env, metaMatrix, graphs, transposeFlags, binarizeFlags, weights, operation,
                                 newGraphId);
        },
        [](const kvr_exception& failure) -> jobject {
            jni::printFailure(failure);
            return nullptr;
        });
}
