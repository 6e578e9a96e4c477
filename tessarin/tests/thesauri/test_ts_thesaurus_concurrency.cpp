// Several engines apply the same universal and agent-generalization
// thesauri at once, while texts add handle entries and joined names; lines
// logged from eight threads at once stay whole. Also run under
// ThreadSanitizer by tessarin/scripts/tsan_concurrency.sh.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tessarin/thesauri/ts_agent_generalization_thesaurus.h"
#include "tessarin/thesauri/ts_thesaurus.h"
#include "test_support/process_runner.h"
#include "ts_test_attribute_profiles.h"
#include "ts_test_log_capture.h"
#include "ts_test_text.h"

using namespace halvorn;
using halvorn::test::TestEngine;
using halvorn::test::TestText;

namespace {

struct Shared {
    std::unique_ptr<TS_Thesaurus> universal;
    std::unique_ptr<TS_AgentGeneralizationThesaurus> names;
};

Shared MakeShared(const test_support::ScratchDirectory& dir) {
    Shared s;
    s.universal.reset(new TS_Thesaurus(TS_UNIVERSAL_THESAURUS));
    s.universal->Load(HV_String(dir.file("u.tsv")), false, true);
    s.names.reset(new TS_AgentGeneralizationThesaurus());
    for (const char* first : {"John", "Mary", "Peter"}) {
        TS_UString n(first);
        s.names->CreateFirstNameThesaurusEntry(n);
    }
    for (const char* last : {"Smith", "Jones", "Brown"}) {
        TS_UString n(last);
        s.names->CreateLastNameThesaurusEntry(n);
    }
    return s;
}

std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    const char* handles[] = {"@amy", "@bob", "@cy", "@dee"};
    for (int i = 0; i < 40; ++i) {
        texts.push_back(std::string("Yesterday John Smith told ") + handles[i % 4] +
                        " that the big red apple in New York cities was sold. Then Jones, Mary said " +
                        handles[(i + 1) % 4] + " met Peter Brown.");
    }
    return texts;
}

std::vector<std::string> ApplyAll(Shared& s, const std::vector<std::string>& texts, unsigned engines) {
    std::vector<std::string> results(texts.size());
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < engines; ++t) {
        threads.emplace_back([&, t] {
            TestEngine engine;
            for (std::size_t i = t; i < texts.size(); i += engines) {
                TestText text(texts[i]);
                s.universal->Apply(engine.engine, text.entries);
                s.names->Apply(engine.engine, text.entries);
                results[i] = text.Current();
            }
        });
    }
    for (std::thread& th : threads) th.join();
    return results;
}

TEST(TSConcurrency, FourEnginesShareThesauri) {
    test::RegisterStandardAttributeProfiles();
    test_support::ScratchDirectory dir("ts_concurrency");
    dir.write("u.tsv",
              "conceptfrom\tconceptto\tmetaontology\tnodetype\n"
              "big red apple\tfruit\tresource\tgeneric\n"
              "new york\tNew_York\tlocation\tspecific\n"
              "city\turban_area\tlocation\tgeneric\n");
    test::LogCapture log;  // the log stream is shared; the entries' lines are not the subject here
    const std::vector<std::string> texts = Texts();

    Shared single = MakeShared(dir);
    const std::vector<std::string> expected = ApplyAll(single, texts, 1);
    Shared shared = MakeShared(dir);
    const std::vector<std::string> results = ApplyAll(shared, texts, 4);

    EXPECT_EQ(results, expected);
    EXPECT_EQ(expected[0],
              "Yesterday John_Smith told @amy that the fruit in New_York urban_area was sold. Then Mary_Jones said "
              "@bob met Peter_Brown.");
    EXPECT_EQ(shared.names->JoinedCount(), 3u);
    EXPECT_EQ(single.names->JoinedCount(), 3u);
}

}  // namespace

// Eight threads log at once through the logger's line streams (a line
// built in one statement, and one built over several statements of a
// local stream) and through the logger's own formatted lines; the log
// stream is a plain string stream, which only the logger's lock guards.
// Every line comes out whole, each exactly once.
TEST(TSConcurrency, LoggedLinesFromEightThreadsStayWhole) {
    std::ostringstream sink;
    std::ostream* saved = HV_Logger::_stream;
    HV_Logger::_stream = &sink;
    const int threads = 8;
    const int lines = 300;
    const std::string padding(40, 'x');
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, &padding] {
            for (int i = 0; i < lines; ++i) {
                if (i % 2 == 0) {
                    HV_LogLine() << "thread " << t << " line " << i << " " << padding << " end" << std::endl;
                } else {
                    HV_LogLine log;
                    log << "thread " << t;
                    log << " line " << i << " ";
                    log << padding << " end\n";
                }
            }
        });
    // Log() itself writes to standard output under the same lock.
    testing::internal::CaptureStdout();
    std::vector<std::thread> printers;
    for (int t = 0; t < threads; ++t)
        printers.emplace_back([t, &padding] {
            for (int i = 0; i < lines; ++i) HV_Logger::Log("printer %d line %d %s end\n", t, i, padding.c_str());
        });
    for (std::thread& w : workers) w.join();
    for (std::thread& p : printers) p.join();
    const std::string printed = testing::internal::GetCapturedStdout();
    HV_Logger::_stream = saved;

    for (const std::string& kind : {std::string("thread"), std::string("printer")}) {
        const std::regex whole(kind + " ([0-9]+) line ([0-9]+) " + padding + " end");
        std::map<std::pair<int, int>, int> seen;
        std::istringstream in(kind == "thread" ? sink.str() : printed);
        int broken = 0;
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_match(line, m, whole))
                ++seen[{std::stoi(m[1]), std::stoi(m[2])}];
            else if (line.find(kind + " ") != std::string::npos || kind == "thread")
                ++broken;
        }
        EXPECT_EQ(broken, 0) << kind;
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * lines)) << kind;
        for (const auto& entry : seen) EXPECT_EQ(entry.second, 1) << kind << " " << entry.first.first;
    }
}
