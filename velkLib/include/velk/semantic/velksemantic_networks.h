#pragma once
// The semantic-network view of a meta-network made from texts: concepts,
// authors and texts (three node sets, in that order), the concept-to-concept
// graph and the concept-by-text and concept-by-author frequency graphs. A
// view is itself a meta-network, so every routine that takes one takes a
// view. Views accumulate into a union or an intersection.
//
// Defined in the library for Net = CNetworkT<CSparseGraphT<float, float,
// SparseMatrixT<float> > > only. Views are held by value and destroyed
// through their own type (the interface has no virtual destructor).

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/union_network.h"
#include "velk/semantic/velksemantic.h"
#include "velk/semantic/velksemantic_concept_frequency.h"
#include "velk/semantic/velksemantic_extractor.h"

namespace velk {
namespace semantic {

template <class Net>
class ISemanticNetwork : public Net {
public:
    using NodeSetsIterator = typename Net::NodeSetsIterator;
    using NodeSetsConstIterator = typename Net::NodeSetsConstIterator;
    using GraphsIterator = typename Net::GraphsIterator;
    using GraphsConstIterator = typename Net::GraphsConstIterator;

    virtual std::string getNetworkId() const = 0;
    virtual int getNumberOfNetworks() const = 0;
    virtual void getConceptFrequencies(ConceptFrequencies& out) const = 0;
    virtual void getConceptFrequenciesMap(ConceptFrequenciesMap& out) const = 0;
    virtual NodeSetsConstIterator getConcepts() const = 0;
    virtual NodeSetsIterator getConcepts() = 0;
    virtual kvr::NodeSetID getConceptId() const = 0;
    virtual GraphsConstIterator getSemanticNetwork() const = 0;
    virtual GraphsIterator getSemanticNetwork() = 0;
    virtual kvr::GraphID getSemanticNetworkId() const = 0;
    virtual NodeSetsConstIterator getTexts() const = 0;
    virtual NodeSetsIterator getTexts() = 0;
    virtual GraphsConstIterator getFrequencyGraph() const = 0;
    virtual GraphsIterator getFrequencyGraph() = 0;
    virtual void set(const Net& network) = 0;
    virtual void set(const ExtractionScript& script, const Net& network) = 0;

protected:
    ISemanticNetwork() = default;
    ISemanticNetwork(const ISemanticNetwork&) = default;
    ISemanticNetwork& operator=(const ISemanticNetwork&) = default;
    ~ISemanticNetwork() = default;
};

template <class Net>
class SemanticNetwork : public ISemanticNetwork<Net> {
public:
    using Base = ISemanticNetwork<Net>;
    using Graph = typename Net::Graph;
    using NodeSetsIterator = typename Base::NodeSetsIterator;
    using NodeSetsConstIterator = typename Base::NodeSetsConstIterator;
    using GraphsIterator = typename Base::GraphsIterator;
    using GraphsConstIterator = typename Base::GraphsConstIterator;

    // The three empty node sets and the three empty graphs; no id.
    SemanticNetwork();
    // The view of the network (this class's own set).
    explicit SemanticNetwork(const Net& network);
    SemanticNetwork(const ExtractionScript& script, const Net& network);
    SemanticNetwork(const SemanticNetwork&) = default;
    SemanticNetwork& operator=(const SemanticNetwork&) = default;
    ~SemanticNetwork() = default;

    std::string getNetworkId() const override { return this->id; }
    int getNumberOfNetworks() const override { return 1; }
    void getConceptFrequencies(ConceptFrequencies& out) const override;
    void getConceptFrequenciesMap(ConceptFrequenciesMap& out) const override;
    NodeSetsConstIterator getConcepts() const override { return this->getNodeSet(conceptNodesetId, false); }
    NodeSetsIterator getConcepts() override { return this->getNodeSet(conceptNodesetId, false); }
    kvr::NodeSetID getConceptId() const override { return conceptNodesetId; }
    GraphsConstIterator getSemanticNetwork() const override { return this->getGraph(semanticGraphId, false); }
    GraphsIterator getSemanticNetwork() override { return this->getGraph(semanticGraphId, false); }
    kvr::GraphID getSemanticNetworkId() const override { return semanticGraphId; }
    NodeSetsConstIterator getTexts() const override { return this->getNodeSet(textNodesetId, false); }
    NodeSetsIterator getTexts() override { return this->getNodeSet(textNodesetId, false); }
    GraphsConstIterator getFrequencyGraph() const override { return this->getGraph(frequencyGraphId, false); }
    GraphsIterator getFrequencyGraph() override { return this->getGraph(frequencyGraphId, false); }
    // Rebuilds the view from the network: its concept node set and
    // semantic graph when it has them, else every node as a concept and the
    // meta-matrix of all its graphs.
    void set(const Net& network) override;
    // Rebuilds the view from the node sets and graphs the script names.
    void set(const ExtractionScript& script, const Net& network) override;

    // Frequencies of any node set, read from its node attributes (1 where a
    // node has no number).
    void getConceptFrequencies(const CNodeSet& nodeSet, ConceptFrequencies& out) const;

    // --- Steps of a rebuild.
    void initializeIds();
    void initializeNodesets();
    void initializeGraphs();
    // With exactly one source and no text: one text named after the source,
    // holding every concept's sum.
    void createConceptTextGraph();
    void createUniqueFrequencyAttribute(CNodeSet& nodeSet);
    void createIsolateFrequencyAttribute(Graph& graph, CNodeSet& concepts);

    kvr::NodeSetID conceptNodesetId = CONCEPT_NODESET_ID;
    kvr::NodeSetID textNodesetId = TEXT_NODESET_ID;
    kvr::NodeSetID authorNodesetId = AUTHOR_NODESET_ID;
    kvr::GraphID semanticGraphId = SEMANTIC_GRAPH_ID;
    kvr::GraphID frequencyGraphId = FREQUENCY_GRAPH_ID;
    kvr::GraphID frequencyAuthorGraphId = FREQUENCY_AUTHOR_GRAPH_ID;
    std::string frequencyAttributeId = "frequency";                   // a concept's occurrences
    std::string distinctFrequencyAttributeId = "frequency_distinct";  // texts a concept occurs in
    std::string isolateFrequencyAttributeId = "frequency_isolate";    // concepts without links
    bool computeFromNetwork = false;  // frequencies from the concept-by-text graph

private:
    // Clears the own meta-network and takes over the input's names,
    // properties and sources.
    void copyNetworkData(const Net& network);
};

template <class Net>
class SemanticNetworkUnion : public SemanticNetwork<Net> {
public:
    SemanticNetworkUnion() = default;

    std::string getNetworkId() const override { return "Union"; }
    // The union count of the own meta-network.
    int getNumberOfNetworks() const override;
    // Both merge the view of the network into the union.
    void set(const Net& network) override;
    void set(const ExtractionScript& script, const Net& network) override;

    // Merges another view: an accumulated union with its values, a single
    // view with its semantic graph read as binary (one per linking text).
    void computeUnion(const SemanticNetwork<Net>& other);
    // The other view has the concept node set and stands for more than one
    // network or source.
    bool isConceptUnionNetwork(const SemanticNetwork<Net>& other);

    CUnionNetworkT<Net> unionOperator;
    std::vector<std::string> networkIds;
};

template <class Net>
class SemanticNetworkIntersect : public SemanticNetwork<Net> {
public:
    SemanticNetworkIntersect() = default;

    std::string getNetworkId() const override { return "Intersection"; }
    int getNumberOfNetworks() const override { return numberOfNetworks; }
    // The first view is copied; every later one narrows the intersection.
    void add(const SemanticNetwork<Net>& other);

    CIntersectNetworkT<Net> intersectOperator;
    int numberOfNetworks = 0;
    std::vector<std::string> networkIds;
};

using SemanticNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

extern template class SemanticNetwork<SemanticNet>;
extern template class SemanticNetworkUnion<SemanticNet>;
extern template class SemanticNetworkIntersect<SemanticNet>;

}  // namespace semantic

namespace utils {
// The get-or-create lookups of network_utils.h over the view (defined in the
// library).
extern template semantic::SemanticNetwork<semantic::SemanticNet>::GraphsIterator getOrCreateGraph(
    const kvr::GraphID&, semantic::SemanticNetwork<semantic::SemanticNet>&);
extern template semantic::SemanticNetwork<semantic::SemanticNet>::NodeSetsIterator getOrCreateNodeset(
    const kvr::NodeSetID&, semantic::SemanticNetwork<semantic::SemanticNet>&);
}  // namespace utils
}  // namespace velk
