#pragma once
// Pieces of the expectation files that web/browser_check.js reads: JSON
// strings and lists, and the ranked tables of a page. Shared by the
// library's page tests and the process runs.

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace test_support {

// The text as a JSON string.
inline std::string json(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // A raw control character would make the file invalid JSON.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The texts as a JSON list of strings.
inline std::string jsonList(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + json(items[i]);
    return out + "]";
}

// One entry per ranked table of the page, in order (a JSON list): the
// browser check demands that every table a page marks as ranked is sortable,
// so each entry is true and the list fixes how many there are.
inline std::string rankedTables(const std::string& html)
{
    const std::regex open("<table[^>]*measures-ranked[^>]*>");
    std::string list = "[";
    for (std::sregex_iterator it(html.begin(), html.end(), open), end; it != end; ++it)
        list += std::string(list.size() > 1 ? ", " : "") + "true";
    return list + "]";
}

}  // namespace test_support
