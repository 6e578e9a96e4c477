/*
 * Turns a graph into per-node k-core and structural-hole figures. The StructuralHolesData
 * constructor prepares a symmetric view of the graph plus two reciprocals per node, and the
 * per-node structuralHoles reads that shared data to merge neighbouring rows. The whole-graph
 * overload builds the data once, calls the per-node one for each row and copies the answers into
 * the result vectors. k_shell stands apart: it picks the matrices for the core computation through
 * peel and reads the outcome back. The row scans rely on columns being stored in ascending order.
 */
#include "kelvra/measures/structural_holes.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/clustering/k_cores.h"

namespace kvr {
namespace graphmeasures {

namespace {

template <class G>
bool peel(CClusterKCoresT<G>& cores, const G& graph, EDegreeType type)
{
    const bool undirected = graph.matrixProperties.symmetric;
    // A symmetric graph is its own transpose, so it can fill both matrix arguments and no second
    // matrix is built.
    if (type == DEGREE_IN || undirected) return cores.compute(type, graph, graph);
    if (type == DEGREE_UNDIRECTED) {
        G symmetric;
        if (!kvr::graphalgs::symmetrize(graph, symmetric, kvr::graphalgs::SYMMETRIZE_MAXIMUM)) return false;
        return cores.compute(type, symmetric, symmetric);
    }
    G transposed;
    kvr::graphalgs::transpose(graph, transposed);
    return cores.compute(type, graph, transposed);
}

}  // namespace

// Returns false before touching either vector when the graph is not unimodal or the core
// computation fails. A node in group 2 gets shell 2 and the entry coreSizes[2].
template <class G, class T>
bool k_shell(const G& graph, EDegreeType type, std::vector<T>& shell, std::vector<T>& coreSize)
{
    if (!graph.unimodal()) return false;
    CClusterKCoresT<G> cores;
    if (!peel(cores, graph, type)) return false;
    const std::size_t n = cores.cores.groupOf.size();
    shell.resize(n);
    coreSize.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int k = cores.cores.groupOf[i];
        shell[i] = static_cast<T>(k);
        // A negative k wraps to a huge unsigned index here, so the bound check below gives it size
        // 0 instead of reading out of range.
        const std::size_t kk = static_cast<std::size_t>(k);
        coreSize[i] = static_cast<T>(kk < cores.coreSizes.size() ? cores.coreSizes[kk] : 0u);
    }
    return true;
}

template <class G, class T>
StructuralHolesData<G, T>::StructuralHolesData(const G& input)
{
    if (input.matrixProperties.symmetric) {
        // A symmetric input is referenced, not copied, so it must outlive this object.
        graph = &input;
    } else {
        kvr::graphalgs::symmetrize(input, symmetrized, kvr::graphalgs::SYMMETRIZE_SUM);
        graph = &symmetrized;
    }
    const G& g = *graph;
    const int n = g.rows();
    std::vector<double> totals(static_cast<std::size_t>(n), 0.0);
    inverseMaximum.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        for (auto e = g.edgesBegin(i), end = g.edgesEnd(i); e != end; ++e) {
            const int j = e.alter();
            // Stopping instead of skipping is right only because columns ascend: after the first j
            // >= i, the rest of the row lies above the diagonal too.
            if (j >= i) break;  // each undirected tie once, the diagonal never
            const float w = static_cast<float>(e.value());
            totals[static_cast<std::size_t>(i)] += w;
            totals[static_cast<std::size_t>(j)] += w;
            float& mi = inverseMaximum[static_cast<std::size_t>(i)];
            float& mj = inverseMaximum[static_cast<std::size_t>(j)];
            // Until the loop further down inverts it, inverseMaximum holds the plain maximum.
            mi = std::max(mi, w);
            mj = std::max(mj, w);
        }
    }
    inverseTotal.assign(static_cast<std::size_t>(n), 0.0f);
    for (std::size_t i = 0; i < totals.size(); ++i) {
        // Nodes without positive ties keep 0, which makes their later products vanish and avoids
        // dividing by zero. Ties of 1 and 3 give a total of 4, so inverseTotal is 0.25 and
        // inverseMaximum 1/3.
        if (totals[i] > 0) inverseTotal[i] = static_cast<float>(1.0 / totals[i]);
        if (inverseMaximum[i] > 0) inverseMaximum[i] = 1.0f / inverseMaximum[i];
    }
}

template <class G, class T>
void StructuralHolesResult<G, T>::resize(int n, bool withGraphs)
{
    const std::size_t size = static_cast<std::size_t>(n);
    for (std::vector<T>* v : {&degree, &effectiveSize, &efficiency, &redundancy, &constraint}) v->assign(size, T(0));
    if (withGraphs) {
        redundancyGraph.resize(n, n, 0);
        constraintGraph.resize(n, n, 0);
    }
}

// For a triangle with all weights 1, ti is 0.5. Each neighbour has plain 1 and normalised 0.5, so
// it adds 0.5 to redundancy and 0.75 squared to constraint. The node ends with degree 2,
// redundancy 1, effective size 1, efficiency 0.5 and constraint 1.125.
template <class G, class T>
void structuralHoles(const StructuralHolesData<G, T>& data, int i, StructuralHolesNodeResult<T>& result)
{
    const G& g = *data.graph;
    const std::vector<float>& invTotal = data.inverseTotal;
    const double ti = invTotal[static_cast<std::size_t>(i)];
    double degree = 0;
    double redundancy = 0;
    double constraint = 0;
    const auto iBegin = g.edgesBegin(i);
    const auto iEnd = g.edgesEnd(i);
    for (auto e = iBegin; e != iEnd; ++e) {
        const int j = e.alter();
        if (j == i) continue;
        degree += 1;
        // Merge rows i and j over the third nodes q (neither i nor j):
        // plain = sum z(i,q) z(j,q), normalised = the same with 1/total(q).
        double plain = 0;
        double normalised = 0;
        auto a = iBegin;
        auto b = g.edgesBegin(j);
        const auto bEnd = g.edgesEnd(j);
        // Both rows are walked once in step, so the cost is the sum of their lengths; unsorted
        // columns would make the merge miss common neighbours.
        while (a != iEnd && b != bEnd) {
            const int qa = a.alter();
            const int qb = b.alter();
            if (qa < qb) {
                ++a;
            } else if (qb < qa) {
                ++b;
            } else {
                // Diagonal entries can make i or j show up as a common column, and a self-tie must
                // not count as a third node.
                if (qa != i && qa != j) {
                    const double product = static_cast<double>(a.value()) * static_cast<double>(b.value());
                    plain += product;
                    normalised += product * invTotal[static_cast<std::size_t>(qa)];
                }
                ++a;
                ++b;
            }
        }
        redundancy += ti * data.inverseMaximum[static_cast<std::size_t>(j)] * plain;
        // Direct share of i's tie strength spent on j, plus the share that reaches j through third
        // nodes.
        const double c = ti * static_cast<double>(e.value()) + ti * normalised;
        constraint += c * c;
    }
    const double effective = degree - redundancy;
    result.degree = static_cast<T>(degree);
    result.redundancy = static_cast<T>(redundancy);
    result.constraint = static_cast<T>(constraint);
    result.effectiveSize = static_cast<T>(effective);
    // An isolated node reports efficiency 0 instead of 0/0.
    result.efficiency = static_cast<T>(degree > 0 ? effective / degree : 0.0);
}

template <class G, class T>
bool structuralHoles(const G& graph, StructuralHolesResult<G, T>& result)
{
    if (!graph.unimodal()) return false;
    const int n = graph.rows();
    result.resize(n, false);
    const StructuralHolesData<G, T> data(graph);
    StructuralHolesNodeResult<T> node;
    for (int i = 0; i < n; ++i) {
        structuralHoles(data, i, node);
        const std::size_t k = static_cast<std::size_t>(i);
        result.degree[k] = node.degree;
        result.effectiveSize[k] = node.effectiveSize;
        result.efficiency[k] = node.efficiency;
        result.redundancy[k] = node.redundancy;
        result.constraint[k] = node.constraint;
    }
    return true;
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

// The templates are defined in this source file, so other sources can link only against the types
// instantiated here.
template bool k_shell<SF, float>(const SF&, EDegreeType, std::vector<float>&, std::vector<float>&);
template class StructuralHolesData<SF, float>;
template struct StructuralHolesResult<SF, float>;
template bool structuralHoles<SF, float>(const SF&, StructuralHolesResult<SF, float>&);
template void structuralHoles<SF, float>(const StructuralHolesData<SF, float>&, int,
                                         StructuralHolesNodeResult<float>&);

}  // namespace graphmeasures
}  // namespace kvr
