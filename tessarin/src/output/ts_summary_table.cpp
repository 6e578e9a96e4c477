#include "tessarin/output/ts_summary_table.h"

#include <cstdint>
#include <string>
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

const char16_t kQuote = u'"';

// The flag cells of a row, gathered before they join it: a comma each,
// then "1" when set.
class Marks {
public:
    void Add(bool set) {
        *_end++ = ',';
        if (set) *_end++ = '1';
    }
    void AppendTo(std::string& line) const { line.append(_cells, static_cast<std::size_t>(_end - _cells)); }

private:
    char _cells[32];  // room for sixteen set flags
    char* _end = _cells;
};

// The concept of the entry's last replacement, quoted; an entry whose flags
// claim a replacement without a recorded thesaurus entry gets an empty cell.
inline void Concept(std::string& line, const TS_TextEntry& entry, bool set) {
    line += ',';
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

void TS_SummaryTable::AppendQuoted(std::string& line, const TS_UString& text) {
    line += '"';
    const char16_t* units = text.getBuffer();
    const std::size_t length = static_cast<std::size_t>(text.length());
    std::size_t from = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (units[i] != kQuote) continue;
        TS_UFile::AppendUTF8(line, units + from, i + 1 - from);
        line += '"';
        from = i + 1;
    }
    TS_UFile::AppendUTF8(line, units + from, length - from);
    line += '"';
}

void TS_TextEntry::WriteFile(TS_UFile& file, std::vector<TS_TextEntry*>& entries) {
    // Each text's table starts with the header: converted once.
    static const std::string header = [] {
        std::string text;
        const TS_UString& line = TS_SummaryTable::Header();
        TS_UFile::AppendUTF8(text, line.getBuffer(), static_cast<std::size_t>(line.length()));
        return text + '\n';
    }();
    // A row per token: rows are built as UTF-8 and written a few thousand at
    // a time.
    constexpr std::size_t kBatch = 64 * 1024;
    std::string line = header;  // the rows, built in place
    for (const TS_TextEntry* entry : entries) {
        const TS_Element& element = *entry->Element();
        const std::uint32_t flags = entry->Flags();
        const TS_UString& text = element.Text();
        const std::size_t start = line.size();
        TS_SummaryTable::AppendQuoted(line, text);
        line += ',';
        if (&element.OriginalText() == &text) {
            // A token no stage changed is one text: its cell is copied, not
            // converted again. Room is made first, so the copy is not read
            // from a buffer the append moves.
            const std::size_t count = line.size() - 1 - start;
            line.reserve(line.size() + count);
            line.append(line, start, count);
        } else {
            TS_SummaryTable::AppendQuoted(line, element.OriginalText());
        }
        Concept(line, *entry, (flags & kUniversalColumnReplaced) != 0);
        Concept(line, *entry, (flags & DomainReplacedFlag) != 0);
        Marks marks;
        marks.Add((flags & kUniversalColumnRemoved) != 0);
        marks.Add((flags & DomainRemovedFlag) != 0);
        marks.Add((flags & UniversalDeletedFlag) != 0);
        marks.Add((flags & DomainDeletedFlag) != 0);
        marks.Add(element.HasFlag(TS_Element::WhiteSpaceFlag));
        marks.Add(element.HasFlag(TS_Element::PunctuationFlag));
        marks.Add((flags & NumberDeletedFlag) != 0);
        marks.Add(element.HasFlag(TS_Element::EndOfSentenceFlag));
        marks.Add(false);  // Possessive Removed: no stage reports it here
        marks.Add(element.HasFlag(TS_Element::TypoFixedFlag));
        marks.Add(element.HasFlag(TS_Element::TypoInsertedFlag));
        marks.Add(element.HasFlag(TS_Element::ContractionExpandedFlag));
        marks.Add(element.HasFlag(TS_Element::ContractionInsertedFlag));
        marks.AppendTo(line);
        line += '\n';
        if (line.size() >= kBatch) {
            file.WriteUTF8(line.data(), line.size());
            line.clear();
        }
    }
    if (!line.empty()) file.WriteUTF8(line.data(), line.size());
}

}  // namespace halvorn
