// The node type of a concept: generic (a kind of thing) or specific (one
// named thing), as a thesaurus row gives it in its "nodetype" column.
#ifndef TESSARIN_TS_NODE_TYPE_H
#define TESSARIN_TS_NODE_TYPE_H

#include <cstdint>

#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_NodeType {
public:
    enum TS_NodeType_e : std::uint32_t { GENERIC = 0, SPECIFIC = 1 };

    TS_NodeType() = default;
    // Any 32-bit value is held; only 0 and 1 have a text.
    TS_NodeType(std::uint32_t type) : _type(type) {}
    virtual ~TS_NodeType() = default;

    std::uint32_t Value() const { return _type; }
    void SetValue(std::uint32_t type) { _type = type; }

    // The value of a node-type text (trimmed, lower-cased); an empty or
    // unknown text throws TS_Exception.
    static TS_NodeType_e NodeType(const TS_UString& text);
    // "generic" for 0, "specific" for 1; any other value throws TS_Exception.
    static TS_UString ToString(const TS_NodeType& type);

private:
    std::uint32_t _type = GENERIC;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_NODE_TYPE_H
