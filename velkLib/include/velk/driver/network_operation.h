#pragma once
// CNetworkOperation: one output meta-network of an analysis script, built
// while a large-scale run hands out its networks one at a time. A plain
// output saves each accepted network at once; union and intersection
// accumulate; a difference keeps its two operands. Closing saves the result.
// Graphs that key completion created (transposes marked
// "auto-create-transpose") never reach an output.

#include <map>
#include <string>
#include <vector>

#include "kelvra/file_types.h"
#include "kelvra/model/net_script.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "velk/netcache/measure_computer.h"
#include "velk/script/velk_script.h"

class CNetCache;

namespace velk {
namespace driver {
class IDriverOutput;
}
namespace utils {
class OutStream;
}
}  // namespace velk

class CNetworkOperation {
public:
    using Network = INetCache::Network;

    // Three empty networks. A difference output without input ids has no
    // first operand and throws. Saves are logged on `out`'s log, and a
    // graph of the output that a save could not write is recorded there.
    CNetworkOperation(velk::driver::IDriverOutput& out, const CVelkScript::OutputMetaMatrix& output);

    CNetworkOperation(const CNetworkOperation&) = delete;
    CNetworkOperation& operator=(const CNetworkOperation&) = delete;

    // Empties the result.
    void open();
    // Feeds the cache's network into the operation when the output accepts
    // its id.
    void append(const CNetCache& cache);
    void append(const Network& network);
    // Finishes the operation and saves its result.
    void close();

    const Network& getResult() const { return result; }

    // The output this operation builds (for messages about it).
    const CVelkScript::OutputMetaMatrix& getOutput() const { return output; }

private:
    velk::driver::IDriverOutput& out;
    velk::utils::OutStream& log;
    const CVelkScript::OutputMetaMatrix& output;
    Network first;
    Network second;
    Network result;
    // The union's node indexes over result's node sets, kept from one
    // network to the next so that each merge looks its nodes up without
    // indexing the whole union again.
    std::map<kvr::NodeSetID, kvr::NodeIdIndex> unionIndexes;
};

namespace velk {
namespace driver {

// The script's word for a file format ("dynetml", "pajek", ...).
std::string formatWord(kvr::EFileType type);
// Saves the network as the script says; a whole meta-network refused for its
// format gets the context line that names the formats it can be saved in.
// Each file that the save wrote nothing for is recorded on `out` as not
// written (unwrittenFileLines). True when a file was written.
bool saveOutputNetwork(IDriverOutput& out, const INetCache::Network& network, const NetScript& script);
// One line per file of the script that a save of the network wrote nothing
// for, naming the file and why: a whole network without graphs (DL and
// UCINET write a file per pair of node sets), a graph the network lacks, or
// a format that chooses graphs by node sets the entry does not name.
std::vector<std::string> unwrittenFileLines(const INetCache::Network& network, const NetScript& script,
                                            const NetScript::Saved& saved);
// A copy of the network without the graphs that key completion created.
INetCache::Network copyWithoutAutoCreatedTransposes(const INetCache::Network& network);
// Whether the network holds any graph that key completion created.
bool hasAutoCreatedTransposes(const INetCache::Network& network);

}  // namespace driver
}  // namespace velk
