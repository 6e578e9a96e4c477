#pragma once
// The width report columns give node names.

#include "kelvra/model/node_set.h"

namespace velk {
namespace reports {

// The length in bytes of the longest node identifier; 0 without nodes.
int getMaxNodeName(const CNodeSet& nodeSet);

}  // namespace reports
}  // namespace velk
