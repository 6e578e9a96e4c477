/*
 * Counts a document's words piece by piece against a limit, and builds the messages that report a
 * passed limit. Add takes the pieces in order and keeps returning false once one of them is cut,
 * until Reset starts a new count. The message builders work from their arguments alone.
 */
#include "tessarin/language/ts_document_bound.h"

#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/settings/ts_settings.h"

namespace halvorn {

TS_DocumentWordBound::TS_DocumentWordBound() : _limit(TS_Settings::_document_word_limit) {}

// The piece is counted against Left(). When the count comes back cut, its words are still added,
// but this call already returns false.
bool TS_DocumentWordBound::Add(const TS_UString& piece) {
    if (_passed) return false;
    const TS_TextParser::Counts counts = TS_TextParser::Count(piece, Left());
    _words += counts.words;
    if (counts.cut) _passed = true;
    return !_passed;
}

void TS_DocumentWordBound::Reset(std::uint64_t limit) {
    _limit = limit;
    _words = 0;
    _cut_at = 0;
    _passed = false;
}

namespace {

// Where the user raises the bound: the settings file a run reads, which for
// the default settings is the encrypted one a working folder holds.
const char* const kRaise =
    "the setting <DocumentWordLimit> raises the bound (in the settings file, or in the default settings that "
    "scripts/tessarin-workdir encrypts)";

}  // namespace

// A comma goes in where the number of digits still to come is a multiple of three: 1234567 gets
// one at i = 1 (six left) and at i = 4 (three left), giving 1,234,567. The test i > 0 keeps 123456
// from starting with a comma.
std::string TS_DocumentWordBound::Grouped(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string TS_DocumentWordBound::Message(const std::string& path, std::uint64_t limit) {
    return path + ": its text passes " + Grouped(limit) + " words; the rest is not read";
}

std::string TS_DocumentWordBound::ReadTo(const std::string& path, std::uint64_t limit, std::uint64_t line) {
    return path + ": read up to line " + Grouped(line) + " of its text, its first " + Grouped(limit) + " words; " +
           kRaise;
}

std::string TS_DocumentWordBound::RecordCut(const std::string& path, std::uint64_t line, std::uint64_t limit) {
    return path + ", line " + std::to_string(line) + ": the record passes " + Grouped(limit) +
           " words; its words after them are not read";
}

std::string TS_DocumentWordBound::RecordCuts(const std::string& path, std::uint64_t records, std::uint64_t lines,
                                             std::uint64_t cut, std::uint64_t named, std::uint64_t limit) {
    std::string line = path + ": " + Grouped(records) + (records == 1 ? " record (" : " records (") +
                       Grouped(lines) + (lines == 1 ? " line)" : " lines)") +
                       (records == 1 ? " was read; " : " were read; ");
    line += Grouped(cut) + " of them passed " + Grouped(limit) + (cut == 1 ? " words and was cut" : " words and were cut");
    // With 7 records cut and 5 named, the line adds "(the first 5 named above)"; when every cut
    // record was named, that part is left out.
    if (cut > named) line += " (the first " + Grouped(named) + " named above)";
    return line + "; " + kRaise;
}

}  // namespace halvorn
