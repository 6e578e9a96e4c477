#include "tessarin/inputs/email/ts_email_structure.h"

#include <mimetic/mimetic.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "tessarin/inputs/email/ts_email_parser.h"

namespace halvorn {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

bool NameChar(char c) { return c > 32 && c < 127 && c != ':'; }

bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// [begin, end) of s without the white space at both ends.
void Trim(const std::string& s, std::size_t& begin, std::size_t& end) {
    while (begin < end && Space(s[begin])) ++begin;
    while (end > begin && Space(s[end - 1])) --end;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// %XX escapes undone; a '%' without two hex digits stays.
std::string Unescaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int high = s[i] == '%' && i + 2 < s.size() ? Hex(s[i + 1]) : -1;
        const int low = high >= 0 ? Hex(s[i + 2]) : -1;
        if (low < 0) {
            out.push_back(s[i]);
            continue;
        }
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

// Bytes in `charset` as UTF-8: ASCII as it is, a charset ICU does not know
// byte for byte as Latin-1 (as Python keeps the octets then).
std::string InCharset(const std::string& bytes, const std::string& charset) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = charset.empty() ? nullptr : ucnv_open(charset.c_str(), &status);
    if (U_FAILURE(status) || converter == nullptr) return Latin1ToUtf8(bytes);
    ucnv_close(converter);
    std::string out;
    icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), charset.c_str()).toUTF8String(out);
    return out;
}

// The continuation number of an RFC 2231 name "base*", "base*N" or
// "base*N*" (empty for "base*"), as decimal digits without leading zeros
// (a number of any length, as Python reads it), and whether its value is
// percent-encoded; false for any other name.
bool Continuation(std::string_view name, std::string_view base, std::string& number, bool& encoded) {
    if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0 || name[base.size()] != '*')
        return false;
    std::string_view rest = name.substr(base.size() + 1);
    encoded = rest.empty() || rest.back() == '*';
    number.clear();
    if (rest.empty()) return true;
    if (rest.back() == '*') rest.remove_suffix(1);
    if (rest.empty() || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const std::size_t first = std::min(rest.find_first_not_of('0'), rest.size() - 1);
    number.assign(rest.substr(first));
    return true;
}

// A base name as RFC 2231 continuations have it: word characters only.
bool WordName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// One line of the message: its text [begin, end) and its line end [end,
// next). As the library reads them, a line ends at CR or LF, and the other
// of the two right after belongs to the same line end.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
    std::size_t size() const { return end - begin; }
};

Line LineAt(const std::string& s, std::size_t at) {
    const std::size_t n = s.size();
    std::size_t end = at;
    while (end < n && s[end] != '\n' && s[end] != '\r') ++end;
    std::size_t next = end;
    if (next < n) {
        const char c = s[next++];
        if (next < n && s[next] == (c == '\r' ? '\n' : '\r')) ++next;
    }
    return {at, end, next};
}

// How the library's header reader takes a line that does not start with a
// blank: a field (the position of its colon), a line it ignores (a colon
// first), or the first line of the body.
enum class HeaderLine { kField, kIgnored, kBody };

HeaderLine Classify(const std::string& s, const Line& line, std::size_t& colon) {
    bool blank = false;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        const char c = s[i];
        if (c == ':') {
            colon = i;
            return i == line.begin ? HeaderLine::kIgnored : HeaderLine::kField;
        }
        if (Blank(c)) {
            blank = true;
        } else if (!NameChar(c) || blank) {
            return HeaderLine::kBody;
        }
    }
    return HeaderLine::kBody;
}

// A multipart whose delimiters are being read.
struct Multipart {
    std::string match;  // "--" and the boundary as written; empty when none
    std::string emit;   // what its delimiter lines become
    unsigned level;     // nesting level of the multipart itself
    bool digest;        // its parts are messages by default
};

class Preparer {
public:
    Preparer(const std::string& in, TS_EmailPrepared& prepared, std::size_t bodyLimit)
        : _in(in), _out(prepared.text), _prepared(prepared), _bodyLimit(bodyLimit) {}

    void Run() {
        _out.clear();
        _out.reserve(std::min(_in.size(), _bodyLimit + (std::size_t(1) << 20)) + 64);
        StartHeader(0, false);
        std::size_t at = 0;
        while (at < _in.size() && !_prepared.cutBody) {
            if (!_header && _open.empty()) {
                // No delimiter can matter any more: the rest, within the bound.
                const std::size_t room = _bodyLimit - _bodyBytes;
                if (_in.size() - at <= room) {
                    _out.append(_in, at, std::string::npos);
                } else {
                    // Whole lines only.
                    std::size_t keep = room;
                    while (keep > 0 && _in[at + keep - 1] != '\n' && _in[at + keep - 1] != '\r') --keep;
                    _out.append(_in, at, keep);
                    Cut();
                }
                break;
            }
            const Line line = LineAt(_in, at);
            if (_header)
                HeaderLineIn(line);
            else
                BodyLine(line);
            at = line.next;
            ++_lineNumber;
        }
        if (_header) EndField();
    }

private:
    void StartHeader(unsigned level, bool digestPart) {
        _header = true;
        _level = level;
        _digestPart = digestPart;
        _firstLine = true;
        _inField = false;
        _haveType = false;
        _typeView.clear();
        _headerLine = _lineNumber;
    }

    void AppendLineEnd(const Line& line) {
        if (line.next > line.end)
            _out.append(_in, line.end, line.next - line.end);
        else
            _out.push_back('\n');
    }

    void HeaderLineIn(const Line& line) {
        const bool first = _firstLine;
        _firstLine = false;
        // An mbox envelope line, as mail programs save a message with it.
        if (first && _in.compare(line.begin, 5, "From ") == 0) return;
        if (line.size() == 0) {
            EndField();
            EndHeader();
            AppendLineEnd(line);
            return;
        }
        if (Blank(_in[line.begin])) {
            if (_inField) {
                FieldText(line, line.begin, false);
                return;
            }
            EndField();
            BodyStartsAt(line);
            return;
        }
        std::size_t colon = 0;
        const HeaderLine kind = Classify(_in, line, colon);
        EndField();
        if (kind == HeaderLine::kBody || colon - line.begin >= TS_EmailStructure::kFieldLimit) {
            BodyStartsAt(line);
            return;
        }
        _inField = true;
        _fieldUsed = 0;
        _fieldCut = false;
        _fieldStart = _out.size();
        std::size_t nameEnd = colon;
        while (nameEnd > line.begin && Blank(_in[nameEnd - 1])) --nameEnd;
        _fieldIsType = kind == HeaderLine::kField && !_haveType &&
                       TS_EmailStructure::Same(std::string_view(_in).substr(line.begin, nameEnd - line.begin), "content-type");
        FieldText(line, colon + 1, true);
    }

    // A line of the current field, at most up to the field's bound; `from`
    // is where its value starts (after the colon, or the line itself).
    void FieldText(const Line& line, std::size_t from, bool first) {
        if (_fieldCut) return;  // the rest of a cut field's folded lines
        std::size_t keep = line.size();
        const std::size_t room = TS_EmailStructure::kFieldLimit - _fieldUsed;
        if (keep > room) {
            keep = room;
            // Not inside a UTF-8 sequence.
            while (keep > 0 && (static_cast<unsigned char>(_in[line.begin + keep]) & 0xC0) == 0x80) --keep;
            if (first && line.begin + keep < from) keep = from - line.begin;  // the colon stays
            _fieldCut = true;
            _prepared.cutField = true;
            // A folded line cut to nothing is left out: empty, it would end the header.
            if (!first && keep == 0) return;
        }
        _fieldUsed += keep;
        _out.append(_in, line.begin, keep);
        AppendLineEnd(line);
        if (!_fieldIsType) return;
        // The value as the library joins it: leading blanks of each line
        // dropped, one blank for each fold.
        std::size_t p = first ? from : line.begin;
        while (p < line.begin + keep && Blank(_in[p])) ++p;
        if (!first) _typeView.push_back(' ');
        _typeView.append(_in, p, line.begin + keep - p);
    }

    void EndField() {
        if (!_inField) return;
        _inField = false;
        if (_fieldIsType) {
            _haveType = true;
            _typeStart = _fieldStart;
            _typeEnd = _out.size();
            _fieldIsType = false;
        }
    }

    // A header line that is no field: the header ends before it, and it is
    // read again as the first line of what follows.
    void BodyStartsAt(const Line& line) {
        EndHeader();
        _out.push_back('\n');
        if (_header)
            HeaderLineIn(line);
        else
            BodyLine(line);
    }

    void SetType(const std::string& value) {
        const std::string field = "Content-Type: " + value + "\n";
        if (_haveType)
            _out.replace(_typeStart, _typeEnd - _typeStart, field);
        else
            _out += field;
    }

    // What follows the header, as the library decides it from the
    // Content-Type: parts, an enclosed message's header, or a body.
    void EndHeader() {
        _header = false;
        mimetic::ContentType type(_haveType ? _typeView : std::string());
        const bool multipart = _haveType && TS_EmailStructure::Same(type.type(), "multipart");
        const bool message = _haveType ? TS_EmailStructure::Same(type.type(), "message") &&
                                             TS_EmailStructure::Same(type.subtype(), "rfc822")
                                       : _digestPart;
        if ((multipart || message) && _level >= TS_EmailStructure::kMaxDepth) {
            if (_prepared.deepLine == 0) _prepared.deepLine = _headerLine + 1;
            SetType("application/octet-stream");
            return;
        }
        if (multipart) {
            // Every boundary is replaced, so that delimiter lines are found
            // whole, as RFC 2046 has them, and not by their start as the
            // library finds them (where a boundary that starts a line of a
            // body, or another boundary, would take that line).
            // The boundary as Python reads it: RFC 2231 and encoded words
            // decoded, trailing blanks dropped. Each of its forms leaves the
            // field; the library reads only the plain one put in their place.
            std::string boundary = TS_EmailStructure::Parameter(_typeView, "boundary");
            while (!boundary.empty() && Space(boundary.back())) boundary.pop_back();
            const std::string fresh = Fresh();
            _prepared.boundaries.emplace(fresh, boundary);
            std::string value;
            std::size_t kept = 0;
            for (const TS_EmailStructure::RawParameter& p : TS_EmailStructure::Parameters(_typeView)) {
                if (!TS_EmailStructure::IsParameter(p.name, "boundary")) continue;
                value.append(_typeView, kept, p.begin - 1 - kept);
                kept = p.end;
            }
            value.append(_typeView, kept, std::string::npos);
            SetType(value + "; boundary=\"" + fresh + "\"");
            _open.push_back(
                {boundary.empty() ? std::string() : "--" + boundary, "--" + fresh, _level,
                 TS_EmailStructure::Same(type.subtype(), "digest")});
            return;
        }
        if (message) {
            if (!_haveType) SetType("message/rfc822");
            StartHeader(_level + 1, false);
        }
    }

    void BodyLine(const Line& line) {
        const std::size_t n = line.size();
        if (n >= 2 && _in[line.begin] == '-' && _in[line.begin + 1] == '-') {
            // The innermost multipart first.
            for (std::size_t k = _open.size(); k-- > 0;) {
                const std::string& match = _open[k].match;
                if (match.empty() || n < match.size() || _in.compare(line.begin, match.size(), match) != 0) continue;
                const std::size_t after = line.begin + match.size();
                const bool closing = n >= match.size() + 2 && _in[after] == '-' && _in[after + 1] == '-';
                // Nothing after the boundary but "--" and blanks.
                std::size_t p = after + (closing ? 2 : 0);
                while (p < line.end && Blank(_in[p])) ++p;
                if (p != line.end) continue;
                while (_open.size() > k + 1) {
                    _out += _open.back().emit + "--\n";
                    _open.pop_back();
                }
                const Multipart part = _open.back();
                _out += part.emit;
                if (closing) _out += "--";
                AppendLineEnd(line);
                if (closing)
                    _open.pop_back();
                else
                    StartHeader(part.level + 1, part.digest);
                return;
            }
        }
        // Body lines count against the bound; the line that would pass it
        // and all after it are left out, the open multiparts closed.
        const std::size_t bytes = line.next - line.begin;
        if (bytes > _bodyLimit - _bodyBytes) {
            Cut();
            return;
        }
        _bodyBytes += bytes;
        _out.append(_in, line.begin, bytes);
    }

    void Cut() {
        _prepared.cutBody = true;
        if (!_out.empty() && _out.back() != '\n' && _out.back() != '\r') _out.push_back('\n');
        while (!_open.empty()) {
            _out += _open.back().emit + "--\n";
            _open.pop_back();
        }
    }

    // A boundary that occurs nowhere in the message: a prefix that does not
    // occur in it, found in one pass, and the count of boundaries so far.
    std::string Fresh() {
        if (_freshPrefix.empty()) {
            static const std::string kMark = "=_tessarin";
            std::vector<bool> used;
            for (std::size_t at = _in.find(kMark); at != std::string::npos; at = _in.find(kMark, at + kMark.size())) {
                std::size_t p = at + kMark.size();
                std::size_t number = 0;
                std::size_t digits = 0;
                for (; p < _in.size() && digits < 9 && _in[p] >= '0' && _in[p] <= '9'; ++p, ++digits)
                    number = number * 10 + static_cast<std::size_t>(_in[p] - '0');
                if (digits > 0 && number < (std::size_t(1) << 24)) {
                    if (used.size() <= number) used.resize(number + 1, false);
                    used[number] = true;
                }
            }
            std::size_t free = 0;
            while (free < used.size() && used[free]) ++free;
            _freshPrefix = kMark + std::to_string(free) + "_";
        }
        return _freshPrefix + std::to_string(_freshCount++) + "=";
    }

    const std::string& _in;
    std::string& _out;
    TS_EmailPrepared& _prepared;
    const std::size_t _bodyLimit;
    std::size_t _bodyBytes = 0;  // body lines so far, delimiter lines aside
    std::vector<Multipart> _open;  // innermost last
    unsigned _lineNumber = 0;      // of the line being read, from 0
    std::string _freshPrefix;
    std::size_t _freshCount = 0;

    // The header block being read.
    bool _header = true;
    unsigned _level = 0;
    bool _digestPart = false;
    bool _firstLine = true;
    unsigned _headerLine = 0;
    bool _haveType = false;
    std::size_t _typeStart = 0;
    std::size_t _typeEnd = 0;
    std::string _typeView;

    // The field being read.
    bool _inField = false;
    bool _fieldIsType = false;
    bool _fieldCut = false;
    std::size_t _fieldUsed = 0;
    std::size_t _fieldStart = 0;
};

}  // namespace

std::vector<TS_EmailStructure::RawParameter> TS_EmailStructure::Parameters(const std::string& field) {
    std::vector<RawParameter> out;
    // The first segment is the type itself.
    std::size_t at = 0;
    bool first = true;
    for (;;) {
        // A semicolon inside an open quote does not end the segment.
        std::size_t end = at;
        unsigned quotes = 0;
        for (; end < field.size(); ++end) {
            const char c = field[end];
            if (c == '\\' && end + 1 < field.size() && field[end + 1] == '"') {
                ++end;
            } else if (c == '"') {
                ++quotes;
            } else if (c == ';' && quotes % 2 == 0) {
                break;
            }
        }
        if (!first) {
            RawParameter p;
            p.begin = at;
            p.end = end;
            const std::size_t eq = field.find('=', at);
            std::size_t nameBegin = at;
            std::size_t nameEnd = eq < end ? eq : end;
            Trim(field, nameBegin, nameEnd);
            for (std::size_t i = nameBegin; i < nameEnd; ++i)
                p.name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(field[i]))));
            if (eq < end) {
                std::size_t valueBegin = eq + 1;
                std::size_t valueEnd = end;
                Trim(field, valueBegin, valueEnd);
                std::string value = field.substr(valueBegin, valueEnd - valueBegin);
                if (value.size() > 1 && value.front() == '"' && value.back() == '"') {
                    p.quoted = true;
                    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
                        if (value[i] == '\\' && i + 2 < value.size() && (value[i + 1] == '\\' || value[i + 1] == '"'))
                            ++i;
                        p.value.push_back(value[i]);
                    }
                } else if (value.size() > 1 && value.front() == '<' && value.back() == '>') {
                    p.value = value.substr(1, value.size() - 2);
                } else {
                    p.value = value;
                }
            }
            out.push_back(std::move(p));
        }
        first = false;
        if (end >= field.size()) break;
        at = end + 1;
    }
    return out;
}

bool TS_EmailStructure::IsParameter(std::string_view name, std::string_view base) {
    std::string number;
    bool encoded = false;
    return name == base || Continuation(name, base, number, encoded);
}

std::string TS_EmailStructure::Parameter(const std::string& field, std::string_view name, bool* found) {
    const std::vector<RawParameter> parameters = Parameters(field);
    const RawParameter* plain = nullptr;
    // A piece's number orders as a number: by its count of digits, then
    // by the digits ("base*" first, with none).
    std::vector<std::tuple<std::size_t, std::string, std::string, bool>> pieces;
    for (const RawParameter& p : parameters) {
        std::string number;
        bool encoded = false;
        if (p.name == name) {
            if (plain == nullptr) plain = &p;
        } else if (WordName(name) && Continuation(p.name, name, number, encoded)) {
            pieces.emplace_back(number.size(), number, p.value, encoded);
        }
    }
    if (found != nullptr) *found = plain != nullptr || !pieces.empty();
    if (pieces.empty()) {
        if (plain == nullptr) return std::string();
        // Encoded words inside a quoted value are decoded, as Python's
        // default policy decodes them.
        if (!plain->quoted || plain->value.find("=?") == std::string::npos) return plain->value;
        std::string decoded;
        TS_EmailParser::DecodeHeader(plain->value).toUTF8String(decoded);
        return decoded;
    }
    std::sort(pieces.begin(), pieces.end());
    std::string joined;
    bool extended = false;
    for (const auto& piece : pieces) {
        if (std::get<3>(piece)) {
            joined += Unescaped(std::get<2>(piece));
            extended = true;
        } else {
            joined += std::get<2>(piece);
        }
    }
    if (!extended) return joined;
    // charset'language'text; without both quotes, all of it is text.
    const std::size_t tick1 = joined.find('\'');
    const std::size_t tick2 = tick1 == std::string::npos ? std::string::npos : joined.find('\'', tick1 + 1);
    if (tick2 == std::string::npos) return InCharset(joined, "us-ascii");
    return InCharset(joined.substr(tick2 + 1), joined.substr(0, tick1));
}

bool TS_EmailStructure::Same(std::string_view value, std::string_view literal) {
    if (value.size() != literal.size()) return false;
    for (std::size_t i = 0; i < value.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(value[i])) != std::tolower(static_cast<unsigned char>(literal[i])))
            return false;
    return true;
}

const std::string& TS_EmailStructure::Original(const TS_EmailPrepared& prepared, const std::string& boundary) {
    const auto found = prepared.boundaries.find(boundary);
    return found == prepared.boundaries.end() ? boundary : found->second;
}

std::size_t TS_EmailStructure::_max_body = TS_EmailStructure::kBodyLimit;

void TS_EmailStructure::Prepare(const std::string& raw, TS_EmailPrepared& prepared) {
    prepared = TS_EmailPrepared();
    prepared.bodyLimit = _max_body;
    Preparer(raw, prepared, prepared.bodyLimit).Run();
}

}  // namespace halvorn
