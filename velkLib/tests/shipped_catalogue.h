#pragma once
// The shipped catalogue, read once per test process: measure caches need it
// for their computers (the social-media and public-health report entries).

#include <tinyxml.h>

#include <stdexcept>
#include <string>

#include "velk/measures/measure_script.h"

namespace velk_test {

inline const CMeasureScript& shippedCatalogue()
{
    static const CMeasureScript script = [] {
        CMeasureScript s;
        TiXmlDocument document(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!document.LoadFile()) throw std::runtime_error("cannot read the shipped catalogue");
        s.parse(document, CMeasureScript::ParseMask());
        return s;
    }();
    return script;
}

}  // namespace velk_test
