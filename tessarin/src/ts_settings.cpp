/*
 * Defines the process-wide settings: switches with their defaults, and lists of thesauri, delete
 * lists and word lists. The two accessors build the universal and the emoticon thesaurus on first
 * use, under one shared mutex. A static object deletes what these two lists hold at program exit.
 */
#include "tessarin/ts_settings.h"

#include "tessarin/ts_agent_generalization_thesaurus.h"
#include "tessarin/ts_emoticon_thesaurus.h"
#include "tessarin/ts_thesaurus.h"

namespace halvorn {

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
TS_InputTextWriter* TS_Settings::_input_text_writer = nullptr;

// Held by value, so it is constructed during static initialization and destroyed at exit without
// help from the release object below.
TS_AgentGeneralizationThesaurus TS_Settings::_agthes;

std::vector<TS_Settings::Thes> TS_Settings::_uts;
std::vector<TS_Settings::Thes> TS_Settings::_emots;
std::vector<TS_Settings::Thes> TS_Settings::_dts;
// The first element is what UniversalThesaurus returns. A thesaurus put here earlier is used
// instead of a new one, and since the release object deletes every element, each must come from
// new and have no other owner.
std::vector<TS_Thesaurus*> TS_Settings::_uthes;
std::vector<TS_EmoticonThesaurus*> TS_Settings::_emot_thes;
std::vector<TS_Thesaurus*> TS_Settings::_dthes;
std::vector<TS_TranslationThesaurus*> TS_Settings::_transthes;
std::vector<TS_TranslationDeleteThesaurus*> TS_Settings::_transdelthes;
std::vector<TS_RXThesaurus*> TS_Settings::_rxuthes;
std::vector<TS_DeleteList*> TS_Settings::_udel;
std::vector<TS_TranslationDeleteList*> TS_Settings::_utransdel;
std::vector<TS_RXDeleteList*> TS_Settings::_rxudel;
std::vector<TS_DeleteList*> TS_Settings::_ddel;
std::vector<TS_RXDeleteList*> TS_Settings::_rxddel;
std::vector<TS_Typos*> TS_Settings::_typos;
std::vector<TS_Typos*> TS_Settings::_contraction_expansions;
std::vector<TS_LanguageCommonWords*> TS_Settings::_language_common_words;
std::vector<TS_ProNouns*> TS_Settings::_pro_nouns;
std::vector<TS_ConceptsOfInterest*> TS_Settings::_concepts_of_interest;

// Taken by the two accessors only; the release at exit goes without it, so no thread may still be
// using the lists by then.
std::mutex TS_Settings::_shared_thesaurus_mtx;

namespace {

// Defined after the lists, so destroyed before them at program exit: the
// shared thesauri the accessors made are released rather than left behind.
struct SharedThesauriRelease {
    // Frees these two lists alone; the other pointer lists are left untouched.
    ~SharedThesauriRelease() {
        for (TS_Thesaurus* t : TS_Settings::_uthes) delete t;
        TS_Settings::_uthes.clear();
        for (TS_EmoticonThesaurus* t : TS_Settings::_emot_thes) delete t;
        TS_Settings::_emot_thes.clear();
    }
} g_shared_thesauri_release;

}  // namespace

// The lock covers both the check and the push, so two threads calling first at once still share
// one thesaurus. The settings keep ownership, and callers must not delete the result.
TS_Thesaurus* TS_Settings::UniversalThesaurus() {
    std::lock_guard<std::mutex> lock(_shared_thesaurus_mtx);
    if (_uthes.empty()) _uthes.push_back(new TS_Thesaurus(TS_UNIVERSAL_THESAURUS));
    return _uthes.front();
}

TS_EmoticonThesaurus* TS_Settings::EmoticonThesaurus() {
    std::lock_guard<std::mutex> lock(_shared_thesaurus_mtx);
    if (_emot_thes.empty()) _emot_thes.push_back(new TS_EmoticonThesaurus());
    return _emot_thes.front();
}

}  // namespace halvorn
