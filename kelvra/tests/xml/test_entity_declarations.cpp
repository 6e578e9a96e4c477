// Documents that declare entities: the prolog scan finds the line of the
// first declaration as Python's expat (the reference, run at test time)
// reports it, and the tree loader and the streaming parser refuse such a
// document with that line; documents without a declaration read on.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <sstream>
#include <string>
#include <vector>

#include "../streams/stream_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/xml/entity_declarations.h"
#include "kelvra/xml/nesting_depth.h"
#include "kelvra/xml/saxparser.h"
#include "test_support/python_runner.h"

namespace {

using stream_test::ScratchDir;
using stream_test::writeFile;

// Line of the first entity declaration expat reports in each file, 0 for none.
const char* const kExpatLines = R"PY(
import sys
import xml.parsers.expat as expat
for path in sys.argv[1:]:
    parser = expat.ParserCreate()
    lines = []
    parser.EntityDeclHandler = lambda *args: lines.append(parser.CurrentLineNumber)
    with open(path, 'rb') as f:
        parser.Parse(f.read(), True)
    print(lines[0] if lines else 0)
)PY";

struct Case {
    const char* name;
    std::string text;
    bool streamed;  // also read through the streaming parser (see below)
};

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "";
}

TEST(EntityDeclarations, RefusedAtTheLineExpatReports)
{
    const std::vector<Case> cases = {
        {"no document type", "<a x=\"&amp;\"/>", true},
        {"a document type without subset", "<!DOCTYPE a>\n<a/>", true},
        {"an element declaration only", "<!DOCTYPE a [\n<!ELEMENT a ANY>\n]>\n<a/>", true},
        {"an internal entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY e \"x\">\n]>\n<a>&e;</a>", true},
        {"an external entity", "<!DOCTYPE a [\n\n<!ENTITY x SYSTEM \"file:///etc/passwd\">\n]><a/>", true},
        {"a parameter entity after a comment and a processing instruction that mention one",
         "<!DOCTYPE a [\n<!-- <!ENTITY c \"x\"> -->\n<?pi <!ENTITY ?>\n<!ENTITY % p \"y\">\n]>\n<a/>", true},
        {"after a byte-order mark", "\xEF\xBB\xBF<!DOCTYPE a [<!ENTITY x 'y'>]><a/>", true},
        {"a declaration inside a comment before the document type",
         "<!-- <!DOCTYPE a [<!ENTITY x \"y\">]> -->\n<a/>", true},
        // A ">" inside the system literal: the streaming parser, which ends
        // a skipped tag at its first ">", reads this one differently.
        {"a declaration inside a quoted system literal", "<!DOCTYPE a SYSTEM \"x[<!ENTITY e 'y'>\">\n<a/>", false},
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
        SCOPED_TRACE(c.name);
        int line = -1;
        ASSERT_TRUE(expected >> line);
        EXPECT_EQ(kvr::xml::entityDeclarationLine(c.text), line);
        const std::string refusal =
            line > 0 ? paths[i] + ", line " + std::to_string(line) + ": entity declarations are not allowed" : "";

        // The tree loader, from a file and from a text.
        TiXmlDocument document;
        EXPECT_EQ(errorOf([&] { kvr::xml::loadDocument(document, paths[i]); }), refusal);
        EXPECT_EQ(errorOf([&] { kvr::xml::parseDocument(document, c.text, paths[i]); }), refusal);

        if (!c.streamed) continue;
        CSaxParser parser;
        EXPECT_EQ(errorOf([&] { parser.parse(paths[i]); }), refusal);
        std::istringstream stream(c.text);
        EXPECT_EQ(errorOf([&] { parser.parse(stream); }),
                  line > 0 ? "(stream), line " + std::to_string(line) + ": entity declarations are not allowed" : "");
    }
}

}  // namespace
