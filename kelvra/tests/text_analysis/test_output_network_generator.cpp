// Topic output networks: the shape a generator gives a network, the top
// member selection per topic (rows) and per topic over documents (columns),
// the three trims. Expected edges are worked by hand from the small weight
// matrices below.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/text_analysis/text_analysis_lsa.h"
#include "kelvra/text_analysis/text_analysis_output_network.h"
#include "kelvra/text_analysis/text_analysis_sparse_lda.h"

namespace {

using onwGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using onwNetwork = CNetworkT<onwGraph>;
using onwData = kvr::text_analysis::ConceptByDocumentDataT<onwGraph>;
using onwLsa = kvr::text_analysis::LSA<onwGraph>;
using onwLda = kvr::text_analysis::SparseLDA<onwGraph>;
using onwLsaGenerator = kvr::text_analysis::OutputNetworkGenerator<onwGraph, onwLsa>;
namespace onwta = kvr::text_analysis;

DenseMatrixT<double> onwMatrix(const std::vector<std::vector<double> >& rows)
{
    DenseMatrixT<double> m(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) m(static_cast<int>(r), static_cast<int>(c)) = rows[r][c];
    return m;
}

// Every stored entry as (row, column, value), row by row.
std::vector<std::tuple<int, int, float> > onwEdges(const onwGraph& graph)
{
    std::vector<std::tuple<int, int, float> > edges;
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it) edges.emplace_back(r, it.alter(), it.value());
    return edges;
}

std::vector<std::string> onwNames(const onwNetwork& network, const kvr::NodeSetID& id)
{
    const auto set = network.getNodeSet(id, true);
    return std::vector<std::string>(set->nodeIds.begin(), set->nodeIds.end());
}

// Concepts a, b, c, d over documents d1, d2 (every concept in both but d,
// which is only in d2).
onwData onwCorpus()
{
    onwData data;
    for (const char* doc : {"d1", "d2"}) data.addDocument(doc);
    for (const char* concept : {"a", "b", "c", "d"}) data.addConcept(concept);
    data.matrix.setEdge(0, 0, 2);
    data.matrix.setEdge(1, 0, 1);
    data.matrix.setEdge(2, 1, 3);
    data.matrix.setEdge(3, 1, 1);
    return data;
}

TEST(OutputNetworkGenerator, NodeSetsAndGraphsInOrder)
{
    const onwData data = onwCorpus();
    onwLsa lsa;
    lsa.topicByConcept = onwMatrix({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
    onwNetwork network;
    network.id = "result";
    onwLsaGenerator generator(network);
    generator.initialize(data, lsa);

    std::vector<std::string> sets;
    for (const CNodeSet& set : network.nodeSets) sets.push_back(set.id.id);
    EXPECT_EQ(sets, (std::vector<std::string>{"Document", "Concept", "Topic"}));
    for (const CNodeSet& set : network.nodeSets) EXPECT_EQ(std::string(set.id.type), "knowledge");
    EXPECT_EQ(onwNames(network, onwta::DocumentNodesetId), (std::vector<std::string>{"d1", "d2"}));
    EXPECT_EQ(onwNames(network, onwta::ConceptNodesetId), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(onwNames(network, onwta::TopicNodesetId), (std::vector<std::string>{"1", "2", "3"}));

    std::vector<std::string> graphs;
    for (const onwGraph& graph : network.graphs) {
        graphs.push_back(graph.id.id);
        EXPECT_TRUE(onwEdges(graph).empty()) << graph.id.id;
    }
    EXPECT_EQ(graphs, (std::vector<std::string>{"Concept x Document", "Topic x Concept", "Document x Topic"}));
    EXPECT_EQ(network.getGraph(onwta::TopicConceptGraphId, true)->rows(), 3);
    EXPECT_EQ(network.getGraph(onwta::TopicConceptGraphId, true)->cols(), 4);
    EXPECT_EQ(network.getGraph(onwta::DocumentTopicGraphId, true)->rows(), 2);
    EXPECT_EQ(network.getGraph(onwta::DocumentTopicGraphId, true)->cols(), 3);
    EXPECT_EQ(network.id, "result");

    // The LDA instance shapes its network the same way.
    onwLda lda;
    lda.topicByConcept = onwMatrix({{0.5, 0.5, 0, 0}, {0, 0, 0.5, 0.5}});
    onwNetwork ldaNetwork;
    kvr::text_analysis::OutputNetworkGenerator<onwGraph, onwLda> ldaGenerator(ldaNetwork);
    ldaGenerator.initialize(data, lda);
    EXPECT_EQ(onwNames(ldaNetwork, onwta::TopicNodesetId), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ldaNetwork.graphs.size(), 3u);
}

TEST(OutputNetworkGenerator, TopMembersPerTopic)
{
    using Edges = std::vector<std::tuple<int, int, float> >;
    // Row 0: two non-zero entries, count 3 keeps both. Row 1: all zero.
    // Row 2: one positive and two negatives, count 2 takes the larger
    // negative (-0.5 over -2). Row 3: three equal values, count 2 keeps the
    // lower columns 0 and 2 (column 1 is zero).
    const DenseMatrixT<double> weights =
        onwMatrix({{0, 0.25, 0, 0.75}, {0, 0, 0, 0}, {-2, 1.5, -0.5, 0}, {0.5, 0, 0.5, 0.5}});
    struct Case {
        int count;
        Edges expected;
    };
    const std::vector<Case> rowCases = {
        {3, {{0, 1, 0.25f}, {0, 3, 0.75f}, {2, 0, -2.0f}, {2, 1, 1.5f}, {2, 2, -0.5f}, {3, 0, 0.5f}, {3, 2, 0.5f}, {3, 3, 0.5f}}},
        {2, {{0, 1, 0.25f}, {0, 3, 0.75f}, {2, 1, 1.5f}, {2, 2, -0.5f}, {3, 0, 0.5f}, {3, 2, 0.5f}}},
        {1, {{0, 3, 0.75f}, {2, 1, 1.5f}, {3, 0, 0.5f}}},
    };
    for (const Case& c : rowCases) {
        onwGraph graph(7, 7);
        graph.setEdge(6, 6, 9);  // replaced
        onwta::copyTopOutEdges(weights, graph, c.count);
        EXPECT_EQ(graph.rows(), 4);
        EXPECT_EQ(graph.cols(), 4);
        EXPECT_EQ(onwEdges(graph), c.expected) << "count " << c.count;
    }
    // Per column: column 0 holds -2 and 0.5 (count 1 keeps 0.5); column 2
    // -0.5 and 0.5; column 3 two values, the larger first; ties keep the
    // lower row.
    const std::vector<Case> columnCases = {
        {1, {{0, 3, 0.75f}, {2, 1, 1.5f}, {3, 0, 0.5f}, {3, 2, 0.5f}}},
        {2, {{0, 1, 0.25f}, {0, 3, 0.75f}, {2, 0, -2.0f}, {2, 1, 1.5f}, {2, 2, -0.5f}, {3, 0, 0.5f}, {3, 2, 0.5f}, {3, 3, 0.5f}}},
    };
    for (const Case& c : columnCases) {
        onwGraph graph;
        onwta::copyTopInEdges(weights, graph, c.count);
        EXPECT_EQ(onwEdges(graph), c.expected) << "count " << c.count;
    }
    // Equal values in a column keep the lower rows.
    onwGraph ties;
    onwta::copyTopInEdges(onwMatrix({{0}, {1}, {1}, {1}}), ties, 2);
    EXPECT_EQ(onwEdges(ties), (Edges{{1, 0, 1.0f}, {2, 0, 1.0f}}));
}

TEST(OutputNetworkGenerator, CountZeroCopiesEveryNonZeroWeight)
{
    const onwData data = onwCorpus();
    onwLsa lsa;
    lsa.topicByConcept = onwMatrix({{0.5, 0, -0.25, 0}, {0, 0, 0, 0}});
    lsa.documentByTopic = onwMatrix({{0.125, 0}, {0, -1}});
    onwNetwork network;
    onwLsaGenerator generator(network);
    generator.initialize(data, lsa);
    generator.createTopicByConcept(lsa.topicByConcept, 0);
    generator.createDocumentByTopic(lsa.documentByTopic, 0);
    using Edges = std::vector<std::tuple<int, int, float> >;
    EXPECT_EQ(onwEdges(*network.getGraph(onwta::TopicConceptGraphId, true)), (Edges{{0, 0, 0.5f}, {0, 2, -0.25f}}));
    EXPECT_EQ(onwEdges(*network.getGraph(onwta::DocumentTopicGraphId, true)), (Edges{{0, 0, 0.125f}, {1, 1, -1.0f}}));
}

TEST(OutputNetworkGenerator, TrimsRemoveMembersOfNoTopic)
{
    onwData data = onwCorpus();
    data.addDocument("d3");  // no topic weight
    onwLsa lsa;
    // Top 1 per topic: topic 1 -> a, topic 2 -> c; b and d are in no top list.
    lsa.topicByConcept = onwMatrix({{0.9, 0.5, 0, 0}, {0, 0, 0.8, 0.1}});
    lsa.documentByTopic = onwMatrix({{0.7, 0}, {0, 0.6}, {0, 0}});
    onwNetwork network;
    onwLsaGenerator generator(network);
    generator.initialize(data, lsa);
    network.getGraph(onwta::ConceptDocumentGraphId, true)->setEdges(static_cast<const SparseMatrixT<float>&>(data.matrix));
    generator.createTopicByConcept(lsa.topicByConcept, 1);
    generator.createDocumentByTopic(lsa.documentByTopic, 1);
    generator.trimConcepts();
    generator.trimDocuments();

    EXPECT_EQ(onwNames(network, onwta::ConceptNodesetId), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(onwNames(network, onwta::DocumentNodesetId), (std::vector<std::string>{"d1", "d2"}));
    using Edges = std::vector<std::tuple<int, int, float> >;
    // a (2 in d1) and c (3 in d2) keep their frequencies.
    const onwGraph& frequencies = *network.getGraph(onwta::ConceptDocumentGraphId, true);
    EXPECT_EQ(frequencies.rows(), 2);
    EXPECT_EQ(frequencies.cols(), 2);
    EXPECT_EQ(onwEdges(frequencies), (Edges{{0, 0, 2.0f}, {1, 1, 3.0f}}));
    EXPECT_EQ(onwEdges(*network.getGraph(onwta::TopicConceptGraphId, true)), (Edges{{0, 0, 0.9f}, {1, 1, 0.8f}}));
    EXPECT_EQ(onwEdges(*network.getGraph(onwta::DocumentTopicGraphId, true)), (Edges{{0, 0, 0.7f}, {1, 1, 0.6f}}));

    // The frequency graph has edges: it stays.
    generator.trimConceptByDocument();
    EXPECT_NE(network.getGraph(onwta::ConceptDocumentGraphId, false), network.graphs.end());
}

TEST(OutputNetworkGenerator, EdgelessConceptByDocumentIsRemoved)
{
    const onwData data = onwCorpus();
    onwLsa lsa;
    lsa.topicByConcept = onwMatrix({{1, 0, 0, 0}});
    onwNetwork network;
    onwLsaGenerator generator(network);
    generator.initialize(data, lsa);
    generator.trimConceptByDocument();
    EXPECT_EQ(network.getGraph(onwta::ConceptDocumentGraphId, false), network.graphs.end());
    EXPECT_EQ(network.graphs.size(), 2u);
    EXPECT_EQ(network.nodeSets.size(), 3u);
    // Once gone, a second trim changes nothing.
    generator.trimConceptByDocument();
    EXPECT_EQ(network.graphs.size(), 2u);
}

TEST(OutputNetworkGenerator, PopulateNodesetStopsAtTheShorterList)
{
    onwNetwork network;
    onwLsaGenerator generator(network);
    CNodeSet three(onwta::ConceptNodesetId, 3);
    three.setNodeId(2, "kept");
    generator.populateNodeset(three, std::vector<std::string>{"x", "y"});
    EXPECT_EQ(std::vector<std::string>(three.nodeIds.begin(), three.nodeIds.end()),
              (std::vector<std::string>{"x", "y", "kept"}));
    CNodeSet one(onwta::ConceptNodesetId, 1);
    generator.populateNodeset(one, std::vector<std::string>{"p", "q"});
    EXPECT_EQ(one.nodeIds.size(), 1u);
    EXPECT_EQ(std::string(one.nodeIds[0]), "p");
    CNodeSet none(onwta::ConceptNodesetId, 0);
    generator.populateNodeset(none, std::vector<std::string>{"p"});
    EXPECT_TRUE(none.nodeIds.empty());
}

}  // namespace
