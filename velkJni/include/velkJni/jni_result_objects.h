#pragma once
// Builders of the host's result objects inside one native call: measure
// values with their per-node-set values, algorithm results, and new empty
// meta-matrices; and the chunked row walk that fills a Java array of rows.

#include <jni.h>

#include <string>
#include <vector>

#include "kelvra/model/bimodal_matrix.h"
#include "velk/measures/measure.h"
#include "velk/netcache/net_cache.h"
#include "velkJni/jni_meta_matrix.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

class MeasureValueFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/dll/Algorithms$MeasureValue"; }
    void initializeFields() override;
    void setSuccess(bool success);
};

class NodeSetValueFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/dll/Algorithms$NodeSetValue"; }
    void initializeFields() override;
};

// A Java Algorithms$MeasureValue being filled.
class MeasureValue {
public:
    explicit MeasureValue(JNIEnv* env);

    // Creates the Java object; it is the export's answer.
    void initialize();
    // The graph-level part, then the node-level part of the engine value:
    // over all node sets of `network` when `allNodesets`, else over the value's
    // own node set in the cache's network.
    void set(bool allNodesets, const CNetCache& cache, const EngineNetwork& network, const ::MeasureValue& value);

    // Instances: float, double, unsigned long.
    template <class T>
    void setGraphLevel(const T& value);
    void setGraphLevelScale(float scale);
    void setNodeLevelScale(float scale);
    // The value's node set in the network; a missing node set is reported in
    // the result, which then is not a success.
    void setNetwork(const EngineNetwork& network, const ::MeasureValue& value);
    // One node-set value per node set of the matrix, the values laid end to
    // end. Instances: (EngineNetwork, float), (EngineNetwork, int),
    // (MetaMatrix, int), (kvr::BimodalMatrix, int).
    template <class M, class T>
    void setMetaMatrix(const M& matrix, const std::vector<T>& values);
    // Prints the message and stores it as the result's errorMessage.
    void setMessage(const std::string& message);

    JNIEnv* env;
    NodeSetValueFactory nodeSetValueFactory;
    MeasureValueFactory measureValueFactory;
    jobject result = nullptr;

private:
    void checkResult() const;
};

// A Java Algorithms$NodeSetValue over the node set and the values (int
// values as floats). Instances: float, int.
template <class T>
jobject createNodeSetValue(NodeSetValueFactory& factory, const CNodeSet& nodeset, const std::vector<T>& values);

// One node-set value per node set of [first, last), the values laid end to
// end; "Data vector is not the same size as the input network." unless the
// values match the node counts exactly.
template <class Iterator, class T>
jobjectArray createNodeSetValueArray(NodeSetValueFactory& factory, Iterator first, Iterator last,
                                     const std::vector<T>& values);

class AlgorithmsResultFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/dll/Algorithms$Result"; }
    void initializeFields() override;
    void setSuccess(bool success);
    void setReturnValue(float value);
    void setMessage(const std::string& message);
};

class MetaMatrixFactory : public ClassFactory {
public:
    using ClassFactory::ClassFactory;
    std::string getClassName() const override { return "ulv/brenn/pellan/metamatrix/MetaMatrix"; }
    std::string getConstructorSignature() const override { return "(Ljava/lang/String;)V"; }
    using ClassFactory::createObject;
    // A new empty meta-matrix of that id; the factory must be initialised.
    jobject createObject(jstring id);
};

// Fills `rows` (a Java array of row arrays) with makeRow(row) for every row,
// in chunks of 100 rows, each chunk in a fresh frame of 100 references.
template <class MakeRow>
void setRowArrays(JNIEnv* env, jobjectArray rows, int rowCount, MakeRow&& makeRow)
{
    localFrameChunk(env, rowCount, 100, 1, [&](int row) {
        jobject array = makeRow(row);
        env->SetObjectArrayElement(rows, row, array);
        throwIfJavaException(env, "Object[]", "SetObjectArrayElement");
        env->DeleteLocalRef(array);
    });
}

}  // namespace jni
