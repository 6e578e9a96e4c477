// The e-mail parser: header sentence, transfer decoding, charsets and parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessarin/ts_email_parser.h"
#include "tessarin/ts_if_profile.h"
#include "tessarin/ts_input_file.h"
#include "tessarin/ts_origin.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "ts_test_hex.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::ErrorCapture;
using halvorn::test::FromHex;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using test_support::ScratchDirectory;

namespace {

// The one text of the message file, through the input file as an engine reads it.
std::string ReadEmail(const std::string& message, std::string* logText = nullptr, std::string* errors = nullptr) {
    // The folder is declared before everything that uses it, so C++ destroys it last: the input
    // file and both captures are gone before the folder is.
    ScratchDirectory dir("ts_email");
    dir.write("m.eml", message);
    // Both captures hold only while this function runs, and their text goes with them, which is
    // why it is copied into logText and errors before the return. The log stream and the stream
    // for messages to the user are kept apart so a test can check either one.
    LogCapture log;
    ErrorCapture told;
    TS_InputFile file(TS_IFProfile(), dir.file("m.eml"), "m.eml", {});
    TS_InputText* text = file.NextIndex();
    EXPECT_NE(dynamic_cast<TS_EmailParser*>(file.Parser()), nullptr);
    // The marker equals no expected text, so a caller's comparison fails with a readable value
    // instead of a null pointer being followed here. On this path logText and errors keep whatever
    // they held.
    if (text == nullptr) return "<null>";
    EXPECT_EQ(text->_strings.size(), 1u);
    TS_InputString* s = text->_strings.at(0);
    // The text is copied out first, because the origin and the document reached through the same
    // string object are deleted further down.
    const std::string result = static_cast<std::string>(*s->_text);
    EXPECT_EQ(static_cast<std::string>(s->_origin->Name()), "Default Text");
    EXPECT_TRUE(s->_origin->_placeholder);
    // The document pointer is taken now, since s is not used again once NextIndex has been called.
    // The origin is deleted by this function, and its pointer is cleared so that no freed address
    // stays behind in s.
    TS_Document* document = s->_document;
    delete s->_origin;
    s->_origin = nullptr;
    // One message gives exactly one text. The second call checks that the end is stable: asking
    // again after a null must give null again, not start the file over.
    EXPECT_EQ(file.NextIndex(), nullptr);
    EXPECT_EQ(file.NextIndex(), nullptr);
    delete document;
    if (logText != nullptr) *logText = log.Text();
    if (errors != nullptr) *errors = told.Text();
    return result;
}

// Each row pairs a set of header fields with the sentence that must stand in front of the body.
// The sentence depends on which of From and To are present, and with no fields at all only the
// full stop and line break remain.
TEST(TSEmailParser, HeaderSentences) {
    struct Case {
        std::string headers;
        std::string sentence;
    };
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
    // Each non-empty header block ends with its own line break, so the added one forms the blank
    // line that closes the header. For the empty row the message simply starts with that blank
    // line.
    for (const Case& c : cases) EXPECT_EQ(ReadEmail(c.headers + "\nHello.\n"), c.sentence + "Hello.\n") << c.headers;
}

TEST(TSEmailParser, BodiesAreDecoded) {
    // Three quoted-printable rules at once: =C3=A9 becomes the two UTF-8 bytes of one letter, an
    // equals sign at the end of a line joins it to the next without a space, and =3D gives a
    // literal equals sign.
    EXPECT_EQ(ReadEmail("Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
                        "caf=C3=A9 soft=\nbreak a=3Db\n"),
              ".\ncaf\xC3\xA9 softbreak a=b\n");
    // The Latin-1 byte E9 must come out as the UTF-8 pair C3 A9, so the declared charset is
    // applied even where no transfer encoding is given.
    EXPECT_EQ(ReadEmail("Content-Type: text/plain; charset=iso-8859-1\n\ncaf\xE9\n"), ".\ncaf\xC3\xA9\n");
    // The encoded data holds no final line break, and the expected text has none either: the
    // parser must not add one.
    EXPECT_EQ(ReadEmail("Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\naGVsbG8gd29ybGQ=\n"),
              ".\nhello world");
}

TEST(TSEmailParser, MultipartKeepsThePlainText) {
    std::string log;
    const std::string text = ReadEmail(
        "From: amy@example.com\nTo: bob@example.com\nMIME-Version: 1.0\n"
        "Content-Type: multipart/alternative; boundary=\"XYZ\"\n\n"
        "preamble\n--XYZ\nContent-Type: text/plain; charset=utf-8\n\nplain words\n"
        "--XYZ\nContent-Type: text/html\n\n<p>html words</p>\n--XYZ--\n",
        &log);
    // Position 0 makes this a prefix check, so what follows the plain words is left open. There is
    // an empty line between sentence and body here, unlike in the single-part messages above.
    EXPECT_EQ(text.find("amy@example.com sent an email to bob@example.com.\n\nplain words"), 0u) << text;
    // The substring occurs in the second part's content type as well as in its words, so this
    // rules out both the part's body and its headers.
    EXPECT_EQ(text.find("html"), std::string::npos) << text;
    EXPECT_NE(log.find("************** MULTIPART ******************\n\n--XYZ--\n"), std::string::npos);
}

// The words of a text: runs between ASCII white space.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    // Only ASCII bytes are compared, and no byte of a multi-byte UTF-8 character is one of them,
    // so accented words are never cut. A no-break space does not separate words either.
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    // A word that runs to the end of the text has no white space after it to push it, so it is
    // added here; the check avoids an empty entry after trailing white space.
    if (!word.empty()) words.push_back(word);
    return words;
}

// What Python's email package (default policy) makes of a message: the
// decoded From, To, Cc, Bcc and Subject, the body that get_body(("plain",
// "html")) picks (an HTML body as the text HTMLParser gives, without head,
// style and script), and the attachments iter_attachments() lists. Each
// value as hex on its own line: "H", "B" (the body's kind, then its text) and
// "A" lines.
const char* const kPythonEmail = R"PY(
import re, sys
from email import policy
from email.parser import BytesParser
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

// The order of the headers is a contract between the script, which prints them in this order, and
// Sentence, which reads them by index.
struct PythonView {
    std::vector<std::string> headers;  // From, To, Cc, Bcc, Subject
    std::string kind;                  // plain, html or none
    std::string body;
    std::vector<std::string> attachments;
};

// Splitting on white space is enough because the values arrive as hex, so spaces and line breaks
// inside a header or body cannot break up the output lines.
PythonView PythonReads(const std::string& path) {
    PythonView view;
    for (const std::string& line : test_support::outputLines(test_support::runPython(kPythonEmail, {path}))) {
        std::vector<std::string> fields = Words(line);
        if (fields.empty()) continue;
        // An absent field is printed as an H with nothing behind it, which leaves one word on the
        // line. An empty string is still stored, so a message without Cc keeps Subject at index 4.
        if (fields[0] == "H") view.headers.push_back(fields.size() > 1 ? FromHex(fields[1]) : "");
        if (fields[0] == "B") {
            // The kind is required, so at() throws if it is missing. The third field may be
            // absent, for a kind of none or an empty body, and the body then stays empty.
            view.kind = fields.at(1);
            if (fields.size() > 2) view.body = FromHex(fields[2]);
        }
        if (fields[0] == "A") view.attachments.push_back(fields.size() > 1 ? FromHex(fields[1]) : "");
    }
    return view;
}

// The header sentence built from Python's decoded fields, by the parser's rules.
std::string Sentence(const std::vector<std::string>& h) {
    // The list must hold five entries, which the caller asserts first. With From and To both empty
    // nothing is added here, so a message without any fields ends up as a lone full stop.
    std::string s;
    if (!h[0].empty() && !h[1].empty()) s = h[0] + " sent an email to " + h[1];
    else if (!h[0].empty()) s = h[0] + " sent an email to an unknown address";
    else if (!h[1].empty()) s = h[1] + " received an email from an unknown address";
    // Bcc is worded by whether Cc is there: C and D give " that was cc'd to C and bcc'd to D",
    // while D alone gives " that was bcc'd to D".
    if (!h[2].empty()) s += " that was cc'd to " + h[2] + (h[3].empty() ? "" : " and bcc'd to " + h[3]);
    else if (!h[3].empty()) s += " that was bcc'd to " + h[3];
    if (!h[4].empty()) s += ", with a subject of " + h[4];
    return s + ".";
}

// Used on the result of Words, this reduces each run of white space to one space, so a header
// folded differently by the two readers still compares equal.
std::string Joined(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// Each message is read as Python's email package reads it: the same decoded
// header fields, the same body (plain before HTML, HTML as its text), and no
// word of an attachment.
TEST(TSEmailParser, ReadsAsPythonsEmailPackage) {
    // There is no blank line at the end, so each case can add its own fields before closing the
    // header.
    const std::string header = "From: =?ISO-8859-1?Q?J=FCrgen_M=FCller?= <jm@example.com>\n"
                               "To: =?UTF-8?B?w4lsb2RpZQ==?= <elodie@example.com>, bob@example.com\n"
                               "MIME-Version: 1.0\n";
    // The part opens with its boundary line, so it fits into any message here whose boundary is
    // XYZ; the case supplies the closing one. Its words occur in no body, so finding one in the
    // result means the attachment was read.
    const std::string attachment = "--XYZ\nContent-Type: text/plain; charset=utf-8\n"
                                   "Content-Disposition: attachment; filename=\"notes.txt\"\n\n"
                                   "attachedword secretword\n";
    const std::string pdf = "--XYZ\nContent-Type: application/pdf\nContent-Transfer-Encoding: base64\n"
                            "Content-Disposition: attachment; filename=\"a.pdf\"\n\nJVBERi0xLjQKcGRmd29yZA==\n";
    // One body covers what must vanish (head, style, script and comment) and what must be decoded:
    // named, decimal and hexadecimal character references.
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
        // This stops the test before Sentence indexes the list. The check on the kind below keeps
        // a case from passing by comparing two empty bodies.
        ASSERT_EQ(python.headers.size(), 5u) << c.name;
        ASSERT_NE(python.kind, "none") << c.name;
        const std::string text = ReadEmail(c.message);
        // The first full stop directly before a line break ends the header sentence. Those inside
        // addresses are followed by more letters, so they do not match. The sentence keeps its
        // full stop, and the body starts two characters on.
        const std::size_t end = text.find(".\n");
        ASSERT_NE(end, std::string::npos) << c.name;
        EXPECT_EQ(Joined(Words(text.substr(0, end + 1))), Joined(Words(Sentence(python.headers)))) << c.name;
        // Bodies are compared word by word, because the two readers may place line breaks and
        // spaces around HTML elements differently.
        EXPECT_EQ(Words(text.substr(end + 2)), Words(python.body)) << c.name << "\n" << text;
        // Each word is searched for as a substring of the whole text, header sentence included, so
        // a new attachment must not use words that are part of a legitimate one.
        for (const std::string& attached : python.attachments)
            for (const std::string& word : Words(attached))
                EXPECT_EQ(text.find(word), std::string::npos) << c.name << ": " << word;
        EXPECT_EQ(text.find("htmlword"), std::string::npos) << c.name;
        // These bytes are the UTF-8 form of U+FFFD, the replacement character; its absence shows
        // that no byte was given up on while a charset was converted.
        EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << c.name << "\n" << text;
    }
}

// White space between two adjacent encoded words is dropped, and a language suffix such as *de is
// ignored. A word with an unknown charset, bad hex, an unknown encoding letter or bad base64 stays
// exactly as written, including the spaces between such words.
TEST(TSEmailParser, EncodedWords) {
    const struct Case {
        const char* raw;
        const char* decoded;
    } cases[] = {
        {"=?ISO-8859-1?Q?J=FCrgen_M=FCller?=", "J\xC3\xBCrgen M\xC3\xBCller"},
        {"=?utf-8?b?w4lsb2RpZQ?=", "\xC3\x89lodie"},  // padding may be left out
        {"=?UTF-8?Q?a?= \t =?UTF-8?Q?b?=", "ab"},
        {"Re: =?UTF-8?Q?caf=C3=A9?= time", "Re: caf\xC3\xA9 time"},
        {"=?UTF-8*de?Q?gr=C3=BC=C3=9F?=", "gr\xC3\xBC\xC3\x9F"},
        {"=?no-such-set?Q?abc?= =?UTF-8?Q?=ZZ?= =?UTF-8?X?abc?= =?UTF-8?B?a$b?=",
         "=?no-such-set?Q?abc?= =?UTF-8?Q?=ZZ?= =?UTF-8?X?abc?= =?UTF-8?B?a$b?="},
        {"=?UTF-8?Q?one two?=", "=?UTF-8?Q?one two?="},
        {"plain \xC3\xA9", "plain \xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<std::string>(TS_UString(TS_EmailParser::DecodeHeader(c.raw))), c.decoded) << c.raw;
}

// A paragraph gives a line break at its start and at its end, hence two between neighbours. Zero
// and 110000 hex, one past the last Unicode code point, become U+FFFD, while an unknown name is
// left alone. A less-than sign that opens no tag is text, and a quoted greater-than sign does not
// end its tag.
TEST(TSEmailParser, HtmlText) {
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
    // The same string is passed again and ReadEmail overwrites it, so the next check sees only
    // what this second message caused. Unlike the multipart case, a single-part attachment is
    // passed over without a message to the user.
    EXPECT_EQ(ReadEmail("Content-Disposition: attachment; filename=a.txt\n\nattachedword\n", nullptr, &errors), ".\n");
    EXPECT_EQ(errors, "");
}

// The folder exists but the file is never written. The exception names the method that failed, and
// the log carries the cause with the full path, so both are checked.
TEST(TSEmailParser, MissingFileFails) {
    ScratchDirectory dir("ts_email");
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("gone.eml"), "gone.eml", {});
    // MessageOf gives an empty string when nothing is thrown, in which the name cannot be found,
    // so this also fails if the call succeeds.
    EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos);
    EXPECT_NE(log.Text().find("Failed to open e-mail file " + dir.file("gone.eml")), std::string::npos);
}

// mimetic's address parser throws on an empty group ("team:") at the end of a
// field, and its own header accessors would then leave the header holding a
// freed value for its destructor; the reader fails with its own error instead,
// and the header fields of every other message still read (HeaderSentences).
TEST(TSEmailParser, AnAddressListTheLibraryCannotParseFailsTheFile) {
    // Folder, log and input file are new for each field, so a log line found below can only come
    // from the field being tested.
    for (const char* field : {"To", "Cc", "Bcc"}) {
        ScratchDirectory dir("ts_email");
        dir.write("m.eml", std::string("From: amy@example.com\n") + field + ": team:\n\nhello\n");
        LogCapture log;
        TS_InputFile file(TS_IFProfile(), dir.file("m.eml"), "m.eml", {});
        EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos) << field;
        // The match ends with the colon and space that introduce the reason; the reason itself is
        // not checked.
        EXPECT_NE(log.Text().find("Failed to read e-mail file " + dir.file("m.eml") + ": "), std::string::npos)
            << field << "\n" << log.Text();
    }
}

}  // namespace
