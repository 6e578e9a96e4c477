#pragma once
// A network picture beside a small statistics table of the network, two
// such pictures side by side, and one row of a two-network statistics
// comparison. Values come through the measure cache, computed there when
// missing.

#include <string>
#include <vector>

#include "kelvra/streams/out_html_stream.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/net_cache.h"

class CReport;

namespace velk {
namespace reports {

using MeasureList = CMeasureMultiSetT<velk::Measure>;

// The picture of the cache's whole network named "<network>-<name>"; false
// without graphs. Stream: OutStream, OutHtmlStream.
template <class Stream>
bool printPicture(const std::string& name, CReport& report, CNetCache& cache, Stream& stream);
// The picture in a column of 60, its graph statistics in one of 20.
template <class Measures, class Stream>
bool printPicture(const std::string& name, CReport& report, CNetCache& cache, const Measures& graphLevelMeasures,
                  const Measures& nodeLevelMeasures, Stream& stream);

void printGraphStatistics(CNetCache& cache, const MeasureList& graphLevelMeasures,
                          const MeasureList& nodeLevelMeasures, velk::utils::OutStream& stream);
void printGraphLevelStatistics(CNetCache& cache, const MeasureList& graphLevelMeasures,
                               velk::utils::OutStream& stream);
void printNodeLevelStatistics(CNetCache& cache, const MeasureList& nodeLevelMeasures,
                              velk::utils::OutStream& stream);
// Both networks' pictures and statistics, side by side.
void printComparisonPictureHtml(const std::string& name, CReport& report, CNetCache& firstCache,
                                CNetCache& secondCache, const MeasureList& graphLevelMeasures,
                                const MeasureList& nodeLevelMeasures, velk::utils::OutHtmlStream& stream);

extern template bool printPicture<velk::utils::OutStream>(const std::string&, CReport&, CNetCache&,
                                                          velk::utils::OutStream&);
extern template bool printPicture<velk::utils::OutHtmlStream>(const std::string&, CReport&, CNetCache&,
                                                              velk::utils::OutHtmlStream&);
extern template bool printPicture<MeasureList, velk::utils::OutStream>(const std::string&, CReport&, CNetCache&,
                                                                       const MeasureList&, const MeasureList&,
                                                                       velk::utils::OutStream&);
extern template bool printPicture<MeasureList, velk::utils::OutHtmlStream>(const std::string&, CReport&,
                                                                           CNetCache&, const MeasureList&,
                                                                           const MeasureList&,
                                                                           velk::utils::OutHtmlStream&);

}  // namespace reports
}  // namespace velk

namespace commonMeasures {

// Both numbers and the change from the first to the second, as text.
void printPercentDifference(float first, float second, velk::utils::OutStream& stream);
// Min, max, mean and standard deviation of both vectors with their changes.
// Instance: float.
template <class T>
void printStatsRow(const std::vector<T>& first, const std::vector<T>& second, velk::utils::OutStream& stream);

// One cache look-up of the common-measures report.
struct CacheValue {
    bool found = false;
    velk::netcache::Entry position;
    // The graph-level number of a found graph-level value, else "-".
    void printGraphLevel(velk::utils::OutStream& stream) const;
};

extern template void printStatsRow<float>(const std::vector<float>&, const std::vector<float>&,
                                          velk::utils::OutStream&);

}  // namespace commonMeasures
