/*
 * Provides the helpers for text tables and random sampling: parsing and formatting numbers,
 * selecting rows, reading delimited files into columns and drawing subsets. File contents pass
 * through tokenize, which also trims each cell. The samplers seed a fresh generator per call from
 * nextSeed, which reads the system's random device unless set_test_seed has switched it to a
 * shared, mutex-guarded generator. Unusable arguments and files are mostly reported through
 * error_die, which throws, so the code after such a call relies on the check having passed.
 */
#include "kelvra/ml/dectree_utils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iostream>
#include <locale>
#include <mutex>
#include <random>
#include <sstream>

#include "kelvra/kvr_exception.h"

namespace dectree_utils {

// Prints and then throws kvr_exception; the process goes on if a caller catches it.
void error_die(const std::string& message)
{
    std::cout << "\nFATAL ERROR\n" << message << "\n\n" << std::flush;
    throw kvr_exception(message);
}

// Reads optional whitespace, one optional sign and then digits up to the first other character.
// "12ab" gives 12, text without leading digits gives 0, and values out of range are clamped to the
// int limits.
int toInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps value far from overflowing long long. The limit is INT_MAX + 1
        // because 2147483648 must still pass: negated, it is exactly INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

template <class T>
std::string toString(const T& value)
{
    std::ostringstream out;
    // The classic locale keeps "." as the decimal point and adds no digit grouping, whatever the
    // global locale is.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// The template body is visible in this file alone, so another type needs its own instantiation
// here to link.
template std::string toString<unsigned int>(const unsigned int&);
template std::string toString<int>(const int&);
template std::string toString<bool>(const bool&);
template std::string toString<float>(const float&);

// Appends the matching rows to out without clearing it and returns how many were copied. The
// selecting column itself is copied only if features lists it. If that column is missing, the
// result is 0 and out gains no columns.
int select_rows_by_col_val(kvr::ml::DataTable& out, const kvr::ml::DataTable& in, const std::string& column,
                           const std::string& value, const kvr::ml::FeatureList& features)
{
    if (features.empty()) error_die("select_rows_by_col_val() feature_set input is empty");
    const auto selector = in.find(column);
    if (selector == in.end()) return 0;
    // Resolve the listed columns once; a listed name without a column copies
    // the empty text so that the output stays rectangular.
    std::vector<const std::vector<std::string>*> sources;
    std::vector<std::vector<std::string>*> targets;
    for (const std::string& name : features) {
        const auto it = in.find(name);
        sources.push_back(it == in.end() ? nullptr : &it->second);
        // These pointers must survive later insertions into out, which holds for the standard map
        // types. Names should be distinct, since a repeated one would push two cells per match
        // into the same column.
        targets.push_back(&out[name]);
    }
    int copied = 0;
    const std::vector<std::string>& keys = selector->second;
    for (std::size_t row = 0; row < keys.size(); ++row) {
        if (keys[row] != value) continue;
        for (std::size_t k = 0; k < sources.size(); ++k) {
            const std::vector<std::string>* source = sources[k];
            targets[k]->push_back(source != nullptr && row < source->size() ? (*source)[row] : std::string());
        }
        ++copied;
    }
    return copied;
}

// A missing column or a row out of range is skipped, so out keeps whatever it held under that
// name.
void get_row_map(kvr::ml::RowMap& out, const kvr::ml::DataTable& data, const kvr::ml::FeatureList& features,
                 int row)
{
    if (features.empty()) error_die("get_row_map() feature_set input is empty");
    for (const std::string& name : features) {
        const auto it = data.find(name);
        if (it == data.end() || row < 0 || static_cast<std::size_t>(row) >= it->second.size()) continue;
        out[name] = it->second[static_cast<std::size_t>(row)];
    }
}

// Adds to the existing counts, so several columns can be tallied into one map.
void get_data_frequency(kvr::ml::CountMap& counts, const std::vector<std::string>& values)
{
    for (const std::string& value : values) ++counts[value];
}

void strip_surrounding_whitespace(std::string& text)
{
    static const char* const kSpace = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(kSpace);
    text = text.substr(first, last - first + 1);
}

// Yields one token more than there are delimiters: "a, b," split at "," gives "a", "b" and an
// empty token. Empty text gives no tokens at all.
void tokenize(std::vector<std::string>& out, const std::string& text, const std::string& delimiter)
{
    out.clear();
    if (text.empty()) return;
    std::size_t start = 0;
    // An empty delimiter would match at start each time and never advance, so the whole text
    // becomes one token instead.
    if (!delimiter.empty()) {
        for (std::size_t at; (at = text.find(delimiter, start)) != std::string::npos;
             start = at + delimiter.size()) {
            out.push_back(text.substr(start, at - start));
            strip_surrounding_whitespace(out.back());
        }
    }
    out.push_back(text.substr(start));
    strip_surrounding_whitespace(out.back());
}

namespace {

// std::getline, telling apart a line ended by a line feed from one cut off
// by the end of the file (which does not count as read).
bool readTerminatedLine(std::istream& in, std::string& line)
{
    std::getline(in, line);
    return !in.eof() && !in.fail();
}

}  // namespace

// Returns the number of header cells. Columns are created by the first data row, so a file with
// just a header returns its count and leaves data empty.
int load_data_file_cols(kvr::ml::DataTable& data, const std::string& path, const std::string& delimiter)
{
    data.clear();
    // Binary mode may leave a carriage return at the end of a line; tokenize strips it as
    // whitespace.
    std::ifstream in(path, std::ios::binary);
    if (!in) error_die("load_data_file_cols() could not open file for reading: " + path);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    tokenize(header, line, delimiter);
    const int columnCount = static_cast<int>(header.size());
    std::vector<std::string> cells;
    while (readTerminatedLine(in, line)) {
        tokenize(cells, line, delimiter);
        // A blank line has zero cells, so it fails this check whenever the header has any.
        if (cells.size() != header.size()) {
            std::cout << "col_cnt: " << columnCount << "\n"
                      << "cells.size(): " << cells.size() << std::endl;
            error_die("load_data_file_cols() cant have row with col_cnt != header_row_col_cnt");
        }
        for (std::size_t k = 0; k < cells.size(); ++k) data[header[k]].push_back(std::move(cells[k]));
    }
    return columnCount;
}

void load_data_row(std::vector<std::string>& out, const std::string& path, const std::string& delimiter,
                   int line)
{
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) error_die("load_data_file() could not open file for reading: " + path);
    if (line < 0) return;
    std::string text;
    for (int n = 0; readTerminatedLine(in, text); ++n) {
        if (n == line) {
            tokenize(out, text, delimiter);
            return;
        }
    }
}

namespace {

// Guards seedFixed and seedSource, which all threads share.
std::mutex seedMutex;
bool seedFixed = false;
std::mt19937 seedSource;

std::uint32_t nextSeed()
{
    {
        std::lock_guard<std::mutex> lock(seedMutex);
        // Each call takes the next output, so successive samples differ, yet the same seed and the
        // same order of calls repeat them.
        if (seedFixed) return static_cast<std::uint32_t>(seedSource());
    }
    std::uint32_t seed = 0;
    std::ifstream device("/dev/urandom", std::ios::binary);
    if (!device.read(reinterpret_cast<char*>(&seed), sizeof seed))
        throw kvr_exception("Could not read a seed from /dev/urandom");
    return seed;
}

// U in [0, 1) from two 32-bit outputs. The sum can round up to 2^64, so the
// result is kept below 1: a draw of exactly 1 would let selection sampling
// skip its last candidates and return too few indices.
double uniform01(std::mt19937& generator)
{
    // Two separate statements fix which draw becomes x1; within one expression the order of the
    // two calls would be unspecified.
    const double x1 = static_cast<double>(generator());
    const double x2 = static_cast<double>(generator());
    const double u = (x1 + x2 * 4294967296.0) / 18446744073709551616.0;
    return std::min(u, std::nextafter(1.0, 0.0));
}

}  // namespace

void set_test_seed(std::uint32_t seed)
{
    std::lock_guard<std::mutex> lock(seedMutex);
    seedFixed = true;
    seedSource.seed(seed);
}

void clear_test_seed()
{
    std::lock_guard<std::mutex> lock(seedMutex);
    seedFixed = false;
}

// Selection sampling: t is taken with probability (n - selected) / (N - t), so the result is in
// ascending order without repeats. With N = 3 and n = 2, index 0 is taken if 3u < 2. If it is
// passed over, the tests become 2u < 2 and 1u < 1, which hold for each u below 1, so two indices
// still come out. If n exceeds N, all N are returned.
void KnuthSampleWithoutReplacement(int N, int n, std::vector<int>& out)
{
    out.clear();
    if (n <= 0 || N <= 0) return;
    std::mt19937 generator(nextSeed());
    int selected = 0;
    for (int t = 0; t < N && selected < n; ++t) {
        const double u = uniform01(generator);
        if (static_cast<double>(N - t) * u < static_cast<double>(n - selected)) {
            out.push_back(t);
            ++selected;
        }
    }
}

template <class T>
void get_random_subset_without_replacement(std::vector<T>& out, const std::vector<T>& in, int k)
{
    // Testing k > 0 first keeps a negative k from turning into a huge unsigned size; such a k
    // gives an empty result.
    if (k > 0 && in.size() < static_cast<std::size_t>(k))
        error_die(
            "get_random_subset_without_replacement() requested sample size is larger than size of data to "
            "sample");
    std::vector<int> indices;
    KnuthSampleWithoutReplacement(static_cast<int>(in.size()), k, indices);
    out.assign(indices.size(), T());
    for (std::size_t r = 0; r < indices.size(); ++r) out[r] = in[static_cast<std::size_t>(indices[r])];
}

template <class T>
void get_random_subset_with_replacement(std::vector<T>& out, const std::vector<T>& in, int k)
{
    // Besides limiting k, this rules out an empty input for positive k, so in.size() - 1 below
    // cannot wrap around.
    if (k > 0 && in.size() < static_cast<std::size_t>(k))
        error_die(
            "get_random_subset_with_replacement() requested sample size is larger than size of data to sample");
    out.clear();
    if (k <= 0) return;
    std::mt19937 generator(nextSeed());
    out.reserve(static_cast<std::size_t>(k));
    const double size = static_cast<double>(in.size());
    for (int r = 0; r < k; ++r) {
        std::size_t index = static_cast<std::size_t>(std::floor(uniform01(generator) * size));
        // The product can round up to size itself even though u is below 1, which would be one
        // past the end.
        index = std::min(index, in.size() - 1);
        out.push_back(in[index]);
    }
}

template void get_random_subset_without_replacement<std::string>(std::vector<std::string>&,
                                                                 const std::vector<std::string>&, int);
template void get_random_subset_with_replacement<int>(std::vector<int>&, const std::vector<int>&, int);

}  // namespace dectree_utils
