#pragma once
// Notes of a reader on a file it reads, such as a value taken otherwise than
// written: no failure, but something the user must learn. A front end routes
// them to its console for the work it runs; without a route they go to
// standard error, so that none is lost.

#include <functional>
#include <string>

namespace kvr {

// Hands the line to the innermost NoticeRoute of the calling thread, or
// writes it to standard error when there is none.
void notice(const std::string& line);

// Routes the notices of the constructing thread to `sink` while it lives.
// Routes nest; the innermost receives.
class NoticeRoute {
public:
    explicit NoticeRoute(std::function<void(const std::string&)> sink);
    ~NoticeRoute();
    NoticeRoute(const NoticeRoute&) = delete;
    NoticeRoute& operator=(const NoticeRoute&) = delete;

private:
    friend void notice(const std::string& line);
    std::function<void(const std::string&)> sink_;
    NoticeRoute* outer_;
};

}  // namespace kvr
