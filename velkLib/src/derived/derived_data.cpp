#include "velk/derived/derived_data.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "velk/netcache/net_cache.h"

namespace velk {

kvr::GraphID createGraphId(const kvr::NodeSetID& source, const kvr::NodeSetID& target, const std::string& name)
{
    const std::string text = name.empty() ? source.toString() + " x " + target.toString() : name;
    return kvr::GraphID(source, target, text);
}

namespace derived_data {

// ---------------------------------------------------------------------------
// Lookups and additions

const CNodeSet* findNodeSet(const Network& net, const kvr::NodeSetID& id)
{
    const auto it = net.getNodeSet(id, false);
    return it == net.nodeSets.end() ? nullptr : &*it;
}

const CNodeSet* findNodeSet(const INetCache& net, const kvr::NodeSetID& id)
{
    const auto it = net.getNodeSet(id);
    return it == net.endNodeSets() ? nullptr : &*it;
}

const Graph* findGraph(const Network& net, const kvr::GraphID& id)
{
    const auto it = net.getGraph(id, false);
    return it == net.graphs.end() ? nullptr : &*it;
}

const Graph* findGraph(const INetCache& net, const kvr::GraphID& id)
{
    const auto it = net.getGraph(id);
    return it == net.endGraphs() ? nullptr : &*it;
}

void addEmptyNodeSet(Network& net, const kvr::NodeSetID& id) { net.addNodeSet(id, 0); }

void addEmptyNodeSet(INetCache& net, const kvr::NodeSetID& id) { net.addNodeSet(id); }

Graph& addEmptyGraph(Network& net, const kvr::GraphID& id) { return *net.addGraph(id); }

Graph& addEmptyGraph(INetCache& net, const kvr::GraphID& id) { return *net.addGraph(id); }

void allowSelfLoopsWhereDataHasThem(Graph& graph)
{
    if (!graph.unimodal()) return;
    bool loops = false;
    const int n = std::min(graph.rows(), graph.cols());
    for (int i = 0; i < n && !loops; ++i) loops = graph.isEdge(i, i);
    graph.matrixProperties.diagonal = loops;
}

// ---------------------------------------------------------------------------
// Products

namespace {

enum class Product { AB, AtB, ABt };

using Store = SparseMatrixT<float>;

// One stored row of an operand: its columns ascending, with their values.
struct RowView {
    const int* cols;
    const float* values;
    std::size_t size;
    int col(std::size_t p) const { return cols[p]; }
    float value(std::size_t p) const { return values[p]; }
};

// Each stored row keeps its columns and values in blocks of their own,
// wherever they were allocated: a walk over the rows asks for the blocks of
// the row this far ahead, so that their reads overlap.
constexpr int kRowsAhead = 8;

void prefetchRow(const Store& m, int r)
{
    if (r >= m.rows()) return;
    const auto& row = m.edges.row(r);
    __builtin_prefetch(row.indexPtr());
    __builtin_prefetch(row.valuePtr());
}

// A graph's rows as they are stored.
struct StoredRows {
    const Store& m;
    RowView operator()(int r) const
    {
        prefetchRow(m, r + kRowsAhead);
        const auto& row = m.edges.row(r);
        return {row.indexPtr(), row.valuePtr(), row.size()};
    }
};

struct Entry {
    int col;
    float value;
};

// One row of a BlockRows.
struct EntryView {
    const Entry* entries;
    std::size_t size;
    int col(std::size_t p) const { return entries[p].col; }
    float value(std::size_t p) const { return entries[p].value; }
};

// A graph's rows, or its transpose's, in one block: the right-hand operand
// of a product is read row by row in the order of the left one's columns,
// which jumps across the whole graph; one compact block (32-bit offsets,
// column and value side by side) keeps those reads few and close. With
// `binary` the graph is read as dichotomizing it by "not 0" leaves it: each
// value that is not 0 (a NaN included) becomes 1 and the entries holding 0
// are gone.
struct BlockRows {
    enum Kind { Same, Transposed };

    BlockRows(const Store& m, Kind kind, bool binary = false)
    {
        const int rows = m.rows();
        const std::size_t total = m.edges.nonZeros();
        if (total > std::numeric_limits<std::uint32_t>::max())
            throw kvr_exception("Too many entries for a sparse product.");
        // Every entry is written before it is read: no zeroing first.
        entries.reset(new Entry[total]);
        if (kind == Same) {
            start.reserve(static_cast<std::size_t>(rows) + 1);
            start.push_back(0);
            Entry* out = entries.get();
            for (int r = 0; r < rows; ++r) {
                prefetchRow(m, r + kRowsAhead);
                const auto& row = m.edges.row(r);
                const int* const cols = row.indexPtr();
                const float* const values = row.valuePtr();
                const std::size_t size = row.size();
                if (binary) {
                    for (std::size_t p = 0; p < size; ++p)
                        if (values[p] != 0.0f) *out++ = {cols[p], 1.0f};
                } else {
                    for (std::size_t p = 0; p < size; ++p) *out++ = {cols[p], values[p]};
                }
                start.push_back(static_cast<std::uint32_t>(out - entries.get()));
            }
            return;
        }
        // Row c lists the (kept) entries of column c, their row numbers ascending.
        start.assign(static_cast<std::size_t>(m.cols()) + 1, 0);
        for (int r = 0; r < rows; ++r) {
            prefetchRow(m, r + kRowsAhead);
            const auto& row = m.edges.row(r);
            const int* const cols = row.indexPtr();
            const float* const values = row.valuePtr();
            for (std::size_t p = 0, size = row.size(); p < size; ++p)
                if (!binary || values[p] != 0.0f) ++start[static_cast<std::size_t>(cols[p]) + 1];
        }
        for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (int r = 0; r < rows; ++r) {
            prefetchRow(m, r + kRowsAhead);
            const auto& row = m.edges.row(r);
            const int* const cols = row.indexPtr();
            const float* const values = row.valuePtr();
            for (std::size_t p = 0, size = row.size(); p < size; ++p) {
                if (binary && !(values[p] != 0.0f)) continue;
                entries[next[static_cast<std::size_t>(cols[p])]++] = {r, binary ? 1.0f : values[p]};
            }
        }
    }
    EntryView operator()(int r) const
    {
        const std::uint32_t first = start[static_cast<std::size_t>(r)];
        return {entries.get() + first, start[static_cast<std::size_t>(r) + 1] - first};
    }
    // Asks for row r ahead of its use: the rows are read in a scattered order.
    void prefetch(int r) const { __builtin_prefetch(entries.get() + start[static_cast<std::size_t>(r)]); }

    std::vector<std::uint32_t> start;
    std::unique_ptr<Entry[]> entries;
};

// The products gather one output row at a time: row i of L picks rows of
// R, whose products add up in a dense accumulator. Each value is the sum
// over the shared index in ascending order, its first product assigned
// rather than added to zero (so -0 stays -0), and every product that lands
// on a cell stores it, zeros included: the sums, and the stored entries, of
// the sparse algebra routines.
class Accumulator {
public:
    explicit Accumulator(int width)
        : sums_(static_cast<std::size_t>(width)),
          marks_((static_cast<std::size_t>(width) + 63) / 64, 0),
          words_((marks_.size() + 63) / 64, 0),
          touched_(static_cast<std::size_t>(width))
    {
    }

    // A product on column j: the first assigned, and j marked (with its word
    // of marks) and noted; later ones added.
    static void addTerm(int j, float term, float* sums, std::uint64_t* marks, std::uint64_t* words, int* touched,
                        std::size_t& n)
    {
        const std::size_t w = static_cast<std::size_t>(j) >> 6;
        const std::uint64_t bit = std::uint64_t(1) << (j & 63);
        if ((marks[w] & bit) == 0) {
            marks[w] |= bit;
            words[w >> 6] |= std::uint64_t(1) << (w & 63);
            sums[j] = term;
            touched[n++] = j;
        } else {
            sums[j] += term;
        }
    }

    // Row i of L·R; its columns in the order first reached, each marked
    // (and each word of marks that holds one marked in words_).
    template <class LeftRow, class Right>
    std::size_t gather(const LeftRow& l, const Right& right)
    {
        float* const sums = sums_.data();
        std::uint64_t* const marks = marks_.data();
        std::uint64_t* const words = words_.data();
        int* const touched = touched_.data();
        std::size_t n = 0;
        for (std::size_t p = 0; p < l.size; ++p) {
            if (p + kAhead < l.size) right.prefetch(l.col(p + kAhead));
            const float x = l.value(p);
            const auto r = right(l.col(p));
            for (std::size_t q = 0; q < r.size; ++q) {
                const int j = r.col(q);
                addTerm(j, x * r.value(q), sums, marks, words, touched, n);
            }
        }
        return n;
    }

    // The same for a row of products laid out in order (TransposedTerms).
    std::size_t gatherTerms(const EntryView& t)
    {
        float* const sums = sums_.data();
        std::uint64_t* const marks = marks_.data();
        std::uint64_t* const words = words_.data();
        int* const touched = touched_.data();
        std::size_t n = 0;
        for (std::size_t q = 0; q < t.size; ++q) {
            addTerm(t.col(q), t.value(q), sums, marks, words, touched, n);
        }
        return n;
    }

    // emit(column, sum) for the n gathered columns, ascending; their marks
    // cleared. Few columns are sorted; more are read off the marks in
    // order, visiting only the words of marks that hold one.
    template <class Emit>
    void emitAscending(std::size_t n, Emit emit)
    {
        int* const touched = touched_.data();
        std::uint64_t* const marks = marks_.data();
        std::uint64_t* const words = words_.data();
        const float* const sums = sums_.data();
        if (n <= kSortedFew) {
            for (std::size_t k = 1; k < n; ++k) {
                const int column = touched[k];
                std::size_t at = k;
                for (; at > 0 && touched[at - 1] > column; --at) touched[at] = touched[at - 1];
                touched[at] = column;
            }
            for (std::size_t k = 0; k < n; ++k) {
                const int j = touched[k];
                const std::size_t w = static_cast<std::size_t>(j) >> 6;
                marks[w] = 0;
                words[w >> 6] = 0;
                emit(j, sums[j]);
            }
            return;
        }
        int lowest = touched[0];
        for (std::size_t k = 1; k < n; ++k) lowest = std::min(lowest, touched[k]);
        std::size_t k = 0;
        for (std::size_t upper = static_cast<std::size_t>(lowest) >> 12; k < n; ++upper) {
            std::uint64_t held = words[upper];
            words[upper] = 0;
            while (held != 0) {
                const std::size_t w = upper * 64 + static_cast<std::size_t>(__builtin_ctzll(held));
                held &= held - 1;
                std::uint64_t word = marks[w];
                marks[w] = 0;
                while (word != 0) {
                    const int j = static_cast<int>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word)));
                    word &= word - 1;
                    ++k;
                    emit(j, sums[j]);
                }
            }
        }
    }

    // How far ahead in a left row the right rows are asked for.
    static constexpr std::size_t kAhead = 4;

private:
    // Up to this many columns an insertion sort orders them.
    static constexpr std::size_t kSortedFew = 8;

    std::vector<float> sums_;
    std::vector<std::uint64_t> marks_;
    std::vector<std::uint64_t> words_;
    std::vector<int> touched_;
};

// Stores the cells of output row i, leaving (i, i) out with `drop`;
// `diagonal` becomes true when a cell (i, i) holding a value that is not 0
// is stored.
struct RowWriter {
    Store::Row& row;
    int i;
    bool drop;
    bool& diagonal;
    void operator()(int j, float value) const
    {
        if (j == i) {
            if (drop) return;
            diagonal = diagonal || !(value == 0.0f);
        }
        row.append(j, value);
    }
};

// out := L·R, `rows` x `cols`; with `dropDiagonal` the cells (i, i) are
// left out. Rows already of that shape keep their room, so a graph just
// added with room in every row fills most rows without allocating again.
// True when a cell (i, i) holding a value that is not 0 was stored.
template <class Left, class Right>
bool rowProduct(const Left& left, const Right& right, int rows, int cols, bool dropDiagonal, Store& out)
{
    out.edges.resize(rows, cols);
    Accumulator gathered(cols);
    bool diagonal = false;
    for (int i = 0; i < rows; ++i) {
        const auto l = left(i);
        // The next row's first right rows, asked for while this one is built.
        if (i + 1 < rows) {
            const auto next = left(i + 1);
            for (std::size_t p = 0; p < next.size && p < Accumulator::kAhead; ++p) right.prefetch(next.col(p));
        }
        if (l.size == 1) {
            // One term a cell: the right row scaled, its columns ascending already.
            const float x = l.value(0);
            const auto r = right(l.col(0));
            if (r.size == 0) continue;
            auto& row = out.edges.row(i);
            row.reserve(r.size);
            const RowWriter write{row, i, dropDiagonal, diagonal};
            for (std::size_t q = 0; q < r.size; ++q) write(r.col(q), x * r.value(q));
            continue;
        }
        const std::size_t n = gathered.gather(l, right);
        if (n == 0) continue;
        auto& row = out.edges.row(i);
        row.reserve(n);
        gathered.emitAscending(n, RowWriter{row, i, dropDiagonal, diagonal});
    }
    return diagonal;
}

// Aᵀ·B's products laid out by output row: row i holds, for every row k of
// A with column i (k ascending), A(k, i)·B(k, j) for B's columns j in
// order. One pass over A and B together, row k by row k, lays them out,
// where the rows of Aᵀ read against B's would visit B's rows in a
// scattered order: the same products, summed in the same order.
struct TransposedTerms {
    // False (and nothing kept) when there would be more than `limit` products.
    bool build(const Store& a, const Store& b, std::size_t limit)
    {
        const int rows = a.rows();
        start.assign(static_cast<std::size_t>(a.cols()) + 1, 0);
        std::size_t total = 0;
        for (int k = 0; k < rows; ++k) {
            if (k + kRowsAhead < rows) __builtin_prefetch(a.edges.row(k + kRowsAhead).indexPtr());
            const std::uint32_t width = static_cast<std::uint32_t>(b.edges.row(k).size());
            if (width == 0) continue;
            const auto& row = a.edges.row(k);
            const int* const cols = row.indexPtr();
            const std::size_t size = row.size();
            total += size * width;
            if (total > limit) return false;
            for (std::size_t p = 0; p < size; ++p) start[static_cast<std::size_t>(cols[p]) + 1] += width;
        }
        for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        terms.reset(new Entry[total]);
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (int k = 0; k < rows; ++k) {
            prefetchRow(a, k + kRowsAhead);
            prefetchRow(b, k + kRowsAhead);
            const auto& right = b.edges.row(k);
            const std::size_t width = right.size();
            if (width == 0) continue;
            const int* const rightCols = right.indexPtr();
            const float* const rightValues = right.valuePtr();
            const auto& row = a.edges.row(k);
            const int* const cols = row.indexPtr();
            const float* const values = row.valuePtr();
            for (std::size_t p = 0, size = row.size(); p < size; ++p) {
                const float x = values[p];
                std::uint32_t& at = next[static_cast<std::size_t>(cols[p])];
                Entry* const into = terms.get() + at;
                at += static_cast<std::uint32_t>(width);
                for (std::size_t q = 0; q < width; ++q) into[q] = {rightCols[q], x * rightValues[q]};
            }
        }
        return true;
    }
    EntryView operator()(int i) const
    {
        const std::uint32_t first = start[static_cast<std::size_t>(i)];
        return {terms.get() + first, start[static_cast<std::size_t>(i) + 1] - first};
    }

    std::vector<std::uint32_t> start;
    std::unique_ptr<Entry[]> terms;
};

// out := the sums of laid-out products, as rowProduct stores them.
void termProduct(const TransposedTerms& laid, int rows, int cols, Store& out)
{
    out.edges.resize(rows, cols);
    Accumulator gathered(cols);
    bool diagonal = false;
    for (int i = 0; i < rows; ++i) {
        const std::size_t n = gathered.gatherTerms(laid(i));
        if (n == 0) continue;
        auto& row = out.edges.row(i);
        row.reserve(n);
        gathered.emitAscending(n, RowWriter{row, i, false, diagonal});
    }
}

// The product's rows and columns; false when the operands do not fit.
bool productShape(Product kind, const Graph& a, const Graph& b, int& rows, int& cols)
{
    if (a.rows() == 0 || a.cols() == 0 || b.cols() == 0) return false;
    switch (kind) {
        case Product::AB:
            rows = a.rows();
            cols = b.cols();
            return a.cols() == b.rows();
        case Product::AtB:
            rows = a.cols();
            cols = b.cols();
            return a.rows() == b.rows();
        case Product::ABt:
            rows = a.rows();
            cols = b.rows();
            return a.cols() == b.cols();
    }
    return false;
}

// Fills `out` (neither operand) with the product of a fitting shape. Aᵀ·B
// walks the rows of Aᵀ (each lists the rows k of A holding its column,
// ascending) against B's rows: the same sums in the same order.
void fillProduct(Product kind, const Graph& a, const Graph& b, int rows, int cols, Store& out)
{
    switch (kind) {
        case Product::AB:
            rowProduct(StoredRows{a}, BlockRows(b, BlockRows::Same), rows, cols, false, out);
            break;
        case Product::AtB: {
            // Laid out while the products stay within a few times the
            // operands' entries; else read through the rows of Aᵀ.
            const std::size_t limit = 2 * (a.edges.nonZeros() + b.edges.nonZeros());
            TransposedTerms laid;
            if (limit <= std::numeric_limits<std::uint32_t>::max() && laid.build(a, b, limit))
                termProduct(laid, rows, cols, out);
            else
                rowProduct(BlockRows(a, BlockRows::Transposed), BlockRows(b, BlockRows::Same), rows, cols,
                           false, out);
            break;
        }
        case Product::ABt:
            rowProduct(StoredRows{a}, BlockRows(b, BlockRows::Transposed), rows, cols, false, out);
            break;
    }
}

bool product(Product kind, const Graph& a, const Graph& b, Graph& out)
{
    int rows = 0;
    int cols = 0;
    if (!productShape(kind, a, b, rows, cols)) return false;
    if (&out != &a && &out != &b) {
        fillProduct(kind, a, b, rows, cols, out);
        return true;
    }
    Store scratch;  // the result replaces an operand
    fillProduct(kind, a, b, rows, cols, scratch);
    static_cast<Store&>(out).edges = std::move(scratch.edges);
    return true;
}

// A product for a graph that already sits in the target: refused when its
// shape differs from the graph's, which its node sets fix.
bool productIntoDerived(Product kind, const Graph& a, const Graph& b, Graph& derived)
{
    int rows = 0;
    int cols = 0;
    if (!productShape(kind, a, b, rows, cols)) return false;
    if (rows != derived.rows() || cols != derived.cols()) return false;
    return product(kind, a, b, derived);
}

template <class Net>
bool requestProduct(Product kind, Net& net, const kvr::GraphID& a, const kvr::GraphID& b,
                    MeasureGraph<Net>& request)
{
    const Graph* ga = findGraph(net, a);
    if (ga == nullptr) return false;
    const Graph* gb = findGraph(net, b);
    if (gb == nullptr) return false;
    Graph& derived = request.create();
    const bool ok = productIntoDerived(kind, *ga, *gb, derived);
    allowSelfLoopsWhereDataHasThem(derived);
    return ok;
}

template <class Net>
bool graphProduct(Product kind, const Net& net, const kvr::GraphID& a, const kvr::GraphID& b, Graph& out)
{
    const Graph* ga = findGraph(net, a);
    if (ga == nullptr) return false;
    const Graph* gb = findGraph(net, b);
    if (gb == nullptr) return false;
    return product(kind, *ga, *gb, out);
}

}  // namespace

bool multiplyGraphs(const Graph& a, const Graph& b, Graph& out) { return product(Product::AB, a, b, out); }

bool multiplyTranspose1Graphs(const Graph& a, const Graph& b, Graph& out)
{
    return product(Product::AtB, a, b, out);
}

bool multiplyTranspose2Graphs(const Graph& a, const Graph& b, Graph& out)
{
    return product(Product::ABt, a, b, out);
}

// ---------------------------------------------------------------------------
// MeasureGraph

template <class Net>
bool MeasureGraph<Net>::canCreate() const
{
    return findNodeSet(net, id.type.source) != nullptr && findNodeSet(net, id.type.target) != nullptr &&
           findGraph(net, id) == nullptr;
}

template <class Net>
Graph& MeasureGraph<Net>::create()
{
    if (findNodeSet(net, id.type.source) == nullptr) addEmptyNodeSet(net, id.type.source);
    if (findNodeSet(net, id.type.target) == nullptr) addEmptyNodeSet(net, id.type.target);
    return addEmptyGraph(net, id);
}

// ---------------------------------------------------------------------------
// fold, multiply, multiply_transpose1

template <class Net>
bool fold(Net& net, const kvr::GraphID& source, FoldOptions options, MeasureGraph<Net>& request)
{
    const Graph* graph = findGraph(net, source);
    if (graph == nullptr) return false;
    if (findGraph(net, request.id) != nullptr) return false;

    // An undirected graph of one node set is its own transpose; a two-mode
    // graph has no such symmetry, whatever it is marked, and is turned.
    const bool transposeFirst = options.transpose && !(graph->matrixProperties.symmetric && graph->unimodal());
    const bool binary = options.binarize && !graph->matrixProperties.binary;
    // P·Pᵀ with P the source or its transpose, binarised when asked: P's rows
    // read against those of Pᵀ, both taken from the source as they are
    // needed, so that neither P nor its binarised copy is built as a graph.
    const int rows = transposeFirst ? graph->cols() : graph->rows();
    const int inner = transposeFirst ? graph->rows() : graph->cols();

    Graph& derived = request.create();
    const bool ok = rows > 0 && inner > 0 && derived.rows() == rows && derived.cols() == rows;
    // Self-loops are allowed where the product stored one (as
    // allowSelfLoopsWhereDataHasThem finds), without a second pass.
    bool loops = false;
    if (ok) {
        const bool drop = options.removeDiagonal;
        if (transposeFirst)
            loops = rowProduct(BlockRows(*graph, BlockRows::Transposed, binary),
                               BlockRows(*graph, BlockRows::Same, binary), rows, rows, drop, derived);
        else if (binary)
            loops = rowProduct(BlockRows(*graph, BlockRows::Same, true),
                               BlockRows(*graph, BlockRows::Transposed, true), rows, rows, drop, derived);
        else
            loops = rowProduct(StoredRows{*graph}, BlockRows(*graph, BlockRows::Transposed), rows, rows, drop,
                               derived);
        // The product left the cells (i, i) out already.
        if (drop) derived.matrixProperties.diagonal = false;
    }
    if (derived.unimodal()) derived.matrixProperties.diagonal = loops;
    return ok;
}

template <class Net>
bool multiply(Net& net, const kvr::GraphID& a, const kvr::GraphID& b, MeasureGraph<Net>& request)
{
    return requestProduct(Product::AB, net, a, b, request);
}

template <class Net>
bool multiply(const Net& net, const kvr::GraphID& a, const kvr::GraphID& b, Graph& out)
{
    return graphProduct(Product::AB, net, a, b, out);
}

template <class Net>
bool multiply_transpose1(Net& net, const kvr::GraphID& a, const kvr::GraphID& b, MeasureGraph<Net>& request)
{
    return requestProduct(Product::AtB, net, a, b, request);
}

template <class Net>
bool multiply_transpose1(const Net& net, const kvr::GraphID& a, const kvr::GraphID& b, Graph& out)
{
    return graphProduct(Product::AtB, net, a, b, out);
}

// ---------------------------------------------------------------------------
// Attributes

template <class Net>
bool createDegreeAttribute(const Net& net, const kvr::GraphID& graphId, bool weighted,
                           kvr::graphmeasures::EDegreeType type, const velk::DerivedAttributeInfo& info,
                           std::vector<float>& values)
{
    using namespace kvr::graphmeasures;
    const Graph* graph = findGraph(net, graphId);
    if (graph == nullptr) return false;
    const bool rows = type == DEGREE_OUT || type == DEGREE_ROW;
    const kvr::NodeSetID& counted = rows ? graph->id.type.source : graph->id.type.target;
    if (counted.id != info.nodeSetId.id)
        throw kvr_exception("createDegreeAttribute: graph nodeset must match attribute nodeset.");
    float scale = 0;
    return degreeCentrality(*graph, weighted, type, values, scale);
}

namespace {

bool hasValue(const CNodeSet* nodeSet, const kvr::string_lowercase& name, bool& any)
{
    if (nodeSet == nullptr) return false;
    any = false;
    const auto column = nodeSet->nodeAttributes.find(name);
    if (column == nodeSet->nodeAttributes.end()) return true;
    const int n = static_cast<int>(nodeSet->nodeIds.size());
    for (int i = 0; i < n && !any; ++i) any = column->second.hasValue(i);
    return true;
}

bool storeAttribute(Network& net, const velk::DerivedAttributeInfo& info, const std::vector<float>& values)
{
    const auto it = net.getNodeSet(info.nodeSetId, false);
    if (it == net.nodeSets.end()) return false;
    return it->addAttributeVector(info.name, values);
}

bool storeAttribute(INetCache& net, const velk::DerivedAttributeInfo& info, const std::vector<float>& values)
{
    return net.addNodeAttribute(info.nodeSetId, info, values);
}

}  // namespace

template <class Net>
bool OutputAttributeCreator<Net>::operator()(Net& net, const velk::DerivedAttributeInfo& info,
                                             const std::vector<float>& values) const
{
    return storeAttribute(net, info, values);
}

template <class Net, class Creator>
bool OutputAttribute<Net, Creator>::exists() const
{
    bool any = false;
    return hasValue(findNodeSet(net, info.nodeSetId), info.name, any) && any;
}

template <class Net, class Creator>
bool OutputAttribute<Net, Creator>::canCreate() const
{
    bool any = false;
    return hasValue(findNodeSet(net, info.nodeSetId), info.name, any) && !any;
}

void removeAttribute(Network& net, const velk::DerivedAttributeInfo& info)
{
    const auto it = net.getNodeSet(info.nodeSetId, false);
    if (it != net.nodeSets.end()) it->nodeAttributes.remove(info.name);
}

// ---------------------------------------------------------------------------
// Instances: the working network, INetCache and CNetCache.

#define VELK_DERIVED_DATA_INSTANCES(NET)                                                                        \
    template class MeasureGraph<NET>;                                                                           \
    template bool fold<NET>(NET&, const kvr::GraphID&, FoldOptions, MeasureGraph<NET>&);                        \
    template bool multiply<NET>(NET&, const kvr::GraphID&, const kvr::GraphID&, MeasureGraph<NET>&);           \
    template bool multiply<NET>(const NET&, const kvr::GraphID&, const kvr::GraphID&, Graph&);                 \
    template bool multiply_transpose1<NET>(NET&, const kvr::GraphID&, const kvr::GraphID&, MeasureGraph<NET>&); \
    template bool multiply_transpose1<NET>(const NET&, const kvr::GraphID&, const kvr::GraphID&, Graph&);      \
    template bool createDegreeAttribute<NET>(const NET&, const kvr::GraphID&, bool,                            \
                                             kvr::graphmeasures::EDegreeType,                                   \
                                             const velk::DerivedAttributeInfo&, std::vector<float>&);           \
    template struct OutputAttributeCreator<NET>;                                                                \
    template class OutputAttribute<NET, OutputAttributeCreator<NET> >;

VELK_DERIVED_DATA_INSTANCES(Network)
VELK_DERIVED_DATA_INSTANCES(INetCache)
VELK_DERIVED_DATA_INSTANCES(CNetCache)

#undef VELK_DERIVED_DATA_INSTANCES

}  // namespace derived_data
}  // namespace velk
