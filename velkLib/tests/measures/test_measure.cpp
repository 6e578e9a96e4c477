/*
 * Checks how measure descriptions are read from XML, how their parameters are read and changed,
 * how measures and inputs compare, and what a measure value reports about its levels. The parsing
 * tests build small XML strings and pass them through the helpers below, which return finished
 * objects; the others construct measures directly. Many tests run over a table of cases and print
 * the case on failure, so a new rule usually means a new row. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "velk/measures/local_measures.h"
#include "velk/measures/measure.h"
#include "xml_test_support.h"

using velk::Measure;
using velk_test::messages;
using velk_test::parseXml;

namespace {

// The document stays in a local variable because TinyXML elements belong to their document, and
// the root pointer would dangle once it is destroyed. The returned measure outlives the document,
// so it must not hold on to any element.
Measure parseMeasure(const std::string& xml)
{
    auto document = parseXml(xml);
    return Measure(document->RootElement());
}

// The root element here is the <input> itself, which lets input rules be tested without the
// surrounding <measure>.
Measure::Input parseInput(const std::string& xml)
{
    auto document = parseXml(xml);
    Measure::Input input;
    velk::parseMeasureInput(document->RootElement(), input);
    return input;
}

// Builds the smallest measure that parses once a complete <input> element is supplied. The output
// argument goes inside <output>, and the default provides a level because a measure without one is
// refused. There is no <properties> element, so these cases also rely on it being optional.
std::string measureXml(const std::string& input, const std::string& output = "<graphLevel/>")
{
    return "<measure id=\"m\"><name><first>F</first><last>L</last></name>" + input + "<output>" + output +
           "</output><help><description>D</description></help></measure>";
}

// Takes the id first, unlike the GraphID constructor, so that tests can leave out the types. Empty
// types act as "unspecified" in the matching tests.
kvr::GraphID graph(const std::string& id, const std::string& source = "", const std::string& target = "")
{
    return kvr::GraphID(kvr::NodeSetType(source), kvr::NodeSetType(target), id);
}

}  // namespace

// Attribute words are read without regard to case: "YES" and "true" both switch a property on, and
// "Agent" is stored in lower case. "OneOrMore" turns into the number 1.
TEST(MeasureParse, ReadsEveryField)
{
    const Measure m = parseMeasure(
        "<measure id=\"betweenness\"><name><first>Betweenness</first><last>Centrality</last></name>"
        "<input type=\"SQUARE\" matrixRequirements=\"OneOrMore\"><matrix id=\"g\"/><nodeset type=\"Agent\" id=\"a\"/>"
        "<param name=\"radius\" value=\"2\"/></input>"
        "<output><dyadLevel id=\"out\" sourceType=\"agent\" targetType=\"task\"/><nodeLevel type=\"agent\"/><graphLevel/></output>"
        "<help><description>Paths.</description></help>"
        "<properties geodesic=\"YES\" parallel=\"true\" negative=\"no\"><time>fast</time><space>small</space></properties>"
        "</measure>");
    EXPECT_EQ(m.id, "betweenness");
    EXPECT_EQ(m.firstName, "Betweenness");
    EXPECT_EQ(m.lastName, "Centrality");
    EXPECT_EQ(m.inputType, Measure::square);
    EXPECT_EQ(m.input.matrixRequirements, 1);
    ASSERT_EQ(m.input.graphs.size(), 1u);
    EXPECT_EQ(m.input.graphs.begin()->id, "g");
    ASSERT_EQ(m.input.nodesets.size(), 1u);
    EXPECT_EQ(std::string(m.input.nodesets.begin()->type), "agent");  // lower-cased
    ASSERT_EQ(m.input.parameters.size(), 1u);
    // A parameter's type is the tag name of its element, so any tag with a non-empty name
    // attribute can introduce one.
    EXPECT_EQ(m.input.parameters.begin()->type, "param");
    EXPECT_EQ(m.input.parameters.begin()->value, "2");
    // The levels are independent flags, and one measure may produce all three at once.
    EXPECT_TRUE(m.outputLevel.graphLevel && m.outputLevel.nodeLevel && m.outputLevel.dyadLevel);
    EXPECT_EQ(m.outputGraph.id, "out");
    EXPECT_EQ(m.outputGraph.type.target.type, "task");
    EXPECT_EQ(m.outputNodeset.type, "agent");
    EXPECT_TRUE(m.outputNodeset.id.empty());
    EXPECT_EQ(m.description, "Paths.");
    EXPECT_TRUE(m.geodesic);
    EXPECT_TRUE(m.parallel);
    EXPECT_FALSE(m.negative);
    EXPECT_EQ(m.time, "fast");
    EXPECT_EQ(m.space, "small");
    // The separate name field is not assembled from the first and last name; it stays empty after
    // parsing, which matters for LessByName().
    EXPECT_TRUE(m.name.empty());
}

// A recognised type attribute decides, and otherwise the content does. A <metaMatrix> wins even
// beside two matrices. One node set alone gives nodeset, while an empty input, two node sets or
// two matrices give multiCell. A single matrix is square if its type says so, singleCell if it has
// another type or a source and target type, and rectangle if only its id is known.
TEST(MeasureParse, InputTypeFromAttributeOrDerived)
{
    struct Case {
        const char* input;
        Measure::EInputType expected;
    };
    const std::vector<Case> cases = {
        {"<input type=\"SQUARE\"/>", Measure::square},
        {"<input type=\"nodeSet\"/>", Measure::nodeset},
        {"<input type=\"\"><matrix id=\"g\"/></input>", Measure::rectangle},        // empty word: derived
        {"<input type=\"diagonal\"><nodeset type=\"agent\"/></input>", Measure::nodeset},  // unknown word: derived
        {"<input><metaMatrix/><matrix id=\"a\"/><matrix id=\"b\"/></input>", Measure::overall},
        {"<input><nodeset type=\"agent\"/></input>", Measure::nodeset},
        {"<input><nodeset type=\"agent\"/><nodeset type=\"task\"/></input>", Measure::multiCell},
        {"<input/>", Measure::multiCell},
        {"<input><matrix id=\"a\"/><matrix id=\"b\"/></input>", Measure::multiCell},
        {"<input><matrix id=\"g\"/></input>", Measure::rectangle},
        {"<input><matrix type=\"square\"/></input>", Measure::square},
        {"<input><matrix sourceType=\"agent\" targetType=\"agent\"/></input>", Measure::singleCell},
        {"<input><matrix type=\"AK\"/></input>", Measure::singleCell},
    };
    for (const auto& c : cases) EXPECT_EQ(parseMeasure(measureXml(c.input)).inputType, c.expected) << c.input;
}

// Four parameters survive: "empty", "text", and "k" with the values "a" and "b". The two leading
// elements lack a usable name, the repeated "k" with "a" collapses into one, and <metaMatrix> sets
// a flag instead of becoming a parameter.
TEST(MeasureParse, ParametersOfAnInput)
{
    const Measure::Input input = parseInput(
        "<input><p value=\"1\"/><p name=\"\" value=\"2\"/><q name=\"empty\" value=\"\"/><r name=\"text\">body</r>"
        "<s name=\"k\" value=\"b\"/><s name=\"k\" value=\"a\"/><s name=\"k\" value=\"a\"/><metaMatrix/></input>");
    // No name or an empty one: ignored. Same name and value: kept once.
    ASSERT_EQ(input.parameters.size(), 4u);
    EXPECT_TRUE(input.metaMatrix);
    auto empty = input.getParameter("empty");
    ASSERT_NE(empty, input.parameters.end());
    // A value attribute that is present but empty is kept as an empty value, whereas an element
    // without that attribute, like "text", takes its body.
    EXPECT_EQ(empty->value, "");
    EXPECT_EQ(input.getParameter("text")->value, "body");
    // Parameters are ordered by name and then value, so lookup by name returns "a" although "b"
    // comes first in the XML.
    EXPECT_EQ(input.getParameter("k")->value, "a");  // the value that sorts first
    // Parameter names are case-sensitive, unlike graph ids.
    EXPECT_EQ(input.getParameter("K"), input.parameters.end());
}

// Each case lacks one required part and expects the exact text for it. A missing <input> is
// reported as two linked messages, the outer one naming the measure; the other failures in the
// table carry a single text.
TEST(MeasureParse, FailuresCarryTheirTexts)
{
    struct Case {
        std::string xml;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"<measure id=\"m\"><input/></measure>", "<measure> has no <name> child"},
        {"<measure id=\"m\"><name><last>L</last></name></measure>", "<name> has no <first> child"},
        {"<measure id=\"m\"><name><first>F</first><last>L</last></name></measure>",
         "Failed to parse measure: m | <measure> has no <input> child"},
        {measureXml("<input/>", "<other/>"), "Measure is not graph, node, or dyad level."},
        {"<measure id=\"m\"><name><first>F</first><last>L</last></name><input/><output><graphLevel/></output></measure>",
         "<measure> has no <help> child"},
        {"<measure id=\"m\"><name><first>F</first><last>L</last></name><input/><output><graphLevel/></output><help/></measure>",
         "<help> has no <description> child"},
    };
    for (const auto& c : cases) {
        try {
            parseMeasure(c.xml);
            // Reached only if parsing succeeded. ADD_FAILURE records the failure without throwing,
            // so the remaining cases still run.
            ADD_FAILURE() << "no exception for " << c.xml;
        } catch (const kvr_exception& e) {
            EXPECT_EQ(messages(e), c.expected) << c.xml;
        }
    }
    try {
        // The cast picks the constructor that takes an element, since a measure can also be built
        // from an id string.
        Measure m(static_cast<const TiXmlElement*>(nullptr));
        ADD_FAILURE();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "NULL elemMeasure passed as input");
    }
    Measure::Input input;
    EXPECT_THROW(velk::parseMeasureInput(nullptr, input), kvr_exception);
}

// This is stricter than the XML property flags, where "YES" counts as true: for a parameter, "yes"
// and "2" are both false, while "1.0" passes because it equals 1 as a number.
TEST(MeasureParameters, Truthiness)
{
    struct Case {
        const char* value;
        bool inverted;
    };
    // Binary parameters are true exactly when the text reads as the number 1.
    const std::vector<Case> cases = {{"true", true}, {"1", true},   {"1.0", true}, {"yes", false},
                                     {"false", false}, {"0", false}, {"", false},   {"2", false}};
    for (const auto& c : cases) {
        Measure m("closenessCentrality");
        m.input.addParameter("inverted", c.value);
        EXPECT_EQ(velk::isGeodesicInverted(m), c.inverted) << c.value;
    }
    // An absent parameter reads as false, so a measure without parameters is not inverted.
    EXPECT_FALSE(velk::isGeodesicInverted(Measure("x")));
    Measure binarized("x");
    binarized.input.addParameter("binarize", "true");
    // One parameter, "binarize", answers both questions: ignoring and using edge weights are
    // opposites, and weights are used when it is absent.
    EXPECT_TRUE(velk::isIgnoreEdgeWeights(binarized));
    EXPECT_FALSE(velk::isUseEdgeWeights(binarized));
    EXPECT_TRUE(velk::isUseEdgeWeights(Measure("x")));
}

// The setters return a changed measure and store a parameter only if it differs from the default.
// An absent parameter therefore means the default, and setting the default again leaves no trace
// that could make two equal inputs compare as different.
TEST(MeasureParameters, DefaultsAreNeverStored)
{
    Measure m("betweennessCentrality");
    m.input.addParameter("radius", "5");
    // Adding does not replace: the set holds both "5" and "7" under one name, since entries are
    // told apart by name and value together.
    m.input.addParameter("radius", "7");

    // Radius 0 is the default, so setting it has to remove both old entries, and the getter then
    // reports 0 for the missing parameter.
    const Measure none = velk::setGeodesicRadiusParameter(m, 0);
    EXPECT_EQ(none.input.getParameter("radius"), none.input.parameters.end());
    EXPECT_EQ(velk::getGeodesicRadius(none), 0.0);

    const Measure three = velk::setGeodesicRadiusParameter(m, 3);
    // Exactly one entry remains, so the setter cleared "5" and "7" before adding its own. Numbers
    // are stored in short form, "3" and not "3.000000".
    ASSERT_EQ(three.input.parameters.size(), 1u);
    EXPECT_EQ(three.input.parameters.begin()->value, "3");
    EXPECT_EQ(velk::getGeodesicRadius(three), 3.0);
    EXPECT_EQ(velk::setGeodesicRadiusParameter(m, 0.5).input.parameters.begin()->value, "0.5");

    // Flipping "inverted" adds it, flipping back removes it.
    const Measure inverted = velk::setGeodesicInvertedParameter(Measure("x"), true);
    EXPECT_EQ(inverted.input.getParameter("inverted")->value, "true");
    EXPECT_TRUE(velk::setGeodesicInvertedParameter(inverted, false).input.parameters.empty());
    EXPECT_EQ(velk::setIgnoreEdgeWeightsParameter(Measure("x"), true).input.getParameter("binarize")->value, "true");
}

// The second input is a pattern and the first is what gets tested, so swapping the arguments can
// change the answer. Parameters must be equal in both, even against an otherwise empty pattern.
// Graphs and node sets count only if the pattern names some; then empty ids or types in it match
// anything, and ids are compared without case.
TEST(MeasureInput, FirstMatchesSecond)
{
    using P = Measure::Input::Parameter;
    const Measure::Input empty;
    Measure::Input withParameter;
    withParameter.addParameter("radius", "2");
    const Measure::Input namedGraph(graph("Comm", "agent", "agent"));
    // An empty id leaves the name open, so this pattern accepts "Comm" through its agent-by-agent
    // type, while the agent-by-task pattern after it does not.
    const Measure::Input typedPattern(graph("", "agent", "agent"));
    const Measure::Input otherType(graph("", "agent", "task"));
    const Measure::Input namePattern(graph("comm"));
    const Measure::Input nodeset(kvr::NodeSetID(kvr::NodeSetType("agent"), "people"));
    const Measure::Input nodesetPattern{kvr::NodeSetID(kvr::NodeSetType("agent"))};
    Measure::Input twoGraphs(graph("a"));
    twoGraphs.graphs.insert(graph("b"));
    Measure::Input namedWithParameter(graph("comm"), {P("radius", "2")});

    // The cases hold references, which spares copying the inputs but requires the objects above to
    // stay alive until the loop ends.
    struct Case {
        const char* what;
        const Measure::Input& first;
        const Measure::Input& second;
        bool expected;
    };
    // An empty pattern accepts an input with a graph, yet once the pattern lists graphs the counts
    // must agree: two graphs against one fail, and so do none against one.
    const std::vector<Case> cases = {
        {"empty pattern, no parameters", namedGraph, empty, true},
        {"empty pattern, parameters", withParameter, empty, false},
        {"parameters must be equal", namedWithParameter, namePattern, false},
        {"parameters equal, graph by name", namedWithParameter, namedWithParameter, true},
        {"name ignoring case", namedGraph, namePattern, true},
        {"type pattern", namedGraph, typedPattern, true},
        {"other type", namedGraph, otherType, false},
        {"graph count differs", twoGraphs, namePattern, false},
        {"pattern has graphs, first none", empty, namePattern, false},
        {"node set by type", nodeset, nodesetPattern, true},
        {"node set pattern against no node set", empty, nodesetPattern, false},
        {"only parameters in pattern", withParameter, withParameter, true},
    };
    for (const auto& c : cases) EXPECT_EQ(velk::firstMatchesSecond(c.first, c.second), c.expected) << c.what;
}

// Parameters do count towards equality: adding x=1 to one side makes the inputs differ, and adding
// it to the other restores equality even though that entry carries an explicit tag.
TEST(MeasureInput, EqualityComparesIdsOnly)
{
    Measure::Input a(graph("G", "agent", "agent"));
    Measure::Input b(graph("g", "task", "task"));
    EXPECT_TRUE(a == b);  // ids ignoring case; types are not compared
    b.addParameter("x", "1");
    EXPECT_FALSE(a == b);
    Measure::Input::Parameter p("x", "1");
    p.type = "param";
    a.parameters.insert(p);
    EXPECT_TRUE(a == b);  // the tag takes no part
}

// Both operators look at the id only, so an ordered set of measures would keep just one of a and b
// although their graphs differ. Measure::Equals() is the stricter test that also compares inputs,
// with graph ids matched ignoring case.
TEST(MeasureModel, OrderAndEqualityByIdAlone)
{
    const Measure a("betweenness", graph("a"));
    const Measure b("betweenness", graph("b"));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(Measure::Equals(a, b));
    EXPECT_TRUE(Measure::Equals(a, Measure("betweenness", graph("A"))));
    EXPECT_TRUE(Measure("Betweenness") < Measure("betweenness"));  // byte-wise

    Measure x("x");
    x.lastName = "Centrality";
    x.firstName = "Betweenness";
    Measure y("y");
    y.lastName = "Centrality";
    y.firstName = "Closeness";
    // The last names are equal, so the first names decide, and "Betweenness" sorts before
    // "Closeness".
    EXPECT_TRUE(Measure::LessByName(x, y));
    x.name = "Zeta";
    y.name = "Alpha";
    // Once the name field is set it takes precedence over first and last name, which reverses the
    // order: "Alpha" now puts y before x.
    EXPECT_TRUE(Measure::LessByName(y, x));

    EXPECT_TRUE(velk::isSymmetricDuplicateMeasure(Measure("inDegreeCentrality")));
    EXPECT_FALSE(velk::isSymmetricDuplicateMeasure(Measure("totalDegreeCentrality")));
    // The id has to match exactly, including its capitals.
    EXPECT_FALSE(velk::isSymmetricDuplicateMeasure(Measure("indegreecentrality")));
}

// Graph ids travel through parameters as bare names, so the ids read back have no types. Writing
// goes the other way and skips empty ids, which is why only two parameters appear at first. A
// combined positiveNegative id replaces the pair: with "Signed" set, "positive" and "negative" are
// no longer written although both ids are still filled.
TEST(MeasureModel, PositiveNegativeParameters)
{
    Measure m("pnCentrality");
    m.input.addParameter("positive", "Friends");
    m.input.addParameter("negative", "Foes");
    auto ids = velk::getPositiveNegativeGraphIds(m);
    EXPECT_EQ(ids.positive.id, "Friends");
    EXPECT_EQ(ids.negative.id, "Foes");
    EXPECT_TRUE(ids.positiveNegative.id.empty());
    EXPECT_TRUE(ids.positive.type.empty());

    Measure out("pnCentrality");
    velk::addPositiveNegativeGraphParameters(ids, out);
    EXPECT_EQ(out.input.parameters.size(), 2u);
    ids.positiveNegative.id = "Signed";
    Measure combined("pnCentrality");
    velk::addPositiveNegativeGraphParameters(ids, combined);
    ASSERT_EQ(combined.input.parameters.size(), 1u);
    EXPECT_EQ(combined.input.parameters.begin()->name, "positiveNegative");
    EXPECT_EQ(combined.input.parameters.begin()->value, "Signed");
}

// Whether a graph-level number exists is asked through hasGraphLevel(), never by comparing with a
// special number, because real results can be negative.
TEST(MeasureValueTest, GraphLevelIsUnsetUntilANumberIsStored)
{
    const MeasureValue empty;
    EXPECT_FALSE(empty.hasGraphLevel());
    EXPECT_FALSE(empty.isGraphLevel || empty.isNodeLevel || empty.isDyadLevel);
    EXPECT_EQ(empty.graphLevelScale, 0.f);

    // -1 is a value like any other (the assortativity of a star).
    const MeasureValue minusOne(std::vector<float>{1.f, 2.f}, -1.f);
    EXPECT_TRUE(minusOne.hasGraphLevel());
    EXPECT_TRUE(minusOne.isGraphLevel && minusOne.isNodeLevel);

    // Building from a node set marks the value as node level before any numbers exist, so the flag
    // does not promise that nodeLevel is filled.
    const MeasureValue forNodeset(kvr::NodeSetID(kvr::NodeSetType("agent"), "Agent"));
    EXPECT_TRUE(forNodeset.isNodeLevel);
    EXPECT_TRUE(forNodeset.nodeLevel.empty());
    EXPECT_EQ(forNodeset.nodeset.id, "Agent");

    const MeasureValue dyad(MeasureValue::Graph(2, 3));
    EXPECT_TRUE(dyad.isDyadLevel);
    EXPECT_EQ(dyad.dyadLevel.rows(), 2);

    kvr::parallel::graphmeasures::geodesic::CentralityValue<float> centrality;
    centrality.values = {0.5f, 1.5f};
    centrality.maximum = 3.f;
    // The conversion takes the centrality's maximum, 3, as the node-level scale and copies the
    // values undivided.
    const local::MeasureValue<float> cached(centrality);
    EXPECT_EQ(cached.nodeLevel, centrality.values);
    EXPECT_EQ(cached.nodeLevelScale, 3.f);
    EXPECT_FALSE(cached.hasGraphLevel());
    // The flag stays false here even though nodeLevel holds two numbers, so code that reads these
    // cached values must look at the vector and not at the flag.
    EXPECT_FALSE(cached.isNodeLevel);
    const local::MeasureKey key("betweenness", "Betweenness");
    EXPECT_EQ(key.name, "Betweenness");
    EXPECT_TRUE(key.input.graphs.empty());
}
