// The HTML report stream: golden element lines, and a whole page with hostile
// values checked by the shared element-nesting checker.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "kelvra/streams/out_html_stream.h"
#include "stream_test_support.h"
#include "test_support/html_checker.h"

using velk::utils::OutHtmlStream;
using velk::utils::OutStream;

namespace {

// Member order matters: out is built on target, so target must be declared first to exist when out
// is constructed and to outlive it on destruction.
struct HtmlStream {
    std::ostringstream target;
    OutHtmlStream out{target};
    // Returns what was written since the previous call and empties the buffer, so each expectation
    // sees only the steps just before it. A bare take() discards output that the test does not
    // compare.
    std::string take()
    {
        std::string text = target.str();
        target.str("");
        return text;
    }
};

// Holds angle brackets, an ampersand and both kinds of quote, so a missed escape shows in element
// text as well as in attributes delimited by either quote.
const char* const HOSTILE = "<script>alert('x')</script> & \"q\"";
const char* const HOSTILE_ESCAPED = "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;";

}  // namespace

TEST(OutHtmlStreamTest, ParagraphsAndHeadingsOutsideTables)
{
    HtmlStream s;
    EXPECT_TRUE(s.out.isHtml());
    EXPECT_FALSE(s.out.isCsv());
    EXPECT_EQ(s.out.getFormat(), kvr::HTML);

    s.out.print("x");
    // An attribute stays set for the elements that follow until clearAttribute removes it, so only
    // the second paragraph carries the class.
    s.out.setAttribute("class", std::string("big"));
    s.out.print("x");
    s.out.clearAttribute("class");
    EXPECT_EQ(s.take(), "<p>x</p>\n<p class='big'>x</p>\n");

    s.out.printTitle(OutStream::Title("Results"));
    s.out.setIndent(1);
    s.out.printTitle(OutStream::Title("Results"));
    // Going from level 1 to 5 opens four more block quotes, five in all. The heading level follows
    // the indent (0 gives h1, 1 gives h2) but is still h3 at level 5.
    s.out.setIndent(5);
    s.out.printTitle(OutStream::Title("Results"));
    EXPECT_EQ(s.take(),
              "<h1>Results</h1>\n<blockquote>\n<h2>Results</h2>\n"
              "<blockquote>\n<blockquote>\n<blockquote>\n<blockquote>\n<h3>Results</h3>\n");
    s.out.setIndent(0);
    EXPECT_EQ(s.take(), "</blockquote>\n</blockquote>\n</blockquote>\n</blockquote>\n</blockquote>\n");

    // Outside tables: line ends write nothing, underlines are rules.
    s.out.endOfLine();
    s.out.printUnderlines('-');
    // The width of 3 has no effect here: the text stays in one paragraph and is not broken into
    // lines as the text stream would do.
    s.out.printParagraph(OutStream::Paragraph(3, "a long paragraph"));
    s.out.printLine("line");
    EXPECT_EQ(s.take(), "<hr/>\n<p>a long paragraph</p>\n<p>line</p>\n");
}

TEST(OutHtmlStreamTest, TableCells)
{
    HtmlStream s;
    // Adding a column opens the table by itself, and the column width is written as ten pixels per
    // unit: 12 becomes 120px.
    s.out.addColumn(OutStream::Column("", 12, OutStream::JUSTIFY_LEFT));
    EXPECT_EQ(s.take(), "<table>\n<col width='120px'/>\n");

    // Starting columns while a table is open closes that table first. The new one has no col
    // element, as no column is defined for it.
    s.out.startColumns();
    EXPECT_EQ(s.take(), "</table>\n<table>\n");
    // The first cell opens the row and endl closes it, so callers never write row tags themselves.
    s.out << "a"
          << "b" << velk::utils::endl;
    EXPECT_EQ(s.take(), "<tr>\n<td>a</td>\n<td>b</td>\n</tr>\n");

    // A centred span: the row carries neither the span nor the alignment,
    // and the maps are as they were afterwards.
    s.out.printSpan(3, "T", OutStream::JUSTIFY_CENTER);
    EXPECT_EQ(s.take(), "<tr>\n<td colspan='3' style='text-align:center'>T</td>\n");
    EXPECT_TRUE(s.out.attributes.empty());
    EXPECT_TRUE(s.out.styles.empty());
    s.out.endOfLine();
    s.take();

    // A line end with no cell written is only an end of line; underlines
    // write nothing in a table; titles are header cells.
    s.out.endOfLine();
    s.out.printUnderlines('-');
    s.out.printTitle(OutStream::Title("H", 2));
    velk::utils::endl(s.out);
    EXPECT_EQ(s.take(), "\n<tr>\n<th colspan='2'>H</th>\n</tr>\n");

    // printLine spans the rest of the row and ends it.
    s.out.columns("5 5 5");
    s.take();
    s.out << "c";
    s.out.printLine("note");
    // Three columns are defined and one cell is written, so the note gets a colspan of 3 - 1 = 2.
    EXPECT_EQ(s.take(), "<tr>\n<td>c</td>\n<td colspan='2'>note</td>\n</tr>\n");

    // Indenting in a table closes it, first closing an open row.
    s.out << "open";
    // The closing order is row, table, and only then the new block quotes; any other order would
    // leave the elements badly nested.
    s.out.incrementIndent(2);
    EXPECT_EQ(s.take(), "<tr>\n<td>open</td>\n</tr>\n</table>\n<blockquote>\n<blockquote>\n");
    s.out.decrementIndent(2);
    EXPECT_EQ(s.take(), "</blockquote>\n</blockquote>\n");
}

// A row or column span set by the caller goes on the cell only, also on the
// first cell of a row; other attributes still reach the row.
TEST(OutHtmlStreamTest, SpansGoOnTheCellNotTheRow)
{
    // The class case is the contrast: it must appear on the row and on both cells, while the two
    // spans must appear on the cells alone.
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"rowspan", "<tr>\n<td rowspan='3'>a</td>\n<td rowspan='3'>b</td>\n</tr>\n"},
        {"colspan", "<tr>\n<td colspan='3'>a</td>\n<td colspan='3'>b</td>\n</tr>\n"},
        {"class", "<tr class='3'>\n<td class='3'>a</td>\n<td class='3'>b</td>\n</tr>\n"},
    };
    for (const auto& c : cases) {
        // A fresh stream for each case keeps the attribute of one case from showing up in the
        // next.
        HtmlStream s;
        s.out.startColumns();
        s.take();
        s.out.setAttribute(c.name, 3);
        s.out << "a"
              << "b";
        s.out.endOfLine();
        EXPECT_EQ(s.take(), c.expected) << c.name;
        // Keeping a span off the row must not cost the caller its entry: the attribute is still in
        // the map once the row has ended.
        EXPECT_EQ(s.out.attributes.at(c.name), "3") << c.name;
    }
}

TEST(OutHtmlStreamTest, PicturesLinksAnchorsAndMarkup)
{
    HtmlStream s;
    // Only the file name of the path reaches src, so the page refers to a picture in its own
    // directory.
    s.out.printPicture(OutStream::Picture("/tmp/out/chart1.png"));
    EXPECT_EQ(s.take(), "<p><img src='chart1.png' alt='Not Available'/></p>\n");

    // The last argument decides the link target: true cuts the path down to its file name, false
    // writes it as given.
    s.out.printReference(OutStream::Reference("Top", "/r/x.html", true));
    s.out.printReference(OutStream::Reference("Top", "/r/x.html", false));
    EXPECT_EQ(s.take(), "<p><a href=\"x.html\">Top</a></p>\n<p><a href=\"/r/x.html\">Top</a></p>\n");

    // The name attribute is delimited by double quotes, so the quote inside the name has to come
    // out as an entity or it would end the attribute early.
    OutStream::Anchor anchor("sec\"1");
    anchor.text = "a<b";
    s.out.printAnchor(anchor);
    EXPECT_EQ(s.take(), "<p><a name=\"sec&quot;1\">a&lt;b</a></p>\n");

    // Built markup is wrapped like a value but not escaped.
    s.out.printMarkup("<pre>x &amp; y</pre>");
    s.out.startColumns();
    s.out.printMarkup("<b>b</b>");
    s.out.endOfLine();
    EXPECT_EQ(s.take(), "<p><pre>x &amp; y</pre></p>\n<table>\n<tr>\n<td><b>b</b></td>\n</tr>\n");

    // The text and CSV streams print the markup's text.
    std::ostringstream text;
    OutStream plain(text);
    // With column layout off the value is followed by a single blank instead of being padded to
    // the default column.
    plain.useColumns = false;
    plain.printMarkup("<b>b</b> &amp; c");
    EXPECT_EQ(text.str(), "b & c ");
}

TEST(OutHtmlStreamTest, OpenAndClose)
{
    HtmlStream s;
    s.out.open();
    s.out.startColumns();
    // The table is still open here; close() has to end it before it writes the closing html tag.
    s.out.close();
    EXPECT_EQ(s.take(), "<html><meta charset='utf-8'>\n<table>\n</table>\n</html>\n");

    // close() writes the closing html tag even when open() was never called.
    HtmlStream plain;
    plain.out.close();
    EXPECT_EQ(plain.take(), "</html>\n");
}

TEST(OutHtmlStreamTest, HostileValuesAreEscaped)
{
    HtmlStream s;
    s.out.print(HOSTILE);
    // Set after the paragraph is printed, so only the heading carries it. Style values are escaped
    // like text; otherwise the quote in this one would end the style attribute.
    s.out.styles["color"] = "red'><script>";
    s.out.printTitle(OutStream::Title(HOSTILE));
    EXPECT_EQ(s.take(), std::string("<p>") + HOSTILE_ESCAPED +
                            "</p>\n<h1 style='color:red&#39;&gt;&lt;script&gt;'>" + HOSTILE_ESCAPED +
                            "</h1>\n");
}

TEST(OutHtmlStreamTest, DocumentHeadLoadsLocalFiles)
{
    HtmlStream child;
    // Both streams write to the same target, but the style sheet is set on the parent alone.
    // Finding top.css in the head printed by the child shows that it is looked up through the
    // parent.
    OutHtmlStream parent(child.target);
    parent.styleSheet = "top.css";
    child.out.parent = &parent;
    child.out.printDocumentTitle(OutStream::DocumentTitle("A & B"));
    const std::string head = child.take();
    const std::string script = "<script type='text/javascript' language='javascript' src='";
    // The order of the scripts counts: DataTables is a jQuery plugin, so jQuery has to be loaded
    // before it.
    EXPECT_EQ(head,
              "<head>\n<a name='top'/>\n<title>A &amp; B</title>\n"
              "<link rel='stylesheet' type='text/css' href='top.css'/>\n"
              "<link rel='stylesheet' type='text/css' href = '" +
                  std::string(OutHtmlStream::DATATABLES_STYLE_SHEET) + "'>\n" + script +
                  OutHtmlStream::JQUERY_SCRIPT + "'></script>\n" + script + OutHtmlStream::DATATABLES_SCRIPT +
                  "'></script>\n" + script + "RankedTables.js'></script>\n" + script +
                  "Chart.js'></script>\n</head>\n<h1>A &amp; B</h1>\n");
    // Relative paths beside the page, ending in the versioned names.
    const auto endsWith = [](const std::string& text, const std::string& end) {
        // The size test must come first: for a text shorter than the ending the unsigned
        // subtraction would wrap and compare would throw.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(OutHtmlStream::DATATABLES_STYLE_SHEET, "/1.10.12/css/jquery.dataTables.min.css"));
    EXPECT_TRUE(endsWith(OutHtmlStream::DATATABLES_SCRIPT, "/1.10.12/js/jquery.dataTables.min.js"));
    EXPECT_TRUE(endsWith(OutHtmlStream::JQUERY_SCRIPT, "/jquery-3.1.0.min.js"));
    // No leading slash and no colon rules out both root paths and addresses with a scheme, so the
    // page loads these files relative to itself.
    for (const char* path : {OutHtmlStream::DATATABLES_STYLE_SHEET, OutHtmlStream::DATATABLES_SCRIPT,
                             OutHtmlStream::JQUERY_SCRIPT}) {
        EXPECT_NE(path[0], '/');
        EXPECT_EQ(std::string(path).find(':'), std::string::npos);
    }
}

TEST(OutHtmlStreamTest, PageIsWellFormed)
{
    stream_test::ScratchDir dir;
    // The inner block destroys the stream and the file before the checker opens the page, so
    // everything buffered is on disk by then.
    const std::string page = dir.file("page.html");
    {
        std::ofstream file(page, std::ios::binary);
        OutHtmlStream out(file);
        out.open();
        out.printDocumentTitle(OutStream::DocumentTitle(HOSTILE));
        out.printParagraph(OutStream::Paragraph(80, HOSTILE));
        out.columns("30 10r 10c");
        out.printTitle(OutStream::Title("Node"));
        out.printTitle(OutStream::Title("Value", 2));
        velk::utils::endl(out);
        // The class is in force for the start of the row and its first two cells, and is cleared
        // before the third. That makes the three hostile attributes of the report.
        out.setAttribute("class", std::string(HOSTILE));
        out << HOSTILE << 42u;
        out.clearAttribute("class");
        out.printSpan(1, "c", OutStream::JUSTIFY_CENTER);
        velk::utils::endl(out);
        // This row is never ended by the caller; the indent that follows must close both the row
        // and the table.
        out << "unfinished row";
        out.incrementIndent(1);
        out.printTitle(OutStream::Title("Section"));
        // Each of these two names holds the very quote that delimits its attribute, single for src
        // and double for href. The report shows them whole, so neither ended its attribute early.
        out.printPicture(OutStream::Picture("dir/chart'1.png"));
        out.printReference(OutStream::Reference(HOSTILE, "a\"b.html", false));
        out.printAnchor(OutStream::Anchor("end"));
        out.startColumns();
        out.printLine("whole row");
        out.printUnderlines('-');
        // The second table is open inside the block quote and has to be closed before it. The
        // underline after this is therefore outside tables and becomes a rule, unlike the one
        // before.
        out.decrementIndent(1);
        out.printUnderlines('-');
        out.columns("10");
        out << "last";
        out.close();
    }
    // The three tables come from the two columns() calls and startColumns(). The five rows are the
    // headings, the values, the unfinished row, the whole row and the last one.
    const std::string report = test_support::checkHtmlPage(page, HOSTILE);
    // The four scripts of the head and no other; the hostile value comes back
    // as text (title, heading, paragraph, cell, link) and as the class of a
    // row and its two cells.
    EXPECT_EQ(report,
              "errors []\n"
              "scripts 4\n"
              "tables 3 rows 5\n"
              "hostile texts 5\n"
              "hostile attrs 3\n"
              "img [\"chart'1.png\"]\n"
              "href ['a\"b.html']\n");
}

TEST(OutHtmlStreamTest, CloseEndsBlockQuotesThatIndentsLeftOpen)
{
    stream_test::ScratchDir dir;
    const std::string page = dir.file("unbalanced.html");
    {
        std::ofstream file(page, std::ios::binary);
        OutHtmlStream out(file);
        out.open();
        // Three levels opened and one closed leave 3 - 1 = 2 block quotes for close() to end,
        // which is why the expected tail has exactly two closing tags.
        out.incrementIndent(3);
        out.decrementIndent(1);
        out << "inside";
        out.close();
    }
    std::ifstream in(page, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<p>inside</p>\n</blockquote>\n</blockquote>\n</html>"), std::string::npos) << text;
    EXPECT_EQ(test_support::htmlNestingErrors(page), "errors []");
}
