#pragma once
// The interface of the modularity clusterings (Louvain and Newman): run on
// a graph, then read the best partition and its modularity.

#include "kelvra/clustering/partition.h"

namespace kvr {
namespace graphalgs {

template <class G>
class IClusteringAlgorithm {
public:
    virtual ~IClusteringAlgorithm() = default;
    virtual bool compute(const G& graph) = 0;
    virtual const Partition& optimalClusters() const = 0;
    virtual double optimalModularity() const = 0;
};

}  // namespace graphalgs
}  // namespace kvr
