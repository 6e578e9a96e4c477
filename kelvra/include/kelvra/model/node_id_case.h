#pragma once
// Node ids that are equal ignoring case. Lookups treat them as one node, so a
// DyNetML file holding two of them in one node set reads back with the two
// merged and the links of the second lost. Readers that merge them say so,
// the bridge's reader (which keeps both) says so, and the DyNetML writer
// refuses such a node set.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/node_set.h"

namespace kvr {
namespace nodeset {

// Every node whose id equals an earlier node's id ignoring case, paired with
// the first such earlier node: (earlier, later) positions, in the order of
// the later ones. Identical repeats count as well; empty ids (nodes not
// named yet) are not ids and are left out. Empty when the ids are unique
// ignoring case.
std::vector<std::pair<int, int> > idsEqualIgnoringCase(const CNodeSet& nodeSet);

}  // namespace nodeset

// Tells about pairs of node ids of one node set that are equal ignoring case:
// one line per pair for the first few, then how many more there were, so a
// user learns why nodes (and their links) went missing or why the network
// cannot be saved as DyNetML.
class NodeIdCaseLog {
public:
    enum Outcome {
        MERGED,  // the later id was taken as the earlier node
        KEPT     // both stayed nodes of their own
    };
    // Pairs written one per line; the rest are counted.
    static constexpr int SHOWN = 5;

    // Writes to `out`, or to the standard output when it is null.
    explicit NodeIdCaseLog(Outcome outcome, std::ostream* out = nullptr);
    // Finishes the running node set.
    ~NodeIdCaseLog();
    NodeIdCaseLog(const NodeIdCaseLog&) = delete;
    NodeIdCaseLog& operator=(const NodeIdCaseLog&) = delete;

    // Finishes the previous node set and starts the next one.
    void start(const kvr::NodeSetID& nodeSet);
    // One pair: `earlier` is the id that stays, `later` the one that met it.
    void add(const std::string& earlier, const std::string& later);
    // Writes the count of the pairs not shown, if any, and forgets the node set.
    void finish();

    // Pairs added since the node set started.
    int count() const { return count_; }

private:
    std::ostream& out() const;
    std::string prefix() const;

    Outcome outcome_;
    std::ostream* out_;
    std::string nodeSet_;
    int count_ = 0;
};

}  // namespace kvr
