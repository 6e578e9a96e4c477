/*
 * Pairs up nodes whose ids match once case is ignored, and writes a capped number of messages
 * about such pairs. The log expects `start`, then `add` for each pair, then `finish`; `count_` and
 * `nodeSet_` carry the state between these calls. `finish` sums up the pairs beyond SHOWN and
 * resets both, and the destructor calls it for the last node set.
 */
#include "kelvra/model/node_id_case.h"

#include <iostream>
#include <unordered_map>

namespace kvr {
namespace nodeset {

// Ids "x", "X", "x" at positions 0 to 2 give (0,1) and (0,2): a later node is paired with the
// first one, not with the one before it.
std::vector<std::pair<int, int> > idsEqualIgnoringCase(const CNodeSet& nodeSet)
{
    std::vector<std::pair<int, int> > pairs;
    // The hash of a case-insensitive id folds case: one probe per node.
    std::unordered_map<kvr::string_lowercase, int> first;
    first.reserve(nodeSet.nodeIds.size());
    for (std::size_t i = 0; i < nodeSet.nodeIds.size(); ++i) {
        if (nodeSet.nodeIds[i].empty()) continue;  // an unnamed node, not an id
        const auto added = first.emplace(nodeSet.nodeIds[i], static_cast<int>(i));
        if (!added.second) pairs.emplace_back(added.first->second, static_cast<int>(i));
    }
    return pairs;
}

}  // namespace nodeset

NodeIdCaseLog::NodeIdCaseLog(Outcome outcome, std::ostream* out) : outcome_(outcome), out_(out) {}

NodeIdCaseLog::~NodeIdCaseLog()
{
    try {
        finish();
    } catch (...) {
        // A message that cannot be written must not end the program.
    }
}

std::ostream& NodeIdCaseLog::out() const { return out_ != nullptr ? *out_ : std::cout; }

void NodeIdCaseLog::start(const kvr::NodeSetID& nodeSet)
{
    // Closes the previous node set first, while `nodeSet_` still holds the name its summary line
    // needs.
    finish();
    nodeSet_ = nodeSet.toString();
}

std::string NodeIdCaseLog::prefix() const
{
    return "Node ids equal ignoring case in the nodeset " + nodeSet_ + ": ";
}

void NodeIdCaseLog::add(const std::string& earlier, const std::string& later)
{
    // Counting goes on past SHOWN, since `finish` derives the number of unprinted pairs from it.
    ++count_;
    if (count_ > SHOWN) return;
    if (outcome_ == MERGED)
        out() << prefix() << '"' << later << "\" was merged into \"" << earlier << "\"." << std::endl;
    else
        out() << prefix() << '"' << earlier << "\" and \"" << later << "\" are kept as two nodes." << std::endl;
}

void NodeIdCaseLog::finish()
{
    if (count_ > SHOWN) {
        const int more = count_ - SHOWN;
        out() << prefix() << more << " more " << (more == 1 ? "pair" : "pairs")
              << (outcome_ == MERGED ? " merged." : " kept as two nodes each.") << std::endl;
    }
    count_ = 0;
    nodeSet_.clear();
}

}  // namespace kvr
