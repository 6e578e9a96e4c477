/*
 * Finds an entity declaration in the document type declaration of an XML text and refuses the text
 * with its line number. The scan covers only the prolog and works on raw characters, so
 * parseDocument and loadDocument can run it before TinyXML sees the text. Positions returned by
 * the skipping helper never pass the end of the text, which the prefix comparison needs, as it
 * throws beyond that.
 */
#include "kelvra/xml/entity_declarations.h"

#include <algorithm>

#include "kelvra/kvr_exception.h"

namespace kvr {
namespace xml {

namespace {

constexpr std::string_view kDoctype = "<!DOCTYPE";
constexpr std::string_view kEntity = "<!ENTITY";

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

// The position after `end` found from `at`, or the end of the text.
std::size_t after(std::string_view text, std::size_t at, std::string_view end)
{
    const std::size_t found = text.find(end, at);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int lineAt(std::string_view text, std::size_t offset)
{
    // Only LF ends a line; loadDocument has turned CR into LF before this counts.
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace

std::size_t entityDeclarationOffset(std::string_view declaration)
{
    bool subset = false;
    std::size_t at = 0;
    while (at < declaration.size()) {
        const char c = declaration[at];
        if (c == '"' || c == '\'') {
            // Quoted literals are skipped whole, so brackets or declarations inside them have no
            // effect. An unclosed one runs to the end, and nothing is found.
            at = after(declaration, at + 1, std::string_view(&c, 1));
        } else if (!subset) {
            if (c == '>') return std::string_view::npos;
            // Declarations count only between the square brackets. If the text is a blank, a, a
            // blank and an opening bracket followed directly by the declaration, the result is 4.
            subset = c == '[';
            ++at;
        } else if (startsWith(declaration, at, kEntity)) {
            return at;
        } else if (startsWith(declaration, at, "<!--")) {
            // Comments are skipped as a unit, or an apostrophe in one would be taken for the start
            // of a literal and hide what follows.
            at = after(declaration, at + 4, "-->");
        } else if (startsWith(declaration, at, "<?")) {
            at = after(declaration, at + 2, "?>");
        } else {
            subset = c != ']';
            ++at;
        }
    }
    return std::string_view::npos;
}

int entityDeclarationLine(std::string_view document)
{
    // A UTF-8 byte order mark may precede the prolog.
    std::size_t at = startsWith(document, 0, "\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (at < document.size() && isBlank(document[at])) ++at;
        if (startsWith(document, at, "<?")) {
            at = after(document, at + 2, "?>");
        } else if (startsWith(document, at, "<!--")) {
            at = after(document, at + 4, "-->");
        } else if (startsWith(document, at, kDoctype)) {
            const std::size_t start = at + kDoctype.size();
            const std::size_t found = entityDeclarationOffset(document.substr(start));
            // The offset is relative to the text after the keyword, so start is added back. Lines
            // begin at 1, which leaves 0 free to mean none.
            return found == std::string_view::npos ? 0 : lineAt(document, start + found);
        } else {
            return 0;  // the first element, or text that is no prolog
        }
    }
}

std::string entityDeclarationMessage(const std::string& name, int line)
{
    return name + ", line " + std::to_string(line) + ": entity declarations are not allowed";
}

void checkEntityDeclarations(std::string_view document, const std::string& name)
{
    const int line = entityDeclarationLine(document);
    if (line > 0) throw kvr_exception(entityDeclarationMessage(name, line));
}

}  // namespace xml
}  // namespace kvr
