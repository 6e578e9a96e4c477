// E-mail input: the header, its encoded words decoded, becomes one English
// sentence, followed by the body a mail program shows: the inline plain-text
// parts, or without one the HTML part as text; transfer-decoded and converted
// from its charset. Attachments are not read.
#ifndef TESSARIN_TS_EMAIL_PARSER_H
#define TESSARIN_TS_EMAIL_PARSER_H

#include <string>
#include <vector>

#include "tessarin/ts_input_file_parser.h"
#include "tessarin/ts_ustring.h"

namespace mimetic {
class MimeEntity;
}

namespace halvorn {

class TS_EmailParser : public TS_InputFileParser {
public:
    explicit TS_EmailParser(const TS_IFProfile* profile) : TS_InputFileParser(profile) {}
    ~TS_EmailParser() override = default;

    // One string: the header sentence and the plain text. A file that cannot
    // be opened throws naming it.
    void Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    bool LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) override;
    void ResetIndexLoader() override { _loaded = false; }

    // The header sentence and the body; false for a multipart message in
    // which no body was found.
    bool ParseMIME(mimetic::MimeEntity& entity, TS_UString& text);
    void BuildHeader(mimetic::MimeEntity& entity, TS_UString& text);

    // A header value with its RFC 2047 encoded words (B and Q, any charset
    // ICU knows) decoded; white space between two of them is dropped, and a
    // word that cannot be decoded stays as written. The rest is UTF-8.
    static icu::UnicodeString DecodeHeader(const std::string& raw);
    // The text of an HTML document: head, style and script elements dropped
    // with what they hold, comments and tags removed (a line feed for a tag
    // that starts a block), character references replaced.
    static icu::UnicodeString HtmlText(const icu::UnicodeString& html);

    bool _loaded = false;

private:
    // The part's body, transfer-decoded and converted from its charset; as
    // text when `html`.
    void AppendBody(mimetic::MimeEntity& entity, TS_UString& text, bool html);
    // The inline text/<subtype> parts of a multipart body, each after a line
    // feed: all the plain ones, or the first HTML one. Whether one was found.
    bool AppendTextParts(mimetic::MimeEntity& entity, TS_UString& text, const char* subtype, unsigned depth);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_EMAIL_PARSER_H
