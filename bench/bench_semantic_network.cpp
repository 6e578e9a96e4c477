// The semantic-network comparison report over 100 generated text networks
// of 300 concepts each (drawn from a 3,000-word vocabulary with a Zipf-like
// skew, 600 concept-concept links each), with central networks at 25, 50
// and 75 percent, once without and once with the pairwise Hamming
// distances. The networks are written as DyNetML files first, since the
// report walks its inputs again through the script loader when it closes.
// One iteration is the whole report on the large-scale road: open, one
// append per network the loader hands out, close (the multi-network HTML and
// text documents with their child pages, the CSV tables and the DyNetML
// central networks). The process's peak resident size is reported (VmHWM).

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench_support.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/semantic_network/velkreports_semantic_network.h"
#include "velk/script/velk_script.h"
#include "velk/script/velk_script_loader.h"

namespace {

constexpr int kSnbNetworks = 100;
constexpr int kSnbConcepts = 300;
constexpr int kSnbVocabulary = 3000;
constexpr int kSnbLinks = 600;

using SnbNetwork = CReport::Network;

// The networks on disk and the catalogue, built once.
struct SnbFiles {
    SnbFiles()
    {
        TiXmlDocument measures(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!measures.LoadFile()) std::abort();
        catalogue.parse(measures, CMeasureScript::ParseMask());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);

        const kvr::NodeSetID concept(kvr::NodeSetType("knowledge"), "Concept");
        const kvr::GraphID semantic(concept, concept, "Semantic Network");
        std::mt19937 random(76);
        std::vector<double> weights(kSnbVocabulary);
        for (int w = 0; w < kSnbVocabulary; ++w) weights[w] = 1.0 / std::pow(w + 1.0, 0.8);
        std::discrete_distribution<int> word(weights.begin(), weights.end());
        std::uniform_int_distribution<int> pick(0, kSnbConcepts - 1);
        for (int n = 0; n < kSnbNetworks; ++n) {
            std::unordered_set<int> chosen;
            std::vector<int> words;
            while (static_cast<int>(words.size()) < kSnbConcepts) {
                const int w = word(random);
                if (chosen.insert(w).second) words.push_back(w);
            }
            SnbNetwork network;
            network.id = "text" + std::to_string(n);
            CNodeSet concepts(concept, kSnbConcepts);
            for (int i = 0; i < kSnbConcepts; ++i) concepts.setNodeId(i, "word" + std::to_string(words[i]));
            network.addNodeSet(concepts);
            auto nodes = network.getNodeSet(concept, true);
            for (int i = 0; i < kSnbConcepts; ++i) {
                nodes->addNodeAttribute(i, CAttribute("frequency", AttributeType::NUMBER, true, CData(1.0)));
                nodes->addNodeAttribute(
                    i, CAttribute("frequency_distinct", AttributeType::NUMBER, true, CData(1.0)));
            }
            auto graph = network.addGraph(semantic);
            for (int link = 0; link < kSnbLinks; ++link) {
                const int from = pick(random);
                const int to = pick(random);
                if (from != to) graph->setEdge(from, to, 1);
            }
            const std::string file = folder + "/" + network.id + ".xml";
            network.save(file, kvr::DYNETML);
            input += "<metaMatrix id='" + network.id + "' filename='" + file + "'/>";
        }
    }

    const std::string folder = "/tmp/velk_bench_semantic_network";
    CMeasureScript catalogue;
    std::string input;
};

void snbRun(benchmark::State& state, bool hamming)
{
    static SnbFiles files;
    const std::string xml =
        "<script><input>" + files.input + "</input><output><reports><report id='semanticNetwork' filename='" +
        files.folder +
        "/sn'><formats><format>html</format><format>text</format><format>csv</format>"
        "<format>dynetml</format></formats><parameters><semanticAnalysis>"
        "<conceptNodeset type='knowledge' id='Concept'/><semanticSharedDocumentGraph id='Semantic Network'/>"
        "</semanticAnalysis><centralGraphs><centralGraph value='25'/><centralGraph value='50'/>"
        "<centralGraph value='75'/></centralGraphs>" +
        std::string(hamming ? "<computeHammingDistances/>" : "") +
        "</parameters></report></reports></output></script>";
    TiXmlDocument document;
    document.Parse(xml.c_str());
    if (document.Error()) std::abort();
    std::ostringstream logText;
    std::ostringstream console;
    velk::utils::OutStream log(logText);
    CVelkScript script(log);
    script.setMeasures(files.catalogue.measures);
    std::streambuf* old = std::cout.rdbuf(console.rdbuf());
    script.parse(document);
    std::cout.rdbuf(old);

    std::size_t unionConcepts = 0;
    std::size_t centralConcepts = 0;
    for (auto _ : state) {
        velk::StreamManager manager;
        CVelkScriptLoader loader(files.catalogue, script);
        CReportSemanticNetwork report(files.catalogue, script);
        report.streamManager = &manager;
        report.scriptLoader = &loader;
        report.open();
        for (CNetCache* cache = loader.getFirst(); cache != nullptr; cache = loader.getNext())
            report.append(*cache);
        report.close();
        manager.clear();
        unionConcepts = static_cast<std::size_t>(report.unionSummary.numberOfConcepts);
        centralConcepts = static_cast<std::size_t>(report.centralNetworkSummaries.front().numberOfConcepts);
    }
    state.counters["peak_rss_MB"] = bench::peakMegabytes();
    state.counters["union_concepts"] = static_cast<double>(unionConcepts);
    state.counters["central25_concepts"] = static_cast<double>(centralConcepts);
}

void BM_SemanticNetworkReport(benchmark::State& state)
{
    snbRun(state, false);
}
void BM_SemanticNetworkReportWithHamming(benchmark::State& state)
{
    snbRun(state, true);
}

}  // namespace

BENCHMARK(BM_SemanticNetworkReport)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SemanticNetworkReportWithHamming)->Iterations(1)->Unit(benchmark::kSecond);
