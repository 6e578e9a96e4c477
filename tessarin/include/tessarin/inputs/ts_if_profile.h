// Input profiles: how one input file is read (its type, the fields that hold
// the text and the origin, how origins are classed, and the delimiter and
// quoting character of delimited files), and the parser each profile makes.
#ifndef TESSARIN_TS_IF_PROFILE_H
#define TESSARIN_TS_IF_PROFILE_H

#include <cstdint>
#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_InputFileParser;

class TS_FileType {
public:
    enum TS_FileType_e : std::uint32_t {
        TEXT = 0,
        PDF = 1,
        EMAIL = 2,
        XML = 3,
        TWITTER = 4,
        CSV = 5,
        CSV_TWITTER = 6,
        JSON = 7,
        JSON_TWITTER = 8,
        AUTO = 9,
        DEFAULT = 10
    };

    // The type named `name`, exact and case-sensitive; an unknown name is
    // logged and throws "File type unknown".
    static TS_FileType_e Type(const HV_String& name);

    static const std::unordered_map<HV_String, TS_FileType_e, HV_StringHash> _string_to_format;
};

// One field of an input record: a CSV column or a JSON key under its parents.
class TS_InputFileField : public TS_Base {
public:
    TS_InputFileField() = default;
    TS_InputFileField(const TS_InputFileField&) = default;
    TS_InputFileField& operator=(const TS_InputFileField&) = default;
    ~TS_InputFileField() override = default;

    // Appends `key` (the innermost key comes last).
    void AddParent(const HV_String& key) { _parents.push_back(key); }
    // Equal names and equal parent lists; the index takes no part.
    bool operator==(const TS_InputFileField& other) const;

    HV_String _name;
    std::vector<HV_String> _parents;
    std::int32_t _index = -1;
};

// Name and parents only, consistent with the equality.
struct TS_InputFileFieldHash {
    std::uint64_t operator()(const TS_InputFileField& field) const;
};

// "name [a.b ]".
std::ostream& operator<<(std::ostream& out, const TS_InputFileField& field);

using TS_InputFileFieldSet = std::unordered_set<TS_InputFileField, TS_InputFileFieldHash>;

class TS_IFProfile : public TS_Base {
public:
    TS_IFProfile();
    TS_IFProfile(const TS_IFProfile&) = default;
    TS_IFProfile& operator=(const TS_IFProfile&) = default;
    ~TS_IFProfile() override = default;

    // Both keep the first of two equal fields and log the second.
    void AddTextField(const TS_InputFileField& field);
    void AddOriginField(const TS_InputFileField& field);
    // The profile reader's starting state: type text, empty origin texts.
    void Reset();
    // Registers `type` among the run's requested outputs.
    void SetOutputType(const TS_OutputFile::TS_OutputType_e& type) const;
    // A new parser for the type, owned by the caller; it keeps a pointer to
    // this profile, which must outlive it.
    TS_InputFileParser* GenerateParser() const;

    TS_FileType::TS_FileType_e _type;
    TS_InputFileFieldSet _text_fields;
    TS_InputFileFieldSet _origin_fields;
    TS_UString _origin_name;
    TS_UString _origin_type;
    TS_Ontology::Ontology_e _origin_ontology;
    TS_UString _field_delimiter;
    TS_UString _field_container_char;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_IF_PROFILE_H
