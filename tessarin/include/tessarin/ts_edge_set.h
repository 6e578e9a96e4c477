// The edges of one text, grouped by the pair of node classes of their ends.
// Within a group the class with the smaller number is the ego (source) side;
// a group of one class keeps each unordered pair of nodes once, a group of
// two classes each ordered pair once. Nodes are never created or freed here.
#ifndef TESSARIN_TS_EDGE_SET_H
#define TESSARIN_TS_EDGE_SET_H

#include <vector>

#include "tessarin/ts_base.h"
#include "tessarin/ts_edge.h"
#include "tessarin/ts_ontology.h"
#include "tessarin/ts_ordered_set.h"

namespace halvorn {

class TS_Engine;
class TS_Node;

class TS_EdgeSetEntry : public TS_Base {
public:
    TS_EdgeSetEntry(const TS_Ontology& ego, const TS_Ontology& alter);
    TS_EdgeSetEntry(const TS_EdgeSetEntry&) = delete;
    TS_EdgeSetEntry& operator=(const TS_EdgeSetEntry&) = delete;
    ~TS_EdgeSetEntry() override;

    // The first class is the ego class and the second the alter class.
    bool Equal(const TS_Ontology& ego, const TS_Ontology& alter) const;

    // Throws TS_Exception when the source's class is not the ego class or
    // the target's not the alter class (the entry is left unchanged).
    void AddEdge(TS_Engine& engine, const TS_Node& source, const TS_Node& target);
    // Adds source->target unless it or target->source is present.
    void InsertUnimodalEdge(TS_Engine& engine, const TS_Node& source, const TS_Node& target);
    // Adds source->target unless it is present.
    void InsertMultimodalEdge(TS_Engine& engine, const TS_Node& source, const TS_Node& target);

    bool Unimodal() const { return _ego == _alter; }

    // Read directly by the network writers; iterates in the order the edges were added.
    TS_OrderedSet<TS_Edge, TS_EdgeHash, TS_EdgeCompare> _edges;
    TS_Ontology _ego;
    TS_Ontology _alter;
};

class TS_EdgeSet : public TS_Base {
public:
    TS_EdgeSet() = default;
    TS_EdgeSet(const TS_EdgeSet&) = delete;
    TS_EdgeSet& operator=(const TS_EdgeSet&) = delete;
    // Deletes every entry.
    ~TS_EdgeSet() override;

    // Files the pair under the entry of its two classes, turned to the
    // entry's orientation, and returns that entry. The engine is only passed on.
    TS_EdgeSetEntry* AddEdge(TS_Engine& engine, const TS_Node& first, const TS_Node& second);
    // The entry for (a, b) with swapped false, or for (b, a) with swapped
    // true; null (swapped untouched) when there is none.
    TS_EdgeSetEntry* FindEdgeSetEntry(const TS_Ontology& a, const TS_Ontology& b, bool& swapped);
    // A new entry whose ego is the class with the smaller number (a on a
    // tie); swapped is set when that is b, otherwise left as it was.
    TS_EdgeSetEntry* CreateEdgeSetEntry(const TS_Ontology& a, const TS_Ontology& b, bool& swapped);

    // Owned, in creation order; walked directly by the network writers.
    std::vector<TS_EdgeSetEntry*> _entries;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_EDGE_SET_H
