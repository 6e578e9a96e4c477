// The all-measures and custom reports on hand-filled caches: factory
// identifiers, the meta-network level rule, the measures the custom report
// computes, the order of entries and the row forms.

#include <gtest/gtest.h>

#include "../framework/report_test_support.h"
#include "kelvra/streams/out_csv_stream.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/key_entity/velkreports_common_measures.h"
#include "velk/reports/key_entity/velkreports_context.h"
#include "velk/reports/key_entity/velkreports_key_change.h"
#include "velk/reports/measures/velkreports_all_measures.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

const kvr::NodeSetID kAgents = nodeset("agent");
const kvr::GraphID kGraph(kAgents, kAgents, "g");

// The using-declaration makes computeMeasures public, so a test can run the computing step alone
// on a cache, with no open() or append(). The inherited constructors let make<OpenCustom> build it
// like the real report.
class OpenCustom : public CReportCustom {
public:
    using CReportCustom::CReportCustom;
    using CReportCustom::computeMeasures;
};

// Three agents with the one-way links a to b and b to c. The two sizes given to addGraph equal the
// number of names, so a longer name list needs both changed.
Network network(const std::string& id)
{
    Network n = makeNetwork(id, {{kAgents, {"a", "b", "c"}}});
    auto graph = n.addGraph(kGraph, 3, 3);
    graph->setEdge(0, 1, 1);
    graph->setEdge(1, 2, 1);
    return n;
}

// A scale of 0 stands for no divisor: density 0.25 with scale 0 prints as 0.25, while 6 with scale
// 3 prints as 2. isGraphLevel has to be set as well, since it marks which part of the value is
// filled.
MeasureValue graphValue(float value, float scale = 0)
{
    MeasureValue result;
    result.graphLevel = value;
    result.graphLevelScale = scale;
    result.isGraphLevel = true;
    return result;
}

class AllMeasures : public ReportFixture {
protected:
    std::string xml(const std::string& id, const std::string& formats)
    {
        return "<report id='" + id + "' filename='" + out("allm") + "'><formats>" + formats + "</formats></report>";
    }
    // parseScript must have run first, because the report is built from *script. Each call
    // replaces loader and frees the one an earlier report still points to, so finish with one
    // report before making the next.
    template <class R>
    std::unique_ptr<R> make(int networks)
    {
        loader = std::make_unique<CountingLoader>(catalogue, networks);
        auto report = std::make_unique<R>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->scriptLoader = loader.get();
        return report;
    }
    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
    std::unique_ptr<CountingLoader> loader;
};

TEST_F(AllMeasures, FactoryIdentifiers)
{
    parseScript(xml("allMeasures", "<format>xml</format>"));
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    // The first cast would also accept a subclass of CReportAllMeasures, so the second one rules
    // out the custom report. The name check shows that riskCategories and the upper-case id report
    // themselves as allMeasures too.
    for (const char* id : {"allMeasures", "ALLMEASURES", "riskCategories"}) {
        std::unique_ptr<CReport> report(factory.create(id));
        EXPECT_NE(dynamic_cast<CReportAllMeasures*>(report.get()), nullptr) << id;
        EXPECT_EQ(dynamic_cast<CReportCustom*>(report.get()), nullptr) << id;
        EXPECT_EQ(report->getReportName(), "allMeasures") << id;
    }
    std::unique_ptr<CReport> custom(factory.create("custom"));
    EXPECT_NE(dynamic_cast<CReportCustom*>(custom.get()), nullptr);
    EXPECT_EQ(custom->getReportName(), "custom");
    std::unique_ptr<CReport> common(factory.create("commonMeasures"));
    EXPECT_NE(dynamic_cast<CReportCommonMeasures*>(common.get()), nullptr);
    std::unique_ptr<CReport> change(factory.create("keyChange"));
    EXPECT_NE(dynamic_cast<CReportKeyChange*>(change.get()), nullptr);
    std::unique_ptr<CReport> context(factory.create("context"));
    EXPECT_NE(dynamic_cast<CReportContext*>(context.get()), nullptr);

    // The XML root carries the report name.
    auto report = make<CReportAllMeasures>(1);
    // No network is appended, so the root element has to come from open() and close() alone. The
    // file is read back only after close() and manager.clear().
    report->open();
    report->close();
    manager.clear();
    EXPECT_NE(readFile(out("allm.xml")).find("\n<allMeasuresReports"), std::string::npos) << readFile(out("allm.xml"));
}

TEST_F(AllMeasures, CustomComputesExactlyTheScriptMeasures)
{
    parseScript(xml("custom", "<format>text</format>"), "",
                "<measures><measure id='density'/><measure id='totalDegreeCentrality'/></measures>");
    auto report = make<OpenCustom>(1);
    CNetCache cache(catalogue, network("net"));
    report->computeMeasures(cache);
    std::set<std::string> ids;
    // Only the ids are gathered, so several keys of one measure count once. Comparing whole sets
    // makes an extra measure fail just as a missing one does.
    for (const auto& entry : cache.getMeasureCache().store) ids.insert(entry.first.id);
    EXPECT_EQ(ids, (std::set<std::string>{"density", "totalDegreeCentrality"}));

    // With an empty measure list the cache stays empty, which shows that the custom report adds no
    // measures of its own. The tests below rely on this when they fill a cache by hand.
    parseScript(xml("custom", "<format>text</format>"), "", "<measures/>");
    auto idle = make<OpenCustom>(1);
    CNetCache untouched(catalogue, network("net"));
    idle->computeMeasures(untouched);
    EXPECT_TRUE(untouched.getMeasureCache().store.empty());
}

TEST_F(AllMeasures, MetaNetworkLevelNeedsAGraphLevelValue)
{
    for (const bool graphLevel : {false, true}) {
        parseScript(xml("custom", "<format>html</format>"), "", "<measures/>");
        auto report = make<CReportCustom>(1);
        CNetCache cache(catalogue, network("net"));
        MeasureValue nodesOnly(kAgents);
        nodesOnly.nodeLevel = {1, 2, 3};
        nodesOnly.isNodeLevel = true;
        // The key names no graph, so the value belongs to the meta-network as a whole. In the
        // first pass it holds node values only and neither heading nor page may appear; in the
        // second it holds 0.5 at graph level and both must.
        cache.cache(MeasureKey(velk::Measure("complexity")), graphLevel ? graphValue(0.5f) : nodesOnly);
        report->open();
        report->append(cache);
        report->close();
        manager.clear();
        const std::string main = readFile(out("allm.html"));
        EXPECT_EQ(main.find("Meta-Network Measures") != std::string::npos, graphLevel) << main;
        EXPECT_EQ(std::filesystem::exists(out("allm_meta-matrix-measures.html")), graphLevel);
        // Removing the page keeps the passes independent of their order: if true ran first, its
        // page would still exist when the false pass checks for none.
        std::filesystem::remove(out("allm_meta-matrix-measures.html"));
    }
}

TEST_F(AllMeasures, RowsSortedByDisplayNameAndScaled)
{
    parseScript(xml("custom", "<format>text</format>"), "", "<measures/>");
    auto report = make<CReportCustom>(1);
    CNetCache cache(catalogue, network("net"));
    // Reciprocity is cached before density, yet the entries must come back with density first, so
    // the order does not follow insertion.
    cache.cache(MeasureKey(velk::Measure("reciprocity", kGraph)), graphValue(6, 3));
    cache.cache(MeasureKey(velk::Measure("density", kGraph)), graphValue(0.25f));
    CReportAllMeasures::Entries entries;
    ASSERT_TRUE(report->getGraphMeasures(cache, kGraph, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->first.id, "density");
    EXPECT_EQ(entries[1]->first.id, "reciprocity");

    std::ostringstream text;
    velk::utils::OutCsvStream csv(text);
    report->printMeasures(cache, entries, csv);
    const std::string s = text.str();
    EXPECT_NE(s.find("Network-Level Measure,Value,"), std::string::npos) << s;
    EXPECT_NE(s.find(report->getMeasureName(std::string("density")) + ",0.25"), std::string::npos) << s;
    // 6 over its scale 3.
    EXPECT_NE(s.find(report->getMeasureName(std::string("reciprocity")) + ",2,"), std::string::npos) << s;
    // Graph rows carry no input line; only meta-network rows do.
    EXPECT_EQ(s.find("Input:"), std::string::npos) << s;
}

}  // namespace
