/*
 * Carries progress messages to a Java work queue and its cancel request back. ProgressMonitor sits
 * on top, keeps the current step and forwards through WorkQueueWrapper, which drops reports it
 * cannot deliver. The wrapper remembers the thread that built it, since a JNIEnv serves one thread
 * only.
 */
#include "velkJni/jni_progress_monitor.h"
#include "velkJni/jni_wrappers.h"

namespace jni {

WorkQueueWrapper::WorkQueueWrapper(JNIEnv* environment)
    : ClassWrapper(environment), owner(std::this_thread::get_id())
{
}

void WorkQueueWrapper::initializeMethods()
{
    // Both Java overloads are named setProgress, so they need separate keys; under one key the
    // second would replace the first.
    createMethod("setProgressEx", "setProgress", "(Ljava/lang/String;IIII)V");
    createMethod("setProgress", "setProgress", "(Ljava/lang/String;I)V");
    createMethod("setIndeterminate", "setIndeterminate", "(Ljava/lang/String;Z)V");
    createMethod("isCancelled", "isCancelled", "()Z");
}

bool WorkQueueWrapper::isCancelled()
{
    // When Java cannot be asked, the last answer it gave is used, or false if no object is
    // attached. That is why the answer is stored in an atomic below.
    if (!usable()) return object != nullptr && lastCancelled.load();
    const bool cancelled = callBool("isCancelled");
    lastCancelled.store(cancelled);
    return cancelled;
}

void WorkQueueWrapper::setProgress(const std::string& message, int value, int maximum, int organisation,
                                   int organisationCount)
{
    if (!usable()) return;
    // The frame releases the message string on return, so frequent reports do not pile up local
    // references.
    LocalFrame frame(env, 16);
    callVoid("setProgressEx", newJString(env, message), static_cast<jint>(value), static_cast<jint>(maximum),
             static_cast<jint>(organisation), static_cast<jint>(organisationCount));
}

void WorkQueueWrapper::setProgress(const std::string& message, int value)
{
    if (!usable()) return;
    LocalFrame frame(env, 16);
    callVoid("setProgress", newJString(env, message), static_cast<jint>(value));
}

void WorkQueueWrapper::setIndeterminate(const std::string& message, bool flag)
{
    if (!usable()) return;
    LocalFrame frame(env, 16);
    callVoid("setIndeterminate", newJString(env, message), static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
}

ProgressMonitor::ProgressMonitor(JNIEnv* env, jobject queue) : velk::CProgress(&std::cout), workQueue(env)
{
    if (queue != nullptr) workQueue.attach(queue);
}

bool ProgressMonitor::isCancelled()
{
    const bool cancelled = workQueue.isCancelled();
    // Once set, the mark stays set here even if the queue later answers false.
    if (cancelled) cancelSeen = true;
    return cancelled;
}

void ProgressMonitor::advance(const std::string& message, int value)
{
    // Other threads leave before step is touched, so only the owning thread changes it in these
    // methods.
    if (!workQueue.onOwningThread()) return;
    step = value;
    workQueue.setProgress(message, value, 100, org, orgs);
}

void ProgressMonitor::advance(const std::string& message)
{
    if (!workQueue.onOwningThread()) return;
    // Reports the step first and counts it afterwards, so from step 0 the first message shows 0
    // and the next one 1. status() reports without counting.
    workQueue.setProgress(message, step, steps, org, orgs);
    ++step;
}

void ProgressMonitor::status(const std::string& message)
{
    if (!workQueue.onOwningThread()) return;
    workQueue.setProgress(message, step, steps, org, orgs);
}

void ProgressMonitor::setIndeterminate(const std::string& message, bool flag)
{
    workQueue.setIndeterminate(message, flag);
}

}  // namespace jni
