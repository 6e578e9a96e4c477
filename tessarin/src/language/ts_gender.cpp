/*
 * Ties each gender value to its name. ToGender searches the same table by name, ignoring case
 * through Unicode folding, and throws an exception quoting the text when no name fits.
 */
#include "tessarin/language/ts_gender.h"

#include <unicode/uchar.h>

#include <string>

#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

const std::map<TS_Gender::TS_GENDER_e, TS_UString> TS_Gender::_gender_to_string = {
    {FEMALE, g_uc_female}, {MALE, g_uc_male}, {ANY, g_uc_any}};

TS_Gender::TS_GENDER_e TS_Gender::ToGender(const TS_UString& text) {
    for (const auto& [value, name] : _gender_to_string)
        if (text.caseCompare(name, U_FOLD_CASE_DEFAULT) == 0) return value;
    const std::string utf8 = text;
    throw TS_Exception(__LINE__, "ts_gender.h", "%s is not a valid gender", utf8.c_str());
}

}  // namespace halvorn
