#pragma once
// The QAP report: a dependent network variable Y and independent variables
// X1, X2, ... are collected from the input networks by an extractor script
// (a graph, a node-level measure or a node attribute spread over a common
// row and column node set), then the QAP correlation of Y with every Xk and
// the QAP regression of Y on the Xk (one default model or a list of models,
// the best one in detail with Y-permutation and Dekker significance) are
// computed at close and written as text and HTML pages and a CSV file; on
// request the collected variables go back as output networks.
//
// Variables accumulate over the networks appended: the dependent is replaced
// by each network that provides it, the independents are appended, except
// one that is the dependent itself.

#include <string>
#include <utility>
#include <vector>

#include "kelvra/streams/out_stream.h"
#include "velk/qap/extractor.h"
#include "velk/qap/qap.h"
#include "velk/reports/framework/report.h"

class CReportQap : public CReport,
                   public velk::qap::IExtractorListenerT<kvr::graphalgs::qap::SparseDoubleGraph> {
public:
    using OutStream = velk::utils::OutStream;
    using Graph = kvr::graphalgs::qap::SparseDoubleGraph;
    using Problem = QAP<Graph>;
    using Variable = kvr::graphalgs::qap::Variable<Graph>;
    using RegressionModel = kvr::graphalgs::qap::RegressionModel;
    using Residuals = kvr::graphalgs::qap::Residuals;
    using ModelResult = std::pair<RegressionModel, Residuals>;
    using BootstrapResult = kvr::graphalgs::qap::BootstrapResult;

    // Every "model" element with all combinations may ask for at most this
    // many linear and quadratic variables together.
    static const int MaximumCombinedVariables = 20;

    CReportQap(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportQap() override;

    std::string getReportName() const override { return "qap"; }

    // Computes, hands over the output networks, writes every output format
    // of the entry, then closes the streams (also when writing fails).
    void close() override;
    using CReport::init;
    // The parameters, then the problem's graph type (the diagonal setting
    // first, so that the problem's traits start from it).
    void init() override;
    // The variables this network provides; an extraction that fails marks
    // the whole report as failed to extract.
    void init(CNetCache& cache) override;
    void parseParameters() override;

    // The extractor's listener.
    bool setDependentGraph(const velk::qap::Extractor& extractor, CNetCache& cache,
                           const Variable& variable) override;
    bool addIndependentGraph(const velk::qap::Extractor& extractor, CNetCache& cache,
                             const Variable& variable) override;

    // Copies the report's settings into a problem and restarts its
    // generator from the seed.
    void configure(Problem& problem);

    void computeDefaultRegression();
    void computeRegressionModels();
    void createOutputNetwork();
    void createRegressionOutputNetwork(const Problem& problem, const RegressionModel& model);

    // The pages and the CSV file.
    void printReport(OutStream& stream);
    void printReportCsv();
    void printParameters(OutStream& stream);
    void printCorrelation(OutStream& stream);
    void printCorrelationMatrix(OutStream& stream);
    void printRegressionModels(OutStream& stream);
    void printRegression(const RegressionModel& model, const kvr::graphalgs::qap::RegressionResults& results,
                         OutStream& stream);
    void openBootstrapTable(OutStream& stream);
    void printBootstrapTableRow(const std::string& variable, const std::string& method,
                                const BootstrapResult& result, OutStream& stream);

    // 1 - RSS / TSS, 0 without variation.
    static double rSquared(const Residuals& residuals);

    // --- What the report holds (for its front ends and tests).
    const velk::qap::ExtractorScript& getExtractorScript() const { return extractorScript; }
    Problem& getProblem() { return problem; }
    bool getComputeCorrelation() const { return computeCorrelationOn; }
    bool getComputeRegression() const { return computeRegressionOn; }
    bool getDekker() const { return dekker; }
    bool getYPermutation() const { return yPermutation; }
    int getNumberOfPermutations() const { return numberOfPermutations; }
    unsigned int getSeed() const { return seed; }
    bool getUseDiagonal() const { return useDiagonal; }
    const velk::qap::VariableDescriptor& getDependentDescriptor() const { return dependentDescriptor; }
    const std::vector<velk::qap::VariableDescriptor>& getIndependentDescriptors() const
    {
        return independentDescriptors;
    }
    const std::vector<RegressionModel>& getRegressionModels() const { return regressionModels; }
    bool getExtractionStatus() const { return extractionStatus; }
    bool getCorrelationStatus() const { return correlationStatus; }
    const std::string& getCorrelationError() const { return correlationError; }
    bool getRegressionStatus() const { return regressionStatus; }
    const std::string& getRegressionError() const { return regressionError; }
    const kvr::graphalgs::qap::CorrelationResults& getCorrelationResults() const { return correlationResults; }
    const std::vector<ModelResult>& getModelResults() const { return modelResults; }
    const RegressionModel& getBestModel() const { return bestModel; }
    const kvr::graphalgs::qap::RegressionResults& getRegressionResults() const { return regressionResults; }

protected:
    void parseParametersRegressionModels();
    // Looks the extractor script's row and column node sets up in the
    // cache's network (both must exist).
    void lookupNodeSets(CNetCache& cache, const CNodeSet*& rowSet, const CNodeSet*& colSet) const;
    // A network of the problem's dependent and independent variables, the
    // graphs named as given, handed to addOutputNetwork.
    void handOverNetwork(const std::string& id, const Problem& problem, const std::vector<std::string>& names);
    // The regression's standard error cell: "N/A" without degrees of freedom.
    void printStandardError(const Residuals& residuals, OutStream& stream) const;

    velk::qap::ExtractorScript extractorScript;
    bool computeCorrelationOn = false;
    bool computeRegressionOn = false;
    bool dekker = false;
    bool yPermutation = false;
    int numberOfPermutations = 120;
    unsigned int seed = 0;
    bool useDiagonal = false;
    velk::qap::VariableDescriptor dependentDescriptor;
    std::vector<velk::qap::VariableDescriptor> independentDescriptors;
    std::vector<RegressionModel> regressionModels;
    Problem problem;
    bool extractionStatus = true;
    bool correlationStatus = true;
    std::string correlationError;
    bool regressionStatus = true;
    std::string regressionError;
    kvr::graphalgs::qap::CorrelationResults correlationResults;
    std::vector<ModelResult> modelResults;
    RegressionModel bestModel;
    kvr::graphalgs::qap::RegressionResults regressionResults;
};
