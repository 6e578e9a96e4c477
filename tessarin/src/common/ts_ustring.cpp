#include "tessarin/common/ts_ustring.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ustring.h>

#include <memory>
#include <string_view>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

namespace {

constexpr std::uint64_t kFnvOffset64 = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime64 = 0x100000001b3ull;

// True when `what` (non-empty) occurs in `text` exactly at `pos`.
bool OccursAt(const icu::UnicodeString& text, int32_t pos, const icu::UnicodeString& what) {
    const int32_t n = what.length();
    if (n == 0 || pos + n > text.length()) return false;
    return text.compare(pos, n, what) == 0;
}

// The nearest position at or after `start` where any separator occurs; one
// pass over the text, so tokenizing a line stays linear in its length.
unsigned NearestSeparator(const TS_UString& text, unsigned start,
                          const std::vector<TS_UString>& separators) {
    const int32_t len = text.length();
    const char16_t* units = text.getBuffer();
    if (units == nullptr) return TS_UString::kNotFound;
    for (int32_t q = static_cast<int32_t>(start); q < len; ++q) {
        for (const TS_UString& sep : separators) {
            if (sep.isEmpty() || sep.isBogus() || sep.charAt(0) != units[q]) continue;
            if (OccursAt(text, q, sep)) return static_cast<unsigned>(q);
        }
    }
    return TS_UString::kNotFound;
}

bool IsLineEndUnit(char16_t u) {
    switch (u) {
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            return false;
    }
}

template <typename Vec, typename Get>
void WriteGroups(std::ostream& out, const Vec& tokens, Get get) {
    for (const auto& t : tokens) out << "[ " << get(t) << " ]";
}

}  // namespace

TS_UString::TS_UString(const char* utf8)
    : icu::UnicodeString(icu::UnicodeString::fromUTF8(utf8 ? icu::StringPiece(utf8)
                                                           : icu::StringPiece())) {}

TS_UString::TS_UString(const std::string& utf8)
    : icu::UnicodeString(icu::UnicodeString::fromUTF8(icu::StringPiece(utf8))) {}

TS_UString::TS_UString(const int& codePoint) {
    append(static_cast<UChar32>(codePoint));
}

TS_UString::operator std::string() const {
    std::string out;
    toUTF8String(out);
    return out;
}

unsigned TS_UString::Find(const TS_UString& what, unsigned start, unsigned length) const {
    if (what.isBogus() || what.isEmpty()) return kNotFound;
    const unsigned len = static_cast<unsigned>(this->length());
    if (start >= len) return kNotFound;
    unsigned avail = len - start;
    if (length == 0 || length > avail) length = avail;
    const int32_t pos = indexOf(what, static_cast<int32_t>(start), static_cast<int32_t>(length));
    return pos < 0 ? kNotFound : static_cast<unsigned>(pos);
}

TS_UString TS_UString::SubString(unsigned start, unsigned end) const {
    const unsigned len = static_cast<unsigned>(length());
    if (start >= len) throw TS_Exception(__LINE__, __FILE__, "Out of range start=%u length=%u\n", start, len);
    if (end >= len) throw TS_Exception(__LINE__, __FILE__, "Out of range end=%u length=%u\n", end, len);
    if (end < start) throw TS_Exception(__LINE__, __FILE__, "undoable start=%u end=%u\n", start, end);
    return TS_UString(icu::UnicodeString(*this, static_cast<int32_t>(start),
                                          static_cast<int32_t>(end - start + 1)));
}

unsigned TS_UString::FindClosest(const TS_UString& text, unsigned start,
                                 const std::vector<TS_UString>& candidates) {
    unsigned best = kNotFound;
    for (const TS_UString& c : candidates) {
        // Only the part before the best match so far can hold a closer one.
        unsigned range = 0;
        if (best != kNotFound) {
            if (best <= start) break;
            range = best - start + static_cast<unsigned>(c.length()) - 1;
        }
        const unsigned pos = text.Find(c, start, range);
        if (pos < best) best = pos;
    }
    return best;
}

void TS_UString::Tokenize(const TS_UString& text, std::vector<TS_UString*>& tokens,
                          const std::vector<TS_UString>& separators,
                          const std::vector<TS_UString>& containers, bool create) {
    const unsigned len = static_cast<unsigned>(text.length());
    unsigned p = 0;
    size_t slot = 0;
    while (p < len) {
        unsigned skip = 0;
        unsigned e = kNotFound;
        bool enclosed = false;
        for (const TS_UString& c : containers) {
            if (c.isBogus() || c.isEmpty() || !OccursAt(text, static_cast<int32_t>(p), c)) continue;
            if (separators.empty()) {
                HV_LogLine log;
                log << "<TESSARIN ERROR>: **********" << std::endl;
                log << text << std::endl;
                log << "*********" << std::endl;
                throw TS_Exception(__LINE__, __FILE__,
                                   "No closing container sequence found, unable to parse\n");
            }
            const unsigned clen = static_cast<unsigned>(c.length());
            TS_UString closing(c);
            closing.append(separators.front());
            e = text.Find(closing, p + clen, 0);
            if (e == kNotFound) {
                // A quoted last field: drop its closing container when the text
                // ends with one after the opening one.
                e = len;
                if (len >= p + 2 * clen && OccursAt(text, static_cast<int32_t>(len - clen), c))
                    e = len - clen;
            }
            p += clen;
            skip = clen;
            enclosed = true;
            break;
        }
        if (!enclosed) {
            e = NearestSeparator(text, p, separators);
            if (e == kNotFound) e = len;
        }
        const int32_t count = e > p ? static_cast<int32_t>(e - p) : 0;
        if (create) {
            tokens.push_back(new TS_UString(icu::UnicodeString(text, static_cast<int32_t>(p), count)));
        } else {
            if (slot >= tokens.size()) {
                HV_LogLine log;
                log << "<TESSARIN ERROR>: Failed to parse:" << text
                    << " max tokens set to:" << tokens.size()
                    << " current field index exceeds that(" << (slot + 1) << ")" << std::endl;
                log << "<TESSARIN ERROR>: " << tokens << std::endl;
                return;
            }
            tokens[slot]->setTo(text, static_cast<int32_t>(p), count);
            ++slot;
        }
        p = e + skip + 1;
    }
}

void TS_UString::Tokenize(const TS_UString& text, std::vector<TS_UString*>& tokens,
                          const TS_UString& separator, const std::vector<TS_UString>& containers,
                          bool create) {
    const std::vector<TS_UString> separators{separator};
    Tokenize(text, tokens, separators, containers, create);
}

void TS_UString::NextLineIndex(unsigned start, unsigned& index, unsigned& length) const {
    const unsigned len = static_cast<unsigned>(this->length());
    const char16_t* units = getBuffer();
    for (unsigned q = start; units != nullptr && q < len; ++q) {
        const char16_t u = units[q];
        if (!IsLineEndUnit(u)) continue;
        index = q;
        length = (u == 0x000D && q + 1 < len && units[q + 1] == 0x000A) ? 2 : 1;
        return;
    }
    length = 1;
    index = len - 1;
}

void TS_UString::NextLine(TS_UString& line, unsigned start, unsigned& index) const {
    unsigned n = 1;
    NextLineIndex(start, index, n);
    line = SubString(start, index + (n - 1));
    index += n - 1;
}

bool TS_UString::IsWhiteSpace() const {
    // Asked of every token by several stages: the set's units in a table,
    // not a hash of the text's UTF-8 form.
    static const std::vector<bool> units = [] {
        std::vector<bool> table(0x10000, false);
        for (const TS_UString& member : g_uc_whitespace_set)
            if (member.length() == 1) table[member.charAt(0)] = true;
        return table;
    }();
    return length() == 1 && units[charAt(0)];
}

void TS_UString::MakeConceptToTitleCase() {
    if (isEmpty()) return;
    // One word-break iterator for all parts; each part is title-cased alone.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status)) words.reset();

    const TS_UString source(*this);
    const int32_t len = source.length();
    remove();
    int32_t begin = 0;
    while (true) {
        int32_t end = source.indexOf(char16_t(u'_'), begin);
        const bool last = end < 0;
        if (last) end = len;
        // A text ending in "_" has no empty last part.
        if (last && begin == len) break;
        icu::UnicodeString part(source, begin, end - begin);
        part.toTitle(words.get());
        append(part);
        if (last) break;
        begin = end + 1;
        if (begin < len) append(char16_t(u'_'));
    }
}

bool TS_UString::ToBool(bool& value) {
    toLower();
    if (*this == TS_UString("yes") || *this == TS_UString("true")) {
        value = true;
        return true;
    }
    if (*this == TS_UString("no") || *this == TS_UString("false")) {
        value = false;
        return true;
    }
    return false;
}

HV_String TS_UString::VecToString(const std::vector<TS_UString*>& tokens) {
    HV_String out;
    for (const TS_UString* t : tokens) {
        out += "[ ";
        t->toUTF8String(out);
        out += " ]";
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const TS_UString& text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return out << utf8;
}

std::ostream& operator<<(std::ostream& out, const std::vector<TS_UString*>& tokens) {
    WriteGroups(out, tokens, [](const TS_UString* t) -> const TS_UString& { return *t; });
    return out;
}

std::ostream& operator<<(std::ostream& out, const std::vector<TS_UString>& tokens) {
    WriteGroups(out, tokens, [](const TS_UString& t) -> const TS_UString& { return t; });
    return out;
}

bool operator==(const std::vector<TS_UString*>& a, const std::vector<TS_UString*>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (*a[i] != *b[i]) return false;
    return true;
}

bool operator==(const std::vector<TS_UString>& a, const std::vector<TS_UString>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool TS_UStringPtrVecLengthSort(const std::vector<TS_UString*>* a,
                                const std::vector<TS_UString*>* b) {
    return a->size() > b->size();
}

std::uint64_t TS_UStringHash::operator()(const TS_UString& text) const {
    std::uint64_t h = kFnvOffset64;
    const char16_t* units = text.getBuffer();
    const int32_t len = text.length();
    for (int32_t i = 0; units != nullptr && i < len; ++i) {
        h ^= static_cast<std::uint64_t>(static_cast<std::uint16_t>(units[i]));
        h *= kFnvPrime64;
    }
    return h;
}

std::uint64_t TS_UStringPtrVecSingleHash::operator()(const std::vector<TS_UString*>& tokens) const {
    return TS_UStringHash()(*tokens.at(0));
}

bool TS_UStringPtrVecSingleCompare::operator()(const std::vector<TS_UString*>& a,
                                               const std::vector<TS_UString*>& b) const {
    return a.size() == b.size() && *a.at(0) == *b.at(0);
}

}  // namespace halvorn

size_t std::hash<halvorn::TS_UString>::operator()(const halvorn::TS_UString& text) const {
    // Short strings convert on the stack; the value equals the standard hash
    // of the UTF-8 std::string.
    char buffer[256];
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(buffer, sizeof buffer, &needed, text.getBuffer(), text.length(), &status);
    if (U_SUCCESS(status) && needed <= static_cast<int32_t>(sizeof buffer))
        return std::hash<std::string_view>()(std::string_view(buffer, static_cast<size_t>(needed)));
    std::string utf8;
    text.toUTF8String(utf8);
    return std::hash<std::string>()(utf8);
}
