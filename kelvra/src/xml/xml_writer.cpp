#include "kelvra/xml/xml_writer.h"

#include "kelvra/kvr_exception.h"

CXmlWriter::CXmlWriter(std::ostream& stream) : stream_(&stream) {}

void CXmlWriter::setStream(std::ostream& stream)
{
    stream_ = &stream;
    if (!stream.good()) throw kvr_exception("Invalid stream: it has a bad state.");
    writeProlog();
}

void CXmlWriter::writeProlog()
{
    *stream_ << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>" << std::endl;
}

void CXmlWriter::completePendingTag()
{
    if (!pending_) return;
    *stream_ << '>' << std::endl;
    pending_ = false;
}

void CXmlWriter::openElement(const std::string& name)
{
    if (!stack_.empty()) stack_.back().nested = true;
    completePendingTag();
    *stream_ << '<' << convertString(name);
    pending_ = true;
    stack_.push_back(StackElement{name, false});
}

void CXmlWriter::attribute(const std::string& name, const std::string& value)
{
    *stream_ << ' ' << convertString(name) << "=\"" << convertString(value) << '"';
}

void CXmlWriter::attributeIfValue(const std::string& name, const std::string& value)
{
    if (!value.empty()) attribute(name, value);
}

void CXmlWriter::closeElement()
{
    if (stack_.empty()) throw kvr_exception("Cannot close the element: empty stack!");
    const StackElement& top = stack_.back();
    if (top.nested) {
        // A pending start tag here means setNested was called without a
        // child: complete it so that the end tag has something to close.
        completePendingTag();
        *stream_ << "</" << convertString(top.name) << '>' << std::endl;
    } else {
        *stream_ << "/>" << std::endl;
    }
    pending_ = false;
    stack_.pop_back();
}

std::string CXmlWriter::convertString(const std::string& text) const
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (byte < 0x20) {
                out += "&#x";
                out += hex[byte >> 4];
                out += hex[byte & 0x0F];
                out += ';';
            } else {
                out += c;
            }
        }
    }
    return out;
}

void CXmlWriter::setNested()
{
    if (!stack_.empty()) stack_.back().nested = true;
}

bool CXmlWriter::getNested() const { return !stack_.empty() && stack_.back().nested; }
