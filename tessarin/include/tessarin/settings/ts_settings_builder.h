// Builds the settings of a run without a settings file: the encrypted
// default settings file is read and parsed into a DOM document, which is then
// edited in memory with what the command line asked for. Nothing is written.
#ifndef TESSARIN_TS_SETTINGS_BUILDER_H
#define TESSARIN_TS_SETTINGS_BUILDER_H

#include <xercesc/dom/DOM.hpp>
#include <xercesc/sax/InputSource.hpp>

#include <memory>

#include "hv_utils/hv_string.h"

namespace halvorn {

class TS_Args;
class TS_SettingsDOMParser;

class TS_SettingsBuilder {
public:
    TS_SettingsBuilder() = delete;

    // Reads (decrypting), parses and edits the file at `path`; the document
    // stays valid until Release.
    static void BuildDefaultSettings(const TS_Args& args, const HV_String& path, xercesc::DOMDocument** document);
    static void Build(xercesc::DOMDocument** document, xercesc::InputSource& source, const TS_Args& args);
    static void AppendNode(xercesc::DOMNode* node, const TS_Args& args);
    static void AddOutputs(xercesc::DOMNode* settings, const TS_Args& args);
    static void AddConceptsOfInterest(xercesc::DOMNode* settings, const TS_Args& args);
    static void AddOutputDirectory(xercesc::DOMNode* output, const TS_Args& args);
    static void AddDomainDeleteList(xercesc::DOMNode* lists, const TS_Args& args);
    static void AddDomainThesaurus(xercesc::DOMNode* thesauri, const TS_Args& args);
    static xercesc::DOMElement* AddNode(xercesc::DOMNode* parent, const HV_String& name, const HV_String& value);
    static void AddOutputFormat(xercesc::DOMNode* settings, HV_String value);
    // True for more than one input file, or for one csv or json file.
    static bool CreateIndexedSemantic();
    // Releases the parser that owns the last document built; the run's end
    // calls it once the settings are no longer needed.
    static void Release();

private:
    static std::unique_ptr<TS_SettingsDOMParser> _parser;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_SETTINGS_BUILDER_H
