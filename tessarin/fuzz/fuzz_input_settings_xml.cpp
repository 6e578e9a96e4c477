// libFuzzer target: any bytes as an input-profile file and as an input-file
// set file (which may name profile files of its own), read with the hardened
// Xerces DOM parser. Reading may fail with the program's own exceptions,
// never crash, hang, read out of bounds or fetch anything outside the
// document.
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>

#include "fuzz_support.h"
#include "tessarin/run/tessarin.h"
#include "tessarin/settings/ts_ifsettings_parser.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/settings/ts_settings.h"

using namespace halvorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        xercesc::XMLPlatformUtils::Initialize();
        Tessarin::InitializeAttributeProfiles();
        return true;
    }();
    (void)ready;
    const HV_String path(fuzz::WriteInput(data, size, ".xml"));
    try {
        TS_IFProfileSettingsParser profile;
        profile.Parse(path);
    } catch (const HV_Exception&) {
    }
    try {
        TS_IFSettingsParser files;
        files.Parse(path);
    } catch (const HV_Exception&) {
    }
    TS_InputFileManager::_paths.clear();
    return 0;
}
