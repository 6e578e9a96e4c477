/*
 * Peels a graph level by level: at level k the nodes with k or fewer remaining links are removed,
 * along with those that drop that low as a result, and the survivors move on to level k + 1.
 * computeDegrees counts the links once; afterwards removeNodes keeps the counts current through
 * updateAlterDegrees, so no level recounts the graph. updateCores stamps the survivors and
 * collects the seeds for the next removal. These steps share activeNodes, whose entries only
 * change from true to false during a run.
 */
#include "kelvra/clustering/k_cores.h"

#include <cstddef>
#include <utility>

#include "kelvra/model/sparse_graph.h"

namespace gm = kvr::graphmeasures;

namespace {

// A directed graph counted by the undirected type has no single removal
// side; it is peeled as the total degree, which counts the same ends.
gm::EDegreeType effectiveType(gm::EDegreeType type, bool undirected)
{
    if (!undirected && type == gm::DEGREE_UNDIRECTED) return gm::DEGREE_TOTAL;
    return type;
}

bool countedType(gm::EDegreeType type)
{
    return type == gm::DEGREE_IN || type == gm::DEGREE_OUT || type == gm::DEGREE_TOTAL ||
           type == gm::DEGREE_UNDIRECTED;
}

}  // namespace

// For a directed graph, second has to hold the links of graph reversed; for an undirected one only
// its shape is looked at. Example: a triangle with one pendant node has degrees 2, 2, 3 and 1. All
// four nodes survive to level 1, the pendant is then peeled, three reach level 2 and none reaches
// level 3. The core numbers are 2, 2, 2 and 1, and coreSizes reads 4, 4, 3, 0.
template <class G>
bool CClusterKCoresT<G>::compute(EDegreeType type, const G& graph, const G& second)
{
    const int n = graph.rows();
    if (n != graph.cols() || second.rows() != second.cols() || n < 2) return false;
    const std::size_t size = static_cast<std::size_t>(n);

    activeNodes.assign(size, true);
    cores.groupOf.assign(size, 0);
    coreSizes.assign(size, 0u);

    std::vector<float> degrees;
    computeDegrees(type, graph, degrees);

    std::vector<int> shell;
    int m = updateCores(0, degrees, cores, shell);
    int k = 0;
    while (m > 0) {
        // The total degree of a directed graph can exceed n - 1, and so can
        // its core numbers.
        if (static_cast<std::size_t>(k) >= coreSizes.size()) coreSizes.resize(static_cast<std::size_t>(k) + 1, 0u);
        // Counts all nodes that reach level k, including those that go on to higher levels.
        coreSizes[static_cast<std::size_t>(k)] = static_cast<unsigned>(m);
        removeNodes(type, graph, second, shell, k, degrees);
        m = updateCores(k + 1, degrees, cores, shell);
        ++k;
    }
    return true;
}

template <class G>
void CClusterKCoresT<G>::computeDegrees(EDegreeType type, const G& graph, std::vector<float>& degrees)
{
    const int n = graph.rows();
    degrees.assign(static_cast<std::size_t>(n), 0.0f);
    const bool undirected = graph.matrixProperties.symmetric;
    type = effectiveType(type, undirected);
    // With any other type the degrees stay zero, so all nodes are peeled at level 0.
    if (!countedType(type)) return;
    const bool in = !undirected && (type == gm::DEGREE_IN || type == gm::DEGREE_TOTAL);
    const bool out = !undirected && (type == gm::DEGREE_OUT || type == gm::DEGREE_TOTAL);
    for (int r = 0; r < n; ++r) {
        for (auto e = graph.edgesBegin(r), end = graph.edgesEnd(r); e != end; ++e) {
            const int c = e.alter();
            if (c == r) continue;
            // Stopping at the first column above r requires the columns of a row to be in
            // ascending order.
            if (undirected) {
                if (c > r) break;  // each link once, from its lower-triangle copy
                degrees[static_cast<std::size_t>(r)] += 1;
                degrees[static_cast<std::size_t>(c)] += 1;
                continue;
            }
            if (in) degrees[static_cast<std::size_t>(c)] += 1;
            if (out) degrees[static_cast<std::size_t>(r)] += 1;
        }
    }
}

// Overwrites the level of each survivor, so the value left at the end is the highest level the
// node reached. The shell needs only nodes exactly at k, since removeNodes has already taken those
// below. Degrees are whole numbers, which makes the float equality test exact up to 2^24.
template <class G>
int CClusterKCoresT<G>::updateCores(int k, const std::vector<float>& degrees, kvr::graphalgs::Partition& result,
                                    std::vector<int>& shell)
{
    shell.clear();
    int count = 0;
    const float level = static_cast<float>(k);
    for (std::size_t v = 0; v < degrees.size(); ++v) {
        if (!activeNodes[v] || degrees[v] < level) continue;
        result.groupOf[v] = k;
        ++count;
        if (degrees[v] == level) shell.push_back(static_cast<int>(v));
    }
    return count;
}

// Removing a node lowers the in-degree of the nodes it points to, found in its row of graph, and
// the out-degree of the nodes pointing to it, found in its row of second. The total degree needs
// both passes.
template <class G>
void CClusterKCoresT<G>::removeNodes(EDegreeType type, const G& graph, const G& second,
                                     const std::vector<int>& shell, int k, std::vector<float>& degrees)
{
    const bool undirected = graph.matrixProperties.symmetric;
    type = effectiveType(type, undirected);
    const bool first = undirected || type == gm::DEGREE_IN || type == gm::DEGREE_TOTAL;
    const bool transposed = !undirected && (type == gm::DEGREE_OUT || type == gm::DEGREE_TOTAL);
    std::vector<int> stack(shell);
    while (!stack.empty()) {
        const int r = stack.back();
        stack.pop_back();
        // A node can be on the stack more than once: at k = 2 a count falling from 3 to 2 and then
        // to 1 pushes it twice. Only the first pop may lower its neighbours.
        if (!activeNodes[static_cast<std::size_t>(r)]) continue;
        // Cleared before the neighbours are visited, so that a self link, which was not counted in
        // the degrees, is not subtracted either.
        activeNodes[static_cast<std::size_t>(r)] = false;
        if (first) updateAlterDegrees(graph, k, r, stack, degrees);
        if (transposed) updateAlterDegrees(second, k, r, stack, degrees);
    }
}

template <class G>
void CClusterKCoresT<G>::updateAlterDegrees(const G& g, int k, int node, std::vector<int>& stack,
                                            std::vector<float>& degrees)
{
    const float level = static_cast<float>(k);
    for (auto e = g.edgesBegin(node), end = g.edgesEnd(node); e != end; ++e) {
        const std::size_t m = static_cast<std::size_t>(e.alter());
        if (!activeNodes[m]) continue;
        degrees[m] -= 1;
        if (degrees[m] <= level) stack.push_back(static_cast<int>(m));
    }
}

template class CClusterKCoresT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
