#include "kelvra/netops/meta_network_helpers.h"

#include <algorithm>
#include <iterator>
#include <ostream>

#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"

namespace kvr {
namespace netalgs {

bool NodesetIdSet::add(const kvr::NodeSetID& id)
{
    if (!ids_.insert(id).second) return false;
    order_.push_back(id);
    return true;
}

bool NodesetIdSet::incident(const kvr::GraphID& graph) const
{
    return contains(graph.type.source) && contains(graph.type.target);
}

bool NodesetIdSet::partlyIncident(const kvr::GraphID& graph) const
{
    return contains(graph.type.source) || contains(graph.type.target);
}

void NodesetIdSet::clear()
{
    ids_.clear();
    order_.clear();
}

void NodesetIndexSetMap::add(const NodesetIndexSetMap& other)
{
    for (const auto& entry : other) (*this)[entry.first].insert(entry.second.begin(), entry.second.end());
}

void NodesetIndexSetMap::retain(const NodesetIndexSetMap& other)
{
    for (auto it = begin(); it != end();) {
        const auto found = other.find(it->first);
        if (found == other.end() || !retain(found->second, it->second))
            it = erase(it);
        else
            ++it;
    }
}

bool NodesetIndexSetMap::retain(const std::set<int>& a, std::set<int>& b)
{
    std::set<int> kept;
    std::set_intersection(b.begin(), b.end(), a.begin(), a.end(), std::inserter(kept, kept.end()));
    b.swap(kept);
    return !b.empty();
}

std::ostream& operator<<(std::ostream& out, const NodesetIndexSetMap& map)
{
    for (const auto& entry : map) {
        out << entry.first.toString() << ":";
        for (int i : entry.second) out << " " << i;
        out << "\n";
    }
    return out;
}

template <class Net>
int createNodesetIdPositionMap(const Net& network, NodesetPositionMap& positions)
{
    positions.clear();
    int total = 0;
    for (const auto& nodeset : network.nodeSets) {
        positions[nodeset.id] = total;
        total += static_cast<int>(nodeset.nodeIds.size());
    }
    return total;
}

template <class Net>
int createNodesetIdPositionMap(const Net& network, const NodesetIdSet& ids, NodesetPositionMap& positions)
{
    positions.clear();
    int total = 0;
    for (const auto& nodeset : network.nodeSets) {
        if (!ids.contains(nodeset.id)) continue;
        positions[nodeset.id] = total;
        total += static_cast<int>(nodeset.nodeIds.size());
    }
    return total;
}

namespace local {

template <class G>
void copyGraph(const G& graph, const NodesetPositionMap& rows, const NodesetPositionMap& cols,
               kvr::graphalgs::EUnion method, G& matrix)
{
    const auto row = rows.find(graph.id.type.source);
    if (row == rows.end())
        throw kvr_exception("copyGraph: graph " + graph.id.toString() + " has an unknown row nodeset");
    const auto col = cols.find(graph.id.type.target);
    if (col == cols.end())
        throw kvr_exception("copyGraph: graph " + graph.id.toString() + " has an unknown column nodeset");
    kvr::graphalgs::unionGraph(graph, kvr::util::createOffsetMap(graph.rows(), row->second),
                               kvr::util::createOffsetMap(graph.cols(), col->second), method, matrix);
}

}  // namespace local

template <class Net, class G>
void createMetaMatrixIncidentNodesets(const Net& network, const NodesetIdSet& ids, kvr::graphalgs::EUnion method,
                                      G& matrix, NodesetPositionMap& positions)
{
    const int total = createNodesetIdPositionMap(network, ids, positions);
    matrix.resize(total, total, 0.0);
    matrix.matrixProperties.symmetric = true;
    matrix.matrixProperties.diagonal = true;
    for (const auto& graph : network.graphs) {
        if (!ids.incident(graph.id)) continue;
        local::copyGraph<G>(graph, positions, positions, method, matrix);
        matrix.matrixProperties.symmetric = matrix.matrixProperties.symmetric && graph.matrixProperties.symmetric;
        if (graph.unimodal())
            matrix.matrixProperties.diagonal = matrix.matrixProperties.diagonal && graph.matrixProperties.diagonal;
    }
}

template <class Net, class G>
void createMetaMatrixIncidentNodesets(const Net& network, const NodesetIdSet& ids, kvr::graphalgs::EUnion method,
                                      G& matrix)
{
    NodesetPositionMap positions;
    createMetaMatrixIncidentNodesets(network, ids, method, matrix, positions);
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using NetSF = CNetworkT<SF>;

template int createNodesetIdPositionMap<NetSF>(const NetSF&, NodesetPositionMap&);
template int createNodesetIdPositionMap<NetSF>(const NetSF&, const NodesetIdSet&, NodesetPositionMap&);
template void local::copyGraph<SF>(const SF&, const NodesetPositionMap&, const NodesetPositionMap&,
                                   kvr::graphalgs::EUnion, SF&);
template void createMetaMatrixIncidentNodesets<NetSF, SF>(const NetSF&, const NodesetIdSet&,
                                                          kvr::graphalgs::EUnion, SF&, NodesetPositionMap&);
template void createMetaMatrixIncidentNodesets<NetSF, SF>(const NetSF&, const NodesetIdSet&,
                                                          kvr::graphalgs::EUnion, SF&);

}  // namespace netalgs
}  // namespace kvr
