#pragma once
// A minimal streaming XML writer: the declaration, elements with attributes
// and their nesting, one tag per line. Only the stack of open elements is
// kept; every line end flushes, so the document reaches its stream as it is
// written. The writer never checks the stream after `setStream`: callers look
// at the stream's state themselves.
//
// Text XML 1.0 cannot hold (U+0000 and the other C0 controls except tab, line
// feed and carriage return, even as character references), and bytes that
// are not UTF-8 (the declaration says UTF-8), are refused before anything of
// the name or value is written: a document with them would not parse. The
// error names the attribute and the open elements it belongs to.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

class CXmlWriter {
public:
    struct StackElement {
        std::string name;     // as the caller gave it, not escaped
        bool nested = false;  // a child element has been opened inside it
        // Its "id" (or, without one, "name") attribute, for messages.
        enum LabelKind { NO_LABEL, ID_LABEL, NAME_LABEL };
        LabelKind labelKind = NO_LABEL;
        std::string label;  // the attribute's value
    };

    // Stores the stream; writes nothing.
    explicit CXmlWriter(std::ostream& stream);
    virtual ~CXmlWriter() = default;

    CXmlWriter(const CXmlWriter&) = delete;
    CXmlWriter& operator=(const CXmlWriter&) = delete;

    // Stores the stream, then throws "Invalid stream: it has a bad state."
    // when it is not good, and writes the declaration otherwise. The stack of
    // open elements is kept.
    void setStream(std::ostream& stream);

    // The XML declaration and a line end.
    virtual void writeProlog();

    // Opens a child of the innermost open element (or a top-level element).
    // Throws, writing nothing, when the name holds text XML cannot hold.
    void openElement(const std::string& name);
    // Adds an attribute to the element opened last, before any child of it.
    // Throws, writing nothing, when the name or the value holds text XML
    // cannot hold; the message names the attribute and where it is.
    void attribute(const std::string& name, const std::string& value);
    // As `attribute`, but writes nothing for an empty value.
    void attributeIfValue(const std::string& name, const std::string& value);
    // Closes the innermost open element: "/>" when it has no child, its end
    // tag otherwise. Throws "Cannot close the element: empty stack!" when none
    // is open.
    void closeElement();

    // The escaped form of a name or value: & < > " ' as named entities, tab,
    // line feed and carriage return as "&#xNN;", every other byte unchanged.
    // Every "&" is escaped, so any text reads back as the same bytes. Throws
    // for a text holding another byte below 0x20, U+FFFE or U+FFFF.
    std::string convertString(const std::string& text) const;

    // The position of the first byte XML cannot hold (below 0x20, other than
    // tab, line feed and carriage return, or the first of U+FFFE or U+FFFF),
    // or npos.
    static std::size_t findUnwritableByte(const std::string& text);
    // The text with every byte XML cannot hold shown as "U+00NN", and every
    // byte that is not UTF-8 as "\xNN", for messages.
    static std::string printable(const std::string& text);

    // The nested flag of the innermost open element (no-op / false when none).
    void setNested();
    bool getNested() const;

protected:
    // For subclasses that check the state of what they wrote.
    std::ostream& stream() const { return *stream_; }

private:
    void completePendingTag();
    // Throws when `text` holds a byte XML cannot hold. `what` says what the
    // text is ("the element name"); for an attribute's value it is null and
    // `attributeName` names the attribute. The message is only built for a
    // refusal: this runs for every name and value written.
    void checkWritable(const char* what, const std::string& text, const std::string* attributeName = nullptr) const;
    // The open elements, innermost first, as <name id="..."> joined by " in ".
    std::string location() const;

    std::ostream* stream_;
    std::vector<StackElement> stack_;
    bool pending_ = false;
};
