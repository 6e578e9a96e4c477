#include "tessarin/inputs/pdf/ts_pdf_parser.h"

#include <podofo/podofo.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cwchar>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/inputs/pdf/ts_pdf_font.h"
#include "tessarin/inputs/pdf/ts_pdf_nesting.h"
#include "tessarin/inputs/pdf/ts_pdf_page_tree.h"
#include "tessarin/inputs/pdf/ts_pdf_prescan.h"
#include "tessarin/inputs/pdf/ts_pdf_stream.h"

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
long MaxObjectCount(const std::string& path) {
    constexpr long kFormatLimit = 8388607;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return kFormatLimit;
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
// In a letter-spaced line (every piece between word gaps a single
// character) the letters are apart too: there a gap parts words only when
// it is wider than this many times the line's narrowest gap, or wider than
// kSpacedWordGap, as pdftotext reads such lines.
constexpr double kSpacedGapRatio = 1.3;
constexpr double kSpacedWordGap = 0.4;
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

}  // namespace

class TS_PDFParser::FontCache {
public:
    struct Entry {
        std::unique_ptr<TS_PDFFont> font;
        std::string resource;
        bool reported = false;  // its lack of text has been logged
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

}  // namespace

class TS_PDFParser::Reading {
public:
    explicit Reading(const std::string& path) : _path(path), _room(kDocumentShare * _max_decoded) {}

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
            TS_InputFileManager::TellUser(_path + ": the streams of its pages inflate past " +
                                          Mebibytes(kDocumentShare * _max_decoded) +
                                          " together; the text after that is cut");
        else
            TS_InputFileManager::TellUser(_path + ": a stream inflates past " + Mebibytes(_max_decoded) +
                                          "; its text is cut there");
    }
    void TellUndecodable() {
        if (_told_undecodable) return;
        _told_undecodable = true;
        TS_InputFileManager::TellUser(_path +
                                      ": a content stream does not decode to its end; its text is read as far as "
                                      "it decodes");
    }
    // Each blanked value of a page's or a form's content, once however
    // often the form is drawn.
    void TellTooDeep(const PoDoFo::PdfObject* owner, std::size_t values) {
        if (!_told_deep.insert(owner).second) return;
        for (std::size_t i = 0; i < values; ++i) TS_InputFileManager::TellUser(TooDeepLine(_path));
    }

private:
    std::string _path;
    std::size_t _room;
    bool _told_cut = false;
    bool _told_document_cut = false;
    bool _told_undecodable = false;
    std::set<const PoDoFo::PdfObject*> _told_deep;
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
        for (std::size_t i = 0; i < streams.size() && !content.truncated; ++i) {
            if (i > 0 && content.data.size() < _room) content.data.push_back('\n');
            Decode(*streams[i], content);
        }
        Walk(Finished(content, _page.GetObject()), content.truncated);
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

    void Decode(const PoDoFo::PdfObject& stream, TS_PDFBoundedOutput& output) {
        std::string error;
        if (TS_PDFDecode(stream, output, error)) return;
        HV_LogLine() << "A content stream of page " << _number << " does not decode to its end (" << error
                     << "); its text is read as far as it decodes" << std::endl;
        _reading.TellUndecodable();
    }

    // Decoded content as the tokenizer gets it: its bytes spent, a cut
    // told, values nested too deep for the tokenizer blanked.
    std::string& Finished(TS_PDFBoundedOutput& output, const PoDoFo::PdfObject* owner) {
        _room -= std::min(_room, output.data.size());
        _reading.Spend(output.data.size());
        if (output.truncated) _reading.TellCut(_by_document);
        const std::vector<TS_PDFNesting::Span> spans =
            TS_PDFNesting::TooDeep(output.data, TS_PDFNesting::Syntax::kContent);
        if (!spans.empty()) {
            TS_PDFNesting::Blank(output.data, spans);
            _reading.TellTooDeep(owner, spans.size());
        }
        return output.data;
    }

    // Reads the operators of decoded content. Content cut at the bound may
    // end inside a token, which ends it.
    void Walk(const std::string& content, bool cut) {
        PoDoFo::PdfContentsTokenizer tokens(content.data(), static_cast<long>(content.size()));
        PoDoFo::EPdfContentsType type;
        const char* keyword = nullptr;
        PdfVariant variant;
        while (Next(tokens, type, keyword, variant, cut)) {
            if (type == PoDoFo::ePdfContentsType_Variant) {
                _stack.push_back(variant);
            } else if (type == PoDoFo::ePdfContentsType_Keyword) {
                Operator(keyword);
                // Operands belong to the operator that follows them.
                _stack.clear();
            }
        }
    }

    static bool Next(PoDoFo::PdfContentsTokenizer& tokens, PoDoFo::EPdfContentsType& type, const char*& keyword,
                     PdfVariant& variant, bool cut) {
        try {
            return tokens.ReadNext(type, keyword, variant);
        } catch (const PoDoFo::PdfError&) {
            if (cut) return false;
            throw;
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

    // Do with a form XObject: its content is read as if it stood here
    // between q and Q, through its /Matrix, with its own /Resources (else
    // the resources in force). Images and other XObjects hold no text.
    void DrawForm(const PoDoFo::PdfName& name) {
        PoDoFo::PdfObject* form = FromResources("XObject", name);
        if (form == nullptr || !form->IsDictionary() || !form->HasStream()) return;
        const PoDoFo::PdfObject* subtype = form->GetIndirectKey(PoDoFo::PdfName("Subtype"));
        if (subtype == nullptr || !subtype->IsName() || subtype->GetName() != PoDoFo::PdfName("Form")) return;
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
        TS_PDFBoundedOutput content(_room);
        Decode(*form, content);
        const std::string& bytes = Finished(content, form);
        PoDoFo::PdfObject* own = form->GetIndirectKey(PoDoFo::PdfName("Resources"));

        const GraphicsState state = _state;
        // The form's operators start on an empty operand stack.
        decltype(_stack) operands;
        operands.swap(_stack);
        std::vector<GraphicsState> saved;
        saved.swap(_saved);
        const std::size_t unsaved = _unsaved;
        const bool inText = _in_text;
        const Matrix line = _line;
        const Matrix matrix = _matrix;
        _unsaved = 0;
        _in_text = false;
        _state.ctm = Times(FormMatrix(*form), _state.ctm);
        _forms.push_back(form);
        _resources.push_back(own != nullptr && own->IsDictionary() ? own : _resources.back());
        Walk(bytes, content.truncated);
        _resources.pop_back();
        _forms.pop_back();
        _matrix = matrix;
        _line = line;
        _in_text = inText;
        _unsaved = unsaved;
        _saved.swap(saved);
        _stack.swap(operands);
        _state = state;
    }

    bool Need(std::size_t count, const char* op) {
        if (_stack.size() >= count) return true;
        HV_LogLine() << "Operator " << op << " without its operands skipped on page " << _number << std::endl;
        return false;
    }

    // The n-th operand from the top (0 the last).
    const PdfVariant& Operand(std::size_t n) const { return _stack[_stack.size() - 1 - n]; }

    void Operator(const std::string& op) {
        HV_LogLine log;
        if (op == "l" || op == "m") {
            if (!Need(2, op.c_str())) return;
            Number(_stack.back());
            Number(_stack[_stack.size() - 2]);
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
            const double ty = Number(_stack.back());
            const double tx = Number(_stack[_stack.size() - 2]);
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
            _state.leading = Number(_stack.back());
        } else if (op == "T*") {
            NextLine();
        } else if (op == "Tc" || op == "Tw" || op == "Tz") {
            if (!Need(1, op.c_str())) return;
            double value = 0;
            if (!NumberAt(Operand(0), value)) return;
            if (op == "Tc") _state.char_spacing = value;
            if (op == "Tw") _state.word_spacing = value;
            if (op == "Tz") _state.scaling = value / 100;
        } else if (!_in_text) {
            return;
        } else if (op == "Tf") {
            if (!Need(2, op.c_str())) return;
            const PdfVariant& name = _stack[_stack.size() - 2];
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
            if (!IsText(_stack.back())) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidDataType);
            if (op == "\"") {
                NumberAt(Operand(2), _state.word_spacing);
                NumberAt(Operand(1), _state.char_spacing);
            }
            if (op != "Tj") NextLine();
            Show(_stack.back().GetString());
        } else if (op == "TJ") {
            if (!Need(1, op.c_str())) return;
            if (!_stack.back().IsArray()) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidDataType);
            for (const PoDoFo::PdfObject& element : _stack.back().GetArray()) {
                double adjustment = 0;
                if (IsText(element))
                    Show(element.GetString());
                else if (NumberAt(element, adjustment))
                    // In thousandths of the font size, against the writing direction.
                    _matrix = Translated(_matrix, -adjustment / 1000 * _state.size * _state.scaling, 0);
            }
        }
    }

    void NextLine() {
        _line = _matrix = Translated(_line, 0, -_state.leading);
        _line_moved = true;
    }

    // Decodes one shown string, moves the text position past it, and
    // appends its text.
    void Show(const PoDoFo::PdfString& string) {
        TS_PDFParser::FontCache::Entry* entry = _state.font;
        if (entry == nullptr) return;
        const TS_PDFFont& font = *entry->font;
        const std::string bytes = BytesOf(string);
        const std::vector<TS_PDFFont::Code> codes = font.Codes(bytes);
        std::u16string units;
        for (const TS_PDFFont::Code& code : codes) font.AppendText(code, units);
        const TS_UString shown(icu::UnicodeString(units.data(), static_cast<int32_t>(units.size())));
        if (units.empty() && !codes.empty() && !entry->reported) {
            HV_LogLine() << "Font could not be created and gives no text: " << entry->resource << " (" << font.Name()
                         << ") on page " << _number
                         << " has no ToUnicode map or encoding for its codes; its text is skipped" << std::endl;
            entry->reported = true;
        }
        const Matrix start = Times(_matrix, _state.ctm);
        for (const TS_PDFFont::Code& code : codes) {
            double advance = font.Width(code) * _state.size + _state.char_spacing;
            // Word spacing applies to the single-byte code 32 only.
            if (code.length == 1 && code.value == 32) advance += _state.word_spacing;
            _matrix = Translated(_matrix, advance * _state.scaling, 0);
        }
        Append(WithoutLigatures(shown), start);
    }

    // How a string that starts at `start` stands to the last one: on another
    // line, or on the same line `gap` em past the last one's end (negative
    // for a move back).
    bool SameLine(const Matrix& start, double& gap) const {
        if (_line_moved) return false;
        double u = 0;
        double v = 0;
        if (!Within(_last_end, start.e, start.f, u, v)) {
            gap = 0;
            return start.e == _last_end.e && start.f == _last_end.f;
        }
        if (std::fabs(v) > kLineShift * std::fabs(_last_size)) return false;
        const double em = std::fabs(_last_size * _last_scaling);
        gap = em > 0 ? u / em : (u > 0 ? HUGE_VAL : 0);
        return true;
    }

    void Append(const TS_UString& shown, const Matrix& start) {
        if (shown.isEmpty()) return;
        double gap = 0;
        if (_shown_any && !SameLine(start, gap)) EndLine();
        if (_pieces.size() >= kMaxLinePieces) WriteLine(false);
        _line_text.append(shown);
        _pieces.push_back(Piece{_line_text.length(), gap});
        _shown_any = true;
        _line_moved = false;
        _last_end = Times(_matrix, _state.ctm);
        _last_size = _state.size;
        _last_scaling = _state.scaling;
    }

    // Whether every piece of the line between word gaps and shown white
    // space is a single character (marks count with their letter).
    bool LetterSpaced() const {
        std::size_t letters = 0;
        int32_t from = 0;
        for (std::size_t i = 0; i < _pieces.size(); ++i) {
            if (i > 0 && Wider(_pieces[i].gap, kWordGap)) letters = 0;
            for (int32_t at = from; at < _pieces[i].end; at = _line_text.moveIndex32(at, 1)) {
                const UChar32 c = _line_text.char32At(at);
                if (IsSpace(c))
                    letters = 0;
                else if ((U_GET_GC_MASK(c) & U_GC_M_MASK) == 0 && ++letters > 1)
                    return false;
            }
            from = _pieces[i].end;
        }
        return true;
    }

    // Whether a gap between two strings of the line parts words.
    bool WordGap(double gap) const {
        if (!_spaced) return Wider(gap, kWordGap);
        return Wider(gap, kSpacedWordGap) || (Wider(gap, kWordGap) && Wider(gap, kSpacedGapRatio * _narrowest));
    }

    // Ends the line being read: its words are written to the text.
    void EndLine() { WriteLine(true); }

    // Writes the pieces of the line read so far, parted at its word gaps;
    // `lineEnds` when the next string is on another line, else the line goes
    // on past its bound.
    void WriteLine(bool lineEnds) {
        if (_pieces.empty()) return;
        // A part after the first goes on as the part before it was read.
        const bool firstPart = !_continues;
        if (firstPart) {
            _spaced = LetterSpaced();
            _narrowest = HUGE_VAL;
        }
        for (std::size_t i = 1; i < _pieces.size(); ++i)
            if (Wider(_pieces[i].gap, kWordGap)) _narrowest = std::min(_narrowest, _pieces[i].gap);
        TS_UString line;
        int32_t from = 0;
        for (std::size_t i = 0; i < _pieces.size(); ++i) {
            const icu::UnicodeString piece(_line_text, from, _pieces[i].end - from);
            if (i > 0 && WordGap(_pieces[i].gap))
                AppendApart(line, piece);
            else
                line.append(piece);
            from = _pieces[i].end;
        }
        const double gap = _pieces.front().gap;
        _pieces.clear();
        _line_text.remove();
        if (!firstPart) {
            // The first string of this part follows the last of the one before.
            if (WordGap(gap))
                AppendApart(_text, line);
            else
                _text.append(line);
        } else if (!_written_any) {
            // Whatever stands before the page's text is no line of it.
            _text.append(line);
        } else {
            int32_t first = 0;
            while (first < line.length() && IsSpace(line.char32At(first))) first = line.moveIndex32(first, 1);
            if (_hyphen_at >= 0 && first < line.length() && u_islower(line.char32At(first))) {
                // A word hyphenated at the line's end: its parts are joined,
                // without the hyphen.
                _text.truncate(_hyphen_at);
                _text.append(line, first, line.length() - first);
            } else {
                AppendApart(_text, line);
            }
        }
        _written_any = true;
        _continues = !lineEnds;
        const int32_t hyphen = lineEnds ? LineEndHyphen(line) : -1;
        _hyphen_at = hyphen < 0 ? -1 : _text.length() - (line.length() - hyphen);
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
    std::deque<PdfVariant> _stack;
    bool _in_text = false;
    GraphicsState _state;
    std::vector<GraphicsState> _saved;
    std::size_t _unsaved = 0;
    Matrix _line;    // the text line matrix
    Matrix _matrix;  // the text matrix
    bool _line_moved = false;
    bool _shown_any = false;
    // Where the last string with text ended, and its font size and scaling.
    Matrix _last_end;
    double _last_size = 0;
    double _last_scaling = 1;
    // The line being read: the text of its strings one after another, and
    // where each string ends in it with its gap to the one before, in em.
    struct Piece {
        int32_t end;
        double gap;
    };
    TS_UString _line_text;
    std::vector<Piece> _pieces;
    bool _written_any = false;  // a line of this page has been written
    bool _continues = false;    // the line's last part was cut at the bound
    // How the line's first part was read: letter-spaced or not, and its
    // narrowest word gap.
    bool _spaced = false;
    double _narrowest = HUGE_VAL;
    // The hyphen that ends the last line written, at this index of the text;
    // -1 when it ends otherwise.
    int32_t _hyphen_at = -1;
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

// The pre-scan, then the load, from memory when values were blanked.
void LoadDocument(const std::string& path, PoDoFo::PdfMemDocument& document) {
    const TS_PDFPrescan scan(path, TS_PDFParser::_max_decoded);
    if (scan.Result() == TS_PDFPrescan::Verdict::kObjectStreamInflates)
        throw TS_InputRefusal(__LINE__, __FILE__,
                              path + ": an object stream inflates past " + Mebibytes(TS_PDFParser::_max_decoded));
    if (scan.Result() == TS_PDFPrescan::Verdict::kObjectStreamTooDeep)
        throw TS_InputRefusal(__LINE__, __FILE__,
                              path + ": an object stream holds an object nested deeper than " +
                                  std::to_string(TS_PDFNesting::kMaxDepth) + " levels");
    for (std::size_t i = 0; i < scan.Blanked(); ++i) TS_InputFileManager::TellUser(TooDeepLine(path));
    try {
        std::lock_guard<std::mutex> lock(LoadMutex());
        PoDoFo::PdfParser::SetMaxObjectCount(MaxObjectCount(path));
        if (scan.Blanked() > 0)
            document.LoadFromBuffer(scan.Bytes().data(), static_cast<long>(scan.Bytes().size()));
        else
            document.Load(path.c_str());
    } catch (const PoDoFo::PdfError& e) {
        HV_LogLine() << "Failed to load PDF file " << path << ": " << TS_PDFFont::ErrorText(e) << std::endl;
        throw TS_InputRefusal(__LINE__, __FILE__, RefusalOf(path, e.GetError()));
    }
}

// What the walk of the page tree found that its user should know.
void TellTree(const std::string& path, const TS_PDFPageTree& tree) {
    if (tree.ListsItself()) TS_InputFileManager::TellUser(path + ": the page tree lists itself; each page is read once");
    if (tree.ListsTwice())
        TS_InputFileManager::TellUser(path + ": the page tree lists a page or node twice; each is read once");
    if (tree.ParentLoop())
        TS_InputFileManager::TellUser(path +
                                      ": the page tree's /Parent entries form a loop; the pages are read through "
                                      "/Kids");
    if (tree.Skipped() > 0)
        HV_LogLine() << "The page tree lists " << tree.Skipped() << " entries that are neither pages nor nodes"
                     << std::endl;
}

}  // namespace

std::size_t TS_PDFParser::_max_decoded = std::size_t(256) << 20;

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
    try {
        PoDoFo::PdfMemDocument document;
        LoadDocument(file->Path(), document);
        const TS_PDFPageTree tree(document);
        if (!tree.HasRoot())
            throw TS_InputRefusal(__LINE__, __FILE__, file->Path() + ": the PDF is damaged (it has no page tree)");
        TellTree(file->Path(), tree);
        FontCache fonts;
        Reading reading(file->Path());
        for (std::size_t i = 0; i < tree.Size(); ++i) {
            const std::unique_ptr<PoDoFo::PdfPage> page = tree.Page(i);
            if (i > 0) text->append(u'\n');
            ParseText(document, *page, *text, static_cast<int>(i + 1), &fonts, &reading);
        }
    } catch (const PoDoFo::PdfError& e) {
        throw TS_Exception(__LINE__, __FILE__, "Failed to load PDF file %s: %s", file->Path().c_str(),
                           TS_PDFFont::ErrorText(e).c_str());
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
