/*
 * Writes a network's picture and summary statistics, alone or beside those of a second network,
 * plus the cells that compare two sets of numbers. Measures come from the cache, and one that is
 * not found there is requested through set(), so printing can change the cache. Measures that
 * cannot be obtained, or that lack the wanted level, are left out of the lists. For HTML the
 * statistics are first rendered into a string by a separate stream and then placed as a single
 * cell, because the statistics functions set and clear the columns of the stream they are given.
 */
#include "velk/reports/framework/graph_statistics.h"

#include <sstream>

#include "kelvra/measures/measure_utils.h"
#include "kelvra/statistics/statistics.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"

using OutStream = velk::utils::OutStream;

namespace {

// Applies the scale only when there is one: a value of 30 with scale 60 gives 0.5, and with scale
// 0 it stays 30.
float graphLevelNumber(const MeasureValue& value)
{
    return value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel;
}

bool obtain(CNetCache& cache, const velk::Measure& measure, INetCache::StorePosition& position)
{
    const MeasureKey key(measure);
    // set() runs only when get() fails. The position may be used only if this returns true, which
    // is why the callers test the result before they look at position->second.
    return cache.get(key, position) || cache.set(key, position);
}

// The graph statistics written through an HTML stream of their own, to be
// placed as one cell.
std::string statisticsMarkup(CNetCache& cache, const velk::reports::MeasureList& graphLevelMeasures,
                             const velk::reports::MeasureList& nodeLevelMeasures)
{
    // The inner stream keeps its own column state, so the outer table's columns survive the nested
    // one. Its columns are cleared before the buffer is read, so that whatever this writes is
    // still part of the returned text.
    std::ostringstream buffer;
    velk::utils::OutHtmlStream inner(buffer);
    velk::reports::printGraphStatistics(cache, graphLevelMeasures, nodeLevelMeasures, inner);
    inner.clearColumns();
    return buffer.str();
}

}  // namespace

namespace velk {
namespace reports {

template <class Stream>
bool printPicture(const std::string& name, CReport& report, CNetCache& cache, Stream& stream)
{
    // With no graphs there is nothing to draw, and nothing is written to the stream. The caller
    // learns this from the result and has to fill the cell itself.
    if (cache.net().graphs.empty()) return false;
    // The network id is put in front of the name, so two networks drawn under one name get
    // different picture names: ids "a" and "b" with the name "net" give "a-net" and "b-net".
    return report.createHtmlPicture(cache.net(), cache.net().id + "-" + name, stream);
}

// Puts the picture in the first column and the statistics in the second. The result tells whether
// there was a picture; the statistics are printed in either case.
template <class Measures, class Stream>
bool printPicture(const std::string& name, CReport& report, CNetCache& cache, const Measures& graphLevelMeasures,
                  const Measures& nodeLevelMeasures, Stream& stream)
{
    stream.columns("60 20");
    const bool pictured = printPicture(name, report, cache, stream);
    // The statistics stay in their own column when there is no picture.
    if (!pictured) stream << std::string();
    // HTML takes the statistics as one ready-made cell. Other streams get them written directly,
    // with the columns that the statistics functions set for themselves.
    if (stream.isHtml())
        stream.printMarkup(statisticsMarkup(cache, graphLevelMeasures, nodeLevelMeasures));
    else
        printGraphStatistics(cache, graphLevelMeasures, nodeLevelMeasures, stream);
    stream.endOfLine();
    return pictured;
}

void printGraphStatistics(CNetCache& cache, const MeasureList& graphLevelMeasures,
                          const MeasureList& nodeLevelMeasures, OutStream& stream)
{
    printGraphLevelStatistics(cache, graphLevelMeasures, stream);
    stream.endOfLine();
    printNodeLevelStatistics(cache, nodeLevelMeasures, stream);
}

void printGraphLevelStatistics(CNetCache& cache, const MeasureList& graphLevelMeasures, OutStream& stream)
{
    StyleNoBorder noBorder(stream);
    stream.columns("30 10");
    for (const velk::Measure& measure : graphLevelMeasures) {
        INetCache::StorePosition position;
        // The order of the tests matters: the position is read only after obtain() has succeeded.
        // A skipped measure leaves no empty row, since nothing has been printed for it yet.
        if (!obtain(cache, measure, position) || !position->second.isGraphLevel) continue;
        stream << velk::getMeasureName(measure);
        stream.printDecimal(graphLevelNumber(position->second));
        stream.endOfLine();
    }
    stream.clearColumns();
}

void printNodeLevelStatistics(CNetCache& cache, const MeasureList& nodeLevelMeasures, OutStream& stream)
{
    StyleNoBorder noBorder(stream);
    bool header = false;
    const auto row = [&](const std::string& label, const std::vector<float>& values) {
        // The statistics are computed from the list passed in, so the scaled and the raw row of
        // one measure each get their own minimum, maximum, mean and deviation.
        const CStatisticsT<float> statistics(values);
        stream << label;
        stream.printDecimal(statistics.min);
        stream.printDecimal(statistics.max);
        stream.printDecimal(statistics.mean);
        stream.printDecimal(statistics.stdDev);
        stream.endOfLine();
    };
    for (const velk::Measure& measure : nodeLevelMeasures) {
        INetCache::StorePosition position;
        if (!obtain(cache, measure, position) || !position->second.isNodeLevel) continue;
        const MeasureValue& value = position->second;
        // The header waits for the first measure that can really be shown. If none qualifies, no
        // columns are set and no header stands above an empty table.
        if (!header) {
            stream.columns("20 10 10 10 10");
            stream << std::string();
            for (const char* title : {"Min", "Max", "Average", "Stddev"})
                stream.printTitle(OutStream::Title(title, 1));
            stream.endOfLine();
            stream.printUnderlines('-');
            header = true;
        }
        const std::string name = velk::getMeasureName(measure);
        row(name, kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale));
        // A second row with the stored numbers is added only when there is a scale. Without one
        // there is no separate raw version to show.
        if (value.nodeLevelScale != 0) row(name + " (unscaled)", value.nodeLevel);
    }
    stream.clearColumns();
}

// Builds a two-column table of three rows: network ids, pictures, statistics. The first network is
// on the left in each row, so the order of the paired calls must stay the same throughout.
void printComparisonPictureHtml(const std::string& name, CReport& report, CNetCache& firstCache,
                                CNetCache& secondCache, const MeasureList& graphLevelMeasures,
                                const MeasureList& nodeLevelMeasures, velk::utils::OutHtmlStream& stream)
{
    stream.columns("50 50");
    {
        // The block limits the centring to the title row; the pictures and statistics below are
        // outside its scope.
        Style center(stream, "text-align", "center");
        stream.printTitle(OutStream::Title(firstCache.net().id, 1));
        stream.printTitle(OutStream::Title(secondCache.net().id, 1));
        stream.endOfLine();
    }
    // An empty cell stands in for a missing picture. Otherwise the second network's picture would
    // move into the left column, under the wrong id.
    if (!printPicture(name, report, firstCache, stream)) stream << std::string();
    if (!printPicture(name, report, secondCache, stream)) stream << std::string();
    stream.endOfLine();
    stream.printMarkup(statisticsMarkup(firstCache, graphLevelMeasures, nodeLevelMeasures));
    stream.printMarkup(statisticsMarkup(secondCache, graphLevelMeasures, nodeLevelMeasures));
    stream.endOfLine();
    stream.clearColumns();
}

// The templates are defined in this source file, so other sources can link only against the
// combinations instantiated here. A new stream or list type needs its own line.
template bool printPicture<OutStream>(const std::string&, CReport&, CNetCache&, OutStream&);
template bool printPicture<velk::utils::OutHtmlStream>(const std::string&, CReport&, CNetCache&,
                                                       velk::utils::OutHtmlStream&);
template bool printPicture<MeasureList, OutStream>(const std::string&, CReport&, CNetCache&, const MeasureList&,
                                                   const MeasureList&, OutStream&);
template bool printPicture<MeasureList, velk::utils::OutHtmlStream>(const std::string&, CReport&, CNetCache&,
                                                                    const MeasureList&, const MeasureList&,
                                                                    velk::utils::OutHtmlStream&);

}  // namespace reports
}  // namespace velk

namespace commonMeasures {

// Fills three cells: both values and the change between them. A row built from it needs three
// columns per compared number.
void printPercentDifference(float first, float second, OutStream& stream)
{
    stream.printDecimal(first);
    stream.printDecimal(second);
    stream << velk::reports::getPercentChange<float>(first, second, false);
}

// Writes four groups of three cells, for minimum, maximum, mean and deviation, which makes 12
// cells, and then ends the row. It sets no columns and prints no label, so both are up to the
// caller. The two lists may differ in length, since each is reduced to its own statistics first.
template <class T>
void printStatsRow(const std::vector<T>& first, const std::vector<T>& second, OutStream& stream)
{
    const CStatisticsT<T> a(first);
    const CStatisticsT<T> b(second);
    const auto group = [&](double x, double y, bool shaded) {
        if (shaded) {
            // The style object lives only inside this branch, so the shading ends with the group.
            // Minimum and mean are shaded, which sets neighbouring groups apart.
            velk::reports::Style background(stream, "background-color", "#F0FFFF");
            printPercentDifference(static_cast<float>(x), static_cast<float>(y), stream);
        } else {
            printPercentDifference(static_cast<float>(x), static_cast<float>(y), stream);
        }
    };
    group(a.min, b.min, true);
    group(a.max, b.max, false);
    group(a.mean, b.mean, true);
    group(a.stdDev, b.stdDev, false);
    stream.endOfLine();
}
template void printStatsRow<float>(const std::vector<float>&, const std::vector<float>&, OutStream&);

void CacheValue::printGraphLevel(OutStream& stream) const
{
    // found is tested first because position is only meaningful when the lookup succeeded. A
    // measure without a graph-level value prints a dash, so the cell is still filled.
    if (found && position->second.isGraphLevel)
        stream.printDecimal(graphLevelNumber(position->second));
    else
        stream << "-";
}

}  // namespace commonMeasures
