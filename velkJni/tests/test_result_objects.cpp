// The builders of the host's result objects: measure values with their
// node-set values, algorithm results and new meta-matrices.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "marshal_support.h"
#include "velk/measures/measure_script.h"
#include "velkJni/jni_result_objects.h"

using jvm_test::failureOf;
using jvm_test::JvmTest;
using marshal_test::boolField;
using marshal_test::floatField;
using marshal_test::objectField;
using marshal_test::stringField;

namespace {

using Network = jni::EngineNetwork;
// Fills the host's result objects in a running JVM and reads their Java fields back by name and
// signature. The measure cases share one path: initialize() makes the Java object, set() or a
// single setter copies engine values into it, and the field helpers inspect result.result. The two
// factories are checked in the same way, except that their objects come from createObject(). Where
// a call must fail, failureOf turns the exception into its text. twoNodesets gives the shared
// input of three agent nodes and an empty second set, so a fitting value vector has exactly three
// entries.
const char* const NODE_SET_VALUES = "[Lulv/brenn/pellan/dll/Algorithms$NodeSetValue;";

const kvr::NodeSetID AGENT(kvr::NodeSetType("agent"), "agent");
// Type and id differ here, so a check of the name field can tell them apart; with AGENT both read
// "agent".
const kvr::NodeSetID EMPTY(kvr::NodeSetType("knowledge"), "empty");

// agent (a, b, c) and an empty node set.
Network twoNodesets()
{
    Network network;
    network.id = "net";
    auto agent = network.addNodeSet(AGENT, 3);
    // The sum is an int and must be cast back to a character: i = 2 gives 'c', hence the node id
    // "c".
    for (int i = 0; i < 3; ++i) agent->setNodeId(i, std::string(1, static_cast<char>('a' + i)));
    // The empty set comes second, so it lands at index 1 of the host's array and takes no values
    // from the vector.
    network.addNodeSet(EMPTY, 0);
    return network;
}

std::vector<std::string> idsOf(JNIEnv* env, jobject nodeSetValue)
{
    return jni::getStringArray(env, static_cast<jobjectArray>(objectField(env, nodeSetValue, "ids", "[Ljava/lang/String;")),
                               true);
}

// The descriptor "[F" is what makes the unchecked cast to jfloatArray valid; the two must change
// together.
std::vector<float> valuesOf(JNIEnv* env, jobject nodeSetValue)
{
    std::vector<float> values;
    jni::getFloatArray(env, static_cast<jfloatArray>(objectField(env, nodeSetValue, "values", "[F")), values, true);
    return values;
}

}  // namespace

class JniResultObjects : public JvmTest {};

TEST_F(JniResultObjects, AGraphLevelOnlyValue)
{
    jni::MeasureValue result(env);
    result.initialize();
    const CMeasureScript& script = marshal_test::catalogue();
    CNetCache cache(script, twoNodesets());
    ::MeasureValue value;
    value.isGraphLevel = true;
    value.graphLevel = 0.25f;
    value.graphLevelScale = 2.0f;
    result.set(false, cache, cache.net(), value);
    // 0.25 and 2.0 are exact in binary, so the fields can be compared for equality without a
    // tolerance.
    EXPECT_TRUE(boolField(env, result.result, "isGraphLevel"));
    EXPECT_EQ(floatField(env, result.result, "graphLevel"), 0.25f);
    EXPECT_EQ(floatField(env, result.result, "graphLevelScale"), 2.0f);
    // Left as the host's constructor made them.
    EXPECT_FALSE(boolField(env, result.result, "isNodeLevel"));
    // Null, not an empty array: a result without a node level differs from one whose network has
    // no node sets.
    EXPECT_EQ(objectField(env, result.result, "nodeLevel", NODE_SET_VALUES), nullptr);
    EXPECT_EQ(floatField(env, result.result, "nodeLevelScale"), 0.0f);
    EXPECT_TRUE(boolField(env, result.result, "success"));
}

TEST_F(JniResultObjects, GraphLevelsOfWiderTypesAreTheNearestFloat)
{
    jni::MeasureValue result(env);
    result.initialize();
    const double third = 1.0 / 3.0;
    result.setGraphLevel(third);
    // A third has no exact float, so the expected value is the double narrowed once, as the setter
    // must narrow it.
    EXPECT_EQ(floatField(env, result.result, "graphLevel"), static_cast<float>(third));
    const unsigned long big = 16777217UL;  // 2^24 + 1: the nearest float is 2^24
    // 16777217 lies midway between the floats 16777216 and 16777218, and the tie goes to the even
    // significand, 16777216.
    result.setGraphLevel(big);
    EXPECT_EQ(floatField(env, result.result, "graphLevel"), 16777216.0f);
}

TEST_F(JniResultObjects, NodeLevelOverEveryNodesetAndAnEmptyOne)
{
    jni::MeasureValue result(env);
    result.initialize();
    const CMeasureScript& script = marshal_test::catalogue();
    Network network = twoNodesets();
    CNetCache cache(script, network);
    ::MeasureValue value(std::vector<float>{1.0f, 2.0f, 3.0f}, 9.0f);
    value.isNodeLevel = true;
    value.nodeLevelScale = 3.0f;
    // With true the values cover all node sets of the network, end to end: the first three go to
    // agent and the remaining none to the empty set.
    result.set(true, cache, network, value);
    EXPECT_TRUE(boolField(env, result.result, "isNodeLevel"));
    EXPECT_EQ(floatField(env, result.result, "nodeLevelScale"), 3.0f);
    auto array = static_cast<jobjectArray>(objectField(env, result.result, "nodeLevel", NODE_SET_VALUES));
    // An assertion that stops the test, since fetching elements 0 and 1 from a shorter array would
    // raise a Java exception.
    ASSERT_EQ(env->GetArrayLength(array), 2);
    jobject agent = env->GetObjectArrayElement(array, 0);
    EXPECT_EQ(stringField(env, agent, "type"), "agent");
    EXPECT_EQ(stringField(env, agent, "name"), "agent");
    EXPECT_EQ(idsOf(env, agent), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(valuesOf(env, agent), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    jobject empty = env->GetObjectArrayElement(array, 1);
    // A set without nodes still gets its own element, so array positions match the order of the
    // node sets.
    EXPECT_EQ(stringField(env, empty, "name"), "empty");
    EXPECT_TRUE(idsOf(env, empty).empty());
    EXPECT_TRUE(valuesOf(env, empty).empty());

    // One value too many or too few.
    for (const std::vector<float>& wrong : {std::vector<float>{1, 2, 3, 4}, std::vector<float>{1, 2}})
        EXPECT_EQ(failureOf([&] { result.setMetaMatrix(network, wrong); }),
                  "Data vector is not the same size as the input network.");

    // Int values from a clustering over the algorithm meta-network.
    jni::MetaMatrix matrix;
    matrix.set(network);
    // The setter puts a new array into the field, so it has to be fetched again; the reference
    // from above still means the array with 1, 2, 3.
    result.setMetaMatrix(matrix, std::vector<int>{4, 5, 6});
    array = static_cast<jobjectArray>(objectField(env, result.result, "nodeLevel", NODE_SET_VALUES));
    EXPECT_EQ(valuesOf(env, env->GetObjectArrayElement(array, 0)), (std::vector<float>{4.0f, 5.0f, 6.0f}));

    // No node sets and no values: an empty array.
    result.setMetaMatrix(Network(), std::vector<float>{});
    array = static_cast<jobjectArray>(objectField(env, result.result, "nodeLevel", NODE_SET_VALUES));
    EXPECT_EQ(env->GetArrayLength(array), 0);
}

TEST_F(JniResultObjects, NodeLevelOfTheValuesNodeset)
{
    jni::MeasureValue result(env);
    result.initialize();
    const CMeasureScript& script = marshal_test::catalogue();
    CNetCache cache(script, twoNodesets());
    ::MeasureValue value(AGENT);
    value.nodeLevel = {0.5f, 0.25f, 0.125f};
    value.isNodeLevel = true;
    // With false only the node set named by the value is written. The network argument is empty,
    // so AGENT and its ids can only be found through the cache.
    result.set(false, cache, Network(), value);
    auto array = static_cast<jobjectArray>(objectField(env, result.result, "nodeLevel", NODE_SET_VALUES));
    ASSERT_EQ(env->GetArrayLength(array), 1);
    EXPECT_EQ(valuesOf(env, env->GetObjectArrayElement(array, 0)), value.nodeLevel);
    EXPECT_TRUE(boolField(env, result.result, "success"));
}

TEST_F(JniResultObjects, AMissingNodesetIsAFailedResult)
{
    jni::MeasureValue result(env);
    result.initialize();
    const CMeasureScript& script = marshal_test::catalogue();
    CNetCache cache(script, twoNodesets());
    ::MeasureValue value(kvr::NodeSetID(kvr::NodeSetType("agent"), "missing"));
    value.nodeLevel = {1.0f};
    value.isNodeLevel = true;
    value.isGraphLevel = true;
    value.graphLevel = 7.0f;
    // Capturing starts just before set(), because the failure is reported on standard output as
    // well as in the result, there with a newline at the end.
    testing::internal::CaptureStdout();
    result.set(false, cache, Network(), value);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not find the node set in the network: missing\n");
    EXPECT_EQ(stringField(env, result.result, "errorMessage"), "Could not find the node set in the network: missing");
    EXPECT_FALSE(boolField(env, result.result, "success"));
    // The value asked for a node level, but the failed lookup leaves the flag off, so the host
    // does not look for an array.
    EXPECT_FALSE(boolField(env, result.result, "isNodeLevel"));
    // The graph-level part set before stays.
    EXPECT_EQ(floatField(env, result.result, "graphLevel"), 7.0f);
}

TEST_F(JniResultObjects, SettersNeedTheResultObject)
{
    // Neither initialize() nor attach() is called, so the setters have no Java object to write to
    // and must throw before any field access.
    jni::MeasureValue result(env);
    EXPECT_EQ(failureOf([&] { result.setGraphLevelScale(1.0f); }), "Null Java object passed to function");
    EXPECT_EQ(failureOf([&] { result.setMessage("x"); }), "Null Java object passed to function");
    jni::AlgorithmsResultFactory factory(env);
    EXPECT_EQ(failureOf([&] { factory.setSuccess(false); }), "Null Java object passed to function");
}

TEST_F(JniResultObjects, AlgorithmsResultSetters)
{
    jni::AlgorithmsResultFactory factory(env);
    jobject result = factory.createObject();
    // createObject() only returns the new object; the setters write to whichever object was
    // attached.
    factory.attach(result);
    EXPECT_TRUE(boolField(env, result, "success"));
    factory.setSuccess(false);
    factory.setReturnValue(2.5f);
    testing::internal::CaptureStdout();
    // The first two escaped bytes form one valid character, while 0xff can never occur in UTF-8.
    // Standard output gets the bytes unchanged; only the Java string has the last one replaced.
    factory.setMessage("it failed: \xc3\xa9\xff");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "it failed: \xc3\xa9\xff\n");
    EXPECT_FALSE(boolField(env, result, "success"));
    EXPECT_EQ(floatField(env, result, "returnValue"), 2.5f);
    // Bytes that are not UTF-8 arrive as the replacement character.
    EXPECT_EQ(stringField(env, result, "errorMessage"), "it failed: \xc3\xa9\xef\xbf\xbd");
    factory.setSuccess(true);
    EXPECT_TRUE(boolField(env, result, "success"));
}

TEST_F(JniResultObjects, MetaMatrixFactoryCreatesAMetaMatrixOfTheId)
{
    jni::MetaMatrixFactory factory(env);
    factory.initialize();
    jobject metaMatrix = factory.createObject(jvm_test::javaString(env, "made here"));
    // rfind with position 0 matches only at the start, so this is a prefix test and the rest of
    // the description is free to vary.
    EXPECT_EQ(marshal_test::describe(env, metaMatrix).rfind("metamatrix made here ", 0), 0u);
}

TEST_F(JniResultObjects, BoolGraphRowsAreFilledInChunks)
{
    // 250 rows: chunks of 100, 100 and 50, each in its own frame.
    jclass rowClass = jvm_test::findClass(env, "[I");
    jobjectArray rows = env->NewObjectArray(250, rowClass, nullptr);
    // Each call returns a new local reference. Without the frames 250 of them would pile up, which
    // the check of the VM's output is there to notice.
    jni::setRowArrays(env, rows, 250, [&](int row) -> jobject { return jni::createIntArray(env, {row, row + 1}); });
    std::vector<int> last;
    // Row 249 is the last of the third, shorter chunk, so {249, 250} shows that the row number
    // runs on across chunks and the remainder is not dropped.
    jni::getIntArray(env, static_cast<jintArray>(env->GetObjectArrayElement(rows, 249)), last, true);
    EXPECT_EQ(last, (std::vector<int>{249, 250}));
    const std::string output = jvm_test::takeVmOutput();
    EXPECT_FALSE(jvm_test::isVmWarning(output)) << output;
}
