#pragma once
// A belief node: the ego of radius 1 of one node of a belief node set. Sets
// and maps of belief nodes are ordered by node set, then by node name.

#include "kelvra/algorithms/ego.h"
#include "kelvra/identifiers.h"

namespace belief_propagation {
namespace algorithms {

class BeliefNode : public kvr::netalgs::Ego {
public:
    BeliefNode(const kvr::NodeSetID& nodeset_, const kvr::string_lowercase& node_) : Ego(nodeset_, node_, 1) {}
    // The node set and node of `ego`; the radius becomes 1 and the index
    // stays unresolved.
    explicit BeliefNode(const kvr::netalgs::Ego& ego) : Ego(ego.nodeset, ego.node, 1) {}

    // Node sets whose id texts differ (ignoring case) order as their ids do;
    // otherwise the node names, ignoring case, decide.
    bool operator<(const BeliefNode& other) const;
};

}  // namespace algorithms
}  // namespace belief_propagation
