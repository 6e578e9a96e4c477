// Small static helpers of the network stages.
#ifndef TESSARIN_TS_UTILS_H
#define TESSARIN_TS_UTILS_H

namespace halvorn {

class TS_Node;

class TS_Utils {
public:
    // True when every UTF-16 code unit of the node's identifier is a member
    // of g_uc_whitespace_set, and for an empty identifier.
    static bool NodeAllWhiteSpace(const TS_Node& node);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_UTILS_H
