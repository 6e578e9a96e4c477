#pragma once
// Measure output files: after a network's measures are computed, the values
// of every script measure that asks for files are written there.
//  - graph level: one table "columns", one row (the measure), one column per
//    network;
//  - node level: one table per measure, one row per node, one column per
//    network;
//  - dyad level: the measure's result graph, replaced by each network.
// Graph- and node-level files are read back and extended by one column, so
// that a run over many networks (and later runs) grows one table per measure
// and level. Node rows are matched by node id ignoring case, not by
// position: conformed networks hold the same nodes in different orders.
// Every file replaces the earlier one through a temporary file and a rename
// (the engine's writers do so).

#include <string>
#include <vector>

#include "kelvra/model/network.h"
#include "velk/netcache/measure_computer.h"
#include "velk/script/velk_script.h"

class CNetCache;
class kvr_exception;

namespace velk {
namespace utils {
class OutStream;
}

namespace driver {

// Where the driver's messages go. The batch driver implements it over its
// log and its console.
class IDriverOutput {
public:
    virtual ~IDriverOutput() = default;
    // The log alone; its indentation level is the nesting depth.
    virtual velk::utils::OutStream& getLog() = 0;
    // One line on standard output and in the log.
    virtual void println(const std::string& line) = 0;
    // An engine exception: its message, then its context lines.
    virtual void printException(const kvr_exception& exception) = 0;
    // A requested output that the run could not write (one line naming it):
    // the run goes on and ends in failure, listing these lines.
    virtual void recordNotWritten(const std::string& line) = 0;
    // The measure files of the run: whether the run has written the file
    // already, and that it has written it now.
    virtual bool hasWrittenMeasureFile(const std::string& fileName) const = 0;
    virtual void measureFileWritten(const std::string& fileName) = 0;
};

using Network = INetCache::Network;
using StorePosition = MeasureStore::const_iterator;

// The column label of a network, or the row label of a node: "[" id "]", the
// id itself when it already begins with "[", and `prefix` followed by the
// index (from 0) when the id is empty.
std::string createLabel(const std::string& id, const std::string& prefix, int index);

// Writes every output of every script measure for the cache's network, in
// the order of the measure set. A measure without a cached value is passed
// over silently; a failure of one measure is printed with the context line
// "Could not save the measure." and the next measure follows. Every output
// file not written is recorded as "Could not write the measure file: <file>".
// A measure whose request completed to several keys writes one graph-level
// row per key, labelled with the measure id and the key's input; its node-
// and dyad-level files hold the first key's values and are not replaced by
// the other keys' values, which are recorded as not written.
void saveMeasures(IDriverOutput& out, const CVelkScript::Measures& measures, const CNetCache& cache);

// Writes the outputs of one script measure from the cached value at
// `position`; an output whose level has no value is passed over (the batch
// driver lists its file as not written when no value of the run had that
// level). Each file written is told to `out`; the first write of the run to
// a graph- or node-level file that an earlier run wrote prints "Appended to
// the measure file of an earlier run: <file>".
void saveMeasure(IDriverOutput& out, const Network& network, const CVelkScript::Measure& measure,
                 StorePosition position);
// The same, the graph-level outputs written with a row per key of
// `graphLevelKeys`.
void saveMeasure(IDriverOutput& out, const Network& network, const CVelkScript::Measure& measure,
                 StorePosition position, const std::vector<StorePosition>& graphLevelKeys);

// Appends the network's column (its graph-level value) to the graph-level
// file of the output, creating the file when there is none. A new column
// whose label another column of the file has is labelled with the first
// free one of label2, label3, ... (node level alike).
void saveMeasureGraphLevel(const Network& network, const CVelkScript::Measure::Output& output,
                           StorePosition position);
// Several keys of one request: a row each, labelled "<measure id> (<input>)",
// matched by label in an existing file; one key writes as above.
void saveMeasureGraphLevel(const Network& network, const CVelkScript::Measure::Output& output,
                           const std::vector<StorePosition>& positions);

// Appends the network's column (its node values, each on the row of its node)
// to the node-level file of the output, creating the file when there is none.
// A file whose rows do not hold exactly the value's nodes is left unchanged,
// "Could not append measure <id> to file: <file>" is printed and the file is
// recorded as not written, naming the key's node set; answers whether the
// file was written.
bool saveMeasureNodeLevel(IDriverOutput& out, const Network& network, const CVelkScript::Measure::Output& output,
                          StorePosition position);

// Replaces the dyad-level file of the output by the value's result graph
// with its node sets.
void saveMeasureDyadLevel(const Network& network, const CVelkScript::Measure::Output& output,
                          StorePosition position);

}  // namespace driver
}  // namespace velk
