/*
 * Throttles progress reports for long runs and formats comma-separated progress lines for a
 * stream. A TimedProgress notes its start time, stays silent until a delay has passed, then hands
 * its listener a text and a percentage at spaced intervals; finish closes a reported run with its
 * total. CProgress holds a run counter and a step counter that the caller moves on, and writes
 * both through one line writer that also records the message as the current out-of-memory step.
 */
#include "kelvra/progress.h"

#include <chrono>
#include <utility>

#include "kelvra/kvr_exception.h"
#include "kelvra/out_of_memory.h"

namespace kvr {

bool Progressable::isCancelled()
{
    return progress != nullptr && progress->isCancelled();
}

TimedProgress::TimedProgress(ProgressListener* listener_, std::string what_, std::uint64_t total_, std::string unit_,
                             ProgressTiming timing_)
    : listener(listener_), what(std::move(what_)), unit(std::move(unit_)), total(total_), timing(std::move(timing_))
{
    if (listener != nullptr) start = now();
}

double TimedProgress::now() const
{
    if (timing.clock) return timing.clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The first message after the delay goes out at once, because the interval counts only from an
// earlier write. With delay 2 and interval 1, calls at 1.5, 2.0, 2.6 and 3.1 seconds after the
// start write at 2.0 and 3.1.
void TimedProgress::update(std::uint64_t done)
{
    if (listener == nullptr) return;
    const double t = now();
    if (t - start < timing.delay) return;
    if (written > 0 && t - last < timing.interval) return;
    last = t;
    write(done);
}

void TimedProgress::finish()
{
    if (listener == nullptr || (written > 0 && lastDone == total)) return;
    // A run that outlasted the delay ends with its total, told or not before.
    if (written > 0 || now() - start >= timing.delay) write(total);
}

void TimedProgress::write(std::uint64_t done)
{
    // Clamped, so a count past the total still reads as complete. A total of 0 is reported as 100
    // percent, which avoids a division by zero; 5 of 8 gives 500 / 8 = 62, rounded down.
    const std::uint64_t shown = done < total ? done : total;
    const int percent = total == 0 ? 100 : static_cast<int>(shown * 100 / total);
    listener->update(what + ": " + std::to_string(shown) + " of " + std::to_string(total) + " " + unit, percent);
    lastDone = shown;
    ++written;
}

}  // namespace kvr

namespace velk {

void CProgress::reset()
{
    org = 0;
    orgs = 0;
    step = 0;
    steps = 0;
}

void CProgress::orgName(const std::string& n)
{
    name = n;
}

void CProgress::totalOrgs(int n)
{
    orgs = n;
}

void CProgress::nextOrg()
{
    ++org;
    step = 0;
}

void CProgress::total(int n)
{
    steps = n;
    step = 0;
}

// Here value is a percentage, shown against a fixed 100; steps keeps its own number.
void CProgress::advance(const std::string& message, int value)
{
    step = value;
    writeLine(step, 100, message);
}

// Writes before it counts, so the first line after total(500) shows step 0 of 500.
void CProgress::advance(const std::string& message)
{
    writeLine(step, steps, message);
    ++step;
}

void CProgress::status(const std::string& message)
{
    writeLine(step, steps, message);
}

void CProgress::setIndeterminate(const std::string& message, bool /*flag*/)
{
    kvr::setOutOfMemoryStep(message);
    std::ostream& out = getStream();
    out << (message + '\n') << std::flush;
}

std::ostream& CProgress::getStream()
{
    if (stream == nullptr) throw kvr_exception("Null stream.");
    return *stream;
}

void CProgress::writeLine(int stepValue, int stepsValue, const std::string& message)
{
    // The step an out-of-memory end names.
    kvr::setOutOfMemoryStep(message);
    std::ostream& out = getStream();
    // Built as one string with locale-independent integer text, then written at once.
    std::string line;
    line.reserve(32 + name.size() + message.size());
    line += std::to_string(org);
    line += ',';
    line += std::to_string(orgs);
    line += ',';
    line += std::to_string(stepValue);
    line += ',';
    line += std::to_string(stepsValue);
    line += ',';
    line += name;
    line += ',';
    line += message;
    // One write a line, so that lines of two listeners on one stream never
    // cut into each other.
    line += '\n';
    out << line << std::flush;
}

}  // namespace velk
