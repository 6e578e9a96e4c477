#pragma once
// The sub-network builder of the path finder: cuts the path nodes out of a
// meta-network and, given each node's (distance from source, distance to
// target), drops the edges between path nodes that lie on no accepted path.

#include <utility>

#include "kelvra/model/network.h"
#include "kelvra/netops/sub_network.h"

namespace jni {

class SubNetworkTolerance
    : public CSubNetworkT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >, std::pair<float, float> > {
public:
    using Values = std::pair<float, float>;  // distance from source, distance to target
    using NodeIndexMap = NodeMap;
    using NodeValueMap = ValueMap;

    // True drops the edge from a node with values `source` to one with
    // values `target`. With the filter on, an edge that cannot lie on a path
    // within pathLength + tolerance is dropped; in a directed network an
    // edge leading back towards the source is dropped as well.
    bool isFilteredEdge(const Values& source, const Values& target, const float& edgeValue) const override;

    bool filter = false;  // keep only the edges on accepted paths
    bool directed = false;
    float tolerance = 0;
    float pathLength = 0;  // the shortest source-target length
    bool weighted = false;
    bool inverseWeights = false;
};

}  // namespace jni
