#include "tessarin/thesauri/ts_thesaurus_attributes.h"

#include "tessarin/common/ts_exception.h"

namespace halvorn {

TS_ThesaurusAttributes::~TS_ThesaurusAttributes()
{
    for (auto& entry : _attributes) delete entry.second;
}

const TS_Attribute& TS_ThesaurusAttributes::Attribute(
    const TS_ThesaurusFields::TS_ThesaurusField& field) const
{
    const auto it = _attributes.find(field);
    if (it == _attributes.end())
        throw TS_Exception(__LINE__, __FILE__, "Attribute %u doesn't exists for this entry\n",
                           static_cast<unsigned>(field));
    return *it->second;
}

std::pair<TS_ThesaurusAttributes::AttributeMap::iterator, bool> TS_ThesaurusAttributes::SetAttribute(
    const TS_ThesaurusFields::TS_ThesaurusField& field, const TS_UString& value)
{
    const auto it = _attributes.find(field);
    if (it != _attributes.end()) {
        delete it->second;
        _attributes.erase(it);
    }
    TS_Attribute* attribute = new TS_Attribute(*TS_AttributeProfile::Profile(field), value);
    return _attributes.emplace(field, attribute);
}

}  // namespace halvorn
