// Hardened Xerces-C DOM parsing for the text program's XML files: no external
// DTD, schema or entity is ever fetched, and entity expansion is bounded, so
// a file can neither read other files nor expand without bound.
#ifndef TESSARIN_TS_XML_READER_H
#define TESSARIN_TS_XML_READER_H

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include <memory>

#include "hv_utils/hv_string.h"

namespace halvorn {

// A DOM parser that never fetches anything outside the document: no external
// DTD or schema, external entities go to `resolver`, expansions are bounded
// by `security`; namespaces and schema processing on, validation-constraint
// errors fatal. The first entity declaration of a DTD ends the parse with
// TS_InputRefusal "<file>, line L: entity declarations are not allowed".
// The three helpers must outlive the parser.
std::unique_ptr<xercesc::XercesDOMParser> MakeHardenedDOMParser(xercesc::SecurityManager& security,
                                                                xercesc::XMLEntityResolver& resolver,
                                                                xercesc::ErrorHandler& errors,
                                                                unsigned entityExpansionLimit);

class TS_XMLReader {
public:
    // Entity expansions allowed per document.
    static constexpr unsigned kEntityExpansionLimit = 10000;

    TS_XMLReader();
    TS_XMLReader(const TS_XMLReader&) = delete;
    TS_XMLReader& operator=(const TS_XMLReader&) = delete;
    ~TS_XMLReader();

    // Parses the file with namespace and schema processing on and
    // validation-constraint errors fatal. A file that is not well-formed, that
    // names an external entity or that expands too far throws TS_Exception
    // naming `path`. The document lives as long as the reader.
    xercesc::DOMDocument* Parse(const HV_String& path);

    // The text as UTF-8.
    static HV_String Transcode(const XMLCh* text);
    // The text of the element's first child; an element without one (or whose
    // first child carries no text) throws "<name> has a null value!".
    static HV_String Value(xercesc::DOMNode& element);

private:
    class Resolver : public xercesc::XMLEntityResolver {
    public:
        xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* identifier) override;
        HV_String _refused;
    };

    // Stops the parse at the first error, so no partial document is used.
    class Errors : public xercesc::ErrorHandler {
    public:
        void warning(const xercesc::SAXParseException&) override {}
        void error(const xercesc::SAXParseException& e) override { throw e; }
        void fatalError(const xercesc::SAXParseException& e) override { throw e; }
        void resetErrors() override {}
    };

    xercesc::SecurityManager _security;
    Resolver _resolver;
    Errors _errors;
    std::unique_ptr<xercesc::XercesDOMParser> _parser;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_XML_READER_H
