/*
 * Lays the node sets of a network end to end along both axes of one square graph and can cut that
 * graph back into a network. The order of nodesets is the key to every position: a node's row and
 * column is the total size of the sets before its own plus its index there. The set overloads fill
 * the cells, nodesets and graphIds together, the lookups translate positions by walking the sizes,
 * and get uses the same offsets to carve out blocks. Whatever removes nodes must therefore shrink
 * the cells and nodesets alike.
 */
#include "kelvra/model/meta_matrix.h"

#include <cstdint>
#include <string>

#include "kelvra/algorithms/subgraph.h"
#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/meta_network_helpers.h"

namespace velk {
namespace utils {

template <class G>
MetaMatrixT<G>::MetaMatrixT() : nodes(kvr::NodeSetID(kvr::NodeSetType()), 0)
{
}

template <class G>
MetaMatrixT<G>::~MetaMatrixT() = default;

// Rows and columns are the same nodes by construction, so the answer does not depend on the ids.
template <class G>
bool MetaMatrixT<G>::unimodal() const
{
    return true;
}

template <class G>
void MetaMatrixT<G>::set(const CNetworkT<G>& network, const kvr::netalgs::NodesetIdSet& ids)
{
    this->id.id = network.id;
    kvr::netalgs::createMetaMatrixIncidentNodesets(network, ids, kvr::graphalgs::UNION_SUM, static_cast<G&>(*this));
    nodesets.clear();
    // Copied in network order, which the offset arithmetic of the other methods takes to be the
    // order of the cells as well.
    for (const auto& nodeset : network.nodeSets)
        if (ids.contains(nodeset.id)) nodesets.push_back(nodeset);
    graphIds.clear();
    for (const auto& graph : network.graphs)
        if (ids.incident(graph.id)) graphIds.push_back(graph.id);
}

template <class G>
void MetaMatrixT<G>::set(const CNetworkT<G>& network)
{
    kvr::netalgs::NodesetIdSet ids;
    for (const auto& nodeset : network.nodeSets) ids.add(nodeset.id);
    set(network, ids);
}

template <class G>
void MetaMatrixT<G>::symmetrize(const kvr::graphalgs::ESymmetrize& method)
{
    // The result is written into this object, so the input has to be a separate copy; otherwise
    // cells would be read after being overwritten.
    const G copy(static_cast<const G&>(*this));
    kvr::graphalgs::symmetrize(copy, static_cast<G&>(*this), method);
}

// Matches on the id text alone, not the type. With sets of 3 and 4 nodes, the second is returned
// with offset 3; an unknown id gives end() with the total, 7.
template <class G>
typename MetaMatrixT<G>::NodesetPosition MetaMatrixT<G>::getNodeSet(const kvr::NodeSetID& id) const
{
    int offset = 0;
    for (auto it = nodesets.begin(); it != nodesets.end(); ++it) {
        if (it->id.id == id.id) return NodesetPosition(it, offset);
        offset += static_cast<int>(it->nodeIds.size());
    }
    return NodesetPosition(nodesets.end(), offset);
}

// Gives -1 both for an unknown node set and for a node the set does not hold.
template <class G>
int MetaMatrixT<G>::getNodeIndex(const kvr::NodeSetID& id, const kvr::string_lowercase& node) const
{
    const NodesetPosition found = getNodeSet(id);
    if (found.first == nodesets.end()) return -1;
    const int index = found.first->nodeIndex(node);
    return index < 0 ? -1 : found.second + index;
}

template <class G>
const kvr::NodeSetID& MetaMatrixT<G>::getNodesetId(int position) const
{
    int offset = 0;
    if (position >= 0) {
        for (const auto& nodeset : nodesets) {
            offset += static_cast<int>(nodeset.nodeIds.size());
            // The offset already includes this set, so it is the first position past it. With
            // sizes 3 and 4, position 3 fails 3 < 3 and then passes 3 < 7, giving the second set.
            // Empty sets are never returned.
            if (position < offset) return nodeset.id;
        }
    }
    throw kvr_exception("Node index is out of bounds: " + std::to_string(position));
}

// Splits positions by node set in a single forward walk, so they must be ascending: the walk never
// returns to an earlier set. With sizes 3 and 4, positions 1, 3, 6 give {1} for the first set and
// {0, 3} for the second. Negative positions are skipped, those past the end are dropped, and a set
// without hits gets no entry.
template <class G>
void MetaMatrixT<G>::getNodeSetMap(const std::vector<int>& positions,
                                   std::map<kvr::NodeSetID, std::vector<int> >& out) const
{
    out.clear();
    auto nodeset = nodesets.begin();
    int offset = 0;
    for (int position : positions) {
        if (position < 0) continue;
        while (nodeset != nodesets.end() && position >= offset + static_cast<int>(nodeset->nodeIds.size())) {
            offset += static_cast<int>(nodeset->nodeIds.size());
            ++nodeset;
        }
        if (nodeset == nodesets.end()) break;
        out[nodeset->id].push_back(position - offset);
    }
}

// Removes ascending matrix positions from the given sets and drops each set that ends up without
// nodes, even one that was empty before.
template <class G>
void MetaMatrixT<G>::removeNodes(const std::vector<int>& positions, std::vector<CNodeSet>& sets) const
{
    std::size_t p = 0;
    int offset = 0;
    for (auto it = sets.begin(); it != sets.end();) {
        // Taken before the removal, because positions refer to the layout as it was; the offset
        // must advance by the old size.
        const int size = static_cast<int>(it->nodeIds.size());
        std::vector<int> local;
        while (p < positions.size() && positions[p] < offset + size) {
            if (positions[p] >= offset) local.push_back(positions[p] - offset);
            ++p;
        }
        offset += size;
        if (!local.empty()) it->remove(local);
        if (it->nodeIds.empty())
            it = sets.erase(it);
        else
            ++it;
    }
}

template <class G>
void MetaMatrixT<G>::subMatrix(const std::vector<int>& keep)
{
    std::vector<int> removed;
    kvr::util::createIndexMapComplement(this->rows(), keep, removed);
    removeNodes(removed, nodesets);
    // The same list goes to the node sets and to both axes of the cells, which keeps offsets and
    // cells in step. The lists nodes and graphIds are not updated here.
    G::removeNodes(removed, removed);
}

template <class G>
void MetaMatrixT<G>::createNodes()
{
    // Starts from an empty set, so a repeated call rebuilds the list instead of appending to it.
    nodes = CNodeSet(kvr::NodeSetID(kvr::NodeSetType("nodes"), kvr::string_lowercase("nodes")), 0);
    for (const auto& nodeset : nodesets) {
        std::vector<int> all;
        kvr::util::createFixedMap(static_cast<int>(nodeset.nodeIds.size()), all);
        nodes.copyAppend(nodeset, all);
    }
}

template <class G>
void MetaMatrixT<G>::get(CNetworkT<G>& network) const
{
    network.clear();
    for (const auto& nodeset : nodesets) network.addNodeSet(nodeset);
    std::vector<int> offsets;
    int total = 0;
    for (const auto& nodeset : nodesets) {
        // Sizes 3 and 4 give offsets 0 and 3, so the block from the second set to the first is
        // read from rows 3 to 6 and columns 0 to 2.
        offsets.push_back(total);
        total += static_cast<int>(nodeset.nodeIds.size());
    }
    // The graphs each block was filled from, found as `set` placed them:
    // by the node-set ids of their source and target.
    std::map<kvr::NodeSetID, std::size_t> indexOf;
    for (std::size_t k = 0; k < nodesets.size(); ++k) indexOf.emplace(nodesets[k].id, k);
    std::map<std::pair<std::size_t, std::size_t>, std::vector<const kvr::GraphID*> > sources;
    for (const kvr::GraphID& graphId : graphIds) {
        const auto from = indexOf.find(graphId.type.source);
        const auto to = indexOf.find(graphId.type.target);
        if (from != indexOf.end() && to != indexOf.end()) sources[{from->second, to->second}].push_back(&graphId);
    }
    for (std::size_t i = 0; i < nodesets.size(); ++i) {
        const int rows = static_cast<int>(nodesets[i].nodeIds.size());
        const std::vector<int> rowMap = kvr::util::createOffsetMap(rows, offsets[i]);
        for (std::size_t j = 0; j < nodesets.size(); ++j) {
            const int cols = static_cast<int>(nodesets[j].nodeIds.size());
            const auto filled = sources.find({i, j});
            // Only a block filled from exactly one graph can take back that graph's id. One filled
            // from several, or from none, gets an empty name, which addGraph replaces with the
            // text of its type.
            const kvr::GraphID id = filled != sources.end() && filled->second.size() == 1
                                        ? *filled->second.front()
                                        : kvr::GraphID(nodesets[i].id, nodesets[j].id, kvr::string_lowercase());
            auto graph = network.addGraph(id, rows, cols);
            kvr::graphalgs::subgraph(static_cast<const G&>(*this), rowMap, kvr::util::createOffsetMap(cols, offsets[j]),
                                     static_cast<G&>(*graph));
            std::int64_t edges = 0;
            std::int64_t selfLoops = 0;
            // A graph is made for every ordered pair of node sets, and the ones that turn out to
            // have no edges are taken out again.
            if (kvr::graphmeasures::edgeCount(*graph, edges, selfLoops) == 0) {
                // Copied first, since removeGraph takes a reference and the graph owning the id is
                // about to be erased.
                const kvr::GraphID added = graph->id;
                network.removeGraph(added);
            }
        }
    }
}

// The members are defined in this source file, so each graph class used with MetaMatrixT needs its
// own instantiation here.
template class MetaMatrixT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace utils
}  // namespace velk
