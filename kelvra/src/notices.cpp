#include "kelvra/notices.h"

#include <iostream>
#include <utility>

namespace kvr {

namespace {

// Per thread: a load on a worker thread never reaches another run's console.
thread_local NoticeRoute* innermost = nullptr;

}  // namespace

NoticeRoute::NoticeRoute(std::function<void(const std::string&)> sink) : sink_(std::move(sink)), outer_(innermost)
{
    innermost = this;
}

NoticeRoute::~NoticeRoute()
{
    innermost = outer_;
}

void notice(const std::string& line)
{
    if (innermost != nullptr && innermost->sink_) {
        innermost->sink_(line);
        return;
    }
    std::cerr << line << std::endl;
}

}  // namespace kvr
