#pragma once
// The report output stream that writes HTML: the column layout becomes a
// table, each line of cells a row, titles become headings or header cells,
// indentation nested block quotes. Every text that carries data is escaped;
// markup the system builds itself goes through `printMarkup` (wrapped like a
// value) or `printDirect` (written as it is, on a line of its own).

#include <map>
#include <string>

#include "kelvra/streams/out_stream.h"

namespace velk {
namespace utils {

class OutHtmlStream : public OutStream {
public:
    // Script and style-sheet files loaded by every page, relative to the page;
    // the report framework copies them there.
    static const char* const DATATABLES_STYLE_SHEET;  // ".../1.10.12/css/jquery.dataTables.min.css"
    static const char* const JQUERY_SCRIPT;           // ".../jquery-3.1.0.min.js"
    static const char* const DATATABLES_SCRIPT;       // ".../1.10.12/js/jquery.dataTables.min.js"
    static const char* const RANKED_TABLES_SCRIPT;    // "RankedTables.js"
    static const char* const CHART_SCRIPT;            // "Chart.js"

    explicit OutHtmlStream(std::ostream& stream);
    ~OutHtmlStream() override = default;

    void open() override;
    void close() override;
    void startColumns() override;
    void clearColumns() override;
    void addColumn(const Column& column) override;
    bool isHtml() const override;
    kvr::EFileType getFormat() const override;
    OutStream& print(const std::string& text) override;
    void printIndents() override;
    void printDocumentTitle(const DocumentTitle& documentTitle) override;
    void printTitle(const Title& title) override;
    void printParagraph(const Paragraph& paragraph) override;
    void printPicture(const Picture& picture) override;
    void printReference(const Reference& reference) override;
    void printAnchor(const Anchor& anchor) override;
    void printLine(const std::string& text) override;
    void printSpan(int span, const std::string& text, EJustify justify) override;
    void printColumn(const std::string& text) override;
    // The text as it is, then a line end: for markup lines of the page itself.
    void printDirect(const std::string& text) override;
    void printUnderlines(char character) override;
    void changeIndent(int n) override;
    OutStream& endOfLine() override;
    OutStream& printMarkup(const std::string& markup) override;

    // The attributes, then the styles, as they go into a start tag.
    std::string getElementAttributes() const;
    std::string getStyleString(const std::map<std::string, std::string>& styleMap) const;
    void printOpenElement(const std::string& name);
    // `text` is escaped.
    void printElement(const std::string& name, const std::string& text);
    void openTable();
    // Closes an open row first.
    void closeTable();
    // `text` is escaped.
    void printTableCell(bool header, const std::string& text, int span, EJustify justify);

    // & < > " ' as character references.
    static std::string escape(const std::string& text);

private:
    bool tableMode() const { return columnsStarted || !columnList.empty(); }
    void lineEnd();
    void printElementMarkup(const std::string& name, const std::string& markup);
    void printTableCellMarkup(bool header, const std::string& markup, int span, EJustify justify);

    // Block quotes opened by indents and not yet closed; close() ends them.
    long openBlockQuotes = 0;
};

}  // namespace utils
}  // namespace velk
