#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../streams/stream_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/xml/xml_writer.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

TEST(XmlWriter, NestingGivesOneTagPerLine)
{
    std::ostringstream out;
    CXmlWriter writer(out);
    EXPECT_EQ(out.str(), "");  // the constructor writes nothing
    writer.setStream(out);
    EXPECT_EQ(kDeclaration.size(), 57u);  // 56 characters and the line end
    writer.openElement("a");
    writer.openElement("b");
    writer.closeElement();
    writer.openElement("c");
    writer.closeElement();
    writer.closeElement();
    EXPECT_EQ(out.str(), kDeclaration + "<a>\n<b/>\n<c/>\n</a>\n");
    try {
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
    writer.attribute("v", "x<y&\"\t");
    writer.attribute("empty", "");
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
        {std::string("\0\x1F", 2), "&#x00;&#x1F;"},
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
    nameWriter.openElement("a<&");
    nameWriter.attribute("n&", "1");
    nameWriter.openElement("b");
    nameWriter.closeElement();
    nameWriter.closeElement();
    EXPECT_EQ(names.str(), "<a&lt;&amp; n&amp;=\"1\">\n<b/>\n</a&lt;&amp;>\n");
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
    EXPECT_FALSE(moving.getNested());
    moving.openElement("b");
    moving.setStream(second);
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
        std::ofstream out(file, std::ios::binary);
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
    const int status = std::system(("xmllint --noout '" + file + "' 2>&1").c_str());
    EXPECT_EQ(status, 0) << stream_test::readFile(file);
}

}  // namespace
