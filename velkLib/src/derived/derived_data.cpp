#include "velk/derived/derived_data.h"

#include <algorithm>
#include <iostream>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/sparse_matrix_eigen.h"
#include "velk/netcache/net_cache.h"

namespace velk {

kvr::GraphID createGraphId(const kvr::NodeSetID& source, const kvr::NodeSetID& target, const std::string& name)
{
    const std::string text = name.empty() ? source.toString() + " x " + target.toString() : name;
    return kvr::GraphID(source, target, text);
}

namespace derived_data {

// ---------------------------------------------------------------------------
// Lookups and additions

const CNodeSet* findNodeSet(const Network& net, const kvr::NodeSetID& id)
{
    const auto it = net.getNodeSet(id, false);
    return it == net.nodeSets.end() ? nullptr : &*it;
}

const CNodeSet* findNodeSet(const INetCache& net, const kvr::NodeSetID& id)
{
    const auto it = net.getNodeSet(id);
    return it == net.endNodeSets() ? nullptr : &*it;
}

const Graph* findGraph(const Network& net, const kvr::GraphID& id)
{
    const auto it = net.getGraph(id, false);
    return it == net.graphs.end() ? nullptr : &*it;
}

const Graph* findGraph(const INetCache& net, const kvr::GraphID& id)
{
    const auto it = net.getGraph(id);
    return it == net.endGraphs() ? nullptr : &*it;
}

void addEmptyNodeSet(Network& net, const kvr::NodeSetID& id) { net.addNodeSet(id, 0); }

void addEmptyNodeSet(INetCache& net, const kvr::NodeSetID& id) { net.addNodeSet(id); }

Graph& addEmptyGraph(Network& net, const kvr::GraphID& id) { return *net.addGraph(id); }

Graph& addEmptyGraph(INetCache& net, const kvr::GraphID& id) { return *net.addGraph(id); }

void allowSelfLoopsWhereDataHasThem(Graph& graph)
{
    if (!graph.unimodal()) return;
    bool loops = false;
    const int n = std::min(graph.rows(), graph.cols());
    for (int i = 0; i < n && !loops; ++i) loops = graph.isEdge(i, i);
    graph.matrixProperties.diagonal = loops;
}

// ---------------------------------------------------------------------------
// Products

namespace {

enum class Product { AB, AtB, ABt };

bool product(Product kind, const Graph& a, const Graph& b, Graph& out)
{
    using sparse_matrix::EigenSparse;
    EigenSparse<float> ea;
    EigenSparse<float> eb;
    EigenSparse<float> ec;
    sparse_matrix::toEigen(a, ea);
    // A square product of a graph with itself converts it once.
    const EigenSparse<float>& rhs = (&a == &b) ? ea : (sparse_matrix::toEigen(b, eb), eb);
    bool ok = false;
    switch (kind) {
        case Product::AB:
            ok = matrix::eigen_multiply(1.0f, ea, rhs, ec);
            break;
        case Product::AtB:
            ok = matrix::eigen_multiply_transpose1(ea, rhs, ec);
            break;
        case Product::ABt:
            ok = matrix::eigen_multiply_transpose2(ea, rhs, ec);
            break;
    }
    if (!ok) return false;
    sparse_matrix::fromEigen(ec, static_cast<SparseMatrixT<float>&>(out));
    return true;
}

// A product for a graph that already sits in the target: refused when its
// shape differs from the graph's, which its node sets fix.
bool productIntoDerived(Product kind, const Graph& a, const Graph& b, Graph& derived)
{
    Graph scratch;
    if (!product(kind, a, b, scratch)) return false;
    if (scratch.rows() != derived.rows() || scratch.cols() != derived.cols()) return false;
    static_cast<SparseMatrixT<float>&>(derived).edges = std::move(scratch.edges);
    return true;
}

template <class Net>
bool requestProduct(Product kind, Net& net, const kvr::GraphID& a, const kvr::GraphID& b,
                    MeasureGraph<Net>& request)
{
    const Graph* ga = findGraph(net, a);
    if (ga == nullptr) return false;
    const Graph* gb = findGraph(net, b);
    if (gb == nullptr) return false;
    Graph& derived = request.create();
    const bool ok = productIntoDerived(kind, *ga, *gb, derived);
    allowSelfLoopsWhereDataHasThem(derived);
    return ok;
}

template <class Net>
bool graphProduct(Product kind, const Net& net, const kvr::GraphID& a, const kvr::GraphID& b, Graph& out)
{
    const Graph* ga = findGraph(net, a);
    if (ga == nullptr) return false;
    const Graph* gb = findGraph(net, b);
    if (gb == nullptr) return false;
    return product(kind, *ga, *gb, out);
}

}  // namespace

bool multiplyGraphs(const Graph& a, const Graph& b, Graph& out) { return product(Product::AB, a, b, out); }

bool multiplyTranspose1Graphs(const Graph& a, const Graph& b, Graph& out)
{
    return product(Product::AtB, a, b, out);
}

bool multiplyTranspose2Graphs(const Graph& a, const Graph& b, Graph& out)
{
    return product(Product::ABt, a, b, out);
}

// ---------------------------------------------------------------------------
// MeasureGraph

template <class Net>
bool MeasureGraph<Net>::canCreate() const
{
    return findNodeSet(net, id.type.source) != nullptr && findNodeSet(net, id.type.target) != nullptr &&
           findGraph(net, id) == nullptr;
}

template <class Net>
Graph& MeasureGraph<Net>::create()
{
    if (findNodeSet(net, id.type.source) == nullptr) addEmptyNodeSet(net, id.type.source);
    if (findNodeSet(net, id.type.target) == nullptr) addEmptyNodeSet(net, id.type.target);
    return addEmptyGraph(net, id);
}

// ---------------------------------------------------------------------------
// fold, multiply, multiply_transpose1

template <class Net>
bool fold(Net& net, const kvr::GraphID& source, FoldOptions options, MeasureGraph<Net>& request)
{
    const Graph* graph = findGraph(net, source);
    if (graph == nullptr) return false;
    if (findGraph(net, request.id) != nullptr) return false;

    const bool transposeFirst = options.transpose && !graph->matrixProperties.symmetric;
    const bool binarizeFirst = options.binarize && !graph->matrixProperties.binary;
    Graph working;
    const Graph* p = graph;
    if (transposeFirst || binarizeFirst) {
        if (transposeFirst)
            kvr::graphalgs::transpose(*graph, working);
        else
            working = *graph;
        if (binarizeFirst) {
            kvr::graphalgs::dichotomize(working, kvr::graphalgs::NOT_EQUALS, 0.0f);
            working.matrixProperties.binary = true;
        }
        p = &working;
    }

    Graph& derived = request.create();
    const bool ok = productIntoDerived(Product::ABt, *p, *p, derived);
    if (ok && options.removeDiagonal) kvr::graphalgs::removeDiagonal(derived);
    allowSelfLoopsWhereDataHasThem(derived);
    return ok;
}

template <class Net>
bool multiply(Net& net, const kvr::GraphID& a, const kvr::GraphID& b, MeasureGraph<Net>& request)
{
    return requestProduct(Product::AB, net, a, b, request);
}

template <class Net>
bool multiply(const Net& net, const kvr::GraphID& a, const kvr::GraphID& b, Graph& out)
{
    return graphProduct(Product::AB, net, a, b, out);
}

template <class Net>
bool multiply_transpose1(Net& net, const kvr::GraphID& a, const kvr::GraphID& b, MeasureGraph<Net>& request)
{
    return requestProduct(Product::AtB, net, a, b, request);
}

template <class Net>
bool multiply_transpose1(const Net& net, const kvr::GraphID& a, const kvr::GraphID& b, Graph& out)
{
    return graphProduct(Product::AtB, net, a, b, out);
}

// ---------------------------------------------------------------------------
// Attributes

template <class Net>
bool createDegreeAttribute(const Net& net, const kvr::GraphID& graphId, bool weighted,
                           kvr::graphmeasures::EDegreeType type, const velk::DerivedAttributeInfo& info,
                           std::vector<float>& values)
{
    using namespace kvr::graphmeasures;
    const Graph* graph = findGraph(net, graphId);
    if (graph == nullptr) return false;
    const bool rows = type == DEGREE_OUT || type == DEGREE_ROW;
    const kvr::NodeSetID& counted = rows ? graph->id.type.source : graph->id.type.target;
    if (counted.id != info.nodeSetId.id)
        throw kvr_exception("createDegreeAttribute: graph nodeset must match attribute nodeset.");
    float scale = 0;
    return degreeCentrality(*graph, weighted, type, values, scale);
}

namespace {

bool hasValue(const CNodeSet* nodeSet, const kvr::string_lowercase& name, bool& any)
{
    if (nodeSet == nullptr) return false;
    any = false;
    const auto column = nodeSet->nodeAttributes.find(name);
    if (column == nodeSet->nodeAttributes.end()) return true;
    const int n = static_cast<int>(nodeSet->nodeIds.size());
    for (int i = 0; i < n && !any; ++i) any = column->second.hasValue(i);
    return true;
}

bool storeAttribute(Network& net, const velk::DerivedAttributeInfo& info, const std::vector<float>& values)
{
    const auto it = net.getNodeSet(info.nodeSetId, false);
    if (it == net.nodeSets.end()) return false;
    return it->addAttributeVector(info.name, values);
}

bool storeAttribute(INetCache& net, const velk::DerivedAttributeInfo& info, const std::vector<float>& values)
{
    return net.addNodeAttribute(info.nodeSetId, info, values);
}

}  // namespace

template <class Net>
bool OutputAttributeCreator<Net>::operator()(Net& net, const velk::DerivedAttributeInfo& info,
                                             const std::vector<float>& values) const
{
    return storeAttribute(net, info, values);
}

template <class Net, class Creator>
bool OutputAttribute<Net, Creator>::exists() const
{
    bool any = false;
    return hasValue(findNodeSet(net, info.nodeSetId), info.name, any) && any;
}

template <class Net, class Creator>
bool OutputAttribute<Net, Creator>::canCreate() const
{
    bool any = false;
    return hasValue(findNodeSet(net, info.nodeSetId), info.name, any) && !any;
}

void removeAttribute(Network& net, const velk::DerivedAttributeInfo& info)
{
    const auto it = net.getNodeSet(info.nodeSetId, false);
    if (it != net.nodeSets.end()) it->nodeAttributes.remove(info.name);
}

// ---------------------------------------------------------------------------
// Instances: the working network, INetCache and CNetCache.

#define VELK_DERIVED_DATA_INSTANCES(NET)                                                                        \
    template class MeasureGraph<NET>;                                                                           \
    template bool fold<NET>(NET&, const kvr::GraphID&, FoldOptions, MeasureGraph<NET>&);                        \
    template bool multiply<NET>(NET&, const kvr::GraphID&, const kvr::GraphID&, MeasureGraph<NET>&);           \
    template bool multiply<NET>(const NET&, const kvr::GraphID&, const kvr::GraphID&, Graph&);                 \
    template bool multiply_transpose1<NET>(NET&, const kvr::GraphID&, const kvr::GraphID&, MeasureGraph<NET>&); \
    template bool multiply_transpose1<NET>(const NET&, const kvr::GraphID&, const kvr::GraphID&, Graph&);      \
    template bool createDegreeAttribute<NET>(const NET&, const kvr::GraphID&, bool,                            \
                                             kvr::graphmeasures::EDegreeType,                                   \
                                             const velk::DerivedAttributeInfo&, std::vector<float>&);           \
    template struct OutputAttributeCreator<NET>;                                                                \
    template class OutputAttribute<NET, OutputAttributeCreator<NET> >;

VELK_DERIVED_DATA_INSTANCES(Network)
VELK_DERIVED_DATA_INSTANCES(INetCache)
VELK_DERIVED_DATA_INSTANCES(CNetCache)

#undef VELK_DERIVED_DATA_INSTANCES

}  // namespace derived_data
}  // namespace velk
