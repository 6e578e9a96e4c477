#pragma once
// The network randomizer of the Java host's randomised meta-matrices: every
// graph of the copy is served by a uniform random generator.

#include "velk/statistics/randomize_network.h"
#include "velkJni/jni_meta_matrix_marshaller.h"

namespace jni {

class CRandomizeNetwork : public CRandomizeNetworkT<EngineNetwork> {
public:
    // Copies the network and registers every graph of the copy, in the
    // order of its graph list.
    explicit CRandomizeNetwork(const EngineNetwork& network);
    ~CRandomizeNetwork() override = default;

    // A uniform generator with every number zero and every switch off, over
    // the graph's source and target node sets.
    Generator* allocateRandomGenerator(const Graph& graph) const override;
};

}  // namespace jni
