#pragma once
// The words a measure uses to say why it refuses a graph, shared by the
// algorithms that refuse and the computers that report what they refused,
// so that one fault reads the same whichever of them found it.

#include <string>

#include "kelvra/identifiers.h"

namespace kvr {
namespace refusals {

inline const char* const NO_NODES = "the graph has no nodes";
inline const char* const NEGATIVE_VALUE = "the graph has a negative link value";

// A measure defined on one node set, given a graph between two: "the graph
// is not square: its rows are agent and its columns task" by node class, or,
// for two node sets of one class, "the graph's rows and columns are not one
// node set: its rows are a1 and its columns a2". A graph of no node sets
// (built apart from a meta-network) is only "not square".
inline std::string notSquare(const GraphType& type)
{
    if (type.source.toString().empty() || type.target.toString().empty()) return "the graph is not square";
    const bool oneClass = type.source.type == type.target.type;
    const std::string rows = oneClass ? type.source.toString() : std::string(type.source.type);
    const std::string columns = oneClass ? type.target.toString() : std::string(type.target.type);
    return std::string(oneClass ? "the graph's rows and columns are not one node set"
                                : "the graph is not square") +
           ": its rows are " + rows + " and its columns " + columns;
}

// A graph with a node set of no nodes on one side only names that side.
inline std::string emptyNodeset(const GraphType& type, bool rowsEmpty, bool columnsEmpty)
{
    if (rowsEmpty == columnsEmpty) return NO_NODES;
    return "the node set " + (rowsEmpty ? type.source.toString() : type.target.toString()) +
           " of the graph has no nodes";
}

}  // namespace refusals
}  // namespace kvr
