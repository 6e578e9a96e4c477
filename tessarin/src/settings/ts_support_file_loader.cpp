/*
 * Holds a timed mutex for the length of a load, so that another thread can wait a bounded time to
 * learn whether one is still going.
 */
#include "tessarin/settings/ts_support_file_loader.h"

#include <chrono>

namespace halvorn {

void TS_SupportFileLoader::Run(const std::function<void()>& load) {
    std::lock_guard<std::timed_mutex> busy(_busy);
    load();
}

bool TS_SupportFileLoader::Running(unsigned milliseconds) {
    if (!_busy.try_lock_for(std::chrono::milliseconds(milliseconds))) return true;
    _busy.unlock();
    return false;
}

}  // namespace halvorn
