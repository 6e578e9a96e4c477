#include "kelvra/xml/nesting_depth.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "kelvra/io/read_limits.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/xml/entity_declarations.h"
#include "kelvra/xml/xml_characters.h"

namespace kvr {
namespace xml {

namespace {

constexpr TiXmlEncoding kEncoding = TIXML_ENCODING_UTF8;
constexpr std::size_t kPadding = 8;

// The text with the padding. TinyXML's reading may step over a NUL byte
// inside the text (after a lead byte), so the whole text is kept.
std::string padded(const char* text, std::size_t length)
{
    std::string copy(text, length);
    copy.append(kPadding, '\0');
    return copy;
}

// A file's text as TinyXML's LoadFile hands it to the parser: up to its
// first NUL byte, CR LF and lone CR read as LF.
std::string fileText(const std::string& raw)
{
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size() && raw[i] != '\0'; ++i) {
        if (raw[i] == '\r') {
            text += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            text += raw[i];
        }
    }
    return text;
}

// Reaches TinyXML's own low-level readers (protected members of its base).
class Scanner : public TiXmlBase {
public:
    void Print(FILE*, int) const override {}
    const char* Parse(const char*, TiXmlParsingData*, TiXmlEncoding) override { return nullptr; }

    // The element structure as TinyXML's document, element and content
    // parsers walk it; only the depth is kept.
    // `p` is followed by at least kPadding NUL bytes: TinyXML steps over the
    // bytes a UTF-8 lead byte announces even where the text ends, so without
    // them it (and this scan) would read past the end.
    static int scan(const char* p, int limit)
    {
        std::vector<std::string> open;
        int deepest = 0;
        p = SkipWhiteSpace(p, kEncoding);
        while (p != nullptr && *p != 0) {
            if (open.empty()) {
                if (*p != '<') break;  // text after the top-level nodes ends the document
            } else if (*p != '<') {
                TiXmlText text("");
                p = text.Parse(p, nullptr, kEncoding);
                p = skip(p);
                continue;
            } else if (StringEqual(p, "</", false, kEncoding)) {
                const std::string endTag = "</" + open.back();
                if (!StringEqual(p, endTag.c_str(), false, kEncoding)) break;
                p = SkipWhiteSpace(p + endTag.size(), kEncoding);
                if (p == nullptr || *p != '>') break;
                open.pop_back();
                p = skip(p + 1);
                continue;
            }
            // A node at "<", told apart as TinyXML tells it.
            if (StringEqual(p, "<?xml", true, kEncoding)) {
                TiXmlDeclaration declaration;
                p = declaration.Parse(p, nullptr, kEncoding);
            } else if (StringEqual(p, "<!--", false, kEncoding)) {
                TiXmlComment comment;
                p = comment.Parse(p, nullptr, kEncoding);
            } else if (StringEqual(p, "<![CDATA[", false, kEncoding)) {
                TiXmlText text("");
                text.SetCDATA(true);
                p = text.Parse(p, nullptr, kEncoding);
            } else if (StringEqual(p, "<!", false, kEncoding) ||
                       !(IsAlpha(static_cast<unsigned char>(p[1]), kEncoding) || p[1] == '_')) {
                TiXmlUnknown unknown;
                p = unknown.Parse(p, nullptr, kEncoding);
            } else {
                // The element is in the tree one level below the open ones,
                // also when it is empty or TinyXML fails to finish it.
                deepest = std::max(deepest, static_cast<int>(open.size()) + 1);
                if (deepest > limit) break;
                bool empty = false;
                std::string name;
                p = startTag(p, name, empty);
                if (p == nullptr) break;
                if (!empty) open.push_back(name);
            }
            p = skip(p);
        }
        return deepest;
    }

private:
    static const char* skip(const char* p) { return p != nullptr ? SkipWhiteSpace(p, kEncoding) : nullptr; }

    // A start tag from its "<" to past its ">" (or "/>", `empty`); null where
    // TinyXML reports an error.
    static const char* startTag(const char* p, std::string& name, bool& empty)
    {
        p = SkipWhiteSpace(p + 1, kEncoding);
        p = ReadName(p, &name, kEncoding);
        if (p == nullptr || *p == 0) return nullptr;
        while (p != nullptr && *p != 0) {
            p = SkipWhiteSpace(p, kEncoding);
            if (p == nullptr || *p == 0) return nullptr;
            if (*p == '/') {
                if (p[1] != '>') return nullptr;
                empty = true;
                return p + 2;
            }
            if (*p == '>') return p + 1;
            // A repeated attribute, which TinyXML refuses, is read on: the
            // scan may then count deeper, never shallower.
            TiXmlAttribute attribute;
            p = attribute.Parse(p, nullptr, kEncoding);
        }
        return nullptr;
    }
};

}  // namespace

int nestingDepth(const char* text, std::size_t length, int limit)
{
    return Scanner::scan(padded(text, length).c_str(), limit);
}

void checkNestingDepth(const std::string& text, const std::string& name)
{
    if (nestingDepth(text.data(), text.size(), MAX_NESTING_DEPTH) > MAX_NESTING_DEPTH)
        throw kvr_exception("The XML document " + name + " is nested deeper than " +
                            std::to_string(MAX_NESTING_DEPTH) + " elements.");
}

namespace {

// The bytes of a script or catalogue, which is held whole for its tree: no
// more than the whole-read bound, whether the file can be sized or not.
std::string rawText(std::ifstream& in, const std::string& fileName)
{
    const std::uint64_t bound = kvr::graphparse::wholeReadBound();
    std::string raw;
    std::streamoff size = 0;
    if (!kvr::graphparse::isStreamOnly(fileName)) {
        in.seekg(0, std::ios::end);
        size = in.tellg();
        in.seekg(0, std::ios::beg);
    }
    if (size <= 0) {
        // A pipe, a device, or a file that tells no size (the kernel's own):
        // read in pieces. A NUL byte is refused wherever it stands and
        // TinyXML reads no further than one, so the read ends with the piece
        // that holds one (a device of zero bytes ends at once).
        in.clear();
        kvr::graphparse::readPieces(in, fileName, bound, [&](const char* data, std::size_t count) {
            raw.append(data, count);
            return std::memchr(data, '\0', count) == nullptr;
        });
        return raw;
    }
    if (static_cast<std::uint64_t>(size) > bound)
        throw kvr::graphparse::UnreadableFile(fileName + " holds " + std::to_string(size) + " bytes, more than the " +
                                              std::to_string(bound) + " bytes velk reads of a script or catalogue");
    // Read as it was sized (a file that grows meanwhile is read so far).
    raw.resize(static_cast<std::size_t>(size));
    in.read(&raw[0], static_cast<std::streamsize>(size));
    raw.resize(static_cast<std::size_t>(in.gcount()));
    return raw;
}

}  // namespace

void checkFileNestingDepth(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::in | std::ios::binary);
    if (!in.is_open()) return;
    checkNestingDepth(fileText(rawText(in, fileName)), fileName);
}

void parseDocument(TiXmlDocument& document, const std::string& text, const std::string& name)
{
    checkNestingDepth(text, name);
    checkEntityDeclarations(text, name);
    checkXmlCharacters(text, name);
    document.Clear();
    document.Parse(padded(text.data(), text.size()).c_str(), nullptr, kEncoding);
}

bool loadDocument(TiXmlDocument& document, const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::in | std::ios::binary);
    // TinyXML reports a file it cannot open in its own words.
    if (!in.is_open()) return document.LoadFile(fileName.c_str(), kEncoding);
    return kvr::graphparse::readingFile(fileName, [&] {
        std::string raw = rawText(in, fileName);
        const std::string text = fileText(raw);
        checkNestingDepth(text, fileName);
        checkEntityDeclarations(text, fileName);
        // The raw bytes: TinyXML would stop at a NUL byte without a word.
        checkXmlCharacters(raw, fileName);
        std::string().swap(raw);
        // Parsed from a padded copy, which LoadFile cannot offer.
        document.Clear();
        document.SetValue(fileName);
        document.Parse(padded(text.data(), text.size()).c_str(), nullptr, kEncoding);
        return !document.Error();
    });
}

}  // namespace xml
}  // namespace kvr
