#include "tessarin/inputs/pdf/ts_pdf_nesting.h"

#include <algorithm>
#include <cstdint>

namespace halvorn {

namespace {

using Span = TS_PDFNesting::Span;

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

bool IsDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

bool IsRegular(char c) { return !IsSpace(c) && !IsDelimiter(c); }

// The depth of << and [, and the values to cut: the one that opens level
// kMaxDepth + 1, or its parent when it is too short to hold null ([] is);
// and each array that holds more than kMaxEntries entries when it ends
// (an outer one then takes the place of those inside it).
class Depth {
public:
    std::size_t Level() const { return _depth; }
    // Whether the innermost value open is an array (the deepest one kept
    // when more are open than are kept).
    bool InArray() const { return _opens[std::min(_depth, kCut) - 1].array; }
    // Where the value at the top level started.
    std::size_t TopStart() const { return _opens.front().at; }

    // A value starts inside whatever is open: one more entry of an array.
    void Entry() {
        if (_depth == 0 || _depth > kCut) return;
        Count(_depth, 1);
    }
    // "N G R" is one entry, though its numbers were counted as two.
    void Reference() {
        if (_depth == 0 || _depth > kCut) return;
        Opened& level = _opens[_depth - 1];
        if (level.array && level.entries >= 2) level.entries -= 1;
    }

    void Open(std::size_t at, bool array) {
        Entry();
        ++_depth;
        if (_depth <= kCut) {
            _opens.resize(_depth);
            _opens[_depth - 1] = Opened{at, array, 0};
            if (_depth == kCut && _cut == 0) _cut = _depth;
        }
    }

    // `end` is one past the closing delimiter.
    void Close(std::size_t end) {
        if (_depth == 0) return;  // a stray close
        if (_cut != 0 && _depth == _cut) {
            if (end - _opens[_cut - 1].at >= 4 || _cut == 1) {
                Cut(_opens[_cut - 1].at, end, false);
                _cut = 0;
            } else {
                --_cut;
            }
        }
        if (_depth <= kCut && Long(_depth)) Cut(_opens[_depth - 1].at, end, true);
        --_depth;
    }

    // Ends every value still open before `at`.
    void Reset(std::size_t at) {
        Span deep{at, at, false};
        if (_cut != 0) {
            std::size_t level = _cut;
            while (level > 1 && at - _opens[level - 1].at < 4) --level;
            deep.begin = _opens[level - 1].at;
        }
        Span longest{at, at, true};
        for (std::size_t level = 1; level <= std::min(_depth, kCut); ++level)
            if (Long(level)) {
                longest.begin = _opens[level - 1].at;
                break;
            }
        // The inner cut first: an outer one takes its place.
        if (deep.begin >= longest.begin) {
            if (deep.begin < at) Cut(deep.begin, at, false);
            if (longest.begin < at) Cut(longest.begin, at, true);
        } else {
            if (longest.begin < at) Cut(longest.begin, at, true);
            Cut(deep.begin, at, false);
        }
        _cut = 0;
        _depth = 0;
    }

    // A string of [begin, end) too long to keep.
    void LongString(std::size_t begin, std::size_t end) { Cut(begin, end, true); }

    std::vector<Span> spans;

private:
    static constexpr std::size_t kCut = TS_PDFNesting::kMaxDepth + 1;

    struct Opened {
        std::size_t at;
        bool array;
        std::size_t entries;
    };

    void Count(std::size_t depth, std::size_t entries) {
        Opened& level = _opens[depth - 1];
        if (level.array) level.entries += entries;
    }

    bool Long(std::size_t depth) const {
        const Opened& level = _opens[depth - 1];
        return level.array && level.entries > TS_PDFNesting::kMaxEntries;
    }

    void Cut(std::size_t begin, std::size_t end, bool tooLong) {
        // A parent cut takes the place of the cuts inside it.
        while (!spans.empty() && spans.back().begin >= begin) spans.pop_back();
        spans.push_back(Span{begin, end, tooLong});
    }

    std::size_t _depth = 0;
    std::size_t _cut = 0;   // the level whose value is cut for its depth; 0 for none
    std::vector<Opened> _opens;  // each level up to kCut
};

// One past the string that opens at `at` (balanced parentheses, backslash
// escapes); the end of the bytes, `closed` false, when it does not close.
std::size_t StringEnd(std::string_view bytes, std::size_t at, bool& closed) {
    std::size_t open = 0;
    closed = true;
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c == '\\') {
            ++at;
        } else if (c == '(') {
            ++open;
        } else if (c == ')' && --open == 0) {
            return at + 1;
        }
    }
    closed = false;
    return bytes.size();
}

bool AllSpace(std::string_view bytes) {
    for (const char c : bytes)
        if (!IsSpace(c)) return false;
    return true;
}

// The /Length of a stream dictionary: a number, or a reference "N G R"
// (`number` and `generation` then name the object).
enum class Length { kNone, kDirect, kIndirect };

Length LengthOf(std::string_view dictionary, std::int64_t& value, long& number, long& generation) {
    for (std::size_t at = dictionary.find("/Length"); at != std::string_view::npos;
         at = dictionary.find("/Length", at + 1)) {
        std::size_t k = at + 7;
        if (k < dictionary.size() && IsRegular(dictionary[k])) continue;  // /Length1 and the like
        while (k < dictionary.size() && IsSpace(dictionary[k])) ++k;
        value = 0;
        std::size_t digits = 0;
        for (; k < dictionary.size() && dictionary[k] >= '0' && dictionary[k] <= '9' && digits < 15; ++k, ++digits)
            value = value * 10 + (dictionary[k] - '0');
        if (digits == 0) return Length::kNone;
        // "12 0 R" is a reference.
        while (k < dictionary.size() && IsSpace(dictionary[k])) ++k;
        std::size_t second = k;
        std::int64_t generationValue = 0;
        while (second < dictionary.size() && dictionary[second] >= '0' && dictionary[second] <= '9' &&
               second - k < 6)
            generationValue = generationValue * 10 + (dictionary[second++] - '0');
        if (second > k) {
            while (second < dictionary.size() && IsSpace(dictionary[second])) ++second;
            if (second < dictionary.size() && dictionary[second] == 'R') {
                if (digits > 10) return Length::kNone;
                number = static_cast<long>(value);
                generation = static_cast<long>(generationValue);
                return Length::kIndirect;
            }
        }
        return Length::kDirect;
    }
    return Length::kNone;
}

bool IsNumber(std::string_view word) {
    return !word.empty() && word.size() <= 10 && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// The object whose "N G obj" was read last.
struct LastObject {
    long number = -1;
    long generation = -1;
};

constexpr std::string_view kEndStream = "endstream";

// One past the "endstream" of the stream whose keyword ends before `at`;
// notes the stream when its dictionary names /ObjStm, and the dictionary
// of a cross-reference stream.
std::size_t AfterStream(std::string_view bytes, std::size_t at, Span dictionary, LastObject object,
                        TS_PDFNesting::Structure* structure) {
    static constexpr std::string_view kEnd = kEndStream;
    const std::size_t n = bytes.size();
    std::size_t data = at;
    if (data < n && bytes[data] == '\r') ++data;
    if (data < n && bytes[data] == '\n') ++data;
    const std::string_view words = bytes.substr(dictionary.begin, dictionary.end - dictionary.begin);
    std::size_t end = std::string_view::npos;
    std::size_t after = n;
    std::int64_t length = -1;
    long number = -1;
    long generation = -1;
    const Length kind = words.empty() ? Length::kDirect : LengthOf(words, length, number, generation);
    if (kind == Length::kDirect && length >= 0 &&
        TS_PDFNesting::EndsAt(bytes, data, static_cast<std::uint64_t>(length))) {
        end = data + static_cast<std::size_t>(length);
        std::size_t k = end;
        while (k < n && IsSpace(bytes[k])) ++k;
        after = k + kEnd.size();
    }
    // A stream of its own dictionary whose direct /Length does not end at
    // "endstream", or that has none, needs its length found again.
    if (structure != nullptr && !words.empty() && end == std::string_view::npos && kind != Length::kIndirect) {
        structure->lengthLies = true;
        ++structure->lyingLengths;
    }
    if (end == std::string_view::npos) {
        const std::size_t found = bytes.find(kEnd, data);
        if (found == std::string_view::npos) {
            end = n;
        } else {
            end = found;
            after = found + kEnd.size();
            // The line end before the keyword is not data.
            if (end > data && bytes[end - 1] == '\n') --end;
            if (end > data && bytes[end - 1] == '\r') --end;
        }
    }
    if (structure != nullptr && kind == Length::kIndirect)
        structure->indirectLengths.push_back(TS_PDFNesting::IndirectLength{number, generation, Span{data, end}});
    if (structure != nullptr && !words.empty()) {
        if (words.find("/ObjStm") != std::string_view::npos)
            structure->objectStreams.push_back(
                TS_PDFNesting::Stream{dictionary, Span{data, end}, object.number, object.generation});
        if (words.find("/XRef") != std::string_view::npos) structure->trailers.push_back(dictionary);
    }
    return after;
}

// One past the "EI" that ends the data of an inline image whose "ID" ends
// before `at`.
std::size_t AfterInlineImage(std::string_view bytes, std::size_t at) {
    for (std::size_t k = bytes.find("EI", at + 1); k != std::string_view::npos; k = bytes.find("EI", k + 1)) {
        const bool before = IsSpace(bytes[k - 1]);
        const bool after = k + 2 >= bytes.size() || !IsRegular(bytes[k + 2]);
        if (before && after) return k + 2;
    }
    return bytes.size();
}

// Reads the classic cross-reference table whose "xref" ends before `at`:
// subsections of a header "first count" and count entries of "offset
// generation n|f", up to "trailer" (or anything else). Returns where the
// pass goes on: the table's own words hold no values.
std::size_t ReadXref(std::string_view bytes, std::size_t at, TS_PDFNesting::Structure& structure) {
    const std::size_t n = bytes.size();
    const auto space = [&] {
        while (at < n && IsSpace(bytes[at])) ++at;
    };
    const auto number = [&](std::uint64_t& value) {
        const std::size_t from = at;
        value = 0;
        while (at < n && bytes[at] >= '0' && bytes[at] <= '9' && at - from < 15)
            value = value * 10 + static_cast<std::uint64_t>(bytes[at++] - '0');
        return at > from;
    };
    for (;;) {
        space();
        std::uint64_t first = 0;
        std::uint64_t count = 0;
        const std::size_t header = at;
        if (!number(first)) return at;
        space();
        if (!number(count)) return header;
        for (std::uint64_t k = 0; k < count; ++k) {
            space();
            std::uint64_t offset = 0;
            std::uint64_t generation = 0;
            const std::size_t entry = at;
            if (!number(offset)) {
                structure.xrefShort = true;
                return entry;
            }
            space();
            if (!number(generation) || (space(), at >= n) || (bytes[at] != 'n' && bytes[at] != 'f')) {
                structure.xrefShort = true;
                return entry;
            }
            if (bytes[at] == 'n' && first + k <= 8388607 && offset < n)
                structure.xrefEntries.push_back(
                    TS_PDFNesting::XrefEntry{static_cast<long>(first + k), static_cast<std::size_t>(offset)});
            else if (bytes[at] == 'n')
                structure.xrefShort = true;
            ++at;
        }
    }
}

// Keywords of a file that no value holds.
bool EndsValues(std::string_view word) {
    return word == "obj" || word == "endobj" || word == "endstream" || word == "xref" || word == "trailer" ||
           word == "startxref";
}

}  // namespace

std::vector<Span> TS_PDFNesting::TooDeep(std::string_view bytes, Syntax syntax, Structure* structure, Open* open) {
    Depth depth;
    bool stringOpen = false;  // the bytes end inside a string
    // One past the last end-of-file marker of a file, and where its last
    // object, table or trailer keyword starts (npos: none).
    std::size_t endMarker = std::string_view::npos;
    std::size_t lastKeyword = std::string_view::npos;
    Span dictionary{0, 0};  // the last dictionary closed at the top level of a file
    bool trailer = false;   // the next such dictionary is a trailer's
    LastObject object;
    std::string_view words[2];  // the last two words, for "N G obj"
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = bytes[i];
        if (IsSpace(c)) {
            ++i;
            continue;
        }
        switch (c) {
            case '%':
                if (bytes.compare(i, 5, "%%EOF") == 0) endMarker = i + 5;
                while (i < n && bytes[i] != '\n' && bytes[i] != '\r') ++i;
                continue;
            case '(': {
                depth.Entry();
                bool closed = true;
                const std::size_t end = StringEnd(bytes, i, closed);
                stringOpen = !closed;
                // Its bytes between the parentheses.
                if (end - i > kMaxStringBytes + 2) depth.LongString(i, end);
                i = end;
                continue;
            }
            case '<':
                if (i + 1 < n && bytes[i + 1] == '<') {
                    depth.Open(i, false);
                    i += 2;
                } else {
                    depth.Entry();
                    const std::size_t close = bytes.find('>', i + 1);
                    const std::size_t end = close == std::string_view::npos ? n : close + 1;
                    stringOpen = close == std::string_view::npos;
                    if (end - i > kMaxStringBytes + 2) depth.LongString(i, end);
                    i = end;
                }
                continue;
            case '>':
                if (i + 1 < n && bytes[i + 1] == '>') {
                    if (depth.Level() == 1) {
                        dictionary = Span{depth.TopStart(), i + 2};
                        if (trailer && structure != nullptr) structure->trailers.push_back(dictionary);
                        trailer = false;
                    }
                    depth.Close(i + 2);
                    i += 2;
                } else {
                    ++i;
                }
                continue;
            case '[':
                depth.Open(i, true);
                ++i;
                continue;
            case ']':
                depth.Close(i + 1);
                ++i;
                continue;
            case '/':
                depth.Entry();
                ++i;
                while (i < n && IsRegular(bytes[i])) ++i;
                continue;
            case ')':
            case '{':
            case '}':
                ++i;
                continue;
            default:
                break;
        }
        const std::size_t start = i;
        while (i < n && IsRegular(bytes[i])) ++i;
        const std::string_view word = bytes.substr(start, i - start);
        if (word == "R")
            depth.Reference();
        else
            depth.Entry();
        if (syntax == Syntax::kFile) {
            if (word == "stream") {
                depth.Reset(start);
                // Only the dictionary just before the keyword is the stream's.
                const bool own = dictionary.end != 0 && dictionary.end <= start &&
                                 AllSpace(bytes.substr(dictionary.end, start - dictionary.end));
                i = AfterStream(bytes, i, own ? dictionary : Span{0, 0}, object, structure);
            } else if (EndsValues(word)) {
                depth.Reset(start);
                if (word != "endobj") lastKeyword = start;
                if (word == "xref" && structure != nullptr) i = ReadXref(bytes, i, *structure);
                if (word == "obj" && IsNumber(words[0]) && IsNumber(words[1])) {
                    object = LastObject{std::stol(std::string(words[0])), std::stol(std::string(words[1]))};
                    if (structure != nullptr)
                        structure->objects.push_back(TS_PDFNesting::Object{object.number, object.generation, i});
                }
                trailer = word == "trailer";
            }
            words[0] = words[1];
            words[1] = word;
        } else if (syntax == Syntax::kContent && word == "ID") {
            i = AfterInlineImage(bytes, i);
        }
    }
    if (structure != nullptr)
        structure->updateCut = endMarker != std::string_view::npos && lastKeyword != std::string_view::npos &&
                               lastKeyword > endMarker;
    if (open != nullptr)
        *open = stringOpen           ? Open::kString
                : depth.Level() == 0 ? Open::kNone
                : depth.InArray()    ? Open::kArray
                                     : Open::kDictionary;
    depth.Reset(n);
    return depth.spans;
}

bool TS_PDFNesting::EndsAt(std::string_view bytes, std::size_t data, std::uint64_t length) {
    const std::size_t n = bytes.size();
    if (data > n || length > n - data) return false;
    std::size_t k = data + static_cast<std::size_t>(length);
    while (k < n && IsSpace(bytes[k])) ++k;
    return bytes.compare(k, kEndStream.size(), kEndStream) == 0;
}

void TS_PDFNesting::Blank(std::string& bytes, const std::vector<Span>& spans) {
    for (const Span& span : spans) {
        char* const begin = &bytes[span.begin];
        std::fill(begin, begin + (span.end - span.begin), ' ');
        if (span.end - span.begin >= 4) std::copy_n("null", 4, begin);
    }
}

}  // namespace halvorn
