// The facade's organisational congruence measures: how well the assignment
// of agents to tasks matches what the tasks need, task needs left uncovered,
// the precedence-based omega and the communication the work requires.

#include <cstddef>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/algorithms/network_distance.h"
#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/measures/net_measures.h"
#include "organisation_products.h"

namespace ga = kvr::graphalgs;
namespace org = kvr::netmeasures::organisation;
using org::Cells;
using org::Sparse;

namespace {

// The shared tail of the four congruence forms: per row r of `base`,
// part = the values of row r at columns where `other` has no edge;
// entry = part / (row sum of base) unless that sum is 0; value = the summed
// parts over the summed row sums (unless that is 0).
bool congruenceRatio(const Sparse& base, const Sparse& other, std::vector<float>& values, float& value)
{
    // Cells are compared by position, so both matrices must have the same shape. On a mismatch the
    // outputs stay untouched.
    if (base.rows() != other.rows() || base.cols() != other.cols()) return false;
    values.assign(static_cast<std::size_t>(base.rows()), 0.0f);
    double parts = 0;
    double totals = 0;
    for (int r = 0; r < base.rows(); ++r) {
        double total = 0;
        double part = 0;
        for (Sparse::InnerIterator it(base, r); it; ++it) {
            total += static_cast<double>(it.value());
            // Only the presence of an edge in the other matrix counts, not its size: a need of 5
            // met by a holding of 1 is covered in full.
            if (!org::isEdge(other, r, static_cast<int>(it.col()))) part += static_cast<double>(it.value());
        }
        parts += part;
        totals += total;
        // With row values 2, 3 and 5 and the 3 covered, the entry is 7 / 10 = 0.7. A row without
        // any values gets 0 instead of a division by zero.
        values[static_cast<std::size_t>(r)] = static_cast<float>(total != 0 ? part / total : part);
    }
    // Pooled over all rows rather than averaged from the entries, so heavy rows weigh more: 1 of 2
    // and 0 of 8 give 0.1, where the mean of the entries would be 0.25.
    value = static_cast<float>(totals != 0 ? parts / totals : parts);
    return true;
}

bool emptyOperand(const Sparse& m)
{
    return m.rows() == 0 || m.cols() == 0;
}

// The graph-level congruence from a Hamming distance and its scale.
float congruence(double distance, double maxEdges)
{
    // Turns a distance into a similarity: 3 differences out of 12 possible give 0.75. Without a
    // scale the raw distance is subtracted from 1, which avoids the division.
    return static_cast<float>(maxEdges > 0 ? 1.0 - distance / maxEdges : 1.0 - distance);
}

}  // namespace

// ---- per-node congruence ---------------------------------------------------------------

namespace {

// The operands of the agent forms: R, agent x skill, how much of each skill
// the agent's tasks require, and S, the agents' skills. False when a graph
// is missing, the agent x task graph is empty or the product fails.
template <class Measures>
bool agentSkillOperands(const Measures& measures, const kvr::GraphType& skillType, const kvr::GraphType& needType,
                        Sparse& R, Sparse& S)
{
    typename Measures::GraphsConstIterator s, n, a;
    // The three graphs are skill by agent row, need by task column and the assignment of agents to
    // tasks. Evaluation stops at the first one missing.
    if (!measures.getGraph(skillType, s) || !measures.getGraph(needType, n) || !measures.getGraph(kvr::MMPT, a))
        return false;
    const Sparse A = org::toSparse(*a, Cells::Values);
    if (emptyOperand(A)) return false;
    // Needs are stored skill x task and are turned around to fit the agent x task matrix. Each
    // cell sums over the agent's tasks: two tasks needing 1 and 2 of a skill give a demand of 3.
    if (!org::product(A, org::transposed(org::toSparse(*n, Cells::Values)), R)) return false;
    S = org::toSparse(*s, Cells::Values);
    return true;
}

// The operands of the task forms: Q, task x skill, what the task needs, and
// V, task x skill, what the task's agents bring. False when a graph is
// missing, the agent x task graph is empty, the skills have no columns or
// the product fails.
template <class Measures>
bool taskSkillOperands(const Measures& measures, const kvr::GraphType& skillType, const kvr::GraphType& needType,
                       Sparse& Q, Sparse& V)
{
    typename Measures::GraphsConstIterator s, n, a;
    if (!measures.getGraph(skillType, s) || !measures.getGraph(needType, n) || !measures.getGraph(kvr::MMPT, a))
        return false;
    const Sparse A = org::toSparse(*a, Cells::Values);
    const Sparse S = org::toSparse(*s, Cells::Values);
    // Unlike the agent form, the skills enter the product here, so their columns are checked as
    // well.
    if (emptyOperand(A) || S.cols() == 0) return false;
    // Each cell sums what the agents of a task hold, weighted by assignment: two agents with 1
    // each of a skill give 2.
    if (!org::product(org::transposed(A), S, V)) return false;
    // Turned to task x skill so that it has the same orientation as V, which congruenceRatio needs
    // for its cell by cell comparison.
    Q = org::transposed(org::toSparse(*n, Cells::Values));
    return true;
}

}  // namespace

// Share of the skill demand on each agent that the agent does not hold. Demand is the base, so the
// totals it is divided by are the agent's required amounts.
template <class N>
bool CNetMeasuresT<N>::congruenceAgentSkillsNeed(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                                 std::vector<float>& values, float& value) const
{
    Sparse R, S;
    if (!agentSkillOperands(*this, skillType, needType, R, S)) return false;
    return congruenceRatio(R, S, values, value);
}

// Same operands as the need form, in swapped order: now the agent's own skills are the base, and
// the result is the share of them that no assigned task asks for.
template <class N>
bool CNetMeasuresT<N>::congruenceAgentSkillsWaste(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                                  std::vector<float>& values, float& value) const
{
    Sparse R, S;
    if (!agentSkillOperands(*this, skillType, needType, R, S)) return false;
    return congruenceRatio(S, R, values, value);
}

// Share of each task's needs that none of its agents brings. An entry of 0 means every needed
// skill is present on the task.
template <class N>
bool CNetMeasuresT<N>::congruenceTaskSkillsNeed(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                                std::vector<float>& values, float& value) const
{
    Sparse Q, V;
    if (!taskSkillOperands(*this, skillType, needType, Q, V)) return false;
    return congruenceRatio(Q, V, values, value);
}

// Swaps the operands of the task need form, giving the share of skills brought to a task that the
// task does not ask for.
template <class N>
bool CNetMeasuresT<N>::congruenceTaskSkillsWaste(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                                 std::vector<float>& values, float& value) const
{
    Sparse Q, V;
    if (!taskSkillOperands(*this, skillType, needType, Q, V)) return false;
    return congruenceRatio(V, Q, values, value);
}

// This and the seven forwards after it only fix which graphs are used. MMPK goes with MMKT and
// MMPR with MMRT; mixing the pairs would compare columns that stand for different skills.
template <class N>
bool CNetMeasuresT<N>::congruenceAgentKnowledgeNeeds(std::vector<float>& values, float& value) const
{
    return congruenceAgentSkillsNeed(kvr::MMPK, kvr::MMKT, values, value);
}
template <class N>
bool CNetMeasuresT<N>::congruenceAgentResourceNeeds(std::vector<float>& values, float& value) const
{
    return congruenceAgentSkillsNeed(kvr::MMPR, kvr::MMRT, values, value);
}
template <class N>
bool CNetMeasuresT<N>::congruenceAgentKnowledgeWaste(std::vector<float>& values, float& value) const
{
    return congruenceAgentSkillsWaste(kvr::MMPK, kvr::MMKT, values, value);
}
template <class N>
bool CNetMeasuresT<N>::congruenceAgentResourceWaste(std::vector<float>& values, float& value) const
{
    return congruenceAgentSkillsWaste(kvr::MMPR, kvr::MMRT, values, value);
}
// From here on the entries in values are per task, while the agent forms above fill one per agent.
template <class N>
bool CNetMeasuresT<N>::congruenceTaskKnowledgeNeeds(std::vector<float>& values, float& value) const
{
    return congruenceTaskSkillsNeed(kvr::MMPK, kvr::MMKT, values, value);
}
template <class N>
bool CNetMeasuresT<N>::congruenceTaskResourceNeeds(std::vector<float>& values, float& value) const
{
    return congruenceTaskSkillsNeed(kvr::MMPR, kvr::MMRT, values, value);
}
template <class N>
bool CNetMeasuresT<N>::congruenceTaskKnowledgeWaste(std::vector<float>& values, float& value) const
{
    return congruenceTaskSkillsWaste(kvr::MMPK, kvr::MMKT, values, value);
}
template <class N>
bool CNetMeasuresT<N>::congruenceTaskResourceWaste(std::vector<float>& values, float& value) const
{
    return congruenceTaskSkillsWaste(kvr::MMPR, kvr::MMRT, values, value);
}

// ---- graph-level congruence and needs --------------------------------------------------

template <class N>
bool CNetMeasuresT<N>::skillsCongruence(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                        float& value) const
{
    GraphsConstIterator s, n, a;
    // The node sets have to agree across the three graphs: agents index the rows of s and a, and
    // tasks the columns of a and n.
    if (!getGraph(skillType, s) || !getGraph(needType, n) || !getGraph(kvr::MMPT, a)) return false;
    Sparse product;  // skill x task: some agent holds the skill and works on the task
    if (!org::product(org::transposed(org::toSparse(*s, Cells::NonZero)), org::toSparse(*a, Cells::NonZero),
                      product))
        return false;
    // Named after its node sets, so that a square skill x task graph is not
    // taken for a unimodal one.
    BoolGraph B(kvr::GraphID(s->id.type.target, a->id.type.target, kvr::string_lowercase()), 0, 0);
    // The product holds counts of agents, but the comparison below asks only whether a link
    // exists, so it is reduced to booleans first.
    org::toSparseBool(product, B);
    ga::HammingDistanceEvents<BoolGraph, Graph> events;
    double maxEdges = 0;
    // Compares the skills available on each task with those needed. A missing skill and a
    // superfluous one both add to the distance, so this form does not tell need from waste. The
    // scale comes back through maxEdges.
    const double distance = ga::hammingDistance(B, *n, events, maxEdges);
    value = congruence(distance, maxEdges);
    return true;
}

template <class N>
bool CNetMeasuresT<N>::knowledgeCongruence(float& value) const
{
    return skillsCongruence(kvr::MMPK, kvr::MMKT, value);
}
template <class N>
bool CNetMeasuresT<N>::resourceCongruence(float& value) const
{
    return skillsCongruence(kvr::MMPR, kvr::MMRT, value);
}

// Leaves in out, as task x skill, the needs that no agent on the task can meet. It is the common
// base of the negotiation, supply and communication measures below.
template <class N>
bool CNetMeasuresT<N>::taskNeed(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                BoolDenseGraph& out) const
{
    GraphsConstIterator s, n, a;
    if (!getGraph(skillType, s) || !getGraph(needType, n) || !getGraph(kvr::MMPT, a)) return false;
    Sparse covered;  // task x skill: some agent on the task holds the skill
    if (!org::product(org::transposed(org::toSparse(*a, Cells::NonZero)), org::toSparse(*s, Cells::NonZero),
                      covered))
        return false;
    // Checked before anything is written, because the clearing loop uses the indices of covered
    // directly on out.
    if (covered.rows() != n->cols() || covered.cols() != n->rows()) return false;
    // Fills out with all needs first. It has to precede the loop, which then removes the met ones.
    matrix::transpose(static_cast<const SparseMatrixT<float>&>(*n), static_cast<DenseMatrixT<bool>&>(out));
    // A task needing skills 1 and 3 whose agents hold 1 and 2 keeps only 3. Clearing skill 2,
    // which was never set, changes nothing.
    for (int t = 0; t < covered.outerSize(); ++t)
        for (Sparse::InnerIterator it(covered, t); it; ++it) out.setEdge(t, static_cast<int>(it.col()), false);
    return true;
}

// Share of tasks with at least one unmet need, however many each has.
template <class N>
bool CNetMeasuresT<N>::needForNegotiation(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                          float& value) const
{
    BoolDenseGraph uncovered;
    if (!taskNeed(skillType, needType, uncovered)) return false;
    int tasks = 0;
    for (int t = 0; t < uncovered.rows(); ++t)
        if (org::rowBits(uncovered, t) > 0) ++tasks;
    // One task with a gap out of 4 gives 0.25. Without tasks the result is 0, not a division by
    // zero.
    value = uncovered.rows() != 0 ? static_cast<float>(static_cast<double>(tasks) / uncovered.rows()) : 0.0f;
    return true;
}

template <class N>
bool CNetMeasuresT<N>::knowledgeNegotiation(float& value) const
{
    return needForNegotiation(kvr::MMPK, kvr::MMKT, value);
}
template <class N>
bool CNetMeasuresT<N>::resourceNegotiation(float& value) const
{
    return needForNegotiation(kvr::MMPR, kvr::MMRT, value);
}

// Average number of unmet needs per task. Gaps of 0, 0, 1 and 3 give 1, where needForNegotiation
// would report 0.5 for the same tasks. The value can therefore exceed 1.
template <class N>
bool CNetMeasuresT<N>::underSupply(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                   float& value) const
{
    BoolDenseGraph uncovered;
    if (!taskNeed(skillType, needType, uncovered)) return false;
    double needs = 0;
    for (int t = 0; t < uncovered.rows(); ++t) needs += org::rowBits(uncovered, t);
    value = uncovered.rows() != 0 ? static_cast<float>(needs / uncovered.rows()) : 0.0f;
    return true;
}

template <class N>
bool CNetMeasuresT<N>::knowledgeUnderSupply(float& value) const
{
    return underSupply(kvr::MMPK, kvr::MMKT, value);
}
template <class N>
bool CNetMeasuresT<N>::resourceUnderSupply(float& value) const
{
    return underSupply(kvr::MMPR, kvr::MMRT, value);
}

// The complement of the negotiation share, that is, the share of tasks with all needs met. A task
// without any needs counts as completed.
template <class N>
bool CNetMeasuresT<N>::knowledgeBasedTaskCompletion(float& value) const
{
    float negotiation = 0;
    if (!knowledgeNegotiation(negotiation)) return false;
    value = 1.0f - negotiation;
    return true;
}

template <class N>
bool CNetMeasuresT<N>::resourceBasedTaskCompletion(float& value) const
{
    float negotiation = 0;
    if (!resourceNegotiation(negotiation)) return false;
    value = 1.0f - negotiation;
    return true;
}

template <class N>
bool CNetMeasuresT<N>::overallTaskCompletion(float& value) const
{
    float knowledge = 0;
    float resource = 0;
    // Both are evaluated before deciding, since a failure of one still leaves the other usable.
    const bool k = knowledgeBasedTaskCompletion(knowledge);
    const bool r = resourceBasedTaskCompletion(resource);
    const int count = (k ? 1 : 0) + (r ? 1 : 0);
    // Averages what is available: 0.8 and 0.4 give 0.6, but 0.8 with the other missing stays 0.8
    // instead of dropping to 0.4. With neither, value is 0 and the call fails.
    value = count == 0 ? 0.0f : ((k ? knowledge : 0.0f) + (r ? resource : 0.0f)) / static_cast<float>(count);
    return count != 0;
}

// Share of task needs that also occur in a preceding task linked by a common agent. The three
// graphs are joined by task index, which is why their task dimensions must be equal.
template <class N>
bool CNetMeasuresT<N>::omega(const kvr::GraphType& needType, float& value) const
{
    GraphsConstIterator a, n, t;
    if (!getGraph(kvr::MMPT, a) || !getGraph(needType, n) || !getGraph(kvr::MMT, t)) return false;
    const int tasks = a->cols();
    if (n->cols() != tasks || t->rows() != tasks || t->cols() != tasks) return false;
    const Sparse A = org::toSparse(*a, Cells::Values);
    Sparse F;  // task x task: the number (weight) of agents two tasks share
    // Cell (i, k) sums the products of assignment values over all agents, so it is nonzero when
    // tasks i and k share an agent, barring values that cancel out.
    if (!org::product(org::transposed(A), A, F)) return false;
    const Sparse Tt = org::transposed(org::toSparse(*t, Cells::Values));  // row i: the tasks preceding i
    const Sparse Nt = org::transposed(org::toSparse(*n, Cells::Values));  // row i: the skills task i needs
    // The same needs in both orientations: Nt lists the skills of one task, while Nv lets skill j
    // be looked up for task k.
    const Sparse Nv = org::toSparse(*n, Cells::Values);
    double numerator = 0;
    double denominator = 0;
    std::vector<std::pair<int, double> > preceding;  // k with T[k][i] F[i][k] != 0
    for (int i = 0; i < tasks; ++i) {
        preceding.clear();
        for (Sparse::InnerIterator it(Tt, i); it; ++it) {
            const int k = static_cast<int>(it.col());
            // A predecessor counts only with a shared agent, as the product is zero if either
            // factor is. These pairs are gathered once per task and reused for every skill it
            // needs.
            const double weight = static_cast<double>(it.value()) * static_cast<double>(F.coeff(i, k));
            if (weight != 0) preceding.emplace_back(k, weight);
        }
        for (Sparse::InnerIterator need(Nt, i); need; ++need) {
            if (!(need.value() > 0)) continue;
            const int j = static_cast<int>(need.col());
            // Counts every positive need, including those of tasks without predecessors, which can
            // then only lower the ratio.
            ++denominator;
            for (const auto& [k, weight] : preceding) {
                if (weight * static_cast<double>(Nv.coeff(j, k)) > 0) {
                    ++numerator;
                    // One matching predecessor is enough. Stopping here counts each need at most
                    // once and so keeps the ratio at or below 1. A task needing two skills, one of
                    // them also needed by such a predecessor, contributes 1 of 2.
                    break;
                }
            }
        }
    }
    value = denominator > 0 ? static_cast<float>(numerator / denominator) : 0.0f;
    return true;
}

template <class N>
bool CNetMeasuresT<N>::knowledgeOmega(float& value) const
{
    return omega(kvr::MMKT, value);
}
template <class N>
bool CNetMeasuresT<N>::resourceOmega(float& value) const
{
    return omega(kvr::MMRT, value);
}

// ---- task communication ----------------------------------------------------------------

template <class N>
bool CNetMeasuresT<N>::taskCommunicationNeeds(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                              BoolDenseGraph& out) const
{
    // Builds an agent x agent graph: i is linked to j when i works on a task with an unmet need
    // and j holds the missing skill. It is the product of assignment, unmet needs and transposed
    // skills.
    BoolDenseGraph uncovered;
    if (!taskNeed(skillType, needType, uncovered)) return false;
    GraphsConstIterator s, a;
    if (!getGraph(skillType, s) || !getGraph(kvr::MMPT, a)) return false;
    const Sparse A = org::toSparse(*a, Cells::NonZero);
    const Sparse D = org::toSparse(uncovered);
    const Sparse St = org::transposed(org::toSparse(*s, Cells::NonZero));
    // Both multiplication orders below rely on these inner dimensions, so they are checked once up
    // front.
    if (A.cols() != D.rows() || D.cols() != St.rows()) return false;
    Sparse left, result;
    // The product is associative, so either grouping links the same agents. The four dimensions
    // only choose which intermediate matrix is built.
    const bool ok = matrix::firstAssociate(static_cast<int>(A.rows()), static_cast<int>(A.cols()),
                                           static_cast<int>(D.cols()), static_cast<int>(St.cols()))
                        ? org::product(A, D, left) && org::product(left, St, result)
                        : org::product(D, St, left) && org::product(A, left, result);
    if (!ok) return false;
    org::toDenseBool(result, out);
    return true;
}

// Produces three agent x agent graphs: dependency links agents through tasks that depend on each
// other, shared links agents on a common task, and needs links those lacking a skill to those
// holding it.
template <class N>
bool CNetMeasuresT<N>::taskCommunication(BoolDenseGraph& dependency, BoolDenseGraph& shared,
                                         BoolDenseGraph& needs) const
{
    GraphsConstIterator a, t;
    if (!getGraph(kvr::MMPT, a) || !getGraph(kvr::MMT, t)) return false;
    const Sparse A = org::toSparse(*a, Cells::NonZero);
    const Sparse At = org::transposed(A);
    Sparse X, product;
    // Assignment times precedence times transposed assignment: agent i on task s and agent j on
    // task t are linked when s precedes t. The result has a direction, which callers even out
    // later.
    if (!org::product(A, org::toSparse(*t, Cells::NonZero), X) || !org::product(X, At, product)) return false;
    org::toDenseBool(product, dependency);
    if (!org::product(A, At, product)) return false;
    org::toDenseBool(product, shared);
    // Emptied first, so that the row count at the end tells whether either of the two calls below
    // delivered a graph.
    needs.zeros(0, 0);
    BoolDenseGraph part;
    // Each domain is optional and joins the union only if its graphs exist.
    if (taskCommunicationNeeds(kvr::MMPR, kvr::MMRT, part)) ga::unionGraph(part, ga::UNION_BINARY, needs);
    if (taskCommunicationNeeds(kvr::MMPK, kvr::MMKT, part)) ga::unionGraph(part, ga::UNION_BINARY, needs);
    // Fails when neither domain could be computed, even though dependency and shared are filled by
    // then.
    return needs.rows() > 0;
}

namespace {

// into := into OR symmetrize(graph, maximum).
template <class G>
void addSymmetrized(const G& graph, G& into)
{
    G symmetric;
    // If symmetrising fails, the target stays as it was and the caller is not told.
    if (ga::symmetrize(graph, symmetric, ga::SYMMETRIZE_MAXIMUM)) ga::unionGraph(symmetric, ga::UNION_BINARY, into);
}

// into := into OR the communication the work requires: the task
// dependencies and the uncovered needs (both symmetrised) and the shared
// tasks.
template <class G>
void addRequiredCommunication(const G& dependency, const G& shared, const G& needs, G& into)
{
    addSymmetrized(dependency, into);
    addSymmetrized(needs, into);
    // Needs no symmetrising: it comes from a matrix multiplied by its own transpose, which is
    // symmetric already.
    ga::unionGraph(shared, ga::UNION_BINARY, into);
}

}  // namespace

// For each agent, the share of the others it communicates with or should communicate with.
// Existing links and required ones are merged, so a link found in both counts once.
template <class N>
bool CNetMeasuresT<N>::communication(std::vector<float>& values) const
{
    BoolDenseGraph dependency, shared, needs;
    if (!taskCommunication(dependency, shared, needs)) return false;
    GraphsConstIterator aa;
    if (!getGraph(kvr::MMP, aa)) return false;
    const int n = aa->rows();
    BoolDenseGraph G;
    // Starts from the existing communication; the required links are then added on top.
    G.setEdges(static_cast<const SparseMatrixT<float>&>(*aa));
    G.matrixProperties.diagonal = false;
    addRequiredCommunication(dependency, shared, needs, G);
    values.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const float edges = static_cast<float>(G.edgeCount(i));
        // Divides by the number of possible partners: 3 links among 5 agents give 0.75. A single
        // agent has none, so its count is used undivided.
        values[static_cast<std::size_t>(i)] = n != 1 ? edges / static_cast<float>(n - 1) : edges;
    }
    return true;
}

// Compares actual with required communication. Unlike communication(), it keeps the two apart,
// since merging them would hide the differences being measured.
template <class N>
bool CNetMeasuresT<N>::communicationCongruence(float& value) const
{
    BoolDenseGraph dependency, shared, needs;
    if (!taskCommunication(dependency, shared, needs)) return false;
    GraphsConstIterator aa;
    if (!getGraph(kvr::MMP, aa)) return false;
    BoolDenseGraph required;
    required.matrixProperties.diagonal = false;
    addRequiredCommunication(dependency, shared, needs, required);
    // No self-loops allowed: an agent needs no communication with itself
    // (shared tasks put every busy agent on the diagonal).
    for (int i = 0; i < required.rows() && i < required.cols(); ++i) required.setEdge(i, i, false);
    ga::HammingDistanceEvents<Graph, BoolDenseGraph> events;
    double maxEdges = 0;
    // A required link that is absent and an existing link nobody requires both add to the
    // distance, so a value of 1 means the two graphs agree.
    const double distance = ga::hammingDistance(*aa, required, events, maxEdges);
    value = congruence(distance, maxEdges);
    return true;
}

template <class N>
bool CNetMeasuresT<N>::workplaceCongruence(std::vector<float>& countRatio, std::vector<float>& weightRatio,
                                           float& value) const
{
    // Only gathers the three graphs; the calculation and the filling of both ratio vectors happen
    // in the free function of the same name.
    GraphsConstIterator aa, a, t;
    if (!getGraph(kvr::MMP, aa) || !getGraph(kvr::MMPT, a) || !getGraph(kvr::MMT, t)) return false;
    return kvr::netmeasures::workplaceCongruence(*aa, *a, *t, countRatio, weightRatio, value);
}

// ---- instances -------------------------------------------------------------------------

using NetMeasures = CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
using Type = kvr::GraphType;
using Floats = std::vector<float>;
using DenseBool = NetMeasures::BoolDenseGraph;

// Every member defined above has its instance in this list, private helpers for the skill pairs
// included. Adding or changing a signature means updating its line too.
template bool NetMeasures::congruenceAgentSkillsNeed(const Type&, const Type&, Floats&, float&) const;
template bool NetMeasures::congruenceAgentSkillsWaste(const Type&, const Type&, Floats&, float&) const;
template bool NetMeasures::congruenceTaskSkillsNeed(const Type&, const Type&, Floats&, float&) const;
template bool NetMeasures::congruenceTaskSkillsWaste(const Type&, const Type&, Floats&, float&) const;
template bool NetMeasures::congruenceAgentKnowledgeNeeds(Floats&, float&) const;
template bool NetMeasures::congruenceAgentResourceNeeds(Floats&, float&) const;
template bool NetMeasures::congruenceAgentKnowledgeWaste(Floats&, float&) const;
template bool NetMeasures::congruenceAgentResourceWaste(Floats&, float&) const;
template bool NetMeasures::congruenceTaskKnowledgeNeeds(Floats&, float&) const;
template bool NetMeasures::congruenceTaskResourceNeeds(Floats&, float&) const;
template bool NetMeasures::congruenceTaskKnowledgeWaste(Floats&, float&) const;
template bool NetMeasures::congruenceTaskResourceWaste(Floats&, float&) const;
template bool NetMeasures::skillsCongruence(const Type&, const Type&, float&) const;
template bool NetMeasures::knowledgeCongruence(float&) const;
template bool NetMeasures::resourceCongruence(float&) const;
template bool NetMeasures::taskNeed(const Type&, const Type&, DenseBool&) const;
template bool NetMeasures::needForNegotiation(const Type&, const Type&, float&) const;
template bool NetMeasures::knowledgeNegotiation(float&) const;
template bool NetMeasures::resourceNegotiation(float&) const;
template bool NetMeasures::underSupply(const Type&, const Type&, float&) const;
template bool NetMeasures::knowledgeUnderSupply(float&) const;
template bool NetMeasures::resourceUnderSupply(float&) const;
template bool NetMeasures::knowledgeBasedTaskCompletion(float&) const;
template bool NetMeasures::resourceBasedTaskCompletion(float&) const;
template bool NetMeasures::overallTaskCompletion(float&) const;
template bool NetMeasures::omega(const Type&, float&) const;
template bool NetMeasures::knowledgeOmega(float&) const;
template bool NetMeasures::resourceOmega(float&) const;
template bool NetMeasures::taskCommunicationNeeds(const Type&, const Type&, DenseBool&) const;
template bool NetMeasures::taskCommunication(DenseBool&, DenseBool&, DenseBool&) const;
template bool NetMeasures::communication(Floats&) const;
template bool NetMeasures::communicationCongruence(float&) const;
template bool NetMeasures::workplaceCongruence(Floats&, Floats&, float&) const;
