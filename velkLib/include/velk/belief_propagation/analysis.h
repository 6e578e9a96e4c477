#pragma once
// What the belief-propagation listeners record of each iteration, keyed by
// belief node: the beliefs before and after (who knows what when), each
// node's belief times its outgoing weight (who is influential), the sign
// changes and strong changes with their main causes (who changed whose
// opinion), and the influence along every edge averaged over the iterations.
// Instances over the sparse and the dense float networks.

#include <map>
#include <vector>

#include "velk/belief_propagation/friedkin.h"

namespace belief_propagation {
namespace analysis {

using algorithms::BeliefNode;
using algorithms::EventListener;

template <class Net>
class WhoKnowsWhatWhen : public EventListener<Net> {
public:
    void iterationResult(const BeliefNode& belief, const std::vector<float>& before, const typename Net::Graph& W,
                         const std::vector<float>& after) override;

    // The beliefs before the first iteration, then after each iteration.
    std::map<BeliefNode, std::vector<std::vector<float> > > history;
};

template <class Net>
class WhoIsInfluentialInGeneral : public EventListener<Net> {
public:
    void iterationResult(const BeliefNode& belief, const std::vector<float>& before, const typename Net::Graph& W,
                         const std::vector<float>& after) override;

    // Per iteration, each node's belief before it times its row sum of W.
    std::map<BeliefNode, std::vector<std::vector<float> > > influence;
};

template <class Net>
class WhoChangedWhoseOpinion : public EventListener<Net> {
public:
    struct Change {
        struct Cause {
            int node = 0;
            int percent = 0;
        };
        int node = 0;
        std::vector<Cause> causes;
        int type = 0;  // 0 positive to negative, 1 negative to positive, 2 strong positive, 3 strong negative
    };
    struct IterationResult {
        std::vector<Change> positiveToNegative;
        std::vector<Change> negativeToPositive;
        std::vector<Change> strongPositive;
        std::vector<Change> strongNegative;
    };

    explicit WhoChangedWhoseOpinion(float threshold_ = 0.5f) : threshold(threshold_) {}

    void iterationResult(const BeliefNode& belief, const std::vector<float>& before, const typename Net::Graph& W,
                         const std::vector<float>& after) override;
    // The (at most three) heaviest influences on node i in the direction of
    // its new belief; a cause's percent is its share of all such influence
    // (0 when there is none at all).
    void computeCause(const typename Net::Graph& W, int i, const std::vector<float>& before,
                      const std::vector<float>& after, std::vector<typename Change::Cause>& causes) const;

    float threshold;
    std::map<BeliefNode, std::vector<IterationResult> > results;
};

template <class Net>
class AverageInfluence : public EventListener<Net> {
public:
    struct IterationResults {
        int iterationCount = 0;
        typename Net::Graph influence;
    };

    void iterationResult(const BeliefNode& belief, const std::vector<float>& before, const typename Net::Graph& W,
                         const std::vector<float>& after) override;
    // Sums become means.
    void computeAverages();

    std::map<BeliefNode, IterationResults> results;
};

extern template class WhoKnowsWhatWhen<SparseNetwork>;
extern template class WhoKnowsWhatWhen<DenseNetwork>;
extern template class WhoIsInfluentialInGeneral<SparseNetwork>;
extern template class WhoIsInfluentialInGeneral<DenseNetwork>;
extern template class WhoChangedWhoseOpinion<SparseNetwork>;
extern template class WhoChangedWhoseOpinion<DenseNetwork>;
extern template class AverageInfluence<SparseNetwork>;
extern template class AverageInfluence<DenseNetwork>;

}  // namespace analysis
}  // namespace belief_propagation
