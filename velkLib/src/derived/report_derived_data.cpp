/*
 * Takes back out of the networks what a report derived and added to them. The constructor notes,
 * for each cache, which derived graphs, node sets and attributes its network lacks at that moment.
 * removeAdded later erases whichever of these have appeared since, together with the stored
 * measure values computed over the erased graphs and node sets. The object must therefore be built
 * before anything derived is added, and the caches must outlive it, because the destructor runs
 * removeAdded as well.
 */
#include "velk/derived/report_derived_data.h"

#include <algorithm>
#include <iostream>

#include "kelvra/string_utils.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/derived/data_schema_citation.h"
#include "velk/derived/data_schema_twitter.h"
#include "velk/derived/data_schema_youtube.h"
#include "velk/netcache/net_cache_vec.h"

namespace velk {
namespace derived_data {

namespace {

using Network = INetCache::Network;

// Every schema's derived graphs, each followed by the transpose that key
// completion may add for it.
const std::vector<kvr::GraphID>& derivedGraphs()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    // Schema ids A and B give A, transpose of A, B, transpose of B.
    static const std::vector<kvr::GraphID> ids = [] {
        std::vector<kvr::GraphID> out;
        for (const auto& schema :
             {reports::twitter::getDerivedGraphIds(), reports::youtube::getDerivedGraphIds(),
              reports::citation::getDerivedGraphIds()}) {
            for (const kvr::GraphID& id : schema) {
                out.push_back(id);
                out.push_back(measure_key_completer::createTransposeGraphId(id));
            }
        }
        return out;
    }();
    return ids;
}

// The node sets a derived graph may create when the data lacks them.
std::vector<kvr::NodeSetID> derivedNodeSets()
{
    std::vector<kvr::NodeSetID> out;
    for (const kvr::GraphID& id : derivedGraphs()) {
        for (const kvr::NodeSetID& side : {id.type.source, id.type.target}) {
            // Ids alone decide, ignoring case, so a graph whose source and target are the same
            // node set adds it once.
            const auto same = [&side](const kvr::NodeSetID& other) {
                return kvr::util::equalsNoCase(std::string(other.id), std::string(side.id));
            };
            if (std::none_of(out.begin(), out.end(), same)) out.push_back(side);
        }
    }
    return out;
}

bool hasAttribute(const Network& net, const velk::DerivedAttributeInfo& info)
{
    // The lookup yields end() for an absent node set, which must be ruled out before the
    // dereference. An attribute of an absent node set thus counts as missing.
    const auto nodeSet = net.getNodeSet(info.nodeSetId, false);
    return nodeSet != net.nodeSets.end() &&
           nodeSet->nodeAttributes.find(info.name) != nodeSet->nodeAttributes.end();
}

bool usedByGraph(const Network& net, const kvr::NodeSetID& nodeSet)
{
    const std::string id(nodeSet.id);
    for (const auto& graph : net.graphs)
        if (kvr::util::equalsNoCase(std::string(graph.id.type.source.id), id) ||
            kvr::util::equalsNoCase(std::string(graph.id.type.target.id), id))
            return true;
    return false;
}

bool namesAny(const std::vector<std::string>& removed, const std::string& id)
{
    return std::any_of(removed.begin(), removed.end(),
                       [&id](const std::string& name) { return kvr::util::equalsNoCase(name, id); });
}

// Values stored over a removed graph or node set describe data the network
// no longer holds: a later report must not find them.
void eraseValuesOver(MeasureStore& store, const std::vector<std::string>& graphs,
                     const std::vector<std::string>& nodeSets)
{
    // The header has no increment: erase returns the entry after the removed one, and advancing
    // again would skip it.
    for (auto entry = store.begin(); entry != store.end();) {
        const velk::Measure::Input& input = entry->first.input;
        const bool over =
            std::any_of(input.graphs.begin(), input.graphs.end(),
                        [&](const kvr::GraphID& graph) { return namesAny(graphs, std::string(graph.id)); }) ||
            std::any_of(input.nodesets.begin(), input.nodesets.end(),
                        [&](const kvr::NodeSetID& set) { return namesAny(nodeSets, std::string(set.id)); });
        entry = over ? store.erase(entry) : std::next(entry);
    }
}

}  // namespace

ReportDerivedData::ReportDerivedData(const std::vector<CMutableNetCache*>& caches)
{
    std::vector<velk::DerivedAttributeInfo> attributes = reports::twitter::getDerivedAttributes();
    const std::vector<kvr::NodeSetID> nodeSets = derivedNodeSets();
    for (CMutableNetCache* cache : caches) {
        const Network& net = cache->net();
        Missing entry{cache, {}, {}, {}};
        // A graph the data already holds is not listed, and so is never removed.
        for (const kvr::GraphID& id : derivedGraphs())
            if (net.getGraph(id, false) == net.graphs.end()) entry.graphs.push_back(id);
        for (const kvr::NodeSetID& id : nodeSets)
            if (net.getNodeSet(id, false) == net.nodeSets.end()) entry.nodeSets.push_back(id);
        for (const velk::DerivedAttributeInfo& info : attributes)
            if (!hasAttribute(net, info)) entry.attributes.push_back(info);
        missing.push_back(std::move(entry));
    }
}

ReportDerivedData::~ReportDerivedData()
{
    // An exception that left a destructor would end the program, so the failure is only reported.
    try {
        removeAdded();
    } catch (const std::exception& error) {
        std::cout << "Could not remove a report's derived data: " << error.what() << std::endl;
    }
}

int ReportDerivedData::removeAdded()
{
    int removedGraphs = 0;
    for (Missing& entry : missing) {
        Network& net = entry.cache->net();
        std::vector<std::string> graphs;
        // Graphs go before node sets: usedByGraph would otherwise still count the derived graphs
        // and keep their node sets.
        for (const kvr::GraphID& id : entry.graphs) {
            const auto found = net.getGraph(id, false);
            if (found == net.graphs.end()) continue;
            // The name is copied first, since erase invalidates the iterator.
            graphs.emplace_back(found->id.id);
            net.graphs.erase(found);
            ++removedGraphs;
        }
        std::vector<std::string> nodeSets;
        for (const kvr::NodeSetID& id : entry.nodeSets) {
            const auto found = net.getNodeSet(id, false);
            // A node set that a remaining graph still refers to stays, and so do the values stored
            // over it.
            if (found == net.nodeSets.end() || usedByGraph(net, found->id)) continue;
            nodeSets.emplace_back(found->id.id);
            net.removeNodeSet(found);
        }
        for (const velk::DerivedAttributeInfo& info : entry.attributes) {
            const auto nodeSet = net.getNodeSet(info.nodeSetId, false);
            // Matters for node sets that stay: those removed above took their attributes with
            // them.
            if (nodeSet != net.nodeSets.end()) nodeSet->nodeAttributes.remove(info.name);
        }
        if (!graphs.empty() || !nodeSets.empty())
            eraseValuesOver(entry.cache->getMeasureCache().store, graphs, nodeSets);
        // With the lists emptied, a second call, such as the destructor's after an explicit one,
        // removes nothing and returns 0.
        entry.graphs.clear();
        entry.nodeSets.clear();
        entry.attributes.clear();
    }
    return removedGraphs;
}

}  // namespace derived_data
}  // namespace velk
