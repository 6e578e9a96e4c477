// The reader of the settings XML file: walks the document and applies every
// recognised element at once to the settings store, the input-file list, the
// requested outputs and the network options. It keeps nothing of its own.
#ifndef TESSARIN_TS_SETTINGS_PARSER_H
#define TESSARIN_TS_SETTINGS_PARSER_H

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include <memory>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/settings/ts_file_parser.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/output/ts_output_concept_types.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

// A DOM parser set up the way the settings documents are read: namespaces and
// schema processing on, validation-constraint errors fatal, never validating.
// A fatal error (a document that is not well-formed, or one expanding its
// entities too far) ends the parse with the library's SAXParseException;
// without a handler the library would stop silently and leave the part read
// so far as the document. Nothing outside the document is ever fetched (a
// reference to an external entity throws TS_Exception naming it).
class TS_SettingsDOMParser {
public:
    // Entity expansions allowed per document.
    static constexpr unsigned kEntityExpansionLimit = 10000;

    TS_SettingsDOMParser();
    TS_SettingsDOMParser(const TS_SettingsDOMParser&) = delete;
    TS_SettingsDOMParser& operator=(const TS_SettingsDOMParser&) = delete;
    ~TS_SettingsDOMParser();

    xercesc::XercesDOMParser& Parser() { return *_parser; }

private:
    class Resolver : public xercesc::XMLEntityResolver {
    public:
        xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* identifier) override;
    };

    class Errors : public xercesc::ErrorHandler {
    public:
        void warning(const xercesc::SAXParseException&) override {}
        void error(const xercesc::SAXParseException&) override {}
        void fatalError(const xercesc::SAXParseException& e) override { throw e; }
        void resetErrors() override {}
    };

    // Declared before the parser, which refers to them until it is gone.
    xercesc::SecurityManager _security;
    Resolver _resolver;
    Errors _errors;
    std::unique_ptr<xercesc::XercesDOMParser> _parser;
};

class TS_SettingsParser : public TS_FileParser {
public:
    // Opens the file (its open error passes through) and reads it.
    explicit TS_SettingsParser(HV_String& path);
    // Walks a document the caller built and keeps.
    explicit TS_SettingsParser(xercesc::DOMDocument* document);
    ~TS_SettingsParser() override = default;

    void Parse() override;
    virtual void SetValue(xercesc::DOMNode& list, const HV_String& tag);
    virtual void AttributeValue(xercesc::DOMNode& element, const HV_String& name, HV_String& value);
    virtual void SetValue(xercesc::DOMNode& element, const HV_String& tag, const HV_String& value);
    virtual void SetOutputSettings(xercesc::DOMNode& element);
    virtual void AddNetworkType(xercesc::DOMNode& element);
    virtual void SetSearchType(xercesc::DOMNode& element);
    virtual void SetWriteInputText(xercesc::DOMNode& element, const HV_String& value);
    virtual TS_OutputConceptTypes::TS_ConceptType_e ConceptType(xercesc::DOMNode& element);
    virtual void CreateTranslationThesaurus(xercesc::DOMNode& element, HV_String& path);

    void ParseXercesDoc(xercesc::DOMDocument* document);
    bool Encrypted(xercesc::DOMNode& element);
    void CreateConceptsOfInterest(xercesc::DOMNode& element, const HV_String& path);
    void AddInputFile(xercesc::DOMNode& element, const HV_String& path);
    void CreateTranslationDeleteList(xercesc::DOMNode& element, const HV_String& path);
    void CreateModulatorThesaurus(xercesc::DOMNode& element, const HV_String& path);
    void CreateConnectorThesaurus(xercesc::DOMNode& element, const HV_String& path);
    void CreateNegationThesaurus(xercesc::DOMNode& element, const HV_String& path);
    void CreateStopWordsThesaurus(xercesc::DOMNode& element, const HV_String& path);
    void CreateAffectThesaurus(xercesc::DOMNode& element, const HV_String& path);
    void CreateAbsolutistThesaurus(xercesc::DOMNode& element, const HV_String& path);
    void CreateAbusiveThesaurus(xercesc::DOMNode& element, const HV_String& path);
    void CreateExclusiveThesaurus(xercesc::DOMNode& element, const HV_String& path);
    void CreateProNouns(xercesc::DOMNode& element, const HV_String& path);
    TS_Ontology Ontology(xercesc::DOMNode& element);
    TS_UString Id(xercesc::DOMNode& element);
    void ParseCTColumns(xercesc::DOMNode& element, std::vector<HV_String>& columns);
    void ParseCFColumns(xercesc::DOMNode& element, std::vector<HV_String>& columns);
    void ParsePipedAttribute(xercesc::DOMNode& element, std::vector<HV_String>& list, HV_String name);

private:
    // The concept-to and concept-from columns of a thesaurus of the
    // translation family, each defaulted with its notice naming `kind`.
    void TranslationColumns(xercesc::DOMNode& element, const char* kind, std::vector<HV_String>& conceptTo,
                            std::vector<HV_String>& conceptFrom);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_SETTINGS_PARSER_H
