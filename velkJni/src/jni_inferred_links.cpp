// GraphGeneration.addInferredLinks and addInferredLocationBeliefs: links
// inferred from chains of host graphs, added to a host graph without
// touching the edges it already has.

#include "velkJni/jni_inferred_links.h"

#include "ulv_brenn_pellan_dll_GraphGeneration.h"

#include <vector>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/measure_utils.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_wrappers.h"
#include "velkJni/jnicommon.h"

namespace local {

namespace {

// Either way out becomes a graph of its own, which later reads into the network cannot change.
void copyOrTranspose(const InferredGraph& read, bool transpose, InferredGraph& out)
{
    if (transpose)
        kvr::graphalgs::transpose(read, out);
    else
        out = read;
}

void storeEigen(const matrix::EigenSparse<float>& result, InferredGraph& graph)
{
    // The graph takes its dimensions from the result before the entries are filled in, since the
    // cast below passes only its matrix part on.
    graph.resize(static_cast<int>(result.rows()), static_cast<int>(result.cols()), 0.0);
    sparse_matrix::fromEigen(result, static_cast<SparseMatrixT<float>&>(graph));
}

}  // namespace

// Leaves two engine graphs that no longer depend on the reader or its network. Each flag turns its
// own graph round, so a 3 by 5 graph is delivered as 5 by 3.
void getFirstAndSecondGraphs(JNIEnv* env, jobject firstGraph, bool transposeFirst, jobject secondGraph,
                             bool transposeSecond, InferredGraph& first, InferredGraph& second)
{
    jni::checkNotNull(firstGraph, "Graph", "");
    jni::checkNotNull(secondGraph, "Graph", "");
    jni::EngineNetwork network;
    jni::MetaMatrixMarshaller<jni::EngineNetwork> reader(env);
    // Each read replaces the network's contents: the first graph is copied
    // out before the second is read.
    copyOrTranspose(*reader.marshallGraph(firstGraph, network), transposeFirst, first);
    // Reuses the same network, which is possible because first already holds its own data.
    copyOrTranspose(*reader.marshallGraph(secondGraph, network), transposeSecond, second);
}

// Multiplies first by second: a 4 by 3 and a 3 by 6 graph give a 4 by 6 product. The rows thus
// stand for the rows of first and the columns for those of second. A failed multiplication throws.
void createProduct(bool binary, bool normalize, const InferredGraph& first, const InferredGraph& second,
                   InferredGraph& product)
{
    bool ok = false;
    if (binary) {
        ok = matrix::binary_multiply(first, second, product);
    } else {
        matrix::EigenSparse<float> a;
        matrix::EigenSparse<float> b;
        matrix::EigenSparse<float> c;
        sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(first), a);
        sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(second), b);
        ok = matrix::eigen_multiply(1.0f, a, b, c);
        // c is stored only after a successful multiplication; otherwise product is left alone and
        // the check below throws.
        if (ok) storeEigen(c, product);
    }
    if (!ok) throw kvr_exception("Could not multiply to create the product graph.");
    // The sums are taken from the edges of first, not from the product, and are applied to the
    // finished product whichever branch made it.
    if (normalize) {
        std::vector<float> sums;
        kvr::graphmeasures::edgeSum(first, sums);
        kvr::graphmeasures::utils::normalize(sums, product);
    }
}

// Uses the product only as a pattern of links. An entry of 0.25 adds a link of weight 1 where the
// host graph has none, and an existing link keeps its own weight.
void addInferredLinks(JNIEnv* env, InferredGraph& product, jobject resultGraph)
{
    jni::checkNotNull(resultGraph, "Graph", "");
    jni::GraphWrapper graph(env);
    graph.initialize();
    graph.attach(resultGraph);
    // Both dimensions are compared before the first link is set, so a mismatch leaves the host's
    // graph unchanged.
    if (graph.getRowCount() != product.rows())
        throw kvr_exception("Product and result graphs have different number of rows.");
    if (graph.getColumnCount() != product.cols())
        throw kvr_exception("Product and result graphs have different number of columns.");
    // Walks the stored entries only, so the work follows the number of product edges and not rows
    // times columns. The value of an entry is not looked at: being stored is enough.
    for (int r = 0; r < product.rows(); ++r) {
        const auto& row = product.edges.row(r);
        for (std::size_t i = 0; i < row.size(); ++i) {
            // The position in the sparse row is not the column: a row with entries in columns 2
            // and 7 has positions 0 and 1.
            const int column = row.index(i);
            if (!graph.isEdge(r, column)) graph.setEdge(r, column, 1.0f);
        }
    }
}

}  // namespace local

namespace {

// Shared by both exports. It answers bool because the guarded work does, and the conversion to
// jboolean follows outside the guard.
bool printAndAnswerFalse(const kvr_exception& failure)
{
    jni::printFailure(failure);
    return false;
}

}  // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_addInferredLinks(
    JNIEnv* env, jclass, jobject first, jboolean transposeFirst, jobject second, jboolean transposeSecond,
    jboolean binary, jboolean normalize, jobject result)
{
    return jni::guardExport(
        env,
        [&]() -> bool {
            local::InferredGraph a;
            local::InferredGraph b;
            local::getFirstAndSecondGraphs(env, first, transposeFirst != JNI_FALSE, second,
                                           transposeSecond != JNI_FALSE, a, b);
            local::InferredGraph product;
            local::createProduct(binary != JNI_FALSE, normalize != JNI_FALSE, a, b, product);
            // The host's graph is first written to here, after both reads and the multiplication
            // have succeeded.
            local::addInferredLinks(env, product, result);
            return true;
        },
        printAndAnswerFalse) ? JNI_TRUE : JNI_FALSE;
}

// Adds the links found in either of two chains, first times second and third times fourth. Both
// products must have the shape of the result graph.
extern "C" JNIEXPORT jboolean JNICALL Java_ulv_brenn_pellan_dll_GraphGeneration_addInferredLocationBeliefs(
    JNIEnv* env, jclass, jobject first, jboolean transposeFirst, jobject second, jboolean transposeSecond,
    jobject third, jboolean transposeThird, jobject fourth, jboolean transposeFourth, jobject result)
{
    return jni::guardExport(
        env,
        [&]() -> bool {
            local::InferredGraph a;
            local::InferredGraph b;
            local::InferredGraph c;
            local::InferredGraph d;
            local::getFirstAndSecondGraphs(env, first, transposeFirst != JNI_FALSE, second,
                                           transposeSecond != JNI_FALSE, a, b);
            local::getFirstAndSecondGraphs(env, third, transposeThird != JNI_FALSE, fourth,
                                           transposeFourth != JNI_FALSE, c, d);
            local::InferredGraph p1;
            local::InferredGraph p2;
            // Both products are weighted, not binary, and each is normalised by the edge sums of
            // its own left graph.
            local::createProduct(false, true, a, b, p1);
            local::createProduct(false, true, c, d, p2);
            // Products of different shapes are not combined: the combination
            // stays without rows and the shape check refuses it.
            local::InferredGraph combined;
            matrix::EigenSparse<float> left;
            matrix::EigenSparse<float> right;
            matrix::EigenSparse<float> sum;
            sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(p1), left);
            sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(p2), right);
            // Both sides count with factor 1, so entries of 0.5 and 0.25 in the same place add up
            // to 0.75. The sum decides only which links exist, since they are added with weight 1.
            if (matrix::eigen_linearCombination(left, 1.0f, right, 1.0f, sum)) {
                combined.resize(static_cast<int>(sum.rows()), static_cast<int>(sum.cols()), 0.0);
                sparse_matrix::fromEigen(sum, static_cast<SparseMatrixT<float>&>(combined));
            }
            local::addInferredLinks(env, combined, result);
            return true;
        },
        printAndAnswerFalse) ? JNI_TRUE : JNI_FALSE;
}
