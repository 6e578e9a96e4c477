// libFuzzer target: any bytes as a settings file, read into the settings
// store with the hardened Xerces DOM parser. Reading may fail with the
// program's own exceptions, never crash, hang, read out of bounds, fetch
// anything outside the document or expand entities without bound. The store
// is emptied and its switches restored after every input, so each input is
// read from the same state.
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>

#include "fuzz_support.h"
#include "tessarin/run/tessarin.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/settings/ts_settings.h"

using namespace halvorn;

namespace {

// The store's switches as they were before the input, put back afterwards.
class StoreScope {
public:
    StoreScope()
        : _mode(TS_Settings::_mode),
          _threads(TS_Settings::_n_threads),
          _window(TS_Settings::_sentiment_window),
          _detect(TS_Settings::_detect_languages),
          _permutations(TS_Settings::_enable_proper_name_permutations),
          _case(TS_Settings::_enable_case_sensitive_thesaurus),
          _coi_case(TS_Settings::_concepts_of_interest_case_sensitive),
          _possessives(TS_Settings::_remove_possessives),
          _handles(TS_Settings::_add_twitter_handles_as_agents),
          _intermediate(TS_Settings::_intermediate_results),
          _agent_pronouns(TS_Settings::_enable_agent_replace_pro_nouns),
          _dir(TS_OutputFileManager::_dir),
          _search(TS_NetParser::_search_type),
          _width(TS_NetParser::_width),
          _ignore(TS_NetParser::_ignore_deleted),
          _binary(TS_NetParser::_binary_links) {}
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;
    ~StoreScope() {
        TS_Settings::FreeMem();
        TS_Settings::_uts.clear();
        TS_Settings::_emots.clear();
        TS_Settings::_dts.clear();
        TS_InputFileManager::_paths.clear();
        TS_NetParser::ClearNetworkTypes();
        TS_Settings::_mode = _mode;
        TS_Settings::_n_threads = _threads;
        TS_Settings::_sentiment_window = _window;
        TS_Settings::_detect_languages = _detect;
        TS_Settings::_enable_proper_name_permutations = _permutations;
        TS_Settings::_enable_case_sensitive_thesaurus = _case;
        TS_Settings::_concepts_of_interest_case_sensitive = _coi_case;
        TS_Settings::_remove_possessives = _possessives;
        TS_Settings::_add_twitter_handles_as_agents = _handles;
        TS_Settings::_intermediate_results = _intermediate;
        TS_Settings::_enable_agent_replace_pro_nouns = _agent_pronouns;
        TS_OutputFileManager::_dir = _dir;
        TS_NetParser::_search_type = _search;
        TS_NetParser::_width = _width;
        TS_NetParser::_ignore_deleted = _ignore;
        TS_NetParser::_binary_links = _binary;
    }

private:
    std::int32_t _mode, _threads, _window;
    bool _detect, _permutations, _case, _coi_case, _possessives, _handles, _intermediate, _agent_pronouns;
    HV_String _dir;
    TS_NetParser::TS_SearchType_e _search;
    std::uint32_t _width;
    bool _ignore, _binary;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        xercesc::XMLPlatformUtils::Initialize();
        Tessarin::InitializeAttributeProfiles();
        return true;
    }();
    (void)ready;
    HV_String path(fuzz::WriteInput(data, size, ".xml"));
    StoreScope scope;
    try {
        TS_Settings::Load(path);
    } catch (const HV_Exception&) {
    }
    return 0;
}
