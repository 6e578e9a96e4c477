/*
 * Joins a graph's identity, held in IGraph, with the cell table of DenseMatrixT, and adds reading,
 * writing and conversion from other matrices. Copies and moves treat the two bases one after the
 * other. Output goes through parser classes that take the whole graph, with an optional header
 * written first. The setEdges overloads share one helper that reshapes the table and then copies
 * the edges into it.
 */
#include "kelvra/model/dense_graph.h"

#include <ostream>
#include <type_traits>
#include <utility>

#include "graph_cells.h"
#include "graph_files.h"
#include "kelvra/io/graph_parser_dl.h"
#include "kelvra/io/graph_parser_text.h"

using kvr::graph_cells::Cells;

template <class E, class R>
CDenseGraphT<E, R>::CDenseGraphT() = default;

template <class E, class R>
CDenseGraphT<E, R>::CDenseGraphT(int rows, int cols) : DenseMatrixT<E>(rows, cols)
{
}

template <class E, class R>
CDenseGraphT<E, R>::CDenseGraphT(const kvr::GraphID& id, int rows, int cols)
    : IGraph(id), DenseMatrixT<E>(rows, cols)
{
}

// Both bases are named because a hand-written copy constructor would otherwise default-construct
// them and lose the id and the cells.
template <class E, class R>
CDenseGraphT<E, R>::CDenseGraphT(const CDenseGraphT& other) : IGraph(other), DenseMatrixT<E>(other)
{
}

// Each cast limits the move to one base, so the first move leaves the cells of other intact for
// the second.
template <class E, class R>
CDenseGraphT<E, R>::CDenseGraphT(CDenseGraphT&& other) noexcept
    : IGraph(std::move(static_cast<IGraph&>(other))),
      DenseMatrixT<E>(std::move(static_cast<DenseMatrixT<E>&>(other)))
{
}

template <class E, class R>
CDenseGraphT<E, R>& CDenseGraphT<E, R>::operator=(const CDenseGraphT& other)
{
    if (this != &other) {
        IGraph::operator=(other);
        DenseMatrixT<E>::operator=(other);
    }
    return *this;
}

template <class E, class R>
CDenseGraphT<E, R>& CDenseGraphT<E, R>::operator=(CDenseGraphT&& other) noexcept
{
    // Guards against moving the table onto itself.
    if (this != &other) {
        IGraph::operator=(std::move(static_cast<IGraph&>(other)));
        DenseMatrixT<E>::operator=(std::move(static_cast<DenseMatrixT<E>&>(other)));
    }
    return *this;
}

template <class E, class R>
CDenseGraphT<E, R>::~CDenseGraphT() = default;

template <class E, class R>
bool CDenseGraphT<E, R>::unimodal() const
{
    return sameNodeSets(this->rows(), this->cols());
}

template <class E, class R>
void CDenseGraphT<E, R>::load(const std::string& name, kvr::EFileType type)
{
    checkFileArguments(name, type);
    kvr::graph_files::load(*this, name, type);
}

template <class E, class R>
void CDenseGraphT<E, R>::save(const std::string& name, kvr::EFileType type) const
{
    checkFileArguments(name, type);
    // UCINET has a writer of its own; the remaining types share writeDump().
    if (type == kvr::UCINET)
        kvr::graph_files::saveUcinet(*this, name);
    else
        writeDump(name, type);
}

template <class E, class R>
void CDenseGraphT<E, R>::dump(std::ostream& out, bool header) const
{
    // Without the header the stream receives only what the parser writes, which lets a caller
    // supply its own heading.
    if (header) writeDumpHead(out, this->rows(), this->cols());
    CGraphParserRaw<CDenseGraphT> writer;
    writer.write(out, *this);
}

template <class E, class R>
void CDenseGraphT<E, R>::dumpCSV(std::ostream& out, bool header) const
{
    if (header) writeDumpHead(out, this->rows(), this->cols());
    CGraphParserCSV<CDenseGraphT> writer;
    writer.write(out, *this);
}

template <class E, class R>
void CDenseGraphT<E, R>::dumpDL(std::ostream& out, bool header) const
{
    using Parser = CGraphParserDL<CDenseGraphT>;
    Parser parser;
    typename Parser::Header head;
    head.clear();
    head.rowCount = this->rows();
    head.colCount = this->cols();
    // The bit matrix has no values to list: it is always binary.
    const bool binary = std::is_same<E, bool>::value || this->matrixProperties.binary;
    // Adding 1 selects the enum value right after NODELIST1 or EDGELIST1 for a graph that is not
    // unimodal, so the parser must keep each such pair adjacent. A binary graph lists nodes only;
    // any other lists edges with their values.
    head.format = static_cast<typename Parser::EFormat>((binary ? Parser::NODELIST1 : Parser::EDGELIST1) +
                                                        (unimodal() ? 0 : 1));
    // The header is optional, but its format field is filled in either case because write() needs
    // it too.
    if (header) parser.writeHeader(head, out);
    parser.write(*this, head.format, out);
}

namespace {

// Takes only the matrix base of the graph, so the graph's id is out of reach here. It returns true
// in every case.
template <class E, class Source>
bool assignCells(DenseMatrixT<E>& target, const Source& source)
{
    // Source and target may be of different types, so their addresses are compared as void
    // pointers. Without this return, a matrix assigned to itself would be reset before its cells
    // are read.
    if (static_cast<const void*>(&target) == static_cast<const void*>(&source)) return true;
    Cells<DenseMatrixT<E> >::reset(target, source.rows(), source.cols());
    kvr::graph_cells::copyEdges(target, source);
    return true;
}

}  // namespace

template <class E, class R>
bool CDenseGraphT<E, R>::setEdges(const SparseMatrixT<float>& source)
{
    return assignCells(static_cast<DenseMatrixT<E>&>(*this), source);
}

template <class E, class R>
bool CDenseGraphT<E, R>::setEdges(const SparseMatrixT<double>& source)
{
    return assignCells(static_cast<DenseMatrixT<E>&>(*this), source);
}

template <class E, class R>
bool CDenseGraphT<E, R>::setEdges(const SparseMatrixT<bool>& source)
{
    return assignCells(static_cast<DenseMatrixT<E>&>(*this), source);
}

// Converts from cells that carry attributes; the target keeps its own element type E.
template <class E, class R>
bool CDenseGraphT<E, R>::setEdges(const SparseMatrixExT<CAttributeEdge<int> >& source)
{
    return assignCells(static_cast<DenseMatrixT<E>&>(*this), source);
}

template <class E, class R>
bool CDenseGraphT<E, R>::setEdges(const DenseMatrixT<float>& source)
{
    return assignCells(static_cast<DenseMatrixT<E>&>(*this), source);
}

template <class E, class R>
bool CDenseGraphT<E, R>::setEdges(const DenseMatrixT<double>& source)
{
    return assignCells(static_cast<DenseMatrixT<E>&>(*this), source);
}

template <class E, class R>
bool CDenseGraphT<E, R>::setEdges(const DenseMatrixT<bool>& source)
{
    return assignCells(static_cast<DenseMatrixT<E>&>(*this), source);
}

// Gives the same output as dump() without a header, and is defined for the float graph alone.
std::ostream& operator<<(std::ostream& out, const CDenseGraphT<float, float>& graph)
{
    CGraphParserRaw<CDenseGraphT<float, float> > writer;
    writer.write(out, graph);
    return out;
}

// The template bodies are compiled here, so a new element type has to be added to this list before
// other sources can link against it.
template class CDenseGraphT<float, float>;
template class CDenseGraphT<double, double>;
// The one pair whose types differ: the cells are bits, while the second type is float.
template class CDenseGraphT<bool, float>;
template class CDenseGraphT<unsigned int, unsigned int>;
template class CDenseGraphT<int, int>;
template class CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> >;
