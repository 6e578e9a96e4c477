/*
 * Folds input networks one after another into a running union, then reports how nodes and links
 * accumulate over that sequence. A call to compute raises the union count, merges sources, unites
 * node sets and finally graphs; each step leaves index maps that the next one needs. Node and edge
 * records carry the index of a network, and the statistics classes tally records by that
 * firstNetwork index and turn the tallies into partial sums, on their own or as fractions of a
 * baseline network. The statistics read the engine's nodeMaps, networkCount and unionNetwork, so
 * they describe the union as it stands when they run.
 */
#include "kelvra/netops/union_network_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/union_network.h"
#include "union_edge_walk.h"

namespace kvr {
namespace union_network {

const char* const UNION_COUNT = "unionCount";

// Tells how many networks a network stands for. The stored property wins when it is usable;
// otherwise the length of the source list stands in, which is 0 for a network without sources.
template <class Net>
int getUnionCount(const Net& network)
{
    CAttributeCollectionT<CAttribute>::const_iterator it;
    if (network.properties.get(UNION_COUNT, it)) {
        // The number is read as a double and range-checked before the cast, because converting an
        // out-of-range double to int is undefined behaviour.
        const double value = it->data.number;
        // A count read from a file may be anything: only a finite value in
        // the int range counts.
        if (std::isfinite(value) && value > static_cast<double>(std::numeric_limits<int>::min()) &&
            value < static_cast<double>(std::numeric_limits<int>::max())) {
            const int count = static_cast<int>(value);
            // The cast drops the fraction, so 2.9 gives 2 while 0.5 gives 0. Zero is treated like
            // a missing property and falls through to the source list.
            if (count != 0) return count;
        }
    }
    return static_cast<int>(network.sources.sources.size());
}

// Creates the property on first use and overwrites it later, so a network holds a single running
// count rather than a growing list of attributes.
template <class Net>
void setUnionCount(Net& network, int n)
{
    CAttributeCollectionT<CAttribute>::iterator it;
    if (!network.properties.get(UNION_COUNT, it))
        it = network.properties.add(CAttribute(UNION_COUNT, AttributeType::NUMBER, true, CData(0.0)));
    it->data.set(n);
}

// An input counts for at least one network even with no property and no sources, while an input
// that is itself a union of 3 adds 3. The union's own count has no such floor, so an empty union
// starts from 0: a plain input then makes it 1.
template <class N, class U>
void incrementUnionCount(const N& input, U& unionNetwork)
{
    setUnionCount(unionNetwork, std::max(1, getUnionCount(input)) + getUnionCount(unionNetwork));
}

// ---------------------------------------------------------------------------
// What the engine does with shared sources, node attributes and edge values

namespace basic {

// Fills positions so that entry i is the union's index for the input's source i. The list is
// cleared first and gets one entry per input source, in order, which is what lets combineNode
// translate by plain indexing.
template <class N, class U>
void CombineEdgeSourcesAndAttributes<N, U>::combineSources(const N& input, U& target, std::vector<int>& positions)
{
    positions.clear();
    positions.reserve(input.sources.sources.size());
    for (const CSource& source : input.sources.sources) {
        int index = -1;
        target.sources.add(source, index);
        positions.push_back(index);
    }
}

// Serves both for nodes that already stood in the union and for ones just appended; in both cases
// unionNode must be an existing row of unionSet. Source indices outside the positions list are
// skipped.
template <class N, class U>
void CombineEdgeSourcesAndAttributes<N, U>::combineNode(Validator& validator, const CNodeSet& input, int inputNode,
                                                        CNodeSet& unionSet, int unionNode,
                                                        const std::vector<int>& positions)
{
    kvr::union_network::unionNodeAttributes(validator, input, inputNode, unionSet, unionNode);
    // Source indices are the input's positions: they are mapped onto the
    // union's source list, where the same sources may stand elsewhere.
    for (int s : input.nodeSources.get(inputNode).indices)
        if (s >= 0 && static_cast<std::size_t>(s) < positions.size())
            unionSet.nodeSources.addSourceIndex(unionNode, positions[static_cast<std::size_t>(s)]);
}

// Here v is the incoming value, s the stored one, and weight the number of networks s already
// stands for. It is called only when the union already has the edge; a new edge keeps its own
// value.
template <class N, class U>
double CombineEdgeSourcesAndAttributes<N, U>::combineEdgeValue(kvr::graphalgs::EUnion method, float v, float s,
                                                               double weight)
{
    switch (method) {
    case kvr::graphalgs::UNION_COUNT:
        // The incoming value plays no part: a stored 2 becomes 3 whatever v is.
        return static_cast<double>(s) + 1.0;
    case kvr::graphalgs::UNION_AVERAGE:
        // With weight 3, a stored mean of 2 and a new value of 6, this gives (6 + 3 * 2) / 4 = 3.
        return (static_cast<double>(v) + weight * static_cast<double>(s)) / (weight + 1.0);
    default:
        return kvr::graphalgs::unionValue(method, v, s);
    }
}

}  // namespace basic

// ---------------------------------------------------------------------------
// The union engine

#define KVR_UNION_VISITOR_TEMPLATE                                                                              \
    template <class N, class NodeData, class EdgeData, class NewNodeEvent, class ExistingNodeEvent,            \
              class NewEdgeEvent, class ExistingEdgeEvent, class Combiner>
// The two macros spell out the long parameter list for the out-of-class member definitions below
// and are undefined right after the last of them.
#define KVR_UNION_VISITOR \
    Visitor<N, NodeData, EdgeData, NewNodeEvent, ExistingNodeEvent, NewEdgeEvent, ExistingEdgeEvent, Combiner>

// A null stream turns logging off. std::endl flushes after each line, so progress is visible while
// a long union is still running.
KVR_UNION_VISITOR_TEMPLATE
void KVR_UNION_VISITOR::log(const std::string& line) const
{
    if (logStream != nullptr) *logStream << line << std::endl;
}

// Unites one more input into target. nodeMaps and networkCount carry over between calls, so
// successive calls must work on the same target, and the order of the calls decides which index a
// network gets.
KVR_UNION_VISITOR_TEMPLATE
void KVR_UNION_VISITOR::compute(const N& input, UnionNetwork& target)
{
    // Raised before anything else, so that networkCount - 1 is the zero-based index of the current
    // input throughout this call.
    ++networkCount;
    validator.validate(target);
    // The stored values stand for the networks already united: the average
    // weighs them by that count, giving the running mean.
    const double weight = static_cast<double>(std::max(1, getUnionCount(target)));
    // Must come before the sources are merged, because a target without the property is counted by
    // its source list. With 2 sources there and 1 new one in the input the count becomes 2 + 1 =
    // 3; after merging it would come out as 3 + 1 = 4.
    incrementUnionCount(input, target);

    log("Computing the union of network " + input.id + " and network " + target.id);

    std::vector<int> sourcePositions;
    Combiner::combineSources(input, target, sourcePositions);

    // These maps translate the current input's node positions and mean nothing for the next input,
    // unlike nodeMaps, which lasts as long as the union.
    indexMaps.clear();
    for (const CNodeSet& nodeSet : input.nodeSets) {
        if (target.getNodeSet(nodeSet.id, false) == target.nodeSets.end()) {
            log("Network 1 alone contains node set = " + nodeSet.id.type);
            // The set is added empty; uniteNodeSet then treats the input's nodes as new and
            // appends them, so both cases share one path.
            target.addNodeSet(CNodeSet(nodeSet.id, 0));
        } else {
            log("Both networks contain node set = " + nodeSet.id.type);
        }
        uniteNodeSet(nodeSet, target, sourcePositions);
    }

    // Graphs wait until all node sets are united: they translate rows and columns through
    // indexMaps, and a new graph takes its size from the final node counts.
    for (const auto& graph : input.graphs) uniteGraph(graph, target, weight);
}

// Maps each input node to its union index and appends the unknown ones in one batch. nodeMaps must
// agree with the target's node order, since a node is recognised only through that map: one that
// stands in the target but not in the map is appended as new.
KVR_UNION_VISITOR_TEMPLATE
void KVR_UNION_VISITOR::uniteNodeSet(const CNodeSet& input, UnionNetwork& target,
                                     const std::vector<int>& sourcePositions)
{
    const auto unionSet = target.getNodeSet(input.id, false);
    if (unionSet == target.nodeSets.end())
        throw kvr_exception("Nodeset " + input.id.toString() + " does not exist in the result network.");

    const int n = static_cast<int>(input.nodeIds.size());
    std::vector<int>& positions = indexMaps[input.id];
    positions.assign(static_cast<std::size_t>(n), -1);
    NodeMap& nodes = nodeMaps[unionSet->id];
    // The size before appending. Existing nodes have indices below m, and new ones are numbered
    // from m upwards in order of first appearance.
    const int m = static_cast<int>(unionSet->nodeIds.size());
    const int network = networkCount - 1;

    // An id listed twice in one input counts once for this network.
    std::vector<char> seen(static_cast<std::size_t>(m), 0);
    std::vector<int> collected;
    for (int k = 0; k < n; ++k) {
        const kvr::string_lowercase& nodeId = input.nodeIds[static_cast<std::size_t>(k)];
        auto found = nodes.find(nodeId);
        if (found == nodes.end()) {
            NodeData data;
            // The final index is fixed before the node exists in the union. The append loop below
            // hands out m + p in the same order, so the two must stay in step. With m = 2 and
            // input ids A, X, X, where A is union node 0, positions becomes 0, 2, 2 and only one
            // node is collected.
            data.index = m + static_cast<int>(collected.size());
            NewNodeEvent()(data, network);
            positions[static_cast<std::size_t>(k)] = data.index;
            nodes.emplace(nodeId, data);
            collected.push_back(k);
            // Keeps seen as long as the future node list and marks the new node as handled, so a
            // repeat of its id later in this input is mapped but not counted again.
            seen.push_back(1);
            continue;
        }
        NodeData& data = found->second;
        // Set before the duplicate test, so that a repeated id still gets a valid position and its
        // links reach the same union node.
        positions[static_cast<std::size_t>(k)] = data.index;
        // Guards the indexing of seen and of the union set against a node map that has got out of
        // step with the target.
        if (data.index < 0 || data.index >= static_cast<int>(seen.size()))
            throw kvr_exception("Nodeset " + input.id.toString() + " does not exist in the result network.");
        if (seen[static_cast<std::size_t>(data.index)] != 0) continue;
        seen[static_cast<std::size_t>(data.index)] = 1;
        ExistingNodeEvent()(data, network);
        Combiner::combineNode(validator, input, k, *unionSet, data.index, sourcePositions);
    }

    if (collected.empty()) return;
    // Growing once for the whole batch avoids a resize per node. It has to happen before ids and
    // attributes are written, because those rows do not exist earlier.
    target.appendNodes(unionSet, static_cast<int>(collected.size()));
    for (std::size_t p = 0; p < collected.size(); ++p) {
        const int k = collected[p];
        const int j = m + static_cast<int>(p);
        unionSet->setNodeId(j, input.nodeIds[static_cast<std::size_t>(k)]);
        Combiner::combineNode(validator, input, k, *unionSet, j, sourcePositions);
    }
}

// Adds one input graph to the union graph with the same id, creating that graph when needed. Both
// of its node sets must have passed through uniteNodeSet in this same compute call, otherwise the
// lookups throw.
KVR_UNION_VISITOR_TEMPLATE
void KVR_UNION_VISITOR::uniteGraph(const typename N::Graph& input, UnionNetwork& target, double weight)
{
    const auto rows = indexMaps.find(input.id.type.source);
    if (rows == indexMaps.end()) throw kvr_exception("Row node set not found in the map.");
    const auto cols = indexMaps.find(input.id.type.target);
    if (cols == indexMaps.end()) throw kvr_exception("Column node set not found in the map.");

    auto graph = target.getGraph(input.id, false);
    if (graph == target.graphs.end()) {
        const auto source = target.getNodeSet(input.id.type.source, false);
        if (source == target.nodeSets.end())
            throw kvr_exception("NodeSet " + input.id.type.source.toString() + " does not exist in the union network.");
        const auto dest = target.getNodeSet(input.id.type.target, false);
        if (dest == target.nodeSets.end())
            throw kvr_exception("NodeSet " + input.id.type.target.toString() + " does not exist in the union network.");
        // Sized by the union's node sets, not the input's, because the mapped indices may point at
        // nodes that came from earlier networks.
        graph = target.addGraph(input.id, static_cast<int>(source->nodeIds.size()),
                                static_cast<int>(dest->nodeIds.size()));
        graph->matrixProperties = input.matrixProperties;
        // Overrides the copied flag: whether the union holds plain 0/1 links depends on the union
        // method, not on the first input that brought the graph.
        graph->matrixProperties.binary = unionMethod == kvr::graphalgs::UNION_BINARY;
    } else {
        // Symmetry survives only while all united graphs have it, whereas a single graph that
        // allows self-links is enough to allow them in the union.
        graph->matrixProperties.symmetric = graph->matrixProperties.symmetric && input.matrixProperties.symmetric;
        graph->matrixProperties.diagonal = graph->matrixProperties.diagonal || input.matrixProperties.diagonal;
    }

    const std::vector<int>& rowMap = rows->second;
    const std::vector<int>& colMap = cols->second;
    // The maps have one entry per node of the input sets, so this check keeps the row and column
    // lookups below within bounds.
    if (static_cast<std::size_t>(input.rows()) > rowMap.size() ||
        static_cast<std::size_t>(input.cols()) > colMap.size())
        throw kvr_exception("The graph " + input.id.id + " is larger than its node sets.");

    // Links of a binary input, and all links when counting, enter as 1. A link present in two
    // networks is thus stored as 1 and then raised to 2 by combineEdgeValue.
    const bool binary = input.matrixProperties.binary || unionMethod == kvr::graphalgs::UNION_COUNT;
    const int network = networkCount - 1;
    for (int i = 0; i < input.rows(); ++i) {
        const auto& row = input.edges.row(i);
        const int r = rowMap[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int c = colMap[static_cast<std::size_t>(row.index(k))];
            // Catches a union graph whose size lags behind its node sets, before anything is
            // written outside it. Links already united by then stay in the target.
            if (r < 0 || c < 0 || r >= graph->rows() || c >= graph->cols())
                throw kvr_exception("The graph " + input.id.id + " does not fit its union graph.");
            const float v = binary ? 1.0f : static_cast<float>(row.value(k));
            // The result is a position within the row's sparse storage, not a column number, which
            // is why it is used below with value() and not as a column.
            const int at = graph->findIndexOfAlter(r, c);
            if (at < 0) {
                graph->setEdge(r, c, NewEdgeEvent()(v, network));
                continue;
            }
            EdgeData& stored = graph->edges.row(r).value(static_cast<std::size_t>(at));
            const double combined = Combiner::combineEdgeValue(unionMethod, v, stored.value, weight);
            // The event receives the stored record itself, so it can update the value and its
            // other fields in place.
            ExistingEdgeEvent()(stored, static_cast<float>(combined), network);
        }
    }
}

#undef KVR_UNION_VISITOR
#undef KVR_UNION_VISITOR_TEMPLATE

// ---------------------------------------------------------------------------
// Statistics

namespace statistics {

// Changes the common length shared by all vectors and the sum. Existing counts are kept, new slots
// are zero, and shrinking drops the tail; a negative length counts as 0.
template <class K, class V>
void VectorMap<K, V>::resizeVectors(int length)
{
    if (length < 0) length = 0;
    if (length == length_) return;
    length_ = length;
    for (auto& entry : vectors) entry.second.resize(static_cast<std::size_t>(length), V(0));
    sum.resize(static_cast<std::size_t>(length), V(0));
}

// A new key starts with length_ zeros, so the length has to be set before filling; with length 0
// there would be no slots to count in.
template <class K, class V>
typename VectorMap<K, V>::Vector& VectorMap<K, V>::getOrCreate(const K& key)
{
    auto it = vectors.find(key);
    if (it == vectors.end()) it = vectors.emplace(key, Vector(static_cast<std::size_t>(length_), V(0))).first;
    return it->second;
}

template <class K, class V>
void VectorMap<K, V>::createVectorSum()
{
    sum.assign(static_cast<std::size_t>(length_), V(0));
    for (const auto& entry : vectors)
        for (std::size_t i = 0; i < sum.size() && i < entry.second.size(); ++i) sum[i] += entry.second[i];
}

// Turns per-network counts into running totals: 2, 0, 1 becomes 2, 2, 3. The conversion is in
// place and not repeatable, since a second call would accumulate the totals again and give 2, 4,
// 7.
template <class K, class V>
void VectorMap<K, V>::convertToPartialSums()
{
    // The sum is taken from the raw counts and then accumulated like the others. Building it after
    // the vectors were converted would accumulate it twice.
    createVectorSum();
    auto front = [](Vector& v) {
        for (std::size_t i = 1; i < v.size(); ++i) v[i] += v[i - 1];
    };
    front(sum);
    for (auto& entry : vectors) front(entry.second);
}

// Accumulates from the end, so slot i holds the total of slots i and later: 2, 0, 1 becomes 3, 1,
// 1. Like the forward version it replaces the raw counts.
template <class K, class V>
void VectorMap<K, V>::convertToReversePartialSums()
{
    createVectorSum();
    auto back = [](Vector& v) {
        // The test compares before decrementing, so i runs from size - 1 down to 1 and vectors of
        // length 0 or 1 are left alone, despite the unsigned index.
        for (std::size_t i = v.size(); i-- > 1;) v[i - 1] += v[i];
    };
    back(sum);
    for (auto& entry : vectors) back(entry.second);
}

template <class K, class V>
void VectorMap<K, V>::getKeys(std::set<K>& out) const
{
    out.clear();
    for (const auto& entry : vectors) out.insert(entry.first);
}

template <class K, class V>
void VectorMap<K, V>::getKeys(std::vector<K>& out) const
{
    out.clear();
    for (const auto& entry : vectors) out.push_back(entry.first);
}

// Drops the keys but keeps the length, so the map can be refilled without another resize.
template <class K, class V>
void VectorMap<K, V>::clear()
{
    vectors.clear();
    sum.assign(static_cast<std::size_t>(length_), V(0));
}

// Tallies nodes by firstNetwork and accumulates, so slot k covers the nodes that had appeared by
// network k. If two nodes came with network 0 and one with network 2, the result is 2, 2, 3.
template <class Algorithm>
void Cumulative<Algorithm>::computeCumulativeNewNodeCount(const Algorithm& algorithm)
{
    nodes.resizeVectors(algorithm.networkCount);
    // Starting from empty makes a repeated call a fresh count; otherwise it would add to totals
    // that were already accumulated.
    nodes.clear();
    for (const auto& [id, map] : algorithm.nodeMaps) {
        auto& v = nodes.getOrCreate(id);
        for (const auto& entry : map) detail::addAt(v, entry.second.firstNetwork);
    }
    nodes.convertToPartialSums();
}

// The edge counterpart of the node count, keyed by graph. It reads firstNetwork from the edge
// records themselves, so no separate edge map is needed.
template <class Algorithm>
void Cumulative<Algorithm>::computeCumulativeNewEdgeCount(const Algorithm& algorithm)
{
    edges.resizeVectors(algorithm.networkCount);
    edges.clear();
    for (const auto& graph : algorithm.unionNetwork.graphs) {
        auto& v = edges.getOrCreate(graph.id);
        // The callback gets a row and a position within that row's storage, not a column.
        detail::forEachCountedEdge(graph, [&](int r, std::size_t k) {
            detail::addAt(v, graph.edges.row(r).value(k).firstNetwork);
        });
    }
    edges.convertToPartialSums();
}

// Computes the cumulative coverage of the baseline once, from the union as it is now; networks
// united later do not show up. Only the baseline's address is kept, so the baseline must outlive
// this object for computeFractionNodesAndEdges to work.
template <class Algorithm, class N>
CumulativeBaseline<Algorithm, N>::CumulativeBaseline(const Algorithm& algorithm, const N& baseline_)
    : baseline(&baseline_)
{
    const int n = std::max(0, algorithm.networkCount);
    for (const CNodeSet& set : baseline_.nodeSets) baselineNodeCount += static_cast<double>(set.nodeIds.size());
    baselineEdgeCount = kvr::netmeasures::numberOfEdges(baseline_, kvr::netalgs::AcceptAllGraphFilter());
    // These two hold per-network fractions and stay 0 until computeFractionNodesAndEdges is called
    // for that position. Their length, fixed here, is the valid range of k.
    nodeFraction.assign(static_cast<std::size_t>(n), 0.0f);
    edgeFraction.assign(static_cast<std::size_t>(n), 0.0f);

    // The nodes the union shares with the baseline, per node set:
    // (union index, baseline index).
    std::map<kvr::NodeSetID, kvr::netalgs::IntersectionNodes> shared;
    const UnionNet& unionNetwork = algorithm.unionNetwork;
    for (const CNodeSet& set : unionNetwork.nodeSets) {
        const auto other = baseline_.getNodeSet(set.id, false);
        if (other == baseline_.nodeSets.end()) continue;
        shared[set.id].compute(set, *other);
    }

    std::vector<unsigned> nodes(static_cast<std::size_t>(n), 0);
    for (const CNodeSet& set : unionNetwork.nodeSets) {
        const auto s = shared.find(set.id);
        const auto map = algorithm.nodeMaps.find(set.id);
        if (s == shared.end() || map == algorithm.nodeMaps.end()) continue;
        // Only nodes the baseline also has are tallied, so the resulting fraction measures
        // coverage of the baseline and not growth of the union.
        for (const auto& pair : s->second.pairs) {
            const auto data = map->second.find(set.nodeIds[static_cast<std::size_t>(pair.first)]);
            if (data != map->second.end()) detail::addAt(nodes, data->second.firstNetwork);
        }
    }

    std::vector<unsigned> edges(static_cast<std::size_t>(n), 0);
    for (const auto& graph : unionNetwork.graphs) {
        const auto rows = shared.find(graph.id.type.source);
        const auto cols = shared.find(graph.id.type.target);
        if (rows == shared.end() || cols == shared.end() || rows->second.pairs.empty() || cols->second.pairs.empty())
            continue;
        // A baseline without this graph has no link of it to cover; an
        // anchor network need not hold every graph of the union.
        const auto other = baseline_.getGraph(graph.id, false);
        if (other == baseline_.graphs.end()) continue;
        // Translates union columns to baseline columns with one lookup per link; -1 marks a column
        // whose node the baseline lacks.
        std::vector<int> columnMap(static_cast<std::size_t>(graph.cols()), -1);
        for (const auto& pair : cols->second.pairs)
            if (pair.first >= 0 && pair.first < graph.cols()) columnMap[static_cast<std::size_t>(pair.first)] = pair.second;
        const bool unimodal = graph.unimodal();
        const bool lowerOnly = unimodal && graph.matrixProperties.symmetric;
        const bool loops = graph.matrixProperties.diagonal;
        for (const auto& pair : rows->second.pairs) {
            const int r = pair.first;
            const int br = pair.second;
            if (r < 0 || r >= graph.rows() || br < 0 || br >= other->rows()) continue;
            const auto& row = graph.edges.row(r);
            for (std::size_t k = 0; k < row.size(); ++k) {
                const int c = row.index(k);
                // Equal row and column indices mean a self-link only when both sides are the same
                // node set; in a two-set graph they are different nodes and must count.
                if (unimodal && c == r && !loops) continue;
                // In a symmetric graph the lower triangle stands for both directions, so a link
                // between nodes 1 and 3 counts at row 3 and not at row 1. Leaving the loop instead
                // of skipping relies on column indices rising along the row.
                if (lowerOnly && c > r) break;
                const int bc = columnMap[static_cast<std::size_t>(c)];
                if (bc < 0 || bc >= other->cols()) continue;
                // A baseline entry with value 0 counts as no link. The tally goes to the network
                // recorded on the union's edge, since the baseline knows nothing of the sequence.
                if (other->getEdgeValue(br, bc) != 0.0f) detail::addAt(edges, row.value(k).firstNetwork);
            }
        }
    }

    // Plain tallies become running totals before the division. With 4 baseline nodes and tallies
    // 2, 0, 1 the totals 2, 2, 3 give the fractions 0.5, 0.5 and 0.75.
    for (std::size_t i = 1; i < nodes.size(); ++i) nodes[i] += nodes[i - 1];
    for (std::size_t i = 1; i < edges.size(); ++i) edges[i] += edges[i - 1];
    cumulativeNodeFraction.assign(static_cast<std::size_t>(n), 0.0f);
    cumulativeEdgeFraction.assign(static_cast<std::size_t>(n), 0.0f);
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        // An empty baseline leaves the fractions at 0 instead of dividing by zero.
        if (baselineNodeCount > 0)
            cumulativeNodeFraction[k] = static_cast<float>(static_cast<double>(nodes[k]) / baselineNodeCount);
        if (baselineEdgeCount > 0)
            cumulativeEdgeFraction[k] = static_cast<float>(static_cast<double>(edges[k]) / baselineEdgeCount);
    }
}

// Measures how much of the baseline a single network covers on its own, independent of the union.
// Position k must lie within the network count at construction, otherwise it throws before copying
// anything.
template <class Algorithm, class N>
void CumulativeBaseline<Algorithm, N>::computeFractionNodesAndEdges(int k, const N& network)
{
    if (k < 0 || static_cast<std::size_t>(k) >= nodeFraction.size())
        throw kvr_exception("Invalid network position: " + std::to_string(k));
    // The intersection works on a copy, so the caller's network stays as it was, at the cost of
    // duplicating it on each call.
    N copy(network);
    CIntersectNetworkT<N> intersect;
    intersect.compute(*baseline, copy);
    double nodes = 0;
    for (const CNodeSet& set : copy.nodeSets) nodes += static_cast<double>(set.nodeIds.size());
    const double edges = kvr::netmeasures::numberOfEdges(copy, kvr::netalgs::AcceptAllGraphFilter());
    if (baselineNodeCount > 0) nodeFraction[static_cast<std::size_t>(k)] = static_cast<float>(nodes / baselineNodeCount);
    if (baselineEdgeCount > 0) edgeFraction[static_cast<std::size_t>(k)] = static_cast<float>(edges / baselineEdgeCount);
}

}  // namespace statistics

// ---------------------------------------------------------------------------

using SparseFloatNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using CumulativeAlgorithm = node_and_edge_count_cumulative::Algorithm<SparseFloatNet>;

// The template bodies live in this source file, so other translation units can link only against
// the combinations instantiated here. A new network type or event set needs its own line.
template int getUnionCount<SparseFloatNet>(const SparseFloatNet&);
template int getUnionCount<UnionNet>(const UnionNet&);
template void setUnionCount<SparseFloatNet>(SparseFloatNet&, int);
template void setUnionCount<UnionNet>(UnionNet&, int);
template void incrementUnionCount<SparseFloatNet, UnionNet>(const SparseFloatNet&, UnionNet&);
// Allows a plain sparse network to serve as the union as well, for the count only; the engine
// below is instantiated for UnionNet targets.
template void incrementUnionCount<SparseFloatNet, SparseFloatNet>(const SparseFloatNet&, SparseFloatNet&);

template struct basic::CombineEdgeSourcesAndAttributes<SparseFloatNet, UnionNet>;
template class Visitor<SparseFloatNet, node_and_edge_count_cumulative::UnionNodeData,
                       node_and_edge_count_cumulative::UnionEdgeData, node_and_edge_count_cumulative::NewNodeEvent,
                       node_and_edge_count_cumulative::ExistingNodeEvent, node_and_edge_count_cumulative::NewEdgeEvent,
                       node_and_edge_count_cumulative::ExistingEdgeEvent,
                       basic::CombineEdgeSourcesAndAttributes<SparseFloatNet, UnionNet> >;

namespace statistics {
template class VectorMap<kvr::NodeSetID, unsigned>;
template class VectorMap<kvr::GraphID, unsigned>;
template class VectorMap<kvr::GraphID, float>;
template class VectorMap<kvr::GraphID, double>;
template class Cumulative<CumulativeAlgorithm>;
template class CumulativeBaseline<CumulativeAlgorithm, SparseFloatNet>;
}  // namespace statistics

}  // namespace union_network
}  // namespace kvr
