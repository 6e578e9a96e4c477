// The wrappers of the host's meta-matrices, nodesets, nodes, graphs and series,
// against the stand-in host.

#include <gtest/gtest.h>

#include <string>

#include "jvm_support.h"
#include "velkJni/jni_wrappers.h"

using jvm_test::failureOf;
using jvm_test::javaString;
using jvm_test::JvmTest;
using jvm_test::newObject;

namespace {

// These are slash-separated JNI class names. The wrappers' error texts quote classes in the same
// form, so the expected messages below spell them this way too.
constexpr const char* META = "ulv/brenn/pellan/metamatrix/MetaMatrix";
constexpr const char* NODESET = "ulv/brenn/pellan/metamatrix/Nodeset";
constexpr const char* GRAPH = "ulv/brenn/pellan/metamatrix/Graph";
constexpr const char* SERIES = "velkjni/standin/ListSeries";

// A meta-matrix "mm" with the nodeset Agents (type agent, nodes a and b) and
// the graph g from Agents to Agents.
struct SmallNetwork {
    // Builds everything with direct Java calls, none through the wrappers under test. Nodes are
    // added in the order a, b, so a has index 0 and b index 1.
    explicit SmallNetwork(JNIEnv* env)
    {
        matrix = newObject(env, META, "(Ljava/lang/String;)V", javaString(env, "mm"));
        agents = newObject(env, NODESET, "(Ljava/lang/String;Ljava/lang/String;)V", javaString(env, "Agents"),
                           javaString(env, "agent"));
        jvm_test::callObject(env, matrix, "addNodeset",
                             "(Lulv/brenn/pellan/metamatrix/Nodeset;)Lulv/brenn/pellan/metamatrix/Nodeset;", agents);
        for (const char* id : {"a", "b"})
            jvm_test::callObject(env, agents, "addNode", "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/OrgNode;",
                                 javaString(env, id));
        // Agents is both source and target, so the graph is two rows by two columns and both
        // nodeset getters must answer the same object.
        graph = newObject(env, GRAPH,
                          "(Ljava/lang/String;Lulv/brenn/pellan/metamatrix/Nodeset;"
                          "Lulv/brenn/pellan/metamatrix/Nodeset;)V",
                          javaString(env, "g"), agents, agents);
        jvm_test::callObject(env, matrix, "addGraph",
                             "(Lulv/brenn/pellan/metamatrix/Graph;)Lulv/brenn/pellan/metamatrix/Graph;", graph);
        // Drops the calls recorded during set-up. NodesetsById compares the whole record, so
        // addNodeset and the rest would otherwise stand in front of the expected entries.
        jvm_test::resetCalls(env);
    }
    jobject matrix = nullptr;
    jobject agents = nullptr;
    jobject graph = nullptr;
};

}  // namespace

class JniMetaWrappers : public JvmTest {};

TEST_F(JniMetaWrappers, NodesetsById)
{
    SmallNetwork network(env);
    jni::MetaMatrixWrapper matrix(env);
    matrix.attach(network.matrix);
    // The flag decides what a miss does: false gives a null reference, true raises an error that
    // names the id.
    EXPECT_EQ(matrix.getNodeset("x", false), nullptr);
    EXPECT_EQ(failureOf([&] { matrix.getNodeset("x", true); }), "Nodeset with id = x does not exist.");
    jobject found = matrix.getNodeset("Agents", true);
    EXPECT_TRUE(env->IsSameObject(found, network.agents));
    // Three look-ups give exactly three host calls, the two for x included: a miss is not
    // remembered, and a hit does not ask the host twice.
    EXPECT_EQ(jvm_test::recordedCalls(env),
              (std::vector<std::string>{"MetaMatrix.getNodeset(x)", "MetaMatrix.getNodeset(x)",
                                        "MetaMatrix.getNodeset(Agents)"}));
}

TEST_F(JniMetaWrappers, NodesetsByIndex)
{
    SmallNetwork network(env);
    jni::MetaMatrixWrapper matrix(env);
    matrix.attach(network.matrix);
    EXPECT_TRUE(env->IsSameObject(matrix.getNodeset(0), network.agents));
    // The stand-in answers null past its end.
    EXPECT_EQ(failureOf([&] { matrix.getNodeset(7); }), "Nodeset with this index does not exist: 7");
    // Index 0 was found above, so this error can only come from the null answer, not from a range
    // check on the index.
    jvm_test::answerNull(env, "MetaMatrix.getNodeset");
    EXPECT_EQ(failureOf([&] { matrix.getNodeset(0); }), "Nodeset with this index does not exist: 0");
}

TEST_F(JniMetaWrappers, NodesetIdSizeAndNodes)
{
    SmallNetwork network(env);
    jni::NodesetWrapper nodeset(env);
    nodeset.attach(network.agents);
    // The engine id is put together from two host values, type and id. They differ here (agent,
    // Agents), so swapping them would fail the next two checks.
    const kvr::NodeSetID id = nodeset.getId();
    EXPECT_EQ(static_cast<const std::string&>(id.type), "agent");
    EXPECT_EQ(static_cast<const std::string&>(id.id), "Agents");
    EXPECT_EQ(nodeset.getSize(), 2);
    // Unlike a nodeset index past the end, a node index past the end gives null and no error, so
    // callers have to check the result.
    EXPECT_EQ(nodeset.getNode(5), nullptr);

    jni::OrgNodeWrapper node(env);
    node.attach(nodeset.getNode(1));
    EXPECT_EQ(node.stringMethod("getId"), "b");
    // addNode was given only an id, and the title answers that same id.
    EXPECT_EQ(node.stringMethod("getTitle"), "b");
    EXPECT_TRUE(env->IsSameObject(node.getNodeset(), network.agents));

    // A null type or id gives an empty text in the engine id.
    jvm_test::answerNull(env, "Nodeset.getType");
    // Only the type is forced to null. The id half must still arrive, so one missing half does not
    // blank the other.
    const kvr::NodeSetID untyped = nodeset.getId();
    EXPECT_EQ(static_cast<const std::string&>(untyped.type), "");
    EXPECT_EQ(static_cast<const std::string&>(untyped.id), "Agents");
}

TEST_F(JniMetaWrappers, GraphCellsAndNodesets)
{
    SmallNetwork network(env);
    jni::GraphWrapper graph(env);
    graph.attach(network.graph);
    EXPECT_EQ(graph.getRowCount(), 2);
    EXPECT_EQ(graph.getColumnCount(), 2);
    EXPECT_FALSE(graph.isEdge(0, 1));
    graph.setEdge(0, 1, 2.5f);
    EXPECT_TRUE(graph.isEdge(0, 1));
    // Edges are directed: setting row 0, column 1 leaves row 1, column 0 empty, and the edge count
    // below is 1.
    EXPECT_FALSE(graph.isEdge(1, 0));
    EXPECT_EQ(graph.callLong("getEdgeCount"), 1);
    EXPECT_TRUE(env->IsSameObject(graph.getSourceNodeset(), network.agents));
    EXPECT_TRUE(env->IsSameObject(graph.getTargetNodeset(), network.agents));
    const std::vector<std::string> calls = jvm_test::recordedCalls(env);
    // Searches the record instead of comparing all of it, so calls made by the other getters do
    // not matter.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Graph.setEdge(0, 1, 2.5)"), calls.end());

    // Both ends are set to null first; each getter must then report its own end.
    jvm_test::answerNull(env, "Graph.getSourceNodeset");
    jvm_test::answerNull(env, "Graph.getTargetNodeset");
    EXPECT_EQ(failureOf([&] { graph.getSourceNodeset(); }), "Graph has no source nodeclass");
    EXPECT_EQ(failureOf([&] { graph.getTargetNodeset(); }), "Graph has no target nodeclass");
}

TEST_F(JniMetaWrappers, SeriesWalks)
{
    jobject empty = newObject(env, SERIES, "()V");
    jni::MetaMatrixSeriesWrapper series(env);
    series.attach(empty);
    EXPECT_EQ(series.size(), 0);
    EXPECT_FALSE(series.iterator().hasNext());

    jobject two = newObject(env, SERIES, "()V");
    for (const char* id : {"first", "second"})
        jvm_test::callObject(env, two, "add", "(Lulv/brenn/pellan/metamatrix/MetaMatrix;)Lvelkjni/standin/ListSeries;",
                             newObject(env, META, "(Ljava/lang/String;)V", javaString(env, id)));
    // Attaching again replaces the object behind the same wrapper: the size goes from 0 to 2.
    series.attach(two);
    EXPECT_EQ(series.size(), 2);
    std::vector<std::string> ids;
    jni::MetaMatrixWrapper matrix(env);
    // The iterator is created outside the per-pass frame, so its reference survives from one pass
    // to the next. What next() hands out belongs to the frame of that pass, which is why the id is
    // copied into a std::string before the pass ends.
    for (jni::IteratorWrapper it = series.iterator(); it.hasNext();) {
        jni::LocalFrame frame(env, 16);
        matrix.attach(it.next());
        ids.push_back(matrix.stringMethod("getId"));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"first", "second"}));

    // A null iterator is refused when it is attached, inside iterator(), and not later at the
    // first hasNext().
    jvm_test::answerNull(env, "ListSeries.iterator");
    EXPECT_EQ(failureOf([&] { series.iterator(); }), "Attaching a null object of class type: java/util/Iterator");
}

TEST_F(JniMetaWrappers, JavaExceptionsNameTheClassMethodAndText)
{
    SmallNetwork network(env);
    jni::NodesetWrapper nodeset(env);
    nodeset.attach(network.agents);
    jni::GraphWrapper graph(env);
    graph.attach(network.graph);
    jvm_test::throwOn(env, "Nodeset.getSize", "no size");
    jvm_test::throwOn(env, "Graph.setEdge", "read only");
    // The text is made of the slash-form class, the method, the dotted name of the Java exception
    // and its message.
    EXPECT_EQ(failureOf([&] { nodeset.getSize(); }),
              "Java exception in ulv/brenn/pellan/metamatrix/Nodeset.getSize: java.lang.IllegalStateException: no size");
    // The Java exception must be cleared once it has become a C++ one. JNI forbids most calls
    // while an exception is pending, so the setEdge call below depends on this.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(failureOf([&] { graph.setEdge(1, 1, 1.0f); }),
              "Java exception in ulv/brenn/pellan/metamatrix/Graph.setEdge: java.lang.IllegalStateException: read only");
    EXPECT_FALSE(env->ExceptionCheck());
}

namespace {
// A named array because a string literal cannot be a template argument, while an array with static
// storage can.
constexpr char WITHOUT_CLEAR_DIRTY_BIT[] = "metamatrix_without_cleardirtybit";
}
using MetaMatrixVariant = jvm_test::VariantJvmTest<WITHOUT_CLEAR_DIRTY_BIT>;

// Runs only in a child process (see below): this class path lacks clearDirtyBit.
TEST_F(MetaMatrixVariant, DISABLED_AMissingMethodFailsInitialisation)
{
    SmallNetwork network(env);
    jni::MetaMatrixWrapper matrix(env);
    // The nodeset look-up does not need clearDirtyBit; initialisation still looks it up.
    EXPECT_EQ(failureOf([&] {
                  // Attach and look-up share one lambda, so the test does not fix which of the two
                  // triggers the initialisation.
                  matrix.attach(network.matrix);
                  matrix.getNodeset(0);
              }),
              "Could not create class method: ulv/brenn/pellan/metamatrix/MetaMatrix : clearDirtyBit - ()V");
    // A failed JNI method look-up leaves a NoSuchMethodError pending; the wrapper has to clear it
    // before raising its own error.
    EXPECT_FALSE(env->ExceptionCheck());
}

// GoogleTest skips names with the DISABLED_ prefix in a normal run, so the real check runs only
// through this test. A child process is needed because a JVM's class path is fixed at start and a
// process cannot hold a second JVM. The string must match the fixture and test name above: rename
// both together.
TEST(JniMetaWrapperVariants, AHostClassLackingAListedMethodFailsInitialisation)
{
    jvm_test::expectDisabledTestPassesInChild("MetaMatrixVariant.DISABLED_AMissingMethodFailsInitialisation");
}
