#pragma once
// The host's Algorithms$SubMetaMatrix: a part of the meta-matrix the host
// handed in, described to the host object by a text, one call per node set
// (node positions or node ids) and one call per graph (row and column index
// arrays in the part's own node order). Edge values are not sent.

#include <jni.h>

#include <string>
#include <vector>

#include "velkJni/jni_meta_matrix.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

class SubMetaMatrixFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/dll/Algorithms$SubMetaMatrix"; }
    void initializeFields() override;

    void setDescription(const std::string& text);
    // Node set by id, chosen nodes by their positions in the host's node set.
    void setNodeset(jobject metaMatrix, const std::string& nodesetId, const std::vector<int>& positions);
    // Node set by id, chosen nodes by node id.
    void setNodeset(jobject metaMatrix, const std::string& nodesetId, const std::vector<std::string>& nodeIds);
    void setGraph(jobject metaMatrix, const std::string& graphId, const std::vector<int>& rows,
                  const std::vector<int>& columns);
    // One setGraph per graph of the network, entries row by row.
    template <class Net>
    void setGraphs(jobject metaMatrix, const Net& network);
    // Node sets by node ids, then the graphs.
    template <class Net>
    void setNetwork(jobject metaMatrix, const Net& network);
};

extern template void SubMetaMatrixFactory::setGraphs<EngineNetwork>(jobject, const EngineNetwork&);
extern template void SubMetaMatrixFactory::setNetwork<EngineNetwork>(jobject, const EngineNetwork&);

// A new filled result: the description, one setNodesetByIndices per entry of
// the map (key order) and the network's graphs. Null when any step fails
// (the failure is printed): a half-filled result would read as complete.
jobject createPathsObject(JNIEnv* env, jobject metaMatrix, const std::string& description,
                          const EngineNetwork& network, const NodeIndexMap& nodeIndices);

}  // namespace jni
