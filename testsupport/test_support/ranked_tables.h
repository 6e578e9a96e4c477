#pragma once
// Which ranked tables of a written page the table script can sort, as the
// browser checks of the pages expect it. Shared by the tests of the reports
// with custom table cells.

#include <cstddef>
#include <string>

namespace test_support {

// Per ranked table of the page, whether the table script makes it sortable
// (web/RankedTables.js): not when cells hold tables of their own (the
// custom location cells), nor when a body row has another number of cells
// than the table has columns or a cell spans.
inline std::string rankedTablesSortable(const std::string& html)
{
    std::string list;
    const auto count = [](const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    for (std::size_t at = html.find("<table"); at != std::string::npos; at = html.find("<table", at + 1)) {
        const std::size_t openEnd = html.find('>', at);
        if (html.substr(at, openEnd - at).find("measures-ranked") == std::string::npos) continue;
        // The matching end, past nested tables.
        int depth = 0;
        std::size_t end = at;
        bool nested = false;
        for (std::size_t i = at; i < html.size(); ++i) {
            if (html.compare(i, 6, "<table") == 0) {
                if (++depth > 1) nested = true;
            } else if (html.compare(i, 8, "</table>") == 0 && --depth == 0) {
                end = i;
                break;
            }
        }
        const std::string table = html.substr(at, end - at);
        const std::size_t headEnd = table.find("</thead>");
        bool regular = !nested && headEnd != std::string::npos;
        const int columns = count(table, "<col ");
        if (regular) {
            const std::string body = table.substr(headEnd);
            for (std::size_t row = body.find("<tr"); row != std::string::npos; row = body.find("<tr", row + 1)) {
                const std::size_t rowEnd = body.find("</tr>", row);
                const std::string cells = body.substr(row, rowEnd - row);
                if (count(cells, "<td") + count(cells, "<th") != columns || count(cells, "span=") != 0) regular = false;
            }
        }
        list += (list.empty() ? "" : ", ") + std::string(regular ? "true" : "false");
    }
    return "[" + list + "]";
}

}  // namespace test_support
