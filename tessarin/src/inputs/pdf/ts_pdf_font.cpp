#include "tessarin/inputs/pdf/ts_pdf_font.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "tessarin/inputs/pdf/ts_pdf_stream.h"

namespace halvorn {

namespace {
namespace pdffont {

using PoDoFo::PdfObject;

// Widths past a hundred font sizes are no glyph's; such a value is taken as
// unknown rather than moving the text position off the page.
constexpr double kMaxWidth = 100.0;
// A font's /W entries: as many as a full two-byte font could need twice.
constexpr std::size_t kMaxWidthEntries = std::size_t(1) << 17;

// The object a value stands for: references are followed through the
// document's objects (a few steps at most, so a loop of references ends).
const PdfObject* Resolve(const PdfObject* object, PoDoFo::PdfVecObjects* owner) {
    for (int step = 0; object != nullptr && object->IsReference(); ++step) {
        if (owner == nullptr || step == 8) return nullptr;
        object = owner->GetObject(object->GetReference());
    }
    return object;
}

const PdfObject* Key(const PdfObject* dictionary, const char* key, PoDoFo::PdfVecObjects* owner) {
    if (dictionary == nullptr || !dictionary->IsDictionary()) return nullptr;
    return Resolve(dictionary->GetDictionary().GetKey(PoDoFo::PdfName(key)), owner);
}

bool NumberOf(const PdfObject* object, double& value) {
    if (object == nullptr) return false;
    if (object->IsReal())
        value = object->GetReal();
    else if (object->IsNumber())
        value = static_cast<double>(object->GetNumber());
    else
        return false;
    return std::isfinite(value);
}

// An integer within [low, high]; reals are taken when they are whole.
bool IntegerOf(const PdfObject* object, std::int64_t low, std::int64_t high, std::int64_t& value) {
    double number = 0;
    if (!NumberOf(object, number) || number != std::floor(number) || number < static_cast<double>(low) ||
        number > static_cast<double>(high))
        return false;
    value = static_cast<std::int64_t>(number);
    return true;
}

std::string NameOf(const PdfObject* object) {
    return object != nullptr && object->IsName() ? object->GetName().GetName() : std::string();
}

char16_t FromLibrary(PoDoFo::pdf_utf16be value) {
#ifdef PODOFO_IS_LITTLE_ENDIAN
    return static_cast<char16_t>((value & 0xFF) << 8 | (value >> 8 & 0xFF));
#else
    return static_cast<char16_t>(value);
#endif
}

void AppendCodePoint(std::uint32_t point, std::u16string& text) {
    if (point >= 0x10000) {
        text.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
    } else {
        text.push_back(static_cast<char16_t>(point));
    }
}

bool HexDigits(const std::string& text, std::size_t from, std::size_t count, std::uint32_t& value) {
    if (from + count > text.size()) return false;
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}

// The text of a glyph name, as a reader of /Differences arrays takes it:
// the part before a period; components joined by underscores (f_f_i) each
// by the glyph list, or as uniXXXX or uXXXX to uXXXXXX. Empty when no part
// is known.
std::u16string GlyphText(const std::string& glyph) {
    std::u16string text;
    const std::string name = glyph.substr(0, glyph.find('.'));
    std::size_t start = 0;
    while (start <= name.size() && text.size() < TS_PDFCMap::kMaxTextUnits) {
        std::size_t end = name.find('_', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        std::uint32_t value = 0;
        if (part.size() > 3 && part.compare(0, 3, "uni") == 0 && (part.size() - 3) % 4 == 0 &&
            HexDigits(part, 3, part.size() - 3, value)) {
            // uniXXXX, or several units in a row (uni00660069).
            for (std::size_t at = 3; at < part.size(); at += 4) {
                HexDigits(part, at, 4, value);
                if (value >= 0xD800 && value <= 0xDFFF) break;
                text.push_back(static_cast<char16_t>(value));
            }
        } else if (part.size() >= 5 && part.size() <= 7 && part[0] == 'u' &&
                   HexDigits(part, 1, part.size() - 1, value)) {
            if (value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) AppendCodePoint(value, text);
        } else if (const char16_t known =
                       FromLibrary(PoDoFo::PdfDifferenceEncoding::NameToUnicodeID(PoDoFo::PdfName(part)));
                   known != 0) {
            text.push_back(known);
        }
    }
    if (text.size() > TS_PDFCMap::kMaxTextUnits) text.resize(TS_PDFCMap::kMaxTextUnits);
    return text;
}

// Whether a glyph name is one or two letters followed by decimal digits, as
// bitmap and converted fonts name their glyphs (a65, g65, cc65); `number` is
// then the number the digits give, counted no further than 0x110000, past
// every code point.
bool NumberedGlyph(const std::string& name, std::uint32_t& number) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::size_t letters = 0;
    while (letters < name.size() && letter(name[letters])) ++letters;
    if (letters == 0 || letters > 2 || letters == name.size()) return false;
    number = 0;
    for (std::size_t i = letters; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        number = std::min<std::uint32_t>(number * 10 + static_cast<std::uint32_t>(name[i] - '0'), 0x110000);
    }
    return true;
}

// The text of the glyph a simple font's encoding puts at `code`: the name's
// own text; for a name the glyph list lacks, the character of a numbered
// name's number (none when that is no code point), else the code itself
// taken as a character, as pdftotext reads them. .notdef and an empty name
// stand for no glyph.
std::u16string GlyphOrCodeText(const std::string& glyph, unsigned char code) {
    std::u16string text = GlyphText(glyph);
    if (!text.empty()) return text;
    const std::string name = glyph.substr(0, glyph.find('.'));
    if (name.empty()) return text;
    std::uint32_t number = 0;
    if (!NumberedGlyph(name, number))
        text.push_back(static_cast<char16_t>(code));
    else if (number <= 0x10FFFF && (number < 0xD800 || number > 0xDFFF))
        AppendCodePoint(number, text);
    return text;
}

// The characters of TeX's T1 (Cork) font encoding, code by code: the
// layout of the EC fonts that pdfTeX embeds as bitmap Type 3 fonts when no
// Type 1 program of them is installed. Codes 0x17 (the compound word mark)
// and 0x18 (the zero of the per-mille sign) stand for no character.
const char16_t* const kCorkAccents[] = {
    u"`", u"\u00B4", u"\u02C6", u"\u02DC", u"\u00A8", u"\u02DD", u"\u02DA", u"\u02C7",  // 0x00
    u"\u02D8", u"\u00AF", u"\u02D9", u"\u00B8", u"\u02DB", u"\u201A", u"\u2039", u"\u203A",  // 0x08
    u"\u201C", u"\u201D", u"\u201E", u"\u00AB", u"\u00BB", u"\u2013", u"\u2014", u"",  // 0x10
    u"", u"\u0131", u"\u0237", u"ff", u"fi", u"fl", u"ffi", u"ffl",  // 0x18
};
const char16_t kCorkUpper[128] = {
    0x0102, 0x0104, 0x0106, 0x010C, 0x010E, 0x011A, 0x0118, 0x011E,  // 0x80
    0x0139, 0x013D, 0x0141, 0x0143, 0x0147, 0x014A, 0x0150, 0x0154,  // 0x88
    0x0158, 0x015A, 0x0160, 0x015E, 0x0164, 0x0162, 0x0170, 0x016E,  // 0x90
    0x0178, 0x0179, 0x017D, 0x017B, 0x0132, 0x0130, 0x0111, 0x00A7,  // 0x98
    0x0103, 0x0105, 0x0107, 0x010D, 0x010F, 0x011B, 0x0119, 0x011F,  // 0xA0
    0x013A, 0x013E, 0x0142, 0x0144, 0x0148, 0x014B, 0x0151, 0x0155,  // 0xA8
    0x0159, 0x015B, 0x0161, 0x015F, 0x0165, 0x0163, 0x0171, 0x016F,  // 0xB0
    0x00FF, 0x017A, 0x017E, 0x017C, 0x0133, 0x00A1, 0x00BF, 0x00A3,  // 0xB8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // 0xC0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // 0xC8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x0152,  // 0xD0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x0000,  // 0xD8 (0xDF: SS)
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // 0xE0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // 0xE8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x0153,  // 0xF0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00DF,  // 0xF8
};

std::u16string CorkText(unsigned char code) {
    if (code < 0x20) return kCorkAccents[code];
    if (code == 0x20) return u"\u2423";  // the visible space
    if (code == 0x27) return u"\u2019";
    if (code == 0x60) return u"\u2018";
    if (code == 0x7F) return u"-";  // the hyphen TeX breaks words with
    if (code < 0x80) return std::u16string(1, static_cast<char16_t>(code));
    if (code == 0xDF) return u"SS";
    return std::u16string(1, kCorkUpper[code - 0x80]);
}

// The base encodings a font dictionary may name, from the library's tables.
const PoDoFo::PdfEncoding* NamedEncoding(const std::string& name) {
    if (name == "WinAnsiEncoding") return PoDoFo::PdfEncodingFactory::GlobalWinAnsiEncodingInstance();
    if (name == "MacRomanEncoding") return PoDoFo::PdfEncodingFactory::GlobalMacRomanEncodingInstance();
    if (name == "MacExpertEncoding") return PoDoFo::PdfEncodingFactory::GlobalMacExpertEncodingInstance();
    if (name == "StandardEncoding") return PoDoFo::PdfEncodingFactory::GlobalStandardEncodingInstance();
    return nullptr;
}

// Shared with the page reader, which bounds content streams the same way.
using BoundedOutput = TS_PDFBoundedOutput;

// The standard 14 fonts made from the tables the library carries (never
// from a file), once for the process, for their metrics; engines read them
// without a lock afterwards.
class StandardFonts {
public:
    StandardFonts() {
        _objects.SetAutoDelete(true);
        static const char* const kNames[] = {
            "Courier",      "Courier-Bold",     "Courier-Oblique",       "Courier-BoldOblique",
            "Helvetica",    "Helvetica-Bold",   "Helvetica-Oblique",     "Helvetica-BoldOblique",
            "Times-Roman",  "Times-Bold",       "Times-Italic",          "Times-BoldItalic",
            "Symbol",       "ZapfDingbats"};
        for (const char* name : kNames) {
            std::unique_ptr<PoDoFo::PdfFont> font;
            try {
                font.reset(PoDoFo::PdfFontFactory::CreateBase14Font(
                    name, PoDoFo::ePdfFont_Normal, PoDoFo::PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                    &_objects));
            } catch (const PoDoFo::PdfError&) {
            }
            _fonts.emplace_back(name, std::move(font));
        }
    }

    const PoDoFo::PdfFontMetrics* Metrics(const std::string& name) const {
        for (const auto& [standard, font] : _fonts)
            if (standard == name) return font != nullptr ? font->GetFontMetrics() : nullptr;
        return nullptr;
    }

private:
    PoDoFo::PdfVecObjects _objects;  // where the fonts write their dictionaries
    std::vector<std::pair<std::string, std::unique_ptr<PoDoFo::PdfFont>>> _fonts;
};

const PoDoFo::PdfFontMetrics* StandardMetrics(const std::string& name) {
    static const StandardFonts fonts;
    return fonts.Metrics(name);
}

// The bytes of the clear-text part of a Type 1 font program read for its
// encoding: the part before the encrypted glyphs, a few KB in practice.
constexpr std::size_t kMaxFontHeaderBytes = std::size_t(256) << 10;

// The next PostScript token of a Type 1 font's clear text from `at`:
// a word, a /name or a single delimiter; empty at the end.
std::string_view NextWord(std::string_view text, std::size_t& at) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; };
    const auto delimiter = [](char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == '(' || c == ')'; };
    while (at < text.size() && space(text[at])) ++at;
    if (at >= text.size()) return {};
    const std::size_t start = at;
    if (delimiter(text[at])) return text.substr(at++, 1);
    ++at;
    while (at < text.size() && !space(text[at]) && !delimiter(text[at]) && text[at] != '/') ++at;
    return text.substr(start, at - start);
}

}  // namespace pdffont
}  // namespace

std::string TS_PDFFont::ErrorText(const PoDoFo::PdfError& error) {
    const char* message = PoDoFo::PdfError::ErrorMessage(error.GetError());
    if (message == nullptr || *message == '\0') message = PoDoFo::PdfError::ErrorName(error.GetError());
    if (message == nullptr || *message == '\0') return "PDF library error " + std::to_string(error.GetError());
    return message;
}

TS_PDFFont::TS_PDFFont(const PoDoFo::PdfObject& dictionary, std::size_t& mappingBudget) {
    using pdffont::Key;
    PoDoFo::PdfVecObjects* owner = dictionary.GetOwner();
    // Objects load when first read: a broken one raises the library's error
    // at any step, and what was read before it stands.
    try {
        _name = pdffont::NameOf(Key(&dictionary, "BaseFont", owner));
        _composite = pdffont::NameOf(Key(&dictionary, "Subtype", owner)) == "Type0";
        if (const PoDoFo::PdfObject* map = Key(&dictionary, "ToUnicode", owner); map != nullptr && map->HasStream())
            ReadCMap(*map, "its ToUnicode map", _to_unicode, mappingBudget);
        if (_composite) {
            const PoDoFo::PdfObject* encoding = Key(&dictionary, "Encoding", owner);
            const std::string name = pdffont::NameOf(encoding);
            if (encoding != nullptr && encoding->HasStream()) {
                ReadCMap(*encoding, "its encoding CMap", _code_space, mappingBudget);
                _two_byte = !_code_space.HasCodespace();
            } else if (name != "Identity-H" && name != "Identity-V") {
                // A predefined CMap this reader does not carry: the
                // ToUnicode map's code space is the best guess of its codes.
                _two_byte = !_to_unicode.HasCodespace();
            }
            const PoDoFo::PdfObject* descendants = Key(&dictionary, "DescendantFonts", owner);
            const PoDoFo::PdfObject* descendant = nullptr;
            if (descendants != nullptr && descendants->IsArray() && !descendants->GetArray().empty())
                descendant = pdffont::Resolve(&descendants->GetArray()[0], owner);
            if (descendant != nullptr && descendant->IsDictionary())
                ReadCompositeWidths(*descendant, owner);
            else
                _problems.push_back("no descendant font");
        } else {
            ReadEncoding(dictionary, owner);
            TellControlCodes();
            ReadSimpleWidths(dictionary, owner);
        }
    } catch (const PoDoFo::PdfError& error) {
        _problems.push_back(std::string("a broken entry (") + ErrorText(error) + ")");
    }
}

bool TS_PDFFont::ReadCMap(const PoDoFo::PdfObject& stream, const char* what, TS_PDFCMap& into,
                          std::size_t& mappingBudget) {
    pdffont::BoundedOutput output(kMaxCMapBytes);
    std::string error;
    if (!TS_PDFDecode(stream, output, error)) {
        _problems.push_back(std::string(what) + " could not be decoded (" + error + ")");
        if (output.data.empty()) return false;
    }
    if (output.truncated)
        _problems.push_back(std::string(what) + " is longer than " + std::to_string(kMaxCMapBytes) +
                            " bytes and was read in part");
    into.Read(output.data, mappingBudget);
    mappingBudget -= std::min(mappingBudget, into.Mappings());
    if (!into.Problem().empty()) _problems.push_back(std::string(what) + ": " + into.Problem());
    return true;
}

void TS_PDFFont::ReadEncoding(const PoDoFo::PdfObject& dictionary, PoDoFo::PdfVecObjects* owner) {
    const PoDoFo::PdfObject* encoding = pdffont::Key(&dictionary, "Encoding", owner);
    std::string base = pdffont::NameOf(encoding);
    const PoDoFo::PdfObject* differences = nullptr;
    if (encoding != nullptr && encoding->IsDictionary()) {
        base = pdffont::NameOf(pdffont::Key(encoding, "BaseEncoding", owner));
        differences = pdffont::Key(encoding, "Differences", owner);
    }
    // A Type 1 font without an /Encoding entry keeps the encoding of its
    // own program (pdfTeX writes Computer Modern so), and the symbol fonts
    // theirs; for other fonts StandardEncoding stands in.
    if (encoding == nullptr && ReadBuiltInEncoding(dictionary, owner)) return;
    const PoDoFo::PdfEncoding* table = pdffont::NamedEncoding(base);
    if (encoding == nullptr && _name == "Symbol") table = PoDoFo::PdfEncodingFactory::GlobalSymbolEncodingInstance();
    if (encoding == nullptr && _name == "ZapfDingbats")
        table = PoDoFo::PdfEncodingFactory::GlobalZapfDingbatsEncodingInstance();
    if (table == nullptr) {
        if (!base.empty()) _problems.push_back("an unknown encoding " + base + ", read as StandardEncoding");
        table = PoDoFo::PdfEncodingFactory::GlobalStandardEncodingInstance();
    }
    for (int code = 0; code < 256; ++code) _encoding[code] = pdffont::FromLibrary(table->GetCharCode(code));
    if (differences == nullptr || !differences->IsArray()) return;
    std::int64_t code = -1;
    // Whether every name but .notdef is a<code> for its code, and which
    // codes are named.
    bool numbered = true;
    std::array<bool, 256> named{};
    for (const PoDoFo::PdfObject& element : differences->GetArray()) {
        const PoDoFo::PdfObject* item = pdffont::Resolve(&element, owner);
        std::int64_t number = 0;
        if (pdffont::IntegerOf(item, 0, 255, number)) {
            code = number;
        } else if (item != nullptr && item->IsName()) {
            // Names past code 255, or before any code, have no place.
            if (code >= 0 && code <= 255) {
                const std::string glyph = pdffont::NameOf(item);
                SetEncoding(static_cast<unsigned char>(code),
                            pdffont::GlyphOrCodeText(glyph, static_cast<unsigned char>(code)));
                // pdfTeX closes each run of codes with .notdef.
                if (glyph != ".notdef") {
                    named[static_cast<std::size_t>(code)] = true;
                    numbered = numbered && glyph == "a" + std::to_string(code);
                }
            } else {
                numbered = false;
            }
            if (code >= 0) ++code;
        } else {
            code = -1;
        }
    }
    // pdfTeX's bitmap fonts carry no font name, and name each glyph a<code>:
    // their layout is told by the codes they use. One past 127, or one of
    // 27 to 31 (T1's ligatures) and none of 11 to 15 (OT1's), is T1's.
    const auto any = [&](std::size_t from, std::size_t to) {
        return std::any_of(named.begin() + static_cast<std::ptrdiff_t>(from),
                           named.begin() + static_cast<std::ptrdiff_t>(to) + 1, [](bool n) { return n; });
    };
    if (!numbered || pdffont::NameOf(pdffont::Key(&dictionary, "Subtype", owner)) != "Type3") return;
    if (!any(128, 255) && !(any(27, 31) && !any(11, 15))) return;
    for (std::size_t c = 0; c < named.size(); ++c)
        if (named[c]) SetEncoding(static_cast<unsigned char>(c), pdffont::CorkText(static_cast<unsigned char>(c)));
    _problems.push_back("read as a T1 (Cork) bitmap font: its glyphs are named by their codes");
}

void TS_PDFFont::TellControlCodes() {
    std::string codes;
    for (std::size_t code = 0; code < _control.size(); ++code)
        if (_control[code]) codes += (codes.empty() ? "" : ", ") + std::to_string(code);
    if (codes.empty()) return;
    _problems.push_back("the glyphs of codes " + codes + " stand for characters below U+0020, which give no text");
}

bool TS_PDFFont::ReadBuiltInEncoding(const PoDoFo::PdfObject& dictionary, PoDoFo::PdfVecObjects* owner) {
    const PoDoFo::PdfObject* program =
        pdffont::Key(pdffont::Key(&dictionary, "FontDescriptor", owner), "FontFile", owner);
    if (program == nullptr || !program->HasStream()) return false;
    pdffont::BoundedOutput output(pdffont::kMaxFontHeaderBytes);
    std::string error;
    if (!TS_PDFDecode(*program, output, error)) {
        _problems.push_back("its font program could not be decoded (" + error + ")");
        return false;
    }
    std::string_view text(output.data);
    text = text.substr(0, text.find("eexec"));
    const std::size_t found = text.find("/Encoding");
    if (found == std::string_view::npos) return false;
    std::size_t at = found + 9;
    std::size_t at_next = at;
    if (pdffont::NextWord(text, at_next) == "StandardEncoding") return false;
    // "dup <code> /<glyph> put", repeated, up to the def that ends the array.
    bool any = false;
    for (std::string_view word = pdffont::NextWord(text, at); !word.empty() && word != "def" && word != "readonly";
         word = pdffont::NextWord(text, at)) {
        if (word != "dup") continue;
        std::size_t look = at;
        const std::string_view number = pdffont::NextWord(text, look);
        const std::string_view glyph = pdffont::NextWord(text, look);
        if (pdffont::NextWord(text, look) != "put" || glyph.size() < 2 || glyph[0] != '/' || number.empty() ||
            number.size() > 3 || number.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const int code = std::stoi(std::string(number));
        if (code > 255) continue;
        SetEncoding(static_cast<unsigned char>(code),
                    pdffont::GlyphOrCodeText(std::string(glyph.substr(1)), static_cast<unsigned char>(code)));
        any = true;
        at = look;
    }
    return any;
}

void TS_PDFFont::ReadSimpleWidths(const PoDoFo::PdfObject& dictionary, PoDoFo::PdfVecObjects* owner) {
    if (pdffont::NameOf(pdffont::Key(&dictionary, "Subtype", owner)) == "Type3") {
        // Type 3 glyphs are measured in their own glyph space.
        const PoDoFo::PdfObject* matrix = pdffont::Key(&dictionary, "FontMatrix", owner);
        double a = 0;
        if (matrix != nullptr && matrix->IsArray() && !matrix->GetArray().empty() &&
            pdffont::NumberOf(pdffont::Resolve(&matrix->GetArray()[0], owner), a) && a != 0 && std::fabs(a) <= 1)
            _scale = std::fabs(a);
    }
    const PoDoFo::PdfObject* descriptor = pdffont::Key(&dictionary, "FontDescriptor", owner);
    double missing = 0;
    const bool hasMissing = pdffont::NumberOf(pdffont::Key(descriptor, "MissingWidth", owner), missing);
    double average = 0;
    if (pdffont::NumberOf(pdffont::Key(descriptor, "AvgWidth", owner), average) && average > 0 &&
        average * _scale <= pdffont::kMaxWidth)
        _default_width = average * _scale;
    else if (hasMissing && missing > 0 && missing * _scale <= pdffont::kMaxWidth)
        _default_width = missing * _scale;

    const PoDoFo::PdfObject* widths = pdffont::Key(&dictionary, "Widths", owner);
    std::int64_t first = 0;
    if (widths != nullptr && widths->IsArray() &&
        pdffont::IntegerOf(pdffont::Key(&dictionary, "FirstChar", owner), 0, 255, first)) {
        // Codes the array leaves out have the descriptor's missing width.
        const double outside = hasMissing && std::fabs(missing * _scale) <= pdffont::kMaxWidth ? missing * _scale : 0;
        _simple_widths.fill(outside);
        const PoDoFo::PdfArray& array = widths->GetArray();
        for (std::size_t i = 0; i < array.size() && first + static_cast<std::int64_t>(i) <= 255; ++i) {
            double width = 0;
            if (!pdffont::NumberOf(pdffont::Resolve(&array[i], owner), width) ||
                std::fabs(width * _scale) > pdffont::kMaxWidth)
                width = _default_width / _scale;
            _simple_widths[static_cast<std::size_t>(first) + i] = width * _scale;
        }
        return;
    }
    _simple_widths.fill(_default_width);
    // Fonts without widths are the standard fonts of older files; the
    // library carries their metrics, looked up by each code's text (the
    // symbol fonts' by code, in their own encodings).
    const PoDoFo::PdfFontMetrics* metrics = pdffont::StandardMetrics(_name);
    if (metrics == nullptr) return;
    const double size = metrics->GetFontSize();
    if (!(size > 0)) return;
    const bool symbolic = _name == "Symbol" || _name == "ZapfDingbats";
    for (int code = 0; code < 256; ++code) {
        if (!symbolic && _encoding[code] == 0) continue;
        const double width = (symbolic ? metrics->CharWidth(static_cast<unsigned char>(code))
                                       : metrics->UnicodeCharWidth(_encoding[code])) /
                             size;
        if (std::isfinite(width) && width > 0 && width <= pdffont::kMaxWidth) _simple_widths[code] = width;
    }
}

void TS_PDFFont::ReadCompositeWidths(const PoDoFo::PdfObject& descendant, PoDoFo::PdfVecObjects* owner) {
    double width = 1000;
    if (pdffont::NumberOf(pdffont::Key(&descendant, "DW", owner), width) &&
        std::fabs(width * _scale) <= pdffont::kMaxWidth)
        _default_width = width * _scale;
    else
        _default_width = 1.0;
    const PoDoFo::PdfObject* widths = pdffont::Key(&descendant, "W", owner);
    if (widths == nullptr || !widths->IsArray()) return;
    // [first [w1 w2 ...]] or [first last w], repeated.
    const PoDoFo::PdfArray& array = widths->GetArray();
    constexpr std::int64_t kMaxCid = std::numeric_limits<std::uint32_t>::max();
    std::size_t i = 0;
    while (i + 1 < array.size() && _cid_widths.size() < pdffont::kMaxWidthEntries) {
        std::int64_t first = 0;
        if (!pdffont::IntegerOf(pdffont::Resolve(&array[i], owner), 0, kMaxCid, first))
            break;
        const PoDoFo::PdfObject* next = pdffont::Resolve(&array[i + 1], owner);
        if (next != nullptr && next->IsArray()) {
            const PoDoFo::PdfArray& list = next->GetArray();
            for (std::size_t k = 0; k < list.size() && first + static_cast<std::int64_t>(k) <= kMaxCid &&
                                    _cid_widths.size() < pdffont::kMaxWidthEntries;
                 ++k) {
                double w = 0;
                if (!pdffont::NumberOf(pdffont::Resolve(&list[k], owner), w) ||
                    std::fabs(w * _scale) > pdffont::kMaxWidth)
                    continue;
                const auto cid = static_cast<std::uint32_t>(first + static_cast<std::int64_t>(k));
                _cid_widths.push_back(WidthRange{cid, cid, w * _scale});
            }
            i += 2;
            continue;
        }
        std::int64_t last = 0;
        double w = 0;
        if (i + 2 >= array.size() || !pdffont::IntegerOf(next, first, kMaxCid, last) ||
            !pdffont::NumberOf(pdffont::Resolve(&array[i + 2], owner), w))
            break;
        if (std::fabs(w * _scale) <= pdffont::kMaxWidth)
            _cid_widths.push_back(
                WidthRange{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last), w * _scale});
        i += 3;
    }
    if (i < array.size()) _problems.push_back("a /W array that could not be read to its end");
    std::stable_sort(_cid_widths.begin(), _cid_widths.end(),
                     [](const WidthRange& a, const WidthRange& b) { return a.first < b.first; });
}

std::vector<TS_PDFFont::Code> TS_PDFFont::Codes(std::string_view bytes) const {
    std::vector<Code> codes;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t left = bytes.size() - at;
        unsigned length = 1;
        if (_composite) {
            if (_code_space.HasCodespace())
                length = _code_space.CodeLength(data + at, left);
            else if (!_two_byte)
                length = _to_unicode.CodeLength(data + at, left);
            else
                length = 2;
            length = static_cast<unsigned>(std::min<std::size_t>(std::max(length, 1u), left));
        }
        std::uint32_t value = 0;
        for (unsigned i = 0; i < length; ++i) value = value << 8 | data[at + i];
        codes.push_back(Code{value, length});
        at += length;
    }
    return codes;
}

double TS_PDFFont::Width(const Code& code) const {
    if (!_composite) return code.value < 256 ? _simple_widths[code.value] : _default_width;
    // The code is taken as its CID, which holds for the Identity CMaps that
    // nearly every embedded composite font uses.
    const auto after =
        std::upper_bound(_cid_widths.begin(), _cid_widths.end(), code.value,
                         [](std::uint32_t value, const WidthRange& range) { return value < range.first; });
    if (after != _cid_widths.begin() && std::prev(after)->last >= code.value) return std::prev(after)->width;
    return _default_width;
}

bool TS_PDFFont::AppendText(const Code& code, std::u16string& text) const {
    std::u16string_view mapped;
    // U+FFFD and the noncharacters U+FFFE and U+FFFF are what producers
    // map a glyph to when they know no character for it (xdvipdfmx, for
    // the .notdef glyph of a face without the letter): no text, so the
    // font's encoding is read instead where it has one.
    const auto unknown = [](std::u16string_view text) {
        return text.size() == 1 && (text[0] == 0xFFFD || text[0] == 0xFFFE || text[0] == 0xFFFF);
    };
    if (_to_unicode.Text(code.value, code.length, mapped) && !unknown(mapped)) {
        text.append(mapped);
        return true;
    }
    if (_composite || code.length != 1 || code.value > 255 || _encoding[code.value] == 0) return false;
    for (const auto& [longer, letters] : _encoding_longer)
        if (longer == code.value) {
            text += letters;
            return true;
        }
    text.push_back(_encoding[code.value]);
    return true;
}

void TS_PDFFont::SetEncoding(unsigned char code, std::u16string text) {
    // A control character is no text: such codes give none.
    const auto control = [](char16_t unit) { return unit < 0x20; };
    _control[code] = std::any_of(text.begin(), text.end(), control);
    text.erase(std::remove_if(text.begin(), text.end(), control), text.end());
    _encoding[code] = text.empty() ? u'\0' : text[0];
    _encoding_longer.erase(std::remove_if(_encoding_longer.begin(), _encoding_longer.end(),
                                          [code](const auto& entry) { return entry.first == code; }),
                           _encoding_longer.end());
    if (text.size() > 1) _encoding_longer.emplace_back(code, text);
}

}  // namespace halvorn
