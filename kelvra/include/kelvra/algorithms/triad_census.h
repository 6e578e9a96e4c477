#pragma once
// The triad census: how many node triples of a graph fall in each of the 16
// directed triad types, by Batagelj and Mrvar's subquadratic algorithm. Each
// adjacent pair is visited once and its two neighbour rows merged; the empty
// triads (003) come from the closed formula, never from the n^3 triples.
//
// Types are numbered 1 to 16 in the MAN order of Holland and Leinhardt:
// 1 = 003, 2 = 012, 3 = 102, 4 = 021D, 5 = 021U, 6 = 021C, 7 = 111D,
// 8 = 111U, 9 = 030T, 10 = 030C, 11 = 201, 12 = 120D, 13 = 120U, 14 = 120C,
// 15 = 210, 16 = 300.
//
// Instantiated for G = CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <cstdint>
#include <vector>

namespace kvr {
namespace graphalgs {

// The triad type of each 6-bit triad code (see TriadCensus::MergeEventHandler::tricode).
extern const std::vector<int> TriadCodeToType;
// 1 .. 16: the types listed for a directed graph.
extern const std::vector<int> TriadCensusIndices;
// 1, 3, 11, 16: the only types an undirected graph can have.
extern const std::vector<int> SymmetricTriadCensusIndices;

template <class G>
class TriadCensus {
public:
    struct Census {
        // 17 entries: entry 0 stays 0, entry t counts the triads of type t.
        std::vector<std::uint64_t> counts = std::vector<std::uint64_t>(17, 0);
        bool undirected = false;  // the graph's flag
    };

    // The third nodes of one visited adjacent pair (first > second), each
    // handed to addNode once, in ascending order.
    struct MergeEventHandler {
        MergeEventHandler(std::vector<std::uint64_t>& census, const G& graph, const G& symmetric);

        // Counts the triad (first, second, node) unless it belongs to another
        // pair's turn; every node counts as a neighbour of the pair.
        void addNode(int node);
        // [a->b] + 2[b->a] + 4[a->c] + 8[c->a] + 16[b->c] + 32[c->b], each
        // bracket 1 when the graph stores that entry.
        int tricode(const G& g, int a, int b, int c) const;

        // The union walk of the two rows (kvr::graphalgs::visitors::edges_union).
        template <class It>
        void edgeInOnlyA(int, const It& it)
        {
            addNode(it.alter());
        }
        template <class It>
        void edgeInOnlyB(int, const It& it)
        {
            addNode(it.alter());
        }
        template <class It>
        void edgeInBoth(int, const It& it, const It&)
        {
            addNode(it.alter());
        }

        int first = -1;
        int second = -1;
        int neighbourCount = 0;
        int lastNode = -1;
        std::vector<std::uint64_t>& census;
        const G& graph;      // the input graph: decides the triad types
        const G& symmetric;  // its undirected view: decides adjacency
    };

    // False for a graph that is not square. Self-loops are not ties between
    // two nodes and take no part.
    bool compute(const G& graph, Census& out) const;
};

}  // namespace graphalgs
}  // namespace kvr
