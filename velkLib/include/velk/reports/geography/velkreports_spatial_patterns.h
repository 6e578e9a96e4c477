#pragma once
// The spatial patterns report: how a numeric attribute of non-location
// nodes (the target node set, such as agents) clusters in space. Target
// nodes are placed through an agent x location graph and the latitude and
// longitude of the locations; two target nodes lie the average great-circle
// distance (statute miles) between their locations apart. Per chosen
// attribute it computes, with inverse-distance weights, Moran's I, Geary's
// C, a local Moran value per target node and a 10-bin variogram, stores
// them in the network's cache, returns a geospatial copy of the network
// carrying the local values, and prints one section per attribute.

#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/netops/geospatial.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportSpatialPatterns : public CReportRankedEntity {
public:
    using Graph = Network::Graph;

    // The identifiers results are stored under: the key, "-", the attribute.
    static const std::string MORAN_KEY;          // "moranI"
    static const std::string GEARY_KEY;          // "gearyC"
    static const std::string LOCAL_MORAN_KEY;    // "localMoranI"
    static const std::string VARIOGRAM_KEY;      // "variogram"
    static const std::string VARIOGRAM_BIN_KEY;  // "variogramBin"
    static const int VARIOGRAM_BINS = 10;

    CReportSpatialPatterns(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportSpatialPatterns() override;

    std::string getReportName() const override { return "spatialPatterns"; }

    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, velk::utils::OutStream& stream) override;

    // The statistics of one attribute, stored in the cache; nothing when
    // some target node lacks exactly one number value.
    void compute(CNetCache& cache, const kvr::string_lowercase& attribute);
    void print(CNetCache& cache, const kvr::string_lowercase& attribute, velk::utils::OutStream& stream);
    void printSpatialVariogram(CNetCache& cache, const std::string& name, velk::utils::OutStream& stream);

    // The identifier of a key for an attribute.
    static std::string resultId(const std::string& key, const kvr::string_lowercase& attribute);

    kvr::NodeSetID locationNodeSetId{kvr::NodeSetType()};
    kvr::NodeSetID targetNodeSetId{kvr::NodeSetType()};
    kvr::GraphID agentLocationGraphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()),
                                      kvr::string_lowercase()};
    std::set<kvr::string_lowercase> targetAttributes;
    // The distances between target nodes; valid only while init runs.
    const kvr::DyadFunction* spatialWeights = nullptr;
    std::vector<float> localMoran;
    std::vector<float> variogram;
    std::vector<float> variogramBins;
    float moranI = 0;
    float gearyC = 0;
    velk::Measure::Input measureInput;
    Network geospatialNetwork;

private:
    // With several networks in the run the network's identifier goes into
    // the chart's file name, so that no network overwrites another's chart.
    bool severalNetworks() const;
};
