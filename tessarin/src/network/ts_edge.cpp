/*
 * Hashes and compares directed edges, and frees the end nodes of edges that own them.
 */
#include "tessarin/network/ts_edge.h"

#include "tessarin/network/ts_node.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

namespace {
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
}

TS_Edge::~TS_Edge() {
    if (_owns_nodes) {
        // A self-loop has one node, deleted once.
        if (_target != _source) delete _target;
        delete _source;
    }
}

std::uint64_t TS_EdgeHash::operator()(const TS_Edge& edge) const {
    const TS_UStringHash hash;
    // The source hash is multiplied before the XOR, so A to B and B to A normally get different
    // values.
    return ((hash(edge._source->NodeIdLC()) * kFnvPrime) ^ hash(edge._target->NodeIdLC())) *
           kFnvPrime;
}

bool TS_EdgeCompare::operator()(const TS_Edge& a, const TS_Edge& b) const {
    // Nodes that are equal here must also share a lower-case ID, or equal edges would hash apart.
    return *a._source == *b._source && *a._target == *b._target;
}

bool TS_EdgeStringsOnlyCompare::operator()(const TS_Edge& a, const TS_Edge& b) const {
    return a._source->NodeIdLC() == b._source->NodeIdLC() && a._target->NodeIdLC() == b._target->NodeIdLC();
}

}  // namespace halvorn
