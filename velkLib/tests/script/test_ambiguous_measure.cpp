// velk::script::isAmbiguousMeasure: whether a measure request leaves its
// graph open while a network holds several graphs of one graph type that
// the catalogue allows for the measure. A table of hand-made catalogue
// entries and networks; each expected answer follows from the
// input type of the entry and the graphs listed in the case.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "velk/measures/measure_script.h"
#include "velk/script/velk_script.h"

namespace {

using Network = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

kvr::NodeSetID nodeset(const std::string& id, const char* type) { return kvr::NodeSetID(kvr::NodeSetType(type), id); }

// A graph: id, source node set (id, type), target node set (id, type).
struct GraphSpec {
    const char* id;
    const char* source;
    const char* sourceType;
    const char* target;
    const char* targetType;
};

// Every node set the graphs use (3 nodes each), then the graphs.
Network makeNetwork(const std::vector<GraphSpec>& graphs)
{
    Network network;
    network.id = "net";
    for (const GraphSpec& g : graphs)
        for (const auto& [id, type] : {std::make_pair(g.source, g.sourceType), std::make_pair(g.target, g.targetType)})
            if (network.getNodeSet(nodeset(id, type), false) == network.nodeSets.end())
                network.addNodeSet(nodeset(id, type), 3);
    for (const GraphSpec& g : graphs)
        network.addGraph(kvr::GraphID(nodeset(g.source, g.sourceType), nodeset(g.target, g.targetType), g.id), 3, 3);
    return network;
}

velk::Measure entry(const std::string& id, velk::Measure::EInputType type, const std::vector<kvr::GraphID>& graphs = {})
{
    velk::Measure measure(id);
    measure.inputType = type;
    for (const kvr::GraphID& graph : graphs) measure.input.graphs.insert(graph);
    return measure;
}

kvr::GraphID pattern(const char* source, const char* target)
{
    return kvr::GraphID(kvr::NodeSetType(source), kvr::NodeSetType(target), "");
}

CMeasureScript makeCatalogue()
{
    CMeasureScript catalogue;
    catalogue.measures.insert(entry("sq", velk::Measure::square));
    catalogue.measures.insert(entry("rect", velk::Measure::rectangle));
    catalogue.measures.insert(entry("single", velk::Measure::singleCell, {pattern("agent", "agent")}));
    catalogue.measures.insert(entry("multi", velk::Measure::multiCell, {pattern("agent", "task")}));
    catalogue.measures.insert(entry("whole", velk::Measure::overall));
    catalogue.measures.insert(entry("sizes", velk::Measure::nodeset));
    return catalogue;
}

const GraphSpec kFriends{"friends", "agent", "agent", "agent", "agent"};
const GraphSpec kAdvice{"advice", "agent", "agent", "agent", "agent"};
const GraphSpec kAssign1{"assign1", "agent", "agent", "task", "task"};
const GraphSpec kAssign2{"assign2", "agent", "agent", "task", "task"};
// One-mode agent graph over a second agent node set: another graph type.
const GraphSpec kOtherAgents{"others", "crew", "agent", "crew", "agent"};

struct Case {
    const char* name;
    velk::Measure request;
    std::vector<GraphSpec> graphs;
    bool ambiguous;
};

}  // namespace

TEST(AmbiguousMeasure, UnknownIdThrowsItsMessage)
{
    const CMeasureScript catalogue = makeCatalogue();
    try {
        velk::script::isAmbiguousMeasure(catalogue, velk::Measure("noSuch"), makeNetwork({kFriends, kAdvice}));
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& error) {
        EXPECT_STREQ(error.what(), "Invalid measure id: noSuch");
    }
}

TEST(AmbiguousMeasure, TableOfCases)
{
    const CMeasureScript catalogue = makeCatalogue();
    const std::vector<Case> cases{
        {"one matching graph", velk::Measure("sq"), {kFriends, kAssign1}, false},
        {"two of one type", velk::Measure("sq"), {kFriends, kAdvice}, true},
        {"input naming its graph", velk::Measure("sq", kvr::GraphID(kvr::MMP, "friends")), {kFriends, kAdvice}, false},
        {"square, two two-mode graphs of one type", velk::Measure("sq"), {kAssign1, kAssign2}, false},
        {"rectangle, the same two graphs", velk::Measure("rect"), {kAssign1, kAssign2}, true},
        {"overall", velk::Measure("whole"), {kFriends, kAdvice}, false},
        {"node set", velk::Measure("sizes"), {kFriends, kAdvice}, false},
        {"no graph at all", velk::Measure("rect"), {}, false},
        // Two one-mode agent graphs over different node sets differ in type.
        {"two types, one graph each", velk::Measure("sq"), {kFriends, kOtherAgents}, false},
        // Single- and multi-cell entries take the graphs their patterns match.
        {"single cell, two matches", velk::Measure("single"), {kFriends, kAdvice, kAssign1}, true},
        {"single cell, no second match", velk::Measure("single"), {kFriends, kAssign1, kAssign2}, false},
        {"multi cell, two matches", velk::Measure("multi"), {kFriends, kAssign1, kAssign2}, true},
        // A graph-type pattern in the request narrows the candidates.
        {"pattern matching two", velk::Measure("rect", pattern("agent", "agent")), {kFriends, kAdvice, kAssign1}, true},
        {"pattern matching one", velk::Measure("rect", pattern("agent", "task")), {kFriends, kAdvice, kAssign1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(velk::script::isAmbiguousMeasure(catalogue, c.request, makeNetwork(c.graphs)), c.ambiguous);
    }
}
