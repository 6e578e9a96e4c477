/*
 * Fills a Java sub-meta-matrix object, which is described by node sets and edge positions taken
 * from an existing meta-matrix. A SubMetaMatrixFactory has to be initialized and attached to an
 * object before its setters run; each setter converts its C++ values to Java strings and arrays
 * and calls one Java method or sets one field. The network-wide setters walk an engine network and
 * go through the single setters, and createPathsObject runs the entire sequence for a path result.
 */
#include "velkJni/jni_sub_meta_matrix.h"

#include <iostream>

#include "velkJni/jni_export_guard.h"

namespace jni {

namespace {
constexpr const char* META_MATRIX = "Lulv/brenn/pellan/metamatrix/MetaMatrix;";
}  // namespace

// The signatures must match the Java class exactly, or the lookup of the member fails. Node sets
// can be given in two forms, as an array of id strings or as an array of int positions, and each
// form has its own Java method.
void SubMetaMatrixFactory::initializeFields()
{
    createField("description", "Ljava/lang/String;");
    createMethod("setNodeset", "setNodeset", std::string("(") + META_MATRIX + "Ljava/lang/String;[Ljava/lang/String;)V");
    createMethod("setNodesetByIndices", "setNodesetByIndices", std::string("(") + META_MATRIX + "Ljava/lang/String;[I)V");
    createMethod("setGraph", "setGraph", std::string("(") + META_MATRIX + "Ljava/lang/String;[I[I)V");
}

void SubMetaMatrixFactory::setDescription(const std::string& text)
{
    LocalFrame frame(env, 16);
    checkNotNull(object, "", "");
    const jfieldID id = getField("description");
    env->SetObjectField(object, id, newJString(env, text));
    checkException("description");
}

void SubMetaMatrixFactory::setNodeset(jobject metaMatrix, const std::string& nodesetId,
                                      const std::vector<int>& positions)
{
    LocalFrame frame(env, 16);
    checkNotNull(object, "", "");
    callVoid("setNodesetByIndices", metaMatrix, newJString(env, nodesetId), createIntArray(env, positions));
}

void SubMetaMatrixFactory::setNodeset(jobject metaMatrix, const std::string& nodesetId,
                                      const std::vector<std::string>& nodeIds)
{
    LocalFrame frame(env, 16);
    checkNotNull(object, "", "");
    callVoid("setNodeset", metaMatrix, newJString(env, nodesetId), createStringObjectArray(env, nodeIds));
}

// The two lists run in parallel: entry k of rows and entry k of columns together describe one
// edge.
void SubMetaMatrixFactory::setGraph(jobject metaMatrix, const std::string& graphId, const std::vector<int>& rows,
                                    const std::vector<int>& columns)
{
    LocalFrame frame(env, 16);
    checkNotNull(object, "", "");
    callVoid("setGraph", metaMatrix, newJString(env, graphId), createIntArray(env, rows),
             createIntArray(env, columns));
}

// Flattens each graph into row and column lists. If row 0 links to 2 and 3 and row 1 links to 0,
// rows is 0, 0, 1 and columns is 2, 3, 0. Edge values are not passed on, and a graph without edges
// is still sent, with two empty arrays.
template <class Net>
void SubMetaMatrixFactory::setGraphs(jobject metaMatrix, const Net& network)
{
    for (const auto& graph : network.graphs) {
        std::vector<int> rows;
        std::vector<int> columns;
        for (int row = 0; row < graph.rows(); ++row)
            for (auto edge = graph.edgesBegin(row); edge != graph.edgesEnd(row); ++edge) {
                rows.push_back(row);
                columns.push_back(edge.alter());
            }
        setGraph(metaMatrix, graph.id.id, rows, columns);
    }
}

template <class Net>
void SubMetaMatrixFactory::setNetwork(jobject metaMatrix, const Net& network)
{
    for (const CNodeSet& nodeset : network.nodeSets) {
        const std::vector<std::string> ids(nodeset.nodeIds.begin(), nodeset.nodeIds.end());
        setNodeset(metaMatrix, nodeset.id.id, ids);
    }
    setGraphs(metaMatrix, network);
}

// The template bodies live in this source file, so other files can link only against the
// instantiations named here.
template void SubMetaMatrixFactory::setGraphs<EngineNetwork>(jobject, const EngineNetwork&);
template void SubMetaMatrixFactory::setNetwork<EngineNetwork>(jobject, const EngineNetwork&);

jobject createPathsObject(JNIEnv* env, jobject metaMatrix, const std::string& description,
                          const EngineNetwork& network, const NodeIndexMap& nodeIndices)
{
    LocalFrame frame(env, 16);
    // The guard sits inside the frame, so a failure turns into a null result first and the frame
    // is popped in the same way on both paths.
    jobject result = guardExport(
        env,
        [&]() -> jobject {
            SubMetaMatrixFactory factory(env);
            factory.initialize();
            jobject created = factory.createObject();
            factory.attach(created);
            factory.setDescription(description);
            for (const auto& entry : nodeIndices) factory.setNodeset(metaMatrix, entry.first.id, entry.second);
            factory.setGraphs(metaMatrix, network);
            return created;
        },
        [](const kvr_exception& failure) -> jobject {
            printFailure(failure);
            return nullptr;
        });
    return frame.pop(result);
}

}  // namespace jni
