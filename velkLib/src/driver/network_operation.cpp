// Output meta-networks of a large-scale run: plain saves, unions,
// intersections and differences built one network at a time.

#include "velk/driver/network_operation.h"

#include <string>
#include <vector>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/netops/union_network.h"
#include "kelvra/streams/out_stream.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/driver/measure_files.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace driver {

std::string formatWord(kvr::EFileType type)
{
    return kvr::filename::formatWord(type);
}

namespace {

// The start of the line for a file of an output that the engine wrote
// nothing for; the engine passes such a file over without an error.
std::string unwrittenFileStart(const NetScript& script, const NetScript::Source& source)
{
    return "Could not write the output meta-network: " + script.id + " to " + source.fileName + " (" +
           formatWord(source.fileType) + "): ";
}

std::string unwrittenGraphLine(const INetCache::Network& network, const NetScript& script, const kvr::GraphID& id)
{
    const NetScript::Source& source = script.graphSources.at(id);
    const std::string line = unwrittenFileStart(script, source);
    const std::string graph = id.toString();
    if (network.getGraph(id, false) == network.graphs.end())
        return line + "the network " + network.id + " has no graph " + graph;
    // The graph is there by its id, but the writer (UCINET's) takes the
    // graphs between two named node sets.
    if (id.type.source.id.empty() || id.type.target.id.empty())
        return line + "its <matrix> " + graph + " names no sourceType and targetType, by which a " +
               formatWord(source.fileType) + " file chooses its graphs";
    return line + "the network " + network.id + " has no graph " + graph + " from " +
           id.type.source.toString() + " to " + id.type.target.toString();
}

}  // namespace

std::vector<std::string> unwrittenFileLines(const INetCache::Network& network, const NetScript& script,
                                            const NetScript::Saved& saved)
{
    std::vector<std::string> lines;
    // A whole network is written as one file per pair of node sets: a
    // network without graphs gives no DL or UCINET file at all.
    if (script.hasMetaSource && !saved.metaSourceWritten)
        lines.push_back(unwrittenFileStart(script, script.metaSource) + "the network " + network.id +
                        " has no graph");
    for (const kvr::GraphID& id : saved.unwrittenGraphs) lines.push_back(unwrittenGraphLine(network, script, id));
    return lines;
}

bool saveOutputNetwork(IDriverOutput& out, const INetCache::Network& network, const NetScript& script)
{
    NetScript::Saved saved;
    try {
        saved = network.save(script);
    } catch (kvr_exception& error) {
        // The engine's message says only that the format is wrong; the user
        // needs the formats a whole meta-network can take.
        const kvr::EFileType type = script.metaSource.fileType;
        if (script.hasMetaSource && type != kvr::DYNETML && type != kvr::DL && type != kvr::UCINET &&
            type != kvr::VNA)
            error += "A meta-network can be saved as DyNetML, DL, UCINET or VNA (format dynetml, dl, ucinet or vna), "
                     "not as " +
                     formatWord(type) + ": " + script.metaSource.fileName;
        throw;
    }
    for (const std::string& line : unwrittenFileLines(network, script, saved)) out.recordNotWritten(line);
    return saved.wroteAny();
}

bool hasAutoCreatedTransposes(const INetCache::Network& network)
{
    for (const auto& graph : network.graphs)
        if (measure_key_completer::isAutoCreatedTransposeGraph(graph)) return true;
    return false;
}

INetCache::Network copyWithoutAutoCreatedTransposes(const INetCache::Network& network)
{
    // Built field by field so that the transposes are never copied.
    INetCache::Network copy;
    copy.id = network.id;
    copy.date = network.date;
    copy.fileName = network.fileName;
    copy.loadOptions = network.loadOptions;
    copy.textOptions = network.textOptions;
    copy.nodeSets = network.nodeSets;
    copy.properties = network.properties;
    copy.measures = network.measures;
    copy.sources = network.sources;
    for (const auto& graph : network.graphs)
        if (!measure_key_completer::isAutoCreatedTransposeGraph(graph)) copy.graphs.push_back(graph);
    return copy;
}

}  // namespace driver
}  // namespace velk

CNetworkOperation::CNetworkOperation(velk::driver::IDriverOutput& out,
                                     const CVelkScript::OutputMetaMatrix& output)
    : out(out), log(out.getLog()), output(output)
{
    // Without input ids nothing tells the first operand from the second.
    if (output.operation == CVelkScript::OutputMetaMatrix::DIFFERENCE && output.inputIds.empty())
        throw kvr_exception("The difference meta-network names no input meta-network: " + output.netScript.id);
}

void CNetworkOperation::open()
{
    result.clear();
}

void CNetworkOperation::append(const CNetCache& cache)
{
    append(cache.net());
}

void CNetworkOperation::append(const Network& network)
{
    if (!output.isInput(network.id)) return;
    // Copied only when there is something to leave out.
    Network filtered;
    const bool filter = velk::driver::hasAutoCreatedTransposes(network);
    if (filter) filtered = velk::driver::copyWithoutAutoCreatedTransposes(network);
    const Network& input = filter ? filtered : network;
    const auto method = static_cast<kvr::graphalgs::EUnion>(output.unionMethod);

    switch (output.operation) {
        case CVelkScript::OutputMetaMatrix::NONE:
            if (velk::driver::saveOutputNetwork(out, input, output.netScript))
                log << (std::string("Saved network: ") + network.id) << velk::utils::endl;
            break;
        case CVelkScript::OutputMetaMatrix::UNION: {
            CUnionNetworkT<Network> unionNetwork;
            unionNetwork.unionMethod = method;
            unionNetwork.nodeIndexMaps.swap(unionIndexes);
            unionNetwork.compute(input, result);
            unionIndexes.swap(unionNetwork.nodeIndexMaps);
            break;
        }
        case CVelkScript::OutputMetaMatrix::INTERSECT:
            if (result.nodeSets.empty()) {
                if (filter)
                    result = std::move(filtered);
                else
                    result = network;
            } else {
                CIntersectNetworkT<Network> intersect;
                intersect.unionMethod = method;
                intersect.compute(input, result);
            }
            break;
        case CVelkScript::OutputMetaMatrix::DIFFERENCE: {
            Network& operand = network.id == output.inputIds.front() ? first : second;
            if (filter)
                operand = std::move(filtered);
            else
                operand = network;
            break;
        }
        default:
            break;
    }
}

void CNetworkOperation::close()
{
    result.id = output.netScript.id;
    switch (output.operation) {
        case CVelkScript::OutputMetaMatrix::DIFFERENCE: {
            CDifferenceNetworkT<Network> difference;
            difference.onlyEdges = false;
            difference.compute(first, second, result);
            result.id = output.netScript.id;
            if (velk::driver::saveOutputNetwork(out, result, output.netScript))
                log << (std::string("Saved the difference network: ") + result.id) << velk::utils::endl;
            break;
        }
        case CVelkScript::OutputMetaMatrix::INTERSECT:
            if (velk::driver::saveOutputNetwork(out, result, output.netScript))
                log << (std::string("Saved the intersect network: ") + result.id) << velk::utils::endl;
            break;
        case CVelkScript::OutputMetaMatrix::UNION:
            if (velk::driver::saveOutputNetwork(out, result, output.netScript))
                log << (std::string("Saved the union network: ") + result.id) << velk::utils::endl;
            break;
        default:
            break;
    }
}
