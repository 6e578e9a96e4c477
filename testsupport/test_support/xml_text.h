#pragma once
// Text written into the XML fixtures of the tests (DyNetML files, scripts):
// the five predefined entities, so node ids holding markup stay text.

#include <string>

namespace test_support {

inline std::string xmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace test_support
