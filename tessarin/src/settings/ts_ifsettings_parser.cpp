/*
 * Reads two kinds of XML: a profile, which tells how an input file's records are laid out, and a
 * set of input files with their paths, languages, output names and profiles. Both parsers walk the
 * elements in document order, turn each known name into a tag, check its parent and store its
 * value. Values gather in members until their part is complete: text fields and the origin enter
 * the profile after the walk, and an input file goes to TS_InputFileManager when the next one
 * starts or the walk ends. One profile parser is reused for every profile path of the set.
 */
#include "tessarin/settings/ts_ifsettings_parser.h"

#include <xercesc/util/XMLException.hpp>

#include <exception>
#include <ostream>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/settings/ts_xml_reader.h"

namespace halvorn {

namespace {

// The parent a tag must have, and the two texts for when it has another: log is followed by the
// name of the parent found, error becomes the exception's text.
struct ParentRule {
    const HV_String* parent;  // null: any parent
    const char* log;
    const char* error;
};

// Runs one reading stage: an XML library error becomes "Xerces Error %s"; our
// own errors are logged with where they passed and thrown on.
template <typename Body>
void Stage(unsigned line, Body body) {
    try {
        body();
    } catch (const xercesc::XMLException& e) {
        const HV_String message = TS_XMLReader::Transcode(e.getMessage());
        HV_LogLine() << "<TESSARIN ERROR>: " << "Xerces Error:" << message;
        // Thrown from inside a handler, this passes by the TS_Exception handler below; the next
        // stage outwards is the first to catch it, and sees it as one of our own errors.
        throw TS_Exception(__LINE__, __FILE__, "Xerces Error %s", message.c_str());
    } catch (const TS_Exception& e) {
        // The Parse overloads call each other, each in a stage of its own, so one error leaves a
        // line per stage. Read from the first line on, they trace the way from the innermost stage
        // outwards.
        HV_LogLine() << "<TESSARIN ERROR>: " << e << " at " << __FILE__ << " " << line << std::endl;
        throw;
    }
}

// The names must match exactly. The log line holds the parent that was found; the exception
// carries only the fixed text of the rule.
void CheckParent(const ParentRule& rule, const HV_String& parent) {
    if (rule.parent == nullptr || *rule.parent == parent) return;
    HV_LogLine() << "<TESSARIN ERROR>: " << rule.log << parent << std::endl;
    throw TS_Exception(__LINE__, __FILE__, "%s", rule.error);
}

HV_String NodeName(xercesc::DOMNode* node) {
    // A node without a parent gives an empty name. The root element does have one, the document
    // node, whose DOM name is #document, so a root element passes only those rules that allow any
    // parent.
    return node != nullptr ? TS_XMLReader::Transcode(node->getNodeName()) : HV_String();
}

void PrintList(std::ostream& out, const std::vector<HV_String>& list) {
    for (const HV_String& s : list) out << "[ " << s << " ]";
}

}  // namespace

// ------------------------------------------------------------- profile file

using PTag = TS_IFProfileSettingsParser::TSIFP_PARSER_TAG;

// A name missing here is logged and skipped by the walk, its children still being visited. A name
// listed here has its parent checked even when ProcessTag has nothing to store for it.
const std::unordered_map<HV_String, PTag, HV_StringHash> TS_IFProfileSettingsParser::_string_tag_map = {
    {g_ifp_profile, PTag::PROFILE},
    {g_ifp_name, PTag::NAME},
    {g_ifp_format, PTag::FORMAT},
    {g_ifp_field_delimiter, PTag::FIELD_DELIMITER},
    {g_ifp_field_container_char, PTag::FIELD_CONTAINER_CHAR},
    {g_ifp_text_fields, PTag::TEXT_FIELDS},
    {g_ifp_text_field, PTag::TEXT_FIELD},
    {g_ifp_text_field_name, PTag::TEXT_FIELD_NAME},
    {g_ifp_text_field_index, PTag::TEXT_FIELD_INDEX},
    {g_ifp_text_field_parents, PTag::TEXT_FIELD_PARENTS},
    {g_ifp_text_field_parent, PTag::TEXT_FIELD_PARENT},
    {g_ifp_attribute_fields, PTag::ATTRIBUTE_FIELDS},
    {g_ifp_attribute_field, PTag::ATTRIBUTE_FIELD},
    {g_ifp_attribute_identifier, PTag::ATTRIBUTE_IDENTIFIER},
    {g_ifp_attribute_name, PTag::ATTRIBUTE_NAME},
    {g_ifp_attribute_type, PTag::ATTRIBUTE_TYPE},
    {g_ifp_origin_field, PTag::ORIGIN_FIELD},
    {g_ifp_origin_identifier, PTag::ORIGIN_IDENTIFIER},
    {g_ifp_origin_name, PTag::ORIGIN_NAME},
    {g_ifp_origin_index, PTag::ORIGIN_INDEX},
    {g_ifp_origin_type, PTag::ORIGIN_TYPE},
    {g_ifp_origin_parents, PTag::ORIGIN_PARENTS},
    {g_ifp_origin_parent, PTag::ORIGIN_PARENT},
    {g_ifp_origin_ontology, PTag::ORIGIN_ONTOLOGY},
    {g_ifp_thesaurus_fields, PTag::THESAURUS_FIELDS},
    {g_ifp_thesaurus_field, PTag::THESAURUS_FIELD},
    {g_ifp_thesaurus_identifier, PTag::THESAURUS_IDENTIFIER},
    {g_ifp_thesaurus_ontology, PTag::THESAURUS_ONTOLOGY},
};

namespace {

const ParentRule& ProfileRule(PTag tag) {
    // Indexed by the tag's number, so the rows must stand in the order of the enum: a tag added or
    // moved there needs its row at the same place here, or tags would be checked against each
    // other's parents. Rows with a null parent accept the tag anywhere.
    static const ParentRule rules[] = {
        {nullptr, "", ""},
        {nullptr, "", ""},
        {&g_ifp_profile, "format tag with invalid parent of:", "Invalid parent for format"},
        {&g_ifp_profile, "field delimiter tag with invalid parent of:", "Invalid parent for field delimiter"},
        {&g_ifp_profile, "field contianer char tag with invalid parent of:", "Invalid parent for field containter char"},
        {nullptr, "", ""},
        {&g_ifp_text_fields, "text field tag with invalid parent of:", "Invalid parent for text field"},
        {&g_ifp_text_field, "text field name tag with invalid parent of:", "Invalid parent for text field name"},
        {&g_ifp_text_field, "text field index tag with invalid parent of:", "Invalid parent for text field index"},
        {&g_ifp_text_field, "text field parents tag with invalid parent of:", "Invalid parent for text field parents"},
        {&g_ifp_text_field_parents, "text field parent tag with invalid parent of:", "Invalid parent for text field parent"},
        {nullptr, "", ""},
        {&g_ifp_attribute_fields, "Attribute field tag with invalid parent of:", "Invalid parent for attribute field"},
        {&g_ifp_attribute_field, "Attribute Identifier name tag with invalid parent of:",
         "Invalid parent for attribute identifier"},
        {&g_ifp_attribute_field, "Attribute name tag with invalid parent of:", "Invalid parent for attribute name"},
        {&g_ifp_attribute_field, "Attribute type name tag with invalid parent of:", "Invalid parent for attribute type"},
        {&g_ifp_profile, "Origin field tag with invalid parent of:", "Invalid parent for origin field"},
        {&g_ifp_origin_field, "Origin Identifier name tag with invalid parent of:", "Invalid parent for origin identifier"},
        {&g_ifp_origin_field, "Origin name tag with invalid parent of:", "Invalid parent for origin name"},
        {&g_ifp_origin_field, "Origin index tag with invalid parent of:", "Invalid parent for origin index"},
        {&g_ifp_origin_field, "Origin type name tag with invalid parent of:", "Invalid parent for origin type"},
        {&g_ifp_origin_field, "Origin parents tag with invalid parent of:", "Invalid parent for origin parents"},
        {&g_ifp_origin_parents, "Origin parent tag with invalid parent of:", "Invalid parent for origin parent"},
        {&g_ifp_origin_field, "Origin ontology tag with invalid parent of:", "Invalid parent for origin ontology"},
        {nullptr, "", ""},
        {&g_ifp_attribute_fields, "Thesaurus field tag with invalid parent of:", "Invalid parent for thesaurus field"},
        {&g_ifp_attribute_field, "Thesaurus identifier tag with invalid parent of:",
         "Invalid parent for thesaurus identifier"},
        {&g_ifp_attribute_field, "Thesuaus ontology tag with invalid parent of:", "Invalid parent for thesaurus ontology"},
    };
    return rules[tag];
}

std::int32_t ParseIndex(const HV_String& value) {
    if (!value.IsInteger())
        throw TS_Exception(__LINE__, __FILE__, "Unable to process text field index as it is not an integer");
    try {
        // stoll throws by itself for a number too big for 64 bits. The next line adds the 32-bit
        // limit: 3000000000 fits a long long but is above 2147483647, and without the test the
        // cast would turn it into another index. Both cases end in the handler below and give the
        // same message as text that is no number.
        const long long n = std::stoll(value);
        if (n < INT32_MIN || n > INT32_MAX) throw std::out_of_range("index");
        return static_cast<std::int32_t>(n);
    } catch (const std::exception&) {
        throw TS_Exception(__LINE__, __FILE__, "Unable to process text field index as it is not an integer");
    }
}

}  // namespace

// Brings the parser back to its empty state, since one object reads many profiles in turn. A
// member added to the parser must be cleared here too, or the text fields, origin or other values
// of one profile would show up in the next.
void TS_IFProfileSettingsParser::Reset() {
    _path.clear();
    _profile.Reset();
    _pending_text_fields.clear();
    _origin_identifier.clear();
    _origin_type.clear();
    _origin_name.clear();
    _origin_ontology.clear();
    _origin_parents.clear();
    // -1 stands for no index given; 0 cannot, being an index a profile may name. AddOrigin tests
    // for this same value.
    _origin_index = -1;
}

void TS_IFProfileSettingsParser::Parse(const HV_String& path) {
    HV_LogLine() << "Parsing profile at:" << path << std::endl;
    if (!HV_FileUtils::FileExists(path)) throw TS_Exception(__LINE__, __FILE__, "%s doesn't exist", path.c_str());
    // This must come before the path is stored, because it clears _path, which the error messages
    // of the later stages print. A path that does not exist has thrown already, so the values of
    // the profile read before are then still in place.
    Reset();
    _path = path;
    Stage(__LINE__, [&] {
        // The reader stays in scope until the walk of its document is over; keep the nested Parse
        // inside this block.
        TS_XMLReader reader;
        xercesc::DOMDocument* document = reader.Parse(_path);
        if (document == nullptr)
            throw TS_Exception(__LINE__, __FILE__, "NULL XMLDocument Profile Settings Parseri %s", _path.c_str());
        Parse(*document);
    });
}

// Takes a document that is already in memory. It does not call Reset, so what it reads is added to
// whatever the object holds.
void TS_IFProfileSettingsParser::Parse(xercesc::DOMDocument& document) {
    Stage(__LINE__, [&] {
        xercesc::DOMElement* root = document.getDocumentElement();
        if (root == nullptr) throw TS_Exception(__LINE__, __FILE__, "empty XML document no root: %s", _path.c_str());
        Parse(document, *root);
    });
}

void TS_IFProfileSettingsParser::Parse(xercesc::DOMDocument& document, xercesc::DOMNode& root) {
    HV_LogLine log;
    Stage(__LINE__, [&] {
        try {
            // The iterator returns the root first and then its descendants in document order, each
            // element before its children. ProcessTag depends on that: a text field has to be
            // opened before its name, index and parents arrive.
            xercesc::DOMNodeIterator* walker =
                document.createNodeIterator(&root, xercesc::DOMNodeFilter::SHOW_ELEMENT, nullptr, true);
            // Releases the iterator on every way out of the block, including a throw from
            // ProcessTag in the middle of the walk.
            struct Release {
                xercesc::DOMNodeIterator* it;
                ~Release() { it->release(); }
            } release{walker};
            for (xercesc::DOMNode* node = walker->nextNode(); node != nullptr; node = walker->nextNode()) {
                const HV_String name = NodeName(node);
                const HV_String parent = NodeName(node->getParentNode());
                log << "Profile current node=" << name << " parent=" << parent << std::endl;
                const auto it = _string_tag_map.find(name);
                if (it == _string_tag_map.end()) {
                    log << name << " was not found in profile tag map" << std::endl;
                    continue;
                }
                ProcessTag(it->second, *node, parent);
            }
            // Text fields wait until the walk is over because each is filled piece by piece by
            // elements that follow its own. They are added in the order in which the document has
            // them.
            for (const TS_InputFileField& field : _pending_text_fields) {
                log << "Adding text field:" << field._name << std::endl;
                _profile.AddTextField(field);
            }
            AddOrigin();
        } catch (const TS_Exception&) {
            // Both known kinds pass through unchanged so that the catch-all below does not replace
            // their text by "Unknown exception"; the stage around this block then logs or converts
            // them.
            throw;
        } catch (const xercesc::XMLException&) {
            throw;
        } catch (...) {
            // Xerces' DOMException lands here, as it does not derive from XMLException.
            log << "Unknown excpetion at " << __FILE__ << " " << __LINE__ << std::endl;
            throw TS_Exception(__LINE__, __FILE__, "Unknown exception");
        }
    });
}

void TS_IFProfileSettingsParser::ProcessTag(TSIFP_PARSER_TAG tag, xercesc::DOMNode& element, const HV_String& parent) {
    HV_LogLine log;
    // The parent is checked before any value is read, so a misplaced element stops the parse
    // without changing the profile.
    CheckParent(ProfileRule(tag), parent);
    // Text fields are always met inside the TextField that made them.
    const auto lastField = [&]() -> TS_InputFileField& {
        // Covers a walk that begins at a child of a text field, whose own element was then not
        // visited.
        if (_pending_text_fields.empty()) _pending_text_fields.emplace_back();
        return _pending_text_fields.back();
    };
    switch (tag) {
        case FORMAT: {
            HV_String value = TS_XMLReader::Value(element);
            // Lower case first, so that the format may be written in either case in the profile.
            value.MakeLowerCase();
            log << "Setting profile format to " << value << std::endl;
            _profile._type = TS_FileType::Type(value);
            break;
        }
        case FIELD_DELIMITER: {
            const HV_String value = TS_XMLReader::Value(element);
            // One byte, as -del takes: a record is split at a byte.
            if (value.std::string::size() != 1) {
                log << "<TESSARIN ERROR>: Field delimiter must be a single character" << std::endl;
                throw TS_InputRefusal(__LINE__, __FILE__,
                                      "<TESSARIN ERROR>: " + _path + ": " + g_ifp_field_delimiter +
                                          " takes one byte (an ASCII character), not '" + value + "'",
                                      "Field delimiter must be a single character");
            }
            _profile._field_delimiter = TS_UString(value.c_str());
            break;
        }
        case FIELD_CONTAINER_CHAR: {
            const HV_String value = TS_XMLReader::Value(element);
            // The call names std::string's own size, which counts bytes. An é in UTF-8 counts as 2
            // and is refused, as is an empty value with 0.
            if (value.std::string::size() != 1) {
                log << "<TESSARIN ERROR>: Field contianter char must be a single character" << std::endl;
                throw TS_Exception(__LINE__, __FILE__, "Field containter char must be a single character");
            }
            _profile._field_container_char = TS_UString(value.c_str());
            break;
        }
        case TEXT_FIELD:
            log << "Creating new text field" << std::endl;
            // Opens a new entry; the name, index and parent elements that follow go to the last
            // entry until the next text field opens another. A repeated name or index replaces the
            // earlier one, while each parent is added to the list.
            _pending_text_fields.emplace_back();
            break;
        case TEXT_FIELD_NAME:
            lastField()._name = TS_XMLReader::Value(element);
            break;
        case TEXT_FIELD_INDEX: {
            const HV_String value = TS_XMLReader::Value(element);
            log << "Found text field index:" << value << std::endl;
            const std::int32_t index = ParseIndex(value);
            log << "Index is an integer:" << index << std::endl;
            lastField()._index = index;
            break;
        }
        case TEXT_FIELD_PARENT: {
            const HV_String value = TS_XMLReader::Value(element);
            log << "Adding text field parent:" << value << std::endl;
            lastField().AddParent(value);
            break;
        }
        // A profile has one origin, kept in single members rather than in a list: a repeated
        // element replaces the earlier value, except for parents, which add up.
        case ORIGIN_IDENTIFIER:
            _origin_identifier = TS_XMLReader::Value(element);
            log << "Found origin identifier:" << _origin_identifier << std::endl;
            break;
        case ORIGIN_NAME:
            _origin_name = TS_XMLReader::Value(element);
            log << "Found origin name:" << _origin_name << std::endl;
            break;
        case ORIGIN_INDEX: {
            const HV_String value = TS_XMLReader::Value(element);
            log << "Found origin field index:" << value << std::endl;
            _origin_index = ParseIndex(value);
            log << "Index is an integer:" << _origin_index << std::endl;
            break;
        }
        case ORIGIN_TYPE:
            _origin_type = TS_XMLReader::Value(element);
            break;
        case ORIGIN_PARENT: {
            const HV_String value = TS_XMLReader::Value(element);
            _origin_parents.push_back(value);
            log << "Found new origin parent:" << value << std::endl;
            break;
        }
        case ORIGIN_ONTOLOGY:
            _origin_ontology = TS_XMLReader::Value(element);
            log << "Found origin ontology:" << _origin_ontology << std::endl;
            break;
        // Elements that only group others, and those whose value is not kept, end here after the
        // parent check.
        default:
            break;
    }
}

void TS_IFProfileSettingsParser::AddOrigin() {
    HV_LogLine log;
    // Either an identifier or an index is enough to make an origin: no identifier and index 0 adds
    // one, since 0 is not -1. With neither, nothing is added, and an origin name, type, ontology
    // or parents given alone have no effect.
    if (_origin_identifier.empty() && _origin_index == -1) return;
    if (!_origin_ontology.empty()) {
        TS_UString ontology(_origin_ontology.c_str());
        // The lookup gets lower case, so "Event" and "event" in a profile name the same ontology.
        ontology.toLower();
        try {
            _profile._origin_ontology = TS_Ontology::Ontology(ontology);
        } catch (const TS_Exception& e) {
            log << "Failed to set Ontology with ontology string of " << _origin_ontology << std::endl << e;
            // A name the lookup refuses ends the parse; the event default below is only for a
            // profile that names no ontology.
            throw;
        }
    } else {
        // A record's origin is an event, as the command line's -index_field
        // makes it: the same records read either way give the same tables.
        _profile._origin_ontology = TS_Ontology::EVENT;
    }
    _profile._origin_name = TS_UString(_origin_name.c_str());
    log << "Setting origin name:" << _origin_name << std::endl;
    _profile._origin_type = TS_UString(_origin_type.c_str());
    log << "Setting origin type:" << _origin_type << std::endl;
    log << "Creating origin field:" << _origin_identifier << " with parents:";
    PrintList(log, _origin_parents);
    log << std::endl;
    // The identifier and index say where the origin is found in a record and go into the field;
    // its name, type and ontology were set on the profile itself above.
    TS_InputFileField field;
    field._name = _origin_identifier;
    field._parents = _origin_parents;
    field._index = _origin_index;
    _profile.AddOriginField(field);
}

// ------------------------------------------------------------- input-file set

using STag = TS_IFSettingsParser::TS_IFPARSER_TAG;

// Names not listed here are passed over without a log line, unlike in the profile walk.
const std::unordered_map<HV_String, STag, HV_StringHash> TS_IFSettingsParser::_string_tag_map = {
    {g_if_input_files, STag::INPUT_FILES}, {g_if_input_file, STag::INPUT_FILE},
    {g_if_path, STag::PATH},               {g_if_languages, STag::LANGUAGES},
    {g_if_language, STag::LANGUAGE},       {g_if_profile_path, STag::PROFILE_PATH},
    {g_if_output_file_name, STag::OUTPUT_FILE_NAME}};

// The counts of files seen and added run on for the life of the object and are not cleared here,
// so use a new object for each set.
void TS_IFSettingsParser::Parse(const HV_String& path) {
    _file_path = path;
    Stage(__LINE__, [&] {
        TS_XMLReader reader;
        xercesc::DOMDocument* document = reader.Parse(_file_path);
        if (document == nullptr) throw TS_Exception(__LINE__, __FILE__, "empty XML document no root: %s", _file_path.c_str());
        Parse(*document);
        HV_LogLine() << "File Settings Parsed" << std::endl;
    });
}

void TS_IFSettingsParser::Parse(xercesc::DOMDocument& document) {
    Stage(__LINE__, [&] {
        xercesc::DOMElement* root = document.getDocumentElement();
        if (root == nullptr) throw TS_Exception(__LINE__, __FILE__, "empty XML document no root: %s", _file_path.c_str());
        Parse(document, *root);
    });
}

// An input file is complete only when the next one starts or the walk ends, so adding runs one
// file behind. With two files: the first start makes seen 1 and adds nothing; the second makes
// seen 2 and adds the first; the end of the walk adds the second, and both counts are 2.
void TS_IFSettingsParser::Parse(xercesc::DOMDocument& document, xercesc::DOMNode& root) {
    Stage(__LINE__, [&] {
        xercesc::DOMNodeIterator* walker =
            document.createNodeIterator(&root, xercesc::DOMNodeFilter::SHOW_ELEMENT, nullptr, true);
        struct Release {
            xercesc::DOMNodeIterator* it;
            ~Release() { it->release(); }
        } release{walker};
        for (xercesc::DOMNode* node = walker->nextNode(); node != nullptr; node = walker->nextNode()) {
            const HV_String name = NodeName(node);
            const HV_String parent = NodeName(node->getParentNode());
            const auto it = _string_tag_map.find(name);
            if (it != _string_tag_map.end()) ProcessTag(it->second, *node, parent);
        }
        // Adds the last file, which has no later start to trigger it. A set without any input file
        // skips this and so does not fail for a missing path.
        if (_input_files_seen > 0) {
            HV_LogLine() << "Adding file by default" << std::endl;
            AddInputFile();
        }
    });
}

// Clears what belongs to one file. The profile is not among it: a file without a profile path
// takes the profile last parsed.
void TS_IFSettingsParser::StartInputFile() {
    _current_path.clear();
    _current_output_file_name.clear();
    _current_languages.clear();
}

void TS_IFSettingsParser::ProcessTag(TS_IFPARSER_TAG tag, xercesc::DOMNode& element, const HV_String& parent) {
    // In the order of the enum, as the tag is the index. The first row allows any parent, so the
    // set may be a document's root or sit inside a larger settings document.
    static const ParentRule rules[] = {
        {nullptr, "", ""},
        {&g_if_input_files, "Input file tag with invalid parent of:", "Invalid parent for input file"},
        {&g_if_input_file, "Input file tag with invalid parent of:", "Invalid parent for path"},
        {&g_if_input_file, "Languages tag with invalid parent of:", "Invalid parent for input file"},
        {&g_if_languages, "language tag with invalid parent of:", "Invalid parent for language"},
        {&g_if_input_file, "Profile path tag with invalid parent of:", "Invalid parent for profile path"},
        {&g_if_input_file, "Output file name tag with invalid parent of:", "Invalid parent for output file name"},
    };
    CheckParent(rules[tag], parent);
    HV_LogLine log;
    switch (tag) {
        case INPUT_FILE:
            ++_input_files_seen;
            // The file before this one is added first, because StartInputFile then clears its
            // values.
            if (_input_files_seen >= 2) AddInputFile();
            StartInputFile();
            break;
        case PATH:
            _current_path = TS_XMLReader::Value(element);
            log << "Settings input file path:" << _current_path << std::endl;
            break;
        case LANGUAGE: {
            const HV_String value = TS_XMLReader::Value(element);
            log << "Adding input file language:" << value << std::endl;
            AddLanguage(value);
            break;
        }
        case PROFILE_PATH: {
            const HV_String value = TS_XMLReader::Value(element);
            log << "Settings profile path:" << value << std::endl;
            try {
                // Resets and refills the one profile parser; the result stays in its _profile
                // until AddInputFile takes it for this file.
                _profile_parser.Parse(value);
            } catch (const TS_Exception&) {
                log << "<TESSARIN ERROR>: Failed to load profile from:" << value << std::endl;
                // Our own errors keep their text, which says what is wrong in the profile; any
                // other kind is turned into a TS_Exception, the kind the stages log.
                throw;
            } catch (...) {
                log << "<TESSARIN ERROR>: Failed to load profile from:" << value << std::endl;
                throw TS_Exception(__LINE__, __FILE__, "Failed to load input file parsing profile");
            }
            break;
        }
        case OUTPUT_FILE_NAME:
            _current_output_file_name = TS_XMLReader::Value(element);
            log << "Settings output file name:" << _current_output_file_name << std::endl;
            break;
        default:
            break;
    }
}

void TS_IFSettingsParser::AddInputFile() {
    // Keeps a file from being added twice: there are never more additions than input file elements
    // seen.
    if (_files_added >= _input_files_seen) return;
    // The path is the one value tested here. The output name and the languages are handed on even
    // when empty.
    if (_current_path.empty()) {
        HV_LogLine() << "<TESSARIN ERROR>: Input file path not set!" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "Input file path not set");
    }
    // A new TS_IFProfile is built from the parser's, which is reset and refilled at the next
    // profile path.
    TS_InputFileManager::AddFilePath(TS_IFProfile(_profile_parser._profile), _current_path, _current_output_file_name,
                                     _current_languages);
    // Counted only after the manager has taken the file, so a throw above leaves it as not added.
    ++_files_added;
}

}  // namespace halvorn
