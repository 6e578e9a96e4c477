#pragma once
// The UCINET binary format: a pair of files, the header file "<base>.##h"
// (sizes, cell type, title, labels) and the data file "<base>.##d" (the
// cells of every matrix, row by row). All quantities are little-endian on
// every machine.
//
// Header file, dated form (the one written): a length byte 5 and "DATE:",
// four int16 date words, the uint16 version (2 is written), the data-type
// byte (1: int8 cells, 5: uint16 cells, 7: float32 cells), the int16
// dimension count, one int16 size per dimension (columns, rows, matrices),
// the title (a length byte and its bytes), one label flag byte per
// dimension, then the label blocks of every flagged dimension of positive
// size in the same order. The undated form starts directly with the
// data-type byte and has version 0. A label is 1 + 9 bytes in version 0,
// 1 + 19 bytes in version 1, and an int16 length and its bytes otherwise;
// each ends at its first zero byte.
//
// Reading checks everything it is told before using it: a header that
// starts with a length byte 5 and five letters or digits other than the
// dated form's marker (newer UCINET versions write "V6404"), or declares
// fewer than two dimensions or a negative size, is refused with "<file>.##h:
// UCINET header of an unknown form (marker 'V6404'); velk reads the dated
// and undated forms" (the fault in the parentheses); a cell type other than
// 1, 5 and 7 with "<file>.##h: cell type 9 is not one velk reads (...)"; a
// header whose title and labels are not all UTF-8 has them read as
// windows-1252, which kvr::notice tells; a title or label
// length out of range, or a header that ends early, is refused; a data file that
// ends before the last declared cell is refused; a matrix whose storage
// would pass the readers' memory bound (kelvra/io/read_limits.h) is refused
// before it is allocated. Errors name the file.
//
// Writing refuses, before any byte is written, what a reader could not read
// back: more than 32767 rows, columns or matrices, a title above 127 bytes,
// a label above 1023 bytes, a label list whose length differs from its
// dimension, a dimension count other than 2 or 3, a graph whose size
// differs from the header's. A pair written whole replaces an earlier pair
// only when both files are complete.
//
// Instantiated for the eight sparse and the five dense graph classes.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

template <class G>
class CGraphParserUcinet {
public:
    using Graph = G;

    // The header file in memory.
    class Header {
    public:
        std::int16_t date[4] = {0, 0, 0, 0};
        std::int32_t version = 2;
        std::int16_t dimensionCount = 2;
        std::int16_t rowCount = 0;
        std::int16_t columnCount = 0;
        std::int16_t matrixCount = 1;
        std::string title;
        std::uint8_t hasColumnLabels = 0;
        std::uint8_t hasRowLabels = 0;
        std::uint8_t hasMatrixLabels = 0;
        std::int32_t dataType = 7;
        std::vector<std::string> columnLabels;
        std::vector<std::string> rowLabels;
        std::vector<std::string> matrixLabels;

        // The cleared state.
        Header();
        // The cleared state sized as the graph; throws for a graph of more
        // than 32767 rows or columns.
        explicit Header(const G& graph);
        // Dates 0, version 2, two dimensions, no rows or columns, one
        // matrix, no title, no flags, data type 7, no labels.
        void clear();
    };

    CGraphParserUcinet();
    virtual ~CGraphParserUcinet();

    // ---- reading

    // Reads "<base>.##h" and "<base>.##d" into header and graphs: one graph
    // per matrix, with the node-set pair of `id`, the matrix label (if any)
    // as id text, and self-loops allowed unless its node sets are the same.
    void read(const std::string& name, const kvr::GraphID& id);
    // Reads the header file of the pair into `header`.
    void readHeader(const std::string& name);
    // Reads one header file from the stream's position.
    void readHeader(std::istream& in, Header& target);
    // A length byte and that many bytes, up to the first zero byte.
    std::string readString(std::istream& in);
    // One label in the encoding of header.version.
    std::string readLabel(std::istream& in);
    std::int16_t readShort(std::istream& in);
    float readFloat(std::istream& in);
    // Appends one graph per matrix the header declares.
    void readData(std::istream& in, const Header& source, std::vector<G>& target);
    void readByteData(std::istream& in, const Header& source, G& graph);
    void readShortData(std::istream& in, const Header& source, G& graph);
    void readFloatData(std::istream& in, const Header& source, G& graph);
    // Node-set pair and id of a new graph; self-loops off when unimodal.
    void initGraph(G& graph, int index);
    // Clears the header and drops the graphs; graphId stays.
    void clear();

    // The name without a UCINET suffix: a name of at least four characters
    // that contains ".##h", ".##H", ".##d" or ".##D" loses its last four.
    static std::string filenameBase(const std::string& name);
    kvr::NodeSetID rowNodesetId() const;
    kvr::NodeSetID colNodesetId() const;

    // ---- writing

    // The pair for one graph, with the header built from it.
    void write(const std::string& name, const G& graph) const;
    // The pair for one graph with the given header.
    void write(const std::string& name, const G& graph, const Header& source) const;
    // The pair for a stack of graphs, in header order: both files are
    // written beside their final names and renamed into place together
    // after the last matrix.
    void writeStack(const std::string& name, const Header& source, const std::vector<const G*>& stack) const;
    // Replaces "<base>.##h" by the header and "<base>.##d" by an empty file,
    // for writeMore to fill.
    void writeHeader(const std::string& name, const Header& source) const;
    void writeHeader(std::ostream& out, const Header& source) const;
    void writeString(std::ostream& out, const std::string& text) const;
    void writeLabel(std::ostream& out, const std::string& text) const;
    // The cells of data type 1, 5 or 7; nothing for another type.
    void writeData(std::ostream& out, const G& graph, const Header& source) const;
    void writeByteData(std::ostream& out, const G& graph) const;
    void writeShortData(std::ostream& out, const G& graph) const;
    void writeFloatData(std::ostream& out, const G& graph) const;
    // Appends the graph's cells to "<base>.##d".
    void writeMore(const std::string& name, const G& graph, const Header& source) const;

    Header header;
    std::vector<G> graphs;
    kvr::GraphID graphId;

private:
    std::string readLabel(std::istream& in, std::int32_t labelVersion);
    void readBytes(std::istream& in, char* bytes, std::size_t count, const char* what);
    template <int Width, class Decode>
    void readCells(std::istream& in, const Header& source, G& graph, Decode decode);
    // Throws unless the header can be written and read back unchanged.
    void checkHeader(const Header& source) const;
    void checkGraph(const G& graph, const Header& source) const;

    // The file being read, for messages.
    std::string source_;
    // Bytes left in the data file, or -1 when the stream cannot tell.
    long long remaining_ = -1;
};

extern template class CGraphParserUcinet<CSparseGraphT<float, float, SparseMatrixT<float> > >;
extern template class CGraphParserUcinet<CSparseGraphT<double, double, SparseMatrixT<double> > >;
extern template class CGraphParserUcinet<
    CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >;
extern template class CGraphParserUcinet<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;
extern template class CGraphParserUcinet<CSparseGraphT<bool, float, SparseMatrixT<bool> > >;
extern template class CGraphParserUcinet<CSparseGraphT<bool, float, SparseMatrixT<float> > >;
extern template class CGraphParserUcinet<
    CSparseGraphT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                  kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                  SparseMatrixT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData> > >;
extern template class CGraphParserUcinet<
    CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > > >;
extern template class CGraphParserUcinet<CDenseGraphT<float, float> >;
extern template class CGraphParserUcinet<CDenseGraphT<double, double> >;
extern template class CGraphParserUcinet<CDenseGraphT<bool, float> >;
extern template class CGraphParserUcinet<CDenseGraphT<unsigned int, unsigned int> >;
extern template class CGraphParserUcinet<CDenseGraphT<int, int> >;
extern template class CGraphParserUcinet<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >;
