#pragma once
// Co-clustering of several graphs over the same node sets: two nodes end in
// one group when they are linked in every graph and Louvain puts them into
// one group in every graph; the groups are the connected components of such
// links, numbered by their smallest node.
//
// Defined in the library for the sparse float graph.

#include <set>
#include <vector>

#include "kelvra/clustering/louvain.h"
#include "kelvra/identifiers.h"

template <class G>
class CNetworkT;

template <class G>
class CClusterCoCluster {
public:
    // False, membership unchanged, for fewer than two ids, an id whose node
    // sets differ from the first one's (ignoring case), an id the network
    // does not hold or a failed Louvain run.
    bool compute(const CNetworkT<G>& network, const std::set<kvr::GraphID>& graphs);

    CClusterLouvainT<G> louvain;
    std::vector<int> membership;
};
