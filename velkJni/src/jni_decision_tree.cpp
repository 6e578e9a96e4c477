// Learning a decision tree from the attributes of a node set or of a graph's
// edges in a Java meta-matrix, answered through arrays the host passes in
// and written as a tree network into a second Java meta-matrix. Nothing of
// the host's is touched before the tree is grown; should writing the tree
// fail after the output meta-matrix was cleared, its earlier content is
// written back, so a failure leaves the host's objects as they were apart
// from the success flag.

#include <jni.h>

#include <iostream>
#include <memory>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/ml/decision_tree.h"
#include "ulv_brenn_pellan_dll_Algorithms.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"
#include "velkJni/jni_network_marshaller.h"

namespace {

using TreeNet = jni::EngineNetwork;

void decisionTreeRequireElement(JNIEnv* env, jarray array, const char* name)
{
    const jsize length = env->GetArrayLength(array);
    jni::throwIfJavaException(env, "Array", "GetArrayLength");
    if (length < 1) throw kvr_exception(std::string("The array ") + name + " has no element.");
}

void decisionTreeSetFlag(JNIEnv* env, jbooleanArray array, bool value)
{
    const jboolean element = value ? JNI_TRUE : JNI_FALSE;
    env->SetBooleanArrayRegion(array, 0, 1, &element);
    jni::throwIfJavaException(env, "boolean[]", "SetBooleanArrayRegion");
}

}  // namespace

extern "C" JNIEXPORT void JNICALL Java_ulv_brenn_pellan_dll_Algorithms_createDecisionTree(
    JNIEnv* env, jclass, jbooleanArray successFlag, jfloatArray floatResult, jintArray firstIntResult,
    jintArray secondIntResult, jint maxDepth, jint minInstancesPerNode, jstring targetFeature,
    jobject outputMetaMatrix, jobject inputMetaMatrix, jstring dataId, jstring dataType)
{
    jni::guardExport(
        env,
        [&]() {
            jni::checkNotNull(successFlag, "successFlag", "");
            jni::checkNotNull(floatResult, "floatResult", "");
            jni::checkNotNull(firstIntResult, "firstIntResult", "");
            jni::checkNotNull(secondIntResult, "secondIntResult", "");
            jni::checkNotNull(targetFeature, "targetFeature", "");
            jni::checkNotNull(outputMetaMatrix, "outputMetaMatrix", "");
            jni::checkNotNull(inputMetaMatrix, "inputMetaMatrix", "");
            jni::checkNotNull(dataId, "dataId", "");
            jni::checkNotNull(dataType, "dataType", "");
            decisionTreeRequireElement(env, successFlag, "successFlag");
            decisionTreeRequireElement(env, floatResult, "floatResult");
            decisionTreeRequireElement(env, firstIntResult, "firstIntResult");
            decisionTreeRequireElement(env, secondIntResult, "secondIntResult");

            const std::string id = jni::getString(env, dataId);
            const std::string type = jni::getString(env, dataType);
            const std::string target = jni::getString(env, targetFeature);
            TreeNet network;
            {
                jni::MetaMatrixMarshaller<TreeNet> reader(env);
                reader.applyTreatAs = true;
                reader.marshall(inputMetaMatrix, network);
            }

            // The learner leaves its statistics unset; they start defined.
            float statistic = 0.0f;
            int firstCount = 0;
            int secondCount = 0;
            std::unique_ptr<kvr::ml::DecisionTree> tree = kvr::ml::createDecisionTree(
                statistic, firstCount, secondCount, maxDepth, minInstancesPerNode, target, network, id, type);
            if (!tree) {
                std::cout << "velk_ml::createDecisionTree() error!" << std::endl;
                decisionTreeSetFlag(env, successFlag, false);
                return;
            }
            TreeNet treeNetwork;
            tree->toNetwork(treeNetwork);
            tree.reset();

            TreeNet original;
            {
                jni::MetaMatrixMarshaller<TreeNet> reader(env);
                reader.applyTreatAs = false;
                reader.marshall(outputMetaMatrix, original);
            }
            jni::replaceHostMetaMatrix(env, outputMetaMatrix, treeNetwork, original);

            decisionTreeSetFlag(env, successFlag, true);
            env->SetFloatArrayRegion(floatResult, 0, 1, &statistic);
            jni::throwIfJavaException(env, "float[]", "SetFloatArrayRegion");
            const jint first = firstCount;
            env->SetIntArrayRegion(firstIntResult, 0, 1, &first);
            jni::throwIfJavaException(env, "int[]", "SetIntArrayRegion");
            const jint second = secondCount;
            env->SetIntArrayRegion(secondIntResult, 0, 1, &second);
            jni::throwIfJavaException(env, "int[]", "SetIntArrayRegion");
        },
        [&](const kvr_exception& failure) {
            jni::printFailure(failure);
            std::cout << std::endl;
            if (successFlag == nullptr || env->GetArrayLength(successFlag) < 1) return;
            const jboolean element = JNI_FALSE;
            env->SetBooleanArrayRegion(successFlag, 0, 1, &element);
        });
}
