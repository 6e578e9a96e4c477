/*
 * Gathers the identities of a network's attributes and merges attribute values when networks are
 * combined. The validate overloads feed properties and node columns through equalsOrAddIdentity
 * into identity collections kept as members: one shared by the whole network, others keyed by node
 * set or graph id. The combine methods fold one incoming value into a target under a chosen
 * policy, either for a single attribute or for one node of a column. Averaging also depends on the
 * member averageWeight, which has to be right before the call because no code here updates it.
 */
#include "kelvra/xml/validate_attributes.h"

#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/union_edge_data.h"
#include "kelvra/string_utils.h"

namespace kvr {
namespace xml {

namespace {

// The column classes index their storage without checks; positions handed in
// by a union come from other node sets, so they are checked here.
void checkNode(const CNodeAttributeValues& values, int node)
{
    // With nodeCount 3, indexes 0 to 2 pass; 3 and -1 throw.
    if (node < 0 || node >= values.nodeCount)
        throw kvr_exception("Node index is out of bounds: " + kvr::util::toString(node));
}

}  // namespace

// Fills out with the network's own properties first, then those of sources, graphs and node sets,
// and returns the resulting size. Earlier content of out is dropped. The pointers are not owned:
// the first points straight into network, so the list must not outlive it.
template <class NET>
int getGlobalAttributesCollection(const NET& network, std::vector<CAttributeCollectionT<CAttribute>*>& out)
{
    out.clear();
    out.reserve(1 + network.sources.sources.size() + network.graphs.size() + network.nodeSets.size());
    // The element type is a non-const pointer, hence the cast. The network arrives as const, so
    // callers should only read through these pointers; validate does so by iterating them as
    // const.
    out.push_back(const_cast<CAttributeCollectionT<CAttribute>*>(&network.properties));
    appendEachAttributes(network.sources.sources.begin(), network.sources.sources.end(), out);
    appendEachAttributes(network.graphs.begin(), network.graphs.end(), out);
    appendEachAttributes(network.nodeSets.begin(), network.nodeSets.end(), out);
    return static_cast<int>(out.size());
}

template <class NET>
void ValidateDynetmlAttributes<NET>::validate(const NET& network)
{
    validate(network, IdContainer<kvr::NodeSetID>(std::set<kvr::NodeSetID>(), true),
             IdContainer<kvr::GraphID>(std::set<kvr::GraphID>(), true));
}

// The two id filters limit only the per-node-set and per-graph passes at the end. The network-wide
// gathering before them takes no notice of the filters.
template <class NET>
void ValidateDynetmlAttributes<NET>::validate(const NET& network, const IdContainer<kvr::NodeSetID>& nodeSets,
                                              const IdContainer<kvr::GraphID>& graphs)
{
    // Results describe the latest network only. Without these resets, identities from an earlier
    // network would be compared with the new one's.
    identities.clear();
    nodeSetIdentities.clear();
    graphIdentities.clear();

    std::vector<CAttributeCollectionT<CAttribute>*> collections;
    getGlobalAttributesCollection(network, collections);
    for (const CAttributeCollectionT<CAttribute>* collection : collections)
        for (const CAttribute& attribute : *collection) equalsOrAddIdentity(attribute, identities);

    for (const CNodeSet& nodeSet : network.nodeSets)
        if (nodeSets.contains(nodeSet.id)) validate(nodeSet);
    for (const Graph& graph : network.graphs)
        if (graphs.contains(graph.id)) validate(graph);
}

// Can be called for one node set alone. It adds to the shared identities without clearing them, so
// successive calls accumulate, while the set's own column identities start afresh each time.
template <class NET>
void ValidateDynetmlAttributes<NET>::validate(const CNodeSet& nodeSet)
{
    for (const CAttribute& property : nodeSet.properties) equalsOrAddIdentity(property, identities);

    CAttributeCollectionT<CAttribute>& own = nodeSetIdentities[nodeSet.id];
    own.clear();
    for (const auto& column : nodeSet.nodeAttributes) {
        const AttributeInfo& info = column.first;
        // A column has many values but one identity, so every column gets the same 0.0 and only
        // name, type and the single-valued flag can tell two of them apart.
        equalsOrAddIdentity(CAttribute(info.name, info.type, info.singleValued, CData(0.0)), own);
    }
}

template <class NET>
void ValidateDynetmlAttributes<NET>::validate(const Graph& graph)
{
    for (const CAttribute& property : graph.properties) equalsOrAddIdentity(property, identities);
    graphIdentities[graph.id].clear();
}

template <class NET>
void ValidateDynetmlAttributes<NET>::combineAttributeValues(const CAttribute& incoming,
                                                            const EAttributeCombineMethod& method,
                                                            CAttribute& target)
{
    // A target without a name takes the incoming one, so a blank attribute can start a merge.
    // Otherwise names must match regardless of case, and the target keeps its spelling: "Age"
    // merged with "age" stays "Age".
    if (target.name.empty())
        target.name = incoming.name;
    else if (kvr::util::compareNoCase(target.name, incoming.name) != 0)
        throw kvr_exception("Combine attribute values requires that the attributes have identical IDs");

    // UNKNOWN is a wildcard on the target side only; an incoming UNKNOWN against a known type
    // throws.
    if (target.type == AttributeType::UNKNOWN)
        target.type = incoming.type;
    else if (target.type != incoming.type)
        throw kvr_exception("Combine attribute values requires that the attributes have the same type");

    if (incoming.data.isNumber) {
        const double x = incoming.data.number;
        // No test for a missing value is made here, unlike in the per-node number path. Whatever
        // number the target holds takes part in sum, max, min and average, so the caller must seed
        // it suitably.
        const double t = target.data.number;
        double result = 0.0;
        switch (method) {
        case EAttributeCombineMethod::replace: result = x; break;
        case EAttributeCombineMethod::keepFirst: result = t; break;
        case EAttributeCombineMethod::sum: result = t + x; break;
        case EAttributeCombineMethod::max: result = x > t ? x : t; break;
        case EAttributeCombineMethod::min: result = t > x ? x : t; break;
        // The running mean: t already stands for averageWeight values.
        case EAttributeCombineMethod::average: result = (x + t * averageWeight) / (averageWeight + 1.0); break;
        default: throw kvr_exception("Invalid combine policy specified for numeric data.");
        }
        target.data.set(result);
        return;
    }

    // Text can only be kept or replaced. The arithmetic policies and keepAll end in the exception.
    switch (method) {
    case EAttributeCombineMethod::keepFirst: return;
    case EAttributeCombineMethod::replace: target.data = CData(incoming.data.text); return;
    default: throw kvr_exception("Invalid combine policy specified for string data.");
    }
}

template <class NET>
void ValidateDynetmlAttributes<NET>::combineNodeAttributeValues(const CNodeAttributeValues& source, int sourceNode,
                                                                EAttributeCombineMethod method,
                                                                CNodeAttributeValues& target, int targetNode)
{
    // The source column's type alone picks the path, so the caller has to pair columns of the same
    // kind.
    if (source.type == CData::STRING)
        combineNodeAttributeStringValues(source, sourceNode, method, target, targetNode);
    else
        combineNodeAttributeNumberValues(source, sourceNode, method, target, targetNode);
}

template <class NET>
void ValidateDynetmlAttributes<NET>::combineNodeAttributeNumberValues(const CNodeAttributeValues& source,
                                                                      int sourceNode, EAttributeCombineMethod method,
                                                                      CNodeAttributeValues& target, int targetNode)
{
    // Both indexes are checked before any read or write, so a bad one leaves the target untouched.
    checkNode(source, sourceNode);
    checkNode(target, targetNode);

    float x = 0.0f;
    // A source node without a value changes nothing, except under replace, where the absence
    // itself replaces the target's value.
    if (!source.getNumberValue(sourceNode, x)) {
        if (method == EAttributeCombineMethod::replace) target.clearValue(targetNode);
        return;
    }
    float t = 0.0f;
    // The first value goes in as it is, whatever the policy. Taking min of 5 with an empty target
    // thus gives 5, not the 0 that t was initialised to.
    if (!target.getNumberValue(targetNode, t)) {
        target.addNumber(targetNode, x);
        return;
    }
    switch (method) {
    case EAttributeCombineMethod::replace:
        target.clearValue(targetNode);
        target.addNumber(targetNode, x);
        break;
    case EAttributeCombineMethod::keepAll: target.addNumber(targetNode, x); break;
    // Reached only when the target already has a value; an empty target has taken x above.
    case EAttributeCombineMethod::keepFirst: break;
    case EAttributeCombineMethod::sum: target.addNumber(targetNode, x + t); break;
    case EAttributeCombineMethod::max: target.addNumber(targetNode, x > t ? x : t); break;
    case EAttributeCombineMethod::min: target.addNumber(targetNode, x < t ? x : t); break;
    case EAttributeCombineMethod::average: {
        // With t = 4 standing for averageWeight = 3 values and x = 8, the mean is (8 + 12) / 4 =
        // 5. The work is done in double and narrowed to float once, at the store.
        const double mean = (static_cast<double>(x) + static_cast<double>(t) * averageWeight) / (averageWeight + 1.0);
        target.addNumber(targetNode, static_cast<float>(mean));
        break;
    }
    default: throw kvr_exception("Invalid combine policy specified for numeric data.");
    }
}

template <class NET>
void ValidateDynetmlAttributes<NET>::combineNodeAttributeStringValues(const CNodeAttributeValues& source,
                                                                      int sourceNode, EAttributeCombineMethod method,
                                                                      CNodeAttributeValues& target, int targetNode)
{
    checkNode(source, sourceNode);
    checkNode(target, targetNode);

    std::string s;
    // An empty s counts as no value, so a stored empty string and a missing one are treated alike.
    source.getStringValue(sourceNode, s);
    // The policy is examined even when s is empty, so sum, max, min and average throw for every
    // text column, with or without a value.
    switch (method) {
    case EAttributeCombineMethod::keepFirst: break;
    case EAttributeCombineMethod::keepAll:
        if (!s.empty()) target.addString(targetNode, s);
        break;
    case EAttributeCombineMethod::replace:
        // Clearing comes before the test of s, so replacing with a missing value leaves the node
        // cleared, as in the number path.
        target.clearValue(targetNode);
        if (!s.empty()) target.addString(targetNode, s);
        break;
    default: throw kvr_exception("Invalid combine policy specified for string data.");
    }
}

using UnionEdge = kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;
using SparseFloatNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using SparseUnionNet = CNetworkT<CSparseGraphT<UnionEdge, UnionEdge, SparseMatrixT<UnionEdge> > >;
using SparseBoolNet = CNetworkT<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;
using SparseBoolFloatNet = CNetworkT<CSparseGraphT<bool, float, SparseMatrixT<bool> > >;
using DenseFloatNet = CNetworkT<CDenseGraphT<float, float> >;

// The member templates are defined in this source file, so other translation units can link only
// against the network types instantiated here. A new type needs an entry in this list.
template class ValidateDynetmlAttributes<SparseFloatNet>;
template class ValidateDynetmlAttributes<SparseUnionNet>;
template class ValidateDynetmlAttributes<SparseBoolNet>;
template class ValidateDynetmlAttributes<SparseBoolFloatNet>;
template class ValidateDynetmlAttributes<DenseFloatNet>;

// Instantiating the class does not cover this free function template, so each network type needs a
// second entry here.
template int getGlobalAttributesCollection(const SparseFloatNet&, std::vector<CAttributeCollectionT<CAttribute>*>&);
template int getGlobalAttributesCollection(const SparseUnionNet&, std::vector<CAttributeCollectionT<CAttribute>*>&);
template int getGlobalAttributesCollection(const SparseBoolNet&, std::vector<CAttributeCollectionT<CAttribute>*>&);
template int getGlobalAttributesCollection(const SparseBoolFloatNet&,
                                           std::vector<CAttributeCollectionT<CAttribute>*>&);
template int getGlobalAttributesCollection(const DenseFloatNet&, std::vector<CAttributeCollectionT<CAttribute>*>&);

}  // namespace xml
}  // namespace kvr
