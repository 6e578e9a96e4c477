/*
 * Joins an IGraph part, built from the graph id, with a matrix store `M` that holds the edges.
 * File and text output hand the graph to separate writers, while replacing edges, copying them out
 * and removing nodes go through `Cells` and `copyEdges`, so one body serves the different stores.
 * The template bodies live in this source, so other sources can link just the combinations
 * instantiated at the end.
 */
#include "kelvra/model/sparse_graph.h"

#include <ostream>
#include <type_traits>
#include <utility>

#include "graph_cells.h"
#include "graph_files.h"
#include "kelvra/index_maps.h"
#include "kelvra/io/graph_parser_dl.h"
#include "kelvra/io/graph_parser_text.h"
#include "kelvra/kvr_exception.h"

using kvr::graph_cells::Cells;

template <class E, class R, class M>
CSparseGraphT<E, R, M>::CSparseGraphT() = default;

template <class E, class R, class M>
CSparseGraphT<E, R, M>::CSparseGraphT(int rows, int cols)
{
    M::resize(rows, cols, 0);
}

template <class E, class R, class M>
CSparseGraphT<E, R, M>::CSparseGraphT(const kvr::GraphID& id, int rows, int cols) : IGraph(id)
{
    M::resize(rows, cols, 0);
}

template <class E, class R, class M>
CSparseGraphT<E, R, M>::CSparseGraphT(const CSparseGraphT& other) : IGraph(other), M(other)
{
}

// The casts hand each base its own part of `other`, so the second move does not touch what the
// first has taken.
template <class E, class R, class M>
CSparseGraphT<E, R, M>::CSparseGraphT(CSparseGraphT&& other) noexcept
    : IGraph(std::move(static_cast<IGraph&>(other))), M(std::move(static_cast<M&>(other)))
{
}

template <class E, class R, class M>
CSparseGraphT<E, R, M>& CSparseGraphT<E, R, M>::operator=(const CSparseGraphT& other)
{
    if (this != &other) {
        IGraph::operator=(other);
        M::operator=(other);
    }
    return *this;
}

template <class E, class R, class M>
CSparseGraphT<E, R, M>& CSparseGraphT<E, R, M>::operator=(CSparseGraphT&& other) noexcept
{
    // Moving a graph onto itself could empty the very store it should keep.
    if (this != &other) {
        IGraph::operator=(std::move(static_cast<IGraph&>(other)));
        M::operator=(std::move(static_cast<M&>(other)));
    }
    return *this;
}

template <class E, class R, class M>
CSparseGraphT<E, R, M>::~CSparseGraphT() = default;

template <class E, class R, class M>
bool CSparseGraphT<E, R, M>::unimodal() const
{
    return sameNodeSets(this->rows(), this->cols());
}

template <class E, class R, class M>
void CSparseGraphT<E, R, M>::load(const std::string& name, kvr::EFileType type)
{
    checkFileArguments(name, type);
    kvr::graph_files::load(*this, name, type);
}

template <class E, class R, class M>
void CSparseGraphT<E, R, M>::save(const std::string& name, kvr::EFileType type) const
{
    checkFileArguments(name, type);
    // UCINET has its own writer; the other types share `writeDump`.
    if (type == kvr::UCINET)
        kvr::graph_files::saveUcinet(*this, name);
    else
        writeDump(name, type);
}

template <class E, class R, class M>
void CSparseGraphT<E, R, M>::dump(std::ostream& out, bool header) const
{
    if (header) writeDumpHead(out, this->rows(), this->cols());
    CGraphParserRaw<CSparseGraphT> writer;
    writer.write(out, *this);
}

template <class E, class R, class M>
void CSparseGraphT<E, R, M>::dumpCSV(std::ostream& out, bool header) const
{
    if (header) writeDumpHead(out, this->rows(), this->cols());
    CGraphParserCSV<CSparseGraphT> writer;
    writer.write(out, *this);
}

template <class E, class R, class M>
void CSparseGraphT<E, R, M>::dumpDL(std::ostream& out, bool header) const
{
    using Parser = CGraphParserDL<CSparseGraphT>;
    Parser parser;
    typename Parser::Header head;
    head.clear();
    head.rowCount = this->rows();
    head.colCount = this->cols();
    // Added to the format below, so in the parser's enum the format for two node sets must
    // directly follow its partner for one. A binary graph on one node set gets NODELIST1, a valued
    // graph on two gets EDGELIST1 + 1.
    const int variant = unimodal() ? 0 : 1;
    if (std::is_same<M, SparseMatrixT<bool> >::value)
        // Column lists carry no values: always a node list.
        head.format = static_cast<typename Parser::EFormat>(Parser::NODELIST1 + variant);
    else
        head.format = static_cast<typename Parser::EFormat>(
            (this->matrixProperties.binary ? Parser::NODELIST1 : Parser::EDGELIST1) + variant);
    // Header and body are given the same format, so a reader finds the layout that the header
    // announces.
    if (header) parser.writeHeader(head, out);
    parser.write(*this, head.format, out);
}

namespace {

// Replaces the entries of `target` by the edges of `source`; the flags of
// `target` stay. Handing a store its own entries changes nothing.
template <class Target, class Source>
bool assignEdges(Target& target, const Source& source)
{
    // `reset` comes before the copy, so a store handed to itself would lose its edges before they
    // were read. The types may differ, hence the comparison of plain addresses.
    if (static_cast<const void*>(&target) == static_cast<const void*>(&source)) return true;
    Cells<Target>::reset(target, source.rows(), source.cols());
    kvr::graph_cells::copyEdges(target, source);
    return true;
}

}  // namespace

template <class E, class R, class M>
bool CSparseGraphT<E, R, M>::setEdges(const SparseMatrixT<float>& source)
{
    // The cast to `M&` gives the address of the store itself, which need not be that of the whole
    // graph; the self check in `assignEdges` depends on it.
    return assignEdges(static_cast<M&>(*this), source);
}

template <class E, class R, class M>
bool CSparseGraphT<E, R, M>::setEdges(const SparseMatrixT<double>& source)
{
    return assignEdges(static_cast<M&>(*this), source);
}

template <class E, class R, class M>
bool CSparseGraphT<E, R, M>::setEdges(const SparseMatrixT<bool>& source)
{
    return assignEdges(static_cast<M&>(*this), source);
}

template <class E, class R, class M>
bool CSparseGraphT<E, R, M>::setEdges(const SparseMatrixExT<CAttributeEdge<int> >& source)
{
    return assignEdges(static_cast<M&>(*this), source);
}

template <class E, class R, class M>
bool CSparseGraphT<E, R, M>::setEdges(const DenseMatrixT<float>& source)
{
    return assignEdges(static_cast<M&>(*this), source);
}

template <class E, class R, class M>
bool CSparseGraphT<E, R, M>::setEdges(const DenseMatrixT<double>& source)
{
    return assignEdges(static_cast<M&>(*this), source);
}

template <class E, class R, class M>
bool CSparseGraphT<E, R, M>::setEdges(const DenseMatrixT<bool>& source)
{
    return assignEdges(static_cast<M&>(*this), source);
}

template <class E, class R, class M>
template <class T>
bool CSparseGraphT<E, R, M>::getEdges(DenseMatrixT<T>& dense) const
{
    const M& store = *this;
    dense.resize(store.rows(), store.cols());
    kvr::graph_cells::copyEdges(dense, store);
    return true;
}

// Rebuilds the store without the listed nodes. Removing row 1 of 4 gives the map {0,-1,1,2}, so
// with the same list for the columns an edge at (3,2) moves to (2,1), and edges in row or column 1
// vanish.
template <class E, class R, class M>
bool CSparseGraphT<E, R, M>::removeNodes(const std::vector<int>& rows, const std::vector<int>& cols)
{
    if (rows.empty() && cols.empty()) return true;
    // With one node set, rows and columns stand for the same nodes, so differing lists are refused
    // and the graph stays as it was.
    if (unimodal() && rows != cols) return false;

    // Both maps are built (and the lists checked) before anything changes.
    std::vector<int> rowMap;
    std::vector<int> colMap;
    kvr::util::createRemoveMap(this->rows(), rows, rowMap);
    kvr::util::createRemoveMap(this->cols(), cols, colMap);
    // Counted from the maps, so a position listed twice removes one node.
    int keptRows = 0;
    for (int v : rowMap) keptRows += v != -1;
    int keptCols = 0;
    for (int v : colMap) keptCols += v != -1;

    M& store = *this;
    // The edges move to `old` without a copy and are read from there while `store` is refilled.
    const M old(std::move(store));
    Cells<M>::reset(store, keptRows, keptCols);
    // `rows()` already gives the new size here; the map still has one entry per old row.
    const int oldRows = static_cast<int>(rowMap.size());
    for (int r = 0; r < oldRows; ++r) {
        const int newRow = rowMap[static_cast<std::size_t>(r)];
        if (newRow == -1) continue;
        // The column map keeps the order, so each new row is built by appends.
        Cells<M>::forEachEdge(old, r, [&](int c, const auto& v) {
            const int newCol = colMap[static_cast<std::size_t>(c)];
            if (newCol != -1) Cells<M>::put(store, newRow, newCol, v);
        });
    }
    return true;
}

template <class E, class R, class M>
void CSparseGraphT<E, R, M>::clear()
{
    properties.clear();
    M::clearEdges();
}

using kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

// Each combination in use needs a line here; without it, calls from other sources do not link.
template class CSparseGraphT<float, float, SparseMatrixT<float> >;
template class CSparseGraphT<double, double, SparseMatrixT<double> >;
template class CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> >;
template class CSparseGraphT<bool, bool, SparseMatrixT<bool> >;
template class CSparseGraphT<bool, float, SparseMatrixT<bool> >;
// Edge type bool over a float store: `dumpDL` tests `M`, so here the binary flag decides between
// node list and edge list.
template class CSparseGraphT<bool, float, SparseMatrixT<float> >;
template class CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> >;
template class CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > >;

// Instantiating the class does not instantiate its member templates, so `getEdges` needs a line
// per element type.
template bool CSparseGraphT<float, float, SparseMatrixT<float> >::getEdges<float>(DenseMatrixT<float>&) const;
