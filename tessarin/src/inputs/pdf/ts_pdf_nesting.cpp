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
// kMaxDepth + 1, or its parent when it is too short to hold null ([] is).
class Depth {
public:
    std::size_t Level() const { return _depth; }
    // Where the value at the top level started.
    std::size_t TopStart() const { return _opens.front(); }

    void Open(std::size_t at) {
        ++_depth;
        if (_depth <= kCut) {
            _opens.resize(_depth);
            _opens[_depth - 1] = at;
            if (_depth == kCut && _cut == 0) _cut = _depth;
        }
    }

    // `end` is one past the closing delimiter.
    void Close(std::size_t end) {
        if (_depth == 0) return;  // a stray close
        if (_cut != 0 && _depth == _cut) {
            if (end - _opens[_cut - 1] >= 4 || _cut == 1) {
                Cut(_opens[_cut - 1], end);
                _cut = 0;
            } else {
                --_cut;
            }
        }
        --_depth;
    }

    // Ends every value still open before `at`.
    void Reset(std::size_t at) {
        if (_cut != 0) {
            std::size_t level = _cut;
            while (level > 1 && at - _opens[level - 1] < 4) --level;
            Cut(_opens[level - 1], at);
            _cut = 0;
        }
        _depth = 0;
    }

    std::vector<Span> spans;

private:
    static constexpr std::size_t kCut = TS_PDFNesting::kMaxDepth + 1;

    void Cut(std::size_t begin, std::size_t end) {
        // A parent cut takes the place of the cuts inside it.
        while (!spans.empty() && spans.back().begin >= begin) spans.pop_back();
        spans.push_back(Span{begin, end});
    }

    std::size_t _depth = 0;
    std::size_t _cut = 0;              // the level whose value is cut; 0 for none
    std::vector<std::size_t> _opens;  // where each level up to kCut opened
};

// One past the string that opens at `at` (balanced parentheses, backslash
// escapes); the end of the bytes when it does not close.
std::size_t StringEnd(std::string_view bytes, std::size_t at) {
    std::size_t open = 0;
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
    return bytes.size();
}

bool AllSpace(std::string_view bytes) {
    for (const char c : bytes)
        if (!IsSpace(c)) return false;
    return true;
}

// A direct /Length of a stream dictionary; -1 when it has none or an
// indirect one.
std::int64_t DirectLength(std::string_view dictionary) {
    for (std::size_t at = dictionary.find("/Length"); at != std::string_view::npos;
         at = dictionary.find("/Length", at + 1)) {
        std::size_t k = at + 7;
        if (k < dictionary.size() && IsRegular(dictionary[k])) continue;  // /Length1 and the like
        while (k < dictionary.size() && IsSpace(dictionary[k])) ++k;
        std::int64_t value = 0;
        std::size_t digits = 0;
        for (; k < dictionary.size() && dictionary[k] >= '0' && dictionary[k] <= '9' && digits < 15; ++k, ++digits)
            value = value * 10 + (dictionary[k] - '0');
        if (digits == 0) return -1;
        // "12 0 R" is a reference.
        while (k < dictionary.size() && IsSpace(dictionary[k])) ++k;
        std::size_t generation = k;
        while (generation < dictionary.size() && dictionary[generation] >= '0' && dictionary[generation] <= '9')
            ++generation;
        if (generation > k) {
            while (generation < dictionary.size() && IsSpace(dictionary[generation])) ++generation;
            if (generation < dictionary.size() && dictionary[generation] == 'R') return -1;
        }
        return value;
    }
    return -1;
}

bool IsNumber(std::string_view word) {
    return !word.empty() && word.size() <= 10 && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// The object whose "N G obj" was read last.
struct Object {
    long number = -1;
    long generation = -1;
};

// One past the "endstream" of the stream whose keyword ends before `at`;
// notes the stream when its dictionary names /ObjStm, and the dictionary
// of a cross-reference stream.
std::size_t AfterStream(std::string_view bytes, std::size_t at, Span dictionary, Object object,
                        TS_PDFNesting::Structure* structure) {
    static constexpr std::string_view kEnd = "endstream";
    const std::size_t n = bytes.size();
    std::size_t data = at;
    if (data < n && bytes[data] == '\r') ++data;
    if (data < n && bytes[data] == '\n') ++data;
    const std::string_view words = bytes.substr(dictionary.begin, dictionary.end - dictionary.begin);
    std::size_t end = std::string_view::npos;
    std::size_t after = n;
    const std::int64_t length = DirectLength(words);
    if (length >= 0 && static_cast<std::uint64_t>(length) <= n - data) {
        std::size_t k = data + static_cast<std::size_t>(length);
        while (k < n && IsSpace(bytes[k])) ++k;
        if (bytes.compare(k, kEnd.size(), kEnd) == 0) {
            end = data + static_cast<std::size_t>(length);
            after = k + kEnd.size();
        }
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

// Keywords of a file that no value holds.
bool EndsValues(std::string_view word) {
    return word == "obj" || word == "endobj" || word == "endstream" || word == "xref" || word == "trailer" ||
           word == "startxref";
}

}  // namespace

std::vector<Span> TS_PDFNesting::TooDeep(std::string_view bytes, Syntax syntax, Structure* structure) {
    Depth depth;
    Span dictionary{0, 0};  // the last dictionary closed at the top level of a file
    bool trailer = false;   // the next such dictionary is a trailer's
    Object object;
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
                while (i < n && bytes[i] != '\n' && bytes[i] != '\r') ++i;
                continue;
            case '(':
                i = StringEnd(bytes, i);
                continue;
            case '<':
                if (i + 1 < n && bytes[i + 1] == '<') {
                    depth.Open(i);
                    i += 2;
                } else {
                    const std::size_t close = bytes.find('>', i + 1);
                    i = close == std::string_view::npos ? n : close + 1;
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
                depth.Open(i);
                ++i;
                continue;
            case ']':
                depth.Close(i + 1);
                ++i;
                continue;
            case '/':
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
        if (syntax == Syntax::kFile) {
            if (word == "stream") {
                depth.Reset(start);
                // Only the dictionary just before the keyword is the stream's.
                const bool own = dictionary.end != 0 && dictionary.end <= start &&
                                 AllSpace(bytes.substr(dictionary.end, start - dictionary.end));
                i = AfterStream(bytes, i, own ? dictionary : Span{0, 0}, object, structure);
            } else if (EndsValues(word)) {
                depth.Reset(start);
                if (word == "obj" && IsNumber(words[0]) && IsNumber(words[1]))
                    object = Object{std::stol(std::string(words[0])), std::stol(std::string(words[1]))};
                trailer = word == "trailer";
            }
            words[0] = words[1];
            words[1] = word;
        } else if (syntax == Syntax::kContent && word == "ID") {
            i = AfterInlineImage(bytes, i);
        }
    }
    depth.Reset(n);
    return depth.spans;
}

void TS_PDFNesting::Blank(std::string& bytes, const std::vector<Span>& spans) {
    for (const Span& span : spans) {
        char* const begin = &bytes[span.begin];
        std::fill(begin, begin + (span.end - span.begin), ' ');
        if (span.end - span.begin >= 4) std::copy_n("null", 4, begin);
    }
}

}  // namespace halvorn
