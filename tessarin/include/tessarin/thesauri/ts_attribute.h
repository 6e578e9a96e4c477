// Attribute columns of thesaurus files (node type, category, country, names,
// valence, affect dimensions, ...): the process-wide definition of each
// column (TS_AttributeProfile) and one value of it held by a thesaurus entry
// or network node (TS_Attribute).
#ifndef TESSARIN_TS_ATTRIBUTE_H
#define TESSARIN_TS_ATTRIBUTE_H

#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

#include "tessarin/common/ts_base.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_AttributeProfile : public TS_Base {
public:
    enum TS_ATTRIBUTE_TYPE : std::uint32_t { NUMERIC = 0, TEXT = 1 };

    // Registers itself: entered under `field` unless the field already has a
    // profile (the first one stays), and `field` is appended to _fields either way.
    TS_AttributeProfile(TS_ATTRIBUTE_TYPE type, const TS_UString& name,
                        TS_ThesaurusFields::TS_ThesaurusField field, const std::vector<TS_UString>& values);
    TS_AttributeProfile(const TS_AttributeProfile&) = delete;
    TS_AttributeProfile& operator=(const TS_AttributeProfile&) = delete;
    ~TS_AttributeProfile() override = default;

    // Makes a profile that lives, registered, until the program ends.
    static void CreateAttributeProfile(TS_ATTRIBUTE_TYPE type, const TS_UString& name,
                                       TS_ThesaurusFields::TS_ThesaurusField field,
                                       const std::vector<TS_UString>& values);
    // The registered profile of `field`; throws TS_Exception when there is none.
    static TS_AttributeProfile* Profile(TS_ThesaurusFields::TS_ThesaurusField field);

    TS_ATTRIBUTE_TYPE Type() const { return _type; }
    const TS_UString& Name() const { return _name; }
    TS_ThesaurusFields::TS_ThesaurusField Field() const { return _field; }
    // Empty: any value is valid.
    const std::vector<TS_UString>& ValidValues() const { return _values; }

    // The registry, filled on the main thread at start-up and only read
    // afterwards (no lock).
    static std::map<TS_ThesaurusFields::TS_ThesaurusField, TS_AttributeProfile*> _attributes;
    // The field of every profile ever constructed, in construction order.
    static std::vector<TS_ThesaurusFields::TS_ThesaurusField> _fields;

private:
    TS_ATTRIBUTE_TYPE _type;
    TS_UString _name;
    TS_ThesaurusFields::TS_ThesaurusField _field;
    std::vector<TS_UString> _values;
};

// "Field Name :<column> Valid Values:[ v1 ][ v2 ]...", no line end.
std::ostream& operator<<(std::ostream& out, const TS_AttributeProfile& profile);

class TS_Attribute : public TS_Base {
public:
    TS_Attribute(const TS_AttributeProfile& profile, const TS_UString& value)
        : _value(value), _profile(&profile)
    {
    }
    TS_Attribute(TS_Attribute const& other) : TS_Base(), _value(other._value), _profile(other._profile) {}
    TS_Attribute& operator=(const TS_Attribute&) = delete;
    ~TS_Attribute() override = default;

    const TS_UString& Value() const { return _value; }
    const TS_AttributeProfile& AttributeProfile() const { return *_profile; }
    void SetAttributeProfile(const TS_AttributeProfile& profile) { _profile = &profile; }

    // The profile's name, field and valid values.
    const TS_UString& Description() const { return _profile->Name(); }
    TS_ThesaurusFields::TS_ThesaurusField Field() const { return _profile->Field(); }
    const std::vector<TS_UString>& ValidValues() const { return _profile->ValidValues(); }

    // Appends "<column name>\t<value>".
    void Write(TS_UString& line) const;
    // The reverse of Write over a line split at tabs: tokens[index] names the
    // column, tokens[index + 1] is the value; index moves on by two. Throws
    // TS_Exception for an unknown column, a column without profile (index has
    // then moved on by one and the attribute is unchanged) or too few tokens.
    void Load(std::vector<TS_UString*>& tokens, unsigned& index);

private:
    TS_UString _value;
    const TS_AttributeProfile* _profile;
};

// "Attribute:Value=<value> Attribute Profile=<profile>".
std::ostream& operator<<(std::ostream& out, TS_Attribute const& attribute);

}  // namespace halvorn

#endif  // TESSARIN_TS_ATTRIBUTE_H
