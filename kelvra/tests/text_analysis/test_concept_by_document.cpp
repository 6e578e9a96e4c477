// Concept-by-document data: names, frequencies, whole-graph replacement.

#include <gtest/gtest.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/text_analysis/text_analysis.h"

namespace {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Data = kvr::text_analysis::ConceptByDocumentDataT<Graph>;

// Duplicates stay: the set starts empty and grows by one node per id, so {"Term", "other", "term"}
// gives three nodes. Despite its name, string_lowercase keeps the spelling, as the names test
// below reads "Term" back.
CNodeSet nodes(const std::vector<std::string>& ids)
{
    CNodeSet set(kvr::text_analysis::ConceptNodesetId, 0);
    for (const std::string& id : ids) set.append(kvr::string_lowercase(id));
    return set;
}

TEST(TextAnalysisIds, NamesAndTypes)
{
    using namespace kvr::text_analysis;
    EXPECT_EQ(ConceptNodesetId.id, "Concept");
    EXPECT_EQ(ConceptNodesetId.type, kvr::Knowledge);
    EXPECT_EQ(TopicNodesetId.id, "Topic");
    EXPECT_EQ(DocumentNodesetId.id, "Document");
    EXPECT_EQ(DocumentNodesetId.type, kvr::Knowledge);
    // The source node set supplies the rows and the target the columns, which fixes the index
    // order of the matrices in the tests below.
    EXPECT_EQ(ConceptDocumentGraphId.id, "Concept x Document");
    EXPECT_EQ(ConceptDocumentGraphId.type.source.id, "Concept");
    EXPECT_EQ(ConceptDocumentGraphId.type.target.id, "Document");
    EXPECT_EQ(TopicConceptGraphId.id, "Topic x Concept");
    EXPECT_EQ(TopicConceptGraphId.type.source.id, "Topic");
    EXPECT_EQ(DocumentTopicGraphId.id, "Document x Topic");
    EXPECT_EQ(DocumentTopicGraphId.type.target.id, "Topic");
}

TEST(ConceptByDocumentData, NamesIgnoreCaseAndFrequenciesAdd)
{
    Data data;
    // "Term" and "term" are one concept; the second call with the same
    // document name adds to the same column.
    EXPECT_EQ(data.add("Doc", nodes({"Term", "other", "term"}), "frequency"), 3);
    // The sets carry no "frequency" column, so each node counts as 1: "Term" gets 1 + 1 from the
    // first call and 1 here, which makes the 3 expected at (0, 0).
    EXPECT_EQ(data.add("doc", nodes({"TERM"}), "frequency"), 1);
    EXPECT_EQ(data.add("second", nodes({"other"}), "frequency"), 1);
    ASSERT_EQ(data.concepts.size(), 2u);
    ASSERT_EQ(data.documents.size(), 2u);
    // Iteration runs in sorted order while indices follow first insertion: "Term" owns row 0
    // although "other" comes first here.
    EXPECT_EQ(data.concepts.begin()->first, "other");
    std::vector<std::string> names;
    data.concepts.getKeysInsertionOrder(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Term", "other"}));  // the case first inserted
    EXPECT_EQ(data.documents.get("DOC"), 0);
    EXPECT_EQ(data.matrix.rows(), 2);
    EXPECT_EQ(data.matrix.cols(), 2);
    EXPECT_EQ(data.matrix.getEdgeValue(0, 0), 3.0f);
    EXPECT_EQ(data.matrix.getEdgeValue(1, 0), 1.0f);
    EXPECT_EQ(data.matrix.getEdgeValue(1, 1), 1.0f);
    // -1 means that no entry is stored: "Term" does not occur in "second".
    EXPECT_EQ(data.matrix.findIndexOfAlter(0, 1), -1);
}

TEST(ConceptByDocumentData, FrequencyAttribute)
{
    CNodeSet set = nodes({"a", "b", "c", "d"});
    // -999 marks a node without value in a number column.
    ASSERT_TRUE(set.addAttributeVector<float>("freq", {2.9f, -999.0f, 0.0f, -1.5f}));
    Data data;
    // The fraction is cut toward zero, so 2.9 gives 2 and, below, -1.5 gives -1 rather than -2.
    // "Freq" finds the column "freq" because the lookup ignores case.
    EXPECT_EQ(data.getFrequency(set, 0, "Freq"), 2);
    // A node without a value counts as one occurrence, and so does a node when the whole column is
    // absent.
    EXPECT_EQ(data.getFrequency(set, 1, "freq"), 1);
    EXPECT_EQ(data.getFrequency(set, 3, "freq"), -1);
    EXPECT_EQ(data.getFrequency(set, 0, "absent"), 1);
    data.add("d", set, "freq");
    // A frequency of 0 still stores an entry.
    EXPECT_EQ(data.matrix.findIndexOfAlter(2, 0), 0);
    EXPECT_EQ(data.matrix.getEdgeValue(2, 0), 0.0f);
    EXPECT_EQ(data.matrix.getEdgeValue(0, 0), 2.0f);

    ASSERT_TRUE(set.addAttributeVector("label", std::vector<std::string>{"x", "y", "z", "w"}));
    try {
        data.getFrequency(set, 0, "label");
        // Without this line a call that does not throw would pass the test unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(),
                     "Cannot get node attribute values as a number vector since values are strings.");
    }
}

TEST(ConceptByDocumentData, SetFromAGraph)
{
    CNetworkT<Graph> network;
    CNodeSet concepts = nodes({"x", "y", "z"});
    CNodeSet docs(kvr::text_analysis::DocumentNodesetId, 0);
    docs.append("d1");
    docs.append("d2");
    network.addNodeSet(concepts);
    network.addNodeSet(docs);
    auto graph = network.addGraph(kvr::text_analysis::ConceptDocumentGraphId, 3, 2);
    graph->setEdge(0, 1, 4.0f);
    graph->setEdge(2, 0, 1.0f);
    // Set although the graph holds a weight of 4: the flag must come across with the matrix, and
    // the weights must stay as they are.
    graph->matrixProperties.binary = true;

    Data data;
    // A concept of its own lets the checks tell "left alone" from "cleared", and later "replaced"
    // from "merged": three concepts afterwards, not four.
    data.add("keep", nodes({"k"}), "f");
    // An identifier that names no graph leaves the data.
    data.set(network,
             kvr::GraphID(kvr::text_analysis::TopicNodesetId, kvr::text_analysis::ConceptNodesetId, "none"),
             false);
    EXPECT_EQ(data.concepts.size(), 1u);
    EXPECT_EQ(data.matrix.getEdgeValue(0, 0), 1.0f);

    data.set(network, kvr::text_analysis::ConceptDocumentGraphId, false);
    EXPECT_EQ(data.concepts.size(), 3u);
    EXPECT_EQ(data.concepts.get("z"), 2);
    EXPECT_EQ(data.documents.get("d2"), 1);
    EXPECT_EQ(data.matrix.rows(), 3);
    EXPECT_EQ(data.matrix.cols(), 2);
    EXPECT_EQ(data.matrix.getEdgeValue(0, 1), 4.0f);
    EXPECT_TRUE(data.matrix.matrixProperties.binary);

    // Transposed: documents become the concepts.
    data.set(network, kvr::text_analysis::ConceptDocumentGraphId, true);
    EXPECT_EQ(data.concepts.size(), 2u);
    EXPECT_EQ(data.concepts.get("d1"), 0);
    EXPECT_EQ(data.documents.get("y"), 1);
    EXPECT_EQ(data.matrix.rows(), 2);
    EXPECT_EQ(data.matrix.cols(), 3);
    // Each entry swaps its indices: the 4 from (0, 1) is now at (1, 0) and the 1 from (2, 0) at
    // (0, 2).
    EXPECT_EQ(data.matrix.getEdgeValue(1, 0), 4.0f);
    EXPECT_EQ(data.matrix.getEdgeValue(0, 2), 1.0f);
}

}  // namespace
