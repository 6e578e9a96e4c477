#pragma once
// Collecting the node ids to conform over the networks a script loader
// hands out (the batch driver's large-scale road). The loader reads the
// networks with the conform object's load flags (sources only) during the
// pass; its own flags are restored afterwards, also on failure.

#include "velk/netops/network_conform.h"

class CVelkScriptLoader;

namespace velk {

// The union pass in union mode, else the intersection pass.
void computeConformNodes(NetworkConform& conform, CVelkScriptLoader& loader);
// Empties the id sets, then the union step on every network handed out.
void computeConformUnionNodes(NetworkConform& conform, CVelkScriptLoader& loader);
// Empties the id sets; the union step on the first network, then the
// intersection step on every network handed out, the first included.
void computeConformIntersectNodes(NetworkConform& conform, CVelkScriptLoader& loader);

}  // namespace velk
