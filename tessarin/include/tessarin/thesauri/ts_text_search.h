// The phrase search that thesauri share: candidates by the word at a
// position, longest first, then tried token by token.
#ifndef TESSARIN_TS_TEXT_SEARCH_H
#define TESSARIN_TS_TEXT_SEARCH_H

#include <vector>

#include "tessarin/thesauri/ts_delete_list.h"
#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/thesauri/ts_thesaurus_entry_hash.h"
#include "tessarin/common/ts_ustring.h"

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
    // The two steps of BuildMatchList for a word that is not white space:
    // the entries it appends, in the set's order, and the sort of the whole
    // list after they are appended.
    static void KeyedEntries(TS_Engine& engine, std::vector<TS_ThesaurusEntry*>& found, const TS_UString& word,
                             const TS_ThesaurusEntrySet& entries);
    static void AppendCandidates(std::vector<TS_ThesaurusEntry*>& candidates,
                                 const std::vector<TS_ThesaurusEntry*>& found);
    // `found` becomes the first matching candidate (acronyms first), or kNone.
    static void FindMatch(const std::vector<TS_TextEntry*>& entries, unsigned position,
                          const std::vector<TS_ThesaurusEntry*>& candidates, unsigned& found);
    static void FindAcronymMatch(const std::vector<TS_TextEntry*>& entries, unsigned position,
                                 const std::vector<TS_ThesaurusEntry*>& candidates, unsigned& found);

    // Delete lists: appends the phrases whose key equals `word` (lower-cased
    // first unless case-sensitive), most elements first.
    static void BuildMatchList(std::vector<const std::vector<TS_Element*>*>& candidates, const TS_UString& word,
                               const TS_PhraseTable& phrases, bool caseSensitive);
    // `found` becomes the first candidate that matches from `position`; it
    // is left unchanged when none does.
    static void FindMatch(const std::vector<TS_TextEntry*>& entries, unsigned position,
                          const std::vector<const std::vector<TS_Element*>*>& candidates, unsigned& found,
                          bool caseSensitive);
    // The phrase's elements equal the entries from `position` on, one by one.
    static bool DoMatch(const std::vector<TS_TextEntry*>& entries, unsigned position,
                        const std::vector<TS_Element*>& elements, bool caseSensitive, bool original);
    // Original texts, current texts or lower-case texts, exactly.
    static bool Compare(const TS_TextEntry& a, const TS_TextEntry& b, bool caseSensitive, bool original);

    // Common words: appends every word that begins with `word` (lower-cased
    // first unless case-sensitive), most tokens first.
    static void BuildMatchList(std::vector<TS_LanguageCommonWord*>& candidates, const TS_UString& word,
                               const TS_LanguageCommonWordSet& words, bool caseSensitive);
    // Inserts every candidate whose tokens equal the entries' current texts
    // lower-cased (common words are stored lower-cased), from `position` on.
    static void FindMatches(const std::vector<TS_TextEntry*>& entries, unsigned position,
                            const std::vector<TS_LanguageCommonWord*>& candidates, TS_LanguageCommonWordLangSet& found);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_TEXT_SEARCH_H
