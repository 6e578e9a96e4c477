#pragma once
// The self-loop flag of a graph between two node sets.
//
// Cell (i, i) of a two-mode graph joins node i of one node set to node i of
// another: it is an ordinary link, not a self-loop. The stores skip (r, r)
// in their counts and sums when the flag is off, so such a graph always
// carries the flag on, whatever its source declared. G is any graph class
// (an IGraph with matrix flags); a bare matrix, which knows no node sets,
// follows its flag.

#include <type_traits>
#include <utility>

namespace kvr {
namespace model {

namespace detail {

template <class G, class = void>
struct HasNodeSets : std::false_type {};
template <class G>
struct HasNodeSets<G, std::void_t<decltype(std::declval<const G&>().unimodal())> > : std::true_type {};

}  // namespace detail

// True when cell (i, i) counts as data: always for a two-mode graph, for a
// one-mode graph as its flag says.
template <class G>
bool allowsSelfLoops(const G& graph)
{
    if constexpr (detail::HasNodeSets<G>::value)
        return graph.matrixProperties.diagonal || !graph.unimodal();
    else
        return graph.matrixProperties.diagonal;
}

// Turns the flag on for a two-mode graph; a one-mode graph keeps its own.
// Called wherever a graph gets its node sets or its flags.
template <class G>
void settleSelfLoopFlag(G& graph)
{
    if (!graph.unimodal()) graph.matrixProperties.diagonal = true;
}

}  // namespace model
}  // namespace kvr
