/*
 * Looks up stored phrases by the word they start with, sorts these candidates and compares them
 * token by token with a text from a given position. Building and matching are separate steps: the
 * find calls for thesaurus entries and delete phrases report an index into the caller's list, so
 * that list must not change between the two. They stop at the first match, so the sort order
 * decides which phrase wins, while matching common words are all collected. The candidate lists
 * hold borrowed pointers.
 */
#include "tessarin/thesauri/ts_text_search.h"

#include <algorithm>
#include <ostream>

#include "hv_utils/hv_logger.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"

namespace halvorn {

namespace {

// A stable sort: a word's few candidates are put in order in place, by
// insertion (the order any stable sort gives), without the buffer
// std::stable_sort takes.
template <typename It, typename Less>
void StableSort(It first, It last, Less less) {
    // Insertion moves grow with the square of the range, so more than 32 elements go to the
    // library sort; exactly 32 are still sorted in place.
    if (last - first > 32) {
        std::stable_sort(first, last, less);
        return;
    }
    if (first == last) return;
    for (It i = first + 1; i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        // Elements move up only while value is strictly less, so equals keep their order: sorting
        // 3, 2, 3 upwards brings the 2 to the front and leaves the last 3 behind the first.
        for (; j != first && less(value, *(j - 1)); --j) *j = std::move(*(j - 1));
        *j = std::move(value);
    }
}

}  // namespace

void TS_TextSearch::BuildMatchList(TS_Engine& engine, std::vector<TS_ThesaurusEntry*>& candidates,
                                   const TS_UString& word, const TS_ThesaurusEntrySet& entries) {
    if (word.IsWhiteSpace()) {
        HV_StepLine() << "Skipping White Space" << std::endl;
        return;
    }
    KeyedEntries(engine, candidates, word, entries);
    StableSort(candidates.begin(), candidates.end(), TS_ThesaurusEntryPtrCFLengthSort);
}

void TS_TextSearch::KeyedEntries(TS_Engine& engine, std::vector<TS_ThesaurusEntry*>& found, const TS_UString& word,
                                 const TS_ThesaurusEntrySet& entries) {
    // One probe per thread, its one token re-set for every word.
    thread_local TS_ThesaurusEntryA probe;
    std::vector<TS_Element*>& key = probe.ConceptFrom().Elements();
    // The probe's element is what the factory makes of the word: an entry
    // element is set to it, unless either is a space.
    if (!key.empty() && !key.front()->Space() && !TS_IsSpaceCharacter(word))
        key.front()->SetText(word);
    else {
        // Runs on a thread's first call, when key is empty, and again whenever the old element or
        // the new word is a space.
        TS_Element::FreePtrVec(key);
        key.push_back(TS_ElementFactory::CreateElement(word));
    }
    // The probe has one token, so the range holds whatever the set files under that token, longer
    // phrases among them; Match tests the further tokens later.
    const auto range = entries.equal_range(&probe);
    for (auto it = range.first; it != range.second; ++it)
        if (engine.ValidLanguage((*it)->Language())) found.push_back(*it);
}

void TS_TextSearch::AppendCandidates(std::vector<TS_ThesaurusEntry*>& candidates,
                                     const std::vector<TS_ThesaurusEntry*>& found) {
    // The whole list is sorted again because found joins candidates of earlier word forms; among
    // equals the earlier ones stay in front.
    candidates.insert(candidates.end(), found.begin(), found.end());
    StableSort(candidates.begin(), candidates.end(), TS_ThesaurusEntryPtrCFLengthSort);
}

void TS_TextSearch::FindMatch(const std::vector<TS_TextEntry*>& entries, unsigned position,
                              const std::vector<TS_ThesaurusEntry*>& candidates, unsigned& found) {
    // FindAcronymMatch writes found on a hit alone, so this reset is what makes kNone mean no
    // match. Acronym entries are tried first, the others in a second pass over the same list.
    found = kNone;
    FindAcronymMatch(entries, position, candidates, found);
    if (found != kNone) return;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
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

// ---------------------------------------------------------------- delete lists

void TS_TextSearch::BuildMatchList(std::vector<const std::vector<TS_Element*>*>& candidates, const TS_UString& word,
                                   const TS_PhraseTable& phrases, bool caseSensitive) {
    // Case is ignored by lower-casing the word alone; the table's keys are left as they are, so
    // they have to suit a lower-case lookup.
    const auto range = [&] {
        if (caseSensitive) return phrases.equal_range(word);
        TS_UString key(word);
        key.toLower();
        return phrases.equal_range(key);
    }();
    for (auto it = range.first; it != range.second; ++it) candidates.push_back(it->second);
    StableSort(candidates.begin(), candidates.end(),
               [](const std::vector<TS_Element*>* a, const std::vector<TS_Element*>* b) {
                   return TS_ElementPtrVecLengthSort(a, b);
               });
}

void TS_TextSearch::FindMatch(const std::vector<TS_TextEntry*>& entries, unsigned position,
                              const std::vector<const std::vector<TS_Element*>*>& candidates, unsigned& found,
                              bool caseSensitive) {
    // Unlike the thesaurus search, this one leaves found as it was when nothing matches, so the
    // caller has to set it beforehand.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (DoMatch(entries, position, *candidates[i], caseSensitive, false)) {
            found = static_cast<unsigned>(i);
            return;
        }
    }
}

bool TS_TextSearch::DoMatch(const std::vector<TS_TextEntry*>& entries, unsigned position,
                            const std::vector<TS_Element*>& elements, bool caseSensitive, bool original) {
    // The position test comes first because the subtraction is unsigned and would wrap. With 5
    // entries, position 3 leaves 2, so a phrase of 3 tokens is refused; an empty phrase matches.
    if (position > entries.size() || entries.size() - position < elements.size()) return false;
    for (std::size_t j = 0; j < elements.size(); ++j) {
        TS_TextEntry probe(*elements[j], TS_Ontology());
        if (!Compare(*entries[position + j], probe, caseSensitive, original)) return false;
    }
    return true;
}

bool TS_TextSearch::Compare(const TS_TextEntry& a, const TS_TextEntry& b, bool caseSensitive, bool original) {
    const TS_Element& x = *a.Element();
    const TS_Element& y = *b.Element();
    if (original) return x.OriginalText() == y.OriginalText();
    if (caseSensitive) return x.Text() == y.Text();
    return x.LCText() == y.LCText();
}

// ---------------------------------------------------------------- common words

void TS_TextSearch::BuildMatchList(std::vector<TS_LanguageCommonWord*>& candidates, const TS_UString& word,
                                   const TS_LanguageCommonWordSet& words, bool caseSensitive) {
    if (word.isEmpty()) return;
    TS_UString key(word);
    if (!caseSensitive) key.toLower();
    TS_LanguageCommonWord probe(key, TS_Language::TL_ENGLISH);
    // The lookup needs a first token, so a word that yields none adds nothing.
    if (probe.Concept().Elements().empty()) return;
    const auto range = words.equal_range(&probe);
    for (auto it = range.first; it != range.second; ++it) candidates.push_back(*it);
    std::stable_sort(candidates.begin(), candidates.end(), TS_LanguageCommonWordPtrLengthSort());
}

void TS_TextSearch::FindMatches(const std::vector<TS_TextEntry*>& entries, unsigned position,
                                const std::vector<TS_LanguageCommonWord*>& candidates,
                                TS_LanguageCommonWordLangSet& found) {
    for (TS_LanguageCommonWord* word : candidates) {
        const std::vector<TS_Element*>& tokens = word->Concept().Elements();
        const std::size_t n = tokens.size();
        // A phrase without tokens would keep equal true and count as a match, so it is skipped
        // here, as is one that reaches past the end of the text.
        if (n == 0 || position > entries.size() || entries.size() - position < n) continue;
        bool equal = true;
        // Common words are stored lower-cased: a sentence's capitalised first
        // word, or a word in capitals, is one of them too.
        for (std::size_t j = 0; j < n && equal; ++j)
            equal = tokens[j]->Text() == entries[position + j]->Element()->LCText();
        if (equal) found.insert(word);
    }
}

}  // namespace halvorn
