/*
 * Carries networks across JNI in both directions: a host array of meta-matrices fills a cache
 * vector, and engine networks become a new host array whose slot i holds network i. Both output
 * overloads share one template and differ only in how they reach the i-th network.
 */
#include "velkJni/jni_cache_conversion.h"

#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jni_result_objects.h"

namespace jni {

namespace {

constexpr int kChunk = 100;

// `networkAt(i)` gives the i-th engine network.
template <class NetworkAt>
jobjectArray writeNetworks(JNIEnv* env, int count, NetworkAt&& networkAt)
{
    MetaMatrixFactory factory(env);
    factory.initialize();
    // Made outside the chunk frames, so its reference outlives them and can be returned.
    jobjectArray array = factory.createObjectArray(count, nullptr);
    NetworkMarshaller<EngineNetwork> writer(env);
    // Created before the first chunk's frame, so it serves every chunk.
    writer.ensureBuilder();
    localFrameChunk(env, count, kChunk, 1, [&](int i) {
        jobject metaMatrix = writer.marshall(networkAt(i), std::string());
        env->SetObjectArrayElement(array, i, metaMatrix);
        throwIfJavaException(env, "ulv/brenn/pellan/metamatrix/MetaMatrix[]", "SetObjectArrayElement");
    });
    return array;
}

}  // namespace

// Old entries go before the null test, so a null array yields an empty vector rather than stale
// networks.
void convertInputNetworks(JNIEnv* env, jobjectArray networks, MutableNetCacheVec& caches)
{
    while (!caches.empty()) caches.erase(caches.begin() + static_cast<std::ptrdiff_t>(caches.size() - 1));
    if (networks == nullptr) return;
    const jsize length = env->GetArrayLength(networks);
    for (jsize i = 0; i < length; ++i) {
        // One frame per element frees its references at the end of each pass, however long the
        // array is.
        LocalFrame frame(env, 16);
        MetaMatrixMarshaller<EngineNetwork> reader(env);
        jobject element = env->GetObjectArrayElement(networks, i);
        throwIfJavaException(env, "ulv/brenn/pellan/metamatrix/MetaMatrix[]", "GetObjectArrayElement");
        auto cache = caches.end_insert();
        reader.marshall(element, cache->net());
    }
}

jobjectArray convertOutputNetworks(JNIEnv* env, const NetCacheVec& caches)
{
    // The explicit reference return type matters: a deduced one would copy each network.
    return writeNetworks(env, static_cast<int>(caches.size()),
                         [&](int i) -> const EngineNetwork& { return caches[static_cast<std::size_t>(i)].net(); });
}

jobjectArray convertOutputNetworks(JNIEnv* env, const std::vector<EngineNetwork>& networks)
{
    return writeNetworks(env, static_cast<int>(networks.size()),
                         [&](int i) -> const EngineNetwork& { return networks[static_cast<std::size_t>(i)]; });
}

}  // namespace jni
