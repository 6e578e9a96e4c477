// Line and cell helpers shared by the support-list parsers: lines without
// their line ends, and cells that start empty for every line, so a short
// line never shows what an earlier line put in a cell.
#ifndef TESSARIN_TS_SUPPORT_LINES_H
#define TESSARIN_TS_SUPPORT_LINES_H

#include <functional>
#include <vector>

#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_SupportLines {
public:
    // Removes the line end the line was read with (a line feed, CR LF, or
    // any other end-of-line sequence at its end).
    static void CutLineEnd(TS_UString& line);
    // True for an empty line or one of white space only.
    static bool Blank(const TS_UString& line);
    // Empties every cell, then splits `line` into them at `separator`;
    // fields past the last cell are dropped (the tokenizer logs them).
    static void SplitCells(const TS_UString& line, std::vector<TS_UString*>& cells, const TS_UString& separator,
                           const std::vector<TS_UString>& containers);
    // Calls `visit` with every line of `text` after the first `skip` lines,
    // line ends cut, and its number counted from 1 after the skipped lines.
    static void ForEachLine(const TS_UString& text, unsigned skip,
                            const std::function<void(TS_UString& line, unsigned number)>& visit);
    // The first line of `text`, line end cut; throws TS_Exception "Out of
    // range start=%u length=%u\n" for an empty text.
    static TS_UString FirstLine(const TS_UString& text);
    static void DeleteCells(std::vector<TS_UString*>& cells);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_SUPPORT_LINES_H
