// The in-place exports on the transform fixture of
// velkjni.tests.SubNetworkFixtures: agent a, b, c with g = a->b 2, b->c 0.5,
// c->a 1 and h = a->c 4; task t1, t2 with at = a->t2 1; people c, d with
// pt = d->t1 7. Expected graphs are worked by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jvm_support.h"
#include "sub_network_support.h"

using jvm_test::JvmTest;
using marshal_test::callsStartingWith;
using marshal_test::describe;
using subnet_test::edges;
using subnet_test::fixture;

namespace {

// The cutoff is inclusive: c->a with exactly 1 survives while b->c with 0.5 is dropped. Survivors
// are set to 1, so the old weights are gone afterwards.
const char* const SYMMETRIZE_THEN_DICHOTOMIZE =
    "<transform><symmetrize method=\"maximum\"/>"
    "<dichotomize criteria=\"greaterThanEquals\" cutoff=\"1\"/></transform>";

class JniTransforms : public JvmTest {
protected:
    void SetUp() override
    {
        // The base class is set up first because the next lines already use env.
        JvmTest::SetUp();
        metaMatrix = fixture(env, "transform");
        original = describe(env, metaMatrix);
        // The call log is cleared last, after the fixture has been built and described. What a
        // test finds in it then comes from the export under test and not from the setup.
        jvm_test::resetCalls(env);
    }

    bool transformAll(const char* script)
    {
        return Java_ulv_brenn_pellan_dll_Algorithms_transformMetaMatrix(env, nullptr, metaMatrix,
                                                                        jvm_test::javaString(env, script)) != JNI_FALSE;
    }

    // An empty ids vector arrives in the export as an empty Java array, not as null.
    bool transformGraphs(const std::vector<std::string>& ids, const char* script)
    {
        return Java_ulv_brenn_pellan_dll_Algorithms_transformGraphs(env, nullptr, metaMatrix,
                                                                    jni::createStringObjectArray(env, ids),
                                                                    jvm_test::javaString(env, script)) != JNI_FALSE;
    }

    bool merge(const char* from, const char* to)
    {
        return Java_ulv_brenn_pellan_dll_Algorithms_mergeNodesets(env, nullptr, metaMatrix,
                                                                  jvm_test::javaString(env, from),
                                                                  jvm_test::javaString(env, to)) != JNI_FALSE;
    }

    jobject metaMatrix = nullptr;
    // Text of the whole fixture before any export ran. Comparing it with a later describe() shows
    // whether anything in the host object changed.
    std::string original;
};

}  // namespace

TEST_F(JniTransforms, ATransformWithoutOperationsTouchesNothing)
{
    EXPECT_TRUE(transformAll("<transform/>"));
    EXPECT_TRUE(transformGraphs({"g"}, "<transform></transform>"));
    // The log is read before describe(), which has to read the host object itself and could add
    // calls of its own.
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixBuilder.").empty());
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixMarshaller.").empty());
    EXPECT_EQ(describe(env, metaMatrix), original);
}

TEST_F(JniTransforms, AnEmptyScriptIsRefusedWithTheFixedLine)
{
    // Googletest allows one stdout capture at a time, so the first is closed before the second
    // starts. This also keeps the two exports' messages apart.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(transformAll(""));
    const std::string network = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(transformGraphs({"g"}, ""));
    const std::string graph = testing::internal::GetCapturedStdout();
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // check. The fixed line must come first; the detail checked next may stand anywhere in the
    // output.
    EXPECT_EQ(network.rfind("Could not transform the network.\n", 0), 0u) << network;
    EXPECT_NE(network.find("NULL elemTransform input parameter."), std::string::npos) << network;
    EXPECT_EQ(graph.rfind("Could not transform the graph.\n", 0), 0u) << graph;
    EXPECT_NE(graph.find("NULL elemTransform input parameter."), std::string::npos) << graph;
    EXPECT_EQ(describe(env, metaMatrix), original);
    // Refusal is reported by the false return and the printed text, with no Java exception left
    // pending.
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniTransforms, SymmetriseThenDichotomiseTheWholeMetaMatrix)
{
    ASSERT_TRUE(transformAll(SYMMETRIZE_THEN_DICHOTOMIZE));
    // g: max-symmetrised a-b 2, b-c 0.5, a-c 1; at least 1 stays as 1, b-c goes.
    EXPECT_EQ(edges(env, metaMatrix, "g"), "0,1=1.0 0,2=1.0 1,0=1.0 2,0=1.0");
    // a->c 4 is mirrored to c->a 4, and both then become 1.
    EXPECT_EQ(edges(env, metaMatrix, "h"), "0,2=1.0 2,0=1.0");
    // at runs from agents to tasks, so it has no mirror cell: symmetrizing adds nothing, and its
    // value 1 just meets the cutoff. pt below is also rectangular and only has its 7 turned into
    // 1.
    EXPECT_EQ(edges(env, metaMatrix, "at"), "0,1=1.0");
    EXPECT_EQ(edges(env, metaMatrix, "pt"), "1,0=1.0");
}

TEST_F(JniTransforms, TransformGraphsChangesOnlyTheNamedGraphs)
{
    // An empty list selects no graph rather than all of them, and the call still succeeds.
    ASSERT_TRUE(transformGraphs({}, SYMMETRIZE_THEN_DICHOTOMIZE));
    // Unknown ids are ignored without an error. "G2" shows that sharing a first letter with g is
    // not a match.
    ASSERT_TRUE(transformGraphs({"nothing", "G2"}, SYMMETRIZE_THEN_DICHOTOMIZE));
    EXPECT_EQ(describe(env, metaMatrix), original);
    // "G" selects graph g, so ids are matched ignoring case.
    ASSERT_TRUE(transformGraphs({"G"}, SYMMETRIZE_THEN_DICHOTOMIZE));
    EXPECT_EQ(edges(env, metaMatrix, "g"), "0,1=1.0 0,2=1.0 1,0=1.0 2,0=1.0");
    EXPECT_EQ(edges(env, metaMatrix, "h"), "0,2=4.0");
    EXPECT_EQ(edges(env, metaMatrix, "pt"), "1,0=7.0");
}

TEST_F(JniTransforms, MergeNodesets)
{
    testing::internal::CaptureStdout();
    // An unknown target is refused before the builder is called at all, so the host object is
    // never cleared.
    EXPECT_FALSE(merge("people", "nowhere"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("Could not merge the nodesets.\n", 0), 0u) << printed;
    EXPECT_TRUE(callsStartingWith(env, "MetaMatrixBuilder.").empty());
    EXPECT_EQ(describe(env, metaMatrix), original);

    // An unknown source, unlike an unknown target, is no error. The host object is still cleared
    // and rebuilt, ending with the same content as before.
    EXPECT_TRUE(merge("nowhere", "agent"));
    EXPECT_FALSE(callsStartingWith(env, "MetaMatrixBuilder.clear").empty());
    EXPECT_EQ(describe(env, metaMatrix), original);

    // The source name is matched ignoring case too.
    EXPECT_TRUE(merge("PEOPLE", "agent"));
    const std::string merged = describe(env, metaMatrix);
    // Node c is in both sets and is kept once, so 3 + 2 nodes become 4. Only d is appended, which
    // moves its pt link from row 1 in people to row 3 in agent.
    EXPECT_NE(merged.find("nodeset agent type=agent nodes=a|b|c|d\n"), std::string::npos) << merged;
    EXPECT_EQ(merged.find("nodeset people"), std::string::npos) << merged;
    // pt now runs from agent: d is agent node 3.
    EXPECT_NE(merged.find("graph pt agent x task"), std::string::npos) << merged;
    EXPECT_EQ(edges(env, metaMatrix, "pt"), "3,0=7.0");
    // a, b and c keep their indices 0 to 2, so the graphs already on agent need no renumbering.
    EXPECT_EQ(edges(env, metaMatrix, "g"), "0,1=2.0 1,2=0.5 2,0=1.0");
}

TEST_F(JniTransforms, NoExportThrowsIntoJavaWhenTheReaderFails)
{
    // The fault is armed once, and all three exports below are expected to fail on it.
    jvm_test::throwOn(env, "MetaMatrixMarshaller.getNodeIds", "refused");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(transformAll(SYMMETRIZE_THEN_DICHOTOMIZE));
    EXPECT_FALSE(transformGraphs({"g"}, SYMMETRIZE_THEN_DICHOTOMIZE));
    EXPECT_FALSE(merge("people", "agent"));
    const std::string printed = testing::internal::GetCapturedStdout();
    // Checked before describe(), since most JNI calls are not allowed while an exception is
    // pending.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_NE(printed.find("refused"), std::string::npos) << printed;
    EXPECT_EQ(describe(env, metaMatrix), original);
}

namespace {
// A string literal cannot be a template argument, so the fault's name sits in a named array with
// static storage.
constexpr char FAILING_AFTER_CLEAR[] = "fail-after-clear";
}
using FailingBuilderTransforms = jvm_test::HostFaultJvmTest<FAILING_AFTER_CLEAR>;

// Runs only in a child process: this VM's builder fails its second createEdges after the first clear.
TEST_F(FailingBuilderTransforms, DISABLED_AFailedWriteBackRestoresTheHostMetaMatrix)
{
    jobject metaMatrix = fixture(env, "transform");
    const std::string before = describe(env, metaMatrix);
    testing::internal::CaptureStdout();
    const bool answer = Java_ulv_brenn_pellan_dll_Algorithms_transformMetaMatrix(
                            env, nullptr, metaMatrix, jvm_test::javaString(env, SYMMETRIZE_THEN_DICHOTOMIZE)) != JNI_FALSE;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(answer);
    EXPECT_EQ(printed.rfind("Could not transform the network.\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("createEdges failed"), std::string::npos) << printed;
    // The fault strikes after the clear and after one createEdges has gone through. An equal
    // description therefore means the old content was written back, not that nothing had been
    // touched.
    EXPECT_EQ(describe(env, metaMatrix), before);
}

// The same rule for the merge of two node sets.
TEST_F(FailingBuilderTransforms, DISABLED_AFailedMergeRestoresTheHostMetaMatrix)
{
    jobject metaMatrix = fixture(env, "transform");
    const std::string before = describe(env, metaMatrix);
    testing::internal::CaptureStdout();
    // The same merge succeeds in MergeNodesets above, so a false answer here comes from the
    // injected fault and not from the arguments.
    const bool answer = Java_ulv_brenn_pellan_dll_Algorithms_mergeNodesets(env, nullptr, metaMatrix,
                                                                         jvm_test::javaString(env, "people"),
                                                                         jvm_test::javaString(env, "agent")) != JNI_FALSE;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(answer);
    EXPECT_EQ(printed.rfind("Could not merge the nodesets.\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("createEdges failed"), std::string::npos) << printed;
    EXPECT_EQ(describe(env, metaMatrix), before);
}

TEST(JniTransformVariants, AFailedWriteBackRestoresTheHostMetaMatrix)
{
    // The DISABLED_ prefix keeps these tests out of a normal run, where the VM has no such fault.
    // They are started by full name, so renaming the fixture or a test means changing these
    // strings as well.
    jvm_test::expectDisabledTestPassesInChild("FailingBuilderTransforms.DISABLED_AFailedWriteBackRestoresTheHostMetaMatrix");
    jvm_test::expectDisabledTestPassesInChild("FailingBuilderTransforms.DISABLED_AFailedMergeRestoresTheHostMetaMatrix");
}
