/*
 * Computes measures that yield one number for a graph, a set of graphs or the whole network.
 * setGraphLevel puts an empty value for the request at the front of the result, picks a branch by
 * id, from tables of facade member pointers where one call is enough, and lets the measure
 * computer set the output type and level at the end. Some branches replace that first entry with
 * several related values or append a companion, so that one computation serves more than one key.
 * Shared situation awareness is a separate path: it gathers or derives its input graphs in a
 * temporary network and runs a facade of its own on that.
 */
#include "velk/compute/measure_computer_main_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/measures/refusal_reasons.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/model/sparse_matrix_eigen.h"
#include "kelvra/string_utils.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/compute/computer_net_measures.h"
#include "velk/compute/measure_computer_main.h"
#include "velk/measures/measure_ids.h"

namespace {

using velk::measure_computer_main::findGraph;
using velk::measure_computer_main::inputGraph;
using velk::measure_computer_main::isIn;
using velk::measure_computer_main::takesOneGraph;

using Facade = CNetMeasuresT<INetCache::Network>;
using NetMeasures = MeasureComputer::NetMeasures;
using Network = INetCache::Network;
using Graph = Network::Graph;
using Result = IMeasureComputer::Result;
using EDegreeType = kvr::graphmeasures::EDegreeType;

constexpr int Failed = IMeasureComputer::Failed;
constexpr int Computed = IMeasureComputer::Computed;
constexpr int NotMine = IMeasureComputer::NotMine;

// Placeholder for a graph id that is overwritten before it is read, as in
// computeSharedSituationAwareness.
kvr::GraphID emptyGraphId()
{
    return kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase());
}

// Only the first node set of the key counts; a key without one gives an id with an empty type
// instead of dereferencing an empty container.
kvr::NodeSetID inputNodeset(const MeasureKey& key)
{
    return key.input.nodesets.empty() ? kvr::NodeSetID(kvr::NodeSetType()) : *key.input.nodesets.begin();
}

EDegreeType rowOrColumn(const std::string& id)
{
    return static_cast<EDegreeType>(velk::measure_computer_main::degreeType(id));
}

// Ids that are one facade call on the input graph writing the scalar.
struct GraphScalarRow {
    std::string_view id;
    // Pointer to a const facade member. A false return means the measure failed; a true return may
    // still leave the scalar unset, which setGraphLevel tests separately.
    bool (Facade::*compute)(const kvr::GraphID&, float&) const;
};

// setGraphLevel scans this table before its other branches, so an id listed here never reaches
// them. An id must also be in measure_ids::GRAPH_LEVEL, or it is turned away before the scan.
const GraphScalarRow GRAPH_SCALAR_ROWS[] = {
    {"fragmentation", &Facade::fragmentation},
    {"networkAssortativity", &Facade::networkAssortativity},
    {"transitivity", &Facade::transitivity},
    {"connectedness", &Facade::connectedness},
    {"hierarchy", &Facade::hierarchy},
    {"upperBoundedness", &Facade::upperBoundedness},
    {"efficiency", &Facade::efficiency},
    {"spanOfControl", &Facade::spanOfControl},
    {"interdependence", &Facade::interdependence},
    {"skipEdgeCount", &Facade::skipEdgeCount},
    {"globalEfficiency", &Facade::globalEfficiency},
    {"localEfficiency", &Facade::localEfficiency},
    {"diffusion", &Facade::diffusion},
};

// Ids computed on the organisation's standard graphs, which the facade finds
// itself.
struct OrganisationRow {
    std::string_view id;
    // Takes no graph id, so the graphs named in the request have no influence on these values.
    bool (Facade::*compute)(float&) const;
};

const OrganisationRow ORGANISATION_ROWS[] = {
    {"performanceAsAccuracy", &Facade::performanceAsAccuracyT},
    {"knowledgeCongruence", &Facade::knowledgeCongruence},
    {"resourceCongruence", &Facade::resourceCongruence},
    {"communicationCongruence", &Facade::communicationCongruence},
    {"knowledgeNegotiation", &Facade::knowledgeNegotiation},
    {"resourceNegotiation", &Facade::resourceNegotiation},
    {"knowledgeUnderSupply", &Facade::knowledgeUnderSupply},
    {"resourceUnderSupply", &Facade::resourceUnderSupply},
    {"knowledgeTaskCompletion", &Facade::knowledgeBasedTaskCompletion},
    {"resourceTaskCompletion", &Facade::resourceBasedTaskCompletion},
    {"overallTaskCompletion", &Facade::overallTaskCompletion},
    {"knowledgeOmega", &Facade::knowledgeOmega},
    {"resourceOmega", &Facade::resourceOmega},
};

// The degree centralizations and the centrality each stores beside it.
struct CentralizationRow {
    std::string_view id;
    EDegreeType type;
    // Id under which the node values behind the centralization are stored, with the same input as
    // the request.
    std::string_view companion;
};

// The column ids are synonyms of the in-degree ones and the row ids of the out-degree ones. Both
// spellings of a pair store the same companion, so the centrality has a single key whichever was
// asked for.
const CentralizationRow CENTRALIZATION_ROWS[] = {
    {"inDegreeCentralization", kvr::graphmeasures::DEGREE_IN, "inDegreeCentrality"},
    {"columnDegreeCentralization", kvr::graphmeasures::DEGREE_IN, "inDegreeCentrality"},
    {"outDegreeCentralization", kvr::graphmeasures::DEGREE_OUT, "outDegreeCentrality"},
    {"rowDegreeCentralization", kvr::graphmeasures::DEGREE_OUT, "outDegreeCentrality"},
    {"totalDegreeCentralization", kvr::graphmeasures::DEGREE_TOTAL, "totalDegreeCentrality"},
};

// Pooled density over every graph of the key found in the network: the
// edges of all of them over their possible edges, not a mean of densities.
// Each graph is resolved by a facade of its own (NetMeasures::forGraph).
template <class DensityFunction>
float pooledDensity(const NetMeasures& net, const MeasureKey& key, DensityFunction density, bool strictlyPositive)
{
    // Edges and possible edges are summed apart and divided once. Graphs with 2 of 10 and 30 of 40
    // edges give 32 / 50 = 0.64, where the mean of their densities would be 0.475.
    double edges = 0;
    double possible = 0;
    for (const kvr::GraphID& id : key.input.graphs) {
        Facade::GraphsConstIterator graph;
        // A graph that is missing is skipped and adds to neither sum; if none is found, both stay
        // 0 and the result is 0.
        if (!net.forGraph(id).getOptionalGraph(net.getNetwork(), id, graph)) continue;
        double e = 0;
        double p = 0;
        density(*graph, e, p);
        edges += e;
        possible += p;
    }
    // With `strictlyPositive` a total of zero or less gives 0. Without it only zero is excluded,
    // so a negative total is still divided by.
    if (strictlyPositive ? possible > 0 : possible != 0) return static_cast<float>(edges / possible);
    return 0.f;
}

// `getParameter(name, default)`: the default graph id without the
// parameter, else a graph id of the parameter's text and an empty type (it
// then matches any graph of that identifier).
kvr::GraphID graphParameter(const MeasureKey& key, const std::string& name, const kvr::GraphID& defaultId)
{
    const auto parameter = key.input.getParameter(name);
    if (parameter == key.input.parameters.end()) return defaultId;
    // The text is lowercased because graph identifiers are held as lowercase strings; the empty
    // node set types leave the match to the identifier alone.
    return kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()),
                        kvr::string_lowercase(parameter->value));
}

// A weight the request does not mention counts as 1, so a key without parameters weighs all terms
// alike.
float coefficient(const MeasureKey& key, const std::string& name)
{
    const auto parameter = key.input.getParameter(name);
    if (parameter == key.input.parameters.end()) return 1.0f;
    return static_cast<float>(kvr::util::toDouble(parameter->value));
}

// Copies the graph `id` resolves to in the facade's network, with the node
// sets it needs, into `working`. False when it is missing; a graph the
// measure can do without (`optional`) is then not named as its reason.
bool copyGraph(const NetMeasures& net, const kvr::GraphID& id, Network& working, bool optional)
{
    Facade::GraphsConstIterator graph;
    const bool found = optional ? net.getOptionalGraph(net.getNetwork(), id, graph)
                                : net.getGraph(net.getNetwork(), id, graph);
    if (!found) return false;
    try {
        // The copy goes in under the id the graph resolved to, not under the requested `id`, which
        // may have an empty type or name.
        working.addGraph(net.getNetwork(), graph->id);
    } catch (const kvr_exception&) {
        return false;  // already there under that identifier
    }
    return true;
}

// Adds `graph` to `working` as an agents x agents graph under `id`'s
// identifier, over the agent node set the graph's rows belong to.
void addAgentGraph(const NetMeasures& net, const kvr::NodeSetID& agents, const Graph& graph, const kvr::GraphID& id,
                   Network& working)
{
    try {
        // The node set may already be in `working`, brought in by the interaction graph or an
        // earlier derived one, and is added only when absent. If the source network has no such
        // set either, the function returns and the graph is left out.
        if (working.getNodeSet(agents, false) == working.nodeSets.end()) {
            const auto source = net.getNetwork().getNodeSet(agents, false);
            if (source == net.getNetwork().nodeSets.end()) return;
            working.addNodeSet(*source);
        }
        // The graph is created at its full size first and then receives the edges; the cast
        // selects the plain sparse matrix, so the id of `graph` is not carried over.
        auto added = working.addGraph(kvr::GraphID(agents, agents, id.id), graph.rows(), graph.cols());
        added->setEdges(static_cast<const SparseMatrixT<float>&>(graph));
    } catch (const kvr_exception&) {
        // Sizes that do not fit the agents or an identifier in use: the
        // graph is left out, as one that cannot be derived.
    }
}

// The row correlation similarity of the side-by-side concatenation of the
// agent graphs of the given types, added under `id`.
void addCorrelationOfConcatenation(const NetMeasures& net, const std::vector<kvr::GraphID>& parts,
                                   const kvr::GraphID& id, Network& working)
{
    Graph concatenation;
    // Either step failing ends the derivation quietly: nothing is added to `working`, and the
    // caller goes on without this graph.
    if (!net.getGraphConcatHorizontal(parts, concatenation)) return;
    Graph similarity;
    if (!kvr::graphmeasures::correlationSimilarity(concatenation, similarity)) return;
    addAgentGraph(net, concatenation.id.type.source, similarity, id, working);
}

// An id with a type but an empty name, used to ask for a graph by its pair of node classes.
kvr::GraphID typeId(const kvr::NodeSetType& source, const kvr::NodeSetType& target)
{
    return kvr::GraphID(source, target, kvr::string_lowercase());
}

}  // namespace

namespace velk {
namespace measure_computer_main {

int setGraphLevel(const MeasureComputer& computer, const INetCache& cache, MeasureComputer::NetMeasures& net,
                  const MeasureKey& key, IMeasureComputer::Result& result)
{
    const std::string& id = key.id;
    // Ids outside the list are refused before anything is inserted. NotMine goes back with an
    // empty result, which keeps it apart from Failed, where the id belongs here but could not be
    // computed.
    if (std::find(measure_ids::GRAPH_LEVEL.begin(), measure_ids::GRAPH_LEVEL.end(), std::string_view(id)) ==
        measure_ids::GRAPH_LEVEL.end()) {
        result.clear();
        return NotMine;
    }
    const kvr::GraphID graph = inputGraph(key);
    // Has to come before `scalar` is first used, because that lambda reads the front element. It
    // looks the element up at each call instead of keeping a reference, so it does not depend on
    // the element staying in place while the result grows.
    result.end_insert(key);
    // The request value stays the first element; companions are appended.
    auto scalar = [&result]() -> float& { return result.front().value.graphLevel; };
    // Each successful branch leaves through this call, so the return code is that of the output
    // step and can still be a failure.
    auto done = [&]() { return computer.setOutputTypeAndLevel(net, key, result); };
    float x = 0;

    for (const GraphScalarRow& row : GRAPH_SCALAR_ROWS) {
        if (id != row.id) continue;
        // The facade writes straight into the request value, which is why the check below looks at
        // the stored value and not at a local.
        if (!(net.*row.compute)(graph, scalar())) return Failed;
        if (!result.front().value.hasGraphLevel()) {
            // Interdependence is a share of the links between two nodes, and
            // leaves the value unset without one.
            Facade::GraphsConstIterator found;
            // The graph is looked up again only to choose the reason: no rows at all means no
            // nodes, otherwise the nodes are there but no link joins two of them.
            const bool empty = net.getGraph(net.getNetwork(), graph, found) && found->rows() == 0;
            net.refuse(empty ? kvr::refusals::NO_NODES : "the graph has no link between two nodes");
            return Failed;
        }
        return done();
    }
    for (const OrganisationRow& row : ORGANISATION_ROWS)
        if (id == row.id) return (net.*row.compute)(scalar()) ? done() : Failed;

    if (id == "rowRedundancy" || id == "columnRedundancy")
        return net.redundancy(graph, rowOrColumn(id), scalar()) ? done() : Failed;
    if (id == "rowBreadth" || id == "columnBreadth")
        return net.breadth(graph, rowOrColumn(id), 2, scalar()) ? done() : Failed;
    if (id == "rowLoad" || id == "columnLoad") return net.load(graph, rowOrColumn(id), scalar()) ? done() : Failed;
    if (id == "nodeCount")
        return net.nodeCount(graph, kvr::graphmeasures::DEGREE_UNDIRECTED, scalar()) ? done() : Failed;
    if (id == "rowCount" || id == "columnCount")
        return net.nodeCount(graph, rowOrColumn(id), scalar()) ? done() : Failed;
    if (id == "isolateCount" || id == "isolate") {
        // Checked first because the values below are keyed by the single graph `graph`; a request
        // over several graphs would have no matching key.
        if (!takesOneGraph(net, key)) return Failed;
        std::vector<float> isolates;
        float count = 0;
        if (!net.isolateCount(graph, isolates, count)) return Failed;
        // Drops the empty request entry, since both results of the call are stored under keys of
        // their own. Whichever of the two ids was asked for, the other comes along at no extra
        // cost.
        result.clear();
        result.end_insert(MeasureKey("isolate", graph), MeasureValue(isolates));
        result.end_insert(MeasureKey("isolateCount", graph)).value.graphLevel = count;
        return done();
    }
    if (id == "edgeCount" || id == "edgeSum") {
        const bool count = id == "edgeCount";
        // The sum starts from an explicit zero, since the new entry has no graph level yet. Graphs
        // with 3 and 5 edges give 8, and a key without graphs gives 0.
        scalar() = 0;
        for (const kvr::GraphID& each : key.input.graphs) {
            // A facade of its own per graph: the shared one resolves every
            // graph of one node-class pair to the last one selected.
            const NetMeasures single = net.forGraph(each);
            if (!(count ? single.edgeCount(each, x) : single.edgeSum(each, x))) {
                // The reason is recorded in `single`, which goes out of scope here, so it is
                // handed to `net`, the facade the caller holds. Unlike in pooledDensity, one graph
                // that fails makes the whole request fail.
                net.refuse(single.refusal());
                return Failed;
            }
            scalar() += x;
        }
        return done();
    }
    if (id == "density" || id == "weightedDensity") {
        // The two densities differ in their counting function and in the divisor they accept:
        // plain density needs a positive total, the weighted one any total but zero.
        if (id == "density")
            scalar() = pooledDensity(
                net, key, [](const Graph& g, double& e, double& p) { kvr::graphmeasures::density(g, e, p); }, true);
        else
            scalar() = pooledDensity(
                net, key, [](const Graph& g, double& e, double& p) { kvr::graphmeasures::weightedDensity(g, e, p); },
                false);
        return done();
    }
    if (id == "complexity") {
        const measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter filter;
        // Taken over the graphs of the whole network that the filter lets through; the graph named
        // in the key plays no part.
        scalar() = static_cast<float>(kvr::netmeasures::density(net.getNetwork(), filter));
        return done();
    }
    if (id == "lateralEdgeCount") return net.lateralEdgeCount(graph, 0, scalar()) ? done() : Failed;
    if (id == "biDirectionalEdgeCount" || id == "uniDirectionalEdgeCount" || id == "reciprocity") {
        if (!takesOneGraph(net, key)) return Failed;
        std::int64_t uni = 0;
        std::int64_t bi = 0;
        std::int64_t other = 0;
        float ratio = 0;
        if (!net.reciprocity(graph, uni, bi, other, ratio)) return Failed;
        // One pass gives all three numbers, so the request entry is replaced by one entry per
        // measure. Casting the 64-bit counts to float is exact up to 2^24 = 16777216; larger
        // counts may be rounded.
        result.clear();
        result.end_insert(MeasureKey("reciprocity", graph)).value.graphLevel = ratio;
        result.end_insert(MeasureKey("uniDirectionalEdgeCount", graph)).value.graphLevel = static_cast<float>(uni);
        result.end_insert(MeasureKey("biDirectionalEdgeCount", graph)).value.graphLevel = static_cast<float>(bi);
        return done();
    }
    if (id == "echoChamberness") {
        const MeasureKey reciprocityKey("reciprocity", graph);
        float r = 0;
        INetCache::StorePosition cached;
        // A reciprocity that is already cached is reused. Otherwise this function calls itself
        // with a separate result, because the reciprocity branch clears the result it is given and
        // would wipe out the request entry. The recursion is one level deep, as that branch does
        // not call back.
        if (cache.get(reciprocityKey, cached)) {
            r = cached->second.graphLevel;
        } else {
            IMeasureComputer::Result scratch;
            if (setGraphLevel(computer, cache, net, reciprocityKey, scratch) != Computed) return Failed;
            const auto value = scratch.get(reciprocityKey);
            if (value == scratch.end()) return Failed;
            r = value->value.graphLevel;
        }
        float d = 0;
        if (!net.density(graph, d)) return Failed;
        // The product is formed in double before the root is taken. With density 0.25 and
        // reciprocity 0.5 it is 0.125, and its cube root is 0.5; if either factor is 0, so is the
        // result.
        scalar() = static_cast<float>(std::pow(static_cast<double>(d) * r, 1.0 / 3.0));
        return done();
    }
    if (id == "strongComponentCount") {
        std::vector<float> sizes;
        // The node values go directly into the request entry and stay there, so the key carries a
        // node level as well as the count. `sizes` has one element per component, so its length is
        // the answer.
        if (!net.strongComponents(graph, result.front().value.nodeLevel, sizes)) return Failed;
        scalar() = static_cast<float>(sizes.size());
        return done();
    }
    for (const CentralizationRow& row : CENTRALIZATION_ROWS) {
        if (id != row.id) continue;
        MeasureValue centrality;
        // Edge weights are used only if the key asks for them. The raw node values and their scale
        // are kept in `centrality`, because the companion is stored in that form.
        if (!net.degreeCentrality(graph, velk::isUseEdgeWeights(key), row.type, centrality.nodeLevel,
                                  centrality.nodeLevelScale))
            return Failed;
        const std::vector<float> normalized =
            kvr::graphmeasures::utils::normalize(centrality.nodeLevel, centrality.nodeLevelScale);
        // Centralization is computed from the normalised degrees, so the steps have to run in this
        // order. The scalar is written before the companion is appended, which leaves the
        // requested value at the front.
        if (!net.degreeCentralization(graph, row.type, normalized, scalar())) return Failed;
        result.end_insert(MeasureKey(std::string(row.companion), key.input), centrality);
        return done();
    }
    if (id == "pooledEdgeCount" || id == "sequentialEdgeCount") {
        float pooled = 0;
        float a = 0;
        float sequential = 0;
        float b = 0;
        // The facade computes both counts in one call, and only the requested one is kept.
        if (!net.edgeAnalysis(graph, pooled, a, sequential, b)) return Failed;
        scalar() = id == "pooledEdgeCount" ? pooled : sequential;
        return done();
    }
    if (id == "nodesetSize") return net.nodesetSize(inputNodeset(key), scalar()) ? done() : Failed;

    // Every id of the table is handled above.
    result.clear();
    return NotMine;
}

void computeSharedSituationAwarenessPhysicalProximityGraph(const MeasureComputer::NetMeasures& net,
                                                           const MeasureKey& key, INetCache::Network& working,
                                                           kvr::GraphID& id)
{
    // `id` is set on every path, even if no graph can be produced, because the caller passes it on
    // to the awareness computation either way.
    id = graphParameter(key, "physicalProximity", kvr::GraphID(kvr::MMP, kvr::string_lowercase("physicalProximity")));
    // A graph named in the request is final: if it cannot be copied, no substitute is derived, and
    // `working` stays without one.
    if (key.input.getParameter("physicalProximity") != key.input.parameters.end()) {
        copyGraph(net, id, working, true);
        return;
    }
    Facade::GraphsConstIterator locations;
    // Without a parameter, shared locations take precedence; the concatenated task and event
    // graphs are used only if the network has no agent x location graph.
    if (net.getOptionalGraph(kvr::MMPL, locations)) {
        // Agents sharing locations: A A^T over the agent x location graph.
        sparse_matrix::EigenSparse<float> a;
        sparse_matrix::EigenSparse<float> product;
        sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(*locations), a);
        // The entry for two agents is the dot product of their location rows: (1,0,1) and (1,1,1)
        // give 1 + 0 + 1 = 2, the number of shared places when edges are 1. The result is square,
        // agents x agents, as addAgentGraph requires.
        if (!matrix::eigen_multiply_transpose2(a, a, product)) return;
        Graph shared(static_cast<int>(product.rows()), static_cast<int>(product.cols()));
        sparse_matrix::fromEigen(product, static_cast<SparseMatrixT<float>&>(shared));
        addAgentGraph(net, locations->id.type.source, shared, id, working);
        return;
    }
    addCorrelationOfConcatenation(net, {typeId(kvr::Agent, kvr::Task), typeId(kvr::Agent, kvr::Event)}, id, working);
}

void computeSharedSituationAwarenessSocioDemographicGraph(const MeasureComputer::NetMeasures& net,
                                                          const MeasureKey& key, INetCache::Network& working,
                                                          kvr::GraphID& id)
{
    // Same rule as for proximity: the parameter decides alone when present, and `id` is set in any
    // case. There is no location step here, so the fallback goes straight to the similarity over
    // knowledge and resources.
    id = graphParameter(key, "socioDemographic", kvr::GraphID(kvr::MMP, kvr::string_lowercase("socioDemographic")));
    if (key.input.getParameter("socioDemographic") != key.input.parameters.end()) {
        copyGraph(net, id, working, true);
        return;
    }
    addCorrelationOfConcatenation(net, {typeId(kvr::Agent, kvr::Knowledge), typeId(kvr::Agent, kvr::Resource)}, id,
                                  working);
}

bool computeSharedSituationAwareness(const MeasureComputer::NetMeasures& net, const MeasureKey& key,
                                     MeasureValue& value)
{
    const kvr::GraphID interaction = graphParameter(key, "interaction", typeId(kvr::Agent, kvr::Agent));
    Network working;
    // The interaction graph is the one input that must exist, so it is copied first and as not
    // optional, which lets a missing graph be named as the reason. The other two may be absent.
    if (!copyGraph(net, interaction, working, false)) return false;

    kvr::GraphID proximity = emptyGraphId();
    kvr::GraphID socioDemographic = emptyGraphId();
    // The results are not checked, since either graph may be missing from `working`. Both calls
    // have to come before the facade below is built on that network.
    computeSharedSituationAwarenessPhysicalProximityGraph(net, key, working, proximity);
    computeSharedSituationAwarenessSocioDemographicGraph(net, key, working, socioDemographic);

    const float alpha = coefficient(key, "alpha");
    const float beta = coefficient(key, "beta");
    const float delta = coefficient(key, "delta");
    const float gamma = coefficient(key, "gamma");
    const float mu = coefficient(key, "mu");

    Facade awareness(working);
    awareness.setThreadCount(0);
    // The dyad and node levels are written straight into `value`, so after a failure it may be
    // partly filled and should not be used.
    if (!awareness.sharedSituationAwareness(value.dyadLevel, value.nodeLevel, alpha, beta, delta, gamma, mu,
                                            interaction, proximity, socioDemographic))
        return false;
    // The graph level is the mean of the node values, summed in double to limit rounding: 0.2, 0.4
    // and 0.6 give 0.4. Without nodes it is 0, which avoids dividing by zero.
    double sum = 0;
    for (float v : value.nodeLevel) sum += v;
    value.graphLevel = value.nodeLevel.empty() ? 0.f : static_cast<float>(sum / value.nodeLevel.size());
    return true;
}

}  // namespace measure_computer_main
}  // namespace velk
