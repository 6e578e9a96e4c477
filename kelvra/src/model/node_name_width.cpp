/*
 * Finds the largest `size()` among the node ids, or 0 when the node set has no nodes.
 */
#include "kelvra/model/node_name_width.h"

#include <algorithm>
#include <cstddef>

namespace velk {
namespace reports {

int getMaxNodeName(const CNodeSet& nodeSet)
{
    std::size_t longest = 0;
    for (const auto& id : nodeSet.nodeIds) longest = std::max(longest, id.size());
    return static_cast<int>(longest);
}

}  // namespace reports
}  // namespace velk
