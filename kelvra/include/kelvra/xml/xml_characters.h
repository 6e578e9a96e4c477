#pragma once
// Characters XML 1.0 does not allow: U+0000 and the other C0 controls but
// tab, line feed and carriage return, the surrogates, U+FFFE and U+FFFF.
// TinyXML reads them without a word, and a character reference to U+0000
// ends the text it stands in (a file name "o/a&#0;b.csv" becomes "o/a"),
// so a script or catalogue that holds one, as a byte or as a character
// reference, is refused by file and line. References inside comments,
// CDATA sections and processing instructions are text and pass.

#include <string>
#include <string_view>

namespace kvr {
namespace xml {

// The message for the first such character of the document, or empty when
// there is none: "<name>, line <l>: the character U+0000 (written &#0;) is
// not allowed in XML" ("the character U+0001 is not allowed in XML" for a
// byte). Lines end at LF, CR LF and a lone CR.
std::string forbiddenCharacterMessage(std::string_view document, const std::string& name);

// Throws the message above when there is such a character.
void checkXmlCharacters(std::string_view document, const std::string& name);

}  // namespace xml
}  // namespace kvr
