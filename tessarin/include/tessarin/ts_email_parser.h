// E-mail input: the header becomes one English sentence, followed by the
// message's plain text, transfer-decoded and converted from its charset.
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

    void ParseMIME(mimetic::MimeEntity& entity, TS_UString& text);
    void BuildHeader(mimetic::MimeEntity& entity, TS_UString& text);
    // Decodes UTF-8 bytes (a byte-order mark skipped) and appends them.
    void AppendInUnicode(const char* bytes, unsigned length, TS_UString& text);

    bool _loaded = false;

private:
    // The part's body, transfer-decoded and converted from its charset.
    void AppendBody(mimetic::MimeEntity& entity, TS_UString& text);
    // The text/plain parts of a multipart body, each after a line feed.
    void AppendPlainParts(mimetic::MimeEntity& entity, TS_UString& text, unsigned depth);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_EMAIL_PARSER_H
