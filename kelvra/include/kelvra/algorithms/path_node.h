#pragma once
// A node on a shortest path between a source and a target, with its
// distances to both ends. Path finders return lists of them; the node is a
// position in the meta-matrix the path was searched on.

#include <vector>

namespace kvr {
namespace graphalgs {

struct PathNode {
    int node = 0;
    float fromSource = 0.0f;  // distance from the source to the node
    float toTarget = 0.0f;    // distance from the node to the target

    PathNode() = default;
    PathNode(int node_, float fromSource_, float toTarget_)
        : node(node_), fromSource(fromSource_), toTarget(toTarget_)
    {
    }
};

using PathNodes = std::vector<PathNode>;

}  // namespace graphalgs
}  // namespace kvr
