/*
 * Parses XML files into Xerces DOM trees and ends the parse with an exception when a file declares
 * an entity in its DTD or names an external one. The reader sets up one parser in its constructor,
 * wired to its own security manager, resolver and error handler, and Parse uses it for each file.
 * Parse turns the Xerces exceptions it catches into a TS_Exception that names the file. Value and
 * Transcode then give callers UTF-8 text from the tree.
 */
#include "tessarin/settings/ts_xml_reader.h"

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <filesystem>
#include <string>
#include <system_error>

#include "tessarin/common/ts_exception.h"

namespace halvorn {

namespace {

// Thrown out of the entity resolver so that the parse stops at once.
struct ExternalEntityRefused {};

// A DOM parser that stops at the first entity declaration of a DTD: none of
// the program's files needs one, and an entity bomb is made of them.
class EntityRefusingDOMParser : public xercesc::XercesDOMParser {
public:
    using xercesc::XercesDOMParser::XercesDOMParser;
    // Called by the scanner in the middle of a parse. Parse has no handler for TS_InputRefusal, so
    // the refusal reaches its caller with this message unchanged.
    void entityDecl(const xercesc::DTDEntityDecl&, const bool, const bool) override {
        const xercesc::Locator* where = getScanner() != nullptr ? getScanner()->getLocator() : nullptr;
        HV_String file = where != nullptr ? TS_XMLReader::Transcode(where->getSystemId()) : HV_String();
        // The parser names a file by its full path: the user named it from
        // the working folder.
        std::error_code code;
        const std::string here = std::filesystem::current_path(code).string() + "/";
        // From the working folder /data, "/data/in/a.xml" is shown as "in/a.xml", while a file
        // elsewhere keeps its full path. If the folder can't be read, its name is empty and the
        // prefix is just "/", so without the test of the error code the leading slash would be cut
        // off.
        if (!code && file.compare(0, here.size(), here) == 0) file = HV_String(file.substr(here.size()));
        const unsigned long long line = where != nullptr ? static_cast<unsigned long long>(where->getLineNumber()) : 0;
        throw TS_InputRefusal(__LINE__, __FILE__,
                              file + ", line " + std::to_string(line) + ": entity declarations are not allowed");
    }
};

}  // namespace

// The exception carries no data: the refused system id is left in _refused, where Parse reads it
// for its message. Nothing is ever returned, so no external entity is opened through this
// resolver.
xercesc::InputSource* TS_XMLReader::Resolver::resolveEntity(xercesc::XMLResourceIdentifier* identifier) {
    _refused = identifier != nullptr ? Transcode(identifier->getSystemId()) : HV_String();
    throw ExternalEntityRefused();
}

// The parser keeps plain pointers to the security manager, resolver and error handler and owns
// none of them, so all three must outlive it.
std::unique_ptr<xercesc::XercesDOMParser> MakeHardenedDOMParser(xercesc::SecurityManager& security,
                                                                xercesc::XMLEntityResolver& resolver,
                                                                xercesc::ErrorHandler& errors,
                                                                unsigned entityExpansionLimit) {
    security.setEntityExpansionLimit(entityExpansionLimit);
    std::unique_ptr<xercesc::XercesDOMParser> parser(
        new EntityRefusingDOMParser(nullptr, xercesc::XMLPlatformUtils::fgMemoryManager, nullptr));
    parser->setDoNamespaces(true);
    parser->setDoSchema(true);
    parser->setValidationConstraintFatal(true);
    parser->setLoadExternalDTD(false);
    // Schema processing is on, but this keeps the parser from fetching a schema that a document
    // names; only a grammar it already holds could be used.
    parser->setLoadSchema(false);
    // Without this, the parser would open an entity itself whenever the resolver returned null.
    parser->setDisableDefaultEntityResolution(true);
    parser->setXMLEntityResolver(&resolver);
    parser->setSecurityManager(&security);
    parser->setErrorHandler(&errors);
    parser->setCreateEntityReferenceNodes(false);
    return parser;
}

// The initializer calls into _security and hands out pointers to the other two, so these members
// have to be declared before _parser: they are then built before it and destroyed after it.
TS_XMLReader::TS_XMLReader() : _parser(MakeHardenedDOMParser(_security, _resolver, _errors, kEntityExpansionLimit)) {}

TS_XMLReader::~TS_XMLReader() = default;

xercesc::DOMDocument* TS_XMLReader::Parse(const HV_String& path) {
    try {
        _parser->parse(path.c_str());
    } catch (const ExternalEntityRefused&) {
        // SAXParseException derives from SAXException, so its handler must stay ahead of the
        // general one, or the line number would be lost from the message.
        throw TS_Exception(__LINE__, __FILE__, "%s names the external entity %s, which is not read", path.c_str(),
                           _resolver._refused.c_str());
    } catch (const xercesc::SAXParseException& e) {
        throw TS_Exception(__LINE__, __FILE__, "%s is not a readable XML file (line %llu): %s", path.c_str(),
                           static_cast<unsigned long long>(e.getLineNumber()), Transcode(e.getMessage()).c_str());
    } catch (const xercesc::SAXException& e) {
        throw TS_Exception(__LINE__, __FILE__, "%s is not a readable XML file: %s", path.c_str(),
                           Transcode(e.getMessage()).c_str());
    } catch (const xercesc::DOMException& e) {
        // The tree builder refuses what the scanner let through, such as an
        // XML declaration of an unknown version.
        throw TS_Exception(__LINE__, __FILE__, "%s is not a readable XML file: %s", path.c_str(),
                           Transcode(e.getMessage()).c_str());
    }
    // The tree still belongs to the parser: callers must not release it, nor use it once the
    // reader is gone.
    return _parser->getDocument();
}

HV_String TS_XMLReader::Transcode(const XMLCh* text) {
    if (text == nullptr) return HV_String();
    xercesc::TranscodeToStr utf8(text, "UTF-8");
    return HV_String(reinterpret_cast<const char*>(utf8.str()), static_cast<unsigned>(utf8.length()));
}

// Looks at the first child only. An element holding the text "x", a child element and the text "y"
// gives "x"; an element that is empty or starts with a child element throws.
HV_String TS_XMLReader::Value(xercesc::DOMNode& element) {
    xercesc::DOMNode* child = element.getFirstChild();
    if (child == nullptr || (child->getNodeType() != xercesc::DOMNode::TEXT_NODE &&
                             child->getNodeType() != xercesc::DOMNode::CDATA_SECTION_NODE)) {
        const HV_String name = Transcode(element.getNodeName());
        throw TS_Exception(__LINE__, __FILE__, "%s has a null value!\n", name.c_str());
    }
    return Transcode(child->getNodeValue());
}

}  // namespace halvorn
