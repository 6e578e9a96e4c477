/*
 * Turns the default settings file and the command line arguments into one DOM document. The file
 * is loaded and decoded to UTF-8, parsed from memory, and then walked element by element; at
 * certain container elements the matching arguments are appended as new child elements. The parser
 * is kept in a static member because it owns the document handed to the caller, so that document
 * is valid until Release or the next successful build. Input files must be registered before
 * building, since they help decide which output formats are added.
 */
#include "tessarin/settings/ts_settings_builder.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>

#include <ostream>
#include <string>

#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/run/ts_args.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/settings/ts_settings_constants.h"
#include "tessarin/settings/ts_settings_parser.h"
#include "tessarin/common/ts_ufile_loader.h"
#include "tessarin/settings/ts_xml_reader.h"

namespace halvorn {

// Owns the document last returned by Build; replacing or resetting it destroys that document.
std::unique_ptr<TS_SettingsDOMParser> TS_SettingsBuilder::_parser;

namespace {

// UTF-16 text of a byte string, for the DOM.
class XText {
public:
    // The length is the byte count of the UTF-8 text, not its number of characters: "é" is two
    // bytes here and becomes one XMLCh.
    explicit XText(const HV_String& text)
        : _text(reinterpret_cast<const XMLByte*>(text.data()), text.std::string::size(), "UTF-8") {}
    // The pointer belongs to this object. With a temporary XText it is good until the end of the
    // full statement.
    const XMLCh* str() const { return _text.str(); }

private:
    xercesc::TranscodeFromStr _text;
};

bool Is(const HV_String& text, const HV_String& name) {
    return static_cast<const std::string&>(text) == static_cast<const std::string&>(name);
}

// Names the in-memory source to Xerces, which has no file name to go by.
const char* const kDefaultsSystemId = "default settings";

}  // namespace

void TS_SettingsBuilder::BuildDefaultSettings(const TS_Args& args, const HV_String& path,
                                              xercesc::DOMDocument** document) {
    TS_UString text;
    try {
        TS_UFileLoader::Load(path, text, true);
    } catch (const HV_FileFailure& e) {
        // Run outside a working folder: say how to make one.
        if (HV_FileUtils::FileExists(path)) throw;
        // Reached when the file does not exist. The original description is kept and the user's
        // line is extended with the hint; an existing file that fails to load keeps its own error.
        throw HV_FileFailure(__LINE__, __FILE__,
                             e.UserLine() + "; tessarin reads its default settings from the folder it runs in "
                                            "(scripts/tessarin-workdir prepares one)",
                             "%s", e.FormattedDescription().c_str());
    }
    // Declared before the source, and therefore destroyed after it. The source is told not to
    // adopt the buffer (the false argument), so it reads from this string throughout parsing.
    const std::string bytes = static_cast<std::string>(text);
    std::unique_ptr<xercesc::MemBufInputSource> source;
    try {
        // Xerces must be initialized before any of its other classes are used, including the
        // transcoding in XText.
        xercesc::XMLPlatformUtils::Initialize();
        source.reset(new xercesc::MemBufInputSource(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(),
                                                    kDefaultsSystemId, false));
        // The loader has decoded the file: these bytes are UTF-8 whatever the
        // declaration says.
        source->setEncoding(XText(HV_String("UTF-8")).str());
    } catch (const xercesc::XMLException& e) {
        throw TS_Exception(__LINE__, __FILE__, "Failed to initialize XMLPlatformUtils with error: %s",
                           TS_XMLReader::Transcode(e.getMessage()).c_str());
    }
    // Parsing stays outside the try block above, so its errors are reported by Build and not as a
    // failed initialization.
    Build(document, *source, args);
}

// Writes to the document pointer only after parsing and all additions have succeeded. On an
// exception the caller's pointer and the previously kept parser stay as they were.
void TS_SettingsBuilder::Build(xercesc::DOMDocument** document, xercesc::InputSource& source, const TS_Args& args) {
    HV_LogLine log;
    const auto xercesError = [&](const XMLCh* text) {
        const HV_String message = TS_XMLReader::Transcode(text);
        log << "Xerces Error:" << message << std::endl;
        return TS_Exception(__LINE__, __FILE__, "Xerces Error %s", message.c_str());
    };
    try {
        std::unique_ptr<TS_SettingsDOMParser> parser(new TS_SettingsDOMParser());
        parser->Parser().parse(source);
        xercesc::DOMDocument* built = parser->Parser().getDocument();
        xercesc::DOMElement* root = built != nullptr ? built->getDocumentElement() : nullptr;
        if (root == nullptr) throw TS_Exception(__LINE__, __FILE__, "empty XML document no root in default settings file");
        // The iterator is live and goes in document order, so elements appended under the current
        // node are visited later in the same walk. AppendNode must therefore not add, below an
        // element it handles, a child with that same name, or the walk would never end.
        xercesc::DOMNodeIterator* walker =
            built->createNodeIterator(root, xercesc::DOMNodeFilter::SHOW_ELEMENT, nullptr, true);
        // Returns the iterator to the document on every way out of the block, including an
        // exception from AppendNode. It is declared after the parser, so it runs while the
        // document still exists.
        struct Release {
            xercesc::DOMNodeIterator* it;
            ~Release() { it->release(); }
        } release{walker};
        for (xercesc::DOMNode* node = walker->nextNode(); node != nullptr; node = walker->nextNode())
            AppendNode(node, args);
        // The document lives as long as its parser.
        _parser = std::move(parser);
        *document = built;
    } catch (const xercesc::XMLException& e) {
        throw xercesError(e.getMessage());
    } catch (const xercesc::SAXParseException& e) {
        // A file that is not well-formed is reported like the library's other errors.
        throw xercesError(e.getMessage());
    } catch (const TS_Exception&) {
        log << "Unknown exception thrown building default settings" << std::endl;
        throw;  // as it is: a refusal keeps the line its user is shown
    } catch (const xercesc::DOMException& e) {
        log << "Unknown exception thrown building default settings" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception thrown building default settings: %s",
                           TS_XMLReader::Transcode(e.getMessage()).c_str());
    }
}

// Adds to containers already present in the defaults and creates none. An argument whose container
// is missing has no effect, and a container that occurs twice gets the addition twice.
void TS_SettingsBuilder::AppendNode(xercesc::DOMNode* node, const TS_Args& args) {
    const HV_String name = TS_XMLReader::Transcode(node->getNodeName());
    if (Is(name, g_sf_settings)) {
        AddOutputs(node, args);
        AddConceptsOfInterest(node, args);
    } else if (Is(name, g_sf_output)) {
        AddOutputDirectory(node, args);
    } else if (Is(name, g_sf_ddellists)) {
        AddDomainDeleteList(node, args);
    } else if (Is(name, g_sf_dthesauri)) {
        AddDomainThesaurus(node, args);
    }
}

// Formats are appended to whatever the defaults already list. With the semantic and csv flags set
// and a single CSV input, three elements are added in this order: semantic, indexed semantic, RTS
// format.
void TS_SettingsBuilder::AddOutputs(xercesc::DOMNode* settings, const TS_Args& args) {
    if (args._dynetml) AddOutputFormat(settings, g_sf_net_type_dynamic);
    if (args._semantic) {
        AddOutputFormat(settings, g_sf_net_type_semantic);
        if (CreateIndexedSemantic()) AddOutputFormat(settings, g_sf_net_type_indexed_semantic);
    }
    if (args._csv) AddOutputFormat(settings, g_sf_net_type_rts_format);
    if (args._truth) AddOutputFormat(settings, g_sf_net_type_truth_format);
}

namespace {

void AddPath(xercesc::DOMNode* parent, const HV_String& path, const char* label, const HV_String& element) {
    // An empty path means there is nothing to add, so the defaults stay untouched for that
    // element.
    if (path.empty()) return;
    HV_LogLine() << label << path << std::endl;
    TS_SettingsBuilder::AddNode(parent, element, path);
}

}  // namespace

void TS_SettingsBuilder::AddConceptsOfInterest(xercesc::DOMNode* settings, const TS_Args& args) {
    AddPath(settings, args._concepts_of_interest, "Adding Network Reductions:", g_sf_concepts_of_interest);
}

void TS_SettingsBuilder::AddOutputDirectory(xercesc::DOMNode* output, const TS_Args& args) {
    AddPath(output, args._output_dir, "Adding output directory:", g_sf_output_dir);
}

void TS_SettingsBuilder::AddDomainDeleteList(xercesc::DOMNode* lists, const TS_Args& args) {
    AddPath(lists, args._domain_delete_list, "Adding dd:", g_sf_ddellist);
}

void TS_SettingsBuilder::AddDomainThesaurus(xercesc::DOMNode* thesauri, const TS_Args& args) {
    AddPath(thesauri, args._domain_thesaurus, "Adding dt:", g_sf_dthes);
}

// The returned element belongs to the document, so callers may alter it but must not free it. The
// value is set as a text node and is not parsed, so a path containing "&" or "<" needs no
// escaping.
xercesc::DOMElement* TS_SettingsBuilder::AddNode(xercesc::DOMNode* parent, const HV_String& name,
                                                 const HV_String& value) {
    // A DOM node can be inserted only into the document that created it, so the parent's own
    // document is used.
    xercesc::DOMDocument* document = parent->getOwnerDocument();
    xercesc::DOMElement* element = document->createElement(XText(name).str());
    element->appendChild(document->createTextNode(XText(value).str()));
    parent->appendChild(element);
    return element;
}

void TS_SettingsBuilder::AddOutputFormat(xercesc::DOMNode* settings, HV_String value) {
    HV_LogLine() << "Adding output format:" << value << std::endl;
    xercesc::DOMElement* element = AddNode(settings, g_sf_generate_network, value);
    element->setAttribute(XText(g_sf_concept_type_tag).str(), XText(g_sf_concept_type_all).str());
}

// No input gives false and two or more give true whatever their types. A single file qualifies if
// its type is CSV or JSON.
bool TS_SettingsBuilder::CreateIndexedSemantic() {
    const std::vector<TS_InputFile>& files = TS_InputFileManager::_paths;
    if (files.empty()) return false;
    if (files.size() > 1) return true;
    const TS_FileType::TS_FileType_e type = files.front()._profile._type;
    return type == TS_FileType::CSV || type == TS_FileType::JSON;
}

// Invalidates every pointer into the document returned by Build, so call it once the settings have
// been read. Calling it with nothing built does nothing.
void TS_SettingsBuilder::Release() { _parser.reset(); }

}  // namespace halvorn
