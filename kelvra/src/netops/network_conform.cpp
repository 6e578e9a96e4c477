/*
 * Makes several networks agree on the node ids of chosen node sets. conformNodes keeps one set of
 * ids per chosen node set; the two gathering methods extend or narrow it from one network at a
 * time, and compute then edits a network to match it, adding ids in union mode and removing nodes
 * otherwise. Choose the node sets first, gather from the networks next, and call compute last.
 */
#include "kelvra/netops/network_conform.h"

#include <vector>

#include "kelvra/model/network.h"

template <class Net>
CNetworkConformT<Net>::CNetworkConformT()
{
    loadFlags.debug = false;
    loadFlags.loadSources = true;
    loadFlags.loadGraphs = false;
    loadFlags.loadEdges = false;
    loadFlags.loadProperties = false;
    loadFlags.loadMeasures = false;
}

template <class Net>
void CNetworkConformT<Net>::setNodeSets(const std::set<kvr::NodeSetID>& ids)
{
    conformNodes.clear();
    for (const auto& id : ids) addNodeSet(id);
}

template <class Net>
void CNetworkConformT<Net>::setDefaultNodeSets()
{
    for (const auto* type : {&kvr::Agent, &kvr::Knowledge, &kvr::Resource, &kvr::Task, &kvr::Organization,
                             &kvr::Event, &kvr::Location, &kvr::Belief})
        addNodeSet(kvr::NodeSetID(*type));
}

template <class Net>
void CNetworkConformT<Net>::addNodeSet(const kvr::NodeSetID& id)
{
    // emplace leaves an existing key alone, so adding a node set again keeps the ids gathered for
    // it.
    conformNodes.emplace(id, NodeIdSet());
}

template <class Net>
void CNetworkConformT<Net>::computeConformUnionNodes(const Net& network)
{
    for (auto& entry : conformNodes) {
        const auto nodeset = network.getNodeSet(entry.first, false);
        if (nodeset == network.nodeSets.end()) continue;
        entry.second.insert(nodeset->nodeIds.begin(), nodeset->nodeIds.end());
    }
}

template <class Net>
void CNetworkConformT<Net>::computeConformIntersectNodes(const Net& network)
{
    // Narrowing works on ids already gathered, so an empty set stays empty. Seeding with the union
    // method from {a, b, c} and then narrowing by {b, c, d} leaves {b, c}.
    for (auto& entry : conformNodes) {
        const auto nodeset = network.getNodeSet(entry.first, false);
        if (nodeset == network.nodeSets.end()) {
            entry.second.clear();
            continue;
        }
        const kvr::NodeIndexMap held(*nodeset);
        for (auto it = entry.second.begin(); it != entry.second.end();)
            it = held.count(*it) != 0 ? std::next(it) : entry.second.erase(it);
    }
}

template <class Net>
void CNetworkConformT<Net>::clearConformNodes()
{
    for (auto& entry : conformNodes) entry.second.clear();
}

template <class Net>
void CNetworkConformT<Net>::compute(Net& network) const
{
    for (auto it = conformNodes.begin(); it != conformNodes.end(); ++it) conform(it, network);
}

template <class Net>
void CNetworkConformT<Net>::conform(typename ConformNodes::const_iterator key, Net& network) const
{
    auto nodeset = network.getNodeSet(key->first, false);
    if (nodeset == network.nodeSets.end()) {
        if (key->second.empty()) return;
        nodeset = network.addNodeSet(key->first, 0);
    }
    const int before = static_cast<int>(nodeset->nodeIds.size());
    // Records the node count from before the change; a node set created just above records 0.
    nodeset->properties.add(CAttribute("size", AttributeType::NUMBER, true, CData(before)));

    const kvr::NodeIndexMap held(*nodeset);
    if (!unionMode) {
        std::vector<int> remove;
        for (int i = 0; i < before; ++i)
            if (key->second.count(nodeset->nodeIds[static_cast<std::size_t>(i)]) == 0) remove.push_back(i);
        if (!remove.empty()) network.removeNodes(nodeset, remove);
        return;
    }
    // The pointers refer to ids in conformNodes, which does not change here, so they stay valid
    // while the network grows.
    std::vector<const kvr::string_lowercase*> missing;
    for (const auto& id : key->second)
        if (held.count(id) == 0) missing.push_back(&id);
    if (missing.empty()) return;
    network.appendNodes(nodeset, static_cast<int>(missing.size()));
    // New ids follow the existing ones: with before = 3 and two missing ids, positions 3 and 4 are
    // filled.
    for (std::size_t k = 0; k < missing.size(); ++k)
        nodeset->setNodeId(before + static_cast<int>(k), *missing[k]);
}

template class CNetworkConformT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
