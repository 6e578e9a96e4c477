// libFuzzer target of the analysis script: any document, checked for depth
// and parsed against the shipped measure catalogue, must give a script model
// or a kvr_exception, never a crash, a hang or another exception.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/xml/nesting_depth.h"
#include "velk/measures/measure_script.h"
#include "velk/script/velk_script.h"

namespace {

const CMeasureScript& catalogue()
{
    static const CMeasureScript script = [] {
        CMeasureScript s;
        TiXmlDocument document;
        if (!kvr::xml::loadDocument(document, std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml"))
            throw std::runtime_error("cannot read the shipped catalogue");
        s.parse(document, CMeasureScript::ParseMask());
        return s;
    }();
    return script;
}

}  // namespace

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
    std::ostringstream logText;
    velk::utils::OutStream log(logText);
    CVelkScript script(log);
    script.setMeasures(catalogue().measures);
    try {
        script.parse(document);
    } catch (const kvr_exception&) {
    }
    return 0;
}
