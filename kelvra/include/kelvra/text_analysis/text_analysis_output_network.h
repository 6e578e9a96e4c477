#pragma once
// The result of one topic algorithm as a meta-network: documents, concepts
// and topics as three node sets ("Document", "Concept", "Topic") and the
// concept-by-document frequencies, topic-by-concept weights and
// document-by-topic weights as three graphs, optionally cut to each topic's
// strongest members.
//
// Instantiated for the engine's working graph with LSA and SparseLDA; the
// matrix templates for DenseMatrixT<double>, populateNodeset for a vector of
// strings.

#include <string>
#include <vector>

#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/text_analysis/text_analysis.h"

namespace kvr {
namespace text_analysis {

// A generator serves one network build: initialize, then the two create
// operations (or the caller's own filling of the graphs), then the trims the
// caller wants. The network is not owned and outlives the generator.
template <class G, class Alg>
class OutputNetworkGenerator {
public:
    using Network = CNetworkT<G>;

    explicit OutputNetworkGenerator(Network& network_) : network(&network_) {}

    // Clears the network, then adds "Document" (n nodes named by the
    // documents in index order), "Concept" (m nodes named by the concepts),
    // "Topic" (one node per row of the algorithm's topicByConcept, named
    // "1", "2", ...) and the graphs "Concept x Document", "Topic x Concept",
    // "Document x Topic" in that order, without edges.
    void initialize(const ConceptByDocumentDataT<G>& data, const Alg& algorithm);

    // Count 0: every non-zero weight becomes an edge; otherwise each topic
    // keeps its `count` strongest concepts (copyTopOutEdges).
    template <class M>
    void createTopicByConcept(const M& weights, int count);
    // Count 0: every non-zero weight becomes an edge; otherwise each topic
    // keeps its `count` strongest documents (copyTopInEdges).
    template <class M>
    void createDocumentByTopic(const M& weights, int count);

    // Removes the concepts whose weighted in-degree in "Topic x Concept" is
    // exactly 0, with their rows and columns in every graph.
    void trimConcepts();
    // Removes the documents whose weighted out-degree in "Document x Topic"
    // is exactly 0, with their rows and columns in every graph.
    void trimDocuments();
    // Removes "Concept x Document" when it is still in the network and has
    // no edges.
    void trimConceptByDocument();

    // Node i takes names[i] as its identifier, for i below both counts;
    // nothing for an empty node set.
    template <class V>
    void populateNodeset(CNodeSet& set, const V& names);

    Network* network;
    typename Network::NodeSetsIterator documentNodeset{};
    typename Network::NodeSetsIterator conceptNodeset{};
    typename Network::NodeSetsIterator topicNodeset{};
    typename Network::GraphsIterator topicConceptGraph{};
    typename Network::GraphsIterator documentTopicGraph{};
    typename Network::GraphsIterator conceptDocumentGraph{};
};

// The graph becomes rows x columns of the matrix without edges; then each
// row keeps its `count` largest non-zero cells (greatest first, the lower
// column among equal values) as edges with the value rounded to float.
// `count` is at least 1.
template <class M, class G>
void copyTopOutEdges(const M& matrix, G& graph, int count);
// The same per column: each column keeps its `count` largest non-zero rows.
template <class M, class G>
void copyTopInEdges(const M& matrix, G& graph, int count);

}  // namespace text_analysis
}  // namespace kvr
