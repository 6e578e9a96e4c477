// The e-mail parser: header sentence, transfer decoding, charsets and parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tessarin/inputs/email/ts_email_parser.h"
#include "tessarin/inputs/email/ts_email_structure.h"
#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_origin.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "test_support/whole_file.h"
#include "ts_test_hex.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::ErrorCapture;
using halvorn::test::FromHex;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using halvorn::test::Occurrences;
using test_support::ScratchDirectory;

namespace {

// The one text of the message file, through the input file as an engine reads it.
std::string ReadEmail(const std::string& message, std::string* logText = nullptr, std::string* errors = nullptr) {
    // Declared first and so destroyed last, after the input file that reads from it. Both captures
    // also stand before the input file, so they cover its construction and every NextIndex call.
    ScratchDirectory dir("ts_email");
    dir.write("m.eml", message);
    LogCapture log;
    ErrorCapture told;
    // Nothing here names a parser. The input file has to choose the e-mail parser itself, which
    // the dynamic_cast checks after the first NextIndex.
    TS_InputFile file(TS_IFProfile(), dir.file("m.eml"), "m.eml", {});
    TS_InputText* text = file.NextIndex();
    EXPECT_NE(dynamic_cast<TS_EmailParser*>(file.Parser()), nullptr);
    // No expected text equals this marker, so a missing text fails the caller's comparison. The
    // out-parameters stay untouched on this path.
    if (text == nullptr) return "<null>";
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. If the
    // list is empty, at(0) on the next line throws.
    EXPECT_EQ(text->_strings.size(), 1u);
    TS_InputString* s = text->_strings.at(0);
    // A copy in UTF-8, taken while the document still exists.
    const std::string result = static_cast<std::string>(*s->_text);
    EXPECT_EQ(static_cast<std::string>(s->_origin->Name()), "Default Text");
    EXPECT_TRUE(s->_origin->_placeholder);
    // Read here so that s is not needed after the NextIndex calls below. The document itself is
    // deleted only after the last of them.
    TS_Document* document = s->_document;
    // The origin is released by hand, and the pointer is cleared so that neither the later
    // NextIndex calls nor the deletion of the document meets a freed object.
    delete s->_origin;
    s->_origin = nullptr;
    // The end of the input must be stable: a second call after the end gives null again instead of
    // starting over.
    EXPECT_EQ(file.NextIndex(), nullptr);
    EXPECT_EQ(file.NextIndex(), nullptr);
    delete document;
    // Written only when the whole read has gone through, so a caller that reuses a string across
    // reads gets each read's own text, not an accumulation.
    if (logText != nullptr) *logText = log.Text();
    if (errors != nullptr) *errors = told.Text();
    return result;
}

TEST(TSEmailParser, HeaderSentences) {
    struct Case {
        std::string headers;
        std::string sentence;
    };
    // The sender decides the form: with From the sentence says "sent", with To alone it says
    // "received", and the absent side becomes an unknown address. With neither, only the full stop
    // remains. Cc and Bcc share one "that was" clause, and the subject comes last after a comma.
    const Case cases[] = {
        {"To: bob@example.com\n", "bob@example.com received an email from an unknown address.\n"},
        {"", ".\n"},
        {"From: amy@example.com\n", "amy@example.com sent an email to an unknown address.\n"},
        {"From: amy@example.com\nTo: bob@example.com\nSubject: lunch\n",
         "amy@example.com sent an email to bob@example.com, with a subject of lunch.\n"},
        {"From: amy@example.com\nTo: bob@example.com\nCc: cid@example.com\nBcc: dan@example.com\n",
         "amy@example.com sent an email to bob@example.com that was cc'd to cid@example.com and bcc'd to "
         "dan@example.com.\n"},
        {"To: bob@example.com\nBcc: dan@example.com\n",
         "bob@example.com received an email from an unknown address that was bcc'd to dan@example.com.\n"},
    };
    // The blank line added here ends the header block, so the empty header row is a message that
    // starts with a blank line.
    for (const Case& c : cases) EXPECT_EQ(ReadEmail(c.headers + "\nHello.\n"), c.sentence + "Hello.\n") << c.headers;
}

TEST(TSEmailParser, BodiesAreDecoded) {
    // An equals sign at the end of a line joins it to the next one without a blank, giving
    // "softbreak", while =3D is a literal equals sign. The two bytes C3 A9 must be decoded before
    // the charset is applied.
    EXPECT_EQ(ReadEmail("Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
                        "caf=C3=A9 soft=\nbreak a=3Db\n"),
              ".\ncaf\xC3\xA9 softbreak a=b\n");
    // The single byte E9 is U+00E9 in Latin-1 and becomes the two bytes C3 A9 in the UTF-8 result.
    EXPECT_EQ(ReadEmail("Content-Type: text/plain; charset=iso-8859-1\n\ncaf\xE9\n"), ".\ncaf\xC3\xA9\n");
    // The encoded body holds no line end, so none follows the text. The parser must not add one.
    EXPECT_EQ(ReadEmail("Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\naGVsbG8gd29ybGQ=\n"),
              ".\nhello world");
}

TEST(TSEmailParser, MultipartKeepsThePlainText) {
    std::string log;
    // The text before the first delimiter belongs to no part. The alternative parts say the same
    // thing twice, so only the plain one may reach the result.
    const std::string text = ReadEmail(
        "From: amy@example.com\nTo: bob@example.com\nMIME-Version: 1.0\n"
        "Content-Type: multipart/alternative; boundary=\"XYZ\"\n\n"
        "preamble\n--XYZ\nContent-Type: text/plain; charset=utf-8\n\nplain words\n"
        "--XYZ\nContent-Type: text/html\n\n<p>html words</p>\n--XYZ--\n",
        &log);
    // Position 0 pins the start of the result: the sentence, an empty line, then the plain part. A
    // preamble that slipped through would stand between them and fail the test.
    EXPECT_EQ(text.find("amy@example.com sent an email to bob@example.com.\n\nplain words"), 0u) << text;
    EXPECT_EQ(text.find("html"), std::string::npos) << text;
    // The log still shows the multipart structure, here the closing delimiter under its title,
    // although the result holds none of it.
    EXPECT_NE(log.find("************** MULTIPART ******************\n\n--XYZ--\n"), std::string::npos);
}

// The words of a text: runs between ASCII white space.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        // The bytes of a multi-byte UTF-8 character are all above 0x7F, so none is taken for a
        // blank. A no-break space (C2 A0) therefore stays inside its word.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    // Text that does not end in white space still has its last word pending here.
    if (!word.empty()) words.push_back(word);
    return words;
}

// What both Python references share: HTML as the text HTMLParser gives,
// without head, style and script, and text as UTF-8 hex.
const std::string kPythonShared = R"PY(
from html.parser import HTMLParser

class Text(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.out, self.skip = [], 0
    def handle_starttag(self, tag, attrs):
        if tag in ("head", "style", "script"): self.skip += 1
    def handle_endtag(self, tag):
        if tag in ("head", "style", "script"): self.skip -= 1
    def handle_data(self, data):
        if not self.skip: self.out.append(data)

def hx(text): return text.encode("utf-8").hex()
)PY";

// What Python's email package (default policy) makes of a message: the
// decoded From, To, Cc, Bcc and Subject, the body that get_body(("plain",
// "html")) picks (an HTML body as the text HTMLParser gives, without head,
// style and script), and the attachments iter_attachments() lists. Each
// value as hex on its own line: "H", "B" (the body's kind, then its text) and
// "A" lines.
const std::string kPythonEmail = kPythonShared + R"PY(
import re, sys
from email import policy
from email.parser import BytesParser


with open(sys.argv[1], "rb") as f:
    msg = BytesParser(policy=policy.default).parse(f)
for name in ("From", "To", "Cc", "Bcc", "Subject"):
    print("H", hx(str(msg[name]) if msg[name] is not None else ""))
body = msg.get_body(("plain", "html"))
if body is None:
    print("B none")
elif body.get_content_subtype() == "html":
    parser = Text()
    parser.feed(body.get_content())
    parser.close()
    print("B html", hx(" ".join(parser.out)))
else:
    print("B plain", hx(body.get_content()))
for part in msg.iter_attachments():
    content = part.get_content()
    print("A", hx(content if isinstance(content, str) else content.decode("latin-1")))
)PY";

// The headers are positional, since Sentence reads them by index. A field the message lacks must
// be present as an empty string, or the later ones would shift.
struct PythonView {
    std::vector<std::string> headers;  // From, To, Cc, Bcc, Subject
    std::string kind;                  // plain, html or none
    std::string body;
    std::vector<std::string> attachments;
};

// Runs the script on the file and takes its output apart line by line. The first word is the tag
// and the values are hex, so a text with blanks or line ends still arrives as one word of one
// line.
PythonView PythonReads(const std::string& path) {
    PythonView view;
    for (const std::string& line : test_support::outputLines(test_support::runPython(kPythonEmail, {path}))) {
        std::vector<std::string> fields = Words(line);
        if (fields.empty()) continue;
        // An empty value prints nothing after the tag, leaving a single word. Pushing an empty
        // string for it keeps the list at five entries.
        if (fields[0] == "H") view.headers.push_back(fields.size() > 1 ? FromHex(fields[1]) : "");
        if (fields[0] == "B") {
            // The kind must be there, so at() throws on a bare "B" line. The text may be absent:
            // with "none", or when the body is empty.
            view.kind = fields.at(1);
            if (fields.size() > 2) view.body = FromHex(fields[2]);
        }
        if (fields[0] == "A") view.attachments.push_back(fields.size() > 1 ? FromHex(fields[1]) : "");
    }
    return view;
}

// The header sentence built from Python's decoded fields, by the parser's rules.
std::string Sentence(const std::vector<std::string>& h) {
    // Needs all five entries. Callers check the count first, one with an ASSERT and PythonWalk
    // with its size test.
    std::string s;
    // When both From and To are empty, none of the three branches applies and s stays empty. A
    // message without any of the fields thus gives just ".", and one with only a subject starts
    // with the comma.
    if (!h[0].empty() && !h[1].empty()) s = h[0] + " sent an email to " + h[1];
    else if (!h[0].empty()) s = h[0] + " sent an email to an unknown address";
    else if (!h[1].empty()) s = h[1] + " received an email from an unknown address";
    // Bcc is joined with "and" only when a Cc clause precedes it. Alone it needs its own "that
    // was", hence the separate branch.
    if (!h[2].empty()) s += " that was cc'd to " + h[2] + (h[3].empty() ? "" : " and bcc'd to " + h[3]);
    else if (!h[3].empty()) s += " that was bcc'd to " + h[3];
    if (!h[4].empty()) s += ", with a subject of " + h[4];
    return s + ".";
}

// Together with Words this turns any run of white space into one blank. Words never yields an
// empty word, so testing s for emptiness is enough to place the separators.
std::string Joined(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// Each message is read as Python's email package reads it: the same decoded
// header fields, the same body (plain before HTML, HTML as its text), and no
// word of an attachment.
TEST(TSEmailParser, ReadsAsPythonsEmailPackage) {
    // Shared by every case below. One name is in the Q form, where an underscore stands for a
    // blank and =FC for a Latin-1 byte. The other is in the B form in UTF-8. To also lists a
    // second address without a name.
    const std::string header = "From: =?ISO-8859-1?Q?J=FCrgen_M=FCller?= <jm@example.com>\n"
                               "To: =?UTF-8?B?w4lsb2RpZQ==?= <elodie@example.com>, bob@example.com\n"
                               "MIME-Version: 1.0\n";
    // The same type as a readable body. Only the disposition keeps it out, so these words show
    // whether that header is respected.
    const std::string attachment = "--XYZ\nContent-Type: text/plain; charset=utf-8\n"
                                   "Content-Disposition: attachment; filename=\"notes.txt\"\n\n"
                                   "attachedword secretword\n";
    const std::string pdf = "--XYZ\nContent-Type: application/pdf\nContent-Transfer-Encoding: base64\n"
                            "Content-Disposition: attachment; filename=\"a.pdf\"\n\nJVBERi0xLjQKcGRmd29yZA==\n";
    // Holds text that must vanish (title, style, script, comment) next to text that must stay,
    // with character references in all three notations: named, decimal and hexadecimal. &#232; and
    // &#xE0; become è and à.
    const std::string html =
        "<!DOCTYPE html>\n<html><head><title>Titleword</title><style>p { color: red; }</style></head>\n"
        "<body><script>var hidden = 1;</script><!-- a comment -->\n<p>Caf&eacute; &amp; cr&#232;me"
        " &#xE0; la carte</p><div>Na&iuml;ve &lt;tags&gt; &quot;quoted&quot; &#8364;5</div></body></html>\n";
    const struct Case {
        const char* name;
        std::string message;
    } cases[] = {
        {"encoded header words, single-part quoted-printable Latin-1",
         header + "Cc: =?utf-8?q?Zo=C3=AB?= <zoe@example.com>\n"
                  "Subject: =?UTF-8?B?R3LDtsOfZQ==?= =?UTF-8?Q?_aus_M=C3=BCnchen?= und =?KOI8-R?B?8NLJ18XU?=\n"
                  "Content-Type: text/plain; charset=ISO-8859-1\nContent-Transfer-Encoding: quoted-printable\n\n"
                  "Gr=FC=DFe aus der K=FCche, sch=F6n=\nes Wetter.\n"},
        {"plain text with text and binary attachments",
         header + "Subject: notes\nContent-Type: multipart/mixed; boundary=\"XYZ\"\n\n"
                  "--XYZ\nContent-Type: text/plain; charset=utf-8\n\nThe body words.\n" +
             attachment + pdf + "--XYZ--\n"},
        {"plain and HTML alternatives",
         header + "Content-Type: multipart/alternative; boundary=\"XYZ\"\n\n--XYZ\n"
                  "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
                  "UGxhaW4gd8O2cmRzIG9ubHku\n--XYZ\nContent-Type: text/html\n\n<p>htmlword</p>\n--XYZ--\n"},
        {"an HTML alternative alone, beside an attachment",
         header + "Content-Type: multipart/mixed; boundary=\"XYZ\"\n\n--XYZ\n"
                  "Content-Type: text/html; charset=windows-1252\nContent-Transfer-Encoding: quoted-printable\n\n" +
             "<p>Gr=FC=DF Gott =93Welt=94</p>\n" + attachment + "--XYZ--\n"},
        {"a single-part HTML message", header + "Content-Type: text/html; charset=utf-8\n\n" + html},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir("ts_email");
        dir.write("m.eml", c.message);
        const PythonView python = PythonReads(dir.file("m.eml"));
        // Guards the indexing in Sentence, and stops the case when Python produced too little
        // output.
        ASSERT_EQ(python.headers.size(), 5u) << c.name;
        // With no body on Python's side the comparison below would have nothing to compare with,
        // so such a message counts as a mistake in the case.
        ASSERT_NE(python.kind, "none") << c.name;
        const std::string text = ReadEmail(c.message);
        // The first full stop before a line end closes the sentence. This holds as long as no
        // header field contains that pair itself. end + 1 keeps the full stop and end + 2 skips
        // the line end: for ".\nHello" the sentence is "." and the body starts at 2.
        const std::size_t end = text.find(".\n");
        ASSERT_NE(end, std::string::npos) << c.name;
        EXPECT_EQ(Joined(Words(text.substr(0, end + 1))), Joined(Words(Sentence(python.headers)))) << c.name;
        // Compared word by word, because the two HTML readers break lines at different places. The
        // order of the words and their spelling must still agree.
        EXPECT_EQ(Words(text.substr(end + 2)), Words(python.body)) << c.name << "\n" << text;
        // Searches the whole text, header sentence included, and finds a word even inside a longer
        // one, which is stricter than comparing word lists.
        for (const std::string& attached : python.attachments)
            for (const std::string& word : Words(attached))
                EXPECT_EQ(text.find(word), std::string::npos) << c.name << ": " << word;
        EXPECT_EQ(text.find("htmlword"), std::string::npos) << c.name;
        // The bytes of U+FFFD. One of them in the result would mean that some bytes were decoded
        // with the wrong charset.
        EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << c.name << "\n" << text;
    }
}

TEST(TSEmailParser, EncodedWords) {
    // White space between two encoded words is dropped, so "a" and "b" give "ab", but it is kept
    // beside ordinary text, as in "Re: café time". A language after the star in the charset is
    // ignored. Words that cannot be decoded stay exactly as written: =ZZ is no hex byte, X is no
    // encoding, $ is no base64 digit, and a blank inside breaks the word.
    const struct Case {
        const char* raw;
        const char* decoded;
    } cases[] = {
        {"=?ISO-8859-1?Q?J=FCrgen_M=FCller?=", "J\xC3\xBCrgen M\xC3\xBCller"},
        {"=?utf-8?b?w4lsb2RpZQ?=", "\xC3\x89lodie"},  // padding may be left out
        {"=?UTF-8?Q?a?= \t =?UTF-8?Q?b?=", "ab"},
        {"Re: =?UTF-8?Q?caf=C3=A9?= time", "Re: caf\xC3\xA9 time"},
        {"=?UTF-8*de?Q?gr=C3=BC=C3=9F?=", "gr\xC3\xBC\xC3\x9F"},
        // A charset ICU does not know: the bytes as UTF-8, else windows-1252.
        {"=?no-such-set?Q?caf=C3=A9?= =?no-such-set?B?Y2Fm6Q==?=", "caf\xC3\xA9" "caf\xC3\xA9"},
        {"=?UTF-8?Q?=ZZ?= =?UTF-8?X?abc?= =?UTF-8?B?a$b?=", "=?UTF-8?Q?=ZZ?= =?UTF-8?X?abc?= =?UTF-8?B?a$b?="},
        {"=?UTF-8?Q?one two?=", "=?UTF-8?Q?one two?="},
        {"plain \xC3\xA9", "plain \xC3\xA9"},
    };
    // The result is put through TS_UString to get its UTF-8 form, so the expected values can be
    // written as bytes.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<std::string>(TS_UString(TS_EmailParser::DecodeHeader(c.raw))), c.decoded) << c.raw;
}

TEST(TSEmailParser, HtmlText) {
    // Each end of a paragraph tag gives a line break, hence two between neighbouring paragraphs.
    // The numeric reference 0 and one above 10FFFF become U+FFFD, a reference without its
    // semicolon still counts, and an unknown name stays as text. A "<" that starts no tag is text,
    // a ">" inside a quoted attribute does not end the tag, a body tag ends an open head, and an
    // unclosed style swallows the rest.
    const struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p>a</p><p>b</p>", "\na\n\nb\n"},
        {"x &lt; y &amp;&amp; z &gt; 2 &unknown; &#0; &#x110000; &#65",
         "x < y && z > 2 &unknown; \xEF\xBF\xBD \xEF\xBF\xBD A"},
        {"1 < 2 and <3", "1 < 2 and <3"},
        {"<HEAD><title>t</title></HEAD><BODY>kept</BODY>", "kept"},
        {"<head><meta charset=utf-8><body>after an open head</body>", "after an open head"},
        {"<a href=\"x>y\" title='>'>link</a>", "link"},
        {"<script>if (a < b) {}</script>after<style>", "after"},
        {"<!-- <p>gone</p> -->kept", "kept"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<std::string>(TS_UString(TS_EmailParser::HtmlText(icu::UnicodeString::fromUTF8(c.html)))),
                  c.text)
            << c.html;
}

// A multipart message without a text body says so, naming the file; its
// header still reads. A single part marked as an attachment gives no body.
TEST(TSEmailParser, NoBodyIsTold) {
    std::string errors;
    // The only text part is an attachment and the other part is an image, so neither qualifies as
    // the body.
    const std::string text = ReadEmail(
        "From: amy@example.com\nContent-Type: multipart/mixed; boundary=\"XYZ\"\n\n--XYZ\n"
        "Content-Type: text/plain\nContent-Disposition: attachment; filename=a.txt\n\nattachedword\n"
        "--XYZ\nContent-Type: image/png\n\nPNG\n--XYZ--\n",
        nullptr, &errors);
    EXPECT_EQ(text, "amy@example.com sent an email to an unknown address.\n");
    EXPECT_NE(errors.find("m.eml: the multipart message has no text/plain or text/html body; only its header is "
                          "read\n"),
              std::string::npos)
        << errors;
    // The same string is passed again. ReadEmail assigns it anew, so the check after this one sees
    // only the second read, in which nothing is told.
    EXPECT_EQ(ReadEmail("Content-Disposition: attachment; filename=a.txt\n\nattachedword\n", nullptr, &errors), ".\n");
    EXPECT_EQ(errors, "");
}

TEST(TSEmailParser, MissingFileFails) {
    ScratchDirectory dir("ts_email");
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("gone.eml"), "gone.eml", {});
    // The input file is built outside MessageOf, so a missing file has to fail at the first
    // NextIndex, not at construction. The exception names the call, while the path stands in the
    // log.
    EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos);
    EXPECT_NE(log.Text().find("Failed to open e-mail file " + dir.file("gone.eml")), std::string::npos);
}

// What Python's email package (compat32, so that header values stay as
// written) makes of a message, walked by the parser's rules: per message (the
// file's, then each enclosed message/rfc822 that is not an attachment) an
// "S" line with From, To, Cc, Bcc (every field, read by getaddresses, each
// address "Name <address>" with the name quoted as formataddr quotes it) and
// Subject, encoded words decoded (an unknown charset as UTF-8, else
// windows-1252); then "T" lines with the texts that follow it: all inline
// text/plain parts, or without one the first text/html part as text, a
// multipart that Python leaves undivided as one text, in the order of the
// parts; an enclosed message's own body only when it is text. Containers
// nested 32 levels deep or more are not walked.
const std::string kPythonWalkDefinitions = kPythonShared + R"PY(
import re, sys
from email import policy
from email.header import decode_header
from email.parser import BytesParser
from email.utils import getaddresses

BOUND = 32


def decoded(raw):
    out = []
    for chunk, charset in decode_header(raw):
        if isinstance(chunk, str):
            out.append(chunk)
            continue
        try:
            out.append(chunk.decode(charset or "ascii"))
        except LookupError:
            try:
                out.append(chunk.decode("utf-8"))
            except UnicodeDecodeError:
                out.append(chunk.decode("cp1252", "replace"))
    return "".join(out)

def addresses(msg, name):
    out = []
    for value in msg.get_all(name) or []:
        try:
            pairs = getaddresses([value], strict=False)
        except TypeError:
            pairs = getaddresses([value])
        for display, address in pairs:
            if not address and not display: continue
            if not display:
                out.append(address)
                continue
            quote = '"' if re.search(r'[][\\()<>@,:;".]', display) else ""
            display = re.sub(r'([\\"])', r'\\\1', display)
            # A name before an empty address ("MAILER DAEMON <>") alone.
            out.append(quote + display + quote + (" <" + address + ">" if address else ""))
    return decoded(", ".join(out))

def sentence(msg):
    fields = [addresses(msg, n) for n in ("From", "To", "Cc", "Bcc")] + [decoded(msg["Subject"] or "")]
    print("S", " ".join(hx(f) or "-" for f in fields))

def text(part, html):
    data = part.get_payload(decode=True) or b""
    charset = part.get_content_charset() or "utf-8"
    try:
        t = data.decode(charset)
    except (LookupError, UnicodeDecodeError):
        t = data.decode("utf-8", "replace")
    if html:
        parser = Text()
        parser.feed(t)
        parser.close()
        t = " ".join(parser.out)
    print("T", hx(t) or "-")

def attachment(p): return p.get_content_disposition() == "attachment"
def undivided(p): return p.get_content_maintype() == "multipart" and not p.is_multipart()
def multipart(p): return p.get_content_maintype() == "multipart" and p.is_multipart()

def has_plain(m, level):
    if level >= BOUND: return False
    for p in m.get_payload():
        if attachment(p): continue
        if p.get_content_type() == "text/plain" or undivided(p): return True
        if multipart(p) and has_plain(p, level + 1): return True
    return False

def enclosed(m, level):
    if level >= BOUND: return
    inner = m.get_payload(0)
    sentence(inner)
    content(inner, level + 1)

def parts(m, kind, state, level):
    if level >= BOUND: return
    for p in m.get_payload():
        if attachment(p): continue
        if undivided(p):
            if kind == "plain": text(p, False)
        elif multipart(p):
            parts(p, kind, state, level + 1)
        elif p.get_content_type() == "message/rfc822":
            enclosed(p, level + 1)
        elif p.get_content_type() == "text/" + kind and not state["html"]:
            text(p, kind == "html")
            state["html"] = kind == "html"

def content(m, level):
    if undivided(m):
        text(m, False)
    elif multipart(m):
        parts(m, "plain" if has_plain(m, level) else "html", {"html": False}, level)
    elif m.get_content_type() == "message/rfc822":
        enclosed(m, level)
    elif not attachment(m) and (level == 0 or m.get_content_type() in ("text/plain", "text/html")):
        text(m, m.get_content_type() == "text/html")

)PY";
// Kept apart from the definitions so that a test can place further definitions between the two.
// The recursion limit is raised because deeply nested messages are parsed and walked recursively.
const std::string kPythonWalkMain = R"PY(
sys.setrecursionlimit(10000)
with open(sys.argv[1], "rb") as f:
    msg = BytesParser(policy=policy.compat32).parse(f)
sentence(msg)
content(msg, 0)
)PY";

// Strings at namespace scope are initialised from top to bottom within a file, so the pieces must
// stay above this line.
const std::string kPythonWalk = kPythonWalkDefinitions + kPythonWalkMain;

// The text Python's walk gives: each sentence by the parser's rules, then
// the texts after it; `script` is the walk or a variant of it.
std::string PythonWalk(const std::string& path, const std::string& script = kPythonWalk) {
    // Stays empty when the script prints no usable line. Callers assert that it is not empty, so a
    // failed Python run cannot pass for an empty message.
    std::string expected;
    for (const std::string& line : test_support::outputLines(test_support::runPython(script, {path}))) {
        const std::vector<std::string> fields = Words(line);
        if (fields.empty()) continue;
        std::vector<std::string> values;
        // "-" stands for an empty field. Printed as nothing, it would vanish when the line is
        // split into words and the count of five would fail. "S 61 - - - -" gives "a" and four
        // empty strings.
        for (std::size_t i = 1; i < fields.size(); ++i) values.push_back(fields[i] == "-" ? "" : FromHex(fields[i]));
        // Lines with an unexpected tag or count are skipped, which then shows up as a difference
        // in the texts.
        if (fields[0] == "S" && values.size() == 5) expected += Sentence(values) + "\n";
        if (fields[0] == "T" && values.size() == 1) expected += values[0] + "\n";
    }
    return expected;
}

// `depth` multiparts nested in each other, each with a plain part naming its
// level after its inner multipart.
std::string Nested(unsigned depth) {
    // The first Content-Type field written below still belongs to this header. For depth 2 the
    // message opens b0, then b1, holds innermostword, then adds level1word and closes b1, then
    // adds level0word and closes b0.
    std::string message = "From: amy@example.com\nSubject: deep\n";
    for (unsigned level = 0; level < depth; ++level)
        message += "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(level) + "\"\n\n--b" +
                   std::to_string(level) + "\n";
    message += "Content-Type: text/plain\n\ninnermostword\n";
    // Compares before it decrements, so the body sees depth - 1 down to 0 and the unsigned counter
    // does not wrap while it is in use. Counting down closes the innermost multipart first.
    for (unsigned level = depth; level-- > 0;)
        message += "--b" + std::to_string(level) + "\nContent-Type: text/plain\n\nlevel" + std::to_string(level) +
                   "word\n--b" + std::to_string(level) + "--\n";
    return message;
}

// `depth` messages, each enclosing the next.
std::string Enclosing(unsigned depth) {
    std::string message;
    // Each round writes a complete header whose body is the next message. The last message follows
    // after the loop, so a depth of 40 gives 41 messages in all.
    for (unsigned level = 0; level < depth; ++level)
        message += "From: sender" + std::to_string(level) + "@example.com\nContent-Type: message/rfc822\n\n";
    return message + "From: last@example.com\n\ninnermostword\n";
}

// Each message reads as Python's email package parses it, walked by the
// parser's rules: enclosed messages in their places, mailbox lines,
// addresses, boundaries that are missing, unused, long or left open, and
// encoded words in charsets nobody knows. Standard error tells what is not
// read as written.
TEST(TSEmailParser, StructuresReadAsPythonWalksThem) {
    // Used by both the inline forward and the delivery report. Its own transfer encoding must be
    // applied to the enclosed message alone, not to the message around it.
    const std::string forwarded = "From: Carl <carl@example.org>\nTo: ann@example.org\nSubject: plans\n"
                                  "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable"
                                  "\n\nThe harbour trip is on Friday, caf=C3=A9 after.\n";
    // An enclosed message marked as an attachment must be passed over completely, so neither its
    // header sentence nor its body may appear.
    const std::string attachedMessage = "--outer\nContent-Type: message/rfc822\n"
                                        "Content-Disposition: attachment; filename=\"old.eml\"\n\n"
                                        "From: dan@example.org\nSubject: attachedword\n\nattachedword body\n";
    // Longer than the 70 characters RFC 2046 allows, as the next one is by far. Both must be
    // compared over their full length.
    const std::string b100(100, 'q');
    const std::string b5000(5000, 'r');
    // In the digest the first part has no Content-Type and therefore counts as an enclosed
    // message. A delimiter must match the whole line, so "--abcdef" does not end the part bounded
    // by "abc", nor does "--abc" end the one bounded by "ab". A multipart left open ends at the
    // delimiter of the one around it. The two cases with depth 40 go past the bound of 32.
    const struct Case {
        const char* name;
        std::string message;
        const char* told;  // on standard error, after "<path>: "; empty when nothing is
    } cases[] = {
        {"inline forward",
         "From: Ann <ann@example.org>\nTo: bob@example.org\nSubject: Fwd: plans\nMIME-Version: 1.0\n"
         "Content-Type: multipart/mixed; boundary=\"outer\"\n\n--outer\nContent-Type: text/plain; charset=utf-8\n\n"
         "See the note below.\n--outer\nContent-Type: message/rfc822\nContent-Disposition: inline\n\n" +
             forwarded + attachedMessage + "--outer--\n",
         ""},
        {"digest",
         "From: list@example.org\nTo: ann@example.org\nSubject: Digest 12\nMIME-Version: 1.0\n"
         "Content-Type: multipart/mixed; boundary=\"top\"\n\n--top\nContent-Type: text/plain\n\n"
         "Today's topics: boats, trains.\n--top\nContent-Type: multipart/digest; boundary=\"dig\"\n\n"
         "--dig\n\nFrom: eve@example.org\nSubject: boats\n\nSailing boats are back.\n"
         "--dig\nContent-Type: message/rfc822\n\nFrom: fay@example.org\nSubject: trains\n"
         "Content-Type: multipart/alternative; boundary=\"alt\"\n\n--alt\nContent-Type: text/plain\n\n"
         "Night trains run again.\n--alt\nContent-Type: text/html\n\n<p>htmlword</p>\n--alt--\n--dig--\n"
         "--top--\n",
         ""},
        {"delivery report",
         "From: MAILER-DAEMON@example.org (Mail Delivery System)\nTo: ann@example.org\n"
         "Subject: Undelivered Mail Returned to Sender\nContent-Type: multipart/report; "
         "report-type=delivery-status; boundary=\"rep\"\n\n--rep\nContent-Type: text/plain\n\n"
         "Your message could not be delivered to gus.\n--rep\nContent-Type: message/delivery-status\n\n"
         "Reporting-MTA: dns; example.org\n\nFinal-Recipient: rfc822; gus@example.net\nAction: failed\n"
         "--rep\nContent-Type: message/rfc822\n\n" +
             forwarded + "--rep--\n",
         ""},
        {"a leading mbox From line",
         "From amy@example.org Mon Jan  1 00:00:00 2024\nFrom: amy@example.org\nTo: bob@example.org\n"
         "Subject: tea\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
         "Cr=c3=a8me and tea at five.\n",
         ""},
        {"local addresses, comment names and two Cc fields",
         "From: root (Cron Daemon)\nTo: root\nCc: ops@example.org\nCc: Bea <bea@example.org>, backup\n"
         "Subject: cron job\n\nThe backup ran.\n",
         ""},
        {"groups, quoted names, routes and an empty group",
         "From: \"Doe, John\" <john@example.org>\nTo: team: amy@example.org, Bob Q. Public <bob@example.org>;, "
         "<@relay.example.org:cid@example.org>\nCc: nobody:\nBcc: Pete(A nice \\) chap) "
         "<pete(his account)@silly.example(his host)>\n\nHello.\n",
         ""},
        {"a missing boundary", "From: amy@example.org\nContent-Type: multipart/mixed\n\nfirst words\n--x\nmore words\n",
         ""},
        {"a boundary that never occurs",
         "From: amy@example.org\nContent-Type: multipart/mixed; boundary=\"zz\"\n\nfirst words\n--x\nmore words\n", ""},
        {"a 100-character boundary",
         "From: amy@example.org\nContent-Type: multipart/mixed;\n boundary=\"" + b100 + "\"\n\n--" + b100 +
             "\nContent-Type: text/plain\n\nlongboundaryword\n--" + b100 + "--\n",
         ""},
        {"a 5000-character boundary",
         "From: amy@example.org\nContent-Type: multipart/mixed; boundary=" + b5000 + "\n\n--" + b5000 +
             "\nContent-Type: text/plain\n\nfirstpartword\n--" + b5000 + "\nContent-Type: text/plain\n\n"
             "secondpartword\n--" + b5000 + "--\n",
         ""},
        {"boundaries that start other lines",
         "From: amy@example.org\nContent-Type: multipart/mixed; boundary=\"ab\"\n\n--ab\n"
         "Content-Type: multipart/alternative; boundary=\"abc\"\n\n--abc\nContent-Type: text/plain\n\n"
         "--abcdef is no delimiter\ninnerword\n--abc--\n--ab\nContent-Type: text/plain\n\n"
         "--ab and more is text\nouterword\n--ab--\n",
         ""},
        {"an inner multipart left open",
         "From: amy@example.org\nContent-Type: multipart/mixed; boundary=A\n\n--A\n"
         "Content-Type: multipart/alternative; boundary=B\n\n--B\nContent-Type: text/plain\n\ninnerword\n--A\n"
         "Content-Type: text/plain\n\nsecondword\n--A\nContent-Type: text/plain\n\nthirdword\n--A--\n",
         ""},
        {"encoded words in an unknown charset, B and Q",
         "From: =?x-unknown?Q?J=C3=BCrgen?= <j@example.org>\nSubject: =?x-unknown?B?R3LDvMOfZQ==?= and "
         "=?x-unknown?Q?caf=E9?=\n\nHello.\n",
         "header words in the unknown charset \"x-unknown\" are read as UTF-8, or as windows-1252 where they are "
         "not UTF-8"},
        {"nesting past the bound", Nested(40), "parts nested more than 32 levels deep are not read (the first near line"},
        {"enclosed messages past the bound", Enclosing(40),
         "parts nested more than 32 levels deep are not read (the first near line"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir("ts_email");
        dir.write("m.eml", c.message);
        // Python reads this test's copy of the message. ReadEmail then writes the same bytes to a
        // directory of its own.
        const std::string expected = PythonWalk(dir.file("m.eml"));
        ASSERT_FALSE(expected.empty()) << c.name;
        std::string errors;
        const std::string text = ReadEmail(c.message, nullptr, &errors);
        EXPECT_EQ(Words(text), Words(expected)) << c.name << "\n" << text << "\n-- Python:\n" << expected;
        EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << c.name << "\n" << text;
        // A message that is read as written must leave standard error completely empty, not merely
        // without the known texts.
        if (*c.told == '\0') {
            EXPECT_EQ(errors, "") << c.name;
        } else {
            // The slash comes from the directory in front, so this checks that the message names
            // the file by its path. The text is matched only as a beginning, since the nesting
            // message goes on with a line number.
            EXPECT_NE(errors.find("/m.eml: " + std::string(c.told)), std::string::npos) << c.name << "\n" << errors;
            // One line in all. The case with the unknown charset uses it in From and in Subject
            // and must still be told once.
            EXPECT_EQ(Occurrences(errors, "\n"), 1u) << c.name << "\n" << errors;
        }
    }
}

// A header field longer than 1 MiB, with its folded lines, is cut to that
// length and the log says so once; the fields after it still read.
TEST(TSEmailParser, LongHeaderFieldsAreCut) {
    const std::size_t limit = std::size_t(1) << 20;
    // The length puts the cut inside the folded line rather than in this one, so the test covers
    // the joining of the two lines as well as the cut.
    const std::string first(limit - 100, 's');
    std::string log;
    const std::string text =
        ReadEmail("Subject: " + first + "\n " + std::string(1000, 'y') + "\nTo: bob@example.com\n\nbody words\n", &log);
    // "Subject: " and the first line take limit - 91 bytes; of the folded
    // line, its blank and 90 letters remain, joined by one blank.
    EXPECT_EQ(text, "bob@example.com received an email from an unknown address, with a subject of " + first + " " +
                        std::string(90, 'y') + ".\nbody words\n");
    EXPECT_EQ(Occurrences(log, "m.eml: header fields longer than 1 MiB are cut to that length\n"), 1u);
}

// Through the program, what is not read as written is told once on standard
// error, naming the file.
TEST(TSEmailParser, TheProgramTellsWhatIsNotReadAsWritten) {
    ScratchDirectory dir("ts_email");
    // Deeper than the bound of 32, so the first of the two messages is due.
    std::string message = Nested(36);
    // Placed before the subject, which Nested writes as a fixed text, so the new field falls
    // inside the outermost header. It causes the second message.
    message.insert(message.find("Subject: deep"), "To: =?x-unknown?Q?caf=E9?= <cafe@example.org>\n");
    dir.write("deep.eml", message);
    dir.write("settings.xml",
              "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>out</Directory><InputFiles>"
              "<InputFile>deep.eml</InputFile></InputFiles></Output><Settings><GenerateNetworkType>semantic"
              "</GenerateNetworkType><LanguageDetection><DetectLanguages>false</DetectLanguages>"
              "</LanguageDetection></Settings></Tessarin>\n");
    // The settings name the input and the output directory by relative paths, so the program must
    // run in the scratch directory.
    const test_support::ProcessRun run = test_support::runProcess(TESSARIN_PATH, {"settings.xml"}, dir.path.string());
    // The status expected from a run of this kind is 1, not 0. TheProgramCutsBodiesPastTheBound
    // expects the same, even for its case in which nothing is told.
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    const std::string told[] = {
        "deep.eml: parts nested more than 32 levels deep are not read (the first near line",
        "deep.eml: header words in the unknown charset \"x-unknown\" are read as UTF-8, or as windows-1252 where "
        "they are not UTF-8\n",
    };
    for (const std::string& line : told) {
        // The path comes before the file name, so the search starts at the name. Exactly one
        // occurrence is allowed, however many parts or words cause the message.
        EXPECT_EQ(Occurrences(run.errors, line), 1u) << line << "\n" << run.errors;
        EXPECT_NE(run.output.find(line), std::string::npos) << line;  // and in the log
    }
    // Together with the two single occurrences above, this rules out any third message.
    EXPECT_EQ(Occurrences(run.errors, "\n"), 2u) << run.errors;
}

// Messages as mail clients write them, made here by Python's email (Python's
// own test-suite messages 33, 42 and 43 copied from its test data), each read
// as Python's email reads it and walked by the parser's rules.
const std::string kPythonClients = R"PY(
import binascii, os, sys
from email import policy
from email.encoders import encode_noop
from email.message import EmailMessage, Message
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

out = sys.argv[1]
def write(name, msg):
    with open(os.path.join(out, name + ".eml"), "wb") as f:
        f.write(msg.as_bytes())

def head(m, subject):
    m["From"] = "Uma Vogt <uma@example.org>"
    m["To"] = "ole@example.org"
    m["Subject"] = subject
    return m

def uu(data):
    lines = ["begin 644 notes.txt"]
    for i in range(0, len(data), 45):
        lines.append(binascii.b2a_uu(data[i:i + 45]).decode("ascii").rstrip("\n"))
    return "\n".join(lines + ["`", "end", ""])

notes = ("Die Hafenerweiterung ist genehmigt: neue Kr\u00e4ne kommen im M\u00e4rz, "
         "the quay opens in June.\n").encode("utf-8") * 3

def uu_message(name, cte, payload):
    m = head(Message(), "uuencoded notes")
    m["Content-Type"] = 'text/plain; charset="utf-8"'
    m["Content-Transfer-Encoding"] = cte
    m.set_payload(payload)
    write(name, m)

for cte in ("x-uuencode", "x-uue", "uuencode", "uue"):
    uu_message("uu-" + cte, cte, uu(notes))
uu_message("uu-without-end", "x-uuencode", uu(notes)[:-len("`\nend\n")])
uu_message("uu-without-begin", "x-uuencode", "these lines are no uuencode\nplainword stays\n")
uu_message("uu-illegal", "x-uuencode", "begin 644 x\nM" + "~" * 20 + "\x7f" * 40 + "\nend\n")
m = head(MIMEMultipart("mixed"), "uuencoded part")
m.attach(MIMEText("The notes follow.\n"))
part = Message()
part["Content-Type"] = "text/plain"
part["Content-Transfer-Encoding"] = "uue"
part.set_payload(uu(b"second part words, uuencoded\n"))
m.attach(part)
write("uu-part", m)

# A boundary the default policy writes as RFC 2231 continuations.
fold = policy.default.clone(max_line_length=40)
m = head(EmailMessage(policy=fold), "continued boundary")
m.make_mixed()
for text in ("first part words", "zweiter Teil: caf\u00e9 cr\u00e8me"):
    p = EmailMessage(policy=fold)
    p.set_content(text + "\n", charset="iso-8859-1", cte="quoted-printable")
    m.attach(p)
m.set_param("boundary", "cont-" + "x" * 50 + "-end", charset="us-ascii")
write("rfc2231-continued", m)

# A starred charset and one continued without a charset of its own.
m = head(MIMEMultipart("mixed"), "starred charsets")
for header, text in (("text/plain; charset*=us-ascii''iso-8859-1", "caf\u00e9 au lait"),
                     ("text/plain; charset*0*=''iso-8859; charset*1*=-15", "\u00e0 vous, 5 \u20ac")):
    p = Message()
    p["Content-Type"] = header
    p["Content-Transfer-Encoding"] = "quoted-printable"
    import quopri
    p.set_payload(quopri.encodestring(text.encode("iso-8859-15")).decode("ascii") + "\n")
    m.attach(p)
write("rfc2231-charsets", m)

# A part without header lines.
m = head(MIMEMultipart("mixed"), "bare part")
bare = Message()
bare.set_payload("Stuff in a part without headers\n")
m.attach(bare)
m.attach(MIMEText("second part words\n"))
write("no-header-part", m)

# A name before an empty address.
m = Message()
m["From"] = "MAILER DAEMON <>"
m["To"] = "<webmaster@example.org>"
m["Subject"] = "Returned mail"
m.set_payload("The message was not delivered.\n")
write("empty-address", m)

# PGP/MIME encrypted.
m = head(MIMEMultipart("encrypted", protocol="application/pgp-encrypted"), "secret plans")
m.attach(MIMEApplication(b"Version: 1\n", "pgp-encrypted", encode_noop))
m.attach(MIMEApplication(b"-----BEGIN PGP MESSAGE-----\n\nhQEMA0secretword\n-----END PGP MESSAGE-----\n",
                         "octet-stream", encode_noop))
write("pgp-encrypted", m)

# One piece of a message its sender split: Python reads the outer header.
m = head(Message(), "split report")
m["Content-Type"] = 'message/partial; number=1; total=2; id="split@example.org"'
m.set_payload("Date: Mon, 2 Mar 2026 09:00:00 +0900\nContent-Type: text/plain; charset=utf-8\n"
              "Message-ID: <inner@example.org>\n\nThe first half of the harbour report.\n")
write("message-partial", m)

# S/MIME encrypted, then clear-signed: the signed layer is the encrypted
# entity, marked an attachment as mail programs write it.
m = head(MIMEMultipart("signed", protocol="application/pkcs7-signature", micalg="sha-256"), "layered note")
enc = MIMEApplication(b"0\x80\x06\x09secretword", "pkcs7-mime", smime_type="enveloped-data", name="smime.p7m")
enc.add_header("Content-Disposition", "attachment", filename="smime.p7m")
m.attach(enc)
sig = MIMEApplication(b"0\x80signature", "pkcs7-signature", name="smime.p7s")
sig.add_header("Content-Disposition", "attachment", filename="smime.p7s")
m.attach(sig)
write("encrypted-then-signed", m)
)PY";

// One Python run creates the messages, then a second script walks each of them as the reference.
// Every message is judged on three things: its words, what is told on standard error and, where
// given, what the log says.
TEST(TSEmailParser, ClientMessagesReadAsPythonReadsThem) {
    ScratchDirectory dir("ts_email_clients");
    // The names in the table below are those write() uses in the script. The four spellings of the
    // uuencode transfer encoding make names such as uu-x-uue.eml.
    test_support::runPython(kPythonClients, {dir.path.string()});
    const std::string data = std::string(VELK_SOURCE_DIR) + "/testdata/tessarin/mail/";
    const std::string encrypted = "the message body is encrypted (PGP); only its header is read";
    // This text goes to the log only. The two rows that use it leave the text for standard error
    // empty, which demands that nothing is told there.
    const std::string kept = "a uuencoded body does not decode; it is read as it stands";
    const std::string split = "the message is part 1 of 2 of a message its sender split; only its header is read";
    const std::string smime = "the message body is encrypted (S/MIME); only its header is read";
    const struct Case {
        std::string file;
        std::string told;    // on standard error after "<path>: "; empty when nothing is
        std::string logged;  // in the log after "<path>: "; empty when not checked
    } cases[] = {
        {dir.file("uu-x-uuencode.eml"), "", ""},
        {dir.file("uu-x-uue.eml"), "", ""},
        {dir.file("uu-uuencode.eml"), "", ""},
        {dir.file("uu-uue.eml"), "", ""},
        {dir.file("uu-without-end.eml"), "", ""},
        {dir.file("uu-without-begin.eml"), "", kept},
        {dir.file("uu-illegal.eml"), "", kept},
        {dir.file("uu-part.eml"), "", ""},
        {dir.file("rfc2231-continued.eml"), "", ""},
        {dir.file("rfc2231-charsets.eml"), "", ""},
        {dir.file("no-header-part.eml"), "", ""},
        {dir.file("empty-address.eml"), "", ""},
        {dir.file("pgp-encrypted.eml"), encrypted, ""},
        {dir.file("message-partial.eml"), split, ""},
        {dir.file("encrypted-then-signed.eml"), smime, ""},
        {data + "msg_33.txt", "", ""},  // boundary*= and charset*= (RFC 2231)
        {data + "msg_42.txt", "", ""},  // a part that begins with a blank line
        {data + "msg_43.txt", "", ""},  // From: MAILER DAEMON <>
    };
    for (const Case& c : cases) {
        const std::string expected = PythonWalk(c.file);
        ASSERT_FALSE(expected.empty()) << c.file;
        std::string log;
        std::string errors;
        // The content goes through ReadEmail, which stores it as m.eml. So the .txt messages get
        // the extension of an e-mail too, and the path in each message ends in /m.eml whatever the
        // source was called.
        const std::string text = ReadEmail(test_support::readWholeFile(c.file), &log, &errors);
        EXPECT_EQ(Words(text), Words(expected)) << c.file << "\n" << text << "\n-- Python:\n" << expected;
        EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << c.file << "\n" << text;
        if (c.told.empty()) {
            EXPECT_EQ(errors, "") << c.file;
        } else {
            // Includes the line end, so the message must end exactly here, unlike the beginnings
            // matched in StructuresReadAsPythonWalksThem.
            EXPECT_NE(errors.find("/m.eml: " + c.told + "\n"), std::string::npos) << c.file << "\n" << errors;
            EXPECT_EQ(Occurrences(errors, "\n"), 1u) << c.file << "\n" << errors;
        }
        if (!c.logged.empty()) {
            EXPECT_NE(log.find("/m.eml: " + c.logged + "\n"), std::string::npos) << c.file;
        }
    }
}

// Parameters as Python's email reads them (get_param, then
// collapse_rfc2231_value), where the two agree; a starred value before a
// plain one, where Python takes the first it meets; encoded words inside
// quotes, as Python's default policy decodes them.
TEST(TSEmailParser, ParametersReadAsPythonReadsThem) {
    // Pairs of a field value and the parameter wanted. Numbered sections are joined by number, not
    // in the order written, and a star at the end marks percent-encoded text, whose first section
    // starts with a charset and a language. So name*1*=b%2Dc with name*0*=us-ascii'en'a gives
    // "ab-c". Names ignore case, and an incomplete escape such as a final %2 has to come out as
    // Python has it.
    const std::vector<std::pair<std::string, std::string>> asPython = {
        {"multipart/mixed; boundary=\"simple one\"", "boundary"},
        {"multipart/mixed; BOUNDARY=plain ; other=x", "boundary"},
        {"multipart/signed; boundary*=\"ansi-x3.4-1968''EeQfGwPcQSOJBaQU\"", "boundary"},
        {"text/plain; name*0*=utf-8''%C3%A9t; name*1*=%C3%A9.txt; name*2=\" x y\"", "name"},
        {"text/plain; name*1*=b%2Dc; name*0*=us-ascii'en'a", "name"},
        {"text/plain; name*0=\"no \"; name*1=\"charset\"", "name"},
        {"text/plain; name*=iso-8859-1''caf%E9%2", "name"},
        {"text/plain; name*=''%41bc", "name"},
        {"text/plain; a=\"x;y\"; name=\"q\\\"uo\\\\te\"", "name"},
        {"text/plain; charset*=us-ascii''iso-8859-1", "charset"},
        {"text/plain; format=flowed;; delsp=yes", "delsp"},
        {"text/plain; charset=utf-8", "name"},
        // Section numbers of any length, leading zeros dropped.
        {"multipart/mixed; boundary*" + std::string(40, '0') + "=\"ab\"; boundary*1=\"cd\"", "boundary"},
        {"multipart/mixed; boundary*1=\"cd\"; boundary*" + std::string(20, '0') + "2=\"ef\"; boundary*0=ab",
         "boundary"},
    };
    std::string script = "import sys\nfrom email.message import Message\nfrom email.utils import "
                         "collapse_rfc2231_value\ncases = [\n";
    // The value travels as hex, so its quotes and backslashes need no escaping inside the Python
    // source.
    for (const auto& c : asPython) script += "  (bytes.fromhex('" + test::Hex(c.first) + "'), '" + c.second + "'),\n";
    // Prints "-" for an absent parameter and "=" for a present but empty one. An empty hex string
    // would otherwise leave a blank line and lose the difference.
    script += "]\nfor value, name in cases:\n    m = Message()\n    m['Content-Type'] = value.decode()\n"
              "    v = m.get_param(name)\n    print('-' if v is None else collapse_rfc2231_value(v).encode().hex() "
              "or '=')\n";
    const std::vector<std::string> lines = test_support::outputLines(test_support::runPython(script));
    // The lines are matched to the cases by index, so a missing one must stop the test before the
    // loop.
    ASSERT_EQ(lines.size(), asPython.size());
    for (std::size_t i = 0; i < asPython.size(); ++i) {
        bool found = false;
        const std::string value = TS_EmailStructure::Parameter(asPython[i].first, asPython[i].second, &found);
        // Absent and empty both give an empty value. Only the flag tells them apart.
        EXPECT_EQ(found, lines[i] != "-") << asPython[i].first;
        EXPECT_EQ(value, lines[i] == "-" || lines[i] == "=" ? "" : FromHex(lines[i])) << asPython[i].first;
    }
    // Expected values written out by hand, for fields on which Python's answer is no reference.
    // The last two rows differ only in the quotes: an encoded word is decoded inside them and left
    // as written without them.
    const struct Case {
        const char* field;
        const char* name;
        const char* value;
    } handWorked[] = {
        // RFC 2231 continuations take the place of the plain value, in either order.
        {"multipart/mixed; boundary=\"plain\"; boundary*=us-ascii''starred", "boundary", "starred"},
        {"multipart/mixed; boundary*0*=''st; boundary*1=arred; boundary=plain", "boundary", "starred"},
        {"application/octet-stream; name=\"=?utf-8?B?c21pbWUucDdt?=\"", "name", "smime.p7m"},
        {"application/octet-stream; name==?utf-8?B?c21pbWUucDdt?=", "name", "=?utf-8?B?c21pbWUucDdt?="},
    };
    for (const Case& c : handWorked) EXPECT_EQ(TS_EmailStructure::Parameter(c.field, c.name), c.value) << c.field;
}

// format=flowed text unwrapped as RFC 3676 has it; the reference is an
// unwrap by the RFC written here in Python, since Python's email does not
// unwrap. Quote marks and the space-stuffing space are taken off first; a
// line ending in a space joins the next of the same quote depth, without
// that space when delsp=yes; "-- " is never flowed and starts a line.
const std::string kPythonFlowed = R"PY(
def unflow(t, delsp):
    out, para = [], None
    lines = t.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for raw in lines:
        raw = raw[:-1] if raw.endswith("\r") else raw
        line = raw.lstrip(">")
        depth = len(raw) - len(line)
        if line.startswith(" "):
            line = line[1:]
        signature = line == "-- "
        flowed = line.endswith(" ") and not signature
        if flowed and delsp:
            line = line[:-1]
        if para is not None and (para[0] != depth or signature):
            out.append(para)
            para = None
        if para is None:
            para = [depth, ""]
        para[1] += line
        if not flowed:
            out.append(para)
            para = None
    if para is not None:
        out.append(para)
    return "".join(">" * d + (" " if d else "") + s + "\n" for d, s in out)

def text(part, html):
    data = part.get_payload(decode=True) or b""
    t = data.decode(part.get_content_charset() or "utf-8")
    if part.get_content_type() == "text/plain" and (part.get_param("format") or "").lower() == "flowed":
        t = unflow(t, (part.get_param("delsp") or "").lower() == "yes")
    print("T", hx(t) or "-")
)PY";

TEST(TSEmailParser, FlowedTextIsUnwrappedAsRfc3676Says) {
    // Ends without the blank line, so each case adds its own Content-Type field to the same
    // header.
    const std::string header = "From: Uma <uma@example.org>\nTo: ole@example.org\nSubject: flowed\n";
    // In the third case the first two lines decode to "> Wir bauen den Kai " and "> weiter.".
    // Without quote mark, stuffing and the trailing blank they join to "Kaiweiter.". The line
    // quoted twice also ends in a blank, but the next one has another depth, so it is not joined.
    // The stuffed lines lose only the one blank in front, and "-- " stands alone after a line that
    // wanted to flow on.
    const struct Case {
        const char* name;
        std::string message;
        const char* word;  // a word that only the unwrap gives; empty when none
    } cases[] = {
        {"delsp=yes joins a long word",
         header + "Content-Type: text/plain; charset=utf-8; format=flowed; delsp=yes\n\n"
                  "Die Hafenerweiterungs \ngenehmigung ist erteilt, die Kr\xC3\xA4ne \nkommen im M\xC3\xA4rz.\n",
         "Hafenerweiterungsgenehmigung"},
        {"delsp=no keeps the space",
         header + "Content-Type: text/plain; format=Flowed\n\nThe quay opens \nin June. \nSee you there.\n", ""},
        {"quote depths, stuffing and a signature",
         header + "Content-Type: text/plain; charset=us-ascii; format=flowed; DelSp=Yes\n"
                  "Content-Transfer-Encoding: quoted-printable\n\n"
                  "> Wir bau=\nen den Kai=20\n> weiter.\n>> Der alte Hafen=20\n> bleibt.\n"
                  " From the start, stuffed=20\n and joined.\nown words=20\n--=20\nUma Vogt\n",
         "Kaiweiter."},
        {"a flowed line at the end", header + "Content-Type: text/plain; format=flowed\n\nlast line \n", ""},
        {"inside a multipart with an HTML alternative",
         header + "Content-Type: multipart/alternative; boundary=alt\n\n--alt\n"
                  "Content-Type: text/plain; format=flowed; delsp=yes\n\nGenehmigungs \nverfahren l\xC3\xA4uft.\n"
                  "--alt\nContent-Type: text/html\n\n<p>Genehmigungsverfahren</p>\n--alt--\n",
         "Genehmigungsverfahren"},
    };
    // The order matters. The flowed script defines text() a second time, and Python looks the name
    // up when it is called, so the walk uses the later definition. The main part has to come last
    // because it starts the walk.
    const std::string script = kPythonWalkDefinitions + kPythonFlowed + kPythonWalkMain;
    for (const Case& c : cases) {
        ScratchDirectory dir("ts_email");
        dir.write("m.eml", c.message);
        const std::string expected = PythonWalk(dir.file("m.eml"), script);
        ASSERT_FALSE(expected.empty()) << c.name;
        const std::string text = ReadEmail(c.message);
        EXPECT_EQ(Words(text), Words(expected)) << c.name << "\n" << text << "\n-- reference:\n" << expected;
        // Looks for the joined word itself, so the result does not rest on the Python reference
        // alone.
        if (*c.word != '\0') {
            EXPECT_NE(text.find(c.word), std::string::npos) << c.name << "\n" << text;
        }
    }
}

// S/MIME as openssl writes it, with a throwaway key made here: an
// opaque-signed body (smime-type=signed-data, from openssl smime and
// openssl cms, or without the parameter) gives the signed entity's text, as
// Python's email reads that entity, after the header sentence; its signature
// is not checked. Enveloped data, a .p7m part holding it and a body that does
// not open are told; a clear-signed message reads as before.
TEST(TSEmailParser, SmimeBodiesAreReadOrTold) {
    // One directory for the whole test: key, certificate, entities and messages all refer to each
    // other by relative names.
    ScratchDirectory dir("ts_smime");
    // Runs in the scratch directory and reports a failed command together with both of its
    // outputs. It does not end the test, so later steps may fail as a consequence.
    const auto openssl = [&](const std::vector<std::string>& arguments) {
        const test_support::ProcessRun run = test_support::runProcess("/usr/bin/openssl", arguments, dir.path.string());
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
    };
    // A self-signed certificate, with -nodes leaving the key without a passphrase so that no
    // command waits for input. The same certificate later serves as signer and as recipient.
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=throwaway", "-days", "2", "-keyout",
             "key.pem", "-out", "cert.pem"});
    // Writes the two entities to be signed. MIME-Version is removed, leaving the header a body
    // part would have. These files are also walked by Python later, as the reference for the
    // signed text.
    test_support::runPython(R"PY(
import os, sys
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
plain = MIMEText("Signed harbour words: the crane arrives on Monday, caf\u00e9 after.\n", "plain", "utf-8")
alt = MIMEMultipart("alternative")
alt.attach(MIMEText("Plain alternative of the signed note.\n", "plain", "utf-8"))
alt.attach(MIMEText("<p>htmlword</p>\n", "html", "utf-8"))
for name, m in (("plain.txt", plain), ("alt.txt", alt)):
    del m["MIME-Version"]
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(m.as_bytes())
)PY",
                            {dir.path.string()});
    const std::vector<std::string> addresses = {"-from", "Uma <uma@example.org>", "-to", "ole@example.org",
                                                "-subject", "signed note"};
    // The addresses right after the command (encrypting ends with the certificate).
    const auto with = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin() + 1, addresses.begin(), addresses.end());
        return arguments;
    };
    // With -nodetach the entity is placed inside the signed body, so it can be read only by
    // opening that body. Without it, as for clear.eml below, the text stays readable beside a
    // separate signature.
    openssl(with({"smime", "-sign", "-nodetach", "-in", "plain.txt", "-signer", "cert.pem", "-inkey", "key.pem",
                  "-out", "opaque.eml"}));
    openssl(with({"cms", "-sign", "-nodetach", "-in", "alt.txt", "-signer", "cert.pem", "-inkey", "key.pem", "-out",
                  "cms.eml"}));
    openssl(with({"smime", "-sign", "-in", "plain.txt", "-signer", "cert.pem", "-inkey", "key.pem", "-out",
                  "clear.eml"}));
    openssl(with({"smime", "-encrypt", "-aes256", "-in", "plain.txt", "-out", "enveloped.eml", "cert.pem"}));
    openssl(with({"cms", "-encrypt", "-aes256", "-in", "plain.txt", "-out", "cms-enveloped.eml", "cert.pem"}));
    // A signed document rather than a signed MIME entity.
    dir.write("doc.pdf", "%PDF-1.4\n% pdfword, a signed file\n");
    // -binary keeps openssl from converting the line ends, so the document is signed as it is.
    openssl(with({"smime", "-sign", "-nodetach", "-binary", "-in", "doc.pdf", "-signer", "cert.pem", "-inkey",
                  "key.pem", "-out", "document.eml"}));
    // Replaces the first occurrence only. When the text is not found it reports a failure and
    // returns the input unchanged, since replace() with npos would throw.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string opaque = test_support::readWholeFile(dir.file("opaque.eml"));
    const std::string enveloped = test_support::readWholeFile(dir.file("enveloped.eml"));
    // Everything after the word base64 (6 characters), so it begins with the line ends that close
    // the header. The replacement for damaged data therefore starts with two line ends, and the
    // halved body keeps its own.
    const std::string body = opaque.substr(opaque.find("base64") + 6);
    const std::string encrypted = "the message body is encrypted (S/MIME); only its header is read";
    const std::string damaged = "the signed message body is damaged; only its header is read";
    // Two rows take away what the type says: signed data without smime-type must still open, and
    // enveloped data declared as application/octet-stream must still be recognised in a part named
    // smime.p7m. The signed document opens but holds no MIME entity, so nothing is read and
    // nothing is told. In the last row the part begins at Content-Disposition, which makes the
    // signed body an ordinary attachment beside the text.
    const struct Case {
        const char* name;
        std::string message;
        const char* entity;  // the signed entity's file; empty when nothing of the body is read
        std::string told;
    } cases[] = {
        {"opaque-signed by openssl smime", opaque, "plain.txt", ""},
        {"opaque-signed by openssl cms", test_support::readWholeFile(dir.file("cms.eml")), "alt.txt", ""},
        {"opaque-signed without smime-type", replaced(opaque, "smime-type=signed-data; ", ""), "plain.txt", ""},
        {"enveloped by openssl smime", enveloped, "", encrypted},
        {"enveloped by openssl cms", test_support::readWholeFile(dir.file("cms-enveloped.eml")), "", encrypted},
        {"enveloped data in a part named smime.p7m",
         replaced(enveloped, "application/x-pkcs7-mime; smime-type=enveloped-data;", "application/octet-stream;"), "",
         encrypted},
        {"signed-data that does not open", replaced(opaque, body, "\n\nbm90IGEgQ01TIGJvZHk=\n"), "", damaged},
        {"signed-data cut in half", replaced(opaque, body, body.substr(0, body.size() / 2) + "\n"), "", damaged},
        {"a signed document, not a MIME entity", test_support::readWholeFile(dir.file("document.eml")), "", ""},
        {"a signed document attached beside a text part",
         "From: Uma <uma@example.org>\nSubject: signed note attached\nContent-Type: multipart/mixed; boundary=m\n\n"
         "--m\nContent-Type: text/plain\n\nThe covering letter.\n--m\n" +
             opaque.substr(opaque.find("Content-Disposition")) + "\n--m--\n",
         "", ""},
    };
    for (const Case& c : cases) {
        dir.write("m.eml", c.message);
        // Python's walk does not open S/MIME bodies, so the text of a signed entity has to be
        // added from the entity's own file.
        std::string expected = PythonWalk(dir.file("m.eml"));
        ASSERT_FALSE(expected.empty()) << c.name;
        if (*c.entity != '\0') {
            // The entity has no header of its own: its walk starts with the empty sentence.
            const std::string inner = PythonWalk(dir.file(c.entity));
            // Checked before two characters are cut off, so that no real text is lost if the
            // entity ever gained a header.
            ASSERT_EQ(inner.compare(0, 2, ".\n"), 0) << inner;
            expected += inner.substr(2);
        }
        std::string errors;
        const std::string text = ReadEmail(c.message, nullptr, &errors);
        EXPECT_EQ(Words(text), Words(expected)) << c.name << "\n" << text << "\n-- Python:\n" << expected;
        // The subject of every message here contains these words, so the header sentence must
        // survive even where the body is refused.
        EXPECT_NE(text.find("signed note"), std::string::npos) << c.name << "\n" << text;
        if (c.told.empty()) {
            EXPECT_EQ(errors, "") << c.name;
        } else {
            // The whole line up to its end. Together with the count below, a damaged or encrypted
            // body gives this one message and no other.
            EXPECT_NE(errors.find("/m.eml: " + c.told + "\n"), std::string::npos) << c.name << "\n" << errors;
            EXPECT_EQ(Occurrences(errors, "\n"), 1u) << c.name << "\n" << errors;
        }
        // The HTML alternative lies inside the signed entity, so the choice of plain over HTML
        // must hold there too.
        EXPECT_EQ(text.find("htmlword"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("pdfword"), std::string::npos) << c.name;
    }
    // A clear-signed message reads as Python walks it: the text, not the signature.
    const std::string clear = test_support::readWholeFile(dir.file("clear.eml"));
    std::string errors;
    EXPECT_EQ(Words(ReadEmail(clear, nullptr, &errors)), Words(PythonWalk(dir.file("clear.eml"))));
    EXPECT_EQ(errors, "");
    // Signed entities inside signed entities, each a binary S/MIME entity
    // (DER without certificates, so the layers grow by a signature each):
    // 32 levels are read, one more is told as parts nested too deep are.
    std::string layer = "plain.txt";
    // layer names the input at the start of a round and the new message at its end, so each round
    // signs the result of the one before. Rounds 1 to 31 only build up the depth.
    for (int level = 1; level <= 33; ++level) {
        openssl({"cms", "-sign", "-nodetach", "-binary", "-nocerts", "-outform", "DER", "-in", layer, "-signer",
                 "cert.pem", "-inkey", "key.pem", "-out", "layer.der"});
        layer = "layer" + std::to_string(level) + ".txt";
        // Only the two layers that are read need a header of their own. The inner ones are bare
        // entities.
        const std::string head = level < 32 ? "" : "From: Uma <uma@example.org>\nSubject: signed note\n";
        dir.write(layer, head +
                             "Content-Type: application/pkcs7-mime; smime-type=signed-data; name=smime.p7m\n"
                             "Content-Transfer-Encoding: binary\n\n" +
                             test_support::readWholeFile(dir.file("layer.der")));
        if (level < 32) continue;
        // ReadEmail leaves the string alone when it returns early, so text from the previous round
        // must not remain.
        errors.clear();
        const std::string text = ReadEmail(test_support::readWholeFile(dir.file(layer)), nullptr, &errors);
        // The text at the centre proves that all 32 layers were opened.
        if (level == 32) {
            EXPECT_NE(text.find("crane arrives on Monday"), std::string::npos) << text;
            EXPECT_EQ(errors, "");
        } else {
            EXPECT_EQ(text.find("crane arrives on Monday"), std::string::npos) << text;
            // Compares everything from the file name to the end of the output, so nothing may
            // follow this line. Only the directory in front is left out. If the name is missing,
            // substr() throws and the test fails.
            EXPECT_EQ(errors.substr(errors.find("/m.eml: ")),
                      "/m.eml: parts nested more than 32 levels deep are not read (the first inside a signed body)\n");
        }
    }
}

// Through the program, with the bound on a message's body lowered to 1 MiB
// by the setting EmailBodyLimit (it is 64 MiB): the body lines of all parts,
// counted together as written, are cut at the bound, the parts before the
// cut read and the cut told once, naming the file. Under the bound nothing
// is told.
TEST(TSEmailParser, TheProgramCutsBodiesPastTheBound) {
    const std::string head = "From: amy@example.org\nTo: bob@example.org\nSubject: big\n";
    // Both pass 1 MiB near their middle.
    const std::string qpLine = std::string(600000, 'A') + "=41cutpartword" + std::string(600000, 'A') + "\n";
    // The 40000 lines come to 1148890 bytes, against 1048576 for 1 MiB, so the cut falls near
    // number 36540. Number 15000 lies well before it and 39999 after it.
    std::string manyLines;
    for (int i = 0; i < 40000; ++i) manyLines += "line" + std::to_string(i) + "word fills the body\n";
    // The words are compared as concept names in the finished network, not as text. In the last
    // case the cut comes inside the inner multipart, so the outer part after it must be lost as
    // well: the bound counts across all levels. The word at the middle of the long line is in
    // neither list.
    const struct Case {
        const char* name;
        std::string message;
        std::vector<std::string> read;     // concepts that are read
        std::vector<std::string> notRead;  // concepts past the cut
        bool cut;
    } cases[] = {
        {"a long quoted-printable line after a plain part",
         head + "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nfirstpartword here\n"
                "--b\nContent-Type: text/plain\nContent-Transfer-Encoding: quoted-printable\n\n" +
             qpLine + "--b\nContent-Type: text/plain\n\nlastpartword\n--b--\n",
         {"firstpartword"}, {"lastpartword"}, true},
        {"parts within the bound",
         head + "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nfirstpartword here\n"
                "--b\nContent-Type: text/plain\n\nlastpartword\n--b--\n",
         {"firstpartword", "lastpartword"}, {}, false},
        {"a single part of many lines", head + "\n" + manyLines, {"line0word", "line15000word"}, {"line39999word"},
         true},
        {"a cut inside a nested multipart",
         head + "Content-Type: multipart/mixed; boundary=outer\n\n--outer\nContent-Type: text/plain\n\n"
                "outerpartword\n--outer\nContent-Type: multipart/alternative; boundary=inner\n\n--inner\n"
                "Content-Type: text/plain\n\n" + manyLines + "--inner--\n--outer\nContent-Type: text/plain\n\n"
                "afterpartword\n--outer--\n",
         {"outerpartword", "line0word"}, {"line39999word", "afterpartword"}, true},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir("ts_email");
        dir.write("big.eml", c.message);
        // Each run has its own directory, so the network found below belongs to this case. The
        // network type set here gives the file its name, big.eml.semantic.xml.
        dir.write("settings.xml",
                  "<?xml version=\"1.0\"?>\n<Tessarin><Output><Directory>out</Directory><InputFiles>"
                  "<InputFile>big.eml</InputFile></InputFiles></Output><Settings><EmailBodyLimit>1</EmailBodyLimit>"
                  "<GenerateNetworkType>semantic</GenerateNetworkType><LanguageDetection><DetectLanguages>false"
                  "</DetectLanguages></LanguageDetection></Settings></Tessarin>\n");
        const test_support::ProcessRun run =
            test_support::runProcess(TESSARIN_PATH, {"settings.xml"}, dir.path.string());
        // 1 is expected for every case, cut or not, so the status does not show whether something
        // was cut.
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output << run.errors;
        const std::string told = "big.eml: its body parts pass 1 MiB (before transfer decoding); the rest is not read";
        // With its line end the message must be complete. It is expected once when the bound is
        // passed and not at all below it.
        EXPECT_EQ(Occurrences(run.errors, told + "\n"), c.cut ? 1u : 0u) << c.name << "\n" << run.errors;
        // No other message may appear either, so a body cut in the middle must not be told as
        // damaged as well.
        EXPECT_EQ(Occurrences(run.errors, "\n"), c.cut ? 1u : 0u) << c.name << "\n" << run.errors;
        if (c.cut) {
            EXPECT_NE(run.output.find(told), std::string::npos) << c.name;  // and in the log
        }
        std::string network;
        // Searched by file name through the whole output tree, so the test does not depend on the
        // directories the program creates below out.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path / "out"))
            if (entry.path().filename() == "big.eml.semantic.xml") network = test_support::readWholeFile(entry.path());
        ASSERT_FALSE(network.empty()) << c.name;
        // The quotes around the word make it match a whole id, not a piece of a longer one.
        for (const std::string& word : c.read)
            EXPECT_NE(network.find("id=\"" + word + "\""), std::string::npos) << c.name << ": " << word;
        for (const std::string& word : c.notRead)
            EXPECT_EQ(network.find("id=\"" + word + "\""), std::string::npos) << c.name << ": " << word;
    }
}

}  // namespace
