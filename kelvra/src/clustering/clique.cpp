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
    positionOf.assign(static_cast<std::size_t>(n), -1);
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) all[static_cast<std::size_t>(i)] = i;
    extend(all, 0, n);
    graph = nullptr;
    positionOf.clear();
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
int CClusterCliqueT<G>::levelPosition(const std::vector<int>& old, int ce, int v) const
{
    const int at = positionOf[static_cast<std::size_t>(v)];
    return at >= 0 && at < ce && old[static_cast<std::size_t>(at)] == v ? at : -1;
}

template <class G>
void CClusterCliqueT<G>::extend(std::vector<int>& old, int ne, int ce)
{
    // Each level records where its nodes stand in `old`, so that a node's
    // neighbours among the level's sets are found from its neighbour list
    // rather than by testing it against every node of the level (which made
    // a sparse graph's top level quadratic). The deeper levels overwrite
    // these positions; they are put back on the way out.
    std::vector<std::pair<int, int> > saved;
    saved.reserve(static_cast<std::size_t>(ce));
    for (int i = 0; i < ce; ++i) {
        const int v = old[static_cast<std::size_t>(i)];
        saved.emplace_back(v, positionOf[static_cast<std::size_t>(v)]);
        positionOf[static_cast<std::size_t>(v)] = i;
    }
    struct Restore {
        std::vector<int>& positions;
        const std::vector<std::pair<int, int> >& saved;
        ~Restore()
        {
            for (const auto& entry : saved) positions[static_cast<std::size_t>(entry.first)] = entry.second;
        }
    } restore{positionOf, saved};

    const int candidates = ce - ne;
    // Candidates connected to p (p itself counts as connected, as
    // is_connected says), from whichever is shorter: p's neighbour list or
    // the candidate set.
    auto connectedCandidates = [&](int p) {
        const auto& row = graph->edges.row(p);
        int connected = 0;
        if (row.size() < static_cast<std::size_t>(candidates)) {
            const int at = levelPosition(old, ce, p);
            if (at >= ne) ++connected;
            for (std::size_t k = 0; k < row.size(); ++k) {
                const int q = row.index(k);
                if (q == p || row.value(k) == 0) continue;
                if (levelPosition(old, ce, q) >= ne) ++connected;
            }
        } else {
            for (int j = ne; j < ce; ++j)
                if (is_connected(p, old[static_cast<std::size_t>(j)])) ++connected;
        }
        return connected;
    };

    // Fixed point: the node (of either set) with the fewest candidates not
    // connected to it, the first such in `old`; only those candidates need
    // to be branched on.
    int minnod = ce;
    int nod = 0;
    int fixp = -1;
    int fixAt = -1;
    for (int i = 0; i < ce && minnod != 0; ++i) {
        const int p = old[static_cast<std::size_t>(i)];
        const int count = candidates - connectedCandidates(p);
        if (count < minnod) {
            fixp = p;
            fixAt = i;
            minnod = count;
        }
    }
    int s = 0;
    if (fixAt < ne) {
        // The last candidate not connected to the fixed point.
        for (int j = ce - 1; j >= ne; --j) {
            if (!is_connected(fixp, old[static_cast<std::size_t>(j)])) {
                s = j;
                break;
            }
        }
    } else {
        s = fixAt;
        nod = 1;
    }

    nod = minnod + nod;
    if (nod <= 0) return;  // a node of the "not" set is connected to every candidate

    std::vector<int> next;
    std::vector<int> around;
    next.reserve(static_cast<std::size_t>(ce));
    while (nod >= 1) {
        if (maxCliques != 0 && cliqueSizeStatistics.count >= static_cast<double>(maxCliques)) return;

        std::swap(old[static_cast<std::size_t>(s)], old[static_cast<std::size_t>(ne)]);
        positionOf[static_cast<std::size_t>(old[static_cast<std::size_t>(s)])] = s;
        positionOf[static_cast<std::size_t>(old[static_cast<std::size_t>(ne)])] = ne;
        const int sel = old[static_cast<std::size_t>(ne)];

        // The "not" set and the candidates connected to sel, in the order
        // they stand in `old`.
        next.clear();
        const auto& row = graph->edges.row(sel);
        if (row.size() < static_cast<std::size_t>(ce)) {
            around.clear();
            for (std::size_t k = 0; k < row.size(); ++k) {
                const int q = row.index(k);
                if (q == sel || row.value(k) == 0) continue;
                const int at = levelPosition(old, ce, q);
                if (at >= 0) around.push_back(at);
            }
            std::sort(around.begin(), around.end());
            for (const int at : around) next.push_back(old[static_cast<std::size_t>(at)]);
        } else {
            for (int i = 0; i < ce; ++i)
                if (i != ne && is_connected(sel, old[static_cast<std::size_t>(i)]))
                    next.push_back(old[static_cast<std::size_t>(i)]);
        }
        const int newne = static_cast<int>(std::lower_bound(next.begin(), next.end(), ne,
                                                            [&](int v, int bound) {
                                                                return positionOf[static_cast<std::size_t>(v)] < bound;
                                                            }) -
                                           next.begin());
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
