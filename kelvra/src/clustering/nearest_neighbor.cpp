/*
 * Clusters nodes by linking them to their nearest neighbours and running Louvain on the resulting
 * graph, trying several neighbourhood sizes k. runLouvain rates each k by how far the modularity
 * exceeds that of a randomly rewired graph, and keeps the partition with the largest difference.
 * One compute overload starts from a similarity graph and doubles k; the other ranks neighbours
 * from node attributes in parallel and tries each k up to a logarithmic limit. Both call reset
 * first, and an empty partition at the end means that no k was accepted.
 */
#include "kelvra/clustering/nearest_neighbor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <thread>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/random_init.h"
#include "pellan_utils/threads.h"

namespace kvr {
namespace graphalgs {
namespace nearest_neighbor {

// Gives each row links to its selected neighbours, so the result is generally not symmetric: i can
// choose j without being chosen in return. Only positive values are candidates, and a row may end
// up with fewer than k links. Self links take part only if the input declares a diagonal. For k
// below 1 the graph has no links.
template <class G>
void createKNearestNeighborGraph(const G& similarity, int k, G& out)
{
    const int n = similarity.rows();
    out = G(n, n);
    out.matrixProperties.symmetric = false;
    out.matrixProperties.binary = false;
    if (k < 1) return;
    const bool selfLoops = similarity.matrixProperties.diagonal;
    for (int i = 0; i < n; ++i) {
        NeighborContainer ranked(static_cast<unsigned>(k));
        for (auto it = similarity.edgesBegin(i); it != similarity.edgesEnd(i); ++it) {
            const int j = it.alter();
            if (j == i && !selfLoops) continue;
            const float v = static_cast<float>(it.value());
            if (v > 0) ranked.add(Neighbor(j, v));
        }
        for (const Neighbor& nb : ranked) out.setEdge(i, nb.index, nb.value);
    }
}

template <class G>
void applyLinkCreateMethod(ELinkCreateMethod method, G& graph)
{
    if (method != LINK_CREATE_MUTUAL) return;
    G mutual;
    if (!kvr::graphalgs::symmetrize(graph, mutual, kvr::graphalgs::SYMMETRIZE_MINIMUM))
        throw kvr_exception("applyLinkCreateMethod: could not symmetrize graph");
    // shuffleGraph refuses a graph without this flag.
    mutual.matrixProperties.symmetric = true;
    graph = std::move(mutual);
}

}  // namespace nearest_neighbor
}  // namespace graphalgs

namespace graphclusters {
namespace nearest_neighbor {

// Produces the random graph for comparison. Each row g keeps the number and the values of its
// links to lower-numbered nodes but gets new distinct partners below g: a row 3 linked to 0 and 2
// draws two of 0, 1 and 2. Diagonal entries are not carried over. out is emptied before in is
// read, so they must be different objects.
template <class G>
void shuffleGraph(const G& in, G& out)
{
    if (!in.matrixProperties.symmetric || in.rows() != in.cols())
        throw kvr_exception("shuffleGraph must be symmetric and without diagonal values");
    const int n = in.rows();
    out = G(n, n);
    out.matrixProperties = in.matrixProperties;
    // drawnIn[a] == g marks partner a as taken for row g.
    std::vector<int> drawnIn(static_cast<std::size_t>(n), -1);
    CRandomInit::Lock lock;
    for (int g = 1; g < n; ++g) {
        for (auto it = in.edgesBegin(g); it != in.edgesEnd(g); ++it) {
            if (it.alter() >= g) break;
            int partner = 0;
            // Draws again on a repeated partner. A row g has at most g links below the diagonal
            // and g possible partners, so a free one is left for each link. Stamping with the row
            // number saves clearing the array between rows.
            do {
                partner = static_cast<int>(CRandomInit::_rng.randInt(static_cast<std::uint32_t>(g - 1)));
            } while (drawnIn[static_cast<std::size_t>(partner)] == g);
            drawnIn[static_cast<std::size_t>(partner)] = g;
            out.setEdge(g, partner, it.value());
            out.setEdge(partner, g, it.value());
        }
    }
}

// Splits 0 .. n into t consecutive ranges and returns after all are done. The job runs
// concurrently on different ranges, so it may only write data belonging to its own range, and it
// must accept an empty one.
void runJobsInParallel(unsigned n, unsigned t, const std::function<void(unsigned, unsigned)>& job)
{
    // One job runs in the calling thread: a single processor starts no thread.
    if (t <= 1) {
        job(0, n);
        return;
    }
    const unsigned s = n / t;
    std::vector<std::exception_ptr> errors(t);
    std::vector<std::thread> threads;
    threads.reserve(t);
    for (unsigned i = 0; i < t; ++i) {
        const unsigned begin = i * s;
        // The last range takes the remainder: 10 items on 4 threads give 0-2, 2-4, 4-6 and 6-10.
        // With fewer items than threads s is 0 and the last thread does everything.
        const unsigned end = i + 1 == t ? n : (i + 1) * s;
        threads.emplace_back([&job, &errors, i, begin, end] {
            try {
                job(begin, end);
            } catch (...) {
                // An exception leaving a thread function would end the program, so it is stored
                // and rethrown in the calling thread after all threads have been joined. Of
                // several, the one with the lowest range wins.
                errors[i] = std::current_exception();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& error : errors)
        if (error) std::rethrow_exception(error);
}

}  // namespace nearest_neighbor
}  // namespace graphclusters
}  // namespace kvr

using kvr::graphalgs::nearest_neighbor::Neighbor;
using kvr::graphalgs::nearest_neighbor::NeighborContainer;

template <class G>
void CClusterNearestNeighbor<G>::reset()
{
    bestK = 0;
    gain = -1;
    modularity = -1;
    partition.clear();
}

// Runs the random graph first and M second, because the louvain object holds only its latest
// result and the partition copied below has to be that of M. The contents of scratch are
// overwritten. The comparison is strict, so with equal gains the k tried earlier stays.
template <class G>
bool CClusterNearestNeighbor<G>::runLouvain(unsigned k, const G& M, G& scratch)
{
    kvr::graphclusters::nearest_neighbor::shuffleGraph(M, scratch);
    if (!louvain.compute(scratch)) return false;
    const double m0 = louvain.optimalClusters().value;
    if (!louvain.compute(M)) return false;
    const double m1 = louvain.optimalClusters().value;
    if (m1 - m0 > gain) {
        gain = m1 - m0;
        modularity = m1;
        partition = louvain.optimalClusters();
        bestK = static_cast<int>(k);
        if (keepGraph) neighborGraph = M;
    }
    return true;
}

template <class G>
bool CClusterNearestNeighbor<G>::compute(const G& similarity)
{
    if (similarity.rows() != similarity.cols() || !similarity.matrixProperties.symmetric)
        throw kvr_exception("Nearest neighbor clustering requires a unimodal, symmetric similarity network.");
    reset();
    const int n = similarity.rows();
    if (n >= 3) {
        G M;
        G scratch;
        // For 10 nodes this tries k = 2, 4 and 8. With fewer than 3 nodes there is no k to try.
        for (int k = 2; k < n; k *= 2) {
            kvr::graphalgs::nearest_neighbor::createKNearestNeighborGraph(similarity, k, M);
            kvr::graphalgs::nearest_neighbor::applyLinkCreateMethod(kvr::graphalgs::nearest_neighbor::LINK_CREATE_MUTUAL,
                                                                    M);
            runLouvain(static_cast<unsigned>(k), M, scratch);
        }
    }
    return !partition.groupOf.empty();
}

template <class G>
bool CClusterNearestNeighbor<G>::compute(const CNodeSet& nodes, const kvr::graphalgs::gower::AttributeInput& input)
{
    const kvr::graphalgs::gower::GowerDirect gower(nodes, input);
    const int n = static_cast<int>(gower.nodeCount);
    int K = 0;
    if (n > 0) {
        // For 100 nodes, 3 * ln(100) is about 13.8, so K is 13. The guard above keeps log away
        // from 0.
        K = static_cast<int>(std::floor(3.0 * std::log(static_cast<double>(n))));
        if (K > n) K = n;
    }
    // Neighbours are ranked once for the largest k; each smaller k then reads the front part of
    // the same lists.
    computeAllNearestNeighbors(gower, nodes, K);
    reset();
    G A(n, n);
    G B(n, n);
    for (int k = 2; k <= K; ++k) {
        populateNearestNeighborGraph(k, A);
        if (!kvr::graphalgs::symmetrize(A, B, kvr::graphalgs::SYMMETRIZE_MINIMUM))
            throw kvr_exception("applyLinkCreateMethod: could not symmetrize graph");
        // A doubles as scratch space here, which is fine because B no longer needs it and the next
        // round rebuilds it.
        if (!runLouvain(static_cast<unsigned>(k), B, A)) return false;
    }
    return !partition.groupOf.empty();
}

template <class G>
void CClusterNearestNeighbor<G>::computeAllNearestNeighbors(const kvr::graphalgs::gower::GowerDirect& gower,
                                                            const CNodeSet& nodes, int K)
{
    const unsigned n = static_cast<unsigned>(nodes.nodeIds.size());
    // All lists exist before the threads start, and each thread fills only the lists of its own
    // nodes, so no lock is needed.
    neighbors.assign(n, std::vector<int>());
    if (K < 1) return;
    kvr::graphclusters::nearest_neighbor::runJobsInParallel(
        n, pellan_utils::threads::NProcessors(), [&](unsigned begin, unsigned end) {
            for (unsigned f = begin; f < end; ++f) {
                NeighborContainer ranked(static_cast<unsigned>(K));
                for (unsigned i = 0; i < n; ++i)
                    if (i != f)
                        ranked.add(Neighbor(static_cast<int>(i),
                                            static_cast<float>(gower(static_cast<int>(f), static_cast<int>(i)))));
                std::vector<int>& list = neighbors[f];
                for (const Neighbor& nb : ranked) list.push_back(nb.index);
            }
        });
}

template <class G>
void CClusterNearestNeighbor<G>::populateNearestNeighborGraph(int k, G& out) const
{
    const int n = static_cast<int>(neighbors.size());
    out = G(n, n);
    out.matrixProperties.symmetric = false;
    for (int j = 0; j < n; ++j) {
        const std::vector<int>& list = neighbors[static_cast<std::size_t>(j)];
        const std::size_t count = std::min(list.size(), static_cast<std::size_t>(k > 0 ? k : 0));
        // Links get weight 1, so only the choice of neighbours counts from here on, not their
        // similarity. Taking the first entries relies on the lists being ordered from best to
        // worst.
        for (std::size_t m = 0; m < count; ++m) out.setEdge(j, list[m], 1.f);
    }
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

namespace kvr {
namespace graphalgs {
namespace nearest_neighbor {
template void createKNearestNeighborGraph(const SF&, int, SF&);
template void applyLinkCreateMethod(ELinkCreateMethod, SF&);
}  // namespace nearest_neighbor
}  // namespace graphalgs
namespace graphclusters {
namespace nearest_neighbor {
template void shuffleGraph(const SF&, SF&);
}  // namespace nearest_neighbor
}  // namespace graphclusters
}  // namespace kvr

template class CClusterNearestNeighbor<SF>;
