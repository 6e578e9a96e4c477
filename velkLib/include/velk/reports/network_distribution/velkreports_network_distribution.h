#pragma once
// The network-distribution report ("networkDistribution"): all meta-networks
// of a script read as one series. While the networks are handed over one at
// a time it gathers their sizes and densities, what consecutive networks
// share, their cumulative union and the distances of consecutive networks;
// at close it builds the specialty networks (union, intersection, mean,
// lossy intersection, anchor), walks the script's networks a second time
// through the loader to measure every network's distance to them (and, on
// request, to each other), writes a comparison page for two networks or a
// multi-network page with analysis pages otherwise, and hands back the
// networks it was asked to return.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/netops/lossy_network.h"
#include "kelvra/netops/union_network_statistics.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/framework/network_distribution_statistics.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/network_distribution/network_distance_factory.h"

class CReportNetworkDistribution : public CReportRankedEntity {
public:
    using Net = Network;
    using OutStream = velk::utils::OutStream;
    using UnionAlgorithm = kvr::union_network::node_and_edge_count_cumulative::Algorithm<Net>;
    using Baseline = kvr::union_network::statistics::CumulativeBaseline<UnionAlgorithm, Net>;
    using Wrapper = network_distribution::DistanceNetworkFactoryWrapper<Net>;
    using Factory = network_distribution::DistanceNetworkFactory<Net>;
    using WhichGraph = network_distribution::WhichGraph;
    using WhichNodeset = network_distribution::WhichNodeset;
    using SpecialtyIndex = network_distribution::SpecialtyIndex;

    // For two consecutive input networks: per node set of the earlier one,
    // how many of its nodes the same node set of the later one holds (only
    // node sets sharing at least one node).
    class NodesetIntersectionEntry {
    public:
        NodesetIntersectionEntry(const Net& earlier, const Net& later) { compute(earlier, later); }
        void compute(const Net& earlier, const Net& later);
        // 0 for a node set without an entry.
        int getIntersectionSize(const kvr::NodeSetID& id) const;

        std::map<kvr::NodeSetID, int> _sizes;
    };

    CReportNetworkDistribution(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportNetworkDistribution() override;

    std::string getReportName() const override { return "networkDistribution"; }

    using CReportRankedEntity::close;
    void close() override;
    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::printComparisonReport;
    void printComparisonReport(OutStream& stream) override;
    using CReportRankedEntity::printMultiReport;
    void printMultiReport(OutStream& stream) override;

    virtual void initSecondPass(CNetCache& cache);
    virtual void closeComputations();
    virtual void printParameters(OutStream& stream);
    virtual void createAnalysisTab(const WhichGraph& which, OutStream& stream);
    virtual void printDynamicAnalysis(const WhichGraph& which, OutStream& stream);

    // --- Passes.
    bool isAnchorNetwork() const { return !_anchorNetworkId.empty(); }
    bool isAnchorNetwork(const std::string& id) const;
    bool isInputNetwork(const std::string& id) const;
    void computeMultiPassNetworkStatistics();
    void computeAndSaveSymmetricDifference(const Net& a, const Net& b, network_distribution::Difference<Net>& out);
    void addOutputDistanceNetwork(Wrapper& wrapper);
    // ceil(100 * lossyCount / n) in integers, then "%".
    std::string getLossyPercentageString() const;

    // --- Distance output.
    void printComparisonDistances(const Wrapper& wrapper, OutStream& stream);
    void printComparisonDistances(const kvr::netalgs::distance::Result& result, network_distribution::EMode mode,
                                  OutStream& stream);
    void printComparisonDistanceRow(const std::string& label, const kvr::netalgs::distance::DistanceResult& result,
                                    network_distribution::EMode mode, OutStream& stream);
    void printDistanceDescription(const Wrapper& wrapper, OutStream& stream);
    void printDistanceDescription(const Factory& factory, OutStream& stream);
    void printNetworkDistanceMatrix(const WhichGraph& which, OutStream& stream);
    void printNetworkDistanceMatrix(const WhichGraph& which, const Wrapper& wrapper, OutStream& stream);
    void printNetworkDistanceMatrix(const WhichGraph& which, const Factory& factory, OutStream& stream);
    void createDistanceAnalysisPage(const Factory& factory, const WhichGraph& which, OutStream& stream);
    void printDistanceAnalysis(const Factory& factory, const WhichGraph& which, OutStream& stream);
    void printAllPairsDistanceAnalysis(const Factory& factory, const WhichGraph& which, OutStream& stream);
    void printSpecialtyDistanceAnalysis(const Factory& factory, const WhichGraph& which, SpecialtyIndex s,
                                        OutStream& stream);
    // Most similar on the left: the smallest distances, or the largest
    // correlations when `similarity` holds.
    void printMinMaxTable(const network_distribution::MinMaxTails& tails, bool similarity, OutStream& stream);
    void printDistribution(const WhichGraph& which, const std::string& label, const std::vector<float>& values,
                           OutStream& stream);

    // --- Comparison output.
    void printComparisonStatistics(const Net& first, const Net& second, OutStream& stream);
    void printComparisonNodesetSummary(OutStream& stream);
    void printComparisonNetworkSummary(OutStream& stream);
    void printNodesetSpiderChart(const Net& intersection, OutStream& stream);
    void printComparisonNodesetAnalysis(OutStream& stream);
    void printComparisonNodeset(const std::string& firstTitle, const std::string& commonTitle,
                                const std::string& secondTitle, const CNodeSet& first, const CNodeSet& second,
                                OutStream& stream);
    void printDiscardedSymmetricDifference(const network_distribution::Difference<Net>& difference,
                                           OutStream& stream);
    void printNewSymmetricDifference(const network_distribution::Difference<Net>& difference, OutStream& stream);
    void printSymmetricDifference(const std::string& title, const network_distribution::Difference<Net>& difference,
                                  const kvr::GraphType& type, OutStream& stream);

    // --- Multi-network output.
    void printLossyIntersectionStatistics(const WhichGraph& which, OutStream& stream);
    void printPairwiseIntersectionSizes(OutStream& stream);
    void printCumulativeNodesChart(const WhichNodeset& which, OutStream& stream);
    void printCumulativeEdgesChart(const WhichGraph& which, OutStream& stream);
    void printBaselineStatisticsChart(const WhichGraph& which, const std::string& title,
                                      const std::pair<const SpecialtyIndex, Baseline>& baseline, OutStream& stream);
    void printNodeCountTable(OutStream& stream);
    void printEdgeCountTable(OutStream& stream);
    void printGraphDensityTable(OutStream& stream);
    void printSpecialtyNodeCountTable(OutStream& stream);
    void printSpecialtyEdgeCountTable(OutStream& stream);
    void printSpecialtyGraphDensityTable(OutStream& stream);
    void printSpecialtyTableHeaderRow(OutStream& stream);
    void printAnchorSymmetricDifference(OutStream& stream);

    bool _returnSymmetricDifferences = false;
    bool _saveSymmetricDifferences = false;
    int _lossyCount = 0;
    std::string _anchorNetworkId;
    bool _includeInUnion = true;
    bool _dynamicAnalysis = true;
    bool _computeAllPairsDistances = false;
    bool _returnDistanceNetwork = false;
    bool _returnSpecialtyNetworks = false;
    bool _createNetworkPictures = false;
    UnionAlgorithm _unionAlgorithm;
    network_distribution::BasicNetworkStats<Net> _basicStats;
    bool _allBinary = true;
    Net _firstNetwork;
    Net _secondNetwork;
    Net _previousNetwork;
    network_distribution::Difference<Net> _firstMinusSecond;
    network_distribution::Difference<Net> _secondMinusFirst;
    Net _intersectionNetwork;
    std::vector<network_distribution::SymmetricDifferenceNetworkStats> _anchorStats;
    Wrapper _hammingDistances;
    Wrapper _euclideanDistances;
    Wrapper _pearsonDistances;
    network_distribution::SpecialtyNetworks<Net> _specialtyNetworks;
    std::map<SpecialtyIndex, Baseline> _baselines;
    kvr::lossy_network::Statistics<UnionAlgorithm> _lossyStatistics;
    std::vector<NodesetIntersectionEntry> _nodesetIntersections;

private:
    // The chart file name: the report's file name, "-", the parts made safe.
    std::string chartFileName(const std::string& name, const std::string& suffix) const;
    // The wrappers the pages show: Hamming alone when every graph is binary,
    // else Euclidean and Pearson.
    std::vector<const Wrapper*> shownWrappers() const;
    int inputNetworkCount() const { return getNumberOfNetworks(); }
};

namespace network_distribution {

// The columns and title row of the statistics tables of the inputs.
void printStatisticsTableHeaderRow(velk::utils::OutStream& stream);
// One cell: the node count, link count or density of that node set or
// graph of the network, or "N/A" when it has none.
void printNodesetSize(const CReport::Network& network, const kvr::NodeSetID& id, velk::utils::OutStream& stream);
void printEdgeCount(const CReport::Network& network, const kvr::GraphID& id, velk::utils::OutStream& stream);
void printGraphDensity(const CReport::Network& network, const kvr::GraphID& id, velk::utils::OutStream& stream);

}  // namespace network_distribution

// Four decimal cells: minimum, maximum, mean, standard deviation.
velk::utils::OutStream& operator<<(velk::utils::OutStream& stream, const CStatisticsT<unsigned int>& statistics);
velk::utils::OutStream& operator<<(velk::utils::OutStream& stream, const CStatisticsT<double>& statistics);
