// Registers the program's nineteen attribute profiles once per test process,
// as the mapping driver does at start-up.
#ifndef TESSARIN_TESTS_TS_TEST_ATTRIBUTE_PROFILES_H
#define TESSARIN_TESTS_TS_TEST_ATTRIBUTE_PROFILES_H

#include "tessarin/run/tessarin.h"
#include "tessarin/thesauri/ts_attribute.h"

namespace halvorn {
namespace test {

inline void RegisterStandardAttributeProfiles()
{
    if (TS_AttributeProfile::_attributes.count(TS_ThesaurusFields::TF_NODE_TYPE) != 0) return;
    Tessarin::InitializeAttributeProfiles();
}

}  // namespace test
}  // namespace halvorn

#endif
