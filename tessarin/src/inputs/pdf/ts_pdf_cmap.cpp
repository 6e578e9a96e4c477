/*
 * Reads a PDF CMap program into a table from character codes to UTF-16 text, and answers lookups
 * in it. Read drives a small lexer over the program, hands the entries of the three block kinds it
 * knows to callbacks, and these fill the code space ranges and the mapping entries. Once reading
 * is over, the entries are sorted and reduced to one per code, which the binary search behind Text
 * depends on, so Read has to come before lookups. Malformed input does not stop the reading: it is
 * noted as a problem, and the entry concerned is dropped or cut short.
 */
#include "tessarin/inputs/pdf/ts_pdf_cmap.h"

#include <cstring>

#include <algorithm>

namespace halvorn {

namespace {
namespace cmap {

// A code is at most four bytes; one bfrange spans at most every two-byte
// code, so a three- or four-byte range cannot expand past the mapping bound
// in one step.
constexpr std::size_t kMaxCodeBytes = 4;
constexpr std::uint32_t kMaxRangeCodes = 65536;
// Bytes kept of one string token: a code, or a code's text of at most
// kMaxTextUnits UTF-16 units.
constexpr std::size_t kMaxStringBytes = 2 * TS_PDFCMap::kMaxTextUnits;

// Numbers come out as Word, just like keywords. Other covers what the map has no use for, such as
// dictionary brackets, braces and broken hex strings; it still takes up a place as an operand.
enum class Kind { End, String, Name, Word, ArrayOpen, ArrayClose, Other };

struct Token {
    Kind kind = Kind::End;
    std::string text;       // string bytes, name or word
    bool too_long = false;  // a string longer than kMaxStringBytes
};

bool IsSpace(unsigned char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool IsDelimiter(unsigned char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The PostScript tokens of a CMap program, as far as the map needs them.
class Lexer {
public:
    explicit Lexer(std::string_view input) : _in(input) {}

    Token Next() {
        // A token pushed back comes out before any new input is read. There is one slot, so two
        // PushBack calls without a Next between them would lose the first token.
        if (_has_pending) {
            _has_pending = false;
            return std::move(_pending);
        }
        Token token;
        SkipSpace();
        // At the end of the input _at no longer moves, so further calls keep returning End and
        // nested loops can each see it.
        if (_at >= _in.size()) return token;
        const unsigned char c = static_cast<unsigned char>(_in[_at]);
        // The doubled brackets are tested before the single one; otherwise the << of a dictionary
        // would be read as the start of a hex string.
        if (c == '<' && _at + 1 < _in.size() && _in[_at + 1] == '<') {
            _at += 2;
            token.kind = Kind::Other;
        } else if (c == '>' && _at + 1 < _in.size() && _in[_at + 1] == '>') {
            _at += 2;
            token.kind = Kind::Other;
        } else if (c == '<') {
            ++_at;
            HexString(token);
        } else if (c == '(') {
            ++_at;
            LiteralString(token);
        } else if (c == '[') {
            ++_at;
            token.kind = Kind::ArrayOpen;
        } else if (c == ']') {
            ++_at;
            token.kind = Kind::ArrayClose;
        } else if (c == '/') {
            ++_at;
            // A name has its own kind, so that /beginbfchar is not taken for the keyword
            // beginbfchar.
            token.kind = Kind::Name;
            token.text = Regular();
        } else if (IsDelimiter(c)) {
            ++_at;
            token.kind = Kind::Other;
        } else {
            token.kind = Kind::Word;
            token.text = Regular();
        }
        return token;
    }

    void PushBack(Token token) {
        _pending = std::move(token);
        _has_pending = true;
    }

private:
    void SkipSpace() {
        while (_at < _in.size()) {
            const unsigned char c = static_cast<unsigned char>(_in[_at]);
            if (c == '%') {
                while (_at < _in.size() && _in[_at] != '\n' && _in[_at] != '\r') ++_at;
            } else if (IsSpace(c)) {
                ++_at;
            } else {
                break;
            }
        }
    }

    // Consumes the whole run but keeps 64 bytes at most. The keywords compared against are far
    // shorter, so a clipped word cannot match one by accident.
    std::string Regular() {
        const std::size_t start = _at;
        while (_at < _in.size() && !IsSpace(static_cast<unsigned char>(_in[_at])) &&
               !IsDelimiter(static_cast<unsigned char>(_in[_at])))
            ++_at;
        return std::string(_in.substr(start, std::min<std::size_t>(_at - start, 64)));
    }

    // Bytes past the limit are dropped but the string is still read to its end, so the next token
    // starts in the right place. The callers test too_long before they use the text.
    void Keep(Token& token, unsigned char byte) {
        if (token.text.size() < kMaxStringBytes)
            token.text.push_back(static_cast<char>(byte));
        else
            token.too_long = true;
    }

    // Hex digits up to '>'; blanks between them are allowed, an odd last
    // digit stands for its high half. Any other character ends the string.
    void HexString(Token& token) {
        token.kind = Kind::String;
        int high = -1;
        while (_at < _in.size()) {
            const unsigned char c = static_cast<unsigned char>(_in[_at++]);
            if (c == '>') break;
            if (IsSpace(c)) continue;
            const int value = HexValue(c);
            if (value < 0) {
                // The offending character is already consumed, so reading goes on behind it. The
                // changed kind makes the callers refuse the bytes gathered so far.
                token.kind = Kind::Other;
                break;
            }
            if (high < 0) {
                high = value;
            } else {
                Keep(token, static_cast<unsigned char>(high * 16 + value));
                high = -1;
            }
        }
        // For example <414> gives the bytes 0x41 and 0x40.
        if (high >= 0) Keep(token, static_cast<unsigned char>(high * 16));
    }

    void LiteralString(Token& token) {
        token.kind = Kind::String;
        // Balanced inner parentheses belong to the string: (a(b)c) yields the five bytes a(b)c,
        // and only the parenthesis that brings depth to 0 ends it. A string left open runs to the
        // end of the input.
        int depth = 1;
        while (_at < _in.size()) {
            unsigned char c = static_cast<unsigned char>(_in[_at++]);
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) return;
            } else if (c == '\\' && _at < _in.size()) {
                // An escaped character without a meaning of its own stands for itself, and since
                // it skips the tests above, \( and \) do not change depth.
                c = static_cast<unsigned char>(_in[_at++]);
                if (c >= '0' && c <= '7') {
                    int value = c - '0';
                    // Up to three octal digits in all: \101 is 65, the letter A. \777 is 511, of
                    // which the mask below keeps 255.
                    for (int i = 0; i < 2 && _at < _in.size() && _in[_at] >= '0' && _in[_at] <= '7'; ++i)
                        value = value * 8 + (_in[_at++] - '0');
                    c = static_cast<unsigned char>(value & 0xFF);
                } else if (c == 'n') {
                    c = '\n';
                } else if (c == 'r') {
                    c = '\r';
                } else if (c == 't') {
                    c = '\t';
                } else if (c == 'b') {
                    c = '\b';
                } else if (c == 'f') {
                    c = '\f';
                } else if (c == '\r' || c == '\n') {
                    continue;  // a line continuation
                }
            }
            Keep(token, c);
        }
    }

    std::string_view _in;
    std::size_t _at = 0;
    Token _pending;
    bool _has_pending = false;
};

bool IsCode(const Token& token) {
    return token.kind == Kind::String && !token.too_long && !token.text.empty() &&
           token.text.size() <= kMaxCodeBytes;
}

// Big-endian: the bytes 01 02 give 0x0102, or 258. Callers check IsCode first, since more than
// four bytes would shift the leading ones out. Leading zeros vanish here, so the byte count has to
// travel beside the value.
std::uint32_t CodeOf(const std::string& bytes) {
    std::uint32_t code = 0;
    for (const char c : bytes) code = code << 8 | static_cast<unsigned char>(c);
    return code;
}

// A destination's bytes as UTF-16BE. A single byte (some producers write
// <20>) stands for itself; an odd last byte of a longer string is dropped.
std::u16string Utf16Of(const std::string& bytes) {
    std::u16string text;
    if (bytes.size() == 1) {
        text.push_back(static_cast<unsigned char>(bytes[0]));
        return text;
    }
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                             static_cast<unsigned char>(bytes[i + 1])));
    return text;
}

// `base` with its last code point moved on by `step`, the way a bfrange
// destination counts up: 1, or 0 for a point among the surrogates, or -1
// past U+10FFFF.
int Stepped(const std::u16string& base, std::uint32_t step, std::u16string& out) {
    out = base;
    if (out.empty()) return -1;
    std::size_t start = out.size() - 1;
    std::uint32_t last = out[start];
    // A trailing surrogate pair counts as one code point. D83D DE00 is 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600, and a step of 1 gives U+1F601, written back as D83D DE01.
    if (out.size() >= 2 && last >= 0xDC00 && last <= 0xDFFF && out[start - 1] >= 0xD800 && out[start - 1] <= 0xDBFF) {
        --start;
        last = 0x10000 + ((static_cast<std::uint32_t>(out[start]) - 0xD800) << 10) + (last - 0xDC00);
    }
    // Added in 64 bits, so that a large step cannot wrap round and pass the test below.
    const std::uint64_t point = static_cast<std::uint64_t>(last) + step;
    if (point > 0x10FFFF) return -1;
    if (point >= 0xD800 && point <= 0xDFFF) return 0;
    // Drops the last code point, one unit or two, and keeps the text before it. The new point may
    // need a different number of units: FFFF stepped by 1 becomes the pair D800 DC00.
    out.resize(start);
    if (point >= 0x10000) {
        out.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(point));
    }
    return 1;
}

// Reads the entries of one begin...end block; false when the block does
// not close with its end keyword. Another keyword ends it too and is read
// again by the caller: a map that leaves a block open loses that block's
// tail, not the blocks after it.
template <typename Entry>
bool Block(Lexer& lexer, const char* end, Entry entry) {
    for (;;) {
        Token token = lexer.Next();
        if (token.kind == Kind::End) return false;
        if (token.kind == Kind::Word) {
            if (token.text == end) return true;
            // A number is a Word too, so a stray one inside a block also ends it. Without the push
            // back, a begin keyword met here would be lost and its block skipped.
            lexer.PushBack(std::move(token));
            return false;
        }
        entry(lexer, token);
    }
}

// The next token of an entry, or false (pushed back) at a keyword.
bool Operand(Lexer& lexer, Token& token) {
    // The pushed back token reaches Block next, which then ends the block. This way an entry cut
    // off halfway does not swallow the end keyword.
    token = lexer.Next();
    if (token.kind == Kind::Word || token.kind == Kind::End) {
        lexer.PushBack(std::move(token));
        return false;
    }
    return true;
}

}  // namespace cmap
}  // namespace

void TS_PDFCMap::Note(const char* problem) {
    // Each kind once: a hostile map may repeat one fault a million times.
    if (std::find(_noted.begin(), _noted.end(), problem) != _noted.end()) return;
    _noted.push_back(problem);
    if (!_problem.empty()) _problem += "; ";
    _problem += problem;
}

void TS_PDFCMap::AddRange(const std::string& low, const std::string& high) {
    if (low.size() != high.size() || low.empty() || low.size() > cmap::kMaxCodeBytes) {
        Note("a code space range with bounds of unequal or bad length");
        return;
    }
    // Bounds both the memory used and the work of CodeLength, which walks the ranges once per
    // candidate length.
    if (_ranges.size() >= kMaxCodespaceRanges) {
        Note("more than 256 code space ranges");
        return;
    }
    Range range{static_cast<unsigned>(low.size()), {}, {}};
    // The length is checked above; copied whole, so that the optimiser sees
    // the bound (a byte loop made GCC warn of an overflow it cannot reach).
    std::memcpy(range.low, low.data(), low.size());
    std::memcpy(range.high, high.data(), high.size());
    _ranges.push_back(range);
}

bool TS_PDFCMap::Add(std::uint32_t code, unsigned length, const std::u16string& text) {
    if (_entries.size() >= _max) {
        Note("more codes than one map may hold");
        // Stops the loop in Read. The limit counts entries as they are read, including repeats of
        // a code that are removed later.
        _full = true;
        return false;
    }
    // True here means go on, not stored: the code stays without a mapping. The upper bound matters
    // because Stepped can lengthen a text by one unit.
    if (text.empty() || text.size() > kMaxTextUnits) return true;
    // The length sits above the 32 bits of the code, so <20> and <0020> get the different keys
    // 0x100000020 and 0x200000020. The text is held as an offset because _texts may move as it
    // grows.
    _entries.push_back(Entry{static_cast<std::uint64_t>(length) << 32 | code, static_cast<std::uint32_t>(_texts.size()),
                             static_cast<std::uint32_t>(text.size())});
    _texts += text;
    return true;
}

void TS_PDFCMap::Read(std::string_view program, std::size_t maxMappings) {
    _max = std::min(maxMappings, kMaxMappings);
    cmap::Lexer lexer(program);
    using cmap::Kind;
    using cmap::Token;
    for (Token token = lexer.Next(); token.kind != Kind::End && !_full; token = lexer.Next()) {
        // The entry count written before a begin keyword is skipped here like any other word;
        // blocks end by keyword, not by count.
        if (token.kind != Kind::Word) continue;
        bool closed = true;
        if (token.text == "begincodespacerange") {
            closed = cmap::Block(lexer, "endcodespacerange", [this](cmap::Lexer& in, const Token& low) {
                Token high;
                if (!cmap::Operand(in, high)) {
                    Note("an entry without all its operands");
                    return;
                }
                if (low.kind == Kind::String && high.kind == Kind::String && !low.too_long && !high.too_long)
                    AddRange(low.text, high.text);
                else
                    Note("a code space range that is not two strings");
            });
        } else if (token.text == "beginbfchar") {
            closed = cmap::Block(lexer, "endbfchar", [this](cmap::Lexer& in, const Token& source) {
                Token target;
                if (!cmap::Operand(in, target)) {
                    Note("an entry without all its operands");
                    return;
                }
                // Tested after both operands are read, so a bad source still uses up its target
                // and the following pairs stay in step.
                if (!cmap::IsCode(source) || target.kind != Kind::String || target.too_long) {
                    Note("a bfchar entry that is not a code and a text");
                    return;
                }
                Add(cmap::CodeOf(source.text), static_cast<unsigned>(source.text.size()), cmap::Utf16Of(target.text));
            });
        } else if (token.text == "beginbfrange") {
            closed = cmap::Block(lexer, "endbfrange", [this](cmap::Lexer& in, const Token& low) {
                Token high;
                Token target;
                if (!cmap::Operand(in, high) || !cmap::Operand(in, target)) {
                    Note("an entry without all its operands");
                    return;
                }
                // The array is read to its end before the bounds are judged; otherwise the
                // elements of a refused entry would be taken for new entries.
                std::vector<Token> targets;
                if (target.kind == Kind::ArrayOpen) {
                    // Destinations one by one; the array ends at its bracket
                    // or at a keyword (a bracket left open).
                    for (;;) {
                        Token element = in.Next();
                        if (element.kind == Kind::ArrayClose || element.kind == Kind::End) break;
                        if (element.kind == Kind::Word) {
                            in.PushBack(std::move(element));
                            break;
                        }
                        // Elements past the limit are read but not stored, so the lexer still
                        // reaches the closing bracket.
                        if (targets.size() < cmap::kMaxRangeCodes) targets.push_back(std::move(element));
                    }
                } else if (target.kind != Kind::String || target.too_long) {
                    Note("a bfrange entry without a text or an array of texts");
                    return;
                }
                if (!cmap::IsCode(low) || !cmap::IsCode(high) || low.text.size() != high.text.size()) {
                    Note("a bfrange entry whose bounds are not codes of one length");
                    return;
                }
                const unsigned length = static_cast<unsigned>(low.text.size());
                const std::uint32_t first = cmap::CodeOf(low.text);
                const std::uint32_t last = cmap::CodeOf(high.text);
                if (last < first) {
                    Note("a bfrange entry whose end comes before its start");
                    return;
                }
                // Needs 64 bits: the range 00000000 to FFFFFFFF holds 2^32 codes, which would wrap
                // to 0 in 32.
                std::uint64_t count = static_cast<std::uint64_t>(last) - first + 1;
                if (count > cmap::kMaxRangeCodes) {
                    Note("a bfrange entry of more than 65536 codes cut short");
                    count = cmap::kMaxRangeCodes;
                }
                if (target.kind == Kind::ArrayOpen) {
                    for (std::size_t i = 0; i < targets.size() && i < count; ++i) {
                        const Token& element = targets[i];
                        // An unusable element keeps its place. From code 05, [<0041> /x <0043>]
                        // maps 05 to A and 07 to C and leaves 06 unmapped. Codes without an
                        // element stay unmapped as well.
                        if (element.kind != Kind::String || element.too_long) continue;
                        if (!Add(first + static_cast<std::uint32_t>(i), length, cmap::Utf16Of(element.text))) return;
                    }
                    return;
                }
                const std::u16string base = cmap::Utf16Of(target.text);
                std::u16string text;
                for (std::uint32_t i = 0; i < count; ++i) {
                    const int step = cmap::Stepped(base, i, text);
                    if (step < 0) {
                        Note("a bfrange entry whose text counts past U+10FFFF");
                        // Points only grow with i, so no later step could succeed.
                        break;
                    }
                    if (step == 0) {
                        Note("a bfrange entry whose text counts into the surrogates");
                        // Later steps can come out on the far side: from U+D7FF, steps 1 to 2048
                        // are skipped and step 2049 gives U+E000.
                        continue;
                    }
                    if (!Add(first + i, length, text)) return;
                }
            });
        }
        if (!closed && !_full) Note("a block of entries without its end keyword");
    }
    // A later entry for the same code holds over an earlier one.
    std::stable_sort(_entries.begin(), _entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        // The stable sort keeps equal keys in reading order, so the last of a run is the latest
        // entry. Texts of dropped entries stay in _texts unused, which leaves the other offsets
        // valid.
        if (i + 1 < _entries.size() && _entries[i + 1].key == _entries[i].key) continue;
        _entries[kept++] = _entries[i];
    }
    _entries.resize(kept);
    // all_of is true for an empty list, hence the separate test for having ranges at all.
    _two_byte_space = !_ranges.empty() && std::all_of(_ranges.begin(), _ranges.end(),
                                                       [](const Range& range) { return range.length == 2; });
}

// Returns 0 only without ranges or without bytes; otherwise the result is between 1 and size, so a
// caller stepping by it moves forward and stays within the buffer.
unsigned TS_PDFCMap::CodeLength(const unsigned char* bytes, std::size_t size) const {
    if (_ranges.empty() || size == 0) return 0;
    unsigned shortest = cmap::kMaxCodeBytes;
    // Shorter lengths are tried first, so a one-byte range wins over a longer one that also fits.
    for (unsigned length = 1; length <= cmap::kMaxCodeBytes && length <= size; ++length) {
        for (const Range& range : _ranges) {
            if (range.length != length) continue;
            bool inside = true;
            for (unsigned i = 0; i < length && inside; ++i)
                inside = bytes[i] >= range.low[i] && bytes[i] <= range.high[i];
            if (inside) return length;
        }
    }
    // No range holds the bytes: they count as one code of the shortest length.
    for (const Range& range : _ranges) shortest = std::min(shortest, range.length);
    return static_cast<unsigned>(std::min<std::size_t>(shortest, size));
}

bool TS_PDFCMap::Text(std::uint32_t code, unsigned length, std::u16string_view& text) const {
    if (_entries.empty()) return false;
    if (Find(static_cast<std::uint64_t>(length) << 32 | code, text)) return true;
    // When all ranges are two bytes long, a lone last byte gets length 1 from CodeLength. It is
    // looked up as the two-byte code of the same value, so 41 finds the entry for <0041>.
    return length == 1 && _two_byte_space && Find(std::uint64_t{2} << 32 | code, text);
}

// Relies on entries sorted by key, as Read leaves them. On success the view points into _texts, so
// it is good only while the map lives and is not changed; on failure text is left as it was.
bool TS_PDFCMap::Find(std::uint64_t key, std::u16string_view& text) const {
    const auto found = std::lower_bound(_entries.begin(), _entries.end(), key,
                                        [](const Entry& entry, std::uint64_t k) { return entry.key < k; });
    if (found == _entries.end() || found->key != key) return false;
    text = std::u16string_view(_texts).substr(found->offset, found->units);
    return true;
}

}  // namespace halvorn
