/*
 * Extracts the shown text of a PDF as one input string, with a line feed between pages.
 * LoadNextIndex lets Load run once; Load opens the document under a mutex and hands each page to
 * ParseText, which walks the tokens of the page's content. Operands pile up on a stack until an
 * operator arrives, and the operator then moves the line matrix, selects a font or appends decoded
 * text. A PoDoFo error raised during loading or walking leaves Load as a TS_Exception, and no
 * string is added.
 */
#include "tessarin/ts_pdf_parser.h"

#include <podofo/podofo.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <system_error>

#include "hv_utils/hv_logger.h"
#include "tessarin/ts_exception.h"
#include "tessarin/ts_input_file.h"
#include "tessarin/ts_input_text.h"
#include "tessarin/ts_origin.h"

namespace halvorn {

namespace {

using PoDoFo::PdfVariant;

// Whole operands such as 12 arrive as integers and are widened. Any other type raises an error,
// which from Load's page loop ends the loading of the whole file.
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
    // A file of 100 bytes may declare up to 1024 + 400 = 1424 objects. The size is capped before
    // it is multiplied, so the product cannot overflow; files above about 2 MB simply get the
    // format limit.
    const std::uintmax_t bound = 1024 + 4 * std::min<std::uintmax_t>(size, kFormatLimit);
    return static_cast<long>(std::min<std::uintmax_t>(bound, kFormatLimit));
}

// The bound is a process-wide setting of the library, read while a document
// loads: loads take turns so each runs with its own file's bound.
std::mutex& LoadMutex() {
    static std::mutex mutex;
    return mutex;
}

// The text line matrix, as far as line changes need it.
struct LineMatrix {
    // a to d scale and turn the axes, e and f are the origin of the current line; the defaults are
    // the identity.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    void Translate(double tx, double ty) {
        // The offset is measured in the matrix's own units: with a = d = 2 and b = c = 0,
        // Translate(10, -12) adds 20 to e and -24 to f.
        e += tx * a + ty * c;
        f += tx * b + ty * d;
    }
};

// Walks one page. Font, leading and matrix start afresh with each walker, while the text is the
// caller's and keeps growing from page to page. The references must outlive the walker.
class PageWalker {
public:
    PageWalker(PoDoFo::PdfMemDocument& document, PoDoFo::PdfPage& page, TS_UString& text, int number)
        : _document(document), _page(page), _text(text), _number(number) {}

    void Run() {
        PoDoFo::PdfContentsTokenizer tokens(&_page);
        PoDoFo::EPdfContentsType type;
        const char* keyword = nullptr;
        PdfVariant variant;
        while (tokens.ReadNext(type, keyword, variant)) {
            if (type == PoDoFo::ePdfContentsType_Variant) {
                // Stores a copy, since the same variant is filled again by the next read.
                _stack.push_back(variant);
            } else if (type == PoDoFo::ePdfContentsType_Keyword) {
                Operator(keyword);
                // Operands belong to the operator that follows them.
                _stack.clear();
            }
        }
    }

private:
    // Too few operands cost only this operator, not the page. Surplus ones are tolerated, because
    // operators read theirs from the end of the stack.
    bool Need(std::size_t count, const char* op) {
        if (_stack.size() >= count) return true;
        HV_LogLine() << "Operator " << op << " without its operands skipped on page " << _number << std::endl;
        return false;
    }

    void Operator(const std::string& op) {
        HV_LogLine log;
        if (op == "l" || op == "m") {
            if (!Need(2, op.c_str())) return;
            // The values are not used; reading them only raises an error when an operand is not a
            // number.
            Number(_stack.back());
            Number(_stack[_stack.size() - 2]);
        } else if (op == "BT") {
            _in_text = true;
            _matrix = LineMatrix();
        } else if (op == "ET") {
            if (!_in_text) log << "WARNING: Found ET without BT!" << std::endl;
        } else if (op == "Td" || op == "TD") {
            if (!Need(2, op.c_str())) return;
            // The operand written last is at the back of the stack, so ty is read before tx.
            const double ty = Number(_stack.back());
            const double tx = Number(_stack[_stack.size() - 2]);
            // "0 -14 TD" moves down by 14 and sets the leading to 14, so a following T* moves down
            // by another 14.
            if (op == "TD") _leading = -ty;
            _matrix.Translate(tx, ty);
        } else if (op == "Tm") {
            if (!Need(6, op.c_str())) return;
            const std::size_t n = _stack.size();
            _matrix.a = Number(_stack[n - 6]);
            _matrix.b = Number(_stack[n - 5]);
            _matrix.c = Number(_stack[n - 4]);
            _matrix.d = Number(_stack[n - 3]);
            _matrix.e = Number(_stack[n - 2]);
            _matrix.f = Number(_stack[n - 1]);
        } else if (op == "TL") {
            if (!Need(1, op.c_str())) return;
            _leading = Number(_stack.back());
        } else if (op == "T*") {
            NextLine();
        } else if (!_in_text) {
            return;
        } else if (op == "Tf") {
            if (!Need(2, op.c_str())) return;
            const PdfVariant& name = _stack[_stack.size() - 2];
            if (!name.IsName()) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidDataType);
            // Cleared first, so that a failed lookup leaves no font and the strings after it add
            // nothing, where the previous font would decode them wrongly.
            _font = nullptr;
            PoDoFo::PdfObject* resource = _page.GetFromResources(PoDoFo::PdfName("Font"), name.GetName());
            if (resource == nullptr)
                log << "Null font?" << std::endl;
            else
                _font = _document.GetFont(resource);
            if (_font == nullptr) log << "Font could not be created" << std::endl;
        } else if (op == "Tj" || op == "'" || op == "\"") {
            // The double-quote operator carries two spacing values before its string; only the
            // string, the last operand, is used.
            const std::size_t need = op == "\"" ? 3 : 1;
            if (!Need(need, op.c_str())) return;
            if (!IsText(_stack.back())) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidDataType);
            // The line has to move before the string is shown, or the blank between lines would
            // come one string late.
            if (op != "Tj") NextLine();
            TS_UString shown;
            if (_font != nullptr) TS_PDFParser::AppendText(*_font, _stack.back().GetString(), shown);
            Show(shown);
        } else if (op == "TJ") {
            if (!Need(1, op.c_str())) return;
            if (!_stack.back().IsArray()) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidDataType);
            TS_UString shown;
            // Numbers between the strings only adjust spacing and are passed over, so [(Hel) -20
            // (lo)] is gathered as "Hello".
            if (_font != nullptr)
                for (const PoDoFo::PdfObject& element : _stack.back().GetArray())
                    if (IsText(element)) TS_PDFParser::AppendText(*_font, element.GetString(), shown);
            Show(shown);
        }
    }

    void NextLine() {
        _matrix.Translate(0, -_leading);
        // Recorded separately because with a leading of 0 the matrix stays put and comparing f
        // would miss the new line.
        _line_moved = true;
    }

    // Appends a shown string; one blank marks a change of line since the last one.
    void Show(const TS_UString& shown) {
        // Leaves the flags alone, so a pending line change still counts for the next string that
        // has text.
        if (shown.isEmpty()) return;
        // "Hello" at f = 700 followed by "world" at f = 686 gives "Hello world"; at the same f it
        // gives "Helloworld". The first string of a page gets no blank, and none is added next to
        // existing white space.
        if (_shown_any && (_line_moved || _matrix.f != _last_f) && !_text.isEmpty() &&
            !u_isUWhiteSpace(_text.char32At(_text.length() - 1)) && !u_isUWhiteSpace(shown.char32At(0)))
            _text.append(u' ');
        _text.append(shown);
        _shown_any = true;
        _line_moved = false;
        _last_f = _matrix.f;
    }

    PoDoFo::PdfMemDocument& _document;
    PoDoFo::PdfPage& _page;
    TS_UString& _text;
    int _number;
    std::deque<PdfVariant> _stack;
    bool _in_text = false;
    PoDoFo::PdfFont* _font = nullptr;
    LineMatrix _matrix;
    double _leading = 0;
    bool _line_moved = false;
    bool _shown_any = false;
    double _last_f = 0;
};

}  // namespace

bool TS_PDFParser::LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    if (_loaded) return false;
    // Set before loading, so a load that throws is not repeated. The first call returns true even
    // if Load added nothing because the path is empty.
    _loaded = true;
    Load(file, strings);
    return true;
}

// Returns the length of the whole text so far, including earlier pages, not just what this page
// added.
int TS_PDFParser::ParseText(PoDoFo::PdfMemDocument& document, PoDoFo::PdfPage& page, TS_UString& text,
                            int pageNumber) {
    PageWalker(document, page, text, pageNumber).Run();
    return text.length();
}

void TS_PDFParser::AppendText(PoDoFo::PdfFont& font, const PoDoFo::PdfString& string, TS_UString& text) {
    const PoDoFo::PdfEncoding* encoding = font.GetEncoding();
    // A font without an encoding cannot be decoded, so its string adds nothing.
    if (encoding == nullptr) return;
    const PoDoFo::PdfString unicode = encoding->ConvertToUnicode(string, &font);
    text.append(TS_UString(unicode.GetStringUtf8()));
}

void TS_PDFParser::Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    HV_LogLine log;
    std::unique_ptr<TS_UString> text(new TS_UString());
    if (file->Path().empty()) {
        log << "path is empty" << std::endl;
        return;
    }
    log << "Loading PDF file: " << file->Path() << std::endl;
    try {
        PoDoFo::PdfMemDocument document;
        {
            // Setting the bound and loading must stay under one lock, or another thread could
            // change the bound in between.
            std::lock_guard<std::mutex> lock(LoadMutex());
            PoDoFo::PdfParser::SetMaxObjectCount(MaxObjectCount(file->Path()));
            document.Load(file->Path().c_str());
        }
        const int pages = document.GetPageCount();
        for (int i = 0; i < pages; ++i) {
            PoDoFo::PdfPage* page = document.GetPage(i);
            if (page == nullptr) continue;
            if (i > 0) text->append(u'\n');
            ParseText(document, *page, *text, i + 1);
        }
    } catch (const PoDoFo::PdfError& e) {
        throw TS_Exception(__LINE__, __FILE__, "Failed to load PDF file %s: %s", file->Path().c_str(),
                           PoDoFo::PdfError::ErrorMessage(e.GetError()));
    }
    std::unique_ptr<TS_Document> document(new TS_Document(*file));
    std::unique_ptr<TS_Origin> origin(TS_Origin::NewPlaceholder());
    // Taken now because text is null once it has been released.
    const int length = text->length();
    // The three holders let go only after the string is in the list; if something throws before
    // that, they still free their objects.
    strings.push_back(new TS_InputString(text.get(), origin.get(), document.get()));
    text.release();
    origin.release();
    document.release();
    log << "PDF Parsed bytes read:" << length << std::endl;
}

}  // namespace halvorn
