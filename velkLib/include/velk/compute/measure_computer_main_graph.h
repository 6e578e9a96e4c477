#pragma once
// The graph-level stage of the main measure computer and the shared
// situation awareness computation the node-level stage calls. Free functions
// over the computer (its catalogue and output choice), the cache, the facade
// over the cache's network, the request key and the result; the stage answers
// the result code of the main computer's stages: 0 failed, 1 computed, 2 not
// served here.

#include "velk/compute/measure_computer_base.h"

namespace velk {
namespace measure_computer_main {

// One number per graph or for the whole meta-network (density, reciprocity,
// efficiency, centralizations, congruence and task-completion measures, node
// counts). A few ids store companions beside the request value: "reciprocity"
// and its two edge counts, "isolate" and "isolateCount", and the degree
// centralizations their centrality. The cache is read only by
// "echoChamberness", for a cached reciprocity.
int setGraphLevel(const MeasureComputer& computer, const INetCache& cache, MeasureComputer::NetMeasures& net,
                  const MeasureKey& key, IMeasureComputer::Result& result);

// "sharedSituationAwareness" on a working meta-network of the agents'
// interaction graph and a physical-proximity and a socio-demographic graph
// (named by the key's parameters or derived from the agents' links). Fills
// the value's graph and per-agent vector, and its scalar with their mean.
// False when the interaction graph is missing or the computation fails.
bool computeSharedSituationAwareness(const MeasureComputer::NetMeasures& net, const MeasureKey& key,
                                     MeasureValue& value);

// The physical-proximity and socio-demographic graphs of that working
// meta-network: `id` becomes the graph id used, and the graph is added to
// `working` when it can be found or derived (otherwise it is left out).
void computeSharedSituationAwarenessPhysicalProximityGraph(const MeasureComputer::NetMeasures& net,
                                                           const MeasureKey& key, INetCache::Network& working,
                                                           kvr::GraphID& id);
void computeSharedSituationAwarenessSocioDemographicGraph(const MeasureComputer::NetMeasures& net,
                                                          const MeasureKey& key, INetCache::Network& working,
                                                          kvr::GraphID& id);

}  // namespace measure_computer_main
}  // namespace velk
