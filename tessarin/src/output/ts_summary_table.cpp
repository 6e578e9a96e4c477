#include "tessarin/output/ts_summary_table.h"

#include <cstdint>
#include <vector>

#include "tessarin/language/ts_element.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/common/ts_ufile.h"

namespace halvorn {

namespace {

// Replacements that show as a universal concept; a negation shows nowhere.
constexpr std::uint32_t kUniversalColumnReplaced =
    TS_TextEntry::UniversalReplacedFlag | TS_TextEntry::ModulatorReplacedFlag |
    TS_TextEntry::ConnectorReplacedFlag | TS_TextEntry::EmoticonReplacedFlag |
    TS_TextEntry::EmojiReplacedFlag;
constexpr std::uint32_t kUniversalColumnRemoved =
    TS_TextEntry::UniversalRemovedFlag | TS_TextEntry::ModulatorRemovedFlag |
    TS_TextEntry::ConnectorRemovedFlag | TS_TextEntry::EmoticonRemovedFlag |
    TS_TextEntry::EmojiRemovedFlag;

const UChar kComma = 0x002C;
const UChar kQuote = 0x0022;
const UChar kOne = 0x0031;

inline void Mark(TS_UString& line, bool set) {
    line.append(kComma);
    if (set) line.append(kOne);
}

// The concept of the entry's last replacement, quoted; an entry whose flags
// claim a replacement without a recorded thesaurus entry gets an empty cell.
inline void Concept(TS_UString& line, const TS_TextEntry& entry, bool set) {
    line.append(kComma);
    if (set && entry.ThesaurusEntry() != nullptr)
        TS_SummaryTable::AppendQuoted(line, entry.ThesaurusEntry()->ConceptTo().Text());
}

}  // namespace

const TS_UString& TS_SummaryTable::Header() {
    static const TS_UString header(
        "Final Value,Concept,UT Val,DT Val,UT Removed,DT Removed,UD Deleted,DD Deleted,"
        "White Space,Punctuation,Number Deleted,End Of Sentence,Possessive Removed,"
        "Typo Replaced,Typo Added,Contraction Replaced,Contraction Added");
    return header;
}

void TS_SummaryTable::AppendQuoted(TS_UString& line, const TS_UString& text) {
    line.append(kQuote);
    const int32_t length = text.length();
    int32_t from = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (text.charAt(i) != kQuote) continue;
        line.append(text, from, i + 1 - from);
        line.append(kQuote);
        from = i + 1;
    }
    line.append(text, from, length - from);
    line.append(kQuote);
}

void TS_TextEntry::WriteFile(TS_UFile& file, std::vector<TS_TextEntry*>& entries) {
    file.Write(TS_SummaryTable::Header(), true);
    // A row per token: rows are gathered and written a few thousand at a time.
    constexpr int32_t kBatch = 64 * 1024;
    TS_UString line;  // the rows, built in place
    for (const TS_TextEntry* entry : entries) {
        const TS_Element& element = *entry->Element();
        const std::uint32_t flags = entry->Flags();
        TS_SummaryTable::AppendQuoted(line, element.Text());
        line.append(kComma);
        TS_SummaryTable::AppendQuoted(line, element.OriginalText());
        Concept(line, *entry, (flags & kUniversalColumnReplaced) != 0);
        Concept(line, *entry, (flags & DomainReplacedFlag) != 0);
        Mark(line, (flags & kUniversalColumnRemoved) != 0);
        Mark(line, (flags & DomainRemovedFlag) != 0);
        Mark(line, (flags & UniversalDeletedFlag) != 0);
        Mark(line, (flags & DomainDeletedFlag) != 0);
        Mark(line, element.HasFlag(TS_Element::WhiteSpaceFlag));
        Mark(line, element.HasFlag(TS_Element::PunctuationFlag));
        Mark(line, (flags & NumberDeletedFlag) != 0);
        Mark(line, element.HasFlag(TS_Element::EndOfSentenceFlag));
        Mark(line, false);  // Possessive Removed: no stage reports it here
        Mark(line, element.HasFlag(TS_Element::TypoFixedFlag));
        Mark(line, element.HasFlag(TS_Element::TypoInsertedFlag));
        Mark(line, element.HasFlag(TS_Element::ContractionExpandedFlag));
        Mark(line, element.HasFlag(TS_Element::ContractionInsertedFlag));
        line.append(u'\n');
        if (line.length() >= kBatch) {
            file.Write(line, false);
            line.remove();
        }
    }
    if (!line.isEmpty()) file.Write(line, false);
}

}  // namespace halvorn
