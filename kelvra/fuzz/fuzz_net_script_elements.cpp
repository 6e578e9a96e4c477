// libFuzzer target of the network-script elements: every reader is given
// every element of any document; each must give its value or a
// kvr_exception, never a crash, a hang or another exception.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/xml/nesting_depth.h"
#include "kelvra/xml/net_script_elements.h"

namespace {

// Each reader gets its own call, so a refusal by one does not keep the later ones from running.
// Any other exception passes through and ends the run as a finding.
void attempt(const std::function<void()>& read)
{
    try {
        read();
    } catch (const kvr_exception&) {
    }
}

// Readers get elements of any name, not just the kind they expect. Containers are created inside
// each lambda, so nothing one reader stored reaches the next.
void readAll(const TiXmlElement* element)
{
    using namespace velk::xml;
    attempt([&] { parseMatrix(element); });
    attempt([&] { parseMatrixType(element); });
    attempt([&] {
        std::set<kvr::GraphID> ids;
        parseGraphIds(element, ids);
    });
    attempt([&] { parseNodeSet(element); });
    attempt([&] {
        std::set<kvr::NodeSetID> ids;
        parseNodesetIds(element, ids);
    });
    attempt([&] { parseEgo(element); });
    attempt([&] {
        matrix::Properties properties;
        parseMatrixProperties(element, properties);
    });
    attempt([&] {
        std::map<std::string, std::string> parameters;
        parseMatrixParameters(element, parameters);
    });
    attempt([&] {
        NetScript script;
        parseMetaMatrix(element, script);
    });
    attempt([&] { parseMatrixFormat(element); });
    attempt([&] {
        std::string fileName;
        std::string format;
        parseFileElement(element, fileName, format);
    });
    const char* text = element->GetText();
    // GetText returns null when the element does not begin with text, and a std::string must not
    // be built from null; the word parsers then get an empty word.
    const std::string word = text != nullptr ? text : "";
    attempt([&] { parseMatrixType(word); });
    attempt([&] { parseMatrixFormat(word); });
    attempt([&] { parseDichotomize(word); });
    attempt([&] { parseSymmetrizeMethod(word); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    try {
        kvr::xml::parseDocument(document, input, "fuzz");
    } catch (const kvr_exception&) {
        // A refused document is an ordinary outcome, and there is no tree to walk.
        return 0;
    }
    // Every element, without recursion.
    std::vector<const TiXmlElement*> pending;
    // TinyXML accepts several top-level elements, so all siblings are queued, not just the first.
    for (const TiXmlElement* e = document.FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        pending.push_back(e);
    // Pending elements sit on the heap, so deep nesting costs no call stack. The last one pushed
    // is read first: for a holding b and c, the order is a, c, b. The pointers belong to the
    // document, which outlives the loop.
    while (!pending.empty()) {
        const TiXmlElement* element = pending.back();
        pending.pop_back();
        readAll(element);
        for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
            pending.push_back(e);
    }
    return 0;
}
