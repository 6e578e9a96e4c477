#pragma once
// Entity declarations in a document type declaration. No reader of the
// engine expands entities: TinyXML ends the document at the declaration's
// first ">" (a script then seems to have no root element) and the streaming
// reader skips the declaration and keeps each "&name;" as literal text. A
// document that declares entities is refused instead, by file and line, so
// that the user learns why. A document type declaration without entity
// declarations (an external DTD named by SYSTEM or PUBLIC among them) is
// skipped as before; nothing external is ever read.

#include <cstddef>
#include <string>
#include <string_view>

namespace kvr {
namespace xml {

// The offset in `declaration` of the first "<!ENTITY" inside the internal
// subset ("[" ... "]") of a document type declaration, or npos when there
// is none. `declaration` is the text after the keyword "<!DOCTYPE"; quoted
// literals, comments and processing instructions are passed over. A text
// that ends before the declaration does is read as far as it goes.
std::size_t entityDeclarationOffset(std::string_view declaration);

// The 1-based line of the first entity declaration in the document's
// prolog (what precedes its first element), or 0 when there is none.
int entityDeclarationLine(std::string_view document);

// "<name>, line <line>: entity declarations are not allowed".
std::string entityDeclarationMessage(const std::string& name, int line);

// Throws the message above when the document's prolog declares an entity.
void checkEntityDeclarations(std::string_view document, const std::string& name);

}  // namespace xml
}  // namespace kvr
