/*
 * Keeps a program-wide registry from thesaurus field to attribute profile, and moves attributes
 * between token lists and text lines. A profile enters itself in the registry when constructed,
 * and CreateAttributeProfile also keeps it alive. TS_Attribute::Load turns a column name into a
 * field and gets its profile through Profile. These functions take no lock, so registration has to
 * be over before other threads look profiles up.
 */
#include "tessarin/thesauri/ts_attribute.h"

#include <memory>

#include "tessarin/common/ts_exception.h"

namespace halvorn {

// Holds plain pointers and owns nothing, so a registered profile has to outlive every lookup.
std::map<TS_ThesaurusFields::TS_ThesaurusField, TS_AttributeProfile*> TS_AttributeProfile::_attributes;
std::vector<TS_ThesaurusFields::TS_ThesaurusField> TS_AttributeProfile::_fields;

namespace {

// Owns every profile CreateAttributeProfile made, so that they are released
// when the program ends; nothing reads the registry during static destruction.
std::vector<std::unique_ptr<TS_AttributeProfile>> g_created_profiles;

}  // namespace

TS_AttributeProfile::TS_AttributeProfile(TS_ATTRIBUTE_TYPE type, const TS_UString& name,
                                         TS_ThesaurusFields::TS_ThesaurusField field,
                                         const std::vector<TS_UString>& values)
    : _type(type), _name(name), _field(field), _values(values)
{
    // emplace does nothing when the field is already present, so the first profile stays, while
    // _fields gains the field a second time.
    _attributes.emplace(field, this);
    _fields.push_back(field);
}

void TS_AttributeProfile::CreateAttributeProfile(TS_ATTRIBUTE_TYPE type, const TS_UString& name,
                                                 TS_ThesaurusFields::TS_ThesaurusField field,
                                                 const std::vector<TS_UString>& values)
{
    // Registered by its constructor; lives until the program ends.
    g_created_profiles.emplace_back(new TS_AttributeProfile(type, name, field, values));
}

// Never returns null for a missing field: it throws, so callers can use the result unchecked.
TS_AttributeProfile* TS_AttributeProfile::Profile(TS_ThesaurusFields::TS_ThesaurusField field)
{
    const auto it = _attributes.find(field);
    if (it == _attributes.end())
        throw TS_Exception(__LINE__, __FILE__, "No attribute profile found for field(%u)\n",
                           static_cast<unsigned>(field));
    return it->second;
}

std::ostream& operator<<(std::ostream& out, const TS_AttributeProfile& profile)
{
    out << "Field Name :" << TS_ThesaurusFields::ConvertFieldToString(profile.Field()) << " "
        << "Valid Values:";
    for (const TS_UString& value : profile.ValidValues()) out << "[ " << value << " ]";
    return out;
}

// Appends the field name, a tab and the value, in the order in which Load takes them, and adds no
// line end.
void TS_Attribute::Write(TS_UString& line) const
{
    line.append(TS_ThesaurusFields::ConvertFieldToString(Field()));
    line.append(static_cast<char16_t>(0x0009));
    line.append(_value);
}

// Takes two tokens, name then value, and leaves index just past them for the next attribute. With
// 5 tokens and index 4 only one is left, so the line is refused. The index is compared with the
// size first because the unsigned subtraction would wrap for an index past the end.
void TS_Attribute::Load(std::vector<TS_UString*>& tokens, unsigned& index)
{
    // Node files are outside input: a short line is refused, never read past.
    if (index >= tokens.size() || tokens.size() - index < 2)
        throw TS_Exception(__LINE__, __FILE__,
                           "Attribute needs a column name and a value at token %u of %zu\n", index,
                           tokens.size());
    const TS_UString& name = *tokens[index];
    ++index;
    // An unregistered field throws here, before _value is changed but with index already past the
    // name.
    _profile = TS_AttributeProfile::Profile(TS_ThesaurusFields::ConvertToThesaurusField(name));
    _value = *tokens[index];
    ++index;
}

std::ostream& operator<<(std::ostream& out, TS_Attribute const& attribute)
{
    out << "Attribute:"
        << "Value=" << attribute.Value() << " Attribute Profile=" << attribute.AttributeProfile();
    return out;
}

}  // namespace halvorn
