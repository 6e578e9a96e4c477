// The decision-tree export when the learner itself fails: its fatal error
// becomes an engine exception that the export reports through the success
// flag, with nothing thrown into Java. Run here rather than from JUnit
// because the learner prints "FATAL ERROR", which the Java runner treats as a
// -Xcheck:jni report.

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

#include "jvm_support.h"
#include "marshal_support.h"

extern "C" {
JNIEXPORT void JNICALL Java_ulv_brenn_pellan_dll_Algorithms_createDecisionTree(
    JNIEnv* env, jclass, jbooleanArray successFlag, jfloatArray floatResult, jintArray firstIntResult,
    jintArray secondIntResult, jint maxDepth, jint minInstancesPerNode, jstring targetFeature,
    jobject outputMetaMatrix, jobject inputMetaMatrix, jstring dataId, jstring dataType);
}

namespace {

constexpr const char* LEARNING_FIXTURES = "velkjni/tests/LearningFixtures";
constexpr const char* LEARNING_META_SIG = "()Lulv/brenn/pellan/metamatrix/MetaMatrix;";

using JniDecisionTree = jvm_test::JvmTest;

}  // namespace

TEST_F(JniDecisionTree, ALearnerFailureOnlyClearsTheSuccessFlag)
{
    jobject input = marshal_test::callStatic(env, LEARNING_FIXTURES, "people", LEARNING_META_SIG);
    jobject output = marshal_test::callStatic(env, LEARNING_FIXTURES, "previousOutput", LEARNING_META_SIG);
    const std::string before = marshal_test::describe(env, output);
    jbooleanArray success = env->NewBooleanArray(1);
    const jboolean yes = JNI_TRUE;
    env->SetBooleanArrayRegion(success, 0, 1, &yes);
    jfloatArray statistic = env->NewFloatArray(1);
    const jfloat marker = -7.0f;
    env->SetFloatArrayRegion(statistic, 0, 1, &marker);
    jintArray first = env->NewIntArray(1);
    jintArray second = env->NewIntArray(1);
    const jint intMarker = -7;
    env->SetIntArrayRegion(first, 0, 1, &intMarker);
    env->SetIntArrayRegion(second, 0, 1, &intMarker);

    // "role" is no column: the table's columns are named "people_role" and "people_team".
    testing::internal::CaptureStdout();
    Java_ulv_brenn_pellan_dll_Algorithms_createDecisionTree(
        env, nullptr, success, statistic, first, second, 4, 1, jvm_test::javaString(env, "role"), output,
        input, jvm_test::javaString(env, "people"), jvm_test::javaString(env, "nodeset_type"));
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(env->ExceptionCheck());

    jboolean flag = JNI_TRUE;
    env->GetBooleanArrayRegion(success, 0, 1, &flag);
    EXPECT_EQ(flag, JNI_FALSE);
    jfloat statisticValue = 0;
    env->GetFloatArrayRegion(statistic, 0, 1, &statisticValue);
    EXPECT_EQ(statisticValue, -7.0f);
    jint firstValue = 0;
    jint secondValue = 0;
    env->GetIntArrayRegion(first, 0, 1, &firstValue);
    env->GetIntArrayRegion(second, 0, 1, &secondValue);
    EXPECT_EQ(firstValue, -7);
    EXPECT_EQ(secondValue, -7);
    // The refusal names the column and the table's columns; the learner never starts.
    EXPECT_EQ(printed.find("FATAL ERROR"), std::string::npos) << printed;
    EXPECT_NE(printed.find("The target column \"role\" is not in the data; its columns are: people_role, people_team"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("velk_ml::createDecisionTree() error!"), std::string::npos) << printed;
    EXPECT_EQ(marshal_test::describe(env, output), before);
}
