#pragma once
// Progress reporting and cancellation for long engine operations.

#include <cstdint>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>

namespace kvr {

// What long operations report to and ask whether to stop. Pattern of use:
// started() once; per iteration isCancelled() (stop when true), then
// update(message, percent); done() once at the end.
class ProgressListener {
public:
    virtual ~ProgressListener() = default;
    virtual bool isCancelled() = 0;
    virtual void started() {}
    virtual void update(const std::string& message, int value) = 0;
    virtual void done() {}
};

// Base of long-running algorithms that hold a listener (not owned; null when
// nobody listens). The owner sets `progress` before running the algorithm.
class Progressable {
public:
    virtual ~Progressable() = default;
    // The listener's answer; false without a listener.
    virtual bool isCancelled();

    ProgressListener* progress = nullptr;
};

// When a long piece of work speaks: not before `delay` seconds from its start
// (a short run says nothing), then at most once per `interval` seconds. The
// clock answers seconds from any fixed origin; empty means the steady clock.
struct ProgressTiming {
    std::function<double()> clock;
    double delay = 2;
    double interval = 1;
};

// Who hears one long pass (a shortest-path pass over every node), under
// which name and timing; nobody by default.
struct PassProgress {
    ProgressListener* listener = nullptr;
    std::string name;
    ProgressTiming timing;

    // Sets a pass's input (one with progress, progressName and
    // progressTiming members) to tell this listener.
    template <class Input>
    void applyTo(Input& input) const
    {
        input.progress = listener;
        input.progressName = name;
        input.progressTiming = timing;
    }
};

// One long piece of work counted in units, told to a listener as
// "<what>: <done> of <total> <unit>" with the whole percentage, under the
// timing's rules; finish() tells "<total> of <total>" when the run lasted at
// least the delay and no line said so yet. Called from one thread, the one the
// listener belongs to; the counts may come from atomic counters of workers.
class TimedProgress {
public:
    TimedProgress(ProgressListener* listener, std::string what, std::uint64_t total, std::string unit = "nodes",
                  ProgressTiming timing = {});

    void update(std::uint64_t done);
    void finish();
    // Lines written so far.
    int lines() const { return written; }

private:
    double now() const;
    void write(std::uint64_t done);

    ProgressListener* listener;
    std::string what;
    std::string unit;
    std::uint64_t total;
    ProgressTiming timing;
    double start = 0;
    double last = 0;
    std::uint64_t lastDone = 0;
    int written = 0;
};

}  // namespace kvr

namespace velk {

// Two-level progress (organisations, that is networks or other outer units,
// and steps within the current one) written to a stream as one line per
// event: org,orgs,step,steps,name,message. Fields are not escaped. The
// console cannot cancel. Used from one thread at a time.
class CProgress : public kvr::ProgressListener {
public:
    // The stream is not owned; a null stream makes every writing call throw
    // "Null stream.".
    explicit CProgress(std::ostream* out = &std::cout) : stream(out) {}

    bool isCancelled() override { return false; }
    // Reports a percentage: same as advance(message, value).
    void update(const std::string& message, int value) override { advance(message, value); }

    // Counters to 0; the name stays.
    virtual void reset();
    virtual void orgName(const std::string& name);
    virtual void totalOrgs(int n);
    // Next organisation; its step count starts at 0.
    virtual void nextOrg();
    // Steps of the current organisation; step back to 0.
    virtual void total(int n);
    // Step := value, then a line with 100 as the step count (value is a percentage).
    virtual void advance(const std::string& message, int value);
    // A line with the current counters, then one step more.
    virtual void advance(const std::string& message);
    // A line with the current counters; nothing changes.
    virtual void status(const std::string& message);
    // The message alone on a line; the flag is not shown on the console.
    virtual void setIndeterminate(const std::string& message, bool flag);

    // The output stream; throws kvr_exception "Null stream." when there is none.
    std::ostream& getStream();

protected:
    void writeLine(int stepValue, int stepsValue, const std::string& message);

    std::ostream* stream;
    std::string name;
    int org = 0;
    int orgs = 0;
    int step = 0;
    int steps = 0;
};

}  // namespace velk
