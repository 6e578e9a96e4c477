#pragma once
// Library-internal helpers of the graph file readers and writers: number
// parsing in the "C" locale, the memory a graph store takes when sized, and
// files that replace an earlier file only once they are complete.

#include <cfloat>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "../model/graph_cells.h"
#include "kelvra/io/output_file.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/attribute_edge.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/model/union_edge_data.h"

namespace kvr {
namespace io_support {

// strtod in the "C" locale, whatever locale the process has set.
double strtodC(const char* text, char** end);
// True when strtod converts the whole token (leading white space allowed).
bool isNumberToken(const char* token);
// The number of a delimited-text cell: surrounding blanks and tabs and a
// trailing carriage return (of a CRLF file) are dropped, an empty cell is
// 0, and otherwise strtod ("C" locale) must convert all of it. False for a
// cell that is no number.
bool cellNumber(const char* cell, double& value);
// The cell as cellNumber looks at it, for messages.
std::string trimmedCell(const char* cell);
// Whether the cell is empty once cellNumber's blanks and carriage return
// are dropped (an empty quoted cell included).
bool isEmptyCell(const char* cell);
// C's atoi without its undefined overflow: leading white space, a sign and
// the digits that follow, clamped to the 64-bit range; 0 without digits.
std::int64_t atoi64(const char* text);
// Whether strtod ("C" locale) converts all of `token` (leading white space
// allowed) to a whole number from 1 to `count`; gives that number.
bool wholeNumberInRange(const char* token, std::int64_t count, std::int64_t& number);

// ---- where a reader's error lies ------------------------------------------

// "<file>, line <line>": the context line a reader adds to an error.
std::string placeText(const std::string& file, long long line);

// A reader's error whose text already names the file and the line, so that
// no place is added to it again.
class PlacedError : public kvr_exception {
public:
    PlacedError(const std::string& file, long long line, const std::string& fault)
        : kvr_exception(placeText(file, line) + ": " + fault)
    {
    }
};

// A cell value of a DL matrix or a Pajek file that is no number: the
// readers' fixed text, "Encountered an unexpected non-numeric value.",
// followed by the value and its place as the DL edge list names one:
// "<file>, line <l>: the value '2.5m' is not a number". Placed, so no
// further place is added.
[[noreturn]] void throwNonNumericValue(const std::string& file, long long line, const std::string& value);

// Runs `read`; a kvr_exception from it that is not placed yet gets the
// context line of `file` and the line `line()` gives at that moment.
template <class Read, class Line>
void readAtPlace(const std::string& file, Line line, Read read)
{
    try {
        read();
    } catch (const PlacedError&) {
        throw;
    } catch (kvr_exception& e) {
        e += placeText(file, line());
        throw;
    }
}

// ---- edge values from numbers ------------------------------------------------

using UnionEdgeData = kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

// A double narrowed to float; beyond the float range it becomes an
// infinity instead of an undefined conversion.
inline float narrowToFloat(double x)
{
    if (x > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (x < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// The edge value of a number read from a file, by edge type: floats
// narrowed (beyond their range to an infinity), unsigned and int values
// truncated through 64-bit integers (graph_cells' rule), booleans true
// unless the number is 0 (NaN is not 0), records and attributed edges
// carrying the value with nothing else.
template <class E>
struct EdgeFromNumber {
    static E of(double x) { return kvr::graph_cells::FromNumber<E>::of(x); }
};
template <>
struct EdgeFromNumber<float> {
    static float of(double x) { return narrowToFloat(x); }
};
template <>
struct EdgeFromNumber<bool> {
    // NaN is not zero.
    static bool of(double x) { return x != 0.0; }
};
template <>
struct EdgeFromNumber<UnionEdgeData> {
    static UnionEdgeData of(double x) { return UnionEdgeData(narrowToFloat(x)); }
};
template <>
struct EdgeFromNumber<CAttributeEdge<float> > {
    static CAttributeEdge<float> of(double x) { return CAttributeEdge<float>(narrowToFloat(x)); }
};

// ---- memory of a sized store ------------------------------------------------

// Bytes that sizing the store to rows x cols allocates (an estimate in
// double, so that no product overflows).
template <class Store>
struct StoreBytes;

template <class E>
struct StoreBytes<SparseMatrixT<E> > {
    // Every row reserves four entries when sized without a density.
    static double of(int rows, int)
    {
        return static_cast<double>(rows) *
               (sizeof(typename SparseMatrixT<E>::Row) + 4.0 * (sizeof(E) + sizeof(int)));
    }
};
template <>
struct StoreBytes<SparseMatrixT<bool> > {
    static double of(int rows, int) { return static_cast<double>(rows) * sizeof(SparseMatrixT<bool>::Row); }
};
template <class E>
struct StoreBytes<SparseMatrixExT<E> > {
    static double of(int rows, int) { return static_cast<double>(rows) * sizeof(typename SparseMatrixExT<E>::Row); }
};
template <class E>
struct StoreBytes<DenseMatrixT<E> > {
    static double of(int rows, int cols) { return static_cast<double>(rows) * cols * sizeof(E); }
};
template <>
struct StoreBytes<DenseMatrixT<bool> > {
    static double of(int rows, int cols) { return static_cast<double>(rows) * cols / 8.0; }
};

// ---- files written whole ------------------------------------------------------

// A file written beside its final target (kvr::io::OutputFile: a symbolic
// link stays one) and renamed over it by commit(), so that an earlier file
// survives a failed write. A target that exists and is no regular file (a
// device, a pipe) is written in place. Numbers are written in the "C"
// locale. The files are written as bytes, `binary` or not.
class PendingFile {
public:
    // Throws "Could not open the file: <name>".
    PendingFile(const std::string& name, bool binary);
    // Removes the temporary file unless it was committed.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::ostream& stream() { return out_; }
    // Flushes and closes; throws "Could not write the file: <name>
    // (<reason>)" (kvr::io::WriteFailure) when the output did not reach the
    // file.
    void close();
    // Moves the closed file into place; throws as close does when that
    // fails.
    void commit();

private:
    std::string name_;
    kvr::io::OutputFile file_;
    std::ostream out_{nullptr};
};

// Writes a whole file through an OutputFile (kvr::io::writeWholeFile).
void replaceFile(const std::string& name, const std::function<void(std::ostream&)>& write, bool binary = false);

}  // namespace io_support
}  // namespace kvr
