// PDF input: the text shown on every page, in content-stream order, as one
// string. Pages are separated by a line feed, and shown strings by one blank
// where the text moved to another line or jumped forward on its line past
// the end of the last string (the gap a space makes; in a letter-spaced
// line, a gap clearly wider than its letter spacing); a space glyph is a
// blank only where it moves the text on that far. A word hyphenated at a
// line's end is joined when the next line goes on in lower case, or in
// capitals after a word in capitals. Ligature characters come out as their
// letters. A page that draws an image and no text, in a document whose
// other pages have text, is named to its user.
#ifndef TESSARIN_TS_PDF_PARSER_H
#define TESSARIN_TS_PDF_PARSER_H

#include <cstddef>
#include <vector>

#include "tessarin/inputs/ts_input_file_parser.h"
#include "tessarin/common/ts_ustring.h"

namespace PoDoFo {
class PdfMemDocument;
class PdfPage;
}  // namespace PoDoFo

namespace halvorn {

class TS_PDFParser : public TS_InputFileParser {
public:
    explicit TS_PDFParser(const TS_IFProfile* profile) : TS_InputFileParser(profile) {}
    ~TS_PDFParser() override = default;

    void Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    bool LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    void ResetIndexLoader() override { _loaded = false; }

    // The fonts of one document, each read once.
    class FontCache;
    // What reading one document has spent of its decoding bound, and what
    // its user has been told.
    class Reading;

    // Appends the page's text; the text's length afterwards. `pageNumber`
    // (from 1) names the page in log lines; `fonts` carries the document's
    // fonts from page to page and `reading` its bound and messages (a page
    // of their own when null).
    static int ParseText(PoDoFo::PdfMemDocument& document, PoDoFo::PdfPage& page, TS_UString& text,
                         int pageNumber = 1, FontCache* fonts = nullptr, Reading* reading = nullptr);

    // The bytes that the content streams of one page, with the forms it
    // draws, may decode to, and each object stream of a file: 256 MiB. The
    // pages of a document together may decode to four times as much. The
    // setting PDFDecodeLimit (in MiB) sets it; tests and the fuzz target
    // lower it.
    static std::size_t _max_decoded;
    // The streams whose /Length is wrong that a damaged file may hold to be
    // rebuilt: qpdf looks for the end of each, in time that grows with the
    // square of their number (10,000 take about a second). The setting
    // PDFRebuildLimit sets it.
    static std::size_t _max_rebuilt_lengths;

    bool _loaded = false;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PDF_PARSER_H
