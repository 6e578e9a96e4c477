/*
 * Builds a matrix with concepts as rows and documents as columns, either by adding one node set
 * per document or by taking over a graph of a network. The concepts and documents indexes turn
 * names into matrix positions, so names and dimensions have to change together; addConcept and
 * addDocument see to that while add fills the cells.
 */
#include <cmath>
#include <limits>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/text_analysis/text_analysis.h"

namespace kvr {
namespace text_analysis {

namespace {

// Truncation toward zero; values outside int saturate and NaN gives 0, so
// no attribute value makes the conversion undefined.
int truncateToInt(float value)
{
    if (std::isnan(value)) return 0;
    // INT_MAX rounds up to 2147483648 as a float, so >= also stops that value, which an int cannot
    // hold.
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Replaces the index with the positions of the set's nodes; a null set leaves it empty.
void fillIndex(const CNodeSet* set, kvr::IndexMap<kvr::string_lowercase>& index)
{
    index.clear();
    if (set == nullptr) return;
    const kvr::NodeIndexMap positions(*set);
    index.insert(positions.begin(), positions.end());
}

}  // namespace

template <class G>
int ConceptByDocumentDataT<G>::addDocument(const std::string& name)
{
    int index = 0;
    // The column is appended only when add reports true, and existing cells are kept.
    if (documents.add(kvr::string_lowercase(name), index))
        matrix.resizeAndKeepData(matrix.rows(), matrix.cols() + 1);
    return index;
}

template <class G>
int ConceptByDocumentDataT<G>::addConcept(const kvr::string_lowercase& name)
{
    int index = 0;
    if (concepts.add(name, index)) matrix.resizeAndKeepData(matrix.rows() + 1, matrix.cols());
    return index;
}

template <class G>
int ConceptByDocumentDataT<G>::getFrequency(const CNodeSet& set, int node,
                                            const kvr::string_lowercase& attribute)
{
    CNodeAttributes::const_iterator column;
    if (!set.nodeAttributes.get(attribute, column)) return 1;
    float value = 0.0f;
    if (!column->second.getNumberValue(node, value)) return 1;
    return truncateToInt(value);
}

// Returns the number of nodes in the set, not of new concepts. An empty set still registers the
// document.
template <class G>
int ConceptByDocumentDataT<G>::add(const std::string& document, const CNodeSet& set,
                                   const kvr::string_lowercase& attribute)
{
    const int d = addDocument(document);
    const int count = static_cast<int>(set.nodeIds.size());
    for (int i = 0; i < count; ++i) {
        const int c = addConcept(set.nodeIds[static_cast<std::size_t>(i)]);
        const int f = getFrequency(set, i, attribute);
        // Sums instead of overwriting: a concept with frequency 2 and later 3 for the same
        // document ends at 5. Row and column must exist by now.
        matrix.atWithInsertion(c, d, 0) += static_cast<float>(f);
    }
    return count;
}

// Replaces both indexes and the matrix; an unknown graph id leaves all three as they were.
template <class G>
void ConceptByDocumentDataT<G>::set(const CNetworkT<G>& network, kvr::GraphID id, bool transpose)
{
    const auto graph = network.getGraph(id, false);
    if (graph == network.graphs.end()) return;
    const auto rows = network.getNodeSet(graph->id.type.source, false);
    const auto cols = network.getNodeSet(graph->id.type.target, false);
    const CNodeSet* rowSet = rows == network.nodeSets.end() ? nullptr : &*rows;
    const CNodeSet* colSet = cols == network.nodeSets.end() ? nullptr : &*cols;
    if (transpose) {
        // The graph's columns become concepts here, so the indexes swap along with the matrix.
        fillIndex(colSet, concepts);
        fillIndex(rowSet, documents);
        kvr::graphalgs::transpose(*graph, matrix);
    } else {
        fillIndex(rowSet, concepts);
        fillIndex(colSet, documents);
        matrix = *graph;
    }
}

template class ConceptByDocumentDataT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace text_analysis
}  // namespace kvr
