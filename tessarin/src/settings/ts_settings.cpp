/*
 * Holds the run's configuration in static members: flags, file paths and lists of thesauri, delete
 * lists and other language resources. The Add functions fill the lists in two ways: the plain
 * universal, emoticon and domain thesauri are recorded as a path with an encrypted flag, while the
 * other kinds are constructed at once and kept as raw pointers. Two shared thesauri are made on
 * first request under a mutex and freed at program exit. Other functions set the run mode, find
 * the program's folder, pick an idle loader and log what was registered. The Add functions take no
 * lock, so they must not run while another thread uses the same lists.
 */
#include "tessarin/settings/ts_settings.h"

#include <unistd.h>

#include <memory>
#include <ostream>

#include "hv_utils/hv_logger.h"
#include "tessarin/thesauri/ts_agent_generalization_thesaurus.h"
#include "tessarin/thesauri/ts_delete_list.h"
#include "tessarin/thesauri/ts_emoticon_thesaurus.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/output/ts_input_text_writer.h"
#include "tessarin/language/ts_document_bound.h"
#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/language/ts_pro_nouns.h"
#include "tessarin/thesauri/ts_rx_thesaurus.h"
#include "tessarin/settings/ts_settings_constants.h"
#include "tessarin/settings/ts_support_file_loader.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/thesauri/ts_translation_delete_list.h"
#include "tessarin/thesauri/ts_translation_thesaurus.h"
#include "tessarin/language/ts_typos.h"

namespace halvorn {

// 0 is the default mode and 1 the standalone mode; SetMode assigns no other value.
std::int32_t TS_Settings::_mode = 0;
std::int32_t TS_Settings::_n_threads = -1;
std::int32_t TS_Settings::_sentiment_window = 3;
bool TS_Settings::_detect_languages = true;
bool TS_Settings::_enable_proper_name_permutations = true;
bool TS_Settings::_enable_case_sensitive_thesaurus = false;
bool TS_Settings::_concepts_of_interest_case_sensitive = false;
bool TS_Settings::_remove_possessives = true;
bool TS_Settings::_add_twitter_handles_as_agents = true;
bool TS_Settings::_intermediate_results = false;
bool TS_Settings::_enable_agent_replace_pro_nouns = false;
std::uint64_t TS_Settings::_document_word_limit = TS_DocumentWordBound::kDefaultLimit;
bool TS_Settings::_verbose_log = false;
// Null until SetWriteInputText makes a writer; that function also deletes the one it replaces.
TS_InputTextWriter* TS_Settings::_input_text_writer = nullptr;

TS_AgentGeneralizationThesaurus TS_Settings::_agthes;

// These three lists hold descriptions (path and encrypted flag), so adding to them constructs no
// thesaurus. The pointer lists below hold constructed objects.
std::vector<TS_Settings::Thes> TS_Settings::_uts;
std::vector<TS_Settings::Thes> TS_Settings::_emots;
std::vector<TS_Settings::Thes> TS_Settings::_dts;
// Filled on demand by UniversalThesaurus, which hands out the front entry. An object put here is
// deleted at program exit, so it must come from new and have no other owner.
std::vector<TS_Thesaurus*> TS_Settings::_uthes;
std::vector<TS_EmoticonThesaurus*> TS_Settings::_emot_thes;
std::vector<TS_Thesaurus*> TS_Settings::_dthes;
std::vector<TS_TranslationThesaurus*> TS_Settings::_transthes;
std::vector<TS_TranslationDeleteThesaurus*> TS_Settings::_transdelthes;
std::vector<TS_RXThesaurus*> TS_Settings::_rxuthes;
std::vector<TS_DeleteList*> TS_Settings::_udel;
// Every pointer added here is also in _udel. Deleting through both lists would free the same
// object twice.
std::vector<TS_TranslationDeleteList*> TS_Settings::_utransdel;
std::vector<TS_RXDeleteList*> TS_Settings::_rxudel;
// Mixes domain lists with time delete lists; the UNIVERSAL or DOMAIN value given at construction
// tells them apart.
std::vector<TS_DeleteList*> TS_Settings::_ddel;
std::vector<TS_RXDeleteList*> TS_Settings::_rxddel;
std::vector<TS_Typos*> TS_Settings::_typos;
std::vector<TS_Typos*> TS_Settings::_contraction_expansions;
std::vector<TS_LanguageCommonWords*> TS_Settings::_language_common_words;
std::vector<TS_ProNouns*> TS_Settings::_pro_nouns;
std::vector<TS_ConceptsOfInterest*> TS_Settings::_concepts_of_interest;

// Covers the check and the insertion in the two shared thesaurus accessors. It does not protect
// the thesauri themselves once a pointer has been returned.
std::mutex TS_Settings::_shared_thesaurus_mtx;

namespace {

// Defined after the lists, so destroyed before them at program exit: the
// shared thesauri the accessors made are released rather than left behind.
struct SharedThesauriRelease {
    // The vectors hold raw pointers, so their own destructors would free no thesaurus. Statics of
    // one source file are destroyed in reverse order of definition; moving this object above the
    // lists would make it walk vectors that are already gone. Clearing after the deletes leaves no
    // dangling pointers behind.
    ~SharedThesauriRelease() {
        for (TS_Thesaurus* t : TS_Settings::_uthes) delete t;
        TS_Settings::_uthes.clear();
        for (TS_EmoticonThesaurus* t : TS_Settings::_emot_thes) delete t;
        TS_Settings::_emot_thes.clear();
    }
} g_shared_thesauri_release;

}  // namespace

// Creates the thesaurus on the first call and returns the same front entry afterwards. The caller
// gets a borrowed pointer and must not delete it, because the release object above does so at
// exit.
TS_Thesaurus* TS_Settings::UniversalThesaurus() {
    // Held across both the emptiness test and the insertion. Without it, two threads could each
    // see an empty list and each create a thesaurus.
    std::lock_guard<std::mutex> lock(_shared_thesaurus_mtx);
    if (_uthes.empty()) _uthes.push_back(new TS_Thesaurus(TS_UNIVERSAL_THESAURUS));
    return _uthes.front();
}

// Works like UniversalThesaurus and shares its mutex, so a first call to one waits while the other
// is still constructing. Neither constructor may call back into these accessors, since a
// std::mutex cannot be locked twice by one thread.
TS_EmoticonThesaurus* TS_Settings::EmoticonThesaurus() {
    std::lock_guard<std::mutex> lock(_shared_thesaurus_mtx);
    if (_emot_thes.empty()) _emot_thes.push_back(new TS_EmoticonThesaurus());
    return _emot_thes.front();
}

// ------------------------------------------------------------- recording

void TS_Settings::AddUniversalThesaurus(const HV_String& path, bool encrypted) { _uts.push_back({path, encrypted}); }

void TS_Settings::AddUniversalEmoticonThesaurus(const HV_String& path, bool encrypted) {
    _emots.push_back({path, encrypted});
}

// Domain files are never stored encrypted.
void TS_Settings::AddDomainThesaurus(const HV_String& path) { _dts.push_back({path, false}); }

// The object is constructed here rather than recorded as a path, so an exception from its
// constructor reaches the caller and nothing is added.
void TS_Settings::AddUniversalDeleteList(const HV_String& path, bool encrypted) {
    _udel.push_back(new TS_DeleteList(path, TS_DeleteList::UNIVERSAL, encrypted));
}

// Loaded and applied with the domain lists; its matches count as universal deletions.
void TS_Settings::AddTimeDeleteList(const HV_String& path, bool encrypted) {
    _ddel.push_back(new TS_DeleteList(path, TS_DeleteList::UNIVERSAL, encrypted));
}

void TS_Settings::AddDomainDeleteList(const HV_String& path) {
    _ddel.push_back(new TS_DeleteList(path, TS_DeleteList::DOMAIN, false));
}

void TS_Settings::AddRXUniversalDeleteList(const HV_String& path, bool encrypted) {
    HV_LogLine() << "Adding new rx universal delete @ " << path << std::endl;
    _rxudel.push_back(new TS_RXDeleteList(path, encrypted, TS_DeleteList::UNIVERSAL));
}

void TS_Settings::AddRXDomainDeleteList(const HV_String& path) {
    _rxddel.push_back(new TS_RXDeleteList(path, false, TS_DeleteList::DOMAIN));
}

// One object in two lists: _udel owns it, _utransdel only refers to it.
void TS_Settings::AddUniversalTranslationDeleteList(const HV_String& path, bool encrypted,
                                                    const std::vector<HV_String>& columns) {
    HV_LogLine() << std::endl;
    // The unique_ptr keeps the object owned until both lists have room for it, so a failed
    // allocation in either reserve frees it.
    std::unique_ptr<TS_TranslationDeleteList> list(
        new TS_TranslationDeleteList(path, TS_DeleteList::UNIVERSAL, encrypted, columns));
    // With capacity reserved in both vectors, the two insertions below cannot throw. The object
    // therefore ends up in both lists or in neither.
    _udel.reserve(_udel.size() + 1);
    _utransdel.reserve(_utransdel.size() + 1);
    _udel.push_back(list.get());
    // Ownership is given up in the last step, after _udel already holds the pointer.
    _utransdel.push_back(list.release());
}

void TS_Settings::AddUniversalRXThesaurus(const HV_String& path, bool encrypted, const TS_Ontology& ontology,
                                          const TS_UString& id) {
    // Takes just the type from the given ontology and pairs it with the separate id; any id the
    // ontology itself carries is not passed on.
    _rxuthes.push_back(new TS_RXThesaurus(path, encrypted, TS_Ontology(ontology.Type(), id)));
}

namespace {

// The thesauri of the translation family that are applied as delete thesauri.
void AddDeleteThesaurus(TS_ThesaurusType kind, const HV_String& path, bool encrypted,
                        const std::vector<HV_String>& conceptTo, const std::vector<HV_String>& conceptFrom) {
    // Construction comes first, so a constructor that throws leaves the list unchanged.
    std::unique_ptr<TS_TranslationDeleteThesaurus> thesaurus(
        new TS_TranslationDeleteThesaurus(kind, path, encrypted, conceptTo, conceptFrom));
    TS_Settings::_transdelthes.push_back(thesaurus.get());
    // Released only after the insertion has succeeded. If push_back throws, the unique_ptr still
    // owns the thesaurus and deletes it; releasing earlier would leak it. The other Add functions
    // with a unique_ptr follow the same order.
    thesaurus.release();
}

// Counterpart of AddDeleteThesaurus for thesauri that are not applied as deletes: the object goes
// to _transthes instead of _transdelthes. The kind is stored in the object, so one list can hold
// several kinds.
void AddPlainTranslationThesaurus(TS_ThesaurusType kind, const HV_String& path, bool encrypted,
                                  const std::vector<HV_String>& conceptTo, const std::vector<HV_String>& conceptFrom) {
    std::unique_ptr<TS_TranslationThesaurus> thesaurus(
        new TS_TranslationThesaurus(kind, path, encrypted, conceptTo, conceptFrom, false));
    TS_Settings::_transthes.push_back(thesaurus.get());
    thesaurus.release();
}

}  // namespace

void TS_Settings::AddTranslationThesaurus(const HV_String& path, bool encrypted,
                                          const std::vector<HV_String>& conceptTo,
                                          const std::vector<HV_String>& conceptFrom, bool deleteSwitch) {
    // The switch changes the class and the list, not the kind: with true the file becomes an entry
    // of _transdelthes, with false one of _transthes, and both carry TS_TRANSLATION_THESAURUS.
    if (deleteSwitch)
        AddDeleteThesaurus(TS_TRANSLATION_THESAURUS, path, encrypted, conceptTo, conceptFrom);
    else
        AddPlainTranslationThesaurus(TS_TRANSLATION_THESAURUS, path, encrypted, conceptTo, conceptFrom);
}

// Modulator, connector, negation, stop word and affect thesauri always take the delete route;
// there is no switch as in AddTranslationThesaurus.
void TS_Settings::AddModulatorThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                        const std::vector<HV_String>& conceptFrom) {
    AddDeleteThesaurus(TS_MODULATOR_THESAURUS, path, encrypted, conceptTo, conceptFrom);
}

void TS_Settings::AddConnectorThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                        const std::vector<HV_String>& conceptFrom) {
    AddDeleteThesaurus(TS_CONNECTOR_THESAURUS, path, encrypted, conceptTo, conceptFrom);
}

void TS_Settings::AddNegationThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                       const std::vector<HV_String>& conceptFrom) {
    AddDeleteThesaurus(TS_NEGATION_THESAURUS, path, encrypted, conceptTo, conceptFrom);
}

void TS_Settings::AddStopWordsThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                        const std::vector<HV_String>& conceptFrom) {
    AddDeleteThesaurus(TS_STOP_WORDS_THESAURUS, path, encrypted, conceptTo, conceptFrom);
}

void TS_Settings::AddAffectThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                     const std::vector<HV_String>& conceptFrom) {
    AddDeleteThesaurus(TS_AFFECT_THESAURUS, path, encrypted, conceptTo, conceptFrom);
}

// Absolutist, abusive and exclusive thesauri take the plain route, so they land in _transthes next
// to ordinary translation thesauri and differ from them by kind.
void TS_Settings::AddAbsolutistThesaurus(const HV_String& path, bool encrypted,
                                         const std::vector<HV_String>& conceptTo,
                                         const std::vector<HV_String>& conceptFrom) {
    AddPlainTranslationThesaurus(TS_ABSOLUTIST_THESAURUS, path, encrypted, conceptTo, conceptFrom);
}

void TS_Settings::AddAbusiveThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                      const std::vector<HV_String>& conceptFrom) {
    AddPlainTranslationThesaurus(TS_ABUSIVE_THESAURUS, path, encrypted, conceptTo, conceptFrom);
}

void TS_Settings::AddExclusiveThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                        const std::vector<HV_String>& conceptFrom) {
    AddPlainTranslationThesaurus(TS_EXCLUSIVE_THESAURUS, path, encrypted, conceptTo, conceptFrom);
}

void TS_Settings::AddTypos(const HV_String& path, bool encrypted) {
    HV_LogLine() << "Adding typo:" << path << std::endl;
    std::unique_ptr<TS_Typos> typos(new TS_Typos(path, encrypted));
    _typos.push_back(typos.get());
    typos.release();
}

// Uses the same class as AddTypos. The list alone says whether an entry is a typo file or a
// contraction file, so the two must not be merged.
void TS_Settings::AddContractionExpansionList(const HV_String& path, bool encrypted) {
    std::unique_ptr<TS_Typos> list(new TS_Typos(path, encrypted));
    _contraction_expansions.push_back(list.get());
    list.release();
}

void TS_Settings::AddLanguageCommonWords(const HV_String& path, bool encrypted) {
    HV_LogLine() << "Adding Language Common Words:" << path << std::endl;
    std::unique_ptr<TS_LanguageCommonWords> words(new TS_LanguageCommonWords(path, encrypted));
    _language_common_words.push_back(words.get());
    words.release();
}

void TS_Settings::AddProNouns(const HV_String& path, bool encrypted, const std::vector<HV_String>& languages) {
    std::unique_ptr<TS_ProNouns> pronouns(new TS_ProNouns(path, encrypted, languages));
    _pro_nouns.push_back(pronouns.get());
    pronouns.release();
}

void TS_Settings::AddConceptsOfInterest(const TS_ConceptsOfInterest::TS_ConceptsOfInterestSearchType_e& searchType,
                                        const HV_String& path) {
    std::unique_ptr<TS_ConceptsOfInterest> list(new TS_ConceptsOfInterest(searchType, path, false));
    _concepts_of_interest.push_back(list.get());
    list.release();
}

// ------------------------------------------------------------- other members

void TS_Settings::SetWriteInputText(bool useConceptTo, bool ignoreDeletes) {
    delete _input_text_writer;
    // Cleared before the new writer is built: if construction throws, the pointer is null rather
    // than dangling, and a later call can delete it harmlessly.
    _input_text_writer = nullptr;
    _input_text_writer = new TS_InputTextWriter(useConceptTo, ignoreDeletes);
}

// The comparison is an exact one on the std::string contents, so a different case or a stray space
// counts as unrecognized. Such a value is logged and resets the mode to 0, even if an earlier call
// had chosen standalone.
void TS_Settings::SetMode(const HV_String& mode) {
    if (static_cast<const std::string&>(mode) == static_cast<const std::string&>(g_sf_mode_standalone)) {
        _mode = 1;
        return;
    }
    HV_LogLine() << mode << " is not a recognized mode!  Reverting to default mode." << std::endl;
    _mode = 0;
}

void TS_Settings::Validate() {}

// Asks the Linux /proc file system for the running executable, then leaves the cutting and the
// error handling to the overload below. An empty path is passed on when the link cannot be read,
// and that overload then throws.
HV_String TS_Settings::TessarinPath() {
    char buffer[2048];
    // readlink cuts a long path without reporting it and writes no terminator. A result that fills
    // the 2047 bytes offered may be incomplete, so the longest accepted path is 2046 bytes, and
    // the length is passed on explicitly.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    // A path that does not fit (or cannot be had) counts as none.
    const HV_String path = n > 0 && static_cast<std::size_t>(n) < sizeof(buffer) - 1
                               ? HV_String(buffer, static_cast<unsigned>(n))
                               : HV_String();
    return TessarinPath(path);
}

// Returns the folder without its trailing slash: for "/opt/ts/tessarin" the last slash is at 7 and
// the result is "/opt/ts". An empty path, a name without a slash and a program directly under the
// root, such as "/tessarin" with its slash at 0, all end in the exception.
HV_String TS_Settings::TessarinPath(const HV_String& executable) {
    const std::size_t sep = executable.rfind('/');
    if (sep != std::string::npos && sep != 0) return HV_String(executable.substr(0, sep));
    HV_LogLine() << "TS Path invalid with path=" << executable << " ... sep =" << "/" << std::endl;
    throw TS_Exception(__LINE__, __FILE__, "The path to TS was invalid: %s", executable.c_str());
}

TS_SupportFileLoader* TS_Settings::NextLoader(const std::vector<TS_SupportFileLoader*>& loaders) {
    // Without this test an empty list would keep the loop below turning forever.
    if (loaders.empty()) return nullptr;
    // Blocks until some loader reports that it is not running. Each round starts again at the
    // front, so earlier loaders are preferred. The entries are dereferenced unchecked and must not
    // be null.
    for (;;) {
        for (TS_SupportFileLoader* loader : loaders)
            if (!loader->Running(100)) return loader;
    }
}

void TS_Settings::PrintSettings() {
    HV_LogLine log;
    // Reads the list directly instead of calling UniversalThesaurus, so that printing the settings
    // does not create the thesaurus as a side effect.
    if (!_uthes.empty()) log << "Universal Thesaurus File=" << _uthes.front()->Paths() << std::endl;
    for (TS_TranslationThesaurus* t : _transthes)
        if (t != nullptr) log << "Translation Thesauri File=" << t->Path() << std::endl;
    // Translation delete lists show up here too, because they are also stored in _udel.
    for (TS_DeleteList* d : _udel)
        if (d != nullptr) log << "Universal Delete List File=" << d->Path() << std::endl;
    for (TS_RXDeleteList* d : _rxudel)
        if (d != nullptr) log << "Regex Universal Delete List File=" << d->Path() << std::endl;
    for (TS_Thesaurus* t : _dthes)
        if (t != nullptr) log << "Domain Thesaurus File=" << t->Paths() << std::endl;
    // Time delete lists are printed under this domain label, since they share _ddel.
    for (TS_DeleteList* d : _ddel)
        if (d != nullptr) log << "Domain Delete List File=" << d->Path() << std::endl;
    for (TS_RXDeleteList* d : _rxddel)
        if (d != nullptr) log << "RegEx Domain Delete List File=" << d->Path() << std::endl;
    for (TS_RXThesaurus* t : _rxuthes)
        if (t != nullptr) log << "RegEx Thesauri File=" << t->Path() << std::endl;
    for (TS_ProNouns* p : _pro_nouns)
        if (p != nullptr) log << "ProNouns File=" << p->Path() << std::endl;
    for (TS_TranslationDeleteThesaurus* t : _transdelthes)
        if (t != nullptr) log << "Translation Delete Thesaurus File=" << t->Thesaurus().Path() << std::endl;
    log << "Input Files>>" << std::endl;
    TS_InputFileManager::PrintInputFilePaths(log);
    log << "<<Input Files" << std::endl;
    log << ">>Output Dir" << std::endl;
    TS_OutputFileManager::PrintOutputDirPath(log);
    log << "<<Output Dir" << std::endl;
}

}  // namespace halvorn
