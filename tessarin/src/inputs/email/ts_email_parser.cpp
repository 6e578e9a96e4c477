#include "tessarin/inputs/email/ts_email_parser.h"

#include <mimetic/mimetic.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/objects.h>
#include <unicode/ucnv.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/inputs/email/ts_email_structure.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/inputs/ts_named_pipe.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/common/ts_unicode_converter.h"

namespace halvorn {

namespace {

// Parts nested deeper than this are not walked; the message's structure is
// bounded the same way before the library parses it.
constexpr unsigned kMaxPartDepth = TS_EmailStructure::kMaxDepth;

bool SameText(const std::string& a, const char* b) { return TS_EmailStructure::Same(a, b); }

// The library's own multipart test compares its type with a C string as
// its operator== does; this one does not read past the literal.
bool IsMultipart(const mimetic::ContentType& type) { return SameText(type.type(), "multipart"); }

// A header field's typed value, parsed from the field's text apart from the
// header; a missing field gives the type's default, as mimetic's own
// accessors do. Those accessors replace the field's cached value by freeing
// it first and parsing after, so a parse that throws (an address list can)
// would leave the header holding freed memory for its destructor.
template <typename T>
T FieldValue(const mimetic::Header& header, const char* name) {
    if (!header.hasField(name)) return T();
    return T(header.field(name).value());
}

// A parameter of a header field as Python's email reads it (RFC 2231 and
// encoded words decoded); empty when the field or the parameter is missing.
std::string Param(const mimetic::Header& header, const char* field, const char* name) {
    if (!header.hasField(field)) return std::string();
    return TS_EmailStructure::Parameter(header.field(field).value(), name);
}

// The entity's content type; text/plain when it has none, as RFC 2045 has
// it (a body part that begins with a blank line has none). A digest's
// parts without one are marked message/rfc822 before parsing.
mimetic::ContentType TypeOf(const mimetic::MimeEntity& entity) {
    if (!entity.header().hasField("Content-Type")) return mimetic::ContentType("text", "plain");
    return mimetic::ContentType(entity.header().field("Content-Type").value());
}

bool IsAttachment(const mimetic::MimeEntity& entity) {
    return SameText(FieldValue<mimetic::ContentDisposition>(entity.header(), "Content-Disposition").type(),
                    "attachment");
}

bool IsText(const mimetic::ContentType& type, const char* subtype) {
    return SameText(type.type(), "text") && SameText(type.subtype(), subtype);
}

// ------------------------------------------------------------ encoded words

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool DecodeB(const std::string& text, std::string& bytes) {
    unsigned bits = 0;
    int count = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '='; ++i) {
        const int v = Base64Value(text[i]);
        if (v < 0) return false;
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    for (; i < text.size(); ++i)
        if (text[i] != '=') return false;  // only padding after the first '='
    return true;
}

bool DecodeQ(const std::string& text, std::string& bytes) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            bytes.push_back(' ');
        } else if (text[i] == '=') {
            const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
            const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
            if (low < 0) return false;
            bytes.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return true;
}

// `bytes` converted from `charset` into `out`; false when ICU does not know
// the charset, so that the caller can fall back.
bool FromCharset(const std::string& bytes, const std::string& charset, icu::UnicodeString& out) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charset.c_str(), &status);
    if (U_FAILURE(status) || converter == nullptr) return false;
    ucnv_close(converter);
    out = icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), charset.c_str());
    return true;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool ValidUtf8(const std::string& bytes) {
    TS_Utf8Tally tally;
    tally.Feed(bytes.data(), bytes.size());
    tally.Finish();
    return tally._invalid == 0;
}

// The encoded word "=?charset?B|Q?text?=" at `at`, decoded into `out`, and
// the position after it; false when there is none there or it cannot be
// decoded (a bad encoding), so that it stays as written. A charset ICU does
// not know is added to `unknown`, and its bytes are read as UTF-8 when they
// are UTF-8, else as windows-1252.
bool EncodedWord(const std::string& raw, std::size_t at, icu::UnicodeString& out, std::size_t& end,
                 std::vector<std::string>* unknown) {
    if (raw.compare(at, 2, "=?") != 0) return false;
    const std::size_t q1 = raw.find('?', at + 2);
    if (q1 == std::string::npos || q1 + 3 > raw.size() || raw[q1 + 2] != '?') return false;
    const std::size_t q3 = raw.find('?', q1 + 3);
    if (q3 == std::string::npos || q3 + 1 >= raw.size() || raw[q3 + 1] != '=') return false;
    std::string charset = raw.substr(at + 2, q1 - at - 2);
    const std::string text = raw.substr(q1 + 3, q3 - q1 - 3);
    if (charset.empty() || std::any_of(charset.begin(), charset.end(), Blank) ||
        std::any_of(text.begin(), text.end(), Blank))
        return false;
    charset = charset.substr(0, charset.find('*'));  // RFC 2231 adds "*language"
    std::string bytes;
    const char encoding = raw[q1 + 1];
    if (encoding == 'B' || encoding == 'b') {
        if (!DecodeB(text, bytes)) return false;
    } else if (encoding == 'Q' || encoding == 'q') {
        if (!DecodeQ(text, bytes)) return false;
    } else {
        return false;
    }
    if (!FromCharset(bytes, charset, out)) {
        // A few names are enough to tell.
        if (unknown != nullptr && unknown->size() < 4 &&
            std::find(unknown->begin(), unknown->end(), charset) == unknown->end())
            unknown->push_back(charset);
        FromCharset(bytes, ValidUtf8(bytes) ? "UTF-8" : "windows-1252", out);
    }
    end = q3 + 2;
    return true;
}

// -------------------------------------------------------------- uuencode

// Whether `mode` is a number as Python's int(mode, 8) reads one: blanks
// around it, a sign, a "0o" prefix, octal digits with single underscores
// between them.
bool OctalMode(std::string_view mode) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!mode.empty() && space(mode.front())) mode.remove_prefix(1);
    while (!mode.empty() && space(mode.back())) mode.remove_suffix(1);
    if (!mode.empty() && (mode.front() == '+' || mode.front() == '-')) mode.remove_prefix(1);
    bool prefix = false;
    if (mode.size() >= 2 && mode[0] == '0' && (mode[1] == 'o' || mode[1] == 'O')) {
        mode.remove_prefix(2);
        prefix = true;
    }
    if (mode.empty()) return false;
    bool digit = prefix;  // "0o_7" is allowed, "_7" is not
    for (const char c : mode) {
        if (c >= '0' && c <= '7') {
            digit = true;
        } else if (c == '_' && digit) {
            digit = false;
        } else {
            return false;
        }
    }
    return digit;
}

// One uuencoded line decoded as binascii.a2b_uu decodes it: its first
// character gives the length, missing characters count as zero, and what
// follows the data may only be blanks or '`'.
bool UuLine(std::string_view line, std::string& out) {
    std::size_t length = line.empty() ? 32 : ((static_cast<unsigned char>(line[0]) - ' ') & 077);
    std::size_t at = 1;
    unsigned bits = 0;
    int count = 0;
    while (length > 0) {
        unsigned value = 0;
        if (at < line.size() && line[at] != '\n' && line[at] != '\r') {
            const unsigned char c = static_cast<unsigned char>(line[at]);
            if (c < ' ' || c > ' ' + 64) return false;
            value = (c - ' ') & 077;
        }
        ++at;
        bits = ((bits << 6) | value) & 0xFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
            --length;
        }
    }
    for (; at < line.size(); ++at)
        if (line[at] != ' ' && line[at] != '`' && line[at] != '\n' && line[at] != '\r') return false;
    return true;
}

// A uuencoded body decoded as Python's email decodes one: lines split at CR,
// LF or CRLF; from the line after the first "begin <mode> ..." whose mode is
// an octal number, each line decoded (a line that does not decode is read
// again cut to the length its first character gives) up to a line "end"
// (blanks around it) or the end of the body. False, with nothing decoded,
// without such a begin line, at an empty line before the end, or at a line
// that does not decode even cut.
bool DecodeUu(const std::string& body, std::string& out) {
    // Lines are taken one at a time: a body of many short lines is not
    // listed whole.
    const std::string_view all(body);
    std::size_t at = 0;
    const auto nextLine = [&] {
        std::size_t end = at;
        while (end < all.size() && all[end] != '\n' && all[end] != '\r') ++end;
        const std::string_view line = all.substr(at, end - at);
        if (end < all.size() && all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n') ++end;
        at = end + 1;
        return line;
    };
    bool begun = false;
    while (!begun && at < all.size()) {
        const std::string_view line = nextLine();
        if (line.compare(0, 6, "begin ") != 0) continue;
        const std::string_view rest = line.substr(6);
        begun = OctalMode(rest.substr(0, rest.find(' ')));
    }
    if (!begun) return false;
    std::string decoded;
    while (at < all.size()) {
        const std::string_view line = nextLine();
        if (line.empty()) return false;
        std::string_view bare = line;
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
        while (!bare.empty() && blank(bare.front())) bare.remove_prefix(1);
        while (!bare.empty() && blank(bare.back())) bare.remove_suffix(1);
        if (bare == "end") break;
        const std::size_t before = decoded.size();
        if (!UuLine(line, decoded)) {
            decoded.resize(before);
            const std::size_t cut = ((((static_cast<unsigned char>(line[0]) - 32) & 63) * 4) + 5) / 3;
            if (!UuLine(line.substr(0, cut), decoded)) return false;
        }
    }
    out = std::move(decoded);
    return true;
}

// ------------------------------------------------------------ flowed text

// Text of a format=flowed part unwrapped as RFC 3676 has it: quote marks
// counted and removed, then the space-stuffing space; a line that then ends
// in a space (and is not the signature separator "-- ") is flowed and joins
// the next line of the same quote depth, its trailing space removed when
// `delsp`. Each paragraph is one line, after its quote marks and a space.
icu::UnicodeString Unflowed(const icu::UnicodeString& text, bool delsp) {
    icu::UnicodeString out;
    icu::UnicodeString paragraph;
    int32_t paragraphDepth = 0;
    bool open = false;  // a flowed line waits for the next one
    const auto emit = [&] {
        for (int32_t k = 0; k < paragraphDepth; ++k) out.append(u'>');
        if (paragraphDepth > 0) out.append(u' ');
        out.append(paragraph);
        out.append(u'\n');
        paragraph.remove();
        open = false;
    };
    const int32_t n = text.length();
    for (int32_t at = 0; at < n;) {
        int32_t end = at;
        while (end < n && text.charAt(end) != u'\n') ++end;
        int32_t last = end;
        if (last > at && text.charAt(last - 1) == u'\r') --last;
        int32_t p = at;
        int32_t depth = 0;
        while (p < last && text.charAt(p) == u'>') {
            ++depth;
            ++p;
        }
        if (p < last && text.charAt(p) == u' ') ++p;  // space-stuffing
        icu::UnicodeString content(text, p, last - p);
        const bool signature = content == icu::UnicodeString(u"-- ");
        const bool flowed = !signature && !content.isEmpty() && content.charAt(content.length() - 1) == u' ';
        if (flowed && delsp) content.truncate(content.length() - 1);
        // A flowed line before another depth, or before the signature
        // separator, ends there.
        if (open && (depth != paragraphDepth || signature)) emit();
        paragraphDepth = depth;
        paragraph.append(content);
        open = true;
        if (!flowed) emit();
        at = end + 1;
    }
    if (open) emit();
    return out;
}

// ------------------------------------------------------------------ HTML

struct Entity {
    const char* name;
    UChar32 code;
};

// The named character references of HTML 4 and &apos;, sorted by name.
const Entity kEntities[] = {
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Alpha", 0x391}, {"Aring", 0xC5},
    {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Beta", 0x392}, {"Ccedil", 0xC7}, {"Chi", 0x3A7}, {"Dagger", 0x2021},
    {"Delta", 0x394}, {"ETH", 0xD0}, {"Eacute", 0xC9}, {"Ecirc", 0xCA}, {"Egrave", 0xC8}, {"Epsilon", 0x395},
    {"Eta", 0x397}, {"Euml", 0xCB}, {"Gamma", 0x393}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Igrave", 0xCC},
    {"Iota", 0x399}, {"Iuml", 0xCF}, {"Kappa", 0x39A}, {"Lambda", 0x39B}, {"Mu", 0x39C}, {"Ntilde", 0xD1},
    {"Nu", 0x39D}, {"OElig", 0x152}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Ograve", 0xD2}, {"Omega", 0x3A9},
    {"Omicron", 0x39F}, {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Ouml", 0xD6}, {"Phi", 0x3A6}, {"Pi", 0x3A0},
    {"Prime", 0x2033}, {"Psi", 0x3A8}, {"Rho", 0x3A1}, {"Scaron", 0x160}, {"Sigma", 0x3A3}, {"THORN", 0xDE},
    {"Tau", 0x3A4}, {"Theta", 0x398}, {"Uacute", 0xDA}, {"Ucirc", 0xDB}, {"Ugrave", 0xD9}, {"Upsilon", 0x3A5},
    {"Uuml", 0xDC}, {"Xi", 0x39E}, {"Yacute", 0xDD}, {"Yuml", 0x178}, {"Zeta", 0x396}, {"aacute", 0xE1},
    {"acirc", 0xE2}, {"acute", 0xB4}, {"aelig", 0xE6}, {"agrave", 0xE0}, {"alefsym", 0x2135}, {"alpha", 0x3B1},
    {"amp", 0x26}, {"and", 0x2227}, {"ang", 0x2220}, {"apos", 0x27}, {"aring", 0xE5}, {"asymp", 0x2248},
    {"atilde", 0xE3}, {"auml", 0xE4}, {"bdquo", 0x201E}, {"beta", 0x3B2}, {"brvbar", 0xA6}, {"bull", 0x2022},
    {"cap", 0x2229}, {"ccedil", 0xE7}, {"cedil", 0xB8}, {"cent", 0xA2}, {"chi", 0x3C7}, {"circ", 0x2C6},
    {"clubs", 0x2663}, {"cong", 0x2245}, {"copy", 0xA9}, {"crarr", 0x21B5}, {"cup", 0x222A}, {"curren", 0xA4},
    {"dArr", 0x21D3}, {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0xB0}, {"delta", 0x3B4}, {"diams", 0x2666},
    {"divide", 0xF7}, {"eacute", 0xE9}, {"ecirc", 0xEA}, {"egrave", 0xE8}, {"empty", 0x2205}, {"emsp", 0x2003},
    {"ensp", 0x2002}, {"epsilon", 0x3B5}, {"equiv", 0x2261}, {"eta", 0x3B7}, {"eth", 0xF0}, {"euml", 0xEB},
    {"euro", 0x20AC}, {"exist", 0x2203}, {"fnof", 0x192}, {"forall", 0x2200}, {"frac12", 0xBD}, {"frac14", 0xBC},
    {"frac34", 0xBE}, {"frasl", 0x2044}, {"gamma", 0x3B3}, {"ge", 0x2265}, {"gt", 0x3E}, {"hArr", 0x21D4},
    {"harr", 0x2194}, {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED}, {"icirc", 0xEE}, {"iexcl", 0xA1},
    {"igrave", 0xEC}, {"image", 0x2111}, {"infin", 0x221E}, {"int", 0x222B}, {"iota", 0x3B9}, {"iquest", 0xBF},
    {"isin", 0x2208}, {"iuml", 0xEF}, {"kappa", 0x3BA}, {"lArr", 0x21D0}, {"lambda", 0x3BB}, {"lang", 0x2329},
    {"laquo", 0xAB}, {"larr", 0x2190}, {"lceil", 0x2308}, {"ldquo", 0x201C}, {"le", 0x2264}, {"lfloor", 0x230A},
    {"lowast", 0x2217}, {"loz", 0x25CA}, {"lrm", 0x200E}, {"lsaquo", 0x2039}, {"lsquo", 0x2018}, {"lt", 0x3C},
    {"macr", 0xAF}, {"mdash", 0x2014}, {"micro", 0xB5}, {"middot", 0xB7}, {"minus", 0x2212}, {"mu", 0x3BC},
    {"nabla", 0x2207}, {"nbsp", 0xA0}, {"ndash", 0x2013}, {"ne", 0x2260}, {"ni", 0x220B}, {"not", 0xAC},
    {"notin", 0x2209}, {"nsub", 0x2284}, {"ntilde", 0xF1}, {"nu", 0x3BD}, {"oacute", 0xF3}, {"ocirc", 0xF4},
    {"oelig", 0x153}, {"ograve", 0xF2}, {"oline", 0x203E}, {"omega", 0x3C9}, {"omicron", 0x3BF}, {"oplus", 0x2295},
    {"or", 0x2228}, {"ordf", 0xAA}, {"ordm", 0xBA}, {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", 0x2297},
    {"ouml", 0xF6}, {"para", 0xB6}, {"part", 0x2202}, {"permil", 0x2030}, {"perp", 0x22A5}, {"phi", 0x3C6},
    {"pi", 0x3C0}, {"piv", 0x3D6}, {"plusmn", 0xB1}, {"pound", 0xA3}, {"prime", 0x2032}, {"prod", 0x220F},
    {"prop", 0x221D}, {"psi", 0x3C8}, {"quot", 0x22}, {"rArr", 0x21D2}, {"radic", 0x221A}, {"rang", 0x232A},
    {"raquo", 0xBB}, {"rarr", 0x2192}, {"rceil", 0x2309}, {"rdquo", 0x201D}, {"real", 0x211C}, {"reg", 0xAE},
    {"rfloor", 0x230B}, {"rho", 0x3C1}, {"rlm", 0x200F}, {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A},
    {"scaron", 0x161}, {"sdot", 0x22C5}, {"sect", 0xA7}, {"shy", 0xAD}, {"sigma", 0x3C3}, {"sigmaf", 0x3C2},
    {"sim", 0x223C}, {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286}, {"sum", 0x2211}, {"sup", 0x2283},
    {"sup1", 0xB9}, {"sup2", 0xB2}, {"sup3", 0xB3}, {"supe", 0x2287}, {"szlig", 0xDF}, {"tau", 0x3C4},
    {"there4", 0x2234}, {"theta", 0x3B8}, {"thetasym", 0x3D1}, {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC},
    {"times", 0xD7}, {"trade", 0x2122}, {"uArr", 0x21D1}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ucirc", 0xFB},
    {"ugrave", 0xF9}, {"uml", 0xA8}, {"upsih", 0x3D2}, {"upsilon", 0x3C5}, {"uuml", 0xFC}, {"weierp", 0x2118},
    {"xi", 0x3BE}, {"yacute", 0xFD}, {"yen", 0xA5}, {"yuml", 0xFF}, {"zeta", 0x3B6}, {"zwj", 0x200D},
    {"zwnj", 0x200C},
};

bool EntityLess(const Entity& entity, const std::string& name) { return std::strcmp(entity.name, name.c_str()) < 0; }

// The character reference at `at` ('&'), appended to `out` with the position
// after it; false when there is none there, so that the '&' stays as text.
bool CharacterReference(const icu::UnicodeString& html, int32_t at, icu::UnicodeString& out, int32_t& end) {
    const int32_t n = html.length();
    int32_t p = at + 1;
    if (p < n && html.charAt(p) == u'#') {
        ++p;
        const bool hex = p < n && (html.charAt(p) == u'x' || html.charAt(p) == u'X');
        if (hex) ++p;
        const int32_t digits = p;
        UChar32 code = 0;
        for (; p < n; ++p) {
            const char16_t c = html.charAt(p);
            int v = -1;
            if (c >= u'0' && c <= u'9') v = c - u'0';
            else if (hex && c >= u'a' && c <= u'f') v = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F') v = c - u'A' + 10;
            if (v < 0) break;
            if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + v;
        }
        if (p == digits) return false;
        if (p < n && html.charAt(p) == u';') ++p;
        // As HTML reads them: nothing that is not a character.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        out.append(code);
        end = p;
        return true;
    }
    std::string name;
    for (; p < n && p - at <= 32; ++p) {
        const char16_t c = html.charAt(p);
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) break;
        name.push_back(static_cast<char>(c));
    }
    if (name.empty() || p >= n || html.charAt(p) != u';') return false;
    const Entity* found = std::lower_bound(std::begin(kEntities), std::end(kEntities), name, EntityLess);
    if (found == std::end(kEntities) || name != found->name) return false;
    out.append(found->code);
    end = p + 1;
    return true;
}

bool AsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The position of `needle` (lower-case ASCII) in `text` from `from`, without
// regard to case; -1 when it is not there.
int32_t FindFolded(const icu::UnicodeString& text, int32_t from, const char* needle) {
    const int32_t n = text.length();
    const int32_t m = static_cast<int32_t>(std::strlen(needle));
    for (int32_t p = from; p + m <= n; ++p) {
        int32_t k = 0;
        while (k < m && u_tolower(text.charAt(p + k)) == static_cast<UChar32>(needle[k])) ++k;
        if (k == m) return p;
    }
    return -1;
}

// Tags that begin a new line where a browser shows them.
bool BreaksLine(const std::string& tag) {
    static const char* const kBlocks[] = {
        "address", "article", "aside", "blockquote", "br", "dd", "div", "dl", "dt", "fieldset", "figcaption",
        "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "li", "main", "nav",
        "ol", "p", "pre", "section", "table", "tbody", "td", "tfoot", "th", "thead", "tr", "ul"};
    return std::any_of(std::begin(kBlocks), std::end(kBlocks), [&](const char* b) { return tag == b; });
}

}  // namespace

icu::UnicodeString TS_EmailParser::DecodeHeader(const std::string& raw, std::vector<std::string>* unknownCharsets) {
    icu::UnicodeString result;
    std::string plain;   // ordinary bytes not yet decoded
    std::string blanks;  // white space after the last word
    bool afterEncoded = false;
    const auto flush = [&] {
        if (plain.empty()) return;
        icu::UnicodeString piece;
        TS_UnicodeConverter::ConvertToUnicode(piece, plain.data(), static_cast<unsigned>(plain.size()));
        result.append(piece);
        plain.clear();
    };
    for (std::size_t i = 0; i < raw.size();) {
        icu::UnicodeString word;
        std::size_t end = 0;
        if (raw[i] == '=' && EncodedWord(raw, i, word, end, unknownCharsets)) {
            // White space between two encoded words is no part of the text.
            if (!afterEncoded) plain += blanks;
            blanks.clear();
            flush();
            result.append(word);
            afterEncoded = true;
            i = end;
            continue;
        }
        if (Blank(raw[i])) {
            // A folded line's break is no part of the value.
            if (raw[i] != '\r' && raw[i] != '\n') blanks.push_back(raw[i]);
            ++i;
            continue;
        }
        plain += blanks;
        blanks.clear();
        plain.push_back(raw[i]);
        afterEncoded = false;
        ++i;
    }
    plain += blanks;
    flush();
    return result;
}

icu::UnicodeString TS_EmailParser::HtmlText(const icu::UnicodeString& html) {
    icu::UnicodeString text;
    const int32_t n = html.length();
    int32_t p = 0;
    while (p < n) {
        const char16_t c = html.charAt(p);
        if (c == u'&') {
            int32_t end = p;
            if (CharacterReference(html, p, text, end)) {
                p = end;
                continue;
            }
            text.append(c);
            ++p;
            continue;
        }
        const char16_t next = p + 1 < n ? html.charAt(p + 1) : u'\0';
        const bool closing = next == u'/';
        const char16_t first = closing ? (p + 2 < n ? html.charAt(p + 2) : u'\0') : next;
        if (c != u'<' || !(AsciiLetter(first) || (!closing && (next == u'!' || next == u'?')))) {
            text.append(c);
            ++p;
            continue;
        }
        if (html.compare(p, 4, icu::UnicodeString(u"<!--")) == 0) {
            const int32_t end = html.indexOf(icu::UnicodeString(u"-->"), p + 4);
            p = end < 0 ? n : end + 3;
            continue;
        }
        // The tag's name, then its end, past quoted attribute values.
        int32_t q = p + (closing ? 2 : 1);
        std::string name;
        for (; q < n && (AsciiLetter(html.charAt(q)) || (html.charAt(q) >= u'0' && html.charAt(q) <= u'9')); ++q)
            name.push_back(static_cast<char>(u_tolower(html.charAt(q))));
        char16_t quote = 0;
        for (; q < n; ++q) {
            const char16_t d = html.charAt(q);
            if (quote != 0) {
                if (d == quote) quote = 0;
            } else if (d == u'"' || d == u'\'') {
                quote = d;
            } else if (d == u'>') {
                break;
            }
        }
        p = q < n ? q + 1 : n;
        if (!closing && (name == "head" || name == "style" || name == "script")) {
            // Dropped with all they hold; a head without its end tag ends
            // where the body begins.
            int32_t end = FindFolded(html, p, name == "head" ? "</head" : name == "style" ? "</style" : "</script");
            if (name == "head") {
                const int32_t body = FindFolded(html, p, "<body");
                if (body >= 0 && (end < 0 || body < end)) end = body;
            }
            if (end < 0) {
                p = n;
            } else {
                const int32_t close = html.indexOf(u'>', end);
                p = close < 0 ? n : (html.charAt(end + 1) == u'/' ? close + 1 : end);
            }
            continue;
        }
        if (BreaksLine(name)) text.append(u'\n');
    }
    return text;
}


namespace {

// ------------------------------------------------------------- addresses

// An address list read as Python's email.utils.getaddresses reads one: each
// address with its display name, which for "root (Cron Daemon)" is the
// comment; an address without a domain keeps its text. Comments and groups
// are followed without recursion, so that no nesting can exhaust the stack.
class AddressReader {
public:
    using Address = std::pair<std::string, std::string>;  // name, address

    explicit AddressReader(const std::string& field) : _f(field) {}

    void Read(std::vector<Address>& out) {
        while (_pos < _f.size()) Next(out);
    }

private:
    static bool In(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }
    static bool AtomEnd(char c) { return In(c, "()<>@,:;.\"[] \t\r\n"); }
    static bool PhraseEnd(char c) { return In(c, "()<>@,:;\"[] \t\r\n"); }

    bool At(char c) const { return _pos < _f.size() && _f[_pos] == c; }

    static std::string Joined(const std::vector<std::string>& parts) {
        std::string s;
        for (const std::string& p : parts) s += (s.empty() ? "" : " ") + p;
        return s;
    }

    // White space and comments; the blanks skipped.
    std::string Skip() {
        std::string blanks;
        while (_pos < _f.size()) {
            const char c = _f[_pos];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                if (c == ' ' || c == '\t') blanks.push_back(c);
                ++_pos;
            } else if (c == '(') {
                _comments.push_back(Comment());
            } else {
                break;
            }
        }
        return blanks;
    }

    // The text from the opening character at the position to one of `ends`,
    // backslash escapes undone. In a comment (`nested`), a nested comment's
    // text is included without its parentheses, and a CR ends a level as a
    // closing parenthesis does.
    std::string Delimited(const char* ends, bool nested = false) {
        std::string text;
        unsigned depth = 1;
        bool quoted = false;
        for (++_pos; _pos < _f.size(); ++_pos) {
            const char c = _f[_pos];
            if (quoted) {
                text.push_back(c);
                quoted = false;
            } else if (In(c, ends)) {
                if (--depth == 0) {
                    ++_pos;
                    break;
                }
            } else if (nested && c == '(') {
                ++depth;
            } else if (c == '\\') {
                quoted = true;
            } else {
                text.push_back(c);
            }
        }
        return text;
    }

    std::string Comment() { return Delimited(")\r", true); }

    std::string Atom(bool phrase) {
        const std::size_t start = _pos;
        while (_pos < _f.size() && !(phrase ? PhraseEnd(_f[_pos]) : AtomEnd(_f[_pos]))) ++_pos;
        return _f.substr(start, _pos - start);
    }

    std::vector<std::string> Phrase() {
        std::vector<std::string> words;
        while (_pos < _f.size()) {
            const char c = _f[_pos];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++_pos;
            } else if (c == '"') {
                words.push_back(Delimited("\"\r"));
            } else if (c == '(') {
                _comments.push_back(Comment());
            } else if (PhraseEnd(c)) {
                break;
            } else {
                words.push_back(Atom(true));
            }
        }
        return words;
    }

    std::string Domain() {
        std::string domain;
        while (_pos < _f.size()) {
            const char c = _f[_pos];
            if (c == ' ' || c == '\t') {
                ++_pos;
            } else if (c == '(') {
                _comments.push_back(Comment());
            } else if (c == '[') {
                domain += "[" + Delimited("]\r") + "]";
            } else if (c == '.') {
                ++_pos;
                domain += ".";
            } else if (c == '@') {
                return std::string();  // two at signs: no address
            } else if (AtomEnd(c)) {
                break;
            } else {
                domain += Atom(false);
            }
        }
        return domain;
    }

    static bool BlankOnly(const std::string& s) {
        return s.find_first_not_of(" \t") == std::string::npos;
    }

    std::string AddrSpec() {
        std::vector<std::string> local;
        Skip();
        while (_pos < _f.size()) {
            bool keepBlanks = true;
            const char c = _f[_pos];
            if (c == '.') {
                if (!local.empty() && BlankOnly(local.back())) local.pop_back();
                local.push_back(".");
                ++_pos;
                keepBlanks = false;
            } else if (c == '"') {
                std::string quoted;
                for (const char q : Delimited("\"\r")) {
                    if (q == '\\' || q == '"') quoted.push_back('\\');
                    quoted.push_back(q);
                }
                local.push_back("\"" + quoted + "\"");
            } else if (AtomEnd(c)) {
                if (!local.empty() && BlankOnly(local.back())) local.pop_back();
                break;
            } else {
                local.push_back(Atom(false));
            }
            const std::string blanks = Skip();
            if (keepBlanks && !blanks.empty()) local.push_back(blanks);
        }
        std::string spec;
        for (const std::string& part : local) spec += part;
        if (!At('@')) return spec;
        ++_pos;
        Skip();
        const std::string domain = Domain();
        return domain.empty() ? std::string() : spec + "@" + domain;
    }

    // The address inside <...>, any source route skipped.
    std::string RouteAddr() {
        bool route = false;
        ++_pos;
        Skip();
        std::string address;
        while (_pos < _f.size()) {
            if (route) {
                Domain();
                route = false;
            } else if (At('>')) {
                ++_pos;
                break;
            } else if (At('@')) {
                ++_pos;
                route = true;
            } else if (At(':')) {
                ++_pos;
            } else {
                address = AddrSpec();
                ++_pos;
                break;
            }
            Skip();
        }
        return address;
    }

    void Tail() {
        Skip();
        if (At(',')) ++_pos;
    }

    // One address, or the start or end of a group.
    void Next(std::vector<Address>& out) {
        _comments.clear();
        Skip();
        if (_groups > 0 && At(';')) {
            ++_pos;
            --_groups;
            Tail();
            return;
        }
        const std::size_t start = _pos;
        const std::vector<std::string> phrase = Phrase();
        Skip();
        if (_pos >= _f.size()) {
            if (!phrase.empty()) out.emplace_back(Joined(_comments), phrase[0]);
        } else if (At('.') || At('@')) {
            // An address alone, read again from its start; the comments met
            // so far stay, as Python keeps them.
            _pos = start;
            const std::string spec = AddrSpec();
            out.emplace_back(Joined(_comments), spec);
        } else if (At(':')) {
            ++_pos;
            ++_groups;
            return;
        } else if (At('<')) {
            const std::string address = RouteAddr();
            std::string name = Joined(phrase);
            if (!_comments.empty()) name += " (" + Joined(_comments) + ")";
            out.emplace_back(name, address);
        } else if (!phrase.empty()) {
            out.emplace_back(Joined(_comments), phrase[0]);
        } else if (In(_f[_pos], "()<>@,:;.\"[]")) {
            ++_pos;
        }
        Tail();
    }

    const std::string& _f;
    std::size_t _pos = 0;
    unsigned _groups = 0;
    std::vector<std::string> _comments;
};

// The addresses of every field `name` of the header, each "Name <address>"
// (the name quoted, as Python's formataddr quotes it, when it holds a
// special character) or the address alone, joined by ", ".
std::string Addresses(const mimetic::Header& header, const char* name) {
    std::vector<AddressReader::Address> addresses;
    for (const mimetic::Field& field : header)
        if (SameText(field.name(), name)) AddressReader(field.value()).Read(addresses);
    std::string list;
    for (const AddressReader::Address& a : addresses) {
        if (a.second.empty() && a.first.empty()) continue;
        if (!list.empty()) list += ", ";
        if (a.first.empty()) {
            list += a.second;
            continue;
        }
        const bool quote = a.first.find_first_of("[]\\()<>@,:;\".") != std::string::npos;
        std::string display;
        for (const char c : a.first) {
            if (c == '\\' || c == '"') display.push_back('\\');
            display.push_back(c);
        }
        list += quote ? "\"" + display + "\"" : display;
        // A name before an empty address ("MAILER DAEMON <>") is kept alone.
        if (!a.second.empty()) list += " <" + a.second + ">";
    }
    return list;
}

// ----------------------------------------------------------------- parts

// An S/MIME body: application/pkcs7-mime (or the older x-pkcs7-mime), or a
// part named *.p7m.
bool IsCms(const mimetic::MimeEntity& entity, const mimetic::ContentType& type) {
    if (SameText(type.type(), "application") &&
        (SameText(type.subtype(), "pkcs7-mime") || SameText(type.subtype(), "x-pkcs7-mime")))
        return true;
    const auto p7m = [](const std::string& name) {
        return name.size() >= 4 && SameText(name.substr(name.size() - 4), ".p7m");
    };
    return p7m(Param(entity.header(), "Content-Type", "name")) ||
           p7m(Param(entity.header(), "Content-Disposition", "filename"));
}

// Whether the bytes start with a header field line: a field name (printable
// ASCII without blanks) and a colon.
bool StartsWithField(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] > 32 && bytes[i] < 127 && bytes[i] != ':') ++i;
    return i > 0 && i < bytes.size() && bytes[i] == ':';
}

bool IsMessage(const mimetic::ContentType& type) {
    return SameText(type.type(), "message") && SameText(type.subtype(), "rfc822");
}

// One piece of a message its sender split (RFC 2046's message/partial).
bool IsPartial(const mimetic::ContentType& type) {
    return SameText(type.type(), "message") && SameText(type.subtype(), "partial");
}

// A multipart whose boundary is missing or never occurs: the library keeps
// its whole body as the preamble, and it is read as one text part.
bool IsUndivided(const mimetic::MimeEntity& entity, const mimetic::ContentType& type) {
    return IsMultipart(type) && entity.body().parts().empty();
}

// Whether the multipart holds an inline text/plain part (or an undivided
// multipart) outside its enclosed messages.
bool HasPlain(const mimetic::MimeEntity& entity, unsigned depth) {
    if (depth >= kMaxPartDepth) return false;
    for (const mimetic::MimeEntity* part : entity.body().parts()) {
        if (part == nullptr || IsAttachment(*part)) continue;
        const mimetic::ContentType type = TypeOf(*part);
        if (IsText(type, "plain") || IsUndivided(*part, type)) return true;
        if (IsMultipart(type) && HasPlain(*part, depth + 1)) return true;
    }
    return false;
}

}  // namespace

bool TS_EmailParser::LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    if (_loaded) return false;
    _loaded = true;
    Load(file, strings);
    return true;
}

void TS_EmailParser::Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    HV_LogLine() << "Parsing as Email:" << file->Path() << std::endl;
    std::ifstream in(TS_NamedPipe::BytesPath(file->Path()).c_str(), std::ios::binary);
    if (!in.is_open()) throw TS_Exception(__LINE__, __FILE__, "Failed to open e-mail file %s", file->Path().c_str());
    TS_EmailPrepared& prepared = _prepared;
    {
        // Read at its size, not grown as it comes: a message can be large.
        std::string raw;
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size > 0) {
            raw.resize(static_cast<std::size_t>(size));
            in.read(&raw[0], size);
            raw.resize(static_cast<std::size_t>(in.gcount()));
        } else if (size < 0) {
            in.clear();
            raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        TS_EmailStructure::Prepare(raw, prepared);
    }
    if (prepared.cutField)
        HV_LogLine() << file->Path() << ": header fields longer than " << (TS_EmailStructure::kFieldLimit >> 20)
                     << " MiB are cut to that length" << std::endl;
    if (prepared.cutBody) {
        // The setting gives the bound in MiB.
        const std::string size = std::to_string(prepared.bodyLimit >> 20) + " MiB";
        TS_InputFileManager::TellUser(file->Path() + ": its body parts pass " + size +
                                      " (before transfer decoding); the rest is not read");
    }
    std::unique_ptr<TS_UString> text(new TS_UString());
    _unknown_charsets.clear();
    _path = file->Path();
    _toldEncrypted = false;
    _toldDamaged = false;
    _toldDeep = false;
    if (prepared.deepLine != 0) TellTooDeep("near line " + std::to_string(prepared.deepLine));
    try {
        std::istringstream message_stream(prepared.text);
        prepared.text = std::string();
        mimetic::MimeEntity message(message_stream);
        if (!ParseMIME(message, *text))
            TS_InputFileManager::TellUser(file->Path() +
                                          ": the multipart message has no text/plain or text/html body; only its "
                                          "header is read");
    } catch (const std::exception& e) {
        throw TS_Exception(__LINE__, __FILE__, "Failed to read e-mail file %s: %s", file->Path().c_str(), e.what());
    }
    if (!_unknown_charsets.empty()) {
        std::string names;
        for (std::size_t i = 0; i < _unknown_charsets.size() && i < 3; ++i)
            names += (i == 0 ? "\"" : ", \"") + _unknown_charsets[i] + "\"";
        if (_unknown_charsets.size() > 3) names += " and others";
        TS_InputFileManager::TellUser(file->Path() + ": header words in the unknown charset " + names +
                                      " are read as UTF-8, or as windows-1252 where they are not UTF-8");
    }
    // Decoded, the message is read as a text file is: a terminal's escapes
    // and overstrikes in a pasted log are no words.
    TS_UFileLoader::RemoveTerminalEffects(*text);
    std::unique_ptr<TS_Document> document(new TS_Document(*file));
    std::unique_ptr<TS_Origin> origin(TS_Origin::NewPlaceholder());
    strings.push_back(new TS_InputString(text.get(), origin.get(), document.get()));
    text.release();
    origin.release();
    document.release();
}

bool TS_EmailParser::ParseMIME(mimetic::MimeEntity& entity, TS_UString& text) {
    BuildHeader(entity, text);
    return AppendContent(entity, text, 0);
}

bool TS_EmailParser::AppendContent(mimetic::MimeEntity& entity, TS_UString& text, unsigned depth) {
    const mimetic::ContentType type = TypeOf(entity);
    if (IsMultipart(type)) {
        HV_LogLine() << "************** MULTIPART ******************" << std::endl
                     << std::endl
                     << "--"
                     << TS_EmailStructure::Original(_prepared, Param(entity.header(), "Content-Type", "boundary"))
                     << "--" << std::endl;
        if (SameText(type.subtype(), "encrypted")) {
            TellEncrypted("PGP");
            return true;
        }
        if (IsUndivided(entity, type)) {
            AppendUndivided(entity, text);
            return true;
        }
        // The plain parts as a mail program shows them; without one, the
        // HTML part as text. Enclosed messages in their places among them.
        bool htmlTaken = false;
        return AppendParts(entity, text, HasPlain(entity, depth) ? "plain" : "html", htmlTaken, depth);
    }
    if (IsMessage(type)) {
        HV_LogLine() << "************** RFC822 ******************" << std::endl;
        return AppendEnclosed(entity, text, depth);
    }
    if (IsPartial(type)) {
        TellPartial(entity);
        return true;
    }
    if (IsCms(entity, type)) {
        AppendCms(entity, text, depth);
        return true;
    }
    if (IsAttachment(entity)) return true;
    // An enclosed message's own body is read when it is text, as a mail
    // program shows it (so a part nested past the bound, marked as bytes
    // before parsing, is not).
    if (depth > 0 && entity.header().hasField("Content-Type") && !IsText(type, "plain") && !IsText(type, "html"))
        return true;
    AppendBody(entity, text, IsText(type, "html"));
    return true;
}

bool TS_EmailParser::AppendEnclosed(mimetic::MimeEntity& entity, TS_UString& text, unsigned depth) {
    if (depth >= kMaxPartDepth || entity.body().parts().empty() || entity.body().parts().front() == nullptr)
        return false;
    mimetic::MimeEntity& enclosed = *entity.body().parts().front();
    text.append(u'\n');
    BuildHeader(enclosed, text);
    AppendContent(enclosed, text, depth + 1);
    return true;
}

void TS_EmailParser::AppendUndivided(mimetic::MimeEntity& entity, TS_UString& text) {
    text.append(u'\n');
    AppendBytes(entity, entity.body().preamble() + entity.body().epilogue(), text, false);
}

bool TS_EmailParser::AppendParts(mimetic::MimeEntity& entity, TS_UString& text, const char* subtype,
                                 bool& htmlTaken, unsigned depth) {
    if (depth >= kMaxPartDepth) return false;
    const bool html = std::strcmp(subtype, "html") == 0;
    // The first part of a clear-signed multipart is what was signed: the
    // message's own body, though its S/MIME layer is marked an attachment.
    const bool clearSigned = SameText(TypeOf(entity).subtype(), "signed");
    bool found = false;
    bool first = true;
    for (mimetic::MimeEntity* part : entity.body().parts()) {
        if (part == nullptr) continue;
        const bool signedLayer = clearSigned && first;
        first = false;
        const mimetic::ContentType type = TypeOf(*part);
        // An attached .p7m file (a signed or encrypted document) is an
        // attachment like any other; an inline S/MIME part is read or told.
        if (IsAttachment(*part) && !(signedLayer && IsCms(*part, type))) continue;
        if (IsCms(*part, type)) {
            found = AppendCms(*part, text, depth + 1) || found;
            continue;
        }
        if (IsUndivided(*part, type)) {
            if (html) continue;
            AppendUndivided(*part, text);
            found = true;
        } else if (IsMultipart(type) && SameText(type.subtype(), "encrypted")) {
            TellEncrypted("PGP");
            found = true;
        } else if (IsMultipart(type)) {
            found = AppendParts(*part, text, subtype, htmlTaken, depth + 1) || found;
        } else if (IsMessage(type)) {
            found = AppendEnclosed(*part, text, depth + 1) || found;
        } else if (IsPartial(type)) {
            TellPartial(*part);
            found = true;
        } else if (IsText(type, subtype) && !(html && htmlTaken)) {
            text.append(u'\n');
            AppendBody(*part, text, html);
            // Of the HTML parts only the first is the body.
            htmlTaken = html;
            found = true;
        }
    }
    return found;
}

void TS_EmailParser::AppendBody(mimetic::MimeEntity& entity, TS_UString& text, bool html) {
    AppendBytes(entity, entity.body(), text, html);
}

std::string TS_EmailParser::Decoded(mimetic::MimeEntity& entity, const std::string& body) {
    const std::string mechanism =
        FieldValue<mimetic::ContentTransferEncoding>(entity.header(), "Content-Transfer-Encoding").mechanism();
    std::string decoded;
    if (SameText(mechanism, "quoted-printable")) {
        mimetic::QP::Decoder qp;
        mimetic::decode(body.begin(), body.end(), qp, std::back_inserter(decoded));
    } else if (SameText(mechanism, "base64")) {
        mimetic::Base64::Decoder b64;
        mimetic::decode(body.begin(), body.end(), b64, std::back_inserter(decoded));
    } else if (SameText(mechanism, "x-uuencode") || SameText(mechanism, "x-uue") || SameText(mechanism, "uuencode") ||
               SameText(mechanism, "uue")) {
        if (!DecodeUu(body, decoded)) {
            HV_LogLine() << _path << ": a uuencoded body does not decode; it is read as it stands" << std::endl;
            decoded = body;
        }
    } else {
        decoded = body;
    }
    return decoded;
}

void TS_EmailParser::AppendBytes(mimetic::MimeEntity& entity, const std::string& body, TS_UString& text, bool html) {
    const std::string decoded = Decoded(entity, body);
    icu::UnicodeString piece;
    const std::string charset = Param(entity.header(), "Content-Type", "charset");
    const bool converted = !charset.empty() && !SameText(charset, "utf-8") && !SameText(charset, "us-ascii") &&
                           FromCharset(decoded, charset, piece);
    if (!converted && !decoded.empty())
        TS_UnicodeConverter::ConvertToUnicode(piece, decoded.data(), static_cast<unsigned>(decoded.size()));
    if (html) {
        text.append(HtmlText(piece));
        return;
    }
    if (IsText(TypeOf(entity), "plain") && SameText(Param(entity.header(), "Content-Type", "format"), "flowed")) {
        text.append(Unflowed(piece, SameText(Param(entity.header(), "Content-Type", "delsp"), "yes")));
        return;
    }
    text.append(piece);
}

void TS_EmailParser::TellEncrypted(const char* kind) {
    if (_toldEncrypted) return;
    _toldEncrypted = true;
    TS_InputFileManager::TellUser(_path + ": the message body is encrypted (" + kind + "); only its header is read");
}

void TS_EmailParser::TellDamagedSigned() {
    if (_toldDamaged) return;
    _toldDamaged = true;
    TS_InputFileManager::TellUser(_path + ": the signed message body is damaged; only its header is read");
}

void TS_EmailParser::TellTooDeep(const std::string& where) {
    if (_toldDeep) return;
    _toldDeep = true;
    TS_InputFileManager::TellUser(_path + ": parts nested more than " + std::to_string(TS_EmailStructure::kMaxDepth) +
                                  " levels deep are not read (the first " + where + ")");
}

void TS_EmailParser::TellPartial(mimetic::MimeEntity& entity) {
    const std::string number = Param(entity.header(), "Content-Type", "number");
    const std::string total = Param(entity.header(), "Content-Type", "total");
    TS_InputFileManager::TellUser(_path + ": the message is part " + (number.empty() ? "?" : number) +
                                  (total.empty() ? "" : " of " + total) +
                                  " of a message its sender split; only its header is read");
}

bool TS_EmailParser::AppendCms(mimetic::MimeEntity& entity, TS_UString& text, unsigned depth) {
    if (depth >= kMaxPartDepth) {
        TellTooDeep("inside a signed body");
        return false;
    }
    // Enveloped data is ciphertext; only signed data holds the entity that
    // was signed, which is read without checking the signature.
    const std::string smimeType = Param(entity.header(), "Content-Type", "smime-type");
    if (SameText(smimeType, "enveloped-data") || SameText(smimeType, "authenveloped-data")) {
        TellEncrypted("S/MIME");
        return true;
    }
    std::string signedEntity;
    bool opened = false;    // the body is CMS data
    bool enveloped = false;  // of an encrypted kind
    {
        const std::string der = Decoded(entity, entity.body());
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(der.data(), static_cast<int>(der.size())),
                                                     &BIO_free);
        std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(
            bio != nullptr && der.size() <= static_cast<std::size_t>(INT32_MAX) ? d2i_CMS_bio(bio.get(), nullptr)
                                                                                : nullptr,
            &CMS_ContentInfo_free);
        const int kind = cms != nullptr ? OBJ_obj2nid(CMS_get0_type(cms.get())) : NID_undef;
        opened = cms != nullptr;
        enveloped = kind == NID_pkcs7_enveloped || kind == NID_pkcs7_encrypted || kind == NID_id_smime_ct_authEnvelopedData;
        if (kind == NID_pkcs7_signed) {
            ASN1_OCTET_STRING** content = CMS_get0_content(cms.get());
            if (content != nullptr && *content != nullptr)
                signedEntity.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(*content)),
                                    static_cast<std::size_t>(ASN1_STRING_length(*content)));
        }
    }
    if (signedEntity.empty()) {
        // Enveloped data is told as encrypted; a body that does not open
        // (cut short, bytes changed) or signed data without its entity is
        // damaged.
        if (opened && enveloped)
            TellEncrypted("S/MIME");
        else
            TellDamagedSigned();
        return true;
    }
    // What was signed may be a file (a signed document) rather than a MIME
    // entity, which starts with a header field.
    if (!StartsWithField(signedEntity)) {
        HV_LogLine() << _path << ": the signed content of an S/MIME body is no MIME entity; it is not read"
                     << std::endl;
        return false;
    }
    HV_LogLine() << _path << ": an S/MIME signed body is read; its signature is not checked" << std::endl;
    // The signed entity is a MIME part: made ready and parsed as a message is.
    TS_EmailPrepared prepared;
    TS_EmailStructure::Prepare(signedEntity, prepared);
    signedEntity = std::string();
    if (prepared.deepLine != 0) TellTooDeep("inside a signed body");
    std::swap(prepared.boundaries, _prepared.boundaries);
    std::istringstream stream(prepared.text);
    prepared.text = std::string();
    mimetic::MimeEntity inner(stream);
    text.append(u'\n');
    AppendContent(inner, text, depth + 1);
    std::swap(prepared.boundaries, _prepared.boundaries);
    return true;
}

void TS_EmailParser::BuildHeader(mimetic::MimeEntity& entity, TS_UString& text) {
    const mimetic::Header& header = entity.header();
    // Encoded words are decoded after the addresses are read, so that what
    // they hold cannot change how the list is read.
    std::vector<std::string>* unknown = &_unknown_charsets;
    const icu::UnicodeString from = DecodeHeader(Addresses(header, "From"), unknown);
    const icu::UnicodeString to = DecodeHeader(Addresses(header, "To"), unknown);
    const icu::UnicodeString cc = DecodeHeader(Addresses(header, "Cc"), unknown);
    const icu::UnicodeString bcc = DecodeHeader(Addresses(header, "Bcc"), unknown);
    const icu::UnicodeString subject =
        DecodeHeader(header.hasField("Subject") ? header.field("Subject").value() : std::string(), unknown);
    if (!from.isEmpty() && !to.isEmpty()) {
        text.append(from);
        text.append(TS_UString(" sent an email to "));
        text.append(to);
    } else if (!from.isEmpty()) {
        text.append(from);
        text.append(TS_UString(" sent an email to an unknown address"));
    } else if (!to.isEmpty()) {
        text.append(to);
        text.append(TS_UString(" received an email from an unknown address"));
    }
    if (!cc.isEmpty()) {
        text.append(TS_UString(" that was cc'd to "));
        text.append(cc);
        if (!bcc.isEmpty()) {
            text.append(TS_UString(" and bcc'd to "));
            text.append(bcc);
        }
    } else if (!bcc.isEmpty()) {
        text.append(TS_UString(" that was bcc'd to "));
        text.append(bcc);
    }
    if (!subject.isEmpty()) {
        text.append(TS_UString(", with a subject of "));
        text.append(subject);
    }
    text.append(TS_UString(".\n"));
}

}  // namespace halvorn
