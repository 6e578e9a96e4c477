/*
 * Describes how an input file is to be read and creates the parser for it. Type turns a configured
 * name into a file type, the Add methods collect the fields that hold text or origin, and
 * GenerateParser chooses a parser by the type and hands it a pointer to this profile. CSV and JSON
 * types also register the indexed-sentiment output, which is shared state outside the profile.
 */
#include "tessarin/inputs/ts_if_profile.h"

#include <ostream>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/email/ts_email_parser.h"
#include "tessarin/inputs/ts_input_file_parser.h"
#include "tessarin/inputs/ts_json_parser.h"
#include "tessarin/inputs/pdf/ts_pdf_parser.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

const std::unordered_map<HV_String, TS_FileType::TS_FileType_e, HV_StringHash> TS_FileType::_string_to_format = {
    {"text", TEXT}, {"pdf", PDF},           {"email", EMAIL},         {"xml", XML},
    {"twitter", TWITTER}, {"csv", CSV},     {"csv_twitter", CSV_TWITTER}, {"json", JSON},
    {"json_twitter", JSON_TWITTER}, {"auto", AUTO}, {"default", DEFAULT}};

TS_FileType::TS_FileType_e TS_FileType::Type(const HV_String& name) {
    const auto it = _string_to_format.find(name);
    if (it == _string_to_format.end()) {
        // The exception's text does not hold the name, so it is logged first.
        HV_LogLine() << name << " is not a known file type" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "File type unknown");
    }
    return it->second;
}

bool TS_InputFileField::operator==(const TS_InputFileField& other) const {
    // The parents count too, in their order: the same name under another path is a different
    // field.
    return _parents == other._parents && static_cast<const std::string&>(_name) == other._name;
}

// Built from the same two members as operator==, because equal fields must hash alike.
std::uint64_t TS_InputFileFieldHash::operator()(const TS_InputFileField& field) const {
    const std::uint64_t name = HV_StringHash()(field._name);
    if (field._parents.empty()) return name;
    return (name ^ static_cast<std::uint64_t>(HV_StringVecHash()(field._parents))) * 16777619ull;
}

// The name "body" under "a" and "b" prints as "body [a.b ]".
std::ostream& operator<<(std::ostream& out, const TS_InputFileField& field) {
    out << field._name << " [";
    for (std::size_t i = 0; i < field._parents.size(); ++i) {
        if (i > 0) out << ".";
        out << field._parents[i];
    }
    return out << " ]";
}

TS_IFProfile::TS_IFProfile()
    : _type(TS_FileType::DEFAULT),
      _origin_name(g_default_origin_name),
      _origin_type(g_default_origin_type),
      _origin_ontology(TS_Ontology::UNKNOWN) {
    _text_fields.max_load_factor(1.0f);
    _origin_fields.max_load_factor(1.0f);
}

namespace {

void AddField(TS_InputFileFieldSet& set, const TS_InputFileField& field, const char* kind) {
    HV_LogLine() << "Adding new " << kind << " field:" << field << std::endl;
    // A set would drop the duplicate anyway; the test is there to log it.
    if (set.count(field) != 0) {
        HV_LogLine() << field << " is has already been identified as a " << kind << " field" << std::endl;
        return;
    }
    set.insert(field);
}

}  // namespace

void TS_IFProfile::AddTextField(const TS_InputFileField& field) { AddField(_text_fields, field, "text"); }

void TS_IFProfile::AddOriginField(const TS_InputFileField& field) { AddField(_origin_fields, field, "origin"); }

// This does not bring back the constructor's state: the type becomes TEXT, not DEFAULT, so the
// extension is no longer looked at, and the origin name and type do not get their defaults back.
void TS_IFProfile::Reset() {
    _text_fields.clear();
    _origin_fields.clear();
    _type = TS_FileType::TEXT;
    _origin_name.remove();
    _origin_type.remove();
    _origin_ontology = TS_Ontology::UNKNOWN;
    _field_delimiter.remove();
    _field_container_char.remove();
}

// Can be const because it changes nothing in the profile; the registration goes to TS_NetParser
// and is not tied to one file.
void TS_IFProfile::SetOutputType(const TS_OutputFile::TS_OutputType_e& type) const {
    TS_NetParser::AddNetworkType(type);
}

// The caller owns the returned parser and must delete it, as TS_InputFile does.
TS_InputFileParser* TS_IFProfile::GenerateParser() const {
    HV_LogLine log;
    switch (_type) {
        case TS_FileType::TEXT:
            log << "Creating TXT parser" << std::endl;
            return new TS_TXTParser(this);
        case TS_FileType::CSV:
        case TS_FileType::CSV_TWITTER:
            log << (_type == TS_FileType::CSV ? "Creating CSV parser" : "Creating CSV Twitter parser") << std::endl;
            SetOutputType(TS_OutputFile::INDEXED_SENTIMENT);
            return new TS_CSVParser(this);
        case TS_FileType::JSON:
            log << "Creating JSON parser" << std::endl;
            SetOutputType(TS_OutputFile::INDEXED_SENTIMENT);
            return new TS_JSONParser(this);
        case TS_FileType::JSON_TWITTER:
            log << "Creating JSON TWITTER parser" << std::endl;
            SetOutputType(TS_OutputFile::INDEXED_SENTIMENT);
            return new TS_JSONTwitterParser(this);
        case TS_FileType::EMAIL:
            log << "Creating EMAIL parser" << std::endl;
            return new TS_EmailParser(this);
        case TS_FileType::PDF:
            log << "Creating PDF parser" << std::endl;
            return new TS_PDFParser(this);
        // AUTO, DEFAULT, XML and TWITTER have no case of their own and are read as plain text.
        default:
            log << "Creating Default TXT parser" << std::endl;
            return new TS_TXTParser(this);
    }
}

}  // namespace halvorn
