#ifndef HV_UTILS_HV_LOCK_H
#define HV_UTILS_HV_LOCK_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "hv_utils/hv_base.h"

namespace halvorn {

// Writer-preferring reader-writer lock: a waiting writer blocks new readers,
// a releasing writer hands over to the next waiting writer, and the readers
// are released together when the last writer leaves. Not re-entrant: a
// thread must not take a second lock of either kind while holding one.
class HV_RWMutex {
public:
    HV_RWMutex() = default;
    HV_RWMutex(const HV_RWMutex&) = delete;
    HV_RWMutex& operator=(const HV_RWMutex&) = delete;

    void LockRead();
    void UnlockRead();
    void LockWrite();
    void UnlockWrite();

    // Snapshots of the counters, for diagnostics and tests.
    int32_t ActiveReaders() const;
    int32_t Writers() const;  // waiting or holding
    int32_t WriterActive() const;

private:
    mutable std::mutex _mutex;
    std::condition_variable _reader_cond;
    std::condition_variable _writer_cond;
    int32_t _active_readers = 0;
    int32_t _writers = 0;
    int32_t _writer_active = 0;
};

// Mixin that gives a support-data class its reader-writer lock.
class HV_Lockable {
public:
    HV_Lockable() = default;
    HV_Lockable(const HV_Lockable&) = delete;
    HV_Lockable& operator=(const HV_Lockable&) = delete;
    virtual ~HV_Lockable() = default;

    void LockRead() { _rw_mutex.LockRead(); }
    void UnlockRead() { _rw_mutex.UnlockRead(); }
    void LockWrite() { _rw_mutex.LockWrite(); }
    void UnlockWrite() { _rw_mutex.UnlockWrite(); }

    HV_RWMutex& RWMutex() { return _rw_mutex; }
    const HV_RWMutex& RWMutex() const { return _rw_mutex; }

private:
    HV_RWMutex _rw_mutex;
};

// Holds a read or write lock on a lockable object until Unlock or the end of
// the guard's scope, whichever comes first.
class HV_LockSynch : public HV_Base {
public:
    enum LockType_e : int {
        READ_LOCK = 0,
        WRITE_LOCK = 1,
    };

    // Any type other than READ_LOCK takes the write lock.
    HV_LockSynch(HV_Lockable& target, LockType_e type);
    HV_LockSynch(const HV_LockSynch&) = delete;
    HV_LockSynch& operator=(const HV_LockSynch&) = delete;
    ~HV_LockSynch() override;

    // Releases the lock once; later calls release nothing. Returns 0.
    virtual int Unlock();

private:
    HV_Lockable* _target;
    bool _held;
    LockType_e _type;
    std::mutex _guard_mutex;
};

}  // namespace halvorn

#endif
