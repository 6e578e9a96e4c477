// Link values and number-typed property values that are not numbers as a
// whole: read as their longest leading number (0 without one), and told
// once per file and kind with the file, the line and what they were read
// as. Expected values are worked by hand from C strtod's rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dynetml_test_support.h"
#include "kelvra/model/network.h"
#include "kelvra/notices.h"

namespace {

using dynetml_test::ScratchDir;
using dynetml_test::SparseNet;

// A network file of three agents with one link a -> b of the given value
// (on line 3), and a node property of the given type and value (line 2).
std::string oneLink(const std::string& linkValue, const std::string& propertyType = "number",
                    const std::string& propertyValue = "4")
{
    return "<MetaNetwork id=\"n\"><nodes><nodeclass type=\"agent\" id=\"agent\">\n"
           "<node id=\"a\"><property name=\"p\" type=\"" +
           propertyType + "\" value=\"" + propertyValue +
           "\"/></node><node id=\"b\"/><node id=\"c\"/></nodeclass></nodes><networks>\n"
           "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"g\">"
           "<link source=\"a\" target=\"b\"" +
           (linkValue == "(none)" ? std::string() : " value=\"" + linkValue + "\"") +
           "/></network></networks></MetaNetwork>\n";
}

struct Loaded {
    SparseNet net;
    std::vector<std::string> notices;
};

void load(const std::string& file, Loaded& loaded)
{
    const kvr::NoticeRoute route([&](const std::string& line) { loaded.notices.push_back(line); });
    loaded.net.load(file, kvr::DYNETML);
}

TEST(DynetmlNumberValues, LinkValuesAreReadAsTheLongestLeadingNumber)
{
    struct Case {
        std::string value;
        float weight;        // 0: no edge
        std::string notice;  // after "<file>, line 3: "; empty for none
    };
    const std::vector<Case> cases = {
        {"abc", 0, "the link value 'abc' is not a number; read as 0"},
        {"1,5", 1, "the link value '1,5' is not a number; read as 1"},
        {"-2.5kg", -2.5f, "the link value '-2.5kg' is not a number; read as -2.5"},
        {" 2 ", 2, ""},
        {"2\t", 2, ""},
        {"true", 1, ""},
        {"false", 0, ""},
        {"", 1, ""},
        {"(none)", 1, ""},
        {"1e3", 1000, ""},
        {"0", 0, ""},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + c.value);
        const std::string file = dir.file("links.xml");
        test_support::writeWholeFile(file, oneLink(c.value));
        Loaded loaded;
        load(file, loaded);
        const auto& graph = loaded.net.graphs.front();
        EXPECT_EQ(graph.isEdge(0, 1), c.weight != 0);
        if (c.weight != 0) {
            EXPECT_FLOAT_EQ(graph(0, 1), c.weight);
        }
        const std::vector<std::string> expected =
            c.notice.empty() ? std::vector<std::string>() : std::vector<std::string>{file + ", line 3: " + c.notice};
        EXPECT_EQ(loaded.notices, expected);
    }
}

TEST(DynetmlNumberValues, PropertyValuesOfNumberTypesOnly)
{
    struct Case {
        std::string type;
        std::string value;
        std::string notice;  // after "<file>, line 2: "
    };
    const std::vector<Case> cases = {
        {"number", "1,5", "the property value '1,5' is not a number; read as 1"},
        {"categoryNumber", "x", "the property value 'x' is not a number; read as 0"},
        {"number", "2.5", ""},
        {"text", "1,5", ""},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.value);
        const std::string file = dir.file("properties.xml");
        test_support::writeWholeFile(file, oneLink("1", c.type, c.value));
        Loaded loaded;
        load(file, loaded);
        const std::vector<std::string> expected =
            c.notice.empty() ? std::vector<std::string>() : std::vector<std::string>{file + ", line 2: " + c.notice};
        EXPECT_EQ(loaded.notices, expected);
    }
}

// The first value of each kind is told, the others are read alike without
// a word; a long value is cut in the message.
TEST(DynetmlNumberValues, ToldOncePerFileAndKind)
{
    ScratchDir dir;
    const std::string file = dir.file("many.xml");
    const std::string longValue = "7" + std::string(60, 'x');
    test_support::writeWholeFile(
        file, "<MetaNetwork id=\"n\"><nodes><nodeclass type=\"agent\" id=\"agent\">\n"
              "<node id=\"a\"><property name=\"p\" type=\"number\" value=\"3;\"/></node>\n"
              "<node id=\"b\"><property name=\"p\" type=\"number\" value=\"4;\"/></node></nodeclass></nodes>\n"
              "<networks><network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" "
              "id=\"g\">\n<link source=\"a\" target=\"b\" value=\"" +
                  longValue + "\"/>\n<link source=\"b\" target=\"a\" value=\"8 x\"/>\n"
                              "</network></networks></MetaNetwork>\n");
    Loaded loaded;
    load(file, loaded);
    EXPECT_EQ(loaded.notices,
              (std::vector<std::string>{
                  file + ", line 2: the property value '3;' is not a number; read as 3",
                  file + ", line 5: the link value '7" + std::string(39, 'x') + "...' is not a number; read as 7"}));
    const auto& graph = loaded.net.graphs.front();
    EXPECT_FLOAT_EQ(graph(0, 1), 7);
    EXPECT_FLOAT_EQ(graph(1, 0), 8);
}

}  // namespace
