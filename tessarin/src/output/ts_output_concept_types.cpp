/*
 * Turns the text of a concept type setting into its enum value, and throws an exception when it
 * equals none of the three known constants.
 */
#include "tessarin/output/ts_output_concept_types.h"

#include "tessarin/common/ts_exception.h"
#include "tessarin/settings/ts_settings_constants.h"

namespace halvorn {

TS_OutputConceptTypes::TS_ConceptType_e TS_OutputConceptTypes::StringToConceptType(HV_String& text) {
    const std::string& t = text;
    if (t == g_sf_concept_type_ut) return UT;
    if (t == g_sf_concept_type_dt) return DT;
    if (t == g_sf_concept_type_all) return All;
    throw TS_Exception(__LINE__, __FILE__, "%s is not a valid concept type", text.c_str());
}

}  // namespace halvorn
