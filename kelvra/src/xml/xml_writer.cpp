/*
 * Streams an XML document as it is built, holding back the end of each start tag until it is known
 * whether the element gets children. The stack of open elements, with a nested flag and an id or
 * name label for each, decides the closing form and supplies the element path in error messages.
 * Names and values are checked for characters XML forbids and for UTF-8 before they are written,
 * and then escaped. Attributes have to come after their element is opened and before its first
 * child, as they go straight into the unfinished start tag.
 */
#include "kelvra/xml/xml_writer.h"

#include "kelvra/io/text_encoding.h"
#include "kelvra/kvr_exception.h"

// Keeps only the address, so the stream must outlive the writer. Unlike setStream, it writes no
// prolog.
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
    // pending_ is true from openElement until the first child or the close; clearing it below
    // keeps the bracket from being written twice.
    if (!pending_) return;
    *stream_ << '>' << std::endl;
    pending_ = false;
}

void CXmlWriter::openElement(const std::string& name)
{
    // Runs before the stack or the stream is touched, so a refused name leaves no half-written
    // tag, and the location in the error is that of the parent.
    checkWritable("the element name", name);
    // Has to come before the push, while back() is still the parent; the flag makes closeElement
    // write a full end tag for it.
    if (!stack_.empty()) stack_.back().nested = true;
    completePendingTag();
    *stream_ << '<' << convertString(name);
    pending_ = true;
    stack_.push_back(StackElement{name, false, StackElement::NO_LABEL, std::string()});
}

void CXmlWriter::attribute(const std::string& name, const std::string& value)
{
    checkWritable("the attribute name", name);
    checkWritable(nullptr, value, &name);
    *stream_ << ' ' << convertString(name) << "=\"" << convertString(value) << '"';
    // The element's own id names it in later messages; "name" where a
    // vocabulary has no id.
    if (!stack_.empty()) {
        StackElement& top = stack_.back();
        // An id replaces a name label, but a name never replaces an id: id "a" and name "b" give
        // the id label "a" in either order.
        if (name == "id") {
            top.labelKind = StackElement::ID_LABEL;
            top.label = value;
        } else if (name == "name" && top.labelKind == StackElement::NO_LABEL) {
            top.labelKind = StackElement::NAME_LABEL;
            top.label = value;
        }
    }
}

namespace {

// Whether U+FFFE or U+FFFF starts at `at` (EF BF BE, EF BF BF): UTF-8,
// but no character of XML.
bool nonCharacterAt(const std::string& text, std::size_t at)
{
    return static_cast<unsigned char>(text[at]) == 0xEF && at + 2 < text.size() && text[at + 1] == '\xBF' &&
           (text[at + 2] == '\xBE' || text[at + 2] == '\xBF');
}

}  // namespace

std::size_t CXmlWriter::findUnwritableByte(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return i;
        if (byte == 0xEF && nonCharacterAt(text, i)) return i;
    }
    return std::string::npos;
}

namespace {

// The length of the UTF-8 sequence at `at`, or 0 when none starts there.
std::size_t utf8Sequence(const std::string& text, std::size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // A continuation byte (0x80 to 0xBF) or a sequence cut off by the end of the text counts as
    // none: a 0xC3 in last place asks for 2 bytes and gives 0.
    if (length == 0 || at + length > text.size()) return 0;
    kvr::text::Utf8Check check;
    return check.feed(text.data() + at, length) && check.finish() ? length : 0;
}

}  // namespace

std::string CXmlWriter::printable(const std::string& text)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            out += "U+00";
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        } else if (byte >= 0x80) {
            // A byte that is not UTF-8 is shown by its value, so that the
            // message itself is UTF-8.
            const std::size_t length = utf8Sequence(text, i);
            if (length == 0) {
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 0x0F];
            } else {
                out.append(text, i, length);
                // The loop's own ++i steps over the last byte, so a 3-byte sequence adds 2 here.
                i += length - 1;
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string CXmlWriter::location() const
{
    std::string text;
    // Goes from the innermost element outwards, so the element being written is named first and
    // the root last.
    for (auto element = stack_.rbegin(); element != stack_.rend(); ++element) {
        if (!text.empty()) text += " in ";
        text += "<" + printable(element->name);
        if (element->labelKind != StackElement::NO_LABEL)
            text += std::string(element->labelKind == StackElement::ID_LABEL ? " id" : " name") + "=\"" +
                    printable(element->label) + "\"";
        text += ">";
    }
    return text;
}

// Returns quietly for writable text and throws otherwise. what may be null only when attributeName
// is given, since a std::string cannot be built from null.
void CXmlWriter::checkWritable(const char* what, const std::string& text, const std::string* attributeName) const
{
    const std::size_t at = findUnwritableByte(text);
    // The document says it is UTF-8: other bytes would make it unreadable.
    const bool utf8 = kvr::text::isUtf8(text);
    if (at == std::string::npos && utf8) return;
    static const char* const hex = "0123456789ABCDEF";
    const std::string subject =
        attributeName != nullptr ? "the attribute \"" + *attributeName + "\"" : std::string(what);
    std::string message = "Could not write " + printable(subject);
    const std::string where = location();
    if (!where.empty()) message += " of " + where;
    // A forbidden character is reported ahead of bad UTF-8 when the text has both, so only texts
    // without one get here.
    if (at == std::string::npos) {
        message += ": the text \"" + printable(text) + "\" is not UTF-8 text, which an XML file declared UTF-8 "
                   "cannot hold.";
        throw kvr_exception(message);
    }
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    // findUnwritableByte stops at a byte of 0x20 or more only when nonCharacterAt has found three
    // bytes there, so at + 2 is in range.
    const unsigned code = byte < 0x20 ? byte : text[at + 2] == '\xBE' ? 0xFFFE : 0xFFFF;
    message += ": the text \"" + printable(text) + "\" holds the character U+";
    for (int shift = 12; shift >= 0; shift -= 4) message += hex[(code >> shift) & 0x0F];
    message += ", which XML cannot hold.";
    throw kvr_exception(message);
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
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (byte < 0x20) {
                // checkWritable throws here, as findUnwritableByte stops at the same bytes. Tab,
                // newline and carriage return go on as character references, a tab as &#x09;,
                // because a parser turns raw ones in attribute values into spaces.
                if (c != '\t' && c != '\n' && c != '\r') checkWritable("the text", text);
                out += "&#x";
                out += hex[byte >> 4];
                out += hex[byte & 0x0F];
                out += ';';
            } else {
                if (byte == 0xEF && nonCharacterAt(text, i))
                    checkWritable("the text", text);
                out += c;
            }
        }
    }
    return out;
}

void CXmlWriter::setNested()
{
    // With the flag set, closeElement writes a separate end tag even if no child follows; without
    // an open element nothing happens.
    if (!stack_.empty()) stack_.back().nested = true;
}

bool CXmlWriter::getNested() const { return !stack_.empty() && stack_.back().nested; }
