#pragma once
// Derived data a report makes for its own measures stays the report's: the
// derived graphs, their transposes, the node sets made only for them and the
// derived node attributes that a network lacked when the report began are
// taken out of it again when the report ends, with the values stored over
// those graphs and node sets. Later reports and the saved networks then see
// only what the data (and the script's own measures) put there.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"

class CMutableNetCache;

namespace velk {
namespace derived_data {

class ReportDerivedData {
public:
    // Notes what each cache lacks of every schema's derived data now.
    explicit ReportDerivedData(const std::vector<CMutableNetCache*>& caches);
    // Removes what was added since; never throws.
    ~ReportDerivedData();
    ReportDerivedData(const ReportDerivedData&) = delete;
    ReportDerivedData& operator=(const ReportDerivedData&) = delete;

    // Removes now what each cache gained since construction; answers the
    // number of graphs removed.
    int removeAdded();

private:
    struct Missing {
        CMutableNetCache* cache;
        std::vector<kvr::GraphID> graphs;
        std::vector<kvr::NodeSetID> nodeSets;
        std::vector<velk::DerivedAttributeInfo> attributes;
    };
    std::vector<Missing> missing;
};

}  // namespace derived_data
}  // namespace velk
