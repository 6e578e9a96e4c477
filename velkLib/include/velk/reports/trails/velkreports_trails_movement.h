#pragma once
// Movement of nodes through places over a series of networks, one network
// per period in time order.
//
// velk::trails::MovementAnalysis follows the nodes of a tracking node set
// (agents, say) through the nodes of a track-through node set (locations):
// from each period's tracking x track-through graph it records, as one
// binary graph of an accumulating movement network, where each tracked node
// was. At the end it keeps the tracked nodes only and drops the nodes seen
// once in the whole series (stationary nodes), listing them.
//
// CReportTrailsMovement draws that movement network as a time-tracker
// picture and lists the stationary nodes. It has no identifier of its own
// in the report factory: it is the base of the tactical insight report.

#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/report.h"

namespace velk {
namespace trails {

class MovementAnalysis {
public:
    using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
    using Graph = Network::Graph;

    // A tracking node seen at one position in one period only.
    struct StationaryNode {
        std::string nodeId;
        std::string positionId;
    };

    MovementAnalysis();

    // "single" (0) or "multi" (1), any letter case; other texts change nothing.
    void setMode(const std::string& text);

    // Empties the movement network and restarts the count.
    void open();
    // One period. A network without the tracking or the track-through node
    // set is skipped. A node the first counted network lacks throws "New
    // node was not found in the original: <id>".
    void append(const CNetCache& cache);
    void appendNodeset(const CNodeSet& nodeSet, const kvr::NodeIndexMap& map, std::vector<int>& indices);
    void appendGraphs(const CNetCache& cache);
    // Edges of one graph of the current network into its movement graph.
    void createEdges(const Graph& graph, Graph& movement) const;
    // One edge per row, at the largest entry (the smallest column on ties).
    void createSingleModeEdges(const Graph& graph, Graph& movement) const;
    // One edge per entry.
    void createMultiModeEdges(const Graph& graph, Graph& movement) const;
    // Trims the movement network to the tracked nodes, removes isolates and
    // the stationary nodes (the whole tracking node set when all are).
    void close();
    // A row is stationary when, over the sum of every graph, it holds one
    // entry and that entry is 1.
    void computeStationaryNodes(const Network& network, std::vector<int>& rows,
                                std::vector<StationaryNode>& list) const;
    // The whole analysis over the caches into `out`; false, nothing changed,
    // when the caches are not conformed.
    bool compute(NetCacheVec& caches, const kvr::GraphID& graphId, Network& out);

    unsigned int mode = 0;
    bool removeStationaryNodes = true;
    kvr::GraphID trackedGraphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()};
    std::vector<int> trackedSourceNodes;
    // Positions in the track-through node set to keep; nothing fills it.
    std::vector<int> trackedTargetNodes;
    int networkCount = 0;
    Network movementNetwork;
    kvr::NodeIndexMap sourceNodeMap;
    kvr::NodeIndexMap targetNodeMap;
    std::vector<int> sourceNodeIndices;
    std::vector<int> targetNodeIndices;
    std::vector<StationaryNode> stationaryNodes;
};

}  // namespace trails
}  // namespace velk

class CReportTrailsMovement : public CReport {
public:
    CReportTrailsMovement(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportTrailsMovement() override;

    std::string getReportName() const override { return "trailsMovement"; }
    // No measure.
    void getMeasures(MeasureSet& measures) const override;
    void open() override;
    using CReport::append;
    void append(CNetCache& cache) override;
    using CReport::close;
    void close() override;
    int getNumberOfNetworks() const override { return static_cast<int>(networkIds.size()); }
    using CReport::reportConform;
    void reportConform(const NetCacheVec& caches, velk::utils::OutStream& stream) const override;

    // Ascending positions of the identifiers (ignoring case) that the node
    // set holds.
    void getTrackedNodePositions(const CNodeSet& nodeSet, const std::set<kvr::string_lowercase>& ids,
                                 std::vector<int>& positions) const;
    void printReport(velk::utils::OutStream& stream);
    void printTrackingSection(const Network& network, velk::utils::OutStream& stream);
    void printMultiText(NetCacheVec& caches, velk::utils::OutStream& stream);
    void trackingSection(NetCacheVec& caches, velk::utils::OutStream& stream);
    void printStationaryNodes(velk::utils::OutStream& stream);

    std::vector<std::string> networkIds;
    velk::trails::MovementAnalysis movementAnalysis;
    kvr::NodeSetID trackingNodeSetId{kvr::NodeSetType()};
    kvr::NodeSetID trackThroughNodeSetId{kvr::NodeSetType()};
    std::set<kvr::string_lowercase> trackedNodeIds;
    std::string criticalAttributeName;
    std::string criticalAttributeValue;

protected:
    using CReport::init;
    void parseParameters() override;
    using CReport::appendMultiText;
    void appendMultiText(NetCacheVec& caches, velk::utils::OutStream& stream) override;

    // The picture's file name: the entry's file name, the two identifier
    // parts (made safe for a file name) and "-tracking-picture.png".
    std::string trackingPictureName(const std::string& tracking, const std::string& through) const;
};
