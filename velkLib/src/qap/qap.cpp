/*
 * Tests how strongly one dependent network relates to independent ones by comparing observed
 * correlations, distances and regression coefficients with those obtained from randomly relabelled
 * data. Added variables are put into a common node order and their properties are folded into
 * shared traits, which conformVariables imposes on all of them before anything is calculated.
 * Observed values are computed before the trials, because the trials are counted against them.
 * Correlation and Y-permutation trials run in worker groups whose tallies are merged afterwards;
 * Dekker and bootstrap trials run in the calling thread on the member permuter.
 */
#include "velk/qap/qap.h"

#include <cmath>
#include <numeric>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/network_distance.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"

namespace kvr {
namespace graphalgs {
namespace qap {

void CorrelationResults::resize(int k)
{
    // Clears the tallies so that a reused object does not mix two runs. The observed values are
    // left alone here; computeCorrelation overwrites them before it starts the workers that read
    // them.
    for (BootstrapResults* r : {&pearson, &hamming, &euclidean}) {
        r->results.resize(static_cast<std::size_t>(k));
        for (BootstrapResult& each : r->results) {
            each.statistics = CRunningStatistics();
            each.greater = each.less = each.equal = 0;
        }
    }
}

double pearsonCorrelation(const Variable<SparseDoubleGraph>& a, const Variable<SparseDoubleGraph>& b)
{
    checkSameObservations(a, b);
    const double n = static_cast<double>(observations(a));
    const double sxy = dotProduct(a, b);
    const double sxx = dotProduct(a, a);
    const double sx = sum(a);
    const double syy = dotProduct(b, b);
    const double sy = sum(b);
    // The product of the two standard deviations. It is 0 when either variable is constant, and
    // the correlation is then reported as 0 instead of dividing by 0. A NaN passes the test below
    // and is returned to the caller.
    const double d = std::sqrt(syy / n - (sy / n) * (sy / n)) * std::sqrt(sxx / n - (sx / n) * (sx / n));
    if (d != 0) return (sxy / n - (sy / n) * (sx / n)) / d;  // NaN != 0
    return 0;
}

double hammingDistance(const SparseDoubleGraph& a, const SparseDoubleGraph& b, bool normalize)
{
    checkSameObservations(a, b);
    HammingDistanceEvents<SparseDoubleGraph, SparseDoubleGraph> events;
    double maxEdges = 0;
    const double d = kvr::graphalgs::hammingDistance(a, b, events, maxEdges);
    // When maxEdges is 0 the raw distance is returned even though normalising was asked for, which
    // avoids a division by 0.
    return normalize && maxEdges > 0 ? d / maxEdges : d;
}

double euclideanDistance(const SparseDoubleGraph& a, const SparseDoubleGraph& b, bool normalize)
{
    checkSameObservations(a, b);
    EuclideanDistanceEvents<SparseDoubleGraph, SparseDoubleGraph> events;
    double cells = 0;
    const double d = kvr::graphalgs::euclideanDistance(a, b, events, cells);
    return normalize && cells != 0 ? d / cells : d;
}

namespace impl {
// Counts the cells in which a graph and a vector variable differ, without visiting the empty cells
// of the graph. It adds the ones on both sides and takes the shared ones off twice: 7 ones in x, 5
// links and 3 in common give 7 + 5 - 2 * 3 = 6, that is 4 only in x and 2 only in the graph.
int unscaledHammingDistance(const SparseDoubleGraph& graph, const Variable<SparseDoubleGraph>& x)
{
    const Variable<SparseDoubleGraph> xb = x.asBinary();
    std::int64_t edges = 0;
    std::int64_t selfLoops = 0;
    const std::int64_t e = kvr::graphmeasures::edgeCount(graph, edges, selfLoops);
    const double s = sum(xb);
    std::int64_t m = 0;
    for (int i = 0; i < graph.rows(); ++i) {
        const auto& row = graph.edges.row(i);
        // Counts the links whose cell in x is also 1. The value read is 0 or 1 because xb is the
        // binary form, so weights in x cannot distort the count.
        for (std::size_t k = 0; k < row.size(); ++k) m += static_cast<std::int64_t>(xb(i, row.index(k)));
    }
    return static_cast<int>(static_cast<std::int64_t>(s + static_cast<double>(e)) - 2 * m);
}
}  // namespace impl

double euclideanDistance(const Variable<SparseDoubleGraph>& a, const Variable<SparseDoubleGraph>& b, bool normalize)
{
    if (a.type == GRAPH && b.type == GRAPH) return euclideanDistance(a.graph, b.graph, normalize);
    const double n = static_cast<double>(observations(a));
    // Expands the sum of (a - b) squared into three dot products, so a vector variable is never
    // written out as a full matrix.
    const double s = dotProduct(a, a) - 2 * dotProduct(a, b) + dotProduct(b, b);
    const double d = std::sqrt(s);
    // The finished root is divided by n, not the sum under it: s = 36 over 12 cells gives 6 / 12 =
    // 0.5, not sqrt(36 / 12).
    return normalize && n > 0 ? d / n : d;
}

double hammingDistance(const Variable<SparseDoubleGraph>& a, const Variable<SparseDoubleGraph>& b, bool normalize)
{
    double d;
    if (a.type == GRAPH && b.type == GRAPH) {
        // Asks for the raw distance even when normalize is set, because the scaling below is
        // applied once for all four cases. Passing normalize on would divide twice.
        d = hammingDistance(a.graph, b.graph, false);
    } else if (a.type == GRAPH) {
        d = impl::unscaledHammingDistance(a.graph, b);
    } else if (b.type == GRAPH) {
        d = impl::unscaledHammingDistance(b.graph, a);
    } else {
        const double e = euclideanDistance(a.asBinary(), b.asBinary(), false);
        // Between binary variables the squared Euclidean distance is the number of differing
        // cells. Squaring the root may give a value just beside the whole number, so it is rounded
        // to the nearest: 6.9999999 becomes 7, where plain truncation would give 6.
        d = std::floor(e * e + 0.5);
    }
    if (normalize) {
        const double n = static_cast<double>(observations(a));
        if (n >= 1) d /= n;
    }
    return d;
}

}  // namespace qap
}  // namespace graphalgs
}  // namespace kvr

using namespace kvr::graphalgs::qap;

// ---------------------------------------------------------------- worker threads

template <class G>
class QAP<G>::CorrelationThread : public BaseThread {
public:
    // The pointers and the permuter reference are borrowed, so the objects behind them must
    // outlive the thread. The observed values are copied in because each trial is counted against
    // them and because merging rejects tallies whose observed values differ.
    CorrelationThread(ThreadSafePermuter& permuter, const Variable* dependent, const Variable* independent,
                      bool normalize, const CorrelationResults& observed, int index)
        : BaseThread(permuter, dependent), independent(independent), normalize(normalize)
    {
        const std::size_t i = static_cast<std::size_t>(index);
        pearson.observed = observed.pearson.results[i].observed;
        hamming.observed = observed.hamming.results[i].observed;
        euclidean.observed = observed.euclidean.results[i].observed;
    }

    void execute() override
    {
        // Relabels the independent variable and leaves the dependent one fixed. All three measures
        // use the same permuted copy, so one trial costs one permutation and the three tallies
        // stay in step.
        foreachSharedPermutation<G>(permuter, permutations, *independent, [this](const Variable& copy) {
            if (beforeTrial) beforeTrial(getNumber());
            pearson.addBootstrapValue(pearsonCorrelation(*dependent, copy));
            hamming.addBootstrapValue(hammingDistance(*dependent, copy, normalize));
            euclidean.addBootstrapValue(euclideanDistance(*dependent, copy, normalize));
            incrementProgress();
            // Returning false ends the loop, so a cancelled worker stops after the trial in hand
            // and keeps the values counted so far.
            return !isCancelled();
        });
    }

    const Variable* independent;
    bool normalize;
    BootstrapResult pearson;
    BootstrapResult hamming;
    BootstrapResult euclidean;
};

template <class G>
class QAP<G>::YPermutationThread : public BaseThread {
public:
    // The fitted coefficients become the observed values, one tally per coefficient with the
    // intercept first.
    YPermutationThread(ThreadSafePermuter& permuter, const Variable* dependent, const Variables* independents,
                       const RegressionResults* regression)
        : BaseThread(permuter, dependent), independents(independents), regression(regression),
          results(regression->coefficients)
    {
    }

    void execute() override
    {
        foreachSharedPermutation<G>(permuter, permutations, *dependent, [this](const Variable& copy) {
            if (beforeTrial) beforeTrial(getNumber());
            // Only the dependent variable is permuted, so the X'X of the original fit still holds
            // and is reused instead of being rebuilt in each trial.
            results += computeRegressionCoefficient(copy, *independents, regression->XtX);
            incrementProgress();
            return !isCancelled();
        });
    }

    const Variables* independents;
    const RegressionResults* regression;
    BootstrapResults results;
};

// ---------------------------------------------------------------- the problem

template <class G>
QAP<G>::QAP()
{
    // Symmetric and binary start as true and are switched off by variables that lack the property,
    // so the starting value must be the permissive one.
    traits = Traits(false, includeDiagonal, true, true);
    dependent.traits = Traits(false, true, false, false);
    clear();
}

template <class G>
QAP<G>::QAP(const QAP& other, const RegressionModel& model)
    : graphType(other.graphType), rows(other.rows), cols(other.cols), traits(other.traits),
      dependent(other.dependent)
{
    // Takes from the other problem its type, size, traits and dependent variable, and lets the
    // model decide which independents come along. The node maps are not copied.
    createVariables(other.independents, model, independents);
}

template <class G>
void QAP<G>::clear()
{
    rowNodeMap.clear();
    colNodeMap.clear();
    independents.clear();
    // Both forms of the dependent variable are emptied, because conformVariables looks at the
    // graph or at the values, depending on the type, to decide whether one was added.
    dependent.graph.resize(0, 0, 0);
    dependent.values.clear();
    traits.symmetric = true;
    traits.binary = true;
    traits.diagonal = includeDiagonal;
}

template <class G>
void QAP<G>::setGraphType(const kvr::GraphType& type)
{
    graphType = type;
    // A problem is two-mode when its source and target types differ. Resetting the other flags
    // discards what earlier variables contributed, so the type has to be set before variables are
    // added.
    traits.bimodal = !type.isSquare();
    traits.symmetric = true;
    traits.binary = true;
    traits.diagonal = includeDiagonal;
}

template <class G>
void QAP<G>::verifyTraits(const CNodeSet& rowSet, const CNodeSet& colSet)
{
    // The first network fixes the type, unless setGraphType has already done so, and also the
    // size. Later networks are checked against both.
    if (graphType.empty()) setGraphType(kvr::GraphType(rowSet.id, colSet.id));
    const int rowCount = static_cast<int>(rowSet.nodeIds.size());
    const int colCount = static_cast<int>(colSet.nodeIds.size());
    if (rows == 0 || cols == 0) {
        rows = rowCount;
        cols = colCount;
    }
    // isA is used rather than equality, so the given node set's type is tested for being a kind of
    // the expected type.
    if (!rowSet.id.isA(graphType.source))
        throw kvr_exception("Expected row nodeset: " + graphType.source.toString() +
                            ", but given type: " + rowSet.id.toString());
    if (rowCount != rows)
        throw kvr_exception("Expected row nodeset size: " + std::to_string(rows) +
                            ", but given size: " + std::to_string(rowCount));
    if (!colSet.id.isA(graphType.target))
        throw kvr_exception("Expected col nodeset: " + graphType.target.toString() +
                            ", but given type: " + colSet.id.toString());
    if (colCount != cols)
        throw kvr_exception("Expected col nodeset size: " + std::to_string(cols) +
                            ", but given size: " + std::to_string(colCount));
}

// Gives, for each position in the set, the index that node has in the problem. The first set
// defines the order and gets the identity; later sets are matched by node id. With A, B, C in the
// map as 0, 1, 2, a set ordered C, A, B yields 2, 0, 1.
template <class G>
void QAP<G>::getNodesetPermutation(const CNodeSet& set, kvr::NodeIndexMap& map, std::vector<int>& permutation)
{
    const std::size_t n = set.nodeIds.size();
    if (map.empty()) {
        map.create(set);
        permutation.resize(n);
        std::iota(permutation.begin(), permutation.end(), 0);
        return;
    }
    if (n != map.size())
        throw kvr_exception("The network's nodeset does not have the same size as the incident nodeset.");
    permutation.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const auto found = map.find(set.nodeIds[j]);
        // An unknown node is an error even when the sizes agree, since its row or column would
        // have no place in the common order.
        if (found == map.end()) throw kvr_exception("Node " + set.nodeIds[j] + " does not exist in the node map.");
        permutation[j] = found->second;
    }
}

template <class G>
void QAP<G>::nodePermutations(const CNodeSet& rowSet, const CNodeSet& colSet, std::vector<int>& rowPermutation,
                              std::vector<int>& colPermutation)
{
    // Has to come first: it rejects a wrong type or size before a node map is created from the
    // set.
    verifyTraits(rowSet, colSet);
    getNodesetPermutation(rowSet, rowNodeMap, rowPermutation);
    getNodesetPermutation(colSet, colNodeMap, colPermutation);
}

template <class G>
void QAP<G>::addVariable(const CNodeSet& rowSet, const CNodeSet& colSet, const Variable& source, Variable& target)
{
    if (source.type == GRAPH) {
        populateGraphVariable(rowSet, colSet, source.graph, target);
        return;
    }
    std::vector<int> rowPermutation;
    std::vector<int> colPermutation;
    nodePermutations(rowSet, colSet, rowPermutation, colPermutation);
    // A ROW_REPEATED variable holds one value per column, the same in each row, so it follows the
    // column order. Other vector variables hold one value per row.
    const std::vector<int>& p = source.type == ROW_REPEATED ? colPermutation : rowPermutation;
    if (p.size() != source.values.size())
        throw kvr_exception("The vector variable has " + std::to_string(source.values.size()) +
                            " values, whereas its nodeset has " + std::to_string(p.size()) + " nodes.");
    // The values are rearranged in a copy, so target is assigned only once the sizes have been
    // accepted, and source and target may be the same object.
    Variable copy(source);
    bool binary = true;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const double x = source.values[k];
        // Moves each value to its node's place in the common order: with p = 2, 0, 1 the values 5,
        // 6, 7 become 6, 7, 5.
        copy.values[static_cast<std::size_t>(p[k])] = x;
        if (x != 0 && x != 1) binary = false;
    }
    target = std::move(copy);
    traits.binary = traits.binary && binary;
    // A value repeated along rows or columns gives cells (i, j) and (j, i) different values in
    // general, so the problem can no longer be treated as symmetric.
    traits.symmetric = false;
}

template <class G>
void QAP<G>::populateGraphVariable(const CNodeSet& rowSet, const CNodeSet& colSet, const G& graph, Variable& target)
{
    std::vector<int> rowPermutation;
    std::vector<int> colPermutation;
    nodePermutations(rowSet, colSet, rowPermutation, colPermutation);
    if (graph.rows() != static_cast<int>(rowPermutation.size()) ||
        graph.cols() != static_cast<int>(colPermutation.size()))
        throw kvr_exception("The graph does not have the size of its nodesets.");
    const matrix::Properties& flags = graph.matrixProperties;
    traits.binary = traits.binary && flags.binary;
    if (traits.bimodal) {
        traits.symmetric = false;
        traits.diagonal = flags.diagonal;
    } else {
        // The flags are combined with "and": one directed network makes the whole one-mode problem
        // directed, and one network without a diagonal removes the diagonal from all of them in
        // conformVariables.
        traits.symmetric = traits.symmetric && flags.symmetric;
        traits.diagonal = traits.diagonal && flags.diagonal;
    }
    target.type = GRAPH;
    target.values.clear();
    target.rows = static_cast<int>(rowPermutation.size());
    target.cols = static_cast<int>(colPermutation.size());
    target.graph.resize(target.rows, target.cols, 0);
    std::vector<int> allRows(rowPermutation.size());
    std::vector<int> allCols(colPermutation.size());
    std::iota(allRows.begin(), allRows.end(), 0);
    std::iota(allCols.begin(), allCols.end(), 0);
    // All rows and columns are selected, and the two permutations say where each goes in the
    // target. This is how networks listing the same nodes in different orders end up aligned cell
    // by cell.
    kvr::graphalgs::copySubgraph(graph, allRows, allCols, target.graph, rowPermutation, colPermutation);
}

// Makes the variables agree on which cells count as observations. Without it one variable could be
// summed over n(n-1)/2 cells and another over n(n-1). It changes the stored variables in place, so
// it belongs after the last one has been added and before calculating.
template <class G>
void QAP<G>::conformVariables()
{
    const bool noDependent =
        dependent.type == GRAPH ? dependent.graph.rows() == 0 : dependent.values.empty();
    if (noDependent) throw kvr_exception("No dependent variable has been added.");
    if (independents.empty())
        throw kvr_exception("No independent variable has been added. This can occur if there is only one "
                            "meta-network, since the dependent network is never added as an independent network.");
    auto conform = [this](Variable& v) {
        matrix::Properties& flags = v.graph.matrixProperties;
        // The shared flag is false as soon as one variable lacks a diagonal, so the others lose
        // theirs too; otherwise their self-loops would be set against cells that are no
        // observation elsewhere.
        if (flags.diagonal && !traits.bimodal && !traits.diagonal) kvr::graphalgs::removeDiagonal(v.graph);
        // Clearing the flag makes a symmetric graph count (i, j) and (j, i) as two observations,
        // as the directed variables do.
        if (flags.symmetric && (traits.bimodal || !traits.symmetric)) flags.symmetric = false;
        // In a two-mode problem every cell is an observation, the cells (i, i)
        // of two equally large node sets included.
        if (traits.bimodal) flags.diagonal = true;
        v.traits = traits;
        v.rows = rows;
        v.cols = cols;
    };
    conform(dependent);
    for (Variable& v : independents) conform(v);
}

template <class G>
bool QAP<G>::updateProgress(const std::string& message, unsigned done, unsigned total)
{
    // The result means "go on". Without a listener nothing can cancel, so the answer is true.
    if (progress == nullptr) return true;
    // A total of 0 is reported as complete, which avoids dividing by 0. Fractions are cut off: 2
    // of 3 gives 66.
    const int percent = total > 0 ? static_cast<int>(static_cast<double>(done) * 100 / total) : 100;
    progress->update(message, percent);
    return !progress->isCancelled();
}

template <class G>
unsigned QAP<G>::effectiveThreadCount() const
{
    // A setting of 0 means one worker per processor. The result is at least 1, because a group of
    // 0 workers would run no trials.
    if (threadCount > 0) return threadCount;
    const unsigned n = pellan_utils::threads::NProcessors();
    return n > 0 ? n : 1;
}

// ---------------------------------------------------------------- correlation

template <class G>
void QAP<G>::computeCorrelation(CorrelationResults& results)
{
    conformVariables();
    results.binary = traits.binary;
    results.normalized = normalizeDistances;
    const int k = static_cast<int>(independents.size());
    results.resize(k);
    // Holds pointers into independents, so that container must not change while the loop runs.
    const kvr::ConstPointerVec<Variable> pointers(independents);
    for (int i = 0; i < k; ++i) {
        const Variable& x = independents[static_cast<std::size_t>(i)];
        const std::size_t at = static_cast<std::size_t>(i);
        // The three observed values must be stored before the significance call, whose workers
        // read them from results.
        results.pearson.results[at].observed = pearsonCorrelation(dependent, x);
        results.hamming.results[at].observed = hammingDistance(dependent, x, normalizeDistances);
        results.euclidean.results[at].observed = euclideanDistance(dependent, x, normalizeDistances);
        computeCorrelationSignificanceParallel(progress, numberOfPermutations, dependent, pointers, i, results);
    }
    if (doCorrelationMatrix) {
        results.correlationMatrix.resize(k, k);
        // Visits each pair once and writes both halves, since the correlation does not depend on
        // the order of its arguments. For k = 3 the pairs are (1,0), (2,0) and (2,1).
        for (int r = 1; r < k; ++r)
            for (int c = 0; c < r; ++c)
                results.correlationMatrix(r, c) = results.correlationMatrix(c, r) = pearsonCorrelation(
                    independents[static_cast<std::size_t>(r)], independents[static_cast<std::size_t>(c)]);
    }
}

template <class G>
void QAP<G>::computeCorrelationSignificanceParallel(kvr::ProgressListener* listener, int trials,
                                                    const Variable& dependentVariable,
                                                    const kvr::ConstPointerVec<Variable>& independentVariables,
                                                    int index, CorrelationResults& results)
{
    const Variable& independent = independentVariables.get(index);
    // A new permuter with the same seed for each independent variable puts all of them through the
    // same sequence of relabellings. Workers draw from this one sequence, so the set of
    // permutations in a finished run does not depend on the number of threads.
    ThreadSafePermuter shared(seed);
    shared.observer = permutationObserver;
    ThreadGroup<BaseThread> group(listener, effectiveThreadCount(), 1000);
    group.run("Computing correlation significance...", trials, [&]() -> BaseThread* {
        auto* thread = new CorrelationThread(shared, &dependentVariable, &independent, normalizeDistances, results,
                                             index);
        thread->beforeTrial = beforeWorkerTrial;
        return thread;
    });
    const std::size_t at = static_cast<std::size_t>(index);
    // The tallies are merged only after run has returned and the workers have finished, so reading
    // them needs no lock. The cast holds because the factory above creates nothing but
    // CorrelationThread objects.
    for (BaseThread* base : group.group) {
        const auto* thread = static_cast<const CorrelationThread*>(base);
        results.pearson.results[at] += thread->pearson;
        results.hamming.results[at] += thread->hamming;
        results.euclidean.results[at] += thread->euclidean;
    }
    // One trial feeds all three measures, so a failed worker affects each of them.
    markFailure(group, results.pearson);
    markFailure(group, results.hamming);
    markFailure(group, results.euclidean);
}

// ---------------------------------------------------------------- regression

template <class G>
void QAP<G>::computeRegression(RegressionResults& results)
{
    conformVariables();
    // Comes first because the residuals, the permutation tests and both kinds of standard error
    // use the coefficients or the X'X stored here.
    computeRegressionCoefficient(dependent, independents, results);
    computeResiduals(dependent, independents, results, results.residuals);

    set_traits(traits, rows, cols, results.residualGraph);
    const std::vector<double>& b = results.coefficients;
    visit_observations(rows, cols, isSymmetricProblem(traits), diagonalIsObservation(traits),
                       [&](long, int i, int j) {
                           // The intercept is b[0], so independent c has coefficient b[c + 1].
                           // With b = {1, 2, -0.5} and values 3 and 4 the prediction is 1 + 6 - 2
                           // = 5, and a dependent value of 7 leaves a residual of 2. The robust
                           // standard errors read this graph, so it must be filled before them.
                           double predicted = b[0];
                           for (std::size_t c = 0; c < independents.size(); ++c)
                               predicted += b[c + 1] * independents[c](i, j);
                           results.residualGraph(i, j) = dependent(i, j) - predicted;
                       });

    if (doYPermutation) {
        results.yPermutation = computeYPermutationSignificanceParallel(progress, numberOfPermutations, dependent,
                                                                       independents, results);
        // The Y-permutation trials already give a spread for each coefficient, so their standard
        // deviations are used here and the separate bootstrap run at the end is skipped.
        results.bootstrappedStandardErrors.clear();
        for (const auto& r : results.yPermutation.results)
            results.bootstrappedStandardErrors.push_back(r.statistics.stdDev());
    }
    if (doDekker) results.dekker = computeDekkerSignificance(dependent, independents, b, numberOfPermutations);
    // The two forms are caught separately and their messages stored, so a Gramian that cannot be
    // inverted costs the standard errors but not the coefficients and tests already in results.
    try {
        results.standardErrors = computeStandardErrors(results);
    } catch (const kvr_exception& e) {
        results.standardErrorsError = e.what();
    }
    try {
        results.robustStandardErrors = computeHeteroskedasticityRobustStandardErrors(independents, results);
    } catch (const kvr_exception& e) {
        results.robustStandardErrorsError = e.what();
    }
    if (!doYPermutation)
        results.bootstrappedStandardErrors =
            computeBootstrappedStandardErrors(dependent, independents, results.XtX, numberOfPermutations);
}

template <class G>
void QAP<G>::computeRegressionModels(const std::vector<RegressionModel>& models,
                                     std::vector<std::pair<RegressionModel, Residuals> >& out)
{
    conformVariables();
    out.clear();
    const unsigned m = static_cast<unsigned>(models.size());
    for (unsigned p = 0; p < m; ++p) {
        // Cancelling ends the loop with the models fitted so far. With failed models left out as
        // well, out can be shorter than models, which is why each entry carries its own model.
        if (!updateProgress("Computing regression models...", p + 1, m)) break;
        try {
            Variables variables;
            createVariables(independents, models[p], variables);
            RegressionResults fit;
            computeRegressionCoefficient(dependent, variables, fit);
            Residuals residuals;
            computeResiduals(dependent, variables, fit, residuals);
            out.emplace_back(models[p], residuals);
        } catch (const std::exception&) {
            // A model that cannot be built or fitted is left out of the list.
        }
    }
}

template <class G>
BootstrapResults QAP<G>::computeYPermutationSignificanceParallel(kvr::ProgressListener* listener, int trials,
                                                                 const Variable& dependentVariable,
                                                                 const Variables& independentVariables,
                                                                 const RegressionResults& results)
{
    ThreadSafePermuter shared(seed);
    shared.observer = permutationObserver;
    ThreadGroup<BaseThread> group(listener, effectiveThreadCount(), 1000);
    group.run("Computing regression significance (Y permutation)...", trials, [&]() -> BaseThread* {
        auto* thread = new YPermutationThread(shared, &dependentVariable, &independentVariables, &results);
        thread->beforeTrial = beforeWorkerTrial;
        return thread;
    });
    // Starts from the same coefficients as the workers did, since adding tallies throws when the
    // sizes or the observed values differ.
    BootstrapResults merged(results.coefficients);
    for (BaseThread* base : group.group) merged += static_cast<const YPermutationThread*>(base)->results;
    markFailure(group, merged);
    return merged;
}

template <class G>
BootstrapResults QAP<G>::computeDekkerSignificance(const Variable& dependentVariable,
                                                   const Variables& independentVariables,
                                                   const std::vector<double>& coefficients, int trials)
{
    // The dense form is made once, because each Dekker trial refits a complete design and would
    // otherwise convert the unchanged variables again.
    DenseDoubleGraph y;
    dependentVariable.toGraph(y);
    std::vector<DenseDoubleGraph> X(independentVariables.size());
    for (std::size_t i = 0; i < X.size(); ++i) independentVariables[i].toGraph(X[i]);
    return computeDekkerSignificance(y, X, coefficients, trials);
}

// Tests each independent by semi-partialing: X[i] is regressed on the others, and its residual is
// permuted and put in its place. The unpermuted residual would give the same coefficient for X[i]
// as the full model, so the full model's coefficient is the proper reference for the trials.
template <class G>
BootstrapResults QAP<G>::computeDekkerSignificance(const DenseDoubleGraph& y, const std::vector<DenseDoubleGraph>& X,
                                                   const std::vector<double>& coefficients, int trials)
{
    BootstrapResults result(coefficients);
    permuter.observer = permutationObserver;
    const std::size_t k = X.size();
    // The trials are run once per independent, so 1000 trials with 3 independents count up to
    // 3000. A negative trial count is taken as 0 before the conversion to unsigned.
    const unsigned total = static_cast<unsigned>(std::max(trials, 0)) * static_cast<unsigned>(k);
    unsigned counter = 0;
    for (std::size_t i = 0; i < k; ++i) {
        try {
            std::vector<DenseDoubleGraph> others;
            for (std::size_t j = 0; j < k; ++j)
                if (j != i) others.push_back(X[j]);
            RegressionResults auxiliary;
            computeRegressionCoefficient(X[i], others, auxiliary);
            DenseDoubleGraph residual;
            calculateResiduals(X[i], others, auxiliary.coefficients, traits, residual);
            std::vector<DenseDoubleGraph> design(others);
            // An empty placeholder keeps position i free, so the coefficient at i + 1 still
            // belongs to X[i]. With three independents and i = 1 the design is X[0], permuted
            // residual, X[2], and index 2 is read. Entry 0, the intercept, receives no trial
            // values.
            design.insert(design.begin() + static_cast<std::ptrdiff_t>(i), DenseDoubleGraph());
            foreachPermutedGraph(permuter, trials, residual, traits.bimodal, [&](const DenseDoubleGraph& permuted) {
                design[i] = permuted;
                try {
                    RegressionResults fit;
                    computeRegressionCoefficient(y, design, fit);
                    result.results[i + 1].addBootstrapValue(fit.coefficients[i + 1]);
                } catch (const kvr_exception&) {
                    // A trial whose refit fails adds nothing.
                }
                ++counter;
                return updateProgress("Computing Dekker semi-partialing...", counter, total);
            });
        } catch (const kvr_exception& e) {
            // A failed auxiliary regression leaves nothing to permute for this independent, so the
            // whole result is marked invalid and the remaining ones are not tried.
            result.valid = false;
            result.error = e.what();
            break;
        }
    }
    return result;
}

namespace {
// "Too few observations" guards the divisor of both standard-error forms.
void checkDegreesOfFreedom(double dof)
{
    // Written as a negated comparison so that NaN is refused along with 0 and negative values.
    // Four observations with three independents and an intercept leave 4 - 3 - 1 = 0 and throw.
    if (!(dof > 0)) throw kvr_exception("Too few observations to compute standard errors.");
}

DenseDoubleGraph::Store invertGram(const DenseDoubleGraph& XtX)
{
    dense_matrix::EigenDense<double> inverse;
    if (!matrix::eigen_inverse(dense_matrix::asEigen(XtX), inverse))
        throw kvr_exception("Could not invert Gramian matrix");
    DenseDoubleGraph::Store out;
    dense_matrix::fromEigen(inverse, out);
    return out;
}
}  // namespace

// Classical standard errors: the root of the residual variance times the diagonal of the inverted
// X'X. With 12 observations, 2 independents and a residual sum of 18, the variance is 18 / 9 = 2;
// a diagonal entry of 0.125 then gives sqrt(0.25) = 0.5.
template <class G>
std::vector<double> QAP<G>::computeStandardErrors(const RegressionResults& results)
{
    const int size = results.XtX.rows();
    std::vector<double> out(static_cast<std::size_t>(size), 0.0);
    const DenseDoubleGraph::Store inverse = invertGram(results.XtX);
    const Residuals& r = results.residuals;
    double sigma2 = 0;
    if (r.observationCount > 0) {
        const double dof = static_cast<double>(r.observationCount) - r.independentCount - 1;
        checkDegreesOfFreedom(dof);
        sigma2 = r.residualSumOfSquares / dof;
    }
    for (int i = 0; i < size; ++i) {
        // A diagonal entry that is practically 0 leaves its standard error at 0.
        const double d = inverse(i, i);
        // A perfect fit may leave a residual sum a rounding error below 0.
        if (std::fabs(d) > 1e-10) out[static_cast<std::size_t>(i)] = std::sqrt(std::max(0.0, d * sigma2));
    }
    return out;
}

template <class G>
std::vector<double> QAP<G>::computeHeteroskedasticityRobustStandardErrors(const Variables& X,
                                                                          const RegressionResults& results)
{
    const DenseDoubleGraph::Store inverse = invertGram(results.XtX);
    DenseDoubleGraph design;
    convertToX(X, design);
    std::vector<double> e2;
    visit_nonzero_observations(results.residualGraph, e2);
    const int n = design.rows();
    const int p = design.cols();
    // Each design row needs exactly one weight. The map below takes its length from n, so a
    // shorter vector would be read past its end.
    if (static_cast<int>(e2.size()) != n) throw kvr_exception("X has an incorrect number of rows");
    checkDegreesOfFreedom(static_cast<double>(n) - p);
    const auto x = dense_matrix::asEigen(design);
    const Eigen::Map<const Eigen::VectorXd> weights(e2.data(), n);
    // The middle of the sandwich estimate: each observation enters X'X with its own weight instead
    // of one common variance. The inverse on both sides turns this into the covariance of the
    // coefficients.
    const Eigen::MatrixXd meat = x.transpose() * weights.asDiagonal() * x;
    const auto inv = dense_matrix::asEigen(inverse);
    const Eigen::MatrixXd v = inv * meat * inv;
    std::vector<double> out(static_cast<std::size_t>(p), 0.0);
    for (int r = 0; r < p; ++r)
        if (v(r, r) > 1e-10)
            out[static_cast<std::size_t>(r)] = std::sqrt(v(r, r)) * std::sqrt(static_cast<double>(n)) /
                                               std::sqrt(static_cast<double>(n - p));
    return out;
}

template <class G>
std::vector<double> QAP<G>::computeBootstrappedStandardErrors(const Variable& y, const Variables& X,
                                                              const DenseDoubleGraph& XtX, int trials)
{
    std::vector<CRunningStatistics> statistics(X.size() + 1);
    unsigned counter = 0;
    permuter.observer = permutationObserver;
    foreachPermutedVariable<G>(permuter, trials, y, [&](const Variable& permuted) {
        // X stays fixed, so X'X is reused and a trial only needs the new dependent variable. Each
        // coefficient has its own running statistic, whose standard deviation becomes the standard
        // error.
        const std::vector<double> b = computeRegressionCoefficient(permuted, X, XtX);
        for (std::size_t r = 0; r < statistics.size() && r < b.size(); ++r) statistics[r] += b[r];
        ++counter;
        return updateProgress("Computing bootstrapped standard errors...", counter,
                              static_cast<unsigned>(std::max(trials, 0)));
    });
    std::vector<double> out;
    for (const CRunningStatistics& s : statistics) out.push_back(s.stdDev());
    return out;
}

// The member templates are defined in this source file, so the class is instantiated here for
// other sources to link against. Another graph type needs its own line.
template class QAP<SparseDoubleGraph>;
