/*
 * Turns person names read from text into TS_PERSON_e values by a case-insensitive search of one
 * constant table, so a row added to that table is enough for ToPerson to accept a new name.
 */
#include "tessarin/language/ts_person.h"

#include <unicode/uchar.h>

#include <string>

#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

const std::map<TS_Person::TS_PERSON_e, TS_UString> TS_Person::_person_to_string = {
    {FIRST, g_uc_person_first}, {THIRD, g_uc_person_third}, {ANY, g_uc_person_any}};

TS_Person::TS_PERSON_e TS_Person::ToPerson(const TS_UString& text) {
    for (const auto& [value, name] : _person_to_string)
        if (text.caseCompare(name, U_FOLD_CASE_DEFAULT) == 0) return value;
    const std::string utf8 = text;
    throw TS_Exception(__LINE__, "ts_person.h", "%s is not a valid person", utf8.c_str());
}

}  // namespace halvorn
