#pragma once
// The engine's progress interface redirected to the host's work queue, so that
// engine code written against velk::CProgress reports to the host.

#include <jni.h>

#include <string>

#include "kelvra/progress.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

// Held by value for one native call. Calls from a thread other than the one
// that built it are dropped (isCancelled answers the last answer the queue
// gave), since the call's JNIEnv belongs to that thread alone.
class ProgressMonitor : public velk::CProgress {
public:
    // A null queue reports nowhere; otherwise the queue's class and methods
    // are looked up at once.
    ProgressMonitor(JNIEnv* env, jobject queue);
    ProgressMonitor(const ProgressMonitor&) = delete;
    ProgressMonitor& operator=(const ProgressMonitor&) = delete;

    bool isCancelled() override;
    // True once any isCancelled of this monitor answered true: the work it
    // watched stopped short.
    bool wasCancelled() const { return cancelSeen; }
    // Step := value; sends value with 100 as the maximum.
    void advance(const std::string& message, int value) override;
    // Sends the current step and total, then one step more.
    void advance(const std::string& message) override;
    // Sends the current step and total; nothing changes.
    void status(const std::string& message) override;
    void setIndeterminate(const std::string& message, bool flag) override;

    WorkQueueWrapper workQueue;

private:
    bool cancelSeen = false;
};

}  // namespace jni
