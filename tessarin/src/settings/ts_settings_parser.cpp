/*
 * Reads the settings from an XML file, or from a DOM document already built, and stores them in
 * static members of the settings, input, output and network classes. The constructors do all the
 * work: Parse has Xerces build the document and hands it to ParseXercesDoc, which walks the
 * elements in document order and chooses an action by parent and tag name. Grouping elements go to
 * the SetValue that picks children by tag, which passes them to the SetValue that acts on the tag,
 * often through a Create method that reads attributes. A TS_InputRefusal leaves unchanged, while
 * other errors are replaced by more general ones.
 */
#include "tessarin/settings/ts_settings_parser.h"

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <exception>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/thesauri/ts_concepts_of_interest.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/settings/ts_ifsettings_parser.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/inputs/email/ts_email_structure.h"
#include "tessarin/inputs/pdf/ts_pdf_parser.h"
#include "tessarin/thesauri/ts_proper_name_concatenation.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/settings/ts_settings_constants.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"
#include "tessarin/settings/ts_xml_reader.h"

namespace halvorn {

namespace {

// A null node gives an empty string, so callers can compare the names of nodes and parents without
// a null check of their own.
HV_String Name(const xercesc::DOMNode* node) {
    return node != nullptr ? TS_XMLReader::Transcode(node->getNodeName()) : HV_String();
}

// The value of the node's first child; empty when there is none or it carries none.
HV_String FirstChildValue(const xercesc::DOMNode& node) {
    // Text that continues after a nested element is not included, since no later child is looked
    // at. Surrounding white space is not removed here either.
    const xercesc::DOMNode* child = node.getFirstChild();
    return child != nullptr ? TS_XMLReader::Transcode(child->getNodeValue()) : HV_String();
}

// Both sides are compared as plain std::string, so the match is byte for byte and case counts,
// whatever comparison HV_String itself offers. Callers that want to ignore case lower the text
// first.
bool Is(const HV_String& text, const HV_String& name) {
    return static_cast<const std::string&>(text) == static_cast<const std::string&>(name);
}

// A decimal integer that passes IsInteger and fits 32 bits.
bool ToInt32(const HV_String& text, std::int32_t& value) {
    // The digit loop below does no checking of its own and relies on this test for it. On every
    // false return the caller's value is left as it was.
    if (!text.IsInteger()) return false;
    std::size_t at = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-') ++at;
    long long n = 0;
    // The qualified call gives the length in bytes, whatever size() HV_String may declare.
    for (; at < text.std::string::size(); ++at) {
        n = n * 10 + (text[at] - '0');
        // One more than INT_MAX is let through because the sign is not applied yet: "-2147483648"
        // reaches 2147483648 here and is valid once negated. Without the minus sign the same
        // digits are refused by the range test after the loop. Stopping this early also keeps n
        // from overflowing on long input.
        if (n > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) n = -n;
    if (n < INT_MIN || n > INT_MAX) return false;
    value = static_cast<std::int32_t>(n);
    return true;
}

// The leading decimal number of the text as the C library's atoi reads it
// (blanks skipped, optional sign, digits); 0 without digits; saturated.
long long LeadingInteger(const HV_String& text) {
    // Unlike ToInt32 this cannot fail: "  -12abc" gives -12, and "abc" gives 0 because no digit
    // follows the blanks.
    std::size_t at = 0;
    const std::size_t n = text.std::string::size();
    while (at < n && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    bool negative = false;
    // Either sign is stepped over by the increment, and the comparison then tells which one it
    // was.
    if (at < n && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long long value = 0;
    for (; at < n && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Cutting back at each digit keeps the next multiplication in range however long the
        // number is. "99999999999" therefore ends as 2147483647, and with a minus sign as
        // -2147483647.
        if (value > INT_MAX) value = INT_MAX;
    }
    return negative ? -value : value;
}

// Gives the log a fixed 1 or 0, whatever boolean format the stream is set to.
const char* Bit(bool value) { return value ? "1" : "0"; }

// A bound counted in `unit`, a positive 32-bit number, logged as "Setting
// <what>:N"; another value is logged and leaves the bound as it was.
template <typename Count>
void SetCount(HV_LogLine& log, const HV_String& text, const char* what, const char* unit, Count& count) {
    std::int32_t value = 0;
    // Zero is refused together with negatives and text that is no number, so a setting cannot turn
    // a bound into nothing. With "0" or "abc" the earlier value stays and the reading goes on.
    if (ToInt32(text, value) && value > 0) {
        log << "Setting " << what << ":" << value << std::endl;
        count = static_cast<Count>(value);
    } else {
        log << text << " is not a valid number of " << unit << " for the " << what << std::endl;
    }
}

// A bound in MiB, at least one and at most 2^20 (so that a document's share
// of four stays within 64 bits), logged as "Setting <what>:N MiB"; another
// value is logged and leaves the bound as it was.
void SetMebibytes(HV_LogLine& log, const HV_String& text, const char* what, std::size_t& bytes) {
    std::int32_t mebibytes = 0;
    // The upper limit of 2^20 MiB is 2^40 bytes, and four times that is 2^42, far below the 64-bit
    // limit.
    if (ToInt32(text, mebibytes) && mebibytes > 0 && mebibytes <= (1 << 20)) {
        log << "Setting " << what << ":" << mebibytes << " MiB" << std::endl;
        // The cast has to come before the shift: 2048 MiB is 2^31 bytes, which a 32-bit signed
        // integer cannot hold. A setting of 64 gives 67108864 bytes.
        bytes = static_cast<std::size_t>(mebibytes) << 20;
    } else {
        log << text << " is not a valid number of MiB for the " << what << std::endl;
    }
}

// The output folder, made when missing. One that cannot be made, or not
// written in, ends the reading by its name before any input is read.
void MakeOutputFolder(const HV_String& folder) {
    try {
        HV_FileUtils::CreateDirectoryRecursive(folder, '/');
    } catch (const HV_Exception& e) {
        // The original error is logged here and its description also travels with the refusal,
        // next to the reason found by the second attempt.
        HV_LogLine() << e;
        // Made again for the reason, which the first attempt does not keep.
        std::error_code code;
        // The overload with an error code reports failure through that code instead of throwing,
        // so the refusal below is still the exception that leaves. If the code stays clear, the
        // fixed wording is used as the reason.
        std::filesystem::create_directories(static_cast<const std::string&>(folder), code);
        throw TS_InputRefusal(__LINE__, __FILE__,
                              folder + ": the output folder cannot be made: " +
                                  (code ? code.message() : std::string("the file system refused it")),
                              e.Description());
    }
    // Creating a file in a folder takes both write and search permission, hence the two flags.
    // This also covers a folder that existed before, for which the creation step alone would tell
    // nothing about access.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        // errno is turned into text at once, because later calls, such as those that build the
        // message, may change it.
        const std::string reason = std::error_code(errno, std::generic_category()).message();
        throw TS_InputRefusal(__LINE__, __FILE__, folder + ": the output folder cannot be written in: " + reason);
    }
}

}  // namespace

// ------------------------------------------------------------- DOM parser

xercesc::InputSource* TS_SettingsDOMParser::Resolver::resolveEntity(xercesc::XMLResourceIdentifier* identifier) {
    // Refusing takes an exception: with a null return Xerces would by default go on to open the
    // entity itself. A missing identifier is allowed for and leaves the name in the message empty.
    const HV_String id = identifier != nullptr ? TS_XMLReader::Transcode(identifier->getSystemId()) : HV_String();
    throw TS_Exception(__LINE__, __FILE__, "The settings document names the external entity %s, which is not read",
                       id.c_str());
}

// The security settings, resolver and error handler are members handed to the call that makes
// _parser. C++ builds members in the order of their declaration, so these have to be declared
// before _parser in the class.
TS_SettingsDOMParser::TS_SettingsDOMParser()
    : _parser(MakeHardenedDOMParser(_security, _resolver, _errors, kEntityExpansionLimit)) {}

TS_SettingsDOMParser::~TS_SettingsDOMParser() = default;

// ------------------------------------------------------------- reader

TS_SettingsParser::TS_SettingsParser(HV_String& path) : TS_FileParser(path) { Parse(); }

// Skips Parse, so neither Xerces start-up nor file reading happens here: the caller has done both
// by having a document. Nothing here releases the document.
TS_SettingsParser::TS_SettingsParser(xercesc::DOMDocument* document) { ParseXercesDoc(document); }

// Works in two stages with separate handlers, so a failure to start Xerces is reported apart from
// a failure in the settings file. Errors leave as exceptions in both stages, and since the
// constructor calls this, a failed reading leaves no parser object behind. Settings applied before
// the error keep their new values.
void TS_SettingsParser::Parse() {
    HV_LogLine log;
    const HV_String path = Path();
    log << "Settings parse begin" << std::endl;
    try {
        // Xerces needs this before any of its objects is made, including the parser below. Calling
        // it again in the same process is allowed.
        xercesc::XMLPlatformUtils::Initialize();
    } catch (const xercesc::XMLException& e) {
        throw TS_Exception(__LINE__, __FILE__, "Failed to initialize XMLPlatformUtils with error: %s",
                           TS_XMLReader::Transcode(e.getMessage()).c_str());
    } catch (const TS_Exception& e) {
        log << e;
        throw TS_Exception(__LINE__, __FILE__, "Failed to initialize xml parser");
    } catch (const std::exception& e) {
        throw TS_Exception(__LINE__, __FILE__, "STD Exceptipon %s", e.what());
    } catch (...) {
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
    try {
        log << "Creating new dom parser" << std::endl;
        TS_SettingsDOMParser parser;
        parser.Parser().parse(path.c_str());
        // The document belongs to the DOM parser and goes away with it, so all values have to be
        // taken out before this block ends. ParseXercesDoc stores transcoded strings, not nodes.
        ParseXercesDoc(parser.Parser().getDocument());
    } catch (const xercesc::XMLException& e) {
        const HV_String message = TS_XMLReader::Transcode(e.getMessage());
        log << "Xerces Error:" << message;
        throw TS_Exception(__LINE__, __FILE__, "Xerces Error %s", message.c_str());
    } catch (const TS_InputRefusal& e) {
        // Its line is the user's: it goes on as it is.
        log << e;
        // The bare throw keeps the type and the text, where the handlers below would put a general
        // message in their place.
        throw;
    } catch (const TS_Exception& e) {
        log << e;
        // Errors from ParseXercesDoc arrive here too, after it has already made them general. The
        // new message adds the path, while the detailed cause is found in the log.
        throw TS_Exception(__LINE__, __FILE__, "Failed to parse xml file %s", path.c_str());
    } catch (const std::exception& e) {
        throw TS_Exception(__LINE__, __FILE__, "STD Exceptipon %s", e.what());
    } catch (const xercesc::SAXParseException& e) {
        // Not well-formed (or expanding too far): say where before the
        // library's fatal error is reported as unknown.
        log << path << ":" << e.getLineNumber() << ": " << TS_XMLReader::Transcode(e.getMessage()) << std::endl;
        // SAXParseException derives from neither XMLException nor std::exception, so without a
        // handler of its own the position would be lost in the catch-all below.
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    } catch (...) {
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

// Each element is judged by its own name and that of its parent, and settings take effect at once,
// in document order. A plain value given twice therefore ends with the later one, and an error
// part-way leaves the earlier settings applied.
void TS_SettingsParser::ParseXercesDoc(xercesc::DOMDocument* document) {
    HV_LogLine log;
    const HV_String path = Path();
    try {
        if (document == nullptr) throw TS_Exception(__LINE__, __FILE__, "empty XML document no doc: %s", path.c_str());
        xercesc::DOMElement* root = document->getDocumentElement();
        if (root == nullptr) throw TS_Exception(__LINE__, __FILE__, "empty XML document no root: %s", path.c_str());
        // The iterator starts at the root and goes through all depths. SHOW_ELEMENT leaves out
        // text and comments, so the line breaks between elements are not visited.
        xercesc::DOMNodeIterator* walker =
            document->createNodeIterator(root, xercesc::DOMNodeFilter::SHOW_ELEMENT, nullptr, true);
        // The destructor releases the iterator on every way out of the block, including the
        // exceptions that the settings below can throw.
        struct Release {
            xercesc::DOMNodeIterator* it;
            ~Release() { it->release(); }
        } release{walker};
        for (xercesc::DOMNode* node = walker->nextNode(); node != nullptr; node = walker->nextNode()) {
            xercesc::DOMNode& element = *node;
            const HV_String tag = Name(node);
            // For the root this is the document node, not an element, so the root is not taken for
            // a child of another settings element.
            const HV_String parent = Name(node->getParentNode());
            const HV_String text = FirstChildValue(element);
            // The names in this chain count just for direct children of g_sf_settings. Entries
            // inside a grouping element are handled through SetValue when the group is met; the
            // walk visits them again later, but their parent is then the group, so this chain does
            // not apply them twice.
            if (Is(parent, g_sf_settings)) {
                if (Is(tag, g_sf_uthesauri)) {
                    // The three calls each scan all children, so entries are added by tag and not
                    // by position. If a g_sf_uthes entry stands before a g_sf_agent_uthes entry,
                    // the second is still added first.
                    SetValue(element, g_sf_agent_uthes);
                    SetValue(element, g_sf_uthes);
                    SetValue(element, g_sf_emoticon_uthes);
                } else if (Is(tag, g_sf_utransthesauri)) {
                    SetValue(element, g_sf_utransthes);
                } else if (Is(tag, g_sf_modulator_thesauri)) {
                    SetValue(element, g_sf_modulator_thesaurus);
                } else if (Is(tag, g_sf_connector_thesauri)) {
                    SetValue(element, g_sf_connector_thesaurus);
                } else if (Is(tag, g_sf_negation_thesauri)) {
                    SetValue(element, g_sf_negation_thesaurus);
                } else if (Is(tag, g_sf_stop_words_thesauri)) {
                    SetValue(element, g_sf_stop_words_thesaurus);
                } else if (Is(tag, g_sf_affect_thesauri)) {
                    SetValue(element, g_sf_affect_thesaurus);
                } else if (Is(tag, g_sf_absolutist_thesauri)) {
                    SetValue(element, g_sf_absolutist_thesaurus);
                } else if (Is(tag, g_sf_abusive_thesauri)) {
                    SetValue(element, g_sf_abusive_thesaurus);
                } else if (Is(tag, g_sf_exclusive_thesauri)) {
                    SetValue(element, g_sf_exclusive_thesaurus);
                } else if (Is(tag, g_sf_dthesauri)) {
                    SetValue(element, g_sf_dthes);
                } else if (Is(tag, g_sf_dtransthesauri)) {
                    SetValue(element, g_sf_dtransthes);
                } else if (Is(tag, g_sf_ddellists)) {
                    SetValue(element, g_sf_ddellist);
                } else if (Is(tag, g_sf_rxuthesauri)) {
                    SetValue(element, g_sf_rxuthes);
                } else if (Is(tag, g_sf_rxddellists)) {
                    SetValue(element, g_sf_rxddellist);
                } else if (Is(tag, g_sf_udellists)) {
                    SetValue(element, g_sf_udellist);
                } else if (Is(tag, g_sf_rxudellists)) {
                    SetValue(element, g_sf_rxudellist);
                } else if (Is(tag, g_sf_utransdellists)) {
                    SetValue(element, g_sf_utransdellist);
                } else if (Is(tag, g_sf_typoslists)) {
                    SetValue(element, g_sf_typos);
                } else if (Is(tag, g_sf_contraction_expansion_lists)) {
                    SetValue(element, g_sf_contraction_expansion_list);
                } else if (Is(tag, g_sf_time_delete_lists)) {
                    SetValue(element, g_sf_time_delete_list);
                } else if (Is(tag, g_sf_language_detection)) {
                    // Both children are optional: a scan that finds no child of its tag changes
                    // nothing. The same holds for the other groups.
                    SetValue(element, g_sf_common_words);
                    SetValue(element, g_sf_detect_languages);
                } else if (Is(tag, g_sf_pro_nouns)) {
                    SetValue(element, g_sf_pro_nouns_file);
                    SetValue(element, g_sf_agent_replace_pro_nouns);
                } else if (Is(tag, g_sf_intres)) {
                    // Stricter than the other switches in this chain: a word other than yes, true,
                    // no or false throws and ends the reading. Case is ignored through the lowered
                    // copy, so "Yes" is accepted, while "1" is not.
                    HV_String lower = text;
                    lower.MakeLowerCase();
                    if (Is(lower, "yes") || Is(lower, "true"))
                        TS_Settings::_intermediate_results = true;
                    else if (Is(lower, "no") || Is(lower, "false"))
                        TS_Settings::_intermediate_results = false;
                    else
                        throw TS_Exception(__LINE__, __FILE__, "%s is not a valid boolean value", lower.c_str());
                } else if (Is(tag, g_sf_search_type)) {
                    SetSearchType(element);
                } else if (Is(tag, g_sf_search_width)) {
                    // A negative width would become an unbounded window; it counts as 0.
                    const long long width = LeadingInteger(text);
                    // Trailing text is ignored by LeadingInteger, so "5 words" sets 5, and text
                    // without a number sets 0. The cast cannot wrap, since negatives are gone and
                    // the value is at most INT_MAX.
                    TS_NetParser::_width = width < 0 ? 0u : static_cast<std::uint32_t>(width);
                } else if (Is(tag, g_sf_ignore_deleted)) {
                    // An unreadable word is logged and the reading goes on; a wrong switch here is
                    // not an error that ends the run.
                    if (!text.Bool(TS_NetParser::_ignore_deleted))
                        log << text << " is not an acceptable boolean value for " << g_sf_ignore_deleted << std::endl;
                } else if (Is(tag, g_sf_binary_links)) {
                    if (!text.Bool(TS_NetParser::_binary_links))
                        log << text << " is not an acceptable boolean value for " << g_sf_binary_links << std::endl;
                } else if (Is(tag, g_sf_enable_proper_name_permutations)) {
                    text.Bool(TS_Settings::_enable_proper_name_permutations);
                } else if (Is(tag, g_sf_enable_case_sensitive_thesaurus)) {
                    // Read into a local first, so that the setting changes, and the log reports
                    // it, only when the text is a boolean word.
                    bool value = false;
                    if (text.Bool(value)) {
                        log << "Setting enable case sensitive thesaurus:" << Bit(value) << std::endl;
                        TS_Settings::_enable_case_sensitive_thesaurus = value;
                    }
                } else if (Is(tag, g_sf_generate_network)) {
                    AddNetworkType(element);
                } else if (Is(tag, g_sf_sentiment_window)) {
                    // The window is a count of concepts: a negative one is refused like a non-integer.
                    std::int32_t window = 0;
                    // Zero is accepted here, unlike in SetCount, where a bound has to be positive.
                    if (ToInt32(text, window) && window >= 0) {
                        log << "Setting Sentiment Window:" << window << std::endl;
                        TS_Settings::_sentiment_window = window;
                    } else {
                        log << text << " is not a valid integer valud for the sentiment window" << std::endl;
                    }
                } else if (Is(tag, g_sf_proper_name_concatenations)) {
                    // The file is handed over for loading while the settings are still being read,
                    // not registered for a later step.
                    TS_ProperNameConcatenation::Load(text, Encrypted(element));
                } else if (Is(tag, g_sf_write_input_text)) {
                    // Starts from the parent so that the SetValue that scans children finds this
                    // element and applies its check for empty values. That scan handles all
                    // siblings with the same tag, not just the current node.
                    SetValue(*node->getParentNode(), g_sf_write_input_text);
                } else if (Is(tag, g_sf_mode)) {
                    log << "Setting Mode to:" << text << std::endl;
                    TS_Settings::SetMode(text);
                } else if (Is(tag, g_sf_n_threads)) {
                    std::int32_t threads = 0;
                    if (ToInt32(text, threads)) {
                        log << "Setting NThreads:" << threads << std::endl;
                        TS_Settings::_n_threads = threads;
                    } else {
                        log << text << " is not a valid integer valud for the number of threads" << std::endl;
                    }
                } else if (Is(tag, g_sf_pdf_decode_limit)) {
                    SetMebibytes(log, text, "PDF decode limit", TS_PDFParser::_max_decoded);
                } else if (Is(tag, g_sf_pdf_rebuild_limit)) {
                    SetCount(log, text, "PDF rebuild limit", "streams", TS_PDFParser::_max_rebuilt_lengths);
                } else if (Is(tag, g_sf_email_body_limit)) {
                    SetMebibytes(log, text, "e-mail body limit", TS_EmailStructure::_max_body);
                } else if (Is(tag, g_sf_document_word_limit)) {
                    SetCount(log, text, "document word limit", "words", TS_Settings::_document_word_limit);
                } else if (Is(tag, g_sf_verbose_log)) {
                    bool value = false;
                    if (text.Bool(value)) {
                        log << "Setting verbose log:" << Bit(value) << std::endl;
                        TS_Settings::_verbose_log = value;
                    }
                } else if (Is(tag, g_sf_concepts_of_interest)) {
                    // The path is the text of the element itself, not of a child, so this setting
                    // calls its Create method directly instead of going through SetValue.
                    CreateConceptsOfInterest(element, text);
                } else if (Is(tag, g_sf_concepts_of_interest_case_sensitive)) {
                    bool value = false;
                    if (text.Bool(value)) {
                        log << "Setting enable case sensitive concepts of interest:" << Bit(value) << std::endl;
                        TS_Settings::_concepts_of_interest_case_sensitive = value;
                    }
                }
            } else if (Is(tag, g_sf_input_file_settings_path)) {
                // This branch and the next are reached when the parent is not g_sf_settings, and
                // they ask for no particular parent. The names are found at any other depth, but
                // not directly below g_sf_settings, where the chain above takes over.
                log << "Found input file settings:" << text << std::endl;
                TS_IFSettingsParser files;
                // The named file is read in full by its own parser before the walk goes on to the
                // next element, and an exception from it ends this reading too.
                files.Parse(text);
            } else if (Is(tag, g_sf_input_files)) {
                // Single files are added before file lists, whatever their order in the document.
                SetValue(element, g_sf_input_file);
                SetValue(element, g_sf_input_file_list);
            } else if (Is(parent, g_sf_output)) {
                SetOutputSettings(element);
            }
        }
    } catch (const xercesc::XMLException& e) {
        const HV_String message = TS_XMLReader::Transcode(e.getMessage());
        log << "Xerces Error:" << message;
        throw TS_Exception(__LINE__, __FILE__, "Xerces Error %s", message.c_str());
    } catch (const TS_InputRefusal& e) {
        log << e;
        // Passed on with its type intact, so that Parse can recognise it and do the same.
        throw;
    } catch (const HV_Exception& e) {
        // Our own errors, and the file errors of the lists that open their
        // file when named, which say which file.
        log << e;
        // The thrown text is general on purpose of its callers' handling: the cause stands in the
        // log, and Parse adds the path when the settings came from a file.
        throw TS_Exception(__LINE__, __FILE__, "Failed to parse xml file");
    } catch (const std::exception& e) {
        throw TS_Exception(__LINE__, __FILE__, "STD Exceptipon %s", e.what());
    } catch (...) {
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught");
    }
}

// Goes through the direct children, skips those with another name, text nodes included, and passes
// the rest on one by one. Finding no match is no error.
void TS_SettingsParser::SetValue(xercesc::DOMNode& list, const HV_String& tag) {
    xercesc::DOMNodeList* children = list.getChildNodes();
    if (children == nullptr) throw TS_Exception(__LINE__, __FILE__, "Invalid format, there where no child nodes\n");
    for (XMLSize_t i = 0; i < children->getLength(); ++i) {
        xercesc::DOMNode* child = children->item(i);
        if (child == nullptr || !Is(Name(child), tag)) continue;
        const HV_String value = FirstChildValue(*child);
        // An empty entry ends the reading instead of being skipped. Entries before it in the same
        // list have already been applied by then.
        if (value.empty()) throw TS_Exception(__LINE__, __FILE__, "%s has a null value!\n", tag.c_str());
        SetValue(*child, tag, value);
    }
}

// A missing attribute is reported by an exception, and the callers build their defaults on that by
// catching TS_Exception. An attribute that is present but empty does not throw: it gives an empty
// string. The caller's value is not touched when this throws.
void TS_SettingsParser::AttributeValue(xercesc::DOMNode& element, const HV_String& name, HV_String& value) {
    xercesc::DOMNamedNodeMap* attributes = element.getAttributes();
    // In the DOM, nodes other than elements have no attribute map, so this guards against being
    // handed a text or comment node.
    if (attributes == nullptr) throw TS_Exception(__LINE__, __FILE__, "Node had no attributes");
    // Xerces looks names up in its own 16-bit characters. The converted name belongs to this
    // object, which therefore has to live until the lookup below is done.
    const xercesc::TranscodeFromStr wide(reinterpret_cast<const XMLByte*>(name.data()), name.std::string::size(),
                                         "UTF-8");
    xercesc::DOMNode* attribute = attributes->getNamedItem(wide.str());
    if (attribute == nullptr) throw TS_Exception(__LINE__, __FILE__, "Attribute %s wasn't found", name.c_str());
    value = TS_XMLReader::Transcode(attribute->getNodeValue());
}

// The single place where a tag is matched to the call that stores its value. A tag passed to the
// scanning SetValue needs a case here, or its entries are just logged as unknown. The attributes
// are read from the element itself, not from the group around it.
void TS_SettingsParser::SetValue(xercesc::DOMNode& element, const HV_String& tag, const HV_String& value) {
    if (value.empty()) return;
    HV_LogLine log;
    // A copy that can be changed, because CreateTranslationThesaurus takes its path by non-const
    // reference.
    HV_String path = value;
    bool flag = false;
    if (Is(tag, g_sf_input_file)) {
        AddInputFile(element, value);
    } else if (Is(tag, g_sf_input_file_list)) {
        TS_InputFileManager::AddFileList(value);
    } else if (Is(tag, g_sf_output_dir)) {
        TS_OutputFileManager::_dir = value;
        // Checked as soon as it is named, so an unusable folder stops the reading at this element
        // and not when the first output is written.
        MakeOutputFolder(value);
    } else if (Is(tag, g_sf_udellist)) {
        TS_Settings::AddUniversalDeleteList(value, Encrypted(element));
    } else if (Is(tag, g_sf_rxudellist)) {
        TS_Settings::AddRXUniversalDeleteList(value, Encrypted(element));
    } else if (Is(tag, g_sf_utransdellist)) {
        CreateTranslationDeleteList(element, value);
    } else if (Is(tag, g_sf_ddellist)) {
        // The domain lists are passed on with the path alone; unlike for the universal ones, no
        // encryption attribute is read from the element.
        TS_Settings::AddDomainDeleteList(value);
    } else if (Is(tag, g_sf_rxddellist)) {
        TS_Settings::AddRXDomainDeleteList(value);
    } else if (Is(tag, g_sf_uthes) || Is(tag, g_sf_agent_uthes)) {
        // Both tags feed the same list; the difference between them ends here.
        TS_Settings::AddUniversalThesaurus(value, Encrypted(element));
    } else if (Is(tag, g_sf_emoticon_uthes)) {
        TS_Settings::AddUniversalEmoticonThesaurus(value, Encrypted(element));
    } else if (Is(tag, g_sf_utransthes)) {
        CreateTranslationThesaurus(element, path);
    } else if (Is(tag, g_sf_modulator_thesaurus)) {
        CreateModulatorThesaurus(element, value);
    } else if (Is(tag, g_sf_connector_thesaurus)) {
        CreateConnectorThesaurus(element, value);
    } else if (Is(tag, g_sf_negation_thesaurus)) {
        CreateNegationThesaurus(element, value);
    } else if (Is(tag, g_sf_stop_words_thesaurus)) {
        CreateStopWordsThesaurus(element, value);
    } else if (Is(tag, g_sf_affect_thesaurus)) {
        CreateAffectThesaurus(element, value);
    } else if (Is(tag, g_sf_absolutist_thesaurus)) {
        CreateAbsolutistThesaurus(element, value);
    } else if (Is(tag, g_sf_abusive_thesaurus)) {
        CreateAbusiveThesaurus(element, value);
    } else if (Is(tag, g_sf_exclusive_thesaurus)) {
        CreateExclusiveThesaurus(element, value);
    } else if (Is(tag, g_sf_rxuthes)) {
        // Ontology and Id throw when their attribute is missing, so both are required. Reading
        // everything before the Add call means that an incomplete entry adds nothing.
        const bool encrypted = Encrypted(element);
        const TS_Ontology ontology = Ontology(element);
        const TS_UString id = Id(element);
        TS_Settings::AddUniversalRXThesaurus(value, encrypted, ontology, id);
    } else if (Is(tag, g_sf_write_input_text)) {
        SetWriteInputText(element, value);
    } else if (Is(tag, g_sf_dthes)) {
        TS_Settings::AddDomainThesaurus(value);
    } else if (Is(tag, g_sf_dtransthes)) {
        // Named in settings files, but nothing reads it.
    } else if (Is(tag, g_sf_typos)) {
        TS_Settings::AddTypos(value, Encrypted(element));
    } else if (Is(tag, g_sf_contraction_expansion_list)) {
        TS_Settings::AddContractionExpansionList(value, Encrypted(element));
    } else if (Is(tag, g_sf_time_delete_list)) {
        TS_Settings::AddTimeDeleteList(value, Encrypted(element));
    } else if (Is(tag, g_sf_common_words)) {
        TS_Settings::AddLanguageCommonWords(value, Encrypted(element));
    } else if (Is(tag, g_sf_pro_nouns_file)) {
        CreateProNouns(element, value);
    } else if (Is(tag, g_sf_agent_replace_pro_nouns)) {
        // The shared flag is copied to the setting only when the text could be read as a boolean;
        // otherwise the setting keeps its value, without a log line.
        if (value.Bool(flag)) TS_Settings::_enable_agent_replace_pro_nouns = flag;
    } else if (Is(tag, g_sf_detect_languages)) {
        if (value.Bool(flag)) TS_Settings::_detect_languages = flag;
    } else if (Is(tag, g_sf_input_file_settings_path)) {
        log << "Found input file settings:" << value << std::endl;
        TS_IFSettingsParser files;
        files.Parse(value);
    } else {
        log << tag << " Is not a known setting" << std::endl;
    }
}

// Called for each element directly below g_sf_output; those with another name are left alone
// without a message.
void TS_SettingsParser::SetOutputSettings(xercesc::DOMNode& element) {
    if (!Is(Name(&element), g_sf_output_dir)) return;
    // An empty folder would send every output to the file-system root.
    const HV_String value = FirstChildValue(element);
    // This path does not go through the scanning SetValue, so it needs its own check for an empty
    // value.
    if (value.empty()) throw TS_Exception(__LINE__, __FILE__, "%s has a null value!\n", g_sf_output_dir.c_str());
    TS_OutputFileManager::_dir = value;
    MakeOutputFolder(value);
}

// Adds to the requested outputs instead of replacing them, so several elements can each ask for a
// kind. An unknown name adds nothing, is logged and does not stop the reading.
void TS_SettingsParser::AddNetworkType(xercesc::DOMNode& element) {
    HV_String text = FirstChildValue(element);
    const TS_OutputConceptTypes::TS_ConceptType_e conceptType = ConceptType(element);
    // Lowered before the comparison because Is is case-sensitive; the names in the table have to
    // be in lower case to be found.
    text.MakeLowerCase();
    HV_LogLine log;
    log << "Adding network generation type:" << text << std::endl;
    // Holds the address of the name, not a copy, so the table follows the constant itself and
    // builds no strings of its own.
    struct Kind {
        const HV_String* name;
        TS_OutputFile::TS_OutputType_e type;
    };
    static const Kind kinds[] = {
        {&g_sf_net_type_semantic, TS_OutputFile::SEMANTIC},
        {&g_sf_net_type_indexed_semantic, TS_OutputFile::INDEXED_SEMANTIC},
        {&g_sf_net_type_dynamic, TS_OutputFile::META},
        {&g_sf_net_type_velk_twitter, TS_OutputFile::CONCEPTS_PER_LINE},
        {&g_sf_net_type_ts_format, TS_OutputFile::TESSARIN_FORMAT},
        {&g_sf_net_type_rts_format, TS_OutputFile::REDUCED_TESSARIN_FORMAT},
        {&g_sf_net_type_truth_format, TS_OutputFile::TRUTH_FORMAT},
        {&g_sf_usage_measures_format, TS_OutputFile::USAGE_MEASURES},
    };
    // The split below compares enum values, so it depends on the network kinds standing at or
    // before META in TS_OutputType_e and the other formats after it. Keep that order when adding a
    // kind, or its concept type is dropped or passed on by mistake.
    for (const Kind& kind : kinds) {
        if (!Is(text, *kind.name)) continue;
        // Only the networks distinguish the concepts they keep.
        if (kind.type <= TS_OutputFile::META)
            TS_NetParser::AddNetworkType(kind.type, conceptType);
        else
            TS_NetParser::AddNetworkType(kind.type);
        // Leaving at the first match keeps the message about an unknown type for texts that
        // matched nothing.
        return;
    }
    log << "Unknown network type:" << text << std::endl;
}

// Case is ignored by lowering the text. An unknown word is logged and the search type set earlier
// stays in force.
void TS_SettingsParser::SetSearchType(xercesc::DOMNode& element) {
    HV_String text = FirstChildValue(element);
    text.MakeLowerCase();
    HV_LogLine log;
    log << "setting search type:" << text << std::endl;
    if (Is(text, g_sf_search_word))
        TS_NetParser::_search_type = TS_NetParser::WORD_SEARCH;
    else if (Is(text, g_sf_search_sentence))
        TS_NetParser::_search_type = TS_NetParser::SENTENCE_SEARCH;
    else if (Is(text, g_sf_search_paragraph))
        TS_NetParser::_search_type = TS_NetParser::PARAGRAPH_SEARCH;
    else
        log << "Unknown search type:" << text << std::endl;
}

void TS_SettingsParser::SetWriteInputText(xercesc::DOMNode& element, const HV_String& value) {
    bool write = false;
    // Both parts are needed: the text has to be a boolean word and that word has to mean true. A
    // clear no and an unreadable word take the same way, to the log line at the end, and neither
    // changes the setting.
    if (value.Bool(write) && write) {
        // Each switch is false when missing or not a boolean word.
        const auto flag = [&](const HV_String& name) {
            HV_String text;
            bool result = false;
            try {
                AttributeValue(element, name, text);
            } catch (const TS_Exception&) {
                // Catching the exception here makes each attribute optional on its own, so one
                // missing switch does not affect the other.
                return false;
            }
            // A word that cannot be read and a readable false both give false; only a readable
            // true turns the switch on.
            return text.Bool(result) && result;
        };
        const bool replacements = flag(g_sf_write_thesaurus_replacements);
        const bool ignoreDeleted = flag(g_sf_ignore_deleted_concepts);
        TS_Settings::SetWriteInputText(replacements, ignoreDeleted);
        return;
    }
    HV_LogLine() << "WriteInputText defined, val=" << value << " input text not being written?" << std::endl;
}

// The attribute is optional. The try block also covers the conversion, so a TS_Exception thrown
// for the text itself ends in All as well.
TS_OutputConceptTypes::TS_ConceptType_e TS_SettingsParser::ConceptType(xercesc::DOMNode& element) {
    try {
        HV_String text;
        AttributeValue(element, g_sf_concept_type_tag, text);
        return TS_OutputConceptTypes::StringToConceptType(text);
    } catch (const TS_Exception&) {
        return TS_OutputConceptTypes::All;
    }
}

// The default is encrypted: a plain file has to say so in its attribute. A missing attribute gives
// true.
bool TS_SettingsParser::Encrypted(xercesc::DOMNode& element) {
    HV_String text;
    try {
        AttributeValue(element, g_sf_encrypted, text);
    } catch (const TS_Exception&) {
        return true;
    }
    bool value = true;
    // False comes out in one case, when the text can be read and means false. For an unreadable
    // word the first half is already true, so the file still counts as encrypted.
    return !text.Bool(value) || value;
}

// Splits an attribute at the pipe character into the caller's list. A missing attribute throws
// before the list is touched, which lets callers fill in a default in their handler.
void TS_SettingsParser::ParsePipedAttribute(xercesc::DOMNode& element, std::vector<HV_String>& list, HV_String name) {
    HV_String text;
    AttributeValue(element, name, text);
    text.Tokenize(list, '|', '\\');
}

void TS_SettingsParser::ParseCTColumns(xercesc::DOMNode& element, std::vector<HV_String>& columns) {
    ParsePipedAttribute(element, columns, g_sf_utransthes_ctc);
}

// The same attribute name serves the translation thesauri and the translation delete lists, but
// their callers fall back to different defaults.
void TS_SettingsParser::ParseCFColumns(xercesc::DOMNode& element, std::vector<HV_String>& columns) {
    ParsePipedAttribute(element, columns, g_sf_utransthes_cfc);
}

// The two column lists are settled independently: if one attribute is missing, its list gets the
// default and the other still comes from the element. The kind is used for the log text alone.
void TS_SettingsParser::TranslationColumns(xercesc::DOMNode& element, const char* kind,
                                           std::vector<HV_String>& conceptTo, std::vector<HV_String>& conceptFrom) {
    HV_LogLine log;
    try {
        ParseCTColumns(element, conceptTo);
    } catch (const TS_Exception&) {
        // assign replaces the whole content, so the list holds exactly the default column
        // afterwards.
        conceptTo.assign(1, g_sf_utransthes_dctc);
        log << "No concept to columns found for " << kind << " thesaurus, defaulting to \"" << g_sf_utransthes_dctc
            << "\"" << std::endl;
    }
    try {
        // Has its own try block so that a missing first attribute does not keep this one from
        // being read.
        ParseCFColumns(element, conceptFrom);
    } catch (const TS_Exception&) {
        conceptFrom.assign(1, g_sf_utransthes_dcfc);
        log << "No concept from column found for " << kind << " thesaurus, defaulting to \"" << g_sf_utransthes_dcfc
            << "\"" << std::endl;
    }
}

// Differs from the families made by the macro below in the extra delete switch, which is optional
// and off unless its attribute reads as true.
void TS_SettingsParser::CreateTranslationThesaurus(xercesc::DOMNode& element, HV_String& path) {
    std::vector<HV_String> conceptTo, conceptFrom;
    TranslationColumns(element, "universal translation", conceptTo, conceptFrom);
    bool deleteSwitch = false;
    try {
        HV_String text;
        AttributeValue(element, g_sf_utransthes_delete, text);
        bool value = false;
        // Bool tells whether the text could be read and value tells what it said; both have to be
        // true, so an unreadable word leaves the switch off.
        deleteSwitch = text.Bool(value) && value;
    } catch (const TS_Exception&) {
        deleteSwitch = false;
    }
    TS_Settings::AddTranslationThesaurus(path, Encrypted(element), conceptTo, conceptFrom, deleteSwitch);
}

// Generates one method per thesaurus family. Operation is the method of this class, Member the
// TS_Settings function that takes the result, and kind the word for the log. The methods share one
// body, so a change here reaches all of them.
#define TS_CREATE_TRANSLATION_FAMILY(Operation, Member, kind)                                    \
    void TS_SettingsParser::Operation(xercesc::DOMNode& element, const HV_String& path) {       \
        std::vector<HV_String> conceptTo, conceptFrom;                                          \
        TranslationColumns(element, kind, conceptTo, conceptFrom);                              \
        TS_Settings::Member(path, Encrypted(element), conceptTo, conceptFrom);                  \
    }

// A further family needs more than a line here: a declaration in the class, a group tag in
// ParseXercesDoc, an entry tag in SetValue and a matching Add function in TS_Settings.
TS_CREATE_TRANSLATION_FAMILY(CreateModulatorThesaurus, AddModulatorThesaurus, "modulator")
TS_CREATE_TRANSLATION_FAMILY(CreateConnectorThesaurus, AddConnectorThesaurus, "connector")
TS_CREATE_TRANSLATION_FAMILY(CreateNegationThesaurus, AddNegationThesaurus, "negation")
TS_CREATE_TRANSLATION_FAMILY(CreateStopWordsThesaurus, AddStopWordsThesaurus, "stop words")
TS_CREATE_TRANSLATION_FAMILY(CreateAffectThesaurus, AddAffectThesaurus, "affect")
TS_CREATE_TRANSLATION_FAMILY(CreateAbsolutistThesaurus, AddAbsolutistThesaurus, "absolutist")
TS_CREATE_TRANSLATION_FAMILY(CreateAbusiveThesaurus, AddAbusiveThesaurus, "abusive")
TS_CREATE_TRANSLATION_FAMILY(CreateExclusiveThesaurus, AddExclusiveThesaurus, "exclusive")

#undef TS_CREATE_TRANSLATION_FAMILY

void TS_SettingsParser::CreateTranslationDeleteList(xercesc::DOMNode& element, const HV_String& path) {
    // Takes a single set of columns, since the concept-to attribute is not read for a delete list.
    std::vector<HV_String> columns;
    try {
        ParseCFColumns(element, columns);
    } catch (const TS_Exception&) {
        // The fallback is the constant for delete lists, not the one TranslationColumns uses for
        // thesauri.
        columns.assign(1, g_sf_utransdellist_dcfc);
        HV_LogLine() << "No concept from column found for universal translation delete list, defaulting to \""
                            << g_sf_utransdellist_dcfc << "\"" << std::endl;
    }
    TS_Settings::AddUniversalTranslationDeleteList(path, Encrypted(element), columns);
}

// The language attribute is optional, and the file is added either way.
void TS_SettingsParser::CreateProNouns(xercesc::DOMNode& element, const HV_String& path) {
    HV_LogLine log;
    std::vector<HV_String> languages;
    try {
        ParsePipedAttribute(element, languages, g_sf_pro_noun_languages);
        log << "ProNoun Languages: " << languages << std::endl;
    } catch (const TS_Exception&) {
        // With no attribute the list holds one entry, the field name in tfc_english. It is
        // converted to std::string first and then to the HV_String the list stores.
        languages.assign(1, HV_String(static_cast<std::string>(tfc_english)));
        log << "No Pro Noun Languages found, defaulting to \"" << g_sf_utransthes_dcfc << "\"" << std::endl;
    }
    TS_Settings::AddProNouns(path, Encrypted(element), languages);
}

// The search type starts as ALL, and both a missing attribute and an unknown word leave it there,
// so the list is added in any of these cases.
void TS_SettingsParser::CreateConceptsOfInterest(xercesc::DOMNode& element, const HV_String& path) {
    HV_LogLine log;
    TS_ConceptsOfInterest::TS_ConceptsOfInterestSearchType_e searchType = TS_ConceptsOfInterest::ALL;
    HV_String text;
    try {
        AttributeValue(element, g_sf_concepts_of_interst_list_search_type, text);
        // The text is not lowered here, unlike for network and search types, so the words have to
        // match in case as well.
        if (Is(text, g_sf_concepts_of_interst_search_type_original_concept)) {
            searchType = TS_ConceptsOfInterest::ORIGINAL_CONCEPT;
        } else if (Is(text, g_sf_concepts_of_interst_search_type_thesaurus_replacement)) {
            searchType = TS_ConceptsOfInterest::THESAURUS_REPLACEMENT;
        } else if (!Is(text, g_sf_concepts_of_interst_search_type_all)) {
            log << "Network reduction type:" << text << " is unknown, defaulting to All" << std::endl;
        }
    } catch (const TS_Exception&) {
        log << "No network reduction type defined defaulting to \"ALL\"" << std::endl;
    }
    TS_Settings::AddConceptsOfInterest(searchType, path);
}

// Root and languages are both optional and read in separate try blocks, so either can be given
// without the other.
void TS_SettingsParser::AddInputFile(xercesc::DOMNode& element, const HV_String& path) {
    HV_LogLine log;
    HV_String root;
    std::vector<HV_String> languages;
    try {
        AttributeValue(element, g_sf_input_file_root, root);
        log << "Input file root found:" << root << std::endl;
    } catch (const TS_Exception&) {
        root.clear();
    }
    try {
        ParsePipedAttribute(element, languages, g_sf_input_file_languages);
        log << "Input File Languages:" << languages << std::endl;
    } catch (const TS_Exception&) {
        // An empty list stands for no stated languages; unlike for pronouns, no default language
        // is put in.
        languages.clear();
    }
    // Files named directly in the settings are added with a default-built profile, as no profile
    // is read from the element.
    TS_InputFileManager::AddFilePath(TS_IFProfile(), path, root, languages);
}

// A required attribute, with no default: the exception goes up through SetValue and ends the
// reading.
TS_Ontology TS_SettingsParser::Ontology(xercesc::DOMNode& element) {
    HV_String text;
    try {
        AttributeValue(element, g_sf_ontology, text);
    } catch (...) {
        // Replaces whatever went wrong with a message that names the missing attribute's role; the
        // original text is not kept.
        throw TS_Exception(__LINE__, __FILE__, "Failed to find Ontology Attribute");
    }
    return TS_Ontology(TS_Ontology::Ontology(TS_UString(text.c_str())));
}

// Required like the ontology. Presence is what is checked: an attribute that is there but empty
// gives an empty id and no error.
TS_UString TS_SettingsParser::Id(xercesc::DOMNode& element) {
    HV_String text;
    try {
        AttributeValue(element, g_sf_id, text);
    } catch (...) {
        throw TS_Exception(__LINE__, __FILE__, "Failed to find Id Attribute");
    }
    return TS_UString(text.c_str());
}

}  // namespace halvorn
