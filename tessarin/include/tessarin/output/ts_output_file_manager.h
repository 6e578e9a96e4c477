// Where every output of the text program goes: the configured output folder,
// the folder registered for each input file an engine takes up (the output
// folder itself in stand-alone mode, a new GUID-named subfolder otherwise),
// and the path of each network, table, summary and processed-text file:
// registered folder, root name and suffix, with nothing between them.
#ifndef TESSARIN_TS_OUTPUT_FILE_MANAGER_H
#define TESSARIN_TS_OUTPUT_FILE_MANAGER_H

#include <deque>
#include <mutex>
#include <ostream>
#include <vector>

#include "hv_utils/hv_string.h"
#include "tessarin/output/ts_output_concept_types.h"
#include "tessarin/output/ts_output_file.h"

namespace halvorn {

class TS_Engine;
class TS_InputText;

class TS_OutputFileManager {
public:
    TS_OutputFileManager() = delete;

    // Registers the output folder of the input file an engine is being
    // started on and returns its index. Normal mode creates `<dir>/<GUID>/`;
    // stand-alone mode registers `dir` itself, with a closing "/" added when
    // it ends in neither separator, and creates nothing.
    static unsigned GenerateUniqueDir(const HV_String& dir);
    // `dir`, a "/" unless it already ends with one, `sub` and a "/".
    static void AppendDirPath(const HV_String& dir, const HV_String& sub, HV_String& out);
    // The root name of the first text; throws for an empty list.
    static HV_String FileRoot(std::vector<TS_InputText*> texts);
    // The text's root, or else the file-name part of its path.
    static HV_String FileRoot(const TS_InputText& text);
    // The path of an output type's file for the engine's current input file.
    static void GenerateOutputFileName(const TS_Engine& engine, const TS_OutputFile::TS_OutputType_e& type,
                                       HV_String& out);
    // The same for one of several requests of one type: a UT or DT request
    // carries ".UT" or ".DT" before the suffix so that each has a file of its
    // own; an All request, or a single request, keeps the plain name.
    static void GenerateOutputFileName(const TS_Engine& engine, const TS_OutputFile::TS_OutputType_e& type,
                                       const TS_OutputConceptTypes::TS_ConceptType_e& conceptType,
                                       bool severalRequests, HV_String& out);
    static void GenerateSummaryFileName(const unsigned& index, const std::vector<TS_InputText*>& texts,
                                        HV_String& out);
    static void GenerateModifiedInputFileName(const unsigned& index, const std::vector<TS_InputText*>& texts,
                                              HV_String& out);
    // Writes _dir and an end of line.
    static void PrintOutputDirPath(std::ostream& out);

    // The folder registered under `index`; throws when there is none.
    static HV_String Dir(unsigned index);
    static unsigned DirCount();
    // A root made safe as a file-name part: separators and control
    // characters become "_", and an empty, "." or ".." root becomes "_".
    static HV_String SafeRoot(const HV_String& root);
    // The suffix of an output type; throws for a type that names no file.
    static HV_String Suffix(const TS_OutputFile::TS_OutputType_e& type);
    // Forgets every registered folder (tests start from an empty registry).
    static void ClearDirs();

    // The output folder as configured; "./" until the settings set it.
    static HV_String _dir;

private:
    // Engines look their folder up while the driver registers others; a
    // deque keeps entries in place, and the lock orders append and lookup.
    static std::deque<HV_String> _dirs;
    static std::mutex _dirs_mutex;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_OUTPUT_FILE_MANAGER_H
