// A support-file loader: runs one load at a time and holds its busy lock
// while it does, so that a caller can pick an idle loader.
#ifndef TESSARIN_TS_SUPPORT_FILE_LOADER_H
#define TESSARIN_TS_SUPPORT_FILE_LOADER_H

#include <functional>
#include <mutex>

#include "tessarin/common/ts_base.h"

namespace halvorn {

class TS_SupportFileLoader : public TS_Base {
public:
    TS_SupportFileLoader() = default;
    TS_SupportFileLoader(const TS_SupportFileLoader&) = delete;
    TS_SupportFileLoader& operator=(const TS_SupportFileLoader&) = delete;
    ~TS_SupportFileLoader() override = default;

    // Runs `load` while holding the busy lock.
    void Run(const std::function<void()>& load);
    // False (idle) when the busy lock could be taken within `milliseconds`;
    // it is released at once. True while a load holds it.
    bool Running(unsigned milliseconds);

private:
    std::timed_mutex _busy;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_SUPPORT_FILE_LOADER_H
