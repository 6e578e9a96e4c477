// libFuzzer target of the streaming XML parser: any input must end in
// callbacks or a kvr_exception, never in a crash, a hang or another exception.
// A second check: a value written by the XML writer reads back unchanged,
// and one it cannot hold is refused.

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
        // A control character XML cannot hold must be refused, never
        // written into a file that would not read back.
        const bool writable = CXmlWriter::findUnwritableByte(input) == std::string::npos;
        try {
            writer.attribute("v", input);
        } catch (const kvr_exception&) {
            if (writable) __builtin_trap();
            return 0;
        }
        if (!writable) __builtin_trap();
        writer.closeElement();
        std::istringstream in(out.str());
        ValueReader reader;
        reader.parse(in);
        if (reader.value != expected) __builtin_trap();
    }
    return 0;
}
