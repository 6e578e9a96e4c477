// The text program's Unicode string: ICU's UnicodeString with a bounded
// search, a range-checked substring, a separator/container tokenizer, line
// iteration, and the hash, equality and ordering helpers that the program's
// containers and sorts use. Positions and lengths count UTF-16 code units;
// 0xFFFFFFFF means "not found".
#ifndef TESSARIN_TS_USTRING_H
#define TESSARIN_TS_USTRING_H

#include <unicode/unistr.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "hv_utils/hv_string.h"

namespace halvorn {

class TS_UString : public icu::UnicodeString {
public:
    static constexpr unsigned kNotFound = 0xFFFFFFFFu;

    TS_UString() = default;
    TS_UString(const TS_UString& other) = default;
    TS_UString(TS_UString&& other) noexcept = default;
    TS_UString(const icu::UnicodeString& other) : icu::UnicodeString(other) {}
    TS_UString(icu::UnicodeString&& other) noexcept : icu::UnicodeString(std::move(other)) {}
    // Character strings are read as UTF-8 whatever the process locale.
    TS_UString(const char* utf8);
    explicit TS_UString(const std::string& utf8);
    // One code point; a value that fits one UTF-16 unit (a lone surrogate
    // included) gives that unit.
    explicit TS_UString(const int& codePoint);
    ~TS_UString() override = default;

    TS_UString& operator=(const TS_UString& other) = default;
    TS_UString& operator=(TS_UString&& other) noexcept = default;
    TS_UString& operator=(const icu::UnicodeString& other) {
        icu::UnicodeString::operator=(other);
        return *this;
    }

    operator std::string() const;

    // First occurrence of `what` lying wholly inside [start, start + length)
    // (length 0: up to the end), the range clipped to the string.
    unsigned Find(const TS_UString& what, unsigned start, unsigned length) const;
    // Units start through end, both included; throws TS_Exception on a bad range.
    TS_UString SubString(unsigned start, unsigned end) const;
    // Smallest position at or after `start` where any candidate occurs.
    static unsigned FindClosest(const TS_UString& text, unsigned start,
                                const std::vector<TS_UString>& candidates);

    // Splits `text` at single-character separators; a container sequence
    // (a quote) encloses a token that may hold separators. In creating mode the
    // caller owns and deletes the strings appended to `tokens`; otherwise the
    // existing slots are assigned in order.
    static void Tokenize(const TS_UString& text, std::vector<TS_UString*>& tokens,
                         const std::vector<TS_UString>& separators,
                         const std::vector<TS_UString>& containers, bool create);
    static void Tokenize(const TS_UString& text, std::vector<TS_UString*>& tokens,
                         const TS_UString& separator, const std::vector<TS_UString>& containers,
                         bool create);

    // The nearest line end at or after `start` (CR LF counts as one, length
    // 2); with none, index = length - 1 and length 1.
    void NextLineIndex(unsigned start, unsigned& index, unsigned& length) const;
    // The line from `start` through its line end; `index` is left on the last
    // unit of the line end, so the next line starts at index + 1.
    void NextLine(TS_UString& line, unsigned start, unsigned& index) const;

    // The whole string is exactly one character of g_uc_whitespace_set.
    bool IsWhiteSpace() const;
    // Title-cases each underscore-separated part ('new_york_city' -> 'New_York_City').
    void MakeConceptToTitleCase();
    // Reads "yes"/"true"/"no"/"false" in any case; lower-cases the string.
    bool ToBool(bool& value);

    static HV_String VecToString(const std::vector<TS_UString*>& tokens);
};

std::ostream& operator<<(std::ostream& out, const TS_UString& text);
std::ostream& operator<<(std::ostream& out, const std::vector<TS_UString*>& tokens);
std::ostream& operator<<(std::ostream& out, const std::vector<TS_UString>& tokens);
bool operator==(const std::vector<TS_UString*>& a, const std::vector<TS_UString*>& b);
bool operator==(const std::vector<TS_UString>& a, const std::vector<TS_UString>& b);

// Longer token lists sort first.
bool TS_UStringPtrVecLengthSort(const std::vector<TS_UString*>* a,
                                const std::vector<TS_UString*>* b);

// 64-bit FNV-1a over the UTF-16 code units.
struct TS_UStringHash {
    std::uint64_t operator()(const TS_UString& text) const;
};

// Hash of the first token only; an empty list throws std::out_of_range.
struct TS_UStringPtrVecSingleHash {
    std::uint64_t operator()(const std::vector<TS_UString*>& tokens) const;
};

// Same token count and equal first tokens; an empty list throws std::out_of_range.
struct TS_UStringPtrVecSingleCompare {
    bool operator()(const std::vector<TS_UString*>& a, const std::vector<TS_UString*>& b) const;
};

}  // namespace halvorn

namespace std {
// The standard string hash of the UTF-8 form, for containers of TS_UString
// that name no hash of their own.
template <>
struct hash<halvorn::TS_UString> {
    size_t operator()(const halvorn::TS_UString& text) const;
};
}  // namespace std

#endif  // TESSARIN_TS_USTRING_H
