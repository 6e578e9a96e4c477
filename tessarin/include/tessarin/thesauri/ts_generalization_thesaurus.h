// Base of the generalization kinds; adds nothing to a thesaurus.
#ifndef TESSARIN_TS_GENERALIZATION_THESAURUS_H
#define TESSARIN_TS_GENERALIZATION_THESAURUS_H

#include "tessarin/thesauri/ts_thesaurus.h"

namespace halvorn {

class TS_GeneralizationThesaurus : public TS_Thesaurus {
public:
    explicit TS_GeneralizationThesaurus(const TS_ThesaurusType& type) : TS_Thesaurus(type) {}
    ~TS_GeneralizationThesaurus() override = default;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_GENERALIZATION_THESAURUS_H
