/*
 * Exercises worker threads, their owning group, the thread helpers and the switchable mutex. Test
 * workers write their exit and destruction into a shared event log, and the group tests compare
 * that log with the order in which clear() must cancel, join and delete. Other workers throw on
 * purpose, to show that an exception ends up as the error state of the worker. The processor count
 * is checked against the affinity mask, the nproc program and pinned child processes, since
 * pinning the test process itself would disturb later tests.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "pellan_utils/threads.h"
#include "test_support/affinity.h"

namespace {

using pellan_utils::threads::Sleep;

// Records events from workers and the owner in the order they happen.
struct EventLog {
    // Locked because several workers and the owner may append at once. The tests read events
    // directly, without the lock, only once no worker can still be writing.
    void add(const std::string& e)
    {
        std::lock_guard<std::mutex> g(mutex);
        events.push_back(e);
    }
    std::mutex mutex;
    std::vector<std::string> events;
};

// Runs until cancelled (or a fixed number of steps), logging its exit and its
// destruction together with the flags it had then.
class Worker : public PUThread {
public:
    // Zero steps means run until cancelled, so such a worker must be cancelled before it is joined
    // or the join never returns.
    Worker(EventLog& log, std::string name, unsigned steps = 0)
        : log_(log), name_(std::move(name)), steps_(steps)
    {
    }
    // Runs before the base destructor, so the flags are logged as the owner left them. The thread
    // must have left execute() by now, because log_ and name_ are gone when the base class joins.
    ~Worker() override
    {
        log_.add("destroy " + name_ + (isCancelled() ? " cancelled" : "") + (isDone() ? " done" : ""));
    }
    void execute() override
    {
        for (unsigned i = 0; steps_ == 0 || i < steps_; ++i) {
            if (isCancelled()) break;
            incrementProgress();
            // Only the endless mode sleeps, which keeps it from spinning while it waits for
            // cancel().
            if (steps_ == 0) Sleep(1);
        }
        log_.add("exit " + name_);
    }

private:
    EventLog& log_;
    std::string name_;
    unsigned steps_;
};

template <class F>
class Thrower : public PUThread {
public:
    explicit Thrower(F f) : f_(f) {}
    void execute() override { f_(); }

private:
    F f_;
};

// Deduces the type of the lambda, which cannot be written out as a template argument. The caller
// owns the result and deletes it.
template <class F>
Thrower<F>* makeThrower(F f)
{
    return new Thrower<F>(f);
}

TEST(PUThread, FreshStateAndAccessors)
{
    EventLog log;
    Worker w(log, "w", 3);
    EXPECT_FALSE(w.isDone());
    EXPECT_FALSE(w.isCancelled());
    EXPECT_FALSE(w.isError());
    EXPECT_EQ(w.getProgress(), 0u);
    EXPECT_EQ(w.getNumber(), 0u);
    EXPECT_EQ(w.getErrorMessage(), "");
    w.join();  // never started: returns at once

    w.setProgress(7);
    w.incrementProgress();
    EXPECT_EQ(w.getProgress(), 8u);
    w.setError("first");
    w.setError("second");
    EXPECT_TRUE(w.isError());
    EXPECT_EQ(w.getErrorMessage(), "second");

    // Serial mode: execute in the calling thread, then setDone.
    w.setProgress(0);
    // A direct call to execute() does not mark the worker done, hence the separate setDone().
    // Progress was reset to 0, so three steps give exactly 3.
    w.execute();
    w.setDone();
    EXPECT_EQ(w.getProgress(), 3u);
    EXPECT_TRUE(w.isDone());
}

TEST(PUThread, RunJoinAndProgress)
{
    EventLog log;
    Worker w(log, "w", 500);
    w.run();
    w.join();
    EXPECT_TRUE(w.isDone());
    EXPECT_EQ(w.getProgress(), 500u);
    EXPECT_FALSE(w.isError());
    // join() leaves the finished thread object stored, and run() refuses whenever one is stored,
    // so a worker cannot be restarted.
    EXPECT_THROW(w.run(), std::logic_error);
}

TEST(PUThread, EscapingExceptionsBecomeErrors)
{
    struct Case {
        PUThread* thread;
        std::string message;
    };
    // An empty message stands for no error expected; the last case returns normally and must leave
    // the flag unset.
    const Case cases[] = {
        {makeThrower([] { throw std::bad_alloc(); }), std::bad_alloc().what()},
        {makeThrower([] { throw std::runtime_error("disk on fire"); }), "disk on fire"},
        {makeThrower([] { throw 42; }), "Unknown exception in worker thread"},
        {makeThrower([] {}), ""},
    };
    for (const Case& c : cases) {
        c.thread->run();
        c.thread->join();
        EXPECT_TRUE(c.thread->isDone());
        EXPECT_EQ(c.thread->isError(), !c.message.empty()) << c.message;
        EXPECT_EQ(c.thread->getErrorMessage(), c.message);
        delete c.thread;
    }
    // The same in the calling thread, without a system thread.
    for (const Case& c : {Case{makeThrower([] { throw std::runtime_error("disk on fire"); }), "disk on fire"},
                          Case{makeThrower([] { throw 42; }), "Unknown exception in worker thread"}}) {
        c.thread->runInCallingThread();
        EXPECT_TRUE(c.thread->isDone());
        EXPECT_TRUE(c.thread->isError());
        EXPECT_EQ(c.thread->getErrorMessage(), c.message);
        c.thread->join();  // nothing to wait for
        delete c.thread;
    }
    std::thread::id ranIn;
    auto* here = makeThrower([&] { ranIn = std::this_thread::get_id(); });
    here->runInCallingThread();
    EXPECT_EQ(ranIn, std::this_thread::get_id());
    EXPECT_TRUE(here->isDone());
    EXPECT_FALSE(here->isError());
    delete here;
}

TEST(PUThreadGroup, NumbersInOrderOfAddition)
{
    EventLog log;
    PUThreadGroup<Worker> group;
    group.clear();  // empty: nothing happens
    // These workers are added but never run, so the log shows no exit lines.
    for (const char* n : {"a", "b", "c"}) group.add(new Worker(log, n, 1));
    ASSERT_EQ(group.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(group.threads[i]->getNumber(), i);
    group.clear();
    EXPECT_EQ(group.size(), 0u);
    group.clear();
    // Never started, so not done: each is cancelled, its join returns at once.
    EXPECT_EQ(log.events, (std::vector<std::string>{"destroy a cancelled", "destroy b cancelled",
                                                    "destroy c cancelled"}));
}

TEST(PUThreadGroup, ClearCancelsAndJoinsRunningWorkersOneAfterAnother)
{
    EventLog log;
    {
        PUThreadGroup<Worker> group;
        for (const char* n : {"a", "b", "c"}) group.add(new Worker(log, n));
        // All three run at once and stop only when cancelled, so the exit order in the log comes
        // from clear() alone.
        for (Worker* w : group) w->run();
        // Every worker is under way before the group is destroyed.
        for (Worker* w : group)
            while (w->getProgress() == 0) Sleep(1);
        // Logged while the group still exists; its destructor runs at the closing brace and writes
        // the remaining events.
        log.add("destroy group");
    }
    // Worker b is asked to stop only after a has returned and been destroyed.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"destroy group", "exit a", "destroy a cancelled done", "exit b",
                                        "destroy b cancelled done", "exit c", "destroy c cancelled done"}));
}

TEST(PUThreadGroup, FinishedWorkersAreDestroyedWithoutCancel)
{
    EventLog log;
    {
        PUThreadGroup<Worker> group;
        for (const char* n : {"a", "b"}) group.add(new Worker(log, n, 10));
        for (Worker* w : group) w->run();
        // Polls instead of joining. The done flag is set as the last act of the thread body, so
        // the system thread may still be ending, and the base destructor joins it.
        for (Worker* w : group)
            while (!w->isDone()) Sleep(1);
        log.add("all done");
    }
    // Two exits, the marker and two destructions make five. The workers may exit in either order,
    // so only events 2 to 4 are compared.
    ASSERT_EQ(log.events.size(), 5u);
    EXPECT_EQ(log.events[2], "all done");
    EXPECT_EQ(log.events[3], "destroy a done");
    EXPECT_EQ(log.events[4], "destroy b done");
}

TEST(Threads, SleepWaitsAtLeastTheTimeAsked)
{
    Sleep(0);
    const auto start = std::chrono::steady_clock::now();
    Sleep(5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
}

TEST(Threads, SplitAlternating)
{
    using pellan_utils::threads::SplitAlternating;
    struct Case {
        std::uint32_t n, m, i;
        std::vector<std::uint32_t> before, after;
        bool result;
    };
    // In the last case the second value is 0xFFFFFFFE, still below m. One more step gives
    // 0x17FFFFFFE, which ends a 64-bit loop but would wrap to 0x7FFFFFFE in 32 bits and repeat
    // forever.
    const Case cases[] = {
        {3, 10, 1, {}, {1, 4, 7}, true},
        {3, 10, 10, {}, {}, true},
        {1, 3, 0, {9}, {9, 0, 1, 2}, true},
        {4, 10, 2, {}, {2, 6}, true},
        {0, 10, 1, {}, {}, false},
        {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFEu, {}, {0x7FFFFFFEu, 0xFFFFFFFEu}, true},
    };
    for (const Case& c : cases) {
        // Starting from existing content shows that results are appended: {9} becomes {9, 0, 1,
        // 2}.
        std::vector<std::uint32_t> out = c.before;
        EXPECT_EQ(SplitAlternating(c.n, c.m, c.i, out), c.result);
        EXPECT_EQ(out, c.after) << c.n << " " << c.m << " " << c.i;
    }
}

using test_support::allowedCpus;

// What NProcessors answers in a child process pinned to the first `count` of
// `cpus`; -1 when the child could not be pinned or did not end normally.
int pinnedAnswer(const std::vector<int>& cpus, std::size_t count)
{
    // The child gets its own affinity mask, so pinning it leaves the parent as it was.
    const pid_t child = fork();
    if (child == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (std::size_t i = 0; i < count; ++i) CPU_SET(cpus[i], &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(255);
        // An exit status carries 8 bits and 255 is reserved for failed pinning, so the count is
        // capped at 254. _exit skips the exit handlers and stream flushing inherited from the
        // parent.
        _exit(static_cast<int>(std::min(pellan_utils::threads::NProcessors(), 254u)));
    }
    if (child < 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

TEST(Threads, NProcessorsCountsTheCpusThisProcessMayUse)
{
    const std::vector<int> cpus = allowedCpus();
    ASSERT_FALSE(cpus.empty());
    EXPECT_EQ(pellan_utils::threads::NProcessors(), cpus.size());
    // The same count as nproc (without the variables that nproc also reads).
    std::FILE* nproc = popen("env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc", "r");
    ASSERT_NE(nproc, nullptr);
    unsigned fromNproc = 0;
    const int read = std::fscanf(nproc, "%u", &fromNproc);
    // Closed before the read is asserted, so a failed read does not leave the pipe open.
    EXPECT_EQ(pclose(nproc), 0);
    ASSERT_EQ(read, 1);
    EXPECT_EQ(pellan_utils::threads::NProcessors(), fromNproc);

    EXPECT_EQ(pinnedAnswer(cpus, 1), 1);
    if (cpus.size() < 2) GTEST_SKIP() << "only one CPU is allowed";
    // With eight CPUs allowed this pins to 3, with two it pins to 2.
    const std::size_t some = std::min<std::size_t>(3, cpus.size());
    EXPECT_EQ(pinnedAnswer(cpus, some), static_cast<int>(some));
}

TEST(Threads, AForcedProcessorCountHoldsUntilReleased)
{
    using pellan_utils::threads::ForceProcessorCount;
    using pellan_utils::threads::NProcessors;
    const unsigned allowed = NProcessors();
    // Four more than the mask allows, so the answer cannot have come from the mask by chance.
    ForceProcessorCount(allowed + 4);
    EXPECT_EQ(NProcessors(), allowed + 4);
    unsigned inAnotherThread = 0;
    std::thread([&] { inAnotherThread = NProcessors(); }).join();
    EXPECT_EQ(inAnotherThread, allowed + 4);
    // The forced count is global to the process and would otherwise carry over into later tests.
    ForceProcessorCount(0);
    EXPECT_EQ(NProcessors(), allowed);
}

TEST(PUMutex, SwitchedOffLockDoesNothing)
{
    PUMutex m;
    EXPECT_TRUE(m.getUseLock());
    m.setUseLock(false);
    m.lock();
    m.lock();  // would deadlock on a real, non-recursive lock
    m.unlock();
    // No thread holds the lock here, as switching requires. The calls above never touched the real
    // mutex, so the guard can take it.
    m.setUseLock(true);
    std::lock_guard<PUMutex> g(m);
    EXPECT_TRUE(m.getUseLock());
}

}  // namespace
