#pragma once
// Helpers of the socio-cultural maps report that are not part of its public
// interface: the combined node set of the best model, the summary network's
// cell access and its node-set and graph ids. Only the report's sources and
// its tests include this file.

#include "velk/reports/socio_cultural_maps/velkreports_socio_cultural_maps.h"

namespace scm {

// Appends every node of `source` to `scmNodes` as "<node set>::<node>",
// titled "<name> (<node set>)", with copies of its attribute values.
void appendScmNodeset(CNodeSet& scmNodes, const CNodeSet& source);

// Sets the cell of the graph `id` (created between its two existing node
// sets when missing) to the value as float.
void safeSetEdgeValue(Network& network, const kvr::GraphID& id, int row, int column, double value);
// The stored value of the cell; 0 for a missing graph, a cell outside it or
// a cell that stores nothing.
float safeGetEdgeValue(const Network& network, const kvr::GraphID& id, int row, int column);

namespace nodeset {
extern const kvr::NodeSetID Minkowski;
extern const kvr::NodeSetID Attenuation;
}  // namespace nodeset

namespace network {
extern const kvr::GraphID ChiSquareMin;
extern const kvr::GraphID ChiSquareStddev;
extern const kvr::GraphID DegreesOfFreedom;
extern const kvr::GraphID Dispersion;
extern const kvr::GraphID ZScore;
}  // namespace network

}  // namespace scm
