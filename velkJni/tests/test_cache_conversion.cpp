// Arrays of host meta-matrices into measure caches and engine networks back
// into new host arrays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jvm_support.h"
#include "marshal_support.h"
#include "velk/measures/measure_script.h"
#include "velkJni/jni_cache_conversion.h"

using jvm_test::JvmTest;
using marshal_test::callsStartingWith;
using marshal_test::describe;

namespace {
using Network = jni::EngineNetwork;
constexpr const char* META = "ulv/brenn/pellan/metamatrix/MetaMatrix";
}  // namespace

class JniCacheConversion : public JvmTest {};

TEST_F(JniCacheConversion, InputArraysReplaceTheCaches)
{
    const CMeasureScript& script = marshal_test::catalogue();
    MutableNetCacheVec caches(script);
    // Two caches are put in beforehand, so that an empty input array has something to remove.
    caches.end_insert();
    caches.end_insert();
    jclass metaClass = jvm_test::findClass(env, META);
    jobjectArray none = env->NewObjectArray(0, metaClass, nullptr);
    jni::convertInputNetworks(env, none, caches);
    EXPECT_TRUE(caches.empty());

    // The null initial element is a placeholder; both slots are filled before the array is
    // converted.
    jobjectArray two = env->NewObjectArray(2, metaClass, nullptr);
    env->SetObjectArrayElement(two, 0, marshal_test::fixture(env, "roundTrip", ""));
    env->SetObjectArrayElement(two, 1, marshal_test::fixture(env, "nodesetsOnly", ""));
    jni::convertInputNetworks(env, two, caches);
    // The size is 2 and not more, because a conversion replaces what the vector held.
    ASSERT_EQ(caches.size(), 2u);
    EXPECT_EQ(caches[0].net().id, "round trip");
    // The default reader: properties and sources too.
    EXPECT_EQ(caches[0].net().sources.sources.size(), 2u);
    EXPECT_FALSE(caches[0].net().properties.empty());
    EXPECT_EQ(caches[1].net().id, "nodesets only");
    // A reader object of its own per element.
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixMarshaller.<init>").size(), 2u);
}

TEST_F(JniCacheConversion, OutputArraysHoldOneMetaMatrixPerNetworkInOrder)
{
    std::vector<Network> empty;
    // No networks give an array of length 0, not null, so a Java caller can loop over the answer
    // without a null check.
    jobjectArray answered = jni::convertOutputNetworks(env, empty);
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(env->GetArrayLength(answered), 0);

    // 101 networks: the last one is written in a second chunk.
    std::vector<Network> networks(101);
    for (std::size_t i = 0; i < networks.size(); ++i) {
        networks[i].id = "n" + std::to_string(i);
        // The node counts repeat as 0, 1, 2, so networks without any nodes are converted among the
        // others.
        networks[i].addNodeSet(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"), static_cast<int>(i % 3));
    }
    // The network without an id is also the one that falls into the second chunk, so index 100
    // covers both cases.
    networks[100].id.clear();
    // Forgets the calls recorded by the empty conversion above, so that the counts at the end
    // belong to this conversion alone.
    jvm_test::resetCalls(env);
    jobjectArray array = jni::convertOutputNetworks(env, networks);
    ASSERT_EQ(env->GetArrayLength(array), 101);
    // A sample is enough for the order: the steps of 33 visit 0, 33, 66 and 99.
    for (jsize i = 0; i < 100; i += 33) {
        // Each GetObjectArrayElement makes a local reference; the frame releases those of one
        // round before the next begins.
        jni::LocalFrame frame(env, 4);
        const std::string text = describe(env, env->GetObjectArrayElement(array, i));
        // rfind with start position 0 tests for a prefix. The space after the number matters:
        // without it, "n3" would also match "n33".
        EXPECT_EQ(text.rfind("metamatrix n" + std::to_string(i) + " ", 0), 0u) << text;
    }
    // An empty id gives a meta-matrix created with an empty name.
    EXPECT_EQ(describe(env, env->GetObjectArrayElement(array, 100)).rfind("metamatrix  date=", 0), 0u);
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixBuilder.create(").size(), 101u);
    // The last recorded call belongs to the network whose id was cleared: the id arrives as an
    // empty argument, and the call is still made.
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixBuilder.create(").back(), "MetaMatrixBuilder.create(, , )");
    // One builder object for the whole conversion.
    EXPECT_EQ(callsStartingWith(env, "MetaMatrixBuilder.<init>").size(), 1u);
}

TEST_F(JniCacheConversion, CachesAreWrittenLikeNetworks)
{
    const CMeasureScript& script = marshal_test::catalogue();
    MutableNetCacheVec caches(script);
    Network network;
    network.id = "cached";
    // Inserts a cache holding this network, where the form without an argument used above inserts
    // an empty one. The conversion below then reads the network out of the cache and answers an
    // array of the same kind as for plain networks.
    caches.end_insert(network);
    jobjectArray array = jni::convertOutputNetworks(env, caches);
    ASSERT_EQ(env->GetArrayLength(array), 1);
    EXPECT_EQ(describe(env, env->GetObjectArrayElement(array, 0)).rfind("metamatrix cached ", 0), 0u);
}
