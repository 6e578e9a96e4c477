// The measure-cache requests under an analysis script: only what the script
// requests is computed. The single form answers 2 with nothing for a key
// the script does not request, as the report-side form does; the batch
// forms leave in the store exactly what the plain forms give for the
// requested keys. The expected accepted keys per script are worked by hand
// from the script measures below.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../reports/framework/report_test_support.h"
#include "kelvra/streams/out_stream.h"
#include "netcache_test_support.h"
#include "velk/reports/framework/script_measures.h"
#include "velk/script/velk_script.h"

using netcache_test::agentGraph;
using netcache_test::catalogue;
using netcache_test::contents;
using netcache_test::makeNetwork;
using netcache_test::TestNetCache;

namespace {

// An analysis script with the given output measures, checked against the
// shipped catalogue.
struct Script {
    explicit Script(const std::string& measures) : log(text), script(log)
    {
        script.setMeasures(catalogue().measures);
        TiXmlDocument document;
        document.Parse(("<script><output>" + measures + "</output></script>").c_str());
        if (document.Error()) throw std::runtime_error(document.ErrorDesc());
        script.parse(document);
    }

    std::ostringstream text;
    velk::utils::OutStream log;
    CVelkScript script;
};

MeasureKey density() { return MeasureKey("density"); }
MeasureKey densityOfG0() { return MeasureKey("density", agentGraph("g0")); }
MeasureKey diameter() { return MeasureKey("diameter"); }
MeasureKey degreeOfG1() { return MeasureKey("totalDegreeCentrality", agentGraph("g1")); }

// The requests every case makes, in this order.
std::vector<MeasureKey> requests() { return {density(), densityOfG0(), diameter(), degreeOfG1()}; }

struct Case {
    const char* name;
    const char* measures;                 // the script's output measures
    std::vector<MeasureKey> accepted;     // the requests the script asks for, by hand
    int diameterCode;                     // the single form's answer for diameter()
};

std::vector<Case> cases()
{
    return {
        {"allMeasures", "<measures allMeasures=\"true\"/>", requests(), 1},
        // A script measure naming its input asks for that input only: the
        // request without a graph does not match it.
        {"oneInput", "<measure id=\"density\"><input><matrix id=\"G0\"/></input></measure>", {densityOfG0()}, 2},
        // A script measure naming no input asks for every input of its id.
        {"noInput", "<measure id=\"density\"/>", {density(), densityOfG0()}, 2},
    };
}

}  // namespace

TEST(NetCacheScriptForms, SingleFormAnswersTwoAndNothingForAnUnrequestedKey)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Script script(c.measures);
        TestNetCache cache(makeNetwork("n", 2));
        report_test::ProbeReport report(catalogue(), script.script);

        std::vector<INetCache::StorePosition> out;
        cache.getOrComputeMeasure(densityOfG0(), out);  // fills out: the script form must empty it
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(cache.getOrComputeMeasure(script.script, diameter(), out), c.diameterCode);
        // diameter completes to the square graphs g0 and g1.
        EXPECT_EQ(out.size(), c.diameterCode == 1 ? 2u : 0u);
        EXPECT_EQ(cache.computations.count("diameter|g0"), c.diameterCode == 1 ? 1u : 0u);

        // The report-side form through the report's own filter agrees.
        std::vector<INetCache::StorePosition> byReport;
        EXPECT_EQ(velk::reports::getOrComputeMeasure(report, cache, diameter(), byReport), c.diameterCode);
        EXPECT_EQ(byReport, out);

        // A requested key is answered as by the plain form.
        EXPECT_EQ(cache.getOrComputeMeasure(script.script, densityOfG0(), out), 1);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FLOAT_EQ(out[0]->second.graphLevel, netcache_test::valueOf(densityOfG0()));
    }
}

TEST(NetCacheScriptForms, BatchFormsComputeExactlyTheRequestedKeys)
{
    using Run = bool (*)(CNetCache&, const CVelkScript*, const std::vector<MeasureKey>&, velk::CProgress&);
    const std::map<std::string, Run> forms{
        {"serial",
         [](CNetCache& cache, const CVelkScript* script, const std::vector<MeasureKey>& keys, velk::CProgress& p) {
             return script ? cache.getOrComputeMeasures(*script, keys, false, p)
                           : cache.getOrComputeMeasures(keys, false, p);
         }},
        {"parallel",
         [](CNetCache& cache, const CVelkScript* script, const std::vector<MeasureKey>& keys, velk::CProgress& p) {
             return script ? cache.getOrComputeMeasuresInParallel(*script, keys, false, p)
                           : cache.getOrComputeMeasuresInParallel(keys, false, p);
         }},
    };
    std::ostringstream sink;
    velk::CProgress progress(&sink);
    for (const Case& c : cases()) {
        for (const auto& [formName, run] : forms) {
            SCOPED_TRACE(std::string(c.name) + " " + formName);
            const Script script(c.measures);
            TestNetCache scripted(makeNetwork("n", 2));
            ASSERT_TRUE(run(scripted, &script.script, requests(), progress));

            // The plain form on the hand-listed accepted keys.
            TestNetCache plain(makeNetwork("n", 2));
            ASSERT_TRUE(run(plain, nullptr, c.accepted, progress));
            ASSERT_FALSE(contents(plain).empty());
            EXPECT_EQ(contents(scripted), contents(plain));
            // Nothing else was computed along the way. (How often a key is
            // computed on several threads depends on their timing: a companion
            // value can be computed again before its first result is stored.)
            const auto computedKeys = [](const TestNetCache& cache) {
                std::set<std::string> keys;
                for (const auto& entry : cache.computations) keys.insert(entry.first);
                return keys;
            };
            EXPECT_EQ(computedKeys(scripted), computedKeys(plain));
        }
    }
    // The cases differ: the filter really drops keys.
    TestNetCache all(makeNetwork("n", 2));
    ASSERT_TRUE(all.getOrComputeMeasures(requests(), false, progress));
    EXPECT_EQ(contents(all).size(), 5u);  // density g0, g1; diameter g0, g1; degree g1
}
