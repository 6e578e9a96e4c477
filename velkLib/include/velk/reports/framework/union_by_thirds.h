#pragma once
// CReportUnionByThirds: the base of the reports that summarise a series of
// meta-networks. One network prints a single report, two a comparison;
// longer series are filed into Beginning, Middle and End periods (by
// position or by date), each period's networks united, plus an Overall
// union, and the multi-network report is printed at the end. Subclasses
// provide the single, comparison and multi-network stream forms.

#include <string>

#include "velk/measures/dynamic_measures.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/framework/union_by_thirds_period.h"

class CReportUnionByThirds : public CReportRankedEntity {
public:
    CReportUnionByThirds(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportUnionByThirds() override;

    std::string getReportName() const override { return "unionByThirds"; }

    using CReportRankedEntity::close;
    // Period measures when asked for, the report, then the base close.
    void close() override;

    // The report title with the series' networks (or their count past 7).
    void printTitle(velk::utils::OutStream& stream);
    // The "Union By Thirds" section that explains the periods.
    void printUnionByThirdsParameters(velk::utils::OutStream& stream);

    bool computePeriodMeasures = false;
    std::string middleMarker;
    std::string endMarker;
    velk::UnionByThirds thirds;
    CNetCache firstNetworkCache;
    velk::dynamic::MeasureValues measureValues;

protected:
    void init() override;
    using CReportRankedEntity::init;
    void computeMeasures(CNetCache& cache) override;
    void close(CNetCache& cache) override;
    void parseParameters() override;
    void printMultiReportCsv(const std::string& name) override;
    void printMultiReportJson(const std::string& name) override;
    using CReportRankedEntity::printSingleReport;
    using CReportRankedEntity::printComparisonReport;
    using CReportRankedEntity::printMultiReport;
    void printSingleReport(CNetCache& cache, velk::utils::OutStream& stream) override = 0;
    void printComparisonReport(CNetCache& first, CNetCache& second, velk::utils::OutStream& stream) override = 0;
    void printMultiReport(velk::utils::OutStream& stream) override = 0;
    // Nothing for one or two networks (printed as they came); else the
    // multi-network report.
    virtual void printReport();
};
