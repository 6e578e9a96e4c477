#pragma once
// The input of the topic models: documents as bags of concepts with
// frequencies, held as a concept-by-document matrix with the concept and
// document names; and the identifiers of the topic output networks.
//
// Instantiated for the engine's working graph
// CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <string>

#include "kelvra/containers.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"

namespace kvr {
namespace text_analysis {

// Each translation unit has its own copies, built after the node classes of
// "kelvra/identifiers.h".
const kvr::NodeSetID ConceptNodesetId(kvr::Knowledge, "Concept");
const kvr::NodeSetID TopicNodesetId(kvr::Knowledge, "Topic");
const kvr::NodeSetID DocumentNodesetId(kvr::Knowledge, "Document");
const kvr::GraphID ConceptDocumentGraphId(ConceptNodesetId, DocumentNodesetId, "Concept x Document");
const kvr::GraphID TopicConceptGraphId(TopicNodesetId, ConceptNodesetId, "Topic x Concept");
const kvr::GraphID DocumentTopicGraphId(DocumentNodesetId, TopicNodesetId, "Document x Topic");

// Rows are concepts, columns documents; names ignore ASCII case and keep
// the case first inserted. The matrix has as many rows as `concepts` has
// keys and as many columns as `documents` has keys, as long as the data is
// filled through these operations; the algorithms take their dimensions
// from the matrix alone.
template <class G>
class ConceptByDocumentDataT {
public:
    kvr::IndexMap<kvr::string_lowercase> concepts;
    kvr::IndexMap<kvr::string_lowercase> documents;
    G matrix;

    // The document's column; a new name adds an empty column.
    int addDocument(const std::string& name);
    // The concept's row; a new name adds an empty row.
    int addConcept(const kvr::string_lowercase& name);
    // 1 when the node set has no attribute of that name or the node no
    // value; otherwise the value truncated toward zero. A text attribute
    // throws "Cannot get node attribute values as a number vector since
    // values are strings.".
    int getFrequency(const CNodeSet& set, int node, const kvr::string_lowercase& attribute);
    // Adds every node of the set as a concept of the document, with its
    // frequency added to the cell (a frequency of 0 still stores a cell).
    // Returns the node count.
    int add(const std::string& document, const CNodeSet& set, const kvr::string_lowercase& attribute);
    // Replaces the data by a graph of the network: concepts from its row
    // node set and documents from its column node set (exchanged with
    // `transpose`, the matrix then being the transposed graph). A graph the
    // network does not hold leaves the data unchanged.
    void set(const CNetworkT<G>& network, kvr::GraphID id, bool transpose);
};

}  // namespace text_analysis
}  // namespace kvr
