// The phrase search that thesauri share: candidates by the word at a
// position, longest first, then tried token by token.
#ifndef TESSARIN_TS_TEXT_SEARCH_H
#define TESSARIN_TS_TEXT_SEARCH_H

#include <vector>

#include "tessarin/ts_thesaurus_entry_hash.h"
#include "tessarin/ts_ustring.h"

namespace halvorn {

class TS_Engine;
class TS_TextEntry;
class TS_ThesaurusEntry;

class TS_TextSearch {
public:
    static constexpr unsigned kNone = 0xFFFFFFFFu;

    // Appends the entries keyed like `word` whose language a current text of
    // the engine has, then sorts the whole list (stable: equal candidates
    // keep their order). A white-space word gives none ("Skipping White Space").
    static void BuildMatchList(TS_Engine& engine, std::vector<TS_ThesaurusEntry*>& candidates,
                               const TS_UString& word, const TS_ThesaurusEntrySet& entries);
    // `found` becomes the first matching candidate (acronyms first), or kNone.
    static void FindMatch(const std::vector<TS_TextEntry*>& entries, unsigned position,
                          const std::vector<TS_ThesaurusEntry*>& candidates, unsigned& found);
    static void FindAcronymMatch(const std::vector<TS_TextEntry*>& entries, unsigned position,
                                 const std::vector<TS_ThesaurusEntry*>& candidates, unsigned& found);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_TEXT_SEARCH_H
