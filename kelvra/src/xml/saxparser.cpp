#include "kelvra/xml/saxparser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "kelvra/file_types.h"
#include "kelvra/io/text_encoding.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/entity_declarations.h"
#include "kelvra/xml/xml_writer.h"
#include "kelvra/xml/yes_no_words.h"

namespace kvr {
namespace xml {

namespace {

constexpr unsigned long MAX_CODE_POINT = 0x10FFFF;

// The reference as written, for messages: up to its ";" and at most 40 bytes.
std::string referenceText(const char* text)
{
    std::string shown;
    for (std::size_t i = 0; text[i] != '\0' && i < 40; ++i) {
        shown += text[i];
        if (text[i] == ';') return shown;
    }
    return shown + "...";
}

[[noreturn]] void malformed(const char* text)
{
    throw kvr_exception("Malformed character reference: " + referenceText(text));
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "&#ddd;" or "&#xhh;": every character up to ";" must be a digit of the base,
// there is at least one, and the value is a Unicode scalar value.
void parseNumeric(const char* text, char* out, int& length)
{
    const bool hex = text[2] == 'x';
    const int base = hex ? 16 : 10;
    std::size_t i = hex ? 3 : 2;
    unsigned long value = 0;
    std::size_t digits = 0;
    for (;; ++i) {
        const char c = text[i];
        if (c == ';') break;
        const int digit = hex ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) malformed(text);  // also the end of the text before ";"
        value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
        if (value > MAX_CODE_POINT) malformed(text);
        ++digits;
    }
    // Surrogates are no characters; U+FFFE and U+FFFF are none XML allows,
    // and the writer could not write them back.
    if (digits == 0 || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF) malformed(text);

    // UTF-8 bytes of the code point; one byte below 128 (NUL included, so that
    // an escaped NUL reads back).
    if (value < 0x80) {
        out[0] = static_cast<char>(value);
        length = 1;
    } else if (value < 0x800) {
        out[0] = static_cast<char>(0xC0 | (value >> 6));
        out[1] = static_cast<char>(0x80 | (value & 0x3F));
        length = 2;
    } else if (value < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (value >> 12));
        out[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (value & 0x3F));
        length = 3;
    } else {
        out[0] = static_cast<char>(0xF0 | (value >> 18));
        out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (value & 0x3F));
        length = 4;
    }
}

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

std::string controlReferenceFault(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i + 3 < length; ++i) {
        if (text[i] != '&' || text[i + 1] != '#') continue;
        const bool hex = text[i + 2] == 'x';
        std::size_t j = hex ? i + 3 : i + 2;
        unsigned long value = 0;
        std::size_t digits = 0;
        for (; j < length && text[j] != ';' && digits < 8; ++j, ++digits) {
            const int digit = hex ? hexDigit(text[j]) : (text[j] >= '0' && text[j] <= '9' ? text[j] - '0' : -1);
            if (digit < 0) break;
            value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        }
        // A malformed reference is the decoder's to refuse; U+0000 has its own word.
        if (j >= length || text[j] != ';' || digits == 0 || value == 0 || value >= 0x20 || value == 0x09 ||
            value == 0x0A || value == 0x0D)
            continue;
        char code[8];
        std::snprintf(code, sizeof code, "U+%04lX", value);
        return std::string("the character ") + code + " (written " + std::string(text + i, j + 1 - i) +
               ") is not allowed in XML";
    }
    return std::string();
}

bool parseEntity(const char* text, char* out, int& length)
{
    if (text == nullptr || text[0] != '&') return false;
    if (text[1] == '#') {
        parseNumeric(text, out, length);
        return true;
    }
    // Only the beginning of a named reference is compared.
    static const struct {
        const char* prefix;
        char value;
    } named[] = {{"&lt", '<'}, {"&gt", '>'}, {"&amp", '&'}, {"&quot", '"'}, {"&apos", '\''}};
    for (const auto& entity : named) {
        if (startsWith(text, entity.prefix)) {
            out[0] = entity.value;
            length = 1;
            return true;
        }
    }
    return false;
}

bool parseEntity(const char* text, char& out)
{
    char bytes[4];
    int length = 0;
    if (!parseEntity(text, bytes, length) || length != 1) return false;
    out = bytes[0];
    return true;
}

int decodeEntities(char* text, int length)
{
    if (text == nullptr) return 0;
    // Most values hold no reference at all: nothing to rewrite.
    if (length <= 0 || std::memchr(text, '&', static_cast<std::size_t>(length)) == nullptr) {
        text[std::max(length, 0)] = '\0';
        return std::max(length, 0);
    }
    int out = 0;
    int ampersand = -1;  // position in the output of a pending "&"
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '&' && ampersand >= 0 && text[ampersand + 1] == '#') {
            text[out] = '\0';
            malformed(text + ampersand);
        }
        text[out++] = c;
        if (c == '&') {
            ampersand = out - 1;
        } else if (c == ';' && ampersand >= 0) {
            // The reference is terminated by its ";" in the output, so it can
            // be decoded where it stands.
            char bytes[4];
            int decoded = 0;
            if (parseEntity(text + ampersand, bytes, decoded)) {
                std::memcpy(text + ampersand, bytes, static_cast<std::size_t>(decoded));
                out = ampersand + decoded;
            }
            ampersand = -1;
        }
    }
    if (ampersand >= 0 && text[ampersand + 1] == '#') {
        text[out] = '\0';
        malformed(text + ampersand);
    }
    text[out] = '\0';
    return out;
}

bool convertEntities(char* text, int length) { return decodeEntities(text, length) > 0; }

}  // namespace xml
}  // namespace kvr

// ---------------------------------------------------------------------------
// Element

const CSaxParser::Element::Attributes::Map& CSaxParser::Element::Attributes::map() const
{
    if (built_) return map_;
    map_.clear();
    for (const Entry& entry : entries_)
        map_[std::string(text_.data() + entry.name, entry.nameLength)].assign(text_.data() + entry.value,
                                                                               entry.valueLength);
    peak_ = std::max(peak_, map_.size());
    built_ = true;
    return map_;
}

bool CSaxParser::Element::findAttribute(std::string_view attribute, std::string_view& value) const
{
    const std::vector<Attributes::Entry>& entries = attributes.entries_;
    const char* const text = attributes.text_.data();
    // A repeated name: the last value holds.
    for (std::size_t i = entries.size(); i-- > 0;) {
        const Attributes::Entry& entry = entries[i];
        if (entry.nameLength != attribute.size()) continue;
        const char* const name = text + entry.name;
        if (attribute.empty() || (name[0] == attribute[0] && std::memcmp(name, attribute.data(), attribute.size()) == 0)) {
            value = std::string_view(text + entry.value, entry.valueLength);
            return true;
        }
    }
    return false;
}

const std::string& CSaxParser::Element::getAttribute(std::string_view attribute) const
{
    const auto found = attributes.find(std::string(attribute));
    if (found == attributes.end())
        throw kvr_exception("Element <" + name + "> does not contain an attribute: " + std::string(attribute));
    return found->second;
}

bool CSaxParser::Element::getAttribute(std::string_view attribute, std::string& value, bool required) const
{
    std::string_view found;
    if (findAttribute(attribute, found)) value.assign(found.data(), found.size());
    if (value.empty() && required)
        throw kvr_exception("Element <" + name + "> does not contain an attribute: " + std::string(attribute));
    return !value.empty();
}

bool CSaxParser::Element::getBinaryAttribute(std::string_view attribute, bool& value, bool required) const
{
    std::string text;
    if (!getAttribute(attribute, text, required)) return false;
    value = kvr::xml::getBinaryValue(text);
    return true;
}

std::ostream& operator<<(std::ostream& out, const CSaxParser::Element& element)
{
    out << '<' << element.name;
    for (const auto& attribute : element.attributes)
        out << ' ' << attribute.first << "=\"" << attribute.second << '"';
    return out << '>';
}

// ---------------------------------------------------------------------------
// Scanner

CSaxParser::TokenStream::TokenStream(std::istream& in, const std::string& fileName)
    : in_(in), buffer_(nullptr), fileName_(fileName), tag_(new char[MAX_RUN]), text_(new char[MAX_RUN])
{
    kvr::stream::checkState(in, "");
    buffer_ = in.rdbuf();
    if (buffer_ == nullptr) throw kvr_exception("Could not open the file: " + fileName);
    tag_[0] = '\0';
    text_[0] = '\0';
}

void CSaxParser::TokenStream::fail(const std::string& what, int line) const
{
    std::string message = what + " at line " + std::to_string(line);
    if (!fileName_.empty()) message += " of the file: " + fileName_;
    throw kvr_exception(message);
}

namespace {

// The stream buffer's get area, scanned in place: a byte at a time through
// sbumpc costs a call and a reload of the buffer's pointers per byte.
struct GetArea : std::streambuf {
    static char* next(std::streambuf* buffer) { return (buffer->*&GetArea::gptr)(); }
    static char* end(std::streambuf* buffer) { return (buffer->*&GetArea::egptr)(); }
    static void advance(std::streambuf* buffer, int n) { (buffer->*&GetArea::gbump)(n); }
};

// The bytes the scanner must look at one by one in each state of a run;
// any other byte only goes into the run, so that a byte costs one look-up.
// Outside quotes: line ends, quotes, references, the marks of skipped tags
// and the run's delimiter. In a quoted stretch: its quote and line ends. In
// a skipped tag (comment, declaration, processing instruction): its end and
// line ends.
struct StopBytes {
    bool is[256] = {};
    StopBytes(std::initializer_list<unsigned char> bytes, char delimiter)
    {
        for (const unsigned char c : bytes) is[c] = true;
        if (delimiter != 0) is[static_cast<unsigned char>(delimiter)] = true;
    }
};
// A NUL byte too: text holding one is refused.
const std::initializer_list<unsigned char> kOutside = {'\n', '"', '\'', '&', ';', '!', '?', '\0'};
const StopBytes textBytes(kOutside, '<');
const StopBytes tagBytes(kOutside, '>');
const StopBytes doubleQuoted({'\n', '"', '\0'}, 0);
const StopBytes singleQuoted({'\n', '\'', '\0'}, 0);
const StopBytes skippedTag({'\n'}, '>');

}  // namespace

std::string_view CSaxParser::TokenStream::buffered() const
{
    const char* const next = GetArea::next(buffer_);
    const char* const end = GetArea::end(buffer_);
    return next != nullptr && end > next ? std::string_view(next, static_cast<std::size_t>(end - next))
                                         : std::string_view();
}

void CSaxParser::TokenStream::commit(const char* start, const char* next, std::size_t consumed, int line)
{
    if (next != start) GetArea::advance(buffer_, static_cast<int>(next - start));
    consumed_ = consumed;
    line_ = line;
}

void CSaxParser::TokenStream::failReference(char* buffer, std::size_t ampersand, std::size_t out, int line) const
{
    buffer[out] = '\0';
    try {
        kvr::xml::malformed(buffer + ampersand);
    } catch (const kvr_exception& e) {
        fail(e.what(), line);
    }
}

bool CSaxParser::TokenStream::read(char delimiter, char* buffer)
{
    // The position and line are kept in locals while scanning (their
    // addresses never taken): every byte is stored through a char pointer,
    // which the compiler must otherwise assume may change the members,
    // reloading and storing them per byte.
    std::streambuf* const source = buffer_;
    std::size_t consumed = consumed_;
    int line = line_;
    // The bytes of the get area not yet taken; what was taken is handed back
    // to the stream buffer (commit) on every way out.
    const char* start = GetArea::next(source);
    const char* next = start;
    const char* end = GetArea::end(source);
    const int startLine = line;
    std::size_t out = 0;         // bytes stored (after decoding)
    std::size_t taken = 0;       // characters taken from the stream for this run
    std::size_t ampersand = 0;   // output position of a pending "&" ...
    bool pending = false;        // ... when there is one
    int quoteLine = 0;
    char quote = 0;
    bool plain = false;
    delimiterFound_ = false;
    std::optional<StopBytes> other;  // for a run up to another delimiter
    if (delimiter != '<' && delimiter != '>') other.emplace(kOutside, delimiter);
    const bool* const outside = delimiter == '<' ? textBytes.is : delimiter == '>' ? tagBytes.is : other->is;
    const bool* stops = outside;

    for (;;) {
        if (next != end) {
            // A stretch of ordinary bytes is copied as it stands, short of the
            // byte that would make the run too long.
            const std::size_t room = MAX_RUN - 1 - taken;
            const std::size_t available = static_cast<std::size_t>(end - next);
            const char* const limit = next + std::min(room, available);
            const char* stop = next;
            char* to = buffer + out;
            while (stop != limit && !stops[static_cast<unsigned char>(*stop)]) *to++ = *stop++;
            const std::size_t n = static_cast<std::size_t>(stop - next);
            out += n;
            taken += n;
            consumed += n;
            next = stop;
        }
        char c;
        if (next != end) {
            c = *next++;
        } else {
            commit(start, next, consumed, line);
            start = next;
            // Refills the get area, or tells the end of the input.
            const int peeked = source->sgetc();
            if (peeked == std::char_traits<char>::eof()) break;
            start = next = GetArea::next(source);
            end = GetArea::end(source);
            if (next != end) {
                c = *next++;
            } else {
                // A stream buffer without a get area: a byte at a time.
                source->sbumpc();
                c = static_cast<char>(peeked);
            }
        }
        ++consumed;
        if (c == delimiter && quote == 0) {
            delimiterFound_ = true;
            break;
        }
        // XML has no U+0000; a tag's NUL is refused with the tag's line.
        if (c == '\0' && delimiter == '<') {
            commit(start, next, consumed, line);
            fail("NUL character in XML text", line);
        }
        if (taken >= MAX_RUN - 1) {
            commit(start, next, consumed, line);
            fail(delimiter == '>' ? "XML tag of 100,000 characters or more"
                                  : "XML text of 100,000 characters or more",
                 startLine);
        }
        ++taken;
        if (c == '\n') ++line;
        buffer[out++] = c;
        // Comments, declarations and processing instructions are skipped and
        // end at their first ">": quotes in them (an apostrophe in a comment)
        // must not carry the tag on over the elements that follow.
        if (out == 1 && delimiter == '>' && (c == '!' || c == '?')) {
            plain = true;
            stops = skippedTag.is;
        }
        if (plain) continue;
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
                stops = outside;
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            // A pending "&#" that cannot end in ";" is a malformed reference.
            if (pending && ampersand + 1 < out && buffer[ampersand + 1] == '#') {
                commit(start, next, consumed, line);
                failReference(buffer, ampersand, out, line);
            }
            pending = false;
            quote = c;
            quoteLine = line;
            stops = c == '"' ? doubleQuoted.is : singleQuoted.is;
        } else if (c == '&') {
            if (pending && ampersand + 1 < out && buffer[ampersand + 1] == '#') {
                commit(start, next, consumed, line);
                failReference(buffer, ampersand, out, line);
            }
            pending = true;
            ampersand = out - 1;
        } else if (c == ';' && pending) {
            buffer[out] = '\0';
            char bytes[4];
            int decoded = 0;
            bool recognised = false;
            try {
                recognised = kvr::xml::parseEntity(buffer + ampersand, bytes, decoded);
            } catch (const kvr_exception& e) {
                commit(start, next, consumed, line);
                fail(e.what(), line);
            }
            if (recognised) {
                if (delimiter == '<' && std::memchr(bytes, '\0', static_cast<std::size_t>(decoded)) != nullptr) {
                    commit(start, next, consumed, line);
                    fail("NUL character in XML text", line);
                }
                if (delimiter == '<') {
                    const std::string fault = kvr::xml::controlReferenceFault(buffer + ampersand, out - ampersand);
                    if (!fault.empty()) {
                        commit(start, next, consumed, line);
                        throw kvr_exception((fileName_.empty() ? std::string() : fileName_ + ", ") + "line " +
                                            std::to_string(line) + ": " + fault);
                    }
                }
                std::memcpy(buffer + ampersand, bytes, static_cast<std::size_t>(decoded));
                out = ampersand + static_cast<std::size_t>(decoded);
            }
            pending = false;
        }
    }
    commit(start, next, consumed, line);
    if (pending && ampersand + 1 < out && buffer[ampersand + 1] == '#') failReference(buffer, ampersand, out, line);
    if (quote != 0 && !delimiterFound_) {
        // The rest of the input went into one quoted stretch: report it rather
        // than end as if the document were complete.
        fail(delimiter == '>' ? "The input ends inside a quoted value of an XML tag"
                              : "The input ends inside a quoted stretch of XML text",
             quoteLine);
    }
    buffer[out] = '\0';
    runLength_ = out;
    return out > 0;
}

const char* CSaxParser::TokenStream::parseNextToken()
{
    tag_[0] = '\0';
    text_[0] = '\0';
    tagLength_ = 0;
    textLength_ = 0;

    read('<', text_.get());
    textLength_ = runLength_;
    if (!delimiterFound_) return nullptr;

    tagLine_ = line_;
    read('>', tag_.get());
    tagLength_ = runLength_;
    if (!delimiterFound_) fail("The input ends inside an XML tag", tagLine_);
    if (tagLength_ == 0) fail("Empty XML tag <>", tagLine_);
    // Tags are handled as zero-terminated texts: a NUL would cut one short.
    if (std::memchr(tag_.get(), '\0', tagLength_) != nullptr) fail("NUL character in an XML tag", tagLine_);
    return tag_.get();
}

// ---------------------------------------------------------------------------
// Parser

CSaxParser::CSaxParser() = default;

void CSaxParser::openElement(const Element&) {}
void CSaxParser::closeElement(const std::string&) {}
void CSaxParser::textElement(const std::string&) {}
void CSaxParser::completeElement(const Element&) {}

bool CSaxParser::ignore(const char* token) const
{
    return token == nullptr || token[0] == '!' || token[0] == '?';
}

void CSaxParser::refuseEntityDeclarations(const char* token, int line) const
{
    // A skipped tag ends at its first ">": the declaration's first tag holds
    // the start of its internal subset, and each later declaration of the
    // subset comes as a tag of its own.
    const std::string_view text(token);
    std::size_t found = std::string_view::npos;
    if (text.compare(0, 7, "!ENTITY") == 0) {
        found = 0;
    } else if (text.compare(0, 8, "!DOCTYPE") == 0) {
        const std::size_t inside = kvr::xml::entityDeclarationOffset(text.substr(8));
        if (inside != std::string_view::npos) found = 8 + inside;
    }
    if (found == std::string_view::npos) return;
    line += static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(found), '\n'));
    throw kvr_exception(kvr::xml::entityDeclarationMessage(fileName_.empty() ? "(stream)" : fileName_, line));
}

namespace {

struct TagDelimiters {
    bool is[256] = {};
    TagDelimiters()
    {
        for (const unsigned char c : {' ', '=', '/', '\n', '\r', '\t'}) is[c] = true;
    }
};
const TagDelimiters tagDelimiters;

// The tokens of a start tag, split in place on "=", blank, "/", and line
// ends and tabs: a token that starts with a quote runs to the next same
// quote, and the byte right after a non-empty quoted token is passed over
// unseen. Each token is zero-terminated where it ends and comes with its
// length, so nothing is measured or copied twice.
class TagTokens {
public:
    TagTokens(char* data, std::size_t length, const char* original)
        : data_(data), length_(length), original_(original)
    {
    }

    char* next(std::size_t& tokenLength)
    {
        while (position_ < length_ && isDelimiter(data_[position_])) ++position_;
        if (position_ >= length_) return nullptr;
        const char c = data_[position_];
        if (c == '"' || c == '\'') {
            const std::size_t start = position_ + 1;
            const void* found = start < length_ ? std::memchr(data_ + start, c, length_ - start) : nullptr;
            if (found == nullptr)
                throw kvr_exception("No closing quotation mark in the line: " +
                                    std::string(original_, length_));
            const std::size_t close = static_cast<std::size_t>(static_cast<const char*>(found) - data_);
            data_[close] = '\0';
            position_ = close > start ? close + 2 : close + 1;
            tokenLength = close - start;
            return data_ + start;
        }
        const std::size_t start = position_;
        std::size_t end = start;
        while (end < length_ && !isDelimiter(data_[end])) ++end;
        data_[end] = '\0';  // the buffer holds a byte past the tag
        position_ = end < length_ ? end + 1 : length_;
        tokenLength = end - start;
        return data_ + start;
    }

private:
    static bool isDelimiter(char c) { return tagDelimiters.is[static_cast<unsigned char>(c)]; }

    char* data_;
    std::size_t length_;
    const char* original_;
    std::size_t position_ = 0;
};

}  // namespace

void CSaxParser::parseOpenElement(const char* tag, Element& out)
{
    if (tag == nullptr) throw kvr_exception("Cannot parse a null element");
    parseOpenElement(tag, std::strlen(tag), out);
}

void CSaxParser::parseOpenElement(const char* tag, std::size_t length, Element& out)
{
    Element::Attributes& attributes = out.attributes;
    attributes.clear();
    std::vector<char>& text = attributes.text_;
    if (text.size() < length + 1) text.resize(length + 1);
    char* const base = text.data();
    std::memcpy(base, tag, length);
    base[length] = '\0';
    auto offset = [base](const char* at) { return static_cast<std::size_t>(at - base); };
    try {
        TagTokens tokens(base, length, tag);
        std::size_t tokenLength = 0;
        const char* token = tokens.next(tokenLength);
        if (token == nullptr) {
            out.name.clear();
            throw kvr_exception("Could not parse the element: " + std::string(tag, length));
        }
        // Most tags repeat the name of the one before.
        if (out.name.size() != tokenLength || std::memcmp(out.name.data(), token, tokenLength) != 0)
            out.name.assign(token, tokenLength);
        while ((token = tokens.next(tokenLength)) != nullptr) {
            const char* name = token;
            const std::size_t nameLength = tokenLength;
            char* value = tokens.next(tokenLength);
            if (value == nullptr)
                throw kvr_exception("Could not parse attribute value for: " + std::string(name, nameLength));
            // Refused at load, by file and line, rather than by the save at
            // the end of the run, which cannot write it.
            const std::string fault = kvr::xml::controlReferenceFault(value, tokenLength);
            if (!fault.empty()) {
                long long line = scanner_ != nullptr ? scanner_->tagLine() : 1;
                // The tag as read: the split has written over its delimiters.
                line += std::count(tag, tag + (value - base), '\n');
                throw kvr_exception((fileName_.empty() ? std::string() : fileName_ + ", ") + "line " +
                                    std::to_string(line) + ": " + fault);
            }
            const int decoded = kvr::xml::decodeEntities(value, static_cast<int>(tokenLength));
            // "&#0;" in a quoted value: XML has no U+0000, and a node id cut
            // at it would name another node.
            if (std::memchr(value, '\0', static_cast<std::size_t>(decoded)) != nullptr) {
                std::string message = "NUL character in an XML tag";
                if (scanner_ != nullptr) message += " at line " + std::to_string(scanner_->tagLine());
                if (!fileName_.empty()) message += " of the file: " + fileName_;
                throw kvr_exception(message);
            }
            std::size_t first = 0;
            std::size_t last = static_cast<std::size_t>(decoded);
            while (first < last && value[first] == ' ') ++first;
            while (last > first && value[last - 1] == ' ') --last;
            value[last] = '\0';  // a trimmed blank, or the value's own end
            attributes.entries_.push_back(
                Element::Attributes::Entry{offset(name), nameLength, offset(value + first), last - first});
        }
    } catch (...) {
        // What was read before the error stays, as for a complete tag.
        if (attributes.entries_.size() > attributes.peak_) attributes.map();
        throw;
    }
    if (attributes.entries_.size() > attributes.peak_) attributes.map();
}

namespace {

// Clears what the parser remembers of a parse, whichever way it ends.
struct ParseScope {
    CSaxParser::TokenStream*& scanner;
    ~ParseScope() { scanner = nullptr; }
};

}  // namespace

namespace {

// A file's bytes as the parser reads them: in UTF-8, whatever encoding of
// the three the XML declaration names. A file declared (or, without a
// declaration, taken as) UTF-8 or US-ASCII passes as it is once checked; its
// first bytes that are not UTF-8, or U+FFFE or U+FFFF, which XML forbids, end
// the read by file and line, before the parser sees the piece that holds
// them, so that nothing the writer could not write back is read. A file
// declared ISO-8859-1 is converted; any other declared encoding is refused
// before anything is read.
class CheckedXmlInput : public std::streambuf {
public:
    CheckedXmlInput(std::streambuf* source, const std::string& file) : source_(source), file_(file) {}

protected:
    int_type underflow() override
    {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (ended_) return traits_type::eof();
        base_ += egptr() - eback();
        const std::streamsize n = source_->sgetn(raw_, sizeof raw_);
        if (first_) {
            first_ = false;
            decide(std::string_view(raw_, n > 0 ? static_cast<std::size_t>(n) : 0));
        }
        if (n <= 0) {
            ended_ = true;
            if (!latin1_ && !check_.finish()) refuse(check_.badLine());
            return traits_type::eof();
        }
        const std::size_t size = static_cast<std::size_t>(n);
        if (latin1_) {
            decoded_.clear();
            for (std::size_t i = 0; i < size; ++i) {
                const unsigned char byte = static_cast<unsigned char>(raw_[i]);
                if (byte < 0x80) {
                    decoded_ += static_cast<char>(byte);
                } else {
                    decoded_ += static_cast<char>(0xC0 | (byte >> 6));
                    decoded_ += static_cast<char>(0x80 | (byte & 0x3F));
                }
            }
            setg(&decoded_[0], &decoded_[0], &decoded_[0] + decoded_.size());
        } else {
            if (!check_.feed(raw_, size)) refuse(check_.badLine());
            findNonCharacters(size);
            setg(raw_, raw_, raw_ + size);
        }
        return traits_type::to_int_type(*gptr());
    }

    // The position in the text read (for the parser's debug output).
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode) override
    {
        if (offset != 0 || way != std::ios_base::cur) return pos_type(off_type(-1));
        return pos_type(base_ + (gptr() - eback()));
    }

private:
    // The encoding the declaration names, if any ("<?xml ... encoding='x'").
    void decide(std::string_view start)
    {
        if (start.compare(0, 5, "<?xml") != 0 || start.size() < 6 ||
            !std::isspace(static_cast<unsigned char>(start[5])))
            return;
        const std::string_view declaration = start.substr(0, start.find("?>"));
        std::size_t at = declaration.find("encoding");
        if (at == std::string_view::npos) return;
        at += 8;
        const auto blanks = [&] {
            while (at < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[at]))) ++at;
        };
        blanks();
        if (at >= declaration.size() || declaration[at] != '=') return;
        ++at;
        blanks();
        if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return;
        const std::size_t end = declaration.find(declaration[at], at + 1);
        if (end == std::string_view::npos) return;
        declared_.assign(declaration.substr(at + 1, end - at - 1));
        const char* name = declared_.c_str();
        if (kvr::util::equalsNoCase(name, "UTF-8") || kvr::util::equalsNoCase(name, "US-ASCII")) return;
        if (kvr::util::equalsNoCase(name, "ISO-8859-1")) {
            latin1_ = true;
            return;
        }
        throw kvr_exception(file_ + " declares the encoding \"" + CXmlWriter::printable(declared_) +
                            "\", which velk does not read: it reads XML in UTF-8, US-ASCII or ISO-8859-1");
    }

    // U+FFFE and U+FFFF (EF BF BE, EF BF BF), a sequence cut by the end of
    // the piece included.
    void findNonCharacters(std::size_t size)
    {
        const auto byteAt = [&](std::ptrdiff_t i) -> unsigned char {
            return static_cast<unsigned char>(i >= 0 ? raw_[i] : tail_[2 + i]);
        };
        for (std::ptrdiff_t i = -2; i < static_cast<std::ptrdiff_t>(size) - 2; ++i) {
            if (i >= 0) {
                const void* found = std::memchr(raw_ + i, 0xEF, size - 2 - static_cast<std::size_t>(i));
                if (found == nullptr) break;
                i = static_cast<const char*>(found) - raw_;
            }
            if (byteAt(i) == 0xEF && byteAt(i + 1) == 0xBF && (byteAt(i + 2) == 0xBE || byteAt(i + 2) == 0xBF)) {
                const long long line =
                    lines_ + std::count(raw_, raw_ + std::max<std::ptrdiff_t>(i, 0), '\n') + 1;
                throw kvr_exception(file_ + ", line " + std::to_string(line) + ": the character " +
                                    (byteAt(i + 2) == 0xBE ? "U+FFFE" : "U+FFFF") + " is not allowed in XML");
            }
        }
        lines_ += std::count(raw_, raw_ + size, '\n');
        // The last two bytes, for a sequence the next piece ends.
        tail_[0] = size >= 2 ? raw_[size - 2] : tail_[1];
        tail_[1] = raw_[size - 1];
    }

    [[noreturn]] void refuse(long long line) const
    {
        throw kvr_exception(file_ + ", line " + std::to_string(line) + ": bytes that are not UTF-8 in an XML file " +
                            (declared_.empty() ? std::string("that declares no encoding (it is then UTF-8)")
                                               : "declared " + CXmlWriter::printable(declared_)));
    }

    std::streambuf* source_;
    std::string file_;
    char raw_[1 << 16];
    std::string decoded_;
    kvr::text::Utf8Check check_;
    std::string declared_;
    bool latin1_ = false;
    bool first_ = true;
    bool ended_ = false;
    long long lines_ = 0;      // line ends before the current piece
    char tail_[2] = {0, 0};    // the previous piece's last two bytes
    off_type base_ = 0;        // bytes handed out before the current piece
};

}  // namespace

void CSaxParser::parse(const std::string& fileName)
{
    kvr::graphparse::utf8ifstream_pointer file(fileName, true);
    fileName_ = fileName;
    struct NameScope {
        std::string& name;
        ~NameScope() { name.clear(); }
    } nameScope{fileName_};
    // The stream reads through the check; the file's own buffer is given
    // back before either goes.
    std::ios& stream = *file;
    // The stream's own buffer, which holds the bytes of a pipe.
    auto input = std::make_unique<CheckedXmlInput>(stream.rdbuf(), fileName);
    std::streambuf* const own = stream.rdbuf(input.get());
    struct BufferScope {
        std::ios& stream;
        std::streambuf* own;
        ~BufferScope() { stream.rdbuf(own); }
    } bufferScope{stream, own};
    parse(*file);
}

void CSaxParser::parse(std::istream& in)
{
    stop_ = false;
    endLine_ = 0;
    TokenStream scanner(in, fileName_);
    scanner_ = &scanner;
    ParseScope scope{scanner_};

    std::string openTag;  // text of the last start tag that was not self-closing
    Element element;
    // An error of a start tag names the element as it was read.
    auto withContext = [&element](kvr_exception& e) {
        std::ostringstream printed;
        printed << element;
        e += "Could not parse the element: " + printed.str();
    };
    bool opened = false;  // a start tag is read whose completeElement is due
    auto complete = [&]() {
        if (!opened) return;
        opened = false;
        try {
            completeElement(element);
        } catch (kvr_exception& e) {
            withContext(e);
            throw;
        }
    };
    while (!stop_) {
        const char* tag = nullptr;
        try {
            tag = scanner.parseNextToken();
        } catch (...) {
            // The start tag before comes first, as it did before the scan.
            complete();
            throw;
        }
        complete();
        if (tag == nullptr) {
            endLine_ = scanner.line();
            break;
        }
        if (getDebugMode()) {
            std::cout << tag << std::endl;
            std::cout << static_cast<long long>(in.tellg()) << std::endl;
        }
        if (ignore(tag)) {
            refuseEntityDeclarations(tag, scanner.tagLine());
            continue;
        }

        const std::size_t length = scanner.tagLength();
        if (tag[0] == '/') {
            const std::size_t nameLength = length - 1;
            if (openTag.size() == nameLength && std::memcmp(openTag.data(), tag + 1, nameLength) == 0)
                textElement(std::string(scanner.text(), scanner.textLength()));
            closeElement(std::string(tag + 1, nameLength));
            continue;
        }

        try {
            parseOpenElement(tag, length, element);
            opened = true;
            openElement(element);
        } catch (kvr_exception& e) {
            opened = false;
            withContext(e);
            throw;
        }
        if (tag[length - 1] == '/') {
            try {
                closeElement(element.name);
            } catch (...) {
                complete();
                throw;
            }
        } else {
            openTag.assign(tag, length);
        }
    }
    complete();
}
