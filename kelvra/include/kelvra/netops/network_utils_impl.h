#pragma once
// Definitions of the get-or-create lookups of network_utils.h, included
// only by the source files that instantiate them: the graph library for its
// own networks, the analysis library for the networks it derives from the
// meta-network (such as the semantic-network view).

#include "kelvra/netops/network_utils.h"

namespace velk {
namespace utils {

template <class N>
typename N::GraphsIterator getOrCreateGraph(const kvr::GraphID& id, N& network)
{
    const auto it = network.getGraph(id, false);
    if (it != network.graphs.end()) return it;
    return network.addGraph(id);
}

template <class N>
typename N::NodeSetsIterator getOrCreateNodeset(const kvr::NodeSetID& id, N& network)
{
    const auto it = network.getNodeSet(id, false);
    if (it != network.nodeSets.end()) return it;
    return network.addNodeSet(kvr::NodeSetID(id.type, id.id), 0);
}

}  // namespace utils
}  // namespace velk
