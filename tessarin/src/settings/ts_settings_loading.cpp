// The loading half of the settings store: reading the settings, loading the
// support files they name in one fixed order, adding languages met during
// the run, the engines' regular-expression wrappers, and the release.
#include <ostream>

#include "hv_utils/hv_logger.h"
#include "tessarin/thesauri/ts_concepts_of_interest.h"
#include "tessarin/thesauri/ts_delete_list.h"
#include "tessarin/thesauri/ts_emoticon_thesaurus.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/output/ts_input_text_writer.h"
#include "tessarin/language/ts_language_common_words.h"
#include "tessarin/language/ts_pro_nouns.h"
#include "tessarin/thesauri/ts_rx_thesaurus.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/settings/ts_settings_parser.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "tessarin/thesauri/ts_translation_delete_list.h"
#include "tessarin/thesauri/ts_translation_thesaurus.h"
#include "tessarin/language/ts_typos.h"

namespace halvorn {

// The parser is a local object whose constructor does the whole reading. What it reads goes to
// static members, so nothing has to be kept from it when it goes out of scope. An empty path is
// refused before any parsing starts.
void TS_Settings::Load(HV_String& path) {
    if (path.empty()) throw TS_Exception(__LINE__, __FILE__, "The settings file path has no length;");
    TS_SettingsParser parser(path);
}

// Reads a document that is already in memory, so the stage that opens and parses a file is passed
// over. The document is not released here and stays with the caller.
void TS_Settings::Load(xercesc::DOMDocument* document) {
    if (document == nullptr) throw TS_Exception(__LINE__, __FILE__, "The settings src buffer is null;");
    TS_SettingsParser parser(document);
}

// Call it after the settings have been read: the loaders go over the lists as they stand, and an
// empty list makes its step do nothing. No step catches exceptions, so the first one thrown stops
// the sequence and the later steps do not run.
void TS_Settings::Initialize() {
    LoadDomainThesaurus();
    LoadDomainDeleteLists();
    LoadConceptsOfInterest();
    LoadLanguageCommonWords();
    LoadUniversalThesaurus();
    LoadUniversalEmoticonThesaurus();
    LoadTranslationDeleteThesaurus();
    LoadRXThesaurus();
    LoadUniversalTranslationThesaurus();
    LoadUniversalDeleteLists();
    LoadUniversalRXDeleteLists();
    LoadDomainRXDeleteLists();
    LoadTypos();
    LoadContractionExpansionList();
    LoadProNouns();
}

// A thesaurus whose file fails is already in the list, so it is released
// with the others.
void TS_Settings::LoadDomainThesaurus() {
    for (const Thes& file : _dts) {
        // Room is made before the object exists, so push_back cannot run out of memory and lose
        // the new thesaurus.
        _dthes.reserve(_dthes.size() + 1);
        TS_Thesaurus* thesaurus = new TS_Thesaurus(TS_DOMAIN_THESAURUS);
        _dthes.push_back(thesaurus);
        thesaurus->Load(file._path, file._encrypted, true);
    }
}

void TS_Settings::LoadDomainDeleteLists() {
    for (TS_DeleteList* list : _ddel) list->Load(true);
}

void TS_Settings::LoadConceptsOfInterest() {
    for (TS_ConceptsOfInterest* list : _concepts_of_interest) list->Load();
}

void TS_Settings::LoadLanguageCommonWords() {
    for (TS_LanguageCommonWords* words : _language_common_words) words->Load();
}

void TS_Settings::LoadUniversalThesaurus() {
    for (const Thes& file : _uts) {
        HV_LogLine() << "Loading:" << file._path << std::endl;
        // Unlike the domain files, which get a new object each, these are loaded through
        // UniversalThesaurus().
        UniversalThesaurus()->Load(file._path, file._encrypted, true);
    }
}

void TS_Settings::LoadUniversalEmoticonThesaurus() {
    for (const Thes& file : _emots) {
        HV_LogLine() << "Loading:" << file._path << std::endl;
        // Emoticon files also go through UniversalThesaurus(), after those in _uts, and differ in
        // the last argument: false here, true there.
        UniversalThesaurus()->Load(file._path, file._encrypted, false);
    }
}

void TS_Settings::LoadTranslationDeleteThesaurus() {
    for (TS_TranslationDeleteThesaurus* thesaurus : _transdelthes) thesaurus->Load(true);
}

void TS_Settings::LoadRXThesaurus() {
    for (TS_RXThesaurus* thesaurus : _rxuthes) thesaurus->Load();
}

void TS_Settings::LoadUniversalTranslationThesaurus() {
    for (TS_TranslationThesaurus* thesaurus : _transthes) thesaurus->Load(false);
}

void TS_Settings::LoadUniversalDeleteLists() {
    for (TS_DeleteList* list : _udel) list->Load(true);
}

void TS_Settings::LoadUniversalRXDeleteLists() {
    for (TS_RXDeleteList* list : _rxudel) list->Load(false);
}

void TS_Settings::LoadDomainRXDeleteLists() {
    for (TS_RXDeleteList* list : _rxddel) list->Load(false);
}

void TS_Settings::LoadTypos() {
    for (std::size_t i = 0; i < _typos.size(); ++i) {
        HV_LogLine() << "Loading Typos:" << _typos[i]->Path() << std::endl;
        _typos[i]->Load();
    }
}

void TS_Settings::LoadContractionExpansionList() {
    for (TS_Typos* list : _contraction_expansions) list->Load();
}

void TS_Settings::LoadProNouns() {
    for (TS_ProNouns* pronouns : _pro_nouns) pronouns->Load(false);
}

// Each list takes its own write lock and adds only what it lacks, so engines
// meeting the same language at once load it once.
void TS_Settings::LoadNewLanguages(const std::vector<TS_Language::TS_Language_e>& languages,
                                   const std::vector<TS_ThesaurusFields::TS_ThesaurusField>& fields) {
    // Null entries are passed over in all four loops. The thesauri need the fields as well; the
    // delete lists and the pronouns take the languages alone.
    for (TS_TranslationThesaurus* thesaurus : _transthes)
        if (thesaurus != nullptr) thesaurus->LoadLanguages(languages, fields);
    for (TS_TranslationDeleteThesaurus* thesaurus : _transdelthes)
        if (thesaurus != nullptr) thesaurus->Thesaurus().LoadLanguages(languages, fields);
    for (TS_TranslationDeleteList* list : _utransdel)
        if (list != nullptr) list->LoadLanguages(languages);
    for (TS_ProNouns* pronouns : _pro_nouns)
        if (pronouns != nullptr) pronouns->LoadLanguages(languages);
}

// Appends to what the vector already holds. The wrappers are made with new and the store keeps no
// pointer to them, so FreeMem does not release them and the caller has to.
void TS_Settings::RXUniversalThesaurus(std::vector<TS_RXThreadThesaurus*>& thesauri) {
    thesauri.reserve(thesauri.size() + _rxuthes.size());
    for (TS_RXThesaurus* thesaurus : _rxuthes) thesauri.push_back(new TS_RXThreadThesaurus(*thesaurus));
}

namespace {

// Deletes the objects and empties the list, so a second call on the same list does nothing. It
// fits only lists that own their entries.
template <typename T>
void Release(std::vector<T*>& list) {
    for (T* object : list) delete object;
    list.clear();
}

}  // namespace

// Can be called again, since the lists are emptied and the writer pointer is set to null. Pointers
// taken from the owning lists earlier are invalid afterwards.
void TS_Settings::FreeMem() {
    Release(_uthes);
    Release(_transthes);
    Release(_dthes);
    Release(_transdelthes);
    Release(_rxuthes);
    // The translation delete lists are owned here; the second list only refers to them.
    Release(_udel);
    // Emptied without delete: its entries went with _udel, and deleting them here would free them
    // twice.
    _utransdel.clear();
    Release(_rxudel);
    Release(_ddel);
    Release(_rxddel);
    Release(_typos);
    delete _input_text_writer;
    _input_text_writer = nullptr;
    Release(_language_common_words);
    Release(_pro_nouns);
    Release(_emot_thes);
    Release(_contraction_expansions);
    Release(_concepts_of_interest);
}

}  // namespace halvorn
