/*
 * Holds the objects of a run and scores the sentiment of its text entries. Sentences, origins,
 * documents, concept statistics and text thesaurus entries are owned through raw pointers and
 * freed by the destructor. Scoring runs once over all entries and once per origin, then replaces
 * the overall values with averages taken across entries that share node class and text. The engine
 * also keeps a pointer to the current input text, which has to be set before it is read, and
 * answers whether some input text has a given language.
 */
#include "tessarin/ts_engine.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <ostream>
#include <unordered_map>
#include <utility>

#include "hv_utils/hv_logger.h"
#include "tessarin/ts_concept_stats.h"
#include "tessarin/ts_exception.h"
#include "tessarin/ts_input_text.h"
#include "tessarin/ts_net_builder.h"
#include "tessarin/ts_sentiment.h"
#include "tessarin/ts_text_entry.h"
#include "tessarin/ts_thesaurus_entry.h"

namespace halvorn {

TS_Engine::TS_Engine() {
    _documents.max_load_factor(1.0f);
    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps the format independent of the machine's regional settings.
    _number_format.reset(icu::NumberFormat::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !_number_format)
        throw TS_Exception(__LINE__, __FILE__, "Number format creation failed: %s\n", u_errorName(status));
    // Without grouping, 1234567 is written as 1234567 and not split by separators that a reader of
    // the output could take for a delimiter.
    _number_format->setGroupingUsed(false);
}

// Pointers obtained from these containers are dead once the engine is gone, so nothing may keep
// them beyond its lifetime.
TS_Engine::~TS_Engine() {
    delete _concept_stats;
    _concept_stats = nullptr;
    ReleaseTextThesaurusEntries();
    for (TS_Sentence* sentence : _sentences) delete sentence;
    _sentences.clear();
    for (TS_Origin* origin : _origins) delete origin;
    _origins.clear();
    for (TS_Document* document : _documents) delete document;
    _documents.clear();
}

// Takes ownership: the entry must come from new, and adding the same pointer twice would delete it
// twice on release.
void TS_Engine::AddTextThesaurusEntry(TS_ThesaurusEntry* entry) {
    if (entry == nullptr) throw TS_Exception(__LINE__, __FILE__, "Cannot keep a null thesaurus entry");
    _text_thesaurus_entries.push_back(entry);
}

// Clearing after the deletes lets this run again, as it does from the destructor, without freeing
// an entry twice.
void TS_Engine::ReleaseTextThesaurusEntries() {
    for (TS_ThesaurusEntry* entry : _text_thesaurus_entries) delete entry;
    _text_thesaurus_entries.clear();
}

void TS_Engine::CalculateSentimentScores(std::vector<TS_TextEntry*>& entries) {
    std::ostream& log = *HV_Logger::_stream;
    log << "Calculating Sentiment Scores --- " << std::endl;
    delete _concept_stats;
    // Nulled before the new: if the constructor throws, the destructor then finds null and not a
    // pointer already freed.
    _concept_stats = nullptr;
    _concept_stats = new TS_ConceptStats();
    _concept_stats->Initialize(*this, entries, true, true);

    // A null origin stands for the overall score; the averaging below later overwrites it for
    // groups that have per-origin records.
    TS_Sentiment::BuildSentimentScore(*this, entries, nullptr);
    for (TS_Origin* origin : _origins) {
        origin->BuildUniqueConcepts();
        TS_Sentiment::BuildSentimentScore(*this, entries, origin);
    }

    // Concept averaging: the scored entries grouped by node class and text,
    // groups in the order of their first entry.
    std::unordered_map<const TS_TextEntry*, std::size_t, TS_TextEntryOntologyHash, TS_TextEntryOntologyCompare> index;
    std::vector<std::vector<TS_TextEntry*>> groups;
    for (TS_TextEntry* entry : entries) {
        if (!TS_Sentiment::ShouldScore(*entry)) continue;
        // The group count is offered as the index of a new group. For entries A, B and A2, where
        // A2 equals A, A gets 0 and B gets 1; A2 finds 0, so the groups become {A, A2} and {B}.
        const auto found = index.emplace(entry, groups.size());
        if (found.second) groups.emplace_back();
        groups[found.first->second].push_back(entry);
    }
    // Records are summed in the order of the origins, so that the sums do not
    // depend on where the origins happen to be allocated.
    std::unordered_map<const TS_Origin*, std::size_t> originOrder;
    for (std::size_t i = 0; i < _origins.size(); ++i) originOrder.emplace(_origins[i], i);
    std::vector<std::pair<std::size_t, const TS_TextEntrySentiment*>> records;
    for (const std::vector<TS_TextEntry*>& group : groups) {
        double scores = 0;
        double uncertainties = 0;
        std::size_t count = 0;
        for (const TS_TextEntry* entry : group) {
            const TS_TextEntry::OriginSentimentMap* map = entry->OriginSentiments();
            if (map == nullptr) {
                log << "WHY IS ORIGIN SENTIMENT MAP NULL for:" << static_cast<const void*>(entry) << std::endl;
                continue;
            }
            records.clear();
            for (const auto& record : *map) {
                const auto at = originOrder.find(record.first);
                // An origin that is not in the list sorts after the known ones, and the stable
                // sort keeps such records in the map's order.
                records.emplace_back(at == originOrder.end() ? std::numeric_limits<std::size_t>::max() : at->second,
                                     &record.second);
            }
            std::stable_sort(records.begin(), records.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& record : records) {
                // Each record weighs the same, whichever entry it comes from. If one entry has
                // scores 0.2 and 0.4 and another has 0.9, the count is 3 and both get 1.5 / 3 =
                // 0.5.
                scores += record.second->Score();
                uncertainties += record.second->Uncertainty();
                ++count;
            }
        }
        // A group without any per-origin record keeps its overall values.
        if (count == 0) continue;
        const double n = static_cast<double>(count);
        // The mean goes to the whole group, including an entry that was skipped above for having
        // no map.
        for (TS_TextEntry* entry : group) {
            entry->SetSentimentScore(scores / n, nullptr);
            entry->SetUncertainty(uncertainties / n, nullptr);
        }
    }
}

// Throws instead of returning null, so callers can use the result without a check.
TS_InputText* TS_Engine::CurInputText() const {
    if (_cur_input_text == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "No current input text!  This shouldn't have been called.");
    return _cur_input_text;
}

void TS_Engine::SetCurInputText(TS_InputText* text) {
    if (text == nullptr) throw TS_Exception(__LINE__, __FILE__, "Cannot set the current input text to null");
    _cur_input_text = text;
}

// Gives false when there are no input texts, in which case TS_TextSearch::BuildMatchList adds no
// candidates.
bool TS_Engine::ValidLanguage(TS_Language::TS_Language_e language) const {
    for (const TS_InputText* text : _input_texts)
        if (text != nullptr && text->HasLanguage(language)) return true;
    return false;
}

}  // namespace halvorn
