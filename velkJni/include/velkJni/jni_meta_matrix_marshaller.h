#pragma once
// The reader that copies a meta-matrix of the Java host into an engine
// network. It never touches the host's meta-matrix classes: it questions the
// host's reader object (ulv/brenn/pellan/dll/MetaMatrixMarshaller) element by
// element. Every answer is checked before it reaches the engine network, so a
// host that answers inconsistent arrays gets a clear engine error naming the
// meta-matrix and the node set or graph, and nothing is read past an array.

#include <jni.h>

#include <string>
#include <vector>

#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/netops/subsets.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

using EngineNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// Columns cross the boundary as floats, which hold every integer only up to
// 2^24: a graph with more columns than this is refused.
constexpr int kMaxFloatColumns = 16777217;

template <class Net>
class MetaMatrixMarshaller : public ClassFactory {
public:
    using Graph = typename Net::Graph;
    using GraphsIterator = typename Net::GraphsIterator;

    explicit MetaMatrixMarshaller(JNIEnv* env);
    MetaMatrixMarshaller(const MetaMatrixMarshaller&) = delete;
    MetaMatrixMarshaller& operator=(const MetaMatrixMarshaller&) = delete;
    virtual ~MetaMatrixMarshaller() = default;

    std::string getClassName() const override { return "ulv/brenn/pellan/dll/MetaMatrixMarshaller"; }
    void initializeMethods() override;

    // The whole Java meta-matrix.
    void marshall(jobject metaMatrix, Net& network);
    // Only the graphs of the array and the node sets they join; an array of
    // length 0 (or null) reads everything.
    void marshallGraphs(jobject metaMatrix, jobjectArray graphs, Net& network);
    // One Java graph with its two node sets; answers the engine graph.
    GraphsIterator marshallGraph(jobject graph, Net& network);
    // The subset read; setMetaMatrixElement must have been called.
    void marshall(const CSubsetNodes& nodes, const CSubsetGraphs& graphs, Net& network);

    void setMetaMatrixElement(jobject element);
    void populateSubsets(jobjectArray graphs, CSubsetNodes& nodes, CSubsetGraphs& graphSubset);

    // The steps of the read.
    void createAttributeIdentities(jobject holder, std::vector<CAttribute>& identities);
    void createAttributes(jobject holder, CAttributeCollectionT<CAttribute>& target);
    void createSourceIdentities();
    void createSourceIdentities(Net& network);
    void createNodesets(const CSubsetNodes& nodes, Net& network);
    void createNodeSources(jobject nodeset, CNodeSet& target);
    void createNodeAttributes(jobject nodeset, CNodeSet& target);
    void createNodeAttributeValues(const CAttribute& identity, CNodeSet& target, jobject nodeset);
    void createGraphs(const CSubsetNodes& nodes, const CSubsetGraphs& graphs, Net& network);
    void createGraph(jobject graph, GraphsIterator position);
    void createSparseGraph(jobject graph, GraphsIterator position);
    void getStringVec(jobjectArray array, std::vector<std::string>& out);

    bool applyTreatAs = true;
    bool readSources = true;
    bool readGraphs = true;
    bool readProperties = true;

    // Replaced by every read of meta-matrix properties; property values refer
    // to them by position.
    std::vector<CAttribute> propertyIdentities;
    // Replaced by every read of sources.
    std::vector<CSource> sourceIdentities;

private:
    // "Meta-network <id>" plus the node set or graph being read, for messages.
    std::string where() const;
    [[noreturn]] void fail(const std::string& problem) const;

    std::string networkId;
    std::string element;
};

// The reader without properties and sources (node sets, nodes, graphs, edges
// and treat-as values are still read).
template <class Net>
class BasicMetaMatrixMarshaller : public MetaMatrixMarshaller<Net> {
public:
    explicit BasicMetaMatrixMarshaller(JNIEnv* env);
};

extern template class MetaMatrixMarshaller<EngineNetwork>;
extern template class BasicMetaMatrixMarshaller<EngineNetwork>;

}  // namespace jni
