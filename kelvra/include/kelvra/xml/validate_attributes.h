#pragma once
// The attribute validator: gathers the property identities of a meta-network
// (one identity per attribute name across the network, its sources, graphs
// and node sets; one list per node set for its node attributes) and fails
// when a name is used with two identities. It also holds the settings and
// rules by which a network union combines two values of one attribute.
//
// Instances (defined in the library), for NET = CNetworkT<G> with G:
//   CSparseGraphT<float, float, SparseMatrixT<float> >
//   CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> >
//   CSparseGraphT<bool, bool, SparseMatrixT<bool> >
//   CSparseGraphT<bool, float, SparseMatrixT<bool> >
//   CDenseGraphT<float, float>

#include <map>
#include <set>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_columns.h"
#include "kelvra/model/node_set.h"
#include "kelvra/xml/attribute_types.h"

namespace kvr {
namespace xml {

template <class NET>
class ValidateDynetmlAttributes {
public:
    using Graph = typename NET::Graph;

    // A filter of node sets or graphs: admits an id that `ids` holds, or
    // every id when `ids` is empty and `allWhenEmpty` is set.
    template <class ID>
    class IdContainer {
    public:
        std::set<ID> ids;
        bool allWhenEmpty = true;

        IdContainer(const std::set<ID>& ids_, bool allWhenEmpty_) : ids(ids_), allWhenEmpty(allWhenEmpty_) {}
        void add(const std::set<ID>& more) { ids.insert(more.begin(), more.end()); }
        bool contains(const ID& id) const
        {
            if (ids.empty()) return allWhenEmpty;
            return ids.find(id) != ids.end();
        }
    };

    // Network-wide identities, one per name; each is the first attribute met
    // under its name, value included.
    CAttributeCollectionT<CAttribute> identities;
    // Per node set, the identities of its node attributes (value 0).
    std::map<kvr::NodeSetID, CAttributeCollectionT<CAttribute> > nodeSetIdentities;
    // Per graph, an identity list that stays empty (edge attributes are not
    // gathered).
    std::map<kvr::GraphID, CAttributeCollectionT<CAttribute> > graphIdentities;

    // Combine settings; set by the owner, never changed by validation.
    EAttributeCombineMethod stringCombineMethod = EAttributeCombineMethod::replace;
    EAttributeCombineMethod numberCombineMethod = EAttributeCombineMethod::sum;
    std::map<kvr::string_lowercase, EAttributeCombineMethod> attributeCombineMethods;
    // The number of networks already united into the target value: the
    // weight of the existing value in `average`.
    double averageWeight = 1.0;

    // Rebuilds the three collections from the whole network.
    void validate(const NET& network);
    // The network's properties and those of every node set and graph take part
    // in `identities`; only the admitted node sets and graphs get their own
    // entries.
    void validate(const NET& network, const IdContainer<kvr::NodeSetID>& nodeSets,
                  const IdContainer<kvr::GraphID>& graphs);
    // One node set: its properties into `identities`, its node attributes into
    // its own (rebuilt) entry.
    void validate(const CNodeSet& nodeSet);
    // One graph: its properties into `identities`; its entry is emptied.
    void validate(const Graph& graph);

    // Combines `incoming` into `target` by the method. The target adopts an
    // empty name and an untyped type before the method is looked at.
    void combineAttributeValues(const CAttribute& incoming, const EAttributeCombineMethod& method, CAttribute& target);

    // Combines the value of `sourceNode` in `source` into that of `targetNode`
    // in `target`, by the kind of the source values.
    void combineNodeAttributeValues(const CNodeAttributeValues& source, int sourceNode, EAttributeCombineMethod method,
                                    CNodeAttributeValues& target, int targetNode);
    void combineNodeAttributeNumberValues(const CNodeAttributeValues& source, int sourceNode,
                                          EAttributeCombineMethod method, CNodeAttributeValues& target,
                                          int targetNode);
    void combineNodeAttributeStringValues(const CNodeAttributeValues& source, int sourceNode,
                                          EAttributeCombineMethod method, CNodeAttributeValues& target,
                                          int targetNode);
};

// Appends a pointer to the property collection of each element of the range.
// The pointers are only read through.
template <class Iterator>
void appendEachAttributes(Iterator first, Iterator last, std::vector<CAttributeCollectionT<CAttribute>*>& out)
{
    for (; first != last; ++first)
        out.push_back(const_cast<CAttributeCollectionT<CAttribute>*>(&first->properties));
}

// Replaces `out` by the network's properties, then those of each source,
// each graph and each node set, in the network's orders; returns the count.
template <class NET>
int getGlobalAttributesCollection(const NET& network, std::vector<CAttributeCollectionT<CAttribute>*>& out);

}  // namespace xml
}  // namespace kvr
