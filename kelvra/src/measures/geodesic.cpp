/*
 * Computes shortest-path measures by running one search per source node: betweenness, closeness
 * and inverse closeness in both directions, reach counts and eccentricities. geodesicMeasures
 * prepares the input and runs an Algorithm, whose workers add their sources into partial results;
 * these are merged, and only then scaled and normalized. A worker uses one of three searches: by
 * hops, by values with path counts, or by values over a compact block of rows. Scratch arrays live
 * on from source to source, so each search must return them to their starting state. CGeodesicsT
 * works separately and stores the distances themselves.
 */
#include "kelvra/measures/geodesic.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/refusal_reasons.h"

namespace kvr {
namespace parallel {
namespace graphmeasures {
namespace geodesic {

namespace {

// Relative margin within which two path lengths count as equal. The search object and the compact
// search both use it, so that rounding in sums of edge values does not make one of two equally
// short paths look shorter.
constexpr double searchTolerance = 1e-8;

// True when the search goes by edge values rather than hops (the rule of the
// breadth-first search: weighted, and some value other than 0 and 1).
template <class G>
bool searchesByValues(const WorkerCapital<G>& input)
{
    // The choice of search, D, the closeness maxima and the sharing of sources among threads all
    // depend on this one answer. A different test in one of them would mix hop counts with value
    // lengths.
    return input.weighted && !kvr::graphmeasures::edgeMinMax(*input.graph, false).binary;
}

// The largest finite edge length. An inverted zero value is an edge of
// infinite length that no shortest path uses; it must not make D infinite
// (D - D would then poison the in-closeness totals).
template <class G>
double largestFiniteLength(const G& graph, bool inverted)
{
    // A finite maximum is the answer at once, and the rows are walked only otherwise. Inverted
    // values 0, 0.5 and 2 have the lengths infinity, 2 and 0.5, so the walk returns 2. Without a
    // finite positive length it returns 0.
    const double scanned = kvr::graphmeasures::edgeMinMax(graph, inverted).max;
    if (std::isfinite(scanned)) return scanned;
    const auto& store = static_cast<const typename G::Store&>(graph);
    const bool loops = graph.matrixProperties.diagonal;
    double largest = 0;
    for (int r = 0; r < store.rows(); ++r) {
        const auto& row = store.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) {
            // Without a diagonal in use, a stored self-loop must not raise the largest length and
            // with it D.
            if (!loops && row.index(k) == r) continue;
            double length = static_cast<double>(row.value(k));
            if (inverted) length = 1.0 / length;
            if (std::isfinite(length) && length > largest) largest = length;
        }
    }
    return largest;
}

// On an undirected graph searched from every node without a hop limit the
// distances into a node are its distances out, so the in-forms equal the
// out-forms and are taken from them instead of being accumulated per source
// (which costs two scattered writes per visited node).
template <class G>
bool inFormsFromOutForms(const WorkerCapital<G>& input)
{
    // Workers skip their in-form sums on this condition and finishOtherCentralities fills them in
    // on the same one. The two must stay in step: if only the workers applied it, the in-forms
    // would never receive their terms.
    return input.graph->matrixProperties.symmetric && input.nodeMask.empty() && input.radius == 0;
}

// The smallest edge length of the search: 1 by hops.
template <class G>
double smallestLength(const WorkerCapital<G>& input)
{
    // This is the distance at which a node could at best have all the others; the closeness maxima
    // are built from it.
    if (!searchesByValues(input)) return 1.0;
    return kvr::graphmeasures::edgeMinMax(*input.graph, input.inverted).min;
}

// The zeros are a starting point for sums that workers add to. The centralization set here also
// stays as the final value when a graph is too small for its formula.
template <class T>
void resizeCentrality(CentralityValue<T>& c, std::size_t n)
{
    c.valid = true;
    c.values.assign(n, T(0));
    c.maximum = 0;
    c.centralization = 0;
}

// The size check comes before the first addition, so a mismatch throws with the target unchanged.
template <class T>
void addValues(std::vector<T>& target, const std::vector<T>& other)
{
    if (target.size() != other.size()) throw kvr_exception("Vectors have different sizes.");
    for (std::size_t i = 0; i < target.size(); ++i) target[i] += other[i];
}

template <class T, class U>
void assignCentrality(CentralityValue<T>& to, const CentralityValue<U>& from)
{
    to.valid = from.valid;
    to.values.assign(from.values.begin(), from.values.end());
    to.maximum = static_cast<T>(from.maximum);
    to.centralization = static_cast<T>(from.centralization);
}

// The vector must not be empty, because the end iterator would then be dereferenced. Both
// centralization functions check for this before they get here.
template <class T>
double largestValue(const std::vector<T>& values)
{
    return static_cast<double>(*std::max_element(values.begin(), values.end()));
}

// Sums how far each value lies below the largest: 1, 0.5 and 0.25 give 0 + 0.5 + 0.75 = 1.25.
// Equal values give 0.
template <class T>
double centralizationSum(const std::vector<T>& values)
{
    const double largest = largestValue(values);
    double sum = 0;
    for (const T v : values) sum += largest - static_cast<double>(v);
    return sum;
}

}  // namespace

// ---- Result ----------------------------------------------------------------------------

template <class T>
void Result<T>::resize(std::uint64_t n)
{
    const std::size_t size = static_cast<std::size_t>(n);
    nodeCount = n;
    unreachableDistance = 0;
    resizeCentrality(betweenness, size);
    resizeCentrality(closeness, size);
    resizeCentrality(inCloseness, size);
    resizeCentrality(inverseCloseness, size);
    resizeCentrality(inInverseCloseness, size);
    reachCounts.assign(size, 0);
    distanceSums.assign(size, T(0));
    eccentricities.assign(size, T(0));
    // Stays false until finishOtherCentralities can judge it from the merged reach counts.
    connected = false;
}

// Adding also serves the fields that hold one value per source, because a source is searched by a
// single worker and is zero in the other partial results: eccentricities 0, 3 and 0 merge to 3.
// Betweenness and the in-forms are real sums over sources. Maxima and centralizations are not
// merged, since finish derives them from the merged values.
template <class T>
void Result<T>::add(const Result& other)
{
    // The result and the partial results all carry the same D, so taking the maximum keeps it,
    // where adding would multiply it by the number of workers.
    unreachableDistance = std::max(unreachableDistance, other.unreachableDistance);
    addValues(betweenness.values, other.betweenness.values);
    addValues(closeness.values, other.closeness.values);
    addValues(inCloseness.values, other.inCloseness.values);
    addValues(inverseCloseness.values, other.inverseCloseness.values);
    addValues(inInverseCloseness.values, other.inInverseCloseness.values);
    addValues(reachCounts, other.reachCounts);
    addValues(distanceSums, other.distanceSums);
    addValues(eccentricities, other.eccentricities);
}

// Sets the vector sizes along with the values, so the target needs no resize beforehand.
template <class T>
template <class U>
void Result<T>::assign(const Result<U>& other)
{
    nodeCount = other.nodeCount;
    unreachableDistance = static_cast<T>(other.unreachableDistance);
    assignCentrality(betweenness, other.betweenness);
    assignCentrality(closeness, other.closeness);
    assignCentrality(inCloseness, other.inCloseness);
    assignCentrality(inverseCloseness, other.inverseCloseness);
    assignCentrality(inInverseCloseness, other.inInverseCloseness);
    reachCounts = other.reachCounts;
    distanceSums.assign(other.distanceSums.begin(), other.distanceSums.end());
    eccentricities.assign(other.eccentricities.begin(), other.eccentricities.end());
    connected = other.connected;
}

// When some ordered pair has no path, D stands in for the diameter. A single node counts as
// connected and has diameter 0.
template <class T>
T Result<T>::diameter() const
{
    if (!connected) return unreachableDistance;
    if (eccentricities.empty()) return T(0);
    return *std::max_element(eccentricities.begin(), eccentricities.end());
}

// Averages over the ordered pairs that were reached, leaving out unreachable ones instead of
// counting them as D. Reach counts 2, 1, 0 with distance sums 3, 1, 0 give 4 / 3. With no reached
// pair the answer is 0.
template <class T>
T Result<T>::averageReachableDistance() const
{
    if (nodeCount == 0) return T(0);
    std::int64_t pairs = 0;
    for (const int c : reachCounts) pairs += c;
    if (pairs == 0) return T(0);
    double sum = 0;
    for (const T d : distanceSums) sum += static_cast<double>(d);
    return static_cast<T>(sum / static_cast<double>(pairs));
}

// ---- D ---------------------------------------------------------------------------------

template <class G>
double unreachableDistance(const WorkerCapital<G>& input)
{
    // A shortest path has at most n - 1 edges, so n times the longest edge exceeds any finite
    // distance. With 5 nodes and a longest edge of 3, D is 15 while no shortest path is longer
    // than 12; by hops D is 5 against at most 4.
    const double n = static_cast<double>(input.graph->rows());
    if (!searchesByValues(input)) return n;
    return n * largestFiniteLength(*input.graph, input.inverted);
}

// ---- rows ------------------------------------------------------------------------------

template <class G>
std::shared_ptr<const RowBlock> layOutRows(const WorkerCapital<G>& input)
{
    static_assert(std::is_same<typename G::EdgeType, float>::value, "a row block holds float values");
    auto block = std::make_shared<RowBlock>();
    const auto& rows = static_cast<const typename G::Store&>(*input.graph).edges;
    const int n = rows.rows();
    // Running starts of the rows, with one extra element for the end of the last: row sizes 2, 0
    // and 3 give 0, 2, 2, 5. Row r spans offsets[r] up to offsets[r + 1], so an empty row needs no
    // special case.
    block->offsets.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int r = 0; r < n; ++r)
        block->offsets[static_cast<std::size_t>(r) + 1] = block->offsets[static_cast<std::size_t>(r)] + rows.row(r).size();
    // The last offset is the total number of entries, so the pushes below never reallocate.
    block->entries.reserve(block->offsets.back());
    for (int r = 0; r < n; ++r) {
        const auto& row = rows.row(r);
        const int* columns = row.indexPtr();
        const auto* values = row.valuePtr();
        for (std::size_t k = 0; k < row.size(); ++k)
            block->entries.push_back(RowBlock::Entry{columns[k], static_cast<float>(values[k])});
    }
    return block;
}

// ---- Worker ----------------------------------------------------------------------------

namespace {

std::string refusal(int source)
{
    return "Could not compute single source shortest paths for node " + std::to_string(source);
}

}  // namespace

// Chooses the search for this input and allocates only the scratch space that search needs.
// Members are initialized in the order of their declaration, and compactValues reads byHops, so
// byHops has to be declared before it. The worker keeps a pointer to the input, which must
// therefore outlive it.
template <class G>
Worker<G>::Worker(const WorkerCapital<G>& input)
    : capital(&input),
      search(*input.graph, searchTolerance),
      byHops(!searchesByValues(input)),
      compactValues(!byHops && !input.betweenness),
      inForms(!inFormsFromOutForms(input))
{
    search.weighted = input.weighted;
    search.inverseWeights = input.inverted;
    search.maxDepth = input.radius;
    search.trackPredecessors = input.betweenness;
    const std::size_t n = static_cast<std::size_t>(input.graph->rows());
    partial.resize(n);
    // The in-closeness base D x (n - 1) is added once, by the algorithm: the
    // partial results carry only the adjustments.
    partial.unreachableDistance = unreachableDistance(input);
    if (compactValues) {
        // Infinity marks a node not yet reached. The search relies on finding it in every node at
        // its start and restores it at its end.
        valueNodes.assign(n, ValueNode{kvr::graphalgs::BreadthFirstSearchT<G>::infinity, 0});
        hopOrder.reserve(n);
        valueTouched.reserve(n);
        // One bit per node, rounded up to whole words: 64 nodes take one word and 65 take two.
        settledBits.assign((n + 63) / 64, 0);
        // -1 means the node is not in the heap; otherwise this is its slot there.
        heapPlace.assign(n, -1);
        // A block supplied with the input is shared by the workers; without one, this worker lays
        // out its own.
        block = input.rowBlock ? input.rowBlock : layOutRows(input);
        std::size_t longest = 0;
        for (std::size_t r = 0; r + 1 < block->offsets.size(); ++r)
            longest = std::max(longest, block->offsets[r + 1] - block->offsets[r]);
        // The search lists row positions here for one row at a time, so the longest row sets the
        // size for good.
        openEntries.assign(longest, 0);
        return;
    }
    // This branch is left with betweenness by values, where the search object supplies distances,
    // path counts and predecessors, and only the dependencies need space here.
    if (!byHops) {
        dependencies.assign(n, 0.0);
        return;
    }
    // -1 marks an unvisited node. The order array has a slot for each node because it doubles as
    // the queue, and a node enters that at most once.
    hopDistance.assign(n, -1);
    hopOrder.assign(n, 0);
    if (!input.betweenness) return;
    // A node's predecessors come in over its stored in-entries: one slot each.
    hopNodes.assign(n, HopNode());
    const auto& rows = static_cast<const typename G::Store&>(*input.graph).edges;
    for (int r = 0; r < rows.rows(); ++r) {
        const auto& row = rows.row(r);
        const int* columns = row.indexPtr();
        for (std::size_t k = 0; k < row.size(); ++k) ++hopNodes[static_cast<std::size_t>(columns[k])].predecessorCount;
    }
    std::int64_t slot = 0;
    // Turns the counts into ranges of one common array: counts 2, 0 and 3 give the starts 0, 2 and
    // 2 and a length of 5. The counts then go back to zero, since the search uses them for the
    // predecessors found so far.
    for (HopNode& node : hopNodes) {
        node.firstPredecessor = slot;
        slot += node.predecessorCount;
        node.predecessorCount = 0;
    }
    hopPredecessors.assign(static_cast<std::size_t>(slot), 0);
}

// Runs one source and returns the running partial result, which holds every source this worker has
// done and not just the latest. Whether there is a mask is settled here once, so that the unmasked
// compact search carries no mask test in its inner loop.
template <class G>
const Result<double>& Worker<G>::operator()(Task task)
{
    if (byHops)
        searchByHops(*task);
    else if (!compactValues)
        searchByValues(*task);
    else if (capital->nodeMask.empty())
        searchByValuesCompact<false>(*task);
    else
        searchByValuesCompact<true>(*task);
    return partial;
}

// The queue of the search by values: a four-way heap of (distance, node)
// entries ordered by distance, then node (the strict order of the search
// object's heap, so nodes are settled in the same sequence), each node in it
// at most once, its place kept in an array of its own.
namespace {

template <class Entry>
bool settlesBefore(const Entry& a, const Entry& b)
{
    return a.distance < b.distance || (a.distance == b.distance && a.node < b.node);
}

// The children of slot i are 4i + 1 to 4i + 4, and the parent of slot j is (j - 1) / 4: slot 2 has
// the children 9 to 12, and each of them leads back to 2.
constexpr int heapArity = 4;

}  // namespace

// Queues a node or moves a queued one forward. The entry only ever travels towards the root, so
// for a node already in the heap the new distance must be smaller than the old one; the search
// calls it on such an improvement only. Parents that settle later are shifted down into the gap,
// and the entry is written once at the end.
template <class G>
void Worker<G>::heapPush(int node, double distance)
{
    int* place = heapPlace.data();
    int at = place[node];
    if (at < 0) {
        at = static_cast<int>(valueHeap.size());
        valueHeap.push_back(HeapEntry{distance, node});
    }
    const HeapEntry entry{distance, node};
    HeapEntry* heap = valueHeap.data();
    while (at > 0) {
        const int up = (at - 1) / heapArity;
        if (!settlesBefore(entry, heap[up])) break;
        heap[at] = heap[up];
        // Each moved entry must have its place updated, or a later improvement would start from
        // the wrong slot.
        place[heap[at].node] = at;
        at = up;
    }
    heap[at] = entry;
    place[node] = at;
}

// Removes the nearest entry and marks its node as settled. The heap must not be empty. The last
// entry fills the gap at the root: at each level the best of up to four children moves up until
// none of them settles before it. If the heap held a single entry, nothing is moved.
template <class G>
int Worker<G>::heapPop()
{
    int* place = heapPlace.data();
    const int top = valueHeap.front().node;
    const HeapEntry last = valueHeap.back();
    valueHeap.pop_back();
    const int size = static_cast<int>(valueHeap.size());
    if (size > 0) {
        HeapEntry* heap = valueHeap.data();
        int at = 0;
        for (;;) {
            const int first = heapArity * at + 1;
            if (first >= size) break;
            int best = first;
            const int end = std::min(first + heapArity, size);
            for (int c = first + 1; c < end; ++c)
                if (settlesBefore(heap[c], heap[best])) best = c;
            if (!settlesBefore(heap[best], last)) break;
            heap[at] = heap[best];
            place[heap[at].node] = at;
            at = best;
        }
        heap[at] = last;
        place[last.node] = at;
    }
    place[top] = -1;
    // The word is the node number divided by 64 and the bit is the remainder: node 70 sets bit 6
    // of word 1.
    settledBits[static_cast<std::size_t>(top) >> 6] |= std::uint64_t(1) << (top & 63);
    return top;
}

// Dijkstra's search over the row block, for runs that need distances but no path counts. Nodes
// leave the heap in order of distance and are final from then on, which holds only for
// non-negative lengths; validate refuses negative values before any worker runs. The settled nodes
// are collected in order, summed up, and all scratch state is then reset.
template <class G>
template <bool masked>
void Worker<G>::searchByValuesCompact(int s)
{
    constexpr double infinity = kvr::graphalgs::BreadthFirstSearchT<G>::infinity;
    const std::vector<int>& mask = capital->nodeMask;
    const std::size_t n = valueNodes.size();
    if (masked && mask.size() != n) throw kvr_exception(refusal(s));

    const std::size_t* offsets = block->offsets.data();
    const RowBlock::Entry* entries = block->entries.data();
    const double limit = capital->radius;
    const bool inverted = capital->inverted;
    ValueNode* nodes = valueNodes.data();
    std::vector<int>& order = hopOrder;
    order.clear();
    valueTouched.clear();
    inFormTerms.clear();
    valueHeap.clear();

    nodes[s].distance = 0;
    nodes[s].depth = 0;
    valueTouched.push_back(s);
    // A source outside the mask is reached by nothing, itself included.
    if (!masked || mask[static_cast<std::size_t>(s)] != 0) heapPush(s, 0.0);
    while (!valueHeap.empty()) {
        const int u = heapPop();
        order.push_back(u);
        const double du = nodes[u].distance;
        const int nextDepth = nodes[u].depth + 1;
        // A radius of 0 means no hop limit. With a limit of 2, a node at depth 2 has nextDepth 3
        // and no longer queues the nodes it reaches first.
        const bool expands = limit == 0 || nextDepth <= limit;
        const RowBlock::Entry* row = entries + offsets[u];
        const std::size_t size = offsets[u + 1] - offsets[u];
        // The entries towards nodes not settled (and inside the mask), in
        // row order, without a branch per entry.
        const std::uint64_t* settled = settledBits.data();
        int* open = openEntries.data();
        std::size_t kept = 0;
        // The position is always written, but kept moves on only for an open entry, so a closed
        // one is overwritten by the next. For three entries of which the second is settled, open
        // ends as 0, 2 with kept = 2. heapPop has already marked u itself, so its self-loop drops
        // out here too.
        for (std::size_t k = 0; k < size; ++k) {
            const unsigned v = static_cast<unsigned>(row[k].column);
            std::uint64_t closed = (settled[v >> 6] >> (v & 63)) & 1;
            if (masked) closed |= static_cast<std::uint64_t>(mask[v] == 0);
            open[kept] = static_cast<int>(k);
            kept += static_cast<std::size_t>(closed ^ 1);
        }
        for (std::size_t j = 0; j < kept; ++j) {
            const std::size_t k = static_cast<std::size_t>(open[j]);
            const int v = row[k].column;
            ValueNode& x = nodes[v];
            // The reciprocal in double, as the search object takes it (a
            // single-precision one splits exact ties such as 1/3 + 1/6 = 1/2).
            const double value = static_cast<double>(row[k].value);
            // An inverted zero value makes the candidate infinite. It is then not smaller than any
            // stored distance, and the comparison below passes over it.
            const double candidate = du + (inverted ? 1.0 / value : value);
            const double old = x.distance;
            const double gap = std::fabs(candidate - old);
            // A first reach is never a tie, because its gap is infinite. With an old distance of
            // 0.5 the margin is 5e-9, so a candidate shorter by 1e-10 leaves the earlier distance
            // in place.
            const bool tie = gap <= searchTolerance * std::min(candidate, old);
            if (!(old > candidate) || tie) continue;
            x.distance = candidate;
            if (old == infinity) {
                // First reach: its depth stays; one hop beyond the limit it
                // waits unqueued until a shorter distance queues it.
                x.depth = nextDepth;
                valueTouched.push_back(v);
                if (expands) heapPush(v, candidate);
            } else {
                heapPush(v, candidate);
            }
        }
    }

    double* inCloseness = partial.inCloseness.values.data();
    double* inInverse = partial.inInverseCloseness.values.data();
    const double D = partial.unreachableDistance;
    // Nodes that were never settled are the unreached ones, and they enter the totals through
    // their number and D.
    SourceTotals totals(n - order.size(), D);
    // Farthest first, as the search by values sums.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        const int w = *it;
        if (w == s) continue;
        const double d = nodes[w].distance;
        totals.add(d);
        if (inForms) {
            // In a shared pass the terms are only listed, in the order in which they would have
            // been added, because the thread that happens to run a source must not decide the
            // order of the sums.
            if (listInForms) {
                inFormTerms.emplace_back(w, d);
            } else {
                inCloseness[w] += d - D;
                inInverse[w] += 1.0 / d;
            }
        }
    }
    // Only nodes that were given a distance need resetting, so a search that stays in a small
    // component costs little on a large graph. Clearing whole words is enough because settled
    // nodes are all among the touched ones. The heap has run empty, so each heap place is -1
    // again.
    for (const int v : valueTouched) {
        nodes[v].distance = infinity;
        settledBits[static_cast<std::size_t>(v) >> 6] = 0;
    }
    finishSource(s, totals);
}

// Takes distances, path counts and predecessors from the search object and does the summing
// itself. operator() comes here when betweenness is wanted and the distances follow edge values.
template <class G>
void Worker<G>::searchByValues(int s)
{
    if (!search.compute(s, capital->nodeMask)) throw kvr_exception(refusal(s));

    const std::vector<int>& order = search.visitOrder;
    const double* distance = search.distance.data();
    const double* sigma = search.pathCount.data();
    double* dependency = dependencies.data();
    double* betweenness = partial.betweenness.values.data();
    double* inCloseness = partial.inCloseness.values.data();
    double* inInverse = partial.inInverseCloseness.values.data();
    const bool paths = capital->betweenness;
    const double D = partial.unreachableDistance;

    SourceTotals totals(dependencies.size() - order.size(), D);
    // Farthest first: every node's dependency is complete before it is
    // handed on to its predecessors (Brandes' accumulation).
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        const int w = *it;
        if (paths) {
            // Each predecessor receives a part in proportion to its own path count. If w has 2
            // shortest paths and dependency 1, the share is (1 + 1) / 2 = 1, so two predecessors
            // with one path each receive 1 each.
            const double share = (1.0 + dependency[w]) / sigma[w];
            for (const int v : search.predecessors[w]) dependency[v] += sigma[v] * share;
        }
        // The source is at no distance from itself and is an endpoint of all its paths, so it gets
        // neither a distance term nor betweenness.
        if (w != s) {
            const double d = distance[w];
            totals.add(d);
            if (inForms) {
                inCloseness[w] += d - D;
                inInverse[w] += 1.0 / d;
            }
            if (paths) betweenness[w] += dependency[w];
        }
        // Done with w: the scratch vector is all zeros again after the walk
        // (only visited nodes take dependencies).
        dependency[w] = 0;
    }
    finishSource(s, totals);
}

// Breadth-first search over the stored rows, followed by a walk back through the visited nodes.
// The hop count of a node is final when it is first found, so the graph's values are not read.
// Path counts and predecessors are kept only for betweenness.
template <class G>
void Worker<G>::searchByHops(int s)
{
    const std::vector<int>& mask = capital->nodeMask;
    const bool masked = !mask.empty();
    const std::size_t n = hopDistance.size();
    if (masked && mask.size() != n) throw kvr_exception(refusal(s));

    const auto& rows = static_cast<const typename G::Store&>(*capital->graph).edges;
    const double radius = capital->radius;
    const bool paths = capital->betweenness;
    int* distance = hopDistance.data();
    int* order = hopOrder.data();
    HopNode* node = hopNodes.data();
    int* predecessors = hopPredecessors.data();

    // Forward: first in, first out. The order array is the queue.
    std::size_t head = 0;
    std::size_t tail = 0;
    order[tail++] = s;
    // The source takes its distance before the loop, so edges that lead back to it find it
    // visited.
    distance[s] = 0;
    if (paths) node[s].pathCount = 1;
    while (head < tail) {
        const int v = order[head++];
        const int next = distance[v] + 1;
        // Nodes beyond the hop limit are never listed: v's neighbours would be.
        if (radius != 0 && next > radius) continue;
        const auto& row = rows.row(v);
        const int* columns = row.indexPtr();
        const std::size_t size = row.size();
        const double sv = paths ? node[v].pathCount : 0.0;
        for (std::size_t k = 0; k < size; ++k) {
            const int w = columns[k];
            if (masked && mask[static_cast<std::size_t>(w)] == 0) continue;
            const int dw = distance[w];
            // The first visit fixes the distance and overwrites the path count left from an
            // earlier source, which is why the backward walk has no need to clear that count.
            if (dw < 0) {
                distance[w] = next;
                order[tail++] = w;
                if (paths) {
                    HopNode& x = node[w];
                    x.pathCount = sv;
                    predecessors[x.firstPredecessor] = v;
                    x.predecessorCount = 1;
                }
            } else if (paths && dw == next) {
                // Another shortest path of the same length. In a diamond s-a, s-b, a-c, b-c, node
                // c starts with one path through a and gets a second through b. A self-loop never
                // lands here, since its target is at distance next - 1.
                HopNode& x = node[w];
                x.pathCount += sv;
                // The slots cannot run out: a visited node scans its row once, so w gets at most
                // one predecessor for each stored entry that leads to it.
                predecessors[x.firstPredecessor + x.predecessorCount++] = v;
            }
        }
    }

    // Backward, farthest first (Brandes' accumulation), resetting as it goes.
    double* betweenness = partial.betweenness.values.data();
    double* inCloseness = partial.inCloseness.values.data();
    double* inInverse = partial.inInverseCloseness.values.data();
    const double D = partial.unreachableDistance;
    SourceTotals totals(n - tail, D);
    // The index is tested before it is lowered, so the walk covers tail - 1 down to 0 without an
    // unsigned value running below zero.
    for (std::size_t i = tail; i-- > 0;) {
        const int w = order[i];
        if (paths) {
            HopNode& x = node[w];
            // In the diamond above, c has dependency 0 and 2 paths. Its share is 0.5, and a and b
            // each take on 0.5 as their part of the pair s, c.
            const double share = (1.0 + x.dependency) / x.pathCount;
            const int* p = predecessors + x.firstPredecessor;
            for (std::int64_t j = 0; j < x.predecessorCount; ++j) {
                HopNode& y = node[p[j]];
                y.dependency += y.pathCount * share;
            }
            if (w != s) betweenness[w] += x.dependency;
            // These are final once w has been handled, because only nodes farther out add to its
            // dependency. Left as they are, they would leak into the next source.
            x.dependency = 0;
            x.predecessorCount = 0;
        }
        if (w != s) {
            const double d = distance[w];
            totals.add(d);
            if (inForms) {
                inCloseness[w] += d - D;
                inInverse[w] += 1.0 / d;
            }
        }
        // Back to unvisited. Only listed nodes ever received a distance, so this restores the
        // whole array.
        distance[w] = -1;
    }
    finishSource(s, totals);
}

// Writes the values that belong to the source itself; the searches have already added those of the
// nodes they visited. Some fields are assigned and others added to, which comes to the same as
// long as a worker gets each source once. A total of 0, as on a single node, gives closeness 0 and
// avoids the division.
template <class G>
void Worker<G>::finishSource(int s, const SourceTotals& totals)
{
    const std::size_t source = static_cast<std::size_t>(s);
    partial.reachCounts[source] += totals.reached;
    partial.distanceSums[source] += totals.distanceSum;
    partial.eccentricities[source] = totals.eccentricity;
    partial.closeness.values[source] = totals.total > 0 ? 1.0 / totals.total : 0.0;
    partial.inverseCloseness.values[source] = totals.inverseTotal;
}

// ---- Algorithm -------------------------------------------------------------------------

template <class G, class T>
Algorithm<G, T>::Algorithm(const WorkerCapital<G>& input) : Base(input)
{
    // A worker returns one result that grows from source to source. Merging it after each of them
    // would add the earlier sources again.
    this->publishEachTask = false;
}

// Decides whether the input can be searched, and records a reason for each refusal except a
// missing graph. The shape is tested before the values. A graph without edges has no minimum to
// judge and passes; negative values are refused because the searches by value treat settled
// distances as final.
template <class G, class T>
bool Algorithm<G, T>::validate(const WorkerCapital<G>& input)
{
    if (input.graph == nullptr) return false;
    const G& graph = *input.graph;
    if (!graph.unimodal()) {
        this->refuse(kvr::refusals::notSquare(graph.id.type));
        return false;
    }
    if (graph.rows() < 1) {
        this->refuse(kvr::refusals::NO_NODES);
        return false;
    }
    const kvr::graphmeasures::MinMaxValue scan = kvr::graphmeasures::edgeMinMax(graph, false);
    if (scan.count == 0 || scan.min >= 0) return true;
    this->refuse(kvr::refusals::NEGATIVE_VALUE);
    return false;
}

// The merged result needs its full size before the first partial result arrives, since addValues
// throws on unequal sizes.
template <class G, class T>
void Algorithm<G, T>::initialize(const WorkerCapital<G>& input, Result<double>& result)
{
    result.resize(static_cast<std::uint64_t>(input.graph->rows()));
    result.unreachableDistance = unreachableDistance(input);
}

// Nothing to do for a single source: merging happens in the overload below, on a whole partial
// result.
template <class G, class T>
void Algorithm<G, T>::process(Task, const Result<double>&, Result<double>&)
{
}

template <class G, class T>
void Algorithm<G, T>::process(const Result<double>& output, Result<double>& result)
{
    result.add(output);
    // A shared pass: the threads hand over in slice order, each its slice's
    // in-form sums after its partial result (whose in-forms are zeros).
    if (!sharing || handedOver >= sliceSums.size()) return;
    // handedOver runs on across calls, so each slice's sums enter the result once and in slice
    // order, whichever thread's partial result is being merged.
    const SliceSums& sums = *sliceSums[handedOver++];
    addValues(result.inCloseness.values, sums.inCloseness);
    addValues(result.inInverseCloseness.values, sums.inInverseCloseness);
}

// A worker thread of a shared pass: it takes its sources from the
// round-robin and hands each one's in-form terms to the slice's sums.
template <class G, class T>
class Algorithm<G, T>::SharingThread : public Base::WorkerThread {
public:
    SharingThread(Algorithm* owner_, const WorkerCapital<G>& input) : Base::WorkerThread(owner_, input), owner(owner_)
    {
        // Tells the worker's search to list its in-form terms, which leaves the in-form vectors of
        // its partial result at zero.
        this->worker.listInForms = true;
    }

    void doTasks() override
    {
        std::size_t slice = 0;
        std::size_t position = 0;
        while (owner->claim(slice, position)) {
            Task task = owner->slices[slice].first;
            // Tasks are iterators into the list of sources, and a position counts from the start
            // of its slice.
            std::advance(task, static_cast<std::ptrdiff_t>(position));
            if (!this->doTask(task)) return;
            // The list must be handed over before this thread's next search, which begins by
            // clearing it.
            owner->addInForms(slice, position, this->worker.inFormTerms);
        }
    }

private:
    Algorithm* owner;
};

// Sets up either the base class's threads or a shared pass, in which threads take sources one by
// one so that a slice of costly searches does not hold up the run. The slices still exist in a
// shared pass, but only to fix the order in which in-form terms are added.
template <class G, class T>
void Algorithm<G, T>::createWorkerThreads(Task begin, Task end, ThreadGroup& group)
{
    const WorkerCapital<G>& input = *this->input;
    // Apart from the thread count, this is the condition for the workers' compact search, and it
    // has to match: that search is the only one that fills the list of in-form terms.
    sharing = this->threadCount > 1 && !input.betweenness && searchesByValues(input);
    // Leftovers of an earlier run on the same object would otherwise be merged into this one.
    handedOver = 0;
    sliceSums.clear();
    if (!sharing) {
        Base::createWorkerThreads(begin, end, group);
        return;
    }
    pellan_utils::threads::SlicerT<Task>::cut(begin, end, this->threadCount, slices);
    const std::size_t n = static_cast<std::size_t>(input.graph->rows());
    longestSlice = 0;
    for (const auto& slice : slices) {
        longestSlice = std::max(longestSlice, static_cast<std::size_t>(std::distance(slice.first, slice.second)));
        auto sums = std::make_unique<SliceSums>();
        sums->inCloseness.assign(n, 0.0);
        sums->inInverseCloseness.assign(n, 0.0);
        sliceSums.push_back(std::move(sums));
    }
    // The workers' own D: the terms are added as their partial results
    // would have added them.
    sharedUnreachableDistance = unreachableDistance(input);
    // The counter and all slice sums have to be in place before a thread is added, because threads
    // use them without further setup.
    nextClaim = 0;
    for (std::size_t t = 0; t < slices.size(); ++t) group.add(new SharingThread(this, input));
}

// Hands out sources in turn across the slices: first the front of each slice, then the second of
// each, and so on. The atomic counter gives each number to one thread only. With slices of 3, 3
// and 2 sources, k = 5 is slice 2, position 1; k = 8 would be position 2 of the short slice and is
// skipped, and k = 9 ends the pass.
template <class G, class T>
bool Algorithm<G, T>::claim(std::size_t& slice, std::size_t& position)
{
    const std::uint64_t count = slices.size();
    for (;;) {
        const std::uint64_t k = nextClaim.fetch_add(1);
        if (count == 0 || k >= count * longestSlice) return false;
        slice = static_cast<std::size_t>(k % count);
        position = static_cast<std::size_t>(k / count);
        // The later slices are one source shorter when the count does not
        // divide evenly.
        if (position < static_cast<std::size_t>(std::distance(slices[slice].first, slices[slice].second)))
            return true;
    }
}

// Must use the same arithmetic as the in-form lines of the searches, because
// finishOtherCentralities later adds D x (n - 1) to both kinds of sum. The caller holds the lock
// of the slice.
template <class G, class T>
void Algorithm<G, T>::addTerms(SliceSums& sums, const std::vector<std::pair<int, double> >& terms) const
{
    const double D = sharedUnreachableDistance;
    double* inCloseness = sums.inCloseness.data();
    double* inInverse = sums.inInverseCloseness.data();
    for (const auto& [w, d] : terms) {
        inCloseness[w] += d - D;
        inInverse[w] += 1.0 / d;
    }
}

// Adds the terms of one source to its slice, strictly by position. Floating-point sums depend on
// their order, so adding terms as threads finish would make results vary between runs. Each slice
// has its own lock, and threads working on different slices do not wait for each other.
template <class G, class T>
void Algorithm<G, T>::addInForms(std::size_t slice, std::size_t position,
                                 std::vector<std::pair<int, double> >& terms)
{
    SliceSums& sums = *sliceSums[slice];
    std::lock_guard<std::mutex> guard(sums.mutex);
    // A source that finishes early is parked under its position. If position 1 arrives before 0,
    // it waits; when 0 arrives, 0 is added, next becomes 1, and the loop below adds the parked
    // terms and moves next to 2.
    if (position != sums.next) {
        // The swap avoids copying the list. The worker gets an empty vector in return and refills
        // it in its next search.
        sums.waiting[position].swap(terms);
        return;
    }
    addTerms(sums, terms);
    ++sums.next;
    // Stops at the first gap. This relies on waiting being ordered by position, so that its first
    // element is the earliest one parked.
    for (auto waiting = sums.waiting.begin(); waiting != sums.waiting.end() && waiting->first == sums.next;
         waiting = sums.waiting.erase(waiting)) {
        addTerms(sums, waiting->second);
        ++sums.next;
    }
}

// Lists the sources: all nodes without a mask, otherwise those marked 1. The searches bar only
// nodes marked 0, so a node with another value, such as 2, can be passed through but starts no
// search.
template <class G, class T>
void Algorithm<G, T>::createTasks()
{
    const WorkerCapital<G>& input = *this->input;
    const int n = input.graph->rows();
    this->tasks.clear();
    if (input.nodeMask.empty()) {
        kvr::util::createFixedMap(n, this->tasks);
        return;
    }
    for (std::size_t i = 0; i < input.nodeMask.size(); ++i)
        if (input.nodeMask[i] == 1) this->tasks.push_back(static_cast<int>(i));
}

template <class G, class T>
void Algorithm<G, T>::finish(Result<double>& result)
{
    finishBetweennessCentrality(result);
    finishOtherCentralities(result);
}

// Turns the merged path sums into betweenness values and their centralization. The values
// themselves stay unnormalized, with the maximum beside them; the normalized copy only feeds the
// centralization.
template <class G, class T>
void Algorithm<G, T>::finishBetweennessCentrality(Result<double>& result)
{
    const WorkerCapital<G>& input = *this->input;
    const std::uint64_t n = result.nodeCount;
    CentralityValue<double>& b = result.betweenness;
    // With fewer than three nodes no node can lie between two others. Leaving here also keeps the
    // unsigned n - 2 below from wrapping round.
    b.valid = input.betweenness && n > 2;
    if (!b.valid) return;
    // The number of ordered pairs of other nodes: 4 x 3 = 12 for 5 nodes, halved to 6 on an
    // undirected graph.
    b.maximum = static_cast<double>((n - 1) * (n - 2));
    if (input.graph->matrixProperties.symmetric) {
        // Each pair was counted from both ends.
        for (double& v : b.values) v /= 2;
        b.maximum /= 2;
    }
    const std::vector<double> normalized = kvr::graphmeasures::utils::normalize(b.values, b.maximum);
    betweennessCentralization(input, normalized, b.centralization);
}

// Completes the in-forms, sets the maxima and centralizations, and decides whether the graph is
// connected. The adjustments have to be complete before the base is added, and the values inverted
// before they are normalized.
template <class G, class T>
void Algorithm<G, T>::finishOtherCentralities(Result<double>& result)
{
    const WorkerCapital<G>& input = *this->input;
    const std::uint64_t n = result.nodeCount;
    const double D = result.unreachableDistance;
    // With 4 nodes and D = 4 the base is 12. A node reached from two others at distances 1 and 2
    // has the adjustments -3 and -2, which leaves 7 = 1 + 2 + 4: the real distances plus D for the
    // one that does not reach it.
    const double base = D * static_cast<double>(n > 0 ? n - 1 : 0);
    if (inFormsFromOutForms(input)) {
        // The adjustments the sources would have added: sum of (d - D).
        for (std::size_t w = 0; w < result.inCloseness.values.size(); ++w)
            result.inCloseness.values[w] = result.distanceSums[w] - result.reachCounts[w] * D;
        // The inverse form has no base to add, so the copy is already final.
        result.inInverseCloseness.values = result.inverseCloseness.values;
    }
    for (double& g : result.inCloseness.values) {
        g += base;
        if (g > 0) g = 1.0 / g;
    }

    // A single node has no other node to be close to: its maxima stay 1
    // rather than dividing by n - 1 = 0.
    const double smallest = smallestLength(input);
    const double others = static_cast<double>(n > 0 ? n - 1 : 0);
    // The best case is a node with all others at the smallest length. For 5 nodes and length 0.5
    // the closeness maximum is 1 / (4 x 0.5) = 0.5 and the inverse one 4 / 0.5 = 8. A smallest
    // length of 0 would divide by zero and takes the fallback of 1.
    if (smallest > 0 && others > 0) {
        result.closeness.maximum = result.inCloseness.maximum = 1.0 / (others * smallest);
        result.inverseCloseness.maximum = result.inInverseCloseness.maximum = others / smallest;
    } else {
        result.closeness.maximum = result.inCloseness.maximum = 1;
        result.inverseCloseness.maximum = result.inInverseCloseness.maximum = 1;
    }

    using kvr::graphmeasures::utils::normalize;
    // The return value can be ignored: below three nodes the call leaves the centralization at the
    // 0 it was given by resize.
    closenessCentralization(input, normalize(result.closeness.values, result.closeness.maximum),
                            result.closeness.centralization);
    closenessCentralization(input, normalize(result.inCloseness.values, result.inCloseness.maximum),
                            result.inCloseness.centralization);

    std::uint64_t pairs = 0;
    for (const int c : result.reachCounts) pairs += static_cast<std::uint64_t>(c);
    // True only if each node reached all the others, so direction counts: 4 nodes need 12 reached
    // pairs. Sources left out by a mask, or nodes cut off by the hop limit, make it false as well.
    result.connected = pairs == n * (n > 0 ? n - 1 : 0);
}

// The sums stay in double through the whole run and are converted only here, so rounding to T
// happens once.
template <class G, class T>
void Algorithm<G, T>::getResult(Result<T>& out) const
{
    out.assign(this->result);
}

// Used with several threads: the total is added up afresh from the threads' own counts each time.
template <class G, class T>
void Algorithm<G, T>::reportProgress(typename Base::ThreadGroup& group)
{
    if (timed == nullptr) return;
    std::uint64_t done = 0;
    for (auto* thread : group) done += thread->getProgress();
    timed->update(done);
}

template <class G, class T>
void Algorithm<G, T>::publish(Task task, const Result<double>& output)
{
    Base::publish(task, output);
    // Without worker threads there are no counts to add up, so the finished sources are counted
    // here. The test on the thread count keeps the two ways of reporting from both updating the
    // timer.
    if (timed != nullptr && this->threadCount <= 1) timed->update(++serialDone);
}

}  // namespace geodesic

// ---- entry points ----------------------------------------------------------------------

template <class G>
bool geodesicMeasures(const GeodesicInput<G>& input, int maxThreads, GeodesicResult<float>& result,
                      std::string* errorMessage)
{
    if (errorMessage != nullptr) errorMessage->clear();
    // A search by values without path counts reads one block of rows,
    // laid out here once for every thread.
    GeodesicInput<G> laidOut;
    // The caller's input is const, so the block goes into a copy. That copy is declared before the
    // algorithm, which keeps it alive for as long as the algorithm refers to it.
    const GeodesicInput<G>* prepared = &input;
    // The null test must come first, since the later conditions read the graph. A graph that is
    // not square is left as it is, because this runs before validate, which then gives the
    // refusal.
    if (input.graph != nullptr && !input.rowBlock && !input.betweenness && geodesic::searchesByValues(input) &&
        input.graph->rows() == input.graph->cols()) {
        laidOut = input;
        laidOut.rowBlock = geodesic::layOutRows(laidOut);
        prepared = &laidOut;
    }
    geodesic::Algorithm<G, float> algorithm(*prepared);
    algorithm.threadCount = cappedThreadCount(maxThreads);
    // Must count the same nodes that createTasks lists, the ones marked 1, or the progress would
    // not end at its total.
    const std::uint64_t sources =
        input.graph == nullptr ? 0
        : input.nodeMask.empty()
            ? static_cast<std::uint64_t>(input.graph->rows())
            : static_cast<std::uint64_t>(std::count(input.nodeMask.begin(), input.nodeMask.end(), 1));
    TimedProgress timed(input.progress, input.progressName, sources, "nodes", input.progressTiming);
    if (input.progress != nullptr && input.graph != nullptr) {
        algorithm.timed = &timed;
        // The calling thread looks at the workers' counts this often; the
        // timing decides what is told. Looking costs a pass up to a polling
        // slice of wall time, which a run of many small networks would feel:
        // a pass of fewer than 10^7 edge visits ends long before the delay
        // (tens of nanoseconds a visit) and is not looked at.
        const double visits = static_cast<double>(sources) *
                              static_cast<double>(static_cast<const typename G::Store&>(*input.graph).edges.nonZeros() +
                                                  static_cast<std::size_t>(input.graph->rows()));
        // 1000 sources on a graph of 1000 nodes and 9000 entries make 1000 x 10000 = 10^7 visits
        // and just reach the limit.
        if (visits >= 1e7) algorithm.pollInterval = 100;
    }
    // A refused input leaves result untouched; the reason goes to the caller only if a string was
    // passed for it.
    if (input.graph == nullptr || !algorithm.run()) {
        if (errorMessage != nullptr) *errorMessage = algorithm.errorMessage();
        return false;
    }
    timed.finish();
    algorithm.getResult(result);
    return true;
}

namespace {

enum class SingleMeasure { Closeness, InverseCloseness, Betweenness };

// Runs the whole set of measures and hands out one of them, so callers that want several are
// better served by geodesicMeasures. The path counting that betweenness needs is switched on only
// for that measure.
template <class G>
bool singleMeasure(const G& graph, int maxThreads, SingleMeasure which, std::vector<float>& values, float& maximum,
                   const PassProgress& heard)
{
    GeodesicInput<G> input;
    input.graph = &graph;
    input.weighted = !kvr::graphmeasures::binary(graph);
    input.betweenness = which == SingleMeasure::Betweenness;
    heard.applyTo(input);
    GeodesicResult<float> result;
    if (!geodesicMeasures(input, maxThreads, result)) return false;
    const geodesic::CentralityValue<float>& c = which == SingleMeasure::Closeness          ? result.closeness
                                                : which == SingleMeasure::InverseCloseness ? result.inverseCloseness
                                                                                           : result.betweenness;
    values = c.values;
    maximum = c.maximum;
    // Betweenness on fewer than three nodes returns false here although the run succeeded, and
    // values then holds zeros.
    return c.valid;
}

}  // namespace

template <class G>
bool closenessCentrality(const G& graph, int maxThreads, std::vector<float>& values, float& maximum,
                         const PassProgress& heard)
{
    return singleMeasure(graph, maxThreads, SingleMeasure::Closeness, values, maximum, heard);
}

template <class G>
bool inverseClosenessCentrality(const G& graph, int maxThreads, std::vector<float>& values, float& maximum,
                                const PassProgress& heard)
{
    return singleMeasure(graph, maxThreads, SingleMeasure::InverseCloseness, values, maximum, heard);
}

template <class G>
bool betweennessCentrality(const G& graph, int maxThreads, std::vector<float>& values, float& maximum,
                           const PassProgress& heard)
{
    return singleMeasure(graph, maxThreads, SingleMeasure::Betweenness, values, maximum, heard);
}

// Divides by the sum that a star reaches. For 5 nodes with normalized values 1, 0, 0, 0, 0 the sum
// is 4, and 4 / (5 - 1) = 1; equal values give 0. On a false return value is not changed.
template <class G, class T>
bool betweennessCentralization(const G& graph, const std::vector<T>& normalized, T& value)
{
    const int n = graph.rows();
    if (!graph.unimodal() || n < 2 || normalized.empty()) return false;
    value = static_cast<T>(geodesic::centralizationSum(normalized) / static_cast<double>(n - 1));
    return true;
}

template <class G, class T>
bool betweennessCentralization(const GeodesicInput<G>& input, const std::vector<T>& normalized, T& value)
{
    return input.graph != nullptr && betweennessCentralization(*input.graph, normalized, value);
}

// Scaled so that an undirected star gives 1. With 5 nodes the centre has 1 and each leaf 4 / 7, as
// its distances add up to 1 + 2 + 2 + 2 = 7. The sum is 4 x 3/7 = 12/7, and the divisor is 4 x 3 /
// (2 x 5 - 3) = 12/7.
template <class G, class T>
bool closenessCentralization(const G& graph, const std::vector<T>& normalized, T& value)
{
    const std::int64_t n = graph.rows();
    if (!graph.unimodal() || n < 3 || normalized.empty()) return false;
    // In 64 bits, because in 32 bits the product would overflow from about 46,000 nodes on.
    const std::int64_t pairs = (n - 1) * (n - 2);
    const double denominator = static_cast<double>(pairs) / static_cast<double>(2 * n - 3);
    value = static_cast<T>(geodesic::centralizationSum(normalized) / denominator);
    return true;
}

template <class G, class T>
bool closenessCentralization(const GeodesicInput<G>& input, const std::vector<T>& normalized, T& value)
{
    return input.graph != nullptr && closenessCentralization(*input.graph, normalized, value);
}

// ---- instances -------------------------------------------------------------------------

using SparseFloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

namespace geodesic {
template struct Result<float>;
template struct Result<double>;
// A member template is not covered by instantiating its class, so the conversion from double to
// float needs a line of its own.
template void Result<float>::assign<double>(const Result<double>&);
template class Worker<SparseFloatGraph>;
template class Algorithm<SparseFloatGraph, float>;
template double unreachableDistance<SparseFloatGraph>(const WorkerCapital<SparseFloatGraph>&);
template std::shared_ptr<const RowBlock> layOutRows<SparseFloatGraph>(const WorkerCapital<SparseFloatGraph>&);
}  // namespace geodesic

template bool geodesicMeasures<SparseFloatGraph>(const GeodesicInput<SparseFloatGraph>&, int,
                                                 GeodesicResult<float>&, std::string*);
template bool closenessCentrality<SparseFloatGraph>(const SparseFloatGraph&, int, std::vector<float>&, float&,
                                                    const PassProgress&);
template bool inverseClosenessCentrality<SparseFloatGraph>(const SparseFloatGraph&, int, std::vector<float>&,
                                                           float&, const PassProgress&);
template bool betweennessCentrality<SparseFloatGraph>(const SparseFloatGraph&, int, std::vector<float>&, float&,
                                                      const PassProgress&);
template bool betweennessCentralization<SparseFloatGraph, float>(const SparseFloatGraph&, const std::vector<float>&,
                                                                 float&);
template bool betweennessCentralization<SparseFloatGraph, double>(const SparseFloatGraph&,
                                                                  const std::vector<double>&, double&);
template bool betweennessCentralization<SparseFloatGraph, float>(const GeodesicInput<SparseFloatGraph>&,
                                                                 const std::vector<float>&, float&);
template bool betweennessCentralization<SparseFloatGraph, double>(const GeodesicInput<SparseFloatGraph>&,
                                                                  const std::vector<double>&, double&);
template bool closenessCentralization<SparseFloatGraph, float>(const SparseFloatGraph&, const std::vector<float>&,
                                                               float&);
template bool closenessCentralization<SparseFloatGraph, double>(const SparseFloatGraph&, const std::vector<double>&,
                                                                double&);
template bool closenessCentralization<SparseFloatGraph, float>(const GeodesicInput<SparseFloatGraph>&,
                                                               const std::vector<float>&, float&);
template bool closenessCentralization<SparseFloatGraph, double>(const GeodesicInput<SparseFloatGraph>&,
                                                                const std::vector<double>&, double&);

}  // namespace graphmeasures
}  // namespace parallel
}  // namespace kvr

// ---- CGeodesicsT -----------------------------------------------------------------------

template <class G>
bool CGeodesicsT<G>::compute(const G& graph)
{
    // Runs a search from each node in turn and stores the distances as one sparse row per source,
    // collecting eccentricities, component labels and averages on the way. The tests come first,
    // so a refused graph leaves the results of an earlier call in place.
    const int n = graph.rows();
    refusal.clear();
    if (graph.cols() != n) {
        refusal = kvr::refusals::notSquare(graph.id.type);
        return false;
    }
    if (n < 1) {
        refusal = kvr::refusals::NO_NODES;
        return false;
    }
    const kvr::graphmeasures::MinMaxValue scan = kvr::graphmeasures::edgeMinMax(graph, false);
    // Written as a negation so that a minimum that is not a number is refused too.
    if (scan.count > 0 && !(scan.min >= 0)) {
        refusal = kvr::refusals::NEGATIVE_VALUE;
        return false;
    }

    kvr::graphalgs::BreadthFirstSearchT<G> search(graph, 1e-8);
    const std::size_t size = static_cast<std::size_t>(n);
    this->resize(n, n, 0);
    this->matrixProperties.symmetric = graph.matrixProperties.symmetric;
    // Matches the rows below, which leave out the distance of a node to itself.
    this->matrixProperties.diagonal = false;
    eccentricities.assign(size, 0.0f);
    reachEccentricities.assign(size, 0.0f);
    components.assign(size, -1);
    componentSizes.clear();
    componentCount = 0;
    averageDistance = 0;
    totalDistance = 0;

    double total = 0;
    std::uint64_t pairs = 0;
    std::vector<std::pair<int, float> > row;
    for (int i = 0; i < n; ++i) {
        if (!search.compute(i)) return false;
        const std::size_t si = static_cast<std::size_t>(i);
        // A node without a label opens a new component and gives it its own index, so labels are
        // node numbers and need not run 0, 1, 2.
        if (components[si] == -1) {
            components[si] = i;
            componentSizes.push_back(1);
        }
        float eccentricity = 0;
        row.clear();
        for (const int j : search.visitOrder) {
            if (j == i) continue;
            // An unreached node is not in the visit order and so gets no entry: a missing entry
            // means no path, not distance 0.
            const float d = static_cast<float>(search.distance[static_cast<std::size_t>(j)]);
            row.emplace_back(j, d);
            eccentricity = std::max(eccentricity, d);
            if (components[static_cast<std::size_t>(j)] == -1) {
                ++componentSizes.back();
                components[static_cast<std::size_t>(j)] = i;
            }
            total += d;
            ++pairs;
        }
        eccentricities[si] = eccentricity;
        // -1 says that some node was not reached: with 5 nodes and 3 others found, 3 + 1 < 5. The
        // plain eccentricity still gives the largest distance among those found.
        reachEccentricities[si] = row.size() + 1 < size ? -1.0f : eccentricity;
        // Appending in column order keeps each row a single allocation.
        std::sort(row.begin(), row.end());
        auto& stored = this->edges.row(i);
        stored.reserve(row.size());
        for (const auto& entry : row) stored.append(entry.first, entry.second);
    }
    componentCount = static_cast<int>(componentSizes.size());
    // The average has to come before the halving below, because pairs counts both directions. Two
    // nodes at distance 3 have the total 6 over 2 pairs: the average is 3, and the undirected
    // total then becomes 3.
    if (pairs > 0) averageDistance = static_cast<float>(total / static_cast<double>(pairs));
    if (graph.matrixProperties.symmetric) total /= 2;
    totalDistance = static_cast<float>(total);
    return true;
}

template class CGeodesicsT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
