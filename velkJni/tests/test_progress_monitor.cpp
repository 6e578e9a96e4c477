// Progress and cancellation through the host's work queue, checked against
// the stand-in queue's record of calls.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "jvm_support.h"
#include "velkJni/jni_progress_monitor.h"

using jvm_test::failureOf;
using jvm_test::JvmTest;
using jvm_test::recordedCalls;

namespace {
// JNI class lookups take the name with slashes, and the exception and lookup messages expected
// below repeat it in that form.
constexpr const char* QUEUE = "ulv/brenn/pellan/util/WorkQueue";
using Calls = std::vector<std::string>;
}  // namespace

class JniProgressMonitor : public JvmTest {
protected:
    jobject newQueue() { return jvm_test::newObject(env, QUEUE, "()V"); }
    // Makes the stand-in queue answer cancelled from now on.
    void cancel(jobject queue)
    {
        // The class reference is needed only for the method lookup and is released below, so
        // repeated calls leave no local references behind.
        jclass type = env->GetObjectClass(queue);
        env->CallVoidMethod(queue, env->GetMethodID(type, "cancel", "()V"));
        jvm_test::check(env, "cancel");
        env->DeleteLocalRef(type);
    }
};

TEST_F(JniProgressMonitor, WithoutAQueueNothingIsCalledOrPrinted)
{
    // The inner block ends the monitor's life before the output is read, so anything its
    // destructor printed would be caught as well.
    testing::internal::CaptureStdout();
    {
        jni::ProgressMonitor monitor(env, nullptr);
        EXPECT_FALSE(monitor.isCancelled());
        monitor.total(7);
        monitor.advance("a", 40);
        monitor.advance("b");
        monitor.status("c");
        monitor.setIndeterminate("d", true);
        monitor.update("e", 50);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(recordedCalls(env).empty());
}

TEST_F(JniProgressMonitor, AdvanceByValueSendsAPercentage)
{
    // A report with a value is sent as a share of 100, whatever total was set: 40 goes out as 40
    // of 100 and not of 7. The two trailing zeros are the organisation reached and their number,
    // both unset here.
    jni::ProgressMonitor monitor(env, newQueue());
    monitor.total(7);
    monitor.advance("half way", 40);
    monitor.update("more", 60);
    EXPECT_EQ(recordedCalls(env),
              (Calls{"WorkQueue.setProgress(half way, 40, 100, 0, 0)", "WorkQueue.setProgress(more, 60, 100, 0, 0)"}));
}

TEST_F(JniProgressMonitor, OneStepAdvancesCountUpToTheTotal)
{
    // The step is reported before it is counted, so three advances send 0, 1 and 2 and leave the
    // counter at 3, which both status calls then show.
    jni::ProgressMonitor monitor(env, newQueue());
    monitor.total(7);
    for (int i = 0; i < 3; ++i) monitor.advance("step");
    // status shows the step reached and changes nothing.
    monitor.status("now");
    monitor.status("still");
    EXPECT_EQ(recordedCalls(env), (Calls{"WorkQueue.setProgress(step, 0, 7, 0, 0)",
                                         "WorkQueue.setProgress(step, 1, 7, 0, 0)",
                                         "WorkQueue.setProgress(step, 2, 7, 0, 0)",
                                         "WorkQueue.setProgress(now, 3, 7, 0, 0)",
                                         "WorkQueue.setProgress(still, 3, 7, 0, 0)"}));
}

TEST_F(JniProgressMonitor, OrganisationsTravelWithEveryReport)
{
    // The organisation counter starts at 0 and nextOrg raises it before the next report, so x
    // travels with 1 of 4 and y with 2 of 4. nextOrg also restarts the steps: y is sent with step
    // 0, although x had already moved the counter to 1.
    jni::ProgressMonitor monitor(env, newQueue());
    monitor.totalOrgs(4);
    monitor.total(5);
    monitor.nextOrg();
    monitor.advance("x");
    monitor.nextOrg();
    monitor.advance("y");
    // orgName makes no call to the queue, and setIndeterminate sends only its text and flag,
    // without the organisation numbers.
    monitor.orgName("never sent");
    monitor.setIndeterminate("busy", true);
    EXPECT_EQ(recordedCalls(env), (Calls{"WorkQueue.setProgress(x, 0, 5, 1, 4)", "WorkQueue.setProgress(y, 0, 5, 2, 4)",
                                         "WorkQueue.setIndeterminate(busy, true)"}));
}

TEST_F(JniProgressMonitor, CancellationIsAskedEveryTime)
{
    jobject queue = newQueue();
    jni::ProgressMonitor monitor(env, queue);
    EXPECT_FALSE(monitor.isCancelled());
    // The first question is dropped from the record, so the single entry expected below proves
    // that the second one went to Java again and was not answered from memory.
    jvm_test::resetCalls(env);
    cancel(queue);
    EXPECT_TRUE(monitor.isCancelled());
    EXPECT_EQ(recordedCalls(env), (Calls{"WorkQueue.isCancelled()"}));
}

TEST_F(JniProgressMonitor, TheQueueWrapperAlone)
{
    // A wrapper with no queue attached ignores reports and answers not cancelled, so its calls
    // leave nothing in the record compared below.
    jni::WorkQueueWrapper unattached(env);
    unattached.setProgress("nowhere", 1);
    EXPECT_FALSE(unattached.isCancelled());
    jni::WorkQueueWrapper queue(env);
    queue.attach(newQueue());
    queue.setProgress("short", 3);
    queue.setProgress("long", 1, 2, 3, 4);
    queue.setIndeterminate("spin", false);
    EXPECT_EQ(recordedCalls(env), (Calls{"WorkQueue.setProgress(short, 3)", "WorkQueue.setProgress(long, 1, 2, 3, 4)",
                                         "WorkQueue.setIndeterminate(spin, false)"}));
}

TEST_F(JniProgressMonitor, CallsFromAnotherThreadReachNoJavaMethod)
{
    jobject queue = newQueue();
    jni::ProgressMonitor monitor(env, queue);
    monitor.total(3);
    monitor.advance("owner");
    cancel(queue);
    // Asking on the owning thread stores the answer true, which is what the worker gets later. The
    // count is taken after this call because the question itself is recorded.
    EXPECT_TRUE(monitor.isCancelled());
    const std::size_t before = recordedCalls(env).size();

    bool cancelledThere = false;
    // A JNIEnv is valid only on the thread it belongs to, so from here the monitor must do without
    // Java.
    std::thread worker([&] {
        monitor.advance("worker", 50);
        monitor.advance("worker");
        monitor.status("worker");
        monitor.setIndeterminate("worker", true);
        monitor.workQueue.setProgress("worker", 1);
        // The last answer the owning thread got.
        cancelledThere = monitor.isCancelled();
    });
    // The join orders the worker's write to cancelledThere before the read that follows, so a
    // plain bool is enough.
    worker.join();
    EXPECT_TRUE(cancelledThere);

    const Calls calls = recordedCalls(env);
    EXPECT_EQ(calls.size(), before);
    const std::vector<long> threads = jvm_test::recordedThreads(env);
    ASSERT_FALSE(threads.empty());
    for (long thread : threads) EXPECT_EQ(thread, threads.front());
    // The worker's calls changed no counter either.
    monitor.status("owner again");
    // The owner's one advance moved the counter from 0 to 1; a counted step from the worker would
    // show 2 here.
    EXPECT_EQ(recordedCalls(env).back(), "WorkQueue.setProgress(owner again, 1, 3, 0, 0)");
}

TEST_F(JniProgressMonitor, AJavaExceptionFromTheQueueBecomesAnEngineException)
{
    jni::ProgressMonitor monitor(env, newQueue());
    jvm_test::throwOn(env, "WorkQueue.setProgress", "queue closed");
    EXPECT_EQ(failureOf([&] { monitor.advance("m", 1); }),
              "Java exception in ulv/brenn/pellan/util/WorkQueue.setProgress: java.lang.IllegalStateException: "
              "queue closed");
    // The pending Java exception must be cleared before the C++ one is thrown, since most JNI
    // calls are not allowed while one is pending.
    EXPECT_FALSE(env->ExceptionCheck());
}

namespace {
// A string literal cannot be a template argument, but a named array with static storage can.
constexpr char WITHOUT_SET_INDETERMINATE[] = "workqueue_without_setindeterminate";
}
using WorkQueueVariant = jvm_test::VariantJvmTest<WITHOUT_SET_INDETERMINATE>;

// Runs only in a child process (see below): this class path's queue lacks setIndeterminate.
TEST_F(WorkQueueVariant, DISABLED_TheMonitorNeedsEveryQueueMethod)
{
    // The queue object itself can be created; the failure comes from the monitor's constructor,
    // which looks up its methods before any is called.
    jobject queue = jvm_test::newObject(env, QUEUE, "()V");
    EXPECT_EQ(failureOf([&] { jni::ProgressMonitor monitor(env, queue); }),
              "Could not create class method: ulv/brenn/pellan/util/WorkQueue : setIndeterminate - (Ljava/lang/String;Z)V");
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(JniProgressMonitorVariants, AQueueLackingSetIndeterminateFailsTheConstructor)
{
    // A process can hold only one Java VM and its class path is fixed at creation, so the variant
    // needs a process of its own. GoogleTest skips names starting with DISABLED_ in a normal run,
    // which keeps the test out of this one.
    jvm_test::expectDisabledTestPassesInChild("WorkQueueVariant.DISABLED_TheMonitorNeedsEveryQueueMethod");
}
