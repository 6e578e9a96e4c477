// libFuzzer target of the nesting bound: for any text, the depth the scan
// finds is never below the depth of the tree TinyXML builds from it (the
// scan is what stands between a hostile document and TinyXML's recursion).
// Inputs are short, so TinyXML's own recursion stays within the stack here.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/xml/entity_declarations.h"
#include "kelvra/xml/nesting_depth.h"
#include "kelvra/xml/xml_characters.h"

namespace {

int treeDepth(const TiXmlNode& root)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int> > pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        for (const TiXmlElement* child = node->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            if (depth + 1 > deepest) deepest = depth + 1;
            pending.emplace_back(child, depth + 1);
        }
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const int scanned = kvr::xml::nestingDepth(input.data(), input.size(), 1 << 30);
    // TinyXML may step past the end of a truncated UTF-8 sequence.
    const std::string padded = input + std::string(8, '\0');
    TiXmlDocument document;
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (scanned < treeDepth(document)) __builtin_trap();

    // The checked parse refuses exactly what the scan finds too deep, and
    // what declares an entity or holds a character XML does not allow.
    const auto refuses = [&input](void (*check)(std::string_view, const std::string&)) {
        try {
            check(input, "fuzz");
        } catch (const kvr_exception&) {
            return true;
        }
        return false;
    };
    const bool otherwiseRefused =
        refuses(kvr::xml::checkEntityDeclarations) || refuses(kvr::xml::checkXmlCharacters);
    TiXmlDocument checked;
    bool refused = false;
    try {
        kvr::xml::parseDocument(checked, input, "fuzz");
    } catch (const kvr_exception&) {
        refused = true;
    }
    if (refused != (scanned > kvr::xml::MAX_NESTING_DEPTH || otherwiseRefused)) __builtin_trap();
    return 0;
}
