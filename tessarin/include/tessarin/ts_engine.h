// The per-thread text engine: the context object that every stage of the
// per-text pipeline receives. Only the members the stages built so far rely
// on are here; the thread, hand-over and pipeline join them.
#ifndef TESSARIN_TS_ENGINE_H
#define TESSARIN_TS_ENGINE_H

#include <memory>
#include <unordered_set>
#include <vector>

#include <unicode/numfmt.h>

#include "tessarin/ts_language.h"
#include "tessarin/ts_origin.h"
#include "tessarin/ts_stats.h"

namespace halvorn {

class TS_ConceptStats;
class TS_InputFile;
class TS_InputText;
class TS_TextEntry;
class TS_ThesaurusEntry;

using TS_DocumentSet = std::unordered_set<TS_Document*, TS_DocumentPtrHash, TS_DocumentPtrCompare>;

class TS_Engine {
public:
    // Makes the number format the writers use; throws TS_Exception when ICU
    // cannot make it.
    TS_Engine();
    TS_Engine(const TS_Engine&) = delete;
    TS_Engine& operator=(const TS_Engine&) = delete;
    // Deletes the concept statistics, sentences, origins and documents it still holds.
    virtual ~TS_Engine();

    // The statistics of the text being processed; null before the first text
    // and after a reset.
    TS_ConceptStats* ConceptStats() { return _concept_stats; }
    const TS_ConceptStats* ConceptStats() const { return _concept_stats; }

    // Counts of the current text.
    TS_Stats& Stats() { return _stats; }
    const TS_Stats& Stats() const { return _stats; }

    // The current text; throws TS_Exception when there is none.
    TS_InputText* CurInputText() const;
    // Makes `text` current; a null text throws TS_Exception.
    void SetCurInputText(TS_InputText* text);
    // True when a text of _input_texts has the language.
    bool ValidLanguage(TS_Language::TS_Language_e language) const;

    // The sentiment stage of the current text: counts its concepts into new
    // concept statistics, scores the whole text and then each origin, and
    // gives every scored concept (node class and text) the mean of its
    // per-origin scores and uncertainties as its overall values.
    void CalculateSentimentScores(std::vector<TS_TextEntry*>& entries);

    // Keeps an entry a stage made for the current text (the engine owns it
    // from now on); the text's entries may refer to it until the text ends.
    void AddTextThesaurusEntry(TS_ThesaurusEntry* entry);
    // Frees the entries kept for the text; call once its entries are gone.
    void ReleaseTextThesaurusEntries();
    const std::vector<TS_ThesaurusEntry*>& TextThesaurusEntries() const { return _text_thesaurus_entries; }

    // Owned; made for each text by the sentiment stage, deleted on reset.
    TS_ConceptStats* _concept_stats = nullptr;
    TS_Stats _stats;
    // The current text (not owned); emptied after every text.
    std::vector<TS_InputText*> _input_texts;
    // The input file being mapped (not owned) and the index of the output
    // folder registered for it; every output name of the file uses both.
    TS_InputFile* _input_file = nullptr;
    unsigned _dir_index = 0;
    // Numbers the writers append: the root locale without grouping, so no
    // output depends on the locale of the process.
    std::unique_ptr<icu::NumberFormat> _number_format;
    // Owned: the sentences of the current text in the order in which they end.
    std::vector<TS_Sentence*> _sentences;
    // Owned: the named origins of the current text's strings, in string order.
    std::vector<TS_Origin*> _origins;
    // Owned: the documents met in the current file.
    TS_DocumentSet _documents;

private:
    TS_InputText* _cur_input_text = nullptr;
    std::vector<TS_ThesaurusEntry*> _text_thesaurus_entries;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_ENGINE_H
