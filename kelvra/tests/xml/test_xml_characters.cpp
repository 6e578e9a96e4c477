// Characters XML 1.0 does not allow, as a byte or a character reference:
// the tree loader refuses a script or catalogue that holds one at the line
// Python's expat (the reference, run at test time) reports for it, and
// reads on where expat finds nothing wrong.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../streams/stream_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/xml/nesting_depth.h"
#include "kelvra/xml/xml_characters.h"
#include "test_support/python_runner.h"

namespace {

using stream_test::ScratchDir;
using stream_test::writeFile;

// The line of expat's error in each file, 0 for a document it reads.
const char* const kExpatLines = R"PY(
import sys
import xml.parsers.expat as expat
for path in sys.argv[1:]:
    parser = expat.ParserCreate()
    try:
        with open(path, 'rb') as f:
            parser.Parse(f.read(), True)
        print(0)
    except expat.ExpatError as e:
        print(e.lineno)
)PY";

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "";
}

TEST(XmlCharacters, RefusedAtTheLineExpatReports)
{
    struct Case {
        std::string text;
        std::string fault;  // the message after "<file>, line <l>: "; empty: reads
    };
    const std::vector<Case> cases = {
        {"<a n=\"o/a&#0;b.csv\"/>", "the character U+0000 (written &#0;) is not allowed in XML"},
        {"<a>\n\n&#x1;</a>", "the character U+0001 (written &#x1;) is not allowed in XML"},
        {"<a>\r\n\r<b/>&#31;</a>", "the character U+001F (written &#31;) is not allowed in XML"},
        {"<a>\nx\x01y</a>", "the character U+0001 is not allowed in XML"},
        {std::string("<a>\n\n\0</a>", 10), "the character U+0000 is not allowed in XML"},
        {"<a v='&#x0000;'/>", "the character U+0000 (written &#x0000;) is not allowed in XML"},
        {"<a>&#xD800;</a>", "the character U+D800 (written &#xD800;) is not allowed in XML"},
        {"<a>&#xFFFE;</a>", "the character U+FFFE (written &#xFFFE;) is not allowed in XML"},
        // The same characters as their UTF-8 bytes, in text, a value and a
        // comment.
        {"<a>\n\xEF\xBF\xBE</a>", "the character U+FFFE is not allowed in XML"},
        {"<a v='x\xEF\xBF\xBF'/>", "the character U+FFFF is not allowed in XML"},
        {"<a>\n<!-- \xEF\xBF\xBE --></a>", "the character U+FFFE is not allowed in XML"},
        // What XML allows: tab and line ends, and references that are text.
        {"<a>\t&#9;&#10;&#13;&#x20;&#xE9;</a>", ""},
        {"<a v='\xEF\xBF\xBD\xEF\xBE\xBF'>\xEE\x80\x80</a>", ""},
        {"<!-- &#0; -->\n<a><![CDATA[&#1;]]><?p &#2; ?></a>", ""},
    };
    ScratchDir dir;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        paths.push_back(dir.file("doc" + std::to_string(i) + ".xml"));
        writeFile(paths.back(), cases[i].text);
    }
    std::istringstream expected(test_support::runPython(kExpatLines, paths));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(paths[i]);
        int line = -1;
        ASSERT_TRUE(expected >> line);
        EXPECT_EQ(line == 0, c.fault.empty());
        const std::string refusal =
            c.fault.empty() ? "" : paths[i] + ", line " + std::to_string(line) + ": " + c.fault;
        TiXmlDocument document;
        EXPECT_EQ(errorOf([&] { kvr::xml::loadDocument(document, paths[i]); }), refusal);
        EXPECT_EQ(errorOf([&] { kvr::xml::parseDocument(document, c.text, paths[i]); }), refusal);
        EXPECT_EQ(kvr::xml::forbiddenCharacterMessage(c.text, paths[i]), refusal);
    }
}

}  // namespace
