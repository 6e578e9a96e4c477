// The e-mail parser: header sentence, transfer decoding, charsets and parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessarin/ts_email_parser.h"
#include "tessarin/ts_if_profile.h"
#include "tessarin/ts_input_file.h"
#include "tessarin/ts_origin.h"
#include "test_support/process_runner.h"
#include "ts_test_log_capture.h"
#include "ts_test_message.h"

using namespace halvorn;
using halvorn::test::LogCapture;
using halvorn::test::MessageOf;
using test_support::ScratchDirectory;

namespace {

// The one text of the message file, through the input file as an engine reads it.
std::string ReadEmail(const std::string& message, std::string* logText = nullptr) {
    ScratchDirectory dir("ts_email");
    dir.write("m.eml", message);
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("m.eml"), "m.eml", {});
    TS_InputText* text = file.NextIndex();
    EXPECT_NE(dynamic_cast<TS_EmailParser*>(file.Parser()), nullptr);
    if (text == nullptr) return "<null>";
    EXPECT_EQ(text->_strings.size(), 1u);
    TS_InputString* s = text->_strings.at(0);
    const std::string result = static_cast<std::string>(*s->_text);
    EXPECT_EQ(static_cast<std::string>(s->_origin->Name()), "Default Text");
    EXPECT_TRUE(s->_origin->_placeholder);
    TS_Document* document = s->_document;
    delete s->_origin;
    s->_origin = nullptr;
    EXPECT_EQ(file.NextIndex(), nullptr);
    EXPECT_EQ(file.NextIndex(), nullptr);
    delete document;
    if (logText != nullptr) *logText = log.Text();
    return result;
}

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
    for (const Case& c : cases) EXPECT_EQ(ReadEmail(c.headers + "\nHello.\n"), c.sentence + "Hello.\n") << c.headers;
}

TEST(TSEmailParser, BodiesAreDecoded) {
    EXPECT_EQ(ReadEmail("Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
                        "caf=C3=A9 soft=\nbreak a=3Db\n"),
              ".\ncaf\xC3\xA9 softbreak a=b\n");
    EXPECT_EQ(ReadEmail("Content-Type: text/plain; charset=iso-8859-1\n\ncaf\xE9\n"), ".\ncaf\xC3\xA9\n");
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
    EXPECT_EQ(text.find("amy@example.com sent an email to bob@example.com.\n\nplain words"), 0u) << text;
    EXPECT_EQ(text.find("html"), std::string::npos) << text;
    EXPECT_NE(log.find("************** MULTIPART ******************\n\n--XYZ--\n"), std::string::npos);
}

TEST(TSEmailParser, MissingFileFails) {
    ScratchDirectory dir("ts_email");
    LogCapture log;
    TS_InputFile file(TS_IFProfile(), dir.file("gone.eml"), "gone.eml", {});
    EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos);
    EXPECT_NE(log.Text().find("Failed to open e-mail file " + dir.file("gone.eml")), std::string::npos);
}

// mimetic's address parser throws on an empty group ("team:") at the end of a
// field, and its own header accessors would then leave the header holding a
// freed value for its destructor; the reader fails with its own error instead,
// and the header fields of every other message still read (HeaderSentences).
TEST(TSEmailParser, AnAddressListTheLibraryCannotParseFailsTheFile) {
    for (const char* field : {"To", "Cc", "Bcc"}) {
        ScratchDirectory dir("ts_email");
        dir.write("m.eml", std::string("From: amy@example.com\n") + field + ": team:\n\nhello\n");
        LogCapture log;
        TS_InputFile file(TS_IFProfile(), dir.file("m.eml"), "m.eml", {});
        EXPECT_NE(MessageOf([&] { file.NextIndex(); }).find("TS_InputFile::NextIndex"), std::string::npos) << field;
        EXPECT_NE(log.Text().find("Failed to read e-mail file " + dir.file("m.eml") + ": "), std::string::npos)
            << field << "\n" << log.Text();
    }
}

}  // namespace
