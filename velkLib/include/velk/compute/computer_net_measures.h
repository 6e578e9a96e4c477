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

    // A computer's own reason for refusing the key, which wins over the
    // facade operation's (errorMessage).
    void refuse(std::string reason) const { ownRefusal = std::move(reason); }
    // Why the key got no value, or empty when no one said.
    const std::string& refusal() const { return ownRefusal.empty() ? errorMessage() : ownRefusal; }

private:
    const Network& network;
    mutable std::string ownRefusal;
};
