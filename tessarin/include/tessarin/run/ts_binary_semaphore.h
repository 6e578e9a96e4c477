// A binary semaphore: taken on one thread and given back on another (the
// driver takes an engine when it hands a file over, the engine's own thread
// gives it back when the file is done), which a mutex may not be.
#ifndef TESSARIN_TS_BINARY_SEMAPHORE_H
#define TESSARIN_TS_BINARY_SEMAPHORE_H

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace halvorn {

class TS_BinarySemaphore {
public:
    TS_BinarySemaphore() = default;
    TS_BinarySemaphore(const TS_BinarySemaphore&) = delete;
    TS_BinarySemaphore& operator=(const TS_BinarySemaphore&) = delete;

    // Waits until the semaphore is free, then takes it.
    void Take() {
        std::unique_lock<std::mutex> lock(_mtx);
        _cv.wait(lock, [this] { return !_taken; });
        _taken = true;
    }
    // Takes it when it becomes free within `milliseconds`; false otherwise.
    bool TryTakeFor(unsigned milliseconds) {
        std::unique_lock<std::mutex> lock(_mtx);
        if (!_cv.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !_taken; })) return false;
        _taken = true;
        return true;
    }
    // Frees it (from any thread); giving back a free semaphore changes nothing.
    void Give() {
        {
            std::lock_guard<std::mutex> lock(_mtx);
            _taken = false;
        }
        _cv.notify_one();
    }
    bool Taken() {
        std::lock_guard<std::mutex> lock(_mtx);
        return _taken;
    }

private:
    std::mutex _mtx;
    std::condition_variable _cv;
    bool _taken = false;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_BINARY_SEMAPHORE_H
