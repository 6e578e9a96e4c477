// Readers of the input-profile file (how one kind of input file is read) and
// of the input-file set file (which files a run reads, with their profiles,
// languages and output names). The caller has initialised Xerces-C.
#ifndef TESSARIN_TS_IFSETTINGS_PARSER_H
#define TESSARIN_TS_IFSETTINGS_PARSER_H

#include <xercesc/dom/DOM.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/inputs/ts_if_profile.h"

namespace halvorn {

// Names the XML tags of two kinds of settings file and declares the two parsers that turn them
// into profiles and input files. Each parser pairs a static name-to-tag map with ProcessTag, which
// gets one element at a time and leaves its results in members. The set parser owns one profile
// parser and uses it again for later files. As inline constants the names are single objects,
// built before a static defined further down in a source file that includes this header, so a
// map's initialiser may use them.
inline const HV_String g_ifp_profile("Profile");
inline const HV_String g_ifp_name("Name");
inline const HV_String g_ifp_format("Format");
inline const HV_String g_ifp_field_delimiter("FieldDelimiter");
inline const HV_String g_ifp_field_container_char("FieldContainerChar");
inline const HV_String g_ifp_text_fields("TextFields");
inline const HV_String g_ifp_text_field("TextField");
inline const HV_String g_ifp_text_field_name("TextFieldName");
inline const HV_String g_ifp_text_field_index("TextFieldIndex");
inline const HV_String g_ifp_text_field_parents("TextFieldParents");
inline const HV_String g_ifp_text_field_parent("TextFieldParent");
inline const HV_String g_ifp_attribute_fields("AttributeFields");
inline const HV_String g_ifp_attribute_field("AttributeField");
inline const HV_String g_ifp_attribute_identifier("AttributeIdentifier");
inline const HV_String g_ifp_attribute_name("AttributeName");
inline const HV_String g_ifp_attribute_type("AttributeType");
inline const HV_String g_ifp_origin_field("OriginField");
inline const HV_String g_ifp_origin_identifier("OriginIdentifier");
inline const HV_String g_ifp_origin_name("OriginName");
inline const HV_String g_ifp_origin_index("OriginIndex");
inline const HV_String g_ifp_origin_type("OriginType");
inline const HV_String g_ifp_origin_parents("OriginParents");
inline const HV_String g_ifp_origin_parent("OriginParent");
inline const HV_String g_ifp_origin_ontology("OriginOntology");
inline const HV_String g_ifp_thesaurus_fields("ThesuarusFields");
inline const HV_String g_ifp_thesaurus_field("ThesuarusField");
inline const HV_String g_ifp_thesaurus_identifier("Identifier");
inline const HV_String g_ifp_thesaurus_ontology("Ontology");
// Has no value in TSIFP_PARSER_TAG, unlike the names above it.
inline const HV_String g_ifp_combined_text_attribute("Combined");

inline const HV_String g_if_input_files("InputFiles");
inline const HV_String g_if_input_file("InputFile");
inline const HV_String g_if_path("Path");
inline const HV_String g_if_languages("Languages");
inline const HV_String g_if_language("Language");
inline const HV_String g_if_profile_path("ProfilePath");
inline const HV_String g_if_output_file_name("OutputFileName");

class TS_IFProfileSettingsParser : public TS_Base {
public:
    // Values follow the order of the names, from PROFILE at 0, so ORIGIN_FIELD is 16; an insertion
    // shifts those after it.
    enum TSIFP_PARSER_TAG : std::uint32_t {
        PROFILE = 0, NAME, FORMAT, FIELD_DELIMITER, FIELD_CONTAINER_CHAR, TEXT_FIELDS, TEXT_FIELD,
        TEXT_FIELD_NAME, TEXT_FIELD_INDEX, TEXT_FIELD_PARENTS, TEXT_FIELD_PARENT, ATTRIBUTE_FIELDS,
        ATTRIBUTE_FIELD, ATTRIBUTE_IDENTIFIER, ATTRIBUTE_NAME, ATTRIBUTE_TYPE, ORIGIN_FIELD, ORIGIN_IDENTIFIER,
        ORIGIN_NAME, ORIGIN_INDEX, ORIGIN_TYPE, ORIGIN_PARENTS, ORIGIN_PARENT, ORIGIN_ONTOLOGY,
        THESAURUS_FIELDS, THESAURUS_FIELD, THESAURUS_IDENTIFIER, THESAURUS_ONTOLOGY
    };

    TS_IFProfileSettingsParser() = default;
    ~TS_IFProfileSettingsParser() override = default;

    // Reads one profile file into _profile, starting from a clean state.
    void Parse(const HV_String& path);
    void Parse(xercesc::DOMDocument& document);
    void Parse(xercesc::DOMDocument& document, xercesc::DOMNode& root);
    void ProcessTag(TSIFP_PARSER_TAG tag, xercesc::DOMNode& element, const HV_String& parent);
    // Takes no arguments: the origin's parts have to be in the _origin_ members before the call.
    void AddOrigin();
    // Matters because one parser reads several profiles in turn: fields or origin parts left from
    // one would otherwise show up in the next.
    void Reset();

    // Being const, it has no operator[]; look names up with find, which also lets an unknown tag
    // be noticed without adding it.
    static const std::unordered_map<HV_String, TSIFP_PARSER_TAG, HV_StringHash> _string_tag_map;

    HV_String _path;
    // Overwritten by the next Parse of a path, so copy what must outlive it.
    TS_IFProfile _profile;
    std::vector<TS_InputFileField> _pending_text_fields;
    HV_String _origin_identifier;
    HV_String _origin_type;
    HV_String _origin_name;
    HV_String _origin_ontology;
    std::vector<HV_String> _origin_parents;
    // Starts at -1, below any valid index, so that index 0 can be told from none given.
    std::int32_t _origin_index = -1;
};

class TS_IFSettingsParser : public TS_Base {
public:
    // Numbered apart from the profile tags: 2 is PATH here but FORMAT there, so a value must stay
    // with its own parser.
    enum TS_IFPARSER_TAG : std::uint32_t {
        INPUT_FILES = 0, INPUT_FILE, PATH, LANGUAGES, LANGUAGE, PROFILE_PATH, OUTPUT_FILE_NAME
    };

    TS_IFSettingsParser() = default;
    ~TS_IFSettingsParser() override = default;

    // Reads the file and registers each of its input files for the run.
    void Parse(const HV_String& path);
    void Parse(xercesc::DOMDocument& document);
    void Parse(xercesc::DOMDocument& document, xercesc::DOMNode& root);
    void ProcessTag(TS_IFPARSER_TAG tag, xercesc::DOMNode& element, const HV_String& parent);
    void AddInputFile();
    // Appends without a check: order is kept, and a language named twice is held twice.
    void AddLanguage(const HV_String& language) { _current_languages.push_back(language); }

    static const std::unordered_map<HV_String, TS_IFPARSER_TAG, HV_StringHash> _string_tag_map;

    HV_String _file_path;
    // This path, the languages and the output name belong to the InputFile being read;
    // StartInputFile clears them so that one without Languages does not inherit those of the file
    // before.
    HV_String _current_path;
    std::vector<HV_String> _current_languages;
    HV_String _current_output_file_name;
    int _files_added = 0;
    int _input_files_seen = 0;
    // Held by value and shared by the set's files in turn; a file's profile has to be taken from
    // it before the next profile is parsed.
    TS_IFProfileSettingsParser _profile_parser;

private:
    // Each InputFile starts with no path, output name or languages of its own.
    void StartInputFile();
};

}  // namespace halvorn

#endif  // TESSARIN_TS_IFSETTINGS_PARSER_H
