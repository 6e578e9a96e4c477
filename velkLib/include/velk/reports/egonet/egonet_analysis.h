#pragma once
// What the ego-network report measures on every ego network it cuts out:
// the records that hold one extracted ego network and its measures, and the
// functions that fill them. Three networks take part for every ego: the ego
// network itself, its alter network (the ego network without the ego node)
// and the combined graph (all graphs of the ego network summed into one
// square graph, node sets stacked in list order).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/algorithms/ego.h"
#include "kelvra/containers.h"
#include "kelvra/identifiers.h"
#include "kelvra/measures/structural_holes.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "velk/netcache/long_work.h"

class CNetCache;

namespace velk {
namespace egonet {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using Graph = Net::Graph;

// The value written for alters without a value of a categorical attribute.
extern const kvr::string_lowercase CategoricalAttributeNoValue;  // "[Blank]"

// The ego of a whole network: no node set, no node, radius 1.
kvr::netalgs::Ego emptyEgo();

// Mean (0 without values) and population standard deviation (0 without
// values) of running statistics.
double statisticsMean(const CRunningStatistics& statistics);
double statisticsStdDev(const CRunningStatistics& statistics);

struct ExtractedEgonetIdentity {
    ExtractedEgonetIdentity() : ego(emptyEgo()) {}
    ExtractedEgonetIdentity(const std::string& networkId_, const kvr::netalgs::Ego& ego_)
        : networkId(networkId_), ego(ego_)
    {
    }

    std::string networkId;
    kvr::netalgs::Ego ego;
};

struct ExtractedEgonet {
    // Around an ego of the meta-network; `network` starts empty, named after
    // the ego's node, for the caller to fill.
    ExtractedEgonet(const Net& source, const kvr::netalgs::Ego& ego);
    // The cache's whole network stands for the ego network.
    explicit ExtractedEgonet(const CNetCache& cache);
    ExtractedEgonet(const ExtractedEgonet&) = default;
    ExtractedEgonet& operator=(const ExtractedEgonet&) = default;

    // The ego network without the ego node and its links (an unchanged copy
    // for a whole network).
    Net createAlterNet() const;
    // The ego's row in the combined graph.
    int getEgoGraphIndex() const;

    ExtractedEgonetIdentity identity;
    bool wholeNetwork = false;
    Net network;
};

struct AnalysisParameters {
    std::map<kvr::NodeSetID, CAttributeCollectionT<CAttribute> > categoricalAttributes;
    std::map<kvr::NodeSetID, CAttributeCollectionT<CAttribute> > continuousAttributes;
    std::set<kvr::GraphID> graphs;
};

struct BasicMeasures {
    double density = 0;
    std::uint32_t nodeCount = 0;
    std::uint32_t linkCount = 0;
    std::map<kvr::NodeSetID, unsigned> nodesetSizes;
    std::map<kvr::GraphID, unsigned> graphLinkCounts;
    std::map<kvr::GraphID, double> graphDensities;
};

struct BasicMeasuresSummary {
    CRunningStatistics density;
    CRunningStatistics nodeCount;
    CRunningStatistics linkCount;
    std::map<kvr::NodeSetID, CRunningStatistics> nodesetSizes;
    std::map<kvr::GraphID, CRunningStatistics> graphLinkCounts;
    std::map<kvr::GraphID, double> graphDensitySums;
};

struct AlternetMeasure : BasicMeasures {
    std::uint32_t componentCount = 0;
};

struct EgonetCategoricalAnalysis {
    std::string attributeId;
    std::vector<std::string> egoValues;
    kvr::CountMap<kvr::string_lowercase> alterValueCounts;
    double diversity = 0;
};

struct EgonetContinuousAnalysis {
    std::string attributeId;
    std::vector<std::string> egoValues;
    CRunningStatistics alterValueStatistics;
};

struct EgoAlterLinkAnalysis {
    std::uint32_t altersConnectedToAllNodes = 0;
    std::uint32_t nodesConnectedToAllAlters = 0;
    CRunningStatistics commonNodes;
    CRunningStatistics commonNodesPercent;
    CRunningStatistics cosineSimilarity;
    CRunningStatistics euclideanDistance;
    CRunningStatistics hammingDistance;
    CRunningStatistics hammingDistanceNormalized;
};

struct EgonetLinkAnalysis {
    EgonetLinkAnalysis();

    // The node set of the ego side (the graph's target when egoIsTarget)
    // and of the other side.
    kvr::NodeSetID getEgoNodesetId() const;
    kvr::NodeSetID getTargetNodesetId() const;

    kvr::GraphID graphId;
    bool egoIsTarget = false;
    std::uint32_t alterCount = 0;
    std::uint32_t targetCount = 0;
    EgoAlterLinkAnalysis egoAlter;
    CRunningStatistics alterCosineSimilarity;
    CRunningStatistics alterPearsonCorrelation;
    CRunningStatistics alterEuclideanDistance;
    CRunningStatistics alterHammingDistance;
    CRunningStatistics alterHammingDistanceNormalized;
};

struct EgonetMeasure : BasicMeasures {
    struct AnalysisValue {
        bool present = false;
        double value = 0;
    };

    // The diversity of the node set's categorical attribute (names ignoring
    // case), and the standard deviation of a continuous one's alter values.
    AnalysisValue getCategoricalAnalysisDiversity(const kvr::NodeSetID& nodeset, const std::string& attribute) const;
    AnalysisValue getContinuousAnalysisDiversity(const kvr::NodeSetID& nodeset, const std::string& attribute) const;

    template <class Analysis, class Value>
    static AnalysisValue getAnalysis(const std::map<kvr::NodeSetID, std::vector<Analysis> >& analyses,
                                     const kvr::NodeSetID& nodeset, const std::string& attribute, Value value);

    kvr::graphmeasures::StructuralHolesNodeResult<float> structuralHoles;
    float betweennessCentralization = 0;
    std::map<kvr::NodeSetID, std::vector<EgonetCategoricalAnalysis> > categoricalAnalyses;
    std::map<kvr::NodeSetID, std::vector<EgonetContinuousAnalysis> > continuousAnalyses;
    std::map<kvr::GraphID, EgonetLinkAnalysis> linkAnalyses;
};

struct AllMeasures {
    std::vector<EgonetMeasure> egonetMeasures;
    BasicMeasuresSummary egonetSummary;
    std::vector<AlternetMeasure> alternetMeasures;
    BasicMeasuresSummary alternetSummary;
};

// Appends the alter network's and the ego network's measures and adds both
// to the summaries. The betweenness pass over the combined graph (the whole
// network when it is its own ego network) tells `betweennessProgress` how
// far it is.
void measureEgonet(const ExtractedEgonet& egonet, const AnalysisParameters& parameters, AllMeasures& measures,
                   const LongWork& betweennessProgress = LongWork());
void computeBasicMeasures(const Net& network, BasicMeasures& measures, BasicMeasuresSummary& summary);
int weakComponentCount(const Net& network);
// The value counts of one attribute over one node set ("[Blank]" for a node
// without a value); empty for a missing or empty node set.
void computeAttributeValueHistogram(const Net& network, const kvr::NodeSetID& nodeset, const std::string& attribute,
                                    kvr::CountMap<kvr::string_lowercase>& counts);
CRunningStatistics computeAttributeValueStatistics(const Net& network, const kvr::NodeSetID& nodeset,
                                                   const std::string& attribute);
// Fills the analysis of one graph of the ego network; nothing when the
// network lacks the graph.
void computeGraphAnalysis(const ExtractedEgonet& egonet, const kvr::GraphID& graph, EgonetLinkAnalysis& analysis);
void computeEgoAlterGraphAnalysis(const Graph& graph, int egoRow, EgonetLinkAnalysis& analysis);
void computeAlterAlterGraphAnalysis(const Graph& graph, int egoRow, EgonetLinkAnalysis& analysis);
// 0 without common links, else common / sqrt(links of row 2 x links of row 1).
double correlationCosineSimilarity(const Graph& graph, int row1, int row2, int common);
// Whether a float can be read from the start of the text (after blanks).
bool isNumber(const std::string& text);
// The entries in display order: "[Blank]" first, then by number when every
// other key is a number, else by key ignoring case.
std::vector<kvr::CountMap<kvr::string_lowercase>::const_iterator> getSortedHistogramIters(
    const kvr::CountMap<kvr::string_lowercase>& counts);

}  // namespace egonet
}  // namespace velk
