/*
 * Checks a readers-writer lock that lets waiting writers go before newly arriving readers, and the
 * guard that takes and releases it. The tests start threads and use the lock's own counters to
 * wait until each has arrived, which fixes the order of events without relying on timing. An event
 * log then shows who got in first. The last test runs a mixed load and checks that no update is
 * lost or seen half done.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "hv_utils/hv_lock.h"

using halvorn::HV_Lockable;
using halvorn::HV_LockSynch;
using halvorn::HV_RWMutex;

namespace {

// Records the order in which threads got their locks.
class EventLog {
public:
    void Add(const std::string& e) {
        std::lock_guard<std::mutex> lock(_m);
        _events.push_back(e);
    }
    // Returns a copy made under the mutex, so the caller can walk through it while other threads
    // still add events.
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> lock(_m);
        return _events;
    }
    // An event that is missing gets the size of the list, one past the last valid index.
    size_t IndexOf(const std::string& e) {
        std::vector<std::string> ev = Events();
        for (size_t i = 0; i < ev.size(); ++i)
            if (ev[i] == e) return i;
        return ev.size();
    }

private:
    std::mutex _m;
    std::vector<std::string> _events;
};

// Has no time limit: if the condition never comes true, the test hangs instead of failing.
template <class Pred>
void WaitUntil(Pred pred) {
    while (!pred()) std::this_thread::yield();
}

// Gives a thread that is about to block a chance to reach its wait; the
// assertions hold whatever the scheduling, this only makes them bite.
void LetThreadsArrive() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

class Shared : public HV_Lockable {};

}  // namespace

TEST(HVRWMutex, WriterWaitsForBothReaders) {
    Shared s;
    HV_RWMutex& m = s.RWMutex();
    std::atomic<bool> writerIn{false};
    HV_LockSynch r1(s, HV_LockSynch::READ_LOCK);
    std::thread second([&] {
        HV_LockSynch r2(s, HV_LockSynch::READ_LOCK);
        // Holds the read lock until the writer is counted. Writers() includes a writer that is
        // still waiting, so this ends although the writer cannot get in yet.
        WaitUntil([&] { return m.Writers() == 1; });
    });
    // Both readers must be inside before the writer starts; a reader that came after it would
    // queue behind it and the count would never reach two.
    WaitUntil([&] { return m.ActiveReaders() == 2; });
    std::thread writer([&] {
        HV_LockSynch w(s, HV_LockSynch::WRITE_LOCK);
        writerIn = true;
        EXPECT_EQ(m.ActiveReaders(), 0);
    });
    WaitUntil([&] { return m.Writers() == 1; });
    second.join();  // the second reader releases once the writer is waiting
    // The first reader still holds its lock, so one of two readers leaving must not let the writer
    // in.
    EXPECT_FALSE(writerIn.load());
    EXPECT_EQ(m.ActiveReaders(), 1);
    r1.Unlock();
    writer.join();
    EXPECT_TRUE(writerIn.load());
    EXPECT_EQ(m.ActiveReaders(), 0);
    EXPECT_EQ(m.Writers(), 0);
    EXPECT_EQ(m.WriterActive(), 0);
}

TEST(HVRWMutex, ReaderArrivingBehindWaitingWriterRunsAfterIt) {
    Shared s;
    HV_RWMutex& m = s.RWMutex();
    EventLog log;
    HV_LockSynch first(s, HV_LockSynch::READ_LOCK);
    std::thread writer([&] {
        HV_LockSynch w(s, HV_LockSynch::WRITE_LOCK);
        log.Add("writer");
    });
    // The reader may start only once the writer is counted as waiting; otherwise it could join the
    // first reader and be logged before the writer.
    WaitUntil([&] { return m.Writers() == 1; });
    std::thread reader([&] {
        HV_LockSynch r(s, HV_LockSynch::READ_LOCK);
        log.Add("reader");
    });
    LetThreadsArrive();
    EXPECT_EQ(m.ActiveReaders(), 1);  // the late reader did not get in
    first.Unlock();
    writer.join();
    reader.join();
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"writer", "reader"}));
}

TEST(HVRWMutex, WritersHandOverBeforeReaders) {
    Shared s;
    HV_RWMutex& m = s.RWMutex();
    EventLog log;
    std::atomic<int> writersSeenWithoutReaders{0};
    // Holding the write lock here makes the threads below queue up, so the order in which they get
    // in is decided by the release alone.
    s.LockWrite();
    std::vector<std::thread> threads;
    for (const char* name : {"w2", "w3"}) {
        // The name is captured by value, because the loop variable changes while the thread may
        // still be starting.
        threads.emplace_back([&, name] {
            HV_LockSynch w(s, HV_LockSynch::WRITE_LOCK);
            // Runs while the write lock is held, so each of the two writers must find no reader
            // inside; the total is checked at the end.
            if (m.ActiveReaders() == 0) ++writersSeenWithoutReaders;
            log.Add(name);
        });
    }
    // Three are counted: this thread, which holds the lock, and the two waiting writers. Only then
    // are the readers started.
    WaitUntil([&] { return m.Writers() == 3; });
    for (const char* name : {"r1", "r2"}) {
        threads.emplace_back([&, name] {
            HV_LockSynch r(s, HV_LockSynch::READ_LOCK);
            // Readers run only once no writer waits or holds the lock.
            EXPECT_EQ(m.Writers(), 0);
            log.Add(name);
        });
    }
    LetThreadsArrive();
    EXPECT_TRUE(log.Events().empty());
    s.UnlockWrite();
    for (std::thread& t : threads) t.join();
    // IndexOf gives a missing event the largest index, which could let a comparison below pass, so
    // the test first makes sure that four events are there.
    ASSERT_EQ(log.Events().size(), 4u);
    // Each writer must precede each reader; the order within the two writers and within the two
    // readers is left open.
    EXPECT_LT(log.IndexOf("w2"), log.IndexOf("r1"));
    EXPECT_LT(log.IndexOf("w3"), log.IndexOf("r1"));
    EXPECT_LT(log.IndexOf("w2"), log.IndexOf("r2"));
    EXPECT_LT(log.IndexOf("w3"), log.IndexOf("r2"));
    EXPECT_EQ(writersSeenWithoutReaders.load(), 2);
    EXPECT_EQ(m.Writers(), 0);
    EXPECT_EQ(m.ActiveReaders(), 0);
}

TEST(HVLockSynch, WriteGuardReleasedByException) {
    Shared s;
    // Unwinding destroys the guard before the handler is entered, so the counters checked
    // afterwards must already be zero.
    try {
        HV_LockSynch w(s, HV_LockSynch::WRITE_LOCK);
        EXPECT_EQ(s.RWMutex().WriterActive(), 1);
        throw std::runtime_error("leave the block");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(s.RWMutex().WriterActive(), 0);
    EXPECT_EQ(s.RWMutex().Writers(), 0);
    HV_LockSynch r(s, HV_LockSynch::READ_LOCK);  // would block forever if still held
    EXPECT_EQ(s.RWMutex().ActiveReaders(), 1);
}

TEST(HVLockSynch, UnlockThenDestroyReleasesOnce) {
    Shared s;
    // Keeps one reader counted throughout. If the guard below released twice, the count would drop
    // to 0 and not stay at 1.
    HV_LockSynch other(s, HV_LockSynch::READ_LOCK);
    {
        HV_LockSynch g(s, HV_LockSynch::READ_LOCK);
        EXPECT_EQ(s.RWMutex().ActiveReaders(), 2);
        EXPECT_EQ(g.Unlock(), 0);
        // A second call reports success as well but gives nothing back, and the destructor after
        // it must not either.
        EXPECT_EQ(g.Unlock(), 0);
        EXPECT_EQ(s.RWMutex().ActiveReaders(), 1);
    }
    EXPECT_EQ(s.RWMutex().ActiveReaders(), 1);
    other.Unlock();
    EXPECT_EQ(s.RWMutex().ActiveReaders(), 0);
    {
        HV_LockSynch w(s, static_cast<HV_LockSynch::LockType_e>(7));  // any non-zero type writes
        EXPECT_EQ(s.RWMutex().WriterActive(), 1);
        w.Unlock();
    }
    EXPECT_EQ(s.RWMutex().Writers(), 0);
    EXPECT_EQ(s.RWMutex().WriterActive(), 0);
}

TEST(HVRWMutex, ManyThreadsKeepDataConsistent) {
    Shared s;
    // Plain variables, so nothing but the lock keeps two increments from colliding.
    long long a = 0, b = 0;  // a writer changes both; readers must see them equal
    // Atomic because several readers may be inside at once and add to it together.
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Any 500 consecutive values hold exactly 100 multiples of 5, whatever t is, so 8
                // threads write 800 times in all. The offset t makes the threads write in
                // different rounds.
                if ((i + t) % 5 == 0) {
                    HV_LockSynch w(s, HV_LockSynch::WRITE_LOCK);
                    ++a;
                    ++b;
                } else {
                    HV_LockSynch r(s, HV_LockSynch::READ_LOCK);
                    if (a != b) ++torn;
                }
            }
        });
    }
    // After the joins no other thread touches a and b, so they can be read without the lock.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(a, 800);
    EXPECT_EQ(b, 800);
}
