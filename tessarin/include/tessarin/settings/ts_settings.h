// The settings store of the text program: every setting and every loaded
// support table of a run, as static members. The settings reader records the
// support files here; Initialize loads them, FreeMem releases them.
#ifndef TESSARIN_TS_SETTINGS_H
#define TESSARIN_TS_SETTINGS_H

#include <cstdint>
#include <mutex>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/thesauri/ts_concepts_of_interest.h"
#include "tessarin/language/ts_language.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
XERCES_CPP_NAMESPACE_END

namespace halvorn {

class TS_AgentGeneralizationThesaurus;
class TS_ConceptsOfInterest;
class TS_DeleteList;
class TS_EmoticonThesaurus;
class TS_InputTextWriter;
class TS_LanguageCommonWords;
class TS_ProNouns;
class TS_RXDeleteList;
class TS_RXThesaurus;
class TS_RXThreadThesaurus;
class TS_SupportFileLoader;
class TS_Thesaurus;
class TS_TranslationDeleteList;
class TS_TranslationDeleteThesaurus;
class TS_TranslationThesaurus;
class TS_Typos;

class TS_Settings {
public:
    // A thesaurus file named in the settings and not loaded yet.
    struct Thes {
        HV_String _path;
        bool _encrypted = false;
    };

    TS_Settings() = delete;

    // Reading the settings: from a settings file, or from a document built in
    // memory (which stays the caller's).
    static void Load(HV_String& path);
    static void Load(xercesc::DOMDocument* document);
    // Loads every recorded support file, one list after another, on the
    // calling thread. Catches nothing: the first failure ends it.
    static void Initialize();
    static void LoadDomainThesaurus();
    static void LoadDomainDeleteLists();
    static void LoadConceptsOfInterest();
    static void LoadLanguageCommonWords();
    static void LoadUniversalThesaurus();
    static void LoadUniversalEmoticonThesaurus();
    static void LoadTranslationDeleteThesaurus();
    static void LoadRXThesaurus();
    static void LoadUniversalTranslationThesaurus();
    static void LoadUniversalDeleteLists();
    static void LoadUniversalRXDeleteLists();
    static void LoadDomainRXDeleteLists();
    static void LoadTypos();
    static void LoadContractionExpansionList();
    static void LoadProNouns();
    // Adds the columns of languages met during the run to every translation
    // list and pronoun list; safe while engines apply them.
    static void LoadNewLanguages(const std::vector<TS_Language::TS_Language_e>& languages,
                                 const std::vector<TS_ThesaurusFields::TS_ThesaurusField>& fields);
    // Appends one new per-engine wrapper per regular-expression universal
    // thesaurus; the caller owns them.
    static void RXUniversalThesaurus(std::vector<TS_RXThreadThesaurus*>& thesauri);
    // Releases every loaded object once and empties the lists.
    static void FreeMem();

    // Recording members: each appends one entry for a file the settings name.
    static void AddUniversalThesaurus(const HV_String& path, bool encrypted);
    static void AddUniversalEmoticonThesaurus(const HV_String& path, bool encrypted);
    static void AddDomainThesaurus(const HV_String& path);
    static void AddUniversalDeleteList(const HV_String& path, bool encrypted);
    static void AddTimeDeleteList(const HV_String& path, bool encrypted);
    static void AddDomainDeleteList(const HV_String& path);
    static void AddRXUniversalDeleteList(const HV_String& path, bool encrypted);
    static void AddRXDomainDeleteList(const HV_String& path);
    static void AddUniversalTranslationDeleteList(const HV_String& path, bool encrypted,
                                                  const std::vector<HV_String>& columns);
    static void AddUniversalRXThesaurus(const HV_String& path, bool encrypted, const TS_Ontology& ontology,
                                        const TS_UString& id);
    static void AddTranslationThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                        const std::vector<HV_String>& conceptFrom, bool deleteSwitch);
    static void AddModulatorThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                      const std::vector<HV_String>& conceptFrom);
    static void AddConnectorThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                      const std::vector<HV_String>& conceptFrom);
    static void AddNegationThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                     const std::vector<HV_String>& conceptFrom);
    static void AddStopWordsThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                      const std::vector<HV_String>& conceptFrom);
    static void AddAffectThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                   const std::vector<HV_String>& conceptFrom);
    static void AddAbsolutistThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                       const std::vector<HV_String>& conceptFrom);
    static void AddAbusiveThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                    const std::vector<HV_String>& conceptFrom);
    static void AddExclusiveThesaurus(const HV_String& path, bool encrypted, const std::vector<HV_String>& conceptTo,
                                      const std::vector<HV_String>& conceptFrom);
    static void AddTypos(const HV_String& path, bool encrypted);
    static void AddContractionExpansionList(const HV_String& path, bool encrypted);
    static void AddLanguageCommonWords(const HV_String& path, bool encrypted);
    static void AddProNouns(const HV_String& path, bool encrypted, const std::vector<HV_String>& languages);
    static void AddConceptsOfInterest(const TS_ConceptsOfInterest::TS_ConceptsOfInterestSearchType_e& searchType,
                                      const HV_String& path);

    // Replaces the input-text writer by a new one with these switches.
    static void SetWriteInputText(bool useConceptTo, bool ignoreDeletes);
    // "StandAlone" (exactly) selects mode 1; any other name is logged and gives 0.
    static void SetMode(const HV_String& mode);
    // No checks are made.
    static void Validate();
    // The folder of the running executable; throws when its path has no
    // usable separator.
    static HV_String TessarinPath();
    // The folder part of an executable path: the text before its last "/",
    // which must exist and not be the first character.
    static HV_String TessarinPath(const HV_String& executable);
    // The first loader of the list that is not running, waiting until one is
    // idle; null for an empty list.
    static TS_SupportFileLoader* NextLoader(const std::vector<TS_SupportFileLoader*>& loaders);
    // Writes the support files, the input files and the output folder to the log.
    static void PrintSettings();

    // The one universal thesaurus (kind 0), made empty on first use, once,
    // whichever threads ask.
    static TS_Thesaurus* UniversalThesaurus();
    // The one emoticon thesaurus (kind 6), made empty on first use, once,
    // whichever threads ask.
    static TS_EmoticonThesaurus* EmoticonThesaurus();

    // Scalar settings.
    static std::int32_t _mode;
    static std::int32_t _n_threads;
    static std::int32_t _sentiment_window;
    static bool _detect_languages;
    static bool _enable_proper_name_permutations;
    static bool _enable_case_sensitive_thesaurus;
    static bool _concepts_of_interest_case_sensitive;
    static bool _remove_possessives;
    static bool _add_twitter_handles_as_agents;
    static bool _intermediate_results;
    static bool _enable_agent_replace_pro_nouns;
    // The words one document's text may hold (DocumentWordLimit); its text
    // ends before the first word past it.
    static std::uint64_t _document_word_limit;
    // Whether a record file's texts log their steps (VerboseLog); without it
    // a record logs its failures and cuts only.
    static bool _verbose_log;
    static TS_InputTextWriter* _input_text_writer;

    // Every first and last name the thesauri name, and the joined names met in texts.
    static TS_AgentGeneralizationThesaurus _agthes;

    // Support files and tables, in the order the settings name them.
    static std::vector<Thes> _uts;
    static std::vector<Thes> _emots;
    static std::vector<Thes> _dts;
    static std::vector<TS_Thesaurus*> _uthes;
    static std::vector<TS_EmoticonThesaurus*> _emot_thes;
    static std::vector<TS_Thesaurus*> _dthes;
    static std::vector<TS_TranslationThesaurus*> _transthes;
    static std::vector<TS_TranslationDeleteThesaurus*> _transdelthes;
    static std::vector<TS_RXThesaurus*> _rxuthes;
    static std::vector<TS_DeleteList*> _udel;
    static std::vector<TS_TranslationDeleteList*> _utransdel;
    static std::vector<TS_RXDeleteList*> _rxudel;
    static std::vector<TS_DeleteList*> _ddel;
    static std::vector<TS_RXDeleteList*> _rxddel;
    static std::vector<TS_Typos*> _typos;
    static std::vector<TS_Typos*> _contraction_expansions;
    static std::vector<TS_LanguageCommonWords*> _language_common_words;
    static std::vector<TS_ProNouns*> _pro_nouns;
    static std::vector<TS_ConceptsOfInterest*> _concepts_of_interest;

private:
    static std::mutex _shared_thesaurus_mtx;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_SETTINGS_H
