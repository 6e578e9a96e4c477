#pragma once
// Measure values that a report fetches or computes under its analysis
// script: a measure the script does not request is not computed.

#include <vector>

#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/report.h"

namespace velk {
namespace reports {

// The store positions of every key the request completes to in the cache,
// computed when missing: 1 computed, 0 failed, and 2 (with nothing found)
// when the report's script does not request the measure.
int getOrComputeMeasure(const CReport& report, CNetCache& cache, const MeasureKey& key,
                        std::vector<INetCache::StorePosition>& out);

}  // namespace reports
}  // namespace velk
