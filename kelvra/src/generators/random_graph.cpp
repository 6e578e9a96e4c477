/*
 * Draws random graphs from a node count and a density: uniformly, weighted toward low-numbered
 * nodes, or as dense cells joined by sparser ties. Each generate() validates its parameters, sizes
 * the graph, sets its flags and only then draws, because the robust helpers read the symmetric and
 * diagonal flags from the graph itself. The density becomes a whole number of ties, which the
 * drawing loops then spend. The cellular generator runs a uniform one for each cell and adds ties
 * between cells until its budget is used. The weighted and cellular generators keep their working
 * data in members written by a const generate(), so one object serves one call at a time.
 */
#include "kelvra/generators/random_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "generator_support.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/dynetml/dynetml_writer.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/string_utils.h"

using kvr::generators::countTies;
using kvr::generators::formatValue;
using kvr::generators::truncateToInt;
using kvr::generators::yesNo;

namespace {

const char* const kBudgetTooLarge = "density is too large for the edges left to draw";

}  // namespace

// ---- robust ----------------------------------------------------------------------------

namespace robust {

// On a symmetric graph the mirrored cell is written or removed too, so both directions stay stored
// together. Code that counts ties relies on this when it halves the off-diagonal count.
template <class G>
void setEdge(G& graph, int row, int col, bool on)
{
    const bool undirected = graph.matrixProperties.symmetric;
    if (on) {
        kvr::generators::insertTie(graph, row, col);
        if (undirected) kvr::generators::insertTie(graph, col, row);
    } else {
        kvr::generators::removeTie(graph, row, col);
        if (undirected) kvr::generators::removeTie(graph, col, row);
    }
}

// Redraws until the column differs from the row when self ties are off. The graph then needs at
// least one column other than row, or the loop does not end.
template <class G>
bool randomColumn(const G& graph, int row, int& col)
{
    const bool selfTies = graph.matrixProperties.diagonal;
    do {
        col = static_cast<int>(kvr::util::rdunif(0, graph.cols() - 1));
    } while (!selfTies && col == row);
    return true;
}

// Row and column are redrawn together after a rejected self tie, so the cells off the diagonal
// stay equally likely. The cell returned may already hold a tie; the caller has to check.
template <class G>
bool randomEdge(const G& graph, int& row, int& col)
{
    const bool selfTies = graph.matrixProperties.diagonal;
    do {
        row = static_cast<int>(kvr::util::rdunif(0, graph.rows() - 1));
        col = static_cast<int>(kvr::util::rdunif(0, graph.cols() - 1));
    } while (!selfTies && row == col);
    return true;
}

}  // namespace robust

// ---- base ------------------------------------------------------------------------------

template <class G>
CRandomGraphT<G>::CRandomGraphT() = default;

template <class G>
CRandomGraphT<G>::~CRandomGraphT() = default;

// Produces "key,value" lines without a final newline, so the derived generators can append their
// own lines by starting each with a newline.
template <class G>
std::string CRandomGraphT<G>::parameterString() const
{
    return "topology," + topologyName() + "\nnodes," + std::to_string(nodes()) + "\ndensity," +
           formatValue(density) + "\nsymmetric," + yesNo(symmetric) + "\ndiagonal," + yesNo(diagonal);
}

// For 10 nodes without self ties this gives 100 - 10 = 90, and 45 when symmetric, since a pair
// then counts once.
template <class G>
double CRandomGraphT<G>::maxEdges() const
{
    double m = static_cast<double>(static_cast<float>(rows) * static_cast<float>(columns));
    if (!diagonal) m -= rows;
    if (symmetric) m /= 2.0;
    return m;
}

template <class G>
double CRandomGraphT<G>::edges() const
{
    return edgesAt(density);
}

template <class G>
double CRandomGraphT<G>::edgesAt(double d) const
{
    const double m = maxEdges();
    if (!(m > 0)) return -1;
    const double p = m * d;
    const double whole = std::floor(p);
    return p - whole > 0.5 ? whole + 1 : whole;
}

template <class G>
void CRandomGraphT<G>::checkParameters() const
{
    // Zero is refused only for a non-square shape; a square graph of zero nodes passes and ends up
    // without ties.
    if (rows != columns && rows <= 0) throw kvr_exception("number of rows must be greater than zero");
    if (rows != columns && columns <= 0) throw kvr_exception("number of columns must be greater than zero");
    if (rows == columns && rows < 0) throw kvr_exception("number of nodes must be greater than zero");
    // Both comparisons are false for NaN, so a NaN density gets through here and the later steps
    // have to cope with it.
    if (density < 0 || density > 1.0) throw kvr_exception("density must be in the range [0, 1.0]");
    if (rows != columns && symmetric) throw kvr_exception("invalid combination of symmetric and non-square");
}

// Only DyNetML needs the detour through a network and its writer; the other formats are left to
// the graph's own save.
template <class G>
void CRandomGraphT<G>::save(const G& graph, const std::string& fileName, kvr::EFileType type) const
{
    if (type == kvr::DYNETML)
        saveAsDynetml(graph, fileName);
    else
        graph.save(fileName, type);
}

template <class G>
void CRandomGraphT<G>::createNodeAttributes(CNodeSet&) const
{
}

template <class G>
void CRandomGraphT<G>::saveAsDynetml(const G& graph, const std::string& fileName) const
{
    if (fileName.empty()) {
        saveAsDynetml(graph, fileName, std::cout);
        return;
    }
    // Only proves the file writable: the writer replaces it as a whole, so an
    // earlier file is not truncated here and survives a failed write.
    std::ofstream out(fileName, std::ios::out | std::ios::app);
    kvr::stream::checkState(out, "");
    saveAsDynetml(graph, fileName, out);
}

template <class G>
void CRandomGraphT<G>::saveAsDynetml(const G& graph, const std::string& fileName, std::ostream&) const
{
    // The writer takes a whole network, so the graph is wrapped in one that holds nothing else,
    // under its own id.
    CNetworkT<G> network;
    network.addGraph(graph.id, graph);
    CDynetmlWriterT<CNetworkT<G> > writer;
    writer.write(network, fileName);
}

// ---- uniform ---------------------------------------------------------------------------

template <class G>
std::string CUniformGraphT<G>::parameterString() const
{
    return CRandomGraphT<G>::parameterString() + "\noneEdgePerRow," + yesNo(oneEdgePerRow);
}

template <class G>
void CUniformGraphT<G>::checkParameters() const
{
    CRandomGraphT<G>::checkParameters();
    // One tie per row already needs a density of rows / maxEdges: 10 directed nodes without self
    // ties need 10 / 90, about 0.111, so 0.1 is refused. A random density skips the test because
    // randomDensityDraw starts from that same minimum.
    if (oneEdgePerRow && !randomDensity && static_cast<double>(this->rows) / this->maxEdges() > this->density)
        throw kvr_exception("density is too small to create one edge per row");
}

template <class G>
double CUniformGraphT<G>::randomDensityDraw() const
{
    double minimum = 0.0;
    if (oneEdgePerRow) {
        const double m = this->maxEdges();
        // The cap at 1.0 matters for tiny symmetric graphs: 2 nodes have one possible tie, and 2 /
        // 1 would put the minimum above the valid range.
        minimum = m > 0 ? std::min(1.0, static_cast<double>(this->rows) / m) : 0.0;
    }
    // Scales the random number into the span from minimum to 1, so the drawn density leaves room
    // for the tie each row must get.
    return minimum + CRandomInit::Rand() * (1.0 - minimum);
}

template <class G>
bool CUniformGraphT<G>::generate(G& graph) const
{
    checkParameters();

    graph.id.type = kvr::GraphType(this->sourceNodeSet, this->targetNodeSet);
    // A NaN density is replaced by 0 for sizing; further down its tie count also becomes 0,
    // through truncateToInt.
    graph.resize(this->rows, this->columns, std::isfinite(this->density) ? this->density : 0.0);
    // Both flags must be set before the first draw: randomColumn and randomEdge read diagonal, and
    // setEdge reads symmetric.
    graph.matrixProperties.symmetric = this->symmetric;
    graph.matrixProperties.diagonal = this->diagonal;

    long long count = truncateToInt(randomDensity ? this->edgesAt(randomDensityDraw()) : this->edges());

    if (oneEdgePerRow) {
        for (int row = 0; row < this->rows; ++row) {
            int col = 0;
            robust::randomColumn(graph, row, col);
            robust::setEdge(graph, row, col, true);
        }
        // The ties made per row come out of the same budget, so only the remainder is drawn freely
        // below.
        count -= this->rows;
    }
    if (count <= 0) return true;

    // The budget must fit the cells still free, or the draws below never end.
    const std::int64_t rows = this->rows, cols = this->columns;
    // A symmetric graph stores each off-diagonal tie twice, so its pairs are counted once and the
    // stored ties halved, while self ties count singly. With 4 symmetric nodes and self ties
    // allowed, 6 + 4 = 10 ties fit. A directed 3 x 5 graph without self ties has 15 - 3 = 12
    // cells.
    std::int64_t admissible, taken;
    const auto ties = countTies(graph);
    if (this->symmetric) {
        admissible = rows * (rows - 1) / 2 + (this->diagonal ? rows : 0);
        taken = ties.first / 2 + ties.second;
    } else {
        admissible = rows * cols - (this->diagonal ? 0 : std::min(rows, cols));
        taken = ties.first + ties.second;
    }
    if (count > admissible - taken) throw kvr_exception(kBudgetTooLarge);

    // A cell that already holds a tie is drawn again without lowering the count, so exactly count
    // new ties are added. The closer the graph is to full, the more draws are rejected.
    while (count > 0) {
        int row = 0, col = 0;
        robust::randomEdge(graph, row, col);
        if (graph.isEdge(row, col)) continue;
        robust::setEdge(graph, row, col, true);
        --count;
    }
    return true;
}

// ---- core-periphery --------------------------------------------------------------------

template <class G>
std::string CCorePeripheryGraphT<G>::parameterString() const
{
    return CRandomGraphT<G>::parameterString() + "\nalpha," + formatValue(alpha);
}

template <class G>
void CCorePeripheryGraphT<G>::checkParameters() const
{
    CRandomGraphT<G>::checkParameters();
    // generate() sizes the graph from rows alone and never builds a self pair, so other shapes and
    // self ties are refused up front.
    if (this->rows != this->columns) throw kvr_exception("number of rows must equal columns");
    if (this->diagonal) throw kvr_exception("diagonal must not be used");
}

template <class G>
bool CCorePeripheryGraphT<G>::generate(G& graph) const
{
    checkParameters();
    const int n = this->rows;

    graph.resize(n, n, 0.0);
    graph.matrixProperties.symmetric = this->symmetric;
    graph.matrixProperties.diagonal = false;

    nodeWeights_.assign(static_cast<std::size_t>(n), 0.0);
    nodeWeightTotal_ = 0.0;
    for (int i = 0; i < n; ++i) {
        // The weight falls with the node index when alpha is positive. For n = 4 and alpha = 1 the
        // weights are 40, 20, 13.3 and 10; with alpha = 0 they are all equal. The common factor 10
        // * n does not change the relative chances.
        nodeWeights_[static_cast<std::size_t>(i)] = std::pow(i + 1.0, -alpha) * 10.0 * n;
        nodeWeightTotal_ += nodeWeights_[static_cast<std::size_t>(i)];
    }

    edgeSpace_.clear();
    edgeSpaceTotal_ = 0.0;
    const std::int64_t pairs = static_cast<std::int64_t>(n) * (n - 1) / 2;
    // One entry per unordered pair, or two when directed: 4 nodes give 6 or 12 entries, and the
    // loops below fill exactly that many.
    edgeSpace_.reserve(static_cast<std::size_t>(this->symmetric ? pairs : 2 * pairs));
    for (int i = 1; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            // A pair's weight is the product of its nodes' weights, so ties between two heavy
            // nodes are the likeliest. In the directed case both directions get the same weight.
            const double w = nodeWeights_[static_cast<std::size_t>(i)] * nodeWeights_[static_cast<std::size_t>(j)];
            edgeSpace_.push_back(Entry{i, j, w});
            edgeSpaceTotal_ += w;
            if (!this->symmetric) {
                edgeSpace_.push_back(Entry{j, i, w});
                edgeSpaceTotal_ += w;
            }
        }
    }

    const long long count = truncateToInt(this->edges());
    // Every draw removes an entry, so the count may not exceed the list. This also keeps size() -
    // 1 below from wrapping around on an empty list.
    if (count > static_cast<long long>(edgeSpace_.size())) throw kvr_exception(kBudgetTooLarge);

    // Held for the whole loop, which draws from the shared _rng directly.
    CRandomInit::Lock lock;
    for (long long k = 0; k < count; ++k) {
        const double u = CRandomInit::_rng.rand() * edgeSpaceTotal_;
        // The last entry is the fallback. Repeated subtraction lets the total drift slightly from
        // the true sum of weights, so the running sum may never exceed u.
        std::size_t pick = edgeSpace_.size() - 1;
        double sum = 0.0;
        for (std::size_t e = 0; e < edgeSpace_.size(); ++e) {
            sum += edgeSpace_[e].weight;
            if (sum > u) {
                pick = e;
                break;
            }
        }
        // Must be a copy, because the slot is overwritten two steps later. Moving the last entry
        // into the gap avoids shifting the list; order does not matter, since the chance depends
        // on weight alone. Lowering the total with it makes this a draw without replacement.
        const Entry chosen = edgeSpace_[pick];
        robust::setEdge(graph, chosen.row, chosen.col, true);
        edgeSpaceTotal_ -= chosen.weight;
        edgeSpace_[pick] = edgeSpace_.back();
        edgeSpace_.pop_back();
    }
    return true;
}

// ---- cellular --------------------------------------------------------------------------

template <class G>
std::string CCellularGraphT<G>::parameterString() const
{
    return CRandomGraphT<G>::parameterString() + "\nminCellSize," + std::to_string(minCellSize) +
           "\nmeanCellSize," + std::to_string(meanCellSize) + "\nstddevCellSize," + formatValue(stddevCellSize);
}

template <class G>
void CCellularGraphT<G>::checkParameters() const
{
    const int n = this->nodes();
    if (minCellSize <= 1)
        throw kvr_exception("invalid parameter: min cell size too small = " + std::to_string(minCellSize));
    if (meanCellSize > n) throw kvr_exception("invalid parameters: mean cell size is greater than number of nodes");
    if (meanCellSize < minCellSize) throw kvr_exception("invalid parameters: mean cell size < min cell size");
    // The earlier checks give 2 <= minCellSize <= n, so n - 1 is not zero. The left side is the
    // share of all pairs joined inside cells if each had the minimum size: n = 100, size 5 and
    // cell density 0.5 give 4 / 99 * 0.5, about 0.02, and the density must be above that.
    if (static_cast<double>(minCellSize - 1) / static_cast<double>(n - 1) * cellDensity >= this->density)
        throw kvr_exception("density is too small to create cell edges");
    // A spread that is not finite never yields a size in range.
    if (!std::isfinite(stddevCellSize)) throw kvr_exception("stddevCellSize must be a finite number");
}

template <class G>
int CCellularGraphT<G>::getCellSize(int n) const
{
    double v;
    do {
        // Draws outside minCellSize..n are thrown away rather than clamped, so sizes do not pile
        // up at the bounds. The negated test also rejects NaN.
        v = CRandomInit::Normal(meanCellSize, stddevCellSize);
    } while (!(minCellSize <= v && v <= n));
    const double whole = std::floor(v);
    // Rounds half up, 4.5 to 5. As both bounds are whole numbers, rounding cannot leave the range.
    return static_cast<int>(v - whole < 0.5 ? whole : std::ceil(v));
}

template <class G>
void CCellularGraphT<G>::cellularStructure(int n) const
{
    double s = 0.0;
    for (const Cell& cell : cells_) s += static_cast<double>(cell.size) * (cell.size - 1);
    s *= cellDensity;
    const double t = static_cast<double>(n) * (n - 1) * this->density;
    // s is the expected number of ties inside cells and t that of the whole graph, so cells must
    // hold at least twice as many as the rest. Four cells of 5 among 20 nodes at cell density 1
    // give s = 80; density 0.3 gives t = 114 and 80 >= 68 passes, density 0.4 gives 152 and fails.
    // Cell sizes are random, so the same parameters can pass once and fail another time.
    if (!(s >= 2.0 * (t - s))) throw kvr_exception("densities do not produce a cellular structure.");
}

template <class G>
void CCellularGraphT<G>::cellEdgeCount() const
{
    long long sum = 0;
    for (const Cell& cell : cells_) {
        // Truncates, while the uniform generator rounds: a cell of 4 at density 0.3 expects 3.6
        // ties, counted as 3 here but drawn as 4. This is therefore an early estimate, and
        // createCellEdges checks the real numbers again.
        long long term = static_cast<long long>(static_cast<double>(cell.size) * (cell.size - 1) * cellDensity);
        if (this->symmetric) term /= 2;
        sum += term;
    }
    if (edgeBudget_ < sum + edgesUsed_) throw kvr_exception("density is too small to create cell edges");
}

template <class G>
void CCellularGraphT<G>::createCellEdges(G& graph) const
{
    for (const Cell& cell : cells_) {
        CUniformGraphT<G> local;
        local.rows = cell.size;
        local.columns = cell.size;
        local.density = cellDensity;
        local.diagonal = this->diagonal;
        local.symmetric = this->symmetric;
        G cellGraph;
        const bool generated = local.generate(cellGraph);
        std::int64_t offDiagonal = 0, selfLoops = 0;
        const std::int64_t ties = kvr::graphmeasures::edgeCount(cellGraph, offDiagonal, selfLoops);
        if (!generated || ties + edgesUsed_ > edgeBudget_)
            throw kvr_exception("density is too small to create cell edges");
        // The cell graph numbers its nodes from 0; the offset cell.first moves it to the cell's
        // own block of rows and columns.
        kvr::graphalgs::copyGraph(cellGraph, cell.first, cell.first, graph);
        edgesUsed_ += ties;
    }
}

// The first node of each cell stands for it. Each cell is tied to between 1 and 6 others, or fewer
// if there are not that many, and the round stops at the first cell whose share no longer fits the
// budget.
template <class G>
void CCellularGraphT<G>::createLeaderEdges(G& graph) const
{
    const int cellCount = static_cast<int>(cells_.size());
    const int k = std::min(cellCount - 1, 6);
    if (k < 1) return;
    std::vector<int> flags;
    for (int j = 0; j < cellCount; ++j) {
        const int o = static_cast<int>(kvr::util::rdunif(1, k));
        if (edgeBudget_ < edgesUsed_ + o) break;
        kvr::util::randomSubset(cellCount - 1, o, flags);
        for (int index = 0; index < cellCount - 1; ++index) {
            if (!flags[static_cast<std::size_t>(index)]) continue;
            // The subset covers the other cells only, so indexes from j on shift by one to skip j
            // itself: for j = 2 of 5 cells, 0, 1, 2, 3 become 0, 1, 3, 4.
            const int other = index < j ? index : index + 1;
            setEdge(graph, cells_[static_cast<std::size_t>(j)].first, cells_[static_cast<std::size_t>(other)].first);
        }
    }
}

template <class G>
void CCellularGraphT<G>::createExternalEdges(G& graph) const
{
    // With one cell there is no pair of nodes in different cells.
    if (cells_.size() < 2 || edgesUsed_ >= edgeBudget_) return;

    // Each new tie between cells takes one free ordered pair (directed) or
    // both of an unordered one (undirected) and counts as many ties used, so
    // the free ordered pairs bound what the loop can still add.
    const std::int64_t n = static_cast<std::int64_t>(nodeCell_.size());
    // Cells of 4 and 6 among 10 nodes leave 90 - 12 - 30 = 48 ordered pairs between cells, from
    // which the leader ties already placed are subtracted.
    std::int64_t pairs = n * (n - 1);
    for (const Cell& cell : cells_) pairs -= static_cast<std::int64_t>(cell.size) * (cell.size - 1);
    std::vector<int> columns;
    for (int r = 0; r < graph.rows(); ++r) {
        kvr::generators::rowTies(graph, r, columns);
        for (int c : columns)
            if (nodeCell_[static_cast<std::size_t>(r)] != nodeCell_[static_cast<std::size_t>(c)]) --pairs;
    }
    if (edgesUsed_ + pairs < edgeBudget_) throw kvr_exception("density is too large to create external edges");

    const int last = static_cast<int>(n) - 1;
    while (edgesUsed_ < edgeBudget_) {
        int a, b;
        do {
            a = static_cast<int>(kvr::util::rdunif(0, last));
            b = static_cast<int>(kvr::util::rdunif(0, last));
        } while (nodeCell_[static_cast<std::size_t>(a)] == nodeCell_[static_cast<std::size_t>(b)]);
        setEdge(graph, a, b);
    }
}

// An existing tie is left alone and not counted, so edgesUsed_ does not grow for a repeated pair
// and the loop in createExternalEdges simply draws again.
template <class G>
void CCellularGraphT<G>::setEdge(G& graph, int a, int b) const
{
    if (graph.isEdge(a, b)) return;
    robust::setEdge(graph, a, b, true);
    edgesUsed_ += graph.matrixProperties.symmetric ? 2 : 1;
}

template <class G>
bool CCellularGraphT<G>::generate(G& graph) const
{
    checkParameters();
    const int n = this->nodes();

    graph.resize(n, n, 0.0);
    graph.matrixProperties.diagonal = false;
    // Taken from the graph after it has been sized and its diagonal switched off, so those steps
    // must come first. The fraction is dropped.
    edgeBudget_ = static_cast<long long>(kvr::graphmeasures::edgeCountMax(graph) * this->density);
    edgesUsed_ = 0;

    nodeCell_.assign(static_cast<std::size_t>(n), 0);
    cells_.clear();
    for (int m = 0; m < n;) {
        const int s = getCellSize(n);
        // The drawn size is used only if the nodes left over can still form a cell of minimum
        // size; otherwise this cell takes them all. With n = 10, minimum 3 and draws of 4 and 4,
        // the second would leave 2 nodes, so the cells become 4 and 6. Cells are thus contiguous,
        // cover every node and never fall below the minimum.
        const int size = (m + s <= n && n - m - s >= minCellSize) ? s : n - m;
        const int index = static_cast<int>(cells_.size());
        cells_.push_back(Cell{m, size});
        std::fill(nodeCell_.begin() + m, nodeCell_.begin() + m + size, index);
        m += size;
    }

    // Both checks need the finished cells and run before any tie is drawn. The three steps after
    // them share edgesUsed_, so ties inside cells are paid for first and external ties take what
    // is left.
    cellularStructure(n);
    cellEdgeCount();
    createCellEdges(graph);
    createLeaderEdges(graph);
    createExternalEdges(graph);
    return true;
}

// ---- instances -------------------------------------------------------------------------

using SparseBoolFloat = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using SparseBool = CSparseGraphT<bool, bool, SparseMatrixT<bool> >;
using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;

// The member definitions live in this source file, so other sources can link only against the
// combinations listed here; a new graph type needs its own line.
template class CRandomGraphT<SparseBoolFloat>;
template class CRandomGraphT<SparseBool>;
template class CRandomGraphT<SparseFloat>;
template class CUniformGraphT<SparseBoolFloat>;
template class CUniformGraphT<SparseBool>;
template class CUniformGraphT<SparseFloat>;
template class CCorePeripheryGraphT<SparseBoolFloat>;
template class CCellularGraphT<SparseBoolFloat>;

#define KVR_ROBUST(G)                                                \
    template void robust::setEdge(G&, int, int, bool);               \
    template bool robust::randomColumn(const G&, int, int&);         \
    template bool robust::randomEdge(const G&, int&, int&);

KVR_ROBUST(SparseBoolFloat)
KVR_ROBUST(SparseBool)
KVR_ROBUST(SparseFloat)
// The toggle perturbation's marker graph.
using SparseBoolMarker = CSparseGraphT<bool, float, SparseMatrixT<float> >;
KVR_ROBUST(SparseBoolMarker)
