/*
 * Resolves a measure request into the concrete inputs it is computed on, and finds, classifies and
 * names node sets for report text. getMeasureInputs picks a resolver by the catalogue measure's
 * input type; the resolvers match requested graph ids against the network through
 * measure_key_completer. They share one contract: the inputs list is cleared first, one element
 * stands for one computation, and an empty list means there is nothing to compute. Failed name
 * lookups throw instead, because a report cannot print a node it cannot find.
 */
#include "velk/reports/framework/report_inputs.h"

#include <map>

#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/meta_network_measures.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace reports {

using Input = velk::Measure::Input;
using Inputs = std::vector<Input>;

// The tests run from top to bottom and the first match wins, so an id that satisfies isA for two
// groups gets the earlier class. With required set to false an unmatched id gives -1, which
// callers must test for before using the result as a NodeClass.
int getNodeClass(const kvr::NodeSetID& id, bool required)
{
    if (id.isA(kvr::Agent) || id.isA(kvr::Organization)) return WHO;
    if (id.isA(kvr::Knowledge) || id.isA(kvr::Resource)) return HOW;
    if (id.isA(kvr::Event) || id.isA(kvr::Task)) return WHAT;
    if (id.isA(kvr::Location)) return WHERE;
    if (id.isA(kvr::Belief)) return WHY;
    if (required) throw kvr_exception("Could not classify the nodeset: " + id.toString());
    return -1;
}

std::string toString(const NodeClass& nodeClass)
{
    switch (nodeClass) {
    case WHO: return "Who";
    case WHAT: return "What";
    case WHY: return "Why";
    case WHERE: return "Where";
    case HOW: return "How";
    }
    // Reached by a value outside the five classes, such as a -1 from getNodeClass cast to
    // NodeClass.
    return "";
}

namespace {

// The result refers into the network's own node sets, so it must not be kept beyond the network or
// across a change to that container.
const CNodeSet& findNodeSet(const ReportNetwork& network, const kvr::NodeSetID& id)
{
    // Called with false, a missing node set shows up as the end iterator, which is turned into an
    // exception that names the id.
    const auto found = network.getNodeSet(id, false);
    if (found == network.nodeSets.end()) throw kvr_exception("Meta-network does not contain the nodeset " + id.toString());
    return *found;
}

}  // namespace

std::string getNodeName(const ReportNetwork& network, const kvr::NodeSetID& id, const kvr::string_lowercase& nodeId)
{
    const CNodeSet& nodeSet = findNodeSet(network, id);
    const int index = nodeSet.nodeIndex(nodeId);
    // A negative index marks an unknown node. It has to be caught here, before it is used as a
    // position.
    if (index < 0)
        throw kvr_exception("Nodeclass " + nodeSet.id.toString() + " does not contain node with id = " +
                            static_cast<const std::string&>(nodeId));
    return nodeSet.getNodeName(index);
}

// The index must be a position within this node set; it is handed on as given.
std::string getNodeName(const ReportNetwork& network, const kvr::NodeSetID& id, const int& index)
{
    return findNodeSet(network, id).getNodeName(index);
}

// The text is joined from node ids, in the order of the indices: {2, 0} over the ids a, b, c gives
// "c, a". An empty list gives an empty text.
std::string getNodeNames(const std::vector<int>& indices, const CNodeSet& nodeSet)
{
    std::string text;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) text += ", ";
        // The checked access throws on an index past the end, and also on a negative one, which
        // becomes a huge unsigned number.
        text += nodeSet.nodeIds.at(static_cast<std::size_t>(indices[i]));
    }
    return text;
}

int numberOfGraphs(const ReportNetwork& network, const kvr::GraphType& type)
{
    std::vector<kvr::GraphID> ids;
    // Just the returned count matters here; the list of matches is dropped.
    return measure_key_completer::getMatchingGraphIds(network, kvr::GraphID(type, ""), ids);
}

// Picks the graphs that are worth naming as a measure's input. Square and rectangular measures
// keep their graphs unchanged. Other measures keep a graph if its type occurs more than once in
// the network: with one graph of the first type and three of the second, the result holds the
// second alone.
std::set<kvr::GraphID> computeGraphInput(const CMeasureScript& measureScript, const ReportNetwork& network,
                                         const velk::Measure& measure)
{
    if (measureScript.isSquareMeasure(measure.id) || measureScript.isRectangularMeasure(measure.id))
        return measure.input.graphs;
    std::set<kvr::GraphID> graphs;
    for (const kvr::GraphID& graph : measure.input.graphs)
        if (numberOfGraphs(network, graph.type) > 1) graphs.insert(graph);
    return graphs;
}

// Turns one graph id into an input for each graph that matches it, all with the same parameters.
// An unknown id is logged and leaves the list empty, which getMeasureInputs reports as false.
void addAllMatchingGraphs(const ReportNetwork& network, const kvr::GraphID& id,
                          const std::set<velk::Measure::Input::Parameter>& parameters, std::ostream& log,
                          Inputs& inputs)
{
    inputs.clear();
    if (network.getGraph(id, false) == network.graphs.end()) {
        log << "Could not find the input network: " << id.toString();
        return;
    }
    std::vector<kvr::GraphID> ids;
    measure_key_completer::getMatchingGraphIds(network, id, ids);
    for (const kvr::GraphID& graph : ids) inputs.emplace_back(graph, parameters);
    if (inputs.size() > 1) log << "Multiple networks match the specified input: computing it on all matching networks.";
}

// Returns false when no input was found. The input type is read from the catalogue measure, not
// from the request, whose own inputType plays no part in the choice.
bool getMeasureInputs(const velk::Measure& catalogueMeasure, const velk::Measure& request, const CNetCache& cache,
                      std::ostream& log, Inputs& inputs)
{
    inputs.clear();
    switch (catalogueMeasure.inputType) {
    case velk::Measure::rectangle:
    case velk::Measure::square:
        getSquareMeasureInputs(catalogueMeasure, request, cache, log, inputs);
        break;
    case velk::Measure::singleCell:
        getSingleCellMeasureInputs(catalogueMeasure, request, cache, log, inputs);
        break;
    case velk::Measure::overall:
        // An overall measure takes the request's input as it stands, even an empty one, so this
        // case yields exactly one input.
        inputs.push_back(request.input);
        break;
    // Any input type without a case of its own is treated as multi-cell, so a new enumerator lands
    // here unless it gets a case.
    default:
        getMultiCellMeasureInputs(catalogueMeasure, request, cache, log, inputs);
        break;
    }
    return !inputs.empty();
}

// The branches form an order of precedence: node sets, then a single graph, then several graphs,
// then no input at all. The first that applies returns, so a request with both node sets and
// graphs is resolved by its node sets.
void getSquareMeasureInputs(const velk::Measure& catalogueMeasure, const velk::Measure& request,
                            const CNetCache& cache, std::ostream& log, Inputs& inputs)
{
    inputs.clear();
    const ReportNetwork& network = cache.net();
    const Input& requested = request.input;
    if (!requested.nodesets.empty()) {
        // The first node set in set order serves as the pattern, and each node set of the network
        // that isA it becomes a separate input.
        const kvr::NodeSetID& wanted = *requested.nodesets.begin();
        for (const CNodeSet& nodeSet : network.nodeSets)
            if (nodeSet.id.isA(wanted)) inputs.emplace_back(nodeSet.id);
        return;
    }
    if (requested.graphs.size() == 1) {
        addAllMatchingGraphs(network, *requested.graphs.begin(), requested.parameters, log, inputs);
        return;
    }
    // Several graphs make one joint input, not one input per graph. Each contributes its first
    // match, and a graph without a match is left out: for A, B and C with B unmatched, the result
    // is one input with the matches of A and C.
    if (!requested.graphs.empty()) {
        Input input;
        for (const kvr::GraphID& graph : requested.graphs) {
            std::vector<kvr::GraphID> matches;
            if (measure_key_completer::getMatchingGraphIds(network, graph, matches) > 0)
                input.graphs.insert(matches.front());
        }
        if (!input.graphs.empty()) inputs.push_back(input);
        return;
    }
    const bool rectangle = catalogueMeasure.inputType == velk::Measure::rectangle;
    log << (rectangle ? "No input network specified: computing it on all networks."
                      : "No input network specified: computing it on all square networks.");
    // Without a request the whole network is taken: rectangle measures accept every graph, square
    // ones just those that are unimodal.
    for (const auto& graph : network.graphs)
        if (rectangle || graph.unimodal()) inputs.emplace_back(graph.id, requested.parameters);
}

void getSingleCellMeasureInputs(const velk::Measure& catalogueMeasure, const velk::Measure& request,
                                const CNetCache& cache, std::ostream& log, Inputs& inputs)
{
    inputs.clear();
    // A pointer rather than a reference, because it is redirected to the catalogue's graphs below
    // when the request names none.
    const std::set<kvr::GraphID>* graphs = &request.input.graphs;
    if (graphs->size() > 1) {
        log << "Incorrect number of networks specified in the input section.";
        return;
    }
    if (graphs->empty()) graphs = &catalogueMeasure.input.graphs;
    // Neither the request nor the catalogue names a graph: there is nothing
    // to match, which is as wrong as naming too many.
    if (graphs->empty()) {
        log << "Incorrect number of networks specified in the input section.";
        return;
    }
    // One graph id may still match several graphs, so this can produce more than one input.
    addAllMatchingGraphs(cache.net(), *graphs->begin(), request.input.parameters, log, inputs);
}

// Builds an input for each way of picking one matching graph per id. Two ids that match 2 and 3
// graphs give the sizes {2, 3} and so up to 2 * 3 = 6 inputs, from which isValidGraphInput removes
// those with clashing node sets.
void getMultiCellMeasureInputs(const velk::Measure& catalogueMeasure, const velk::Measure& request,
                               const CNetCache& cache, std::ostream&, Inputs& inputs)
{
    inputs.clear();
    const std::set<kvr::GraphID>& ids =
        request.input.graphs.empty() ? catalogueMeasure.input.graphs : request.input.graphs;
    std::vector<std::vector<kvr::GraphID> > lists;
    for (const kvr::GraphID& id : ids) {
        std::vector<kvr::GraphID> matches;
        // An id without matches is skipped, since a list of size zero would leave nothing to
        // combine with the other lists.
        if (measure_key_completer::getMatchingGraphIds(cache.net(), id, matches) > 0) lists.push_back(matches);
    }
    if (lists.empty()) return;
    std::vector<int> sizes;
    for (const auto& list : lists) sizes.push_back(static_cast<int>(list.size()));
    std::vector<std::vector<int> > combinations;
    velk::utils::computeIndexCombinations(sizes, combinations);
    for (const std::vector<int>& combination : combinations) {
        Input input;
        input.parameters = request.input.parameters;
        // Position i of a combination selects from list i, so sizes and lists must stay in the
        // same order. As graphs is a set, two ids that pick the same graph add it once.
        for (std::size_t i = 0; i < combination.size(); ++i)
            input.graphs.insert(lists[i][static_cast<std::size_t>(combination[i])]);
        if (isValidGraphInput(input)) inputs.push_back(input);
    }
}

bool isValidGraphInput(const Input& input)
{
    // The map is shared by all the checks, so a graph's source and target are judged together with
    // those of the graphs before it. An input without graphs is valid.
    std::map<kvr::NodeSetType, kvr::NodeSetID> seen;
    for (const kvr::GraphID& graph : input.graphs) {
        if (!kvr::netmeasures::isCompatibleNodeset(seen, graph.type.source)) return false;
        if (!kvr::netmeasures::isCompatibleNodeset(seen, graph.type.target)) return false;
    }
    return true;
}

template <class N>
void addMeasure(const CMeasureSetT<velk::Measure>& measures, const MeasureKey& key, const MeasureValue&, N&)
{
    if (measures.find(velk::Measure(key.id)) == measures.end()) throw kvr_exception("Invalid measure id = " + key.id);
}
// The template body lives in this source file, so other translation units can link just against
// the types instantiated here. A further network type needs its own line.
template void addMeasure<ReportNetwork>(const CMeasureSetT<velk::Measure>&, const MeasureKey&, const MeasureValue&,
                                        ReportNetwork&);

void printEntitySizeTable(const ReportNetwork& network, velk::utils::OutStream& stream)
{
    // The column layout is set before the titles and cleared after the last row, so that later
    // output is not laid out in this table's columns.
    stream.columns("25 11");
    stream.printTitle(velk::utils::OutStream::Title("Nodeset", 1));
    stream.printTitle(velk::utils::OutStream::Title("Size", 1));
    stream.endOfLine();
    stream.printUnderlines('-');
    for (const CNodeSet& nodeSet : network.nodeSets) {
        stream << nodeSet.id.toString() << static_cast<unsigned int>(nodeSet.nodeIds.size());
        stream.endOfLine();
    }
    stream.endOfLine();
    stream.clearColumns();
}

}  // namespace reports
}  // namespace velk
