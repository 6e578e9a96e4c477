#pragma once
// Union-find over the integers 0 .. n - 1, by rank with path halving.

#include <cstddef>
#include <vector>

namespace kvr {
namespace graphclusters {

class DisjointSets {
public:
    // n singletons.
    explicit DisjointSets(unsigned n = 0) { initialize(n); }

    // n singletons: parent[i] = i, rank[i] = 0.
    void initialize(unsigned n);

    // The root of x's set; halves the path on the way.
    int find(int x)
    {
        while (parent[static_cast<std::size_t>(x)] != x) {
            const int grandParent = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
            parent[static_cast<std::size_t>(x)] = grandParent;
            x = grandParent;
        }
        return x;
    }

    // Joins the sets of a and b: the root of lower rank goes under the other;
    // on equal ranks b's root goes under a's, whose rank grows by one.
    void unionSets(int a, int b)
    {
        const int ra = find(a);
        const int rb = find(b);
        if (ra == rb) return;
        unsigned& rankA = rank[static_cast<std::size_t>(ra)];
        const unsigned rankB = rank[static_cast<std::size_t>(rb)];
        if (rankA < rankB) {
            parent[static_cast<std::size_t>(ra)] = rb;
        } else {
            parent[static_cast<std::size_t>(rb)] = ra;
            if (rankA == rankB) ++rankA;
        }
    }

    std::vector<int> parent;     // parent[x] = x marks a root
    std::vector<unsigned> rank;  // meaningful at roots
};

}  // namespace graphclusters
}  // namespace kvr
