/*
 * Finds, renames, merges and combines the node sets and graphs of a network. The lookups return
 * iterators into the network, and editing functions build on them, so a required item that is
 * missing surfaces as a kvr_exception. Merging node sets ends with the rename that also rewrites
 * graph endpoints, while the triple product runs through the sparse multiply and transpose helpers
 * and stores its result as a graph of the network. The templates are instantiated at the end for
 * particular network and graph types.
 */
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/network_utils_impl.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/netops/graph_lookup_text.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/sub_network.h"
#include "kelvra/netops/union_network.h"

namespace velk {
namespace utils {

namespace {

// result := x * y (sparse, products summed in double precision); x.cols()
// must equal y.rows(). Entries of a row are written in ascending column order.
template <class M>
void multiply(const M& x, const M& y, M& result)
{
    result.resize(x.rows(), y.cols(), 0.0);
    // One dense row of sums is reused for all rows of x. With x row {0: 2, 2: 3}, y row 0 {1: 4}
    // and y row 2 {1: 5}, column 1 gathers 2*4 + 3*5 = 23.
    std::vector<double> accumulator(static_cast<std::size_t>(y.cols()), 0.0);
    std::vector<char> touched(static_cast<std::size_t>(y.cols()), 0);
    std::vector<int> columns;
    for (int i = 0; i < x.rows(); ++i) {
        columns.clear();
        const auto& row = x.edges.row(i);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const double a = row.value(k);
            const auto& yRow = y.edges.row(row.index(k));
            for (std::size_t l = 0; l < yRow.size(); ++l) {
                const auto j = static_cast<std::size_t>(yRow.index(l));
                // A separate mark is needed because a running sum can return to zero, as in 1 - 1;
                // testing the sum itself would then list the column twice.
                if (!touched[j]) {
                    touched[j] = 1;
                    columns.push_back(static_cast<int>(j));
                }
                accumulator[j] += a * static_cast<double>(yRow.value(l));
            }
        }
        std::sort(columns.begin(), columns.end());
        for (int j : columns) {
            result.setEdge(i, j, static_cast<typename M::value_type>(accumulator[static_cast<std::size_t>(j)]));
            // Resetting just the columns used in this row leaves both buffers zero for the next
            // row without a sweep over y.cols() entries.
            accumulator[static_cast<std::size_t>(j)] = 0.0;
            touched[static_cast<std::size_t>(j)] = 0;
        }
    }
}

// Swaps row and column of each stored edge. Rows of a are visited in ascending order, so each row
// of t receives its columns in ascending order too. t must not be a, since it is resized before a
// is read.
template <class M>
void transposeMatrix(const M& a, M& t)
{
    t.resize(a.cols(), a.rows(), 0.0);
    for (int r = 0; r < a.rows(); ++r) {
        const auto& row = a.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) t.setEdge(row.index(k), r, row.value(k));
    }
}

template <class N>
double totalNodes(const N& network)
{
    double n = 0.0;
    for (const CNodeSet& nodeSet : network.nodeSets) n += static_cast<double>(nodeSet.nodeIds.size());
    return n;
}

// The edges of the accepted graphs, each counted as the degree measures
// count them (undirected edges once).
template <class N>
double acceptedEdges(const N& network, const kvr::netalgs::IAcceptGraphFilter& filter)
{
    double e = 0.0;
    for (const auto& graph : network.graphs) {
        if (!filter.accept(graph)) continue;
        std::int64_t edges = 0;
        std::int64_t selfLoops = 0;
        e += static_cast<double>(kvr::graphmeasures::edgeCount(graph, edges, selfLoops));
    }
    return e;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lookups

template <class N>
typename N::NodeSetsIterator getNodeset(N& network, const kvr::NodeSetID& id, bool mustExist)
{
    // An id with both parts empty is rejected even if mustExist is false; one with just a type or
    // just a name goes on to the lookup.
    if (id.id.empty() && id.type.empty())
        throw kvr_exception("NodesetId is empty. Cannot return an unspecified nodeset.");
    const auto it = network.getNodeSet(id, false);
    if (it == network.nodeSets.end() && mustExist)
        throw kvr_exception("Network " + network.id + " does not contain the nodeset: " + id.toString());
    return it;
}

template <class N>
typename N::NodeSetsConstIterator getNodeset(const N& network, const kvr::NodeSetID& id, bool mustExist)
{
    if (id.id.empty() && id.type.empty())
        throw kvr_exception("NodesetId is empty. Cannot return an unspecified nodeset.");
    const auto it = network.getNodeSet(id, false);
    if (it == network.nodeSets.end() && mustExist)
        throw kvr_exception("Network " + network.id + " does not contain the nodeset: " + id.toString());
    return it;
}

template <class N>
typename N::GraphsIterator getGraph(N& network, const kvr::GraphID& id, bool mustExist)
{
    const auto it = network.getGraph(id, false);
    if (it == network.graphs.end() && mustExist)
        throw kvr_exception("Network " + network.id + " does not contain the graph: " + kvr::graphLookupText(id));
    return it;
}

template <class N>
typename N::GraphsConstIterator getGraph(const N& network, const kvr::GraphID& id, bool mustExist)
{
    const auto it = network.getGraph(id, false);
    if (it == network.graphs.end() && mustExist)
        throw kvr_exception("Network " + network.id + " does not contain the graph: " + kvr::graphLookupText(id));
    return it;
}

// Each flag admits one kind of graph, so setting both lists every graph and clearing both leaves
// out empty. Ids come in network order.
template <class N>
void getGraphIds(const N& network, bool unimodal, bool bimodal, std::vector<kvr::GraphID>& out)
{
    out.clear();
    for (const auto& graph : network.graphs) {
        const bool isUnimodal = graph.unimodal();
        if ((isUnimodal && unimodal) || (!isUnimodal && bimodal)) out.push_back(graph.id);
    }
}

template <class N>
void getNodesetIds(const N& network, std::set<kvr::NodeSetID>& out)
{
    out.clear();
    for (const CNodeSet& nodeSet : network.nodeSets) out.insert(nodeSet.id);
}

// ---------------------------------------------------------------------------
// Node sets

template <class N>
void createNodesetIds(N& network, const kvr::NodeSetID& id, int count, const std::string& prefix)
{
    const auto nodeSet = network.addNodeSet(id, count);
    // Numbering starts at 1 while positions start at 0: prefix "n" with count 3 gives n1, n2, n3.
    for (int i = 0; i < count; ++i) nodeSet->setNodeId(i, prefix + std::to_string(i + 1));
}

// Both ids are taken by value because a caller may pass the node set's own id, which is
// overwritten while the graph loop still needs oldId. A missing node set throws before anything is
// changed.
template <class N>
void changeNodesetId(N& network, kvr::NodeSetID oldId, kvr::NodeSetID newId)
{
    const auto nodeSet = getNodeset(network, oldId, true);
    nodeSet->id.id = newId.id;
    nodeSet->id.type = newId.type;
    for (auto& graph : network.graphs) {
        // Endpoints are matched by id alone, without the type. The two tests are separate so that
        // a unimodal graph has both ends renamed.
        if (graph.id.type.source.id == oldId.id) graph.id.type.source = newId;
        if (graph.id.type.target.id == oldId.id) graph.id.type.target = newId;
    }
}

// Folds b into a: appends the nodes a lacks, rebuilds b's graphs on a's positions, removes b and
// gives a the merged id. If either node set is missing, or both ids find the same one, the network
// is left unchanged.
template <class N>
void mergeNodesets(N& network, const kvr::NodeSetID& a, const kvr::NodeSetID& b, const kvr::NodeSetID& merged)
{
    const auto setA = network.getNodeSet(a, false);
    const auto setB = network.getNodeSet(b, false);
    if (setA == network.nodeSets.end() || setB == network.nodeSets.end() || setA == setB) return;

    const kvr::NodeIndexMap index(*setA);
    const int sizeA = static_cast<int>(setA->nodeIds.size());
    std::vector<int> positions;  // B's node -> its position in the merged set
    std::vector<int> listed;     // B's nodes that A lacks, in B's order
    positions.reserve(setB->nodeIds.size());
    // With A = [x, y] and B = [y, z], y is found at 1 and z is placed at 2 + 0 = 2, so positions
    // becomes [1, 2] and listed becomes [1].
    for (std::size_t i = 0; i < setB->nodeIds.size(); ++i) {
        const auto found = index.find(setB->nodeIds[i]);
        if (found != index.end()) {
            positions.push_back(found->second);
        } else {
            positions.push_back(sizeA + static_cast<int>(listed.size()));
            listed.push_back(static_cast<int>(i));
        }
    }

    network.appendNodes(setA, static_cast<int>(listed.size()));
    for (std::size_t k = 0; k < listed.size(); ++k)
        setA->setNodeId(sizeA + static_cast<int>(k), setB->nodeIds[static_cast<std::size_t>(listed[k])]);

    const kvr::NodeSetID idA = setA->id;
    const kvr::string_lowercase idB = setB->id.id;
    // Graphs added inside the loop may be reached by it as well, but their ends no longer name
    // idB, so they are skipped. The loop relies on addGraph keeping its iterator valid.
    for (auto graph = network.graphs.begin(); graph != network.graphs.end(); ++graph) {
        const bool sourceB = graph->id.type.source.id == idB;
        const bool targetB = graph->id.type.target.id == idB;
        if ((!sourceB && !targetB) || graph->id.id.empty()) continue;

        const kvr::GraphType type(sourceB ? idA : graph->id.type.source, targetB ? idA : graph->id.type.target);
        const kvr::string_lowercase graphId = graph->id.id;
        // The name is released first so that the old graph and its replacement do not both carry
        // it when addGraph runs.
        graph->id.id.clear();
        // Called for the exception alone: an endpoint without a node set stops the merge before
        // the new graph is added.
        getNodeset(network, type.source, true);
        getNodeset(network, type.target, true);
        const auto added = network.addGraph(kvr::GraphID(type, graphId));

        const std::vector<int> rows = kvr::util::createFixedMap(graph->rows());
        const std::vector<int> cols = kvr::util::createFixedMap(graph->cols());
        // On a side that belonged to B, each index goes to its merged position; the other side
        // uses one map for both reading and writing.
        kvr::graphalgs::copySubgraph(*graph, rows, cols, *added, sourceB ? positions : rows,
                                     targetB ? positions : cols);
    }

    // b can go now that its nodes and edges have been copied. The rename comes last because the
    // graphs above were built under idA.
    network.removeNodeSet(setB);
    changeNodesetId(network, idA, merged);
}

// ---------------------------------------------------------------------------
// Graphs

template <class N, class G>
std::vector<kvr::GraphID> computeUnionGraph(const N& network, const kvr::graphalgs::EUnion& method,
                                            const kvr::GraphType& type, G& out)
{
    // A failed union must not leave `out` partly united: restore it whole.
    const G saved(out);
    std::vector<kvr::GraphID> used;
    try {
        out.clearEdges();
        out.id.type = type;
        const kvr::GraphID pattern(type, "");
        const kvr::GraphID transposed(kvr::GraphType(type.target, type.source), "");
        // A graph is tested as transposed just when the requested direction does not match, so it
        // is united once even if source and target are the same node set.
        for (const auto& graph : network.graphs) {
            if (graph.id.isA(pattern)) {
                kvr::graphalgs::unionGraph(graph, method, out);
                used.push_back(graph.id);
            } else if (graph.id.isA(transposed)) {
                G flipped;
                kvr::graphalgs::transpose(graph, flipped);
                kvr::graphalgs::unionGraph(flipped, method, out);
                used.push_back(graph.id);
            }
        }
    } catch (...) {
        out = saved;
        throw;
    }
    if (used.size() == 1) {
        out.id = used.front();
    } else {
        out.id.type = type;
    }
    // Lists the contributing graphs in network order; it is empty when nothing matched.
    return used;
}

template <class N>
bool createTripleProduct(N& network, const kvr::GraphID& a, const kvr::GraphID& b, bool transposeFirst,
                         const std::string& id)
{
    const auto graphA = getGraph(network, a, true);
    const auto graphB = getGraph(network, b, true);
    const auto& A = *graphA;
    const auto& B = *graphB;
    using M = typename N::Graph::Store;

    // The result is square over one side of A. With A of 3 x 2, A^T B A needs a 3 x 3 B and gives
    // 2 x 2, while A B A^T needs a 2 x 2 B and gives 3 x 3.
    const kvr::NodeSetID side = transposeFirst ? A.id.type.target : A.id.type.source;
    // The graph is added before the size checks, so a false result still leaves it in the network.
    // A and B are read afterwards, so their references must survive the insertion.
    const auto added = network.addGraph(kvr::GraphID(side, side, id));
    if (A.rows() == 0 || A.cols() == 0 || B.rows() == 0 || B.cols() == 0) return false;

    M t;
    M product;
    if (transposeFirst) {
        // (A^T B) A
        if (A.rows() != B.rows() || B.cols() != A.rows()) return false;
        M at;
        transposeMatrix<M>(A, at);
        multiply<M>(at, B, t);
        multiply<M>(t, A, product);
    } else {
        // (A B) A^T
        if (B.rows() != A.cols() || B.cols() != A.cols()) return false;
        M at;
        transposeMatrix<M>(A, at);
        multiply<M>(A, B, t);
        multiply<M>(t, at, product);
    }
    if (product.rows() != added->rows() || product.cols() != added->cols()) return false;
    added->setEdges(product);
    return true;
}

template <class N>
void egoNetworkRatio(const N& network, const kvr::netalgs::IAcceptGraphFilter& filter,
                     const std::set<kvr::netalgs::Ego>& egos, float& nodeRatio, float& edgeRatio)
{
    CEgoNetworkT<N> ego;
    N egonet;
    // The ego network is built with the same filter that counts edges below, so the edge ratio
    // compares like with like. For nodes, 5 out of 20 gives 0.25.
    ego.compute(network, filter, egos, egonet);
    // A network without nodes or accepted edges has nothing to cover: 0.
    const double nodes = totalNodes(network);
    const double edges = acceptedEdges(network, filter);
    nodeRatio = nodes > 0.0 ? static_cast<float>(totalNodes(egonet) / nodes) : 0.0f;
    edgeRatio = edges > 0.0 ? static_cast<float>(acceptedEdges(egonet, filter) / edges) : 0.0f;
}

template <class G>
void getColumnVector(const G& graph, int column, std::vector<typename G::Real>& out)
{
    // The dense branch indexes cells directly, so it checks column first; if constexpr compiles
    // just one branch per graph type.
    if constexpr (std::is_base_of_v<DenseMatrixT<typename G::Real>, G>) {
        if (column < 0 || column >= graph.cols())
            throw kvr_exception("Column index is out of range: " + std::to_string(column));
        out.assign(static_cast<std::size_t>(graph.rows()), typename G::Real(0));
        for (int r = 0; r < graph.rows(); ++r) out[static_cast<std::size_t>(r)] = graph(r, column);
    } else {
        out.assign(static_cast<std::size_t>(graph.rows()), typename G::Real(0));
        for (int r = 0; r < graph.rows(); ++r) out[static_cast<std::size_t>(r)] = graph.getEdgeValue(r, column);
    }
}

template <class G>
void getColumnVector(const G& graph, int column, G& out)
{
    // The column becomes a single row: edges in rows 0 and 3 of a four-row graph end up at columns
    // 0 and 3. out must not be graph itself, as it is resized before the reading starts.
    out.resize(1, graph.rows(), 0.0);
    for (int r = 0; r < graph.rows(); ++r) {
        // A negative index means the row has no edge in this column; skipping it keeps the result
        // sparse instead of storing zeros.
        const int at = graph.findIndexOfAlter(r, column);
        if (at >= 0) out.setEdge(0, r, graph.edges.row(r).value(static_cast<std::size_t>(at)));
    }
}

// ---------------------------------------------------------------------------
// Checks

void checkSorted(const kvr::graphalgs::PathNodes& nodes)
{
    // Starting at 1 lets empty and single-element containers pass; equal neighbours pass too,
    // since just a drop throws.
    for (std::size_t i = 1; i < nodes.size(); ++i)
        if (nodes[i].node < nodes[i - 1].node) throw kvr_exception("container is not sorted in ascending order");
}

// ---------------------------------------------------------------------------
// Instances

using SparseGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SparseGraph>;
using DenseNet = CNetworkT<CDenseGraphT<float, float> >;
using UnionNet = CUnionNetworkT<Net>;

// The templates above are defined in this source file, so other sources can link just the type
// combinations listed here; another network or graph type needs its own line.
template Net::NodeSetsIterator getNodeset(Net&, const kvr::NodeSetID&, bool);
template Net::NodeSetsConstIterator getNodeset(const Net&, const kvr::NodeSetID&, bool);
template DenseNet::NodeSetsConstIterator getNodeset(const DenseNet&, const kvr::NodeSetID&, bool);
template UnionNet::NodeSetsIterator getNodeset(UnionNet&, const kvr::NodeSetID&, bool);
template Net::GraphsIterator getGraph(Net&, const kvr::GraphID&, bool);
template Net::GraphsConstIterator getGraph(const Net&, const kvr::GraphID&, bool);
template DenseNet::GraphsConstIterator getGraph(const DenseNet&, const kvr::GraphID&, bool);
template Net::GraphsIterator getOrCreateGraph(const kvr::GraphID&, Net&);
template UnionNet::GraphsIterator getOrCreateGraph(const kvr::GraphID&, UnionNet&);
template Net::NodeSetsIterator getOrCreateNodeset(const kvr::NodeSetID&, Net&);
template UnionNet::NodeSetsIterator getOrCreateNodeset(const kvr::NodeSetID&, UnionNet&);
template void getGraphIds(const Net&, bool, bool, std::vector<kvr::GraphID>&);
template void getNodesetIds(const Net&, std::set<kvr::NodeSetID>&);
template void createNodesetIds(Net&, const kvr::NodeSetID&, int, const std::string&);
template void changeNodesetId(Net&, kvr::NodeSetID, kvr::NodeSetID);
template void mergeNodesets(Net&, const kvr::NodeSetID&, const kvr::NodeSetID&, const kvr::NodeSetID&);
template std::vector<kvr::GraphID> computeUnionGraph(const Net&, const kvr::graphalgs::EUnion&,
                                                     const kvr::GraphType&, SparseGraph&);
template bool createTripleProduct(Net&, const kvr::GraphID&, const kvr::GraphID&, bool, const std::string&);
template void egoNetworkRatio(const Net&, const kvr::netalgs::IAcceptGraphFilter&,
                              const std::set<kvr::netalgs::Ego>&, float&, float&);
template void getColumnVector(const SparseGraph&, int, std::vector<float>&);
template void getColumnVector(const CDenseGraphT<float, float>&, int, std::vector<float>&);
template void getColumnVector(const CDenseGraphT<double, double>&, int, std::vector<double>&);
template void getColumnVector(const SparseGraph&, int, SparseGraph&);

}  // namespace utils
}  // namespace velk
