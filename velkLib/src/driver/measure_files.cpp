// Graph-, node- and dyad-level measure files of the batch driver.

#include "velk/driver/measure_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <thread>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kelvra/io/output_file.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/out_of_memory.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/string_utils.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace driver {

namespace {

using velk::utils::IndentGuard;

using DenseNetwork = CNetworkT<CDenseGraphT<float, float> >;

float scaled(float value, float scale)
{
    return scale == 0 ? value : value / scale;
}

// Whether the file holds an earlier run's table, which the run reads back
// and extends: a regular file with bytes in it that can be opened. A pipe or
// device is written in place and never read (an open of a pipe would wait
// for a writer), and an empty file or one that cannot be opened is new.
bool holdsEarlierTable(const std::string& fileName)
{
    struct stat info;
    if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return false;
    // Not waiting, should another file have taken the name since.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool table = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    ::close(fd);
    return table;
}

// Our files always carry row and column labels; telling them from numbers
// by guessing would misread a numeric node id.
DenseNetwork makeTableNetwork()
{
    DenseNetwork table;
    table.textOptions.rowLabels = 1;
    table.textOptions.columnLabels = 1;
    return table;
}

DenseNetwork::GraphsIterator readTable(DenseNetwork& table, const kvr::GraphID& graphId, const std::string& fileName,
                                       kvr::EFileType fileType)
{
    const DenseNetwork::GraphsIterator graph = table.addGraph(graphId, fileName, fileType);
    if (graph == table.graphs.end())
        throw kvr_exception("Could not read the graph " + graphId.id + " from the file: " + fileName);
    return graph;
}

DenseNetwork::GraphsIterator readTable(DenseNetwork& table, const kvr::GraphID& graphId,
                                       const CVelkScript::Measure::Output& output)
{
    return readTable(table, graphId, output.fileName, output.fileType);
}

// The kept table's graph as reading its file back would give it: the
// readers tag the graphs they read with the file they came from, and the
// DyNetML writer keeps that tag.
DenseNetwork::GraphsIterator rereadTable(DenseNetwork& table, const CVelkScript::Measure::Output& output)
{
    const DenseNetwork::GraphsIterator graph = table.graphs.begin();
    graph->properties.add(kvr::string_lowercase("file"), CData(output.fileName));
    return graph;
}

std::string tableKind(int level, const kvr::GraphID& graphId, kvr::EFileType fileType)
{
    return std::to_string(level) + " " + std::to_string(static_cast<int>(fileType)) + " " +
           graphId.type.source.toString() + " " + graphId.type.target.toString() + " " + std::string(graphId.id);
}

// The run's table of the output's file when it has one of this kind. One of
// another kind (another level, measure or file type naming the same file) is
// written first, so that this output finds the file as the earlier writes
// left it.
MeasureTable* keptTable(MeasureTables& tables, const CVelkScript::Measure::Output& output, const std::string& kind)
{
    MeasureTable* table = tables.find(output.fileName);
    if (table == nullptr || table->kind == kind) return table;
    tables.writeOne(output.fileName);
    return nullptr;
}

// The line that names an output not written and the key whose values it
// lacks.
std::string inputText(const MeasureKey& key)
{
    std::string inputs;
    for (const kvr::GraphID& graph : key.input.graphs)
        inputs += (inputs.empty() ? "" : ", ") + std::string(graph.id);
    for (const kvr::NodeSetID& nodeSet : key.input.nodesets)
        inputs += (inputs.empty() ? "" : ", ") + nodeSet.toString();
    return inputs;
}

std::string notWrittenLine(const std::string& fileName, const MeasureKey& key)
{
    const std::string inputs = inputText(key);
    return "Could not write the measure file: " + fileName + " (measure " + key.id +
           (inputs.empty() ? std::string() : " on " + inputs) + ")";
}

// The label of the new last column: the label itself when no other column
// has it, else the first of label2, label3, ... that none has: the names the
// reader gives a label that repeats, so that a file read back keeps its
// columns apart. Labels compare ignoring case, as node ids do.
std::string freeColumnLabel(MeasureTable& table, const CNodeSet& columns, const std::string& label)
{
    std::unordered_set<std::string>& taken = table.columnLabels;
    if (!table.columnsIndexed) {
        const std::size_t others = columns.nodeIds.empty() ? 0 : columns.nodeIds.size() - 1;
        taken.reserve(others);
        for (std::size_t c = 0; c < others; ++c) taken.insert(kvr::util::toLower(columns.nodeIds[c]));
        table.columnsIndexed = true;
    }
    const std::string lower = kvr::util::toLower(label);
    if (taken.insert(lower).second) return label;
    int& k = table.nextSuffix.emplace(lower, 2).first->second;
    for (;; ++k) {
        const std::string candidate = label + std::to_string(k);
        if (taken.insert(kvr::util::toLower(candidate)).second) return candidate;
    }
}

std::atomic<long long> lockWaitMilliseconds{60000};

// Why a table was not written that its line at the end of the run gives:
// another run's lock, or another run's rows.
class TableNotWritten : public kvr_exception {
public:
    using kvr_exception::kvr_exception;
};

// "60 seconds", "0.5 seconds": the wait as docs/velk.md states it.
std::string secondsText(std::chrono::milliseconds wait)
{
    const long long ms = wait.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
    char text[32];
    std::snprintf(text, sizeof text, "%g seconds", static_cast<double>(ms) / 1000.0);
    return text;
}

// An exclusive lock on "<file>.lock" for one read, merge and write of a
// table. The holder removes the side file before it lets the lock go; a run
// that was waiting on the removed file finds that the name no longer leads to
// the file it locked and locks the new one instead, so two runs never hold
// the lock at once and no lock file is left behind. A lock file that cannot
// be made (a folder that does not exist or cannot be written) leaves the
// table unlocked, and its write then fails in its own words.
class TableLock {
public:
    TableLock(const std::string& fileName, IDriverOutput* out) : lockName(fileName + ".lock")
    {
        const std::chrono::milliseconds wait = tableLockWait();
        const auto deadline = std::chrono::steady_clock::now() + wait;
        bool told = false;
        for (;;) {
            fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0) return;
            while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR) {
                    // A lock the system refuses (not a waiting one) leaves the
                    // table unlocked, as a lock file that cannot be made does.
                    release(false);
                    return;
                }
                if (!told && out != nullptr)
                    out->println("Another run is writing " + fileName + "; waiting for " + lockName + " (at most " +
                                 secondsText(wait) + ")");
                told = true;
                if (std::chrono::steady_clock::now() >= deadline) {
                    release(false);
                    throw TableNotWritten("another run held " + lockName + " for more than " + secondsText(wait));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            struct stat locked;
            struct stat named;
            if (::fstat(fd, &locked) == 0 && ::stat(lockName.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
                locked.st_ino == named.st_ino) {
                // A run stopped by a signal removes the file it holds, as
                // it would at the end: a run waiting on it locks anew.
                listed = std::make_unique<kvr::io::ListedFile>(lockName);
                return;
            }
            // The run before removed the file this one locked: lock anew.
            release(false);
        }
    }
    ~TableLock() { release(true); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    void release(bool remove)
    {
        if (fd < 0) return;
        if (remove) ::unlink(lockName.c_str());
        listed.reset();
        ::close(fd);
        fd = -1;
    }

    std::string lockName;
    int fd = -1;
    std::unique_ptr<kvr::io::ListedFile> listed;
};

// The measure of a graph-level row: its label up to the input a row of
// several keys names ("density (g)").
std::string rowMeasure(const std::string& label)
{
    const std::size_t input = label.find(" (");
    return input == std::string::npos ? label : label.substr(0, input);
}

// The measure of the first row of a graph-level file that is not
// `measureId`'s (ids compare ignoring case), or empty.
std::string otherMeasureRow(const CNodeSet& rows, const std::string& measureId)
{
    for (const kvr::string_lowercase& label : rows.nodeIds) {
        const std::string measure = rowMeasure(label);
        if (!kvr::util::equalsNoCase(measure, measureId)) return measure;
    }
    return std::string();
}

// Why a graph-level file of another measure is not extended; `writer` is
// "an earlier run" or "another run".
std::string otherMeasureReason(const std::string& other, const std::string& writer)
{
    return "the file holds the measure " + other + ", which " + writer +
           " wrote there; give each measure its own file";
}

// The table as its file holds it now, with the run's own columns added:
// another run may have written its columns there since this run read it.
// Rows are found by label ignoring case (a graph-level file of one row has
// its one row); a graph-level row the file lacks is added, while a node-level
// file must hold exactly the table's nodes.
DenseNetwork mergedWithFile(MeasureTable& table, const std::string& fileName)
{
    const DenseNetwork::GraphsIterator own = table.network.graphs.begin();
    const DenseNetwork::NodeSetsIterator ownRows = table.network.getNodeSet(own->id.type.source, true);
    DenseNetwork merged = makeTableNetwork();
    const DenseNetwork::GraphsIterator graph = readTable(merged, own->id, fileName, table.fileType);
    const DenseNetwork::NodeSetsIterator rows = merged.getNodeSet(graph->id.type.source, true);
    const DenseNetwork::NodeSetsIterator columns = merged.getNodeSet(graph->id.type.target, true);
    const bool nodeLevel = table.level == velk::Measure::NODE_LEVEL;
    const std::string changed = "another run changed its rows to other nodes than this run's";
    if (!nodeLevel && !table.measureId.empty()) {
        const std::string other = otherMeasureRow(*rows, table.measureId);
        if (!other.empty()) throw TableNotWritten(otherMeasureReason(other, "another run"));
    }

    const int n = static_cast<int>(ownRows->nodeIds.size());
    std::vector<int> rowOf(static_cast<std::size_t>(n), -1);
    if (!nodeLevel && n == 1 && rows->nodeIds.size() == 1) {
        rowOf[0] = 0;
    } else {
        std::unordered_map<std::string, int> rowByLabel;
        for (int r = 0; r < static_cast<int>(rows->nodeIds.size()); ++r)
            rowByLabel.emplace(kvr::util::toLower(rows->nodeIds[r]), r);
        if (nodeLevel && rowByLabel.size() != static_cast<std::size_t>(n)) throw TableNotWritten(changed);
        for (int r = 0; r < n; ++r) {
            const auto found = rowByLabel.find(kvr::util::toLower(ownRows->nodeIds[r]));
            if (found != rowByLabel.end()) {
                rowOf[r] = found->second;
                continue;
            }
            if (nodeLevel) throw TableNotWritten(changed);
            const int row = static_cast<int>(rows->nodeIds.size());
            merged.appendNodes(rows, 1);
            rows->setNodeId(row, ownRows->nodeIds[r]);
            rowOf[r] = row;
        }
    }
    MeasureTable labels;
    for (int c = table.fileColumns; c < own->cols(); ++c) {
        merged.appendNodes(columns, 1);
        const int column = graph->cols() - 1;
        const std::size_t k = static_cast<std::size_t>(c - table.fileColumns);
        const std::string id = k < table.ownColumns.size() ? table.ownColumns[k] : std::string();
        columns->setNodeId(column, freeColumnLabel(labels, *columns, createLabel(id, "value", column)));
        for (int r = 0; r < n; ++r) (*graph)(rowOf[r], column) = (*own)(r, c);
    }
    return merged;
}

bool hasLevel(const MeasureValue& value, int level)
{
    switch (level) {
        case velk::Measure::NODE_LEVEL:
            return value.isNodeLevel;
        case velk::Measure::GRAPH_LEVEL:
            return value.isGraphLevel;
        case velk::Measure::DYAD_LEVEL:
            return value.isDyadLevel;
        default:
            return false;
    }
}

}  // namespace

std::string levelWord(int level)
{
    switch (level) {
        case velk::Measure::NODE_LEVEL:
            return "node-level";
        case velk::Measure::GRAPH_LEVEL:
            return "graph-level";
        case velk::Measure::DYAD_LEVEL:
            return "dyad-level";
        default:
            return "level " + std::to_string(level);
    }
}

std::vector<std::string> sharedMeasureFiles(const CVelkScript::Measures& measures)
{
    struct Use {
        const CVelkScript::Measure* measure;
        int level;
    };
    // By normalised path, in the order the files first come.
    std::vector<std::string> order;
    std::unordered_map<std::string, std::pair<std::string, std::vector<Use> > > files;
    for (const CVelkScript::Measure& measure : measures)
        for (const CVelkScript::Measure::Output& output : measure.outputs) {
            if (output.fileName.empty()) continue;
            const std::string path = std::filesystem::path(output.fileName).lexically_normal().string();
            auto found = files.find(path);
            if (found == files.end()) {
                found = files.emplace(path, std::make_pair(output.fileName, std::vector<Use>())).first;
                order.push_back(path);
            }
            found->second.second.push_back({&measure, output.level});
        }
    std::vector<std::string> lines;
    for (const std::string& path : order) {
        const std::vector<Use>& uses = files[path].second;
        if (uses.size() < 2) continue;
        // A measure named twice (other inputs) is told apart by its input.
        const auto named = [&uses](const CVelkScript::Measure& measure) {
            for (const Use& other : uses)
                if (other.measure != &measure && other.measure->id == measure.id) {
                    const std::string inputs = inputText(MeasureKey(static_cast<const velk::Measure&>(measure)));
                    if (!inputs.empty()) return measure.id + " (" + inputs + ")";
                }
            return measure.id;
        };
        std::vector<int> levels;
        for (const Use& use : uses)
            if (std::find(levels.begin(), levels.end(), use.level) == levels.end()) levels.push_back(use.level);
        std::string text;
        for (const int level : levels) {
            std::vector<std::string> names;
            for (const Use& use : uses)
                if (use.level == level) names.push_back(named(*use.measure));
            text += (text.empty() ? "the " : " and the ") + levelWord(level) + " file of ";
            for (std::size_t i = 0; i < names.size(); ++i)
                text += (i == 0 ? "" : i + 1 == names.size() ? " and of " : ", of ") + names[i];
        }
        lines.push_back(files[path].first + " is " + text + ": give each its own file");
    }
    return lines;
}

std::string createLabel(const std::string& id, const std::string& prefix, int index)
{
    if (id.empty()) return prefix + std::to_string(index);
    if (id[0] == '[') return id;
    return "[" + id + "]";
}

MeasureTable* MeasureTables::find(const std::string& fileName)
{
    const auto found = tables.find(fileName);
    return found == tables.end() ? nullptr : &found->second;
}

MeasureTable& MeasureTables::keep(const std::string& fileName, MeasureTable table)
{
    const auto kept = tables.insert_or_assign(fileName, std::move(table));
    if (kept.second) order.push_back(fileName);
    return kept.first->second;
}

std::chrono::milliseconds tableLockWait()
{
    return std::chrono::milliseconds(lockWaitMilliseconds.load());
}

void setTableLockWait(std::chrono::milliseconds wait)
{
    lockWaitMilliseconds.store(wait.count());
}

FileStamp FileStamp::of(const std::string& fileName)
{
    FileStamp stamp;
    struct stat info;
    if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<unsigned long long>(info.st_dev);
    stamp.inode = static_cast<unsigned long long>(info.st_ino);
    stamp.size = static_cast<long long>(info.st_size);
    stamp.modifiedSeconds = static_cast<long long>(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<long long>(info.st_mtim.tv_nsec);
    return stamp;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

void MeasureTables::writeOne(const std::string& fileName)
{
    const auto found = tables.find(fileName);
    if (found == tables.end()) return;
    MeasureTable table = std::move(found->second);
    tables.erase(found);
    kvr::setOutOfMemoryStep("Writing the measure file: " + fileName);
    // A dyad-level file is replaced whole, never merged.
    if (table.dyads) {
        table.dyads->save(table.dyads->graphs.front().id, fileName, table.fileType);
        return;
    }
    {
        const TableLock lock(fileName, output);
        // Read again under the lock unless the file is the one the run read.
        const FileStamp now = FileStamp::of(fileName);
        if (now.exists && !(table.readFrom.exists && now == table.readFrom)) {
            const DenseNetwork merged = mergedWithFile(table, fileName);
            merged.save(merged.graphs.front().id, fileName, table.fileType);
        } else {
            table.network.save(table.network.graphs.front().id, fileName, table.fileType);
        }
    }
    // Said once the columns are there: a table that is not written extended
    // nothing.
    if (table.extendsEarlierFile && output != nullptr)
        output->println("Appended to the measure file of an earlier run: " + fileName);
}

void MeasureTables::discardAll(IDriverOutput& out, const std::string& reason)
{
    for (const std::string& fileName : order) {
        const auto found = tables.find(fileName);
        if (found == tables.end()) continue;
        out.recordNotWritten(found->second.notWritten + ": " + reason);
        tables.erase(found);
    }
    clear();
}

bool MeasureTables::writeAll(IDriverOutput& out)
{
    setOutput(&out);
    bool written = true;
    std::vector<std::string> names;
    names.swap(order);
    for (const std::string& fileName : names) {
        const auto found = tables.find(fileName);
        if (found == tables.end()) continue;  // written already, before another kind of output
        const std::string notWritten = found->second.notWritten;
        try {
            writeOne(fileName);
        } catch (const TableNotWritten& e) {
            out.printException(e);
            out.recordNotWritten(notWritten + ": " + e.what());
            written = false;
        } catch (kvr_exception& e) {
            // A write or open the system refused (a full disk, a file-size
            // limit, a loop of links) says why.
            const std::string reason = kvr::io::failureReason(e);
            e += "Could not save the measure.";
            out.printException(e);
            out.recordNotWritten(reason.empty() ? notWritten : notWritten + ": " + reason);
            written = false;
        }
    }
    tables.clear();
    return written;
}

void saveMeasures(IDriverOutput& out, const CVelkScript::Measures& measures, const CNetCache& cache)
{
    MeasureTables tables;
    try {
        saveMeasures(out, measures, cache, tables);
    } catch (...) {
        tables.writeAll(out);
        throw;
    }
    tables.writeAll(out);
}

void saveMeasures(IDriverOutput& out, const CVelkScript::Measures& measures, const CNetCache& cache,
                  MeasureTables& tables)
{
    tables.setOutput(&out);
    const Network& network = cache.net();
    velk::utils::OutStream& log = out.getLog();
    log << (std::string("Saving measures for network ") + network.id) << velk::utils::endl;
    kvr::setOutOfMemoryStep("Saving measures for network " + network.id);
    IndentGuard indent(log);
    const MeasureStore& store = cache.getMeasureCache().store;
    for (const CVelkScript::Measure& measure : measures) {
        if (measure.outputs.empty()) continue;
        // Values are stored in the order their computations end, which
        // depends on the threads; of several keys the request completed to,
        // the one with the smallest input text is written, so every run
        // writes the same one.
        const std::vector<StorePosition> matching = store.matches(measure.id, measure.input);
        if (matching.empty()) continue;
        StorePosition position = matching.front();
        for (const StorePosition& other : matching)
            if (inputText(other->first) < inputText(position->first)) position = other;
        // A request that completed to several keys (one per graph, say)
        // writes one graph-level row per key, in the order of their input
        // texts, so every run writes the same file.
        std::vector<StorePosition> graphLevelKeys;
        for (const StorePosition& other : matching)
            if (other->second.isGraphLevel) graphLevelKeys.push_back(other);
        std::stable_sort(graphLevelKeys.begin(), graphLevelKeys.end(), [](StorePosition a, StorePosition b) {
            return inputText(a->first) < inputText(b->first);
        });
        try {
            saveMeasure(out, network, measure, position, graphLevelKeys, tables);
        } catch (kvr_exception& e) {
            e += "Could not save the measure.";
            out.printException(e);
        }
        // The node- and dyad-level files now hold the first key's values;
        // the other keys' values would replace them or not fit their rows.
        for (const StorePosition& other : matching) {
            if (other == position) continue;
            for (const CVelkScript::Measure::Output& output : measure.outputs) {
                if (!hasLevel(other->second, output.level)) continue;
                if (output.level == velk::Measure::GRAPH_LEVEL) continue;
                log << ("Could not write measure " + measure.id + " to file: " + output.fileName +
                        "; it holds the values of another input")
                    << velk::utils::endl;
                out.recordNotWritten(notWrittenLine(output.fileName, other->first));
            }
        }
    }
}

void saveMeasure(IDriverOutput& out, const Network& network, const CVelkScript::Measure& measure,
                 StorePosition position, const std::vector<StorePosition>& graphLevelKeys, MeasureTables& tables)
{
    const MeasureValue& value = position->second;
    for (std::size_t i = 0; i < measure.outputs.size(); ++i) {
        const CVelkScript::Measure::Output& output = measure.outputs[i];
        try {
            // A graph- or node-level file that stands before the run's first
            // write to it is one an earlier run wrote: the run extends it.
            const bool extendsEarlierFile = output.level != velk::Measure::DYAD_LEVEL &&
                                            !out.hasWrittenMeasureFile(output.fileName) &&
                                            tables.find(output.fileName) == nullptr && holdsEarlierTable(output.fileName);
            bool written = false;
            switch (output.level) {
                case velk::Measure::NODE_LEVEL:
                    if (value.isNodeLevel) written = saveMeasureNodeLevel(out, network, output, position, tables);
                    break;
                case velk::Measure::GRAPH_LEVEL:
                    if (!graphLevelKeys.empty())
                        written = saveMeasureGraphLevel(out, network, output, graphLevelKeys, tables);
                    break;
                case velk::Measure::DYAD_LEVEL:
                    if (value.isDyadLevel) {
                        saveMeasureDyadLevel(network, output, position, tables);
                        written = true;
                    }
                    break;
                default:
                    break;
            }
            if (written) {
                out.measureFileWritten(output.fileName);
                // The line comes when the table is written (writeOne).
                MeasureTable* table = tables.find(output.fileName);
                if (extendsEarlierFile && table != nullptr) table->extendsEarlierFile = true;
            }
        } catch (const kvr_exception&) {
            // This output and the measure's later ones stay unwritten.
            for (std::size_t j = i; j < measure.outputs.size(); ++j)
                out.recordNotWritten(notWrittenLine(measure.outputs[j].fileName, position->first));
            throw;
        }
    }
}

bool saveMeasureGraphLevel(IDriverOutput& out, const Network& network, const CVelkScript::Measure::Output& output,
                           const std::vector<StorePosition>& positions, MeasureTables& tables)
{
    if (positions.empty()) return false;
    // Empty identifiers: the node sets are named after their types.
    const kvr::NodeSetID source{kvr::NodeSetType("resource")};
    const kvr::NodeSetID target{kvr::NodeSetType("agent")};
    const kvr::GraphID graphId(source, target, "columns");
    const std::string kind = tableKind(velk::Measure::GRAPH_LEVEL, graphId, output.fileType);

    MeasureTable* kept = keptTable(tables, output, kind);
    // The table is built apart and kept only once the column is in, so that
    // a file that cannot be read leaves nothing behind.
    MeasureTable fresh;
    DenseNetwork& table = kept != nullptr ? kept->network : fresh.network;
    DenseNetwork::GraphsIterator graph;
    const bool isNew = kept == nullptr && !holdsEarlierTable(output.fileName);
    if (kept != nullptr) {
        graph = rereadTable(table, output);
    } else {
        table = makeTableNetwork();
        if (!isNew) {
            fresh.readFrom = FileStamp::of(output.fileName);
            graph = readTable(table, graphId, output);
            if (graph->rows() < 1)
                throw kvr_exception("The graph-level file has no row for the measure: " + output.fileName);
            // A column under another measure's row would hold this measure's
            // value under that measure's label.
            const std::string other = otherMeasureRow(*table.getNodeSet(graph->id.type.source, true),
                                                      positions.front()->first.id);
            if (!other.empty()) {
                out.println("Could not append measure " + positions.front()->first.id + " to file: " +
                            output.fileName);
                out.recordNotWritten(notWrittenLine(output.fileName, positions.front()->first) + ": " +
                                     otherMeasureReason(other, "an earlier run"));
                return false;
            }
            fresh.fileColumns = graph->cols();
        }
    }
    // One key has the one row of the file, labelled with the measure id.
    // Several keys (a measure over every graph) have a row each, labelled
    // with the measure id and the key's input, found again by label when
    // the next network extends the file.
    const bool labelled = positions.size() > 1 || (!isNew && graph->rows() > 1);
    std::vector<std::string> labels;
    for (const StorePosition& position : positions) {
        const std::string inputs = inputText(position->first);
        labels.push_back(!labelled || inputs.empty() ? position->first.id
                                                     : position->first.id + " (" + inputs + ")");
    }
    if (isNew) {
        const DenseNetwork::NodeSetsIterator rows = table.addNodeSet(source, 0);
        for (const std::string& label : labels) rows->append(kvr::string_lowercase(label));
        graph = table.addGraph(graphId, static_cast<int>(rows->nodeIds.size()), 1);
    } else {
        table.appendNodes(table.getNodeSet(graph->id.type.target, true), 1);
    }
    const DenseNetwork::NodeSetsIterator rows = table.getNodeSet(graph->id.type.source, true);
    const DenseNetwork::NodeSetsIterator columns = table.getNodeSet(graph->id.type.target, true);
    const int column = graph->cols() - 1;
    MeasureTable& record = kept != nullptr ? *kept : fresh;
    columns->setNodeId(column, freeColumnLabel(record, *columns, createLabel(network.id, "value", column)));
    record.ownColumns.push_back(network.id);
    kvr::NodeIdIndex rowIndex;
    if (labelled) rowIndex.follow(*rows);
    for (std::size_t k = 0; k < positions.size(); ++k) {
        int row = 0;
        if (labelled) {
            row = rowIndex.find(kvr::string_lowercase(labels[k]));
            if (row < 0) {
                // A key the earlier networks did not have: a row of its own.
                row = static_cast<int>(rows->nodeIds.size());
                table.appendNodes(rows, 1);
                rows->setNodeId(row, labels[k]);
                rowIndex.followAppended(*rows, row);
            }
        }
        const MeasureValue& value = positions[k]->second;
        (*graph)(row, column) = scaled(value.graphLevel, value.graphLevelScale);
    }
    if (kept == nullptr) {
        fresh.kind = kind;
        fresh.level = velk::Measure::GRAPH_LEVEL;
        fresh.fileType = output.fileType;
        fresh.notWritten = notWrittenLine(output.fileName, positions.front()->first);
        fresh.measureId = positions.front()->first.id;
        tables.keep(output.fileName, std::move(fresh));
    }
    return true;
}

bool saveMeasureNodeLevel(IDriverOutput& out, const Network& network, const CVelkScript::Measure::Output& output,
                          StorePosition position, MeasureTables& tables)
{
    const MeasureKey& key = position->first;
    const MeasureValue& value = position->second;
    const Network::NodeSetsConstIterator nodeSet = network.getNodeSet(value.nodeset, true);
    const std::vector<kvr::string_lowercase>& nodeIds = nodeSet->nodeIds;
    const int n = static_cast<int>(nodeIds.size());
    if (value.nodeLevel.size() != nodeIds.size())
        throw kvr_exception("The node values of measure " + key.id + " do not match the node set " +
                            nodeSet->id.toString());
    const kvr::NodeSetID networkSide(kvr::NodeSetType("network"), "network");
    const kvr::GraphID graphId(nodeSet->id, networkSide, key.id);
    const std::string kind = tableKind(velk::Measure::NODE_LEVEL, graphId, output.fileType);

    MeasureTable* kept = keptTable(tables, output, kind);
    MeasureTable fresh;
    DenseNetwork& table = kept != nullptr ? kept->network : fresh.network;
    if (kept == nullptr) table = makeTableNetwork();
    DenseNetwork::GraphsIterator graph;
    // The file row of each node, in node order.
    std::vector<int> rowOf(static_cast<std::size_t>(n));
    if (kept == nullptr && !holdsEarlierTable(output.fileName)) {
        // Only the labels are written, so only the ids are set, in the
        // table's own node set (a prepared one would be copied whole).
        const DenseNetwork::NodeSetsIterator rows = table.addNodeSet(CNodeSet(nodeSet->id, 0));
        rows->append(n);
        for (int i = 0; i < n; ++i) {
            rows->setNodeId(i, createLabel(nodeIds[i], "Node", i));
            rowOf[i] = i;
        }
        graph = table.addGraph(graphId, n, 1);
    } else {
        if (kept == nullptr) fresh.readFrom = FileStamp::of(output.fileName);
        graph = kept != nullptr ? rereadTable(table, output) : readTable(table, graphId, output);
        if (kept == nullptr) fresh.fileColumns = graph->cols();
        const std::string refused = "Could not append measure " + key.id + " to file: " + output.fileName;
        // The rows of a table this run wrote are the nodes of its networks
        // before this one: a series of other node sets needs one node set for
        // all of them. A file the run found has an earlier run's rows, which
        // no conforming of this run changes.
        const bool earlierRun = kept == nullptr && !out.hasWrittenMeasureFile(output.fileName);
        const std::string advice =
            notWrittenLine(output.fileName, key) +
            (!earlierRun ? ": the network " + network.id + " does not have the same " + nodeSet->id.toString() +
                               " nodes as the networks before it; conform the series with "
                               "<conform method=\"union\"/>"
                         : ": an earlier run wrote the file with other " + nodeSet->id.toString() +
                               " nodes than the network " + network.id +
                               " has; give the measure another file name, or start from an empty folder");
        if (graph->rows() != n) {
            out.println(refused);
            out.recordNotWritten(advice);
            return false;
        }
        // Rows are found by label ignoring case: conformed networks hold the
        // same nodes in different orders. A file that does not hold every
        // node exactly once is not extended either.
        const DenseNetwork::NodeSetsIterator rows = table.getNodeSet(graph->id.type.source, true);
        std::unordered_map<std::string, int> rowByLabel;
        rowByLabel.reserve(rows->nodeIds.size());
        for (int r = 0; r < static_cast<int>(rows->nodeIds.size()); ++r)
            rowByLabel.emplace(kvr::util::toLower(rows->nodeIds[r]), r);
        std::vector<char> taken(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            const auto found = rowByLabel.find(kvr::util::toLower(createLabel(nodeIds[i], "Node", i)));
            if (found == rowByLabel.end() || taken[found->second]) {
                out.println(refused);
                out.recordNotWritten(advice);
                return false;
            }
            taken[found->second] = 1;
            rowOf[i] = found->second;
        }
        table.appendNodes(table.getNodeSet(graph->id.type.target, true), 1);
    }
    const DenseNetwork::NodeSetsIterator columns = table.getNodeSet(graph->id.type.target, true);
    const int column = graph->cols() - 1;
    MeasureTable& record = kept != nullptr ? *kept : fresh;
    columns->setNodeId(column, freeColumnLabel(record, *columns, createLabel(network.id, "value", column)));
    record.ownColumns.push_back(network.id);
    for (int i = 0; i < n; ++i) (*graph)(rowOf[i], column) = scaled(value.nodeLevel[i], value.nodeLevelScale);
    if (kept == nullptr) {
        fresh.kind = kind;
        fresh.level = velk::Measure::NODE_LEVEL;
        fresh.fileType = output.fileType;
        fresh.notWritten = notWrittenLine(output.fileName, key);
        tables.keep(output.fileName, std::move(fresh));
    }
    return true;
}

namespace {

// The dyad-level file's network: the result graph with its node sets.
std::shared_ptr<Network> dyadNetwork(const Network& network, StorePosition position)
{
    const MeasureValue::Graph& result = position->second.dyadLevel;
    const kvr::NodeSetID& sourceId = result.id.type.source;
    const kvr::NodeSetID& targetId = result.id.type.target;
    auto dyads = std::make_shared<Network>();
    CNodeSet source = *network.getNodeSet(sourceId, true);
    source.id = sourceId;
    dyads->addNodeSet(source);
    if (kvr::util::compareNoCase(sourceId.id, targetId.id) != 0) {
        CNodeSet target = *network.getNodeSet(targetId, true);
        target.id = targetId;
        dyads->addNodeSet(target);
    }
    dyads->addGraph(result.id, result);
    return dyads;
}

}  // namespace

void saveMeasureDyadLevel(const Network& network, const CVelkScript::Measure::Output& output,
                          StorePosition position, MeasureTables& tables)
{
    const std::string kind = "dyads";
    // A table of another kind kept for the same file goes first: the dyads
    // replace it, as they replace any file. A later network's dyads replace
    // an earlier one's.
    MeasureTable* kept = tables.find(output.fileName);
    if (kept != nullptr && kept->kind != kind) tables.writeOne(output.fileName);
    MeasureTable table;
    table.kind = kind;
    table.level = velk::Measure::DYAD_LEVEL;
    table.fileType = output.fileType;
    table.dyads = dyadNetwork(network, position);
    table.notWritten = notWrittenLine(output.fileName, position->first);
    tables.keep(output.fileName, std::move(table));
}

void saveMeasureDyadLevel(const Network& network, const CVelkScript::Measure::Output& output,
                          StorePosition position)
{
    dyadNetwork(network, position)->save(position->second.dyadLevel.id, output.fileName, output.fileType);
}

}  // namespace driver
}  // namespace velk
