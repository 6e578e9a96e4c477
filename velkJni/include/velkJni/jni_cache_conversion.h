#pragma once
// Arrays of Java meta-matrices into measure caches and engine networks back
// into a new Java array of meta-matrices.

#include <jni.h>

#include <vector>

#include "velk/netcache/net_cache_vec.h"
#include "velkJni/jni_meta_matrix_marshaller.h"

namespace jni {

// Empties the list, then appends one cache per array element, in order, each
// read by a fresh reader with its default settings.
void convertInputNetworks(JNIEnv* env, jobjectArray networks, MutableNetCacheVec& caches);
// A new Java array holding one meta-matrix per cache (per network), in order.
jobjectArray convertOutputNetworks(JNIEnv* env, const NetCacheVec& caches);
jobjectArray convertOutputNetworks(JNIEnv* env, const std::vector<EngineNetwork>& networks);

}  // namespace jni
