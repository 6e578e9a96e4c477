/*
 * Turns the result matrices of a topic algorithm into a network of documents, concepts and topics.
 * initialize comes first, once the algorithm has run, because it creates the node sets and graphs
 * whose handles the other methods use. The create methods then fill the topic graphs with all
 * weights or just the top ranked ones. The trim methods remove what is left without links, so they
 * belong after the filling.
 */
#include <cstddef>
#include <string>
#include <vector>

#include "kelvra/algorithms/rank_edge.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/text_analysis/text_analysis_lsa.h"
#include "kelvra/text_analysis/text_analysis_output_network.h"
#include "kelvra/text_analysis/text_analysis_sparse_lda.h"

namespace kvr {
namespace text_analysis {

namespace {

// The nodes whose summed weight is exactly 0.
std::vector<int> outputNetworkZeroSums(const std::vector<double>& sums)
{
    std::vector<int> zero;
    // The indices come out in ascending order. A NaN sum does not equal 0, so its node is kept.
    for (std::size_t i = 0; i < sums.size(); ++i)
        if (sums[i] == 0.0) zero.push_back(static_cast<int>(i));
    return zero;
}

std::vector<std::string> outputNetworkNames(const kvr::IndexMap<kvr::string_lowercase>& index)
{
    // Insertion order makes the i-th name that of node i, which fits the matrix as long as the map
    // was filled in the order of its rows or columns.
    std::vector<std::string> names;
    index.getKeysInsertionOrder(names);
    return names;
}

}  // namespace

template <class G, class Alg>
void OutputNetworkGenerator<G, Alg>::initialize(const ConceptByDocumentDataT<G>& data, const Alg& algorithm)
{
    // Clearing drops the node sets and graphs of an earlier call, so each handle kept in a member
    // is assigned anew below.
    network->clear();
    documentNodeset = network->addNodeSet(DocumentNodesetId, static_cast<int>(data.documents.size()));
    populateNodeset(*documentNodeset, outputNetworkNames(data.documents));
    conceptNodeset = network->addNodeSet(ConceptNodesetId, static_cast<int>(data.concepts.size()));
    populateNodeset(*conceptNodeset, outputNetworkNames(data.concepts));
    // The number of topics is taken from the result, not from the request, since LSA may deliver
    // fewer topics than asked. These nodes get no names here.
    topicNodeset = network->addNodeSet(TopicNodesetId, algorithm.topicByConcept.rows());
    conceptDocumentGraph = network->addGraph(ConceptDocumentGraphId);
    topicConceptGraph = network->addGraph(TopicConceptGraphId);
    documentTopicGraph = network->addGraph(DocumentTopicGraphId);
}

template <class G, class Alg>
template <class M>
void OutputNetworkGenerator<G, Alg>::createTopicByConcept(const M& weights, int count)
{
    // A count of 0 means no limit, not no edges. Otherwise the ranking runs along each row, so
    // each topic picks its own strongest concepts.
    if (count == 0)
        topicConceptGraph->setEdges(weights);
    else
        copyTopOutEdges(weights, *topicConceptGraph, count);
}

template <class G, class Alg>
template <class M>
void OutputNetworkGenerator<G, Alg>::createDocumentByTopic(const M& weights, int count)
{
    // Topics are the columns here, so the ranking runs down each column: a topic picks its
    // documents, and a document picked by no topic stays without an edge.
    if (count == 0)
        documentTopicGraph->setEdges(weights);
    else
        copyTopInEdges(weights, *documentTopicGraph, count);
}

template <class G, class Alg>
void OutputNetworkGenerator<G, Alg>::trimConcepts()
{
    std::vector<double> sums;
    // Concepts are the targets of the topic graph, hence the incoming degree. Before
    // createTopicByConcept has added edges, the sums would be 0 and the concepts would be removed.
    kvr::graphmeasures::degree(*topicConceptGraph, true, kvr::graphmeasures::DEGREE_IN, sums);
    network->removeNodes(conceptNodeset, outputNetworkZeroSums(sums));
}

template <class G, class Alg>
void OutputNetworkGenerator<G, Alg>::trimDocuments()
{
    std::vector<double> sums;
    // Documents are the sources in this graph, hence the outgoing degree.
    kvr::graphmeasures::degree(*documentTopicGraph, true, kvr::graphmeasures::DEGREE_OUT, sums);
    network->removeNodes(documentNodeset, outputNetworkZeroSums(sums));
}

template <class G, class Alg>
void OutputNetworkGenerator<G, Alg>::trimConceptByDocument()
{
    const auto graph = network->getGraph(ConceptDocumentGraphId, false);
    if (graph == network->graphs.end()) return;
    // One stored edge in any row is enough to keep the graph; a graph without rows counts as empty
    // and is removed.
    for (int row = 0; row < graph->rows(); ++row)
        if (graph->edgesBegin(row) != graph->edgesEnd(row)) return;
    // The member has to be compared and reset before the removal, which would leave it pointing at
    // a graph that is gone.
    if (graph == conceptDocumentGraph) conceptDocumentGraph = network->graphs.end();
    network->removeGraph(ConceptDocumentGraphId);
}

template <class G, class Alg>
template <class V>
void OutputNetworkGenerator<G, Alg>::populateNodeset(CNodeSet& set, const V& names)
{
    const std::size_t nodes = set.nodeIds.size();
    if (nodes == 0) return;
    // The shorter side decides: with 3 nodes and 5 names, nodes 0 to 2 are named and two names are
    // ignored; with more nodes than names, the surplus nodes keep the ids they have.
    const std::size_t count = nodes < names.size() ? nodes : names.size();
    for (std::size_t i = 0; i < count; ++i) set.setNodeId(static_cast<int>(i), names[i]);
}

template <class M, class G>
void copyTopOutEdges(const M& matrix, G& graph, int count)
{
    graph.resize(matrix.rows(), matrix.cols(), 0.0);
    for (int row = 0; row < matrix.rows(); ++row)
        for (int column : kvr::rank_edge::getTopRankedAlters(matrix, row, count))
            graph.setEdge(row, column, static_cast<float>(matrix(row, column)));
}

template <class M, class G>
void copyTopInEdges(const M& matrix, G& graph, int count)
{
    // The target takes the full shape of the matrix, so row and column numbers stay valid even for
    // rows that receive no edge.
    graph.resize(matrix.rows(), matrix.cols(), 0.0);
    for (int column = 0; column < matrix.cols(); ++column)
        for (int row : kvr::rank_edge::getTopRankedEgos(matrix, column, count))
            graph.setEdge(row, column, static_cast<float>(matrix(row, column)));
}

using OutputNetworkGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

template void copyTopOutEdges(const DenseMatrixT<double>&, OutputNetworkGraph&, int);
template void copyTopInEdges(const DenseMatrixT<double>&, OutputNetworkGraph&, int);

// Instantiating the class does not instantiate its member templates, so the macro names each of
// them. Their bodies are in this source file, and other files can link only against the
// combinations listed here.
#define KVR_OUTPUT_NETWORK_GENERATOR(ALG)                                                                          \
    template class OutputNetworkGenerator<OutputNetworkGraph, ALG>;                                                \
    template void OutputNetworkGenerator<OutputNetworkGraph, ALG>::createTopicByConcept(const DenseMatrixT<double>&, \
                                                                                        int);                      \
    template void OutputNetworkGenerator<OutputNetworkGraph, ALG>::createDocumentByTopic(                          \
        const DenseMatrixT<double>&, int);                                                                         \
    template void OutputNetworkGenerator<OutputNetworkGraph, ALG>::populateNodeset(CNodeSet&,                      \
                                                                                   const std::vector<std::string>&);

KVR_OUTPUT_NETWORK_GENERATOR(LSA<OutputNetworkGraph>)
KVR_OUTPUT_NETWORK_GENERATOR(SparseLDA<OutputNetworkGraph>)

#undef KVR_OUTPUT_NETWORK_GENERATOR

}  // namespace text_analysis
}  // namespace kvr
