#pragma once
// What the clustering exports share: the modularity body of Louvain and
// Newman, the host's merge-history result, and the host's boolean graph with
// the collector that turns reported cliques into its rows.

#include <jni.h>

#include <string>
#include <vector>

#include "kelvra/clustering/clique.h"
#include "kelvra/clustering/hierarchical_clusters.h"
#include "kelvra/model/sparse_graph.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

enum EModularityAlgorithm { MODULARITY_LOUVAIN = 0, MODULARITY_NEWMAN = 1 };

// Clusters the meta-matrix (only the listed graphs' node sets when `graphs`
// is not null) and answers an Algorithms$MeasureValue: each node's group and
// the modularity; failures are reported in it.
jobject computeModularityClusters(JNIEnv* env, jclass javaClass, jobject metaMatrix, jobjectArray graphs,
                                  EModularityAlgorithm algorithm, jstring symmetrizeMethod,
                                  unsigned char combineIsolates);

// A Java Algorithms$HierarchicalClusters being filled.
class HierarchicalClustersFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/dll/Algorithms$HierarchicalClusters"; }
    void initializeFields() override;

    void setInitialMembershipVector(const std::vector<int>& groups);
    // Each join's two groups are meta-matrix indices: they are written as the
    // Java nodes at those indices, node set by node set.
    void setJoins(jobject metaMatrix, const std::vector<kvr::graphalgs::HierarchicalClusters::Join>& joins);
    void setMessage(const std::string& text);
    void setSuccess(bool value);

private:
    // Per meta-matrix index, the node set's and the node's position.
    void createNodePositions(jobject metaMatrix);
    void createArrays(int n);
    jobject getNode(jobject metaMatrix, int index);

    std::vector<std::pair<int, int> > nodePositions;
    jobjectArray sourceNodes = nullptr;
    jobjectArray targetNodes = nullptr;
    jintArray joinTimes = nullptr;
    int joinCount = 0;
};

using BoolGraph = CSparseGraphT<bool, bool, SparseMatrixT<bool> >;

// A Java GraphGeneration$BoolGraph being filled.
class BoolGraphFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/dll/GraphGeneration$BoolGraph"; }
    void initializeFields() override;

    // rows, cols and one int[] of ascending columns per row.
    void set(const BoolGraph& graph);
    void setMessage(const std::string& text);
    void setSuccess(bool value);
};

// Collects every reported clique as one row of a boolean graph.
class CliqueCallBack : public CClusterCliqueT<CSparseGraphT<float, float, SparseMatrixT<float> > >::ICallBack {
public:
    explicit CliqueCallBack(int columns);
    void operator()(const std::vector<int>& clique) override;

    BoolGraph graph;
};

}  // namespace jni
