// libFuzzer target of the measure catalogue: any document, checked for depth
// and parsed, must give a catalogue or a kvr_exception, never a crash, a hang
// or another exception.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/xml/nesting_depth.h"
#include "velk/measures/measure_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::ostringstream sink;
    static const bool quiet = [] {
        std::cout.rdbuf(sink.rdbuf());
        return true;
    }();
    (void)quiet;
    sink.str(std::string());

    const std::string input(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    try {
        kvr::xml::parseDocument(document, input, "fuzz");
    } catch (const kvr_exception&) {
        return 0;
    }
    CMeasureScript catalogue;
    try {
        catalogue.parse(document, CMeasureScript::ParseMask());
    } catch (const kvr_exception&) {
    }
    return 0;
}
