#pragma once
// The engine's own event-driven XML reader. It reads a document once, front
// to back, and reports start tags, end tags and the text before an end tag to
// virtual callbacks. It builds no tree and knows no DTDs, namespaces or
// external entities. It is made for the documents the engine writes (all data
// in quoted, escaped attributes, one element per line) and reads others with
// these known differences from a conforming parser:
//  - text reaches `textElement` only for an element whose start tag is its
//    bare name, and only when its end tag follows before the next start tag;
//  - in text between tags, a quote opens a quoted stretch in which "<" does
//    not start a tag and references are not decoded;
//  - end-tag names are taken as written (blanks included);
//  - attribute values are trimmed of blanks at both ends and keep literal
//    tabs and newlines;
//  - unquoted values are decoded twice;
//  - comments, CDATA sections, declarations and processing instructions are
//    skipped up to their first ">".
// A tag or a text of 100,000 characters or more, an empty tag "<>", a tag cut
// off by the end of the input, a NUL byte in a tag, a malformed numeric
// character reference and an entity declaration (nothing would expand the
// entity) are errors naming the file and line.

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kelvra/io/token_stream.h"

namespace kvr {
namespace xml {

// Decodes the one reference that begins at `text` ("&" up to ";"): the five
// named entities (only their beginning is compared, so "&ltx;" gives "<"),
// and numeric references "&#ddd;" and "&#xhh;". Returns false for a text that
// is not a recognised reference (it stays as written). A numeric reference
// that is malformed (no digits, a non-digit, no ";", zero digits after "x",
// a surrogate, U+FFFE, U+FFFF, above U+10FFFF) throws "Malformed character
// reference: " + its text.
// The decoded bytes go to `out` (up to 4 bytes of UTF-8) and their number to
// `length`; a reference is never shorter than what it decodes to.
bool parseEntity(const char* text, char* out, int& length);
// As above for references that decode to one byte; a reference that decodes
// to more bytes is not recognised by this form.
bool parseEntity(const char* text, char& out);

// Decodes every reference of the first `length` bytes of `text` in place and
// zero-terminates the result. Returns the new length (embedded NUL bytes from
// "&#0;" or "&#x00;" are kept and counted).
int decodeEntities(char* text, int length);
// As decodeEntities; returns whether the result is non-empty.
bool convertEntities(char* text, int length);

// For the first well-formed numeric reference among the `length` bytes of
// `text` to a C0 control other than tab, LF, CR and U+0000 (which has its own
// refusal): "the character U+0001 (written &#x1;) is not allowed in XML";
// empty when there is none. The parser refuses such a reference, in an
// attribute value or in text, by file and line ("<file>, line <l>: ...").
std::string controlReferenceFault(const char* text, std::size_t length);

}  // namespace xml
}  // namespace kvr

class CSaxParser {
public:
    // The longest tag or text the scanner accepts is MAX_RUN - 1 characters.
    static constexpr std::size_t MAX_RUN = 100000;

    // One start tag: its name and its attributes (exact-case names).
    class Element {
    public:
        // The attributes by name, a repeated name with its last value. The
        // tag is kept split, in its order; the map is built from it when it
        // is first used, so that an element whose few attributes are asked
        // for by name (findAttribute, getAttribute with a value) builds none.
        class Attributes {
        public:
            using Map = std::unordered_map<std::string, std::string>;
            Map::const_iterator begin() const { return map().begin(); }
            Map::const_iterator end() const { return map().end(); }
            Map::const_iterator find(const std::string& attribute) const { return map().find(attribute); }
            std::size_t size() const { return map().size(); }
            bool empty() const { return entries_.empty(); }

        private:
            friend class CSaxParser;
            friend class Element;
            // Offsets into `text_` of a name and its value, each
            // zero-terminated there.
            struct Entry {
                std::size_t name;
                std::size_t nameLength;
                std::size_t value;
                std::size_t valueLength;
            };
            const Map& map() const;
            void clear()
            {
                entries_.clear();
                built_ = false;
            }

            std::vector<char> text_;       // the start tag, split in place
            std::vector<Entry> entries_;   // in the tag's order, repeats included
            mutable Map map_;
            mutable bool built_ = false;   // map_ holds entries_
            // The most names map_ has held. The map's order follows its bucket
            // count, which grows with the most it held: a tag with more names
            // than this builds the map at once, so that a later map has the
            // buckets that building every element's map would have given it.
            mutable std::size_t peak_ = 0;
        };

        std::string name;
        Attributes attributes;

        void clear()
        {
            name.clear();
            attributes.clear();
        }

        // The value of the attribute (a repeated name: the last), or false
        // when the element has none. The value is zero-terminated and stays
        // valid until the element is cleared or filled again.
        bool findAttribute(std::string_view attribute, std::string_view& value) const;
        // Throws "Element <name> does not contain an attribute: <attribute>"
        // when absent.
        const std::string& getAttribute(std::string_view attribute) const;
        // `value` receives the attribute when present (else left as it was);
        // returns whether `value` is non-empty afterwards. Empty and required
        // throws as the form above.
        bool getAttribute(std::string_view attribute, std::string& value, bool required) const;
        // When the attribute gives a non-empty value, `value` becomes its
        // yes/no reading and the result is true; otherwise `value` is left
        // unchanged and the result is false.
        bool getBinaryAttribute(std::string_view attribute, bool& value, bool required) const;
    };

    // The scanner for tags and texts over one input stream (not owned). It
    // holds two buffers of MAX_RUN bytes: the text of the current tag and the
    // text between the previous tag and this one.
    class TokenStream {
    public:
        // Checks the stream's state (an exactly failed stream throws "Could not
        // open the file: "); `fileName` only goes into error messages.
        explicit TokenStream(std::istream& in, const std::string& fileName = std::string());

        TokenStream(const TokenStream&) = delete;
        TokenStream& operator=(const TokenStream&) = delete;

        // The next tag's text (between "<" and ">"), or null at the end of the
        // input. Errors: a tag or text of MAX_RUN characters or more, "<>",
        // the end of the input inside a tag, a NUL byte in a tag.
        const char* parseNextToken();

        // Reads one run up to `delimiter` (consumed, not stored) into `buffer`
        // (MAX_RUN bytes), tracking quotes and decoding references outside
        // them; a delimiter inside a quoted stretch is stored as an ordinary
        // character. Returns whether the run is non-empty; `runLength()` and
        // `delimiterFound()` tell the rest.
        bool read(char delimiter, char* buffer);

        const char* tag() const { return tag_.get(); }
        std::size_t tagLength() const { return tagLength_; }
        // The text before the current tag, references decoded; may hold NULs.
        const char* text() const { return text_.get(); }
        std::size_t textLength() const { return textLength_; }

        // Length of the last run and whether it ended at its delimiter.
        std::size_t runLength() const { return runLength_; }
        bool delimiterFound() const { return delimiterFound_; }

        // 1-based line of the current read position, and the line on which the
        // current tag starts.
        int line() const { return line_; }
        int tagLine() const { return tagLine_; }
        // Bytes consumed from the stream by this scanner.
        std::size_t position() const { return consumed_; }
        // What the stream buffer holds beyond the read position (may be
        // empty): bytes read from the stream but not yet scanned.
        std::string_view buffered() const;

    private:
        [[noreturn]] void fail(const std::string& what, int line) const;
        // Hands the bytes taken from the get area back to the stream buffer
        // and stores the position and line.
        void commit(const char* start, const char* next, std::size_t consumed, int line);
        // The malformed reference at `ampersand` of the run's first `out` bytes.
        [[noreturn]] void failReference(char* buffer, std::size_t ampersand, std::size_t out, int line) const;

        std::istream& in_;
        std::streambuf* buffer_;
        std::string fileName_;
        std::unique_ptr<char[]> tag_;
        std::unique_ptr<char[]> text_;
        std::size_t tagLength_ = 0;
        std::size_t textLength_ = 0;
        std::size_t runLength_ = 0;
        bool delimiterFound_ = false;
        int line_ = 1;
        int tagLine_ = 1;
        std::size_t consumed_ = 0;
    };

    CSaxParser();
    virtual ~CSaxParser() = default;

    CSaxParser(const CSaxParser&) = delete;
    CSaxParser& operator=(const CSaxParser&) = delete;

    virtual bool getDebugMode() const { return debug_; }
    virtual void setDebugMode(bool debug) { debug_ = debug; }

    // Opens the file (a UTF-8 byte-order mark is skipped, any other refused)
    // and parses it; the file is closed when the call returns or throws.
    void parse(const std::string& fileName);
    // The parse loop; returns at the end of the input or when stopped.
    virtual void parse(std::istream& in);

    // Callbacks; the base versions do nothing.
    virtual void openElement(const Element& element);
    virtual void closeElement(const std::string& name);
    virtual void textElement(const std::string& text);
    // Called for the last start tag once the next tag has been scanned (or
    // the input ended, the scan failed or the parse was stopped), before
    // anything else of the document is handled; `element` is still that
    // tag's. A callback may leave work to here that waits on memory, so that
    // the scan overlaps it; what it throws is told as openElement's would be.
    virtual void completeElement(const Element& element);

    // Splits a start tag's text into the element name and its attributes.
    void parseOpenElement(const char* tag, Element& out);
    // As above for a tag of `length` bytes without a NUL among them.
    void parseOpenElement(const char* tag, std::size_t length, Element& out);

    // True for a null token and for one starting with "!" or "?".
    bool ignore(const char* token) const;
    // Throws "<file>, line L: entity declarations are not allowed" for a
    // skipped token (from "!") that declares an entity: "!ENTITY", or a
    // "!DOCTYPE" whose internal subset holds one. `line` is the token's.
    void refuseEntityDeclarations(const char* token, int line) const;

    // Ends the running parse before its next tag (a callback calls this).
    void setStop(bool stop = true) { stop_ = stop; }
    bool getStop() const { return stop_; }

    // Whether a parse is running (callbacks may then leave work to
    // completeElement).
    bool parsing() const { return scanner_ != nullptr; }

    // The file being parsed ("" for a stream) and the line of the tag being
    // handled, for messages of subclasses; 0 outside a parse.
    const std::string& getFileName() const { return fileName_; }
    int getLineNumber() const { return scanner_ != nullptr ? scanner_->tagLine() : 0; }
    // After a parse that read its input to the end, the line on which the
    // input ended (1 for an empty input); 0 after a parse that was stopped
    // or failed, and before any parse. A subclass tells by it a document
    // that ends with elements still open.
    int getEndLine() const { return endLine_; }
    // During a parse, the input already in the stream buffer beyond the tag
    // being handled (empty outside a parse). A callback may look ahead in it
    // to start reads of memory it will soon need; what it finds there is
    // only a hint, the tags still come through the callbacks.
    std::string_view bufferedInput() const
    {
        return scanner_ != nullptr ? scanner_->buffered() : std::string_view();
    }

private:
    bool stop_ = false;
    bool debug_ = false;
    int endLine_ = 0;
    std::string fileName_;
    TokenStream* scanner_ = nullptr;
};

// "<name attr=\"value\" ...>", values as stored (not escaped), attributes in
// the map's order.
std::ostream& operator<<(std::ostream& out, const CSaxParser::Element& element);
