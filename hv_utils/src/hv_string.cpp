/*
 * Classifies, converts, splits and edits text, and hashes it for use as a container key. The
 * predicates rest on small byte helpers that compare ASCII ranges, so the process locale has no
 * influence on them. The conversions to double first ask the matching predicate, then pass the
 * text to ReadDecimal, and answer kNotANumber for a text that is refused. The splitting methods
 * append to the caller's list without clearing it, so earlier entries stay in front. Dates and
 * times are split by Tokenize and their parts read by ReadLeadingInteger.
 */
#include "hv_utils/hv_string.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>

namespace halvorn {

namespace {

// The value the number conversions return for a text they do not accept:
// 2^-126, the smallest normal single-precision value.
constexpr double kNotANumber = 1.1754943508222875e-38;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// White space of the C locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Bytes outside the ASCII letters, such as the parts of a UTF-8 character, pass through unchanged.
char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// An empty range counts as all digits. That is why "5." and ".5" pass IsSimpleFloat, and why a
// caller that must refuse the empty text tests for it first.
bool AllDigits(const char* begin, const char* end) {
    for (const char* p = begin; p != end; ++p)
        if (!IsDigit(*p)) return false;
    return true;
}

// Reads an integer as the C library's atoi does (leading white space, an
// optional sign, digits up to the first non-digit, 0 when there are none),
// but saturates instead of overflowing.
long long ReadLeadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    // One more than INT_MAX, so that the magnitude of INT_MIN still fits: results lie between
    // -2147483648 and 2147483648.
    const long long cap = static_cast<long long>(INT_MAX) + 1;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // Below the cap, one more digit gives at most 21474836479, far inside long long. Once the
        // cap is reached, further digits are consumed but not added, and the clamp below brings
        // the value back to the cap.
        if (value < cap) value = value * 10 + (text[i] - '0');
    }
    if (value > cap) value = cap;
    return negative ? -value : value;
}

// Reads a decimal number independently of the process locale; the text has
// already passed IsFloat. A leading '+' is skipped because from_chars does
// not accept it.
double ReadDecimal(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    double value = 0.0;
    std::from_chars_result r = std::from_chars(begin, end, value);
    if (r.ec == std::errc::result_out_of_range) {
        // Keep the sign and magnitude class the C library would give.
        bool negative = begin != end && *begin == '-';
        // from_chars leaves value untouched when the result is out of range, so the result is
        // rebuilt from the text. The sign of the exponent chooses the class: "1e400" gives
        // infinity, "-1e-400" gives minus zero.
        bool tiny = false;
        for (const char* p = begin; p != end; ++p) {
            if (*p == 'e' || *p == 'E') {
                tiny = (p + 1 != end && p[1] == '-');
                break;
            }
        }
        double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return negative ? -magnitude : magnitude;
    }
    // A text such as "." or "-" passes IsFloat but holds no number; from_chars reports an error
    // for it and it ends here.
    if (r.ec != std::errc() || r.ptr == begin) return kNotANumber;
    return value;
}

HV_String LowerCopy(const std::string& text) {
    HV_String copy(text);
    copy.MakeLowerCase();
    return copy;
}

}  // namespace

// The length comes first and the start second, the reverse of substr. A start at or past the end
// gives an empty text, where substr would throw for a start past the end; a length that reaches
// too far is cut.
HV_String HV_String::SubString(unsigned length, unsigned start) const {
    if (start >= std::string::size()) return HV_String();
    return HV_String(substr(start, length));
}

// Splits at each separator that does not directly follow an escape character. With ',' and '\',
// the text a\,b,c gives "a,b" and "c". Empty fields are kept, so "a,,b" gives three tokens, while
// an empty text adds none.
void HV_String::Tokenize(std::vector<HV_String>& list, char separator, char escape) const {
    HV_String token;
    bool hasPrev = false;
    char prev = 0;
    bool heldBack = false;  // the last byte was an escape character kept back
    for (char c : static_cast<const std::string&>(*this)) {
        heldBack = false;
        if (hasPrev && prev == escape) {
            // The escape character vanishes only in front of a separator; before another byte it
            // is ordinary text and is put back, so \n written as two bytes stays two bytes.
            if (c != separator) token.push_back(escape);
            token.push_back(c);
        } else if (c == separator) {
            list.push_back(token);
            token.clear();
        } else if (c == escape) {
            heldBack = true;
        } else {
            token.push_back(c);
        }
        prev = c;
        hasPrev = true;
    }
    // An escape character at the very end has no successor to decide its fate, so it is kept as
    // text.
    if (heldBack) token.push_back(escape);
    // A trailing separator opens one more, empty field: "a," gives "a" and "".
    if ((hasPrev && prev == separator) || !token.empty()) list.push_back(token);
}

void HV_String::Tokenize(std::vector<HV_String>& list, char separator, char quote,
                         char escape) const {
    Tokenize(list, separator, quote, false, escape);
}

// As the plain split, but a separator between two quote characters is ordinary text: "a,b",c gives
// a,b and c, the first with its quotes when keepQuotes is set. An escaped quote is copied and does
// not switch the quoted state. If a quote is never closed, the rest of the text ends up in one
// token.
void HV_String::Tokenize(std::vector<HV_String>& list, char separator, char quote,
                         bool keepQuotes, char escape) const {
    HV_String token;
    bool hasPrev = false;
    char prev = 0;
    bool heldBack = false;
    bool quoted = false;
    for (char c : static_cast<const std::string&>(*this)) {
        heldBack = false;
        if (hasPrev && prev == escape) {
            if (c != separator && c != quote) token.push_back(escape);
            token.push_back(c);
        } else if (!quoted && c == separator) {
            list.push_back(token);
            token.clear();
        } else if (c == quote) {
            quoted = !quoted;
            if (keepQuotes) token.push_back(c);
        } else if (c == escape) {
            heldBack = true;
        } else {
            token.push_back(c);
        }
        prev = c;
        hasPrev = true;
    }
    if (heldBack) token.push_back(escape);
    if ((hasPrev && prev == separator) || !token.empty()) list.push_back(token);
}

void HV_String::TokenizeAndStripWhiteSpace(std::vector<HV_String>& list, char separator,
                                           char escape) const {
    // Remembers where the new tokens begin, so entries the caller already had in the list are not
    // stripped.
    size_t first = list.size();
    Tokenize(list, separator, escape);
    for (size_t i = first; i < list.size(); ++i) list[i].StripWhiteSpace();
}

// Splits at any byte of splitters and keeps the splitters as tokens. Each splitter is stored
// before the token it ended: "a+b" split at "+" gives "+", "a", "b". Two splitters in a row store
// an empty token between them, but an empty rest at the end is dropped.
void HV_String::TokenSplit(std::vector<HV_String>& list, const HV_String& splitters) const {
    bool isSplitter[256] = {};
    // The index goes through unsigned char because plain char may be signed, and a byte above 127
    // would then index before the table.
    for (char s : static_cast<const std::string&>(splitters))
        isSplitter[static_cast<unsigned char>(s)] = true;
    HV_String token;
    for (char c : static_cast<const std::string&>(*this)) {
        if (isSplitter[static_cast<unsigned char>(c)]) {
            list.push_back(HV_String(std::string(1, c)));
            list.push_back(token);
            token.clear();
        } else {
            token.push_back(c);
        }
    }
    if (!token.empty()) list.push_back(token);
}

// Returns true only if an operator was met and text follows the last one: "x=5" adds "x", "=",
// "5". The list can grow on failure too: "x=" adds "x" and "=" and returns false, while "x" adds
// nothing.
bool HV_String::TokenizeAsSingleLineAssignment(std::vector<HV_String>& list, char op) {
    HV_String token;
    bool metOperator = false;
    for (char c : static_cast<const std::string&>(*this)) {
        if (c == op) {
            list.push_back(token);
            list.push_back(HV_String(std::string(1, op)));
            token.clear();
            metOperator = true;
        } else {
            token.push_back(c);
        }
    }
    if (metOperator && !token.empty()) {
        list.push_back(token);
        return true;
    }
    return false;
}

void HV_String::StripWhiteSpace() {
    size_t n = std::string::size();
    size_t begin = 0;
    while (begin < n && IsSpace((*this)[begin])) ++begin;
    size_t end = n;
    while (end > begin && IsSpace((*this)[end - 1])) --end;
    // The tail goes first; cutting the front first would shift the bytes and make end wrong. For a
    // text of white space alone, begin and end both equal n, and the second erase empties it.
    erase(end);
    erase(0, begin);
}

void HV_String::MakeLowerCase() {
    for (char& c : static_cast<std::string&>(*this)) c = ToLower(c);
}

void HV_String::MakeUpperCase() {
    for (char& c : static_cast<std::string&>(*this)) c = ToUpper(c);
}

void HV_String::PadFromLeft(char pad, unsigned long width) {
    size_t n = std::string::size();
    // width is a minimum, so a longer text is left whole: "7" padded with '0' to 3 becomes "007".
    // The comparison also keeps the unsigned difference from wrapping.
    if (n < width) insert(static_cast<size_t>(0), width - n, pad);
}

// Takes no sign, and accepts the empty text, unlike IsInteger; IsTick inherits both.
bool HV_String::IsSimpleInteger() const {
    return AllDigits(data(), data() + std::string::size());
}

// The empty text is no integer and no simple float: callers report it as an
// invalid value.
bool HV_String::IsInteger() const {
    if (empty()) return false;
    const char* begin = data();
    const char* end = begin + std::string::size();
    if (*begin == '+' || *begin == '-') ++begin;
    return AllDigits(begin, end);
}

bool HV_String::IsSimpleFloat() const {
    if (empty()) return false;
    const char* begin = data();
    const char* end = begin + std::string::size();
    if (*begin == '+' || *begin == '-') ++begin;
    const char* point = begin;
    while (point != end && *point != '.') ++point;
    if (point == end) return AllDigits(begin, end);
    // Only the first point splits the text, so a second one lands in the fraction and fails the
    // digit test: "1.2.3" is refused.
    return AllDigits(begin, point) && AllDigits(point + 1, end);
}

bool HV_String::IsFloat() const {
    HV_String lower = LowerCopy(*this);
    size_t e = lower.find('e');
    if (e == npos) return lower.IsSimpleFloat();
    // "1.5E-3" is tested as "1.5" and "-3". The exponent must be a whole number and may not be
    // empty, so "1e2.5" and "1e" are refused.
    return HV_String(lower.substr(0, e)).IsSimpleFloat() &&
           HV_String(lower.substr(e + 1)).IsInteger();
}

bool HV_String::IsPercent() const {
    if (empty() || back() != '%') return false;
    return HV_String(substr(0, std::string::size() - 1)).IsFloat();
}

bool HV_String::IsProportion() const {
    if (IsPercent()) return true;
    // A plain number needs a point to count as a proportion: "0.5" and "50%" pass, "5" and "1e-3"
    // do not.
    return find('.') != npos && IsFloat();
}

bool HV_String::IsTick() const { return IsSimpleInteger(); }

bool HV_String::IsDuration() const { return DurationType() != -1; }

bool HV_String::IsHours() {
    if (empty() || (back() != 'h' && back() != 'H')) return false;
    return AllDigits(data(), data() + std::string::size() - 1);
}

bool HV_String::IsDays() {
    if (empty() || (back() != 'd' && back() != 'D')) return false;
    return AllDigits(data(), data() + std::string::size() - 1);
}

// Returns the unit as a code from 0 to 4, 5 for "forever", or -1 when the text is no duration.
// "36H" is lowered, "36" passes the digit test and 'h' gives 1; a bare "36" ends in no unit and
// gives -1. The empty text must leave first, since the size minus one would wrap.
int HV_String::DurationType() const {
    if (empty()) return -1;
    HV_String lower = LowerCopy(*this);
    if (lower == "forever") return 5;
    if (!AllDigits(lower.data(), lower.data() + lower.std::string::size() - 1)) return -1;
    switch (lower.back()) {
        case 't': return 0;
        case 'h': return 1;
        case 'd': return 2;
        case 'm': return 3;
        case 'y': return 4;
        default: return -1;
    }
}

bool HV_String::IsDate() const {
    std::vector<HV_String> parts;
    Tokenize(parts, '/', '\\');
    if (parts.size() != 3) return false;
    long long year = ReadLeadingInteger(parts[0]);
    long long month = ReadLeadingInteger(parts[1]);
    long long day = ReadLeadingInteger(parts[2]);
    // The order is year, month, day. Reading stops at the first non-digit of a part, so "2024/3/5
    // 12:00" is read as day 5. A huge year saturates and then fails the range test instead of
    // overflowing.
    return year >= 1 && year <= 4000 && month >= 1 && month <= 12 && day >= 1;
}

bool HV_String::IsTime() const {
    std::vector<HV_String> parts;
    Tokenize(parts, ':', '\\');
    if (parts.size() != 2) return false;
    long long hours = ReadLeadingInteger(parts[0]);
    long long minutes = ReadLeadingInteger(parts[1]);
    if (hours < 0 || hours > 24 || minutes < 0 || minutes > 60) return false;
    // Hour 24 is valid only as the end of the day: "24:00" passes, "24:01" does not.
    return hours < 24 || minutes == 0;
}

double HV_String::PercentToDouble() const {
    if (!IsPercent()) return kNotANumber;
    double value = ReadDecimal(substr(0, std::string::size() - 1));
    // The marker must be returned before the division; a hundredth of it would no longer compare
    // equal to kNotANumber. An accepted "12.5%" gives 0.125.
    if (value == kNotANumber) return kNotANumber;
    return value / 100.0;
}

double HV_String::ProportionToDouble() const {
    if (!IsProportion()) return kNotANumber;
    if (IsPercent()) return PercentToDouble();
    return ReadDecimal(*this);
}

// The return value tells whether the text was recognised, result tells which value it means. When
// false is returned, result keeps what the caller put in it.
bool HV_String::Bool(bool& result) const {
    if (*this == "yes" || *this == "true" || *this == "1") {
        result = true;
        return true;
    }
    if (*this == "no" || *this == "false" || *this == "0") {
        result = false;
        return true;
    }
    return false;
}

// Finds the first opening token at or after start and the closing token that balances it, and
// reports both indexes, inclusive. For x ( a ( b ) ) from 0, the depth runs 1, 2, 1, 0 and the
// limits are 1 and 6. status is 0 when found, 1 when there is no opening token to begin with, and
// 2 when it is never closed; on failure first and last are not written.
bool HV_String::ParantheticalExpressionLimits(int start, int& first, int& last,
                                              const std::vector<HV_String>& tokens, int& status,
                                              HV_String opening, HV_String closing) {
    // A negative start is as invalid as one past the end.
    if (start < 0 || static_cast<size_t>(start) >= tokens.size()) {
        status = 1;
        return false;
    }
    size_t open = static_cast<size_t>(start);
    while (open < tokens.size() && tokens[open] != opening) ++open;
    if (open == tokens.size()) {
        status = 1;
        return false;
    }
    long depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        // The opening token is tested first, so with equal opening and closing tokens the depth
        // only grows and the call ends with status 2.
        if (tokens[i] == opening)
            ++depth;
        else if (tokens[i] == closing)
            --depth;
        if (depth == 0) {
            first = static_cast<int>(open);
            last = static_cast<int>(i);
            status = 0;
            return true;
        }
    }
    status = 2;
    return false;
}

// Puts the separator between entries, not after the last: "a", "", "b" joined with ',' gives
// "a,,b". Separators inside an entry are not escaped.
HV_String HV_String::CondenseStringList(const std::vector<HV_String>& list, char separator) {
    HV_String result;
    size_t total = 0;
    for (const HV_String& s : list) total += s.std::string::size() + 1;
    result.reserve(total);
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) result.push_back(separator);
        result.append(list[i]);
    }
    return result;
}

void HV_String::StripWhiteSpaceFromList(std::vector<HV_String>& list) {
    for (HV_String& s : list) s.StripWhiteSpace();
}

HV_String HV_String::ToString(unsigned int value) {
    char buffer[16];
    // to_chars writes no terminating zero, so the length is taken from the returned pointer. A
    // 32-bit value has at most ten digits and fits the buffer.
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return HV_String(buffer, static_cast<unsigned>(r.ptr - buffer));
}

// "%g" in the C locale whatever the process locale is.
HV_String HV_String::ToString(double value) {
    // Six significant digits are kept, so 1234567.0 becomes "1.23457e+06"; the longest such text
    // is far shorter than the buffer.
    char buffer[64];
    std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return HV_String(buffer, static_cast<unsigned>(r.ptr - buffer));
}

std::ostream& operator<<(std::ostream& out, const std::vector<HV_String>& list) {
    for (const HV_String& s : list) out << "[ " << static_cast<const std::string&>(s) << " ]";
    return out;
}

namespace {

// The offset and prime of 32-bit FNV, but the arithmetic runs in 64 bits and is not cut back, so
// the hashes differ from those of standard 32-bit FNV-1a.
constexpr uint64_t kFnv32Offset = 2166136261ULL;
constexpr uint64_t kFnv32Prime = 16777619ULL;

uint64_t HashBytes(uint64_t hash, const std::string& text) {
    for (char c : text) {
        // Going through signed char makes the hash independent of whether plain char is signed. A
        // byte above 127 is sign-extended and flips the upper bits too: 0xE9 enters as -23.
        hash ^= static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
        hash *= kFnv32Prime;
    }
    return hash;
}

}  // namespace

size_t HV_StringHash::operator()(const HV_String& text) const {
    return static_cast<size_t>(HashBytes(kFnv32Offset, text));
}

size_t HV_StringVecHash::operator()(const std::vector<HV_String>& list) const {
    uint64_t hash = kFnv32Offset;
    // The hash runs on across entries without marking their borders, so "ab", "c" and "a", "bc"
    // collide; the equality test of the container has to tell them apart.
    for (const HV_String& s : list) hash = HashBytes(hash, s);
    return static_cast<size_t>(hash);
}

}  // namespace halvorn
