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
#include "tessarin/run/tessarin.h"
#include "tessarin/thesauri/ts_thesaurus.h"

#include "fuzz_support.h"

using namespace halvorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Tessarin::InitializeAttributeProfiles();
        return true;
    }();
    (void)ready;
    const std::string path = fuzz::WriteInput(data, size, ".tsv");
    for (TS_ThesaurusType type : {TS_UNIVERSAL_THESAURUS, TS_DOMAIN_THESAURUS}) {
        TS_Thesaurus thesaurus(type);
        try {
            thesaurus.Load(HV_String(path), false, true);
        } catch (const HV_Exception&) {
        }
    }
    return 0;
}
