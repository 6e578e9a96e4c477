#pragma once
// The path finder of the paths export: the nodes on the shortest paths, or
// on every simple path within a tolerance of the shortest, between two nodes
// of a Java meta-matrix, searched over the whole meta-network as one matrix;
// optionally through a third node, without it, or away from its
// neighbourhood. The answer is the spanned sub-network as the host's
// Algorithms$SubMetaMatrix, described by the path length.

#include <jni.h>

#include <string>

#include "kelvra/algorithms/path_node.h"
#include "kelvra/algorithms/sub_network_tolerance.h"
#include "velkJni/jni_meta_matrix.h"

namespace jni {

class PathFinder {
public:
    using PathNodes = kvr::graphalgs::PathNodes;
    using Graph = EngineNetwork::Graph;

    enum Option : int { NONE = 0, INCLUDE = 1, EXCLUDE = 2, AVOID = 3 };

    explicit PathFinder(JNIEnv* env);

    // "exclude" 2, "include" 1, "avoid" 3 (any case); anything else 0.
    static int parseOption(const std::string& text);

    // The result object, or null after printing the failure.
    jobject compute(jobject metaMatrix, jobject sourceNode, jobject targetNode);

    void computeMetaMatrix(jobject metaMatrix);
    void applyExcludeOption();
    jobject computeIncludeOption(jobject metaMatrix, int source, int target);
    jobject computeAvoidOption(jobject metaMatrix, int source, int target);
    void computePathNodes(int source, int target, PathNodes& nodes, float& pathLength);
    void createSubnetwork(float pathLength, const PathNodes& nodes, NodeIndexMap& nodeIndices,
                          EngineNetwork& subnetwork);
    void createSubnetwork(float pathLength, const PathNodes& nodes, EngineNetwork& subnetwork);
    static void removeEdgesForNode(int node, Graph& graph);
    static void restoreEdgesForNode(int node, const Graph& saved, Graph& working);
    void transformNegativeWeights();
    void transformNegativeWeights(Graph& graph) const;

    JNIEnv* env;
    bool directed = false;
    bool weighted = false;
    bool inverseWeights = false;
    bool pathEdgesOnly = false;
    float tolerance = 0;
    bool negativeAsAbsolute = false;
    int option = NONE;
    jobject optionNode = nullptr;
    MetaMatrix metaMatrixView;
    EngineNetwork network;
};

}  // namespace jni
