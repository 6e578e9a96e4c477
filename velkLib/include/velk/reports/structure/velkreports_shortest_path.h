#pragma once
// The shortest path report: the network is reduced to the node sets paths
// may pass through (plus the source and target nodes), the nodes on the
// shortest paths between the two nodes are cut out as the shortest-path
// network, and the page gives its picture, the path length and count, the
// degrees of both end nodes and pictures of their radius-1 ego networks.

#include <set>
#include <string>

#include "kelvra/algorithms/ego.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/meta_matrix.h"
#include "kelvra/netops/sub_network.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/report.h"

namespace velk {
namespace reports {

// The ego network builder the report's spheres of influence use: every
// graph but automatically created transposes, no edge filtering.
class EgoNetwork : public CEgoNetworkT<CReport::Network> {
public:
    using Network = CReport::Network;
    using CEgoNetworkT<CReport::Network>::compute;
    // The radius-`ego.radius` ego network of the one ego into `out`.
    void compute(const Network& network, const kvr::netalgs::Ego& ego, Network& out);
};

}  // namespace reports
}  // namespace velk

class CReportShortestPath : public CReport {
public:
    using OutStream = velk::utils::OutStream;
    using Graph = Network::Graph;

    CReportShortestPath(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportShortestPath() override;

    std::string getReportName() const override { return "shortestPath"; }

    using CReport::init;
    // Reduces a copy of the network and computes its shortest-path network
    // (emptied first, so each network's page shows its own result).
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReport::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;

    // The id matches a listed path node set (by id, or by class for a
    // listed class).
    bool isShortestPathNodeset(const kvr::NodeSetID& id) const;
    // Keeps the path node sets whole, the source's and the target's node
    // sets cut down to those nodes, and removes every other node set.
    void transform(CMutableNetCache& cache);
    // The sub-network on the nodes of the shortest paths (counted in links)
    // into `result`; false (result untouched) without a path. Throws "The
    // shortest path source node does not exist: " (or target) with the
    // node-set id and the node id when an end node is not in the network.
    bool computeShortestPathNetwork(const CNetCache& cache, Network& result);
    void computeMetaMatrix(const Network& network);
    void printParameters(const CNetCache& cache, OutStream& stream);
    void printShortestPathStatistics(CNetCache& cache, OutStream& stream);
    void createSphereOfInfluencePictures(const CNetCache& cache, OutStream& stream);
    // The node's in- and out-degree from the cache's degree centralities.
    void computeDegree(CNetCache& cache, const kvr::NodeSetID& nodeset, const kvr::string_lowercase& node, int& in,
                       int& out);

    const Network& getShortestPathNetwork() const { return shortestPathNetwork; }
    const CMutableNetCache& getReducedCache() const { return reducedCache; }

protected:
    kvr::netalgs::Ego source{kvr::NodeSetID(kvr::NodeSetType()), kvr::string_lowercase(), 1};
    kvr::netalgs::Ego target{kvr::NodeSetID(kvr::NodeSetType()), kvr::string_lowercase(), 1};
    std::set<kvr::NodeSetID> pathNodesets;
    velk::utils::MetaMatrixT<Graph> metaMatrix;
    int sourceIndex = -1;
    int targetIndex = -1;
    CMutableNetCache reducedCache;
    Network shortestPathNetwork;
};
