/*
 * Brings a graph's cells and its matrixProperties flags into line with three optional properties
 * stored on the graph. compute turns each property into a Value and hands it to the matching
 * setter. In general a missing property means the flag is measured from the cells, while YES
 * rewrites the cells. The steps run in a fixed order, so each one sees the cells as the step
 * before left them.
 */
#include "kelvra/netops/treat_as.h"

#include <cstdint>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/self_loops.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/xml/yes_no_words.h"

namespace kvr {
namespace transform {

template <class G>
std::string TreatAs<G>::getPropertyId(EProperty property)
{
    switch (property) {
    case SYMMETRIC:
        return "treatAsSymmetric";
    case BINARY:
        return "treatAsBinary";
    case NO_SELF_LOOPS:
        return "treatAsNoSelfLoops";
    }
    return std::string();
}

template <class G>
typename TreatAs<G>::Value TreatAs<G>::getValue(const G& graph, EProperty property)
{
    typename CAttributeCollectionT<CAttribute>::const_iterator it;
    // A missing property is not the same as NO: for a graph within one node set NOT_GIVEN measures
    // the flag again, while NO leaves flag and cells alone.
    if (!graph.properties.get(kvr::string_lowercase(getPropertyId(property)), it)) return NOT_GIVEN;
    return kvr::xml::getBinaryValue(it->data.text) ? YES : NO;
}

template <class G>
void TreatAs<G>::setTreatAsSymmetric(G& graph, Value value)
{
    // Mirroring or testing reciprocity only means something within one node
    // set; a square graph between two node sets keeps its cells as they are.
    if (!graph.unimodal()) return;
    if (value == NOT_GIVEN) {
        graph.matrixProperties.symmetric = kvr::graphmeasures::allDyadsMutual(graph);
    } else if (value == YES) {
        // symmetrize reads from the copy while it writes into graph, so no cell is read after it
        // was changed. The copy also supplies the diagonal flag from before the call.
        const G copy(graph);
        kvr::graphalgs::symmetrize(copy, graph, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
        graph.matrixProperties.symmetric = true;
        graph.matrixProperties.diagonal = copy.matrixProperties.diagonal;
    }
}

template <class G>
void TreatAs<G>::setTreatAsBinary(G& graph, Value value)
{
    if (value == NOT_GIVEN) {
        graph.matrixProperties.binary = kvr::graphmeasures::binary(graph);
    } else if (value == YES) {
        // The test is "not equal to 0", so a weight of -2 passes it just as 0.5 does.
        kvr::graphalgs::dichotomize(graph, kvr::graphalgs::NOT_EQUALS, 0.0f);
        graph.matrixProperties.binary = true;
    }
}

template <class G>
void TreatAs<G>::setTreatAsNoSelfLoops(G& graph, Value value)
{
    // Cell (i, i) of a two-mode graph is an ordinary link: never dropped.
    if (!graph.unimodal()) {
        kvr::model::settleSelfLoopFlag(graph);
        return;
    }
    if (value == NOT_GIVEN) {
        graph.matrixProperties.diagonal = kvr::graphmeasures::diagonal(graph);
    } else if (value == YES) {
        kvr::graphalgs::removeDiagonal(graph);
    }
}

template <class G>
void TreatAs<G>::compute(G& graph)
{
    setTreatAsSymmetric(graph, getValue(graph, SYMMETRIC));
    setTreatAsBinary(graph, getValue(graph, BINARY));
    setTreatAsNoSelfLoops(graph, getValue(graph, NO_SELF_LOOPS));
}

template class TreatAs<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace transform
}  // namespace kvr
