/*
 * Resets the forest so that each of the n elements is its own root.
 */
#include "kelvra/clustering/disjoint_sets.h"

namespace kvr {
namespace graphclusters {

void DisjointSets::initialize(unsigned n)
{
    parent.resize(n);
    for (unsigned i = 0; i < n; ++i) parent[i] = static_cast<int>(i);
    rank.assign(n, 0);
}

}  // namespace graphclusters
}  // namespace kvr
