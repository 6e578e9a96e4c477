#pragma once
// Nodes on the shortest (or nearly shortest) paths between two nodes, path
// counts by length from one source, and the split of path nodes of a whole
// meta-matrix into per-node-set maps from which a sub-network is cut.
//
// All distances come from kvr::graphalgs::BreadthFirstSearchT. Every list of
// path nodes produced here is in ascending node order; a list never holds
// the source or the target themselves.
//
// The two path enumerators are exponential in the worst case. Each is
// bounded by its parameters (the tolerance of ShortestPathNodesT prunes every
// partial path that cannot finish within it; SingleSourceAllPathsT stops at
// `maxLength` edges) and both are cancellable: with a progress listener set,
// they poll it regularly and answer false when it asks to stop.
//
// Instantiated for G = CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <map>
#include <vector>

#include "kelvra/algorithms/breadth_first_search.h"
#include "kelvra/algorithms/path_node.h"
#include "kelvra/model/meta_matrix.h"
#include "kelvra/progress.h"

namespace velk {
namespace utils {

// The nodes on at least one shortest path from a source to a target.
template <class G>
class GeodesicPathNodesT {
public:
    using PathNode = kvr::graphalgs::PathNode;
    using PathNodes = kvr::graphalgs::PathNodes;

    bool weighted = false;        // edge values as lengths
    bool inverseWeights = false;  // length 1/value in a weighted search
    // The source-target distance of the last compute; 0 when unreachable.
    float distance = 0;

    // False when the graph is not unimodal, has no nodes, source or target
    // is not a node, or a search refuses (a negative weight). Unweighted on
    // a graph whose every edge has an equal reverse: two searches
    // (computeUndirected); otherwise one search from the source and one from
    // every node nearer than the target (computeDirected). An unreachable
    // target (or target = source) gives true with an empty list.
    bool compute(const G& graph, int source, int target, PathNodes& out);
    bool computeUndirected(const G& graph, int source, int target, PathNodes& out);
    bool computeDirected(const G& graph, int source, int target, PathNodes& out);
};

// Path counts by length from one source.
template <class G>
class SingleSourceAllPathsT : public kvr::Progressable {
public:
    // A partial path from the source.
    struct QueuePath {
        std::vector<int> path;  // the nodes from the source
        float length = 0;
        int last = -1;

        // The path [node] of length 0.
        explicit QueuePath(int node) : path(1, node), length(0), last(node) {}
        // `from` followed by `node`; the caller sets the length.
        QueuePath(const QueuePath& from, int node) : path(from.path), length(from.length), last(node)
        {
            path.push_back(node);
        }
    };

    // The longest path, in edges, that is counted; 0 means no limit.
    int maxLength = 0;

    // out := n x n (entries dropped); entry (v, k) = the number of simple
    // paths from the source to v with k edges (k <= maxLength when a limit
    // is set). False when the graph is not unimodal or has no nodes, the
    // source is not a node, or the listener cancelled (out then partial).
    bool compute(const G& graph, int source, G& out);
};

// The nodes on simple source-target paths whose length is within
// `tolerance` of the shortest, found by a breadth-first enumeration of
// paths that prunes every partial path that cannot finish in time.
template <class G>
class ShortestPathNodesT : public kvr::Progressable {
public:
    using PathNode = kvr::graphalgs::PathNode;
    using PathNodes = kvr::graphalgs::PathNodes;
    using Search = kvr::graphalgs::BreadthFirstSearchT<G>;
    using ShortestPath = typename Search::ShortestPath;
    using QueuePath = typename SingleSourceAllPathsT<G>::QueuePath;

    // The graph must outlive the object.
    explicit ShortestPathNodesT(const G& graph);
    ShortestPathNodesT(const ShortestPathNodesT&) = delete;
    ShortestPathNodesT& operator=(const ShortestPathNodesT&) = delete;
    ~ShortestPathNodesT() override;

    // False when the graph is not unimodal or has no nodes, source or target
    // is not a node, or the listener cancelled. An unreachable target (or target = source): true, with
    // `out` and `shortest` left as they were.
    bool compute(int source, int target, PathNodes& out);

    // The cached search distance from one node to another (a search from
    // `to` answers for an undirected graph); `out` gets the node asked for
    // and its distance. False when the other node is not reached or the
    // search was refused.
    bool findShortestPath(int from, int to, ShortestPath& out);
    // The same distance; throws "Could not find the alter." when there is none.
    float getDistance(int from, int to);

    // Whether enough nodes are known to stop the enumeration early: never
    // below 21 nodes; otherwise the share of the other nodes whose best
    // length lies within the tolerance must exceed 0.8 (weighted, or a
    // tolerance above 2) or be all of them.
    bool foundAllNodes(int source, int target) const;
    // out := every node whose best length is within the tolerance, with its
    // distances from the source and to the target.
    void createPathNodes(int source, int target, PathNodes& out);

    const G& graph;
    // Per node the length of the shortest found source-target path through it.
    std::vector<float> bestLength;
    // False: distances are symmetric, so a search from the target may
    // answer a question about the source.
    bool directed = true;
    bool weighted = false;
    bool inverseWeights = false;
    float infinity;
    float shortest = 0;   // the shortest source-target distance
    float tolerance = 0;  // how much longer an accepted path may be
    // One search per source asked so far, kept for the object's lifetime.
    std::map<int, Search> searches;
};

// Splits ascending path nodes numbered across the meta-matrix's node sets
// (in their order) into local node indices and (fromSource, toTarget) value
// pairs per node set. Every node set gets an entry in both maps; nodes past
// the last node set are ignored. Mode is CSubNetworkT<CNetworkT<G>,
// std::pair<int, int> > (values truncated toward zero) or
// jni::SubNetworkTolerance (float values). Throws "container is not sorted
// in ascending order" for an unsorted list.
template <class Mode, class G>
void computeNodeMaps(const MetaMatrixT<G>& metaMatrix, const kvr::graphalgs::PathNodes& nodes,
                     typename Mode::NodeMap& indexMap, typename Mode::ValueMap& valueMap);

}  // namespace utils
}  // namespace velk
