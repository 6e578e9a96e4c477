// The PDF parser on small documents written here byte for byte, and the
// font and CMap readers it decodes shown strings with.
#include <gtest/gtest.h>
#include <podofo/podofo.h>
#include <unicode/normalizer2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/inputs/pdf/ts_pdf_cmap.h"
#include "tessarin/inputs/pdf/ts_pdf_font.h"
#include "tessarin/inputs/pdf/ts_pdf_parser.h"
#include "test_support/process_runner.h"
#include "ts_pdf_reference.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using test_support::ScratchDirectory;

namespace {

// A stream object holding `data`, with further dictionary entries.
std::string Stream(const std::string& data, const std::string& entries = "") {
    return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data + "\nendstream";
}

// A PDF whose pages have the given content streams. Each page's resources
// name the standard Helvetica font F1 and the dictionaries of `fonts` as F2,
// F3, and so on; `extras` are objects numbered from 4 on, for the fonts to
// refer to. Offsets in the cross-reference table are counted as the objects
// are written.
std::string MakePdf(const std::vector<std::string>& pages, const std::vector<std::string>& fonts = {},
                    const std::vector<std::string>& extras = {}) {
    std::vector<std::string> objects;
    const int n = static_cast<int>(pages.size());
    const int firstFont = 4 + static_cast<int>(extras.size());
    const int firstPage = firstFont + static_cast<int>(fonts.size());
    std::string kids;
    for (int i = 0; i < n; ++i) kids += std::to_string(firstPage + 2 * i) + " 0 R ";
    std::string resources = "/F1 3 0 R";
    for (std::size_t i = 0; i < fonts.size(); ++i)
        resources += " /F" + std::to_string(i + 2) + " " + std::to_string(firstFont + static_cast<int>(i)) + " 0 R";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.insert(objects.end(), extras.begin(), extras.end());
    objects.insert(objects.end(), fonts.begin(), fonts.end());
    for (int i = 0; i < n; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << " + resources +
                          " >> >> /Contents " + std::to_string(firstPage + 1 + 2 * i) + " 0 R >>");
        objects.push_back(Stream(pages[i]));
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string ReadPdf(const std::vector<std::string>& pages, std::string* logText = nullptr,
                    const std::vector<std::string>& fonts = {}, const std::vector<std::string>& extras = {}) {
    ScratchDirectory dir("ts_pdf");
    dir.write("doc.pdf", MakePdf(pages, fonts, extras));
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("doc.pdf"), "doc.pdf", {});
    std::string result = "<null>";
    TS_InputText* text = nullptr;
    MessageOf([&] { text = file.NextIndex(); });
    if (text != nullptr) {
        EXPECT_NE(dynamic_cast<TS_PDFParser*>(file.Parser()), nullptr);
        TS_InputString* s = text->_strings.at(0);
        result = static_cast<std::string>(*s->_text);
        EXPECT_EQ(static_cast<std::string>(s->_origin->Name()), "Default Text");
        EXPECT_TRUE(s->_origin->_placeholder);
        TS_Document* document = s->_document;
        delete s->_origin;
        s->_origin = nullptr;
        EXPECT_EQ(file.NextIndex(), nullptr);
        EXPECT_EQ(file.NextIndex(), nullptr);
        delete document;
    }
    if (logText != nullptr) *logText = log.Text();
    return result;
}

TEST(TSPDFParser, ShownStringsAndLineChanges) {
    struct Case {
        std::vector<std::string> pages;
        const char* text;
    };
    const Case cases[] = {
        {{"BT /F1 12 Tf 72 700 Td [(Hel) -20 (lo) 5 (World)] TJ ET"}, "HelloWorld"},
        {{"BT /F1 12 Tf 72 700 Td (one) Tj 0 -14 Td (two) Tj ET"}, "one two"},
        // "inf" ends 12.672 after its start (Helvetica's widths, 12 points):
        // a move 17.3 points (1.4 em) on is a word space.
        {{"BT /F1 12 Tf 72 700 Td (inf) Tj 30 0 Td (ormation) Tj ET"}, "inf ormation"},
        {{"BT /F1 12 Tf 72 700 Td (inf) Tj ET BT /F1 12 Tf 100 700 Td (ormation) Tj ET"}, "inf ormation"},
        {{"BT /F1 12 Tf 14 TL 72 700 Td (one) Tj T* (two) Tj ET"}, "one two"},
        {{"BT /F1 12 Tf 14 TL 72 700 Td (one) Tj (two) ' ET"}, "one two"},
        {{"BT /F1 12 Tf 1 0 0 1 72 700 Tm (one) Tj 1 0 0 1 72 680 Tm (two) Tj ET"}, "one two"},
        {{"BT /F1 12 Tf 72 700 Td (ends ) Tj 0 -14 Td (next) Tj ET"}, "ends next"},
        {{"BT /F1 12 Tf 72 700 Td (page one) Tj ET", "BT /F1 12 Tf 72 700 Td (page two) Tj ET"}, "page one\npage two"},
        {{}, ""},
        {{"BT 72 700 Td (hidden) Tj /F1 12 Tf (shown) Tj ET"}, "shown"},
        {{"BT /F1 12 Tf Tj (after) Tj ET"}, "after"},
        {{"0 0 m 10 10 l S BT /F1 12 Tf 1 0 0 1 0 0 Tm (x) Tj ET"}, "x"},
        // Matrices that cannot be inverted. One that takes the advance away
        // puts every glyph on one point (300, 400): each string there is a
        // word apart, whatever the kerning. One that takes the lines onto
        // one puts depot's start at crane's, not where crane ends: another
        // line.
        {{"BT /F1 12 Tf 0 0 -1 0 300 400 Tm [(crane) -333 (depot)] TJ (quay) Tj ET"}, "crane depot quay"},
        {{"0 -1 0 0 0 0 cm BT /F1 12 Tf 72 700 Td (crane) Tj 0 -14 Td (depot) Tj ET"}, "crane depot"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadPdf(c.pages), c.text) << (c.pages.empty() ? "" : c.pages[0]);
}

// A page's content stream and the text it gives.
struct ContentCase {
    const char* content;
    const char* text;
};

// Where the text position moves forward past the end of the last string by
// more than 0.1 em, a blank parts the words. The ends are worked out by hand
// from Helvetica's widths in thousandths of an em (i 222, n 556, f 278,
// o 556, e 556, a 556, b 556, blank 278, t 278, w 722) times the font size.
TEST(TSPDFParser, ABlankWhereTheTextMovesPastTheLastString) {
    const ContentCase cases[] = {
        // TJ numbers: up to 0.1 em stays within a word, more parts it; a
        // number 0.108 em from a title, as in a table of contents.
        {"BT /F1 12 Tf 72 700 Td [(Hel) -100 (lo)] TJ ET", "Hello"},
        {"BT /F1 12 Tf 72 700 Td [(Hel) -90 (lo)] TJ ET", "Hello"},
        {"BT /F1 12 Tf 72 700 Td [(Hel) -110 (lo)] TJ ET", "Hel lo"},
        {"BT /F1 12 Tf 72 700 Td [(10) -108 (Introduction)] TJ ET", "10 Introduction"},
        {"BT /F1 12 Tf 72 700 Td [(Hello) -200 (World)] TJ ET", "Hello World"},
        {"BT /F1 12 Tf 72 700 Td [(one) -333 (two) 50 (three)] TJ ET", "one twothree"},
        // "inf" is 12.672 long: a move to its end continues the word, one of
        // 2 points more (0.17 em) starts another; 1 point more is 0.083 em,
        // 1.08 points 0.09 em, 1.32 points 0.11 em.
        {"BT /F1 12 Tf 72 700 Td (inf) Tj 12.672 0 Td (ormation) Tj ET", "information"},
        {"BT /F1 12 Tf 72 700 Td (inf) Tj 14.672 0 Td (ormation) Tj ET", "inf ormation"},
        {"BT /F1 12 Tf 72 700 Td (inf) Tj 13.672 0 Td (ormation) Tj ET", "information"},
        {"BT /F1 12 Tf 72 700 Td (inf) Tj 13.752 0 Td (ormation) Tj ET", "information"},
        {"BT /F1 12 Tf 72 700 Td (inf) Tj 13.992 0 Td (ormation) Tj ET", "inf ormation"},
        {"BT /F1 12 Tf 1 0 0 1 72 700 Tm (inf) Tj 1 0 0 1 84.672 700 Tm (ormation) Tj ET", "information"},
        {"BT /F1 12 Tf 1 0 0 1 72 700 Tm (one) Tj 1 0 0 1 120 700 Tm (two) Tj ET", "one two"},
        {"BT /F1 12 Tf 72 700 Td (inf) Tj ET BT /F1 12 Tf 84.672 700 Td (ormation) Tj ET", "information"},
        // Character spacing (3 x 2), word spacing on the blank (10) and
        // horizontal scaling (50 %) move the end too.
        {"BT /F1 12 Tf 2 Tc 72 700 Td (inf) Tj 18.672 0 Td (ormation) Tj ET", "information"},
        {"BT /F1 12 Tf 10 Tw 72 700 Td (a b) Tj 26.68 0 Td (c) Tj ET", "a bc"},
        {"BT /F1 12 Tf 50 Tz 72 700 Td (inf) Tj 6.336 0 Td (ormation) Tj ET", "information"},
        {"BT /F1 12 Tf 50 Tz 72 700 Td (inf) Tj 12.672 0 Td (ormation) Tj ET", "inf ormation"},
        // A font size of 1 in a scaled text matrix, as browsers write them.
        {"BT /F1 1 Tf 12 0 0 12 72 700 Tm (inf) Tj 12 0 0 12 84.672 700 Tm (ormation) Tj ET", "information"},
        {"BT /F1 1 Tf 12 0 0 12 72 700 Tm (inf) Tj 12 0 0 12 90 700 Tm (ormation) Tj ET", "inf ormation"},
        // The transformation matrix counts, and Q restores it and the font
        // size: "one" at 72 ends at 92.016.
        {"q 1 0 0 1 72 700 cm BT /F1 12 Tf (one) Tj ET Q q 1 0 0 1 100 700 cm BT /F1 12 Tf (two) Tj ET Q", "one two"},
        {"q 1 0 0 1 72 700 cm BT /F1 12 Tf (one) Tj ET Q q 1 0 0 1 92.016 700 cm BT /F1 12 Tf (two) Tj ET Q",
         "onetwo"},
        {"BT /F1 12 Tf 72 700 Td q /F1 24 Tf Q (inf) Tj 14.672 0 Td (ormation) Tj ET", "inf ormation"},
        // A move back, or one that only lands on the last string, is no gap.
        {"BT /F1 12 Tf 72 700 Td (two) Tj -20 0 Td (words) Tj ET", "twowords"},
        // Q without q.
        {"Q Q BT /F1 12 Tf 72 700 Td (a) Tj ET", "a"},
    };
    for (const ContentCase& c : cases) EXPECT_EQ(ReadPdf({c.content}), c.text) << c.content;
    // q nested deeper than the states kept, and more Q than q.
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "q ";
    deep += "BT /F1 12 Tf 72 700 Td (deep) Tj ET";
    for (int i = 0; i < 200; ++i) deep += " Q";
    EXPECT_EQ(ReadPdf({deep}), "deep");
}

// A line where every piece between word gaps is one or two letters, at
// least three quarters of them one, is letter spaced: its letters are
// apart too, and there a gap parts words only when it is wider than 1.3
// times the line's narrowest gap (as a length on the page) or wider than
// 0.4 em.
// A TJ number of -200 at 12 points is a gap of 0.2 em; Helvetica's H is 722
// thousandths wide and E 667, so a Td of 11.064 after H and 10.404 after E
// leaves the same 0.2 em, as browsers place letter-spaced text.
TEST(TSPDFParser, LetterSpacedLines) {
    const ContentCase cases[] = {
        {"BT /F1 12 Tf 72 700 Td [(H) -200 (E) -200 (A) -200 (D)] TJ ET", "HEAD"},
        {"BT /F1 12 Tf 72 700 Td (H) Tj 11.064 0 Td (E) Tj 10.404 0 Td (H) Tj ET", "HEH"},
        // 0.3 em against a narrowest 0.2 em: 1.5 times, a word gap; 0.25 em
        // is 1.25 times, letter spacing.
        {"BT /F1 12 Tf 72 700 Td [(N) -200 (E) -200 (W) -300 (S) -200 (E) -200 (A)] TJ ET", "NEW SEA"},
        {"BT /F1 12 Tf 72 700 Td [(N) -200 (E) -200 (W) -250 (S) -200 (E) -200 (A)] TJ ET", "NEWSEA"},
        // Past 0.4 em a gap parts words though it is less than 1.3 times the
        // narrowest (0.35 em: 0.455 em); 0.4 em itself does not.
        {"BT /F1 12 Tf 72 700 Td [(A) -350 (B) -450 (C)] TJ ET", "AB C"},
        {"BT /F1 12 Tf 72 700 Td [(A) -350 (B) -400 (C)] TJ ET", "ABC"},
        // A shown space stays a word gap.
        {"BT /F1 12 Tf 72 700 Td [(A) -200 ( ) -200 (B) -200 (C)] TJ ET", "A BC"},
        // A piece of two letters among three single ones: no letter-spaced
        // line, every gap parts.
        {"BT /F1 12 Tf 72 700 Td [(AB) -200 (C) -200 (D)] TJ ET", "AB C D"},
        // Kerned pairs of a letter-spaced line: pieces of one or two
        // letters, at least three quarters of them one.
        {"BT /F1 12 Tf 72 700 Td [(H) -200 (E) -200 (AD) -200 (E) -200 (R)] TJ ET", "HEADER"},
        {"BT /F1 12 Tf 72 700 Td [(AB) -200 (CD) -200 (E) -200 (F)] TJ ET", "AB CD E F"},
        {"BT /F1 12 Tf 72 700 Td [(ABC) -200 (D) -200 (E) -200 (F) -200 (G)] TJ ET", "ABC D E F G"},
        // A larger capital before small capitals, the same 3 points apart
        // (0.125 em of the capital, 0.25 em of the small letters): letter
        // spacing is a length. H is 17.328 points wide at 24, E and A 8.004
        // at 12.
        {"BT /F1 24 Tf 72 700 Td (H) Tj /F1 12 Tf 20.328 0 Td (E) Tj 11.004 0 Td (A) Tj 11.004 0 Td (D) Tj ET",
         "HEAD"},
        // Each line is judged by itself.
        {"BT /F1 12 Tf 72 700 Td [(A) -200 (B)] TJ 0 -14 Td [(CD) -200 (E)] TJ ET", "AB CD E"},
    };
    for (const ContentCase& c : cases) EXPECT_EQ(ReadPdf({c.content}), c.text) << c.content;
    // A line of ten thousand letters is read in parts, as one line.
    std::string letters = "BT /F1 12 Tf 72 700 Td [";
    for (int i = 0; i < 10000; ++i) letters += "(a) -200 ";
    EXPECT_EQ(ReadPdf({letters + "( ) -200 (b) -200 (c)] TJ ET"}), std::string(10000, 'a') + " bc");
}

// A word hyphenated at a line's end, with a hyphen or a soft hyphen (WinAnsi
// code 0255), is joined when the next line goes on with a lower-case letter,
// or, after a word in capitals, with a capital; a hyphen inside a line
// stays, and so does one before a digit, one before a capital after a word
// with lower-case letters or none, and one at a page's end. A soft hyphen
// inside a word is dropped.
TEST(TSPDFParser, HyphensAtLineEnds) {
    const struct {
        std::vector<std::string> pages;
        const char* text;
    } cases[] = {
        {{"BT /F1 12 Tf 72 700 Td (diffi-) Tj 0 -14 Td (cult task) Tj ET"}, "difficult task"},
        {{"BT /F1 12 Tf 14 TL 72 700 Td (energy-) Tj T* (efficient) Tj ET"}, "energyefficient"},
        {{"BT /F1 12 Tf 72 700 Td (diffi- ) Tj 0 -14 Td (cult) Tj ET"}, "difficult"},
        {{"BT /F1 12 Tf 72 700 Td (Anglo-) Tj 0 -14 Td (Saxon) Tj ET"}, "Anglo- Saxon"},
        {{"BT /F1 12 Tf 72 700 Td (page-) Tj 0 -14 Td (42) Tj ET"}, "page- 42"},
        // A word in capitals goes on in capitals (groff parts identifiers
        // so); a lower-case word before a capital stays apart.
        {{"BT /F1 12 Tf 72 700 Td (the SA_SIG-) Tj 0 -14 Td (INFO flag) Tj ET"}, "the SA_SIGINFO flag"},
        {{"BT /F1 12 Tf 72 700 Td (QUOT-) Tj 0 -14 Td (ING_STYLE) Tj ET"}, "QUOTING_STYLE"},
        {{"BT /F1 12 Tf 72 700 Td (use SA_SIG-) Tj 0 -14 Td (info) Tj ET"}, "use SA_SIGinfo"},
        {{"BT /F1 12 Tf 72 700 Td (the list-) Tj 0 -14 Td (INFO) Tj ET"}, "the list- INFO"},
        {{"BT /F1 12 Tf 72 700 Td (2024-) Tj 0 -14 Td (MAY) Tj ET"}, "2024- MAY"},
        {{"BT /F1 12 Tf 72 700 Td (- ) Tj 0 -14 Td (item) Tj ET"}, "- item"},
        {{"BT /F1 12 Tf 72 700 Td (well-known) Tj ET"}, "well-known"},
        {{"BT /F1 12 Tf 72 700 Td (diffi\\255) Tj 0 -14 Td (cult) Tj ET"}, "difficult"},
        {{"BT /F1 12 Tf 72 700 Td (Anglo\\255) Tj 0 -14 Td (Saxon) Tj ET"}, "Anglo\xC2\xAD Saxon"},
        {{"BT /F1 12 Tf 72 700 Td (Win\\255ter) Tj ET"}, "Winter"},
        {{"BT /F1 12 Tf 72 700 Td (page one-) Tj ET", "BT /F1 12 Tf 72 700 Td (two) Tj ET"}, "page one-\ntwo"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadPdf(c.pages), c.text) << c.pages[0];
}

// A ToUnicode map as producers write one, around the given entries.
std::string ToUnicode(const std::string& codespace, const std::string& entries) {
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n" +
           codespace + "\nendcodespacerange\n" + entries +
           "\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The clear-text head of a Type 1 font program with its own encoding.
const char* const kFontProgram =
    "%!PS-AdobeFont-1.0: Test 001.000\n/FontName /Test def\n/Encoding 256 array\n"
    "0 1 255 {1 index exch /.notdef put} for\ndup 65 /Gamma put\ndup 66 /f_f_i put\n"
    "dup 300 /A put\ndup 67 /ff put\nreadonly def\ncurrentfile eexec\n";

// Fonts the PDF library could not make (a Type 1 font that names no
// encoding, composite fonts without their programs) give their text: through
// their ToUnicode map, else the program's own encoding, else StandardEncoding.
TEST(TSPDFParser, FontsAreReadThroughTheirMapsAndEncodings) {
    const std::vector<std::string> extras = {
        // 4: one-byte codes: bfchar, a counted bfrange, a bfrange of an array.
        Stream(ToUnicode("<00> <FF>", "2 beginbfchar\n<01> <0041>\n<02> <00660069>\nendbfchar\n"
                                      "2 beginbfrange\n<03> <05> <0061>\n<10> <12> [<0058> <0059> <005A>]\n"
                                      "endbfrange")),
        // 5: two-byte codes.
        Stream(ToUnicode("<0000> <FFFF>", "1 beginbfrange\n<0001> <0005> <0061>\nendbfrange\n"
                                          "1 beginbfchar\n<0003> <0020>\nendbfchar")),
        // 6: the descendant of the composite font, with widths.
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /AAAAAA+Sans /CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (Identity) /Supplement 0 >> /DW 1000 /W [1 [500 600] 4 5 250] >>",
        // 7, 8: a font descriptor and its Type 1 program.
        "<< /Type /FontDescriptor /FontName /BBBBBB+Test /Flags 4 /FontFile 8 0 R >>",
        Stream(kFontProgram, "/Length1 " + std::to_string(std::string(kFontProgram).size()) + " /Length2 0 /Length3 0"),
    };
    const std::vector<std::string> fonts = {
        // F2, F3, F4, F5, F6
        "<< /Type /Font /Subtype /Type1 /BaseFont /CCCCCC+CMR10 /FirstChar 1 /LastChar 5 /Widths [500 500 500 500 500] "
        "/ToUnicode 4 0 R >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+Sans /Encoding /Identity-H /DescendantFonts [6 0 R] "
        "/ToUnicode 5 0 R >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /DDDDDD+Mute /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /BBBBBB+Test /FirstChar 65 /LastChar 67 /Widths [500 500 500] "
        "/FontDescriptor 7 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /EEEEEE+Plain /FirstChar 32 /LastChar 127 >>",
    };
    const ContentCase cases[] = {
        {"BT /F2 10 Tf 72 700 Td (\\001\\002\\003\\004\\005\\020\\021\\022) Tj ET", "AfiabcXYZ"},
        // Codes 1 and 2 are 0.5 and 0.6 em wide, 4 and 5 0.25 em: the second
        // string starts at the end of the first (11 points on), the third 5
        // points (0.5 em) past the end of the second.
        {"BT /F3 10 Tf 72 700 Td <00010002> Tj 11 0 Td <00040005> Tj 10 0 Td <0001> Tj ET", "abde a"},
        // A line of single letters is letter-spaced: 0.3 em between them
        // is letter spacing, more than 0.4 em a word gap.
        {"BT /F3 10 Tf 72 700 Td [<0001> -300 <0002>] TJ ET", "ab"},
        {"BT /F3 10 Tf 72 700 Td [<0001> -500 <0002>] TJ ET", "a b"},
        {"BT /F3 10 Tf 72 700 Td <000100030002> Tj ET", "a b"},
        {"BT /F5 10 Tf 72 700 Td (ABC) Tj ET", "\xCE\x93" "ffiff"},
        // StandardEncoding: 0x27 is a right quotation mark.
        {"BT /F6 10 Tf 72 700 Td (It\\047s) Tj ET", "It\xE2\x80\x99s"},
    };
    for (const ContentCase& c : cases)
        EXPECT_EQ(ReadPdf({c.content}, nullptr, fonts, extras), c.text) << c.content;

    // A composite font without a ToUnicode map gives no text, said once for
    // the font, not for each string.
    std::string log;
    EXPECT_EQ(ReadPdf({"BT /F4 10 Tf (\\000\\001) Tj (\\000\\002) Tj /F2 10 Tf (\\001) Tj ET",
                       "BT /F4 10 Tf (\\000\\003) Tj ET"},
                      &log, fonts, extras),
              "A\n");
    const std::string line = "Font could not be created and gives no text: F4 (DDDDDD+Mute) on page 1 has no ToUnicode "
                             "map or encoding for its codes; its text is skipped\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("gives no text"), log.rfind("gives no text")) << log;
}

// Broken font dictionaries are read as far as they go: what cannot be read
// is logged once for the font and skipped, and the page's other text stays.
TEST(TSPDFParser, BrokenFontDictionariesAreSkippedWithALogLine) {
    const std::vector<std::string> extras = {
        "4 0 R",  // 4: a reference to itself
        Stream("x\x9c not deflated", "/Filter /FlateDecode"),
        Stream(ToUnicode("<00> <FF>", "beginbfrange <41> <40> <0041> endbfrange beginbfchar <42> <0042>")),
    };
    const std::vector<std::string> fonts = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /AAAAAA+Loop /ToUnicode 4 0 R /Widths 4 0 R /FirstChar 4 0 R >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /BBBBBB+NoKids /DescendantFonts 7 /ToUnicode 12 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /CCCCCC+Odd /FirstChar 100000000000 /Widths [(a) (b)] "
        "/Encoding << /BaseEncoding 3 /Differences [(x) -1 /a 99999999999 /b 66 /uni00 /X] >> >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /DDDDDD+Bad /ToUnicode 5 0 R >>",
        "<< /Type /Font /Subtype /Type3 /BaseFont /EEEEEE+Three /FontMatrix [(x)] /FirstChar 65 /Widths [1 2] "
        "/ToUnicode 6 0 R >>",
    };
    std::string log;
    EXPECT_EQ(ReadPdf({"BT /F2 10 Tf (AB) Tj /F3 10 Tf <00410042> Tj /F4 10 Tf (ABC) Tj /F5 10 Tf (AB) Tj "
                       "/F6 10 Tf (AB) Tj /F1 10 Tf (kept) Tj ET"},
                      &log, fonts, extras),
              // StandardEncoding for the loop and for the map that does not
              // decode; nothing for the composite font, whose two codes of
              // the default width (1 em) leave a gap; the odd /Differences
              // give X at 67 and, for a glyph named uni00 that no list
              // holds, the code 66 itself; the map's one readable entry,
              // then its encoding.
              "AB ABXABABkept");
    EXPECT_NE(log.find("Font F3 (BBBBBB+NoKids) on page 1: no descendant font\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Font could not be created and gives no text: F3 (BBBBBB+NoKids)"), std::string::npos) << log;
    EXPECT_NE(log.find("Font F5 (DDDDDD+Bad) on page 1: its ToUnicode map could not be decoded ("), std::string::npos)
        << log;
    EXPECT_NE(log.find("Font F6 (EEEEEE+Three) on page 1: its ToUnicode map: a bfrange entry whose end comes before "
                       "its start; a block of entries without its end keyword\n"),
              std::string::npos)
        << log;
}

// Composite fonts that made the PDF library's font factory crash (a
// descendant that is no object, a /W of one number) or try to allocate
// gigabytes (a /W range of two billion codes) are read like any other.
TEST(TSPDFParser, FontsThatBrokeTheLibrarysFontFactoryAreRead) {
    const std::vector<std::string> extras = {
        Stream(ToUnicode("<0000> <FFFF>", "1 beginbfchar\n<0041> <0041>\nendbfchar")),
        "<< /Type /FontDescriptor /FontName /Foo /FontBBox [0 0 1 1] /Flags 4 >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /FontDescriptor 5 0 R /W [1] >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /FontDescriptor 5 0 R /W [0 2000000000 500] >>",
    };
    const std::string common = "/Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /ToUnicode 4 0 R";
    const std::vector<std::string> fonts = {
        "<< " + common + " /DescendantFonts [99 0 R] >>",
        "<< " + common + " /DescendantFonts [6 0 R] >>",
        "<< " + common + " /DescendantFonts [7 0 R] >>",
    };
    // The half-em codes of the last font end where the next string starts.
    EXPECT_EQ(ReadPdf({"BT /F2 10 Tf 72 700 Td <0041> Tj /F3 10 Tf 20 0 Td <0041> Tj /F4 10 Tf 20 0 Td <0041> Tj "
                       "5 0 Td <0041> Tj ET"},
                      nullptr, fonts, extras),
              "A A AA");
}

// Ligature characters, from a ToUnicode map here, come out as their letters.
TEST(TSPDFParser, LigaturesBecomeTheirLetters) {
    const std::vector<std::string> extras = {
        Stream(ToUnicode("<00> <FF>", "1 beginbfrange\n<01> <07> <FB00>\nendbfrange\n"
                                      "1 beginbfchar\n<20> <0020>\nendbfchar")),
    };
    const std::vector<std::string> fonts = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /AAAAAA+Lig /FirstChar 1 /LastChar 32 /ToUnicode 4 0 R >>",
    };
    EXPECT_EQ(ReadPdf({"BT /F2 10 Tf 72 700 Td (o\\004ce \\001 \\002 \\003 \\004 \\005 \\006 \\007) Tj ET"}, nullptr,
                      fonts, extras),
              "office ff fi fl ffi ffl \xC5\xBFt st");
}

// Right-to-left lines read as they are read, whichever order they are
// drawn in. The font gives codes 1 to 4 the Hebrew letters alef, bet,
// gimel and dalet; 5 the two letters lam and alef (one glyph); 6 the
// presentation form of lam-alef (U+FEFB); 7 mim; 8 and 9 the parentheses.
// Every glyph is 0.5 em wide (5 points at 10 points). Each line's reading
// order is worked out by hand from the Unicode bidi algorithm: a
// right-to-left run drawn from left to right is read from right to left,
// digits and Latin words keep their own order, and a bracket drawn in a
// right-to-left run is the mirror of the one written.
TEST(TSPDFParser, RightToLeftLinesInReadingOrder) {
    const std::vector<std::string> extras = {
        Stream(ToUnicode("<00> <FF>", "9 beginbfchar\n<01> <05D0>\n<02> <05D1>\n<03> <05D2>\n<04> <05D3>\n"
                                      "<05> <06440627>\n<06> <FEFB>\n<07> <0645>\n<08> <0028>\n<09> <0029>\n"
                                      "endbfchar\n1 beginbfrange\n<20> <7E> <0020>\nendbfrange")),
    };
    std::string widths;
    for (int i = 1; i <= 126; ++i) widths += "500 ";
    const std::vector<std::string> fonts = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /AAAAAA+Sans /FirstChar 1 /LastChar 126 /Widths [" + widths +
            "] /ToUnicode 4 0 R >>",
    };
    const ContentCase cases[] = {
        // Drawn from left to right: gimel bet alef reads alef bet gimel.
        {"BT /F2 10 Tf 72 700 Td (\\003\\002\\001) Tj ET", "אבג"},
        // Drawn letter by letter from the right, in reading order.
        {"BT /F2 10 Tf 1 0 0 1 100 700 Tm (\\001) Tj 1 0 0 1 95 700 Tm (\\002) Tj 1 0 0 1 90 700 Tm (\\003) Tj ET",
         "אבג"},
        // Two words: the right one is read first, with the blank drawn or
        // a gap of 0.3 em between them.
        {"BT /F2 10 Tf 72 700 Td (\\004\\003 \\002\\001) Tj ET", "אב גד"},
        {"BT /F2 10 Tf 72 700 Td [(\\002\\001) -300 (\\004\\003)] TJ ET", "גד אב"},
        // Drawn word by word from the right.
        {"BT /F2 10 Tf 1 0 0 1 100 700 Tm (\\002\\001) Tj 1 0 0 1 80 700 Tm (\\004\\003) Tj ET", "אב גד"},
        // Mostly Latin: a left-to-right line with a Hebrew word in it.
        {"BT /F2 10 Tf 72 700 Td (abc \\002\\001) Tj ET", "abc אב"},
        // Mostly Hebrew: the Latin word and the number keep their order.
        {"BT /F2 10 Tf 72 700 Td (ab \\003\\002\\001) Tj ET", "אבג ab"},
        {"BT /F2 10 Tf 72 700 Td (2025 \\002\\001) Tj ET", "אב 2025"},
        {"BT /F2 10 Tf 72 700 Td (\\010\\002\\001\\011) Tj ET", "(אב)"},
        // Mim after lam-alef, as one glyph of two letters or as the
        // presentation form: both read lam, alef, mim.
        {"BT /F2 10 Tf 72 700 Td (\\007\\005) Tj ET", "لام"},
        {"BT /F2 10 Tf 72 700 Td (\\007\\006) Tj ET", "لام"},
        // Each line by itself: the Latin line stays as it is drawn.
        {"BT /F2 10 Tf 72 700 Td (\\002\\001) Tj 0 -14 Td (one two) Tj ET", "אב one two"},
    };
    for (const ContentCase& c : cases) EXPECT_EQ(ReadPdf({c.content}, nullptr, fonts, extras), c.text) << c.content;
}

// Marks (combining marks, joiners) go with their base wherever they are
// drawn, a pre-base vowel sign drawn before its consonant is read after
// it, an /ActualText span gives its text for its glyphs, character spacing
// of a word gap parts glyphs, and a glyph mapped to U+FFFD or to a
// bidirectional control gives no text.
// Worked out by hand: the font's glyphs are 0.5 em wide, marks 0; at 10
// points a TJ number of 300 is 3 points, a word gap is over 1 point.
TEST(TSPDFParser, MarksStayWithTheirBase) {
    const std::vector<std::string> extras = {
        Stream(ToUnicode("<00> <FF>", "12 beginbfchar\n<01> <0061>\n<02> <0062>\n<03> <0301>\n<04> <200C>\n"
                                      "<05> <092E>\n<06> <093F>\n<07> <0932>\n<08> <0940>\n<09> <0915>\n"
                                      "<0A> <094D>\n<0B> <092F>\n<0C> <FFFD>\n<0D> <202E>\n<0E> <202C>\n"
                                      "<0F> <200F>\n<10> <05D0>\n<11> <2067>\n<12> <05B8>\n<13> <05D1>\n"
                                      "endbfchar")),
    };
    const std::vector<std::string> fonts = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /AAAAAA+Marks /FirstChar 1 /LastChar 19 "
        "/Widths [500 500 0 0 500 500 500 500 500 0 500 500 0 0 0 500 0 0 500] /ToUnicode 4 0 R >>",
    };
    const ContentCase cases[] = {
        // The accent is drawn back over the a (72 to 77) at 74; b starts at
        // 77, where the a ends: one word, though 0.3 em past the accent.
        {"BT /F2 10 Tf 72 700 Td [(\\001) 300 (\\003) -300 (\\002)] TJ ET", "a\u0301b"},
        // A non-joiner set 0.2 em past its letter, the next letter back
        // where the first ends.
        {"BT /F2 10 Tf 72 700 Td (\\001) Tj 7 0 Td (\\004) Tj -2 0 Td (\\002) Tj ET", "a\u200Cb"},
        // A mark never begins a word, whatever the gap before it.
        {"BT /F2 10 Tf 72 700 Td (\\001) Tj 10 0 Td (\\003\\002) Tj ET", "a\u0301b"},
        // The sign i drawn before ma (mili), and before the conjunct k-virama-ya.
        {"BT /F2 10 Tf 72 700 Td (\\006\\005\\007\\010) Tj ET", "\u092E\u093F\u0932\u0940"},
        {"BT /F2 10 Tf 72 700 Td (\\006\\011\\012\\013) Tj ET", "\u0915\u094D\u092F\u093F"},
        {"BT /F2 10 Tf 72 700 Td (\\006) Tj (\\005) Tj ET", "\u092E\u093F"},
        // Drawn after its consonant, it stays; with none after it, too.
        {"BT /F2 10 Tf 72 700 Td (\\005\\006) Tj ET", "\u092E\u093F"},
        {"BT /F2 10 Tf 72 700 Td (\\006) Tj ET", "\u093F"},
        // The text of a span stands for its glyphs; nested spans keep the
        // outer one's.
        {"BT /F2 10 Tf 72 700 Td /Span << /ActualText (xy) >> BDC (\\001\\002) Tj EMC (\\001) Tj ET", "xya"},
        {"BT /F2 10 Tf 72 700 Td /Span << /ActualText <FEFF0063> >> BDC /Span << /ActualText (d) >> BDC (\\001) Tj "
         "EMC EMC ET",
         "c"},
        {"BT /F2 10 Tf 72 700 Td /P << /MCID 0 >> BDC (\\001) Tj EMC /Tag BMC (\\002) Tj EMC ET", "ab"},
        // Character spacing of 0.3 em parts the glyphs of a string; 0.05 em
        // does not. (A line of single letters so spaced is letter-spaced.)
        {"BT /F1 10 Tf 72 700 Td (word) Tj 3 Tc (ab) Tj ET", "worda b"},
        {"BT /F1 10 Tf 72 700 Td (word) Tj 0.5 Tc (ab) Tj ET", "wordab"},
        {"BT /F2 10 Tf 72 700 Td (\\001\\014\\002) Tj ET", "ab"},
        // Bidirectional controls give no text, in a left-to-right line or
        // a right-to-left one.
        {"BT /F2 10 Tf 72 700 Td (\\015\\001\\002\\016) Tj ET", "ab"},
        {"BT /F2 10 Tf 72 700 Td (\\017\\021\\020\\016) Tj ET", "\u05D0"},
        // A right-to-left line drawn from the left: bet (72 to 77), then
        // alef with its qamats drawn after it, in the string or back at 77;
        // it reads alef, qamats, bet.
        {"BT /F2 10 Tf 72 700 Td (\\023\\020\\022) Tj ET", "\u05D0\u05B8\u05D1"},
        {"BT /F2 10 Tf 72 700 Td (\\023\\020) Tj 5 0 Td (\\022) Tj ET", "\u05D0\u05B8\u05D1"},
        // A second alef drawn after it at 82: the qamats at 77 stands half
        // an em before that alef and stays on the first; one drawn at 81,
        // 0.1 em before it, or in the string just before it, is that alef's,
        // as a shaper draws a mark before its letter in a line drawn from
        // the left. So is one drawn first on its line.
        {"BT /F2 10 Tf 72 700 Td (\\023\\020) Tj 5 0 Td (\\022) Tj 5 0 Td (\\020) Tj ET",
         "\u05D0\u05D0\u05B8\u05D1"},
        {"BT /F2 10 Tf 72 700 Td (\\023\\020) Tj 9 0 Td (\\022) Tj 1 0 Td (\\020) Tj ET",
         "\u05D0\u05B8\u05D0\u05D1"},
        {"BT /F2 10 Tf 72 700 Td (\\023\\022\\020) Tj ET", "\u05D0\u05B8\u05D1"},
        {"BT /F2 10 Tf 72 700 Td (\\022) Tj (\\020\\023) Tj ET", "\u05D1\u05D0\u05B8"},
        // An accent drawn by itself on the b of "ab" stays on it, though the
        // alef drawn next starts 0.1 em on: a left-to-right line that reads
        // as it is drawn.
        {"BT /F2 10 Tf 72 700 Td (\\001\\002) Tj 9 0 Td (\\003) Tj 1 0 Td (\\020) Tj ET", "ab\u0301\u05D0"},
    };
    for (const ContentCase& c : cases) EXPECT_EQ(ReadPdf({c.content}, nullptr, fonts, extras), c.text) << c.content;
}

// Right-to-left lines with marks as Chromium prints a dir="rtl" page of
// apt's Arabic messages in DejaVu Sans at 12 points: the glyph codes,
// widths, ToUnicode entries, matrices and moves below are those of its
// print of "ردّ الخادم" and "لم يُعثر". It draws each line from the left,
// each mark just before its letter: the shadda 0.875 units (0.055 em) left
// of the dal, in the blank's span, the damma 1.664 units (0.104 em) left
// of the yeh, in the span of the ain drawn before it; each cluster and
// presentation form in an /ActualText span of its letters in reading
// order. The lines read as they are written, read with the spans, from
// the glyphs' own text without them, and with each mark in its letter's
// string at the letter's start (as Chromium draws Hebrew points that need
// no move). pdftotext (run here) reads the spans as "رّد" and "ُيعثر", the
// marks on the wrong letters, and the shadda drawn by itself as a word
// apart, "رد ّ الخادم"; the other lines it reads right.
TEST(TSPDFParser, MarksOfRightToLeftLinesStayOnTheirLetters) {
    const std::vector<std::string> extras = {
        Stream(ToUnicode("<0000> <FFFF>", "15 beginbfchar\n<0003> <0020>\n<0555> <0627>\n<055D> <062F>\n"
                                          "<055F> <0631>\n<056E> <0645>\n<0578> <064F>\n<057A> <0651>\n"
                                          "<1488> <FE8E>\n<1496> <FE9C>\n<14A2> <FEA8>\n<14A8> <FEAE>\n"
                                          "<14C6> <FECC>\n<14D9> <FEDF>\n<14DC> <FEE2>\n<14ED> <FEF3>\nendbfchar")),
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /AAAAAA+DejaVuSans /CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (Identity) /Supplement 0 >> /DW 0 /W [0 [600.09766 0 0 317.87109] 1365 [277.83203] "
        "1373 [445.3125 0 482.91016] 1390 [619.14063] 5256 [304.6875] 5270 [301.75781] 5282 [645.50781] "
        "5288 [551.75781] 5318 [482.42188] 5337 [304.6875 0 0 665.52734] 5357 [278.32031]] >>",
    };
    const std::vector<std::string> fonts = {
        "<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+DejaVuSans /Encoding /Identity-H /DescendantFonts [5 0 R] "
        "/ToUnicode 4 0 R >>",
    };
    // A line's strings, each with the /ActualText Chromium gives it (UTF-16
    // hex) or none.
    struct Drawn {
        const char* actual;
        const char* ops;
    };
    const std::vector<Drawn> server = {
        {"", "1 0 0 -1 672.5 31 Tm <056E055D> Tj"},
        {"0627", "<1488> Tj"},
        {"062E", "<14A2> Tj"},
        {"0644", "<14D9> Tj"},
        {"", "<05550003> Tj"},
        {"062F0651", "45.765625 -1.5625 Td <057A> Tj .875 1.5625 Td <055D> Tj"},
        {"", "<055F> Tj"},
    };
    const std::vector<Drawn> found = {
        {"0631", "1 0 0 -1 687.5625 66 Tm <14A8> Tj"},
        {"062B", "<1496> Tj"},
        {"0639", "<14C6> Tj"},
        {"064A064F", "19.710938 -1.5625 Td <0578> Tj 1.6640625 1.5625 Td <14ED> Tj"},
        {"", "<0003> Tj"},
        {"0645", "<14DC> Tj"},
        {"0644", "<14D9> Tj"},
    };
    const auto page = [](const std::vector<Drawn>& line, bool spans, const char* moved = nullptr,
                         const char* in = nullptr) {
        std::string content = ".23999999 0 0 -.23999999 0 792 cm q 3.125 0 0 3.125 115.625 115.625 cm BT "
                              "/ReversedChars BMC /F2 16 Tf\n";
        for (const Drawn& drawn : line) {
            const std::string ops = moved != nullptr && std::string(drawn.ops) == moved ? in : drawn.ops;
            if (spans && *drawn.actual != '\0')
                content += std::string("/Span<</ActualText <FEFF") + drawn.actual + "> >> BDC " + ops + " EMC\n";
            else
                content += ops + "\n";
        }
        return content + "EMC ET Q";
    };
    const char* const kServer = "ردّ الخادم";
    const char* const kFound = "لم يُعثر";
    const struct {
        std::string content;
        const char* text;
        bool pdftotext;  // pdftotext reads it right
    } cases[] = {
        {page(server, true), kServer, false},
        {page(found, true), kFound, false},
        {page(server, false), kServer, false},
        {page(found, false), kFound, true},
        {page(server, false, server[5].ops, "46.640625 0 Td <057A055D> Tj"), kServer, true},
        {page(found, false, found[3].ops, "21.375 0 Td <057814ED> Tj"), kFound, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        if (c.pdftotext) {
            const halvorn::test::Pdftotext reference =
                halvorn::test::RunPdftotext(MakePdf({c.content}, fonts, extras));
            if (!reference.found) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
            ASSERT_EQ(reference.status, 0) << reference.errors;
            // It gives the presentation forms the font draws; their letters
            // are their compatibility decompositions.
            UErrorCode status = U_ZERO_ERROR;
            const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
            ASSERT_TRUE(U_SUCCESS(status));
            std::string letters;
            nfkc->normalize(icu::UnicodeString::fromUTF8(halvorn::test::WithoutBidiControls(reference.text)), status)
                .toUTF8String(letters);
            ASSERT_TRUE(U_SUCCESS(status));
            EXPECT_EQ(halvorn::test::Words(letters), halvorn::test::Words(c.text));
        }
        EXPECT_EQ(ReadPdf({c.content}, nullptr, fonts, extras), c.text);
    }
}

// The words of a text, in sorted order: where a line stands among the
// others is pdftotext's own choice for a line of a lone mark or of mixed
// directions.
std::vector<std::string> SortedWords(const std::string& text) {
    std::vector<std::string> words = halvorn::test::Words(text);
    std::sort(words.begin(), words.end());
    return words;
}

// Marks drawn first on their line, and bidirectional controls around and
// inside words, read as pdftotext reads them (run here on each page): the
// same words, none glued to another and none split, the controls left out
// of pdftotext's text. The font's ToUnicode map gives 0x20 to 0x7E their
// ASCII characters, 1 and 2 the combining acute and diaeresis, 3 to 8 the
// controls U+202E, U+2067, U+2069, U+202C, U+200F and U+061C, 9 U+200F
// again and 0x10 to 0x13 the Hebrew letters alef to dalet. Codes 1 to 8
// are 0 wide, the others half an em (6 points at 12 points).
TEST(TSPDFParser, MarksAndBidiControlsReadAsPdftotextReadsThem) {
    const std::vector<std::string> extras = {
        Stream(ToUnicode("<00> <FF>", "13 beginbfchar\n<01> <0301>\n<02> <0308>\n<03> <202E>\n<04> <2067>\n"
                                      "<05> <2069>\n<06> <202C>\n<07> <200F>\n<08> <061C>\n<09> <200F>\n"
                                      "<10> <05D0>\n<11> <05D1>\n<12> <05D2>\n<13> <05D3>\nendbfchar\n"
                                      "1 beginbfrange\n<20> <7E> <0020>\nendbfrange")),
    };
    std::string widths;
    for (int code = 1; code <= 126; ++code) widths += code <= 8 ? "0 " : "500 ";
    const std::vector<std::string> fonts = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /AAAAAA+Sans /FirstChar 1 /LastChar 126 /Widths [" + widths +
            "] /ToUnicode 4 0 R >>",
    };
    const std::string hebrew = "\\023\\022\\021\\020\\021";
    const std::string cases[] = {
        // A mark first on the next line, in the string of its word, or by
        // itself before it: it goes with that word, not the line before.
        "72 700 Td (crane) Tj 0 -14 Td (\\002depot) Tj",
        "72 700 Td (crane) Tj 0 -14 Td (\\002\\001) Tj (depot) Tj",
        "1 0 0 1 72 700 Tm (crane) Tj 1 0 0 1 72 686 Tm (\\002depot) Tj",
        // Alone on its line, first on the page, a word gap after it.
        "72 700 Td (crane) Tj 0 -14 Td (\\001) Tj 0 -14 Td (quay) Tj",
        "72 700 Td (\\001) Tj (harbor) Tj",
        "72 700 Td (crane) Tj 0 -14 Td (\\002) Tj 20 0 Td (depot) Tj",
        // Raised 3 points over the e (96 to 102) or lowered 2 below it, the
        // line going on from the e's end or past a gap: on the e's line.
        "72 700 Td (crane) Tj 25 3 Td (\\002) Tj 5 -3 Td (depot) Tj",
        "72 700 Td (crane) Tj 25 -2 Td (\\001) Tj 11 2 Td (depot) Tj",
        "72 700 Td (cran) Tj 24 0 Td (e) Tj 0 3 Td (\\002) Tj 6 -3 Td (s) Tj",
        // Controls around forklift, crane and a Hebrew word, in one string,
        // a string each, drawn from the right, or all drawn first.
        "72 700 Td (\\003forklift\\006 \\004crane\\005 \\007" + hebrew + "\\010) Tj",
        "72 700 Td (\\003) Tj (forklift) Tj (\\006) Tj ( ) Tj (\\004) Tj (crane) Tj (\\005) Tj ( ) Tj (\\007) Tj (" +
            hebrew + ") Tj (\\010) Tj",
        "1 0 0 1 300 700 Tm (\\003forklift\\006) Tj 1 0 0 1 200 700 Tm (\\004crane\\005) Tj 1 0 0 1 72 700 Tm "
        "(\\007" + hebrew + "\\010) Tj",
        "72 700 Td (\\003\\004\\005\\006\\007\\010) Tj (forklift crane) Tj ( " + hebrew + ") Tj",
        // A line of mostly Hebrew drawn word by word from the right, whose
        // controls moved its blanks when it was reordered.
        "1 0 0 1 400 700 Tm (\\010\\004forklift\\005) Tj 1 0 0 1 340 700 Tm (\\006\\007crane\\007) Tj "
        "1 0 0 1 280 700 Tm (" + hebrew + "\\004) Tj 1 0 0 1 220 700 Tm (\\006\\006\\020\\021\\022\\004\\005) Tj",
        // Inside a word; and a control drawn half an em wide between two
        // strings, no gap of a blank's.
        "72 700 Td (fork\\006lift cr\\007ane \\021\\004\\020) Tj",
        "72 700 Td (fork) Tj (\\011) Tj (lift) Tj",
    };
    for (const std::string& body : cases) {
        const std::string content = "BT /F2 12 Tf " + body + " ET";
        SCOPED_TRACE(content);
        const halvorn::test::Pdftotext reference = halvorn::test::RunPdftotext(MakePdf({content}, fonts, extras));
        if (!reference.found) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_EQ(reference.status, 0) << reference.errors;
        const std::vector<std::string> expected = SortedWords(halvorn::test::WithoutBidiControls(reference.text));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(SortedWords(ReadPdf({content}, nullptr, fonts, extras)), expected);
    }
}

// A space glyph is a blank only when its advance, with character and word
// spacing, passes the word gap (0.1 em): Ghostscript draws the small moves
// of PostScript as spaces with a negative Tw (-0.2 Tc -2.2 Tw (vo y) Tj).
// Helvetica's space is 2.78 points wide at 10 points, so -0.2 Tc -2.4 Tw
// leaves 0.018 em, -2.6 Tw 0.018 em, -1 Tw 0.178 em. Read as pdftotext
// (run here) reads each line, and the words worked out by hand beside it.
TEST(TSPDFParser, ASpaceGlyphNarrowerThanAWordGapPartsNoWords) {
    const struct {
        const char* content;
        const char* text;
    } cases[] = {
        {"-0.2 Tc (harbor crane ) Tj -2.4 Tw (Envo y) Tj 0 Tw (er depot) Tj", "harbor crane Envoyer depot"},
        {"-0.2 Tc (harbor crane ) Tj -2.2 Tw (Envo y) Tj 0 Tw (er depot) Tj", "harbor crane Envoyer depot"},
        {"(harbor crane ) Tj -2.6 Tw (Envo y) Tj 0 Tw (er depot) Tj", "harbor crane Envoyer depot"},
        {"(harbor crane ) Tj -1 Tw (Envo y) Tj 0 Tw (er depot) Tj", "harbor crane Envo yer depot"},
        {"(harbor crane ) Tj 2 Tw (Envo y) Tj 0 Tw (er depot) Tj", "harbor crane Envo yer depot"},
        // A space shown by itself, or in a TJ array.
        {"(harbor crane ) Tj (Envo) Tj -2.6 Tw ( ) Tj 0 Tw (yer depot) Tj", "harbor crane Envoyer depot"},
        {"(harbor crane ) Tj -2.6 Tw [(Envo) ( ) (yer)] TJ 0 Tw ( depot) Tj", "harbor crane Envoyer depot"},
        // Every space of the line narrow; a narrow one after a wide one.
        {"-2.6 Tw (harbor crane quay) Tj", "harborcranequay"},
        {"(harbor ) Tj -2.78 Tw ( crane) Tj", "harbor crane"},
    };
    for (const auto& c : cases) {
        const std::string content = std::string("BT /F1 10 Tf 72 700 Td ") + c.content + " ET";
        SCOPED_TRACE(content);
        const halvorn::test::Pdftotext reference = halvorn::test::RunPdftotext(MakePdf({content}));
        if (!reference.found) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_EQ(reference.status, 0) << reference.errors;
        EXPECT_EQ(halvorn::test::Words(reference.text), halvorn::test::Words(c.text));
        EXPECT_EQ(ReadPdf({content}), c.text);
    }
}

// groff's simple fonts as `groff -Tpdf` writes them: /Differences give 173
// the glyph minus, 140 and 141 fi and fl, and the ToUnicode map, over the
// code space <0000> <FFFF>, gives the two-byte code 0x00AD a hyphen-minus
// and 0x008B to 0x008F the ligatures' letters. Read as pdftotext (run here)
// reads them, through that map, a map of one-byte codes, and none (the
// glyph names: U+2212 for minus).
TEST(TSPDFParser, TwoByteToUnicodeMapsOfSimpleFonts) {
    const std::string ligatures = "[<00660066> <00660069> <0066006c> <006600660069> <00660066006C>]";
    const std::vector<std::string> extras = {
        Stream(ToUnicode("<0000> <FFFF>",
                         "2 beginbfrange\n<008b> <008f> " + ligatures + "\n<00ad> <00ad> <002d>\nendbfrange")),
        Stream(ToUnicode("<00> <FF>", "2 beginbfrange\n<8b> <8f> " + ligatures + "\n<ad> <ad> <002d>\nendbfrange")),
    };
    std::string widths;
    for (int code = 32; code <= 255; ++code) widths += "500 ";
    const auto font = [&](const std::string& map) {
        return "<< /Type /Font /Subtype /Type1 /BaseFont /AAAAAA+Times /FirstChar 32 /LastChar 255 /Widths [" +
               widths + "] /Encoding << /Type /Encoding /Differences [140 /fi /fl 173 /minus] >>" + map + " >>";
    };
    const std::vector<std::string> fonts = {font(" /ToUnicode 4 0 R"), font(" /ToUnicode 5 0 R"), font("")};
    const std::string shown = "(\\255\\255show\\255all \\255vET \\214nd \\215ow";
    const struct {
        const char* font;
        std::string shown;
        const char* text;
    } cases[] = {
        {"/F2", shown + " e\\213ect) Tj", "--show-all -vET find flow effect"},
        {"/F3", shown + " e\\213ect) Tj", "--show-all -vET find flow effect"},
        // pdftotext parts "e ect" at the code without a glyph.
        {"/F4", shown + ") Tj", "\xE2\x88\x92\xE2\x88\x92show\xE2\x88\x92" "all \xE2\x88\x92vET find flow"},
    };
    for (const auto& c : cases) {
        const std::string content = std::string("BT ") + c.font + " 10 Tf 72 700 Td " + c.shown + " ET";
        SCOPED_TRACE(content);
        const halvorn::test::Pdftotext reference = halvorn::test::RunPdftotext(MakePdf({content}, fonts, extras));
        if (!reference.found) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_EQ(reference.status, 0) << reference.errors;
        const std::string text = ReadPdf({content}, nullptr, fonts, extras);
        EXPECT_EQ(halvorn::test::Words(text), halvorn::test::Words(reference.text));
        EXPECT_EQ(text, c.text);
    }
}

// pdfTeX's bitmap fonts name their glyphs by their codes; one that uses a
// code past 127, or T1's ligature codes 27 to 31 without OT1's 11 to 15, is
// read in the T1 (Cork) layout: 27 ff, 31 ffl, 0xDF SS, 0xFF sharp s, 0x80
// A with breve, 0x27 a right quote. Others keep the code as the character,
// so their codes 27 and 31 stand for control characters and give no text.
TEST(TSPDFFont, TheT1LayoutOfBitmapFonts) {
    const auto type3 = [](const std::string& differences) {
        std::string widths;
        for (int i = 0; i < 256; ++i) widths += "500 ";
        return "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 1000 1000] "
               "/CharProcs << >> /FirstChar 0 /LastChar 255 /Widths [" +
               widths + "] /Encoding << /Type /Encoding /Differences [" + differences + "] >> >>";
    };
    const std::vector<std::string> fonts = {
        type3("27 /a27 28 /.notdef 31 /a31 39 /a39 65 /a65 /a66 67 /.notdef 128 /a128 223 /a223 255 /a255"),
        type3("27 /a27 28 /.notdef 31 /a31 65 /a65 /a66"),
        // OT1's ligatures beside codes 27 to 31: not T1.
        type3("11 /a11 27 /a27 31 /a31 65 /a65 /a66"),
        // A name that is not its code's: not pdfTeX's.
        type3("27 /a28 31 /a31 65 /a65 /a66 255 /a255"),
    };
    const ContentCase cases[] = {
        {"BT /F2 10 Tf 72 700 Td (A\\033B\\037\\047\\200\\337\\377) Tj ET", "AffBffl’ĂSSß"},
        {"BT /F3 10 Tf 72 700 Td (A\\033B\\037) Tj ET", "AffBffl"},
        {"BT /F4 10 Tf 72 700 Td (A\\033B\\037) Tj ET", "AB"},
        {"BT /F5 10 Tf 72 700 Td (A\\033B\\037) Tj ET", "AB"},
    };
    for (const ContentCase& c : cases) EXPECT_EQ(ReadPdf({c.content}, nullptr, fonts), c.text) << c.content;
}

// A string drawn again where the same string was drawn is another word, as
// a form drawn many times at one spot gives; a string drawn a little off
// (a bold made by drawing twice) or a different string over the last one
// (an accent and its letter) is not.
TEST(TSPDFParser, AStringDrawnAgainAtItsSpot) {
    const ContentCase cases[] = {
        {"BT /F1 12 Tf 72 700 Td (w) Tj 0 0 Td (w) Tj 0 0 Td (w) Tj ET", "w w w"},
        {"BT /F1 12 Tf 72 700 Td (w) Tj 0.3 0 Td (w) Tj ET", "ww"},
        {"BT /F1 12 Tf 72 700 Td (a) Tj 0 0 Td (b) Tj ET", "ab"},
    };
    for (const ContentCase& c : cases) EXPECT_EQ(ReadPdf({c.content}), c.text) << c.content;
}

// The UTF-8 text of a code of the map, "-" when it has none.
std::string TextOf(const TS_PDFCMap& map, std::uint32_t code, unsigned length) {
    std::u16string_view text;
    if (!map.Text(code, length, text)) return "-";
    return static_cast<std::string>(TS_UString(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()))));
}

// Each code's text read by hand off the map.
TEST(TSPDFCMap, EntriesOfAToUnicodeMap) {
    TS_PDFCMap map;
    map.Read(ToUnicode("<00> <80>\n<8140> <9FFC>",
                       "3 beginbfchar\n<41> <0041>\n<8140> <3000>\n<42> <D835DC9C>\nendbfchar\n"
                       "% a comment <43> <0043>\n"
                       "3 beginbfrange\n<50> <52> <0078>\n<60> <62> [<0061> <00620063> <>]\n<70> <71> <D835DCFF>\n"
                       "endbfrange\n1 beginbfchar\n<50> (\\000Q)\nendbfchar"));
    EXPECT_EQ(map.Problem(), "");
    const struct {
        std::uint32_t code;
        unsigned length;
        const char* text;
    } cases[] = {
        {0x41, 1, "A"},
        {0x41, 2, "-"},  // the same value as a two-byte code
        {0x8140, 2, "\xE3\x80\x80"},
        {0x42, 1, "\xF0\x9D\x92\x9C"},  // a surrogate pair
        {0x43, 1, "-"},                 // in a comment
        {0x50, 1, "Q"},                 // the later entry holds
        {0x51, 1, "y"},
        {0x52, 1, "z"},
        {0x60, 1, "a"},
        {0x61, 1, "bc"},
        {0x62, 1, "-"},
        {0x70, 1, "\xF0\x9D\x93\xBF"},
        {0x71, 1, "\xF0\x9D\x94\x80"},  // counted on across the low surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(TextOf(map, c.code, c.length), c.text) << std::hex << c.code;
    // Code lengths by the code space ranges; bytes no range holds count as
    // one code of the shortest length.
    const struct {
        const char* bytes;
        unsigned length;
    } lengths[] = {{"\x41", 1}, {"\x81\x40", 2}, {"\x90\x50\x41", 2}, {"\xF0\x41", 1}, {"\x81", 1}};
    for (const auto& l : lengths)
        EXPECT_EQ(map.CodeLength(reinterpret_cast<const unsigned char*>(l.bytes), std::string(l.bytes).size()),
                  l.length)
            << l.bytes;
    TS_PDFCMap none;
    none.Read("");
    EXPECT_EQ(none.CodeLength(reinterpret_cast<const unsigned char*>("A"), 1), 0u);
}

// A one-byte code without an entry of its own is found under its two-byte
// form when the map's code space is two bytes (groff's maps of simple
// fonts), and not when the code space holds one-byte codes too. "none" for
// no text; each case read by hand off the map.
TEST(TSPDFCMap, OneByteCodesOfATwoByteMap) {
    const std::string entries = "2 beginbfchar\n<00ad> <002d>\n<41> <0078>\nendbfchar\n"
                                "1 beginbfrange\n<008b> <008c> [<00660066> <00660069>]\nendbfrange";
    const struct {
        const char* codespace;
        std::uint32_t code;
        unsigned length;
        const char* text;
    } cases[] = {
        {"<0000> <FFFF>", 0xAD, 1, "-"},     // groff's minus
        {"<0000> <FFFF>", 0xAD, 2, "-"},
        {"<0000> <FFFF>", 0x8C, 1, "fi"},
        {"<0000> <FFFF>", 0x41, 1, "x"},     // its own entry first
        {"<0000> <FFFF>", 0x41, 2, "none"},
        {"<0000> <FFFF>", 0x42, 1, "none"},
        {"<00> <FF>\n<8140> <9FFC>", 0xAD, 1, "none"},
        {"<00> <FF>", 0xAD, 1, "none"},
        {"<00> <FF>", 0x41, 1, "x"},
    };
    for (const auto& c : cases) {
        TS_PDFCMap map;
        map.Read(ToUnicode(c.codespace, entries));
        std::u16string_view text;
        const std::string got =
            map.Text(c.code, c.length, text)
                ? static_cast<std::string>(TS_UString(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()))))
                : "none";
        EXPECT_EQ(got, c.text) << c.codespace << " " << std::hex << c.code << " of " << c.length;
    }
}

// Hostile maps: each is read as far as it goes, within its bounds.
TEST(TSPDFCMap, BrokenMapsAreReadWithinBounds) {
    std::string many;
    for (int i = 0; i < 20; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "<%02X> <0041>\n", i);
        many += code;
    }
    std::string longText = "beginbfchar <01> <";
    for (std::size_t i = 0; i <= TS_PDFCMap::kMaxTextUnits; ++i) longText += "0041";
    longText += "> endbfchar";
    std::string noise;
    for (int i = 0; i < 4096; ++i) noise.push_back(static_cast<char>(i * 37 % 256));
    const long any = -1;
    const struct {
        std::string program;
        std::size_t budget;
        long mappings;  // any: not checked
        long problem;   // 1 when something is told skipped; any: not checked
    } cases[] = {
        {"", TS_PDFCMap::kMaxMappings, 0, 0},
        {"beginbfchar <41", TS_PDFCMap::kMaxMappings, 0, 1},
        {"1 beginbfchar\n<41> <0041>\n", TS_PDFCMap::kMaxMappings, 1, 1},
        // Every two-byte code but those whose text would be a surrogate.
        {"beginbfrange <0000> <FFFF> <0000> endbfrange", TS_PDFCMap::kMaxMappings, 65536 - 2048, 1},
        // Cut to 65,536 codes, counting U+0041 to U+10040.
        {"beginbfrange <00000000> <FFFFFFFF> <0041> endbfrange", TS_PDFCMap::kMaxMappings, 65536 - 2048, 1},
        {"beginbfrange <10> <05> <0041> endbfrange", TS_PDFCMap::kMaxMappings, 0, 1},
        {"beginbfrange <00> <0005> <0041> endbfrange", TS_PDFCMap::kMaxMappings, 0, 1},
        {"beginbfchar <0102030405> <0041> endbfchar", TS_PDFCMap::kMaxMappings, 0, 1},
        {"beginbfrange <00> <05> <DBFFDFFF> endbfrange", TS_PDFCMap::kMaxMappings, 1, 1},
        {"beginbfrange <01> <03> [<0041> <0042> endbfrange beginbfchar <05> <0045> endbfchar",
         TS_PDFCMap::kMaxMappings, 3, 0},
        {"beginbfchar " + many + "endbfchar", 10, 10, 1},
        {longText, TS_PDFCMap::kMaxMappings, 0, 1},
        {"beginbfchar (A) <0042> << /x [ { ] >> endbfchar", TS_PDFCMap::kMaxMappings, 1, 1},
        {"begincodespacerange <00> endcodespacerange beginbfchar <41> <0041> endbfchar", TS_PDFCMap::kMaxMappings, 1,
         1},
        {noise, TS_PDFCMap::kMaxMappings, any, any},
        {"beginbfchar" + noise + "endbfchar", TS_PDFCMap::kMaxMappings, any, any},
    };
    for (const auto& c : cases) {
        TS_PDFCMap map;
        map.Read(c.program, c.budget);
        if (c.mappings != any) {
            EXPECT_EQ(static_cast<long>(map.Mappings()), c.mappings) << c.program.substr(0, 80);
        }
        if (c.problem != any) {
            EXPECT_EQ(!map.Problem().empty(), c.problem == 1) << c.program.substr(0, 80) << ": " << map.Problem();
        }
    }
}

// The font dictionaries of a document made by MakePdf, read one by one.
class FontDictionaries {
public:
    FontDictionaries(const std::vector<std::string>& fonts, const std::vector<std::string>& extras)
        : _pdf(MakePdf({"BT ET"}, fonts, extras)), _first(4 + static_cast<int>(extras.size())) {
        _document.LoadFromBuffer(_pdf.data(), static_cast<long>(_pdf.size()));
    }
    std::unique_ptr<TS_PDFFont> Font(int i) {
        std::size_t budget = TS_PDFCMap::kMaxMappings;
        PoDoFo::PdfObject* object = _document.GetObjects().GetObject(PoDoFo::PdfReference(_first + i, 0));
        return std::unique_ptr<TS_PDFFont>(new TS_PDFFont(*object, budget));
    }

private:
    std::string _pdf;
    int _first;
    PoDoFo::PdfMemDocument _document;
};

std::string FontText(const TS_PDFFont& font, std::string_view bytes) {
    std::u16string units;
    for (const TS_PDFFont::Code& code : font.Codes(bytes)) font.AppendText(code, units);
    return static_cast<std::string>(TS_UString(icu::UnicodeString(units.data(), static_cast<int32_t>(units.size()))));
}

// Without a ToUnicode map, a simple font's codes are read through the
// encoding its dictionary names, with its /Differences; expected texts from
// the encodings' tables in the PDF reference and the glyph names' own code
// points.
TEST(TSPDFFont, EncodingsTheDictionaryNames) {
    FontDictionaries dictionaries(
        {"<< /Type /Font /Subtype /TrueType /BaseFont /A /Encoding /WinAnsiEncoding >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /B /Encoding << /BaseEncoding /MacRomanEncoding /Differences [65 "
         "/adieresis /uni0416 /u1F600 /f_f_i /g123 /uni00660069 /Aacute.sc 300 /B -5 /C 250 /x /y /z] >> >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /C /Encoding /NoSuchEncoding >>"},
        {});
    const std::unique_ptr<TS_PDFFont> win = dictionaries.Font(0);
    EXPECT_EQ(FontText(*win, "A\xE9\x80\x93"), "A\xC3\xA9\xE2\x82\xAC\xE2\x80\x9C");
    const std::unique_ptr<TS_PDFFont> differences = dictionaries.Font(1);
    // g123 is a numbered glyph: U+007B.
    EXPECT_EQ(FontText(*differences, "ABCDEFG\x80"), "\xC3\xA4\xD0\x96\xF0\x9F\x98\x80" "ffi{fi\xC3\x81\xC3\x84");
    EXPECT_EQ(FontText(*differences, "\xFA\xFB\xFC"), "xyz");
    EXPECT_TRUE(differences->Problems().empty());
    const std::unique_ptr<TS_PDFFont> unknown = dictionaries.Font(2);
    EXPECT_EQ(FontText(*unknown, "It's"), "It\xE2\x80\x99s");
    ASSERT_EQ(unknown->Problems().size(), 1u);
    EXPECT_EQ(unknown->Problems()[0], "an unknown encoding NoSuchEncoding, read as StandardEncoding");
}

// Glyph names the glyph list lacks, in simple fonts without a ToUnicode
// entry for the code (pdfTeX's bitmap fonts name theirs a0 to a255): one or
// two letters and decimal digits give the character of that number, any
// other name the character of the code itself, and a character below U+0020
// none, said once for the font.
TEST(TSPDFFont, GlyphNamesOutsideTheGlyphList) {
    const std::string differences =
        "/Differences [40 /a65 /g66 /cc67 /a0068 /abc72 /notaglyph /A3x /a1114112 /a55296 /.notdef /Ab12.alt "
        "1 /a7 /zzz /a32]";
    FontDictionaries dictionaries(
        {"<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /Encoding << /Type /Encoding " +
             differences + " >> >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /T /Encoding << " + differences + " >> /ToUnicode 4 0 R >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /U /Encoding << /Differences [65 /Alpha /uni0042 /A] >> >>"},
        {Stream(ToUnicode("<00> <FF>", "1 beginbfchar\n<28> <005A>\nendbfchar"))});
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"()*+", "ABCD"},  // a65, g66, cc67, a0068
        {",-.", ",-."},    // abc72, notaglyph and A3x are not of the form: the codes 44 to 46
        {"/01", ""},       // past the last code point, a surrogate, .notdef
        {"2", ""},         // Ab12.alt: the part before the period names U+000C
        {"\x01\x02\x03", " "},  // a7 and the code 2 of zzz are control characters; a32 a blank
    };
    const std::unique_ptr<TS_PDFFont> three = dictionaries.Font(0);
    for (const auto& c : cases) EXPECT_EQ(FontText(*three, c.bytes), c.text) << c.bytes;
    EXPECT_EQ(three->Problems(), std::vector<std::string>{"the glyphs of codes 1, 2, 50 stand for characters below "
                                                          "U+0020, which give no text"});
    // The ToUnicode entry of a code comes first.
    EXPECT_EQ(FontText(*dictionaries.Font(1), "()"), "ZB");
    // Names of the glyph list keep their characters.
    EXPECT_EQ(FontText(*dictionaries.Font(2), "ABC"), "\xCE\x91" "BA");

    // The font's line is logged once, on its first use.
    std::string log;
    EXPECT_EQ(ReadPdf({"BT /F2 10 Tf (\\001\\(\\)) Tj ET", "BT /F2 10 Tf (\\001\\(\\)) Tj ET"}, &log,
                      {"<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /Encoding << " + differences +
                       " >> >>"}),
              "AB\nAB");
    const std::string line = "on page 1: the glyphs of codes 1, 2, 50 stand for characters below U+0020";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("stand for characters"), log.rfind("stand for characters")) << log;
}

// Glyph widths in text space for a font size of 1, from /Widths (thousandths
// of an em, or the Type 3 font matrix) and from the descendant's /W and /DW.
TEST(TSPDFFont, WidthsAndCodesOfSimpleAndCompositeFonts) {
    FontDictionaries dictionaries(
        {"<< /Type /Font /Subtype /Type1 /BaseFont /A /FirstChar 65 /Widths [250 500 (x) 1000000000] "
         "/FontDescriptor << /MissingWidth 333 >> >>",
         "<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 65 /Widths [50] >>",
         "<< /Type /Font /Subtype /Type0 /BaseFont /C /Encoding /Identity-H /DescendantFonts [4 0 R] >>",
         "<< /Type /Font /Subtype /Type0 /BaseFont /D /Encoding 5 0 R /DescendantFonts [4 0 R] >>",
         "<< /Type /Font /Subtype /Type0 /BaseFont /E /Encoding /Identity-H /ToUnicode 6 0 R >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /F >>"},
        {"<< /Type /Font /Subtype /CIDFontType2 /DW 700 /W [1 [500 600] 10 20 250 30 [(bad) 800] 40] >>",
         Stream("1 begincodespacerange\n<00> <80>\n<8140> <9FFC>\nendcodespacerange"),
         Stream("x\x9c garbage", "/Filter /FlateDecode")});
    const std::unique_ptr<TS_PDFFont> simple = dictionaries.Font(0);
    const struct {
        std::uint32_t code;
        double width;
    } simpleWidths[] = {{65, 0.25}, {66, 0.5}, {67, 0.333}, {68, 0.333}, {64, 0.333}, {69, 0.333}};
    for (const auto& w : simpleWidths) EXPECT_DOUBLE_EQ(simple->Width({w.code, 1}), w.width) << w.code;
    EXPECT_DOUBLE_EQ(dictionaries.Font(1)->Width({65, 1}), 0.5);
    EXPECT_DOUBLE_EQ(dictionaries.Font(5)->Width({65, 1}), 0.5);  // no widths at all: half an em

    const std::unique_ptr<TS_PDFFont> identity = dictionaries.Font(2);
    const struct {
        std::uint32_t cid;
        double width;
    } cidWidths[] = {{1, 0.5}, {2, 0.6}, {3, 0.7}, {10, 0.25}, {15, 0.25}, {20, 0.25}, {21, 0.7}, {30, 0.7}, {31, 0.8}};
    for (const auto& w : cidWidths) EXPECT_DOUBLE_EQ(identity->Width({w.cid, 2}), w.width) << w.cid;
    const std::vector<TS_PDFFont::Code> pairs = identity->Codes(std::string_view("\x00\x01\x00", 3));
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].value, 1u);
    EXPECT_EQ(pairs[0].length, 2u);
    EXPECT_EQ(pairs[1].length, 1u);  // an odd byte at the end
    ASSERT_EQ(identity->Problems().size(), 1u);
    EXPECT_EQ(identity->Problems()[0], "a /W array that could not be read to its end");

    // Codes by the embedded encoding CMap's code space.
    const std::vector<TS_PDFFont::Code> mixed = dictionaries.Font(3)->Codes("\x41\x81\x40\xFF");
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[0].value, 0x41u);
    EXPECT_EQ(mixed[1].value, 0x8140u);
    EXPECT_EQ(mixed[1].length, 2u);
    EXPECT_EQ(mixed[2].value, 0xFFu);

    // A ToUnicode stream that does not decode, and no descendant font.
    const std::unique_ptr<TS_PDFFont> broken = dictionaries.Font(4);
    EXPECT_FALSE(broken->HasToUnicode());
    ASSERT_EQ(broken->Problems().size(), 2u);
    EXPECT_EQ(broken->Problems()[0].rfind("its ToUnicode map could not be decoded (", 0), 0u) << broken->Problems()[0];
    EXPECT_EQ(broken->Problems()[1], "no descendant font");
}

TEST(TSPDFParser, FaultsAndMissingFonts) {
    std::string log;
    EXPECT_EQ(ReadPdf({"BT /F9 12 Tf (lost) Tj /F1 12 Tf (kept) Tj ET"}, &log), "kept");
    EXPECT_NE(log.find("Null font?\n"), std::string::npos);
    EXPECT_NE(log.find("Font could not be created\n"), std::string::npos);
    EXPECT_EQ(ReadPdf({"BT /F1 12 Tf Tj (after) Tj ET"}, &log), "after");
    EXPECT_NE(log.find("Operator Tj without its operands skipped on page 1\n"), std::string::npos);
    EXPECT_EQ(ReadPdf({"ET BT /F1 12 Tf (a) Tj ET"}, &log), "a");
    EXPECT_NE(log.find("WARNING: Found ET without BT!\n"), std::string::npos);
    // An operand of the wrong type ends the file's loading.
    EXPECT_EQ(ReadPdf({"BT /F1 12 Tf 5 Tj ET"}, &log), "<null>");
    EXPECT_NE(log.find("Failed to load PDF file"), std::string::npos);
}

// A file of about a hundred bytes that declares the format's largest object
// count once made the library allocate over 300 MB for its cross-reference
// table; the count is now bounded by the file's size.
TEST(TSPDFParser, ADeclaredObjectCountBeyondTheFileSizeFails) {
    ScratchDirectory dir("ts_pdf");
    std::string pdf = "%PDF-1.4\n";
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 8388607 /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    dir.write("huge.pdf", pdf);
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("huge.pdf"), "huge.pdf", {});
    EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos);
    EXPECT_NE(log.Text().find("Failed to load PDF file " + dir.file("huge.pdf") + ": " +
                              PoDoFo::PdfError::ErrorMessage(PoDoFo::ePdfError_ValueOutOfRange)),
              std::string::npos)
        << log.Text();
}

TEST(TSPDFParser, UnreadableFileFails) {
    ScratchDirectory dir("ts_pdf");
    dir.write("bad.pdf", "not a pdf at all");
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("bad.pdf"), "bad.pdf", {});
    EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos);
    EXPECT_NE(log.Text().find("Failed to load PDF file " + dir.file("bad.pdf")), std::string::npos);
}

}  // namespace
