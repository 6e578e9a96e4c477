#pragma once
// Small stand-ins for reports that compute and cache a few values of their
// own: a key with an id and a display name only, and a value taken from one
// geodesic centrality result.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/geodesic.h"
#include "velk/measures/measure.h"

namespace local {

// A measure with the given id and display name and nothing else.
class MeasureKey : public velk::Measure {
public:
    MeasureKey(const std::string& id, const std::string& name) : velk::Measure(id, name) {}
};

// Laid out like ::MeasureValue without the graph: the node values and their
// scale come from a centrality result; no level flag is set and there is no
// graph-level value.
template <class T>
class MeasureValue {
public:
    explicit MeasureValue(const kvr::parallel::graphmeasures::geodesic::CentralityValue<T>& centrality)
        : nodeLevel(centrality.values), nodeLevelScale(centrality.maximum)
    {
    }

    bool hasGraphLevel() const { return !std::isnan(graphLevel); }

    T graphLevel = std::numeric_limits<T>::quiet_NaN();
    T graphLevelScale = 0;
    std::vector<T> nodeLevel;
    T nodeLevelScale = 0;
    bool isGraphLevel = false;
    bool isNodeLevel = false;
    bool isDyadLevel = false;
    kvr::NodeSetID nodeset{kvr::NodeSetType()};
};

}  // namespace local
