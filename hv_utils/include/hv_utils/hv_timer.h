#ifndef HV_UTILS_HV_TIMER_H
#define HV_UTILS_HV_TIMER_H

#include <cstdint>

#include "hv_utils/hv_base.h"

namespace halvorn {

// Wall-clock timer with whole-second resolution: readings are the clock's
// whole seconds times 1000.
class HV_Timer : public HV_Base {
public:
    HV_Timer() = default;

    void Start();
    // Whole seconds since Start; callers print it followed by " seconds".
    int64_t Elapsed() const;
    int64_t StartTime() const { return _start; }

    static int64_t NowMilliseconds();

private:
    int64_t _start = 0;
};

}  // namespace halvorn

#endif
