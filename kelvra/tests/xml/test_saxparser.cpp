#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../streams/stream_test_support.h"
#include "test_support/process_runner.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/xml/saxparser.h"
#include "kelvra/xml/xml_writer.h"

namespace {

using stream_test::ScratchDir;
using stream_test::writeFile;

std::string hex(const std::string& bytes)
{
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    return out;
}

// Records every callback as one line: readable form, or hex form for the
// comparison with Python (attributes sorted by their text).
class Recorder : public CSaxParser {
public:
    explicit Recorder(bool hexForm = false) : hexForm_(hexForm) {}

    void openElement(const Element& element) override
    {
        std::vector<std::string> attributes;
        for (const auto& a : element.attributes)
            attributes.push_back(hexForm_ ? hex(a.first) + "=" + hex(a.second) : a.first + "=[" + a.second + "]");
        std::sort(attributes.begin(), attributes.end());
        std::string line = "open " + (hexForm_ ? hex(element.name) : element.name);
        for (const auto& a : attributes) line += " " + a;
        events.push_back(line);
        if (element.name == stopAt) setStop();
    }
    void closeElement(const std::string& name) override
    {
        events.push_back("close " + (hexForm_ ? hex(name) : name));
    }
    void textElement(const std::string& text) override
    {
        if (!hexForm_) events.push_back("text " + text);
    }

    std::vector<std::string> events;
    std::string stopAt;

private:
    bool hexForm_;
};

std::vector<std::string> parseText(const std::string& xml)
{
    Recorder recorder;
    std::istringstream in(xml);
    recorder.parse(in);
    return recorder.events;
}

// The exception that parsing the text raises (fails the test when none).
kvr_exception parseError(const std::string& xml)
{
    try {
        parseText(xml);
    } catch (const kvr_exception& e) {
        return e;
    }
    ADD_FAILURE() << "no error for: " << xml.substr(0, 200);
    return kvr_exception("");
}

std::string innerMessage(const kvr_exception& e)
{
    return e.context().empty() ? std::string() : e.context().front();
}

using Events = std::vector<std::string>;

TEST(SaxParser, CallbacksFollowTheDocument)
{
    struct Case {
        const char* xml;
        Events expected;
    };
    const Case cases[] = {
        // Declarations, comments, DOCTYPE and processing instructions reach no callback.
        {"<?xml version=\"1.0\"?>\n<!-- note -->\n<!DOCTYPE a>\n<?pi x?><a/>", {"open a", "close a"}},
        {"<node id=\"a\"/>", {"open node id=[a]", "close node"}},
        // With a separate end tag the remembered start tag holds the attribute: no text.
        {"<node id=\"a\"></node>", {"open node id=[a]", "close node"}},
        {"<value>12</value>", {"open value", "text 12", "close value"}},
        {"<value >12</value>", {"open value", "close value"}},
        // The text is the one between the tag just before the end tag and the end tag.
        {"<a><b/>t</a>", {"open a", "open b", "close b", "text t", "close a"}},
        {"<a><b>u</b>t</a>", {"open a", "open b", "text u", "close b", "close a"}},
        // The same value in three spellings; a raw ">" inside quotes does not end the tag.
        {"<t title=\"a &gt; b\"/>", {"open t title=[a > b]", "close t"}},
        {"<t title='a > b'/>", {"open t title=[a > b]", "close t"}},
        {"<t title=\"a &#x3E; b\"/>", {"open t title=[a > b]", "close t"}},
        // Each reference is decoded on its own, in text and in unquoted values.
        {"<t>&lt;&amp;</t>", {"open t", "text <&", "close t"}},
        {"<t v=&lt;&amp;/>", {"open t v=[<&]", "close t"}},
        // Unquoted values are decoded twice.
        {"<t v=&amp;lt;/>", {"open t v=[<]", "close t"}},
        // Only the beginning of a named reference counts; unknown ones stay.
        {"<t v=\"&ltx;&foo;\"/>", {"open t v=[<&foo;]", "close t"}},
        // Blanks around "=", single quotes, unquoted values; the last repeat wins.
        {"<n a = \"1\" b='2' c=3 a=\"4\"/>", {"open n a=[4] b=[2] c=[3]", "close n"}},
        // Each element has exactly its own attributes, whatever the one before had.
        {"<r a=\"1\" b=\"2\" c=\"3\"><n a=\"x\" a=\"y\"/><m/><k p=\"1\" q=\"2\" r=\"3\" s=\"4\" p=\"5\"/></r>",
         {"open r a=[1] b=[2] c=[3]", "open n a=[y]", "close n", "open m", "close m", "open k p=[5] q=[2] r=[3] s=[4]",
          "close k", "close r"}},
        // Values are trimmed of blanks only; literal tabs and newlines stay.
        {"<n v=\"  x y  \" w=\"\tx\ny\t\"/>", {"open n v=[x y] w=[\tx\ny\t]", "close n"}},
        {"<n v=\"\"/>", {"open n v=[]", "close n"}},
        // End-tag names are taken as written.
        {"<a></a >", {"open a", "close a "}},
        // A CDATA section ends at its first ">"; the rest is text.
        {"<a><![CDATA[x>y]]></a>", {"open a", "text y]]>", "close a"}},
        // Quotes do not extend comments, declarations or processing instructions.
        {"<!-- don't --><a/><?pi it's?><!DOCTYPE x \"y><b/>", {"open a", "close a", "open b", "close b"}},
        // An apostrophe in text opens a quoted stretch that runs past the end tag.
        {"<r><a>don't</a><b/>x'y<c/></r>", {"open r", "open a", "open c", "close c", "close r"}},
        // Tags may span lines; attributes may be separated by newlines and tabs.
        {"<n\n\ta=\"1\"\r\n\tb=\"2\"\n/>", {"open n a=[1] b=[2]", "close n"}},
        // Text after the last tag is dropped; an input without tags gives nothing.
        {"<a/>trailing", {"open a", "close a"}},
        {"", {}},
        {"just text, no tag", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseText(c.xml), c.expected) << c.xml;
}

TEST(SaxParser, CharacterReferencesDecimalHexAndUtf8)
{
    // Expected bytes: A, B, &, ", e-acute (C3 A9), euro (E2 82 AC), U+1F600 (F0 9F 98 80).
    const std::string expected = "AB&\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::string refs = "&#65;&#x42;&#038;&#34;&#233;&#x20AC;&#128512;";
    EXPECT_EQ(parseText("<a v=\"" + refs + "\"/>"), (Events{"open a v=[" + expected + "]", "close a"}));
    EXPECT_EQ(parseText("<a>" + refs + "</a>"), (Events{"open a", "text " + expected, "close a"}));
    // Upper- and lower-case hex digits, leading zeros, and the largest code point.
    EXPECT_EQ(parseText("<a v=\"&#x4a;&#x4A;&#0000065;&#x10FFFF;\"/>"),
              (Events{"open a v=[JJA\xF4\x8F\xBF\xBF]", "close a"}));

    // The one-byte form of parseEntity.
    char out = 0;
    EXPECT_TRUE(kvr::xml::parseEntity("&#x41;", out));
    EXPECT_EQ(out, 'A');
    EXPECT_TRUE(kvr::xml::parseEntity("&apos;", out));
    EXPECT_EQ(out, '\'');
    EXPECT_FALSE(kvr::xml::parseEntity("&#233;", out));  // two bytes
    EXPECT_FALSE(kvr::xml::parseEntity("&nbsp;", out));
    EXPECT_FALSE(kvr::xml::parseEntity(nullptr, out));

    char text[] = "x&amp;y&#0;z";
    EXPECT_EQ(kvr::xml::decodeEntities(text, 12), 5);
    EXPECT_EQ(std::string(text, 5), std::string("x&y\0z", 5));
}

// Files read as their XML declarations name the encoding: UTF-8 and
// US-ASCII as they are, ISO-8859-1 converted to UTF-8; Python's
// xml.dom.minidom (run at test time) reads the same values from each. Bytes
// that are not UTF-8 and U+FFFE or U+FFFF refuse the file at the line expat
// reports, also past the first piece the reader takes and across its end.
// Another declared encoding is refused by name (expat would decode
// windows-1252; velk reads only these three), and a UTF-16 mark keeps its
// refusal.
TEST(SaxParser, FilesInTheEncodingsTheirDeclarationsName)
{
    struct Values : CSaxParser {
        void openElement(const Element& element) override
        {
            std::string value;
            if (element.name == "v" && element.getAttribute("v", value, false)) values += hex(value) + " ";
        }
        std::string values;
    };
    std::string longFile = "<r>\n";
    for (int i = 0; i < 8000; ++i) longFile += "<v v=\"line\"/>\n";
    longFile += "<v v=\"Zo\xE9\"/></r>\n";
    const std::string head = "<r><v v=\"";
    const std::string acrossPieces = head + std::string((1 << 16) - 1 - head.size(), 'a') + "\xEF\xBF\xBF\"/></r>";
    struct Case {
        std::string text;
        std::string fault;  // after "<file>": empty when the file reads
    };
    const std::vector<Case> cases = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r><v v=\"Zo\xEB\"/><v v=\"\xC9mile &#233;\"/></r>", ""},
        {"<?xml version='1.0' encoding = 'iso-8859-1' ?>\n<r><v v=\"\xA3\xFF\x80\"/></r>", ""},
        {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<r><v v=\"plain\"/></r>", ""},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><v v=\"Zo\xC3\xAB \xEF\xBF\xBD\"/></r>", ""},
        {"<r><v v=\"\xF0\x9F\x98\x80\"/></r>", ""},
        {"<r>\n<v v=\"a\"/>\n<v v=\"Zo\xE9\"/></r>",
         ", line 3: bytes that are not UTF-8 in an XML file that declares no encoding (it is then UTF-8)"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r><v v=\"Zo\xE9\"/></r>",
         ", line 2: bytes that are not UTF-8 in an XML file declared utf-8"},
        {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<r><v v=\"\xC3\"/></r>",
         ", line 2: bytes that are not UTF-8 in an XML file declared US-ASCII"},
        {longFile, ", line 8002: bytes that are not UTF-8 in an XML file that declares no encoding (it is then UTF-8)"},
        {"<r>\n<v v=\"x\xEF\xBF\xBE\"/></r>", ", line 2: the character U+FFFE is not allowed in XML"},
        {acrossPieces, ", line 1: the character U+FFFF is not allowed in XML"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r><v v=\"Zo\xEB\"/></r>",
         " declares the encoding \"windows-1252\", which velk does not read: it reads XML in UTF-8, US-ASCII or "
         "ISO-8859-1"},
    };
    ScratchDir dir;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        paths.push_back(dir.file("doc" + std::to_string(i) + ".xml"));
        writeFile(paths.back(), cases[i].text);
    }
    std::istringstream reference(test_support::runPython("import sys, xml.dom.minidom, xml.parsers.expat\n"
                                                         "for path in sys.argv[1:]:\n"
                                                         "    try:\n"
                                                         "        doc = xml.dom.minidom.parse(path)\n"
                                                         "    except xml.parsers.expat.ExpatError as e:\n"
                                                         "        print('line', e.lineno)\n"
                                                         "        continue\n"
                                                         "    print(''.join(v.getAttribute('v').encode().hex() + ' '\n"
                                                         "                  for v in doc.getElementsByTagName('v')))\n",
                                                         paths));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        std::string expected;
        ASSERT_TRUE(std::getline(reference, expected));
        Values parser;
        std::string error;
        try {
            parser.parse(paths[i]);
        } catch (const kvr_exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, cases[i].fault.empty() ? "" : paths[i] + cases[i].fault);
        if (cases[i].fault.empty()) {
            EXPECT_EQ(parser.values, expected);
        } else if (expected.rfind("line ", 0) == 0) {
            EXPECT_NE(error.find(", line " + expected.substr(5) + ": "), std::string::npos) << expected;
        }
    }

    const std::string utf16 = dir.file("utf16.xml");
    writeFile(utf16, std::string("\xFF\xFE<\0r\0/\0>\0", 10));
    Values parser;
    std::string error;
    try {
        parser.parse(utf16);
    } catch (const kvr_exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "File " + utf16 + ", is not encoded in UTF-8, but in UTF-16LE.");
}

TEST(SaxParser, MalformedCharacterReferencesAreErrors)
{
    const char* references[] = {"&#;",    "&#x;",      "&#1a;",     "&#xZZ;", "&#X41;",
                                "&#x110000;", "&#99999999999999999999;", "&#xD800;", "&#12",
                                "&#xFFFE;", "&#65535;"};
    for (const char* reference : references) {
        // In a quoted value: decoded while the tag is split, so the element is named.
        kvr_exception quoted = parseError(std::string("<a v=\"") + reference + "\"/>");
        EXPECT_EQ(std::string(quoted.what()), "Could not parse the element: <a>") << reference;
        EXPECT_EQ(innerMessage(quoted).rfind("Malformed character reference: &#", 0), 0u) << reference;
        // In text: the scanner names the line.
        kvr_exception text = parseError(std::string("<a>\n\n") + reference + " </a>");
        EXPECT_EQ(std::string(text.what()).rfind("Malformed character reference: &#", 0), 0u) << reference;
        EXPECT_NE(std::string(text.what()).find(" at line 3"), std::string::npos) << text.what();
    }
    // A quoted stretch in text is not decoded, so nothing there can be malformed.
    EXPECT_EQ(parseText("<a>'&#;'</a>"), (Events{"open a", "text '&#;'", "close a"}));
}

TEST(SaxParser, StartTagErrorsGetTheElementContext)
{
    kvr_exception noValue = parseError("<node id/>");
    EXPECT_STREQ(noValue.what(), "Could not parse the element: <node>");
    EXPECT_EQ(innerMessage(noValue), "Could not parse attribute value for: id");

    kvr_exception blank = parseError("< >");
    EXPECT_STREQ(blank.what(), "Could not parse the element: <>");
    EXPECT_EQ(innerMessage(blank), "Could not parse the element:  ");

    kvr_exception unclosed = parseError("<a v=\"x>\n<b/>");
    EXPECT_EQ(std::string(unclosed.what()).rfind("The input ends inside a quoted value of an XML tag", 0), 0u)
        << unclosed.what();

    // A callback's error gets the same context line.
    struct Failing : CSaxParser {
        void openElement(const Element& element) override
        {
            if (element.name == "bad") throw kvr_exception("refused");
        }
    } failing;
    std::istringstream in("<ok/><bad x=\"1\"/>");
    try {
        failing.parse(in);
        ADD_FAILURE() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Could not parse the element: <bad x=\"1\">");
        EXPECT_EQ(innerMessage(e), "refused");
    }

    CSaxParser parser;
    CSaxParser::Element element;
    try {
        parser.parseOpenElement(nullptr, element);
        ADD_FAILURE() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Cannot parse a null element");
    }
    EXPECT_TRUE(parser.ignore(nullptr));
    EXPECT_TRUE(parser.ignore("!-- x"));
    EXPECT_TRUE(parser.ignore("?xml"));
    EXPECT_FALSE(parser.ignore("a"));
}

TEST(SaxParser, LimitsAndBrokenTagsAreErrorsNamingFileAndLine)
{
    ScratchDir dir;
    const std::string longRun(100000, 'x');
    const std::string justFits(99999, 'x');
    struct Case {
        std::string xml;
        std::string message;  // expected start; the file and line follow
        int line;
    };
    const std::vector<Case> cases = {
        {"<a>\n" + longRun + "</a>", "XML text of 100,000 characters or more", 1},
        {"<a/>\n<b v=\"" + longRun + "\"/>", "XML tag of 100,000 characters or more", 2},
        {"<a/>\n\n<>\n<b/>", "Empty XML tag <>", 3},
        {"<a>\n<b", "The input ends inside an XML tag", 2},
        {"<a>\n<b id=\"1\"\n", "The input ends inside an XML tag", 2},
        {"<a>it's\n</a>", "The input ends inside a quoted stretch of XML text", 1},
        {std::string("<a/>\n<b v=x\0y/>", 15), "NUL character in an XML tag", 2},
        {"<a/>\n<b v=&#0;/>", "NUL character in an XML tag", 2},
        // XML has no U+0000: in text as a byte or a reference in any form.
        {std::string("<a>\nx\0y</a>", 11), "NUL character in XML text", 2},
        {"<a>\n\nx&#0;y</a>", "NUL character in XML text", 3},
        {"<a>\n&#x0;</a>", "NUL character in XML text", 2},
        {"<a>&#x00;</a>", "NUL character in XML text", 1},
    };
    for (const Case& c : cases) {
        const std::string file = dir.file("limits.xml");
        writeFile(file, c.xml);
        Recorder recorder;
        try {
            recorder.parse(file);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const kvr_exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      c.message + " at line " + std::to_string(c.line) + " of the file: " + file);
        }
    }
    // In a quoted value the tag's line is named below the element.
    {
        const std::string file = dir.file("quoted.xml");
        writeFile(file, "<a>\n<b\nv=\"x&#x00;\"/>");
        Recorder recorder;
        try {
            recorder.parse(file);
            ADD_FAILURE() << "no error for a quoted NUL";
        } catch (const kvr_exception& e) {
            EXPECT_STREQ(e.what(), "Could not parse the element: <b>");
            EXPECT_EQ(innerMessage(e), "NUL character in an XML tag at line 2 of the file: " + file);
        }
    }

    // Just below the limit everything is delivered.
    Events events = parseText("<a>" + justFits + "</a>");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].size(), 5 + justFits.size());
    events = parseText("<a v=\"" + std::string(99992, 'y') + "\"/>");  // tag text of 99,999 characters
    ASSERT_EQ(events.size(), 2u);
    // Lines have no limit of their own: many small tags on one long line.
    std::string oneLine;
    for (int i = 0; i < 10000; ++i) oneLine += "<n id=\"" + std::to_string(i) + "\"/>";
    // (the end tag of r matches the remembered start tag: an empty text too)
    ASSERT_GT(oneLine.size(), 120000u);
    EXPECT_EQ(parseText("<r>" + oneLine + "</r>").size(), 20003u);
}

TEST(SaxParser, FilesByteOrderMarksAndStreams)
{
    ScratchDir dir;
    Recorder recorder;
    const std::string bom = dir.file("bom.xml");
    writeFile(bom, "\xEF\xBB\xBF<a v=\"1\"/>");
    recorder.parse(bom);
    EXPECT_EQ(recorder.events, (Events{"open a v=[1]", "close a"}));
    EXPECT_EQ(recorder.getFileName(), "");  // forgotten after the parse

    const std::string utf16 = dir.file("utf16.xml");
    writeFile(utf16, "\xFF\xFE<\0a\0/\0>\0");
    try {
        recorder.parse(utf16);
        ADD_FAILURE() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), "File " + utf16 + ", is not encoded in UTF-8, but in UTF-16LE.");
    }
    try {
        recorder.parse(dir.file("missing.xml"));
        ADD_FAILURE() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), "Could not open the file: " + dir.file("missing.xml"));
    }
    std::istringstream failed("<a/>");
    failed.setstate(std::ios::failbit);
    try {
        recorder.parse(failed);
        ADD_FAILURE() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Could not open the file: ");
    }
}

// Hands out its text `chunk` bytes at a time, or, with `chunk` 0, without a
// get area at all (every byte through underflow and uflow).
class ChunkedBuffer : public std::streambuf {
public:
    ChunkedBuffer(std::string text, std::size_t chunk) : text_(std::move(text)), chunk_(chunk) {}

protected:
    int_type underflow() override
    {
        if (chunk_ == 0) return at_ < text_.size() ? traits_type::to_int_type(text_[at_]) : traits_type::eof();
        if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
        at_ = gptr() == nullptr ? 0 : static_cast<std::size_t>(gptr() - &text_[0]);
        if (at_ >= text_.size()) return traits_type::eof();
        const std::size_t n = std::min(chunk_, text_.size() - at_);
        setg(&text_[0], &text_[at_], &text_[at_] + n);
        return traits_type::to_int_type(*gptr());
    }
    int_type uflow() override
    {
        if (chunk_ != 0) return std::streambuf::uflow();
        return at_ < text_.size() ? traits_type::to_int_type(text_[at_++]) : traits_type::eof();
    }

private:
    std::string text_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

TEST(SaxParser, StreamBuffersOfEveryGetAreaSizeReadTheSame)
{
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<!-- it's -->\n<a x=\"1 &amp; 2\" y='&#x41;>'>\n text &lt;b&gt;\n"
        "<b z=\"q\"/><c>&#233;</c></a>\n<d/>tail";
    const Events expected = parseText(xml);
    ASSERT_FALSE(expected.empty());
    const std::string broken = "<a>\n<b x=\"1\">\nsome &#xZ; text</b></a>";
    const std::string message = parseError(broken).what();
    ASSERT_NE(message.find("line 3"), std::string::npos) << message;
    for (const std::size_t chunk : {0, 1, 2, 3, 7, 64}) {
        SCOPED_TRACE(chunk);
        {
            ChunkedBuffer buffer(xml, chunk);
            std::istream in(&buffer);
            Recorder recorder;
            recorder.parse(in);
            EXPECT_EQ(recorder.events, expected);
        }
        {
            // A stopped parse leaves the stream right after the stopping tag.
            ChunkedBuffer buffer(xml, chunk);
            std::istream in(&buffer);
            Recorder recorder;
            recorder.stopAt = "b";
            recorder.parse(in);
            std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(rest, "<c>&#233;</c></a>\n<d/>tail");
        }
        ChunkedBuffer buffer(broken, chunk);
        std::istream in(&buffer);
        Recorder recorder;
        try {
            recorder.parse(in);
            ADD_FAILURE() << "no error";
        } catch (const kvr_exception& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

// completeElement comes for each start tag once the next tag is scanned,
// before anything of that tag is handled; what it throws carries the
// element's context, and comes before an error in the tag scanned after.
class Completer : public Recorder {
public:
    void completeElement(const Element& element) override
    {
        events.push_back("complete " + element.name);
        if (element.name == failAt) throw kvr_exception("refused " + element.name);
    }
    std::string failAt;
};

TEST(SaxParser, CompleteElementFollowsTheNextScan)
{
    Completer completer;
    std::istringstream in("<a><b x=\"1\"/>t</a><!-- c --><d>");
    completer.parse(in);
    EXPECT_EQ(completer.events, (Events{"open a", "complete a", "open b x=[1]", "close b", "complete b", "text t",
                                        "close a", "open d", "complete d"}));

    for (const std::string xml : {"<a><b x=\"1\"/><c", "<a><b x=\"1\"/></a>"}) {
        Completer failing;
        failing.failAt = "b";
        std::istringstream text(xml);
        try {
            failing.parse(text);
            ADD_FAILURE() << "no error for " << xml;
        } catch (const kvr_exception& e) {
            EXPECT_EQ(innerMessage(e), "refused b") << xml;
            EXPECT_EQ(std::string(e.what()), "Could not parse the element: <b x=\"1\">") << xml;
        }
        EXPECT_EQ(failing.events.back(), "complete b") << xml;
    }
}

TEST(SaxParser, StopFlagEndsTheParseAndIsResetByTheNext)
{
    Recorder recorder;
    recorder.stopAt = "b";
    std::istringstream first("<a><b/><c/></a>");
    recorder.parse(first);
    EXPECT_EQ(recorder.events, (Events{"open a", "open b", "close b"}));
    recorder.events.clear();
    recorder.stopAt.clear();
    std::istringstream second("<a><b/></a>");
    recorder.parse(second);
    EXPECT_EQ(recorder.events, (Events{"open a", "open b", "close b", "text ", "close a"}));
}

TEST(SaxParser, DebugModePrintsTagAndPosition)
{
    CSaxParser parser;
    EXPECT_FALSE(parser.getDebugMode());
    parser.setDebugMode(true);
    std::istringstream in("<a>\n<b x=\"1\"/></a>");
    testing::internal::CaptureStdout();
    parser.parse(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\n3\nb x=\"1\"/\n14\n/a\n18\n");
    EXPECT_TRUE(parser.getDebugMode());
}

TEST(SaxParser, ElementAttributeAccessAndPrinting)
{
    CSaxParser parser;
    CSaxParser::Element element;
    parser.parseOpenElement("node id=\"n1\" flag=\"YES\" other=\"maybe\" empty=\"\"", element);
    EXPECT_EQ(element.getAttribute("id"), "n1");
    try {
        element.getAttribute("missing");
        ADD_FAILURE() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Element <node> does not contain an attribute: missing");
    }
    std::string value;
    EXPECT_TRUE(element.getAttribute("id", value, true));
    EXPECT_EQ(value, "n1");
    std::string kept = "old";
    EXPECT_TRUE(element.getAttribute("missing", kept, false));  // absent: left as it was
    EXPECT_EQ(kept, "old");
    std::string empty;
    EXPECT_FALSE(element.getAttribute("empty", empty, false));
    EXPECT_THROW(element.getAttribute("empty", empty, true), kvr_exception);

    bool flag = false;
    EXPECT_TRUE(element.getBinaryAttribute("flag", flag, false));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(element.getBinaryAttribute("other", flag, false));
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_FALSE(element.getBinaryAttribute("missing", flag, false));
    EXPECT_TRUE(flag);
    EXPECT_THROW(element.getBinaryAttribute("missing", flag, true), kvr_exception);

    CSaxParser::Element one;
    parser.parseOpenElement("e k=\"a&amp;b\"", one);
    std::ostringstream printed;
    printed << one;
    EXPECT_EQ(printed.str(), "<e k=\"a&b\">");  // as stored, not re-escaped
}

TEST(SaxParser, FindAttributeReadsTheSplitTag)
{
    CSaxParser parser;
    CSaxParser::Element element;
    parser.parseOpenElement("link source=\" n1 \" target='a&amp;b' value=\"1\" target=\"last\" empty=\"\"/", element);
    const struct {
        const char* attribute;
        bool found;
        const char* value;
    } cases[] = {
        {"source", true, "n1"},     // trimmed of blanks
        {"target", true, "last"},   // a repeat: the last value
        {"value", true, "1"},
        {"empty", true, ""},
        {"Source", false, ""},      // exact case
        {"sourc", false, ""},
        {"missing", false, ""},
    };
    for (const auto& c : cases) {
        std::string_view value = "unchanged";
        EXPECT_EQ(element.findAttribute(c.attribute, value), c.found) << c.attribute;
        if (!c.found) continue;
        EXPECT_EQ(value, c.value) << c.attribute;
        EXPECT_EQ(value.data()[value.size()], '\0') << c.attribute;  // zero-terminated
    }
    // The map form agrees with it.
    ASSERT_EQ(element.attributes.size(), 4u);
    EXPECT_EQ(element.getAttribute("target"), "last");
    EXPECT_EQ(element.attributes.find("source")->second, "n1");

    // A value decoding to an embedded NUL is refused: XML has no U+0000, and
    // a node id cut at it would name another node.
    for (const char* tag : {"e v=\"a&#0;b\"", "e v=\"a&#x0;b\"", "e v='&#x00;'"}) {
        try {
            parser.parseOpenElement(tag, element);
            ADD_FAILURE() << tag;
        } catch (const kvr_exception& e) {
            EXPECT_STREQ(e.what(), "NUL character in an XML tag") << tag;
        }
    }
}

TEST(SaxParser, BufferedInputIsWhatFollowsTheTagBeingHandled)
{
    struct Peek : CSaxParser {
        std::vector<std::string> seen;
        void openElement(const Element&) override { seen.emplace_back(bufferedInput()); }
    } peek;
    EXPECT_TRUE(peek.bufferedInput().empty());  // no parse running
    std::istringstream in("<a x=\"1\">\n<b/>tail");
    peek.parse(in);
    EXPECT_EQ(peek.seen, (std::vector<std::string>{"\n<b/>tail", "tail"}));
    EXPECT_TRUE(peek.bufferedInput().empty());
}

// The printed element of an error context lists the attributes in the
// order of a std::unordered_map that received every element's attributes
// in turn (cleared between elements, so its buckets only grow): the
// reference below builds that map alongside.
TEST(SaxParser, PrintedElementsKeepTheAttributeMapsOrder)
{
    std::vector<std::vector<std::pair<std::string, std::string> > > elements;
    std::mt19937 random(7);
    for (int e = 0; e < 60; ++e) {
        std::vector<std::pair<std::string, std::string> > attributes;
        const int count = static_cast<int>(random() % (e % 10 == 9 ? 40 : 6));
        for (int a = 0; a < count; ++a) {
            // Some names repeat within an element.
            const std::string name = "a" + std::to_string(random() % static_cast<unsigned>(count + 3));
            attributes.emplace_back(name, std::to_string(random() % 1000));
        }
        elements.push_back(attributes);
    }
    std::string xml = "<r>";
    for (std::size_t e = 0; e < elements.size(); ++e) {
        xml += "<e" + std::to_string(e);
        for (const auto& a : elements[e]) xml += " " + a.first + "=\"" + a.second + "\"";
        xml += "/>";
    }
    xml += "</r>";
    for (std::size_t e = 0; e < elements.size(); ++e) {
        // The parse fails at element e; the map has seen elements 0 .. e.
        std::unordered_map<std::string, std::string> model;
        for (std::size_t k = 0; k <= e; ++k) {
            model.clear();
            for (const auto& a : elements[k]) model[a.first] = a.second;
        }
        std::string expected = "Could not parse the element: <e" + std::to_string(e);
        for (const auto& a : model) expected += " " + a.first + "=\"" + a.second + "\"";
        expected += ">";
        struct Failing : CSaxParser {
            std::string at;
            void openElement(const Element& element) override
            {
                if (element.name == at) throw kvr_exception("refused");
            }
        } failing;
        failing.at = "e" + std::to_string(e);
        std::istringstream in(xml);
        try {
            failing.parse(in);
            ADD_FAILURE() << "no error";
        } catch (const kvr_exception& error) {
            EXPECT_EQ(std::string(error.what()), expected) << e;
        }
    }
}

TEST(SaxParser, StartTagSplitting)
{
    // Hand-worked splits: "=", blanks, "/", tabs and line ends separate
    // tokens; a quoted token runs to its same quote and the byte after a
    // non-empty one is passed over; values are decoded and trimmed of blanks.
    struct Case {
        const char* tag;
        const char* expected;  // "name|k=v|..." with attributes sorted, or the error
    };
    const Case cases[] = {
        {"link source=\"n0\" target=\"n1\"/", "link|source=n0|target=n1"},
        {"e\ta='x y'\nb=\"\" c=plain/", "e|a=x y|b=|c=plain"},
        {"e k=  \"  spaced  \"", "e|k=spaced"},
        {"e k=a&amp;b k=\"second\"", "e|k=second"},
        {"e k=\"v\"x=\"w\"", "Could not parse attribute value for: w"},
        {"e k=\"v\" j", "Could not parse attribute value for: j"},
        {"e a=\"x", "No closing quotation mark in the line: e a=\"x"},
        {" / ", "Could not parse the element:  / "},
    };
    CSaxParser parser;
    CSaxParser::Element element;
    for (const Case& c : cases) {
        std::string got;
        try {
            parser.parseOpenElement(c.tag, element);
            std::vector<std::string> attributes;
            for (const auto& a : element.attributes) attributes.push_back(a.first + "=" + a.second);
            std::sort(attributes.begin(), attributes.end());
            got = element.name;
            for (const auto& a : attributes) got += "|" + a;
        } catch (const kvr_exception& e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.expected) << c.tag;
    }
}

TEST(SaxParser, WriterOutputReadsBackByteForByte)
{
    // Every character the writer takes inside a value: tab, line feed,
    // carriage return, 0x20 to 0x7F and U+0080 to U+00FF in UTF-8 (it refuses
    // the other controls, which XML 1.0 cannot hold, and bytes that are not
    // UTF-8, which a document declared UTF-8 cannot hold).
    std::string all = "\t\n\r";
    for (int b = 0x20; b < 0x80; ++b) all += static_cast<char>(b);
    for (int c = 0x80; c < 0x100; ++c) {
        all += static_cast<char>(0xC0 | (c >> 6));
        all += static_cast<char>(0x80 | (c & 0x3F));
    }
    all = "x" + all + "x";  // no blank at either end
    const std::string tricky[] = {all, "&#x41;", "&#x", "a&b", "<&>\"'", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};

    std::ostringstream out;
    CXmlWriter writer(out);
    writer.setStream(out);
    writer.openElement("r");
    for (const std::string& value : tricky) {
        writer.openElement("v");
        writer.attribute("value", value);
        writer.closeElement();
    }
    writer.closeElement();

    struct Values : CSaxParser {
        void openElement(const Element& element) override
        {
            if (element.name == "v") values.push_back(element.getAttribute("value"));
        }
        std::vector<std::string> values;
    } reader;
    std::istringstream in(out.str());
    reader.parse(in);
    ASSERT_EQ(reader.values.size(), std::size(tricky));
    for (std::size_t i = 0; i < reader.values.size(); ++i) EXPECT_EQ(hex(reader.values[i]), hex(tricky[i]));

    // A windows-1252 byte, a cut sequence and an overlong form are no UTF-8.
    for (const std::string bad : {"Zo\xEB", "\xE4\xB8", "\xC0\xAF"}) {
        std::ostringstream refused;
        CXmlWriter refusing(refused);
        refusing.openElement("node");
        try {
            refusing.attribute("id", bad);
            ADD_FAILURE() << hex(bad);
        } catch (const kvr_exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Could not write the attribute \"id\" of <node>: the text \"", 0), 0u)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("\" is not UTF-8 text"), std::string::npos) << e.what();
        }
        EXPECT_EQ(refused.str(), "<node");
    }
}

// ---------------------------------------------------------------------------
// Agreement with Python's xml.sax on well-formed documents that avoid the
// parser's documented differences.

const char* const kSaxScript = R"PY(
import sys, xml.sax, xml.sax.handler
class H(xml.sax.ContentHandler):
    def startElement(self, name, attrs):
        items = sorted(k.encode().hex() + "=" + attrs[k].encode().hex() for k in attrs.getNames())
        print(" ".join(["open", name.encode().hex()] + items))
    def endElement(self, name):
        print("close", name.encode().hex())
for name in sys.argv[1:]:
    print("#file")
    p = xml.sax.make_parser()
    p.setFeature(xml.sax.handler.feature_external_ges, False)
    p.setContentHandler(H())
    p.parse(name)
)PY";

// The events of each file, as Python's xml.sax reports them (one run for
// all). Python runs isolated from the environment (-I: no PYTHON* variables,
// no user site) as a direct child, not through a shell, and only its
// standard output is read as events: whatever it or the loader writes to
// standard error (a warning, a message under load) is shown on failure but
// can never be taken for an event.
std::vector<Events> pythonEvents(const ScratchDir& dir, const std::vector<std::string>& files)
{
    const std::string script = dir.file("sax_events.py");
    writeFile(script, kSaxScript);
    std::vector<std::string> arguments = {"-I", script};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const test_support::ProcessRun run = test_support::runProcess("/usr/bin/python3", arguments, dir.path());
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    std::vector<Events> events;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line == "#file") events.emplace_back();
        else if (!events.empty()) events.back().push_back(line);
    }
    return events;
}

Events ourEvents(const std::string& file)
{
    Recorder recorder(true);
    recorder.parse(file);
    return recorder.events;
}

// A random document: names, quoting styles, blanks around "=", line breaks in
// tags, every kind of reference, raw ">" and the other quote inside values,
// comments and processing instructions. Values never begin or end with a
// blank and hold no literal tab or line break.
std::string randomDocument(unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::string nameStart = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    const std::string nameRest = nameStart + "0123456789.-";
    auto name = [&]() {
        std::string n(1, nameStart[pick(static_cast<int>(nameStart.size()))]);
        for (int i = pick(8); i > 0; --i) n += nameRest[pick(static_cast<int>(nameRest.size()))];
        return n;
    };
    const char* pieces[] = {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&#38;", "&#x26;", "&#9;",
                            "&#x0A;", "&#13;", "&#233;", "&#x20AC;", "&#128512;", "&#x1F600;", "&#x4a;",
                            ">", "/", "=", " ", "\xC3\xA9", "\xE4\xB8\xAD", "#", ";", "!", "?"};
    auto value = [&](char quote) {
        std::string v = "v";
        for (int i = pick(12); i > 0; --i) {
            const int choice = pick(40);
            if (choice < 25) v += pieces[choice];
            else if (choice < 30) v += quote == '"' ? '\'' : '"';
            else v += static_cast<char>('a' + pick(26));
        }
        return v + "v";
    };
    const char* blanks[] = {" ", "\n", "\t", "  ", "\r\n "};

    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated -->\n";
    int elements = 0;
    std::function<void(int)> element = [&](int depth) {
        ++elements;
        const std::string tag = name();
        doc += "<" + tag;
        std::vector<std::string> used;
        for (int i = pick(5); i > 0; --i) {
            std::string attribute = name();
            if (std::find(used.begin(), used.end(), attribute) != used.end()) continue;
            used.push_back(attribute);
            const char quote = pick(2) == 0 ? '"' : '\'';
            doc += blanks[pick(5)] + attribute + (pick(3) == 0 ? " = " : "=") + quote + value(quote) + quote;
        }
        if (depth > 0 && (depth >= 4 || pick(3) == 0)) {
            doc += pick(2) == 0 ? "/>" : " />";
        } else {
            doc += ">";
            // The root goes on until the document has a few hundred elements.
            for (int i = depth == 0 ? 1000 : pick(5); i > 0 && elements < 300; --i) {
                const int kind = pick(10);
                if (kind == 0) doc += "<!-- comment " + std::to_string(i) + " -->";
                else if (kind == 1) doc += "<?pi data?>";
                else if (kind == 2) doc += "\n text &amp; more \n";
                element(depth + 1);
            }
            doc += "</" + tag + ">";
        }
        doc += "\n";
    };
    element(0);
    return doc;
}

TEST(SaxParser, AFullDiskFailsTheComparisonByName)
{
    // The comparison's documents and Python script are files: on a full disk
    // the write says so, instead of leaving Python an empty script whose
    // silence reads as a disagreement.
    try {
        writeFile("/dev/full", std::string(100000, 'x'));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write /dev/full: No space left on device");
    }
}

TEST(SaxParser, AgreesWithPythonSaxOnWellFormedDocuments)
{
    ScratchDir dir;
    std::vector<std::string> files = {std::string(VELK_TESTDATA_DIR) + "/xml/sax_compare.xml"};
    for (unsigned seed = 1; seed <= 3; ++seed) {
        files.push_back(dir.file("random" + std::to_string(seed) + ".xml"));
        writeFile(files.back(), randomDocument(seed));
    }
    const std::vector<Events> expected = pythonEvents(dir, files);
    ASSERT_EQ(expected.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        ASSERT_GT(expected[i].size(), 10u) << files[i];
        EXPECT_EQ(ourEvents(files[i]), expected[i]) << files[i];
    }
}

}  // namespace
