#pragma once
// Data tables of text values for the decision trees and random forests, and
// the small table, text, file and sampling helpers they share.
//
// A data table maps a column name to its column of texts; in a well-formed
// table every column has the same length, the row count. Values are plain
// texts everywhere: "1" and "1.0" are different values.
//
// Fatal conditions go through dectree_utils::error_die, which prints its
// lines and throws kvr_exception with the message: the learners run inside
// host processes that must survive a bad request.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvr {
namespace ml {

using DataTable = std::map<std::string, std::vector<std::string>>;
using FeatureList = std::vector<std::string>;
using RowMap = std::map<std::string, std::string>;
using CountMap = std::map<std::string, int>;

}  // namespace ml
}  // namespace kvr

namespace dectree_utils {

// Writes "\nFATAL ERROR\n<message>\n\n" to standard output, then throws
// kvr_exception(message).
[[noreturn]] void error_die(const std::string& message);

// C atoi rules: leading white space, optional sign, digits up to the first
// other character; 0 when there are none. Saturates instead of overflowing.
int toInt(const std::string& text);

// What a default-formatted standard stream writes (C locale). Instances:
// unsigned int, int, bool, float.
template <class T>
std::string toString(const T& value);

// Appends to each listed column of `out` the values of the rows of `in` whose
// `column` value equals `value`; returns the number of rows copied. `out` is
// not cleared.
int select_rows_by_col_val(kvr::ml::DataTable& out, const kvr::ml::DataTable& in, const std::string& column,
                           const std::string& value, const kvr::ml::FeatureList& features);

// Sets, for every listed column present in the table, the entry of `out` to
// that column's value in `row`.
void get_row_map(kvr::ml::RowMap& out, const kvr::ml::DataTable& data, const kvr::ml::FeatureList& features,
                 int row);

// Adds 1 to the count of every text for each occurrence.
void get_data_frequency(kvr::ml::CountMap& counts, const std::vector<std::string>& values);

// Replaces `out` with the keys of the map, in order.
template <class Map>
void get_map_keys(std::vector<std::string>& out, const Map& map)
{
    out.clear();
    out.reserve(map.size());
    for (const auto& entry : map) out.push_back(entry.first);
}

// Replaces `out` with the pieces of `text` between whole occurrences of
// `delimiter`, each trimmed; empty text gives no piece. An empty delimiter
// gives the whole trimmed text as one piece.
void tokenize(std::vector<std::string>& out, const std::string& text, const std::string& delimiter);

// Removes leading and trailing " \t\n\v\f\r" in place.
void strip_surrounding_whitespace(std::string& text);

// Clears the table and reads a delimited file (header line of names, then
// rows of exactly as many cells; every line ends in a line feed). Returns the
// header's column count.
int load_data_file_cols(kvr::ml::DataTable& data, const std::string& path, const std::string& delimiter);

// Replaces `out` with the cells of line `line` (0 = header); empty when that
// line is missing or lacks its line feed.
void load_data_row(std::vector<std::string>& out, const std::string& path, const std::string& delimiter,
                   int line);

// n distinct indices of 0 .. N-1 in increasing order, every n-subset equally
// likely (selection sampling).
void KnuthSampleWithoutReplacement(int N, int n, std::vector<int>& out);

// k distinct elements of `in`, in their input order. Instance: std::string.
template <class T>
void get_random_subset_without_replacement(std::vector<T>& out, const std::vector<T>& in, int k);

// k elements each drawn uniformly from `in`. Instance: int.
template <class T>
void get_random_subset_with_replacement(std::vector<T>& out, const std::vector<T>& in, int k);

// Test hook: every sampling call seeds its own generator with one value read
// from "/dev/urandom". After set_test_seed the values come instead from a
// generator seeded with `seed`, so a run restarted with the same seed draws
// the same samples; clear_test_seed goes back to the random device.
void set_test_seed(std::uint32_t seed);
void clear_test_seed();

}  // namespace dectree_utils
