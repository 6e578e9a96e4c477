// Readers of the network-script elements: graph and node-set references,
// matrix types, egos, matrix properties and parameters, meta-matrix
// descriptions, formats and the operation words.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/xml/net_script_elements.h"

using namespace velk::xml;

namespace {

// Owns a parsed document; root() is its root element.
class Doc {
public:
    explicit Doc(const std::string& xml)
    {
        document_.Parse(xml.c_str());
        // A non-fatal check, because GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_FALSE(document_.Error()) << document_.ErrorDesc() << ": " << xml;
    }
    // The element belongs to this Doc. With a temporary Doc, as in most calls below, the pointer
    // is valid until the end of the full expression, so results must not keep it.
    const TiXmlElement* root() const { return document_.RootElement(); }

private:
    TiXmlDocument document_;
};

// Gives the text of a kvr_exception, or an empty string if nothing was thrown. Every expected
// message in these tests is non-empty, so a missing throw cannot pass unnoticed.
std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "";
}

// Joins type and id with a slash so that one comparison covers both and an empty half stays
// visible: "agent/" is a type without an id, and "/" is a wholly empty NodeSetID.
std::string typeText(const kvr::NodeSetID& id) { return std::string(id.type) + "/" + std::string(id.id); }

}  // namespace

TEST(NetScriptElements, MatrixTypeCodes)
{
    // The first letter of the code sets the source and the second the target. Only the types are
    // filled in, and both ids stay empty.
    const kvr::GraphType ak = parseMatrixType(Doc("<m type=\"AK\"/>").root());
    EXPECT_EQ(typeText(ak.source), "agent/");
    EXPECT_EQ(typeText(ak.target), "knowledge/");
    // The explicit std::string selects the overload that takes the code itself rather than an
    // element.
    for (const char* code : {"square", "AA", "AK", "AR", "AT", "KK", "KR", "KT", "RR", "RT", "TT", "OO"})
        EXPECT_NO_THROW(parseMatrixType(std::string(code))) << code;
    EXPECT_EQ(typeText(parseMatrixType(std::string("OO")).target), "organization/");
    // "square" is the one accepted word that is not a pair of letters, and the word itself becomes
    // the source type.
    EXPECT_EQ(typeText(parseMatrixType(std::string("square")).source), "square/");
    // Codes are matched with exact case, so "ak" is refused although "AK" is accepted. The empty
    // code is refused too, with nothing after the colon in the message.
    for (const char* bad : {"ak", "", "AAA"})
        EXPECT_EQ(messageOf([&] { parseMatrixType(std::string(bad)); }), std::string("Matrix type not recognized: ") + bad);
}

TEST(NetScriptElements, MatrixReferences)
{
    // With both sourceType and targetType present, they win over type="KK", which would have given
    // knowledge on both sides. Type and node-set id come out in lower case, while the matrix id
    // "G" keeps its case. No target attribute is given, so the target's id stays empty.
    const kvr::GraphID both =
        parseMatrix(Doc("<m id=\"G\" sourceType=\"Agent\" source=\"People\" targetType=\"Task\" type=\"KK\"/>").root());
    EXPECT_EQ(std::string(both.id), "G");
    EXPECT_EQ(typeText(both.type.source), "agent/people");
    EXPECT_EQ(typeText(both.type.target), "task/");

    // A lone source type is ignored and no "type" leaves the type empty.
    const kvr::GraphID lone = parseMatrix(Doc("<m sourceType=\"agent\">from text</m>").root());
    EXPECT_EQ(std::string(lone.id), "from text");
    EXPECT_EQ(typeText(lone.type.source), "/");
    EXPECT_EQ(typeText(lone.type.target), "/");

    // The id may also come from the name attribute. An element with no id, name or text yields an
    // empty id, not an error.
    EXPECT_EQ(std::string(parseMatrix(Doc("<m name=\"byName\"/>").root()).id), "byName");
    EXPECT_EQ(std::string(parseMatrix(Doc("<m/>").root()).id), "");
    EXPECT_EQ(messageOf([] { parseMatrix(nullptr); }), "NULL elemMatrix as input parameter");
    EXPECT_EQ(messageOf([] { parseMatrixType(static_cast<const TiXmlElement*>(nullptr)); }),
              "NULL elemMatrix as input parameter");
}

TEST(NetScriptElements, ReferenceLists)
{
    Doc doc("<list><matrix id=\"a\"/><matrix id=\"b\"/><other id=\"c\"/><matrix id=\"A\"/>"
            "<nodeset type=\"Agent\" id=\"X\"/><nodeset type=\"agent\"/></list>");
    // The old entry must be gone afterwards, since the reader replaces the contents of the set
    // rather than adding to it.
    std::set<kvr::GraphID> graphs{kvr::GraphID(kvr::MMP, "stale")};
    // The readers start from the first element of the list, not from its parent, and go on through
    // the siblings of the same name.
    parseGraphIds(doc.root()->FirstChildElement("matrix"), graphs);
    ASSERT_EQ(graphs.size(), 2u);  // "A" equals "a"; "other" is not a matrix
    std::set<kvr::NodeSetID> nodeSets;
    parseNodesetIds(doc.root()->FirstChildElement("nodeset"), nodeSets);
    ASSERT_EQ(nodeSets.size(), 2u);
    // Both node sets have the type agent, and the one without an id sorts first.
    EXPECT_EQ(typeText(*nodeSets.begin()), "agent/");
    // A null first element stands for an empty list: the set is cleared and nothing is thrown. The
    // single-item reader parseNodeSet, in contrast, refuses null.
    parseGraphIds(nullptr, graphs);
    EXPECT_TRUE(graphs.empty());
    EXPECT_EQ(messageOf([] { parseNodeSet(nullptr); }), "NULL elemNodeset as input parameter");
}

TEST(NetScriptElements, Egos)
{
    // With only a nodesetType, the type also serves as the node set's id. The radius defaults to
    // 1, and the index is -1 when none is given.
    const kvr::netalgs::Ego byId = parseEgo(Doc("<ego nodesetType=\"agent\" id=\"Bob\"/>").root());
    EXPECT_EQ(std::string(byId.nodeset.id), "agent");
    EXPECT_EQ(std::string(byId.nodeset.type), "agent");
    EXPECT_EQ(std::string(byId.node), "Bob");
    EXPECT_EQ(byId.radius, 1);
    EXPECT_EQ(byId.index, -1);

    // An index takes precedence over an id, so node stays empty although id="ignored" is present.
    const kvr::netalgs::Ego byIndex =
        parseEgo(Doc("<ego nodesetId=\"people\" index=\"3\" id=\"ignored\" radius=\"2\"/>").root());
    EXPECT_EQ(byIndex.index, 3);
    EXPECT_EQ(std::string(byIndex.node), "");
    EXPECT_EQ(byIndex.radius, 2);
    EXPECT_EQ(std::string(parseEgo(Doc("<ego nodesetId=\"p\" nodeId=\"n\"/>").root()).node), "n");

    const std::string missing = "No nodeset or name specified for the ego node";
    // An index of -1 counts as not given, which leaves this ego without a node. The next one has a
    // node but no node set, and both cases share one message.
    EXPECT_EQ(messageOf([] { parseEgo(Doc("<ego nodesetType=\"agent\" index=\"-1\"/>").root()); }), missing);
    EXPECT_EQ(messageOf([] { parseEgo(Doc("<ego id=\"x\"/>").root()); }), missing);
    EXPECT_EQ(messageOf([] { parseEgo(nullptr); }), "NULL elem input param");
}

TEST(NetScriptElements, MatrixPropertiesAndParameters)
{
    struct Case {
        const char* xml;
        matrix::Properties expected;
    };
    // The four flags are symmetric, diagonal, binary and sparse, in that order. Without a
    // <properties> element the defaults are diagonal and sparse. Once the element exists, an
    // attribute it lacks is false, so an empty <properties/> turns all four off. "1" is not a
    // yes-word, so binary="1" stays false.
    const Case cases[] = {
        {"<m/>", {false, true, false, true}},
        {"<m><properties/></m>", {false, false, false, false}},
        {"<m><properties symmetric=\"yes\"/></m>", {true, false, false, false}},
        {"<m><properties symmetric=\"TRUE\" diagonal=\"true\" binary=\"1\" sparse=\"yes\"/></m>", {true, true, false, true}},
    };
    for (const Case& c : cases) {
        // Starts as the exact opposite of the first row's result, so a flag that the reader leaves
        // unset makes that row fail.
        matrix::Properties properties(true, false, true, false);
        parseMatrixProperties(Doc(c.xml).root(), properties);
        EXPECT_EQ(properties, c.expected) << c.xml;
    }

    // Covers four rules at once: the old entry is removed, elements with another name are skipped,
    // the later value of a repeated key wins ("2" over "1"), and an empty value is kept because
    // its attribute exists.
    std::map<std::string, std::string> parameters{{"stale", "x"}};
    parseMatrixParameters(Doc("<m><parameters><parameter key=\"k\" value=\"1\"/><skip key=\"s\" value=\"s\"/>"
                              "<parameter key=\"k\" value=\"2\"/><parameter key=\"e\" value=\"\"/></parameters></m>")
                              .root(),
                          parameters);
    EXPECT_EQ(parameters, (std::map<std::string, std::string>{{"k", "2"}, {"e", ""}}));
    EXPECT_EQ(messageOf([&] {
                  parseMatrixParameters(Doc("<m><parameters><parameter key=\"k\"/></parameters></m>").root(), parameters);
              }),
              "<parameter> has no attribute: value");
}

TEST(NetScriptElements, MetaMatrixFromOneFileAttribute)
{
    NetScript script;
    // A filename attribute on the element itself names one file for the whole meta-matrix. The
    // format is then DYNETML and the nested <matrix> is not recorded. The properties are diagonal
    // only, unlike the defaults of a matrix without <properties>, which also include sparse.
    parseMetaMatrix(Doc("<metaMatrix id=\"net\" filename=\"whole.xml\"><matrix id=\"g\"/></metaMatrix>").root(), script);
    EXPECT_EQ(script.id, "net");
    EXPECT_TRUE(script.hasMetaSource);
    EXPECT_EQ(script.metaSource.fileName, "whole.xml");
    EXPECT_EQ(script.metaSource.fileType, kvr::DYNETML);
    EXPECT_EQ(script.metaSource.properties, matrix::Properties(false, true, false, false));
    EXPECT_TRUE(script.graphSources.empty());
}

TEST(NetScriptElements, MetaMatrixWithWholeFileAndGraphFiles)
{
    NetScript script;
    // Here the whole file is described by the <format> and <filename> children, and the <matrix>
    // elements are read as well. Three matrices leave two graph sources, because the ids "aa" and
    // "AA" are equal under the same types.
    parseMetaMatrix(Doc("<metaMatrix id=\"net\"><format>DL</format><filename>all.dl</filename>"
                        "<properties symmetric=\"true\"/>"
                        "<matrix sourceType=\"agent\" targetType=\"task\" id=\"at\"><filename>a.csv</filename>"
                        "<format>csv</format><parameters><parameter key=\"sep\" value=\";\"/></parameters></matrix>"
                        "<matrix type=\"AA\" id=\"aa\"><filename>first.csv</filename><format>csv</format></matrix>"
                        "<matrix type=\"AA\" id=\"AA\"><filename>second.xml</filename><format>dynetml</format>"
                        "<properties binary=\"yes\"/></matrix></metaMatrix>")
                        .root(),
                    script);
    EXPECT_TRUE(script.hasMetaSource);
    EXPECT_EQ(script.metaSource.fileName, "all.dl");
    EXPECT_EQ(script.metaSource.fileType, kvr::DL);
    EXPECT_EQ(script.metaSource.properties, matrix::Properties(true, false, false, false));

    ASSERT_EQ(script.graphSources.size(), 2u);
    // The lookup key has to spell out the node-set ids, since they are part of the graph's
    // identity along with the types and the matrix id.
    const auto at = script.graphSources.find(
        kvr::GraphID(kvr::NodeSetID(kvr::Agent, "agent"), kvr::NodeSetID(kvr::Task, "task"), "at"));
    ASSERT_NE(at, script.graphSources.end());
    // Empty node-set ids take their types.
    EXPECT_EQ(typeText(at->first.type.source), "agent/agent");
    EXPECT_EQ(typeText(at->first.type.target), "task/task");
    EXPECT_EQ(at->second.fileName, "a.csv");
    EXPECT_EQ(at->second.fileType, kvr::CSV);
    // This matrix has no <properties>, so it gets the defaults of parseMatrixProperties and does
    // not inherit symmetric from the meta-matrix.
    EXPECT_EQ(at->second.properties, matrix::Properties(false, true, false, true));
    EXPECT_EQ(at->second.parameters, (std::map<std::string, std::string>{{"sep", ";"}}));
    // The later matrix of the same id wins.
    const auto aa = script.graphSources.find(
        kvr::GraphID(kvr::NodeSetID(kvr::Agent, "agent"), kvr::NodeSetID(kvr::Agent, "agent"), "aa"));
    ASSERT_NE(aa, script.graphSources.end());
    EXPECT_EQ(aa->second.fileName, "second.xml");
    EXPECT_EQ(aa->second.properties, matrix::Properties(false, false, true, false));
}

TEST(NetScriptElements, MetaMatrixErrors)
{
    NetScript script;
    EXPECT_EQ(messageOf([&] { parseMetaMatrix(nullptr, script); }), "NULL elemMetaMatrix input param");
    EXPECT_EQ(messageOf([&] { parseMetaMatrix(Doc("<metaMatrix/>").root(), script); }),
              "<metaMatrix> has no attribute: id");
    EXPECT_EQ(messageOf([&] {
                  // The meta-matrix needs no whole-file source, but each matrix listed in it must
                  // name its own file.
                  parseMetaMatrix(Doc("<metaMatrix id=\"x\"><matrix id=\"g\"><format>csv</format></matrix></metaMatrix>")
                                      .root(),
                                  script);
              }),
              "<matrix> has no <filename> child");
    EXPECT_EQ(messageOf([&] {
                  parseMetaMatrix(Doc("<metaMatrix id=\"x\"><matrix id=\"g\"><filename>f</filename>"
                                      "<format>excel</format></matrix></metaMatrix>")
                                      .root(),
                                  script);
              }),
              "Format not recognized: excel");
    // Only one of the two whole-file children sets nothing.
    NetScript half;
    parseMetaMatrix(Doc("<metaMatrix id=\"x\"><filename>f.xml</filename></metaMatrix>").root(), half);
    EXPECT_FALSE(half.hasMetaSource);
}

TEST(NetScriptElements, FormatsWordsAndFileElements)
{
    // Format words are matched ignoring case, by both the element overload and the string
    // overload.
    EXPECT_EQ(parseMatrixFormat(Doc("<format>UCINET</format>").root()), kvr::UCINET);
    EXPECT_EQ(parseMatrixFormat(std::string("Pajek")), kvr::PAJEK);
    EXPECT_EQ(messageOf([] { parseMatrixFormat(static_cast<const TiXmlElement*>(nullptr)); }),
              "NULL elemFormat input param");

    using namespace kvr::graphalgs;
    const std::pair<const char*, EOperator> operators[] = {
        {"lessThan", LESS_THAN},   {"LESSTHANEQUALS", LESS_THAN_EQUALS}, {"equals", EQUALS},
        {"notEquals", NOT_EQUALS}, {"greaterThanEquals", GREATER_THAN_EQUALS}, {"GreaterThan", GREATER_THAN}};
    for (const auto& [word, value] : operators) EXPECT_EQ(parseDichotomize(word), value) << word;
    // Pins the numeric value of the enumerator as well, so renumbering EOperator is noticed here.
    EXPECT_EQ(static_cast<int>(parseDichotomize("LESSTHANEQUALS")), 2);
    EXPECT_EQ(messageOf([] { parseDichotomize("less"); }), "Dichotomize method less not recognized.");

    // Compared as numbers, which fixes the values of the methods too. "Union" and "maximum" are
    // two words for method 1, and "intersect" and "MINIMUM" for method 2. The abbreviation "max"
    // is not accepted.
    const std::pair<const char*, int> methods[] = {{"Union", 1}, {"maximum", 1}, {"intersect", 2},
                                                   {"MINIMUM", 2}, {"average", 3}, {"sum", 4}};
    for (const auto& [word, value] : methods) EXPECT_EQ(static_cast<int>(parseSymmetrizeMethod(word)), value) << word;
    EXPECT_EQ(messageOf([] { parseSymmetrizeMethod("max"); }), "Symmetrize method max not recognized.");

    // Both strings start non-empty to show that a null element clears them rather than leaving
    // them alone or throwing.
    std::string file = "stale";
    std::string format = "stale";
    parseFileElement(nullptr, file, format);
    EXPECT_EQ(file + format, "");
    // The attribute is preferred, and the child of the same name is used only when the attribute
    // is empty. So the file comes from the child, while the format stays "csv" despite the child's
    // "dl".
    parseFileElement(Doc("<out filename=\"\" format=\"csv\"><filename>child.txt</filename><format>dl</format></out>").root(),
                     file, format);
    EXPECT_EQ(file, "child.txt");
    EXPECT_EQ(format, "csv");
}
