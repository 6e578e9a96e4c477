#include "tessarin/network/ts_utils.h"

#include "tessarin/network/ts_node.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

bool TS_Utils::NodeAllWhiteSpace(const TS_Node& node) {
    const TS_UString& id = node.NodeId();
    const int32_t n = id.length();
    for (int32_t i = 0; i < n; ++i) {
        // One code unit at a time: a surrogate half is never a member.
        const TS_UString unit(static_cast<int>(id.charAt(i)));
        if (g_uc_whitespace_set.count(unit) == 0) return false;
    }
    return true;
}

}  // namespace halvorn
