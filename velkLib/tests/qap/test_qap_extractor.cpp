// QAP variable extractors: the XML script, printing and comparison, the
// report-stream cells, and extraction from a measure cache.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <sstream>

#include "../measures/xml_test_support.h"
#include "../netcache/netcache_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/qap/extractor.h"

using namespace velk::qap;
using G = kvr::graphalgs::qap::SparseDoubleGraph;
using V = kvr::graphalgs::qap::Variable<G>;

namespace {

// Returns two sibling elements without a common root, so the result is only usable inside a
// dependent or independent element.
std::string body(const std::string& from, const std::string& extract)
{
    return "<extractFrom>" + from + "</extractFrom><extract>" + extract + "</extract>";
}

const std::string kNet1 = "<metaMatrix id=\"net1\" date=\"2020\"/>";

// An empty dependent or graphType leaves that element out altogether, which is how the error cases
// produce a script lacking it. Independents are passed with their own tags, since a script may
// have several.
std::string script(const std::string& dependent, const std::string& independents,
                   const std::string& graphType = "<graphType rowNodesetId=\"agent\" colNodesetId=\"org\"/>")
{
    return "<parameters>" + graphType + (dependent.empty() ? "" : "<dependent>" + dependent + "</dependent>") +
           independents + "</parameters>";
}

// Runs the whole script parser and reduces the outcome to a string, so that each error case is a
// pair of XML and message. A script that parses yields the fixed no-error text.
std::string parseError(const std::string& xml)
{
    auto document = velk_test::parseXml(xml);
    ExtractorScript parsed;
    try {
        ExtractorXmlParser().parse(document->RootElement(), parsed);
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no error)";
}

// The element reader's own message for a missing child.
std::string missingChildMessage(const std::string& parentXml, const std::string& child)
{
    // The expected text is obtained from the reader at run time instead of being written out in
    // each case. The script tests thus check which child is missed under which parent, and do not
    // depend on the reader's wording.
    auto document = velk_test::parseXml(parentXml);
    try {
        kvr::xml::FirstChildElement(document->RootElement(), child, true);
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Goes through the stream operators, so it covers the enumerations as well as the records.
template <class T>
std::string printed(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

TEST(QapExtractorXml, ParsesAScriptOfEveryKind)
{
    // The method and transform names are spelled in mixed case on purpose: "Column_Repeated",
    // "row_REPEATED" and "Sqrt" must all be recognised. The second independent gives both
    // eachMetaMatrix and a named network.
    const std::string xml = script(
        body(kNet1, "<matrix id=\"friends\" transform=\"squared\"/>"),
        "<independent>" +
            body("<metaMatrix id=\"net2\"/>",
                 "<measure id=\"totalDegreeCentrality\" method=\"Column_Repeated\" transform=\"NONE\">"
                 "<input><matrix id=\"advice\"/></input></measure>") +
            "</independent><independent>" +
            body("<eachMetaMatrix/><metaMatrix id=\"ignored\"/>",
                 "<attribute id=\"age\" method=\"row_REPEATED\" transform=\"Sqrt\"><nodeset id=\"agent\" "
                 "type=\"agent\"/></attribute>") +
            "</independent>");
    auto document = velk_test::parseXml(xml);
    ExtractorScript parsed;
    ExtractorXmlParser().parse(document->RootElement(), parsed);

    EXPECT_EQ(parsed.graphType.source.id, "agent");
    EXPECT_EQ(parsed.graphType.target.id, "org");
    const Extractor& dep = parsed.dependent;
    EXPECT_EQ(dep.dataType, NETWORK);
    EXPECT_FALSE(dep.eachMetaMatrix);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(dep.network, (NetworkIdentifier{"net1", "2020"}));
    EXPECT_EQ(dep.graph.id, "friends");
    EXPECT_EQ(dep.transform, SQUARED);

    ASSERT_EQ(parsed.independents.size(), 2u);
    const Extractor& measure = parsed.independents[0];
    EXPECT_EQ(measure.dataType, MEASURE);
    // The network element has no date attribute, which reads as an empty date and not as an error.
    EXPECT_EQ(measure.network, (NetworkIdentifier{"net2", ""}));
    EXPECT_EQ(measure.measure.id, "totalDegreeCentrality");
    EXPECT_EQ(measure.measureMethod, COLUMN_REPEATED);
    ASSERT_EQ(measure.measure.input.graphs.size(), 1u);
    EXPECT_EQ(measure.measure.input.graphs.begin()->id, "advice");
    EXPECT_EQ(measure.transform, NONE);

    const Extractor& attribute = parsed.independents[1];
    EXPECT_EQ(attribute.dataType, ATTRIBUTE);
    EXPECT_TRUE(attribute.eachMetaMatrix);
    // eachMetaMatrix takes precedence: the network named beside it is not stored, and the
    // identifier stays at its default.
    EXPECT_EQ(attribute.network, NetworkIdentifier());
    EXPECT_EQ(attribute.attribute.attributeName, "age");
    EXPECT_EQ(attribute.attribute.method, ROW_REPEATED);
    EXPECT_EQ(attribute.attribute.nodeSet.id, "agent");
    EXPECT_EQ(attribute.transform, SQRT);
}

TEST(QapExtractorXml, Errors)
{
    // Each case breaks one part and takes the rest from these two valid pieces, so the message can
    // only stem from the part that was changed.
    const std::string goodDependent = body(kNet1, "<matrix id=\"g\" transform=\"NONE\"/>");
    const std::string goodIndependent = "<independent>" + goodDependent + "</independent>";
    struct Case {
        std::string xml;
        std::string expected;
    } cases[] = {
        {script(body(kNet1, "<matrix id=\"g\"/>"), goodIndependent), "Unrecognized ExtractorTransform string: "},
        {script(body(kNet1, "<matrix id=\"g\" transform=\"cubed\"/>"), goodIndependent),
         "Unrecognized ExtractorTransform string: cubed"},
        {script(body(kNet1, "<measure id=\"m\" transform=\"NONE\"/>"), goodIndependent),
         "Unrecognized ExtractorDataMethod string: "},
        {script(body(kNet1, "<attribute id=\"a\" method=\"DIAGONAL\" transform=\"NONE\"/>"), goodIndependent),
         "Unrecognized ExtractorDataMethod string: DIAGONAL"},
        {script(body("", "<matrix id=\"g\" transform=\"NONE\"/>"), goodIndependent),
         "extractFrom is incomplete or missing."},
        {script(body(kNet1, "<graph id=\"g\"/>"), goodIndependent), "Unrecognized extractor type."},
        {script(goodDependent, ""), missingChildMessage("<parameters/>", "independent")},
        {script("", goodIndependent), missingChildMessage("<parameters/>", "dependent")},
        {script(goodDependent, goodIndependent, ""), missingChildMessage("<parameters/>", "graphType")},
        {script("<extract><matrix id=\"g\" transform=\"NONE\"/></extract>", goodIndependent),
         missingChildMessage("<dependent/>", "extractFrom")},
        {script(body(kNet1, "<attribute id=\"a\" method=\"ROW_REPEATED\" transform=\"NONE\"/>"), goodIndependent),
         missingChildMessage("<attribute/>", "nodeset")},
    };
    // Transform and method are mandatory. Leaving one out is reported as an unrecognised empty
    // string, which is why some of the expected messages end right after the colon. An extractFrom
    // element that is present but empty has its own message, different from the one for an absent
    // element.
    for (const Case& c : cases) EXPECT_EQ(parseError(c.xml), c.expected) << c.xml;
}

TEST(QapExtractorPrinting, TextsOfEveryRecord)
{
    // NONE prints nothing, and the records below rely on that: they add the comma and the
    // transform text only when there is one.
    EXPECT_EQ(printed(NONE), "");
    EXPECT_EQ(printed(SQUARED), "Squared link values");
    EXPECT_EQ(printed(LOG_NATURAL), "Natural log link values");
    EXPECT_EQ(printed(LOG_10), "Base-10 log link values");
    EXPECT_EQ(printed(SQRT), "Square root link values");
    EXPECT_EQ(printed(INVERSE), "Inverted link values");
    EXPECT_EQ(printed(ROW_REPEATED), "Row repeated");
    EXPECT_EQ(printed(COLUMN_REPEATED), "Column repeated");
    // The date is shown in parentheses only when it adds something. It is dropped when empty and
    // also when it equals the id.
    EXPECT_EQ(printed(NetworkIdentifier{"net1", "net1"}), "net1");
    EXPECT_EQ(printed(NetworkIdentifier{"net1", ""}), "net1");
    EXPECT_EQ(printed(NetworkIdentifier{"net1", "2020"}), "net1 (2020)");

    // dataType is not set here, so the "Network:" text also confirms that a new extractor is of
    // the network kind.
    Extractor network;
    network.graph.id = "friends";
    network.transform = SQUARED;
    EXPECT_EQ(printed(network), "Network: friends, Squared link values");
    Extractor measure;
    measure.dataType = MEASURE;
    measure.measure.id = "totalDegreeCentrality";
    measure.measureMethod = COLUMN_REPEATED;
    EXPECT_EQ(printed(measure), "Column repeated measure: totalDegreeCentrality");
    // Once the measure has an input graph, its id is appended in parentheses.
    measure.measure.input.graphs.insert(netcache_test::agentGraph("advice"));
    EXPECT_EQ(printed(measure), "Column repeated measure: totalDegreeCentrality (network: advice)");
    // The method is left unset, and the text shows that ROW_REPEATED is the default.
    Extractor attribute;
    attribute.dataType = ATTRIBUTE;
    attribute.attribute.attributeName = "age";
    attribute.attribute.nodeSet = netcache_test::agents();
    attribute.transform = INVERSE;
    EXPECT_EQ(printed(attribute), "Row repeated attribute: age (nodeset: agent), Inverted link values");

    VariableDescriptor descriptor;
    descriptor.network = NetworkIdentifier{"net1", "2020"};
    descriptor.extractor = network;
    EXPECT_EQ(printed(descriptor), "net1 (2020) Network: friends, Squared link values");

    kvr::graphalgs::qap::RegressionModel model;
    // Indices count from 0 while the printed names count from 1, so {0, 2} appears as X1 and X3
    // and the pair {0, 1} as X1X2. Coefficients are numbered by position in the model, which is
    // why X3 stands beside b2.
    model.independents = {0, 2};
    model.pairs.push_back({0, 1});
    EXPECT_EQ(toString(model), "b0 + b1*X1 + b2*X3 + b3*X1X2");
    // The term index leaves out the intercept and runs on from the independents into the pairs: 0
    // would be X1, 1 is X3 and 2 is the product.
    EXPECT_EQ(toString(model, 1), "X3");
    EXPECT_EQ(toString(model, 2), "X1X2");
}

TEST(QapExtractorPrinting, ReportStreamWritesOneCell)
{
    Extractor network;
    network.graph.id = "friends";
    network.transform = SQUARED;
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    // The first text has 37 characters and the second 11. Each is padded to its column width plus
    // one separating space, to 41 and 16 characters. A record written piece by piece would instead
    // spread over several columns and break the table.
    stream.columns("40 15");
    stream << network << NetworkIdentifier{"net1", "2020"} << velk::utils::endl;
    // Golden: each record fills one cell of its column.
    EXPECT_EQ(text.str(), "Network: friends, Squared link values    net1 (2020)     \n");
}

TEST(QapExtractorPrinting, EqualsWithoutApplies)
{
    VariableDescriptor a;
    a.network = NetworkIdentifier{"net1", "2020"};
    a.extractor.graph.id = "Friends";
    // The copy changes the case of the graph id, the transform, the eachMetaMatrix flag and the
    // network inside the extractor, and none of these count. The network of the descriptor itself
    // does count, as the changed date shows.
    VariableDescriptor b = a;
    b.extractor.graph.id = "friends";
    b.extractor.transform = LOG_10;
    b.extractor.eachMetaMatrix = true;
    b.extractor.network = NetworkIdentifier{"other", ""};
    EXPECT_TRUE(equalsWithoutApplies(a, b));
    b.network.date = "2021";
    EXPECT_FALSE(equalsWithoutApplies(a, b));
    // Starting again from a fresh copy means that the next difference is the only one. The
    // attribute method is compared even though both extractors are of the network kind.
    b = a;
    b.extractor.attribute.method = COLUMN_REPEATED;
    EXPECT_FALSE(equalsWithoutApplies(a, b));
    b = a;
    b.extractor.dataType = MEASURE;
    EXPECT_FALSE(equalsWithoutApplies(a, b));
}

namespace {

// A cache over three agents with a directed graph "g", an undirected graph
// "u", an attribute "age" and a measure whose node values carry a scale.
class QapNetCache : public CNetCache {
public:
    explicit QapNetCache(const INetCache::Network& network) : CNetCache(netcache_test::catalogue(), network) {}

    // Reports success without producing anything, so the tests see only the graphs of the fixture.
    int createDerivedData(INetCache&, const MeasureKey&) override { return Computed; }
    int computeMeasure(const INetCache&, const MeasureKey& key, Result& result) const override
    {
        // Clears first so that a result object used before cannot carry old values into this one.
        // An unknown measure fails with an empty result.
        result.clear();
        if (key.id != "totalDegreeCentrality") return Failed;
        MeasureValue& value = result.end_insert(key).value;
        // Raw values with a separate scale: a consumer has to divide, giving {1, 0, -4}. The zero
        // and the negative number are there for the transforms that are undefined on them.
        value.nodeLevel = {2, 0, -8};
        value.nodeLevelScale = 2;
        value.isNodeLevel = true;
        return Computed;
    }
};

// Builds a new network on each call, so a test may change its copy without affecting the others.
INetCache::Network fixtureNetwork()
{
    INetCache::Network network;
    network.id = "net1";
    network.date = "2020";
    network.addNodeSet(netcache_test::agents(), 3);
    auto g = network.addGraph(netcache_test::agentGraph("g"), 3, 3);
    // The weights of "g" are chosen for the logarithm: 1 gives 0, exp(2) gives 2, and -4 has no
    // real logarithm.
    g->setEdge(0, 1, 1.0f);
    g->setEdge(1, 2, static_cast<float>(std::exp(2.0)));
    g->setEdge(2, 0, -4.0f);
    auto u = network.addGraph(netcache_test::agentGraph("u"), 3, 3);
    // The symmetric flag does not create the opposite edge, so both directions are stored and the
    // flag is set by hand.
    u->setEdge(0, 1, 3.0f);
    u->setEdge(1, 0, 3.0f);
    u->matrixProperties.symmetric = true;
    return network;
}

// Stands in for the consumer of an extraction. It keeps copies of what it receives, so a test can
// count the deliveries and inspect them after the call.
class Recorder : public IExtractorListenerT<G> {
public:
    bool setDependentGraph(const Extractor&, CNetCache&, const V& v) override
    {
        dependents.push_back(v);
        return true;
    }
    bool addIndependentGraph(const Extractor&, CNetCache&, const V& v) override
    {
        independents.push_back(v);
        return true;
    }
    std::vector<V> dependents;
    std::vector<V> independents;
};

Extractor graphExtractor(const std::string& id, ExtractorTransform transform)
{
    Extractor e;
    // The id is in capitals while the fixture's network is "net1", so each extraction through this
    // helper also relies on ids matching without regard to case.
    e.network = NetworkIdentifier{"NET1", "2020"};
    e.graph = netcache_test::agentGraph(id);
    e.transform = transform;
    return e;
}

Extractor measureExtractor(const std::string& id, ExtractorTransform transform)
{
    Extractor e;
    e.dataType = MEASURE;
    e.network = NetworkIdentifier{"net1", "2020"};
    // The measure names the graph "g" as its input, and its method is column-repeated, so the
    // extracted values run over the rows.
    e.measure = velk::Measure(id, netcache_test::agentGraph("g"));
    e.measureMethod = COLUMN_REPEATED;
    e.transform = transform;
    return e;
}

Extractor attributeExtractor(const std::string& nodeSet, ExtractorTransform transform)
{
    Extractor e;
    e.dataType = ATTRIBUTE;
    // Applies to every network, so no identifier is needed. The method stays at the default,
    // row-repeated.
    e.eachMetaMatrix = true;
    // The one string gives both the type and the id of the node set, as it does for the sets in
    // the fixture's network that these tests look up.
    e.attribute.nodeSet = kvr::NodeSetID(kvr::NodeSetType(nodeSet), nodeSet);
    e.attribute.attributeName = "age";
    e.transform = transform;
    return e;
}

}  // namespace

TEST(QapExtraction, GraphsMeasuresAndAttributes)
{
    QapNetCache cache(fixtureNetwork());
    // Asserted because the attribute cases further down have nothing to read if the column could
    // not be added.
    ASSERT_TRUE(cache.addNodesetAttribute<float>(netcache_test::agents(), "age", {4, -9, 0}));
    const ExtractorImpl<G> impl;

    V v;
    ASSERT_TRUE(impl.extract(cache, graphExtractor("g", LOG_NATURAL), v));
    // ln 1 = 0 and ln of a negative weight (0) are not stored.
    EXPECT_EQ(v.graph.edges.row(0).size(), 0u);
    EXPECT_EQ(v.graph.edges.row(2).size(), 0u);
    // The weight was stored as a float, so its logarithm is only near 2; an exact comparison would
    // fail on the rounding.
    EXPECT_NEAR(v.graph.getEdgeValue(1, 2), 2.0, 1e-6);
    EXPECT_EQ(v.rows, 3);
    EXPECT_FALSE(v.traits.bimodal);

    V squared;
    ASSERT_TRUE(impl.extract(cache, graphExtractor("u", SQUARED), squared));
    // A transformed graph no longer carries the symmetric flag, although its mirrored cells still
    // hold equal values, here 3 * 3 = 9. Without a transform the flag is kept and also reaches the
    // traits.
    EXPECT_FALSE(squared.graph.matrixProperties.symmetric);
    EXPECT_EQ(squared.graph.getEdgeValue(1, 0), 9);
    V plain;
    ASSERT_TRUE(impl.extract(cache, graphExtractor("u", NONE), plain));
    EXPECT_TRUE(plain.graph.matrixProperties.symmetric);
    EXPECT_TRUE(plain.traits.symmetric);

    // Measure values over their node-level scale 2: {1, 0, -4}.
    struct Case {
        ExtractorTransform transform;
        std::vector<double> expected;
    } measureCases[] = {{NONE, {1, 0, -4}}, {SQRT, {1, 0, 0}}, {LOG_NATURAL, {0, 0, 0}}, {INVERSE, {1, 0, -0.25}}};
    // Where a transform is undefined the result is 0: the root of -4, the logarithms of 0 and -4,
    // and the inverse of 0. The inverse of -4 is defined and stays negative. For the logarithm
    // that leaves all three values at 0, as ln 1 is 0 too.
    for (const Case& c : measureCases) {
        V m;
        ASSERT_TRUE(impl.extract(cache, measureExtractor("totalDegreeCentrality", c.transform), m));
        EXPECT_EQ(m.type, kvr::graphalgs::qap::COLUMN_REPEATED);
        EXPECT_EQ(m.rows, 3);
        EXPECT_EQ(m.values, c.expected) << c.transform;
    }
    // Attribute {4, -9, 0}.
    struct AttributeCase {
        ExtractorTransform transform;
        std::vector<double> expected;
    } attributeCases[] = {{SQRT, {2, 0, 0}}, {LOG_10, {std::log10(4.0f), 0, 0}}, {INVERSE, {0.25, 1.0f / -9.0f, 0}}};
    // The attribute column holds floats, and the expected numbers are computed in float as well.
    // The vectors are compared exactly, and 1.0f / -9.0f widened to double is not the same number
    // as the double quotient.
    for (const AttributeCase& c : attributeCases) {
        V a;
        ASSERT_TRUE(impl.extract(cache, attributeExtractor("agent", c.transform), a));
        EXPECT_EQ(a.type, kvr::graphalgs::qap::ROW_REPEATED);
        EXPECT_EQ(a.cols, 3);
        EXPECT_EQ(a.values, c.expected) << c.transform;
    }

    // The id matches regardless of case, but the date has to match as well.
    EXPECT_TRUE(impl.isApplicable(cache, NetworkIdentifier{"NET1", "2020"}));
    EXPECT_FALSE(impl.isApplicable(cache, NetworkIdentifier{"net1", "2021"}));

    V missing;
    // A missing graph, an unknown measure and an absent node set are reported by a false return,
    // not by an exception.
    EXPECT_FALSE(impl.extract(cache, graphExtractor("nosuchgraph", NONE), missing));
    EXPECT_FALSE(impl.extract(cache, measureExtractor("noSuchMeasure", NONE), missing));
    EXPECT_FALSE(impl.extract(cache, attributeExtractor("knowledge", NONE), missing));
}

TEST(QapExtraction, ScriptLevelFailures)
{
    QapNetCache cache(fixtureNetwork());
    ASSERT_TRUE(cache.addNodesetAttribute<float>(netcache_test::agents(), "age", {4, -9, 0}));
    const ExtractorImpl<G> impl;
    ExtractorScript s;
    s.dependent = graphExtractor("g", NONE);
    // Only the attribute can be delivered: the first graph does not exist, and the last exists but
    // is bound to a network with another date.
    s.independents = {graphExtractor("nosuchgraph", NONE), attributeExtractor("agent", NONE),
                      graphExtractor("u", NONE)};
    s.independents.back().network.date = "other";  // not applicable

    Recorder recorder;
    // Independents that cannot be extracted do not fail the script; it succeeds as long as the
    // dependent is found.
    EXPECT_TRUE(impl.extract(cache, s, recorder));
    EXPECT_EQ(recorder.dependents.size(), 1u);
    ASSERT_EQ(recorder.independents.size(), 1u);  // the missing graph is skipped
    EXPECT_EQ(recorder.independents[0].type, kvr::graphalgs::qap::ROW_REPEATED);

    // Without its dependent the script fails as a whole. The listener receives nothing at all, not
    // even the attribute that was extracted above.
    s.dependent = graphExtractor("nosuchgraph", NONE);
    Recorder failed;
    EXPECT_FALSE(impl.extract(cache, s, failed));
    EXPECT_TRUE(failed.dependents.empty());
    EXPECT_TRUE(failed.independents.empty());
}

TEST(QapExtraction, DependentOverEveryNetworkMatchesNamedAndUnnamedOnes)
{
    // A dependent taken from every network is extracted from a named
    // network as from one without identifier and date.
    QapNetCache named(fixtureNetwork());
    INetCache::Network unnamedNetwork = fixtureNetwork();
    // Clearing both fields leaves the same graphs in a network that has no identity to match
    // against.
    unnamedNetwork.id.clear();
    unnamedNetwork.date.clear();
    QapNetCache unnamed(unnamedNetwork);
    const ExtractorImpl<G> impl;
    ExtractorScript s;
    s.dependent = graphExtractor("g", NONE);
    // The flag makes the extractor apply everywhere, so the empty identifier beside it must not be
    // compared with the network's own.
    s.dependent.eachMetaMatrix = true;
    s.dependent.network = NetworkIdentifier();
    s.independents = {graphExtractor("u", NONE)};
    // The helper's identifier remains in this extractor; the flag is what makes it apply to any
    // network.
    s.independents[0].eachMetaMatrix = true;
    Recorder fromNamed;
    EXPECT_TRUE(impl.extract(named, s, fromNamed));
    EXPECT_EQ(fromNamed.dependents.size(), 1u);
    EXPECT_EQ(fromNamed.independents.size(), 1u);
    Recorder fromUnnamed;
    EXPECT_TRUE(impl.extract(unnamed, s, fromUnnamed));
    EXPECT_EQ(fromUnnamed.dependents.size(), 1u);
}
