/*
 * Tracks how the nodes that rank highest in the union of all networks score in each period. Each
 * network given to close(cache) is merged into unionCache and its cache is added to measureValues,
 * and the final close() prints from both. The charts therefore need every network to have passed
 * through close(cache) first.
 */
#include "velk/reports/key_entity/velkreports_key_change.h"

#include "kelvra/string_utils.h"
#include "velk/reports/framework/trend_analysis_charts.h"
#include "velk/script/velk_script_loader.h"

CReportKeyChange::CReportKeyChange(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_), unionCache(measureScript_)
{
}

CReportKeyChange::~CReportKeyChange() = default;

void CReportKeyChange::init()
{
    CReport::init();
    measureValues.periods = getVelkScriptLoader().getNetworkCount();
}

void CReportKeyChange::computeMeasures(CNetCache& cache)
{
    MeasureSet measures;
    getMeasures(measures);
    std::vector<MeasureKey> keys;
    for (const velk::Measure& measure : measures) keys.emplace_back(measure);
    // With no measures selected there is nothing to compute, so the cache is left untouched.
    if (keys.empty()) return;
    cache.getOrComputeMeasuresInParallel(keys, false, getProgress());
}

void CReportKeyChange::close(CNetCache& cache)
{
    unionComputer.compute(cache.net(), unionCache.net());
    measureValues.add(cache);
}

void CReportKeyChange::close()
{
    // Printing comes before the base class closes, so the report is written while it is still
    // open.
    CReport::printMultiReport();
    CReport::close();
}

// Nothing is written per network, because printMultiReportCsv writes the values of all periods in
// one go.
void CReportKeyChange::appendCsv(CNetCache&) {}

void CReportKeyChange::printMultiReportCsv(const std::string& name)
{
    velk::DynamicMeasuresWriterCsv writer(&getStreamManager(), this);
    writer.writeMeasures(measureValues, name);
}

void CReportKeyChange::printMultiReport(velk::utils::OutStream& stream)
{
    appendTitle(velk::utils::createCommaSeparatedString(measureValues.networkIds.cbegin(),
                                                        measureValues.networkIds.cend(), 10),
                stream);
    stream.incrementIndent(1);
    stream.printParagraph(velk::utils::OutStream::Paragraph(
        80,
        "These are line charts of measure values for the agents that are top ranked in the overall (union) "
        "meta-network for the given measure. The values are plotted across all time periods."));
    MeasureSet set;
    getMeasures(set);
    const MeasureVec measures(set);
    velk::TrendAnalysisCharts charts(*this, measureValues);
    charts.createNodeLevelTrendCharts(unionCache, measures, stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}
