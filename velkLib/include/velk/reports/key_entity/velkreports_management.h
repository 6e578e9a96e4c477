#pragma once
// The management report: the key-entity machinery narrowed to the people of
// an organisation. It shows the key agents (with their role availability),
// the knowledge, resources and tasks they are most connected to (core
// competency), who may be under-performing or unconnected (low-ranked
// agents, isolates, coverage of the top agents' ego networks) and the
// performance indicators.

#include <string>

#include "velk/reports/key_entity/velkreports_key_entity.h"

class CReportManagement : public CReportKeyEntity {
public:
    CReportManagement(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportManagement() override;

    std::string getReportName() const override { return "management"; }

    using CReportKeyEntity::getMeasures;
    void getMeasures(CMeasureMultiSetT<velk::Measure>& set) const override;

    // The key-entity agent group, then the five role-availability measures.
    void getAgentLevelMeasures(MeasureVec& vec) const override;
    // No measures for these levels.
    void getOrganizationLevelMeasures(MeasureVec& vec) const override;
    void getLocationLevelMeasures(MeasureVec& vec) const override;
    void getEventLevelMeasures(MeasureVec& vec) const override;
    void addAgentRoleAvailabilityMeasures(MeasureVec& vec) const;
    void getPotentialProblemsMeasures(MeasureVec& vec) const;

    void printAnalysis(CacheData& view, OutStream& stream);
    void coreCompetencyAnalysis(CacheData& view, OutStream& stream);
    void potentialProblemAnalysis(CacheData& view, OutStream& stream);
    // One line per graph of the cache's network that matches `graphs`: its
    // isolates (no link either way) by name.
    void printIsolateAnalysis(CNetCache& cache, const kvr::GraphID& graphs, OutStream& stream);
    // The share of the network's nodes and links that the ego networks of
    // the top agents (by total degree) cover, in steps of 5% of the agents.
    void printCoverageAnalysis(CNetCache& cache, OutStream& stream);

    void parseParameters() override;
    using CReportKeyEntity::printSingleReport;
    using CReportKeyEntity::printComparisonReport;
    using CReportKeyEntity::printMultiReport;
    void printSingleReport(CNetCache& cache, OutStream& stream) override;
    void printComparisonReport(CNetCache& first, CNetCache& second, OutStream& stream) override;
    void printMultiReport(OutStream& stream) override;
};
