/*
 * Reads a Pajek text file into one or more graphs, dense or sparse. The work is a small state
 * machine: each section parser takes lines until it meets the next keyword or the end of input,
 * and hands that section back to the loop in parse, which picks the next parser. The vertices
 * section fills the header with sizes and labels, so it must come before the links: graphs are
 * sized from the header when a section first names them. Link and matrix cells all pass through
 * setEdge, which checks the range before it stores. Sections that resolve to the same graph name
 * add to the same graph.
 */
#include "kelvra/io/graph_parser_pajek.h"

#include <climits>
#include <cstring>

#include "io_support.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/notices.h"
#include "kelvra/string_utils.h"

using kvr::graphparse::TokenStream;
namespace {

// A vertex number as C's atoi reads it, kept within a range where the
// index arithmetic cannot overflow (any such number is out of range anyway).
long long vertexNumber(const char* text)
{
    // The limit lies far above any int count, so a clamped number still fails the range test in
    // setEdge, while taking 1 and the row count from it stays well inside long long.
    const long long limit = 1LL << 40;
    const long long n = kvr::io_support::atoi64(text);
    return n < -limit ? -limit : (n > limit ? limit : n);
}

}  // namespace

using kvr::io_support::atoi64;

template <class G>
void CGraphParserPajek<G>::Header::clear()
{
    // One-mode with no vertices is the starting state. A link read before any "*Vertices" line
    // then meets a graph of 0 by 0 cells and is refused as out of range.
    oneMode = true;
    rowCount = 0;
    columnCount = 0;
    rowLabels.clear();
    columnLabels.clear();
}

template <class G>
CGraphParserPajek<G>::CGraphParserPajek() : graphId(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "")
{
}

template <class G>
CGraphParserPajek<G>::~CGraphParserPajek() = default;

// Drops only what was parsed. The graph id, the source name and the repeat counter stay, and read
// sets those itself.
template <class G>
void CGraphParserPajek<G>::clear()
{
    header.clear();
    graphs.clear();
}

// The node sets come from the id given to read, not from the file.
template <class G>
kvr::NodeSetID CGraphParserPajek<G>::rowNodesetId() const
{
    return graphId.type.source;
}

template <class G>
kvr::NodeSetID CGraphParserPajek<G>::colNodesetId() const
{
    return graphId.type.target;
}

template <class G>
void CGraphParserPajek<G>::read(const std::string& file, const kvr::GraphID& id)
{
    clear();
    // Must be set before parsing, because parseGraphId starts each graph's name with this id and
    // copies its type.
    graphId = id;
    kvr::graphparse::TokenFileStream in(file, true);
    // Brackets are no delimiters: NetworkX writes a[1] unquoted as a name.
    in.delimiters = " \t\n\r";
    // An apostrophe opens a name only when the line closes it.
    in.closedQuotesOnly = "'";
    // igraph's test files end lines with a carriage return alone, or LF CR.
    in.carriageReturnsEndLines = true;
    // The notices and placed errors raised during parsing quote this name, so it is set before
    // parse runs.
    sourceName_ = file;
    verticesLine = 0;
    repeatedLinks_ = 0;
    // The line number is passed as a function, so it gives the line the stream has reached when it
    // is called, not the line at the start.
    kvr::io_support::readAtPlace(
        file, [&] { return in.lineNumber(); }, [&] { parse(in); });
    // A multigraph's parallel edges (NetworkX writes each on a line) become
    // one link: the user learns which value it has.
    if (repeatedLinks_ > 0)
        kvr::notice(file + ": " + std::to_string(repeatedLinks_) +
                    (repeatedLinks_ == 1 ? " line repeats" : " lines repeat") +
                    " a link already read; the later value is kept");
}

template <class G>
void CGraphParserPajek<G>::parse(TokenStream& in)
{
    // Text before the first keyword is passed over here. After that each parser returns the
    // section whose keyword it has already consumed, so the loop must not look for that keyword
    // again.
    Section section = getNextSection(in);
    for (;;) {
        switch (section) {
            case END_OF_INPUT:
                return;
            case VERTICES:
                section = parseVerticesSection(in);
                break;
            case ARCS:
            case EDGES:
                section = parseEdgesOrArcsSection(section, in);
                break;
            case ARCSLIST:
            case EDGESLIST:
                section = parseEdgeslistOrArcslistSection(section, in);
                break;
            case MATRIX:
                section = parseMatrixSection(in);
                break;
            case SKIPPED:
                section = skipSection(in);
                break;
            default:
                // "*net" and anything unknown: skip to the next keyword.
                section = getNextSection(in);
                break;
        }
    }
}

namespace {

// The token without the brackets around it (time marks such as [1-3]); a
// bracket inside a name stays, and so does a closing one that closes it.
char* withoutBrackets(char* token)
{
    while (*token == '[') ++token;
    // The brackets are counted after the leading ones are dropped. "[1-3]" becomes "1-3]" with no
    // opening and one closing bracket, so the last is cut. "a[1]" has one of each and stays whole.
    // The text is shortened in place, and the result points into the token passed in.
    std::size_t length = std::strlen(token);
    long long open = 0;
    long long close = 0;
    for (std::size_t i = 0; i < length; ++i) {
        open += token[i] == '[';
        close += token[i] == ']';
    }
    while (length > 0 && token[length - 1] == ']' && close > open) {
        token[--length] = '\0';
        --close;
    }
    return token;
}

}  // namespace

// Gives the next token of the current line, or null when there is none. Tokens made only of
// brackets are passed over. Quoted tokens are returned untouched, so a quoted name keeps its
// brackets and may be empty. Callers hold several tokens of one line at once, so reading one must
// not spoil the earlier ones.
template <class G>
char* CGraphParserPajek<G>::nextToken(TokenStream& in)
{
    for (;;) {
        char* token = in.parseNextToken();
        if (token == nullptr || in.lastTokenQuoted()) return token;
        token = withoutBrackets(token);
        if (*token != '\0') return token;
    }
}

// Moves to the next line with content and returns its first token, skipping lines that start with
// "%". Null means the end of input, which isNextSection turns into END_OF_INPUT.
template <class G>
char* CGraphParserPajek<G>::getNextLine(TokenStream& in)
{
    for (;;) {
        char* token = in.first();
        if (token != nullptr && !in.lastTokenQuoted()) {
            token = withoutBrackets(token);
            // A line of brackets alone holds no token.
            if (*token == '\0') token = nextToken(in);
            // Here null only means that this line is used up. Returning it would be taken for the
            // end of the input and drop the rest of the file.
            if (token == nullptr) continue;
        }
        if (token == nullptr || token[0] != '%') return token;
    }
}

template <class G>
typename CGraphParserPajek<G>::Section CGraphParserPajek<G>::getNextSection(TokenStream& in)
{
    Section section = NONE;
    while (!isNextSection(getNextLine(in), section)) {
    }
    return section;
}

// True means the current section is over, by a known keyword or by the end of input. Otherwise
// section is NONE and the caller treats the line as data, even if it starts with an unknown
// starred word.
template <class G>
bool CGraphParserPajek<G>::isNextSection(const char* token, Section& section)
{
    section = NONE;
    if (token == nullptr) {
        section = END_OF_INPUT;
        return true;
    }
    if (token[0] != '*') return false;
    static const struct {
        const char* word;
        Section section;
    } keywords[] = {{"*net", NET},     {"*vertices", VERTICES},   {"*arcs", ARCS},    {"*arcslist", ARCSLIST},
                    {"*edges", EDGES}, {"*edgeslist", EDGESLIST}, {"*matrix", MATRIX}};
    for (const auto& keyword : keywords) {
        if (kvr::util::equalsNoCase(token, keyword.word)) {
            section = keyword.section;
            return true;
        }
    }
    // Pajek's project files put vertex data after the networks: read as
    // links, they would be refused or, worse, make links.
    for (const char* word : {"*partition", "*vector", "*permutation", "*cluster"}) {
        if (kvr::util::equalsNoCase(token, word)) {
            section = SKIPPED;
            // The section value alone does not tell which of the four words was met, so
            // skipSection takes the spelling for its notice from here.
            skippedKeyword_ = token;
            return true;
        }
    }
    return false;
}

template <class G>
typename CGraphParserPajek<G>::Section CGraphParserPajek<G>::skipSection(TokenStream& in)
{
    kvr::notice(kvr::io_support::placeText(sourceName_, in.lineNumber()) + ": the section " + skippedKeyword_ +
                " is skipped: velk reads a Pajek file's vertices and links");
    // The section's own "*Vertices n" line comes right after its keyword.
    bool first = true;
    for (;;) {
        Section next = NONE;
        // Only a "*Vertices" line directly after the keyword is swallowed. A later one starts a
        // new network and is returned. Were the first returned too, the skipped section's data
        // would be read as vertex lines and its count would replace the header.
        if (isNextSection(getNextLine(in), next) && !(first && next == VERTICES)) return next;
        first = false;
    }
}

// "*Vertices 5" gives 5 rows and 5 columns over the same vertices. "*Vertices 5 2" gives 2 rows
// and 5 - 2 = 3 columns.
template <class G>
void CGraphParserPajek<G>::parseNumberOfVertices(TokenStream& in)
{
    const char* first = nextToken(in);
    const std::string firstText = first != nullptr ? first : "";
    const long long n = atoi64(first);
    const char* second = nextToken(in);
    long long rows = n;
    long long columns = n;
    // The mere presence of a second number makes the network two-mode, even when it is 0 or equal
    // to the first.
    header.oneMode = second == nullptr;
    if (second != nullptr) rows = atoi64(second);
    // Sizes are refused before any list or matrix is sized from them (and
    // before the column count is taken from them: a row count far below
    // zero would overflow the subtraction).
    const bool valid = n >= 0 && n <= INT_MAX && rows >= 0 && rows <= n;
    if (valid && second != nullptr) columns = n - rows;
    if (!valid)
        throw kvr_exception("Invalid number of vertices in the Pajek file: " + firstText +
                            (second != nullptr ? " " + std::string(second) : std::string()));
    // A one-mode network keeps each label twice, once for rows and once for columns, so 5 vertices
    // count as 10 strings here. Two-mode keeps one each.
    kvr::graphparse::checkReadAllocation(static_cast<double>(rows + columns) * sizeof(std::string),
                                         "The labels of " + std::to_string(n) + " Pajek vertices");
    // Both casts fit: rows and columns are at most n, and n is at most INT_MAX.
    header.rowCount = static_cast<int>(rows);
    header.columnCount = static_cast<int>(columns);
}

// Vertices that get no label of their own keep these numbers. Columns start again at 1, so with
// "*Vertices 5 2" vertex 3 is labelled "1" until its line names it.
template <class G>
void CGraphParserPajek<G>::createDefaultLabels()
{
    auto numbered = [](std::vector<std::string>& labels, int count) {
        labels.clear();
        labels.reserve(static_cast<std::size_t>(count));
        for (int i = 1; i <= count; ++i) labels.push_back(std::to_string(i));
    };
    numbered(header.rowLabels, header.rowCount);
    numbered(header.columnLabels, header.columnCount);
}

template <class G>
typename CGraphParserPajek<G>::Section CGraphParserPajek<G>::parseVerticesSection(TokenStream& in)
{
    parseNumberOfVertices(in);
    verticesLine = in.lineNumber();
    createDefaultLabels();
    // In one-mode the rows and columns are the same vertices and must not be added. In two-mode
    // the sum is the number of vertices declared.
    const std::size_t count = header.oneMode ? static_cast<std::size_t>(header.rowCount)
                                             : static_cast<std::size_t>(header.rowCount) + header.columnCount;
    // One entry per vertex: the line that listed it, or 0 while it has not been seen.
    std::vector<long long> lines(count, 0);
    for (;;) {
        Section section = NONE;
        const char* number = getNextLine(in);
        if (isNextSection(number, section)) return section;
        parseVertex(in, number, lines);
    }
}

template <class G>
void CGraphParserPajek<G>::parseVertex(TokenStream& in, const char* number, std::vector<long long>& lines)
{
    // A line describes the vertex its number names, wherever it stands:
    // writers may list vertices in any order, or only some of them.
    std::int64_t vertex = 0;
    if (!kvr::io_support::wholeNumberInRange(number, static_cast<std::int64_t>(lines.size()), vertex))
        throw kvr::io_support::PlacedError(
            sourceName_, in.lineNumber(),
            "'" + std::string(number) + "' is not a vertex number from 1 to " + std::to_string(lines.size()));
    long long& line = lines[static_cast<std::size_t>(vertex - 1)];
    if (line != 0)
        throw kvr::io_support::PlacedError(sourceName_, in.lineNumber(),
                                           "vertex " + std::to_string(vertex) +
                                               " is listed twice (first on line " + std::to_string(line) +
                                               ")");
    line = in.lineNumber();
    // A line without a label leaves the default in place. Anything after the label is not read.
    if (const char* label = nextToken(in)) setLabel(vertex - 1, label);
}

// The index counts from 0. One-mode sets the row and the column label alike. In two-mode with 2
// rows and 3 columns, vertex 4 has index 3 and sets column label 3 - 2 = 1, the second column.
template <class G>
void CGraphParserPajek<G>::setLabel(long long index, const std::string& label)
{
    // Vertex lines beyond the declared count have no label to set.
    if (index < 0) return;
    if (header.oneMode) {
        if (index < header.rowCount) header.rowLabels[static_cast<std::size_t>(index)] = label;
        if (index < header.columnCount) header.columnLabels[static_cast<std::size_t>(index)] = label;
    } else if (index < header.rowCount) {
        header.rowLabels[static_cast<std::size_t>(index)] = label;
    } else if (index - header.rowCount < header.columnCount) {
        header.columnLabels[static_cast<std::size_t>(index - header.rowCount)] = label;
    }
}

namespace {

// Accepts digits only, so a sign, a decimal point, an empty token or null is refused. That is why
// "-1" after a keyword is not taken for a count.
bool isWholeNumber(const char* token)
{
    if (token == nullptr || *token == '\0') return false;
    for (const char* p = token; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// The words Pajek's drawing attributes start with, which may follow the
// two vertices of an arc or edge line in place of its value.
bool isDrawingKeyword(const char* token)
{
    static const char* const words[] = {"c",  "w",  "p",  "s",  "a",  "ap", "l",  "lp",  "lr",  "lphi", "lc",
                                        "la", "lo", "h1", "h2", "a1", "a2", "k1", "k2", "ap1", "ap2",  "fos"};
    for (const char* word : words)
        if (kvr::util::equalsNoCase(token, word)) return true;
    return false;
}

}  // namespace

// Joins the id given to read, the first word and, after a hyphen, the second. If the id adds no
// text, "*Arcs friends 2020" names "friends-2020", and "*Edges 9" falls back to "Pajek".
template <class G>
kvr::GraphID CGraphParserPajek<G>::parseGraphId(TokenStream& in, Section section)
{
    // A matrix section carries no count of lines, so "*Matrix 9" keeps 9 as a name.
    const bool counted = section != MATRIX;
    const char* first = nextToken(in);
    const char* second = first != nullptr ? nextToken(in) : nullptr;
    // "*Edges 9": the number of lines that follow, not a name.
    if (counted && second == nullptr && isWholeNumber(first)) first = nullptr;
    // "*Arcs -1" looks like a count but names the graph, which a script's
    // measures then must use.
    const bool noCount = counted && first != nullptr && second == nullptr && kvr::io_support::isNumberToken(first);
    const std::string number = noCount ? first : "";
    std::string text = graphId.toString();
    if (first != nullptr) text += first;
    if (second != nullptr) text += "-" + std::string(second);
    if (text.empty()) text = "Pajek";
    if (noCount) {
        // Indexed by the Section value, so places 4 to 7 must follow the order of the enum. Only
        // the four link sections can get here, since noCount excludes a matrix.
        static const char* const keywords[] = {"", "", "", "", "*Arcs", "*Arcslist", "*Edges", "*Edgeslist"};
        kvr::notice(kvr::io_support::placeText(sourceName_, in.lineNumber()) + ": " + number + " after " +
                    keywords[section] + " is no count of lines: it names the graph " + text);
    }
    return kvr::GraphID(graphId.type, text);
}

// Names are compared without case and the type is ignored, so unnamed "*Arcs" and "*Edges"
// sections share one graph. The result is an index because it stays right when graphs grows. A
// graph found again keeps the size it was created with.
template <class G>
std::size_t CGraphParserPajek<G>::getGraph(const kvr::GraphID& id)
{
    for (std::size_t i = 0; i < graphs.size(); ++i)
        if (kvr::util::compareNoCase(graphs[i].id.id, id.id) == 0) return i;
    graphs.emplace_back();
    initGraph(id, graphs.back());
    return graphs.size() - 1;
}

template <class G>
void CGraphParserPajek<G>::initGraph(const kvr::GraphID& id, G& graph)
{
    using Store = typename G::Store;
    // Checked before the reset below, so a graph too large is refused before its cells are
    // allocated.
    kvr::graphparse::checkReadAllocation(
        kvr::io_support::StoreBytes<Store>::of(header.rowCount, header.columnCount),
        "A Pajek graph of " + std::to_string(header.rowCount) + " rows and " + std::to_string(header.columnCount) +
            " columns");
    graph.id = id;
    // The graph is bound as its store type because the cell helpers are chosen by that type.
    Store& matrix = graph;
    kvr::graph_cells::Cells<Store>::reset(matrix, header.rowCount, header.columnCount);
}

template <class G>
typename CGraphParserPajek<G>::Section CGraphParserPajek<G>::parseEdgesOrArcsSection(Section section,
                                                                                      TokenStream& in)
{
    // The name is read from the keyword's own line, so this must come before getNextLine moves on.
    const std::size_t graph = getGraph(parseGraphId(in, section));
    for (;;) {
        Section next = NONE;
        const char* source = getNextLine(in);
        if (isNextSection(source, next)) return next;
        const char* target = nextToken(in);
        // A third word that is neither a number nor a drawing keyword stays as the value, and
        // parseValue then refuses it.
        const char* value = target != nullptr ? nextToken(in) : nullptr;
        // "1 2 c Blue": drawing attributes without a value, which is 1.
        if (value != nullptr && !kvr::io_support::isNumberToken(value) && isDrawingKeyword(value)) value = nullptr;
        addEdge(source, target, value, section == ARCS, graphs[graph], in.lineNumber());
    }
}

template <class G>
typename CGraphParserPajek<G>::Section CGraphParserPajek<G>::parseEdgeslistOrArcslistSection(Section section,
                                                                                              TokenStream& in)
{
    const std::size_t graph = getGraph(parseGraphId(in, section));
    for (;;) {
        Section next = NONE;
        const char* source = getNextLine(in);
        if (isNextSection(source, next)) return next;
        // The first number is linked to each one after it: "1 2 3" gives 1 to 2 and 1 to 3, each
        // with value 1. A line with one number adds nothing.
        while (const char* target = nextToken(in))
            addEdge(source, target, nullptr, section == ARCSLIST, graphs[graph], in.lineNumber());
    }
}

template <class G>
typename CGraphParserPajek<G>::Section CGraphParserPajek<G>::parseMatrixSection(TokenStream& in)
{
    const std::size_t graph = getGraph(parseGraphId(in, MATRIX));
    // The row is the count of data lines read so far, as matrix lines carry no vertex number.
    // Comment lines do not advance it.
    for (long long row = 0;; ++row) {
        Section next = NONE;
        const char* token = getNextLine(in);
        if (isNextSection(token, next)) return next;
        // A short line leaves its remaining cells unset, and values past the last column are not
        // read.
        for (long long column = 0; token != nullptr && column < header.columnCount;
             ++column, token = nextToken(in)) {
            double value = 0;
            // Zeros do not reach setEdge, so they leave the cell as it is rather than clearing a
            // link already there.
            if (parseValue(token, value, in.lineNumber()))
                setEdge(graphs[graph], row, column, kvr::io_support::narrowToFloat(value));
        }
    }
}

template <class G>
void CGraphParserPajek<G>::addEdge(const char* source, const char* target, const char* value, bool oneDirection,
                                   G& graph, long long line)
{
    if (target == nullptr) throw kvr_exception("Target token for the edge is NULL.");
    double number = 1.0;
    // The result is ignored on purpose of range checking: a zero value still goes to setEdge,
    // which checks both vertices and then stores nothing.
    if (value != nullptr) parseValue(value, number, line);
    const float cell = kvr::io_support::narrowToFloat(number);
    // Vertex numbers count from 1.
    const long long row = vertexNumber(source) - 1;
    const long long column = vertexNumber(target) - 1;
    if (!header.oneMode) {
        // Column vertices are numbered after the row vertices.
        setEdge(graph, row, column - header.rowCount, cell, true);
        return;
    }
    // An edge "2 3" after "3 2" is a repeat, but an arc is not, so only edges look both ways.
    // Counting is asked for here and not for the mirrored cell: the line counts once, and a loop
    // such as "2 2" does not repeat itself.
    setEdge(graph, row, column, cell, true, !oneDirection);
    if (!oneDirection) setEdge(graph, column, row, cell);
}

template <class G>
void CGraphParserPajek<G>::setEdge(G& graph, long long row, long long column, const float& value, bool countRepeat,
                                   bool eitherDirection)
{
    // Tested in long long before the casts to int: vertex 4294967297 gives index 4294967296, which
    // would typically become 0 as an int and hit a real cell. The message counts from 1, and for
    // two-mode links its second number is the place among the columns.
    if (row < 0 || column < 0 || row >= graph.rows() || column >= graph.cols())
        throw kvr_exception("Parse error: edge (" + std::to_string(row + 1) + "," + std::to_string(column + 1) +
                            ") of graph " + graph.id.toString() + " is out of range.");
    if (value == 0) return;
    // An edge's graph is square: the reverse cell is in range too.
    if (countRepeat && (graph.isEdge(static_cast<int>(row), static_cast<int>(column)) ||
                        (eitherDirection && graph.isEdge(static_cast<int>(column), static_cast<int>(row)))))
        ++repeatedLinks_;
    // Stored only after the repeat test, which would otherwise find the link being added. An
    // existing value is overwritten.
    graph.setEdge(static_cast<int>(row), static_cast<int>(column), value);
}

template <class G>
bool CGraphParserPajek<G>::parseValue(const char* text, double& value, long long line) const
{
    // Replaces the caller's default even when no text is given, so addEdge calls this only when
    // the line has a value and otherwise keeps its 1.
    value = 0;
    if (text == nullptr) return false;
    char* end = nullptr;
    value = kvr::io_support::strtodC(text, &end);
    // The whole token must be a number: the first test catches text with no number at its start,
    // the second a leftover as in "3x".
    if (end == text || *end != '\0') kvr::io_support::throwNonNumericValue(sourceName_, line, text);
    return value != 0;
}

// The member definitions live in this source file, so other code can link only against the graph
// types instantiated here. A new graph type needs its own line.
template class CGraphParserPajek<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template class CGraphParserPajek<CDenseGraphT<float, float> >;
