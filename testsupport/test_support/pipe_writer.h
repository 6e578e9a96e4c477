#pragma once
// A named pipe fed by a thread of the test, for the readers of files that
// are no regular files: the thread writes its data once as soon as a reader
// opens the pipe, or over and over until the reader closes it. With
// `blockingOpen` the thread waits in a blocking open for the reader, as a
// program writing into a pipe does (a reader that opens the pipe only to
// try it lets that writer write into no reader).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace test_support {

class PipeWriter {
public:
    // The pipe is made at `path` (its folder must exist); with an empty
    // path, in a folder of its own under /tmp.
    PipeWriter(const std::string& data, bool endless, const std::string& at = "", bool blockingOpen = false)
    {
        if (at.empty()) {
            char folder[] = "/tmp/velk_pipe_XXXXXX";
            if (::mkdtemp(folder) != nullptr) folder_ = folder;
            path = folder_ + "/pipe";
        } else {
            path = at;
        }
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        // A reader that stops reading must not end the test.
        previous_ = std::signal(SIGPIPE, SIG_IGN);
        std::string block = data;
        while (endless && !data.empty() && block.size() < (1u << 16)) block += data;
        blocking_ = blockingOpen;
        writer_ = std::thread([this, block, endless] {
            int fd = -1;
            if (blocking_) {
                // The destructor lets a writer still waiting go.
                fd = ::open(path.c_str(), O_WRONLY);
                if (stop_.load() && fd >= 0) {
                    ::close(fd);
                    return;
                }
            }
            // Opened without waiting, so that a run that never opens the
            // pipe leaves the thread free to end.
            while (fd < 0 && !stop_.load() && (fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (fd < 0) return;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            bool open = true;
            do {
                for (std::size_t done = 0; open && done < block.size();) {
                    const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
                    open = n > 0;
                    done += open ? static_cast<std::size_t>(n) : 0;
                }
            } while (endless && open && !stop_.load());
            ::close(fd);
        });
    }
    ~PipeWriter()
    {
        stop_.store(true);
        // A writer waiting in a blocking open is let go by a reader of its own.
        const int release = blocking_ ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        writer_.join();
        if (release >= 0) ::close(release);
        ::unlink(path.c_str());
        if (!folder_.empty()) ::rmdir(folder_.c_str());
        std::signal(SIGPIPE, previous_);
    }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    std::string path;

private:
    std::string folder_;
    std::atomic<bool> stop_{false};
    bool blocking_ = false;
    std::thread writer_;
    void (*previous_)(int) = SIG_DFL;
};

}  // namespace test_support
