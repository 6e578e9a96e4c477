#pragma once
// The geospatial assessment report: places the locations of a meta-network on
// the earth (by their "latitude" and "longitude", or by a given location x
// location distance graph), optionally takes locations closer than a given
// distance as one place, and for every location graph (non-location nodes x
// locations) derives which nodes share places (joint-location graph), which
// places share nodes (shared-entity graph) and how close nodes that never
// meet come to each other (distance graph). It computes the spatial
// centralities into the cache and the spatial dependency of the nodes'
// degree (Moran's I, Geary's C, local Moran's I, a variogram), and writes one
// page section per location graph with a map.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/netops/geospatial.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportGeospatialAssessment : public CReportRankedEntity {
public:
    using Graph = Network::Graph;
    using DistanceGraph = CDenseGraphT<float, float>;

    CReportGeospatialAssessment(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportGeospatialAssessment() override;

    std::string getReportName() const override { return "geospatialAssessment"; }

    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, velk::utils::OutStream& stream) override;

    // --- Roles of the two sides of a location graph (node sets looked up
    // without throwing: the end position when missing).
    // The side of type "location"; throws "No Location Nodesets".
    Network::NodeSetsConstIterator getLocationNodeset(const Network& network, const kvr::GraphID& graph) const;
    // The side not of type "location"; throws "No NonLocation Nodesets".
    Network::NodeSetsConstIterator getNonLocationNodeset(const Network& network, const kvr::GraphID& graph) const;
    Network::NodeSetsIterator getNonLocationNodeset(Network& network, const kvr::GraphID& graph) const;
    // The first square graph of the non-location node set; false (position
    // at the end) when there is none or the roles cannot be told.
    bool getAAGraph(const Network& network, const kvr::GraphID& graph, Network::GraphsConstIterator& square) const;
    // The input (location graph, square graph) that keys the spatial
    // measures; false without a square graph.
    bool createNetCacheKeyInput(const Network& network, const kvr::GraphID& graph, velk::Measure::Input& input) const;

    // --- Identifiers of the derived graphs.
    kvr::GraphID getLocationDistanceGraphId() const;
    kvr::GraphID getLocationSharedGraphId() const;
    kvr::GraphID getJointLocationsGraphId(const kvr::NodeSetID& nodeset) const;
    kvr::GraphID getShortestDistanceGraphId(const kvr::NodeSetID& nodeset) const;

    // --- Computations.
    void computeLocationDistances();
    bool computeDistanceNetwork(const CNodeSet& locations);
    // Shared-entity, joint-location and distance graphs of one location graph.
    void compute(const kvr::GraphID& graph);
    // `m` is the non-location x location membership (grouped places).
    void computeShortestDistanceGraph(const kvr::NodeSetID& nonLocation, const Graph& m);
    void computeNewSpatialMeasures(CNetCache& cache, const kvr::GraphID& graph);
    void computeSpatialDependecy(const kvr::DyadFunction& distances, const std::vector<float>& values);

    // --- Output.
    void print(CNetCache& cache, const kvr::GraphID& graph, velk::utils::OutStream& stream);
    void printGeospatialMap(velk::utils::OutStream& stream);
    void printJointLocationGraph(const kvr::GraphID& graph, velk::utils::OutStream& stream);
    void printShortestDistanceGraph(const kvr::GraphID& graph, velk::utils::OutStream& stream);
    bool createPictureNetwork(Network::GraphsConstIterator graph, Network& picture) const;
    void printEdgeStatistics(const Network& network, const kvr::GraphID& graph, const std::string& title,
                             velk::utils::OutStream& stream);
    void printJointLocationEdges(const Network& network, const kvr::GraphID& graph, velk::utils::OutStream& stream);
    void printShortestDistanceEdges(const Network& network, const kvr::GraphID& graph,
                                    velk::utils::OutStream& stream);
    // The two ranked lists of one derived graph, the second in the opposite order.
    void printRankedEdgeLists(const Network& network, const kvr::GraphID& graph, const std::string& firstTitle,
                              const std::string& secondTitle, const std::string& description, bool firstDescending,
                              velk::utils::OutStream& stream);
    void printGeospatialMeasures(CNetCache& cache, const kvr::GraphID& graph, velk::utils::OutStream& stream);
    void printSpatialDependecy(CNetCache& cache, const kvr::GraphID& graph, velk::utils::OutStream& stream);
    void printSpatialVariogram(CNetCache& cache, const std::string& name, velk::utils::OutStream& stream);

    // File names of the map and the variogram chart, and the name part of a
    // graph picture: with several networks in the run the network's
    // identifier is inserted so that no network overwrites another's files.
    std::string getMapFileName() const;
    std::string getVariogramFileName(const std::string& name) const;
    std::string getPictureName(const kvr::GraphID& graph) const;

    // --- Parameters.
    kvr::NodeSetID locationNodesetId{kvr::NodeSetType()};
    kvr::GraphID locationDistanceGraphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()),
                                         kvr::string_lowercase()};
    std::set<kvr::GraphID> graphIds;
    float groupDistance = 0;
    bool returnLocationNetwork = false;
    int numberOfRankedEdges = 10;

    // --- State of the current cache.
    bool hasLocationDistances = false;
    Network geospatialNetwork;
    DistanceGraph locationDistances;
    Graph locationGroups;
    // Pairs of locations (i < j) whose coordinates give the distance 0: the
    // same place, grouped whatever the grouping distance.
    std::vector<std::pair<int, int> > coincidentLocations;
    // Locations whose coordinates lie out of range, left out of the distances.
    std::vector<std::string> outOfRangeLocations;
    float moranI = 0;
    float gearyC = 0;
    std::vector<float> localMoranI;
    std::vector<float> variogram;
    std::vector<float> variogramBinLimits;
    // The identifier of the cache's network ("" before the first cache).
    std::string networkId;

private:
    // Prints the failure's context stack and records it: the page goes on
    // without the part, and the run does not end in success.
    void recordGuardedFailure(const kvr_exception& error);
    // Throws unless the location distances describe the location node set
    // of the (non-location x location) graph.
    void checkDistanceNodeset(const Graph& nonLocationByLocation) const;
    bool severalNetworks() const;
};
