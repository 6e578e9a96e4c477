// The nesting bound of documents read into a TinyXML tree: the scan's depth
// is compared with the depth of the tree TinyXML itself builds from the same
// text (the independent reference), over markup whose reading is easy to get
// wrong; documents too deep are refused before TinyXML sees them.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/transform_parameters.h"
#include "kelvra/xml/nesting_depth.h"

namespace {

using kvr::xml::nestingDepth;

int treeDepth(const TiXmlNode& root)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int> > pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        for (const TiXmlElement* e = node->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            deepest = std::max(deepest, depth + 1);
            pending.emplace_back(e, depth + 1);
        }
    }
    return deepest;
}

std::string repeat(const std::string& part, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) text += part;
    return text;
}

struct Case {
    const char* name;
    std::string text;
    int depth;  // worked by hand
};

TEST(NestingDepth, AgreesWithTheTreeTinyXmlBuilds)
{
    const std::vector<Case> cases = {
        {"empty", "", 0},
        {"flat", "<a/><b/>", 1},
        {"empty innermost element", "<a><b/></a>", 2},
        {"nested", "<a><b><c/></b><b/></a>", 3},
        {"end tag with blanks", "<a><b></b  ></a>", 2},
        {"tags in a comment", "<a><!-- <b><c><d> --></a>", 1},
        {"tags in CDATA", "<a><![CDATA[<b><c>]]></a>", 1},
        {"quoted > and tags in values", "<a x='>' y=\"<b><c>\"><d/></a>", 2},
        {"declaration and instruction", "<?xml version=\"1.0\"?><?pi x?><a><c/></a>", 2},
        {"instruction holding a tag ends the document", "<?pi <b>?><a><c/></a>", 0},
        {"< before a non-name character", "<a>< b><c/></a>", 2},
        {"text with entities", "<a>x &amp; &#60;b&#62; y<b/></a>", 2},
        // An invalid UTF-8 lead byte takes the "<" after it: no end tag.
        {"swallowed end tags", "<r>" + repeat("<a>\xc3</a>", 5) + "</r>", 6},
        // A numeric reference runs to the next ";": the first quote is inside the value.
        {"reference over a quote", "<r a=\"&#x\"x1;\"><a><a></a></a></r>", 3},
        {"mismatched end tag stops", "<a><b></c><d><e><f>", 2},
        {"unclosed", "<a><b><c>", 3},
        {"unfinished start tag", "<a><b<c>", 2},
        // A lead byte steps over the NUL after it: reading goes on.
        {"NUL stepped over", std::string("<a>\xc3\0<b><c>", 11), 3},
        // A lead byte at the very end announces bytes past it.
        {"truncated UTF-8 at the end", "<a><b>\xf0", 2},
    };
    for (const Case& c : cases) {
        // TinyXML may step past the end of a truncated UTF-8 sequence.
        const std::string padded = c.text + std::string(8, '\0');
        TiXmlDocument document;
        document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
        const int scanned = nestingDepth(c.text.data(), c.text.size(), 1000);
        EXPECT_EQ(scanned, c.depth) << c.name;
        EXPECT_EQ(treeDepth(document), c.depth) << c.name;
    }
}

TEST(NestingDepth, RefusesDeepDocumentsBeforeTinyXmlRecurses)
{
    const std::string atBound = repeat("<a>", 256) + repeat("</a>", 256);
    EXPECT_NO_THROW(kvr::xml::checkNestingDepth(atBound, "bound.xml"));

    // Far deeper than the stack allows TinyXML to recurse.
    const std::string deep = repeat("<a>", 200000);
    EXPECT_EQ(nestingDepth(deep.data(), deep.size(), 256), 257);
    TiXmlDocument document;
    try {
        kvr::xml::parseDocument(document, deep, "deep.xml");
        FAIL() << "a deep document was parsed";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "The XML document deep.xml is nested deeper than 256 elements.");
    }
    EXPECT_EQ(document.FirstChild(), nullptr);

    try {
        CTransformParameters parameters("<transform>" + deep + "</transform>");
        FAIL() << "deep transform parameters were parsed";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "The XML document (transform parameters) is nested deeper than 256 elements.");
    }
}

}  // namespace
