// How far the mapping of one record file is, told on the log (standard
// output, the console's) as "posts.jsonl: 120000 records, 80123456 of
// 670000000 bytes read": not before a delay from the file's start, so that a
// short file says nothing, then at most once per interval, and once at its
// end. The clock is the steady clock unless a test gives its own.
#ifndef TESSARIN_TS_PROGRESS_H
#define TESSARIN_TS_PROGRESS_H

#include <cstdint>
#include <functional>
#include <string>

namespace halvorn {

struct TS_ProgressTiming {
    // Seconds from any fixed origin; empty: the steady clock.
    std::function<double()> clock;
    double delay = 2;
    double interval = 1;
};

class TS_FileProgress {
public:
    // `size` is the file's, in bytes.
    TS_FileProgress(std::string path, std::uint64_t size, TS_ProgressTiming timing = {});

    // After a record: a line when one is due, with `records` and the bytes
    // `bytes` answers, which is asked only then.
    void Update(std::uint64_t records, const std::function<std::uint64_t()>& bytes);
    // At the file's end (or its failure): a last line when the file took at
    // least the delay, unless the line before said the same.
    void Finish(std::uint64_t records, std::uint64_t bytes);
    // Lines written so far.
    int Lines() const { return _lines; }
    // The file's size once it is known: a named pipe's is that of the copy
    // of its bytes, made as its first record is read.
    void Resize(std::uint64_t size) { _size = size; }

    static std::string Line(const std::string& path, std::uint64_t records, std::uint64_t bytes,
                            std::uint64_t size);

private:
    double Now() const;
    void Write(std::uint64_t records, std::uint64_t bytes);

    std::string _path;
    std::uint64_t _size;
    TS_ProgressTiming _timing;
    double _start = 0;
    double _last = 0;
    std::uint64_t _last_records = 0;
    std::uint64_t _last_bytes = 0;
    int _lines = 0;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PROGRESS_H
