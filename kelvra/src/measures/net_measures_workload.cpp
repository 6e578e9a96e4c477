// The facade's per-agent organisational load measures: potential and actual
// workload, cognitive load, access index, role and organisational
// availability (sufficiency of skills for roles and tasks), personnel cost
// and socio-economic power.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/net_measures.h"
#include "organisation_products.h"

namespace ga = kvr::graphalgs;
namespace gm = kvr::graphmeasures;
namespace org = kvr::netmeasures::organisation;
using org::Cells;
using org::Sparse;

namespace {

// Stored entries per row, whatever the flags say.
std::vector<float> rowEntries(const Sparse& m)
{
    // The outer index of Sparse is used as the row, so the helpers here depend on row-major
    // storage. An explicitly stored zero counts as an entry.
    std::vector<float> out(static_cast<std::size_t>(m.rows()), 0.0f);
    for (int r = 0; r < m.outerSize(); ++r) out[static_cast<std::size_t>(r)] = static_cast<float>(m.innerVector(r).nonZeros());
    return out;
}

// Stored entries per column.
std::vector<float> columnEntries(const Sparse& m)
{
    // One pass over all rows adds 1 to the column of each entry. This avoids building a transposed
    // matrix only to count its rows.
    std::vector<float> out(static_cast<std::size_t>(m.cols()), 0.0f);
    for (int r = 0; r < m.outerSize(); ++r)
        for (Sparse::InnerIterator it(m, r); it; ++it) out[static_cast<std::size_t>(it.col())] += 1.0f;
    return out;
}

// The number of columns stored in both row r of a and row r of b.
int commonColumns(const Sparse& a, const Sparse& b, int r)
{
    // Both rows are walked together, always advancing the one with the smaller column, which works
    // only because the columns of a row come in ascending order. For columns {0, 2, 5} and {2, 3,
    // 5} the walk meets 2 and 5 and returns 2.
    int common = 0;
    Sparse::InnerIterator x(a, r);
    Sparse::InnerIterator y(b, r);
    while (x && y) {
        if (x.col() < y.col()) {
            ++x;
        } else if (y.col() < x.col()) {
            ++y;
        } else {
            ++common;
            ++x;
            ++y;
        }
    }
    return common;
}

// The weighted mean of the knowledge and the resource form by their
// requirement counts; a negative count marks a form that failed. Both
// counts 0 gives zeros.
bool combineWorkloads(const std::vector<float>& knowledge, double nk, const std::vector<float>& resource, double nr,
                      std::vector<float>& values)
{
    // The single-form cases come before the size check, because the vector of a failed form may be
    // empty or half filled and must not be compared or mixed in.
    if (nk < 0 && nr < 0) return false;
    if (nk < 0) {
        values = resource;
        return true;
    }
    if (nr < 0) {
        values = knowledge;
        return true;
    }
    if (knowledge.size() != resource.size()) throw kvr_exception("Vectors have different sizes.");
    values.assign(knowledge.size(), 0.0f);
    // Leaves the zeros in place, since the weighted mean below would be 0 / 0.
    if (nk + nr == 0) return true;
    // With knowledge 0.5 from 2 requirements and resource 0.2 from 6, the value is (0.2 * 6 + 0.5
    // * 2) / 8 = 0.275.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>((static_cast<double>(resource[i]) * nr + static_cast<double>(knowledge[i]) * nk) /
                                       (nk + nr));
    return true;
}

// The knowledge and the resource form of a workload (`form` computes one
// from its skill and need graph types) combined by combineWorkloads; a
// form's requirement count is the edge count of its need graph.
template <class Measures, class Form>
bool combinedWorkload(const Measures& measures, Form form, std::vector<float>& values)
{
    // Gives the weight of a form, read from its need graph; an absent graph weighs 0. It is called
    // only after the form has succeeded, so it does not have to report failure itself.
    const auto requirements = [&measures](const kvr::GraphType& type) {
        typename Measures::GraphsConstIterator it;
        std::int64_t edges = 0, selfLoops = 0;
        return measures.getOptionalGraph(type, it) ? static_cast<double>(gm::edgeCount(*it, edges, selfLoops))
                                                   : 0.0;
    };
    std::vector<float> knowledge, resource;
    // -1 cannot be an edge count, so combineWorkloads can tell a failed form from one that
    // succeeded with no requirements.
    const double nk = form(kvr::MMPK, kvr::MMKT, knowledge) ? requirements(kvr::MMKT) : -1;
    const double nr = form(kvr::MMPR, kvr::MMRT, resource) ? requirements(kvr::MMRT) : -1;
    return combineWorkloads(knowledge, nk, resource, nr, values);
}

}  // namespace

// ---- workload --------------------------------------------------------------------------

template <class N>
bool CNetMeasuresT<N>::potentialWorkload(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                         std::vector<float>& values) const
{
    // Per agent, the requirements its skills could serve over all tasks, as a share of all stored
    // requirements. The columns of the skill graph and the rows of the need graph must be the same
    // skills, which is why their sizes are compared.
    GraphsConstIterator s, n;
    if (!getGraph(skillType, s) || !getGraph(needType, n)) return false;
    if (s->rows() == 0 || s->cols() == 0 || s->cols() != n->rows()) return false;
    std::int64_t edges = 0, selfLoops = 0;
    const double E = static_cast<double>(gm::edgeCount(*n, edges, selfLoops));
    // The row sum of S N is S times the row sums of N.
    const Sparse Nv = org::toSparse(*n, Cells::Values);
    // Summing each need row once avoids forming the product S N. An agent with value 1 for two
    // skills whose need rows sum to 2 and 1 gets 3, and with E = 3 the value is 1.
    std::vector<double> required(static_cast<std::size_t>(Nv.rows()));
    for (int k = 0; k < Nv.rows(); ++k) required[static_cast<std::size_t>(k)] = org::rowSum(Nv, k);
    const Sparse S = org::toSparse(*s, Cells::Values);
    values.assign(static_cast<std::size_t>(S.rows()), 0.0f);
    for (int a = 0; a < S.rows(); ++a) {
        double sum = 0;
        for (Sparse::InnerIterator it(S, a); it; ++it)
            sum += static_cast<double>(it.value()) * required[static_cast<std::size_t>(it.col())];
        // E counts the links of the need graph and not their weights, so weighted needs can give
        // values above 1. Without any link the sum is kept undivided.
        values[static_cast<std::size_t>(a)] = static_cast<float>(E != 0 ? sum / E : sum);
    }
    return true;
}

template <class N>
bool CNetMeasuresT<N>::actualWorkload(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                      std::vector<float>& values) const
{
    // Like potentialWorkload, but only the tasks assigned to the agent count, so the assignment
    // graph is needed as a third input. Agents, skills and tasks must agree in size across the
    // three graphs, and a mismatch returns false.
    GraphsConstIterator s, n, a;
    if (!getGraph(skillType, s) || !getGraph(needType, n) || !getGraph(kvr::MMPT, a)) return false;
    if (s->rows() == 0 || s->cols() == 0 || s->cols() != n->rows() || n->cols() != a->cols() ||
        a->rows() != s->rows())
        return false;
    std::int64_t edges = 0, selfLoops = 0;
    const double E = static_cast<double>(gm::edgeCount(*n, edges, selfLoops));
    const Sparse S = org::toSparse(*s, Cells::Values);
    // The transposition puts the needs of a task into one row, so each can be combined with the
    // skill row of an agent by a sparse dot product.
    const Sparse Nt = org::transposed(org::toSparse(*n, Cells::Values));  // row t: what task t needs
    const Sparse A = org::toSparse(*a, Cells::Values);
    values.assign(static_cast<std::size_t>(S.rows()), 0.0f);
    for (int agent = 0; agent < S.rows(); ++agent) {
        double sum = 0;
        // Suppose an agent holds only skill 0, works on task 0, task 0 needs skills 0 and 1, and
        // task 1 needs skill 0, all with value 1. The dot product is 1 and E is 3, so the value is
        // 1/3; the potential form also counts task 1 and gives 2/3.
        for (Sparse::InnerIterator task(A, agent); task; ++task)
            sum += static_cast<double>(task.value()) *
                   static_cast<double>(S.row(agent).dot(Nt.row(static_cast<int>(task.col()))));
        values[static_cast<std::size_t>(agent)] = static_cast<float>(E != 0 ? sum / E : sum);
    }
    return true;
}

// The four wrappers from here on only fix the pair of graph types. Skill and need type have to
// belong together, and the pairs must match the ones in combinedWorkload.
template <class N>
bool CNetMeasuresT<N>::potentialKnowledgeWorkload(std::vector<float>& values) const
{
    return potentialWorkload(kvr::MMPK, kvr::MMKT, values);
}
template <class N>
bool CNetMeasuresT<N>::potentialResourceWorkload(std::vector<float>& values) const
{
    return potentialWorkload(kvr::MMPR, kvr::MMRT, values);
}
template <class N>
bool CNetMeasuresT<N>::actualKnowledgeWorkload(std::vector<float>& values) const
{
    return actualWorkload(kvr::MMPK, kvr::MMKT, values);
}
template <class N>
bool CNetMeasuresT<N>::actualResourceWorkload(std::vector<float>& values) const
{
    return actualWorkload(kvr::MMPR, kvr::MMRT, values);
}

template <class N>
bool CNetMeasuresT<N>::potentialWorkload(std::vector<float>& values) const
{
    // The lambda is needed because potentialWorkload is overloaded and its name alone cannot be
    // passed as an argument. The call inside has three arguments and so selects the single-form
    // overload, not this one again.
    return combinedWorkload(
        *this,
        [this](const kvr::GraphType& skillType, const kvr::GraphType& needType, std::vector<float>& form) {
            return potentialWorkload(skillType, needType, form);
        },
        values);
}

template <class N>
bool CNetMeasuresT<N>::actualWorkload(std::vector<float>& values) const
{
    // Combines the two actual forms in the same way. They are weighted by the link counts of the
    // need graphs, not by the number of assigned tasks.
    return combinedWorkload(
        *this,
        [this](const kvr::GraphType& skillType, const kvr::GraphType& needType, std::vector<float>& form) {
            return actualWorkload(skillType, needType, form);
        },
        values);
}

// ---- cognitive load --------------------------------------------------------------------

template <class N>
bool CNetMeasuresT<N>::cognitiveLoad(std::vector<float>& values) const
{
    // Averages up to ten normalized terms: one from the agent graph, two from the assignments,
    // three for each of the two skill kinds and one from task dependence. Only the agent graph is
    // required; a term whose graph is absent is left out of both sum and divisor.
    GraphsConstIterator aa, a;
    if (!getGraph(kvr::MMP, aa)) return false;
    const int n = aa->rows();
    // values is a running sum until the last loop, so it has to start empty, and each
    // addNormalized call must be paired with one ++count or the final mean is off.
    values.clear();
    int count = 0;
    std::vector<float> degrees;
    float scale = 0;
    if (!gm::degreeCentrality(*aa, true, gm::DEGREE_TOTAL, degrees, scale)) return false;
    gm::utils::addNormalized(values, degrees, scale);
    ++count;
    if (getOptionalGraph(kvr::MMPT, a)) {
        const Sparse A = org::toSparse(*a, Cells::Stored);
        const float tasks = static_cast<float>(A.cols());
        const std::vector<float> taskCounts = rowEntries(A);
        // First assignment term: the number of tasks of each agent, relative to the number of
        // tasks there are.
        gm::utils::addNormalized(values, taskCounts, tasks);
        ++count;
        // Row sums of A A^T (binarised): per agent, its tasks' staff counts.
        if (A.rows() == 0 || A.cols() == 0) return false;
        // Adding the staff counts of an agent's tasks gives the row sum of A A^T without building
        // that product. An agent on two tasks with 3 and 1 people gets 4.
        const std::vector<float> staff = columnEntries(A);
        std::vector<float> shared(static_cast<std::size_t>(A.rows()), 0.0f);
        for (int agent = 0; agent < A.rows(); ++agent) {
            double sum = 0;
            for (Sparse::InnerIterator it(A, agent); it; ++it) sum += staff[static_cast<std::size_t>(it.col())];
            shared[static_cast<std::size_t>(agent)] = static_cast<float>(sum);
        }
        gm::utils::addNormalized(values, shared, static_cast<float>(n - 1) * tasks);
        ++count;
    }
    // Both helpers add to values and raise count themselves. They return true when their graphs
    // are absent, so false here is a real failure and ends the measure.
    if (!cognitiveLoadSkills(kvr::MMPR, kvr::MMRT, values, count)) return false;
    if (!cognitiveLoadSkills(kvr::MMPK, kvr::MMKT, values, count)) return false;
    if (!cognitiveLoadTaskDependence(values, count)) return false;
    // Turns the sum into a mean over the terms that were present. If only the agent graph exists,
    // count is 1 and the degree term stands alone.
    if (count != 0)
        for (float& v : values) v /= static_cast<float>(count);
    return true;
}

template <class N>
bool CNetMeasuresT<N>::cognitiveLoadSkills(const kvr::GraphType& skillType, const kvr::GraphType& needType,
                                           std::vector<float>& values, int& count) const
{
    GraphsConstIterator s, n, a;
    // A missing skill graph is not an error: the method succeeds and leaves values and count as
    // they were.
    if (!getOptionalGraph(skillType, s)) return true;
    const Sparse S = org::toSparse(*s, Cells::Stored);
    const float skills = static_cast<float>(S.cols());
    gm::utils::addNormalized(values, rowEntries(S), skills);
    ++count;
    // The first term needs the skill graph alone and has already been counted. Without needs or
    // assignments the method stops there, having added one term instead of three.
    if (!getOptionalGraph(needType, n) || !getOptionalGraph(kvr::MMPT, a)) return true;
    const Sparse A = org::toSparse(*a, Cells::Stored);
    if (A.rows() == 0 || A.cols() == 0) return false;
    Sparse R;  // agent x skill: how many of the agent's tasks need the skill
    // The need graph has skills as rows and tasks as columns, so it is transposed to make the
    // tasks the inner dimension of the product with A.
    if (!org::product(A, org::transposed(org::toSparse(*n, Cells::Stored)), R)) return false;
    // The mismatch loop below reads S and R at the same rows and compares their columns, so both
    // must have the same shape.
    if (R.rows() != S.rows() || R.cols() != S.cols()) throw kvr_exception("Vectors have different sizes.");
    std::vector<float> needed(static_cast<std::size_t>(R.rows()), 0.0f);
    for (int r = 0; r < R.rows(); ++r) needed[static_cast<std::size_t>(r)] = static_cast<float>(org::rowSum(R, r));
    // The divisor is the case of an agent on all tasks with each task needing all skills: 4 tasks
    // and 5 skills give 20.
    gm::utils::addNormalized(values, needed, static_cast<float>(A.cols()) * skills);
    ++count;
    // The symmetric difference between what the agent has and what its
    // tasks need.
    std::vector<float> mismatch(static_cast<std::size_t>(S.rows()), 0.0f);
    // Common skills are contained in both entry counts, so they are taken off twice. An agent that
    // has {0, 2} and needs {2, 3, 5} gets 2 + 3 - 2 * 1 = 3, for the skills 0, 3 and 5.
    for (int r = 0; r < S.rows(); ++r)
        mismatch[static_cast<std::size_t>(r)] = static_cast<float>(
            S.innerVector(r).nonZeros() + R.innerVector(r).nonZeros() - 2 * commonColumns(S, R, r));
    gm::utils::addNormalized(values, mismatch, skills);
    ++count;
    return true;
}

template <class N>
bool CNetMeasuresT<N>::cognitiveLoadTaskDependence(std::vector<float>& values, int& count) const
{
    GraphsConstIterator a, t;
    // Task dependence is optional: without assignments or a task graph nothing is added and the
    // call succeeds.
    if (!getOptionalGraph(kvr::MMPT, a) || !getOptionalGraph(kvr::MMT, t)) return true;
    BoolGraph D;
    // A dependence counts in both directions, whichever one is stored. The diagonal goes
    // afterwards so that a task does not count as its own neighbour.
    if (!ga::symmetrize(*t, D, ga::SYMMETRIZE_MAXIMUM)) return false;
    ga::removeDiagonal(D);
    std::vector<float> staff;
    gm::edgeCount(*a, gm::DEGREE_COLUMN, staff);
    std::vector<float> y, z;
    // Two matrix-vector steps replace a chain of matrix products: y holds for each task the staff
    // on the tasks linked to it, and z adds these up over the tasks of each agent.
    if (!matrix::binarize_multiply(static_cast<const SparseMatrixT<bool>&>(D), staff, y)) return false;
    if (!matrix::binarize_multiply(static_cast<const SparseMatrixT<float>&>(*a), y, z)) return false;
    const float tasks = static_cast<float>(a->cols());
    const float agents = static_cast<float>(a->rows());
    // The largest possible z has the agent on all tasks, each linked to all the others and each
    // staffed by all agents. For 3 tasks and 4 agents that is 2 * (4 * 3) = 24.
    gm::utils::addNormalized(values, z, (tasks - 1.0f) * (agents * tasks));
    ++count;
    return true;
}

// ---- access ----------------------------------------------------------------------------

template <class N>
bool CNetMeasuresT<N>::accessIndex(const kvr::GraphType& skillType, std::vector<float>& values) const
{
    // Gives 1 to an agent that has one contact and is the sole holder of some skill, and to that
    // contact, through whom others reach the skill. The remaining agents stay at 0.
    GraphsConstIterator aa, s;
    if (!getGraph(kvr::MMP, aa) || !getGraph(skillType, s)) return false;
    const int n = aa->rows();
    if (s->rows() != n) return false;
    const Sparse S = org::toSparse(*s, Cells::Stored);
    const std::vector<float> holders = columnEntries(S);
    values.assign(static_cast<std::size_t>(n), 0.0f);
    for (int agent = 0; agent < n; ++agent) {
        if (values[static_cast<std::size_t>(agent)] == 1.0f || aa->edgeCount(agent) != 1) continue;
        // The one contact: the first stored column, a self-loop skipped when
        // self-loops do not count.
        int contact = -1;
        // The walk has to skip the same links that edgeCount leaves out; otherwise a stored
        // self-loop could be taken for the contact.
        for (auto it = aa->edgesBegin(agent); it != aa->edgesEnd(agent); ++it) {
            if (it.alter() == agent && !aa->matrixProperties.diagonal) continue;
            contact = it.alter();
            break;
        }
        // contact indexes values below, so both the not-found mark -1 and an index outside the
        // agent range are dropped.
        if (contact < 0 || contact >= n) continue;
        for (Sparse::InnerIterator it(S, agent); it; ++it) {
            // The float comparison is exact here, since the counts are built by adding 1. If agent
            // 2 is linked only to agent 5 and alone holds skill 3, then values[2] and values[5]
            // both become 1.
            if (holders[static_cast<std::size_t>(it.col())] != 1.0f) continue;
            values[static_cast<std::size_t>(agent)] = 1.0f;
            values[static_cast<std::size_t>(contact)] = 1.0f;
        }
    }
    return true;
}

// This wrapper and the next differ only in the skill graph they name; the contacts come from the
// agent graph in both.
template <class N>
bool CNetMeasuresT<N>::knowledgeAccessIndex(std::vector<float>& values) const
{
    return accessIndex(kvr::MMPK, values);
}
template <class N>
bool CNetMeasuresT<N>::resourceAccessIndex(std::vector<float>& values) const
{
    return accessIndex(kvr::MMPR, values);
}

// ---- availability ----------------------------------------------------------------------

template <class N>
template <class GH, class GQ>
void CNetMeasuresT<N>::computeSufficiency(const GH& holders, const GQ& requirements, BoolGraph& out)
{
    // Sets link (i, j) when the links of requirement row j are a subset of those of holder row i.
    // Both graphs must have the same columns, or the comparison would mix different skills, so a
    // mismatch throws instead of returning false.
    if (holders.cols() != requirements.cols()) throw kvr_exception("Column sizes must be the same.");
    out.resize(holders.rows(), requirements.rows(), 0);
    for (int i = 0; i < holders.rows(); ++i)
        for (int j = 0; j < requirements.rows(); ++j)
            if (gm::isEdgeSubset(requirements, j, holders, i)) out.setEdge(i, j, true);
    // The columns drop out of the result, which runs from the holder nodes to the requirement
    // nodes. roleAvailability relies on this type when it feeds one result into the next call.
    out.id.type = kvr::GraphType(holders.id.type.source, requirements.id.type.source);
}

template <class N>
bool CNetMeasuresT<N>::computeSufficiency(const kvr::NodeSetType& holder, const kvr::NodeSetType& skill,
                                          const kvr::NodeSetType& roleLike, BoolGraph& out) const
{
    // Finds the holder x skill and roleLike x skill graphs and hands them to the template above.
    // False means that one of them was not found, while differing column counts leave as an
    // exception.
    GraphsConstIterator h, q;
    const kvr::string_lowercase none;
    if (!getGraph(network, kvr::GraphID(kvr::NodeSetID(holder), kvr::NodeSetID(skill), none), h) ||
        !getGraph(network, kvr::GraphID(kvr::NodeSetID(roleLike), kvr::NodeSetID(skill), none), q))
        return false;
    computeSufficiency(*h, *q, out);
    return true;
}

template <class N>
bool CNetMeasuresT<N>::roleAvailability(const kvr::NodeSetType& skill, BoolGraph& out, std::vector<float>& values,
                                        float& scale) const
{
    // Works in two stages: which roles an agent has the skills for, then which tasks need no role
    // beyond those. out is therefore agent x task, and values holds one centrality per agent.
    GraphsConstIterator taskRoles;
    if (!getGraph(network,
                  kvr::GraphID(kvr::NodeSetID(kvr::Task), kvr::NodeSetID(kvr::Role), kvr::string_lowercase()),
                  taskRoles))
        return false;
    BoolGraph roles;  // agent x role: the roles each agent can fill
    if (!computeSufficiency(kvr::Agent, skill, kvr::Role, roles)) return false;
    // The result of the first stage now acts as the holder graph, with roles in the place of
    // skills. An agent that can fill roles {0, 2} qualifies for a task needing {0, 2} but not for
    // one needing {1, 2}.
    computeSufficiency(roles, *taskRoles, out);
    return gm::degreeCentrality(out, true, gm::DEGREE_ROW, values, scale);
}

// Only the first stage of roleAvailability: out is agent x role, and no task x role graph is
// needed.
template <class N>
bool CNetMeasuresT<N>::roleKnowledgeAvailability(BoolGraph& out, std::vector<float>& values, float& scale) const
{
    if (!computeSufficiency(kvr::Agent, kvr::Knowledge, kvr::Role, out)) return false;
    return gm::degreeCentrality(out, true, gm::DEGREE_ROW, values, scale);
}

// The resource counterpart, also agent x role, so its rows can be compared with those of
// roleKnowledgeAvailability.
template <class N>
bool CNetMeasuresT<N>::roleResourceAvailability(BoolGraph& out, std::vector<float>& values, float& scale) const
{
    if (!computeSufficiency(kvr::Agent, kvr::Resource, kvr::Role, out)) return false;
    return gm::degreeCentrality(out, true, gm::DEGREE_ROW, values, scale);
}

template <class N>
bool CNetMeasuresT<N>::overallRoleAvailability(BoolGraph& out, std::vector<float>& values, float& scale) const
{
    BoolGraph knowledge, resource;
    // The centralities of the separate forms are thrown away. Only the combined graph is scored,
    // in the last line.
    std::vector<float> unused;
    float unusedScale = 0;
    const bool k = roleAvailability(kvr::Knowledge, knowledge, unused, unusedScale);
    const bool r = roleAvailability(kvr::Resource, resource, unused, unusedScale);
    // With both forms present an agent must qualify for a task by knowledge and by resources. With
    // only one present that form decides alone, and the method fails only when both do.
    if (k && r) {
        try {
            ga::intersectGraph(knowledge, resource, ga::UNION_BINARY, out);
        } catch (...) {
            return false;
        }
        // Both inputs are agent x task, so either type would describe the intersection. It is set
        // after the call that fills out.
        out.id.type = knowledge.id.type;
    } else if (k) {
        out = knowledge;
    } else if (r) {
        out = resource;
    } else {
        return false;
    }
    return gm::degreeCentrality(out, true, gm::DEGREE_ROW, values, scale);
}

template <class N>
bool CNetMeasuresT<N>::organizationalAvailability(BoolGraph& out, std::vector<float>& values, float& scale) const
{
    // An organization qualifies for a task when it has all the agents the task is linked to and
    // also all the resources. Unlike overallRoleAvailability, this method needs both parts and
    // returns false if either is missing.
    BoolGraph members, resources;
    if (!computeSufficiency(kvr::Organization, kvr::Agent, kvr::Task, members) ||
        !computeSufficiency(kvr::Organization, kvr::Resource, kvr::Task, resources))
        return false;
    try {
        ga::intersectGraph(members, resources, ga::UNION_BINARY, out);
    } catch (...) {
        return false;
    }
    out.id.type = members.id.type;
    return gm::degreeCentrality(out, true, gm::DEGREE_ROW, values, scale);
}

// ---- cost and power --------------------------------------------------------------------

template <class N>
bool CNetMeasuresT<N>::personnelCost(std::vector<float>& values) const
{
    // Averages one in-degree term for each agent x agent graph in the network and, where
    // available, the socio-economic power. values is the running sum and count the number of
    // terms.
    values.clear();
    int count = 0;
    for (const Graph& graph : network.graphs) {
        if (graph.id.type.source.type != kvr::Agent || graph.id.type.target.type != kvr::Agent) continue;
        std::vector<float> inDegrees;
        gm::edgeCount(graph, gm::DEGREE_IN, inDegrees);
        // The largest in-degree a node can have: the other agents, plus itself when self-loops
        // count. With 5 agents that is 4, or 5 with the diagonal.
        const float possible = static_cast<float>(graph.rows() - 1 + (graph.matrixProperties.diagonal ? 1 : 0));
        gm::utils::addNormalized(values, inDegrees, possible);
        ++count;
    }
    std::vector<float> power;
    if (agentSocioEconomicPower(power)) {
        gm::utils::add(values, power);
        ++count;
    }
    // This is reached with count 0 only if the power term failed too. Each failing exit of
    // agentSocioEconomicPower sets lastError, so the text appended here gives the second reason.
    if (count == 0) {
        lastError = "the network has no agent x agent graph, and " + lastError;
        return false;
    }
    for (float& v : values) v /= static_cast<float>(count);
    return true;
}

template <class N>
bool CNetMeasuresT<N>::agentSocioEconomicPower(std::vector<float>& values) const
{
    // The agent node set is fixed once, and graphs are then matched by its id and not just by
    // type, so values adds up rows that belong to the same agents.
    const kvr::NodeSetID agents = getNodeset(kvr::NodeSetID(kvr::Agent));
    values.clear();
    if (agents.id.empty()) {
        lastError = "no graph of the measure names an agent node set";
        return false;
    }
    // Links and columns are summed over all matching graphs before dividing, so larger graphs
    // weigh more. An agent with 4 of 10 knowledge items and 2 of 5 tasks gets 6 / 15 = 0.4.
    double total = 0;
    for (const Graph& graph : network.graphs) {
        const kvr::NodeSetType& target = graph.id.type.target.type;
        if (graph.id.type.source.id != agents.id) continue;
        if (target != kvr::Knowledge && target != kvr::Resource && target != kvr::Task) continue;
        std::vector<float> counts;
        gm::edgeCount(graph, counts);
        gm::utils::add(values, counts);
        total += graph.cols();
    }
    // Covers both no matching graph and matching graphs without columns, and keeps the division
    // below from having a zero divisor.
    if (total == 0) {
        lastError = "the network has no graph from the agent node set " + std::string(agents.id) +
                    " to knowledge, resources or tasks";
        return false;
    }
    for (float& v : values) v = static_cast<float>(static_cast<double>(v) / total);
    return true;
}

// ---- instances -------------------------------------------------------------------------

using NetMeasures = CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
using Type = kvr::GraphType;
using Floats = std::vector<float>;
using BoolGraph = NetMeasures::BoolGraph;
using SF = NetMeasures::Graph;

// Overloads are listed one by one, because each signature is a separate function to the linker.
template bool NetMeasures::potentialWorkload(const Type&, const Type&, Floats&) const;
template bool NetMeasures::potentialKnowledgeWorkload(Floats&) const;
template bool NetMeasures::potentialResourceWorkload(Floats&) const;
template bool NetMeasures::potentialWorkload(Floats&) const;
template bool NetMeasures::actualWorkload(const Type&, const Type&, Floats&) const;
template bool NetMeasures::actualKnowledgeWorkload(Floats&) const;
template bool NetMeasures::actualResourceWorkload(Floats&) const;
template bool NetMeasures::actualWorkload(Floats&) const;
template bool NetMeasures::cognitiveLoad(Floats&) const;
template bool NetMeasures::cognitiveLoadSkills(const Type&, const Type&, Floats&, int&) const;
template bool NetMeasures::cognitiveLoadTaskDependence(Floats&, int&) const;
template bool NetMeasures::accessIndex(const Type&, Floats&) const;
template bool NetMeasures::knowledgeAccessIndex(Floats&) const;
template bool NetMeasures::resourceAccessIndex(Floats&) const;
// The member template needs an instance for each pair of graph types: the BoolGraph holder serves
// the second stage of roleAvailability, the other pair serves graphs taken straight from the
// network.
template void NetMeasures::computeSufficiency<BoolGraph, SF>(const BoolGraph&, const SF&, BoolGraph&);
template void NetMeasures::computeSufficiency<SF, SF>(const SF&, const SF&, BoolGraph&);
template bool NetMeasures::computeSufficiency(const kvr::NodeSetType&, const kvr::NodeSetType&,
                                              const kvr::NodeSetType&, BoolGraph&) const;
template bool NetMeasures::roleAvailability(const kvr::NodeSetType&, BoolGraph&, Floats&, float&) const;
template bool NetMeasures::roleKnowledgeAvailability(BoolGraph&, Floats&, float&) const;
template bool NetMeasures::roleResourceAvailability(BoolGraph&, Floats&, float&) const;
template bool NetMeasures::overallRoleAvailability(BoolGraph&, Floats&, float&) const;
template bool NetMeasures::organizationalAvailability(BoolGraph&, Floats&, float&) const;
template bool NetMeasures::personnelCost(Floats&) const;
template bool NetMeasures::agentSocioEconomicPower(Floats&) const;
