// The text-report base and the content-analysis pages over 2,000 generated
// text networks of 300 concepts each, drawn from a 20,000-word vocabulary
// with a Zipf-like skew, each with 600 concept-concept links. One iteration
// is the whole report on the large-scale road: open, one append per network
// (the view, the running union and intersection, the frequency totals),
// close (the HTML, text and CSV pages). The networks are built beforehand;
// the process's peak resident size is reported as a counter (VmHWM), with
// the peak once the networks were built. No asset folder is given, so the
// pages' scripts are not copied next to them (the page text is all written).

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "kelvra/streams/stream_manager.h"
#include "velk/attributes/attributes.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/text/velkreports_content_analysis.h"
#include "velk/script/velk_script.h"
#include "velk/script/velk_script_loader.h"
#include "bench_support.h"

namespace {

constexpr int kNetworks = 2000;
constexpr int kConcepts = 300;
constexpr int kVocabulary = 20000;
constexpr int kLinks = 600;

const kvr::NodeSetID kCaConcept(kvr::NodeSetType("knowledge"), "Concept");
const kvr::NodeSetID kCaAuthor(kvr::NodeSetType("agent"), "Author");
const kvr::GraphID kCaSemantic(kCaConcept, kCaConcept, "Sem");

using Network = CReport::Network;

// The report needs the number of networks the script loads.
class BenchLoader : public CVelkScriptLoader {
public:
    BenchLoader(const CMeasureScript& catalogue, int count) : CVelkScriptLoader(catalogue), count(count) {}
    int getNetworkCount() const override { return count; }
    int count;
};

struct CaSetup {
    CaSetup() : log(logText), script(log)
    {
        TiXmlDocument measures(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!measures.LoadFile()) std::abort();
        catalogue.parse(measures, CMeasureScript::ParseMask());
        std::filesystem::create_directories(folder);
        const std::string xml =
            "<script><input/><output><reports><report id='contentAnalysis' filename='" + folder +
            "/ca'><formats><format>html</format><format>text</format><format>csv</format></formats>"
            "<parameters><semanticAnalysis><conceptNodeset type='knowledge' id='Concept'/>"
            "<authorNodeset type='agent' id='Author'/><semanticSharedDocumentGraph id='Sem'/>"
            "</semanticAnalysis></parameters></report></reports></output></script>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        if (document.Error()) std::abort();
        script.setMeasures(catalogue.measures);
        std::streambuf* old = std::cout.rdbuf(console.rdbuf());
        script.parse(document);
        std::cout.rdbuf(old);

        std::mt19937 random(74);
        // Zipf-like word choice: a few words are in most texts.
        std::vector<double> weights(kVocabulary);
        for (int w = 0; w < kVocabulary; ++w) weights[w] = 1.0 / std::pow(w + 1.0, 0.8);
        std::discrete_distribution<int> word(weights.begin(), weights.end());
        std::uniform_int_distribution<int> pick(0, kConcepts - 1);
        std::uniform_int_distribution<int> count(1, 50);
        networks.reserve(kNetworks);
        for (int n = 0; n < kNetworks; ++n) {
            std::unordered_set<int> chosen;
            std::vector<int> words;
            while (static_cast<int>(words.size()) < kConcepts) {
                const int w = word(random);
                if (chosen.insert(w).second) words.push_back(w);
            }
            Network network;
            network.id = "text" + std::to_string(n);
            CNodeSet concepts(kCaConcept, kConcepts);
            for (int i = 0; i < kConcepts; ++i) concepts.setNodeId(i, "word" + std::to_string(words[i]));
            network.addNodeSet(concepts);
            CNodeSet authors(kCaAuthor, 1);
            authors.setNodeId(0, "writer" + std::to_string(n % 50));
            network.addNodeSet(authors);
            auto nodes = network.getNodeSet(kCaConcept, true);
            for (int i = 0; i < kConcepts; ++i) {
                nodes->addNodeAttribute(i, CAttribute("frequency", AttributeType::NUMBER, true,
                                                      CData(double(count(random)))));
                nodes->addNodeAttribute(i, CAttribute("frequency_distinct", AttributeType::NUMBER, true,
                                                      CData(1.0)));
            }
            auto graph = network.addGraph(kCaSemantic, kConcepts, kConcepts);
            for (int link = 0; link < kLinks; ++link) graph->setEdge(pick(random), pick(random), 1);
            networks.push_back(std::move(network));
        }
    }

    const std::string folder = "/tmp/velk_bench_content_analysis";
    CMeasureScript catalogue;
    std::ostringstream logText;
    std::ostringstream console;
    velk::utils::OutStream log;
    CVelkScript script;
    std::vector<Network> networks;
};

void BM_ContentAnalysisReport(benchmark::State& state)
{
    static CaSetup setup;
    const double before = bench::peakMegabytes();
    std::size_t unionConcepts = 0;
    std::size_t pageBytes = 0;
    for (auto _ : state) {
        velk::StreamManager manager;
        BenchLoader loader(setup.catalogue, kNetworks);
        CReportContentAnalysis report(setup.catalogue, setup.script);
        report.streamManager = &manager;
        report.scriptLoader = &loader;
        report.open();
        for (const Network& network : setup.networks) {
            CNetCache cache(setup.catalogue, network);
            report.append(cache);
        }
        report.close();
        manager.clear();
        unionConcepts = report.totalFrequencies.frequencies.size();
    }
    for (const auto& entry : std::filesystem::directory_iterator(setup.folder))
        if (entry.is_regular_file()) pageBytes += entry.file_size();
    state.counters["peak_rss_MB"] = bench::peakMegabytes();
    state.counters["setup_peak_rss_MB"] = before;
    state.counters["total_concepts"] = static_cast<double>(unionConcepts);
    state.counters["pages_MB"] = static_cast<double>(pageBytes) / (1024.0 * 1024.0);
}

}  // namespace

BENCHMARK(BM_ContentAnalysisReport)->Iterations(1)->Unit(benchmark::kSecond);
