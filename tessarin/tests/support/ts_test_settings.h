// A clean settings store for one test: the store's lists, the run's input
// files, the output folder and the network options start empty or at their
// defaults and are released and restored when the test ends. Also: a
// settings file written into a scratch folder, and the support fixtures.
#ifndef TESSARIN_TESTS_TS_TEST_SETTINGS_H
#define TESSARIN_TESTS_TS_TEST_SETTINGS_H

#include <string>
#include <vector>

#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/inputs/email/ts_email_structure.h"
#include "tessarin/inputs/pdf/ts_pdf_parser.h"
#include "tessarin/settings/ts_settings.h"
#include "test_support/process_runner.h"

namespace halvorn {
namespace test {

// A support fixture of testdata/tessarin/settings.
inline std::string SupportFixture(const std::string& name) {
    return std::string(VELK_TESTDATA_DIR) + "/tessarin/settings/" + name;
}

class SettingsStoreScope {
public:
    SettingsStoreScope()
        : _mode(TS_Settings::_mode),
          _threads(TS_Settings::_n_threads),
          _window(TS_Settings::_sentiment_window),
          _detect(TS_Settings::_detect_languages),
          _permutations(TS_Settings::_enable_proper_name_permutations),
          _case(TS_Settings::_enable_case_sensitive_thesaurus),
          _coi_case(TS_Settings::_concepts_of_interest_case_sensitive),
          _intermediate(TS_Settings::_intermediate_results),
          _agent_pronouns(TS_Settings::_enable_agent_replace_pro_nouns),
          _dir(TS_OutputFileManager::_dir),
          _search(TS_NetParser::_search_type),
          _width(TS_NetParser::_width),
          _ignore(TS_NetParser::_ignore_deleted),
          _binary(TS_NetParser::_binary_links),
          _pdf_decoded(TS_PDFParser::_max_decoded),
          _email_body(TS_EmailStructure::_max_body),
          _document_words(TS_Settings::_document_word_limit),
          _verbose_log(TS_Settings::_verbose_log) {
        Clear();
    }
    SettingsStoreScope(const SettingsStoreScope&) = delete;
    SettingsStoreScope& operator=(const SettingsStoreScope&) = delete;
    ~SettingsStoreScope() {
        Clear();
        TS_Settings::_mode = _mode;
        TS_Settings::_n_threads = _threads;
        TS_Settings::_sentiment_window = _window;
        TS_Settings::_detect_languages = _detect;
        TS_Settings::_enable_proper_name_permutations = _permutations;
        TS_Settings::_enable_case_sensitive_thesaurus = _case;
        TS_Settings::_concepts_of_interest_case_sensitive = _coi_case;
        TS_Settings::_intermediate_results = _intermediate;
        TS_Settings::_enable_agent_replace_pro_nouns = _agent_pronouns;
        TS_OutputFileManager::_dir = _dir;
        TS_NetParser::_search_type = _search;
        TS_NetParser::_width = _width;
        TS_NetParser::_ignore_deleted = _ignore;
        TS_NetParser::_binary_links = _binary;
        TS_PDFParser::_max_decoded = _pdf_decoded;
        TS_EmailStructure::_max_body = _email_body;
        TS_Settings::_document_word_limit = _document_words;
        TS_Settings::_verbose_log = _verbose_log;
    }

private:
    static void Clear() {
        TS_Settings::FreeMem();
        TS_Settings::_uts.clear();
        TS_Settings::_emots.clear();
        TS_Settings::_dts.clear();
        TS_InputFileManager::_paths.clear();
    }

    std::int32_t _mode, _threads, _window;
    bool _detect, _permutations, _case, _coi_case, _intermediate, _agent_pronouns;
    HV_String _dir;
    TS_NetParser::TS_SearchType_e _search;
    std::uint32_t _width;
    bool _ignore, _binary;
    std::size_t _pdf_decoded;
    std::size_t _email_body;
    std::uint64_t _document_words;
    bool _verbose_log;
};

// Writes `body` as a settings file in the folder and returns its path.
inline HV_String WriteSettings(const test_support::ScratchDirectory& dir, const std::string& body,
                               const std::string& name = "settings.xml") {
    dir.write(name, body);
    return HV_String(dir.file(name));
}

// A settings document of one Settings element holding `settings`.
inline std::string InSettings(const std::string& settings) {
    return "<?xml version=\"1.0\"?>\n<Tessarin><Settings>" + settings + "</Settings></Tessarin>\n";
}

}  // namespace test
}  // namespace halvorn

#endif
