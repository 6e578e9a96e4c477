#pragma once
// A minimal streaming XML writer: the declaration, elements with attributes
// and their nesting, one tag per line. Only the stack of open elements is
// kept; every line end flushes, so the document reaches its stream as it is
// written. The writer never checks the stream after `setStream`: callers look
// at the stream's state themselves.

#include <ostream>
#include <string>
#include <vector>

class CXmlWriter {
public:
    struct StackElement {
        std::string name;     // as the caller gave it, not escaped
        bool nested = false;  // a child element has been opened inside it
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
    void openElement(const std::string& name);
    // Adds an attribute to the element opened last, before any child of it.
    void attribute(const std::string& name, const std::string& value);
    // As `attribute`, but writes nothing for an empty value.
    void attributeIfValue(const std::string& name, const std::string& value);
    // Closes the innermost open element: "/>" when it has no child, its end
    // tag otherwise. Throws "Cannot close the element: empty stack!" when none
    // is open.
    void closeElement();

    // The escaped form of a name or value: & < > " ' as named entities, bytes
    // below 0x20 as "&#xNN;", every other byte unchanged. Every "&" is
    // escaped, so any text reads back as the same bytes.
    std::string convertString(const std::string& text) const;

    // The nested flag of the innermost open element (no-op / false when none).
    void setNested();
    bool getNested() const;

protected:
    // For subclasses that check the state of what they wrote.
    std::ostream& stream() const { return *stream_; }

private:
    void completePendingTag();

    std::ostream* stream_;
    std::vector<StackElement> stack_;
    bool pending_ = false;
};
