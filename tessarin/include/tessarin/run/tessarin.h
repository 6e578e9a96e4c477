// The mapping driver of the text program: builds a pool of engines, hands
// every input file to the next idle engine, stops and joins the engines,
// runs the corpus post-processor, and keeps the run totals, the file map
// ("file_map.csv") and the attribute profiles of the thesaurus columns.
#ifndef TESSARIN_TESSARIN_H
#define TESSARIN_TESSARIN_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_string.h"
#include "tessarin/run/ts_stats.h"

namespace halvorn {

class TS_Engine;
class TS_InputFile;
class TS_OutputFile;

class Tessarin {
public:
    // Registers the attribute profiles.
    Tessarin();
    Tessarin(const Tessarin&) = delete;
    Tessarin& operator=(const Tessarin&) = delete;
    // Destroys the engines (each finishes its file first), closes the file
    // map and frees the settings' support data.
    virtual ~Tessarin();

    // The whole mapping run. A file that cannot be handed over ends it with
    // TS_Exception "Terminating"; a file map or a corpus total that cannot
    // be written ends it, after the post-processor, with TS_InputRefusal.
    void Map();
    void CreateEngines();
    // The file map is written to a temporary file beside its final name and
    // renamed into place once every input file has its row (CloseFileMap);
    // DeleteFileMap drops one not closed, with its temporary file.
    void CreateFileMap();
    void DeleteFileMap();
    // Renames the file map into place; the line for the user when it, or a
    // row of it, could not be written (the map is then dropped), else empty.
    std::string CloseFileMap();
    void ProcessFile(TS_InputFile& file);
    TS_Engine* NextAvailableEngine();
    void TerminateEngines();
    void JoinEngines();
    // On engine threads: the text's statistics join the totals; at a file's
    // end its row joins the file map.
    void UpdateStats(TS_Engine& engine);
    void UpdateFileMap(TS_Engine& engine);
    // On engine threads: an input file whose mapping or hand-over ended with
    // an exception.
    void AddFailedFile();

    // Registers the nineteen attribute profiles of the thesaurus attribute
    // columns, in their fixed order. The constructor calls it once.
    static void InitializeAttributeProfiles();
    // The process's peak resident memory as getrusage reports it.
    static long GetMemUsage();

    // In stand-alone mode every file writes straight into the output folder:
    // an output name an earlier file of the run used gets "-2", "-3", ...
    // so that two files never write one file. Returns the name to use.
    HV_String ClaimOutputName(const HV_String& name);

    const TS_Stats& Stats() const { return _stats; }
    std::uint32_t NFiles() const { return _n_files; }
    std::uint32_t NFailedFiles() const;
    const std::vector<TS_Engine*>& Engines() const { return _engines; }

    TS_Stats _stats;
    std::vector<TS_Engine*> _engines;  // owned, in creation order
    std::uint32_t _n_files = 0;
    TS_OutputFile* _file_map = nullptr;  // owned; null in stand-alone mode
    std::string _file_map_failure;       // the first failed write of a row (under _file_map_mtx)
    std::condition_variable _cv;
    std::mutex _file_map_mtx;
    std::mutex _stats_mtx;

private:
    // One file-map row: the input file and its five output paths (under _file_map_mtx).
    void WriteFileMapRow(const HV_String& input, const std::vector<HV_String>& outputs);

    std::uint32_t _n_failed_files = 0;  // under _stats_mtx
    std::set<HV_String> _output_names;  // stand-alone names in use (driver thread)
};

}  // namespace halvorn

#endif  // TESSARIN_TESSARIN_H
