#pragma once
// Pieces of the expectation files that web/browser_check.js reads: JSON
// strings and lists, and which ranked tables of a page the table script can
// make sortable. Shared by the library's page tests and the process runs.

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

// Per ranked table of the page, in order, whether the table script can make
// it sortable: it can when no body cell spans rows or columns (header rows,
// such as a comparison's network names, may span) (a JSON list).
inline std::string rankedTables(const std::string& html)
{
    std::vector<std::string> out;
    const std::regex table("<table[^>]*>[\\s\\S]*?</table>");
    const std::regex span("(colspan|rowspan)\\s*=\\s*['\"]?([0-9]+)");
    for (std::sregex_iterator it(html.begin(), html.end(), table), end; it != end; ++it) {
        std::string text = it->str();
        const std::string open = text.substr(0, text.find('>'));
        if (open.find("measures-ranked") == std::string::npos) continue;
        const std::size_t headEnd = text.find("</thead>");
        if (headEnd != std::string::npos) text = text.substr(headEnd);
        bool regular = true;
        for (std::sregex_iterator s(text.begin(), text.end(), span); s != end; ++s)
            if (std::stoi((*s)[2]) > 1) regular = false;
        out.push_back(regular ? "true" : "false");
    }
    std::string list = "[";
    for (std::size_t i = 0; i < out.size(); ++i) list += (i ? ", " : "") + out[i];
    return list + "]";
}

}  // namespace test_support
