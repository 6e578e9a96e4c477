// The emoticon thesaurus: compares tokens by their original texts, so that
// stages that changed a token's current text do not hide an emoticon, and
// turns the first token of a found emoticon from punctuation into a word
// (or the other way round).
#ifndef TESSARIN_TS_EMOTICON_THESAURUS_H
#define TESSARIN_TS_EMOTICON_THESAURUS_H

#include <vector>

#include "tessarin/thesauri/ts_thesaurus.h"

namespace halvorn {

class TS_EmoticonThesaurus : public TS_Thesaurus {
public:
    TS_EmoticonThesaurus() : TS_Thesaurus(TS_EMOTICON_THESAURUS) {}
    ~TS_EmoticonThesaurus() override = default;

    using TS_Thesaurus::CreateThesaurusEntry;
    void CreateThesaurusEntry(std::vector<TS_UString*>& tokens) override;
    // Optional-symbol tokens get their original texts back before the entry is added.
    void AddThesaurusEntry(TS_ThesaurusEntry* entry) override;
    // The original text of an optional symbol, else the current text.
    const TS_UString& TextEntryText(const TS_TextEntry& entry) override;
    void FindMatch(std::vector<TS_TextEntry*>& entries, unsigned position, std::vector<TS_ThesaurusEntry*>& candidates,
                   unsigned& match) override;
    void FoundMatch(TS_Engine& engine, std::vector<TS_TextEntry*>& entries, unsigned position,
                    TS_ThesaurusEntry& entry) override;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_EMOTICON_THESAURUS_H
