#pragma once
// A full disk made by construction, for this process only: while a
// FileSizeLimit is alive, writes to regular files past `bytes` fail (EFBIG)
// instead of raising SIGXFSZ.

#include <sys/resource.h>

#include <csignal>

namespace test_support {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_saved);
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _saved;
        limit.rlim_cur = bytes;
        _ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Whether the limit could be set.
    bool Ok() const { return _ok; }

private:
    rlimit _saved{};
    void (*_handler)(int) = nullptr;
    bool _ok = false;
};

}  // namespace test_support
