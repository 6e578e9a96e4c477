/*
 * Splits text into lines and lines into cells. ForEachLine walks a text with NextLine, strips the
 * line end through CutLineEnd and hands the line to a callback, while FirstLine does the same for
 * the first line alone. SplitCells refills a vector of cells that can be reused from line to line,
 * and DeleteCells frees them at the end.
 */
#include "tessarin/settings/ts_support_lines.h"

#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

void TS_SupportLines::CutLineEnd(TS_UString& line) {
    for (const TS_UString& end : g_uc_endlines) {
        if (line.endsWith(end)) {
            line.truncate(line.length() - end.length());
            // "\r\n" is listed after "\n": a CR left before the cut LF goes too.
            if (line.length() > 0 && line.charAt(line.length() - 1) == 0x000D) line.truncate(line.length() - 1);
            return;
        }
    }
}

bool TS_SupportLines::Blank(const TS_UString& line) {
    TS_UString copy(line);
    copy.trim();
    return copy.isEmpty();
}

void TS_SupportLines::SplitCells(const TS_UString& line, std::vector<TS_UString*>& cells, const TS_UString& separator,
                                 const std::vector<TS_UString>& containers) {
    // The cell objects stay in the vector with their text emptied, so nothing from the previous
    // line lingers in a cell that this line does not fill.
    for (TS_UString* cell : cells) cell->remove();
    TS_UString::Tokenize(line, cells, separator, containers, false);
}

void TS_SupportLines::ForEachLine(const TS_UString& text, unsigned skip,
                                  const std::function<void(TS_UString& line, unsigned number)>& visit) {
    const unsigned length = static_cast<unsigned>(text.length());
    unsigned index = 0;
    unsigned seen = 0;
    unsigned number = 0;
    for (unsigned start = 0; start < length; start = index + 1) {
        TS_UString line;
        text.NextLine(line, start, index);
        CutLineEnd(line);
        // Skipped lines use up no numbers: with skip 1, the second line of the text is visited as
        // number 1.
        if (seen++ < skip) continue;
        visit(line, ++number);
    }
}

TS_UString TS_SupportLines::FirstLine(const TS_UString& text) {
    TS_UString line;
    unsigned index = 0;
    text.NextLine(line, 0, index);
    CutLineEnd(line);
    return line;
}

void TS_SupportLines::DeleteCells(std::vector<TS_UString*>& cells) {
    for (TS_UString* cell : cells) delete cell;
    cells.clear();
}

}  // namespace halvorn
