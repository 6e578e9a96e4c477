// The reader of host meta-matrices into engine networks, against the stand-in
// host's reader; the round trip goes on through the writer.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "jvm_support.h"
#include "marshal_support.h"
#include "kelvra/measures/degree.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"

using jvm_test::failureOf;
using jvm_test::JvmTest;
using marshal_test::answerWith;
using marshal_test::fixture;

namespace {

using Network = jni::EngineNetwork;
using Reader = jni::MetaMatrixMarshaller<Network>;
using Writer = jni::NetworkMarshaller<Network>;

// "row,column=value" of every stored entry, rows in order.
std::vector<std::string> entries(const Network::Graph& graph)
{
    std::vector<std::string> result;
    for (int row = 0; row < graph.rows(); ++row)
        for (auto edge = graph.edgesBegin(row); edge != graph.edgesEnd(row); ++edge) {
            char text[64];
            std::snprintf(text, sizeof(text), "%d,%d=%g", row, edge.alter(), static_cast<double>(edge.value()));
            result.push_back(text);
        }
    return result;
}

const Network::Graph& graphOf(const Network& network, const std::string& id)
{
    for (const auto& graph : network.graphs)
        if (graph.id.id == id) return graph;
    throw std::runtime_error("no graph " + id);
}

const CNodeSet& nodesetOf(const Network& network, const std::string& id)
{
    for (const auto& nodeset : network.nodeSets)
        if (nodeset.id.id == id) return nodeset;
    throw std::runtime_error("no node set " + id);
}

std::vector<std::string> propertyTexts(const CAttributeCollectionT<CAttribute>& properties)
{
    std::vector<std::string> result;
    for (const CAttribute& property : properties)
        result.push_back(std::string(property.name) + "=" + property.data.text + (property.data.isNumber ? "#" : ""));
    return result;
}

}  // namespace

class JniMetaMatrixReader : public JvmTest {};

TEST_F(JniMetaMatrixReader, DefaultReadCopiesEverythingAndWritesBackEqual)
{
    jobject original = fixture(env, "roundTrip", "");
    Reader reader(env);
    Network network;
    reader.marshall(original, network);

    // Engine side, by hand from the fixture.
    EXPECT_EQ(network.id, "round trip");
    EXPECT_EQ(network.date, "2024-05-01");
    EXPECT_EQ(network.fileName, "round_trip.xml");
    EXPECT_EQ(propertyTexts(network.properties), (std::vector<std::string>{"title=Round trip", "weight=2.5#"}));
    ASSERT_EQ(network.sources.sources.size(), 2u);
    EXPECT_EQ(network.sources.sources[0].name, "survey");
    EXPECT_EQ(propertyTexts(network.sources.sources[1].properties), (std::vector<std::string>{"weight=7#"}));
    const CNodeSet& agent = nodesetOf(network, "agent");
    EXPECT_EQ(std::vector<std::string>(agent.nodeIds.begin(), agent.nodeIds.end()),
              (std::vector<std::string>{"ann", "bob", "cy"}));
    EXPECT_EQ(agent.sourceIndices.indices, std::vector<int>{0});
    EXPECT_EQ(agent.nodeSources.get(1).indices, (std::vector<int>{0, 1}));
    EXPECT_TRUE(agent.nodeSources.get(2).indices.empty());
    auto age = agent.nodeAttributes.find("age");
    ASSERT_NE(age, agent.nodeAttributes.end());
    float value = 0;
    EXPECT_TRUE(age->second.getNumberValue(1, value));
    EXPECT_EQ(value, 41.0f);
    EXPECT_FALSE(age->second.hasValue(2));
    auto skills = agent.nodeAttributes.find("skills");
    ASSERT_NE(skills, agent.nodeAttributes.end());
    EXPECT_EQ(skills->second.getValuesAsStrings(0), (std::vector<std::string>{"java", "c++"}));
    const auto& friends = graphOf(network, "friends");
    EXPECT_EQ(entries(friends), (std::vector<std::string>{"0,1=1", "1,0=1", "1,2=3.5"}));
    EXPECT_FALSE(friends.matrixProperties.diagonal);
    EXPECT_EQ(friends.sources.indices, std::vector<int>{1});
    EXPECT_EQ(propertyTexts(friends.properties), (std::vector<std::string>{"rank=1#"}));
    EXPECT_EQ(entries(graphOf(network, "self")), (std::vector<std::string>{"0,0=4", "1,1=5", "2,2=0"}));
    EXPECT_TRUE(graphOf(network, "self").matrixProperties.symmetric);
    EXPECT_TRUE(graphOf(network, "knows").matrixProperties.binary);
    // Both edge transfers were used.
    EXPECT_EQ(marshal_test::callsStartingWith(env, "MetaMatrixMarshaller.getAllEdges").size(), 1u);
    EXPECT_EQ(marshal_test::callsStartingWith(env, "MetaMatrixMarshaller.getEdges(").size(), 6u);

    Writer writer(env);
    jobject copy = writer.marshall(network, std::string());
    EXPECT_EQ(marshal_test::describe(env, copy), marshal_test::describe(env, original));
}

TEST_F(JniMetaMatrixReader, ColumnsAreTruncatedAndTheLaterPairOfAColumnStays)
{
    for (bool sparse : {false, true}) {
        jobject metaMatrix = fixture(env, "small", "Z", static_cast<jboolean>(sparse));
        if (sparse) {
            answerWith(env, "MetaMatrixMarshaller.getEdgeCounts", marshal_test::ints(env, {3, 0, 0}));
            answerWith(env, "MetaMatrixMarshaller.getAllEdges",
                       marshal_test::floats(env, {2.9f, 5.0f, 0.0f, 1.0f, 2.0f, 6.0f}));
        } else {
            answerWith(env, "MetaMatrixMarshaller.getEdges",
                       marshal_test::floats(env, {2.9f, 5.0f, 0.0f, 1.0f, 2.0f, 6.0f}));
        }
        Reader reader(env);
        Network network;
        reader.marshall(metaMatrix, network);
        const auto& graph = graphOf(network, "g");
        EXPECT_EQ(graph.getEdgeValue(0, 2), 6.0f) << sparse;
        EXPECT_EQ(graph.getEdgeValue(0, 0), 1.0f) << sparse;
        EXPECT_EQ(graph.edgeCount(0), 2.0) << sparse;
        jvm_test::resetCalls(env);
    }
}

TEST_F(JniMetaMatrixReader, BasicReaderReadsStructureAndAppliesTreatAs)
{
    jobject metaMatrix = fixture(env, "roundTrip", "");
    // Treat "friends" as binary: the basic reader still applies it.
    answerWith(env, "MetaMatrixMarshaller.getTreatAsBinary",
               marshal_test::callStatic(env, "java/lang/Integer", "valueOf", "(I)Ljava/lang/Integer;", 1));
    jni::BasicMetaMatrixMarshaller<Network> reader(env);
    Network network;
    reader.marshall(metaMatrix, network);
    EXPECT_TRUE(network.properties.empty());
    EXPECT_TRUE(network.sources.sources.empty());
    const CNodeSet& agent = nodesetOf(network, "agent");
    EXPECT_TRUE(agent.properties.empty());
    EXPECT_TRUE(agent.sourceIndices.indices.empty());
    EXPECT_TRUE(agent.nodeAttributes.attributes.empty());
    EXPECT_TRUE(agent.nodeSources.get(0).indices.empty());
    EXPECT_EQ(std::vector<std::string>(agent.nodeIds.begin(), agent.nodeIds.end()),
              (std::vector<std::string>{"ann", "bob", "cy"}));
    const auto& friends = graphOf(network, "friends");
    EXPECT_TRUE(friends.properties.empty());
    EXPECT_TRUE(friends.sources.indices.empty());
    EXPECT_EQ(entries(friends), (std::vector<std::string>{"0,1=1", "1,0=1", "1,2=1"}));
    EXPECT_TRUE(friends.matrixProperties.binary);
    EXPECT_TRUE(marshal_test::callsStartingWith(env, "MetaMatrixMarshaller.getNodePropertyIdentities").empty());
    EXPECT_TRUE(marshal_test::callsStartingWith(env, "MetaMatrixMarshaller.getMetaMatrixSourceIdentities").empty());
}

TEST_F(JniMetaMatrixReader, MarshallGraphsReadsTheGraphsNodesetsOrEverything)
{
    jobject metaMatrix = fixture(env, "roundTrip", "");
    jobject knows = jvm_test::callObject(env, metaMatrix, "findGraph",
                                         "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/Graph;",
                                         jvm_test::javaString(env, "knows"));
    jclass graphClass = jvm_test::findClass(env, "ulv/brenn/pellan/metamatrix/Graph");
    jobjectArray one = env->NewObjectArray(1, graphClass, knows);
    jobjectArray none = env->NewObjectArray(0, graphClass, nullptr);

    Reader reader(env);
    Network network;
    reader.marshallGraphs(metaMatrix, one, network);
    ASSERT_EQ(network.graphs.size(), 1u);
    EXPECT_EQ(network.graphs.front().id.id, "knows");
    EXPECT_EQ(network.nodeSets.size(), 2u);

    // Only the agent node set when the graph joins it with itself.
    jobject friends = jvm_test::callObject(env, metaMatrix, "findGraph",
                                           "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/Graph;",
                                           jvm_test::javaString(env, "friends"));
    env->SetObjectArrayElement(one, 0, friends);
    reader.marshallGraphs(metaMatrix, one, network);
    ASSERT_EQ(network.graphs.size(), 1u);
    EXPECT_EQ(network.graphs.front().id.id, "friends");
    ASSERT_EQ(network.nodeSets.size(), 1u);
    EXPECT_EQ(network.nodeSets.front().id.id, "agent");

    reader.marshallGraphs(metaMatrix, none, network);
    EXPECT_EQ(network.graphs.size(), 3u);
    EXPECT_EQ(network.nodeSets.size(), 2u);

    // One graph alone, the answered position is that graph.
    Network single;
    auto graph = reader.marshallGraph(knows, single);
    EXPECT_EQ(graph->id.id, "knows");
    EXPECT_EQ(single.graphs.size(), 1u);
    EXPECT_EQ(single.nodeSets.size(), 2u);
    // One reader object served every read.
    EXPECT_EQ(marshal_test::callsStartingWith(env, "MetaMatrixMarshaller.<init>").size(), 1u);
}

// Expected entries and flags (symmetric, binary, self-loops) after reading
// the fixture's three graphs with one set of treat-as values. Symmetry and
// self-loop treatments apply to square graphs only; 0 and 3 leave the graph as
// read; 1 applies the treatment; 2 sets the flag from the entries.
struct Flags {
    bool symmetric, binary, selfLoops;
};
struct TreatAsCase {
    int symmetric, binary, noSelfLoops;
    std::vector<std::string> square;
    Flags squareFlags;
    Flags mutualFlags;
    std::vector<std::string> rect;
    Flags rectFlags;
};

void expectFlags(const Network::Graph& graph, const Flags& flags)
{
    EXPECT_EQ(graph.matrixProperties.symmetric, flags.symmetric);
    EXPECT_EQ(graph.matrixProperties.binary, flags.binary);
    EXPECT_EQ(graph.matrixProperties.diagonal, flags.selfLoops);
}

TEST_F(JniMetaMatrixReader, TreatAsValuesFollowTheirRules)
{
    const std::vector<std::string> squareRead{"0,1=2", "1,2=3", "2,2=4"};
    const std::vector<std::string> rectRead{"0,1=2", "2,0=1"};
    const Flags squareHost{false, true, false};
    const Flags mutualHost{false, false, true};
    // "rect" carries the flags of "square", but a graph between two node
    // sets keeps its self-loop flag on whatever the host says.
    const Flags rectFlagsRead{false, true, true};
    const std::vector<TreatAsCase> cases = {
        {0, 0, 0, squareRead, squareHost, mutualHost, rectRead, rectFlagsRead},
        {3, 3, 3, squareRead, squareHost, mutualHost, rectRead, rectFlagsRead},
        {1, 0, 0, {"0,1=2", "1,0=2", "1,2=3", "2,1=3", "2,2=4"}, {true, true, false}, {true, false, true}, rectRead,
         rectFlagsRead},
        {2, 0, 0, squareRead, squareHost, {true, false, true}, rectRead, rectFlagsRead},
        {0, 1, 0, {"0,1=1", "1,2=1", "2,2=1"}, squareHost, {false, true, true}, {"0,1=1", "2,0=1"}, rectFlagsRead},
        {0, 2, 0, squareRead, {false, false, false}, {false, true, true}, rectRead, {false, false, true}},
        {0, 0, 1, {"0,1=2", "1,2=3"}, squareHost, {false, false, false}, rectRead, rectFlagsRead},
        {0, 0, 2, squareRead, {false, true, true}, {false, false, false}, rectRead, rectFlagsRead},
    };
    for (bool sparse : {false, true})
        for (const TreatAsCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << "sparse " << sparse << " values " << c.symmetric << c.binary
                                              << c.noSelfLoops);
            jni::LocalFrame frame(env, 16);
            jobject metaMatrix = fixture(env, "treatAs", "ZIII", static_cast<jboolean>(sparse), c.symmetric, c.binary,
                                         c.noSelfLoops);
            Reader reader(env);
            Network network;
            reader.marshall(metaMatrix, network);
            EXPECT_EQ(entries(graphOf(network, "square")), c.square);
            expectFlags(graphOf(network, "square"), c.squareFlags);
            EXPECT_EQ(entries(graphOf(network, "mutual")), (std::vector<std::string>{"0,1=1", "1,0=1"}));
            expectFlags(graphOf(network, "mutual"), c.mutualFlags);
            EXPECT_EQ(entries(graphOf(network, "rect")), c.rect);
            expectFlags(graphOf(network, "rect"), c.rectFlags);

            // Switched off, every value is ignored.
            Reader plain(env);
            plain.applyTreatAs = false;
            plain.marshall(metaMatrix, network);
            EXPECT_EQ(entries(graphOf(network, "square")), squareRead);
            expectFlags(graphOf(network, "square"), squareHost);
            expectFlags(graphOf(network, "mutual"), mutualHost);
            EXPECT_EQ(entries(graphOf(network, "rect")), rectRead);
        }
}

// A host graph between two node sets that says "no self-loops" (as files
// do with allowSelfLoops="false") keeps its cell (0, 0): there it is a link
// like any other, and the engine's counts skip cells on the diagonal of a
// graph whose self-loop flag is off. A graph within one node set keeps the
// host's flag, and its self-loop stays out of the count.
TEST_F(JniMetaMatrixReader, ATwoModeGraphCountsItsCellOnTheDiagonal)
{
    jobject metaMatrix = fixture(env, "treatAs", "ZIII", static_cast<jboolean>(false), 0, 0, 0);
    jobject rect = jvm_test::callObject(env, metaMatrix, "getGraph",
                                        "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/Graph;",
                                        jvm_test::javaString(env, "rect"));
    ASSERT_NE(rect, nullptr);
    env->CallVoidMethod(rect, env->GetMethodID(env->GetObjectClass(rect), "putEdge", "(IIF)V"), 0, 0, 1.0f);
    ASSERT_FALSE(env->ExceptionCheck());
    Reader reader(env);
    Network network;
    reader.marshall(metaMatrix, network);
    const auto& twoMode = graphOf(network, "rect");
    EXPECT_EQ(entries(twoMode), (std::vector<std::string>{"0,0=1", "0,1=2", "2,0=1"}));
    EXPECT_TRUE(twoMode.matrixProperties.diagonal);
    std::vector<float> out;
    ASSERT_TRUE(kvr::graphmeasures::degree(twoMode, false, kvr::graphmeasures::DEGREE_OUT, out));
    EXPECT_EQ(out, (std::vector<float>{2, 0, 1}));
    const auto& oneMode = graphOf(network, "square");
    EXPECT_FALSE(oneMode.matrixProperties.diagonal);
    ASSERT_TRUE(kvr::graphmeasures::degree(oneMode, false, kvr::graphmeasures::DEGREE_OUT, out));
    EXPECT_EQ(out, (std::vector<float>{1, 1, 0}));
}

// One malformed answer of the host's reader per row: the method told to
// answer it, the answer, and the text the engine error must hold.
struct HostileCase {
    bool sparse;
    const char* method;
    std::function<jobject(JNIEnv*)> answer;
    const char* where;
    const char* problem;
};

TEST_F(JniMetaMatrixReader, MalformedAnswersFailWithAClearError)
{
    using namespace marshal_test;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string props = "Meta-network hostile, its properties: ";
    const std::vector<HostileCase> cases = {
        {false, "getPropertyTypes", [](JNIEnv* e) { return strings(e, {}); }, "its properties",
         "the property identities have 1 ids, 0 types and 1 single-valued flags"},
        {false, "getPropertySingleValued", [](JNIEnv* e) { return booleans(e, {1, 0}); }, "its properties",
         "1 ids, 1 types and 2 single-valued flags"},
        {false, "getPropertyStringValues", [](JNIEnv* e) { return strings(e, {"a", "b"}); }, "its properties",
         "the properties have 1 positions but 2 values"},
        {false, "getPropertyIndices", [](JNIEnv* e) { return ints(e, {1}); }, "its properties",
         "the property position 1 is outside the 1 property identities"},
        {false, "getPropertyIndices", [](JNIEnv* e) { return ints(e, {-1}); }, "its properties",
         "the property position -1 is outside the 1 property identities"},
        {false, "getNodePropertyIndices", [](JNIEnv* e) { return ints(e, {0, 3}); }, "node set agent",
         "the node attribute age names the node position 3 outside the 3 nodes"},
        {false, "getNodePropertyIndices", [](JNIEnv* e) { return ints(e, {-1, 0}); }, "node set agent",
         "names the node position -1 outside the 3 nodes"},
        {false, "getNodePropertyNumberValues", [](JNIEnv* e) { return floats(e, {1.0f}); }, "node set agent",
         "the node attribute age has 2 node positions but 1 values"},
        {false, "getNodeSources", [](JNIEnv* e) {
             jclass type = e->FindClass("[I");
             jobjectArray array = e->NewObjectArray(2, type, nullptr);
             e->DeleteLocalRef(type);
             return static_cast<jobject>(array);
         }, "node set agent", "the node sources have 2 entries for 3 nodes"},
        {false, "getEdges", [](JNIEnv* e) { return floats(e, {1.0f}); }, "graph g",
         "row 0 has an odd number (1) of column and value entries"},
        {false, "getEdges", [](JNIEnv* e) { return floats(e, {3.0f, 1.0f}); }, "graph g",
         "the edge column 3 is outside the 3 columns"},
        {false, "getEdges", [](JNIEnv* e) { return floats(e, {-1.0f, 1.0f}); }, "graph g",
         "the edge column -1 is outside the 3 columns"},
        {false, "getEdges", [nan](JNIEnv* e) { return floats(e, {nan, 1.0f}); }, "graph g",
         "an edge column is not a finite number"},
        {true, "getEdgeCounts", [](JNIEnv* e) { return ints(e, {1, 1}); }, "graph g",
         "the edge counts have 2 entries for 3 rows"},
        {true, "getEdgeCounts", [](JNIEnv* e) { return ints(e, {1, 1, 1, 0}); }, "graph g",
         "the edge counts have 4 entries for 3 rows"},
        {true, "getEdgeCounts", [](JNIEnv* e) { return ints(e, {3, -1, 0}); }, "graph g",
         "row 1 has the negative edge count -1"},
        {true, "getEdgeCounts", [](JNIEnv* e) { return ints(e, {1, 1, 1}); }, "graph g",
         "the edge counts announce 3 edges but 4 column and value entries came"},
        {true, "getAllEdges", [](JNIEnv* e) { return floats(e, {1.0f, 1.0f, 2.0f}); }, "graph g",
         "the edge counts announce 2 edges but 3 column and value entries came"},
        {true, "getAllEdges", [](JNIEnv* e) { return floats(e, {1.0f, 1.0f, 3.5f, 2.0f}); }, "graph g",
         "the edge column 3 is outside the 3 columns"},
        {true, "getAllEdges", [inf](JNIEnv* e) { return floats(e, {inf, 1.0f, 1.0f, 2.0f}); }, "graph g",
         "an edge column is not a finite number"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.problem);
        jni::LocalFrame frame(env, 16);
        jobject metaMatrix = fixture(env, "small", "Z", static_cast<jboolean>(c.sparse));
        jvm_test::resetCalls(env);
        answerWith(env, std::string("MetaMatrixMarshaller.") + c.method, c.answer(env));
        Reader reader(env);
        Network network;
        const std::string message = failureOf([&] { reader.marshall(metaMatrix, network); });
        EXPECT_EQ(message.rfind(std::string("Meta-network hostile, ") + c.where + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        EXPECT_FALSE(env->ExceptionCheck());
    }
    jvm_test::resetCalls(env);
}

TEST_F(JniMetaMatrixReader, HostExceptionsAndNullTextsFail)
{
    jobject metaMatrix = fixture(env, "small", "Z", static_cast<jboolean>(false));
    jvm_test::throwOn(env, "MetaMatrixMarshaller.getNodeIds", "no nodes today");
    Reader reader(env);
    Network network;
    EXPECT_EQ(failureOf([&] { reader.marshall(metaMatrix, network); }),
              "Java exception in ulv/brenn/pellan/dll/MetaMatrixMarshaller.getNodeIds: "
              "java.lang.IllegalStateException: no nodes today");
    EXPECT_FALSE(env->ExceptionCheck());
    jvm_test::resetCalls(env);
    answerWith(env, "MetaMatrixMarshaller.getNodesetType", nullptr);
    EXPECT_NE(failureOf([&] { reader.marshall(metaMatrix, network); }).find("Null"), std::string::npos);
}

TEST_F(JniMetaMatrixReader, NullAnswersReadAsEmpty)
{
    jobject metaMatrix = fixture(env, "small", "Z", static_cast<jboolean>(false));
    for (const char* method : {"getNodeIds", "getNodeSources", "getEdges", "getNodesetSources", "getGraphSources",
                               "getPropertyIndices"})
        answerWith(env, std::string("MetaMatrixMarshaller.") + method, nullptr);
    answerWith(env, "MetaMatrixMarshaller.getPropertyStringValues", nullptr);
    // Without nodes the graph is 0 x 0 and node attributes have no positions.
    answerWith(env, "MetaMatrixMarshaller.getNodePropertyNumberValues", nullptr);
    answerWith(env, "MetaMatrixMarshaller.getNodePropertyIndices", nullptr);
    Reader reader(env);
    Network network;
    reader.marshall(metaMatrix, network);
    ASSERT_EQ(network.nodeSets.size(), 1u);
    EXPECT_TRUE(network.nodeSets.front().nodeIds.empty());
    EXPECT_TRUE(network.properties.empty());
    ASSERT_EQ(network.graphs.size(), 1u);
    EXPECT_EQ(network.graphs.front().rows(), 0);
}

TEST_F(JniMetaMatrixReader, NodesetWithoutTypeTakesItsId)
{
    jobject metaMatrix = fixture(env, "small", "Z", static_cast<jboolean>(false));
    answerWith(env, "MetaMatrixMarshaller.getNodesetType", jvm_test::javaString(env, ""));
    Reader reader(env);
    Network network;
    reader.marshall(metaMatrix, network);
    EXPECT_EQ(network.nodeSets.front().id.type, "agent");
}

// Many node sets and graphs, and large ones, on both edge paths: each item is
// read and written in a frame of its own, so -Xcheck:jni stays silent.
TEST_F(JniMetaMatrixReader, LargeMetaMatricesStayWithinTheirFrames)
{
    struct Size {
        int nodesets, size, graphs, edgesPerRow;
    };
    for (const Size& s : {Size{300, 3, 300, 1}, Size{1, 10000, 1, 3}})
        for (bool sparse : {false, true}) {
            SCOPED_TRACE(::testing::Message() << s.nodesets << " x " << s.size << " sparse " << sparse);
            jni::LocalFrame frame(env, 16);
            jvm_test::callStaticVoid(env, jvm_test::CALLS, "setRecording", "(Z)V", static_cast<jboolean>(false));
            jobject original = fixture(env, "sized", "IIIIZ", s.nodesets, s.size, s.graphs, s.edgesPerRow,
                                       static_cast<jboolean>(sparse));
            Reader reader(env);
            Network network;
            reader.marshall(original, network);
            EXPECT_EQ(network.nodeSets.size(), static_cast<std::size_t>(s.nodesets));
            EXPECT_EQ(network.graphs.size(), static_cast<std::size_t>(s.graphs));
            EXPECT_EQ(network.graphs.back().edgeCount(s.size - 1), s.edgesPerRow);
            Writer writer(env);
            jobject copy = writer.marshall(network, std::string());
            EXPECT_EQ(marshal_test::describe(env, copy), marshal_test::describe(env, original));
            env->DeleteLocalRef(copy);
            env->DeleteLocalRef(original);
            const std::string output = jvm_test::takeVmOutput();
            EXPECT_FALSE(jvm_test::isVmWarning(output)) << output;
        }
}
