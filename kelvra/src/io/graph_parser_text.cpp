#include "kelvra/io/graph_parser_text.h"

#include <climits>
#include <cmath>
#include <iostream>
#include <istream>
#include <limits>
#include <ostream>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "../model/graph_cells.h"
#include "io_support.h"
#include "kelvra/file_types.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/notices.h"
#include "kelvra/string_utils.h"

using kvr::graph_cells::Cells;
using kvr::graph_cells::CellText;
using kvr::io_support::isNumberToken;

namespace {

using UnionEdgeData = kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

// Whether a cell value differs from the value that means "no edge"; records
// and attributed edges compare by their value alone. NaN always differs.
template <class E>
bool differs(const E& a, const E& b)
{
    return !(a == b);
}
inline bool differs(const UnionEdgeData& a, const UnionEdgeData& b)
{
    return !(a.value == b.value);
}
template <class T>
bool differs(const CAttributeEdge<T>& a, const CAttributeEdge<T>& b)
{
    return !(a.value == b.value);
}

// Room for a row's cells before they are stored one by one.
template <class E>
void reserveRow(SparseMatrixT<E>& m, int row, std::size_t n)
{
    m.edges.row(row).reserve(n);
}
inline void reserveRow(SparseMatrixT<bool>& m, int row, std::size_t n)
{
    m.edges[static_cast<std::size_t>(row)].elements().reserve(n);
}
template <class E>
void reserveRow(SparseMatrixExT<E>& m, int row, std::size_t n)
{
    m.edges[static_cast<std::size_t>(row)].elements().reserve(n);
}
template <class E>
void reserveRow(DenseMatrixT<E>&, int, std::size_t)
{
}

std::string decimal(long long n)
{
    return std::to_string(n);
}

// Whether the cell is a whole number (cellNumber's reading), which `value`
// receives: the numbers that may be node labels of a file with blank cells.
bool wholeCell(const char* cell, double& value)
{
    return kvr::io_support::cellNumber(cell, value) && std::isfinite(value) && value == std::floor(value);
}

// Whether the comma-separated input ahead has R's write.table shape when a
// backslash before a quote is read as R writes it (qmethod "escape"): a
// first line of distinct labels without a corner or a trailing comma, and
// a second line of one cell more, a row label then numbers or empty cells.
// The input is put back where it was; one that cannot go back has no such
// shape.
bool escapedShortHeaderAhead(std::istream& stream)
{
    const std::streampos start = stream.tellg();
    if (start == std::streampos(std::streamoff(-1))) return false;
    bool fits = false;
    try {
        kvr::graphparse::TokenStream in(stream);
        in.delimiters = ",";
        in.quotes = "\"";
        in.quotedFieldsOwnTheirDelimiter = true;
        in.quotedLineBreaks = true;
        in.carriageReturnsEndLines = true;
        in.backslashEscapesQuote = true;
        std::unordered_set<std::string> labels;
        bool distinct = true;
        bool trailingEmpty = false;
        std::size_t count = 0;
        for (const char* token = in.first(); token != nullptr && distinct; token = in.parseNextToken()) {
            distinct = in.skippedDelimiters == 0 && !kvr::io_support::isEmptyCell(token) && labels.insert(token).second;
            trailingEmpty = in.lastTokenEndedByDelimiter();
            ++count;
        }
        if (distinct && !trailingEmpty && count > 0) {
            std::size_t cells = 0;
            bool row = true;
            for (const char* token = in.first(); token != nullptr && row; token = in.parseNextToken()) {
                double value = 0.0;
                row = cells == 0 ? in.skippedDelimiters == 0
                                 : kvr::io_support::isEmptyCell(token) || kvr::io_support::cellNumber(token, value);
                cells += static_cast<std::size_t>(in.skippedDelimiters) + 1;
            }
            fits = row && cells == count + 1;
        }
    } catch (const kvr_exception&) {
        fits = false;
    }
    stream.clear();
    if (!stream.seekg(start)) return false;
    return fits;
}

}  // namespace

template <class G>
CGraphParserT<G>::CGraphParserT(char delimiter) : delimiter(delimiter)
{
}

template <class G>
CGraphParserT<G>::~CGraphParserT() = default;

// ---- reading -------------------------------------------------------------

template <class G>
void CGraphParserT<G>::read(const std::string& name, G& graph)
{
    kvr::graphparse::TokenFileStream in(name, true);
    read(in, graph, name);
}

template <class G>
void CGraphParserT<G>::read(std::istream& stream, G& graph, const std::string& name)
{
    kvr::graphparse::TokenStream in(stream);
    read(in, graph, name);
}

// What one read holds while it goes on.
template <class G>
struct CGraphParserT<G>::Reading {
    Rows rows;
    long long firstLine = 0;
    // The first line's fields (column, text).
    std::vector<std::pair<long long, std::string> > firstFields;
    // A first line with an empty corner: which form the file has is known
    // once a further line begins with an empty cell (an empty cell at all,
    // when the labels are numbers), or at the end; until then its lines
    // are held.
    bool pending = false;
    bool strict = false;
    bool labelLine = false;  // the first line is a label line without a corner
    // A first line of a word and distinct whole numbers (`node,1,2,3`):
    // pandas' index name over number column labels, or a labelled data
    // row. Its lines are held while every one has a row label and as many
    // cells as the numbers; the form is settled at the end.
    bool wordCorner = false;
    bool numberRowLabels = false;  // a held line's row label is a number
    // A first line of a number and labels, one of them a word (pandas'
    // `to_csv` of a frame whose index is named 2024): the number names
    // nothing when the lines below are labelled by exactly those labels, in
    // any order, each once (one node set). Its lines are held until then;
    // `cornerLabels` keeps the labels no held line has taken yet.
    bool numberCorner = false;
    std::unordered_set<std::string> cornerLabels;
    // A first line of distinct labels without a corner, names or numbers:
    // R's write.table header when the next line has one cell more (its row
    // name first). That line settles it; then every line begins with its
    // row label, numbers included, and one longer than the labels is
    // refused whatever its cells.
    bool shortHeaderCandidate = false;
    bool shortHeader = false;
    std::size_t labelsFrom = 0;
    std::vector<Line> lines;
    // Numbers as labels (strict): a file with empty cells has them when the
    // labels are distinct whole numbers, the first column repeats the first
    // row (one-mode) or is distinct (two-mode), and an empty cell lies off
    // the diagonal, so that an unlabelled matrix with a blank diagonal
    // reads as before.
    std::vector<double> labelValues;  // empty unless every label is whole
    std::unordered_set<double> rowValues;
    bool empties = false;
    bool rowsAreLabels = true;  // every held first cell a new whole number
    bool repeats = true;        // the first column so far is the first row's
    bool offDiagonal = false;
    // Whether the held lines may still be read by the empty-cell rule.
    bool blankRuleHolds(bool twoMode) const
    {
        return !labelValues.empty() && rowsAreLabels && (repeats || twoMode);
    }
    // A numbered sheet: the first row and the first column are the same
    // consecutive increasing whole numbers (1, ..., n; 0, ...; 101, ...).
    bool numbered() const
    {
        if (labelValues.empty() || !rowsAreLabels || !repeats || lines.size() != labelValues.size()) return false;
        for (std::size_t i = 1; i < labelValues.size(); ++i)
            if (labelValues[i] != labelValues[0] + static_cast<double>(i)) return false;
        return true;
    }
};

template <class G>
void CGraphParserT<G>::read(kvr::graphparse::TokenStream& in, G& graph, const std::string& name)
{
    rowLabels.clear();
    columnLabels.clear();
    rowLines.clear();
    columnsLine = 0;
    in.delimiters.assign(1, delimiter);
    // Excel's "CSV (Macintosh)" ends its lines with a carriage return alone.
    in.carriageReturnsEndLines = true;
    in.name = name;
    if (delimiter == ',') {
        // RFC 4180: 's-Hertogenbosch, as pandas writes it unquoted, is a name,
        // and a quoted cell may hold line breaks (Alt+Enter in a spreadsheet).
        in.quotes = "\"";
        in.quotedFieldsOwnTheirDelimiter = true;
        in.quotedLineBreaks = true;
        // R's write.table writes a quote inside a name as \" (R reads it
        // back so); only that shape reads it so, before its lines are read.
        in.backslashEscapesQuote = rowLabelMode != 1 && columnLabelMode != 1 && in.input() != nullptr &&
                                   in.lineNumber() == 0 && escapedShortHeaderAhead(*in.input());
    }
    sourceName_ = name;

    Reading reading;
    Rows& rows = reading.rows;
    // Settles the form of a file whose first line has an empty corner.
    const auto settle = [&](bool corner) {
        reading.pending = false;
        if (corner) {
            for (std::size_t i = reading.labelsFrom; i < reading.firstFields.size(); ++i)
                columnLabels.push_back(std::move(reading.firstFields[i].second));
            rows.columns = static_cast<int>(columnLabels.size());
        } else {
            readFirstLineAsBefore(reading);
        }
        for (Line& line : reading.lines) appendLine(line, corner || !line.firstIsNumber, rows);
        reading.lines.clear();
    };
    // At the end of a file with an empty corner and numbers after it.
    const auto settleNumbers = [&]() {
        const bool labels = !reading.empties || reading.numbered() ||
                            (reading.blankRuleHolds(twoMode) && (reading.repeats ? reading.offDiagonal : true));
        if (labels && reading.empties) tellNumericLabels(reading);
        settle(labels);
    };
    // At the end of a file whose first line is a word and numbers: the
    // numbers are column labels when the other reading is refused (a row
    // label that is a number; with one node set, a matrix that is not
    // square), and in two modes when they are numbered 1, 2, ... (told:
    // such a file loaded with the first line as a row before).
    const auto settleWordCorner = [&]() {
        const std::size_t labels = reading.firstFields.size() - 1;
        bool corner = !reading.lines.empty();
        if (corner && columnsByRowLabels) {
            corner = reading.lines.size() == labels;
        } else if (corner && !reading.numberRowLabels) {
            corner = twoMode && labels >= 2;
            for (std::size_t i = 1; i < labels && corner; ++i)
                corner = reading.labelValues[i] == reading.labelValues[0] + static_cast<double>(i);
            if (corner) tellNumericLabels(reading);
        }
        settle(corner);
    };
    try {
        readFirstLine(in, reading);
        if (reading.pending || !rows.cells.empty() || !columnLabels.empty()) {
            while (char* token = in.first()) {
                Line line;
                // The diagonal cell of this row when the first column repeats
                // the first row: column 0 is the row label.
                parseLine(token, in, line, reading.pending ? static_cast<long long>(reading.lines.size()) + 1 : -1);
                if (reading.shortHeaderCandidate) {
                    reading.shortHeaderCandidate = false;
                    if (fitsShortHeader(line, reading)) {
                        settleShortHeader(reading);
                        appendLine(line, true, rows);
                        continue;
                    }
                    if (!reading.numberCorner && !reading.wordCorner) {
                        reading.pending = false;
                        readFirstLineAsBefore(reading);
                    }
                }
                if (reading.pending && reading.numberCorner) {
                    if (holdsNumberCorner(line, reading)) {
                        reading.lines.push_back(std::move(line));
                        continue;
                    }
                    settle(false);
                } else if (reading.pending && reading.wordCorner) {
                    if (holdsWordCorner(line, reading)) {
                        reading.numberRowLabels = reading.numberRowLabels || line.firstIsNumber;
                        reading.lines.push_back(std::move(line));
                        continue;
                    }
                    settle(false);
                } else if (reading.pending) {
                    if (reading.strict) holdNumbers(line, reading);
                    if (line.beginsEmpty || (reading.strict && reading.empties && !reading.blankRuleHolds(twoMode))) {
                        settle(false);
                    } else {
                        const bool bad = line.bad;
                        reading.lines.push_back(std::move(line));
                        // Both forms fail at this line at the latest.
                        if (bad) settle(true);
                        continue;
                    }
                }
                appendLine(line, reading.shortHeader || !line.firstIsNumber, rows);
            }
            if (reading.pending) {
                if (reading.numberCorner)
                    settle(reading.cornerLabels.empty() &&
                           reading.lines.size() + reading.labelsFrom == reading.firstFields.size());
                else if (reading.wordCorner)
                    settleWordCorner();
                else if (reading.strict)
                    settleNumbers();
                else
                    settle(!reading.shortHeaderCandidate);
            }
        }
        settleLabels(reading);
    } catch (kvr_exception& e) {
        // The token stream's unclosed quote of the blank-separated form
        // names the line alone: the file is added.
        if (std::string(e.what()).rfind("No closing quotation mark in the line: ", 0) == 0)
            e += kvr::io_support::placeText(sourceName_, in.lineNumber());
        storeRows(rows, graph);
        throw;
    } catch (...) {
        // The rows read before the error stay in the graph.
        storeRows(rows, graph);
        throw;
    }
    storeRows(rows, graph);

    const auto refuse = [&](const char* fault) {
        kvr_exception e(fault);
        e += sourceName_;
        throw e;
    };
    if (!columnLabels.empty() && columnLabels.size() != static_cast<std::size_t>(rows.columns))
        refuse("Incorrect number of column labels.");
    if (!rowLabels.empty() && rowLabels.size() != rows.cells.size()) refuse("Incorrect number of row labels.");
}

template <class G>
void CGraphParserT<G>::settleLabels(Reading& reading)
{
    Rows& rows = reading.rows;
    const std::size_t count = rows.cells.size();
    // pandas writes the index's name in the corner (`node,ann,bob`): the
    // label line has one field more than every labelled row, and the word
    // names nothing.
    if (reading.labelLine && delimiter == ',' && columnLabels.size() >= 2 && count > 0 &&
        rowLabels.size() == count) {
        const long long n = static_cast<long long>(columnLabels.size()) - 1;
        bool all = true;
        for (const long long width : rows.widths) all = all && width == n;
        if (all) {
            columnLabels.erase(columnLabels.begin());
            rows.columns = static_cast<int>(n);
        }
    }
    // A short row is padded with 0, as before, and told once.
    if (delimiter == ',') {
        std::size_t first = count;
        long long shortRows = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (rows.widths[i] >= rows.columns) continue;
            if (first == count) first = i;
            ++shortRows;
        }
        if (shortRows > 0)
            kvr::notice(kvr::io_support::placeText(sourceName_, rowLines[first]) + ": the row has " +
                        decimal(rows.widths[first]) + " cells rather than " + decimal(rows.columns) +
                        "; the missing cells are read as 0" +
                        (shortRows > 1 ? " (" + decimal(shortRows) + " rows are short)" : std::string()));
    }
    if (!rowOrder.empty()) placeByLabel(rows, false, rowOrder, true, "the id of node", rowOrderName);
    if (!columnOrder.empty()) {
        placeByLabel(rows, true, columnOrder, true, "the id of node", columnOrderName);
    } else if (columnsByRowLabels) {
        const std::vector<std::string> order(rowLabels);
        // R's write.table and write.csv name the rows of a matrix without
        // names 1, 2, ... and its columns V1, V2, ...: read by position, the
        // rows name the nodes, as R reads either file back.
        placeByLabel(rows, true, order, false, "the label of row", "");
    }
}

template <class G>
bool CGraphParserT<G>::placeByLabel(Rows& rows, bool columns, const std::vector<std::string>& order,
                                    bool ignoreCase, const std::string& other, const std::string& otherSet)
{
    std::vector<std::string>& labels = columns ? columnLabels : rowLabels;
    const std::size_t size = columns ? static_cast<std::size_t>(rows.columns) : rows.cells.size();
    if (labels.empty() || labels.size() != order.size() || labels.size() != size) return false;
    const auto key = [&](const std::string& label) { return ignoreCase ? kvr::util::toLower(label) : label; };
    std::unordered_map<std::string, std::size_t> at;
    at.reserve(size);
    bool distinct = true;
    for (std::size_t i = 0; i < size && distinct; ++i) distinct = at.emplace(key(order[i]), i).second;
    // Where each of the file's labels goes, when they are the order's
    // labels, each once.
    std::vector<std::size_t> places(size);
    std::vector<bool> taken(size, false);
    bool moved = false;
    bool permutation = distinct;
    for (std::size_t i = 0; i < size && permutation; ++i) {
        const auto found = at.find(key(labels[i]));
        permutation = found != at.end() && !taken[found->second];
        if (!permutation) break;
        places[i] = found->second;
        taken[found->second] = true;
        moved = moved || found->second != i;
    }
    if (permutation) {
        if (!moved) return false;
        std::vector<std::string> placed(size);
        for (std::size_t i = 0; i < size; ++i) placed[places[i]] = std::move(labels[i]);
        labels.swap(placed);
        if (columns) {
            for (std::vector<Cell>& row : rows.cells) {
                for (Cell& cell : row)
                    if (cell.first >= 0 && static_cast<std::size_t>(cell.first) < size)
                        cell.first = static_cast<int>(places[static_cast<std::size_t>(cell.first)]);
                std::sort(row.begin(), row.end(),
                          [](const Cell& a, const Cell& b) { return a.first < b.first; });
            }
        } else {
            std::vector<std::vector<Cell> > cells(size);
            std::vector<long long> lines(size);
            std::vector<long long> widths(size);
            for (std::size_t i = 0; i < size; ++i) {
                cells[places[i]] = std::move(rows.cells[i]);
                lines[places[i]] = rowLines[i];
                widths[places[i]] = rows.widths[i];
            }
            rows.cells.swap(cells);
            rowLines.swap(lines);
            rows.widths.swap(widths);
        }
        return false;
    }
    const char* what = columns ? "column" : "row";
    for (std::size_t i = 0; i < size; ++i) {
        if (key(labels[i]) == key(order[i])) continue;
        const std::string n = decimal(static_cast<long long>(i) + 1);
        kvr::notice(sourceName_ + ": the " + what + " label '" + labels[i] + "' (" + what + " " + n + ") is not " +
                    other + " " + n + (otherSet.empty() ? "" : " of " + otherSet) + " ('" +
                    order[i] + "'); the " + what + "s are read by position");
        return true;
    }
    return false;
}

template <class G>
void CGraphParserT<G>::checkSeparator(const kvr::graphparse::TokenStream& in) const
{
    // A spreadsheet's semicolons or tabs would read as one long cell per line.
    // R's write.table writes blanks between values.
    bool quoted = false;
    char other = '\0';
    bool blanks = false;      // blanks between two values
    bool afterValue = false;  // a value, then blanks only
    bool blankRun = false;
    for (const char c : in.currentLine()) {
        const bool blank = !quoted && c == ' ';
        if (!blank && c != '\r' && c != '\n') {
            if (blankRun && afterValue) blanks = true;
            afterValue = true;
        }
        blankRun = blank && afterValue;
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == ',') return;
            if (other == '\0' && (c == ';' || c == '\t')) other = c;
        }
    }
    if (other == '\0' && !blanks) return;
    const std::string what = other == ';' ? "';'" : other == '\t' ? "a tab" : "blanks between values";
    throw kvr_exception(sourceName_ + " is not comma-separated (its first line holds " + what +
                        "): a CSV graph is an adjacency matrix with commas between cells");
}

template <class G>
void CGraphParserT<G>::holdNumbers(const Line& line, Reading& reading) const
{
    reading.empties = reading.empties || line.hasEmpty;
    const std::size_t row = reading.lines.size();
    double value = 0.0;
    const bool whole = !line.beginsEmpty && wholeCell(line.first.c_str(), value);
    reading.rowsAreLabels = reading.rowsAreLabels && whole && reading.rowValues.insert(value).second;
    reading.repeats = reading.repeats && whole && row < reading.labelValues.size() && reading.labelValues[row] == value;
    reading.offDiagonal = reading.offDiagonal || line.emptyOffDiagonal;
}

template <class G>
void CGraphParserT<G>::tellNumericLabels(const Reading& reading) const
{
    std::string shown;
    const std::size_t first = reading.labelsFrom;
    const std::size_t count = reading.firstFields.size() - first;
    for (std::size_t i = 0; i < count && i < 2; ++i)
        shown += (i > 0 ? ", " : "") + kvr::io_support::trimmedCell(reading.firstFields[first + i].second.c_str());
    if (count > 2) shown += ", …";
    kvr::notice(sourceName_ + ": the first row and column are read as node labels (" + shown + ")");
}

template <class G>
void CGraphParserT<G>::readFirstLine(kvr::graphparse::TokenStream& in, Reading& reading)
{
    char* token = in.first();
    if (token == nullptr) return;  // no token at all: an empty matrix
    if (delimiter == ',') checkSeparator(in);
    reading.firstLine = in.firstLineNumber();
    columnsLine = reading.firstLine;

    std::vector<std::pair<long long, std::string> >& fields = reading.firstFields;
    long long column = 0;
    bool trailingEmpty = false;
    for (; token != nullptr; token = in.parseNextToken()) {
        column += in.skippedDelimiters;
        if (column >= INT_MAX) throw kvr_exception("Too many columns in a delimited text file.");
        fields.emplace_back(column, token);
        trailingEmpty = in.lastTokenEndedByDelimiter();
        ++column;
    }

    // The corner of a labelled matrix: an empty first cell, labels after it.
    const std::size_t from = fields[0].first > 0 ? 0 : 1;
    const bool corner = delimiter == ',' && rowLabelMode != 1 &&
                        (fields[0].first > 0 || kvr::io_support::isEmptyCell(fields[0].second.c_str())) &&
                        from < fields.size();
    if (corner) {
        double number = 0.0;
        const std::string& label = fields[from].second;
        const bool numbers = !kvr::io_support::isEmptyCell(label.c_str()) &&
                             kvr::io_support::cellNumber(label.c_str(), number);
        bool holds = true;
        if (numbers) {
            // Numbers as labels only when nothing else of the line is empty
            // and no two are the same: a blank diagonal or an empty first
            // column of an unlabelled matrix reads as before.
            std::unordered_set<std::string> seen;
            for (std::size_t i = from; i < fields.size() && holds; ++i)
                holds = fields[i].first == static_cast<long long>(i - from + 1) &&
                        !kvr::io_support::isEmptyCell(fields[i].second.c_str()) &&
                        seen.insert(fields[i].second).second;
            holds = holds && !trailingEmpty;
            // Their values, when all are whole numbers and distinct as such.
            std::unordered_set<double> values;
            for (std::size_t i = from; i < fields.size() && holds; ++i) {
                double value = 0.0;
                if (!wholeCell(fields[i].second.c_str(), value) || !values.insert(value).second) {
                    reading.labelValues.clear();
                    break;
                }
                reading.labelValues.push_back(value);
            }
        }
        if (holds) {
            reading.pending = true;
            reading.strict = numbers;
            reading.labelsFrom = from;
            return;
        }
    }
    if (!corner && delimiter == ',' && rowLabelMode != 1 && columnLabelMode != 1 && !trailingEmpty) {
        // R's write.table header, if the next line has one cell more; a
        // trailing comma, an empty or a repeated label keep the reading of
        // before.
        std::unordered_set<std::string> seen;
        bool labels = true;
        for (std::size_t i = 0; i < fields.size() && labels; ++i)
            labels = fields[i].first == static_cast<long long>(i) &&
                     !kvr::io_support::isEmptyCell(fields[i].second.c_str()) && seen.insert(fields[i].second).second;
        reading.shortHeaderCandidate = labels;
    }
    if (!corner && delimiter == ',' && columnsByRowLabels && rowLabelMode != 1 && columnLabelMode != 1 &&
        fields.size() >= 2 && fields[0].first == 0 && isNumberToken(fields[0].second.c_str()) && !trailingEmpty) {
        // A number, then distinct labels with a word among them: read as a
        // data row, it fails at that word.
        bool word = false;
        bool labels = true;
        for (std::size_t i = 1; i < fields.size() && labels; ++i) {
            const char* cell = fields[i].second.c_str();
            labels = fields[i].first == static_cast<long long>(i) && !kvr::io_support::isEmptyCell(cell) &&
                     reading.cornerLabels.insert(fields[i].second).second;
            word = word || !isNumberToken(cell);
        }
        if (labels && word) {
            reading.pending = true;
            reading.numberCorner = true;
            reading.labelsFrom = 1;
            return;
        }
        reading.cornerLabels.clear();
    }
    if (!corner && delimiter == ',' && rowLabelMode != 1 && columnLabelMode != 1 && fields.size() >= 2 &&
        fields[0].first == 0 && !isNumberToken(fields[0].second.c_str()) &&
        !kvr::io_support::isEmptyCell(fields[0].second.c_str()) && isNumberToken(fields[1].second.c_str()) &&
        !trailingEmpty) {
        // A word, then distinct whole numbers in every further cell: what
        // was read as a labelled data row alone.
        std::unordered_set<double> values;
        bool numbers = true;
        for (std::size_t i = 1; i < fields.size() && numbers; ++i) {
            double value = 0.0;
            numbers = fields[i].first == static_cast<long long>(i) &&
                      !kvr::io_support::isEmptyCell(fields[i].second.c_str()) &&
                      wholeCell(fields[i].second.c_str(), value) && values.insert(value).second;
            reading.labelValues.push_back(value);
        }
        if (numbers) {
            reading.pending = true;
            reading.wordCorner = true;
            reading.labelsFrom = 1;
            return;
        }
        reading.labelValues.clear();
    }
    if (reading.shortHeaderCandidate) {
        reading.pending = true;
        return;
    }
    readFirstLineAsBefore(reading);
}

template <class G>
bool CGraphParserT<G>::fitsShortHeader(const Line& line, const Reading& reading) const
{
    return !line.bad && !line.beginsEmpty &&
           line.fields == static_cast<long long>(reading.firstFields.size()) + 1;
}

template <class G>
void CGraphParserT<G>::settleShortHeader(Reading& reading)
{
    reading.pending = false;
    reading.numberCorner = false;
    reading.wordCorner = false;
    reading.shortHeader = true;
    for (auto& field : reading.firstFields) columnLabels.push_back(std::move(field.second));
    reading.rows.columns = static_cast<int>(columnLabels.size());
    reading.rows.exact = true;
}

template <class G>
bool CGraphParserT<G>::holdsWordCorner(const Line& line, const Reading& reading) const
{
    const std::size_t labels = reading.firstFields.size() - 1;
    // A line the first line's other reading refuses at once settles the
    // file that way, so that its refusal stays what it was.
    if (line.beginsEmpty || line.bad || (columnsByRowLabels && reading.lines.size() >= labels)) return false;
    return std::max(line.width, line.fields) - 1 == static_cast<long long>(labels);
}

template <class G>
bool CGraphParserT<G>::holdsNumberCorner(const Line& line, Reading& reading) const
{
    // A line the data-row reading would not reach (it fails at the first
    // line) ends the holding at once, as does a label already taken.
    if (line.beginsEmpty || line.bad) return false;
    return reading.cornerLabels.erase(line.first) == 1;
}

template <class G>
void CGraphParserT<G>::readFirstLineAsBefore(Reading& reading)
{
    const auto& fields = reading.firstFields;
    Rows& rows = reading.rows;
    const std::string& first = fields[0].second;
    if (rowLabelMode != 1 && isNumberToken(first.c_str())) {
        Line line = lineOf(fields, reading.firstLine);
        rows.columns = static_cast<int>(line.fields);
        appendLine(line, false, rows, false);
        return;
    }
    if (fields.size() > 1 && columnLabelMode != 1 && isNumberToken(fields[1].second.c_str())) {
        Line line = lineOf(fields, reading.firstLine);
        rows.columns = static_cast<int>(line.fields - line.firstColumn - 1);
        appendLine(line, true, rows, false);
        return;
    }
    // The column-label line.
    reading.labelLine = true;
    for (const auto& field : fields) columnLabels.push_back(field.second);
    rows.columns = static_cast<int>(columnLabels.size());
}

template <class G>
bool CGraphParserT<G>::addCell(Line& line, long long column, const char* text) const
{
    if (column >= INT_MAX) throw kvr_exception("Too many columns in a delimited text file.");
    double number = 0.0;
    // A word read as 0 would turn an edge list or a misaligned row into a
    // wrong matrix without a word; the file's own column is named.
    if (!kvr::io_support::cellNumber(text, number)) {
        line.bad = true;
        line.badColumn = column;
        line.badText = kvr::io_support::trimmedCell(text);
        line.fields = column + 1;
        return false;
    }
    Edge value{};
    if (storedEdge(number, value)) line.cells.emplace_back(static_cast<int>(column), std::move(value));
    line.fields = column + 1;
    return true;
}

template <class G>
typename CGraphParserT<G>::Line CGraphParserT<G>::lineOf(
    const std::vector<std::pair<long long, std::string> >& fields, long long number) const
{
    Line line;
    line.number = number;
    line.first = fields[0].second;
    line.firstColumn = fields[0].first;
    line.firstIsNumber = rowLabelMode != 1 && isNumberToken(line.first.c_str());
    line.fields = line.firstColumn + 1;
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (!addCell(line, fields[i].first, fields[i].second.c_str())) break;
    line.width = line.fields;
    return line;
}

template <class G>
void CGraphParserT<G>::parseLine(char* token, kvr::graphparse::TokenStream& in, Line& line, long long diagonal) const
{
    line.number = in.firstLineNumber();
    line.first = token;
    line.firstColumn = in.skippedDelimiters;
    line.firstIsNumber = rowLabelMode != 1 && isNumberToken(token);
    line.beginsEmpty = line.firstColumn > 0 || kvr::io_support::isEmptyCell(token);
    line.hasEmpty = line.beginsEmpty;
    line.fields = line.firstColumn + 1;
    // Empty cells in columns from..to-1 (of the file) after the row label.
    const auto empty = [&](long long from, long long to) {
        if (from >= to) return;
        line.hasEmpty = true;
        line.emptyOffDiagonal = line.emptyOffDiagonal || diagonal < 0 || to - from > 1 || from != diagonal;
    };
    bool trailingEmpty = in.lastTokenEndedByDelimiter();
    long long column = line.fields;
    char* text = in.parseNextToken();
    for (; text != nullptr; text = in.parseNextToken()) {
        empty(column, column + in.skippedDelimiters);
        column += in.skippedDelimiters;
        if (kvr::io_support::isEmptyCell(text)) empty(column, column + 1);
        trailingEmpty = in.lastTokenEndedByDelimiter();
        if (!addCell(line, column, text)) return;
        ++column;
    }
    // Delimiters at the end of the line: the ended token's one, then those
    // skipped before the line's end.
    line.width = line.fields;
    if (trailingEmpty) {
        empty(column, column + 1 + in.skippedDelimiters);
        line.width = column + 1 + in.skippedDelimiters;
    }
}

template <class G>
void CGraphParserT<G>::appendLine(Line& line, bool labelled, Rows& rows, bool echo)
{
    if (echo && verbose) std::cout << "line " << rows.cells.size() + 1 << std::endl;
    std::vector<Cell> cells;
    long long offset = 0;
    if (labelled) {
        rowLabels.push_back(std::move(line.first));
        offset = line.firstColumn + 1;
        cells = std::move(line.cells);
        for (Cell& cell : cells) cell.first -= static_cast<int>(offset);
    } else {
        double number = 0.0;
        kvr::io_support::cellNumber(line.first.c_str(), number);
        Edge value{};
        cells.reserve(line.cells.size() + 1);
        if (storedEdge(number, value))
            cells.emplace_back(static_cast<int>(line.firstColumn), std::move(value));
        for (Cell& cell : line.cells) cells.push_back(std::move(cell));
    }
    if (line.bad) throwNonNumeric(line.number, line.badColumn + 1, line.badText);
    const long long m = line.fields - offset;
    const int n = rows.columns;
    if ((m > n && rows.exact) || (m != n && !cells.empty() && cells.back().first >= n)) {
        kvr_exception e("Parsed an inconsistent number of columns: row " +
                        decimal(static_cast<long long>(rows.cells.size())) + " has " + decimal(m) +
                        " columns rather than " + decimal(n));
        e += kvr::io_support::placeText(sourceName_, line.number);
        throw e;
    }
    rows.widths.push_back(std::max(line.width, line.fields) - offset);
    appendGraphRow(cells, rows, line.number);
}

template <class G>
void CGraphParserT<G>::throwNonNumeric(long long line, long long column, const std::string& cell) const
{
    throw kvr_exception("Encountered a non-numeric value in " + sourceName_ + ", line " + decimal(line) +
                        ", column " + decimal(column) + ": " + cell);
}

template <class G>
void CGraphParserT<G>::appendGraphRow(std::vector<Cell>& cells, Rows& rows, long long line)
{
    if (rows.cells.size() >= static_cast<std::size_t>(INT_MAX))
        throw kvr_exception("Too many rows in a delimited text file.");
    rows.cells.push_back(std::move(cells));
    rowLines.push_back(line);
    cells.clear();
}

template <class G>
void CGraphParserT<G>::storeRows(Rows& rows, G& graph)
{
    using Store = typename G::Store;
    Store& matrix = graph;
    const int count = static_cast<int>(rows.cells.size());
    // A dense matrix takes rows x columns cells whatever the file holds: a
    // short file with one long line must not size a huge one.
    kvr::graphparse::checkReadAllocation(kvr::io_support::StoreBytes<Store>::of(count, rows.columns),
                                         "A delimited text matrix of " + decimal(count) + " rows and " +
                                             decimal(rows.columns) + " columns");
    Cells<Store>::reset(matrix, count, rows.columns);
    for (int r = 0; r < count; ++r) {
        std::vector<Cell>& row = rows.cells[static_cast<std::size_t>(r)];
        // A shorter line may leave cells beyond its own columns only when
        // they lie inside the matrix, so every column fits.
        reserveRow(matrix, r, row.size());
        for (const Cell& cell : row)
            if (cell.first < rows.columns) Cells<Store>::put(matrix, r, cell.first, cell.second);
        std::vector<Cell>().swap(row);
    }
}

template <class G>
bool CGraphParserT<G>::isEdge(const char* token, Edge& edge) const
{
    if (token == nullptr) return false;
    double number = 0.0;
    if (!kvr::io_support::cellNumber(token, number))
        throw kvr_exception("Encountered a non-numeric value: " + kvr::io_support::trimmedCell(token));
    return storedEdge(number, edge);
}

template <class G>
bool CGraphParserT<G>::storedEdge(double number, Edge& edge) const
{
    edge = kvr::io_support::EdgeFromNumber<Edge>::of(number);
    return differs(edge, noEdgeValue);
}

// ---- writing -----------------------------------------------------------------

template <class G>
std::string CGraphParserT<G>::labelText(const std::string& label) const
{
    if (label.empty()) throw kvr_exception("Cannot write an empty label into a delimited text file.");
    // A CSV cell carries line breaks between its quotes (RFC 4180); the
    // blank-separated form has no quotes that span lines.
    const bool csv = delimiter == ',';
    if (label.find_first_of(csv ? std::string(1, '\0') : std::string("\n\r\0", 3)) != std::string::npos) {
        // A zero byte would end the message where it stands.
        std::string shown;
        for (const char c : label) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        throw kvr_exception("Cannot write the label " + shown +
                            " into a delimited text file: it holds a line break or a zero byte.");
    }
    const bool quoted = label.find(delimiter) != std::string::npos || label[0] == '"' || label[0] == '\'' ||
                        (csv && label.find_first_of("\r\n") != std::string::npos);
    if (!quoted) return label;
    // RFC 4180: inside the quotes every double quote is doubled.
    std::string text(1, '"');
    for (const char c : label) {
        if (c == '"') text += '"';
        text += c;
    }
    return text + '"';
}

template <class G>
void CGraphParserT<G>::write(std::ostream& out, const G& graph) const
{
    writeRows(out, graph);
    out.flush();
    if (!out) throw kvr_exception("Could not write the stream.");
}

template <class G>
void CGraphParserT<G>::writeRows(std::ostream& out, const G& graph) const
{
    using Store = typename G::Store;
    const Store& matrix = graph;
    const int rows = matrix.rows();
    const int cols = matrix.cols();
    if (!columnLabels.empty() && columnLabels.size() != static_cast<std::size_t>(cols))
        throw kvr_exception("Incorrect number of column labels.");
    if (!rowLabels.empty() && rowLabels.size() != static_cast<std::size_t>(rows))
        throw kvr_exception("Incorrect number of row labels.");
    // Every label is checked before the first byte is written.
    std::vector<std::string> columnTexts;
    std::vector<std::string> rowTexts;
    columnTexts.reserve(columnLabels.size());
    rowTexts.reserve(rowLabels.size());
    for (const std::string& label : columnLabels) columnTexts.push_back(labelText(label));
    for (const std::string& label : rowLabels) rowTexts.push_back(labelText(label));

    if (!columnTexts.empty()) {
        for (std::size_t i = 0; i < columnTexts.size(); ++i) {
            // A labelled matrix starts with a delimiter for the corner cell.
            if (i > 0 || !rowTexts.empty()) out << delimiter;
            out << columnTexts[i];
        }
        out << '\n';
    }

    const CellText cells(out);
    for (int r = 0; r < rows; ++r) {
        if (!rowTexts.empty()) out << rowTexts[static_cast<std::size_t>(r)] << delimiter;
        // The row's edges are walked in column order alongside the columns,
        // so a row costs its length rather than one lookup per cell.
        int next = 0;
        auto writeMissingUpTo = [&](int end) {
            for (; next < end; ++next) {
                if (next > 0) out << delimiter;
                cells.write(noEdgeValue);
            }
        };
        Cells<Store>::forEachEdge(matrix, r, [&](int c, const auto& value) {
            writeMissingUpTo(c);
            if (c > 0) out << delimiter;
            cells.write(value);
            next = c + 1;
        });
        writeMissingUpTo(cols);
        // No flush per line: a flush is a write call, which cost more than
        // the whole formatting of a one-column file of 10^5 rows.
        out << '\n';
    }
}

template <class G>
void CGraphParserT<G>::write(const std::string& name, const G& graph) const
{
    kvr::io_support::replaceFile(name, [&](std::ostream& out) { write(out, graph); });
}


template class CGraphParserT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template class CGraphParserT<CSparseGraphT<double, double, SparseMatrixT<double> > >;
template class CGraphParserT<CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >;
template class CGraphParserT<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;
template class CGraphParserT<CSparseGraphT<bool, float, SparseMatrixT<bool> > >;
template class CGraphParserT<CSparseGraphT<bool, float, SparseMatrixT<float> > >;
template class CGraphParserT<CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> > >;
template class CGraphParserT<
    CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > > >;
template class CGraphParserT<CDenseGraphT<float, float> >;
template class CGraphParserT<CDenseGraphT<double, double> >;
template class CGraphParserT<CDenseGraphT<bool, float> >;
template class CGraphParserT<CDenseGraphT<unsigned int, unsigned int> >;
template class CGraphParserT<CDenseGraphT<int, int> >;
template class CGraphParserT<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >;
