// The clustering exports' result builders and what their failures print on
// standard output.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "marshal_support.h"
#include "velkJni/jni_clustering.h"

using jvm_test::failureOf;
using jvm_test::JvmTest;
using marshal_test::boolField;
using marshal_test::objectField;
using marshal_test::stringField;

extern "C" {
// Checks the result side of the clustering exports. Some tests fill host result objects through
// the factories and read the fields back over JNI; others call the exports with null arguments and
// compare what they print and return. The factories are used in a fixed order: initialize, attach
// an object the factory created, then set values on it. The exports are declared here with C
// linkage, which carries no parameter types, so the linker cannot notice a parameter list that
// differs from the definition.
JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeNewman(JNIEnv*, jclass, jobject, jstring,
                                                                              jboolean);
JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeCliques(JNIEnv*, jclass, jobject, jint);
JNIEXPORT void JNICALL Java_ulv_brenn_pellan_dll_Algorithms_computeFogGroups(JNIEnv*, jclass, jobject, jobject,
                                                                              jint, jint);
}

namespace {

int intField(JNIEnv* env, jobject object, const char* name)
{
    return env->GetIntField(object, marshal_test::field(env, object, name, "I"));
}

// Copies the int[][] field into vectors. A null outer array gives the same empty result as an
// array without rows, so a test that cares about the difference has to check the field itself.
std::vector<std::vector<int> > edgesOf(JNIEnv* env, jobject boolGraph)
{
    auto outer = static_cast<jobjectArray>(objectField(env, boolGraph, "edges", "[[I"));
    std::vector<std::vector<int> > rows;
    if (outer == nullptr) return rows;
    const jsize n = env->GetArrayLength(outer);
    for (jsize i = 0; i < n; ++i) {
        auto row = static_cast<jintArray>(env->GetObjectArrayElement(outer, i));
        rows.emplace_back();
        // A null row must not pass for an empty one: {-999} equals no row that the tests expect,
        // while an empty int[] gives {}.
        if (row == nullptr) {
            rows.back().push_back(-999);  // marks a null row
            continue;
        }
        jni::getIntArray(env, row, rows.back(), true);
        // GetObjectArrayElement makes a new local reference for each row; without this, 250 rows
        // would hold 250 references at once.
        env->DeleteLocalRef(row);
    }
    return rows;
}

}  // namespace

class JniClusteringExports : public JvmTest {};

TEST_F(JniClusteringExports, ABoolGraphOfManyRowsWithEmptyRows)
{
    // 250 rows: more than the 16 references of the call's frame, written 100
    // rows at a time; every third row holds no link.
    jni::BoolGraph graph;
    graph.resize(250, 7, 0.0);
    for (int row = 0; row < 250; ++row)
        if (row % 3 != 0) {
            // Row 4 sets column 4 and then column 2, so links also arrive in descending order. Row
            // 10 has 10 % 7 = 3 and 6 - 3 = 3: both calls set the same cell and the row holds one
            // link.
            graph.setEdge(row, row % 7, true);
            graph.setEdge(row, 6 - row % 7, true);
        }
    jni::BoolGraphFactory factory(env);
    factory.initialize();
    factory.attach(factory.createObject());
    factory.set(graph);
    EXPECT_EQ(intField(env, factory.object, "rows"), 250);
    EXPECT_EQ(intField(env, factory.object, "cols"), 7);
    const auto rows = edgesOf(env, factory.object);
    ASSERT_EQ(rows.size(), 250u);
    for (int row = 0; row < 250; ++row) {
        std::vector<int> expected;
        if (row % 3 != 0) {
            const int a = row % 7;
            const int b = 6 - row % 7;
            // Columns are expected in ascending order and without repeats: {2, 4} for row 4, {3}
            // for row 10.
            expected = a == b ? std::vector<int>{a} : std::vector<int>{std::min(a, b), std::max(a, b)};
        }
        EXPECT_EQ(rows[static_cast<std::size_t>(row)], expected) << row;
    }
    // Left as the host's constructor made them.
    EXPECT_TRUE(boolField(env, factory.object, "success"));
    EXPECT_EQ(objectField(env, factory.object, "errorMessage", "Ljava/lang/String;"), nullptr);
}

TEST_F(JniClusteringExports, ABoolGraphWithoutRowsAndTheFailureFields)
{
    jni::BoolGraphFactory factory(env);
    factory.initialize();
    // The factory is initialized but has no object attached yet, so the setter has to fail with
    // this text.
    EXPECT_EQ(failureOf([&] { factory.setSuccess(false); }), "Null Java object passed to function");
    factory.attach(factory.createObject());
    jni::BoolGraph empty;
    // The column count has to survive even though there is no row to show it.
    empty.resize(0, 3, 0.0);
    factory.set(empty);
    EXPECT_EQ(intField(env, factory.object, "rows"), 0);
    EXPECT_EQ(intField(env, factory.object, "cols"), 3);
    // Checked first because edgesOf() would also return an empty result for a null array.
    ASSERT_NE(objectField(env, factory.object, "edges", "[[I"), nullptr);
    EXPECT_TRUE(edgesOf(env, factory.object).empty());

    testing::internal::CaptureStdout();
    factory.setMessage("it failed");
    factory.setSuccess(false);
    // The exact text covers both calls: setMessage prints the message and a line end, setSuccess
    // prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "it failed\n");
    EXPECT_EQ(stringField(env, factory.object, "errorMessage"), "it failed");
    EXPECT_FALSE(boolField(env, factory.object, "success"));

    jni::HierarchicalClustersFactory history(env);
    history.initialize();
    EXPECT_EQ(failureOf([&] { history.setMessage("x"); }), "Null Java object passed to function");
    EXPECT_EQ(failureOf([&] { history.setInitialMembershipVector({0}); }),
              "Null HierarchicalClustersFactory Java object passed to function setInitialMembershipVector");
}

TEST_F(JniClusteringExports, TheCliqueCollectorKeepsMembersAscending)
{
    jni::CliqueCallBack collector(5);
    // Each call appends one row to a graph of 5 columns; the members 3, 0, 4 become row 0 with the
    // links 0, 3, 4.
    collector({3, 0, 4});
    collector({2, 1});
    EXPECT_EQ(collector.graph.rows(), 2);
    EXPECT_EQ(collector.graph.cols(), 5);
    jni::BoolGraphFactory factory(env);
    factory.initialize();
    factory.attach(factory.createObject());
    factory.set(collector.graph);
    EXPECT_EQ(edgesOf(env, factory.object), (std::vector<std::vector<int> >{{0, 3, 4}, {1, 2}}));
}

TEST_F(JniClusteringExports, FailuresArePrintedOnStandardOutput)
{
    testing::internal::CaptureStdout();
    jobject value = Java_ulv_brenn_pellan_dll_Algorithms_computeNewman(env, nullptr, nullptr,
                                                                       jvm_test::javaString(env, "union"), JNI_FALSE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Null MetaMatrix Java object passed to function.\n");
    // The failure still gives the host an object to inspect, with its success flag false.
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(boolField(env, value, "success"));

    testing::internal::CaptureStdout();
    jobject cliques = Java_ulv_brenn_pellan_dll_Algorithms_computeCliques(env, nullptr, nullptr, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Null MetaMatrix Java object passed to function.\n");
    ASSERT_NE(cliques, nullptr);
    EXPECT_FALSE(boolField(env, cliques, "success"));

    // No answer object: the context stack and a blank line.
    jobject metaMatrix = marshal_test::fixture(env, "algorithm", "");
    const std::string before = marshal_test::describe(env, metaMatrix);
    testing::internal::CaptureStdout();
    // The method returns void and is given null for its answer object, so standard output is all
    // that is left to report through.
    Java_ulv_brenn_pellan_dll_Algorithms_computeFogGroups(env, nullptr, metaMatrix, nullptr, 3, 3);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(env->ExceptionCheck());
    // At least one character besides the two line ends; it also keeps size() - 2 below from
    // wrapping around.
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(printed.substr(printed.size() - 2), "\n\n") << printed;
    // The failed call must leave the input meta-matrix as it was.
    EXPECT_EQ(marshal_test::describe(env, metaMatrix), before);
}
