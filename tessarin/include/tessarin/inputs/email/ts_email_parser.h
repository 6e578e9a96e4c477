// E-mail input: the header, its encoded words decoded, becomes one English
// sentence, followed by the body a mail program shows: the inline plain-text
// parts, or without one the HTML part as text; transfer-decoded and converted
// from its charset. An enclosed message (a forward, a digest's messages, a
// report's returned message) adds its own sentence and body in its place.
// Attachments are not read. Flowed text is unwrapped and uuencode decoded;
// the entity inside an S/MIME signed body is read in its place, and a body
// that is encrypted is told on standard error.
#ifndef TESSARIN_TS_EMAIL_PARSER_H
#define TESSARIN_TS_EMAIL_PARSER_H

#include <string>
#include <vector>

#include "tessarin/inputs/email/ts_email_structure.h"
#include "tessarin/inputs/ts_input_file_parser.h"
#include "tessarin/common/ts_ustring.h"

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
    // From, To, Cc and Bcc (every field of each, its addresses read as
    // Python's email.utils.getaddresses reads them) and the Subject.
    void BuildHeader(mimetic::MimeEntity& entity, TS_UString& text);

    // A header value with its RFC 2047 encoded words (B and Q) decoded; white
    // space between two of them is dropped, and a word that cannot be decoded
    // stays as written. A word in a charset ICU does not know is read as
    // UTF-8, or as windows-1252 where it is not UTF-8, and its charset is
    // added to `unknownCharsets`. The rest is UTF-8.
    static icu::UnicodeString DecodeHeader(const std::string& raw, std::vector<std::string>* unknownCharsets = nullptr);
    // The text of an HTML document: head, style and script elements dropped
    // with what they hold, comments and tags removed (a line feed for a tag
    // that starts a block), character references replaced.
    static icu::UnicodeString HtmlText(const icu::UnicodeString& html);

    bool _loaded = false;

private:
    // The body of a message or part: a multipart's parts, an enclosed
    // message, or the part's own text unless it is an attachment.
    bool AppendContent(mimetic::MimeEntity& entity, TS_UString& text, unsigned depth);
    // The message of a message/rfc822 part after a line feed: its own header
    // sentence and body.
    bool AppendEnclosed(mimetic::MimeEntity& entity, TS_UString& text, unsigned depth);
    // A multipart without parts (its boundary missing or never used) as one
    // text part after a line feed.
    void AppendUndivided(mimetic::MimeEntity& entity, TS_UString& text);
    // The inline text/<subtype> parts of a multipart body and its enclosed
    // messages, in their order, each after a line feed: all the plain parts,
    // or the first HTML one. Whether anything was found.
    bool AppendParts(mimetic::MimeEntity& entity, TS_UString& text, const char* subtype, bool& htmlTaken,
                     unsigned depth);
    // The part's body, transfer-decoded and converted from its charset; as
    // text when `html`.
    void AppendBody(mimetic::MimeEntity& entity, TS_UString& text, bool html);
    // As text when `html`; a text/plain part with format=flowed unwrapped.
    void AppendBytes(mimetic::MimeEntity& entity, const std::string& body, TS_UString& text, bool html);
    // The body transfer-decoded (quoted-printable, base64, uuencode); one
    // that does not decode as uuencode is kept as it stands and logged.
    std::string Decoded(mimetic::MimeEntity& entity, const std::string& body);
    // An S/MIME body: the entity inside signed data read in its place;
    // enveloped data told as encrypted, a body that does not open as
    // damaged.
    bool AppendCms(mimetic::MimeEntity& entity, TS_UString& text, unsigned depth);
    // One line on standard error per file: the body cannot be read.
    void TellEncrypted(const char* kind);
    // Once per file: a signed body that does not open.
    void TellDamagedSigned();
    // Once per file: parts nested past the bound are not read.
    void TellTooDeep(const std::string& where);
    // A message/partial part: its number and total told; none of it is read.
    void TellPartial(mimetic::MimeEntity& entity);

    std::vector<std::string> _unknown_charsets;  // of the file being read
    TS_EmailPrepared _prepared;                  // the file being read, made ready for the library
    std::string _path;                           // of the file being read
    bool _toldEncrypted = false;                 // its encrypted body was told
    bool _toldDamaged = false;                   // its damaged signed body was told
    bool _toldDeep = false;                      // its parts nested too deep were told
};

}  // namespace halvorn

#endif  // TESSARIN_TS_EMAIL_PARSER_H
