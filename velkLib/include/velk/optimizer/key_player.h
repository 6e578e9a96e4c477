#pragma once
// Key-player sets of one graph, found by greedy combinatorial search: the
// set from which every other node is closest (reach) and the set whose
// removal breaks the graph apart the most (fragmentation). The search runs
// single swaps from a starting set chosen by centrality, then a number of
// random restarts each followed by the same local search, keeping the best.
//
// A node set is a vector with one entry per node: 1 for a member, else 0.
// Random draws come from the shared generator under its lock.

#include <vector>

#include "kelvra/measures/geodesic.h"
#include "velk/netcache/long_work.h"

class CGreedyCombinatorial {
public:
    class Function {
    public:
        virtual ~Function() = default;
        virtual double operator()(const std::vector<int>& set) const = 0;
    };

    class ProgressCallBack {
    public:
        virtual ~ProgressCallBack() = default;
        virtual void operator()(const int& percent) const = 0;
    };

    // A local search from `start`, then `iterations` random restarts; the
    // best set and its score. False, score 0 and `best` untouched, when the
    // set size is negative or above the number of nodes, or no function is set.
    // Tells `swapProgress` "<name>: k of n swaps": n is every swap of a member
    // for a non-member the rounds try; when the restarts draw their sizes
    // (set size 0) a round's swaps join n as the round starts.
    bool maximize(const std::vector<int>& start, std::vector<int>& best, double& score) const;
    // One pass of single swaps (member out, non-member in), applying the last
    // of the swaps that score at least as well as the best so far. `start`
    // and `result` may be the same vector.
    bool maximizeLocalReplace(const std::vector<int>& start, std::vector<int>& result, double& score) const;
    // Whether y beats x: a higher score, or an equal score with fewer members.
    bool isBetter(const std::vector<int>& x, const double& xScore, const std::vector<int>& y,
                  const double& yScore) const;
    void progressUpdate(int percent) const;
    // Whether the vector has at least setSize entries; searches nothing.
    bool maximizeExhaustive(std::vector<int>& set, double& score) const;

    int iterations = 100;  // random restarts
    int setSize = 0;       // 0: each restart draws its size from 0 to n
    const Function* function = nullptr;
    const ProgressCallBack* progressCallBack = nullptr;
    // Who hears how many swaps maximize has tried (no listener: nobody).
    velk::LongWork swapProgress;
};

// Compiled for G = CSparseGraphT<float, float, SparseMatrixT<float> >.
template <class G>
class CKeyPlayer {
public:
    // The fragmentation of the graph without the set.
    class NegFunc : public CGreedyCombinatorial::Function {
    public:
        double operator()(const std::vector<int>& set) const override;
        G graph;
    };

    // The distance-weighted reach of the set.
    class PosFunc : public CGreedyCombinatorial::Function {
    public:
        double operator()(const std::vector<int>& set) const override;
        CGeodesicsT<G> geodesics;
    };

    // Reach: geodesics of the graph (a directed one symmetrised by the
    // maximum), starting set by closeness. False when the closeness or the
    // geodesics cannot be computed, or the search refuses.
    bool computePositive(const G& graph, std::vector<int>& set, double& score);
    // Fragmentation: as reach, on a copy of the (symmetrised) graph, starting
    // set by betweenness.
    bool computeNegative(const G& graph, std::vector<int>& set, double& score);
    // The first setSize nodes by descending centrality (at most n).
    void computeStartingPoint(const std::vector<float>& centrality, std::vector<int>& start);

    NegFunc negFunc;
    PosFunc posFunc;
    CGreedyCombinatorial search;
    // Where the centrality pass that picks the starting set tells how far it
    // is (no listener: nowhere).
    velk::LongWork centralityProgress;
};
