#pragma once
// The derived-data export: derived graphs (and count attributes) of
// social-media data added to every meta-network of a host series.

#include <jni.h>

#include <memory>
#include <string>

#include "velk/derived/derive_net_data.h"
#include "velkJni/jni_progress_monitor.h"

namespace jni {

// Carries one export call.
class Worker {
public:
    Worker(JNIEnv* env, jobject workQueue);
    virtual ~Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // The series, the kind, the graph identifiers and the attribute flag.
    // False for a kind that names no derivation; true otherwise, also when
    // the walk was cancelled.
    bool run(jobject series, jstring kind, jobjectArray graphIds, jboolean withAttributes);
    // The derivation of a kind text (letter case ignored), or null. The
    // caller owns the result.
    ::IDeriveNetData* createDeriveData(const std::string& kind);
    // "message" with done of total meta-networks.
    void fireProgress(const std::string& message, int done, int total);

    JNIEnv* env;
    std::unique_ptr<::IDeriveNetData> deriveData;
    ProgressMonitor progress;
};

}  // namespace jni
