// Names of the elements, attributes and keyword values of the settings XML
// file, and the path of the default settings file. Built before main and only
// read afterwards. One shared instance of each (inline variables), so any
// source file that includes this header before defining its own statics may
// use them during static initialisation.
#ifndef TESSARIN_TS_SETTINGS_CONSTANTS_H
#define TESSARIN_TS_SETTINGS_CONSTANTS_H

#include "hv_utils/hv_string.h"

namespace halvorn {

// Root element.
inline const HV_String g_sf_tessarin("Tessarin");

// Input, output and run settings.
inline const HV_String g_sf_input_files("InputFiles");
// Starts the same way as InputFiles, InputFileList and InputFileSettingsPath, so names have to be
// compared whole. A test for the prefix "InputFile" would accept all four.
inline const HV_String g_sf_input_file("InputFile");
inline const HV_String g_sf_input_file_list("InputFileList");
inline const HV_String g_sf_input_file_settings_path("InputFileSettingsPath");
inline const HV_String g_sf_input_file_root("Root");
// Holds the same text as g_sf_pro_noun_languages below. The two can be told apart only by the
// element they are read from, and a map keyed by these strings would keep a single entry for both.
inline const HV_String g_sf_input_file_languages("Languages");
inline const HV_String g_sf_output("Output");
inline const HV_String g_sf_output_dir("Directory");
inline const HV_String g_sf_settings("Settings");
inline const HV_String g_sf_intres("IntermediateResults");
inline const HV_String g_sf_binary_links("BinaryLinks");
inline const HV_String g_sf_write_input_text("WriteInputText");
inline const HV_String g_sf_ignore_deleted_concepts("IgnoreDeletedConcepts");
inline const HV_String g_sf_write_thesaurus_replacements("WriteThesaurusReplacements");
inline const HV_String g_sf_mode("Mode");
inline const HV_String g_sf_mode_standalone("StandAlone");
// Only the name is fixed here. The settings parser's SetValue receives an element's value as an
// HV_String, so a number such as the thread count arrives as text and has to be converted before
// use.
inline const HV_String g_sf_n_threads("NThreads");
inline const HV_String g_sf_sentiment_window("SentimentWindow");
// The decoding bound of a PDF page and of an object stream, in MiB.
inline const HV_String g_sf_pdf_decode_limit("PDFDecodeLimit");
inline const HV_String g_sf_pdf_rebuild_limit("PDFRebuildLimit");
// The words one document's text may hold.
inline const HV_String g_sf_document_word_limit("DocumentWordLimit");
// The raw bytes of an e-mail message's body parts, counted together, in MiB.
inline const HV_String g_sf_email_body_limit("EmailBodyLimit");
// Whether the texts of record files (CSV, JSON) log every step of their mapping.
inline const HV_String g_sf_verbose_log("VerboseLog");
inline const HV_String g_sf_language_detection("LanguageDetection");
// Uses the same two ideas as LanguageDetection in reverse order, but it is a separate name.
// Swapping the two constants still compiles, because both are plain HV_String objects.
inline const HV_String g_sf_detect_languages("DetectLanguages");
inline const HV_String g_sf_common_words("CommonWords");
inline const HV_String g_sf_enable_proper_name_permutations("EnableProperNamePermutations");
inline const HV_String g_sf_enable_case_sensitive_thesaurus("EnableCaseSensitiveThesaurus");
// The text ends in Words, which the identifier does not show. It is distinct from
// g_sf_ignore_deleted_concepts, whose text is "IgnoreDeletedConcepts".
inline const HV_String g_sf_ignore_deleted("IgnoreDeletedWords");

// Search settings.
inline const HV_String g_sf_search_type("SearchType");
// The three search units are lower-case keyword values, unlike the capitalised element names
// around them.
inline const HV_String g_sf_search_word("word");
inline const HV_String g_sf_search_sentence("sentence");
inline const HV_String g_sf_search_paragraph("paragraph");
inline const HV_String g_sf_search_width("SearchWidth");

// Network outputs.
inline const HV_String g_sf_generate_network("GenerateNetworkType");
// This keyword is also the tail of "indexed_semantic", just as "tessarin_format" is the tail of
// "reduced_tessarin_format". A substring search would therefore take the indexed type for the
// plain one, so the whole value has to be compared.
inline const HV_String g_sf_net_type_semantic("semantic");
inline const HV_String g_sf_net_type_indexed_semantic("indexed_semantic");
// Identifier and file text differ here: a settings file says "meta", not "dynamic". The next
// constant is similar, with "concepts_per_line" as its text. Renaming the identifier leaves
// existing settings files readable, while changing the string does not.
inline const HV_String g_sf_net_type_dynamic("meta");
inline const HV_String g_sf_net_type_velk_twitter("concepts_per_line");
inline const HV_String g_sf_net_type_ts_format("tessarin_format");
inline const HV_String g_sf_net_type_rts_format("reduced_tessarin_format");
inline const HV_String g_sf_net_type_truth_format("truth_format");
// Listed with the network keywords although its identifier lacks the net_type part, so a search
// for g_sf_net_type misses it.
inline const HV_String g_sf_usage_measures_format("usage_measures_format");
inline const HV_String g_sf_concept_type_tag("ConceptType");
inline const HV_String g_sf_concept_type_ut("UT");
inline const HV_String g_sf_concept_type_dt("DT");
inline const HV_String g_sf_concept_type_all("All");

// Support-file groups and the elements of their entries.
inline const HV_String g_sf_udellists("UniversalDeleteLists");
// From here on, most names come in pairs: a group element, then the element of one entry in it.
// Mixing up a pair still compiles, since the texts often differ only in their ending.
inline const HV_String g_sf_udellist("UniversalDeleteList");
inline const HV_String g_sf_utransdellists("UniversalTranslationDeleteLists");
inline const HV_String g_sf_utransdellist("UniversalTranslationDeleteList");
// The identifier puts rx first, while the text puts RegEx after the scope: rxudellists stands for
// "UniversalRegExDeleteLists" and rxddellists for "DomainRegExDeleteLists".
inline const HV_String g_sf_rxudellists("UniversalRegExDeleteLists");
inline const HV_String g_sf_rxudellist("UniversalRegExDeleteList");
inline const HV_String g_sf_ddellists("DomainDeleteLists");
inline const HV_String g_sf_ddellist("DomainDeleteList");
inline const HV_String g_sf_rxddellists("DomainRegExDeleteLists");
inline const HV_String g_sf_rxddellist("DomainRegExDeleteList");
// Thesaurus groups end in Thesauri and their entries in Thesaurus, so a group name cannot be made
// by adding an s to the entry name, as it can for the delete lists. Both spellings have to be kept
// as constants.
inline const HV_String g_sf_rxuthesauri("UniversalRegExThesauri");
inline const HV_String g_sf_rxuthes("UniversalRegExThesaurus");
inline const HV_String g_sf_uthesauri("UniversalThesauri");
inline const HV_String g_sf_uthes("UniversalThesaurus");
// This name and EmoticonThesaurus are entry names without a group constant of their own.
inline const HV_String g_sf_agent_uthes("UniversalAgentThesaurus");
inline const HV_String g_sf_emoticon_uthes("EmoticonThesaurus");
inline const HV_String g_sf_utransthesauri("UniversalTranslationThesauri");
inline const HV_String g_sf_utransthes("UniversalTranslationThesaurus");
inline const HV_String g_sf_dthesauri("DomainThesauri");
inline const HV_String g_sf_dthes("DomainThesaurus");
inline const HV_String g_sf_dtransthesauri("DomainTranslationThesauri");
inline const HV_String g_sf_dtransthes("DomainTranslationThesaurus");
// The group text is the singular-looking "TyposList" and its entry is "Typos", so the entry name
// is a prefix of the group name, the reverse of what InputFile and InputFileList might suggest.
inline const HV_String g_sf_typoslists("TyposList");
inline const HV_String g_sf_typos("Typos");
inline const HV_String g_sf_contraction_expansion_lists("ContractionExpansionLists");
inline const HV_String g_sf_contraction_expansion_list("ContractionExpansionList");
inline const HV_String g_sf_time_delete_lists("TimeDeleteLists");
inline const HV_String g_sf_time_delete_list("TimeDeleteList");
// The eight pairs from here to ExclusiveThesaurus follow the order of the parser's Create methods,
// from CreateModulatorThesaurus to CreateExclusiveThesaurus.
inline const HV_String g_sf_modulator_thesauri("ModulatorThesauri");
inline const HV_String g_sf_modulator_thesaurus("ModulatorThesaurus");
inline const HV_String g_sf_connector_thesauri("ConnectorThesauri");
inline const HV_String g_sf_connector_thesaurus("ConnectorThesaurus");
inline const HV_String g_sf_negation_thesauri("NegationThesauri");
inline const HV_String g_sf_negation_thesaurus("NegationThesaurus");
inline const HV_String g_sf_stop_words_thesauri("StopWordsThesauri");
inline const HV_String g_sf_stop_words_thesaurus("StopWordsThesaurus");
inline const HV_String g_sf_affect_thesauri("AffectThesauri");
inline const HV_String g_sf_affect_thesaurus("AffectThesaurus");
inline const HV_String g_sf_absolutist_thesauri("AbsolutistThesauri");
inline const HV_String g_sf_absolutist_thesaurus("AbsolutistThesaurus");
inline const HV_String g_sf_abusive_thesauri("AbusiveThesauri");
inline const HV_String g_sf_abusive_thesaurus("AbusiveThesaurus");
inline const HV_String g_sf_exclusive_thesauri("ExclusiveThesauri");
inline const HV_String g_sf_exclusive_thesaurus("ExclusiveThesaurus");
inline const HV_String g_sf_pro_nouns("ProNouns");
inline const HV_String g_sf_pro_nouns_file("ProNounsFile");

// Names that stand alone.
inline const HV_String g_sf_proper_name_concatenations("ProperNameConcatenations");
inline const HV_String g_sf_agent_replace_pro_nouns("AgentReplaceProNouns");
inline const HV_String g_sf_concepts_of_interest("ConceptsOfInterest");
// Begins with the whole of "ConceptsOfInterest". Testing for that shorter name as a prefix would
// also catch this one and lose the case-sensitive distinction.
inline const HV_String g_sf_concepts_of_interest_case_sensitive("ConceptsOfInterestCaseSensitive");

// Attributes and values of support-file entries.
inline const HV_String g_sf_ontology("Ontology");
// XML attribute names are case-sensitive, so "ID" or "id" in a file is a different attribute.
inline const HV_String g_sf_id("Id");
inline const HV_String g_sf_encrypted("Encrypted");
inline const HV_String g_sf_pro_noun_languages("Languages");
inline const HV_String g_sf_utransdellist_cfc("ConceptFromColumns");
inline const HV_String g_sf_utransdellist_dcfc("English");
// Repeats the text of g_sf_utransdellist_cfc under a second constant, so delete lists and thesauri
// can change separately. If the attribute is to be renamed for both, both strings must be edited.
inline const HV_String g_sf_utransthes_cfc("ConceptFromColumns");
inline const HV_String g_sf_utransthes_dcfc("English");
// The parser's ParseCTColumns fills a vector, so one attribute can name several columns.
inline const HV_String g_sf_utransthes_ctc("ConceptToColumns");
inline const HV_String g_sf_utransthes_dctc("conceptTo");
inline const HV_String g_sf_utransthes_delete("Delete");
// Same text as g_sf_search_type, but the values that go with it are the three below, not word,
// sentence and paragraph.
inline const HV_String g_sf_concepts_of_interst_list_search_type("SearchType");
inline const HV_String g_sf_concepts_of_interst_search_type_original_concept("OriginalConcept");
inline const HV_String g_sf_concepts_of_interst_search_type_thesaurus_replacement("ThesaurusReplacement");
// Equal in text to g_sf_concept_type_all, so the string "All" alone does not tell which setting it
// belongs to.
inline const HV_String g_sf_concepts_of_interst_search_type_all("All");

// The encrypted settings file read when no settings file is named.
inline const HV_String g_default_sf_path("./defaults.stg.enc");

}  // namespace halvorn

#endif  // TESSARIN_TS_SETTINGS_CONSTANTS_H
