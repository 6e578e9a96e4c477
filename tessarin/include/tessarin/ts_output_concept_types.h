// Which concepts a requested network keeps.
#ifndef TESSARIN_TS_OUTPUT_CONCEPT_TYPES_H
#define TESSARIN_TS_OUTPUT_CONCEPT_TYPES_H

#include <cstdint>

namespace halvorn {

class TS_OutputConceptTypes {
public:
    // UT: concepts replaced by the universal thesaurus; DT: by a domain thesaurus.
    enum TS_ConceptType_e : std::uint32_t { UT = 0, DT = 1, All = 2 };
};

}  // namespace halvorn

#endif  // TESSARIN_TS_OUTPUT_CONCEPT_TYPES_H
