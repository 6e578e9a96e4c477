#include "kelvra/clustering/clique.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "kelvra/kvr_exception.h"

template <class G>
void CClusterCliqueT<G>::CallBack::operator()(const std::vector<int>& clique)
{
    if (coCliqueMembers == nullptr || coCliqueMembers->rows() == 0)
        throw kvr_exception("CoCliqueMembers element is not initialized.");
    for (const int a : clique)
        for (const int b : clique)
            if (a != b) coCliqueMembers->setEdge(a, b, true);
}

template <class G>
bool CClusterCliqueT<G>::compute(const G& g)
{
    const int n = g.rows();
    if (!g.matrixProperties.symmetric || n < 2 || g.cols() != n) return false;
    graph = &g;
    largestCliqueSize.assign(static_cast<std::size_t>(n), 0);
    cliquesPerNode.assign(static_cast<std::size_t>(n), 0);
    currentClique.clear();
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) all[static_cast<std::size_t>(i)] = i;
    extend(all, 0, n);
    graph = nullptr;
    return true;
}

template <class G>
bool CClusterCliqueT<G>::is_connected(int a, int b) const
{
    if (a == b) return true;
    const auto& row = graph->edges.row(a);
    const std::ptrdiff_t pos = row.find(b);
    return pos >= 0 && row.value(static_cast<std::size_t>(pos)) != 0;
}

template <class G>
void CClusterCliqueT<G>::extend(std::vector<int>& old, int ne, int ce)
{
    // Fixed point: the node (of either set) with the fewest candidates not
    // connected to it; only those candidates need to be branched on.
    int minnod = ce;
    int nod = 0;
    int fixp = -1;
    int s = 0;
    for (int i = 0; i < ce && minnod != 0; ++i) {
        const int p = old[static_cast<std::size_t>(i)];
        int count = 0;
        int pos = -1;
        for (int j = ne; j < ce && count < minnod; ++j) {
            if (!is_connected(p, old[static_cast<std::size_t>(j)])) {
                ++count;
                pos = j;
            }
        }
        if (count < minnod) {
            fixp = p;
            minnod = count;
            if (i < ne) {
                s = pos;
            } else {
                s = i;
                nod = 1;
            }
        }
    }

    nod = minnod + nod;
    if (nod <= 0) return;  // a node of the "not" set is connected to every candidate

    std::vector<int> next;
    next.reserve(static_cast<std::size_t>(ce));
    while (nod >= 1) {
        if (maxCliques != 0 && cliqueSizeStatistics.count >= static_cast<double>(maxCliques)) return;

        std::swap(old[static_cast<std::size_t>(s)], old[static_cast<std::size_t>(ne)]);
        const int sel = old[static_cast<std::size_t>(ne)];

        next.clear();
        for (int i = 0; i < ne; ++i)
            if (is_connected(sel, old[static_cast<std::size_t>(i)])) next.push_back(old[static_cast<std::size_t>(i)]);
        const int newne = static_cast<int>(next.size());
        for (int i = ne + 1; i < ce; ++i)
            if (is_connected(sel, old[static_cast<std::size_t>(i)])) next.push_back(old[static_cast<std::size_t>(i)]);
        const int newce = static_cast<int>(next.size());

        currentClique.push_back(sel);
        if (newce == 0) {
            // The size is a count: a negative minimum, widened with its sign,
            // is larger than any count and so admits no clique.
            if (currentClique.size() >= static_cast<std::size_t>(static_cast<std::ptrdiff_t>(minCliqueSize))) {
                updateCount(currentClique);
                if (callBack != nullptr) (*callBack)(currentClique);
                if (storeCliques) storedCliques.push_back(currentClique);
            }
        } else if (newne < newce) {
            extend(next, newne, newce);
        }
        currentClique.pop_back();
        ++ne;

        if (nod > 1) {
            s = ne;
            while (s < ce && is_connected(fixp, old[static_cast<std::size_t>(s)])) ++s;
            if (s == ce) return;
        }
        --nod;
    }
}

template <class G>
void CClusterCliqueT<G>::updateCount(const std::vector<int>& clique)
{
    const int size = static_cast<int>(clique.size());
    cliqueSizeStatistics += static_cast<double>(size);
    for (const int v : clique) {
        int& largest = largestCliqueSize[static_cast<std::size_t>(v)];
        largest = std::max(largest, size);
        ++cliquesPerNode[static_cast<std::size_t>(v)];
    }
}

template class CClusterCliqueT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
