#pragma once
// Maximal clique enumeration on an undirected graph: Bron-Kerbosch in its
// fixed-point form (each level only branches on the pivot's non-neighbours).
// Every maximal clique of at least `minCliqueSize` nodes (a negative minimum
// admits none) is counted into the per-node tallies and size statistics,
// handed to the callback and, when asked, stored. Cliques list node indices
// in the order the search chose them.
//
// Instantiated for CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <vector>

#include "kelvra/model/sparse_graph.h"
#include "kelvra/statistics/descriptive_statistics.h"

template <class G>
class CClusterCliqueT {
public:
    // Receives every reported clique, on the calling thread, during the
    // search.
    class ICallBack {
    public:
        virtual ~ICallBack() = default;
        virtual void operator()(const std::vector<int>& clique) = 0;
    };

    // Builds a co-clique membership graph: row a gets column b for every
    // ordered pair of distinct members of a reported clique (once, however
    // many cliques the pair shares). The owner sizes `coCliqueMembers` (one
    // row per node; any boolean sparse graph) before the search; a matrix
    // with no rows, or none at all, throws
    // "CoCliqueMembers element is not initialized.".
    class CallBack : public ICallBack {
    public:
        CallBack() = default;
        explicit CallBack(SparseMatrixT<bool>* members) : coCliqueMembers(members) {}
        void operator()(const std::vector<int>& clique) override;

        SparseMatrixT<bool>* coCliqueMembers = nullptr;
    };

    // False unless the graph is flagged undirected and has at least 2 nodes.
    // The statistics and stored cliques accumulate over calls on one object
    // (`maxCliques` counts against that total); the per-node vectors are
    // reset.
    bool compute(const G& graph);

    // One level of the search: old[0, ne) is the "not" set, old[ne, ce) the
    // candidates.
    void extend(std::vector<int>& old, int ne, int ce);
    // The tallies of one reported clique.
    void updateCount(const std::vector<int>& clique);
    // True when a == b or the graph holds a stored non-zero entry (a, b).
    bool is_connected(int a, int b) const;

private:
    // The position of `v` in a level's old[0, ce), or -1 when it is not there.
    int levelPosition(const std::vector<int>& old, int ce, int v) const;

    std::vector<int> currentClique;
    const G* graph = nullptr;
    // Per node, its position in the current level's `old` (see extend).
    std::vector<int> positionOf;

public:
    ICallBack* callBack = nullptr;
    int minCliqueSize = 0;
    // When not zero the search stops once this many cliques were reported.
    int maxCliques = 0;
    bool storeCliques = false;
    CRunningStatistics cliqueSizeStatistics;
    std::vector<std::vector<int> > storedCliques;
    // Per node, the size of the largest reported clique holding it (0: none).
    std::vector<int> largestCliqueSize;
    // Per node, the number of reported cliques holding it.
    std::vector<int> cliquesPerNode;
};
