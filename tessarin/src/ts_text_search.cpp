/*
 * Looks up thesaurus entries for a word and picks the one that fits the text at a position.
 * BuildMatchList gathers the entries whose key equals the word, keeps those in a language of the
 * input and sorts them. FindMatch then tries them in that order, acronyms before the rest, and
 * reports an index into the candidates or kNone.
 */
#include "tessarin/ts_text_search.h"

#include <algorithm>
#include <ostream>

#include "hv_utils/hv_logger.h"
#include "tessarin/ts_engine.h"
#include "tessarin/ts_thesaurus_entry.h"

namespace halvorn {

void TS_TextSearch::BuildMatchList(TS_Engine& engine, std::vector<TS_ThesaurusEntry*>& candidates,
                                   const TS_UString& word, const TS_ThesaurusEntrySet& entries) {
    if (word.IsWhiteSpace()) {
        *HV_Logger::_stream << "Skipping White Space" << std::endl;
        return;
    }
    // One probe per thread, its one token re-set for every word.
    thread_local TS_ThesaurusEntryA probe;
    std::vector<TS_Element*>& key = probe.ConceptFrom().Elements();
    // The element is reused only if it is not a space and the new word is not a single unit long;
    // otherwise it is freed and the factory makes a new one.
    if (!key.empty() && !key.front()->Space() && word.length() != 1)
        key.front()->SetText(word);
    else {
        TS_Element::FreePtrVec(key);
        key.push_back(TS_ElementFactory::CreateElement(word));
    }
    const auto range = entries.equal_range(&probe);
    // Appends without clearing, so candidates already in the list stay and are sorted along with
    // the new ones.
    for (auto it = range.first; it != range.second; ++it)
        if (engine.ValidLanguage((*it)->Language())) candidates.push_back(*it);
    // Being stable, the sort leaves entries that compare equal in the order of the set.
    std::stable_sort(candidates.begin(), candidates.end(), TS_ThesaurusEntryPtrCFLengthSort);
}

void TS_TextSearch::FindMatch(const std::vector<TS_TextEntry*>& entries, unsigned position,
                              const std::vector<TS_ThesaurusEntry*>& candidates, unsigned& found) {
    // Must be reset here, because FindAcronymMatch leaves found untouched when nothing matches.
    found = kNone;
    FindAcronymMatch(entries, position, candidates, found);
    if (found != kNone) return;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Acronym entries had their turn above and are not tried as plain text.
        if (candidates[i]->Acronym()) continue;
        if (candidates[i]->Match(entries, position)) {
            found = static_cast<unsigned>(i);
            return;
        }
    }
}

void TS_TextSearch::FindAcronymMatch(const std::vector<TS_TextEntry*>& entries, unsigned position,
                                     const std::vector<TS_ThesaurusEntry*>& candidates, unsigned& found) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i]->Acronym()) continue;
        if (candidates[i]->MatchAcronym(entries, position)) {
            found = static_cast<unsigned>(i);
            return;
        }
    }
}

}  // namespace halvorn
