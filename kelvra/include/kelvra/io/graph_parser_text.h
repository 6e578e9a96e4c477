#pragma once
// The delimited-text matrix format of single graphs: one line per matrix
// row, the cells of a row separated by one delimiter character, optionally
// after a line of column labels and with a label at the start of each row.
// CGraphParserRaw separates with a blank (file type TEXT), CGraphParserCSV
// with a comma (file type CSV).
//
// This is the writing half: the graphs' dump, dumpCSV and save write
// through it. The settings that only reading uses (verbose, the label modes,
// parsedGraph) are carried already so that the reader joins this class.
//
// Instantiated for the eight sparse and the five dense graph classes.

#include <iosfwd>
#include <string>
#include <vector>

#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

template <class G>
class CGraphParserT {
public:
    using Graph = G;
    using Edge = typename G::EdgeType;

    // The defaults: no echo, both label modes 2 (detect), no labels, the
    // missing value zero (false, a zero record, a zero attributed edge).
    explicit CGraphParserT(char delimiter);
    virtual ~CGraphParserT();

    // Writes the column-label line when there are column labels (after one
    // delimiter for the corner cell when there are row labels too), then one
    // line per row: its label and a delimiter when there are row labels,
    // then every cell of the row separated by the delimiter. A cell that
    // holds an edge (a stored entry of a sparse graph, a nonzero cell of a
    // dense graph) is written with the stream's formatting for its value
    // type; any other cell as `noEdgeValue`. Labels are written as stored.
    // Each line ends with a line feed and a flush. Throws "Incorrect number
    // of column labels." or "Incorrect number of row labels." before writing
    // anything when a non-empty label list does not fit the graph.
    void write(std::ostream& out, const G& graph) const;
    // The same into a new file `name` (an existing file is replaced).
    void write(const std::string& name, const G& graph) const;

    bool verbose = false;
    int rowLabelMode = 2;
    int columnLabelMode = 2;
    Edge noEdgeValue{};
    char delimiter;
    G parsedGraph;
    std::vector<std::string> rowLabels;
    std::vector<std::string> columnLabels;
};

template <class G>
class CGraphParserRaw : public CGraphParserT<G> {
public:
    CGraphParserRaw() : CGraphParserT<G>(' ') {}
};

template <class G>
class CGraphParserCSV : public CGraphParserT<G> {
public:
    CGraphParserCSV() : CGraphParserT<G>(',') {}
};

extern template class CGraphParserT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
extern template class CGraphParserT<CSparseGraphT<double, double, SparseMatrixT<double> > >;
extern template class CGraphParserT<CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >;
extern template class CGraphParserT<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;
extern template class CGraphParserT<CSparseGraphT<bool, float, SparseMatrixT<bool> > >;
extern template class CGraphParserT<CSparseGraphT<bool, float, SparseMatrixT<float> > >;
extern template class CGraphParserT<
    CSparseGraphT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                  kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                  SparseMatrixT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData> > >;
extern template class CGraphParserT<
    CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > > >;
extern template class CGraphParserT<CDenseGraphT<float, float> >;
extern template class CGraphParserT<CDenseGraphT<double, double> >;
extern template class CGraphParserT<CDenseGraphT<bool, float> >;
extern template class CGraphParserT<CDenseGraphT<unsigned int, unsigned int> >;
extern template class CGraphParserT<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >;
