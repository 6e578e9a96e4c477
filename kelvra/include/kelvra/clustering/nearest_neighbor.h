#pragma once
// Nearest-neighbour clustering: k-nearest-neighbour graphs for a series of
// k, each reduced to its mutual links and clustered by Louvain; the k whose
// clustering beats a randomly rewired copy of the same graph by the largest
// modularity margin wins. Similarity comes from a symmetric similarity
// graph or from node attributes (Gower similarity).
//
// Defined in the library for the sparse float graph.

#include <functional>
#include <vector>

#include "kelvra/clustering/gower.h"
#include "kelvra/clustering/louvain.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/ranking.h"

class CNodeSet;

namespace kvr {
namespace graphalgs {
namespace nearest_neighbor {

// A ranked neighbour; neighbours compare by value alone.
struct Neighbor {
    Neighbor() = default;
    Neighbor(int index_, float value_) : index(index_), value(value_) {}
    bool operator<(const Neighbor& other) const { return value < other.value; }
    bool operator>(const Neighbor& other) const { return value > other.value; }

    int index = 0;
    float value = 0;
};

// At most K neighbours, most similar first; equal values keep the order
// they were added in.
using NeighborContainer = kvr::rank::SortedContainerT<Neighbor, std::greater<Neighbor> >;

enum ELinkCreateMethod : int {
    LINK_CREATE_MUTUAL = 0,  // keep a link only when both directions exist
};

// out (n x n, directed, weighted): per row the k largest positive values
// (the lower column first among equals; the diagonal only when the graph
// allows self-loops).
template <class G>
void createKNearestNeighborGraph(const G& similarity, int k, G& out);

// Mutual links: the graph becomes its intersection with its transpose (the
// larger value of a pair), undirected. Other methods change nothing. Throws
// "applyLinkCreateMethod: could not symmetrize graph" for a non-square graph.
template <class G>
void applyLinkCreateMethod(ELinkCreateMethod method, G& graph);

}  // namespace nearest_neighbor
}  // namespace graphalgs

namespace graphclusters {
namespace nearest_neighbor {

// A random null model: every node keeps the number and values of its links
// to lower-numbered nodes, with distinct partners drawn uniformly among the
// lower-numbered nodes from the shared generator. Throws "shuffleGraph must
// be symmetric and without diagonal values" for an input not flagged
// undirected or not square.
template <class G>
void shuffleGraph(const G& in, G& out);

// job(begin, end) over 0 .. n - 1 on t threads: thread i gets
// [i x floor(n / t), (i + 1) x floor(n / t)), the last thread up to n.
// Every exception is caught in its thread; once all threads are joined the
// first one (in thread order) is rethrown here.
void runJobsInParallel(unsigned n, unsigned t, const std::function<void(unsigned, unsigned)>& job);

}  // namespace nearest_neighbor
}  // namespace graphclusters
}  // namespace kvr

template <class G>
class CClusterNearestNeighbor {
public:
    CClusterNearestNeighbor() = default;

    // Graph path: the rows of a square, undirected similarity graph; k = 2,
    // 4, 8, ... below n. True when a best partition was found.
    bool compute(const G& similarity);
    // Attribute path: Gower similarity of the listed attributes; k = 2 ..
    // floor(3 ln n). False when a Louvain run fails or no partition was found.
    bool compute(const CNodeSet& nodes, const kvr::graphalgs::gower::AttributeInput& input);

    // One trial of k on the mutual neighbour graph M (scratch: the shuffled
    // twin). False when a Louvain run fails.
    bool runLouvain(unsigned k, const G& M, G& scratch);
    // Per node its K most similar other nodes, most similar first.
    void computeAllNearestNeighbors(const kvr::graphalgs::gower::GowerDirect& gower, const CNodeSet& nodes, int K);
    // out: 1 from every node to the first k of its neighbours; directed.
    void populateNearestNeighborGraph(int k, G& out) const;

    bool keepGraph = false;
    G neighborGraph;
    CClusterLouvainT<G> louvain;
    std::vector<std::vector<int> > neighbors;
    kvr::graphalgs::Partition partition;
    double gain = -1;
    double modularity = -1;
    int bestK = 0;

private:
    void reset();
};
