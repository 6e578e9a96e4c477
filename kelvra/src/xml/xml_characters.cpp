#include "kelvra/xml/xml_characters.h"

#include <cstdio>

#include "kelvra/kvr_exception.h"

namespace kvr {
namespace xml {

namespace {

bool allowed(unsigned long code)
{
    if (code < 0x20) return code == 0x09 || code == 0x0A || code == 0x0D;
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    return code != 0xFFFE && code != 0xFFFF && code <= 0x10FFFF;
}

std::string codePoint(unsigned long code)
{
    // "U+" and up to 16 hexadecimal digits of an unsigned long.
    char text[24];
    std::snprintf(text, sizeof text, "U+%04lX", code);
    return text;
}

// The value of the reference "&#...;" at `at`, when it is one: decimal or
// hexadecimal digits up to its ";". Malformed ones are TinyXML's to tell.
bool reference(std::string_view text, std::size_t at, unsigned long& code, std::size_t& length)
{
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    code = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] != ';'; ++i, ++digits) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        // Held above the Unicode range, so that no digit count overflows it.
        code = code > 0x10FFFF ? code : code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    if (i >= text.size() || digits == 0) return false;
    length = i + 1 - at;
    return true;
}

}  // namespace

std::string forbiddenCharacterMessage(std::string_view text, const std::string& name)
{
    long long line = 1;
    const auto place = [&]() { return name + ", line " + std::to_string(line) + ": "; };
    // Where references are no references: up to the end of the construct.
    std::string_view closing;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\r') {
            if (!(c == '\n' && i > 0 && text[i - 1] == '\r')) ++line;
            continue;
        }
        if (byte < 0x20 && c != '\t') return place() + "the character " + codePoint(byte) + " is not allowed in XML";
        // U+FFFE and U+FFFF written as themselves (EF BF BE, EF BF BF):
        // refused as their references are, or a saved network holding one
        // would not be well-formed.
        if (byte == 0xEF && i + 2 < text.size() && text[i + 1] == '\xBF' &&
            (text[i + 2] == '\xBE' || text[i + 2] == '\xBF'))
            return place() + "the character " + codePoint(text[i + 2] == '\xBE' ? 0xFFFE : 0xFFFF) +
                   " is not allowed in XML";
        if (!closing.empty()) {
            if (text.compare(i, closing.size(), closing) == 0) {
                i += closing.size() - 1;
                closing = std::string_view();
            }
            continue;
        }
        if (c == '<') {
            if (text.compare(i, 4, "<!--") == 0) closing = "-->";
            else if (text.compare(i, 9, "<![CDATA[") == 0) closing = "]]>";
            else if (text.compare(i, 2, "<?") == 0) closing = "?>";
            continue;
        }
        unsigned long code = 0;
        std::size_t length = 0;
        if (c == '&' && i + 1 < text.size() && text[i + 1] == '#' && reference(text, i, code, length) &&
            !allowed(code))
            return place() +
                   (code > 0x10FFFF ? "the character reference " + std::string(text.substr(i, length))
                                    : "the character " + codePoint(code) + " (written " +
                                          std::string(text.substr(i, length)) + ")") +
                   " is not allowed in XML";
    }
    return std::string();
}

void checkXmlCharacters(std::string_view document, const std::string& name)
{
    const std::string message = forbiddenCharacterMessage(document, name);
    if (!message.empty()) throw kvr_exception(message);
}

}  // namespace xml
}  // namespace kvr
