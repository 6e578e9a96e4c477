#include "kelvra/io/graph_parser_dl.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <tuple>
#include <type_traits>
#include <unordered_map>

#include "../model/graph_cells.h"
#include "io_support.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/notices.h"
#include "kelvra/string_utils.h"

using kvr::graph_cells::Cells;
using kvr::graph_cells::CellText;
using kvr::graphparse::TokenStream;
using kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

namespace {

const char* const HEADER_DELIMITERS = "=;, \t\n\r";
const char* const DATA_DELIMITERS = ",\t\n\r";

bool is(const char* token, const char* keyword)
{
    return kvr::util::equalsNoCase(token, keyword);
}

// The word after "labels", "row labels" and "col labels": Gephi's DL
// export and other writers put a colon after it.
bool isEmbedded(const char* token)
{
    return is(token, "embedded") || is(token, "embedded:");
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Numbers are read in the "C" locale whatever the process's locale is.
locale_t cLocale()
{
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The longest leading decimal floating-point number of `text` (blanks and a
// sign before it, the words for infinity and not-a-number accepted); `end`
// is set behind it, or to `text` when there is none. Hexadecimal numbers are
// not decimal: their leading 0 is the number.
double leadingDouble(const char* text, const char** end)
{
    const char* p = text;
    while (isSpace(*p)) ++p;
    const char* digits = p;
    if (*digits == '+' || *digits == '-') ++digits;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        *end = digits + 1;
        return *p == '-' ? -0.0 : 0.0;
    }
    char* stop = nullptr;
    const double value = ::strtod_l(text, &stop, cLocale());
    *end = stop;
    return value;
}

// A leading decimal integer as a count or a row or column number: blanks
// and a sign accepted, reading stops at the first non-digit, no digits give
// 0. Held to +-2^62 so that no arithmetic on it overflows.
std::int64_t leadingInteger(const char* text)
{
    const char* p = text;
    while (isSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const std::int64_t cap = std::int64_t(1) << 62;
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value > (cap - 9) / 10 ? cap : value * 10 + (*p - '0');
    return negative ? -value : value;
}

// A row or column number for the parser's int interfaces; values beyond the
// int range stay beyond every graph.
int toIntNumber(std::int64_t value)
{
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The nearest float; beyond the float range an infinity, where a plain
// conversion would be undefined.
float narrowToFloat(double x)
{
    if (x > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (x < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

[[noreturn]] void throwNonNumeric()
{
    throw kvr_exception("Encountered an unexpected non-numeric value.");
}

// One whole decimal number (an empty token is 0).
bool decimalValue(const char* token, double& value)
{
    value = 0.0;
    if (*token == '\0') return true;
    const char* end = token;
    value = leadingDouble(token, &end);
    return end != token && *end == '\0';
}

std::string counted(long long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Whether a word in a label list, with the token after it, is a statement
// of the header table rather than a label: the words that take an argument
// end the list only before one they take, so that a label spelled "n" or
// "row" stays a label.
template <class Formats>
bool endsLabelList(const char* word, const char* next, Formats isFormat)
{
    if (is(word, "data:") || is(word, "labels:")) return true;
    if (next == nullptr) return false;
    if (is(word, "format")) return isFormat(next);
    if (is(word, "diagonal")) return is(next, "absent") || is(next, "present");
    if (is(word, "n") || is(word, "nr") || is(word, "nc") || is(word, "nm")) {
        const char* digits = next[0] == '+' || next[0] == '-' ? next + 1 : next;
        return *digits >= '0' && *digits <= '9';
    }
    if (is(word, "labels")) return is(next, "embedded") || is(next, "embedded:");
    if (is(word, "row") || is(word, "col") || is(word, "column")) return is(next, "labels:") || is(next, "labels");
    if (is(word, "matrix") || is(word, "level")) return is(next, "labels:");
    return false;
}

// Whether the word is one of endsLabelList's that needs the token after it.
bool takesArgument(const char* word)
{
    for (const char* keyword : {"format", "diagonal", "n", "nr", "nc", "nm", "labels", "row", "col", "column",
                                "matrix", "level"})
        if (is(word, keyword)) return true;
    return false;
}

// A keyword of the header: past a list's count it ends the list.
bool isHeaderKeyword(const char* word)
{
    return takesArgument(word) || is(word, "data:") || is(word, "labels:") || is(word, "alpha") ||
           is(word, "recodena");
}

// The next token of a block statement, which may not end early.
const char* statementToken(TokenStream& in)
{
    const char* token = in.next();
    if (token == nullptr) throw kvr_exception("Unexpected end of the DL file inside a block statement.");
    return token;
}

// How a label is written so that it reads back as the same single token.
std::string labelText(const std::string& label)
{
    if (label.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
        throw kvr_exception("Label cannot be written to a DL file: " + label);
    // A label spelled like a keyword of the header ("DATA:", or "FORMAT"
    // before a label that names a format) would end a label list unquoted.
    const bool quote = label.empty() || label.find_first_of(" \t,=;") != std::string::npos ||
                       label[0] == '"' || label[0] == '\'' || isHeaderKeyword(label.c_str());
    if (!quote) return label;
    if (label.find('"') == std::string::npos) return '"' + label + '"';
    if (label.find('\'') == std::string::npos) return '\'' + label + '\'';
    throw kvr_exception("Label cannot be written to a DL file: " + label);
}

void checkLabels(const std::vector<std::string>& labels)
{
    for (const std::string& label : labels) labelText(label);
}

// Bytes that sizing a store of rows x cols commits (a sparse row of numbers
// reserves four entries), and bytes per stored entry.
template <class Store>
struct StoreCost;

template <class E>
struct StoreCost<SparseMatrixT<E> > {
    static constexpr bool sparse = true;
    static double entry() { return sizeof(int) + sizeof(E); }
    static double sized(double rows, double) { return rows * (sizeof(typename SparseMatrixT<E>::Row) + 4 * entry()); }
};
template <>
struct StoreCost<SparseMatrixT<bool> > {
    static constexpr bool sparse = true;
    static double entry() { return sizeof(SparseMatrixT<bool>::Edge); }
    static double sized(double rows, double) { return rows * sizeof(SparseMatrixT<bool>::Row); }
};
template <class E>
struct StoreCost<SparseMatrixExT<E> > {
    static constexpr bool sparse = true;
    static double entry() { return sizeof(typename SparseMatrixExT<E>::Edge); }
    static double sized(double rows, double) { return rows * sizeof(typename SparseMatrixExT<E>::Row); }
};
template <class E>
struct StoreCost<DenseMatrixT<E> > {
    static constexpr bool sparse = false;
    static double entry() { return 0; }
    static double sized(double rows, double cols) { return rows * cols * sizeof(E); }
};
template <>
struct StoreCost<DenseMatrixT<bool> > {
    static constexpr bool sparse = false;
    static double entry() { return 0; }
    static double sized(double rows, double cols) { return rows * cols / 8.0 + rows; }
};

std::string rangeMessage(std::int64_t row, std::int64_t col, const IGraph& graph)
{
    return "Parse error: edge (" + std::to_string(row + 1) + "," + std::to_string(col + 1) + ") of graph " +
           graph.id.toString() + " is out of range.";
}

template <class G>
void checkCell(const G& graph, std::int64_t row, std::int64_t col)
{
    if (row < 0 || col < 0 || row >= graph.rows() || col >= graph.cols())
        throw kvr_exception(rangeMessage(row, col, graph));
}

// Stores a checked cell, insert-or-overwrite; a false boolean removes the
// edge of a column list, clears a bit and stores 0 in a float store.
template <class G, class V>
void storeCell(G& graph, int row, int col, const V& value)
{
    using Store = typename G::Store;
    using Stored = typename Store::value_type;
    Store& store = graph;
    if constexpr (std::is_same<V, bool>::value && !std::is_same<Stored, bool>::value)
        store.setEdge(row, col, Stored(value ? 1 : 0));
    else
        store.setEdge(row, col, value);
}

}  // namespace

// ---- label numbering of the node and edge lists ------------------------------

// Label to one-based index maps, seeded from the header's labels (a label
// listed twice maps to its last position) and kept for all matrices. The
// one-mode layouts share one map for rows and columns.
template <class G>
struct CGraphParserDL<G>::LabelIndex {
    LabelIndex(Header& header_, bool twoMode_, const std::string& file_)
        : header(header_), twoMode(twoMode_), file(file_)
    {
        for (std::size_t p = 0; p < header.rowLabels.size(); ++p)
            rows[header.rowLabels[p]] = static_cast<std::int64_t>(p) + 1;
        if (twoMode)
            for (std::size_t p = 0; p < header.colLabels.size(); ++p)
                cols[header.colLabels[p]] = static_cast<std::int64_t>(p) + 1;
    }

    std::int64_t row(const char* token, const TokenStream& in)
    {
        if (!header.rowLabelsEmbedded) return number(token, header.rowCount, in);
        return lookup(rows, token, false, header.rowCount, in);
    }
    std::int64_t col(const char* token, const TokenStream& in)
    {
        if (!header.colLabelsEmbedded) return number(token, header.colCount, in);
        return twoMode ? lookup(cols, token, true, header.colCount, in)
                       : lookup(rows, token, false, header.colCount, in);
    }

private:
    // A row or column number: a whole number from 1 to the count, as a
    // prefix read would turn "2x" into 2 and "x" into no row at all.
    std::int64_t number(const char* token, int count, const TokenStream& in) const
    {
        std::int64_t n = 0;
        if (!kvr::io_support::wholeNumberInRange(token, count, n))
            throw kvr::io_support::PlacedError(file, in.lineNumber(),
                                               "the vertex number '" + std::string(token) +
                                                   "' is not a whole number from 1 to " +
                                                   std::to_string(count));
        return n;
    }

    // A new label gets the next number of its list and is appended to it
    // (to both lists in the one-mode layouts); a number beyond the count
    // names a label the file did not declare.
    std::int64_t lookup(std::unordered_map<std::string, std::int64_t>& map, const char* token, bool column,
                        int count, const TokenStream& in)
    {
        std::string label(token);
        auto found = map.find(label);
        std::vector<std::string>& list = column ? header.colLabels : header.rowLabels;
        const std::int64_t index =
            found != map.end() ? found->second : static_cast<std::int64_t>(list.size()) + 1;
        if (index > count)
            throw kvr::io_support::PlacedError(
                file, in.lineNumber(),
                "the label '" + label + "' is not among the " + counted(count, "label", "labels"));
        if (found != map.end()) return index;
        if (twoMode) {
            list.push_back(label);
        } else {
            header.rowLabels.push_back(label);
            header.colLabels.push_back(label);
        }
        map.emplace(std::move(label), index);
        return index;
    }

    Header& header;
    bool twoMode;
    const std::string& file;
    std::unordered_map<std::string, std::int64_t> rows;
    std::unordered_map<std::string, std::int64_t> cols;
};

// The cells of one node- or edge-list matrix. Lines may list cells in any
// order; a sparse row takes them at once in column order at the end of the
// matrix (the last value given for a cell wins), so that no row is shifted
// once per insert. A dense graph takes every cell at once.
template <class G>
struct CGraphParserDL<G>::CellBuffer {
    using Store = typename G::Store;
    static constexpr bool buffered = StoreCost<Store>::sparse;

    void set(G& graph, std::int64_t row, std::int64_t col, const EdgeValue& value)
    {
        checkCell(graph, row, col);
        if constexpr (buffered)
            cells.emplace_back(static_cast<int>(row), static_cast<int>(col), value);
        else
            storeCell(graph, static_cast<int>(row), static_cast<int>(col), value);
    }

    void flush(G& graph)
    {
        if constexpr (buffered) {
            std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
                return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b)
                                                        : std::get<1>(a) < std::get<1>(b);
            });
            const std::size_t n = cells.size();
            for (std::size_t i = 0; i < n; ++i) {
                const bool last = i + 1 == n || std::get<0>(cells[i + 1]) != std::get<0>(cells[i]) ||
                                  std::get<1>(cells[i + 1]) != std::get<1>(cells[i]);
                if (last) storeCell(graph, std::get<0>(cells[i]), std::get<1>(cells[i]), std::get<2>(cells[i]));
            }
            cells.clear();
        }
    }

    using Cell = std::tuple<int, int, EdgeValue>;
    std::vector<Cell> cells;
};

// ---- header record -------------------------------------------------------------

template <class G>
void CGraphParserDL<G>::Header::clear()
{
    format = FULLMATRIX;
    diagonalAbsent = false;
    rowCount = 0;
    colCount = 0;
    matrixCount = 1;
    rowLabelsEmbedded = false;
    colLabelsEmbedded = false;
    rowLabels.clear();
    colLabels.clear();
    matrixLabels.clear();
}

template <class G>
bool CGraphParserDL<G>::Header::isSquare() const
{
    return rowCount == colCount && rowLabels == colLabels;
}

template <class G>
CGraphParserDL<G>::CGraphParserDL() : graphId(kvr::NodeSetType(), kvr::NodeSetType(), kvr::string_lowercase())
{
}

template <class G>
CGraphParserDL<G>::~CGraphParserDL() = default;

template <class G>
void CGraphParserDL<G>::clear()
{
    header.clear();
    graphs.clear();
}

// ---- reading ---------------------------------------------------------------------

template <class G>
typename CGraphParserDL<G>::EdgeValue CGraphParserDL<G>::edgeValue(double number)
{
    if constexpr (std::is_same<EdgeValue, bool>::value)
        return number != 0.0 || std::isnan(number);
    else if constexpr (std::is_same<EdgeValue, float>::value)
        return narrowToFloat(number);
    else if constexpr (std::is_same<EdgeValue, UnionEdgeData>::value)
        return UnionEdgeData(narrowToFloat(number));
    else if constexpr (std::is_same<EdgeValue, CAttributeEdge<float> >::value)
        return CAttributeEdge<float>(narrowToFloat(number));
    else
        return kvr::graph_cells::FromNumber<EdgeValue>::of(number);
}

template <class G>
void CGraphParserDL<G>::read(const std::string& path, const kvr::GraphID& id)
{
    clear();
    graphId = id;
    kvr::graphparse::TokenFileStream in(path, true);
    readInput(in, path);
}

template <class G>
void CGraphParserDL<G>::read(std::istream& stream, const kvr::GraphID& id, const std::string& name)
{
    clear();
    graphId = id;
    TokenStream in(stream);
    readInput(in, name);
}

template <class G>
void CGraphParserDL<G>::readInput(TokenStream& in, const std::string& name)
{
    sourceName_ = name;
    sizeLine = 0;
    held_.clear();
    toldLabelLines_ = false;
    in.delimiters = HEADER_DELIMITERS;
    // Lines may end with a carriage return alone (Excel, old Mac files).
    in.carriageReturnsEndLines = true;
    bool data = false;
    kvr::io_support::readAtPlace(
        name, [&] { return in.lineNumber(); },
        [&] {
            data = parseHeader(in);
            if (data) parseData(in, graphs);
        });
    // A header alone is no graph: the file was cut or its keyword misspelt.
    if (!data) throw kvr_exception(name + " has no data: section");
}

template <class G>
kvr::NodeSetID CGraphParserDL<G>::rowNodesetId() const
{
    return graphId.type.source;
}

template <class G>
kvr::NodeSetID CGraphParserDL<G>::colNodesetId() const
{
    return graphId.type.target;
}

namespace {

// The value of a count keyword; negative counts and counts beyond the int
// range are refused.
int countValue(const std::string& keyword, const char* token)
{
    const std::int64_t value = leadingInteger(token);
    if (value < 0 || value > INT_MAX)
        throw kvr_exception("Invalid count in the DL header: " + keyword + " = " + token);
    return static_cast<int>(value);
}

}  // namespace

template <class G>
const char* CGraphParserDL<G>::headerToken(TokenStream& in)
{
    if (!held_.empty()) {
        heldText_ = std::move(held_.front().text);
        lastQuoted_ = held_.front().quoted;
        lastLine_ = held_.front().line;
        held_.erase(held_.begin());
        return heldText_.c_str();
    }
    const char* token = in.next();
    lastQuoted_ = in.lastTokenQuoted();
    lastLine_ = in.lineNumber();
    return token;
}

template <class G>
const char* CGraphParserDL<G>::headerArgument(TokenStream& in, const std::string& keyword)
{
    const char* token = headerToken(in);
    if (token == nullptr) throw kvr_exception("Unexpected end of the DL file after the keyword " + keyword + ".");
    return token;
}

template <class G>
int CGraphParserDL<G>::countArgument(TokenStream& in, const char* keyword)
{
    const std::string name(keyword);
    const int count = countValue(name, headerArgument(in, name));
    sizeLine = lastLine_;
    return count;
}

template <class G>
bool CGraphParserDL<G>::parseHeader(TokenStream& in)
{
    for (const char* token = headerToken(in); token != nullptr; token = headerToken(in)) {
        if (is(token, "data:")) return true;
        if (is(token, "format")) {
            header.format = parseFormat(headerArgument(in, token));
        } else if (is(token, "alpha") || is(token, "recodena")) {
            headerArgument(in, token);
        } else if (is(token, "diagonal")) {
            const char* value = headerArgument(in, token);
            if (is(value, "absent"))
                header.diagonalAbsent = true;
            else if (is(value, "present"))
                header.diagonalAbsent = false;
            else
                throw kvr_exception(std::string("DIAGONAL keyword followed by invalid token: ") + value);
        } else if (is(token, "n")) {
            header.rowCount = header.colCount = countArgument(in, token);
        } else if (is(token, "nr")) {
            header.rowCount = countArgument(in, token);
        } else if (is(token, "nc")) {
            header.colCount = countArgument(in, token);
        } else if (is(token, "nm")) {
            const long long line = sizeLine;
            header.matrixCount = countArgument(in, token);
            sizeLine = line;
        } else if (is(token, "labels:")) {
            if (header.rowCount == 0 || header.colCount == 0)
                throw kvr_exception(
                    "DL file must contain dimension keywords (N, NR, NC) before specifying labels.");
            readLabelList(in, header.rowCount, header.rowCount == header.colCount ? "n" : "nr",
                          header.rowLabels, &header.colLabels);
        } else if (is(token, "labels")) {
            const char* value = headerArgument(in, token);
            if (!isEmbedded(value))
                throw kvr_exception(std::string("LABELS keyword followed by unrecognized token: ") + value);
            header.rowLabelsEmbedded = true;
            header.colLabelsEmbedded = true;
        } else if (is(token, "row")) {
            if (header.rowCount == 0) throw kvr_exception("Number of rows not specified before labels.");
            parseRowToken(in);
        } else if (is(token, "col") || is(token, "column")) {
            if (header.colCount == 0) throw kvr_exception("Number of columns not specified before labels.");
            parseColToken(in);
        } else if (is(token, "matrix") || is(token, "level")) {
            if (header.matrixCount == 0) throw kvr_exception("Number of matrices not specified before labels.");
            const char* value = headerArgument(in, token);
            if (!is(value, "labels:"))
                throw kvr_exception(std::string("MATRIX keyword followed by unrecognized token: ") + value);
            readLabelList(in, header.matrixCount, "nm", header.matrixLabels);
        }
        // Any other token (the leading "DL", a title, an unknown keyword's
        // value) is passed over.
    }
    return false;
}

template <class G>
typename CGraphParserDL<G>::EFormat CGraphParserDL<G>::parseFormat(const char* token) const
{
    struct Name {
        const char* word;
        EFormat format;
    };
    static const Name names[] = {
        {"fullmatrix", FULLMATRIX}, {"fm", FULLMATRIX},       {"partition", FULLMATRIX}, {"pt", FULLMATRIX},
        {"pr", FULLMATRIX},         {"ps", FULLMATRIX},       {"blockmatrix", BLOCKMATRIX}, {"bm", BLOCKMATRIX},
        {"lowerhalf", LOWERHALF},   {"lh", LOWERHALF},        {"upperhalf", UPPERHALF},  {"uh", UPPERHALF},
        {"nodelist1", NODELIST1},   {"nl1", NODELIST1},       {"nodelist2", NODELIST2},  {"nl2", NODELIST2},
        {"edgelist1", EDGELIST1},   {"el1", EDGELIST1},       {"edgelist2", EDGELIST2},  {"el2", EDGELIST2},
    };
    const char* text = token != nullptr ? token : "";
    for (const Name& name : names)
        if (is(text, name.word)) return name.format;
    throw kvr_exception(std::string("Invalid format token: ") + text);
}

template <class G>
void CGraphParserDL<G>::parseRowToken(TokenStream& in)
{
    const char* token = headerArgument(in, "ROW");
    if (is(token, "labels:")) {
        if (header.rowCount == 0) throw kvr_exception("Number of rows not specified before labels.");
        readLabelList(in, header.rowCount, "nr", header.rowLabels);
    } else if (is(token, "labels")) {
        const char* value = headerArgument(in, "ROW LABELS");
        if (!isEmbedded(value))
            throw kvr_exception(std::string("ROW LABELS keyword followed by unrecognized token: ") + value);
        header.rowLabelsEmbedded = true;
    } else {
        throw kvr_exception(std::string("ROW keyword followed by unrecognized token: ") + token);
    }
}

template <class G>
void CGraphParserDL<G>::parseColToken(TokenStream& in)
{
    const char* token = headerArgument(in, "COL");
    if (is(token, "labels:")) {
        if (header.colCount == 0) throw kvr_exception("Number of columns not specified before labels.");
        readLabelList(in, header.colCount, "nc", header.colLabels);
    } else if (is(token, "labels")) {
        const char* value = headerArgument(in, "COL LABELS");
        if (!isEmbedded(value))
            throw kvr_exception(std::string("COL LABELS followed by unrecognized token: ") + value);
        header.colLabelsEmbedded = true;
    } else {
        throw kvr_exception(std::string("COL followed by unrecognized token: ") + token);
    }
}

template <class G>
std::string CGraphParserDL<G>::readLabel(TokenStream& in)
{
    const char* token = in.next();
    if (token == nullptr) throw kvr_exception("Could not read a label.");
    return std::string(token);
}

template <class G>
void CGraphParserDL<G>::readColLabels(TokenStream& in, bool keep)
{
    for (int i = 0; i < header.colCount; ++i) {
        std::string label = readLabel(in);
        if (keep) header.colLabels.push_back(std::move(label));
    }
}

template <class G>
void CGraphParserDL<G>::readLabelList(TokenStream& in, int count, const char* countName,
                                      std::vector<std::string>& labels, std::vector<std::string>* copy)
{
    // The label section runs to the next statement of the header, or past
    // the count to the next keyword: its words must be as many as the count,
    // or (names with blanks written unquoted, one per line) its lines. The
    // rest of the keyword's line is a line of it.
    struct Word {
        std::string text;
        long long line;
        std::size_t begin;  // the word in its line as read
        std::size_t end;
    };
    std::vector<Word> words;
    std::vector<std::string> lineTexts;  // each line's text as read, in order
    const auto take = [&](const char* token) {
        const bool held = token == heldText_.c_str();
        if (words.empty() || words.back().line != lastLine_) lineTexts.push_back(held ? token : in.currentLine());
        const std::size_t begin = held ? 0 : in.lastTokenBegin();
        const std::size_t end = held ? std::strlen(token) : in.lastTokenEnd();
        words.push_back(Word{token, lastLine_, begin, end});
    };
    const auto isFormat = [this](const char* word) {
        try {
            parseFormat(word);
            return true;
        } catch (const kvr_exception&) {
            return false;
        }
    };
    long long endLine = 0;
    const char* token = headerToken(in);
    bool taken = false;
    while (token != nullptr) {
        const bool quoted = lastQuoted_;
        const long long line = lastLine_;
        if (!taken) take(token);
        taken = false;
        if (quoted) {
            token = headerToken(in);
            continue;
        }
        // Within the count a word ends the list only as a statement; past it
        // the next keyword ends the labels too many.
        const bool past = words.size() > static_cast<std::size_t>(count);
        const bool lookahead = !past && takesArgument(token);
        // Reading the token after it may refill the stream's line or the
        // held token's text: the word is looked at in a copy of its own.
        const std::string word = token;
        const char* next = lookahead ? headerToken(in) : nullptr;
        if (past ? isHeaderKeyword(word.c_str()) : endsLabelList(word.c_str(), next, isFormat)) {
            // The statement goes back to the header loop.
            held_.push_back(HeldToken{words.back().text, false, line});
            words.pop_back();
            if (next != nullptr) held_.push_back(HeldToken{next, lastQuoted_, lastLine_});
            endLine = line;
            break;
        }
        if (!lookahead) {
            token = headerToken(in);
        } else {
            // The word is a label; the token after it is looked at next.
            token = next;
            if (token != nullptr) take(token);
            taken = true;
        }
    }
    const std::size_t wanted = static_cast<std::size_t>(count);
    std::size_t lines = 0;
    for (std::size_t i = 0; i < words.size(); ++i) lines += i == 0 || words[i].line != words[i - 1].line;
    // The line of the statement that ended the section is no line of it.
    lineTexts.resize(lines);
    std::vector<std::string> read;
    if (words.size() == wanted || (endLine == 0 && words.size() > wanted)) {
        // Words past the count before the end of the input: a file without
        // "DATA:", which the header loop refuses.
        for (std::size_t i = 0; i < wanted; ++i) read.push_back(words[i].text);
    } else if (lines == wanted && words.size() > wanted) {
        // One label per line, its blanks kept.
        std::size_t lineIndex = 0;
        for (std::size_t i = 0; i < words.size(); ++lineIndex) {
            std::size_t last = i;
            while (last + 1 < words.size() && words[last + 1].line == words[i].line) ++last;
            if (last == i) {
                read.push_back(words[i].text);
            } else {
                const std::string& text = lineTexts[lineIndex];
                const std::size_t end = std::min(words[last].end, text.size());
                read.push_back(words[i].begin < end ? text.substr(words[i].begin, end - words[i].begin)
                                                    : words[i].text);
            }
            i = last + 1;
        }
        if (!toldLabelLines_)
            kvr::notice(kvr::io_support::placeText(sourceName_, words.front().line) + ": the labels for " +
                        countName + " = " + std::to_string(count) + " are read one per line (" +
                        counted(static_cast<long long>(words.size()), "word", "words") + " on " +
                        std::to_string(lines) + " lines)");
        toldLabelLines_ = true;
    } else {
        // The words read stay in the header, as after any failure.
        for (const Word& word : words) {
            labels.push_back(word.text);
            if (copy != nullptr) copy->push_back(word.text);
        }
        if (endLine == 0) throw kvr_exception("Could not read a label.");
        throw kvr::io_support::PlacedError(sourceName_, endLine,
                                           counted(static_cast<long long>(words.size()), "label", "labels") +
                                               " for " + countName + " = " + std::to_string(count));
    }
    for (std::string& label : read) {
        if (copy != nullptr) copy->push_back(label);
        labels.push_back(std::move(label));
    }
}

template <class G>
bool CGraphParserDL<G>::parseValue(const char* token, double& value, long long line) const
{
    if (token == nullptr) throwNonNumeric();
    if (!decimalValue(token, value)) kvr::io_support::throwNonNumericValue(sourceName_, line, token);
    return value != 0.0 || std::isnan(value);
}

template <class G>
std::string CGraphParserDL<G>::matrixWords() const
{
    const std::string size = std::to_string(header.rowCount) + " × " + std::to_string(header.colCount);
    const int n = header.matrixCount;
    std::string words = n == 1 ? "a " + size + " matrix" : std::to_string(n) + " matrices of " + size;
    if (header.format == LOWERHALF) words = (n == 1 ? "the lower half of " : "the lower halves of ") + words;
    if (header.format == UPPERHALF) words = (n == 1 ? "the upper half of " : "the upper halves of ") + words;
    if (header.diagonalAbsent) words += " without the diagonal";
    return words;
}

template <class G>
bool CGraphParserDL<G>::nextMatrixValue(TokenStream& in, double& value)
{
    const char* token = in.next();
    if (token == nullptr)
        throw kvr::io_support::PlacedError(sourceName_, lastValueLine_,
                                           counted(valuesRead_, "value", "values") + " for " + matrixWords());
    ++valuesRead_;
    lastValueLine_ = in.lineNumber();
    return parseValue(token, value, lastValueLine_);
}

template <class G>
void CGraphParserDL<G>::checkNothingLeft(TokenStream& in)
{
    // Rows may wrap or share lines, so only the count tells a value too many.
    // A header of no matrix reads no data at all.
    if (header.matrixCount < 1 || in.next() == nullptr) return;
    const long long line = in.lineNumber();
    long long total = valuesRead_ + 1;
    while (in.next() != nullptr) ++total;
    throw kvr::io_support::PlacedError(sourceName_, line,
                                       counted(total, "value", "values") + " for " + matrixWords());
}

template <class G>
void CGraphParserDL<G>::checkNoFurtherEntry(TokenStream& in)
{
    for (const char* token = in.first(); token != nullptr; token = in.first())
        if (!endOfMatrix(token))
            throw kvr::io_support::PlacedError(sourceName_, in.lineNumber(),
                                               "data beyond the " +
                                                   counted(header.matrixCount, "matrix", "matrices") +
                                                   " the header declares");
}

template <class G>
void CGraphParserDL<G>::initGraph(G& graph, int m) const
{
    Cells<typename G::Store>::reset(graph, header.rowCount, header.colCount);
    const bool named = m >= 0 && static_cast<std::size_t>(m) < header.matrixLabels.size();
    graph.id = kvr::GraphID(graphId.type, named ? kvr::string_lowercase(header.matrixLabels[static_cast<std::size_t>(m)])
                                                : kvr::string_lowercase());
    graph.matrixProperties.diagonal = !header.diagonalAbsent;
}

template <class G>
void CGraphParserDL<G>::checkGraphAllocation(int matrices) const
{
    if (matrices <= 0) return;
    const double perGraph =
        sizeof(G) + StoreCost<typename G::Store>::sized(header.rowCount, header.colCount);
    kvr::graphparse::checkReadAllocation(
        perGraph * matrices, "The DL data of " + std::to_string(matrices) + (matrices == 1 ? " matrix" : " matrices") +
                                 " of " + std::to_string(header.rowCount) + " x " +
                                 std::to_string(header.colCount) + " cells");
}

template <class G>
void CGraphParserDL<G>::parseData(TokenStream& in, std::vector<G>& out)
{
    if (header.rowCount <= 0 || header.colCount <= 0) throw kvr_exception("Rows or columns not specified");
    if (dataDelimiterFlag != 0) in.delimiters = DATA_DELIMITERS;
    valuesRead_ = 0;
    lastValueLine_ = in.lineNumber();
    endedAtMarker_ = false;
    checkGraphAllocation(header.format == BLOCKMATRIX ? 1 : header.matrixCount);
    switch (header.format) {
        case FULLMATRIX:
            parseFullMatrix(in, out);
            break;
        case BLOCKMATRIX:
            parseBlockMatrix(in, out);
            break;
        case LOWERHALF:
            parseLowerHalf(in, out);
            break;
        case UPPERHALF:
            parseUpperHalf(in, out);
            break;
        case NODELIST1:
            parseNodelist1(in, out);
            break;
        case NODELIST2:
            parseNodelist2(in, out);
            break;
        case EDGELIST1:
            parseEdgelist1(in, out);
            break;
        case EDGELIST2:
            parseEdgelist2(in, out);
            break;
        default:
            throw kvr_exception("Invalid enumerated parse format.");
    }
}

template <class G>
void CGraphParserDL<G>::setEdge(G& graph, int row, int col, const EdgeValue& value) const
{
    checkCell(graph, row, col);
    storeCell(graph, row, col, value);
}

template <class G>
bool CGraphParserDL<G>::endOfMatrix(const char* token)
{
    // R's sna package writes "!" between the matrices of a stack.
    return token != nullptr && (std::strcmp(token, "|") == 0 || std::strcmp(token, "#") == 0 ||
                                std::strcmp(token, "!") == 0 || is(token, "DATA:"));
}

template <class G>
void CGraphParserDL<G>::parseFullMatrix(TokenStream& in, std::vector<G>& out)
{
    const int rows = header.rowCount;
    const int cols = header.colCount;
    for (int m = 0; m < header.matrixCount; ++m) {
        out.emplace_back();
        G& graph = out.back();
        initGraph(graph, m);
        // Every matrix carries its own labels; the first matrix's are kept.
        if (header.colLabelsEmbedded) readColLabels(in, m == 0);
        for (int i = 0; i < rows; ++i) {
            if (header.rowLabelsEmbedded) {
                std::string label = readLabel(in);
                if (m == 0) header.rowLabels.push_back(std::move(label));
            }
            for (int j = 0; j < cols; ++j) {
                if (j == i && header.diagonalAbsent) continue;
                double value = 0.0;
                if (nextMatrixValue(in, value)) storeCell(graph, i, j, edgeValue(value));
            }
        }
    }
    checkNothingLeft(in);
}

template <class G>
void CGraphParserDL<G>::parseHalf(TokenStream& in, std::vector<G>& out, bool lower)
{
    const int rows = header.rowCount;
    const int cols = header.colCount;
    for (int m = 0; m < header.matrixCount; ++m) {
        out.emplace_back();
        G& graph = out.back();
        initGraph(graph, m);
        if (header.colLabelsEmbedded) readColLabels(in, m == 0);
        for (int i = 0; i < rows; ++i) {
            if (header.rowLabelsEmbedded) {
                std::string label = readLabel(in);
                if (m == 0) header.rowLabels.push_back(std::move(label));
            }
            // Lower half: columns 0..i; upper half: i..cols-1 (none below
            // a row beyond the last column).
            const int first = lower ? 0 : i;
            const int last = lower ? i : cols - 1;
            for (int j = first; j <= last; ++j) {
                if (j == i && header.diagonalAbsent) continue;
                double value = 0.0;
                if (!nextMatrixValue(in, value)) continue;
                // With NR and NC different a cell or its mirror may lie
                // outside the matrix: the range check reports it.
                const EdgeValue edge = edgeValue(value);
                setEdge(graph, i, j, edge);
                setEdge(graph, j, i, edge);
            }
        }
    }
    checkNothingLeft(in);
}

template <class G>
void CGraphParserDL<G>::parseLowerHalf(TokenStream& in, std::vector<G>& out)
{
    parseHalf(in, out, true);
}

template <class G>
void CGraphParserDL<G>::parseUpperHalf(TokenStream& in, std::vector<G>& out)
{
    parseHalf(in, out, false);
}

template <class G>
void CGraphParserDL<G>::parseBlockMatrix(TokenStream& in, std::vector<G>& out)
{
    out.emplace_back();
    G& graph = out.back();
    initGraph(graph, 0);
    for (const char* token = in.next(); token != nullptr; token = in.next()) {
        // Statements start with a lower-case d or r; everything else,
        // upper-case statement words included, is passed over.
        if (token[0] == 'd')
            parseBlockMatrixDiagonal(in, graph);
        else if (token[0] == 'r')
            parseBlockMatrixRange(in, graph);
    }
}

template <class G>
void CGraphParserDL<G>::parseBlockMatrixDiagonal(TokenStream& in, G& graph)
{
    const std::int64_t offset = leadingInteger(statementToken(in));
    statementToken(in);  // the word before the value
    double value = 0.0;
    const char* valueToken = in.next();
    if (!parseValue(valueToken, value, in.lineNumber())) return;
    const EdgeValue edge = edgeValue(value);
    const std::int64_t rows = graph.rows();
    const std::int64_t cols = graph.cols();
    for (std::int64_t i = std::max<std::int64_t>(0, -offset); i < rows && i + offset < cols; ++i)
        storeCell(graph, static_cast<int>(i), static_cast<int>(i + offset), edge);
}

namespace {

// One side of a range statement: "all" (the token after it passed over),
// "a to b" (the token after b passed over), or a list of numbers ended by a
// token that `ends` accepts (consumed).
template <class Ends>
void parseBlockSide(TokenStream& in, int count, Ends ends, int& first, int& last, std::vector<int>& list)
{
    first = 1;
    last = 0;
    list.clear();
    const char* token = statementToken(in);
    if (is(token, "all")) {
        last = count;
        statementToken(in);
        return;
    }
    if (ends(token)) return;
    const int a = toIntNumber(leadingInteger(token));
    token = statementToken(in);
    if (is(token, "to")) {
        first = a;
        last = toIntNumber(leadingInteger(statementToken(in)));
        statementToken(in);
        return;
    }
    list.push_back(a);
    while (!ends(token)) {
        list.push_back(toIntNumber(leadingInteger(token)));
        token = statementToken(in);
    }
}

}  // namespace

template <class G>
void CGraphParserDL<G>::parseBlockMatrixRange(TokenStream& in, G& graph)
{
    int firstRow = 1, lastRow = 0, firstCol = 1, lastCol = 0;
    std::vector<int> rowList, colList;
    parseBlockSide(in, graph.rows(), [](const char* t) { return t[0] == 'c'; }, firstRow, lastRow, rowList);
    parseBlockSide(in, graph.cols(), [](const char* t) { return is(t, "value"); }, firstCol, lastCol, colList);
    double value = 0.0;
    const char* valueToken = in.next();
    if (!parseValue(valueToken, value, in.lineNumber())) return;
    fillBlockMatrix(graph, firstRow, lastRow, rowList, firstCol, lastCol, colList, edgeValue(value));
}

template <class G>
void CGraphParserDL<G>::fillBlockMatrix(G& graph, int firstRow, int lastRow, const std::vector<int>& rowList,
                                        int firstCol, int lastCol, const std::vector<int>& colList,
                                        const EdgeValue& value) const
{
    using Store = typename G::Store;
    const std::int64_t rowCount =
        rowList.empty() ? std::max<std::int64_t>(0, std::int64_t(lastRow) - firstRow + 1) : std::int64_t(rowList.size());
    const std::int64_t colCount =
        colList.empty() ? std::max<std::int64_t>(0, std::int64_t(lastCol) - firstCol + 1) : std::int64_t(colList.size());
    if (rowCount == 0 || colCount == 0) return;
    if constexpr (StoreCost<Store>::sparse) {
        // The cells inside the graph that a statement may add.
        const double cells = double(std::min<std::int64_t>(rowCount, graph.rows())) *
                             double(std::min<std::int64_t>(colCount, graph.cols()));
        kvr::graphparse::checkReadAllocation(cells * StoreCost<Store>::entry(), "A DL block statement");
    }
    auto rowAt = [&](std::int64_t k) { return rowList.empty() ? firstRow + k : std::int64_t(rowList[std::size_t(k)]); };
    auto colAt = [&](std::int64_t k) { return colList.empty() ? firstCol + k : std::int64_t(colList[std::size_t(k)]); };
    for (std::int64_t r = 0; r < rowCount; ++r) {
        const std::int64_t row = rowAt(r) - 1;
        for (std::int64_t c = 0; c < colCount; ++c) {
            const std::int64_t col = colAt(c) - 1;
            checkCell(graph, row, col);
            storeCell(graph, static_cast<int>(row), static_cast<int>(col), value);
        }
    }
}

template <class G>
void CGraphParserDL<G>::parseNodelist(TokenStream& in, std::vector<G>& out, bool twoMode)
{
    LabelIndex labels(header, twoMode, sourceName_);
    CellBuffer cells;
    const EdgeValue one = edgeValue(1.0);
    for (int m = 0; m < header.matrixCount; ++m) {
        out.emplace_back();
        G& graph = out.back();
        initGraph(graph, m);
        try {
            // One entry per line: the row, then its columns.
            const char* token = in.first();
            for (; token != nullptr && !endOfMatrix(token); token = in.first()) {
                const std::int64_t row = labels.row(token, in);
                for (const char* col = in.parseNextToken(); col != nullptr; col = in.parseNextToken())
                    cells.set(graph, row - 1, labels.col(col, in) - 1, one);
            }
            endedAtMarker_ = token != nullptr;
        } catch (...) {
            cells.flush(graph);
            throw;
        }
        cells.flush(graph);
    }
    if (endedAtMarker_) checkNoFurtherEntry(in);
}

template <class G>
void CGraphParserDL<G>::parseNodelist1(TokenStream& in, std::vector<G>& out)
{
    parseNodelist(in, out, false);
}

template <class G>
void CGraphParserDL<G>::parseNodelist2(TokenStream& in, std::vector<G>& out)
{
    parseNodelist(in, out, true);
}

template <class G>
void CGraphParserDL<G>::parseEdgelistMatrix(TokenStream& in, G& graph, LabelIndex& labels, CellBuffer& cells)
{
    const char* token = in.first();
    for (; token != nullptr && !endOfMatrix(token); token = in.first()) {
        const std::int64_t row = labels.row(token, in);
        // The column stands on the same line or first on the next one.
        const char* colToken = in.parseNextToken();
        if (colToken == nullptr) colToken = in.first();
        if (colToken == nullptr) throw kvr_exception("Unexpected end of the DL file: an edge has no column.");
        const std::int64_t col = labels.col(colToken, in);
        // The tokens after the value stay unread, as comments would.
        const char* valueToken = in.parseNextToken();
        double value = 1.0;
        if (valueToken != nullptr && !decimalValue(valueToken, value))
            throw kvr::io_support::PlacedError(sourceName_, in.lineNumber(),
                                               "the value '" + std::string(valueToken) + "' is not a number");
        cells.set(graph, row - 1, col - 1, edgeValue(value));
    }
    endedAtMarker_ = token != nullptr;
}

template <class G>
void CGraphParserDL<G>::parseEdgelist(TokenStream& in, std::vector<G>& out, bool twoMode)
{
    LabelIndex labels(header, twoMode, sourceName_);
    CellBuffer cells;
    for (int m = 0; m < header.matrixCount; ++m) {
        out.emplace_back();
        G& graph = out.back();
        initGraph(graph, m);
        try {
            parseEdgelistMatrix(in, graph, labels, cells);
        } catch (...) {
            cells.flush(graph);
            throw;
        }
        cells.flush(graph);
    }
    if (endedAtMarker_) checkNoFurtherEntry(in);
}

template <class G>
void CGraphParserDL<G>::parseEdgelist1(TokenStream& in, std::vector<G>& out)
{
    parseEdgelist(in, out, false);
}

template <class G>
void CGraphParserDL<G>::parseEdgelist2(TokenStream& in, std::vector<G>& out)
{
    parseEdgelist(in, out, true);
}

// ---- writing ---------------------------------------------------------------------

template <class G>
std::string CGraphParserDL<G>::parseFormat(EFormat format) const
{
    switch (format) {
        case FULLMATRIX:
            return "FULLMATRIX";
        case BLOCKMATRIX:
            return "BLOCKMATRIX";
        case LOWERHALF:
            return "LOWERHALF";
        case UPPERHALF:
            return "UPPERHALF";
        case NODELIST1:
            return "NODELIST1";
        case NODELIST2:
            return "NODELIST2";
        case EDGELIST1:
            return "EDGELIST1";
        case EDGELIST2:
            return "EDGELIST2";
    }
    throw kvr_exception("Invalid enumerated parse format.");
}

template <class G>
void CGraphParserDL<G>::writeHeader(const Header& h, std::ostream& out) const
{
    // A label that DL cannot carry stops the header before its first line.
    checkLabels(h.rowLabels);
    checkLabels(h.colLabels);
    checkLabels(h.matrixLabels);
    out << "DL" << std::endl;
    out << "FORMAT = ";
    out << parseFormat(h.format) << std::endl;
    const bool square = h.isSquare();
    if (square) {
        out << "N  = " << h.rowCount << std::endl;
    } else {
        out << "NR = " << h.rowCount << std::endl;
        out << "NC = " << h.colCount << std::endl;
    }
    out << "NM = " << h.matrixCount << std::endl;
    if (h.diagonalAbsent) out << "DIAGONAL = ABSENT" << std::endl;
    if (square) {
        writeLabels("LABELS:", h.rowLabels, out);
    } else {
        writeLabels("ROW LABELS:", h.rowLabels, out);
        writeLabels("COL LABELS:", h.colLabels, out);
    }
    writeLabels("MATRIX LABELS:", h.matrixLabels, out);
    out << "DATA:" << std::endl;
}

template <class G>
void CGraphParserDL<G>::writeLabels(const std::string& title, const std::vector<std::string>& labels,
                                    std::ostream& out) const
{
    if (labels.empty()) return;
    checkLabels(labels);
    out << title << std::endl;
    for (const std::string& label : labels) out << labelText(label) << std::endl;
    out << std::endl;
}

template <class G>
void CGraphParserDL<G>::write(const G& graph, EFormat format, std::ostream& out) const
{
    switch (format) {
        case FULLMATRIX:
            writeFullMatrix(graph, out);
            break;
        case NODELIST1:
        case NODELIST2:
            writeNodeList(graph, out);
            break;
        case EDGELIST1:
        case EDGELIST2:
            writeEdgeList(graph, out);
            break;
        default:
            break;
    }
}

template <class G>
void CGraphParserDL<G>::writeMore(const G& graph, EFormat format, std::ostream& out) const
{
    out << "#" << std::endl;
    write(graph, format, out);
}

template <class G>
void CGraphParserDL<G>::writeFullMatrix(const G& graph, std::ostream& out) const
{
    using Store = typename G::Store;
    const Store& matrix = graph;
    const int rows = matrix.rows();
    const int cols = matrix.cols();
    const CellText cells(out);
    for (int r = 0; r < rows; ++r) {
        int next = 0;
        Cells<Store>::forEachEdge(matrix, r, [&](int c, const auto& value) {
            for (; next < c; ++next) out << "0 ";
            cells.write(value);
            out << ' ';
            next = c + 1;
        });
        for (; next < cols; ++next) out << "0 ";
        out << std::endl;
    }
}

template <class G>
void CGraphParserDL<G>::writeNodeList(const G& graph, std::ostream& out) const
{
    using Store = typename G::Store;
    const Store& matrix = graph;
    const int rows = matrix.rows();
    for (int r = 0; r < rows; ++r) {
        out << (r + 1) << '\t';
        Cells<Store>::forEachEdge(matrix, r, [&](int c, const auto&) { out << (c + 1) << ','; });
        out << std::endl;
    }
}

template <class G>
void CGraphParserDL<G>::writeEdgeList(const G& graph, std::ostream& out) const
{
    using Store = typename G::Store;
    const Store& matrix = graph;
    const int rows = matrix.rows();
    const CellText cells(out);
    for (int r = 0; r < rows; ++r) {
        Cells<Store>::forEachEdge(matrix, r, [&](int c, const auto& value) {
            out << (r + 1) << ' ' << (c + 1) << ' ';
            cells.write(value);
            out << std::endl;
        });
    }
}

template class CGraphParserDL<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template class CGraphParserDL<CSparseGraphT<double, double, SparseMatrixT<double> > >;
template class CGraphParserDL<CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >;
template class CGraphParserDL<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;
template class CGraphParserDL<CSparseGraphT<bool, float, SparseMatrixT<bool> > >;
template class CGraphParserDL<CSparseGraphT<bool, float, SparseMatrixT<float> > >;
template class CGraphParserDL<CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> > >;
template class CGraphParserDL<
    CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > > >;
template class CGraphParserDL<CDenseGraphT<float, float> >;
template class CGraphParserDL<CDenseGraphT<double, double> >;
template class CGraphParserDL<CDenseGraphT<bool, float> >;
template class CGraphParserDL<CDenseGraphT<unsigned int, unsigned int> >;
template class CGraphParserDL<CDenseGraphT<int, int> >;
template class CGraphParserDL<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >;
