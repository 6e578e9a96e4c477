#pragma once
// An ego: one node of a node set, named by id or by index, with the number
// of steps its ego network reaches.

#include <string>

#include "kelvra/identifiers.h"

namespace kvr {
namespace netalgs {

class Ego {
public:
    // Given by node id; the index is resolved later.
    Ego(const kvr::NodeSetID& nodeset_, const kvr::string_lowercase& node_, int radius_)
        : nodeset(nodeset_), node(node_), radius(radius_), index(-1)
    {
    }
    // Given by index; the node id stays empty.
    Ego(const kvr::NodeSetID& nodeset_, const int& index_, int radius_)
        : nodeset(nodeset_), radius(radius_), index(index_)
    {
    }
    Ego(const Ego&) = default;
    Ego(Ego&&) = default;
    Ego& operator=(const Ego&) = default;
    Ego& operator=(Ego&&) = default;

    // The resolved index; throws "Ego index is uninitialized for node: <node>"
    // while it is unresolved.
    int getIndex() const;
    // "<node-set id>-<node>-radius<radius>".
    std::string toString() const;

    // By node-set id (ignoring case); within one node set by index when
    // both are resolved, else by node id ignoring case.
    bool operator<(const Ego& other) const;

    kvr::NodeSetID nodeset;
    kvr::string_lowercase node;
    int radius;
    int index;  // -1 until resolved
};

}  // namespace netalgs
}  // namespace kvr
