#include "pellan_utils/threads.h"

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

unsigned NProcessors()
{
    return std::thread::hardware_concurrency();
}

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
