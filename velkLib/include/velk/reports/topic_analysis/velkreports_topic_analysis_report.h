#pragma once
// The "topicAnalysis" report: topics of a corpus taken from the analysed
// meta-networks, by latent semantic analysis, sparse LDA or both. The corpus
// is either one document per meta-network with every node a concept
// weighted by its frequency attribute, or one concept-by-document graph. The
// report prints the input and the algorithm and, per topic, its most
// strongly associated concepts and documents; on request it returns one
// topic meta-network per algorithm. It collects the corpus network by
// network and computes and prints once, at close.

#include <string>

#include "kelvra/identifiers.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/text_analysis/text_analysis.h"
#include "kelvra/text_analysis/text_analysis_lsa.h"
#include "kelvra/text_analysis/text_analysis_sparse_lda.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/topic_analysis/velkreports_topic_analysis.h"
#include "velk/semantic/velksemantic.h"

class CReportTopicAnalysis : public CReportRankedEntity {
public:
    using Data = kvr::text_analysis::ConceptByDocumentDataT<Graph>;
    using Lsa = kvr::text_analysis::LSA<Graph>;
    using Lda = kvr::text_analysis::SparseLDA<Graph>;
    using OutStream = velk::utils::OutStream;

    CReportTopicAnalysis(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportTopicAnalysis() override;

    std::string getReportName() const override { return "topicAnalysis"; }

    // The ranked-entity options, then "conceptTextGraph", "lsa", "lda" and
    // "output". A negative topic count, iteration count or member count
    // throws before any network is taken in.
    void parseParameters() override;
    // The base's set-up, then the progress listener goes to both algorithms.
    void init() override;
    // Adds the network to the corpus: each node set as part of the document
    // named by the network (node-set mode), or the whole concept-by-document
    // graph, replacing what was collected (graph mode).
    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    // Computes, prints the text and HTML outputs, returns the networks asked
    // for and ends the documents.
    using CReportRankedEntity::close;
    void close() override;

    // Graph mode: the graph's row node set (its column node set with
    // transpose); node-set mode: "Concept".
    kvr::NodeSetID getExtractConceptNodesetId() const;
    // Graph mode: the graph's other node set; node-set mode: "Text".
    kvr::NodeSetID getExtractDocumentNodesetId() const;

    void computeAlgorithms();
    void printReport(OutStream& stream);
    // Per topic (column of documentByTopic) its concepts and its documents
    // as two ranked tables; nothing without topics.
    void printRankedTopicTables(const DenseMatrixT<double>& topicByConcept, const DenseMatrixT<double>& documentByTopic,
                                OutStream& stream);
    // "LSA Result" and "LDA Result" for the enabled algorithms when a
    // network is asked for.
    void returnNetworks();
    // The algorithm's topic network: all weights, or each topic's top
    // members with the concepts and documents of no topic removed.
    // Instances: Lsa, Lda.
    template <class A>
    void createReturnMetaNetwork(const A& algorithm, const std::string& name, Network& network);

    kvr::GraphID conceptTextGraph;  // empty id: node-set mode
    bool transpose = false;
    kvr::string_lowercase frequencyAttribute;
    velk::reports::topic_analysis::AlgorithmParameters lsaParameters;
    velk::reports::topic_analysis::AlgorithmParameters ldaParameters;
    int topicMemberCount = 0;   // 0: all members
    int returnMetaNetwork = 0;  // 0 nothing, 1 top members, 2 all members
    Data data;
    Lsa lsa;
    Lda lda;
    Network outputNetwork;

private:
    bool graphMode() const { return !conceptTextGraph.id.empty(); }
    // The graph as found in the last network (its node sets fully named).
    kvr::GraphID foundGraph;
};
