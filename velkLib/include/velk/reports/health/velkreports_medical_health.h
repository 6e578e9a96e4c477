#pragma once
// The medical-health report: each network describes one nursing unit at one
// shift and date (network properties "unit", "shift" and "date"). Every
// network's graphs are united by type, its agent x agent union becomes the
// staff interaction graph "Interactions" over "Staff Member", and the
// catalogue's "interaction" measures are gathered per unit. All networks are
// also merged into a "Combined Network". The pages are written at close: one
// network, a comparison of two, or unit statistics for more.

#include <map>
#include <set>
#include <string>

#include "kelvra/identifiers.h"
#include "kelvra/netops/union_network.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportMedicalHealth : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;

    struct UnitKey {
        std::string unit;
        std::string shift;
        std::string date;

        bool operator==(const UnitKey& other) const
        {
            return unit == other.unit && shift == other.shift && date == other.date;
        }
        bool operator!=(const UnitKey& other) const { return !(*this == other); }
    };

    struct PerformanceOutcome {
        std::string id;
        std::string label;

        // By id alone, bytewise.
        bool operator<(const PerformanceOutcome& other) const { return id < other.id; }
    };

    struct UnitMetrics {
        int networkCount = 0;
        std::set<std::string> shifts;
        std::set<std::string> timePeriods;
        std::map<std::string, CRunningStatistics> measureStatistics;
        std::map<PerformanceOutcome, float> outcomeValues;
    };

    struct UnitStatistics {
        void add(const UnitMetrics& metrics);

        int unitCount = 0;
        CRunningStatistics networksPerUnit;
        CRunningStatistics timePeriodsPerUnit;
        CRunningStatistics shiftsPerUnit;
        std::map<PerformanceOutcome, CRunningStatistics> outcomeStatistics;
    };

    static const OutStream::Paragraph PictureParagraph;

    CReportMedicalHealth(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportMedicalHealth() override;

    std::string getReportName() const override { return "medicalHealth"; }

    virtual void getInteractionMeasures(CReportRankedEntity::MeasureVec& measures) const;
    virtual void getRankedTableMeasures(CReportRankedEntity::MeasureVec& measures) const;

    UnitKey parseUnitKey(const CNetCache& cache) const;
    kvr::GraphID getInteractsGraphId() const;
    Network::GraphsConstIterator getInteractsGraph(CNetCache& cache) const;
    void createUnionNetCache(const CNetCache& cache, CMutableNetCache& target) const;
    void computeUnitMetrics(CNetCache& cache);
    // What one network adds to its unit for a measure: the graph-level value
    // over its scale (unscaled with scale 0), else the mean of the scaled
    // node-level values (0 without any).
    static double unitMeasureValue(const MeasureValue& value);
    void computeUnitStatistics(UnitStatistics& statistics);

    using CReportRankedEntity::close;
    void close() override;
    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;

    using CReportRankedEntity::printComparisonReport;
    using CReportRankedEntity::printMultiReport;
    void printReport(OutStream& stream);
    void printMeasures(OutStream& stream);
    void printComparisonReport(OutStream& stream) override;
    void printComparisonMeasures(OutStream& stream);
    void printMultiReport(OutStream& stream) override;
    void printMeasuresByUnit(OutStream& stream);
    void printMeasuresByPerformanceOutcomesCorrelation(OutStream& stream);
    void printMeasureValue(const MeasureKey& key, const MeasureValue& value, OutStream& stream);
    using CReportRankedEntity::createHtmlPictureParameters;
    bool createHtmlPictureParameters(Network& network, const std::string& name,
                                     velk::reports::ImageBuilderParameters& parameters) override;

    std::set<PerformanceOutcome> performanceOutcomes;
    UnitKey unitKey;
    Network unitNetwork;
    Network firstUnitNetwork;
    Network secondUnitNetwork;
    CUnionNetworkT<Network> combinedNetwork;
    std::map<std::string, UnitMetrics> unitMetrics;
    UnitStatistics unitStatistics;

private:
    void printPageHead(OutStream& stream);
    void printUnitPicture(const Network& network, const std::string& name, OutStream& stream);
    std::vector<float> unitValues(const velk::Measure& measure);
};
