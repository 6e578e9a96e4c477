// The writer of engine networks into host meta-matrices, against the stand-in
// host's builder.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "marshal_support.h"
#include "test_support/process_runner.h"
#include "velkJni/jni_network_marshaller.h"

// Declared by hand so that the load test at the end can call the native entry point directly from
// C++. The name follows the JNI scheme of package, class and method, and the jclass parameter
// marks a static native method; the test passes null for it.
extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_DataImport_loadDynetml(JNIEnv* env, jclass,
                                                                                     jstring filename);

using jvm_test::failureOf;
using jvm_test::JvmTest;
using marshal_test::callsStartingWith;
using marshal_test::describe;

namespace {

using Network = jni::EngineNetwork;
using Writer = jni::NetworkMarshaller<Network>;

// Type and id are the same text here, so an "agent" in a recorded call does not tell which of the
// two was sent.
const kvr::NodeSetID AGENT(kvr::NodeSetType("agent"), "agent");

// id "net", date, file name, one property and one source with a property.
Network emptyNetwork()
{
    Network network;
    network.id = "net";
    network.date = "2020-01-02";
    network.fileName = "net.xml";
    // TEXT and true come out as "text:single" in the identities that the tests expect.
    network.properties.add(CAttribute("title", AttributeType::TEXT, true, CData(std::string("a title"))));
    CSource source("src");
    source.properties.add(CAttribute("title", AttributeType::TEXT, true, CData(std::string("the source"))));
    // This is the network's only source, so the source index 0 used in agentNetwork always means
    // "src".
    int index = 0;
    network.sources.add(source, index);
    return network;
}

// The empty network plus agent (a, b, c) with sources, a text and a number
// attribute (node b without a value in each), and the graph g over agent whose
// row 0 holds a stored zero, row 1 nothing and row 2 one edge.
Network agentNetwork()
{
    Network network = emptyNetwork();
    auto agent = network.addNodeSet(AGENT, 3);
    // Indices 0, 1 and 2 become the ids a, b and c.
    for (int i = 0; i < 3; ++i) agent->setNodeId(i, std::string(1, static_cast<char>('a' + i)));
    agent->sourceIndices.indices = {0};
    // Node 2 (c) refers to source 0, which shows up as "node sources 2 [0]" in the described
    // result.
    agent->nodeSources.addSourceIndex(2, 0);
    agent->properties.add(CAttribute("title", AttributeType::TEXT, true, CData(std::string("agents"))));
    auto name = agent->nodeAttributes.getOrCreate(AttributeInfo("name", AttributeType::TEXT, true));
    name->second.addString(0, "Ann");
    // Node b gets an empty text here and -999 as its number below. Both count as no value, and the
    // writer must send neither.
    name->second.addString(1, "");
    name->second.addString(2, "Cy");
    auto age = agent->nodeAttributes.getOrCreate(AttributeInfo("age", AttributeType::NUMBER, true));
    age->second.addNumber(0, 30.0f);
    age->second.addNumber(1, -999.0f);
    age->second.addNumber(2, 50.0f);
    auto graph = network.addGraph(kvr::GraphID(AGENT, AGENT, "g"));
    // The cell is stored although its value is zero, so row 0 has one entry while row 1 has none.
    // The writer goes by stored entries, not by values.
    graph->setEdge(0, 1, 0.0f);
    graph->setEdge(2, 0, 1.5f);
    graph->sources.indices = {0};
    return network;
}

}  // namespace

class JniNetworkWriter : public JvmTest {};

TEST_F(JniNetworkWriter, AnEmptyNetworkGivesIdDateFileNamePropertiesAndSources)
{
    Writer writer(env);
    jobject metaMatrix = writer.marshall(emptyNetwork(), std::string());
    // The whole text is compared, so an extra line would fail as well. The network and its source
    // each have a title property, yet the identity is listed once.
    EXPECT_EQ(describe(env, metaMatrix),
              "metamatrix net date=2020-01-02 file=net.xml\n"
              " identities [title:text:single]\n"
              " properties title=a title\n"
              " source src title=the source\n");
}

TEST_F(JniNetworkWriter, TheNameOrElseTheNetworkIdNamesTheMetaMatrix)
{
    Writer writer(env);
    // A reverse search limited to position 0 can only match at the start, so a result of 0 means
    // "begins with".
    EXPECT_EQ(describe(env, writer.marshall(emptyNetwork(), std::string("other"))).rfind("metamatrix other ", 0), 0u);
    EXPECT_EQ(describe(env, writer.marshall(emptyNetwork(), std::string())).rfind("metamatrix net ", 0), 0u);
    Network unnamed;
    writer.marshall(unnamed, std::string());
    // Earlier writes are in the record too, so the last create call is the one for the unnamed
    // network. Its empty id, date and file name go through as empty texts and are no error.
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixBuilder.create(").back(), "MetaMatrixBuilder.create(, , )");
    // One builder object served every write.
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixBuilder.<init>").size(), 1u);
}

TEST_F(JniNetworkWriter, RowsEmptyTextsAndMissingNumbers)
{
    Writer writer(env);
    jobject metaMatrix = writer.marshall(agentNetwork(), std::string());
    // A row of a stored zero is written, an empty row is not.
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixBuilder.createEdges"),
              (std::vector<std::string>{"MetaMatrixBuilder.createEdges(g, 0, 1)", "MetaMatrixBuilder.createEdges(g, 2, 1)"}));
    const std::string text = describe(env, metaMatrix);
    EXPECT_NE(text.find("  0,1=0.0\n  2,0=1.5\n"), std::string::npos) << text;
    // Node b has neither an empty text nor -999 sent.
    EXPECT_NE(text.find("  values age [0=30.0, 2=50.0]\n"), std::string::npos) << text;
    // The gap at index 1 is kept: c's value stays at index 2 and does not move up into b's place.
    EXPECT_NE(text.find("  values name [0='Ann', 2='Cy']\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  node sources 2 [0]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  node attributes [age:number:single, name:text:single]\n"), std::string::npos) << text;
    // clearGraph is looked up with the others but never called.
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixBuilder.clearGraph").empty());
}

TEST_F(JniNetworkWriter, CreateNodesDecidesWhatFollows)
{
    Writer writer(env);
    // An answer of 0 is no failure. The write goes on, but whatever hangs on the node set (node
    // sources, node values, its own sources and properties) is left out.
    marshal_test::answerCode(env, "MetaMatrixBuilder.createNodes", 0);
    jobject metaMatrix = writer.marshall(agentNetwork(), std::string());
    const std::string text = describe(env, metaMatrix);
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixBuilder.createNodeSources").empty());
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixBuilder.addNodeProperty").empty());
    // The prefix includes the node set id, so sources written for the network or the graph do not
    // count here.
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixBuilder.createSources(agent").size(), 0u);
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixBuilder.createProperties(agent").size(), 0u);
    // The graph still follows.
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixBuilder.createEdges").size(), 2u);

    // The node set has three nodes, but 3 is not read as a count: it is a failure code and ends
    // the write.
    marshal_test::answerCode(env, "MetaMatrixBuilder.createNodes", 3);
    EXPECT_EQ(failureOf([&] { writer.marshall(agentNetwork(), std::string()); }), "createNodes failed");
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniNetworkWriter, BuilderFailuresRaiseItsMessage)
{
    struct Case {
        const char* method;
        int code;
    };
    // The codes differ on purpose of coverage only in value: each nonzero one must give the same
    // form of message, the method name followed by "failed".
    for (const Case& c : {Case{"createProperties", 5}, Case{"createEdges", 1}, Case{"create", 2},
                          Case{"createSourceIdentity", 1}, Case{"setGraphCharacteristics", 1},
                          Case{"createPropertyIdentities", 1}, Case{"createNodeSources", 1},
                          Case{"addNodePropertyFloatValues", 1}, Case{"getOrCreateNodeset", 4}}) {
        SCOPED_TRACE(c.method);
        // One frame for each round, so the Java references of nine writes do not pile up until the
        // test ends.
        jni::LocalFrame frame(env, 16);
        // Must come before the new code is set. It also has to drop the previous round's answer,
        // or createProperties would still fail in the round meant for createEdges.
        jvm_test::resetCalls(env);
        marshal_test::answerCode(env, std::string("MetaMatrixBuilder.") + c.method, c.code);
        Writer writer(env);
        EXPECT_EQ(failureOf([&] { writer.marshall(agentNetwork(), std::string()); }), std::string(c.method) + " failed");
    }
    jvm_test::resetCalls(env);
    // getOrCreateGraph hands back an object, so its failure shows as null and not as a code, but
    // it ends in the same form of message.
    jvm_test::answerNull(env, "MetaMatrixBuilder.getOrCreateGraph");
    Writer writer(env);
    EXPECT_EQ(failureOf([&] { writer.marshall(agentNetwork(), std::string()); }), "getOrCreateGraph failed");
}

TEST_F(JniNetworkWriter, MarshallGraphIntoNullCreatesAMetaMatrixAndTheGraphOutlivesTheCall)
{
    Network network = agentNetwork();
    // A second node set that the graph does not touch; it must not reach the host when only the
    // graph is written.
    network.addNodeSet(kvr::NodeSetID(kvr::NodeSetType("knowledge"), "knowledge"), 2);
    Writer writer(env);
    jobject graph = writer.marshallGraph(network, network.graphs.front().id, nullptr);
    // Stops the test here on null, because the calls below use the graph as a Java object.
    ASSERT_NE(graph, nullptr);
    auto id = static_cast<jstring>(jvm_test::callObject(env, graph, "getIdQuietly", "()Ljava/lang/String;"));
    EXPECT_EQ(jni::getString(env, id), "g");
    // The caller gets only the graph back, so the newly created meta-matrix is reached through the
    // graph's owner field.
    jobject owner = marshal_test::objectField(env, graph, "owner", marshal_test::META_SIG);
    const std::string text = describe(env, owner);
    EXPECT_EQ(text.rfind("metamatrix net ", 0), 0u);
    // Only the graph's node set.
    EXPECT_EQ(text.find("knowledge"), std::string::npos);

    // Into an existing meta-matrix: the same graph of it is answered.
    jobject again = writer.marshallGraph(network, network.graphs.front().id, owner);
    // Writing the graph a second time into the same meta-matrix reuses the existing object and
    // adds no duplicate.
    EXPECT_TRUE(env->IsSameObject(again, graph));
}

TEST_F(JniNetworkWriter, WithoutPropertiesSourcesGoWithEmptyArrays)
{
    Writer writer(env);
    // Switching properties off does not switch sources off: "src" is still sent, with 0 as its
    // last argument in place of its title property.
    writer.writeProperties = false;
    writer.marshall(agentNetwork(), std::string());
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixBuilder.createPropertyIdentities").empty());
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixBuilder.createProperties").empty());
    // The prefix has no closing parenthesis, so it also covers longer names such as
    // addNodePropertyFloatValues.
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixBuilder.addNodeProperty").empty());
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixBuilder.createSourceIdentity"),
              std::vector<std::string>{"MetaMatrixBuilder.createSourceIdentity(net, src, 0)"});

    jvm_test::resetCalls(env);
    // The switches belong to a writer object, so this new one writes properties again and leaves
    // out only sources and graphs.
    Writer noSources(env);
    noSources.writeSources = false;
    noSources.writeGraphs = false;
    noSources.marshall(agentNetwork(), std::string());
    // This prefix matches both createSourceIdentity and createSources, so neither may appear.
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixBuilder.createSource").empty());
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixBuilder.createNodeSources").empty());
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixBuilder.getOrCreateGraph").empty());
}

TEST_F(JniNetworkWriter, NodeAttributesClearAndRemoveGraph)
{
    Writer writer(env);
    jobject metaMatrix = writer.marshall(agentNetwork(), std::string());
    const AttributeInfo score("score", AttributeType::NUMBER, true);
    // Values go by node index: 0.5 to a, 1.5 to b and 2.5 to c.
    writer.createNodeAttribute(metaMatrix, AGENT, score, {0.5f, 1.5f, 2.5f});
    EXPECT_NE(describe(env, metaMatrix).find("  values score [0=0.5, 1=1.5, 2=2.5]\n"), std::string::npos);
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixBuilder.setNodePropertyValues"),
              std::vector<std::string>{
                  "MetaMatrixBuilder.setNodePropertyValues(agent, score, number, true, [0.5, 1.5, 2.5])"});
    // This overload takes the meta-matrix last. Null is refused with an error; no meta-matrix is
    // created, as marshallGraph would do.
    EXPECT_EQ(failureOf([&] { writer.createNodeAttribute(score, {1.0f}, nullptr); }),
              "Null Java object passed to function");
    // An unknown node set is an error here. The attribute call looks it up and does not create it,
    // while a full write uses getOrCreateNodeset.
    EXPECT_EQ(failureOf([&] {
                  writer.createNodeAttribute(metaMatrix, kvr::NodeSetID(kvr::NodeSetType("x"), "x"), score, {});
              }),
              "getNodeset failed");

    writer.removeGraph(metaMatrix, kvr::GraphID(AGENT, AGENT, "g"));
    EXPECT_EQ(describe(env, metaMatrix).find("graph g"), std::string::npos);
    // Removing the same graph twice fails the second time, so callers cannot treat a missing graph
    // as already removed.
    EXPECT_EQ(failureOf([&] { writer.removeGraph(metaMatrix, kvr::GraphID(AGENT, AGENT, "g")); }), "removeGraph failed");
    writer.clear(metaMatrix);
    // Clearing empties the contents, identities and properties included, but the id, date and file
    // name stay.
    EXPECT_EQ(describe(env, metaMatrix), "metamatrix net date=2020-01-02 file=net.xml\n identities []\n properties \n");
}

// The host's DyNetML load reads a file whole or refuses it: the first 15
// lines of testdata/velk_e2e/path4.xml, which end after its first link, give
// no meta-matrix, and the refusal (the line where the input ends and the
// element left open, hand-counted) is printed as every failed load is; the
// whole file gives one.
TEST_F(JniNetworkWriter, TheHostsLoadRefusesAFileCutBetweenTags)
{
    const std::string whole = test_support::readWholeFile(std::string(VELK_SOURCE_DIR) + "/testdata/velk_e2e/path4.xml");
    std::size_t end = 0;
    for (int line = 0; line < 15; ++line) end = whole.find('\n', end) + 1;
    test_support::ScratchDirectory dir("velk_jni_cut_load");
    dir.write("whole.xml", whole);
    dir.write("cut.xml", whole.substr(0, end));

    // The uncut copy must load from the same directory, so the refusal below is due to the cut and
    // not to the path or the copying.
    EXPECT_NE(Java_ulv_brenn_pellan_dll_DataImport_loadDynetml(
                  env, nullptr, jvm_test::javaString(env, dir.file("whole.xml").c_str())),
              nullptr);
    // Capturing starts only after the good load and ends before the checks, so it holds the output
    // of the refused load alone and test failures are still printed.
    testing::internal::CaptureStdout();
    jobject cut = Java_ulv_brenn_pellan_dll_DataImport_loadDynetml(
        env, nullptr, jvm_test::javaString(env, dir.file("cut.xml").c_str()));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(cut, nullptr);
    EXPECT_NE(printed.find(dir.file("cut.xml") +
                           ", line 16: the file ends inside <network id=\"g\"> (opened at line 14): it is cut short"),
              std::string::npos)
        << printed;
}

namespace {
constexpr char WITHOUT_CLEAR_GRAPH[] = "builder_without_cleargraph";
}
using BuilderVariant = jvm_test::VariantJvmTest<WITHOUT_CLEAR_GRAPH>;

// Runs only in a child process: this class path's builder lacks clearGraph.
TEST_F(BuilderVariant, DISABLED_ClearGraphIsLookedUpThoughNeverCalled)
{
    // Constructing the writer stays outside the checked lambda: it must succeed, since the
    // builder's methods are looked up only at the first write.
    Writer writer(env);
    // The empty network has no graph at all, so the error comes from the look-up and not from any
    // need to clear one.
    EXPECT_EQ(failureOf([&] { writer.marshall(emptyNetwork(), std::string()); }),
              "Could not create class method: ulv/brenn/pellan/dll/MetaMatrixBuilder : clearGraph - "
              "(Lulv/brenn/pellan/metamatrix/MetaMatrix;Ljava/lang/String;)I");
    EXPECT_FALSE(env->ExceptionCheck());
}

// Runs the disabled test above in a child process of its own, with the class path variant its
// fixture names. The string repeats the fixture and test name, so a rename must change both.
TEST(JniNetworkWriterVariants, ABuilderWithoutClearGraphFailsInitialisation)
{
    jvm_test::expectDisabledTestPassesInChild("BuilderVariant.DISABLED_ClearGraphIsLookedUpThoughNeverCalled");
}
