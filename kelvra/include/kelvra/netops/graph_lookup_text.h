#pragma once
// How a graph lookup names the graph it could not find. A graph id that is
// only a pattern of node classes (no id, no node-set ids) prints as the empty
// text, which would leave the message without its graph: it is named by its
// node classes instead.

#include <string>

#include "kelvra/identifiers.h"

namespace kvr {

inline std::string graphLookupText(const GraphID& id)
{
    const std::string text = id.toStringWithType();
    if (!text.empty()) return text;
    const std::string source = id.type.source.toString();
    const std::string target = id.type.target.toString();
    if (source.empty() && target.empty()) return "(no graph id)";
    return "[" + source + " x " + target + "]";
}

}  // namespace kvr
