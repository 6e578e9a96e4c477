// libFuzzer target of the streaming XML parser: any input must end in
// callbacks or a kvr_exception, never in a crash, a hang or another exception.
// A second check: a value written by the XML writer reads back unchanged,
// and one it cannot hold (a control character, U+FFFE, U+FFFF, bytes that
// are not UTF-8) is refused.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/xml/saxparser.h"
#include "kelvra/xml/xml_writer.h"

namespace {

class Sink : public CSaxParser {
public:
    void openElement(const Element& element) override
    {
        for (const auto& attribute : element.attributes) seen += attribute.first.size() + attribute.second.size();
        std::string id;
        element.getAttribute("id", id, false);
        bool flag = false;
        element.getBinaryAttribute("flag", flag, false);
        if (element.name == "stop") setStop();
    }
    void closeElement(const std::string& name) override { seen += name.size(); }
    void textElement(const std::string& text) override { seen += text.size(); }

    std::size_t seen = 0;
};

class ValueReader : public CSaxParser {
public:
    void openElement(const Element& element) override { value = element.getAttribute("v"); }
    std::string value;
};

// Whether the writer can hold the text, decided here on its own rather than
// by the writer's check: UTF-8 in its shortest form, no surrogate, nothing
// past U+10FFFF, neither U+FFFE nor U+FFFF, and no control character but
// tab, line feed and carriage return.
bool writable(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') return false;
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        unsigned long code = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char byte = static_cast<unsigned char>(text[i + k]);
            if ((byte & 0xC0) != 0x80) return false;
            code = code << 6 | (byte & 0x3F);
        }
        const unsigned long least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (code == 0xFFFE || code == 0xFFFF) return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    {
        std::istringstream in(input);
        Sink parser;
        try {
            parser.parse(in);
        } catch (const kvr_exception&) {
        }
    }

    {
        std::string text = input;
        text.push_back('\0');
        try {
            kvr::xml::decodeEntities(&text[0], static_cast<int>(size));
        } catch (const kvr_exception&) {
        }
    }

    {
        // The parser trims blanks at the ends of values: compare without them.
        std::size_t first = 0;
        std::size_t last = input.size();
        while (first < last && input[first] == ' ') ++first;
        while (last > first && input[last - 1] == ' ') --last;
        const std::string expected = input.substr(first, last - first);

        std::ostringstream out;
        CXmlWriter writer(out);
        writer.setStream(out);
        writer.openElement("e");
        // A text XML cannot hold must be refused, never written into a file
        // that would not read back.
        const bool holds = writable(input);
        try {
            writer.attribute("v", input);
        } catch (const kvr_exception&) {
            if (holds) __builtin_trap();
            return 0;
        }
        if (!holds) __builtin_trap();
        writer.closeElement();
        std::istringstream in(out.str());
        ValueReader reader;
        reader.parse(in);
        if (reader.value != expected) __builtin_trap();
    }
    return 0;
}
