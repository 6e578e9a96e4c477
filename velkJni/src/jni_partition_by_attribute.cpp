// Splitting a Java meta-matrix into one meta-matrix per value of a node
// attribute.

#include <jni.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "ulv_brenn_pellan_dll_Algorithms.h"
#include "velk/attributes/value_analysis.h"
#include "velkJni/jni_cache_conversion.h"
#include "velkJni/jni_export_guard.h"
#include "velkJni/jni_meta_matrix_marshaller.h"

// Copies the Java meta-matrix into an engine network, lets the partitioner fill one sub-network
// per value, and converts those back to a Java array. A kvr_exception on the way is printed and
// answered with null.
extern "C" JNIEXPORT jobjectArray JNICALL Java_ulv_brenn_pellan_dll_Algorithms_partitionByAttribute(
    JNIEnv* env, jclass, jobject metaMatrix, jobjectArray nodesetIds, jstring attributeName,
    jobjectArray attributeValues)
{
    using Net = jni::EngineNetwork;
    return jni::guardExport(
        env,
        [&]() -> jobjectArray {
            jni::checkNotNull(metaMatrix, "", "");
            jni::checkNotNull(nodesetIds, "", "");
            jni::checkNotNull(attributeName, "", "");
            jni::checkNotNull(attributeValues, "", "");
            Net network;
            {
                // The inner braces end the reader's life as soon as network is filled, before the
                // partitioning starts.
                jni::MetaMatrixMarshaller<Net> reader(env);
                reader.marshall(metaMatrix, network);
            }
            velk::attributes::ValuePartitioner<Net> partitioner;
            partitioner.attributeName = kvr::string_lowercase(jni::getString(env, attributeName));
            // Each id is paired with a default node-set type, so the Java caller supplies no type.
            // The set drops repeated ids.
            for (const std::string& id : jni::getStringArray(env, nodesetIds, true))
                partitioner.nodeSets.insert(kvr::NodeSetID{kvr::NodeSetType(), id});
            partitioner.keepAllNodes = false;
            // Being a std::set, this drops repeated values and sorts them, so the order of the
            // Java array is lost here.
            const std::set<std::string> values = jni::getStringSet(env, attributeValues, true);
            partitioner.values = values;
            std::vector<Net> subNetworks;
            partitioner.computeSubNetworks(network, false, values, subNetworks);
            return jni::convertOutputNetworks(env, subNetworks);
        },
        [](const kvr_exception& failure) -> jobjectArray {
            jni::printFailure(failure);
            std::cout << std::endl;
            return nullptr;
        });
}
