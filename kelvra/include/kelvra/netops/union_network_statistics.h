#pragma once
// A series of meta-networks united into one union network that remembers,
// for every node and edge, in how many networks of the series it occurred
// and in which network it occurred first; and the statistics of how the
// series accumulates (distinct nodes and edges seen after each network, the
// share of a baseline network covered, per network and cumulatively).
//
// The union network's graphs carry UnionEdgeData records
// ("kelvra/model/union_edge_data.h"). The engine is the generic Visitor
// with the cumulative events; Algorithm<N> is defined for
// N = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >.

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/union_edge_data.h"
#include "kelvra/xml/validate_attributes.h"

namespace kvr {
namespace union_network {

using UnionGraph = CSparseGraphT<node_and_edge_count_cumulative::UnionEdgeData,
                                 node_and_edge_count_cumulative::UnionEdgeData,
                                 SparseMatrixT<node_and_edge_count_cumulative::UnionEdgeData> >;
using UnionNet = CNetworkT<UnionGraph>;

// The network property that counts the networks a network stands for.
extern const char* const UNION_COUNT;  // "unionCount"

// The "unionCount" property when present, finite and not 0 (as an int);
// otherwise the network's number of sources. Instances: the sparse float
// network and the union network.
template <class Net>
int getUnionCount(const Net& network);
// Stores n as "unionCount", a number property created when missing.
template <class Net>
void setUnionCount(Net& network, int n);
// unionNetwork's count becomes max(1, count(input)) + count(unionNetwork).
template <class N, class U>
void incrementUnionCount(const N& input, U& unionNetwork);

namespace node_and_edge_count_cumulative {

struct UnionNodeData {
    int index = 0;         // the node's index in the union node set
    int count = 0;         // networks in which a node of that id occurred
    int firstNetwork = 0;  // 0-based position of the first of them
};

// Node id (ignoring case) -> its data.
using UnionNodeMap = std::map<kvr::string_lowercase, UnionNodeData>;

}  // namespace node_and_edge_count_cumulative

namespace basic {

// What the union engine does with the parts two networks share, whatever it
// records per node and edge: the input's sources join the union's (each
// source once by name); a node's attributes and source indices are united
// into its union node; the value of an edge met again is combined by the
// union method. Defined for N = the sparse float network and U = UnionNet.
template <class N, class U>
struct CombineEdgeSourcesAndAttributes {
    using Validator = kvr::xml::ValidateDynetmlAttributes<U>;

    // Adds the input's sources to the union's; positions[s] becomes the
    // union position of the input's source s.
    static void combineSources(const N& input, U& target, std::vector<int>& positions);
    // Unites the attributes of input node `inputNode` into union node
    // `unionNode` and adds its source indices, mapped through positions.
    static void combineNode(Validator& validator, const CNodeSet& input, int inputNode, CNodeSet& unionSet,
                            int unionNode, const std::vector<int>& positions);
    // The value of an edge met again: s + 1 for count; for average the mean
    // of v and `weight` networks of value s; else graphalgs::unionValue.
    static double combineEdgeValue(kvr::graphalgs::EUnion method, float v, float s, double weight);
};

}  // namespace basic

// The union engine: unites one network after another into `unionNetwork`,
// keeping a NodeData per union node (by id, ignoring case) and an EdgeData
// as the value of every union edge. The events say what is recorded when a
// node id or an edge is met for the first time or again:
//   NodeData{}(with `index` set by the engine): NewNodeEvent()(data, network)
//   ExistingNodeEvent()(data, network)         once per network and node id
//   EdgeData NewEdgeEvent()(value, network)    the record to store
//   ExistingEdgeEvent()(record, combinedValue, network)
// where `network` is the 0-based position of the network in the series and
// `combinedValue` the Combiner's combineEdgeValue of the new and the stored
// `value`. One object serves one thread at a time.
template <class N, class NodeData, class EdgeData, class NewNodeEvent, class ExistingNodeEvent, class NewEdgeEvent,
          class ExistingEdgeEvent, class Combiner>
class Visitor {
public:
    using Network = N;
    using UnionNetwork = CNetworkT<CSparseGraphT<EdgeData, EdgeData, SparseMatrixT<EdgeData> > >;
    using NodeMap = std::map<kvr::string_lowercase, NodeData>;
    using Validator = kvr::xml::ValidateDynetmlAttributes<UnionNetwork>;

    // One line per step when set.
    std::ostream* logStream = nullptr;
    // How the values of an edge met again combine: binary, sum, average
    // (running mean over the united networks), minimum, maximum, or count
    // (the value counts the networks holding the edge).
    kvr::graphalgs::EUnion unionMethod = kvr::graphalgs::UNION_SUM;
    // Per union node-set id.
    std::map<kvr::NodeSetID, NodeMap> nodeMaps;
    // Per node-set id of the network last united: input node index -> union
    // node index.
    std::map<kvr::NodeSetID, std::vector<int> > indexMaps;
    // Attribute identities and combine settings (text: replace, numbers: sum).
    Validator validator;
    // Networks united so far.
    int networkCount = 0;
    UnionNetwork unionNetwork;

    // Unites `input` into `target` (callers pass the visitor's own
    // unionNetwork). Throws "Nodeset <id> does not exist in the result
    // network.", "Row node set not found in the map.", "Column node set not
    // found in the map." or "NodeSet <id> does not exist in the union
    // network." when the bookkeeping does not match the union.
    void compute(const N& input, UnionNetwork& target);
    void compute(const N& input) { compute(input, unionNetwork); }

private:
    void log(const std::string& line) const;
    void uniteNodeSet(const CNodeSet& input, UnionNetwork& target, const std::vector<int>& sourcePositions);
    void uniteGraph(const typename N::Graph& input, UnionNetwork& target, double weight);
};

namespace node_and_edge_count_cumulative {

// A node id first met: in one network so far, that one.
struct NewNodeEvent {
    void operator()(UnionNodeData& data, int network) const
    {
        data.count = 1;
        data.firstNetwork = network;
    }
};

// A node id met again in a later network.
struct ExistingNodeEvent {
    void operator()(UnionNodeData& data, int) const { ++data.count; }
};

// An edge first met: its value, one network, that one.
struct NewEdgeEvent {
    UnionEdgeData operator()(float value, int network) const { return UnionEdgeData(value, 1, network); }
};

// An edge met again: the combined value, one network more; the first
// network stays.
struct ExistingEdgeEvent {
    void operator()(UnionEdgeData& edge, float combined, int) const
    {
        edge.value = combined;
        ++edge.count;
    }
};

// The cumulative union engine: per node and edge the number of networks it
// occurred in and the first of them. Defined for N = the sparse float
// network.
template <class N>
using Algorithm = Visitor<N, UnionNodeData, UnionEdgeData, NewNodeEvent, ExistingNodeEvent, NewEdgeEvent,
                          ExistingEdgeEvent, basic::CombineEdgeSourcesAndAttributes<N, UnionNet> >;

}  // namespace node_and_edge_count_cumulative

namespace statistics {

// Key -> vector of V, every vector of one common length, plus their sum.
// Instances: (NodeSetID, unsigned), (GraphID, unsigned), (GraphID, float),
// (GraphID, double).
template <class K, class V>
class VectorMap {
public:
    using Vector = std::vector<V>;
    using Map = std::map<K, Vector>;

    Map vectors;
    Vector sum;

    int length() const { return length_; }
    // Sets the common length; every vector is resized (new entries 0).
    void resizeVectors(int length);
    // The key's vector, a zero vector inserted when the key is new.
    Vector& getOrCreate(const K& key);
    // sum = the element-wise sum of all vectors (zeros when there is none).
    void createVectorSum();
    // createVectorSum, then the sum and every vector become running totals
    // from the front (v[i] = v[0] + ... + v[i]).
    void convertToPartialSums();
    // The same from the back (v[i] = v[i] + ... + v[last]).
    void convertToReversePartialSums();
    void getKeys(std::set<K>& out) const;
    void getKeys(std::vector<K>& out) const;
    void clear();

private:
    int length_ = 0;
};

// New nodes and edges per network of the series, as running totals:
// position k holds the distinct nodes (edges) seen in networks 0 .. k.
template <class Algorithm>
class Cumulative {
public:
    VectorMap<kvr::NodeSetID, unsigned> nodes;
    VectorMap<kvr::GraphID, unsigned> edges;

    void computeCumulativeNewNodeCount(const Algorithm& algorithm);
    void computeCumulativeNewEdgeCount(const Algorithm& algorithm);
};

// The share of a baseline network covered, per network of the series and
// cumulatively. The baseline is referenced, not owned.
template <class Algorithm, class N>
class CumulativeBaseline {
public:
    const N* baseline = nullptr;
    double baselineNodeCount = 0;
    double baselineEdgeCount = 0;
    std::vector<float> nodeFraction;
    std::vector<float> edgeFraction;
    std::vector<float> cumulativeNodeFraction;
    std::vector<float> cumulativeEdgeFraction;

    // Computes the cumulative fractions at once. Throws "Could not find the
    // baseline graph: <id>" when a union graph between shared nodes has no
    // baseline counterpart.
    CumulativeBaseline(const Algorithm& algorithm, const N& baseline);

    // Position k of the per-network fractions: the share of the baseline's
    // nodes and edges that `network` also holds.
    void computeFractionNodesAndEdges(int k, const N& network);
};

}  // namespace statistics
}  // namespace union_network
}  // namespace kvr
