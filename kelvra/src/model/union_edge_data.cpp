/*
 * Streams the edge data as its bare value and returns the stream so that calls can be chained.
 */
#include "kelvra/model/union_edge_data.h"

#include <ostream>

namespace kvr {
namespace union_network {
namespace node_and_edge_count_cumulative {

std::ostream& operator<<(std::ostream& out, const UnionEdgeData& d)
{
    return out << d.value;
}

}  // namespace node_and_edge_count_cumulative
}  // namespace union_network
}  // namespace kvr
