// The setting of the output tests: a scratch folder, an input file of a
// chosen name and type, an engine mapping it with a registered output folder,
// and the run settings (mode, output folder, requests) restored afterwards.
#ifndef TESSARIN_TESTS_TS_TEST_OUTPUT_H
#define TESSARIN_TESTS_TS_TEST_OUTPUT_H

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tessarin/run/ts_engine.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/settings/ts_settings.h"
#include "test_support/process_runner.h"
#include "test_support/whole_file.h"

namespace halvorn {
namespace test {

inline std::string ReadFile(const std::string& path) { return test_support::readWholeFile(path); }

inline void WriteFile(const std::string& path, const std::string& text) { test_support::writeWholeFile(path, text); }

// Restores the output settings of the run and empties the registries.
class OutputSettingsGuard {
public:
    OutputSettingsGuard() : _mode(TS_Settings::_mode), _dir(TS_OutputFileManager::_dir) {
        TS_OutputFileManager::ClearDirs();
        TS_NetParser::ClearNetworkTypes();
    }
    ~OutputSettingsGuard() {
        TS_Settings::_mode = _mode;
        TS_OutputFileManager::_dir = _dir;
        TS_OutputFileManager::ClearDirs();
        TS_NetParser::ClearNetworkTypes();
        TS_NetParser::_binary_links = false;
    }

private:
    std::int32_t _mode;
    HV_String _dir;
};

// An engine mapping one input file whose outputs go to a stand-alone folder
// (the scratch folder itself), with one current text.
class OutputScene {
public:
    explicit OutputScene(const std::string& root = "a.txt", TS_FileType::TS_FileType_e type = TS_FileType::TEXT)
        : scratch("ts_output"), file(TS_IFProfile(), (scratch.path / root).string(), root, {}),
          text({}, 0, &file) {
        file._profile._type = type;
        TS_Settings::_mode = 1;
        engine._input_file = &file;
        engine._dir_index = TS_OutputFileManager::GenerateUniqueDir(scratch.path.string());
        engine._input_texts.push_back(&text);
        engine.SetCurInputText(&text);
    }
    std::string Path(const std::string& name) const { return (scratch.path / name).string(); }
    std::string Read(const std::string& name) const { return ReadFile(Path(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(scratch.path / name); }

    OutputSettingsGuard guard;
    test_support::ScratchDirectory scratch;
    TS_InputFile file;
    TS_InputText text;
    TS_Engine engine;
};

}  // namespace test
}  // namespace halvorn

#endif
