#pragma once
// The QAP problem: one dependent and several independent variables aligned
// by node identifier onto one common matrix (rows = the row node set,
// columns = the column node set), the traits that decide which cells are
// observations, and the correlation and regression computations with their
// permutation tests. Every computation conforms the variables first.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/node_set.h"
#include "kelvra/progress.h"
#include "velk/qap/qap_permutation.h"
#include "velk/qap/qap_regression.h"
#include "velk/qap/qap_variable.h"

namespace kvr {
namespace graphalgs {
namespace qap {

struct CorrelationResults {
    // k elements in each vector, statistics and counts emptied, observed kept.
    void resize(int k);

    bool binary = false;
    bool normalized = false;
    BootstrapResults pearson;
    BootstrapResults hamming;
    BootstrapResults euclidean;
    DenseDoubleGraph correlationMatrix;
};

double pearsonCorrelation(const Variable<SparseDoubleGraph>& a, const Variable<SparseDoubleGraph>& b);
double hammingDistance(const Variable<SparseDoubleGraph>& a, const Variable<SparseDoubleGraph>& b, bool normalize);
double euclideanDistance(const Variable<SparseDoubleGraph>& a, const Variable<SparseDoubleGraph>& b,
                         bool normalize);
double hammingDistance(const SparseDoubleGraph& a, const SparseDoubleGraph& b, bool normalize);
double euclideanDistance(const SparseDoubleGraph& a, const SparseDoubleGraph& b, bool normalize);

namespace impl {
int unscaledHammingDistance(const SparseDoubleGraph& graph, const Variable<SparseDoubleGraph>& vector);
}

}  // namespace qap
}  // namespace graphalgs
}  // namespace kvr

template <class G>
class QAP {
public:
    using Variable = kvr::graphalgs::qap::Variable<G>;
    using Variables = std::vector<Variable>;
    using Traits = kvr::graphalgs::qap::Traits;
    using BootstrapResults = kvr::graphalgs::qap::BootstrapResults;
    using RegressionResults = kvr::graphalgs::qap::RegressionResults;
    using RegressionModel = kvr::graphalgs::qap::RegressionModel;
    using Residuals = kvr::graphalgs::qap::Residuals;
    using CorrelationResults = kvr::graphalgs::qap::CorrelationResults;

    class CorrelationThread;
    class YPermutationThread;

    QAP();
    // The other problem's graph type, traits, size and dependent, with the
    // model's design variables as independents; everything else as built.
    QAP(const QAP& other, const RegressionModel& model);
    QAP(const QAP&) = delete;
    QAP& operator=(const QAP&) = delete;

    void clear();
    void setGraphType(const kvr::GraphType& type);
    void addVariable(const CNodeSet& rowSet, const CNodeSet& colSet, const Variable& source, Variable& target);
    void populateGraphVariable(const CNodeSet& rowSet, const CNodeSet& colSet, const G& graph, Variable& target);
    void verifyTraits(const CNodeSet& rowSet, const CNodeSet& colSet);
    void getNodesetPermutation(const CNodeSet& set, kvr::NodeIndexMap& map, std::vector<int>& permutation);
    void conformVariables();
    bool updateProgress(const std::string& message, unsigned done, unsigned total);

    // Correlation (Pearson, Hamming, Euclidean) of the dependent with every
    // independent, with permutation significance.
    void computeCorrelation(CorrelationResults& results);
    void computeCorrelationSignificanceParallel(kvr::ProgressListener* listener, int trials, const Variable& dependent,
                                                const kvr::ConstPointerVec<Variable>& independents, int index,
                                                CorrelationResults& results);

    // Least squares with standard errors and the permutation tests.
    void computeRegression(RegressionResults& results);
    void computeRegressionModels(const std::vector<RegressionModel>& models,
                                 std::vector<std::pair<RegressionModel, Residuals> >& out);
    BootstrapResults computeYPermutationSignificanceParallel(kvr::ProgressListener* listener, int trials,
                                                             const Variable& dependent, const Variables& independents,
                                                             const RegressionResults& results);
    BootstrapResults computeDekkerSignificance(const Variable& dependent, const Variables& independents,
                                               const std::vector<double>& coefficients, int trials);
    BootstrapResults computeDekkerSignificance(const kvr::graphalgs::qap::DenseDoubleGraph& dependent,
                                               const std::vector<kvr::graphalgs::qap::DenseDoubleGraph>& independents,
                                               const std::vector<double>& coefficients, int trials);
    std::vector<double> computeStandardErrors(const RegressionResults& results);
    std::vector<double> computeHeteroskedasticityRobustStandardErrors(const Variables& independents,
                                                                      const RegressionResults& results);
    std::vector<double> computeBootstrappedStandardErrors(const Variable& dependent, const Variables& independents,
                                                          const kvr::graphalgs::qap::DenseDoubleGraph& XtX,
                                                          int trials);

    // Worker threads of the parallel tests: the processor count when 0.
    unsigned effectiveThreadCount() const;

    kvr::NodeIndexMap rowNodeMap;
    kvr::NodeIndexMap colNodeMap;
    kvr::graphalgs::qap::ThreadSafePermuter permuter{0};
    kvr::GraphType graphType{kvr::NodeSetType(), kvr::NodeSetType()};
    int rows = 0;
    int cols = 0;
    Traits traits;
    Variable dependent;
    Variables independents;
    unsigned int seed = 0;
    int numberOfPermutations = 100;
    bool includeDiagonal = false;
    bool normalizeDistances = false;
    bool doCorrelationMatrix = true;
    bool doYPermutation = false;
    bool doDekker = false;
    kvr::ProgressListener* progress = nullptr;

    // Worker threads of the correlation and Y-permutation tests; 0 = one per
    // processor.
    unsigned threadCount = 0;
    // Test seams: seen by every permutation of the tests (also those of the
    // problem's own permuter), and called by every worker before each trial.
    kvr::graphalgs::qap::PermutationObserver permutationObserver;
    std::function<void(unsigned long)> beforeWorkerTrial;

private:
    // verifyTraits, then the common positions of both node sets' nodes.
    void nodePermutations(const CNodeSet& rowSet, const CNodeSet& colSet, std::vector<int>& rowPermutation,
                          std::vector<int>& colPermutation);
};

extern template class QAP<kvr::graphalgs::qap::SparseDoubleGraph>;
