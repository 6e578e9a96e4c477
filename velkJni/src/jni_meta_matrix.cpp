/*
 * Flattens a host meta-matrix, with its separate node sets and graphs, into one graph over all
 * nodes, and maps between positions in that graph and the host's nodes. Both getMetaMatrix forms
 * read the host through BasicMetaMatrixMarshaller into an engine network first; one fills a
 * MetaMatrix, the other a pair of networks. The isolate methods work on the flattened graph, so a
 * node counts as connected when an edge of any graph reaches it. Failed lookups throw instead of
 * returning a marker.
 */
#include "velkJni/jni_meta_matrix.h"

#include <algorithm>
#include <cctype>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

MetaMatrix::~MetaMatrix() = default;

void MetaMatrix::symmetrize(const std::string& method)
{
    std::string lowered(method);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Only "intersect", in any letter case, selects the minimum. Any other text, a misspelled one
    // included, selects the maximum without an error.
    velk::utils::MetaMatrixT<CSparseGraphT<float, float, SparseMatrixT<float> > >::symmetrize(
        lowered == "intersect" ? kvr::graphalgs::SYMMETRIZE_MINIMUM : kvr::graphalgs::SYMMETRIZE_MAXIMUM);
}

// Lists in ascending order the positions without an edge to or from another node. Self-loops do
// not count: with four nodes and the edges 0-1 and 2-2, the isolates are 2 and 3. As a side effect
// the graph's diagonal flag is cleared.
void MetaMatrix::computeIsolates(std::vector<int>& isolates)
{
    isolates.clear();
    matrixProperties.diagonal = false;
    // An edge's column indexes the same array as its row, so the array must cover the larger
    // dimension.
    const int n = std::max(rows(), cols());
    std::vector<long long> degree(static_cast<std::size_t>(n), 0);
    for (int row = 0; row < rows(); ++row)
        for (auto edge = edgesBegin(row); edge != edgesEnd(row); ++edge) {
            if (edge.alter() == row) continue;
            ++degree[static_cast<std::size_t>(row)];
            ++degree[static_cast<std::size_t>(edge.alter())];
        }
    for (int i = 0; i < n; ++i)
        if (degree[static_cast<std::size_t>(i)] == 0) isolates.push_back(i);
}

// Puts all isolates into one group. They share the number 0 for a moment, which works only while
// no other group holds 0; hence the renumbering from 1 before, and again after. If the size check
// throws, the partition is left partly changed.
void MetaMatrix::combineIsolates(kvr::graphalgs::Partition& partition)
{
    partition.renumber(1);
    std::vector<int> isolates;
    computeIsolates(isolates);
    for (int position : isolates) {
        if (static_cast<std::size_t>(position) >= partition.groupOf.size())
            throw kvr_exception("The partition has " + std::to_string(partition.groupOf.size()) +
                                " positions but the meta-matrix has " + std::to_string(rows()) + " nodes.");
        partition.groupOf[static_cast<std::size_t>(position)] = 0;
    }
    partition.renumber(1);
}

void getMetaMatrix(JNIEnv* env, jobject metaMatrix, jobjectArray graphs, MetaMatrix& out)
{
    BasicMetaMatrixMarshaller<EngineNetwork> reader(env);
    EngineNetwork network;
    // A null array means the whole meta-matrix, not an empty selection.
    if (graphs != nullptr)
        reader.marshallGraphs(metaMatrix, graphs, network);
    else
        reader.marshall(metaMatrix, network);
    out.set(network);
    out.matrixProperties.diagonal = false;
}

void getMetaMatrix(JNIEnv* env, jobject metaMatrix, EngineNetwork& matrixNetwork, EngineNetwork& nodesetNetwork)
{
    BasicMetaMatrixMarshaller<EngineNetwork> reader(env);
    reader.marshall(metaMatrix, nodesetNetwork);
    EngineNetwork::Graph matrix;
    kvr::netalgs::createMetaMatrix(nodesetNetwork, kvr::graphalgs::UNION_SUM, matrix);
    // The graphs may go only after the union above has read them. The node sets stay for the
    // caller.
    nodesetNetwork.graphs.clear();
    matrixNetwork.clear();
    // Placed directly: adding it by id would create the agent node set.
    matrixNetwork.graphs.push_back(matrix);
    const kvr::NodeSetID agent(kvr::NodeSetType("agent"), "agent");
    matrixNetwork.graphs.back().id = kvr::GraphID(agent, agent, "meta-matrix");
}

int getNodeIndex(JNIEnv* env, const MetaMatrix& matrix, jobject node)
{
    LocalFrame frame(env, 16);
    OrgNodeWrapper nodeWrapper(env);
    nodeWrapper.attach(node);
    NodesetWrapper nodesetWrapper(env);
    nodesetWrapper.attach(nodeWrapper.getNodeset());
    const kvr::NodeSetID nodesetId = nodesetWrapper.getId();
    const std::string nodeId = nodeWrapper.stringMethod("getId");
    const int index = matrix.getNodeIndex(nodesetId, nodeId);
    // Callers can use the answer as an index without testing it, since a missing node throws.
    if (index < 0)
        throw kvr_exception("Could not find the source node [" + nodeId + "] in the nodeset: " + nodesetId.toString());
    return index;
}

// Fills, for each node set of subnet, the positions of its nodes in the node set of the same id in
// net. If one is missing there the call throws, and out keeps the entries made before it.
void computeNodeIndexMap(const EngineNetwork& net, const EngineNetwork& subnet, NodeIndexMap& out)
{
    out.clear();
    for (const CNodeSet& subset : subnet.nodeSets) {
        const auto found = net.getNodeSet(subset.id, false);
        if (found == net.nodeSets.end())
            throw kvr_exception("The subnet is not a sub-network of net, because of the nodeset: " +
                                subset.id.toString());
        kvr::netalgs::computeSubsetIndices(*found, subset, out[subset.id]);
    }
}

}  // namespace jni
