// A network edge between two nodes of one text, with the hash and equality
// under which the edge sets keep each edge once.
#ifndef TESSARIN_TS_EDGE_H
#define TESSARIN_TS_EDGE_H

#include <cstdint>

#include "tessarin/common/ts_base.h"

namespace halvorn {

class TS_Node;

class TS_Edge : public TS_Base {
public:
    TS_Edge(const TS_Node* source, const TS_Node* target, float weight, bool ownsNodes = false)
        : _source(source), _target(target), _weight(weight), _owns_nodes(ownsNodes) {}
    // Copies all four fields, ownership included: an owning edge must not be
    // copied, or both copies would delete the nodes.
    TS_Edge(const TS_Edge& other) = default;
    TS_Edge& operator=(const TS_Edge& other) = default;
    // Deletes both nodes when the edge owns them; otherwise leaves them alone.
    ~TS_Edge() override;

    const TS_Node* _source;
    const TS_Node* _target;
    float _weight;
    bool _owns_nodes;
};

// Over the lower-case identifiers of both ends:
// ((H(source) * P) ^ H(target)) * P with H the TS_UStringHash, wrapping.
struct TS_EdgeHash {
    std::uint64_t operator()(const TS_Edge& edge) const;
};

// Equal sources and equal targets, each by node equality (identifier, case
// included, and node class).
struct TS_EdgeCompare {
    bool operator()(const TS_Edge& a, const TS_Edge& b) const;
};

// Equal lower-case identifiers of both ends (exact), node classes ignored;
// paired with TS_EdgeHash where edges are merged by lower-case identifiers.
struct TS_EdgeStringsOnlyCompare {
    bool operator()(const TS_Edge& a, const TS_Edge& b) const;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_EDGE_H
