/*
 * Builds output paths from an engine's directory, a cleaned name taken from the input and, for
 * most outputs, a suffix chosen by type. GenerateUniqueDir has to run first: it registers the
 * directory and returns the index that Dir later looks up. The list of directories is shared by
 * the whole process and guarded by a mutex. After ClearDirs numbering starts again at 0, so
 * indexes handed out earlier no longer stand for their directories.
 */
#include "tessarin/output/ts_output_file_manager.h"

#include <utility>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_guid.h"
#include "tessarin/common/ts_constants.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/inputs/ts_input_text.h"
#include "tessarin/settings/ts_settings.h"

namespace halvorn {

HV_String TS_OutputFileManager::_dir = g_default_outdir;
std::deque<HV_String> TS_OutputFileManager::_dirs;
std::mutex TS_OutputFileManager::_dirs_mutex;

namespace {

bool EndsWithSeparator(const HV_String& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Only the output-less type 16 gives an empty name without failing.
constexpr unsigned kNoOutputName = 16;

}  // namespace

// In mode 1 the given directory itself is registered and is not created here. Otherwise a new
// subdirectory named by a GUID is created below it, which keeps the outputs of engines sharing one
// parent apart. Either way the registered path ends with a separator, so a file name can be
// appended directly.
unsigned TS_OutputFileManager::GenerateUniqueDir(const HV_String& dir) {
    HV_String path(dir);
    if (TS_Settings::_mode == 1) {
        if (!EndsWithSeparator(path)) path += HV_FileUtils::_path_sep;
    } else {
        const HV_GUID guid;
        HV_String joined;
        AppendDirPath(path, guid.Text(), joined);
        HV_FileUtils::CreateDir(joined);
        path = joined;
    }
    // Locked only after the directory is made, so file system work does not hold up other threads.
    // The push and the index computation share the lock; otherwise two callers could get the same
    // index.
    std::lock_guard<std::mutex> guard(_dirs_mutex);
    _dirs.push_back(path);
    return static_cast<unsigned>(_dirs.size() - 1);
}

void TS_OutputFileManager::AppendDirPath(const HV_String& dir, const HV_String& sub, HV_String& out) {
    HV_String result(dir);
    if (result.empty() || result.back() != '/') result += HV_FileUtils::_path_sep;
    result += sub;
    result += HV_FileUtils::_path_sep;
    // Assigned last, so out may be the same string as dir or sub.
    out = result;
}

HV_String TS_OutputFileManager::FileRoot(std::vector<TS_InputText*> texts) {
    // Only the first text names the output, so it alone must not be null.
    if (texts.empty() || texts.front() == nullptr) throw TS_Exception(__LINE__, __FILE__, "NO input texts!");
    return FileRoot(*texts.front());
}

HV_String TS_OutputFileManager::FileRoot(const TS_InputText& text) {
    HV_String root = text.Root();
    if (!root.empty()) return root;
    return HV_FileUtils::ParseFileName(text.Path());
}

HV_String TS_OutputFileManager::SafeRoot(const HV_String& root) {
    // Without a suffix, as in GenerateModifiedInputFileName, these roots would name a directory
    // instead of a file.
    if (root.empty() || root == "." || root == "..") return HV_String("_");
    HV_String safe(root);
    for (char& c : safe) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test below 0x20;
        // the cast keeps UTF-8 names intact. Replacement is one for one: "a/b" becomes "a_b".
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) c = '_';
    }
    return safe;
}

HV_String TS_OutputFileManager::Dir(unsigned index) {
    std::lock_guard<std::mutex> guard(_dirs_mutex);
    if (index >= _dirs.size())
        throw TS_Exception(__LINE__, __FILE__, "There are only %u engine directories, engine ID=%u",
                           static_cast<unsigned>(_dirs.size()), index);
    // The copy is made while the lock is held, so a later ClearDirs does not affect the caller's
    // string.
    return _dirs[index];
}

unsigned TS_OutputFileManager::DirCount() {
    std::lock_guard<std::mutex> guard(_dirs_mutex);
    return static_cast<unsigned>(_dirs.size());
}

void TS_OutputFileManager::ClearDirs() {
    std::lock_guard<std::mutex> guard(_dirs_mutex);
    _dirs.clear();
}

HV_String TS_OutputFileManager::Suffix(const TS_OutputFile::TS_OutputType_e& type) {
    switch (static_cast<unsigned>(type)) {
        case TS_OutputFile::SEMANTIC: return g_semantic_pf;
        case TS_OutputFile::INDEXED_SEMANTIC: return g_indexed_semantic_pf;
        case TS_OutputFile::META: return g_meta_pf;
        case TS_OutputFile::CONCEPTS_PER_LINE: return g_concepts_per_line_pf;
        case TS_OutputFile::TESSARIN_FORMAT: return g_tessarin_format_pf;
        case TS_OutputFile::REDUCED_TESSARIN_FORMAT: return g_reduced_tessarin_format_pf;
        case TS_OutputFile::TRUTH_FORMAT: return g_truth_format_pf;
        case TS_OutputFile::INDEXED_SENTIMENT: return g_indexed_sentiment_pf;
        case TS_OutputFile::EDGE_FILE:
            throw TS_Exception(__LINE__, __FILE__, "THIS FUNCTION CANNOT BE USED TO CREATE AN EDGE FILE");
        case TS_OutputFile::NODE_FILE: return g_node_file_pf;
        case TS_OutputFile::PRONOUN_USAGE: return g_pro_nouns_file_pf;
        case TS_OutputFile::ABSOLUTIST_USAGE: return g_absolutist_file_pf;
        case TS_OutputFile::ABUSIVE_USAGE: return g_abusive_file_pf;
        case TS_OutputFile::EXCLUSIVE_USAGE: return g_exclusive_file_pf;
        // Reached by types that have no single file suffix here, USAGE_MEASURES among them.
        default:
            throw TS_Exception(__LINE__, __FILE__, "Invalid output file type %u", static_cast<unsigned>(type));
    }
}

void TS_OutputFileManager::GenerateOutputFileName(const TS_Engine& engine, const TS_OutputFile::TS_OutputType_e& type,
                                                  HV_String& out) {
    GenerateOutputFileName(engine, type, TS_OutputConceptTypes::All, false, out);
}

void TS_OutputFileManager::GenerateOutputFileName(const TS_Engine& engine, const TS_OutputFile::TS_OutputType_e& type,
                                                  const TS_OutputConceptTypes::TS_ConceptType_e& conceptType,
                                                  bool severalRequests, HV_String& out) {
    // Built in one string: a record file names its tables for every record.
    HV_String name = Dir(engine._dir_index);
    // The directory has already been looked up, so an invalid index throws even for this type.
    if (static_cast<unsigned>(type) == kNoOutputName) {
        out = HV_String();
        return;
    }
    const HV_String suffix = Suffix(type);
    if (engine._input_file == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "The engine has no input file to name output type %u after",
                           static_cast<unsigned>(type));
    name += SafeRoot(engine._input_file->OutputName());
    // Several requests for one type would otherwise share a path and replace each other's file.
    // With the name "a", UT gives "a.UT" plus the suffix and DT "a.DT" plus the suffix, while All
    // stays unmarked and so still differs from both.
    if (severalRequests && conceptType == TS_OutputConceptTypes::UT) name += ".UT";
    if (severalRequests && conceptType == TS_OutputConceptTypes::DT) name += ".DT";
    name += suffix;
    // Set only at the end, so an exception above leaves the caller's string as it was.
    out = std::move(name);
}

void TS_OutputFileManager::GenerateSummaryFileName(const unsigned& index, const std::vector<TS_InputText*>& texts,
                                                   HV_String& out) {
    const HV_String dir = Dir(index);
    out = dir + SafeRoot(FileRoot(texts)) + g_summary_pf;
}

void TS_OutputFileManager::GenerateModifiedInputFileName(const unsigned& index,
                                                         const std::vector<TS_InputText*>& texts, HV_String& out) {
    const HV_String dir = Dir(index);
    // No suffix is added, so if the engine directory is also the input's directory, this path can
    // be that of the input itself.
    out = dir + SafeRoot(FileRoot(texts));
}

// Prints the base directory setting, not the directories registered for engines.
void TS_OutputFileManager::PrintOutputDirPath(std::ostream& out) { out << _dir << std::endl; }

}  // namespace halvorn
