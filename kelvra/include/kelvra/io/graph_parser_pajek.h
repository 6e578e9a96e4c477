#pragma once
// The Pajek network format (read only). Keyword lines, compared ignoring
// case, open sections: "*vertices n [rows]" with a line per vertex (its
// number from 1 to n, then its label; vertices without a line keep their
// numbers as labels), "*arcs" and "*edges" with one line per arc or
// edge (source, target, optional value), "*arcslist" and "*edgeslist" with
// a source and its targets per line, "*matrix" with one row of values per
// line; "*net" and lines before the first keyword are skipped, and lines
// whose first token starts with "%" are comments. The words after an arc,
// edge or matrix keyword name the graph the section fills: the base id's
// text, then the first word, then "-" and the second word ("Pajek" when
// all are empty); sections of equal names fill one graph. A lone whole
// number after an arc or edge keyword ("*Edges 9") is a count of lines and
// names nothing. An arc or edge line whose third token is one of Pajek's
// drawing keywords ("1 2 c Blue") has the value 1. Lines that name a link
// already read keep the later value; kvr::notice tells once per file "<file>:
// 2 lines repeat a link already read; the later value is kept". Lines end
// at LF, CR LF, LF CR or a lone CR, and a file that is not UTF-8 is read
// as windows-1252.
//
// A two-mode file ("*vertices n rows") has `rows` row vertices, numbered
// 1 .. rows, and n - rows column vertices, numbered rows + 1 .. n; an arc
// or edge joins a row vertex to a column vertex, so its target number is
// shifted by `rows` to give the column, and edges set no mirrored cell.
//
// Tokens are separated by blanks and tabs. A token that starts with a
// double quote runs to the next one on its line; one that starts with an
// apostrophe does so only when the line holds another, else the apostrophe
// is a character of the token ('s-Hertogenbosch). Brackets around a token
// ([1-3]) are dropped; brackets inside one (a[1]) stay.
//
// A link or matrix value that is no number fails with "Encountered an
// unexpected non-numeric value." followed by "<file>, line <l>: the value
// 'Blue' is not a number". Errors, under the context line "<file>, line
// <l>": "Target token for the edge is NULL.",
// "Parse error: edge (<r>,<c>) of graph <id> is out of range.", "Invalid
// number of vertices in the Pajek file: <line words>", the token stream's
// errors, and the readers' memory bound. A vertex line whose first token is
// no vertex number fails with "<file>, line <l>: '<token>' is not a vertex
// number from 1 to <n>", and one that repeats a number with "<file>, line
// <l>: vertex <k> is listed twice (first on line <m>)".
//
// Instantiated for the sparse and the dense float graph.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphparse {
class TokenStream;
}
}  // namespace kvr

template <class G>
class CGraphParserPajek {
public:
    using Graph = G;

    enum Section {
        NONE = 0,
        END_OF_INPUT = 1,
        NET = 2,
        VERTICES = 3,
        ARCS = 4,
        ARCSLIST = 5,
        EDGES = 6,
        EDGESLIST = 7,
        MATRIX = 8,
        // *Partition, *Vector, *Permutation, *Cluster: no part of a graph.
        SKIPPED = 9,
    };

    class Header {
    public:
        bool oneMode = true;
        int rowCount = 0;
        int columnCount = 0;
        std::vector<std::string> rowLabels;
        std::vector<std::string> columnLabels;

        // One mode, no vertices, no labels.
        void clear();
    };

    CGraphParserPajek();
    virtual ~CGraphParserPajek();

    // Reads the file into header and graphs; every graph gets the node-set
    // pair of `id`.
    void read(const std::string& file, const kvr::GraphID& id);
    // Reads sections from a stream whose delimiters and quotes the caller
    // has set (read sets blanks and tabs, and apostrophes that must close).
    void parse(kvr::graphparse::TokenStream& in);
    void clear();
    kvr::NodeSetID rowNodesetId() const;
    kvr::NodeSetID colNodesetId() const;

    Header header;
    kvr::GraphID graphId;
    std::vector<G> graphs;
    // The line of the last "*vertices" keyword read (for messages).
    long long verticesLine = 0;

private:
    Section getNextSection(kvr::graphparse::TokenStream& in);
    char* getNextLine(kvr::graphparse::TokenStream& in);
    // The next token of the line, without the brackets around it.
    char* nextToken(kvr::graphparse::TokenStream& in);
    // A skipped section's keyword is kept, as written, for its notice.
    bool isNextSection(const char* token, Section& section);
    Section skipSection(kvr::graphparse::TokenStream& in);
    void parseNumberOfVertices(kvr::graphparse::TokenStream& in);
    void createDefaultLabels();
    Section parseVerticesSection(kvr::graphparse::TokenStream& in);
    // `number`: the line's first token; `lines`: the line of each vertex
    // described so far (0 for none).
    void parseVertex(kvr::graphparse::TokenStream& in, const char* number, std::vector<long long>& lines);
    void setLabel(long long index, const std::string& label);
    Section parseEdgesOrArcsSection(Section section, kvr::graphparse::TokenStream& in);
    Section parseEdgeslistOrArcslistSection(Section section, kvr::graphparse::TokenStream& in);
    Section parseMatrixSection(kvr::graphparse::TokenStream& in);
    // After a keyword of links (not *Matrix) a lone whole number is a count
    // of lines.
    kvr::GraphID parseGraphId(kvr::graphparse::TokenStream& in, Section section);
    // The graph of that id (ignoring case), appended when missing.
    std::size_t getGraph(const kvr::GraphID& id);
    void initGraph(const kvr::GraphID& id, G& graph);
    // `line`: the line of the link, for the message of a value that is no number.
    void addEdge(const char* source, const char* target, const char* value, bool oneDirection, G& graph,
                 long long line);
    // `countRepeat`: the link a line names, counted when the file gave it
    // before; `eitherDirection`: an edge, which repeats the link read in
    // either direction.
    void setEdge(G& graph, long long row, long long column, const float& value, bool countRepeat = false,
                 bool eitherDirection = false);
    // False for a null text; a text that is no number fails as the header says.
    bool parseValue(const char* text, double& value, long long line) const;

    // What the messages call the input during a read.
    std::string sourceName_ = "the input";
    // Lines that named a link already read.
    long long repeatedLinks_ = 0;
    std::string skippedKeyword_;
};

extern template class CGraphParserPajek<CSparseGraphT<float, float, SparseMatrixT<float> > >;
extern template class CGraphParserPajek<CDenseGraphT<float, float> >;
