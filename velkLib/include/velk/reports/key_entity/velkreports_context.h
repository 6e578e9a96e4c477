#pragma once
// The context report: puts one network's measure values into context. Each
// graph is compared, measure by measure, with the catalogue's tables of what
// the measure gives on random networks of a topology (uniform, core-periphery,
// cellular) at the graph's size and density; a means test decides whether
// the graph looks like that topology. Then, for the measures the script
// requests, the catalogue's reading of the measure's range. Text only: the
// HTML output renders the same calls.

#include <string>
#include <utility>
#include <vector>

#include "kelvra/statistics/statistics.h"
#include "velk/reports/framework/report.h"
#include "velk/statistics/means_test.h"

class CReportContext : public CReport {
public:
    using Table = CMeasureScript::Table;
    using Entry = velk::netcache::Entry;

    struct TopologyScore {
        Table::Topology topology;
        int score = 0;
        bool operator<(const TopologyScore& other) const { return score < other.score; }
    };

    CReportContext(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportContext() override;

    std::string getReportName() const override { return "context"; }

    void appendText(CNetCache& cache, velk::utils::OutStream& stream) override;

    // One score per catalogue topology (first appearance order) that at
    // least one of its measures does not tell apart from the graph; sorted
    // by descending score later by the caller.
    void classify(CNetCache& cache, const kvr::GraphID& graph, const Table::EType& type,
                  std::vector<TopologyScore>& scores);
    // "Erdos-Remy", "Core Periphery" or "Cellular", with the parameters.
    std::string getGraphTopology(const Table::Topology& topology) const;
    CMeansTest::Result meansTestSignificant(const Network& network, Entry entry, const Table& table) const;

    void printSummary(CNetCache& cache, velk::utils::OutStream& stream);
    void printTopologySection(CNetCache& cache, velk::utils::OutStream& stream);
    void printValuesSection(CNetCache& cache, velk::utils::OutStream& stream);
    void generateTablesContext(const CNetCache& cache, const Table::EType& type, velk::utils::OutStream& stream);
    void generateValuesContext(const CNetCache& cache, const Table::EType& type, velk::utils::OutStream& stream);

    // The entry's graph-level value (scaled), or a statistic of its scaled
    // node values by the table type.
    float getMeasureValue(const Table::EType& type, Entry entry) const;
    // The table value at the size and density of the entry's first input
    // graph; not found without such a graph or table graph.
    std::pair<bool, float> getInterpolatedValue(const Network& network, Entry entry, const Table::EType& type,
                                                const Table& table) const;

    // A value record's number, entry and name of the type.
    float getMeasureValue(const Table::EType& type, const CMeasureScript::Value& value) const;
    const CMeasureScript::Value::Data& getMeasureData(const Table::EType& type,
                                                     const CMeasureScript::Value& value) const;
    std::string getGraphType(const Table::EType& type) const;

    // "***" at 99.5 percent, "**" at 95 percent, else empty.
    static std::string significanceMarks(const CMeansTest::Result& result);
};
