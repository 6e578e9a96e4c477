/*
 * Drives CXmlWriter through open, attribute and close calls and compares the stream byte for byte;
 * the last test hands a written file to xmllint instead. After openElement the start tag stays
 * unfinished so that attributes can follow. Opening a child completes it, and closeElement then
 * writes either "/>" or an end tag, depending on whether the element is marked as nested. The
 * writer's stack of open elements outlives a change of stream, and setStream writes the XML
 * declaration. Text XML cannot hold has to raise kvr_exception before any of it reaches the
 * stream.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../streams/stream_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/xml/xml_writer.h"

namespace {

// Expected only from writers that had setStream called; those given their stream by the
// constructor alone start with the first element.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

TEST(XmlWriter, NestingGivesOneTagPerLine)
{
    std::ostringstream out;
    CXmlWriter writer(out);
    EXPECT_EQ(out.str(), "");  // the constructor writes nothing
    writer.setStream(out);
    EXPECT_EQ(kDeclaration.size(), 57u);  // 56 characters and the line end
    writer.openElement("a");
    // Opening "b" finishes the pending "<a" with ">" and a line end. "b" itself gets no child, so
    // closing it gives the short form "<b/>".
    writer.openElement("b");
    writer.closeElement();
    writer.openElement("c");
    writer.closeElement();
    writer.closeElement();
    EXPECT_EQ(out.str(), kDeclaration + "<a>\n<b/>\n<c/>\n</a>\n");
    try {
        // Three elements were opened and three closed, so this fourth close finds the stack empty.
        writer.closeElement();
        ADD_FAILURE() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Cannot close the element: empty stack!");
    }
    EXPECT_EQ(out.str(), kDeclaration + "<a>\n<b/>\n<c/>\n</a>\n");  // nothing more written
}

TEST(XmlWriter, AttributesAndEscaping)
{
    std::ostringstream out;
    CXmlWriter writer(out);
    writer.openElement("e");
    // The tab goes out as a character reference because an XML parser turns a literal tab in an
    // attribute value into a space.
    writer.attribute("v", "x<y&\"\t");
    writer.attribute("empty", "");
    // An empty value is dropped here, whereas attribute() above writes empty="".
    writer.attributeIfValue("skipped", "");
    writer.attributeIfValue("kept", "k");
    writer.closeElement();
    EXPECT_EQ(out.str(), "<e v=\"x&lt;y&amp;&quot;&#x09;\" empty=\"\" kept=\"k\"/>\n");

    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"a\nb\rc", "a&#x0A;b&#x0D;c"},
        {"'>", "&apos;&gt;"},
        {"\xC3\xA9\xE4\xB8\xAD\x7F", "\xC3\xA9\xE4\xB8\xAD\x7F"},  // UTF-8 and DEL unchanged
        // Every "&" is escaped, a reference-looking text included, so any text
        // reads back as the same bytes.
        {"&#x41;", "&amp;#x41;"},
        {"& b", "&amp; b"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(writer.convertString(c.text), c.escaped) << c.text;

    std::ostringstream names;
    CXmlWriter nameWriter(names);
    // Element and attribute names go through the same escaping as values, and the end tag repeats
    // the escaped form.
    nameWriter.openElement("a<&");
    nameWriter.attribute("n&", "1");
    nameWriter.openElement("b");
    nameWriter.closeElement();
    nameWriter.closeElement();
    EXPECT_EQ(names.str(), "<a&lt;&amp; n&amp;=\"1\">\n<b/>\n</a&lt;&amp;>\n");
}

TEST(XmlWriter, ControlCharactersXmlCannotHoldAreRefusedBeforeWriting)
{
    // XML 1.0 allows tab, line feed and carriage return and no other C0
    // control, not even as a character reference; nor U+FFFE and U+FFFF
    // (bytes EF BF BE and EF BF BF), which UTF-8 holds.
    struct Case {
        std::string value;
        // Forbidden control characters are spelled out as U+ codes, while U+FFFE, U+FFFF and
        // allowed characters such as the tab stay as their own bytes.
        std::string shown;  // the value as the message prints it
        std::string code;
    };
    // The first entry passes its length, 3, because a string built from the bare literal would
    // stop at the NUL and hold just "a".
    const Case cases[] = {
        {std::string("a\0b", 3), "aU+0000b", "U+0000"},
        {"\x01", "U+0001", "U+0001"},
        {"x\x08", "xU+0008", "U+0008"},
        {"\x0B\t", "U+000B\t", "U+000B"},
        {"\x1F", "U+001F", "U+001F"},
        {"a\xEF\xBF\xBE", "a\xEF\xBF\xBE", "U+FFFE"},
        {"\xEF\xBF\xBF\xC3\xA9", "\xEF\xBF\xBF\xC3\xA9", "U+FFFF"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        CXmlWriter writer(out);
        writer.openElement("root");
        writer.openElement("node");
        writer.attribute("id", "n1");
        // Taken after the valid "id" is written, so the comparison below isolates what the refused
        // attribute would have added.
        const std::string before = out.str();
        try {
            writer.attribute("title", c.value);
            ADD_FAILURE() << "no error for " << c.shown;
        } catch (const kvr_exception& e) {
            // The message locates the fault by the open element, the attributes already written to
            // it and its parent.
            EXPECT_EQ(std::string(e.what()), "Could not write the attribute \"title\" of <node id=\"n1\"> in <root>: the text \"" +
                                                 c.shown + "\" holds the character " + c.code +
                                                 ", which XML cannot hold.");
        }
        EXPECT_EQ(out.str(), before) << c.shown;  // not a byte of the attribute
        EXPECT_THROW(writer.convertString(c.value), kvr_exception) << c.shown;
    }

    // Names are checked the same way; the allowed controls pass.
    std::ostringstream out;
    CXmlWriter writer(out);
    EXPECT_THROW(writer.openElement("a\x02"), kvr_exception);
    EXPECT_EQ(out.str(), "");
    // The refused "a\x02" was not left on the stack: "e" is written as the outermost element and
    // one close balances it.
    writer.openElement("e");
    EXPECT_THROW(writer.attribute("n\x03", "v"), kvr_exception);
    // The refused name leaves the start tag still open, so a valid attribute can follow it.
    writer.attribute("v", "\t\n\r");
    writer.closeElement();
    EXPECT_EQ(out.str(), "<e v=\"&#x09;&#x0A;&#x0D;\"/>\n");
}

TEST(XmlWriter, StreamStateAndNestedFlag)
{
    std::ostringstream good;
    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    CXmlWriter writer(good);
    try {
        writer.setStream(failed);
        ADD_FAILURE() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Invalid stream: it has a bad state.");
    }
    EXPECT_EQ(failed.str(), "");

    // The stack survives a change of stream.
    std::ostringstream first;
    std::ostringstream second;
    CXmlWriter moving(first);
    moving.openElement("a");
    // An element counts as nested only once a child is opened in it or setNested is called; with
    // nothing open the answer is false.
    EXPECT_FALSE(moving.getNested());
    moving.openElement("b");
    moving.setStream(second);
    // The tag of "b" was begun on the first stream, so only its "/>" lands on the second, after
    // the declaration.
    moving.closeElement();
    EXPECT_TRUE(moving.getNested());
    moving.closeElement();
    EXPECT_EQ(first.str(), "<a>\n<b");
    EXPECT_EQ(second.str(), kDeclaration + "/>\n</a>\n");
    EXPECT_FALSE(moving.getNested());

    // setNested without a child: the start tag is completed before the end tag.
    std::ostringstream out;
    CXmlWriter nested(out);
    nested.setNested();  // nothing open: no effect
    nested.openElement("a");
    nested.setNested();
    EXPECT_TRUE(nested.getNested());
    nested.closeElement();
    EXPECT_EQ(out.str(), "<a>\n</a>\n");
}

TEST(XmlWriter, OutputIsValidForXmllint)
{
    stream_test::ScratchDir dir;
    const std::string file = dir.file("written.xml");
    {
        // The inner block closes the file, and so flushes it, before xmllint reads it.
        std::ofstream out(file, std::ios::binary);
        // Starting on std::cout is harmless to the test output, since the constructor writes
        // nothing and setStream redirects the writer before the first element.
        CXmlWriter writer(std::cout);
        writer.setStream(out);
        writer.openElement("reportsReports");
        writer.attribute("title", "x<y&\"\t' > \xC3\xA9 \xE2\x82\xAC &#x41; &");
        writer.openElement("row");
        writer.attribute("line", "one\ntwo\r");
        writer.closeElement();
        writer.openElement("group");
        writer.openElement("item");
        writer.attributeIfValue("name", "a");
        writer.closeElement();
        writer.closeElement();
        writer.closeElement();
        ASSERT_TRUE(out.good());
    }
    // xmllint exits with 0 for a well-formed document; --noout keeps it from echoing the file. The
    // program has to be installed, or the status is not 0 and the test fails.
    const int status = std::system(("xmllint --noout '" + file + "' 2>&1").c_str());
    EXPECT_EQ(status, 0) << stream_test::readFile(file);
}

}  // namespace
