/*
 * Generates random graphs of six kinds by adding ties to a square graph the caller supplies. Each
 * whole-graph generate checks its parameters, resizes the graph and then draws ties. The kinds
 * build on each other: small world starts from the lattice, while cellular, core-periphery and
 * scale-free use the uniform generator on a subset of nodes. Random draws come largely from the
 * shared CRandomInit generator, held under its Lock. Cellular and core-periphery remember the
 * groups of their last run, so their createNodeAttributes must follow generate.
 */
#include "kelvra/generators/edo_random_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "generator_support.h"
#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/random_init.h"
#include "kelvra/string_utils.h"

using kvr::generators::formatValue;
using kvr::generators::insertTie;
using kvr::generators::yesNo;

namespace {

// The base checks, then a square generator; returns n.
template <class G>
int checkSquare(const CRandomGraphT<G>& generator)
{
    // The qualified call runs the base checks whatever a derived generator defines.
    generator.CRandomGraphT<G>::checkParameters();
    if (generator.rows != generator.columns) throw kvr_exception("number of rows must equal columns");
    return generator.rows;
}

template <class G>
void resizeSquare(G& graph, int n)
{
    graph.resize(n, n, 0.0);
}

// The non-negative remainder of a ring position.
inline int ringPosition(long long position, int n)
{
    // The remainder of a negative number is zero or negative in C++, so it is shifted up by n.
    // With n = 10, position -3 becomes 7 and position 12 becomes 2. n must not be zero; callers
    // reach this from loops that run only when n is at least 1.
    const long long r = position % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// One value per node of a single-valued text column; positions must lie in the node set.
void writeTextAttribute(CNodeSet& nodeSet, const char* name, const std::vector<int>& nodes, const char* value)
{
    // A second call with the same name gets the existing column, which lets callers write one
    // column in several groups.
    auto column = nodeSet.nodeAttributes.getOrCreate(AttributeInfo(name, AttributeType::CATEGORY_TEXT, true));
    const std::size_t size = nodeSet.nodeIds.size();
    for (int v : nodes) {
        if (v < 0 || static_cast<std::size_t>(v) >= size) throw kvr_exception("Node index out of range.");
        column->second.addString(v, value);
    }
}

}  // namespace

// ---- uniform ---------------------------------------------------------------------------

template <class G>
bool CEdoUniformGraphT<G>::generate(G& graph) const
{
    const int n = checkSquare(*this);
    resizeSquare(graph, n);
    CRandomInit::Lock lock;
    // Each ordered pair gets its own draw, so i to j and j to i are independent. The diagonal test
    // comes first, so a skipped self-tie uses up no random number.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if ((i != j || this->diagonal) && CRandomInit::_rng.rand() < this->density) insertTie(graph, i, j);
    return true;
}

// Adds ties among the listed nodes to a graph that already has its size. It neither resizes nor
// clears, so the other generators can call it repeatedly on one graph. The checks look at this
// generator's own settings, not at the graph.
template <class G>
bool CEdoUniformGraphT<G>::generate(const std::vector<int>& nodes, G& graph) const
{
    CRandomGraphT<G>::checkParameters();
    CRandomInit::Lock lock;
    for (int a : nodes)
        for (int b : nodes)
            if ((a != b || this->diagonal) && CRandomInit::_rng.rand() < this->density) insertTie(graph, a, b);
    return true;
}

// ---- lattice ---------------------------------------------------------------------------

template <class G>
std::string CEdoLatticeGraphT<G>::parameterString() const
{
    // Written out in full here, while the other generators in this file that override it extend
    // the base string.
    return "topology," + topologyName() + "\nnodes," + std::to_string(this->nodes()) + "\nsymmetric," +
           yesNo(this->symmetric) + "\nneighbors," + std::to_string(neighbors);
}

template <class G>
bool CEdoLatticeGraphT<G>::generate(G& graph) const
{
    const int n = checkSquare(*this);
    resizeSquare(graph, n);
    // Negative odd counts also take the odd path, since -3 % 2 is -1 in C++. Both paths add
    // nothing for counts of zero or less.
    if (neighbors % 2 != 0)
        generateOdd(graph);
    else
        generateEven(graph);
    return true;
}

// Offsets beyond n only revisit positions already tied, so the runs below
// stop at n offsets.
template <class G>
void CEdoLatticeGraphT<G>::generateOdd(G& graph) const
{
    const int n = graph.rows();
    // An odd count puts the extra neighbor after the node. With 5 neighbors before is 2 and after
    // is 3, so node 0 of 10 is tied to 8, 9, 1, 2 and 3. The arithmetic is in long long so that
    // adding 1 to the largest int can't overflow.
    const long long before = std::min<long long>((static_cast<long long>(neighbors) - 1) / 2, n);
    const long long after = std::min<long long>((static_cast<long long>(neighbors) + 1) / 2, n);
    for (int i = 0; i < n; ++i) {
        if (neighbors > 2)
            for (long long d = before; d >= 1; --d) insertTie(graph, i, ringPosition(i - d, n));
        if (neighbors > 0)
            for (long long d = 1; d <= after; ++d) insertTie(graph, i, ringPosition(i + d, n));
    }
}

template <class G>
void CEdoLatticeGraphT<G>::generateEven(G& graph) const
{
    if (neighbors <= 1) return;
    const int n = graph.rows();
    // Half the neighbors lie on each side: with 4 neighbors, node 0 of 10 is tied to 8, 9, 1 and
    // 2.
    const long long half = std::min<long long>(neighbors / 2, n);
    for (int i = 0; i < n; ++i) {
        for (long long d = half; d >= 1; --d) insertTie(graph, i, ringPosition(i - d, n));
        for (long long d = 1; d <= half; ++d) insertTie(graph, i, ringPosition(i + d, n));
    }
}

// ---- small world -----------------------------------------------------------------------

template <class G>
std::string CEdoSmallWorldGraphT<G>::parameterString() const
{
    return CRandomGraphT<G>::parameterString() + "\nnumberOfNeighbors," + std::to_string(neighbors) +
           "\nprobRemoveCloseNeighbor," + formatValue(probRemoveCloseNeighbor) + "\nprobAddFarNeighbor," +
           formatValue(probAddFarNeighbor) + "\npowerLawExponent," + formatValue(powerLawExponent);
}

template <class G>
bool CEdoSmallWorldGraphT<G>::generate(G& graph) const
{
    const int n = checkSquare(*this);
    resizeSquare(graph, n);

    // The lattice generator runs its own square check, so it needs rows and columns set as well as
    // neighbors.
    CEdoLatticeGraphT<G> lattice;
    lattice.rows = n;
    lattice.columns = n;
    lattice.neighbors = neighbors;
    lattice.generate(graph);

    if (probRemoveCloseNeighbor > 0) {
        CRandomInit::Lock lock;
        std::vector<int> ties;
        for (int i = 0; i < n; ++i) {
            // The row's ties are gathered into a vector first, so the loop doesn't walk the row
            // while removing from it.
            kvr::generators::rowTies(graph, i, ties);
            for (int c : ties)
                if (CRandomInit::_rng.rand() < probRemoveCloseNeighbor) kvr::generators::removeTie(graph, i, c);
        }
    }

    if (probAddFarNeighbor > 0) {
        // One word from the shared generator seeds a local engine for the trial counts, so the
        // lock is held for a single draw.
        std::uint32_t seed;
        {
            CRandomInit::Lock lock;
            seed = CRandomInit::_rng.randWord();
        }
        std::mt19937 engine(seed);
        // No trials draw nothing; a probability above 1 acts as 1.
        std::binomial_distribution<int> trials(std::max(neighbors, 0), std::min(probAddFarNeighbor, 1.0));

        // Together the two ranges reach every other node exactly once. With n = 10 they are 5 and
        // 4, so the node opposite is offered just from the forward side; with n = 7 both are 3.
        const int forward = n % 2 == 0 ? n / 2 : (n - 1) / 2;
        const int backward = n % 2 == 0 ? n / 2 - 1 : (n - 1) / 2;
        CSampleSpace<int, double> space;
        for (int i = 0; i < n; ++i) {
            space.elements.clear();
            space.totalWeight = 0.0;
            // The weight falls with ring distance as d to the power of minus powerLawExponent.
            // With exponent 2, distance 1 weighs 1 and distance 3 weighs 1/9. totalWeight must
            // stay equal to the sum of the weights in elements.
            auto add = [&](long long position, int d) {
                const double weight =
                    std::pow(1.0 / static_cast<double>(static_cast<float>(d)), powerLawExponent);
                space.elements.push_back({ringPosition(position, n), weight});
                space.totalWeight += weight;
            };
            for (int d = 1; d <= forward; ++d) add(static_cast<long long>(i) + d, d);
            for (int d = 1; d <= backward; ++d) add(static_cast<long long>(i) - d, d);

            const int c = trials(engine);
            for (int t = 0; t < c; ++t) {
                // Candidates include close nodes, so a pick may be a tie the lattice already made
                // or one that was just removed.
                const int index = space.randomSample();
                // Must be a copy, because the slot is overwritten below. The pick leaves the
                // space, so one node can't be drawn twice for the same i. Moving the last element
                // into the gap avoids shifting the rest, and order doesn't matter since each
                // element carries its own weight.
                const auto chosen = space.elements[static_cast<std::size_t>(index)];
                insertTie(graph, i, chosen.element);
                space.totalWeight -= chosen.weight;
                space.elements[static_cast<std::size_t>(index)] = space.elements.back();
                space.elements.pop_back();
            }
        }
    }
    return true;
}

// ---- cellular --------------------------------------------------------------------------

template <class G>
int CEdoCellularGraphT<G>::Cell::randomNode() const
{
    // The cell must not be empty, or the upper bound would be -1. generate tests both cells before
    // calling this.
    return nodes[static_cast<std::size_t>(kvr::util::rdunif(0, static_cast<long>(nodes.size()) - 1))];
}

template <class G>
std::string CEdoCellularGraphT<G>::parameterString() const
{
    return CRandomGraphT<G>::parameterString() + "\ncells," + std::to_string(cells) + "\ninnerDensity," +
           formatValue(innerDensity) + "\nouterDensity," + formatValue(outerDensity);
}

template <class G>
bool CEdoCellularGraphT<G>::generate(G& graph) const
{
    const int n = checkSquare(*this);
    if (cells < 1) throw kvr_exception("cells must be at least 1");
    resizeSquare(graph, n);

    // Replaces the groups of any earlier run. Each node then goes to one randomly chosen cell, so
    // cell sizes vary and some cells may stay empty.
    cellList_.assign(static_cast<std::size_t>(cells), Cell{});
    for (int v = 0; v < n; ++v)
        cellList_[static_cast<std::size_t>(kvr::util::rdunif(0, cells - 1))].nodes.push_back(v);

    // Only the density is set, so the helper's other settings, diagonal among them, keep their
    // defaults.
    CEdoUniformGraphT<G> inner;
    inner.density = innerDensity;
    for (const Cell& cell : cellList_) inner.generate(cell.nodes, graph);

    CRandomInit::Lock lock;
    for (const Cell& from : cellList_) {
        for (const Cell& to : cellList_) {
            // Compares addresses because two different cells can have equal contents, for example
            // when both are empty.
            if (&from == &to) continue;
            // One draw per ordered pair of cells decides on at most one tie, so 3 cells give at
            // most 6 outer ties. The draw comes before the empty tests, so it is made even when a
            // cell has no nodes.
            if (CRandomInit::_rng.rand() < outerDensity && !from.nodes.empty() && !to.nodes.empty()) {
                const int a = from.randomNode();
                const int b = to.randomNode();
                insertTie(graph, a, b);
            }
        }
    }
    return true;
}

template <class G>
void CEdoCellularGraphT<G>::createNodeAttributes(CNodeSet& nodeSet) const
{
    auto column = nodeSet.nodeAttributes.getOrCreate(AttributeInfo("cell", AttributeType::NUMBER, true));
    const std::size_t size = nodeSet.nodeIds.size();
    for (std::size_t i = 0; i < cellList_.size(); ++i) {
        for (int v : cellList_[i].nodes) {
            if (static_cast<std::size_t>(v) >= size) throw kvr_exception("Node index out of range.");
            // Cell numbers in the attribute start at 1, while cellList_ is indexed from 0.
            column->second.addNumber(v, static_cast<float>(i + 1));
        }
    }
}

// ---- core-periphery --------------------------------------------------------------------

template <class G>
std::string CEdoCorePeripheryGraphT<G>::parameterString() const
{
    return CRandomGraphT<G>::parameterString() + "\nproportionCoreNodes," + formatValue(proportionCoreNodes) +
           "\ndensityCoreNodes," + formatValue(densityCoreNodes);
}

// Splits the nodes at random and starts the whole split again while the core is empty. That is why
// n = 0 returns early and why proportionCoreNodes must be above zero: either case could loop
// forever.
template <class G>
bool CEdoCorePeripheryGraphT<G>::computeCoreNodes(int n) const
{
    if (n == 0) return false;
    CRandomInit::Lock lock;
    do {
        coreNodes_.clear();
        peripheryNodes_.clear();
        for (int v = 0; v < n; ++v)
            (proportionCoreNodes > CRandomInit::_rng.rand() ? coreNodes_ : peripheryNodes_).push_back(v);
    } while (coreNodes_.empty());
    return true;
}

template <class G>
bool CEdoCorePeripheryGraphT<G>::generate(G& graph) const
{
    const int n = checkSquare(*this);
    // Without a chance of a core node the core could never be drawn.
    if (!(proportionCoreNodes > 0)) throw kvr_exception("proportionCoreNodes must be greater than zero");
    resizeSquare(graph, n);
    // An empty graph ends here with false, after it has been resized.
    if (!computeCoreNodes(n)) return false;

    CEdoUniformGraphT<G> core;
    core.density = densityCoreNodes;
    core.generate(coreNodes_, graph);

    const long last = static_cast<long>(coreNodes_.size()) - 1;
    // Each periphery node gets a single tie, directed towards a random core node. Nothing ties
    // periphery nodes to each other.
    for (int p : peripheryNodes_)
        insertTie(graph, p, coreNodes_[static_cast<std::size_t>(kvr::util::rdunif(0, last))]);
    return true;
}

template <class G>
void CEdoCorePeripheryGraphT<G>::createNodeAttributes(CNodeSet& nodeSet) const
{
    // The two lists share no node and together cover the last graph, so each node gets one value.
    writeTextAttribute(nodeSet, "type", coreNodes_, "core");
    writeTextAttribute(nodeSet, "type", peripheryNodes_, "periphery");
}

// ---- scale-free ------------------------------------------------------------------------

template <class G>
std::string CEdoScaleFreeGraphT<G>::parameterString() const
{
    return CRandomGraphT<G>::parameterString() + "\ninitialNodes," + std::to_string(initialNodes) +
           "\ninitialDensity," + formatValue(initialDensity);
}

template <class G>
bool CEdoScaleFreeGraphT<G>::generate(G& graph) const
{
    const int n = checkSquare(*this);
    const int m = initialNodes;
    if (m < 0 || m > n) throw kvr_exception("initialNodes must be in the range [0, nodes]");
    resizeSquare(graph, n);

    CEdoUniformGraphT<G> initial;
    initial.density = initialDensity;
    initial.generate(kvr::util::createFixedMap(m), graph);

    // Total degree per node (row plus column ties, a self-tie once where
    // self-ties are allowed, not at all otherwise), kept up to date as ties
    // are added instead of recounted for every new node.
    const bool selfTies = graph.matrixProperties.diagonal;
    std::vector<double> degree(static_cast<std::size_t>(n), 0.0);
    // A tie between two nodes adds 1 to both degrees, so a mutual pair adds 2 to each.
    auto count = [&](int r, int c) {
        if (r != c) {
            degree[static_cast<std::size_t>(r)] += 1;
            degree[static_cast<std::size_t>(c)] += 1;
        } else if (selfTies) {
            degree[static_cast<std::size_t>(r)] += 1;
        }
    };
    std::vector<int> ties;
    for (int r = 0; r < n; ++r) {
        kvr::generators::rowTies(graph, r, ties);
        for (int c : ties) count(r, c);
    }
    auto addTie = [&](int r, int c) {
        // Skipping existing ties keeps the degrees right when the same node is drawn again.
        if (graph.isEdge(r, c)) return;
        insertTie(graph, r, c);
        count(r, c);
    };

    CSampleSpace<int, double> space;
    // Slot v must keep standing for node v, because the loop below writes weights by index. Picks
    // are therefore left in the space here, unlike in the small world.
    space.populateAsZeroBasedIndices(n);
    CRandomInit::Lock lock;
    for (int i = m; i < n; ++i) {
        // Weights are copied once per new node, so ties gained during its turn don't affect its
        // later draws. Nodes with more ties weigh more.
        space.totalWeight = 0.0;
        for (int v = 0; v < n; ++v) {
            space.elements[static_cast<std::size_t>(v)].weight = degree[static_cast<std::size_t>(v)];
            space.totalWeight += degree[static_cast<std::size_t>(v)];
        }
        // Node i gets i trials, each succeeding with probability density: node 5 at density 0.4
        // makes 2 picks on average. Repeated picks add no tie, so it may end up with fewer
        // partners.
        for (int t = 0; t < i; ++t) {
            if (!(CRandomInit::_rng.rand() < this->density)) continue;
            const int b = space.elements[static_cast<std::size_t>(space.randomSample())].element;
            addTie(i, b);
            addTie(b, i);
        }
    }
    return true;
}

template <class G>
void CEdoScaleFreeGraphT<G>::createNodeAttributes(CNodeSet& nodeSet) const
{
    // Works from the current settings and not from a stored run, so the values may not have passed
    // the checks in generate. Clamping rows first also keeps the bounds of std::clamp in order.
    const int n = std::max(this->rows, 0);
    const int m = std::clamp(initialNodes, 0, n);
    std::vector<int> initial = kvr::util::createFixedMap(m);
    std::vector<int> added;
    for (int v = m; v < n; ++v) added.push_back(v);
    writeTextAttribute(nodeSet, "type", initial, "initial");
    writeTextAttribute(nodeSet, "type", added, "added");
}

// ---- instances -------------------------------------------------------------------------

using SparseBoolFloat = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using SparseBool = CSparseGraphT<bool, bool, SparseMatrixT<bool> >;

// The template bodies are in this source file, so each graph type that other sources use must be
// instantiated here. The aliases above are needed because commas in a template argument list would
// split it into several macro arguments.
#define KVR_EDO(G)                            \
    template class CEdoUniformGraphT<G>;      \
    template class CEdoLatticeGraphT<G>;      \
    template class CEdoSmallWorldGraphT<G>;   \
    template class CEdoCellularGraphT<G>;     \
    template class CEdoCorePeripheryGraphT<G>; \
    template class CEdoScaleFreeGraphT<G>;

KVR_EDO(SparseBoolFloat)
KVR_EDO(SparseBool)
