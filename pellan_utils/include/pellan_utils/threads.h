#pragma once
// Worker threads for the engine's parallel algorithms: a switchable mutex,
// a worker base class with cooperative cancellation, progress and error
// reporting, an owning group of workers, and a few thread helpers.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A non-recursive mutex whose locking can be switched off. Meets the standard
// BasicLockable requirements, so std::lock_guard<PUMutex> works.
class PUMutex {
public:
    PUMutex() = default;
    PUMutex(const PUMutex&) = delete;
    PUMutex& operator=(const PUMutex&) = delete;

    void lock()
    {
        if (useLock_) mutex_.lock();
    }
    void unlock()
    {
        if (useLock_) mutex_.unlock();
    }

    // Switch only while no thread holds or waits for the lock.
    void setUseLock(bool useLock) { useLock_ = useLock; }
    bool getUseLock() const { return useLock_; }

private:
    std::mutex mutex_;
    bool useLock_ = true;
};

// Base of a worker thread. A subclass puts its work in execute(), which polls
// isCancelled() where stopping is safe and reports work through the progress
// counter. Every field is read and written under the worker's own lock, held
// for one access only.
//
// The thread body catches every exception that escapes execute() and records
// it with setError, then marks the worker done; the owner checks isError()
// after joining. The owner joins a worker (or sees isDone()) before
// destroying it; the destructor joins a finished system thread, and as a last
// resort cancels and waits for one still running.
class PUThread {
public:
    PUThread() = default;
    PUThread(const PUThread&) = delete;
    PUThread& operator=(const PUThread&) = delete;
    virtual ~PUThread();

    // Starts the system thread; called at most once. Throws std::system_error
    // when the system cannot create a thread (no thread is then stored).
    void run();
    // Waits for the system thread when one was started and is joinable.
    void join();
    // Instead of run(): the work in the calling thread, as the system thread
    // would do it (an escaping exception becomes the error), then done.
    void runInCallingThread();

    void cancel();
    bool isCancelled() const;

    unsigned getProgress() const;
    void setProgress(unsigned progress);
    void incrementProgress();

    bool isError() const;
    // Sets the error flag (never cleared) and replaces the message.
    void setError(const std::string& message);
    std::string getErrorMessage() const;

    bool isDone() const;
    void setDone();

    void setNumber(unsigned long number);
    unsigned long getNumber() const;

    // The work. Also called directly (then followed by setDone()) when an
    // algorithm runs its workers serially in the calling thread.
    virtual void execute() = 0;

private:
    void body() noexcept;

    std::unique_ptr<std::thread> thread_;
    mutable PUMutex lock_;
    std::uint64_t number_ = 0;
    bool done_ = false;
    bool cancelled_ = false;
    std::uint32_t progress_ = 0;
    bool error_ = false;
    std::string errorMessage_;
};

// Owns worker threads in insertion order. Owners iterate `threads` directly to
// start, join, poll or cancel their workers. Used by its owner thread only.
template <class T>
class PUThreadGroup {
public:
    PUThreadGroup() = default;
    PUThreadGroup(const PUThreadGroup&) = delete;
    PUThreadGroup& operator=(const PUThreadGroup&) = delete;
    virtual ~PUThreadGroup() { clear(); }

    // Numbers the thread by its position, takes ownership and returns it.
    T* add(T* thread)
    {
        thread->setNumber(static_cast<unsigned long>(threads.size()));
        threads.push_back(thread);
        return thread;
    }

    // In insertion order: a worker not yet done is cancelled and joined, then
    // each worker is destroyed. A slow worker holds up those behind it.
    void clear()
    {
        for (T* t : threads) {
            if (!t->isDone()) {
                t->cancel();
                t->join();
            }
            delete t;
        }
        threads.clear();
    }

    std::size_t size() const { return threads.size(); }
    typename std::vector<T*>::iterator begin() { return threads.begin(); }
    typename std::vector<T*>::iterator end() { return threads.end(); }
    typename std::vector<T*>::const_iterator begin() const { return threads.begin(); }
    typename std::vector<T*>::const_iterator end() const { return threads.end(); }

    std::vector<T*> threads;
};

namespace pellan_utils {
namespace threads {

// The hardware threads this process may run on (its affinity mask, as
// nproc counts it), else those the system reports; 0 when neither can be
// told (callers then use at least one worker). A cheap system call: read it
// where a pool is sized, since the mask can change while the process runs.
unsigned NProcessors();

// Makes NProcessors answer `count` in every thread, whatever the machine
// allows, until called again; 0 goes back to the affinity mask. For a host
// or a test that must size every pool of the engine alike on any machine
// (the results do not depend on it, only the threads started do).
void ForceProcessorCount(unsigned count);

// Suspends the calling thread; 0 returns at once without yielding.
void Sleep(unsigned milliseconds);

// Appends i, i + n, i + 2n, ... below m to `out` (not cleared first): deals
// items to threads in turn. Returns false, appending nothing, for n == 0.
bool SplitAlternating(std::uint32_t n, std::uint32_t m, std::uint32_t i, std::vector<std::uint32_t>& out);

}  // namespace threads
}  // namespace pellan_utils
