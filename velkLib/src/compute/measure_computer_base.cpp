/*
 * Holds what measure computers share: finding a measure's entry, checking a key's input, labelling
 * results and telling loggers. The computation itself is computeMeasure, which getOrComputeMeasure
 * calls only when the cache has no value. Computed values go through setOutputTypeAndLevel, which
 * asks getOutputNodesetId and getOutputGraphType which node sets the numbers belong to. The int
 * codes keep one meaning throughout: Computed for done, Failed for a refusal, NotMine for a case
 * that does not apply.
 */
#include "velk/compute/measure_computer_base.h"

#include <algorithm>
#include <utility>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/refusal_reasons.h"
#include "velk/compute/computer_net_measures.h"

namespace {

using velk::Measure;

const kvr::NodeSetType ROW("row");

// "row" stands for the rows of the input graph, any other type for a node class.
bool isRowPattern(const kvr::NodeSetID& pattern)
{
    return pattern.isA(ROW);
}

bool isRectangleOrSquare(const Measure& entry)
{
    return entry.inputType == Measure::rectangle || entry.inputType == Measure::square;
}

// A type without an id, or an id without a type, counts as given; only both missing means that
// nothing was resolved.
bool isEmpty(const kvr::NodeSetID& id)
{
    return id.id.empty() && id.type.empty();
}

// The node set `id` resolves to through the facade has exactly `size` nodes.
bool checkNodesetSize(const MeasureComputer::NetMeasures& net, const kvr::NodeSetID& id, int size)
{
    INetCache::NodeSetsConstIterator nodeset;
    if (!net.getNodeset(id, nodeset)) return false;
    return nodeset->nodeIds.size() == static_cast<std::size_t>(size);
}

}  // namespace

// Keeps the address of the measure set, not a copy, so the set has to outlive the computer.
MeasureComputer::MeasureComputer(const MeasureSet& measures_) : measures(&measures_) {}

// The list holds bare pointers: a logger must not be null and must be removed before it is
// destroyed. Adding one twice has no effect, so it gets each event once.
void MeasureComputer::addLogger(IMeasureComputerLogger* logger)
{
    if (std::find(loggers.begin(), loggers.end(), logger) == loggers.end()) loggers.push_back(logger);
}

void MeasureComputer::removeLogger(IMeasureComputerLogger* logger)
{
    loggers.erase(std::remove(loggers.begin(), loggers.end(), logger), loggers.end());
}

// A logger must not add or remove loggers from inside this call, since that can invalidate the
// iterators of the loop.
void MeasureComputer::logComputationStarted(const MeasureKey& key) const
{
    for (IMeasureComputerLogger* logger : loggers) logger->computationStarted(key);
}

void MeasureComputer::logComputationCompleted(const MeasureKey& key, bool succeeded, const std::string& message,
                                              long elapsed) const
{
    for (IMeasureComputerLogger* logger : loggers) logger->computationCompleted(key, succeeded, message, elapsed);
}

const velk::Measure* MeasureComputer::findMeasure(const std::string& id) const
{
    const auto found = measures->find(velk::Measure(id));
    return found != measures->end() ? &*found : nullptr;
}

const velk::Measure& MeasureComputer::getMeasure(const std::string& id) const
{
    const velk::Measure* entry = findMeasure(id);
    if (entry == nullptr) throw kvr_exception("Could not find the velk measure: " + id);
    return *entry;
}

int MeasureComputer::checkMeasureInput(const MeasureKey& key, std::string* reason) const
{
    const velk::Measure* entry = findMeasure(key.id);
    if (entry == nullptr) return NotMine;
    const auto refuse = [reason](std::string text) {
        if (reason != nullptr) *reason = std::move(text);
        return Failed;
    };
    const auto& input = key.input;
    // Only the first graph is examined. agent x agent passes, while agent x task is refused with a
    // reason.
    if (entry->inputType == Measure::square && !input.graphs.empty()) {
        // Node classes, not node-set ids: two agent node sets make a square.
        const kvr::GraphType& type = input.graphs.begin()->type;
        return type.source.type == type.target.type ? Computed : refuse(kvr::refusals::notSquare(type));
    }
    // Square measures get this far only without a graph, so for them node sets or parameters have
    // to supply the input. Parameters alone are accepted, too.
    if (entry->inputType != Measure::rectangle && entry->inputType != Measure::square) return Computed;
    const bool hasInput = !input.graphs.empty() || !input.nodesets.empty() || !input.parameters.empty();
    return hasInput ? Computed : refuse("the measure is computed on a graph, and none was given");
}

// Finds the node set that a node-level result has its values for. id must be empty on entry,
// because the last line takes any non-empty id as resolved.
int MeasureComputer::getOutputNodesetId(const NetMeasures& net, const MeasureKey& key, kvr::NodeSetID& id) const
{
    const velk::Measure& entry = getMeasure(key.id);
    if (!entry.outputLevel.nodeLevel) return NotMine;
    const kvr::NodeSetID& pattern = entry.outputNodeset;
    const auto& input = key.input;
    const INetCache::Network& network = net.getNetwork();

    // The location measures give one value per place, whichever way round
    // their input graph between nodes and places is stored.
    if (key.id == "spatialEigenvectorCentrality" || key.id == "locationRelevance") {
        // The first graph that leads to a location node set decides. If none does, control falls
        // through to the general rules below.
        for (const kvr::GraphID& each : input.graphs) {
            INetCache::GraphsConstIterator graph;
            if (!net.getOptionalGraph(network, each, graph)) continue;
            if (graph->id.type.source.type == kvr::Location) id = graph->id.type.source;
            else if (graph->id.type.target.type == kvr::Location) id = graph->id.type.target;
            else {
                // An X x X input: the values are per location of the
                // location x X graph the facade computes them from.
                INetCache::GraphsConstIterator located;
                if (!net.getOptionalGraph(network,
                                          kvr::GraphID(kvr::NodeSetID(kvr::Location), graph->id.type.source, ""),
                                  located))
                    continue;
                id = located->id.type.source;
            }
            return Computed;
        }
    }

    if (isRectangleOrSquare(entry)) {
        if (!input.graphs.empty()) {
            // A row pattern picks the rows of the input graph and any other pattern its columns:
            // for agent x task, row gives agent and anything else gives task.
            INetCache::GraphsConstIterator graph;
            if (net.getGraph(network, *input.graphs.begin(), graph))
                id = isRowPattern(pattern) ? graph->id.type.source : graph->id.type.target;
        } else if (!input.nodesets.empty()) {
            const auto nodeset = network.getNodeSet(*input.nodesets.begin(), false);
            if (nodeset != network.nodeSets.end()) id = nodeset->id;
        }
    } else {
        INetCache::GraphsConstIterator graph;
        if (isRowPattern(pattern) && !input.graphs.empty() && net.getGraph(network, *input.graphs.begin(), graph))
            id = graph->id.type.source;
        INetCache::NodeSetsConstIterator nodeset;
        if (net.getNodeset(pattern, nodeset)) id = nodeset->id;
    }
    return isEmpty(id) ? Failed : Computed;
}

int MeasureComputer::getOutputGraphType(const NetMeasures& net, const MeasureKey& key, kvr::GraphType& type) const
{
    const velk::Measure& entry = getMeasure(key.id);
    if (!entry.outputLevel.dyadLevel) return NotMine;
    const kvr::NodeSetID& rowPattern = entry.outputGraph.type.source;
    const kvr::NodeSetID& columnPattern = entry.outputGraph.type.target;
    const auto& input = key.input;

    if (isRectangleOrSquare(entry)) {
        INetCache::GraphsConstIterator graph;
        INetCache::NodeSetsConstIterator nodeset;
        if (!input.graphs.empty()) {
            if (net.getGraph(net.getNetwork(), *input.graphs.begin(), graph)) {
                // Each side is chosen on its own. For an agent x task input, row x column gives
                // agent x task, and row x row gives agent x agent, as for a comparison of rows.
                const kvr::GraphType& found = graph->id.type;
                type.source = isRowPattern(rowPattern) ? found.source : found.target;
                type.target = isRowPattern(columnPattern) ? found.source : found.target;
            }
        } else if (!input.nodesets.empty() && net.getNodeset(*input.nodesets.begin(), nodeset)) {
            type = kvr::GraphType(nodeset->id, nodeset->id);
        }
    } else {
        INetCache::NodeSetsConstIterator rows;
        INetCache::NodeSetsConstIterator columns;
        if (net.getNodeset(rowPattern, rows) && net.getNodeset(columnPattern, columns))
            type = kvr::GraphType(rows->id, columns->id);
    }
    return type.empty() ? Failed : Computed;
}

// Labels each value in the result, drops those that end up without a level, and answers Computed
// only if the requested key is still there. One computation can store several measures, so each is
// judged by its own key, and a single failure fails the whole result.
int MeasureComputer::setOutputTypeAndLevel(const NetMeasures& net, const MeasureKey& key, Result& result) const
{
    try {
        for (auto element = result.begin(); element != result.end();) {
            kvr::NodeSetID nodeset{kvr::NodeSetType()};
            const int nodeCode = getOutputNodesetId(net, element->key, nodeset);
            if (nodeCode == Failed) return Failed;
            kvr::GraphType graphType{kvr::NodeSetType(), kvr::NodeSetType()};
            const int dyadCode = getOutputGraphType(net, element->key, graphType);
            if (dyadCode == Failed) return Failed;

            MeasureValue& value = element->value;
            value.isGraphLevel = value.hasGraphLevel();
            value.isNodeLevel = nodeCode == Computed;
            if (value.isNodeLevel) value.nodeset = nodeset;
            // A matrix counts as dyad level only if its rows and columns match the sizes of the
            // node sets: with 5 agents and 3 tasks it has to be 5 x 3.
            value.isDyadLevel = dyadCode == Computed &&
                                checkNodesetSize(net, graphType.source, value.dyadLevel.rows()) &&
                                checkNodesetSize(net, graphType.target, value.dyadLevel.cols());
            if (value.isDyadLevel) value.dyadLevel.id.type = graphType;

            if (value.isGraphLevel || value.isNodeLevel || value.isDyadLevel)
                ++element;
            else
                element = result.erase(element);
        }
    } catch (const kvr_exception&) {
        // getMeasure throws for a stored id that is not in the measure set.
        return Failed;
    }
    return result.get(key) != result.end() ? Computed : NotMine;
}

bool MeasureComputer::getOrComputeMeasure(const INetCache& cache, const MeasureKey& key, Result& result) const
{
    result.clear();
    INetCache::StorePosition position;
    // A cached value is used as it is stored, without being labelled again.
    if (cache.get(key, position))
        result.end_insert(key, position->second);
    else
        computeMeasure(cache, key, result);
    return result.get(key) != result.end();
}
