#include "tessarin/inputs/pdf/ts_pdf_parser.h"

#include <podofo/podofo.h>
#include <unicode/normalizer2.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cwchar>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/inputs/ts_named_pipe.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/inputs/pdf/ts_pdf_font.h"
#include "tessarin/inputs/pdf/ts_pdf_nesting.h"
#include "tessarin/inputs/pdf/ts_pdf_page_tree.h"
#include "tessarin/inputs/pdf/ts_pdf_prescan.h"
#include "tessarin/inputs/pdf/ts_pdf_repair.h"
#include "tessarin/inputs/pdf/ts_pdf_stream.h"
#include "tessarin/settings/ts_settings.h"

namespace halvorn {

namespace {

using PoDoFo::PdfVariant;

double Number(const PdfVariant& v) {
    if (v.IsReal()) return v.GetReal();
    if (v.IsNumber()) return static_cast<double>(v.GetNumber());
    PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidDataType);
}

bool IsText(const PdfVariant& v) { return v.IsString() || v.IsHexString(); }

// PoDoFo sizes its cross-reference table from the object count a file
// declares, so a file of a hundred bytes could make it allocate hundreds of
// megabytes. No real file holds more than a few objects per byte, even in
// compressed object streams, so the count is bounded by the file's size
// (and by the format's own limit of 8,388,607 objects).
long MaxObjectCount(std::uintmax_t size) {
    constexpr long kFormatLimit = 8388607;
    const std::uintmax_t bound = 1024 + 4 * std::min<std::uintmax_t>(size, kFormatLimit);
    return static_cast<long>(std::min<std::uintmax_t>(bound, kFormatLimit));
}

// The bound is a process-wide setting of the library, read while a document
// loads: loads take turns so each runs with its own file's bound.
std::mutex& LoadMutex() {
    static std::mutex mutex;
    return mutex;
}

// Fonts read per document: past this many, a file is hostile, and the text
// of further fonts is skipped rather than holding their tables.
constexpr std::size_t kMaxFonts = 4096;
// Codes the document may map through all its ToUnicode and encoding CMaps:
// eight full two-byte maps.
constexpr std::size_t kDocumentMappings = std::size_t(1) << 19;
// Nested q operators whose state is kept; deeper ones are counted only.
constexpr std::size_t kMaxStateDepth = 64;

// A forward move on the same line wider than this share of the font size
// is a word space, as pdftotext reads one. Justified text keeps at least
// about 0.22 em between words (a TeX interword space of 0.333 em shrunk as
// far as it goes), while kerns and the rounding of glyph positions stay a
// few hundredths of an em; on the test corpus of pdfTeX, ghostscript and
// Chromium files every share from 0.05 to 0.2 gives the same words. Numbers
// set close to titles in tables of contents (0.108 em) need the lower end.
constexpr double kWordGap = 0.1;
// In a letter-spaced line (every piece between word gaps one or two
// characters, at least kSpacedSingles of them one: browsers draw kerned
// pairs of a letter-spaced line together, while TeX lines of short words
// and tables of two-letter codes have fewer single letters) the letters are
// apart too: there a gap parts words only when it is wider than this many
// times the line's narrowest gap, or wider than kSpacedWordGap, as
// pdftotext reads such lines.
constexpr double kSpacedGapRatio = 1.3;
constexpr double kSpacedWordGap = 0.4;
constexpr double kSpacedSingles = 0.75;
// Shown strings kept for one line; a longer line is written in parts of
// this many, the later ones read as the first was, so a hostile line of
// millions of strings holds no more.
constexpr std::size_t kMaxLinePieces = 4096;
// Gaps are sums of rounded widths and offsets: one that comes out a
// millionth of an em past a limit is taken as at it.
constexpr double kGapTolerance = 1e-6;

bool Wider(double gap, double limit) { return gap > limit + kGapTolerance; }

// A baseline moved by more than this share of the font size is another line.
constexpr double kLineShift = 0.01;
// A mark is on the line of the glyph before it within this share of that
// glyph's font size above or below its baseline: accents are raised or
// lowered a third of an em or less, and lines lie an em or more apart.
constexpr double kMarkShift = 0.5;
// In a right-to-left run drawn from the left, a shaper draws a cluster's
// marks just before their letter, each placed from the letter's start: the
// marks of Chromium's print of apt's Arabic messages and of pointed Hebrew
// in DejaVu Sans stand from 0.17 em inside their letter to 0.21 em before
// it. Marks drawn by themselves go with the letter drawn next when it
// starts within this share of its font size of where they stand; further
// off they stay with the glyph drawn before them, as a mark drawn after
// the letter it is placed over does.
constexpr double kMarkReach = 0.25;
// A string that starts where the last one started (within this share of
// the font size), the last one being wider than that, is drawn again there:
// another word, as a form drawn many times at one spot gives.
constexpr double kSameSpot = 0.01;

// An affine matrix [a b c d e f] as PDF writes one, points as row vectors.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// `left` applied first, then `right`.
Matrix Times(const Matrix& left, const Matrix& right) {
    return Matrix{left.a * right.a + left.b * right.c,          left.a * right.b + left.b * right.d,
                  left.c * right.a + left.d * right.c,          left.c * right.b + left.d * right.d,
                  left.e * right.a + left.f * right.c + right.e, left.e * right.b + left.f * right.d + right.f};
}

Matrix Translated(const Matrix& m, double tx, double ty) {
    Matrix out = m;
    out.e += tx * m.a + ty * m.c;
    out.f += tx * m.b + ty * m.d;
    return out;
}

// The point (x, y) in the coordinates of `m`; false when `m` cannot be inverted.
bool Within(const Matrix& m, double x, double y, double& u, double& v) {
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) return false;
    const double dx = x - m.e;
    const double dy = y - m.f;
    u = (dx * m.d - dy * m.c) / det;
    v = (dy * m.a - dx * m.b) / det;
    return std::isfinite(u) && std::isfinite(v);
}

// A lenient number: text-state and matrix operands the page reader never
// used to check; a wrong one leaves the state as it was.
bool NumberAt(const PdfVariant& v, double& value) {
    if (v.IsReal())
        value = v.GetReal();
    else if (v.IsNumber())
        value = static_cast<double>(v.GetNumber());
    else
        return false;
    return true;
}

std::string BytesOf(const PoDoFo::PdfString& string) {
    if (!string.IsValid() || string.GetString() == nullptr || string.GetLength() <= 0) return {};
    std::string bytes(string.GetString(), static_cast<std::size_t>(string.GetLength()));
    // The library keeps a string that starts with a UTF-16 byte order mark
    // without it; in a shown string those are two codes like any other.
    if (string.IsUnicode()) bytes.insert(0, "\xFE\xFF");
    return bytes;
}

// The letters of the Latin ligature characters U+FB00 to U+FB06 (their
// compatibility decompositions), so "oﬃce" and "office" are one word.
TS_UString WithoutLigatures(const TS_UString& text) {
    static const char16_t* const kLetters[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"\u017Ft", u"st"};
    TS_UString out;
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t unit = text.charAt(i);
        if (unit >= 0xFB00 && unit <= 0xFB06)
            out.append(icu::UnicodeString(kLetters[unit - 0xFB00]));
        else
            out.append(unit);
    }
    return out;
}

bool IsSpace(UChar32 c) { return u_isUWhiteSpace(c) != 0; }

bool IsRightToLeft(UChar32 c) {
    const UCharDirection direction = u_charDirection(c);
    return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
}

// Whether a text holds a right-to-left letter (Hebrew, Arabic, Syriac,
// Thaana, N'Ko and the other scripts of those directions).
bool HoldsRightToLeft(const icu::UnicodeString& text) {
    for (int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1))
        if (IsRightToLeft(text.char32At(at))) return true;
    return false;
}

// A character that belongs to the letter before it: a combining mark
// (Mn, Mc, Me) or a zero-width joiner or non-joiner. Its glyph is often
// placed by itself, back over its base or apart from it.
bool Joins(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 || c == 0x200C || c == 0x200D; }

// A vowel sign written after its consonant and drawn before it (U+093F,
// the Bengali, Gurmukhi, Tamil, Malayalam, Sinhala and Myanmar signs of
// the left): its glyph comes first on the page.
bool IsPreBase(UChar32 c) {
    return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 &&
           u_getIntPropertyValue(c, UCHAR_INDIC_POSITIONAL_CATEGORY) == U_INPC_LEFT;
}

// A virama, which joins the consonant before it to the next one.
bool IsVirama(UChar32 c) { return u_getCombiningClass(c) == 9; }

// The bidirectional formatting controls (embeddings, overrides, isolates
// and the marks): they order the text and carry no letters.
bool IsBidiControl(UChar32 c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

// Drops the bidirectional controls from `units` on from `from`; whether
// there were any. A line is put in reading order from where its glyphs
// stand, so the controls have nothing to say there, and left in they would
// move its blanks when it is reordered, gluing or parting its words. All
// of them lie in the BMP.
bool DropBidiControls(std::u16string& units, std::size_t from = 0) {
    const auto first = std::remove_if(units.begin() + static_cast<std::ptrdiff_t>(from), units.end(),
                                      [](char16_t unit) { return IsBidiControl(unit); });
    if (first == units.end()) return false;
    units.erase(first, units.end());
    return true;
}

void DropBidiControls(icu::UnicodeString& text) {
    for (int32_t at = text.length(); at > 0;) {
        --at;
        if (IsBidiControl(text.charAt(at))) text.remove(at, 1);
    }
}

// A combining mark (Mn, Mc, Me): what the reordering keeps after its base
// in a right-to-left run (UBIDI_KEEP_BASE_COMBINING).
bool IsMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Whether a text is all combining marks.
bool AllMarks(const icu::UnicodeString& text) {
    if (text.isEmpty()) return false;
    for (int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1))
        if (!IsMark(text.char32At(at))) return false;
    return true;
}

// Right-to-left letters given in reading order (a ligature's, an
// /ActualText span's), put in the order a line's glyphs are drawn from the
// left: the letters turned, each mark kept after its letter, as the
// reordering of the line takes them. Turned mark by mark, "دّ" would put
// the shadda before the dal, where it goes with the glyph drawn before it.
icu::UnicodeString DrawnFromTheLeft(const icu::UnicodeString& text) {
    std::vector<icu::UnicodeString> letters;
    for (int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1)) {
        const UChar32 c = text.char32At(at);
        if (letters.empty() || !IsMark(c)) letters.emplace_back();
        letters.back().append(c);
    }
    icu::UnicodeString out;
    for (auto letter = letters.rbegin(); letter != letters.rend(); ++letter) out.append(*letter);
    return out;
}

bool IsPresentationForm(UChar32 c) { return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF); }

// A line of mixed directions in the order it is drawn from left to right,
// turned into the order it is read (ICU's inverse bidi, which takes the
// text as the regular algorithm would have shown it), right to left as a
// paragraph when most of its strong characters are; brackets drawn
// mirrored are mirrored back. Arabic presentation forms, the shapes a font
// draws, then become their letters (NFKC), after the reordering, so that a
// ligature such as lam-alef gives its letters in reading order.
icu::UnicodeString ReadingOrder(const icu::UnicodeString& visual) {
    std::size_t leftToRight = 0;
    std::size_t rightToLeft = 0;
    for (int32_t at = 0; at < visual.length(); at = visual.moveIndex32(at, 1)) {
        const UCharDirection direction = u_charDirection(visual.char32At(at));
        if (direction == U_LEFT_TO_RIGHT) ++leftToRight;
        if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) ++rightToLeft;
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBiDi, void (*)(UBiDi*)> bidi(ubidi_openSized(visual.length(), 0, &status), ubidi_close);
    if (U_FAILURE(status) || bidi == nullptr) return visual;
    ubidi_setReorderingMode(bidi.get(), UBIDI_REORDER_INVERSE_LIKE_DIRECT);
    ubidi_setPara(bidi.get(), visual.getBuffer(), visual.length(), rightToLeft > leftToRight ? UBIDI_RTL : UBIDI_LTR,
                  nullptr, &status);
    if (U_FAILURE(status)) return visual;
    icu::UnicodeString logical;
    const int32_t capacity = visual.length();
    UChar* buffer = logical.getBuffer(capacity);
    if (buffer == nullptr) return visual;
    // A mark drawn after its letter stays after it when a run is turned.
    const int32_t length =
        ubidi_writeReordered(bidi.get(), buffer, capacity, UBIDI_DO_MIRRORING | UBIDI_KEEP_BASE_COMBINING, &status);
    logical.releaseBuffer(U_SUCCESS(status) ? length : 0);
    if (U_FAILURE(status)) return visual;

    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status) || nfkc == nullptr) return logical;
    icu::UnicodeString out;
    for (int32_t at = 0; at < logical.length(); at = logical.moveIndex32(at, 1)) {
        const UChar32 c = logical.char32At(at);
        if (!IsPresentationForm(c)) {
            out.append(c);
            continue;
        }
        UErrorCode normalized = U_ZERO_ERROR;
        const icu::UnicodeString letters = nfkc->normalize(icu::UnicodeString(c), normalized);
        out.append(U_SUCCESS(normalized) ? letters : icu::UnicodeString(c));
    }
    return out;
}

// Appends `piece` to `text` with a blank between them, unless either side
// already has white space there.
void AppendApart(TS_UString& text, const icu::UnicodeString& piece) {
    if (!text.isEmpty() && !piece.isEmpty() && !IsSpace(text.char32At(text.length() - 1)) &&
        !IsSpace(piece.char32At(0)))
        text.append(u' ');
    text.append(piece);
}

// Where a word of `line` ends with a hyphen (U+002D or U+00AD) after a
// letter, with nothing but white space after it: the hyphen's index, or -1.
int32_t LineEndHyphen(const icu::UnicodeString& line) {
    int32_t end = line.length();
    while (end > 0 && IsSpace(line.char32At(end - 1))) end = line.moveIndex32(end, -1);
    if (end == 0) return -1;
    const int32_t hyphen = line.moveIndex32(end, -1);
    const UChar32 mark = line.char32At(hyphen);
    if ((mark != u'-' && mark != 0x00AD) || hyphen == 0) return -1;
    return u_isalpha(line.char32At(line.moveIndex32(hyphen, -1))) ? hyphen : -1;
}

// Whether the word of `line` that ends before `end` has letters and none of
// them in lower case.
bool UpperCaseWord(const icu::UnicodeString& line, int32_t end) {
    bool letters = false;
    for (int32_t at = end; at > 0;) {
        at = line.moveIndex32(at, -1);
        const UChar32 c = line.char32At(at);
        if (IsSpace(c)) break;
        if (u_islower(c)) return false;
        letters = letters || u_isalpha(c);
    }
    return letters;
}

}  // namespace

class TS_PDFParser::FontCache {
public:
    struct Entry {
        std::unique_ptr<TS_PDFFont> font;
        std::string resource;
        bool reported = false;  // its lack of text has been logged
        bool shown = false;     // a string of its codes was shown
        bool gave = false;      // and gave text
    };

    // The font of a resource, read on its first use; null when no more
    // fonts are read.
    Entry* Get(PoDoFo::PdfObject& resource, const std::string& name, int page) {
        const auto found = _fonts.find(&resource);
        if (found != _fonts.end()) return &found->second;
        HV_LogLine log;
        if (_fonts.size() >= kMaxFonts) {
            if (!_full) log << "More than " << kMaxFonts << " fonts: the text of the others is skipped" << std::endl;
            _full = true;
            return nullptr;
        }
        Entry& entry = _fonts[&resource];
        entry.font.reset(new TS_PDFFont(resource, _mappings));
        entry.resource = name;
        for (const std::string& problem : entry.font->Problems())
            log << "Font " << name << " (" << entry.font->Name() << ") on page " << page << ": " << problem
                << std::endl;
        return &entry;
    }

    // Fonts whose shown strings all gave no text.
    std::size_t Skipped() const {
        std::size_t count = 0;
        for (const auto& font : _fonts)
            if (font.second.shown && !font.second.gave) ++count;
        return count;
    }

private:
    std::map<const PoDoFo::PdfObject*, Entry> _fonts;
    std::size_t _mappings = kDocumentMappings;
    bool _full = false;
};

namespace {

// The pages of a document together may decode to this many times the
// bound of one page.
constexpr std::size_t kDocumentShare = 4;
// Forms drawn inside forms are followed this deep.
constexpr std::size_t kMaxFormDepth = 16;
// A form's content is kept as operators when it is at most this long, and
// the forms of a page keep at most this much content so (the operators take
// several times the bytes).
constexpr std::size_t kMaxTokenizedForm = std::size_t(64) << 10;
constexpr std::size_t kMaxTokenizedBytes = std::size_t(16) << 20;
// Resource names whose forms a page remembers.
constexpr std::size_t kMaxFormNames = 65536;

// A size as the messages give it.
std::string Mebibytes(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string TooDeepLine(const std::string& path) {
    return path + ": an object nested deeper than " + std::to_string(TS_PDFNesting::kMaxDepth) +
           " levels was skipped";
}

// A count as the messages give it: 1,048,576.
std::string Grouped(std::size_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string LongBound() {
    return Grouped(TS_PDFNesting::kMaxEntries) + " entries or " + Mebibytes(TS_PDFNesting::kMaxStringBytes);
}

}  // namespace

namespace pdfreading {

// The lines a user is shown for one reading of a document, kept until it
// ends: a reading that fails for damage is started again on the rebuilt
// file, and only the lines of the reading that stands are shown; that the
// file was rebuilt only when its reading succeeds.
class Teller {
public:
    void Tell(const std::string& line, bool rebuilt = false) { _lines.emplace_back(line, rebuilt); }
    void Drop() { _lines.clear(); }
    void Flush(bool succeeded) {
        for (const auto& [line, rebuilt] : _lines)
            if (succeeded || !rebuilt) TS_InputFileManager::TellUser(line);
        _lines.clear();
    }

private:
    std::vector<std::pair<std::string, bool>> _lines;
};

}  // namespace pdfreading

using pdfreading::Teller;

class TS_PDFParser::Reading {
public:
    explicit Reading(const std::string& path, Teller* teller = nullptr)
        : _path(path), _room(kDocumentShare * _max_decoded), _teller(teller) {}

    void Tell(const std::string& line) {
        if (_teller != nullptr)
            _teller->Tell(line);
        else
            TS_InputFileManager::TellUser(line);
    }

    // What the next page may decode to: a page's bound, or what the
    // document has left when that is less.
    std::size_t PageRoom() const { return std::min(_max_decoded, _room); }
    bool LeftShort() const { return _room < _max_decoded; }
    void Spend(std::size_t bytes) { _room -= std::min(_room, bytes); }

    // Each of these is told once for the document.
    void TellCut(bool byDocument) {
        bool& told = byDocument ? _told_document_cut : _told_cut;
        if (told) return;
        told = true;
        if (byDocument)
            Tell(_path + ": the streams of its pages inflate past " +
                                          Mebibytes(kDocumentShare * _max_decoded) +
                                          " together; the text after that is cut");
        else
            Tell(_path + ": a stream inflates past " + Mebibytes(_max_decoded) +
                                          "; its text is cut there");
    }
    void TellUndecodable() {
        if (_told_undecodable) return;
        _told_undecodable = true;
        Tell(_path +
                                      ": a content stream does not decode to its end; its text is read as far as "
                                      "it decodes");
    }
    // Content that ends inside a value or after operands without their
    // operator: `where` it ends, for the first such content.
    void TellEndsOpen(const char* where) {
        if (_told_open) return;
        _told_open = true;
        Tell(_path + ": a content stream ends " + where + "; its text is read up to there");
    }
    // Each value of a page's or a form's content blanked for its depth,
    // once however often the form is drawn.
    void TellTooDeep(const PoDoFo::PdfObject* owner, std::size_t values) {
        if (!_told_deep.insert(owner).second) return;
        for (std::size_t i = 0; i < values; ++i) Tell(TooDeepLine(_path));
    }
    // Values blanked for their length, in the file or any content: one line
    // for the document.
    void TellTooLong() {
        if (_told_long) return;
        _told_long = true;
        Tell(_path + ": an object longer than " + LongBound() + " was skipped");
    }
    // The content of a page or form was cut or did not decode, and its
    // user was told.
    bool ToldCut() const { return _told_cut || _told_document_cut || _told_undecodable || _told_open; }

    // A shown string of at least one code, with or without a usable font.
    void Shown() { ++_shows; }
    std::size_t Shows() const { return _shows; }
    // A page drew an image (an image XObject or an inline image).
    void Imaged() { ++_images; }
    std::size_t Images() const { return _images; }

    // Words (runs of characters between white space) written to the text,
    // and whether the text holds more than the words a document may give
    // (the setting DocumentWordLimit): then no more is read. The reader keeps the first word
    // past the bound, so the mapping that counts words finds the bound
    // passed.
    void Wrote(std::size_t words) { _words += words; }
    std::size_t Words() const { return _words; }
    std::size_t WordsLeft() const {
        const std::size_t most = MaxWords();
        return _words > most ? 0 : most + 1 - _words;
    }
    bool Full() const { return _words > MaxWords(); }
    static std::size_t MaxWords() {
        return static_cast<std::size_t>(
            std::min<std::uint64_t>(TS_Settings::_document_word_limit, static_cast<std::size_t>(-1) - 1));
    }

private:
    std::string _path;
    std::size_t _room;
    bool _told_cut = false;
    bool _told_document_cut = false;
    bool _told_undecodable = false;
    bool _told_open = false;
    bool _told_long = false;
    std::set<const PoDoFo::PdfObject*> _told_deep;
    std::size_t _shows = 0;
    std::size_t _images = 0;
    std::size_t _words = 0;
    Teller* _teller;
};

namespace {

// The text state and the transformation matrix, saved by q and restored by Q.
struct GraphicsState {
    Matrix ctm;
    double char_spacing = 0;
    double word_spacing = 0;
    double scaling = 1;
    double leading = 0;
    double size = 0;
    TS_PDFParser::FontCache::Entry* font = nullptr;
};

class PageWalker {
public:
    PageWalker(PoDoFo::PdfPage& page, TS_UString& text, int number, TS_PDFParser::FontCache& fonts,
               TS_PDFParser::Reading& reading)
        : _page(page),
          _text(text),
          _number(number),
          _fonts(fonts),
          _reading(reading),
          _room(reading.PageRoom()),
          _by_document(reading.LeftShort()) {}
    PageWalker(const PageWalker&) = delete;
    PageWalker& operator=(const PageWalker&) = delete;
    // The page's last line is written when its walk ends, however it ends.
    ~PageWalker() { EndLine(); }

    // The page's content streams, decoded within the page's bound and
    // joined by line ends, read as one.
    void Run() {
        _resources.push_back(_page.GetResources());
        TS_PDFBoundedOutput content(_room);
        const std::vector<const PoDoFo::PdfObject*> streams = ContentStreams();
        bool decoded = true;
        for (std::size_t i = 0; i < streams.size() && !content.truncated; ++i) {
            if (i > 0 && content.data.size() < _room) content.data.push_back('\n');
            decoded = Decode(*streams[i], content) && decoded;
        }
        TS_PDFNesting::Open open = TS_PDFNesting::Open::kNone;
        const std::string& data = Finished(content, _page.GetObject(), open);
        Ended(Walk(data, content.truncated), open, content.truncated || !decoded);
        // Marked content left open ends with the page, and so does a
        // vowel sign that no consonant followed.
        _unmarked = 0;
        while (!_marked.empty()) CloseMarked();
        if (!_pre_base.empty()) {
            const std::u16string sign = _pre_base;
            _pre_base.clear();
            const Matrix at = Times(_matrix, _state.ctm);
            Append(TS_UString(icu::UnicodeString(sign.data(), static_cast<int32_t>(sign.size()))), at, at);
        }
    }

private:
    std::vector<const PoDoFo::PdfObject*> ContentStreams() const {
        std::vector<const PoDoFo::PdfObject*> streams;
        const PoDoFo::PdfObject* contents = _page.GetObject()->GetIndirectKey(PoDoFo::PdfName("Contents"));
        if (contents == nullptr) return streams;
        if (contents->HasStream()) {
            streams.push_back(contents);
        } else if (contents->IsArray()) {
            PoDoFo::PdfVecObjects* owner = _page.GetObject()->GetOwner();
            for (const PoDoFo::PdfObject& element : contents->GetArray()) {
                const PoDoFo::PdfObject* stream = &element;
                if (element.IsReference())
                    stream = owner != nullptr ? owner->GetObject(element.GetReference()) : nullptr;
                if (stream != nullptr && stream->HasStream()) streams.push_back(stream);
            }
        }
        return streams;
    }

    // False, told, when the stream does not decode to its end.
    bool Decode(const PoDoFo::PdfObject& stream, TS_PDFBoundedOutput& output) {
        std::string error;
        if (TS_PDFDecode(stream, output, error)) return true;
        HV_LogLine() << "A content stream of page " << _number << " does not decode to its end (" << error
                     << "); its text is read as far as it decodes" << std::endl;
        _reading.TellUndecodable();
        return false;
    }

    // Decoded content as the tokenizer gets it: its bytes spent, a cut
    // told, values nested too deep for the tokenizer blanked.
    std::string& Finished(TS_PDFBoundedOutput& output, const PoDoFo::PdfObject* owner, TS_PDFNesting::Open& open) {
        Spend(output.data.size(), output.truncated);
        open = Blank(output.data, owner);
        return output.data;
    }

    // Spends `size` bytes of decoded content, as many as the page's room
    // has left, and returns how many; a cut, at the decoding (`truncated`)
    // or here, is told.
    std::size_t Spend(std::size_t size, bool truncated) {
        const std::size_t take = std::min(_room, size);
        _room -= take;
        _reading.Spend(take);
        if (truncated || take < size) _reading.TellCut(_by_document);
        return take;
    }

    // Values nested too deep or too long for the tokenizer, blanked and
    // told; what the content leaves open at its end.
    TS_PDFNesting::Open Blank(std::string& data, const PoDoFo::PdfObject* owner) {
        TS_PDFNesting::Open open = TS_PDFNesting::Open::kNone;
        const std::vector<TS_PDFNesting::Span> spans =
            TS_PDFNesting::TooDeep(data, TS_PDFNesting::Syntax::kContent, nullptr, &open);
        if (spans.empty()) return open;
        TS_PDFNesting::Blank(data, spans);
        const std::size_t deep = static_cast<std::size_t>(
            std::count_if(spans.begin(), spans.end(), [](const TS_PDFNesting::Span& span) { return !span.tooLong; }));
        if (deep > 0) _reading.TellTooDeep(owner, deep);
        if (deep < spans.size()) _reading.TellTooLong();
        return open;
    }

    // How a walk of content ended: at its end, at the document's word
    // bound, or at a value its end cuts (which the tokenizer cannot read).
    enum class End { kRead, kFull, kCut };

    // Reads the operators of decoded content. Content that ends inside a
    // value, cut at the bound or damaged, ends there: what was drawn before
    // it stands.
    End Walk(std::string_view content, bool cut) {
        PoDoFo::PdfContentsTokenizer tokens(content.data(), static_cast<long>(content.size()));
        PoDoFo::EPdfContentsType type;
        const char* keyword = nullptr;
        PdfVariant variant;
        bool cutShort = false;
        while (!_reading.Full() && Next(tokens, type, keyword, variant, cut, cutShort)) {
            if (type == PoDoFo::ePdfContentsType_Variant) {
                _stack.push_back(variant);
            } else if (type == PoDoFo::ePdfContentsType_Keyword) {
                _operands = &_stack;
                Operator(keyword);
                // Operands belong to the operator that follows them.
                _stack.clear();
            }
        }
        return cutShort ? End::kCut : _reading.Full() ? End::kFull : End::kRead;
    }

    // Tells content that ends inside a value or after operands without
    // their operator, as a stream cut short leaves it, unless its decoding
    // was cut or failed (which was told already).
    void Ended(End end, TS_PDFNesting::Open open, bool decodingCut) {
        if (decodingCut || end == End::kFull) return;
        switch (open) {
            case TS_PDFNesting::Open::kString:
                _reading.TellEndsOpen("inside a string");
                return;
            case TS_PDFNesting::Open::kArray:
                _reading.TellEndsOpen("inside an array");
                return;
            case TS_PDFNesting::Open::kDictionary:
                _reading.TellEndsOpen("inside a dictionary");
                return;
            case TS_PDFNesting::Open::kNone:
                break;
        }
        if (end == End::kCut)
            _reading.TellEndsOpen("inside an object");
        else if (!_stack.empty())
            _reading.TellEndsOpen("after operands without their operator");
    }

    // An operator of a form's content with its operands, kept for the
    // form's later draws on the page.
    struct Op {
        std::string keyword;
        std::vector<PdfVariant> operands;
    };

    static std::vector<Op> Tokenized(std::string_view content) {
        std::vector<Op> ops;
        PoDoFo::PdfContentsTokenizer tokens(content.data(), static_cast<long>(content.size()));
        PoDoFo::EPdfContentsType type;
        const char* keyword = nullptr;
        PdfVariant variant;
        std::vector<PdfVariant> operands;
        bool cutShort = false;
        // Content that ends inside a value was told at its first draw.
        while (Next(tokens, type, keyword, variant, false, cutShort)) {
            if (type == PoDoFo::ePdfContentsType_Variant) {
                operands.push_back(variant);
            } else if (type == PoDoFo::ePdfContentsType_Keyword) {
                ops.push_back(Op{keyword, {}});
                ops.back().operands.swap(operands);
            }
        }
        return ops;
    }

    void Walk(const std::vector<Op>& ops) {
        for (const Op& op : ops) {
            if (_reading.Full()) return;
            _operands = &op.operands;
            Operator(op.keyword);
        }
    }

    // The next token; false at the end of the content, and, `cutShort`
    // set, where it ends inside a value (the tokenizer reads the content
    // from memory, so an end of data is the content's end).
    static bool Next(PoDoFo::PdfContentsTokenizer& tokens, PoDoFo::EPdfContentsType& type, const char*& keyword,
                     PdfVariant& variant, bool cut, bool& cutShort) {
        try {
            return tokens.ReadNext(type, keyword, variant);
        } catch (const PoDoFo::PdfError& e) {
            if (!cut && e.GetError() != PoDoFo::ePdfError_UnexpectedEOF) throw;
            cutShort = true;
            return false;
        }
    }

    // A named resource of a kind (Font, XObject) among the resources in force.
    PoDoFo::PdfObject* FromResources(const char* kind, const PoDoFo::PdfName& name) const {
        const PoDoFo::PdfObject* resources = _resources.back();
        if (resources == nullptr || !resources->IsDictionary()) return nullptr;
        const PoDoFo::PdfObject* entries = resources->GetIndirectKey(PoDoFo::PdfName(kind));
        if (entries == nullptr || !entries->IsDictionary()) return nullptr;
        return entries->GetIndirectKey(name);
    }

    static Matrix FormMatrix(const PoDoFo::PdfObject& form) {
        const PoDoFo::PdfObject* entry = form.GetIndirectKey(PoDoFo::PdfName("Matrix"));
        Matrix m;
        if (entry == nullptr || !entry->IsArray() || entry->GetArray().size() != 6) return Matrix();
        const PoDoFo::PdfArray& v = entry->GetArray();
        if (NumberAt(v[0], m.a) && NumberAt(v[1], m.b) && NumberAt(v[2], m.c) && NumberAt(v[3], m.d) &&
            NumberAt(v[4], m.e) && NumberAt(v[5], m.f))
            return m;
        return Matrix();
    }

    // A form's content, decoded and blanked at its first draw on the page
    // and kept for the page's later draws. What it decodes to counts at
    // each draw, so the page's bound holds however often it is drawn, and
    // the forms kept together hold no more than the bound.
    struct FormContent {
        std::string data;
        bool truncated;
        bool undecodable = false;  // its stream does not decode to its end
        TS_PDFNesting::Open open = TS_PDFNesting::Open::kNone;  // what its content leaves open at its end
        std::vector<Op> ops;  // the content tokenized, once it is drawn again
        bool tokenized = false;
        bool draws_before = false;  // it was drawn on the page before
        PoDoFo::PdfObject* resources = nullptr;  // its own
        Matrix matrix;
    };

    // The form XObject a name stands for among the resources in force; null
    // for an image, another XObject or none. Found once per page for each
    // resource dictionary and name.
    PoDoFo::PdfObject* FormNamed(const PoDoFo::PdfName& name) {
        const auto key = std::make_pair(static_cast<const PoDoFo::PdfObject*>(_resources.back()), name.GetName());
        const auto found = _form_names.find(key);
        if (found != _form_names.end()) return found->second;
        PoDoFo::PdfObject* form = FromResources("XObject", name);
        if (form != nullptr && (!form->IsDictionary() || !form->HasStream())) form = nullptr;
        const PoDoFo::PdfObject* subtype = form != nullptr ? form->GetIndirectKey(PoDoFo::PdfName("Subtype")) : nullptr;
        if (subtype == nullptr || !subtype->IsName() || subtype->GetName() != PoDoFo::PdfName("Form")) form = nullptr;
        // Names a page looks up are few; a hostile page's are bounded too.
        if (_form_names.size() < kMaxFormNames) _form_names.emplace(key, form);
        return form;
    }

    // Whether a name stands for an image XObject among the resources in force.
    bool IsImage(const PoDoFo::PdfName& name) const {
        const PoDoFo::PdfObject* image = FromResources("XObject", name);
        if (image == nullptr || !image->IsDictionary()) return false;
        const PoDoFo::PdfObject* subtype = image->GetIndirectKey(PoDoFo::PdfName("Subtype"));
        return subtype != nullptr && subtype->IsName() && subtype->GetName() == PoDoFo::PdfName("Image");
    }

    // The page drew an image: counted once a page.
    void Imaged() {
        if (_imaged) return;
        _imaged = true;
        _reading.Imaged();
    }

    FormContent& Decoded(const PoDoFo::PdfObject& form) {
        const auto found = _decoded.find(&form);
        if (found != _decoded.end()) return found->second;
        TS_PDFBoundedOutput content(_room);
        const bool whole = Decode(form, content);
        const TS_PDFNesting::Open open = Blank(content.data, &form);
        FormContent& kept = _decoded[&form];
        kept.undecodable = !whole;
        kept.open = open;
        kept.data.swap(content.data);
        kept.truncated = content.truncated;
        kept.resources = form.GetIndirectKey(PoDoFo::PdfName("Resources"));
        kept.matrix = FormMatrix(form);
        return kept;
    }

    // Content tokenized at its second draw, when whole and small: a form
    // drawn many times is then read from its operators, not its bytes. The
    // forms of a page keep at most kMaxTokenizedBytes of content so.
    bool TokenizedOnce(FormContent& form, bool cut) {
        // A draw cut at the bound reads the bytes it may.
        if (cut) return false;
        if (form.tokenized) return true;
        if (form.data.size() > kMaxTokenizedForm || _tokenized_bytes + form.data.size() > kMaxTokenizedBytes)
            return false;
        if (!form.draws_before) {
            form.draws_before = true;
            return false;
        }
        form.ops = Tokenized(form.data);
        form.tokenized = true;
        _tokenized_bytes += form.data.size();
        return true;
    }

    // Do with a form XObject: its content is read as if it stood here
    // between q and Q, through its /Matrix, with its own /Resources (else
    // the resources in force). Images and other XObjects hold no text.
    void DrawForm(const PoDoFo::PdfName& name) {
        if (_reading.Full()) return;
        PoDoFo::PdfObject* form = FormNamed(name);
        if (form == nullptr) {
            if (IsImage(name)) Imaged();
            return;
        }
        if (std::find(_forms.begin(), _forms.end(), form) != _forms.end()) {
            HV_LogLine() << "Form " << name.GetName() << " on page " << _number
                         << " is drawn inside itself; it is not entered again" << std::endl;
            return;
        }
        if (_forms.size() >= kMaxFormDepth) {
            HV_LogLine() << "Forms nested deeper than " << kMaxFormDepth << " on page " << _number << ": "
                         << name.GetName() << " is skipped" << std::endl;
            return;
        }
        FormContent& decoded = Decoded(*form);
        const std::size_t take = Spend(decoded.data.size(), decoded.truncated);
        const bool cut = decoded.truncated || take < decoded.data.size();
        const std::string_view bytes = std::string_view(decoded.data).substr(0, take);
        PoDoFo::PdfObject* own = decoded.resources;

        const bool tokenized = TokenizedOnce(decoded, cut);
        const GraphicsState state = _state;
        // The form's operators start on an empty operand stack.
        decltype(_stack) operands;
        operands.swap(_stack);
        const std::vector<PdfVariant>* operandsInForce = _operands;
        std::vector<GraphicsState> saved;
        saved.swap(_saved);
        const std::size_t unsaved = _unsaved;
        const bool inText = _in_text;
        const Matrix line = _line;
        const Matrix matrix = _matrix;
        _unsaved = 0;
        _in_text = false;
        _state.ctm = Times(decoded.matrix, _state.ctm);
        _forms.push_back(form);
        _resources.push_back(own != nullptr && own->IsDictionary() ? own : _resources.back());
        if (tokenized)
            Walk(decoded.ops);
        else
            Ended(Walk(bytes, cut), decoded.open, cut || decoded.undecodable);
        _resources.pop_back();
        _forms.pop_back();
        _matrix = matrix;
        _line = line;
        _in_text = inText;
        _unsaved = unsaved;
        _saved.swap(saved);
        _stack.swap(operands);
        _operands = operandsInForce;
        _state = state;
    }

    bool Need(std::size_t count, const char* op) {
        if ((*_operands).size() >= count) return true;
        HV_LogLine() << "Operator " << op << " without its operands skipped on page " << _number << std::endl;
        return false;
    }

    // The n-th operand from the top (0 the last).
    const PdfVariant& Operand(std::size_t n) const { return (*_operands)[(*_operands).size() - 1 - n]; }

    void Operator(const std::string& op) {
        HV_LogLine log;
        if (op == "l" || op == "m") {
            if (!Need(2, op.c_str())) return;
            Number((*_operands).back());
            Number((*_operands)[(*_operands).size() - 2]);
        } else if (op == "BT") {
            _in_text = true;
            _line = _matrix = Matrix();
        } else if (op == "ET") {
            if (!_in_text) log << "WARNING: Found ET without BT!" << std::endl;
        } else if (op == "q") {
            if (_saved.size() < kMaxStateDepth)
                _saved.push_back(_state);
            else
                ++_unsaved;
        } else if (op == "Q") {
            if (_unsaved > 0) {
                --_unsaved;
            } else if (!_saved.empty()) {
                _state = _saved.back();
                _saved.pop_back();
            }
        } else if (op == "cm") {
            if (!Need(6, op.c_str())) return;
            Matrix m;
            if (NumberAt(Operand(5), m.a) && NumberAt(Operand(4), m.b) && NumberAt(Operand(3), m.c) &&
                NumberAt(Operand(2), m.d) && NumberAt(Operand(1), m.e) && NumberAt(Operand(0), m.f))
                _state.ctm = Times(m, _state.ctm);
        } else if (op == "Do") {
            if (!Need(1, op.c_str()) || !Operand(0).IsName()) return;
            // A copy: the form's own operators take over the stack.
            const PoDoFo::PdfName name = Operand(0).GetName();
            DrawForm(name);
        } else if (op == "Td" || op == "TD") {
            if (!Need(2, op.c_str())) return;
            const double ty = Number((*_operands).back());
            const double tx = Number((*_operands)[(*_operands).size() - 2]);
            if (op == "TD") _state.leading = -ty;
            _line = _matrix = Translated(_line, tx, ty);
        } else if (op == "Tm") {
            if (!Need(6, op.c_str())) return;
            Matrix m;
            m.a = Number(Operand(5));
            m.b = Number(Operand(4));
            m.c = Number(Operand(3));
            m.d = Number(Operand(2));
            m.e = Number(Operand(1));
            m.f = Number(Operand(0));
            _line = _matrix = m;
        } else if (op == "TL") {
            if (!Need(1, op.c_str())) return;
            _state.leading = Number((*_operands).back());
        } else if (op == "T*") {
            NextLine();
        } else if (op == "Tc" || op == "Tw" || op == "Tz") {
            if (!Need(1, op.c_str())) return;
            double value = 0;
            if (!NumberAt(Operand(0), value)) return;
            if (op == "Tc") _state.char_spacing = value;
            if (op == "Tw") _state.word_spacing = value;
            if (op == "Tz") _state.scaling = value / 100;
        } else if (op == "BI") {
            // An inline image; its data the tokenizer passes over.
            Imaged();
        } else if (op == "BMC" || op == "BDC") {
            OpenMarked(op == "BDC" && !(*_operands).empty() ? &Operand(0) : nullptr);
        } else if (op == "EMC") {
            CloseMarked();
        } else if (!_in_text) {
            return;
        } else if (op == "Tf") {
            if (!Need(2, op.c_str())) return;
            const PdfVariant& name = (*_operands)[(*_operands).size() - 2];
            if (!name.IsName()) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidDataType);
            double size = 0;
            _state.size = NumberAt(Operand(0), size) ? size : 0;
            _state.font = nullptr;
            PoDoFo::PdfObject* resource = FromResources("Font", name.GetName());
            if (resource == nullptr) {
                log << "Null font?" << std::endl;
                log << "Font could not be created" << std::endl;
            } else {
                _state.font = _fonts.Get(*resource, name.GetName().GetName(), _number);
            }
        } else if (op == "Tj" || op == "'" || op == "\"") {
            const std::size_t need = op == "\"" ? 3 : 1;
            if (!Need(need, op.c_str())) return;
            // A string blanked for its length shows nothing.
            if ((*_operands).back().IsNull()) return;
            if (!IsText((*_operands).back())) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidDataType);
            if (op == "\"") {
                NumberAt(Operand(2), _state.word_spacing);
                NumberAt(Operand(1), _state.char_spacing);
            }
            if (op != "Tj") NextLine();
            Show((*_operands).back().GetString());
        } else if (op == "TJ") {
            if (!Need(1, op.c_str())) return;
            if ((*_operands).back().IsNull()) return;
            if (!(*_operands).back().IsArray()) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidDataType);
            for (const PoDoFo::PdfObject& element : (*_operands).back().GetArray()) {
                double adjustment = 0;
                if (IsText(element))
                    Show(element.GetString());
                else if (NumberAt(element, adjustment))
                    // In thousandths of the font size, against the writing direction.
                    _matrix = Translated(_matrix, -adjustment / 1000 * _state.size * _state.scaling, 0);
            }
        }
    }

    // Marked content (BMC or BDC); its properties, inline or named among
    // the resources, may give the text its glyphs stand for (/ActualText,
    // as producers write for a cluster of glyphs that maps to no one
    // character, or for a glyph drawn for several characters). Within the
    // outermost such span the glyphs are placed but give no text; the span's
    // text stands where they were drawn.
    void OpenMarked(const PdfVariant* properties) {
        if (_marked.size() >= kMaxStateDepth) {
            ++_unmarked;
            return;
        }
        const PoDoFo::PdfObject* actual = nullptr;
        if (!_actual.open && properties != nullptr) {
            if (properties->IsDictionary()) {
                actual = properties->GetDictionary().GetKey(PoDoFo::PdfName("ActualText"));
            } else if (properties->IsName()) {
                const PoDoFo::PdfObject* named = FromResources("Properties", properties->GetName());
                if (named != nullptr && named->IsDictionary())
                    actual = named->GetIndirectKey(PoDoFo::PdfName("ActualText"));
            }
        }
        const bool replaces = actual != nullptr && IsText(*actual);
        if (replaces) {
            _actual = ActualText();
            _actual.open = true;
            _actual.text = TS_UString(icu::UnicodeString::fromUTF8(actual->GetString().GetStringUtf8()));
            DropBidiControls(_actual.text);
        }
        _marked.push_back(replaces);
    }

    void CloseMarked() {
        if (_unmarked > 0) {
            --_unmarked;
            return;
        }
        if (_marked.empty()) return;
        const bool replaces = _marked.back();
        _marked.pop_back();
        if (!replaces) return;
        _actual.open = false;
        if (!_actual.shown) return;
        // Right-to-left letters come in reading order, the line's in
        // drawing order until it is reordered, as a ligature's do.
        if (_actual.text.length() > 1 && HoldsRightToLeft(_actual.text))
            _actual.text = DrawnFromTheLeft(_actual.text);
        // The span stands on the baseline where it ends: a raised or
        // lowered mark drawn first moves no line.
        Matrix start = _actual.start;
        double u = 0;
        double v = 0;
        if (Within(_actual.end, start.e, start.f, u, v)) start = Translated(_actual.end, u, 0);
        Append(WithoutLigatures(_actual.text), start, _actual.end);
    }

    void NextLine() {
        _line = _matrix = Translated(_line, 0, -_state.leading);
        _line_moved = true;
    }

    // Decodes one shown string, moves the text position past it, and
    // appends its text. A string ends where its last glyph ends, without
    // the spacing after it, as the glyphs are seen. Character spacing that
    // opens a word gap between its glyphs (as Ghostscript sets the spaces
    // of PostScript it is given) parts them: each glyph is then a string of
    // its own.
    void Show(const PoDoFo::PdfString& string) {
        const std::string bytes = BytesOf(string);
        if (!bytes.empty()) _reading.Shown();
        TS_PDFParser::FontCache::Entry* entry = _state.font;
        if (entry == nullptr) return;
        const TS_PDFFont& font = *entry->font;
        const std::vector<TS_PDFFont::Code> codes = font.Codes(bytes);
        const bool apart = codes.size() > 1 && _state.size != 0 &&
                           Wider(_state.char_spacing / std::fabs(_state.size), kWordGap);
        std::u16string units;
        std::size_t marks = std::u16string::npos;  // see MarksOntoLetter
        bool dropped = false;  // a glyph stood for bidirectional controls
        Matrix start = Times(_matrix, _state.ctm);
        Matrix end = start;
        for (const TS_PDFFont::Code& code : codes) {
            const std::size_t before = units.size();
            font.AppendText(code, units);
            // A glyph of several right-to-left letters (a ligature such as
            // lam-alef) gives them in reading order; the line's letters are
            // in drawing order until it is reordered, so they are turned.
            if (units.size() - before > 1) {
                icu::UnicodeString glyph(units.data() + before, static_cast<int32_t>(units.size() - before));
                if (HoldsRightToLeft(glyph)) {
                    glyph = DrawnFromTheLeft(glyph);
                    units.replace(before, units.size() - before, glyph.getBuffer(),
                                  static_cast<std::size_t>(glyph.length()));
                }
            }
            const bool controls = DropBidiControls(units, before);
            dropped = dropped || controls;
            if (!_actual.open) PlacePreBase(units, before);
            if (!_actual.open && !apart) MarksOntoLetter(units, before, marks);
            const double width = font.Width(code) * _state.size;
            double advance = width + _state.char_spacing;
            // Word spacing applies to the single-byte code 32 only.
            if (code.length == 1 && code.value == 32) advance += _state.word_spacing;
            // A space glyph that moves on no further than a kern parts no
            // words, as a gap that narrow would not: Ghostscript draws the
            // small moves of PostScript so (-0.2 Tc -2.2 Tw (vo y) Tj).
            if (NarrowSpace(units, before, advance)) units.resize(before);
            end = Times(Translated(_matrix, width * _state.scaling, 0), _state.ctm);
            _matrix = Translated(_matrix, advance * _state.scaling, 0);
            if (apart && !_actual.open) {
                AppendUnits(entry, units.substr(before), start, end, controls);
                start = Times(_matrix, _state.ctm);
            }
        }
        if (!codes.empty()) entry->shown = true;
        if (_actual.open) {
            if (!units.empty() || dropped) entry->gave = true;
            if (!codes.empty()) {
                // Its glyphs may be drawn back over one another: the span
                // starts where the nearest of them starts (a mark placed
                // before its letter, as Chromium draws right-to-left
                // clusters) and ends where the furthest of them ends.
                if (!_actual.shown || Along(start) < Along(_actual.start)) _actual.start = start;
                if (!_actual.shown || Along(end) > Along(_actual.end)) _actual.end = end;
                _actual.shown = true;
            }
        } else if (!apart) {
            AppendUnits(entry, units, start, end, dropped);
        }
        if (units.empty() && !dropped && !codes.empty() && !entry->reported) {
            HV_LogLine() << "Font could not be created and gives no text: " << entry->resource << " (" << font.Name()
                         << ") on page " << _number
                         << " has no ToUnicode map or encoding for its codes; its text is skipped" << std::endl;
            entry->reported = true;
        }
    }

    // Whether the text of a glyph, from `from` of `units`, is white space
    // whose `advance` (with character and word spacing, in text space)
    // passes no word gap.
    bool NarrowSpace(const std::u16string& units, std::size_t from, double advance) const {
        // The advance first: nearly every glyph passes a word gap.
        if (units.size() == from || _state.size == 0 || Wider(advance / std::fabs(_state.size), kWordGap))
            return false;
        for (std::size_t i = from; i < units.size(); ++i)
            if (!IsSpace(units[i])) return false;
        return true;
    }

    // The text of a glyph, from `from` of `units`, with a pre-base vowel
    // sign drawn before its consonant put after it: the sign is held until
    // the consonant and what a virama or nukta joins to it have come.
    // Before anything else it stays where it was drawn.
    void PlacePreBase(std::u16string& units, std::size_t from) {
        const icu::UnicodeString glyph(units.data() + from, static_cast<int32_t>(units.size() - from));
        if (glyph.isEmpty()) return;
        const UChar32 first = glyph.char32At(0);
        const bool joined = IsVirama(glyph.char32At(glyph.length() - 1));
        if (_pre_base.empty()) {
            if (glyph.countChar32() == 1 && IsPreBase(first)) {
                _pre_base = units.substr(from);
                _pre_base_needs = true;
                units.resize(from);
            }
            return;
        }
        if (_pre_base_needs && u_isalpha(first) && !Joins(first)) {
            _pre_base_needs = joined;
            return;
        }
        if (!_pre_base_needs && Joins(first) && (IsVirama(first) || u_getCombiningClass(first) == 7)) {
            _pre_base_needs = joined;
            return;
        }
        units.insert(from, _pre_base);
        _pre_base.clear();
    }

    // Whether marks drawn after `before` may belong to the letter drawn
    // after them: not when they follow a left-to-right letter, whose word
    // keeps its marks after its letters.
    static bool MayLeave(UChar32 before) { return u_charDirection(before) != U_LEFT_TO_RIGHT; }

    // The character before index `at` of `text` that is no mark; 0 when
    // there is none.
    static UChar32 BaseBefore(const icu::UnicodeString& text, int32_t at) {
        while (at > 0) {
            at = text.moveIndex32(at, -1);
            if (!IsMark(text.char32At(at))) return text.char32At(at);
        }
        return 0;
    }

    // Glyphs of marks alone drawn just before a letter of a right-to-left
    // run in one string go after that letter (and its own marks), as the
    // line's reordering keeps a mark after its letter (see kMarkReach):
    // `marks` is where such glyphs drawn last in `units` begin, or npos;
    // the glyph from `from` on was just drawn.
    void MarksOntoLetter(std::u16string& units, std::size_t from, std::size_t& marks) const {
        if (units.size() == from) return;
        const icu::UnicodeString glyph(units.data() + from, static_cast<int32_t>(units.size() - from));
        if (AllMarks(glyph)) {
            if (marks != std::u16string::npos) return;
            const icu::UnicodeString drawn(false, units.data(), static_cast<int32_t>(from));
            UChar32 before = BaseBefore(drawn, drawn.length());
            if (before == 0 && !_line_moved) before = BaseBefore(_line_text, _line_text.length());
            if (before == 0 || MayLeave(before)) marks = from;
            return;
        }
        const UChar32 first = glyph.char32At(0);
        if (marks != std::u16string::npos && IsRightToLeft(first) && !Joins(first)) {
            int32_t letter = glyph.moveIndex32(0, 1);
            while (letter < glyph.length() && IsMark(glyph.char32At(letter))) letter = glyph.moveIndex32(letter, 1);
            const std::size_t end = from + static_cast<std::size_t>(letter);
            const std::u16string run = units.substr(marks, from - marks);
            units.erase(marks, from - marks);
            units.insert(end - run.size(), run);
        }
        marks = std::u16string::npos;
    }

    // `controls`: the glyphs stood for bidirectional controls too, which
    // were dropped. Glyphs of controls alone give no text but carry the
    // line on, as any glyph drawn without a gap does.
    void AppendUnits(TS_PDFParser::FontCache::Entry* entry, const std::u16string& units, const Matrix& start,
                     const Matrix& end, bool controls) {
        if (!units.empty() || controls) entry->gave = true;
        if (units.empty()) {
            if (controls) CarryOn(start, end);
            return;
        }
        const TS_UString shown(icu::UnicodeString(units.data(), static_cast<int32_t>(units.size())));
        Append(WithoutLigatures(shown), start, end);
    }

    // The line's last string reaches on to `end` when glyphs without text
    // drawn from `start` on its line end further on.
    void CarryOn(const Matrix& start, const Matrix& end) {
        double gap = 0;
        if (_pieces.empty() || !SameLine(start, gap) || !(Along(end) > Along(_last_end))) return;
        _last_end = end;
        _pieces.back().to = std::max(_pieces.back().to, Along(end));
    }

    // How a string that starts at `start` stands to the last one: on another
    // line, or on the same line `gap` em past the last one's end (negative
    // for a move back).
    bool SameLine(const Matrix& start, double& gap) const {
        if (_line_moved) return false;
        double u = 0;
        double v = 0;
        if (!Within(_last_end, start.e, start.f, u, v)) {
            // Drawn under a matrix that cannot be inverted, the last string
            // gives no measure: a string that starts on the very point where
            // it ended (every glyph lands on one point when the matrix
            // takes the advance away) is on its line a word apart, as a
            // string drawn again at its spot is, and any other is on
            // another line. Glued, the words of a form drawn millions of
            // times so would be one word of millions of letters.
            gap = HUGE_VAL;
            return start.e == _last_end.e && start.f == _last_end.f;
        }
        if (std::fabs(v) > kLineShift * std::fabs(_last_size)) return false;
        const double em = std::fabs(_last_size * _last_scaling);
        gap = em > 0 ? u / em : (u > 0 ? HUGE_VAL : 0);
        return true;
    }

    // Whether a mark drawn from `start` is on the last string's line: above
    // or below its baseline by no more than kMarkShift, as accents are
    // placed, where a line after it lies about an em or more away.
    bool MarksLine(const Matrix& start) const {
        if (_line_moved) return false;
        double u = 0;
        double v = 0;
        if (!Within(_last_end, start.e, start.f, u, v)) return start.e == _last_end.e && start.f == _last_end.f;
        return std::fabs(v) <= kMarkShift * std::fabs(_last_size);
    }

    // Whether a string of `shown` that starts at `start` on the last one's
    // line is that string drawn again where it was drawn.
    bool SameSpot(const Matrix& start, const TS_UString& shown) const {
        if (shown != _last_text) return false;
        const double em = std::fabs(_last_size * _last_scaling);
        double u = 0;
        double v = 0;
        double width = 0;
        if (!(em > 0) || !Within(_last_start, start.e, start.f, u, v) ||
            !Within(_last_start, _last_end.e, _last_end.f, width, v))
            return false;
        return std::fabs(u) <= kSameSpot * em && std::fabs(width) > kSameSpot * em;
    }

    // Where a point lies along the line's direction.
    double Along(const Matrix& m) const { return m.e * _direction_x + m.f * _direction_y; }

    // The marks drawn by themselves as the line's last strings, when they
    // may belong to the letter drawn next: where their text starts in the
    // line and where the last of them stands along it; whether they began
    // the line; and the line's last string as it stood before them.
    struct DrawnMarks {
        bool open = false;
        bool began = false;
        int32_t from = 0;
        double at = 0;
        double to = 0;
        Matrix last_end;
        TS_UString last_text;
    };

    // Whether a letter of a right-to-left run shown from `start` takes the
    // marks drawn just before it by themselves: it starts within
    // kMarkReach of them on their line, and they begin the line or may
    // leave what they follow.
    bool TakesMarks(const TS_UString& shown, const Matrix& start) const {
        const UChar32 first = shown.char32At(0);
        if (!_drawn_marks.open || Joins(first) || !IsRightToLeft(first) || _pieces.empty() || _line_moved) return false;
        if (_drawn_marks.began) {
            // Raised or lowered as marks are, on the letter's line.
            double u = 0;
            double v = 0;
            if (!Within(_last_end, start.e, start.f, u, v) || std::fabs(v) > kMarkShift * std::fabs(_last_size))
                return false;
        } else {
            double gap = 0;
            if (!MayLeave(BaseBefore(_line_text, _drawn_marks.from)) || !SameLine(start, gap)) return false;
        }
        const double em = std::fabs(_state.size * _state.scaling) * std::hypot(start.a, start.b);
        return em > 0 && std::fabs(Along(start) - _drawn_marks.at) <= kMarkReach * em;
    }

    // `shown` with `marks` after its first letter and the marks on it.
    static TS_UString WithMarks(const TS_UString& shown, const icu::UnicodeString& marks) {
        int32_t at = shown.moveIndex32(0, 1);
        while (at < shown.length() && IsMark(shown.char32At(at))) at = shown.moveIndex32(at, 1);
        TS_UString out(icu::UnicodeString(shown, 0, at));
        out.append(marks);
        out.append(icu::UnicodeString(shown, at));
        return out;
    }

    void Append(const TS_UString& text, const Matrix& start, const Matrix& end) {
        if (text.isEmpty()) return;
        TS_UString shown = text;
        const bool marks = AllMarks(shown);
        if (!marks && TakesMarks(shown, start)) {
            // The marks leave the string they were put with for this letter.
            const icu::UnicodeString moved(_line_text, _drawn_marks.from);
            _line_text.truncate(_drawn_marks.from);
            shown = WithMarks(shown, moved);
            Piece& last = _pieces.back();
            if (_drawn_marks.began) {
                // They began the line: the letter's string takes their place.
                _drawn_marks.open = false;
                _line_text.append(shown);
                last.end = _line_text.length();
                last.from = Along(start);
                last.to = Along(end);
                _last_start = start;
                _last_end = end;
                _last_text = shown;
                _last_size = _state.size;
                _last_scaling = _state.scaling;
                return;
            }
            last.end = _drawn_marks.from;
            last.to = _drawn_marks.to;
            _last_end = _drawn_marks.last_end;
            _last_text = _drawn_marks.last_text;
        }
        if (!marks) _drawn_marks.open = false;
        if (!_pieces.empty() && Joins(shown.char32At(0)) && MarksLine(start)) {
            // A mark goes with the string before it on its line wherever it
            // is drawn; the line goes on, on its baseline, from whichever of
            // the two ends further on. With none before it there, it starts
            // a string as any glyph does, one with the word drawn after it.
            if (marks) {
                if (!_drawn_marks.open)
                    _drawn_marks = DrawnMarks{true, false, _line_text.length(), 0, _pieces.back().to, _last_end,
                                              _last_text};
                _drawn_marks.at = Along(start);
            }
            _line_text.append(shown);
            Piece& last = _pieces.back();
            last.end = _line_text.length();
            double u = 0;
            double v = 0;
            if (Along(end) > Along(_last_end) && Within(_last_end, end.e, end.f, u, v)) {
                _last_end = Translated(_last_end, u, 0);
                last.to = std::max(last.to, Along(_last_end));
            }
            _last_text.append(shown);
            return;
        }
        double gap = 0;
        if (_shown_any) {
            if (!SameLine(start, gap))
                EndLine();
            else if (SameSpot(start, shown))
                gap = HUGE_VAL;
        }
        if (_pieces.size() >= kMaxLinePieces) WriteLine(false);
        const double scale = std::hypot(start.a, start.b);
        if (_pieces.empty()) {
            // The line runs along the x axis of its first string.
            _direction_x = scale > 0 && std::isfinite(scale) ? start.a / scale : 1;
            _direction_y = scale > 0 && std::isfinite(scale) ? start.b / scale : 0;
        }
        if (marks) _drawn_marks = DrawnMarks{true, true, _line_text.length(), Along(start), 0, Matrix(), TS_UString()};
        _line_text.append(shown);
        _pieces.push_back(Piece{_line_text.length(), gap, Along(start), Along(end),
                                std::fabs(_state.size * _state.scaling) * scale});
        _shown_any = true;
        _line_moved = false;
        _last_start = start;
        _last_end = end;
        _last_text = shown;
        _last_size = _state.size;
        _last_scaling = _state.scaling;
    }

    // Puts the pieces of a line holding right-to-left text in the order of
    // their positions from left to right, the gaps measured in that order,
    // so that a line drawn in either order reads the same.
    void LeftToRight() {
        const std::size_t n = _pieces.size();
        std::vector<int32_t> starts(n);
        for (std::size_t i = 0; i < n; ++i) starts[i] = i == 0 ? 0 : _pieces[i - 1].end;
        const auto left = [&](std::size_t i) { return std::min(_pieces[i].from, _pieces[i].to); };
        const auto right = [&](std::size_t i) { return std::max(_pieces[i].from, _pieces[i].to); };
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return left(a) < left(b); });
        TS_UString text;
        std::vector<Piece> pieces;
        pieces.reserve(n);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = order[k];
            const icu::UnicodeString piece(_line_text, starts[i], _pieces[i].end - starts[i]);
            double gap = _pieces.front().gap;
            if (k > 0) {
                const std::size_t before = order[k - 1];
                const double em = _pieces[before].em;
                const double distance = left(i) - right(before);
                gap = em > 0 ? distance / em : (distance > 0 ? HUGE_VAL : 0);
                const icu::UnicodeString last(_line_text, starts[before], _pieces[before].end - starts[before]);
                if (em > 0 && piece == last && std::fabs(left(i) - left(before)) <= kSameSpot * em &&
                    right(before) - left(before) > kSameSpot * em)
                    gap = HUGE_VAL;
            }
            text.append(piece);
            pieces.push_back(Piece{text.length(), gap, _pieces[i].from, _pieces[i].to, _pieces[i].em});
        }
        _line_text = text;
        _pieces.swap(pieces);
    }

    // Whether every piece of the line between word gaps and shown white
    // space is one or two characters (marks count with their letter), and
    // at least kSpacedSingles of them one.
    bool LetterSpaced() const {
        std::size_t letters = 0;
        std::size_t runs = 0;
        std::size_t singles = 0;
        const auto ends = [&] {
            if (letters > 0) ++runs;
            if (letters == 1) ++singles;
            letters = 0;
        };
        int32_t from = 0;
        for (std::size_t i = 0; i < _pieces.size(); ++i) {
            if (i > 0 && Wider(_pieces[i].gap, kWordGap)) ends();
            for (int32_t at = from; at < _pieces[i].end; at = _line_text.moveIndex32(at, 1)) {
                const UChar32 c = _line_text.char32At(at);
                if (IsSpace(c))
                    ends();
                else if ((U_GET_GC_MASK(c) & U_GC_M_MASK) == 0 && ++letters > 2)
                    return false;
            }
            from = _pieces[i].end;
        }
        ends();
        return static_cast<double>(singles) >= kSpacedSingles * static_cast<double>(runs);
    }

    // Whether a gap between two strings of the line parts words: `gap` in
    // em of the string before it, `length` on the page. Letter spacing is a
    // length, the same between small capitals and the larger capitals
    // beside them, so the narrowest gap is a length too.
    bool WordGap(double gap, double length) const {
        if (!_spaced) return Wider(gap, kWordGap);
        return Wider(gap, kSpacedWordGap) ||
               (Wider(gap, kWordGap) && length > kSpacedGapRatio * _narrowest * (1 + kGapTolerance));
    }

    // The gap before piece `i` on the page (the em of the piece before it
    // times the gap).
    double Length(std::size_t i) const {
        const double em = _pieces[i > 0 ? i - 1 : i].em;
        return em > 0 && std::isfinite(em) ? _pieces[i].gap * em : _pieces[i].gap;
    }

    // Ends the line being read: its words are written to the text.
    void EndLine() { WriteLine(true); }

    // Counts the words that start in the text from `from` on; past the
    // words the document may still give, the text ends after the first
    // word beyond them.
    void CountWords(int32_t from) {
        bool inWord = from > 0 && !IsSpace(_text.char32At(_text.moveIndex32(from, -1)));
        std::size_t words = 0;
        const std::size_t left = _reading.WordsLeft();
        for (int32_t at = from; at < _text.length(); at = _text.moveIndex32(at, 1)) {
            const bool space = IsSpace(_text.char32At(at));
            if (!space && !inWord) {
                if (words == left) {
                    int32_t end = at;
                    while (end > 0 && IsSpace(_text.char32At(_text.moveIndex32(end, -1))))
                        end = _text.moveIndex32(end, -1);
                    _text.truncate(end);
                    break;
                }
                ++words;
            }
            inWord = !space;
        }
        _reading.Wrote(words);
    }

    // Writes the pieces of the line read so far, parted at its word gaps;
    // `lineEnds` when the next string is on another line, else the line goes
    // on past its bound.
    void WriteLine(bool lineEnds) {
        _drawn_marks.open = false;
        if (_pieces.empty()) return;
        if (_reading.Full()) {
            _pieces.clear();
            _line_text.remove();
            return;
        }
        const bool rightToLeft = HoldsRightToLeft(_line_text);
        if (rightToLeft) LeftToRight();
        // A part after the first goes on as the part before it was read.
        const bool firstPart = !_continues;
        if (firstPart) {
            _spaced = LetterSpaced();
            _narrowest = HUGE_VAL;
        }
        for (std::size_t i = 1; i < _pieces.size(); ++i)
            if (Wider(_pieces[i].gap, kWordGap)) _narrowest = std::min(_narrowest, Length(i));
        TS_UString line;
        int32_t from = 0;
        for (std::size_t i = 0; i < _pieces.size(); ++i) {
            const icu::UnicodeString piece(_line_text, from, _pieces[i].end - from);
            if (i > 0 && WordGap(_pieces[i].gap, Length(i)))
                AppendApart(line, piece);
            else
                line.append(piece);
            from = _pieces[i].end;
        }
        if (rightToLeft) line = ReadingOrder(line);
        const double gap = _pieces.front().gap;
        const double length = Length(0);
        _pieces.clear();
        _line_text.remove();
        int32_t written = _text.length();
        if (!firstPart) {
            // The first string of this part follows the last of the one before.
            if (WordGap(gap, length))
                AppendApart(_text, line);
            else
                _text.append(line);
        } else if (!_written_any) {
            // Whatever stands before the page's text is no line of it.
            _text.append(line);
        } else {
            int32_t first = 0;
            while (first < line.length() && IsSpace(line.char32At(first))) first = line.moveIndex32(first, 1);
            const UChar32 next = first < line.length() ? line.char32At(first) : 0;
            if (_hyphen_at >= 0 && (u_islower(next) || (_hyphen_upper && u_isupper(next)))) {
                // A word hyphenated at the line's end: its parts are joined,
                // without the hyphen.
                _text.truncate(_hyphen_at);
                written = _text.length();
                _text.append(line, first, line.length() - first);
            } else {
                AppendApart(_text, line);
            }
        }
        CountWords(written);
        _written_any = true;
        _continues = !lineEnds;
        const int32_t hyphen = lineEnds ? LineEndHyphen(line) : -1;
        _hyphen_at = hyphen < 0 ? -1 : _text.length() - (line.length() - hyphen);
        _hyphen_upper = hyphen >= 0 && UpperCaseWord(line, hyphen);
    }

    PoDoFo::PdfPage& _page;
    TS_UString& _text;
    int _number;
    TS_PDFParser::FontCache& _fonts;
    TS_PDFParser::Reading& _reading;
    std::size_t _room;  // what the page's content and forms may still decode to
    bool _by_document;  // that room is the document's rest, less than a page's bound
    std::vector<PoDoFo::PdfObject*> _resources;    // those in force last
    std::vector<const PoDoFo::PdfObject*> _forms;  // the forms being read, innermost last
    std::map<const PoDoFo::PdfObject*, FormContent> _decoded;  // the forms drawn on the page
    std::size_t _tokenized_bytes = 0;                          // their content kept as operators
    std::map<std::pair<const PoDoFo::PdfObject*, std::string>, PoDoFo::PdfObject*> _form_names;
    std::vector<PdfVariant> _stack;
    // The operands of the operator being read: the stack, or those kept
    // with the operator of a form read before.
    const std::vector<PdfVariant>* _operands = &_stack;
    bool _in_text = false;
    bool _imaged = false;  // the page drew an image
    GraphicsState _state;
    std::vector<GraphicsState> _saved;
    std::size_t _unsaved = 0;
    Matrix _line;    // the text line matrix
    Matrix _matrix;  // the text matrix
    bool _line_moved = false;
    bool _shown_any = false;
    // The marked content open, innermost last: whether each gives the text
    // of its glyphs; deeper levels are counted only.
    std::vector<bool> _marked;
    std::size_t _unmarked = 0;
    // The /ActualText span being read: its text, and where its first glyph
    // started and its last ended once one was shown.
    struct ActualText {
        bool open = false;
        TS_UString text;
        bool shown = false;
        Matrix start;
        Matrix end;
    };
    ActualText _actual;
    // A pre-base vowel sign held for its consonant, and whether a
    // consonant is still to come (none yet, or one joined by a virama).
    std::u16string _pre_base;
    bool _pre_base_needs = false;
    // Where the last string with text started and ended, its text, font
    // size and scaling.
    Matrix _last_start;
    Matrix _last_end;
    TS_UString _last_text;
    double _last_size = 0;
    double _last_scaling = 1;
    // The line being read: the text of its strings one after another, and
    // where each string ends in it with its gap to the one before, in em;
    // where it starts and ends along the line, and its em, in the page's
    // units.
    struct Piece {
        int32_t end;
        double gap;
        double from;
        double to;
        double em;
    };
    TS_UString _line_text;
    std::vector<Piece> _pieces;
    DrawnMarks _drawn_marks;
    // The direction of the line's first string on the page.
    double _direction_x = 1;
    double _direction_y = 0;
    bool _written_any = false;  // a line of this page has been written
    bool _continues = false;    // the line's last part was cut at the bound
    // How the line's first part was read: letter-spaced or not, and its
    // narrowest word gap.
    bool _spaced = false;
    double _narrowest = HUGE_VAL;
    // The hyphen that ends the last line written, at this index of the text;
    // -1 when it ends otherwise.
    int32_t _hyphen_at = -1;
    // The word it ends is in capitals (an identifier, SA_SIG-), so a line
    // that goes on in capitals goes on with it.
    bool _hyphen_upper = false;
};

}  // namespace

bool TS_PDFParser::LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    if (_loaded) return false;
    _loaded = true;
    Load(file, strings);
    return true;
}

namespace {

// The library's own messages (broken streams, the trailer it read) go to
// the log, never to standard error.
class LibraryLog : public PoDoFo::PdfError::LogMessageCallback {
public:
    void LogMessage(PoDoFo::ELogSeverity, const char* prefix, const char* message, va_list& args) override {
        if (message == nullptr) return;
        char line[1024];
        std::vsnprintf(line, sizeof line, message, args);
        Write(prefix, line);
    }
    void LogMessage(PoDoFo::ELogSeverity, const wchar_t*, const wchar_t* message, va_list& args) override {
        if (message == nullptr) return;
        wchar_t wide[1024];
        if (std::vswprintf(wide, sizeof wide / sizeof wide[0], message, args) < 0) wide[0] = L'\0';
        std::string line;
        for (const wchar_t* c = wide; *c != L'\0'; ++c) line.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
        Write(nullptr, line.c_str());
    }

private:
    static void Write(const char* prefix, const char* line) {
        std::string text = std::string("PDF library: ") + (prefix != nullptr ? prefix : "") + line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        HV_LogLine() << text << std::endl;
    }
};

void RouteLibraryMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        static LibraryLog log;
        PoDoFo::PdfError::EnableDebug(false);
        PoDoFo::PdfError::SetLogMessageCallback(&log);
    });
}

// Why the library could not load a file, in words.
std::string DamageOf(PoDoFo::EPdfError error) {
    switch (error) {
        case PoDoFo::ePdfError_UnexpectedEOF:
            return "it ends before its data do";
        case PoDoFo::ePdfError_NoXRef:
        case PoDoFo::ePdfError_InvalidXRef:
        case PoDoFo::ePdfError_InvalidXRefStream:
        case PoDoFo::ePdfError_InvalidXRefType:
            return "its cross-reference table cannot be read";
        case PoDoFo::ePdfError_NoTrailer:
        case PoDoFo::ePdfError_InvalidTrailerSize:
            return "its trailer cannot be read";
        case PoDoFo::ePdfError_NoEOFToken:
            return "it has no end-of-file marker";
        case PoDoFo::ePdfError_NoNumber:
        case PoDoFo::ePdfError_NoObject:
            return "its objects are not where its cross-reference table says";
        case PoDoFo::ePdfError_ValueOutOfRange:
            return "it declares more objects than it can hold";
        case PoDoFo::ePdfError_InvalidEncryptionDict:
            return "its encryption dictionary cannot be read";
        case PoDoFo::ePdfError_InvalidStream:
        case PoDoFo::ePdfError_InvalidStreamLength:
        case PoDoFo::ePdfError_MissingEndStream:
        case PoDoFo::ePdfError_Flate:
            return "a stream in it is broken";
        case PoDoFo::ePdfError_UnsupportedFilter:
            return "a stream in it is compressed in a way that cannot be read";
        case PoDoFo::ePdfError_InvalidDataType:
        case PoDoFo::ePdfError_InvalidName:
        case PoDoFo::ePdfError_InvalidKey:
        case PoDoFo::ePdfError_InvalidHexString:
            return "an object in it is malformed";
        default:
            return "its structure cannot be read";
    }
}

// The line its user is shown for a file the library cannot load.
std::string RefusalOf(const std::string& path, PoDoFo::EPdfError error) {
    if (error == PoDoFo::ePdfError_InvalidPassword)
        return path + " is encrypted with a user password; tessarin cannot open it";
    if (error == PoDoFo::ePdfError_NoPdfFile) return path + ": not a PDF file (it does not start with %PDF-)";
    return path + ": the PDF is damaged (" + DamageOf(error) + ")";
}

std::string UnusableEncryption(const std::string& path) {
    return path + ": its encryption is unsupported or broken; tessarin cannot open it";
}

// Refuses a file whose object streams the pre-scan found unreadable, and
// tells what it blanked.
void Check(const TS_PDFPrescan& scan, const std::string& path, TS_PDFParser::Reading& reading) {
    if (scan.Result() == TS_PDFPrescan::Verdict::kObjectStreamInflates)
        throw TS_InputRefusal(__LINE__, __FILE__,
                              path + ": an object stream inflates past " + Mebibytes(TS_PDFParser::_max_decoded));
    if (scan.Result() == TS_PDFPrescan::Verdict::kObjectStreamTooDeep)
        throw TS_InputRefusal(__LINE__, __FILE__,
                              path + ": an object stream holds an object nested deeper than " +
                                  std::to_string(TS_PDFNesting::kMaxDepth) + " levels");
    if (scan.Result() == TS_PDFPrescan::Verdict::kObjectStreamTooLong)
        throw TS_InputRefusal(__LINE__, __FILE__,
                              path + ": an object stream holds an object longer than " + LongBound());
    for (std::size_t i = 0; i < scan.Blanked(); ++i) reading.Tell(TooDeepLine(path));
    if (scan.BlankedLong() > 0) reading.TellTooLong();
}

// Loads the scanned bytes (the file itself, at `bytes`, when nothing was
// blanked); false with the library's error when it cannot.
bool TryLoad(const TS_PDFPrescan& scan, const std::string& path, const std::string& bytes,
             PoDoFo::PdfMemDocument& document, PoDoFo::EPdfError& error) {
    try {
        std::lock_guard<std::mutex> lock(LoadMutex());
        PoDoFo::PdfParser::SetMaxObjectCount(MaxObjectCount(scan.Bytes().size()));
        if (scan.Copied())
            document.LoadFromBuffer(scan.Bytes().data(), static_cast<long>(scan.Bytes().size()));
        else
            document.Load(bytes.c_str());
        return true;
    } catch (const PoDoFo::PdfError& e) {
        HV_LogLine() << "Failed to load PDF file " << path << ": " << TS_PDFFont::ErrorText(e) << std::endl;
        error = e.GetError();
        return false;
    }
}

// Failures a rebuilt table cannot mend: a password, a file that is no
// PDF, encryption the library cannot use, and data whose filter stops
// early (the copy keeps the same data).
bool Repairable(PoDoFo::EPdfError error) {
    switch (error) {
        case PoDoFo::ePdfError_InvalidPassword:
        case PoDoFo::ePdfError_NoPdfFile:
        case PoDoFo::ePdfError_InvalidEncryptionDict:
        case PoDoFo::ePdfError_UnsupportedFilter:
        case PoDoFo::ePdfError_Flate:
            return false;
        default:
            return true;
    }
}

// The pre-scan, then the load, from memory when values were blanked. A
// file the library cannot load for its structure (its cross-reference
// table, trailer or offsets, a /Prev loop), and one whose classic table is
// short or points elsewhere or whose stream lengths lie, is rebuilt once
// by qpdf; the copy is scanned and loaded in its place, and never rebuilt
// again.
//
// `found` is damage met while the pages of the file were read: the file is
// then rebuilt without loading it first. Returns the damage when the file
// was rebuilt, else nothing. `bytes` is where the file's bytes are read
// (a named pipe's copy), `path` the name every message gives.
std::string LoadDocument(const std::string& path, const std::string& bytes, PoDoFo::PdfMemDocument& document,
                         TS_PDFParser::Reading& reading, Teller& teller, const std::string& found) {
    const TS_PDFPrescan scan(bytes, TS_PDFParser::_max_decoded);
    Check(scan, path, reading);
    PoDoFo::EPdfError error = PoDoFo::ePdfError_ErrOk;
    // Damage the library reads past without a word, losing objects, or
    // cannot read past: the file is rebuilt before it is loaded.
    std::string damage = found;
    if (damage.empty()) {
        if (scan.XrefShort())
            damage = "its cross-reference table holds fewer entries than it declares";
        else if (scan.XrefOffsetsWrong())
            damage = DamageOf(PoDoFo::ePdfError_NoObject);
        else if (scan.LengthLies())
            damage = "a stream's /Length does not match its data";
        else if (scan.UpdateCut())
            damage = "its last incremental update is cut short";
    }
    const bool before = !damage.empty();
    if (!before) {
        if (TryLoad(scan, path, bytes, document, error)) return "";
        if (scan.Encrypted() == TS_PDFPrescan::Encryption::kUnusable ||
            error == PoDoFo::ePdfError_InvalidEncryptionDict)
            throw TS_InputRefusal(__LINE__, __FILE__, UnusableEncryption(path));
        if (scan.Encrypted() == TS_PDFPrescan::Encryption::kPassword)
            error = PoDoFo::ePdfError_InvalidPassword;
        if (!Repairable(error) || !scan.Read()) throw TS_InputRefusal(__LINE__, __FILE__, RefusalOf(path, error));
        damage = DamageOf(error);
    }
    if (scan.LyingLengths() > TS_PDFParser::_max_rebuilt_lengths)
        throw TS_InputRefusal(__LINE__, __FILE__,
                              path + ": the PDF is damaged (" + damage +
                                  "); its structure is too damaged to rebuild within " +
                                  Grouped(TS_PDFParser::_max_rebuilt_lengths) + " streams of a wrong /Length");
    std::string copy;
    std::string why;
    if (!TS_PDFRebuild(scan.Bytes(), path, copy, why)) {
        HV_LogLine() << "qpdf could not rebuild " << path << ": " << why << std::endl;
        // Damage found before loading may still be read as it is.
        if (before && found.empty() && TryLoad(scan, path, bytes, document, error)) return "";
        if (before && !Repairable(error)) throw TS_InputRefusal(__LINE__, __FILE__, RefusalOf(path, error));
        throw TS_InputRefusal(__LINE__, __FILE__, path + ": the PDF is damaged (" + damage + ")");
    }
    HV_LogLine() << "Rebuilt " << path << " in memory (" << copy.size() << " bytes) after: " << damage << std::endl;
    const TS_PDFPrescan rebuilt{std::string_view(copy), TS_PDFParser::_max_decoded};
    Check(rebuilt, path, reading);
    if (!TryLoad(rebuilt, path, bytes, document, error)) throw TS_InputRefusal(__LINE__, __FILE__, RefusalOf(path, error));
    teller.Tell(path + ": the PDF was damaged (" + damage + "); its cross-reference table was rebuilt", true);
    return damage;
}

// What the walk of the page tree found that its user should know.
void TellTree(const std::string& path, const TS_PDFPageTree& tree, TS_PDFParser::Reading& reading) {
    if (tree.ListsItself()) reading.Tell(path + ": the page tree lists itself; each page is read once");
    if (tree.ListsTwice()) reading.Tell(path + ": the page tree lists a page or node twice; each is read once");
    if (tree.ParentLoop())
        reading.Tell(path +
                                      ": the page tree's /Parent entries form a loop; the pages are read through "
                                      "/Kids");
    HV_LogLine log;
    if (tree.ListsItself())
        log << "The page tree lists " << tree.OnPath()
            << " nodes inside themselves (kids already on the path from the root); they are skipped" << std::endl;
    if (tree.Leaves() > 0)
        log << "The page tree lists " << tree.Leaves()
            << " dictionaries without /Kids whose /Type is not /Page; they are read as pages" << std::endl;
    if (tree.Skipped() > 0)
        log << "The page tree lists " << tree.Skipped() << " entries that are neither pages nor nodes" << std::endl;
}

// Whether a file lacks the end-of-file marker in its last kilobyte, as a
// file cut short does.
bool EndsShort(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    const std::streamoff tail = std::min<std::streamoff>(size, 1024);
    std::string end(static_cast<std::size_t>(tail), '\0');
    in.seekg(size - tail);
    if (!in.read(end.data(), tail)) return false;
    return end.find("%%EOF") == std::string::npos;
}

// Whether the text from `from` on is all white space.
bool Blank(const TS_UString& text, int32_t from = 0) {
    for (int32_t at = from; at < text.length(); at = text.moveIndex32(at, 1))
        if (!IsSpace(text.char32At(at))) return false;
    return true;
}

// The pages of a document with text that drew an image and no text, each
// by its number up to kToldScanned, then a count of the rest.
constexpr std::size_t kToldScanned = 10;

void TellScanned(const std::string& path, const std::vector<std::size_t>& pages, TS_PDFParser::Reading& reading) {
    for (std::size_t i = 0; i < pages.size() && i < kToldScanned; ++i)
        reading.Tell(path + ": page " + std::to_string(pages[i]) +
                     " holds no text (a scanned image without an OCR layer?)");
    if (pages.size() <= kToldScanned) return;
    const std::size_t more = pages.size() - kToldScanned;
    reading.Tell(path + ": " + Grouped(more) +
                 (more == 1 ? " more page holds no text (a scanned image without an OCR layer?)"
                            : " more pages hold no text (scanned images without an OCR layer?)"));
}

// A document that gave no text says so, and one whose fonts gave none in
// part; a document whose content was cut has been told why already.
void TellText(const std::string& path, const TS_UString& text, const TS_PDFParser::FontCache& fonts,
              TS_PDFParser::Reading& reading) {
    const bool blank = Blank(text);
    const std::size_t skipped = fonts.Skipped();
    if (blank && !reading.ToldCut()) {
        if (reading.Shows() == 0)
            reading.Tell(path + ": its pages hold no text (scanned images without an OCR layer?); it adds no concepts");
        else
            reading.Tell(path + ": its fonts map to no characters (no ToUnicode map or encoding); it adds no concepts");
    } else if (!blank && skipped > 0) {
        reading.Tell(path + ": the text of " + std::to_string(skipped) +
                                      " fonts could not be read (no ToUnicode map); the rest was read");
    }
}

}  // namespace

std::size_t TS_PDFParser::_max_decoded = std::size_t(256) << 20;
std::size_t TS_PDFParser::_max_rebuilt_lengths = 10000;

// The page reaches the document's fonts through its own resources.
int TS_PDFParser::ParseText(PoDoFo::PdfMemDocument& /*document*/, PoDoFo::PdfPage& page, TS_UString& text,
                            int pageNumber, FontCache* fonts, Reading* reading) {
    FontCache ownFonts;
    Reading ownReading("");
    PageWalker(page, text, pageNumber, fonts != nullptr ? *fonts : ownFonts,
               reading != nullptr ? *reading : ownReading)
        .Run();
    return text.length();
}

void TS_PDFParser::Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    HV_LogLine log;
    std::unique_ptr<TS_UString> text(new TS_UString());
    if (file->Path().empty()) {
        log << "path is empty" << std::endl;
        return;
    }
    log << "Loading PDF file: " << file->Path() << std::endl;
    RouteLibraryMessages();
    const std::string& path = file->Path();
    const std::string bytes = TS_NamedPipe::BytesPath(path);
    Teller teller;
    // Damage met while the pages were read (an object the library loads
    // only when a page needs it): the reading starts again, once, on the
    // rebuilt file.
    std::string found;
    for (;;) {
        std::string rebuilt;
        try {
            PoDoFo::PdfMemDocument document;
            Reading reading(path, &teller);
            rebuilt = LoadDocument(path, bytes, document, reading, teller, found);
            const TS_PDFPageTree tree(document, !rebuilt.empty());
            if (!tree.HasRoot() && tree.Size() == 0)
                throw TS_InputRefusal(__LINE__, __FILE__, path + ": the PDF is damaged (it has no page tree)");
            TellTree(path, tree, reading);
            // A rebuilt file whose tree lists pages, or whose pages name
            // content, past its end is cut short: the pages that give text
            // are read, and a file with none is refused.
            bool lost = tree.Missing() > 0 || tree.Strays() > 0;
            for (std::size_t i = 0; i < tree.Size() && !rebuilt.empty() && !lost; ++i)
                lost = tree.ContentMissing(i, document);
            const bool cut = !rebuilt.empty() && (lost || EndsShort(bytes));
            std::size_t read = 0;
            // The pages that drew an image and showed no string.
            std::vector<std::size_t> scanned;
            FontCache fonts;
            for (std::size_t i = 0; i < tree.Size(); ++i) {
                if (reading.Full()) {
                    log << "The text passes " << Reading::MaxWords() << " words on page " << i
                        << "; the pages after it are not read" << std::endl;
                    break;
                }
                const std::unique_ptr<PoDoFo::PdfPage> page = tree.Page(i);
                if (i > 0) text->append(u'\n');
                const int32_t before = text->length();
                const std::size_t shows = reading.Shows();
                const std::size_t images = reading.Images();
                ParseText(document, *page, *text, static_cast<int>(i + 1), &fonts, &reading);
                if (!Blank(*text, before))
                    ++read;
                else if (reading.Shows() == shows && reading.Images() > images)
                    scanned.push_back(i + 1);
            }
            if (cut && read == 0)
                throw TS_InputRefusal(__LINE__, __FILE__,
                                      path + ": the PDF is cut short; none of its pages could be read");
            if (cut && (lost || read < tree.Size()))
                reading.Tell(path + ": the PDF is cut short; " + std::to_string(read) + " of its pages could be read");
            if (read > 0) TellScanned(path, scanned, reading);
            TellText(path, *text, fonts, reading);
            teller.Flush(true);
            break;
        } catch (const PoDoFo::PdfError& e) {
            log << "Failed to load PDF file " << path << ": " << TS_PDFFont::ErrorText(e) << std::endl;
            if (rebuilt.empty() && found.empty() && Repairable(e.GetError())) {
                found = DamageOf(e.GetError());
                teller.Drop();
                text->remove();
                continue;
            }
            teller.Flush(false);
            throw TS_InputRefusal(__LINE__, __FILE__, RefusalOf(path, e.GetError()));
        } catch (...) {
            teller.Flush(false);
            throw;
        }
    }
    std::unique_ptr<TS_Document> document(new TS_Document(*file));
    std::unique_ptr<TS_Origin> origin(TS_Origin::NewPlaceholder());
    const int length = text->length();
    strings.push_back(new TS_InputString(text.get(), origin.get(), document.get()));
    text.release();
    origin.release();
    document.release();
    log << "PDF Parsed bytes read:" << length << std::endl;
}

}  // namespace halvorn
