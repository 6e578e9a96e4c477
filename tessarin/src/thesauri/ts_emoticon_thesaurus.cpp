/*
 * Adapts the thesaurus to emoticons, whose optional symbols have to be compared in their original
 * form. Elements marked as optional symbols get their original text back before an entry goes into
 * the base table, and TextEntryText picks the same form on the side of the text, so that the two
 * can meet. On a match the first entry's punctuation mark is flipped before the base class carries
 * on.
 */
#include "tessarin/thesauri/ts_emoticon_thesaurus.h"

#include <memory>

#include "tessarin/common/ts_exception.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_text_search.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"

namespace halvorn {

void TS_EmoticonThesaurus::CreateThesaurusEntry(std::vector<TS_UString*>& tokens) {
    std::unique_ptr<TS_EmoticonThesaurusEntry> entry(new TS_EmoticonThesaurusEntry());
    TS_ThesaurusEntry* raw = entry.get();
    try {
        CreateThesaurusEntry(raw, tokens);
    } catch (...) {
        // Once in the table the thesaurus owns it.
        const auto range = _entries.equal_range(raw);
        // Tested by pointer, since the range can also hold other entries with an equal key. If
        // this very entry is in the table, freeing it here would leave the table a dangling
        // pointer.
        for (auto it = range.first; it != range.second; ++it)
            if (*it == raw) entry.release();
        throw;
    }
    entry.release();
}

void TS_EmoticonThesaurus::AddThesaurusEntry(TS_ThesaurusEntry* entry) {
    if (entry == nullptr) throw TS_Exception(__LINE__, __FILE__, "Cannot add null entries to thesaurus\n");
    for (TS_Element* element : entry->ConceptFrom().Elements()) {
        if (element->Space() || !element->HasFlag(TS_Element::OptionalSymbolFlag)) continue;
        // Setting the text clears the marks: keep them.
        const std::uint32_t flags = element->Flags();
        // Passes a copy, so the argument cannot refer to text inside the element being changed.
        element->SetText(TS_UString(element->OriginalText()));
        // OwnsLowerFlag describes the lower-case form after SetText, so it comes from the new
        // flags and all other bits from the saved ones. If it was set before and SetText cleared
        // it, it stays clear.
        element->SetFlags((flags & ~TS_Element::OwnsLowerFlag) | (element->Flags() & TS_Element::OwnsLowerFlag));
    }
    TS_Thesaurus::AddThesaurusEntry(entry);
}

const TS_UString& TS_EmoticonThesaurus::TextEntryText(const TS_TextEntry& entry) {
    const TS_Element& element = *entry.Element();
    return element.HasFlag(TS_Element::OptionalSymbolFlag) ? element.OriginalText() : element.Text();
}

void TS_EmoticonThesaurus::FindMatch(std::vector<TS_TextEntry*>& entries, unsigned position,
                                     std::vector<TS_ThesaurusEntry*>& candidates, unsigned& match) {
    TS_TextSearch::FindMatch(entries, position, candidates, match);
}

void TS_EmoticonThesaurus::FoundMatch(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned position,
                                      TS_ThesaurusEntry& entry) {
    TS_Element& first = *entries.at(position)->Element();
    // Flipped rather than set, so a second call on the same entry would restore the earlier mark.
    if (first.HasFlag(TS_Element::PunctuationFlag))
        first.ClearFlag(TS_Element::PunctuationFlag);
    else
        first.SetFlag(TS_Element::PunctuationFlag);
    TS_Thesaurus::FoundMatch(engine, entries, position, entry);
}

}  // namespace halvorn
