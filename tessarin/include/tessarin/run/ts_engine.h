// The per-thread text engine. Each engine owns a thread that waits for the
// mapping driver to hand it an input file, pulls the file's texts one at a
// time and runs each through the pipeline: tokens and entries, languages,
// direction, thesauri, translation delete thesauri, sentiment, delete lists,
// networks and tables, the summary table and the processed text. The engine
// is also the context object that every stage of the pipeline receives.
#ifndef TESSARIN_TS_ENGINE_H
#define TESSARIN_TS_ENGINE_H

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include <unicode/numfmt.h>

#include "hv_utils/hv_string.h"
#include "tessarin/run/ts_binary_semaphore.h"
#include "tessarin/run/ts_progress.h"
#include "tessarin/language/ts_document_bound.h"
#include "tessarin/language/ts_language.h"
#include "tessarin/language/ts_token_store.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/run/ts_stats.h"

namespace halvorn {

class Tessarin;
class TS_ConceptStats;
class TS_Element;
class TS_InputFile;
class TS_InputText;
class TS_NetBuilder;
class TS_TextEntry;
class TS_ThesaurusEntry;

// The writing direction of a language: 1 (right to left) for arabic, farsi,
// pashto, persian, sindhi and urdu, 0 for every other.
class TS_LanguageDirection {
public:
    static TS_Direction::TS_Direction_e Direction(TS_Language::TS_Language_e language);
};

using TS_DocumentSet = std::unordered_set<TS_Document*, TS_DocumentPtrHash, TS_DocumentPtrCompare>;

class TS_Engine {
public:
    // Marks of an element that the engine reads.
    static constexpr std::uint32_t kNonWordMarks = 0x2 | 0x10;

    // Makes the number format the writers use (throws TS_Exception when ICU
    // cannot make it), then starts the thread, which waits for a file.
    TS_Engine();
    TS_Engine(const TS_Engine&) = delete;
    TS_Engine& operator=(const TS_Engine&) = delete;
    // Stops and joins the thread (a file in hand is finished first), then
    // frees everything the engine still holds.
    virtual ~TS_Engine();

    // Hand-over, on the driver's thread, of the file set in _input_file:
    // takes _busy, registers the file's output folder and output paths, and
    // wakes the thread. A failure gives _busy back and throws.
    void Run(Tessarin& mapper, std::condition_variable* mapperCv);
    // True when the engine stays busy for `milliseconds`; when _busy can be
    // taken in that time it is given back at once and the answer is false.
    bool Primed(unsigned milliseconds);
    // Asks the thread to end once it is idle (a hand-over already published
    // is processed first).
    void RequestStop();
    // Waits for the thread to end.
    void Join();

    // The thread body: waits for hand-overs and maps their files.
    void ThrRun();
    // Loads the next text of the input file and makes it current; false at
    // the file's end.
    bool PrimeNextInputText();
    // Runs the whole pipeline on the current text.
    void MapCurrentText();

    // Pipeline stages.
    void ParseInputTexts(TS_InputText& text, std::vector<TS_Element*>& elements,
                         std::vector<TS_TextEntry*>& entries);
    // Makes an entry for each element from `start` on. A string without tokens
    // (start equal to the element count) makes none but still hands its
    // document to the engine; a start past the elements throws.
    void CreateEntries(std::vector<TS_Element*>& elements, std::vector<TS_TextEntry*>& entries, TS_Origin* origin,
                       TS_Document* document, unsigned start);
    // Tokenizes the current text's strings as entries of the engine's token
    // store, counting their words against the document's bound; the text
    // maps these, and the store frees them when the text is done.
    void TokenizeInputTexts(TS_InputText& text, std::vector<TS_TextEntry*>& entries);
    // The words of the input file being mapped, against DocumentWordLimit.
    const TS_DocumentWordBound& DocumentBound() const { return _bound; }
    TS_Sentence* AddSentence(std::vector<TS_TextEntry*>& entries, unsigned first, unsigned last);
    void SetTextDirection(const std::vector<TS_Language::TS_Language_e>& languages,
                          std::vector<TS_TextEntry*>& entries);
    // Reverses the text: entry order and word texts, and with them the
    // sentences, clauses, origins, documents and sentence and clause marks,
    // so that the reversed text reads like any other text.
    void MakeTextBackwards(std::vector<TS_TextEntry*>& entries);
    // The seven thesaurus stages on each origin's entries, then on the
    // entries of the strings without a named origin.
    void ApplyThesauri(std::vector<TS_TextEntry*>& entries);
    void ApplyDomainThesaurus(std::vector<TS_TextEntry*>& entries);
    void ApplyUniversalRXThesaurus(std::vector<TS_TextEntry*>& entries);
    void ApplyUniversalThesaurus(std::vector<TS_TextEntry*>& entries);
    void ApplyAgentGeneralizationThesaurus(std::vector<TS_TextEntry*>& entries);
    void ApplyProNounReplacement(std::vector<TS_TextEntry*>& entries);
    void ApplyEmoticonThesaurus(std::vector<TS_TextEntry*>& entries);
    void ApplyTranslationThesaurus(std::vector<TS_TextEntry*>& entries);
    void ApplyTranslationDeleteThesaurus(std::vector<TS_TextEntry*>& entries);
    void ApplyDeleteLists(std::vector<TS_TextEntry*>& entries);
    void ApplyUniversalDelete(std::vector<TS_TextEntry*>& entries);
    void ApplyDomainDelete(std::vector<TS_TextEntry*>& entries);
    void GenerateNetworks(std::vector<TS_TextEntry*>& entries);
    void WriteNetworks(std::vector<TS_TextEntry*>& entries, TS_NetBuilder& builder);
    // Clears the text's state; without `keepFile` also the file's.
    void Reset(bool keepFile);

    // Output paths of the input file, by type.
    void AddOutputFile(const TS_OutputFile::TS_OutputType_e& type);
    HV_String OutputPath(const TS_OutputFile::TS_OutputType_e& type);

    // The entries of the current text's strings without a named origin, in
    // text order; the thesauri see them as one further list.
    const std::vector<TS_TextEntry*>& UnnamedOriginEntries() const {
        return _unnamed_text_entries != nullptr ? *_unnamed_text_entries : _unnamed_entries;
    }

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
    // The tables of the input file being mapped (its summary table among
    // them), by path, each open from the file's first text to its end.
    std::map<HV_String, std::unique_ptr<TS_OutputFile>> _kept_tables;
    // Closes the input file's kept tables, at its end (TS_NetParser::
    // CloseTables): with `keep`, all of them reach their final names or none
    // does (a failed write throws, failing the file); without, as when the
    // file failed, none does.
    void CloseKeptTables(bool keep = true);
    // Numbers the writers append: the root locale without grouping, so no
    // output depends on the locale of the process.
    std::unique_ptr<icu::NumberFormat> _number_format;
    // Owned: the sentences of the current text in the order in which they end.
    std::vector<TS_Sentence*> _sentences;
    // Owned: the named origins of the current text's strings, in string order.
    std::vector<TS_Origin*> _origins;
    // Owned: the documents met in the current file.
    TS_DocumentSet _documents;
    TS_Origin* _cur_origin = nullptr;
    TS_Document* _cur_document = nullptr;
    Tessarin* _mapper = nullptr;                     // not owned
    std::condition_variable* _mapper_cv = nullptr;  // not owned

    // Serialises the stage-timing lines of all engines.
    static std::mutex _mtx;

    // When a record file tells how far its mapping is, for every engine;
    // tests give a clock of their own.
    static TS_ProgressTiming _progress_timing;
    // Record cuts told by their lines, per file; the rest are counted.
    static constexpr std::uint64_t kToldRecordCuts = 10;

private:
    // Takes over the origins and documents of the text's strings: named
    // origins join _origins in string order, the rest are freed with the
    // text; documents join _documents (one per name).
    void AdoptStringOwners(TS_InputText& text);
    // The file-end steps; `failed` counts the file as failed with the driver.
    void FinishFile(bool failed);
    void ApplyThesaurusStages(std::vector<TS_TextEntry*>& entries);
    // The work of Reset, without its log line.
    void Clear(bool keepFile);
    // CreateEntries' bookkeeping for the entries from `start` on, which exist;
    // `whole`: they are all of the text's, which the origin's and the
    // document's lists then show rather than copy.
    void RegisterEntries(std::vector<TS_TextEntry*>& entries, TS_Origin* origin, TS_Document* document,
                         unsigned start, bool whole);
    // Takes a stored document for `document`, emptied for a new string's entries.
    TS_Document* StoredDocument(TS_Document* document);
    // Tells the document's cut on standard error once it passed its bound.
    void TellBound();
    // A record cut at the bound, starting on line `line` of its file.
    void TellRecordCut(std::uint64_t line);
    // The end of a record file: the last progress line (none for a file
    // that failed, whose failure is told), and the count of its cut records
    // with how far it was read.
    void FinishRecords(TS_FileProgress* progress);
    static std::uint64_t FileSize(const HV_String& path);
    // The line (from 1) of unit `at` of `text`.
    static std::uint64_t LineAt(const TS_UString& text, std::size_t at);

    TS_InputText* _cur_input_text = nullptr;
    std::vector<TS_ThesaurusEntry*> _text_thesaurus_entries;
    std::vector<TS_TextEntry*> _unnamed_entries;   // not owned
    // Set when the entries without a named origin are all of the text's.
    std::vector<TS_TextEntry*>* _unnamed_text_entries = nullptr;
    TS_TokenStore _tokens;
    TS_DocumentWordBound _bound;
    bool _bound_told = false;
    std::uint64_t _cut_records = 0;  // records of the file cut at the bound
    std::uint64_t _cut_line = 0;     // the line of a document's text where the bound cut it
    std::vector<TS_Origin*> _unnamed_origins;      // owned: origins without a name
    std::vector<TS_Document*> _stray_documents;    // owned: a second object of a stored document's name
    std::unique_ptr<std::thread> _thread;
    std::condition_variable _cv;
    std::mutex _cv_mtx;
    TS_BinarySemaphore _busy;
    bool _handover = false;
    bool _stop = false;
    std::mutex _reset_mtx;
};

// Inline: a thesaurus pass asks it for every language.
inline bool TS_Engine::ValidLanguage(TS_Language::TS_Language_e language) const {
    for (const TS_InputText* text : _input_texts)
        if (text != nullptr && text->HasLanguage(language)) return true;
    return false;
}

}  // namespace halvorn

#endif  // TESSARIN_TS_ENGINE_H
