#include "kelvra/algorithms/rank_node.h"

#include "kelvra/model/node_set.h"

namespace kvr {
namespace rank_node {
namespace detail {

bool nodeNameLess(const CNodeSet& nodes, int a, int b)
{
    // std::string compares bytes as unsigned char, a proper prefix first.
    return nodes.getNodeName(a) < nodes.getNodeName(b);
}

}  // namespace detail
}  // namespace rank_node
}  // namespace kvr
