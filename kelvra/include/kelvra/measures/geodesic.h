#pragma once
// Shortest-path (geodesic) measures of a square graph in one parallel pass:
// per node betweenness, closeness, in-closeness, inverse closeness and
// in-inverse closeness with their largest possible values and (betweenness
// and the two closeness forms) Freeman centralizations, per-node reach
// counts, distance totals and eccentricities, the diameter and the average
// reachable distance. One single-source search runs from every source; the
// sources are cut into contiguous slices over the threads, each thread
// accumulates a private partial result (in double precision) and the partial
// results are added in thread order, then rounded to float once. The same
// thread count therefore gives bit-identical results.
//
// A node that a source cannot reach is charged the unreachable distance
// D = n x the largest edge length (weighted search) or D = n (search by hops).
//
// Also: CGeodesicsT, a serial all-pairs table of hop distances with reach
// groups and eccentricities.
//
// Instantiated for the working graph CSparseGraphT<float, float,
// SparseMatrixT<float> > with float results.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algorithms/breadth_first_search.h"
#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/progress.h"

namespace kvr {
namespace parallel {
namespace graphmeasures {
namespace geodesic {

// The rows of a graph in one block, each entry its column beside its value.
// A search that visits most rows of a graph once per source pays a cache
// miss for each row kept apart; one block, shared by the threads, stays in
// the caches.
struct RowBlock {
    struct Entry {
        int column;
        float value;
    };
    std::vector<std::size_t> offsets;  // n + 1: row r is [offsets[r], offsets[r + 1])
    std::vector<Entry> entries;
};

// The input of a geodesic pass.
template <class G>
struct WorkerCapital {
    const G* graph = nullptr;
    // The largest number of edges a counted path may have; 0: no limit.
    double radius = 0;
    // In a weighted search an edge's length is 1/value.
    bool inverted = false;
    // Edge values as lengths (ignored on a graph whose values are all 0 or 1).
    bool weighted = false;
    // Count shortest paths and accumulate betweenness.
    bool betweenness = false;
    // Empty, or one entry per node: nodes whose entry is 1 are the sources;
    // only nodes whose entry is not 0 may lie on a path.
    std::vector<int> nodeMask;
    // Where the pass tells how many sources are done ("<progressName>: k of
    // n nodes"), from the calling thread under progressTiming; null: nowhere.
    ProgressListener* progress = nullptr;
    std::string progressName;
    ProgressTiming progressTiming;
    // The graph's rows for a search by values without path counts, laid out
    // once by geodesicMeasures for all its threads; a worker whose input has
    // none lays out its own.
    std::shared_ptr<const RowBlock> rowBlock;
};

// The row block of the input's graph.
template <class G>
std::shared_ptr<const RowBlock> layOutRows(const WorkerCapital<G>& input);

// One centrality measure: raw values with the largest value a node can
// reach (callers divide by it to normalise) and the Freeman centralization
// of the normalised values.
template <class T>
struct CentralityValue {
    bool valid = false;
    std::vector<T> values;
    T maximum = 0;
    T centralization = 0;
};

template <class T>
struct Result {
    std::uint64_t nodeCount = 0;
    // The length D charged for a node that cannot be reached.
    T unreachableDistance = 0;
    CentralityValue<T> betweenness;
    CentralityValue<T> closeness;
    CentralityValue<T> inCloseness;
    CentralityValue<T> inverseCloseness;
    CentralityValue<T> inInverseCloseness;
    // Per source: the other nodes it reaches, the sum of their distances and
    // the largest of them (0 when it reaches none).
    std::vector<int> reachCounts;
    std::vector<T> distanceSums;
    std::vector<T> eccentricities;
    // Every ordered pair of distinct nodes is reachable.
    bool connected = false;

    // n nodes: D = 0, every measure valid with n zeros, the per-source
    // vectors n zeros.
    void resize(std::uint64_t n);
    // D becomes the larger of the two; every vector is added element-wise.
    void add(const Result& other);
    // Every field of another precision, rounded once.
    template <class U>
    void assign(const Result<U>& other);

    // The largest eccentricity when connected (0 without nodes), otherwise D.
    T diameter() const;
    // The sum of distanceSums over the sum of reachCounts; 0 without nodes
    // or reached pairs.
    T averageReachableDistance() const;
};

// One per thread: its search structures, the dependency scratch vector and
// the thread's partial result, all allocated once.
//
// A search by values that counts paths runs the breadth-first search object
// `search` (Dijkstra). One that does not (closeness and its forms alone)
// runs the worker's own Dijkstra search with the same rules (the order by
// (distance, node), the tolerance, the first-reach depth and the hop limit,
// the mask, zero-length and infinite edges) on one record per node
// (distance and first-reach depth), a bit per settled node, the graph's rows
// in one block and a four-way heap of (distance, node). A search by hops,
// the engine's most frequent and largest case, runs the worker's own first-in
// first-out search with the same rules (every stored entry is an edge, the
// mask, the hop limit, the visiting order) on compact per-node arrays laid
// out for it: the hop distances alone in the array read for every edge, path
// count, dependency and predecessor slots together in a second. Each search
// puts back only the nodes it reached, so it costs what it reaches.
template <class G>
class Worker {
public:
    using WorkerInput = WorkerCapital<G>;
    using WorkerOutput = Result<double>;
    using Task = IndexTask;

    explicit Worker(const WorkerCapital<G>& input);

    // One source: its search, the reverse walk over the visited nodes and
    // the accumulation into the partial result. Throws kvr_exception
    // "Could not compute single source shortest paths for node <s>" when the
    // search refuses.
    const Result<double>& operator()(Task task);
    const Result<double>& output() const { return partial; }

    const WorkerCapital<G>* capital;
    kvr::graphalgs::BreadthFirstSearchT<G> search;
    std::vector<double> dependencies;
    Result<double> partial;
    // Set by a pass that shares its sources out: a search by values without
    // path counts lists the in-form terms of its source here, (node,
    // distance), instead of adding them to the partial result.
    bool listInForms = false;
    std::vector<std::pair<int, double> > inFormTerms;

    // True when the worker runs its own search by values (no path counts).
    bool searchesByValuesAlone() const { return compactValues; }

private:
    struct HopNode {
        double pathCount = 0;
        double dependency = 0;
        std::int64_t firstPredecessor = 0;  // slot of the node's first predecessor
        std::int64_t predecessorCount = 0;
    };

    struct ValueNode {
        double distance;
        int depth;  // hops of the first reach
    };
    struct HeapEntry {
        double distance;
        int node;
    };

    void searchByValues(int source);
    template <bool masked>
    void searchByValuesCompact(int source);
    void heapPush(int node, double distance);
    // The next node to settle, marked settled.
    int heapPop();
    void searchByHops(int source);
    // What one source's walk adds up over the nodes it reached, the
    // unreached ones counted at the unreachable distance.
    struct SourceTotals {
        SourceTotals(std::size_t unreached, double unreachableDistance)
            : total(static_cast<double>(unreached) * unreachableDistance)
        {
        }
        void add(double d)
        {
            ++reached;
            distanceSum += d;
            eccentricity = std::max(eccentricity, d);
            total += d;
            inverseTotal += 1.0 / d;
        }
        double total;
        double inverseTotal = 0;
        double distanceSum = 0;
        double eccentricity = 0;
        int reached = 0;
    };
    // The per-source totals of the walk every search ends with.
    void finishSource(int source, const SourceTotals& totals);

    bool byHops;
    bool compactValues;  // a search by values without path counts
    bool inForms;  // accumulate the in-closeness forms per source
    std::vector<ValueNode> valueNodes;
    std::vector<HeapEntry> valueHeap;
    std::vector<int> heapPlace;  // per node its place in valueHeap, -1 outside
    std::vector<int> valueTouched;  // every node the search gave a distance
    // One bit per node: settled. Most edges of a search lead to settled
    // nodes; a row is first sifted through these bits (small enough to stay
    // in the nearest cache) and only the rest is looked at.
    std::vector<std::uint64_t> settledBits;
    std::shared_ptr<const RowBlock> block;
    std::vector<int> openEntries;  // the entries of one row left by the sift
    std::vector<int> hopDistance;  // -1: not visited
    std::vector<HopNode> hopNodes;
    std::vector<int> hopPredecessors;
    std::vector<int> hopOrder;
};

// The all-sources pass on the worker framework. Sums are kept in double
// precision; getResult rounds them to T.
//
// The sources are cut into one contiguous slice per thread. The searches of
// a slice can cost very different amounts (the agents who reach most sit
// together at the front of a node set), so a pass by values without path
// counts shares the sources out instead: the threads take them in turn from
// every slice, round-robin, and each source's in-form terms are added to
// its slice's sums in source order (a source done early waits for the ones
// before it), so every sum is the one the slice's own thread would have
// made, bit for bit.
template <class G, class T = float>
class Algorithm : public WorkerAlgorithmT<Worker<G>, Result<double>, pellan_utils::threads::SlicerT> {
public:
    using Base = WorkerAlgorithmT<Worker<G>, Result<double>, pellan_utils::threads::SlicerT>;
    using Task = IndexTask;
    using typename Base::ThreadGroup;

    // Per-task publishing off: each thread hands over its partial result once.
    explicit Algorithm(const WorkerCapital<G>& input);

    // Unimodal, at least one node, no negative edge value.
    bool validate(const WorkerCapital<G>& input) override;
    void initialize(const WorkerCapital<G>& input, Result<double>& result) override;
    void process(Task task, const Result<double>& output, Result<double>& result) override;
    void process(const Result<double>& output, Result<double>& result) override;
    void finish(Result<double>& result) override;
    // All nodes, or the nodes whose mask entry is 1, ascending.
    void createTasks() override;

    void finishBetweennessCentrality(Result<double>& result);
    void finishOtherCentralities(Result<double>& result);

    // The finished result rounded to T.
    void getResult(Result<T>& out) const;

    // Sources done, told to `timed` (when set): polled from the calling
    // thread while workers run, per source when the calling thread is the
    // only worker.
    using Base::reportProgress;
    void reportProgress(typename Base::ThreadGroup& group) override;
    void publish(Task task, const Result<double>& output) override;
    using Base::publish;
    TimedProgress* timed = nullptr;

    // The slices of a shared pass; the plain cut otherwise.
    void createWorkerThreads(Task begin, Task end, ThreadGroup& group) override;

private:
    // The in-form sums of one slice and the terms of its sources done
    // before their turn.
    struct SliceSums {
        std::mutex mutex;
        std::vector<double> inCloseness;
        std::vector<double> inInverseCloseness;
        std::size_t next = 0;  // the position in the slice whose terms come next
        std::map<std::size_t, std::vector<std::pair<int, double> > > waiting;
    };
    class SharingThread;

    // The next source of the round-robin: false when none is left.
    bool claim(std::size_t& slice, std::size_t& position);
    void addInForms(std::size_t slice, std::size_t position, std::vector<std::pair<int, double> >& terms);
    void addTerms(SliceSums& sums, const std::vector<std::pair<int, double> >& terms) const;

    std::uint64_t serialDone = 0;
    bool sharing = false;
    std::vector<std::pair<Task, Task> > slices;
    std::vector<std::unique_ptr<SliceSums> > sliceSums;
    std::atomic<std::uint64_t> nextClaim{0};
    std::size_t longestSlice = 0;
    std::size_t handedOver = 0;
    double sharedUnreachableDistance = 0;
};

// D for a pass over the graph with these settings: n x the largest edge
// length when the search goes by values, n when it goes by hops.
template <class G>
double unreachableDistance(const WorkerCapital<G>& input);

extern template struct Result<float>;
extern template struct Result<double>;
extern template class Worker<CSparseGraphT<float, float, SparseMatrixT<float> > >;
extern template class Algorithm<CSparseGraphT<float, float, SparseMatrixT<float> >, float>;

}  // namespace geodesic

template <class G>
using GeodesicInput = geodesic::WorkerCapital<G>;
template <class T>
using GeodesicResult = geodesic::Result<T>;

// The whole pass on the capped thread count (kvr::parallel::
// cappedThreadCount). On success `result` receives the result and the answer
// is true; when admission fails or a search or worker fails the answer is
// false, `result` is untouched and `errorMessage` (when given) receives the
// failed worker's message, or why admission refused the graph ("the graph
// has no nodes", "the graph has a negative link value", or the words of
// kvr::refusals::notSquare).
template <class G>
bool geodesicMeasures(const GeodesicInput<G>& input, int maxThreads, GeodesicResult<float>& result,
                      std::string* errorMessage = nullptr);

// A pass by hops or by values (weighted exactly when the graph is not
// binary), without radius, inversion or mask: one measure's raw values and
// maximum. False (outputs untouched) when the pass fails or the measure is
// not valid. The pass tells `heard` how far it is.
template <class G>
bool closenessCentrality(const G& graph, int maxThreads, std::vector<float>& values, float& maximum,
                         const PassProgress& heard = PassProgress());
template <class G>
bool inverseClosenessCentrality(const G& graph, int maxThreads, std::vector<float>& values, float& maximum,
                                const PassProgress& heard = PassProgress());
template <class G>
bool betweennessCentrality(const G& graph, int maxThreads, std::vector<float>& values, float& maximum,
                           const PassProgress& heard = PassProgress());

// (sum over nodes of (largest value - value)) / (n - 1) of normalised
// betweenness values; false when the graph is not unimodal, has fewer than 2
// nodes, or the values are empty.
template <class G, class T>
bool betweennessCentralization(const G& graph, const std::vector<T>& normalized, T& value);
template <class G, class T>
bool betweennessCentralization(const GeodesicInput<G>& input, const std::vector<T>& normalized, T& value);

// (sum over nodes of (largest value - value)) / ((n - 1)(n - 2) / (2n - 3))
// of normalised closeness values; false when the graph is not unimodal, has
// fewer than 3 nodes, or the values are empty.
template <class G, class T>
bool closenessCentralization(const G& graph, const std::vector<T>& normalized, T& value);
template <class G, class T>
bool closenessCentralization(const GeodesicInput<G>& input, const std::vector<T>& normalized, T& value);

}  // namespace graphmeasures
}  // namespace parallel
}  // namespace kvr

// All-pairs hop distances, computed serially. The object is itself the
// distance graph: entry (i, j) is the distance from i to j for every j != i
// that i reaches; undirected exactly when the input is, without self-loops.
template <class G>
class CGeodesicsT : public CSparseGraphT<float, float, SparseMatrixT<float> > {
public:
    // False when the graph has no rows, is not square, or has a negative
    // edge value; `refusal` then says which.
    bool compute(const G& graph);

    std::string refusal;

    // A group label per node: a node not yet reached by an earlier source
    // opens a group labelled by itself, and the nodes it reaches that have
    // no group join it. On an undirected graph the groups are the connected
    // components, each labelled by its smallest node.
    std::vector<int> components;
    int componentCount = 0;
    // One size per group, in the order the groups were opened.
    std::vector<int> componentSizes;
    // Per node its eccentricity, or -1 when it does not reach every other
    // node.
    std::vector<float> reachEccentricities;
    // Per node the largest distance to a node it reaches (0 when none).
    std::vector<float> eccentricities;
    // The mean over reached pairs; the total (halved on an undirected graph).
    float averageDistance = 0;
    float totalDistance = 0;
};

extern template class CGeodesicsT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
