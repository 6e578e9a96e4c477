// libFuzzer target: any bytes as a thesaurus file. The load may fail with
// the program's own exceptions, never crash, hang or read out of bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/tessarin.h"
#include "tessarin/ts_thesaurus.h"

using namespace halvorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream sink;
    static const std::string path = "/tmp/ts_thesaurus_fuzz_" + std::to_string(::getpid()) + ".tsv";
    static const bool ready = [] {
        Tessarin::InitializeAttributeProfiles();
        HV_Logger::_stream = &sink;
        std::cout.rdbuf(sink.rdbuf());
        return true;
    }();
    (void)ready;
    sink.str(std::string());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (TS_ThesaurusType type : {TS_UNIVERSAL_THESAURUS, TS_DOMAIN_THESAURUS}) {
        TS_Thesaurus thesaurus(type);
        try {
            thesaurus.Load(HV_String(path), false, true);
        } catch (const HV_Exception&) {
        }
    }
    return 0;
}
