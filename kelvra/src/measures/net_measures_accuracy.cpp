// The facade's simulated and composed organisational measures: performance
// as accuracy (a Monte-Carlo estimate of how often the agents on a task
// reach the right binary decision) and shared situation awareness.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/breadth_first_search.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/net_measures.h"

namespace ga = kvr::graphalgs;
namespace gm = kvr::graphmeasures;

// ---- performance as accuracy -----------------------------------------------------------

template <class N>
CNetMeasuresT<N>::PerformanceAsAccuracyThread::PerformanceAsAccuracyThread(int threadCount,
                                                                           const BoolStore& skills_,
                                                                           const BoolStore& requirements_,
                                                                           const BoolStore& taskAgents_)
    : skills(skills_), requirements(requirements_), taskAgents(taskAgents_), stride(threadCount)
{
    // Seeds once per worker at construction, before execute() draws its first number.
    generator.seed();
}

// Majority vote over the columns that row rowA of a and row rowB of b share: true when more of
// their bits are set than unset. With the same row passed twice, every column of that row votes.
// The walk advances the side with the smaller column, so both rows must be sorted by column.
template <class N>
bool CNetMeasuresT<N>::PerformanceAsAccuracyThread::binaryClassificationProblem(const std::vector<bool>& bits,
                                                                                const BoolStore& a, int rowA,
                                                                                const BoolStore& b, int rowB)
{
    auto x = a.edgesBegin(rowA);
    const auto xEnd = a.edgesEnd(rowA);
    auto y = b.edgesBegin(rowB);
    const auto yEnd = b.edgesEnd(rowB);
    int set = 0;
    int unset = 0;
    while (x != xEnd && y != yEnd) {
        if (x->column < y->column) {
            ++x;
        } else if (y->column < x->column) {
            ++y;
        } else {
            if (bits[static_cast<std::size_t>(x->column)])
                ++set;
            else
                ++unset;
            ++x;
            ++y;
        }
    }
    if (set != unset) return set > unset;
    // A tie is decided by a coin toss. This includes the case of no shared column at all, so an
    // agent with none of the required skills guesses.
    return generator.rand() < 0.5;
}

template <class N>
void CNetMeasuresT<N>::PerformanceAsAccuracyThread::execute()
{
    // Never cleared between tasks. That is sound because each trial redraws every bit the task
    // requires, and both kinds of vote look at required columns only.
    std::vector<bool> bits(static_cast<std::size_t>(skills.cols()), false);
    trials = 0;
    correct = 0;
    const int tasks = requirements.rows();
    // Tasks are dealt out round robin: with a stride of 3, worker 1 takes tasks 1, 4, 7 and so on.
    // Each task is simulated exactly once as long as the worker numbers run from 0 to stride - 1.
    for (int task = static_cast<int>(getNumber()); task < tasks; task += stride) {
        // k required skills: all 2^k bit patterns are equally likely, so 2^k
        // draws (at most 300) estimate the task's accuracy.
        const int k = static_cast<int>(requirements.edges[static_cast<std::size_t>(task)].size());
        // Three required skills give 8 trials and eight give 256, while nine would need 512 and
        // are held at 300. A task without requirements still gets one trial. Tasks with more
        // skills therefore weigh more in the pooled accuracy.
        const int n = k < 9 ? (1 << k) : 300;
        trials += static_cast<float>(n);
        for (int trial = 0; trial < n; ++trial) {
            for (auto it = requirements.edgesBegin(task); it != requirements.edgesEnd(task); ++it)
                bits[static_cast<std::size_t>(it->column)] = generator.rand() < 0.5;
            // The right answer is the majority of all required bits. It is drawn once per trial,
            // so a coin toss on an even split holds for all agents of that trial.
            const bool truth = binaryClassificationProblem(bits, requirements, task, requirements, task);
            int yes = 0;
            int no = 0;
            for (auto agent = taskAgents.edgesBegin(task); agent != taskAgents.edgesEnd(task); ++agent) {
                // The agent sees only the required skills it holds. With bits 1, 0, 0 the truth is
                // false, yet an agent holding just the first skill votes true.
                const bool vote = binaryClassificationProblem(bits, skills, agent->column, requirements, task);
                yes += vote ? 1 : 0;
                no += vote ? 0 : 1;
            }
            // A task nobody works on is decided by a coin toss, which makes it right half the time
            // on average.
            if (taskAgents.edgesBegin(task) == taskAgents.edgesEnd(task)) {
                yes = generator.rand() < 0.5 ? 1 : 0;
                no = 0;
            } else if (yes == no && generator.rand() < 0.5) {
                // The decision below needs a strict majority for yes, so a split vote would come
                // out as no. Adding a yes half of the time makes it even.
                ++yes;
            }
            const bool decision = yes > no;
            if (decision == truth) ++correct;
        }
    }
}

// Estimates how often the agents of a task decide correctly and rescales that to a signed score.
// It builds three boolean tables whose rows and columns line up (agent x skill, task x skill, task
// x agent), shares the tasks among workers and pools their counters.
template <class N>
bool CNetMeasuresT<N>::performanceAsAccuracyT(float& value) const
{
    // Skills are knowledge and resources side by side; requirements the
    // matching rows of the two requirement graphs.
    BoolGraph skills, requirements;
    GraphsConstIterator agentSkill, skillTask;
    // A pair is used only when both of its graphs exist. Both results grow in the same step and
    // order, which keeps column j of skills and row j of requirements on the same skill.
    if (getOptionalGraph(kvr::MMPK, agentSkill) && getOptionalGraph(kvr::MMKT, skillTask)) {
        ga::concatHorizontal(*agentSkill, skills);
        ga::concatVertical(*skillTask, requirements);
    }
    if (getOptionalGraph(kvr::MMPR, agentSkill) && getOptionalGraph(kvr::MMRT, skillTask)) {
        ga::concatHorizontal(*agentSkill, skills);
        ga::concatVertical(*skillTask, requirements);
    }
    if (skills.cols() == 0) {
        lastError =
            "the network has neither agent x knowledge and knowledge x task graphs nor agent x resource and "
            "resource x task graphs";
        return false;
    }
    BoolStore required;  // task x skill
    matrix::transpose(static_cast<const BoolStore&>(requirements), required);
    // Matching widths are what allow one bit vector to be indexed by the columns of both tables.
    if (required.cols() != skills.cols()) return false;

    GraphsConstIterator agentTask;
    if (!getGraph(network,
                  kvr::GraphID(kvr::NodeSetID(kvr::Agent), kvr::NodeSetID(kvr::Task), kvr::string_lowercase()),
                  agentTask))
        return false;
    BoolStore taskAgents;
    matrix::transpose(static_cast<const SparseMatrixT<float>&>(*agentTask), taskAgents);
    // The simulation reads row task of both and row agent of skills.
    if (taskAgents.rows() != required.rows() || taskAgents.cols() != skills.rows()) return false;

    int threads = static_cast<int>(pellan_utils::threads::NProcessors());
    if (threadCount > 0) threads = std::min(threads, threadCount);
    // Never more workers than tasks, and at least one: 8 processors, no limit set and 3 tasks give
    // 3 workers.
    threads = std::max(1, std::min(threads, std::max(1, required.rows())));
    PUThreadGroup<PerformanceAsAccuracyThread> group;
    for (int i = 0; i < threads; ++i)
        group.add(new PerformanceAsAccuracyThread(threads, skills, required, taskAgents));
    if (threads == 1) {
        // One worker runs in the calling thread: a single processor starts
        // no thread.
        group.threads.front()->runInCallingThread();
    } else {
        // A thread that cannot start throws; the group then stops and joins
        // the others.
        for (PerformanceAsAccuracyThread* thread : group) thread->run();
        // The counters are read only after every worker has finished, since the workers write them
        // without a lock.
        for (PerformanceAsAccuracyThread* thread : group) thread->join();
    }

    double correct = 0;
    double trials = 0;
    // Drops a message from an earlier call, so that what remains after this call belongs to it.
    lastError.clear();
    for (PerformanceAsAccuracyThread* thread : group) {
        // One failed worker voids the whole estimate, because its share of the tasks would be
        // missing from the totals.
        if (thread->isError()) {
            lastError = thread->getErrorMessage();
            return false;
        }
        correct += thread->correct;
        trials += thread->trials;
    }
    // Without tasks there are no trials, and value keeps what the caller put in.
    if (trials != 0) {
        // Maps chance level to 0 and squares the distance from it while keeping the sign: accuracy
        // 1 gives 1, 0.75 gives 0.25 and 0.25 gives -0.25.
        const double b = (correct / trials - 0.5) * 2.0;
        value = static_cast<float>(b < 0 ? -b * b : b * b);
    }
    return true;
}

// ---- shared situation awareness --------------------------------------------------------

template <class N>
void CNetMeasuresT<N>::SSACliquesCallback::operator()(const std::vector<int>& clique)
{
    // The target must be sized before the clique search starts, as the members are used directly
    // as its row and column indices.
    if (awareness == nullptr || awareness->rows() == 0)
        throw kvr_exception("CoCliqueMembers graph is not initialized.");
    // Each clique adds 1 to both directions of every pair, so a clique of three touches six cells,
    // and agents sharing several cliques build up a count.
    for (int a : clique)
        for (int b : clique)
            if (a != b) awareness->atWithInsertion(a, b) += 1.0f;
}

// Sums up to four terms per pair of nodes in awareness: shared cliques, reciprocated ties,
// proximity and social similarity. The scores are the normalised row sums. Only the interaction
// graph is required; a missing proximity or social graph just drops its term.
template <class N>
bool CNetMeasuresT<N>::sharedSituationAwareness(Graph& awareness, std::vector<float>& scores, float /*alpha*/,
                                                float beta, float delta, float gamma, float mu,
                                                const kvr::GraphID& interaction, const kvr::GraphID& proximity,
                                                const kvr::GraphID& socioDemographic) const
{
    GraphsConstIterator g, p, d;
    if (!getGraph(network, interaction, g)) return false;
    const Graph& G = *g;
    Graph symmetric;
    const Graph* Gs = &G;
    // Clique search runs on ties taken as mutual, where a link in either direction is enough. The
    // later steps go back to G, because there direction matters.
    if (!G.matrixProperties.symmetric) {
        if (!ga::symmetrize(G, symmetric, ga::SYMMETRIZE_MAXIMUM)) return false;
        Gs = &symmetric;
    }
    const bool hasProximity = getOptionalGraph(network, proximity, p);
    const bool hasSocial = getOptionalGraph(network, socioDemographic, d);

    const int n = G.rows();
    awareness.resize(n, n, 0);
    awareness.id = kvr::GraphID(G.id.type, kvr::string_lowercase("Shared Situation Awareness"));

    // Co-membership in cliques of at least three.
    CClusterCliqueT<Graph> cliques;
    // The search reports cliques through this object straight into awareness, which is why the
    // matrix is resized and zeroed first.
    SSACliquesCallback callBack(&awareness);
    cliques.callBack = &callBack;
    cliques.minCliqueSize = 3;
    cliques.compute(*Gs);  // false for fewer than two nodes: no cliques
    // Must come before the other terms are added: it rescales the clique counts alone, and the
    // later terms keep the scale their weights give them.
    gm::utils::oneNormalize(awareness);

    // Reciprocated ties: row i of G against row i of G transposed.
    Graph transposed;
    ga::transpose(G, transposed);
    for (int i = 0; i < n && i < transposed.rows(); ++i) {
        auto x = G.edgesBegin(i);
        const auto xEnd = G.edgesEnd(i);
        auto y = transposed.edgesBegin(i);
        const auto yEnd = transposed.edgesEnd(i);
        while (x != xEnd && y != yEnd) {
            if (x.alter() < y.alter()) {
                ++x;
            } else if (y.alter() < x.alter()) {
                ++y;
            } else {
                // Both directions exist here, x being i to j and y being j to i. Ties of 2 and 3
                // with mu 0.5 add 3. Zero products are skipped, as inserting them would only store
                // empty cells.
                const float add = x.value() * mu * y.value();
                if (add != 0.0f && x.alter() < n) awareness.atWithInsertion(i, x.alter()) += add;
                ++x;
                ++y;
            }
        }
    }

    // Physical proximity.
    if (beta != 0 && hasProximity && p->rows() > 0) {
        // Rows are matched to nodes by index, and whatever lies beyond the n nodes of the
        // interaction graph is ignored.
        for (int i = 0; i < std::min(n, p->rows()); ++i)
            for (auto it = p->edgesBegin(i); it != p->edgesEnd(i); ++it)
                if (it.alter() < n && it.value() != 0.0f) awareness.atWithInsertion(i, it.alter()) += it.value() * beta;
    }

    // Socio-demographic similarity at a network distance.
    if (delta != 0 && gamma != 0 && hasSocial) {
        // Distances follow the directed ties of G, and edge values count as lengths only when the
        // graph is not binary.
        ga::BreadthFirstSearchT<Graph> search(G, 1e-8);
        search.weighted = !gm::binary(G);
        for (int i = 0; i < std::min(n, d->rows()); ++i) {
            if (!search.compute(i)) continue;
            for (auto it = d->edgesBegin(i); it != d->edgesEnd(i); ++it) {
                const int j = it.alter();
                if (j == i || j >= n) continue;
                const double distance = search.distance[static_cast<std::size_t>(j)];
                // An unreachable node would add an infinite amount and spoil the row sum and the
                // normalised scores.
                if (distance == search.infinity) continue;
                // Similarity 0.5 with delta 2, gamma 4 and distance 3 adds 0.5 * 2 / 4 * 3 = 0.75.
                // The division is why gamma 0 switches this term off above.
                const double add = static_cast<double>(it.value()) * delta / gamma * distance;
                if (add != 0) awareness.atWithInsertion(i, j) += static_cast<float>(add);
            }
        }
    }

    scores.assign(static_cast<std::size_t>(n), 0.0f);
    // Row sums are taken once all terms are in. Normalising afterwards touches the scores only,
    // not awareness.
    for (int i = 0; i < n; ++i) scores[static_cast<std::size_t>(i)] = awareness.edgeSum(i);
    gm::utils::oneNormalize(scores);
    return true;
}

// ---- instances -------------------------------------------------------------------------

using NetMeasures = CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;

using BoolStore = NetMeasures::BoolStore;

// The members defined in this file are instantiated one by one, so a new one needs its own line
// here before other files can link to it.
template NetMeasures::PerformanceAsAccuracyThread::PerformanceAsAccuracyThread(int, const BoolStore&,
                                                                               const BoolStore&, const BoolStore&);
template void NetMeasures::PerformanceAsAccuracyThread::execute();
template bool NetMeasures::PerformanceAsAccuracyThread::binaryClassificationProblem(const std::vector<bool>&,
                                                                                    const BoolStore&, int,
                                                                                    const BoolStore&, int);
template void NetMeasures::SSACliquesCallback::operator()(const std::vector<int>&);
template bool NetMeasures::performanceAsAccuracyT(float&) const;
template bool NetMeasures::sharedSituationAwareness(Graph&, std::vector<float>&, float, float, float, float, float,
                                                    const kvr::GraphID&, const kvr::GraphID&,
                                                    const kvr::GraphID&) const;
