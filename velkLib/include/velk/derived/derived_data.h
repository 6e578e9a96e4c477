#pragma once
// The schema-independent toolkit of derived network data: build requests
// for one derived graph (MeasureGraph) or one derived node attribute
// (OutputAttribute), the product builders (fold, multiply,
// multiply_transpose1), the degree-sum attribute builder, the attribute
// writer and removeAttribute.
//
// Net is the target the data goes to: the working network
// (velk::DerivedDataNetwork), an INetCache, or a CNetCache (seen through its
// INetCache operations). Graphs in all three are derived_data::Graph.
//
// Products refuse (answer false, result untouched) when the operands do not
// fit: A·B needs A non-empty, B with columns and A.cols == B.rows; Aᵀ·B
// needs A non-empty, B with columns and equal row counts; P·Pᵀ needs P
// non-empty. A product whose shape differs from the derived graph it should
// fill (inputs whose sizes disagree with the derived graph's node sets) is
// refused the same way, so a graph never disagrees with its node sets.
//
// No locks: everything runs on the caller's thread.

#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "velk/derived/derive_net_data.h"
#include "velk/netcache/measure_computer.h"

namespace velk {
namespace derived_data {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Network = velk::DerivedDataNetwork;

// --- Lookups and additions shared by the network and the cache forms.
// A CNetCache binds to the INetCache overloads.

// nullptr when missing.
const CNodeSet* findNodeSet(const Network& net, const kvr::NodeSetID& id);
const CNodeSet* findNodeSet(const INetCache& net, const kvr::NodeSetID& id);
const Graph* findGraph(const Network& net, const kvr::GraphID& id);
const Graph* findGraph(const INetCache& net, const kvr::GraphID& id);
// A node set with that id and type and no nodes.
void addEmptyNodeSet(Network& net, const kvr::NodeSetID& id);
void addEmptyNodeSet(INetCache& net, const kvr::NodeSetID& id);
// An empty graph sized by its (existing) node sets.
Graph& addEmptyGraph(Network& net, const kvr::GraphID& id);
Graph& addEmptyGraph(INetCache& net, const kvr::GraphID& id);

// --- Products on graphs already at hand; same refusals as above. `out`
// receives only the product's entries and size (its id and flags stay).
bool multiplyGraphs(const Graph& a, const Graph& b, Graph& out);             // A·B
bool multiplyTranspose1Graphs(const Graph& a, const Graph& b, Graph& out);   // Aᵀ·B
bool multiplyTranspose2Graphs(const Graph& a, const Graph& b, Graph& out);   // A·Bᵀ

// A derived one-mode graph allows self-loops exactly when its diagonal
// holds a value (a self-mention, a self-citation): only the builder's data
// can put one there, and a flag with no diagonal behind it would count n²
// cells in every density and degree scale. A two-mode graph is left as it is.
void allowSelfLoopsWhereDataHasThem(Graph& graph);

// A request to build one derived graph in `net` under `id` (which outlives
// the request).
template <class Net>
class MeasureGraph {
public:
    MeasureGraph(Net& net_, const kvr::GraphID& id_) : net(net_), id(id_) {}

    // Both node sets of the id are present and no graph has the id.
    bool canCreate() const;
    // Adds missing node sets (no nodes), then an empty graph sized by them.
    // A graph with the id already present makes the target throw
    // kvr_exception "Could not add the graph because a graph with the same
    // id exists: <id>".
    Graph& create();

    Net& net;
    const kvr::GraphID& id;
};

struct FoldOptions {
    bool transpose = false;       // fold the columns (Pᵀ's rows) instead of the rows
    bool binarize = false;        // count every nonzero value as 1
    bool removeDiagonal = false;  // drop self-pairs from the result
};

// P·Pᵀ of the source graph (P its transpose and/or binarised copy as the
// options ask; an undirected source is not transposed, a binary one not
// binarised) into a new derived graph. False without adding anything when
// the source is missing or the derived graph exists; false with the derived
// graph left empty when the product refuses.
template <class Net>
bool fold(Net& net, const kvr::GraphID& source, FoldOptions options, MeasureGraph<Net>& request);

// A·B. Request form: false without adding anything when an input is
// missing; otherwise creates the derived graph (without checking that it is
// absent) and answers the product's result. Graph form: fills `out`.
template <class Net>
bool multiply(Net& net, const kvr::GraphID& a, const kvr::GraphID& b, MeasureGraph<Net>& request);
template <class Net>
bool multiply(const Net& net, const kvr::GraphID& a, const kvr::GraphID& b, Graph& out);

// Aᵀ·B, the same two forms.
template <class Net>
bool multiply_transpose1(Net& net, const kvr::GraphID& a, const kvr::GraphID& b, MeasureGraph<Net>& request);
template <class Net>
bool multiply_transpose1(const Net& net, const kvr::GraphID& a, const kvr::GraphID& b, Graph& out);

// The (unnormalised) degree centrality of the graph for `weighted` and
// `type` into `values`, one per node of the counted node set (rows for the
// out/row types, columns otherwise). False when the graph is missing or the
// degree computation refuses. Throws kvr_exception
// "createDegreeAttribute: graph nodeset must match attribute nodeset." when
// the counted node set is not info's node set.
template <class Net>
bool createDegreeAttribute(const Net& net, const kvr::GraphID& graph, bool weighted,
                           kvr::graphmeasures::EDegreeType type, const velk::DerivedAttributeInfo& info,
                           std::vector<float>& values);

// Stores one float per node as the attribute named by `info` on its node
// set. The network form replaces a column of that name by a single-valued
// number column; a vector of the wrong length prints "Cannot assign
// attribute vector: wrong size" and answers false. The cache form answers
// INetCache::addNodeAttribute.
template <class Net>
struct OutputAttributeCreator {
    bool operator()(Net& net, const velk::DerivedAttributeInfo& info, const std::vector<float>& values) const;
};

// A request to build one derived node attribute.
template <class Net, class Creator = OutputAttributeCreator<Net> >
class OutputAttribute {
public:
    OutputAttribute(Net& net_, const velk::DerivedAttributeInfo& info_) : net(net_), info(info_) {}

    // The node set is present and some node has a value of the attribute.
    bool exists() const;
    // The node set is present and no node has a value of the attribute.
    bool canCreate() const;
    bool create(const std::vector<float>& values) const { return Creator()(net, info, values); }

    Net& net;
    const velk::DerivedAttributeInfo& info;
};

// Removes the node attribute named by `info` from its node set, when the
// node set exists (working network only: a cache keeps its attributes).
void removeAttribute(Network& net, const velk::DerivedAttributeInfo& info);

}  // namespace derived_data
}  // namespace velk
