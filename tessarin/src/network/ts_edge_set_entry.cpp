/*
 * Stores the edges between two ontologies, or within a single one, without duplicates. An entry
 * checks that both nodes fit it, then inserts the edge, dropping the reverse of a known pair when
 * both ends share an ontology. The edge list compares nodes by value but stores them by pointer:
 * each distinct pointer gets a node number, and equal nodes share a value number. Later lookups
 * follow those pointers, so the nodes must outlive the list's contents.
 */
#include "tessarin/network/ts_edge_set.h"

#include "tessarin/common/ts_exception.h"
#include "tessarin/network/ts_node.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

TS_EdgeSetEntry::TS_EdgeSetEntry(const TS_Ontology& ego, const TS_Ontology& alter) : _ego(ego), _alter(alter) {}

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
    // The first report of a pair decides the direction that is kept.
    if (_edges.count(TS_Edge(&target, &source, 1.0f)) != 0) return;
    _edges.insert(TS_Edge(&source, &target, 1.0f));
}

void TS_EdgeSetEntry::InsertMultimodalEdge(TS_Engine& /*engine*/, const TS_Node& source,
                                           const TS_Node& target) {
    // No reverse check is needed: AddEdge has made sure that the source has the ego ontology,
    // which differs from the target's.
    _edges.insert(TS_Edge(&source, &target, 1.0f));
}

// ---- the edge list ----

std::size_t TS_EdgeList::ValueHash::operator()(const TS_Node* node) const {
    return static_cast<std::size_t>(TS_UStringHash()(node->NodeId()) ^
                                    (static_cast<std::uint64_t>(node->Ontology().Type()) * 0x9E3779B97F4A7C15ULL));
}

bool TS_EdgeList::ValueEqual::operator()(const TS_Node* a, const TS_Node* b) const { return *a == *b; }

std::uint32_t TS_EdgeList::FindValue(const TS_Node* node) const {
    const auto known = _node_numbers.find(node);
    if (known != _node_numbers.end()) return _values[known->second];
    const auto value = _value_numbers.find(node);
    return value == _value_numbers.end() ? kNone : value->second;
}

std::pair<std::uint32_t, std::uint32_t> TS_EdgeList::Number(const TS_Node* node) {
    const auto known = _node_numbers.find(node);
    if (known != _node_numbers.end()) return {known->second, _values[known->second]};
    // The size is read before the insertion, so a new value gets the next free number and an equal
    // one keeps the old. If A comes first and A2 is an equal node at another address, A gets {0,
    // 0} and A2 gets {1, 0}.
    const auto value = _value_numbers.emplace(node, static_cast<std::uint32_t>(_value_numbers.size())).first->second;
    const auto number = static_cast<std::uint32_t>(_nodes.size());
    _nodes.push_back(node);
    _values.push_back(value);
    _node_numbers.emplace(node, number);
    return {number, value};
}

TS_EdgeList::size_type TS_EdgeList::count(const TS_Edge& edge) const {
    if (_list.empty()) return 0;
    const std::uint32_t source = FindValue(edge._source);
    if (source == kNone) return 0;
    const std::uint32_t target = FindValue(edge._target);
    if (target == kNone) return 0;
    return _pairs.contains(source, target) ? 1 : 0;
}

bool TS_EdgeList::insert(const TS_Edge& edge) {
    const auto source = Number(edge._source);
    const auto target = Number(edge._target);
    // Duplicates are judged by value numbers, so a second edge between equal nodes is refused and
    // the first one's pointers and weight stay. The refused edge's nodes may still have been given
    // node numbers.
    if (!_pairs.insert(source.second, target.second)) return false;
    _list.push_back(Stored{source.first, target.first, edge._weight});
    return true;
}

void TS_EdgeList::clear() {
    _list.clear();
    _nodes.clear();
    _values.clear();
    _node_numbers.clear();
    _value_numbers.clear();
    _pairs.clear();
}

}  // namespace halvorn
