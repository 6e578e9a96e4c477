/*
 * Keeps a square graph of pairwise Hamming distances, with one node per compared network. resize
 * must come first, since the setters quietly ignore indexes outside the current size.
 */
#include "velk/reports/semantic_network/network_hamming_distance.h"

#include "kelvra/algorithms/network_distance.h"

namespace velk {
namespace reports {

namespace {
const kvr::NodeSetID kMap(kvr::NodeSetType("map"), "map");
}

void NetworkHammingDistance::resize(int count)
{
    // Old graphs are dropped first. Using kMap for both ends gives rows and columns the same node
    // set, so one setNetworkId names both.
    clear();
    addGraph(kvr::GraphID(kMap, kMap, "Hamming Distance"), count, count);
}

void NetworkHammingDistance::setNetworkId(int index, const std::string& name)
{
    if (nodeSets.empty() || index < 0) return;
    CNodeSet& nodes = nodeSets.front();
    if (index >= static_cast<int>(nodes.nodeIds.size())) return;
    nodes.setNodeId(index, name);
}

void NetworkHammingDistance::setDistance(int row, int column, const Network& first, const Network& second)
{
    if (nodeSets.empty() || graphs.empty() || row < 0 || column < 0) return;
    const int count = static_cast<int>(nodeSets.front().nodeIds.size());
    if (row >= count || column >= count) return;
    kvr::netalgs::distance::Result result;
    kvr::netalgs::distance::Algorithm<Network>::compute(kvr::netalgs::distance::HAMMING, first, second, result);
    // Dividing by the scale makes pairs comparable: 6 of 24 gives 0.25. A zero scale leaves the
    // raw distance.
    const double scale = result.overall.unionScale;
    const double distance = scale > 0 ? result.overall.unionDistance / scale : result.overall.unionDistance;
    graphs.front().setEdge(row, column, static_cast<float>(distance));
}

}  // namespace reports
}  // namespace velk
