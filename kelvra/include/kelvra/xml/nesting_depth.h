#pragma once
// A bound on element nesting for documents read into a TinyXML tree. TinyXML
// recurses once per level while it parses, copies and frees a tree, so a
// hostile document nested deep enough exhausts the stack. These checks scan
// the text first, without recursion, and refuse a document whose elements
// nest deeper than the bound. The scan walks the element structure the way
// TinyXML does and leaves every leaf (text, comment, CDATA, declaration,
// attribute) to TinyXML's own leaf readers, so both agree on where each tag
// begins and ends; where TinyXML stops at an error the scan stops too. Both
// read the text as UTF-8 (`loadDocument` and `parseDocument` parse so).
// Real catalogues and scripts nest fewer than a dozen levels.

#include <cstddef>
#include <string>

class TiXmlDocument;

namespace kvr {
namespace xml {

constexpr int MAX_NESTING_DEPTH = 256;

// The deepest element nesting of the text (0 for a text without elements);
// the scan stops once it passes `limit`.
int nestingDepth(const char* text, std::size_t length, int limit = MAX_NESTING_DEPTH);

// Throws "The XML document <name> is nested deeper than 256 elements." when
// the text nests deeper than MAX_NESTING_DEPTH.
void checkNestingDepth(const std::string& text, const std::string& name);

// As above for the contents of a file; a file that cannot be opened passes
// (its loader reports that in its own words). Read as loadDocument reads.
void checkFileNestingDepth(const std::string& fileName);

// Checks the text (its nesting, that it declares no entities, as
// kelvra/xml/entity_declarations.h says, and that it holds no character XML
// does not allow, kelvra/xml/xml_characters.h), then parses it into `document` as
// UTF-8 (TinyXML's own errors are left in the document, as with a plain
// Parse). TinyXML reads up to three bytes past a truncated UTF-8 sequence at
// the end of its text, so it is given a copy with NUL bytes after the end.
void parseDocument(TiXmlDocument& document, const std::string& text, const std::string& name);

// Checks the file as above, then loads it into `document` as UTF-8 the way
// LoadFile does (the document named after the file, CR LF and lone CR read
// as LF), from a padded copy as above; returns whether it parsed without
// error. A file that cannot be opened is left to LoadFile and its error.
// The file is read whole within the whole-read bound
// (kelvra/io/read_limits.h): one that can be sized and is larger is refused
// before it is read ("<file> holds <n> bytes, more than the <bound> bytes
// velk reads of a script or catalogue"), a pipe or device that passes it is
// refused as it passes ("<file> is not a regular file and passes <bound>
// bytes: velk reads networks from files"; it is read no further than a NUL
// byte, which the character check refuses), and memory that runs out while
// it is read and parsed is told by name; these throw
// kvr::graphparse::UnreadableFile, a file that could not be loaded.
bool loadDocument(TiXmlDocument& document, const std::string& fileName);

}  // namespace xml
}  // namespace kvr
