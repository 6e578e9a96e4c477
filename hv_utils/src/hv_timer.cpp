#include "hv_utils/hv_timer.h"

#include <chrono>

namespace halvorn {

int64_t HV_Timer::NowMilliseconds() {
    using namespace std::chrono;
    // Whole seconds only: the sub-second part of the clock is not used.
    return static_cast<int64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count()) *
           1000;
}

void HV_Timer::Start() { _start = NowMilliseconds(); }

int64_t HV_Timer::Elapsed() const { return (NowMilliseconds() - _start) / 1000; }

}  // namespace halvorn
