/*
 * Computes one measure key by offering it to a fixed chain of stages. computeMeasure builds a
 * ComputerNetMeasures over the cached network, hands it the key's graphs and the thread count,
 * checks the input, and then asks stage after stage until one answers something other than
 * NotMine. The stages defined here recognise their ids by a list and often store several related
 * measures from one pass. setOutputTypeAndLevel labels the values. After a failed stage the reason
 * is sought first in net and then in the shape of the input graph.
 */
#include "velk/compute/measure_computer_main.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include "kelvra/algorithms/components.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/refusal_reasons.h"
#include "kelvra/measures/similarity.h"
#include "velk/compute/computer_net_measures.h"
#include "velk/compute/measure_computer_main_graph.h"
#include "velk/compute/measure_computer_main_nodes.h"
#include "velk/measures/measure_ids.h"

namespace ids = velk::measure_ids;

namespace {

using velk::measure_computer_main::findGraph;
using velk::measure_computer_main::inputGraph;
using velk::measure_computer_main::isIn;

using Floats = std::vector<float>;
using Facade = CNetMeasuresT<INetCache::Network>;

MeasureValue scalarValue(float scalar)
{
    MeasureValue value;
    value.graphLevel = scalar;
    return value;
}

// The congruence pairs: a node-level id and its organisation-level id, both
// from one facade call.
struct CongruenceRow {
    std::string_view nodeId;
    std::string_view orgId;
    bool (Facade::*compute)(Floats&, float&) const;
};

// The table ties both ids of a pair to one facade method; setMultiLevel searches it for either, so
// a new pair needs a row here as well as its ids in MULTI_LEVEL.
const CongruenceRow CONGRUENCE_ROWS[] = {
    {"congruenceAgentKnowledgeNeeds", "congruenceOrgAgentKnowledgeNeeds", &Facade::congruenceAgentKnowledgeNeeds},
    {"congruenceAgentResourceNeeds", "congruenceOrgAgentResourceNeeds", &Facade::congruenceAgentResourceNeeds},
    {"congruenceAgentKnowledgeWaste", "congruenceOrgAgentKnowledgeWaste", &Facade::congruenceAgentKnowledgeWaste},
    {"congruenceAgentResourceWaste", "congruenceOrgAgentResourceWaste", &Facade::congruenceAgentResourceWaste},
    {"congruenceTaskKnowledgeNeeds", "congruenceOrgTaskKnowledgeNeeds", &Facade::congruenceTaskKnowledgeNeeds},
    {"congruenceTaskResourceNeeds", "congruenceOrgTaskResourceNeeds", &Facade::congruenceTaskResourceNeeds},
    {"congruenceTaskKnowledgeWaste", "congruenceOrgTaskKnowledgeWaste", &Facade::congruenceTaskKnowledgeWaste},
    {"congruenceTaskResourceWaste", "congruenceOrgTaskResourceWaste", &Facade::congruenceTaskResourceWaste},
};

// The pairwise row comparisons of the correlation stage's dyad mode.
struct CorrelationGraphRow {
    std::string_view id;
    bool (Facade::*compute)(const kvr::GraphID&, Facade::Graph&) const;
};

const CorrelationGraphRow CORRELATION_GRAPH_ROWS[] = {
    {"correlationSimilarity", &Facade::correlationSimilarity},
    {"correlationResemblance", &Facade::correlationResemblance},
    {"correlationDistinctiveness", &Facade::correlationDistinctiveness},
    {"correlationExpertise", &Facade::correlationExpertise},
    {"correlationCosineSimilarity", &Facade::correlationCosineSimilarity},
    {"correlationPearson", &Facade::correlationPearson},
};

// Why a key has no value when its computation did not say: the shape of its
// input graph (an empty node set; rows and columns that are not one node
// set; a single node, which leaves nothing to compare a node with), or
// empty when the graph shows nothing wrong.
std::string inputGraphFault(const ComputerNetMeasures& net, const MeasureKey& key)
{
    if (key.input.graphs.empty()) return std::string();
    INetCache::GraphsConstIterator graph;
    if (!net.getGraph(net.getNetwork(), inputGraph(key), graph)) return net.refusal();
    // The order matters: an empty node set is reported before the shape, and a single node only
    // for a graph on one node set. So 0 x 3 is called empty, 1 agent x 3 tasks not square, and 1 x
    // 1 agents a graph with only one node.
    const bool noRows = graph->rows() == 0;
    const bool noColumns = graph->cols() == 0;
    if (noRows || noColumns) return kvr::refusals::emptyNodeset(graph->id.type, noRows, noColumns);
    if (!graph->unimodal()) return kvr::refusals::notSquare(graph->id.type);
    if (graph->rows() == 1) return "the graph has only one node";
    return std::string();
}

void reportOutOfMemory(const std::string& id)
{
    std::cout << "Out-of-memory exception: " << id << " measure was not computed." << std::endl;
}

}  // namespace

namespace velk {
namespace measure_computer_main {

// With several graphs this is the first in the order of the set, not the first one requested.
// Without graphs it is an id with empty types and empty text.
kvr::GraphID inputGraph(const MeasureKey& key)
{
    if (key.input.graphs.empty())
        return kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase());
    return *key.input.graphs.begin();
}

// found points into the network behind net and must not outlive it. On false it is either
// untouched, for an invalid id, or the end iterator, so it must not be dereferenced.
bool findGraph(const MeasureComputer::NetMeasures& net, const kvr::GraphID& id,
               INetCache::GraphsConstIterator& found)
{
    if (!id.checkValid(false)) return false;
    found = net.getNetwork().getGraph(id, false);
    return found != net.getNetwork().graphs.end();
}

// Zero graphs pass as well. The refusal is left in net, where computeMeasure picks it up once the
// stage answers Failed.
bool takesOneGraph(const MeasureComputer::NetMeasures& net, const MeasureKey& key)
{
    if (key.input.graphs.size() <= 1) return true;
    net.refuse("the measure takes one graph, and " + std::to_string(key.input.graphs.size()) + " were given");
    return false;
}

bool contains(const MeasureKey& key, const std::string& text)
{
    return key.id.find(text) != std::string::npos;
}

// Only the start of the id is compared, and an id shorter than the prefix simply does not match.
// Any other id throws, so a caller has to check the id first or be ready for kvr_exception.
int degreeType(const std::string& id)
{
    if (id.compare(0, 3, "row") == 0) return kvr::graphmeasures::DEGREE_ROW;
    if (id.compare(0, 6, "column") == 0) return kvr::graphmeasures::DEGREE_COLUMN;
    throw kvr_exception("Measure id does not begin with row or column.");
}

}  // namespace measure_computer_main
}  // namespace velk

MeasureComputerMain::MeasureComputerMain(const MeasureSet& measures_) : MeasureComputer(measures_) {}

int MeasureComputerMain::createDerivedData(INetCache&, const MeasureKey&)
{
    return NotMine;
}

int MeasureComputerMain::computeMeasure(const INetCache& cache, const MeasureKey& key, Result& result) const
{
    result.clear();
    result.refusal.clear();
    if (findMeasure(key.id) == nullptr) return NotMine;
    try {
        ComputerNetMeasures net(cache.net());
        net.useGraphIndex(cache.getGraphIndex());
        logComputationStarted(key);
        const auto start = std::chrono::steady_clock::now();
        for (const kvr::GraphID& graph : key.input.graphs) net.setGraph(graph);
        net.setThreadCount(threadCount);
        // This returns before the refusal handling further down, which would replace the reason
        // just written with the one in net.
        if (checkMeasureInput(key, &result.refusal) != Computed) return Failed;

        // Each stage answers 2 with an empty result for an id it does not serve.
        auto next = [&result](int code) {
            // Computed and Failed both stop the chain; only NotMine clears what the stage left
            // behind and moves on to the next one.
            if (code == NotMine) result.clear();
            return code == NotMine;
        };
        int code = setMultiLevel(net, key, result);
        if (next(code)) code = setCorrelationMeasures(net, key, result);
        if (next(code)) code = setSeparateStage(SeparateStage::geodesic, cache, net, key, result);
        if (next(code)) code = setWorkplaceCongruenceMeasures(net, key, result);
        if (next(code)) code = setIncrementalMeasures(net, key, result);
        if (next(code)) code = setSeparateStage(SeparateStage::graphLevel, cache, net, key, result);
        if (next(code)) code = setSeparateStage(SeparateStage::nodeLevel, cache, net, key, result);
        if (next(code)) code = setDyadLevel(net, key, result);
        next(code);

        if (code == Computed) {
            // This pass covers the result of whichever stage answered, and it can still turn the
            // code into Failed or NotMine.
            code = setOutputTypeAndLevel(net, key, result);
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            if (code == Computed) logComputationCompleted(key, true, "", static_cast<long>(elapsed.count()));
        }
        // The reason of a refusal reaches the cache with the result.
        if (code == Failed) {
            // The reason in net comes first, because it was given while the computation ran. The
            // shape of the graph is examined only if there is none, and that may leave the reason
            // empty too.
            result.refusal = net.refusal();
            if (result.refusal.empty()) result.refusal = inputGraphFault(net, key);
        }
        return code;
    } catch (const std::bad_alloc&) {
        // Values stored before memory ran out may be incomplete, so none of them is kept.
        result.clear();
        reportOutOfMemory(key.id);
        result.refusal = "its computation ran out of memory";
        return Failed;
    }
}

// Passes the computer itself along, since the stage functions are free functions and have no other
// way to reach its methods.
int MeasureComputerMain::setSeparateStage(SeparateStage stage, const INetCache& cache, NetMeasures& net,
                                          const MeasureKey& key, Result& result) const
{
    namespace main = velk::measure_computer_main;
    switch (stage) {
        case SeparateStage::geodesic:
            return main::setGeodesicMeasure(*this, cache, net, key, result);
        case SeparateStage::graphLevel:
            return main::setGraphLevel(*this, cache, net, key, result);
        case SeparateStage::nodeLevel:
            return main::setNodeLevel(*this, cache, net, key, result);
    }
    result.clear();
    return NotMine;
}

// Serves computations that yield several related measures at once. Whichever of them was asked
// for, the whole group is stored, so the requested key is found among its companions in the
// result.
int MeasureComputerMain::setMultiLevel(NetMeasures& net, const MeasureKey& key, Result& result) const
{
    const std::string& id = key.id;
    if (!isIn(ids::MULTI_LEVEL, id)) return NotMine;
    try {
        const kvr::GraphID graph = inputGraph(key);
        if (id == "weakComponentCount" || id == "weakComponentMembers" || id == "weakComponentSize") {
            // The sizes alone are stored under the one graph.
            if (id == "weakComponentSize" && !velk::measure_computer_main::takesOneGraph(net, key)) return Failed;
            Floats members;
            Floats sizes;
            if (!net.weakComponents(graph, members, sizes)) return Failed;
            result.end_insert(MeasureKey("weakComponentSize", graph),
                              MeasureValue(kvr::graphalgs::createNodeToComponentSize(members, sizes)));
            result.end_insert(MeasureKey("weakComponentMembers", key.input), MeasureValue(members));
            // There is one size per component, so the sizes {4, 2} give a count of 2.
            result.end_insert(MeasureKey("weakComponentCount", key.input),
                              scalarValue(static_cast<float>(sizes.size())));
            return setOutputTypeAndLevel(net, key, result);
        }
        if (id == "eigenvectorCentrality" || id == "eigenvectorCentralization") {
            MeasureValue centrality;
            if (!net.eigenvectorCentrality(graph, centrality.nodeLevel, centrality.nodeLevelScale)) return Failed;
            float centralization = 0;
            // Centralization is computed on the normalised centralities, while the entry stored
            // below keeps the values as the facade returned them, together with their scale.
            const Floats normalized =
                kvr::graphmeasures::utils::normalize(centrality.nodeLevel, centrality.nodeLevelScale);
            if (!net.eigenvectorCentralization(graph, normalized, centralization)) return Failed;
            result.end_insert(MeasureKey("eigenvectorCentrality", key.input), centrality);
            result.end_insert(MeasureKey("eigenvectorCentralization", key.input), scalarValue(centralization));
            return setOutputTypeAndLevel(net, key, result);
        }
        for (const CongruenceRow& row : CONGRUENCE_ROWS) {
            if (id != row.nodeId && id != row.orgId) continue;
            Floats values;
            float scalar = 0;
            // One call fills both the node values and the scalar, so asking for either id stores
            // both.
            if (!(net.*row.compute)(values, scalar)) return Failed;
            result.end_insert(MeasureKey(std::string(row.nodeId), key.input), MeasureValue(values));
            result.end_insert(MeasureKey(std::string(row.orgId), key.input), scalarValue(scalar));
            return setOutputTypeAndLevel(net, key, result);
        }
    } catch (const kvr_exception&) {
        // An exception may come after some values were stored; clearing keeps a partial set from
        // being returned.
        result.clear();
        return Failed;
    }
    return NotMine;
}

int MeasureComputerMain::setCorrelationMeasures(NetMeasures& net, const MeasureKey& key, Result& result) const
{
    const std::string& id = key.id;
    const kvr::GraphID graph = inputGraph(key);
    // cacheDyadLevelOutput chooses between two modes with their own id lists: on, one matrix for
    // the requested comparison; off, one vector per measure, all from a single pass over the rows.
    if (cacheDyadLevelOutput) {
        if (!isIn(ids::CORRELATION_DYAD_MODE, id)) return NotMine;
        for (const CorrelationGraphRow& row : CORRELATION_GRAPH_ROWS) {
            if (id != row.id) continue;
            // The matrix is computed straight into the stored entry, which avoids copying it
            // afterwards.
            MeasureValue& value = result.end_insert(key).value;
            if (!(net.*row.compute)(graph, value.dyadLevel)) return Failed;
            return setOutputTypeAndLevel(net, key, result);
        }
        // Reached by a listed id that has no row in the table; it then goes on to the later
        // stages.
        return NotMine;
    }

    if (!isIn(ids::CORRELATION_NODE_MODE, id)) return NotMine;
    INetCache::GraphsConstIterator found;
    if (!net.getGraph(net.getNetwork(), graph, found)) return Failed;
    kvr::graphmeasures::correlation::Result<float> rows;
    if (!kvr::parallel::graphmeasures::correlation::rows(*found, rows, threadCount)) return Failed;
    // The cognitive ids run the same pass and are answered under the
    // correlation ids.
    result.end_insert(MeasureKey("correlationSimilarity", key.input), MeasureValue(rows.similarity));
    result.end_insert(MeasureKey("correlationResemblance", key.input), MeasureValue(rows.resemblance));
    result.end_insert(MeasureKey("correlationDistinctiveness", key.input), MeasureValue(rows.distinctiveness));
    result.end_insert(MeasureKey("correlationExpertise", key.input), MeasureValue(rows.expertise));
    result.end_insert(MeasureKey("correlationCosineSimilarity", key.input), MeasureValue(rows.cosineSimilarity));
    return setOutputTypeAndLevel(net, key, result);
}

int MeasureComputerMain::setWorkplaceCongruenceMeasures(NetMeasures& net, const MeasureKey& key,
                                                        Result& result) const
{
    if (!isIn(ids::WORKPLACE_CONGRUENCE, key.id)) return NotMine;
    Floats individual;
    Floats weighted;
    float scalar = 0;
    if (!net.workplaceCongruence(individual, weighted, scalar)) return Failed;
    result.end_insert(MeasureKey("individualCongruence", key.input), MeasureValue(individual));
    result.end_insert(MeasureKey("weightedIndividualCongruence", key.input), MeasureValue(weighted));
    result.end_insert(MeasureKey("socialTechnicalCongruence", key.input), scalarValue(scalar));
    return setOutputTypeAndLevel(net, key, result);
}

int MeasureComputerMain::setIncrementalMeasures(NetMeasures& net, const MeasureKey& key, Result& result) const
{
    result.clear();
    // Recognised so that no other computer claims it; there is no computation.
    if (!isIn(ids::INCREMENTAL, key.id)) return NotMine;
    // Failed, not NotMine, is what ends the chain; the text left in net becomes the refusal in
    // computeMeasure.
    net.refuse("velk has no computation of this measure");
    return Failed;
}

int MeasureComputerMain::setDyadLevel(NetMeasures& net, const MeasureKey& key, Result& result) const
{
    const std::string& id = key.id;
    if (!isIn(ids::DYAD_LEVEL, id)) return NotMine;
    const kvr::GraphID graph = inputGraph(key);
    // value refers to the entry inside result and is used only before setOutputTypeAndLevel, which
    // may erase that entry.
    MeasureValue& value = result.end_insert(key).value;
    value.dyadLevel.clearEdges();
    value.dyadLevel.resize(0, 0, 0);
    // This type comes from the requested id; setOutputTypeAndLevel replaces it with the resolved
    // one once the sizes fit.
    value.dyadLevel.id.type = graph.type;
    // Any listed id other than distance is computed as edge betweenness, so a new id in DYAD_LEVEL
    // needs a branch of its own here.
    const bool computed = id == "distance" ? net.distanceGraph(graph, value.dyadLevel)
                                           : net.edgeBetweennessCentrality(graph, value.dyadLevel);
    if (!computed) return Failed;
    return setOutputTypeAndLevel(net, key, result);
}
