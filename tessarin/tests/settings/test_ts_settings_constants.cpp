// The names of the settings XML file: all 108 with their exact texts, and no
// name declared that the table does not list.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tessarin/settings/ts_settings_constants.h"

using namespace halvorn;

namespace {

// One row of the table. It keeps the identifier as text for comparing with the header, the address
// of the constant itself and the text that the constant must hold.
struct Name {
    const char* name;
    // A pointer, so filling the table takes only the address and does not read the string.
    // Constants in another source file may not be constructed yet at that time; their values are
    // read later, inside the tests.
    const HV_String* value;
    const char* expected;
};

// Builds a row from a single mention of the constant, so the recorded name and the address cannot
// drift apart. For example, SF(g_sf_output, "Output") becomes {"g_sf_output", &g_sf_output,
// "Output"}. A constant that is removed or renamed breaks the build here, before a test runs.
#define SF(n, text) {#n, &n, text}

// Texts may repeat, names may not. "Languages" belongs to both g_sf_input_file_languages and
// g_sf_pro_noun_languages, and "All" and "SearchType" also occur twice, so a text alone does not
// tell which constant is meant. A new constant in the header needs a row here, and the number
// checked below goes up with it.
const Name kNames[] = {
    SF(g_sf_tessarin, "Tessarin"),
    SF(g_sf_input_files, "InputFiles"),
    SF(g_sf_input_file, "InputFile"),
    SF(g_sf_input_file_list, "InputFileList"),
    SF(g_sf_input_file_settings_path, "InputFileSettingsPath"),
    SF(g_sf_input_file_root, "Root"),
    SF(g_sf_input_file_languages, "Languages"),
    SF(g_sf_output, "Output"),
    SF(g_sf_output_dir, "Directory"),
    SF(g_sf_settings, "Settings"),
    SF(g_sf_intres, "IntermediateResults"),
    SF(g_sf_binary_links, "BinaryLinks"),
    SF(g_sf_write_input_text, "WriteInputText"),
    SF(g_sf_ignore_deleted_concepts, "IgnoreDeletedConcepts"),
    SF(g_sf_write_thesaurus_replacements, "WriteThesaurusReplacements"),
    SF(g_sf_mode, "Mode"),
    SF(g_sf_mode_standalone, "StandAlone"),
    SF(g_sf_n_threads, "NThreads"),
    SF(g_sf_sentiment_window, "SentimentWindow"),
    SF(g_sf_pdf_decode_limit, "PDFDecodeLimit"),
    SF(g_sf_pdf_rebuild_limit, "PDFRebuildLimit"),
    SF(g_sf_document_word_limit, "DocumentWordLimit"),
    SF(g_sf_email_body_limit, "EmailBodyLimit"),
    SF(g_sf_verbose_log, "VerboseLog"),
    SF(g_sf_language_detection, "LanguageDetection"),
    SF(g_sf_detect_languages, "DetectLanguages"),
    SF(g_sf_common_words, "CommonWords"),
    SF(g_sf_enable_proper_name_permutations, "EnableProperNamePermutations"),
    SF(g_sf_enable_case_sensitive_thesaurus, "EnableCaseSensitiveThesaurus"),
    SF(g_sf_ignore_deleted, "IgnoreDeletedWords"),
    SF(g_sf_search_type, "SearchType"),
    SF(g_sf_search_word, "word"),
    SF(g_sf_search_sentence, "sentence"),
    SF(g_sf_search_paragraph, "paragraph"),
    SF(g_sf_search_width, "SearchWidth"),
    SF(g_sf_generate_network, "GenerateNetworkType"),
    SF(g_sf_net_type_semantic, "semantic"),
    SF(g_sf_net_type_indexed_semantic, "indexed_semantic"),
    SF(g_sf_net_type_dynamic, "meta"),
    SF(g_sf_net_type_velk_twitter, "concepts_per_line"),
    SF(g_sf_net_type_ts_format, "tessarin_format"),
    SF(g_sf_net_type_rts_format, "reduced_tessarin_format"),
    SF(g_sf_net_type_truth_format, "truth_format"),
    SF(g_sf_usage_measures_format, "usage_measures_format"),
    SF(g_sf_concept_type_tag, "ConceptType"),
    SF(g_sf_concept_type_ut, "UT"),
    SF(g_sf_concept_type_dt, "DT"),
    SF(g_sf_concept_type_all, "All"),
    SF(g_sf_udellists, "UniversalDeleteLists"),
    SF(g_sf_udellist, "UniversalDeleteList"),
    SF(g_sf_utransdellists, "UniversalTranslationDeleteLists"),
    SF(g_sf_utransdellist, "UniversalTranslationDeleteList"),
    SF(g_sf_rxudellists, "UniversalRegExDeleteLists"),
    SF(g_sf_rxudellist, "UniversalRegExDeleteList"),
    SF(g_sf_ddellists, "DomainDeleteLists"),
    SF(g_sf_ddellist, "DomainDeleteList"),
    SF(g_sf_rxddellists, "DomainRegExDeleteLists"),
    SF(g_sf_rxddellist, "DomainRegExDeleteList"),
    SF(g_sf_rxuthesauri, "UniversalRegExThesauri"),
    SF(g_sf_rxuthes, "UniversalRegExThesaurus"),
    SF(g_sf_uthesauri, "UniversalThesauri"),
    SF(g_sf_uthes, "UniversalThesaurus"),
    SF(g_sf_agent_uthes, "UniversalAgentThesaurus"),
    SF(g_sf_emoticon_uthes, "EmoticonThesaurus"),
    SF(g_sf_utransthesauri, "UniversalTranslationThesauri"),
    SF(g_sf_utransthes, "UniversalTranslationThesaurus"),
    SF(g_sf_dthesauri, "DomainThesauri"),
    SF(g_sf_dthes, "DomainThesaurus"),
    SF(g_sf_dtransthesauri, "DomainTranslationThesauri"),
    SF(g_sf_dtransthes, "DomainTranslationThesaurus"),
    SF(g_sf_typoslists, "TyposList"),
    SF(g_sf_typos, "Typos"),
    SF(g_sf_contraction_expansion_lists, "ContractionExpansionLists"),
    SF(g_sf_contraction_expansion_list, "ContractionExpansionList"),
    SF(g_sf_time_delete_lists, "TimeDeleteLists"),
    SF(g_sf_time_delete_list, "TimeDeleteList"),
    SF(g_sf_modulator_thesauri, "ModulatorThesauri"),
    SF(g_sf_modulator_thesaurus, "ModulatorThesaurus"),
    SF(g_sf_connector_thesauri, "ConnectorThesauri"),
    SF(g_sf_connector_thesaurus, "ConnectorThesaurus"),
    SF(g_sf_negation_thesauri, "NegationThesauri"),
    SF(g_sf_negation_thesaurus, "NegationThesaurus"),
    SF(g_sf_stop_words_thesauri, "StopWordsThesauri"),
    SF(g_sf_stop_words_thesaurus, "StopWordsThesaurus"),
    SF(g_sf_affect_thesauri, "AffectThesauri"),
    SF(g_sf_affect_thesaurus, "AffectThesaurus"),
    SF(g_sf_absolutist_thesauri, "AbsolutistThesauri"),
    SF(g_sf_absolutist_thesaurus, "AbsolutistThesaurus"),
    SF(g_sf_abusive_thesauri, "AbusiveThesauri"),
    SF(g_sf_abusive_thesaurus, "AbusiveThesaurus"),
    SF(g_sf_exclusive_thesauri, "ExclusiveThesauri"),
    SF(g_sf_exclusive_thesaurus, "ExclusiveThesaurus"),
    SF(g_sf_pro_nouns, "ProNouns"),
    SF(g_sf_pro_nouns_file, "ProNounsFile"),
    SF(g_sf_proper_name_concatenations, "ProperNameConcatenations"),
    SF(g_sf_agent_replace_pro_nouns, "AgentReplaceProNouns"),
    SF(g_sf_concepts_of_interest, "ConceptsOfInterest"),
    SF(g_sf_concepts_of_interest_case_sensitive, "ConceptsOfInterestCaseSensitive"),
    SF(g_sf_ontology, "Ontology"),
    SF(g_sf_id, "Id"),
    SF(g_sf_encrypted, "Encrypted"),
    SF(g_sf_pro_noun_languages, "Languages"),
    SF(g_sf_utransdellist_cfc, "ConceptFromColumns"),
    SF(g_sf_utransdellist_dcfc, "English"),
    SF(g_sf_utransthes_cfc, "ConceptFromColumns"),
    SF(g_sf_utransthes_dcfc, "English"),
    SF(g_sf_utransthes_ctc, "ConceptToColumns"),
    SF(g_sf_utransthes_dctc, "conceptTo"),
    SF(g_sf_utransthes_delete, "Delete"),
    SF(g_sf_concepts_of_interst_list_search_type, "SearchType"),
    SF(g_sf_concepts_of_interst_search_type_original_concept, "OriginalConcept"),
    SF(g_sf_concepts_of_interst_search_type_thesaurus_replacement, "ThesaurusReplacement"),
    SF(g_sf_concepts_of_interst_search_type_all, "All"),
};

#undef SF

}  // namespace

TEST(TsSettingsConstants, AllNamesHaveTheirTexts) {
    // Catches a row that was dropped or added without notice; the loop below checks only the rows
    // that are there.
    EXPECT_EQ(std::size(kNames), 113u);
    std::set<std::string> names;
    for (const Name& n : kNames) {
        // The second member of the result of insert is false if the name was already in the set.
        // Without this check a row pasted twice could make up the count for one that is missing.
        EXPECT_TRUE(names.insert(n.name).second) << "listed twice: " << n.name;
        // Compares the whole text including its case, so "word" and "Word" are different.
        EXPECT_EQ(*n.value, n.expected) << n.name;
    }
    // Checked on its own, because the name does not begin with g_sf_ and so belongs neither to the
    // table nor to the search in the next test.
    EXPECT_EQ(g_default_sf_path, "./defaults.stg.enc");
}

// Reads the header as plain text, since C++ offers no way to list the constants it declares. This
// finds a constant that was added to the header but not to the table, which the compiler would let
// pass. The source tree therefore has to be present when the test runs, not only when it is built.
TEST(TsSettingsConstants, HeaderDeclaresExactlyTheListedNames) {
    std::ifstream in(std::string(VELK_SOURCE_DIR) + "/tessarin/include/tessarin/settings/ts_settings_constants.h");
    // Stops here if the header cannot be opened; otherwise the test would report every name as
    // missing and hide the real cause.
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    // A named copy is required: the regex iterator keeps positions inside this string, so the
    // string has to live as long as the loop.
    const std::string header = text.str();
    std::set<std::string> declared;
    // A name counts as declared only if an opening parenthesis follows it, with or without space
    // between. The pattern allows lower-case letters and underscores, so a constant with a digit
    // or a capital in its name, or one initialised with an equals sign, would not be found.
    // Comments in the header are searched too.
    const std::regex decl(R"(\b(g_sf_[a-z_]+)\s*\()");
    // A default-constructed iterator marks the end. Group 1 is the name without the parenthesis,
    // and the set takes a repeated name once.
    for (std::sregex_iterator it(header.begin(), header.end(), decl), end; it != end; ++it)
        declared.insert((*it)[1]);
    std::set<std::string> listed;
    for (const Name& n : kNames) listed.insert(n.name);
    // Compares in both directions: a name found only in the header lacks a row, and a name found
    // only in the table is declared in a form that the pattern does not match.
    EXPECT_EQ(declared, listed);
}
