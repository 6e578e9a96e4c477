/*
 * Checks how long computations report progress and learn that they should stop. CProgress writes
 * comma-separated lines to a stream, Progressable passes the question of cancelling to whichever
 * listener is attached, and TimedProgress limits how often a listener is told anything. The timed
 * tests replace the clock with a variable, so they run without waiting and give the same result
 * each time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"

namespace {

using Step = std::function<void(velk::CProgress&)>;

// A line holds the current organisation, their total, the step, the total of steps, the name and
// the message. Advancing without a value prints the step before counting it, so the first line of
// a run shows 0 and the count is complete only in the next one.
TEST(CProgress, ConsoleLines)
{
    struct Case {
        std::string name;
        std::vector<Step> steps;
        std::string expected;
    };
    // An explicit value is printed against 100 and stored as the step, but the total set earlier
    // stays: after update("y", 80) with a total of 7, status shows 80,7. nextOrg clears the step
    // and keeps the total, while reset clears the counters and keeps the name. Commas in names and
    // messages are written as they are, so a reader cannot simply split the line.
    const Case cases[] = {
        {"fresh status", {[](velk::CProgress& p) { p.status("m"); }}, "0,0,0,0,,m\n"},
        {"two organisations",
         {[](velk::CProgress& p) { p.totalOrgs(2); }, [](velk::CProgress& p) { p.nextOrg(); },
          [](velk::CProgress& p) { p.orgName("net1"); }, [](velk::CProgress& p) { p.total(10); },
          [](velk::CProgress& p) { p.advance("loading"); }, [](velk::CProgress& p) { p.advance("loading"); },
          [](velk::CProgress& p) { p.advance("half", 50); }},
         "1,2,0,10,net1,loading\n1,2,1,10,net1,loading\n1,2,50,100,net1,half\n"},
        {"advance counts steps",
         {[](velk::CProgress& p) { p.total(3); }, [](velk::CProgress& p) { p.advance("s"); },
          [](velk::CProgress& p) { p.advance("s"); }, [](velk::CProgress& p) { p.advance("s"); },
          [](velk::CProgress& p) { p.status("after"); }},
         "0,0,0,3,,s\n0,0,1,3,,s\n0,0,2,3,,s\n0,0,3,3,,after\n"},
        {"percentage ignores steps; update is advance by value",
         {[](velk::CProgress& p) { p.total(7); }, [](velk::CProgress& p) { p.advance("x", 75); },
          [](velk::CProgress& p) { p.update("y", 80); }, [](velk::CProgress& p) { p.status("z"); }},
         "0,0,75,100,,x\n0,0,80,100,,y\n0,0,80,7,,z\n"},
        {"reset keeps the name; nextOrg restarts steps",
         {[](velk::CProgress& p) { p.orgName("a,b"); }, [](velk::CProgress& p) { p.totalOrgs(4); },
          [](velk::CProgress& p) { p.nextOrg(); }, [](velk::CProgress& p) { p.total(5); },
          [](velk::CProgress& p) { p.advance("go"); }, [](velk::CProgress& p) { p.nextOrg(); },
          [](velk::CProgress& p) { p.status("next"); }, [](velk::CProgress& p) { p.reset(); },
          [](velk::CProgress& p) { p.status("r, s"); }},
         "1,4,0,5,a,b,go\n2,4,0,5,a,b,next\n0,0,0,0,a,b,r, s\n"},
        {"indeterminate",
         {[](velk::CProgress& p) { p.setIndeterminate("", true); },
          [](velk::CProgress& p) { p.setIndeterminate("Working...", false); }},
         "\nWorking...\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        velk::CProgress p(&out);
        EXPECT_FALSE(p.isCancelled());
        p.started();
        for (const Step& s : c.steps) s(p);
        // Neither started() nor done() writes anything; otherwise the expected text would have
        // extra lines.
        p.done();
        EXPECT_EQ(out.str(), c.expected) << c.name;
    }
}

TEST(CProgress, NullStreamThrowsBeforeChangingCounters)
{
    std::ostringstream out;
    velk::CProgress p(nullptr);
    // Setting a total needs no stream, so it works on an object that cannot print.
    p.total(5);
    const std::vector<Step> writers = {
        [](velk::CProgress& q) { q.advance("a"); }, [](velk::CProgress& q) { q.status("s"); },
        [](velk::CProgress& q) { q.setIndeterminate("i", true); }, [](velk::CProgress& q) { q.getStream(); }};
    for (const Step& w : writers) {
        try {
            w(p);
            ADD_FAILURE() << "no exception";
        } catch (const kvr_exception& e) {
            EXPECT_STREQ(e.what(), "Null stream.");
        }
    }
    // advance by value stores the step before it needs the stream.
    EXPECT_THROW(p.advance("v", 40), kvr_exception);

    // Exposes the protected step counter, the only way to see what a failed call left behind, as
    // status() needs the stream too.
    struct Peek : velk::CProgress {
        using velk::CProgress::CProgress;
        int current() const { return step; }
    } q(nullptr);
    q.total(5);
    EXPECT_THROW(q.advance("a"), kvr_exception);
    // Plain advance fails before it counts, so the step is still 0, unlike the call with a value
    // below, which leaves 40.
    EXPECT_EQ(q.current(), 0);
    EXPECT_THROW(q.advance("v", 40), kvr_exception);
    EXPECT_EQ(q.current(), 40);
}

// Stands in for a host program whose user can cancel at any moment; the test flips the flag
// directly.
class HostListener : public kvr::ProgressListener {
public:
    bool isCancelled() override { return cancelled; }
    void update(const std::string&, int) override {}
    bool cancelled = false;
};

// Without a listener nothing is cancelled. With one, the answer is fetched on each call and not
// remembered, so a flag set later is noticed by the next question.
TEST(Progressable, AsksTheListener)
{
    kvr::Progressable algorithm;
    EXPECT_FALSE(algorithm.isCancelled());
    std::ostringstream out;
    velk::CProgress console(&out);
    algorithm.progress = &console;
    EXPECT_FALSE(algorithm.isCancelled());
    HostListener host;
    algorithm.progress = &host;
    EXPECT_FALSE(algorithm.isCancelled());
    host.cancelled = true;
    EXPECT_TRUE(algorithm.isCancelled());
    // Asking about cancellation must not print anything.
    EXPECT_EQ(out.str(), "");
}

// Records what a listener is told.
class Recorder : public kvr::ProgressListener {
public:
    bool isCancelled() override { return false; }
    // Joins message and value into one string so that a whole run can be compared as a list.
    void update(const std::string& message, int value) override
    {
        lines.push_back(message + " | " + std::to_string(value));
    }
    std::vector<std::string> lines;
};

TEST(TimedProgress, SpeaksLateAndAtMostOncePerInterval)
{
    // Times in seconds from the start (0); default delay 2 s, interval 1 s.
    // The expected lines are worked by hand from those two rules.
    struct Case {
        std::string name;
        std::uint64_t total;
        std::vector<std::pair<double, std::uint64_t> > updates;  // (time, done)
        double end;                                                // time of finish()
        std::vector<std::string> expected;
    };
    // In the second row the lines come at 2.0, 3.0 and 4.2; the update at 4.9 is only 0.7 s after
    // the last and stays silent, but finish() ignores the interval. Percentages are cut, not
    // rounded: 15 of 40 is 37.5 and shows 37. Finishing at 1.99 says nothing, whereas finishing at
    // 2.0 has reached the delay and reports the total.
    const Case cases[] = {
        {"a short run says nothing, not even at its end", 10, {{0.5, 3}, {1.0, 6}, {1.99, 10}}, 1.99, {}},
        {"first line at the delay, then one per interval, then the end",
         40,
         {{1.0, 5}, {2.0, 10}, {2.5, 12}, {2.99, 14}, {3.0, 15}, {3.5, 17}, {4.2, 21}, {4.3, 22}, {4.9, 30}},
         5.0,
         {"Betweenness: 10 of 40 nodes | 25", "Betweenness: 15 of 40 nodes | 37", "Betweenness: 21 of 40 nodes | 52",
          "Betweenness: 40 of 40 nodes | 100"}},
        {"the interval counts from the last line written", 4, {{2.0, 1}, {2.9, 2}, {3.1, 3}, {3.9, 3}}, 3.95,
         {"Betweenness: 1 of 4 nodes | 25", "Betweenness: 3 of 4 nodes | 75", "Betweenness: 4 of 4 nodes | 100"}},
        {"no second end line after n of n", 3, {{2.5, 3}}, 2.6, {"Betweenness: 3 of 3 nodes | 100"}},
        {"a run that outlasts the delay between two looks ends with its total", 7, {{0.5, 1}}, 2.0,
         {"Betweenness: 7 of 7 nodes | 100"}},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        double now = 0;
        kvr::ProgressTiming timing;
        // Captures the variable by reference, so assigning to now moves the time. It is 0 when the
        // progress object is built, which makes the times in the table count from the start.
        timing.clock = [&now] { return now; };
        kvr::TimedProgress progress(&recorder, "Betweenness", c.total, "nodes", timing);
        for (const auto& [time, done] : c.updates) {
            now = time;
            progress.update(done);
        }
        now = c.end;
        progress.finish();
        EXPECT_EQ(recorder.lines, c.expected) << c.name;
        // The object's own count of lines must agree with what the listener received.
        EXPECT_EQ(progress.lines(), static_cast<int>(c.expected.size())) << c.name;
    }
}

// With nobody to tell, progress costs no clock reads, neither at construction nor in update() or
// finish(). The clock counts its own calls to prove it.
TEST(TimedProgress, WithoutListenerNeverReadsTheClock)
{
    kvr::ProgressTiming timing;
    int reads = 0;
    timing.clock = [&reads] { return 10.0 * ++reads; };
    kvr::TimedProgress progress(nullptr, "x", 5, "nodes", timing);
    progress.update(1);
    progress.finish();
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(progress.lines(), 0);
}

TEST(TimedProgress, ConsoleLineThroughCProgress)
{
    std::ostringstream out;
    velk::CProgress console(&out);
    double now = 0;
    kvr::ProgressTiming timing;
    timing.clock = [&now] { return now; };
    kvr::TimedProgress progress(&console, "Closeness Centrality", 8, "nodes", timing);
    // Past the delay of 2 s, so the next update speaks at once. The clock then stands still, and
    // finish() writes its line all the same.
    now = 3;
    progress.update(2);
    progress.finish();
    // The percentage arrives as an explicit value, so it is printed against 100: 2 of 8 becomes
    // 25,100. The organisation fields stay at 0 and the name empty because neither was set.
    EXPECT_EQ(out.str(), "0,0,25,100,,Closeness Centrality: 2 of 8 nodes\n0,0,100,100,,Closeness Centrality: 8 of 8 nodes\n");
}

}  // namespace
