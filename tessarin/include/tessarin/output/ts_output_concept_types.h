// Which concepts a requested network keeps.
#ifndef TESSARIN_TS_OUTPUT_CONCEPT_TYPES_H
#define TESSARIN_TS_OUTPUT_CONCEPT_TYPES_H

#include <cstdint>

#include "hv_utils/hv_string.h"

namespace halvorn {

class TS_OutputConceptTypes {
public:
    // UT: concepts replaced by the universal thesaurus; DT: by a domain thesaurus.
    enum TS_ConceptType_e : std::uint32_t { UT = 0, DT = 1, All = 2 };

    // "UT", "DT" or "All", exact; any other text throws TS_Exception.
    static TS_ConceptType_e StringToConceptType(HV_String& text);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_OUTPUT_CONCEPT_TYPES_H
