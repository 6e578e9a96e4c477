/*
 * Supplies text helpers that do not depend on the process locale: comparison and case change for
 * ASCII letters, trimming, number parsing and printing, number-aware ordering, and lists read from
 * and written to text. The functions in kvr::util do the work and several velk functions forward
 * to them, so a change there shows in both namespaces. The case-blind comparisons all meet in
 * compareViews, while the number parsers read a prefix and ignore what follows it. The one object
 * kept here between calls is the cached "C" locale. Templates are defined here, so other files can
 * link just the types instantiated explicitly.
 */
#include "kelvra/string_utils.h"

#include <locale.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale>
#include <set>
#include <string_view>
#include <type_traits>

#include "kelvra/identifiers.h"
#include "kelvra/random_init.h"
#include "kelvra/topic_group_graph_id.h"

namespace {

// The "C" locale, so that number parsing never depends on the process locale.
locale_t cLocale()
{
    // Built on the first call and kept for the life of the process, so repeated parsing does not
    // pay for newlocale. The initialization of a function static is thread-safe.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// strtod in the "C" locale: the longest numeric prefix, 0.0 when there is none.
inline double parseDoublePrefix(const char* text)
{
    // With a decimal-comma process locale plain strtod would stop "1.5" at the point and give 1;
    // here it gives 1.5.
    return strtod_l(text, nullptr, cLocale());
}

}  // namespace

namespace kvr {
namespace util {

namespace {

inline bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline char toAsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Three-way comparison behind the case-blind functions: negative, zero or positive. Letters are
// folded to lower case, so '_' (95) sorts before 'A', which is compared as 'a' (97).
int compareViews(std::string_view a, std::string_view b)
{
    const int lengthA = static_cast<int>(a.size());
    const int lengthB = static_cast<int>(b.size());
    const int n = lengthA < lengthB ? lengthA : lengthB;
    for (int i = 0; i < n; ++i) {
        // As signed char, bytes from 128 up are negative, so UTF-8 characters outside ASCII sort
        // before ASCII ones: the lead byte 0xC3 counts as -61.
        const signed char ca = static_cast<signed char>(toAsciiLower(a[i]));
        const signed char cb = static_cast<signed char>(toAsciiLower(b[i]));
        if (ca != cb) return ca - cb;
    }
    // With an equal common part the shorter text comes first: "node" against "Nodes" gives -1.
    return lengthA - lengthB;
}

// The text before the first zero byte, as the character-string form sees it.
inline std::string_view untilZero(std::string_view text)
{
    const std::size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

// atol: leading white space, optional sign, digits. Saturates instead of
// overflowing.
long long parseLongPrefix(const char* text)
{
    while (isCSpace(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    unsigned long long value = 0;
    // The negative range reaches one further than the positive one, so the magnitude limit is 2^63
    // for a minus sign and 2^63 - 1 otherwise.
    const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1ULL
                                              : static_cast<unsigned long long>(LLONG_MAX);
    bool saturated = false;
    for (; isAsciiDigit(*text); ++text) {
        const unsigned digit = static_cast<unsigned>(*text - '0');
        // Tests before multiplying, because value * 10 + digit could wrap. For a positive number
        // ending in 8 the bound is 922337203685477579, so 922337203685477580 followed by 8
        // saturates, while the same digits followed by 7 still fit.
        if (!saturated && value > (limit - digit) / 10) saturated = true;
        if (saturated)
            value = limit;
        else
            value = value * 10 + digit;
    }
    // The magnitude 2^63 has no positive long long, so it maps straight to LLONG_MIN instead of
    // being negated.
    if (negative)
        return value == static_cast<unsigned long long>(LLONG_MAX) + 1ULL ? LLONG_MIN
                                                                          : -static_cast<long long>(value);
    return static_cast<long long>(value);
}

// The value of the digit run at text[pos..], saturating at a cap that no
// realistic run reaches; stops reading once saturated.
long long digitRunValue(std::string_view text, std::size_t pos)
{
    // Low enough that a value still below the cap can take one more digit without overflow. Two
    // runs that both reach the cap count as equal, and lessThan then goes on to their next
    // characters.
    const long long cap = LLONG_MAX / 10 - 9;
    long long value = 0;
    for (; pos < text.size() && isAsciiDigit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value >= cap) return cap;
    }
    return value;
}

// atoi of a run of digits, saturating at INT_MAX.
int digitRunInt(const char* text)
{
    long long value = 0;
    for (; isAsciiDigit(*text); ++text) {
        value = value * 10 + (*text - '0');
        // Checked after each digit, so value is at most INT_MAX before the next multiplication and
        // the long long cannot overflow.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

}  // namespace

int asciiCompareNoCase(const std::string& a, const std::string& b)
{
    return compareViews(a, b);
}

int compareNoCase(const std::string& a, const std::string& b)
{
    return compareViews(a, b);
}

// The strings count up to their first zero byte, so "ab\0c" equals "AB". The two compareNoCase
// forms above look at the full length instead.
bool equalsNoCase(const std::string& a, const std::string& b)
{
    return compareViews(untilZero(a), untilZero(b)) == 0;
}

// Both pointers must be non-null and zero-terminated, since string_view measures their length.
bool equalsNoCase(const char* a, const char* b)
{
    return compareViews(std::string_view(a), std::string_view(b)) == 0;
}

// True when the shorter text is a case-blind prefix of the other, whichever argument it is:
// "Foobar" and "foo" match both ways round. An empty string matches every text.
bool equalStartNoCase(const std::string& a, const std::string& b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    return compareViews(untilZero(std::string_view(a).substr(0, n)),
                        untilZero(std::string_view(b).substr(0, n))) == 0;
}

char toAsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

void toAsciiLower(std::string& text)
{
    for (char& c : text) c = toAsciiLower(c);
}

std::string toLower(const std::string& text)
{
    std::string result(text);
    toAsciiLower(result);
    return result;
}

std::string toUpper(const std::string& text)
{
    std::string result(text);
    for (char& c : result) c = toAsciiUpper(c);
    return result;
}

// Strips bytes up to 32, control characters included, from both ends in place and returns the new
// length.
int trim(std::string& text)
{
    // Bytes >= 128 are not blanks: they belong to non-ASCII UTF-8 characters.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first])) ++first;
    if (first == text.size()) {
        text.clear();
        return 0;
    }
    // Needs no lower bound: text[first] is known not to be blank, so the backward scan stops there
    // at the latest.
    std::size_t last = text.size() - 1;
    while (isBlank(text[last])) --last;
    if (first > 0 || last + 1 < text.size()) text = text.substr(first, last - first + 1);
    return static_cast<int>(text.size());
}

std::string trim(const std::string& text)
{
    std::string result(text);
    trim(result);
    return result;
}

// Strips from both ends the characters listed in chars and returns the remaining length. An empty
// chars removes nothing; a text made up wholly of listed characters becomes empty.
template <class S>
int trimT(S& text, const S& chars)
{
    if (text.empty()) return 0;
    const typename S::size_type first = text.find_first_not_of(chars);
    if (first == S::npos) {
        text.clear();
        return 0;
    }
    const typename S::size_type last = text.find_last_not_of(chars);
    if (first > 0 || last + 1 < text.size()) text = text.substr(first, last - first + 1);
    return static_cast<int>(text.size());
}

template int trimT<std::string>(std::string&, const std::string&);

int trim(std::string& text, const std::string& chars)
{
    return trimT(text, chars);
}

std::string trim(const std::string& text, const std::string& chars)
{
    std::string result(text);
    trimT(result, chars);
    return result;
}

// Turns a name into a lower-case key in which runs of blanks, quotes, hyphens and underscores
// become one underscore. "'New - York'" first gives "_new_york_", then the final trim leaves
// "new_york".
std::string canonical(const std::string& name)
{
    std::string result;
    result.reserve(name.size());
    for (char c : name) {
        char mapped = toAsciiLower(c);
        if (mapped == ' ' || mapped == '\'' || mapped == '-' || mapped == '`') mapped = '_';
        // Looks at the mapped character, so mixed runs such as " - " collapse as well as repeated
        // underscores.
        if (mapped == '_' && !result.empty() && result.back() == '_') continue;
        result.push_back(mapped);
    }
    trimT(result, std::string("-_ "));
    return result;
}

// The words are matched in exact case. Other text goes through parseLongPrefix, so "12abc" gives
// 12, text without leading digits gives 0, and "4294967297" (2^32 + 1) keeps its low 32 bits and
// gives 1.
int toInt(const std::string& text)
{
    if (text.empty() || text == "false") return 0;
    if (text == "true") return 1;
    // Cut to an int the way a conversion from long does: the low 32 bits.
    return static_cast<int>(
        static_cast<std::uint32_t>(static_cast<unsigned long long>(parseLongPrefix(text.c_str()))));
}

double toDouble(const std::string& text)
{
    if (text.empty() || text == "false") return 0.0;
    if (text == "true") return 1.0;
    return parseDoublePrefix(text.c_str());
}

// Looks at the first character alone to decide: "12abc" is accepted with value 12, while "-5", "
// 5", an empty text and null are refused and leave value untouched.
bool isNumber(const char* text, int& value)
{
    if (text == nullptr || !isAsciiDigit(*text)) return false;
    value = digitRunInt(text);
    return true;
}

std::string toString(double value)
{
    char buffer[64];
    // Twelve significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3". to_chars
    // writes no terminating zero, so the string is built from the end pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 12);
    return std::string(buffer, result.ptr);
}

std::string toString(int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string toString(bool value)
{
    return value ? "true" : "false";
}

template <class T>
std::string toString(const T& value)
{
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else {
        // Streaming a null character pointer is undefined, so it becomes an empty string before
        // the stream is reached.
        if constexpr (std::is_pointer_v<T>) {
            if (value == nullptr) return std::string();
        }
        std::ostringstream out;
        // Without the classic locale a global locale with digit grouping could print 1000 as
        // "1,000".
        out.imbue(std::locale::classic());
        out << value;
        return out.str();
    }
}

// Further types need a line here, because the template body is not visible to other files.
template std::string toString<const char*>(const char* const&);
template std::string toString<char*>(char* const&);
template std::string toString<long>(const long&);
template std::string toString<unsigned int>(const unsigned int&);
template std::string toString<unsigned long>(const unsigned long&);
template std::string toString<float>(const float&);
template std::string toString<std::string>(const std::string&);

// Orders by number where digits meet: "file9" comes before "file10", since 9 < 10 is decided at
// the first digit.
bool lessThan(const std::string& a, const std::string& b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[i])) {
            const long long valueA = digitRunValue(a, i);
            const long long valueB = digitRunValue(b, i);
            if (valueA != valueB) return valueA < valueB;
            // Steps one character, not the whole run, so leading zeros still tell texts apart: "1"
            // and "01" have equal values and are then ordered by length, "1" first.
            continue;
        }
        const signed char ca = static_cast<signed char>(a[i]);
        const signed char cb = static_cast<signed char>(b[i]);
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

// Both bounds must fit an int, as they are narrowed before the draw.
long rdunif(long low, long high)
{
    return CRandomInit::RandomInt(static_cast<int>(low), static_cast<int>(high));
}

}  // namespace util
}  // namespace kvr

namespace velk {

bool isEqualNoCase(const std::string& a, const std::string& b)
{
    return kvr::util::equalsNoCase(a, b);
}

namespace utils {

std::string toLower(const std::string& text)
{
    return kvr::util::toLower(text);
}
std::string toUpper(const std::string& text)
{
    return kvr::util::toUpper(text);
}
bool isNumber(const char* text, int& value)
{
    return kvr::util::isNumber(text, value);
}

// On false, value keeps what it held.
bool isDigit(char c, int& value)
{
    if (c < '0' || c > '9') return false;
    value = c - '0';
    return true;
}

bool lessThan(const std::string& a, const std::string& b)
{
    return kvr::util::lessThan(a, b);
}

namespace {

inline bool isListSeparator(char c)
{
    return c == '[' || c == ']' || c == ',' || c == ';' || c == ' ' || c == '\t';
}

template <class T>
T fromListValue(double value);

template <>
int fromListValue<int>(double value)
{
    // Truncated toward zero; values beyond the int range are clamped, NaN is 0.
    if (std::isnan(value)) return 0;
    // Clamping comes before the cast because converting a double outside the int range is
    // undefined. Both limits are exact as doubles.
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

template <>
float fromListValue<float>(double value)
{
    return static_cast<float>(value);
}

template <>
double fromListValue<double>(double value)
{
    return value;
}

}  // namespace

// Splits at brackets, commas, semicolons, blanks and tabs, in any mix and number: "[1, 2.5;3]"
// gives 1, 2.5, 3 as doubles and 1, 2, 3 as ints. A piece with no leading number becomes 0 and
// still takes a place in the result.
template <class T>
std::vector<T> makeVec(const std::string& text)
{
    std::vector<T> values;
    std::size_t pos = 0;
    std::string piece;
    while (pos < text.size()) {
        while (pos < text.size() && isListSeparator(text[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !isListSeparator(text[pos])) ++pos;
        // Trailing separators leave an empty piece at the end, which must not add a 0.
        if (pos > start) {
            piece.assign(text, start, pos - start);
            values.push_back(fromListValue<T>(parseDoublePrefix(piece.c_str())));
        }
    }
    return values;
}

template std::vector<int> makeVec<int>(const std::string&);
template std::vector<float> makeVec<float>(const std::string&);
template std::vector<double> makeVec<double>(const std::string&);

namespace {

template <class T>
inline void writeListElement(std::ostream& out, const T& element)
{
    out << element;
}

// Being a non-template overload it is preferred over the template above, so these elements print
// their graphId.
inline void writeListElement(std::ostream& out, const topic_group::DataGraphId& element)
{
    out << element.graphId;
}

}  // namespace

// Writes elements up to index limit, then the total. With limit 2 and five elements a to e the
// result is "a, b, c, ...(5 total)"; an empty range gives an empty string. The range is walked
// again for the total, so the iterators must allow more than one pass.
template <class It>
std::string createCommaSeparatedString(It first, It last, int limit)
{
    std::ostringstream out;
    int counter = -1;
    for (It it = first; it != last; ++it) {
        if (it != first) out << ", ";
        ++counter;
        if (counter > limit) {
            out << "...(" << std::distance(first, last) << " total)";
            break;
        }
        writeListElement(out, *it);
    }
    return out.str();
}

#define VELK_COMMA_SEPARATED(CONTAINER)                                         \
    template std::string createCommaSeparatedString<CONTAINER::const_iterator>( \
        CONTAINER::const_iterator, CONTAINER::const_iterator, int)
// For vectors alone: with a set, whose two iterator types are the same, it would instantiate the
// same function twice.
#define VELK_COMMA_SEPARATED_MUTABLE(CONTAINER)                                               \
    template std::string createCommaSeparatedString<CONTAINER::iterator>(CONTAINER::iterator, \
                                                                         CONTAINER::iterator, int)

using NodeSetIdSet = std::set<kvr::NodeSetID>;
using NodeSetIdVector = std::vector<kvr::NodeSetID>;
using GraphIdSet = std::set<kvr::GraphID>;
using DataGraphIdVector = std::vector<topic_group::DataGraphId>;
using StringSet = std::set<std::string>;
using StringVector = std::vector<std::string>;
using LowercaseVector = std::vector<kvr::string_lowercase>;

// A set's iterator and const_iterator are one type; a vector's differ.
VELK_COMMA_SEPARATED(NodeSetIdSet);
VELK_COMMA_SEPARATED(NodeSetIdVector);
VELK_COMMA_SEPARATED_MUTABLE(NodeSetIdVector);
VELK_COMMA_SEPARATED(GraphIdSet);
VELK_COMMA_SEPARATED(DataGraphIdVector);
VELK_COMMA_SEPARATED_MUTABLE(DataGraphIdVector);
VELK_COMMA_SEPARATED(StringSet);
VELK_COMMA_SEPARATED(StringVector);
VELK_COMMA_SEPARATED_MUTABLE(StringVector);
VELK_COMMA_SEPARATED(LowercaseVector);
VELK_COMMA_SEPARATED_MUTABLE(LowercaseVector);

#undef VELK_COMMA_SEPARATED
#undef VELK_COMMA_SEPARATED_MUTABLE

}  // namespace utils
}  // namespace velk
