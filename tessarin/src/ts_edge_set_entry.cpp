/*
 * Keeps the edges between one pair of ontologies, ego and alter, without duplicates. AddEdge
 * checks that both nodes belong to the pair, then treats edges within one ontology as undirected
 * and edges between two as running from ego to alter.
 */
#include "tessarin/ts_edge_set.h"

#include "tessarin/ts_exception.h"
#include "tessarin/ts_node.h"

namespace halvorn {

TS_EdgeSetEntry::TS_EdgeSetEntry(const TS_Ontology& ego, const TS_Ontology& alter)
    : _ego(ego), _alter(alter) {
    _edges.max_load_factor(1.0f);
}

TS_EdgeSetEntry::~TS_EdgeSetEntry() {
    // The edges do not own their nodes; this frees only the edges.
    _edges.clear();
}

bool TS_EdgeSetEntry::Equal(const TS_Ontology& ego, const TS_Ontology& alter) const {
    return ego == _ego && alter == _alter;
}

void TS_EdgeSetEntry::AddEdge(TS_Engine& engine, const TS_Node& source, const TS_Node& target) {
    if (source.Ontology() != _ego) throw TS_Exception(__LINE__, __FILE__, "Ego ontologies don't match\n");
    if (target.Ontology() != _alter)
        throw TS_Exception(__LINE__, __FILE__, "Alter ontologies don't match\n");
    if (source.Ontology() == target.Ontology())
        InsertUnimodalEdge(engine, source, target);
    else
        InsertMultimodalEdge(engine, source, target);
}

void TS_EdgeSetEntry::InsertUnimodalEdge(TS_Engine& /*engine*/, const TS_Node& source,
                                         const TS_Node& target) {
    TS_Edge edge(&source, &target, 1.0f);
    // Adding A to B and then B to A leaves only A to B, since both directions are looked up before
    // inserting.
    if (_edges.count(edge) != 0) return;
    // The first report of a pair decides the direction that is kept.
    if (_edges.count(TS_Edge(&target, &source, 1.0f)) != 0) return;
    _edges.insert(edge);
}

void TS_EdgeSetEntry::InsertMultimodalEdge(TS_Engine& /*engine*/, const TS_Node& source,
                                           const TS_Node& target) {
    // No reverse lookup is needed: the checks in AddEdge fix the source to ego and the target to
    // alter, and an equal edge is ignored by the set.
    _edges.insert(TS_Edge(&source, &target, 1.0f));
}

}  // namespace halvorn
