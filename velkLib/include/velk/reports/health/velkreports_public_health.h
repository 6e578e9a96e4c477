#pragma once
// The public-health report: the survey network of a health department
// (employees' communication, knowledge, resources and tasks). The employees
// are split into groups by one agent attribute; the report prints the
// organization-level measures of the whole department and of each group
// beside a national sample of health departments, ranks the knowledge
// items, resources and tasks by the share of employees who named them, and
// measures how far each group's communication stays inside the group (silo
// analysis).
//
// The report works on its own copy of each appended network: every graph
// marked binary, three survey items renamed to their current names.

#include <map>
#include <string>
#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/ranked_entity.h"

namespace local {

// Survey graphs, matched by identifier only (empty graph type).
inline const kvr::GraphID KnowledgeGraphId{kvr::NodeSetType(), kvr::NodeSetType(), "Knowledge"};
inline const kvr::GraphID ResourcesAvailableGraphId{kvr::NodeSetType(), kvr::NodeSetType(),
                                                    "Resources Available"};
inline const kvr::GraphID ResourcesNeededGraphId{kvr::NodeSetType(), kvr::NodeSetType(), "Resources Needed"};
inline const kvr::GraphID TaskAssignedGraphId{kvr::NodeSetType(), kvr::NodeSetType(), "Task Assigned"};
inline const kvr::GraphID TaskBackupGraphId{kvr::NodeSetType(), kvr::NodeSetType(), "Task Backup"};

// Anchors of the report's sections.
inline const std::string OrganizationMeasuresAnchor = "OrganizationMeasuresAnchor";
inline const std::string PrintAllAnchor = "PrintAllAnchor";
inline const std::string SiloAnalysisAnchor = "SiloAnalysisAnchor";

// The normal density; a deviation that is not positive gives 0 (no curve)
// instead of a division by zero.
double NormalPDF(double x, double mean, double stddev);

// The caption of a ranked table of one of the five survey graphs (identifier
// compared ignoring case); empty for any other graph.
std::string getAllRankedDescription(const kvr::GraphID& graph);

}  // namespace local

class CReportPublicHealth : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;

    // The dispersion of one organization-level measure over the national
    // sample.
    struct Sample {
        float mean = 0;
        float stddev = 0;
        float min = 0;
        float max = 0;
    };

    struct NationalSample {
        Sample allTies;        // the measure over all ties
        Sample strongestTies;  // the measure over the strongest ties only
    };

    // Identifier byte-wise, then input graphs, node sets and parameters as
    // ordered sets.
    struct MeasureComparator {
        bool operator()(const velk::Measure& a, const velk::Measure& b) const;
    };

    using NationalSamples = std::map<velk::Measure, NationalSample, MeasureComparator>;

    CReportPublicHealth(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportPublicHealth() override;

    std::string getReportName() const override { return "publicHealth"; }

    // The three lists below, in that order.
    void getMeasures(MeasureSet& set) const override;
    void getInformationExchangeRankedEntityMeasures(MeasureVec& measures) const;
    void getOtherRankedEntityMeasures(MeasureVec& measures) const;
    void getOrganizationLevelMeasures(MeasureVec& measures) const;
    velk::Measure getComplexityMeasure() const;

    // --- Texts.
    void defineMeasureInterpretations();
    void parseNationalSampleData();
    std::string getMeasureDescription(const velk::Measure& measure) const override;
    std::string getMeasureInterpretation(const velk::Measure& measure) const;
    std::string getRange(const velk::Measure& measure) const;
    bool getMeasureInputDescription(const velk::Measure& key, std::string& text) const;

    // --- The report's copy of the network, its groups and the silo analysis.
    void transform(CMutableNetCache& c);
    bool computeSiloAnalysis(const CNetCache& c);

    // --- Printing.
    void printReport(CNetCache& c, OutStream& stream);
    void printTableOfContents(CNetCache& c, OutStream& stream);
    void printOrganizationLevelSection(CNetCache& c, OutStream& stream);
    void printOrganizationLevelMeasures(CNetCache& c, OutStream& stream);
    void printOrganizationDivisionMeasure(const velk::Measure& measure, OutStream& stream);
    void printOrganizationDivisionMeasureBarChart(const velk::Measure& measure, OutStream& stream);
    void printNationalSampleComparisonChart(const velk::Measure& measure, const Sample& sample,
                                            OutStream& stream);
    void printRankedEntitySection(CNetCache& c, OutStream& stream);
    void printAllRanked(const Network& network, const MeasureValue& value, const MeasureKey& key,
                        OutStream& stream);
    void printSiloSection(CNetCache& c, OutStream& stream);

    CMeasureMultiMapT<velk::Measure, std::string> measureInterpretations;
    CMeasureMultiMapT<velk::Measure, std::string> measureDescriptions;
    NationalSamples nationalSamples;
    bool strongestTiesData = false;
    std::string partitionAttribute;
    std::string networkName;
    int decimalPrecision = 2;
    CMutableNetCache cache;
    MutableNetCacheVec divisions;
    kvr::graphalgs::Partition siloPartition;
    std::vector<float> siloIndex;
    std::vector<float> innerIndex;

protected:
    using CReportRankedEntity::init;
    void init(CNetCache& appended) override;
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& appended, OutStream& stream) override;

private:
    // The text of the measure in one of the two tables: the first entry whose
    // input the measure's matches, else the first entry of its identifier
    // without parameters.
    static bool lookUpMeasureText(const CMeasureMultiMapT<velk::Measure, std::string>& table,
                                  const velk::Measure& measure, std::string& text);
    // The shown value of the measure in every division (NaN where missing);
    // false when no division has it.
    bool getDivisionValues(const velk::Measure& measure, std::vector<NetCacheVec::CacheIterator>& positions);
};

// Gives the node with identifier `from` (ignoring case) in the first node
// set of that type the identifier `to`; nothing when either is missing.
void changeNodeName(CMutableNetCache& c, const kvr::NodeSetType& type, const std::string& from,
                    const std::string& to);
