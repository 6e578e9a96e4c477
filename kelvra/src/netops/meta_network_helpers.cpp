/*
 * Lays the nodesets of a network side by side in one index range and merges its graphs into a
 * single matrix over that range. A position map gives each nodeset its offset; copyGraph() shifts
 * a graph by the offsets of its two ends and unites it with the matrix. The createMetaMatrix and
 * createBimodalMatrix variants differ in how they choose nodesets and graphs, and createNodeset()
 * supplies matching node names. The remaining functions relate nodesets to each other by node
 * name, as index vectors, intersections and subsets.
 */
#include "kelvra/netops/meta_network_helpers.h"

#include <algorithm>
#include <iterator>
#include <ostream>

#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/network.h"
#include "kelvra/ranking.h"

namespace kvr {
namespace netalgs {

// ids_ answers membership and order_ remembers the order of first insertion, so both must change
// together. A duplicate returns false and does not move the earlier entry.
bool NodesetIdSet::add(const kvr::NodeSetID& id)
{
    if (!ids_.insert(id).second) return false;
    order_.push_back(id);
    return true;
}

// Needs both ends of the graph in the set, whereas partlyIncident() is content with one. A graph
// from a nodeset to itself gives the same answer in both.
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

// Forms the union: nodesets known only to other are created here, and indices present in both are
// kept once.
void NodesetIndexSetMap::add(const NodesetIndexSetMap& other)
{
    for (const auto& entry : other) (*this)[entry.first].insert(entry.second.begin(), entry.second.end());
}

// Forms the intersection with other. A nodeset that is absent there, or shares no index with it,
// is removed altogether, so no empty sets are left by this step. erase() returns the next
// iterator, which is why only the other branch advances.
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

// Reduces b to what it shares with a and tells whether anything is left. The intersection relies
// on both sets being sorted, and the result is built aside because b is still being read.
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

namespace {

// rows x cols without entries; the flags stay.
template <class E>
void resizeEmpty(SparseMatrixT<E>& m, int rows, int cols)
{
    m.resize(rows, cols, 0.0);
}
template <class E>
void resizeEmpty(DenseMatrixT<E>& m, int rows, int cols)
{
    m.resize(rows, cols);
}

// An empty total x total meta-matrix, undirected and allowing self-loops
// until a copied graph says otherwise; its binary flag stays.
template <class G>
void startMetaMatrix(G& matrix, int total)
{
    resizeEmpty(matrix, total, total);
    // Both flags start as true because addToMetaMatrix() combines them with logical AND; starting
    // from false, they could never become true.
    matrix.matrixProperties.symmetric = true;
    matrix.matrixProperties.diagonal = true;
}

// Uses one position map for rows and columns, so an index means the same node on both sides. One
// directed graph makes the whole matrix directed. The diagonal flag listens only to graphs within
// a single nodeset, since a graph between two different nodesets puts nothing on the diagonal.
template <class G>
void addToMetaMatrix(const G& graph, const NodesetPositionMap& positions, kvr::graphalgs::EUnion method, G& matrix)
{
    local::copyGraph<G>(graph, positions, positions, method, matrix);
    matrix.matrixProperties.symmetric = matrix.matrixProperties.symmetric && graph.matrixProperties.symmetric;
    if (graph.unimodal())
        matrix.matrixProperties.diagonal = matrix.matrixProperties.diagonal && graph.matrixProperties.diagonal;
}

}  // namespace

// Each nodeset is mapped to the index of its first node, and the total is returned. Sizes 3, 2 and
// 4 give offsets 0, 3 and 5 and a total of 9.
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

// Offsets follow the order of the network, not the order in which ids were added. Ids that the
// network lacks get no position, which copyGraph() would later report as unknown.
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

// Moves a graph to its block of the matrix. With a row offset of 3 and a column offset of 5, cell
// (1, 2) lands at (4, 7). Both ends must have a position, otherwise it throws before touching the
// matrix.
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
    // Graphs between the same two nodesets fall on the same cells, and method is handed on to
    // settle how their values combine.
    kvr::graphalgs::unionGraph(graph, kvr::util::createOffsetMap(graph.rows(), row->second),
                               kvr::util::createOffsetMap(graph.cols(), col->second), method, matrix);
}

}  // namespace local

// Takes the graphs that have both ends in ids. The positions have to be known first, since their
// total fixes the size of the matrix and their offsets place each graph. Selected nodesets without
// graphs still occupy rows and columns.
template <class Net, class G>
void createMetaMatrixIncidentNodesets(const Net& network, const NodesetIdSet& ids, kvr::graphalgs::EUnion method,
                                      G& matrix, NodesetPositionMap& positions)
{
    const int total = createNodesetIdPositionMap(network, ids, positions);
    startMetaMatrix(matrix, total);
    for (const auto& graph : network.graphs) {
        if (!ids.incident(graph.id)) continue;
        addToMetaMatrix(graph, positions, method, matrix);
    }
}

template <class Net, class G>
void createMetaMatrixIncidentNodesets(const Net& network, const NodesetIdSet& ids, kvr::graphalgs::EUnion method,
                                      G& matrix)
{
    NodesetPositionMap positions;
    createMetaMatrixIncidentNodesets(network, ids, method, matrix, positions);
}

// Collects both ends of each graph, source first. A nodeset shared by several graphs is added
// once, because add() ignores repeats.
template <class Net>
void createIncidentNodesetIdSet(const Net& network, const std::set<kvr::GraphID>& graphs, NodesetIdSet& ids)
{
    (void)network;
    ids.clear();
    for (const auto& graph : graphs) {
        ids.add(graph.type.source);
        ids.add(graph.type.target);
    }
}

template <class Net>
int createNodesetIdPositionMap(const Net& network, const std::set<kvr::GraphID>& graphs,
                               NodesetPositionMap& positions)
{
    NodesetIdSet ids;
    createIncidentNodesetIdSet(network, graphs, ids);
    return createNodesetIdPositionMap(network, ids, positions);
}

namespace local {

// For each graph touching a row nodeset, the opposite end becomes a column. With A as the row, the
// graphs A to B, C to A and A to A give the columns B, C and A. If both ends are rows, the target
// is taken.
void createColumnNodesetIds(const std::set<kvr::GraphID>& graphs, const NodesetIdSet& rows, NodesetIdSet& columns)
{
    columns.clear();
    for (const auto& graph : graphs) {
        if (!rows.partlyIncident(graph)) continue;
        columns.add(rows.contains(graph.type.source) ? graph.type.target : graph.type.source);
    }
}

}  // namespace local

template <class Net, class G>
void createMetaMatrix(const Net& network, kvr::graphalgs::EUnion method, G& matrix)
{
    NodesetIdSet all;
    for (const auto& nodeset : network.nodeSets) all.add(nodeset.id);
    createMetaMatrixIncidentNodesets(network, all, method, matrix);
}

// Also returns the nodes that label the matrix. Adding the ids in network order is essential here:
// createNodeset() follows insertion order while the matrix follows network order, and only when
// both agree does node k describe row k.
template <class Net, class G>
void createMetaMatrix(const Net& network, kvr::graphalgs::EUnion method, G& matrix, CNodeSet& nodes)
{
    NodesetIdSet all;
    for (const auto& nodeset : network.nodeSets) all.add(nodeset.id);
    createMetaMatrixIncidentNodesets(network, all, method, matrix);
    createNodeset(network, all, nodes);
}

template <class Net, class G>
void createMetaMatrix(const Net& network, const std::set<kvr::GraphID>& graphs, kvr::graphalgs::EUnion method,
                      G& matrix, NodesetPositionMap& positions)
{
    const int total = createNodesetIdPositionMap(network, graphs, positions);
    startMetaMatrix(matrix, total);
    for (const auto& id : graphs) {
        const auto graph = network.getGraph(id, false);
        // A graph id that the network lacks is skipped, yet its nodesets, where they exist, have
        // already been given room in the matrix.
        if (graph == network.graphs.end()) continue;
        addToMetaMatrix(*graph, positions, method, matrix);
    }
}

// Rows and columns have separate position maps, so a nodeset may appear on both sides with
// different offsets. Direction counts: a graph must run from a row nodeset to a column nodeset,
// and nothing is transposed.
template <class Net, class G>
void createBimodalMatrix(const Net& network, const NodesetIdSet& rows, const NodesetIdSet& columns,
                         kvr::graphalgs::EUnion method, G& matrix, NodesetPositionMap& rowPositions,
                         NodesetPositionMap& columnPositions)
{
    const int rowTotal = createNodesetIdPositionMap(network, rows, rowPositions);
    const int columnTotal = createNodesetIdPositionMap(network, columns, columnPositions);
    resizeEmpty(matrix, rowTotal, columnTotal);
    for (const auto& graph : network.graphs) {
        if (!rows.contains(graph.id.type.source) || !columns.contains(graph.id.type.target)) continue;
        local::copyGraph<G>(graph, rowPositions, columnPositions, method, matrix);
    }
}

// Here graphs serves to pick the column nodesets; the overload above then selects what to copy by
// the row and column sets.
template <class Net, class G>
void createBimodalMatrix(const Net& network, const NodesetIdSet& rows, const std::set<kvr::GraphID>& graphs,
                         kvr::graphalgs::EUnion method, G& matrix, NodesetPositionMap& rowPositions,
                         NodesetPositionMap& columnPositions)
{
    NodesetIdSet columns;
    local::createColumnNodesetIds(graphs, rows, columns);
    createBimodalMatrix(network, rows, columns, method, matrix, rowPositions, columnPositions);
}

// Appends the nodes of each nodeset in insertion order and skips ids the network lacks. Names get
// the nodeset's id as a prefix, such as "agent::bob", so equal names from two nodesets stay apart,
// while titles are carried over unprefixed. A single id needs no prefix; on that path the nodes
// are copied under their own names and the result is 0.
template <class Net>
int createNodeset(const Net& network, const NodesetIdSet& ids, CNodeSet& nodes)
{
    nodes.clear();
    const auto& order = ids.insertionOrder();
    if (order.size() == 1) {
        const auto nodeset = network.getNodeSet(order.front(), false);
        if (nodeset != network.nodeSets.end()) nodes.append(*nodeset);
        return 0;
    }
    int appended = 0;
    for (const auto& id : order) {
        const auto nodeset = network.getNodeSet(id, false);
        if (nodeset == network.nodeSets.end()) continue;
        // A type-only selection has no id text of its own to prefix with.
        const std::string prefix = (id.id.empty() ? std::string(nodeset->id.id) : std::string(id.id)) + "::";
        const int count = static_cast<int>(nodeset->nodeIds.size());
        for (int k = 0; k < count; ++k)
            nodes.setNodeTitle(nodes.append(kvr::string_lowercase(prefix + nodeset->nodeIds[k])),
                               nodeset->getNodeTitle(k));
        appended += count;
    }
    return appended;
}

// Unlike createNodeset(), this adds no prefix to the names.
void createNodes(const kvr::NodesetVector& nodesets, CNodeSet& nodes)
{
    nodes.clear();
    if (nodesets.size() == 1) {
        nodes = nodesets.front();
    } else {
        for (const auto& nodeset : nodesets) nodes.append(nodeset);
    }
    // Set last, because assigning the single nodeset above also brings in its id.
    nodes.id = kvr::NodeSetID(kvr::NodeSetType("nodes"), kvr::string_lowercase("nodes"));
}

void createNodeMap(const CNodeSet& nodes, kvr::NodeIndexMap& map)
{
    map.create(nodes);
}

// out[i] is the place of node i in map, or -1 if it is absent and mustExist is false. Nodes x and
// z against a map of x to 0 and y to 1 give 0 and -1. When it throws, out is already partly
// filled.
void createNodeIndexVec(const CNodeSet& nodes, const kvr::NodeIndexMap& map, bool mustExist, std::vector<int>& out)
{
    out.assign(nodes.nodeIds.size(), -1);
    for (std::size_t i = 0; i < nodes.nodeIds.size(); ++i) {
        const auto found = map.find(nodes.nodeIds[i]);
        if (found != map.end()) {
            out[i] = found->second;
        } else if (mustExist) {
            throw kvr_exception("New node was not found in the original: " + nodes.nodeIds[i]);
        }
    }
}

// keep lists the shared nodes by their place in a and stays in that order, while positions, their
// places in b, is rearranged. With a = p, q, r and b = r, p, keep is 0, 2 and positions is first
// 1, 0. Afterwards the two no longer correspond entry by entry; order is what links them.
void computeIntersection(const CNodeSet& a, const CNodeSet& b, std::vector<int>& keep, std::vector<int>& positions,
                         std::vector<int>& order)
{
    const kvr::NodeIndexMap inB(b);
    keep.clear();
    positions.clear();
    for (std::size_t i = 0; i < a.nodeIds.size(); ++i) {
        const auto found = inB.find(a.nodeIds[i]);
        if (found == inB.end()) continue;
        keep.push_back(static_cast<int>(i));
        positions.push_back(found->second);
    }
    // The ranking must be taken before positions is rearranged, as it refers to the places in the
    // unsorted vector.
    order = kvr::rank::getRankedIndices(positions, kvr::rank::BOTTOM);
    kvr::util::applyPermutation(order, positions);
}

// Pairs each shared node's place in a with its place in b, in the order of a; indices repeats the
// first halves alone.
void IntersectionNodes::compute(const CNodeSet& a, const CNodeSet& b)
{
    pairs.clear();
    indices.clear();
    const kvr::NodeIndexMap inB(b);
    for (std::size_t i = 0; i < a.nodeIds.size(); ++i) {
        const auto found = inB.find(a.nodeIds[i]);
        if (found != inB.end()) pairs.emplace_back(static_cast<int>(i), found->second);
    }
    indices.reserve(pairs.size());
    for (const auto& pair : pairs) indices.push_back(pair.first);
}

// out[i] is the place in a of b's node i: for a = x, y, z and b = z, x it is 2, 0. A node of b
// missing from a throws, so after a normal return no -1 remains.
void computeSubsetIndices(const CNodeSet& a, const CNodeSet& b, std::vector<int>& out)
{
    const kvr::NodeIndexMap inA(a);
    out.assign(b.nodeIds.size(), -1);
    for (std::size_t i = 0; i < b.nodeIds.size(); ++i) {
        const auto found = inA.find(b.nodeIds[i]);
        if (found == inA.end())
            throw kvr_exception("B is not a subset of A, as this B node was not found in A: " + b.nodeIds[i]);
        out[i] = found->second;
    }
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using NetSF = CNetworkT<SF>;
using DF = CDenseGraphT<float, float>;
using NetDF = CNetworkT<DF>;
using GraphIdSet = std::set<kvr::GraphID>;

// The template bodies live in this source file, so other sources can link only against the
// combinations instantiated here.
template int createNodesetIdPositionMap<NetSF>(const NetSF&, NodesetPositionMap&);
template int createNodesetIdPositionMap<NetSF>(const NetSF&, const NodesetIdSet&, NodesetPositionMap&);
template void local::copyGraph<SF>(const SF&, const NodesetPositionMap&, const NodesetPositionMap&,
                                   kvr::graphalgs::EUnion, SF&);
template void createMetaMatrixIncidentNodesets<NetSF, SF>(const NetSF&, const NodesetIdSet&,
                                                          kvr::graphalgs::EUnion, SF&, NodesetPositionMap&);
template void createMetaMatrixIncidentNodesets<NetSF, SF>(const NetSF&, const NodesetIdSet&,
                                                          kvr::graphalgs::EUnion, SF&);
template int createNodesetIdPositionMap<NetSF>(const NetSF&, const GraphIdSet&, NodesetPositionMap&);
template void createIncidentNodesetIdSet<NetSF>(const NetSF&, const GraphIdSet&, NodesetIdSet&);
template void createMetaMatrix<NetSF, SF>(const NetSF&, kvr::graphalgs::EUnion, SF&);
template void createMetaMatrix<NetSF, SF>(const NetSF&, kvr::graphalgs::EUnion, SF&, CNodeSet&);
template void createMetaMatrix<NetSF, SF>(const NetSF&, const GraphIdSet&, kvr::graphalgs::EUnion, SF&,
                                          NodesetPositionMap&);
template void createBimodalMatrix<NetSF, SF>(const NetSF&, const NodesetIdSet&, const NodesetIdSet&,
                                             kvr::graphalgs::EUnion, SF&, NodesetPositionMap&, NodesetPositionMap&);
template void createBimodalMatrix<NetSF, SF>(const NetSF&, const NodesetIdSet&, const GraphIdSet&,
                                             kvr::graphalgs::EUnion, SF&, NodesetPositionMap&, NodesetPositionMap&);
template int createNodeset<NetSF>(const NetSF&, const NodesetIdSet&, CNodeSet&);

// Dense networks get a shorter list than sparse ones: the bimodal, graph-set and node-labelling
// variants are not among them, and using one elsewhere requires adding it here.
template int createNodesetIdPositionMap<NetDF>(const NetDF&, NodesetPositionMap&);
template int createNodesetIdPositionMap<NetDF>(const NetDF&, const NodesetIdSet&, NodesetPositionMap&);
template void local::copyGraph<DF>(const DF&, const NodesetPositionMap&, const NodesetPositionMap&,
                                   kvr::graphalgs::EUnion, DF&);
template void createMetaMatrixIncidentNodesets<NetDF, DF>(const NetDF&, const NodesetIdSet&,
                                                          kvr::graphalgs::EUnion, DF&, NodesetPositionMap&);
template void createMetaMatrixIncidentNodesets<NetDF, DF>(const NetDF&, const NodesetIdSet&,
                                                          kvr::graphalgs::EUnion, DF&);
template void createMetaMatrix<NetDF, DF>(const NetDF&, kvr::graphalgs::EUnion, DF&);

}  // namespace netalgs
}  // namespace kvr
