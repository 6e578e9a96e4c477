/*
 * Orders belief nodes by node set first, then by node name; node sets whose ids differ only in
 * case count as one.
 */
#include "velk/belief_propagation/belief_node.h"

#include "kelvra/string_utils.h"

namespace belief_propagation {
namespace algorithms {

bool BeliefNode::operator<(const BeliefNode& other) const
{
    if (!kvr::util::equalsNoCase(nodeset.id, other.nodeset.id))
        return kvr::NodeSetID::LexicographicCompare().less(nodeset, other.nodeset);
    return kvr::util::compareNoCase(node, other.node) < 0;
}

}  // namespace algorithms
}  // namespace belief_propagation
