/*
 * Maps input files on a worker thread, one file at a time. The driver's Run takes the busy mark,
 * prepares the outputs and wakes ThrRun, which pulls the file's texts one by one and takes each
 * through tokens, direction, thesauri, sentiment, delete lists and networks. FinishFile then
 * closes the file, resets the engine and gives the mark back. Along the way the steps share the
 * engine's lists of sentences, origins and documents: Clear drops the per-text part after a text,
 * but lets go of the documents and the input file only at the end of the file. The input file has
 * to be set before Run, which refuses to go on without one.
 */
#include "tessarin/run/ts_engine.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <exception>
#include <limits>
#include <new>
#include <ostream>
#include <unordered_map>
#include <utility>

#include "hv_utils/hv_logger.h"
#include "tessarin/run/tessarin.h"
#include "tessarin/thesauri/ts_agent_generalization_thesaurus.h"
#include "tessarin/output/ts_concept_stats.h"
#include "tessarin/thesauri/ts_delete_list.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/thesauri/ts_emoticon_thesaurus.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_file_parser.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/inputs/ts_named_pipe.h"
#include "tessarin/output/ts_input_text_writer.h"
#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/network/ts_net_builder.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/language/ts_pro_nouns.h"
#include "tessarin/thesauri/ts_rx_thesaurus.h"
#include "tessarin/thesauri/ts_sentiment.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/language/ts_tokenizer.h"
#include "tessarin/thesauri/ts_translation_delete_list.h"
#include "tessarin/thesauri/ts_translation_thesaurus.h"
#include "tessarin/common/ts_ufile.h"

namespace halvorn {

// Static, so one mutex serves all engines: the steps below hold it while they log how long they
// took. An engine's own state is guarded by _cv_mtx and _reset_mtx instead.
std::mutex TS_Engine::_mtx;
// Also shared by the engines: ThrRun passes it to the progress object it makes for a record file.
TS_ProgressTiming TS_Engine::_progress_timing;

namespace {

// Whole seconds of wall time: a step that starts at 10.9 and ends at 11.1 is logged as 1 second,
// one from 10.1 to 10.9 as 0.
std::int64_t WallSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Runs `work` and logs whatever it throws instead of passing it on, since an
// engine thread must not end on a failure; answers whether it failed.
template <class Work>
bool LoggedFailure(std::ostream& log, Work work) {
    try {
        work();
        return false;
    } catch (const HV_Exception& e) {
        log << "Internal error:" << e;
    } catch (const std::exception& e) {
        log << "std::exception caught file:" << __FILE__ << " line:" << __LINE__ << " " << e.what() << std::endl;
    } catch (...) {
        log << "Unknown exception caught" << std::endl;
    }
    // Reached from all three handlers. The exception is gone by then, so the caller learns that
    // the work failed, and the reason is in the log.
    return true;
}

// A failure to map a file for want of memory, told on standard error.
const char* const kOutOfMemory = ": the file could not be mapped: the memory ran out";

// Frees a text's entries and elements, which the engine's token store made,
// however the text ends.
class TextLists {
public:
    // Keeps a reference to the store, which must therefore outlive this object; the engine's own
    // member does.
    explicit TextLists(TS_TokenStore& tokens) : _tokens(tokens) {}
    ~TextLists() { Free(); }
    void Free() {
        // Swapping with an empty temporary gives the vector's memory back, where clear() would
        // keep its capacity. The pointers go before the store frees what they point at.
        std::vector<TS_TextEntry*>().swap(entries);
        _tokens.Clear();
    }
    std::vector<TS_TextEntry*> entries;

private:
    TS_TokenStore& _tokens;
};

// Mirrors a span over a list of n positions: i -> n - 1 - i, ends exchanged.
template <typename Span>
void MirrorSpan(Span& span, std::uint32_t n) {
    // Both ends are copied first, because the new first end comes from the old last one. In a list
    // of 10, the span 2..4 becomes 5..7.
    const std::uint32_t first = span._first;
    const std::uint32_t last = span._last;
    // An end at or past n becomes 0. Without the test the unsigned subtraction would wrap: n = 3
    // and last = 5 would give 4294967293.
    span._first = (last < n) ? n - 1 - last : 0;
    span._last = (first < n) ? n - 1 - first : 0;
}

// The clauses hold positions in the same list as their sentence, so the same n mirrors them. Their
// order is turned round as well, so that clauses listed front to back before are listed so again.
void MirrorSentence(TS_Sentence& sentence, std::uint32_t n) {
    MirrorSpan(sentence, n);
    for (TS_Clause* clause : sentence._clauses) MirrorSpan(*clause, n);
    std::reverse(sentence._clauses.begin(), sentence._clauses.end());
}

// Exchanges two marks of an entry's element.
void SwapMarks(TS_TextEntry& entry, std::uint32_t a, std::uint32_t b) {
    const bool hasA = entry.Element()->HasFlag(a);
    const bool hasB = entry.Element()->HasFlag(b);
    if (hasA == hasB) return;  // nothing changes (a shared element stays so)
    TS_Element& element = entry.WritableElement();
    // Exactly one of the two marks is set at this point. Both are cleared before the opposite one
    // is set, as clearing afterwards would wipe out the new mark.
    element.ClearFlag(a | b);
    if (hasA) element.SetFlag(b);
    if (hasB) element.SetFlag(a);
}

}  // namespace

// A language without an entry in the table counts as left to right. The lookup uses find because
// operator[] would add an entry to a table that engine threads share.
TS_Direction::TS_Direction_e TS_LanguageDirection::Direction(TS_Language::TS_Language_e language) {
    const auto found = TS_Language::_lang_to_direction.find(language);
    return found == TS_Language::_lang_to_direction.end() ? TS_Direction::LEFT_TO_RIGHT : found->second;
}

TS_Engine::TS_Engine() {
    _documents.max_load_factor(1.0f);
    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps the written numbers independent of the machine's regional settings.
    _number_format.reset(icu::NumberFormat::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !_number_format)
        throw TS_Exception(__LINE__, __FILE__, "Number format creation failed: %s\n", u_errorName(status));
    // No thousands separators: 1234567 is written in one piece.
    _number_format->setGroupingUsed(false);
    // Started last, because ThrRun uses the members at once, and because a constructor that throws
    // with a running thread would end the program when the std::thread is destroyed unjoined.
    _thread.reset(new std::thread(&TS_Engine::ThrRun, this));
}

TS_Engine::~TS_Engine() {
    // A file in hand is finished first; the thread reads the driver's
    // condition variable until it ends.
    RequestStop();
    // Joined before anything is freed: until it returns, the thread body works on the same lists
    // that are deleted below.
    Join();
    _thread.reset();
    _mapper_cv = nullptr;
    // Without the reset's log line: engines are also made and destroyed on
    // threads of their own, which may share a log stream that is not
    // thread-safe.
    Clear(false);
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

// ------------------------------------------------------------ hand-over

void TS_Engine::Run(Tessarin& mapper, std::condition_variable* mapperCv) {
    HV_LogLine log;
    _mapper = &mapper;
    _mapper_cv = mapperCv;
    log << "-- Engine::Run" << std::endl;
    // Taken here on the driver's thread and given back on the engine's thread by FinishFile, or by
    // the handlers below if the preparation fails. It must therefore be something that one thread
    // may take and another may give, which a std::mutex does not allow.
    _busy.Take();
    try {
        if (_input_file == nullptr) throw TS_Exception(__LINE__, __FILE__, "There is no input file to hand over");
        // Stand-alone outputs share one folder: a name used before is made unique.
        if (TS_Settings::_mode == 1) {
            const HV_String name = mapper.ClaimOutputName(_input_file->_output_name);
            if (name != _input_file->_output_name) {
                log << "Output name " << _input_file->_output_name << " already used; writing " << _input_file->Path()
                    << " as " << name << std::endl;
                _input_file->_output_name = name;
            }
        }
        // Kept for the whole file: MapCurrentText later builds the name of the modified input text
        // from this index.
        _dir_index = TS_OutputFileManager::GenerateUniqueDir(TS_OutputFileManager::_dir);
        // One output file per type, in the order of first request: requests for META, SEMANTIC and
        // META give the two types META and SEMANTIC.
        std::vector<TS_OutputFile::TS_OutputType_e> types;
        for (const TS_OutputNetwork& request : TS_NetParser::OutputNetworks())
            if (std::find(types.begin(), types.end(), request._type) == types.end()) types.push_back(request._type);
        for (const TS_OutputFile::TS_OutputType_e type : types) AddOutputFile(type);
    } catch (const TS_Exception& e) {
        // The engine goes back to the pool: nothing of the file was started.
        _input_file = nullptr;
        // Given back before the throw, since FinishFile will not run for this file: the hand-over
        // flag is still unset and the engine's thread sleeps on.
        _busy.Give();
        log << "Internal error (RUN):" << e;
        log << e;
        // The driver gets a new exception with a general message; the cause stands in the log
        // lines above.
        throw TS_Exception(__LINE__, __FILE__, "Thread Run (main thread) filed");
    } catch (const HV_Exception& e) {
        _input_file = nullptr;
        _busy.Give();
        log << "Internal error (RUN):" << e;
        log << e;
        throw HV_Exception(__LINE__, __FILE__, "Thread Run (main thread) filed");
    } catch (const std::exception& e) {
        _input_file = nullptr;
        _busy.Give();
        log << "std::exception caught file (RUN):" << __FILE__ << " line:" << __LINE__ << " " << e.what()
            << std::endl;
        // Here the cause travels on in the message of the new exception.
        throw TS_Exception(__LINE__, __FILE__, "std::exception:%s", e.what());
    } catch (...) {
        _input_file = nullptr;
        _busy.Give();
        log << "Unknown exception caught" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
    {
        // The flag is set under the mutex the thread waits with. Otherwise the thread could find
        // the flag unset, miss the notification that follows and then sleep with a file waiting.
        std::lock_guard<std::mutex> lock(_cv_mtx);
        _handover = true;
    }
    // Notified after the lock is released, so the woken thread does not at once block on the same
    // mutex.
    _cv.notify_one();
}

// Answers true while a file is still in hand, that is, when the busy mark could not be taken
// within the given time. An idle engine answers false, and the mark taken for the test goes
// straight back, so the answer holds for that moment and reserves nothing.
bool TS_Engine::Primed(unsigned milliseconds) {
    if (!_busy.TryTakeFor(milliseconds)) return true;
    _busy.Give();
    return false;
}

// Sets the flag and returns without waiting; Join does the waiting. The thread looks at the flag
// between files, so a file being mapped is not broken off.
void TS_Engine::RequestStop() {
    {
        std::lock_guard<std::mutex> lock(_cv_mtx);
        _stop = true;
    }
    _cv.notify_one();
}

// The joinable test lets this be called more than once: the destructor calls it too, and joining a
// thread a second time would throw.
void TS_Engine::Join() {
    if (_thread && _thread->joinable()) _thread->join();
}

// ------------------------------------------------------------ thread body

void TS_Engine::ThrRun() {
    // One turn of the loop maps one file.
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_cv_mtx);
            _cv.wait(lock, [this] { return _handover || _stop; });
            // The hand-over is looked at before the stop: with both flags set the file is mapped
            // first, and the next turn, finding _stop alone, ends the thread.
            if (!_handover) return;
            // Cleared under the lock, so one hand-over starts one turn.
            _handover = false;
        }
        HV_LogLine log;
        // The bound and the three cut marks belong to one file and start anew with it. In a record
        // file the bound is reset again for each record by TokenizeInputTexts.
        _bound.Reset(TS_Settings::_document_word_limit);
        _bound_told = false;
        _cut_records = 0;
        _cut_line = 0;
        const bool records = _input_file != nullptr && _input_file->Records();
        // A record file's texts are many and alike: their steps are logged
        // only when asked for; failures and cuts always are.
        HV_Logger::ShowSteps(!records || TS_Settings::_verbose_log);
        // Declared outside the guarded work because FinishRecords still needs it after the last
        // text.
        std::unique_ptr<TS_FileProgress> progress;
        const bool failed = LoggedFailure(log, [&] {
            log << "-- Engine::ThrRun --" << std::endl;
            try {
                if (records)
                    progress = std::make_unique<TS_FileProgress>(_input_file->Path(), FileSize(_input_file->Path()),
                                                                 _progress_timing);
                // A document past its bound is not read further; a record
                // file's every record is read, each within the bound.
                bool sized = false;
                while ((records || !_bound.Passed()) && PrimeNextInputText()) {
                    if (progress && _input_file->_pipe && !sized) {
                        // FileSize answers 0 for whatever is not a regular file, so for a piped
                        // input the total is taken from the file that BytesPath names. This is
                        // done once, after the first text has arrived.
                        sized = true;
                        progress->Resize(FileSize(TS_NamedPipe::BytesPath(_input_file->Path())));
                    }
                    MapCurrentText();
                    if (progress) {
                        const TS_InputFileParser* parser = _input_file->Parser();
                        // The byte count is passed as a function, so the parser is asked for it
                        // only when Update calls that function.
                        progress->Update(parser->RecordsRead(), [parser] { return parser->BytesRead(); });
                    }
                }
            } catch (const std::bad_alloc&) {
                // The text's memory went back as the failure unwound.
                if (_input_file != nullptr) _input_file->TellFailure(_input_file->Path() + kOutOfMemory);
                // Thrown on to LoggedFailure, which logs it and marks the file as failed.
                throw;
            }
        });
        // After a failure the progress is not finished as if the whole file had been read, but the
        // summary of cut records is still told. If the summary itself throws, the file counts as
        // failed as well.
        if (LoggedFailure(log, [&] { FinishRecords(failed ? nullptr : progress.get()); })) {
            // Either this call or the one below runs, one per turn. The busy mark depends on it: a
            // turn without FinishFile would leave Run waiting at its Take, and two would give the
            // mark back twice.
            FinishFile(true);
            continue;
        }
        FinishFile(failed);
    }
}

// Answers 0 for a path that cannot be examined and for one that is not a regular file, such as a
// pipe or a folder, so 0 can mean "size unknown" as well as "empty".
std::uint64_t TS_Engine::FileSize(const HV_String& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

// Does nothing for a file that is not read as records. A null progress leaves out just the
// progress line.
void TS_Engine::FinishRecords(TS_FileProgress* progress) {
    if (_input_file == nullptr || !_input_file->Records()) return;
    // A file that failed early may have no parser yet; its counts are then told as 0.
    const TS_InputFileParser* parser = _input_file->Parser();
    const std::uint64_t records = parser != nullptr ? parser->RecordsRead() : 0;
    const std::uint64_t lines = parser != nullptr ? parser->LinesRead() : 0;
    if (progress != nullptr) progress->Finish(records, parser != nullptr ? parser->BytesRead() : 0);
    if (_cut_records == 0) return;
    // The two last counts are the records cut and how many of them TellRecordCut has named by
    // line. If kToldRecordCuts were 5, 12 cuts would be told as 12 and 5, and 3 cuts as 3 and 3.
    TS_InputFileManager::TellUser(TS_DocumentWordBound::RecordCuts(_input_file->Path(), records, lines, _cut_records,
                                                                   std::min(_cut_records, kToldRecordCuts),
                                                                   _bound.Limit()));
}

// The order matters. The tables are closed and the file map updated while the engine still holds
// the file's data, the failure is told while _input_file is still set, and Reset comes after that.
// The steps under LoggedFailure turn an exception into a failed file, so the mark is still given
// back.
void TS_Engine::FinishFile(bool failed) {
    HV_LogLine log;
    // Nothing here may end the thread: a failure is logged and counted.
    if (LoggedFailure(log, [&] { CloseKeptTables(!failed); })) failed = true;
    // Undoes the quiet setting that ThrRun may have chosen for a record file, so that it does not
    // carry over to the next file.
    HV_Logger::ShowSteps(true);
    TS_Thesaurus::ForgetBarrenTexts();
    if (LoggedFailure(log, [&] {
            log << "Updating file Map" << std::endl;
            if (_mapper != nullptr) _mapper->UpdateFileMap(*this);
        }))
        failed = true;
    // Counted after both guarded steps, so that a failure in either is included, and once per file
    // however many steps failed.
    if (failed && _mapper != nullptr) _mapper->AddFailedFile();
    // Every failed file has its line on standard error; most have told it
    // with their reason while they were read.
    if (failed && _input_file != nullptr) _input_file->TellFailure(_input_file->Path() + TS_InputFile::kUnmapped);
    log << "Reseting Engine" << std::endl;
    // False lets go of the input file and its documents too; between texts MapCurrentText passes
    // true.
    Reset(false);
    log << "Done resetting engine" << std::endl;
    if (_mapper_cv != nullptr) _mapper_cv->notify_all();
    log << "Engine released" << std::endl;
    // Given last: from here a Run that waits for the mark may go on and prepare the next file, so
    // nothing after this line may touch the engine's state.
    _busy.Give();
}

// FinishFile passes keep as false when reading the file or telling its records has failed.
void TS_Engine::CloseKeptTables(bool keep) { TS_NetParser::CloseTables(*this, keep); }

// Makes the file's next text the current one. False means that the file has no more texts, which
// ends the loop in ThrRun; a missing input file is an error and throws.
bool TS_Engine::PrimeNextInputText() {
    HV_StepLine log;
    if (_input_file == nullptr) {
        log << "There is no input text or input file!?!?!?!?! input via file=" << "1" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "There is no input text or input file!?!?!?!?!");
    }
    log << "Loading next input text from:" << _input_file->Path() << std::endl;
    TS_InputText* text = _input_file->NextIndex();
    if (text == nullptr) return false;
    // The engine does not own the text: Clear empties this list without deleting what it points
    // at. As Clear runs after each mapped text, the list holds the current one when the modified
    // file name is built from it.
    _input_texts.push_back(text);
    log << "New Input texts size=" << _input_texts.size() << std::endl;
    SetCurInputText(text);
    return true;
}

void TS_Engine::MapCurrentText() {
    HV_StepLine log;
    TS_InputText* text = CurInputText();
    // Set up before the first token is made, so that a throw in a later step also frees the
    // entries and elements of the text.
    TextLists lists(_tokens);
    std::vector<TS_TextEntry*>& entries = lists.entries;

    // The memory use is worked out only when the line will be shown.
    if (HV_Logger::StepsShown()) log << "Mem1=" << Tessarin::GetMemUsage() << std::endl;
    log << "Thread: " << reinterpret_cast<const void*>(pthread_self()) << " Mapping: " << text->Path() << std::endl;
    log << "N InputTexts=" << text->_strings.size() << std::endl;
    TokenizeInputTexts(*text, entries);
    // The strings have served their purpose once tokenized. Their origins and documents live on,
    // as AdoptStringOwners has put them into the engine's own lists.
    for (TS_InputString* string : text->_strings) delete string;
    text->_strings.clear();
    TellBound();

    std::vector<TS_Language::TS_Language_e> langs;
    text->AllLanguages(langs);
    if (TS_Settings::_detect_languages) {
        log << "Detecting Languages:" << std::endl;
        // The list goes in holding the languages the text already has. After the additions it is
        // read back from the text, so the steps below work with the text's list and not with the
        // detector's.
        TS_LanguageDetector::TextLanguages(entries, langs);
        text->AddLanguages(langs);
        text->AllLanguages(langs);
    } else {
        log << "Language Detection Disabled Default English" << std::endl;
        langs.push_back(TS_Language::TL_ENGLISH);
        text->AddLanguages(langs);
    }
    // Done before the thesauri, so that they and the later steps see the entries in their final
    // order.
    SetTextDirection(langs, entries);
    if (!langs.empty()) {
        // Runs parallel to langs: one field for each language, the same for all.
        const std::vector<TS_ThesaurusFields::TS_ThesaurusField> fields(langs.size(), TS_ThesaurusFields::TF_CONCEPT_TO);
        TS_Settings::LoadNewLanguages(langs, fields);
    }
    ApplyThesauri(entries);
    ApplyTranslationDeleteThesaurus(entries);
    // Before the delete lists, so the scores rest on the entries as they stand before those lists
    // are applied.
    CalculateSentimentScores(entries);
    ApplyDeleteLists(entries);
    if (text->SupportsNetworkGeneration()) {
        log << "Generating Networks" << std::endl;
        GenerateNetworks(entries);
    } else {
        // A builder on which BuildNetworks was not called: the output step still runs, but gets no
        // networks from this text.
        TS_NetBuilder builder;
        WriteNetworks(entries, builder);
    }
    if (TS_Settings::_mode != 1) TS_NetParser::WriteSummary(*this, entries);
    if (TS_Settings::_input_text_writer != nullptr) {
        HV_String modified;
        TS_OutputFileManager::GenerateModifiedInputFileName(_dir_index, _input_texts, modified);
        if (_input_file != nullptr)
            TS_Settings::_input_text_writer->Write(modified, entries, *_input_file);
        else
            TS_Settings::_input_text_writer->Write(modified, entries);
    }
    // Freed ahead of the closing steps; the destructor's second call then finds an empty list.
    // From here on the origins and documents may still point at entries that are gone, so
    // UpdateStats has to work from the counters and not from those lists.
    lists.Free();
    if (_mapper != nullptr) _mapper->UpdateStats(*this);
    // Origins and documents may point at the local list of entries. Reset drops those pointers
    // before the list itself ends with this function.
    Reset(true);
}

// ------------------------------------------------------------ tokens and entries

void TS_Engine::AdoptStringOwners(TS_InputText& text) {
    // Gives each origin and document of the text one owner. Strings may share them, and Clear
    // deletes whatever stands in the lists, so an object listed twice would be freed twice.
    for (TS_InputString* string : text._strings) {
        TS_Origin* origin = string->_origin;
        if (origin != nullptr) {
            const bool named = !origin->Name().isEmpty();
            // Unnamed origins are kept apart just to be freed: a string with such an origin is
            // treated further on as having none.
            std::vector<TS_Origin*>& owner = named ? _origins : _unnamed_origins;
            if (std::find(_origins.begin(), _origins.end(), origin) == _origins.end() &&
                std::find(_unnamed_origins.begin(), _unnamed_origins.end(), origin) == _unnamed_origins.end())
                owner.push_back(origin);
        }
        TS_Document* document = string->_document;
        if (document != nullptr) {
            // The set finds a document that is equal, which need not be the same object. If two
            // strings bring equal documents A and B, A is stored and B goes to the strays, and
            // both are deleted at the end of the file.
            const auto stored = _documents.find(document);
            if (stored == _documents.end())
                _documents.insert(document);
            else if (*stored != document &&
                     std::find(_stray_documents.begin(), _stray_documents.end(), document) == _stray_documents.end())
                _stray_documents.push_back(document);
        }
    }
}

// The way through a separate list of elements: the separator appends to it and CreateEntries wraps
// what is new. Unlike TokenizeInputTexts it applies no word bound and leaves each string's text in
// place.
void TS_Engine::ParseInputTexts(TS_InputText& text, std::vector<TS_Element*>& elements,
                                std::vector<TS_TextEntry*>& entries) {
    // Every origin and document of the text has its owner before any step can fail.
    AdoptStringOwners(text);
    for (TS_InputString* string : text._strings) {
        // Where this string's elements begin: if the first string gave 5, the second starts at 5,
        // and just the elements from there on become its entries.
        const unsigned start = static_cast<unsigned>(elements.size());
        if (string->_text != nullptr)
            TS_TextParser::SymbolSeparator(*string->_text, elements, true, true, TS_Settings::_remove_possessives,
                                           true);
        TS_Origin* origin = string->_origin;
        // An unnamed origin becomes null here, which sends the string's entries to the unnamed
        // list.
        _cur_origin = (origin != nullptr && !origin->Name().isEmpty()) ? origin : nullptr;
        _cur_document = string->_document;
        CreateEntries(elements, entries, _cur_origin, string->_document, start);
    }
}

// Turns the strings into entries held by the token store, under the word bound. Once a document
// has passed its bound, its later strings are no longer split but are still registered, so that
// their documents are known.
void TS_Engine::TokenizeInputTexts(TS_InputText& text, std::vector<TS_TextEntry*>& entries) {
    AdoptStringOwners(text);
    // A text of one string lists its entries once: its origin's and its
    // document's lists are the text's own.
    const bool whole = text._strings.size() == 1;
    // Each string of a record file is a record, and each record has the
    // whole bound; a document's strings share it.
    const bool records = _input_file != nullptr && _input_file->Records();
    for (TS_InputString* string : text._strings) {
        // The entries this string adds run from here to the end of the list, and RegisterEntries
        // relies on that.
        const unsigned start = static_cast<unsigned>(entries.size());
        if (records) _bound.Reset(TS_Settings::_document_word_limit);
        if (string->_text != nullptr && !_bound.Passed()) {
            TS_TextParser::SymbolSeparator(*string->_text, _tokens, entries, true, true,
                                           TS_Settings::_remove_possessives, true, &_bound);
            if (_bound.Passed()) {
                if (records)
                    TellRecordCut(string->_line);
                else if (_cut_line == 0)
                    _cut_line = LineAt(*string->_text, _bound.CutAt());
            }
            // Nothing reads the string's text again: its memory goes now.
            delete string->_text;
            string->_text = nullptr;
        }
        TS_Origin* origin = string->_origin;
        _cur_origin = (origin != nullptr && !origin->Name().isEmpty()) ? origin : nullptr;
        _cur_document = string->_document;
        RegisterEntries(entries, _cur_origin, string->_document, start, whole);
    }
}

// Tells a document's cut once per file, although it is asked after every text. Record files are
// left out, since TellRecordCut reports their cuts as they happen.
void TS_Engine::TellBound() {
    if (_bound_told || !_bound.Passed() || _input_file == nullptr || _input_file->Records()) return;
    _bound_told = true;
    // In the log and on standard error: the cut, then how far the text was
    // read and how to read more of it.
    TS_InputFileManager::TellUser(TS_DocumentWordBound::Message(_input_file->Path(), _bound.Limit()));
    TS_InputFileManager::TellUser(TS_DocumentWordBound::ReadTo(_input_file->Path(), _bound.Limit(),
                                                               _cut_line == 0 ? 1 : _cut_line));
}

void TS_Engine::TellRecordCut(std::uint64_t line) {
    if (_input_file == nullptr) return;
    // Counted before the limit is tested, so that FinishRecords knows the cuts that were not told
    // one by one.
    ++_cut_records;
    // The first few by their lines; the rest are counted at the file's end.
    if (_cut_records <= kToldRecordCuts)
        TS_InputFileManager::TellUser(TS_DocumentWordBound::RecordCut(_input_file->Path(), line, _bound.Limit()));
}

std::uint64_t TS_Engine::LineAt(const TS_UString& text, std::size_t at) {
    // The offset is cut to the text's length before the cast, so a large one cannot overflow the
    // 32-bit index that ICU uses.
    const int32_t end = static_cast<int32_t>(std::min<std::size_t>(at, static_cast<std::size_t>(text.length())));
    std::uint64_t line = 1;
    // These are UTF-16 units, the same measure as the length above. A line feed is one unit, so
    // characters made of two units do not disturb the count.
    const char16_t* units = text.getBuffer();
    if (units == nullptr) return line;
    for (int32_t i = 0; i < end; ++i)
        if (units[i] == u'\n') ++line;
    return line;
}

void TS_Engine::CreateEntries(std::vector<TS_Element*>& elements, std::vector<TS_TextEntry*>& entries,
                              TS_Origin* origin, TS_Document* document, unsigned start) {
    const unsigned n = static_cast<unsigned>(elements.size());
    // A start equal to n is allowed and simply gives no entries.
    if (start > n)
        throw TS_Exception(__LINE__, __FILE__, "Invalid starting point to create entries.  Start=%u, N elements=%u",
                           start, n);
    // The new entries' place in their own list, which may differ from their elements' place in the
    // other one.
    const unsigned first = static_cast<unsigned>(entries.size());
    for (unsigned i = start; i < n; ++i) entries.push_back(new TS_TextEntry(*elements[i]));
    // Passes false for a list that is the text's own, so the origin and document get copies of the
    // pointers.
    RegisterEntries(entries, origin, document, first, false);
}

// Answers the one object that stands for all equal documents in this file. The caller must go on
// with the answer and not with its argument, which may have become a stray that nothing fills.
TS_Document* TS_Engine::StoredDocument(TS_Document* document) {
    const auto stored = _documents.find(document);
    if (stored == _documents.end()) {
        _documents.insert(document);
        return document;
    }
    if (*stored != document &&
        std::find(_stray_documents.begin(), _stray_documents.end(), document) == _stray_documents.end())
        _stray_documents.push_back(document);
    // The stored document starts empty for the string being registered, without the lists of an
    // earlier string or text.
    document = *stored;
    document->_entries.clear();
    document->_text_entries = nullptr;
    document->_sentences.clear();
    return document;
}

void TS_Engine::RegisterEntries(std::vector<TS_TextEntry*>& entries, TS_Origin* origin, TS_Document* document,
                                unsigned start, bool whole) {
    const unsigned n = static_cast<unsigned>(entries.size());
    // Done before the test for an empty string, so that a document without a single token is still
    // in the store.
    if (document != nullptr) document = StoredDocument(document);
    // A string without tokens adds nothing more.
    if (start >= n) return;
    const auto first = entries.begin() + start;
    if (origin != nullptr) {
        // Both ends are included: a string that starts at 5 in a list that has grown to 9 gets
        // 5..8.
        origin->_first_index = static_cast<std::int32_t>(start);
        origin->_last_index = static_cast<std::int32_t>(n - 1);
        // For a text of one string a pointer to the whole list takes the place of a copy. The
        // pointer is good only as long as the caller's vector, which is why Clear drops it after
        // each text.
        if (whole && start == 0)
            origin->_text_entries = &entries;
        else
            origin->_entries.insert(origin->_entries.end(), first, entries.end());
    } else if (whole && start == 0) {
        _unnamed_text_entries = &entries;
    } else {
        _unnamed_entries.insert(_unnamed_entries.end(), first, entries.end());
    }
    if (document != nullptr) {
        if (whole && start == 0)
            document->_text_entries = &entries;
        else
            document->_entries.insert(document->_entries.end(), first, entries.end());
    }
    // The position where the current sentence began, or -1 when none is open. With starts at 2 and
    // 4 and an end at 6 the later start counts and the sentence is 4..6. Being local, it also
    // keeps a sentence from running on into the next string.
    std::int64_t open = -1;
    for (unsigned i = start; i < n; ++i) {
        TS_TextEntry* entry = entries[i];
        const TS_Element* element = entry->Element();
        if (element->HasFlag(TS_Element::StartOfSentenceFlag)) open = i;
        if (origin != nullptr) entry->CreateOriginSentimentEntry(origin);
        ++_stats.NElements;
        if (element->HasFlag(TS_Element::EndOfSentenceFlag)) {
            // An end mark without an open start is counted here but makes no sentence.
            ++_stats.NEndSentences;
            if (open >= 0) {
                TS_Sentence* sentence = AddSentence(entries, static_cast<unsigned>(open), i);
                if (document != nullptr) document->_sentences.push_back(sentence);
                open = -1;
                if (origin != nullptr) origin->AddSentence(*sentence);
            }
        }
        // Counted while the entries are made, so words that a delete list takes out later are
        // included.
        if (TS_NetBuilder::ValidNodeConcept(*entry)) ++_stats.NWords;
    }
}

// Positions count within the whole text's list, with both ends included. The engine's _sentences
// owns the new object, and a document just stores the pointer.
TS_Sentence* TS_Engine::AddSentence(std::vector<TS_TextEntry*>& entries, unsigned first, unsigned last) {
    TS_Sentence* sentence = new TS_Sentence(first, last);
    _sentences.push_back(sentence);
    // A stack that pairs clause marks like brackets. Starts at 2 and 5 with ends at 7 and 9 give
    // the clauses 5..7 and 2..9, the inner one first. An end without an open start is passed over,
    // and a start without an end makes no clause.
    std::vector<unsigned> opened;
    for (unsigned p = first; p <= last && p < entries.size(); ++p) {
        const TS_Element* element = entries[p]->Element();
        if (element->HasFlag(TS_Element::ClauseStartFlag)) {
            opened.push_back(p);
        } else if (element->HasFlag(TS_Element::ClauseEndFlag) && !opened.empty()) {
            sentence->AddClause(opened.back(), p);
            opened.pop_back();
        }
    }
    return sentence;
}

// ------------------------------------------------------------ direction

void TS_Engine::SetTextDirection(const std::vector<TS_Language::TS_Language_e>& languages,
                                 std::vector<TS_TextEntry*>& entries) {
    // A majority by number of languages, not by words. A tie keeps the order: one language of each
    // direction gives 1 to 1 and nothing is reversed.
    unsigned right = 0;
    unsigned left = 0;
    for (const TS_Language::TS_Language_e language : languages) {
        if (TS_LanguageDirection::Direction(language) == TS_Direction::RIGHT_TO_LEFT)
            ++right;
        else
            ++left;
    }
    if (right > left) {
        HV_LogLine() << "Reversing Text" << std::endl;
        MakeTextBackwards(entries);
    }
}

// Reverses the text and whatever refers to places in it. The entries are turned round first; then
// marks, sentences, origins and documents must follow, or their positions would point at the wrong
// words.
void TS_Engine::MakeTextBackwards(std::vector<TS_TextEntry*>& entries) {
    const std::uint32_t n = static_cast<std::uint32_t>(entries.size());
    std::reverse(entries.begin(), entries.end());
    for (TS_TextEntry* entry : entries) {
        // Elements with one of these marks keep their characters as they are and change their
        // place only.
        if (!entry->Element()->HasFlag(kNonWordMarks)) {
            TS_Element* element = &entry->WritableElement();
            // A new text clears an element's marks: keep them (the lower-case
            // bookkeeping bit stays the element's own).
            const std::uint32_t marks = element->Flags() & ~TS_Element::OwnsLowerFlag;
            element->Reverse();
            // The lower-case bit is taken from the element as it is after Reverse, the other marks
            // from before it.
            element->SetFlags(marks | (element->Flags() & TS_Element::OwnsLowerFlag));
            // The entry's concept text follows its element.
            entry->MakeMetaText();
        }
        // Marks read in list order now stand where the new order needs them.
        SwapMarks(*entry, TS_Element::StartOfSentenceFlag, TS_Element::EndOfSentenceFlag);
        SwapMarks(*entry, TS_Element::ClauseStartFlag, TS_Element::ClauseEndFlag);
    }
    for (TS_Sentence* sentence : _sentences) MirrorSentence(*sentence, n);
    std::reverse(_sentences.begin(), _sentences.end());
    for (TS_Origin* origin : _origins) {
        // A list that is the text's own was reversed with it.
        if (origin->_text_entries == nullptr) std::reverse(origin->_entries.begin(), origin->_entries.end());
        // An index below 0 means that no range has been set. In a text of 8 entries the range 0..2
        // becomes 5..7.
        if (origin->_first_index >= 0 && origin->_last_index >= 0) {
            const std::int32_t first = origin->_first_index;
            const std::int32_t last = origin->_last_index;
            origin->_first_index = static_cast<std::int32_t>(n) - 1 - last;
            origin->_last_index = static_cast<std::int32_t>(n) - 1 - first;
        }
        // The origin's sentences are mirrored over the length of the origin's own list, while the
        // engine's sentences above use the length of the whole text.
        const std::uint32_t m = static_cast<std::uint32_t>(origin->Entries().size());
        for (TS_Sentence* sentence : origin->_sentences) MirrorSentence(*sentence, m);
        std::reverse(origin->_sentences.begin(), origin->_sentences.end());
    }
    for (TS_Document* document : _documents) {
        if (document->_text_entries == nullptr) std::reverse(document->_entries.begin(), document->_entries.end());
        // Turns round the order alone: these are the same sentence objects as in _sentences,
        // already mirrored above, and a second mirroring would undo the first.
        std::reverse(document->_sentences.begin(), document->_sentences.end());
    }
    // When the unnamed list is the text's own, this one is empty and the reversal at the top has
    // already done the work.
    std::reverse(_unnamed_entries.begin(), _unnamed_entries.end());
}

// ------------------------------------------------------------ thesauri

void TS_Engine::ApplyThesauri(std::vector<TS_TextEntry*>& entries) {
    if (entries.empty()) return;
    HV_StepLine() << "n origins=" << _origins.size() << std::endl;
    // A thesaurus sees the entries of one origin at a time, so a match cannot reach across two
    // origins.
    for (TS_Origin* origin : _origins) ApplyThesaurusStages(origin->Entries());
    // The pointer is set when the text is a single string without a named origin; otherwise the
    // collected copy is used.
    std::vector<TS_TextEntry*>& unnamed = _unnamed_text_entries != nullptr ? *_unnamed_text_entries : _unnamed_entries;
    if (!unnamed.empty()) ApplyThesaurusStages(unnamed);
}

// Each stage works on what the stages before it have left, so changing the order can change the
// concepts that come out. Translation comes last and sees the results of the other six.
void TS_Engine::ApplyThesaurusStages(std::vector<TS_TextEntry*>& entries) {
    ApplyDomainThesaurus(entries);
    ApplyUniversalRXThesaurus(entries);
    ApplyUniversalThesaurus(entries);
    ApplyAgentGeneralizationThesaurus(entries);
    ApplyProNounReplacement(entries);
    ApplyEmoticonThesaurus(entries);
    ApplyTranslationThesaurus(entries);
}

void TS_Engine::ApplyDomainThesaurus(std::vector<TS_TextEntry*>& entries) {
    for (TS_Thesaurus* thesaurus : TS_Settings::_dthes)
        if (thesaurus != nullptr) thesaurus->Apply(*this, entries);
}

void TS_Engine::ApplyUniversalRXThesaurus(std::vector<TS_TextEntry*>& entries) {
    std::vector<TS_RXThreadThesaurus*> thesauri;
    try {
        // Fills the list with thesauri that belong to this call. It stands inside the try so that
        // those already listed are also deleted if it throws halfway.
        TS_Settings::RXUniversalThesaurus(thesauri);
        for (TS_RXThreadThesaurus* thesaurus : thesauri) thesaurus->Apply(*this, entries);
    } catch (...) {
        for (TS_RXThreadThesaurus* thesaurus : thesauri) delete thesaurus;
        throw;
    }
    for (TS_RXThreadThesaurus* thesaurus : thesauri) delete thesaurus;
}

void TS_Engine::ApplyUniversalThesaurus(std::vector<TS_TextEntry*>& entries) {
    TS_Settings::UniversalThesaurus()->Apply(*this, entries);
}

void TS_Engine::ApplyAgentGeneralizationThesaurus(std::vector<TS_TextEntry*>& entries) {
    TS_Settings::_agthes.Apply(*this, entries);
}

void TS_Engine::ApplyProNounReplacement(std::vector<TS_TextEntry*>& entries) {
    for (TS_ProNouns* pronouns : TS_Settings::_pro_nouns)
        if (pronouns != nullptr) pronouns->Apply(*this, entries);
}

void TS_Engine::ApplyEmoticonThesaurus(std::vector<TS_TextEntry*>& entries) {
    TS_Settings::EmoticonThesaurus()->Apply(*this, entries);
}

void TS_Engine::ApplyTranslationThesaurus(std::vector<TS_TextEntry*>& entries) {
    for (TS_TranslationThesaurus* thesaurus : TS_Settings::_transthes) {
        if (thesaurus == nullptr) {
            HV_LogLine() << "No Translation Thesaurus Available" << std::endl;
            // A null in the list ends the whole step; the entries after it are not applied.
            return;
        }
        thesaurus->Apply(*this, entries);
    }
}

// Works on the whole text at once, whereas ApplyThesauri goes origin by origin.
void TS_Engine::ApplyTranslationDeleteThesaurus(std::vector<TS_TextEntry*>& entries) {
    for (TS_TranslationDeleteThesaurus* member : TS_Settings::_transdelthes) {
        if (member == nullptr) {
            HV_LogLine() << "No translation delete Thesaurus Available" << std::endl;
            continue;
        }
        member->Thesaurus().Apply(*this, entries);
    }
}

// ------------------------------------------------------------ delete lists

void TS_Engine::ApplyDeleteLists(std::vector<TS_TextEntry*>& entries) {
    // The universal lists first, then the numbers, then the domain lists, each on what the step
    // before has left.
    ApplyUniversalDelete(entries);
    TS_NumberRemover::Apply(*this, entries);
    ApplyDomainDelete(entries);
}

void TS_Engine::ApplyUniversalDelete(std::vector<TS_TextEntry*>& entries) {
    HV_StepLine log;
    if (TS_Settings::_udel.empty()) {
        log << "No Universal Delete List Available" << std::endl;
        return;
    }
    std::int64_t start = WallSeconds();
    for (TS_DeleteList* list : TS_Settings::_udel)
        if (list != nullptr) list->Apply(*this, entries);
    {
        std::lock_guard<std::mutex> guard(_mtx);
        log << "Universal Delete List Applied " << (WallSeconds() - start) << " seconds" << std::endl;
    }
    start = WallSeconds();
    if (TS_Settings::_rxudel.empty()) {
        log << "No Universal Delete List Available" << std::endl;
        return;
    }
    for (TS_RXDeleteList* list : TS_Settings::_rxudel)
        if (list != nullptr) list->Apply(*this, entries);
}

// The plain lists run before the regular expression lists.
void TS_Engine::ApplyDomainDelete(std::vector<TS_TextEntry*>& entries) {
    for (TS_DeleteList* list : TS_Settings::_ddel)
        if (list != nullptr) list->Apply(*this, entries);
    for (TS_RXDeleteList* list : TS_Settings::_rxddel)
        if (list != nullptr) list->Apply(*this, entries);
}

// ------------------------------------------------------------ networks

void TS_Engine::GenerateNetworks(std::vector<TS_TextEntry*>& entries) {
    HV_LogLine log;
    const std::int64_t start = WallSeconds();
    TS_NetBuilder builder;
    // The networks are built only if a meta or semantic output was asked for. Otherwise the empty
    // builder goes on to WriteNetworks, which runs either way.
    if (TS_NetParser::HasNetworkType(TS_OutputFile::META) || TS_NetParser::HasNetworkType(TS_OutputFile::SEMANTIC)) {
        log << "Building Networks" << std::endl;
        builder.BuildNetworks(*this, entries);
    } else {
        log << "Skipping network generation, no meta or semantic network" << std::endl;
    }
    {
        std::lock_guard<std::mutex> guard(_mtx);
        log << "Networks Generated " << (WallSeconds() - start) << " seconds" << std::endl;
    }
    WriteNetworks(entries, builder);
}

void TS_Engine::WriteNetworks(std::vector<TS_TextEntry*>& entries, TS_NetBuilder& builder) {
    const std::int64_t start = WallSeconds();
    TS_NetParser::WriteNetworks(*this, entries, builder);
    // Locked after the writing is done, so that engines hold each other up for the log line and
    // not for the output itself.
    std::lock_guard<std::mutex> guard(_mtx);
    HV_StepLine() << "Networks Written" << (WallSeconds() - start) << " seconds" << std::endl;
}

// ------------------------------------------------------------ reset and outputs

void TS_Engine::Reset(bool keepFile) {
    HV_StepLine() << "***************** Reseting Engine ******************* " << std::endl;
    Clear(keepFile);
}

// With keepFile true it ends a text, otherwise the whole file. Sentences, origins, statistics and
// text thesaurus entries go in both cases. The documents are emptied but kept between texts, so
// that a later text with an equal document finds the stored one.
void TS_Engine::Clear(bool keepFile) {
    std::lock_guard<std::mutex> guard(_reset_mtx);
    for (TS_Sentence* sentence : _sentences) delete sentence;
    _sentences.clear();
    delete _concept_stats;
    _concept_stats = nullptr;
    for (TS_Origin* origin : _origins) delete origin;
    _origins.clear();
    for (TS_Origin* origin : _unnamed_origins) delete origin;
    _unnamed_origins.clear();
    _unnamed_entries.clear();
    _unnamed_text_entries = nullptr;
    _cur_origin = nullptr;
    // Only the pointers go; the texts are not the engine's to delete.
    _input_texts.clear();
    _cur_input_text = nullptr;
    // Back to zero, so UpdateStats must have taken the counts before this.
    _stats = TS_Stats();
    // The text's entries are gone: the entries made for them go too, and no
    // document keeps pointing at them.
    ReleaseTextThesaurusEntries();
    for (TS_Document* document : _documents) {
        document->_entries.clear();
        document->_text_entries = nullptr;
        document->_sentences.clear();
    }
    if (!keepFile) {
        _input_file = nullptr;
        for (TS_Document* document : _documents) delete document;
        _documents.clear();
        for (TS_Document* document : _stray_documents) delete document;
        _stray_documents.clear();
        // Set to null only here, because between texts the documents it may point at are still
        // alive.
        _cur_document = nullptr;
    }
}

// Failures are thrown on as a TS_Exception. For one that already was, the new message names the
// output type alone, so the cause is logged first.
void TS_Engine::AddOutputFile(const TS_OutputFile::TS_OutputType_e& type) {
    HV_LogLine log;
    if (_input_file == nullptr) throw TS_Exception(__LINE__, __FILE__, "Failed to add output file %u", unsigned(type));
    try {
        _input_file->AddOutputFile(*this, type);
    } catch (const TS_Exception& e) {
        log << e;
        throw TS_Exception(__LINE__, __FILE__, "Failed to add output file %u", static_cast<unsigned>(type));
    } catch (const std::exception& e) {
        throw TS_Exception(__LINE__, __FILE__, "STD Exceptipon %s", e.what());
    } catch (...) {
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

// Handles failures as AddOutputFile does and changes nothing in the engine.
HV_String TS_Engine::OutputPath(const TS_OutputFile::TS_OutputType_e& type) {
    HV_LogLine log;
    if (_input_file == nullptr) throw TS_Exception(__LINE__, __FILE__, "Failed to get output path %u", unsigned(type));
    try {
        return _input_file->OutputPath(type);
    } catch (const TS_Exception& e) {
        log << e;
        throw TS_Exception(__LINE__, __FILE__, "Failed to get output path %u", static_cast<unsigned>(type));
    } catch (const std::exception& e) {
        throw TS_Exception(__LINE__, __FILE__, "STD Exceptipon %s", e.what());
    } catch (...) {
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

// ------------------------------------------------------------ sentiment

void TS_Engine::CalculateSentimentScores(std::vector<TS_TextEntry*>& entries) {
    HV_StepLine() << "Calculating Sentiment Scores --- " << std::endl;
    delete _concept_stats;
    // Null before the new object is made: if that throws, the Clear that follows would otherwise
    // delete the old one a second time.
    _concept_stats = nullptr;
    _concept_stats = new TS_ConceptStats();
    _concept_stats->Initialize(*this, entries, true, true);

    // First the overall scores, with no origin given, then one pass for each named origin. The
    // averaging below reads the per-origin records and replaces the overall values.
    TS_Sentiment::BuildSentimentScore(*this, entries, nullptr);
    for (TS_Origin* origin : _origins) {
        origin->BuildUniqueConcepts();
        TS_Sentiment::BuildSentimentScore(*this, entries, origin);
    }

    // Concept averaging: the scored entries grouped by node class and text.
    // Each group's per-origin records are summed in the order of its entries
    // (and, within an entry, of the origins), then every entry of the group
    // takes the means. A group is a run of the scored entries sorted by a
    // hash of their class and text, then by the class and text themselves,
    // then by their place in the text: so a run keeps its entries' order,
    // and it needs no table of groups allocated entry by entry. Eight bytes
    // an entry (its place in the list, which the store bounds to 32 bits,
    // and the hash), room for the scored ones only and a sort in place: of a
    // long text this list is a large part of the peak.
    struct Keyed {
        std::uint32_t place;
        std::uint32_t hash;
    };
    // Counted in a pass of its own, so that the reservation below fits exactly and the list does
    // not grow by copying.
    const std::size_t scoredCount = static_cast<std::size_t>(std::count_if(
        entries.begin(), entries.end(), [](const TS_TextEntry* entry) { return TS_Sentiment::ShouldScore(*entry); }));
    if (scoredCount > std::numeric_limits<std::uint32_t>::max() ||
        entries.size() > std::numeric_limits<std::uint32_t>::max())
        throw TS_Exception(__LINE__, __FILE__, "A text of %zu scored words is more than the sentiment step counts",
                           scoredCount);
    std::vector<Keyed> scored;
    scored.reserve(scoredCount);
    const TS_TextEntryOntologyHash hash;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TS_TextEntry* entry = entries[i];
        if (!TS_Sentiment::ShouldScore(*entry)) continue;
        // Logged and no more: the entry stays in its group. RegisterEntries makes these records
        // for entries with a named origin, so those of an unnamed one have none from there.
        if (entry->OriginSentimentCount() == 0)
            HV_LogLine() << "WHY IS ORIGIN SENTIMENT MAP NULL for:" << static_cast<const void*>(entry) << std::endl;
        // The hash is cut to 32 bits, so different concepts may share one; the loop after the sort
        // separates them.
        scored.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(hash(entry))});
    }
    // By hash and place, which the list holds itself; then the runs of one
    // hash whose entries differ in class or text (a collision, rare) by
    // those, each keeping its place order: the order of a sort by all four,
    // without reading the entries at every comparison.
    std::sort(scored.begin(), scored.end(),
              [](const Keyed& a, const Keyed& b) { return a.hash != b.hash ? a.hash < b.hash : a.place < b.place; });
    const TS_TextEntryOntologyCompare same;
    // Orders by class, then by text. For two entries of one concept it answers false both ways,
    // which leaves their order to the stable sort.
    const auto before = [&entries](const Keyed& a, const Keyed& b) {
        const TS_TextEntry& x = *entries[a.place];
        const TS_TextEntry& y = *entries[b.place];
        const auto at = x.Ontology().Type();
        const auto bt = y.Ontology().Type();
        if (at != bt) return at < bt;
        return x.Element()->Text().compare(y.Element()->Text()) < 0;
    };
    // If places 3, 5 and 8 share a hash but hold the concepts a, b and a, the run is mixed and is
    // sorted to 3, 8 and 5, so that both a's stand together. A run whose entries all equal its
    // first one is left alone.
    for (std::size_t first = 0; first < scored.size();) {
        std::size_t end = first + 1;
        bool mixed = false;
        for (; end < scored.size() && scored[end].hash == scored[first].hash; ++end)
            mixed = mixed || !same(entries[scored[end].place], entries[scored[first].place]);
        if (mixed)
            std::stable_sort(scored.begin() + static_cast<std::ptrdiff_t>(first),
                             scored.begin() + static_cast<std::ptrdiff_t>(end), before);
        first = end;
    }
    // Records are summed in the order of the origins, so that the sums do not
    // depend on where the origins happen to be allocated.
    std::unordered_map<const TS_Origin*, std::size_t> originOrder;
    for (std::size_t i = 0; i < _origins.size(); ++i) originOrder.emplace(_origins[i], i);
    std::vector<std::pair<std::size_t, const TS_TextEntrySentiment*>> records;
    for (std::size_t first = 0; first < scored.size();) {
        std::size_t end = first + 1;
        // Equal hashes are not enough here: after a collision two groups with the same hash stand
        // next to each other.
        while (end < scored.size() && scored[end].hash == scored[first].hash &&
               same(entries[scored[end].place], entries[scored[first].place]))
            ++end;
        double scores = 0;
        double uncertainties = 0;
        std::size_t count = 0;
        for (std::size_t k = first; k < end; ++k) {
            // Without per-origin records the entry adds nothing.
            const TS_TextEntry& entry = *entries[scored[k].place];
            if (entry.OriginSentimentCount() == 0) continue;
            records.clear();
            entry.ForEachOriginSentiment([&](const TS_Origin* origin, const TS_TextEntrySentiment& record) {
                const auto at = originOrder.find(origin);
                // An origin that is not in the engine's list sorts behind those that are.
                records.emplace_back(at == originOrder.end() ? std::numeric_limits<std::size_t>::max() : at->second,
                                     &record);
            });
            // One record (an entry of one origin) is in order already.
            if (records.size() > 1)
                std::stable_sort(records.begin(), records.end(),
                                 [](const auto& x, const auto& y) { return x.first < y.first; });
            for (const auto& record : records) {
                scores += record.second->Score();
                uncertainties += record.second->Uncertainty();
                // Counts records, not entries. If one entry has records of 0.5 and 1.0 and another
                // has one of 0.0, the sum 1.5 over 3 gives both entries 0.5.
                ++count;
            }
        }
        // A group without any per-origin record keeps its overall values.
        if (count > 0) {
            const double n = static_cast<double>(count);
            for (std::size_t k = first; k < end; ++k) {
                // Also set on entries of the group that have no records of their own. The null
                // stands for the overall value, as in the first BuildSentimentScore call above.
                entries[scored[k].place]->SetSentimentScore(scores / n, nullptr);
                entries[scored[k].place]->SetUncertainty(uncertainties / n, nullptr);
            }
        }
        first = end;
    }
}

// Takes over the entry, which must come from new and be added once, and keeps it until the current
// text is cleared. A null is refused with an exception.
void TS_Engine::AddTextThesaurusEntry(TS_ThesaurusEntry* entry) {
    if (entry == nullptr) throw TS_Exception(__LINE__, __FILE__, "Cannot keep a null thesaurus entry");
    _text_thesaurus_entries.push_back(entry);
}

// The list is emptied after the deletes, so a further call finds nothing left to free.
void TS_Engine::ReleaseTextThesaurusEntries() {
    for (TS_ThesaurusEntry* entry : _text_thesaurus_entries) delete entry;
    _text_thesaurus_entries.clear();
}

// Throws where no text is current, so callers need not test the answer for null. That is the case
// before the first text and after each Clear.
TS_InputText* TS_Engine::CurInputText() const {
    if (_cur_input_text == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "No current input text!  This shouldn't have been called.");
    return _cur_input_text;
}

// Refuses null, so within a text the pointer stays set; Clear is what puts it back to null.
void TS_Engine::SetCurInputText(TS_InputText* text) {
    if (text == nullptr) throw TS_Exception(__LINE__, __FILE__, "Cannot set the current input text to null");
    _cur_input_text = text;
}

}  // namespace halvorn
