#pragma once
// A data graph named in the topic-group analysis parameters.

#include <vector>

#include "kelvra/identifiers.h"

namespace velk {
namespace topic_group {

struct DataGraphId {
    // An empty graph id (no id, no node-set types), to be filled in.
    DataGraphId() : graphId(kvr::NodeSetType(), kvr::NodeSetType(), kvr::string_lowercase()) {}
    DataGraphId(const kvr::GraphID& graphId, bool transpose) : graphId(graphId), transpose(transpose) {}

    kvr::GraphID graphId;
    // Use the graph's transpose.
    bool transpose = false;
};

using DataGraphIds = std::vector<DataGraphId>;

}  // namespace topic_group
}  // namespace velk
