// The settings store of the text program: every setting and every loaded
// support table of a run, as static members. The recorders that fill the
// lists from the settings file come with the settings reader; until then the
// lists stay empty unless filled directly.
#ifndef TESSARIN_TS_SETTINGS_H
#define TESSARIN_TS_SETTINGS_H

#include <cstdint>
#include <mutex>
#include <vector>

#include "hv_utils/hv_string.h"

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
