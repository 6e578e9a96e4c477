/*
 * Identifies an ego by nodeset, node and radius for display, and orders egos by nodeset first.
 */
#include "kelvra/algorithms/ego.h"

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"

namespace kvr {
namespace netalgs {

int Ego::getIndex() const
{
    // A negative index means it was not set yet.
    if (index < 0) throw kvr_exception("Ego index is uninitialized for node: " + std::string(node));
    return index;
}

std::string Ego::toString() const
{
    return nodeset.toString() + "-" + std::string(node) + "-radius" + std::to_string(radius);
}

bool Ego::operator<(const Ego& other) const
{
    if (nodeset < other.nodeset) return true;
    if (other.nodeset < nodeset) return false;
    // Indices decide only when both are set; otherwise the nodes do.
    if (index >= 0 && other.index >= 0) return index < other.index;
    return node < other.node;
}

}  // namespace netalgs
}  // namespace kvr
