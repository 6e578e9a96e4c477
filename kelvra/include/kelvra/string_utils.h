#pragma once
// Text and number helpers shared by the whole engine: one case-insensitive
// comparison, trimming, locale-independent conversions, natural ordering,
// user-typed number lists and the comma-separated lists of reports.

#include <sstream>
#include <string>
#include <vector>

namespace kvr {
namespace util {

// Case-insensitive comparison. Only A-Z are folded; bytes are compared as
// signed 8-bit values, so bytes >= 128 order before ASCII. The order of every
// case-insensitive key in the engine depends on this.
int asciiCompareNoCase(const std::string& a, const std::string& b);
int compareNoCase(const std::string& a, const std::string& b);
// Compares the texts up to their first zero byte.
bool equalsNoCase(const std::string& a, const std::string& b);
bool equalsNoCase(const char* a, const char* b);
// True when the shorter string equals the start of the longer, ignoring case.
bool equalStartNoCase(const std::string& a, const std::string& b);

char toAsciiLower(char c);
void toAsciiLower(std::string& text);
std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);

// Blanks are the bytes 0-32. Returns the new length.
int trim(std::string& text);
std::string trim(const std::string& text);
int trim(std::string& text, const std::string& chars);
std::string trim(const std::string& text, const std::string& chars);
template <class S>
int trimT(S& text, const S& chars);

// Lower case, separators (space, apostrophe, hyphen, back-quote) to one "_",
// no leading or trailing "-_ ".
std::string canonical(const std::string& name);

// Never fail: "" and "false" give 0, "true" 1, other text its numeric prefix.
int toInt(const std::string& text);
double toDouble(const std::string& text);
// True when the text starts with a digit; value gets its leading digit run.
bool isNumber(const char* text, int& value);

// 12 significant digits, general notation.
std::string toString(double value);
std::string toString(int value);
std::string toString(bool value);
// The value written by a fresh text stream with default formatting.
// Instantiated for const char*, char*, long, unsigned int, unsigned long,
// float and std::string.
template <class T>
std::string toString(const T& value);

// Natural order: digit runs compare by value, so "file2" < "file10".
bool lessThan(const std::string& a, const std::string& b);

// Uniform in [low, high] from the process-wide generator; low <= high.
long rdunif(long low, long high);

}  // namespace util
}  // namespace kvr

namespace velk {

bool isEqualNoCase(const std::string& a, const std::string& b);

namespace utils {

std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);
bool isNumber(const char* text, int& value);
// On false, value is left unchanged.
bool isDigit(char c, int& value);
bool lessThan(const std::string& a, const std::string& b);

// Splits at "[ ] , ; space tab", skips empty pieces and reads each piece's
// numeric prefix (0 when none). Instantiated for int, float and double.
template <class T>
std::vector<T> makeVec(const std::string& text);

// Elements 0..limit separated by ", "; a longer range ends with
// ", ...(<total> total)". Instantiated for ranges of strings, node-set ids,
// graph ids, case-insensitive strings and topic-group data graph ids.
template <class It>
std::string createCommaSeparatedString(It first, It last, int limit);

// The separator goes between elements; writer(stream, element) writes one.
template <class C, class F>
std::string createSeparatedString(const C& container, const std::string& separator, F writer)
{
    std::ostringstream out;
    bool first = true;
    for (const auto& element : container) {
        if (!first) out << separator;
        first = false;
        writer(static_cast<std::ostream&>(out), element);
    }
    return out.str();
}

}  // namespace utils
}  // namespace velk
