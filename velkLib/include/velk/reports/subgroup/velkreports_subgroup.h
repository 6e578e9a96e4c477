#pragma once
// CReportSubGroup ("subGroup"): groups the nodes of one meta-network with
// any selection of the engine's grouping algorithms. `init` builds the
// matrix every algorithm groups (the meta-matrix: the selected graphs
// combined, optionally trimmed), runs each algorithm whose element the
// report's parameters name and keeps its result for the printing side,
// then computes the overview and node measures of the meta-matrix.
//
// The class stays derivable: the report of the Java bridge overrides the
// fog computations, the dendrogram picture and the output attribute.

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/clustering/block_model.h"
#include "kelvra/clustering/co_cluster.h"
#include "kelvra/clustering/concor.h"
#include "kelvra/clustering/dense_subgraphs.h"
#include "kelvra/clustering/girvan_newman.h"
#include "kelvra/clustering/group_statistics.h"
#include "kelvra/clustering/gower.h"
#include "kelvra/clustering/johnson.h"
#include "kelvra/clustering/louvain.h"
#include "kelvra/clustering/nearest_neighbor.h"
#include "kelvra/clustering/newman.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/clustering/spectral.h"
#include "kelvra/containers.h"
#include "kelvra/file_types.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/bimodal_matrix.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/netops/transform_parameters.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/text_analysis/text_analysis_lsa.h"
#include "kelvra/text_analysis/text_analysis_sparse_lda.h"
#include "velk/measures/local_measures.h"
#include "velk/netcache/measure_cache.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/subgroup/kmeans_coordinate_matrix.h"
#include "velk/reports/subgroup/kmeans_input.h"
#include "velk/reports/local_patterns/velkreports_local_patterns.h"
#include "velk/reports/subgroup/velkreports_subgroup_algorithm_info.h"
#include "velk/reports/topic_analysis/velkreports_topic_analysis.h"

namespace velk {
namespace block_model {
// Which block graph a network receives.
enum EdgeValueType : int { LINK_COUNT = 0, DENSITY = 1, BINARIZED_DENSITY = 2 };
}  // namespace block_model
}  // namespace velk

class CReportSubGroup : public CReport {
public:
    using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
    using MetaMatrix = kvr::BimodalMatrix<SF>;
    using AlgorithmInfo = velk::reports::subgroup::AlgorithmInfo;
    using ComputeFunction = bool (CReportSubGroup::*)();

    // ---- Parameters ("parameters" children of the report's entry).

    // The "input" element: which graphs and node sets make the meta-matrix.
    class MetaMatrixParameters {
    public:
        MetaMatrixParameters() { clear(); }
        // No selection: useMetaMatrix false, allBinary true, bimodal false.
        void clear();
        // Two selected graphs share a graph type.
        bool isGraphMultiplicity() const;

        bool useMetaMatrix = false;
        bool allBinary = true;
        bool bimodal = false;
        kvr::VectorSet<kvr::NodeSetID> nodesetsToGroup;
        std::set<kvr::GraphID> graphs;
    };

    class ConcorParameters {
    public:
        void parse(const TiXmlElement* element);
        int levels = 2;
        bool useRows = true;
        bool useCols = true;
    };

    class NewmanParameters {
    public:
        void parse(const TiXmlElement* element);
        int numberOfGroups = 0;
    };

    class LouvainParameters {
    public:
        void parse(const TiXmlElement* element);
        bool examineNodesInRandomOrder = false;
    };

    class JohnsonParameters {
    public:
        void parse(const TiXmlElement* element);
        int relationshipType = 0;  // 0 similarity, 1 dissimilarity
        int linkMethod = 0;        // 0 single, 1 complete, 2 average link
        int numberOfGroups = 1;
    };

    class SpectralAnalysisParameters : public velk::reports::subgroup::KMeansParameters {
    public:
        // The k-means rules, then the required numberOfEigenvectors and
        // useAffinityMatrix.
        void parse(const TiXmlElement* element) override;
        int numberOfEigenvectors = 1;
        bool useAffinityMatrix = true;
    };

    class AttributeParameters {
    public:
        void parse(const TiXmlElement* element);
        std::string id;
    };

    class ComponentsParameters {
    public:
        void parse(const TiXmlElement* element);
        bool combineIsolates = false;
    };

    class FogParameters {
    public:
        bool clusterSourceNodes = true;
        int treesPerNode = 4;
        int treeSize = 4;
        int iterations = 100;
        float alpha = 0.5f;
        int numberOfGroups = 0;

    protected:
        void parseCommon(const TiXmlElement* element);
    };

    class KFogParameters : public FogParameters {
    public:
        void parse(const TiXmlElement* element);
    };

    class AlphaFogParameters : public FogParameters {
    public:
        void parse(const TiXmlElement* element);
    };

    class DenseSubgraphParameters {
    public:
        void parse(const TiXmlElement* element);
        bool useWeightedDensity = false;
        int minimumSize = 4;
        double minimumDensity = 0.75;
        bool printSubgraphDistribution = false;
        bool printJoins = false;
        bool computeOnlyJoins = false;
        std::string joinFile;
        int joinThreadCount = 1;
    };

    class NearestNeighborParameters {
    public:
        void parse(const TiXmlElement* element);
        bool examineNodesInRandomOrder = false;
        kvr::GraphID similarityGraph{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), ""};
        kvr::graphalgs::gower::AttributeInput attributes;
    };

    class FileParameters {
    public:
        void parse(const TiXmlElement* element);
        // `file` (or the default name when empty) with the format's default
        // extension in place of its own.
        std::string getFilename(const std::string& defaultName) const;
        bool present = false;
        std::string file;
        kvr::EFileType format = kvr::TEXT;
    };

    class BlockModelParameters : public FileParameters {
    public:
        void parse(const TiXmlElement* element);
        int method = 1;  // 0 none, 1 density, 2 binarized density
    };

    // ---- Results of the components and k-core runs.

    class ComponentsAlg {
    public:
        // Weak components; with combineIsolates every isolate joins the
        // first isolate's component.
        bool compute(const SF& graph);
        kvr::graphalgs::Partition partition;
        bool combineIsolates = false;
    };

    class KCoresAlg {
    public:
        // Core numbers of an undirected graph, and the nested groups
        // "2-Core", "3-Core", ... of nodes with at least that core number.
        bool compute(const SF& graph);
        kvr::graphalgs::Partition partition;
        std::map<int, kvr::graphalgs::Partition::Group> coreGroups;
    };

    // Progress of the two algorithms that report percentages.
    class NewmanProgressCallback : public CClusterNewmanT<SF>::ProgressCallBack {
    public:
        explicit NewmanProgressCallback(CReportSubGroup* report_) : report(report_) {}
        void operator()(const int& value) override;
        CReportSubGroup* report;
    };

    class ConcorProgressCallback : public CClusterConcorT<SF>::ProgressCallBack {
    public:
        explicit ConcorProgressCallback(CReportSubGroup* report_) : report(report_) {}
        void operator()(const int& value) override;
        CReportSubGroup* report;
    };

    CReportSubGroup(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportSubGroup() override;

    std::string getReportName() const override { return "subGroup"; }

    // One run over the cache's network: the meta-matrix, the selected
    // algorithms, the overview and distribution measures, the output
    // attribute.
    void init(CNetCache& cache) override;
    using CReport::init;
    void parseParameters() override;

    // ---- Set-up.
    bool parseMetaMatrixParameters(const Network& network, MetaMatrixParameters& parameters) const;
    void createMetaMatrix(const Network& network, const MetaMatrixParameters& parameters,
                          kvr::graphalgs::EUnion method, MetaMatrix& matrix) const;
    // Symmetrizes and trims a unimodal matrix by the transform operations.
    void transform(MetaMatrix& matrix) const;
    void computeOverviewMeasures();
    void computeGraphMeasures();
    void createOutputAttribute();

    // ---- Algorithm runs.
    static ComputeFunction getComputeAlgorithmFunction(AlgorithmInfo info);
    bool computeGirvanNewman();
    bool computeNewman();
    bool computeLouvain();
    bool computeConcor();
    bool computeJohnson();
    bool computeKMeans();
    bool computeSpectralAnalysis();
    bool computeAttribute();
    bool computeComponents();
    bool computeKCores();
    bool computeLSA();
    bool computeLDA();
    bool computeDenseSubgraphs();
    bool computeCoCluster();
    bool computeNearestNeighbor();
    // The local pattern search on the meta-matrix; false for a bimodal one.
    bool computeMotifs();
    // One spectral clustering of the coordinate rows with that distance.
    // Instances: the three distances of kmeans_coordinate_matrix.cpp.
    template <class Distance>
    bool runSpectralAnalysis(const Distance& distance);

    // ---- Results.
    bool isSuccess(const AlgorithmInfo& info) const;
    // Successes, counting a successful motif search twice.
    int getSuccessCount() const;
    // The algorithm's partition numbered by group size (k-cores unchanged).
    kvr::graphalgs::Partition getOutputPartition(const AlgorithmInfo& info) const;
    // The groups of one motif kind, numbered by size; false when there are
    // none (always for the spanning tree).
    bool getOutputGroups(const AlgorithmInfo& info, std::map<int, kvr::graphalgs::Partition::Group>& groups) const;
    std::set<kvr::NodeSetID> getNodesetsGrouped() const;

    // The report's current measure cache; throws without one.
    CNetCache& netCache() const;

    // ---- Group tables (group id order; tables stop at the first group of
    // fewer than 4 members).
    using GroupMap = std::map<int, kvr::graphalgs::Partition::Group>;
    // The members of each group over the row nodes, then the size statistics.
    void printGroupMembership(const CNodeSet& nodes, const GroupMap& groups, velk::utils::OutStream& stream);
    // The sentence under a group table naming the groups it leaves out for
    // their size ("Groups with fewer than 4 members are not listed (here 1,
    // of 3 members)"), with the Cheeger clause where that value is shown;
    // empty when every group is large enough.
    static std::string unlistedGroupsNote(const GroupMap& groups, bool cheeger);
    void printGroupSizeStats(const std::string& title, const kvr::graphalgs::GroupSizeStatistics& stats,
                             velk::utils::OutStream& stream);
    // Each group's members by decreasing value (one value per input row).
    void printRankedGroupNodeTable(const GroupMap& groups, unsigned int maxGroups, const std::vector<float>& values,
                                   unsigned int maxRanks, velk::utils::OutStream& stream);
    // The node set is not read: the analysis works on the input matrix.
    void printGroupExternalInternalAnalysis(const CNodeSet& nodes, const kvr::graphalgs::Partition& partition,
                                            velk::utils::OutStream& stream);
    void printClusterAnalysisMetrics(const kvr::graphalgs::Partition& partition, velk::utils::OutStream& stream);

    // ---- Block models.
    // False, the model untouched, without a "blockModel" parameter, for an
    // empty partition or a non-square matrix; true once computed.
    bool createBlockModel(const MetaMatrix& matrix, const kvr::graphalgs::Partition& partition, CBlockModel& model);
    // On the report's input matrix (the matrix argument is not read); false
    // without a "blockModel" parameter or for a bimodal input.
    bool createBlockModel(const MetaMatrix& matrix, const GroupMap& groups, CBlockModel& model);
    // One block graph over the existing node set; throws when it is missing.
    void addBlockModelGraph(const CBlockModel& model, velk::block_model::EdgeValueType type,
                            const kvr::NodeSetID& nodeset, CNetworkT<SF>& network);
    // CSV: the densities and binarized densities; DyNetML: both in one file.
    void saveBlockModel(const CBlockModel& model, const std::string& base, kvr::EFileType type);
    // The diagram, the two block tables and, in HTML, the reduced block
    // network's picture. The partition is not read.
    void printBlockModelDiagram(CBlockModel& model, const MetaMatrix& matrix,
                                const kvr::graphalgs::Partition& partition, velk::utils::OutStream& stream);

    // ---- Group sub-network measures.
    bool isGroupMeasuresSingleUnimodalGraphCase() const;
    const SF& getGroupMeasuresInputGraph() const;
    void printGroupMeasures(const kvr::graphalgs::Partition& partition, velk::utils::OutStream& stream);
    void printGroupMeasures(const GroupMap& groups, velk::utils::OutStream& stream);
    void printGroupMeasuresUni(const SF& graph, const GroupMap& groups,
                               const std::vector<kvr::graphalgs::GroupEdgeStats>& stats,
                               velk::utils::OutStream& stream);
    void printGroupMeasuresMulti(const GroupMap& groups, const std::vector<kvr::graphalgs::GroupEdgeStats>& stats,
                                 velk::utils::OutStream& stream);

    // ---- Measures and attributes by group.
    // Every cached node measure (normalised) over the groups; on HTML also
    // the radar chart of the first groups' means.
    void printMeasureAnalysis(const std::string& name, const GroupMap& groups, velk::utils::OutStream& stream);
    void printMeasureAnalysis(const velk::Measure& measure, const std::vector<float>& values, const GroupMap& groups,
                              velk::utils::OutStream& stream);
    // The listed attributes over the groups.
    void printAttributeAnalysis(const CNodeSet& nodes, const GroupMap& groups, velk::utils::OutStream& stream);

    // ---- CSV files.
    // F + "-" + M: the report's file name and the network's id, made safe
    // for a file name (for a chart's with `chart`) and unique in the report,
    // so that networks whose ids give one part keep their files apart.
    std::string getNetworkFileBase(bool chart) const;
    // F + "-" + M + "-" + the partition's name.
    std::string getPartitionFileBase(const kvr::graphalgs::Partition& partition) const;
    void printGroupMembershipCsv(const kvr::graphalgs::Partition& partition);
    void printPartitionOutputCsv(const kvr::graphalgs::Partition& partition);
    // The attribute and measure columns of a k-means or spectral matrix;
    // `kmeans` tells the k-means matrix, always built on the combined network.
    void printKMeansAttributeMeasureParameters(const velk::reports::subgroup::KMeansParameters& parameters,
                                               const velk::reports::subgroup::KMeansCoordinateMatrix& matrix,
                                               velk::utils::OutStream& stream);
    void appendCsv(CNetCache& cache) override;

    // ---- Output network.
    // The group network of every successful result.
    void createOutputNetwork(CNetCache& cache, Network& network);
    // One partition under `name` + " groups" (the boolean is not read).
    void createOutputNetwork(const kvr::graphalgs::Partition& partition, const std::string& name, bool useLabels,
                             CNetworkT<SF>& network);
    // One group map under `name`; with `useLabels` the group nodes take the
    // groups' labels.
    void createOutputNetwork(const GroupMap& groups, const std::string& name, bool useLabels,
                             CNetworkT<SF>& network);
    void appendDynetml(CNetCache& cache) override;

    // ---- Interstitial nodes and fuzzy groups.
    // Ranks the nodes by their total group membership (one total per row).
    void printInterstitialNodesSection(const CNodeSet& nodes, const std::vector<float>& totals,
                                       const float& threshold, velk::utils::OutStream& stream);
    // The totals are the membership matrix's column sums (groups x nodes).
    // Instances: DenseMatrixT<double> and CDenseGraphT<float, float>.
    template <class M>
    void printInterstitialNodesSection(const CNodeSet& nodes, const M& membership, const float& threshold,
                                       velk::utils::OutStream& stream);
    // "Group Link Strengths" of a groups x nodes membership matrix; same
    // instances.
    template <class M>
    void printGroupMembership(const M& membership, velk::utils::OutStream& stream);
    // The matrix is not read.
    void printFogParameters(const FogParameters& parameters, const CDenseGraphT<float, float>& membership,
                            velk::utils::OutStream& stream);

    // ---- Text body: parameters, overview, one section per successful
    // algorithm (child pages when more than one succeeded), correlation.
    using AppendFunction = void (CReportSubGroup::*)(velk::utils::OutStream&);
    // Throws "No append function is defined for algorithm: <key>".
    static AppendFunction getAppendAlgorithmFunction(AlgorithmInfo info);
    // "union/maximize", "intersect/minimize", "average", else empty.
    std::string getSymmetrizeMethod() const;
    void appendText(CNetCache& cache, velk::utils::OutStream& stream) override;
    void printParameters(velk::utils::OutStream& stream);
    void printInputNetworkStats(velk::utils::OutStream& stream);
    void printOutputPartitionCorrelation(velk::utils::OutStream& stream);

    // ---- Algorithm sections (a page when more than one algorithm
    // succeeded, else a section).
    void appendNewman(velk::utils::OutStream& stream);
    void appendGirvanNewman(velk::utils::OutStream& stream);
    void appendLouvain(velk::utils::OutStream& stream);
    void appendConcor(velk::utils::OutStream& stream);
    void appendJohnson(velk::utils::OutStream& stream);
    void appendKMeans(velk::utils::OutStream& stream);
    void appendSpectralAnalysis(velk::utils::OutStream& stream);
    void appendAttribute(velk::utils::OutStream& stream);
    void appendComponents(velk::utils::OutStream& stream);
    void appendKCores(velk::utils::OutStream& stream);
    void appendKFog(velk::utils::OutStream& stream);
    void appendAlphaFog(velk::utils::OutStream& stream);
    void appendLSA(velk::utils::OutStream& stream);
    void appendLDA(velk::utils::OutStream& stream);
    void appendDenseSubgraphs(velk::utils::OutStream& stream);
    void appendCoCluster(velk::utils::OutStream& stream);
    void appendMotifs(velk::utils::OutStream& stream);
    void appendNearestNeighbor(velk::utils::OutStream& stream);

    // ---- Partition and group output.
    void printPartitionOutput(const kvr::graphalgs::Partition& partition, velk::utils::OutStream& stream);
    void printPartitionOutput(const kvr::graphalgs::HierarchicalClusters& clusters,
                              const kvr::graphalgs::Partition& partition, velk::utils::OutStream& stream);
    // The flag has no effect.
    void printGroupsOutput(const std::string& name, const GroupMap& groups, bool flag,
                           velk::utils::OutStream& stream);
    static void printHierarchicalClusteringDiagram(const CNodeSet& nodes,
                                                   const kvr::graphalgs::HierarchicalClusters& clusters,
                                                   velk::utils::OutStream& stream);
    // HTML streams only.
    void printDendrogram(const kvr::graphalgs::HierarchicalClusters& clusters, const std::string& name,
                         velk::utils::OutStream& stream);
    // One node per input row titled by its id, the "position" of each node
    // in the permutation (from 1) and the joins as "join graph".
    void getJoinNetwork(const kvr::graphalgs::HierarchicalClusters& clusters, const kvr::NodeSetID& id,
                        Network& network);

    // ---- Motif pages.
    // The motif's child page; false (nothing written) without groups.
    bool appendMotif(const AlgorithmInfo& info, velk::utils::OutStream& stream);
    void printPatternParameters(velk::reports::local_patterns::EPattern kind, velk::utils::OutStream& stream);
    void createPatternImagePane(velk::reports::local_patterns::EPattern kind, velk::utils::OutStream& stream);
    void appendMinimumSpanningTree(velk::utils::OutStream& stream);

    // ---- Hooks of derived reports.
    virtual bool computeKFog();
    virtual bool computeAlphaFog();
    virtual bool createDendrogramPicture(const Network& network, const std::string& name,
                                         const std::string& title);
    virtual void createOutputAttribute(const kvr::graphalgs::Partition& partition, const std::string& key);

    // ---- Parameters, in script order.
    MetaMatrixParameters metaMatrixParameters;
    CTransformParameters transformParameters;
    ConcorParameters concorParameters;
    NewmanParameters girvanNewmanParameters;
    NewmanParameters newmanParameters;
    LouvainParameters louvainParameters;
    JohnsonParameters johnsonParameters;
    velk::reports::subgroup::KMeansParameters kmeansParameters;
    SpectralAnalysisParameters spectralParameters;
    AttributeParameters attributeParameters;
    ComponentsParameters componentsParameters;
    KFogParameters kFogParameters;
    AlphaFogParameters alphaFogParameters;
    velk::reports::topic_analysis::AlgorithmParameters lsaParameters{false, 0, 0, 0, 50.0f, 1.0f};
    velk::reports::topic_analysis::AlgorithmParameters ldaParameters{false, 0, 0, 0, 50.0f, 1.0f};
    velk::reports::local_patterns::PatternParameters patternParameters;
    DenseSubgraphParameters denseSubgraphParameters;
    LouvainParameters coClusterParameters;
    NearestNeighborParameters nearestNeighborParameters;
    BlockModelParameters blockModelParameters;
    FileParameters hierarchicalDiagramFile;
    FileParameters groupMembershipFile;
    FileParameters dendrogramFile;
    bool newmanModularity = false;
    bool dunnIndex = false;
    bool daviesBouldinIndex = false;
    bool measureValueDistribution = false;
    bool attributeValueDistribution = false;
    std::vector<kvr::string_lowercase> distributionAttributeIds;
    bool addSubgroupAttributeToInputNetwork = false;
    bool addSubgroupsToInputNetwork = false;
    bool returnSubgroupNetwork = false;

    // ---- The grouped matrix.
    MetaMatrix metaMatrix;
    MetaMatrix multiplicityMatrix;
    CNetCache* inputCache = nullptr;  // not owned
    Network outputNetwork;

    // ---- Algorithms and their results.
    CClusterGirvanNewmanT<SF> girvanNewman;
    CClusterNewmanT<SF> newman;
    CClusterLouvainT<SF> louvain;
    CClusterConcorT<SF> concor;
    CClusterJohnsonT<SF> johnson;
    std::string attributeId;
    kvr::graphalgs::Partition attributePartition;
    ComponentsAlg componentsAlg;
    KCoresAlg kcoresAlg;
    kvr::text_analysis::LSA<SF> lsa;
    kvr::text_analysis::SparseLDA<SF> lda;
    // The motifs and the minimum spanning forest of the motif search.
    CReportLocalPatterns::Patterns patterns;
    CClusterDenseSubgraphsT<SF> denseSubgraphs;
    CClusterCoCluster<SF> coCluster;
    CClusterNearestNeighbor<SF> nearestNeighbor;
    std::map<AlgorithmInfo, bool> successes;
    velk::reports::subgroup::KMeansCoordinateMatrix kmeansMatrix;
    kvr::graphalgs::Partition kmeansPartition;
    velk::reports::subgroup::KMeansCoordinateMatrix spectralMatrix;
    kvr::graphalgs::spectral::OptimizeResult spectralResult;
    CDenseGraphT<float, float> kFogMembership;
    CDenseGraphT<float, float> alphaFogMembership;
    CBlockModel blockModel;
    MeasureCache graphMeasureCache;
    MeasureCache overviewMeasureCache;

private:
    // The meta-matrix when undirected, else its maximum symmetrization in
    // `scratch`.
    const SF& symmetrizedMetaMatrix(SF& scratch) const;
    void indeterminateProgress(const std::string& message);
    // What the page and the log say when CONCOR runs with neither rows nor
    // columns.
    static std::string concorNoProfilesText();
};

// Runs the local pattern search for a sub-group report (its owner): takes
// the owner's progress listener and sends its charts to the owner.
class LocalPatternsReport : public CReportLocalPatterns {
public:
    explicit LocalPatternsReport(CReport& owner);
    ~LocalPatternsReport() override;

    bool createHtmlBarChart(const velk::reports::CategoryDataset& dataset,
                            const velk::reports::BarChartParameters& parameters,
                            velk::utils::OutStream& stream) override;
    std::string getReportName() const override { return "subGroup"; }

    // Searches the maximum symmetrization of the graph, binarized, with a
    // self-link at every node.
    void compute(const SF& graph);

    CReport& owner;
};

namespace velk {
namespace reports {
// The graph as a table whose header and row labels are the label nodes'
// names; "0" where no edge is stored.
void print(const CReportSubGroup::SF& graph, const CNodeSet& labels, velk::utils::OutStream& stream);
}  // namespace reports
}  // namespace velk

// The measures the report computes on the meta-matrix or reads back.
namespace local {
// The description of the group sub-network measures section.
extern const std::string GroupMeasuresString;
extern const MeasureKey ClosenessKey;
extern const MeasureKey BetweennessKey;
extern const MeasureKey TotalDegreeKey;
extern const MeasureKey EigenvectorKey;
extern const MeasureKey EchoChambernessKey;
extern const MeasureKey TransitivityKey;
extern const MeasureKey ClusteringCoefficientKey;

// Sets the name of both end partitions of the hierarchy.
void setPartitionLabels(const std::string& label, kvr::graphalgs::HierarchicalClusters& clusters);
// A node set of one node per name; a repeated name throws.
void createNodeset(const std::vector<std::string>& names, CNodeSet& nodes);
// Every node's name (title, else id); returns the node count.
int createNames(const CNodeSet& nodes, std::vector<std::string>& names);
// The groups by decreasing size (equal sizes keep their order) under keys
// 0, 1, ... labelled "1", "2", ...
void createGroupsSortedBySize(std::vector<kvr::graphalgs::Partition::Group>& groups,
                              std::map<int, kvr::graphalgs::Partition::Group>& out);
// The pattern kind of a motif; 8 (none) for any other entry.
velk::reports::local_patterns::EPattern toLocalPatternEnum(const velk::reports::subgroup::AlgorithmInfo& info);
// One group per pattern, members in pattern order, then numbered by size.
void getGroupsFromPatterns(const std::vector<std::vector<int> >& patterns,
                           std::map<int, kvr::graphalgs::Partition::Group>& groups);
// One group of all its nodes per ball-and-chain, then numbered by size.
void getBallAndChainGroups(const std::vector<CReportLocalPatterns::BallAndChain>& patterns,
                           std::map<int, kvr::graphalgs::Partition::Group>& groups);
// One group of its nodes per sized ego, then numbered by size.
void getSizedEgosGroups(const std::vector<CReportLocalPatterns::SizedEgo>& patterns,
                        std::map<int, kvr::graphalgs::Partition::Group>& groups);
// The name of the node a meta-matrix row stands for; empty past the rows.
std::string getRowNodeName(const CReportSubGroup::MetaMatrix& matrix, unsigned row);
// One node id per meta-matrix row.
std::vector<std::string> getRowNodeIds(const CReportSubGroup::MetaMatrix& matrix);
// The most links a group can have over the graphs, given its members by
// node set: a x b per graph whose source and target node sets hold members
// (b less one for a square graph type).
double computeMaximumEdgeCount(const std::set<kvr::GraphID>& graphs,
                               const std::map<kvr::NodeSetID, std::vector<int> >& members);
// graph (n x n) at (a, b): the number of groups holding both a and b.
void createCoOccurrenceMatrix(const std::map<int, kvr::graphalgs::Partition::Group>& groups, int nodeCount,
                              CReportSubGroup::SF& graph);
// Adds 1 to totals[i] per group holding node i; fewer than n totals are
// first replaced by n zeros.
template <class T>
void accumulateTotalGroupMembership(const std::map<int, kvr::graphalgs::Partition::Group>& groups, int n,
                                    std::vector<T>& totals)
{
    if (totals.size() < static_cast<std::size_t>(n)) totals.assign(static_cast<std::size_t>(n), T(0));
    for (const auto& entry : groups)
        for (int member : entry.second.members)
            if (member >= 0 && static_cast<std::size_t>(member) < totals.size())
                totals[static_cast<std::size_t>(member)] += T(1);
}

// The first 25 names joined by ", ", then "... (<n> more)" when longer.
std::string getNodeIds(const CNodeSet& nodes, const std::vector<int>& indices);

// Collects text written to it; an HTML target receives it at destruction
// as one preformatted, escaped paragraph, other targets directly.
class HtmlToTextStream : public std::stringstream {
public:
    explicit HtmlToTextStream(velk::utils::OutStream& target);
    ~HtmlToTextStream() override;
    HtmlToTextStream(const HtmlToTextStream&) = delete;
    HtmlToTextStream& operator=(const HtmlToTextStream&) = delete;

    // Where the diagram is drawn.
    velk::utils::OutStream& stream() { return isHtml ? inner : target; }

    velk::utils::OutStream& target;
    bool isHtml;
    velk::utils::OutStream inner;
};
}  // namespace local
