/*
 * Turns an e-mail file into one input string: a sentence built from the address and subject
 * headers, followed by the plain text of the message. LoadNextIndex runs Load a single time, and
 * Load parses the file with mimetic and passes the message to ParseMIME. That writes the header
 * sentence first and then appends either the text/plain parts of a multipart message or the body
 * of a simple one. Transfer encodings are undone before the bytes are converted to Unicode.
 */
#include "tessarin/ts_email_parser.h"

#include <mimetic/mimetic.h>
#include <unicode/ucnv.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>

#include "hv_utils/hv_logger.h"
#include "tessarin/ts_exception.h"
#include "tessarin/ts_input_file.h"
#include "tessarin/ts_input_text.h"
#include "tessarin/ts_origin.h"
#include "tessarin/ts_unicode_converter.h"

namespace halvorn {

namespace {

// Nested multiparts deeper than this are not walked.
constexpr unsigned kMaxPartDepth = 32;

// Compares without regard to case, as MIME type, charset and encoding names require. The lengths
// are compared first so that one index serves both strings, and the casts to unsigned char are
// needed because std::tolower is undefined for negative values.
bool SameText(const std::string& a, const char* b) {
    const std::string other(b);
    if (a.size() != other.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(other[i])))
            return false;
    return true;
}

// A header field's typed value, parsed from the field's text apart from the
// header; a missing field gives the type's default, as mimetic's own
// accessors do. Those accessors replace the field's cached value by freeing
// it first and parsing after, so a parse that throws (an address list can)
// would leave the header holding freed memory for its destructor.
template <typename T>
T FieldValue(const mimetic::Header& header, const char* name) {
    if (!header.hasField(name)) return T();
    return T(header.field(name).value());
}

}  // namespace

bool TS_EmailParser::LoadNextIndex(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    if (_loaded) return false;
    // Set before loading, so a file that fails is not tried again: the first call throws and the
    // next returns false.
    _loaded = true;
    Load(file, strings);
    return true;
}

void TS_EmailParser::Load(TS_InputFile* file, std::vector<TS_InputString*>& strings) {
    HV_LogLine() << "Parsing as Email:" << file->Path() << std::endl;
    // Binary mode keeps the bytes as they are stored, with no line-end translation before MIME
    // parsing.
    std::ifstream in(file->Path().c_str(), std::ios::binary);
    if (!in.is_open()) throw TS_Exception(__LINE__, __FILE__, "Failed to open e-mail file %s", file->Path().c_str());
    mimetic::MimeEntity message(in);
    std::unique_ptr<TS_UString> text(new TS_UString());
    try {
        ParseMIME(message, *text);
    } catch (const std::exception& e) {
        // Parsing errors, such as those from a malformed address list, are rethrown with the
        // file's path so that the caller can tell which message failed.
        throw TS_Exception(__LINE__, __FILE__, "Failed to read e-mail file %s: %s", file->Path().c_str(), e.what());
    }
    std::unique_ptr<TS_Document> document(new TS_Document(*file));
    std::unique_ptr<TS_Origin> origin(TS_Origin::NewPlaceholder());
    strings.push_back(new TS_InputString(text.get(), origin.get(), document.get()));
    // Released only once the TS_InputString has been built from the three pointers; if its
    // constructor throws, they are still freed here.
    text.release();
    origin.release();
    document.release();
}

void TS_EmailParser::ParseMIME(mimetic::MimeEntity& entity, TS_UString& text) {
    HV_LogLine log;
    BuildHeader(entity, text);
    const auto type = FieldValue<mimetic::ContentType>(entity.header(), "Content-Type");
    // A message whose own type is message/rfc822 contributes the header sentence but no body text.
    const bool rfc822 = SameText(type.type(), "message") && SameText(type.subtype(), "rfc822");
    if (type.isMultipart()) {
        log << "************** MULTIPART ******************" << std::endl
            << std::endl
            << "--" << type.param("boundary") << "--" << std::endl;
        AppendPlainParts(entity, text, 0);
    } else if (rfc822) {
        log << "************** RFC822 ******************" << std::endl;
    } else {
        AppendBody(entity, text);
    }
}

// Walks the parts in message order, descending into nested multiparts. The top level is depth 0,
// so levels 0 to 31 are read and a multipart at depth 32 adds nothing. Parts of other types, HTML
// for example, are left out.
void TS_EmailParser::AppendPlainParts(mimetic::MimeEntity& entity, TS_UString& text, unsigned depth) {
    if (depth >= kMaxPartDepth) return;
    for (mimetic::MimeEntity* part : entity.body().parts()) {
        if (part == nullptr) continue;
        const auto type = FieldValue<mimetic::ContentType>(part->header(), "Content-Type");
        if (type.isMultipart()) {
            AppendPlainParts(*part, text, depth + 1);
        } else if (SameText(type.type(), "text") && SameText(type.subtype(), "plain")) {
            // The line break keeps a part's first word from running into the text before it.
            text.append(u'\n');
            AppendBody(*part, text);
        }
    }
}

// Works in two steps whose order matters: the charset describes the bytes after quoted-printable
// or base64 has been undone, so decoding comes first. Any other mechanism, or none, leaves the
// body as it is.
void TS_EmailParser::AppendBody(mimetic::MimeEntity& entity, TS_UString& text) {
    const std::string& body = entity.body();
    const std::string mechanism =
        FieldValue<mimetic::ContentTransferEncoding>(entity.header(), "Content-Transfer-Encoding").mechanism();
    std::string decoded;
    if (SameText(mechanism, "quoted-printable")) {
        mimetic::QP::Decoder qp;
        mimetic::decode(body.begin(), body.end(), qp, std::back_inserter(decoded));
    } else if (SameText(mechanism, "base64")) {
        mimetic::Base64::Decoder b64;
        mimetic::decode(body.begin(), body.end(), b64, std::back_inserter(decoded));
    } else {
        decoded = body;
    }
    const std::string charset = FieldValue<mimetic::ContentType>(entity.header(), "Content-Type").param("charset");
    if (!charset.empty() && !SameText(charset, "utf-8") && !SameText(charset, "us-ascii")) {
        UErrorCode status = U_ZERO_ERROR;
        // Opened only to learn whether ICU knows the charset; the string constructor below takes
        // the name and has no status to report a failure. An unknown name falls through to
        // AppendInUnicode, which also handles UTF-8, US-ASCII and bodies with no charset.
        UConverter* converter = ucnv_open(charset.c_str(), &status);
        if (U_SUCCESS(status) && converter != nullptr) {
            ucnv_close(converter);
            text.append(icu::UnicodeString(decoded.data(), static_cast<int32_t>(decoded.size()), charset.c_str()));
            return;
        }
    }
    AppendInUnicode(decoded.data(), static_cast<unsigned>(decoded.size()), text);
}

// Builds one sentence from whichever headers exist. From A, To B and subject Hi give "A sent an
// email to B, with a subject of Hi." and a line break. With none of the headers present, just the
// full stop and line break are written.
void TS_EmailParser::BuildHeader(mimetic::MimeEntity& entity, TS_UString& text) {
    const mimetic::Header& header = entity.header();
    const std::string from = FieldValue<mimetic::MailboxList>(header, "From").str();
    const std::string to = FieldValue<mimetic::AddressList>(header, "To").str();
    const std::string cc = FieldValue<mimetic::AddressList>(header, "Cc").str();
    const std::string bcc = FieldValue<mimetic::AddressList>(header, "Bcc").str();
    const std::string subject = header.hasField("Subject") ? header.field("Subject").value() : std::string();
    const auto add = [&](const std::string& s) { AppendInUnicode(s.data(), static_cast<unsigned>(s.size()), text); };
    if (!from.empty() && !to.empty()) {
        add(from);
        text.append(TS_UString(" sent an email to "));
        add(to);
    } else if (!from.empty()) {
        add(from);
        text.append(TS_UString(" sent an email to an unknown address"));
    } else if (!to.empty()) {
        add(to);
        text.append(TS_UString(" received an email from an unknown address"));
    }
    if (!cc.empty()) {
        text.append(TS_UString(" that was cc'd to "));
        add(cc);
        // The wording for Bcc depends on Cc: after a Cc list it continues with "and", otherwise it
        // opens its own clause.
        if (!bcc.empty()) {
            text.append(TS_UString(" and bcc'd to "));
            add(bcc);
        }
    } else if (!bcc.empty()) {
        text.append(TS_UString(" that was bcc'd to "));
        add(bcc);
    }
    if (!subject.empty()) {
        text.append(TS_UString(", with a subject of "));
        add(subject);
    }
    text.append(TS_UString(".\n"));
}

void TS_EmailParser::AppendInUnicode(const char* bytes, unsigned length, TS_UString& text) {
    // An empty piece adds nothing, so the converter is not called for it.
    if (length == 0) return;
    icu::UnicodeString piece;
    TS_UnicodeConverter::ConvertToUnicode(piece, bytes, length);
    text.append(piece);
}

}  // namespace halvorn
