// The QAP report's close on a 100-node problem: every combination of 10
// linear variables (1,023 models) fitted and the best one regressed with
// Y-permutation significance (100 permutations, every processor).

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kelvra/streams/stream_manager.h"
#include "velk/measures/measure_script.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/qap/velkreports_qap.h"
#include "velk/script/velk_script.h"

namespace {

const int kNodes = 100;
// Ten variables give 2^10 - 1 = 1023 non-empty combinations. Changing this number means changing
// the model count checked in the benchmark loop, and each extra variable doubles the work.
const int kVariables = 10;

// Parsed once, on the first call, and shared by reference afterwards. An unreadable catalogue
// throws instead of leaving an empty one behind.
const CMeasureScript& catalogue()
{
    static const CMeasureScript script = [] {
        CMeasureScript s;
        TiXmlDocument document(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!document.LoadFile()) throw std::runtime_error("cannot read the shipped catalogue");
        s.parse(document, CMeasureScript::ParseMask());
        return s;
    }();
    return script;
}

// Wraps one graph reference in an element named by tag, used for both the opening and the closing
// tag. The arguments are pasted in unescaped, so they must already be valid XML.
std::string variable(const std::string& tag, const std::string& from, const std::string& graph)
{
    return "<" + tag + "><extractFrom>" + from + "</extractFrom><extract><matrix id='" + graph +
           "' transform='NONE'/></extract></" + tag + ">";
}

// The report entry with only the XML format: close computes and writes just
// the document's root.
std::string scriptText()
{
    std::string parameters = "<graphType rowNodesetId='agent' colNodesetId='agent'/>" +
                             variable("dependent", "<metaMatrix id='net'/>", "y");
    std::string linear;
    // Graph ids are lower case, x1 to x10, and the model names its variables in upper case. The
    // comma precedes every name but the first, so the list reads X1,X2 and so on up to X10.
    for (int k = 1; k <= kVariables; ++k) {
        parameters += variable("independent", "<eachMetaMatrix/>", "x" + std::to_string(k));
        linear += (k > 1 ? "," : "") + std::string("X") + std::to_string(k);
    }
    parameters += "<doYPermutationRegression/><numberOfPermutations>100</numberOfPermutations><regressionModels>"
                  "<model linearVars='" + linear + "' quadraticVars='' allCombinations='true'/></regressionModels>";
    return "<script><input/><output><reports><report id='qap' filename='bench_qap'><formats><format>xml</format>"
           "</formats><parameters>" +
           parameters + "</parameters></report></reports></output></script>";
}

// About 5 % of the off-diagonal cells set to 1 .. 5 in each graph.
CReport::Network network()
{
    CReport::Network net;
    net.id = "net";
    const kvr::NodeSetID agents(kvr::NodeSetType("agent"), "agent");
    net.addNodeSet(agents, kNodes);
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> coin(0, 1);
    // Index 0 becomes y, the dependent, and 1 to 10 become x1 to x10. These ids, and the network
    // id net, must match those written by scriptText. Each graph gets about 100 * 99 * 0.05 = 495
    // links, drawn independently, so y has no built-in relation to the others.
    for (int k = 0; k <= kVariables; ++k) {
        auto graph = net.addGraph(kvr::GraphID(agents, agents, k == 0 ? "y" : "x" + std::to_string(k)));
        for (int i = 0; i < kNodes; ++i)
            for (int j = 0; j < kNodes; ++j)
                if (i != j && coin(rng) < 0.05) graph->setEdge(i, j, 1.0f + static_cast<float>(rng() % 5));
        graph->matrixProperties.diagonal = false;
    }
    return net;
}

void BM_QapReportCloseAllCombinations(benchmark::State& state)
{
    std::ostringstream logText;
    velk::utils::OutStream log(logText);
    CVelkScript script(log);
    script.setMeasures(catalogue().measures);
    TiXmlDocument document;
    document.Parse(scriptText().c_str());
    script.parse(document);
    const CReport::Network input = network();
    // Declared outside the loop because each report keeps a pointer to it; the report is destroyed
    // before the manager is cleared for the next iteration.
    velk::StreamManager manager;
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration needs its own report, opened and fed with the network while the clock is
        // stopped, so that only close is timed.
        auto report = std::make_unique<CReportQap>(catalogue(), script);
        report->streamManager = &manager;
        report->open();
        {
            // The inner block destroys the cache before timing resumes, so its teardown is not
            // charged to close, and close runs without it.
            CNetCache cache(catalogue(), input);
            report->append(cache);
        }
        state.ResumeTiming();
        report->close();
        benchmark::DoNotOptimize(report->getModelResults().data());
        state.PauseTiming();
        // Guards the meaning of the timing: a script that selected fewer models would look fast
        // without doing the work.
        if (report->getModelResults().size() != 1023u) state.SkipWithError("not every model was fitted");
        report.reset();
        manager.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QapReportCloseAllCombinations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
