/*
 * Writes a report as an HTML page. Plain text is escaped once on its way in, then wrapped as a
 * table cell when a table is open, or as a paragraph or heading when not; the markup variants take
 * content that is already escaped. Attributes and styles held by the stream go into the elements
 * it opens until they are cleared. columnIndex tells whether a row is open: the first cell at 0
 * opens one, and endOfLine closes it. Call open first and close last, since close ends the table
 * and block quotes that remain.
 */
#include "kelvra/streams/out_html_stream.h"

#include <cstdlib>

namespace velk {
namespace utils {

const char* const OutHtmlStream::DATATABLES_STYLE_SHEET =
    "lib/DataTables/1.10.12/css/jquery.dataTables.min.css";
const char* const OutHtmlStream::JQUERY_SCRIPT = "lib/jquery/jquery-3.1.0.min.js";
const char* const OutHtmlStream::DATATABLES_SCRIPT = "lib/DataTables/1.10.12/js/jquery.dataTables.min.js";
const char* const OutHtmlStream::RANKED_TABLES_SCRIPT = "RankedTables.js";
const char* const OutHtmlStream::CHART_SCRIPT = "Chart.js";

OutHtmlStream::OutHtmlStream(std::ostream& stream) : OutStream(stream) {}

// Both quote characters are replaced as well, because the results also go into attribute values,
// in single quotes in some places and in double quotes in others. Text with none of the five
// characters comes back unchanged.
std::string OutHtmlStream::escape(const std::string& text)
{
    std::string::size_type first = text.find_first_of("&<>\"'");
    if (first == std::string::npos) return text;
    std::string escaped(text, 0, first);
    escaped.reserve(text.size() + 16);
    for (std::string::size_type i = first; i < text.size(); ++i) {
        switch (text[i]) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += text[i];
        }
    }
    return escaped;
}

// Element lines end without a flush; the stream flushes at the report's line
// ends and on close.
void OutHtmlStream::lineEnd()
{
    outStream->put(outStream->widen('\n'));
}

bool OutHtmlStream::isHtml() const
{
    return true;
}

kvr::EFileType OutHtmlStream::getFormat() const
{
    return kvr::HTML;
}

// ---------------------------------------------------------------------------
// Elements

std::string OutHtmlStream::getElementAttributes() const
{
    std::string text;
    for (const auto& attribute : attributes) {
        text += ' ';
        text += escape(attribute.first);
        text += "='";
        text += escape(attribute.second);
        text += '\'';
    }
    text += getStyleString(styles);
    return text;
}

// An empty map gives no attribute at all. With color set to red and width to 5px the result is "
// style='color:red;width:5px'", with a leading space so that it can follow the element name
// directly.
std::string OutHtmlStream::getStyleString(const std::map<std::string, std::string>& styleMap) const
{
    if (styleMap.empty()) return std::string();
    std::string text = " style='";
    bool first = true;
    for (const auto& style : styleMap) {
        if (!first) text += ';';
        first = false;
        text += escape(style.first);
        text += ':';
        text += escape(style.second);
    }
    text += '\'';
    return text;
}

void OutHtmlStream::printOpenElement(const std::string& name)
{
    write("<" + name + getElementAttributes() + ">");
    lineEnd();
}

// The markup goes in as it stands, so callers must have escaped any plain text in it; printElement
// does that for them.
void OutHtmlStream::printElementMarkup(const std::string& name, const std::string& markup)
{
    std::string line;
    line.reserve(markup.size() + 2 * name.size() + 8);
    line += '<';
    line += name;
    line += getElementAttributes();
    line += '>';
    line += markup;
    line += "</";
    line += name;
    line += '>';
    write(line);
    lineEnd();
}

void OutHtmlStream::printElement(const std::string& name, const std::string& text)
{
    printElementMarkup(name, escape(text));
}

void OutHtmlStream::openTable()
{
    columnIndex = 0;
    printOpenElement("table");
}

void OutHtmlStream::closeTable()
{
    // A row left open would leave the table malformed.
    if (columnIndex > 0) {
        write("</tr>");
        lineEnd();
        columnIndex = 0;
    }
    write("</table>");
    lineEnd();
}

// Prints one cell, opening its row if none is open. columnIndex grows by the span and not by one,
// so a span of 3 in a fresh row leaves it at 3 and printLine can tell how many columns are left.
void OutHtmlStream::printTableCellMarkup(bool header, const std::string& markup, int span, EJustify justify)
{
    span = std::max(span, 1);
    if (columnIndex == 0) {
        // A span set for the row's first cell belongs to that cell, not to
        // the row.
        std::map<std::string, std::string> cellSpans;
        for (const char* name : {"rowspan", "colspan"}) {
            const auto it = attributes.find(name);
            if (it == attributes.end()) continue;
            cellSpans.insert(*it);
            attributes.erase(it);
        }
        printOpenElement("tr");
        attributes.insert(cellSpans.begin(), cellSpans.end());
    }
    const bool centred = justify == JUSTIFY_CENTER;
    // Centring is set after the row was opened, so it reaches this cell alone, and it is cleared
    // again below so that later cells do not inherit it.
    if (centred) styles["text-align"] = "center";
    if (span > 1) setAttribute("colspan", span);
    printElementMarkup(header ? "th" : "td", markup);
    if (centred) clearStyle("text-align");
    if (span > 1) clearAttribute("colspan");
    columnIndex += span;
}

void OutHtmlStream::printTableCell(bool header, const std::string& text, int span, EJustify justify)
{
    printTableCellMarkup(header, escape(text), span, justify);
}

// ---------------------------------------------------------------------------
// Document

void OutHtmlStream::open()
{
    write("<html><meta charset='utf-8'>");
    lineEnd();
}

void OutHtmlStream::close()
{
    // The table lies inside the block quotes, so it has to end before they do.
    if (tableMode()) closeTable();
    // Sections whose indents did not balance still give a well-formed page.
    for (; openBlockQuotes > 0; --openBlockQuotes) {
        write("</blockquote>");
        lineEnd();
    }
    write("</html>");
    lineEnd();
    outStream->flush();
}

void OutHtmlStream::printDocumentTitle(const DocumentTitle& documentTitle)
{
    // A nested stream uses the style sheet of its outermost parent, found by following the parent
    // links.
    const OutStream* outermost = this;
    while (outermost->parent != nullptr) outermost = outermost->parent;
    const std::string scriptStart = "<script type='text/javascript' language='javascript' src='";
    printDirect("<head>");
    printDirect("<a name='top'/>");
    printDirect("<title>" + escape(documentTitle.text) + "</title>");
    printDirect("<link rel='stylesheet' type='text/css' href='" + escape(outermost->styleSheet) + "'/>");
    printDirect(std::string("<link rel='stylesheet' type='text/css' href = '") + DATATABLES_STYLE_SHEET +
                "'>");
    printDirect(scriptStart + JQUERY_SCRIPT + "'></script>");
    printDirect(scriptStart + DATATABLES_SCRIPT + "'></script>");
    printDirect(scriptStart + RANKED_TABLES_SCRIPT + "'></script>");
    printDirect(scriptStart + CHART_SCRIPT + "'></script>");
    printDirect("</head>");
    printTitle(Title(documentTitle.text, 1));
}

// ---------------------------------------------------------------------------
// Columns

void OutHtmlStream::startColumns()
{
    clearColumns();
    openTable();
    columnsStarted = true;
}

// The table is closed before the column state is reset, so that its end tags are written while it
// still counts as open.
void OutHtmlStream::clearColumns()
{
    if (tableMode()) closeTable();
    columnList.clear();
    columnsStarted = false;
}

void OutHtmlStream::addColumn(const Column& column)
{
    if (!tableMode()) openTable();
    // Each unit of column width is drawn as ten pixels: a width of 12 gives 120px.
    write("<col" + getElementAttributes() + " width='" + std::to_string(10L * column.width) + "px'/>");
    lineEnd();
    columnList.push_back(column);
}

// ---------------------------------------------------------------------------
// Cells and text

OutStream& OutHtmlStream::print(const std::string& text)
{
    return printMarkup(escape(text));
}

OutStream& OutHtmlStream::printMarkup(const std::string& markup)
{
    if (tableMode())
        printTableCellMarkup(false, markup, 1, JUSTIFY_LEFT);
    else
        printElementMarkup("p", markup);
    return *this;
}

void OutHtmlStream::printSpan(int span, const std::string& text, EJustify justify)
{
    if (tableMode()) printTableCell(false, text, span, justify);
}

// In a table the text fills the rest of the row: with five columns and two already used, the cell
// spans three. Outside a table it becomes a paragraph.
void OutHtmlStream::printLine(const std::string& text)
{
    if (tableMode()) {
        // At least one cell, so that the row opened for it is also closed.
        printSpan(std::max(static_cast<int>(columnList.size()) - columnIndex, 1), text, JUSTIFY_LEFT);
        endOfLine();
    } else {
        print(text);
    }
}

void OutHtmlStream::printTitle(const Title& title)
{
    if (tableMode()) {
        printTableCell(true, title.text, title.span, JUSTIFY_LEFT);
        return;
    }
    // The heading shrinks with the indent: h1 at level 0 or below, h2 at 1 and h3 for anything
    // deeper.
    const char* heading = indentLevel <= 0 ? "h1" : (indentLevel == 1 ? "h2" : "h3");
    printElement(heading, title.text);
}

void OutHtmlStream::printParagraph(const Paragraph& paragraph)
{
    if (tableMode())
        printLine(paragraph.text);
    else
        print(paragraph.text);
}

void OutHtmlStream::printPicture(const Picture& picture)
{
    printMarkup("<img src='" + escape(kvr::filename::getFilenamePlusExtension(picture.fileName)) +
                "' alt='Not Available'" + getStyleString(styles) + "/>");
}

void OutHtmlStream::printReference(const Reference& reference)
{
    // With fileNameOnly the directory part is dropped, so the link points to a file beside the
    // page.
    const std::string target =
        reference.fileNameOnly ? kvr::filename::getFilenamePlusExtension(reference.target) : reference.target;
    printMarkup("<a href=\"" + escape(target) + "\">" + escape(reference.text) + "</a>");
}

void OutHtmlStream::printAnchor(const Anchor& anchor)
{
    printMarkup("<a name=\"" + escape(anchor.name) + "\">" + escape(anchor.text) + "</a>");
}

void OutHtmlStream::printUnderlines(char)
{
    if (!tableMode()) printDirect("<hr/>");
}

// Text passes through raw, so callers escape it themselves, and unlike in the base version no
// column is counted.
void OutHtmlStream::printDirect(const std::string& text)
{
    write(text);
    lineEnd();
}

// Indentation comes from the block quotes that changeIndent writes, so no leading blanks are
// needed.
void OutHtmlStream::printIndents() {}

void OutHtmlStream::printColumn(const std::string&) {}

OutStream& OutHtmlStream::endOfLine()
{
    if (tableMode()) {
        // Without a cell no row was opened, so there is no end tag to write.
        if (columnIndex > 0) write("</tr>");
        lineEnd();
        columnIndex = 0;
    }
    outStream->flush();
    return *this;
}

// ---------------------------------------------------------------------------
// Indentation

void OutHtmlStream::changeIndent(int n)
{
    indentLevel += n;
    // A block quote cannot begin or end in the middle of a table, so the table is closed before
    // the tags are written. The column definitions go with it and have to be given again after a
    // change of indent.
    if (tableMode()) clearColumns();
    const char* tag = n > 0 ? "<blockquote>" : "</blockquote>";
    openBlockQuotes += n;
    for (long i = 0; i < std::labs(static_cast<long>(n)); ++i) {
        write(tag);
        lineEnd();
    }
}

OutStream& endl(OutHtmlStream& stream)
{
    return stream.endOfLine();
}

}  // namespace utils
}  // namespace velk
