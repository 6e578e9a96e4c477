#pragma once
// The measure facade as the computers use it: a CNetMeasuresT over a
// cache's network that also answers which network it reads, so that output
// choices can look graphs and node sets up in that same network.

#include <string>
#include <utility>

#include "kelvra/measures/net_measures.h"
#include "velk/netcache/measure_computer.h"

class ComputerNetMeasures : public CNetMeasuresT<INetCache::Network> {
public:
    using Network = INetCache::Network;

    // The network must outlive the facade.
    explicit ComputerNetMeasures(const Network& network_) : CNetMeasuresT<Network>(network_), network(network_) {}

    const Network& getNetwork() const { return network; }

    // A facade over the same network, graph index and thread count with
    // `graph` alone selected: a measure that sums over several graphs asks
    // each through its own, since one facade resolves every graph of a type
    // to the last one selected.
    ComputerNetMeasures forGraph(const kvr::GraphID& graph) const
    {
        ComputerNetMeasures single(network);
        single.useGraphIndex(getGraphIndex());
        single.setThreadCount(getThreadCount());
        single.setGraph(graph);
        return single;
    }

    // A computer's own reason for refusing the key, which wins over the
    // facade operation's (errorMessage).
    void refuse(std::string reason) const { ownRefusal = std::move(reason); }
    // Why the key got no value: the computer's reason, the facade
    // operation's, or the graph a lookup missed; empty when no one said.
    std::string refusal() const
    {
        if (!ownRefusal.empty()) return ownRefusal;
        if (!errorMessage().empty()) return errorMessage();
        const kvr::GraphID* missing = missingGraph();
        if (missing == nullptr) return std::string();
        if (missing->id.empty())
            return "the network has no " + missing->type.source.toString() + " x " +
                   missing->type.target.toString() + " graph";
        return "the network has no graph " + std::string(missing->id);
    }

private:
    const Network& network;
    mutable std::string ownRefusal;
};
