#pragma once
// The capabilities report: ranks agents and organizations by how capable
// they are of performing tasks (their links to knowledge, resources and
// tasks), organizations a second time by the average capability of their
// member agents, and tasks by how demanding they are; adds the congruence
// measures and, for one network, summary statistics. Every measure is taken
// from the report's own oriented copy of each network, never from the
// network handed in.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/net_cache_data.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportCapabilities : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;
    using CacheData = NetCacheDataT<CNetCache>;

    CReportCapabilities(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportCapabilities() override;

    std::string getReportName() const override { return "capabilities"; }

    // --- Measure lists. The organization lists ignore the node set.
    using CReportRankedEntity::getMeasures;
    void getMeasures(CMeasureMultiSetT<velk::Measure>& set) const override;
    // The catalogue first; otherwise the report's own "implicitCapability"
    // (exact case).
    bool getVelkMeasure(const std::string& id, velk::Measure& measure) const override;
    void getCapabilityMeasures(const kvr::NodeSetID& nodeset, MeasureVec& measures) const;
    void getTaskRequirementMeasures(const kvr::NodeSetID& nodeset, MeasureVec& measures) const;
    void getGraphLevelMeasures(MeasureVec& measures) const;
    void getExplicitOrganizationCapabilityMeasures(const kvr::NodeSetID& nodeset, MeasureVec& measures) const;
    void getImplicitOrganizationCapabilityMeasures(const kvr::NodeSetID& nodeset, MeasureVec& measures) const;

    // --- The oriented copies and the implicit capability.
    using CReportRankedEntity::init;
    void init() override;
    void init(CNetCache& cache) override;
    // Graphs run from agents to organizations to the other classes; the
    // task x knowledge, task x resource and organization x agent transposes
    // are added.
    void transform(CMutableNetCache& cache);
    // Adds the transpose of the graph matching `id`, if there is one.
    void createTranspose(const kvr::GraphID& id, CMutableNetCache& cache) const;
    void computeImplicitOrganizationMeasures(CNetCache& cache);
    // The key's input becomes the network's graphs named by the request.
    static void getGraphIds(const Network& network, const velk::Measure& request, MeasureKey& key);
    bool computeImplicitCapability(CNetCache& cache, const Graph& membership, MeasureKey& key, MeasureValue& value);
    // Per row of the membership graph the mean of the values of its member
    // columns (0 without members); link weights are not used.
    void computeGroupMeasureValues(const Graph& membership, const std::vector<float>& values,
                                   std::vector<float>& result) const;

    bool canComputeAgents(CacheData& data);
    bool canComputeTasks(CacheData& data);
    bool canComputeCongruence(CacheData& data);
    bool canCompute(CacheData& data, const MeasureVec& measures);

    std::string getMeasureDescription(const velk::Measure& measure) const override;

    // --- Output.
    void printReport(CacheData& data, OutStream& stream);
    void printMostCapableAgents(CacheData& data, const std::string& title, const kvr::NodeSetID& nodeset,
                                OutStream& stream);
    void printMostCapableOrganizations(CacheData& data, const std::string& title, const kvr::NodeSetID& nodeset,
                                       OutStream& stream);
    void printHighestRequirementTasks(CacheData& data, const std::string& title, const kvr::NodeSetID& nodeset,
                                      OutStream& stream);
    void printOverallCapabilitiesAndNeeds(CacheData& data, OutStream& stream);
    void printCapabilitiesTables(CacheData& data, OutStream& stream);
    void printStatsTable(const std::string& title, CacheData& data, const MeasureVec& measures, OutStream& stream);

    bool getCustomTableInfo(CNetCache& cache, const MeasureKey& key, const MeasureValue& value,
                            CustomTableInfo& info) override;
    using CReportRankedEntity::getCustomColumnValue;
    std::string getCustomColumnValue(CNetCache& cache, const MeasureKey& key, const MeasureValue& value,
                                     const CustomColumn& column, int row) const override;

    using CReport::appendText;
    using CReport::appendCompareText;
    using CReport::appendMultiText;
    void appendText(CNetCache& cache, OutStream& stream) override;
    void appendCompareText(NetCacheVec& caches, CNetCache& first, CNetCache& second, OutStream& stream) override;
    void appendMultiText(NetCacheVec& caches, OutStream& stream) override;

    MutableNetCacheVec transformedCaches;

private:
    // Appended to each child page name: empty, or " " and the network id
    // when one body per network is printed for several networks.
    std::string pageSuffix;
};

// One graph-level cell: the scaled value when found, else an empty cell.
void printCacheIteratorValue(NetCacheVec::CacheIterator& position, velk::utils::OutStream& stream);
