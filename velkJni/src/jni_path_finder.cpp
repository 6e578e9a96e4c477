/*
 * Finds the nodes on shortest or nearly shortest paths between two nodes of a Java meta-matrix and
 * returns the path length with the sub-network they span. The data is loaded once into two shared
 * copies: metaMatrixView, a single graph that is searched and edited, and network, from which the
 * answer is cut. An option can exclude a node, force the route through it or steer away from its
 * surroundings; each case goes through computePathNodes and then createSubnetwork. Settings must
 * be in place before compute, and since edits to the view persist, the export builds a new finder
 * per call.
 */
#include "velkJni/jni_path_finder.h"

#include <algorithm>
#include <iostream>

#include "kelvra/algorithms/breadth_first_search.h"
#include "kelvra/algorithms/shortest_path_nodes.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/union_network.h"
#include "kelvra/string_utils.h"
#include "ulv_brenn_pellan_dll_Algorithms.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_sub_meta_matrix.h"

namespace jni {

namespace {

std::string lengthText(float length) { return kvr::util::toString(length); }

// Shared failure handler: the error goes to the print-out and Java gets null. The avoid search
// also returns null when no route opens, so null alone does not tell the two apart.
jobject failed(const kvr_exception& failure)
{
    printFailure(failure);
    return nullptr;
}

}  // namespace

PathFinder::PathFinder(JNIEnv* env_) : env(env_) {}

// Case is ignored. Unknown text is not an error but gives NONE, so a misspelt option leads to a
// plain path search.
int PathFinder::parseOption(const std::string& text)
{
    if (kvr::util::equalsNoCase(text, "exclude")) return EXCLUDE;
    if (kvr::util::equalsNoCase(text, "include")) return INCLUDE;
    if (kvr::util::equalsNoCase(text, "avoid")) return AVOID;
    return NONE;
}

jobject PathFinder::compute(jobject metaMatrix, jobject sourceNode, jobject targetNode)
{
    return guardExport(
        env,
        [&]() -> jobject {
            checkNotNull(metaMatrix, "MetaMatrix", "");
            checkNotNull(sourceNode, "source node", "");
            checkNotNull(targetNode, "target node", "");
            checkLowerBound(tolerance, 0.0f, "tolerance");
            computeMetaMatrix(metaMatrix);
            // Must follow the load, which fills the view. Only links are removed, so the node
            // indices looked up next remain valid.
            applyExcludeOption();
            const int source = getNodeIndex(env, metaMatrixView, sourceNode);
            const int target = getNodeIndex(env, metaMatrixView, targetNode);
            // These two options run their own searches and build their own answers; EXCLUDE has
            // already taken effect in the view and continues below with the plain search.
            if (option == AVOID) return computeAvoidOption(metaMatrix, source, target);
            if (option == INCLUDE) return computeIncludeOption(metaMatrix, source, target);
            PathNodes nodes;
            float length = 0;
            computePathNodes(source, target, nodes, length);
            NodeIndexMap nodeIndices;
            EngineNetwork subnetwork;
            createSubnetwork(length, nodes, nodeIndices, subnetwork);
            return createPathsObject(env, metaMatrix, lengthText(length), subnetwork, nodeIndices);
        },
        failed);
}

void PathFinder::computeMetaMatrix(jobject metaMatrix)
{
    BasicMetaMatrixMarshaller<EngineNetwork> reader(env);
    reader.marshall(metaMatrix, network);
    metaMatrixView.set(network);
    // Only the view is symmetrized; network keeps its links as read, and the sub-network builder
    // is told about directed separately.
    if (!directed) metaMatrixView.symmetrize("union");
    transformNegativeWeights();
}

void PathFinder::applyExcludeOption()
{
    if (option != EXCLUDE) return;
    removeEdgesForNode(getNodeIndex(env, metaMatrixView, optionNode), metaMatrixView);
}

// Treats the view and every graph of network alike, so that the links in the answer agree with
// those the search used. Unweighted searches leave the values as they are.
void PathFinder::transformNegativeWeights()
{
    if (!weighted) return;
    transformNegativeWeights(metaMatrixView);
    for (Graph& graph : network.graphs) transformNegativeWeights(graph);
}

// A link of -2 becomes 2 when negativeAsAbsolute is set and is removed otherwise.
void PathFinder::transformNegativeWeights(Graph& graph) const
{
    for (int row = 0; row < graph.rows(); ++row) {
        // Walked backwards so that a removal leaves the positions still to visit in place.
        for (int position = static_cast<int>(graph.edges.row(row).size()) - 1; position >= 0; --position) {
            float& value = graph.edges.row(row).value(static_cast<std::size_t>(position));
            // Written as a negated test, so zero and NaN both count as not negative and stay
            // untouched.
            if (!(value < 0)) continue;
            if (negativeAsAbsolute)
                value = -value;
            else
                graph.removeAlterByIndex(row, static_cast<std::uint64_t>(position));
        }
    }
}

// Fills nodes with the path's nodes and pathLength with the shortest length. Each entry holds a
// node, its distance from the source and its distance to the target. The list ends up in ascending
// node index, not in path order.
void PathFinder::computePathNodes(int source, int target, PathNodes& nodes, float& pathLength)
{
    nodes.clear();
    pathLength = 0;
    if (source == target) {
        // The path of no step: the one node, length 0.
        nodes.emplace_back(source, 0.0f, 0.0f);
        return;
    }
    // Exactly zero selects the search for strictly shortest paths; any other tolerance uses the
    // one that also accepts longer routes within it.
    if (tolerance == 0) {
        velk::utils::GeodesicPathNodesT<Graph> search;
        search.weighted = weighted;
        search.inverseWeights = inverseWeights;
        if (!search.compute(metaMatrixView, source, target, nodes))
            throw kvr_exception("Could not compute FindPaths algorithm");
        pathLength = search.distance;
    } else {
        velk::utils::ShortestPathNodesT<Graph> search(metaMatrixView);
        search.directed = directed;
        search.weighted = weighted;
        search.inverseWeights = inverseWeights;
        search.tolerance = tolerance;
        if (!search.compute(source, target, nodes)) throw kvr_exception("Could not compute FindPaths algorithm.");
        pathLength = search.shortest;
    }
    // Both end points are added here whatever the search found. computeAvoidOption builds on this
    // and takes more than two entries as a sign of an intermediate node.
    nodes.emplace_back(source, 0.0f, pathLength);
    nodes.emplace_back(target, pathLength, 0.0f);
    std::sort(nodes.begin(), nodes.end(),
              [](const kvr::graphalgs::PathNode& a, const kvr::graphalgs::PathNode& b) { return a.node < b.node; });
}

// Cuts the answer out of network, not out of the view, so links removed from the view influence
// which nodes are chosen but are still present in the source of the copy. nodeIndices is rebuilt
// for the caller, which passes it on when the Java object is made.
void PathFinder::createSubnetwork(float pathLength, const PathNodes& nodes, NodeIndexMap& nodeIndices,
                                  EngineNetwork& subnetwork)
{
    SubNetworkTolerance builder;
    builder.filter = pathEdgesOnly;
    builder.directed = directed;
    builder.tolerance = tolerance;
    builder.pathLength = pathLength;
    builder.weighted = weighted;
    builder.inverseWeights = inverseWeights;
    const kvr::netalgs::AcceptAllGraphFilter all;
    nodeIndices.clear();
    // Filtering to path edges needs each node's distances to judge a link, hence the extra value
    // map. Without the filter the node positions are enough.
    if (pathEdgesOnly) {
        SubNetworkTolerance::NodeValueMap values;
        velk::utils::computeNodeMaps<SubNetworkTolerance>(metaMatrixView, nodes, nodeIndices, values);
        builder.compute(network, all, nodeIndices, values, subnetwork);
    } else {
        std::vector<int> positions;
        positions.reserve(nodes.size());
        for (const auto& node : nodes) positions.push_back(node.node);
        metaMatrixView.getNodeSetMap(positions, nodeIndices);
        builder.compute(network, all, nodeIndices, subnetwork);
    }
}

// For the include option, whose two legs are merged before indices matter; the map made here is
// discarded.
void PathFinder::createSubnetwork(float pathLength, const PathNodes& nodes, EngineNetwork& subnetwork)
{
    NodeIndexMap nodeIndices;
    createSubnetwork(pathLength, nodes, nodeIndices, subnetwork);
}

// Cuts the node off in both directions, its own row first and then its entry in every other row.
// The node itself remains, without links, so no index shifts. A negative index is ignored.
void PathFinder::removeEdgesForNode(int node, Graph& graph)
{
    if (node < 0) return;
    if (node < graph.rows())
        for (int position = static_cast<int>(graph.edges.row(node).size()) - 1; position >= 0; --position)
            graph.removeAlterByIndex(node, static_cast<std::uint64_t>(position));
    for (int row = 0; row < graph.rows(); ++row) {
        const int position = graph.findIndexOfAlter(row, node);
        if (position >= 0) graph.removeAlterByIndex(row, static_cast<std::uint64_t>(position));
    }
}

// Reverses removeEdgesForNode from the saved copy, again in both directions. A link to a neighbour
// that is still stripped comes back too, so that neighbour becomes partly reachable again.
void PathFinder::restoreEdgesForNode(int node, const Graph& saved, Graph& working)
{
    if (node < 0) return;
    if (node < saved.rows())
        for (auto edge = saved.edgesBegin(node); edge != saved.edgesEnd(node); ++edge)
            working.setEdge(node, edge.alter(), edge.value());
    for (int row = 0; row < working.rows() && row < saved.rows(); ++row) {
        const int position = saved.findIndexOfAlter(row, node);
        if (position >= 0) working.setEdge(row, node, saved.getEdgeValue(row, node));
    }
}

// Searches two legs, source to option node and option node to target, and adds their lengths: 2
// and 3 give 5. The tolerance applies to each leg separately.
jobject PathFinder::computeIncludeOption(jobject metaMatrix, int source, int target)
{
    return guardExport(
        env,
        [&]() -> jobject {
            const int through = getNodeIndex(env, metaMatrixView, optionNode);
            PathNodes first;
            float firstLength = 0;
            computePathNodes(source, through, first, firstLength);
            EngineNetwork firstNetwork;
            createSubnetwork(firstLength, first, firstNetwork);
            PathNodes second;
            float secondLength = 0;
            computePathNodes(through, target, second, secondLength);
            EngineNetwork secondNetwork;
            createSubnetwork(secondLength, second, secondNetwork);
            EngineNetwork united;
            CUnionNetworkT<EngineNetwork> unite;
            unite.compute(firstNetwork, united);
            // Uses the same output as the call before, since united has to end up holding both
            // legs.
            unite.compute(secondNetwork, united);
            NodeIndexMap nodeIndices;
            // Each leg had its own index map, so the map for the answer is worked out afresh from
            // the union.
            computeNodeIndexMap(network, united, nodeIndices);
            return createPathsObject(env, metaMatrix, lengthText(firstLength + secondLength), united, nodeIndices);
        },
        failed);
}

// Strips the links of nodes close to the option node, then searches; while no route is found, it
// restores stripped surroundings one node at a time and searches again.
jobject PathFinder::computeAvoidOption(jobject metaMatrix, int source, int target)
{
    return guardExport(
        env,
        [&]() -> jobject {
            const int avoided = getNodeIndex(env, metaMatrixView, optionNode);
            // Has to be copied before any link is removed: distances are measured on it and
            // restoreEdgesForNode reads the old links from it.
            const MetaMatrix saved(metaMatrixView);
            using Search = kvr::graphalgs::BreadthFirstSearchT<Graph>;
            Search search(saved, 1e-08);
            // Distances from the option node are thus counted in steps, even when the path search
            // itself uses weights.
            search.weighted = false;
            search.compute(avoided);
            Search::ShortestPaths reached = search.getShortestPaths();
            std::sort(reached.begin(), reached.end());

            // Remove the neighbourhood nearer to the option node than the
            // nearer of the two end points.
            int limit = metaMatrixView.rows();
            // If the source was not reached, limit stays at the row count, which exceeds any
            // number of steps. This loop overwrites limit, so the comparison with the target has
            // to wait for the next one.
            for (const auto& entry : reached) {
                if (entry.node == source) limit = static_cast<int>(entry.distance);
            }
            for (const auto& entry : reached) {
                if (entry.node == target && entry.distance < limit) limit = static_cast<int>(entry.distance);
            }
            // With the source 3 steps away and the target 2, limit is 2 and the nodes at distance
            // 1 lose their links. The option node and both end points are spared.
            for (const auto& entry : reached)
                if (entry.distance < limit && entry.node != avoided && entry.node != source && entry.node != target)
                    removeEdgesForNode(entry.node, metaMatrixView);

            // Give nodes back, farthest index first, until a route opens.
            std::size_t cursor = reached.empty() ? 0 : reached.size() - 1;
            for (;;) {
                PathNodes nodes;
                float length = 0;
                computePathNodes(source, target, nodes, length);
                // The end points are in the list even when nothing connects them, so two entries
                // prove nothing; a direct link has to be checked for separately.
                if (nodes.size() > 2 || metaMatrixView.isEdge(source, target)) {
                    NodeIndexMap nodeIndices;
                    EngineNetwork subnetwork;
                    createSubnetwork(length, nodes, nodeIndices, subnetwork);
                    return createPathsObject(env, metaMatrix, lengthText(length), subnetwork, nodeIndices);
                }
                // Ends the loop with null once the cursor is back at 0, which also keeps the
                // unsigned cursor from wrapping below zero.
                if (reached.empty() || cursor == 0) return nullptr;
                restoreEdgesForNode(reached[cursor].node, saved, metaMatrixView);
                --cursor;
            }
        },
        failed);
}

}  // namespace jni

// Carries the Java arguments into a finder made for this one call. The guard here also covers
// reading the option text, which happens before compute sets up its own.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computePaths(
    JNIEnv* env, jclass, jobject metaMatrix, jobject sourceNode, jobject targetNode, jboolean pathEdgesOnly,
    jboolean directed, jboolean weighted, jboolean negativeAsAbsolute, jboolean inverseWeights, jstring option,
    jobject optionNode, jfloat tolerance)
{
    return jni::guardExport(
        env,
        [&]() -> jobject {
            jni::PathFinder finder(env);
            finder.pathEdgesOnly = pathEdgesOnly != JNI_FALSE;
            finder.directed = directed != JNI_FALSE;
            finder.weighted = weighted != JNI_FALSE;
            finder.negativeAsAbsolute = negativeAsAbsolute != JNI_FALSE;
            finder.inverseWeights = inverseWeights != JNI_FALSE;
            finder.tolerance = tolerance;
            // Text and node count only as a pair; if either is null, the finder keeps its default
            // option.
            if (option != nullptr && optionNode != nullptr) {
                finder.option = jni::PathFinder::parseOption(jni::getString(env, option));
                finder.optionNode = optionNode;
            }
            return finder.compute(metaMatrix, sourceNode, targetNode);
        },
        jni::failed);
}
