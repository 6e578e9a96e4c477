#include "kelvra/algorithms/sub_network_tolerance.h"

#include <algorithm>

namespace jni {

bool SubNetworkTolerance::isFilteredEdge(const Values& source, const Values& target, const float& edgeValue) const
{
    if (filter) {
        float length = 1.0f;
        if (weighted) {
            length = edgeValue;
            if (inverseWeights && edgeValue > 0)
                length = static_cast<float>(1.0 / static_cast<double>(edgeValue));
        }
        // The shortest path through this edge: to its nearer end from the
        // source, the edge, and from its nearer end to the target.
        const float through = std::min(source.first, target.first) + length + std::min(source.second, target.second);
        if (through > pathLength + tolerance) return true;
    }
    return directed && source.first > target.first;
}

}  // namespace jni
