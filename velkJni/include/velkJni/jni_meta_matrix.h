#pragma once
// The algorithm meta-network: one square matrix over all nodes of a Java
// meta-matrix, node sets placed one after another, on which the clustering,
// path, scaling and measure exports work; with symmetrising by method name,
// isolates, the matrix position of a Java node, and the positions of a
// sub-network's nodes in a network.

#include <jni.h>

#include <map>
#include <string>
#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/model/meta_matrix.h"
#include "velkJni/jni_meta_matrix_marshaller.h"

namespace jni {

class MetaMatrix : public velk::utils::MetaMatrixT<CSparseGraphT<float, float, SparseMatrixT<float> > > {
public:
    MetaMatrix() = default;
    ~MetaMatrix() override;

    // "intersect" in any letter case keeps a pair only where both directions
    // are stored; any other name keeps a pair where either is; both keep the
    // larger value and leave the matrix undirected.
    void symmetrize(const std::string& method);
    // Ascending positions without an entry in their row or column apart from
    // the diagonal; switches the self-loop flag off.
    void computeIsolates(std::vector<int>& isolates);
    // Renumbers the groups from 1, puts all isolates into one group, and
    // renumbers again.
    void combineIsolates(kvr::graphalgs::Partition& partition);
};

using NodeIndexMap = std::map<kvr::NodeSetID, std::vector<int> >;

// The algorithm meta-network of a Java meta-matrix: every graph, or only
// those of the array (an array of length 0 means every graph).
void getMetaMatrix(JNIEnv* env, jobject metaMatrix, jobjectArray graphs, MetaMatrix& out);
// The measure exports' form: `nodesetNetwork` receives the node sets (and no
// graph), `matrixNetwork` one graph "meta-matrix" over agent holding the
// summed meta-matrix (and no node set).
void getMetaMatrix(JNIEnv* env, jobject metaMatrix, EngineNetwork& matrixNetwork, EngineNetwork& nodesetNetwork);

// The matrix position of a Java node.
int getNodeIndex(JNIEnv* env, const MetaMatrix& matrix, jobject node);

// For each node set of `subnet`, the position in `net`'s node set of the same
// id of each of its nodes.
void computeNodeIndexMap(const EngineNetwork& net, const EngineNetwork& subnet, NodeIndexMap& out);

}  // namespace jni
