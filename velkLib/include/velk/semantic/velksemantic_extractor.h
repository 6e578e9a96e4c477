#pragma once
// Which node sets and graphs of an input meta-network play the roles of a
// semantic network, and the two copies that carry them into a view.

#include <string>

#include "kelvra/identifiers.h"

namespace velk {
namespace semantic {

class ExtractionScript {
public:
    ExtractionScript()
        : conceptNodesetId(kvr::NodeSetType()),
          textNodesetId(kvr::NodeSetType()),
          authorNodesetId(kvr::NodeSetType()),
          frequencyAuthorGraphId(kvr::NodeSetType(), kvr::NodeSetType(), ""),
          frequencyGraphId(kvr::NodeSetType(), kvr::NodeSetType(), ""),
          semanticGraphId(kvr::NodeSetType(), kvr::NodeSetType(), "")
    {
    }

    // The target's node set `to` becomes a copy of the source's node set
    // `from`, then takes the id and type of `to`. False, and nothing
    // changes, when either id text is empty or either node set is missing.
    // Instance: the working meta-network.
    template <class Net>
    bool copyNodesetIfExists(const kvr::NodeSetID& from, const Net& source, const kvr::NodeSetID& to,
                             Net& target) const;
    // The target's graph `to` becomes the source's graph `from` (transposed
    // when asked), then takes the id of `to`. False, and nothing changes,
    // when either id text is empty or either graph is missing.
    template <class Net>
    bool copyGraphIfExists(const kvr::GraphID& from, const Net& source, const kvr::GraphID& to,
                           bool transpose, Net& target) const;

    kvr::NodeSetID conceptNodesetId;
    kvr::NodeSetID textNodesetId;
    kvr::NodeSetID authorNodesetId;
    kvr::GraphID frequencyAuthorGraphId;
    kvr::GraphID frequencyGraphId;
    kvr::GraphID semanticGraphId;
    bool computeFromNetwork = false;
    std::string frequencyAttributeId = "frequency";
};

}  // namespace semantic
}  // namespace velk
