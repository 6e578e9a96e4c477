#pragma once
// The missing-links report: link predictors on one graph of each network
// (uniform random links as a baseline, balance closure of open two-paths,
// popularity, attribute similarity, link-profile correlation), the list of
// predicted links with the predictors that found them, measures of the
// network before and after adding every predicted link, and a replication
// analysis of how well each predictor recovers links removed at random.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/immediate_impact/velkreports_immediate_impact.h"

class CReportMissingLinks : public CReportImmediateImpact {
public:
    using Graph = Network::Graph;

    struct AttributeAnalysisParameters {
        bool present = false;
        std::string attributeId;
        bool matchUnknownValuesWithAnything = false;
        bool matchUnknownValuesWithNothing = true;
    };

    struct CorrelationAnalysisParameters {
        bool present = false;
        std::vector<std::string> measures;
        std::set<kvr::GraphID> graphs;
    };

    struct ReplicationParameters {
        bool present = false;
        int numberOfReplications = 0;
        int percentOfEdgesToRemove = 0;
    };

    // One graph per predictor, value 1 on each predicted cell.
    struct PredictedLinks {
        Graph uniformRandom;
        Graph heidarianBalance;
        Graph popularity;
        Graph attributeAnalysis;
        std::map<std::string, Graph> correlationAnalysis;
        Graph unionLinks;

        // Every prediction but the random baseline, by maximum.
        void computeUnion();
    };

    // Predicted and not predicted counts of existent, missing and
    // non-existent links.
    struct PredictedLinksAnalysis {
        enum LinkType : int { EXISTENT = 0, MISSING = 1, NON_EXISTENT = 2 };

        int predicted[3] = {0, 0, 0};
        int notPredicted[3] = {0, 0, 0};

        // reference: the graph before removal; perturbed: after; prediction:
        // the predictor's links on the perturbed graph.
        void compute(const Graph& reference, const Graph& perturbed, const Graph& prediction);
        void classifyPredictedLinks(const Graph& reference, const Graph& perturbed, const Graph& prediction);
    };

    // Summed (after normalize, mean) percentages over the replications.
    struct PredictedLinksAnalysisOverall {
        int count = 0;
        float predicted[3] = {0, 0, 0};
        float notPredicted[3] = {0, 0, 0};

        void add(const PredictedLinksAnalysis& analysis);
        void normalize();
    };

    struct ReplicationResults {
        PredictedLinksAnalysisOverall uniformRandom;
        PredictedLinksAnalysisOverall attributeAnalysis;
        std::map<std::string, PredictedLinksAnalysisOverall> correlationAnalysis;
        PredictedLinksAnalysisOverall heidarianBalance;
        PredictedLinksAnalysisOverall popularity;

        void clear();
    };

    CReportMissingLinks(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportMissingLinks() override;

    std::string getReportName() const override { return "missingLinks"; }

    using CReportImmediateImpact::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportImmediateImpact::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;
    using CReportImmediateImpact::appendCsv;
    void appendCsv(CNetCache& cache) override;

    void getNodeLevelMeasures(MeasureVec& measures) const override;
    void getImpactMeasures(MeasureVec& measures) const override;
    bool isImpactedGraph(const kvr::GraphID& graph) override;

    // The predictors on (input, attribute, correlation) graphs.
    void computePredictedLinks(const Graph& input, const Graph& attribute, const Graph& correlation,
                               PredictedLinks& links) const;
    // Detection into predictedCache.
    void computePredictedLinks(CNetCache& cache);
    void computeReplications(int percentOfEdgesToRemove, ReplicationResults& results);

    static void heidarianBalancePrediction(const Graph& input, Graph& out);
    static void popularityPrediction(const Graph& input, Graph& out);
    // The scores above mean plus standard deviation of the scores at the
    // existing links, where there is no link.
    static void correlationRule(const Graph& scores, const Graph& input, Graph& out);
    static void attributePrediction(const Graph& input, const Graph& attribute, Graph& out);

    void printParameters(OutStream& stream);
    void printPredictedLinks(CNetCache& cache, OutStream& stream);
    void printReplicationResults(OutStream& stream);

    kvr::GraphID graphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()};
    bool uniformRandomLinks = false;
    bool popularity = false;
    bool heidarianBalance = false;
    bool toQuiesence = false;
    AttributeAnalysisParameters attributeAnalysis;
    CorrelationAnalysisParameters correlationAnalysis;
    bool detectionSection = false;
    bool returnPredictedLinks = false;
    ReplicationParameters replication;
    Graph inputGraph;
    Graph attributeGraph;
    Graph correlationGraph;
    CMutableNetCache predictedCache;
    PredictedLinks predictedLinks;
    ReplicationResults replicationResults;
};
