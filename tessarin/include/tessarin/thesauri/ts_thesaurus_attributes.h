// The attribute values of one thesaurus entry, one per attribute column.
#ifndef TESSARIN_TS_THESAURUS_ATTRIBUTES_H
#define TESSARIN_TS_THESAURUS_ATTRIBUTES_H

#include <cstddef>
#include <map>
#include <utility>

#include "tessarin/thesauri/ts_attribute.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_ThesaurusAttributes {
public:
    using AttributeMap = std::map<TS_ThesaurusFields::TS_ThesaurusField, TS_Attribute*>;

    TS_ThesaurusAttributes() = default;
    // Owns its attributes: not copyable.
    TS_ThesaurusAttributes(const TS_ThesaurusAttributes&) = delete;
    TS_ThesaurusAttributes& operator=(const TS_ThesaurusAttributes&) = delete;
    virtual ~TS_ThesaurusAttributes();

    // The attribute of `field`; throws TS_Exception when the entry has none.
    const TS_Attribute& Attribute(const TS_ThesaurusFields::TS_ThesaurusField& field) const;
    // Replaces any attribute of `field` by a new one with the field's
    // registered profile; a field without profile throws (and keeps none).
    std::pair<AttributeMap::iterator, bool> SetAttribute(const TS_ThesaurusFields::TS_ThesaurusField& field,
                                                         const TS_UString& value);

    const AttributeMap& Attributes() const { return _attributes; }
    bool Empty() const { return _attributes.empty(); }
    std::size_t Size() const { return _attributes.size(); }

private:
    AttributeMap _attributes;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_THESAURUS_ATTRIBUTES_H
