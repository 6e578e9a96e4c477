/*
 * Parses numbers out of text and writes output that replaces an earlier file only on commit.
 * Floating-point parsing goes through strtodC and one shared "C" locale, so a decimal comma in the
 * process locale changes nothing. The cell functions share one trimming step and therefore agree
 * on what counts as empty, while the token functions trim nothing at the end. PendingFile sends
 * stream output into an OutputFile's buffer, and its commit closes before it renames.
 */
#include "io_support.h"

#include <locale.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>

#include "kelvra/kvr_exception.h"

namespace kvr {
namespace io_support {

namespace {

locale_t cLocale()
{
    // Created on the first call and kept for the life of the process, so parsing a number
    // allocates no locale.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

double strtodC(const char* text, char** end)
{
    return strtod_l(text, end, cLocale());
}

bool isNumberToken(const char* token)
{
    if (token == nullptr) return false;
    char* end = nullptr;
    strtodC(token, &end);
    // The first test rejects text without a number, the second anything left over: "12 " fails
    // here, though cellNumber accepts it.
    return end != token && *end == '\0';
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The bounds of the cell without its surrounding blanks and trailing
// carriage return.
void cellBounds(const char* cell, const char*& begin, const char*& end)
{
    begin = cell;
    end = cell + std::strlen(cell);
    while (end > begin && (isBlank(end[-1]) || end[-1] == '\r')) --end;
    while (begin < end && isBlank(*begin)) ++begin;
}

}  // namespace

bool cellNumber(const char* cell, double& value)
{
    value = 0.0;
    if (cell == nullptr) return true;
    const char* begin = nullptr;
    const char* end = nullptr;
    cellBounds(cell, begin, end);
    if (begin == end) return true;
    // strtod stops at the blank or carriage return after the number, so it
    // converts the whole cell exactly when it stops at `end`.
    char* stop = nullptr;
    // A false return can leave a partial number in `value`: "2.5m" stores 2.5 and stops at the m.
    value = strtodC(begin, &stop);
    return stop == end;
}

std::string trimmedCell(const char* cell)
{
    if (cell == nullptr) return std::string();
    const char* begin = nullptr;
    const char* end = nullptr;
    cellBounds(cell, begin, end);
    return std::string(begin, end);
}

bool isEmptyCell(const char* cell)
{
    if (cell == nullptr) return true;
    const char* begin = nullptr;
    const char* end = nullptr;
    cellBounds(cell, begin, end);
    return begin == end;
}

bool wholeNumberInRange(const char* token, std::int64_t count, std::int64_t& number)
{
    number = 0;
    if (token == nullptr) return false;
    char* end = nullptr;
    const double value = strtodC(token, &end);
    if (end == token || *end != '\0') return false;
    // Compared as doubles first, so that no conversion leaves the range.
    if (!(value >= 1.0 && value <= static_cast<double>(count)) || value != std::floor(value)) return false;
    number = static_cast<std::int64_t>(value);
    return true;
}

std::string placeText(const std::string& file, long long line)
{
    return file + ", line " + std::to_string(line);
}

void throwNonNumericValue(const std::string& file, long long line, const std::string& value)
{
    PlacedError error(file, line, "the value '" + value + "' is not a number");
    error += "Encountered an unexpected non-numeric value.";
    // Thrown by its own name because += may yield the base type; readAtPlace must catch a
    // PlacedError to add no second place.
    throw error;
}

std::int64_t atoi64(const char* text)
{
    if (text == nullptr) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Accumulated as a negative number, whose range is the larger one.
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        // Tests before multiplying, as signed overflow is undefined. With value
        // -922337203685477580, digit 8 still fits and gives the minimum, but digit 9 clamps.
        if (value < (lowest + digit) / 10) {
            value = lowest;
            while (p[1] >= '0' && p[1] <= '9') ++p;
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    // The minimum has no positive counterpart, so it becomes the maximum instead of being negated.
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

PendingFile::PendingFile(const std::string& name, bool) : name_(name), file_(name, kvr::io::OutputFile::REPLACE)
{
    // The stream starts with a null buffer and hence in a failed state; setting the buffer clears
    // that.
    out_.rdbuf(file_.buffer());
    out_.imbue(std::locale::classic());
}

// The file's destructor removes a temporary file that was not committed.
PendingFile::~PendingFile() = default;

void PendingFile::close()
{
    out_.flush();
    // Flushing first lets a late write error show in fail().
    const bool written = !out_.fail() && file_.close();
    if (!written) throw kvr::io::WriteFailure(name_, file_.error());
}

void PendingFile::commit()
{
    close();
    if (!file_.commit()) throw kvr::io::WriteFailure(name_, file_.error());
}

void replaceFile(const std::string& name, const std::function<void(std::ostream&)>& write, bool)
{
    kvr::io::writeWholeFile(name, write);
}

}  // namespace io_support
}  // namespace kvr
