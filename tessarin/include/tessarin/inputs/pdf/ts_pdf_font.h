// What text extraction needs of one PDF font, read from its dictionary:
// how a shown string splits into codes, how far each code moves the text
// position (/Widths with /FirstChar, the descendant font's /W and /DW, or
// the standard fonts' metrics the PDF library carries), and the text of each
// code: its /ToUnicode map first, then the encoding the dictionary names
// (or, for a font that names none, the encoding of its embedded Type 1
// program or of the standard Symbol and ZapfDingbats fonts), then
// StandardEncoding; a glyph name the glyph list lacks gives the number of a
// numbered name such as a65, or else the code itself, and a glyph that
// stands for a control character gives no text. The PDF library's own font
// objects are never made from a file: its font factory crashes or exhausts
// memory on broken font dictionaries. A broken dictionary is read here as
// far as it goes; the rest is left out and told in Problems().
#ifndef TESSARIN_TS_PDF_FONT_H
#define TESSARIN_TS_PDF_FONT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tessarin/inputs/pdf/ts_pdf_cmap.h"

namespace PoDoFo {
class PdfError;
class PdfObject;
class PdfVecObjects;
}  // namespace PoDoFo

namespace halvorn {

class TS_PDFFont {
public:
    // Bytes read of one /ToUnicode or encoding CMap stream: a full map of
    // two-byte codes is about 1 MB.
    static constexpr std::size_t kMaxCMapBytes = std::size_t(4) << 20;

    struct Code {
        std::uint32_t value;
        unsigned length;  // in bytes
    };

    // `mappingBudget` is what the document may still map through CMaps, and
    // is lowered by what this font maps.
    TS_PDFFont(const PoDoFo::PdfObject& dictionary, std::size_t& mappingBudget);

    // The codes of a shown string, in order.
    std::vector<Code> Codes(std::string_view bytes) const;
    // How far a code moves the text position, in text space units for a
    // font size of 1 (a glyph width of 500 in the font's units is 0.5).
    double Width(const Code& code) const;
    // Appends the text of a code; false when the font gives none.
    bool AppendText(const Code& code, std::u16string& text) const;

    // The library's message for an error; it has none for some codes.
    static std::string ErrorText(const PoDoFo::PdfError& error);

    bool HasToUnicode() const { return _to_unicode.Mappings() > 0; }
    // The /BaseFont name, for log lines.
    const std::string& Name() const { return _name; }
    // What could not be read, one item each; empty when all was.
    const std::vector<std::string>& Problems() const { return _problems; }

private:
    struct WidthRange {
        std::uint32_t first;
        std::uint32_t last;
        double width;
    };

    void ReadEncoding(const PoDoFo::PdfObject& dictionary, PoDoFo::PdfVecObjects* owner);
    bool ReadBuiltInEncoding(const PoDoFo::PdfObject& dictionary, PoDoFo::PdfVecObjects* owner);
    void ReadSimpleWidths(const PoDoFo::PdfObject& dictionary, PoDoFo::PdfVecObjects* owner);
    void ReadCompositeWidths(const PoDoFo::PdfObject& descendant, PoDoFo::PdfVecObjects* owner);
    void SetEncoding(unsigned char code, std::u16string text);
    // Tells the codes whose glyphs stood for control characters.
    void TellControlCodes();
    bool ReadCMap(const PoDoFo::PdfObject& stream, const char* what, TS_PDFCMap& into, std::size_t& mappingBudget);

    std::string _name;
    bool _composite = false;
    bool _two_byte = true;  // composite fonts without code space ranges
    TS_PDFCMap _to_unicode;
    TS_PDFCMap _code_space;  // an embedded /Encoding CMap of a composite font
    // Simple fonts: the text of each code, one UTF-16 unit (0 for none), or
    // more for the few glyph names that stand for several letters.
    std::array<char16_t, 256> _encoding{};
    std::vector<std::pair<unsigned char, std::u16string>> _encoding_longer;
    std::array<bool, 256> _control{};  // codes whose glyphs stood for control characters
    std::array<double, 256> _simple_widths{};
    std::vector<WidthRange> _cid_widths;  // sorted by first
    double _default_width = 0.5;
    double _scale = 0.001;  // glyph space to text space
    std::vector<std::string> _problems;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PDF_FONT_H
