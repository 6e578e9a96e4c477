#pragma once
// The influence-network report: the influence network built from each
// meta-network (or the network itself), flattened into one node set
// "events" and one graph "links", with its picture, a key-entity ranking,
// its leaves and decision nodes and the lengths of all its logic chains
// (directed paths from a leaf to a decision node).
//
// The chains are counted by length, never listed, where the part of the
// graph on leaf-to-decision paths has no cycle (one pass per length over the
// links); with cycles they are enumerated breadth first, shortest first,
// until CHAIN_BUDGET partial chains have been built, and then the statistics
// cover the shortest chains found (all chains up to the last complete
// length). Both look at the progress listener's cancel flag.

#include <cstddef>
#include <string>
#include <vector>

#include "kelvra/statistics/descriptive_statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportInfluenceNet : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;

    CReportInfluenceNet(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportInfluenceNet() override;

    std::string getReportName() const override { return "influenceNetwork"; }
    void getMeasures(MeasureSet& measures) const override;

    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;
    using CReportRankedEntity::appendCsv;
    void appendCsv(CNetCache& cache) override;

    void createInfluenceNetwork(const Network& input, Network& output);
    void createInfluenceNetworkCache(const Network& network);
    void computeLeafAndDecisionNodes(std::vector<int>& leaves, std::vector<int>& decisions);
    void computeLogicChainStats();
    void createPictures(const CNetCache& cache, OutStream& stream);
    void printStatistics(CNetCache& cache, OutStream& stream);
    void printLogicChainStats(OutStream& stream);
    void printNodeSubset(const CNodeSet& nodeSet, const std::vector<int>& nodes, OutStream& stream);
    // The note on a search stopped by the budget.
    std::string chainBudgetNote() const;

    // Partial chains (from a leaf, chains included) the enumeration of a
    // graph with cycles may build.
    static constexpr std::size_t CHAIN_BUDGET = 1000000;

    CMutableNetCache influenceCache;
    CRunningStatistics chainStatistics;
    // The enumeration stopped at the budget: the statistics cover only the
    // shortest chains.
    bool chainBudgetReached = false;
    // The host cancelled the run while the chains were counted.
    bool chainSearchCancelled = false;

private:
    std::string pictureInputId;  // the input network of the page being written
};
