/*
 * Records, per belief, what each iteration of a run did to the nodes' values. A run hands its
 * listeners the vector before the step, the weight graph W and the vector after it; the four
 * listeners here keep the vectors themselves, each node's outgoing influence, the opinion changes
 * with their likely causes, or influence summed per edge. Row j of W holds the weights with which
 * j acts on others. The edge sums become averages only once computeAverages has run after the last
 * iteration.
 */
#include "velk/belief_propagation/analysis.h"

#include <cmath>
#include <type_traits>
#include <utility>

namespace belief_propagation {
namespace analysis {

namespace {

using AnalysisSparseGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

// Reads 0 outside the vector, so a W with more rows than there are values adds nothing for the
// extra nodes.
float analysisValueAt(const std::vector<float>& values, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0.0f;
}

}  // namespace

template <class Net>
void WhoKnowsWhatWhen<Net>::iterationResult(const BeliefNode& belief, const std::vector<float>& before,
                                            const typename Net::Graph&, const std::vector<float>& after)
{
    auto& vectors = history[belief];
    // Only the first call stores its starting vector; later ones rely on it equalling the previous
    // result. Three iterations thus leave four vectors.
    if (vectors.empty()) vectors.push_back(before);
    vectors.push_back(after);
}

template <class Net>
void WhoIsInfluentialInGeneral<Net>::iterationResult(const BeliefNode& belief, const std::vector<float>& before,
                                                     const typename Net::Graph& W, const std::vector<float>&)
{
    std::vector<float> sums(static_cast<std::size_t>(W.rows()), 0.0f);
    for (int r = 0; r < W.rows(); ++r) {
        float sum = 0;
        for (auto it = W.edgesBegin(r), end = W.edgesEnd(r); it != end; ++it) sum += it.value();
        // Weights keep their sign: a node at -0.5 with outgoing weights 0.25 and 0.75 scores -0.5.
        sums[static_cast<std::size_t>(r)] = analysisValueAt(before, r) * sum;
    }
    influence[belief].push_back(std::move(sums));
}

template <class Net>
void WhoChangedWhoseOpinion<Net>::computeCause(const typename Net::Graph& W, int i, const std::vector<float>& before,
                                               const std::vector<float>& after,
                                               std::vector<typename Change::Cause>& causes) const
{
    causes.clear();
    if (W.rows() == 0) return;
    const float target = analysisValueAt(after, i);
    // The three heaviest candidates, heaviest first; among equal weights the
    // earlier stays ahead and the later leaves first.
    std::vector<std::pair<float, int> > held;
    float total = 0;
    for (int j = 0; j < W.rows(); ++j) {
        if (j == i) continue;
        const float w = i < W.cols() ? static_cast<float>(W(j, i)) : 0.0f;
        const float m = w * analysisValueAt(before, j);
        // Only nodes that pushed towards the sign i ended with can be causes. The negated test
        // also drops NaN, which would upset the ordering below.
        if (!(target * m >= 0)) continue;
        const float weight = std::fabs(m);
        total += weight;
        auto position = held.begin();
        while (position != held.end() && position->first >= weight) ++position;
        held.insert(position, std::make_pair(weight, j));
        if (held.size() > 3) held.pop_back();
    }
    for (const auto& candidate : held) {
        typename Change::Cause cause;
        cause.node = candidate.second;
        // The share is of all agreeing nodes, not just the three kept, and is cut to a whole
        // number: weights 0.5, 0.25, 0.125 and 0.125 give 50, 25 and 12.
        cause.percent = total > 0 ? static_cast<int>(candidate.first / total * 100) : 0;
        causes.push_back(cause);
    }
}

template <class Net>
void WhoChangedWhoseOpinion<Net>::iterationResult(const BeliefNode& belief, const std::vector<float>& before,
                                                  const typename Net::Graph& W, const std::vector<float>& after)
{
    IterationResult result;
    const std::size_t n = std::min(before.size(), after.size());
    for (std::size_t k = 0; k < n; ++k) {
        const int i = static_cast<int>(k);
        const float b = before[k];
        const float a = after[k];
        Change change;
        change.node = i;
        // A sign flip takes precedence over crossing the threshold. With threshold 0.5, -0.2 to
        // 0.7 is a flip (type 1), while 0.2 to 0.7 is a strengthening (type 2). A start of exactly
        // 0 can only be the latter.
        if (b * a < 0) {
            computeCause(W, i, before, after, change.causes);
            change.type = a > 0 ? 1 : 0;
            (a > 0 ? result.negativeToPositive : result.positiveToNegative).push_back(change);
        } else if (threshold > std::fabs(b) && threshold < std::fabs(a)) {
            computeCause(W, i, before, after, change.causes);
            change.type = a > 0 ? 2 : 3;
            (a > 0 ? result.strongPositive : result.strongNegative).push_back(change);
        }
    }
    // Pushed even when nothing changed, so the position in the list matches the iteration.
    results[belief].push_back(std::move(result));
}

template <class Net>
void AverageInfluence<Net>::iterationResult(const BeliefNode& belief, const std::vector<float>& before,
                                            const typename Net::Graph& W, const std::vector<float>&)
{
    IterationResults& entry = results[belief];
    // The first W fixes the shape of the sums; cells of a later, larger W that fall outside it are
    // left out.
    if (entry.iterationCount == 0) {
        if constexpr (std::is_same_v<typename Net::Graph, AnalysisSparseGraph>)
            entry.influence.resize(W.rows(), W.cols(), 0.0);
        else
            entry.influence.resize(W.rows(), W.cols());
        entry.iterationCount = 1;
    } else {
        ++entry.iterationCount;
    }
    for (int j = 0; j < W.rows() && j < entry.influence.rows(); ++j) {
        const float x = analysisValueAt(before, j);
        for (auto it = W.edgesBegin(j), end = W.edgesEnd(j); it != end; ++it) {
            if (it.alter() >= entry.influence.cols()) continue;
            // A sparse row may not hold the cell yet, so it is inserted at 0 before adding.
            if constexpr (std::is_same_v<typename Net::Graph, AnalysisSparseGraph>)
                entry.influence.atWithInsertion(j, it.alter(), 0.0f) += it.value() * x;
            else
                entry.influence(j, it.alter()) += it.value() * x;
        }
    }
}

// Divides the sums in place and keeps the count, so it belongs once at the end: a second call
// would divide again.
template <class Net>
void AverageInfluence<Net>::computeAverages()
{
    for (auto& entry : results) {
        IterationResults& result = entry.second;
        if (result.iterationCount == 0) continue;
        const std::vector<float> divisors(static_cast<std::size_t>(result.influence.rows()),
                                          static_cast<float>(result.iterationCount));
        utils::rowNormalize(divisors, result.influence);
    }
}

// The template bodies live in this source file, so a further network type needs its own
// instantiations here to link.
template class WhoKnowsWhatWhen<SparseNetwork>;
template class WhoKnowsWhatWhen<DenseNetwork>;
template class WhoIsInfluentialInGeneral<SparseNetwork>;
template class WhoIsInfluentialInGeneral<DenseNetwork>;
template class WhoChangedWhoseOpinion<SparseNetwork>;
template class WhoChangedWhoseOpinion<DenseNetwork>;
template class AverageInfluence<SparseNetwork>;
template class AverageInfluence<DenseNetwork>;

}  // namespace analysis
}  // namespace belief_propagation
