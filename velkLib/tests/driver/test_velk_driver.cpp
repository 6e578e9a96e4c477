// The batch driver's pieces that the program's process tests cannot reach:
// the conform check, the small-scale run with a report (no real report is
// part of the library yet, so a recording stub stands in) and a large-scale
// run whose report fails; a probe report's caught failures, failures at
// close and walks of the loader on both roads. The catalogue is the shipped
// one with two stub report entries added, one of them large-scale.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../reports/framework/report_test_support.h"
#include "driver_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/driver/velk_driver.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/framework/report_factory.h"

using namespace driver_test;

namespace {

// What the stub reports were asked to do, in order.
struct Calls {
    std::vector<std::string> steps;
};

// Every measure computation fails.
class FailingCache : public CNetCache {
public:
    using CNetCache::CNetCache;
    int computeMeasure(const INetCache&, const MeasureKey&, Result&) const override
    {
        throw std::runtime_error("computer broke");
    }
};

// A report that records its life cycle; "append" fails for the network
// named by failOn.
class StubReport : public CReport {
public:
    StubReport(const CMeasureScript& measureScript, const CVelkScript& velkScript, const std::string& name,
               Calls& calls, std::string failOn)
        : CReport(measureScript, velkScript), name(name), calls(calls), failOn(std::move(failOn))
    {
    }
    std::string getReportName() const override { return name; }
    void open() override { calls.steps.push_back("open " + name); }
    void append(CNetCache& cache) override
    {
        calls.steps.push_back("append " + cache.net().id);
        if (cache.net().id == failOn) throw kvr_exception("stub failure on " + failOn);
        if (failMeasure) askFailingMeasure(cache);
    }
    // A measure the report asks for whose computation fails.
    void askFailingMeasure(const CNetCache& cache)
    {
        FailingCache failing(measureScript, cache.net());
        INetCache::StorePosition position;
        EXPECT_FALSE(getMeasure(failing, MeasureKey("outDegreeCentrality"), position));
    }
    void close() override { calls.steps.push_back("close " + name); }
    void generate(NetCacheVec& caches) override
    {
        std::string ids;
        for (const CNetCache& cache : caches) ids += " " + cache.net().id;
        calls.steps.push_back("generate" + ids + (caches.conformed ? " conformed" : ""));
        if (failMeasure) askFailingMeasure(caches[0]);
        // As a report stream closed in a destructor records a failed write.
        if (failWrite) getStreamManager().recordWriteFailure("Could not write the file: stub_out.txt");
    }

    std::string name;
    Calls& calls;
    std::string failOn;
    bool failWrite = false;
    bool failMeasure = false;
};

class StubFactory : public velk::IReportFactory {
public:
    void setMeasureScript(const CMeasureScript& catalogue) override { measureScript = &catalogue; }
    void setVelkScript(const CVelkScript& script) override { velkScript = &script; }
    CReport* create(const std::string& id) override
    {
        auto* report = new StubReport(*measureScript, *velkScript, id, calls, failOn);
        report->failWrite = failWrite;
        report->failMeasure = failMeasure;
        return report;
    }

    const CMeasureScript* measureScript = nullptr;
    const CVelkScript* velkScript = nullptr;
    Calls calls;
    std::string failOn;
    bool failWrite = false;
    bool failMeasure = false;
};

// A probe report whose calls outlive it (the driver deletes its reports).
class KeptProbe : public report_test::ProbeReport {
public:
    KeptProbe(const CMeasureScript& measureScript, const CVelkScript& velkScript,
              std::vector<std::string>& log)
        : ProbeReport(measureScript, velkScript), log(log)
    {
    }
    ~KeptProbe() override { log.insert(log.end(), calls.begin(), calls.end()); }
    std::vector<std::string>& log;
};

// Probe reports with the factory's switches.
class ProbeFactory : public velk::IReportFactory {
public:
    void setMeasureScript(const CMeasureScript& catalogue) override { measureScript = &catalogue; }
    void setVelkScript(const CVelkScript& script) override { velkScript = &script; }
    CReport* create(const std::string& id) override
    {
        auto* report = new KeptProbe(*measureScript, *velkScript, calls);
        report->setReportId(id);
        report->caughtFailure = caughtFailure;
        report->throwAtClose = throwAtClose;
        report->walkLoader = walkLoader;
        return report;
    }

    const CMeasureScript* measureScript = nullptr;
    const CVelkScript* velkScript = nullptr;
    std::string caughtFailure;
    bool throwAtClose = false;
    bool walkLoader = false;
    std::vector<std::string> calls;
};

const char* const kNetworkA =
    "<DynamicNetwork><MetaNetwork id=\"a\"><nodes><nodeclass type=\"agent\" id=\"agent\">"
    "<node id=\"n1\"/><node id=\"n2\"/><node id=\"n3\"/></nodeclass></nodes><networks>"
    "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"g\" "
    "allowSelfLoops=\"false\"><link source=\"n1\" target=\"n2\" value=\"1\"/></network>"
    "</networks></MetaNetwork></DynamicNetwork>\n";
const char* const kNetworkB =
    "<DynamicNetwork><MetaNetwork id=\"b\"><nodes><nodeclass type=\"agent\" id=\"agent\">"
    "<node id=\"n4\"/><node id=\"n2\"/></nodeclass></nodes><networks>"
    "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"g\" "
    "allowSelfLoops=\"false\"><link source=\"n4\" target=\"n2\" value=\"1\"/></network>"
    "</networks></MetaNetwork></DynamicNetwork>\n";

std::string readText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A driver with its services over a scratch folder holding two networks and
// the catalogue with the stub entries and the probe report's own.
class DriverRun {
public:
    DriverRun()
    {
        std::string catalogue = readText(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        const std::size_t end = catalogue.rfind("</reports>");
        EXPECT_NE(end, std::string::npos);
        catalogue.insert(end,
                         "<report id=\"smallStub\" name=\"Small Stub\"><description>stub</description></report>"
                         "<report id=\"largeStub\" name=\"Large Stub\"><description>stub</description>"
                         "<properties isLargeScale=\"true\"/></report>"
                         "<report id=\"probe\" name=\"Probe\"><description>probe</description></report>");
        std::ofstream(dir.file("catalogue.xml")) << catalogue;
        std::ofstream(dir.file("a.xml")) << kNetworkA;
        std::ofstream(dir.file("b.xml")) << kNetworkB;
        driver.progressMonitor = &progress;
        driver.streamManager = &streams;
        driver.reportFactory = &factory;
    }

    // Writes the script around `output` and runs it; console lines are kept.
    int run(const std::string& output)
    {
        std::ofstream(dir.file("script.xml"))
            << "<script><input><transform><conform method=\"union\"/></transform>"
            << "<metaMatrix id=\"a\" filename=\"" << dir.file("a.xml") << "\"/>"
            << "<metaMatrix id=\"b\" filename=\"" << dir.file("b.xml") << "\"/></input><output>" << output
            << "</output></script>";
        CVelkDriver::CommandLineArguments arguments;
        arguments.measureScriptFile = dir.file("catalogue.xml");
        arguments.scriptFile = dir.file("script.xml");
        arguments.logFile = dir.file("log.txt");
        std::streambuf* old = std::cout.rdbuf(console.rdbuf());
        const int status = driver.run(arguments);
        std::cout.rdbuf(old);
        return status;
    }
    std::string log()
    {
        driver.getLog().close();
        return readText(dir.file("log.txt"));
    }

    ScratchDir dir;
    std::ostringstream console;
    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
    velk::StreamManager streams;
    StubFactory factory;
    CVelkDriver driver;
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Stored nonzero cells of the network's one graph over its one node set.
int links(const Network& network)
{
    const int n = static_cast<int>(network.nodeSets.front().nodeIds.size());
    int count = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) count += network.graphs.front().getEdgeValue(i, j) != 0.0f ? 1 : 0;
    return count;
}

std::unique_ptr<MutableNetCacheVec> cachesOf(const std::vector<Network>& networks)
{
    auto caches = std::make_unique<MutableNetCacheVec>(catalogue());
    for (const Network& network : networks) caches->end_insert(network);
    return caches;
}

}  // namespace

TEST(VelkDriverConform, AreConformedComparesNodeSetsByIdAndNodeIdsByPosition)
{
    Network twoSets = makeNetwork("c", {"x", "y"});
    twoSets.addNodeSet(CNodeSet(kvr::NodeSetID(kvr::NodeSetType("knowledge"), "knowledge"), 0));
    struct Case {
        const char* name;
        std::vector<Network> networks;
        bool conformed;
    };
    const std::vector<Case> cases = {
        {"one network", {makeNetwork("a", {"x", "y"})}, true},
        {"same ids, other case", {makeNetwork("a", {"x", "y"}), makeNetwork("b", {"X", "Y"})}, true},
        {"same ids, other order", {makeNetwork("a", {"x", "y"}), makeNetwork("b", {"y", "x"})}, false},
        {"another node", {makeNetwork("a", {"x", "y"}), makeNetwork("b", {"x", "z"})}, false},
        {"more node sets", {makeNetwork("a", {"x", "y"}), twoSets}, false},
        {"third differs", {makeNetwork("a", {"x"}), makeNetwork("b", {"x"}), makeNetwork("c", {"x", "y"})}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CVelkDriver::areConformed(*cachesOf(c.networks)), c.conformed) << c.name;
}

TEST(VelkDriverConform, ExecutablePathKeepsItsDirectory)
{
    CVelkDriver driver;
    char program[] = "/opt/velk/bin/velk";
    char bare[] = "velk";
    char* withPath[] = {program};
    char* withoutPath[] = {bare};
    EXPECT_EQ(driver.parseExecutablePath(1, withPath), "/opt/velk/bin/");
    EXPECT_EQ(driver.parseExecutablePath(1, withoutPath), "");
    EXPECT_EQ(driver.parseExecutablePath(0, nullptr), "");
}

TEST(VelkDriverRuns, SmallScaleRunGeneratesReportsAndSavesOutputNetworks)
{
    DriverRun run;
    const int status = run.run(
        "<reports><report id=\"smallStub\" filename=\"stub_out\" format=\"txt\"/></reports>"
        "<metaMatrices><metaMatrix id=\"u\" filename=\"" + run.dir.file("union.xml") +
        "\"><union/></metaMatrix></metaMatrices>");
    ASSERT_EQ(status, 0) << run.console.str();
    // Both networks, conformed, in one generate call.
    EXPECT_EQ(run.factory.calls.steps, (std::vector<std::string>{"generate a b conformed"}));
    const std::string console = run.console.str();
    EXPECT_TRUE(contains(console, "Computed measures for network: a\n")) << console;
    EXPECT_TRUE(contains(console, "Computed measures for network: b\n")) << console;
    const std::string log = run.log();
    for (const char* line : {"   Networks conformed using the method: union\n", "   Creating reports:\n",
                             "      Saved smallStub report to: stub_out\n", "   Generated reports.\n",
                             "   Saved Networks.\n", "   Successfully terminated.\n"})
        EXPECT_TRUE(contains(log, line)) << line << "\n" << log;
    EXPECT_TRUE(contains(log, "Saved the union network: u")) << log;

    // The union holds both networks' nodes and edges.
    Network saved;
    saved.load(run.dir.file("union.xml"), kvr::DYNETML);
    ASSERT_EQ(saved.nodeSets.size(), 1u);
    EXPECT_EQ(saved.nodeSets.front().nodeIds.size(), 4u);
    ASSERT_EQ(saved.graphs.size(), 1u);
    EXPECT_EQ(links(saved), 2);
}

// A report that fails on the second network gets no more networks and is
// never closed: its files would hold the first network alone. The union is
// built of both networks all the same, and the end of the run names the
// report.
TEST(VelkDriverRuns, AReportFailingInALargeScaleRunLosesNothingElse)
{
    DriverRun run;
    run.factory.failOn = "b";
    const int status = run.run(
        "<reports><report id=\"largeStub\" filename=\"stub_out\" format=\"txt\"/></reports>"
        "<metaMatrices><metaMatrix id=\"u\" filename=\"" + run.dir.file("union.xml") +
        "\"><union/></metaMatrix></metaMatrices>");
    EXPECT_EQ(status, 8) << run.console.str();
    EXPECT_EQ(run.factory.calls.steps,
              (std::vector<std::string>{"open largeStub", "append a", "append b"}));
    const std::string console = run.console.str();
    EXPECT_TRUE(contains(console, "Could not compute report: Large Stub\nstub failure on b\n")) << console;
    EXPECT_TRUE(contains(console, "The run could not write all of its output:\nCould not complete the report: "
                                  "largeStub (stub_out) at the network b: stub failure on b; none of its files "
                                  "is written\n"))
        << console;
    EXPECT_FALSE(contains(console, "Successfully terminated.")) << console;
    // The union holds both networks, conformed: one link from each.
    Network saved;
    saved.load(run.dir.file("union.xml"), kvr::DYNETML);
    ASSERT_EQ(saved.nodeSets.size(), 1u);
    EXPECT_EQ(saved.nodeSets.front().nodeIds.size(), 4u);
    ASSERT_EQ(saved.graphs.size(), 1u);
    EXPECT_EQ(links(saved), 2);
}

TEST(VelkDriverRuns, RunThatLostOutputDoesNotSucceed)
{
    DriverRun run;
    run.factory.failWrite = true;
    const int status = run.run("<reports><report id=\"smallStub\" filename=\"stub_out\" format=\"txt\"/></reports>");
    EXPECT_EQ(status, 8);
    const std::string console = run.console.str();
    EXPECT_TRUE(contains(console, "The run could not write all of its output:\nCould not write the file: stub_out.txt\n"))
        << console;
    EXPECT_FALSE(contains(console, "Successfully terminated.")) << console;
    EXPECT_TRUE(contains(console, "Total Time: ")) << console;
}

TEST(VelkDriverRuns, AReportMeasureThatFailsFailsTheRun)
{
    for (const char* id : {"smallStub", "largeStub"}) {
        DriverRun run;
        run.factory.failMeasure = true;
        const int status = run.run("<measures><measure id=\"outDegreeCentrality\"/></measures><reports><report id=\"" +
                                   std::string(id) + "\" filename=\"stub_out\" format=\"txt\"/></reports>");
        EXPECT_EQ(status, 8) << id;
        const std::string console = run.console.str();
        const std::string line = std::string("Report ") + id +
                                 " could not compute the measure outDegreeCentrality: computer broke";
        EXPECT_TRUE(contains(console, line)) << console;
        EXPECT_TRUE(contains(run.log(), line)) << id;
        EXPECT_FALSE(contains(console, "Successfully terminated.")) << console;
    }
}

// The probe report through both roads: "smallStub" and "largeStub" name the
// small- and the large-scale catalogue entries.
std::string probeScript(const std::string& id, const std::string& fileName, const std::string& measures = "")
{
    return measures + "<reports><report id=\"" + id + "\" filename=\"" + fileName +
           "\"><formats><format>text</format></formats></report></reports>";
}

TEST(VelkDriverRuns, AFailureAReportCaughtFailsTheRunOnBothRoads)
{
    for (const char* id : {"smallStub", "largeStub"}) {
        DriverRun run;
        ProbeFactory probes;
        probes.caughtFailure = "the chart could not be drawn";
        run.driver.reportFactory = &probes;
        const int status = run.run(probeScript(id, run.dir.file("probe_out")));
        EXPECT_EQ(status, 8) << id;
        const std::string console = run.console.str();
        const std::string line = std::string("Report ") + id + " failed: the chart could not be drawn\n";
        EXPECT_TRUE(contains(console, line)) << console;
        EXPECT_TRUE(contains(run.log(), line)) << id;
        EXPECT_FALSE(contains(console, "Successfully terminated.")) << console;
        // The report itself ran to its end.
        EXPECT_TRUE(std::filesystem::exists(run.dir.file("probe_out.txt"))) << id;
        EXPECT_EQ(std::count(probes.calls.begin(), probes.calls.end(), "text b"), 1) << id;
    }
}

TEST(VelkDriverRuns, AReportThatCannotBeClosedFailsTheRunOnBothRoads)
{
    for (const char* id : {"smallStub", "largeStub"}) {
        DriverRun run;
        ProbeFactory probes;
        probes.throwAtClose = true;
        run.driver.reportFactory = &probes;
        const int status = run.run(probeScript(id, run.dir.file("probe_out")));
        EXPECT_EQ(status, 8) << id;
        const std::string console = run.console.str();
        EXPECT_TRUE(contains(console, "probe could not close\n")) << console;
        // Each road names the report it could not finish.
        const std::string context = std::string(id) == "smallStub" ? "Could not create report: smallStub\n"
                                                                   : "Could not close report: largeStub\n";
        EXPECT_TRUE(contains(console, context)) << console;
        EXPECT_FALSE(contains(console, "Successfully terminated.")) << console;
    }
}

TEST(VelkDriverRuns, FailuresRecordedBeforeAReportThrowsArePrintedOnBothRoads)
{
    for (const char* id : {"smallStub", "largeStub"}) {
        DriverRun run;
        ProbeFactory probes;
        // The probe records the failure at its close, then throws.
        probes.caughtFailure = "the chart could not be drawn";
        probes.throwAtClose = true;
        run.driver.reportFactory = &probes;
        EXPECT_EQ(run.run(probeScript(id, run.dir.file("probe_out"))), 8) << id;
        const std::string console = run.console.str();
        const std::string line = std::string("Report ") + id + " failed: the chart could not be drawn\n";
        EXPECT_TRUE(contains(console, line)) << console;
        EXPECT_TRUE(contains(console, "probe could not close\n")) << console;
        EXPECT_TRUE(contains(run.log(), line)) << id;
    }
}

TEST(VelkDriverRuns, AReportWalkingTheLoaderLeavesTheDriverItsNetworksOnBothRoads)
{
    for (const char* id : {"smallStub", "largeStub"}) {
        // The node-level degree file of a run whose report does or does not
        // walk the loader; the walk must not change it.
        const auto degreeFile = [&](bool walk, std::vector<std::string>& calls) {
            DriverRun run;
            ProbeFactory probes;
            probes.walkLoader = walk;
            run.driver.reportFactory = &probes;
            const std::string file = run.dir.file("degree.csv");
            const int status = run.run(
                probeScript(id, run.dir.file("probe_out"),
                            "<measures><measure id=\"totalDegreeCentrality\"><output><nodeLevel filename=\"" +
                                file + "\" format=\"csv\"/></output></measure></measures>"));
            EXPECT_EQ(status, 0) << id << "\n" << run.console.str();
            calls = probes.calls;
            return readText(file);
        };
        std::vector<std::string> plainCalls;
        std::vector<std::string> walkCalls;
        const std::string plain = degreeFile(false, plainCalls);
        const std::string walked = degreeFile(true, walkCalls);
        // Both networks' columns, with their (conformed) nodes.
        EXPECT_TRUE(contains(plain, "a") && contains(plain, "b") && contains(plain, "n4")) << plain;
        EXPECT_EQ(walked, plain) << id;
        // Each network's step walked every input network, and the report
        // still saw both networks in order.
        EXPECT_EQ(std::count(walkCalls.begin(), walkCalls.end(), "walk a b"), 2) << id;
        std::vector<std::string> computed;
        for (const std::string& call : walkCalls)
            if (call.rfind("compute ", 0) == 0) computed.push_back(call);
        EXPECT_EQ(computed, (std::vector<std::string>{"compute a", "compute b"})) << id;
    }
}
