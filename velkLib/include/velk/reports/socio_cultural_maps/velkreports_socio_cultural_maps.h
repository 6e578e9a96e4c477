#pragma once
// Socio-cultural maps: the meta-network output of one fitted map model
// (observed and fitted frequencies, attenuated distances and cell errors as
// graphs; coordinates, node errors and multipliers as node attributes; the
// fit statistics and the input parameters as node sets), and the coordinate
// table, pair distances and index-to-node lookup over the best model's
// nodes.
//
// The writers are templates over the meta-network; the library instantiates
// them for the sparse float network (CReport::Network). Every writer works
// when the input and the output network are the same object. The report
// that fits the models and prints them closes this file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kelvra/algorithms/rank_edge.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/ranking.h"
#include "kelvra/scaling/scm_graph_names.h"
#include "kelvra/scaling/scm_model.h"
#include "kelvra/scaling/scm_optimization.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "velk/reports/framework/ranked_entity.h"

namespace velk {
namespace scm {

// Node attribute names of the coordinates, one per dimension.
extern const std::vector<kvr::string_lowercase> coordinateNames;  // "SCM-X", "SCM-Y", "SCM-Z"

// The settings of a socio-cultural map fit, in the user's words and parsed.
struct Parameters {
    std::string frequencyNetwork;
    kvr::GraphID frequencyGraphId{kvr::NodeSetType(), kvr::NodeSetType(), ""};
    std::string modelTypeText;
    kvr::graphalgs::scm::ModelType modelType;
    std::uint32_t dimensions;
    std::string minkowskiPowerText;
    std::vector<double> minkowskiPowers;
    std::string attenuationText;
    std::vector<double> attenuations;
    bool invertFrequencies;
    bool ignoreZeroFrequencies;
    std::uint32_t cellRepetitions;
    bool allowNegativeMultipliers;
    std::int64_t randomSeed;
};

// Writes the whole model output into `output`: the statistics node set and
// network attributes, then (when the frequency graph the Frequency was
// loaded from is in `input`) the node sets, the four graphs "Frequencies",
// "Frequencies-Fitted", "Attenuated Distance" and "ChiSquare Error" and the
// node attributes. False when the frequency graph is missing from `input`.
// A model of more than three dimensions throws "Socio-cultural map output
// supports at most 3 dimensions." before anything is written.
template <class N>
bool createOutputNetwork(const N& input, const kvr::graphalgs::scm::Frequency& frequency,
                         const kvr::graphalgs::scm::IFrequencyModel& model,
                         const kvr::graphalgs::scm::ModelError& error, N& output);

// The node set "Best Model Statistics" with six labelled "Value" nodes.
template <class N>
void createOutputStatisticsNodeset(const kvr::graphalgs::scm::FitStatistics& statistics, N& network);
// Six number network attributes with the same figures.
template <class N>
void createStatisticsAttributes(const kvr::graphalgs::scm::FitStatistics& statistics, N& network);

// Fill an existing graph (its position in a network) cell by cell; the
// diagonal of a one-mode map is left out, zero values are written.
template <class GraphPosition>
void createAttenuatedDistanceGraph(const kvr::graphalgs::scm::IFrequencyModel& model, GraphPosition graph);
template <class GraphPosition>
void createErrorGraph(const kvr::graphalgs::scm::ModelError& error, GraphPosition graph);

// The node set "Input Parameters": ten labelled nodes with text values.
template <class N>
void createInputParametersNodeset(const Parameters& parameters, N& network);

// Appends a node named `label` and sets its value in the column `attribute`
// (created when missing): as float for numbers, as text for the rest.
template <class T>
void addNumberValueParameterNode(CNodeSet& nodeSet, const std::string& label, const AttributeInfo& attribute,
                                 T value);
void addStringValueParameterNode(CNodeSet& nodeSet, const std::string& label, const AttributeInfo& attribute,
                                 const std::string& value);
void addStringValueParameterNode(CNodeSet& nodeSet, const std::string& label, const AttributeInfo& attribute,
                                 std::uint32_t value);
void addStringValueParameterNode(CNodeSet& nodeSet, const std::string& label, const AttributeInfo& attribute,
                                 bool value);
void addStringValueParameterNode(CNodeSet& nodeSet, const std::string& label, const AttributeInfo& attribute,
                                 std::int64_t value);
// A literal is text, not a flag.
inline void addStringValueParameterNode(CNodeSet& nodeSet, const std::string& label,
                                        const AttributeInfo& attribute, const char* value)
{
    addStringValueParameterNode(nodeSet, label, attribute, std::string(value != nullptr ? value : ""));
}

extern template void addNumberValueParameterNode<double>(CNodeSet&, const std::string&, const AttributeInfo&,
                                                         double);

}  // namespace scm
}  // namespace velk

namespace scm {

using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// The node set of the best model's nodes in the summary network.
extern const kvr::NodeSetID SCM_NODESET_ID;  // "SCM Best Nodes", type "unknown"

// The coordinates of an SCM node set's nodes, one value per node on each
// axis (0 on an axis the model does not have).
class Coordinates {
public:
    // Appends the "SCM-X", "SCM-Y" and "SCM-Z" values of every node.
    void append(const CNodeSet& nodeSet);
    // Appends the attribute's value of every node (0 where missing).
    static void append(const CNodeSet& nodeSet, const kvr::string_lowercase& name, std::vector<float>& values);
    // Minkowski distance of power p over the three axes; the differences
    // are taken in single precision.
    double distance(std::size_t i, std::size_t j, double p) const;

    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> z;
};

// All pair distances of a coordinate table: their running statistics and
// the nearest (bottom) and farthest (top) pairs, the later node as row.
class CoordinateStats {
public:
    using Pair = kvr::rank_edge::Edge<double>;
    using Pairs = kvr::rank::TailsContainer<Pair>;
    using LowestPairs = kvr::rank::SortedContainerT<Pair, std::less<Pair> >;
    using HighestPairs = kvr::rank::SortedContainerT<Pair, std::greater<Pair> >;

    // Refills both pair containers (bounded by `maximum`); the statistics
    // keep adding.
    void compute(const Coordinates& coordinates, std::uint32_t maximum, double power);

    CRunningStatistics statistics;
    Pairs pairs{10};
};

// Index i of an SCM node set as a node of the network's row node set, or,
// past it in a two-mode network, of its column node set.
class CoordinateNodeset {
public:
    // Throws the node-set lookup's message when either node set is missing.
    CoordinateNodeset(const Network& network, const kvr::GraphID& graphId);

    // Throw "Invalid index" past the node sets.
    const CNodeSet& nodeset(int index) const;
    std::string name(int index) const;

    const CNodeSet& rows;
    const CNodeSet& columns;
    bool twoMode;
};

}  // namespace scm

namespace scm {

// The results of one dimension count: the summary network of every grid
// cell, the best fit and its network, and the distances between the best
// model's nodes.
struct Result {
    Result();

    std::int32_t dimension = 0;
    Network summaryNetwork;
    kvr::graphalgs::scm::FitStatistics bestStatistics;
    Network bestNetwork;
    // The run errors of the grid cell that gave the best model.
    CRunningStatistics bestRunStatistics;
    Coordinates coordinates;
    CoordinateStats coordinateStats;
};

}  // namespace scm

// The socio-cultural maps report: for every pair of a Minkowski power and an
// attenuation it fits a map model to one frequency graph of each network
// several times from random starts, keeps the best fit of each pair and of
// all pairs, and prints them with the spread of the fitted nodes and their
// nearest and farthest pairs.
class CReportSocioCulturalMaps : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;
    using Dimension = std::uint32_t;
    using HighestPairs = scm::CoordinateStats::HighestPairs;
    using LowestPairs = scm::CoordinateStats::LowestPairs;

    CReportSocioCulturalMaps(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportSocioCulturalMaps() override;

    std::string getReportName() const override { return "socioCulturalMaps"; }

    using CReportRankedEntity::init;
    // Fits the network's frequency graph afresh and publishes the result
    // networks when asked.
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;
    using CReportRankedEntity::appendCsv;
    void appendCsv(CNetCache& cache) override;

    // Fits one dimension count over the whole grid and fills its result.
    bool optimizeDimension(CNetCache& cache, Dimension dimension);

    void printParameters(OutStream& stream);
    void printResults(const scm::Result& result, OutStream& stream);
    void printResultsOverview(const scm::Result& result, OutStream& stream);
    void printResultsAxes(const scm::Result& result, OutStream& stream);
    void printResultsDyads(const scm::Result& result, OutStream& stream);
    template <class Container>
    void printResultsDyads(const scm::Result& result, const std::string& title, const std::string& text,
                           const Container& pairs, OutStream& stream);

    const velk::scm::Parameters& getParameters() const { return parameters; }
    const std::map<Dimension, scm::Result>& getResults() const { return results; }

protected:
    velk::scm::Parameters parameters;
    bool publishSummaryNetwork = false;
    bool publishBestNetwork = false;
    std::map<Dimension, scm::Result> results;

private:
    void printAxis(const scm::Result& result, const CNodeSet& nodes, const std::vector<float>& values,
                   const std::string& axis, OutStream& stream);
};
