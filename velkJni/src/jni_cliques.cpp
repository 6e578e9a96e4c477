// The host's boolean graph result, and the maximal cliques of a host
// meta-matrix answered as one.

#include "ulv_brenn_pellan_dll_Algorithms.h"

#include <iostream>
#include <string>
#include <vector>

#include "velkJni/jni_clustering.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix.h"
#include "velkJni/jni_result_objects.h"

namespace jni {

void BoolGraphFactory::initializeFields()
{
    createField("success", "Z");
    createField("errorMessage", "Ljava/lang/String;");
    createField("rows", "I");
    createField("cols", "I");
    createField("edges", "[[I");
}

void BoolGraphFactory::set(const BoolGraph& graph)
{
    LocalFrame frame(env, 16);
    checkNotNull(object, "", "");
    const int rows = graph.rows();
    env->SetIntField(object, getField("rows"), rows);
    env->SetIntField(object, getField("cols"), graph.cols());
    // A failed lookup leaves a Java error pending. It is cleared before the C++ throw, because the
    // failure path makes further JNI calls to fill in the message.
    jclass intArrayClass = env->FindClass("[I");
    if (intArrayClass == nullptr) {
        env->ExceptionClear();
        throw kvr_exception("Could not find the IntArray class");
    }
    jobjectArray edges = jni::createObjectArray(env, rows, intArrayClass, nullptr);
    // Each row becomes an array of its edges' column indices, not of flags, so rows differ in
    // length: edges in columns 1 and 4 give {1, 4}.
    setRowArrays(env, edges, rows, [&](int row) -> jobject {
        std::vector<int> columns;
        for (auto edge = graph.edgesBegin(row); edge != graph.edgesEnd(row); ++edge) columns.push_back(edge->column);
        return createIntArray(env, columns);
    });
    env->SetObjectField(object, getField("edges"), edges);
}

void BoolGraphFactory::setMessage(const std::string& text)
{
    checkNotNull(object, "", "");
    std::cout << text << std::endl;
    LocalFrame frame(env, 16);
    env->SetObjectField(object, getField("errorMessage"), newJString(env, text));
}

void BoolGraphFactory::setSuccess(bool value)
{
    checkNotNull(object, "", "");
    env->SetBooleanField(object, getField("success"), value ? JNI_TRUE : JNI_FALSE);
}

// Starts with no rows and a fixed width, so the row count is also the number of cliques received
// so far.
CliqueCallBack::CliqueCallBack(int columns) { graph.resize(0, columns, 0.0); }

// Appends one row per clique. With three rows present, the clique {0, 2, 5} becomes row 3 with
// edges in columns 0, 2 and 5. Members must lie below the column count given to the constructor.
void CliqueCallBack::operator()(const std::vector<int>& clique)
{
    const int row = graph.rows();
    graph.resizeAndKeepData(row + 1, graph.cols());
    for (const int member : clique) graph.setEdge(row, member, true);
}

}  // namespace jni

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeCliques(JNIEnv* env, jclass,
                                                                                       jobject metaMatrix,
                                                                                       jint minimumSize)
{
    // Declared outside both lambdas, so the failure handler can still reach the result object the
    // first one attached.
    jni::BoolGraphFactory factory(env);
    return jni::guardExport(
        env,
        [&]() -> jobject {
            factory.initialize();
            factory.attach(factory.createObject());
            // Checked after the result object exists, so that a null matrix can be reported
            // through its errorMessage.
            jni::checkNotNull(metaMatrix, "MetaMatrix", "");
            jni::MetaMatrix matrix;
            jni::getMetaMatrix(env, metaMatrix, nullptr, matrix);
            matrix.symmetrize("union");
            jni::CliqueCallBack collector(matrix.rows());
            CClusterCliqueT<CSparseGraphT<float, float, SparseMatrixT<float> > > cliques;
            // Only the collector's address is stored here, so the collector has to live until
            // compute returns.
            cliques.callBack = &collector;
            cliques.minCliqueSize = minimumSize;
            cliques.storeCliques = false;
            if (!cliques.compute(matrix)) throw kvr_exception("Could not compute Clique algorithm.");
            factory.set(collector.graph);
            return factory.object;
        },
        [&](const kvr_exception& failure) -> jobject {
            // No object yet means the failure came while creating it: print and answer null. Later
            // failures travel inside the object.
            if (factory.object == nullptr) {
                jni::printFailure(failure);
                std::cout << std::endl;
                return nullptr;
            }
            factory.setMessage(failure.what());
            factory.setSuccess(false);
            return factory.object;
        });
}
