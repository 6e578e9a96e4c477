#pragma once
// The sphere of influence of ego nodes of a Java meta-matrix: the nodes
// within a number of steps of the egos across all graphs, and the edges among
// them; as one network for all egos or as one network per ego.

#include <jni.h>

#include <memory>
#include <set>
#include <vector>

#include "kelvra/algorithms/ego.h"
#include "kelvra/netops/sub_network.h"
#include "velkJni/jni_meta_matrix_marshaller.h"

namespace jni {

class SphereOfInfluence {
public:
    using Ego = kvr::netalgs::Ego;
    using EgoSet = std::set<Ego>;

    explicit SphereOfInfluence(JNIEnv* env);

    // The sphere of all egos together, written into `out`.
    void compute(jobject metaMatrix, jobjectArray graphs, jobjectArray egoNodes, EngineNetwork& out);
    // One network per found ego, in array order; `out` is emptied first.
    void compute(jobject metaMatrix, jobjectArray graphs, jobjectArray egoNodes, std::vector<EngineNetwork>& out);

    JNIEnv* env;
    int radius = 0;
    bool filterLateralEdges = false;
    bool intersection = false;
    bool outgoing = false;
    bool incoming = false;

private:
    // Checks, reads the meta-matrix into `network` and resolves the egos; one
    // entry per array element, null where the ego was not found.
    void start(jobject metaMatrix, jobjectArray graphs, jobjectArray egoNodes, EngineNetwork& network,
               std::vector<std::unique_ptr<Ego> >& egos);
    void setUp(CEgoNetworkT<EngineNetwork>& builder) const;
};

}  // namespace jni
