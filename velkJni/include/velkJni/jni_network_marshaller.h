#pragma once
// The writer that copies engine networks into meta-matrices of the Java host,
// through the host's builder object (ulv/brenn/pellan/dll/MetaMatrixBuilder):
// new meta-matrices, subsets written into existing ones, single graphs with
// their node sets, and float node attributes. Every failure the builder
// reports through its return code becomes a kvr_exception with the builder's
// own message.

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/netops/subsets.h"
#include "kelvra/xml/validate_attributes.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

template <class Net>
class NetworkMarshaller : public ClassFactory {
public:
    using Graph = typename Net::Graph;

    struct AttributeIdentitiesData {
        std::vector<std::string> names;
        std::vector<std::string> types;
        std::vector<unsigned char> singleValued;
        void clear();
        void add(const std::string& name, const std::string& type, bool single);
    };

    struct AttributeData {
        std::vector<std::string> names;
        std::vector<std::string> values;
        void clear();
        void add(const std::string& name, const std::string& value);
    };

    template <class T>
    struct NodeAttributeData {
        std::vector<int> positions;
        std::vector<T> values;
        void add(int position, const T& value)
        {
            positions.push_back(position);
            values.push_back(value);
        }
    };

    explicit NetworkMarshaller(JNIEnv* env);
    NetworkMarshaller(const NetworkMarshaller&) = delete;
    NetworkMarshaller& operator=(const NetworkMarshaller&) = delete;
    virtual ~NetworkMarshaller() = default;

    std::string getClassName() const override { return "ulv/brenn/pellan/dll/MetaMatrixBuilder"; }
    void initializeMethods() override;

    // A new Java meta-matrix named `name` (the network's id when empty).
    jobject marshall(const Net& network, const std::string& name);
    jobject marshall(const Net& network, const CSubsetNodes& nodes, const CSubsetGraphs& graphs,
                     const std::string& name);
    // Writes into an existing Java meta-matrix and answers it.
    jobject marshall(const Net& network, const CSubsetNodes& nodes, const CSubsetGraphs& graphs, jobject metaMatrix);
    jobject marshall(const Net& network, jobject metaMatrix);
    // One graph with its two node sets, into `metaMatrix` or, when null, into
    // a new meta-matrix named after the network; answers the Java graph.
    jobject marshallGraph(const Net& network, const kvr::GraphID& id, jobject metaMatrix);

    // One float node attribute, one value per node in node order.
    void createNodeAttribute(const AttributeInfo& info, const std::vector<float>& values, jobject nodeset);
    void createNodeAttribute(jobject metaMatrix, const kvr::NodeSetID& id, const AttributeInfo& info,
                             const std::vector<float>& values);
    void clear(jobject metaMatrix);
    void removeGraph(jobject metaMatrix, const kvr::GraphID& id);

    // Raise the builder's error message.
    [[noreturn]] void throwErrorMessage();
    void throwAnyErrorMessage();

    // The steps of a write.
    void createAttributeIdentities(jobject container, const CAttributeCollectionT<CAttribute>& identities);
    void createAttributeIdentitiesData(const CAttributeCollectionT<CAttribute>& identities,
                                       AttributeIdentitiesData& data);
    void createAttributes(jobject container, const CAttributeCollectionT<CAttribute>& properties);
    void createAttributeData(const CAttributeCollectionT<CAttribute>& properties, AttributeData& data);
    void createSourceIdentities(jobject metaMatrix, const Net& network);
    void createSources(jobject container, const CSourceIndices& sources);
    void createNodesets(jobject metaMatrix, const CSubsetNodes& nodes, const Net& network);
    void createNodeSources(jobject nodeset, const CNodeSet& source);
    void createNodeAttributes(jobject nodeset, const CNodeSet& source);
    void createGraphs(jobject metaMatrix, const CSubsetNodes& nodes, const CSubsetGraphs& graphs, const Net& network);
    void createEdges(jobject graph, const Graph& source);

    bool writeSources = true;
    bool writeGraphs = true;
    bool writeProperties = true;

    kvr::xml::ValidateDynetmlAttributes<Net> validator;

    // Creates the builder object when none is attached, in the caller's
    // current frame: a caller that writes inside frames of its own calls this
    // before opening the first, so the builder outlives them.
    void ensureBuilder();

private:
    // A non-zero answer raises the builder's message.
    void checkAnswer(jint answer);
};

// The two walks over a node attribute's values, each pair handed to `add`.
// Text values: every text of a multi-valued attribute, non-empty texts of a
// single-valued one. Numbers: every number of a multi-valued attribute, every
// value but the missing -999 of a single-valued one.
void foreachStringValue(const CNodeAttributeValues& values, const std::function<void(int, const std::string&)>& add);
void foreachNumberValue(const CNodeAttributeValues& values, const std::function<void(int, float)>& add);

extern template class NetworkMarshaller<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;

// The one rule of every export that replaces what a host meta-matrix holds:
// `original` is the host's content as read before any change; the host is
// cleared and `network` written in; when that fails part way, `original` is
// written back (best effort: a failing restore is printed) and the failure
// is raised again, so the host is never left half-written.
void replaceHostMetaMatrix(JNIEnv* env, jobject metaMatrix, const EngineNetwork& network,
                           const EngineNetwork& original);

}  // namespace jni
