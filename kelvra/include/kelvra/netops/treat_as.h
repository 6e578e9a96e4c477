#pragma once
// How a graph read from a file or handed over by the Java host asks to be
// treated: as symmetric, as binary, as free of self-loops. Each wish is a
// graph property; TreatAs turns it into the graph's flags and, where asked,
// into changes of its entries.
//
// Defined in the library for G = CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <string>

namespace kvr {
namespace transform {

template <class G>
class TreatAs {
public:
    // The property each wish is read from: "treatAsSymmetric",
    // "treatAsBinary", "treatAsNoSelfLoops".
    enum EProperty : int { SYMMETRIC = 0, BINARY = 1, NO_SELF_LOOPS = 2 };

    // NO: leave the graph as it is; YES: make it so; NOT_GIVEN: decide from
    // the graph's entries.
    enum Value : int { NO = 0, YES = 1, NOT_GIVEN = 2 };

    // The property name; the empty text for a value outside the enumeration.
    static std::string getPropertyId(EProperty property);

    // NOT_GIVEN without that property; YES when its text is "true" or "yes"
    // in any letter case; NO for any other text.
    static Value getValue(const G& graph, EProperty property);

    // Square graphs only (others are left alone). NOT_GIVEN: the undirected
    // flag follows whether every off-diagonal entry has an equal reverse
    // entry; YES: the graph is symmetrised by maximum and flagged undirected.
    static void setTreatAsSymmetric(G& graph, Value value);
    // NOT_GIVEN: the binary flag follows the values; YES: every nonzero
    // value becomes 1, stored zeros go, and the flag is set.
    static void setTreatAsBinary(G& graph, Value value);
    // Square graphs only. NOT_GIVEN: the self-loop flag follows whether a
    // nonzero diagonal entry is stored; YES: the diagonal is removed.
    static void setTreatAsNoSelfLoops(G& graph, Value value);

    // The three properties in the order symmetric, binary, no self-loops.
    static void compute(G& graph);
};

}  // namespace transform
}  // namespace kvr
