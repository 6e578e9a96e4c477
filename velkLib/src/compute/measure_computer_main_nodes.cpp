// The node-level stage of the main measure computer: one facade operation
// per id, plus parameter defaults, the degree summation over several graphs,
// the capability average and the families that store companions.

#include "velk/compute/measure_computer_main_nodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string_view>

#include "kelvra/measures/eigenvector.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/pagerank.h"
#include "kelvra/measures/refusal_reasons.h"
#include "kelvra/string_utils.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/compute/computer_net_measures.h"
#include "velk/compute/measure_computer_main.h"
#include "velk/compute/measure_computer_main_graph.h"
#include "velk/measures/measure_ids.h"

namespace {

using velk::measure_computer_main::findGraph;
using velk::measure_computer_main::inputGraph;
using velk::measure_computer_main::isIn;

using Floats = std::vector<float>;
using NetMeasures = MeasureComputer::NetMeasures;
using Result = IMeasureComputer::Result;
using EDegreeType = kvr::graphmeasures::EDegreeType;

constexpr EDegreeType IN = kvr::graphmeasures::DEGREE_IN;
constexpr EDegreeType OUT = kvr::graphmeasures::DEGREE_OUT;
constexpr EDegreeType TOTAL = kvr::graphmeasures::DEGREE_TOTAL;
// FREEMAN stands for the undirected degree and is what k-core and pnCentrality use when nothing
// else is chosen. ROW and COLUMN are constants of their own: rowDegreeCentrality goes to OUT and
// columnDegreeCentrality to IN, while exclusivity takes ROW and COLUMN, so keep the pair each
// operation already uses.
constexpr EDegreeType FREEMAN = kvr::graphmeasures::DEGREE_UNDIRECTED;
constexpr EDegreeType ROW = kvr::graphmeasures::DEGREE_ROW;
constexpr EDegreeType COLUMN = kvr::graphmeasures::DEGREE_COLUMN;

// The parameter's text as a number, or the fallback when it is absent.
double numericParameter(const MeasureKey& key, const std::string& name, double fallback)
{
    const auto found = key.input.getParameter(name);
    return found == key.input.parameters.end() ? fallback : kvr::util::toDouble(found->value);
}

EDegreeType rowOrColumn(const std::string& id)
{
    // The shared helper reads the direction from the id and the cast turns its answer into the
    // enum. Only the Gini and TFIDF ids come here, and they begin with row or column.
    return static_cast<EDegreeType>(velk::measure_computer_main::degreeType(id));
}

// The k-core degree type: "scalarDegreeType" (0 in, 1 out, 2 total,
// 3 freeman) wins over "degreeType" (the words, case-sensitive). False for
// anything else, said to the facade.
bool kcoreDegreeType(const NetMeasures& net, const MeasureKey& key, EDegreeType& type)
{
    // With neither parameter given, this default stands and the answer is true. It also stands
    // after a refusal, so a caller must test the return value before using the type.
    type = FREEMAN;
    const auto scalar = key.input.getParameter("scalarDegreeType");
    if (scalar != key.input.parameters.end()) {
        // Truncation comes before the range test, so "2.9" selects entry 2, TOTAL, and "3.5" still
        // passes as 3, while "4" is refused.
        const double number = std::trunc(kvr::util::toDouble(scalar->value));
        // The parameter's number is the position in this array, so reordering the entries would
        // change what existing requests mean.
        static const EDegreeType BY_NUMBER[] = {IN, OUT, TOTAL, FREEMAN};
        // Written as a negated range so that NaN, which fails both comparisons, is refused and
        // never cast to an array index.
        if (!(number >= 0 && number <= 3)) {
            net.refuse("the parameter scalarDegreeType is " + scalar->value + ", not 0, 1, 2 or 3");
            return false;
        }
        type = BY_NUMBER[static_cast<int>(number)];
        return true;
    }
    // Reached only when scalarDegreeType is absent: a bad scalar has been refused above even if
    // degreeType holds a valid word.
    const auto word = key.input.getParameter("degreeType");
    if (word == key.input.parameters.end()) return true;
    if (word->value == "in") type = IN;
    else if (word->value == "out") type = OUT;
    else if (word->value == "total") type = TOTAL;
    else if (word->value == "freeman") type = FREEMAN;
    else {
        net.refuse("the parameter degreeType is " + word->value + ", not in, out, total or freeman");
        return false;
    }
    return true;
}

// Bonacich and Katz share their default attenuation: 0.995 over the
// eigenvalue bound, so that the series converges. False for a missing graph
// or a zero bound.
bool attenuation(const NetMeasures& net, const MeasureKey& key, const std::string& name, float& factor)
{
    INetCache::GraphsConstIterator found;
    if (!findGraph(net, inputGraph(key), found)) return false;
    // A graph without nodes gets its own reason here, which keeps the zero-bound message below for
    // graphs that do have nodes.
    if (found->rows() == 0) {
        net.refuse(kvr::refusals::NO_NODES);
        return false;
    }
    const double bound = kvr::graphmeasures::eigenvector::eigenvalueUpperBound(*found);
    // The default divides by the bound, and it is worked out before numericParameter looks for the
    // parameter. The test therefore applies even to a request that brings its own attenuation.
    if (bound == 0) {
        net.refuse("the graph's eigenvalue bound is 0: no row or column of it has a positive sum");
        return false;
    }
    // With a bound of 4 the default is 0.995 / 4 = 0.24875. A value from the request is taken
    // unchanged, however large; if the operation then fails, refuseDivergence tells whether that
    // value was the cause.
    factor = static_cast<float>(numericParameter(key, name, 0.995 / bound));
    return true;
}

// Four significant digits, whatever the locale.
std::string fourDigits(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Without std::fixed the precision counts significant digits, not decimals: 0.248756 prints as
    // 0.2488 and 12345.6 as 1.235e+04.
    out << std::setprecision(4) << value;
    return out.str();
}

// After Bonacich or Katz refused: the series of an attenuation of at least
// 1/λ diverges, which is said with λ, the graph's largest eigenvalue (the
// iteration's own reason stands otherwise).
void refuseDivergence(const NetMeasures& net, const MeasureKey& key, const std::string& name, float factor)
{
    INetCache::GraphsConstIterator found;
    double radius = 0;
    // The order matters: the iterator may be read only after findGraph succeeded, and the radius
    // only after it was computed. For a factor of -0.5 and λ = 4 the product is 2, so the message
    // says 0.5 is at least 0.25. Passing the last test also means the radius is not 0, so 1 /
    // radius below is defined.
    if (!findGraph(net, inputGraph(key), found) ||
        !kvr::graphmeasures::alphaCentralityRadius(*found, radius) || !(std::fabs(factor) * radius >= 1))
        return;
    net.refuse("the series does not converge: |" + name + "| = " + fourDigits(std::fabs(factor)) +
               " is at least 1/λ = " + fourDigits(1 / radius) + ", where λ = " + fourDigits(radius) +
               " is the largest eigenvalue of the graph");
}

// The value's graph takes the boolean graph's id, type and edges (value 1).
void setBooleanGraph(const NetMeasures::BoolGraph& graph, MeasureValue& value)
{
    value.dyadLevel.id = graph.id;
    // The cast hands over only the matrix part of the graph, which is why the id is assigned
    // separately above.
    value.dyadLevel.setEdges(static_cast<const SparseMatrixT<bool>&>(graph));
}

// The spatial measures work on the non-location side of the input graph.
kvr::NodeSetID spatialNodeset(const MeasureKey& key)
{
    const kvr::GraphID graph = inputGraph(key);
    // Location x Agent gives the target, Agent, and Agent x Location gives the source, again
    // Agent. If neither side is a location the source is returned without complaint.
    return graph.type.source.type == kvr::Location ? graph.type.target : graph.type.source;
}

using VectorOperation = bool (NetMeasures::*)(Floats&) const;

// The four row types differ in the signature of the member function they hold. computeSingle calls
// every row of a table with the same arguments, so an operation belongs in the table that matches
// its signature, and the first row with the id wins.
struct VectorRow {
    std::string_view id;
    VectorOperation compute;
};

// Operations on the standard graphs of the meta-network, found by the facade.
const VectorRow VECTOR_ROWS[] = {
    {"communication", &NetMeasures::communication},
    {"cognitiveLoad", &NetMeasures::cognitiveLoad},
    {"cognitiveDemand", &NetMeasures::cognitiveLoad},
    {"knowledgeAccessIndex", &NetMeasures::knowledgeAccessIndex},
    {"resourceAccessIndex", &NetMeasures::resourceAccessIndex},
    {"potentialWorkload", &NetMeasures::potentialWorkload},
    {"knowledgePotentialWorkload", &NetMeasures::potentialKnowledgeWorkload},
    {"resourcePotentialWorkload", &NetMeasures::potentialResourceWorkload},
    {"actualWorkload", &NetMeasures::actualWorkload},
    {"knowledgeActualWorkload", &NetMeasures::actualKnowledgeWorkload},
    {"resourceActualWorkload", &NetMeasures::actualResourceWorkload},
    {"personnelCost", &NetMeasures::personnelCost},
    {"agentSocioEconomicPower", &NetMeasures::agentSocioEconomicPower},
};

using GraphScaleOperation = bool (NetMeasures::*)(const kvr::GraphID&, Floats&, float&) const;

// These operations read the request's input graph and report a scale next to the values, unlike
// the rows above, which get nothing but the vector to fill.
struct GraphScaleRow {
    std::string_view id;
    GraphScaleOperation compute;
};

const GraphScaleRow GRAPH_SCALE_ROWS[] = {
    {"hubCentrality", &NetMeasures::hubCentrality},
    {"authorityCentrality", &NetMeasures::authorityCentrality},
    {"informationCentrality", &NetMeasures::informationCentrality},
    {"simmelianTies", &NetMeasures::simmelianTies},
    {"contributionCentrality", &NetMeasures::contributionCentrality},
};

using SpatialOperation = bool (NetMeasures::*)(const kvr::NodeSetID&, Floats&) const;

// Spatial operations take a node set instead of a graph and give no scale, so nodeLevelScale stays
// as the new value had it.
struct SpatialRow {
    std::string_view id;
    SpatialOperation compute;
};

const SpatialRow SPATIAL_ROWS[] = {
    {"spatialClosenessCentrality", &NetMeasures::spatialCloseness},
    {"spatialBetweennessCentrality", &NetMeasures::spatialBetweenness},
    {"spatialDegreeCentrality", &NetMeasures::spatialDegreeCentrality},
    {"spatialEigenvectorCentrality", &NetMeasures::spatialEigenvectorCentrality},
    {"locationRelevance", &NetMeasures::locationRelevance},
};

using AvailabilityOperation = bool (NetMeasures::*)(NetMeasures::BoolGraph&, Floats&, float&) const;

// Besides values and scale, these operations fill a boolean role graph, which the caller may keep
// as dyad-level output.
struct AvailabilityRow {
    std::string_view id;
    AvailabilityOperation compute;
};

const AvailabilityRow AVAILABILITY_ROWS[] = {
    {"overallRoleAvailability", &NetMeasures::overallRoleAvailability},
    {"organizationalAvailability", &NetMeasures::organizationalAvailability},
    {"roleKnowledgeAvailability", &NetMeasures::roleKnowledgeAvailability},
    {"roleResourceAvailability", &NetMeasures::roleResourceAvailability},
};

// The families: the result is emptied and every member is stored, keyed
// with the input graph.
bool computeFamily(const NetMeasures& net, const MeasureKey& key, Result& result, bool& served)
{
    const std::string& id = key.id;
    const kvr::GraphID graph = inputGraph(key);
    // This list and the branches below must stay in step. An id listed here without a branch would
    // reach the final return with served true, and setNodeLevel would report it as Failed instead
    // of trying computeSingle.
    served = id == "structuralHolesEffectiveNetworkSize" || id == "structuralHolesEfficiency" ||
             id == "structuralHolesConstraint" || id == "clusteringCoefficient" || id == "brokerage" ||
             id == "interlockers" || id == "radials";
    if (!served) return false;
    if (!velk::measure_computer_main::takesOneGraph(net, key)) return false;
    if (id == "structuralHolesEffectiveNetworkSize" || id == "structuralHolesEfficiency" ||
        id == "structuralHolesConstraint") {
        kvr::graphmeasures::StructuralHolesResult<NetMeasures::Graph, float> holes;
        if (!net.structuralHoles(graph, holes)) return false;
        // Clearing drops the entry setNodeLevel made for the request, which would otherwise stand
        // beside the stored member of the same id. It happens only after the calculation
        // succeeded. The new keys are built from id and graph alone, so parameters of the request
        // are not carried into them.
        result.clear();
        result.end_insert(MeasureKey("structuralHolesEffectiveNetworkSize", graph), MeasureValue(holes.effectiveSize));
        result.end_insert(MeasureKey("structuralHolesConstraint", graph), MeasureValue(holes.constraint));
        result.end_insert(MeasureKey("structuralHolesEfficiency", graph), MeasureValue(holes.efficiency));
        return true;
    }
    if (id == "clusteringCoefficient" || id == "brokerage") {
        kvr::parallel::graphmeasures::ClusteringCoefficientResult<float> clustering;
        if (!net.clusteringCoefficientMeasures(graph, clustering)) return false;
        result.clear();
        // The average goes with the coefficients only; brokerage is built from the complements of
        // the same pass and gets no average.
        result.end_insert(MeasureKey("clusteringCoefficient", graph),
                          MeasureValue(clustering.coefficients, clustering.average));
        result.end_insert(MeasureKey("brokerage", graph), MeasureValue(clustering.complements));
        return true;
    }
    if (id == "interlockers" || id == "radials") {
        Floats interlockers;
        Floats radials;
        if (!net.interlockerAndRadial(graph, interlockers, radials)) return false;
        result.clear();
        result.end_insert(MeasureKey("interlockers", graph), MeasureValue(interlockers));
        result.end_insert(MeasureKey("radials", graph), MeasureValue(radials));
        return true;
    }
    return false;
}

// Every id that fills the request value alone. `served` false: not one of them.
bool computeSingle(const MeasureComputer& computer, NetMeasures& net, const MeasureKey& key, MeasureValue& value,
                   bool& served)
{
    using velk::measure_computer_main::computeDegreeCentrality;
    const std::string& id = key.id;
    const kvr::GraphID graph = inputGraph(key);
    // Both references point into the request's value, so the operations below write their output
    // straight into the result entry.
    Floats& vector = value.nodeLevel;
    float& scale = value.nodeLevelScale;
    // Assumed true until the last lines: each matching branch has to return by itself, because
    // falling through to the end tells the caller that the id is unknown.
    served = true;

    if (id == "diagonal") return net.diagonal(graph, vector);
    if (id == "egoBetweennessCentrality") return net.egoBetweennessCentrality(graph, TOTAL, vector);
    if (id == "weakBoundarySpanner") return net.weakBoundarySpanner(graph, vector);
    if (id == "triadCount") return net.triads(graph, vector);
    if (id == "inDegreeCentrality" || id == "columnDegreeCentrality")
        return computeDegreeCentrality(net, IN, key.input, value);
    if (id == "outDegreeCentrality" || id == "rowDegreeCentrality")
        return computeDegreeCentrality(net, OUT, key.input, value);
    if (id == "totalDegreeCentrality") return computeDegreeCentrality(net, TOTAL, key.input, value);
    // The second output here is a number for the whole graph, not a scale for the nodes.
    if (id == "cliqueCount") return net.cliqueCount(graph, vector, value.graphLevel);
    for (const GraphScaleRow& row : GRAPH_SCALE_ROWS)
        if (id == row.id) return (net.*row.compute)(graph, vector, scale);
    if (id == "bonacichPowerCentrality" || id == "katzCentrality") {
        const bool bonacich = id == "bonacichPowerCentrality";
        // The same name is used to read the parameter and to word the divergence message, so a
        // refusal speaks of the parameter that belongs to the requested id.
        const std::string name = bonacich ? "beta" : "alpha";
        float factor = 0;
        if (!attenuation(net, key, name, factor)) return false;
        if (bonacich ? net.bonacichCentrality(graph, factor, vector, scale)
                     : net.katzCentrality(graph, factor, vector, scale)) {
            // Both come back divided by their largest value, which is also the
            // scale; stored raw, as every scaled measure is, they are divided once.
            for (float& v : vector) v *= scale;
            return true;
        }
        refuseDivergence(net, key, name, factor);
        return false;
    }
    if (id == "exponentialRankCentrality") {
        INetCache::GraphsConstIterator found;
        // The iterator is not used afterwards; the lookup only ends the request early when the
        // graph cannot be found.
        if (!findGraph(net, graph, found)) return false;
        return net.exponentialRankCentrality(graph, 0, vector, scale);
    }
    for (const VectorRow& row : VECTOR_ROWS)
        if (id == row.id) return (net.*row.compute)(vector);
    // An exclusivity id without a prefix means the row variant, here and for the complete form
    // below.
    if (id == "exclusivity" || id == "rowExclusivity") return net.exclusivity(graph, ROW, vector, scale);
    if (id == "columnExclusivity") return net.exclusivity(graph, COLUMN, vector, scale);
    if (id == "exclusivityComplete" || id == "rowExclusivityComplete")
        return net.exclusivityComplete(graph, ROW, vector, scale);
    if (id == "columnExclusivityComplete")
        return net.exclusivityComplete(graph, COLUMN, vector, scale);
    if (id == "capability") {
        for (const kvr::GraphID& each : key.input.graphs) {
            // A facade of its own per graph: the shared one would resolve
            // every graph of one type to the last one selected.
            const NetMeasures single = net.forGraph(each);
            Floats values;
            if (!single.capability(each, values)) {
                // The refusal was recorded in the temporary facade, which ends with this
                // iteration, so it is copied to the one the caller holds.
                net.refuse(single.refusal());
                return false;
            }
            kvr::graphmeasures::utils::add(vector, values);
        }
        // The sums become a mean: two graphs giving a node 2 and 4 store 3. Without input graphs
        // nothing is divided and the vector stays empty.
        if (!key.input.graphs.empty()) {
            const float count = static_cast<float>(key.input.graphs.size());
            for (float& element : vector) element /= count;
        }
        return true;
    }
    if (id == "sharedSituationAwareness")
        return velk::measure_computer_main::computeSharedSituationAwareness(net, key, value);
    for (const SpatialRow& row : SPATIAL_ROWS)
        if (id == row.id) return (net.*row.compute)(spatialNodeset(key), vector);

    const bool knowledgeRoles = id == "knowledgeBasedRoleAvailability";
    const AvailabilityOperation* availability = nullptr;
    // The loop variable must stay a reference: the address kept here then points into the static
    // table and outlives the loop.
    for (const AvailabilityRow& row : AVAILABILITY_ROWS)
        if (id == row.id) availability = &row.compute;
    if (knowledgeRoles || id == "resourceBasedRoleAvailability" || availability != nullptr) {
        NetMeasures::BoolGraph roles;
        const bool computed =
            availability != nullptr
                ? (net.**availability)(roles, vector, scale)
                : net.roleAvailability(knowledgeRoles ? kvr::Knowledge : kvr::Resource, roles, vector, scale);
        // The role graph is computed in any case but copied only on success and when the computer
        // is set to keep dyad-level output.
        if (computed && computer.getCacheDyadLevelOutput()) setBooleanGraph(roles, value);
        return computed;
    }
    if (id == "rowGiniMeansDifference" || id == "columnGiniMeansDifference")
        return net.giniMeansDifference(graph, rowOrColumn(id), vector);
    if (id == "pageRankCentrality")
        return net.pageRankCentrality(graph, static_cast<float>(numericParameter(key, "alpha", 0.85f)), vector);
    if (id == "inPNCentrality" || id == "outPNCentrality" || id == "pnCentrality") {
        // The id without a direction falls to FREEMAN, the last alternative.
        const EDegreeType type = id == "inPNCentrality" ? IN : id == "outPNCentrality" ? OUT : FREEMAN;
        return net.pnCentrality(velk::getPositiveNegativeGraphIds(key), type, vector);
    }
    if (id == "politicalIndependenceIndex") {
        const float beta = static_cast<float>(numericParameter(key, "beta", -0.8f));
        const float k = static_cast<float>(numericParameter(key, "K", 0));
        return net.politicalIndependenceIndex(velk::getPositiveNegativeGraphIds(key), beta, k, vector);
    }
    if (id == "averageNeighborInDegree") return net.averageNeighborDegree(graph, IN, IN, vector);
    if (id == "averageNeighborOutDegree") return net.averageNeighborDegree(graph, OUT, OUT, vector);
    if (id == "averageNeighborTotalDegree") return net.averageNeighborDegree(graph, TOTAL, TOTAL, vector);
    if (id == "kcore") {
        EDegreeType type = FREEMAN;
        if (!kcoreDegreeType(net, key, type)) return false;
        return net.kcore(graph, type, vector, scale);
    }
    if (id == "rowTFIDF" || id == "columnTFIDF") return net.tfidf(graph, rowOrColumn(id), vector);
    served = false;
    return false;
}

}  // namespace

namespace velk {
namespace measure_computer_main {

bool computeDegreeCentrality(const MeasureComputer::NetMeasures& net, kvr::graphmeasures::EDegreeType type,
                             const velk::Measure::Input& input, MeasureValue& value)
{
    // The weights question is answered from the input alone, so a temporary measure is built just
    // to carry it.
    const bool useWeights = isUseEdgeWeights(velk::Measure(std::string(), input));
    // A node set takes precedence: only the first one is used, and the graphs of the input are not
    // read here.
    if (!input.nodesets.empty()) {
        const measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter filter;
        return net.degreeCentrality(*input.nodesets.begin(), filter, useWeights, type, value.nodeLevel,
                                    value.nodeLevelScale);
    }
    double total = 0;
    double largest = 0;
    for (const kvr::GraphID& id : input.graphs) {
        INetCache::GraphsConstIterator found;
        if (!findGraph(net, id, found)) return false;
        Floats values;
        float scale = 0;
        if (!kvr::graphmeasures::degreeCentrality(*found, useWeights, type, values, scale)) return false;
        // Unweighted, every edge counts as 1, so the graph's scale goes into the total undivided.
        const double most = useWeights ? kvr::graphmeasures::edgeMinMax(*found, false).max : 1.0;
        kvr::graphmeasures::utils::add(value.nodeLevel, values);
        total += scale / most;
        largest = std::max(largest, most);
    }
    // Scales are added in units of each graph's largest edge and then stretched by the largest
    // edge overall. Scales 12 and 20 with largest edges 3 and 5 give 4 + 4 = 8, times 5 = 40. A
    // single graph gets its own scale back: 12 / 3 * 3 = 12.
    value.nodeLevelScale = static_cast<float>(largest * total);
    return true;
}

int setNodeLevel(const MeasureComputer& computer, const INetCache&, MeasureComputer::NetMeasures& net,
                 const MeasureKey& key, IMeasureComputer::Result& result)
{
    if (!isIn(measure_ids::NODE_LEVEL, key.id)) {
        result.clear();
        return IMeasureComputer::NotMine;
    }
    // The entry must exist before the calculation, because computeSingle fills it in place. A
    // family replaces it with entries of its own.
    result.end_insert(key);
    bool served = false;
    const bool familyComputed = computeFamily(net, key, result, served);
    if (!served) {
        // The reference stays usable as long as nothing is inserted into or removed from the
        // result, and computeSingle does neither.
        MeasureValue& value = result.back().value;
        const bool computed = computeSingle(computer, net, key, value, served);
        if (!served) {
            result.clear();
            return IMeasureComputer::NotMine;
        }
        // Failed means the id belongs here but could not be computed; NotMine above means that no
        // branch knows it, and only then is the result emptied.
        if (!computed) return IMeasureComputer::Failed;
    } else if (!familyComputed) {
        return IMeasureComputer::Failed;
    }
    return computer.setOutputTypeAndLevel(net, key, result);
}

}  // namespace measure_computer_main
}  // namespace velk
