// The ego-network report on a random meta-network of 10^4 agents and
// 5·10^4 agent links plus 500 knowledge items: 1,000 egos of radius 2
// chosen by an attribute value, two analysis graphs (the agent links and
// agent x knowledge) and two analysis attributes (one categorical, one
// continuous). One iteration extracts and measures every ego network (the
// report's init for the network); the time per ego is the iteration time
// divided by the "egos" counter. The peak resident size is reported too.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "bench_support.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/egonet/velkreports_egonet.h"
#include "velk/script/velk_script.h"

namespace {

constexpr int kEgbAgents = 10000;
constexpr int kEgbLinks = 50000;
constexpr int kEgbKnowledge = 500;
// The agents are divided by this number to get the stride between egos, 10000 / 1000 = 10. It must
// not exceed kEgbAgents, or the stride becomes 0 and the modulo is undefined; it should divide it
// evenly for the count of egos to be exact.
constexpr int kEgbEgos = 1000;

using Network = CReport::Network;

const kvr::NodeSetID kEgbAgentSet(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID kEgbKnowledgeSet(kvr::NodeSetType("knowledge"), "knowledge");

// Holds everything the benchmark needs: the measure catalogue, the parsed script and the cache of
// the generated network. The order of the members matters, because they are constructed in order
// of declaration: logText before the log that writes to it, and log before the script that takes
// it.
struct EgbSetup {
    EgbSetup() : log(logText), script(log)
    {
        TiXmlDocument catalogueFile(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!catalogueFile.LoadFile()) {
            std::cerr << "cannot read the measure catalogue\n";
            std::abort();
        }
        catalogue.parse(catalogueFile, CMeasureScript::ParseMask());
        // The script refers to the network by name only. The node set "agent", the attributes
        // "selected", "team" and "age" and the graphs "links" and "knows" must be spelled as in
        // the generation code below, and 'yes' must be the value given to the egos.
        const std::string xml =
            "<script><input/><output><reports><report id='egonet' filename='/tmp/velk_bench_egonet'>"
            "<formats><format>text</format></formats><parameters>"
            "<egoAttribute nodesetId='agent' id='selected' value='yes'/>"
            "<options radius='2' useInEdges='true' useOutEdges='true'/>"
            "<analysisAttribute nodesetId='agent' id='team' type='categoryText'/>"
            "<analysisAttribute nodesetId='agent' id='age' type='number'/>"
            "<analysisGraph id='links'/><analysisGraph id='knows'/>"
            "</parameters></report></reports></output></script>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        if (document.Error()) std::abort();
        // The script receives the measures before it is parsed, so the catalogue has to be loaded
        // first.
        script.setMeasures(catalogue.measures);
        // What parsing prints goes to a string instead of the benchmark's report. The old buffer
        // must be put back afterwards, or later output to std::cout would vanish into that string
        // too.
        std::streambuf* old = std::cout.rdbuf(console.rdbuf());
        script.parse(document);
        std::cout.rdbuf(old);

        Network network;
        network.id = "random";
        CNodeSet agents(kEgbAgentSet, kEgbAgents);
        for (int i = 0; i < kEgbAgents; ++i) agents.setNodeId(i, "a" + std::to_string(i));
        network.addNodeSet(agents);
        CNodeSet knowledge(kEgbKnowledgeSet, kEgbKnowledge);
        for (int i = 0; i < kEgbKnowledge; ++i) knowledge.setNodeId(i, "k" + std::to_string(i));
        network.addNodeSet(knowledge);
        std::mt19937 random(89);
        std::uniform_int_distribution<int> agent(0, kEgbAgents - 1);
        std::uniform_int_distribution<int> item(0, kEgbKnowledge - 1);
        auto links = network.addGraph(kvr::GraphID(kEgbAgentSet, kEgbAgentSet, "links"), kEgbAgents, kEgbAgents);
        std::set<std::pair<int, int> > seen;
        // Only a new pair of two different agents adds a link, so the loop ends with exactly
        // kEgbLinks. Pairs are directed: (3, 7) and (7, 3) are two links. An agent has on average
        // 5 outgoing and 5 incoming links, and as the script follows both directions, an ego of
        // radius 2 reaches about 10 + 100 = 110 others.
        while (static_cast<int>(seen.size()) < kEgbLinks) {
            const int a = agent(random);
            const int b = agent(random);
            if (a != b && seen.insert({a, b}).second) links->setEdge(a, b, 1);
        }
        auto knows =
            network.addGraph(kvr::GraphID(kEgbAgentSet, kEgbKnowledgeSet, "knows"), kEgbAgents, kEgbKnowledge);
        // The three draws may hit the same item, which sets the same cell again, so an agent knows
        // one to three items.
        for (int a = 0; a < kEgbAgents; ++a)
            for (int k = 0; k < 3; ++k) knows->setEdge(a, item(random), 1);
        // The attributes are added through the network's node set, not the local variable used to
        // build it, so that the cache made from the network below has them.
        auto nodes = network.getNodeSet(kEgbAgentSet, true);
        auto selected = nodes->nodeAttributes.getOrCreate(
            AttributeInfo(kvr::string_lowercase("selected"), AttributeType::CATEGORY_TEXT, true));
        auto team = nodes->nodeAttributes.getOrCreate(
            AttributeInfo(kvr::string_lowercase("team"), AttributeType::CATEGORY_TEXT, true));
        auto age = nodes->nodeAttributes.getOrCreate(
            AttributeInfo(kvr::string_lowercase("age"), AttributeType::NUMBER, true));
        for (int i = 0; i < kEgbAgents; ++i) {
            // Every tenth agent is an ego.
            selected->second.addValue(i, CData(std::string(i % (kEgbAgents / kEgbEgos) == 0 ? "yes" : "no")));
            // Seven teams, t0 to t6. The ego stride of 10 shares no factor with 7, so the egos
            // fall into all of them: agent 10 is in t3, agent 20 in t6.
            team->second.addValue(i, CData("t" + std::to_string(i % 7)));
            // Ages run from 20 to 59 over all agents, but the egos, being multiples of 10, only
            // get 20, 30, 40 or 50.
            age->second.addValue(i, CData(20.0 + i % 40));
        }
        // Comes last, once the graphs and attributes are complete.
        cache = std::make_unique<CNetCache>(catalogue, network);
    }

    CMeasureScript catalogue;
    std::ostringstream logText;
    std::ostringstream console;
    velk::utils::OutStream log;
    CVelkScript script;
    velk::StreamManager manager;
    std::unique_ptr<CNetCache> cache;
};

// The setup is static and made before the loop, so generating the network and parsing the script
// are not timed. Each iteration uses a new report, so no ego networks are carried over.
void BM_EgonetExtractAndMeasure(benchmark::State& state)
{
    static EgbSetup setup;
    std::size_t egos = 0;
    for (auto _ : state) {
        CReportEgoNet report(setup.catalogue, setup.script);
        // The id must equal the report's id in the script, and it is set before parseParameters
        // reads the parameters. init comes after both, as it needs the egos, graphs and attributes
        // they name.
        report.setReportId("egonet");
        report.streamManager = &setup.manager;
        report.parseParameters();
        report.init(*setup.cache);
        egos = report.identities.size();
        benchmark::DoNotOptimize(report.measures.egonetMeasures.data());
    }
    // Should show 1,000, one for each agent marked "yes"; another number means that the script and
    // the generated attributes no longer match.
    state.counters["egos"] = static_cast<double>(egos);
    state.counters["peak_rss_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_EgonetExtractAndMeasure)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
