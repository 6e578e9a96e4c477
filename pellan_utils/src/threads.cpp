#include "pellan_utils/threads.h"

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <exception>
#include <stdexcept>

PUThread::~PUThread()
{
    if (thread_ && thread_->joinable()) {
        // Owners join or see the worker done first; a worker still running
        // here is asked to stop and waited for rather than left behind.
        if (!isDone()) cancel();
        thread_->join();
    }
}

void PUThread::run()
{
    if (thread_) throw std::logic_error("PUThread::run called twice on one worker");
    thread_ = std::make_unique<std::thread>(&PUThread::body, this);
}

void PUThread::body() noexcept
{
    try {
        execute();
    } catch (const std::exception& e) {
        try {
            setError(e.what());
        } catch (...) {
            setError(std::string());
        }
    } catch (...) {
        try {
            setError("Unknown exception in worker thread");
        } catch (...) {
            setError(std::string());
        }
    }
    setDone();
}

void PUThread::runInCallingThread() { body(); }

void PUThread::join()
{
    if (thread_ && thread_->joinable()) thread_->join();
}

void PUThread::cancel()
{
    std::lock_guard<PUMutex> g(lock_);
    cancelled_ = true;
}

bool PUThread::isCancelled() const
{
    std::lock_guard<PUMutex> g(lock_);
    return cancelled_;
}

unsigned PUThread::getProgress() const
{
    std::lock_guard<PUMutex> g(lock_);
    return progress_;
}

void PUThread::setProgress(unsigned progress)
{
    std::lock_guard<PUMutex> g(lock_);
    progress_ = progress;
}

void PUThread::incrementProgress()
{
    std::lock_guard<PUMutex> g(lock_);
    ++progress_;
}

bool PUThread::isError() const
{
    std::lock_guard<PUMutex> g(lock_);
    return error_;
}

void PUThread::setError(const std::string& message)
{
    std::lock_guard<PUMutex> g(lock_);
    error_ = true;
    errorMessage_ = message;
}

std::string PUThread::getErrorMessage() const
{
    std::lock_guard<PUMutex> g(lock_);
    return errorMessage_;
}

bool PUThread::isDone() const
{
    std::lock_guard<PUMutex> g(lock_);
    return done_;
}

void PUThread::setDone()
{
    std::lock_guard<PUMutex> g(lock_);
    done_ = true;
}

void PUThread::setNumber(unsigned long number)
{
    std::lock_guard<PUMutex> g(lock_);
    number_ = number;
}

unsigned long PUThread::getNumber() const
{
    std::lock_guard<PUMutex> g(lock_);
    return static_cast<unsigned long>(number_);
}

namespace pellan_utils {
namespace threads {

namespace {

std::atomic<unsigned> forcedProcessors{0};

// The CPUs in this thread's affinity mask (inherited from the process unless
// someone changed it), as nproc counts them; 0 when the mask cannot be read.
// The mask handed to the kernel must cover every CPU it knows, so a machine
// with more CPUs than the fixed set holds gets a bigger one.
unsigned affinityCount()
{
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 22); cpus *= 2) {
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) return 0;
        CPU_ZERO_S(size, set);
        const int status = sched_getaffinity(0, size, set);
        const int error = errno;
        const unsigned count = status == 0 ? static_cast<unsigned>(CPU_COUNT_S(size, set)) : 0;
        CPU_FREE(set);
        if (status == 0 || error != EINVAL) return count;
    }
    return 0;
}

}  // namespace

unsigned NProcessors()
{
    if (const unsigned forced = forcedProcessors.load(std::memory_order_relaxed)) return forced;
    if (const unsigned allowed = affinityCount()) return allowed;
    return std::thread::hardware_concurrency();
}

void ForceProcessorCount(unsigned count) { forcedProcessors.store(count, std::memory_order_relaxed); }

void Sleep(unsigned milliseconds)
{
    if (milliseconds == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool SplitAlternating(std::uint32_t n, std::uint32_t m, std::uint32_t i, std::vector<std::uint32_t>& out)
{
    if (n == 0) return false;
    // 64-bit counter: i + k*n must not wrap around below m.
    for (std::uint64_t v = i; v < m; v += n) out.push_back(static_cast<std::uint32_t>(v));
    return true;
}

}  // namespace threads
}  // namespace pellan_utils
