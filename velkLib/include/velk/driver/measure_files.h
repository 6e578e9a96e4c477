#pragma once
// Measure output files: after a network's measures are computed, the values
// of every script measure that asks for files are written there.
//  - graph level: one table "columns", one row (the measure), one column per
//    network;
//  - node level: one table per measure, one row per node, one column per
//    network;
//  - dyad level: the measure's result graph, replaced by each network.
// Graph- and node-level files grow by one column per network, so that a run
// over many networks (and later runs) grows one table per measure and level.
// A run keeps each such table in memory from its first touch of the file
// (reading back what an earlier run wrote there) and writes it once, at the
// end of its measure saving (MeasureTables): rewriting the file for every
// network would cost the square of the networks. Node rows are matched by node id ignoring case, not by
// position: conformed networks hold the same nodes in different orders.
// Every file replaces the earlier one through a temporary file and a rename
// (the engine's writers do so). A graph- or node-level table is written under
// an exclusive lock on the side file "<file>.lock": the file is read again
// under it and this run's columns are added to what it holds then, so that
// two runs extending one table keep both their columns. Dyad-level files are
// written at the end too, so that a run that stops early replaces none.

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kelvra/model/dense_graph.h"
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

// How long a run waits for another run's lock on a measure table before it
// gives the table up (60 seconds unless set).
std::chrono::milliseconds tableLockWait();
void setTableLockWait(std::chrono::milliseconds wait);

// A file's identity and state when the run read it: a file that another run
// replaced since has another inode, size or time. Only a regular file with
// bytes in it holds a table (`exists`): an empty file, a pipe or a device
// holds none to read back.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;

    static FileStamp of(const std::string& fileName);
    bool operator==(const FileStamp& other) const;
};

// One graph- or node-level table of a run, as its file would read back; or
// the result graph of a dyad-level output, written as it is at the end.
struct MeasureTable {
    CNetworkT<CDenseGraphT<float, float> > network;  // its one graph and two node sets
    // The level, graph id and file type the table was made for: an output
    // of another kind that names the same file finds the file on disk.
    std::string kind;
    int level = 0;
    kvr::EFileType fileType = kvr::CSV;
    // The file as the run first read it, and how many of the table's
    // columns came from it; the columns after those are the run's own, one
    // per network id of ownColumns.
    FileStamp readFrom;
    int fileColumns = 0;
    std::vector<std::string> ownColumns;
    // A dyad-level output: the network whose one graph is saved.
    std::shared_ptr<Network> dyads;
    // What the end of the run records when the file cannot be written.
    std::string notWritten;
    // A graph-level table's measure, whose rows alone the file may hold.
    std::string measureId;
    // The file stood before the run's first write to it: an earlier run's,
    // which the run extends; said when the table is written.
    bool extendsEarlierFile = false;
    // The column labels in lower case, once a column was added: a network's
    // new column finds a free label without going over the others.
    std::unordered_set<std::string> columnLabels;
    bool columnsIndexed = false;
    // Per label (lower case) that repeats, the next suffix to try: the
    // labels before it stay taken.
    std::unordered_map<std::string, int> nextSuffix;
};

// The graph- and node-level tables a run has extended, by file name, until
// they are written. Owned by the run (the batch driver), never shared.
class MeasureTables {
public:
    MeasureTables() = default;
    MeasureTables(const MeasureTables&) = delete;
    MeasureTables& operator=(const MeasureTables&) = delete;

    // The table kept for `fileName`, or null.
    MeasureTable* find(const std::string& fileName);
    MeasureTable& keep(const std::string& fileName, MeasureTable table);
    // Writes the table of `fileName` now and forgets it, also when the
    // write throws (the engine's exception leaves). A table is written under
    // its lock, merged with what the file holds then; a lock that another run
    // holds longer than tableLockWait throws, as does a graph-level file that
    // another run gave another measure's row. A table that extended an
    // earlier run's file prints "Appended to the measure file of an earlier
    // run: <file>" once written (to the output of setOutput).
    void writeOne(const std::string& fileName);
    // Writes every table, in the order the run first kept them, and forgets
    // them. A table that cannot be written is printed with the context line
    // "Could not save the measure." and its file recorded as not written
    // (with the system's reason when the system refused the write: "...: File
    // too large"); the others are still written. False when one could not be
    // written.
    bool writeAll(IDriverOutput& out);
    // Forgets every table unwritten, each file recorded as not written with
    // the reason after its line: a run that stopped early leaves the files
    // as they were.
    void discardAll(IDriverOutput& out, const std::string& reason);
    // Where the line that a run waits for a lock goes; none by default.
    void setOutput(IDriverOutput* out) { output = out; }
    bool empty() const { return tables.empty(); }
    // Forgets every table unwritten.
    void clear()
    {
        tables.clear();
        order.clear();
    }

private:
    std::unordered_map<std::string, MeasureTable> tables;
    std::vector<std::string> order;
    IDriverOutput* output = nullptr;
};

// A script's measure outputs that name one file, compared as normalised
// paths ("o/gl.csv" is "./o/gl.csv"): a file holds one measure's columns at
// one level, so each such file gives one line naming its outputs ("gl.csv is
// the graph-level file of density and of transitivity: give each its own
// file"). Empty when every output has a file of its own.
std::vector<std::string> sharedMeasureFiles(const CVelkScript::Measures& measures);

// An output level as the lines on measure files name it: "node-level",
// "graph-level", "dyad-level".
std::string levelWord(int level);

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
// The same, the graph- and node-level columns added to the run's tables;
// the caller writes them (MeasureTables::writeAll) once the run's networks
// are done. The one-argument form above writes its files before it returns.
void saveMeasures(IDriverOutput& out, const CVelkScript::Measures& measures, const CNetCache& cache,
                  MeasureTables& tables);

// Writes the outputs of one script measure from the cached value at
// `position`; an output whose level has no value is passed over (the batch
// driver lists its file as not written when no value of the run had that
// level). Each file written is told to `out`; a table whose first touch in
// the run found a graph- or node-level file that an earlier run wrote says
// so when it is written (MeasureTables::writeOne).
// Graph- and node-level columns go to `tables`; the graph-level outputs get a
// row per key of `graphLevelKeys`.
void saveMeasure(IDriverOutput& out, const Network& network, const CVelkScript::Measure& measure,
                 StorePosition position, const std::vector<StorePosition>& graphLevelKeys, MeasureTables& tables);

// Appends the network's column (its graph-level value) to the graph-level
// file of the output, creating the file when there is none. A new column
// whose label another column of the file has is labelled with the first
// free one of label2, label3, ... (node level alike).
// Several keys of one request: a row each, labelled "<measure id> (<input>)",
// matched by label in an existing file; one key has the file's one row.
// The column goes to the run's table of the file (read from the file at the
// run's first touch). An earlier file with a row of another measure (rows
// are labelled by measure; node-level files are not) is left unchanged:
// "Could not append measure <id> to file: <file>" is printed and the file is
// recorded as not written, naming that measure; answers whether the column
// was added.
bool saveMeasureGraphLevel(IDriverOutput& out, const Network& network, const CVelkScript::Measure::Output& output,
                           const std::vector<StorePosition>& positions, MeasureTables& tables);

// Appends the network's column (its node values, each on the row of its node)
// to the node-level file of the output, creating the file when there is none.
// A file whose rows do not hold exactly the value's nodes is left unchanged,
// "Could not append measure <id> to file: <file>" is printed and the file is
// recorded as not written, naming the key's node set; answers whether the
// column was added. The column goes to the run's table, as above.
bool saveMeasureNodeLevel(IDriverOutput& out, const Network& network, const CVelkScript::Measure::Output& output,
                          StorePosition position, MeasureTables& tables);

// Replaces the dyad-level file of the output by the value's result graph
// with its node sets.
void saveMeasureDyadLevel(const Network& network, const CVelkScript::Measure::Output& output,
                          StorePosition position);
// The same, kept in the run's tables (replacing an earlier network's) and
// written with them.
void saveMeasureDyadLevel(const Network& network, const CVelkScript::Measure::Output& output,
                          StorePosition position, MeasureTables& tables);

}  // namespace driver
}  // namespace velk
