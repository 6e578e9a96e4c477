/*
 * Computes a measure through the cache if it belongs to the report's script; otherwise returns
 * NotMine and leaves the result list empty.
 */
#include "velk/reports/framework/script_measures.h"

namespace velk {
namespace reports {

int getOrComputeMeasure(const CReport& report, CNetCache& cache, const MeasureKey& key,
                        std::vector<INetCache::StorePosition>& out)
{
    out.clear();
    if (!report.isScriptMeasure(key)) return IMeasureComputer::NotMine;
    return cache.getOrComputeMeasure(key, out);
}

}  // namespace reports
}  // namespace velk
