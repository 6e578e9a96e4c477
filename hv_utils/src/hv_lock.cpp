/*
 * Implements the reader-writer lock with three counters under one mutex, and the guard that takes
 * and releases it. The mutex is held only while counters are tested or changed, not for the length
 * of a read or write. Waiting threads sleep on separate condition variables for readers and
 * writers, and test the counters again on waking.
 */
#include "hv_utils/hv_lock.h"

namespace halvorn {

void HV_RWMutex::LockRead() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (_writers > 0) _reader_cond.wait(lock);
    ++_active_readers;
}

void HV_RWMutex::UnlockRead() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        --_active_readers;
    }
    // A writer woken while readers remain waits again.
    _writer_cond.notify_one();
}

void HV_RWMutex::LockWrite() {
    std::unique_lock<std::mutex> lock(_mutex);
    ++_writers;  // from here on new readers wait
    while (_active_readers > 0 || _writer_active != 0) _writer_cond.wait(lock);
    _writer_active = 1;
}

void HV_RWMutex::UnlockWrite() {
    std::lock_guard<std::mutex> lock(_mutex);
    // The count still includes the leaving writer: 1 means no other writer, so all readers wake,
    // while 3 means two are waiting and one of them is woken.
    int32_t noted = _writers;
    --_writers;
    --_writer_active;
    if (noted < 2)
        _reader_cond.notify_all();
    else
        _writer_cond.notify_one();
}

int32_t HV_RWMutex::ActiveReaders() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _active_readers;
}

int32_t HV_RWMutex::Writers() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _writers;
}

int32_t HV_RWMutex::WriterActive() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _writer_active;
}

HV_LockSynch::HV_LockSynch(HV_Lockable& target, LockType_e type)
    : _target(&target), _held(false), _type(type) {
    if (_type != READ_LOCK)
        _target->LockWrite();
    else
        _target->LockRead();
    _held = true;
}

HV_LockSynch::~HV_LockSynch() { HV_LockSynch::Unlock(); }

int HV_LockSynch::Unlock() {
    std::lock_guard<std::mutex> lock(_guard_mutex);
    if (_held) {
        if (_type != READ_LOCK)
            _target->UnlockWrite();
        else
            _target->UnlockRead();
        _held = false;
    }
    return 0;
}

}  // namespace halvorn
