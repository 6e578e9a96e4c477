// The PDF parser on small documents written here byte for byte.
#include <gtest/gtest.h>
#include <podofo/podofo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tessarin/ts_if_profile.h"
#include "tessarin/ts_input_file.h"
#include "tessarin/ts_origin.h"
#include "tessarin/ts_pdf_parser.h"
#include "test_support/process_runner.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using test_support::ScratchDirectory;

namespace {

// A PDF whose pages have the given content streams; each page's resources
// name the standard Helvetica font F1. Offsets in the cross-reference table
// are counted as the objects are written.
std::string MakePdf(const std::vector<std::string>& pages) {
    // Object numbers follow from the push order: 1 catalog, 2 page tree, 3 font, then a page and
    // its content in turn. Page i is object 4 + 2i and its content 5 + 2i, so two pages give pages
    // 4 and 6 with contents 5 and 7. Adding an object before the pages means changing these sums.
    std::vector<std::string> objects;
    const int n = static_cast<int>(pages.size());
    const int font = 3;
    std::string kids;
    for (int i = 0; i < n; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int i = 0; i < n; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " +
                          std::to_string(font) + " 0 R >> >> /Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
        // The length covers the content alone, not the line feeds that set it off from the stream
        // keywords.
        objects.push_back("<< /Length " + std::to_string(pages[i].size()) + " >>\nstream\n" + pages[i] +
                          "\nendstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the position of the object's first byte.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // One entry more than there are objects, as entry 0 is the head of the free list. The
    // trailer's Size uses the same sum.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        // The format wants entries of exactly 20 bytes: ten digits, a blank, five digits, a blank,
        // the letter, and a two-byte line end, here blank and line feed. The buffer of 32 has room
        // for that and the final NUL.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Returns the text of the whole document, or "<null>" if loading failed. The marker keeps a
// failure apart from a document without pages, whose text is empty.
std::string ReadPdf(const std::vector<std::string>& pages, std::string* logText = nullptr) {
    ScratchDirectory dir("ts_pdf");
    dir.write("doc.pdf", MakePdf(pages));
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("doc.pdf"), "doc.pdf", {});
    std::string result = "<null>";
    TS_InputText* text = nullptr;
    // MessageOf takes the exception of a failed load, leaving the text pointer null; its message
    // is dropped because callers look at the log.
    MessageOf([&] { text = file.NextIndex(); });
    if (text != nullptr) {
        EXPECT_NE(dynamic_cast<TS_PDFParser*>(file.Parser()), nullptr);
        TS_InputString* s = text->_strings.at(0);
        result = static_cast<std::string>(*s->_text);
        EXPECT_EQ(static_cast<std::string>(s->_origin->Name()), "Default Text");
        EXPECT_TRUE(s->_origin->_placeholder);
        // Fetched first, then the origin is freed, then the document after the last call on the
        // file. Both are the caller's to delete.
        TS_Document* document = s->_document;
        delete s->_origin;
        s->_origin = nullptr;
        // A PDF is answered as a single text, so the second call and those after it give null.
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
    // A blank goes in where the text moves to another line, whether by Td, T*, the quote operator
    // or Tm, but not after a text that already ends in one. Moves along the same line join the
    // pieces, even across ET and BT, and so do the numbers inside TJ. Pages are joined by a line
    // feed. Text shown before a font is set is dropped.
    const Case cases[] = {
        {{"BT /F1 12 Tf 72 700 Td [(Hel) -20 (lo) 5 (World)] TJ ET"}, "HelloWorld"},
        {{"BT /F1 12 Tf 72 700 Td (one) Tj 0 -14 Td (two) Tj ET"}, "one two"},
        {{"BT /F1 12 Tf 72 700 Td (inf) Tj 30 0 Td (ormation) Tj ET"}, "information"},
        {{"BT /F1 12 Tf 72 700 Td (inf) Tj ET BT /F1 12 Tf 100 700 Td (ormation) Tj ET"}, "information"},
        {{"BT /F1 12 Tf 14 TL 72 700 Td (one) Tj T* (two) Tj ET"}, "one two"},
        {{"BT /F1 12 Tf 14 TL 72 700 Td (one) Tj (two) ' ET"}, "one two"},
        {{"BT /F1 12 Tf 1 0 0 1 72 700 Tm (one) Tj 1 0 0 1 72 680 Tm (two) Tj ET"}, "one two"},
        {{"BT /F1 12 Tf 72 700 Td (ends ) Tj 0 -14 Td (next) Tj ET"}, "ends next"},
        {{"BT /F1 12 Tf 72 700 Td (page one) Tj ET", "BT /F1 12 Tf 72 700 Td (page two) Tj ET"}, "page one\npage two"},
        {{}, ""},
        {{"BT 72 700 Td (hidden) Tj /F1 12 Tf (shown) Tj ET"}, "shown"},
        {{"BT /F1 12 Tf Tj (after) Tj ET"}, "after"},
        {{"0 0 m 10 10 l S BT /F1 12 Tf 1 0 0 1 0 0 Tm (x) Tj ET"}, "x"},
    };
    // The case without pages has no first content to name in the failure message.
    for (const Case& c : cases) EXPECT_EQ(ReadPdf(c.pages), c.text) << (c.pages.empty() ? "" : c.pages[0]);
}

TEST(TSPDFParser, FaultsAndMissingFonts) {
    std::string log;
    // F9 is not among the page's resources, so its text is lost while the rest of the page is
    // still read.
    EXPECT_EQ(ReadPdf({"BT /F9 12 Tf (lost) Tj /F1 12 Tf (kept) Tj ET"}, &log), "kept");
    EXPECT_NE(log.find("Null font?\n"), std::string::npos);
    EXPECT_NE(log.find("Font could not be created\n"), std::string::npos);
    // ReadPdf assigns the log anew on each call, so the searches below see the messages of this
    // document alone.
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
    // The table lists a single entry while Size claims 8388607 objects, far more than a file this
    // short could hold.
    pdf += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 8388607 /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    dir.write("huge.pdf", pdf);
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("huge.pdf"), "huge.pdf", {});
    EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos);
    // The reason is taken from the library's own table of messages, so the test pins the error
    // code and not its wording.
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
    // The caller gets an exception naming the function; the path of the file is found in the log.
    EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos);
    EXPECT_NE(log.Text().find("Failed to load PDF file " + dir.file("bad.pdf")), std::string::npos);
}

}  // namespace
