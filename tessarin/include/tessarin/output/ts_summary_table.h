// The per-text summary table: one comma-separated line per text entry that
// shows what the pipeline did to the token (final and original text,
// replacing concepts, removal, deletion, white space, punctuation, sentence
// end, typo and contraction repair). TS_TextEntry::WriteFile writes it; the
// engine appends it to "<file root>.summary.tsv" in the output folder.
//
// Text cells are quoted as RFC 4180 asks (inner double quotes doubled), so a
// concept holding a comma, a double quote or a line end stays one cell.
#ifndef TESSARIN_TS_SUMMARY_TABLE_H
#define TESSARIN_TS_SUMMARY_TABLE_H

#include <string>

#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_SummaryTable {
public:
    // The header line, without its line end.
    static const TS_UString& Header();
    // Appends `text` to `line` (UTF-8) as one quoted cell.
    static void AppendQuoted(std::string& line, const TS_UString& text);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_SUMMARY_TABLE_H
