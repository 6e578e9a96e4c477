// The store order of a request that completes to several keys (one per
// agent node set) does not depend on the threads: computed one key at a
// time on the calling thread and concurrently on all processors, twenty
// times each, the store's first match for the request, the measure file and
// the ranked report table are the same every time. The first node set's
// graph is much larger than the second's, so that concurrently its key
// usually ends last although key completion gives it first.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../driver/driver_test_support.h"
#include "../reports/framework/ranked_entity_support.h"
#include "kelvra/progress.h"
#include "velk/driver/measure_files.h"
#include "velk/netcache/net_cache.h"

namespace {

using Network = INetCache::Network;

kvr::NodeSetID agentSet(const std::string& id) { return kvr::NodeSetID(kvr::NodeSetType("agent"), id); }

// Agent node sets "big" (3000 nodes, a ring with chords) and "small" (4
// nodes, a path), each with its own square graph, "big" first.
Network twoAgentSets()
{
    Network network;
    network.id = "n";
    const int big = 3000;
    network.addNodeSet(agentSet("big"), big);
    network.addNodeSet(agentSet("small"), 4);
    auto ring = network.addGraph(kvr::GraphID(agentSet("big"), agentSet("big"), "bigGraph"), big, big);
    for (int i = 0; i < big; ++i) {
        ring->setEdge(i, (i + 1) % big, 1);
        for (int step : {7, 31, 97}) ring->setEdge(i, (i * step + 3) % big, 1);
    }
    auto path = network.addGraph(kvr::GraphID(agentSet("small"), agentSet("small"), "smallGraph"), 4, 4);
    for (int i = 0; i < 3; ++i) path->setEdge(i, i + 1, 1);
    return network;
}

std::string inputOf(const MeasureKey& key)
{
    std::string text;
    for (const auto& graph : key.input.graphs) text += graph.id + ";";
    for (const auto& nodeset : key.input.nodesets) text += nodeset.id + ";";
    return text;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios_base::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    std::string groupOrder;  // the inputs of the measure's group, in store order
    std::string firstMatch;  // the input the store answers for the request
    std::string measureFile;
    std::string rankedTable;
};

class StoreOrder : public report_test::ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        parseScript(probeXml({"html"}), "", "<measures><measure id='" + id + "'/></measures>");
    }

    Outcome run(bool allThreads)
    {
        CNetCache cache(catalogue, network);
        std::ostringstream sink;
        velk::CProgress progress(&sink);
        const std::vector<MeasureKey> request = {key};
        if (allThreads)
            EXPECT_TRUE(cache.getOrComputeMeasuresInParallel(request, false, progress));
        else
            EXPECT_TRUE(cache.getOrComputeMeasures(request, false, progress));

        Outcome out;
        const MeasureStore& store = cache.getMeasureCache().store;
        for (auto it = store.begin(id); it != store.end(id); ++it) out.groupOrder += inputOf(it->first) + " ";
        const auto first = store.find(key.id, key.input);
        if (first != store.end(id)) out.firstMatch = inputOf(first->first);

        const std::string file = this->out("values.csv");
        std::remove(file.c_str());
        CVelkScript::Measure measure;
        measure.id = id;
        measure.input = key.input;
        CVelkScript::Measure::Output output;
        output.level = velk::Measure::NODE_LEVEL;
        output.fileName = file;
        output.fileType = kvr::CSV;
        measure.outputs.push_back(output);
        CVelkScript::Measures measures;
        measures.insert(measure);
        driver_test::RecordingOutput recording;
        velk::driver::saveMeasures(recording, measures, cache);
        out.measureFile = slurp(file);

        ranked_test::RankedProbe report(catalogue, *script);
        report.streamManager = &manager;
        report.setReportId("probe");
        report.maxRank = 10;
        NetCachePointerVecT<CNetCache> caches;
        caches.push_back(&cache);
        ranked_test::Html html;
        EXPECT_TRUE(report.printRankedMeasure("Title", "Description", true, true, caches, key, html.out));
        out.rankedTable = html.text();
        return out;
    }

    const std::string id = "totalDegreeCentrality";
    const MeasureKey key{id, kvr::NodeSetID(kvr::NodeSetType("agent"))};
    const Network network = twoAgentSets();
};

}  // namespace

TEST_F(StoreOrder, SameStoreFileAndTableOnOneThreadAndOnAll)
{
    const Outcome expected = run(false);
    // Key completion gives the big node set's key first; that is the store
    // order, the first match and the table's values. The measure file
    // writes the key with the smallest input ("big").
    EXPECT_EQ(expected.groupOrder, "big; small; ");
    EXPECT_EQ(expected.firstMatch, "big;");
    EXPECT_FALSE(expected.measureFile.empty());
    EXPECT_NE(expected.rankedTable.find("<table"), std::string::npos);
    for (int i = 0; i < 20; ++i) {
        for (bool allThreads : {false, true}) {
            const Outcome got = run(allThreads);
            EXPECT_EQ(got.groupOrder, expected.groupOrder) << "run " << i << " all threads " << allThreads;
            EXPECT_EQ(got.firstMatch, expected.firstMatch) << "run " << i << " all threads " << allThreads;
            EXPECT_EQ(got.measureFile, expected.measureFile) << "run " << i << " all threads " << allThreads;
            EXPECT_EQ(got.rankedTable, expected.rankedTable) << "run " << i << " all threads " << allThreads;
        }
    }
}
