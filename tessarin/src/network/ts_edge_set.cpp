/*
 * Sorts edges into one entry per pair of ontologies, whichever way round the pair is reported.
 * Adding an edge searches for an entry first and creates one only if none is found. The nodes are
 * then handed over in the entry's own order, which the entry checks.
 */
#include "tessarin/network/ts_edge_set.h"

#include <cstdint>

#include "tessarin/network/ts_node.h"

namespace halvorn {

TS_EdgeSet::~TS_EdgeSet() {
    for (TS_EdgeSetEntry* entry : _entries) delete entry;
    _entries.clear();
}

TS_EdgeSetEntry* TS_EdgeSet::AddEdge(TS_Engine& engine, const TS_Node& first,
                                     const TS_Node& second) {
    const TS_Ontology& a = first.Ontology();
    const TS_Ontology& b = second.Ontology();
    bool swapped = false;
    TS_EdgeSetEntry* entry = FindEdgeSetEntry(a, b, swapped);
    if (entry == nullptr) entry = CreateEdgeSetEntry(a, b, swapped);
    if (swapped)
        entry->AddEdge(engine, second, first);
    else
        entry->AddEdge(engine, first, second);
    return entry;
}

TS_EdgeSetEntry* TS_EdgeSet::FindEdgeSetEntry(const TS_Ontology& a, const TS_Ontology& b,
                                              bool& swapped) {
    for (TS_EdgeSetEntry* entry : _entries) {
        if (entry->Equal(a, b)) {
            swapped = false;
            return entry;
        }
        if (entry->Equal(b, a)) {
            swapped = true;
            return entry;
        }
    }
    return nullptr;
}

TS_EdgeSetEntry* TS_EdgeSet::CreateEdgeSetEntry(const TS_Ontology& a, const TS_Ontology& b,
                                                bool& swapped) {
    TS_EdgeSetEntry* entry = nullptr;
    // The lower type number becomes the ego: types 5 and 2 give an entry (2, 5) with swapped set,
    // so AddEdge passes the second node as the source. The other branch leaves swapped alone and
    // relies on the caller having set it to false.
    if (static_cast<std::uint32_t>(a.Type()) > static_cast<std::uint32_t>(b.Type())) {
        swapped = true;
        entry = new TS_EdgeSetEntry(b, a);
    } else {
        entry = new TS_EdgeSetEntry(a, b);
    }
    _entries.push_back(entry);
    return entry;
}

}  // namespace halvorn
