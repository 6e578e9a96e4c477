// The edges of one text, grouped by the pair of node classes of their ends.
// Within a group the class with the smaller number is the ego (source) side;
// a group of one class keeps each unordered pair of nodes once, a group of
// two classes each ordered pair once. Nodes are never created or freed here.
#ifndef TESSARIN_TS_EDGE_SET_H
#define TESSARIN_TS_EDGE_SET_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tessarin/common/ts_base.h"
#include "tessarin/network/ts_edge.h"
#include "tessarin/network/ts_number_pair_set.h"
#include "tessarin/network/ts_ontology.h"

namespace halvorn {

class TS_Engine;
class TS_Node;

// The edges of one edge-set entry in the order they were added, each kept
// once under TS_EdgeCompare (equal identifiers, case included, and equal
// node classes at both ends). A text's origin links every two of its
// concepts, so an entry can hold millions of edges: each distinct node is
// given a number once, an edge is stored as the numbers of its two nodes and
// its weight, and an edge is looked up by the numbers of its ends' values
// rather than by hashing and comparing their identifiers. Iterating yields
// the edges as they were added (their node pointers and weight), by value.
class TS_EdgeList {
    struct Stored {
        std::uint32_t source;
        std::uint32_t target;
        float weight;
    };
    using List = std::deque<Stored>;

public:
    using size_type = std::size_t;
    using value_type = TS_Edge;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TS_Edge;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TS_Edge;

        const_iterator() = default;
        TS_Edge operator*() const {
            return TS_Edge(_owner->_nodes[_at->source], _owner->_nodes[_at->target], _at->weight);
        }
        const_iterator& operator++() {
            ++_at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++_at;
            return before;
        }
        const_iterator operator+(difference_type n) const { return const_iterator(_owner, _at + n); }
        difference_type operator-(const const_iterator& other) const { return _at - other._at; }
        bool operator==(const const_iterator& other) const { return _at == other._at; }
        bool operator!=(const const_iterator& other) const { return _at != other._at; }

    private:
        friend class TS_EdgeList;
        const_iterator(const TS_EdgeList* owner, List::const_iterator at) : _owner(owner), _at(at) {}
        const TS_EdgeList* _owner = nullptr;
        List::const_iterator _at;
    };
    using iterator = const_iterator;

    TS_EdgeList() = default;
    TS_EdgeList(const TS_EdgeList&) = delete;
    TS_EdgeList& operator=(const TS_EdgeList&) = delete;

    const_iterator begin() const { return const_iterator(this, _list.cbegin()); }
    const_iterator end() const { return const_iterator(this, _list.cend()); }
    size_type size() const { return _list.size(); }
    bool empty() const { return _list.empty(); }

    // 1 when an equal edge is held, otherwise 0.
    size_type count(const TS_Edge& edge) const;
    // Appends `edge` unless an equal one is held; whether it was added. The
    // list never owns nodes: an owning edge is held as a plain one.
    bool insert(const TS_Edge& edge);
    void clear();
    // Every node an edge of the list has at one of its ends, each once.
    const std::vector<const TS_Node*>& Nodes() const { return _nodes; }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct ValueHash {
        std::size_t operator()(const TS_Node* node) const;
    };
    struct ValueEqual {
        bool operator()(const TS_Node* a, const TS_Node* b) const;
    };

    // The number of the node's value, or kNone when no equal node is held.
    std::uint32_t FindValue(const TS_Node* node) const;
    // The numbers of the node (its pointer) and of its value, given on first sight.
    std::pair<std::uint32_t, std::uint32_t> Number(const TS_Node* node);

    List _list;
    // By node number: the node and the number of its value.
    std::vector<const TS_Node*> _nodes;
    std::vector<std::uint32_t> _values;
    std::unordered_map<const TS_Node*, std::uint32_t> _node_numbers;
    std::unordered_map<const TS_Node*, std::uint32_t, ValueHash, ValueEqual> _value_numbers;
    // The value-number pairs of the edges.
    TS_NumberPairSet _pairs;
};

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
    TS_EdgeList _edges;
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
