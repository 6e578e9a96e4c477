#pragma once
// The node-level and geodesic stages of the main measure computer. They are
// free functions over the computer (its catalogue, output choice and
// dyad-level output flag), the cache, the facade over the cache's network,
// the request key and the result; each answers the result code of the main
// computer's stages: 0 failed, 1 computed, 2 not served here.

#include "kelvra/measures/degree.h"
#include "velk/compute/measure_computer_base.h"

namespace velk {
namespace measure_computer_main {

// Every measure shortest paths yield (betweenness, the closeness family,
// radiality, eccentricity, diameters, average distance and speeds, potential
// boundary spanner), all from one geodesic run on the key's input graph.
// On a binary graph every value is stored a second time under the key with
// its "inverted" parameter flipped.
int setGeodesicMeasure(const MeasureComputer& computer, const INetCache& cache, MeasureComputer::NetMeasures& net,
                       const MeasureKey& key, IMeasureComputer::Result& result);

// The measures with one number per node (centralities, structural holes,
// exclusivity, workloads, access indices, role availabilities, spatial and
// positive-negative centralities, k-core, TF-IDF).
int setNodeLevel(const MeasureComputer& computer, const INetCache& cache, MeasureComputer::NetMeasures& net,
                 const MeasureKey& key, IMeasureComputer::Result& result);

// The degree centrality of the key's input: the node-set form when the input
// names node sets, otherwise the per-graph degrees summed over its graphs.
// The scale is M x sum(s_g / m_g), m_g the graph's largest edge value (1
// without weights) and M the largest m_g, so that graphs with different
// weight ranges add up on one scale. False when a graph is missing or its
// degrees cannot be computed.
bool computeDegreeCentrality(const MeasureComputer::NetMeasures& net, kvr::graphmeasures::EDegreeType type,
                             const velk::Measure::Input& input, MeasureValue& value);

// True unless the id is "egoBetweennessCentrality" (any letter case); then
// true when the id contains a geodesic word (case-sensitive).
bool isGeodesicMeasure(const MeasureKey& key);

}  // namespace measure_computer_main
}  // namespace velk
