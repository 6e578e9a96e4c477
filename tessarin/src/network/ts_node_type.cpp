/*
 * Converts between node type names and enum values in both directions, throwing on whatever is
 * neither generic nor specific.
 */
#include "tessarin/network/ts_node_type.h"

#include <unicode/locid.h>

#include <string>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

TS_NodeType::TS_NodeType_e TS_NodeType::NodeType(const TS_UString& text)
{
    // Tested before trimming, so a text of blanks alone gets past here and is judged by the
    // comparisons below.
    if (text.length() == 0)
        throw TS_Exception(__LINE__, __FILE__, "NodeType string is empty and therefore invalid\n");
    TS_UString value(text);
    value.trim();
    // Root locale: the result must not depend on the process's language.
    value.toLower(icu::Locale::getRoot());
    if (value == g_uc_node_type_generic) return GENERIC;
    if (value == g_uc_node_type_specific) return SPECIFIC;
    HV_LogLine() << value << " is not a valid nodetype" << std::endl;
    const std::string utf8 = value;
    throw TS_Exception(__LINE__, __FILE__, "%s is not a valid node type\n", utf8.c_str());
}

TS_UString TS_NodeType::ToString(const TS_NodeType& type)
{
    switch (type._type) {
        case GENERIC:
            return g_uc_node_type_generic;
        case SPECIFIC:
            return g_uc_node_type_specific;
        // A value cast from an unlisted number ends at the throw below instead of yielding an
        // empty name.
        default:
            break;
    }
    throw TS_Exception(__LINE__, __FILE__, "Invalid node type enum!!!\n");
}

}  // namespace halvorn
