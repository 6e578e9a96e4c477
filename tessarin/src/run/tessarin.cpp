#include "tessarin/run/tessarin.h"

#include <sys/resource.h>

#include <ctime>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "post_processor/tspp_post_processor.h"
#include "tessarin/thesauri/ts_attribute.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/common/ts_ufile.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/common/ts_unicode_constants.h"

namespace halvorn {

namespace {

// Whole seconds of the wall clock: timing lines give the difference of two.
std::int64_t WallSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// One field of a file-map row, quoted when it holds a comma, a double quote,
// a carriage return or a line feed (inner quotes doubled).
std::string CsvField(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

Tessarin::Tessarin() {
    // Once per process: a second driver (tests run several) finds them there.
    if (TS_AttributeProfile::_attributes.count(TS_ThesaurusFields::TF_NODE_TYPE) == 0) InitializeAttributeProfiles();
}

Tessarin::~Tessarin() {
    for (TS_Engine* engine : _engines) delete engine;
    _engines.clear();
    DeleteFileMap();
    TS_Settings::FreeMem();
}

void Tessarin::Map() {
    HV_LogLine log;
    const std::int64_t start = WallSeconds();
    TSPP_Settings::_ts_format_files.clear();
    CreateEngines();
    _n_files = 0;
    const std::size_t n = TS_InputFileManager::_paths.size();
    if (TS_Settings::_mode != 1) CreateFileMap();
    log << "Processing " << n << " files" << std::endl;
    for (TS_InputFile& file : TS_InputFileManager::_paths) {
        try {
            ProcessFile(file);
            ++_n_files;
        } catch (const TS_Exception&) {
            log << "Tessarin failed to process fle:" << file.Path() << std::endl;
            throw TS_Exception(__LINE__, __FILE__, "Terminating");
        } catch (...) {
            log << "Unknown exception caught calling processing file " << file.Path() << std::endl;
            throw TS_Exception(__LINE__, __FILE__, "Terminating");
        }
    }
    log << "Terminating Engines" << std::endl;
    TerminateEngines();
    JoinEngines();
    const std::string mapFailure = CloseFileMap();
    log << "Mapping Complete " << (WallSeconds() - start) << " seconds" << std::endl;
    try {
        TS_PostProcessor::Run();
    } catch (const TS_InputRefusal& e) {
        if (mapFailure.empty()) throw;
        log << "Internal error:" << e;
        throw TS_InputRefusal(__LINE__, __FILE__, mapFailure + "\n" + e.UserLine());
    }
    log << "Tessarin Complete  " << (WallSeconds() - start) << " seconds" << std::endl;
    if (!mapFailure.empty()) throw TS_InputRefusal(__LINE__, __FILE__, mapFailure);
}

void Tessarin::CreateEngines() {
    HV_LogLine log;
    for (TS_Engine* engine : _engines) delete engine;
    _engines.clear();
    std::int64_t t = TS_Settings::_n_threads;
    if (t < 1) {
        t = static_cast<std::int64_t>(std::thread::hardware_concurrency());
        if (t == 0) {
            log << "Unable to determine number of processors, defaulting to one." << std::endl;
            t = 1;
        }
    }
    const std::size_t files = TS_InputFileManager::_paths.size();
    log << t << " Processors" << std::endl;
    log << files << " Files" << std::endl;
    const std::size_t count = std::min<std::size_t>(files, static_cast<std::size_t>(t));
    log << "Creating " << count << " Engines" << std::endl;
    _engines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) _engines.push_back(new TS_Engine());
}

void Tessarin::CreateFileMap() {
    HV_String path(TS_OutputFileManager::_dir);
    path += HV_FileUtils::_path_sep;
    path += "file_map.csv";
    HV_LogLine() << "file map = " << path << std::endl;
    DeleteFileMap();
    std::lock_guard<std::mutex> guard(_file_map_mtx);
    _file_map_failure.clear();
    _file_map = new TS_WholeTableFile(path);
}

void Tessarin::DeleteFileMap() {
    std::lock_guard<std::mutex> guard(_file_map_mtx);
    delete _file_map;
    _file_map = nullptr;
}

std::string Tessarin::CloseFileMap() {
    std::lock_guard<std::mutex> guard(_file_map_mtx);
    if (_file_map == nullptr) return std::string();
    std::string failure = _file_map_failure;
    if (failure.empty()) {
        try {
            _file_map->Commit();
        } catch (const TS_WriteFailure& e) {
            HV_LogLine() << e;
            failure = static_cast<const std::string&>(_file_map->Path()) + " could not be written (" + e.Reason() +
                      "); the run has no file map";
        }
    }
    delete _file_map;  // a map not committed goes with its temporary file
    _file_map = nullptr;
    return failure;
}

void Tessarin::ProcessFile(TS_InputFile& file) {
    HV_LogLine log;
    TS_Engine* engine = nullptr;
    try {
        engine = NextAvailableEngine();
        log << " Priming: " << file.Path() << std::endl;
        engine->_input_file = &file;
    } catch (const TS_Exception& e) {
        log << "Tessarin failed to process text:" << e;
        throw TS_Exception(__LINE__, __FILE__, "%s", e.Description().c_str());
    } catch (...) {
        log << "Unknown exception caught calling TS_InputFile::ProcessTexts" << std::endl;
        throw TS_Exception(__LINE__, __FILE__, "Unknown exception caught calling TS_InputFile::ProcessTexts");
    }
    try {
        engine->Run(*this, &_cv);
    } catch (...) {
        log << "Engine Run Exception" << std::endl;
        AddFailedFile();
        file.TellFailure(file.Path() + TS_InputFile::kUnmapped);
        // The file still has its row, without outputs.
        std::lock_guard<std::mutex> guard(_file_map_mtx);
        if (TS_Settings::_mode != 1 && _file_map != nullptr) WriteFileMapRow(file.Path(), {});
    }
}

TS_Engine* Tessarin::NextAvailableEngine() {
    if (_engines.empty()) throw TS_Exception(__LINE__, __FILE__, "There is no engine to hand a file to");
    // Any free engine first; only when all are busy, a short wait on each
    // in turn (a long wait on one busy engine would leave the others idle
    // while it finishes).
    for (unsigned wait = 0;; wait = 1) {
        for (TS_Engine* engine : _engines) {
            if (engine->Primed(wait)) continue;
            HV_LogLine() << "New available engine:" << static_cast<const void*>(engine)
                                << " mem=" << GetMemUsage() << std::endl;
            return engine;
        }
    }
}

void Tessarin::TerminateEngines() {
    for (TS_Engine* engine : _engines) engine->RequestStop();
}

void Tessarin::JoinEngines() {
    for (TS_Engine* engine : _engines) engine->Join();
}

void Tessarin::UpdateStats(TS_Engine& engine) {
    std::lock_guard<std::mutex> guard(_stats_mtx);
    _stats += engine._stats;
    if (HV_Logger::StepsShown()) HV_StepLine() << "Mem TS3=" << GetMemUsage() << std::endl;
}

void Tessarin::UpdateFileMap(TS_Engine& engine) {
    std::lock_guard<std::mutex> guard(_file_map_mtx);
    if (TS_Settings::_mode == 1 || _file_map == nullptr) return;
    if (engine._input_file == nullptr) return;
    // The semantic, indexed semantic, meta, (no output) and concepts-per-line
    // files; a type the file did not write is empty.
    std::vector<HV_String> outputs;
    for (const TS_OutputFile::TS_OutputType_e type :
         {TS_OutputFile::SEMANTIC, TS_OutputFile::INDEXED_SEMANTIC, TS_OutputFile::META, TS_OutputFile::NO_OUTPUT,
          TS_OutputFile::CONCEPTS_PER_LINE})
        outputs.push_back(type == TS_OutputFile::NO_OUTPUT ? HV_String() : engine.OutputPath(type));
    WriteFileMapRow(engine._input_file->Path(), outputs);
    const HV_String full = engine.OutputPath(TS_OutputFile::TESSARIN_FORMAT);
    if (!full.empty()) TSPP_Settings::AddTSFormatFile(full);
}

void Tessarin::WriteFileMapRow(const HV_String& input, const std::vector<HV_String>& outputs) {
    std::string row = CsvField(input);
    for (std::size_t i = 0; i < 5; ++i) {
        row += ',';
        if (i < outputs.size()) row += CsvField(outputs[i]);
    }
    row += '\n';
    // A row that cannot be written loses the map: the rows after it are not
    // tried, and the run says so when the map is closed.
    if (!_file_map_failure.empty()) return;
    try {
        _file_map->File().WriteUTF8(row.data(), row.size());
    } catch (const TS_WriteFailure& e) {
        HV_LogLine() << e;
        _file_map_failure = static_cast<const std::string&>(_file_map->Path()) + " could not be written (" +
                            e.Reason() + "); the run has no file map";
    }
}

void Tessarin::AddFailedFile() {
    std::lock_guard<std::mutex> guard(_stats_mtx);
    ++_n_failed_files;
}

std::uint32_t Tessarin::NFailedFiles() const {
    std::lock_guard<std::mutex> guard(const_cast<std::mutex&>(_stats_mtx));
    return _n_failed_files;
}

long Tessarin::GetMemUsage() {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;
}

HV_String Tessarin::ClaimOutputName(const HV_String& name) {
    if (_output_names.insert(name).second) return name;
    for (unsigned k = 2;; ++k) {
        HV_String candidate(name);
        candidate += "-";
        candidate += std::to_string(k).c_str();
        if (_output_names.insert(candidate).second) return candidate;
    }
}

void Tessarin::InitializeAttributeProfiles() {
    using F = TS_ThesaurusFields;
    using P = TS_AttributeProfile;
    const std::vector<TS_UString> any;
    struct Row {
        P::TS_ATTRIBUTE_TYPE type;
        const char* name;
        F::TS_ThesaurusField field;
        std::vector<TS_UString> values;
    };
    const std::vector<Row> rows = {
        {P::TEXT, "type", F::TF_NODE_TYPE, {g_uc_node_type_generic, g_uc_node_type_specific}},
        {P::TEXT, "category", F::TF_CATEGORY, any},
        {P::TEXT, "country", F::TF_COUNTRY, any},
        {P::TEXT, "first_name", F::TF_FIRST_NAME, any},
        {P::TEXT, "last_name", F::TF_LAST_NAME, any},
        {P::TEXT, "gender", F::TF_GENDER, any},
        {P::TEXT, "honorific", F::TF_HONORIFIC, any},
        {P::TEXT, "verified", F::TF_VERIFIED, {"", "1", "2", "3", "4", "5", "6"}},
        {P::TEXT, "language", F::TF_LANGUAGE, any},
        {P::TEXT, "acronym", F::TF_ACRONYM, {"yes", "no", "true", "false"}},
        {P::TEXT, "valence", F::TF_VALENCE, {"positive", "negative", "unknown", "uncertain", "neutral"}},
        {P::NUMERIC, "evaluation", F::TF_EVALUATION, any},
        {P::NUMERIC, "potency", F::TF_POTENCY, any},
        {P::NUMERIC, "activity", F::TF_ACTIVITY, any},
        {P::NUMERIC, "affect mean", F::TF_AFFECT_MEAN, any},
        {P::TEXT, "suffix", F::TF_SUFFIX, any},
        {P::TEXT, "political role", F::TF_POLITICAL_ROLE, any},
        {P::TEXT, "military role", F::TF_MILITARY_ROLE, any},
        {P::TEXT, "religious role", F::TF_RELIGIOUS_ROLE, any},
    };
    for (const Row& row : rows) P::CreateAttributeProfile(row.type, TS_UString(row.name), row.field, row.values);
}

}  // namespace halvorn
