// The structure of PDF files as the PDF parser walks it, on documents
// written here byte for byte: the pass that finds values nested too deep,
// the page tree, form XObjects, the decoding bound, and the lines a user is
// shown for what was cut, skipped or refused. Expected texts come from the
// files' own words and Helvetica's widths (in thousandths of an em: i 222,
// n 556, f 278, o 556, e 556), worked out by hand.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/inputs/pdf/ts_pdf_nesting.h"
#include "tessarin/inputs/pdf/ts_pdf_parser.h"
#include "tessarin/settings/ts_settings.h"
#include "test_support/process_runner.h"
#include "ts_pdf_reference.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::ErrorCapture;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using test_support::ScratchDirectory;

namespace {

std::string Repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

std::string Nested(const std::string& open, const std::string& close, int depth) {
    return Repeat(open, depth) + Repeat(close, depth);
}

// What the pass finds, as "begin-end" pairs.
std::string Spans(std::string_view bytes, TS_PDFNesting::Syntax syntax) {
    std::string out;
    for (const TS_PDFNesting::Span& span : TS_PDFNesting::TooDeep(bytes, syntax))
        out += (out.empty() ? "" : " ") + std::to_string(span.begin) + "-" + std::to_string(span.end);
    return out;
}

// Positions worked by hand: "1 0 obj " is 8 bytes, so level k (the object's
// own value being level 1) opens at 8 + (k - 1) times the opener's length.
TEST(TSPDFNesting, TheOutermostValuePastTheBoundIsFound) {
    using Syntax = TS_PDFNesting::Syntax;
    const std::string head = "1 0 obj ";
    const struct {
        std::string bytes;
        Syntax syntax;
        std::string spans;
    } cases[] = {
        {head + Nested("[", "]", 256) + " endobj", Syntax::kFile, ""},
        // Level 257 is "[]", too short for null: its parent at 263 is cut.
        {head + Nested("[", "]", 257) + " endobj", Syntax::kFile, "263-267"},
        // "<< /A " is 6 bytes: level 257 opens at 8 + 256 * 6 and closes 8 bytes on.
        {head + Nested("<< /A ", ">> ", 257) + "endobj", Syntax::kFile, "1544-1552"},
        {head + Nested("<< /A ", ">> ", 300) + "endobj", Syntax::kFile, "1544-1939"},
        // Two values past the bound inside one array: level 2 opens at 10,
        // and the second value's at 611.
        {head + "[ " + Nested("[", "]", 300) + " " + Nested("[", "]", 300) + " ] endobj", Syntax::kFile,
         "265-355 866-956"},
        // Brackets inside strings, hex strings, comments and stream data are
        // no nesting.
        {head + "(" + Repeat("[", 300) + ") <5B5B> (a \\) " + Repeat("[", 300) + ")\n% " + Repeat("[", 300) +
             "\nendobj",
         Syntax::kFile, ""},
        {head + "<< /Length 300 >>\nstream\n" + Repeat("[", 300) + "\nendstream endobj", Syntax::kFile, ""},
        // A /Length that lies: the data run to the next "endstream".
        {head + "<< /Length 5 >>\nstream\n" + Repeat("[", 300) + "\nendstream endobj", Syntax::kFile, ""},
        // A value left open ends at the keyword after it.
        {head + Repeat("[", 300) + " endobj 2 0 obj [] endobj", Syntax::kFile, "264-309"},
        {"BI /W 1 /H 1 ID " + Repeat("[", 300) + " EI", Syntax::kContent, ""},
        {"/Span " + Nested("<< /A ", ">> ", 257) + "BDC", Syntax::kContent, "1542-1550"},
        {Nested("[", "]", 257), Syntax::kObjects, "255-259"},
    };
    for (const auto& c : cases) EXPECT_EQ(Spans(c.bytes, c.syntax), c.spans) << c.bytes.substr(0, 60);

    // Arrays of more than 2^20 entries (a reference "N G R" is one) and
    // strings of more than 16 MiB between their delimiters are cut whole;
    // one at the bound is not. "1 0 obj " is 8 bytes, "/W " 3 more.
    const std::size_t entries = TS_PDFNesting::kMaxEntries;
    const std::size_t longest = TS_PDFNesting::kMaxStringBytes;
    const auto array = [](std::size_t count, const std::string& entry) { return "[" + Repeat(entry, static_cast<int>(count)) + "]"; };
    const struct {
        std::string value;
        bool cut;
    } longCases[] = {
        {array(entries, "0 "), false},
        {array(entries + 1, "0 "), true},
        {array(entries, "1 0 R "), false},
        {array(entries + 1, "1 0 R "), true},
        {"(" + std::string(longest, 'x') + ")", false},
        {"(" + std::string(longest + 1, 'x') + ")", true},
        {"<" + std::string(longest + 1, 'a') + ">", true},
        // Inside a dictionary: the array alone goes.
        {"<< /W " + array(entries + 1, "7 ") + " >>", true},
    };
    for (const auto& c : longCases) {
        const std::string file = head + c.value + " endobj";
        const std::vector<TS_PDFNesting::Span> spans = TS_PDFNesting::TooDeep(file, Syntax::kFile);
        SCOPED_TRACE(c.value.substr(0, 20));
        ASSERT_EQ(spans.size(), c.cut ? 1u : 0u);
        if (!c.cut) continue;
        EXPECT_TRUE(spans[0].tooLong);
        const std::size_t begin = c.value.rfind("<< /W ", 0) == 0 ? 8 + 6 : 8;
        EXPECT_EQ(spans[0].begin, begin);
        EXPECT_EQ(file.substr(spans[0].end - 1, 1), c.value.substr(c.value.size() - (begin == 8 ? 1 : 4), 1));
    }

    // Blanking keeps every offset: null, then blanks to the end of the span.
    std::string bytes = head + Nested("<< /A ", ">> ", 257) + "endobj";
    const std::size_t size = bytes.size();
    TS_PDFNesting::Blank(bytes, TS_PDFNesting::TooDeep(bytes, TS_PDFNesting::Syntax::kFile));
    EXPECT_EQ(bytes.size(), size);
    EXPECT_EQ(bytes.substr(1538, 20), "<< /A null     >> >>");

    // The object streams of a file, with their data and object numbers,
    // and its trailer.
    const std::string file = "4 0 obj\n<< /Type /ObjStm /N 1 /First 4 /Length 6 >>\nstream\n5 0 1 \nendstream\nendobj\n"
                             "trailer\n<< /Size 6 /Root 1 0 R >>\n";
    TS_PDFNesting::Structure structure;
    TS_PDFNesting::TooDeep(file, TS_PDFNesting::Syntax::kFile, &structure);
    ASSERT_EQ(structure.objectStreams.size(), 1u);
    const TS_PDFNesting::Stream& stream = structure.objectStreams[0];
    EXPECT_EQ(stream.number, 4);
    EXPECT_EQ(stream.generation, 0);
    EXPECT_EQ(file.substr(stream.dictionary.begin, stream.dictionary.end - stream.dictionary.begin),
              "<< /Type /ObjStm /N 1 /First 4 /Length 6 >>");
    EXPECT_EQ(file.substr(stream.data.begin, stream.data.end - stream.data.begin), "5 0 1 ");
    ASSERT_EQ(structure.trailers.size(), 1u);
    EXPECT_EQ(file.substr(structure.trailers[0].begin, structure.trailers[0].end - structure.trailers[0].begin),
              "<< /Size 6 /Root 1 0 R >>");
}

// What content leaves open at its end, the innermost value first, and
// whether a file's last update is cut (an object, table or trailer after
// its last end-of-file marker); worked out by hand.
TEST(TSPDFNesting, WhatTheBytesLeaveOpenAtTheirEnd) {
    using Open = TS_PDFNesting::Open;
    const struct {
        const char* content;
        Open open;
    } cases[] = {
        {"BT (a) Tj ET", Open::kNone},
        {"(a\\)", Open::kString},
        {"(a(b)", Open::kString},
        {"(a(b))", Open::kNone},
        {"<41", Open::kString},
        {"[<< /A", Open::kDictionary},
        {"<< /A [1", Open::kArray},
        {"<< /A [1] /B", Open::kDictionary},
        {"% ( [ <<\n/Name", Open::kNone},
        {"[(x)] ] >>", Open::kNone},
    };
    for (const auto& c : cases) {
        Open open = Open::kNone;
        TS_PDFNesting::TooDeep(c.content, TS_PDFNesting::Syntax::kContent, nullptr, &open);
        EXPECT_EQ(static_cast<int>(open), static_cast<int>(c.open)) << c.content;
    }
    const std::string revision = "1 0 obj\n<< >>\nendobj\ntrailer\n<< /Root 1 0 R >>\nstartxref\n0\n%%EOF\n";
    const struct {
        std::string file;
        bool cut;
    } files[] = {
        {revision, false},
        {revision + "\n\n", false},
        {revision + "2 0 obj\n<< /A 1", true},
        {revision + "xref\n0 1\n", true},
        {revision + "trailer\n<< /Size 3", true},
        {revision + "startxref\n12", true},
        // Bytes after the marker that begin nothing, and a marker inside a
        // stream's data: neither is an update's.
        {revision + std::string("junk\0\0", 6), false},
        {"1 0 obj\n<< /Length 6 >>\nstream\n%%EOF\n\nendstream\nendobj\n", false},
        // No marker at all: the library finds what it finds.
        {"1 0 obj\n<< >>\nendobj\n", false},
    };
    for (const auto& f : files) {
        TS_PDFNesting::Structure structure;
        TS_PDFNesting::TooDeep(f.file, TS_PDFNesting::Syntax::kFile, &structure);
        EXPECT_EQ(structure.updateCut, f.cut) << f.file;
    }
}

std::string Stream(const std::string& data, const std::string& entries = "") {
    return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data + "\nendstream";
}

// A PDF of `objects`, object i + 1 being objects[i] and object 1 the
// catalog; the cross-reference table is counted as the objects are written.
std::string Pdf(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    std::string table;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", pdf.size());
        table += line;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::string count = std::to_string(objects.size() + 1);
    return pdf + "xref\n0 " + count + "\n0000000000 65535 f \n" + table + "trailer\n<< /Size " + count +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(pdf.size()) + "\n%%EOF\n";
}

const char* const kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
const char* const kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// A page whose parent is `parent`, with more dictionary entries.
std::string Page(int parent, const std::string& entries) {
    return "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /MediaBox [0 0 612 792] " + entries + " >>";
}

// One line of text at (72, y).
std::string Line(const std::string& words, int y = 700) {
    return "BT /F1 12 Tf 72 " + std::to_string(y) + " Td (" + words + ") Tj ET";
}

struct Reading {
    std::string text = "<null>";  // "<null>" when the file was refused
    std::string told;             // what standard error got, the path as "doc.pdf"
    std::string log;
};

Reading Read(const std::string& pdf) {
    ScratchDirectory dir("ts_pdf_structure");
    dir.write("doc.pdf", pdf);
    Reading reading;
    {
        LogCapture log;
        ErrorCapture told;
        TS_InputFile file(TS_IFProfile(), dir.file("doc.pdf"), "doc.pdf", {});
        TS_InputText* text = nullptr;
        MessageOf([&] { text = file.NextIndex(); });
        if (text != nullptr) {
            TS_InputString* s = text->_strings.at(0);
            reading.text = static_cast<std::string>(*s->_text);
            delete s->_origin;
            s->_origin = nullptr;
            delete s->_document;
            s->_document = nullptr;
        }
        reading.told = told.Text();
        reading.log = log.Text();
    }
    for (std::size_t at = reading.told.find(dir.file("doc.pdf")); at != std::string::npos;
         at = reading.told.find(dir.file("doc.pdf")))
        reading.told.replace(at, dir.file("doc.pdf").size(), "doc.pdf");
    return reading;
}

// Sets the decoding bound for the life of the object.
class DecodeBound {
public:
    explicit DecodeBound(std::size_t bytes) : _saved(TS_PDFParser::_max_decoded) { TS_PDFParser::_max_decoded = bytes; }
    ~DecodeBound() { TS_PDFParser::_max_decoded = _saved; }

private:
    std::size_t _saved;
};

// Pages come from /Kids in document order, whatever /Count says; each page
// listed again is read once, and the page tree's loops are told. A kid
// that is a dictionary without /Kids is a page whatever its /Type says, as
// poppler's page tree reads it.
TEST(TSPDFPageTree, PagesAreFoundThroughKidsOnce) {
    const std::string noText = "doc.pdf: its pages hold no text (scanned images without an OCR layer?); it adds no concepts\n";
    const std::string fonts = "/Resources << /Font << /F1 4 0 R >> >>";
    const struct {
        std::vector<std::string> objects;
        const char* text;
        std::string told;
    } cases[] = {
        {{kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 2000000000 >>", Page(2, fonts + " /Contents 5 0 R"),
          kHelvetica, Stream(Line("one"))},
         "one", ""},
        {{kCatalog, "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>", Page(2, fonts + " /Contents 5 0 R"),
          kHelvetica, Stream(Line("one"))},
         "one", "doc.pdf: the page tree lists itself; each page is read once\n"},
        {{kCatalog, "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>", Page(2, fonts + " /Contents 5 0 R"),
          kHelvetica, Stream(Line("one"))},
         "one", "doc.pdf: the page tree lists a page or node twice; each is read once\n"},
        // Kids that are neither pages nor nodes are skipped; a dictionary
        // without /Kids is a page (here an empty one).
        {{kCatalog, "<< /Type /Pages /Kids [7 (page) 3 0 R << /Type /Font >>] /Count 3 >>",
          Page(2, fonts + " /Contents 5 0 R"), kHelvetica, Stream(Line("one"))},
         "one\n", ""},
        // A damaged /Type.
        {{kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
          "<< /Type /Pa#00ge /Parent 2 0 R /MediaBox [0 0 612 792] " + fonts + " /Contents 5 0 R >>", kHelvetica,
          Stream(Line("one"))},
         "one", ""},
        // A node between the root and two pages; the last page is the
        // root's own. Resources come from the nearest node that has them:
        // node 6's name F1, the root's does not, so the third page shows
        // nothing.
        {{kCatalog, "<< /Type /Pages /Kids [6 0 R 3 0 R] /Count 3 /Resources << /Font << /F2 4 0 R >> >> >>",
          Page(2, "/Contents 5 0 R"), kHelvetica, Stream(Line("three")),
          "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R 8 0 R] /Count 2 " + fonts + " >>",
          Page(6, "/Contents 9 0 R"), Page(6, "/Contents 10 0 R"), Stream(Line("one")), Stream(Line("two"))},
         "one\ntwo\n", ""},
        // The root's /Parent is the node below it, whose /Parent is the
        // root: pages are still read through /Kids, with the node's fonts.
        {{kCatalog, "<< /Type /Pages /Kids [6 0 R] /Count 1 /Parent 6 0 R >>", Page(6, "/Contents 5 0 R"),
          kHelvetica, Stream(Line("one")), "<< /Type /Pages /Kids [3 0 R] /Count 1 /Parent 2 0 R " + fonts + " >>"},
         "one", "doc.pdf: the page tree's /Parent entries form a loop; the pages are read through /Kids\n"},
        // A page without content, and no page tree (the library makes an
        // empty one): no text, which is told.
        {{kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", Page(2, fonts), kHelvetica}, "", noText},
        {{"<< /Type /Catalog >>", kHelvetica}, "", noText},
    };
    for (const auto& c : cases) {
        const Reading reading = Read(Pdf(c.objects));
        EXPECT_EQ(reading.text, c.text) << c.objects[1];
        EXPECT_EQ(reading.told, c.told) << c.objects[1];
    }
    // The log says what was skipped or read as a page.
    Reading reading = Read(Pdf({kCatalog, "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>",
                                Page(2, fonts + " /Contents 5 0 R"), kHelvetica, Stream(Line("one"))}));
    EXPECT_NE(reading.log.find("The page tree lists 1 nodes inside themselves (kids already on the path from the root); "
                               "they are skipped\n"),
              std::string::npos)
        << reading.log;
    reading = Read(Pdf({kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Pa#00ge /Parent 2 0 R " + fonts + " /Contents 5 0 R >>", kHelvetica,
                        Stream(Line("one"))}));
    EXPECT_NE(reading.log.find("The page tree lists 1 dictionaries without /Kids whose /Type is not /Page; they are "
                               "read as pages\n"),
              std::string::npos)
        << reading.log;
}

// A document whose one page (object 3) has Helvetica as F1 and the
// XObjects Fm (object 5), Fn (6) and Im (7); `forms` are objects 5 on,
// the page's content the last object.
std::string FormPdf(const std::string& content, const std::vector<std::string>& forms) {
    std::vector<std::string> objects = {
        kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        Page(2, "/Resources << /Font << /F1 4 0 R >> /XObject << /Fm 5 0 R /Fn 6 0 R /Im 7 0 R >> >> /Contents " +
                    std::to_string(5 + forms.size()) + " 0 R"),
        kHelvetica};
    objects.insert(objects.end(), forms.begin(), forms.end());
    objects.push_back(Stream(content));
    return Pdf(objects);
}

std::string Form(const std::string& content, const std::string& entries = "") {
    return Stream(content, "/Type /XObject /Subtype /Form /BBox [0 0 612 792] " + entries);
}

// Text in form XObjects is read where Do draws it: through the form's
// matrix (so the word gap is measured on the page), in a graphics state of
// its own, with its own resources or else those in force. "inf" at 72 ends
// at 84.672.
TEST(TSPDFForms, FormsAreReadWhereTheyAreDrawn) {
    const std::string inf = "BT /F1 12 Tf 72 700 Td (inf) Tj ET ";
    const std::string ormation = "BT /F1 12 Tf 0 0 Td (ormation) Tj ET";
    // A font whose code of "a" shows X.
    const std::string other = "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /BaseEncoding "
                              "/WinAnsiEncoding /Differences [97 /X] >> >> >>";
    const std::string image = Stream("\xff\xff\xff", "/Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                                     "/ColorSpace /DeviceRGB /BitsPerComponent 8");
    const struct {
        std::string content;
        std::vector<std::string> forms;
        const char* text;
    } cases[] = {
        {inf + "/Fm Do", {Form(ormation, "/Matrix [1 0 0 1 84.672 700]"), Form(""), image}, "information"},
        {inf + "/Fm Do", {Form(ormation, "/Matrix [1 0 0 1 90 700]"), Form(""), image}, "inf ormation"},
        // The form's cm and q do not outlast it.
        {inf + "/Fm Do BT /F1 12 Tf 84.672 700 Td (ormation) Tj ET",
         {Form("q q 5 0 0 5 0 0 cm BT /F1 40 Tf ET"), Form(""), image},
         "information"},
        // Forms drawn in a form, scaled twice.
        {inf + "/Fm Do",
         {Form("0.5 0 0 0.5 0 0 cm /Fn Do", "/Matrix [2 0 0 2 84.672 700]"), Form(ormation), image},
         "information"},
        // Own resources first, else those in force.
        {"/Fm Do /Fn Do", {Form(Line("a"), "/Resources << /Font " + other + " >>"), Form(Line("a", 600)), image},
         "X a"},
        // Images and unknown names hold no text.
        {"/Im Do /Nothing Do " + Line("kept"), {Form(""), Form(""), image}, "kept"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(FormPdf(c.content, c.forms)).text, c.text) << c.content;
}

// Forms inside forms are followed 16 deep; a form is not entered again
// while it is being read.
TEST(TSPDFForms, NestingAndCyclesAreBounded) {
    // Forms 5 to 21, each showing its word and drawing the next.
    std::vector<std::string> chain;
    std::string expected;
    for (int k = 1; k <= 17; ++k) {
        chain.push_back(Form(Line("w" + std::to_string(k), 700 - 10 * k) + " /Next Do",
                             "/Resources << /Font << /F1 4 0 R >> /XObject << /Next " + std::to_string(5 + k) +
                                 " 0 R >> >>"));
        if (k <= 16) expected += (k > 1 ? " w" : "w") + std::to_string(k);
    }
    Reading reading = Read(FormPdf("/Fm Do", chain));
    EXPECT_EQ(reading.text, expected);
    EXPECT_NE(reading.log.find("Forms nested deeper than 16 on page 1: Next is skipped\n"), std::string::npos)
        << reading.log;

    // Fm draws itself, and Fn draws Fm, which draws Fn.
    const std::string self = Form(Line("loop") + " /Fm Do");
    reading = Read(FormPdf("/Fm Do", {self, Form(""), Form("")}));
    EXPECT_EQ(reading.text, "loop");
    EXPECT_NE(reading.log.find("Form Fm on page 1 is drawn inside itself; it is not entered again\n"),
              std::string::npos)
        << reading.log;
    const std::string resources = "/Resources << /Font << /F1 4 0 R >> /XObject << /Fm 5 0 R /Fn 6 0 R >> >>";
    reading = Read(FormPdf("/Fm Do", {Form(Line("m") + " /Fn Do", resources),
                                      Form(Line("n", 600) + " /Fm Do", resources), Form("")}));
    EXPECT_EQ(reading.text, "m n");
}

// A form drawn again at one spot gives its words again, apart; its content
// is decoded once for the page but counts against the page's bound at each
// draw, so the third of three draws is cut here.
TEST(TSPDFForms, EachDrawCountsAgainstTheBound) {
    const std::string content = "/Fm Do /Fm Do /Fm Do";
    const std::string word = Line("w");
    EXPECT_EQ(Read(FormPdf(content, {Form(word), Form(""), Form("")})).text, "w w w");
    DecodeBound bound(content.size() + 2 * word.size() + 5);
    const Reading reading = Read(FormPdf(content, {Form(word), Form(""), Form("")}));
    EXPECT_EQ(reading.text, "w w");
    EXPECT_EQ(reading.told, "doc.pdf: a stream inflates past " + std::to_string(content.size() + 2 * word.size() + 5) +
                                " bytes; its text is cut there\n");
}

std::string Deflated(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
                        static_cast<uLong>(data.size()), 9),
              Z_OK);
    out.resize(size);
    return out;
}

// The content streams of a page, and the forms it draws, decode to at most
// the bound together; past it the text decoded so far is kept and the user
// is told once. A page's streams are read as one, joined by a line end.
TEST(TSPDFBounds, APageDecodesWithinTheBound) {
    const std::string one = Line("one");
    const std::string two = Line("two", 600);
    const auto pages = [](const std::vector<std::string>& contents, const std::string& extra = "") {
        std::vector<std::string> objects = {kCatalog, "", kHelvetica};
        std::string kids;
        for (std::size_t i = 0; i < contents.size(); ++i) {
            const int page = 4 + 2 * static_cast<int>(i);
            kids += std::to_string(page) + " 0 R ";
            objects.push_back(Page(2, "/Resources << /Font << /F1 3 0 R >> /XObject << /Fm 99 0 R >> >> /Contents " +
                                          std::to_string(page + 1) + " 0 R"));
            objects.push_back(contents[i]);
        }
        objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>";
        if (!extra.empty()) objects.push_back(extra);
        return objects;
    };
    // The pieces of one content in two streams.
    std::vector<std::string> objects = pages({"[6 0 R 7 0 R]"});
    objects.push_back(Stream("BT /F1 12 Tf 72 700 Td"));
    objects.push_back(Stream("(one) Tj ET"));
    EXPECT_EQ(Read(Pdf(objects)).text, "one");

    // The second stream starts 1 byte past the first (the line end) and is
    // cut 26 bytes into it, inside its array: the content then ends
    // inside a token, which ends the page's text.
    const std::string cut = "doc.pdf: a stream inflates past " + std::to_string(one.size() + 27) +
                            " bytes; its text is cut there\n";
    {
        DecodeBound bound(one.size() + 27);
        objects = pages({"[6 0 R 7 0 R]"});
        objects.push_back(Stream(one));
        objects.push_back(Stream("BT /F1 12 Tf 72 600 Td [(two)] TJ ET"));
        Reading reading = Read(Pdf(objects));
        EXPECT_EQ(reading.text, "one") << reading.log;
        EXPECT_EQ(reading.told, cut);

        // A form's content counts against its page's bound.
        objects = pages({Stream(one + " /Fm Do")});
        objects[3] = Page(2, "/Resources << /Font << /F1 3 0 R >> /XObject << /Fm 6 0 R >> >> /Contents 5 0 R");
        objects.push_back(Form(two));
        reading = Read(Pdf(objects));
        EXPECT_EQ(reading.text, "one");
        EXPECT_EQ(reading.told, cut);
    }
    {
        // A bomb: 4 MiB of blanks after the first line, inflated no further
        // than the bound.
        DecodeBound bound(std::size_t(1) << 20);
        objects = pages({Stream(Deflated(one + std::string(std::size_t(4) << 20, ' ') + two), "/Filter /FlateDecode")});
        const Reading reading = Read(Pdf(objects));
        EXPECT_EQ(reading.text, "one");
        EXPECT_EQ(reading.told, "doc.pdf: a stream inflates past 1 MiB; its text is cut there\n");
    }
    {
        // Six pages of the same length, with a bound 5 bytes above it: the
        // document may decode to four bounds, so the fifth page has 20
        // bytes left, the sixth none.
        const std::string page = Line("p0");
        DecodeBound bound(page.size() + 5);
        std::vector<std::string> contents;
        for (int i = 1; i <= 6; ++i) contents.push_back(Stream(Line("p" + std::to_string(i))));
        const Reading reading = Read(Pdf(pages(contents)));
        EXPECT_EQ(reading.text, "p1\np2\np3\np4\n\n");
        EXPECT_EQ(reading.told, "doc.pdf: the streams of its pages inflate past " +
                                    std::to_string(4 * (page.size() + 5)) +
                                    " bytes together; the text after that is cut\n");
    }
    // A stream that does not decode is read as far as it decodes; the
    // page's other streams stay.
    objects = pages({"[6 0 R 7 0 R]"});
    objects.push_back(Stream("x\x9c not deflated", "/Filter /FlateDecode"));
    objects.push_back(Stream(two));
    const Reading reading = Read(Pdf(objects));
    EXPECT_EQ(reading.text, "two");
    EXPECT_EQ(reading.told,
              "doc.pdf: a content stream does not decode to its end; its text is read as far as it decodes\n");
}

// `data` filtered for a predictor as a PDF writer does it: TIFF's (2)
// takes each byte less the same component of the pixel before; PNG's (10
// and up) put a tag before each row and take each byte less its left
// neighbour (1), the byte above (2), their mean (3) or Paeth's pick of left,
// above and upper left (4). Rows are `row` bytes, components `pixel`.
std::string Predicted(const std::string& data, bool png, std::size_t row, std::size_t pixel) {
    const auto at = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(data[i])); };
    std::string out;
    for (std::size_t start = 0, n = 0; start < data.size(); start += row, ++n) {
        const int tag = png ? static_cast<int>(n % 5) : 2;
        if (png) out += static_cast<char>(tag);
        for (std::size_t i = start; i < std::min(start + row, data.size()); ++i) {
            const int left = i - start >= pixel ? at(i - pixel) : 0;
            const int up = start > 0 ? at(i - row) : 0;
            const int upLeft = start > 0 && i - start >= pixel ? at(i - row - pixel) : 0;
            const int p = left + up - upLeft;
            const int paeth = std::abs(p - left) <= std::abs(p - up) && std::abs(p - left) <= std::abs(p - upLeft)
                                  ? left
                                  : (std::abs(p - up) <= std::abs(p - upLeft) ? up : upLeft);
            const int less = !png ? left : tag == 1 ? left : tag == 2 ? up : tag == 3 ? (left + up) / 2 : tag == 4 ? paeth : 0;
            out += static_cast<char>((at(i) - less) & 0xFF);
        }
    }
    return out;
}

// FlateDecode's predictors are undone row by row, a last row cut short
// included; a row tag that names no filter ends the stream's decoding there;
// and a predicted stream that inflates past the bound is cut at it like any
// other (the sanitizer build fails on any decoding state left behind).
TEST(TSPDFBounds, PredictedStreamsDecodeRowByRow) {
    const std::string content = Line("harbor crane") + " " + Line("quay", 600);
    struct Case {
        int predictor, colors, bits, columns;
    } cases[] = {{12, 1, 8, 5}, {15, 3, 8, 2}, {10, 2, 16, 7}, {2, 2, 8, 4}, {13, 1, 4, 9}};
    for (const Case& c : cases) {
        const std::size_t row = static_cast<std::size_t>(c.colors * c.bits * c.columns + 7) / 8;
        const std::size_t pixel = std::max(1, c.colors * c.bits / 8);
        ASSERT_NE(content.size() % row, 0u) << "the last row should be cut short";
        const std::string parms = "/DecodeParms << /Predictor " + std::to_string(c.predictor) + " /Colors " +
                                  std::to_string(c.colors) + " /BitsPerComponent " + std::to_string(c.bits) +
                                  " /Columns " + std::to_string(c.columns) + " >>";
        const std::vector<std::string> objects = {
            kCatalog, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", kHelvetica,
            Page(2, "/Resources << /Font << /F1 3 0 R >> >> /Contents 5 0 R"),
            Stream(Deflated(Predicted(content, c.predictor >= 10, row, pixel)), "/Filter /FlateDecode " + parms)};
        const Reading reading = Read(Pdf(objects));
        EXPECT_EQ(reading.text, "harbor crane quay") << "predictor " << c.predictor << reading.log;
        EXPECT_EQ(reading.told, "");
    }

    const auto page = [](const std::string& first) {
        return std::vector<std::string>{kCatalog, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", kHelvetica,
                                        Page(2, "/Resources << /Font << /F1 3 0 R >> >> /Contents [5 0 R 6 0 R]"),
                                        first, Stream(Line("quay", 600))};
    };
    // The third row's tag is 7: the rows before it stay, the stream ends.
    std::string tagged = Predicted(Line("one") + std::string(40, ' '), true, 10, 1);
    tagged[22] = 7;
    Reading reading = Read(Pdf(page(Stream(Deflated(tagged), "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 10 >>"))));
    EXPECT_EQ(reading.text, "quay") << reading.log;
    EXPECT_EQ(reading.told,
              "doc.pdf: a content stream does not decode to its end; its text is read as far as it decodes\n");

    DecodeBound bound(std::size_t(1) << 20);
    const std::string bomb = Line("one") + std::string(std::size_t(4) << 20, ' ');
    reading = Read(Pdf(page(Stream(Deflated(Predicted(bomb, true, 1000, 1)),
                                   "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 1000 >>"))));
    EXPECT_EQ(reading.text, "one");
    EXPECT_EQ(reading.told, "doc.pdf: a stream inflates past 1 MiB; its text is cut there\n");
}

// Values nested past 256 levels are blanked before the library reads them,
// in the file and in a content stream, and each is told once; brackets in
// a shown string are text.
TEST(TSPDFBounds, ValuesNestedTooDeepAreSkipped) {
    const std::string told = "doc.pdf: an object nested deeper than 256 levels was skipped\n";
    const std::string fonts = "/Resources << /Font << /F1 4 0 R >> >> ";
    const struct {
        std::string page;
        std::string content;
        std::string text;
        std::string told;
    } cases[] = {
        {"/Deep " + Nested("<< /A ", ">> ", 100000), Line("one"), "one", told},
        {"/Deep [" + Nested("[", "]", 300) + " " + Nested("[", "]", 300) + "]", Line("one"), "one", told + told},
        {"", "/Span " + Nested("<< /A ", ">> ", 100000) + " BDC " + Line("one") + " EMC", "one", told},
        {"", Line("(" + Repeat("[", 300) + ")"), "(" + Repeat("[", 300) + ")", ""},
    };
    for (const auto& c : cases) {
        const Reading reading = Read(Pdf({kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                          Page(2, fonts + "/Contents 5 0 R " + c.page), kHelvetica,
                                          Stream(c.content)}));
        EXPECT_EQ(reading.text, c.text) << c.page.substr(0, 40) << c.content.substr(0, 40);
        EXPECT_EQ(reading.told, c.told) << c.page.substr(0, 40) << c.content.substr(0, 40);
    }
}

// Arrays of more than 2^20 entries and strings of more than 16 MiB are
// blanked, in the file and in content, and told once for the document; in
// content the operator that takes one shows nothing, and the rest of the
// page is read.
TEST(TSPDFBounds, ObjectsTooLongAreSkipped) {
    const std::string told = "doc.pdf: an object longer than 1,048,576 entries or 16 MiB was skipped\n";
    const std::string fonts = "/Resources << /Font << /F1 4 0 R >> >> ";
    const std::string entries = "[" + Repeat("(a) ", static_cast<int>(TS_PDFNesting::kMaxEntries) + 1) + "]";
    const std::string longString = "(" + std::string(TS_PDFNesting::kMaxStringBytes + 1, 'w') + ")";
    const struct {
        const char* what;
        std::string page;
        std::string content;
    } cases[] = {
        {"a page entry", "/Widths " + entries, Line("one")},
        {"a TJ array", "", entries + " TJ " + Line("one")},
        {"a shown string", "", "BT /F1 12 Tf 72 700 Td " + longString + " Tj ET " + Line("one")},
        {"two of them", "/Widths " + entries, "BT /F1 12 Tf 72 700 Td " + longString + " Tj ET " + Line("one")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading reading = Read(Pdf({kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                          Page(2, fonts + "/Contents 5 0 R " + c.page), kHelvetica,
                                          Stream(c.content)}));
        EXPECT_EQ(reading.text, "one");
        EXPECT_EQ(reading.told, told);
    }
}

// Content that ends inside a value (a stream cut short) keeps the text
// drawn before the cut, as pdftotext (run here) reads it, and is told
// once, naming the innermost value left open (worked out by hand); so is
// content that ends with operands and no operator after them, as a stream
// cut inside a name does. pdftotext reports a syntax error for every cut
// one and none for the whole one. A form cut so is read at each draw, the
// second time from its operators.
TEST(TSPDFBounds, ContentCutInsideAValueKeepsWhatCameBefore) {
    const std::string before = "BT /F1 12 Tf 72 700 Td (forklift) Tj ";
    const std::string ends = "doc.pdf: a content stream ends ";
    const std::string after = "; its text is read up to there\n";
    const struct {
        std::string content;
        std::string told;
    } cases[] = {
        {before + "ET", ""},
        {before + "ET /Span << /ActualText (dep", ends + "inside a string" + after},
        {before + "ET /Span << /ActualText /dep", ends + "inside a dictionary" + after},
        {before + "/Span << /MCID 3", ends + "inside a dictionary" + after},
        {before + "[(dep) -20 ", ends + "inside an array" + after},
        {before + "0 -14 Td << /A [1 2", ends + "inside an array" + after},
        {before + "(dep", ends + "inside a string" + after},
        {before + "<6465", ends + "inside a string" + after},
        {before + "/Sp", ends + "after operands without their operator" + after},
    };
    const std::vector<std::string> objects = {kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                              Page(2, "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R"),
                                              kHelvetica};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        std::vector<std::string> file = objects;
        file.push_back(Stream(c.content));
        const std::string pdf = Pdf(file);
        const halvorn::test::Pdftotext reference = halvorn::test::RunPdftotext(pdf);
        if (!reference.found) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_EQ(reference.status, 0) << reference.errors;
        EXPECT_EQ(reference.errors.find("Syntax Error") != std::string::npos, !c.told.empty()) << reference.errors;
        const Reading reading = Read(pdf);
        EXPECT_EQ(halvorn::test::Words(reading.text), halvorn::test::Words(reference.text));
        EXPECT_EQ(reading.told, c.told) << reading.log;
    }
    // The form cut inside a dictionary, drawn on two lines.
    const std::string pdf = FormPdf("q 1 0 0 1 0 0 cm /Fm Do Q q 1 0 0 1 0 -100 cm /Fm Do Q",
                                    {Form(before + "ET /Span << /ActualText /dep"), Form(""), Form("")});
    const halvorn::test::Pdftotext reference = halvorn::test::RunPdftotext(pdf);
    ASSERT_EQ(reference.status, 0) << reference.errors;
    const Reading reading = Read(pdf);
    EXPECT_EQ(halvorn::test::Words(reading.text), halvorn::test::Words(reference.text));
    EXPECT_EQ(halvorn::test::Words(reading.text), (std::vector<std::string>{"forklift", "forklift"}));
    EXPECT_EQ(reading.told, ends + "inside a dictionary" + after);
}

// A PDF that gives no text says so, and one whose fonts give no text in
// part: a page of an image alone, one whose only font is a composite font
// without a ToUnicode map (its codes stand for glyphs of no known
// character), and one with that font beside Helvetica.
TEST(TSPDFBounds, PagesWithoutTextAreTold) {
    const std::string resources =
        "/Resources << /Font << /F1 4 0 R /F2 6 0 R >> /XObject << /Im 8 0 R >> >> /Contents 5 0 R";
    const std::string image =
        Stream("\xff\xff\xff", "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
                               "/BitsPerComponent 8");
    const auto pdf = [&](const std::string& content) {
        return Pdf({kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", Page(2, resources), kHelvetica,
                    Stream(content),
                    "<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+Mute /Encoding /Identity-H "
                    "/DescendantFonts [7 0 R] >>",
                    "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /AAAAAA+Mute /CIDSystemInfo << /Registry (Adobe) "
                    "/Ordering (Identity) /Supplement 0 >> /DW 1000 >>",
                    image});
    };
    const struct {
        std::string content;
        const char* text;
        std::string told;
    } cases[] = {
        {"q 100 0 0 100 72 600 cm /Im Do Q", "",
         "doc.pdf: its pages hold no text (scanned images without an OCR layer?); it adds no concepts\n"},
        {"BT /F2 12 Tf 72 700 Td <00010002> Tj ET", "",
         "doc.pdf: its fonts map to no characters (no ToUnicode map or encoding); it adds no concepts\n"},
        {"BT /F2 12 Tf 72 700 Td <00010002> Tj /F1 12 Tf 0 -14 Td (kept) Tj ET", "kept",
         "doc.pdf: the text of 1 fonts could not be read (no ToUnicode map); the rest was read\n"},
        {Line("kept"), "kept", ""},
    };
    for (const auto& c : cases) {
        const Reading reading = Read(pdf(c.content));
        EXPECT_EQ(reading.text, c.text) << c.content;
        EXPECT_EQ(reading.told, c.told) << c.content;
    }
}

// A document of the given pages' contents, each page with Helvetica as F1,
// an image as Im and a form drawing that image as Fm.
std::string PagesPdf(const std::vector<std::string>& contents) {
    std::string kids;
    for (std::size_t i = 0; i < contents.size(); ++i) kids += std::to_string(6 + 2 * i) + " 0 R ";
    std::vector<std::string> objects = {
        kCatalog, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>",
        kHelvetica,
        Stream("\xff\xff\xff", "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
                               "/BitsPerComponent 8"),
        Form("q 100 0 0 100 72 600 cm /Im Do Q", "/Resources << /XObject << /Im 4 0 R >> >>")};
    for (std::size_t i = 0; i < contents.size(); ++i) {
        objects.push_back(Page(2, "/Resources << /Font << /F1 3 0 R >> /XObject << /Im 4 0 R /Fm 5 0 R >> >> "
                                  "/Contents " + std::to_string(7 + 2 * i) + " 0 R"));
        objects.push_back(Stream(contents[i]));
    }
    return Pdf(objects);
}

// The texts of a pdftotext output's pages (it ends each page with a form feed).
std::vector<std::string> PagesOf(const std::string& text) {
    std::vector<std::string> pages;
    std::size_t from = 0;
    for (std::size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', from)) {
        pages.push_back(text.substr(from, feed - from));
        from = feed + 1;
    }
    return pages;
}

// In a document with text, each page that draws an image (an image XObject,
// one inside a form, an inline image) and no text is named, the first ten
// by their numbers and the rest counted; a blank page without an image and
// a page of an image and text are not. The words and the pages without text
// are pdftotext's (run here); which of those draw an image is read off the
// contents by hand.
TEST(TSPDFBounds, APageWithoutTextAmongPagesWithTextIsNamed) {
    const std::string image = "q 100 0 0 100 72 600 cm /Im Do Q";
    const std::string inlineImage = "q 100 0 0 100 72 600 cm BI /W 1 /H 1 /CS /RGB /BPC 8 ID \xff\xff\xff EI Q";
    const std::vector<std::string> mixed = {Line("harbor crane"), image,   Line("quay depot"), inlineImage, "",
                                            "/Fm Do",            image + " " + Line("forklift")};
    const std::string pdf = PagesPdf(mixed);
    const halvorn::test::Pdftotext reference = halvorn::test::RunPdftotext(pdf);
    if (!reference.found) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_EQ(reference.status, 0) << reference.errors;
    const std::vector<std::string> pages = PagesOf(reference.text);
    ASSERT_EQ(pages.size(), mixed.size());
    std::vector<std::size_t> empty;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (halvorn::test::Words(pages[i]).empty()) empty.push_back(i + 1);
    EXPECT_EQ(empty, (std::vector<std::size_t>{2, 4, 5, 6}));
    const Reading reading = Read(pdf);
    EXPECT_EQ(halvorn::test::Words(reading.text), halvorn::test::Words(reference.text));
    const std::string named = " holds no text (a scanned image without an OCR layer?)\n";
    // Page 5 draws nothing.
    EXPECT_EQ(reading.told, "doc.pdf: page 2" + named + "doc.pdf: page 4" + named + "doc.pdf: page 6" + named);

    // A text page, then 13 image pages: ten named, three counted; then 11.
    for (const std::size_t scans : {13u, 11u}) {
        std::vector<std::string> contents = {Line("harbor")};
        contents.insert(contents.end(), scans, image);
        std::string expected;
        for (int page = 2; page <= 11; ++page) expected += "doc.pdf: page " + std::to_string(page) + named;
        expected += scans == 13 ? "doc.pdf: 3 more pages hold no text (scanned images without an OCR layer?)\n"
                                : "doc.pdf: 1 more page holds no text (a scanned image without an OCR layer?)\n";
        const Reading many = Read(PagesPdf(contents));
        EXPECT_EQ(many.text, "harbor" + std::string(scans, '\n'));
        EXPECT_EQ(many.told, expected);
    }
    // Images alone on every page: the document's line, no page's.
    EXPECT_EQ(Read(PagesPdf({image, "/Fm Do"})).told,
              "doc.pdf: its pages hold no text (scanned images without an OCR layer?); it adds no concepts\n");
}

// Sets the word bound for the life of the object.
class WordBound {
public:
    explicit WordBound(std::uint64_t words) : _saved(TS_Settings::_document_word_limit) {
        TS_Settings::_document_word_limit = words;
    }
    ~WordBound() { TS_Settings::_document_word_limit = _saved; }

private:
    std::uint64_t _saved;
};

// Past the words a document may give, its reading stops: the text keeps
// the first word beyond the bound, so that a count of its words finds the
// bound passed, and neither a later form nor a later page is read.
TEST(TSPDFBounds, TheTextStopsPastTheWordBound) {
    WordBound bound(3);
    const std::vector<std::string> page = {kCatalog, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>",
                                           Page(2, "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R"),
                                           kHelvetica, Stream(Line("one two") + " " + Line("three four five", 600)),
                                           Page(2, "/Resources << /Font << /F1 4 0 R >> >> /Contents 7 0 R"),
                                           Stream(Line("six"))};
    Reading reading = Read(Pdf(page));
    EXPECT_EQ(reading.text, "one two three four");
    EXPECT_EQ(reading.told, "");
    EXPECT_NE(reading.log.find("The text passes 3 words on page 1; the pages after it are not read\n"),
              std::string::npos)
        << reading.log;
    // Forms drawing forms ten times each, five deep: the word of the
    // innermost, drawn at one spot 10^5 times, stops at the bound.
    std::vector<std::string> forms;
    for (int level = 0; level < 5; ++level)
        forms.push_back(Form(Repeat("/Fn Do ", 10), "/Resources << /Font << /F1 4 0 R >> /XObject << /Fn " +
                                                        std::to_string(6 + level) + " 0 R >> >>"));
    forms.push_back(Form(Line("w"), "/Resources << /Font << /F1 4 0 R >> >>"));
    reading = Read(FormPdf("/Fm Do", forms));
    EXPECT_EQ(reading.text, "w w w w");
}

// A file with two cross-reference streams, each naming the other as
// /Prev, over the objects of `objects` (numbered from 1, object 1 the
// catalog). /Prev is written with ten digits so that both offsets are
// known before either stream is written.
std::string PrevLoop(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.5\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t first = objects.size() + 1;  // the two streams' numbers
    const std::size_t size = first + 2;
    const auto rows = [&](std::size_t a, std::size_t b) {
        std::string data;
        const auto row = [&](int type, std::size_t field, int generation) {
            data.push_back(static_cast<char>(type));
            for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<char>(field >> shift & 0xFF));
            data.push_back(static_cast<char>(generation >> 8 & 0xFF));
            data.push_back(static_cast<char>(generation & 0xFF));
        };
        row(0, 0, 65535);
        for (const std::size_t offset : offsets) row(1, offset, 0);
        row(1, a, 0);
        row(1, b, 0);
        return data;
    };
    const auto stream = [&](std::size_t number, std::size_t prev, const std::string& data) {
        char field[16];
        std::snprintf(field, sizeof field, "%010zu", prev);
        return std::to_string(number) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(size) +
               " /W [1 4 2] /Root 1 0 R /Prev " + field + " /Length " + std::to_string(data.size()) +
               " >>\nstream\n" + data + "\nendstream\nendobj\n";
    };
    const std::size_t a = pdf.size();
    const std::size_t b = a + stream(first, 0, rows(0, 0)).size();
    pdf += stream(first, b, rows(a, b)) + stream(first + 1, a, rows(a, b));
    return pdf + "startxref\n" + std::to_string(a) + "\n%%EOF\n";
}

// Files the library cannot open are refused with a line that says why in
// words; the log keeps the library's reason, and its own messages go to
// the log, not to standard error. Damaged files that qpdf recovers are
// rebuilt in memory and read, and the user is told once; a file qpdf
// cannot recover keeps its refusal.
TEST(TSPDFBounds, UnreadableFilesAreRefusedByName) {
    const std::string fixtures = std::string(VELK_TESTDATA_DIR) + "/tessarin/pdf/";
    const std::string fonts = "/Resources << /Font << /F1 4 0 R >> >> ";
    const auto rebuilt = [](const std::string& damage) {
        return "doc.pdf: the PDF was damaged (" + damage + "); its cross-reference table was rebuilt\n";
    };
    // The first words of the village library page of both fixtures (see
    // sources/encrypted.tex).
    const std::string library = "Notes from the village library The village library opens";
    // Content whose /Length is 5, far short of its data.
    const std::string shortLength = "<< /Length 5 >>\nstream\n" + Line("one") + "\nendstream";
    const std::vector<std::string> page = {kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                           Page(2, fonts + "/Contents 5 0 R"), kHelvetica, Stream(Line("one"))};
    std::vector<std::string> lies = page;
    lies[4] = shortLength;
    // A /Length that refers to itself through two objects.
    std::vector<std::string> selfLength = page;
    selfLength[4] = "<< /Length 6 0 R >>\nstream\n" + Line("one") + "\nendstream";
    selfLength.push_back("7 0 R");
    selfLength.push_back("6 0 R");
    // An encryption dictionary the security handler cannot use (a key of
    // 4096 bits); pdftotext says "Incorrect password".
    std::string encrypted = Pdf(page);
    encrypted.replace(encrypted.find("/Root 1 0 R >>"), 14,
                      "/Root 1 0 R /Encrypt << /Filter /Standard /V 2 /R 3 /Length 4096 /P -4 /O <" +
                          std::string(64, 'A') + "> /U <" + std::string(64, 'B') + "> >> /ID [<01> <01>] >>");
    std::vector<std::string> wrongOperand = page;
    wrongOperand[4] = Stream("BT /F1 12 Tf 72 700 Td 5 Tj ET");
    const struct {
        const char* what;
        std::string bytes;
        const char* text;  // the text's start, or "<null>" when refused
        std::string told;
    } cases[] = {
        {"not a PDF", "not a pdf at all", "<null>", "doc.pdf: not a PDF file (it does not start with %PDF-)\n"},
        {"a user password", test_support::readWholeFile(fixtures + "qpdf-user-password.pdf"), "<null>",
         "doc.pdf is encrypted with a user password; tessarin cannot open it\n"},
        // The nesting is seen in the object stream's decrypted data.
        {"a deep object stream", test_support::readWholeFile(fixtures + "qpdf-encrypted-deep-object-stream.pdf"),
         "<null>", "doc.pdf: an object stream holds an object nested deeper than 256 levels\n"},
        // No trailer, no table, an object cut short: qpdf recovers nothing.
        {"beyond repair", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R\nxref\nbroken\n%%EOF\n", "<null>",
         "doc.pdf: the PDF is damaged (its structure cannot be read)\n"},
        {"unusable encryption", encrypted, "<null>",
         "doc.pdf: its encryption is unsupported or broken; tessarin cannot open it\n"},
        // Met while the page is read: the file is rebuilt and read again,
        // and still fails, in words.
        {"an operand of the wrong type", Pdf(wrongOperand), "<null>",
         "doc.pdf: the PDF is damaged (an object in it is malformed)\n"},
        // Repaired: offsets all 16 bytes past their objects, a table cut
        // after half its entries, lengths that lie, a /Prev loop.
        {"shifted offsets", test_support::readWholeFile(fixtures + "damaged-xref-offsets.pdf"), library.c_str(),
         rebuilt("its objects are not where its cross-reference table says")},
        {"a short table", test_support::readWholeFile(fixtures + "damaged-truncated-xref.pdf"), library.c_str(),
         rebuilt("its cross-reference table holds fewer entries than it declares")},
        {"a short /Length", Pdf(lies), "one", rebuilt("a stream's /Length does not match its data")},
        {"a /Length of itself", Pdf(selfLength), "one", rebuilt("a stream's /Length does not match its data")},
        {"a /Prev loop", PrevLoop(page), "one", rebuilt("its cross-reference table cannot be read")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading reading = Read(c.bytes);
        EXPECT_EQ(reading.text.substr(0, std::string(c.text).size()), c.text);
        if (std::string(c.text) == "<null>") {
            EXPECT_EQ(reading.text, "<null>");
        }
        EXPECT_EQ(reading.told, c.told) << reading.log;
    }
    // The library's reason stays in the log, and its own messages go there.
    EXPECT_NE(Read(cases[0].bytes).log.find("Failed to load PDF file "), std::string::npos);
    EXPECT_NE(Read(cases[1].bytes).log.find("Failed to load PDF file "), std::string::npos);
    EXPECT_NE(Read(cases[10].bytes).log.find("Failed to load PDF file "), std::string::npos);
    // A trailer whose /Size is below its table's count: the library warns,
    // and reads the file.
    std::string small = Pdf(page);
    small.replace(small.find("/Size 6"), 7, "/Size 3");
    const Reading warned = Read(small);
    EXPECT_EQ(warned.text, "one");
    EXPECT_EQ(warned.told, "");
    EXPECT_NE(warned.log.find("PDF library: "), std::string::npos) << warned.log;
    // qpdf's warnings on a file it could not recover go to the log.
    EXPECT_NE(Read(cases[3].bytes).log.find("qpdf could not rebuild "), std::string::npos);
    const Reading operand = Read(cases[5].bytes);
    EXPECT_NE(operand.log.find(" in memory ("), std::string::npos) << operand.log;
}

// A damaged file is rebuilt only while it holds no more streams of a wrong
// /Length than the bound (the page's content and two more here); past it,
// it is refused in words.
TEST(TSPDFBounds, ARebuildStaysWithinItsBound) {
    const std::string lying = "<< /Length 5 >>\nstream\n" + Line("one") + "\nendstream";
    const std::vector<std::string> objects = {kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                              Page(2, "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R"),
                                              kHelvetica, lying, lying, lying};
    const std::size_t saved = TS_PDFParser::_max_rebuilt_lengths;
    EXPECT_EQ(saved, 10000u);
    TS_PDFParser::_max_rebuilt_lengths = 3;
    const Reading within = Read(Pdf(objects));
    TS_PDFParser::_max_rebuilt_lengths = 2;
    const Reading past = Read(Pdf(objects));
    TS_PDFParser::_max_rebuilt_lengths = saved;
    EXPECT_EQ(within.text, "one");
    EXPECT_EQ(past.text, "<null>");
    EXPECT_EQ(past.told,
              "doc.pdf: the PDF is damaged (a stream's /Length does not match its data); its structure is too "
              "damaged to rebuild within 2 streams of a wrong /Length\n");
}

}  // namespace
